// Polls m712-sim on loopback for a while and prints the period between poll requests (median and
// 99th percentile) and the CPU time of the process while polling.
#include "support/simprocess.h"

#include "link/testset.h"

#include <QCoreApplication>

#include <QEventLoop>
#include <QTimer>

#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>

namespace {

using Clock = std::chrono::steady_clock;

// Notes the moment of every poll request on its way out.
double CpuSeconds(clockid_t clock);
// The sending thread's CPU time at its latest poll, written by the link thread and read by the
// main thread, hence atomic.
std::atomic<double> ThreadCpu{0};

class TTimedSocket final : public iolink::IDatagramSocket
{
public:
    TTimedSocket(std::vector<Clock::time_point>& polls, std::mutex& lock) : FPolls(polls), FLock(lock) {}
    bool Bind(quint16 port) override { return FInner->Bind(port); }
    bool Send(std::span<const std::uint8_t> data, const QString& host, quint16 port) override
    {
        // A datagram counts as a poll request when its second byte is 'D'; its time is noted
        // before the send, under the lock shared with main().
        if (data.size() > 1 && data[1] == 'D') {
            std::lock_guard lock(FLock);
            FPolls.push_back(Clock::now());
            // CLOCK_THREAD_CPUTIME_ID reads the clock of the thread calling Send, which is the
            // polling thread.
            ThreadCpu = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        }
        return FInner->Send(data, host, port);
    }
    int Receive(std::span<std::uint8_t> buffer, int timeoutMs, iolink::TSender& sender) override
    {
        return FInner->Receive(buffer, timeoutMs, sender);
    }

private:
    std::unique_ptr<iolink::IDatagramSocket> FInner = iolink::CreateUdpSocket();
    std::vector<Clock::time_point>& FPolls;
    std::mutex& FLock;
};

// Ignores every callback; the run only needs a receiver and an observer to call.
class TObserver : public QObject, public iolink::IRunObserver
{
public:
    void OnDataStart() override {}
    void OnData() override {}
    void OnThreadExit() override {}
};

double CpuSeconds(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Serves the window's side of the run (the synchronised calls) at once, as the program's event loop does.
void RunEventLoop(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Polling lasts at least 2 seconds, 15 when no count is given.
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
    // Every socket the run opens is a timed one feeding the same poll list.
    setup.SocketFactory = [&] { return std::make_unique<TTimedSocket>(polls, lock); };
    // QPointer goes null if the thread object is deleted at its exit, so wait() below is called
    // only when it still exists.
    QPointer<iolink::TIOThread> thread = new iolink::TTestSetThread(setup, values);
    thread->StartRun();

    // The CPU baselines come after this second, but the poll list keeps that second's polls too.
    RunEventLoop(1000); // past identification and start
    const double linkCpu0 = ThreadCpu;
    const double processCpu0 = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    const auto wall0 = Clock::now();
    RunEventLoop(seconds * 1000);
    // The link thread's CPU counts only up to its last poll, since ThreadCpu is updated only when
    // a poll is sent.
    const double linkCpu = ThreadCpu - linkCpu0;
    const double processCpu = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - processCpu0;
    const double wall = std::chrono::duration<double>(Clock::now() - wall0).count();
    thread->requestInterruption();
    // The event loop keeps serving the thread's synchronised calls until the run reports no
    // threads left.
    while (run.Threads() != 0)
        RunEventLoop(10);
    if (thread)
        thread->wait();

    std::vector<double> periods;
    for (std::size_t i = 1; i < polls.size(); ++i)
        periods.push_back(std::chrono::duration<double, std::milli>(polls[i] - polls[i - 1]).count());
    // Long periods are printed before sorting, so their indices follow the order of the polls.
    for (std::size_t i = 0; i < periods.size(); ++i)
        if (periods[i] > 262)
            std::printf("slow period #%zu: %.1f ms\n", i, periods[i]);
    std::sort(periods.begin(), periods.end());
    // Fewer than two polls leave no period, so the run fails.
    if (periods.empty())
        return 1;
    // Takes the period at index q × count, capped at the last; with 200 periods, p99 is index 198.
    const auto at = [&](double q) { return periods[std::min(periods.size() - 1, std::size_t(q * periods.size()))]; };
    std::printf("polls: %zu\npoll period median: %.1f ms\npoll period p99: %.1f ms\n", polls.size(), at(0.5),
                at(0.99));
    // The CPU seconds over wall seconds: 0.15 s over 15 s prints 1 %.
    std::printf("cpu of the link thread while polling: %.3f %% of one core\n", 100.0 * linkCpu / wall);
    std::printf("cpu of the whole process (link, event loop): %.3f %% of one core\n", 100.0 * processCpu / wall);
    return 0;
}
