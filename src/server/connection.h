// One connection to the server through the QPSQL driver, closed with its owner; the server's
// refusals as Russian reasons.
#pragma once

#include "settings.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

namespace server {

// A statement the server refused; caught where a transaction is rolled back.
struct TServerFailure
{
    QSqlError Error;
};

// The reason of a refusal as the user reads it.
QString Reason(const QSqlError& error);
// The server gave up the transaction so that another could go on: it may simply be run again.
bool Retryable(const QSqlError& error);

// A statement without bound values (DDL, transaction control); throws TServerFailure.
void Exec(const QSqlDatabase& db, const QString& sql);

// A transaction that rolls back unless committed.
class TTransaction
{
public:
    explicit TTransaction(const QSqlDatabase& db);
    ~TTransaction();
    TTransaction(const TTransaction&) = delete;
    TTransaction& operator=(const TTransaction&) = delete;
    void Commit();

private:
    QSqlDatabase FDb;
    bool FDone = false;
};

class TConnection
{
public:
    explicit TConnection(const TServerSettings& settings);
    ~TConnection();
    TConnection(const TConnection&) = delete;
    TConnection& operator=(const TConnection&) = delete;

    // Why it is not open, in Russian; empty when it is.
    const QString& Failure() const { return FFailure; }
    QSqlDatabase Db() const;

private:
    QString FName;
    QString FFailure;
};

} // namespace server
