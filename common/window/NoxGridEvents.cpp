// The grid's thirteen operations and the notifications their defaults send
// or post to the parent.
#include "NoxGrid.h"
#include "NoxList.h"

// A sent notification: a fresh record whose value points to the caller's
// record on the stack; the callback sees it first, else the parent gets it
// for the duration of the send. out holds the record afterwards, with the
// answer of whoever handled it in its flag and result.
LRESULT CNoxGrid::_I_SendGridNotify(UINT code, void* record, int preset, NoxNotification& out)
{
    out = NoxNotification();
    out.pSource = this;
    out.SourceClass = GetClass();
    out.nCode = code;
    out.nValue = (INT_PTR)record;
    out.nResult = preset;
    out.hMenu = m_hWnd ? ::GetMenu(m_hWnd) : nullptr;
    return _I_NotifyParent(code, &out, true, nullptr);
}

// A posted notification with the cell in its value. Every post travels in
// a record of its own (the framework's posted copy), so two posts in a row
// each deliver their own cell, and a grid that goes takes its posts still
// on their way along (its destructor).
void CNoxGrid::_I_NotifyParentWithCell(UINT code, CNoxGridCell* cell)
{
    NoxNotification* record = _I_MakeNotify_Default(code);
    record->nValue = (INT_PTR)cell;
    record->nResult = 1;
    record->hMenu = m_hWnd ? ::GetMenu(m_hWnd) : nullptr;
    _I_NotifyParent(code, record, false, nullptr);
}

bool CNoxGrid::EventHandler_OwnerDrawCell(CNoxCanvas* canvas, CNoxSize size, CNoxGridCell* cell, CNoxPoint pos)
{
    DRAWRECORD record = {canvas, size, cell, pos};
    NoxNotification n;
    _I_SendGridNotify(NOXN_GRID_OWNERDRAWCELL, &record, 0, n);
    return n.bFlag && n.nResult != 0;
}

bool CNoxGrid::Eventhandler_CellClicked(CNoxMouseEvent& event, CNoxPoint cell)
{
    CLICKRECORD record = {&event, cell};
    NoxNotification n;
    _I_SendGridNotify(NOXN_GRID_CELLCLICKED, &record, 0, n);
    return n.bFlag && n.nResult != 0;
}

HCURSOR CNoxGrid::EventHandler_GetMoveCursor(RMMode)
{
    // The mode is not passed on; the answer is the result (the preset 1
    // when nobody answers, which the drag treats as no cursor).
    NoxNotification* record = _I_MakeNotify_Default(NOXN_GRID_GETMOVECURSOR);
    record->nValue = 0;
    record->nResult = 1;
    _I_NotifyParent(NOXN_GRID_GETMOVECURSOR, record, true, nullptr);
    return (HCURSOR)(INT_PTR)m_Notification.nResult;
}

void CNoxGrid::EventHandler_AdditionalDrawCell(CNoxCanvas* canvas, CNoxSize size, CNoxGridCell* cell, CNoxPoint pos)
{
    DRAWRECORD record = {canvas, size, cell, pos};
    NoxNotification n;
    _I_SendGridNotify(NOXN_GRID_OWNERDRAWCELL, &record, 0, n);
}

bool CNoxGrid::EventHandler_MoveRowCol(CNoxPoint from, CNoxPoint to)
{
    MOVERECORD record = {from, to};
    NoxNotification n;
    _I_SendGridNotify(NOXN_GRID_MOVEROWCOL, &record, 1, n);
    return !n.bFlag || n.nResult != 0;
}

void CNoxGrid::EventHandler_ComboSelChanged(CNoxGridCell* cell)
{
    _I_NotifyParentWithCell(NOXN_GRID_COMBOSELCHANGED, cell);
}

void CNoxGrid::EventHandler_CellButtonClicked(CNoxGridCell* cell)
{
    _I_NotifyParentWithCell(NOXN_GRID_CELLBUTTONCLICKED, cell);
}

void CNoxGrid::EventHandler_CellCheckboxChanged(CNoxGridCell* cell)
{
    _I_NotifyParentWithCell(NOXN_GRID_CELLCHECKBOXCHANGED, cell);
}

void CNoxGrid::EventHandler_BeginEditCell(CNoxGridCell* cell) { _I_NotifyParentWithCell(NOXN_GRID_BEGINEDITCELL, cell); }

void CNoxGrid::EventHandler_ChangeEditCell(CNoxGridCell* cell)
{
    if (cell) {
        cell->SetText(m_Edit.GetText());
        // The editor's column or row grows with the text.
        CNoxGridCellDesign* d = cell->GetActiveDesign();
        CNoxPoint id = cell->GetAbsoluteID();
        if (d && id.x >= 0 && d->Style.IsAnySet(NOXGS_EDIT_GROWWIDTH | NOXGS_EDIT_GROWHEIGHT)) {
            HFONT font = _I_CellFont(d);
            CNoxSize extent = CNoxCanvas::GetTextExtentDirect(cell->GetText(), font);
            if (d->Style.IsSet(NOXGS_EDIT_GROWWIDTH) && extent.cx + 12 > GetWidth(id.x))
                SetWidth(id.x, extent.cx + 12);
            if (d->Style.IsSet(NOXGS_EDIT_GROWHEIGHT) && extent.cy + 6 > GetHeight(id.y))
                SetHeight(id.y, extent.cy + 6);
        }
    }
    _I_NotifyParentWithCell(NOXN_GRID_CHANGEEDITCELL, cell);
}

void CNoxGrid::EventHandler_EndEditCell(CNoxGridCell* cell) { _I_NotifyParentWithCell(NOXN_GRID_ENDEDITCELL, cell); }

void CNoxGrid::Eventhandler_Keyboardautomation(CNoxGridCell* cell, DWORD key, CNoxPoint& newPosition)
{
    KEYRECORD record = {key, newPosition, m_FocusCell, cell};
    NoxNotification n;
    _I_SendGridNotify(NOXN_GRID_KEYBOARDAUTOMATION, &record, 1, n);
    if (n.bFlag)
        newPosition = record.NewPos;
}

void CNoxGrid::EventHandler_PrintPage(int, int, CNoxCanvas*, CNoxSize, CNoxRect, CNoxRect) {}

// ---- Children's notifications, mouse, keys, timers --------------------------------------------

bool CNoxGrid::EventHandler_NoxEvent(NoxNotification& n)
{
    if (n.nCode == NOXN_LIST_CLOSEDROPDOWN && m_pDropList && n.pSource == m_pDropList) {
        CNoxGridCell* cell = m_pDropCell;
        m_pDropList->Destroy();
        delete m_pDropList;
        m_pDropList = nullptr;
        m_pDropCell = nullptr;
        if (cell)
            cell->Redraw();
        return true;
    }
    if (n.nCode == NOXN_EDIT_CHANGE && n.pSource == &m_Edit) {
        EventHandler_ChangeEditCell(GetCellSafe(m_EditCell.x, m_EditCell.y));
        return true;
    }
    return false;
}

void CNoxGrid::_I_CloseEditor()
{
    if (m_Edit.GetHWnd())
        m_Edit.Destroy();
}

// Move: the cell under the mouse and the hover cell; other events (not the
// wheel) on a valid cell go to Eventhandler_CellClicked.
void CNoxGrid::EventHandler_Mouse(CNoxMouseEvent& event)
{
    CNoxPoint p = event.GetEventPos();
    if (event.GetEventType() == CNoxMouseEvent::ET_MOVE) {
        m_MouseCell = GetLogicCellByPoint(p);
        bool inside = m_MouseCell.x >= 0 && m_MouseCell.y >= 0;
        if (inside && GetMouseTrackingEnabled() && m_MouseCell != m_HoverCell) {
            m_HoverCell = m_MouseCell;
            Redraw();
        }
        return;
    }
    if (event.GetEventType() == CNoxMouseEvent::ET_WHEELUP || event.GetEventType() == CNoxMouseEvent::ET_WHEELDOWN)
        return;
    _I_CloseEditor();
    CNoxPoint cell = GetLogicCellByPoint(p);
    if (cell.x < 0 || cell.y < 0)
        return;
    Eventhandler_CellClicked(event, GetAbsolutCellByLogicCell(cell.x, cell.y));
}

bool CNoxGrid::EventHandler_Timer(UINT) { return false; }

void CNoxGrid::EventHandler_KeyEvent(KeyEvent& event) { CNoxWindow::EventHandler_KeyEvent(event); }
