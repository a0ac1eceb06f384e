/*
 * Drives a calendar control on the real screen and checks it in two ways: by the click reports
 * that reach the parent window and by pixels read back from the display. The fixture builds the
 * parent, a hidden placeholder and the calendar, which gets one rotation with two one-hour shifts.
 * A test chooses a view, waits until its fade is over and then reads the rectangles of days and
 * events, since these belong to the view drawn last. Input is mostly real mouse and key events, so
 * messages must be pumped between an action and its check.
 */
#include <gtest/gtest.h>
#include "NoxCalendarCtrl.h"
#include "DrawTools.h"
#include "TestMsgSequence.h"
#include "WindowTestUtil.h"
#include <stdio.h>
#include <string>

namespace {

// Replaces each character from 128 up by one question mark, so the length stays the same.
// "Frühschicht" becomes "Fr?hschicht", the spelling used in the expected clicks.
std::string CalendarScreenNarrow(const CString& text)
{
    std::string out;
    for (int i = 0; i < text.GetLength(); ++i)
        out += (char)(text[i] < 128 ? text[i] : '?');
    return out;
}

// Gives recorded and expected clicks the same text form, so they can be compared as strings. The
// word "left" is fixed text: a right click keeps it and has " right" appended by the caller.
std::string Click(const CNoxTime& t, const char* rotation, int event, CPoint p)
{
    char line[200];
    snprintf(line, sizeof(line), "%04d-%02d-%02d %02d:%02d %s ev=%d left (%ld,%ld)", t.GetYear(), t.GetMonth(),
             t.GetDay(), t.GetHour(), t.GetMinute(), rotation, event, (long)p.x, (long)p.y);
    return line;
}

// A visible test parent that records the calendar's click reports.
class ClickParent : public CWnd
{
public:
    TestMsgSequence clicks;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == CNoxCalendarCtrl::MSG_CLICK) {
            auto* info = (CNoxCalendarCtrl::CLICKINFO*)lParam;
            // The pointer from c_str() belongs to a temporary that lives until the end of the
            // whole expression, so it is still valid inside Click. A report without a rotation is
            // recorded as "-".
            clicks.Add(Click(info->time, info->rotation ? CalendarScreenNarrow(info->rotation->m_strTitle).c_str() : "-",
                             info->event, info->point) +
                       (info->rightButton ? " right" : ""));
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

void Pump(DWORD ms)
{
    DWORD start = ::GetTickCount();
    // The unsigned difference stays correct when the tick counter wraps. The limit lies a second
    // above the wait, so normally the condition ends it.
    PumpUntil([&] { return ::GetTickCount() - start >= ms; }, ms + 1000);
}

COLORREF ScreenPixel(HWND window, int x, int y)
{
    POINT p = {x, y};
    ::ClientToScreen(window, &p);
    // Reads from the DC of the whole screen, so the result is the colour really displayed there,
    // including that of another window lying on top.
    HDC screen = ::GetDC(nullptr);
    COLORREF c = ::GetPixel(screen, p.x, p.y);
    ::ReleaseDC(nullptr, screen);
    return c;
}

void CalendarScreenShow(CNoxCalendarCtrl& ctrl, CNoxCalendarCtrl::DisplayMode mode, CNoxTime time)
{
    ctrl.SetDisplayMode(mode, time);
    // The fade counter must be back at zero before rectangles or pixels are read; otherwise a
    // pixel could still be a mixture of two views.
    EXPECT_TRUE(PumpUntil([&] { return ctrl.GetFadeCounter() == 0; }, 3000));
    Pump(150);
}

void Shot(CNoxCalendarCtrl& ctrl, const char* path)
{
    RECT r;
    ::GetWindowRect(ctrl.GetSafeHwnd(), &r);
    EXPECT_TRUE(SaveScreenBmp(path, r)) << path;
}

} // namespace

class ScreenNoxCalendar : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WINDOW_REQUIRE_SCREEN();
        ASSERT_TRUE(parent.CreateEx(0, nullptr, L"Kalender", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 40, 40, 860,
                                    580, nullptr, nullptr));
        // Created without WS_VISIBLE, the placeholder itself never shows. Its rectangle leaves a
        // margin of 10 pixels within the 860 by 580 parent.
        placeholder.Create(L"", WS_CHILD, CRect(10, 10, 850, 570), &parent, 100);
        early = CNoxCalendarTurnus();
        early.m_strTitle = L"Fr\u00fchschicht";
        early.m_strText = L"Halle 2";
        // A COLORREF holds red in its low byte, so this is red 0xF0, green 0x80, blue 0x30. The
        // picture test looks for the same value on the screen.
        early.m_Color = 0x3080F0;
        // Starts and durations are parallel lists: entry i of both describes event i, and that
        // index comes back as the event number in a click report.
        early.m_Starts.Add(CNoxTime(2024, 10, 1, 9, 0, 0));
        early.m_Durations.Add(CNoxTimeSpan(1, 0, 0));
        early.m_Starts.Add(CNoxTime(2024, 10, 2, 9, 0, 0));
        early.m_Durations.Add(CNoxTimeSpan(1, 0, 0));
        // The array holds a pointer to the fixture's own member, so early has to outlive the
        // calendar window. TearDown destroys the window before the members go.
        rotations.Add(&early);
        calendar.SetTurnusArray(&rotations);
        ASSERT_TRUE(calendar.Create(&placeholder, 101));
        ::SetForegroundWindow(parent.GetSafeHwnd());
        Pump(200);
    }
    void TearDown() override
    {
        // TearDown also runs when SetUp stopped early, so either window may not exist. The
        // calendar goes first, while its parent is still there.
        if (calendar.GetSafeHwnd())
            calendar.DestroyWindow();
        if (parent.GetSafeHwnd())
            parent.DestroyWindow();
    }
    ClickParent parent;
    CStatic placeholder;
    CNoxCalendarCtrl calendar;
    CNoxCalendarTurnus early;
    CNoxArray<CNoxCalendarTurnus*> rotations;
};

TEST_F(ScreenNoxCalendar, ClicksOnADayASlotAndAnEventReachTheParent)
{
    HWND w = calendar.GetSafeHwnd();
    CalendarScreenShow(calendar, CNoxCalendarCtrl::DISPLAY_WEEK, CNoxTime(2024, 10, 1, 8, 0, 0));
    ASSERT_EQ(2, calendar.GetDrawnEventCount());
    EXPECT_EQ(0, calendar.GetDrawnEvent(0).event) << "Tuesday's block first";
    CRect tuesday = calendar.GetDayRecord(1).rect;
    // Rectangles are fetched again after every change of view, because the day records and drawn
    // events are refilled by each drawing.
    CPoint onEvent = CRect(calendar.GetDrawnEvent(0).rect).CenterPoint();
    CPoint besideEvent(tuesday.CenterPoint().x, tuesday.bottom - 30);
    ClickReal(w, onEvent.x, onEvent.y);
    Pump(150);
    ClickReal(w, besideEvent.x, besideEvent.y);
    Pump(150);

    CalendarScreenShow(calendar, CNoxCalendarCtrl::DISPLAY_DAY, CNoxTime(2024, 10, 1, 8, 0, 0));
    // Record 0 of the day view is the first time slot, expected at 08:00; the shift starts at
    // 09:00, so this click hits no event.
    CRect slot0 = calendar.GetDayRecord(0).rect;
    CPoint onSlot = slot0.CenterPoint();
    ClickReal(w, onSlot.x, onSlot.y);
    Pump(150);
    ASSERT_GT(calendar.GetDrawnEventCount(), 0);
    CPoint onDayEvent = CRect(calendar.GetDrawnEvent(0).rect).CenterPoint();
    ClickReal(w, onDayEvent.x, onDayEvent.y);
    Pump(150);

    CalendarScreenShow(calendar, CNoxCalendarCtrl::DISPLAY_MONTH, CNoxTime(2024, 10, 1, 8, 0, 0));
    CRect friday = calendar.GetDayRecord(4).rect; // Friday, October 4, no event
    CPoint onDay(friday.CenterPoint().x, friday.bottom - 8);
    ClickReal(w, onDay.x, onDay.y);
    Pump(150);

    // The expected times show what a day record carries in each view: noon in the week view, the
    // slot's start in the day view, and the display time's 08:00 in the month view.
    EXPECT_TRUE(parent.clicks.Matches({
        Click(CNoxTime(2024, 10, 1, 9, 0, 0), "Fr?hschicht", 0, onEvent),
        Click(CNoxTime(2024, 10, 1, 12, 0, 0), "-", -1, besideEvent),
        Click(CNoxTime(2024, 10, 1, 8, 0, 0), "-", -1, onSlot),
        Click(CNoxTime(2024, 10, 1, 9, 0, 0), "Fr?hschicht", 0, onDayEvent),
        Click(CNoxTime(2024, 10, 4, 8, 0, 0), "-", -1, onDay),
    }));
}

TEST_F(ScreenNoxCalendar, MonthWeekAndDayViewsAsPictures)
{
    HWND w = calendar.GetSafeHwnd();
    CNoxSettings* look = calendar.GetSettings();
    calendar.SetDisplayFeiertage(true, true);

    // Month view of today: today's cell in the highlight colour.
    CalendarScreenShow(calendar, CNoxCalendarCtrl::DISPLAY_WEEK, CNoxTime(true));
    CalendarScreenShow(calendar, CNoxCalendarCtrl::DISPLAY_MONTH, CNoxTime(true));
    Shot(calendar, "..\\calendar_month.bmp");
    int today = -1;
    // A month view has at most six rows of seven days. Records that hold no valid time are passed
    // over.
    for (int i = 0; i < 42; ++i) {
        CNoxTime t = calendar.GetDayRecord(i).time;
        if (t.GetValid() && t.IsToday())
            today = i;
    }
    ASSERT_GE(today, 0);
    CRect cell = calendar.GetDayRecord(today).rect;
    // Three pixels from the left edge lies beside the event lines, which start at five, and half
    // the height is clear of the day name. Only the cell's background is found there.
    EXPECT_EQ(look->Col_HighlightTextColor, ScreenPixel(w, cell.left + 3, cell.CenterPoint().y)) << "today";
    // Cell 10 serves as the ordinary day unless it is today, in which case its neighbour does.
    CRect other = calendar.GetDayRecord(today == 10 ? 11 : 10).rect;
    EXPECT_NE(look->Col_HighlightTextColor, ScreenPixel(w, other.left + 3, other.CenterPoint().y));

    // Week view with October 3 and the two early shifts.
    CalendarScreenShow(calendar, CNoxCalendarCtrl::DISPLAY_WEEK, CNoxTime(2024, 10, 2, 8, 0, 0));
    Shot(calendar, "..\\calendar_week.bmp");
    CRect wednesday = calendar.GetDayRecord(2).rect, thursday = calendar.GetDayRecord(3).rect;
    EXPECT_EQ(look->Col_ClientBackground, ScreenPixel(w, wednesday.CenterPoint().x, wednesday.bottom - 30));
    EXPECT_EQ(CDrawTools::DimColor(look->Col_ClientBackground, 0.8),
              ScreenPixel(w, thursday.CenterPoint().x, thursday.bottom - 30))
        << "the holiday's column";
    ASSERT_EQ(2, calendar.GetDrawnEventCount());
    CRect block = calendar.GetDrawnEvent(0).rect;
    EXPECT_EQ((COLORREF)0x3080F0, ScreenPixel(w, block.right - 4, block.top + 3)) << "an event block";

    // Day view: the shift from 09:00 to 10:00 fills its slots.
    CalendarScreenShow(calendar, CNoxCalendarCtrl::DISPLAY_DAY, CNoxTime(2024, 10, 1, 8, 0, 0));
    Shot(calendar, "..\\calendar_day.bmp");
    ASSERT_GT(calendar.GetDrawnEventCount(), 0);
    // The day view adds one drawn event per covered slot, so the last entry is the shift's last
    // slot. The title is written in the event's first slot.
    CRect slot = calendar.GetDrawnEvent(calendar.GetDrawnEventCount() - 1).rect;
    EXPECT_EQ((COLORREF)0x3080F0, ScreenPixel(w, slot.right - 10, slot.CenterPoint().y));
    CRect free = calendar.GetDayRecord(0).rect;
    // Hour 8 is even, and only odd hours are dimmed, so the plain active colour is expected.
    EXPECT_EQ(look->Col_ActiveArea, ScreenPixel(w, free.right - 10, free.CenterPoint().y)) << "08:00 is free";
}

TEST_F(ScreenNoxCalendar, RightClickOnTheDayTitleOpensNoMenu)
{
    CalendarScreenShow(calendar, CNoxCalendarCtrl::DISPLAY_DAY, CNoxTime(2024, 10, 1, 8, 0, 0));
    CRect title = calendar.GetTitleRect();
    // SendMessage returns after the control has handled the message, so the click list can be
    // checked without pumping.
    calendar.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(title.CenterPoint().x, title.CenterPoint().y));
    EXPECT_TRUE(parent.clicks.Matches({})) << "neither a menu nor a click report";
}

namespace {
// Keys for the selector menu, typed from a timer while the menu's own loop
// runs: the second entry of the main menu (the weeks), into it, one down.
void CALLBACK ChooseSecondWeek(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(nullptr, id);
    // The first key down selects the first entry and the next one the weeks. Right opens that
    // submenu on week 1, and one more down reaches week 2.
    for (WORD key : {VK_DOWN, VK_DOWN, VK_RIGHT, VK_DOWN, VK_RETURN}) {
        KeyReal(key);
        Sleep(60);
    }
}

void RightClickReal(HWND window, int x, int y)
{
    POINT p = {x, y};
    ::ClientToScreen(window, &p);
    MoveMouseTo(p.x, p.y);
    // Lets the window handle the mouse move before the button events arrive at the new position.
    Pump(100);
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_MOUSE;
    in[0].mi.dwFlags = MOUSEEVENTF_RIGHTDOWN;
    in[1].mi.dwFlags = MOUSEEVENTF_RIGHTUP;
    ::SendInput(2, in, sizeof(INPUT));
}
} // namespace

TEST_F(ScreenNoxCalendar, WeekSelectorFromTheTitleMovesToTheChosenWeek)
{
    CalendarScreenShow(calendar, CNoxCalendarCtrl::DISPLAY_WEEK, CNoxTime(2024, 10, 2, 8, 0, 0));
    // The timer has to be set before the click: an open menu runs its own message loop, and only
    // something dispatched by that loop can type the keys.
    CRect title = calendar.GetTitleRect();
    ::SetTimer(nullptr, 0, 400, ChooseSecondWeek);
    RightClickReal(calendar.GetSafeHwnd(), title.CenterPoint().x, title.CenterPoint().y);
    PumpUntil([&] { return calendar.GetDisplayTime().GetCalendarWeek() == 2; }, 4000);
    EXPECT_EQ(2, calendar.GetDisplayTime().GetCalendarWeek());
    EXPECT_EQ(2024, calendar.GetDisplayTime().GetYear());
    EXPECT_EQ(8, calendar.GetDisplayTime().GetHour()) << "the time of day stays";
    EXPECT_TRUE(parent.clicks.Matches({})) << "a click in the title is no day click";
}

TEST_F(ScreenNoxCalendar, TipOverAnEventStaysForSmallMovesAndGoesBeyond)
{
    HWND w = calendar.GetSafeHwnd();
    CalendarScreenShow(calendar, CNoxCalendarCtrl::DISPLAY_WEEK, CNoxTime(2024, 10, 2, 8, 0, 0));
    ASSERT_EQ(2, calendar.GetDrawnEventCount());
    CPoint onEvent = CRect(calendar.GetDrawnEvent(0).rect).CenterPoint();
    auto moveTo = [&](int x, int y) {
        POINT p = {x, y};
        ::ClientToScreen(w, &p);
        MoveMouseTo(p.x, p.y);
    };
    // Starting ten pixels to the side, still on the same block, makes the next call a real
    // movement over the event.
    moveTo(onEvent.x - 10, onEvent.y);
    Pump(100);
    moveTo(onEvent.x, onEvent.y);
    PumpUntil([] { return CQorToolTip::GetOpenTip() != nullptr; }, 2000);
    CQorToolTip* tip = CQorToolTip::GetOpenTip();
    ASSERT_NE(nullptr, tip) << "a tip after half a second over the event";
    HWND tipWindow = tip->GetTipWindow();
    ASSERT_NE(nullptr, tipWindow);
    Pump(300);
    RECT area;
    ::GetWindowRect(tipWindow, &area);
    RECT shot = {area.left - 150, area.top - 60, area.right + 20, area.bottom + 20};
    EXPECT_TRUE(SaveScreenBmp("..\\calendar_tip.bmp", shot));

    moveTo(onEvent.x + 2, onEvent.y + 1);
    Pump(800);
    // Comparing window handles shows that the same tip stayed open, not merely that some tip is
    // open after the move.
    EXPECT_EQ(tipWindow, CQorToolTip::GetOpenTip() ? CQorToolTip::GetOpenTip()->GetTipWindow() : nullptr)
        << "two pixels keep the open tip";

    CRect friday = calendar.GetDayRecord(4).rect;
    moveTo(friday.CenterPoint().x, friday.bottom - 40);
    Pump(900);
    // Either form of absence is accepted: no tip object at all, or one that is no longer open.
    EXPECT_TRUE(CQorToolTip::GetOpenTip() == nullptr || !CQorToolTip::GetOpenTip()->IsOpen())
        << "no event under the mouse: no tip";
}

TEST_F(ScreenNoxCalendar, RightClickOnADayReportsTheRightButton)
{
    CalendarScreenShow(calendar, CNoxCalendarCtrl::DISPLAY_MONTH, CNoxTime(2024, 10, 1, 8, 0, 0));
    CRect friday = calendar.GetDayRecord(4).rect;
    CPoint onDay(friday.CenterPoint().x, friday.bottom - 8);
    RightClickReal(calendar.GetSafeHwnd(), onDay.x, onDay.y);
    Pump(300);
    EXPECT_TRUE(parent.clicks.Matches({Click(CNoxTime(2024, 10, 4, 8, 0, 0), "-", -1, onDay) + " right"}));
}
