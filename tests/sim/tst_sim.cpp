// The simulator as its clients see it: a separate process answering datagrams on loopback.
#include "support/simprocess.h"

#include <QNetworkDatagram>
#include <QRandomGenerator>
#include <QUdpSocket>
#include <QtEndian>
#include <QtTest>

#include <cstring>

using testing::TSimProcess;

namespace {

// A client socket that numbers its requests like the programs do and collects what comes back.
class TClient
{
public:
    explicit TClient(quint16 simPort) : FSimPort(simPort) { FSocket.bind(QHostAddress::LocalHost, 0); }

    quint8 Send(QByteArray request)
    {
        request.prepend(char(++FPacketId));
        FSocket.writeDatagram(request, QHostAddress::LocalHost, FSimPort);
        return FPacketId;
    }

    void SendRaw(const QByteArray& bytes) { FSocket.writeDatagram(bytes, QHostAddress::LocalHost, FSimPort); }

    // Waits for count replies, then a little longer for any the test did not expect. Waits with the event
    // loop running, so that the simulator's output is read and its pipe never fills.
    QList<QByteArray> Receive(int count, int graceMs = 150)
    {
        QList<QByteArray> replies;
        QDeadlineTimer deadline(count > 0 ? 3000 : graceMs);
        while (!deadline.hasExpired()) {
            while (FSocket.hasPendingDatagrams())
                replies << FSocket.receiveDatagram().data();
            if (count > 0 && replies.size() >= count) {
                count = 0;
                deadline.setRemainingTime(graceMs);
            }
            QTest::qWait(5);
        }
        return replies;
    }

private:
    QUdpSocket FSocket;
    quint16 FSimPort;
    quint8 FPacketId = 0;
};

quint8 ByteAt(const QByteArray& bytes, int index)
{
    return index < bytes.size() ? quint8(bytes.at(index)) : 0;
}

// "id/<length>/<byte 1>" for a reply to the given request number, "prev/..." for one carrying the number
// before it.
QString Summary(const QByteArray& reply, quint8 id)
{
    const quint8 echo = ByteAt(reply, 0);
    const QString who = echo == id ? "id" : echo == quint8(id - 1) ? "prev" : QString::number(echo);
    return QStringLiteral("%1/%2/%3").arg(who).arg(reply.size()).arg(ByteAt(reply, 1));
}

float FloatAt(const QByteArray& bytes, int offset)
{
    const quint32 bits = qFromLittleEndian<quint32>(bytes.constData() + offset);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

} // namespace

class TestSim : public QObject
{
    Q_OBJECT

private slots:
    void identifyReplyByteForByte()
    {
        TSimProcess sim;
        QVERIFY(sim.Start());
        TClient client(sim.Port());
        client.SendRaw(QByteArray::fromHex("9c49"));
        const QByteArray reply = client.Receive(1).value(0);
        QCOMPARE(reply.left(6), QByteArray::fromHex("9c04") + "M712"); // echoes whatever number came
        const int m = ByteAt(reply, 6);
        QCOMPARE(reply.mid(7, m), QByteArray("1.05"));
        QCOMPARE(reply.size(), 7 + m + 4);
        const quint32 number = qFromLittleEndian<quint32>(reply.constData() + 7 + m);
        QCOMPARE(QStringLiteral("%1").arg(number, 8, 16, QLatin1Char('0')), QStringLiteral("0001e240"));
        QTRY_COMPARE(sim.Requests(), QList<QByteArray>{QByteArray::fromHex("9c49")});
    }

    // Each step: request (hex, without the packet number) ">" the replies that come back, as Summary()
    // gives them; "-" sends without waiting.
    void faults_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("steps");
        const QString identified = "id/15/4";
        QTest::newRow("plain run") << QStringList{}
                                   << QStringList{"44ffff>id/2/0",  "4c03010200>id/70/0", "52>id/2/1",
                                                  "44ffff>id/82/1", "51>id/2/1",          "44ffff>id/2/0"};
        QTest::newRow("silent") << QStringList{"--silent"} << QStringList{"49>"};
        QTest::newRow("other name") << QStringList{"--name", "M712R"} << QStringList{"49>id/16/5"};
        QTest::newRow("setup error") << QStringList{"--setup-error"} << QStringList{"4c02000000>id/70/1"};
        QTest::newRow("bad length") << QStringList{"--bad-length", "L", "--bad-length", "R"}
                                    << QStringList{"4c02000000>id/69/0", "52>id/3/1", "51>id/2/1"};
        QTest::newRow("bad content") << QStringList{"--bad-content", "D", "--bad-content", "Q"}
                                     << QStringList{"52>id/2/1", "44ffff>id/2/1", "51>id/2/2"};
        QTest::newRow("drop") << QStringList{"--drop", "2"} << QStringList{"49>", "49>", "49>" + identified};
        QTest::newRow("lost after polls") << QStringList{"--lose-after-polls", "1"}
                                          << QStringList{"52>id/2/1", "44ffff>id/82/1", "44ffff>", "51>"};
        QTest::newRow("stale") << QStringList{"--stale"} << QStringList{"52>prev/2/1 id/2/1"};
        QTest::newRow("late identify")
            << QStringList{"--late", "I"}
            << QStringList{"49-", "49>" + identified + " prev/15/4", "49>" + identified};
    }

    void faults()
    {
        QFETCH(QStringList, args);
        QFETCH(QStringList, steps);
        TSimProcess sim;
        QVERIFY(sim.Start(args));
        TClient client(sim.Port());
        for (const QString& step : steps) {
            if (step.endsWith('-')) {
                client.Send(QByteArray::fromHex(step.chopped(1).toLatin1()));
                continue;
            }
            const QString request = step.section('>', 0, 0);
            const QStringList expected = step.section('>', 1).split(' ', Qt::SkipEmptyParts);
            const quint8 id = client.Send(QByteArray::fromHex(request.toLatin1()));
            QStringList got;
            for (const QByteArray& reply :
                 client.Receive(int(expected.size()), expected.isEmpty() ? 600 : 150))
                got << Summary(reply, id);
            QVERIFY2(got == expected, qPrintable(step + " got " + got.join(' ')));
        }
    }

    void stopRefusedForAWhile()
    {
        TSimProcess sim;
        QVERIFY(sim.Start({"--stop-nak", "1"}));
        TClient client(sim.Port());
        client.Send("R");
        client.Receive(1);
        QElapsedTimer sinceFirstStop;
        sinceFirstStop.start();
        QList<int> answers;
        while (answers.isEmpty() || answers.back() == 0) {
            QVERIFY(sinceFirstStop.elapsed() < 10000);
            client.Send("Q");
            answers << ByteAt(client.Receive(1, 0).value(0), 1);
            QTest::qWait(100);
        }
        QVERIFY(answers.size() > 2);
        QCOMPARE(answers.front(), 0);
        QVERIFY(sinceFirstStop.elapsed() >= 1000);
        client.Send("D\xff\xff");
        QCOMPARE(client.Receive(1).value(0).size(), 2); // stopped: no data
    }

    void levelFollowsTheSetpoint()
    {
        TSimProcess sim;
        QVERIFY(sim.Start({"--quiet"}));
        TClient client(sim.Port());
        client.Send(QByteArray::fromHex("4c03000000")); // ratio mode
        client.Send("R");
        client.Receive(2);
        QByteArray reply;
        for (int poll = 0; poll < 8; ++poll) {
            client.Send(QByteArray::fromHex("440020")); // 50 %
            reply = client.Receive(1, 0).value(0);
        }
        QCOMPARE(reply.size(), 82);
        QCOMPARE(qFromLittleEndian<quint16>(reply.constData() + 2), quint16(8192));
        const quint32 status = qFromLittleEndian<quint32>(reply.constData() + 8);
        QCOMPARE(status & 0xFC009u, 1u); // a reading; form factors and ratios of every pair valid
        const QByteArray block = reply.mid(8);
        for (int pair = 0; pair < 3; ++pair) {
            QCOMPARE(qRound(FloatAt(block, 56 + 4 * pair) / FloatAt(block, 32 + 4 * pair)), 25);
            QCOMPARE(qFromLittleEndian<quint16>(block.constData() + 68 + 2 * pair), quint16(30)); // Dyn11
        }
        for (int poll = 0; poll < 8; ++poll) {
            client.Send(QByteArray::fromHex("440000"));
            reply = client.Receive(1, 0).value(0);
        }
        QCOMPARE(qFromLittleEndian<quint16>(reply.constData() + 2), quint16(0));
        QCOMPARE(qFromLittleEndian<quint32>(reply.constData() + 8) & 1u, 0u); // no reading at zero
    }

    void badInputIsIgnored()
    {
        TSimProcess sim;
        QVERIFY(sim.Start());
        TClient client(sim.Port());
        QRandomGenerator random(712);
        QByteArray huge(65507, 0);
        random.fillRange(reinterpret_cast<quint32*>(huge.data()), huge.size() / 4);
        huge[1] = 'D';
        for (const QByteArray& junk : {QByteArray(), QByteArray("\x01"), QByteArray("\x01L\x01"),
                                       QByteArray("\x01"
                                                  "D"),
                                       QByteArray("\x01Z"), huge})
            client.SendRaw(junk);
        client.Send("I");
        const QList<QByteArray> replies = client.Receive(2);
        QCOMPARE(replies.size(), 2); // the huge poll and the identification; the rest unanswered
        QCOMPARE(replies.at(0).size(), 2);
        QCOMPARE(replies.at(1).mid(1, 5), QByteArray("\x04M712"));
        QTRY_COMPARE(sim.Requests().size(), 7);
    }
};

QTEST_GUILESS_MAIN(TestSim)
#include "tst_sim.moc"
