// Helpers of the window tests: a synthetic click on a framework control
// (window messages only, for the tests outside the screen case), clicks and
// typing through the real input path (SendInput: the pointer moves, capture,
// focus and hit testing act as for a user; only in Screen* suites), and a
// screen rectangle saved as the test's picture artefact (24-bit bottom-up
// BMP, ScreenBmpTestUtil.h).
#pragma once
#include "ScreenBmpTestUtil.h"
#include <windows.h>
#include <string.h>

// A 32 x 32 icon in one colour, opaque everywhere; the caller destroys it.
inline HICON SolidIcon(COLORREF colour)
{
    HDC screen = ::GetDC(nullptr);
    HBITMAP bits = ::CreateCompatibleBitmap(screen, 32, 32);
    HBITMAP mask = ::CreateBitmap(32, 32, 1, 1, nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    HGDIOBJ old = ::SelectObject(dc, bits);
    RECT all = {0, 0, 32, 32};
    HBRUSH brush = ::CreateSolidBrush(colour);
    ::FillRect(dc, &all, brush);
    ::DeleteObject(brush);
    ::SelectObject(dc, mask);
    ::PatBlt(dc, 0, 0, 32, 32, BLACKNESS);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    ::ReleaseDC(nullptr, screen);
    ICONINFO info = {TRUE, 16, 16, mask, bits};
    HICON icon = ::CreateIconIndirect(&info);
    ::DeleteObject(bits);
    ::DeleteObject(mask);
    return icon;
}

// Mouse over, press and release at (5, 5) of the control.
inline void Click(HWND control)
{
    ::SendMessageW(control, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    ::SendMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    ::SendMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
}

// Suites named Screen* use the real pointer and keyboard: they run only in
// the screen case of the test program (window/Tests.cmake).
#define WINDOW_REQUIRE_SCREEN()                                                                                 \
    do {                                                                                                        \
        if (!_wgetenv(L"KELMIO_SCREEN_TESTS"))                                                                  \
            GTEST_SKIP() << "runs in the screen case only";                                              \
    } while (0)

// The real pointer to a screen point.
inline void MoveMouseTo(int x, int y)
{
    int cx = ::GetSystemMetrics(SM_CXVIRTUALSCREEN) - 1, cy = ::GetSystemMetrics(SM_CYVIRTUALSCREEN) - 1;
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dx = (x * 65535 + cx / 2) / cx;
    in.mi.dy = (y * 65535 + cy / 2) / cy;
    in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK;
    ::SendInput(1, &in, sizeof(in));
}

// The left button pressed and released count times at the pointer's place,
// all at once: two make a double click for a window that takes them.
inline void ClicksReal(int count)
{
    for (int i = 0; i < count; ++i) {
        INPUT in[2] = {};
        in[0].type = in[1].type = INPUT_MOUSE;
        in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
        in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
        ::SendInput(2, in, sizeof(INPUT));
    }
}

// A left click with the real mouse at (x, y) of the window's client area.
inline void ClickReal(HWND window, int x = 5, int y = 5)
{
    POINT p = {x, y};
    ::ClientToScreen(window, &p);
    MoveMouseTo(p.x, p.y);
    ClicksReal(1);
}

// A key pressed (down) or let go on the real keyboard.
inline void KeyStateReal(WORD virtualKey, bool down)
{
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = virtualKey;
    in.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    ::SendInput(1, &in, sizeof(in));
}

// Text typed on the real keyboard (as characters), to the focused window.
inline void TypeReal(const wchar_t* text)
{
    for (; *text; ++text) {
        INPUT in[2] = {};
        in[0].type = in[1].type = INPUT_KEYBOARD;
        in[0].ki.wScan = in[1].ki.wScan = *text;
        in[0].ki.dwFlags = KEYEVENTF_UNICODE;
        in[1].ki.dwFlags = KEYEVENTF_UNICODE | KEYEVENTF_KEYUP;
        ::SendInput(2, in, sizeof(INPUT));
    }
}

// A key pressed and released on the real keyboard.
inline void KeyReal(WORD virtualKey)
{
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_KEYBOARD;
    in[0].ki.wVk = in[1].ki.wVk = virtualKey;
    in[1].ki.dwFlags = KEYEVENTF_KEYUP;
    ::SendInput(2, in, sizeof(INPUT));
}

// The visible framework dialog of the calling thread, or null (other
// programs' dialogs on the same display are not looked at).
inline HWND ThreadNoxDialog()
{
    HWND found = nullptr;
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND w, LPARAM out) -> BOOL {
            char name[32] = {};
            ::GetClassNameA(w, name, sizeof(name));
            if (strcmp(name, "Nox Dialog") != 0 || !::IsWindowVisible(w))
                return TRUE;
            *reinterpret_cast<HWND*>(out) = w;
            return FALSE;
        },
        (LPARAM)&found);
    return found;
}
