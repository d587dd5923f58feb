/*
 * Tests the sleep-prevention switch shell::TSystemCritical in two ways. A subclass that only logs
 * its ApplyCritical calls checks that the operating system is told only when the state actually
 * changes. Fake desktop services on a private dbus-daemon check what the default implementation
 * sends. The fakes answer on their own thread and record into a shared THeard under its mutex, and
 * the test thread drains that record with Take after each switch. initTestCase must set the bus
 * addresses before any connection is made, and when dbus-daemon cannot be found the bus-based
 * tests skip instead of failing.
 */
#include "shell/systemcritical.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QMutex>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <poll.h>
#include <unistd.h>

namespace {

// Records every state handed to the operating system instead of handing it over.
class TCountingCritical final : public shell::TSystemCritical
{
public:
    // Keeps only a reference, so the list must outlive the instance; callsOnlyOnChange declares it
    // outside the scope in which the instance dies.
    explicit TCountingCritical(QStringList& calls) : FCalls(calls) {}

protected:
    void ApplyCritical(bool critical) override
    {
        // Called only on a change of state, so the list shows exactly when the operating system
        // would have been told.
        FCalls << (critical ? QStringLiteral("on") : QStringLiteral("off"));
    }

private:
    QStringList& FCalls;
};

// What the fake desktop services heard; written on their thread, read on the test's.
struct THeard
{
    QMutex Lock;
    QStringList Calls;
    // Read end of the last pipe handed out by the fake logind, or -1 before the first request;
    // each new request closes the previous one, and cleanupTestCase closes the last.
    int SleepLockReadEnd = -1;

    void Add(const QString& call)
    {
        QMutexLocker locker(&Lock);
        Calls << call;
    }
    QStringList Take()
    {
        QMutexLocker locker(&Lock);
        // Returns the calls heard since the previous Take and leaves the list empty, so each
        // comparison sees only the effect of one switch.
        return std::exchange(Calls, {});
    }
};

class TFakeScreenSaver : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

public:
    explicit TFakeScreenSaver(THeard& heard) : FHeard(heard) {}

public slots:
    // The cookie counts up from 40, so the first request returns 41 and the next 42; the counter
    // lives as long as the fake, so later tests continue from where earlier ones stopped.
    uint Inhibit(const QString& application, const QString&)
    {
        FHeard.Add(QStringLiteral("Inhibit %1 -> %2").arg(application).arg(++FCookie));
        return FCookie;
    }
    void UnInhibit(uint cookie) { FHeard.Add(QStringLiteral("UnInhibit %1").arg(cookie)); }

private:
    THeard& FHeard;
    uint FCookie = 40;
};

// logind hands out one end of a pipe; the lock lasts while the client keeps it open.
class TFakeLogin : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")

public:
    explicit TFakeLogin(THeard& heard) : FHeard(heard) {}

public slots:
    // Records the request, then hands the caller the write end of a fresh pipe as its lock and
    // keeps the read end, so the test can tell when the caller has let go of it.
    QDBusUnixFileDescriptor Inhibit(const QString& what, const QString&, const QString&, const QString& mode)
    {
        FHeard.Add(QStringLiteral("login1 Inhibit %1 %2").arg(what, mode));
        int ends[2];
        if (pipe(ends) != 0)
            return {};
        // The read end is swapped under the mutex because this slot runs on the service thread
        // while the test thread reads the field.
        QMutexLocker locker(&FHeard.Lock);
        if (FHeard.SleepLockReadEnd >= 0)
            ::close(FHeard.SleepLockReadEnd);
        FHeard.SleepLockReadEnd = ends[0];
        QDBusUnixFileDescriptor handed(ends[1]); // a copy of the write end
        ::close(ends[1]);
        return handed;
    }

private:
    THeard& FHeard;
};

// True once every copy of the pipe's write end is closed.
bool WriteEndClosed(int readEnd)
{
    pollfd p{readEnd, POLLIN, 0};
    // A zero timeout makes poll return at once; nothing is ever written to the pipe, so a hang-up
    // or end-of-file readiness means no write end is left open.
    return ::poll(&p, 1, 0) == 1 && (p.revents & (POLLHUP | POLLIN)) != 0;
}

} // namespace

class TSleepTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void callsOnlyOnChange_data();
    void callsOnlyOnChange();
    void desktopServicesHearOnAndOff();
    void withoutServicesNothingBlocks();

private:
    QTemporaryDir FBusDir;
    QProcess FBus;
    QThread FServiceThread;
    THeard FHeard;
    TFakeScreenSaver* FScreenSaver = nullptr;
    TFakeLogin* FLogin = nullptr;
    // Non-empty when no bus could be started; the bus-based tests skip with this reason.
    QString FBusSkip;
};

void TSleepTest::initTestCase()
{
    // A private bus stands in for both the session and the system bus; it must be known before
    // the first connection, which is kept for the life of the process.
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty()) {
        FBusSkip = QStringLiteral("dbus-daemon is not installed (tools/deps.sh installs it)");
        return;
    }
    // --print-address makes the daemon write its address on stdout, which is read below; the
    // socket lives in the temporary folder.
    FBus.start(daemon,
               {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address"),
                QStringLiteral("--address=unix:path=%1/bus").arg(FBusDir.path())});
    QVERIFY(FBus.waitForStarted());
    QVERIFY(FBus.waitForReadyRead(10000));
    const QByteArray address = FBus.readLine().trimmed();
    QVERIFY(!address.isEmpty());
    // Both the session and the system bus point at the same private daemon, so every call sleep
    // prevention makes reaches these fakes.
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", address);

    QDBusConnection services =
        QDBusConnection::connectToBus(QString::fromLatin1(address), QStringLiteral("services"));
    QVERIFY(services.isConnected());
    // Descriptor passing is required because the fake logind answers with a pipe end.
    QVERIFY(services.connectionCapabilities() & QDBusConnection::UnixFileDescriptorPassing);
    // The services answer on a thread of their own: the calls under test block the main thread.
    FScreenSaver = new TFakeScreenSaver(FHeard);
    FLogin = new TFakeLogin(FHeard);
    // The fakes are moved to the service thread before they are registered, so their slots run
    // there while the main thread waits in a blocking call.
    FScreenSaver->moveToThread(&FServiceThread);
    FLogin->moveToThread(&FServiceThread);
    // When the service thread finishes, deleteLater deletes each fake on that thread.
    connect(&FServiceThread, &QThread::finished, FScreenSaver, &QObject::deleteLater);
    connect(&FServiceThread, &QThread::finished, FLogin, &QObject::deleteLater);
    FServiceThread.start();
    QVERIFY(services.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), FScreenSaver,
                                    QDBusConnection::ExportAllSlots));
    QVERIFY(services.registerObject(QStringLiteral("/org/freedesktop/login1"), FLogin,
                                    QDBusConnection::ExportAllSlots));
    QVERIFY(services.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));
    QVERIFY(services.registerService(QStringLiteral("org.freedesktop.login1")));
    // The application name is what the fake screen saver records, as in "Inhibit M712R -> 41".
    QCoreApplication::setApplicationName(QStringLiteral("M712R"));
}

void TSleepTest::cleanupTestCase()
{
    // Drops the service connection first, then stops the thread, whose finished signal deletes the
    // fakes.
    QDBusConnection::disconnectFromBus(QStringLiteral("services"));
    FServiceThread.quit();
    FServiceThread.wait();
    if (FHeard.SleepLockReadEnd >= 0)
        ::close(FHeard.SleepLockReadEnd);
    FBus.kill();
    FBus.waitForFinished();
}

void TSleepTest::callsOnlyOnChange_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("calls");

    using L = QStringList;
    QTest::newRow("created only") << L{} << L{};
    // Switching off while already off must not reach the operating system.
    QTest::newRow("off while off") << L{"allow"} << L{};
    QTest::newRow("prevent twice") << L{"prevent", "prevent"} << L{"on"};
    QTest::newRow("prevent twice, allow") << L{"prevent", "prevent", "allow"} << L{"on", "off"};
    QTest::newRow("allow twice") << L{"prevent", "allow", "allow"} << L{"on", "off"};
    QTest::newRow("on again") << L{"prevent", "allow", "prevent"} << L{"on", "off", "on"};
    // Setting the property directly follows the same rule as PreventSleep and AllowSleep: the
    // repeated true adds nothing.
    QTest::newRow("property") << L{"set true", "set true", "set false"} << L{"on", "off"};
}

void TSleepTest::callsOnlyOnChange()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, calls);

    QStringList heard;
    {
        TCountingCritical critical(heard);
        // Installs the instance that the free functions PreventSleep and AllowSleep act on; it is
        // removed again before the instance is destroyed.
        shell::SetSystemCritical(&critical);
        for (const QString& step : steps) {
            if (step == QLatin1String("prevent"))
                shell::PreventSleep();
            else if (step == QLatin1String("allow"))
                shell::AllowSleep();
            else
                critical.SetIsCritical(step == QLatin1String("set true"));
        }
        shell::SetSystemCritical(nullptr);
        // Released while on or off: no further call.
    }
    QCOMPARE(heard, calls);
    // Without an instance the switches do nothing.
    shell::PreventSleep();
    // These calls must neither crash nor add anything to the list once no instance is installed.
    shell::AllowSleep();
}

void TSleepTest::desktopServicesHearOnAndOff()
{
    if (!FBusSkip.isEmpty())
        QSKIP(qPrintable(FBusSkip));
    // The default implementation, which talks to the fakes; creating it alone must send nothing.
    shell::TSystemCritical critical;
    QCOMPARE(FHeard.Take(), QStringList());

    critical.SetIsCritical(true);
    QCOMPARE(FHeard.Take(), (QStringList{"Inhibit M712R -> 41", "login1 Inhibit sleep:idle block"}));
    const int readEnd = FHeard.SleepLockReadEnd;
    QVERIFY(readEnd >= 0);
    // Right after the request the read end sees no hang-up, because the instance still holds the
    // write end.
    QVERIFY(!WriteEndClosed(readEnd)); // the program holds the lock

    critical.SetIsCritical(false);
    QCOMPARE(FHeard.Take(), QStringList{"UnInhibit 41"});
    // QTRY_VERIFY retries for a while, because the write end may be closed a little after
    // UnInhibit has been heard.
    QTRY_VERIFY(WriteEndClosed(readEnd)); // lock released

    critical.SetIsCritical(true);
    // The cookie is now 42 because the fake's counter kept counting after the first request.
    QCOMPARE(FHeard.Take(), (QStringList{"Inhibit M712R -> 42", "login1 Inhibit sleep:idle block"}));
    critical.SetIsCritical(false);
    QCOMPARE(FHeard.Take(), QStringList{"UnInhibit 42"});
}

void TSleepTest::withoutServicesNothingBlocks()
{
    if (!FBusSkip.isEmpty())
        QSKIP(qPrintable(FBusSkip));
    // Opens the named connection made in initTestCase, so the same connection that registered the
    // services can unregister them.
    QDBusConnection services(QStringLiteral("services"));
    QVERIFY(services.unregisterService(QStringLiteral("org.freedesktop.ScreenSaver")));
    QVERIFY(services.unregisterService(QStringLiteral("org.freedesktop.login1")));

    shell::TSystemCritical critical;
    // With no service owning either name, switching on and off must return without blocking.
    critical.SetIsCritical(true);
    critical.SetIsCritical(false);
    // The state still follows the last call even though no service answered.
    QVERIFY(!critical.IsCritical());
    QCOMPARE(FHeard.Take(), QStringList());
}

QTEST_GUILESS_MAIN(TSleepTest)
#include "tst_sleep.moc"
