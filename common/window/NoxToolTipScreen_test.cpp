/*
 * Drives tool tips with real pointer moves and clicks on a visible screen and checks when they
 * stay open and when they close. The fixture puts a window under the anchor at (400, 300) and
 * parks the pointer there; the tests open a tip at that point, send input, pump messages and then
 * look at the tip's state. Pumping is what carries an input event to the mouse hook, so a check
 * made right after the input would come too early.
 */
#include <gtest/gtest.h>
#include "NoxToolTip.h"
#include "TestMsgSequence.h"
#include "WindowTestUtil.h"
#include <string>

namespace {

void ToolTipScreenPump(DWORD ms)
{
    // The condition is just the elapsed time; the limit given to PumpUntil lies 1 s later, so the
    // condition ends the wait.
    DWORD start = ::GetTickCount();
    PumpUntil([&] { return ::GetTickCount() - start >= ms; }, ms + 1000);
}

// Wine takes the pointer's position from SetCursorPos; the input event
// makes the thread's mouse hook see the move.
void MoveReal(int x, int y)
{
    ::SetCursorPos(x, y);
    MoveMouseTo(x, y);
    ToolTipScreenPump(80);
}

void ButtonReal(DWORD flags)
{
    INPUT in = {};
    // No position is given, so the button acts where the pointer already is.
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = flags;
    ::SendInput(1, &in, sizeof(in));
    ToolTipScreenPump(80);
}

std::wstring TipText(HWND tip)
{
    TTTOOLINFOW tool = {};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    // Asks for the first tool to learn its owner and ID, which TTM_GETTEXTW needs to find it. The
    // text then goes into this function's own buffer, whose size of 256 characters is passed
    // along.
    if (!::SendMessageW(tip, TTM_ENUMTOOLSW, 0, (LPARAM)&tool))
        return L"<no tool>";
    wchar_t buffer[256] = {};
    tool.lpszText = buffer;
    ::SendMessageW(tip, TTM_GETTEXTW, 256, (LPARAM)&tool);
    return buffer;
}

// A topmost window of this thread under the pointer: the thread's mouse hook
// sees only the moves over its own windows.
class ScreenNoxToolTip : public ::testing::Test
{
protected:
    HWND host = nullptr;
    const int ax = 400, ay = 300; // the anchor

    void SetUp() override
    {
        WINDOW_REQUIRE_SCREEN();
        WNDCLASSW wc = {};
        wc.lpfnWndProc = ::DefWindowProcW;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.hbrBackground = (HBRUSH)::GetStockObject(WHITE_BRUSH);
        wc.lpszClassName = L"NoxToolTipTestHost";
        ::RegisterClassW(&wc);
        // Covers 100 to 700 across and 100 to 600 down, so moves of up to 150 pixels from the
        // anchor still land on this window.
        host = ::CreateWindowExW(WS_EX_TOPMOST, wc.lpszClassName, L"Tipptest", WS_POPUP | WS_VISIBLE, 100, 100, 600,
                                 500, nullptr, nullptr, wc.hInstance, nullptr);
        ASSERT_NE(nullptr, host);
        ::SetForegroundWindow(host);
        MoveReal(ax, ay);
    }
    void TearDown() override
    {
        if (host)
            ::DestroyWindow(host);
    }
};

TEST_F(ScreenNoxToolTip, TheTipShowsItsTextAndStaysWithinTheTolerance)
{
    CNoxToolTip tip;
    // With this off, distance alone decides; otherwise a pointer resting on the tip could keep it
    // open.
    tip.SetAllowMouseOnTip(false);
    ASSERT_EQ(5, tip.GetTolleranz());
    // The literal is split after \xfc because the b that follows is a hex digit and would become
    // part of the escape.
    tip.OpenTip(host, CNoxPoint(ax, ay), CNoxString("Zelle B7: Spannung \xfc" "ber 12 V"), true);
    ToolTipScreenPump(100);
    ASSERT_TRUE(tip.IsTipOpen());
    HWND window = tip.GetTipWindow();
    ASSERT_TRUE(::IsWindow(window));
    EXPECT_TRUE(::IsWindowVisible(window));
    EXPECT_EQ(std::wstring(L"Zelle B7: Spannung \u00fcber 12 V"), TipText(window));
    RECT r;
    ::GetWindowRect(window, &r);
    CNoxRect widened = tip.GetTipRect();
    EXPECT_EQ(r.left - 5, widened.left);
    EXPECT_EQ(r.bottom + 5, widened.bottom);

    tip.UpdateToolTipText(CNoxString("Neu"));
    EXPECT_EQ(std::wstring(L"Neu"), TipText(window));

    MoveReal(ax + 5, ay + 5);
    EXPECT_TRUE(tip.IsTipOpen()) << "5 pixels in both axes are within the tolerance";
    MoveReal(ax - 5, ay - 5);
    EXPECT_TRUE(tip.IsTipOpen());
    MoveReal(ax, ay);
}

TEST_F(ScreenNoxToolTip, SixPixelsInEitherAxisCloseTheTip)
{
    const struct
    {
        int dx, dy;
    } moves[] = {{6, 0}, {0, 6}, {-6, 0}, {0, -6}, {6, 6}};
    for (const auto& m : moves) {
        // Back to the anchor before the tip exists: the round before left the pointer 6 pixels
        // away, where a mouse move could close the new tip at once.
        MoveReal(ax, ay);
        CNoxToolTip tip;
        tip.SetAllowMouseOnTip(false);
        tip.OpenTip(host, CNoxPoint(ax, ay), CNoxString("Tipp"), true);
        ToolTipScreenPump(50);
        ASSERT_TRUE(tip.IsTipOpen());
        HWND window = tip.GetTipWindow();
        MoveReal(ax + m.dx, ay + m.dy);
        EXPECT_FALSE(tip.IsTipOpen()) << m.dx << "," << m.dy;
        EXPECT_FALSE(::IsWindow(window)) << m.dx << "," << m.dy;
    }
}

TEST_F(ScreenNoxToolTip, WithTheMouseAllowedOnTheTipItsRectangleKeepsItOpen)
{
    CNoxToolTip tip;
    tip.OpenTip(host, CNoxPoint(ax, ay), CNoxString("Ein etwas l\xe4ngerer Tipptext zum Dar\xfc" "berfahren"), true);
    ToolTipScreenPump(100);
    ASSERT_TRUE(tip.IsTipOpen());
    CNoxRect r = tip.GetTipRect();
    // The rectangle is already widened by 5, so 8 in from its corner is 3 inside the real tip
    // window.
    CNoxPoint inside(r.right - 8, r.bottom - 8);
    ASSERT_GT(std::max(abs(inside.x - ax), abs(inside.y - ay)), 5) << "the point must lie beyond the tolerance";
    MoveReal(inside.x, inside.y);
    EXPECT_TRUE(tip.IsTipOpen()) << "on the tip";
    MoveReal(r.right + 20, r.bottom + 20);
    EXPECT_FALSE(tip.IsTipOpen());
}

// A hook of the test above the tip's swallows the moves, so the tip's hook
// sees only the button events at the far point.
HHOOK g_swallow = nullptr;
LRESULT CALLBACK SwallowMoves(int code, WPARAM message, LPARAM info)
{
    // Returning 1 without CallNextHookEx ends the chain here, so hooks installed earlier do not
    // see the move.
    if (code == HC_ACTION && message == WM_MOUSEMOVE)
        return 1;
    return ::CallNextHookEx(g_swallow, code, message, info);
}

TEST_F(ScreenNoxToolTip, RightButtonEventsNeverCloseTheTipALeftReleaseDoes)
{
    CNoxToolTip tip;
    tip.SetAllowMouseOnTip(false);
    tip.OpenTip(host, CNoxPoint(ax, ay), CNoxString("Tipp"), true);
    ToolTipScreenPump(50);
    ASSERT_TRUE(tip.IsTipOpen());
    // Installed after OpenTip because the hook set last is called first.
    g_swallow = ::SetWindowsHookExW(WH_MOUSE, SwallowMoves, nullptr, ::GetCurrentThreadId());
    ASSERT_NE(nullptr, g_swallow);
    // The pointer is now 150 from the anchor, so the next message that the tip's hook acts on will
    // close the tip.
    MoveReal(ax - 150, ay + 120);
    EXPECT_TRUE(tip.IsTipOpen()) << "the move did not reach the tip's hook";
    ButtonReal(MOUSEEVENTF_RIGHTDOWN);
    ButtonReal(MOUSEEVENTF_RIGHTUP);
    EXPECT_TRUE(tip.IsTipOpen()) << "a right-button event";
    ButtonReal(MOUSEEVENTF_LEFTDOWN);
    EXPECT_TRUE(tip.IsTipOpen()) << "a left press is not looked at";
    ButtonReal(MOUSEEVENTF_LEFTUP);
    EXPECT_FALSE(tip.IsTipOpen()) << "a left release far away";
    ::UnhookWindowsHookEx(g_swallow);
    g_swallow = nullptr;
}

TEST_F(ScreenNoxToolTip, OpeningASecondTipClosesTheFirst)
{
    CNoxToolTip first, second;
    first.OpenTip(host, CNoxPoint(ax, ay), CNoxString("Erster"), true);
    ToolTipScreenPump(50);
    HWND firstWindow = first.GetTipWindow();
    ASSERT_TRUE(::IsWindow(firstWindow));
    second.OpenTip(host, CNoxPoint(ax, ay), CNoxString("Zweiter"), false, CNoxString("Titel"), true, 1);
    ToolTipScreenPump(50);
    EXPECT_FALSE(first.IsTipOpen());
    EXPECT_FALSE(::IsWindow(firstWindow));
    ASSERT_TRUE(second.IsTipOpen());
    EXPECT_EQ(std::wstring(L"Zweiter"), TipText(second.GetTipWindow()));
    EXPECT_TRUE(::GetWindowLongW(second.GetTipWindow(), GWL_STYLE) & TTS_BALLOON);

    // Without the hook a far move keeps it; CloseTip ends it.
    MoveReal(ax + 100, ay + 100);
    EXPECT_TRUE(second.IsTipOpen());
    // The first tip is closed already, yet the call reaches the second through the shared current
    // tip before it finds nothing of its own to close.
    first.CloseTip(0);
    EXPECT_FALSE(second.IsTipOpen()) << "keepOthers 0 closes the process's current tip";
    MoveReal(ax, ay);
}

TEST_F(ScreenNoxToolTip, UserColoursReachTheTipAndCloseResetsTheSettings)
{
    CNoxToolTip tip;
    tip.UpdateToolTipText(CNoxString("zu")); // closed: nothing
    EXPECT_FALSE(tip.IsTipOpen());
    // A COLORREF is 0x00BBGGRR, so this is red on yellow; two different values also reveal swapped
    // colours.
    tip.SetUserColors(0x0000FF, 0x00FFFF);
    tip.SetUserColorsEnabled(true);
    tip.SetMaxWidth(300);
    // OpenTip hands the settings to the window it creates, so they must be made before it; the
    // setters alone do not touch an open tip.
    tip.OpenTip(host, CNoxPoint(ax, ay), CNoxString("Farbig"), false);
    ToolTipScreenPump(50);
    HWND window = tip.GetTipWindow();
    EXPECT_EQ((LRESULT)0x00FFFF, ::SendMessageW(window, TTM_GETTIPBKCOLOR, 0, 0));
    EXPECT_EQ((LRESULT)0x0000FF, ::SendMessageW(window, TTM_GETTIPTEXTCOLOR, 0, 0));
    EXPECT_EQ((LRESULT)300, ::SendMessageW(window, TTM_GETMAXTIPWIDTH, 0, 0));
    tip.CloseTip(1);
    EXPECT_FALSE(tip.GetUserColorsEnabled());
    EXPECT_EQ(800, tip.GetMaxWidth());
}

} // namespace
