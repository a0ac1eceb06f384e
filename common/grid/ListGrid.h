// CListGrid: the library's list view. A CQorGrid set up as a table with one
// frozen title line and any number of data lines; columns are addressed by
// name (the title cell's attribute "ROWID"), whole lines are selected, and
// every user action goes to the message receiver as one of the list-grid
// notifications (ListGridNotify.h). All cell operations of the grid stay
// available.
#pragma once
#include "QorGrid.h"
#include "ListGridNotify.h"

class CNoxSettings;

class CMN_API CListGrid : public CQorGrid
{
    DECLARE_DYNAMIC(CListGrid)
public:
    // The filter state of one column of the filter line (ListGridFilter.cpp).
    // kind: 0 text from a dialog, 1 text typed into the cell, 2/3 one/several
    // values of the list, 4/5 the same from the column's own texts, 6 date
    // span, 7 state of the line's check box (1 set, 2 not set).
    class CMN_API FILTERDATA
    {
    public:
        bool active = false;
        int kind = 0;
        CNoxArray<CString> values;
        CString dateFormat = L"DD.MM.YYYY";
        CNoxArray<int> selected;
        CString dateFrom;
        CString dateTo;
        int state = 0;
    };

    CListGrid();
    ~CListGrid() override;

    // ---- creation and content ----------------------------------------------
    // The window (WS_CHILD | WS_VISIBLE | WS_BORDER) over rect of owner, and
    // the title line from titles (one empty column without titles). The
    // owner becomes the message receiver.
    bool Create(CRect rect, CWnd* owner, UINT id, CStringArray& titles, bool windowBackground);
    // Over the placeholder's rectangle, the owner being its parent; the last
    // column takes the width the others leave.
    bool Create(CWnd* placeholder, UINT id, CStringArray& titles, bool windowBackground);
    // An empty data line before line pos, appended when pos < 0; its index.
    // No redraw.
    int InsertDataLine(int pos);
    // The same, filled by column name: values[i] goes into every column
    // named names[i] (exact comparison); other names are ignored.
    int InsertDataLine(CStringArray& names, CStringArray& values, int pos);
    // All lines below the frozen ones.
    void ResetContent();
    // All data lines and columns, then the columns of titles ("ERR" is
    // appended to an empty array); redrawn.
    void ResetContent(CStringArray& titles);
    // All data lines; columns added or removed at the end to match titles
    // (an empty title is appended to an empty array); no redraw.
    void ResetRows(CStringArray& titles);
    // The selected line when exactly one is selected, else -1.
    int GetSelectedLine();

    // ---- geometry ------------------------------------------------------------
    // Onto the placeholder's rectangle; column stretchColumn (when >= 0) gets
    // the remaining width unless that is 40 or less or not below the width.
    void Resize(CWnd* placeholder, int stretchColumn);
    void SetWindosPos(CWnd* placeholder);
    CSize GetSize();

    // ---- appearance ----------------------------------------------------------
    // Header design 2 in the header colour; the other three only when not
    // 0xFF000000.
    void SetColorSheme(COLORREF header, COLORREF selection, COLORREF selectionText, COLORREF background);
    void SetColorSheme(CNoxSettings* look);
    void SetHeaderDesign(int design) { m_nHeaderDesign = design; }
    int GetHeaderDesign() const { return m_nHeaderDesign; }
    COLORREF GetHeaderColor() const { return m_crHeader; }
    COLORREF GetLineColor() const { return m_crLine; }
    void SetLineBkColor(int y, COLORREF colour);
    void SetLineTextColor(int y, COLORREF colour);
    void SetLineColors(int y, COLORREF background, COLORREF text);
    void ModifyLineStyle(int y, UINT remove, UINT add);
    void ModifyLineStyleEx(int y, __int64 remove, __int64 add);
    CFont* GetListFont() const { return m_pListFont; }

    // ---- cells (physical index; a bad one throws the invalid argument) -------
    void MakeEditCell(int x, int y, bool plain);
    void MakeAutoGrowEditCell(int x, int y, bool singleLine);
    void SetAutoGrowText(int x, int y, CString text);
    // Line y made tall enough for the cell's text, never lower.
    void GrowCellHeightByText(int x, int y, bool fromCreationHeight);
    void MakeLinkCell(int x, int y, CString url);
    void MakeNoLinkCell(int x, int y);
    CString GetLinkURL(int x, int y);
    // Texts wider than the column become the cell's tool tip; the others get
    // none. Password cells never show their text in a tip.
    void ColumnCreateLengthTooltipsInUserTip(int column);

    // ---- behaviour and routing -------------------------------------------------
    void SetSingleLineSelect(bool on) { m_bSingleLineSelect = on; }
    bool GetSingleLineSelect() const { return m_bSingleLineSelect; }
    void SetPostMouseMoves(bool on) { m_bPostMouseMoves = on; }
    void SetGridName(CString name) { m_strGridName = name; }
    CString GetGridName() const { return m_strGridName; }
    void SetMessageReceiver(CWnd* receiver) { m_pMessageReceiver = receiver; }
    CWnd* GetMessageReceiver() const { return m_pMessageReceiver; }
    void SetNotifyTarget(CWnd* target) { m_pNotifyTarget = target; }
    void SetMsgParent(CWnd* parent) { m_pMsgParent = parent; }
    CString GetDateFormat() const { return m_strDateFormat; }

    // ---- hooks of the grid ---------------------------------------------------------
    void OwnerdrawnCell(int x, int y, CDC* dc, CSize size, double zoom, bool printing, bool skipOwner) override;
    void GridComboSelChange(int x, int y) override;
    bool GridLButtonDblClk(int x, int y, UINT nFlags, CPoint point) override;
    void CellButton(int x, int y) override;
    void GridVScroll() override;
    void GridHScroll() override;
    void GridClickedCheckbox(int x, int y) override;
    void GridEditCell(int x, int y) override;
    void GridMouseMove(UINT nFlags, CPoint point, int x, int y) override;
    bool GridRButtonUp(UINT nFlags, CPoint point, int x, int y) override;
    bool GridRButtonDown(UINT nFlags, CPoint point, int x, int y) override;
    bool GridLButtonUp(UINT nFlags, CPoint point, int x, int y) override;
    bool GridLButtonDown(UINT nFlags, CPoint point, int x, int y) override;
    void GridKeyPressed(int x, int y, UINT key) override;
    void EndControlCell(int x, int y, UINT how) override;
    void BeginEdit(CQorGridEdit* editor, int x, int y) override;
    bool NotifyEndCellMoving(int x1, int y1, int x2, int y2) override;
    void EndCellMoving(int x, int y) override;
    void CellMoving(int x, int y) override;
    void OnKeyDown(UINT key) override;

    // ---- the list grid's own hooks, in slot order --------------------------------
    // Every cell of a newly inserted data line, for derived grids.
    virtual void OnLineInsertRow(CPoint cell);
    // Sends the owner-draw request; true: the title painting goes on.
    virtual bool OwnerDrawCell(CPoint cell, CDC* dc, CSize size);
    // The filter line's share; it builds on these hooks (none exists yet).
    virtual void DrawFilterCell(int x, int y, CDC* dc, CSize size);
    virtual void EventClickedFilterLine(int x, CPoint point);
    virtual void EventEditFilterLine(int x, CString text);
    virtual void FilterContent(bool redraw);

    // ---- filter line (ListGridFilter.cpp) -----------------------------------
    // Appends the filter line below the data lines' top and freezes it; its
    // index. Once present, only its index.
    int MakeFilterGrid(COLORREF activeBackground, COLORREF inactiveBackground, COLORREF text);
    int MakeFilterGrid(CNoxSettings* look);
    int GetFilterLine() const { return m_bFilterLine ? m_nFilterLine : -1; }
    void SetFilterFont(CFont* font);
    void SetFilterData(int x, FILTERDATA& data);
    FILTERDATA* GetFilterData(int x);
    COLORREF GetFilterActiveColor() const { return m_crFilterActive; }
    // The wildcard pattern of a filter text: "*" + text + "*", with "**"
    // made "*".
    static CString MakeFilterPattern(CString text);

    // The records as the next notification of their kind will carry them.
    const LISTGRID_BUTTONEVENT& GetRightDownRecord() const { return m_RButtonDown; }
    const LISTGRID_BUTTONEVENT& GetMouseMoveRecord() const { return m_MouseMove; }

protected:
    // The standard list look on the freshly built table: raised title cells,
    // line 0 frozen, whole lines selected.
    // Creation step 10 for every title, then the list font on the titles.
    void I_SetTitles(CStringArray& titles);
    void I_FormatDataLine(int line);
    void I_FinishDataLine(int line);
    void I_FillButtonRecord(LISTGRID_BUTTONEVENT& record, UINT nFlags, CPoint point, int x, int y);
    void* I_CellData(int x, int y);
    bool I_Post(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT I_Send(UINT message, WPARAM wParam, LPARAM lParam);
    bool I_OnFilterLine(int y) const { return m_bFilterLine && y == m_nFilterLine; }
    void I_DrawTitle(int x, int y, CDC* dc, CSize size, double zoom);
    // Filter line: line y shown with its stored height, or hidden (0).
    void I_FilterDisplayLine(int y, bool visible);
    void I_FilterBeginEdit(int x, CQorGridEdit* editor);
    // The stock dialogs of the filter kinds; false: cancelled.
    virtual bool I_FilterAskText(int x, CString& text);
    virtual bool I_FilterAskValues(int x, FILTERDATA& data, bool multiple);
    virtual bool I_FilterAskDates(int x, COleDateTime& from, COleDateTime& to);
    virtual bool I_FilterAskState(int x, int& state);
    CString I_FilterColumnTitle(int x);

    CFont* m_pListFont = nullptr; // the owner's font, not owned
    COLORREF m_crLine = 0x00E0E0E0;
    COLORREF m_crHeader = 0x00FF0000;
    CString m_strGridName;
    CString m_strDateFormat = L"DD.MM.YYYY";

    // One record per kind of event (ListGridNotify.h). Mouse moves have a
    // record of their own, so that a right-button-down not handled yet keeps
    // its data.
    LISTGRID_BUTTONEVENT m_LButtonUp;
    LISTGRID_BUTTONEVENT m_LButtonDown;
    LISTGRID_BUTTONEVENT m_RButtonUp;
    LISTGRID_BUTTONEVENT m_RButtonDown;
    LISTGRID_BUTTONEVENT m_MouseMove;
    LISTGRID_BUTTONEVENT m_DblClk;
    LISTGRID_COMBOCHANGE m_ComboChange;
    LISTGRID_BUTTONCLICK m_CellButton;
    LISTGRID_BUTTONCLICK m_CheckBox;
    LISTGRID_OWNERDRAWCELL m_OwnerDraw;
    LISTGRID_CONTROLCELL m_ControlCell;
    LISTGRID_KEYINPUT m_GridKey;
    LISTGRID_KEYINPUT m_CellKey;
    LISTGRID_NOTIFY m_MoveEnd;

    CWnd* m_pMsgParent = nullptr;
    CWnd* m_pNotifyTarget = nullptr;
    CWnd* m_pMessageReceiver = nullptr;
    bool m_bSingleLineSelect = true;
    bool m_bPostMouseMoves = false;
    bool m_bFilterLine = false;
    int m_nHeaderDesign = 1;
    int m_nFilterLine = -1;
    // Filter line.
    CNoxArray<FILTERDATA> m_FilterData;
    CFont* m_pFilterFont = nullptr;
    COLORREF m_crFilterActive = 0;
    COLORREF m_crFilterInactive = 0;
    COLORREF m_crFilterFrame = 0;
    COLORREF m_crFilterText = 0;
};
