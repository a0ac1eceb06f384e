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
#include "NoxFlags.h"
#include "QorGridBits.h"
#include "QorGridCell.h"
#include "GridLine.h"
#include "CellWnd.h"
#include "QorXScrollBar.h"
#include "QorGridPrint.h"
#include <cstddef>
#include <vector>

class CQorSpellChecker;
class CInfoBox;

// The grid's notifications to its parent window, all posted. The six mouse
// messages carry the grid's QORGRID_BUTTONEVENT in lParam (and the grid in
// wParam, except the double click: 0); the last three carry x and y.
#define WM_QORGRID_LBUTTONDOWN 0xA7E1
#define WM_QORGRID_LBUTTONUP 0xA7E2
#define WM_QORGRID_RBUTTONDOWN 0xA7E3
#define WM_QORGRID_RBUTTONUP 0xA7E4
#define WM_QORGRID_LBUTTONDBLCLK 0xA7E5
#define WM_QORGRID_MOUSEMOVE 0xA7E6
#define WM_QORGRID_COMBOSELCHANGE 0xA7E7
#define WM_QORGRID_CELLBUTTON 0xA7E8
#define WM_QORGRID_EDITCELL 0xA7E9

// The mouse event record of a grid: one per grid, overwritten by each mouse
// notification, so it is valid until the next one. The point is the one the
// hook got: relative to the cell's top-left corner.
struct QORGRID_BUTTONEVENT
{
    int pointX;
    int pointY;
    UINT nFlags;
    int x;
    int y;
    CQorGrid* grid;
};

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

    // Option bits (SetOption / GetOptionSet).
    enum EnOptions : ULONGLONG
    {
        // A left click with Shift copies the clicked cell's text.
        EnShiftClickCopiesText = 0x1,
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
    // Delete a line or row with its cells; false for an index outside.
    bool RemoveLine(int y);
    bool RemoveRow(int x);
    // Rebuilds the grid picture.
    void Initialize() { InternRedraw(); }
    // ArangeContent, then OnFinishDraw; Replace is the same.
    void Update();
    void Replace() { Update(); }
    static CString GetVersion() { return L"V 2.24.48.256"; }
    void SetOption(EnOptions option, bool on) { m_Options.Set((ULONGLONG)option, on); }
    bool GetOptionSet(EnOptions option) { return m_Options.IsSet((ULONGLONG)option); }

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
    // An all-zero design for a row outside the table.
    ROWCELLDESIGN GetRowCellDesign(int x);
    // Stores the design and dresses the row's cells with it (the title cell
    // stays as it is under list-grid automation).
    void SetRowCellDesign(int x, ROWCELLDESIGN design);

    // ---- range operations, corner marks, the standard list look -----------
    // Rectangles are inclusive, rows x1..x2 and lines y1..y2, at logical
    // positions (virtual cells may be made); missing cells are skipped and
    // every cell touched is marked changed. Nothing is repainted.
    void RangeSetBkColor(int x1, int y1, int x2, int y2, COLORREF colour);
    void RangeSetTextColor(int x1, int y1, int x2, int y2, COLORREF colour);
    void RangeSetFrameColor(int x1, int y1, int x2, int y2, COLORREF colour);
    // By stored index; an index outside raises the invalid-argument exception.
    void RangeSetBkColorQ(int x1, int y1, int x2, int y2, COLORREF colour);
    void RangeSetTextColorQ(int x1, int y1, int x2, int y2, COLORREF colour);
    void RangeSetCellStyle(int x1, int y1, int x2, int y2, UINT style);
    // The cells are rendered again into the cell picture.
    void RangeSetCellStyleEx(int x1, int y1, int x2, int y2, __int64 style);
    void RangeModifyStyle(int x1, int y1, int x2, int y2, UINT remove, UINT add);
    void RangeModifyStyleEx(int x1, int y1, int x2, int y2, __int64 remove, __int64 add);
    void RangeClearCellText(int x1, int y1, int x2, int y2);
    void RangeSetFont(int x1, int y1, int x2, int y2, CFont* font);
    void RangeSelect(int x1, int y1, int x2, int y2, bool select);
    void RangeSetCellWidth(int x1, int x2, int width);
    void RangeSetCellHeight(int y1, int y2, int height);
    // The measured extent pair of the cell.
    void SetCellExtent(int x, int y, int cx, int cy);
    UINT GetCellBitmap(int x, int y);
    // Shows a bitmap the caller keeps owning; the cell's number becomes 0.
    // The UINT is not used.
    void SetCellBitmap(int x, int y, CBitmap* bitmap, UINT unused);
    void SetCellBitmapQ(int x, int y, CBitmap* bitmap, UINT unused);
    // Corner marks by stored index (flip honoured, no virtual cells); the
    // record is made on first use, except by GetCornerWidth (0 before it,
    // -1 without a cell).
    void SetCornerColors(int x, int y, COLORREF topLeft, COLORREF topRight, COLORREF bottomLeft,
                         COLORREF bottomRight);
    bool GetCornerColors(int x, int y, COLORREF& topLeft, COLORREF& topRight, COLORREF& bottomLeft,
                         COLORREF& bottomRight);
    void SetCornerWidth(int x, int y, int width);
    int GetCornerWidth(int x, int y);
    // Raised button-face titles that resize and drag sideways, the system
    // highlight for selected lines, auto-sort, line selection, a frozen
    // title line and list-grid automation.
    void ModifyToStandardListGrid();
    // Every line but the title line goes, then a redraw.
    void ClearListContent();
    void SetXPMode(bool on) { m_bXPMode = on; }
    bool GetXPMode() const { return m_bXPMode; }

    // ---- per-cell accessors -------------------------------------------------
    // Plain forms address the logical position and do nothing (or give 0,
    // NULL, "") without a cell; Q forms address the stored table and throw
    // the invalid-argument exception for an index outside it.
    void SetCellStyle(int x, int y, UINT style);
    void ModifyCellStyle(int x, int y, UINT remove, UINT add);
    void ModifyCellStyleQ(int x, int y, UINT remove, UINT add);
    UINT GetCellStyle(int x, int y);
    UINT GetCellStyleQ(int x, int y);
    void ModifyCellStyleExQ(int x, int y, __int64 remove, __int64 add);
    void SetCellBkColor(int x, int y, COLORREF colour);
    void SetCellTextColor(int x, int y, COLORREF colour);
    void SetCellFrameColor(int x, int y, COLORREF colour);
    void SetCellBkColorQ(int x, int y, COLORREF colour);
    void SetCellTextColorQ(int x, int y, COLORREF colour);
    void SetCellFrameColorQ(int x, int y, COLORREF colour);
    COLORREF GetCellBkColor(int x, int y);
    COLORREF GetCellTextColor(int x, int y);
    COLORREF GetCellFrameColor(int x, int y);
    COLORREF GetCellBkColorQ(int x, int y);
    COLORREF GetCellTextColorQ(int x, int y);
    COLORREF GetCellFrameColorQ(int x, int y);
    // The previous transparent colour; 0 without a cell.
    COLORREF SetCellTransColor(int x, int y, COLORREF colour);
    COLORREF SetCellTransColorQ(int x, int y, COLORREF colour);
    void SetCellBitmap(int x, int y, UINT id);
    void SetCellBitmapQ(int x, int y, UINT id);
    void SetCellFont(int x, int y, CFont* font);
    void SetCellFontQ(int x, int y, CFont* font);
    // The standard font's description when the position holds no cell.
    LOGFONTW GetCellFont(int x, int y);
    void AddCellText(int x, int y, CString line);
    void AddCellTextQ(int x, int y, CString line);
    void ClearCellText(int x, int y);
    // The grid's one shared array, overwritten by the next call; NULL
    // without a cell.
    CStringArray* GetCellText(int x, int y);
    // "\r" dropped, split at "\n" into lines.
    void SetCellText(int x, int y, CString text);
    void SetCellString(int x, int y, CString text) { SetCellText(x, y, text); }
    // Exactly one line, not split.
    void SetCellTextQuick(int x, int y, CString text);
    void SetCellTextQ(int x, int y, CString text) { SetCellTextQuick(x, y, text); }
    void SetCellStringQ(int x, int y, CString text) { SetCellTextQuick(x, y, text); }
    void ProcessText(int x, int y);
    void ProcessTextQ(int x, int y);
    // The lines joined with "\r\n"; "" without a cell (no virtual cell is
    // made). The Q form puts "\r\n" only after a non-empty start, so
    // leading empty lines vanish.
    CString GetCellString(int x, int y);
    CString GetCellStringQ(int x, int y);
    int GetCellInt(int x, int y);
    double GetCellDouble(int x, int y);
    // The text the cell held when its editor opened.
    CString GetOldCellStringBeforeEdit(int x, int y);
    // Removes entry i of a combo or list cell.
    void DeleteCellTextItem(int x, int y, int i);
    // i below the number of entries, else -1; repainted unless locked.
    void SetCurSel(int x, int y, int i);
    void SetCurSelQ(int x, int y, int i);
    int GetCurSel(int x, int y);
    int GetCurSelQ(int x, int y);
    void EnableCellButton(int x, int y, bool enable);
    void EnableCellButtonQ(int x, int y, bool enable);
    bool GetCellButtonEnabled(int x, int y);
    // The check mark only; no repaint.
    void SetCheckboxCheck(int x, int y, bool check);
    void SetCheckboxCheckQ(int x, int y, bool check);
    bool GetCheckboxCheck(int x, int y);
    bool GetCheckboxCheckQ(int x, int y);
    bool GetCloseEditByMouseclick(int x, int y);
    CQorGridEdit* GetEditPointer(int x, int y);
    void SetDateTimeFormat(int x, int y, CString format);
    CString GetDateTimeFormat(int x, int y);
    // The cell's range of allowed values (see QorGridTextInRange).
    void SetCellDataRange(int x, int y, CString range);
    CString GetCellDataRange(int x, int y);
    void SetUserAttrib(int x, int y, CString key, CString value);
    void SetUserAttribQ(int x, int y, CString key, CString value);
    CString GetUserAttrib(int x, int y, CString key);
    CString GetUserAttribQ(int x, int y, CString key);
    void ClearCellAttrib(int x, int y);
    // The pointer is kept as decimal text under the reserved attribute
    // "[$§DATA§$]", pointer-sized on both the way in and the way out.
    void SetCellData(int x, int y, void* data);
    void SetCellDataQ(int x, int y, void* data);
    void* GetCellData(int x, int y);
    void* GetCellDataQ(int x, int y);
    CGridListBox* GetLBPointer(int x, int y);
    CComboBox* GetCBPointer(int x, int y);
    CButton* GetCheckPointer(int x, int y);
    CButton* GetButtonPointer(int x, int y);
    bool GetCellEditClosedByTab(int x, int y);
    bool GetCellEditClosedByEnter(int x, int y);
    void SetSpellChecker(CQorSpellChecker* checker) { m_pSpellChecker = checker; }
    CQorSpellChecker* GetSpellChecker() const { return m_pSpellChecker; }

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
    // The description of the standard font, read from the font once for
    // all the cells that take it (again after the font was made anew).
    const LOGFONTW& I_StdFontDescription();
    // Selects into dc (the cell drawing DC) the grid's own font of that
    // description for measuring a cell's texts, and answers the height of
    // "Tp" in it. The font stays selected from one cell to the next: the
    // cells of a grid mostly share one description, and every selection of
    // a font costs the display driver a look-up of its settings. Where
    // another font was selected (a cell being painted), it is the caller's
    // to put back: *previous is that font, else null. Null when the font
    // cannot be made.
    CFont* I_SelectMeasureFont(CDC* dc, const LOGFONTW& description, int* lineHeight, HGDIOBJ* previous);
    // The extent of one line of text in dc, in which I_SelectMeasureFont
    // has just selected the measuring font. In the cell DC the widths of the
    // font's characters are read once, 256 at a time, and added up (what
    // GetTextExtentPoint32 does for text without kerning), instead of one
    // call into GDI per line; an empty line, a surrogate pair and any other
    // DC take GetTextExtent.
    CSize I_MeasureLine(CDC* dc, const CString& text);
    // The cell drawing size; the next Redraw makes the DC's bitmap this size.
    void SetMaxCellDCSize(int width, int height) { m_CellDCSize = CSize(width, height); }
    CSize GetCellDCBitmapSize() const { return m_CellDCBitmapSize; }
    void LockUpdate(bool lock) { m_bLockUpdate = lock; }
    bool GetLockUpdate() const { return m_bLockUpdate; }
    // The cell picture at its base size, the full rebuild, the fit of the
    // listed lines, the visible-window pass and OnFinishDraw. Nothing while
    // locked.
    void Redraw();

    // ---- layout and painting ------------------------------------------------
    // Painting runs in three stages: a cell paints itself into the shared
    // cell picture (GetDrawDC), is copied into the memory picture at its
    // place on screen (CQorGridCell::BlitCell), and the memory picture is
    // copied onto the drawing window.
    //
    // Re-copies the cells of the visible window and the frozen bands into
    // the memory picture and shows it.
    void ArangeContent();
    // Merge masters of the visible window take their merged size; the frozen
    // marks are applied again; the visible window is stored.
    void UpdateCellPos();
    // Refits the listed lines, then every cell's position from the tables.
    void RecalcLayout();
    // As Update, after refitting the listed lines and laying out the window.
    void UpdateEx();
    // Refits the listed lines and moves display lines first..last (-1: to
    // the end) to their new tops.
    void UpdateLines(int first, int last);
    // x < 0 lists line y for a refit; then the cell (x, y) measures its text.
    void RecalcCellLayout(int x, int y);
    void RemoveLineUpdateFlag(int y);
    // The memory picture onto the drawing window.
    void BlitGrid();
    // Repaints one cell; full adds a second pass and OnFinishDraw.
    void Invalidate(int x, int y, bool full);
    // Keeps drawing in the memory picture off the frozen bands.
    void Clip(bool on);
    void ClipChildren(bool on);
    bool ChildrenClipped();
    // The memory picture; NULL until the grid has laid itself out.
    CDC* GetMainDC() const { return m_pMainDC; }
    // Table entries; -1 for an index outside.
    int GetCellHeight(int y);
    int GetCellWidth(int x);
    // The cell's rectangle in the drawing window at the scroll position.
    CRect GetVisualCellRect(int x, int y);
    void MakeCellFont(int x, int y, CFont* font, double zoom);
    void GetGridRect(CRect& rect);
    // Opacity of the drag image of moved cells in percent, 0..100.
    void SetTransparenzLevel(double level) { m_dTransparenz = level < 0 ? 0 : level > 100 ? 100 : level; }
    double GetTransparenzLevel() const { return m_dTransparenz; }
    void SetMasterBkColor(COLORREF colour) { m_crMasterBk = colour; }
    COLORREF GetMasterBkColor() const { return m_crMasterBk; }
    void SetScrollBkColor(COLORREF colour) { m_crScrollBk = colour; }
    COLORREF GetScrollBkColor() const { return m_crScrollBk; }
    // The frozen widths and heights as the last visible-window pass found.
    void GetFrozenExtent(int& width, int& height) const { width = m_nFrozenWidth; height = m_nFrozenHeight; }
    // First and last visible display row and line of the last pass.
    CRect GetVisibleWindow() const { return CRect(m_nLeftVisible, m_nTopVisible, m_nRightVisible, m_nBottomVisible); }

    // ---- scrolling ------------------------------------------------------------
    // The first visible display line below the frozen lines, the last to
    // paint (one more than is wholly visible); the same for rows. The
    // arguments are not used.
    int GetTopNonFrozenVisible(int);
    int GetBottomNonFrozenVisible(int);
    int GetLeftNonFrozenVisible(int);
    int GetRightNonFrozenVisible(int);
    void ScrollToLine(int y);
    // p is a display position.
    void ScrollToRow(int p);
    CRect GetScrollRect() const { return m_ScrollRect; }
    void SetScrollRect(CRect rect) { m_ScrollRect = rect; }
    int GetScrollSpeed() const { return m_nScrollSpeed; }
    void SetScrollSpeed(int speed) { m_nScrollSpeed = speed; }
    // Clamped to the bars' ranges, the bars set; with scroll the picture is
    // shifted by the difference.
    void SetScrollPos(int x, int y, bool scroll);
    void GetScrollPosition(int& x, int& y) const { x = m_nScrollX; y = m_nScrollY; }
    // Creates, sizes and ranges the scroll bars for the table's size.
    void SupplyScrollBars(bool init);
    CQorXScrollBar* GetHScrollBar() const { return m_pHScroll; }
    CQorXScrollBar* GetVScrollBar() const { return m_pVScroll; }
    void GetScrollPos(int& x, int& y) const { GetScrollPosition(x, y); }
    // Off removes both bars at the next SupplyScrollBars.
    void EnableScrolling(bool on) { m_bScrollEnabled = on; }
    bool IsHScrollActive() const { return m_pHScroll != nullptr; }
    bool IsVScrollActive() const { return m_pVScroll != nullptr; }
    // What the scroll positions moved since the last end of scrolling.
    void GetScrollDelta(int& dx, int& dy) const { dx = m_nScrollDeltaX; dy = m_nScrollDeltaY; }

    // ---- fitting rows and lines to their content ---------------------------
    // Widen and heighten, never narrow: every cell, one cell, a rectangle.
    void GrowToFit();
    void GrowToFit(int x, int y);
    void GrowToFit(int x1, int y1, int x2, int y2);
    // Row width and line height to the largest content of the row / line;
    // a negative minimum (for the height) means the creation height.
    void ShrinkToFit(int minimum);
    void ShrinkToFit(int x, int y, int minimum);
    void ShrinkToFit(int x1, int y1, int x2, int y2, int minimum);
    void FitRow(int x);
    void FitLine(int y, bool redraw);
    void SetFitMode(int mode) { m_bFitMode = mode == 1; }
    int GetTableHeight();
    // The grid window's corner relative to its parent's window rectangle.
    void GetTopLeft(CPoint& point);
    void SetMinTrackWidth(int width, int height) { m_nMinTrackWidth = width; m_nMinTrackHeight = height; }
    int GetMinTrackWidth() const { return m_nMinTrackWidth; }
    int GetMinTrackHeight() const { return m_nMinTrackHeight; }
    int GetPreviousNonHiddenX(int pos);
    int GetPreviousNonHiddenY(int pos);

    // ---- merged cells and frame lines ----------------------------------------
    // The top-left cell becomes the master drawn over the whole rectangle.
    void ConnectCells(int x1, int y1, int x2, int y2);
    void DisconnectCell(int x, int y);
    // The merge (x1, y1, x2, y2) in cell indexes that covers (x, y).
    bool GetCellConnected(int x, int y, CRect* rect);
    bool GetConnected(int x, int y, CPoint* master);
    // Nonzero sets, 0 clears the horizontal / vertical frame lines of every cell.
    void SetGridLines(int horizontal, int vertical);

    // ---- mouse and the end of a cell drag ------------------------------------
    CPoint GetCellByPoint(CPoint point);
    // screenPoint in screen coordinates; the cell hit becomes the drop target.
    void CheckDragEndCell(CPoint screenPoint, CQorGridCell* dragged);
    CPoint GetDropTarget() const { return m_DropTarget; }
    // The dragged row and line change places with the drop target's.
    void SetAutoSwapDraggedElements(bool on) { m_bAutoSwap = on; }
    bool GetAutoSwapDraggedElements() const { return m_bAutoSwap; }
    // The same under the names callers of the documented interface use.
    void SetAutoSwapDragedElements(bool on) { m_bAutoSwap = on; }
    bool GetAutoSwapDragedElements() const { return m_bAutoSwap; }
    // Exchange two rows (lines) in the display order; the rows between move
    // by the difference of the two widths (heights). Nothing for a frozen
    // one. SwapLine throws the invalid-argument exception for a line
    // without cells.
    void SwapRow(int x1, int x2);
    // Whether the cell left of (above) (x, y) in display order lets its row
    // (line) be resized; false for the first position.
    bool GetLeftResizeable(int x, int y);
    bool GetTopResizeable(int x, int y);
    // Starts the measure line at the border of cell (x, y) the flags name;
    // the mouse moves it (DisplayResizeMessure), the release applies it
    // (EndResizeMessure), a right click cancels it.
    void ResizeMessure(int x, int y, bool left, bool right, bool top, bool bottom);
    bool IsResizeMessure() const;
    // Where the measure line was drawn last (drawing-window coordinates).
    CPoint GetMessurePosition() const;
    void CancelResizeMessure();
    // The row and line of the last interactive resize.
    CPoint GetResizeCell() const { return m_ResizeCell; }
    // Starts dragging the cell (x and y become -1): its picture follows the
    // mouse, blended, until the release drops it (EndMovingCell).
    void MoveCell(CQorGridCell* cell, int& x, int& y);
    bool IsMovingCell() const;
    CPoint GetMovingImagePosition() const;
    void CancelMovingCell();
    void SetMoveCellInsertColor(COLORREF colour) { m_crMoveInsert = colour; }
    void SwapLine(int y1, int y2);
    // The dragged cell's picture blended over the grid (on by default).
    void SetTransparentMoveCell(bool on) { m_bTransparentMoveCell = on; }
    bool GetTransparentMoveCell() const { return m_bTransparentMoveCell; }

    // ---- timers --------------------------------------------------------------
    // A navigation key of an in-place editor: timer 23 (150 ms) closes the
    // editor and moves on.
    void EditNotify(UINT key, __int64 flags, int x, int y);

    // ---- tool-tip settings ---------------------------------------------------
    int SetToolTip(int x, int y, CString text);
    void SetToolTipQ(int x, int y, CString text);
    CString GetToolTip(int x, int y);
    // On exactly with 1.
    void EnableToolTips(int on);
    bool GetToolTipsEnabled() const { return m_bToolTips; }
    // 1 ... 4, anything else 1; the previous mode.
    int SetToolTipMode(int mode);
    int GetToolTipMode() const { return m_nToolTipMode; }
    void SetUseBalloonToolTips(bool on) { m_bNotBalloon = !on; }
    bool GetUserBalloonToolTips() const { return !m_bNotBalloon; }
    void SetInfoBoxFrame(bool on) { m_bInfoBoxFrame = on; }
    bool GetInfoBoxFrame() const { return m_bInfoBoxFrame; }
    COLORREF SetInfoBoxBkColor(COLORREF colour);
    COLORREF SetInfoBoxTextColor(COLORREF colour);
    COLORREF GetInfoBoxBkColor() const { return m_crInfoBk; }
    COLORREF GetInfoBoxTextColor() const { return m_crInfoText; }
    // Stops the pending tip; an info box closes itself.
    void CloseToolTip();
    // The info box of the last tip, or NULL.
    CInfoBox* GetInfoBox() const { return m_pInfoBox; }
    // The tool tip control of a balloon tip while one is shown, or NULL.
    HWND GetBalloonWindow() const { return m_hBalloon; }
    // The rows of a tip text with its inline tags ("|l|", "|c|", "|r|",
    // "|b|", "|n|"; "||" is a literal bar) as the info box shows them.
    static void ParseToolTip(const CString& text, CStringArray& rows, CWordArray& formats);

    // ---- sorting ---------------------------------------------------------------
    // The non-frozen lines by the text of row x, as text (the collation of
    // the C runtime's locale, ignoring case) or as numbers; lines chained to
    // a line follow it. Lines without a cell in row x keep their places.
    void Sort(int x, bool numeric, bool ascending);
    void SetRowSortable(int x, bool sortable);
    // ---- auto-sort titles, sort method and icon, date and range sorting ----
    // The method of a row lives in its title cell's attribute "__|AUTOSORT|__":
    // "Alpha" (0), "Number" (1) or "Date" (2). On marks every title cell
    // sortable, off unmarks it; either resets icons, methods ("Alpha"), the
    // direction (1) and the last sorted row (-1).
    void SetAutoSortRows(bool on);
    bool GetAutoSortRows() const { return m_bAutoSortRows; }
    void SetSortMethod(int x, int method);
    // -1 without a title cell or for any word but the three exact ones.
    int GetSortMethod(int x);
    void SetDateSortFormat(CString format) { m_strDateSortFormat = format; }
    CString GetDateSortFormat() const { return m_strDateSortFormat; }
    // Only on a sortable title; 1 and 2 are exchanged on the way in, so the
    // direction 1 (ascending) shows icon 2, the downward triangle.
    void SetSortIcon(int x, int value);
    int GetSortIcon(int x);
    void EraseSortIcons();
    // Sorts row x by its title's method. Without an explicit direction a
    // second sort of the same row turns the direction round, another row
    // keeps it and takes the icon over.
    void AutoSort(int x, bool explicitDirection, bool ascending);
    // The non-frozen lines by row x read as dates in the date sort format;
    // nothing while the format is empty.
    void DateSort(int x, bool ascending);
    // Lines y1..y2 (display positions with displayPositions) by row x with
    // method 0, 1 or 2; chained lines are not kept together here.
    void RangeSort(int x, int y1, int y2, int method, bool ascending, bool displayPositions);
    int GetSortDirection() const { return m_nSortDirection; }
    int GetLastSortedRow() const { return m_nLastSortedRow; }

    // ---- options the cells read ---------------------------------------------
    void SetSpaceLineBreak(bool on) { m_bSpaceLineBreak = on; }
    bool GetSpaceLineBreak() const { return m_bSpaceLineBreak; }
    void SetDecimalChar(CString decimal) { m_strDecimal = decimal; }
    CString GetDecimalChar() const { return m_strDecimal; }
    void SetSelectionColor(bool use, COLORREF colour) { m_crSelection = use ? colour : 0xFF000000; }
    COLORREF GetSelectionColor() const { return m_crSelection; }
    void SetSelectionTextColor(bool use, COLORREF colour) { m_crSelectionText = use ? colour : 0xFF000000; }
    COLORREF GetSelectionTextColor() const { return m_crSelectionText; }
    void SetAutoRecalcCellLayout(bool on) { m_bAutoRecalcCellLayout = on; }
    bool GetAutoRecalcCellLayout() const { return m_bAutoRecalcCellLayout; }
    void SetAutofitLines(bool on) { m_bAutofitLines = on; }
    bool GetAutofitLines() const { return m_bAutofitLines; }
    void SetAllowTabInEdit(bool on) { m_bAllowTabInEdit = on; }
    bool GetAllowTabInEdit() const { return m_bAllowTabInEdit; }
    void SetLockMouseEvent(bool on) { m_bLockMouseEvent = on; }
    bool GetLockMouseEvent() const { return m_bLockMouseEvent; }
    void SetLockCursor(bool on) { m_bLockCursor = on; }
    void LockCursor(bool on) { m_bLockCursor = on; }
    bool GetLockCursor() const { return m_bLockCursor; }
    void SetMouseMoveScrollEnabled(bool on) { m_bMouseMoveScroll = on; }
    bool GetMouseMoveScrollEnabled() const { return m_bMouseMoveScroll; }
    void SetConnectedGridClickLogic(bool on) { m_bConnectedClickLogic = on; }
    bool GetConnectedGridClickLogic() const { return m_bConnectedClickLogic; }
    // Tree mode: each line below the title line is one tree item, held by
    // its first cell; the keys Up and Down select whole lines.
    void SetTreeMode(bool on) { m_bTreeMode = on; }
    bool GetTreeMode() const { return m_bTreeMode; }
    // F2 on a tree cell edits its item's label.
    void SetAutoEditTreeLabelsEnabled(bool on) { m_bAutoEditTreeLabels = on; }
    bool GetAutoEditTreeLabelsEnabled() const { return m_bAutoEditTreeLabels; }
    // Opens the label editor of the item's cell: extended bit 0x2 on the
    // first cell of its line, then the cell's EditLabel.
    void EditTreeLabel(UINT id);
    void SetSolidTreeLines(bool on) { m_bSolidTreeLines = on; }
    bool GetSolidTreeLines() const { return m_bSolidTreeLines; }
    void SetTreeLineColor(COLORREF colour) { m_crTreeLine = colour; }
    COLORREF GetTreeLineColor() const { return m_crTreeLine; }
    void SetTreeLinesAtRoot(bool on) { m_bTreeLinesAtRoot = on; }
    bool GetTreeLinesAtRoot() const { return m_bTreeLinesAtRoot; }
    // Whether the vertical tree line of a level continues below line y: the
    // first later line of that level comes before any of a smaller level.
    bool HasLineAtLevel(int level, int y);
    // Whether the line right after the item's line holds a child of it.
    bool HasChildItems(UINT id);
    // The line whose first cell holds the item; -1 when none does.
    int FindTreeLine(UINT id);
    // ---- tree grid: items, walking, inserting, expanding, paths -----------
    // Lines from 1 on hold the items in depth-first order; a collapsed
    // item's descendants have the height 0.
    void ModifyToStandardTreeGrid();
    bool getTreeGrid() const { return m_bTreeMode; }
    void SetQuickTree(bool on) { m_bQuickTree = on; }
    bool GetQuickTree() const { return m_bQuickTree; }
    void SetTreeItemHeight(int height) { m_nTreeItemHeight = height; }
    int GetTreeItemHeight() const { return m_nTreeItemHeight; }
    void SetTreeGridInstantRedraw(bool on) { m_bTreeInstantRedraw = on; }
    bool GetTreeGridInstantRedraw() const { return m_bTreeInstantRedraw; }
    GRIDTREEITEM* GetTreeItemPointer(int x, int y);
    GRIDTREEITEM GetTreeItem(int x, int y);
    GRIDTREEITEM GetTreeItem(UINT id);
    // Labels joined by one backslash from the top level down; of equal
    // siblings the last is taken.
    GRIDTREEITEM GetTreeItem(CString path);
    void SetTreeItem(int x, int y, GRIDTREEITEM item);
    void SetTreeItem(UINT id, GRIDTREEITEM item);
    void SetTreeItem(GRIDTREEITEM item);
    void ChangeTreeItemID(int x, int y, UINT id);
    // The first line from line 1 holding the id, -1 when none; it becomes
    // the current item, where GetNextItem and GetPreviousItem start.
    int FindItem(UINT id);
    int GetNextItem(bool visibleOnly);
    int GetPreviousItem(bool visibleOnly);
    UINT GetItemID(int y);
    // Id -1 appends a top-level item; an id no line holds raises the
    // invalid-argument exception. The line of the new item.
    int InsertTreeItem(CString text, UINT id, bool asChild);
    // asChild and append: as the item's last child; -1 for an unknown id.
    int InsertTreeItem(CString text, UINT id, bool asChild, bool append);
    // A whole tree appended below the last line at once, in depth-first
    // order: parents[i] is the index among these items of item i's parent
    // (an earlier one whose descendants so far end the lines), -1 a
    // top-level item. The lines come out as inserting each item in turn as
    // the child of its parent's line would leave them, in time linear in
    // the items. The line of the first item, -1 when none was added.
    int AppendTreeItems(const std::vector<CString>& texts, const std::vector<int>& parents);
    // Neither repaints: the caller calls Redraw.
    void ExpandItem(UINT id, bool store);
    void CollapsItem(UINT id, bool store);
    // Every item collapsed as by CollapsItem on each, in one pass.
    void CollapseAllItems(bool store);
    bool GetTreeExpanded(UINT id);
    void DeleteItem(UINT id);
    void RemoveAllItems();
    int GetTreeItemLevel(int x, int y);
    int GetTreeItemLevel(UINT id);
    void GetDirectChildItems(UINT id, CDWordArray* ids);
    int GetDirectChildCount(UINT id);
    int GetDownlineCount(UINT id);
    UINT GetParentItem(UINT id);
    void FindLevelItems(int level, CDWordArray* ids);
    CString GetTreeItemPath(UINT id, bool full = true);
    // point in screen coordinates, NULL: the mouse position.
    UINT GetTreeItemUnderMouse(bool activate, CPoint* point);
    void SetTreeGridUserData(UINT id, void* data);
    void* GetTreeGridUserData(UINT id);
    void SetItemNoExpandStateChange(UINT id, bool on);
    bool GetItemNoExpandStateChange(UINT id);
    // ---- tree grid: check boxes, icons, title press areas, copying ---------
    void ShowTreeCheckbox(int x, int y, bool show);
    void ShowTreeCheckbox(UINT id, bool show);
    // From code: no GridTreeItemCheck.
    void CheckItem(UINT id, bool checked);
    void SetTreeIcon(int x, int y, HICON selected, HICON normal);
    void SetTreeIcons(UINT id, HICON selected, HICON normal);
    void SetShowTreeGridSelect(bool on) { m_bShowTreeSelect = on; }
    bool GetShowTreeGridSelect() const { return m_bShowTreeSelect; }
    // The expand-all and collapse-all areas of the first title cell.
    void SetTreeStateControlEnabled(bool on);
    bool GetTreeStateControlEnabled();
    // Hides or shows the drawing window; hidden, the grid shows its master
    // background colour.
    void DisplayContent(bool show);
    bool GetContentHidden() const { return m_bContentHidden; }
    // Whether ancestor is -1 or lies on the parent chain of item.
    bool IsItemInChildpath(UINT item, UINT ancestor);
    // Refused (false, nothing changed) for the item itself or a target in
    // its subtree. Children keep their order; a copy of a line takes the
    // cells' contents through CopyCellContent.
    bool MoveTreeItem(UINT id, UINT target, bool asChild);
    bool CopyTreeItem(UINT id, UINT target, bool asChild, int depth);
    void SetCalcFrameworkEnabled(bool on) { m_bCalcFramework = on; }
    bool GetCalcFrameworkEnabled() const { return m_bCalcFramework; }
    void SetCurrencyName(CString currency) { m_strCurrency = currency; }
    CString GetCurrencyName() const { return m_strCurrency; }
    void SetFocusFrameColor(COLORREF colour) { m_crFocusFrame = colour; }
    COLORREF GetFocusFrameColor() const { return m_crFocusFrame; }
    // Also switches auto-sort on or off with it.
    void SetListGridAutomationEnabled(bool on);
    bool GetListGridAutomationEnabled() const { return m_bListGridAutomation; }
    void SetInEdit(bool on) { m_bInEdit = on; }
    bool GetInEdit() const { return m_bInEdit; }

    // ---- focus and mouse events of the drawing window -----------------------
    void GetCurrentCell(int& x, int& y) const { x = m_CurrentCell.x; y = m_CurrentCell.y; }
    // Focus hand-over: the previous focus cell hides its focus, (x, y)
    // becomes the focus cell, the keyboard focus goes to the drawing window.
    void SetActiveMessageCell(int x, int y);
    // The logical position of the cell under a drawing-window point, with the
    // point made relative to that cell; false when no cell is there.
    bool CalcMouseEvent(CPoint point, int& x, int& y, CPoint& inCell);
    // The hit test of the mouse events: x, y the cell under pt (drawing
    // window coordinates), -1 when none. With the connected-grid click logic
    // the width and height tables decide, else the cells' own positions;
    // a covered cell of a merge gives its master.
    void CalcMouseEvent(int& x, int& y, CPoint& pt);
    // Handlers the drawing window forwards to: each reports the cell under
    // the point through its hook.
    void EventLButtonDown(UINT flags, CPoint point);
    void EventLButtonUp(UINT flags, CPoint point);
    void EventLButtonDblClk(UINT flags, CPoint point);
    void EventRButtonDown(UINT flags, CPoint point);
    void EventMouseMove(UINT flags, CPoint point);
    void EventMouseWheel(UINT flags, short delta, CPoint point);
    const QORGRID_BUTTONEVENT& GetButtonEvent() const { return m_ButtonEvent; }
    // Tab in a drop-down list: (x, y) closes its list on timer 25 (25 ms),
    // then SwitchFocus moves on.
    void CloseComboByTimer(int x, int y);
    // The cell whose in-place control (editor, drop-down list, picker) was
    // opened last.
    void SetComboCell(int x, int y) { m_ComboCell = CPoint(x, y); }
    CPoint GetComboCell() const { return m_ComboCell; }
    enum { TIMER_CLOSECOMBO = 25 };

    // ---- selection list -----------------------------------------------------
    // A selection appends (x, y) unless it is listed already (the order of
    // first selection stays); a deselection removes the entry.
    void NotifySelection(int x, int y, bool select);
    // The distinct lines of the selection list in order of first appearance;
    // the word form gives nothing when a line is beyond 65,535.
    void GetSelectedLines(CWordArray* lines);
    void GetSelectedLines(CDWordArray* lines);
    void GetSelectedLines(std::nullptr_t) {}
    // Selects every row of line y and makes (0, y) the current cell. In tree
    // mode collapsed lines are skipped in the direction given and line 0
    // (the title line) is never selected.
    void SelectLine(int y, bool forward, bool clearOthers);
    // Opens the control of the cell (x, y) as a click in its middle would;
    // a cell left without an open control is repainted.
    void Activate(int x, int y);
    // The clicked cell, read by the date-time editor's hooks.
    void FocusCell(int x, int y) { m_FocusCell = CPoint(x, y); }
    CPoint GetFocusCell() const { return m_FocusCell; }
    // A key message for the current cell; 0 when there is none.
    int ProcessCellMessage(MSG* msg);
    void SetFollowFocus(bool on) { m_bFollowFocus = on; }
    bool GetFollowFocus() const { return m_bFollowFocus; }
    void MarkSelection() { m_bHasSelection = true; }
    bool HasSelection() const { return m_bHasSelection; }
    void GetSelectedCells(CArray<CPoint, CPoint>* cells);
    // In line-select mode the whole line y, stopping at a missing cell.
    void SetSelection(int x, int y, bool select);
    bool GetSelected(int x, int y);
    void ClearSelection();
    void EnableSelection(bool on) { m_bSelectionEnabled = on; }
    bool GetSelectionEnabled() const { return m_bSelectionEnabled; }
    void EnableMultiSelection(bool on) { m_bMultiSelection = on; }
    bool GetMultiSelection() const { return m_bMultiSelection; }
    // On also switches on selection and extended selection.
    void SetLineSelect(bool on);
    bool GetLineSelect() const { return m_bLineSelect; }
    void EnableExtendedSelection(bool on) { m_bExtendedSelection = on; }
    bool GetSelMode() const { return m_bExtendedSelection; }
    int GetLastSelectedLine() const { return m_nLastSelectedLine; }

    // ---- selection by click (the cells' mouse) --------------------------------
    // The anchor of Shift clicks: the cell of the last plain or Ctrl click,
    // (-1, -1) before the first.
    CPoint GetSelectionAnchor() const { return m_SelAnchor; }
    // The selection change of a left click on the cell (x, y) with Ctrl and
    // Shift as held; then ArangeContent and OnFinishDraw.
    void I_SelectByClick(int x, int y, bool ctrl, bool shift);

    // ---- extended cell styles ----------------------------------------------
    void SetCellStyleEx(int x, int y, __int64 style);
    void SetCellStyleEx2(int x, int y, __int64 style);
    void ModifyCellStyleEx(int x, int y, __int64 remove, __int64 add);
    void ModifyCellStyleEx2(int x, int y, __int64 remove, __int64 add);
    void ModifyCellStyleEx2Q(int x, int y, __int64 remove, __int64 add);
    __int64 GetCellStyleEx(int x, int y);
    __int64 GetCellStyleEx2(int x, int y);
    __int64 GetCellStyleExQ(int x, int y);
    __int64 GetCellStyleEx2Q(int x, int y);

    // ---- display orders and layout string -----------------------------------
    // The orders are kept as int: a grid may have more than 65,535 lines. The
    // word forms copy nothing when an index does not fit into a word.
    void GetXCellOrder(CWordArray* order);
    void GetYCellOrder(CWordArray* order);
    void GetXCellOrder(CDWordArray* order);
    void GetYCellOrder(CDWordArray* order);
    void GetXCellOrder(std::nullptr_t) { I_BuildXOrder(); }
    void GetYCellOrder(std::nullptr_t) { I_BuildYOrder(); }
    bool SetXCellOrder(CWordArray* order, bool redraw);
    bool SetXCellOrder(CDWordArray* order, bool redraw);
    bool SetXCellOrder(std::nullptr_t, bool) { return false; }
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

    // ---- hooks, in slot order -----------------------------------------------
    // Derived grids override them by name; x and y are logical positions.
    virtual void OwnerdrawnCell(int x, int y, CDC* dc, CSize size, double zoom, bool selected, bool printing);
    virtual void GridComboSelChange(int x, int y);
    virtual void GridListSelChange(int x, int y);
    virtual void GridKeyRight(int x, int y);
    virtual void GridKeyLeft(int x, int y);
    virtual void GridKeyDown(int x, int y);
    virtual void GridKeyUp(int x, int y);
    virtual void InsertCopy(int x, int y);
    virtual void DeleteSelection(int x, int y);
    virtual void BeginCopy(int x, int y);
    virtual bool GridLButtonDblClk(int x, int y, UINT nFlags, CPoint point);
    virtual void CellButton(int x, int y);
    virtual void GridCellHScroll(UINT code, UINT pos, CScrollBar* bar);
    virtual void GridCellVScroll(UINT code, UINT pos, CScrollBar* bar);
    virtual void GridVScroll();
    virtual void GridHScroll();
    virtual void GridClickedCheckbox(int x, int y);
    virtual void SwitchFocus(int x, int y);
    virtual void ListBoxRButtonUp(UINT nFlags, CPoint point, CGridListBox* list);
    virtual void ListBoxLButtonUp(UINT nFlags, CPoint point, CGridListBox* list);
    virtual void ListBoxMouseMove(UINT nFlags, CPoint point, CGridListBox* list);
    virtual void ListBoxRButtonDown(UINT nFlags, CPoint point, CGridListBox* list);
    virtual void ListBoxLButtonDown(UINT nFlags, CPoint point, CGridListBox* list);
    virtual void GridKillFocus(CWnd* newFocus, int x, int y);
    virtual void GridEditCell(int x, int y);
    virtual void GridMouseMove(UINT nFlags, CPoint point, int x, int y);
    virtual bool GridRButtonUp(UINT nFlags, CPoint point, int x, int y);
    virtual bool GridRButtonDown(UINT nFlags, CPoint point, int x, int y);
    virtual bool GridLButtonUp(UINT nFlags, CPoint point, int x, int y);
    virtual void GridCellTextEdit(int x, int y);
    virtual void GridChangePinState(int x, int y, bool a, bool b, bool c);
    virtual bool GridLButtonDown(UINT nFlags, CPoint point, int x, int y);
    virtual int GridCellMouseWheel(UINT nFlags, short delta, CPoint point);
    virtual int GridSetCursor(CWnd* wnd, UINT hitTest, UINT message, int x, int y);
    virtual void ChangeSelection();
    virtual void GridKeyPressed(int x, int y, UINT key);
    virtual void PostAutoResizeCell(int x, int y);
    virtual bool PreAutoResizeCell(int x, int y);
    virtual bool EditException(int x, int y, UINT reason);
    virtual bool EditRightButton(int x, int y);
    virtual void OnPaintCall();
    // Supplies a cell for a virtual position; the grid does not keep it.
    virtual CQorGridCell* OnInitVirtualCell(int x, int y);
    virtual void EndControlCell(int x, int y, UINT how);
    virtual void BeginControlCell(int x, int y, UINT how);
    virtual void EventRButtonUp(UINT nFlags, CPoint point);
    virtual void BeginEdit(CQorGridEdit* editor, int x, int y);
    virtual void GridCellEditInProgress(int x, int y, CString text);
    virtual void GridTreeItemCheck(UINT id);
    virtual bool NotifyEndCellMoving(int x1, int y1, int x2, int y2);
    virtual void EndCellMoving(int x, int y);
    virtual void CellMoving(int x, int y);
    virtual void InformRealPrintSize(CSize size);
    virtual void MouseLButtonUp(UINT nFlags, CPoint point);
    virtual void MouseMove(UINT nFlags, CPoint point);
    virtual bool GridTreeChangeExpandState(int x, int y, UINT id, bool expand);
    virtual bool DTEditTab(int x, int y);
    virtual bool DTEditEscape(int x, int y);
    virtual bool DTEditEnter(int x, int y);
    virtual void CopyCellContent(int x1, int y1, int x2, int y2);
    virtual bool OnCloseEditByEnter(int x, int y);
    virtual bool OnCloseEditByEscape();
    virtual bool OnLeftButtonUp(UINT nFlags, CPoint point);
    virtual bool OnLeftButtonDown(UINT nFlags, CPoint point);
    virtual void GridMouseWheel(UINT nFlags, short delta, CPoint point);
    virtual bool EndScroll(bool horizontal, int pos);
    virtual bool BeginScroll(bool horizontal, int pos);
    virtual void OnFinishDraw();
    virtual void OnKeyDown(UINT key);

protected:
    DECLARE_MESSAGE_MAP()
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    afx_msg void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
    // The keyboard focus goes on to the drawing window.
    afx_msg void OnSetFocus(CWnd* old);
    // The drop-down list of the combo cell closed, lost the focus or was
    // cancelled: the cell repaints (CQorGridCell::OnComboBox).
    afx_msg void OnComboBox();
    // A new selection in the open drop-down list: the combo-changed marker is
    // set and the cell takes the selection (CQorGridCell::OnComboBox).
    afx_msg void OnComboBoxSelChange();

    // Shifts the memory picture by (dx, dy) (old position minus new) and
    // re-copies the cells of the exposed band.
    void ScrollWindow(int dx, int dy);
    void SetGlobalZoom(double zoom);
    double GetGlobalZoom() const { return m_dZoom; }
    enum { TIMER_EDITNAVIGATION = 23 };
    // The refit of the listed lines; keep: the list stays (UpdateEx);
    // writeCells: the new height goes into every cell too.
    void I_RefitLines(bool keep, bool writeCells);
    void I_ReleaseMainDC();
    // Steps of the window layout shared by InternRedraw and UpdateEx.
    void I_LayoutWindows(bool moveBars);
    void I_FillOutsideTable();
    // Display-order mapping of the visible-window pass: the order only when
    // it is complete and has two entries at least.
    int I_PassRow(int p) const;
    int I_PassLine(int p) const;
    // Sizes of display positions; pos(i) is the sum before i.
    int I_RowSize(int p) const;
    int I_LineSize(int p) const;
    int I_RowPos(int p) const;
    int I_LinePos(int p) const;
    // The display position of a stored line / row index.
    int I_DisplayOfLine(int y) const;
    // The display orders rebuilt from the cells (GetXCellOrder, GetYCellOrder).
    void I_BuildXOrder();
    // InsertLine with the new line's top given (-1: the heights before it).
    int I_InsertLine(int pos, int knownTop);
    void I_BuildYOrder();
    std::vector<int> I_SelectedLines() const;
    void I_BlitAt(int p, int q, bool corner);
    void I_CloseEditorForScroll();

    bool SetError(int code);
    void CreateGridWin();
    void InternRedraw();
    void I_ReleaseCellDC();
    // The cell drawing DC's bitmap made again at the cell drawing size.
    void I_ResizeCellDC();
    CQorGridCell* I_CellOrHook(int x, int y);
    void I_RenumberLines(int from);
    void I_ShiftChains(int pos);
    // The cell of a Q form: invalid argument outside the stored table.
    CQorGridCell* I_CellQ(int x, int y);
    // The stored entry, flip applied, virtual entries left NULL.
    CQorGridCell* I_CellStored(int x, int y) { return GetCellPointerEx(x, y); }
    // Steps 3 and 4 of adding text: re-measure, list the line for a fit.
    void I_AfterTextChange(CQorGridCell* cell, int y);
    // The line's height becomes its tallest automatic cell height plus 8.
    void I_FitLineHeight(int y);
    void I_FillButtonEvent(UINT nFlags, CPoint point, int x, int y);
    void I_PostToParent(UINT message, WPARAM wParam, LPARAM lParam);
    // The key navigation: from (x, y) one step in the direction, wrapping
    // at the table's ends, over covered cells, to the next cell shown.
    void I_KeyMove(int x, int y, int dx, int dy);
    // The display position of a stored row index.
    int I_DisplayOfRow(int x) const;
    // The cell picture src (from its (0, 0)) over dest at (x, y, cx, cy):
    // every channel background * (100 - level) / 100 + cell * level / 100;
    // opaque when the blend is off or either picture has fewer than 15 bits
    // per pixel.
    void TransparentBlit(CDC* dest, CDC* src, int x, int y, int cx, int cy, double level);
    void DisplayResizeMessure();
    void DisplayMovingCell();
    void EndMovingCell();
    void CreateMemoryDC();
    void DeleteMemoryDC();
    void EndResizeMessure();
    void I_InvertMeasure(CPoint at);
    // (0, 0, total width - scroll x, total height - scroll y).
    void GetSightRect(CRect* rect);
    void GrowCell(int x, int y);
    void ShrinkCell(int x, int y, int minimum);
    enum { TIMER_TOOLTIP = 33 };
    // Builds and shows the tip of the cell under the cursor (timer 33).
    BOOL OnToolTipNotify(UINT id, NMHDR* header, LRESULT* result);

    CDC* m_pMainDC = nullptr;
    CBitmap* m_pMainBitmap;
    CBitmap* m_pOldMainBitmap;
    CSize m_MainSize;
    COLORREF m_crMasterBk;
    COLORREF m_crScrollBk;
    COLORREF m_crFocusFrame;
    int m_nScrollX;
    int m_nScrollY;
    int m_nTopVisible, m_nBottomVisible, m_nLeftVisible, m_nRightVisible;
    int m_nLastVisibleLine;
    int m_nFrozenWidth, m_nFrozenHeight;
    int m_nFrozenBarX, m_nFrozenBarY;
    int m_nVisibleWidth, m_nVisibleHeight;
    int m_nScrollBarSize;
    int m_nScrollSpeed;
    CRect m_ScrollRect;
    CQorXScrollBar* m_pHScroll;
    CQorXScrollBar* m_pVScroll;
    double m_dZoom;
    double m_dTransparenz;
    bool m_bCalcFramework;
    bool m_bListGridAutomation;
    CString m_strCurrency;
    CQorGridCell* m_pNavigationCell;

    CArray<CGridLine*, CGridLine*> m_Lines;
    CWordArray m_Widths;
    CWordArray m_Heights;
    CArray<int, int> m_XOrder;
    CArray<int, int> m_YOrder;
    // Line index -> display position, rebuilt with the Y order; trusted only
    // where it agrees with the order.
    CArray<int, int> m_YDisplay;
    CArray<ROWCELLDESIGN, const ROWCELLDESIGN&> m_RowDesigns;
    CArray<int, int> m_FitLines;
    CELLSTANDARD m_CellStandard;

    CCellWnd* m_pGridWnd;
    CDC* m_pCellDC;
    CBitmap* m_pCellBitmap;
    CBitmap* m_pOldCellBitmap;
    CSize m_CellDCBitmapSize;
    CSize m_CellDCSize;
    CFont m_StdFont;
    // The measuring font (I_SelectMeasureFont), its description, the height
    // of "Tp" in it (-1 until measured), and the font the cell DC had before
    // it (that one may be replaced by it for good).
    HGDIOBJ m_hStdFontRead;
    LOGFONTW m_StdDescription;
    CFont* m_pMeasureFont;
    LOGFONTW m_MeasureDescription;
    int m_nMeasureLineHeight;
    // The measuring font's character widths by pages of 256 characters
    // (an empty page is not read yet) and its text height (-1 not read).
    std::vector<std::vector<int>> m_MeasureWidths;
    int m_nMeasureTextHeight = -1;
    HGDIOBJ m_hCellDCFont;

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
    COLORREF m_crSelectionText;
    CArray<CPoint, CPoint> m_Selection;
    CNoxFlags m_Options;
    CStringArray m_CellTextCopy;
    CQorSpellChecker* m_pSpellChecker;
    QORGRID_BUTTONEVENT m_ButtonEvent;
    CPoint m_CurrentCell;
    CPoint m_ComboTimerCell;
    bool m_bAutoRecalcCellLayout;
    bool m_bAutofitLines;
    bool m_bAllowTabInEdit;
    bool m_bLockMouseEvent;
    bool m_bLockCursor;
    bool m_bMouseMoveScroll;
    bool m_bConnectedClickLogic;
    bool m_bInEdit;
    // The grid that receives the hooks: the grid itself.
    CQorGrid* m_pHookGrid = this;

    bool m_bScrollEnabled = true;
    int m_nScrollDeltaX = 0, m_nScrollDeltaY = 0;
    bool m_bFitMode = true;
    int m_nMinTrackWidth = 0, m_nMinTrackHeight = 0;
    CPoint m_DropTarget = CPoint(-1, -1);
    bool m_bAutoSwap = true;
    bool m_bTransparentMoveCell = true;
    CPoint m_ResizeCell = CPoint(0, 0);
    COLORREF m_crMoveInsert = 0xA00000;
    // The editor timer's record: key, flags and cell.
    UINT m_nEditKey = 0;
    __int64 m_nEditFlags = 0;
    CPoint m_EditCell = CPoint(-1, -1);
    int m_nToolTipMode = 1;
    bool m_bToolTips = false;
    bool m_bNotBalloon = true;
    bool m_bInfoBoxFrame = false;
    COLORREF m_crInfoBk = ::GetSysColor(COLOR_INFOBK);
    COLORREF m_crInfoText = ::GetSysColor(COLOR_INFOTEXT);
    bool m_bSelectionEnabled = true;
    bool m_bMultiSelection = true;
    bool m_bLineSelect = false;
    bool m_bExtendedSelection = false;
    int m_nLastSelectedLine = -1;
    CInfoBox* m_pInfoBox = nullptr;
    CPoint m_LastTipPos = CPoint(0, 0);
    HWND m_hBalloon = nullptr;
    // The screen point of the last mouse move over the drawing window.
    CPoint m_LastMouseScreen = CPoint(0, 0);
    CString m_strBalloonText;
    bool m_bFollowFocus = false;
    CPoint m_ComboCell = CPoint(-1, -1);
    CPoint m_FocusCell = CPoint(-1, -1);
    bool m_bTreeMode = false;
    bool m_bAutoEditTreeLabels = false;
    bool m_bSolidTreeLines = false;
    COLORREF m_crTreeLine = 0x00000000;
    bool m_bTreeLinesAtRoot = true;
    // tree grid
    bool m_bQuickTree = false;
    int m_nTreeItemHeight = 20;
    bool m_bTreeInstantRedraw = true;
    UINT m_nCurrentTreeItem = (UINT)-1;
    bool m_bShowTreeSelect = false;
    bool m_bContentHidden = false;
    // The first cell of a tree line (the stored one with quick tree).
    CQorGridCell* I_TreeCell(int y);
    int I_TreeLevel(int y);
    UINT I_TreeId(int y);
    // The first line from line 1 with the id, without touching the current item.
    int I_TreeLine(UINT id);
    // A new item's line set up: style, parent, level (-1: counted along the
    // parent ids), height, text.
    void I_SetUpTreeLine(int y, UINT parent, int level, bool shown, const CString& text);
    void I_ExpandLine(int line, bool store);
    void I_DeleteTreeLine(int line);
    bool I_TreeTargetAllowed(UINT id, UINT target);
    bool I_CopyTreeItem(UINT id, UINT target, bool asChild, int depth, UINT* copy);
    // selection by click
    CPoint m_SelAnchor = CPoint(-1, -1);

    // ---- printing, print decorations and CSV export --------------------------
public:
    // Pagination into row and line bands (GRIDPRINTSTRUCT); range holds first
    // row (left), first line (top), last row (right) and last line (bottom),
    // a negative first index means 0, a negative last index the last one.
    // The page count.
    int PreparePrinting(CRect page, double scale, CRect range, bool leaveOutEmptyRows, bool leaveOutEmptyLines,
                        bool plain, bool centreHorizontally, bool centreVertically);
    // One page (1-based) of the last pagination: 1, or 0 outside the pages.
    int PrintPage(int page, CDC* dc);
    // The whole grid on a printer from the print dialog or the default
    // printer; fitWidth scales the range to nine tenths of the page width
    // times factor.
    void StandardPrintGrid(bool showDialog, bool fitWidth, int factor);
    // false: down the line bands first; true: across the row bands first.
    void SetPrintOrder(bool acrossFirst) { m_bPrintOrder = acrossFirst; }
    GRIDPRINTSTRUCT* GetPrintStruct() { return &m_Print; }
    // Alignments: 0x800 centred, 0x1000 right, anything else left. The
    // fonts are not copied: the caller keeps them while printing.
    void SetHeader(bool show, CString text, CFont* font, UINT align);
    void SetFooter(bool show, CString text, CFont* font, UINT align, bool pageNumbers, bool pageOfTotal);
    void PrintDate(bool show, bool inHeader, UINT align, CString format);
    // Hides every line not listed (height 0) until ClearPrintSelection.
    void SetPrintSelection(CWordArray* lines);
    void ClearPrintSelection();
    bool GetPrintState() const { return m_bPrinting; }
    void PrintPreview(CString, bool, bool) {}
    // The texts in index order, each field after the separator, CRLF after
    // each line, code page 1252; false when the file cannot be written.
    bool ExportCsv(CString path, CString separator, bool visibleOnly);

protected:
    // The current local time in the date format.
    CString GetFormatedDateTime();
    // The clock of the date line.
    virtual void GetPrintTime(SYSTEMTIME& time);
    // The document name of StandardPrintGrid's print job.
    CString m_strPrintDocument = L"Test";

private:
    void I_PrintTextLine(CDC* dc, const CString& text, CFont* font, UINT align, int top, int height);
    GRIDPRINTSTRUCT m_Print;
    bool m_bPrintOrder = false;
    bool m_bPrinting = false;
    bool m_bHeader = false, m_bFooter = false, m_bPageNumbers = false, m_bPageOfTotal = false;
    CString m_strHeader, m_strFooter;
    CFont* m_pHeaderFont = nullptr;
    CFont* m_pFooterFont = nullptr;
    UINT m_nHeaderAlign = 0, m_nFooterAlign = 0;
    CStringArray m_HeaderLines, m_FooterLines;
    bool m_bPrintDate = false, m_bDateInHeader = false;
    UINT m_nDateAlign = 0;
    CString m_strDateFormat;
    CWordArray m_PrintHiddenLines, m_PrintHiddenHeights;
    // Sorting and the list look.
    bool m_bAutoSortRows = false;
    int m_nLastSortedRow = -1;
    int m_nSortDirection = 1;
    CString m_strDateSortFormat;
    bool m_bXPMode = false;
    // The sort of Sort and DateSort: the key of each line by kind.
    enum EnSortKey { I_SORTKEY_TEXT, I_SORTKEY_NUMBER, I_SORTKEY_DATE };
    void I_SortLines(int x, EnSortKey kind, bool ascending);
};
