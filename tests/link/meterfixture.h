#pragma once

// One run of the resistance meter driven from the test's (window's) thread, recording the callbacks.
#include "runfixture.h"

#include "link/meter.h"

namespace testing {

struct TMeterRunFixture : TRunFixture
{
    iolink::TMeterValues Meter;
    // MeterState as each OnData saw it, in order.
    QList<int> States;

    TMeterRunFixture()
    {
        Recorder.OnDataHook = [this] { States << Meter.MeterState; };
    }

    // The thread uses Meter until its very end, so wait here, before Meter goes.
    ~TMeterRunFixture() { WaitEnd(); }

    void StartMeter(iolink::TEndpoint endpoint, iolink::TSocketFactory factory = &iolink::CreateUdpSocket,
                    iolink::IClock* clock = &iolink::TSteadyClock::Instance())
    {
        StartThread(new iolink::TMeterThread(Setup(std::move(endpoint), std::move(factory), clock), Meter));
    }

    // Runs `action` in OnData once the meter reports `state` for the first time.
    void OnState(int state, std::function<void()> action)
    {
        Recorder.OnDataHook = [this, state, action = std::move(action), done = false]() mutable {
            States << Meter.MeterState;
            if (!done && Meter.MeterState == state) {
                done = true;
                action();
            }
        };
    }
};

} // namespace testing
