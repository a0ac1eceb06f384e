// CNoxGrid: the framework's own grid window. A table of cells with their
// looks (CNoxGridCellDesign), columns, user attributes, per-cell item lists
// and merged blocks; every cell is drawn into a cell-sized canvas first and
// copied, so printing and the screen share one cell drawing. User actions
// reach the parent as framework notifications 0xBF0C..0xBF16.
//
// Two index spaces: the storage index of a column (its place in the column
// list) and of a row (its place in every column's cell list) never change
// when columns or rows are moved or sorted; the display position indexes the
// column order and the row order, which map a position to the storage index
// shown there. Operations named "Logic" take display positions, those named
// "Absolut" storage indexes; GetColLogicID/GetRowLogicID/GetCellLogicID give
// the storage index at a display position, GetColOrderID/... the position of
// a storage index.
#pragma once
#include "NoxWindow.h"
#include "NoxFlags.h"
#include "NoxArray.h"
#include "NoxDataObject.h"
#include "NoxEdit.h"
#include "NoxToolTip.h"
#include "NoxPrint.h"

class CNoxGrid;
class CNoxGridCol;
class CNoxList;

// Style bits of a cell design (the high half written as value << 32).
#define NOXGS_FRAME_LEFT 0x1ULL
#define NOXGS_FRAME_RIGHT 0x2ULL
#define NOXGS_FRAME_TOP 0x4ULL
#define NOXGS_FRAME_BOTTOM 0x8ULL
#define NOXGS_INNER_LEFT 0x10ULL
#define NOXGS_INNER_RIGHT 0x20ULL
#define NOXGS_INNER_TOP 0x40ULL
#define NOXGS_INNER_BOTTOM 0x80ULL
#define NOXGS_BOLDFRAME_LEFT 0x100ULL
#define NOXGS_BOLDFRAME_RIGHT 0x200ULL
// A bit of its own: thick left and right do not bring a thick top along.
#define NOXGS_BOLDFRAME_TOP 0x800ULL
#define NOXGS_BOLDFRAME_BOTTOM 0x400ULL
#define NOXGS_FRAMES_ALL 0xFFFULL
#define NOXGS_DIAGONAL_DOWN 0x1000ULL
#define NOXGS_DIAGONAL_UP 0x2000ULL
#define NOXGS_CORNER_TL 0x4000ULL
#define NOXGS_CORNER_TR 0x8000ULL
#define NOXGS_CORNER_BL 0x10000ULL
#define NOXGS_CORNER_BR 0x20000ULL
#define NOXGS_ALIGN_RIGHT 0x40000ULL
#define NOXGS_ALIGN_CENTER 0x80000ULL
#define NOXGS_VALIGN_CENTER 0x100000ULL
#define NOXGS_VALIGN_BOTTOM 0x200000ULL
#define NOXGS_BOLD 0x400000ULL
#define NOXGS_ITALIC 0x800000ULL
#define NOXGS_STRIKEOUT 0x1000000ULL
#define NOXGS_UNDERLINE 0x2000000ULL
#define NOXGS_ELLIPSIS 0x4000000ULL
#define NOXGS_MULTILINE 0x8000000ULL
#define NOXGS_CHECKBOX 0x10000000ULL
#define NOXGS_COMBO 0x20000000ULL
#define NOXGS_PROGRESS 0x40000000ULL
#define NOXGS_BUTTON 0x80000000ULL
#define NOXGS_PASSWORD (0x1ULL << 32)
#define NOXGS_GRADIENT_VERT (0x2ULL << 32)
#define NOXGS_GRADIENT_HORZ (0x4ULL << 32)
#define NOXGS_EDIT (0x8ULL << 32)
#define NOXGS_BITMAP (0x10ULL << 32)
#define NOXGS_BITMAP_STRETCH (0x20ULL << 32)
#define NOXGS_BITMAP_FIT (0x40ULL << 32)
#define NOXGS_BITMAP_TRANSPARENT (0x80ULL << 32)
#define NOXGS_PROGRESS_TEXT (0x100ULL << 32)
#define NOXGS_EDIT_GROWWIDTH (0x200ULL << 32)
#define NOXGS_EDIT_GROWHEIGHT (0x400ULL << 32)
#define NOXGS_EDIT_NUMBER (0x800ULL << 32)
#define NOXGS_TEXT_90 (0x1000ULL << 32)
#define NOXGS_TEXT_270 (0x2000ULL << 32)
#define NOXGS_TOOLTIP_TEXT (0x400000ULL << 32)
#define NOXGS_TOOLTIP (0x800000ULL << 32)
#define NOXGS_OWNERDRAW (0x1000000ULL << 32)
#define NOXGS_ADDITIONALDRAW (0x2000000ULL << 32)
#define NOXGS_RESIZE_COL (0x4000000ULL << 32)
#define NOXGS_RESIZE_ROW (0x8000000ULL << 32)
#define NOXGS_MOVE_COL (0x10000000ULL << 32)
#define NOXGS_MOVE_ROW (0x20000000ULL << 32)
#define NOXGS_MOVE_CELL (0x30000000ULL << 32)

// State bits of a cell.
#define NOXGC_SELECTED 0x1ULL
#define NOXGC_CHECKED 0x2ULL
#define NOXGC_DISABLED 0x4ULL
#define NOXGC_PRESSED 0x8ULL

// Options of a grid (the value given to Create).
#define NOXGO_FRAME 0x1ULL
#define NOXGO_NOAUTOSCROLLBARS 0x2ULL
#define NOXGO_MOUSETRACKING 0x4ULL
#define NOXGO_SHOWCELLFOCUS 0x10ULL
#define NOXGO_SEL_MULTI 0x20ULL
#define NOXGO_SEL_EXTENDED 0x40ULL
#define NOXGO_SEL_LINE 0x80ULL
#define NOXGO_AUTOSELECTION 0x100ULL
#define NOXGO_KEYBOARDAUTOMATION 0x200ULL
#define NOXGO_LOCKUPDATE 0x400ULL
#define NOXGO_COMBOLIST_STYLE 0x40000ULL

// Look and behaviour of cells; a plain value record.
class CMN_API CNoxGridCellDesign
{
public:
    CNoxFlags Style;
    COLORREF BackgroundColor;
    COLORREF LineColor;
    COLORREF TextColor;
    COLORREF GradientColor;
    COLORREF HoverColor;
    COLORREF FocusColor;
    COLORREF TransparentColor;
    HFONT Font;     // not owned; null: the window's font
    HCURSOR Cursor; // not owned
    COLORREF SelectedBackgroundColor;
    COLORREF SelectedTextColor;
    COLORREF CornerColorTL;
    COLORREF CornerColorTR;
    COLORREF CornerColorBL;
    COLORREF CornerColorBR;
    int CornerSize;

    CNoxGridCellDesign();
};

// One cell; made and destroyed by its grid only.
class CMN_API CNoxGridCell : public CNoxObject
{
public:
    struct USERATTRIB
    {
        CNoxString Key;
        CNoxString Text;
        int Int;
        void* Data; // not owned
        USERATTRIB() : Int(0), Data(nullptr) {}
    };

    explicit CNoxGridCell(CNoxGridCol* column = nullptr);
    // Column, design, text, state and selected item; the copy starts
    // without user attributes (no two cells share an attribute list).
    CNoxGridCell(const CNoxGridCell& other);
    CNoxGridCell& operator=(const CNoxGridCell& other);
    virtual ~CNoxGridCell();

    CNoxString ToString() override;
    CNoxString GetClass() override;

    CNoxString GetText() const { return m_Text; }
    void SetText(CNoxString text) { m_Text = text; }
    bool GetSelected() const { return m_State.IsSet(NOXGC_SELECTED); }
    void SetSelected(bool on) { m_State.Set(NOXGC_SELECTED, on); }
    bool GetChecked() const { return m_State.IsSet(NOXGC_CHECKED); }
    void SetChecked(bool on) { m_State.Set(NOXGC_CHECKED, on); }
    bool GetButtonStatePressed() const { return m_State.IsSet(NOXGC_PRESSED); }
    void SetButtonStatePressed(bool on) { m_State.Set(NOXGC_PRESSED, on); }
    bool GetEnabled() const { return !m_State.IsSet(NOXGC_DISABLED); }
    void SetEnabled(bool on) { m_State.Set(NOXGC_DISABLED, !on); }
    int GetSelItem() const { return m_nSelItem; }
    void SetSelItem(int item) { m_nSelItem = item; }

    // A getter creates a missing attribute and gives its empty value.
    void SetUserAttribText(CNoxString key, CNoxString text);
    void SetUserAttribInt(CNoxString key, int value);
    void SetUserAttribData(CNoxString key, void* data);
    CNoxString GetUserAttribText(CNoxString key);
    int GetUserAttribInt(CNoxString key);
    void* GetUserAttribData(CNoxString key);
    int GetUserAttribCount() const { return m_pAttribs ? m_pAttribs->GetSize() : 0; }

    // 0 ... 100.
    void SetProgressPercent(int percent);
    int GetProgressPercent();
    void SetBitmap(CNoxBitmap* bitmap); // not owned
    CNoxBitmap* GetBitmap();
    void SetComboDropheight(int height);
    int GetComboDropHeight();
    void SetTooltip(CNoxString text);
    CNoxString GetTooltip();

    CNoxGridCellDesign* GetDesign() const { return m_pDesign; }
    void SetDesign(CNoxGridCellDesign* design) { m_pDesign = design; }
    // Its own design, else its column's, else the grid's global design.
    CNoxGridCellDesign* GetActiveDesign() const;
    CNoxGridCol* GetColumn() const { return m_pCol; }
    CNoxFlags& GetState() { return m_State; }
    // Storage (column, row) of the cell; (-1, -1) when it is not found.
    CNoxPoint GetAbsoluteID() const;
    // Display position of the cell; (-1, -1) when it is not shown.
    CNoxPoint GetLogicID() const;
    void Redraw();

protected:
    USERATTRIB* _I_GetUserAttrib(const CNoxString& key);

    CNoxGridCol* m_pCol;
    CNoxGridCellDesign* m_pDesign;
    CNoxString m_Text;
    CNoxFlags m_State;
    int m_nSelItem;
    CNoxArray<USERATTRIB>* m_pAttribs;
};

// One column; owned by its grid, owns its cells.
class CMN_API CNoxGridCol : public CNoxObject
{
public:
    CNoxGridCol(CNoxGrid* grid, int rows, int width);
    CNoxGridCol(const CNoxGridCol&) = delete;
    CNoxGridCol& operator=(const CNoxGridCol&) = delete;
    virtual ~CNoxGridCol();

    CNoxString ToString() override;
    CNoxString GetClass() override;

    CNoxArray<CNoxGridCell*, CNoxGridCell*> m_Cells;
    CNoxGrid* m_pGrid;
    CNoxGridCellDesign* m_pDesign; // not owned
    int m_nWidth;
    CNoxString m_SortMethod;
    bool m_bSortAscending;
};

// The grid's in-place editor: a CNoxEdit that hands Escape to its grid,
// which then drops the edit.
class CMN_API CNoxGridEdit : public CNoxEdit
{
public:
    CNoxGrid* m_pGrid = nullptr;
    void EventHandler_KeyEvent(KeyEvent& event) override;
    void EventHandler_Mouse(CNoxMouseEvent& event) override;
    // Called as the editor opens: when a press of the left button opened
    // it, the second press of that double click, which comes to the
    // editor, selects the whole text, so that what is typed replaces it.
    void NoteOpening();

private:
    bool m_bOpenedByPress = false;
    DWORD m_nOpenTime = 0;
};

class CMN_API CNoxGrid : public CNoxWindow
{
public:
    enum : UINT
    {
        HOVER_TIMER = 87,       // the hover tool tip's delay timer
        HOVER_DELAY = 300,      // ms
        DROPLIST_ID = 80002,    // the drop-down list of a combo cell
        EDITOR_ID = 3099,       // the in-place editor
    };

    // What Print needs. The printable area is given in percent of the
    // page (left and right of its width, top and bottom of its height);
    // left == right and top == bottom take the whole page. A scale of 0
    // fits the grid's client width to the area's width and is replaced by
    // the scale used.
    struct PRINTINFO_GRID
    {
        double scale;
        CNoxString printerName;
        int left;
        int right;
        int top;
        int bottom;
        CNoxPrint::JobInfo job; // an output file: printed to the PDF printer
        PRINTINFO_GRID() : scale(0.0), left(0), right(0), top(0), bottom(0) {}
    };

    // The item list of a combo cell (not owned).
    struct CellDataContainer
    {
        CNoxGridCell* pCell;
        CNoxArray<CNoxDataObject>* pData;
        CellDataContainer() : pCell(nullptr), pData(nullptr) {}
    };

    // Records that a sent notification's value points to; they live on the
    // grid's stack for the duration of the send.
    struct DRAWRECORD
    {
        CNoxCanvas* pCanvas;
        CNoxSize Size;
        CNoxGridCell* pCell;
        CNoxPoint Pos;
    };
    struct CLICKRECORD
    {
        CNoxMouseEvent* pEvent;
        CNoxPoint Cell;
    };
    struct MOVERECORD
    {
        CNoxPoint From;
        CNoxPoint To;
    };
    struct KEYRECORD
    {
        DWORD nKey;
        CNoxPoint NewPos;
        CNoxPoint CurPos;
        CNoxGridCell* pCell;
    };

    enum RMMode
    {
        RM_NONE = 0,
        RM_MOVECOL = 3,
        RM_MOVEROW = 4,
        RM_MOVECELL = 5,
    };

    CNoxGrid();
    // Columns, cells and canvases are owned: a grid is not copied.
    CNoxGrid(const CNoxGrid&) = delete;
    CNoxGrid& operator=(const CNoxGrid&) = delete;

    // ---- Overrides of the window ----
    CNoxString ToString() override;
    CNoxString GetClass() override;
    ~CNoxGrid() override;
    void EventHandler_Mouse(CNoxMouseEvent& event) override;
    bool EventHandler_Timer(UINT id) override;
    void EventHandler_Paint(bool erase, CNoxCanvas& canvas, CNoxRect& update) override;
    void EventHandler_KeyEvent(KeyEvent& event) override;
    bool EventHandler_Scroll(ScrollEvent& event) override;
    bool EventHandler_NoxEvent(NoxNotification& notification) override;
    bool EventHandler_SetScrollbarPos(bool horizontal, CNoxScrollbar* bar) override;

    // ---- The thirteen operations of the grid, in slot order ----
    virtual bool EventHandler_OwnerDrawCell(CNoxCanvas* canvas, CNoxSize size, CNoxGridCell* cell, CNoxPoint pos);
    virtual bool Eventhandler_CellClicked(CNoxMouseEvent& event, CNoxPoint cell);
    virtual HCURSOR EventHandler_GetMoveCursor(RMMode mode);
    virtual void EventHandler_AdditionalDrawCell(CNoxCanvas* canvas, CNoxSize size, CNoxGridCell* cell,
                                                 CNoxPoint pos);
    virtual bool EventHandler_MoveRowCol(CNoxPoint from, CNoxPoint to);
    virtual void EventHandler_ComboSelChanged(CNoxGridCell* cell);
    virtual void EventHandler_CellButtonClicked(CNoxGridCell* cell);
    virtual void EventHandler_CellCheckboxChanged(CNoxGridCell* cell);
    virtual void EventHandler_BeginEditCell(CNoxGridCell* cell);
    virtual void EventHandler_ChangeEditCell(CNoxGridCell* cell);
    virtual void EventHandler_EndEditCell(CNoxGridCell* cell);
    virtual void Eventhandler_Keyboardautomation(CNoxGridCell* cell, DWORD key, CNoxPoint& newPosition);
    virtual void EventHandler_PrintPage(int page, int pages, CNoxCanvas* canvas, CNoxSize pageSize, CNoxRect area,
                                        CNoxRect range);

    // ---- Creation and structure ----
    bool Create(CNoxWindow* parent, CNoxRect rect, unsigned long long options, UINT id);
    bool Create(HWND parent, CNoxRect rect, unsigned long long options, UINT id);
    bool CreateFromFrame(CNoxWindow* frame, unsigned long long options, UINT id);
    bool CreateFromFrame(HWND frame, unsigned long long options, UINT id);
    void ResizeFromFrame(HWND frame, int col);
    void ResizeFromFrame(CNoxWindow* frame, int col);
    void AutoSize(int col);
    bool CreateGrid(int cols, int rows, int width, int height);
    void Reset();
    int AddCol(int pos, int width);
    int AddRow(int pos, int height);
    int AddCols(int n, int width);
    int AddRows(int n, int height);
    int RemoveCol(int col);
    int RemoveRow(int row);
    void MoveLogicCol(int from, int to);
    void MoveLogicRow(int from, int to);

    // ---- Counts and sizes (storage indexes) ----
    int GetColCount() const { return m_GridSize.cx; }
    int GetRowCount() const { return m_GridSize.cy; }
    CNoxSize GetGridSize() const { return m_GridSize; }
    int GetWidth(int col);
    void SetWidth(int col, int width);
    int GetHeight(int row);
    void SetHeight(int row, int height);
    CNoxSize GetCellSize(int x, int y);
    CNoxSize GetCellSizeLogic(int x, int y);

    // ---- Cells ----
    CNoxGridCell* GetCell(int x, int y);
    CNoxGridCell* GetCellSafe(int x, int y);
    CNoxGridCell* GetCellLogic(int x, int y);
    CNoxGridCell* GetCellSafeLogic(int x, int y);
    bool IsCellValid(CNoxPoint cell) const;

    // ---- Index mapping ----
    int GetColLogicID(int pos);
    int GetRowLogicID(int pos);
    CNoxPoint GetCellLogicID(int x, int y);
    CNoxPoint GetAbsolutCellByLogicCell(int x, int y);
    int GetColOrderID(int id);
    int GetRowOrderID(int id);
    CNoxPoint GetCellOrderID(int x, int y);
    CNoxPoint GetLogicCellByAbsoluteCell(int x, int y);
    // The orders as 16-bit entries (a grid of more than 65,535 rows or
    // columns cuts the indexes: such callers use the int forms).
    CNoxArray<unsigned short> GetLogicColOrder() const;
    CNoxArray<unsigned short> GetLogicRowOrder() const;
    void GetLogicColOrder(CNoxArray<int>& order) const { order = m_ColOrder; }
    void GetLogicRowOrder(CNoxArray<int>& order) const { order = m_RowOrder; }
    // Display position under a client point, (-1, -1) parts outside.
    CNoxPoint GetLogicCellByPoint(CNoxPoint point);

    // ---- Designs ----
    CNoxGridCellDesign* GetGlobalDesign() { return &m_GlobalDesign; }
    void SetGlobalDesign(CNoxGridCellDesign* design);
    CNoxGridCellDesign* GetHeaderDesign() { return &m_HeaderDesign; }
    CNoxGridCellDesign* GetColDesign(int col);
    void SetColDesign(int col, CNoxGridCellDesign* design);
    CNoxGridCellDesign* GetCellDesign(int x, int y);
    void SetCellDesign(int x, int y, CNoxGridCellDesign* design);
    void MakeListGrid(CNoxGridCellDesign* header);

    // ---- Item lists of cells ----
    void SetCellData(int x, int y, CNoxArray<CNoxDataObject>* data);
    CNoxArray<CNoxDataObject>* GetCellData(int x, int y);

    // ---- Merged blocks (storage indexes) ----
    bool Connect(int x, int y, int dx, int dy);
    void Disconnect(int x, int y);
    bool GetConnected(int x, int y, CNoxSize* span);
    int GetConnectedCount() const { return m_Connected.GetSize(); }

    // ---- Frozen part ----
    CNoxSize GetFrozen() const { return m_Frozen; }
    int GetFrozenCols() const { return m_Frozen.cx; }
    int GetFrozenRows() const { return m_Frozen.cy; }
    void SetFrozen(CNoxSize frozen) { m_Frozen = frozen; }
    void SetFrozen(int cols, int rows) { m_Frozen.Set(cols, rows); }
    void SetFrozenCols(int cols) { m_Frozen.cx = cols; }
    void SetFrozenRows(int rows) { m_Frozen.cy = rows; }
    bool GetFrozen(int x, int y) const { return x < m_Frozen.cx || y < m_Frozen.cy; }

    // ---- Options ----
    unsigned long long GetOptions() const { return m_Options.GetFlags(); }
    bool GetAutoScrollbarsEnabled() const { return !m_Options.IsSet(NOXGO_NOAUTOSCROLLBARS); }
    void SetAutoScrollbarsEnabled(bool on) { m_Options.Set(NOXGO_NOAUTOSCROLLBARS, !on); }
    bool GetShowCellFocus() const { return m_Options.IsSet(NOXGO_SHOWCELLFOCUS); }
    void SetShowCellFocus(bool on) { m_Options.Set(NOXGO_SHOWCELLFOCUS, on); }
    bool GetAutoSelectionEnabled() const { return m_Options.IsSet(NOXGO_AUTOSELECTION); }
    void SetAutoSelectionEnabled(bool on) { m_Options.Set(NOXGO_AUTOSELECTION, on); }
    bool GetKeyboardautomationEnabled() const { return m_Options.IsSet(NOXGO_KEYBOARDAUTOMATION); }
    void SetKeyboardautomationEnabled(bool on) { m_Options.Set(NOXGO_KEYBOARDAUTOMATION, on); }
    bool GetMouseTrackingEnabled() const { return m_Options.IsSet(NOXGO_MOUSETRACKING); }
    void SetMouseTrackingEnabled(bool on) { m_Options.Set(NOXGO_MOUSETRACKING, on); }
    void SetSelectionMode(bool line, bool multi, bool extended);
    bool GetSelectionModeLine() const { return m_Options.IsSet(NOXGO_SEL_LINE); }
    bool GetSelectionModeMulti() const { return m_Options.IsSet(NOXGO_SEL_MULTI); }
    bool GetSelectionModeExtended() const { return m_Options.IsSet(NOXGO_SEL_EXTENDED); }
    void LockUpdate(bool lock) { m_Options.Set(NOXGO_LOCKUPDATE, lock); }
    bool GetFrameEnabled() const { return m_Options.IsSet(NOXGO_FRAME); }
    void SetFrameEnabled(bool on) { m_Options.Set(NOXGO_FRAME, on); }

    // ---- Other settings ----
    CNoxSize GetScrollLineSize() const { return m_ScrollLine; }
    void SetScrollLineSize(CNoxSize size) { m_ScrollLine = size; }
    int GetResizeRecognitionSpace() const { return m_nResizeSpace; }
    void SetResizeRecognitionSpace(int space) { m_nResizeSpace = space; }
    CNoxSize GetMinCellDragSize() const { return m_MinDragSize; }
    void SetMinCellDragSize(CNoxSize size);
    double GetMoveTransparence() const { return m_dMoveTransparence; }
    void SetMoveTransparence(double percent);
    char GetpasswordChar() const { return m_cPasswordChar; }
    void SetPasswordChar(char c) { m_cPasswordChar = c; }
    CNoxPoint GetLogicFocusedCell() const { return m_FocusCell; }
    void SetLogicFocusedCell(int x, int y, bool redraw);
    CNoxPoint GetHoverCell() const { return m_HoverCell; }
    unsigned short GetSelectedLine() const { return (unsigned short)m_nSelectedLine; }
    CNoxPoint GetScrollPosition() const { return m_ScrollPos; }
    CNoxSize GetScrollRange() const { return m_ScrollRange; }
    CNoxSize GetFrozenExtent() const { return m_FrozenExtent; }
    static HCURSOR GetSortCursor();
    static int GetRunningInstances();

    // ---- Selection and fitting ----
    void SelectRow(int row, bool select, bool redraw);
    void ClearSelection(bool redraw);
    // Storage rows whose cell in column 0 is selected, last row first.
    void GetSelectedLines(CNoxArray<unsigned short>& lines);
    void GetSelectedLines(CNoxArray<int>& lines);
    void FitRowLogic(int y, bool grow, bool shrink, bool redraw);
    void FitColLogic(int x, bool grow, bool shrink, bool redraw);
    // The column at display x takes the widest text of its cells, the row
    // at display y the highest text of its cells.
    void FitCellLogic(int x, int y, bool grow, bool shrink, bool redraw);
    int GetDragMode() const { return m_nDragMode; }
    int GetClickState() const { return m_nClickState; }

    // ---- Sorting (storage columns) ----
    void SetColSortMethod_Alpha(int col);
    void SetColSortMethod_Number(int col);
    // "[D]" and the date format of CNoxTime::FromString.
    void SetColSortMethod_Date(int col, CNoxString format);
    CNoxString GetColSortMethod(int col);
    bool GetColSortedAscending(int col);
    // Sorts the rows below the frozen ones by the column; storage row 0
    // stays at display position 0.
    void SortCol(int col, bool ascending);

    // ---- Printing ----
    // Pages run left to right, then top to bottom; the frozen columns and
    // rows are printed on every page. EventHandler_PrintPage gets the
    // display range of each page as (first column, first row, end column,
    // end row), the ends exclusive.
    bool Print(PRINTINFO_GRID& info);

    // ---- Control cells and keys ----
    // A cell outside the frozen part handled as if clicked with the left
    // button (a button cell is pressed and released).
    void ActivateLogicCell(int x, int y);
    bool IsEditing() const { return m_Edit.GetHWnd() != nullptr; }
    bool IsDropDownOpen() const;
    CNoxList* GetDropDownList() const { return m_pDropList; }

    // ---- Drawing ----
    void Redraw();
    CNoxRect GetCellRectLogic(int x, int y);
    CNoxRect GetCellRectAbsolut(int x, int y);
    // One cell drawn at (0, 0) of the canvas, as the grid draws it.
    void DrawCell(CNoxCanvas* canvas, CNoxSize size, CNoxGridCell* cell, CNoxPoint pos)
    {
        _I_DrawCell(canvas, size, cell, pos);
    }

    // ---- The sort comparators (qsort elements are pointers to 8-bit keys) ----
    // The collation of the thread's locale, ignoring case (_stricoll).
    static int _I_compareText(const void* a, const void* b);
    // As the text comparator: callers write date keys as texts whose text
    // order is their date order.
    static int _I_compareDate(const void* a, const void* b);
    // The leading number of each key (no number counts as 0): -1, 0 or 1.
    // The decimal separator is the user's locale's ("1,5" in German) or ".".
    static int _I_compareNumber(const void* a, const void* b);
    // The leading number of an 8-bit text, read as atof reads it but with
    // decimal or "." as the decimal separator; decimal 0 stands for the user's
    // locale's separator. No number gives 0. A currency sign (euro, dollar,
    // pound, yen) may stand before the number, a sign before or after it.
    // The user's group separator counts as one where the number is written
    // in thousands groups ("1.000.000", "1.234,5": more than one group, or
    // a decimal separator after them); a single group ("5.944") only when
    // columnGroups says that the numbers of its column all group.
    static double _I_ReadNumber(const char* text, char decimal);
    static double _I_ReadNumber(const char* text, char decimal, bool columnGroups);
    // How the leading number of a text uses the group separator: 1 only in
    // the places of thousands groups ("5.944", "1.234,5"), -1 otherwise
    // ("1.5", "1234.567", "0.500"), 0 not at all. A column groups when one
    // of its numbers gives 1 and none -1.
    static int _I_GroupUse(const char* text, char decimal);
    // The decimal and group separators of the user's locale (read once).
    static char _I_LocaleDecimal();
    static char _I_LocaleGroup();

protected:
    friend class CNoxGridCell;

    // Notifications.
    LRESULT _I_SendGridNotify(UINT code, void* record, int preset, NoxNotification& out);
    void _I_NotifyParentWithCell(UINT code, CNoxGridCell* cell);

    // Drawing.
    void _I_Redraw();
    void _I_Draw(CNoxCanvas& canvas);
    void _I_SupplyScrollbars();
    void _I_CalcExtents();
    void _I_DRAWFROZEN(CNoxCanvas& canvas);
    void _I_DrawNonFrozen(CNoxCanvas& canvas);
    void _I_DrawCellAt(CNoxCanvas& target, int x, int y, CNoxSize size, CNoxGridCell* cell, CNoxPoint pos);
    CNoxCanvas* _I_RequestDC(CNoxSize size);
    void _I_DrawCell(CNoxCanvas* canvas, CNoxSize size, CNoxGridCell* cell, CNoxPoint pos);
    void _I_DrawFrames(CNoxCanvas* canvas, CNoxSize size, CNoxGridCellDesign* design);
    bool _I_DrawCtrlCell(CNoxCanvas* canvas, CNoxSize size, CNoxGridCell* cell, CNoxGridCellDesign* design,
                         CNoxRect& rect);
    void _I_RedrawCell(CNoxGridCell* cell);
    HFONT _I_CellFont(CNoxGridCellDesign* design);
    HFONT _I_PrintFont(HFONT font);
    // Storage row of a row's display position (the order list's default
    // entry when out of range), and of a column.
    int _I_RowAt(int pos) { return m_RowOrder[pos]; }
    int _I_ColAt(int pos) { return m_ColOrder[pos]; }
    // Mouse (NoxGridMouse.cpp).
    HCURSOR _I_HandleResizeCursor();
    void _I_ApplyCursor(HCURSOR cursor);
    void _I_MouseDown(CNoxMouseEvent& event);
    void _I_MouseUp(CNoxMouseEvent& event);
    void _I_MouseMove(CNoxMouseEvent& event);
    void _I_Wheel(CNoxMouseEvent& event);
    bool _I_Select();
    void _I_Capture();
    void _I_Uncapture();
    CNoxSize _I_CalcCellTextExtend(CNoxGridCell* cell);
    void _I_SetScroll(bool horizontal, int pos);

    // Sorting and printing (NoxGridSort.cpp).
    bool _I_IsSortCell(CNoxPoint pos);
    void _I_PrintPage(CNoxCanvas* canvas, CNoxRect area, CNoxRect range);
    // Clip of a cell's text: on a printed page the cell is drawn at its
    // place (the viewport moved there) inside the page's printable area.
    void _I_CellClip(CNoxCanvas* canvas, CNoxRect rect);
    void _I_CellUnclip(CNoxCanvas* canvas);

    // Control cells, editor and keys (NoxGridControls.cpp).
    void _I_HandleCtrlCell(CNoxMouseEvent& event, CNoxPoint cell, CNoxGridCellDesign* design);
    void _I_OpenCombo(CNoxGridCell* cell);
    void _I_CloseCombo();
    void _I_StartEdit(CNoxPoint cell, CNoxGridCellDesign* design);
    void _I_CloseEdit();
    void _I_CancelEdit();
    void _I_KeyboardAutomation(DWORD key);
    void _I_ScrollIntoView(CNoxPoint pos);
    friend class CNoxGridEdit;

    CNoxFlags m_Options;
    CNoxFlags m_EditStyle;
    CNoxWindow* m_pParentWnd;
    CNoxArray<CNoxGridCol*, CNoxGridCol*> m_Cols;
    // Held as int: a grid may have more than 65,535 rows.
    CNoxArray<int> m_ColOrder;
    CNoxArray<int> m_RowOrder;
    CNoxGridCellDesign m_GlobalDesign;
    CNoxGridCellDesign m_HeaderDesign;
    CNoxArray<int> m_RowHeights;
    CNoxSize m_GridSize;
    CNoxSize m_Frozen;
    CNoxSize m_CellDCSize;
    CNoxSize m_FrozenExtent;
    CNoxSize m_TotalExtent;
    CNoxSize m_ScrollRange;
    CNoxSize m_ScrollLine;
    CNoxSize m_GridClientSize;
    CNoxSize m_MinDragSize;
    CNoxSize m_EditBoxSize;
    CNoxPoint m_ScrollPos;
    CNoxPoint m_MouseCell;
    CNoxPoint m_HoverCell;
    CNoxPoint m_FocusCell;
    CNoxPoint m_ResizeCell;
    CNoxPoint m_MoveTarget;
    CNoxPoint m_MoveSource;
    CNoxPoint m_GrabOffset;
    CNoxPoint m_PressedCell;
    CNoxPoint m_SelAnchor;
    CNoxPoint m_MouseDown;
    CNoxPoint m_EditCell;
    CNoxRect m_TextRect;
    CNoxRect m_DragRect;
    CNoxArray<CellDataContainer> m_CellData;
    CNoxCanvas m_CellDC;
    CNoxCanvas m_BitmapDC;
    CNoxArray<CNoxRect> m_Connected;
    int m_nDragMode;
    int m_nResizeSpace;
    int m_nSelectedLine;
    CNoxCanvas m_DragDC;
    double m_dMoveTransparence;
    double m_dPrintScale;
    CNoxList* m_pDropList;
    CNoxGridCell* m_pDropCell;
    char m_cPasswordChar;
    int m_nClickState;
    CNoxGridEdit m_Edit;
    CNoxToolTip m_ToolTip;
    bool m_bPrinting;
    HFONT m_hPrintFont;
    HFONT m_hEditFont;
    // The edited cell's text before editing (Escape puts it back).
    CNoxString m_EditOriginal;
    // Where the last mouse event (not the wheel) was, client coordinates.
    CNoxPoint m_LastPointer;
    // While printing: the page's printable area as a device region.
    HRGN m_hPrintClip;
};
