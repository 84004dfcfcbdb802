/*
 * Gives a Windows program that lacks standard output or error the console of the process that
 * started it. On other platforms the function is empty.
 */
#include "device/ParentConsole.h"

#ifdef _WIN32
#include <windows.h>

#include <cstdio>

namespace {
bool HasHandle(DWORD which)
{
    const HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}
}  // namespace

void dxUseParentConsole()
{
    const bool out = HasHandle(STD_OUTPUT_HANDLE);
    const bool err = HasHandle(STD_ERROR_HANDLE);
    // Nothing needs doing when both streams already lead somewhere, or when there is no parent
    // console to join.
    if ((out && err) || !AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    if (!out && std::freopen("CONOUT$", "w", stdout) == nullptr)
        return;
    if (!err)
        std::freopen("CONOUT$", "w", stderr);
}
#else
void dxUseParentConsole()
{
}
#endif
