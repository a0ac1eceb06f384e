// CQorGrid: the hit test of the drawing window's mouse, the routing of the
// mouse events to the cells, the key navigation between cells and the
// selection list.
#include "QorGrid.h"
#include <unordered_set>
#include <vector>
#include <utility>

// ---- hit test ----------------------------------------------------------------------

void CQorGrid::CalcMouseEvent(int& x, int& y, CPoint& pt)
{
    // -1 stands for no hit. A point within a line but on none of its cells leaves y set and x at
    // -1, so callers must test both.
    x = y = -1;
    if (!m_bConnectedClickLogic) {
        // The lines by their first cell, then the rows of the line hit; both
        // edges of a cell lie outside it.
        for (int line = 0; line < m_Lines.GetSize() && y < 0; ++line) {
            CGridLine* row = m_Lines.GetAt(line);
            // The first cell stands for the height and position of the whole line; when it is
            // missing or not shown, the line cannot be hit here.
            CQorGridCell* first = row->GetCount() > 0 ? row->GetCellPointer(0) : nullptr;
            if (!first || !first->IsFlagSet(QGF_SHOWN))
                continue;
            const int top = first->GetPosY() - (first->IsFlagSet(QGF_FIXED_Y) ? 0 : m_nScrollY);
            // With top 20 and height 18 the points 21 to 37 hit the line; 20 and 38 do not.
            if (!(top < pt.y && pt.y < top + first->GetHeight()))
                continue;
            y = line;
            for (int r = 0; r < row->GetCount(); ++r) {
                CQorGridCell* cell = row->GetCellPointer(r);
                if (!cell || !cell->IsFlagSet(QGF_SHOWN))
                    continue;
                const int left = cell->GetPosX() - (cell->IsFlagSet(QGF_FIXED_X) ? 0 : m_nScrollX);
                if (left < pt.x && pt.x < left + cell->GetWidth()) {
                    x = r;
                    break;
                }
            }
        }
        if (y < 0) {
            x = -1;
            return;
        }
        if (x < 0)
            return;
        // The search ran in stored order, so the swap to the caller's coordinates comes only after
        // both are found.
        if (m_bFlip)
            std::swap(x, y);
    } else {
        // The tables: the frozen rows and lines stay, the rest scrolls.
        int left = 0;
        // With one frozen row of 50, a second row of 80 and a scroll of 30, the second starts at
        // 50 - 30 = 20. A point at 40 still hits the frozen row, because it is tested first.
        for (int r = 0; r < m_Widths.GetSize(); ++r) {
            if (r == m_nFrozenRows)
                left -= m_nScrollX;
            const int width = m_Widths.GetAt(r);
            // Unlike the search by cells, the left edge belongs to the row, so neighbouring rows
            // leave no gap between them.
            if (left <= pt.x && pt.x < left + width) {
                x = r;
                break;
            }
            left += width;
        }
        int top = 0;
        for (int l = 0; l < m_Heights.GetSize(); ++l) {
            if (l == m_nFrozenLines)
                top -= m_nScrollY;
            const int height = m_Heights.GetAt(l);
            if (top <= pt.y && pt.y < top + height) {
                y = l;
                break;
            }
            top += height;
        }
        if (x < 0 || y < 0) {
            x = y = -1;
            return;
        }
        CQorGridCell* cell = GetCellPointerEx(x, y);
        if (!cell) {
            x = y = -1;
            return;
        }
        // A cell covered by a merged range hands the hit to the range's master cell, provided that
        // cell exists.
        if (cell->GetMasterX() >= 0 && cell->GetMasterY() >= 0 &&
            GetCellPointerEx(cell->GetMasterX(), cell->GetMasterY())) {
            x = cell->GetMasterX();
            y = cell->GetMasterY();
        }
    }
    if (x < 0 || y < 0)
        return;
    CQorGridCell* cell = GetCellPointer(x, y);
    // Both ways of searching end here: a cell that is not shown but has a master passes the hit on
    // to it.
    if (cell && !cell->IsFlagSet(QGF_SHOWN) && cell->GetMasterX() >= 0 && cell->GetMasterY() >= 0 &&
        GetCellPointer(cell->GetMasterX(), cell->GetMasterY())) {
        x = cell->GetMasterX();
        y = cell->GetMasterY();
    }
}

// ---- mouse events ------------------------------------------------------------------

namespace {
// Hands a mouse message to the cell under the point, in the cell's own
// coordinates; nothing when no cell is there.
void RouteToCell(CQorGrid* grid, void (CQorGridCell::*handler)(UINT, CPoint), UINT flags, CPoint point)
{
    int x, y;
    grid->CalcMouseEvent(x, y, point);
    if (x < 0 || y < 0)
        return;
    if (CQorGridCell* cell = grid->GetCellPointer(x, y)) {
        // point is this function's own copy, so turning it into cell coordinates does not change
        // the caller's.
        cell->CalcMousePos(point);
        (cell->*handler)(flags, point);
    }
}
} // namespace

void CQorGrid::EventLButtonDown(UINT flags, CPoint point)
{
    RouteToCell(this, &CQorGridCell::LButtonDown, flags, point);
}

void CQorGrid::EventLButtonUp(UINT flags, CPoint point)
{
    // A release that ends a move or a resize is used up here; no cell sees it as the end of a
    // click.
    if (IsMovingCell()) {
        EndMovingCell();
        return;
    }
    if (IsResizeMessure()) {
        EndResizeMessure();
        // The hook hears of the new size only after the resize has ended.
        m_pHookGrid->PostAutoResizeCell(m_ResizeCell.x, m_ResizeCell.y);
        return;
    }
    RouteToCell(this, &CQorGridCell::LButtonUp, flags, point);
}

void CQorGrid::EventLButtonDblClk(UINT flags, CPoint point)
{
    RouteToCell(this, &CQorGridCell::LButtonDblClk, flags, point);
}

void CQorGrid::EventRButtonDown(UINT flags, CPoint point)
{
    // The right button calls off a move or resize in progress, and the press is not passed to a
    // cell.
    if (IsMovingCell()) {
        CancelMovingCell();
        return;
    }
    if (IsResizeMessure()) {
        CancelResizeMessure();
        return;
    }
    RouteToCell(this, &CQorGridCell::RButtonDown, flags, point);
}

void CQorGrid::EventRButtonUp(UINT flags, CPoint point)
{
    RouteToCell(this, &CQorGridCell::RButtonUp, flags, point);
}

void CQorGrid::Activate(int x, int y)
{
    CQorGridCell* cell = GetCellPointer(x, y);
    if (!cell)
        return;
    cell->Activate();
    // The cell is redrawn here only when activating it opened no edit, combo box or list box.
    if (!cell->GetEditPointer() && !cell->GetCBPointer() && !cell->GetLBPointer()) {
        cell->DrawCellQuick();
        ArangeContent();
    }
}

int CQorGrid::ProcessCellMessage(MSG* msg)
{
    CQorGridCell* cell = GetCellPointer(m_CurrentCell.x, m_CurrentCell.y);
    // 0 tells the caller that there was no current cell to take the message.
    return cell ? cell->ProcessCellMessage(msg) : 0;
}

void CQorGrid::OnSetFocus(CWnd*)
{
    Default();
    // The grid's own window passes the keyboard on to the drawing window, where the cells are
    // worked.
    if (m_pGridWnd && m_pGridWnd->GetSafeHwnd())
        m_pGridWnd->SetFocus();
}

void CQorGrid::OnComboBox()
{
    if (CQorGridCell* cell = GetCellPointer(m_ComboCell.x, m_ComboCell.y))
        cell->OnComboBox();
}

void CQorGrid::OnComboBoxSelChange()
{
    // Set before the cell is called, so its OnComboBox already finds the change noted.
    CQorGridCell::SetComboChanged(true);
    // The cell whose list is open: the active one, else the one remembered.
    CQorGridCell* cell = CQorGridCell::GetActiveCell();
    // The active cell is shared by all grids and may belong to another one; then the remembered
    // combo cell is used.
    if (!cell || cell->GetParent() != this)
        cell = GetCellPointer(m_ComboCell.x, m_ComboCell.y);
    if (cell)
        cell->OnComboBox();
}

// ---- key navigation ----------------------------------------------------------------

int CQorGrid::I_DisplayOfRow(int x) const
{
    // Turns a row index back into its display position: with the order 2, 0, 1, row 0 stands at
    // position 1. Searching from the end lets the last match win, and a row not listed keeps its
    // own index.
    for (INT_PTR k = m_XOrder.GetSize() - 1; k >= 0; --k)
        if (m_XOrder.GetAt(k) == x)
            return (int)k;
    return x;
}

// Up and down walk the display lines of a row and go on in the neighbouring
// row; left and right walk the display rows of a line and go on in the
// neighbouring line (by index). One round of the table at most.
void CQorGrid::I_KeyMove(int x, int y, int dx, int dy)
{
    CQorGridCell* from = GetCellPointer(x, y);
    if (!from)
        return;
    const int rows = GetCols(), lines = GetRows();
    if (rows < 1 || lines < 1)
        return;
    from->HideFocus();
    int cx = x, cy = y;
    // p is the display position along the axis of the move, while cx or cy holds the index on the
    // other one. Without an order table the index is the position.
    int p = dy ? (m_YOrder.GetSize() ? I_DisplayOfLine(y) : y) : (m_XOrder.GetSize() ? I_DisplayOfRow(x) : x);
    for (int step = 0; step < rows * lines; ++step) {
        if (dy) {
            p += dy;
            if (p >= lines) {
                p = 0;
                cx = cx + 1 >= rows ? 0 : cx + 1;
            } else if (p < 0) {
                p = lines - 1;
                cx = cx - 1 < 0 ? rows - 1 : cx - 1;
            }
            cy = MapDisplayLine(p);
        } else {
            p += dx;
            if (p >= rows) {
                p = 0;
                cy = cy + 1 >= lines ? 0 : cy + 1;
            } else if (p < 0) {
                p = rows - 1;
                cy = cy - 1 < 0 ? lines - 1 : cy - 1;
            }
            cx = MapDisplayRow(p);
        }
        CQorGridCell* cell = GetCellPointer(cx, cy);
        // Missing and hidden cells are stepped over, such as those covered by a merged range.
        if (!cell || !cell->IsFlagSet(QGF_SHOWN))
            continue;
        cell->SetFocus();
        cell->ShowFocus();
        BlitGrid();
        if (m_bFollowFocus) {
            if (dy)
                ScrollToLine(cy);
            else
                ScrollToRow(p);
        }
        return;
    }
}

// In a tree grid Right and Left on an item expand and collapse it.
void CQorGrid::GridKeyRight(int x, int y)
{
    if (m_bTreeMode && x == 0 && y != 0) {
        if (GRIDTREEITEM* item = GetTreeItemPointer(x, y)) {
            ExpandItem(item->id, true);
            Redraw();
        }
        // The key is used up in the tree's own row even when no item is found, so the focus does
        // not move sideways from there.
        return;
    }
    I_KeyMove(x, y, 1, 0);
}

void CQorGrid::GridKeyLeft(int x, int y)
{
    if (m_bTreeMode && x == 0 && y != 0) {
        if (GRIDTREEITEM* item = GetTreeItemPointer(x, y)) {
            CollapsItem(item->id, true);
            Redraw();
        }
        return;
    }
    I_KeyMove(x, y, -1, 0);
}

void CQorGrid::GridKeyDown(int x, int y)
{
    if (m_bTreeMode && x == 0 && y != 0) {
        if (!GetCellPointer(x, y))
            return;
        // In the tree's own row the key selects a whole line instead of moving from cell to cell;
        // true makes SelectLine pass over hidden lines downwards.
        SelectLine(y + 1, true, true);
        ArangeContent();
        m_pHookGrid->OnFinishDraw();
        return;
    }
    I_KeyMove(x, y, 0, 1);
}

void CQorGrid::GridKeyUp(int x, int y)
{
    if (m_bTreeMode && x == 0 && y != 0) {
        if (!GetCellPointer(x, y))
            return;
        SelectLine(y - 1, false, true);
        ArangeContent();
        m_pHookGrid->OnFinishDraw();
        return;
    }
    I_KeyMove(x, y, 0, -1);
}

// ---- selection -----------------------------------------------------------------------

void CQorGrid::NotifySelection(int x, int y, bool select)
{
    const CPoint at(x, y);
    // The list holds a cell at most once: selecting it again changes nothing, and one match is
    // enough when removing it.
    for (INT_PTR i = 0; i < m_Selection.GetSize(); ++i)
        if (m_Selection.GetAt(i) == at) {
            if (!select)
                m_Selection.RemoveAt(i);
            return;
        }
    if (select)
        m_Selection.Add(at);
}

void CQorGrid::GetSelectedCells(CArray<CPoint, CPoint>* cells)
{
    if (cells)
        cells->Copy(m_Selection);
}

std::vector<int> CQorGrid::I_SelectedLines() const
{
    std::vector<int> lines;
    std::unordered_set<int> listed;
    // Each line comes once, in the order of its first selected cell: (0, 3), (1, 3), (0, 1) gives
    // 3, 1.
    for (INT_PTR i = 0; i < m_Selection.GetSize(); ++i)
        if (listed.insert(m_Selection.GetAt(i).y).second)
            lines.push_back(m_Selection.GetAt(i).y);
    return lines;
}

void CQorGrid::GetSelectedLines(CWordArray* lines)
{
    if (!lines)
        return;
    lines->RemoveAll();
    // Nothing when a line does not fit into a word, rather than a wrong one.
    const std::vector<int> selected = I_SelectedLines();
    for (int line : selected)
        if (line < 0 || line > 0xFFFF)
            return;
    for (int line : selected)
        lines->Add((WORD)line);
}

void CQorGrid::GetSelectedLines(CDWordArray* lines)
{
    if (!lines)
        return;
    lines->RemoveAll();
    for (int line : I_SelectedLines())
        lines->Add((DWORD)line);
}

void CQorGrid::SelectLine(int y, bool forward, bool clearOthers)
{
    const int lines = GetRows();
    if (m_bTreeMode)
        while (y >= 1 && y < lines && m_Heights.GetAt(y) == 0)
            y += forward ? 1 : -1;
    if (y < 0 || y >= lines || (m_bTreeMode && y == 0))
        return;
    if (clearOthers)
        ClearSelection();
    for (int x = 0; x < GetCols(); ++x)
        SetSelection(x, y, true);
    if (m_CurrentCell != CPoint(0, y))
        if (CQorGridCell* previous = GetCellPointer(m_CurrentCell.x, m_CurrentCell.y))
            previous->HideFocus();
    // The line's first cell becomes the current one, so the next key message goes to it through
    // ProcessCellMessage.
    m_CurrentCell = CPoint(0, y);
    if (m_pGridWnd && m_pGridWnd->GetSafeHwnd())
        m_pGridWnd->SetFocus();
    // The line is scrolled into place before the content is arranged, and the hook is told last,
    // when both are done.
    ScrollToLine(y);
    ArangeContent();
    m_pHookGrid->OnFinishDraw();
}
