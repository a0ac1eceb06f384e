// The redraw every owner-drawn control does outside WM_PAINT: its
// Eventhandler_DrawItem into a memory canvas of the client size, copied to
// the window in one SRCCOPY.
#pragma once
#include "NoxCanvas.h"

template <class Control> void NoxRedrawControl(Control* control)
{
    HWND hwnd = control->GetHWnd();
    if (!hwnd)
        return;
    CNoxClientCanvas window(hwnd);
    CNoxCanvas memory;
    if (!memory.CreateCompatible(&window, control->GetClientRect(false).Size(), true, true))
        return;
    control->Eventhandler_DrawItem(memory);
    memory.Draw(&window, 0, 0);
}
