/*
 * Fills the base list from the library when the dialog opens and turns the selected row back into
 * a symbol ID on OK. The list and m_Entries run in parallel, shifted by one for the leading "<->"
 * row, so both must keep the same order. OnOK takes the values first because the name check reads
 * m_strName, and reaches the base class only when the check returns no reason.
 */
#include "SymbolEditorNewSymbolInfoDlg.h"
#include "DialogSeam.h"
#include "MainWindow.h"
#include "NoxSettings.h"

IMPLEMENT_DYNAMIC(CSymbolEditorNewSymbolInfoDlg, CColorBkDialog)

CSymbolEditorNewSymbolInfoDlg::CSymbolEditorNewSymbolInfoDlg(CSymbolContainer* library, CWnd* parent)
    : CColorBkDialog(IDD, parent), m_BaseSymbolId(-1), m_pLibrary(library)
{
}

CSymbolEditorNewSymbolInfoDlg::~CSymbolEditorNewSymbolInfoDlg() {}

void CSymbolEditorNewSymbolInfoDlg::DoDataExchange(CDataExchange* dx)
{
    CColorBkDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_NAME, m_Name);
    DDX_Control(dx, IDC_BASE, m_Base);
}

BOOL CSymbolEditorNewSymbolInfoDlg::OnInitDialog()
{
    CColorBkDialog::OnInitDialog();
    IMainWindow* main = IMainWindow::Get();
    if (main)
        main->TranslateWindow(this);
    CNoxSettings look;
    SetDialogBkColor(look.Col_MainBackground);
    CString prompt = main ? main->Translate(L"Name") : CString();
    m_Name.SetPrompt(prompt.IsEmpty() ? CString(L"Name") : prompt);

    m_Base.AddString(L"<->");
    m_Entries.RemoveAll();
    if (m_pLibrary) {
        m_pLibrary->GetLibraryEntries(&m_Entries);
        for (INT_PTR i = 0; i < m_Entries.GetSize(); ++i)
            m_Base.AddString(m_Entries[i].SymbolPath + L"\\" + m_Entries[i].SymbolName);
    }
    m_Base.SetCurSel(0);
    return TRUE;
}

void CSymbolEditorNewSymbolInfoDlg::TakeValues()
{
    m_strName = m_Name.GetText();
    const int item = m_Base.GetCurSel();
    // Row 0 is "<->", so row 3 means m_Entries[2]. Row 0 and no selection (-1) both fail the first
    // test and give -1.
    m_BaseSymbolId = item >= 1 && item - 1 < m_Entries.GetSize() ? m_Entries[item - 1].SymbolID : -1;
}

void CSymbolEditorNewSymbolInfoDlg::OnOK()
{
    TakeValues();
    const CString refused = m_CheckName ? m_CheckName(m_strName) : CString();
    if (!refused.IsEmpty()) {
        CDialogSeam::MsgBox(this, refused, L"", MB_ICONERROR);
        m_Name.SetFocus();
        return;
    }
    CColorBkDialog::OnOK();
}
