#pragma once

// One test run of the test set driven from the test's (window's) thread, recording the callbacks.
#include "link/testset.h"

#include <QPointer>
#include <QTest>

#include <functional>

namespace testing {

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

    TRunFixture() { Recorder.Run = &Run; }

    ~TRunFixture() { WaitEnd(); }

    void Start(iolink::TEndpoint endpoint, iolink::TSocketFactory factory = &iolink::CreateUdpSocket,
               iolink::IClock* clock = &iolink::TSteadyClock::Instance())
    {
        iolink::TRunSetup setup;
        setup.Values = &Run;
        setup.Receiver = &Recorder;
        setup.Observer = &Recorder;
        setup.Endpoint = std::move(endpoint);
        setup.SocketFactory = std::move(factory);
        setup.Clock = clock;
        auto* thread = new iolink::TTestSetThread(setup, Values);
        Thread = thread;
        thread->StartRun();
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
