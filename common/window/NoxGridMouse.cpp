// The grid and the mouse: hit testing, the cursor over edges, movable and
// sort cells, resizing and moving drags, selection, the wheel and the hover
// tool tip; also the fitting of rows and columns to their texts.
#include "NoxGrid.h"
#include "NoxList.h"
#include "NoxScrollbar.h"
#include "NoxWheel.h"

namespace {
// Shift and Ctrl as they were when the mouse message being handled was sent.
bool KeyHeld(int key) { return ::GetKeyState(key) < 0; }
} // namespace

// ---- Dispatch ------------------------------------------------------------------------------

void CNoxGrid::EventHandler_Mouse(CNoxMouseEvent& event)
{
    const bool wheel = event.IsWheelUp() || event.IsWheelDown();
    // A wheel message carries screen coordinates: the cell under the mouse
    // stays the one of the last move.
    if (!wheel) {
        m_LastPointer = event.GetEventPos();
        // While m_PressedCell is set, events stay with that cell wherever the pointer goes. It is
        // kept as an absolute cell, so its logical place is looked up anew for each event.
        if (m_PressedCell.x >= 0)
            m_MouseCell = GetLogicCellByAbsoluteCell(m_PressedCell.x, m_PressedCell.y);
        else
            m_MouseCell = GetLogicCellByPoint(event.GetEventPos());
    }
    // This call also decides m_nDragMode: it puts in 6 or 7 when the pointer is on an edge that
    // can be resized. It must come before the button handling below, because _I_MouseDown starts a
    // resize from that value.
    _I_ApplyCursor(_I_HandleResizeCursor());
    const bool moveOrUp = event.IsMove() || event.IsButtonUp();
    // While a resize or move is running, further presses and the wheel are dropped, so nothing but
    // a move or a button release reaches the drag code.
    if (m_nDragMode >= 1 && m_nDragMode <= 5 && !moveOrUp)
        return;
    // Moves leave before _I_CloseEdit, so moving the mouse does not end an open edit, while a
    // click or the wheel does.
    if (event.IsMove()) {
        _I_MouseMove(event);
        return;
    }
    _I_CloseEdit();
    if (wheel) {
        _I_Wheel(event);
        return;
    }
    // Taken as a copy, since m_MouseCell is a member. The order arrays hold the logical columns
    // and rows, so their sizes are the limits for a logical cell.
    CNoxPoint cell = m_MouseCell;
    bool valid = cell.x >= 0 && cell.y >= 0 && cell.x < m_ColOrder.GetSize() && cell.y < m_RowOrder.GetSize();
    HWND self = m_hWnd;
    // A handler that returns true has dealt with the click, and the grid does nothing more with
    // it.
    if (valid && Eventhandler_CellClicked(event, GetAbsolutCellByLogicCell(cell.x, cell.y)))
        return;
    // The receiver of the click may have closed the grid's window.
    if (!self || FromHandle(self) != this)
        return;
    if (event.IsButtonDown() && valid)
        _I_MouseDown(event);
    else if (event.IsButtonUp() && event.IsLeftButton())
        // Ends a drag also when the button comes up outside every cell.
        _I_MouseUp(event);
}

void CNoxGrid::_I_ApplyCursor(HCURSOR cursor)
{
    SetCursor(cursor);
    // The window's cursor is set when the pointer enters a cell, after the
    // system asked for it (and while the mouse is captured it does not ask):
    // it is shown at once when the pointer is over the grid or the grid
    // holds the mouse.
    if (!m_hWnd)
        return;
    POINT p;
    ::GetCursorPos(&p);
    // A null cursor stands for no special cursor, and the arrow is shown in its place.
    if (::GetCapture() == m_hWnd || ::WindowFromPoint(p) == m_hWnd)
        ::SetCursor(cursor ? cursor : ::LoadCursorW(nullptr, IDC_ARROW));
}

// ---- Cursor --------------------------------------------------------------------------------

HCURSOR CNoxGrid::_I_HandleResizeCursor()
{
    // Values of m_nDragMode: 0 is no drag, 1 and 2 resize a column or a row, 3, 4 and 5 move a
    // column, a row or both, and 6 and 7 mean the pointer is on a column or row edge with no drag
    // begun. For 1 to 5 the method returns early, so a running drag keeps its mode and its cursor
    // even when the pointer is far from the edge.
    if (m_nDragMode == 1)
        return ::LoadCursorW(nullptr, IDC_SIZEWE);
    if (m_nDragMode == 2)
        return ::LoadCursorW(nullptr, IDC_SIZENS);
    if (m_nDragMode >= 3 && m_nDragMode <= 5) {
        HCURSOR c = EventHandler_GetMoveCursor((RMMode)m_nDragMode);
        // Nobody answered (0 or the preset 1): the move cross.
        if ((INT_PTR)c == 0 || (INT_PTR)c == 1)
            c = ::LoadCursorW(nullptr, IDC_SIZEALL);
        return c;
    }
    CNoxPoint p = m_MouseCell;
    if (p.x < 0 || p.y < 0 || p.x >= m_ColOrder.GetSize() || p.y >= m_RowOrder.GetSize())
        return nullptr;
    // Only 0, 6 or 7 can get here, so this forgets the edge found by the last event before the
    // edges are tested again.
    m_nDragMode = 0;
    CNoxPoint c = GetAbsolutCellByLogicCell(p.x, p.y);
    CNoxGridCell* cell = GetCellSafe(c.x, c.y);
    CNoxGridCellDesign* d = cell ? cell->GetActiveDesign() : nullptr;
    if (!d)
        return nullptr;
    HCURSOR cursor = d->Cursor;
    CNoxRect r = GetCellRectLogic(p.x, p.y);
    CNoxPoint m = m_LastPointer;
    const int space = m_nResizeSpace;
    auto design = [this](int sx, int sy) -> CNoxGridCellDesign* {
        CNoxGridCell* other = GetCellSafe(sx, sy);
        return other ? other->GetActiveDesign() : nullptr;
    };
    // Own right edge: with r.right at 100 and a space of 4, x from 97 to 100 matches. Columns are
    // tested before rows, so in the bottom right corner the column wins if both may be resized.
    if (d->Style.IsSet(NOXGS_RESIZE_COL) && r.right - space < m.x && m.x <= r.right) {
        m_nDragMode = 6;
        // Kept as an absolute cell, because _I_MouseMove passes it to SetWidth, SetHeight and
        // GetCellRectAbsolut.
        m_ResizeCell = c;
        return ::LoadCursorW(nullptr, IDC_SIZEWE);
    }
    if (d->Style.IsSet(NOXGS_RESIZE_ROW) && r.bottom - space < m.y && m.y <= r.bottom) {
        m_nDragMode = 7;
        m_ResizeCell = c;
        return ::LoadCursorW(nullptr, IDC_SIZENS);
    }
    // The first pixels of a cell belong to the edge of its left neighbour: with r.left at 100 and
    // a space of 4, x from 100 to 103 resizes the column before. It is the neighbour's design that
    // must allow it. The first column has no neighbour, hence p.x > 0.
    if (r.left <= m.x && m.x < r.left + space && p.x > 0) {
        CNoxPoint left = GetAbsolutCellByLogicCell(p.x - 1, p.y);
        CNoxGridCellDesign* ld = design(left.x, left.y);
        if (ld && ld->Style.IsSet(NOXGS_RESIZE_COL)) {
            m_nDragMode = 6;
            m_ResizeCell = left;
            return ::LoadCursorW(nullptr, IDC_SIZEWE);
        }
    }
    // The same for the upper edge, which resizes the row above.
    if (r.top <= m.y && m.y < r.top + space && p.y > 0) {
        CNoxPoint above = GetAbsolutCellByLogicCell(p.x, p.y - 1);
        CNoxGridCellDesign* ad = design(above.x, above.y);
        if (ad && ad->Style.IsSet(NOXGS_RESIZE_ROW)) {
            m_nDragMode = 7;
            m_ResizeCell = above;
            return ::LoadCursorW(nullptr, IDC_SIZENS);
        }
    }
    if (_I_IsSortCell(p))
        return GetSortCursor();
    return cursor;
}

// ---- Capture ---------------------------------------------------------------------------------

void CNoxGrid::_I_Capture()
{
    if (m_hWnd && ::GetCapture() != m_hWnd)
        SetCapture(false);
}

// Gives back only a capture this grid holds, so one taken by another window in the meantime is
// left alone.
void CNoxGrid::_I_Uncapture()
{
    if (m_hWnd && ::GetCapture() == m_hWnd)
        ReleaseCapture();
}

// ---- Buttons -----------------------------------------------------------------------------------

void CNoxGrid::_I_MouseDown(CNoxMouseEvent& event)
{
    m_MouseDown = event.GetEventPos();
    if (!event.IsLeftButton())
        return;
    // The click state is 0 with no press, 1 after a press, 2 once a moved cell has left its
    // starting point by more than 3 pixels and 3 after a resize step. _I_MouseUp sorts only below
    // 2.
    m_nClickState = 1;
    CNoxPoint p = event.GetEventPos();
    if (m_nDragMode == 6 || m_nDragMode == 7) {
        // The edge found while hovering becomes a running resize: 6 turns into 1 and 7 into 2.
        m_nDragMode = m_nDragMode == 6 ? 1 : 2;
        CNoxRect client = GetClientRect(false);
        const int space = m_nResizeSpace;
        // The drag strip is as thick as the resize space and centred on the pointer: p.x 200 with
        // a space of 5 gives 198 to 203, over the full client height.
        if (m_nDragMode == 1)
            m_DragRect.SetRect(p.x - space / 2, 0, p.x - space / 2 + space, client.Height());
        else
            m_DragRect.SetRect(0, p.y - space / 2, client.Width(), p.y - space / 2 + space);
        _I_Capture();
        Redraw();
        return;
    }
    CNoxPoint pos = m_MouseCell;
    CNoxPoint id = GetAbsolutCellByLogicCell(pos.x, pos.y);
    CNoxGridCell* cell = GetCellSafe(id.x, id.y);
    CNoxGridCellDesign* d = cell ? cell->GetActiveDesign() : nullptr;
    // A movable cell starts a move and returns below, so pressing it neither selects it nor gives
    // it the focus.
    if (d && d->Style.IsAnySet(NOXGS_MOVE_CELL)) {
        if (d->Style.IsAnySet(NOXGS_MOVE_COL) && d->Style.IsAnySet(NOXGS_MOVE_ROW))
            m_nDragMode = 5;
        else
            m_nDragMode = d->Style.IsAnySet(NOXGS_MOVE_COL) ? 3 : 4;
        CNoxSize size = GetCellSize(id.x, id.y);
        CNoxRect r = GetCellRectLogic(pos.x, pos.y);
        m_DragDC.Delete();
        HDC reference = ::GetDC(m_hWnd);
        // The cell is drawn once into its own canvas for the drag. If the cell has no area or the
        // canvas can't be made, the drawing is skipped but the move still starts.
        bool made = size.cx > 0 && size.cy > 0 && m_DragDC.CreateCompatible(reference, size, true, true);
        ::ReleaseDC(m_hWnd, reference);
        if (made)
            _I_DrawCell(&m_DragDC, size, cell, pos);
        m_DragRect.SetRect(r.left, r.top, r.left + size.cx, r.top + size.cy);
        // Where in the cell it was grabbed; _I_MouseMove subtracts this so that the rectangle does
        // not jump to the pointer.
        m_GrabOffset.Set(p.x - r.left, p.y - r.top);
        m_MoveSource = pos;
        // No target yet: a release without any move in between changes no order.
        m_MoveTarget.Set(-1, -1);
        _I_Capture();
        // The mode is now 3 to 5, so this fetches the move cursor at once instead of at the next
        // mouse event.
        _I_ApplyCursor(_I_HandleResizeCursor());
        return;
    }
    // A place in the frozen columns or rows takes no focus, and the old focus is cleared.
    bool frozen = m_HoverCell.x < m_Frozen.cx || m_HoverCell.y < m_Frozen.cy;
    if (frozen)
        m_FocusCell.Set(-1, -1);
    else
        m_FocusCell = m_HoverCell;
    bool selected = _I_Select();
    if (selected || m_Options.IsSet(NOXGO_SHOWCELLFOCUS))
        Redraw();
}

// Ends whatever the press began. A sort or a move is carried out first, then the drag state is
// reset and the capture given back.
void CNoxGrid::_I_MouseUp(CNoxMouseEvent&)
{
    // A press that wandered by 3 pixels at most still counts as a click and reverses the column's
    // sort direction.
    if (_I_IsSortCell(m_MouseCell) && m_nClickState < 2) {
        int col = GetColLogicID(m_MouseCell.x);
        SortCol(col, !GetColSortedAscending(col));
    }
    m_nClickState = 0;
    if (m_nDragMode >= 3 && m_nDragMode <= 5 && (m_MoveTarget.x >= 0 || m_MoveTarget.y >= 0)) {
        CNoxPoint target = m_MoveTarget;
        // Once the source is taken out, the places behind it drop by one. Dragging column 1 onto
        // column 4 therefore gives target 3, while dragging 4 onto 1 stays 1. A target of -1 is
        // never greater than the source and stays -1.
        if (target.x > m_MoveSource.x)
            --target.x;
        if (target.y > m_MoveSource.y)
            --target.y;
        // The handler sees the corrected target and can refuse the move by returning false.
        if (EventHandler_MoveRowCol(m_MoveSource, target)) {
            if (target.x >= 0)
                MoveLogicCol(m_MoveSource.x, target.x);
            if (target.y >= 0)
                MoveLogicRow(m_MoveSource.y, target.y);
        }
    }
    // Noted before the mode is cleared. The mode must be 0 when the cursor is worked out below, or
    // _I_HandleResizeCursor would return the drag's cursor again.
    bool dragged = m_nDragMode >= 1 && m_nDragMode <= 5;
    m_nDragMode = 0;
    m_MoveTarget.Set(-1, -1);
    m_DragDC.Delete();
    _I_Uncapture();
    if (dragged)
        _I_ApplyCursor(_I_HandleResizeCursor());
    Redraw();
}

// ---- Moves -------------------------------------------------------------------------------------

void CNoxGrid::_I_SetScroll(bool horizontal, int pos)
{
    (horizontal ? m_ScrollPos.x : m_ScrollPos.y) = pos;
    CNoxScrollbar* bar = GetScrollbar(horizontal);
    if (bar) {
        // The whole record is read and written back with only the position changed, so the bar
        // keeps its range and page. Without a bar, m_ScrollPos alone holds the position.
        ScrollInfo info = bar->GetScrollInfo();
        info.nPos = pos;
        bar->SetScrollInfo(info);
    }
}

// Handles three cases by mode: a running resize, a running move, and a plain move that only serves
// the hover cell and the tool tip.
void CNoxGrid::_I_MouseMove(CNoxMouseEvent& event)
{
    CNoxPoint p = event.GetEventPos();
    if (m_nDragMode == 1 || m_nDragMode == 2) {
        const bool cols = m_nDragMode == 1;
        CNoxRect client = GetClientRect(false);
        int at = cols ? p.x : p.y;
        int limit = cols ? client.Width() : client.Height();
        // Pulling past the client's edge scrolls by the overshoot: at 430 with a limit of 400, a
        // position of 100 becomes 130, but never more than the scroll range.
        if (at > limit) {
            int range = cols ? m_ScrollRange.cx : m_ScrollRange.cy;
            int pos = (cols ? m_ScrollPos.x : m_ScrollPos.y) + (at - limit);
            _I_SetScroll(cols, pos > range ? range : pos);
        }
        // Read after the scrolling, because the size is measured from where the cell's edge now
        // is. An edge at 120 and the pointer at 200 give 80; a pointer before the edge gives 0,
        // which is then raised to the minimum.
        CNoxRect r = GetCellRectAbsolut(m_ResizeCell.x, m_ResizeCell.y);
        int start = cols ? r.left : r.top;
        int size = at > start ? at - start : 0;
        int least = cols ? m_MinDragSize.cx : m_MinDragSize.cy;
        if (size < least)
            size = least;
        if (cols)
            SetWidth(m_ResizeCell.x, size);
        else
            SetHeight(m_ResizeCell.y, size);
        r = GetCellRectAbsolut(m_ResizeCell.x, m_ResizeCell.y);
        const int space = m_nResizeSpace;
        if (cols)
            m_DragRect.SetRect(r.left + size - space / 2, 0, r.left + size - space / 2 + space, client.Height());
        else
            m_DragRect.SetRect(0, r.top + size - space / 2, client.Width(), r.top + size - space / 2 + space);
        // Marks the press as a resize, so letting go over a sort cell does not sort.
        m_nClickState = 3;
        Redraw();
        return;
    }
    if (m_nDragMode >= 3 && m_nDragMode <= 5) {
        int w = m_DragRect.Width(), h = m_DragRect.Height();
        int left = m_DragRect.left, top = m_DragRect.top;
        // A column slides only sideways and a row only up and down; mode 5 follows the pointer
        // both ways.
        if (m_nDragMode != 4)
            left = p.x - m_GrabOffset.x;
        if (m_nDragMode != 3)
            top = p.y - m_GrabOffset.y;
        m_DragRect.SetRect(left, top, left + w, top + h);
        // The target is the cell under the mouse, but frozen columns and rows can't be one: -1
        // means no move in that direction.
        m_MoveTarget = m_MouseCell;
        if (m_MoveTarget.x >= 0 && m_MoveTarget.x < m_Frozen.cx)
            m_MoveTarget.x = -1;
        if (m_MoveTarget.y >= 0 && m_MoveTarget.y < m_Frozen.cy)
            m_MoveTarget.y = -1;
        // Measured from the press, not from the last move. Once the state is 2 it stays so, even
        // if the pointer returns to its start.
        int dx = p.x - m_MouseDown.x, dy = p.y - m_MouseDown.y;
        if (dx > 3 || dx < -3 || dy > 3 || dy < -3)
            m_nClickState = 2;
        Redraw();
        return;
    }
    // A plain move: the hover cell and the tool tip's timer.
    StopTimer(HOVER_TIMER);
    CNoxPoint c = m_MouseCell;
    if (c.x < 0 || c.y < 0 || c.x >= m_ColOrder.GetSize() || c.y >= m_RowOrder.GetSize())
        return;
    CNoxGridCell* cell = GetCellSafeLogic(c.x, c.y);
    CNoxGridCellDesign* d = cell ? cell->GetActiveDesign() : nullptr;
    if (d && d->Style.IsAnySet(NOXGS_TOOLTIP_TEXT | NOXGS_TOOLTIP))
        StartTimer(HOVER_TIMER, HOVER_DELAY);
    // Redrawn only when the pointer enters another cell, not for each move within one.
    if (m_Options.IsSet(NOXGO_MOUSETRACKING) && c != m_HoverCell) {
        m_HoverCell = c;
        Redraw();
    }
}

// ---- Hover tool tip ----------------------------------------------------------------------------

bool CNoxGrid::EventHandler_Timer(UINT id)
{
    if (id != HOVER_TIMER)
        return false;
    // Stopped first, so one rest of the pointer opens one tip; the next plain move over a tip cell
    // starts the timer again.
    StopTimer(HOVER_TIMER);
    CNoxGridCell* cell = GetCellSafeLogic(m_MouseCell.x, m_MouseCell.y);
    CNoxGridCellDesign* d = cell ? cell->GetActiveDesign() : nullptr;
    if (!cell || !d || !m_hWnd)
        return false;
    CNoxString text;
    if (d->Style.IsSet(NOXGS_TOOLTIP))
        text = cell->GetTooltip(); // the program's own tip text, shown as it is
    else {
        text = cell->GetText();
        // A password stays masked in its tip too.
        if (d->Style.IsSet(NOXGS_PASSWORD))
            text = text.GetAsPassword(m_cPasswordChar);
    }
    m_ToolTip.CloseTip(0);
    POINT at;
    ::GetCursorPos(&at);
    m_ToolTip.OpenTip(m_hWnd, CNoxPoint(at.x, at.y), text, true, CNoxString(), d->Style.IsSet(NOXGS_OWNERDRAW), 0);
    return false;
}

// ---- Wheel ---------------------------------------------------------------------------------------

void CNoxGrid::_I_Wheel(CNoxMouseEvent& event)
{
    // The horizontal wheel, or the wheel with Shift, moves the columns.
    const bool horizontal = KeyHeld(VK_SHIFT) || IsHorizontalWheel(event);
    const int step = horizontal ? m_ScrollLine.cx : m_ScrollLine.cy;
    CNoxScrollbar* bar = GetScrollbar(horizontal);
    ScrollInfo info = bar ? bar->GetScrollInfo() : ScrollInfo();
    if (!bar)
        info.nPos = 0;
    int pos = info.nPos + (event.IsWheelDown() ? step : -step);
    // The last position still shows a full page: nMax 1000 and nPage 300 give 700. If the page is
    // larger than the content this is negative, which is why the test against 0 has to come
    // second.
    int most = info.nMax - info.nPage;
    if (pos > most)
        pos = most;
    if (pos < 0)
        pos = 0;
    _I_SetScroll(horizontal, pos);
    Redraw();
}

// ---- Selection -----------------------------------------------------------------------------------

bool CNoxGrid::_I_Select()
{
    if (!m_Options.IsSet(NOXGO_AUTOSELECTION))
        return false;
    CNoxPoint p = m_MouseCell;
    if (p.x < 0 || p.y < 0 || p.x >= m_ColOrder.GetSize() || p.y >= m_RowOrder.GetSize())
        return false;
    CNoxPoint id = GetAbsolutCellByLogicCell(p.x, p.y);
    CNoxGridCell* c = GetCellSafe(id.x, id.y);
    if (!c)
        return false;
    const bool shift = KeyHeld(VK_SHIFT), ctrl = KeyHeld(VK_CONTROL);
    const bool multi = m_Options.IsSet(NOXGO_SEL_MULTI), extended = m_Options.IsSet(NOXGO_SEL_EXTENDED);
    const bool line = m_Options.IsSet(NOXGO_SEL_LINE);
    // The anchor is the fixed corner of a Shift range. It stays put only for Shift in extended
    // multiple selection; any other click moves it to the clicked cell.
    if (!(extended && multi && shift))
        m_SelAnchor = p;
    if (!multi)
        ClearSelection(false);
    // After the clearing, which forgets the selected line.
    m_nSelectedLine = p.y;
    bool state = true;
    // Multiple selection toggles the clicked cell. In extended mode without Ctrl the old selection
    // goes first and the click always selects. The state is read before the clearing, which would
    // otherwise make each cell look unselected.
    if (multi) {
        state = !c->GetSelected();
        if (extended && !ctrl) {
            ClearSelection(false);
            m_nSelectedLine = p.y;
            state = true;
        }
    }
    // Selects the rectangle between anchor and click, whichever comes first: anchor (2, 5) and
    // click (4, 3) give columns 2 to 4 and rows 3 to 5. Without extended mode the anchor was just
    // set to the click, so the range is that one cell or line.
    if (multi && shift && !(extended && ctrl)) {
        int x0 = m_SelAnchor.x < p.x ? m_SelAnchor.x : p.x, x1 = m_SelAnchor.x < p.x ? p.x : m_SelAnchor.x;
        int y0 = m_SelAnchor.y < p.y ? m_SelAnchor.y : p.y, y1 = m_SelAnchor.y < p.y ? p.y : m_SelAnchor.y;
        for (int y = y0; y <= y1; ++y) {
            if (line) {
                // The loop runs over logical rows as they are displayed, but SelectRow wants the
                // absolute row.
                SelectRow(GetRowLogicID(y), state, false);
                continue;
            }
            for (int x = x0; x <= x1; ++x) {
                CNoxGridCell* cell = GetCellSafeLogic(x, y);
                if (cell)
                    cell->SetSelected(state);
            }
        }
    } else if (line)
        SelectRow(id.y, state, false);
    else
        c->SetSelected(state);
    return true;
}

// Takes an absolute row, sets each of its cells and ignores a row outside the grid. It leaves
// m_nSelectedLine alone; _I_Select sets that itself.
void CNoxGrid::SelectRow(int row, bool select, bool redraw)
{
    if (row < 0 || row >= m_GridSize.cy)
        return;
    for (int x = 0; x < m_Cols.GetSize(); ++x)
        m_Cols[x]->m_Cells[row]->SetSelected(select);
    if (redraw)
        Redraw();
}

// Also resets m_nSelectedLine to -1, so a caller that wants to keep a line must set it again
// afterwards.
void CNoxGrid::ClearSelection(bool redraw)
{
    for (int x = 0; x < m_Cols.GetSize(); ++x)
        for (int y = 0; y < m_Cols[x]->m_Cells.GetSize(); ++y)
            m_Cols[x]->m_Cells[y]->SetSelected(false);
    m_nSelectedLine = -1;
    if (redraw)
        Redraw();
}

// The same list in a narrower type; row numbers up to 65535 come through unchanged.
void CNoxGrid::GetSelectedLines(CNoxArray<unsigned short>& lines)
{
    CNoxArray<int> all;
    GetSelectedLines(all);
    lines.RemoveAll();
    for (int i = 0; i < all.GetSize(); ++i)
        lines.Add((unsigned short)all[i]);
}

// Lists absolute rows from the last to the first, so rows deleted in list order don't shift those
// still to come. Only column 0 is asked: a row with just a cell in another column selected is not
// listed.
void CNoxGrid::GetSelectedLines(CNoxArray<int>& lines)
{
    lines.RemoveAll();
    if (m_Cols.GetSize() == 0)
        return;
    for (int y = m_Cols[0]->m_Cells.GetSize() - 1; y >= 0; --y)
        if (m_Cols[0]->m_Cells[y]->GetSelected())
            lines.Add(y);
}

// ---- Fitting -----------------------------------------------------------------------------------

CNoxSize CNoxGrid::_I_CalcCellTextExtend(CNoxGridCell* cell)
{
    // A missing or empty cell asks for no room, so it never makes a row or column larger.
    if (!cell || cell->GetText().IsEmpty())
        return CNoxSize(0, 0);
    return CNoxCanvas::GetTextExtentDirect(cell->GetText(), _I_CellFont(cell->GetActiveDesign()));
}

// Takes a logical row and fits it to its tallest text. The cells are then read by absolute column,
// as the order does not matter for a maximum.
void CNoxGrid::FitRowLogic(int y, bool grow, bool shrink, bool redraw)
{
    int row = GetRowLogicID(y);
    if (row < 0)
        return;
    int best = 0;
    for (int x = 0; x < m_Cols.GetSize(); ++x) {
        CNoxSize e = _I_CalcCellTextExtend(GetCell(x, row));
        if (e.cy > best)
            best = e.cy;
    }
    int now = GetHeight(row);
    // A needed height of 30 against 24 is applied only with grow, 20 against 24 only with shrink;
    // equal heights change nothing.
    if ((best > now && grow) || (best < now && shrink))
        SetHeight(row, best);
    if (redraw)
        Redraw();
}

// The counterpart for a logical column: the widest text over all rows decides, including rows
// scrolled out of view.
void CNoxGrid::FitColLogic(int x, bool grow, bool shrink, bool redraw)
{
    int col = GetColLogicID(x);
    if (col < 0)
        return;
    int best = 0;
    for (int y = 0; y < m_GridSize.cy; ++y) {
        CNoxSize e = _I_CalcCellTextExtend(GetCell(col, y));
        if (e.cx > best)
            best = e.cx;
    }
    int now = GetWidth(col);
    if ((best > now && grow) || (best < now && shrink))
        SetWidth(col, best);
    if (redraw)
        Redraw();
}

// Fits the cell's whole column and whole row, not just its own text, so no other text there is cut
// by a shrink. Width and height are decided separately.
void CNoxGrid::FitCellLogic(int x, int y, bool grow, bool shrink, bool redraw)
{
    int col = GetColLogicID(x), row = GetRowLogicID(y);
    if (col < 0 || row < 0)
        return;
    int width = 0, height = 0;
    for (int r = 0; r < m_GridSize.cy; ++r) {
        CNoxSize e = _I_CalcCellTextExtend(GetCell(col, r));
        if (e.cx > width)
            width = e.cx;
    }
    for (int c = 0; c < m_Cols.GetSize(); ++c) {
        CNoxSize e = _I_CalcCellTextExtend(GetCell(c, row));
        if (e.cy > height)
            height = e.cy;
    }
    int w = GetWidth(col), h = GetHeight(row);
    if ((width > w && grow) || (width < w && shrink))
        SetWidth(col, width);
    if ((height > h && grow) || (height < h && shrink))
        SetHeight(row, height);
    if (redraw)
        Redraw();
}
