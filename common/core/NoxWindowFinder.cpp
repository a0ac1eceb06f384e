/*
 * Turns a screen point, given directly or read from the cursor at a click, into a window:
 * WindowFromPoint supplies the start and I_FCIP descends through its children.
 */
#include "CmnPch.h"
#include "NoxWindowFinder.h"

HWND CNoxWindowFinder::GetWindowByScreenCoordinate(int x, int y)
{
    POINT p = {x, y};
    return I_FCIP(WindowFromPoint(p), CNoxPoint(x, y));
}

HWND CNoxWindowFinder::GetWindowByMouseClick(HWND drain, HICON cursor)
{
    HCURSOR shown = cursor ? (HCURSOR)cursor : LoadCursorW(nullptr, IDC_HELP);
    for (;;) {
        if (drain) {
            MSG msg;
            while (PeekMessageW(&msg, drain, 0, 0, PM_REMOVE)) {
            }
        }
        SetCursor(shown);
        // The high bit means the button is down now, so one already held on entry ends the wait on
        // the first pass.
        if (GetAsyncKeyState(VK_LBUTTON) & 0x8000) {
            POINT p = {0, 0};
            GetCursorPos(&p);
            return I_FCIP(WindowFromPoint(p), CNoxPoint(p.x, p.y));
        }
        if (GetAsyncKeyState(VK_ESCAPE) & 0x8000)
            return nullptr;
        // The wait is for a person: a millisecond per pass keeps the core free.
        Sleep(1);
    }
}

HWND CNoxWindowFinder::I_FCIP(HWND window, CNoxPoint point)
{
    if (!window)
        return nullptr;
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        CNoxRect r;
        r.FromWindow(child, false);
        // The first child that matches is final: its siblings further back in Z order are not
        // tried.
        if (r.PointInRect(point))
            return I_FCIP(child, point);
    }
    return window;
}
