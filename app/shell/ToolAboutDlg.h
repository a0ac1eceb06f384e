// CToolAboutDlg: the about box of the help command "Info" (template 240):
// the application's name, its icon and "V " with the version of the program
// file's version record.
#pragma once
#include "ColorBkDialog.h"
#include "XButton.h"

class CMFCApplication1Dlg;

class CToolAboutDlg : public CColorBkDialog
{
public:
    enum { IDD = 240, IDC_APPNAME = 1126, IDC_VERSION = 1127 };

    // The main window translates the texts and names the application; it
    // is no parent (the box has none).
    explicit CToolAboutDlg(CMFCApplication1Dlg* main = nullptr, CWnd* parent = nullptr);
    ~CToolAboutDlg() override;

    BOOL OnInitDialog() override;
    // The version line as the box shows it: "V " and the four numbers.
    static CString VersionLine();

protected:
    void DoDataExchange(CDataExchange* dx) override;

    CStatic m_AppName;
    CStatic m_Version;
    CXButton m_OK;
    CMFCApplication1Dlg* m_pMain;
};
