// CQorGrid: scrolling by pixels with frozen rows and lines. The first and
// last visible positions, the shift of the memory picture with the re-copy
// of the exposed cells, bringing a line or row into view, the scroll bars
// and the mouse wheel.
#include "QorGrid.h"
#include <algorithm>
#include <cstdlib>

// ---- first and last visible positions -------------------------------------------

namespace {
int ClientHeight(CWnd* window)
{
    // The rectangle starts empty, so a null pointer or a wrapper without a window yields a height
    // of 0.
    CRect client(0, 0, 0, 0);
    if (window && window->GetSafeHwnd())
        window->GetClientRect(&client);
    return client.Height();
}

int ClientWidth(CWnd* window)
{
    CRect client(0, 0, 0, 0);
    if (window && window->GetSafeHwnd())
        window->GetClientRect(&client);
    return client.Width();
}

// The highest position a bar allows: its maximum minus its page.
int BarLimit(CQorXScrollBar* bar)
{
    SCROLLINFO info = {sizeof(info), SIF_RANGE | SIF_PAGE};
    bar->GetScrollInfo(&info);
    // The page is unsigned, so it is cast before the subtraction; otherwise a page larger than the
    // maximum would wrap round to a huge number. A maximum of 1000 with a page of 300 gives 700,
    // the same limit SupplyScrollBars applies.
    return std::max(0, info.nMax - (int)info.nPage);
}
} // namespace

int CQorGrid::GetTopNonFrozenVisible(int)
{
    const int count = GetRows();
    if (GetCols() == 0 || count == 0)
        return 0;
    const int frozen = std::min(m_nFrozenLines, count);
    const int F = I_LinePos(frozen);
    int pos = F;
    for (int i = frozen; i < count; ++i) {
        const int size = I_LineSize(i);
        if (pos + size - m_nScrollY > F)
            return i;
        pos += size;
    }
    return 0;
}

int CQorGrid::GetBottomNonFrozenVisible(int)
{
    const int count = GetRows();
    if (GetCols() == 0 || count == 0)
        return 0;
    const int frozen = std::min(m_nFrozenLines, count);
    const int height = ClientHeight(m_pGridWnd);
    int pos = I_LinePos(frozen);
    int result = count - 1;
    for (int i = frozen; i < count; ++i) {
        if (pos - m_nScrollY > height) {
            result = i;
            break;
        }
        pos += I_LineSize(i);
    }
    m_nLastVisibleLine = result;
    return result;
}

// The same search as GetTopNonFrozenVisible along x: the first scrolling row whose right edge
// passes the frozen band.
int CQorGrid::GetLeftNonFrozenVisible(int)
{
    const int count = GetCols();
    if (count == 0 || GetRows() == 0)
        return 0;
    const int frozen = std::min(m_nFrozenRows, count);
    const int F = I_RowPos(frozen);
    int pos = F;
    for (int i = frozen; i < count; ++i) {
        const int size = I_RowSize(i);
        if (pos + size - m_nScrollX > F)
            return i;
        pos += size;
    }
    return 0;
}

// Works like GetBottomNonFrozenVisible along x, one position past the last visible row where there
// is one, but stores nothing.
int CQorGrid::GetRightNonFrozenVisible(int)
{
    const int count = GetCols();
    if (count == 0 || GetRows() == 0)
        return 0;
    const int frozen = std::min(m_nFrozenRows, count);
    const int width = ClientWidth(m_pGridWnd);
    int pos = I_RowPos(frozen);
    for (int i = frozen; i < count; ++i) {
        if (pos - m_nScrollX > width)
            return i;
        pos += I_RowSize(i);
    }
    return count - 1;
}

// ---- the scroll bars --------------------------------------------------------------

void CQorGrid::SupplyScrollBars(bool)
{
    // While updates are locked, bars, ranges and scroll offsets all stay as they were, so this has
    // to be called again after the lock is lifted.
    if (m_bLockUpdate || !GetSafeHwnd())
        return;
    if (!m_bScrollEnabled) {
        // Iterates over the addresses of the two members, so that the members themselves become
        // null and later tests for a bar fail.
        for (CQorXScrollBar** bar : {&m_pHScroll, &m_pVScroll}) {
            if (*bar && (*bar)->GetSafeHwnd())
                (*bar)->DestroyWindow();
            delete *bar;
            *bar = nullptr;
        }
        return;
    }
    CRect table, client;
    GetGridRect(table);
    GetClientRect(&client);
    const int t = m_nScrollBarSize;
    // A bar takes t pixels from the other axis and can thereby make the second bar necessary. With
    // a client of 300 by 200, t of 16 and a table of 290 by 250, the vertical bar leaves a width
    // of 284, so the horizontal bar is needed too.
    bool horizontal = table.Width() > client.Width(), vertical = table.Height() > client.Height();
    if (horizontal && !vertical)
        vertical = table.Height() > client.Height() - t;
    if (vertical && !horizontal)
        horizontal = table.Width() > client.Width() - t;

    // Brings one bar in line with what is wanted. The pointer is taken by reference: it is set
    // only if the window could be created and is null again after a failure or a removal. Each bar
    // stops t pixels short, which leaves the corner free. A bar that already exists and is still
    // wanted is not moved here.
    auto supply = [this, &client, t](CQorXScrollBar*& bar, bool wanted, bool isHorizontal) {
        if (wanted && !bar) {
            bar = new CQorXScrollBar;
            CRect place = isHorizontal ? CRect(0, client.bottom - t, client.right - t, client.bottom)
                                       : CRect(client.right - t, 0, client.right, client.bottom - t);
            if (!bar->Create(isHorizontal ? QORGRID_HSCROLL_STYLE : QORGRID_VSCROLL_STYLE, place, this,
                             isHorizontal ? QORGRID_HSCROLL_ID : QORGRID_VSCROLL_ID)) {
                delete bar;
                bar = nullptr;
            }
        } else if (!wanted && bar) {
            if (bar->GetSafeHwnd())
                bar->DestroyWindow();
            delete bar;
            bar = nullptr;
            // The whole table fits on this axis again.
            (isHorizontal ? m_nScrollX : m_nScrollY) = 0;
        }
    };
    supply(m_pHScroll, horizontal, true);
    supply(m_pVScroll, vertical, false);

    // Leading frozen rows and lines, as their title cells are marked.
    m_nFrozenBarX = 0;
    // Only an unbroken run from position 0 counts; the first title cell that is missing or lacks
    // the mark ends it, even if marked ones follow.
    for (int p = 0; p < GetCols(); ++p) {
        CQorGridCell* cell = GetStoredCell(MapDisplayRow(p), 0);
        if (!cell || !cell->IsFlagSet(QGF_FIXED_X))
            break;
        m_nFrozenBarX += m_Widths.GetAt(MapDisplayRow(p));
    }
    m_nFrozenBarY = 0;
    for (int q = 0; q < GetRows(); ++q) {
        CQorGridCell* cell = GetStoredCell(0, MapDisplayLine(q));
        if (!cell || !cell->IsFlagSet(QGF_FIXED_Y))
            break;
        m_nFrozenBarY += m_Heights.GetAt(MapDisplayLine(q));
    }
    // The zoom is applied once to the sum, so only one truncation occurs: three widths of 15 at
    // 1.5 give 67, whereas truncating each would give 66.
    m_nFrozenBarX = (int)(m_nFrozenBarX * m_dZoom);
    m_nFrozenBarY = (int)(m_nFrozenBarY * m_dZoom);

    // Depends on the bars that really exist now, so it has to follow the supply calls.
    m_nVisibleWidth = client.Width() - (m_pVScroll ? t : 0);
    m_nVisibleHeight = client.Height() - (m_pHScroll ? t : 0);
    auto range = [](CQorXScrollBar* bar, int total, int page, int& position) {
        SCROLLINFO info = {sizeof(info), SIF_RANGE | SIF_PAGE | SIF_POS};
        info.nMin = 0;
        info.nMax = total;
        info.nPage = (UINT)std::max(0, page);
        // The position is a reference to the scroll offset, so a table that shrank pulls the
        // offset back: total 500, page 300 and offset 350 give 200. The outer maximum comes last,
        // so a page larger than the table gives 0 and not a negative offset.
        position = std::max(0, std::min(position, total - page));
        info.nPos = position;
        bar->SetScrollInfo(&info, TRUE);
    };
    if (m_pHScroll)
        range(m_pHScroll, table.Width(), m_nVisibleWidth, m_nScrollX);
    if (m_pVScroll)
        range(m_pVScroll, table.Height(), m_nVisibleHeight, m_nScrollY);
}

void CQorGrid::SetScrollPos(int x, int y, bool scroll)
{
    // Limits the requested offsets to what the bars allow, moves the bars and records the new
    // offsets. With scroll false the picture is left alone and the caller has to redraw, as
    // GridMouseWheel does with ArangeContent and OnFinishDraw.
    int nx = std::max(0, x), ny = std::max(0, y);
    // Without a bar there is nothing to scroll on that axis.
    if (m_bScrollEnabled && !m_pHScroll)
        nx = 0;
    if (m_bScrollEnabled && !m_pVScroll)
        ny = 0;
    if (m_pHScroll && m_pHScroll->GetSafeHwnd()) {
        nx = std::min(nx, BarLimit(m_pHScroll));
        m_pHScroll->SetScrollPos(nx, TRUE);
    }
    if (m_pVScroll && m_pVScroll->GetSafeHwnd()) {
        ny = std::min(ny, BarLimit(m_pVScroll));
        m_pVScroll->SetScrollPos(ny, TRUE);
    }
    // Old minus new, because the picture moves against the offset: going from 100 to 130 gives
    // -30, a shift upwards. The offsets must be stored before ScrollWindow runs, since it works
    // out the exposed cells from the new values. The delta members add up until SB_ENDSCROLL
    // clears them.
    const int dx = m_nScrollX - nx, dy = m_nScrollY - ny;
    m_nScrollDeltaX += dx;
    m_nScrollDeltaY += dy;
    m_nScrollX = nx;
    m_nScrollY = ny;
    if (scroll)
        ScrollWindow(dx, dy);
}

void CQorGrid::OnHScroll(UINT code, UINT pos, CScrollBar*)
{
    if (!m_pHScroll || !m_pHScroll->GetSafeHwnd())
        return;
    // The end of a scroll moves nothing; it clears the deltas of both axes and hands the hook the
    // final offset.
    if (code == SB_ENDSCROLL) {
        m_nScrollDeltaX = m_nScrollDeltaY = 0;
        m_pHookGrid->EndScroll(true, m_nScrollX);
        return;
    }
    SCROLLINFO info = {sizeof(info), SIF_ALL};
    m_pHScroll->GetScrollInfo(&info);
    int next = m_nScrollX;
    switch (code) {
    case SB_LINELEFT: next -= m_nScrollSpeed; break;
    case SB_LINERIGHT: next += m_nScrollSpeed; break;
    case SB_PAGELEFT: next -= (int)info.nPage; break;
    case SB_PAGERIGHT: next += (int)info.nPage; break;
    case SB_THUMBTRACK:
    // nTrackPos carries 32 bits, the position in the message only 16, so the former is preferred
    // for wide tables. When it equals the bar's current position, the message's value is used.
    case SB_THUMBPOSITION: next = info.nTrackPos != info.nPos ? info.nTrackPos : (int)pos; break;
    case SB_LEFT: next = 0; break;
    case SB_RIGHT: next = info.nMax; break;
    default: return;
    }
    // The hook may refuse the move, and it sees the raw target, which can be negative or beyond
    // the limit; SetScrollPos does the limiting, also for SB_RIGHT. GridHScroll is called whether
    // or not the move was allowed.
    if (m_pHookGrid->BeginScroll(true, next))
        SetScrollPos(next, m_nScrollY, true);
    m_pHookGrid->GridHScroll();
}

// The vertical twin of OnHScroll, with the same treatment of end, thumb position, refusal and
// limits.
void CQorGrid::OnVScroll(UINT code, UINT pos, CScrollBar*)
{
    if (!m_pVScroll || !m_pVScroll->GetSafeHwnd())
        return;
    if (code == SB_ENDSCROLL) {
        m_nScrollDeltaX = m_nScrollDeltaY = 0;
        m_pHookGrid->EndScroll(false, m_nScrollY);
        return;
    }
    SCROLLINFO info = {sizeof(info), SIF_ALL};
    m_pVScroll->GetScrollInfo(&info);
    int next = m_nScrollY;
    switch (code) {
    case SB_LINEUP: next -= m_nScrollSpeed; break;
    case SB_LINEDOWN: next += m_nScrollSpeed; break;
    case SB_PAGEUP: next -= (int)info.nPage; break;
    case SB_PAGEDOWN: next += (int)info.nPage; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: next = info.nTrackPos != info.nPos ? info.nTrackPos : (int)pos; break;
    case SB_TOP: next = 0; break;
    case SB_BOTTOM: next = info.nMax; break;
    default: return;
    }
    if (m_pHookGrid->BeginScroll(false, next))
        SetScrollPos(m_nScrollX, next, true);
    m_pHookGrid->GridVScroll();
}

// ---- shifting the memory picture ------------------------------------------------

void CQorGrid::ScrollWindow(int dx, int dy)
{
    if (!m_pMainDC || (dx == 0 && dy == 0) || !m_pGridWnd || !m_pGridWnd->GetSafeHwnd())
        return;
    CRect client;
    m_pGridWnd->GetClientRect(&client);
    const HDC hdc = m_pMainDC->GetSafeHdc();
    // Each shift stays inside the band that scrolls on its axis, so that no
    // pixel of a frozen band is carried into the body.
    auto shift = [hdc](CRect band, int sx, int sy) {
        // A shift by the band's size or more keeps nothing of it.
        if (std::abs(sx) < band.Width() && std::abs(sy) < band.Height())
            ::ScrollDC(hdc, sx, sy, &band, &band, nullptr, nullptr);
        // The exposed strip lies on the side the content moved away from and is never larger than
        // the band. For a band from 20 to 220, a shift of -30 exposes 190 to 220 and a shift of 30
        // exposes 20 to 50; a shift beyond the band's size exposes all of it.
        CRect exposed = band;
        if (sx > 0)
            exposed.right = std::min(band.right, band.left + sx);
        else if (sx < 0)
            exposed.left = std::max(band.left, band.right + sx);
        if (sy > 0)
            exposed.bottom = std::min(band.bottom, band.top + sy);
        else if (sy < 0)
            exposed.top = std::max(band.top, band.bottom + sy);
        return exposed;
    };
    CRect exposed(0, 0, 0, 0);
    // The band starts right of the frozen rows but at the very top, because the frozen lines also
    // move sideways with the body.
    if (dx)
        exposed = shift(CRect(m_nFrozenWidth, 0, client.right, client.bottom), dx, 0);
    if (dy) {
        // Here the frozen rows move along while the frozen lines stand still. If both axes move,
        // the union of a full-height strip and a full-width strip is the whole client area, so the
        // loops below go over everything in view.
        CRect vertical = shift(CRect(0, m_nFrozenHeight, client.right, client.bottom), 0, dy);
        if (exposed.IsRectEmpty())
            exposed = vertical;
        else
            exposed.UnionRect(&exposed, &vertical);
    }

    // The display rows and lines whose extent on screen meets the exposed area.
    auto rowExtent = [this](int p, int& left, int& right) {
        // A stored title cell supplies its own position and width; without one they are computed
        // from the display position. The scroll offset is subtracted only for what is not frozen.
        CQorGridCell* cell = GetStoredCell(MapDisplayRow(p), 0);
        if (cell) {
            left = cell->GetPosX() - (cell->IsFlagSet(QGF_FIXED_X) ? 0 : m_nScrollX);
            right = left + cell->GetWidth();
        } else {
            left = I_RowPos(p) - (p < m_nFrozenRows ? 0 : m_nScrollX);
            right = left + I_RowSize(p);
        }
    };
    auto lineExtent = [this](int q, int& top, int& bottom) {
        CQorGridCell* cell = GetStoredCell(0, MapDisplayLine(q));
        const bool frozen = q < m_nFrozenLines;
        if (cell) {
            top = cell->GetPosY() - (cell->IsFlagSet(QGF_FIXED_Y) ? 0 : m_nScrollY);
            // A frozen line is given no height. One that starts at 0 thus ends at 0, which is not
            // past an exposed top of 0, so find passes over it; frozen lines have their own loop
            // in the sideways pass.
            bottom = top + (frozen ? 0 : cell->GetHeight());
        } else {
            top = I_LinePos(q) - (frozen ? 0 : m_nScrollY);
            bottom = top + (frozen ? 0 : I_LineSize(q));
        }
    };
    auto find = [&exposed](int count, int low, int high, auto extent, int& first, int& last) {
        first = -1;
        for (int i = 0; i < count && first < 0; ++i) {
            int a, b;
            extent(i, a, b);
            if (b > low)
                first = i;
        }
        if (first < 0)
            first = 0;
        last = first;
        for (int i = first; i < count; ++i) {
            int a, b;
            extent(i, a, b);
            if (a <= high)
                last = i;
        }
    };
    int firstRow, lastRow, firstLine, lastLine;
    find(GetCols(), exposed.left, exposed.right, rowExtent, firstRow, lastRow);
    find(GetRows(), exposed.top, exposed.bottom, lineExtent, firstLine, lastLine);

    if (m_XOrder.GetSize() < m_Widths.GetSize())
        GetXCellOrder(nullptr);
    const int frozenRows = std::min(m_nFrozenRows, GetCols()), frozenLines = std::min(m_nFrozenLines, GetRows());
    auto clipTo = [this](int l, int t, int r, int b) {
        CRgn region;
        region.CreateRectRgn(l, t, r, b);
        // The device context keeps its own copy of the region, so the local object may go out of
        // scope right away.
        m_pMainDC->SelectClipRgn(&region);
    };
    auto blit = [this](int p, int q) {
        if (CQorGridCell* cell = GetCellPointer(MapDisplayRow(p), MapDisplayLine(q)))
            cell->BlitCell();
    };
    // What no cell covers shows the master background, as after a full pass.
    clipTo(dx ? m_nFrozenWidth : 0, dy ? m_nFrozenHeight : 0, client.right, client.bottom);
    m_pMainDC->FillSolidRect(&exposed, m_crMasterBk);
    if (dx) {
        // The frozen lines and the body are copied under separate clip regions, so a cell partly
        // scrolled under the frozen band cannot paint over it.
        clipTo(m_nFrozenWidth, 0, exposed.right, exposed.bottom);
        for (int p = firstRow; p <= lastRow; ++p)
            for (int q = 0; q < frozenLines; ++q)
                blit(p, q);
        clipTo(m_nFrozenWidth, m_nFrozenHeight, exposed.right, exposed.bottom);
        for (int q = firstLine; q <= lastLine; ++q)
            for (int p = firstRow; p <= lastRow; ++p)
                blit(p, q);
    }
    if (dy) {
        // The same split for vertical movement: first the frozen rows beside the moved lines, then
        // the body.
        clipTo(0, m_nFrozenHeight, exposed.right, exposed.bottom);
        for (int q = firstLine; q <= lastLine; ++q)
            for (int p = 0; p < frozenRows; ++p)
                blit(p, q);
        clipTo(m_nFrozenWidth, m_nFrozenHeight, exposed.right, exposed.bottom);
        for (int q = firstLine; q <= lastLine; ++q)
            for (int p = firstRow; p <= lastRow; ++p)
                blit(p, q);
    }
    // A null region lifts the clip, which would otherwise still restrict later drawing into this
    // context.
    m_pMainDC->SelectClipRgn(nullptr);
    BlitGrid();
}

// ---- bringing a line or row into view --------------------------------------------

void CQorGrid::I_CloseEditorForScroll()
{
    // The active cell is shared by all grids, so the parent is compared to leave another grid's
    // editor alone. The cell is remembered before EditNotify runs, and the timer follows 10 ms
    // later.
    CQorGridCell* active = CQorGridCell::GetActiveCell();
    if (!active || active->GetParent() != this || !GetSafeHwnd())
        return;
    m_pNavigationCell = active;
    active->EditNotify(0);
    SetTimer(TIMER_EDITNAVIGATION, 10, nullptr);
}

// Takes a logical line and works with its display position from there on. Lines out of range are
// ignored, as are frozen ones, which do not scroll; in both cases an open editor stays open.
void CQorGrid::ScrollToLine(int y)
{
    if (y < 0 || y >= GetRows() || y < m_nFrozenLines)
        return;
    I_CloseEditorForScroll();
    const int p = I_DisplayOfLine(y);
    int next;
    // A line after the first visible one moves only if it is not fully in view, and then just far
    // enough for its lower edge to meet the client's. With lines of 20, one frozen, a client
    // height of 200 and no scroll, position 12 ends at 260, so the offset becomes 60.
    if (p > GetTopNonFrozenVisible(-1) || p < 3) {
        const int B = I_LinePos(p + 1);
        const int v = m_pVScroll && m_pVScroll->GetSafeHwnd() ? m_pVScroll->GetScrollPos() : 0;
        const int h = m_Heights.GetAt(y), F = I_LinePos(m_nFrozenLines), H = ClientHeight(m_pGridWnd);
        if (B - h - v > F && B - v < H)
            return;
        next = std::max(B - H, 0);
    } else {
        // A line at or above the first visible one is placed directly under the frozen band: with
        // the same sizes, position 5 starts at 100 and gets the offset 80.
        next = I_LinePos(p) - I_LinePos(m_nFrozenLines);
    }
    m_nScrollY = next;
    if (m_pHScroll && m_pHScroll->GetSafeHwnd())
        m_pHScroll->SetScrollPos(m_nScrollX, TRUE);
    if (m_pVScroll && m_pVScroll->GetSafeHwnd())
        m_pVScroll->SetScrollPos(next, TRUE);
    // The content is laid out afresh for the new offset instead of being shifted through
    // ScrollWindow.
    ArangeContent();
    OnFinishDraw();
}

// Unlike ScrollToLine, this takes a display position, so no mapping is needed. The choice between
// fitting at the far edge and aligning to the frozen band is the same.
void CQorGrid::ScrollToRow(int p)
{
    if (p < 0 || p >= GetCols() || p < m_nFrozenRows)
        return;
    I_CloseEditorForScroll();
    int next;
    if (p > GetLeftNonFrozenVisible(-1) || p < 3) {
        const int R = I_RowPos(p + 1), w = I_RowSize(p), W = ClientWidth(m_pGridWnd);
        const int h = m_pHScroll && m_pHScroll->GetSafeHwnd() ? m_pHScroll->GetScrollPos() : 0;
        if (R - w - h > I_RowPos(m_nFrozenRows) && R - h < W)
            return;
        next = std::max(R - W, 0);
    } else {
        next = I_RowPos(p) - I_RowPos(m_nFrozenRows);
    }
    if (m_pHScroll && m_pHScroll->GetSafeHwnd()) {
        // The target is cut to the bar's limit before it is stored, and the vertical offset is
        // likewise brought back within its own bar below.
        next = std::min(next, BarLimit(m_pHScroll));
        m_pHScroll->SetScrollPos(next, TRUE);
    }
    if (m_pVScroll && m_pVScroll->GetSafeHwnd()) {
        m_nScrollY = std::min(m_nScrollY, BarLimit(m_pVScroll));
        m_pVScroll->SetScrollPos(m_nScrollY, TRUE);
    }
    m_nScrollX = next;
    ArangeContent();
    OnFinishDraw();
}

// ---- the mouse wheel ------------------------------------------------------------

void CQorGrid::EventMouseWheel(UINT flags, short delta, CPoint point)
{
    int x = -1, y = -1;
    CPoint at(-1, -1);
    const bool hit = CalcMouseEvent(point, x, y, at);
    if (CQorGridCell::GetActiveCell()) {
        bool closed = false;
        // The active cell may belong to another grid, so this grid's stored cells are searched for
        // an open editor. The flag ends both loops at the first one found.
        for (int r = 0; r < GetCols() && !closed; ++r)
            for (int l = 0; l < GetRows() && !closed; ++l) {
                CQorGridCell* cell = GetStoredCell(r, l);
                if (cell && cell->GetEditPointer()) {
                    cell->CloseEdit(true);
                    closed = true;
                }
            }
    }
    // Over a position without a cell the event is dropped, though an editor has already been
    // closed by then. Outside the grid the hook is still called, with the point (-1, -1).
    if (hit && !GetCellPointer(x, y))
        return;
    m_pHookGrid->GridMouseWheel(flags, delta, hit ? at : CPoint(-1, -1));
}

void CQorGrid::GridMouseWheel(UINT, short delta, CPoint)
{
    if (!m_pVScroll || !m_pVScroll->GetSafeHwnd())
        return;
    const int old = m_nScrollY;
    // Only the sign of delta matters: 120 and 240 both move up by one m_nScrollSpeed, and 0 counts
    // as down.
    int next = delta < 1 ? old + m_nScrollSpeed : old - m_nScrollSpeed;
    next = std::max(0, std::min(next, BarLimit(m_pVScroll)));
    if (next != old) {
        // Steps of two pixels or more lay out the content again; smaller ones shift the picture
        // through ScrollWindow. The hook below is called even if the offset was already at its
        // limit.
        if (m_nScrollSpeed >= 2) {
            SetScrollPos(m_nScrollX, next, false);
            ArangeContent();
            OnFinishDraw();
        } else {
            SetScrollPos(m_nScrollX, next, true);
        }
    }
    m_pHookGrid->GridVScroll();
}
