// CQorGrid: reading a cell's text as one string and the small accessors of
// control cells (selection, check mark, enabled state) and edit settings.
#include "QorGrid.h"
#include <cstdlib>

namespace {
const wchar_t* const kOldStringKey = L"[$INTERN|EDIT_OLDSTRING$]";

} // namespace

// The separator depends on the line index, so an empty first line still counts: the lines "" and
// "a" give "\r\na". A missing cell and a cell without lines both give an empty string.
CString CQorGrid::GetCellString(int x, int y)
{
    CQorGridCell* cell = I_CellStored(x, y);
    if (!cell)
        return CString();
    const CStringArray& lines = *cell->GetCellText();
    CString text;
    for (INT_PTR i = 0; i < lines.GetSize(); ++i) {
        if (i > 0)
            text += L"\r\n";
        text += lines.GetAt(i);
    }
    return text;
}

// Adds the separator only once some text has been collected, so leading empty lines vanish: "" and
// "a" give "a" here, but "\r\na" from GetCellString. Empty lines after the first text are kept by
// both.
CString CQorGrid::GetCellStringQ(int x, int y)
{
    CQorGridCell* cell = I_CellQ(x, y);
    if (!cell)
        return CString();
    const CStringArray& lines = *cell->GetCellText();
    CString text;
    for (INT_PTR i = 0; i < lines.GetSize(); ++i) {
        if (!text.IsEmpty())
            text += L"\r\n";
        text += lines.GetAt(i);
    }
    return text;
}

// _wtoi stops at the first character that can't belong to the number, so a cell with the lines
// "12" and "7" gives 12. The result 0 may also mean a missing cell, an empty one or text that is
// no number.
int CQorGrid::GetCellInt(int x, int y)
{
    return _wtoi(GetCellString(x, y));
}

// The decimal sign follows the C runtime's locale: in the "C" locale "3,5" reads as 3.0. A missing
// cell gives 0.0.
double CQorGrid::GetCellDouble(int x, int y)
{
    return _wtof(GetCellString(x, y));
}

// An empty result doesn't tell a missing cell from one without a stored old text, since GetAttrib
// gives an empty string for a key that was not set.
CString CQorGrid::GetOldCellStringBeforeEdit(int x, int y)
{
    CQorGridCell* cell = GetCellPointer(x, y);
    return cell ? cell->GetAttrib(kOldStringKey) : CString();
}

void CQorGrid::DeleteCellTextItem(int x, int y, int i)
{
    CQorGridCell* cell = GetCellPointer(x, y);
    // The index must name an existing line; one equal to the line count is already out of range
    // and leaves the cell untouched.
    if (!cell || i < 0 || i >= cell->GetCellText()->GetSize())
        return;
    cell->GetCellText()->RemoveAt(i);
    // Marks the cell as changed; its Refresh clears the flag again.
    cell->SetFlag(QGF_CHANGED, true);
}

void CQorGrid::SetCurSel(int x, int y, int i)
{
    if (CQorGridCell* cell = GetCellPointer(x, y))
        cell->SetCurSel(i);
}

void CQorGrid::SetCurSelQ(int x, int y, int i)
{
    if (CQorGridCell* cell = I_CellQ(x, y))
        cell->SetCurSel(i);
}

// The -1 for a missing cell is also what a new cell without a selection reports.
int CQorGrid::GetCurSel(int x, int y)
{
    CQorGridCell* cell = GetCellPointer(x, y);
    return cell ? cell->GetCurSel() : -1;
}

int CQorGrid::GetCurSelQ(int x, int y)
{
    CQorGridCell* cell = I_CellQ(x, y);
    return cell ? cell->GetCurSel() : -1;
}

void CQorGrid::EnableCellButton(int x, int y, bool enable)
{
    if (CQorGridCell* cell = GetCellPointer(x, y))
        cell->SetFlag(QGF_ENABLED, enable);
}

void CQorGrid::EnableCellButtonQ(int x, int y, bool enable)
{
    if (CQorGridCell* cell = I_CellQ(x, y))
        cell->SetFlag(QGF_ENABLED, enable);
}

// A missing cell reads as disabled.
bool CQorGrid::GetCellButtonEnabled(int x, int y)
{
    CQorGridCell* cell = GetCellPointer(x, y);
    return cell && cell->IsFlagSet(QGF_ENABLED);
}

void CQorGrid::SetCheckboxCheck(int x, int y, bool check)
{
    if (CQorGridCell* cell = GetCellPointer(x, y))
        cell->SetFlag(QGF_CHECKED, check);
}

void CQorGrid::SetCheckboxCheckQ(int x, int y, bool check)
{
    if (CQorGridCell* cell = I_CellQ(x, y))
        cell->SetFlag(QGF_CHECKED, check);
}

bool CQorGrid::GetCheckboxCheck(int x, int y)
{
    CQorGridCell* cell = GetCellPointer(x, y);
    return cell && cell->IsFlagSet(QGF_CHECKED);
}

bool CQorGrid::GetCheckboxCheckQ(int x, int y)
{
    CQorGridCell* cell = I_CellQ(x, y);
    return cell && cell->IsFlagSet(QGF_CHECKED);
}

bool CQorGrid::GetCloseEditByMouseclick(int x, int y)
{
    CQorGridCell* cell = I_CellStored(x, y);
    return cell && cell->IsFlagSet(QGF_EDIT_MOUSE);
}

CQorGridEdit* CQorGrid::GetEditPointer(int x, int y)
{
    CQorGridCell* cell = GetCellPointer(x, y);
    return cell ? cell->GetEditPointer() : nullptr;
}

void CQorGrid::SetDateTimeFormat(int x, int y, CString format)
{
    if (CQorGridCell* cell = GetCellPointer(x, y))
        cell->SetDateTimeFormat(format);
}

CString CQorGrid::GetDateTimeFormat(int x, int y)
{
    CQorGridCell* cell = GetCellPointer(x, y);
    return cell ? cell->GetDateTimeFormat() : CString();
}

void CQorGrid::SetCellDataRange(int x, int y, CString range)
{
    if (CQorGridCell* cell = GetCellPointer(x, y))
        cell->SetRange(range);
}

CString CQorGrid::GetCellDataRange(int x, int y)
{
    CQorGridCell* cell = GetCellPointer(x, y);
    return cell ? cell->GetRange() : CString();
}

// The label being edited is the cell in column 0 of the line found for the id; an unknown id ends
// the call without effect.
void CQorGrid::EditTreeLabel(UINT id)
{
    const int y = FindTreeLine(id);
    if (y < 0)
        return;
    CQorGridCell* cell = GetCellPointer(0, y);
    if (!cell)
        return;
    // The bit is added to the extended style, so the other bits survive. It is set before editing
    // starts and stays set after this call.
    cell->SetStyleEx(cell->GetStyleEx() | QGSX_SINGLELINE);
    cell->EditLabel();
}
