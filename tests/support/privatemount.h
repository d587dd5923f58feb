#pragma once

// Runs this test program again inside a private user and mount namespace (`unshare -rm`), after
// a shell script has changed the mounts there: a read-only bind mount, a tiny tmpfs that fills
// up. Tests run as root in CI, where permission bits do not stop a write, and no test may aim a
// writer at a real device; inside the namespace the faults are real and touch nothing outside.
#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace testing {

class TPrivateMountChild
{
public:
    // Why it cannot run here, or empty when it can.
    static QString Unavailable()
    {
        const QString unshare = Unshare();
        if (unshare.isEmpty())
            return QStringLiteral("unshare is not installed");
        QProcess probe;
        probe.start(unshare, {"-rm", "true"});
        if (!probe.waitForFinished(10000) || probe.exitStatus() != QProcess::NormalExit ||
            probe.exitCode() != 0)
            return QStringLiteral("this machine forbids private mount namespaces");
        return {};
    }

    // `setup` runs under sh with the `setupArguments` as "$1", "$2", ...; when it succeeds the
    // program itself follows with `environment`. Waits for the end and returns its output.
    static bool Run(const QString& setup, const QStringList& setupArguments,
                    const QProcessEnvironment& environment, QString& output)
    {
        QProcess child;
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        const QString script = setup + QStringLiteral(" && exec \"$0\"");
        child.start(Unshare(),
                    QStringList{"-rm", "sh", "-c", script, QCoreApplication::applicationFilePath()} +
                        setupArguments);
        const bool finished = child.waitForFinished(120000);
        output = QString::fromLocal8Bit(child.readAll());
        return finished && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
    }

    static QString ReadOnlyBind()
    {
        return QStringLiteral(R"(mount --bind "$1" "$1" && mount -o remount,ro,bind "$1")");
    }
    // A tmpfs of `kilobytes` over "$1".
    static QString TinyTmpfs(int kilobytes)
    {
        return QStringLiteral(R"(mount -t tmpfs -o size=%1k tmpfs "$1")").arg(kilobytes);
    }

private:
    static QString Unshare() { return QStandardPaths::findExecutable(QStringLiteral("unshare")); }
};

} // namespace testing
