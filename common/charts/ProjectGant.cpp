/*
 * Holds the state of a Gantt chart window: entries, selection, date range, scroll position and
 * colours, with the scroll bars and the event delivery to the host. Entries widen the date range
 * as they come in; range and day width give the chart's width in pixels, the row heights its
 * height, and from both the scroll position is kept within bounds before Render draws the result.
 * Create has to come first for everything that needs a window, since Resize and SetRange leave the
 * view alone without one. After Create and Resize the stored width and height exclude the scroll
 * bars, and the scroll and range code relies on that.
 */
#include "CmnPch.h"
#include "ProjectGant.h"
#include "DateHelper.h"
#include "NoxMenu.h"
#include <new>

// Messages not listed here get CWnd's default handling. WM_ERASEBKGND is listed so that its
// handler can report the background as done, which keeps Windows from clearing the window before
// each paint and so avoids flicker.
BEGIN_MESSAGE_MAP(CProjectGant, CWnd)
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_WM_TIMER()
    ON_WM_SETCURSOR()
    ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

namespace {
// One theme: the colours of slots 0 to 29, the two flags, slots 31 to 35.
struct THEME_TABLE
{
    // Copied as one block over the schema members from crHeader1 on, so the order of the values is
    // the order of those members.
    COLORREF front[30];
    bool bHeaderShadow;
    bool bBarTextShadow;
    COLORREF back[5];
};

// Indexed directly by the Theme value, so the rows must keep the order of the enumeration. The
// values are COLORREFs, written 0x00BBGGRR, with blue in the high byte and red in the low one.
const THEME_TABLE kThemes[4] = {
    // THEME_DARK
    {{0x302D2D, 0x302D2D, 0x463F3F, 0x463F3F, 0x302D2D, 0x302D2D, 0x463F5F, 0x463F5F, 0x463F3F, 0x463F3F,
      0x463F3F, 0x463F3F, 0xB09324, 0xB09324, 0x686868, 0x686868, 0x686868, 0x373333, 0x373333, 0x463F3F,
      0x665F7F, 0xA07314, 0x686868, 0x464343, 0x464343, 0xC7C7C7, 0xFFC17A, 0xCC7A00, 0x261A10, 0x101010},
     false, false,
     {0xFA9800, 0xFFFFFF, 0xD0D0D0, 0xFFFFFF, 0xD0D0D0}},
    // THEME_LIGHT
    {{0xF0F0F0, 0xF0B0B0, 0xE0D0D0, 0xE06060, 0xF0F0F0, 0x90D090, 0xE0A0D0, 0x905080, 0xE0E0FF, 0xE0A0DF,
      0xE0D0FF, 0xE0608F, 0xE0E0D0, 0x60E060, 0xE0E0FF, 0x60E08F, 0xFFFFFF, 0xD0D0FF, 0xEFFFFF, 0xFFEFEF,
      0xFFCFEF, 0xFFD0D0, 0xFFD0F8, 0xE0E0E0, 0xF0C0C0, 0xFFF0F0, 0xA0A0A0, 0xFFD0D0, 0x000000, 0x000000},
     true, true,
     {0x000000, 0xFFFFFF, 0x000000, 0xFFFFFF, 0x000000}},
    // THEME_BLUE
    {{0x9A572A, 0x9A572A, 0xAC8033, 0xAC8033, 0x302D2D, 0x302D2D, 0xC67D7E, 0xC67D7E, 0x463F3F, 0x463F3F,
      0xAC8033, 0xAC8033, 0xB09324, 0xB09324, 0x686868, 0x686868, 0xF3E9D8, 0x373333, 0x373333, 0xBC9043,
      0xCAA788, 0xA07314, 0x686868, 0xD8BD8D, 0xC8ADAD, 0xF3E9D8, 0xFFC17A, 0x735000, 0x735000, 0x101010},
     false, true,
     {0xF1F1F1, 0xFFFFFF, 0x000000, 0xFFFFFF, 0xFFFFFF}},
    // THEME_GRAY
    {{0xE0E0E0, 0x808080, 0x909090, 0x606060, 0xE0E0E0, 0x808080, 0xB0B0B0, 0x606060, 0xC0C0C0, 0x707070,
      0xA0A0A0, 0x606060, 0xB0B0B0, 0x808080, 0xC0C0C0, 0x707070, 0xFFFFFF, 0xE0E0E0, 0xD0D0D0, 0xE0E0E0,
      0xD8F0F0, 0xFFFFFF, 0xE0E0E0, 0x404040, 0x909090, 0xC0C0C0, 0x0000FF, 0x00FF00, 0x202020, 0x101010},
     false, true,
     {0x202020, 0xFFFFFF, 0x202020, 0xFFFFFF, 0x202020}},
};

// The colours of the schema stand in two runs around the pair of flags.
static_assert(offsetof(PROJECTGANT_COLORS, crHeaderFrame) == 29 * sizeof(COLORREF), "colour slots 0 to 29");
// Four steps from the first to the last member make five colours, the size of the second run. If a
// member is added or moved within either run, the build stops here instead of the block copy in
// CreateColorSchema filling the wrong colours.
static_assert(offsetof(PROJECTGANT_COLORS, crTodayText) - offsetof(PROJECTGANT_COLORS, crHeaderText) ==
                  4 * sizeof(COLORREF),
              "colour slots 31 to 35");

// Index 0 is January. The umlaut is written as an escape, so the text does not depend on the
// encoding of the source file.
const wchar_t* const kMonths[12] = {L"Januar", L"Februar", L"M\u00e4rz",    L"April",   L"Mai",      L"Juni",
                                    L"Juli",   L"August",  L"September", L"Oktober", L"November", L"Dezember"};

// The default range starts 60 days back and spans 120 days, which puts the current day in its
// middle.
const int kDefaultDaysBack = 60;
const int kDefaultDays = 120;
// Scroll offset in days at creation: 30 days into a range that starts 60 days back, the view opens
// 30 days before today.
const int kScrollDays = 30;
} // namespace

CProjectGant::CProjectGant()
    : m_nDisplayMode(DISP_MODE_DAY), m_pWorkloads(nullptr), m_ptScroll(0, 0), m_ptTipAnchor(-1, -1), m_ptTip(0, 0),
      m_ptMouse(0, 0), m_nWidth(0), m_nHeight(0), m_nVScrollWidth(0), m_nHScrollHeight(0), m_nCanvasWidth(0),
      m_nCanvasHeight(0), m_ptPanStart(0, 0), m_nHitCode(0), m_nRowHeight(20), m_nDragItem(-1), m_nDragStartX(0),
      m_nHolidayCount(0), m_nDragDaysOff(0), m_nMaxScrollX(0), m_nDragThresholdLeft(0), m_nDragThresholdRight(0),
      m_nEventMessage(0), m_pEventReceiver(nullptr), m_rcChart(0, 0, 0, 0), m_bItemsMoveable(true),
      m_bMarkRange(false), m_bPanning(false), m_bHideItemsOutOfRange(false), m_bLockUpdate(false),
      m_hCurDragAll(nullptr), m_hCurBlock(nullptr), m_hCurLeftBorder(nullptr), m_hCurRightBorder(nullptr),
      m_hCurrentCursor(nullptr), m_dtMarkStart(0.0), m_dtMarkEnd(0.0), m_dwConfig(GANTCFG_HOLIDAYS | GANTCFG_WEEKNUMBERS),
      m_pfnCallback(nullptr), m_pCallbackData(nullptr), m_strWorkloadTitle(L"Auslastung des Mitarbeiters"),
      m_strWorkloadFormat(L"Auslastung: %.1f%%")
{
    // Constructed by hand in the member's storage, the counterpart to the destructor, which does
    // not run the tip's own. It has to stand before the two setters that use the object.
    new (&m_ToolTip) CQorToolTip();
    m_ToolTip.SetTolleranz(5);
    m_ToolTip.SetAllowMouseOnTip(true);
    I_DefaultRange();
    for (int i = 0; i < 12; ++i)
        m_strMonth[i] = kMonths[i];
    MakeCursors();
    SetDefaultColorSchema();
}

CProjectGant::~CProjectGant()
{
    HCURSOR cursors[4] = {m_hCurDragAll, m_hCurBlock, m_hCurLeftBorder, m_hCurRightBorder};
    for (HCURSOR c : cursors)
        if (c)
            ::DestroyCursor(c);
    delete m_pWorkloads;
    m_pWorkloads = nullptr;
    if (GetSafeHwnd()) {
        KillTimer(TIMER_TOOLTIP);
        KillTimer(TIMER_WORKLOADTIP);
    }
    // Only a tip of this window is closed; a tip that another window shows
    // stays open. The tip object holds nothing beyond its open tip, so its
    // destructor, which would close any tip in the process, is not run.
    if (m_ToolTip.IsOpen())
        m_ToolTip.CloseTip(1);
}

// ---- creation and reset -------------------------------------------------------------

void CProjectGant::I_DefaultRange()
{
    // Called on 1 July, this gives a range from 2 May to 30 August. The time of day is kept, as
    // the dates do not pass through MakeDay here.
    m_dtRangeStart = COleDateTime::GetCurrentTime() - COleDateTimeSpan(kDefaultDaysBack, 0, 0, 0);
    m_dtRangeEnd = m_dtRangeStart + COleDateTimeSpan(kDefaultDays, 0, 0, 0);
}

// With an ID of 0 or more the bars are created under the next two IDs; with -1 the existing ones
// are moved. Width and height must still include the bars when this runs: at 800 x 600 with bars
// of 17 pixels, the horizontal one lies from y 583 to 600. The vertical one starts below the two
// header rows.
void CProjectGant::I_PlaceScrollBars(int nID)
{
    CRect h(0, m_nHeight - m_nHScrollHeight, m_nWidth - m_nVScrollWidth, m_nHeight);
    CRect v(m_nWidth - m_nVScrollWidth, 2 * m_nRowHeight, m_nWidth, m_nHeight - m_nHScrollHeight);
    if (nID >= 0) {
        m_HScroll.Create(WS_CHILD | WS_VISIBLE | SBS_HORZ, h, this, nID + 1);
        m_VScroll.Create(WS_CHILD | WS_VISIBLE | SBS_VERT, v, this, nID + 2);
        return;
    }
    // A bar may not exist yet, because WM_SIZE can reach OnSize, and through it this method, while
    // Create is still making the window.
    if (m_HScroll.GetSafeHwnd())
        m_HScroll.MoveWindow(&h);
    if (m_VScroll.GetSafeHwnd())
        m_VScroll.MoveWindow(&v);
}

bool CProjectGant::Create(CRect rect, int nID, CWnd* pParent)
{
    if (!CWnd::Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_BORDER, rect, pParent,
                      (UINT)nID)) {
        ::GetLastError();
        return false;
    }
    m_nWidth = rect.Width();
    m_nHeight = rect.Height();
    m_nVScrollWidth = ::GetSystemMetrics(SM_CXVSCROLL);
    m_nHScrollHeight = ::GetSystemMetrics(SM_CYHSCROLL);
    {
        // The block releases the device context as soon as the canvas has been made to match it.
        CClientDC dc(this);
        m_Canvas.Reset();
        m_nCanvasWidth = m_nWidth - m_nVScrollWidth;
        m_nCanvasHeight = m_nHeight - m_nHScrollHeight;
        m_Canvas.Create(&dc, CSize(m_nCanvasWidth, m_nCanvasHeight));
    }
    I_PlaceScrollBars(nID);
    // Only now are the bars taken off, since the canvas size and the bar placement above subtract
    // them on their own. Doing it earlier would subtract them twice.
    m_nWidth -= m_nVScrollWidth;
    m_nHeight -= m_nHScrollHeight;
    // With the default range and 20 pixels a day this is 600. SetScrollInfo then pulls it back if
    // the range is too short for the window.
    m_ptScroll.x = kScrollDays * I_GetDayWidth();
    SetScrollInfo();
    Render(1.0, nullptr, 0, 0);
    m_rcChart = CRect(0, 2 * m_nRowHeight, m_nWidth, m_nHeight);
    return true;
}

void CProjectGant::Reset(bool bResetRange)
{
    m_Items.RemoveAll();
    // Without this the range stays as it is, including any widening that the removed entries
    // caused.
    if (bResetRange)
        I_DefaultRange();
    m_bMarkRange = false;
    Render(1.0, nullptr, 0, 0);
}

void CProjectGant::Resize(CWnd* pPlaceholder)
{
    if (!GetSafeHwnd())
        return;
    // The control takes the place of another window, such as a dialog placeholder. That rectangle
    // is in screen coordinates, while a child window is positioned in its parent's client
    // coordinates.
    if (pPlaceholder && pPlaceholder->GetSafeHwnd()) {
        CRect r;
        pPlaceholder->GetWindowRect(&r);
        if (CWnd* parent = GetParent())
            parent->ScreenToClient(&r);
        SetWindowPos(nullptr, r.left, r.top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // A changed size in SetWindowPos sends WM_SIZE, so OnSize may already have run this method
    // once from within. Reading the full size from the window again keeps the bars from being
    // subtracted a second time.
    CRect w;
    GetWindowRect(&w);
    m_nWidth = w.Width();
    m_nHeight = w.Height();
    {
        CClientDC dc(this);
        m_Canvas.Reset();
        m_nCanvasWidth = m_nWidth - m_nVScrollWidth;
        m_nCanvasHeight = m_nHeight - m_nHScrollHeight;
        m_Canvas.Create(&dc, CSize(m_nCanvasWidth, m_nCanvasHeight));
    }
    I_PlaceScrollBars(-1);
    m_nWidth -= m_nVScrollWidth;
    m_nHeight -= m_nHScrollHeight;
    Invalidate();
    SetScrollInfo();
    Render(1.0, nullptr, 0, 0);
    m_rcChart = CRect(0, 2 * m_nRowHeight, m_nWidth, m_nHeight);
    Render(1.0, nullptr, 0, 0);
}

void CProjectGant::OnSize(UINT, int cx, int cy)
{
    // Passes the message on with its original parameters. The sizes given here only filter out an
    // empty window; Resize measures the window itself.
    Default();
    if (GetSafeHwnd() && cx >= 1 && cy >= 1)
        Resize(nullptr);
}

// ---- entries ------------------------------------------------------------------------

void CProjectGant::AddEntry(PROJECTGANT_ENTRY* p)
{
    if (!p)
        return;
    // A headline has no bar, so it neither widens the range nor gets a day count. It still takes
    // up a row.
    if (!p->bHeadline) {
        CDateHelper::MakeDay(p->dtStart, false);
        CDateHelper::MakeDay(p->dtEnd, true);
        if (p->dtStart < m_dtRangeStart)
            m_dtRangeStart = p->dtStart;
        if (p->dtEnd > m_dtRangeEnd)
            m_dtRangeEnd = p->dtEnd;
        // Days off always count out here, whatever the drag switches say:
        // the working days from the first to the last day of the bar.
        p->nDays = GetWorkDays(p->dtStart, p->dtEnd);
    }
    // The day count has been written into the caller's record before it is stored. Nothing is
    // drawn here, so a caller can add many entries and then call Update once.
    m_Items.Add(*p);
    SetScrollInfo();
}

int CProjectGant::GetCount() { return m_Items.GetSize(); }

PROJECTGANT_ENTRY* CProjectGant::GetEntry(int i)
{
    // Points at the stored entry itself, so changes take effect in the list. They bypass the range
    // and row calculations of AddEntry; Update recomputes the scroll limits.
    return i >= 0 && i < m_Items.GetSize() ? &m_Items[i] : nullptr;
}

CNoxArray<PROJECTGANT_ENTRY>* CProjectGant::GetItems() { return &m_Items; }

// ---- selection ----------------------------------------------------------------------

bool CProjectGant::IsItemSelected(int i)
{
    for (INT_PTR k = 0; k < m_Selection.GetSize(); ++k)
        if (m_Selection[k] == i)
            return true;
    return false;
}

void CProjectGant::ClearSelection()
{
    m_Selection.RemoveAll();
    Render(1.0, nullptr, 0, 0);
}

void CProjectGant::SelectItem(int i)
{
    m_Selection.RemoveAll();
    // An index outside the list, such as -1, leaves the selection empty.
    if (i >= 0 && i < m_Items.GetSize())
        m_Selection.Add(i);
    Render(1.0, nullptr, 0, 0);
}

void CProjectGant::AddSelection(int i, bool bRender)
{
    if (i >= 0 && i < m_Items.GetSize())
        m_Selection.Add(i);
    // Passing false lets a caller add several entries and draw only with the last one.
    if (bRender)
        Render(1.0, nullptr, 0, 0);
}

// ---- range and view -----------------------------------------------------------------

int CProjectGant::I_GetDayWidth()
{
    // Pixels per day; a range of 120 days is 2400 wide by day, 720 by week and 240 by month. Every
    // conversion between days and scroll position here goes through this, so a new mode needs its
    // width here.
    switch (m_nDisplayMode) {
    case DISP_MODE_WEEK:
        return 6;
    case DISP_MODE_MONTH:
        return 2;
    default:
        return 20;
    }
}

void CProjectGant::SetRange(COleDateTime from, COleDateTime to)
{
    CDateHelper::MakeDay(from, false);
    CDateHelper::MakeDay(to, true);
    GetFeiertage(&m_Holidays, from, to, true);
    m_nHolidayCount = m_Holidays.GetSize();
    // An empty or reversed range leaves the current one in place, and so does a control without a
    // window.
    if (!(to > from) || !GetSafeHwnd())
        return;
    m_dtRangeStart = from;
    m_dtRangeEnd = to;
    Render(1.0, nullptr, 0, 0);
    SCROLLINFO si = {sizeof(si)};
    si.fMask = SIF_ALL;
    si.nMin = 0;
    si.nMax = (to - from).GetDays() * I_GetDayWidth();
    si.nPage = (UINT)(m_nWidth > 0 ? m_nWidth : 0);
    int x = m_ptScroll.x;
    // The order of the two limits matters. If the range is narrower than the window, say 240
    // pixels in 800, the first gives -560 and the second brings it back to 0.
    if (x > si.nMax - m_nWidth)
        x = si.nMax - m_nWidth;
    if (x < 0)
        x = 0;
    m_ptScroll.x = x;
    si.nPos = x;
    if (m_HScroll.GetSafeHwnd())
        m_HScroll.SetScrollInfo(&si, TRUE);
    // Only when entries outside the range are hidden does the range decide which rows count, so
    // only then does the vertical bar need a new total.
    if (m_bHideItemsOutOfRange)
        SetScrollInfo();
    Invalidate();
    Render(1.0, nullptr, 0, 0);
}

void CProjectGant::GetRange(COleDateTime& from, COleDateTime& to)
{
    // This can be wider than what SetRange was given, as AddEntry extends the range to hold each
    // dated entry.
    from = m_dtRangeStart;
    to = m_dtRangeEnd;
}

void CProjectGant::SetDisplayMode(DISP_MODE m)
{
    if (m < DISP_MODE_DAY || m > DISP_MODE_MONTH)
        m = DISP_MODE_DAY;
    m_nDisplayMode = m;
    // The dates stay the same, but their width in pixels depends on the mode, so scroll bar and
    // position have to be worked out again.
    SetRange(m_dtRangeStart, m_dtRangeEnd);
}

CProjectGant::DISP_MODE CProjectGant::GetDisplayMode() { return m_nDisplayMode; }

CPoint CProjectGant::GetScrollPos() { return m_ptScroll; }

void CProjectGant::Update()
{
    SetScrollInfo();
    Render(1.0, nullptr, 0, 0);
}

void CProjectGant::LockUpdate(bool bLock) { m_bLockUpdate = bLock; }
// Changes which rows count towards the height, but recomputes nothing; call Update afterwards.
void CProjectGant::SetHideItemsOutOfRange(bool bHide) { m_bHideItemsOutOfRange = bHide; }
void CProjectGant::SetItemsMoveable(bool bMoveable) { m_bItemsMoveable = bMoveable; }

void CProjectGant::SetTimeRangeDragPixelThreshold(int left, int right)
{
    m_nDragThresholdLeft = left;
    m_nDragThresholdRight = right;
}

void CProjectGant::SetScrollInfo()
{
    int max = (m_dtRangeEnd - m_dtRangeStart).GetDays() * I_GetDayWidth();
    if (m_ptScroll.x > max - m_nWidth)
        m_ptScroll.x = max - m_nWidth;
    if (m_ptScroll.x < 0)
        m_ptScroll.x = 0;
    // The furthest scroll position: 2400 pixels of range in a window of 800 give 1600. It is
    // negative when the whole range fits.
    m_nMaxScrollX = max - m_nWidth;
    if (m_HScroll.GetSafeHwnd()) {
        SCROLLINFO si = {sizeof(si)};
        si.fMask = SIF_ALL;
        si.nMin = 0;
        si.nMax = max;
        si.nPage = (UINT)(m_nWidth > 0 ? m_nWidth : 0);
        si.nPos = m_ptScroll.x;
        m_HScroll.SetScrollInfo(&si, TRUE);
    }

    // Rows: every shown entry, with shared rows counted once (by the height
    // of the last entry of the key).
    int total = 0;
    bool share = (m_dwConfig & GANTCFG_SHAREROWS) != 0;
    for (int i = 0; i < m_Items.GetSize(); ++i) {
        PROJECTGANT_ENTRY& e = m_Items[i];
        // An entry is out of range only if it lies wholly before or after it; one that overlaps an
        // edge still counts. Headlines always count.
        if (m_bHideItemsOutOfRange && !e.bHeadline && (e.dtEnd < m_dtRangeStart || e.dtStart > m_dtRangeEnd))
            continue;
        if (share) {
            bool later = false;
            // Looks for a later shown entry with the same key and, if there is one, leaves the
            // height to it. Heights 20 and 30 under one key and 20 under another total 50. Hidden
            // entries are passed over, or a row whose last entry is hidden would not be counted at
            // all.
            for (int k = i + 1; k < m_Items.GetSize() && !later; ++k) {
                PROJECTGANT_ENTRY& o = m_Items[k];
                bool shown = !(m_bHideItemsOutOfRange && !o.bHeadline &&
                               (o.dtEnd < m_dtRangeStart || o.dtStart > m_dtRangeEnd));
                later = shown && o.strRowKey == e.strRowKey;
            }
            if (later)
                continue;
        }
        total += e.nRowHeight;
    }
    // The visible height of the rows, without the two header rows, which do not scroll.
    int page = m_nHeight - 2 * m_nRowHeight;
    if (m_ptScroll.y > total - page)
        m_ptScroll.y = total - page;
    if (m_ptScroll.y < 0)
        m_ptScroll.y = 0;
    if (m_VScroll.GetSafeHwnd()) {
        SCROLLINFO si = {sizeof(si)};
        si.fMask = SIF_ALL;
        si.nMin = 0;
        si.nMax = total;
        // A window lower than its header makes the page negative, which would turn into a huge
        // number as unsigned.
        si.nPage = (UINT)(page > 0 ? page : 0);
        si.nPos = m_ptScroll.y;
        m_VScroll.SetScrollInfo(&si, TRUE);
    }
}

// ---- appearance ---------------------------------------------------------------------

void CProjectGant::SetColorSchema(PROJECTGANT_COLORS colors) { m_Colors = colors; }

PROJECTGANT_COLORS CProjectGant::GetColorSchema() { return m_Colors; }

PROJECTGANT_COLORS CProjectGant::CreateColorSchema(Theme theme)
{
    // An unknown theme falls back to the dark one, which keeps the table index valid.
    int t = theme >= THEME_DARK && theme <= THEME_GRAY ? (int)theme : (int)THEME_DARK;
    const THEME_TABLE& table = kThemes[t];
    PROJECTGANT_COLORS c;
    // Fills 30 members in one go, past the bounds of the one named. This works only while they lie
    // together without gaps, which the assertions above guard.
    memcpy(&c.crHeader1, table.front, sizeof(table.front));
    c.bHeaderShadow = table.bHeaderShadow;
    c.bBarTextShadow = table.bBarTextShadow;
    memcpy(&c.crHeaderText, table.back, sizeof(table.back));
    return c;
}

void CProjectGant::SetDefaultColorSchema() { m_Colors = CreateColorSchema(THEME_LIGHT); }

// Replaces all flags at once; to change a single one, start from GetConfig. The shared-rows flag
// alters the row total, so follow it with Update.
void CProjectGant::SetConfig(DWORD dwConfig) { m_dwConfig = dwConfig; }

DWORD CProjectGant::GetConfig() { return m_dwConfig; }

void CProjectGant::SetAuslastungText(CString title, CString format)
{
    m_strWorkloadTitle = title;
    m_strWorkloadFormat = format;
}

CString CProjectGant::GetVersion() { return L"1.5.1.51"; }

// ---- drawing (the render itself is in ProjectGantRender.cpp) ----------------------

BOOL CProjectGant::OnEraseBkgnd(CDC*) { return TRUE; }

// ---- events -------------------------------------------------------------------------

void CProjectGant::SetEventMessageReceiver(UINT nMessage, CWnd* pReceiver)
{
    // Only the pointer is kept, and SendEvent uses it each time, so the receiver must outlive the
    // control or be replaced by null before it goes.
    m_nEventMessage = nMessage;
    m_pEventReceiver = pReceiver;
}

void CProjectGant::SetCallbackFunction(PROJECTGANT_CALLBACK pfn, void* pUserData)
{
    m_pfnCallback = pfn;
    m_pCallbackData = pUserData;
}

void CProjectGant::SendEvent(bool bSend)
{
    // Receiver and callback both get the event if both are set. With bSend the receiver has
    // finished before the callback runs, so the callback sees any change the receiver made to the
    // record. The callback is called directly in either case.
    if (m_pEventReceiver && m_pEventReceiver->GetSafeHwnd()) {
        HWND receiver = m_pEventReceiver->GetSafeHwnd();
        if (bSend)
            ::SendMessageW(receiver, m_nEventMessage, 0, (LPARAM)&m_Event);
        else
            ::PostMessageW(receiver, m_nEventMessage, 0, (LPARAM)&m_Event);
    }
    if (m_pfnCallback)
        m_pfnCallback(&m_Event, m_pCallbackData);
}
