#include "clock.h"

#include <chrono>
#include <thread>

namespace iolink {

std::uint32_t TSteadyClock::Tick()
{
    using namespace std::chrono;
    return static_cast<std::uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void TSteadyClock::Sleep(std::uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

TSteadyClock& TSteadyClock::Instance()
{
    static TSteadyClock clock;
    return clock;
}

} // namespace iolink
