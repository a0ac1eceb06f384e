/*
 * Asks for the three texts of a history line and keeps them in members for the caller to read
 * after DoModal.
 */
#include "HistoryItemDialog.h"
#include "MainWindow.h"
#include "NoxSettings.h"

CHistoryItemDialog::CHistoryItemDialog(IMainWindow* main, CWnd* parent)
    : CColorBkDialog(IDD, parent), m_pMain(main)
{
}

void CHistoryItemDialog::DoDataExchange(CDataExchange* dx)
{
    CColorBkDialog::DoDataExchange(dx);
    DDX_Control(dx, IDOK, m_OK);
    DDX_Control(dx, IDCANCEL, m_Cancel);
}

BOOL CHistoryItemDialog::OnInitDialog()
{
    CColorBkDialog::OnInitDialog();
    CNoxSettings look;
    SetDialogBkColor(look.Col_MainBackground);
    for (CXButton* button : {&m_OK, &m_Cancel})
        button->SetBkColor(look.Col_MainBackground);
    if (m_pMain)
        m_pMain->TranslateWindow(this);
    return TRUE;
}

void CHistoryItemDialog::OnOK()
{
    // The texts are fetched here, while the controls still exist, because DoDataExchange binds
    // only the buttons.
    GetDlgItemText(IDC_VERSION, m_strVersion);
    GetDlgItemText(IDC_REMARK, m_strRemark);
    GetDlgItemText(IDC_NAME, m_strName);
    EndDialog(IDOK);
}
