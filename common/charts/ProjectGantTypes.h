// The records that the project Gantt window CProjectGant exchanges with its
// owner and with its own drawing: one row of the plan (PROJECTGANT_ENTRY),
// the event record (PROJECTGANT_EVENT), the owner-draw record
// (PROJECTGANT_OWNERDRAW), the colour schema (PROJECTGANT_COLORS) and one
// public holiday (QOR_FEIERTAG).
//
// The records are exported for programs that link the library and travel
// in window messages: the order and the types of the fields are that
// interface and stay as they are.
#pragma once
#include "CmnDefs.h"

// ---- drawing style of an entry (PROJECTGANT_ENTRY::wStyle) ------------------
#define GANTSTYLE_GRADIENT 0x0001        // vertical gradient crBar -> crBarGradient, else solid crBar
#define GANTSTYLE_STRIPES 0x0002         // hatch stripes in crStripes over the fill
#define GANTSTYLE_HIDDEN 0x0004          // a headline shows " (Ausgeblendet)" after its text
#define GANTSTYLE_SUMMARY 0x0008         // summary bracket instead of a bar
#define GANTSTYLE_MILESTONE 0x0010       // a diamond at the bar's end
#define GANTSTYLE_MILESTONEFILLED 0x0020 // the diamond filled with crMilestone
#define GANTSTYLE_MILESTONEONLY 0x0040   // with GANTSTYLE_MILESTONE: the diamond alone
#define GANTSTYLE_PROGRESS 0x0080        // progress band of dProgress percent
#define GANTSTYLE_PERCENTTEXT 0x0100     // the progress value right of the bar
#define GANTSTYLE_LINK 0x0400            // an arrow to the bar of entry nLinkTo

// ---- what happened (PROJECTGANT_EVENT::dwKind); several combine -------------
#define GANTEV_LBUTTON 0x0001
#define GANTEV_RBUTTON 0x0002
#define GANTEV_BUTTONUP 0x0004
#define GANTEV_BUTTONDOWN 0x0008
#define GANTEV_DBLCLK 0x0010
#define GANTEV_MOUSEMOVE 0x0020
#define GANTEV_RANGEEXTENDED 0x0040 // the range grew by automatic scrolling during a drag
#define GANTEV_DROPPED 0x0080       // a moved or resized bar was released
#define GANTEV_DRAWN 0x0100         // owner-draw notice: a bar or headline has just been drawn
#define GANTEV_DRAWITEM 0x0200      // owner-draw request: the receiver draws the bar
#define GANTEV_HSCROLL 0x0400
#define GANTEV_VSCROLL 0x0800 // also panning with the mouse
#define GANTEV_DAYLOAD 0x1000 // query of one day's load, answered in fLoad (sent synchronously)

// One row of the plan: a dated bar or a full-width headline.
struct CMN_API PROJECTGANT_ENTRY
{
    PROJECTGANT_ENTRY();
    PROJECTGANT_ENTRY(const PROJECTGANT_ENTRY& other) = default;
    PROJECTGANT_ENTRY& operator=(const PROJECTGANT_ENTRY& other) = default;

    bool bHeadline;         // a section title instead of a bar; never normalised, counted or dragged
    bool bMoveable;         // may be moved and resized with the mouse
    COleDateTime dtStart;   // first day; AddEntry makes it 00:00:00
    COleDateTime dtEnd;     // last day; AddEntry makes it 23:59:59
    CString strText;        // label, or the headline text
    COLORREF crBar;         // fill, or first gradient colour
    COLORREF crBarGradient; // second gradient colour
    WORD wStyle;            // GANTSTYLE_...
    COLORREF crHeadlineShadow;
    COLORREF crHeadlineText;
    COLORREF crStripes;
    COLORREF crProgress;
    COLORREF crMilestone;
    int nUser1; // the caller's data, carried unchanged
    int nUser2;
    int nUser3;
    CString strToolTip; // tip text with optional <ICON=.../> and <HEADER>...</HEADER>
    int nRowHeight;     // pixels at scale 1; a negative value counts as 20
    CString strRowKey;  // entries with equal keys share a row (GANTCFG_SHAREROWS)
    int nBarHeight;     // below 1 or not below the row height: the full row
    double dProgress;   // percent
    int nLinkTo;        // entry the link arrow points to; negative: none
    int nDays;          // length in days, computed by the window
    int nRowY;          // top of the row in canvas pixels (GANTCFG_SHAREROWS), set by each render
    CRect rcBar;        // the bar's rectangle of the last render
};

struct CMN_API PROJECTGANT_OWNERDRAW
{
    PROJECTGANT_OWNERDRAW();
    PROJECTGANT_OWNERDRAW(const PROJECTGANT_OWNERDRAW& other) = default;
    PROJECTGANT_OWNERDRAW& operator=(const PROJECTGANT_OWNERDRAW& other) = default;

    CDC* pDC; // the canvas being drawn
    CRect rc; // the bar or headline rectangle
    int nWidth;
    int nHeight;
};

// The record every event carries. The window owns exactly one of them
// (CProjectGant::m_Event) and every event message points to it: a posted
// event may be overwritten by the next event before the receiver reads it,
// so a receiver copies the record at once when its message arrives, and
// the callback, which is called while the record is still current, is the
// safe way to see every event as it was. The record stays the window's.
struct CMN_API PROJECTGANT_EVENT
{
    PROJECTGANT_EVENT();
    PROJECTGANT_EVENT(const PROJECTGANT_EVENT& other) = default;
    PROJECTGANT_EVENT& operator=(const PROJECTGANT_EVENT& other) = default;
    PROJECTGANT_EVENT(PROJECTGANT_EVENT&& other) = default;
    PROJECTGANT_EVENT& operator=(PROJECTGANT_EVENT&& other) = default;
    // Clears everything but dtDay; nIndex becomes -1.
    void Reset();

    int x;         // mouse x in client pixels; scroll x for scroll and pan events
    int y;         // mouse y; scroll y for scroll and pan events
    DWORD dwKind;  // GANTEV_...
    int nIndex;    // entry concerned, -1 for none
    PROJECTGANT_ENTRY* pEntry;
    PROJECTGANT_OWNERDRAW* pOwnerDraw;
    WORD wReserved; // always 0
    COleDateTime dtDay; // day of a day-load query
    float fLoad;        // the receiver's answer to a day-load query, percent
    int nDayOfWeek;     // of dtDay, 1 Sunday ... 7 Saturday
};

typedef int (*PROJECTGANT_CALLBACK)(PROJECTGANT_EVENT* event, void* userData);

// The colour schema: 35 colours and two flags (COLORREF 0x00BBGGRR).
struct CMN_API PROJECTGANT_COLORS
{
    PROJECTGANT_COLORS();

    COLORREF crHeader1, crHeader2;                   // header band gradient
    COLORREF crWeekendHead1, crWeekendHead2;         // weekend header cell
    COLORREF crHeaderDrag1, crHeaderDrag2;           // header band while a bar is dragged
    COLORREF crHolidayHead1, crHolidayHead2;         // holiday header cell
    COLORREF crMarkHead1, crMarkHead2;               // header cell in the marked range
    COLORREF crWeekendMarkHead1, crWeekendMarkHead2; // weekend header cell in the marked range
    COLORREF crTodayHead1, crTodayHead2;             // today's header cell
    COLORREF crTodayMarkHead1, crTodayMarkHead2;     // today's header cell in the marked range
    COLORREF crBackground;
    COLORREF crMarkColumn;
    COLORREF crWeekendMarkColumn;
    COLORREF crWeekendColumn;
    COLORREF crHolidayColumn;
    COLORREF crTodayColumn;
    COLORREF crTodayMarkColumn;
    COLORREF crGrid;
    COLORREF crWeekNumberOutline;
    COLORREF crWeekNumber;
    COLORREF crSelection1; // outer selection line
    COLORREF crSelection2; // inner selection line
    COLORREF crFrame;      // bar frames and link arrows
    COLORREF crHeaderFrame;
    bool bHeaderShadow;  // header texts: second pass one pixel offset
    bool bBarTextShadow; // bar texts: a second pass at all
    COLORREF crHeaderText;
    COLORREF crHeaderTextShadow;
    COLORREF crBarTextShadow;
    COLORREF crBarText;
    COLORREF crTodayText;
};

// One public holiday.
struct CMN_API QOR_FEIERTAG
{
    QOR_FEIERTAG();
    QOR_FEIERTAG(const QOR_FEIERTAG& other) = default;
    QOR_FEIERTAG& operator=(const QOR_FEIERTAG& other) = default;

    CString strName;      // German name, empty when names were not asked for
    COleDateTime dtDate;  // the day at 00:00:00
    int nFlags;           // 3 for every holiday made here; bit 4 would mark a working day
};
