// The tree control on the display: Alt+F4 pressed while the tree has the
// keyboard closes the window it stands in, as it does over any other
// control. A Screen suite: it uses the real keyboard.
#include <gtest/gtest.h>
#include "Afx.h"

namespace {

class CClosingFrame : public CWnd
{
public:
    bool closed = false;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The close request is only recorded. Passing it on would let the default handling destroy
        // the window, while the test still needs it and destroys it itself.
        if (message == WM_CLOSE) {
            closed = true;
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Takes done by reference because it changes during the loop, when a dispatched message reaches a
// handler that sets it.
void PumpFor(DWORD ms, const bool& done)
{
    const DWORD start = ::GetTickCount();
    // The unsigned difference stays right when the tick count wraps to zero.
    while (!done && ::GetTickCount() - start < ms) {
        MSG m;
        while (::PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&m);
            ::DispatchMessageW(&m);
        }
        ::Sleep(10);
    }
}

} // namespace

TEST(ScreenTreeCtrl, AltF4InTheTreeClosesItsWindow)
{
    if (!_wgetenv(L"KELMIO_SCREEN_TESTS"))
        GTEST_SKIP() << "runs in the screen case only";
    CClosingFrame frame;
    ASSERT_TRUE(frame.CreateEx(0, AfxRegisterWndClass(0), L"Baum", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 300, 300,
                               nullptr, 0));
    CTreeCtrl tree;
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS, CRect(10, 10, 280, 250), &frame, 100));
    tree.InsertItem(L"Logik");
    tree.InsertItem(L"Zeit");
    ::SetForegroundWindow(frame.GetSafeHwnd());
    tree.SetFocus();
    bool focused = false;
    // Nothing sets this flag, so the full two seconds pass while activation and focus messages are
    // handled.
    PumpFor(2000, focused);
    // Sent keys go to whatever has the focus; stopping here keeps Alt+F4 away from another window.
    ASSERT_EQ(tree.GetSafeHwnd(), ::GetFocus());
    INPUT keys[4] = {};
    for (INPUT& k : keys)
        k.type = INPUT_KEYBOARD;
    // F4 must go down while Alt is held, and both are released so that no key stays pressed.
    keys[0].ki.wVk = VK_MENU;
    keys[1].ki.wVk = VK_F4;
    keys[2].ki.wVk = VK_F4;
    keys[2].ki.dwFlags = KEYEVENTF_KEYUP;
    keys[3].ki.wVk = VK_MENU;
    keys[3].ki.dwFlags = KEYEVENTF_KEYUP;
    ::SendInput(4, keys, sizeof(INPUT));
    PumpFor(5000, frame.closed);
    EXPECT_TRUE(frame.closed) << "Alt+F4 in the tree did not reach its window";
    frame.DestroyWindow();
}
