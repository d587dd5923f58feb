/*
 * Reads and writes the shared server settings as the Server section of an ini file, and names the
 * keyring account a password is kept under.
 */
#include "serveraccess.h"

#include "shell/inifile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace features::archive {

namespace {

constexpr QStringView Section = u"Server";

} // namespace

QString DefaultServerSettingsPath()
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(config).filePath(QStringLiteral("m712/server.ini"));
}

server::TServerSettings LoadServerSettings(const QString& path)
{
    const shell::TIniFile file(path);
    server::TServerSettings settings;
    settings.Host = file.ReadString(Section, u"Host", {});
    // A missing port reads as 0, which the server dialog shows as its default-port text.
    settings.Port = file.ReadInteger(Section, u"Port", 0);
    settings.Database = file.ReadString(Section, u"Database", {});
    settings.User = file.ReadString(Section, u"User", {});
    settings.Service = file.ReadString(Section, u"Service", {});
    // TLS is on unless the file holds 0; a missing key reads as 1.
    settings.Tls = file.ReadInteger(Section, u"Tls", 1) != 0;
    return settings;
}

bool ServerNamed(const QString& path)
{
    // The file only has to exist; its contents are not read.
    return QFileInfo::exists(path) || !qEnvironmentVariableIsEmpty("PGSERVICE") || !qEnvironmentVariableIsEmpty("PGHOST");
}

bool SaveServerSettings(const QString& path, const server::TServerSettings& settings)
{
    // The folder is made first, since on a first save it may not exist yet.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    shell::TIniFile file(path);
    file.WriteString(Section, u"Host", settings.Host);
    file.WriteInteger(Section, u"Port", settings.Port);
    file.WriteString(Section, u"Database", settings.Database);
    file.WriteString(Section, u"User", settings.User);
    file.WriteString(Section, u"Service", settings.Service);
    file.WriteInteger(Section, u"Tls", settings.Tls ? 1 : 0);
    // Nothing reaches the disk until UpdateFile, whose result is returned.
    return file.UpdateFile();
}

QString PasswordAccount(const server::TServerSettings& settings)
{
    // libpq's own choice where none is set: PGUSER, else the system's user name.
    QString user = settings.User;
    // The first non-empty of the settings' user, PGUSER, USER and USERNAME is used: with no user
    // set and USER=op, the account is "op@" followed by the server's name.
    for (const char* variable : {"PGUSER", "USER", "USERNAME"})
        if (user.isEmpty())
            user = qEnvironmentVariable(variable);
    return user + QLatin1Char('@') + server::ServerName(settings);
}

} // namespace features::archive
