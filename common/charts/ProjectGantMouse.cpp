// CProjectGant and the mouse: the hit test of bars and their borders,
// moving and resizing bars (whole days, optionally kept in working days),
// automatic scrolling and growth of the range at the window's edges,
// cancelling a drag with the right button, panning, the scroll bars, the
// operations that bring a day or an entry into view, the chaining of
// entries, the delayed tool tips and the window's own cursors.
//
// The hit test and the drag read the real mouse position (GetCursorPos),
// not the message's point: the message only gives the event its x and y.
#include "CmnPch.h"
#include "ProjectGant.h"
#include "DateHelper.h"
#include <math.h>

namespace {
COleDateTimeSpan Days(int n) { return COleDateTimeSpan(n, 0, 0, 0); }

// In milliseconds. Each mouse move to a new point stops the timers and starts one again, so a tip
// waits until the mouse has rested for a second.
const UINT kTipDelay = 1000;
// Pixels added to the caller's drag threshold at each end of a bar. With a threshold of 0 the
// offsets 0 to 4 from the left edge count as the border.
const int kGrabZone = 5;

// The system's tool-tip icon numbers by the names of the tip markup.
int IconNumber(CString name)
{
    name.Trim();
    name.MakeUpper();
    // The order is the numbering: a name's position plus one is the system's icon number, so ERROR
    // gives 3 and an unknown name gives 0, no icon.
    const wchar_t* const names[] = {L"INFO", L"WARNING", L"ERROR", L"INFO_LARGE", L"WARNING_LARGE", L"ERROR_LARGE"};
    for (int i = 0; i < 6; ++i)
        if (name == names[i])
            return i + 1;
    return 0;
}
} // namespace

// ---- hit test and events ------------------------------------------------------------

void CProjectGant::I_BeginEvent(CPoint point, DWORD dwKind)
{
    m_Event.Reset();
    m_Event.x = point.x;
    m_Event.y = point.y;
    m_Event.dwKind = dwKind;
}

// Index and entry of m_Event are written only on a hit; on a miss they stay as I_BeginEvent left
// them, so that call has to come first.
void CProjectGant::GetHitItem(bool bStartDrag)
{
    CPoint pt;
    ::GetCursorPos(&pt);
    ScreenToClient(&pt);
    if (!m_rcChart.PtInRect(pt)) {
        SetCursor(CString());
        return;
    }
    int hit = -1;
    // Searched from the end, so where bars overlap the entry with the highest index wins.
    for (INT_PTR i = m_BarRects.GetSize() - 1; i >= 0 && hit < 0; --i)
        if (m_BarRects[i].PtInRect(pt))
            hit = (int)i;
    if (hit < 0) {
        SetCursor(CString());
        return;
    }
    m_Event.nIndex = hit;
    // The rectangles come from the last render and may outnumber the entries; then the index is
    // reported without an entry.
    m_Event.pEntry = hit < m_Items.GetSize() ? &m_Items[hit] : nullptr;
    PROJECTGANT_ENTRY* e = m_Event.pEntry;
    // A drag already running is not replaced. Headlines and entries that are not moveable never
    // become the drag item.
    if (bStartDrag && m_bItemsMoveable && e && m_nDragItem < 0 && !e->bHeadline && e->bMoveable) {
        m_nDragItem = hit;
        m_DragCopy = *e;
        // Kept in chart coordinates, scroll position included, so that scrolling under a resting
        // mouse also counts as movement of the bar.
        m_nDragStartX = m_ptScroll.x + pt.x;
        SetCapture();
    }
    // Skipped once a drag has begun, even by the block above: m_nHitCode then keeps the value of
    // the last hover, and MoveItem relies on it staying put. 1 moves the whole bar, 2 its start, 3
    // its end.
    if (m_nDragItem < 0 && e && e->bMoveable) {
        const CRect& bar = m_BarRects[hit];
        m_nHitCode = 1;
        // The left border is tested first, so on a bar narrower than both zones it wins: at 3
        // pixels from the left of a 4 pixel bar the code is 2.
        if (pt.x - bar.left < m_nDragThresholdLeft + kGrabZone) {
            m_nHitCode = 2;
            SetCursor(L"LEFTBORDER");
        } else if (bar.right - pt.x < m_nDragThresholdRight + kGrabZone) {
            m_nHitCode = 3;
            SetCursor(L"RIGHTBORDER");
        } else {
            SetCursor(L"BLOCK");
        }
        return;
    }
    SetCursor(CString());
}

void CProjectGant::OnLButtonDown(UINT, CPoint point)
{
    CloseToolTip();
    I_BeginEvent(point, GANTEV_LBUTTON | GANTEV_BUTTONDOWN);
    // Read before the hit test, which clears m_strCursor as soon as a drag starts.
    CString hover = m_strCursor;
    bool dragging = m_nDragItem >= 0;
    GetHitItem(true);
    // A press on empty chart, on an entry that cannot be dragged, or during a running drag pans
    // the view instead.
    if (dragging || m_nDragItem < 0) {
        SetCursor(L"DRAGALL");
        m_bPanning = true;
        SetCapture();
        ::GetCursorPos(&m_ptPanStart);
    } else {
        m_strDragCursor = hover;
        SetCursor(hover);
        m_nDragDaysOff = 0;
        if ((m_dwConfig & GANTCFG_HOLIDAYS) && (m_dwConfig & GANTCFG_KEEPWORKDAYS)) {
            // Friday to Monday with weekends off and no holidays: 4 calendar days less 2 work days
            // leaves 2. MoveItem takes this number out of the moved span.
            PROJECTGANT_ENTRY& e = m_Items[m_nDragItem];
            // The days off inside the bar, not those the stretched count
            // finds behind its end.
            m_nDragDaysOff =
                (int)(floor(e.dtEnd.m_dt) - floor(e.dtStart.m_dt)) + 1 - GetWorkDays(e.dtStart, e.dtEnd);
        }
    }
    SendEvent(false);
    Default();
}

void CProjectGant::OnLButtonUp(UINT, CPoint point)
{
    // Has to be empty before SetCursor is called with no name, which otherwise leaves the drag
    // cursor on.
    m_strDragCursor.Empty();
    CloseToolTip();
    // The end of a pan sends no button event.
    if (m_bPanning) {
        m_bPanning = false;
        ::ReleaseCapture();
        SetCursor(CString());
        return;
    }
    I_BeginEvent(point, GANTEV_LBUTTON | GANTEV_BUTTONUP);
    m_Event.nIndex = -1;
    // m_Event is the only event record, and both the hit test and owner-drawn rendering write to
    // it. The local copy carries the drop across those calls.
    PROJECTGANT_EVENT record = m_Event;
    if (m_bItemsMoveable && m_nDragItem >= 0) {
        record.dwKind = GANTEV_LBUTTON | GANTEV_BUTTONUP | GANTEV_DROPPED;
        record.nIndex = m_nDragItem;
        record.pEntry = &m_Items[m_nDragItem];
        m_Event = record;
        DropItem();
    }
    // The hit test only steers the cursor here; the event keeps its entry.
    m_Event = record;
    GetHitItem(false);
    m_Event = record;
    SendEvent(false);
    Default();
}

void CProjectGant::OnLButtonDblClk(UINT, CPoint point)
{
    CloseToolTip();
    I_BeginEvent(point, GANTEV_LBUTTON | GANTEV_DBLCLK);
    GetHitItem(false);
    SendEvent(false);
    Default();
}

void CProjectGant::OnRButtonDown(UINT, CPoint point)
{
    CloseToolTip();
    I_BeginEvent(point, GANTEV_RBUTTON | GANTEV_BUTTONDOWN);
    GetHitItem(false);
    SendEvent(false);
    Default();
}

void CProjectGant::OnRButtonUp(UINT, CPoint point)
{
    CloseToolTip();
    I_BeginEvent(point, GANTEV_RBUTTON | GANTEV_BUTTONUP);
    GetHitItem(false);
    if (m_nDragItem >= 0) {
        // The drag is cancelled: the entry as it was when the drag began.
        m_Items[m_nDragItem] = m_DragCopy;
        ::ReleaseCapture();
        // With no drag item left, the later release of the left button does not report a drop.
        m_nDragItem = -1;
        SetCursor(CString());
        Render(1.0, nullptr, 0, 0);
    }
    SendEvent(false);
    Default();
}

void CProjectGant::OnMouseMove(UINT, CPoint point)
{
    // The timer messages carry no position; OnTimer uses this one.
    m_ptMouse = point;
    if (m_bPanning) {
        CPoint now;
        ::GetCursorPos(&now);
        m_ptScroll.x += m_ptPanStart.x - now.x;
        m_ptScroll.y += m_ptPanStart.y - now.y;
        // The start moves along, so each message adds only its own step. The position is in screen
        // pixels and the view follows the hand: 10 pixels to the left scroll 10 to the right.
        m_ptPanStart = now;
        SetScrollInfo();
        Render(1.0, nullptr, 0, 0);
        // For scroll events x and y hold the scroll position, not the mouse.
        I_BeginEvent(m_ptScroll, GANTEV_VSCROLL);
        SendEvent(false);
        return;
    }
    I_BeginEvent(point, GANTEV_MOUSEMOVE);
    GetHitItem(false);
    // Windows also sends this message when the mouse has not moved. At the anchor of a waiting tip
    // the timer is left running, or the tip would keep being put off.
    if (point != m_ptTipAnchor) {
        CloseToolTip();
        bool tip = false;
        if (m_Event.pEntry) {
            m_strTipText = m_Event.pEntry->strToolTip;
            tip = true;
        } else {
            // Holiday cells are tried only when no bar is under the mouse, and the day-load tip
            // only when neither matches.
            for (INT_PTR i = m_HolidayTips.GetSize() - 1; i >= 0 && !tip; --i)
                if (m_HolidayTips[i].rc.PtInRect(point)) {
                    m_strTipText = m_HolidayTips[i].strText;
                    tip = true;
                }
        }
        if (tip) {
            m_ptTipAnchor = point;
            m_ptTip = point;
            ClientToScreen(&m_ptTip);
            SetTimer(TIMER_TOOLTIP, kTipDelay);
        } else if (m_pWorkloads && m_pWorkloads->GetSize() > 0) {
            SetTimer(TIMER_WORKLOADTIP, kTipDelay);
        }
    }
    if (m_nDragItem >= 0) {
        // Has to run after I_BeginEvent and before SendEvent, because scrolling at the edge adds
        // GANTEV_RANGEEXTENDED to the event's kind.
        MoveItem();
        if (!m_strDragCursor.IsEmpty())
            SetCursor(m_strDragCursor);
    }
    SendEvent(false);
    Default();
}

// The chart does not scroll by wheel; the default handling passes the message on to the parent
// window.
BOOL CProjectGant::OnMouseWheel(UINT, short, CPoint) { return (BOOL)Default(); }

// ---- dragging -----------------------------------------------------------------------

void CProjectGant::MoveScrollX(int dx)
{
    int dw = I_GetDayWidth();
    int x = m_ptScroll.x + dx;
    // Two days are added in front, which shifts every bar right by two day widths; scroll position
    // and drag start shift with them. With 20 pixels a day, position 10 and dx -40 give -30,
    // corrected to 10. Callers pass at most two day widths, so one step is enough.
    if (x < 0) {
        m_dtRangeStart -= Days(2);
        x += 2 * dw;
        m_nDragStartX += 2 * dw;
        m_Event.dwKind |= GANTEV_RANGEEXTENDED;
    } else if (x > m_nMaxScrollX) {
        // Growth at the right end leaves all x positions as they are, so only the range changes.
        m_dtRangeEnd += Days(2);
        m_Event.dwKind |= GANTEV_RANGEEXTENDED;
    }
    m_ptScroll.x = x;
    SetScrollInfo();
}

void CProjectGant::MoveItem()
{
    if (m_nDragItem < 0)
        return;
    CPoint pt;
    ::GetCursorPos(&pt);
    ScreenToClient(&pt);
    int dw = I_GetDayWidth();
    // Within two day widths of an edge the chart scrolls, faster the nearer the mouse is. At 20
    // pixels a day, x 30 scrolls by 10, and any x left of the window by the full 40. This comes
    // before n is computed, since n depends on the scroll position.
    if (pt.x < 2 * dw)
        MoveScrollX(pt.x < 0 ? -2 * dw : -(2 * dw - pt.x));
    else if (pt.x > m_nWidth - 2 * dw)
        MoveScrollX(pt.x > m_nWidth ? 2 * dw : pt.x - m_nWidth + 2 * dw);
    // The division drops part days in both directions: at 20 pixels a day, 65 pixels are 3 days
    // and -15 are none.
    int n = (m_ptScroll.x - m_nDragStartX + pt.x) / dw;

    PROJECTGANT_ENTRY& e = m_Items[m_nDragItem];
    bool keep = (m_dwConfig & GANTCFG_HOLIDAYS) && (m_dwConfig & GANTCFG_KEEPWORKDAYS);
    bool weekends = (m_dwConfig & GANTCFG_WEEKENDSOFF) != 0;
    if (m_nHitCode == 1 || m_nHitCode == 2) {
        // Both ends are computed from the copy taken at the start of the drag, not from the last
        // position, so repeated moves do not add up.
        COleDateTime start = m_DragCopy.dtStart + Days(n);
        // A start that would pass the current end is ignored, and the last accepted one stays.
        if (start <= e.dtEnd)
            e.dtStart = start;
    }
    if (m_nHitCode == 1 || m_nHitCode == 3) {
        COleDateTime end = m_DragCopy.dtEnd + Days(n);
        if (end >= e.dtStart || n > 0) {
            if (m_nHitCode == 1) {
                // The bar keeps its working days: the days off it had are
                // taken out and those of the new span put in.
                end -= Days(m_nDragDaysOff);
                // Weekends off, no holidays: a bar from Friday to Monday has 2 days off. Moved by
                // one day it starts on Saturday; its end, Tuesday, becomes Sunday and then Tuesday
                // again, as the count stretches over Saturday and Sunday. Two working days remain.
                if (keep)
                    end += Days(GetFeiertageInRange(e.dtStart, end, weekends));
            }
            e.dtEnd = end;
        }
    }
    // Moving the whole bar leaves nDays alone. Without kept working days, Monday 00:00:00 to
    // Wednesday 23:59:59 is 2 full days plus 1, so 3.
    if (m_nHitCode == 2 || m_nHitCode == 3)
        e.nDays = keep ? GetWorkDays(e.dtStart, e.dtEnd) : (e.dtEnd - e.dtStart).GetDays() + 1;
    Render(1.0, nullptr, 0, 0);
}

void CProjectGant::DropItem()
{
    ::ReleaseCapture();
    // The entry already has its new dates from MoveItem; only the drag state ends here.
    m_nDragItem = -1;
    SetCursor(CString());
    Render(1.0, nullptr, 0, 0);
}

// ---- scroll bars and positions ------------------------------------------------------

void CProjectGant::OnHScroll(UINT code, UINT pos, CScrollBar*)
{
    SCROLLINFO si = {sizeof(si)};
    si.fMask = SIF_ALL;
    m_HScroll.GetScrollInfo(&si, SIF_ALL);
    int page = (int)si.nPage, x = si.nPos;
    switch (code) {
    case SB_LINELEFT: x -= I_GetDayWidth(); break;
    case SB_LINERIGHT: x += I_GetDayWidth(); break;
    case SB_PAGELEFT: x -= page; break;
    case SB_PAGERIGHT: x += page; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: x = (int)pos; break;
    case SB_LEFT: x = 0; break;
    case SB_RIGHT: x = si.nMax - page; break;
    // Other codes, such as the end of scrolling, keep the position but still render and send the
    // event.
    default: break;
    }
    // Lowered to the last page first, then raised to 0: a range shorter
    // than the page never scrolls to a negative position.
    if (x > si.nMax - page)
        x = si.nMax - page;
    if (x < 0)
        x = 0;
    m_ptScroll.x = x;
    m_HScroll.SetScrollPos(x, TRUE);
    Render(1.0, nullptr, 0, 0);
    I_BeginEvent(m_ptScroll, GANTEV_HSCROLL);
    SendEvent(false);
    Default();
}

void CProjectGant::OnVScroll(UINT code, UINT pos, CScrollBar*)
{
    SCROLLINFO si = {sizeof(si)};
    si.fMask = SIF_ALL;
    m_VScroll.GetScrollInfo(&si, SIF_ALL);
    int page = (int)si.nPage, y = si.nPos;
    switch (code) {
    case SB_LINEUP: y -= 20; break;
    case SB_LINEDOWN: y += 20; break;
    case SB_PAGEUP: y -= page; break;
    case SB_PAGEDOWN: y += page; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: y = (int)pos; break;
    case SB_TOP: y = 0; break;
    case SB_BOTTOM: y = si.nMax - page; break;
    default: break;
    }
    // With nMax 300 and a page of 400, y is lowered to -100 and then raised to 0; in the opposite
    // order it would stay at -100.
    if (y > si.nMax - page)
        y = si.nMax - page;
    if (y < 0)
        y = 0;
    m_ptScroll.y = y;
    m_VScroll.SetScrollPos(y, TRUE);
    Render(1.0, nullptr, 0, 0);
    I_BeginEvent(m_ptScroll, GANTEV_VSCROLL);
    SendEvent(false);
    Default();
}

void CProjectGant::SetHScrollPos(int x, bool bRender)
{
    if (m_HScroll.GetSafeHwnd()) {
        SCROLLINFO si = {sizeof(si)};
        si.fMask = SIF_ALL;
        m_HScroll.GetScrollInfo(&si, SIF_ALL);
        // A position out of range is ignored, not limited. The value is read back from the bar
        // because Windows itself stops at the last full page.
        if (x >= 0 && x < si.nMax)
            m_HScroll.SetScrollPos(x, TRUE);
        m_ptScroll.x = m_HScroll.GetScrollPos();
    }
    if (bRender)
        Render(1.0, nullptr, 0, 0);
}

void CProjectGant::SetVScrollPos(int y, bool bRender)
{
    if (m_VScroll.GetSafeHwnd()) {
        SCROLLINFO si = {sizeof(si)};
        si.fMask = SIF_ALL;
        m_VScroll.GetScrollInfo(&si, SIF_ALL);
        if (y >= 0 && y < si.nMax)
            m_VScroll.SetScrollPos(y, TRUE);
        m_ptScroll.y = m_VScroll.GetScrollPos();
    }
    if (bRender)
        Render(1.0, nullptr, 0, 0);
}

void CProjectGant::SetScrollPos(CPoint pt, bool bRender)
{
    // Only the second call may render, so both directions appear in one drawing.
    SetHScrollPos(pt.x, false);
    SetVScrollPos(pt.y, bRender);
}

// ---- the view: a day, today, an entry, the marked range -----------------------------

void CProjectGant::DisplayDay(COleDateTime day)
{
    if (day < m_dtRangeStart || day > m_dtRangeEnd)
        return;
    int dw = I_GetDayWidth();
    // Puts the day's left edge in the middle: day 30 at 20 pixels a day in a 400 pixel window
    // gives 600 - 200 = 400.
    int x = (day - m_dtRangeStart).GetDays() * dw - m_nWidth / 2;
    int last = (m_dtRangeEnd - m_dtRangeStart).GetDays() * dw - m_nWidth;
    if (x > last)
        x = last;
    if (m_HScroll.GetSafeHwnd())
        m_HScroll.SetScrollPos(x, TRUE);
    // Early days and short ranges give a negative x. The scroll bar limits that itself, the stored
    // position has to be limited here.
    m_ptScroll.x = x < 0 ? 0 : x;
    Render(1.0, nullptr, 0, 0);
}

// The time of day does not matter, as only full days are counted. Nothing happens when today lies
// outside the range.
void CProjectGant::DisplayToday() { DisplayDay(COleDateTime::GetCurrentTime()); }

void CProjectGant::DisplayItem(int index)
{
    if (index < 0 || index >= m_Items.GetSize())
        return;
    int y = 0;
    // The top of an entry is the sum of the heights before it: after rows of 20, 20 and 30 it is
    // 70.
    for (int i = 0; i < index; ++i)
        y += m_Items[i].nRowHeight;
    if (m_VScroll.GetSafeHwnd())
        m_VScroll.SetScrollPos(y, TRUE);
    m_ptScroll.y = y;
    SetScrollInfo();
    SetScrollInfo();
    Render(1.0, nullptr, 0, 0);
}

COleDateTime CProjectGant::GetDisplayCenter()
{
    int dw = I_GetDayWidth();
    // Each part is cut to whole days on its own: at 20 pixels a day, scroll 50 and width 430 give
    // 2 + 10 = 12 days after the range start.
    COleDateTime centre = m_dtRangeStart + Days(m_ptScroll.x / dw + (m_nWidth / 2) / dw);
    centre.SetStatus(COleDateTime::valid);
    return centre;
}

void CProjectGant::SetMarkRange(COleDateTime from, COleDateTime to)
{
    m_dtMarkStart = from;
    m_dtMarkEnd = to;
    // The mark covers whole days. It shows with the next render; unlike ClearMarkRange, nothing is
    // drawn here.
    CDateHelper::MakeDay(m_dtMarkStart, false);
    CDateHelper::MakeDay(m_dtMarkEnd, true);
    m_bMarkRange = true;
}

void CProjectGant::ClearMarkRange()
{
    m_bMarkRange = false;
    Render(1.0, nullptr, 0, 0);
}

void CProjectGant::DisplayMarkRange()
{
    // Centres the middle day: for a mark from the 1st to the 8th, 7 / 2 = 3 days on, the 4th.
    if (m_bMarkRange)
        DisplayDay(m_dtMarkStart + Days((m_dtMarkEnd - m_dtMarkStart).GetDays() / 2));
}

// ---- chaining entries ---------------------------------------------------------------

void CProjectGant::AutoOrder(PROJECTGANT_ENTRY** pp)
{
    if (!pp)
        return;
    PROJECTGANT_ENTRY* p = *pp;
    *pp = nullptr;
    int found = -1;
    // The entry is found by its address inside m_Items, so a pointer to a copy finds nothing and
    // *pp stays null, which ends a caller's loop.
    for (int i = m_Items.GetSize() - 1; i >= 0 && found < 0; --i)
        if (&m_Items[i] == p)
            found = i;
    if (found < 0 || found + 1 >= m_Items.GetSize())
        return;
    PROJECTGANT_ENTRY& done = m_Items[found];
    PROJECTGANT_ENTRY& next = m_Items[found + 1];
    // An end on the 5th at 23:59:59 gives the 6th at 00:00:00. With nDays 3 the next bar then ends
    // on the 8th at 23:59:59, before days off are added; nDays below 1 counts as one day.
    COleDateTime start(floor(done.dtEnd.m_dt) + 1.0);
    COleDateTime end = next.nDays < 1 ? start + COleDateTimeSpan(0, 23, 59, 59)
                                      : start + COleDateTimeSpan(next.nDays - 1, 23, 59, 59);
    CalcFeiertagSpan(start, end);
    next.dtStart = start;
    next.dtEnd = end;
    *pp = &next;
}

// ---- tool tips ----------------------------------------------------------------------

void CProjectGant::CloseToolTip()
{
    // Without a window there are no timers, and KillTimer would assert.
    if (!GetSafeHwnd())
        return;
    KillTimer(TIMER_TOOLTIP);
    KillTimer(TIMER_WORKLOADTIP);
}

void CProjectGant::ExtractTooltipInfo(CString src, CString& text, CString& title, int& icon)
{
    title.Empty();
    icon = 0;
    // The icon tag is cut out first, wherever it stands, so that the header tag can be at the
    // front afterwards.
    int open = src.Find(L"<ICON");
    int close = open >= 0 ? src.Find(L"/>", open) : -1;
    if (open >= 0 && close >= 0) {
        CString tag = src.Mid(open, close + 2 - open);
        src.Delete(open, close + 2 - open);
        int eq = tag.Find(L'=');
        int slash = tag.ReverseFind(L'/');
        if (eq >= 0 && slash > eq)
            icon = IconNumber(tag.Mid(eq + 1, slash - eq - 1));
    }
    if (src.Find(L"<HEADER>") >= 0) {
        // 8 is the length of the opening tag and 9 below that of the closing one. The text is cut
        // from its start, so the header has to come first. Without a closing tag there is no title
        // and the rest is body.
        src = src.Mid(8);
        int end = src.Find(L"</HEADER>");
        if (end >= 0) {
            title = src.Left(end);
            src = src.Mid(end + 9);
        }
    }
    text = src;
}

void CProjectGant::OnTimer(UINT_PTR id)
{
    if (id == TIMER_TOOLTIP) {
        // Windows timers repeat; stopping them here makes the tip open once.
        CloseToolTip();
        if (m_nDragItem < 0 && !m_strTipText.IsEmpty()) {
            CString text, title;
            int icon = 0;
            ExtractTooltipInfo(m_strTipText, text, title, icon);
            if (m_pWorkloads)
                for (int i = m_pWorkloads->GetSize() - 1; i >= 0; --i) {
                    WORKLOAD& w = (*m_pWorkloads)[i];
                    if (w.rc.PtInRect(m_ptMouse)) {
                        if (w.fLoad > 0.0f) {
                            CString load;
                            load.Format(L"\n\nAuslastung: %.1f%%", (double)w.fLoad);
                            text += load;
                        }
                        // The first cell hit ends the search, even when its load is 0 and adds no
                        // line.
                        break;
                    }
                }
            m_ToolTip.OpenTip(this, m_ptTip, text, true, title, true, icon);
        }
        Default();
        return;
    }
    if (id == TIMER_WORKLOADTIP) {
        CloseToolTip();
        if (m_pWorkloads) {
            m_ptTip = m_ptMouse;
            ClientToScreen(&m_ptTip);
            CString body;
            for (int i = m_pWorkloads->GetSize() - 1; i >= 0; --i) {
                WORKLOAD& w = (*m_pWorkloads)[i];
                if (w.rc.PtInRect(m_ptMouse) && w.fLoad > 0.0f) {
                    // The format gets a single double, so it must contain exactly one
                    // floating-point placeholder and no other.
                    body.Format(m_strWorkloadFormat, (double)w.fLoad);
                    break;
                }
            }
            m_ToolTip.OpenTip(this, m_ptTip, body, true, m_strWorkloadTitle, true, 0);
        }
        return;
    }
    Default();
}

// ---- cursors ------------------------------------------------------------------------

HCURSOR CProjectGant::SetCurrentCursor(HCURSOR cursor)
{
    HCURSOR previous = m_hCurrentCursor;
    m_hCurrentCursor = cursor;
    ::SetCursor(cursor);
    return previous;
}

void CProjectGant::SetCursor(CString name)
{
    m_strCursor = name;
    if (name.IsEmpty()) {
        // During a drag the hit test asks for no cursor on every move; the drag cursor then stays.
        // Otherwise the null handle lets OnSetCursor use the default handling.
        if (m_strDragCursor.IsEmpty()) {
            m_hCurrentCursor = nullptr;
            ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
        }
    } else if (name == L"LEFTBORDER" || name == L"RIGHTBORDER") {
        // Hovering over a bar's border also takes the keyboard focus.
        SetFocus();
        m_hCurrentCursor = name == L"LEFTBORDER" ? m_hCurLeftBorder : m_hCurRightBorder;
        ::SetCursor(m_hCurrentCursor);
    } else if (name == L"BLOCK") {
        SetCurrentCursor(m_hCurBlock);
    } else if (name == L"DRAGALL") {
        SetCurrentCursor(m_hCurDragAll);
    }
}

BOOL CProjectGant::OnSetCursor(CWnd*, UINT, UINT)
{
    if (m_bPanning || m_nDragItem >= 0)
        return FALSE;
    if (m_hCurrentCursor) {
        ::SetCursor(m_hCurrentCursor);
        return FALSE;
    }
    return (BOOL)Default();
}
