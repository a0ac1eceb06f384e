// CQorGrid: operations on many cells at once (the range setters), the
// corner marks of a cell, the standard list look and the switches other
// parts of the grid read.
#include "QorGrid.h"

namespace {
// Calls apply for every cell of the inclusive rectangle that exists at its
// logical position (a virtual position may make its cell); each is marked
// changed afterwards.
template <class Apply>
void ForRange(CQorGrid& grid, int x1, int y1, int x2, int y2, Apply apply)
{
    // Both corners are inclusive and are not put in order: x from 2 to 2 visits one column, while
    // x1 greater than x2, or y1 greater than y2, visits nothing. A position for which
    // GetCellPointer gives no cell is passed over without ending the loop.
    for (int x = x1; x <= x2; ++x)
        for (int y = y1; y <= y2; ++y)
            if (CQorGridCell* cell = grid.GetCellPointer(x, y)) {
                apply(cell, x, y);
                cell->SetFlag(QGF_CHANGED, true);
            }
}
} // namespace

// ---- range setters --------------------------------------------------------------

void CQorGrid::RangeSetBkColor(int x1, int y1, int x2, int y2, COLORREF colour)
{
    ForRange(*this, x1, y1, x2, y2, [colour](CQorGridCell* cell, int, int) { cell->SetBkColor(colour); });
}

void CQorGrid::RangeSetTextColor(int x1, int y1, int x2, int y2, COLORREF colour)
{
    ForRange(*this, x1, y1, x2, y2, [colour](CQorGridCell* cell, int, int) { cell->SetTextColor(colour); });
}

void CQorGrid::RangeSetFrameColor(int x1, int y1, int x2, int y2, COLORREF colour)
{
    ForRange(*this, x1, y1, x2, y2, [colour](CQorGridCell* cell, int, int) { cell->SetFrameColor(colour); });
}

// Fetches the cells through I_CellQ instead of ForRange and does not set QGF_CHANGED itself, so a
// caller that counts on that flag has to see to it.
void CQorGrid::RangeSetBkColorQ(int x1, int y1, int x2, int y2, COLORREF colour)
{
    for (int x = x1; x <= x2; ++x)
        for (int y = y1; y <= y2; ++y)
            if (CQorGridCell* cell = I_CellQ(x, y))
                cell->SetBkColor(colour);
}

void CQorGrid::RangeSetTextColorQ(int x1, int y1, int x2, int y2, COLORREF colour)
{
    for (int x = x1; x <= x2; ++x)
        for (int y = y1; y <= y2; ++y)
            if (CQorGridCell* cell = I_CellQ(x, y))
                cell->SetTextColor(colour);
}

void CQorGrid::RangeSetCellStyle(int x1, int y1, int x2, int y2, UINT style)
{
    // Replaces the whole style word, so bits missing from style are lost. RangeModifyStyle keeps
    // the bits named in neither of its masks.
    ForRange(*this, x1, y1, x2, y2, [style](CQorGridCell* cell, int, int) { cell->SetStyle(style); });
}

void CQorGrid::RangeSetCellStyleEx(int x1, int y1, int x2, int y2, __int64 style)
{
    // The cell is drawn inside the callback, thus before ForRange sets QGF_CHANGED on it.
    ForRange(*this, x1, y1, x2, y2, [style](CQorGridCell* cell, int, int) {
        cell->SetStyleEx((ULONGLONG)style);
        cell->DrawCellQuick();
    });
}

void CQorGrid::RangeModifyStyle(int x1, int y1, int x2, int y2, UINT remove, UINT add)
{
    // Bits are removed first and added second, so a bit named in both masks ends up set: style
    // 0x0F with remove 0x03 and add 0x01 gives 0x0C, then 0x0D.
    ForRange(*this, x1, y1, x2, y2,
             [remove, add](CQorGridCell* cell, int, int) { cell->SetStyle((cell->GetStyle() & ~remove) | add); });
}

void CQorGrid::RangeModifyStyleEx(int x1, int y1, int x2, int y2, __int64 remove, __int64 add)
{
    ForRange(*this, x1, y1, x2, y2, [remove, add](CQorGridCell* cell, int, int) {
        cell->SetStyleEx((cell->GetStyleEx() & ~(ULONGLONG)remove) | (ULONGLONG)add);
        cell->DrawCellQuick();
    });
}

void CQorGrid::RangeClearCellText(int x1, int y1, int x2, int y2)
{
    // I_AfterTextChange runs once for each cell found, with the cell's logical line, after its
    // text is gone.
    ForRange(*this, x1, y1, x2, y2, [this](CQorGridCell* cell, int, int y) {
        cell->ClearCellText();
        I_AfterTextChange(cell, y);
    });
}

void CQorGrid::RangeSetFont(int x1, int y1, int x2, int y2, CFont* font)
{
    ForRange(*this, x1, y1, x2, y2, [font](CQorGridCell* cell, int, int) { cell->SetCellFont(font); });
}

void CQorGrid::RangeSelect(int x1, int y1, int x2, int y2, bool select)
{
    // Goes through SetSelection rather than ForRange, so line selection and the ChangeSelection
    // hook apply to each position. In line mode SetSelection ignores x, so a range of 3 by 2 cells
    // handles each of its two lines three times.
    for (int x = x1; x <= x2; ++x)
        for (int y = y1; y <= y2; ++y)
            SetSelection(x, y, select);
}

void CQorGrid::RangeSetCellWidth(int x1, int x2, int width)
{
    // In this grid a "row" runs along x and is counted by GetCols, while a "line" runs along y and
    // is counted by GetRows. Widths therefore belong to x.
    for (int x = x1; x <= x2; ++x)
        SetCellWidth(x, width);
}

void CQorGrid::RangeSetCellHeight(int y1, int y2, int height)
{
    for (int y = y1; y <= y2; ++y)
        SetCellHeight(y, height);
}

// ---- single cells -----------------------------------------------------------------

void CQorGrid::SetCellExtent(int x, int y, int cx, int cy)
{
    if (CQorGridCell* cell = GetCellPointer(x, y)) {
        cell->SetMaxCell(cx, cy);
        cell->SetFlag(QGF_CHANGED, true);
    }
}

UINT CQorGrid::GetCellBitmap(int x, int y)
{
    CQorGridCell* cell = GetCellPointer(x, y);
    return cell ? cell->GetCellBitmap() : 0;
}

void CQorGrid::SetCellBitmap(int x, int y, CBitmap* bitmap, UINT)
{
    if (CQorGridCell* cell = GetCellPointer(x, y))
        cell->SetCellBitmap(bitmap);
}

void CQorGrid::SetCellBitmapQ(int x, int y, CBitmap* bitmap, UINT)
{
    if (CQorGridCell* cell = I_CellQ(x, y))
        cell->SetCellBitmap(bitmap);
}

// ---- corner marks -------------------------------------------------------------------

void CQorGrid::SetCornerColors(int x, int y, COLORREF topLeft, COLORREF topRight, COLORREF bottomLeft,
                               COLORREF bottomRight)
{
    if (CQorGridCell* cell = GetCellPointerEx(x, y))
        cell->SetCornerColors(topLeft, topRight, bottomLeft, bottomRight);
}

bool CQorGrid::GetCornerColors(int x, int y, COLORREF& topLeft, COLORREF& topRight, COLORREF& bottomLeft,
                               COLORREF& bottomRight)
{
    // On false the four references keep the values the caller gave them.
    CQorGridCell* cell = GetCellPointerEx(x, y);
    if (!cell)
        return false;
    cell->GetCornerColors(topLeft, topRight, bottomLeft, bottomRight);
    return true;
}

void CQorGrid::SetCornerWidth(int x, int y, int width)
{
    if (CQorGridCell* cell = GetCellPointerEx(x, y))
        cell->SetCornerWidth(width);
}

int CQorGrid::GetCornerWidth(int x, int y)
{
    CQorGridCell* cell = GetCellPointerEx(x, y);
    // -1 stands for "no cell", which keeps it apart from a width of 0.
    return cell ? cell->GetCornerWidth() : -1;
}

// ---- the standard list look ---------------------------------------------------------

void CQorGrid::ModifyToStandardListGrid()
{
    // The frame and inner-line bits go; a raised frame and the resize zone at
    // the right edge come; the titles may be dragged sideways.
    const UINT clearedFrame = 0x3FC, titleStyle = QGS_RAISED3D | QGS_RESIZE_ROW;
    const ULONGLONG titleStyleEx = QGSX_ENDELLIPSIS | QGSX_MOVE_X;
    for (int x = 0; x < GetCols(); ++x) {
        CQorGridCell* cell = GetCellPointer(x, 0);
        if (!cell)
            continue;
        cell->SetBkColor(::GetSysColor(COLOR_BTNFACE));
        cell->SetTextColor(::GetSysColor(COLOR_BTNTEXT));
        // The mask is cleared before the title bits are added, so a title bit that lies inside the
        // mask survives. The extended style below only gains bits.
        cell->SetStyle((cell->GetStyle() & ~clearedFrame) | titleStyle);
        cell->SetStyleEx(cell->GetStyleEx() | titleStyleEx);
        cell->DrawCellQuick();
    }
    SetSelectionColor(true, ::GetSysColor(COLOR_HIGHLIGHT));
    SetSelectionTextColor(true, ::GetSysColor(COLOR_HIGHLIGHTTEXT));
    SetAutoSortRows(true);
    SetLineSelect(true);
    EnableSelection(true);
    EnableExtendedSelection(true);
    // At least the title line is frozen, so that it stays in place when the list scrolls; a larger
    // count is kept. A count of 0 becomes 1, a count of 3 stays 3.
    SetFrozen(m_nFrozenRows, m_nFrozenLines > 1 ? m_nFrozenLines : 1);
    SetListGridAutomationEnabled(true);
}

void CQorGrid::SetListGridAutomationEnabled(bool on)
{
    // Automatic sorting follows this switch in both directions, so turning the automation off also
    // ends the sorting set through SetAutoSortRows.
    m_bListGridAutomation = on;
    SetAutoSortRows(on);
}

void CQorGrid::ClearListContent()
{
    for (int y = GetRows() - 1; y >= 1; --y)
        RemoveLine(y);
    Redraw();
}
