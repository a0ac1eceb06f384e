/*
 * Drives a calendar control through its public interface inside a hidden host window, and checks
 * the date arithmetic behind it directly without any window. A typical window test builds its own
 * `Calendar`, picks a view and a time, then reads back the records, rectangles, event list or
 * canvas pixels that the control produced. Selector choices are sent as the command messages a
 * menu would send, so their effect can be read from the display time right afterwards. Records are
 * filled as soon as the view is set, but after a change of view the pixels are final only once the
 * timer-driven fade has run down. Expected dates are compared as text, which makes a failed check
 * readable.
 */
#include <gtest/gtest.h>
#include "NoxCalendarCtrl.h"
#include "TestMsgSequence.h"
#include "WindowTestUtil.h"
#include <memory>
#include <stdio.h>
#include <string>
#include <vector>

namespace {

// Keeps the ASCII characters and turns every other UTF-16 unit into '?', so the result has as many
// characters as `text` and can go through the narrow `%s` of snprintf.
std::string Narrow(const CString& text)
{
    std::string out;
    for (int i = 0; i < text.GetLength(); ++i)
        out += (char)(text[i] < 128 ? text[i] : '?');
    return out;
}

// A hidden popup that holds the control and records the click reports.
class CalendarHost : public CWnd
{
public:
    TestMsgSequence clicks;

    bool Open(int width, int height)
    {
        return CreateEx(0, nullptr, L"CalendarHost", WS_POPUP | WS_CLIPCHILDREN, 0, 0, width, height, nullptr,
                        nullptr) != FALSE;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The report is turned into text while the message is being handled, so the log keeps no
        // pointer into `info`. A left click on event 0 of a rotation titled Abstimmung reads
        // "2024-10-07 09:15 Abstimmung ev=0 left (10,20)"; a click without a rotation has "-" in
        // place of the title. The string from `Narrow` is a temporary that lives until the
        // snprintf call is complete.
        if (message == CNoxCalendarCtrl::MSG_CLICK) {
            auto* info = (CNoxCalendarCtrl::CLICKINFO*)lParam;
            char line[200];
            snprintf(line, sizeof(line), "%04d-%02d-%02d %02d:%02d %s ev=%d %s (%ld,%ld)", info->time.GetYear(),
                     info->time.GetMonth(), info->time.GetDay(), info->time.GetHour(), info->time.GetMinute(),
                     info->rotation ? Narrow(info->rotation->m_strTitle).c_str() : "-", info->event,
                     info->rightButton ? "right" : "left", (long)info->point.x, (long)info->point.y);
            clicks.Add(line);
            EXPECT_NE(nullptr, info->control);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// The control over a placeholder that fills the host.
struct Calendar
{
    // The host is declared first and so destroyed last: the child window objects are gone before
    // their parent object.
    CalendarHost host;
    CStatic placeholder;
    CNoxCalendarCtrl ctrl;

    Calendar(int width, int height)
    {
        // EXPECT rather than ASSERT, because a constructor cannot use the `return` that a fatal
        // gtest assertion contains.
        EXPECT_TRUE(host.Open(width, height));
        placeholder.Create(L"", WS_CHILD, CRect(0, 0, width, height), &host, 4711);
        EXPECT_TRUE(ctrl.Create(&placeholder, 4712));
    }
    ~Calendar()
    {
        // Destroys the control's window while the C++ object is still complete, and before the
        // parent window, whose destruction would take its children along.
        ctrl.DestroyWindow();
        host.DestroyWindow();
    }
};

// The canvas's pixels, top-down rows of 0x00RRGGBB.
struct Pixels
{
    int width = 0, height = 0;
    std::vector<unsigned> data;
    // Swaps red and blue: a DIB pixel is 0x00RRGGBB, a COLORREF is 0x00BBGGRR. The pixel
    // 0x00F0A040 therefore comes back as 0x0040A0F0. There is no range check, so x and y must lie
    // within the canvas.
    COLORREF At(int x, int y) const
    {
        unsigned v = data[(size_t)y * width + x];
        return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    }
};

// Copies the canvas into a 32-bit DIB section, whose memory can be read directly, and returns the
// pixels by value. Later drawing does not change a picture taken earlier, so two states can be
// compared.
Pixels Read(CDrawCanvas* canvas)
{
    Pixels p;
    CSize size = canvas->GetDCSize();
    p.width = size.cx;
    p.height = size.cy;
    p.data.resize((size_t)size.cx * size.cy);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = size.cx;
    // A negative height makes the DIB top-down, so row 0 is the top one and `At` can use y * width
    // + x.
    info.bmiHeader.biHeight = -size.cy;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP dib = ::CreateDIBSection(canvas->GetSafeHdc(), &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = ::CreateCompatibleDC(canvas->GetSafeHdc());
    HGDIOBJ old = ::SelectObject(dc, dib);
    ::BitBlt(dc, 0, 0, size.cx, size.cy, canvas->GetSafeHdc(), 0, 0, SRCCOPY);
    ::GdiFlush();
    // Must come after GdiFlush, because GDI may still hold the blit in its batch, and before
    // DeleteObject, which frees `bits`. One copy is enough since rows of 32-bit pixels have no
    // padding.
    memcpy(p.data.data(), bits, p.data.size() * 4);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    ::DeleteObject(dib);
    return p;
}

// Formats to the minute and drops the seconds, so two times that differ only in seconds compare
// equal here.
std::string Date(const CNoxTime& t)
{
    char text[32];
    snprintf(text, sizeof(text), "%04d-%02d-%02d %02d:%02d", t.GetYear(), t.GetMonth(), t.GetDay(), t.GetHour(),
             t.GetMinute());
    return text;
}

CString LocaleName(LCTYPE type)
{
    // Zeroed so that a failed lookup gives an empty string instead of random characters.
    wchar_t buffer[64] = {};
    ::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, type, buffer, 64);
    return CString(buffer);
}

// The items of submenu `index` of the selector: (id, text).
std::vector<std::pair<UINT, std::wstring>> SubmenuItems(CMenu& menu, int index)
{
    std::vector<std::pair<UINT, std::wstring>> items;
    // GetSubMenu yields null when the position has no submenu. The empty list then fails the size
    // assertions of the callers before they index into it.
    CMenu* sub = menu.GetSubMenu(index);
    if (!sub)
        return items;
    for (int i = 0; i < sub->GetMenuItemCount(); ++i) {
        CString text;
        sub->GetMenuString(i, text, MF_BYPOSITION);
        items.push_back({sub->GetMenuItemID(i), std::wstring(text.GetString())});
    }
    return items;
}

// The view switched and its fade run to the end.
void Show(CNoxCalendarCtrl& ctrl, CNoxCalendarCtrl::DisplayMode mode, CNoxTime time)
{
    // A change of view starts a fade that moves on with timer messages, so messages have to be
    // pumped until the counter is 0. Pixels read earlier would still contain the old view. The
    // wait fails after three seconds rather than hanging.
    ctrl.SetDisplayMode(mode, time);
    EXPECT_TRUE(PumpUntil([&] { return ctrl.GetFadeCounter() == 0; }, 3000));
}

// SendMessage returns after the command has been handled, so the new display time can be checked
// on the next line. The zero high word marks the command as coming from a menu.
void Command(CNoxCalendarCtrl& ctrl, UINT id) { ctrl.SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0); }

CNoxCalendarTurnus Rotation(const wchar_t* title, COLORREF colour)
{
    CNoxCalendarTurnus r;
    r.m_strTitle = title;
    r.m_Color = colour;
    return r;
}

// Adds to both arrays, which belong together by index: event i starts at `m_Starts[i]` and lasts
// `m_Durations[i]`. A start added without a duration shifts nothing by itself, but a duration
// added later then fills the first free index.
void AddEvent(CNoxCalendarTurnus& r, CNoxTime start, long long seconds)
{
    r.m_Starts.Add(start);
    CNoxTimeSpan span;
    span.SetTotalSeconds(seconds);
    r.m_Durations.Add(span);
}

} // namespace

TEST(NoxCalendarArithmetic, SelectorWeeksAndWeekSteps)
{
    struct Case
    {
        int year, weeks;
    } cases[] = {{2015, 53}, {2019, 52}, {2020, 53}, {2021, 52}, {2024, 52}, {2026, 53}, {2032, 53}};
    for (const Case& c : cases)
        EXPECT_EQ(c.weeks, NoxCalendar::GetSelectorWeeks(c.year)) << c.year;

    CNoxTime reached;
    ASSERT_TRUE(NoxCalendar::MoveToCalendarWeek(CNoxTime(2020, 6, 17, 9, 30, 0), 53, reached));
    EXPECT_EQ("2020-12-28 09:30", Date(reached)) << "the week's Monday, time of day kept";
    ASSERT_TRUE(NoxCalendar::MoveToCalendarWeek(CNoxTime(2020, 6, 17, 9, 30, 0), 1, reached));
    EXPECT_EQ("2019-12-30 09:30", Date(reached)) << "week 1 of 2020 begins in December 2019";
    // A recognisable value that the rejected call has to leave as it is: on failure the output
    // time is not written.
    CNoxTime untouched(1999, 1, 1);
    reached = untouched;
    EXPECT_FALSE(NoxCalendar::MoveToCalendarWeek(CNoxTime(2024, 6, 17), 53, reached)) << "2024 has 52 weeks";
    EXPECT_EQ("1999-01-01 00:00", Date(reached));

    // The day is cut to the length of the target month: 31 January becomes 29 February in 2024 and
    // 28 February in 2023.
    EXPECT_EQ("2024-02-29 10:00", Date(NoxCalendar::WithYearMonth(CNoxTime(2024, 1, 31, 10, 0, 0), 2024, 2)));
    EXPECT_EQ("2023-02-28 10:00", Date(NoxCalendar::WithYearMonth(CNoxTime(2024, 1, 31, 10, 0, 0), 2023, 2)));
    // Weeks begin on Monday, so a Sunday goes back six days, here from 1 October to 25 September,
    // with the hour kept.
    EXPECT_EQ("2023-09-25 08:00", Date(NoxCalendar::GetMonday(CNoxTime(2023, 10, 1, 8, 0, 0)))) << "a Sunday";
}

TEST(NoxCalendarArithmetic, RotationEventsAndTheirDays)
{
    CNoxCalendarTurnus r = Rotation(L"Nacht", 0x80FF80);
    AddEvent(r, CNoxTime(2024, 10, 6, 22, 0, 0), 4 * 3600);
    r.m_Starts.Add(CNoxTime(2024, 10, 7, 6, 0, 0)); // without a duration: 15 minutes
    r.m_nUser1 = 7;
    EXPECT_EQ("2024-10-07 06:15", Date(r.GetEventEnd(1)));
    EXPECT_EQ("2024-10-07 02:00", Date(r.GetEventEnd(0)));
    // Moves the second event to 22:00. The duration added next lands at index 1 and replaces the
    // 15-minute default, giving an end at 02:00 on 8 October.
    r.m_Starts[1] = CNoxTime(2024, 10, 7, 22, 0, 0);
    r.m_Durations.Add(CNoxTimeSpan(4, 0, 0));
    CNoxCalendarTurnus copy(r);
    EXPECT_EQ(2, copy.m_Starts.GetSize());
    EXPECT_EQ(7, copy.m_nUser1);
    EXPECT_EQ(L"Nacht", copy.m_strTitle);
    CNoxTime end = r.GetEventEnd(1);
    EXPECT_EQ("2024-10-08 02:00", Date(end));
    EXPECT_TRUE(NoxCalendar::EventOnDay(r.m_Starts[1], end, CNoxTime(2024, 10, 7)));
    // Only the calendar day counts: noon on 8 October is ten hours after the event's end at 02:00,
    // yet the event belongs to that day.
    EXPECT_TRUE(NoxCalendar::EventOnDay(r.m_Starts[1], end, CNoxTime(2024, 10, 8, 12, 0, 0)));
    EXPECT_FALSE(NoxCalendar::EventOnDay(r.m_Starts[1], end, CNoxTime(2024, 10, 9)));
    EXPECT_FALSE(NoxCalendar::EventOnDay(r.m_Starts[1], end, CNoxTime(2024, 10, 6)));
}

TEST(NoxCalendarArithmetic, DaySlotsHalveUnderTwentyPixels)
{
    // The slot height starts from quarter hours over the space left by 46 + 8 pixels, with the
    // fraction dropped. While it is too small, the slots per hour are halved and the height is
    // doubled. For 600 pixels and eight hours, 546 / 32 = 17 becomes 34 at two slots per hour. At
    // 330 pixels the result is 32, not 276 / 8 = 34, because the truncated value is what gets
    // doubled.
    struct Case
    {
        int first, end, height, perHour, slotH;
    } cases[] = {
        {8, 16, 600, 2, 34},  // quarter hours of 17 pixels are too small
        {8, 16, 1200, 4, 35}, // (1200 - 46 - 8) / 32
        {8, 16, 330, 1, 32},  // (330 - 54) / 32 = 8, 16, 32
        {0, 24, 3000, 4, 30},
    };
    for (const Case& c : cases) {
        NoxCalendar::DaySlots slots;
        ASSERT_TRUE(NoxCalendar::GetDaySlots(c.first, c.end, c.height, 40, slots));
        EXPECT_EQ(c.perHour, slots.perHour) << c.height;
        EXPECT_EQ(c.slotH, slots.height) << c.height;
        EXPECT_EQ(3600 / c.perHour, slots.seconds);
    }
    NoxCalendar::DaySlots slots;
    // A range with no hours has no slots, and the call reports that instead of dividing by zero
    // slots.
    EXPECT_FALSE(NoxCalendar::GetDaySlots(10, 10, 600, 40, slots));
}

TEST(NoxCalendarCtrl, StateAtConstructionAndNamesFromTheLocale)
{
    CNoxCalendarCtrl ctrl;
    EXPECT_EQ(CNoxCalendarCtrl::DISPLAY_MONTH, ctrl.GetDisplayMode());
    EXPECT_EQ(40, ctrl.GetHeaderHeight());
    EXPECT_TRUE(ctrl.GetMarkToday());
    EXPECT_EQ(8, ctrl.GetFirstHour());
    EXPECT_EQ(16, ctrl.GetEndHour());
    CNoxTime shown = ctrl.GetDisplayTime();
    EXPECT_TRUE(CNoxTime::IsToday(shown));
    for (int m = 1; m <= 12; ++m)
        EXPECT_EQ(LocaleName(LOCALE_SMONTHNAME1 + m - 1), ctrl.GetMonthName(m)) << m;
    // The locale counts from Monday, the control from Sunday.
    EXPECT_EQ(LocaleName(LOCALE_SDAYNAME7), ctrl.GetDayName(0, false));
    EXPECT_EQ(LocaleName(LOCALE_SDAYNAME1), ctrl.GetDayName(1, false));
    EXPECT_EQ(LocaleName(LOCALE_SABBREVDAYNAME6), ctrl.GetDayName(6, true));
    EXPECT_EQ(L"Heilige 3 K\u00f6nige", CNoxCalendarCtrl::GetHolidayName(7));
    EXPECT_EQ(L"???", CNoxCalendarCtrl::GetHolidayName(14));
}

TEST(NoxCalendarCtrl, CreateWithoutPlaceholderFails)
{
    CNoxCalendarCtrl ctrl;
    EXPECT_FALSE(ctrl.Create(nullptr, 1));
    EXPECT_EQ(nullptr, ctrl.GetSafeHwnd());
}

TEST(NoxCalendarCtrl, SelectorMenusOfTheWeekAndMonthViews)
{
    Calendar cal(700, 500);
    CMenu menu;
    cal.ctrl.SetDisplayMode(CNoxCalendarCtrl::DISPLAY_WEEK, CNoxTime(2020, 5, 4, 12, 0, 0));
    ASSERT_TRUE(cal.ctrl.BuildSelectorMenu(menu));
    CString label;
    menu.GetMenuString(0, label, MF_BYPOSITION);
    EXPECT_EQ(L"Jahr", label);
    menu.GetMenuString(1, label, MF_BYPOSITION);
    EXPECT_EQ(L"KW", label);
    // The year items run from ten years before the shown year to ten years after it, so an id
    // stands for an offset and not for a fixed year: 1090 is 2010 while 2020 is shown, and 1110 is
    // 2030.
    auto years = SubmenuItems(menu, 0);
    ASSERT_EQ(21u, years.size());
    EXPECT_EQ(1090u, years[0].first);
    EXPECT_EQ(L"2010", years[0].second);
    EXPECT_EQ(L"2030", years[20].second);
    auto weeks = SubmenuItems(menu, 1);
    ASSERT_EQ(53u, weeks.size());
    for (size_t i = 0; i < weeks.size(); ++i) {
        // Week n has the id 1020 + n, so the 53rd week takes 1073. Months follow the same pattern
        // from 1000, with January at 1001.
        EXPECT_EQ(1021u + i, weeks[i].first);
        EXPECT_EQ(std::to_wstring(i + 1), weeks[i].second);
    }
    // Frees the menu handle so that the same CMenu object can be filled again by the next call.
    menu.DestroyMenu();

    cal.ctrl.SetDisplayMode(CNoxCalendarCtrl::DISPLAY_WEEK, CNoxTime(2024, 5, 6, 12, 0, 0));
    ASSERT_TRUE(cal.ctrl.BuildSelectorMenu(menu));
    weeks = SubmenuItems(menu, 1);
    ASSERT_EQ(52u, weeks.size());
    EXPECT_EQ(1072u, weeks.back().first);
    menu.DestroyMenu();

    cal.ctrl.SetLocalization(L"Year", L"Month", L"Day", L"CW");
    cal.ctrl.SetDisplayMode(CNoxCalendarCtrl::DISPLAY_MONTH, CNoxTime(2024, 5, 6, 12, 0, 0));
    ASSERT_TRUE(cal.ctrl.BuildSelectorMenu(menu));
    menu.GetMenuString(1, label, MF_BYPOSITION);
    EXPECT_EQ(L"Month", label);
    auto months = SubmenuItems(menu, 1);
    ASSERT_EQ(12u, months.size());
    EXPECT_EQ(1001u, months[0].first);
    EXPECT_EQ(std::wstring(LocaleName(LOCALE_SMONTHNAME2).GetString()), months[1].second);
    menu.DestroyMenu();

    cal.ctrl.SetDisplayMode(CNoxCalendarCtrl::DISPLAY_DAY, CNoxTime(2024, 5, 6, 12, 0, 0));
    EXPECT_FALSE(cal.ctrl.BuildSelectorMenu(menu)) << "the day view has no selector";
}

TEST(NoxCalendarCtrl, SelectorCommandsKeepTheDayWithinTheMonth)
{
    Calendar cal(700, 500);
    cal.ctrl.SetDisplayMode(CNoxCalendarCtrl::DISPLAY_MONTH, CNoxTime(2024, 1, 31, 10, 20, 0));
    // Ids count from 1000 for months, so 1002 is February. The commands build on each other: each
    // one starts from the time the previous one left.
    Command(cal.ctrl, 1002);
    EXPECT_EQ("2024-02-29 10:20", Date(cal.ctrl.GetDisplayTime()));
    Command(cal.ctrl, 1090);
    EXPECT_EQ("2014-02-28 10:20", Date(cal.ctrl.GetDisplayTime())) << "item 1090 is ten years back";
    // 1110 is ten years ahead of the shown 2014. The day stays at 28 although 2024 has a 29
    // February, because the earlier cut to 28 is not remembered.
    Command(cal.ctrl, 1110);
    EXPECT_EQ("2024-02-28 10:20", Date(cal.ctrl.GetDisplayTime()));
    Command(cal.ctrl, 1012);
    EXPECT_EQ("2024-12-28 10:20", Date(cal.ctrl.GetDisplayTime()));

    cal.ctrl.SetDisplayMode(CNoxCalendarCtrl::DISPLAY_WEEK, CNoxTime(2020, 3, 4, 7, 0, 0));
    Command(cal.ctrl, 1020 + 53);
    EXPECT_EQ("2020-12-28 07:00", Date(cal.ctrl.GetDisplayTime())) << "the week's Monday";
    EXPECT_EQ(53, cal.ctrl.GetDisplayTime().GetCalendarWeek());
    Command(cal.ctrl, 1020 + 2);
    EXPECT_EQ("2020-01-06 07:00", Date(cal.ctrl.GetDisplayTime()));
    Command(cal.ctrl, 1020 + 60);
    EXPECT_EQ("2020-01-06 07:00", Date(cal.ctrl.GetDisplayTime())) << "a week the year lacks changes nothing";
}

TEST(NoxCalendarCtrl, MonthViewRowsStartOnMonday)
{
    Calendar cal(700, 500);
    cal.ctrl.SetMarkToday(false);
    cal.ctrl.SetDisplayMode(CNoxCalendarCtrl::DISPLAY_MONTH, CNoxTime(2023, 10, 15, 9, 0, 0));
    // The grid begins on the Monday on or before the first of the month. Record 41 is then 41 days
    // after 25 September, which is 5 November, the last cell of the sixth row.
    EXPECT_EQ("2023-09-25 09:00", Date(cal.ctrl.GetDayRecord(0).time)) << "October 2023 starts on a Sunday";
    EXPECT_TRUE(cal.ctrl.GetDayRecord(41).time.GetValid()) << "six rows";
    EXPECT_EQ("2023-11-05 09:00", Date(cal.ctrl.GetDayRecord(41).time));

    cal.ctrl.SetDisplayMode(CNoxCalendarCtrl::DISPLAY_MONTH, CNoxTime(2021, 2, 10, 9, 0, 0));
    EXPECT_EQ("2021-02-01 09:00", Date(cal.ctrl.GetDayRecord(0).time));
    EXPECT_TRUE(cal.ctrl.GetDayRecord(27).time.GetValid());
    // An invalid time marks the end of the records in use. Loops over the 42 cells rely on this to
    // stop early.
    EXPECT_FALSE(cal.ctrl.GetDayRecord(28).time.GetValid()) << "February 2021: four rows";
    // Cells: 7 columns of (700 - 10) / 7 pixels, rows of (500 - 40 - 6) / 4.
    CRect first = cal.ctrl.GetDayRecord(0).rect, second = cal.ctrl.GetDayRecord(8).rect;
    // Columns are 690 / 7 = 98 pixels wide and rows 454 / 4 = 113 high. Record 8 is the second
    // column of the second row, so it lies at 7 + 98 = 105 and 45 + 113 = 158. Each rectangle is
    // four pixels smaller than its cell in both directions.
    EXPECT_EQ(CRect(7, 45, 101, 154), first);
    EXPECT_EQ(CRect(105, 158, 199, 267), second);
    CRect title = cal.ctrl.GetTitleRect();
    EXPECT_EQ(5, title.top);
    EXPECT_NEAR(350, title.CenterPoint().x, 1) << "centred";
}

TEST(NoxCalendarCtrl, ResizeTakesTheNewHeaderHeightAndSize)
{
    Calendar cal(700, 500);
    cal.ctrl.SetMarkToday(false);
    cal.ctrl.SetDisplayMode(CNoxCalendarCtrl::DISPLAY_MONTH, CNoxTime(2021, 2, 10, 9, 0, 0));
    // Five pixels stay free on the left, right and bottom; the top edge is the header height.
    EXPECT_EQ(CRect(5, 40, 695, 495), cal.ctrl.GetContentRect());
    cal.ctrl.SetHeaderHeight(60);
    cal.ctrl.Redraw();
    EXPECT_EQ(40, cal.ctrl.GetContentRect().top) << "the content rect waits for the next canvas";
    // Resizing builds a canvas of the new size, and only with it does the header height of 60
    // reach the content rectangle and the day cells.
    cal.ctrl.Resize(CRect(0, 0, 600, 400));
    EXPECT_EQ(CSize(600, 400), cal.ctrl.GetCanvas()->GetDCSize());
    EXPECT_EQ(CRect(5, 60, 595, 395), cal.ctrl.GetContentRect());
    EXPECT_EQ(60 + 3 + 2, cal.ctrl.GetDayRecord(0).rect.top);
}

// The holiday label boxes and names of 2020 to 2030 stand on exactly the days
// of the holiday list: a picture with holidays and names against one without.
TEST(NoxCalendarCtrl, HolidayMarksAreTheDaysOfTheHolidayList)
{
    Calendar cal(700, 520);
    cal.ctrl.SetMarkToday(false);
    int checked = 0;
    for (int year = 2020; year <= 2030; ++year) {
        CNoxArray<CNoxFeiertage::NoxFeiertagInfo> list;
        // Reaches a month beyond both ends of the year, because the grids of January and December
        // also show days of the neighbouring years.
        CNoxFeiertage::GetFeiertage(&list, CNoxTime(year - 1, 12, 1), CNoxTime(year + 1, 1, 31), 7);
        // Compares year, month and day only, since the records carry the 12:00 of `shown` as their
        // time.
        auto isHoliday = [&](const CNoxTime& day) {
            for (int i = 0; i < list.GetSize(); ++i)
                if (list[i].date.GetYear() == day.GetYear() && list[i].date.GetMonth() == day.GetMonth() &&
                    list[i].date.GetDay() == day.GetDay())
                    return true;
            return false;
        };
        for (int month = 1; month <= 12; ++month) {
            CNoxTime shown(year, month, 15, 12, 0, 0);
            cal.ctrl.SetDisplayFeiertage(false, false);
            // The view stays on the month throughout, so no fade starts and the canvas can be read
            // without pumping messages. Both pictures show the same month, which lets the record
            // rectangles of the second one serve for the first as well.
            cal.ctrl.SetDisplayMode(CNoxCalendarCtrl::DISPLAY_MONTH, shown);
            Pixels plain = Read(cal.ctrl.GetCanvas());
            cal.ctrl.SetDisplayFeiertage(true, true);
            cal.ctrl.Redraw();
            Pixels marked = Read(cal.ctrl.GetCanvas());
            for (int i = 0; i < 42; ++i) {
                const CNoxCalendarCtrl::INFORECT& record = cal.ctrl.GetDayRecord(i);
                if (!record.time.GetValid())
                    break;
                bool differs = false;
                for (int y = record.rect.top; y < record.rect.bottom && !differs; ++y)
                    for (int x = record.rect.left; x < record.rect.right; ++x)
                        if (plain.At(x, y) != marked.At(x, y)) {
                            differs = true;
                            break;
                        }
                // Checked in both directions: a holiday without a mark fails, and so does a mark
                // on an ordinary day.
                bool want = isHoliday(record.time);
                EXPECT_EQ(want, differs) << Date(record.time);
                checked += want;
            }
        }
    }
    // Makes sure the comparison really met holidays; with an empty holiday list and no marks the
    // loops above would pass. A holiday in a neighbouring month's grid is counted again there.
    EXPECT_GT(checked, 11 * 13);
}

TEST(NoxCalendarCtrl, DayViewSlotsOnSixHundredAndTwelveHundredPixels)
{
    {
        Calendar cal(800, 600);
        cal.ctrl.SetDisplayMode(CNoxCalendarCtrl::DISPLAY_DAY, CNoxTime(2024, 10, 7, 12, 0, 0));
        for (int k = 0; k < 16; ++k) {
            const CNoxCalendarCtrl::INFORECT& r = cal.ctrl.GetDayRecord(k);
            // Slots follow each other every 34 pixels but are 35 high, so each shares one pixel
            // row with the next.
            EXPECT_EQ(43 + 34 * k, r.rect.top) << k;
            EXPECT_EQ(35, r.rect.bottom - r.rect.top) << k;
            char want[32];
            snprintf(want, sizeof(want), "2024-10-07 %02d:%02d", 8 + k / 2, (k % 2) * 30);
            EXPECT_EQ(want, Date(r.time));
        }
        EXPECT_FALSE(cal.ctrl.GetDayRecord(16).time.GetValid()) << "16 half-hour records";
    }
    Calendar cal(800, 1200);
    CNoxCalendarTurnus meeting = Rotation(L"Abstimmung", 0x80E0FF);
    AddEvent(meeting, CNoxTime(2024, 10, 7, 9, 10, 0), 30 * 60);
    CNoxArray<CNoxCalendarTurnus*> rotations;
    rotations.Add(&meeting);
    cal.ctrl.SetTurnusArray(&rotations);
    // Waits for the fade, because the pixel checks further down need the finished day view.
    Show(cal.ctrl, CNoxCalendarCtrl::DISPLAY_DAY, CNoxTime(2024, 10, 7, 12, 0, 0));
    EXPECT_EQ(35, cal.ctrl.GetDayRecord(1).rect.top - cal.ctrl.GetDayRecord(0).rect.top);
    EXPECT_EQ("2024-10-07 15:45", Date(cal.ctrl.GetDayRecord(31).time));
    EXPECT_FALSE(cal.ctrl.GetDayRecord(32).time.GetValid()) << "32 quarter-hour records";
    // The event lasts from 09:10 to 09:40, and the slots whose start falls in that time are
    // filled. With quarter hours from 08:00, 09:15 is record 5 and 09:30 is record 6; 09:00 and
    // 09:45 lie outside.
    ASSERT_EQ(2, cal.ctrl.GetDrawnEventCount()) << "09:15 and 09:30, not 09:00";
    EXPECT_EQ(CRect(cal.ctrl.GetDayRecord(5).rect), CRect(cal.ctrl.GetDrawnEvent(0).rect));
    EXPECT_EQ(CRect(cal.ctrl.GetDayRecord(6).rect), CRect(cal.ctrl.GetDrawnEvent(1).rect));

    // The name stands in the 09:15 slot only: dark text pixels inside it.
    Pixels p = Read(cal.ctrl.GetCanvas());
    // The copy belongs to the caller, hence the unique_ptr. The saved picture is for looking at;
    // no check depends on it.
    std::unique_ptr<CBitmap> shot(cal.ctrl.GetCanvas()->GetBitmapCopy());
    SaveBitmapHandleBmp("..\\calendar_day_canvas.bmp", (HBITMAP)shot->GetSafeHandle());
    // Counts pixels whose three channels add up to less than 200, leaving out the border by a
    // small inset. The event colour adds up to 128 + 224 + 255 = 607, so the fill is not mistaken
    // for text.
    auto darkPixels = [&](const RECT& r) {
        int n = 0;
        for (int y = r.top + 2; y < r.bottom - 3; ++y)
            for (int x = r.left + 3; x < r.right - 3; ++x) {
                COLORREF c = p.At(x, y);
                n += GetRValue(c) + GetGValue(c) + GetBValue(c) < 200;
            }
        return n;
    };
    EXPECT_GT(darkPixels(cal.ctrl.GetDayRecord(5).rect), 20);
    EXPECT_EQ(0, darkPixels(cal.ctrl.GetDayRecord(6).rect));
    CRect r6 = cal.ctrl.GetDayRecord(6).rect;
    EXPECT_EQ((COLORREF)0x80E0FF, p.At(r6.CenterPoint().x, r6.CenterPoint().y));
}

// The day view has one record per quarter hour of one day: an end hour
// beyond 24 is limited, so a late end writes no record past the 96.
TEST(NoxCalendarCtrl, DayTimeRangeIsLimitedToOneDay)
{
    CNoxCalendarCtrl ctrl;
    // The first hour is limited to 0 to 23 and the end hour to at most 24 and at least one hour
    // after the first, which leaves at least one hour to draw: 10 to 5 becomes 10 to 11.
    ctrl.SetDayTimeRange(-3, 30);
    EXPECT_EQ(0, ctrl.GetFirstHour());
    EXPECT_EQ(24, ctrl.GetEndHour());
    ctrl.SetDayTimeRange(30, 40);
    EXPECT_EQ(23, ctrl.GetFirstHour());
    EXPECT_EQ(24, ctrl.GetEndHour());
    ctrl.SetDayTimeRange(10, 5);
    EXPECT_EQ(11, ctrl.GetEndHour());

    // The height matters: (3000 - 54) / 96 gives 30 pixels per quarter hour, enough to keep
    // quarter hours, so that all 96 records are used.
    Calendar cal(400, 3000);
    cal.ctrl.SetDayTimeRange(0, 30);
    cal.ctrl.SetDisplayMode(CNoxCalendarCtrl::DISPLAY_DAY, CNoxTime(2024, 10, 7, 12, 0, 0));
    EXPECT_EQ("2024-10-07 23:45", Date(cal.ctrl.GetDayRecord(95).time)) << "96 quarter-hour records";
    EXPECT_EQ(30, cal.ctrl.GetDayRecord(1).rect.top - cal.ctrl.GetDayRecord(0).rect.top);
    EXPECT_LE(cal.ctrl.GetDayRecord(95).rect.bottom, 3000 - 5);
}

TEST(NoxCalendarCtrl, WeekViewShowsAnOvernightEventOnBothDays)
{
    Calendar cal(840, 500);
    CNoxCalendarTurnus night = Rotation(L"Nachtschicht", 0x40A0F0);
    AddEvent(night, CNoxTime(2024, 10, 7, 22, 0, 0), 4 * 3600);
    CNoxArray<CNoxCalendarTurnus*> rotations;
    rotations.Add(&night);
    cal.ctrl.SetTurnusArray(&rotations);
    cal.ctrl.SetDisplayMode(CNoxCalendarCtrl::DISPLAY_WEEK, CNoxTime(2024, 10, 13, 8, 0, 0));
    // The week view sets its records to noon, whatever time was passed in; the month view keeps
    // the given hour.
    EXPECT_EQ("2024-10-07 12:00", Date(cal.ctrl.GetDayRecord(0).time)) << "a Sunday shows the week it ends";
    EXPECT_EQ("2024-10-13 12:00", Date(cal.ctrl.GetDayRecord(6).time));
    // One event gives one drawn entry per day it touches: Monday from 22:00 and Tuesday until
    // 02:00. Both entries carry the event index 0, so either leads back to the same start and
    // duration.
    ASSERT_EQ(2, cal.ctrl.GetDrawnEventCount());
    int colW = (840 - 10) / 7;
    EXPECT_EQ(CRect(5 + 3, 81, 5 + colW - 2, 98), CRect(cal.ctrl.GetDrawnEvent(0).rect));
    EXPECT_EQ(5 + colW + 3, cal.ctrl.GetDrawnEvent(1).rect.left) << "Tuesday";
    EXPECT_EQ(0, cal.ctrl.GetDrawnEvent(1).event);
}

TEST(NoxCalendarCtrl, ViewSwitchFadesTheOldPictureOutInTwelveSteps)
{
    Calendar cal(700, 500);
    cal.ctrl.SetMarkToday(false);
    cal.ctrl.SetDisplayMode(CNoxCalendarCtrl::DISPLAY_MONTH, CNoxTime(2024, 10, 7, 12, 0, 0));
    EXPECT_EQ(0, cal.ctrl.GetFadeCounter()) << "the same view does not fade";
    CRect cell = cal.ctrl.GetDayRecord(0).rect;
    // Remembers a pixel of the month view, to prove later that the first canvas after the switch
    // still shows the old picture.
    COLORREF month = Read(cal.ctrl.GetCanvas()).At(cell.left + 30, cell.bottom - 50);

    cal.ctrl.SetDisplayMode(CNoxCalendarCtrl::DISPLAY_DAY, CNoxTime(2024, 10, 7, 12, 0, 0));
    EXPECT_EQ(12, cal.ctrl.GetFadeCounter());
    EXPECT_EQ(255, cal.ctrl.GetFadeAlpha());
    EXPECT_EQ(month, Read(cal.ctrl.GetCanvas()).At(cell.left + 30, cell.bottom - 50)) << "the old picture first";

    // The fade timer's ticks, one message at a time.
    std::vector<int> counters, alphas;
    DWORD start = ::GetTickCount();
    MSG msg;
    // Dispatches a single message per pass, so that counter and alpha can be read after every fade
    // tick; a general pump might handle several ticks between two looks. The time limit ends the
    // loop if the timer never fires.
    while (cal.ctrl.GetFadeCounter() > 0 && ::GetTickCount() - start < 5000) {
        if (!::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
            continue;
        }
        bool fade = msg.message == WM_TIMER && msg.hwnd == cal.ctrl.GetSafeHwnd() &&
                    msg.wParam == CNoxCalendarCtrl::TIMER_FADE;
        ::DispatchMessageW(&msg);
        if (fade) {
            counters.push_back(cal.ctrl.GetFadeCounter());
            alphas.push_back(cal.ctrl.GetFadeAlpha());
        }
    }
    EXPECT_EQ((std::vector<int>{11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}), counters);
    // The alpha comes from the counter before it is reduced: 255 * n / 12, rounded down. The first
    // tick uses n = 12 and gives 255, the second 255 * 11 / 12 = 233, the last 255 / 12 = 21.
    EXPECT_EQ((std::vector<int>{255, 233, 212, 191, 170, 148, 127, 106, 85, 63, 42, 21}), alphas);
    Pixels after = Read(cal.ctrl.GetCanvas());
    CRect slot = cal.ctrl.GetDayRecord(0).rect;
    // The last alpha was 21 and not 0, so an exact match shows that no trace of the month view is
    // left in the final picture.
    EXPECT_EQ(cal.ctrl.GetSettings()->Col_ActiveArea, after.At(slot.CenterPoint().x, slot.CenterPoint().y))
        << "the day view alone at the end";
    start = ::GetTickCount();
    // Pumps for another 100 milliseconds, so that a timer still running would get the chance to
    // change the counter.
    PumpUntil([&] { return ::GetTickCount() - start > 100; });
    EXPECT_EQ(0, cal.ctrl.GetFadeCounter()) << "the timer stopped";
}

// Week numbers of the selector for the Linux check (calendar_week_check.py):
// per item the year, id, text and the Monday of the week it moves to.
TEST(CalendarWeekExport, SelectorWeeksOfTheYears)
{
    // Without the environment variable only 2015 and 2016 are checked and no file is written; with
    // it the range extends to 2035 and the lines are saved.
    const wchar_t* path = _wgetenv(L"KELMIO_CALWEEK_EXPORT");
    int last = path ? 2035 : 2016;
    Calendar cal(700, 500);
    std::string out;
    for (int year = 2015; year <= last; ++year) {
        cal.ctrl.SetDisplayMode(CNoxCalendarCtrl::DISPLAY_WEEK, CNoxTime(year, 6, 15, 12, 0, 0));
        CMenu menu;
        ASSERT_TRUE(cal.ctrl.BuildSelectorMenu(menu));
        auto weeks = SubmenuItems(menu, 1);
        menu.DestroyMenu();
        for (auto& item : weeks) {
            // Goes back to the middle of the year before each item, because the previous command
            // moved the display time, and the year of a week is taken from that time.
            cal.ctrl.SetDisplayMode(CNoxCalendarCtrl::DISPLAY_WEEK, CNoxTime(year, 6, 15, 12, 0, 0));
            Command(cal.ctrl, item.first);
            CNoxTime monday = NoxCalendar::GetMonday(cal.ctrl.GetDisplayTime());
            EXPECT_EQ(std::to_wstring(monday.GetCalendarWeek()), item.second) << year;
            char line[80];
            snprintf(line, sizeof(line), "%d %u %ls %04d-%02d-%02d\n", year, item.first, item.second.c_str(),
                     monday.GetYear(), monday.GetMonth(), monday.GetDay());
            out += line;
        }
    }
    if (path) {
        // Binary mode keeps the plain \n line ends.
        FILE* f = _wfopen(path, L"wb");
        ASSERT_NE(nullptr, f);
        fwrite(out.data(), 1, out.size(), f);
        fclose(f);
    }
}

namespace {
// The expected values for one date. `weekYear` can differ from the year of `date`: 1 January 2021
// belongs to week 53 of 2020. The two Mondays are kept as text in the form `Date` produces.
struct IsoWeekDay
{
    CNoxTime date;
    int weekYear = 0, week = 0, lastWeek = 0;
    std::string firstMonday, lastMonday;
};

// The fixture written by testdata/window/make_calendar_iso_weeks.py from
// Python's date.isocalendar and date.fromisocalendar.
std::vector<IsoWeekDay> ReadIsoWeekDays()
{
    std::vector<IsoWeekDay> days;
    FILE* f = fopen(KELMIO_TESTDATA "/window/calendar_iso_weeks.txt", "rb");
    if (!f)
        return days;
    int y, m, d, wy, w, y1, m1, d1, last, y2, m2, d2;
    // Each record needs all twelve numbers, so reading stops at the end of the file or at the
    // first malformed entry. A missing or shortened file shows up in the caller's check of the
    // size.
    while (fscanf(f, "%d-%d-%d %d %d %d-%d-%d %d %d-%d-%d", &y, &m, &d, &wy, &w, &y1, &m1, &d1, &last, &y2, &m2,
                  &d2) == 12) {
        IsoWeekDay day;
        day.date = CNoxTime(y, m, d, 15, 45, 0);
        day.weekYear = wy;
        day.week = w;
        day.lastWeek = last;
        char text[32];
        // The Mondays get the same 15:45 as `date`, so comparing them also proves that moving to a
        // week keeps the time of day.
        snprintf(text, sizeof(text), "%04d-%02d-%02d 15:45", y1, m1, d1);
        day.firstMonday = text;
        snprintf(text, sizeof(text), "%04d-%02d-%02d 15:45", y2, m2, d2);
        day.lastMonday = text;
        days.push_back(day);
    }
    fclose(f);
    return days;
}
} // namespace

// Around every turn of the year from 2000 to 2040: the week-year and week of
// the day, and where choosing week 1 and the year's last week lands.
TEST(NoxCalendarArithmetic, WeeksAtTheTurnOfTheYearFollowTheWeekYear)
{
    const std::vector<IsoWeekDay> days = ReadIsoWeekDays();
    ASSERT_EQ(574u, days.size()) << "41 years of 14 days";
    for (const IsoWeekDay& day : days) {
        const std::string at = Date(day.date);
        EXPECT_EQ(day.weekYear, NoxCalendar::GetCalendarWeekYear(day.date)) << at;
        EXPECT_EQ(day.week, day.date.GetCalendarWeek()) << at;
        EXPECT_EQ(day.lastWeek, NoxCalendar::GetSelectorWeeks(day.weekYear)) << at;
        CNoxTime reached;
        // The target week is counted within the week-year of the date, not its calendar year. From
        // 1 January 2021, week 1 is therefore the one starting on 30 December 2019, and weeks 0
        // and 54 are refused.
        ASSERT_TRUE(NoxCalendar::MoveToCalendarWeek(day.date, 1, reached)) << at;
        EXPECT_EQ(day.firstMonday, Date(reached)) << at << " week 1";
        ASSERT_TRUE(NoxCalendar::MoveToCalendarWeek(day.date, day.lastWeek, reached)) << at;
        EXPECT_EQ(day.lastMonday, Date(reached)) << at << " week " << day.lastWeek;
        EXPECT_FALSE(NoxCalendar::MoveToCalendarWeek(day.date, day.lastWeek + 1, reached)) << at;
        EXPECT_FALSE(NoxCalendar::MoveToCalendarWeek(day.date, 0, reached)) << at;
        char title[32];
        snprintf(title, sizeof(title), "%04d KW %d", day.weekYear, day.week);
        EXPECT_EQ(CString(title), NoxCalendar::GetWeekTitle(day.date, L"KW")) << at;
    }
}

// The week selector of the week view on 1 January 2021: the weeks of 2020,
// and week 1 goes to the Monday of week 1 of 2020.
TEST(NoxCalendarSelector, WeekOneFromTheFirstOfJanuaryStaysInTheWeekYear)
{
    Calendar cal(700, 500);
    cal.ctrl.SetDisplayMode(CNoxCalendarCtrl::DISPLAY_WEEK, CNoxTime(2021, 1, 1, 12, 0, 0));
    CMenu menu;
    ASSERT_TRUE(cal.ctrl.BuildSelectorMenu(menu));
    EXPECT_EQ(53u, SubmenuItems(menu, 1).size()) << "2020 has 53 weeks";
    menu.DestroyMenu();
    Command(cal.ctrl, 1021);
    EXPECT_EQ("2019-12-30 12:00", Date(cal.ctrl.GetDisplayTime()));
    // Starts from 1 January again, since the first command moved the display to December 2019; the
    // last week must be reachable from the same January day.
    cal.ctrl.SetDisplayMode(CNoxCalendarCtrl::DISPLAY_WEEK, CNoxTime(2021, 1, 1, 12, 0, 0));
    Command(cal.ctrl, 1020 + 53);
    EXPECT_EQ("2020-12-28 12:00", Date(cal.ctrl.GetDisplayTime()));
}
