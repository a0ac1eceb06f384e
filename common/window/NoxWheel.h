// The horizontal wheel (a tilt of the wheel, WM_MOUSEHWHEEL) in the mouse
// record of the framework's windows: the record's button names it, its
// event is ET_WHEELDOWN to the right and ET_WHEELUP to the left, and its
// ticks are whole notches. Handlers that look only at IsWheel() leave it
// alone, as a window without a horizontal bar should.
#pragma once
#include "NoxMouseEvent.h"

const CNoxMouseEvent::MouseButton NOX_MOUSE_HWHEEL = (CNoxMouseEvent::MouseButton)5;

inline bool IsHorizontalWheel(const CNoxMouseEvent& e) { return e.GetButton() == NOX_MOUSE_HWHEEL; }
