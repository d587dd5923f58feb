#pragma once

#include <memory>

namespace shell {

class TSleepRequest;

// Keeps the computer awake and its display on while IsCritical is true. The wanted state is handed
// to the operating system only when it changes.
class TSystemCritical
{
public:
    TSystemCritical();
    virtual ~TSystemCritical();
    TSystemCritical(const TSystemCritical&) = delete;
    TSystemCritical& operator=(const TSystemCritical&) = delete;

    bool IsCritical() const { return FIsCritical; }
    void SetIsCritical(bool critical);

protected:
    // Hands the state to the operating system. Releasing the object while on makes no call: the
    // system drops the request when the process ends.
    virtual void ApplyCritical(bool critical);

    bool FIsCritical = false;

private:
    std::unique_ptr<TSleepRequest> FRequest;
};

// The program-wide instance, owned by the start-up sequence; null outside it.
TSystemCritical* SystemCritical();
void SetSystemCritical(TSystemCritical* instance);

// Switch the program-wide instance on and off; nothing happens without one.
void PreventSleep();
void AllowSleep();

} // namespace shell
