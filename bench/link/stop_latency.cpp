// How soon a stop request reaches the instrument: runs of both instruments against m712-sim on
// loopback, each ended at a random moment of its poll cycle by the terminate request (Stop, Cancel)
// or by the window's closing wait, timed from the request to the stop command leaving the socket.
// Prints median, 99th percentile and maximum per instrument and way of ending.
#include "support/simprocess.h"

#include "link/meter.h"
#include "link/runthreads.h"
#include "link/testset.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QRandomGenerator>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Notes when the first stop command of a run has gone out.
class TStopWatchSocket final : public iolink::IDatagramSocket
{
public:
    explicit TStopWatchSocket(std::atomic<Clock::rep>& stopSent) : FStopSent(stopSent) {}
    bool Bind(quint16 port) override { return FInner->Bind(port); }
    bool Send(std::span<const std::uint8_t> data, const QString& host, quint16 port) override
    {
        const bool ok = FInner->Send(data, host, port);
        if (data.size() > 1 && data[1] == 'Q' && FStopSent == 0)
            FStopSent = Clock::now().time_since_epoch().count();
        return ok;
    }
    int Receive(std::span<std::uint8_t> buffer, int timeoutMs, iolink::TSender& sender) override
    {
        return FInner->Receive(buffer, timeoutMs, sender);
    }

private:
    std::unique_ptr<iolink::IDatagramSocket> FInner = iolink::CreateUdpSocket();
    std::atomic<Clock::rep>& FStopSent;
};

class TObserver : public QObject, public iolink::IRunObserver
{
public:
    void OnDataStart() override { Started = true; }
    void OnData() override {}
    void OnThreadExit() override {}
    bool Started = false;
};

// Serves the window's side of the run (the synchronised calls) meanwhile, as the program's event loop does.
void RunEventLoop(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

enum class TWay { Stop, Close };

// One run, ended `afterMs` after the instrument started; the request-to-stop-command time in ms.
template <class TThread, class TValues>
double OneRun(quint16 simPort, TWay way, int afterMs)
{
    std::atomic<Clock::rep> stopSent{0};
    iolink::TRunValues run;
    TValues values;
    TObserver observer;
    iolink::TRunSetup setup;
    setup.Values = &run;
    setup.Receiver = &observer;
    setup.Observer = &observer;
    setup.Endpoint = {QStringLiteral("127.0.0.1"), simPort, 0};
    setup.SocketFactory = [&] { return std::make_unique<TStopWatchSocket>(stopSent); };
    iolink::TRunThreads threads;
    QPointer<iolink::TIOThread> thread = new TThread(setup, values);
    threads.Start(thread);
    while (!observer.Started && run.Threads() != 0)
        RunEventLoop(1);
    RunEventLoop(afterMs);
    const auto asked = Clock::now();
    if (way == TWay::Stop) {
        if (run.IOThread)
            run.IOThread->requestInterruption();
        while (run.Threads() != 0)
            RunEventLoop(1);
    } else {
        threads.WaitAll(run, [] { QThread::msleep(1); });
    }
    if (thread)
        thread->wait();
    if (stopSent == 0)
        return -1;
    return std::chrono::duration<double, std::milli>(Clock::duration(stopSent.load()) - asked.time_since_epoch())
        .count();
}

void Print(const char* what, std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    const auto at = [&](double q) { return ms[std::min(ms.size() - 1, std::size_t(q * double(ms.size())))]; };
    std::printf("%-34s median %5.2f ms, p99 %5.2f ms, max %5.2f ms over %zu runs\n", what, at(0.5), at(0.99),
                ms.back(), ms.size());
}

template <class TThread, class TValues>
bool Measure(const char* instrument, const QStringList& simArgs, int runs)
{
    testing::TSimProcess sim;
    if (!sim.Start(QStringList{"--quiet"} + simArgs)) {
        std::fprintf(stderr, "the simulator did not start\n");
        return false;
    }
    QRandomGenerator random(712);
    for (const TWay way : {TWay::Stop, TWay::Close}) {
        std::vector<double> ms;
        for (int i = 0; i < runs; ++i) {
            // Anywhere in the poll cycle, exchanges and window calls included.
            const double latency = OneRun<TThread, TValues>(sim.Port(), way, int(random.bounded(300)));
            if (latency < 0) {
                std::fprintf(stderr, "%s: no stop command\n", instrument);
                return false;
            }
            ms.push_back(latency);
        }
        const QByteArray what = QByteArray(instrument) + (way == TWay::Stop ? ", Stop/Cancel" : ", closing");
        Print(what.constData(), ms);
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(10, atoi(argv[1])) : 100;
    std::printf("request to the stop command on the wire:\n");
    const bool ok =
        Measure<iolink::TTestSetThread, iolink::TTestSetValues>("M712 test set", {}, runs) &&
        Measure<iolink::TMeterThread, iolink::TMeterValues>("M712R meter", {"--device", "meter", "--stop-delay", "0"},
                                                            runs);
    return ok ? 0 : 1;
}
