// CCellWnd: the grid's drawing window over its client area. It receives the
// mouse and the keyboard for the grid and hands them on (the mouse to the
// grid's event handlers and hooks, keys to the current cell and the grid's
// OnKeyDown hook), and it colours the in-place editor, which lives in it.
#pragma once
#include "CmnDefs.h"

class CQorGrid;

class CMN_API CCellWnd : public CWnd
{
public:
    CCellWnd() : m_pGrid(nullptr), m_hBrush(nullptr) {}
    ~CCellWnd() override;

    void SetGrid(CQorGrid* grid) { m_pGrid = grid; }
    CQorGrid* GetGrid() const { return m_pGrid; }

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    DECLARE_MESSAGE_MAP()
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
    afx_msg void OnRButtonDown(UINT flags, CPoint point);
    afx_msg void OnRButtonUp(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
    afx_msg void OnEditKillFocus();
    // The grid's memory picture shows through; nothing is erased first.
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);

    // The grid this window draws for; the parent window.
    CQorGrid* I_Grid() const;

    CQorGrid* m_pGrid;
    // The brush made for the last colour request.
    HBRUSH m_hBrush;
};
