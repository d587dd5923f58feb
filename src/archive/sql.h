// The archive's own statements on its SQLite connection: a failed one throws, a transaction rolls
// back unless committed, and SQLite's result codes become Russian reasons. Shared by the archive
// and its exchange with a server; not for other layers.
#pragma once

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <optional>

namespace archive::sql {

// A statement that failed; caught where a transaction is rolled back.
struct TSqlFailure
{
    QSqlError Error;
};

// SQLite's primary result code of a failure (extended codes folded).
int Code(const QSqlError& error);
// Another connection holds the lock: worth another try.
bool HeldByOther(const QSqlError& error);
enum TSqliteCode { Busy = 5, Locked = 6, ReadOnly = 8, Corrupt = 11, Full = 13, NotADatabase = 26 };
QString Reason(const QSqlError& error);

QSqlQuery Run(const QSqlDatabase& db, const QString& sql, const QVariantList& values = {});
// The first column of the first row, or an invalid value when there is no row.
QVariant Value(const QSqlDatabase& db, const QString& sql, const QVariantList& values = {});
// Plain statements without bound values (pragmas, transaction control).
void Exec(const QSqlDatabase& db, const QString& sql);

QString Sha256(const QByteArray& bytes);
QString NewUuid();
qint64 NowUtc();
QDateTime Utc(const QVariant& ms);
QVariant Optional(const std::optional<double>& value);
std::optional<double> Optional(const QVariant& value);
// Qt binds a null string as NULL; the archive's texts are never NULL, only empty.
QVariant Text(const QString& text);
QString SearchKey(const QString& serial, const QString& type, const QString& place);

// Who a transformer is, wherever it was registered.
struct TIdentity
{
    QString Serial;
    QString Maker;
    QString Type;
};

// The transformer's row id (`found`, when known, else a new transformer), its place and last test
// brought up to a test made at `testUtc` at `place`.
QVariant KeepTransformer(const QSqlDatabase& db, const QVariant& found, const TIdentity& who,
                         const QString& place, qint64 testUtc, qint64 now);
// The row id of the transformer's plate version with these bytes, stored now if it is new.
QVariant KeepNameplate(const QSqlDatabase& db, const QVariant& transformer, const QByteArray& json,
                       const QString& sha256, qint64 now, const QString& uuid = {});

// A transaction that rolls back unless committed; BEGIN IMMEDIATE takes the write lock at once,
// so two programs storing together wait for each other instead of failing on the upgrade.
class TWriteTransaction
{
public:
    explicit TWriteTransaction(const QSqlDatabase& db);
    ~TWriteTransaction();
    TWriteTransaction(const TWriteTransaction&) = delete;
    TWriteTransaction& operator=(const TWriteTransaction&) = delete;
    void Commit();

private:
    QSqlDatabase FDb;
    bool FDone = false;
};

} // namespace archive::sql
