/*
 * Implements the Windows shell calls: folder lookups through SHGetFolderPathW, and execution-state
 * changes routed through a replaceable function pointer that defaults to SetThreadExecutionState.
 */
#include "winshell.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// after windows.h, which it builds on
#include <shlobj.h>

namespace shell::win {
namespace {

std::wstring ProductFolder(int csidl, std::wstring_view product)
{
    wchar_t path[MAX_PATH] = {};
    // A failed lookup or an empty path yields an empty string, so the product name is never
    // returned on its own.
    if (FAILED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path)) || path[0] == L'\0')
        return {};
    std::wstring folder(path);
    if (folder.back() != L'\\')
        folder += L'\\';
    return folder.append(product);
}

std::uint32_t CallSystem(std::uint32_t flags)
{
    return static_cast<std::uint32_t>(SetThreadExecutionState(static_cast<EXECUTION_STATE>(flags)));
}

TExecutionStateCall CurrentCall = &CallSystem;

} // namespace

std::wstring CommonAppDataFolder(std::wstring_view product)
{
    return ProductFolder(CSIDL_COMMON_APPDATA, product);
}

std::wstring CommonDocumentsFolder(std::wstring_view product)
{
    return ProductFolder(CSIDL_COMMON_DOCUMENTS, product);
}

void SetExecutionState(bool critical)
{
    CurrentCall(critical ? ExecutionStateOn : ExecutionStateOff);
}

TExecutionStateCall SystemExecutionStateCall()
{
    return &CallSystem;
}

void SetExecutionStateCall(TExecutionStateCall call)
{
    // Passing null restores the system call, so CurrentCall is never null when SetExecutionState
    // goes through it.
    CurrentCall = call != nullptr ? call : &CallSystem;
}

} // namespace shell::win
