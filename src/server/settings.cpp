/*
 * Checks the server settings, turns them into libpq connection options, and names the server for
 * messages.
 */
#include "settings.h"

#include <QRegularExpression>

namespace server {

QString CheckSettings(const TServerSettings& settings)
{
    // The driver joins the options with spaces: a service name is one plain word.
    static const QRegularExpression plainWord(QStringLiteral("^[A-Za-z0-9_.-]*$"));
    // An empty service passes, since the pattern allows zero characters. Spaces, "=" or ";" are
    // rejected because they would be read as further options.
    if (!plainWord.match(settings.Service).hasMatch())
        return QStringLiteral("имя службы «%1»: допустимы латинские буквы, цифры, «_», «.» и «-»")
            .arg(settings.Service);
    // Port 0 passes, because it means libpq's default.
    if (settings.Port < 0 || settings.Port > 65535)
        return QStringLiteral("порт %1: нужно число от 1 до 65535").arg(settings.Port);
    return {};
}

QString ConnectOptions(const TServerSettings& settings)
{
    QStringList options{QStringLiteral("connect_timeout=10"), QStringLiteral("application_name=m712")};
    if (!settings.Service.isEmpty())
        options << QStringLiteral("service=") + settings.Service;
    if (!settings.Tls) {
        options << QStringLiteral("sslmode=disable");
    } else {
        // A stricter mode the environment asks for (a verified certificate) is kept.
        const QByteArray wanted = qgetenv("PGSSLMODE");
        // Example: with PGSSLMODE=verify-full no sslmode is added and libpq takes it from the
        // environment; with PGSSLMODE unset or set to prefer, sslmode=require is added.
        if (wanted != "verify-ca" && wanted != "verify-full")
            options << QStringLiteral("sslmode=require");
    }
    return options.join(QLatin1Char(';'));
}

QString ServerName(const TServerSettings& settings)
{
    // Example: empty Host, Port 5433 and Database m712 give localhost:5433/m712. A service with no
    // host is named by the service alone, whatever the port and database.
    if (!settings.Service.isEmpty() && settings.Host.isEmpty())
        return QStringLiteral("служба %1").arg(settings.Service);
    QString name = settings.Host.isEmpty() ? QStringLiteral("localhost") : settings.Host;
    if (settings.Port > 0)
        name += QLatin1Char(':') + QString::number(settings.Port);
    if (!settings.Database.isEmpty())
        name += QLatin1Char('/') + settings.Database;
    return name;
}

} // namespace server
