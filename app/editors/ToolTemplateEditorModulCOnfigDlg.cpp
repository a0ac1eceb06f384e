/*
 * Lets the user edit one port of a hardware template through a modal dialog. Initialization lists
 * the symbol files found beside the template and preselects the port's present symbol. Confirming
 * checks the name first and then the selection, and writes both into the caller's port only when
 * everything has passed. A rejected entry leaves the dialog open and the port as it was.
 */
#include "ToolTemplateEditorModulCOnfigDlg.h"
#include "DialogSeam.h"
#include "MainWindow.h"
#include "NoxSettings.h"
#include "StringHelper.h"

namespace {

const wchar_t* const kNameAlphabet = L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_0123456789";

} // namespace

// Both pointers stay the caller's and must outlive the dialog; OnOK writes through port directly.
CToolTemplateEditorModulCOnfigDlg::CToolTemplateEditorModulCOnfigDlg(CHardwareConfig::PORTENTRY* port,
                                                                     CHardwareConfig* t, CWnd* parent)
    : CColorBkDialog(IDD, parent), m_pPort(port), m_pTemplate(t),
      m_pMain(IMainWindow::Get())
{
}

void CToolTemplateEditorModulCOnfigDlg::DoDataExchange(CDataExchange* dx)
{
    CColorBkDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_NAME, m_Name);
    DDX_Control(dx, IDC_SYMBOL, m_Symbol);
    DDX_Control(dx, IDOK, m_OKButton);
    DDX_Control(dx, IDCANCEL, m_CancelButton);
}

CString CToolTemplateEditorModulCOnfigDlg::I_Translate(const CString& text)
{
    // Without a main window, or when it returns an empty translation, the German or English source
    // text itself is shown.
    if (!m_pMain)
        return text;
    CString translated = m_pMain->Translate(text);
    return translated.IsEmpty() ? text : translated;
}

BOOL CToolTemplateEditorModulCOnfigDlg::OnInitDialog()
{
    // The base class must run first: it triggers DoDataExchange, which attaches the controls used
    // below.
    CColorBkDialog::OnInitDialog();
    if (m_pMain)
        m_pMain->TranslateWindow(this);
    CNoxSettings look;
    SetDialogBkColor(look.Col_MainBackground);
    for (CXButton* button : {&m_OKButton, &m_CancelButton})
        button->SetBkColor(look.Col_MainBackground);
    m_Name.SetPrompt(I_Translate(L"Name"));

    m_SymbolFiles.RemoveAll();
    const CString folder = m_pTemplate ? CStringHelper::GetFilePath(m_pTemplate->filePath) : CString();
    if (!folder.IsEmpty()) {
        CFileFind find;
        BOOL more = find.FindFile(folder + L"*.sym");
        while (more) {
            // FindNextFile loads the current match and reports whether another follows, so the
            // file is taken even when more has just become false.
            more = find.FindNextFile();
            if (!find.IsDirectory() && !find.IsDots())
                m_SymbolFiles.Add(find.GetFilePath());
        }
        find.Close();
    }
    if (m_pPort)
        m_Name.SetText(m_pPort->name);
    CString wanted = m_pPort ? m_pPort->symbol : CString();
    wanted.MakeUpper();
    int selected = -1;
    for (int i = 0; i < m_SymbolFiles.GetSize(); ++i) {
        const CString title = CStringHelper::GetFileTitle(m_SymbolFiles[i]);
        const int item = m_Symbol.AddString(title);
        CString upper = title;
        upper.MakeUpper();
        // Case is ignored, so a port with symbol "Valve" selects the file VALVE.sym. Without a
        // match nothing is selected, and OnOK insists on a choice.
        if (!wanted.IsEmpty() && upper == wanted)
            selected = item;
    }
    m_Symbol.SetCurSel(selected);
    return TRUE;
}

void CToolTemplateEditorModulCOnfigDlg::OnOK()
{
    CString name = m_Name.GetText();
    if (name.IsEmpty()) {
        CDialogSeam::MsgBox(this, I_Translate(L"Der Name darf nicht leer sein."), L"", MB_ICONEXCLAMATION);
        return;
    }
    if (!CStringHelper::IsStringValid(name, kNameAlphabet)) {
        CDialogSeam::MsgBox(this,
                            I_Translate(L"Der Variablenname darf nur Buchstaben und Ziffern enthalten. Keine "
                                        L"Sonderzeichen, Umlaute oder Leerzeichen."),
                            L"", MB_ICONEXCLAMATION);
        return;
    }
    const int selected = m_Symbol.GetCurSel();
    // The list position serves directly as index into m_SymbolFiles, so the combo box has to keep
    // the order in which the titles were added.
    if (selected < 0 || selected >= m_SymbolFiles.GetSize()) {
        CDialogSeam::MsgBox(this, I_Translate(L"Sie müssen ein Symbol aus der Liste wählen."), L"",
                            MB_ICONEXCLAMATION);
        return;
    }
    if (m_pPort) {
        m_pPort->symbol = CStringHelper::GetFileTitle(m_SymbolFiles[selected]);
        m_pPort->name = name;
    }
    CColorBkDialog::OnOK();
}
