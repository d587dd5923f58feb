#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

namespace iolink {

// Ends a timed wait early: whoever changes what the waiter checks calls Notify() afterwards.
class TWakeEvent
{
public:
    void Notify();

private:
    friend class TSteadyClock;
    std::mutex FMutex;
    std::condition_variable FCondition;
};

// Millisecond tick (wraps at 2^32; compare by unsigned difference) and sleep.
class IClock
{
public:
    virtual ~IClock() = default;
    virtual std::uint32_t Tick() = 0;
    virtual void Sleep(std::uint32_t ms) = 0;
    // Sleeps up to ms, returning as soon as `done` holds; `wake` makes the sleeper look at once.
    // A clock whose time only moves when asked has nobody to wake it: it checks once, then sleeps.
    virtual void SleepUntil(std::uint32_t ms, TWakeEvent& wake, const std::function<bool()>& done)
    {
        (void)wake;
        if (!done())
            Sleep(ms);
    }
};

class TSteadyClock final : public IClock
{
public:
    std::uint32_t Tick() override;
    void Sleep(std::uint32_t ms) override;
    void SleepUntil(std::uint32_t ms, TWakeEvent& wake, const std::function<bool()>& done) override;

    static TSteadyClock& Instance();
};

inline std::uint32_t Elapsed(std::uint32_t since, std::uint32_t now) { return now - since; }

} // namespace iolink
