// CQorGrid: layout and painting. The visible-window pass, the full rebuild
// of the memory picture and the window layout, the position and height
// passes with the auto-fit line list, the window handlers and the default
// owner-draw hook.
#include "QorGrid.h"
#include <algorithm>

// ---- display positions ----------------------------------------------------------

int CQorGrid::I_PassRow(int p) const
{
    // The order counts only when it covers every row and has at least two entries. Otherwise, and
    // for a position outside the order, the position comes back unchanged, so the result is not
    // sure to be a valid row.
    if (m_XOrder.GetSize() >= m_Widths.GetSize() && m_XOrder.GetSize() >= 2 && p >= 0 && p < m_XOrder.GetSize())
        return m_XOrder.GetAt(p);
    return p;
}

// The same rule for lines: position in, line index out, with the position itself as fallback.
int CQorGrid::I_PassLine(int p) const
{
    if (m_YOrder.GetSize() >= m_Heights.GetSize() && m_YOrder.GetSize() >= 2 && p >= 0 && p < m_YOrder.GetSize())
        return m_YOrder.GetAt(p);
    return p;
}

// Width of the row shown at position p. Unlike I_PassRow it throws when the mapped index has no
// width, so callers must keep p within the table.
int CQorGrid::I_RowSize(int p) const
{
    int x = MapDisplayRow(p);
    if (x < 0 || x >= m_Widths.GetSize())
        AfxThrowInvalidArgException();
    return m_Widths.GetAt(x);
}

// Height of the line shown at position p, with the same exception for an index outside the table.
int CQorGrid::I_LineSize(int p) const
{
    int y = MapDisplayLine(p);
    if (y < 0 || y >= m_Heights.GetSize())
        AfxThrowInvalidArgException();
    return m_Heights.GetAt(y);
}

// Left edge of position p, as the sum of the widths shown before it. With widths 60, 40, 80 in
// display order, position 2 lies at 60 + 40 = 100; a p beyond the end gives the full width.
int CQorGrid::I_RowPos(int p) const
{
    int sum = 0;
    for (int i = 0; i < p && i < GetCols(); ++i)
        sum += I_RowSize(i);
    return sum;
}

// Top edge of position q in the same way; position 0 and negative values give 0.
int CQorGrid::I_LinePos(int p) const
{
    int sum = 0;
    for (int i = 0; i < p && i < GetRows(); ++i)
        sum += I_LineSize(i);
    return sum;
}

// The reverse of the display order. The entry in m_YDisplay is trusted only if m_YOrder points
// back to the same line; otherwise the order is searched from its end, and a line not found there
// is its own position.
int CQorGrid::I_DisplayOfLine(int y) const
{
    if (y >= 0 && y < m_YDisplay.GetSize() && m_YDisplay.GetSize() == m_YOrder.GetSize() &&
        m_YOrder.GetAt(m_YDisplay.GetAt(y)) == y)
        return m_YDisplay.GetAt(y);
    for (INT_PTR k = m_YOrder.GetSize() - 1; k >= 0; --k)
        if (m_YOrder.GetAt(k) == y)
            return (int)k;
    return y;
}

// ---- memory picture ---------------------------------------------------------------

void CQorGrid::I_ReleaseMainDC()
{
    if (m_pMainDC) {
        // GDI does not delete a bitmap that is still selected into a device context, so the old
        // one goes back first. It is null when the build failed before the selection.
        if (m_pOldMainBitmap)
            m_pMainDC->SelectObject(m_pOldMainBitmap);
        m_pMainDC->DeleteDC();
        delete m_pMainDC;
        m_pMainDC = nullptr;
    }
    delete m_pMainBitmap;
    m_pMainBitmap = nullptr;
    m_pOldMainBitmap = nullptr;
    m_MainSize = CSize(0, 0);
}

// Only copies the finished memory picture to the drawing window; no cell is asked to draw.
void CQorGrid::BlitGrid()
{
    if (!m_pMainDC || !m_pGridWnd || !m_pGridWnd->GetSafeHwnd())
        return;
    CRect client;
    m_pGridWnd->GetClientRect(&client);
    CClientDC dc(m_pGridWnd);
    dc.BitBlt(0, 0, client.Width(), client.Height(), m_pMainDC, 0, 0, SRCCOPY);
}

// Limits drawing in the memory picture to the scrolling part, right of the frozen rows and below
// the frozen lines. The frozen sizes are those stored at the end of the last ArangeContent.
void CQorGrid::Clip(bool on)
{
    if (!m_pMainDC)
        return;
    if (!on || !m_pGridWnd || !m_pGridWnd->GetSafeHwnd()) {
        m_pMainDC->SelectClipRgn(nullptr);
        return;
    }
    CRect client;
    m_pGridWnd->GetClientRect(&client);
    CRgn region;
    region.CreateRectRgn(m_nFrozenWidth, m_nFrozenHeight, client.right, client.bottom);
    // The device context takes a copy of the region, so the local object may go at the end of the
    // block.
    m_pMainDC->SelectClipRgn(&region);
}

// ModifyStyle takes the styles to remove first and those to add second, hence the two mirrored
// choices.
void CQorGrid::ClipChildren(bool on)
{
    if (m_pGridWnd && m_pGridWnd->GetSafeHwnd())
        m_pGridWnd->ModifyStyle(on ? 0 : WS_CLIPCHILDREN, on ? WS_CLIPCHILDREN : 0);
}

bool CQorGrid::ChildrenClipped()
{
    return m_pGridWnd && m_pGridWnd->GetSafeHwnd() && (m_pGridWnd->GetStyle() & WS_CLIPCHILDREN) != 0;
}

// ---- the visible-window pass ------------------------------------------------------

void CQorGrid::I_BlitAt(int p, int q, bool corner)
{
    // GetCellPointer applies the flip itself; the frozen corner goes through I_CellOrHook, so the
    // swap of row and line is done here.
    const int x = I_PassRow(p), y = I_PassLine(q);
    CQorGridCell* cell = corner ? (m_bFlip ? I_CellOrHook(y, x) : I_CellOrHook(x, y)) : GetCellPointer(x, y);
    if (cell)
        cell->BlitCell();
}

// Composes the visible part in the memory picture and copies it to the window. It needs the
// window, the memory picture from InternRedraw and an unlocked grid, and does nothing without
// them. It does not call OnFinishDraw; that is left to the callers.
void CQorGrid::ArangeContent()
{
    if (!GetSafeHwnd() || m_bLockUpdate || !m_pMainDC || !m_pGridWnd || !m_pGridWnd->GetSafeHwnd())
        return;
    m_nLastVisibleLine = std::min(m_nLastVisibleLine, GetRows() - 1);
    CRect client;
    m_pGridWnd->GetClientRect(&client);
    m_pMainDC->FillSolidRect(0, 0, client.Width(), client.Height(), m_crMasterBk);

    // The right end is searched from the left one and the bottom from the top, so the order of
    // these calls matters.
    const int left = GetLeftNonFrozenVisible(-1), right = GetRightNonFrozenVisible(left);
    const int top = GetTopNonFrozenVisible(-1), bottom = GetBottomNonFrozenVisible(top);
    if (left >= GetCols() || right >= GetCols() || top >= GetRows() || bottom >= GetRows())
        return;
    // Called without an array, these bring the stored orders up to date, which I_PassRow and
    // I_PassLine rely on below.
    GetXCellOrder(nullptr);
    GetYCellOrder(nullptr);
    // These still describe the window of the pass before, and the table may have shrunk since;
    // they are cut to the table before being used as loop ends.
    m_nLeftVisible = std::min(m_nLeftVisible, GetCols() - 1);
    m_nRightVisible = std::min(m_nRightVisible, GetCols() - 1);
    m_nTopVisible = std::min(m_nTopVisible, GetRows() - 1);
    m_nBottomVisible = std::min(m_nBottomVisible, GetRows() - 1);

    const int frozenRows = std::min(m_nFrozenRows, GetCols()), frozenLines = std::min(m_nFrozenLines, GetRows());
    // The order of the four loops is the stacking order: scrolling cells first, then the frozen
    // lines, then the frozen rows, and the corner last, so that frozen cells cover whatever
    // scrolled cells reach under them.
    for (int p = left; p <= right; ++p)
        for (int q = top; q <= bottom; ++q)
            I_BlitAt(p, q, false);
    for (int p = left; p <= right; ++p)
        for (int q = 0; q < frozenLines; ++q)
            I_BlitAt(p, q, false);
    for (int p = 0; p < frozenRows; ++p)
        for (int q = top; q <= bottom; ++q)
            I_BlitAt(p, q, false);
    for (int p = 0; p < frozenRows; ++p)
        for (int q = 0; q < frozenLines; ++q)
            I_BlitAt(p, q, true);

    // Merge masters of the window shown before take their merged size.
    auto update = [this](int p, int q) {
        if (CQorGridCell* cell = GetCellPointerEx(I_PassRow(p), I_PassLine(q)))
            cell->UpdateCellPos();
    };
    for (int p = std::max(0, m_nLeftVisible); p <= m_nRightVisible; ++p) {
        for (int q = std::max(0, m_nTopVisible); q <= m_nBottomVisible; ++q)
            update(p, q);
        for (int q = 0; q < frozenLines; ++q)
            update(p, q);
    }
    for (int q = std::max(0, m_nTopVisible); q <= m_nBottomVisible; ++q)
        for (int p = 0; p < frozenRows; ++p)
            update(p, q);
    // Stored only now, because the update above had to walk the former window.
    m_nLeftVisible = left;
    m_nRightVisible = right;
    m_nTopVisible = top;
    m_nBottomVisible = bottom;

    CClientDC dc(m_pGridWnd);
    dc.BitBlt(0, 0, client.Width(), client.Height(), m_pMainDC, 0, 0, SRCCOPY);

    // Measured from the display positions, so reordered rows count with the width of what is
    // really shown in front. Clip reads both values.
    m_nFrozenWidth = I_RowPos(frozenRows);
    m_nFrozenHeight = I_LinePos(frozenLines);
}

// Gives the merge masters in the visible and frozen ranges their merged size, sets the frozen
// counts again and then takes the visible range anew. Only cells flagged QGF_CONNECTED are
// resized.
void CQorGrid::UpdateCellPos()
{
    const int rows = GetCols(), lines = GetRows();
    const int frozenRows = std::min(m_nFrozenRows, rows), frozenLines = std::min(m_nFrozenLines, lines);
    // Positions are taken as indexes here, and no virtual cell is made.
    auto update = [this](int x, int y) {
        CQorGridCell* cell = GetCellPointerEx(x, y);
        if (cell && cell->IsFlagSet(QGF_CONNECTED)) {
            CSize size = GetConnectedSize(cell->GetX(), cell->GetY());
            cell->SetCellSize(size.cx, size.cy);
        }
    };
    for (int p = std::max(0, m_nLeftVisible); p <= std::min(m_nRightVisible, rows - 1); ++p) {
        for (int q = std::max(0, m_nTopVisible); q <= std::min(m_nBottomVisible, lines - 1); ++q)
            update(p, q);
        for (int q = 0; q < frozenLines; ++q)
            update(p, q);
    }
    for (int q = std::max(0, m_nTopVisible); q <= std::min(m_nBottomVisible, lines - 1); ++q)
        for (int p = 0; p < frozenRows; ++p)
            update(p, q);
    SetFrozen(m_nFrozenRows, m_nFrozenLines);
    // An empty table has no visible range to look up, so the stored one is left as it is.
    if (rows > 0 && lines > 0) {
        m_nLeftVisible = GetLeftNonFrozenVisible(-1);
        m_nRightVisible = GetRightNonFrozenVisible(m_nLeftVisible);
        m_nTopVisible = GetTopNonFrozenVisible(-1);
        m_nBottomVisible = GetBottomNonFrozenVisible(m_nTopVisible);
    }
}

// ---- the full rebuild ---------------------------------------------------------------

void CQorGrid::I_LayoutWindows(bool moveBars)
{
    // Fits the drawing window and the scroll bars into the client area. With a client area of 300
    // by 200, bars of 17 and both bars present, the drawing window becomes 283 by 183. If moveBars
    // is false, two bars stay where they are, while a single bar is still moved.
    CRect client;
    GetClientRect(&client);
    const int t = m_nScrollBarSize;
    // The horizontal bar costs height and the vertical one costs width.
    m_nVisibleHeight = client.Height() - (m_pHScroll ? t : 0);
    m_nVisibleWidth = client.Width() - (m_pVScroll ? t : 0);
    CRect drawing;
    m_pGridWnd->GetClientRect(&drawing);
    // Resized only on a real difference, which spares the window a needless size message on each
    // update.
    if (drawing.Width() != m_nVisibleWidth || drawing.Height() != m_nVisibleHeight)
        m_pGridWnd->SetWindowPos(nullptr, 0, 0, std::max(0, m_nVisibleWidth), std::max(0, m_nVisibleHeight),
                                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CClientDC dc(this);
    const bool both = m_pHScroll && m_pVScroll;
    if (m_pHScroll && m_pHScroll->GetSafeHwnd() && (moveBars || !both)) {
        // The bar begins behind the part reserved for frozen rows, and the strip left in front of
        // it is painted with the background.
        m_pHScroll->MoveWindow(m_nFrozenBarX, m_nVisibleHeight, std::max(0, m_nVisibleWidth - m_nFrozenBarX), t);
        dc.FillSolidRect(0, m_nVisibleHeight, m_nFrozenBarX, t, m_crMasterBk);
    }
    if (m_pVScroll && m_pVScroll->GetSafeHwnd() && (moveBars || !both)) {
        m_pVScroll->MoveWindow(m_nVisibleWidth, m_nFrozenBarY, t, std::max(0, m_nVisibleHeight - m_nFrozenBarY));
        dc.FillSolidRect(m_nVisibleWidth, 0, t, m_nFrozenBarY, m_crMasterBk);
    }
    // With two bars a square remains in the lower right corner that belongs to neither of them.
    if (both)
        dc.FillSolidRect(m_nVisibleWidth, m_nVisibleHeight, t, t, m_crMasterBk);
}

// Paints the area right of and below the table. The table is measured from the origin without the
// scroll offset, so a table larger than the window leaves nothing to fill.
void CQorGrid::I_FillOutsideTable()
{
    CRect table, client;
    GetGridRect(table);
    m_pGridWnd->GetClientRect(&client);
    CClientDC dc(m_pGridWnd);
    if (table.right < client.right)
        dc.FillSolidRect(table.right, 0, client.right - table.right, client.Height(), m_crMasterBk);
    if (table.bottom < client.bottom)
        dc.FillSolidRect(0, table.bottom, client.Width(), client.bottom - table.bottom, m_crMasterBk);
}

// Rebuilds everything the painting pass needs: memory picture, orders, line layout, scroll bars,
// window sizes and merged sizes. It does not compose the picture; Redraw does that with
// ArangeContent afterwards.
void CQorGrid::InternRedraw()
{
    if (!m_pGridWnd || !m_pGridWnd->GetSafeHwnd())
        return;
    CRect client;
    GetClientRect(&client);
    // At least one pixel each way, because a bitmap of size zero cannot hold the picture of a
    // collapsed window.
    const CSize size(std::max(1, client.Width()), std::max(1, client.Height()));
    // The picture is kept as long as the client size stays the same, so an ordinary redraw
    // allocates nothing.
    if (!m_pMainDC || m_MainSize != size) {
        I_ReleaseMainDC();
        // The bitmap is made compatible with the window, not with the new memory context, which
        // starts out monochrome.
        CClientDC drawing(m_pGridWnd);
        m_pMainDC = new CDC;
        m_pMainBitmap = new CBitmap;
        if (!m_pMainDC->CreateCompatibleDC(&drawing) ||
            !m_pMainBitmap->CreateCompatibleBitmap(&drawing, size.cx, size.cy)) {
            // If either object cannot be made, both are dropped and the layout goes on without a
            // picture; ArangeContent then returns early.
            I_ReleaseMainDC();
        } else {
            m_pMainDC->SetStretchBltMode(HALFTONE);
            m_pOldMainBitmap = m_pMainDC->SelectObject(m_pMainBitmap);
            m_MainSize = size;
            m_pMainDC->FillSolidRect(0, 0, size.cx, size.cy, m_crMasterBk);
        }
    }

    GetXCellOrder(nullptr);
    GetYCellOrder(nullptr);
    CRect drawing;
    m_pGridWnd->GetClientRect(&drawing);
    // In this loop y is the display position and p the line shown there. The top grows by the
    // height of p, so each line gets its place in display order.
    for (int y = 0, top = 0; y < GetRows(); ++y) {
        int p = MapDisplayLine(y);
        if (p >= 0 && p < m_Lines.GetSize())
            m_Lines.GetAt(p)->Redraw(drawing, y, top);
        top += m_Heights.GetAt(p);
    }
    // The bars come first, since the window sizes depend on which bars exist; the scroll rectangle
    // is read only after the drawing window has its new size.
    SupplyScrollBars(false);
    I_LayoutWindows(true);
    m_pGridWnd->GetClientRect(&m_ScrollRect);
    I_FillOutsideTable();
    UpdateCellPos();
}

// The full path: layout, height fitting, painting, then OnFinishDraw. While updates are locked
// nothing happens and the list of lines to fit is kept.
void CQorGrid::Redraw()
{
    if (m_bLockUpdate)
        return;
    I_ResizeCellDC();
    InternRedraw();
    if (m_bAutofitLines && m_FitLines.GetSize() > 0) {
        // The fitted heights change tops, bars and visible range, so the layout is built a second
        // time. The list is empty afterwards.
        I_RefitLines(false, true);
        InternRedraw();
    }
    ArangeContent();
    OnFinishDraw();
}

// The light path: composes from the present layout without refitting or rebuilding.
void CQorGrid::Update()
{
    ArangeContent();
    OnFinishDraw();
}

// ---- heights of listed lines and positions ------------------------------------------

void CQorGrid::RecalcCellLayout(int x, int y)
{
    // A negative x puts the whole line on the list for height fitting, once at most; the height
    // itself changes at the next refit.
    if (x < 0) {
        bool listed = false;
        for (INT_PTR i = 0; i < m_FitLines.GetSize(); ++i)
            listed = listed || m_FitLines.GetAt(i) == y;
        if (!listed)
            m_FitLines.Add(y);
    }
    if (CQorGridCell* cell = GetCellPointerEx(x, y))
        cell->SetCellText();
}

void CQorGrid::RemoveLineUpdateFlag(int y)
{
    for (INT_PTR i = 0; i < m_FitLines.GetSize(); ++i)
        if (m_FitLines.GetAt(i) == y) {
            // Leaves right after the removal, as the later entries have moved down by one; a line
            // is listed only once by RecalcCellLayout.
            m_FitLines.RemoveAt(i);
            return;
        }
}

// Gives each listed line the height of its tallest cell. With keep the fitted lines stay listed
// for the next time, otherwise the list is emptied. With writeCells the height goes through
// SetCellHeight, otherwise only into the height table, and the caller must bring it to the cells.
void CQorGrid::I_RefitLines(bool keep, bool writeCells)
{
    if (!m_bAutofitLines || m_FitLines.GetSize() == 0)
        return;
    CArray<int, int> stay;
    for (INT_PTR i = 0; i < m_FitLines.GetSize(); ++i) {
        const int line = m_FitLines.GetAt(i);
        // Lines that no longer exist drop out of the list.
        if (line >= GetRows())
            continue;
        // The title line of a list grid keeps its height; hidden lines stay
        // hidden.
        if ((line == 0 && m_bListGridAutomation) || m_Heights.GetAt(line) == 0) {
            stay.Add(line);
            continue;
        }
        bool missing = false, any = false;
        int tallest = 0;
        for (int x = 0; x < GetCols(); ++x) {
            CQorGridCell* cell = GetStoredCell(x, line);
            if (!cell) {
                missing = true;
                continue;
            }
            // The text is set again before the height is asked for, so that the measurement
            // matches the present layout.
            cell->SetCellText();
            tallest = std::max(tallest, cell->GetAutoHeight());
            any = true;
        }
        // A line with a missing cell leaves the list and keeps its height.
        if (missing && GetCols() > 0 && any)
            continue;
        // Eight pixels are added to the tallest cell: cells needing 14 and 22 give a line of 30.
        const int height = any ? tallest + 8 : 0;
        if (writeCells)
            SetCellHeight(line, height);
        else
            m_Heights.SetAt(line, (WORD)height);
        stay.Add(line);
    }
    if (keep)
        m_FitLines.Copy(stay);
    else
        m_FitLines.RemoveAll();
}

// Writes new positions into all stored cells without composing the picture. Listed lines are
// fitted first, into the height table only, and InternRedraw lays the lines out with the new
// heights before the positions are summed up.
void CQorGrid::RecalcLayout()
{
    if (m_bAutofitLines && m_FitLines.GetSize() > 0) {
        I_RefitLines(false, false);
        InternRedraw();
    }
    int top = 0;
    for (int q = 0; q < GetRows(); ++q) {
        const int y = MapDisplayLine(q);
        // Left and top add up in display order. Virtual slots have no cell to move, but their
        // width still counts for the cells behind them.
        int left = 0;
        for (int p = 0; p < GetCols(); ++p) {
            const int x = MapDisplayRow(p);
            if (CQorGridCell* cell = GetStoredCell(x, y))
                cell->SetCellPos(left, top);
            left += m_Widths.GetAt(x);
        }
        top += m_Heights.GetAt(y);
    }
}

// Between Update and Redraw: refits the listed lines and lays the table out again, but keeps the
// memory picture. With nothing to fit or no window it does the same as Update.
void CQorGrid::UpdateEx()
{
    if (!m_bAutofitLines || m_FitLines.GetSize() == 0 || !m_pGridWnd || !m_pGridWnd->GetSafeHwnd()) {
        ArangeContent();
        OnFinishDraw();
        return;
    }
    // Keeps the list, so the same lines are fitted again at the next call.
    I_RefitLines(true, false);
    CRect drawing;
    m_pGridWnd->GetClientRect(&drawing);
    for (int y = 0, top = 0; y < GetRows(); ++y) {
        int p = MapDisplayLine(y);
        if (p >= 0 && p < m_Lines.GetSize())
            m_Lines.GetAt(p)->Redraw(drawing, y, top);
        top += m_Heights.GetAt(p);
    }
    SupplyScrollBars(false);
    // With both bars present they are not moved here, in contrast to InternRedraw.
    I_LayoutWindows(false);
    m_pGridWnd->GetClientRect(&m_ScrollRect);
    I_FillOutsideTable();
    UpdateCellPos();
    ArangeContent();
    OnFinishDraw();
}

// Fits the listed lines and moves the lines from first to last, both display positions, to their
// new tops. A negative last means to the end. The repaint afterwards depends on how the total
// height changed.
void CQorGrid::UpdateLines(int first, int last)
{
    // The total is taken before the fitting, so that the difference can later be added to the
    // scroll range.
    int before = 0;
    for (int y = 0; y < GetRows(); ++y)
        before += m_Heights.GetAt(y);
    I_RefitLines(false, true);
    if (last < 0)
        last = GetRows() - 1;
    first = std::max(0, first);

    int offset = 0;
    // The line above gives the starting offset through its row-0 cell; if that is virtual or there
    // is no line above, the heights are summed instead.
    CQorGridCell* above = first > 0 ? GetStoredCell(0, MapDisplayLine(first - 1)) : nullptr;
    if (above)
        offset = above->GetPosY() + above->GetHeight();
    else
        offset = I_LinePos(first);
    for (int q = first; q <= last && q < GetRows(); ++q) {
        const int y = MapDisplayLine(q);
        // Once a later line already stands at the offset, the walk ends here, and so does the
        // method. The first line is placed without this test.
        if (q > first) {
            CQorGridCell* head = GetStoredCell(0, y);
            if (head && head->GetPosY() == offset)
                return;
        }
        for (int x = 0; x < GetCols(); ++x) {
            CQorGridCell* cell = GetStoredCell(x, y);
            if (!cell)
                break;
            cell->SetCellPosY(offset);
        }
        offset += m_Heights.GetAt(y);
    }

    int after = 0;
    for (int y = 0; y < GetRows(); ++y)
        after += m_Heights.GetAt(y);
    if (after != before) {
        CRect drawing(0, 0, 0, 0);
        if (m_pGridWnd && m_pGridWnd->GetSafeHwnd())
            m_pGridWnd->GetClientRect(&drawing);
        // Everything fits now: without a vertical bar painting is enough, but an existing bar has
        // to be reconsidered, which takes the full redraw.
        if (after <= drawing.Height()) {
            if (!m_pVScroll) {
                ArangeContent();
                OnFinishDraw();
            } else {
                Redraw();
            }
            return;
        }
        // Too tall and no bar yet: the full redraw supplies one.
        if (!m_pVScroll) {
            Redraw();
            return;
        }
        SCROLLINFO info = {sizeof(info), SIF_RANGE};
        m_pVScroll->GetScrollInfo(&info);
        // The bar stays and only its range follows, so a table growing from 400 to 430 adds 30 to
        // the maximum.
        info.nMax += after - before;
        // Restricts the write to the range, so page size and thumb position are left alone.
        info.fMask = SIF_RANGE;
        m_pVScroll->SetScrollInfo(&info, TRUE);
    }
    ArangeContent();
    OnFinishDraw();
}

// Fits every line again after row x has changed. The title line of a list grid and hidden lines
// are left out.
void CQorGrid::PostAutoResizeCell(int x, int)
{
    if (!m_bAutofitLines)
        return;
    ArangeContent();
    OnFinishDraw();
    for (int line = m_bListGridAutomation ? 1 : 0; line < GetRows(); ++line) {
        CQorGridCell* cell = GetCellPointer(x, line);
        if (!cell || cell->GetHeight() == 0)
            continue;
        cell->SetCellText();
        const int need = cell->GetAutoHeight() + 8;
        int height = need;
        // A cell that needs more than the line has simply sets the new height. Otherwise the line
        // may shrink, but not below what its neighbours need: with a height of 50, a need of 30
        // and a neighbour measuring 33, it becomes 33 + 8 = 41.
        if (need <= m_Heights.GetAt(line)) {
            for (int other = 0; other < GetCols(); ++other) {
                CQorGridCell* neighbour = GetCellPointerEx(other, line);
                if (neighbour && neighbour != cell)
                    height = std::max(height, neighbour->GetAutoHeight() + 8);
            }
        }
        SetCellHeight(line, height);
    }
    // The heights are all written first; then the cells are placed and the picture is built once
    // for all lines.
    RecalcLayout();
    Redraw();
}

// ---- small accessors ----------------------------------------------------------------

int CQorGrid::GetCellHeight(int y)
{
    // -1 stands for a line outside the table, which keeps it apart from 0, the height of a hidden
    // line.
    return y >= 0 && y < m_Heights.GetSize() ? m_Heights.GetAt(y) : -1;
}

int CQorGrid::GetCellWidth(int x)
{
    return x >= 0 && x < m_Widths.GetSize() ? m_Widths.GetAt(x) : -1;
}

CRect CQorGrid::GetVisualCellRect(int x, int y)
{
    CQorGridCell* cell = GetCellPointer(x, y);
    if (!cell)
        return CRect(0, 0, 0, 0);
    // Table position minus scroll offset: a cell at 300 with the grid scrolled by 120 appears at
    // 180. A missing cell gives an empty rectangle.
    const int left = cell->GetPosX() - m_nScrollX, top = cell->GetPosY() - m_nScrollY;
    return CRect(left, top, left + cell->GetWidth(), top + cell->GetHeight());
}

void CQorGrid::MakeCellFont(int x, int y, CFont* font, double zoom)
{
    // Without a cell the font object is left untouched, so the caller has to check it.
    if (CQorGridCell* cell = GetCellPointer(x, y))
        cell->MakeCellFont(font, zoom);
}

// The size of the whole table at origin (0, 0), with neither scrolling nor the display order
// playing a part.
void CQorGrid::GetGridRect(CRect& rect)
{
    int width = 0, height = 0;
    for (INT_PTR i = 0; i < m_Widths.GetSize(); ++i)
        width += m_Widths.GetAt(i);
    for (INT_PTR i = 0; i < m_Heights.GetSize(); ++i)
        height += m_Heights.GetAt(i);
    rect = CRect(0, 0, width, height);
}

void CQorGrid::SetGlobalZoom(double zoom)
{
    // Stores the factor and adapts the scroll bars, but paints nothing; the caller has to redraw.
    m_dZoom = zoom;
    SupplyScrollBars(false);
}

// Redraws one cell and shows it. The cell draws itself before the pass, because ArangeContent only
// has the cells blit. OnFinishDraw runs only if full is set.
void CQorGrid::Invalidate(int x, int y, bool full)
{
    CQorGridCell* cell = GetCellPointer(x, y);
    if (!cell)
        return;
    cell->DrawCellQuick();
    ArangeContent();
    cell->BlitCell();
    if (full) {
        ArangeContent();
        OnFinishDraw();
    }
}

// Measures a merged range from its master: the width along the master's line, the height down its
// row, both in display order. The master's 80 plus one covered row of 60 give 140. A cell without
// a position gives (0, 0).
CSize CQorGrid::GetConnectedSize(int x, int y)
{
    if (m_XOrder.GetSize() == 0 || m_YOrder.GetSize() == 0) {
        GetXCellOrder(nullptr);
        GetYCellOrder(nullptr);
    }
    int px = -1, py = -1;
    for (INT_PTR k = 0; k < m_XOrder.GetSize() && px < 0; ++k)
        if (m_XOrder.GetAt(k) == x)
            px = (int)k;
    for (INT_PTR k = 0; k < m_YOrder.GetSize() && py < 0; ++k)
        if (m_YOrder.GetAt(k) == y)
            py = (int)k;
    // An order that does not cover the table cannot be used, so the index itself serves as
    // position.
    if (m_XOrder.GetSize() < m_Widths.GetSize())
        px = x;
    if (m_YOrder.GetSize() < m_Heights.GetSize())
        py = y;
    if (px < 0 || py < 0)
        return CSize(0, 0);
    CQorGridCell* master = GetStoredCell(x, y);
    const bool clickLogic = m_bConnectedClickLogic && master && master->IsFlagSet(QGF_CONNECTED);
    // Walks on while the cells are covered by this range.
    auto stops = [&](CQorGridCell* cell, bool first) {
        if (!cell)
            return true;
        // Shown but not connected means an ordinary cell, which ends the range; at the starting
        // cell it makes the size zero.
        if (cell->IsFlagSet(QGF_SHOWN) && !cell->IsFlagSet(QGF_CONNECTED))
            return true;
        // Another shown cell is the master of a neighbouring range, so only the first one may be
        // shown.
        if (cell->IsFlagSet(QGF_SHOWN) && !first)
            return true;
        // With click logic a covered cell must also name this master, which keeps two ranges side
        // by side apart. The master is compared by display position, not by index.
        return clickLogic && !cell->IsFlagSet(QGF_SHOWN) && (cell->GetMasterX() != px || cell->GetMasterY() != py);
    };
    CSize size(0, 0);
    for (int p = px; p < GetCols(); ++p) {
        const int r = MapDisplayRow(p);
        if (stops(I_CellOrHook(r, y), p == px))
            break;
        size.cx += m_Widths.GetAt(r);
    }
    const int column = MapDisplayRow(px);
    for (int q = py; q < GetRows(); ++q) {
        const int l = MapDisplayLine(q);
        if (stops(I_CellOrHook(column, l), q == py))
            break;
        size.cy += m_Heights.GetAt(l);
    }
    return size;
}

// ---- window handlers -------------------------------------------------------------

void CQorGrid::OnPaint()
{
    // Has to exist even if nothing is drawn, since it validates the window; otherwise WM_PAINT
    // would keep coming.
    CPaintDC dc(this);
    // After an insertion the orders may be shorter than the tables, and the mapping below depends
    // on them.
    if (m_XOrder.GetSize() < m_Widths.GetSize() || m_YOrder.GetSize() < m_Heights.GetSize()) {
        GetXCellOrder(nullptr);
        GetYCellOrder(nullptr);
    }
    CRect drawing(0, 0, 0, 0);
    if (m_pGridWnd && m_pGridWnd->GetSafeHwnd())
        m_pGridWnd->GetClientRect(&drawing);
    if (m_bContentHidden) {
        // The content is hidden (DisplayContent): only the master background.
        CRect all;
        GetClientRect(&all);
        dc.FillSolidRect(&all, m_crMasterBk);
    } else if (m_pMainDC) {
        dc.BitBlt(0, 0, drawing.Width(), drawing.Height(), m_pMainDC, 0, 0, SRCCOPY);
    } else {
        ArangeContent();
        OnFinishDraw();
    }
    int frozenWidth = 0, frozenHeight = 0;
    for (int p = 0; p < GetCols(); ++p) {
        CQorGridCell* cell = GetStoredCell(MapDisplayRow(p), 0);
        if (!cell || !cell->IsFlagSet(QGF_FIXED_X))
            break;
        frozenWidth += m_Widths.GetAt(MapDisplayRow(p));
    }
    for (int q = 0; q < GetRows(); ++q) {
        CQorGridCell* cell = GetStoredCell(0, MapDisplayLine(q));
        if (!cell || !cell->IsFlagSet(QGF_FIXED_Y))
            break;
        frozenHeight += m_Heights.GetAt(MapDisplayLine(q));
    }
    CRect client;
    GetClientRect(&client);
    const int b = ::GetSystemMetrics(SM_CXHSCROLL);
    // The strips beside the bars and the corner between them belong to this window, not to the
    // bars, so they are filled here.
    if (m_pHScroll && frozenWidth)
        dc.FillSolidRect(0, client.Height() - b, frozenWidth, b, m_crScrollBk);
    if (m_pVScroll && frozenHeight)
        dc.FillSolidRect(client.Width() - b, 0, b, frozenHeight, m_crScrollBk);
    if (m_pHScroll && m_pVScroll)
        dc.FillSolidRect(client.Width() - b, client.Height() - b, b, b, m_crScrollBk);
    OnPaintCall();
}

void CQorGrid::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    // Size messages can arrive during creation, before the drawing window exists, and are then
    // passed to the base class only.
    if (GetSafeHwnd() && m_pGridWnd && m_pGridWnd->GetSafeHwnd())
        Redraw();
}

// ---- the default owner-draw hook ------------------------------------------------------

void CQorGrid::OwnerdrawnCell(int x, int y, CDC* dc, CSize size, double zoom, bool, bool)
{
    // Draws background, frame and inner lines at the origin of dc, so the caller has to set the
    // context up for this cell. No text is drawn here.
    CQorGridCell* cell = GetCellPointer(x, y);
    if (!cell || !dc)
        return;
    const int W = size.cx, H = size.cy;
    const COLORREF background = cell->GetBkColor();
    dc->FillSolidRect(0, 0, W, H, background);
    const int t = (int)(3 * zoom);
    COLORREF colour = cell->GetFrameColor();
    // A selected cell gets the inverted mean of background and frame colour: 0x00FFFFFF and 0 give
    // 0x007FFFFF, inverted 0x00800000.
    if (cell->IsFlagSet(QGF_SELECTED))
        colour = ((background / 2) + (colour / 2)) ^ 0x00FFFFFF;
    colour &= 0x00FFFFFF;
    const UINT style = cell->GetStyle();
    const bool thick = (style & QGS_THICKFRAME) != 0;
    // The lines as filled bands with square ends: 3 pixels with the thick
    // frame, inset by the zoom and shortened by twice the zoom.
    const int width = thick ? 3 : 1, o = thick ? (int)zoom : 0, shorten = thick ? (int)(2 * zoom) : 0;
    if (style & QGS_FRAME_TOP)
        dc->FillSolidRect(o, o, W - shorten - o, width, colour);
    // With the thick frame, zoom 2 and a height of 40, the inset is 2 and the band starts at 40 -
    // 2 - 3 = 35. A thin frame has no inset and lies on the last pixel row.
    if (style & QGS_FRAME_BOTTOM)
        dc->FillSolidRect(o, H - o - width, W - shorten - o, width, colour);
    if (style & QGS_FRAME_LEFT)
        dc->FillSolidRect(o, o, width, H - shorten - o, colour);
    if (style & QGS_FRAME_RIGHT)
        dc->FillSolidRect(W - o - width, o, width, H - shorten - o, colour);
    if (style & QGS_RAISED3D) {
        // One ring per whole zoom step, each a pixel further in, light at top and left and dark at
        // bottom and right. The inner lines are skipped for this style.
        for (int i = 0; i < (int)zoom; ++i)
            dc->Draw3dRect(i, i, W - 2 * i, H - 2 * i, 0x00FFFFFF, 0x001E1E1E);
        return;
    }
    const bool top = (style & QGS_INNER_TOP) != 0, bottom = (style & QGS_INNER_BOTTOM) != 0;
    const bool left = (style & QGS_INNER_LEFT) != 0, right = (style & QGS_INNER_RIGHT) != 0;
    // An inner line ends where it meets the inner line of the adjoining side, and otherwise runs
    // on to the cell edge. With W = 100, t = 3 and left and right set, the top line covers 3 to
    // 96, and 96 is just where the right line stands.
    const int x1 = left ? t : 0, x2 = right ? W - t : W, y1 = top ? t : 0, y2 = bottom ? H - t : H;
    if (top)
        dc->FillSolidRect(x1, t, x2 - x1, 1, colour);
    if (bottom)
        dc->FillSolidRect(x1, H - 1 - t, x2 - x1, 1, colour);
    if (left)
        dc->FillSolidRect(t, y1, 1, y2 - y1, colour);
    if (right)
        dc->FillSolidRect(W - 1 - t, y1, 1, y2 - y1, colour);
}
