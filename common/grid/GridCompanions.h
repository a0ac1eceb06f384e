// The small windows a grid cell opens over itself while the user edits it or
// picks from it: the in-place editor, the drop-down list of a combo cell, the
// list of a list cell and a push button that keeps the arrow cursor. They
// keep no state beyond their back-references, which they do not own; the
// grid and the cell create and destroy them.
//
// Control ids: the editor 99999 (34463 in WM_COMMAND, which carries the low
// 16 bits only), the combo box 99994 (34458), the list box 99995.
#pragma once
#include "CmnDefs.h"
#include "QorEdit.h"

class CQorGrid;
class CQorGridCell;

constexpr UINT QORGRID_EDIT_ID = 99999;
constexpr UINT QORGRID_COMBO_ID = 99994;
constexpr UINT QORGRID_LIST_ID = 99995;
constexpr DWORD QORGRID_COMBO_STYLE = 0x50200003;
constexpr DWORD QORGRID_LIST_STYLE = 0x50200100;

// The list control of a list cell: reports its mouse to the grid's list-box
// hooks after the list's own handling.
class CMN_API CGridListBox : public CListBox
{
public:
    CGridListBox() : m_pGrid(nullptr), m_nX(-1), m_nY(-1) {}
    ~CGridListBox() override {}

    void SetParent(CQorGrid* grid, int x, int y)
    {
        m_pGrid = grid;
        m_nX = x;
        m_nY = y;
    }
    void GetCell(int& x, int& y) const
    {
        x = m_nX;
        y = m_nY;
    }

    CQorGrid* m_pGrid;
    int m_nX;
    int m_nY;

protected:
    DECLARE_MESSAGE_MAP()
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnRButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnRButtonUp(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
};

// The drop-down list of a combo cell; its owner cell is set by the cell.
class CMN_API CQorGridCombo : public CComboBox
{
public:
    CQorGridCombo() : m_pOwner(nullptr) {}
    ~CQorGridCombo() override {}

    // Tab closes the list after 25 ms (the grid's timer 25) and moves on.
    BOOL PreTranslateMessage(MSG* msg) override;

    CQorGridCell* m_pOwner;

protected:
    DECLARE_MESSAGE_MAP()
    afx_msg void OnSelchange();
};

// The in-place editor of a cell: the library's edit field, whose keys end or
// steer the edit (Tab, Enter, Escape, the arrows, the clipboard keys).
class CMN_API CQorGridEdit : public CQorEdit
{
public:
    CQorGridEdit() : m_pParentCell(nullptr) {}
    ~CQorGridEdit() override {}

    void SetParentCell(CQorGridCell* cell) { m_pParentCell = cell; }
    CQorGridCell* GetParentCell() const { return m_pParentCell; }
    // Called as the editor opens: when a press of the left button opened
    // it, the second press of that double click, which comes to the
    // editor, selects the whole text, so that what is typed replaces it.
    void NoteOpening();

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    DECLARE_MESSAGE_MAP()
    afx_msg BOOL OnChange();
    afx_msg void OnContextMenu(CWnd* wnd, CPoint point);

    CQorGridCell* m_pParentCell;
    bool m_bOpenedByPress = false;
    DWORD m_nOpenTime = 0;
    POINT m_OpenPoint = {0, 0};
};

// A push button that always shows the arrow cursor.
class CMN_API CCellButton : public CButton
{
public:
    CCellButton() {}
    ~CCellButton() override {}

protected:
    DECLARE_MESSAGE_MAP()
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
};
