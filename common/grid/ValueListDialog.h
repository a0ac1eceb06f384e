// CValueListDialog: picks one value, or several, from a list of texts.
// Single selection shows a list box, multiple selection a list grid with a
// check box before every text and the buttons "Alle" and "Keine", tree mode
// a tree whose items are the texts' backslash paths (only leaves can be
// chosen). The dialog wears the framework look of a colour profile: the
// caller's, left as it is, or its own default one.
#pragma once
#include "CmnDefs.h"
#include "ColorBkDialog.h"
#include "ListGrid.h"
#include "NoxMainAppWindow.h"
#include "NoxSettings.h"
#include "XButton.h"

class CMN_API CValueListDialog : public CColorBkDialog
{
    DECLARE_DYNAMIC(CValueListDialog)
public:
    enum
    {
        IDD = 1004,
        IDC_PROMPT = 1004,
        IDC_LIST = 1009,
        IDC_TREE = 1044,
        IDC_SELECTALL = 1059,
        IDC_SELECTNONE = 1060,
        IDC_GRID = 80321,
        TIMER_TREE_DBLCLK = 1,
        // The tablet layout: the window grows, the buttons get bigger.
        TABLET_GROWTH = 30,
        TABLET_BUTTON_WIDER = 60,
        TABLET_OK_LEFT = 120,
        TABLET_CANCEL_LEFT = 60,
        TABLET_FONT_HEIGHT = -20,
    };

    CValueListDialog(CString title, CString prompt, CStringArray& values, CWnd* parent = NULL,
                     CNoxSettings* look = NULL, bool multiSelect = false, bool treeMode = false, bool tablet = false);
    ~CValueListDialog() override;

    void SetSelectedItems(CWordArray& selection);
    void SelectAllItems();
    void UnselectAllItems();
    void SetOkButtonText(CString text) { m_strOkText = text; }

    int GetSelection() const { return m_nSelected; }
    void GetSelectedItems(CWordArray& selection) const;

    // The window size after opening: the smallest the user can make it.
    CSize GetMinimumSize() const { return CSize(m_nMinWidth, m_nMinHeight); }
    int GetHeaderHeight() const { return m_nHeaderHeight; }
    CNoxSettings* GetLook() const { return m_pLook; }
    CTreeCtrl* GetTreeCtrl() { return &m_Tree; }
    CListGrid* GetListGrid() { return &m_Grid; }

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override { return CColorBkDialog::PreTranslateMessage(msg); }

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    void InitNox();
    void I_RunTablet();
    void I_FillGrid();
    void I_CheckAll(bool check);
    DECLARE_MESSAGE_MAP()
    afx_msg void OnDblclkList();
    afx_msg void OnSelchangeList() {}
    afx_msg void OnDblclkValuetree(NMHDR* header, LRESULT* result);
    afx_msg void OnBnClickedButtonSelectall();
    afx_msg void OnBnClickedButtonSelectnone();
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* info);
    afx_msg void OnMouseMove(UINT, CPoint) { Default(); }
    afx_msg void OnLButtonDown(UINT, CPoint) { Default(); }

    CStringArray m_Values;
    CStringArray m_GridTitles;
    CStringArray m_GridLine;
    CWordArray m_Selection;
    CListGrid m_Grid;
    CString m_strTitle;
    CString m_strPrompt;
    CString m_strOkText;
    int m_nSelected;
    int m_nHeaderHeight;
    CListBox m_List;
    CStatic m_Prompt;
    CNoxSettings* m_pLook;
    CNoxMainAppWindow m_Frame;
    CXButton m_Cancel;
    CXButton m_OK;
    CXButton m_SelectAll;
    CXButton m_SelectNone;
    bool m_bMultiSelect;
    bool m_bTreeMode;
    bool m_bTablet;
    CTreeCtrl m_Tree;
    CFont m_LargeFont;
    CNoxSettings m_OwnLook;
    int m_nMinWidth;
    int m_nMinHeight;
};
