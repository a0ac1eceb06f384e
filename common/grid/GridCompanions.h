// The small windows a grid cell opens over itself. Only the fields that the
// cell and the line keep are here yet; their behaviour (keys, selection
// changes, the editor's spell check) comes with the in-place editing.
#pragma once
#include "CmnDefs.h"

class CQorGrid;
class CQorGridCell;

// The list control of a list cell.
class CMN_API CGridListBox : public CListBox
{
public:
    CGridListBox() : m_pGrid(nullptr), m_nX(-1), m_nY(-1) {}
    ~CGridListBox() override {}

    CQorGrid* m_pGrid;
    int m_nX;
    int m_nY;
};

// The drop-down list of a combo cell; its owner is set by the cell.
class CMN_API CQorGridCombo : public CComboBox
{
public:
    CQorGridCombo() : m_pOwner(nullptr) {}
    ~CQorGridCombo() override {}

    CQorGridCell* m_pOwner;
};

// The in-place editor of a cell.
class CMN_API CQorGridEdit : public CWnd
{
public:
    CQorGridEdit() : m_pParentCell(nullptr) {}
    ~CQorGridEdit() override {}

    void SetParentCell(CQorGridCell* cell) { m_pParentCell = cell; }
    CQorGridCell* GetParentCell() const { return m_pParentCell; }

protected:
    CQorGridCell* m_pParentCell;
};
