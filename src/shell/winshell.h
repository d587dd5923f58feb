#pragma once

// The Windows calls of the shell, kept free of Qt so that they can be built and checked on their
// own with a Windows cross compiler.

#include <cstdint>
#include <string>
#include <string_view>

namespace shell::win {

// SetThreadExecutionState flags: ES_CONTINUOUS | ES_SYSTEM_REQUIRED | ES_DISPLAY_REQUIRED, and
// ES_CONTINUOUS alone. ES_CONTINUOUS makes one call last until the next.
inline constexpr std::uint32_t ExecutionStateOn = 0x80000003u;
inline constexpr std::uint32_t ExecutionStateOff = 0x80000000u;

// The machine-wide application-data and documents folders joined with the product name
// ("C:\ProgramData\M712"); empty when the system does not know the folder.
std::wstring CommonAppDataFolder(std::wstring_view product);
std::wstring CommonDocumentsFolder(std::wstring_view product);

// Hands the execution state to the system; the system's answer is of no use to the programs.
void SetExecutionState(bool critical);

// The call that SetExecutionState goes through; the Windows check replaces it to see every call.
using TExecutionStateCall = std::uint32_t (*)(std::uint32_t flags);
TExecutionStateCall SystemExecutionStateCall();
void SetExecutionStateCall(TExecutionStateCall call);

} // namespace shell::win
