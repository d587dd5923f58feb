/*
 * Holds one PostgreSQL session in Qt's connection registry under a unique name, a scoped
 * transaction, and the turning of server errors into Russian reasons. TConnection registers and
 * opens the database in its constructor and records any failure as text instead of throwing.
 * Callers check Failure, then take Db. Exec throws TServerFailure, so a failing statement unwinds
 * through TTransaction, whose destructor rolls back unless Commit succeeded.
 */
#include "connection.h"

#include <QSqlQuery>
#include <QUuid>

namespace server {

QString Reason(const QSqlError& error)
{
    const QString state = error.nativeErrorCode();
    // Prefers the server's own text and falls back to Qt's general text when the server gave none.
    const QString detail = error.databaseText().trimmed().isEmpty() ? error.text().trimmed()
                                                                      : error.databaseText().trimmed();
    if (state == QLatin1String("42501"))
        return QStringLiteral("у пользователя нет на это прав на сервере (%1)").arg(detail);
    if (state.startsWith(QLatin1String("28")))
        return QStringLiteral("сервер не принял пользователя или пароль (%1)").arg(detail);
    // An error with no native code is reported as a connection problem.
    if (state.startsWith(QLatin1String("08")) || state.startsWith(QLatin1String("57")) || state.isEmpty())
        return QStringLiteral("связь с сервером прервана или не установлена (%1)").arg(detail);
    return detail;
}

bool Retryable(const QSqlError& error)
{
    return error.nativeErrorCode() == QLatin1String("40P01") || error.nativeErrorCode() == QLatin1String("40001");
}

void Exec(const QSqlDatabase& db, const QString& sql)
{
    QSqlQuery query(db);
    if (!query.exec(sql))
        throw TServerFailure{query.lastError()};
}

TTransaction::TTransaction(const QSqlDatabase& db) : FDb(db)
{
    Exec(FDb, QStringLiteral("BEGIN"));
}

TTransaction::~TTransaction()
{
    // The result of the rollback is ignored, so the destructor never throws, even while another
    // TServerFailure is unwinding.
    if (!FDone)
        QSqlQuery(FDb).exec(QStringLiteral("ROLLBACK"));
}

void TTransaction::Commit()
{
    Exec(FDb, QStringLiteral("COMMIT"));
    // Set only after COMMIT succeeds; if Exec throws, the destructor still issues ROLLBACK.
    FDone = true;
}

TConnection::TConnection(const TServerSettings& settings)
    : FName(QStringLiteral("m712-server-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    // A rejected setting leaves the connection unregistered; Db then yields an invalid handle.
    if (const QString wrong = CheckSettings(settings); !wrong.isEmpty()) {
        FFailure = wrong;
        return;
    }
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL"))) {
        FFailure = QStringLiteral("нет драйвера PostgreSQL для Qt (пакет libqt6sql6-psql)");
        return;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), FName);
    db.setHostName(settings.Host);
    if (settings.Port > 0)
        db.setPort(settings.Port);
    db.setDatabaseName(settings.Database);
    db.setUserName(settings.User);
    db.setPassword(settings.Password);
    db.setConnectOptions(ConnectOptions(settings));
    if (!db.open())
        FFailure = QStringLiteral("нет связи с сервером «%1»: %2").arg(ServerName(settings), Reason(db.lastError()));
}

// The inner scope destroys the local handle before removeDatabase, which Qt requires so that no
// handle still uses the connection being removed.
TConnection::~TConnection()
{
    {
        QSqlDatabase db = QSqlDatabase::database(FName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(FName);
}

QSqlDatabase TConnection::Db() const
{
    return QSqlDatabase::database(FName, false);
}

} // namespace server
