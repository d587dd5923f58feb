// Whole test runs against the simulator over real loopback UDP.
#include "runfixture.h"
#include "support/simprocess.h"

#include "link/errortexts.h"

#include <QTimer>
#include <QUdpSocket>
#include <QtTest>

using namespace iolink;
using namespace testing;

namespace {
// A local port that was free a moment ago, so the test knows where the run listens.
quint16 FreePort()
{
    // Port 0 lets the system choose; the socket closes on return, so the port is free but not
    // reserved, and 0 means binding failed, which callers check.
    QUdpSocket probe;
    return probe.bind(QHostAddress::AnyIPv4, 0) ? probe.localPort() : 0;
}
} // namespace

class TestRunSim : public QObject
{
    Q_OBJECT

private slots:
    // A run with a target level change at the third poll and Stop at the fifth; the requests the
    // simulator logged show what went out.
    void wholeRun()
    {
        TSimProcess sim;
        QVERIFY(sim.Start());
        TRunFixture f;
        f.Recorder.OnDataHook = [&f] {
            if (f.Recorder.Polls == 3) {
                // CommLock is taken because the run thread reads Values while this hook runs.
                QMutexLocker lock(&f.Run.CommLock);
                f.Values.TargetLevel = 8192;
            } else if (f.Recorder.Polls == 5) {
                f.Terminate();
            }
        };
        // The four config values follow the setup letter in the second request, 3, 1, 2, 0
        // becoming 4c03010200.
        f.Values.TestConfig = {3, 1, 2, 0};
        f.Start(Loopback(sim.Port()));
        QVERIFY(f.WaitEnd());
        QCOMPARE(f.Recorder.Events, (QStringList{"start:M712", "data", "exit:"}));
        QCOMPARE(f.Recorder.Polls, 5);
        // Identify, setup, start, one D per poll, and a single acknowledged stop.
        QCOMPARE(sim.CommandsOnceSeen(f.Sent), QByteArray("ILRDDDDDQ"));
        const auto requests = sim.Requests();
        // Requests carry a leading packet number, which is 1 for the first request of a run.
        QCOMPARE(requests.at(0).at(0), char(1)); // first request of a run
        QCOMPARE(requests.at(1).mid(1), QByteArray::fromHex("4c03010200"));
        // Requests 3 to 7 are the five polls: the first still carries ffff, while the fourth, sent
        // after the level was set at poll 3, carries 8192 = 0x2000 low byte first, 00 20.
        QCOMPARE(requests.at(3).mid(2), QByteArray::fromHex("ffff"));
        QCOMPARE(requests.at(6).mid(2), QByteArray::fromHex("0020"));
        QVERIFY(f.Values.PollHasData);
        QVERIFY(!f.Run.Device.DeviceNumber.isEmpty());
    }

    // Same columns as in the meter test, but here a start that was refused or badly answered is
    // still stopped.
    void runEnds_data()
    {
        QTest::addColumn<QStringList>("simArgs");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QByteArray>("commands"); // what the instrument heard before any stop, a letter each
        QTest::addColumn<bool>("stopped");        // stop commands follow
        QTest::addColumn<bool>("unconfirmed");    // and none was acknowledged
        QTest::newRow("silent") << QStringList{"--silent"} << ConnectError() << QByteArray("IIIIIIII") << false
                                << false;
        QTest::newRow("other name") << QStringList{"--name", "M712R"} << ConnectError() << QByteArray("I")
                                    << false << false;
        QTest::newRow("setup error") << QStringList{"--setup-error"} << SettingsError() << QByteArray("IL")
                                     << false << false;
        // A short setup reply counts as a connect error here, where the meter run reports a lost
        // connection.
        QTest::newRow("configure reply short")
            << QStringList{"--bad-length", "L"} << ConnectError() << QByteArray("IL") << false << false;
        // Once the start went out the source may be on, whatever came back: it is stopped, and the
        // first error stays.
        QTest::newRow("start refused")
            << QStringList{"--bad-content", "R"} << CommandError() << QByteArray("ILR") << true << false;
        QTest::newRow("start reply 3 bytes")
            << QStringList{"--bad-length", "R"} << CommandError() << QByteArray("ILR") << true << false;
        QTest::newRow("start carried out, its acknowledgements lost")
            << QStringList{"--drop-start-acks"} << CommandError() << QByteArray("ILRRRRRRRR") << true << false;
        QTest::newRow("poll reply 81 bytes")
            << QStringList{"--bad-length", "D"} << ConnectionLost() << QByteArray("ILRD") << true << false;
        QTest::newRow("poll reply without its data")
            << QStringList{"--bad-content", "D"} << ConnectionLost() << QByteArray("ILRD") << true << false;
        // The link is down for 3.5 s: the poll gives up after 3 s, the stop gets through once it is back.
        QTest::newRow("link down for a while")
            << QStringList{"--blackout", "2:3500"} << ConnectionLost() << QByteArray("ILRDD") << true << false;
        // The instrument hears but never answers again: the stop is tried for 10 s, then given up.
        QTest::newRow("lost mid-run") << QStringList{"--lose-after-polls", "2"} << ConnectionLost()
                                      << QByteArray("ILRDDDDDDDDDD") << true << true;
    }

    void runEnds()
    {
        QFETCH(QStringList, simArgs);
        QFETCH(QString, error);
        TSimProcess sim;
        QVERIFY(sim.Start(simArgs));
        TRunFixture f;
        f.Start(Loopback(sim.Port()));
        QVERIFY(f.WaitEnd());
        QCOMPARE(f.Recorder.Events.back(), "exit:" + error);
        const QByteArray seen = sim.CommandsOnceSeen(f.Sent);
        // When there is no Q, left(seen.size()) keeps the whole sequence.
        const QByteArray commands = seen.left(seen.indexOf('Q') < 0 ? seen.size() : seen.indexOf('Q'));
        QTEST(commands, "commands");
        QTEST(seen.size() > commands.size(), "stopped");
        QCOMPARE(seen.mid(commands.size()), QByteArray(seen.size() - commands.size(), 'Q'));
        QTEST(f.Run.StopUnconfirmed, "unconfirmed");
    }

    // One row complies within the 10 s limit, the other refuses past it and ends with a lost
    // connection.
    void refusedStopIsRetriedThenGivenUp_data()
    {
        QTest::addColumn<int>("nakSeconds");
        QTest::addColumn<QString>("error");
        QTest::newRow("complies after 1 s") << 1 << QString();
        QTest::newRow("refuses beyond 10 s") << 12 << ConnectionLost();
    }

    void refusedStopIsRetriedThenGivenUp()
    {
        QFETCH(int, nakSeconds);
        QFETCH(QString, error);
        TSimProcess sim;
        QVERIFY(sim.Start({"--stop-nak", QString::number(nakSeconds)}));
        TRunFixture f;
        // Stop is asked at the first poll, so the stops are the refused ones.
        f.Recorder.OnDataHook = [&f] { f.Terminate(); };
        f.Start(Loopback(sim.Port()));
        QVERIFY(f.WaitEnd());
        QCOMPARE(f.Recorder.Events.back(), "exit:" + error);
        const int stops = int(sim.CommandsOnceSeen(f.Sent).count('Q'));
        // Bounds on the number of stops per refused second, e.g. 12 s allows 36 to 62.
        QVERIFY2(stops >= 3 * nakSeconds, qPrintable(QString::number(stops))); // every 200 ms plus the exchange
        QVERIFY(stops <= 5 * nakSeconds + 2);
    }

    void closingDuringIdentification()
    {
        TSimProcess sim;
        // The first identification is dropped, so closing is set while the run still waits for an
        // answer.
        QVERIFY(sim.Start({"--drop", "1"})); // identification needs a second attempt
        TRunFixture f;
        f.Start(Loopback(sim.Port()));
        f.Run.AppClosing = true;
        QVERIFY(f.WaitEnd());
        QVERIFY(f.Recorder.Events.isEmpty());
        // Closing brings no window event, yet a stop still goes out after the second
        // identification.
        QCOMPARE(sim.CommandsOnceSeen(f.Sent), QByteArray("IIQ"));
    }

    void closingDuringRun()
    {
        TSimProcess sim;
        QVERIFY(sim.Start());
        TRunFixture f;
        // Closing at the first poll ends the run with a stop but no exit event.
        f.Recorder.OnDataHook = [&f] { f.Run.AppClosing = true; };
        f.Start(Loopback(sim.Port()));
        QVERIFY(f.WaitEnd());
        QCOMPARE(f.Recorder.Events, (QStringList{"start:M712", "data"}));
        QCOMPARE(f.Recorder.Polls, 1);
        QCOMPARE(sim.CommandsOnceSeen(f.Sent), QByteArray("ILRDQ"));
    }

    void throwingWindowStillStopsTheInstrument()
    {
        TSimProcess sim;
        QVERIFY(sim.Start());
        TRunFixture f;
        // An exception from the window's data handling must not skip the stop or the exit report.
        f.Recorder.OnDataHook = [] { throw std::runtime_error("window failed"); };
        f.Start(Loopback(sim.Port()));
        QVERIFY(f.WaitEnd());
        QCOMPARE(f.Recorder.Events, (QStringList{"start:M712", "data", "exit:"}));
        QCOMPARE(sim.CommandsOnceSeen(f.Sent), QByteArray("ILRDQ"));
    }

    // Datagrams from another port of the instrument's address are strangers, however well they
    // imitate its replies: none of them reaches the window.
    void repliesFromAnotherPortAreIgnored()
    {
        TSimProcess sim;
        // Three polls answered late, so that the forged replies come first.
        QVERIFY(sim.Start({"--late", "D", "--late", "D", "--late", "D"}));
        const quint16 localPort = FreePort();
        QVERIFY(localPort != 0);
        QUdpSocket forger;
        QVERIFY(forger.bind(QHostAddress::LocalHost, 0));
        // Every 10 ms, 40 forged 82-byte poll replies are sent to the run's port from another
        // local port, each with the data flag set and level 0x1234 stored low byte first.
        QTimer flood; // poll replies with a level of 0x1234 for every packet number a short run uses
        QObject::connect(&flood, &QTimer::timeout, [&] {
            for (int id = 1; id <= 40; ++id) {
                QByteArray reply(82, 0);
                reply[0] = char(id);
                reply[1] = 1;
                reply[2] = 0x34;
                reply[3] = 0x12;
                forger.writeDatagram(reply, QHostAddress::LocalHost, localPort);
            }
        });
        TRunFixture f;
        QList<quint16> levels;
        f.Recorder.OnDataHook = [&f, &levels] {
            levels << f.Values.DeviceLevel;
            if (f.Recorder.Polls == 8)
                f.Terminate();
        };
        // The run listens on the chosen port so that the forger knows where to send.
        f.Start(Loopback(sim.Port(), localPort));
        flood.start(10);
        QVERIFY(f.WaitEnd());
        flood.stop();
        QCOMPARE(f.Recorder.Events, (QStringList{"start:M712", "data", "exit:"}));
        QCOMPARE(levels.size(), 8);
        // Every poll reached the window, and none of them carried the forged level.
        QVERIFY(!levels.contains(0x1234));
    }

    void localPortTaken()
    {
        TSimProcess sim;
        QVERIFY(sim.Start());
        QUdpSocket other;
        // The run is told to use a port that this socket already holds.
        QVERIFY(other.bind(QHostAddress::AnyIPv4, 0));
        TRunFixture f;
        f.Start(Loopback(sim.Port(), other.localPort()));
        QVERIFY(f.WaitEnd());
        // Binding fails, so the only event is the network error and nothing reaches the simulator.
        QCOMPARE(f.Recorder.Events, QStringList{"exit:" + NetworkInterfaceError()});
        QVERIFY(sim.Commands().isEmpty());
    }

    // Rebinding without sharing inside the exit hook succeeds only if the run released its socket
    // before telling the window it ended.
    void portIsFreeWhenTheWindowHearsOfTheEnd()
    {
        TSimProcess sim;
        QVERIFY(sim.Start());
        const quint16 port = FreePort();
        QVERIFY(port != 0);
        TRunFixture f;
        bool rebound = false;
        f.Recorder.OnDataHook = [&f] { f.Terminate(); };
        f.Recorder.OnExitHook = [&] {
            QUdpSocket again;
            rebound = again.bind(QHostAddress::AnyIPv4, port, QAbstractSocket::DontShareAddress);
        };
        f.Start(Loopback(sim.Port(), port));
        QVERIFY(f.WaitEnd());
        QVERIFY(rebound);
    }
};

QTEST_GUILESS_MAIN(TestRunSim)
#include "tst_run_sim.moc"
