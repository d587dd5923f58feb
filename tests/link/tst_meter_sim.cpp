// Whole runs of the resistance meter against the simulator over real loopback UDP.
#include "meterfixture.h"
#include "support/simprocess.h"

#include "link/errortexts.h"

#include <QtTest>

using namespace iolink;
using namespace testing;

namespace {
// Prepends the switches that make the simulator play the resistance meter, keeping the caller's
// switches after them, e.g. Meter({"--silent"}) gives {"--device", "meter", "--silent"}.
QStringList Meter(QStringList args = {})
{
    return QStringList{"--device", "meter"} + args;
}
} // namespace

class TestMeterSim : public QObject
{
    Q_OBJECT

private slots:
    // A run on channel 3 that is ended as soon as the meter first reports measuring, with the
    // simulator slow to stop, so that several stopping refreshes can be counted.
    void wholeRun()
    {
        TSimProcess sim;
        QVERIFY(sim.Start(Meter({"--stop-delay", "0.6"})));
        TMeterRunFixture f;
        // The channel travels in the setup request: the second request, after its leading byte,
        // must be 4c03, the setup letter followed by this 3.
        f.Meter.MeasureChannel = 3;
        TMeterValues measured;
        // The values are copied here because f.Meter keeps changing through the stop and reads
        // stopped by the end; terminating from this callback makes the stop follow the first
        // measuring report.
        f.OnState(MeterMeasuring, [&] {
            measured = f.Meter;
            f.Terminate();
        });
        f.StartMeter(Loopback(sim.Port()));
        QVERIFY(f.WaitEnd());
        // An empty text after "exit:" is a run that ended without error.
        QCOMPARE(f.Recorder.Events, (QStringList{"start:M712R", "data", "exit:"}));
        QCOMPARE(f.Run.Device.DeviceNumber, QStringLiteral("00a1b2c3"));
        QCOMPARE(f.States.mid(0, 5), (QList<int>{1, 1, 2, 2, 3}));
        // Refreshed after every stop reply until the meter reported state 5, which is not shown.
        const QList<int> stopping = f.States.mid(5);
        // With the stop delayed by 0.6 s, at least two stop replies still report stopping.
        QVERIFY(stopping.size() >= 2);
        QCOMPARE(stopping, QList<int>(stopping.size(), MeterStopping));
        // One Q per stopping refresh plus one for the final reply that reports state 5, e.g. three
        // stopping entries give "ILRDDDDDQQQQ".
        QCOMPARE(sim.CommandsOnceSeen(f.Sent), "ILRDDDDD" + QByteArray(stopping.size() + 1, 'Q'));
        QCOMPARE(sim.Requests().at(1).mid(1), QByteArray::fromHex("4c03"));
        QCOMPARE(measured.MeterFlags, std::uint8_t(MeterMode2Flag));
        // Compared with a tolerance because the resistance is a float.
        QVERIFY(qAbs(measured.MeterResistance - 0.012346f) < 0.0001f);
        QCOMPARE(f.Meter.MeterState, std::uint8_t(MeterStopped));
    }

    // Each row is a simulator fault, the error the window is told, what the meter heard before the
    // first stop, whether stops followed and whether they were never confirmed.
    void runEnds_data()
    {
        QTest::addColumn<QStringList>("simArgs");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QByteArray>("commands"); // what the meter received before any stop, one letter each
        QTest::addColumn<bool>("stopped");        // stop commands follow
        QTest::addColumn<bool>("unconfirmed");    // without the meter ever reporting state 5
        const QString lost = ConnectionLost();
        // With no reply, identification is tried eight times and nothing else is sent; no start
        // went out, so no stop either.
        QTest::newRow("silent") << QStringList{"--silent"} << ConnectError() << QByteArray("IIIIIIII")
                                << false << false;
        QTest::newRow("a test set answers")
            << QStringList{"--name", "M712"} << ConnectError() << QByteArray("I") << false << false;
        QTest::newRow("setup reply 13 bytes")
            << QStringList{"--bad-length", "L"} << lost << QByteArray("IL") << false << false;
        QTest::newRow("setup error") << QStringList{"--setup-error"} << SettingsError() << QByteArray("IL")
                                     << false << false;
        QTest::newRow("start reply 3 bytes")
            << QStringList{"--bad-length", "R"} << lost << QByteArray("ILR") << true << false;
        // Unlike the test set, a meter that refused to start is not stopped.
        QTest::newRow("start refused")
            << QStringList{"--bad-content", "R"} << lost << QByteArray("ILR") << false << false;
        QTest::newRow("status 7 bytes")
            << QStringList{"--bad-content", "D"} << lost << QByteArray("ILRD") << true << false;
        QTest::newRow("status 14 bytes")
            << QStringList{"--bad-length", "D"} << lost << QByteArray("ILRD") << true << false;
        // The meter stops itself on these faults, so no stop command follows.
        QTest::newRow("overload") << QStringList{"--overload"} << OverloadError() << QByteArray("ILRDDDDD")
                                  << false << false;
        QTest::newRow("overload and voltage input") << QStringList{"--overload", "--voltage-fault"}
                                                    << OverloadError() << QByteArray("ILRDDDDD") << false << false;
        QTest::newRow("voltage input")
            << QStringList{"--voltage-fault"} << VoltageInputError() << QByteArray("ILRDDDDD") << false << false;
        QTest::newRow("no reason") << QStringList{"--self-stop"} << MeterInterrupted()
                                   << QByteArray("ILRDDDDD") << false << false;
        QTest::newRow("start carried out, its acknowledgements lost")
            << QStringList{"--drop-start-acks"} << lost << QByteArray("ILRRRRRRRR") << true << false;
        // The link is down for 3.5 s: the poll gives up after 3 s, the stop gets through once it is back.
        QTest::newRow("link down for a while")
            << QStringList{"--blackout", "2:3500"} << lost << QByteArray("ILRDD") << true << false;
        // The meter hears but never answers again: asked to stop for 10 s, then given up.
        QTest::newRow("lost mid-run")
            << QStringList{"--lose-after-polls", "2"} << lost << QByteArray("ILRDDDDDDDDDD") << true << true;
    }

    // Runs the row's fault to its end and splits what the simulator heard at the first Q.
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
        // Once the start went out the meter may be driving its current: it is stopped, unless it
        // refused to start or stopped itself.
        const QByteArray seen = sim.CommandsOnceSeen(f.Sent);
        const qsizetype firstStop = seen.indexOf('Q');
        // Without any Q the whole sequence counts as commands, e.g. "ILRQQ" splits into "ILR" and
        // two stops.
        const QByteArray commands = firstStop < 0 ? seen : seen.left(firstStop);
        QTEST(commands, "commands");
        QTEST(seen.size() > commands.size(), "stopped");
        // Once stopping has begun nothing but stop commands may follow.
        QCOMPARE(seen.mid(commands.size()), QByteArray(seen.size() - commands.size(), 'Q'));
        QTEST(f.Run.StopUnconfirmed, "unconfirmed");
        // A confirmed stop must leave the meter reported as stopped.
        if (seen.endsWith('Q') && !f.Run.StopUnconfirmed)
            QCOMPARE(f.Meter.MeterState, std::uint8_t(MeterStopped));
    }

    void meterLostDuringStop()
    {
        TSimProcess sim;
        QVERIFY(sim.Start(Meter({"--lose-after-polls", "2"})));
        TMeterRunFixture f;
        // The simulator stops answering after two polls, so this stop is the one that goes
        // unanswered.
        f.Recorder.OnDataHook = [&f] {
            if (f.Recorder.Polls == 2)
                f.Terminate();
        };
        f.StartMeter(Loopback(sim.Port()));
        QVERIFY(f.WaitEnd());
        QCOMPARE(f.Recorder.Events.back(), "exit:" + ConnectionLost());
        QVERIFY(f.Run.StopUnconfirmed);
        // Exchanges of 8 attempts each, for 10 s of silence.
        const QByteArray seen = sim.CommandsOnceSeen(f.Sent);
        // The stop follows the second poll directly.
        QVERIFY(seen.startsWith("ILRDDQ"));
        const QByteArray stops = seen.mid(5);
        QCOMPARE(stops, QByteArray(stops.size(), 'Q'));
        // Each given-up exchange spends all 8 attempts, so the count is a multiple of 8 and 10 s
        // of silence needs at least three; the count is printed on failure.
        QVERIFY2(stops.size() >= 24 && stops.size() % 8 == 0, stops.constData());
    }

    void closingDuringRunStillRefreshes()
    {
        TSimProcess sim;
        QVERIFY(sim.Start(Meter({"--stop-delay", "0.6"})));
        TMeterRunFixture f;
        // Closing is set at the first state report, before any measuring.
        f.OnState(MeterPreparing, [&f] { f.Run.AppClosing = true; });
        f.StartMeter(Loopback(sim.Port()));
        QVERIFY(f.WaitEnd());
        QCOMPARE(f.Recorder.Events, (QStringList{"start:M712R", "data"})); // no OnThreadExit while closing
        QVERIFY(f.States.size() >= 3);
        QCOMPARE(f.States.front(), int(MeterPreparing));
        QCOMPARE(f.States.back(), int(MeterStopping));
        // Even while closing, the meter is polled and then stopped and refreshed until it reports
        // stopped.
        QVERIFY(sim.CommandsOnceSeen(f.Sent).startsWith("ILRDQQ"));
        QCOMPARE(f.Meter.MeterState, std::uint8_t(MeterStopped));
    }
};

QTEST_GUILESS_MAIN(TestMeterSim)
#include "tst_meter_sim.moc"
