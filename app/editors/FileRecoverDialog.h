// CFileRecoverDialog: the ten backups of the open project file, newest
// first, one of which the user puts in the project file's place. The
// former project file takes the backup's name, so nothing is lost but the
// order.
#pragma once
#include "ColorBkDialog.h"
#include "ListGrid.h"
#include "XButton.h"

class IMainWindow;

class CFileRecoverDialog : public CColorBkDialog
{
public:
    enum { IDD = 229, IDC_GRIDFRAME = 1009, IDC_GRID = 80022 };
    explicit CFileRecoverDialog(IMainWindow* main = nullptr, CWnd* parent = nullptr);

    // Set by the main window before the dialog runs.
    CString m_strProjectFile;
    CStatic m_GridFrame;
    CXButton m_Cancel;
    CXButton m_OK;
    // One line per backup; column 0 carries the backup's path as "FILE".
    CListGrid m_Grid;

    BOOL OnInitDialog() override;
    // True when the backup took the project file's place (after a question).
    bool RestoreBackup(CString backupPath);

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    DECLARE_MESSAGE_MAP()
    afx_msg LRESULT OnGridDblClk(WPARAM wParam, LPARAM lParam);
    // Restores the backup of data line `line` and closes with OK on success.
    void I_RestoreLine(int line);
    CString I_Translate(const CString& text);

    IMainWindow* m_pMain;
};
