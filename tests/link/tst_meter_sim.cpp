// Whole runs of the resistance meter against the simulator over real loopback UDP.
#include "meterfixture.h"
#include "support/simprocess.h"

#include "link/errortexts.h"

#include <QtTest>

using namespace iolink;
using namespace testing;

namespace {
QStringList Meter(QStringList args = {})
{
    return QStringList{"--device", "meter"} + args;
}
} // namespace

class TestMeterSim : public QObject
{
    Q_OBJECT

private slots:
    void wholeRun()
    {
        TSimProcess sim;
        QVERIFY(sim.Start(Meter({"--stop-delay", "0.6"})));
        TMeterRunFixture f;
        f.Meter.MeasureChannel = 3;
        TMeterValues measured;
        f.OnState(MeterMeasuring, [&] {
            measured = f.Meter;
            f.Terminate();
        });
        f.StartMeter(Loopback(sim.Port()));
        QVERIFY(f.WaitEnd());
        QCOMPARE(f.Recorder.Events, (QStringList{"start:M712R", "data", "exit:"}));
        QCOMPARE(f.Run.Device.DeviceNumber, QStringLiteral("00a1b2c3"));
        QCOMPARE(f.States.mid(0, 5), (QList<int>{1, 1, 2, 2, 3}));
        // Refreshed after every stop reply until the meter reported state 5, which is not shown.
        const QList<int> stopping = f.States.mid(5);
        QVERIFY(stopping.size() >= 2);
        QCOMPARE(stopping, QList<int>(stopping.size(), MeterStopping));
        QTest::qWait(50);
        QCOMPARE(sim.Commands(), "ILRDDDDD" + QByteArray(stopping.size() + 1, 'Q'));
        QCOMPARE(sim.Requests().at(1).mid(1), QByteArray::fromHex("4c03"));
        QCOMPARE(measured.MeterFlags, std::uint8_t(MeterMode2Flag));
        QVERIFY(qAbs(measured.MeterResistance - 0.012346f) < 0.0001f);
        QCOMPARE(f.Meter.MeterState, std::uint8_t(MeterStopped));
    }

    void runEnds_data()
    {
        QTest::addColumn<QStringList>("simArgs");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QByteArray>("commands"); // what the meter received, one letter each
        const QString lost = ConnectionLost();
        QTest::newRow("silent") << QStringList{"--silent"} << ConnectError() << QByteArray("IIIIIIII");
        QTest::newRow("a test set answers")
            << QStringList{"--name", "M712"} << ConnectError() << QByteArray("I");
        QTest::newRow("setup reply 13 bytes") << QStringList{"--bad-length", "L"} << lost << QByteArray("IL");
        QTest::newRow("setup error") << QStringList{"--setup-error"} << SettingsError() << QByteArray("IL");
        QTest::newRow("start reply 3 bytes") << QStringList{"--bad-length", "R"} << lost << QByteArray("ILR");
        QTest::newRow("start refused") << QStringList{"--bad-content", "R"} << lost << QByteArray("ILR");
        QTest::newRow("status 7 bytes") << QStringList{"--bad-content", "D"} << lost << QByteArray("ILRD");
        QTest::newRow("status 14 bytes") << QStringList{"--bad-length", "D"} << lost << QByteArray("ILRD");
        QTest::newRow("overload") << QStringList{"--overload"} << OverloadError() << QByteArray("ILRDDDDD");
        QTest::newRow("overload and voltage input")
            << QStringList{"--overload", "--voltage-fault"} << OverloadError() << QByteArray("ILRDDDDD");
        QTest::newRow("voltage input")
            << QStringList{"--voltage-fault"} << VoltageInputError() << QByteArray("ILRDDDDD");
        QTest::newRow("no reason") << QStringList{"--self-stop"} << MeterInterrupted()
                                   << QByteArray("ILRDDDDD");
        QTest::newRow("lost mid-run")
            << QStringList{"--lose-after-polls", "2"} << lost << QByteArray("ILRDDDDDDDDDD");
    }

    void runEnds()
    {
        QFETCH(QStringList, simArgs);
        QFETCH(QString, error);
        TSimProcess sim;
        QVERIFY(sim.Start(Meter(simArgs)));
        TMeterRunFixture f;
        f.StartMeter(Loopback(sim.Port()));
        QVERIFY(f.WaitEnd());
        QCOMPARE(f.Recorder.Events.back(), "exit:" + error);
        QTest::qWait(50);
        QTEST(sim.Commands(), "commands"); // no stop after an error or a stop of the meter's own
    }

    void meterLostDuringStop()
    {
        TSimProcess sim;
        QVERIFY(sim.Start(Meter({"--lose-after-polls", "2"})));
        TMeterRunFixture f;
        f.Recorder.OnDataHook = [&f] {
            if (f.Recorder.Polls == 2)
                f.Terminate();
        };
        f.StartMeter(Loopback(sim.Port()));
        QVERIFY(f.WaitEnd());
        QCOMPARE(f.Recorder.Events.back(), "exit:" + ConnectionLost());
        QTest::qWait(50);
        QCOMPARE(sim.Commands(), QByteArray("ILRDDQQQQQQQQ")); // one exchange of 8 attempts, no second
    }

    void closingDuringRunStillRefreshes()
    {
        TSimProcess sim;
        QVERIFY(sim.Start(Meter({"--stop-delay", "0.6"})));
        TMeterRunFixture f;
        f.OnState(MeterPreparing, [&f] { f.Run.AppClosing = true; });
        f.StartMeter(Loopback(sim.Port()));
        QVERIFY(f.WaitEnd());
        QCOMPARE(f.Recorder.Events, (QStringList{"start:M712R", "data"})); // no OnThreadExit while closing
        QVERIFY(f.States.size() >= 3);
        QCOMPARE(f.States.front(), int(MeterPreparing));
        QCOMPARE(f.States.back(), int(MeterStopping));
        QTest::qWait(50);
        QVERIFY(sim.Commands().startsWith("ILRDQQ"));
        QCOMPARE(f.Meter.MeterState, std::uint8_t(MeterStopped));
    }
};

QTEST_GUILESS_MAIN(TestMeterSim)
#include "tst_meter_sim.moc"
