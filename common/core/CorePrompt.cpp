#include "CorePrompt.h"

namespace {

int PlatformPrompt(HWND owner, LPCWSTR text, UINT type)
{
    return ::MessageBoxW(owner, text ? text : L"", AfxGetAppName(), type);
}

// Constant-initialised: the window layer's set-up at load time may run
// before or after this file's other initialisers.
CORE_PROMPTPROC g_pPrompt = nullptr;

} // namespace

CORE_PROMPTPROC SetCorePrompt(CORE_PROMPTPROC proc)
{
    CORE_PROMPTPROC previous = g_pPrompt;
    g_pPrompt = proc;
    return previous;
}

CORE_PROMPTPROC GetCorePrompt()
{
    return g_pPrompt;
}

int CorePrompt(HWND owner, LPCWSTR text, UINT type)
{
    return (g_pPrompt ? g_pPrompt : PlatformPrompt)(owner, text ? text : L"", type);
}
