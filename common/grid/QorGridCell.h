// CQorGridCell: one cell of the owner-drawn grid CQorGrid. It keeps its text
// as a list of lines, its colours, the style word, two extended style words
// and the flag word (bits in QorGridBits.h), keyed attributes, a tool tip,
// an optional bitmap, a font description, the sort state of a title cell,
// the corner marks and the in-place controls it opens. Its grid line creates
// it, gives it the grid's defaults and deletes it.
//
// Positions: the stored index (x = row, y = line) addresses the grid's
// tables, the display index the order on screen; the pixel position is the
// cell's top-left corner in the whole grid before scrolling.
#pragma once
#include "CmnDefs.h"
#include "QorGridBits.h"
#include "GridCompanions.h"
#include <uxtheme.h>

class CQorGrid;

// The tree data of a tree cell, held by the first cell of a line.
struct GRIDTREEITEM
{
    UINT id = 0;              // (UINT)-1 the root, 0 none
    UINT parentId = 0;        // (UINT)-1 top level
    CString text;
    bool expanded = false;
    bool checked = false;
    HICON checkedPicture = nullptr;
    HICON uncheckedPicture = nullptr;
    HICON selectedIcon = nullptr;
    HICON normalIcon = nullptr;
    void* userData = nullptr;
    int level = 0;
};

class CMN_API CQorGridCell
{
public:
    // The corner marks of a cell, created on first use.
    struct CORNERMARKS
    {
        COLORREF topLeft;
        COLORREF topRight;
        COLORREF bottomRight;
        COLORREF bottomLeft;
        int size;
    };

    CQorGridCell();
    virtual ~CQorGridCell();
    CQorGridCell(const CQorGridCell&) = delete;
    CQorGridCell& operator=(const CQorGridCell&) = delete;

    // ---- text ---------------------------------------------------------------
    // Measures the text lines (maximum width and height, auto height, text
    // extent) in the grid's drawing DC; breaking lines (QGS_TEXTBREAK) is
    // only measured, the stored lines stay as they are.
    void SetCellText();
    // Re-splits the lines at line breaks; empty lines disappear. With
    // QGSX_DECIMAL the grid's decimal character becomes ".".
    void ProcessText();
    void ClearCellText();
    // When changed (QGF_CHANGED): font description and font from the grid's
    // standard cell font if missing, measuring, selection colour.
    void Refresh();
    CStringArray* GetCellText() { return &m_Text; }
    void AddCellText(CString line);

    // The measured extent turned for rotated text (QGSX_ROTATE90/270).
    static CSize RotatedExtent(CSize extent);

    // ---- attributes and tool tip --------------------------------------------
    void SetAttrib(CString key, CString value);
    CString GetAttrib(CString key);
    void ClearAttrib();
    // An empty text on a cell without the record makes none (a list sets
    // or clears the tips of a whole column).
    void SetToolTip(CString text)
    {
        if (m_pExtra || !text.IsEmpty())
            I_Extra().toolTip = text;
    }
    CString GetToolTip() const { return m_pExtra ? m_pExtra->toolTip : CString(); }

    // ---- bitmap, font, colours ----------------------------------------------
    void SetCellBitmap(UINT id);
    // A bitmap the caller keeps owning (NULL: none); a bitmap the cell made
    // itself is deleted and the bitmap number becomes 0.
    void SetCellBitmap(CBitmap* bitmap);
    // A literal number names a bitmap id, not a pointer.
    void SetCellBitmap(int id) { SetCellBitmap((UINT)id); }
    UINT GetCellBitmap() const { return m_pExtra ? m_pExtra->bitmapId : 0; }
    CBitmap* GetBitmapPointer() const { return m_pExtra ? m_pExtra->bitmap : nullptr; }
    // Form grid: a picture that stays the caller's (NULL: none).
    void SetBitmapPointer(CBitmap* bitmap)
    {
        SetCellBitmap(0);
        if (bitmap || m_pExtra)
            I_Extra().bitmap = bitmap;
    }
    COLORREF SetCellTransColor(COLORREF colour);
    void SetCellFont(CFont* font);
    void SetCellFont(const LOGFONTW& font);
    LOGFONTW GetCellFont() const;
    bool HasFontDescription() const { return m_pLogFont != nullptr; }
    void SetFontPointer(CFont* font) { m_pFont = font; }
    CFont* GetFontPointer() const { return m_pFont; }
    UINT GetSelColor() const { return m_crSelection; }

    void SetBkColor(COLORREF colour) { m_crBackground = colour; SetFlag(QGF_CHANGED, true); }
    COLORREF GetBkColor() const { return m_crBackground; }
    void SetTextColor(COLORREF colour) { m_crText = colour; SetFlag(QGF_CHANGED, true); }
    COLORREF GetTextColor() const { return m_crText; }
    void SetFrameColor(COLORREF colour) { m_crFrame = colour; SetFlag(QGF_CHANGED, true); }
    COLORREF GetFrameColor() const { return m_crFrame; }

    // ---- styles (every style setter writes both style fields) ---------------
    void SetStyle(UINT style) { m_nStyle = m_nStyleCopy = style; SetFlag(QGF_CHANGED, true); }
    UINT GetStyle() const { return m_nStyle; }
    void SetStyleEx(ULONGLONG style) { m_nStyleEx = style; SetFlag(QGF_CHANGED, true); }
    ULONGLONG GetStyleEx() const { return m_nStyleEx; }
    void SetStyleEx2(ULONGLONG style) { m_nStyleEx2 = style; SetFlag(QGF_CHANGED, true); }
    ULONGLONG GetStyleEx2() const { return m_nStyleEx2; }
    CString GetDateTimeFormat() const { return m_pExtra ? m_pExtra->dateTimeFormat : CString(); }

    // ---- indexes, positions, sizes ------------------------------------------
    void SetParent(CQorGrid* grid) { m_pGrid = grid; }
    CQorGrid* GetParent() const { return m_pGrid; }
    void SetCellID(int x, int y) { m_nX = x; m_nY = y; }
    int GetX() const { return m_nX; }
    int GetY() const { return m_nY; }
    void SetWinID(UINT id) { m_nWinId = id; }
    UINT GetWinID() const { return m_nWinId; }
    void SetDisplayIndex(int x, int y) { m_nDisplayX = x; m_nDisplayY = y; }
    void SetDisplayX(int x) { m_nDisplayX = x; }
    int GetDisplayX() const { return m_nDisplayX; }
    int GetDisplayY() const { return m_nDisplayY; }
    void SetCellPos(int x, int y) { m_nPosX = x; m_nPosY = y; }
    void SetCellPosX(int x) { m_nPosX = x; }
    void SetCellPosY(int y) { m_nPosY = y; }
    int GetPosX() const { return m_nPosX; }
    int GetPosY() const { return m_nPosY; }
    void SetCellSize(int width, int height) { m_nWidth = width; m_nHeight = height; }
    void SetCellWidth(int width) { m_nWidth = width; }
    void SetCellHeight(int height) { m_nHeight = height; }
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    // Moves the position by (-dx, -dy).
    void Replace(int dx, int dy) { m_nPosX -= dx; m_nPosY -= dy; }
    // A connected cell takes the size of its merged range.
    void UpdateCellPos();
    // Stored index of the top-left cell of the merge covering this cell.
    void SetMaster(int x, int y)
    {
        if (m_pExtra || x != -1 || y != -1) {
            I_Extra().masterX = x;
            I_Extra().masterY = y;
        }
    }
    int GetMasterX() const { return m_pExtra ? m_pExtra->masterX : -1; }
    int GetMasterY() const { return m_pExtra ? m_pExtra->masterY : -1; }
    // The line this cell's line is chained to; -1 none.
    void SetChainTarget(int line)
    {
        if (m_pExtra || line != -1)
            I_Extra().chain = line;
    }
    int GetChainTarget() const { return m_pExtra ? m_pExtra->chain : -1; }

    void SetMaxCell(int cx, int cy) { m_TextExtent = CSize(cx, cy); }
    CSize GetTextExtent() const { return m_TextExtent; }
    int GetMaxWidth() const { return GetBitmapPointer() ? m_nMaxWidth : m_nMaxWidth + 10; }
    int GetMaxHeight() const { return m_nMaxHeight; }
    int GetAutoHeight() const { return m_nAutoHeight + 4; }
    CDC* GetCellDC() const { return m_pDrawDC; }

    // ---- selection, sorting, tree, controls ---------------------------------
    bool GetSelected() const { return IsFlagSet(QGF_SELECTED); }
    void SetSelected(bool selected);
    void SetSortable(bool sortable) { SetFlag(QGF_SORTABLE, sortable); }
    bool GetSortable() const { return IsFlagSet(QGF_SORTABLE); }
    // Only on a sortable cell; 1 and 2 are exchanged on the way in.
    void SetSortMode(int mode);
    int GetSortMode() const { return m_pExtra ? m_pExtra->sortMode : 0; }
    bool ValidTreeItem();
    void SetTreeItemID(UINT id);
    GRIDTREEITEM* GetTreeItemPointer() const { return m_pTreeItem; }
    int GetCurSel() const { return m_pExtra ? m_pExtra->curSel : -1; }
    // Below the number of lines, else -1 (a negative index is kept); the
    // cell is repainted unless the grid's update is locked.
    void SetCurSel(int selection);
    int GetLastSel();
    CGridListBox* GetLBPointer() const { return m_pExtra ? m_pExtra->listBox : nullptr; }
    CComboBox* GetCBPointer() const { return m_pExtra ? m_pExtra->comboBox : nullptr; }
    CButton* GetCheckPointer() const { return m_pExtra ? m_pExtra->checkBox : nullptr; }
    CButton* GetButtonPointer() const { return m_pExtra ? m_pExtra->button : nullptr; }
    CQorGridEdit* GetEditPointer() const { return m_pExtra ? m_pExtra->edit : nullptr; }
    CORNERMARKS* GetCornerMarks() const { return m_pExtra ? m_pExtra->corners : nullptr; }

    // ---- focus and the in-place editor --------------------------------------
    // The cell whose in-place editor is open in this process, or NULL.
    static CQorGridCell* GetActiveCell() { return s_pActiveCell; }
    bool GetEditKilledByEnter() const { return (m_nFlags & QGF_EDIT_ENTER) != 0; }
    bool GetEditClosedByTab() const { return (m_nFlags & QGF_EDIT_TAB) != 0; }
    // Set while a cell is dragged with the mouse and after a double click
    // fitted a row or line, so that the next button-up neither notifies nor
    // sorts; every cell's LButtonUp resets it.
    static bool IsCellMoving() { return s_bCellMoving; }
    static void SetCellMoving(bool on) { s_bCellMoving = on; }
    // Opens the in-place editor over the cell in the grid's drawing window
    // with the cell's text and font; NULL when it cannot (read-only cell, no
    // drawing window). An editor open elsewhere is closed first.
    CQorGridEdit* EditLine();
    // Takes the editor's text into the cell and destroys the editor.
    void OnKillEditFocus();
    // Ends the open editor (byMouse: closed by a click), after the checks
    // the grid's EditException hook may refuse.
    void CloseEdit(bool byMouse);
    // Closed by Tab: flag 0x1 set, 0x2 cleared, then the SwitchFocus hook.
    void CloseEditByTab();
    // Clear flag 0x2 and ask the grid's OnCloseEditByEnter / -Escape hook.
    bool EditCloseEnter();
    bool EditEscape();
    // An arrow key in the editor: remembered; with the cell's notify bit of
    // that direction the grid moves the edit on (CQorGrid::EditNotify).
    void EditNotify(UINT key);
    UINT GetLastEditKey() const { return m_pExtra ? m_pExtra->lastEditKey : 0; }
    // Each text change of the editor: the grid's GridCellEditInProgress hook.
    void NotifyEditChange();
    // The editor is open, its suggestions are on and it has a list.
    bool IsEditSuggestion();
    // Selection change of the drop-down list of a combo cell: repaint, the
    // list's selection kept, then the grid's GridComboSelChange hook.
    void SelChangeCombo();
    // Destroys the open drop-down list of the cell.
    void CloseComboBox();
    // The cell's drop-down list, made and shown by the caller (the combo
    // cell's opening); the cell owns it from here on.
    void AttachComboBox(CComboBox* combo) { I_Extra().comboBox = combo; }
    // Marks the cell focused and makes it the grid's current cell.
    CWnd* SetFocus();
    void HideFocus();
    void ShowFocus();
    // A key message of the drawing window for this cell; 1 consumed, 0 not.
    // The cell's own key moves come with its key handling: nothing yet.
    int ProcessCellMessage(MSG* msg);
    // An editor over the label of the cell's tree item (not for a locked
    // cell); EndEditLabel takes its text into the label after the checks.
    void EditLabel();
    void EndEditLabel();
    // The four corner colours and the corner size; the setters make the
    // corner record (0x00FF0000 and 5) on first use, GetCornerWidth is 0
    // without one.
    void SetCornerColors(COLORREF topLeft, COLORREF topRight, COLORREF bottomLeft, COLORREF bottomRight);
    void GetCornerColors(COLORREF& topLeft, COLORREF& topRight, COLORREF& bottomLeft, COLORREF& bottomRight);
    void SetCornerWidth(int width);
    int GetCornerWidth() const;
    // The cell rectangle in the drawing window.
    CRect GetCellRect() const { return CRect(m_nPosX, m_nPosY, m_nPosX + m_nWidth, m_nPosY + m_nHeight); }

    // Makes the cell the grid's current cell as a plain click in its middle
    // would; an open editor then gets the focus.
    void Activate();
    void Focus() { Activate(); }
    // After a change in the open drop-down list: the selection taken when
    // the grid marked a change, repaint, the GridComboSelChange hook.
    void OnComboBox();
    void ComboBoxEvent() { OnComboBox(); }
    // The grid's timer 25 closes the list, then SwitchFocus moves on.
    void CloseComboByTab();
    // Marks a change of the drop-down list's selection for OnComboBox.
    static void SetComboChanged(bool changed) { s_bComboChanged = changed; }
    // A date cell's value changed: the grid's EndControlCell (x, y, 0).
    void NotifyTimeChange();

    // ---- mouse (points relative to the cell's top-left corner) -------------
    void LButtonDown(UINT flags, CPoint point);
    void LButtonUp(UINT flags, CPoint point);
    void LButtonDblClk(UINT flags, CPoint point);
    // The resize zones at the borders and the cursor over them.
    void MouseMove(UINT flags, CPoint point);
    void RButtonDown(UINT flags, CPoint point);
    void RButtonUp(UINT flags, CPoint point);
    // A point of the grid's drawing window into cell coordinates.
    void CalcMousePos(CPoint& point) const;
    // ---- small operations of the cell's keys and painting ---------------------
    // The changed flag (0x40): the text is measured again before the next paint.
    void SetModify() { SetFlag(QGF_CHANGED, true); }
    bool GetModified() const { return IsFlagSet(QGF_CHANGED); }
    void ThreadRedraw() { SetFlag(QGF_THREADREDRAW, false); }
    CQorGrid* GetGridPointer() const { return m_pGrid; }
    // The cell picture into the grid's picture, clipped to the scrolling
    // area unless the cell is fixed on an axis; with a drawing DC of the cell
    // the grid picture goes on screen.
    void BlitCellEx();
    // The lines trimmed and joined with one blank into one line, measured
    // and painted again.
    void CalcTextToMultilineViaSingleline();
    // The grid's GridMouseWheel hook with the same arguments.
    void MouseWheel(UINT flags, short delta, CPoint point);
    // For a cell shown on its own: whether the point of the drawing window
    // lies strictly between the left and right (top and bottom) edges of
    // the cell rectangle; false for a covered cell.
    bool MouseInX(CPoint point) const;
    bool MouseInY(CPoint point) const;
    // The cell rectangle in the drawing window at the grid's scroll position
    // (no offset on an axis on which the cell is fixed).
    void GetClientRect(CRect& rect) const;

    // ---- control cells ------------------------------------------------------
    // Creates the list control of a list cell over the cell (one pixel in),
    // in the cell's font, reporting its mouse to the grid; the cell owns it.
    CGridListBox* CreateListBox();
    void SetCheck(bool checked);
    bool GetCheckboxCheck() const { return IsFlagSet(QGF_CHECKED); }
    void SetCellButtonEnabled(bool enabled) { SetFlag(QGF_ENABLED, enabled); }
    bool GetCellButtonEnabled() const { return IsFlagSet(QGF_ENABLED); }
    // The format of a date cell's text; empty: "YYYY/DD/MM hh:mm".
    void SetDateTimeFormat(CString format)
    {
        if (m_pExtra || !format.IsEmpty())
            I_Extra().dateTimeFormat = format;
        SetFlag(QGF_CHANGED, true);
    }
    CDateTimeCtrl* GetDateTimePointer() const { return m_pExtra ? m_pExtra->dateTime : nullptr; }
    // The allowed values of an edit cell, checked with QGSX_RANGECHECK.
    void SetRange(CString range)
    {
        if (m_pExtra || !range.IsEmpty())
            I_Extra().range = range;
    }
    CString GetRange() const { return m_pExtra ? m_pExtra->range : CString(); }
    // Whether the last click on the date cell lay on its drop-down button.
    bool GetDropDownHit() const { return m_pExtra && m_pExtra->dropDownHit; }
    // Takes the picker's date into the cell as its only line and closes
    // the picker; false when this cell's picker is not the open control.
    bool CloseDateTimeCell();
    bool DTEditEnter();
    bool DTEditEscape();
    bool DTEditTab();
    // The thread's mouse hook while a control or editor of a cell is open:
    // a click outside the control closes it.
    static LRESULT CALLBACK MouseCallBack(int code, WPARAM wParam, LPARAM lParam);
    // The screen rectangle in which clicks keep the open control open.
    static CRect GetActiveRect() { return s_ActiveRect; }

    // ---- tree item ------------------------------------------------------------
    // A copy of the record; a default record when the cell has none.
    GRIDTREEITEM GetItem() const;
    // Every field but the id and the parent id.
    void SetItem(GRIDTREEITEM item);
    void SetParentItem(UINT id);
    void SetTreeLevel(int level);
    // The item becomes the root: id -1.
    void DeclareRoot() { SetTreeItemID((UINT)-1); }
    int GetLevel();
    // The left edge of the tree check box as last painted.
    int GetTreeCheckLeft() const { return m_pExtra ? m_pExtra->checkLeft : 0; }

    // ---- painting -----------------------------------------------------------
    // Paints the cell with its top-left corner at (x, y) into dc; every size
    // is multiplied by scale. plain: white background and black text (the
    // printing code); the screen passes false.
    void PrintCell(CDC* dc, int x, int y, double scale, bool plain);
    // The bar and percentage of a progress cell (from PrintCell).
    void DrawProgress(CDC* dc, double scale, int x, int y);
    // Paints a shown cell into the grid's shared cell picture at (0, 0).
    void DrawCellQuick();
    // DrawCellQuick, then the grid's visible-window pass.
    void DrawCell();
    // Marks the cell changed and paints it into the cell picture.
    void CheckExStyle();
    // Paints the cell (a covered cell: its merge master) and copies it into
    // the grid's memory picture at its place on screen.
    void BlitCell();
    // The cell's font with the style's underline, strike-out, italic, bold
    // and rotation, its height multiplied by scale; the description itself
    // stays as it is.
    bool MakeCellFont(CFont* font, double scale);
    // The clock a date cell without text takes its date from; NULL is the
    // system clock. For tests.
    static void SetPaintClock(COleDateTime (*clock)()) { s_pClock = clock; }

    // ---- flag word ----------------------------------------------------------
    void SetFlag(DWORD bits, bool on) { m_nFlags = on ? (m_nFlags | bits) : (m_nFlags & ~bits); }
    void ToggleFlag(DWORD bits) { m_nFlags ^= bits; }
    bool IsFlagSet(DWORD bits) const { return (m_nFlags & bits) == bits; }
    DWORD GetFlags() const { return m_nFlags; }

protected:
    void TestForTextBreak(int line);
    // The painter of tree cells (from PrintCell).
    void PrintTreeCell(CDC* dc, int x, int y, double scale, bool plain);
    // The control handlers of a click.
    void HandleCellCheckbox();
    void ButtonCellHandle();
    void HandleComboCell();
    void HandleDateTimeCell();
    // The cell rectangle in the drawing window at the grid's scroll position.
    CRect I_ControlRect() const;
    // The editor font of the cell's font description with the style's
    // underline, strike-out, italic and bold; false without a description.
    bool I_MakeEditFont();
    void I_InstallMouseHook();
    void I_RemoveMouseHook();
    // The checks before an edited text is taken: EditException 1 for an
    // empty text that must not be, 2 for one outside the range.
    bool I_EditAccepted(const CString& text);
    void I_KeepRefusedEdit();
    // Takes the editor's text into the cell and destroys the editor.
    void I_TakeEdit();
    // A growing editor got more lines than it shows: the line grows, the
    // grid scrolls it into view and the editor follows.
    void I_GrowWithEdit();
    // The label of the cell's tree item in the drawing window.
    CRect I_LabelRect() const;
    // Sets at most one resize-zone flag for the point; askGrid: a left or
    // top zone also needs the neighbour's consent.
    void I_FindResizeZone(CPoint point, bool askGrid);
    // Repaints the cell and copies it onto the screen.
    void I_Repaint();
    // Whether the editor's text lies in the cell's range: entries split at
    // ";", "NULL" the empty text, "low-high" a span.
    bool CheckRange();
    void CornerConfig();
    int I_LineHeight(CDC* dc) const;
    // The two paths of PrintCell; L, T, R, B are the frame insets.
    void I_PaintText(CDC* dc, int x, int y, int W, int H, double scale, int L, int T, int R, int B);
    void I_PaintKind(CDC* dc, int x, int y, int W, int H, double scale, bool plain, int L, int T, int R, int B);
    void I_PaintBitmap(CDC* dc, int x, int y, int W, int H, double scale, int L, int T, int R, int B);
    void I_PaintFrame(CDC* dc, int x, int y, int W, int H, double scale, int& L, int& T, int& R, int& B);
    void I_PaintCorners(CDC* dc, int x, int y, int W, int H, double scale);
    void I_PaintOwnerDrawn(CDC* dc, int x, int y, int W, int H, double scale, bool plain);
    // The visual style class on the grid's drawing window; NULL when off.
    HTHEME I_OpenTheme(const wchar_t* classes) const;

    // What few cells have: texts, the attribute store, the in-place controls
    // and the corner marks, made on first use so that a plain cell stays
    // small (a list of 100,000 cells is 100,000 cell records). The cell owns
    // every control and font in it.
    struct CELLEXTRA
    {
        CString dateTimeFormat;
        CString range;
        CString toolTip;
        // The editor's text as last accepted by the number filter.
        CString editBefore;
        CMapStringToString attribKeys{10};
        CStringArray attribValues;
        CButton* button = nullptr;
        CButton* checkBox = nullptr;
        CGridListBox* listBox = nullptr;
        CFont* listFont = nullptr;
        CComboBox* comboBox = nullptr;
        CQorGridEdit* edit = nullptr;
        CFont* editFont = nullptr;
        CDateTimeCtrl* dateTime = nullptr;
        HHOOK mouseHook = nullptr;
        CORNERMARKS* corners = nullptr;
        CBitmap* bitmap = nullptr;
        UINT bitmapId = 0;
        // The stored index of the merge master; -1 none.
        int masterX = -1, masterY = -1;
        // The line this cell's line is chained to; -1 none.
        int chain = -1;
        int sortMode = 0;
        int curSel = -1;
        UINT savedStyle = 0;
        UINT lastEditKey = 0;
        COLORREF transparent = 0x00FFFFFF;
        int checkLeft = 0;
        bool dropDownHit = false;
        bool inEditChange = false;
    };
    // For writing: makes the record when the cell has none.
    CELLEXTRA& I_Extra();
    // For reading: an empty record when the cell has none.
    const CELLEXTRA& I_Ext() const;
    // The shared copy of a font description: equal descriptions share one
    // copy that lives as long as the process, so that a cell holds a pointer
    // instead of a description of its own.
    static const LOGFONTW* I_SharedFont(const LOGFONTW& font);

    // Fields side by side without gaps: a list holds many cells.
    COLORREF m_crBackground;
    COLORREF m_crText;
    COLORREF m_crFrame;
    UINT m_nStyleCopy;
    CStringArray m_Text;
    ULONGLONG m_nStyleEx;
    ULONGLONG m_nStyleEx2;
    int m_nWidth, m_nHeight;
    int m_nPosX, m_nPosY;
    int m_nX, m_nY;
    int m_nDisplayX, m_nDisplayY;
    CFont* m_pFont;
    GRIDTREEITEM* m_pTreeItem;
    CDC* m_pDrawDC;
    const LOGFONTW* m_pLogFont;
    UINT m_nFlags;
    CSize m_TextExtent;
    int m_nMaxWidth;
    int m_nMaxHeight;
    int m_nAutoHeight;
    UINT m_nStyle;
    UINT m_nWinId;
    COLORREF m_crSelection;
    CELLEXTRA* m_pExtra = nullptr;
    CQorGrid* m_pGrid;

    // Shared by every grid of the process (the user-interface thread only):
    // the cell whose in-place control is open, the open editor, its screen
    // rectangle and the marker that a combo selection changed.
    static CQorGridCell* s_pActiveCell;
    static CQorGridEdit* s_pOpenEdit;
    static CRect s_ActiveRect;
    static bool s_bComboChanged;
    static bool s_bCellMoving;
    // The owner is being asked whether an edit may end (EditException):
    // the clicks of its own windows meanwhile are no clicks beside the editor.
    static bool s_bAskingOwner;
    static COleDateTime (*s_pClock)();
};
