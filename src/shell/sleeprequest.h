#pragma once

#include <memory>

namespace shell {

// The operating system's side of sleep prevention, one implementation per platform. It may hold
// what the system handed back for the "on" request until the "off" request.
class TSleepRequest
{
public:
    virtual ~TSleepRequest() = default;
    virtual void Apply(bool critical) = 0;
};

std::unique_ptr<TSleepRequest> CreateSleepRequest();

} // namespace shell
