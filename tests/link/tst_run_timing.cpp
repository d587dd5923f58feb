// Timing of a run on virtual time: poll cadence, how soon a stop request is noticed, the 10 s
// give-up of a refused stop and a silent instrument; and that a request really wakes the poll wait.
#include "fakes.h"
#include "runfixture.h"

#include "link/errortexts.h"

#include <QtTest>

using namespace iolink;
using namespace testing;

namespace {
// Virtual time whose poll wait sleeps for real until woken (the other sleeps stay virtual).
class TWokenOnlyClock final : public IClock
{
public:
    explicit TWokenOnlyClock(TVirtualClock& time) : FTime(time) {}
    std::uint32_t Tick() override { return FTime.Tick(); }
    void Sleep(std::uint32_t ms) override { FTime.Sleep(ms); }
    void SleepUntil(std::uint32_t ms, TWakeEvent& wake, const std::function<bool()>& done) override
    {
        TSteadyClock::Instance().SleepUntil(60000, wake, done);
        if (!done())
            FTime.Sleep(ms);
    }

private:
    TVirtualClock& FTime;
};

// A test set that answers at once; stop is refused while RefuseStop is set.
struct TFakeTestSet
{
    TVirtualClock Clock;
    TFakeSocket* Socket = nullptr;
    bool Silent = false;
    bool RefuseStart = false;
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
            reply = Bytes({0, RefuseStart ? 0 : 1});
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
    void pollCadenceAndStopLatency_data()
    {
        QTest::addColumn<bool>("closing");
        QTest::newRow("Stop") << false;
        QTest::newRow("window closed") << true;
    }

    void pollCadenceAndStopLatency()
    {
        QFETCH(bool, closing);
        TFakeTestSet device;
        TRunFixture f;
        std::uint32_t askedAt = 0;
        f.Recorder.OnDataHook = [&] {
            if (f.Recorder.Polls == 6) {
                device.Clock.Now += 120; // the operator presses Stop somewhat later
                askedAt = device.Clock.Now;
                if (closing)
                    f.Run.AppClosing = true;
                else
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
        QCOMPARE(stops[0], askedAt); // not at the end of the poll period
        QCOMPARE(f.Recorder.Events.back(), closing ? QStringLiteral("data") : QStringLiteral("exit:"));
    }

    // The poll wait sleeps for real here and ends only when woken: Stop, Cancel and closing, asked
    // from the window's thread while the run waits, must each wake it, or the run would not end.
    void requestWakesThePollWait_data() { pollCadenceAndStopLatency_data(); }

    void requestWakesThePollWait()
    {
        QFETCH(bool, closing);
        TFakeTestSet device;
        TWokenOnlyClock clock(device.Clock);
        TRunFixture f;
        f.Start(TEndpoint::Instrument(), device.Factory(), &clock);
        QTRY_VERIFY(!f.Recorder.Events.isEmpty()); // started; the first poll comes after the first wait
        if (closing)
            f.Close();
        else
            f.Terminate();
        QVERIFY(f.WaitEnd());
        QVERIFY(device.SendTimes('D').empty());
        QCOMPARE(device.SendTimes('Q').size(), std::size_t(1));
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

    // A refused start may still have started the source: stopped as after Stop, and the window hears
    // why the run failed, not that the stop was refused.
    void refusedStartIsStoppedAndKeepsItsError()
    {
        TFakeTestSet device;
        device.RefuseStart = true;
        device.RefuseStop = true;
        TRunFixture f;
        f.Start(TEndpoint::Instrument(), device.Factory(), &device.Clock);
        QVERIFY(f.WaitEnd());
        const auto stops = device.SendTimes('Q');
        QVERIFY(stops.size() > 40);
        QVERIFY(device.Clock.Now - stops.front() >= 10000);
        QCOMPARE(f.Recorder.Events, QStringList{"exit:" + CommandError()});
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
