// The redraw every owner-drawn control does outside WM_PAINT: its drawing
// into a memory canvas of the client size, copied to the window in one
// SRCCOPY.
#pragma once
#include "NoxCanvas.h"

// The client size of a window for drawing: a window larger than the screen
// (a size from a faulty template) is drawn only as far as its parents show
// it; any other is drawn whole.
CMN_API CNoxSize NoxVisibleClientSize(HWND hwnd);

template <class Control, class Draw> void NoxRedrawThrough(Control* control, Draw draw)
{
    HWND hwnd = control->GetHWnd();
    if (!hwnd)
        return;
    CNoxClientCanvas window(hwnd);
    CNoxCanvas memory;
    if (!memory.CreateCompatible(&window, NoxVisibleClientSize(hwnd), true, true))
        return;
    draw(memory);
    memory.Draw(&window, 0, 0);
}

// For controls that draw through Eventhandler_DrawItem(canvas).
template <class Control> void NoxRedrawControl(Control* control)
{
    NoxRedrawThrough(control, [control](CNoxCanvas& memory) { control->Eventhandler_DrawItem(memory); });
}
