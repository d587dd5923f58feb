// The simulator as its clients see it: a separate process answering datagrams on loopback.
#include "simclient.h"

#include <QRandomGenerator>

using namespace testing;

// Each slot starts its own simulator process and talks to it only through UDP datagrams on
// loopback, so no state carries from one slot to the next.
class TestSim : public QObject
{
    Q_OBJECT

private slots:
    void identifyReplyByteForByte()
    {
        TSimProcess sim;
        QVERIFY(sim.Start());
        TClient client(sim.Port());
        // 0x9c is a packet number the client would never pick for a first request, and 0x49 is
        // 'I'; sent raw so the number is not the client's own.
        client.SendRaw(QByteArray::fromHex("9c49"));
        const QByteArray reply = client.Receive(1).value(0);
        QCOMPARE(reply.left(6), QByteArray::fromHex("9c04") + "M712"); // echoes whatever number came
        const int m = ByteAt(reply, 6);
        QCOMPARE(reply.mid(7, m), QByteArray("1.05"));
        // Layout traced: echoed number, the byte 4, the four name bytes, a version length m, m
        // version bytes, then a four-byte little-endian number; with m = 4 that is 15 bytes.
        QCOMPARE(reply.size(), 7 + m + 4);
        const quint32 number = qFromLittleEndian<quint32>(reply.constData() + 7 + m);
        QCOMPARE(QStringLiteral("%1").arg(number, 8, 16, QLatin1Char('0')), QStringLiteral("0001e240"));
        // QTRY waits because the simulator records requests asynchronously to this reply.
        QTRY_COMPARE(sim.Requests(), QList<QByteArray>{QByteArray::fromHex("9c49")});
    }

    // Each step: request (hex, without the packet number) ">" the replies that come back, as Summary()
    // gives them; "-" sends without waiting.
    void faults_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("steps");
        // 15 bytes as traced in identifyReplyByteForByte, with byte 1 the name length 4; "M712R"
        // below gives 16/5 the same way.
        const QString identified = "id/15/4";
        QTest::newRow("plain run") << QStringList{}
                                   << QStringList{"44ffff>id/2/0",  "4c03010200>id/70/0", "52>id/2/1",
                                                  "44ffff>id/82/1", "51>id/2/1",          "44ffff>id/2/0"};
        // An empty expectation makes faults() wait 600 ms, and any reply at all then fails the
        // step.
        QTest::newRow("silent") << QStringList{"--silent"} << QStringList{"49>"};
        QTest::newRow("other name") << QStringList{"--name", "M712R"} << QStringList{"49>id/16/5"};
        QTest::newRow("setup error") << QStringList{"--setup-error"} << QStringList{"4c02000000>id/70/1"};
        // Each spoiled reply is one byte off its normal length: the setup reply 69 instead of 70,
        // the start reply 3 instead of 2.
        QTest::newRow("bad length") << QStringList{"--bad-length", "L", "--bad-length", "R"}
                                    << QStringList{"4c02000000>id/69/0", "52>id/3/1", "51>id/2/1"};
        QTest::newRow("bad content") << QStringList{"--bad-content", "D", "--bad-content", "Q"}
                                     << QStringList{"52>id/2/1", "44ffff>id/2/1", "51>id/2/2"};
        // The first two identify requests go unanswered and the third is answered.
        QTest::newRow("drop") << QStringList{"--drop", "2"} << QStringList{"49>", "49>", "49>" + identified};
        QTest::newRow("lost after polls") << QStringList{"--lose-after-polls", "1"}
                                          << QStringList{"52>id/2/1", "44ffff>id/82/1", "44ffff>", "51>"};
        // The third step's 600 ms wait passes in silence; the stop sent after it is answered
        // again.
        QTest::newRow("link down for a while")
            << QStringList{"--blackout", "1:500"}
            << QStringList{"52>id/2/1", "44ffff>id/82/1", "44ffff>", "51>id/2/1"};
        // The start is acknowledged by nothing, yet the next poll returns a full 82-byte block, so
        // the start took effect.
        QTest::newRow("start carried out, its reply lost")
            << QStringList{"--drop-start-acks"} << QStringList{"52>", "44ffff>id/82/1"};
        // A reply carrying the previous packet number comes before the proper one, hence two
        // summaries.
        QTest::newRow("stale") << QStringList{"--stale"} << QStringList{"52>prev/2/1 id/2/1"};
        QTest::newRow("late identify")
            << QStringList{"--late", "I"}
            << QStringList{"49-", "49>" + identified + " prev/15/4", "49>" + identified};
        const QStringList meter{"--device", "meter", "--stop-delay", "0"};
        QTest::newRow("meter run") << meter
                                   << QStringList{"49>id/16/5", "44>id/15/0", "4c03>id/14/0", "52>id/2/1",
                                                  "44>id/15/1", "51>id/15/5", "44>id/15/5",   "51>id/15/5"};
        QTest::newRow("meter setup error")
            << meter + QStringList{"--setup-error"} << QStringList{"4c00>id/14/1"};
        QTest::newRow("meter unknown connection") << meter << QStringList{"4c06>id/14/1", "4c05>id/14/0"};
        // A setup with no connection byte gets no reply, and a later start is still accepted.
        QTest::newRow("meter setup without connection") << meter << QStringList{"4c>", "52>id/2/1"};
        QTest::newRow("meter bad length")
            << meter + QStringList{"--bad-length", "L", "--bad-length", "R",
                                   "--bad-length", "D", "--bad-length", "Q"}
            << QStringList{"4c00>id/13/0", "52>id/3/1", "44>id/14/1", "51>id/14/5"};
        QTest::newRow("meter bad content")
            << meter + QStringList{"--bad-content", "R", "--bad-content", "D", "--bad-content", "Q"}
            << QStringList{"52>id/2/5", "44>id/7/1", "51>id/7/5"};
        QTest::newRow("meter as a test set")
            << meter + QStringList{"--name", "M712"} << QStringList{"49>id/15/4"};
        // The fault switches work the same on the physical model.
        const QStringList model{"--transformer", "630-dyn11"};
        QTest::newRow("model setup error")
            << model + QStringList{"--setup-error"} << QStringList{"4c03000000>id/70/1"};
        QTest::newRow("model bad poll content")
            << model + QStringList{"--bad-content", "D"}
            << QStringList{"4c03000000>id/70/0", "52>id/2/1", "440010>id/2/1"};
        QTest::newRow("model lost after polls")
            << model + QStringList{"--lose-after-polls", "1"}
            << QStringList{"4c03000000>id/70/0", "52>id/2/1", "440010>id/82/1", "440010>", "51>"};
        // The argument lists are concatenated, so both the model and meter switches apply
        // together.
        QTest::newRow("model meter bad length") << model + meter + QStringList{"--bad-length", "D"}
                                                << QStringList{"4c00>id/14/0", "52>id/2/1", "44>id/14/1"};
        QTest::newRow("meter lost after polls") << meter + QStringList{"--lose-after-polls", "1"}
                                                << QStringList{"52>id/2/1", "44>id/15/1", "44>", "51>"};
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
            // Several expected replies are separated by spaces; an empty right-hand side gives an
            // empty list.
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
        // A 0 in byte 1 is a refused stop; a missing reply also reads as 0 through ByteAt, so the
        // loop keeps asking until one is accepted or 10 s pass.
        while (answers.isEmpty() || answers.back() == 0) {
            QVERIFY(sinceFirstStop.elapsed() < 10000);
            client.Send("Q");
            // A grace of 0 returns as soon as one reply is in.
            answers << ByteAt(client.Receive(1, 0).value(0), 1);
            QTest::qWait(100);
        }
        // At least one refusal must come before the accepted stop, and the refusals must span a
        // second or more.
        QVERIFY(answers.size() > 2);
        QCOMPARE(answers.front(), 0);
        QVERIFY(sinceFirstStop.elapsed() >= 1000);
        client.Send("D\xff\xff");
        // A two-byte poll reply carries no measurement block, which shows the stop took effect.
        QCOMPARE(client.Receive(1).value(0).size(), 2); // stopped: no data
    }

    void levelFollowsTheSetpoint()
    {
        TSimProcess sim;
        QVERIFY(sim.Start({"--quiet"}));
        TClient client(sim.Port());
        client.Send(QByteArray::fromHex("4c03000000")); // ratio mode
        client.Send("R");
        // Two replies: the setup's and the start's.
        client.Receive(2);
        QByteArray reply;
        // The level moves toward the setpoint over successive polls, so eight are sent and only
        // the last reply is checked.
        for (int poll = 0; poll < 8; ++poll) {
            client.Send(QByteArray::fromHex("440020")); // 50 %
            reply = client.Receive(1, 0).value(0);
        }
        QCOMPARE(reply.size(), 82);
        // 0x0020 sent little-endian is 8192, which the reply echoes as the level reached.
        QCOMPARE(qFromLittleEndian<quint16>(reply.constData() + 2), quint16(8192));
        const quint32 status = qFromLittleEndian<quint32>(reply.constData() + 8);
        // Of the masked bits, only bit 0, "a reading", may be set; the others must be clear.
        QCOMPARE(status & 0xFC009u, 1u); // a reading; form factors and ratios of every pair valid
        // The measurement block starts after the 8-byte header, so block offsets are reply offsets
        // minus 8.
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

    // For figures such as the poll period the simulator sees: each line ends with the time of its event,
    // on the clock a test driver reads too.
    void timestamps()
    {
        QProcess sim;
        // Port 0 lets the system choose a free port, which the simulator prints as the third word
        // of its first line.
        sim.start(QStringLiteral(M712_SIM_PATH), {"--bind", "127.0.0.1", "--port", "0", "--timestamps"});
        QVERIFY(sim.waitForReadyRead(10000));
        const quint16 port = QString::fromLatin1(sim.readLine()).section(' ', 2, 2).trimmed().toUShort();
        QVERIFY(port != 0);
        // Wall-clock milliseconds since the epoch taken before and after bracket the logged event
        // times, since the simulator stamps on the same clock.
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        TClient client(port);
        client.Send("I");
        client.Receive(1);
        // peek leaves the lines unread for the readLine calls below.
        QTRY_VERIFY(sim.peek(4096).count('\n') >= 2); // the RX and TX lines
        const qint64 after = QDateTime::currentMSecsSinceEpoch();
        for (const char* kind : {"RX", "TX"}) {
            const QStringList words = QString::fromLatin1(sim.readLine()).trimmed().split(' ');
            QCOMPARE(words.first(), QString::fromLatin1(kind));
            QVERIFY2(words.last().startsWith('@'), qPrintable(words.join(' ')));
            const qint64 at = words.last().mid(1).toLongLong();
            QVERIFY(at >= before && at <= after);
        }
        sim.kill();
        sim.waitForFinished();
    }

    void badInputIsIgnored()
    {
        TSimProcess sim;
        QVERIFY(sim.Start());
        TClient client(sim.Port());
        // A fixed seed makes the junk the same on every run.
        QRandomGenerator random(712);
        // 65507 bytes is the largest UDP payload over IPv4; the random fill covers whole 32-bit
        // words, leaving the last 3 bytes zero.
        QByteArray huge(65507, 0);
        random.fillRange(reinterpret_cast<quint32*>(huge.data()), huge.size() / 4);
        // Byte 1 as 'D' turns the huge datagram into a poll with a random tail.
        huge[1] = 'D';
        for (const QByteArray& junk : {QByteArray(), QByteArray("\x01"), QByteArray("\x01L\x01"),
                                       QByteArray("\x01"
                                                  "D"),
                                       QByteArray("\x01Z"), huge})
            client.SendRaw(junk);
        client.Send("I");
        const QList<QByteArray> replies = client.Receive(2);
        // Only the huge poll is answered (with two bytes, no run being active); the empty,
        // truncated and unknown-command datagrams get nothing.
        QCOMPARE(replies.size(), 2); // the huge poll and the identification; the rest unanswered
        QCOMPARE(replies.at(0).size(), 2);
        QCOMPARE(replies.at(1).mid(1, 5), QByteArray("\x04M712"));
        // Six junk datagrams plus the identify: each one, even the empty one, is logged as a
        // request.
        QTRY_COMPARE(sim.Requests().size(), 7);
    }
};

// A core application suffices: the sockets and the process need only the event loop, no GUI.
QTEST_GUILESS_MAIN(TestSim)
#include "tst_sim.moc"
