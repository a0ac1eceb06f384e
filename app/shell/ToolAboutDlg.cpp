/*
 * Fills the about box as it opens: colour from the settings, name from the main window, version
 * from VersionLine. The main window's command handler runs it modally, so the box is a local that
 * ends with the handler.
 */
#include "ToolAboutDlg.h"
#include "MFCApplication1App.h"
#include "MFCApplication1Dlg.h"
#include "NoxSettings.h"

CToolAboutDlg::CToolAboutDlg(CMFCApplication1Dlg* main, CWnd* parent) : CColorBkDialog(IDD, parent), m_pMain(main) {}

CToolAboutDlg::~CToolAboutDlg() = default;

void CToolAboutDlg::DoDataExchange(CDataExchange* dx)
{
    CColorBkDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_APPNAME, m_AppName);
    DDX_Control(dx, IDC_VERSION, m_Version);
    DDX_Control(dx, IDOK, m_OK);
}

CString CToolAboutDlg::VersionLine()
{
    CString line;
    line.Format(L"V %s", (LPCTSTR)GetAppVersionText());
    return line;
}

BOOL CToolAboutDlg::OnInitDialog()
{
    CColorBkDialog::OnInitDialog();
    // Without a main window the texts stay untranslated and the name is set empty, but the version
    // still appears.
    if (m_pMain)
        m_pMain->TranslateWindow(this);
    CNoxSettings settings;
    SetDialogBkColor(settings.Col_MenuHighlightColor);
    m_AppName.SetWindowText(m_pMain ? m_pMain->m_strAppName : CString());
    m_Version.SetWindowText(VersionLine());
    return TRUE;
}

void CMFCApplication1Dlg::OnAbout()
{
    CToolAboutDlg dialog(this, this);
    dialog.DoModal();
}
