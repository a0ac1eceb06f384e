/*
 * Sets the process's DPI awareness and reads the screen's resolution through replaceable function
 * pointers. Both helpers consult the process-wide g_calls and use the system's function where an
 * entry is null, as both are at the start. Whoever replaces the calls should keep the returned set
 * and put it back afterwards.
 */
#include "NoxProcessContainer.h"

namespace {

BOOL WINAPI SystemSetAwarenessContext(HANDLE context)
{
    // Looked up at run time: older systems lack the call.
    typedef BOOL(WINAPI * SetContextFn)(HANDLE);
    HMODULE user = GetModuleHandleW(L"user32.dll");
    FARPROC proc = user ? GetProcAddress(user, "SetProcessDpiAwarenessContext") : nullptr;
    SetContextFn fn = reinterpret_cast<SetContextFn>(reinterpret_cast<void (*)()>(proc));
    // FALSE also stands for a system without the call.
    return fn ? fn(context) : FALSE;
}

CNoxProcessContainer::SystemCalls g_calls = {nullptr, nullptr};

} // namespace

CNoxProcessContainer::SystemCalls CNoxProcessContainer::SetSystemCalls(const SystemCalls& calls)
{
    SystemCalls before = g_calls;
    g_calls = calls;
    return before;
}

void CNoxProcessContainer::SetDPIAwareness(bool aware)
{
    BOOL(WINAPI * set)(HANDLE) = g_calls.setProcessDpiAwarenessContext ? g_calls.setProcessDpiAwarenessContext
                                                                        : SystemSetAwarenessContext;
    // DPI_AWARENESS_CONTEXT_SYSTEM_AWARE and DPI_AWARENESS_CONTEXT_UNAWARE.
    set(aware ? (HANDLE)(INT_PTR)-2 : (HANDLE)(INT_PTR)-1);
}

int CNoxProcessContainer::GetScreenDPI()
{
    int(WINAPI * caps)(HDC, int) = g_calls.getDeviceCaps ? g_calls.getDeviceCaps : ::GetDeviceCaps;
    HDC dc = GetDC(nullptr);
    // Integer division drops a half: 96 and 101 give 98.
    int dpi = (caps(dc, LOGPIXELSX) + caps(dc, LOGPIXELSY)) / 2;
    ReleaseDC(nullptr, dc);
    return dpi;
}
