// Helpers of the stock dialogs' tests: a modal dialog driven by a timer
// script from inside its own loop, the texts and places of its controls,
// and its picture saved as an artefact.
#pragma once
#include "CmnDefs.h"
#include "TestMsgSequence.h"
#include "WindowTestUtil.h"
#include <functional>
#include <string>
#include <vector>

namespace stockdialogtest {

inline bool Shown(CWnd& dialog) { return dialog.GetSafeHwnd() && ::IsWindowVisible(dialog.GetSafeHwnd()); }

// Runs the dialog modally; the first step waits until it shows, the steps
// follow at 60 ms intervals. The result of DoModal is returned; done tells
// whether every step ran.
inline INT_PTR RunModal(CDialog& dialog, std::vector<std::function<bool()>> steps, bool* done = nullptr)
{
    steps.insert(steps.begin(), [&dialog] { return Shown(dialog); });
    TestTimerScript script(steps);
    INT_PTR result = dialog.DoModal();
    if (done)
        *done = script.Done();
    return result;
}

inline HWND Item(CWnd& dialog, int id) { return ::GetDlgItem(dialog.GetSafeHwnd(), id); }

inline std::wstring Text(HWND window)
{
    wchar_t buffer[512] = {};
    ::GetWindowTextW(window, buffer, 512);
    return buffer;
}

inline bool Visible(HWND window) { return window && (::GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE) != 0; }

// A control's rectangle in its dialog's client coordinates.
inline RECT ClientRect(HWND control)
{
    RECT r;
    ::GetWindowRect(control, &r);
    ::MapWindowPoints(nullptr, ::GetParent(control), (POINT*)&r, 2);
    return r;
}

// A button pressed as the user does it: the command the button sends.
inline void Press(CWnd& dialog, int id)
{
    ::PostMessageW(dialog.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)Item(dialog, id));
}

// Esc as the dialog's loop receives it, on the focused control.
inline void Escape(CWnd& dialog)
{
    HWND focus = ::GetFocus();
    if (!focus || !::IsChild(dialog.GetSafeHwnd(), focus))
        focus = dialog.GetSafeHwnd();
    ::PostMessageW(focus, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
    ::PostMessageW(focus, WM_KEYUP, VK_ESCAPE, 0xC0010001);
}

inline COLORREF ScreenPixel(int x, int y)
{
    HDC screen = ::GetDC(nullptr);
    COLORREF c = ::GetPixel(screen, x, y);
    ::ReleaseDC(nullptr, screen);
    return c;
}

// The dialog brought to the top at a fixed place, painted, and saved whole
// into the build folder.
inline bool Snapshot(CWnd& dialog, const char* file)
{
    HWND w = dialog.GetSafeHwnd();
    ::SetWindowPos(w, HWND_TOPMOST, 80, 60, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    ::RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
    PumpUntil([] { return false; }, 400);
    RECT r;
    ::GetWindowRect(w, &r);
    std::string path = std::string("..\\") + file;
    return SaveScreenBmp(path.c_str(), r);
}

} // namespace stockdialogtest
