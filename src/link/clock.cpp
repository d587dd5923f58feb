#include "clock.h"

#include <chrono>
#include <thread>

namespace iolink {

void TWakeEvent::Notify()
{
    // Passing through the lock orders the change before the sleeper's next check, so the wake cannot
    // fall between its check and its sleep.
    FMutex.lock();
    FMutex.unlock();
    FCondition.notify_all();
}

std::uint32_t TSteadyClock::Tick()
{
    using namespace std::chrono;
    return static_cast<std::uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void TSteadyClock::Sleep(std::uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

void TSteadyClock::SleepUntil(std::uint32_t ms, TWakeEvent& wake, const std::function<bool()>& done)
{
    std::unique_lock lock(wake.FMutex);
    wake.FCondition.wait_for(lock, std::chrono::milliseconds(ms), done);
}

TSteadyClock& TSteadyClock::Instance()
{
    static TSteadyClock clock;
    return clock;
}

} // namespace iolink
