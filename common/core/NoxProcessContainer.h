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
};
