// CQorGrid: removing lines and rows, the focus walk, the drawing window's
// mouse events and the default behaviour of the grid's hooks.
#include "QorGrid.h"
#include "QorGridTipWatch.h"
#include <algorithm>

namespace {
bool ShiftHeld()
{
    // The high bit tells whether the key is down; the low bit is only its toggle state and is
    // masked out.
    return (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
}
} // namespace

// ---- removing lines and rows ----------------------------------------------------

bool CQorGrid::RemoveLine(int y)
{
    if (y < 0 || y >= m_Lines.GetSize())
        return false;
    CQorGridCell* active = CQorGridCell::GetActiveCell();
    // An editor open in this line is closed while its cell is still in place. The active cell is
    // shared by all grids, hence the check of its parent.
    if (active && active->GetParent() == this && active->GetY() == y)
        active->CloseEdit(false);
    CGridLine* line = m_Lines.GetAt(y);
    // The selection list holds coordinates, so the entries go while y still names this line; after
    // the removal the same y names the next one.
    for (int x = 0; x < line->GetCount(); ++x)
        NotifySelection(x, y, false);
    // m_Lines holds pointers, and taking one out does not free the line, so it is deleted here
    // first.
    delete line;
    m_Lines.RemoveAt(y);
    // m_Heights runs beside m_Lines with the same index. Both must lose the entry, or each later
    // line would get its neighbour's height.
    m_Heights.RemoveAt(y);
    // Display indexes keep their gap; only the stored ones move up.
    I_RenumberLines(y);
    // (-1, -1) stands for no current cell. Without this the focus would pass unasked to the line
    // that moved up into y.
    if (m_CurrentCell.y == y)
        m_CurrentCell = CPoint(-1, -1);
    return true;
}

// A row is what runs down the table here: x is checked against GetCols, and one cell is taken out
// of each line that reaches that far.
bool CQorGrid::RemoveRow(int x)
{
    CQorGridCell* active = CQorGridCell::GetActiveCell();
    if (active && active->GetParent() == this && active->GetX() == x)
        active->CloseEdit(false);
    if (x < 0 || x >= GetCols())
        return false;
    for (int y = 0; y < m_Lines.GetSize(); ++y) {
        CGridLine* line = m_Lines.GetAt(y);
        // Lines may be shorter than GetCols, so a line that ends before x has nothing to give up.
        if (x < line->GetCount()) {
            NotifySelection(x, y, false);
            line->RemoveRow(x);
        }
    }
    m_Widths.RemoveAt(x);
    if (x >= m_RowDesigns.GetSize())
        AfxThrowInvalidArgException();
    m_RowDesigns.RemoveAt(x);
    for (int y = 0; y < m_Lines.GetSize(); ++y) {
        CGridLine* line = m_Lines.GetAt(y);
        for (int r = 0; r < line->GetCount(); ++r)
            if (CQorGridCell* cell = line->GetCellPointer(r)) {
                // Unlike RemoveLine, this closes the gap in the display positions: with x = 2, a
                // cell shown at 3 moves to 2 and one shown at 1 stays. SetCellID then gives each
                // cell its index in the shortened line.
                if (cell->GetDisplayX() > x)
                    cell->SetDisplayX(cell->GetDisplayX() - 1);
                cell->SetCellID(r, y);
            }
    }
    if (m_CurrentCell.x == x)
        m_CurrentCell = CPoint(-1, -1);
    return true;
}

// ---- focus -------------------------------------------------------------------------

void CQorGrid::SetActiveMessageCell(int x, int y)
{
    // The focus mark is taken off the old cell only when the cell really changes, so naming the
    // same cell again leaves its mark alone.
    if (m_CurrentCell != CPoint(x, y))
        if (CQorGridCell* previous = GetCellPointer(m_CurrentCell.x, m_CurrentCell.y))
            previous->HideFocus();
    m_CurrentCell = CPoint(x, y);
    // The drawing window takes the keyboard only when no cell is active; otherwise the focus would
    // be pulled away from the control the user is working in.
    if (m_pGridWnd && m_pGridWnd->GetSafeHwnd() && ::GetFocus() != m_pGridWnd->GetSafeHwnd() &&
        !CQorGridCell::GetActiveCell())
        m_pGridWnd->SetFocus();
}

// Walks one full round of the table at most: a grid without a visible cell
// leaves the focus where it was.
void CQorGrid::SwitchFocus(int x, int y)
{
    CQorGridCell* from = GetCellPointer(x, y);
    if (!from)
        return;
    from->HideFocus();
    // x counts rows and y counts lines, so the number of rows comes from GetCols and the number of
    // lines from GetRows.
    const int rows = GetCols(), lines = GetRows();
    const bool back = ShiftHeld();
    int cx = x, cy = y;
    // With 3 rows and 2 lines the step forward from (2, 0) leads to (0, 1), and from (2, 1) back
    // to (0, 0). The last of the 6 steps is the starting cell itself, which gets its focus back
    // when no other cell is shown.
    for (int step = 0; step < rows * lines; ++step) {
        if (back) {
            if (--cx < 0) {
                cx = rows - 1;
                if (--cy < 0)
                    cy = lines - 1;
            }
        } else {
            if (++cx >= rows) {
                cx = 0;
                if (++cy >= lines)
                    cy = 0;
            }
        }
        CQorGridCell* cell = GetCellPointer(cx, cy);
        if (cell && cell->IsFlagSet(QGF_SHOWN)) {
            cell->SetFocus();
            cell->ShowFocus();
            return;
        }
    }
}

// ---- the drawing window's mouse ------------------------------------------------

// Cells lie on screen at their position less the scroll position of each
// axis on which they are not frozen; frozen cells lie over the others.
bool CQorGrid::CalcMouseEvent(CPoint point, int& x, int& y, CPoint& inCell)
{
    // The first pass looks only at cells frozen on at least one axis and the second at the rest,
    // so a frozen cell wins over a scrolled one lying beneath it.
    for (int pass = 0; pass < 2; ++pass)
        for (int ly = 0; ly < m_Lines.GetSize(); ++ly) {
            CGridLine* line = m_Lines.GetAt(ly);
            // A line of height 0 is hidden and cannot be hit. The size check covers lines that
            // have no entry in m_Heights.
            if (ly < m_Heights.GetSize() && m_Heights.GetAt(ly) == 0)
                continue;
            for (int r = 0; r < line->GetCount(); ++r) {
                CQorGridCell* cell = line->GetCellPointer(r);
                if (!cell || !cell->IsFlagSet(QGF_SHOWN))
                    continue;
                const bool fixedX = cell->IsFlagSet(QGF_FIXED_X), fixedY = cell->IsFlagSet(QGF_FIXED_Y);
                if ((pass == 0) != (fixedX || fixedY))
                    continue;
                CRect rect = cell->GetCellRect();
                // With m_nScrollX at 100 a cell placed at 250 is tested at 150, while one frozen
                // on that axis stays at 250.
                rect.OffsetRect(fixedX ? 0 : -m_nScrollX, fixedY ? 0 : -m_nScrollY);
                if (rect.PtInRect(point)) {
                    // In a flipped grid the stored line is the x and the place within the line is
                    // the y, so the caller gets the coordinates the other way round.
                    x = m_bFlip ? ly : r;
                    y = m_bFlip ? r : ly;
                    inCell = CPoint(point.x - rect.left, point.y - rect.top);
                    return true;
                }
            }
        }
    // On a miss x, y and inCell are left as they came in, so a caller may read them only after a
    // result of true.
    return false;
}

void CQorGrid::EventMouseMove(UINT flags, CPoint point)
{
    int x, y;
    CPoint at;
    const bool hit = CalcMouseEvent(point, x, y, at);
    // The tip shows once the mouse has rested a second over a cell; a move
    // to another point ends a shown balloon.
    CPoint screen = point;
    if (m_pGridWnd && m_pGridWnd->GetSafeHwnd())
        m_pGridWnd->ClientToScreen(&screen);
    // Windows also sends mouse moves when the mouse has not moved, for example after a window
    // change beneath it. Only a new screen point closes the tip.
    if (screen != m_LastMouseScreen) {
        m_LastMouseScreen = screen;
        CloseToolTip();
    }
    if (GetSafeHwnd()) {
        // Each move stops the timer and starts it afresh, so the second counts from the last move
        // and not from the entry into the cell.
        KillTimer(TIMER_TOOLTIP);
        if (hit && m_bToolTips && GetCellPointer(x, y))
            SetTimer(TIMER_TOOLTIP, 1000, nullptr);
    }
    // A measure line takes the mouse over until the release.
    if (IsMovingCell()) {
        DisplayMovingCell();
        return;
    }
    if (IsResizeMessure()) {
        DisplayResizeMessure();
        return;
    }
    if (!hit)
        return;
    if (CQorGridCell* cell = GetCellPointer(x, y))
        cell->MouseMove(flags, at);
    else
        m_pHookGrid->GridMouseMove(flags, at, x, y);
}

// ---- timers -----------------------------------------------------------------------

void CQorGrid::CloseComboByTimer(int x, int y)
{
    // Only notes the cell; the closing is done in OnTimer once the current message has been dealt
    // with. A second call within the 25 ms replaces the cell and starts the wait again.
    m_ComboTimerCell = CPoint(x, y);
    if (GetSafeHwnd())
        SetTimer(TIMER_CLOSECOMBO, 25, nullptr);
}

void CQorGrid::OnTimer(UINT_PTR id)
{
    if (id == TIMER_EDITNAVIGATION) {
        // A scroll closes the open editor after a short pause.
        KillTimer(TIMER_EDITNAVIGATION);
        ::Sleep(50);
        // The member is cleared before the editor closes, so nothing run by the closing finds it
        // still set. The pointer is used only after it proves equal to the active cell.
        CQorGridCell* cell = m_pNavigationCell;
        m_pNavigationCell = nullptr;
        if (cell && cell == CQorGridCell::GetActiveCell())
            cell->OnKillEditFocus();
        // A navigation key of an editor (EditNotify): close it, move on.
        const CPoint at = m_EditCell;
        // The request is copied and cleared before the editor is closed, so one noted during the
        // closing is not wiped out and waits for its own tick.
        const UINT key = m_nEditKey;
        const __int64 flags = m_nEditFlags;
        m_EditCell = CPoint(-1, -1);
        m_nEditKey = 0;
        m_nEditFlags = 0;
        // No cell noted means that the tick came from a scroll alone, and there is no key to pass
        // on.
        if (at.x < 0)
            return;
        // Closed only if this cell is still the active one, which the scroll part above may have
        // ended already. The key is handed on in either case.
        if (CQorGridCell* edited = GetCellPointerEx(at.x, at.y))
            if (edited == CQorGridCell::GetActiveCell())
                edited->OnKillEditFocus();
        // The key moves the focus only when the flag for its own direction is set; otherwise the
        // editor is closed and the focus stays.
        if (key == VK_UP && (flags & QGSX_NOTIFY_UP))
            m_pHookGrid->GridKeyUp(at.x, at.y);
        else if (key == VK_DOWN && (flags & QGSX_NOTIFY_DOWN))
            m_pHookGrid->GridKeyDown(at.x, at.y);
        else if (key == VK_LEFT && (flags & QGSX_NOTIFY_LEFT))
            m_pHookGrid->GridKeyLeft(at.x, at.y);
        else if (key == VK_RIGHT && (flags & QGSX_NOTIFY_RIGHT))
            m_pHookGrid->GridKeyRight(at.x, at.y);
        return;
    }
    if (id == QORGRID_TIPWATCH_TIMER) {
        // This timer is not stopped here, unlike the others this handler serves.
        QorGridWatchToolTip(this);
        return;
    }
    if (id == TIMER_TOOLTIP) {
        KillTimer(TIMER_TOOLTIP);
        LRESULT result = 0;
        // The tip's own handler is called directly, with no notification header, once the mouse
        // has rested long enough.
        OnToolTipNotify(0, nullptr, &result);
        return;
    }
    if (id != TIMER_CLOSECOMBO) {
        // Timers that are not the grid's own go on to the window's default handling.
        Default();
        return;
    }
    KillTimer(TIMER_CLOSECOMBO);
    CPoint at = m_ComboTimerCell;
    m_ComboTimerCell = CPoint(-1, -1);
    // The cell is looked up again by its coordinates, as it may have gone during the wait. The
    // list is closed before the focus moves on to the next cell.
    if (CQorGridCell* cell = GetCellPointer(at.x, at.y)) {
        cell->CloseComboBox();
        m_pHookGrid->SwitchFocus(at.x, at.y);
    }
}

// ---- notifications ----------------------------------------------------------------

void CQorGrid::I_PostToParent(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The message is posted and not sent, so the hook returns before the parent has handled it. A
    // grid without a window or a parent drops it.
    HWND parent = GetSafeHwnd() ? ::GetParent(GetSafeHwnd()) : nullptr;
    if (parent)
        ::PostMessageW(parent, message, wParam, lParam);
}

void CQorGrid::I_FillButtonEvent(UINT nFlags, CPoint point, int x, int y)
{
    // The mouse hooks share this one member: each fills it and then posts its address to the
    // parent.
    m_ButtonEvent.pointX = point.x;
    m_ButtonEvent.pointY = point.y;
    m_ButtonEvent.nFlags = nFlags;
    m_ButtonEvent.x = x;
    m_ButtonEvent.y = y;
    m_ButtonEvent.grid = this;
}

// ---- hooks: defaults -------------------------------------------------------------

void CQorGrid::GridComboSelChange(int x, int y)
{
    I_PostToParent(WM_QORGRID_COMBOSELCHANGE, (WPARAM)x, (LPARAM)y);
}

void CQorGrid::GridListSelChange(int, int) {}

void CQorGrid::InsertCopy(int x, int y)
{
    CQorGridCell* cell = GetCellPointer(x, y);
    // Goes to the cell's open editor, which pastes at its own caret; without an editor window
    // nothing happens.
    if (cell && cell->GetEditPointer() && cell->GetEditPointer()->GetSafeHwnd())
        cell->GetEditPointer()->SendMessage(WM_PASTE);
}

void CQorGrid::DeleteSelection(int x, int y)
{
    CQorGridCell* cell = GetCellPointer(x, y);
    if (cell && cell->GetEditPointer() && cell->GetEditPointer()->GetSafeHwnd())
        cell->GetEditPointer()->SendMessage(WM_CUT);
}

void CQorGrid::BeginCopy(int x, int y)
{
    CQorGridCell* cell = GetCellPointer(x, y);
    if (cell && cell->GetEditPointer() && cell->GetEditPointer()->GetSafeHwnd())
        cell->GetEditPointer()->SendMessage(WM_COPY);
}

bool CQorGrid::GridLButtonDblClk(int x, int y, UINT nFlags, CPoint point)
{
    I_FillButtonEvent(nFlags, point, x, y);
    // Here wParam is 0, where the other mouse hooks pass the grid; the receiver finds the grid in
    // the event itself. The result differs too: false instead of true.
    I_PostToParent(WM_QORGRID_LBUTTONDBLCLK, 0, (LPARAM)&m_ButtonEvent);
    return false;
}

void CQorGrid::CellButton(int x, int y)
{
    I_PostToParent(WM_QORGRID_CELLBUTTON, (WPARAM)x, (LPARAM)y);
}

// Hooks with nothing to do by default, so the grid can call them without first asking whether
// anyone handles the event.
void CQorGrid::GridCellHScroll(UINT, UINT, CScrollBar*) {}
void CQorGrid::GridCellVScroll(UINT, UINT, CScrollBar*) {}
void CQorGrid::GridVScroll() {}
void CQorGrid::GridHScroll() {}
void CQorGrid::GridClickedCheckbox(int, int) {}
void CQorGrid::ListBoxRButtonUp(UINT, CPoint, CGridListBox*) {}
void CQorGrid::ListBoxLButtonUp(UINT, CPoint, CGridListBox*) {}
void CQorGrid::ListBoxMouseMove(UINT, CPoint, CGridListBox*) {}
void CQorGrid::ListBoxRButtonDown(UINT, CPoint, CGridListBox*) {}
void CQorGrid::ListBoxLButtonDown(UINT, CPoint, CGridListBox*) {}
void CQorGrid::GridKillFocus(CWnd*, int, int) {}

void CQorGrid::GridEditCell(int x, int y)
{
    // The cell reworks its changed text first, then the line is fitted and the grid updated. The
    // parent hears of the edit whether or not the lines fit themselves.
    if (m_bAutofitLines) {
        if (CQorGridCell* cell = GetCellPointer(x, y))
            cell->ProcessText();
        I_FitLineHeight(y);
        Update();
    }
    I_PostToParent(WM_QORGRID_EDITCELL, (WPARAM)x, (LPARAM)y);
}

// Scrolling by dragging past the window's edge comes with the grid's
// scrolling; the notification is posted already.
void CQorGrid::GridMouseMove(UINT nFlags, CPoint point, int x, int y)
{
    I_FillButtonEvent(nFlags, point, x, y);
    I_PostToParent(WM_QORGRID_MOUSEMOVE, (WPARAM)this, (LPARAM)&m_ButtonEvent);
}

bool CQorGrid::GridRButtonUp(UINT nFlags, CPoint point, int x, int y)
{
    I_FillButtonEvent(nFlags, point, x, y);
    I_PostToParent(WM_QORGRID_RBUTTONUP, (WPARAM)this, (LPARAM)&m_ButtonEvent);
    return true;
}

bool CQorGrid::GridRButtonDown(UINT nFlags, CPoint point, int x, int y)
{
    I_FillButtonEvent(nFlags, point, x, y);
    I_PostToParent(WM_QORGRID_RBUTTONDOWN, (WPARAM)this, (LPARAM)&m_ButtonEvent);
    return true;
}

bool CQorGrid::GridLButtonUp(UINT nFlags, CPoint point, int x, int y)
{
    // Undoes the capture taken in GridLButtonDown, but only while the drawing window still holds
    // it, so another window's capture is left alone.
    if (m_bMouseMoveScroll && m_pGridWnd && ::GetCapture() == m_pGridWnd->GetSafeHwnd())
        ::ReleaseCapture();
    I_FillButtonEvent(nFlags, point, x, y);
    I_PostToParent(WM_QORGRID_LBUTTONUP, (WPARAM)this, (LPARAM)&m_ButtonEvent);
    return true;
}

void CQorGrid::GridCellTextEdit(int, int) {}
void CQorGrid::GridChangePinState(int, int, bool, bool, bool) {}

bool CQorGrid::GridLButtonDown(UINT nFlags, CPoint point, int x, int y)
{
    // With the capture, moves and the release of the button reach the drawing window even when the
    // mouse has left it.
    if (m_bMouseMoveScroll && m_pGridWnd && m_pGridWnd->GetSafeHwnd())
        m_pGridWnd->SetCapture();
    I_FillButtonEvent(nFlags, point, x, y);
    I_PostToParent(WM_QORGRID_LBUTTONDOWN, (WPARAM)this, (LPARAM)&m_ButtonEvent);
    return true;
}

int CQorGrid::GridCellMouseWheel(UINT, short, CPoint) { return 1; }
int CQorGrid::GridSetCursor(CWnd*, UINT, UINT, int, int) { return 1; }
void CQorGrid::ChangeSelection() {}
void CQorGrid::GridKeyPressed(int, int, UINT) {}

bool CQorGrid::PreAutoResizeCell(int, int) { return true; }
bool CQorGrid::EditException(int, int, UINT) { return true; }
bool CQorGrid::EditRightButton(int, int) { return true; }
void CQorGrid::OnPaintCall() {}

CQorGridCell* CQorGrid::OnInitVirtualCell(int, int)
{
    // The default supplies no cell, so a caller has to be ready for null.
    return nullptr;
}

void CQorGrid::EndControlCell(int, int, UINT) {}
void CQorGrid::BeginControlCell(int, int, UINT) {}
void CQorGrid::BeginEdit(CQorGridEdit*, int, int) {}
void CQorGrid::GridCellEditInProgress(int, int, CString) {}
void CQorGrid::GridTreeItemCheck(UINT) {}
bool CQorGrid::NotifyEndCellMoving(int, int, int, int) { return true; }
void CQorGrid::EndCellMoving(int, int) {}
void CQorGrid::CellMoving(int, int) {}
void CQorGrid::InformRealPrintSize(CSize) {}
void CQorGrid::MouseLButtonUp(UINT, CPoint) {}
void CQorGrid::MouseMove(UINT, CPoint) {}
bool CQorGrid::GridTreeChangeExpandState(int, int, UINT, bool) { return true; }
// Tab answers false by default, while Escape and Enter below answer true.
bool CQorGrid::DTEditTab(int, int) { return false; }
bool CQorGrid::DTEditEscape(int, int) { return true; }
bool CQorGrid::DTEditEnter(int, int) { return true; }

// CopyCellContent: with the tree grid's copying (QorGridTreeOps.cpp).

bool CQorGrid::OnCloseEditByEnter(int, int) { return true; }
bool CQorGrid::OnCloseEditByEscape() { return true; }
bool CQorGrid::OnLeftButtonUp(UINT, CPoint) { return true; }
bool CQorGrid::OnLeftButtonDown(UINT, CPoint) { return true; }
bool CQorGrid::EndScroll(bool, int) { return true; }
bool CQorGrid::BeginScroll(bool, int) { return true; }
void CQorGrid::OnFinishDraw() {}
void CQorGrid::OnKeyDown(UINT) {}
