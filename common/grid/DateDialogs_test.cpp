/*
 * Runs the date span dialog and the date picker modally and checks what they show and what they
 * give back. Each test sets up a dialog object, passes RunModal a step that works on the live
 * controls and closes the dialog, and afterwards asks the object for its result. What the controls
 * show is copied into locals within the step, because the windows are gone once RunModal returns.
 * Where a dialog has to react to a user's change, the step sets the control first and then sends
 * the parent the matching notification. The last test judges the calendar by its painted pixels.
 */
#include <gtest/gtest.h>
#include "DatePickerDlg.h"
#include "DatetimeSpanDlg.h"
#include "StockDialogTestUtil.h"
#include <algorithm>
#include <cstdlib>
#include <vector>

using namespace stockdialogtest;

namespace {

// Dates are compared as text, so that a failure shows both of them readably. The status is asked
// first, since an invalid date has no usable fields; a valid one gives for example "2024-03-05
// 14:30:00".
std::string Stamp(const COleDateTime& t)
{
    if (t.GetStatus() != COleDateTime::valid)
        return "invalid";
    char buffer[32];
    snprintf(buffer, sizeof(buffer), "%04d-%02d-%02d %02d:%02d:%02d", t.GetYear(), t.GetMonth(), t.GetDay(),
             t.GetHour(), t.GetMinute(), t.GetSecond());
    return buffer;
}

// Leaves the time of day out, so that a control's hidden hours can't upset a comparison of dates.
std::string Day(const SYSTEMTIME& st)
{
    char buffer[16];
    snprintf(buffer, sizeof(buffer), "%04d-%02d-%02d", st.wYear, st.wMonth, st.wDay);
    return buffer;
}

// If the field does not answer, the structure stays zero and Day makes "0000-00-00" of it, which
// matches no expected date.
SYSTEMTIME FieldTime(HWND field)
{
    SYSTEMTIME st = {};
    ::SendMessageW(field, DTM_GETSYSTEMTIME, 0, (LPARAM)&st);
    return st;
}

// MCM_GETCURSEL works for a calendar with single selection; one with MCS_MULTISELECT refuses it
// and the result stays zero.
SYSTEMTIME CalendarSelection(HWND calendar)
{
    SYSTEMTIME st = {};
    ::SendMessageW(calendar, MCM_GETCURSEL, 0, (LPARAM)&st);
    return st;
}

// The hour is set on purpose: a dialog that promises whole days has to replace the 9 o'clock, not
// pass it on.
SYSTEMTIME MakeTime(int year, int month, int day)
{
    SYSTEMTIME st = {};
    st.wYear = (WORD)year;
    st.wMonth = (WORD)month;
    st.wDay = (WORD)day;
    st.wHour = 9;
    return st;
}

// The notification the date field sends when the user changes its date.
void NotifyFieldChanged(HWND field)
{
    // The date is read back from the field, so the caller has to set the field before calling
    // this. The message goes to the field's parent, as the control's own would, with GDT_VALID
    // saying that st holds a date.
    NMDATETIMECHANGE change = {};
    change.nmhdr.hwndFrom = field;
    change.nmhdr.idFrom = (UINT_PTR)::GetDlgCtrlID(field);
    change.nmhdr.code = DTN_DATETIMECHANGE;
    change.dwFlags = GDT_VALID;
    ::SendMessageW(field, DTM_GETSYSTEMTIME, 0, (LPARAM)&change.st);
    ::SendMessageW(::GetParent(field), WM_NOTIFY, change.nmhdr.idFrom, (LPARAM)&change);
}

// The notification the calendar sends when the user picks a day.
void NotifyCalendarChanged(HWND calendar)
{
    NMSELCHANGE change = {};
    change.nmhdr.hwndFrom = calendar;
    change.nmhdr.idFrom = (UINT_PTR)::GetDlgCtrlID(calendar);
    change.nmhdr.code = MCN_SELCHANGE;
    ::SendMessageW(calendar, MCM_GETCURSEL, 0, (LPARAM)&change.stSelStart);
    // With single selection the range is one day, so its end equals its start.
    change.stSelEnd = change.stSelStart;
    ::SendMessageW(::GetParent(calendar), WM_NOTIFY, change.nmhdr.idFrom, (LPARAM)&change);
}

} // namespace

// The times given to SetSpan must not come back after OK: 14:30 on the first day becomes 00:00:00
// and 08:00 on the last becomes 23:59:59, so that both days count in full. No option was added, so
// its check box must stay hidden.
TEST(DatetimeSpanDlg, OkGivesWholeDaysFromTheFields)
{
    CDatetimeSpanDlg dlg;
    COleDateTime from(2024, 3, 5, 14, 30, 0), to(2024, 3, 7, 8, 0, 0);
    dlg.SetSpan(from, to);
    std::string shownFrom, shownTo;
    // Starts with the value the test rejects, so a step that never ran can't pass for a hidden
    // check box.
    bool optionVisible = true;
    bool done = false;
    INT_PTR result = RunModal(dlg,
                              {[&] {
                                   shownFrom = Day(FieldTime(Item(dlg, CDatetimeSpanDlg::IDC_FROM)));
                                   shownTo = Day(FieldTime(Item(dlg, CDatetimeSpanDlg::IDC_TO)));
                                   optionVisible = Visible(Item(dlg, CDatetimeSpanDlg::IDC_OPTION));
                                   Click(Item(dlg, IDOK));
                                   return true;
                               }},
                              &done);
    EXPECT_TRUE(done);
    EXPECT_EQ(IDOK, result);
    EXPECT_EQ("2024-03-05", shownFrom);
    EXPECT_EQ("2024-03-07", shownTo);
    EXPECT_FALSE(optionVisible);
    COleDateTime a, b;
    dlg.GetSpan(a, b);
    EXPECT_EQ("2024-03-05 00:00:00", Stamp(a));
    EXPECT_EQ("2024-03-07 23:59:59", Stamp(b));
    EXPECT_FALSE(dlg.GetOptionSet());
}

// Two calls of AddOption leave one check box with the later text. The option starts unset, so one
// click sets it, and the end date set in the field at 9 o'clock comes back as 23:59:59.
TEST(DatetimeSpanDlg, OkTakesTheChangedFieldsAndTheOption)
{
    CDatetimeSpanDlg dlg;
    COleDateTime from(2024, 3, 5, 14, 30, 0), to(2024, 3, 7, 8, 0, 0);
    dlg.SetSpan(from, to);
    dlg.AddOption(L"Erster Versuch");
    dlg.AddOption(L"Nur Werktage");
    std::wstring optionText;
    RunModal(dlg, {[&] {
                 SYSTEMTIME later = MakeTime(2024, 12, 31);
                 ::SendMessageW(Item(dlg, CDatetimeSpanDlg::IDC_TO), DTM_SETSYSTEMTIME, GDT_VALID, (LPARAM)&later);
                 optionText = Text(Item(dlg, CDatetimeSpanDlg::IDC_OPTION));
                 Click(Item(dlg, CDatetimeSpanDlg::IDC_OPTION));
                 Press(dlg, IDOK);
                 return true;
             }});
    EXPECT_EQ(L"Nur Werktage", optionText);
    COleDateTime a, b;
    dlg.GetSpan(a, b);
    EXPECT_EQ("2024-03-05 00:00:00", Stamp(a));
    EXPECT_EQ("2024-12-31 23:59:59", Stamp(b));
    EXPECT_TRUE(dlg.GetOptionSet());
}

// The step changes both the option and the start date before it cancels. Neither may reach the
// object, and the span keeps its times 14:30 and 08:00, which shows that the widening to whole
// days belongs to OK and not to SetSpan.
TEST(DatetimeSpanDlg, CancelKeepsTheSpanAndTheOption)
{
    CDatetimeSpanDlg dlg;
    COleDateTime from(2024, 3, 5, 14, 30, 0), to(2024, 3, 7, 8, 0, 0);
    dlg.SetSpan(from, to);
    dlg.AddOption(L"Nur Werktage");
    dlg.SetOption();
    // Neither BST_UNCHECKED (0) nor BST_CHECKED (1), so a value that was never read is noticed.
    int checked = -1;
    bool visible = false;
    INT_PTR result = RunModal(dlg, {[&] {
                                  HWND option = Item(dlg, CDatetimeSpanDlg::IDC_OPTION);
                                  checked = (int)::SendMessageW(option, BM_GETCHECK, 0, 0);
                                  visible = Visible(option);
                                  Click(option);
                                  SYSTEMTIME other = MakeTime(2023, 1, 2);
                                  ::SendMessageW(Item(dlg, CDatetimeSpanDlg::IDC_FROM), DTM_SETSYSTEMTIME,
                                                 GDT_VALID, (LPARAM)&other);
                                  Click(Item(dlg, IDCANCEL));
                                  return true;
                              }});
    EXPECT_EQ(IDCANCEL, result);
    EXPECT_EQ(BST_CHECKED, checked);
    EXPECT_TRUE(visible);
    COleDateTime a, b;
    dlg.GetSpan(a, b);
    EXPECT_EQ("2024-03-05 14:30:00", Stamp(a));
    EXPECT_EQ("2024-03-07 08:00:00", Stamp(b));
    EXPECT_TRUE(dlg.GetOptionSet());
}

// Field and calendar show one date: the change notified by the field must move the calendar while
// the dialog is still open, and OK then returns the same day.
TEST(DatePickerDlg, FieldChangeIsTakenOverAndShownByTheCalendar)
{
    CDatePickerDlg dlg(true, L"Prüfdatum", L"Wann wurde geprüft?", nullptr);
    dlg.SetDate(COleDateTime(2024, 3, 5, 14, 30, 0));
    std::string fieldAtStart, calendarAtStart, calendarAfter;
    std::wstring title, prompt;
    bool done = false;
    INT_PTR result = RunModal(dlg,
                              {[&] {
                                   HWND field = Item(dlg, CDatePickerDlg::IDC_DATE);
                                   HWND calendar = Item(dlg, CDatePickerDlg::IDC_CALENDAR);
                                   title = Text(dlg.GetSafeHwnd());
                                   prompt = Text(Item(dlg, CDatePickerDlg::IDC_PROMPT));
                                   fieldAtStart = Day(FieldTime(field));
                                   calendarAtStart = Day(CalendarSelection(calendar));
                                   SYSTEMTIME st = MakeTime(2025, 7, 14);
                                   ::SendMessageW(field, DTM_SETSYSTEMTIME, GDT_VALID, (LPARAM)&st);
                                   NotifyFieldChanged(field);
                                   calendarAfter = Day(CalendarSelection(calendar));
                                   Press(dlg, IDOK);
                                   return true;
                               }},
                              &done);
    EXPECT_TRUE(done);
    EXPECT_EQ(IDOK, result);
    EXPECT_EQ(L"Prüfdatum", title);
    EXPECT_EQ(L"Wann wurde geprüft?", prompt);
    EXPECT_EQ("2024-03-05", fieldAtStart);
    EXPECT_EQ("2024-03-05", calendarAtStart);
    EXPECT_EQ("2025-07-14", calendarAfter);
    COleDateTime date = dlg.GetDate();
    EXPECT_EQ(2025, date.GetYear());
    EXPECT_EQ(7, date.GetMonth());
    EXPECT_EQ(14, date.GetDay());
}

// Unlike the span dialog, the picker takes a date over as soon as the control reports it, so
// GetDate gives the 21st even after Escape. A caller that wants to respect a cancel has to look at
// the result of the dialog, not at the date.
TEST(DatePickerDlg, CalendarChoiceReachesTheFieldAndSurvivesCancel)
{
    CDatePickerDlg dlg(false, L"", L"", nullptr);
    dlg.SetDate(COleDateTime(2024, 3, 5, 0, 0, 0));
    std::string fieldAfter;
    std::wstring title, prompt;
    RunModal(dlg, {[&] {
                 title = Text(dlg.GetSafeHwnd());
                 prompt = Text(Item(dlg, CDatePickerDlg::IDC_PROMPT));
                 HWND calendar = Item(dlg, CDatePickerDlg::IDC_CALENDAR);
                 SYSTEMTIME st = MakeTime(2024, 3, 21);
                 ::SendMessageW(calendar, MCM_SETCURSEL, 0, (LPARAM)&st);
                 NotifyCalendarChanged(calendar);
                 fieldAfter = Day(FieldTime(Item(dlg, CDatePickerDlg::IDC_DATE)));
                 Escape(dlg);
                 return true;
             }});
    // Empty title and prompt keep the template's texts.
    EXPECT_EQ(L"Datum auswählen", title);
    EXPECT_EQ(L"Bitte wählen Sie das gewünschte Datum aus.", prompt);
    EXPECT_EQ("2024-03-21", fieldAfter);
    COleDateTime date = dlg.GetDate();
    EXPECT_EQ(21, date.GetDay());
    EXPECT_EQ(3, date.GetMonth());
}

TEST(DatePickerDlg, WithoutSetDateItShowsToday)
{
    CDatePickerDlg dlg;
    SYSTEMTIME now = {};
    ::GetLocalTime(&now);
    std::string field, calendar;
    RunModal(dlg, {[&] {
                 field = Day(FieldTime(Item(dlg, CDatePickerDlg::IDC_DATE)));
                 calendar = Day(CalendarSelection(Item(dlg, CDatePickerDlg::IDC_CALENDAR)));
                 Press(dlg, IDOK);
                 return true;
             }});
    EXPECT_EQ(Day(now), field);
    EXPECT_EQ(Day(now), calendar);
}

namespace {

// Sum of the differences of the three channels, from 0 for equal colours to 765 for black against
// white. White against RGB(205, 205, 205) gives 150 and so just fails a check for more than 150.
int Distance(COLORREF a, COLORREF b)
{
    return std::abs(GetRValue(a) - GetRValue(b)) + std::abs(GetGValue(a) - GetGValue(b)) +
           std::abs(GetBValue(a) - GetBValue(b));
}

// The calendar as it paints itself, pixel by pixel (row by row).
std::vector<COLORREF> PaintedCalendar(HWND calendar, int& w, int& h)
{
    RECT r;
    ::GetClientRect(calendar, &r);
    w = r.right;
    h = r.bottom;
    HDC screen = ::GetDC(nullptr);
    HDC mem = ::CreateCompatibleDC(screen);
    // Made from the screen DC: a new memory DC holds a monochrome bitmap, and one compatible with
    // it would lose the colours.
    HBITMAP bmp = ::CreateCompatibleBitmap(screen, w, h);
    // The calendar draws into this bitmap by WM_PRINTCLIENT, so windows lying over it on the
    // screen don't matter.
    HGDIOBJ old = ::SelectObject(mem, bmp);
    ::SendMessageW(calendar, WM_PRINTCLIENT, (WPARAM)mem, PRF_CLIENT | PRF_ERASEBKGND);
    std::vector<COLORREF> pixels((size_t)w * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pixels[(size_t)y * w + x] = ::GetPixel(mem, x, y);
    ::SelectObject(mem, old);
    ::DeleteObject(bmp);
    ::DeleteDC(mem);
    ::ReleaseDC(nullptr, screen);
    return pixels;
}

} // namespace

// With the framework look the month calendar paints the weekday names and
// the selected day in its title colour on the month's background: both
// must stand out of it, and the title text out of the title.
TEST(DatePickerDlg, WeekdayNamesAndTheSelectedDayStandOut)
{
    CDatePickerDlg dlg(true, L"Prüfdatum", L"", nullptr);
    dlg.SetDate(COleDateTime(2024, 3, 5, 0, 0, 0));
    COLORREF month = 0, title = 0, titleText = 0, fieldMonth = 0, fieldTitle = 0;
    int w = 0, h = 0;
    std::vector<COLORREF> pixels;
    RunModal(dlg, {[&] {
                 HWND calendar = Item(dlg, CDatePickerDlg::IDC_CALENDAR);
                 HWND field = Item(dlg, CDatePickerDlg::IDC_DATE);
                 month = (COLORREF)::SendMessageW(calendar, MCM_GETCOLOR, MCSC_MONTHBK, 0);
                 title = (COLORREF)::SendMessageW(calendar, MCM_GETCOLOR, MCSC_TITLEBK, 0);
                 titleText = (COLORREF)::SendMessageW(calendar, MCM_GETCOLOR, MCSC_TITLETEXT, 0);
                 fieldMonth = (COLORREF)::SendMessageW(field, DTM_GETMCCOLOR, MCSC_MONTHBK, 0);
                 fieldTitle = (COLORREF)::SendMessageW(field, DTM_GETMCCOLOR, MCSC_TITLEBK, 0);
                 pixels = PaintedCalendar(calendar, w, h);
                 EXPECT_TRUE(Snapshot(dlg, "date_picker.bmp"));
                 Press(dlg, IDOK);
                 return true;
             }});
    EXPECT_GT(Distance(month, title), 150) << "weekday names and the selected day on the month";
    EXPECT_GT(Distance(title, titleText), 150) << "the title's text on the title";
    EXPECT_GT(Distance(fieldMonth, fieldTitle), 150) << "the drop-down calendar of the date field";
    ASSERT_GT(w, 0);
    // Below the title bar (the rows mostly in the title colour) the first
    // row with pixels that stand out of the month holds the weekday names:
    // drawn in the title colour, not the day numbers in the text colour.
    int y = 0;
    // Counts the pixels of a row that are close to a colour. A row belongs to the title bar when
    // at least half of it is: 100 pixels at a width of 200.
    auto share = [&](int row, COLORREF c) {
        int n = 0;
        for (int x = 0; x < w; ++x)
            n += Distance(pixels[(size_t)row * w + x], c) < 60 ? 1 : 0;
        return n;
    };
    while (y < h && share(y, title) < w / 2)
        ++y; // above the title bar
    // Leaves y on the first row below the title bar. If no title bar was found, y is already h,
    // the search below does not run and names stays -1.
    while (y < h && share(y, title) >= w / 2)
        ++y;
    int names = -1;
    for (; y < h && names < 0; ++y)
        for (int x = 0; x < w; ++x)
            if (Distance(pixels[(size_t)y * w + x], month) > 150) {
                names = y;
                break;
            }
    ASSERT_GE(names, 0) << "nothing drawn below the title";
    // Eight rows from the top of the names are enough to tell them from day numbers: names give
    // pixels in the title colour, numbers would give nearly black ones.
    int inTitleColour = 0, dark = 0;
    for (int row = names; row < std::min(h, names + 8); ++row)
        for (int x = 0; x < w; ++x) {
            const COLORREF c = pixels[(size_t)row * w + x];
            inTitleColour += Distance(c, title) < 60 ? 1 : 0;
            dark += Distance(c, RGB(0, 0, 0)) < 60 ? 1 : 0;
        }
    EXPECT_GT(inTitleColour, 20) << "the weekday names in row " << names;
    EXPECT_LT(dark, inTitleColour) << "the day numbers came first";
    // The selected day: a block in the title colour below the names, with
    // its number inside in a colour that stands out of it.
    int left = w, right = -1, top = h, bottom = -1;
    // Starts 12 rows below the top of the names, because they have the same colour as the block
    // looked for. The limit is tighter here, 30 instead of 60, and the matching pixels widen a box
    // that starts inside out, so right stays -1 if there are none.
    for (int row = names + 12; row < h; ++row)
        for (int x = 0; x < w; ++x)
            if (Distance(pixels[(size_t)row * w + x], title) < 30) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, row);
                bottom = std::max(bottom, row);
            }
    ASSERT_GE(right, 0) << "no selected day";
    int digits = 0;
    for (int row = top; row <= bottom; ++row)
        for (int x = left; x <= right; ++x)
            digits += Distance(pixels[(size_t)row * w + x], title) > 150 ? 1 : 0;
    EXPECT_GT(digits, 5) << "the selected day's number";
    // A week has seven columns, so one day takes at most a seventh of the width: 30 of 210 pixels,
    // well under the limit of 52, while a whole marked week would go far beyond it.
    EXPECT_LT(right - left, w / 4) << "one day, not a row";
}
