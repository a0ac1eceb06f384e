// The grid's painting: one off-screen canvas per repaint, the frozen and the
// scrollable parts, the scroll bars beside the scrollable part, and every
// cell drawn into the reusable cell canvas and copied from there.
#include "NoxGrid.h"
#include "NoxControlDraw.h"
#include "NoxNumberHelper.h"
#include "NoxScrollbar.h"

// ---- Repaint ------------------------------------------------------------------------------

void CNoxGrid::Redraw() { _I_Redraw(); }

void CNoxGrid::_I_Redraw()
{
    // A repaint asked for while updates are locked is dropped, not remembered here, so unlocking
    // needs a Redraw of its own.
    if (!m_hWnd || m_Options.IsSet(NOXGO_LOCKUPDATE))
        return;
    NoxRedrawThrough(this, [this](CNoxCanvas& memory) { _I_Draw(memory); });
}

void CNoxGrid::EventHandler_Paint(bool, CNoxCanvas& canvas, CNoxRect&) { _I_Draw(canvas); }

void CNoxGrid::_I_CalcExtents()
{
    // Sums the sizes in display order, which is what decides the frozen cells. Columns of 40, 100
    // and 60 with one frozen give a total of 200, a frozen width of 40 and a scroll range of 160.
    // Code that reads these extents after a size or order change must call this first.
    m_FrozenExtent.Reset();
    m_TotalExtent.Reset();
    for (int i = 0; i < m_ColOrder.GetSize(); ++i) {
        int w = GetWidth(_I_ColAt(i));
        m_TotalExtent.cx += w;
        if (i < m_Frozen.cx)
            m_FrozenExtent.cx += w;
    }
    for (int i = 0; i < m_RowOrder.GetSize(); ++i) {
        int h = GetHeight(_I_RowAt(i));
        m_TotalExtent.cy += h;
        if (i < m_Frozen.cy)
            m_FrozenExtent.cy += h;
    }
    m_ScrollRange.Set(m_TotalExtent.cx - m_FrozenExtent.cx, m_TotalExtent.cy - m_FrozenExtent.cy);
}

void CNoxGrid::_I_Draw(CNoxCanvas& canvas)
{
    // Without a window the canvas itself sets the size of the area to fill.
    if (m_hWnd) {
        CNoxRect c = GetClientRect(false);
        m_GridClientSize.Set(c.Width(), c.Height());
    } else
        m_GridClientSize = canvas.GetBitmapSize();
    canvas.FillRect(0, 0, m_GridClientSize.cx, m_GridClientSize.cy, m_Theme.Get(0));
    // Comes before the cells because it computes the extents and limits the scroll positions that
    // both drawing methods use.
    _I_SupplyScrollbars();
    _I_DRAWFROZEN(canvas);
    _I_DrawNonFrozen(canvas);
    // The square where the two bars meet belongs to neither, so it is painted over the cells drawn
    // there.
    if (m_pHScroll && m_pVScroll) {
        int t = ::GetSystemMetrics(SM_CXVSCROLL);
        canvas.FillRect(m_GridClientSize.cx - t, m_GridClientSize.cy - t, t, t, m_Theme.Get(0));
    }
    if (m_Options.IsSet(NOXGO_FRAME))
        canvas.FrameRect(0, 0, m_GridClientSize.cx, m_GridClientSize.cy, m_Theme.Get(1));
    // Feedback of a drag: the resize bar inverted, a moved cell blended with
    // the insertion mark at its target.
    if (m_nDragMode == 1 || m_nDragMode == 2)
        canvas.Invert(m_DragRect);
    else if (m_nDragMode >= 3 && m_nDragMode <= 5 && m_DragDC.GetDC()) {
        CNoxSize s = m_DragDC.GetBitmapSize();
        m_DragDC.DrawAlpha(&canvas, m_DragRect, CNoxRect(0, 0, s.cx, s.cy), m_dMoveTransparence);
        // A negative target means no insertion in that direction. The mark is 4 pixels wide and
        // centred on the edge before which the cell would go: for a column starting at 120 it
        // covers 118 to 122.
        if (m_MoveTarget.x >= 0) {
            CNoxRect r = GetCellRectLogic(m_MoveTarget.x, 0);
            canvas.FillRect(r.left - 2, r.top, 4, r.Height(), m_Theme.Get(18));
        }
        if (m_MoveTarget.y >= 0) {
            CNoxRect r = GetCellRectLogic(0, m_MoveTarget.y);
            canvas.FillRect(r.left, r.top - 2, r.Width(), 4, m_Theme.Get(18));
        }
    }
}

// The scroll bars beside the scrollable part. A direction gets its bar only
// when its scrollable content does not fit the part of the client area
// left to it; the bar's positions run from 0 to (content - visible part).
void CNoxGrid::_I_SupplyScrollbars()
{
    // Runs before the early return because the drawing needs the extents even without a window or
    // automatic bars.
    _I_CalcExtents();
    if (!m_hWnd || m_Options.IsSet(NOXGO_NOAUTOSCROLLBARS))
        return;
    int t = ::GetSystemMetrics(SM_CXVSCROLL);
    // Each bar takes room from the other direction, so the horizontal need is tested again. In a
    // client area of 300 by 200 with bars of 17, content of 290 by 250 fits in width at first, but
    // the vertical bar leaves only 283, so both bars are needed.
    bool needH = m_TotalExtent.cx > m_GridClientSize.cx;
    bool needV = m_TotalExtent.cy > m_GridClientSize.cy - (needH ? t : 0);
    if (needV && !needH)
        needH = m_TotalExtent.cx > m_GridClientSize.cx - t;
    // With all columns or rows frozen there is nothing to scroll, however large the content is.
    needH = needH && m_ScrollRange.cx > 0;
    needV = needV && m_ScrollRange.cy > 0;
    for (int horizontal = 1; horizontal >= 0; --horizontal) {
        bool need = horizontal ? needH : needV;
        // A reference, so the limits below correct m_ScrollPos itself.
        int& pos = horizontal ? m_ScrollPos.x : m_ScrollPos.y;
        CNoxScrollbar* bar = GetScrollbar(horizontal != 0);
        if (!need) {
            // Without a bar the user could not scroll back, so the content returns to its start.
            pos = 0;
            if (bar) {
                SupplyScrollbar(horizontal != 0, false, ScrollInfo(), false);
                ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
            }
            continue;
        }
        ScrollInfo info;
        info.nMin = 0;
        bool other = horizontal ? needV : needH;
        // The other bar's thickness is added to the range instead of being taken off the page.
        // With a range of 500, a client width of 300, 50 frozen and a bar of 17, nMax is 517 and
        // nPage 250. The last position is 267, which leaves exactly the visible 233.
        info.nMax = (horizontal ? m_ScrollRange.cx : m_ScrollRange.cy) + (other ? t : 0);
        info.nPage = horizontal ? m_GridClientSize.cx - m_FrozenExtent.cx : m_GridClientSize.cy - m_FrozenExtent.cy;
        // Keeps the page positive when the frozen part fills the whole client area.
        if (info.nPage < 1)
            info.nPage = 1;
        info.nStep = horizontal ? m_ScrollLine.cx : m_ScrollLine.cy;
        // The upper limit goes first: if it is negative, the second test still ends at 0.
        if (pos > info.nMax - info.nPage)
            pos = info.nMax - info.nPage;
        if (pos < 0)
            pos = 0;
        info.nPos = pos;
        if (!bar)
            SupplyScrollbar(horizontal != 0, true, info, false);
        else {
            // This runs on every repaint, so the bar is set only when one of its values has
            // changed.
            ScrollInfo now = bar->GetScrollInfo();
            if (now.nMin != info.nMin || now.nMax != info.nMax || now.nPage != info.nPage ||
                now.nStep != info.nStep || now.nPos != info.nPos)
                bar->SetScrollInfo(info);
            _I_ArrangeWindow();
        }
    }
}

bool CNoxGrid::EventHandler_SetScrollbarPos(bool horizontal, CNoxScrollbar* bar)
{
    if (!bar || !bar->GetHWnd())
        return true;
    CNoxRect c = GetClientRect(false);
    int t = ::GetSystemMetrics(SM_CYHSCROLL);
    int corner = (m_pHScroll && m_pVScroll) ? t : 0;
    // The bars start beside the frozen part and leave the corner free. With a client area of 300
    // by 200, 50 by 20 frozen and bars of 17, the horizontal one covers (50, 183) to (283, 200),
    // the vertical one (283, 20) to (300, 183).
    CNoxRect place = horizontal ? CNoxRect(m_FrozenExtent.cx, c.Height() - t, c.Width() - corner, c.Height())
                                : CNoxRect(c.Width() - t, m_FrozenExtent.cy, c.Width(), c.Height() - corner);
    // The old rectangle is in screen coordinates and is read before the move; only its width and
    // height are compared.
    RECT now = {0, 0, 0, 0};
    ::GetWindowRect(bar->GetHWnd(), &now);
    ::SetWindowPos(bar->GetHWnd(), nullptr, place.left, place.top, place.Width(), place.Height(),
                   SWP_NOACTIVATE | SWP_NOZORDER);
    // A bar of another length draws its arrows anew.
    if (now.right - now.left != place.Width() || now.bottom - now.top != place.Height())
        ::InvalidateRect(bar->GetHWnd(), nullptr, FALSE);
    return true;
}

bool CNoxGrid::EventHandler_Scroll(ScrollEvent& e)
{
    // The editor is a child window with a fixed place and would stay behind over another cell.
    // Closing it also stores its text.
    _I_CloseEdit();
    // An event without a bar object is matched by window handle; whatever is not the horizontal
    // bar counts as vertical.
    bool horizontal = e.pBar ? e.pBar->IsHorz() : (m_pHScroll && e.hBar == m_pHScroll->GetHWnd());
    if (horizontal)
        m_ScrollPos.x = e.nPos;
    else
        m_ScrollPos.y = e.nPos;
    Redraw();
    return true;
}

// ---- Layout -------------------------------------------------------------------------------

CNoxRect CNoxGrid::GetCellRectLogic(int x, int y)
{
    // Gives the rectangle in the grid's client area for a display position. It has the size of one
    // column and one row even inside a merged block; the block's size comes from GetCellSize.
    int left = 0, top = 0;
    for (int i = 0; i < x && i < m_ColOrder.GetSize(); ++i)
        left += GetWidth(_I_ColAt(i));
    for (int i = 0; i < y && i < m_RowOrder.GetSize(); ++i)
        top += GetHeight(_I_RowAt(i));
    // Only the scrollable part moves. With a frozen column of 50, then two of 100 and a scroll
    // position of 30, column 2 runs from 120 to 220.
    if (x >= m_Frozen.cx)
        left -= m_ScrollPos.x;
    if (y >= m_Frozen.cy)
        top -= m_ScrollPos.y;
    // A position outside the grid gets no size, but its left and top stay usable: just past the
    // last column, left is that column's right edge.
    int w = (x >= 0 && x < m_ColOrder.GetSize()) ? GetWidth(_I_ColAt(x)) : 0;
    int h = (y >= 0 && y < m_RowOrder.GetSize()) ? GetHeight(_I_RowAt(y)) : 0;
    return CNoxRect(left, top, left + w, top + h);
}

// Stored indexes stay with a column or row when it is moved, so they are turned into display
// positions first.
CNoxRect CNoxGrid::GetCellRectAbsolut(int x, int y) { return GetCellRectLogic(GetColOrderID(x), GetRowOrderID(y)); }

// ---- Parts of the grid --------------------------------------------------------------------------

void CNoxGrid::_I_DRAWFROZEN(CNoxCanvas& canvas)
{
    if (m_Frozen.cx == 0 && m_Frozen.cy == 0)
        return;
    int cols = m_ColOrder.GetSize(), rows = m_RowOrder.GetSize();
    // More frozen columns or rows may be set than the grid has.
    int fc = m_Frozen.cx < cols ? m_Frozen.cx : cols, fr = m_Frozen.cy < rows ? m_Frozen.cy : rows;
    const CNoxSize& client = m_GridClientSize;
    // Draws the display positions c0 to c1 - 1 and r0 to r1 - 1 with the first cell at (x0, y0),
    // and stops at the client edge. The three calls below differ only in range, start and
    // clipping.
    auto part = [&](int c0, int c1, int r0, int r1, int x0, int y0) {
        int x = x0;
        for (int c = c0; c < c1 && x < client.cx; ++c) {
            int y = y0;
            for (int r = r0; r < r1 && y < client.cy; ++r) {
                int sc = _I_ColAt(c), sr = _I_RowAt(r);
                CNoxSize size = GetCellSize(sc, sr);
                // A cell without size is not drawn, but the steps below still use its row height
                // and column width, so the cells after it keep their places.
                if (size.cx > 0 && size.cy > 0)
                    _I_DrawCellAt(canvas, x, y, size, GetCell(sc, sr), CNoxPoint(c, r));
                y += GetHeight(sr);
            }
            x += GetWidth(_I_ColAt(c));
        }
    };
    // The corner, unscrolled.
    canvas.Clip(0, 0, m_FrozenExtent.cx, m_FrozenExtent.cy);
    part(0, fc, 0, fr, 0, 0);
    // The frozen columns follow the rows' scrolling.
    canvas.Clip(0, m_FrozenExtent.cy, m_FrozenExtent.cx, client.cy - m_FrozenExtent.cy);
    part(0, fc, fr, rows, 0, m_FrozenExtent.cy - m_ScrollPos.y);
    // The frozen rows follow the columns' scrolling.
    canvas.Clip(m_FrozenExtent.cx, 0, client.cx - m_FrozenExtent.cx, m_FrozenExtent.cy);
    part(fc, cols, 0, fr, m_FrozenExtent.cx - m_ScrollPos.x, 0);
    canvas.Clip();
}

void CNoxGrid::_I_DrawNonFrozen(CNoxCanvas& canvas)
{
    const CNoxSize& client = m_GridClientSize;
    // The frozen part already covers the client area, so no room is left and the clip rectangle
    // would be empty or negative.
    if (m_FrozenExtent.cx >= client.cx || m_FrozenExtent.cy >= client.cy)
        return;
    int cols = m_ColOrder.GetSize(), rows = m_RowOrder.GetSize();
    canvas.Clip(m_FrozenExtent.cx, m_FrozenExtent.cy, client.cx - m_FrozenExtent.cx, client.cy - m_FrozenExtent.cy);
    // Starts at the scrolled place, which may lie under the frozen part; the clipping keeps those
    // cells from painting over it.
    int x = m_FrozenExtent.cx - m_ScrollPos.x;
    for (int c = m_Frozen.cx; c < cols && x <= client.cx; ++c) {
        int sc = _I_ColAt(c);
        int width = GetWidth(sc);
        // A column left of the visible part is skipped unless a merged block
        // spanning it may reach into view.
        bool spanned = false;
        // The block's bounds are compared with the stored column index sc, not with the display
        // position c.
        for (int i = 0; i < m_Connected.GetSize() && !spanned; ++i)
            spanned = m_Connected[i].left <= sc && sc <= m_Connected[i].right;
        if (x + width < m_FrozenExtent.cx && !spanned) {
            x += width;
            continue;
        }
        int y = m_FrozenExtent.cy - m_ScrollPos.y;
        for (int r = m_Frozen.cy; r < rows && y <= client.cy; ++r) {
            int sr = _I_RowAt(r);
            CNoxSize size = GetCellSize(sc, sr);
            // GetCellSize may cover several columns and rows. Testing its far edges lets a merged
            // block that starts out of view still be drawn when it reaches into it.
            if (size.cx > 0 && size.cy > 0 && x + size.cx >= m_FrozenExtent.cx && y + size.cy >= m_FrozenExtent.cy)
                _I_DrawCellAt(canvas, x, y, size, GetCell(sc, sr), CNoxPoint(c, r));
            // Advances by the single row, not by size.cy: the rows under a merged block are walked
            // one by one.
            y += GetHeight(sr);
        }
        x += width;
    }
    canvas.Clip();
}

void CNoxGrid::_I_DrawCellAt(CNoxCanvas& target, int x, int y, CNoxSize size, CNoxGridCell* cell, CNoxPoint pos)
{
    // The cell is drawn at (0, 0) of the shared canvas and then copied to its place, so
    // _I_DrawCell needs no offsets. Without a canvas or a cell the target stays as it is.
    CNoxCanvas* dc = _I_RequestDC(size);
    if (!dc || !cell)
        return;
    _I_DrawCell(dc, size, cell, pos);
    dc->Draw(&target, x, y, 0, 0, size.cx, size.cy);
}

CNoxCanvas* CNoxGrid::_I_RequestDC(CNoxSize size)
{
    // Returns the one canvas shared by all cells. Its content lasts only until the next cell is
    // drawn, so it has to be copied at once.
    if (m_CellDC.GetDC() && size.cx <= m_CellDCSize.cx && size.cy <= m_CellDCSize.cy)
        return &m_CellDC;
    // The canvas grows in each direction and does not shrink here, which avoids a new bitmap for
    // every cell size. One of 100 by 20 asked for 80 by 40 becomes 100 by 40.
    CNoxSize grown(size.cx > m_CellDCSize.cx ? size.cx : m_CellDCSize.cx,
                   size.cy > m_CellDCSize.cy ? size.cy : m_CellDCSize.cy);
    HDC reference = ::GetDC(m_hWnd);
    m_CellDC.Delete();
    m_BitmapDC.Delete();
    bool made = m_CellDC.CreateCompatible(reference, grown, true, true);
    // A size of 1 by 1 is enough, because _I_DrawCtrlCell puts the cell's own bitmap into this
    // canvas before using it.
    m_BitmapDC.CreateCompatible(reference, CNoxSize(1, 1), true, true);
    ::ReleaseDC(m_hWnd, reference);
    if (!made) {
        // Forgetting the size makes the next request try again from its own size.
        m_CellDCSize.Reset();
        return nullptr;
    }
    m_CellDCSize = grown;
    return &m_CellDC;
}

HFONT CNoxGrid::_I_CellFont(CNoxGridCellDesign* d)
{
    // The design's font comes before the grid's, and the system's GUI font stands in when neither
    // is set. The caller does not own the result and must not delete it.
    HFONT font = (d && d->Font) ? d->Font : m_hFont;
    return font ? font : (HFONT)::GetStockObject(DEFAULT_GUI_FONT);
}


// ---- One cell ------------------------------------------------------------------------------------

void CNoxGrid::_I_DrawCell(CNoxCanvas* canvas, CNoxSize size, CNoxGridCell* cell, CNoxPoint pos)
{
    if (!canvas || !cell)
        return;
    // Paints in layers: background, frames, diagonals, corners, control, text, then the hover and
    // focus frames. The order matters, since each layer covers the ones before it and the frames
    // and the control also narrow the text's rectangle.
    CNoxGridCellDesign* d = cell->GetActiveDesign();
    if (!d)
        return;
    const int w = size.cx, h = size.cy;
    const CNoxFlags& style = d->Style;
    // On paper the text keeps its distance from the frame at the print scale.
    const int padX = m_bPrinting ? (int)(4 * m_dPrintScale) : 4, padY = m_bPrinting ? (int)(2 * m_dPrintScale) : 2;
    // m_TextRect is set anew for each cell. _I_DrawFrames and _I_DrawCtrlCell then change it in
    // place, and what they leave is the room for the text.
    m_TextRect.SetRect(padX, padY, w - padX, h - padY);
    // A handler that returns true has drawn the whole cell, so even the hover and focus frames are
    // left out. After false the normal painting starts with the background and covers what the
    // handler drew.
    if (style.IsSet(NOXGS_OWNERDRAW) && EventHandler_OwnerDrawCell(canvas, size, cell, pos))
        return;

    // A gradient is painted the same whether or not the cell is selected; only the plain
    // background changes colour.
    if (style.IsSet(NOXGS_GRADIENT_VERT))
        canvas->FillGradient(0, 0, w, h, d->BackgroundColor, d->GradientColor, false);
    else if (style.IsSet(NOXGS_GRADIENT_HORZ))
        canvas->FillGradient(0, 0, w, h, d->BackgroundColor, d->GradientColor, true);
    else
        canvas->FillRect(0, 0, w, h, cell->GetSelected() ? d->SelectedBackgroundColor : d->BackgroundColor);

    if (style.IsAnySet(NOXGS_FRAMES_ALL))
        _I_DrawFrames(canvas, size, d);
    if (style.IsSet(NOXGS_DIAGONAL_DOWN))
        canvas->Line(0, 0, w, h, d->LineColor, 1);
    if (style.IsSet(NOXGS_DIAGONAL_UP))
        canvas->Line(w, 0, 0, h, d->LineColor, 1);

    // Each corner mark is a triangle whose two short sides, of this length, lie along the cell's
    // edges.
    const int c = d->CornerSize;
    if (style.IsSet(NOXGS_CORNER_TL)) {
        CNoxPoint p[3] = {CNoxPoint(0, 0), CNoxPoint(c, 0), CNoxPoint(0, c)};
        canvas->DrawRegion(3, p, true, d->CornerColorTL, true, d->LineColor, 1);
    }
    if (style.IsSet(NOXGS_CORNER_TR)) {
        CNoxPoint p[3] = {CNoxPoint(w, 0), CNoxPoint(w, c), CNoxPoint(w - c, 0)};
        canvas->DrawRegion(3, p, true, d->CornerColorTR, true, d->LineColor, 1);
    }
    if (style.IsSet(NOXGS_CORNER_BL)) {
        CNoxPoint p[3] = {CNoxPoint(0, h), CNoxPoint(0, h - c), CNoxPoint(c, h)};
        canvas->DrawRegion(3, p, true, d->CornerColorBL, true, d->LineColor, 1);
    }
    if (style.IsSet(NOXGS_CORNER_BR)) {
        CNoxPoint p[3] = {CNoxPoint(w, h), CNoxPoint(w - c, h), CNoxPoint(w, h - c)};
        canvas->DrawRegion(3, p, true, d->CornerColorBR, true, d->LineColor, 1);
    }

    bool drawText = true;
    // The control part answers whether the cell's text is still to be drawn: yes for an edit cell
    // or a check box with a label, no for controls that show their own content.
    if (style.IsAnySet(NOXGS_CHECKBOX | NOXGS_COMBO | NOXGS_PROGRESS | NOXGS_BUTTON | NOXGS_EDIT | NOXGS_BITMAP))
        drawText = _I_DrawCtrlCell(canvas, size, cell, d, m_TextRect);

    CNoxString text = cell->GetText();
    if (drawText && !text.IsEmpty()) {
        HFONT font = _I_CellFont(d);
        UINT format = DT_WORDBREAK;
        if (style.IsSet(NOXGS_ALIGN_RIGHT))
            format |= DT_RIGHT;
        else if (style.IsSet(NOXGS_ALIGN_CENTER))
            format |= DT_CENTER;
        if (style.IsSet(NOXGS_ELLIPSIS))
            format |= DT_END_ELLIPSIS;
        // Kept apart from font, which may belong to the design, so that only the font created here
        // is deleted.
        HFONT temporary = nullptr;
        if (style.IsAnySet(NOXGS_BOLD | NOXGS_ITALIC | NOXGS_STRIKEOUT | NOXGS_UNDERLINE | NOXGS_TEXT_90 |
                           NOXGS_TEXT_270)) {
            LOGFONTW lf = {};
            ::GetObjectW(font, sizeof(lf), &lf);
            if (style.IsSet(NOXGS_BOLD))
                lf.lfWeight = 700;
            if (style.IsSet(NOXGS_ITALIC))
                lf.lfItalic = TRUE;
            if (style.IsSet(NOXGS_STRIKEOUT))
                lf.lfStrikeOut = TRUE;
            if (style.IsSet(NOXGS_UNDERLINE))
                lf.lfUnderline = TRUE;
            if (style.IsSet(NOXGS_TEXT_90))
                lf.lfEscapement = lf.lfOrientation = 900;
            else if (style.IsSet(NOXGS_TEXT_270))
                lf.lfEscapement = lf.lfOrientation = 2700;
            temporary = ::CreateFontIndirectW(&lf);
            if (temporary)
                font = temporary;
        }
        // Comes after the style changes, so the print font is taken from the bold, italic or
        // turned one.
        font = _I_PrintFont(font);
        canvas->SetTextColor(cell->GetSelected() ? d->SelectedTextColor : d->TextColor);
        canvas->SetBkMode(true);
        // A reference: the vertical alignment moves m_TextRect itself.
        CNoxRect& r = m_TextRect;
        CNoxSize extent = canvas->GetTextExtent(text, font, format, r.Width());
        // With a top of 2, a bottom of 18 and text 12 high, the text starts at 4. Text 30 high
        // starts at -5 and is cut at both ends.
        if (style.IsSet(NOXGS_VALIGN_CENTER))
            r.top = r.top + (r.bottom - r.top) / 2 - extent.cy / 2;
        else if (style.IsSet(NOXGS_VALIGN_BOTTOM))
            r.top = r.bottom - extent.cy;
        // The rectangle for writing is made taller than the room left, and the clipping at the old
        // bottom cuts what does not fit.
        int clipBottom = r.bottom;
        r.bottom = h + r.top;
        if (style.IsSet(NOXGS_PASSWORD))
            text = text.GetAsPassword(m_cPasswordChar);
        _I_CellClip(canvas, CNoxRect(r.left, r.top, r.right, clipBottom));
        canvas->WriteText(text, r, font, format);
        _I_CellUnclip(canvas);
        // Deleted only after the text is written, as the canvas draws with it until then.
        if (temporary)
            ::DeleteObject(temporary);
    }

    if (style.IsSet(NOXGS_ADDITIONALDRAW))
        EventHandler_AdditionalDrawCell(canvas, size, cell, pos);
    // Hover and focus belong to the screen and are not printed.
    if (m_bPrinting)
        return;
    // Three nested frames make a border 3 pixels thick. Frozen cells show no hover.
    if (m_Options.IsSet(NOXGO_MOUSETRACKING) && pos == m_HoverCell && !GetFrozen(pos.x, pos.y))
        for (int i = 0; i < 3; ++i)
            canvas->FrameRect(i, i, w - 2 * i, h - 2 * i, d->HoverColor);
    // Has the same rectangle as the middle hover frame. Drawn later, it replaces that one, so both
    // states stay visible on one cell.
    if (m_Options.IsSet(NOXGO_SHOWCELLFOCUS) && pos == m_FocusCell)
        canvas->FrameRect(1, 1, w - 2, h - 2, d->FocusColor);
}

void CNoxGrid::_I_DrawFrames(CNoxCanvas* canvas, CNoxSize size, CNoxGridCellDesign* d)
{
    const int w = size.cx, h = size.cy;
    const double s = m_bPrinting ? m_dPrintScale : 1.0;
    // t and b are the thickness of a normal and a bold line; thin and thick are the distances kept
    // free behind them. At a print scale of 4 they become 4, 12, 12 and 20.
    const int t = m_bPrinting ? (int)s : 1, b = m_bPrinting ? (int)(3 * s) : 3;
    const int thin = m_bPrinting ? (int)(3 * s) : 3, thick = m_bPrinting ? (int)(5 * s) : 5;
    const CNoxFlags& st = d->Style;
    const COLORREF line = d->LineColor;
    int iL = 0, iR = 0, iT = 0, iB = 0;
    if (st.IsSet(NOXGS_FRAME_LEFT)) {
        canvas->FillRect(0, 0, t, h, line);
        iL = thin;
    }
    if (st.IsSet(NOXGS_FRAME_RIGHT)) {
        canvas->FillRect(w - t, 0, t, h, line);
        iR = thin;
    }
    if (st.IsSet(NOXGS_FRAME_TOP)) {
        canvas->FillRect(0, 0, w, t, line);
        iT = thin;
    }
    if (st.IsSet(NOXGS_FRAME_BOTTOM)) {
        canvas->FillRect(0, h - t, w, t, line);
        iB = thin;
    }
    // The bold frames come after the normal ones: if a side has both, the bold line covers the
    // thin one and its larger distance counts.
    if (st.IsSet(NOXGS_BOLDFRAME_LEFT)) {
        canvas->FillRect(0, 0, b, h, line);
        iL = thick;
    }
    if (st.IsSet(NOXGS_BOLDFRAME_RIGHT)) {
        canvas->FillRect(w - b, 0, b, h, line);
        iR = thick;
    }
    if (st.IsSet(NOXGS_BOLDFRAME_TOP)) {
        canvas->FillRect(0, 0, w, b, line);
        iT = thick;
    }
    if (st.IsSet(NOXGS_BOLDFRAME_BOTTOM)) {
        canvas->FillRect(0, h - b, w, b, line);
        iB = thick;
    }
    // The inner lines sit at the distance of the outer ones and end at those of the neighbouring
    // sides, which gives a double frame. Beside a normal left frame the line covers pixel 3,
    // beside a bold one pixel 5.
    if (st.IsSet(NOXGS_INNER_LEFT))
        canvas->FillRect(iL, iT, t, h - iB - iT, line);
    if (st.IsSet(NOXGS_INNER_RIGHT))
        canvas->FillRect(w - iR, iT, t, h - iB - iT, line);
    if (st.IsSet(NOXGS_INNER_TOP))
        canvas->FillRect(iL, iT, w - iR - iL, t, line);
    if (st.IsSet(NOXGS_INNER_BOTTOM))
        canvas->FillRect(iL, h - iB, w - iR - iL, t, line);
    // Moves the text clear of the lines: on screen its left margin of 4 becomes 7 beside a normal
    // frame and 9 beside a bold one.
    m_TextRect.Deflate(iL, iT, iR, iB);
}

bool CNoxGrid::_I_DrawCtrlCell(CNoxCanvas* canvas, CNoxSize, CNoxGridCell* cell, CNoxGridCellDesign* d, CNoxRect& R)
{
    const CNoxFlags& st = d->Style;
    const bool enabled = cell->GetEnabled();
    const double s = m_bPrinting ? m_dPrintScale : 1.0;
    HFONT font = _I_PrintFont(_I_CellFont(d));
    bool result = false;
    // The control may use 2 pixels more than the text on the right and at the bottom. R is the
    // caller's m_TextRect, so the end of the method takes them back; a return in between would
    // leave it too large.
    R.right += 2;
    R.bottom += 2;
    if (st.IsSet(NOXGS_CHECKBOX)) {
        const int S = m_bPrinting ? (int)(12 * s) : 12, f = m_bPrinting ? (int)s : 1;
        int bx, by = R.top + f;
        // A box without a label is centred. With one it goes to the top left and the text starts
        // to its right: on screen, an R.left of 4 puts the box at 5 to 17 and the text at 20.
        if (cell->GetText().IsEmpty()) {
            bx = R.left + (R.Width() - S) / 2;
            by = R.top + (R.Height() - S) / 2;
        } else {
            bx = R.left + f;
            R.left = m_bPrinting ? R.left + 4 + S : R.left + (int)(4 * s) + S;
            result = true;
        }
        canvas->FillRect(bx, by, S, S, m_Theme.Get(enabled ? 13 : 14));
        if (cell->GetChecked()) {
            COLORREF mark = m_Theme.Get(enabled ? 1 : 3);
            int pen = m_bPrinting ? (int)(2 * s) : 2;
            // The mark's heights are counted from the box's top.
            CNoxPoint a(bx + S - (int)(3 * s), by + (int)(4 * s));
            // The mark's lowest point, where its two strokes meet. For a box of 12 on screen, the
            // strokes run from (9, 4) to (4, 10) and on to (2, 6), counted from the box's corner.
            CNoxPoint m(bx + S / 2 - (int)((S - 4 * s) / 4), by + S - (int)(2 * s));
            CNoxPoint e(bx + (int)(2 * s), by + S / 2);
            canvas->Line(a, m, mark, pen);
            canvas->Line(m, e, mark, pen);
        }
        canvas->FrameRect(bx, by, S, S, m_Theme.Get(1));
    } else if (st.IsSet(NOXGS_COMBO)) {
        // The arrow field takes the width of the system's scroll bar.
        const int a = ::GetSystemMetrics(SM_CXVSCROLL);
        const int x0 = R.right - a - 1;
        canvas->FillRect(R, m_Theme.Get(enabled ? 13 : 14));
        canvas->FillRect(x0, R.top, R.right - x0, R.Height(), m_Theme.Get(enabled ? 10 : 14));
        canvas->FillRect(x0, R.top, 1, R.Height(), m_Theme.Get(enabled ? 5 : 14));
        // Half the height and half the width of the arrow. A field of 17 gives 4 for both, so it
        // runs from (cx - 4, cy - 4) down to (cx, cy + 4) and up again.
        const int m = (a / 2) / 2, l = a / 2 - 4;
        const int cx = x0 + (R.right - x0) / 2, cy = R.top + R.Height() / 2;
        canvas->Line(CNoxPoint(cx, cy + m), CNoxPoint(cx - l, cy - m), m_Theme.Get(1), 2);
        canvas->Line(CNoxPoint(cx, cy + m), CNoxPoint(cx + l, cy - m), m_Theme.Get(1), 2);
        CNoxPoint id = cell->GetAbsoluteID();
        CNoxArray<CNoxDataObject>* items = GetCellData(id.x, id.y);
        // The combo shows the selected item, not the cell's own text. An index outside the list
        // shows nothing.
        if (items && cell->GetSelItem() >= 0 && cell->GetSelItem() < items->GetSize()) {
            UINT format = 0x40020 | (st.IsSet(NOXGS_ALIGN_RIGHT) ? DT_RIGHT : 0);
            canvas->SetTextColor(d->TextColor);
            canvas->SetBkMode(true);
            canvas->WriteText((*items)[cell->GetSelItem()].GetText(), R.left + 3, R.top + 2, font, format,
                              x0 - 5 - R.left, R.Height() - 1);
        }
        canvas->FrameRect(R, m_Theme.Get(1));
    } else if (st.IsSet(NOXGS_PROGRESS)) {
        CNoxRect P(R.left + 3, R.top + 3, R.right - 3, R.bottom - 3);
        int percent = cell->GetProgressPercent();
        // A width of 200 at 35 percent fills 70 pixels.
        int filled = (int)(P.Width() * 0.01 * percent);
        if (filled > 0)
            canvas->FillRect(P.left, P.top, filled, P.Height(), m_Theme.Get(24));
        if (st.IsSet(NOXGS_PROGRESS_TEXT)) {
            CNoxString label = CNoxString::FormatDirect("%d%%", percent);
            CNoxSize ext = canvas->GetTextExtent(label, font, DT_SINGLELINE, 0);
            int x = P.left + (P.Width() - ext.cx) / 2, y = P.top + (P.Height() - ext.cy) / 2;
            canvas->SetBkMode(true);
            _I_CellClip(canvas, P);
            // The label is written twice, one pixel apart in two colours, so it stays readable on
            // both the filled and the empty part.
            canvas->SetTextColor(m_Theme.Get(13));
            canvas->WriteText(label, x, y, font, DT_SINGLELINE, 0, 0);
            canvas->SetTextColor(m_Theme.Get(2));
            canvas->WriteText(label, x + 1, y + 1, font, DT_SINGLELINE, 0, 0);
            _I_CellUnclip(canvas);
        }
        // A copy is widened so that the frame lies just outside the bar instead of over it.
        CNoxRect frame = P;
        frame.Inflate(1);
        canvas->FrameRect(frame, m_Theme.Get(1));
    } else if (st.IsSet(NOXGS_BUTTON)) {
        // Disabled comes before pressed: a disabled button does not look pressed.
        COLORREF face = !enabled ? m_Theme.Get(6) : (cell->GetButtonStatePressed() ? m_Theme.Get(20) : m_Theme.Get(14));
        canvas->FillRect(R, face);
        canvas->FrameRect(R, m_Theme.Get(21));
        CNoxString text = cell->GetText();
        if (!text.IsEmpty()) {
            UINT format = DT_CENTER | DT_WORDBREAK;
            // The text may wrap, and DrawText centres vertically only for a single line, so its
            // height is measured and the rectangle placed by hand.
            CNoxSize ext = canvas->GetTextExtent(text, font, format, R.Width());
            CNoxRect t(R.left, R.top + (R.Height() - ext.cy) / 2, R.right, R.top + (R.Height() - ext.cy) / 2 + ext.cy);
            canvas->SetTextColor(m_Theme.Get(enabled ? 2 : 3));
            canvas->SetBkMode(true);
            _I_CellClip(canvas, R);
            canvas->WriteText(text, t, font, format);
            _I_CellUnclip(canvas);
        }
    } else if (st.IsSet(NOXGS_BITMAP)) {
        CNoxBitmap* bitmap = cell->GetBitmap();
        if (bitmap && bitmap->GetHandle() && m_BitmapDC.GetDC()) {
            // The cell's bitmap is only lent to the shared canvas. It is swapped out again below,
            // because GDI allows a bitmap in one device context at a time.
            HBITMAP previous = m_BitmapDC.SetBitmap(bitmap->GetHandle());
            CNoxSize bs = bitmap->GetSize();
            CNoxRect dest;
            CNoxRect src(0, 0, bs.cx, bs.cy);
            if (st.IsSet(NOXGS_BITMAP_STRETCH))
                dest = R;
            else if (st.IsSet(NOXGS_BITMAP_FIT)) {
                CNoxSize area = R.Size();
                // One factor for both sides keeps the picture's proportions, and the rest of the
                // room is split evenly around it.
                double f = CNoxNumberHelper::GetScaler2D(bs, area, true);
                int dw = (int)CNoxNumberHelper::Scale(bs.cx, f), dh = (int)CNoxNumberHelper::Scale(bs.cy, f);
                dest.SetRect(R.left + (R.Width() - dw) / 2, R.top + (R.Height() - dh) / 2, 0, 0);
                dest.Resize(dw, dh);
            } else {
                dest.SetRect(R.left + (R.Width() - bs.cx) / 2, R.top + (R.Height() - bs.cy) / 2, 0, 0);
                dest.Resize(bs.cx, bs.cy);
                // At its own size the picture may be larger than the cell's room, so it is
                // clipped.
                _I_CellClip(canvas, R);
            }
            if (st.IsSet(NOXGS_BITMAP_TRANSPARENT))
                m_BitmapDC.DrawTransparent(canvas, dest, src, d->TransparentColor);
            else
                m_BitmapDC.Draw(canvas, dest, src);
            _I_CellUnclip(canvas);
            m_BitmapDC.SetBitmap(previous);
        }
    } else if (st.IsSet(NOXGS_EDIT)) {
        result = true;
    }
    // Only the 2 pixels are undone; the left edge moved by a check box stays, as the label needs
    // it.
    R.right -= 2;
    R.bottom -= 2;
    return result;
}

// ---- One cell straight onto the window --------------------------------------------------------

void CNoxGrid::_I_RedrawCell(CNoxGridCell* cell)
{
    if (!m_hWnd || !cell)
        return;
    CNoxPoint id = cell->GetAbsoluteID();
    // The stored index finds the size, the display position finds the place. Cells without a
    // position or a size have nothing to draw.
    CNoxPoint pos = cell->GetLogicID();
    if (id.x < 0 || pos.x < 0 || pos.y < 0)
        return;
    CNoxSize size = GetCellSize(id.x, id.y);
    if (size.cx <= 0 || size.cy <= 0)
        return;
    // The frozen extents are needed for the clipping below and may be out of date, since no full
    // repaint comes before this.
    _I_CalcExtents();
    CNoxRect r = GetCellRectLogic(pos.x, pos.y);
    CNoxClientCanvas window(m_hWnd);
    CNoxRect client = GetClientRect(true);
    CNoxRect clip = client;
    // A scrolled cell may lie partly under the frozen part, so it is cut off there and does not
    // paint over it.
    if (pos.x >= m_Frozen.cx)
        clip.left = m_FrozenExtent.cx;
    if (pos.y >= m_Frozen.cy)
        clip.top = m_FrozenExtent.cy;
    CNoxCanvas* dc = _I_RequestDC(size);
    if (!dc)
        return;
    // The cell is finished off-screen and then copied in one step, so the window does not show it
    // half drawn.
    _I_DrawCell(dc, size, cell, pos);
    window.Clip(clip);
    dc->Draw(&window, r.left, r.top, 0, 0, size.cx, size.cy);
    window.Clip();
}
