// CImageFlowCtrl: a scrollable view of one bitmap, optionally fitted to the
// window's width. The bitmap stays the caller's and must outlive the view.
#pragma once
#include "CmnDefs.h"

class CMN_API CImageFlowCtrl : public CWnd
{
public:
    CImageFlowCtrl();
    ~CImageFlowCtrl() override;

    // An existing window is destroyed first; scroll bars are added to style.
    bool Create(CWnd* parent, CRect rect, UINT id, DWORD style, CBitmap* bitmap);
    void Init(CBitmap* bitmap);
    void SetFitWidth(bool fit);
    void SetBkColor(COLORREF color);
    // Clamped to 0 ... (range - page) of each bar.
    void SetScrollPos(int x, int y);
    void SetScrollPos(CPoint position) { SetScrollPos(position.x, position.y); }
    CPoint GetScrollPosition() const { return CPoint(m_nScrollX, m_nScrollY); }

protected:
    DECLARE_MESSAGE_MAP()
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnHScroll(UINT code, UINT position, CScrollBar* bar);
    afx_msg void OnVScroll(UINT code, UINT position, CScrollBar* bar);
    afx_msg BOOL OnEraseBkgnd(CDC* dc);

    void I_Render(CDC* dc);
    void I_SupplyScrollbars();
    void I_SetScrollPos(bool horizontal, int position);
    void I_Scroll(bool horizontal, UINT code, UINT position);

    CBitmap* m_pBitmap;
    int m_nDisplayWidth;
    int m_nDisplayHeight;
    int m_nBitmapWidth;
    int m_nBitmapHeight;
    int m_nScrollX;
    int m_nScrollY;
    bool m_bFitWidth;
    double m_dScale;
    COLORREF m_crBackground;
};
