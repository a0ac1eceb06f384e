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
    CNoxGridCell* c = GetCellSafe(cell.x, cell.y);
    CNoxGridCellDesign* d = c ? c->GetActiveDesign() : nullptr;
    if (d && d->Style.IsAnySet(NOXGS_CHECKBOX | NOXGS_COMBO | NOXGS_PROGRESS | NOXGS_BUTTON | NOXGS_EDIT))
        _I_HandleCtrlCell(event, cell, d);
    CLICKRECORD record = {&event, cell};
    NoxNotification n;
    _I_SendGridNotify(NOXN_GRID_CELLCLICKED, &record, 0, n);
    return n.bFlag && n.nResult != 0;
}

HCURSOR CNoxGrid::EventHandler_GetMoveCursor(RMMode)
{
    // The mode is not passed on; the answer is the result (the preset 1
    // when nobody answers: the drag then shows the move cross).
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
        // The editor's column or row grows with the text (never shrinks).
        CNoxPoint id = cell->GetAbsoluteID();
        // The style copied when the editor opened; a cell not being edited
        // goes by its design.
        CNoxGridCellDesign* d = cell->GetActiveDesign();
        CNoxFlags style = (m_Edit.GetHWnd() && id == m_EditCell) ? m_EditStyle : (d ? d->Style : CNoxFlags());
        if (id.x >= 0 && style.IsAnySet(NOXGS_EDIT_GROWWIDTH | NOXGS_EDIT_GROWHEIGHT)) {
            HFONT font = m_hEditFont ? m_hEditFont : (m_Edit.GetFont() ? m_Edit.GetFont() : _I_CellFont(d));
            CNoxSize e = CNoxCanvas::GetTextExtentDirect(m_Edit.GetText(), font);
            e.cx += 5;
            e.cy += 5;
            bool grown = false;
            if (style.IsSet(NOXGS_EDIT_GROWWIDTH) && e.cx > m_EditBoxSize.cx - 5 && e.cx + 5 > GetWidth(id.x)) {
                SetWidth(id.x, e.cx + 5);
                m_EditBoxSize.cx = e.cx + 5;
                grown = true;
            }
            if (style.IsSet(NOXGS_EDIT_GROWHEIGHT) && e.cy > m_EditBoxSize.cy - 5 && e.cy + 5 > GetHeight(id.y)) {
                SetHeight(id.y, e.cy + 5);
                m_EditBoxSize.cy = e.cy + 5;
                grown = true;
            }
            if (grown) {
                Redraw();
                if (m_Edit.GetHWnd()) {
                    CNoxRect r = GetCellRectAbsolut(id.x, id.y);
                    ::SetWindowPos(m_Edit.GetHWnd(), nullptr, r.left, r.top, r.Width(), r.Height(),
                                   SWP_NOZORDER | SWP_NOACTIVATE);
                    m_Edit.SetEditScrollPos(CNoxPoint(m_Edit.GetEditScrollPos().x, 0), false);
                    m_Edit.Redraw();
                }
            }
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
