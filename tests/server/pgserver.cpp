/*
 * Runs a throwaway PostgreSQL server for tests, using initdb and pg_ctl from the newest installed
 * version, and gives tests databases, roles and SQL over the loopback. Start comes first: it makes
 * the data folder in the temporary directory and picks the port once, and it sets FRunning. Stop
 * clears FRunning before its one pg_ctl stop, so the destructor's immediate stop then does
 * nothing. Sql and Value go through Connected, which opens a short-lived QPSQL connection per
 * call. CreateArchive chains CreateDatabase, the server's own init and CreateRole.
 */
#include "pgserver.h"

#include "server/serverschema.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTcpServer>
#include <QUuid>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <pwd.h>
#include <unistd.h>
#endif

namespace fixture {

namespace {

// True when the effective user id is 0; off Unix it is always false.
bool AsRoot()
{
#ifdef Q_OS_UNIX
    return ::geteuid() == 0;
#else
    return false;
#endif
}

} // namespace

TPgServer::~TPgServer()
{
    Stop(true);
}

QString TPgServer::BinDir()
{
    // Folder names are compared numerically, so "9.6", "15", "16" sort in that order, and the loop
    // below walks from the highest. The first folder with an executable initdb wins; failing that,
    // initdb's folder on PATH; otherwise empty.
    QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCollator numeric;
    numeric.setNumericMode(true);
    std::sort(versions.begin(), versions.end(), numeric);
    for (auto v = versions.crbegin(); v != versions.crend(); ++v) {
        const QString bin = QStringLiteral("/usr/lib/postgresql/%1/bin").arg(*v);
        if (QFileInfo(bin + QStringLiteral("/initdb")).isExecutable())
            return bin;
    }
    const QString initdb = QStandardPaths::findExecutable(QStringLiteral("initdb"));
    return initdb.isEmpty() ? QString() : QFileInfo(initdb).absolutePath();
}

QString TPgServer::Run(const QString& program, const QStringList& arguments) const
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    const QString path = BinDir() + QLatin1Char('/') + program;
    // PostgreSQL refuses to run as root, so each program is wrapped in "runuser -u postgres --".
    if (AsRoot())
        process.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), QStringLiteral("postgres"),
                                                             QStringLiteral("--"), path} +
                                                     arguments);
    else
        process.start(path, arguments);
    // Waits up to two minutes. A timeout, a crash or a nonzero exit yields the program's name and
    // its merged output; success yields an empty string, which callers test.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return program + QStringLiteral(": ") + QString::fromLocal8Bit(process.readAll());
    return {};
}

QString TPgServer::Start()
{
    if (!FDir.isValid())
        return QStringLiteral("no temporary folder");
#ifdef Q_OS_UNIX
    // The postgres user must own the folder to write the data, the log and the socket there.
    if (AsRoot()) {
        const passwd* postgres = ::getpwnam("postgres");
        if (!postgres || ::chown(FDir.path().toLocal8Bit().constData(), postgres->pw_uid, postgres->pw_gid) != 0)
            return QStringLiteral("as root the server needs the user \"postgres\" to own its folder");
    }
#endif
    const QString data = FDir.filePath(QStringLiteral("data"));
    // Only the first Start initialises the cluster and picks a port; a Start after Stop reuses
    // both.
    if (!QFileInfo::exists(data)) {
        if (const QString failed = Run(QStringLiteral("initdb"),
                                       {QStringLiteral("-D"), data, QStringLiteral("-U"), Admin,
                                        QStringLiteral("--auth=trust"), QStringLiteral("-E"), QStringLiteral("UTF8"),
                                        QStringLiteral("--no-locale"), QStringLiteral("--no-sync")});
            !failed.isEmpty())
            return failed;
        // Listening without a port lets the system choose a free one; the probe closes when it
        // leaves scope, leaving the port for pg_ctl.
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost))
            return QStringLiteral("no free port");
        FPort = probe.serverPort();
    }
    const QString options = QStringLiteral("-p %1 -k %2 -c listen_addresses=127.0.0.1%3")
                                .arg(FPort)
                                .arg(FDir.path(), Durable ? QString() : QStringLiteral(" -c fsync=off"));
    if (const QString failed = Run(QStringLiteral("pg_ctl"),
                                   {QStringLiteral("-D"), data, QStringLiteral("-l"),
                                    FDir.filePath(QStringLiteral("log")), QStringLiteral("-w"), QStringLiteral("-o"),
                                    options, QStringLiteral("start")});
        !failed.isEmpty())
        return failed;
    FRunning = true;
    return {};
}

bool TPgServer::Stop(bool immediate)
{
    if (!FRunning)
        return true;
    // Cleared before the stop runs, so a failed stop is not tried again by the destructor.
    FRunning = false;
    return Run(QStringLiteral("pg_ctl"), {QStringLiteral("-D"), FDir.filePath(QStringLiteral("data")),
                                          QStringLiteral("-m"),
                                          immediate ? QStringLiteral("immediate") : QStringLiteral("fast"),
                                          QStringLiteral("-w"), QStringLiteral("stop")})
        .isEmpty();
}

server::TServerSettings TPgServer::Settings(const QString& database, const QString& user) const
{
    server::TServerSettings settings;
    settings.Host = QStringLiteral("127.0.0.1");
    settings.Port = FPort;
    settings.Database = database;
    settings.User = user;
    settings.Tls = false; // the test's server has no certificate
    return settings;
}

void TPgServer::Connected(const QString& database, const QString& user,
                          const std::function<void(QSqlDatabase&)>& work) const
{
    // A fresh name per call keeps connections apart in Qt's process-wide registry.
    const QString name = QStringLiteral("raw-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    {
        // The handle lives in an inner scope because it must be destroyed before removeDatabase.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(QStringLiteral("127.0.0.1"));
        db.setPort(FPort);
        db.setDatabaseName(database);
        db.setUserName(user);
        db.setConnectOptions(QStringLiteral("sslmode=disable"));
        // A failed open is not reported here; each work callback checks isOpen itself.
        db.open();
        work(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

QStringList TPgServer::Sql(const QString& database, const QStringList& statements, const QString& user) const
{
    QStringList errors;
    Connected(database, user, [&](QSqlDatabase& db) {
        // A failed connection gives one entry and none for the statements; an open one gives one
        // entry per statement, empty where it ran.
        if (!db.isOpen())
            errors << db.lastError().text();
        for (const QString& statement : statements) {
            QSqlQuery query(db);
            if (db.isOpen())
                errors << (query.exec(statement) ? QString() : query.lastError().text());
        }
    });
    return errors;
}

QString TPgServer::Value(const QString& database, const QString& sql) const
{
    QString value;
    Connected(database, Admin, [&](QSqlDatabase& db) {
        QSqlQuery query(db);
        // An error text is returned in place of the value, so callers cannot tell the two apart.
        value = !db.isOpen()                      ? db.lastError().text()
                : query.exec(sql) && query.next() ? query.value(0).toString()
                                                  : query.lastError().text();
    });
    return value;
}

QString TPgServer::CreateDatabase()
{
    // The counter gives archive1, archive2 and so on, one new name per call.
    const QString name = QStringLiteral("archive%1").arg(++FDatabases);
    const QStringList errors = Sql(QStringLiteral("postgres"), {QStringLiteral("CREATE DATABASE ") + name});
    // Made only when every entry is empty, that is, when the joined text is empty.
    return errors.join(QString()).isEmpty() ? name : QString();
}

QString TPgServer::CreateArchive(QString& database)
{
    database = CreateDatabase();
    if (database.isEmpty())
        return QStringLiteral("no database made");
    if (const server::TInitResult init = server::ServerInit(Settings(database)); !init.Done)
        return init.Message;
    for (const auto& [role, group] : {std::pair{QStringLiteral("crew"), server::CrewRole},
                                      std::pair{QStringLiteral("viewer"), server::ViewerRole},
                                      std::pair{QStringLiteral("outsider"), QString()}})
        if (const QString failed = CreateRole(role, group); !failed.isEmpty())
            return failed;
    return {};
}

QString TPgServer::CreateRole(const QString& name, const QString& group)
{
    // Roles belong to the whole cluster, while each test makes a new database, so the DO block
    // skips a role that exists. For "crew" in group G it runs "CREATE ROLE crew LOGIN IN ROLE G".
    return Sql(QStringLiteral("postgres"),
               {QStringLiteral("DO $$ BEGIN IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = '%1') THEN "
                               "CREATE ROLE %1 LOGIN%2; END IF; END $$")
                    .arg(name, group.isEmpty() ? QString() : QStringLiteral(" IN ROLE ") + group)})
        .join(QString());
}

} // namespace fixture
