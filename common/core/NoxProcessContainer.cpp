#include "NoxProcessContainer.h"

void CNoxProcessContainer::SetDPIAwareness(bool aware)
{
    // Looked up at run time: older systems lack the call.
    typedef BOOL(WINAPI * SetContextFn)(HANDLE);
    HMODULE user = GetModuleHandleW(L"user32.dll");
    FARPROC proc = user ? GetProcAddress(user, "SetProcessDpiAwarenessContext") : nullptr;
    SetContextFn fn = reinterpret_cast<SetContextFn>(reinterpret_cast<void (*)()>(proc));
    if (fn)
        fn(aware ? (HANDLE)(INT_PTR)-2 : (HANDLE)(INT_PTR)-1);
}

int CNoxProcessContainer::GetScreenDPI()
{
    HDC dc = GetDC(nullptr);
    int dpi = (GetDeviceCaps(dc, LOGPIXELSX) + GetDeviceCaps(dc, LOGPIXELSY)) / 2;
    ReleaseDC(nullptr, dc);
    return dpi;
}
