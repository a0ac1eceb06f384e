// CTreeCtrlHelper: the tree control with owner-drawn items (themed expand
// buttons and check boxes), a check-box state kept by the control itself, and
// static helpers for any tree control: backslash paths of item texts,
// searching, selecting, copying and moving branches, and the exchange of the
// items with a CNoxTree.
#pragma once
#include "CmnDefs.h"
#include "NoxArray.h"
#include "NoxTree.h"

class CMN_API CTreeCtrlHelper : public CTreeCtrl
{
    DECLARE_DYNAMIC(CTreeCtrlHelper)
public:
    // Sent by address (lParam) with the draw message for each item to draw;
    // lives for the one SendMessage.
    struct TREECTRL_DRAWINFO
    {
        NMTVCUSTOMDRAW* pHeader;
        LRESULT* pResult;
        CTreeCtrlHelper* pTreeCtrl;
        HTREEITEM hItem;
        DWORD_PTR dwItemData;
    };
    // The per-item callback of WorkOnAllItems; first called with a null item.
    typedef void (*TREEITEM_CALLBACK)(CTreeCtrl* tree, HTREEITEM item, LPVOID param);

    CTreeCtrlHelper();
    ~CTreeCtrlHelper() override;

    void SetMessageReceiver(CWnd* receiver) { m_pMessageReceiver = receiver; }
    void SetMsgIdDraw(UINT id) { m_nMsgIdDraw = id; }
    void SetMsgIdCheckboxClick(UINT id) { m_nMsgIdCheckboxClick = id; }
    void SetOwnerDrawn(bool ownerDrawn) { m_bOwnerDrawn = ownerDrawn; }

    // The control's own check-box state (not the common control's).
    void SetCheck(HTREEITEM item, bool checked, bool redraw);
    bool GetCheck(HTREEITEM item);
    void SetCheckboxActive(HTREEITEM item, bool active, bool redraw);
    bool GetCheckboxActive(HTREEITEM item);
    // Empties the check store and deletes every item.
    void Reset();

    void OwnerDrawItem(NMHDR* header, LRESULT* result, COLORREF textColor);

    // ---- helpers for any tree control (a null control does nothing) -------
    using CTreeCtrl::InsertItem;
    using CTreeCtrl::SelectItem;
    // textColor 0xFFFFFFFF: the system's window text colour.
    static void OwnerDrawItem(CTreeCtrlHelper* tree, NMHDR* header, LRESULT* result, COLORREF textColor);
    static bool IsElementOfPath(CTreeCtrl* tree, HTREEITEM item, HTREEITEM branch);
    static HTREEITEM CopyBranch(CTreeCtrl* tree, HTREEITEM item, HTREEITEM newParent, HTREEITEM insertAfter);
    // As CopyBranch, and each copy keeps its item's data, its check state
    // (the control's state image and, in a CTreeCtrlHelper, its own check
    // store), its bold, cut and overlay state, and whether it is expanded.
    static HTREEITEM CopyBranchWithData(CTreeCtrl* tree, HTREEITEM item, HTREEITEM newParent, HTREEITEM insertAfter);
    static HTREEITEM MoveItem(CTreeCtrl* tree, HTREEITEM item, HTREEITEM newParent, bool deleteSource);
    static void SelectItem(CTreeCtrl* tree, HTREEITEM item, bool collapse);
    static HTREEITEM SelectItemByData(CTreeCtrl* tree, DWORD_PTR data, HTREEITEM start);
    static void ExpandToItem(CTreeCtrl* tree, HTREEITEM item);
    static HTREEITEM GetMouseItem(CTreeCtrl* tree, bool select);
    // Creates what is missing of the backslash path below parent (TVI_ROOT
    // for the top level) and gives the item of its last component.
    static HTREEITEM InsertItem(CTreeCtrl* tree, CString path, HTREEITEM parent);
    static CString GetPath(CTreeCtrl* tree, HTREEITEM item, bool dropFirst);
    static HTREEITEM GetTreePathItem(CTreeCtrl* tree, CString path, HTREEITEM parent, UINT expandCode, bool create);
    static void GetChildItems(CTreeCtrl* tree, HTREEITEM parent, CArray<HTREEITEM, HTREEITEM>& items, bool recursive);
    static void GetTree(CTreeCtrl* tree, CNoxTree& target, HTREEITEM start, bool skipItemsWithData);
    static void SetTree(CTreeCtrl* tree, CNoxTree& source);
    static void WorkOnAllItems(CTreeCtrl* tree, TREEITEM_CALLBACK callback, LPVOID param);
    static void DisplayCheckboxes(CTreeCtrl* tree, bool show);

protected:
    DECLARE_MESSAGE_MAP()
    afx_msg virtual void OnCustomDraw(NMHDR* header, LRESULT* result);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);

    CWnd* m_pMessageReceiver;
    UINT m_nMsgIdDraw;
    UINT m_nMsgIdCheckboxClick;
    bool m_bOwnerDrawn;
    CNoxArray<HTREEITEM, HTREEITEM> m_CheckItems;
    CNoxArray<BYTE, BYTE> m_CheckFlags;

private:
    int I_CheckIndex(HTREEITEM item, bool add);
    void I_Redraw();
};
