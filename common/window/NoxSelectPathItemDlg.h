// CNoxSelectPathItemDlg: picks one item of a CQorTree from a tree control,
// with a preview picture beside it. The dialog does not know how to draw an
// item: on every selection it sends the preview message (32945 by default)
// to the receiver window with the address of its PREVIEWINFO, and the
// receiver puts a bitmap of its own into it, which the dialog shows scaled
// into the preview area. OK returns the selected item's id.
#pragma once
#include "CmnDefs.h"
#include "ColorBkDialog.h"
#include "DrawCanvas.h"
#include "QorTree.h"
#include "XButton.h"

class CMN_API CNoxSelectPathItemDlg : public CColorBkDialog
{
public:
    enum
    {
        IDD = 1028,
        IDC_ITEMTREE = 1042,
        IDC_PREVIEW = 1043,
        MSG_PREVIEW = WM_APP + 177, // 32945
        TIMER_FILL = 1,
        MAX_CHILDREN = 32767,
    };
    // The record the preview request points at; it lives in the dialog.
    struct PREVIEWINFO
    {
        CBitmap* pBitmap;                  // set by the receiver; stays the receiver's
        CQorTree::QOR_TREE_ITEM* pItem;    // the selected item
        DWORD nResultID;                   // the id confirmed with OK
        DWORD nCurrentID;                  // the id of the selected item
    };

    CNoxSelectPathItemDlg(CString title, CQorTree* tree, CWnd* parent = NULL);
    ~CNoxSelectPathItemDlg() override;

    void SetPreviewCallbackInfo(CWnd* receiver, UINT message);
    DWORD GetSelectedItemID() const { return m_Preview.nResultID; }
    CTreeCtrl* GetTreeCtrl() { return &m_Tree; }
    // The preview area in the dialog's client coordinates.
    CRect GetPreviewRect() const { return CRect(m_PreviewPos, m_PreviewCanvas.GetDCSize()); }
    CSize GetMinimumSize() const { return CSize(m_nMinWidth, m_nMinHeight); }

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    DECLARE_MESSAGE_MAP()
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* info);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnTvnSelchangedItemtree(NMHDR* header, LRESULT* result);

    void Resize();
    void Paint();
    void CreatePreview();
    void CreateTree();
    void BuildTree(HTREEITEM parent, UINT id);

    int m_nMinWidth;
    int m_nMinHeight;
    CQorTree* m_pTree;
    UINT m_nPreviewMessage;
    CWnd* m_pPreviewReceiver;
    CTreeCtrl m_Tree;
    CStatic m_PreviewFrame;
    CXButton m_Cancel;
    CXButton m_OK;
    CPoint m_PreviewPos;
    CDrawCanvas m_PreviewCanvas;
    PREVIEWINFO m_Preview;
    CString m_strTitle;
};
