// CViewTree: the tree control of the symbol library pane. It drags an item
// with the control's drag image and reports to its parent window, as posted
// private messages (wParam 0, lParam the item or 0), what happened: a drop
// after a drag, a changed selection, a double click and a pressed right
// button. Items whose image is 0 are groups: they are never dragged and are
// reported as no item. The parent decides what a drop means. The tree's
// tool tip is kept above other windows.
#pragma once
#include "Afx.h"

#define WM_VIEWTREE_DROP (WM_USER + 333)
#define WM_VIEWTREE_SELCHANGED (WM_USER + 334)
#define WM_VIEWTREE_DBLCLK (WM_USER + 335)
#define WM_VIEWTREE_RBUTTONDOWN (WM_USER + 336)

class CViewTree : public CTreeCtrl
{
    DECLARE_DYNAMIC(CViewTree)
public:
    CViewTree();
    ~CViewTree() override;

    // The item itself, or 0 for a group (image 0) or no item.
    HTREEITEM ReportedItem(HTREEITEM item) const;
    bool IsDragging() const { return m_bDragging != FALSE; }

    BOOL m_bDragging;
    HTREEITEM m_hDragItem;
    HTREEITEM m_hDropItem;
    HTREEITEM m_hCurrentItem;
    CImageList* m_pDragImage;

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    DECLARE_MESSAGE_MAP()
    afx_msg void OnBeginDrag(NMHDR* header, LRESULT* result);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnSelChanged(NMHDR* header, LRESULT* result);
    afx_msg void OnContextMenu(CWnd* wnd, CPoint point);
    afx_msg void OnRButtonUp(UINT flags, CPoint point);
    afx_msg void OnRButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint point);

    void I_Post(UINT message, HTREEITEM item);
};
