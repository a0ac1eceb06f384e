/*
 * Shows a symbol's init and body code in two edits and writes each change by the user straight
 * back to the symbol. Init has to come first: it keeps the symbol and flag pointers and creates
 * the window. After that every change notice passes through I_TakeCode, which converts the text
 * and raises the editor's modified flag. Filling the edits is left to the caller, who converts the
 * stored text with ConvertCodeText.
 */
#include "SymbolEditor_Tab_CodeEditor.h"
#include "MainWindow.h"
#include "NoxSettings.h"
#include "SymbolContainer.h"

IMPLEMENT_DYNAMIC(CSymbolEditor_Tab_CodeEditor, CColorBkDialog)

BEGIN_MESSAGE_MAP(CSymbolEditor_Tab_CodeEditor, CColorBkDialog)
    ON_EN_CHANGE(IDC_INIT_CODE, OnInitCodeChange)
    ON_EN_CHANGE(IDC_BODY_CODE, OnBodyCodeChange)
END_MESSAGE_MAP()

namespace {
const wchar_t* const kBreak = L"/*br*/";
const wchar_t* const kTab = L"/*tab*/";
} // namespace

CSymbolEditor_Tab_CodeEditor::CSymbolEditor_Tab_CodeEditor()
    : CColorBkDialog(IDD, nullptr), m_pSymbol(nullptr), m_pModified(nullptr), m_pMain(nullptr)
{
}

CSymbolEditor_Tab_CodeEditor::~CSymbolEditor_Tab_CodeEditor()
{
    // Done here because the member edits and the font still exist while this body runs.
    if (GetSafeHwnd())
        DestroyWindow();
}

void CSymbolEditor_Tab_CodeEditor::DoDataExchange(CDataExchange* dx)
{
    CColorBkDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_INIT_CODE, m_InitCode);
    DDX_Control(dx, IDC_BODY_CODE, m_BodyCode);
}

BOOL CSymbolEditor_Tab_CodeEditor::OnInitDialog()
{
    CColorBkDialog::OnInitDialog();
    return TRUE;
}

BOOL CSymbolEditor_Tab_CodeEditor::Init(CWnd* parent, CSymbolContainer* symbol, bool* modified)
{
    m_pSymbol = symbol;
    m_pModified = modified;
    if (!m_pMain)
        m_pMain = IMainWindow::Get();
    if (!Create(IDD, parent))
        return FALSE;
    ShowWindow(SW_HIDE);
    if (m_pMain)
        m_pMain->TranslateWindow(this);
    CNoxSettings look;
    // The font is a member because SetFont does not copy it: it must live as long as the edits use
    // it.
    m_Font.CreateFont(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, L"CONSOLAS");
    for (CQorEdit* edit : {&m_InitCode, &m_BodyCode}) {
        // One tab stop every 20 dialog units.
        int stop = 20;
        edit->SendMessage(EM_SETTABSTOPS, 1, (LPARAM)&stop);
        edit->SetBkColor(look.Col_ActiveArea);
        edit->SetTextColor(look.Col_HighlightTextColor);
        edit->SetReplaceTabs(L"\t");
        edit->SetFont(&m_Font);
        edit->Invalidate();
    }
    SetDialogBkColor(look.Col_MainBackground);
    return TRUE;
}

CString CSymbolEditor_Tab_CodeEditor::ConvertCodeText(const CString& text, bool forDisplay)
{
    CString out = text;
    if (!forDisplay) {
        // Only the pair is replaced; a lone "\n" would stay in the stored text.
        out.Replace(L"\r\n", kBreak);
        out.Replace(L"\t", kTab);
        return out;
    }
    if (out.Find(kBreak) >= 0) {
        out.Replace(kBreak, L"\r\n");
    } else {
        out.Replace(L";", L";\r\n");
        out.Replace(L"{", L"{\r\n");
        out.Replace(L"}", L"}\r\n");
    }
    out.Replace(kTab, L"\t");
    return out;
}

bool CSymbolEditor_Tab_CodeEditor::I_TakeCode(CQorEdit& edit, CString& stored)
{
    if (!m_pSymbol || !edit.GetSafeHwnd() || !edit.GetModify())
        return false;
    CString text;
    edit.GetWindowText(text);
    stored = ConvertCodeText(text, false);
    if (m_pModified)
        *m_pModified = true;
    return true;
}

void CSymbolEditor_Tab_CodeEditor::OnInitCodeChange()
{
    CString stored;
    // On false, stored is still empty; passing it on would erase the symbol's code whenever the
    // editor fills the edit. True also means that m_pSymbol is set.
    if (I_TakeCode(m_InitCode, stored))
        m_pSymbol->SetInitCode(stored);
}

void CSymbolEditor_Tab_CodeEditor::OnBodyCodeChange()
{
    CString stored;
    if (I_TakeCode(m_BodyCode, stored))
        m_pSymbol->SetBodyCode(stored);
}
