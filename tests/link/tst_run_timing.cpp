// Timing of a run on virtual time: poll cadence, how soon a stop request is noticed, the 10 s
// give-up of a refused stop and a silent instrument.
#include "fakes.h"
#include "runfixture.h"

#include "link/errortexts.h"

#include <QtTest>

using namespace iolink;
using namespace testing;

namespace {
// A test set that answers at once; stop is refused while RefuseStop is set.
struct TFakeTestSet
{
    TVirtualClock Clock;
    TFakeSocket* Socket = nullptr;
    bool Silent = false;
    bool RefuseStop = false;
    std::vector<TFakeSocket::TSent> Sent; // outlives the socket, which the run releases at its end

    TSocketFactory Factory()
    {
        return [this] {
            auto socket = std::make_unique<TFakeSocket>(Clock);
            Socket = socket.get();
            Socket->Responder = [this](const QByteArray& r) { Answer(r); };
            return socket;
        };
    }

    void Answer(const QByteArray& request)
    {
        Sent.push_back({Clock.Now, request});
        if (Silent)
            return;
        QByteArray reply;
        switch (request[1]) {
        case 'I':
            reply = Bytes({0, 4, 'M', '7', '1', '2', 0, 1, 0, 0, 0});
            break;
        case 'L':
            reply = QByteArray(70, 0);
            break;
        case 'Q':
            reply = Bytes({0, RefuseStop ? 0 : 1});
            break;
        case 'R':
            reply = Bytes({0, 1});
            break;
        case 'D':
            reply = QByteArray(82, 0);
            reply[1] = 1;
            break;
        }
        reply[0] = request[0];
        Socket->Queue(reply, 1);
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
} // namespace

class TestRunTiming : public QObject
{
    Q_OBJECT

private slots:
    void pollCadenceAndStopLatency()
    {
        TFakeTestSet device;
        TRunFixture f;
        std::uint32_t askedAt = 0;
        f.Recorder.OnDataHook = [&] {
            if (f.Recorder.Polls == 6) {
                device.Clock.Now += 120; // the operator presses Stop somewhat later
                askedAt = device.Clock.Now;
                f.Terminate();
            }
        };
        f.Start(TEndpoint::Instrument(), device.Factory(), &device.Clock);
        QVERIFY(f.WaitEnd());
        const auto polls = device.SendTimes('D');
        QCOMPARE(polls.size(), std::size_t(6));
        for (std::size_t i = 1; i < polls.size(); ++i) {
            const auto period = polls[i] - polls[i - 1];
            QVERIFY2(period >= 250 && period <= 262, qPrintable(QString::number(period)));
        }
        const auto stops = device.SendTimes('Q');
        QCOMPARE(stops.size(), std::size_t(1));
        QVERIFY2(stops[0] - askedAt <= 250, qPrintable(QString::number(stops[0] - askedAt)));
        QCOMPARE(f.Recorder.Events.back(), QStringLiteral("exit:"));
    }

    void refusedStopGivesUpAfterTenSeconds()
    {
        TFakeTestSet device;
        device.RefuseStop = true;
        TRunFixture f;
        f.Recorder.OnDataHook = [&f] { f.Terminate(); };
        f.Start(TEndpoint::Instrument(), device.Factory(), &device.Clock);
        QVERIFY(f.WaitEnd());
        const auto stops = device.SendTimes('Q');
        // Retried every 200 ms; given up at the first refusal that ends 10 s or more after the first try.
        QVERIFY(stops.size() > 40);
        QVERIFY(stops[stops.size() - 2] - stops.front() < 10000);
        QVERIFY(device.Clock.Now - stops.front() >= 10000);
        QVERIFY(device.Clock.Now - stops.front() < 10000 + 250);
        QCOMPARE(f.Recorder.Events.back(), "exit:" + ConnectionLost());
    }

    void silentInstrument()
    {
        TFakeTestSet device;
        device.Silent = true;
        TRunFixture f;
        f.Start(TEndpoint::Instrument(), device.Factory(), &device.Clock);
        QVERIFY(f.WaitEnd());
        QCOMPARE(device.Clock.Now, 8u * 400u); // 8 attempts of 375 ms, each receive 50 ms
        QCOMPARE(f.Recorder.Events, QStringList{"exit:" + ConnectError()});
        QVERIFY(device.SendTimes('Q').empty());
    }
};

QTEST_GUILESS_MAIN(TestRunTiming)
#include "tst_run_timing.moc"
