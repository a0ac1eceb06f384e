#include <gtest/gtest.h>
#include "Afx.h"
#include <string>

// Suites named Screen* move the real mouse pointer and run only in the
// screen case of this program (platform/CMakeLists.txt).
#define PLATFORM_REQUIRE_SCREEN()                                                                               \
    do {                                                                                                        \
        if (!_wgetenv(L"KELMIO_SCREEN_TESTS"))                                                                  \
            GTEST_SKIP() << "runs in the screen case only";                                              \
    } while (0)

namespace {
const wchar_t kTipText[] = L"Zelle 3/4: 17,5 °C";

// A window whose tool tip text comes from its TTN_NEEDTEXTW handler.
class CTipWindow : public CWnd
{
public:
    int m_nAsked = 0;
    afx_msg void OnNeedText(NMHDR* header, LRESULT* result)
    {
        ++m_nAsked;
        NMTTDISPINFOW* info = (NMTTDISPINFOW*)header;
        info->lpszText = const_cast<wchar_t*>(kTipText);
        info->uFlags |= TTF_DI_SETITEM; // keeps it, so that TTM_GETTEXTW reads it back
        *result = 0;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTipWindow, CWnd)
    ON_NOTIFY(TTN_NEEDTEXTW, 0, OnNeedText)
END_MESSAGE_MAP()

// Moves the real pointer to a screen point, as a user's mouse does.
void MoveMouseTo(int x, int y)
{
    int cx = ::GetSystemMetrics(SM_CXVIRTUALSCREEN) - 1, cy = ::GetSystemMetrics(SM_CYVIRTUALSCREEN) - 1;
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dx = (x * 65535 + cx / 2) / cx;
    in.mi.dy = (y * 65535 + cy / 2) / cy;
    in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK;
    ::SendInput(1, &in, sizeof(in));
}

template <class F> bool PumpUntil(F done, DWORD ms)
{
    DWORD start = ::GetTickCount();
    while (!done()) {
        if (::GetTickCount() - start > ms)
            return false;
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        ::Sleep(10);
    }
    return true;
}

HWND ToolTipOf(HWND owner)
{
    struct Find
    {
        HWND owner, tip;
    } find = {owner, nullptr};
    ::EnumWindows(
        [](HWND h, LPARAM p) -> BOOL {
            Find* f = (Find*)p;
            wchar_t cls[64] = {};
            ::GetClassNameW(h, cls, 64);
            if (::GetWindow(h, GW_OWNER) == f->owner && lstrcmpiW(cls, TOOLTIPS_CLASSW) == 0) {
                f->tip = h;
                return FALSE;
            }
            return TRUE;
        },
        (LPARAM)&find);
    return find.tip;
}
} // namespace

// The pointer rests over a window with tool tips: the tip opens with the
// text the window's own handler gave; switched off, no tip is left.
TEST(ScreenToolTips, TipShowsTheTextOfTheNeedTextHandler)
{
    PLATFORM_REQUIRE_SCREEN();
    CTipWindow window;
    ASSERT_TRUE(window.CreateEx(WS_EX_TOPMOST, AfxRegisterWndClass(0), L"Tipps", WS_POPUP | WS_VISIBLE | WS_BORDER,
                                200, 200, 240, 120, nullptr, nullptr));
    MoveMouseTo(20, 20);
    ASSERT_TRUE(window.EnableToolTips(TRUE));
    HWND tip = ToolTipOf(window.m_hWnd);
    ASSERT_NE(nullptr, tip);
    EXPECT_TRUE(window.EnableToolTips(TRUE)); // once is enough: the same control stays
    EXPECT_EQ(tip, ToolTipOf(window.m_hWnd));
    PumpUntil([] { return false; }, 200);
    MoveMouseTo(300, 250);
    PumpUntil([] { return false; }, 100);
    MoveMouseTo(302, 252);
    bool shown = PumpUntil([&] { return ::IsWindowVisible(tip) != FALSE; }, 8000);
    EXPECT_TRUE(shown);
    EXPECT_GE(window.m_nAsked, 1);
    wchar_t text[128] = {};
    TTTOOLINFOW info = {};
    info.cbSize = sizeof(info);
    info.hwnd = window.m_hWnd;
    info.uId = 0;
    info.lpszText = text;
    ::SendMessageW(tip, TTM_GETTEXTW, 128, (LPARAM)&info);
    EXPECT_EQ(std::wstring(kTipText), std::wstring(text));
    if (shown) {
        RECT r;
        ::GetWindowRect(tip, &r);
        EXPECT_GT(r.right - r.left, 40); // room for the text
    }
    EXPECT_TRUE(window.EnableToolTips(FALSE));
    EXPECT_FALSE(::IsWindow(tip));
    EXPECT_EQ(nullptr, ToolTipOf(window.m_hWnd));
    window.DestroyWindow();
}
