/*
 * Offers the symbol's current name and the library's existing folders, and stores the symbol when
 * OK finds the name acceptable. CheckAndStore holds the whole OK path apart from closing, so it
 * also works on a dialog that is not run modally. CheckName needs no window and returns its
 * message untranslated; Tr translates it just before it is shown.
 */
#include "SymbolEditorToolMoveDlg.h"
#include "DialogSeam.h"
#include "MainWindow.h"
#include "NoxSettings.h"

namespace {

const wchar_t* const kNameAlphabet = L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_0123456789";

CString Tr(const CString& text)
{
    IMainWindow* main = IMainWindow::Get();
    if (!main)
        return text;
    CString translated = main->Translate(text);
    // A text without a translation is shown as it stands, never as an empty message.
    return translated.IsEmpty() ? text : translated;
}

} // namespace

IMPLEMENT_DYNAMIC(CSymbolEditorToolMoveDlg, CColorBkDialog)

CSymbolEditorToolMoveDlg::CSymbolEditorToolMoveDlg(CSymbolContainer* library, CSymbolContainer* symbol, CWnd* parent)
    : CColorBkDialog(IDD, parent), m_pLibrary(library), m_pSymbol(symbol)
{
}

CSymbolEditorToolMoveDlg::~CSymbolEditorToolMoveDlg() {}

void CSymbolEditorToolMoveDlg::DoDataExchange(CDataExchange* dx)
{
    CColorBkDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_NAME, m_Name);
    DDX_Control(dx, IDC_FOLDER, m_Folder);
}

BOOL CSymbolEditorToolMoveDlg::OnInitDialog()
{
    CColorBkDialog::OnInitDialog();
    IMainWindow* main = IMainWindow::Get();
    if (main)
        main->TranslateWindow(this);
    CNoxSettings look;
    SetDialogBkColor(look.Col_MainBackground);
    if (m_pSymbol)
        m_Name.SetText(m_pSymbol->GetName());
    m_Name.Spellcheck();
    if (m_pLibrary) {
        CArray<CSymbolContainer::LIBRARY_ENTRY, const CSymbolContainer::LIBRARY_ENTRY&> entries;
        m_pLibrary->GetLibraryEntries(&entries);
        CStringArray seen;
        for (INT_PTR i = 0; i < entries.GetSize(); ++i) {
            // The library lists symbols, not folders, so a folder comes up once for each symbol in
            // it. Entries in Logic, Logic and Timers add two rows, in order of first appearance.
            bool known = false;
            for (INT_PTR k = 0; k < seen.GetSize() && !known; ++k)
                known = seen[k] == entries[i].SymbolPath;
            if (!known) {
                seen.Add(entries[i].SymbolPath);
                m_Folder.AddString(entries[i].SymbolPath);
            }
        }
    }
    // The current folder goes into the combo box as text rather than as a selected row;
    // CheckAndStore reads that text back, which is how a folder not yet in the list can be given.
    if (m_pSymbol)
        m_Folder.SetWindowText(m_pSymbol->GetSymbolPath());
    return TRUE;
}

CString CSymbolEditorToolMoveDlg::CheckName(const CString& name)
{
    // An empty name needs its own test, because the loop below would run zero times and accept it.
    if (name.IsEmpty())
        return L"Der Name darf nicht leer sein.";
    // "Lamp 2" is refused at the space and "Lamp_2" passes. A leading digit is allowed here.
    for (int i = 0; i < name.GetLength(); ++i)
        if (CString(kNameAlphabet).Find(name[i]) < 0)
            return L"Der Symbolname enthält ungültige Zeichen wie Leerzeichen oder Umlaute. Bitte prüfen Sie ihre "
                   L"Eingabe.";
    return CString();
}

bool CSymbolEditorToolMoveDlg::CheckAndStore()
{
    const CString name = m_Name.GetText();
    const CString message = CheckName(name);
    if (!message.IsEmpty()) {
        CDialogSeam::MsgBox(this, Tr(message), L"", MB_ICONERROR);
        return false;
    }
    CString folder;
    m_Folder.GetWindowText(folder);
    if (m_pSymbol && m_pLibrary) {
        // The name is set before storing because the library takes it from the symbol; a refused
        // name has returned earlier and leaves the symbol untouched.
        m_pSymbol->SetName(name);
        // Failures are reported by the library itself.
        m_pLibrary->StoreInLibrary(m_pSymbol, folder, true);
    }
    return true;
}

void CSymbolEditorToolMoveDlg::OnOK()
{
    if (CheckAndStore())
        CColorBkDialog::OnOK();
}
