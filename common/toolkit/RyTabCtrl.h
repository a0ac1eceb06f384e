// CRyTabCtrl: the owner-drawn tab strip. The selected tab of an enabled
// control is painted in a colour of its own with a heavier font; each tab
// position can carry a caller's pointer and a 16-bit reference id; a right
// click can be posted to the parent. CNoxTabCtrl is the same control under
// the framework's name.
#pragma once
#include "CmnDefs.h"

class CMN_API CRyTabCtrl : public CTabCtrl
{
    DECLARE_DYNAMIC(CRyTabCtrl)
public:
    CRyTabCtrl();
    ~CRyTabCtrl() override;

    void SeTTabSelColor(COLORREF colour);
    void SetBkColor(COLORREF colour);
    // The stored values belong to tab positions: inserting or deleting tabs
    // does not move them. A negative tab raises the invalid-argument exception.
    void SetTabData(int tab, void* data);
    void* GetTabData(int tab);
    void SetTabRefID(int tab, WORD id);
    // 65535 for a position that was never set, -1 outside the stored range.
    int GetTabrefID(int tab);
    void SetRButtonDownMsgID(UINT message) { m_nRButtonDownMsg = message; }

    void DrawItem(LPDRAWITEMSTRUCT drawItem) override;

protected:
    DECLARE_MESSAGE_MAP()
    afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT kind);
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnRButtonDown(UINT flags, CPoint point);
    afx_msg LRESULT OnMessageBC19(WPARAM, LPARAM);
    void I_Redraw();

    COLORREF m_crSelectedTab;
    COLORREF m_crBackground;
    CArray<void*, void*> m_TabData;
    CWordArray m_RefIDs;
    UINT m_nRButtonDownMsg;
};

class CMN_API CNoxTabCtrl : public CRyTabCtrl
{
    DECLARE_DYNAMIC(CNoxTabCtrl)
public:
    CNoxTabCtrl() {}
    ~CNoxTabCtrl() override {}
};
