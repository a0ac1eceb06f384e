/*
 * Edits one port record in place: OnInitDialog shows it, and StoreAndCheck writes the controls
 * back and judges the result. The record's name and kind also choose the caption. m_pPort is used
 * without a null test and is not owned, so the caller must keep a valid record alive as long as
 * the dialog is in use.
 */
#include "SymbolEditorToolPortEditDlg.h"
#include "DialogSeam.h"
#include "MainWindow.h"
#include "NoxSettings.h"

namespace {

const wchar_t* const kDigits = L"0123456789";
const wchar_t* const kNameAlphabet = L"abcdefghijklmnopqrstuvwxyz_ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

CString Tr(const CString& text)
{
    IMainWindow* main = IMainWindow::Get();
    if (!main)
        return text;
    CString translated = main->Translate(text);
    return translated.IsEmpty() ? text : translated;
}

} // namespace

IMPLEMENT_DYNAMIC(CSymbolEditorToolPortEditDlg, CColorBkDialog)

CSymbolEditorToolPortEditDlg::CSymbolEditorToolPortEditDlg(CSymbolContainer::PORTVAR* port, CWnd* parent)
    : CColorBkDialog(IDD, parent), m_pPort(port)
{
}

CSymbolEditorToolPortEditDlg::~CSymbolEditorToolPortEditDlg() {}

void CSymbolEditorToolPortEditDlg::DoDataExchange(CDataExchange* dx)
{
    CColorBkDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_NAME, m_Name);
    DDX_Control(dx, IDC_TYPE, m_Type);
}

BOOL CSymbolEditorToolPortEditDlg::OnInitDialog()
{
    // The base call runs DoDataExchange, which attaches m_Name and m_Type to their controls; they
    // can't be filled before it.
    CColorBkDialog::OnInitDialog();
    IMainWindow* main = IMainWindow::Get();
    if (main)
        main->TranslateWindow(this);
    CNoxSettings look;
    SetDialogBkColor(look.Col_MainBackground);

    // An empty name marks a port that is just being created, which selects the "new" captions.
    const bool fresh = m_pPort->Name.IsEmpty();
    CString caption;
    switch (m_pPort->Kind) {
    case CSymbolContainer::KIND_IN: caption = Tr(fresh ? L"Neuer Eingangsport" : L"Eingang"); break;
    case CSymbolContainer::KIND_OUT: caption = Tr(fresh ? L"Neuer Ausgangsport" : L"Ausgang"); break;
    default:
        if (fresh)
            caption = Tr(L"Neue lokale Variable");
        break;
    }
    SetWindowText(caption);

    m_Name.SetPrompt(Tr(L"Portname:"));
    m_Name.SetText(m_pPort->Name);
    m_Name.Spellcheck();
    m_Type.AddString(Tr(L"Digital"));
    m_Type.AddString(Tr(L"Analog"));
    // List rows count from 0 and types from 1: type 1 selects row 0, Digital, and type 2 row 1,
    // Analog. The two rows must therefore stay in this order.
    m_Type.SetCurSel(m_pPort->Type - 1);
    return TRUE;
}

CString CSymbolEditorToolPortEditDlg::CheckPort(const CString& name, int type)
{
    // The empty test comes first so that name[0] is read only when there is a character. An empty
    // name and one like "7up" get the same message.
    if (name.IsEmpty() || CString(kDigits).Find(name[0]) >= 0)
        return L"Der Variablenname darf nicht mit einer Ziffer beginnen.";
    // "In 1" is refused at the space, "In_1" passes.
    for (int i = 0; i < name.GetLength(); ++i)
        if (CString(kNameAlphabet).Find(name[i]) < 0)
            return L"Der Variablenname darf nur Buchstaben und Ziffern enthalten. Keine Sonderzeichen, Umlaute oder "
                   L"Leerzeichen.";
    if (type == CSymbolContainer::PORT_NONE)
        return L"Bitte wählen Sie einen gültigen Datentyp für den Port aus.";
    return CString();
}

CString CSymbolEditorToolPortEditDlg::StoreAndCheck()
{
    m_pPort->Name = m_Name.GetText();
    // Reverses the shift made when the list was filled; no selection (-1) becomes type 0.
    m_pPort->Type = m_Type.GetCurSel() + 1;
    return CheckPort(m_pPort->Name, m_pPort->Type);
}

void CSymbolEditorToolPortEditDlg::OnOK()
{
    // The record is written before it is checked, so it holds the refused values too while the
    // dialog stays open.
    CString message = StoreAndCheck();
    if (!message.IsEmpty()) {
        CDialogSeam::MsgBox(this, Tr(message), L"", MB_ICONWARNING);
        return;
    }
    CColorBkDialog::OnOK();
}
