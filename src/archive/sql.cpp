/*
 * Runs the archive's statements on its Qt SQLite connection: each helper throws TSqlFailure when
 * prepare or exec fails, and the driver's native code is folded to SQLite's primary code to choose
 * a Russian reason. KeepTransformer and KeepNameplate find or add the rows a stored test points
 * to. TWriteTransaction wraps such a sequence, so a throw between BEGIN IMMEDIATE and Commit ends
 * in a rollback from the destructor.
 */
#include "sql.h"

#include "texts.h"

#include <QCryptographicHash>
#include <QUuid>

namespace archive::sql {

int Code(const QSqlError& error)
{
    // An extended code carries the primary in its low byte: 261 & 0xff = 5, Busy. A code that is
    // not a number reads as 0.
    return error.nativeErrorCode().toInt() & 0xff; // the primary code of an extended one
}

bool HeldByOther(const QSqlError& error)
{
    return Code(error) == Busy || Code(error) == Locked;
}

QString Reason(const QSqlError& error)
{
    switch (Code(error)) {
    case Full:
        return texts::DiskFull;
    case Busy:
    case Locked:
        return texts::Busy;
    case ReadOnly:
        return texts::NotWritable;
    case Corrupt:
    case NotADatabase:
        return texts::Damaged;
    default:
        // Codes without a Russian reason pass on the driver's own text.
        return error.text();
    }
}

namespace {

// A refused archive has no open connection: nothing is asked of it (Qt would only warn).
void RequireOpen(const QSqlDatabase& db)
{
    if (!db.isOpen())
        throw TSqlFailure{QSqlError(QString(), texts::Damaged)};
}

} // namespace

QSqlQuery Run(const QSqlDatabase& db, const QString& sql, const QVariantList& values)
{
    RequireOpen(db);
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw TSqlFailure{query.lastError()};
    // Values bind positionally, in the order of the ? marks.
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw TSqlFailure{query.lastError()};
    return query;
}

QVariant Value(const QSqlDatabase& db, const QString& sql, const QVariantList& values)
{
    QSqlQuery query = Run(db, sql, values);
    // No row gives an invalid QVariant, which callers test with isValid.
    return query.next() ? query.value(0) : QVariant();
}

void Exec(const QSqlDatabase& db, const QString& sql)
{
    RequireOpen(db);
    QSqlQuery query(db);
    if (!query.exec(sql))
        throw TSqlFailure{query.lastError()};
}

QString Sha256(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QString NewUuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

qint64 NowUtc()
{
    return QDateTime::currentMSecsSinceEpoch();
}

QDateTime Utc(const QVariant& ms)
{
    return ms.isNull() ? QDateTime() : QDateTime::fromMSecsSinceEpoch(ms.toLongLong(), Qt::UTC);
}

QVariant Optional(const std::optional<double>& value)
{
    // An empty optional binds as a null of type Double, so the column gets NULL.
    return value ? QVariant(*value) : QVariant(QMetaType(QMetaType::Double));
}

std::optional<double> Optional(const QVariant& value)
{
    return value.isNull() ? std::nullopt : std::optional(value.toDouble());
}

QVariant Text(const QString& text)
{
    // A null QString becomes an empty one, so NOT NULL text columns accept it.
    return text.isNull() ? QVariant(QStringLiteral("")) : QVariant(text);
}

QString SearchKey(const QString& serial, const QString& type, const QString& place)
{
    // The newline keeps fields from running together, and Qt's toLower folds beyond ASCII, which
    // SQLite's lower does not.
    return (serial + QLatin1Char('\n') + type + QLatin1Char('\n') + place).toLower();
}

QVariant KeepTransformer(const QSqlDatabase& db, const QVariant& found, const TIdentity& who,
                         const QString& place, qint64 testUtc, qint64 now)
{
    // An invalid `found` means a new transformer, stored with this test's place and time; its id
    // comes from last_insert_rowid on the same connection.
    if (!found.isValid()) {
        Run(db,
            QStringLiteral("INSERT INTO transformers (uuid, serial, maker, type, place, search_key, last_test_utc, "
                           "created_utc) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
            {NewUuid(), who.Serial, Text(who.Maker), Text(who.Type), Text(place),
             SearchKey(who.Serial, who.Type, place), testUtc, now});
        return Value(db, QStringLiteral("SELECT last_insert_rowid()"));
    }
    // Where it stands now: the place of its latest test that names one.
    Run(db,
        QStringLiteral("UPDATE transformers SET place = CASE WHEN ? <> '' AND ? >= last_test_utc THEN ? "
                       "ELSE place END, last_test_utc = max(last_test_utc, ?) WHERE id = ?"),
        {Text(place), testUtc, Text(place), testUtc, found});
    // The place changes only for a non-empty place of a test not older than the last one: last
    // test 100, this one at 90 at "B" leaves place and time as they were. The search key is
    // rebuilt from the place as stored, which may not be `place`.
    const QVariant nowPlace = Value(db, QStringLiteral("SELECT place FROM transformers WHERE id = ?"), {found});
    Run(db, QStringLiteral("UPDATE transformers SET search_key = ? WHERE id = ?"),
        {SearchKey(who.Serial, who.Type, nowPlace.toString()), found});
    return found;
}

QVariant KeepNameplate(const QSqlDatabase& db, const QVariant& transformer, const QByteArray& json,
                       const QString& sha256, qint64 now, const QString& uuid)
{
    const QVariant found =
        Value(db, QStringLiteral("SELECT id FROM nameplates WHERE transformer_id = ? AND sha256 = ?"),
              {transformer, sha256});
    // Same transformer and same hash reuse the existing version, and `uuid` is then ignored.
    if (found.isValid())
        return found;
    // An empty `uuid` gets a fresh one; a given one keeps the plate's UUID from elsewhere.
    Run(db,
        QStringLiteral("INSERT INTO nameplates (uuid, transformer_id, json, sha256, stored_utc) "
                       "VALUES (?, ?, ?, ?, ?)"),
        {uuid.isEmpty() ? NewUuid() : uuid, transformer, json, sha256, now});
    return Value(db, QStringLiteral("SELECT last_insert_rowid()"));
}

TWriteTransaction::TWriteTransaction(const QSqlDatabase& db) : FDb(db)
{
    // If BEGIN fails the constructor throws, no destructor runs and nothing is rolled back.
    Exec(FDb, QStringLiteral("BEGIN IMMEDIATE"));
}

TWriteTransaction::~TWriteTransaction()
{
    // A ROLLBACK failure is not checked, so the destructor never throws.
    if (!FDone)
        QSqlQuery(FDb).exec(QStringLiteral("ROLLBACK"));
}

void TWriteTransaction::Commit()
{
    Exec(FDb, QStringLiteral("COMMIT"));
    // Set only after COMMIT succeeds: if COMMIT throws, the destructor still rolls back.
    FDone = true;
}

} // namespace archive::sql
