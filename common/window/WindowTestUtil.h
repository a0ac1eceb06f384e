// Helpers of the window tests: a synthetic click on a framework control,
// and a screen rectangle saved as the test's picture artefact (24-bit
// bottom-up BMP, ScreenBmpTestUtil.h).
#pragma once
#include "ScreenBmpTestUtil.h"
#include <windows.h>

// Mouse over, press and release at (5, 5) of the control.
inline void Click(HWND control)
{
    ::SendMessageW(control, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    ::SendMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    ::SendMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
}
