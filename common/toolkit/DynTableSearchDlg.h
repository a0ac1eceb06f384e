// CDynTableSearchDlg: a search front end. The user types a search text; the
// receiver is sent WM_DYNTABLESEARCH_QUERY (wParam the address of the
// search text's CString, lParam the address of the hit table, which the
// receiver fills in the column order of the dialog's titles); the hits are
// shown in a list grid and the chosen line's texts returned.
#pragma once
#include "CmnDefs.h"
#include "DialogAnchors.h"
#include "ListGrid.h"
#include "QORStringTable.h"
#include "XButton.h"

#define WM_DYNTABLESEARCH_QUERY (WM_USER + 700)

class CMN_API CDynTableSearchDlg : public CDialogEx
{
    DECLARE_DYNAMIC(CDynTableSearchDlg)
public:
    enum
    {
        IDD = 1002,
        IDC_PROMPT = 1004,
        IDC_FILTERLABEL = 1005,
        IDC_SEARCHTEXT = 1006,
        IDC_GRIDFRAME = 1007,
        IDC_SEARCH = 1008,
        IDC_GRID = 80222,
    };

    CDynTableSearchDlg(CWnd* receiver, CString title, CString prompt, CString filterLabel, CStringArray& columns,
                       CWnd* parent);
    ~CDynTableSearchDlg() override;

    void SetFieldWidth(int column, int width);
    // The hit row, -1 when none was chosen.
    int GetSelectedItem() const { return m_nSelectedItem; }
    // Empty when the column is out of range.
    CString GetSelectedField(int column) const;
    CListGrid* GetGrid() { return &m_Grid; }

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    DECLARE_MESSAGE_MAP()
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* info);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg void OnBnClickedSearchButton();
    afx_msg LRESULT ListSelect(WPARAM wParam, LPARAM lParam);
    void I_Accept(int line);

    CStatic m_Prompt;
    CStatic m_FilterLabel;
    CStatic m_GridFrame;
    CEdit m_SearchText;
    CXButton m_Search;
    CXButton m_Cancel;
    CXButton m_OK;
    CListGrid m_Grid;
    CStringArray m_Titles;
    CRect m_rcOpening;
    CString m_strTitle;
    CString m_strPrompt;
    CString m_strFilterLabel;
    CWnd* m_pReceiver;
    CQORStringTable m_Hits;
    int m_nSelectedItem;
    CStringArray m_SelectedFields;
    // The client size and the control places of the template, from which
    // the controls follow the window's size (I_Layout).
    CDialogAnchors m_Anchors;
    void I_Layout(int cx, int cy);
};
