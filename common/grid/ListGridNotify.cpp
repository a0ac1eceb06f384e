// CListGrid: how the list grid answers the grid's hooks. Each hook fills its
// record and posts (or sends) its notification to the message receiver,
// then, where the grid's own handling applies, goes on with it.
#include "ListGrid.h"

// ---- routing ------------------------------------------------------------------------------

bool CListGrid::I_Post(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!m_pMessageReceiver || !m_pMessageReceiver->GetSafeHwnd())
        return false;
    // Returns before the receiver has handled the message. Records passed by pointer are therefore
    // members of the grid: a local one would be gone by the time it is read. The receiver sees the
    // record as it stands when it handles the message.
    return ::PostMessageW(m_pMessageReceiver->GetSafeHwnd(), message, wParam, lParam) != FALSE;
}

LRESULT CListGrid::I_Send(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!m_pMessageReceiver || !m_pMessageReceiver->GetSafeHwnd())
        return 0;
    // Waits until the receiver has handled the message. It is used where the answer is needed or
    // where the data is valid only during the call. Without a receiver the result is 0, which
    // cannot be told from a receiver's own 0.
    return ::SendMessageW(m_pMessageReceiver->GetSafeHwnd(), message, wParam, lParam);
}

// By physical index: the grid calls its hooks for existing cells only.
void* CListGrid::I_CellData(int x, int y)
{
    return GetCellDataQ(x, y);
}

// Shared by all mouse hooks. Each hook passes a record of its own, so a button-up does not
// overwrite the button-down that may still be waiting in the queue.
void CListGrid::I_FillButtonRecord(LISTGRID_BUTTONEVENT& record, UINT nFlags, CPoint point, int x, int y)
{
    record.x = x;
    record.y = y;
    record.grid = this;
    record.cellData = I_CellData(x, y);
    record.gridName = m_strGridName;
    record.nFlags = nFlags;
    record.pointX = point.x;
    record.pointY = point.y;
}

// ---- mouse --------------------------------------------------------------------------------

bool CListGrid::GridLButtonDown(UINT nFlags, CPoint point, int x, int y)
{
    // A click on the filter line ends here: no notification, no selection and no handling by the
    // base grid.
    if (I_OnFilterLine(y)) {
        EventClickedFilterLine(x, point);
        return false;
    }
    I_FillButtonRecord(m_LButtonDown, nFlags, point, x, y);
    I_Post(WM_LISTGRID_LBUTTONDOWN, 0, (LPARAM)&m_LButtonDown);
    // The notification is already posted at this point. A cell marked as not selectable drops the
    // present selection and has the grid drawn anew; any other cell selects its whole line.
    if (GetSelectionEnabled()) {
        CQorGridCell* cell = GetCellPointer(x, y);
        if (cell && (cell->GetStyleEx() & QGSX_NOSELECT)) {
            ClearSelection();
            ArangeContent();
            OnFinishDraw();
        } else {
            SelectLine(y, true, true);
        }
    }
    // With single-line select, Ctrl does not reach the grid's own click
    // handling (no multi-selection, no editing).
    if ((::GetAsyncKeyState(VK_CONTROL) & 0x8000) && m_bSingleLineSelect)
        return false;
    return CQorGrid::GridLButtonDown(nFlags, point, x, y);
}

bool CListGrid::GridLButtonUp(UINT nFlags, CPoint point, int x, int y)
{
    I_FillButtonRecord(m_LButtonUp, nFlags, point, x, y);
    I_Post(WM_LISTGRID_LBUTTONUP, 0, (LPARAM)&m_LButtonUp);
    if (y == 0) {
        CQorGridCell* title = GetCellPointer(x, 0);
        if (title && !title->GetSortable())
            return false;
    }
    return CQorGrid::GridLButtonUp(nFlags, point, x, y);
}

// Takes its arguments in another order than the other button hooks, cell first. The base grid's
// answer is dropped and false returned in every case.
bool CListGrid::GridLButtonDblClk(int x, int y, UINT nFlags, CPoint point)
{
    I_FillButtonRecord(m_DblClk, nFlags, point, x, y);
    I_Post(WM_LISTGRID_LBUTTONDBLCLK, 0, (LPARAM)&m_DblClk);
    CQorGrid::GridLButtonDblClk(x, y, nFlags, point);
    return false;
}

// Unlike the double click this returns true in every case, again without regard to the base grid's
// answer; GridRButtonDown does the same.
bool CListGrid::GridRButtonUp(UINT nFlags, CPoint point, int x, int y)
{
    I_FillButtonRecord(m_RButtonUp, nFlags, point, x, y);
    I_Post(WM_LISTGRID_RBUTTONUP, 0, (LPARAM)&m_RButtonUp);
    CQorGrid::GridRButtonUp(nFlags, point, x, y);
    return true;
}

bool CListGrid::GridRButtonDown(UINT nFlags, CPoint point, int x, int y)
{
    I_FillButtonRecord(m_RButtonDown, nFlags, point, x, y);
    I_Post(WM_LISTGRID_RBUTTONDOWN, 0, (LPARAM)&m_RButtonDown);
    CQorGrid::GridRButtonDown(nFlags, point, x, y);
    return true;
}

void CListGrid::GridMouseMove(UINT nFlags, CPoint point, int x, int y)
{
    // Notifications of mouse moves are sent only on request, while the base grid gets every move.
    if (m_bPostMouseMoves) {
        I_FillButtonRecord(m_MouseMove, nFlags, point, x, y);
        I_Post(WM_LISTGRID_MOUSEMOVE, 0, (LPARAM)&m_MouseMove);
    }
    CQorGrid::GridMouseMove(nFlags, point, x, y);
}

// ---- control cells ----------------------------------------------------------------------

void CListGrid::GridComboSelChange(int x, int y)
{
    // One change gives three messages: the control-cell record, the combo record, and the bare
    // coordinates to the parent. The control-cell record is shared with GridEditCell and
    // EndControlCell, so each of them writes every field; one left out would still hold the value
    // of the previous event.
    m_ControlCell.x = x;
    m_ControlCell.y = y;
    m_ControlCell.how = 1;
    m_ControlCell.edited = false;
    m_ControlCell.text = GetCellStringQ(x, y);
    m_ControlCell.grid = this;
    m_ControlCell.cellData = I_CellData(x, y);
    I_Post(WM_LISTGRID_CONTROLCELL, 0, (LPARAM)&m_ControlCell);

    m_ComboChange.x = x;
    m_ComboChange.y = y;
    // Without a cell there is no selection to ask for, and -1 is reported instead.
    m_ComboChange.curSel = GetCellPointer(x, y) ? GetCurSel(x, y) : -1;
    m_ComboChange.grid = this;
    m_ComboChange.gridName = m_strGridName;
    m_ComboChange.cellData = I_CellData(x, y);
    I_Post(WM_LISTGRID_COMBOCHANGE, 0, (LPARAM)&m_ComboChange);
    I_PostToParent(WM_QORGRID_COMBOSELCHANGE, (WPARAM)x, (LPARAM)y);
}

void CListGrid::GridEditCell(int x, int y)
{
    // Edits on the filter line go to the filter alone. The cell already holds the new text, which
    // FilterContent reads from there.
    if (I_OnFilterLine(y)) {
        EventEditFilterLine(x, GetCellString(x, y));
        return;
    }
    m_ControlCell.x = x;
    m_ControlCell.y = y;
    m_ControlCell.how = 2;
    m_ControlCell.edited = true;
    m_ControlCell.text = GetCellStringQ(x, y);
    m_ControlCell.grid = this;
    m_ControlCell.cellData = I_CellData(x, y);
    // Two messages for one edit: first the full record, then the coordinates alone.
    I_Post(WM_LISTGRID_CONTROLCELL, 0, (LPARAM)&m_ControlCell);
    I_Post(WM_LISTGRID_EDITCELL, (WPARAM)x, (LPARAM)y);
    CQorGrid::GridEditCell(x, y);
}

// The end of a text edit (how 2) is reported by GridEditCell.
void CListGrid::EndControlCell(int x, int y, UINT how)
{
    if (how == 2)
        return;
    m_ControlCell.x = x;
    m_ControlCell.y = y;
    m_ControlCell.how = how;
    m_ControlCell.edited = false;
    // Other ways of ending report no text and no edit; the receiver tells them apart by how.
    m_ControlCell.text = L"";
    m_ControlCell.grid = this;
    m_ControlCell.cellData = I_CellData(x, y);
    I_Post(WM_LISTGRID_CONTROLCELL, 0, (LPARAM)&m_ControlCell);
}

void CListGrid::CellButton(int x, int y)
{
    // Uses a record apart from the check box's, because a check-box click posts both and the two
    // messages wait in the queue together.
    m_CellButton.x = x;
    m_CellButton.y = y;
    m_CellButton.grid = this;
    m_CellButton.gridName = m_strGridName;
    m_CellButton.checkBox = false;
    m_CellButton.button = true;
    m_CellButton.cellData = I_CellData(x, y);
    I_Post(WM_LISTGRID_BUTTONCLICK, 0, (LPARAM)&m_CellButton);
}

// A check-box click also counts as a cell button: two messages, the check
// box first.
void CListGrid::GridClickedCheckbox(int x, int y)
{
    m_CheckBox.x = x;
    m_CheckBox.y = y;
    m_CheckBox.grid = this;
    m_CheckBox.gridName = m_strGridName;
    m_CheckBox.checkBox = true;
    m_CheckBox.button = false;
    m_CheckBox.cellData = I_CellData(x, y);
    // The same message as for a button, told apart by wParam 1 instead of 0 and by the two flags
    // in the record.
    I_Post(WM_LISTGRID_BUTTONCLICK, 1, (LPARAM)&m_CheckBox);
    CellButton(x, y);
}

void CListGrid::BeginEdit(CQorGridEdit* editor, int x, int y)
{
    // Only editors on the filter line are prepared here; in other cells the editor is left as it
    // is.
    if (I_OnFilterLine(y))
        I_FilterBeginEdit(x, editor);
}

bool CListGrid::OwnerDrawCell(CPoint cell, CDC* dc, CSize size)
{
    m_OwnerDraw.x = cell.x;
    m_OwnerDraw.y = cell.y;
    m_OwnerDraw.dc = dc;
    m_OwnerDraw.cellData = I_CellData(cell.x, cell.y);
    m_OwnerDraw.width = size.cx;
    m_OwnerDraw.height = size.cy;
    m_OwnerDraw.grid = this;
    // Sent, not posted: the device context may be used only while the cell is being painted. The
    // result is not looked at, and the cell counts as drawn even without a receiver.
    I_Send(WM_LISTGRID_OWNERDRAWCELL, 0, (LPARAM)&m_OwnerDraw);
    return true;
}

// ---- keys and scrolling -----------------------------------------------------------------

// The grid-key record's x, y and key code are never written.
void CListGrid::OnKeyDown(UINT key)
{
    m_GridKey.grid = this;
    m_GridKey.cellData = nullptr;
    // Only the low byte of the key is kept. Together with inCell 0 and the null cell data this
    // marks a key that belongs to no cell.
    m_GridKey.key = (BYTE)(key & 0xFF);
    m_GridKey.inCell = 0;
    I_Post(WM_LISTGRID_KEYINPUT, 0, (LPARAM)&m_GridKey);
}

// The cell-key record's key byte is never written.
void CListGrid::GridKeyPressed(int x, int y, UINT key)
{
    m_CellKey.grid = this;
    m_CellKey.cellData = I_CellData(x, y);
    // Shares its message with OnKeyDown, so the receiver has to check inCell before it reads the
    // cell's position; here the key is passed whole in keyCode.
    m_CellKey.inCell = 1;
    m_CellKey.x = x;
    m_CellKey.y = y;
    m_CellKey.keyCode = key;
    I_Post(WM_LISTGRID_KEYINPUT, 0, (LPARAM)&m_CellKey);
}

void CListGrid::GridVScroll()
{
    int sx = 0, sy = 0;
    GetScrollPosition(sx, sy);
    // Only the vertical position is passed on. LPARAM is the grid itself here, not a record as
    // with most other messages.
    I_Post(WM_LISTGRID_VSCROLL, (WPARAM)sy, (LPARAM)this);
}

void CListGrid::GridHScroll()
{
    int sx = 0, sy = 0;
    GetScrollPosition(sx, sy);
    I_Post(WM_LISTGRID_HSCROLL, (WPARAM)sx, (LPARAM)this);
}

// ---- moving cells ---------------------------------------------------------------------------

// Kind 1: the answer keeps its last value.
void CListGrid::EndCellMoving(int x, int y)
{
    // Merely reports the finished move and is posted, so an answer from the receiver would come
    // too late. Kind 2 below asks beforehand and uses the same record.
    m_MoveEnd.grid = this;
    m_MoveEnd.cellData = I_CellData(x, y);
    m_MoveEnd.x = x;
    m_MoveEnd.y = y;
    m_MoveEnd.kind = 1;
    I_Post(WM_LISTGRID_CELLMOVED, 0, (LPARAM)&m_MoveEnd);
}

bool CListGrid::NotifyEndCellMoving(int x1, int y1, int, int)
{
    m_MoveEnd.grid = this;
    m_MoveEnd.cellData = I_CellData(x1, y1);
    m_MoveEnd.x = x1;
    m_MoveEnd.y = y1;
    m_MoveEnd.kind = 2;
    // Preset to true, so the move is allowed when there is no receiver or when it leaves the field
    // alone. Sending makes sure that a refusal is in the record before it is returned. The last
    // two coordinates are not passed on.
    m_MoveEnd.answer = true;
    I_Send(WM_LISTGRID_CELLMOVED, 0, (LPARAM)&m_MoveEnd);
    return m_MoveEnd.answer;
}

// Nothing is reported while a move is still under way.
void CListGrid::CellMoving(int, int) {}
