// CProjectGant: the library's project-planning window. A child window with
// one bar per task or absence on a day grid (day, week or month view), German
// public holidays, weekends, a marked range and selected entries. Every
// mouse action and every scroll is reported to the owner as a
// PROJECTGANT_EVENT, by a window message of the owner's choosing and by a
// callback; the window never changes its selection by itself.
//
// Event messages carry wParam 0 and in lParam the address of m_Event, the
// window's one event record. A posted event may be overwritten by the next
// one before the receiver reads it: receivers copy the record as soon as the
// message arrives (or use the callback, which runs while the record is still
// current). The record belongs to the window and lives as long as it does.
//
// The class is exported for programs that link the library: names, the order
// of the virtual operations (CWnd's, then IsFeiertag, then SendEvent) and the
// order of the fields are that interface and stay as they are.
//
// Weekdays of the calendar members are 0 Sunday to 6 Saturday; the event
// record's nDayOfWeek counts 1 Sunday to 7 Saturday.
#pragma once
#include "CmnDefs.h"
#include "DrawCanvas.h"
#include "NoxArray.h"
#include "ProjectGantTypes.h"
#include "QorToolTip.h"

// ---- the configuration word (SetConfig / GetConfig) -------------------------
#define GANTCFG_HOLIDAYS 0x001      // public holidays are looked up and marked
#define GANTCFG_KEEPWORKDAYS 0x002  // with GANTCFG_HOLIDAYS: drags keep the working days
#define GANTCFG_WEEKENDSOFF 0x004   // weekends are days off
#define GANTCFG_WEEKNUMBERS 0x008   // large calendar-week numbers
#define GANTCFG_OWNERDRAW 0x010     // GANTEV_DRAWN after each bar and headline
#define GANTCFG_OWNERDRAWONLY 0x020 // GANTEV_DRAWITEM in place of each bar
#define GANTCFG_SHAREROWS 0x040     // equal strRowKey shares a row
#define GANTCFG_ROWLINES 0x080      // lines between the rows
#define GANTCFG_DAYLOAD 0x100       // day-load indicators in the day view

class CMN_API CProjectGant : public CWnd
{
public:
    enum DISP_MODE
    {
        DISP_MODE_DAY = 0,
        DISP_MODE_WEEK = 1,
        DISP_MODE_MONTH = 2,
    };
    enum Theme
    {
        THEME_DARK = 0,
        THEME_LIGHT = 1,
        THEME_BLUE = 2,
        THEME_GRAY = 3,
    };
    enum
    {
        TIMER_TOOLTIP = 12,
        TIMER_WORKLOADTIP = 13,
    };

    // One day's load indicator.
    struct CMN_API WORKLOAD
    {
        WORKLOAD() : nDay(0), fLoad(0.0f) {}
        int nDay; // whole day number
        float fLoad;
        CRect rc;
    };
    // A holiday's header cell of the last render.
    struct CMN_API PROJECTGANT_FEIERTAGTIPINFO
    {
        CRect rc;
        CString strText;
    };
    // A print job: filled partly by the caller (in) and partly by Print
    // (out). The page bitmaps belong to the record: the next Print destroys
    // them, after the last one the caller does.
    struct CMN_API GANT_PRINT_INFO
    {
        // One time slice: its first and last day.
        struct GANT_RANGE_X
        {
            COleDateTime dtFrom;
            COleDateTime dtTo;
        };
        // One row group: its first and last entry and the printed height of
        // each of its rows.
        struct GANT_RANGE_Y
        {
            GANT_RANGE_Y() : nFirst(0), nLast(0) {}
            int nFirst;
            int nLast;
            CNoxArray<int> arrHeights;
        };
        GANT_PRINT_INFO()
            : bMaxRange(false), nPageWidth(0), nPageHeight(0), pDC(nullptr), nPageOrder(0), dScale(1.0), nPagesX(0),
              nPagesY(0), nHeaderHeight(0), bOnePageWide(false)
        {
        }

        COleDateTime dtFrom; // in: first day, unless bMaxRange
        COleDateTime dtTo;   // in: last day, unless bMaxRange
        bool bMaxRange;      // in: the range of GetGantMaxRange instead
        int nPageWidth;      // in: device pixels
        int nPageHeight;     // in: device pixels
        CDC* pDC;            // in: the pages are made compatible with it
        int nPageOrder;      // in: 1 all groups of a slice first, else all slices of a group first
        double dScale;       // in: multiplies day widths, row heights, fonts and lines
        CNoxArray<CBitmap*> arrPages; // out: the pages in page order
        int nPagesX;                  // out: time slices
        int nPagesY;                  // out: row groups
        CNoxArray<GANT_RANGE_Y> arrRangesY; // out: top to bottom
        CNoxArray<GANT_RANGE_X> arrRangesX; // out: left to right
        int nHeaderHeight;                  // out: the date header on every page
        bool bOnePageWide;                  // in: all days in one slice, squeezed to the page width
    };

    CProjectGant();
    ~CProjectGant() override;
    CProjectGant(const CProjectGant&) = delete;
    CProjectGant& operator=(const CProjectGant&) = delete;

    // ---- creation and reset ----------------------------------------------
    bool Create(CRect rect, int nID, CWnd* pParent);
    void Reset(bool bResetRange);
    void Resize(CWnd* pPlaceholder);

    // ---- entries -----------------------------------------------------------
    // Normalises the caller's record (a bar runs from 00:00:00 of its first
    // to 23:59:59 of its last day, the range grows to hold it, nDays counts
    // its working days) and appends a copy.
    void AddEntry(PROJECTGANT_ENTRY* p);
    int GetCount();
    PROJECTGANT_ENTRY* GetEntry(int i);
    CNoxArray<PROJECTGANT_ENTRY>* GetItems();
    // Lays the entry after *pp end to end behind it (its days off skipped)
    // and moves *pp on to it; *pp becomes null when there is none.
    void AutoOrder(PROJECTGANT_ENTRY** pp);

    // ---- selection (indexes into the entries) ------------------------------
    bool IsItemSelected(int i);
    void ClearSelection();
    void SelectItem(int i);
    void AddSelection(int i, bool bRender);

    // ---- range and view ----------------------------------------------------
    void SetRange(COleDateTime from, COleDateTime to);
    void GetRange(COleDateTime& from, COleDateTime& to);
    void SetDisplayMode(DISP_MODE m);
    DISP_MODE GetDisplayMode();
    CPoint GetScrollPos();
    void SetScrollPos(CPoint pt, bool bRender);
    void SetHScrollPos(int x, bool bRender);
    void SetVScrollPos(int y, bool bRender);
    void SetMarkRange(COleDateTime from, COleDateTime to);
    void ClearMarkRange();
    void DisplayMarkRange();
    void DisplayToday();
    void DisplayDay(COleDateTime day);
    void DisplayItem(int index);
    COleDateTime GetDisplayCenter();
    void Update();
    void LockUpdate(bool bLock);
    void SetHideItemsOutOfRange(bool bHide);
    void SetItemsMoveable(bool bMoveable);
    void SetTimeRangeDragPixelThreshold(int left, int right);

    // ---- appearance --------------------------------------------------------
    void SetColorSchema(PROJECTGANT_COLORS colors);
    PROJECTGANT_COLORS GetColorSchema();
    // The schema of a theme (any unknown value gives THEME_DARK); the window
    // stays as it is.
    PROJECTGANT_COLORS CreateColorSchema(Theme theme);
    void SetDefaultColorSchema();
    void SetConfig(DWORD dwConfig);
    DWORD GetConfig();
    void SetAuslastungText(CString title, CString format);
    CString GetVersion();

    // ---- events ------------------------------------------------------------
    void SetEventMessageReceiver(UINT nMessage, CWnd* pReceiver);
    void SetCallbackFunction(PROJECTGANT_CALLBACK pfn, void* pUserData);

    // ---- holiday calendar --------------------------------------------------
    // The holidays from `from` through `to` (both ends within half a second),
    // year by year and within a year in their fixed order; flags 3.
    void GetFeiertage(CNoxArray<QOR_FEIERTAG>* pList, COleDateTime from, COleDateTime to, bool bNames);
    // True when the day (exactly 00:00:00 of a holiday) is in the holiday
    // list of the displayed range; every day-off test goes through it.
    virtual bool IsFeiertag(COleDateTime& day, CString* pName);
    // Days off met while the range is stretched over them.
    int GetFeiertageInRange(COleDateTime from, COleDateTime to, bool bWeekends);
    // Moves start and end past days off (start onto a work day, end over
    // the days off inside).
    void CalcFeiertagSpan(COleDateTime& start, COleDateTime& end);
    // Work days from the day of `from` through the day of `to`, both ends
    // counted; 0 when `from` is later.
    int GetWorkDays(COleDateTime from, COleDateTime to);
    // ISO 8601 week number, -1 for an invalid date.
    int GetCalendarWeek(COleDateTime day);

    // ---- drawing -------------------------------------------------------------
    void Render(double scale, CDC* pDC, int width, int height);

    // ---- printing ------------------------------------------------------------
    // The plan cut into time slices and row groups, one page bitmap each.
    // A page that holds no whole day, or no row below the header, gives no
    // pages at all.
    void Print(GANT_PRINT_INFO* info);
    // From the earliest start to the latest end of the bars; the displayed
    // range when there is no bar, the current moment without any entry.
    void GetGantMaxRange(COleDateTime& from, COleDateTime& to);

protected:
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    afx_msg void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnRButtonDown(UINT flags, CPoint point);
    afx_msg void OnRButtonUp(UINT flags, CPoint point);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    DECLARE_MESSAGE_MAP()

    int I_GetDayWidth();
    void SetScrollInfo();
    // m_Event made empty for a new event of this kind at this point.
    void I_BeginEvent(CPoint point, DWORD dwKind);
    // nIndex and pEntry of m_Event for the bar under the mouse.
    void GetHitItem(bool bStartDrag);
    // The dragged bar follows the mouse, whole days at a time.
    void MoveItem();
    void DropItem();
    // Scrolls during a drag and grows the range at its ends.
    void MoveScrollX(int dx);
    void SetCursor(CString name);
    HCURSOR SetCurrentCursor(HCURSOR cursor);
    // Splits a tip text into body, title (<HEADER>...</HEADER> at the start)
    // and icon number (<ICON=name/>).
    void ExtractTooltipInfo(CString src, CString& text, CString& title, int& icon);
    void CloseToolTip();
    void I_DrawLinkLine(CDC* dc, double scale, int index);
    // The parts of a render (ProjectGantRender.cpp).
    struct RENDER_STATE;
    void I_DrawDays(RENDER_STATE& rs, int dayCount);
    void I_MonthLabels(RENDER_STATE& rs, const COleDateTime& date, int x, bool yearAndName);
    void I_DayLoad(RENDER_STATE& rs, const COleDateTime& date, CRect cell, const CString& label);
    void I_WeekNumber(RENDER_STATE& rs, const COleDateTime& date, int x);
    void I_DrawRows(RENDER_STATE& rs);
    void I_Fill(RENDER_STATE& rs, const PROJECTGANT_ENTRY& e, const CRect& r);
    void I_Diamond(RENDER_STATE& rs, const PROJECTGANT_ENTRY& e, const CRect& bar);
    void I_HeaderText(RENDER_STATE& rs, int x, int y, const CString& text, bool today);
    void I_BarText(RENDER_STATE& rs, int x, int y, const CString& text);
    // The hand, block and border cursors; the destructor destroys them.
    void MakeCursors();
    bool I_IsDayOff(COleDateTime& day, bool weekends, bool holidayFirst);
    void I_DefaultRange();
    void I_PlaceScrollBars(int nID);

private:
    virtual void SendEvent(bool bSend);

protected:
    DISP_MODE m_nDisplayMode;
    CNoxArray<WORKLOAD>* m_pWorkloads;
    CDrawCanvas m_Canvas;
    CPoint m_ptScroll;
    CPoint m_ptTipAnchor;
    CPoint m_ptTip;
    CPoint m_ptMouse;
    int m_nWidth;
    int m_nHeight;
    int m_nVScrollWidth;
    int m_nHScrollHeight;
    int m_nCanvasWidth;
    int m_nCanvasHeight;
    CPoint m_ptPanStart;
    int m_nHitCode;
    int m_nRowHeight;
    int m_nDragItem;
    int m_nDragStartX;
    int m_nHolidayCount;
    int m_nDragDaysOff;
    int m_nMaxScrollX;
    int m_nDragThresholdLeft;
    int m_nDragThresholdRight;
    CScrollBar m_HScroll;
    CScrollBar m_VScroll;
    COleDateTime m_dtRangeStart;
    COleDateTime m_dtRangeEnd;
    CString m_strMonth[12];
    CNoxArray<PROJECTGANT_ENTRY> m_Items;
    CArray<CRect, CRect> m_BarRects;
    UINT m_nEventMessage;
    CWnd* m_pEventReceiver;
    PROJECTGANT_EVENT m_Event;
    CRect m_rcChart;
    CString m_strTipText;
    CString m_strDragCursor;
    CString m_strCursor;
    bool m_bItemsMoveable;
    bool m_bMarkRange;
    bool m_bPanning;
    bool m_bHideItemsOutOfRange;
    bool m_bLockUpdate;
    PROJECTGANT_ENTRY m_DragCopy;
    HCURSOR m_hCurDragAll;
    HCURSOR m_hCurBlock;
    HCURSOR m_hCurLeftBorder;
    HCURSOR m_hCurRightBorder;
    HCURSOR m_hCurrentCursor;
    COleDateTime m_dtMarkStart;
    COleDateTime m_dtMarkEnd;
    CNoxArray<QOR_FEIERTAG> m_Holidays;
    DWORD m_dwConfig;
    CArray<int, int> m_Selection;
    PROJECTGANT_COLORS m_Colors;
    // Only one tip is open in the process, and the tip object's own
    // destructor closes whichever that is. The window ends its tip itself
    // (closing it only when it is the one this window opened), so the object
    // is built and left here by hand instead of by the member machinery.
    union
    {
        CQorToolTip m_ToolTip;
    };
    PROJECTGANT_CALLBACK m_pfnCallback;
    void* m_pCallbackData;
    CArray<PROJECTGANT_FEIERTAGTIPINFO, PROJECTGANT_FEIERTAGTIPINFO&> m_HolidayTips;
    CNoxArray<int> m_LinkItems;
    CString m_strWorkloadTitle;
    CString m_strWorkloadFormat;
};
