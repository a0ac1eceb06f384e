// CNoxCalendarCtrl: a child window that shows a month, a week or a day,
// marks today and, on request, the German public holidays, and lays the
// events of the caller's shift rotations (CNoxCalendarTurnus) onto the days.
// It draws into an off-screen canvas, fades the old picture out when the
// view changes, shows a tip over an event, offers a year, month and week
// selector on a right click in its title, and sends every click on a day, a
// time slot or an event to its target window (message 1091 by default,
// lParam the address of a CLICKINFO that lives only during the send).
//
// The rotations stay the caller's; the control reads them at every drawing
// and never redraws on its own when they change.
#pragma once
#include "CmnDefs.h"
#include "DrawCanvas.h"
#include "NoxArray.h"
#include "NoxFeiertage.h"
#include "NoxSettings.h"
#include "NoxTime.h"
#include "QorToolTip.h"

// One shift rotation: the starts and durations of its events and how its
// blocks look. An event without a duration lasts 900 seconds.
class CMN_API CNoxCalendarTurnus
{
public:
    CNoxCalendarTurnus();
    CNoxCalendarTurnus(const CNoxCalendarTurnus& other);
    CNoxCalendarTurnus& operator=(const CNoxCalendarTurnus& other);

    // The end of event i: its start plus its duration (900 s without one).
    CNoxTime GetEventEnd(int i);

    CString m_strTitle;
    CString m_strText;
    CNoxArray<CNoxTime> m_Starts;
    CNoxArray<CNoxTimeSpan> m_Durations;
    COLORREF m_Color;
    int m_nUser1; // copied with the record, not read by the control
    int m_nUser2;
};

// The week and rotation arithmetic of the calendar, without a window.
namespace NoxCalendar {
// The number of weeks the selector lists for a year: the calendar week of
// December 31, stepping back while that day belongs to week 1 (52 or 53).
CMN_API int GetSelectorWeeks(int year);
// The Monday of the date's Monday-to-Sunday week, time of day kept.
CMN_API CNoxTime GetMonday(const CNoxTime& date);
// The year the date's calendar week belongs to: the year of that week's
// Thursday (1 January 2021 belongs to week 53 of 2020).
CMN_API int GetCalendarWeekYear(const CNoxTime& date);
// The Monday (00:00) of the calendar week of a week-year; false, monday
// untouched, for a week the year does not have.
CMN_API bool GetCalendarWeekMonday(int weekYear, int week, CNoxTime& monday);
// The Monday of the given week of the date's week-year, the date's time of
// day kept; false, and the result untouched, for a week that year lacks.
CMN_API bool MoveToCalendarWeek(const CNoxTime& from, int week, CNoxTime& result);
// The week view's title: "%.4d <label> %d", the week-year and the week.
CMN_API CString GetWeekTitle(const CNoxTime& date, const CString& weekLabel);
// The date in another year or month, the day limited to that month's days.
CMN_API CNoxTime WithYearMonth(const CNoxTime& date, int year, int month);
// Whether the event (start, end) is one of the day's events.
CMN_API bool EventOnDay(const CNoxTime& start, const CNoxTime& end, const CNoxTime& day);
// The day view's time slots for the hours first to end on a canvas of the
// given height under the header: slots per hour (4, 2 or 1), their height
// and their length in seconds. False when end is not after first.
struct DaySlots
{
    int perHour;
    int height;
    int seconds;
};
CMN_API bool GetDaySlots(int firstHour, int endHour, int canvasHeight, int top, DaySlots& slots);
} // namespace NoxCalendar

class CMN_API CNoxCalendarCtrl : public CWnd
{
public:
    enum DisplayMode
    {
        DISPLAY_MONTH = 1,
        DISPLAY_DAY = 2,
        DISPLAY_WEEK = 3,
    };
    enum
    {
        DAY_RECORDS = 96,
        MSG_CLICK = WM_USER + 67, // 1091
        TIMER_TOOLTIP = 1,
        TIMER_FADE = 2,
        ID_MONTH_FIRST = 1001,
        ID_MONTH_LAST = 1012,
        ID_WEEK_FIRST = 1021,
        ID_WEEK_LAST = 1080,
        ID_YEAR_FIRST = 1090,
        ID_YEAR_CENTRE = 1100,
        ID_YEAR_LAST = 1110,
    };

    // One event as the control placed it on a day.
    struct CMN_API TERMIN
    {
        TERMIN();
        CNoxTime time;
        CString name;
        CString text;
        COLORREF colour;
        CNoxCalendarTurnus* rotation;
        int event;
        RECT rect;
    };
    // A day or time-slot area of the current picture.
    struct CMN_API INFORECT
    {
        INFORECT();
        void Clear();
        RECT rect;
        CNoxTime time;
    };
    // Sent with every click; valid only while the target handles the send.
    struct CLICKINFO
    {
        CNoxTime time;
        CNoxCalendarTurnus* rotation; // NULL for a day or slot
        int event;                    // -1 for a day or slot
        bool rightButton;
        CPoint point; // client coordinates
        CNoxCalendarCtrl* control;
    };

    CNoxCalendarCtrl();
    ~CNoxCalendarCtrl() override;
    CNoxCalendarCtrl(const CNoxCalendarCtrl&) = delete;
    CNoxCalendarCtrl& operator=(const CNoxCalendarCtrl&) = delete;

    bool Create(CWnd* placeholder, UINT id);
    void Resize(CWnd* placeholder);
    void Resize(CRect rect);
    void SetSettings(CNoxSettings& settings);
    void Redraw();
    void SetMessageTarget(CWnd* target, UINT message);
    void SetTurnusArray(CNoxArray<CNoxCalendarTurnus*>* rotations);
    void SetHeaderHeight(int height) { m_nHeaderHeight = height; }
    int GetHeaderHeight() const { return m_nHeaderHeight; }
    CNoxTime GetDisplayTime() const { return m_DisplayTime; }
    void SetMarkToday(bool mark) { m_bMarkToday = mark; }
    bool GetMarkToday() const { return m_bMarkToday; }
    void SetDisplayMode(DisplayMode mode, CNoxTime time);
    DisplayMode GetDisplayMode() const { return m_eDisplayMode; }
    void SetDisplayFeiertage(bool holidays, bool names);
    void SetLocalization(CString year, CString month, CString day, CString week);
    void SetLockUpdate(bool lock) { m_bLockUpdate = lock; }
    void EnableTollTips(bool enable) { m_bToolTips = enable; }
    // First hour clamped to 0 ... 23, end hour to first + 1 ... 24: the day
    // view has one record per quarter hour of one day.
    void SetDayTimeRange(int firstHour, int endHour);

    // State of the current picture, for the owner and the tests.
    int GetFirstHour() const { return m_nFirstHour; }
    int GetEndHour() const { return m_nEndHour; }
    const INFORECT& GetDayRecord(int i) const { return m_DayRecords[i < 0 || i >= DAY_RECORDS ? 0 : i]; }
    int GetDrawnEventCount() const { return m_DrawnEvents.GetSize(); }
    TERMIN GetDrawnEvent(int i) { return m_DrawnEvents.GetAt(i); }
    CRect GetTitleRect() const { return m_TitleRect; }
    CRect GetContentRect() const { return m_ContentRect; }
    CDrawCanvas* GetCanvas() { return &m_Canvas; }
    int GetFadeCounter() const { return m_nFadeCounter; }
    int GetFadeAlpha() const { return m_nFadeAlpha; }
    CNoxSettings* GetSettings() { return &m_Settings; }
    CString GetMonthName(int month) const { return month >= 1 && month <= 12 ? m_MonthNames[month - 1] : CString(); }
    // index 0 = Sunday
    CString GetDayName(int weekday, bool abbreviated) const;
    const CNoxArray<CNoxFeiertage::NoxFeiertagInfo>& GetPeriodHolidays() const { return m_Holidays; }
    // The selector menu of the current view (the day view has none); the
    // caller destroys it.
    bool BuildSelectorMenu(CMenu& menu);
    // The name the views show for a holiday id (1 to 13); "???" otherwise.
    static CString GetHolidayName(int id);

protected:
    DECLARE_MESSAGE_MAP()
    afx_msg void OnPaint();
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnRButtonUp(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    afx_msg void OnChangeMonth(UINT id);
    afx_msg void OnChangeKW(UINT id);
    afx_msg void OnChangeYear(UINT id);
    afx_msg void OnTimer(UINT_PTR id);

    void _I_Redraw();
    void _I_Render();
    bool _I_CreateCanvas();
    void _I_ClearInfoRects();
    void _I_GetTurnus(CNoxTime day);
    void _I_MouseEvent(CPoint point, bool rightButton);
    void _I_ContextYMKWSelector(CPoint point);
    void _I_ToolTip();
    void _I_Fader();
    void _I_Header(CDC* dc, CSize& size, CString text);
    void _I_RenderMonthOverview(CDC* dc, CSize& size);
    void _I_RenderWeekOverview(CDC* dc, CSize& size);
    void _I_RenderDayOverview(CDC* dc, CSize& size);
    void _I_ReadNames();
    void _I_Frame(CDC* dc, const RECT& rect);
    int _I_FindHoliday(const CNoxTime& day);

    CNoxSettings m_Settings;
    CDrawCanvas m_Canvas;
    CDrawCanvas m_FadeCanvas;
    CWnd* m_pTarget;
    UINT m_nMessage;
    DisplayMode m_eDisplayMode;
    CNoxTime m_DisplayTime;
    CNoxArray<CNoxCalendarTurnus*>* m_pRotations;
    CRect m_ContentRect;
    CRect m_TitleRect;
    CString m_DayNames[7];
    CString m_DayNamesShort[7];
    CString m_MonthNames[12];
    INFORECT m_DayRecords[DAY_RECORDS];
    CNoxArray<TERMIN> m_DayEvents;
    CNoxArray<TERMIN> m_DrawnEvents;
    int m_nFirstHour;
    int m_nEndHour;
    int m_nHeaderHeight;
    int m_nFadeSteps;
    int m_nFadeCounter;
    int m_nFadeAlpha;
    UINT_PTR m_nToolTipTimer;
    UINT_PTR m_nFadeTimer;
    bool m_bMarkToday;
    bool m_bHolidays;
    bool m_bHolidayNames;
    bool m_bLockUpdate;
    bool m_bToolTips;
    CNoxArray<CNoxFeiertage::NoxFeiertagInfo> m_Holidays;
    CString m_strWeekLabel;
    CString m_strYearLabel;
    CString m_strMonthLabel;
    CString m_strDayLabel;
    CQorToolTip m_ToolTip;
    CPoint m_LastTipPoint;
};
