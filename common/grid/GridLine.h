// CGridLine: one line of a CQorGrid. It owns the cells of the line, one entry
// per row (the index is the cell's x); a NULL entry is a virtual cell that
// the grid's OnInitVirtualCell hook may supply. The line creates its cells
// with the grid's defaults, removes them, moves them when the view scrolls
// and lays them out before painting.
#pragma once
#include "CmnDefs.h"
#include "QorGridCell.h"

class CQorGrid;

class CMN_API CGridLine
{
public:
    CGridLine();
    virtual ~CGridLine();
    CGridLine(const CGridLine&) = delete;
    CGridLine& operator=(const CGridLine&) = delete;

    void SetParent(CQorGrid* grid) { m_pGrid = grid; }

    // x = -1 appends, 0 <= x <= count inserts, anything else does nothing.
    // A row the grid's width table lacks gets the creation width. top: the
    // top of the line where the caller knows it, else -1.
    void InsertCell(int x, int y, CWnd* host, int top = -1);
    // As InsertCell with a NULL entry; a missing width is always 80.
    void InsertVirtualCell(int x);
    // Turns the NULL entry at x into a real cell; a real entry stays.
    void CreateCell(int x, int y);
    CQorGridCell* GetCellPointer(int x);
    int GetCount() const { return (int)m_Cells.GetSize(); }
    // Deletes the cell and keeps a NULL entry: the line keeps its length.
    void DeleteCell(int x);
    // Deletes the cell and its entry: the line gets one shorter.
    void RemoveRow(int x);
    // Applies a new scroll origin; frozen cells stay where they are.
    void Replace(int x, int y);
    // Lays out the cells of display line y, then refreshes the cells of this
    // line. The rectangle is taken and not used.
    void Redraw(CRect rect, int y);
    // The same with the line's top given: the sum of the heights of the
    // display lines before y, which a pass over all lines carries along.
    void Redraw(CRect rect, int y, int top);

protected:
    void InitNewCell(int x, int y, int top = -1);

    CArray<CQorGridCell*, CQorGridCell*> m_Cells;
    int m_nOriginY;
    int m_nOriginX;
    CQorGrid* m_pGrid;
    CWnd* m_pHost;
};
