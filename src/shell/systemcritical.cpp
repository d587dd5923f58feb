/*
 * Holds the program-wide sleep-prevention switch. PreventSleep and AllowSleep reach the registered
 * instance, if there is one. Its SetIsCritical passes only changes to ApplyCritical, which creates
 * the platform sleep request on first use.
 */
#include "systemcritical.h"

#include "sleeprequest.h"

namespace shell {
namespace {
TSystemCritical* Instance = nullptr;
} // namespace

TSystemCritical::TSystemCritical() = default;
TSystemCritical::~TSystemCritical() = default;

void TSystemCritical::SetIsCritical(bool critical)
{
    // A repeated value returns here, so the system sees each state only once.
    if (critical == FIsCritical)
        return;
    FIsCritical = critical;
    ApplyCritical(critical);
}

void TSystemCritical::ApplyCritical(bool critical)
{
    // Created on first use, so that constructing the object never touches the system.
    if (!FRequest)
        FRequest = CreateSleepRequest();
    FRequest->Apply(critical);
}

TSystemCritical* SystemCritical()
{
    return Instance;
}
void SetSystemCritical(TSystemCritical* instance)
{
    Instance = instance;
}

void PreventSleep()
{
    if (Instance != nullptr)
        Instance->SetIsCritical(true);
}

void AllowSleep()
{
    if (Instance != nullptr)
        Instance->SetIsCritical(false);
}

} // namespace shell
