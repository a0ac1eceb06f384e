// CCellWnd: the grid's drawing window over its client area, in which the
// cells' in-place controls are created. Mouse and key routing to the grid
// come with the grid's window handling.
#pragma once
#include "CmnDefs.h"

class CQorGrid;

class CMN_API CCellWnd : public CWnd
{
public:
    CCellWnd() : m_pGrid(nullptr) {}
    ~CCellWnd() override {}

    void SetGrid(CQorGrid* grid) { m_pGrid = grid; }
    CQorGrid* GetGrid() const { return m_pGrid; }

protected:
    CQorGrid* m_pGrid;
};
