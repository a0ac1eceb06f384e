/*
 * Keeps the calendar picture in an off-screen canvas and answers mouse, menu and timer input from
 * what was last drawn. Changes of date, view or size end in _I_Redraw, which clears the hit
 * records, renders the current mode, blends in a fading old picture and copies the canvas to the
 * window. Clicks and tips then look up their point in m_DrawnEvents, and clicks also in
 * m_DayRecords. The NoxCalendar functions supply the date arithmetic and need no window. The
 * rotations are held by pointer, so they must stay alive while the drawn records refer to them.
 */
#include "CmnPch.h"
#include "NoxCalendarCtrl.h"
#include "StringHelper.h"

namespace {
const int DAY_SECONDS = 86400;
const int WEEK_SECONDS = 604800;

// Works on a copy, so the caller's time stays as it was; negative seconds step back.
CNoxTime AddSeconds(const CNoxTime& t, long long seconds)
{
    CNoxTime r(t);
    r.SetUnixTime(t.GetUnixTime() + seconds);
    return r;
}

bool SameDate(const CNoxTime& a, const CNoxTime& b)
{
    return a.GetYear() == b.GetYear() && a.GetMonth() == b.GetMonth() && a.GetDay() == b.GetDay();
}

// GetLocaleInfoEx returns 0 on failure, which gives an empty string here. Names longer than 20
// characters are cut.
CString LocaleText(LCTYPE type)
{
    wchar_t buffer[64] = {};
    if (::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, type, buffer, 64) <= 0)
        return CString();
    return CString(buffer).Left(20);
}
} // namespace

// ---- the rotation record --------------------------------------------------

CNoxCalendarTurnus::CNoxCalendarTurnus() : m_Color(0xC0C0C0), m_nUser1(0), m_nUser2(0) {}

// Relies on operator= to set every field: the colour and the two user numbers have no value of
// their own before it runs. A new field must therefore be added there as well.
CNoxCalendarTurnus::CNoxCalendarTurnus(const CNoxCalendarTurnus& other) { *this = other; }

CNoxCalendarTurnus& CNoxCalendarTurnus::operator=(const CNoxCalendarTurnus& other)
{
    if (this == &other)
        return *this;
    m_strTitle = other.m_strTitle;
    m_strText = other.m_strText;
    m_Starts = other.m_Starts;
    m_Durations = other.m_Durations;
    m_Color = other.m_Color;
    m_nUser1 = other.m_nUser1;
    m_nUser2 = other.m_nUser2;
    return *this;
}

// The index is checked against the durations only, so m_Starts may be longer than m_Durations, but
// i must be a valid index of m_Starts. A start at 08:00 without a duration ends at 08:15.
CNoxTime CNoxCalendarTurnus::GetEventEnd(int i)
{
    long long seconds = i >= 0 && i < m_Durations.GetSize() ? m_Durations[i].GetTotalSeconds() : 900;
    return AddSeconds(m_Starts.GetAt(i), seconds);
}

// ---- week and rotation arithmetic -----------------------------------------

int NoxCalendar::GetSelectorWeeks(int year)
{
    // Noon keeps the steps of 86400 seconds well away from a date boundary. For 2024 the loop
    // passes 31 and 30 December, both in week 1 of 2025, and stops at Sunday 29 December with week
    // 52.
    CNoxTime day(year, 12, 31, 12, 0, 0);
    while (day.GetCalendarWeek() == 1)
        day = AddSeconds(day, -DAY_SECONDS);
    return day.GetCalendarWeek();
}

CNoxTime NoxCalendar::GetMonday(const CNoxTime& date)
{
    int weekday = date.GetDayOfWeek();
    // Weekdays count from Sunday as 0, but here Sunday closes the week: it goes back 6 days,
    // Monday 0 and Wednesday 2.
    int back = weekday == 0 ? 6 : weekday - 1;
    return AddSeconds(date, -(long long)back * DAY_SECONDS);
}

int NoxCalendar::GetCalendarWeekYear(const CNoxTime& date)
{
    // The year of the Thursday of the date's Monday-to-Sunday week.
    int weekday = date.GetDayOfWeek();
    // Sunday counts as 7, so the result runs from 3 for Monday to -3 for Sunday. Friday 1 January
    // 2021 gives 4 - 5 = -1, which is 31 December 2020 and so the year 2020.
    int toThursday = 4 - (weekday == 0 ? 7 : weekday);
    CNoxTime thursday(date.GetYear(), date.GetMonth(), date.GetDay(), 12, 0, 0);
    thursday.AddDays(toThursday);
    return thursday.GetYear();
}

bool NoxCalendar::GetCalendarWeekMonday(int weekYear, int week, CNoxTime& monday)
{
    if (week < 1 || week > GetSelectorWeeks(weekYear))
        return false;
    // Week 1 is the week of January 4.
    CNoxTime day = GetMonday(CNoxTime(weekYear, 1, 4, 0, 0, 0));
    // In 2021, January 4 is itself a Monday, so week 1 starts there and week 3 adds 14 days,
    // giving January 18. The output is written only after the range check has passed.
    day.AddDays((week - 1) * 7);
    monday = day;
    return true;
}

CString NoxCalendar::GetWeekTitle(const CNoxTime& date, const CString& weekLabel)
{
    // The week's own year: 01.01.2021 shows "2020 KW 53".
    CString title;
    title.Format(L"%.4d %s %d", GetCalendarWeekYear(date), (LPCWSTR)weekLabel, date.GetCalendarWeek());
    return title;
}

bool NoxCalendar::MoveToCalendarWeek(const CNoxTime& from, int week, CNoxTime& result)
{
    // The week of the date's own week-year: 1 January 2021 lies in week 53
    // of 2020, so its week 1 is the one of January 2020.
    CNoxTime monday;
    if (!GetCalendarWeekMonday(GetCalendarWeekYear(from), week, monday))
        return false;
    // The Monday found is at 00:00, so the time is rebuilt with the hour, minute and second of the
    // date the caller started from.
    result = CNoxTime(monday.GetYear(), monday.GetMonth(), monday.GetDay(), from.GetHour(), from.GetMinute(),
                      from.GetSecond());
    return true;
}

CNoxTime NoxCalendar::WithYearMonth(const CNoxTime& date, int year, int month)
{
    int days = CNoxTime::GetDaysInMonth(year, month);
    // 31 March moved to February 2023 becomes the 28th, and 29 February 2024 moved to 2023 does
    // too. Without the limit the constructor would be given a day that the month does not have.
    int day = date.GetDay() > days ? days : date.GetDay();
    return CNoxTime(year, month, day, date.GetHour(), date.GetMinute(), date.GetSecond());
}

// An event belongs to each day it touches, so one from 22:00 to 06:00 is found on both dates. Both
// comparisons include their bounds, and the test on the start date keeps an event on its first day
// even if its end lies before its start.
bool NoxCalendar::EventOnDay(const CNoxTime& start, const CNoxTime& end, const CNoxTime& day)
{
    CNoxTime first(day.GetYear(), day.GetMonth(), day.GetDay(), 0, 0, 0);
    CNoxTime last(day.GetYear(), day.GetMonth(), day.GetDay(), 23, 59, 59);
    return SameDate(start, day) || (end >= first && start <= last);
}

// Starts with quarter hours and halves the number of slots up to twice while a slot is lower than
// 20 pixels. From 8 to 16 on a canvas of 600 with top 40, (600 - 40 - 6 - 8) / 32 gives 17, so it
// settles on 2 slots per hour, 34 pixels high and 1800 seconds long. One pixel per hour is set
// aside before the division. The slots are left untouched when it returns false.
bool NoxCalendar::GetDaySlots(int firstHour, int endHour, int canvasHeight, int top, DaySlots& slots)
{
    int hours = endHour - firstHour;
    if (hours <= 0)
        return false;
    slots.perHour = 4;
    slots.height = (canvasHeight - top - 6 - hours) / (hours * 4);
    if (slots.height < 20) {
        slots.perHour = 2;
        slots.height *= 2;
        if (slots.height < 20) {
            slots.perHour = 1;
            slots.height *= 2;
        }
    }
    slots.seconds = 3600 / slots.perHour;
    return true;
}

// ---- records --------------------------------------------------------------

CNoxCalendarCtrl::TERMIN::TERMIN()
    : time(1900, 1, 1, 0, 0, 0), colour(0), rotation(nullptr), event(0), rect{0, 0, 0, 0}
{
}

// An array of records starts out cleared, so none of them can be hit before a view has filled it.
CNoxCalendarCtrl::INFORECT::INFORECT() { Clear(); }

// The empty rectangle contains no point, so PtInRect fails for a cleared record and _I_MouseEvent
// passes over it.
void CNoxCalendarCtrl::INFORECT::Clear()
{
    rect = RECT{0, 0, 0, 0};
    time = CNoxTime(1900, 1, 1, 0, 0, 0);
    time.SetInvalid();
}

// ---- the control ----------------------------------------------------------

BEGIN_MESSAGE_MAP(CNoxCalendarCtrl, CWnd)
    ON_WM_PAINT()
    ON_WM_LBUTTONUP()
    ON_WM_RBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSEWHEEL()
    ON_COMMAND_RANGE(ID_MONTH_FIRST, ID_MONTH_LAST, OnChangeMonth)
    ON_COMMAND_RANGE(ID_WEEK_FIRST, ID_WEEK_LAST, OnChangeKW)
    ON_COMMAND_RANGE(ID_YEAR_FIRST, ID_YEAR_LAST, OnChangeYear)
    ON_WM_TIMER()
END_MESSAGE_MAP()

CNoxCalendarCtrl::CNoxCalendarCtrl()
    : m_pTarget(nullptr), m_nMessage(MSG_CLICK), m_eDisplayMode(DISPLAY_MONTH), m_DisplayTime(true),
      m_pRotations(nullptr), m_nFirstHour(8), m_nEndHour(16), m_nHeaderHeight(40), m_nFadeSteps(12),
      m_nFadeCounter(0), m_nFadeAlpha(0), m_nToolTipTimer(TIMER_TOOLTIP), m_nFadeTimer(TIMER_FADE),
      m_bMarkToday(true), m_bHolidays(false), m_bHolidayNames(false), m_bLockUpdate(false), m_bToolTips(true),
      m_strWeekLabel(L"KW"), m_strYearLabel(L"Jahr"), m_strMonthLabel(L"Monat"), m_strDayLabel(L"Tag"),
      m_LastTipPoint(0, 0)
{
    _I_ReadNames();
}

CNoxCalendarCtrl::~CNoxCalendarCtrl()
{
    m_ToolTip.CloseTip(1);
    m_FadeCanvas.Reset();
    m_Canvas.Reset();
}

void CNoxCalendarCtrl::_I_ReadNames()
{
    // The locale lists the weekdays Monday first; they are kept Sunday first.
    for (int i = 0; i < 7; ++i) {
        // Monday (i = 0) goes to index 1 and Sunday (i = 6) to (6 + 1) % 7 = 0, which matches the
        // numbering of GetDayOfWeek.
        m_DayNames[(i + 1) % 7] = LocaleText(LOCALE_SDAYNAME1 + i);
        m_DayNamesShort[(i + 1) % 7] = LocaleText(LOCALE_SABBREVDAYNAME1 + i);
    }
    for (int i = 0; i < 12; ++i)
        m_MonthNames[i] = LocaleText(LOCALE_SMONTHNAME1 + i);
}

CString CNoxCalendarCtrl::GetDayName(int weekday, bool abbreviated) const
{
    if (weekday < 0 || weekday > 6)
        return CString();
    return abbreviated ? m_DayNamesShort[weekday] : m_DayNames[weekday];
}

// The position in the table is the id less one, so 1 gives the first name and 13 the last. Moving
// an entry changes the name shown for an id, and a new one also needs the upper limit raised.
CString CNoxCalendarCtrl::GetHolidayName(int id)
{
    static const wchar_t* names[] = {L"Ostersonntag",
                                     L"Ostermontag",
                                     L"Karfreitag",
                                     L"1. Weihnachtstag",
                                     L"2. Weihnachtstag",
                                     L"Neujahrstag",
                                     L"Heilige 3 K\u00f6nige",
                                     L"Tag der Arbeit",
                                     L"Christi Himmelfahrt",
                                     L"Pfingstmontag",
                                     L"Fronleichnam",
                                     L"Tag der deutschen Einheit",
                                     L"Allerheiligen"};
    return id >= 1 && id <= 13 ? CString(names[id - 1]) : CString(L"???");
}

// Takes over the position and parent of the placeholder, which stays as it is. The window class
// must already be registered, or CreateEx fails.
bool CNoxCalendarCtrl::Create(CWnd* placeholder, UINT id)
{
    if (!placeholder || !placeholder->GetSafeHwnd())
        return false;
    CWnd* parent = placeholder->GetParent();
    CRect rect;
    placeholder->GetWindowRect(&rect);
    if (parent)
        parent->ScreenToClient(&rect);
    if (!CreateEx(0, nullptr, L"NOX_CalendarCtrl", 0x50000000, rect, parent, id))
        return false;
    // Replaces a target set earlier, so SetMessageTarget has to be called after Create to send
    // clicks elsewhere. The message number is kept.
    m_pTarget = parent;
    _I_Redraw();
    return true;
}

void CNoxCalendarCtrl::Resize(CWnd* placeholder)
{
    if (!placeholder || !placeholder->GetSafeHwnd() || !GetSafeHwnd())
        return;
    CRect rect;
    placeholder->GetWindowRect(&rect);
    if (CWnd* parent = GetParent())
        parent->ScreenToClient(&rect);
    Resize(rect);
}

void CNoxCalendarCtrl::Resize(CRect rect)
{
    if (!GetSafeHwnd())
        return;
    SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    // _I_Redraw builds a canvas only when there is none, so the old one has to go first or the
    // picture would keep its former size.
    m_Canvas.Reset();
    _I_Redraw();
}

void CNoxCalendarCtrl::SetSettings(CNoxSettings& settings) { m_Settings.CopyFrom(&settings); }

void CNoxCalendarCtrl::Redraw() { _I_Redraw(); }

void CNoxCalendarCtrl::SetMessageTarget(CWnd* target, UINT message)
{
    m_pTarget = target;
    m_nMessage = message;
}

// Stores the pointer without drawing. The drawn records also keep pointers to single rotations,
// and tips read through them between drawings, so after removing a rotation call Redraw before
// deleting it. While updates are locked, Redraw leaves the old records in place.
void CNoxCalendarCtrl::SetTurnusArray(CNoxArray<CNoxCalendarTurnus*>* rotations) { m_pRotations = rotations; }

void CNoxCalendarCtrl::SetDisplayFeiertage(bool holidays, bool names)
{
    m_bHolidays = holidays;
    m_bHolidayNames = names;
}

void CNoxCalendarCtrl::SetLocalization(CString year, CString month, CString day, CString week)
{
    m_strYearLabel = year;
    m_strMonthLabel = month;
    m_strDayLabel = day;
    m_strWeekLabel = week;
}

// The first hour is fixed before the end is compared with it, so the range holds at least one
// hour: 30 and 5 become 23 and 24. The new range shows at the next drawing.
void CNoxCalendarCtrl::SetDayTimeRange(int firstHour, int endHour)
{
    m_nFirstHour = firstHour < 0 ? 0 : (firstHour > 23 ? 23 : firstHour);
    if (endHour < m_nFirstHour + 1)
        endHour = m_nFirstHour + 1;
    if (endHour > 24)
        endHour = 24;
    m_nEndHour = endHour;
}

void CNoxCalendarCtrl::SetDisplayMode(DisplayMode mode, CNoxTime time)
{
    // The old picture must be copied before the mode changes and _I_Redraw paints over the canvas.
    // A call with the same mode, or before there is a canvas, starts no new fade.
    if (mode != m_eDisplayMode && m_Canvas.GetDCSize().cx > 0) {
        m_nFadeCounter = m_nFadeSteps;
        m_nFadeAlpha = 255;
        m_FadeCanvas.Reset();
        if (m_FadeCanvas.Create(&m_Canvas, m_Canvas.GetDCSize()))
            m_FadeCanvas.BitBlt(0, 0, m_Canvas.GetDCSize().cx, m_Canvas.GetDCSize().cy, &m_Canvas, 0, 0, SRCCOPY);
    }
    m_eDisplayMode = mode;
    m_DisplayTime = time;
    if (GetSafeHwnd())
        _I_Redraw();
    // The counter equals the full step count when a fade has just been set up and no tick has used
    // it yet. The timer then calls _I_Fader about every 30 ms.
    if (m_nFadeCounter == m_nFadeSteps && GetSafeHwnd())
        SetTimer(m_nFadeTimer, 30);
}

// ---- drawing ----------------------------------------------------------------

bool CNoxCalendarCtrl::_I_CreateCanvas()
{
    // A window without a client area gets no canvas; _I_Redraw then gives up and tries again at
    // its next call.
    CRect client;
    GetClientRect(&client);
    if (client.Width() < 1 || client.Height() < 1)
        return false;
    CDC* window = GetDC();
    CDC* dc = m_Canvas.Create(window, client.Size());
    ReleaseDC(window);
    if (!dc)
        return false;
    dc->SetBkMode(TRANSPARENT);
    m_ContentRect = CRect(5, m_nHeaderHeight, client.Width() - 5, client.Height() - 5);
    return true;
}

void CNoxCalendarCtrl::_I_ClearInfoRects()
{
    for (INFORECT& record : m_DayRecords)
        record.Clear();
}

void CNoxCalendarCtrl::_I_Redraw()
{
    if (!GetSafeHwnd())
        return;
    if (m_Canvas.GetDCSize().cx < 1 && !_I_CreateCanvas())
        return;
    // The lock is tested before the records are cleared, so the picture on the window and the
    // areas that clicks are matched with still belong together while it is set.
    if (m_bLockUpdate)
        return;
    // Both record lists describe the picture about to be replaced. Left in place, they would let
    // clicks and tips hit events that are no longer shown.
    _I_ClearInfoRects();
    m_DrawnEvents.RemoveAll();
    CSize size = m_Canvas.GetDCSize();
    CDC* dc = &m_Canvas;
    dc->SetBkMode(TRANSPARENT);
    dc->FillSolidRect(0, 0, size.cx, size.cy, m_Settings.Col_MainBackground);
    switch (m_eDisplayMode) {
    case DISPLAY_MONTH:
        _I_RenderMonthOverview(dc, size);
        break;
    case DISPLAY_DAY:
        _I_RenderDayOverview(dc, size);
        break;
    case DISPLAY_WEEK:
        _I_RenderWeekOverview(dc, size);
        break;
    }
    if (m_eDisplayMode != DISPLAY_WEEK)
        _I_Frame(dc, m_ContentRect);
    // Blended last so that the old picture lies over the finished new one and fades as its alpha
    // falls.
    if (m_nFadeCounter > 0 && m_FadeCanvas.GetDCSize().cx > 0)
        m_FadeCanvas.Alphablend((CDC*)&m_Canvas, 0, 0, (BYTE)m_nFadeAlpha);
    _I_Render();
}

// Copies straight to the window without waiting for WM_PAINT. OnPaint later restores uncovered
// areas from the same canvas and renders nothing itself.
void CNoxCalendarCtrl::_I_Render()
{
    CSize size = m_Canvas.GetDCSize();
    if (!GetSafeHwnd() || size.cx < 1)
        return;
    CDC* dc = GetDC();
    dc->BitBlt(0, 0, size.cx, size.cy, &m_Canvas, 0, 0, SRCCOPY);
    ReleaseDC(dc);
}

void CNoxCalendarCtrl::OnPaint()
{
    CPaintDC paint(this);
    CSize size = m_Canvas.GetDCSize();
    if (size.cx > 0)
        paint.BitBlt(0, 0, size.cx, size.cy, &m_Canvas, 0, 0, SRCCOPY);
}

// Refills m_DayEvents with the events touching one day, going backwards through the rotations and
// through the starts of each. An event that spans midnight is added for both days, each time with
// its full start time. Null entries are skipped.
void CNoxCalendarCtrl::_I_GetTurnus(CNoxTime day)
{
    m_DayEvents.RemoveAll();
    if (!m_pRotations)
        return;
    for (int r = m_pRotations->GetSize() - 1; r >= 0; --r) {
        CNoxCalendarTurnus* rotation = m_pRotations->GetAt(r);
        if (!rotation)
            continue;
        for (int i = rotation->m_Starts.GetSize() - 1; i >= 0; --i) {
            CNoxTime start = rotation->m_Starts[i];
            if (!NoxCalendar::EventOnDay(start, rotation->GetEventEnd(i), day))
                continue;
            TERMIN termin;
            termin.time = start;
            termin.name = rotation->m_strTitle;
            termin.text = rotation->m_strText;
            termin.colour = rotation->m_Color;
            termin.rotation = rotation;
            // The index into m_Starts travels through CLICKINFO to the target, which can use it
            // with the rotation pointer to find the event again.
            termin.event = i;
            m_DayEvents.Add(termin);
        }
    }
}

// ---- mouse, menu and timers --------------------------------------------------

void CNoxCalendarCtrl::_I_MouseEvent(CPoint point, bool rightButton)
{
    CLICKINFO info;
    info.rotation = nullptr;
    info.event = -1;
    info.rightButton = rightButton;
    info.point = point;
    info.control = this;
    bool hit = false;
    // Events are searched before days because they lie on top of them, and from the end so that
    // the one added last wins where two overlap.
    for (int i = m_DrawnEvents.GetSize() - 1; i >= 0 && !hit; --i) {
        TERMIN& termin = m_DrawnEvents[i];
        if (::PtInRect(&termin.rect, point)) {
            info.time = termin.time;
            info.rotation = termin.rotation;
            info.event = termin.event;
            hit = true;
        }
    }
    for (int i = DAY_RECORDS - 1; i >= 0 && !hit; --i) {
        if (::PtInRect(&m_DayRecords[i].rect, point)) {
            info.time = m_DayRecords[i].time;
            hit = true;
        }
    }
    // SendMessage returns after the target has handled the click, which is why a CLICKINFO on the
    // stack is enough. A click that hits nothing sends nothing.
    if (hit && m_pTarget && m_pTarget->GetSafeHwnd())
        m_pTarget->SendMessage(m_nMessage, 0, (LPARAM)&info);
}

void CNoxCalendarCtrl::OnLButtonUp(UINT, CPoint point) { _I_MouseEvent(point, false); }

void CNoxCalendarCtrl::OnRButtonUp(UINT, CPoint point)
{
    // A right click in the title does not reach the target. In the day view it has no effect, as
    // BuildSelectorMenu returns false there.
    if (m_TitleRect.PtInRect(point))
        _I_ContextYMKWSelector(point);
    else
        _I_MouseEvent(point, true);
}

BOOL CNoxCalendarCtrl::OnMouseWheel(UINT, short, CPoint) { return (BOOL)Default(); }

bool CNoxCalendarCtrl::BuildSelectorMenu(CMenu& menu)
{
    if (m_eDisplayMode == DISPLAY_DAY)
        return false;
    CMenu years, second;
    years.CreatePopupMenu();
    for (UINT id = ID_YEAR_FIRST; id <= ID_YEAR_LAST; ++id) {
        CString text;
        // Ids 1090 to 1110 stand for the shown year less 10 up to plus 10, with 1100 as the shown
        // year itself. OnChangeYear reverses the same sum.
        text.Format(L"%d", m_DisplayTime.GetYear() + (int)id - ID_YEAR_CENTRE);
        years.AppendMenu(MF_STRING, id, text);
    }
    second.CreatePopupMenu();
    CString secondLabel;
    if (m_eDisplayMode == DISPLAY_MONTH) {
        // Reads the names again so that the menu follows the user's current locale settings.
        _I_ReadNames();
        for (int m = 0; m < 12; ++m)
            second.AppendMenu(MF_STRING, ID_MONTH_FIRST + m, m_MonthNames[m]);
        secondLabel = m_strMonthLabel;
    } else {
        // The weeks of the week-year the shown week belongs to.
        int weeks = NoxCalendar::GetSelectorWeeks(NoxCalendar::GetCalendarWeekYear(m_DisplayTime));
        for (int w = 1; w <= weeks; ++w) {
            CString text;
            text.Format(L"%d", w);
            // Week 1 gets id 1021 and week 53 gets 1073, inside the range the message map sends to
            // OnChangeKW.
            second.AppendMenu(MF_STRING, ID_WEEK_FIRST - 1 + w, text);
        }
        secondLabel = m_strWeekLabel;
    }
    menu.CreatePopupMenu();
    // Detach hands the submenu to the parent menu, which destroys it along with itself. Without it
    // the local CMenu would destroy the handle on return and leave the menu with a dead entry.
    menu.AppendMenu(MF_POPUP, (UINT_PTR)years.Detach(), m_strYearLabel);
    menu.AppendMenu(MF_POPUP, (UINT_PTR)second.Detach(), secondLabel);
    return true;
}

void CNoxCalendarCtrl::_I_ContextYMKWSelector(CPoint)
{
    CMenu menu;
    if (!BuildSelectorMenu(menu))
        return;
    CPoint screen;
    ::GetCursorPos(&screen);
    // With this window as owner, the choice arrives as WM_COMMAND and the message map passes it to
    // OnChangeYear, OnChangeMonth or OnChangeKW.
    menu.TrackPopupMenu(TPM_RIGHTBUTTON | TPM_LEFTALIGN, screen.x, screen.y, this);
    menu.DestroyMenu();
}

void CNoxCalendarCtrl::OnChangeYear(UINT id)
{
    int year = m_DisplayTime.GetYear() + (int)id - ID_YEAR_CENTRE;
    m_DisplayTime = NoxCalendar::WithYearMonth(m_DisplayTime, year, m_DisplayTime.GetMonth());
    _I_Redraw();
}

void CNoxCalendarCtrl::OnChangeMonth(UINT id)
{
    // Id 1001 gives month 1 and 1012 gives 12. The 1000 must stay one below ID_MONTH_FIRST, as the
    // 1020 in OnChangeKW must stay one below ID_WEEK_FIRST.
    m_DisplayTime = NoxCalendar::WithYearMonth(m_DisplayTime, m_DisplayTime.GetYear(), (int)id - 1000);
    _I_Redraw();
}

void CNoxCalendarCtrl::OnChangeKW(UINT id)
{
    CNoxTime reached;
    // A week that the year lacks leaves both the date and the picture as they are.
    if (!NoxCalendar::MoveToCalendarWeek(m_DisplayTime, (int)id - 1020, reached))
        return;
    m_DisplayTime = reached;
    _I_Redraw();
}

void CNoxCalendarCtrl::OnMouseMove(UINT, CPoint)
{
    if (m_bToolTips && GetSafeHwnd())
        SetTimer(m_nToolTipTimer, 500);
}

void CNoxCalendarCtrl::OnTimer(UINT_PTR id)
{
    if (id == m_nToolTipTimer)
        _I_ToolTip();
    else if (id == m_nFadeTimer)
        _I_Fader();
}

void CNoxCalendarCtrl::_I_ToolTip()
{
    // Stopping the timer makes it fire once per rest; the next mouse move starts it again.
    KillTimer(m_nToolTipTimer);
    CPoint screen;
    ::GetCursorPos(&screen);
    // A pointer within 2 pixels of the last lookup in both directions changes nothing, so an open
    // tip is not closed and reopened by tiny movements.
    if (abs(screen.x - m_LastTipPoint.x) <= 2 && abs(screen.y - m_LastTipPoint.y) <= 2)
        return;
    m_ToolTip.CloseTip(0);
    // Remembered in screen coordinates, and even when no event lies below, so the same spot is not
    // searched again.
    m_LastTipPoint = screen;
    CPoint client = screen;
    ScreenToClient(&client);
    for (int i = m_DrawnEvents.GetSize() - 1; i >= 0; --i) {
        TERMIN& termin = m_DrawnEvents[i];
        if (!::PtInRect(&termin.rect, client))
            continue;
        CString text = termin.name;
        // The second line is read from the rotation itself, so a text changed since the last
        // drawing already shows here.
        if (termin.rotation && !termin.rotation->m_strText.IsEmpty())
            text += L"\n" + termin.rotation->m_strText;
        CString title = CStringHelper::FormDate(termin.time.ToOleDateTime(), L"DD.MM.YYYY");
        m_ToolTip.OpenTip(this, m_LastTipPoint, text, true, title, true, 1);
        break;
    }
}

// With 12 steps the first tick sets alpha to 21.25 * 12 = 255, the second to 233, and so on down
// to 42. The twelfth brings the counter to 0, stops the timer and drops the old picture, so the
// redraw that follows shows the new view alone.
void CNoxCalendarCtrl::_I_Fader()
{
    m_nFadeAlpha = (int)(255.0 / m_nFadeSteps * m_nFadeCounter);
    --m_nFadeCounter;
    if (m_nFadeCounter <= 0) {
        m_nFadeCounter = 0;
        KillTimer(m_nFadeTimer);
        m_FadeCanvas.Reset();
    }
    _I_Redraw();
}
