// Process-wide helpers: DPI awareness and the screen's resolution.
#pragma once
#include "CmnDefs.h"

class CMN_API CNoxProcessContainer
{
public:
    // System-aware when aware is true, unaware otherwise.
    static void SetDPIAwareness(bool aware);
    // (LOGPIXELSX + LOGPIXELSY) / 2 of the screen.
    static int GetScreenDPI();

    // The two system calls behind the helpers, so that a test can stand in
    // for a screen whose axes differ and for the awareness call. A null
    // entry takes the system's own.
    struct SystemCalls
    {
        int(WINAPI* getDeviceCaps)(HDC dc, int index);
        BOOL(WINAPI* setProcessDpiAwarenessContext)(HANDLE context);
    };
    // Puts calls in place and returns the ones that were there.
    static SystemCalls SetSystemCalls(const SystemCalls& calls);
};
