#pragma once

#include <cstdint>

namespace iolink {

// Millisecond tick (wraps at 2^32; compare by unsigned difference) and sleep.
class IClock
{
public:
    virtual ~IClock() = default;
    virtual std::uint32_t Tick() = 0;
    virtual void Sleep(std::uint32_t ms) = 0;
};

class TSteadyClock final : public IClock
{
public:
    std::uint32_t Tick() override;
    void Sleep(std::uint32_t ms) override;

    static TSteadyClock& Instance();
};

inline std::uint32_t Elapsed(std::uint32_t since, std::uint32_t now) { return now - since; }

} // namespace iolink
