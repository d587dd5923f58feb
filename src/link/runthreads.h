#pragma once

#include "iothread.h"
#include "runvalues.h"

#include <QPointer>

#include <functional>
#include <vector>

namespace iolink {

// The run threads a window has started and not yet seen deleted: the thread of a run that has
// just ended may still be finishing when the next one starts.
class TRunThreads
{
public:
    // Keeps the thread and starts its run; the thread frees itself when the run is over.
    void Start(TIOThread* thread);

    // Tells the run that the program closes and waits until no thread is left. The caller's
    // events are served between the pauses, so a run never blocks on a call into its window.
    void WaitAll(TRunValues& values, const std::function<void()>& pause);

private:
    std::vector<QPointer<TIOThread>> FThreads;
};

// The setup of a run that calls back into `window` on its thread.
template <class TWindow>
TRunSetup WindowRunSetup(TRunValues& values, TWindow* window, const TEndpoint& endpoint)
{
    TRunSetup setup;
    setup.Values = &values;
    setup.Receiver = window;
    setup.Observer = window;
    setup.Endpoint = endpoint;
    return setup;
}

} // namespace iolink
