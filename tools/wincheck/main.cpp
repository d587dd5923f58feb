// Runs the shell's Windows calls on Windows (or Wine) and checks what reaches the system.
#include "shell/systemcritical.h"
#include "shell/winshell.h"

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Counts the failed checks, and main's exit status depends on it.
int Failures = 0;

void Check(bool ok, const char* what)
{
    std::printf("%s: %s\n", ok ? "ok  " : "FAIL", what);
    if (!ok)
        ++Failures;
}

std::string Narrow(const std::wstring& text)
{
    // Keeps only the low byte of each character, which is enough to print ASCII paths.
    return std::string(text.begin(), text.end());
}

bool SamePath(const std::wstring& a, const wchar_t* b)
{
    // Compared case-insensitively, since Windows paths are.
    return lstrcmpiW(a.c_str(), b) == 0;
}

struct TCall
{
    std::uint32_t Flags;
    std::uint32_t Previous; // what the system reported as the state before this call
};
std::vector<TCall> Calls;

std::uint32_t Record(std::uint32_t flags)
{
    // Forwards to the real system call, so the log also holds the state the system reports back.
    const std::uint32_t previous = shell::win::SystemExecutionStateCall()(flags);
    Calls.push_back({flags, previous});
    return previous;
}

bool CallsAre(std::initializer_list<std::uint32_t> expected)
{
    // Both the count and the order of calls must match.
    if (Calls.size() != expected.size())
        return false;
    std::size_t i = 0;
    for (std::uint32_t flags : expected)
        if (Calls[i++].Flags != flags)
            return false;
    return true;
}

void CheckFolders()
{
    const std::wstring settings = shell::win::CommonAppDataFolder(L"M712");
    const std::wstring data = shell::win::CommonDocumentsFolder(L"M712R");
    std::printf("settings folder: %s\ndata folder: %s\n", Narrow(settings).c_str(), Narrow(data).c_str());
    Check(SamePath(settings, L"C:\\ProgramData\\M712"), "common application data joined with the product");
    Check(SamePath(data, L"C:\\users\\Public\\Documents\\M712R"), "common documents joined with the product");
}

void CheckExecutionState()
{
    using namespace shell;
    // The recorder is installed before the object exists, so every call is logged; it is removed
    // at the end.
    win::SetExecutionStateCall(&Record);
    {
        TSystemCritical critical;
        SetSystemCritical(&critical);
        Check(Calls.empty(), "creating the object makes no call");
        AllowSleep();
        Check(Calls.empty(), "switching off what is off makes no call");
        PreventSleep();
        // The second PreventSleep must not reach the system again.
        PreventSleep();
        Check(CallsAre({win::ExecutionStateOn}), "two PreventSleep give one call with 0x80000003");
        AllowSleep();
        Check(CallsAre({win::ExecutionStateOn, win::ExecutionStateOff}),
              "AllowSleep gives one call with 0x80000000");
        // The previous state returned by the off call shows whether the on flags actually reached
        // the system.
        Check(Calls.size() == 2 && Calls[1].Previous == win::ExecutionStateOn,
              "the system held 0x80000003 until the off call");
        PreventSleep();
        // The object is detached while still on, and the check after the scope expects leaving it
        // to make no further call.
        SetSystemCritical(nullptr);
    }
    Check(Calls.size() == 3, "releasing the object while on makes no call");
    for (const TCall& call : Calls)
        std::printf("SetThreadExecutionState(0x%08lX) -> previous 0x%08lX\n",
                    static_cast<unsigned long>(call.Flags), static_cast<unsigned long>(call.Previous));
    win::SetExecutionStateCall(nullptr);
}

} // namespace

int main()
{
    CheckFolders();
    CheckExecutionState();
    std::printf("%s\n", Failures == 0 ? "all passed" : "FAILED");
    // A nonzero status tells a calling script that some check failed.
    return Failures == 0 ? 0 : 1;
}
