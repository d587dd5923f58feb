// A PostgreSQL server of the test's own: initdb into a temporary folder, pg_ctl on a free loopback
// port with its socket in that folder, stopped with the fixture. As root the server runs as the
// "postgres" user, which PostgreSQL requires.
#pragma once

#include "server/settings.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

namespace fixture {

class TPgServer
{
public:
    TPgServer() = default;
    ~TPgServer();
    TPgServer(const TPgServer&) = delete;
    TPgServer& operator=(const TPgServer&) = delete;

    // Where PostgreSQL's programs are; empty when none are installed.
    static QString BinDir();

    // Flushes to the disk as a production server does; the tests do without (fsync off).
    bool Durable = false;

    // Why it did not start; empty when it runs.
    QString Start();
    bool Stop(bool immediate = false);
    int Port() const { return FPort; }

    // A new empty database.
    QString CreateDatabase();
    // A new database made ours by server-init, and the login roles "crew", "viewer" and
    // "outsider" (in the crew group, the viewer group, neither); why not, empty when made.
    QString CreateArchive(QString& database);
    // Login roles, as an administrator makes them, in the given group (none: none).
    QString CreateRole(const QString& name, const QString& group);
    // SQL as `user` on `database`; the error text of each statement, empty where it ran.
    QStringList Sql(const QString& database, const QStringList& statements, const QString& user = Admin) const;
    // The first column of the first row, as text.
    QString Value(const QString& database, const QString& sql) const;

    server::TServerSettings Settings(const QString& database, const QString& user = Admin) const;

    static inline const QString Admin = QStringLiteral("m712admin");

private:
    void Connected(const QString& database, const QString& user,
                   const std::function<void(QSqlDatabase&)>& work) const;
    QString Run(const QString& program, const QStringList& arguments) const;

    QTemporaryDir FDir;
    int FPort = 0;
    int FDatabases = 0;
    bool FRunning = false;
};

} // namespace fixture
