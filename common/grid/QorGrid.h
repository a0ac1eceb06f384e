// CQorGrid: the library's owner-drawn grid window, an MFC CWnd holding a
// table of cells (CQorGridCell) in lines (CGridLine).
//
// Vocabulary: a row is a vertical column of cells (x), a line a horizontal
// row (y, one CGridLine). Operations ending in Q address the stored table
// and raise the invalid-argument exception for a bad index; the others take
// logical positions (row/line flip, virtual cells) and ignore bad input.
//
// This holds the table, the cell drawing DC and font, cell positions, the
// display orders with the layout string, virtual cells and chained lines;
// painting, input and the remaining hooks build on it.
#pragma once
#include "CmnDefs.h"
#include "NoxArray.h"
#include "QorGridBits.h"
#include "QorGridCell.h"
#include "GridLine.h"
#include "CellWnd.h"

// The template of the cells a new line gets in one row.
struct ROWCELLDESIGN
{
    UINT style = QGS_STANDARD;
    __int64 styleEx = 0;
    LOGFONTW font = {};
    bool fontValid = false;
    COLORREF textColor = 0x00000000;
    COLORREF backgroundColor = 0x00FFFFFF;
    COLORREF frameColor = 0x00000000;
    UINT bitmapId = 0;
};

class CMN_API CQorGrid : public CWnd
{
    DECLARE_DYNAMIC(CQorGrid)
public:
    // Style and colours every new cell gets (SetCellStandard).
    struct CELLSTANDARD
    {
        UINT style;
        COLORREF background;
        COLORREF frame;
        COLORREF text;
    };

    // width, height: the initial size of the cell drawing DC.
    CQorGrid(int width = 200, int height = 100);
    ~CQorGrid() override;

    // ---- building the table -------------------------------------------------
    void CreateTable(int rows, int lines);
    // Before line pos, or appended with -1; the index of the last line, or
    // -1 with error code 1 (pos 0 on a grid without lines) or 2 (outside).
    int InsertLine(int pos);
    // Before row pos in every line, or appended with -1; -1 without lines.
    int InsertRow(int pos);
    int GetLastError();
    void Reset();

    int GetRows() const { return (int)m_Heights.GetSize(); }
    int GetGridLines() const { return GetRows(); }
    int GetCols() const { return (int)m_Widths.GetSize(); }
    int GetGridRows() const { return GetCols(); }
    CWnd* GetGridWnd() const { return m_pGridWnd; }

    // ---- cells --------------------------------------------------------------
    CQorGridCell* GetCellPointer(int x, int y);
    CQorGridCell* GetCellPointerQuick(int x, int y);
    // As GetCellPointer, but a virtual position gives NULL without the hook.
    CQorGridCell* GetCellPointerEx(int x, int y);
    // The stored cell at row x of line y (exchanged when flipped); NULL out of
    // range or virtual. The line's layout reads cells this way.
    CQorGridCell* GetStoredCell(int x, int y);
    void SetCellStandard(UINT style, COLORREF background, COLORREF frame, COLORREF text);
    const CELLSTANDARD& GetCellStandard() const { return m_CellStandard; }
    ROWCELLDESIGN GetRowCellDesign(int x);
    void SetRowCellDesign(int x, ROWCELLDESIGN design);

    // ---- sizes and positions ------------------------------------------------
    CWordArray& GetWidthTable() { return m_Widths; }
    CWordArray& GetHeightTable() { return m_Heights; }
    int GetCreationWidth() const { return m_nCreationWidth; }
    void SetCreationWidth(int width) { m_nCreationWidth = width; }
    int GetCreationHeight() const { return m_nCreationHeight; }
    void SetCreationHeight(int height) { m_nCreationHeight = height; }
    void SetCellWidth(int x, int width);
    void SetCellHeight(int y, int height);
    // Left edge of display position x: the widths before it, through the row
    // order when that is complete. Outside the tables: invalid argument.
    int GetCellXPos(int x);
    // Size of the merged range whose top-left cell is stored at (x, y).
    CSize GetConnectedSize(int x, int y);
    void SetFrozen(int rows, int lines);
    void GetFrozen(int& rows, int& lines) const { rows = m_nFrozenRows; lines = m_nFrozenLines; }
    void FlipRowCol(bool flip) { m_bFlip = flip; }
    bool GetRowColFlip() const { return m_bFlip; }

    // ---- drawing resources --------------------------------------------------
    // The shared cell drawing DC, its bitmap at least cx x cy (it only grows).
    CDC* GetDrawDC(int cx, int cy);
    // Arial, height 16, normal weight; kept by the grid.
    CFont* GetCellStdFont() { return &m_StdFont; }
    void SetMaxCellDCSize(int width, int height) { m_CellDCSize = CSize(width, height); }
    void LockUpdate(bool lock) { m_bLockUpdate = lock; }
    // Lays out every displayed line; then OnFinishDraw. Nothing while locked.
    void Redraw();

    // ---- options the cells read ---------------------------------------------
    void SetSpaceLineBreak(bool on) { m_bSpaceLineBreak = on; }
    bool GetSpaceLineBreak() const { return m_bSpaceLineBreak; }
    void SetDecimalChar(CString decimal) { m_strDecimal = decimal; }
    CString GetDecimalChar() const { return m_strDecimal; }
    void SetSelectionColor(bool use, COLORREF colour) { m_crSelection = use ? colour : 0xFF000000; }
    COLORREF GetSelectionColor() const { return m_crSelection; }

    // ---- selection list -----------------------------------------------------
    void NotifySelection(int x, int y, bool select);
    void MarkSelection() { m_bHasSelection = true; }
    bool HasSelection() const { return m_bHasSelection; }
    void GetSelectedCells(CArray<CPoint, CPoint>* cells);

    // ---- display orders and layout string -----------------------------------
    void GetXCellOrder(CWordArray* order);
    void GetYCellOrder(CWordArray* order);
    bool SetXCellOrder(CWordArray* order, bool redraw);
    void GetRealCellPos(int& x, int& y);
    void GetCellIdByPos(int& x, int& y);
    // "%d-%d|" per display position: row index and its width.
    CString GetCellLayout();
    void SetCellLayout(CString layout, bool redraw);
    // Display position -> stored index through the order when it is complete.
    int MapDisplayRow(int position) const;
    int MapDisplayLine(int position) const;

    // ---- virtual cells ------------------------------------------------------
    CQorGridCell* CreateVirtualCell(int x, int y);
    void VirtualizeCell(int x, int y);
    void VirtualizeRow(int x);
    void VirtualizeLine(int y);
    void InsertVirtualGridLine(int pos);
    void InsertVirtualGridRow(int pos);
    bool IsCellVirtual(int x, int y);

    // ---- chained lines ------------------------------------------------------
    void ChainLineTo(int line, int target);
    int GetChainedToLine(int line);
    // The lines chained to target, from the last line to the first.
    int GetChainedToTargetLine(int target, CNoxArray<int>& lines);

    // Window ids of cells and child windows: 100000 plus a process-wide
    // counter that never repeats.
    static UINT NextControlId();

    // ---- hooks --------------------------------------------------------------
    // Supplies a cell for a virtual position; the grid does not keep it.
    virtual CQorGridCell* OnInitVirtualCell(int x, int y);
    virtual void OnFinishDraw();

protected:
    bool SetError(int code);
    void CreateGridWin();
    void InternRedraw();
    void I_ReleaseCellDC();
    CQorGridCell* I_CellOrHook(int x, int y);
    void I_RenumberLines(int from);
    void I_ShiftChains(int pos);

    CArray<CGridLine*, CGridLine*> m_Lines;
    CWordArray m_Widths;
    CWordArray m_Heights;
    CWordArray m_XOrder;
    CWordArray m_YOrder;
    CArray<ROWCELLDESIGN, const ROWCELLDESIGN&> m_RowDesigns;
    CWordArray m_FitLines;
    CELLSTANDARD m_CellStandard;

    CCellWnd* m_pGridWnd;
    CDC* m_pCellDC;
    CBitmap* m_pCellBitmap;
    CBitmap* m_pOldCellBitmap;
    CSize m_CellDCBitmapSize;
    CSize m_CellDCSize;
    CFont m_StdFont;

    int m_nCreationWidth;
    int m_nCreationHeight;
    int m_nFrozenRows;
    int m_nFrozenLines;
    int m_nError;
    bool m_bFlip;
    bool m_bLockUpdate;
    bool m_bSpaceLineBreak;
    bool m_bHasSelection;
    CString m_strDecimal;
    COLORREF m_crSelection;
    CArray<CPoint, CPoint> m_Selection;
};
