// The resistance meter's reply rules, and its runs on a scripted socket and virtual time: the end
// conditions, their texts and the stop procedure.
#include "fakes.h"
#include "meterfixture.h"

#include "link/errortexts.h"
#include "link/meter.h"

#include <QtTest>

#include <bit>
#include <cmath>

using namespace iolink;
using namespace testing;

namespace {

// The same zero-copy byte view as in the exchange tests, valid only while the array lives.
std::span<const std::uint8_t> Span(const QByteArray& b)
{
    return {reinterpret_cast<const std::uint8_t*>(b.constData()), std::size_t(b.size())};
}

// Appends the float's IEEE bits low byte first. For example, 1.5f has the bits 0x3FC00000 and is
// appended as 00 00 C0 3F.
void AppendF32(QByteArray& b, float value)
{
    const auto bits = std::bit_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        b.append(char((bits >> (8 * i)) & 0xFF));
}

// A whole status reply (packet number 0, set by the fake when it answers).
QByteArray Status(int state, int flags = 0, float current = 0, float voltage = 0, float resistance = 0)
{
    // Fifteen bytes: packet number, state and flags, then current, voltage and resistance as
    // four-byte floats. statusReply cuts the result shorter to test partial replies.
    QByteArray b = Bytes({0, state, flags});
    AppendF32(b, current);
    AppendF32(b, voltage);
    AppendF32(b, resistance);
    return b;
}

// An identify reply: name length 5 with M712R, version length 3 with 1.2, then the number 78 56 34
// 12. Read low byte first, the number gives 12345678, which wholeRunRequests checks.
const QByteArray Identified =
    Bytes({0, 5, 'M', '7', '1', '2', 'R', 3, '1', '.', '2', 0x78, 0x56, 0x34, 0x12});

// A meter that answers each command at once with a scripted reply. Polls take their replies in
// order, the last one repeating; so do stops. A missing reply leaves the command unanswered.
struct TFakeMeter
{
    TVirtualClock Clock;
    TFakeSocket* Socket = nullptr;
    // Default answers: the setup reply is 14 zero bytes, whole and without a setup error, and the
    // start reply reports the preparing state.
    QMap<char, QByteArray> Replies{
        {'I', Identified}, {'L', QByteArray(14, 0)}, {'R', Bytes({0, MeterPreparing})}};
    QList<QByteArray> Polls{Status(MeterPreparing)};
    QList<QByteArray> Stops{Status(MeterStopped)};
    std::vector<TFakeSocket::TSent> Sent; // outlives the socket, which the run releases at its end

    // Each socket the run creates replaces Socket, and every request it sends is routed to Answer,
    // so the scripts go on whichever socket the run is using.
    TSocketFactory Factory()
    {
        return [this] {
            auto socket = std::make_unique<TFakeSocket>(Clock);
            Socket = socket.get();
            Socket->Responder = [this](const QByteArray& r) { Answer(r); };
            return socket;
        };
    }

    static QByteArray Next(QList<QByteArray>& script)
    {
        // Takes the head while more than one entry remains, then keeps returning the last one. An
        // empty list gives an empty array, which Answer treats as silence.
        return script.size() > 1 ? script.takeFirst() : script.value(0);
    }

    void Answer(const QByteArray& request)
    {
        // Recorded before deciding whether to answer, so unanswered requests and retries also show
        // in Commands and SendTimes.
        Sent.push_back({Clock.Now, request});
        const char command = request[1];
        QByteArray reply = command == 'D'   ? Next(Polls)
                           : command == 'Q' ? Next(Stops)
                                            : Replies.value(command);
        if (reply.isEmpty())
            return;
        // The reply takes the request's packet number, since the link accepts only matching
        // numbers, and it arrives 1 ms later on the virtual clock.
        reply[0] = request[0];
        Socket->Queue(reply, 1);
    }

    QByteArray Commands() const
    {
        QByteArray letters;
        for (const auto& s : Sent)
            letters.append(s.Bytes[1]);
        return letters;
    }

    std::vector<std::uint32_t> SendTimes(char command) const
    {
        std::vector<std::uint32_t> times;
        for (const auto& s : Sent)
            if (s.Bytes[1] == command)
                times.push_back(s.At);
        return times;
    }
};

QList<int> Repeat(int value, int count)
{
    return QList<int>(count, value);
}

} // namespace

class TestMeter : public QObject
{
    Q_OBJECT

private slots:
    // A setup reply is whole at 14 bytes: packet number, error byte and twelve block bytes. The
    // error byte is stored once two bytes exist, even when the parse fails. The block is stored
    // only from a whole reply, its last byte being 0x20 + 11 = 0x2B. An error does not fail the
    // parse, and extra bytes are ignored.
    void setupReply_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("setupError");
        QTest::addColumn<int>("lastBlockByte"); // SetupBlock[11], 0xEE when not stored
        QByteArray whole = Bytes({1, 0});
        for (int i = 0; i < 12; ++i)
            whole.append(char(0x20 + i));
        QByteArray failed = whole;
        failed[1] = 3;
        QTest::newRow("1 byte") << whole.left(1) << false << false << 0xEE;
        QTest::newRow("2 bytes, error") << failed.left(2) << false << true << 0xEE;
        QTest::newRow("13 bytes") << whole.left(13) << false << false << 0xEE;
        QTest::newRow("13 bytes, error") << failed.left(13) << false << true << 0xEE;
        QTest::newRow("14 bytes") << whole << true << false << 0x2B;
        QTest::newRow("14 bytes, error") << failed << true << true << 0x2B;
        QTest::newRow("20 bytes") << whole + Bytes({9, 9, 9, 9, 9, 9}) << true << false << 0x2B;
    }

    void setupReply()
    {
        QFETCH(QByteArray, reply);
        TMeterValues values;
        values.SetupBlock.fill(0xEE);
        QTEST(ParseMeterSetupReply(Span(reply), values), "ok");
        QTEST(values.SetupError, "setupError");
        QTEST(int(values.SetupBlock[11]), "lastBlockByte");
    }

    // Only exactly two bytes are accepted, with any state byte, 5 included. The state is stored
    // whenever byte 1 exists, so the three-byte row stores 1 while failing, and one byte leaves
    // the preset 0x77.
    void startReply_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("state");
        QTest::newRow("state 1") << Bytes({1, 1}) << true << 1;
        QTest::newRow("any state") << Bytes({1, 0xC8}) << true << 0xC8;
        QTest::newRow("state 5 is a whole reply") << Bytes({1, 5}) << true << 5;
        QTest::newRow("3 bytes") << Bytes({1, 1, 0}) << false << 1;
        QTest::newRow("1 byte") << Bytes({1}) << false << 0x77;
    }

    void startReply()
    {
        QFETCH(QByteArray, reply);
        TMeterValues values;
        values.MeterState = 0x77;
        QTEST(ParseMeterStartReply(Span(reply), values), "ok");
        QTEST(int(values.MeterState), "state");
    }

    // Each field is stored once all its bytes are there: the state needs 2 bytes, the flags 3, the
    // current 7, the voltage 11 and the resistance 15. So 6 and 14 bytes each stop one field
    // short. Only 15 bytes or more is accepted.
    void statusReply_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("stored"); // S state, F flags, I current, U voltage, R resistance
        QTest::newRow("1") << 1 << false << "";
        QTest::newRow("2") << 2 << false << "S";
        QTest::newRow("6") << 6 << false << "SF";
        QTest::newRow("7") << 7 << false << "SFI";
        QTest::newRow("11") << 11 << false << "SFIU";
        QTest::newRow("14") << 14 << false << "SFIU";
        QTest::newRow("15") << 15 << true << "SFIUR";
        QTest::newRow("20, tail ignored") << 20 << true << "SFIUR";
    }

    void statusReply()
    {
        QFETCH(int, size);
        QFETCH(QString, stored);
        const QByteArray whole = Status(3, 0x0C, 1.5f, 0.25f, 12.5f) + Bytes({1, 2, 3, 4, 5});
        TMeterValues values;
        values.MeterState = values.MeterFlags = 0x77;
        values.MeterCurrent = values.MeterVoltage = values.MeterResistance = -7;
        QTEST(ParseStatusReply(Span(whole.left(size)), values), "ok");
        QCOMPARE(int(values.MeterState), stored.contains('S') ? 3 : 0x77);
        QCOMPARE(int(values.MeterFlags), stored.contains('F') ? 0x0C : 0x77);
        QCOMPARE(values.MeterCurrent, stored.contains('I') ? 1.5f : -7.f);
        QCOMPARE(values.MeterVoltage, stored.contains('U') ? 0.25f : -7.f);
        QCOMPARE(values.MeterResistance, stored.contains('R') ? 12.5f : -7.f);
    }

    // NaN readings are stored as they came, neither replaced nor rejected.
    void nanIsCarriedAsReported()
    {
        const QByteArray reply = Status(3, 0, NAN, NAN, NAN);
        TMeterValues values;
        QVERIFY(ParseStatusReply(Span(reply), values));
        QVERIFY(std::isnan(values.MeterResistance) && std::isnan(values.MeterVoltage));
    }

    // Flag 0x08 means overload and is checked before 0x10, voltage input, so 0x18 gives overload.
    // With neither bit set the meter is reported as interrupted, whatever other bits are set, e.g.
    // 0xE7.
    void stopReason_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<QString>("text");
        QTest::newRow("overload") << 0x08 << OverloadError();
        QTest::newRow("overload wins over voltage") << 0x18 << OverloadError();
        QTest::newRow("voltage input") << 0x10 << VoltageInputError();
        QTest::newRow("voltage input, other bits") << 0xF7 << VoltageInputError();
        QTest::newRow("neither") << 0x00 << MeterInterrupted();
        QTest::newRow("only mode and unused bits") << 0xE7 << MeterInterrupted();
    }

    void stopReason()
    {
        QFETCH(int, flags);
        QTEST(MeterStopReason(std::uint8_t(flags)), "text");
    }

    // A whole run: identify, setup and start, then polls until the window terminates on the
    // measuring state, then stops until state 5. Packet numbers run on from 1 across all commands,
    // and the setup carries MeasureChannel as its byte 2. OnData sees states 1 to 4, from the
    // three polls and the first stop reply; the final state-5 reply adds no entry. A run stopped
    // on request exits with an empty error text.
    void wholeRunRequests()
    {
        TFakeMeter meter;
        meter.Polls = {Status(MeterPreparing), Status(MeterSettingCurrent),
                       Status(MeterMeasuring, 4, 10, 0.125f, 0.0125f)};
        meter.Stops = {Status(MeterStopping), Status(MeterStopped)};
        TMeterRunFixture f;
        f.Meter.MeasureChannel = 4;
        TMeterValues seen;
        // Copies the values when measuring is first seen, showing that the whole poll reply was
        // parsed into them.
        f.OnState(MeterMeasuring, [&f, &seen] {
            seen = f.Meter;
            f.Terminate();
        });
        f.StartMeter(TEndpoint::Instrument(), meter.Factory(), &meter.Clock);
        QVERIFY(f.WaitEnd());
        QCOMPARE(meter.Commands(), QByteArray("ILRDDDQQ"));
        QCOMPARE(meter.Sent.at(1).Bytes, Bytes({2, 'L', 4}));
        QCOMPARE(meter.Sent.at(2).Bytes, Bytes({3, 'R'}));
        QCOMPARE(meter.Sent.at(3).Bytes, Bytes({4, 'D'}));
        QCOMPARE(meter.Sent.at(6).Bytes, Bytes({7, 'Q'}));
        QCOMPARE(f.Recorder.Events, (QStringList{"start:M712R", "data", "exit:"}));
        QCOMPARE(f.States, (QList<int>{1, 2, 3, 4}));
        QCOMPARE(seen.MeterFlags, std::uint8_t(4));
        QCOMPARE(seen.MeterCurrent, 10.f);
        QCOMPARE(seen.MeterVoltage, 0.125f);
        QCOMPARE(seen.MeterResistance, 0.0125f);
        QCOMPARE(f.Run.Device.DeviceNumber, QStringLiteral("12345678"));
    }

    // Runs that end by themselves. "commands" is what the meter received, one letter each: once the
    // start went out the meter may be driving its current and is stopped, unless it refused to
    // start or stopped itself.
    void runEnds_data()
    {
        QTest::addColumn<char>("command"); // whose reply is replaced; 'D' replaces the polls
        QTest::addColumn<QList<QByteArray>>("replies");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QByteArray>("commands");
        QTest::addColumn<QList<int>>("states"); // as OnData saw them
        // A whole setup reply with error byte 1. Its 13-byte cut shows that a short reply counts
        // as a lost link before the error byte is judged.
        const QByteArray setupError = Bytes({0, 1}) + QByteArray(12, 0);
        const QString lost = ConnectionLost();
        // The identify reply is rebuilt with name length 4, so the name reads M712 instead of
        // M712R. The wrong device ends the run with ConnectError before anything else is sent.
        QTest::newRow("test set identifies")
            << 'I'
            << QList<QByteArray>{Identified.left(1) + Bytes({4}) + Identified.mid(2, 4) + Identified.mid(7)}
            << ConnectError() << QByteArray("I") << QList<int>{};
        QTest::newRow("setup reply 13 bytes")
            << 'L' << QList<QByteArray>{QByteArray(13, 0)} << lost << QByteArray("IL") << QList<int>{};
        QTest::newRow("setup error") << 'L' << QList<QByteArray>{setupError} << SettingsError()
                                     << QByteArray("IL") << QList<int>{};
        QTest::newRow("setup error, 13 bytes")
            << 'L' << QList<QByteArray>{setupError.left(13)} << lost << QByteArray("IL") << QList<int>{};
        // A malformed start reply still counts as a start that went out, so one stop follows. The
        // default stop reply, a whole state-5 reply, ends the run at once.
        QTest::newRow("start reply 3 bytes")
            << 'R' << QList<QByteArray>{Bytes({0, 1, 0})} << lost << QByteArray("ILRQ") << QList<int>{};
        // A start answered with state 5 is a whole reply, but the meter refused, so no stop is
        // sent.
        QTest::newRow("start answered with state 5") << 'R' << QList<QByteArray>{Bytes({0, MeterStopped})}
                                                     << lost << QByteArray("ILR") << QList<int>{};
        QTest::newRow("status reply 7 bytes") << 'D' << QList<QByteArray>{Status(1), Status(2).left(7)}
                                              << lost << QByteArray("ILRDDQ") << QList<int>{1};
        // Short status replies end the run as a lost link and are followed by a stop. This holds
        // even for the two-byte reply whose state byte reads 5, since only a whole reply's state
        // counts.
        QTest::newRow("status reply 14 bytes")
            << 'D' << QList<QByteArray>{Status(2).left(14)} << lost << QByteArray("ILRDQ") << QList<int>{};
        QTest::newRow("status reply 2 bytes")
            << 'D' << QList<QByteArray>{Status(5).left(2)} << lost << QByteArray("ILRDQ") << QList<int>{};
        // A whole poll reply with state 5 is the meter stopping itself. OnData still sees it, no
        // stop is sent, and the error text comes from its flags.
        QTest::newRow("stops itself, 0x18") << 'D' << QList<QByteArray>{Status(2, 0x08), Status(5, 0x18)}
                                            << OverloadError() << QByteArray("ILRDD") << QList<int>{2, 5};
        QTest::newRow("stops itself, 0x10") << 'D' << QList<QByteArray>{Status(3), Status(5, 0x10)}
                                            << VoltageInputError() << QByteArray("ILRDD") << QList<int>{3, 5};
        // Twenty bytes: a whole status reply with a five-byte tail, which is ignored.
        QTest::newRow("stops itself, neither")
            << 'D' << QList<QByteArray>{Status(5, 0x06) + Bytes({0, 0, 0, 0, 0})} << MeterInterrupted()
            << QByteArray("ILRD") << QList<int>{5};
    }

    void runEnds()
    {
        QFETCH(char, command);
        QFETCH(QList<QByteArray>, replies);
        QFETCH(QString, error);
        QFETCH(QList<int>, states);
        TFakeMeter meter;
        if (command == 'D')
            meter.Polls = replies;
        else
            meter.Replies[command] = replies.value(0);
        TMeterRunFixture f;
        f.StartMeter(TEndpoint::Instrument(), meter.Factory(), &meter.Clock);
        QVERIFY(f.WaitEnd());
        QTEST(meter.Commands(), "commands");
        QCOMPARE(f.Recorder.Events.back(), "exit:" + error);
        // The start event follows a start reply that was accepted and is not state 5. Every 'D'
        // row has one; the rows that fail earlier do not.
        QCOMPARE(f.Recorder.Events.front().startsWith("start:"), !states.isEmpty() || command == 'D');
        QCOMPARE(f.States, states);
    }

    // No time limit: a meter that takes 20 s to wind down is waited for, refreshed after every reply.
    void stopWaitsForStateFive()
    {
        TFakeMeter meter;
        meter.Polls = {Status(MeterMeasuring, 4, 1, 2, 2)};
        // A hundred stopping replies, then the stopped one: 101 stop requests in all, each
        // stopping reply refreshing the window, the last reply adding no entry.
        meter.Stops = QList<QByteArray>(100, Status(MeterStopping, 4, 0.5f)) << Status(MeterStopped);
        TMeterRunFixture f;
        std::uint32_t askedAt = 0;
        f.OnState(MeterMeasuring, [&] {
            askedAt = meter.Clock.Now;
            f.Terminate();
        });
        f.StartMeter(TEndpoint::Instrument(), meter.Factory(), &meter.Clock);
        QVERIFY(f.WaitEnd());
        QCOMPARE(f.Recorder.Events.back(), QStringLiteral("exit:"));
        QCOMPARE(f.States, QList<int>{MeterMeasuring} + Repeat(MeterStopping, 100));
        const auto stops = meter.SendTimes('Q');
        QCOMPARE(stops.size(), std::size_t(101));
        QCOMPARE(stops.front(), askedAt); // the poll wait ends as soon as Stop is asked
        for (std::size_t i = 1; i < stops.size(); ++i)
            QCOMPARE(stops[i] - stops[i - 1], 201u); // 200 ms pause plus the 1 ms reply
        // Only one poll is sent, so polling does not resume during the stop procedure.
        QCOMPARE(meter.SendTimes('D').size(), std::size_t(1));
    }

    // A stop the meter does not answer, or answers with too short a reply, is asked again for 10 s
    // after its last whole answer: the link may come back. Then the window hears that the link is
    // lost and that the meter may still be on.
    void failedStopIsRetriedForTenSeconds_data()
    {
        QTest::addColumn<QByteArray>("stopReply");
        QTest::newRow("silent") << QByteArray();
        QTest::newRow("short reply") << Status(MeterStopping).left(14);
        // Even a state-5 answer does not confirm the stop when it is only two bytes long.
        QTest::newRow("state only") << Bytes({0, MeterStopped});
    }

    // The first stop is answered at once with state 4, and the later ones fail as the row scripts.
    // Stops are retried while less than 10 s have passed since that answer, so the second-last
    // stop falls inside the 10 s and the clock ends at or past them. The run then ends as a lost
    // link with StopUnconfirmed set. Failed answers add no OnData entry.
    void failedStopIsRetriedForTenSeconds()
    {
        QFETCH(QByteArray, stopReply);
        TFakeMeter meter;
        meter.Stops = {Status(MeterStopping), stopReply};
        TMeterRunFixture f;
        f.OnState(MeterPreparing, [&f] { f.Terminate(); });
        f.StartMeter(TEndpoint::Instrument(), meter.Factory(), &meter.Clock);
        QVERIFY(f.WaitEnd());
        QCOMPARE(f.Recorder.Events.back(), "exit:" + ConnectionLost());
        QVERIFY(f.Run.StopUnconfirmed);
        const auto stops = meter.SendTimes('Q');
        const std::uint32_t heard = stops.front() + 1; // the first stop was answered with state 4 at once
        QVERIFY(stops.size() > 3);
        QVERIFY(stops[stops.size() - 2] - heard < 10000); // tried again until the 10 s were over
        QVERIFY(meter.Clock.Now - heard < 10000 + 3400);
        QVERIFY(meter.Clock.Now - heard >= 10000);
        QCOMPARE(f.States, (QList<int>{MeterPreparing, MeterStopping}));
    }

    // Setting AppClosing from OnData does not skip the stop. Every stopping reply still reaches
    // OnData, but OnThreadExit is not delivered to a closing window.
    void closingStillStopsAndRefreshes()
    {
        TFakeMeter meter;
        meter.Polls = {Status(MeterMeasuring)};
        meter.Stops = {Status(MeterStopping), Status(MeterStopping), Status(MeterStopped)};
        TMeterRunFixture f;
        f.OnState(MeterMeasuring, [&f] { f.Run.AppClosing = true; });
        f.StartMeter(TEndpoint::Instrument(), meter.Factory(), &meter.Clock);
        QVERIFY(f.WaitEnd());
        QCOMPARE(meter.Commands(), QByteArray("ILRDQQQ"));
        QCOMPARE(f.States, (QList<int>{MeterMeasuring, MeterStopping, MeterStopping}));
        QCOMPARE(f.Recorder.Events, (QStringList{"start:M712R", "data"})); // no OnThreadExit
    }

    // Closing before the run starts: after identifying, no setup or start is sent, yet the stop is
    // still asked until state 5.
    void closingBeforeStartSkipsTheWindow()
    {
        TFakeMeter meter;
        meter.Stops = {Status(MeterStopping), Status(MeterStopped)};
        TMeterRunFixture f;
        f.Run.AppClosing = true;
        f.StartMeter(TEndpoint::Instrument(), meter.Factory(), &meter.Clock);
        QVERIFY(f.WaitEnd());
        QCOMPARE(meter.Commands(), QByteArray("IQQ"));
        QCOMPARE(f.States, QList<int>{MeterStopping}); // the stop procedure's refresh still comes
    }

    // Exceptions thrown from OnData, first on the poll and then on each stopping reply, do not end
    // the run early. The meter is still stopped, and the exit text is empty.
    void throwingWindowStillStopsTheMeter()
    {
        TFakeMeter meter;
        meter.Stops = {Status(MeterStopping), Status(MeterStopping), Status(MeterStopped)};
        TMeterRunFixture f;
        f.Recorder.OnDataHook = [&f] {
            f.States << f.Meter.MeterState;
            throw std::runtime_error("window failed");
        };
        f.StartMeter(TEndpoint::Instrument(), meter.Factory(), &meter.Clock);
        QVERIFY(f.WaitEnd());
        QCOMPARE(meter.Commands(), QByteArray("ILRDQQQ"));
        QCOMPARE(f.States, (QList<int>{MeterPreparing, MeterStopping, MeterStopping}));
        QCOMPARE(f.Recorder.Events.back(), QStringLiteral("exit:"));
    }
};

// Runs the slots with a core application only; no widgets are needed.
QTEST_GUILESS_MAIN(TestMeter)
#include "tst_meter.moc"
