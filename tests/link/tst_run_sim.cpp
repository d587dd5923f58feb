// Whole test runs against the simulator over real loopback UDP.
#include "runfixture.h"
#include "support/simprocess.h"

#include "link/errortexts.h"

#include <QUdpSocket>
#include <QtTest>

using namespace iolink;
using namespace testing;

class TestRunSim : public QObject
{
    Q_OBJECT

private slots:
    void wholeRun()
    {
        TSimProcess sim;
        QVERIFY(sim.Start());
        TRunFixture f;
        f.Recorder.OnDataHook = [&f] {
            if (f.Recorder.Polls == 3) {
                QMutexLocker lock(&f.Run.CommLock);
                f.Values.TargetLevel = 8192;
            } else if (f.Recorder.Polls == 5) {
                f.Terminate();
            }
        };
        f.Values.TestConfig = {3, 1, 2, 0};
        f.Start(Loopback(sim.Port()));
        QVERIFY(f.WaitEnd());
        QCOMPARE(f.Recorder.Events, (QStringList{"start:M712", "data", "exit:"}));
        QCOMPARE(f.Recorder.Polls, 5);
        QCOMPARE(sim.CommandsOnceSeen(f.Sent), QByteArray("ILRDDDDDQ"));
        const auto requests = sim.Requests();
        QCOMPARE(requests.at(0).at(0), char(1)); // first request of a run
        QCOMPARE(requests.at(1).mid(1), QByteArray::fromHex("4c03010200"));
        QCOMPARE(requests.at(3).mid(2), QByteArray::fromHex("ffff"));
        QCOMPARE(requests.at(6).mid(2), QByteArray::fromHex("0020"));
        QVERIFY(f.Values.PollHasData);
        QVERIFY(!f.Run.Device.DeviceNumber.isEmpty());
    }

    void runEnds_data()
    {
        QTest::addColumn<QStringList>("simArgs");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QByteArray>("commands"); // what the instrument received, one letter each
        QTest::newRow("silent") << QStringList{"--silent"} << ConnectError() << QByteArray("IIIIIIII");
        QTest::newRow("other name") << QStringList{"--name", "M712R"} << ConnectError() << QByteArray("I");
        QTest::newRow("setup error") << QStringList{"--setup-error"} << SettingsError() << QByteArray("IL");
        QTest::newRow("configure reply short") << QStringList{"--bad-length", "L"} << ConnectError()
                                               << QByteArray("IL");
        // The instrument answered the start or a poll wrongly and may be running: it is stopped, the
        // first error stays.
        QTest::newRow("start refused")
            << QStringList{"--bad-content", "R"} << CommandError() << QByteArray("ILRQ");
        QTest::newRow("start reply 3 bytes")
            << QStringList{"--bad-length", "R"} << CommandError() << QByteArray("ILRQ");
        QTest::newRow("poll reply 81 bytes")
            << QStringList{"--bad-length", "D"} << ConnectionLost() << QByteArray("ILRDQ");
        QTest::newRow("poll reply without its data")
            << QStringList{"--bad-content", "D"} << ConnectionLost() << QByteArray("ILRDQ");
        // Silent: nothing more is sent.
        QTest::newRow("lost mid-run") << QStringList{"--lose-after-polls", "2"} << ConnectionLost()
                                      << QByteArray("ILRDDDDDDDDDD");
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
        QTEST(sim.CommandsOnceSeen(f.Sent), "commands");
    }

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
        f.Recorder.OnDataHook = [&f] { f.Terminate(); };
        f.Start(Loopback(sim.Port()));
        QVERIFY(f.WaitEnd());
        QCOMPARE(f.Recorder.Events.back(), "exit:" + error);
        const int stops = int(sim.CommandsOnceSeen(f.Sent).count('Q'));
        QVERIFY2(stops >= 3 * nakSeconds, qPrintable(QString::number(stops))); // every 200 ms plus the exchange
        QVERIFY(stops <= 5 * nakSeconds + 2);
    }

    void closingDuringIdentification()
    {
        TSimProcess sim;
        QVERIFY(sim.Start({"--drop", "1"})); // identification needs a second attempt
        TRunFixture f;
        f.Start(Loopback(sim.Port()));
        f.Run.AppClosing = true;
        QVERIFY(f.WaitEnd());
        QVERIFY(f.Recorder.Events.isEmpty());
        QCOMPARE(sim.CommandsOnceSeen(f.Sent), QByteArray("IIQ"));
    }

    void closingDuringRun()
    {
        TSimProcess sim;
        QVERIFY(sim.Start());
        TRunFixture f;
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
        f.Recorder.OnDataHook = [] { throw std::runtime_error("window failed"); };
        f.Start(Loopback(sim.Port()));
        QVERIFY(f.WaitEnd());
        QCOMPARE(f.Recorder.Events, (QStringList{"start:M712", "data", "exit:"}));
        QCOMPARE(sim.CommandsOnceSeen(f.Sent), QByteArray("ILRDQ"));
    }

    void localPortTaken()
    {
        TSimProcess sim;
        QVERIFY(sim.Start());
        QUdpSocket other;
        QVERIFY(other.bind(QHostAddress::AnyIPv4, 0));
        TRunFixture f;
        f.Start(Loopback(sim.Port(), other.localPort()));
        QVERIFY(f.WaitEnd());
        QCOMPARE(f.Recorder.Events, QStringList{"exit:" + NetworkInterfaceError()});
        QVERIFY(sim.Commands().isEmpty());
    }

    void portIsFreeWhenTheWindowHearsOfTheEnd()
    {
        TSimProcess sim;
        QVERIFY(sim.Start());
        QUdpSocket probe;
        QVERIFY(probe.bind(QHostAddress::AnyIPv4, 0));
        const quint16 port = probe.localPort();
        probe.close();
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
