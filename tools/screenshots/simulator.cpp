#include "simulator.h"

#include <QDeadlineTimer>
#include <QTextStream>

namespace shots {

TSimulator::~TSimulator()
{
    if (FProcess.state() == QProcess::NotRunning)
        return;
    FProcess.kill();
    FProcess.waitForFinished(3000);
}

quint16 TSimulator::Start(const QString& path, const QStringList& arguments)
{
    FProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    FProcess.start(path, QStringList{"--bind", "127.0.0.1", "--port", "0", "--quiet"} + arguments);
    if (!FProcess.waitForStarted(5000))
        return 0;
    QByteArray seen;
    QDeadlineTimer deadline(10000);
    // The loop ends early if the child exits, so a crash returns 0 rather than waiting out the ten
    // seconds.
    while (!deadline.hasExpired() && FProcess.state() == QProcess::Running) {
        FProcess.waitForReadyRead(100);
        seen += FProcess.readAllStandardOutput();
        // Only a complete line counts, and a partial line waits for more output. The port is the
        // third space-separated word, and a missing or non-numeric word gives 0, which callers
        // treat as failure.
        const qsizetype at = seen.indexOf("LISTENING");
        const qsizetype end = seen.indexOf('\n', at);
        if (at >= 0 && end > at)
            return seen.mid(at, end - at).trimmed().split(' ').value(2).toUShort();
    }
    return 0;
}

bool CheckExport(const QString& path, const QStringList& arguments, const QString& file)
{
    QProcess check;
    check.setProcessChannelMode(QProcess::MergedChannels);
    check.start(path, arguments + QStringList{QStringLiteral("--check-export"), file});
    const bool finished = check.waitForFinished(30000);
    QTextStream(stdout) << check.readAll();
    return finished && check.exitStatus() == QProcess::NormalExit && check.exitCode() == 0;
}

} // namespace shots
