// CSplitterTab: the tab strip of a pane manager's tab group. It paints
// itself in one of three themes with the colours of its splitter tree; the
// receiver may paint single tabs itself (event 1024).
#pragma once
#include "Splitter.h"

class CMN_API CSplitterTab : public CTabCtrl
{
    DECLARE_DYNAMIC(CSplitterTab)
public:
    // One tab being painted; valid during the paint only.
    struct TabDrawItem
    {
        CDC* pDC;
        CString strText;
        CRect rcItem;    // enlarged by 2 pixels on every side
        CSize szExtent;  // the text with one blank before and after it
        bool bHot;
        bool bSelected;
        bool bHandled;   // set by a receiver that painted the tab
        int nPosition;   // 0 top, 1 bottom, 2 left, 3 right
    };

    CSplitterTab();
    ~CSplitterTab() override;

    // Paints the strip; true when the cursor is over a tab.
    bool Render();
    void ThemeVS17(int index, TabDrawItem& item, CSplitter::TabColorSettings* colours);
    void ThemeNPP(int index, TabDrawItem& item, CSplitter::TabColorSettings* colours);
    void ThemeOf16(int index, TabDrawItem& item, CSplitter::TabColorSettings* colours);
    // The strip is painted by Render.
    void DrawItem(LPDRAWITEMSTRUCT) override {}

protected:
    DECLARE_MESSAGE_MAP()
    afx_msg void OnPaint();
    afx_msg void OnMouseMove(UINT flags, CPoint point);

    void I_Theme(int index, TabDrawItem& item, CSplitter::TabColorSettings* colours, COLORREF separator,
                 bool accent);

    bool m_bCaptured;
    int m_nItemWidth;
    int m_nItemHeight;
};
