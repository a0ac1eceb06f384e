// CQorFileDBViewerDlg: a resizable modal dialog that opens any file as a text
// database and shows it in a list grid: the drop-down list offers its
// tables, choosing one shows all its rows; Enter in the statement field below
// runs the statement and shows its result. Changes reach the file only with
// the statement "commit"; closing the dialog discards the others. A file
// that is no database ends the dialog at once as cancelled.
#pragma once
#include "CmnDefs.h"
#include "ListGrid.h"
#include "TextDB.h"

class CMN_API CQorFileDBViewerDlg : public CDialogEx
{
public:
    enum
    {
        // The template and its controls (IDD_QOR_FILEDBVIEWER and its
        // controls in the library's resource script).
        IDD = 1014,
        IDC_TABLES = 1021,
        IDC_GRIDFRAME = 1022,
        IDC_STATEMENT = 1024,
        IDC_GRID = 80100,
    };
    // Opens the file for reading and writing; the caller shows the dialog
    // with DoModal.
    CQorFileDBViewerDlg(CString path, CWnd* parent = NULL);
    // Closes the database without committing.
    ~CQorFileDBViewerDlg() override;

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    // Runs a statement and shows its result (a failing one silently).
    void Query(CString statement);

    CListGrid* GetGrid() { return &m_Grid; }
    CTextDB* GetDatabase() { return &m_DB; }

protected:
    void DoDataExchange(CDataExchange* dx) override;
    DECLARE_MESSAGE_MAP()
    afx_msg void OnClose();
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnCbnSelchangeTableCombo();

    CTextDB m_DB;
    CListGrid m_Grid;
    CStatic m_Placeholder;
    CComboBox m_TableList;
    CEdit m_Statement;
};
