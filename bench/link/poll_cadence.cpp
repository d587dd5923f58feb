// Polls m712-sim on loopback for a while and prints the period between poll requests (median and
// 99th percentile) and the CPU time of the process while polling.
#include "support/simprocess.h"

#include "link/testset.h"

#include <QCoreApplication>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>

namespace {

using Clock = std::chrono::steady_clock;

// Notes the moment of every poll request on its way out.
class TTimedSocket final : public iolink::IDatagramSocket
{
public:
    TTimedSocket(std::vector<Clock::time_point>& polls, std::mutex& lock) : FPolls(polls), FLock(lock) {}
    bool Bind(quint16 port) override { return FInner->Bind(port); }
    bool Send(std::span<const std::uint8_t> data, const QString& host, quint16 port) override
    {
        if (data.size() > 1 && data[1] == 'D') {
            std::lock_guard lock(FLock);
            FPolls.push_back(Clock::now());
        }
        return FInner->Send(data, host, port);
    }
    int Receive(std::span<std::uint8_t> buffer, int timeoutMs, QString& sender) override
    {
        return FInner->Receive(buffer, timeoutMs, sender);
    }

private:
    std::unique_ptr<iolink::IDatagramSocket> FInner = iolink::CreateUdpSocket();
    std::vector<Clock::time_point>& FPolls;
    std::mutex& FLock;
};

class TObserver : public QObject, public iolink::IRunObserver
{
public:
    void OnDataStart() override {}
    void OnData() override {}
    void OnThreadExit() override {}
};

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(2, atoi(argv[1])) : 15;
    testing::TSimProcess sim;
    if (!sim.Start({"--quiet"})) {
        std::fprintf(stderr, "the simulator did not start\n");
        return 1;
    }
    std::vector<Clock::time_point> polls;
    std::mutex lock;
    iolink::TRunValues run;
    iolink::TTestSetValues values;
    TObserver observer;
    iolink::TRunSetup setup;
    setup.Values = &run;
    setup.Receiver = &observer;
    setup.Observer = &observer;
    setup.Endpoint = {QStringLiteral("127.0.0.1"), sim.Port(), 0};
    setup.SocketFactory = [&] { return std::make_unique<TTimedSocket>(polls, lock); };
    QPointer<iolink::TIOThread> thread = new iolink::TTestSetThread(setup, values);
    thread->StartRun();

    QTest::qWait(1000); // past identification and start
    const double cpu0 = CpuSeconds();
    const auto wall0 = Clock::now();
    QTest::qWait(seconds * 1000);
    const double cpu = CpuSeconds() - cpu0;
    const double wall = std::chrono::duration<double>(Clock::now() - wall0).count();
    thread->requestInterruption();
    while (run.Threads() != 0)
        QTest::qWait(10);
    if (thread)
        thread->wait();

    std::vector<double> periods;
    for (std::size_t i = 1; i < polls.size(); ++i)
        periods.push_back(std::chrono::duration<double, std::milli>(polls[i] - polls[i - 1]).count());
    std::sort(periods.begin(), periods.end());
    if (periods.empty())
        return 1;
    const auto at = [&](double q) { return periods[std::min(periods.size() - 1, std::size_t(q * periods.size()))]; };
    std::printf("polls: %zu\npoll period median: %.1f ms\npoll period p99: %.1f ms\n", polls.size(), at(0.5),
                at(0.99));
    std::printf("cpu while polling: %.2f %% of one core\n", 100.0 * cpu / wall);
    return 0;
}
