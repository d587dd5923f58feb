// The simulator playing the resistance meter: the run of states, the readings per connection, the
// slow stop and the faults that make the meter stop itself.
#include "simclient.h"

#include <cmath>

using namespace testing;

namespace {

// Holds one status reply, unpacked. The defaults -1 and NaN stay when the reply is shorter than 15
// bytes, so every comparison on them fails, while Size keeps the reply's real length.
struct TStatus
{
    int Size = 0;
    int State = -1;
    int Flags = -1;
    float Current = NAN;
    float Voltage = NAN;
    float Resistance = NAN;
};

// Sends one request and takes the first reply block, or an empty one if none came. A reply of at
// least 15 bytes gives the state from byte 1, the flags from byte 2, and current, voltage and
// resistance as floats at bytes 3, 7 and 11. Byte 0 is not read.
TStatus Exchange(TClient& client, const QByteArray& request)
{
    client.Send(request);
    const QByteArray reply = client.Receive(1, 0).value(0);
    TStatus s{int(reply.size())};
    if (reply.size() >= 15)
        s = {
            15, ByteAt(reply, 1), ByteAt(reply, 2), FloatAt(reply, 3), FloatAt(reply, 7), FloatAt(reply, 11)};
    return s;
}

// Uses a tolerance relative to the expected value. For example, Near(2.47, 2.4615, 0.005) allows
// 0.0123, and the difference is 0.0085, so it holds.
bool Near(double value, double expected, double relative)
{
    return std::abs(value - expected) <= relative * expected;
}

} // namespace

class TestSimMeter : public QObject
{
    Q_OBJECT

private slots:
    void measurementSequence_data()
    {
        QTest::addColumn<int>("channel");
        QTest::addColumn<double>("resistance"); // ohms
        QTest::addColumn<double>("current");    // A
        QTest::addColumn<int>("mode");
        QTest::newRow("AB, high-voltage winding") << 0 << 2.4615 << 2.0 << 0x04;
        QTest::newRow("CN, low-voltage winding") << 5 << 0.012307 << 10.0 << 0x02;
    }

    void measurementSequence()
    {
        QFETCH(int, channel);
        QFETCH(double, resistance);
        QFETCH(double, current);
        QFETCH(int, mode);
        TSimProcess sim;
        QVERIFY(sim.Start({"--device", "meter", "--quiet"}));
        TClient client(sim.Port());
        // "L" followed by a raw byte selects the connection, and the reply block's byte 2 echoes
        // that byte back.
        client.Send(QByteArray("L") + char(channel));
        QCOMPARE(ByteAt(client.Receive(1).value(0), 2), channel); // the block names the connection
        // "R" starts the measurement and is answered with a two-byte block.
        client.Send("R");
        QCOMPARE(client.Receive(1).value(0).size(), 2);
        QList<int> states;
        QList<TStatus> readings;
        // Eight polls cover the whole run: two in state 1, then two in state 2 while the current
        // rises between 0 and the test current. Four follow at full current, with the resistance
        // within 0.5 % and the voltage equal to current times resistance.
        for (int poll = 0; poll < 8; ++poll) {
            const TStatus s = Exchange(client, "D");
            QCOMPARE(s.Size, 15);
            QCOMPARE(s.Flags, mode);
            states << s.State;
            if (s.State == 2)
                QVERIFY(s.Current > 0 && s.Current < current);
            if (s.State == 3) {
                QCOMPARE(s.Current, float(current));
                QVERIFY2(Near(s.Resistance, resistance, 0.005), qPrintable(QString::number(s.Resistance)));
                QVERIFY(Near(s.Voltage, s.Current * s.Resistance, 1e-5));
                readings << s;
            }
        }
        QCOMPARE(states, (QList<int>{1, 1, 2, 2, 3, 3, 3, 3}));
        // The reading settles toward the winding's value.
        QVERIFY(std::abs(readings.back().Resistance - resistance) <
                std::abs(readings.front().Resistance - resistance));
    }

    void stopTakesItsTime()
    {
        TSimProcess sim;
        // Sets a 0.5 s stop delay, so the stop loop below must take at least 500 ms.
        QVERIFY(sim.Start({"--device", "meter", "--quiet", "--stop-delay", "0.5"}));
        TClient client(sim.Port());
        client.Send("R");
        client.Receive(1);
        TStatus s;
        // Five polls reach state 3, as in the sequence above, so the stop begins from a running
        // measurement.
        for (int poll = 0; poll < 5; ++poll)
            s = Exchange(client, "D");
        QCOMPARE(s.State, 3);
        QElapsedTimer sinceFirstStop;
        sinceFirstStop.start();
        QList<TStatus> stopping;
        // "Q" asks the meter to stop. It answers state 4 while the current winds down and state 5
        // once stopped. Polls are 100 ms apart and capped at 5 s, so a meter that never stops
        // fails the test instead of hanging it.
        while ((s = Exchange(client, "Q")).State == 4) {
            QVERIFY(sinceFirstStop.elapsed() < 5000);
            stopping << s;
            QTest::qWait(100);
        }
        QCOMPARE(s.State, 5);
        QCOMPARE(s.Current, 0.f);
        QVERIFY(sinceFirstStop.elapsed() >= 500);
        // With 100 ms between polls and at least 500 ms of stopping, three or more state-4 replies
        // must have come in.
        QVERIFY(stopping.size() >= 3);
        QVERIFY(stopping.front().Current <= 2.0f);
        QVERIFY(stopping.back().Current < stopping.front().Current); // the current winds down
        QCOMPARE(Exchange(client, "D").State, 5);
    }

    void stopsItself_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("flagsWhileSetting"); // the last poll in state 2
        QTest::addColumn<int>("flagsStopped");
        // The overload already shows in the flags while the current is being set. The
        // voltage-input fault shows only once the meter has stopped, and with both faults the
        // stopped flags carry both changes.
        QTest::newRow("overload") << "--overload" << 0x0C << 0x0C;
        QTest::newRow("voltage input") << "--voltage-fault" << 0x04 << 0x14;
        QTest::newRow("both") << "--overload --voltage-fault" << 0x0C << 0x1C;
        QTest::newRow("no reason") << "--self-stop" << 0x04 << 0x04;
        // Its first run on a transformer measures the low-voltage winding with a high current: mode 2.
        QTest::newRow("overload on a transformer") << "--overload --transformer 630-dyn11" << 0x0A << 0x0A;
    }

    void stopsItself()
    {
        QFETCH(QString, fault);
        TSimProcess sim;
        // Splits the fault text at spaces so that rows with several words pass each option and
        // value as its own argument.
        QVERIFY(sim.Start(QStringList{"--device", "meter", "--quiet"} + fault.split(' ')));
        TClient client(sim.Port());
        client.Send("R");
        client.Receive(1);
        QList<int> states;
        TStatus s;
        for (int poll = 0; poll < 4; ++poll)
            states << (s = Exchange(client, "D")).State;
        // The meter stops itself right after the two setting polls, so the fifth poll already
        // finds state 5.
        QCOMPARE(states, (QList<int>{1, 1, 2, 2}));
        QTEST(s.Flags, "flagsWhileSetting");
        s = Exchange(client, "D");
        QCOMPARE(s.State, 5);
        QTEST(s.Flags, "flagsStopped");
        QCOMPARE(Exchange(client, "Q").State, 5); // already stopped: no stop delay
    }

    void badArgumentsAreRefused_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("unknown device") << QStringList{"--device", "voltmeter"};
        QTest::newRow("negative stop delay") << QStringList{"--device", "meter", "--stop-delay", "-1"};
        QTest::newRow("stop delay not a number") << QStringList{"--device", "meter", "--stop-delay", "soon"};
    }

    void badArgumentsAreRefused()
    {
        QFETCH(QStringList, args);
        QProcess sim;
        // Starts the program directly rather than through TSimProcess, on the loopback address
        // with port 0. A refused command line must end with exit code 2 before any LISTENING line
        // is printed.
        sim.start(QStringLiteral(M712_SIM_PATH), QStringList{"--bind", "127.0.0.1", "--port", "0"} + args);
        QVERIFY(sim.waitForFinished(10000));
        QCOMPARE(sim.exitCode(), 2);
        QVERIFY(!sim.readAllStandardOutput().contains("LISTENING"));
    }
};

QTEST_GUILESS_MAIN(TestSimMeter)
#include "tst_sim_meter.moc"
