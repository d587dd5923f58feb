// The simulator playing a physical transformer, seen from its clients: the ratio per tap from run to
// run, the slewing source, the status bits, the meter settling on the cell of the run, and the true
// values it lists for end-to-end tests.
#include "modelmeter.h"
#include "simclient.h"

#include <QTemporaryDir>

#include <cmath>
#include <map>

using namespace testing;

namespace {

// The listing of --print-truth: "<what> <arguments...> <value>" per line.
struct TTruth
{
    // Keys are each truth line without its last space-separated field, and values are that last
    // field as text; a key printed twice keeps its later value.
    std::map<QString, QString> Values; // "ratio 3" -> "26.5625", "resistance 0 AN" -> "0.0011"

    double Number(const QString& key) const
    {
        const auto at = Values.find(key);
        return at == Values.end() ? NAN : at->second.toDouble();
    }
};

// Runs the simulator once with the given arguments plus --print-truth and parses its standard
// output. A timeout after 10 s or a non-zero exit returns an empty listing rather than failing
// here, so every later lookup yields NaN and the caller's comparison reports the problem.
TTruth ReadTruth(const QStringList& args)
{
    QProcess sim;
    sim.start(QStringLiteral(M712_SIM_PATH), args + QStringList{"--print-truth"});
    TTruth truth;
    if (!sim.waitForFinished(10000) || sim.exitCode() != 0)
        return truth;
    for (const QByteArray& line : sim.readAllStandardOutput().split('\n')) {
        const QString text = QString::fromUtf8(line).trimmed();
        if (text.isEmpty() || text.startsWith('#'))
            continue;
        // For "resistance 0 AN 0.0011", section(' ', 0, -2) gives the key "resistance 0 AN" and
        // section(' ', -1) gives the value "0.0011".
        truth.Values[text.section(' ', 0, -2)] = text.section(' ', -1);
    }
    return truth;
}

// Sends one request and waits for a single reply. If nothing arrives, value(0) returns an empty
// array, which the size checks in StatusOf() and MeterStatus() turn into their empty results.
QByteArray Exchange(TClient& client, const QByteArray& request)
{
    client.Send(request);
    return client.Receive(1, 0).value(0);
}

// Builds a poll: one leading byte, then the 16-bit target level in little-endian order. For 2048
// the two bytes are 00 08. For -1 the masking gives FF FF, which the data tables use to ask for no
// level.
QByteArray Poll(int target)
{
    QByteArray request = QByteArray::fromHex("44");
    request.append(char(target & 0xFF)).append(char((target >> 8) & 0xFF));
    return request;
}

// Only a full 82-byte poll reply carries the 32-bit little-endian status word at offset 8. Any
// other size, including an empty reply, reads as 0, so no expected bit can match by accident.
quint32 StatusOf(const QByteArray& pollReply)
{
    return pollReply.size() == 82 ? qFromLittleEndian<quint32>(pollReply.constData() + 8) : 0;
}

// Defaults of -1 and NaN mark a reply too short to parse, so they never equal a real state or
// reading.
struct TMeterStatus
{
    int State = -1;
    int Flags = -1;
    float Resistance = NAN;
};

// State comes from byte 1, flags from byte 2 and the resistance from the float at offset 11, so
// the reply must hold at least 15 bytes.
TMeterStatus MeterStatus(const QByteArray& reply)
{
    if (reply.size() < 15)
        return {};
    return {ByteAt(reply, 1), ByteAt(reply, 2), FloatAt(reply, 11)};
}

// Index is the channel number sent after "L" to the meter; it also names the channel in truth
// keys, e.g. channel 3 gives "AN".
const QStringList ChannelNames{"AB", "BC", "CA", "AN", "BN", "CN"};

// Relative tolerance around the expected value. Near(1.5775, 1.5773, 0.001) allows 0.0015773 and
// passes. A NaN expected value always fails, and an expected 0 demands an exact match.
bool Near(double value, double expected, double relative)
{
    return std::abs(value - expected) <= relative * std::abs(expected);
}

// A 1000 kVA 10/0.4 kV Dyn11 nameplate; more lines may follow and override nothing.
QString PlateText(double noLoadLossKw, double noLoadCurrentPercent, double kva = 1000)
{
    // The arguments fill %1, %2 and %3 in the order they are applied: kva, no-load loss, no-load
    // current. The load and impedance lines stay fixed.
    return QStringLiteral("power_kva = %1\nhigh_kv = 10\nlow_kv = 0.4\ngroup = Dyn11\nno_load_loss_kw = %2\n"
                          "no_load_current_percent = %3\nimpedance_percent = 5.5\nload_loss_kw = 11\n")
        .arg(kva)
        .arg(noLoadLossKw)
        .arg(noLoadCurrentPercent);
}

} // namespace

// Each test starts its own simulator process, talks to it through TClient, and compares what it
// reads with the truth listing of the same arguments. All generated nameplates and exports go into
// one temporary folder shared across the tests.
class TestSimPhysics : public QObject
{
    Q_OBJECT

    QTemporaryDir FDir;

    // Writes a file into the test's folder and returns its path.
    QString File(const QString& name, const QByteArray& bytes)
    {
        // WriteOnly truncates an existing file, so writing the same name again replaces its
        // contents. An empty return path makes the simulator refuse the argument, not read stale
        // data.
        QFile file(FDir.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return {};
        return file.fileName();
    }

    // "{big}" in an argument list stands for a transformer whose no-load current overloads the current
    // input at low voltage, "{stiff}" for one with a large magnetising inductance.
    QStringList Resolved(QStringList args)
    {
        // Placeholders are replaced in place; every other argument passes through unchanged.
        for (QString& arg : args) {
            if (arg == "{big}")
                arg = File("big.txt", PlateText(2.5, 1.0, 2500).toUtf8());
            else if (arg == "{stiff}")
                arg = File("stiff.txt", (PlateText(0.9, 0.1) + "high_resistance_ohm = 2\n").toUtf8());
        }
        // The {stiff} plate is the 1000 kVA plate plus a high_resistance_ohm line; {big} raises
        // the power to 2500 kVA with a 1 % no-load current.
        return args;
    }

private slots:
    // Every generated file lives in FDir, so an invalid folder would make File() return empty
    // paths in all later tests.
    void initTestCase() { QVERIFY(FDir.isValid()); }

    // Ten ratio runs, as the operator measures tap after tap: each run reads the next tap's ratio,
    // whatever the level, and a start sent twice (its reply lost) does not skip a tap.
    void ratioRunsStepThroughTheTaps()
    {
        // The truth listing must come from the same transformer arguments the simulator is started
        // with, or the ratios would not correspond.
        const QStringList transformer{"--transformer", "630-dyn11"};
        const TTruth truth = ReadTruth(transformer);
        // Dyn11 must list clock 11, checking that the truth listing parsed at all before ratios
        // are compared against it.
        QCOMPARE(truth.Number("clock"), 11.0);
        TSimProcess sim;
        QVERIFY(sim.Start(transformer + QStringList{"--quiet"}));
        TClient client(sim.Port());
        for (int tap = 1; tap <= 10; ++tap) {
            // Each run sends the configuration again before starting, as a new measurement would.
            Exchange(client, QByteArray::fromHex("4c03000000"));
            Exchange(client, "R");
            // The second start repeats the first; the tap reached must still be the run's own, not
            // one further.
            Exchange(client, "R");
            QByteArray reply;
            // Polling 2 + tap times at target 1000 * tap reads each run at a different level: 3
            // polls toward 1000 for tap 1, 12 polls toward 10000 for tap 10.
            for (int poll = 0; poll < 2 + tap; ++poll)
                reply = Exchange(client, Poll(1000 * tap));
            QCOMPARE(reply.size(), 82);
            // The data block follows the 8-byte header; status and angle offsets elsewhere are
            // relative to the whole reply, e.g. offset 76 there is 68 here.
            const QByteArray block = reply.mid(8);
            for (int pair = 0; pair < 3; ++pair) {
                // The ratio of each of the three phase pairs is the float at block offset 56 + 4 *
                // pair over the one at 32 + 4 * pair, and must match the tap's listed ratio within
                // 0.1 %.
                const double ratio = FloatAt(block, 56 + 4 * pair) / FloatAt(block, 32 + 4 * pair);
                QVERIFY2(Near(ratio, truth.Number(QStringLiteral("ratio %1").arg(tap)), 0.001),
                         qPrintable(QStringLiteral("tap %1: %2").arg(tap).arg(ratio)));
                const int angle = qFromLittleEndian<quint16>(block.constData() + 68 + 2 * pair);
                // Angles are whole 16-bit values, so one unit either way is allowed around the
                // listed angle.
                QVERIFY2(std::abs(angle - truth.Number("angle")) <= 1, qPrintable(QString::number(angle)));
            }
            // Byte 1 of the reply to "Q" must read 1 before the next run starts.
            QCOMPARE(ByteAt(Exchange(client, "Q"), 1), 1);
        }
    }

    // Each step: "<target>:<levels of the successive polls>"; a target of -1 asks for no level.
    void sourceSlews_data()
    {
        // Config is the four hex bytes sent after the leading configuration byte; steps are parsed
        // by sourceSlews().
        QTest::addColumn<QString>("config");
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("ratio run up and down")
            << "03000000" << QStringList{"2048:410 820 1230 1640 2048 2048", "0:1638 1228 818 408 0 0"};
        QTest::newRow("internal source without a setpoint stays put")
            << "01000000" << QStringList{"-1:0 0 0"};
        QTest::newRow("external source comes up by itself")
            << "01000001" << QStringList{"-1:4096 8192 12288 16384 16384"};
        QTest::newRow("nominal-voltage test comes up by itself")
            << "02000000" << QStringList{"-1:4096 8192 12288 16384 16384"};
        // The second step sends target -1 and the level stays at 410, so a no-level poll holds the
        // last level rather than resetting it.
        QTest::newRow("setpoint past full output") << "03000000" << QStringList{"32767:410", "-1:410"};
    }

    void sourceSlews()
    {
        QFETCH(QString, config);
        QFETCH(QStringList, steps);
        TSimProcess sim;
        // One transformer serves every row; only the configuration bytes and the poll targets
        // differ.
        QVERIFY(sim.Start({"--transformer", "250-yyn0", "--quiet"}));
        TClient client(sim.Port());
        Exchange(client, QByteArray::fromHex("4c" + config.toLatin1()));
        Exchange(client, "R");
        QList<int> levels;
        QList<int> expected;
        for (const QString& step : steps) {
            // For "2048:410 820", section(':', 0, 0) is the target 2048 and section(':', 1) split
            // on spaces gives one expected level per poll.
            const int target = step.section(':', 0, 0).toInt();
            for (const QString& level : step.section(':', 1).split(' ')) {
                expected << level.toInt();
                // The current level is the 16-bit little-endian value at offset 2 of each poll
                // reply; every listed level costs exactly one poll.
                levels << qFromLittleEndian<quint16>(Exchange(client, Poll(target)).constData() + 2);
            }
        }
        QCOMPARE(levels, expected);
    }

    void statusBits_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("config");
        QTest::addColumn<int>("target");
        QTest::addColumn<int>("polls");
        // Bits outside the listed ones are masked off before comparing; bit 1 is checked on its
        // own.
        QTest::addColumn<quint32>("expected"); // of the bits: reading 0, form factor 3, inputs 5 6 9 10,
                                               // phase order 12, pairs 14..19
        QTest::addColumn<int>("angle");        // of every pair, or -1
        const QStringList t630{"--transformer", "630-dyn11"};
        // 0xFC008 is bit 3 and bits 14..19 without bit 0: no reading at zero level.
        QTest::newRow("zero level: no reading") << t630 << "03000000" << 0 << 3 << 0xFC008u << -1;
        // 0x1001 is bits 0 and 12, a reading in the normal phase order with no fault bits.
        // Reversing the phases below drops bit 12 to leave 0x1 and mirrors the angle from 30 to
        // 330.
        QTest::newRow("ratio at half level") << t630 << "03000000" << 8192 << 25 << 0x1001u << 30;
        QTest::newRow("barely raised: too little for a ratio, weak inputs")
            << t630 << "03000000" << 20 << 1 << 0xFD221u << -1;
        QTest::newRow("phases reversed: A-C-B, mirrored group")
            << t630 + QStringList{"--reversed-phases"} << "03000000" << 8192 << 25 << 0x1u << 330;
        QTest::newRow("nominal-voltage test") << t630 << "02000000" << -1 << 45 << 0x1001u << -1;
        // 0x41 adds bit 6 to the reading bit at level 16384. At 2048 only bit 0 remains, so the
        // overload depends on the level.
        QTest::newRow("large transformer overloads the current input")
            << QStringList{"--transformer", "{big}"} << "01000200" << 16384 << 45 << 0x41u << -1;
        QTest::newRow("and not at an eighth of the voltage")
            << QStringList{"--transformer", "{big}"} << "01000200" << 2048 << 45 << 0x1u << -1;
    }

    void statusBits()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, config);
        QFETCH(int, target);
        QFETCH(int, polls);
        QFETCH(quint32, expected);
        QFETCH(int, angle);
        TSimProcess sim;
        // Placeholder arguments become nameplate files before the simulator sees them.
        QVERIFY(sim.Start(Resolved(args) + QStringList{"--quiet"}));
        TClient client(sim.Port());
        Exchange(client, QByteArray::fromHex("4c" + config.toLatin1()));
        Exchange(client, "R");
        QByteArray reply;
        // Only the last reply is checked; earlier polls give the source time to slew toward the
        // target.
        for (int poll = 0; poll < polls; ++poll)
            reply = Exchange(client, Poll(target));
        // 0xFD669 is exactly bits 0, 3, 5, 6, 9, 10, 12 and 14..19 from the column comment. It
        // leaves out bit 1, so every expected value can ignore the mains-frequency bit.
        const quint32 known = 0xFD669u;
        QCOMPARE(StatusOf(reply) & known, expected);
        QVERIFY(StatusOf(reply) & 2u); // the mains frequency is always there
        // The loop condition skips the angle check when the row gives -1. Angles sit at reply
        // offset 76 + 2 * pair.
        for (int pair = 0; angle >= 0 && pair < 3; ++pair)
            QVERIFY(std::abs(qFromLittleEndian<quint16>(reply.constData() + 76 + 2 * pair) - angle) <= 1);
    }

    // One meter run on the cell of --rows: the reading creeps down toward the cell's true resistance
    // and ends within 0.5 % of it; a connection without terminals stops the meter with a voltage-input
    // fault.
    void meterSettlesOnTheCell_data()
    {
        // Rows give the transformer, the --rows value and the channel number, which together name
        // one truth cell.
        QTest::addColumn<QString>("transformer");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("channel");
        QTest::newRow("10/0.4 kV low-voltage AN") << "630-dyn11" << 0 << 3;
        QTest::newRow("10/0.4 kV tap 3 CA") << "630-dyn11" << 3 << 2;
        QTest::newRow("35/10.5 kV tap 10 BC") << "4000-yd11" << 10 << 1;
        QTest::newRow("6/0.4 kV high-voltage BN, no neutral") << "250-yyn0" << 4 << 4;
    }

    void meterSettlesOnTheCell()
    {
        QFETCH(QString, transformer);
        QFETCH(int, row);
        QFETCH(int, channel);
        const QStringList args{"--transformer", transformer};
        // Row 3 and channel 2 give the key "resistance 3 CA".
        const QString cell = QStringLiteral("resistance %1 %2").arg(row).arg(ChannelNames[channel]);
        TTruth truth = ReadTruth(args);
        // A missing key would fail here rather than turn into a NaN comparison later.
        QVERIFY(truth.Values.count(cell));
        // The truth lists "none" for a cell with no terminals, which selects the fault branch
        // below.
        const bool connected = truth.Values[cell] != "none";
        TSimProcess sim;
        QVERIFY(
            sim.Start(args + QStringList{"--device", "meter", "--quiet", "--rows", QString::number(row)}));
        TClient client(sim.Port());
        // "L" followed by the channel byte selects the connection before the run is started with
        // "R".
        Exchange(client, QByteArray("L") + char(channel));
        Exchange(client, "R");
        QList<int> states;
        QList<double> readings;
        TMeterStatus s;
        // Polls stop at 24 or as soon as state 5 appears, so a fault run ends early.
        for (int poll = 0; poll < 24 && s.State != 5; ++poll) {
            s = MeterStatus(Exchange(client, "D"));
            states << s.State;
            // Only state-3 replies count as readings; earlier states carry no settled resistance.
            if (s.State == 3)
                readings << s.Resistance;
        }
        // Each run opens with state 1 on its first two polls, in both branches.
        QCOMPARE(states.mid(0, 2), (QList<int>{1, 1}));
        if (!connected) {
            QCOMPARE(s.State, 5);
            // Masking 0x18 keeps bits 3 and 4, and only bit 4 may be set.
            QCOMPARE(s.Flags & 0x18, 0x10);
            return;
        }
        const double expected = truth.Number(cell);
        // Over ten readings is needed for the decline from first to last to show a creep rather
        // than noise.
        QVERIFY(readings.size() > 10);
        // The last reading must still lie above the true value minus 0.1 %, so the creep
        // approaches from above without overshooting.
        QVERIFY(readings.front() > readings.back() && readings.back() > expected * 0.999);
        QVERIFY2(Near(readings.back(), expected, 0.005), qPrintable(QString::number(readings.back())));
    }

    // Without --rows the meter assumes the grid is filled row by row: a run whose connection is not to
    // the right of the previous run's starts the next row.
    void meterFollowsTheGridRowByRow()
    {
        const QStringList transformer{"--transformer", "630-dyn11"};
        const TTruth truth = ReadTruth(transformer);
        TSimProcess sim;
        QVERIFY(sim.Start(transformer + QStringList{"--device", "meter", "--quiet"}));
        TClient client(sim.Port());
        // channel -> row it lands in
        const QList<std::pair<int, int>> runs{{0, 0}, {1, 0}, {5, 0}, {0, 1}, {2, 1}, {2, 2}, {1, 3}};
        for (const auto& [channel, row] : runs) {
            Exchange(client, QByteArray("L") + char(channel));
            Exchange(client, "R");
            TMeterStatus s;
            // All 24 polls are always made, so each run has had time to reach state 3 before it is
            // judged.
            for (int poll = 0; poll < 24; ++poll)
                s = MeterStatus(Exchange(client, "D"));
            QCOMPARE(s.State, 3);
            const double expected =
                truth.Number(QStringLiteral("resistance %1 %2").arg(row).arg(ChannelNames[channel]));
            QVERIFY2(Near(s.Resistance, expected, 0.005), qPrintable(QStringLiteral("%1 in row %2: %3")
                                                                         .arg(ChannelNames[channel])
                                                                         .arg(row)
                                                                         .arg(s.Resistance)));
        }
    }

    // A winding of large inductance keeps the meter stopping for longer than the sim's old fixed second.
    void meterStopTakesTheWindingsTime()
    {
        // Resolved() writes the {stiff} plate and returns its path, used both for the model and
        // for the simulator.
        const QString plate = Resolved({"{stiff}"}).first();
        QString error;
        const auto nameplate = sim::LoadNameplate(plate, error);
        QVERIFY2(nameplate, qPrintable(error));
        // The expected stop time comes from the same winding model the simulator uses. Requiring
        // more than 1.5 s makes the timing check below meaningful.
        const int delay = sim::MeterWinding(sim::TTransformer(*nameplate), 1, 0).StopDelayMs;
        QVERIFY(delay > 1500);
        TSimProcess sim;
        QVERIFY(sim.Start({"--transformer", plate, "--device", "meter", "--quiet", "--rows", "1"}));
        TClient client(sim.Port());
        Exchange(client, QByteArray("L") + char(0));
        Exchange(client, "R");
        // Six polls start the run before it is stopped.
        for (int poll = 0; poll < 6; ++poll)
            Exchange(client, "D");
        QElapsedTimer sinceFirstStop;
        sinceFirstStop.start();
        // State 4 lasts while the meter is stopping. Each "Q" poll repeats every 100 ms, and the
        // 30 s bound fails the test rather than hanging it.
        while (MeterStatus(Exchange(client, "Q")).State == 4) {
            QVERIFY(sinceFirstStop.elapsed() < 30000);
            QTest::qWait(100);
        }
        // The stop must have lasted at least the modelled delay, measured from the first "Q".
        QVERIFY2(sinceFirstStop.elapsed() >= delay, qPrintable(QString::number(sinceFirstStop.elapsed())));
    }

    // The export check as an end-to-end test calls it: a line per value, and the exit code.
    void checkExport_data()
    {
        // An empty csv makes checkExport() pass a path inside the test folder that is never
        // written.
        QTest::addColumn<QByteArray>("csv"); // empty: no such file
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("line");
        // The header begins with the UTF-8 byte-order mark and separates columns with ';', with
        // channel names matching ChannelNames.
        const QByteArray head = "\xef\xbb\xbf;AB;BC;CA;AN;BN;CN\r\n";
        QTest::newRow("right") << head + "НН;0,0023;;;0,0011;;\r\nВН отв. 1;1,577;;;;;\r\n"
                               << 0 << "ok resistance 1 AB 1,577 1.57734198";
        QTest::newRow("one wrong") << head + "НН;0,0023;;;;;\r\nВН отв. 1;1,6;;;;;\r\n"
                                   << 1 << "WRONG resistance 1 AB 1,6 1.57734198";
        QTest::newRow("nothing measured") << head + "НН;;;;;;\r\n" << 1 << "checked 0, wrong 0";
        // Exit code 2 means the file could not be read; no output line is checked.
        QTest::newRow("no such file") << QByteArray() << 2 << "";
    }

    void checkExport()
    {
        QFETCH(QByteArray, csv);
        QFETCH(int, exitCode);
        QFETCH(QString, line);
        // Both placeholders resolve inside FDir, so the checked file is never outside the test's
        // folder.
        const QString path = csv.isEmpty() ? FDir.filePath("missing.csv") : File("export.csv", csv);
        QProcess sim;
        sim.start(QStringLiteral(M712_SIM_PATH), {"--transformer", "630-dyn11", "--check-export", path});
        QVERIFY(sim.waitForFinished(10000));
        QCOMPARE(sim.exitCode(), exitCode);
        const QStringList lines = QString::fromUtf8(sim.readAllStandardOutput()).split('\n');
        // An empty expected line skips the output check; otherwise one whole output line must
        // match exactly.
        QVERIFY2(line.isEmpty() || lines.contains(line), qPrintable(lines.join('\n')));
    }

    void badArgumentsAreRefused_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        // The shorthand prefix gives a valid transformer, so each of these rows fails only on the
        // argument that follows it.
        const QStringList t{"--transformer", "630-dyn11"};
        QTest::newRow("unknown transformer")
            << QStringList{"--transformer", "1000-dyn11"} << "neither a built-in transformer";
        QTest::newRow("a folder") << QStringList{"--transformer", "{folder}"}
                                  << "neither a built-in transformer";
        QTest::newRow("a bad nameplate")
            << QStringList{"--transformer", "{bad}"} << "line 1: expected key = value";
        // The huge file is 100000 '#' characters.
        QTest::newRow("a huge file") << QStringList{"--transformer", "{huge}"} << "larger than a nameplate";
        QTest::newRow("taps without a transformer")
            << QStringList{"--taps", "3"} << "--taps needs --transformer";
        QTest::newRow("truth without a transformer")
            << QStringList{"--print-truth"} << "--print-truth needs --transformer";
        QTest::newRow("tap 0") << t + QStringList{"--taps", "0"} << "Bad value for --taps";
        QTest::newRow("empty tap") << t + QStringList{"--taps", "1,,2"} << "Bad value for --taps";
        QTest::newRow("row 11") << t + QStringList{"--rows", "11"} << "Bad value for --rows";
        QTest::newRow("unknown test")
            << t + QStringList{"--nominal", "no-load,open-circuit"} << "Bad value for --nominal";
        QTest::newRow("negative seed") << t + QStringList{"--seed", "-1"} << "Bad value for --seed";
        QTest::newRow("check without a file")
            << t + QStringList{"--check-export", ""} << "Bad value for --check-export";
        QTest::newRow("fault without a transformer")
            << QStringList{"--imbalance", "A:5"} << "--imbalance needs --transformer";
        QTest::newRow("shorted turn on phase D") << t + QStringList{"--shorted-turn", "D:5"}
                                                 << "Bad value for --shorted-turn: expected PHASE:PERCENT";
        QTest::newRow("shorted turn of no turns")
            << t + QStringList{"--shorted-turn", "A:0"} << "PERCENT above 0 and at most 50";
        QTest::newRow("shorted turn of most turns")
            << t + QStringList{"--shorted-turn", "A:60"} << "PERCENT above 0 and at most 50";
        QTest::newRow("shorted turn without a phase")
            << t + QStringList{"--shorted-turn", "5"} << "Bad value for --shorted-turn";
        QTest::newRow("group of no transformer")
            << t + QStringList{"--wrong-group", "Yd0"}
            << "Bad value for --wrong-group: Yd0: these windings give only";
        QTest::newRow("contact at tap 11") << t + QStringList{"--contact-fault", "11:100"}
                                           << "Bad value for --contact-fault: expected TAP:MILLIOHM";
        QTest::newRow("contact lowering the resistance")
            << t + QStringList{"--contact-fault", "2:-5"} << "MILLIOHM above 0";
        QTest::newRow("imbalance of nan")
            << t + QStringList{"--imbalance", "B:nan"} << "Bad value for --imbalance";
        QTest::newRow("imbalance of two colons")
            << t + QStringList{"--imbalance", "B:5:5"} << "Bad value for --imbalance";
        QTest::newRow("boiling windings") << t + QStringList{"--winding-temperature", "300"}
                                          << "Bad value for --winding-temperature: expected degrees C";
        QTest::newRow("temperature in words")
            << t + QStringList{"--winding-temperature", "warm"} << "Bad value for --winding-temperature";
    }

    void badArgumentsAreRefused()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        // Placeholders here are local to this test: {folder} is the temporary folder itself, not a
        // file.
        for (QString& arg : args) {
            if (arg == "{folder}")
                arg = FDir.path();
            else if (arg == "{bad}")
                arg = File("bad.txt", "power_kva 630\n");
            else if (arg == "{huge}")
                arg = File("huge.txt", QByteArray(100000, '#'));
        }
        QProcess sim;
        // Bind and port arguments come first so that every row would otherwise be a complete
        // start; the refusal must come from the argument under test.
        sim.start(QStringLiteral(M712_SIM_PATH), QStringList{"--bind", "127.0.0.1", "--port", "0"} + args);
        QVERIFY(sim.waitForFinished(10000));
        // Exit code 2 marks refused arguments, as it marks an unreadable file in checkExport().
        QCOMPARE(sim.exitCode(), 2);
        const QString error = QString::fromUtf8(sim.readAllStandardError());
        QVERIFY2(error.contains(message), qPrintable(error));
        // No "LISTENING" on standard output shows the arguments were refused before the simulator
        // began serving.
        QVERIFY(!sim.readAllStandardOutput().contains("LISTENING"));
    }
};

// Runs the tests without a GUI application. The moc include that follows is needed because a
// Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestSimPhysics)
#include "tst_sim_physics.moc"
