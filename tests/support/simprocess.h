#pragma once

// Runs m712-sim as a separate process on loopback and reads what it saw from its stdout:
// "LISTENING <address> <port>", then "RX <sender-port> <hex>" per request and "TX <hex>" per reply;
// "LOST <sender-port> <hex>" for a request sent while its link was down.
#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <QTest>

namespace testing {

class TSimProcess
{
public:
    ~TSimProcess()
    {
        FProcess.kill();
        FProcess.waitForFinished(3000);
    }

    bool Start(const QStringList& extraArgs = {})
    {
#ifdef M712_SIM_PATH
        FProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        FProcess.start(QStringLiteral(M712_SIM_PATH),
                       QStringList{"--bind", "127.0.0.1", "--port", "0"} + extraArgs);
        if (!FProcess.waitForStarted(5000))
            return false;
        QElapsedTimer timer;
        timer.start();
        while (FPort == 0 && timer.elapsed() < 10000) {
            FProcess.waitForReadyRead(100);
            Pump();
        }
        return FPort != 0;
#else
        Q_UNUSED(extraArgs);
        return false;
#endif
    }

    quint16 Port() const { return FPort; }

    // Every request the simulator received so far, as raw bytes.
    QList<QByteArray> Requests()
    {
        Pump();
        return FRequests;
    }

    // The command letters of the requests so far, e.g. "ILRDDDQ".
    QByteArray Commands()
    {
        QByteArray letters;
        for (const auto& r : Requests())
            letters.append(r.size() > 1 ? r[1] : '?');
        return letters;
    }

    // Requests that went astray while the link was down (--blackout).
    int Lost()
    {
        Pump();
        return FLost;
    }

    // The command letters once the simulator has logged `count` requests, as many as the client
    // sent: its log runs behind the replies, so a late request (a stop) would otherwise pass unseen.
    QByteArray CommandsOnceSeen(int count, int timeoutMs = 10000)
    {
        QElapsedTimer timer;
        timer.start();
        while (Requests().size() + FLost < count && timer.elapsed() < timeoutMs)
            FProcess.waitForReadyRead(50);
        return Commands();
    }

    // Waits, serving none of the caller's events, until the simulator has logged a request for
    // `letter`.
    bool SeesCommand(char letter, int timeoutMs = 10000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!Commands().contains(letter) && timer.elapsed() < timeoutMs)
            FProcess.waitForReadyRead(50);
        return Commands().contains(letter);
    }

    void Pump()
    {
        FPending += FProcess.readAllStandardOutput();
        qsizetype end;
        while ((end = FPending.indexOf('\n')) >= 0) {
            const QByteArray line = FPending.left(end).trimmed();
            FPending.remove(0, end + 1);
            const auto words = line.split(' ');
            if (words.value(0) == "LISTENING" && words.size() >= 3)
                FPort = words.value(2).toUShort();
            else if (words.value(0) == "LOST")
                ++FLost;
            else if (words.value(0) == "RX" && words.size() >= 2)
                // An empty request has no hex word; --timestamps adds a last word "@<ms>".
                FRequests.append(QByteArray::fromHex(words.value(2).startsWith('@') ? QByteArray()
                                                                                     : words.value(2)));
        }
    }

private:
    QProcess FProcess;
    QByteArray FPending;
    QList<QByteArray> FRequests;
    quint16 FPort = 0;
    int FLost = 0;
};

} // namespace testing
