#pragma once

// One test run of the test set driven from the test's (window's) thread, recording the callbacks.
#include "link/runthreads.h"
#include "link/testset.h"

#include <QPointer>
#include <QTest>

#include <atomic>
#include <functional>

namespace testing {

// Counts the datagrams a run sends, so that a test knows how many requests the instrument must have seen.
class TCountingSocket final : public iolink::IDatagramSocket
{
public:
    TCountingSocket(std::unique_ptr<iolink::IDatagramSocket> inner, std::atomic<int>& sent)
        : FInner(std::move(inner)), FSent(sent)
    {
    }
    bool Bind(quint16 port) override { return FInner->Bind(port); }
    bool Send(std::span<const std::uint8_t> data, const QString& host, quint16 port) override
    {
        const bool ok = FInner->Send(data, host, port);
        if (ok)
            ++FSent;
        return ok;
    }
    int Receive(std::span<std::uint8_t> buffer, int timeoutMs, iolink::TSender& sender) override
    {
        return FInner->Receive(buffer, timeoutMs, sender);
    }

private:
    std::unique_ptr<iolink::IDatagramSocket> FInner;
    std::atomic<int>& FSent;
};

class TRecorder : public QObject, public iolink::IRunObserver
{
public:
    QStringList Events; // "start:<name>", "data", "exit:<error>"
    int Polls = 0;
    iolink::TRunValues* Run = nullptr;
    std::function<void()> OnDataHook;
    std::function<void()> OnExitHook;

    void OnDataStart() override { Events << QStringLiteral("start:") + Run->Device.DeviceName; }
    void OnData() override
    {
        ++Polls;
        if (Events.isEmpty() || Events.back() != QLatin1String("data"))
            Events << QStringLiteral("data");
        if (OnDataHook)
            OnDataHook();
    }
    void OnThreadExit() override
    {
        Events << QStringLiteral("exit:") + Run->ErrorText;
        if (OnExitHook)
            OnExitHook();
    }
};

struct TRunFixture
{
    iolink::TRunValues Run;
    iolink::TTestSetValues Values;
    TRecorder Recorder;
    QPointer<iolink::TIOThread> Thread;
    iolink::TRunThreads Threads;
    std::atomic<int> Sent{0}; // datagrams sent by the run

    TRunFixture() { Recorder.Run = &Run; }

    ~TRunFixture() { WaitEnd(); }

    void Start(iolink::TEndpoint endpoint, iolink::TSocketFactory factory = &iolink::CreateUdpSocket,
               iolink::IClock* clock = &iolink::TSteadyClock::Instance())
    {
        StartThread(
            new iolink::TTestSetThread(Setup(std::move(endpoint), std::move(factory), clock), Values));
    }

    iolink::TRunSetup Setup(iolink::TEndpoint endpoint, iolink::TSocketFactory factory, iolink::IClock* clock)
    {
        iolink::TRunSetup setup;
        setup.Values = &Run;
        setup.Receiver = &Recorder;
        setup.Observer = &Recorder;
        setup.Endpoint = std::move(endpoint);
        setup.SocketFactory = [this, factory = std::move(factory)] {
            return std::make_unique<TCountingSocket>(factory(), Sent);
        };
        setup.Clock = clock;
        return setup;
    }

    void StartThread(iolink::TIOThread* thread)
    {
        Thread = thread;
        Threads.Start(thread);
    }

    // The window closes: AppClosing, then its wait for the runs, serving their calls meanwhile.
    void Close()
    {
        Threads.WaitAll(Run, [] { QThread::msleep(5); });
    }

    void Terminate()
    {
        if (Run.IOThread)
            Run.IOThread->requestInterruption();
    }

    // Serves the synchronised calls until ThreadCount is 0, then lets the thread object finish.
    bool WaitEnd(int timeoutMs = 30000)
    {
        QDeadlineTimer deadline(timeoutMs);
        while (Run.Threads() != 0 && !deadline.hasExpired())
            QTest::qWait(5);
        if (Thread)
            Thread->wait();
        return Run.Threads() == 0;
    }
};

inline iolink::TEndpoint Loopback(quint16 simPort, quint16 localPort = 0)
{
    return {QStringLiteral("127.0.0.1"), simPort, localPort};
}

} // namespace testing
