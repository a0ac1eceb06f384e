/*
 * Creates, scrolls and lays out the cells of one grid line, using width and height tables that the
 * grid holds. Cells made by InsertCell or CreateCell are set up in InitNewCell, which reads those
 * tables through m_pGrid, so SetParent has to come first. Replace shifts cells by the change in
 * origin, while Redraw computes their places afresh in display order.
 */
#include "GridLine.h"
#include "QorGrid.h"

CGridLine::CGridLine() : m_nOriginY(0), m_nOriginX(0), m_pGrid(nullptr), m_pHost(nullptr) {}

CGridLine::~CGridLine()
{
    for (INT_PTR i = 0; i < m_Cells.GetSize(); ++i)
        delete m_Cells.GetAt(i);
    m_Cells.RemoveAll();
}

void CGridLine::InsertCell(int x, int y, CWnd* host, int top)
{
    m_pHost = host;
    int count = GetCount();
    if (x == -1) {
        x = count;
        m_Cells.Add(new CQorGridCell);
        CWordArray& widths = m_pGrid->GetWidthTable();
        // The width table serves the whole grid, so a width is added only where it is still too
        // short. With one width in it, an append at x = 1 adds one and an append at x = 0 does
        // not.
        if (widths.GetSize() <= x)
            widths.Add((WORD)m_pGrid->GetCreationWidth());
    } else if (x >= 0 && x <= count) {
        m_Cells.InsertAt(x, new CQorGridCell);
        CWordArray& widths = m_pGrid->GetWidthTable();
        if (widths.GetSize() <= x)
            widths.InsertAt(x, (WORD)m_pGrid->GetCreationWidth());
    } else {
        return;
    }
    InitNewCell(x, y, top);
}

void CGridLine::InsertVirtualCell(int x)
{
    int count = GetCount();
    // Always 80, whatever the creation width: callers rely on it.
    const WORD virtualWidth = 80;
    if (x == -1) {
        x = count;
        m_Cells.Add(nullptr);
        CWordArray& widths = m_pGrid->GetWidthTable();
        if (widths.GetSize() <= x)
            widths.Add(virtualWidth);
    } else if (x >= 0 && x <= count) {
        m_Cells.InsertAt(x, nullptr);
        CWordArray& widths = m_pGrid->GetWidthTable();
        if (widths.GetSize() <= x)
            widths.InsertAt(x, virtualWidth);
    }
}

void CGridLine::CreateCell(int x, int y)
{
    if (x < 0 || x >= GetCount() || m_Cells.GetAt(x))
        return;
    // The entry must be filled first, since InitNewCell fetches the cell from the array by x.
    m_Cells.SetAt(x, new CQorGridCell);
    InitNewCell(x, y);
}

CQorGridCell* CGridLine::GetCellPointer(int x)
{
    if (x < 0 || x >= GetCount())
        return nullptr;
    return m_Cells.GetAt(x);
}

void CGridLine::DeleteCell(int x)
{
    if (x < 0 || x >= GetCount())
        return;
    delete m_Cells.GetAt(x);
    // The freed pointer has to be overwritten, or the destructor would delete it a second time.
    m_Cells.SetAt(x, nullptr);
}

void CGridLine::RemoveRow(int x)
{
    if (x < 0 || x >= GetCount())
        return;
    delete m_Cells.GetAt(x);
    m_Cells.RemoveAt(x);
}

// Needs a real entry at x, a width at x and a height at y: GetAt on a CWordArray throws
// CInvalidArgException outside the array.
void CGridLine::InitNewCell(int x, int y, int knownTop)
{
    CQorGridCell* cell = m_Cells.GetAt(x);
    cell->SetWinID(CQorGrid::NextControlId());
    cell->SetCellID(x, y);
    const CWordArray& widths = m_pGrid->GetWidthTable();
    const CWordArray& heights = m_pGrid->GetHeightTable();
    cell->SetCellSize(widths.GetAt(x), heights.GetAt(y));
    // The top of the line: where its other cells stand, else the heights of
    // the lines before it (a new row must not add up every line's heights
    // for every line).
    int top = knownTop < 0 ? 0 : knownTop;
    bool placed = knownTop >= 0;
    for (INT_PTR i = 0; i < m_Cells.GetSize() && !placed; ++i)
        if (i != x && m_Cells.GetAt(i)) {
            top = m_Cells.GetAt(i)->GetPosY();
            placed = true;
        }
    for (int i = 0; !placed && i < y; ++i)
        top += heights.GetAt(i);
    cell->SetCellPos(m_pGrid->GetCellXPos(x), top);
    // A fresh copy of the standard font replaces any description.
    if (m_pGrid->GetCellStdFont()->GetSafeHandle())
        cell->SetCellFont(m_pGrid->I_StdFontDescription());
    cell->SetParent(m_pGrid);
    const CQorGrid::CELLSTANDARD& standard = m_pGrid->GetCellStandard();
    cell->SetStyle(standard.style);
    cell->SetBkColor(standard.background);
    cell->SetFrameColor(standard.frame);
    cell->SetTextColor(standard.text);
    cell->SetFlag(QGF_CHANGED, true);
}

void CGridLine::Replace(int x, int y)
{
    // Cells move by the change since the last origin: going from 10 to 15 shifts them by 5.
    int dx = x - m_nOriginX, dy = y - m_nOriginY;
    m_nOriginX = x;
    m_nOriginY = y;
    for (INT_PTR i = 0; i < m_Cells.GetSize(); ++i) {
        CQorGridCell* cell = m_Cells.GetAt(i);
        if (!cell)
            continue;
        // A cell fixed sideways also skips the vertical part of a diagonal scroll, because the
        // whole move is dropped.
        if ((cell->IsFlagSet(QGF_FIXED_X) && dx != 0) || (cell->IsFlagSet(QGF_FIXED_Y) && dy != 0))
            continue;
        cell->Replace(dx, dy);
    }
}

void CGridLine::Redraw(CRect rect, int y)
{
    const CWordArray& heights = m_pGrid->GetHeightTable();
    int top = 0;
    for (int i = 0; i < y; ++i)
        top += heights.GetAt(m_pGrid->MapDisplayLine(i));
    Redraw(rect, y, top);
}

void CGridLine::Redraw(CRect, int y, int top)
{
    const CWordArray& widths = m_pGrid->GetWidthTable();
    const CWordArray& heights = m_pGrid->GetHeightTable();
    int p = m_pGrid->MapDisplayLine(y);

    int left = 0;
    int rows = m_pGrid->GetGridRows();
    for (int k = 0; k < rows; ++k) {
        int r = m_pGrid->MapDisplayRow(k);
        // A virtual position is skipped without advancing the left edge.
        CQorGridCell* cell = m_pGrid->GetStoredCell(r, p);
        if (!cell)
            continue;
        cell->SetCellPos(left, top);
        if (cell->IsFlagSet(QGF_CONNECTED)) {
            CSize size = m_pGrid->GetConnectedSize(r, p);
            cell->SetCellSize(size.cx, size.cy);
        } else {
            cell->SetCellSize(widths.GetAt(r), heights.GetAt(p));
        }
        // Advances by the row's own width even after a merged cell, so a master 180 wide whose
        // first row is 40 wide leaves the next cell at 40.
        left += widths.GetAt(r);
    }
    for (INT_PTR i = 0; i < m_Cells.GetSize(); ++i)
        if (CQorGridCell* cell = m_Cells.GetAt(i))
            cell->Refresh();
}
