#include <gtest/gtest.h>
#include "NoxToolbarTestUtil.h"
#include "ScreenBmpTestUtil.h"
#include "WindowTestUtil.h"
#include "DrawTools.h"

namespace {

const COLORREF kImages[5] = {RGB(200, 0, 0), RGB(0, 0, 200), RGB(0, 150, 150), RGB(120, 60, 0), RGB(90, 0, 120)};
const COLORREF kBackground = RGB(240, 240, 240);
const COLORREF kFrom = RGB(250, 250, 250);
const COLORREF kHighlight = RGB(40, 120, 230);

void ToolbarScreenPump(DWORD ms)
{
    DWORD start = ::GetTickCount();
    PumpUntil([&] { return ::GetTickCount() - start >= ms; }, ms + 1000);
}

void MoveReal(POINT screen)
{
    ::SetCursorPos(screen.x, screen.y);
    MoveMouseTo(screen.x, screen.y);
    ToolbarScreenPump(80);
}

void Button(bool down)
{
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
    ::SendInput(1, &in, sizeof(in));
    ToolbarScreenPump(80);
}

// Row y of a vertical gradient over n rows, as the drawing helper steps it.
COLORREF GradientRow(COLORREF from, COLORREF to, int y, int n)
{
    auto channel = [&](int a, int b) { return (BYTE)(a + (double)(b - a) * y / n); };
    return RGB(channel(GetRValue(from), GetRValue(to)), channel(GetGValue(from), GetGValue(to)),
               channel(GetBValue(from), GetBValue(to)));
}

bool Near(COLORREF a, COLORREF b, int tolerance = 2)
{
    return abs(GetRValue(a) - GetRValue(b)) <= tolerance && abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

// The text of the tip's one tool (the toolbar's, id 0).
CString TipText(HWND tip, HWND owner)
{
    wchar_t buffer[256] = {};
    TTTOOLINFOW info = {};
    info.cbSize = TTTOOLINFOW_V2_SIZE;
    info.hwnd = owner;
    info.uId = 0;
    info.lpszText = buffer;
    ::SendMessageW(tip, TTM_GETTEXTW, 256, (LPARAM)&info);
    return CString(buffer);
}

// The main window's kind of bar: commands, a gap (id 0), a disabled item and
// a switch that the host flips on its command.
class ScreenNoxToolbar : public ::testing::Test
{
protected:
    CToolbarHost host;
    CBitmap strip;
    CNoxToolbar bar;

    void SetUp() override
    {
        WINDOW_REQUIRE_SCREEN();
        ASSERT_TRUE(MakeToolbarStrip(strip, kImages, 5));
        ASSERT_TRUE(host.CreateEx(WS_EX_TOPMOST, nullptr, L"Werkzeugleiste", WS_POPUP | WS_VISIBLE, 60, 60, 300, 120,
                                  nullptr, nullptr));
        ASSERT_TRUE(bar.Create(&host, CPoint(10, 10), 4000, &strip, kBackground));
        CNoxSettings scheme;
        scheme.Col_MainBackground = kFrom;
        scheme.Col_MenuPopupHighlight = kHighlight;
        bar.SetNoxSettings(&scheme);
        bar.AddItem(L"Übersetzen", 101, 0, true, false, L"Logik übersetzen (Größe prüfen)", 0);
        bar.AddItem(L"Flashen", 102, 1, true, false, L"", 0);
        bar.AddItem(L"Lücke", 0, 2, true, false, L"", 0);
        bar.AddItem(L"Gesperrt", 104, 3, false, false, L"Nicht verfügbar", 0);
        bar.AddItem(L"Online", 105, 4, true, true, L"Verbindung halten", 0);
        bar.SetMsgReceiver(&host);
        host.toolbar = &bar;
        host.switchId = 105;
        bar.Update();
        ::SetForegroundWindow(host.m_hWnd);
        MoveReal({5, 5});
        ToolbarScreenPump(100);
    }
    void TearDown() override
    {
        bar.GetToolTip()->CloseTip();
        if (bar.GetSafeHwnd())
            bar.DestroyWindow();
        if (host.GetSafeHwnd())
            host.DestroyWindow();
        MoveReal({5, 5});
    }
    POINT OnBar(int x, int y)
    {
        POINT p = {x, y};
        ::ClientToScreen(bar.m_hWnd, &p);
        return p;
    }
    // Clicks follow each other as a quick user gives them: a second press on
    // a cell within the double-click time is a click of its own.
    void ClickCell(int index)
    {
        MoveReal(OnBar(index * 24 + 12, 12));
        Button(true);
        Button(false);
    }
    COLORREF Pixel(int x, int y)
    {
        POINT p = OnBar(x, y);
        HDC screen = ::GetDC(nullptr);
        COLORREF c = ::GetPixel(screen, p.x, p.y);
        ::ReleaseDC(nullptr, screen);
        return c;
    }
};

TEST_F(ScreenNoxToolbar, ClicksPostOnlyEnabledItemsWithAnIdAndTheSwitchFlips)
{
    for (int i : {0, 1, 2, 3, 4})
        ClickCell(i);
    ASSERT_TRUE(PumpUntil([&] { return host.received.Entries().size() >= 3; }, 2000));
    ToolbarScreenPump(100);
    EXPECT_TRUE(host.received.Matches({"WM_COMMAND 101 lParam 0", "WM_COMMAND 102 lParam 0",
                                       "WM_COMMAND 105 lParam 0"}));
    EXPECT_TRUE(bar.GetSwitch(105));
    // Away from the bar, so that the switch cell shows its own look.
    MoveReal(OnBar(60, 80));
    EXPECT_TRUE(Near(kHighlight, Pixel(4 * 24 + 1, 0))) << std::hex << Pixel(4 * 24 + 1, 0);
    ClickCell(4);
    MoveReal(OnBar(60, 80));
    EXPECT_FALSE(bar.GetSwitch(105));
    EXPECT_TRUE(Near(kBackground, Pixel(4 * 24 + 1, 0))) << std::hex << Pixel(4 * 24 + 1, 0);
    ClickCell(4);
    MoveReal(OnBar(60, 80));
    EXPECT_TRUE(bar.GetSwitch(105));
    EXPECT_TRUE(Near(kHighlight, Pixel(4 * 24 + 1, 0))) << std::hex << Pixel(4 * 24 + 1, 0);
    EXPECT_EQ(5u, host.received.Entries().size());
}

// Two presses on one button in quick succession, without a move between
// them (the second a double click for the window), run its command twice.
TEST_F(ScreenNoxToolbar, TwoQuickClicksOnOneButtonRunItTwice)
{
    MoveReal(OnBar(12, 12));
    ClicksReal(2);
    ASSERT_TRUE(PumpUntil([&] { return host.received.Entries().size() >= 2; }, 2000));
    ToolbarScreenPump(100);
    EXPECT_TRUE(host.received.Matches({"WM_COMMAND 101 lParam 0", "WM_COMMAND 101 lParam 0"}));
}

// A menu text with an access key and a shortcut column shows in the tip as
// the command's plain text; "&&" is an ampersand.
TEST_F(ScreenNoxToolbar, TheTipShowsTheCommandWithoutAccessKeyAndShortcut)
{
    const struct
    {
        const wchar_t* item;
        const wchar_t* tip;
    } cases[] = {{L"\u00d6&ffnen...\tStrg+O", L"\u00d6ffnen..."}, {L"&Neu\tStrg+N", L"Neu"},
                 {L"Laden && &Pr\u00fcfen", L"Laden & Pr\u00fcfen"}};
    for (const auto& c : cases) {
        bar.SetItemtext(1, c.item);
        MoveReal(OnBar(60, 80));
        PumpUntil([&] { return !bar.GetToolTip()->IsOpen(); }, 1000);
        MoveReal(OnBar(1 * 24 + 12, 12));
        ASSERT_TRUE(PumpUntil([&] { return bar.GetToolTip()->IsOpen(); }, 2000));
        EXPECT_EQ(CString(c.tip), TipText(bar.GetToolTip()->GetTipWindow(), bar.m_hWnd));
    }
}

TEST_F(ScreenNoxToolbar, HoverOpensTheTipAndItClosesBeyondThirtyTwoPixels)
{
    MoveReal(OnBar(1 * 24 + 12, 12));
    ASSERT_TRUE(PumpUntil([&] { return bar.GetToolTip()->IsOpen(); }, 2000));
    EXPECT_EQ(1, bar.GetTipItem());
    // No description: the item text is the tip, without a title.
    EXPECT_EQ(CString(L"Flashen"), TipText(bar.GetToolTip()->GetTipWindow(), bar.m_hWnd));
    // The first cell: its description with the item text as the title.
    MoveReal(OnBar(12, 12));
    ASSERT_TRUE(PumpUntil([&] { return bar.GetTipItem() == 0 && bar.GetToolTip()->IsOpen(); }, 2000));
    HWND tip = bar.GetToolTip()->GetTipWindow();
    EXPECT_EQ(CString(L"Logik übersetzen (Größe prüfen)"), TipText(tip, bar.m_hWnd));
    // (Wine's tip gives no title back through TTM_GETTITLE; the screenshot
    // test's picture shows it.)
    // The tip stands at (bar left, bar bottom + 8): the cell's top-left pixel
    // is 32 pixels from it, which keeps the tip.
    CRect barRect;
    bar.GetWindowRect(&barRect);
    MoveReal({barRect.left, barRect.top});
    ToolbarScreenPump(100);
    EXPECT_TRUE(bar.GetToolTip()->IsOpen());
    EXPECT_EQ(tip, bar.GetToolTip()->GetTipWindow());
    // 33 pixels.
    MoveReal({barRect.left, barRect.top - 1});
    EXPECT_TRUE(PumpUntil([&] { return !bar.GetToolTip()->IsOpen(); }, 1000));
    EXPECT_EQ(-1, bar.GetTipItem());
    // Item 0 (no id) opens no tip; the disabled item does.
    MoveReal(OnBar(2 * 24 + 12, 12));
    ToolbarScreenPump(100);
    EXPECT_EQ(2, bar.GetTipItem());
    EXPECT_FALSE(bar.GetToolTip()->IsOpen());
    MoveReal(OnBar(3 * 24 + 12, 12));
    EXPECT_TRUE(PumpUntil([&] { return bar.GetToolTip()->IsOpen(); }, 1000));
}

TEST_F(ScreenNoxToolbar, HotSwitchedAndDisabledLooksOnTheScreenshot)
{
    bar.SetSwitch(105, true);
    bar.Update();
    MoveReal(OnBar(12, 12));
    ASSERT_TRUE(PumpUntil([&] { return bar.GetHotItem() == 0 && bar.GetToolTip()->IsOpen(); }, 2000));
    ToolbarScreenPump(150);
    CRect shot;
    bar.GetWindowRect(&shot);
    shot.InflateRect(10, 10, 200, 90); // the tip below the bar as well
    ASSERT_TRUE(SaveScreenBmp("..\\window_toolbar.bmp", shot));
    BmpFile bmp;
    ASSERT_TRUE(bmp.Read("..\\window_toolbar.bmp"));
    auto at = [&](int x, int y) { return bmp.At(10 + x, 10 + y); };
    // Hot cell: the gradient runs from the scheme's main background at the top
    // to its popup highlight at the bottom.
    EXPECT_TRUE(Near(kFrom, at(1, 0))) << std::hex << at(1, 0);
    EXPECT_TRUE(Near(GradientRow(kFrom, kHighlight, 23, 24), at(1, 23))) << std::hex << at(1, 23);
    EXPECT_EQ(kImages[0], at(12, 12));
    // Plain cell, the gap item and the image's green made transparent.
    EXPECT_EQ(kBackground, at(24 + 1, 1));
    EXPECT_EQ(kBackground, at(24 + 5, 5));
    EXPECT_EQ(kImages[1], at(24 + 12, 12));
    // Disabled: the background dimmed by 0.9, the image unchanged.
    COLORREF dimmed = CDrawTools::DimColor(kBackground, 0.9);
    EXPECT_EQ(RGB(216, 216, 216), dimmed);
    EXPECT_EQ(dimmed, at(3 * 24 + 1, 1));
    EXPECT_EQ(dimmed, at(3 * 24 + 5, 5));
    EXPECT_EQ(kImages[3], at(3 * 24 + 12, 12));
    // Switched: the reversed gradient.
    EXPECT_TRUE(Near(kHighlight, at(4 * 24 + 1, 0))) << std::hex << at(4 * 24 + 1, 0);
    EXPECT_TRUE(Near(GradientRow(kHighlight, kFrom, 23, 24), at(4 * 24 + 1, 23))) << std::hex << at(4 * 24 + 1, 23);
    // A hot disabled cell keeps its dimmed look and a click posts nothing.
    ClickCell(3);
    ToolbarScreenPump(100);
    EXPECT_EQ(RGB(216, 216, 216), Pixel(3 * 24 + 1, 1));
    EXPECT_TRUE(host.received.Matches({}));
}

} // namespace
