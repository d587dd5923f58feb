// The request/reply exchange on a scripted socket and virtual clock, and the reply rules of the
// test set's commands.
#include "fakes.h"

#include "link/cp1251.h"
#include "link/exchange.h"
#include "link/identify.h"
#include "link/testset.h"

#include <QtTest>

using namespace iolink;
using namespace testing;

namespace {
// Views the array's bytes as unsigned bytes without copying; the span is valid only while the
// array lives and is not changed.
std::span<const std::uint8_t> Span(const QByteArray& b)
{
    return {reinterpret_cast<const std::uint8_t*>(b.constData()), std::size_t(b.size())};
}

// Members are declared clock first, so the link and the socket it owns are built after the clock
// and destroyed before it. Socket is a plain pointer into the socket the link owns, so a test can
// still script it after the move.
struct TLinkFixture
{
    TVirtualClock Clock;
    TFakeSocket* Socket;
    TDatagramLink Link;

    TLinkFixture() : TLinkFixture(std::make_unique<TFakeSocket>(Clock)) {}

    explicit TLinkFixture(std::unique_ptr<TFakeSocket> socket)
        : Socket(socket.get()), Link(TEndpoint::Instrument(), std::move(socket), Clock)
    {
        Link.Open();
        // Byte 0 is left at 0 here: the exchange writes the packet number into it, as
        // packetNumbers shows.
        Link.SetRequest({0, 'I'});
    }

    // The instrument answers every request after delayMs with its packet number and 0x01.
    void AnswerAfter(std::uint32_t delayMs)
    {
        // Echoing request[0] makes each reply carry the number of the attempt that caused it,
        // which is the number the link matches against.
        Socket->Responder = [this, delayMs](const QByteArray& request) {
            Socket->Queue(Bytes({request[0], 1}), delayMs);
        };
    }
};
} // namespace

class TestExchange : public QObject
{
    Q_OBJECT

private slots:
    // The first exchange sends number 1, so the counter is advanced before sending. From 255 it
    // wraps to 0 rather than skipping it. InSize is the length of the accepted two-byte reply.
    void packetNumbers()
    {
        TLinkFixture f;
        f.AnswerAfter(5);
        QVERIFY(f.Link.Exchange());
        QCOMPARE(std::uint8_t(f.Socket->Sent.at(0).Bytes[0]), 1);
        f.Link.PacketID = 255;
        QVERIFY(f.Link.Exchange());
        QCOMPARE(std::uint8_t(f.Socket->Sent.at(1).Bytes[0]), 0);
        QCOMPARE(f.Link.InSize, 2);
    }

    // With no responder nothing is ever queued, so every receive times out. No reply is an I/O
    // error but not a network error, and it costs eight attempts, each numbered anew from 1 to 8.
    // An empty receive moves the virtual clock by its whole time-out, so the gap is whole
    // receives: eight of 50 ms make 400 ms, the first multiple of 50 not below 375.
    void silentInstrumentGetsEightAttempts()
    {
        TLinkFixture f;
        QVERIFY(!f.Link.Exchange());
        QVERIFY(f.Link.IOError);
        QVERIFY(!f.Link.NetError);
        QCOMPARE(f.Socket->Sent.size(), std::size_t(8));
        for (std::size_t i = 0; i < 8; ++i) {
            QCOMPARE(std::uint8_t(f.Socket->Sent[i].Bytes[0]), i + 1);
            if (i > 0)
                QCOMPARE(f.Socket->Sent[i].At - f.Socket->Sent[i - 1].At, 400u); // 375 ms window, 50 ms receives
        }
    }

    void lateReplyOfEarlierAttemptIsNotTaken()
    {
        TLinkFixture f;
        // Each reply comes after its attempt's window, i.e. during the next attempt, carrying the old number.
        f.AnswerAfter(460);
        // 460 ms is past the 400 ms between attempts, so the reply to attempt n lands 60 ms into
        // attempt n+1 still carrying n's number. Rejecting it leaves all eight attempts
        // unanswered.
        QVERIFY(!f.Link.Exchange());
        QCOMPARE(f.Socket->Sent.size(), std::size_t(8));
    }

    void waitingDatagramIsDrained()
    {
        TLinkFixture f;
        // Number 1 is exactly what the first request will carry, so only emptying the socket
        // before sending keeps 'X' from being taken.
        f.Socket->Queue(Bytes({1, 'X'}), 0); // looks like an answer to packet 1, but was there before
        f.Socket->Responder = [&f](const QByteArray& request) { f.Socket->Queue(Bytes({request[0], 'Y'}), 10); };
        QVERIFY(f.Link.Exchange());
        QCOMPARE(char(f.Link.InBuf[1]), 'Y');
    }

    // Each early datagram breaks one rule: another host, the right host on a port other than 9700,
    // the next packet number, or no bytes at all. All are skipped within the same receive window.
    // 'C' at 370 ms is still inside the first 375 ms window, so one request is enough.
    void strangersAndWrongNumbersAreIgnored()
    {
        TLinkFixture f;
        f.Socket->Responder = [&f](const QByteArray& request) {
            f.Socket->Queue(Bytes({request[0], 'A'}), 10, QStringLiteral("192.168.11.2"));
            f.Socket->Queue(Bytes({request[0], 'P'}), 15, QStringLiteral("192.168.11.1"), 9800);
            f.Socket->Queue(Bytes({request[0] + 1, 'B'}), 20);
            f.Socket->Queue(QByteArray(), 30);
            f.Socket->Queue(Bytes({request[0], 'C'}), 370);
        };
        QVERIFY(f.Link.Exchange());
        QCOMPARE(char(f.Link.InBuf[1]), 'C');
        QCOMPARE(f.Socket->Sent.size(), std::size_t(1));
    }

    void socketFailureIsNetError_data()
    {
        QTest::addColumn<int>("fault");
        QTest::newRow("bind") << 0;
        QTest::newRow("send") << 1;
        QTest::newRow("receive") << 2;
    }

    // The bind failure is set before Open, the send and receive failures only before Exchange.
    // Each fault is a network error that also counts as an I/O error and ends the exchange with no
    // further attempt: a failed send records nothing, and a failed receive follows a single send.
    void socketFailureIsNetError()
    {
        QFETCH(int, fault);
        TVirtualClock clock;
        auto socket = std::make_unique<TFakeSocket>(clock);
        auto* raw = socket.get();
        raw->BindOk = fault != 0;
        TDatagramLink link(TEndpoint::Instrument(), std::move(socket), clock);
        link.Open();
        raw->SendFails = fault == 1;
        raw->ReceiveFails = fault == 2;
        link.SetRequest({0, 'I'});
        QVERIFY(!link.Exchange());
        QVERIFY(link.NetError);
        QVERIFY(link.IOError);
        QVERIFY(raw->Sent.size() <= 1); // no further attempts
    }

    // Rows follow the reply layout: packet number, name length and name, version length and
    // version, then four bytes read low byte first and shown as eight lower-case hex digits, e.g.
    // cd ab 00 00 gives 0000abcd. A name that differs from the expected one fails but the rest is
    // still read. A reply that runs short fails and keeps only the fields completed before its
    // end.
    void identify_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("number");
        const QByteArray name = Bytes({1, 4, 'M', '7', '1', '2'});
        QTest::newRow("whole") << name + Bytes({3, '1', '.', '5', 0xcd, 0xab, 0, 0}) << true << "M712" << "1.5"
                               << "0000abcd";
        QTest::newRow("extra bytes ignored")
            << name + Bytes({0, 0xff, 0xff, 0xff, 0xff, 9, 9}) << true << "M712" << "" << "ffffffff";
        QTest::newRow("number short") << name + Bytes({0, 1, 2, 3}) << false << "M712" << "" << "";
        QTest::newRow("second text short") << name + Bytes({5, 'a'}) << false << "M712" << "" << "";
        QTest::newRow("name short") << Bytes({1, 4, 'M', '7'}) << false << "" << "" << "";
        QTest::newRow("only number byte") << Bytes({1}) << false << "" << "" << "";
        QTest::newRow("lower case") << Bytes({1, 4, 'm', '7', '1', '2', 0, 0, 0, 0, 0}) << false << "m712" << ""
                                    << "00000000";
        QTest::newRow("trailing blank")
            << Bytes({1, 5, 'M', '7', '1', '2', ' ', 0, 1, 0, 0, 0}) << false << "M712 " << "" << "00000001";
        QTest::newRow("empty texts") << Bytes({1, 0, 0, 0, 0, 0, 0}) << false << "" << "" << "00000000";
        QTest::newRow("cp1251 version")
            << name + Bytes({2, 0xc2, 0xe5, 1, 0, 0, 0}) << true << "M712" << QStringLiteral("Ве") << "00000001";
    }

    void identify()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, ok);
        TDeviceIdentity id;
        // A stale name shows that the parse clears the identity first: the 'name short' row
        // expects an empty name, not 'old'.
        id.DeviceName = QStringLiteral("old");
        QCOMPARE(ParseIdentify(Span(reply), QStringLiteral("M712"), id), ok);
        QTEST(id.DeviceName, "name");
        QTEST(id.DeviceVersion, "version");
        QTEST(id.DeviceNumber, "number");
    }

    // Bytes above 0x7F go through code page 1251, while ASCII passes unchanged, as the trailing
    // 0x41 shows.
    void cp1251()
    {
        const auto text = Bytes({0xcf, 0xf0, 0xe8, 0xe1, 0xee, 0xf0, 0x20, 0xb9, 0xa8, 0xb8, 0x41});
        QCOMPARE(DecodeCp1251(Span(text)), QStringLiteral("Прибор №Ёё") + u'A');
    }

    // A configure reply needs at least 70 bytes, and longer ones are accepted. A nonzero byte 1
    // sets SetupError but does not fail the parse, and it is stored even from a reply too short to
    // accept. The setup block is copied only from a reply of 70 bytes or more.
    void configureReply_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("errorByte");
        QTest::addColumn<bool>("ok");
        QTest::newRow("69 bytes") << 69 << 1 << false;
        QTest::newRow("70 bytes") << 70 << 0 << true;
        QTest::newRow("70 bytes, setup error") << 70 << 3 << true;
        QTest::newRow("71 bytes") << 71 << 0 << true;
        QTest::newRow("2 bytes") << 2 << 1 << false;
    }

    void configureReply()
    {
        QFETCH(int, size);
        QFETCH(int, errorByte);
        QByteArray reply(size, 0x5a);
        reply[1] = char(errorByte);
        TTestSetValues v;
        // Preset to the opposite of what the row expects, so the check below proves the value was
        // written.
        v.SetupError = !errorByte;
        QTEST(ParseConfigureReply(Span(reply), v), "ok");
        QCOMPARE(v.SetupError, errorByte != 0); // stored as soon as byte 1 is there
        QCOMPARE(v.SetupBlock[0], std::uint8_t(size >= 70 ? 0x5a : 0));
    }

    // Only a reply of exactly two bytes with byte 1 equal to 1 is an acknowledgement.
    void acknowledge_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("ok");
        QTest::newRow("ack") << Bytes({7, 1}) << true;
        QTest::newRow("3 bytes") << Bytes({7, 1, 0}) << false;
        QTest::newRow("byte 1 = 2") << Bytes({7, 2}) << false;
        QTest::newRow("byte 1 = 0") << Bytes({7, 0}) << false;
        QTest::newRow("1 byte") << Bytes({7}) << false;
    }

    void acknowledge()
    {
        QFETCH(QByteArray, reply);
        QTEST(IsAcknowledged(Span(reply)), "ok");
    }

    // Byte 1 is the data flag. With 0, a reply of two bytes or more is accepted, PollHasData is
    // cleared and nothing else is read. With data, only exactly 82 bytes is accepted; 83 fails yet
    // still stores the measurement, and 81 stores nothing.
    void pollReply_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("flag");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("measurementTaken");
        QTest::newRow("no data") << 2 << 0 << true << false;
        QTest::newRow("no data, longer") << 82 << 0 << true << false;
        QTest::newRow("82") << 82 << 1 << true << true;
        QTest::newRow("81") << 81 << 1 << false << false;
        QTest::newRow("83") << 83 << 1 << false << true;
        QTest::newRow("1 byte") << 1 << 1 << false << false;
    }

    void pollReply()
    {
        QFETCH(int, size);
        QFETCH(int, flag);
        QFETCH(bool, measurementTaken);
        QByteArray reply(size, 0x11);
        if (size > 1)
            reply[1] = char(flag);
        TTestSetValues v;
        // Presets that a no-data reply must leave alone, apart from PollHasData.
        v.PollHasData = true;
        v.DeviceLevel = 7;
        QTEST(ParsePollReply(Span(reply), v), "ok");
        QCOMPARE(v.Measurement[0], std::uint8_t(measurementTaken ? 0x11 : 0));
        if (size == 82 && flag) {
            // Every byte is 0x11, so the two-byte level reads 0x1111 and the four-byte float has
            // the bit pattern 0x11111111.
            QCOMPARE(v.DeviceLevel, quint16(0x1111));
            QCOMPARE(v.SupplyCurrent, std::bit_cast<float>(0x11111111u));
        } else if (flag == 0) {
            QVERIFY(!v.PollHasData);
            QCOMPARE(v.DeviceLevel, quint16(7)); // nothing else read
        }
    }

    // The level goes out as two bytes, low byte first: 8192 is 0x2000 and is sent as 00 20, while
    // NoLevel is sent as ff ff. The configure request is 'L' followed by the four TestConfig
    // bytes. In both, byte 0 is left for the packet number.
    void requests()
    {
        QCOMPARE(PollRequest(TTestSetValues::NoLevel), (std::array<std::uint8_t, 4>{0, 'D', 0xff, 0xff}));
        QCOMPARE(PollRequest(8192), (std::array<std::uint8_t, 4>{0, 'D', 0x00, 0x20}));
        TTestSetValues v;
        v.TestConfig = {3, 2, 1, 0};
        QCOMPARE(ConfigureRequest(v), (std::array<std::uint8_t, 6>{0, 'L', 3, 2, 1, 0}));
    }
};

// Runs the slots with a core application only; no widgets are needed.
QTEST_GUILESS_MAIN(TestExchange)
#include "tst_exchange.moc"
