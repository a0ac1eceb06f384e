/*
 * Opens real tips over a real owner window and compares what the object reports with what the
 * system's tip window answers. The fixture creates the owner before a test and destroys it after
 * the test's own tips have gone. The first tests need no pointer movement and check text, colours,
 * lifetime and the rule of one open tip. The later ones move the pointer, read pixels back from
 * the screen or change the active window, and pump messages so that the tip can react. Handles are
 * fetched while a tip is open, because a closed tip reports none.
 */
#include <gtest/gtest.h>
#include "QorToolTip.h"
#include "TestMsgSequence.h"
#include "WindowTestUtil.h"
#include <functional>
#include <string>
#include <vector>

namespace {

// Adds no state, only a way to read two protected members, so it behaves exactly as the tip it
// derives from.
class CExposedTip : public CQorToolTip
{
public:
    CRect TipRect() const { return m_rcTip; }
    int MaxWidth() const { return m_nMaxWidth; }
};

// The text of the tip's tool as the tip window gives it back.
CString TipText(HWND tip, HWND owner)
{
    // Zeroed, so that an unanswered request yields an empty string. The 256 sent with the message
    // is this size in characters, terminator included.
    wchar_t buffer[256] = {};
    TTTOOLINFOW info = {};
    info.cbSize = TTTOOLINFOW_V2_SIZE;
    // Window and id together name the tool. The lookup succeeds only if the tip registered its
    // tool under the owner's window with id 0.
    info.hwnd = owner;
    info.uId = 0;
    info.lpszText = buffer;
    ::SendMessageW(tip, TTM_GETTEXTW, 256, (LPARAM)&info);
    return CString(buffer);
}

class ToolTipTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A popup without a parent takes screen coordinates, so the point 450, 350 lies 50 pixels
        // right of and below the owner's top left corner. If creation fails, the fatal assertion
        // keeps the test body from running.
        ASSERT_TRUE(m_Owner.CreateEx(0, nullptr, L"Eigner", WS_POPUP | WS_VISIBLE, CRect(400, 300, 600, 400), nullptr,
                                     0));
        m_Point = CPoint(450, 350);
    }
    void TearDown() override { m_Owner.DestroyWindow(); }
    CWnd m_Owner;
    CPoint m_Point;
};

} // namespace

TEST(QorToolTip, Defaults)
{
    CExposedTip tip;
    EXPECT_FALSE(tip.IsOpen());
    EXPECT_FALSE(tip.GetUserColorsEnabled());
    EXPECT_TRUE(tip.GetAllowMouseOnTip());
    EXPECT_EQ(800, tip.MaxWidth());
    EXPECT_EQ(nullptr, tip.GetTipWindow());
#ifdef _WIN64
    // With 8-byte handles and pointers: 4 + 4 for size and flags, 8 + 8 for window and id, 16 for
    // the rectangle, then 8 each for instance, text and lParam, which makes 64.
    EXPECT_EQ(64, (int)TTTOOLINFOW_V2_SIZE) << "the tool record of the 64-bit layout, not the 32-bit 44";
#endif
}

TEST_F(ToolTipTest, ASecondTipClosesTheFirst)
{
    CQorToolTip first, second;
    first.OpenTip(&m_Owner, m_Point, L"Erster Hinweis", false);
    ASSERT_TRUE(first.IsOpen());
    // Kept in a variable because GetTipWindow returns null once the tip is closed, and the
    // destroyed window could not be checked through it.
    HWND firstWindow = first.GetTipWindow();
    ASSERT_TRUE(::IsWindow(firstWindow));
    EXPECT_TRUE(::IsWindowVisible(firstWindow));
    EXPECT_EQ(&first, CQorToolTip::GetOpenTip());

    second.OpenTip(&m_Owner, m_Point + CPoint(0, 40), L"Zweiter Hinweis", false, L"Titel", true, TTI_INFO);
    EXPECT_FALSE(first.IsOpen());
    EXPECT_FALSE(::IsWindow(firstWindow));
    EXPECT_TRUE(second.IsOpen());
    EXPECT_EQ(&second, CQorToolTip::GetOpenTip());

    // Closing the closed one leaves the open one alone only with 1.
    first.CloseTip(1);
    EXPECT_TRUE(second.IsOpen());
    // The object called is already closed. The 0 makes it reach the tip registered for the
    // process, here the one of another object.
    first.CloseTip(0);
    EXPECT_FALSE(second.IsOpen());
    EXPECT_EQ(nullptr, CQorToolTip::GetOpenTip());
}

TEST_F(ToolTipTest, TheTipWindowGivesTheTextBack)
{
    CQorToolTip tip;
    tip.OpenTip(&m_Owner, m_Point, L"Drehzahl \u00fcber 3000 1/min", false, L"Grenzwert", true, TTI_WARNING);
    ASSERT_TRUE(tip.IsOpen());
    HWND window = tip.GetTipWindow();
    // Title, icon and balloon belong to the tip window and add no tools of their own.
    EXPECT_EQ(1, (int)::SendMessageW(window, TTM_GETTOOLCOUNT, 0, 0));
    EXPECT_EQ(CString(L"Drehzahl \u00fcber 3000 1/min"), TipText(window, m_Owner.GetSafeHwnd()));
    EXPECT_EQ(TTS_BALLOON, ::GetWindowLongW(window, GWL_STYLE) & TTS_BALLOON);
    EXPECT_NE(0, ::GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST);

    tip.UpdateToolTipText(L"Drehzahl wieder im Bereich");
    // Asks the handle fetched before the update: the text has to change in the same window, not in
    // a newly opened one.
    EXPECT_EQ(CString(L"Drehzahl wieder im Bereich"), TipText(window, m_Owner.GetSafeHwnd()));
    tip.CloseTip();
    EXPECT_FALSE(::IsWindow(window));
}

TEST_F(ToolTipTest, UserColoursHoldForOneTipOnly)
{
    CQorToolTip tip;
    tip.SetUserColorsEnabled(true);
    tip.SetUserColors(RGB(255, 255, 255), RGB(0, 64, 128));
    tip.OpenTip(&m_Owner, m_Point, L"Farbig", false);
    ASSERT_TRUE(tip.IsOpen());
    EXPECT_EQ(RGB(0, 64, 128), (COLORREF)::SendMessageW(tip.GetTipWindow(), TTM_GETTIPBKCOLOR, 0, 0));
    EXPECT_EQ(RGB(255, 255, 255), (COLORREF)::SendMessageW(tip.GetTipWindow(), TTM_GETTIPTEXTCOLOR, 0, 0));
    tip.CloseTip();
    // CloseTip itself switches the user colours off, so a caller who wants them again must enable
    // and set them before the next opening.
    EXPECT_FALSE(tip.GetUserColorsEnabled());
    tip.OpenTip(&m_Owner, m_Point, L"Wieder normal", false);
    EXPECT_FALSE(tip.GetUserColorsEnabled());
    EXPECT_NE(RGB(0, 64, 128), (COLORREF)::SendMessageW(tip.GetTipWindow(), TTM_GETTIPBKCOLOR, 0, 0));
    // Enabled again (while the tip is open), the colours are the defaults
    // CloseTip left.
    tip.SetUserColorsEnabled(true);
    // Called while this object's own tip is still open. The blue and white of the first opening
    // must not come back.
    tip.OpenTip(&m_Owner, m_Point, L"Voreinstellung", false);
    // A COLORREF holds blue, green, red from the high byte down: 0xE0FFFF is red 255, green 255,
    // blue 224, a light yellow.
    EXPECT_EQ(0xE0FFFFu, (COLORREF)::SendMessageW(tip.GetTipWindow(), TTM_GETTIPBKCOLOR, 0, 0));
    EXPECT_EQ(0u, (COLORREF)::SendMessageW(tip.GetTipWindow(), TTM_GETTIPTEXTCOLOR, 0, 0));
}

TEST_F(ToolTipTest, TheDestructorClosesTheTip)
{
    // Declared outside the inner scope so that the handle can still be tested after the tip's
    // destructor has run.
    HWND window = nullptr;
    {
        CQorToolTip tip;
        tip.OpenTip(&m_Owner, m_Point, L"Kurz", true);
        window = tip.GetTipWindow();
        EXPECT_TRUE(::IsWindow(window));
    }
    EXPECT_FALSE(::IsWindow(window));
    // The static pointer must be cleared as well, or GetOpenTip would hand out an object that no
    // longer exists.
    EXPECT_EQ(nullptr, CQorToolTip::GetOpenTip());
}

// ---- with the real mouse ------------------------------------------------

namespace {
// Wine's hooks see the X pointer: the move goes through SendInput and SetCursorPos.
void PointerTo(CPoint p)
{
    MoveMouseTo(p.x, p.y);
    ::SetCursorPos(p.x, p.y);
    // The condition never holds, so messages are pumped for the whole 150 ms. The thread's mouse
    // hook runs only as the thread fetches its mouse messages.
    PumpUntil([] { return false; }, 150);
}
} // namespace

// The owner lies under the whole way of the pointer: the thread's hook sees
// only the moves over its own windows.
class ScreenToolTip : public ToolTipTest
{
protected:
    void SetUp() override
    {
        // The base creates the owner and must come first. The move then spreads it over x 100 to
        // 1100 and y 100 to 700, while m_Point stays at 450, 350.
        ToolTipTest::SetUp();
        m_Owner.MoveWindow(100, 100, 1000, 600);
    }
};

TEST_F(ScreenToolTip, ToleranceFiveStaysAtFiveClosesAtSix)
{
    WINDOW_REQUIRE_SCREEN();
    ::SetWindowPos(m_Owner.GetSafeHwnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    struct
    {
        // The tolerance counts per axis, not as a distance: (-5, -5) is about 7 pixels away and
        // stays open, while (-4, -6) closes through y alone.
        CPoint stays, closes;
    } moves[] = {{CPoint(5, 0), CPoint(6, 0)}, {CPoint(-5, -5), CPoint(-4, -6)}, {CPoint(0, 5), CPoint(6, 6)}};
    for (const auto& m : moves) {
        PointerTo(m_Point);
        CQorToolTip tip;
        tip.SetTolleranz(5);
        // Resting on the tip is allowed by default and could hold it open beyond 5 pixels, which
        // would hide the limit being measured.
        tip.SetAllowMouseOnTip(false);
        tip.OpenTip(&m_Owner, m_Point, L"Bleibt bis 5 Pixel", true);
        ASSERT_TRUE(tip.IsOpen());
        PointerTo(m_Point + m.stays);
        EXPECT_TRUE(tip.IsOpen()) << "moved by " << m.stays.x << ", " << m.stays.y;
        PointerTo(m_Point + m.closes);
        EXPECT_FALSE(tip.IsOpen()) << "moved by " << m.closes.x << ", " << m.closes.y;
    }
}

TEST_F(ScreenToolTip, TheMouseMayRestOnTheTip)
{
    WINDOW_REQUIRE_SCREEN();
    ::SetWindowPos(m_Owner.GetSafeHwnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    PointerTo(m_Point);
    CExposedTip tip;
    tip.OpenTip(&m_Owner, m_Point, L"Ein l\u00e4ngerer Hinweis, auf dem die Maus ruhen darf", true);
    ASSERT_TRUE(tip.IsOpen());
    CRect r;
    ::GetWindowRect(tip.GetTipWindow(), &r);
    // Guarantees that the point 10 pixels inside the right edge, used below, is more than 30
    // pixels from the left edge.
    ASSERT_GT(r.Width(), 40);
    // The tip rectangle is the window grown by the tolerance.
    CRect grown = r;
    // No tolerance was set on this tip, so 5 is the value a new object starts with.
    grown.InflateRect(5, 5);
    EXPECT_EQ(grown, tip.TipRect());
    PointerTo(CPoint(r.right - 10, r.top + r.Height() / 2));
    EXPECT_TRUE(tip.IsOpen()) << "on the tip";
    // The right edge of a rectangle is exclusive: grown by 5 it ends at r.right + 5, so r.right +
    // 4 is the last column inside.
    PointerTo(CPoint(r.right + 4, r.top + r.Height() / 2));
    EXPECT_TRUE(tip.IsOpen()) << "within the tolerance beside the tip";
    // Both points lie over the owner, so that the thread sees the moves.
    PointerTo(m_Point - CPoint(100, 100));
    EXPECT_FALSE(tip.IsOpen()) << "away from point and tip";
}

namespace {
// The channel sum runs from 0 to 765. A grey of 99 gives 297 and counts as ink, a grey of 100
// gives 300 and does not. CLR_INVALID from a failed GetPixel reads as white.
bool Ink(COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c) < 300; }

// The heights of the bands of rows with text (dark pixels) inside the
// window's one-pixel border, from the top.
std::vector<int> InkBands(HWND window)
{
    CRect r;
    ::GetWindowRect(window, &r);
    // Reads the screen rather than the window, so the result is what is really visible, including
    // anything that lies over the tip.
    HDC screen = ::GetDC(nullptr);
    std::vector<int> bands;
    bool inBand = false;
    for (int y = r.top + 1; y < r.bottom - 1; ++y) {
        bool ink = false;
        for (int x = r.left + 1; x < r.right - 1 && !ink; ++x)
            ink = Ink(::GetPixel(screen, x, y));
        // A dark row after a blank one starts a new band at 0, and the row itself is counted just
        // below. Rows blank, dark, dark, blank, dark give the heights 2 and 1.
        if (ink && !inBand)
            bands.push_back(0);
        if (ink)
            ++bands.back();
        inBand = ink;
    }
    ::ReleaseDC(nullptr, screen);
    return bands;
}

// The height of the ink of a line drawn whole in the font.
int WholeLineInk(HFONT font, const CString& line)
{
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    // Made from the screen's context, since a new memory context holds a one-pixel monochrome
    // bitmap and would yield a monochrome one.
    HBITMAP bits = ::CreateCompatibleBitmap(screen, 600, 80);
    ::ReleaseDC(nullptr, screen);
    HGDIOBJ oldBits = ::SelectObject(dc, bits);
    HGDIOBJ oldFont = ::SelectObject(dc, font);
    RECT all = {0, 0, 600, 80};
    ::FillRect(dc, &all, (HBRUSH)::GetStockObject(WHITE_BRUSH));
    ::SetTextColor(dc, 0);
    ::SetBkMode(dc, TRANSPARENT);
    RECT at = {10, 10, 590, 70};
    ::DrawTextW(dc, line, line.GetLength(), &at, DT_SINGLELINE | DT_NOPREFIX);
    int top = -1, bottom = -1;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 600; ++x)
            if (Ink(::GetPixel(dc, x, y))) {
                // Rows are scanned downwards, so the first hit fixes the top and each later one
                // moves the bottom. The break leaves only the column loop.
                if (top < 0)
                    top = y;
                bottom = y;
                break;
            }
    ::SelectObject(dc, oldFont);
    ::SelectObject(dc, oldBits);
    ::DeleteObject(bits);
    ::DeleteDC(dc);
    // Both rows are inclusive: ink from row 12 to row 26 is 15 high.
    return top < 0 ? 0 : bottom - top + 1;
}
} // namespace

// The tip is tall enough for its last line, with and without a title: that
// line's letters show whole, descenders included, as the tip's font draws
// them.
TEST_F(ScreenToolTip, TheLastLineShowsWhole)
{
    WINDOW_REQUIRE_SCREEN();
    ::SetWindowPos(m_Owner.GetSafeHwnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    const struct
    {
        const wchar_t* text;
        const wchar_t* title;
        // The part of the text after its last line break, drawn alone as the reference height.
        const wchar_t* last;
    } cases[] = {{L"Logik \u00fcbersetzen (Gr\u00f6\u00dfe pr\u00fcfen)", L"\u00dcbersetzen",
                  L"Logik \u00fcbersetzen (Gr\u00f6\u00dfe pr\u00fcfen)"},
                 {L"Zeile eins mit g\nZeile zwei mit jpq", L"Titel", L"Zeile zwei mit jpq"},
                 {L"Ohne Titel, mit g und p", L"", L"Ohne Titel, mit g und p"},
                 {L"Zwei Zeilen\nohne Titel gjpq", L"", L"ohne Titel gjpq"}};
    int n = 0;
    for (const auto& c : cases) {
        CQorToolTip tip;
        tip.OpenTip(&m_Owner, m_Point, c.text, false, c.title);
        ASSERT_TRUE(tip.IsOpen());
        HWND window = tip.GetTipWindow();
        // Gives the tip time to paint before its pixels are read.
        PumpUntil([] { return false; }, 200);
        ::UpdateWindow(window);
        CRect r;
        ::GetWindowRect(window, &r);
        std::string name = "..\\tooltip_lines_" + std::to_string(n++) + ".bmp";
        EXPECT_TRUE(SaveScreenBmp(name.c_str(), r));
        std::vector<int> bands = InkBands(window);
        // Fatal, because back() on an empty vector is undefined.
        ASSERT_FALSE(bands.empty()) << CString(c.text).ToNarrow();
        HFONT font = (HFONT)::SendMessageW(window, WM_GETFONT, 0, 0);
        // Earlier bands are the title and upper lines. A cut-off descender would make the last
        // band shorter than the reference.
        EXPECT_EQ(WholeLineInk(font, c.last), bands.back()) << CString(c.text).ToNarrow();
        tip.CloseTip();
    }
}

// A tip does not stay over what came after it: it closes when another
// window becomes the active one (a dialog over its owner), when a box
// disables its owner's window, and when its owner goes away.
TEST_F(ScreenToolTip, TheTipClosesWhenItsWindowIsNoLongerTheActiveOne)
{
    WINDOW_REQUIRE_SCREEN();
    ::SetForegroundWindow(m_Owner.GetSafeHwnd());
    // The tip must open over a window that is already active, or the change each case makes would
    // not be the only one.
    ASSERT_TRUE(PumpUntil([&] { return ::GetActiveWindow() == m_Owner.GetSafeHwnd(); }, 2000));
    const struct
    {
        const char* what;
        std::function<void(CWnd&)> act;
        std::function<void(CWnd&)> undo;
    } cases[] = {
        {"another window active",
         [](CWnd& over) {
             over.CreateEx(WS_EX_TOPMOST, nullptr, L"Frage", WS_POPUP | WS_VISIBLE, 500, 400, 200, 100, nullptr,
                           nullptr);
             ::SetForegroundWindow(over.GetSafeHwnd());
         },
         [](CWnd& over) { over.DestroyWindow(); }},
        {"owner disabled", [this](CWnd&) { m_Owner.EnableWindow(FALSE); },
         [this](CWnd&) { m_Owner.EnableWindow(TRUE); }},
        {"owner hidden", [this](CWnd&) { m_Owner.ShowWindow(SW_HIDE); },
         [this](CWnd&) { m_Owner.ShowWindow(SW_SHOW); }},
    };
    for (const auto& c : cases) {
        ::SetForegroundWindow(m_Owner.GetSafeHwnd());
        PumpUntil([&] { return ::GetActiveWindow() == m_Owner.GetSafeHwnd(); }, 2000);
        CQorToolTip tip;
        tip.OpenTip(&m_Owner, m_Point, L"0x00FA (250)", false);
        ASSERT_TRUE(tip.IsOpen());
        // Nothing changes for 300 ms, which shows that a later closing comes from the case's
        // action. Mouse closing is off for the same reason.
        PumpUntil([] { return false; }, 300);
        EXPECT_TRUE(tip.IsOpen()) << c.what << ": open while nothing changes";
        CWnd over;
        c.act(over);
        EXPECT_TRUE(PumpUntil([&] { return !tip.IsOpen(); }, 2000)) << c.what;
        // The owner is shared by the cases, so it must be enabled and visible again before the
        // next one opens its tip.
        c.undo(over);
    }
}
