/*
 * Keeps a Linux desktop's screen saver and the machine's sleep away over D-Bus. Apply(true) gets
 * an inhibit cookie from the session bus's screen saver and a lock descriptor from logind on the
 * system bus; Apply(false) returns the cookie and drops the descriptor. Each call waits at most
 * 500 ms, and a failed call leaves that part unheld.
 */
#include "sleeprequest.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>

#include <optional>

namespace shell {
namespace {

// A desktop that does not answer must not hold up start-up or shut-down for long.
constexpr int CallTimeoutMs = 500;

const QString Reason = QStringLiteral("Instrument program running");

QString ApplicationName()
{
    const QString name = QCoreApplication::applicationName();
    // An empty application name falls back to a fixed one.
    return name.isEmpty() ? QStringLiteral("M712") : name;
}

// Nothing unless the bus is connected and the answer is a normal reply with exactly one argument;
// an error reply or a timeout gives nothing.
std::optional<QVariant> CallOne(const QDBusConnection& bus, QDBusMessage message)
{
    if (!bus.isConnected())
        return std::nullopt;
    const QDBusMessage reply = bus.call(message, QDBus::Block, CallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1)
        return std::nullopt;
    return reply.arguments().constFirst();
}

// The display: the desktop's screen saver (org.freedesktop.ScreenSaver on the session bus).
// Sleep: systemd-logind's inhibitor lock on the system bus, held as long as its descriptor is open.
class TDesktopInhibitRequest final : public TSleepRequest
{
public:
    void Apply(bool critical) override
    {
        if (critical) {
            InhibitScreenSaver();
            InhibitSleep();
        } else {
            ReleaseScreenSaver();
            FSleepLock = QDBusUnixFileDescriptor();
        }
    }

private:
    static QDBusMessage ScreenSaverCall(const QString& method)
    {
        return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.ScreenSaver"),
                                              QStringLiteral("/org/freedesktop/ScreenSaver"),
                                              QStringLiteral("org.freedesktop.ScreenSaver"), method);
    }

    void InhibitScreenSaver()
    {
        QDBusMessage message = ScreenSaverCall(QStringLiteral("Inhibit"));
        message << ApplicationName() << Reason;
        const auto cookie = CallOne(QDBusConnection::sessionBus(), message);
        // A cookie is kept only when the reply converts to an unsigned integer.
        if (cookie && cookie->canConvert<uint>())
            FCookie = cookie->toUInt();
    }

    void ReleaseScreenSaver()
    {
        // Without a cookie there is nothing to return, so a second release or a failed inhibit
        // sends no call.
        if (!FCookie)
            return;
        QDBusMessage message = ScreenSaverCall(QStringLiteral("UnInhibit"));
        message << *FCookie;
        // The cookie is cleared before the call, so a failed UnInhibit is not tried again on a
        // later release.
        FCookie.reset();
        CallOne(QDBusConnection::sessionBus(), message);
    }

    void InhibitSleep()
    {
        QDBusMessage message = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
            QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Inhibit"));
        // Both sleep and idle handling are inhibited in block mode, not merely delayed.
        message << QStringLiteral("sleep:idle") << ApplicationName() << Reason << QStringLiteral("block");
        const auto lock = CallOne(QDBusConnection::systemBus(), message);
        if (lock && lock->canConvert<QDBusUnixFileDescriptor>())
            FSleepLock = lock->value<QDBusUnixFileDescriptor>();
    }

    std::optional<uint> FCookie;
    QDBusUnixFileDescriptor FSleepLock;
};

} // namespace

std::unique_ptr<TSleepRequest> CreateSleepRequest()
{
    return std::make_unique<TDesktopInhibitRequest>();
}

} // namespace shell
