/*
 * Runs one dialog page that edits a symbol's descriptive text in several languages. Init stores
 * the symbol and the modified flag, creates the window and fills the tabs; the owner then calls
 * ShowLanguage to load the first text. ShowLanguage decides where the text of the current tab
 * lives and records that place in m_nObjectIndex, and OnTextChange writes typed text back to the
 * same place. m_bLoading separates text set by the program from text typed by the user.
 */
#include "SymbolEditor_Tab_Description.h"
#include "MainWindow.h"
#include "NoxSettings.h"
#include "QorAppSettings.h"
#include "SymbolContainer.h"

IMPLEMENT_DYNAMIC(CSymbolEditor_Tab_Description, CColorBkDialog)

BEGIN_MESSAGE_MAP(CSymbolEditor_Tab_Description, CColorBkDialog)
    ON_NOTIFY(TCN_SELCHANGE, IDC_LANGUAGES, OnLanguageChanged)
    ON_EN_CHANGE(IDC_TEXT, OnTextChange)
END_MESSAGE_MAP()

namespace {
const wchar_t* const kPrefix = L"LOC_DESC_";

// With length -1 the count includes the terminating zero: "DEUTSCH" gives 8. A count of 1 is an
// empty string and 0 a failed conversion, so both return an empty result.
CString FromAnsi(const char* text)
{
    int n = ::MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (n <= 1)
        return CString();
    CString out;
    ::MultiByteToWideChar(CP_ACP, 0, text, -1, out.GetBuffer(n), n);
    out.ReleaseBuffer();
    return out;
}
} // namespace

CSymbolEditor_Tab_Description::CSymbolEditor_Tab_Description()
    : CColorBkDialog(IDD, nullptr), m_pSymbol(nullptr), m_pModified(nullptr), m_pMain(nullptr), m_nObjectIndex(-1),
      m_bLoading(false)
{
}

CSymbolEditor_Tab_Description::~CSymbolEditor_Tab_Description()
{
    // The members are destroyed after this body, so the window goes while the controls attached to
    // it still exist.
    if (GetSafeHwnd())
        DestroyWindow();
}

void CSymbolEditor_Tab_Description::DoDataExchange(CDataExchange* dx)
{
    CColorBkDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_LANGUAGES, m_Tabs);
    DDX_Control(dx, IDC_TEXT, m_Text);
}

BOOL CSymbolEditor_Tab_Description::Init(CWnd* parent, CSymbolContainer* symbol, bool* modified)
{
    m_pSymbol = symbol;
    m_pModified = modified;
    // An m_pMain set before Init is kept, which lets a caller supply its own main window.
    if (!m_pMain)
        m_pMain = IMainWindow::Get();
    if (!Create(IDD, parent))
        return FALSE;
    ShowWindow(SW_HIDE);
    // The look the main window shares; without one the default look.
    CQorAppSettings* settings = m_pMain ? m_pMain->GetAppSettings() : nullptr;
    CNoxSettings* shared =
        settings ? (CNoxSettings*)settings->Get(L"NoxSettings").GetLPVOID(L"CNoxSettings") : nullptr;
    CNoxSettings fallback;
    CNoxSettings* look = shared ? shared : &fallback;
    SetDialogBkColor(look->Col_MainBackground);
    m_Tabs.SetBkColor(look->Col_MainBackground);
    m_Languages.RemoveAll();
    if (m_pMain) {
        CNoxArray<CNoxString, const CNoxString&>* languages = m_pMain->GetAvailableLanguages();
        for (int i = 0; languages && i < languages->GetSize(); ++i) {
            CString name = FromAnsi((*languages)[i].c_str());
            m_Tabs.InsertItem(m_Tabs.GetItemCount(), name);
            // Added in step with the tab, so that a tab index is also an index into m_Languages.
            m_Languages.Add(name);
        }
    }
    // Selecting by code sends no TCN_SELCHANGE, so the edit stays unfilled until ShowLanguage is
    // called.
    if (m_Tabs.GetItemCount() > 0)
        m_Tabs.SetCurSel(0);
    if (m_pMain)
        m_pMain->TranslateWindow(this);
    return TRUE;
}

void CSymbolEditor_Tab_Description::ShowLanguage()
{
    if (!GetSafeHwnd())
        return;
    CString text;
    // -1 stands for the Description and remains in force for German and for a symbol without a
    // name.
    m_nObjectIndex = -1;
    const int tab = m_Tabs.GetCurSel();
    if (m_pSymbol && !m_pSymbol->GetName().IsEmpty() && tab >= 0 && tab < m_Languages.GetSize()) {
        const CString language = m_Languages[tab];
        text = m_pSymbol->GetDescription();
        if (language != L"DEUTSCH") {
            // Libraries hold the names in upper case, and that is how a new
            // one is made: any other case would add an object per showing.
            CString name = CString(kPrefix) + language;
            // "Français" becomes "LOC_DESC_FRANÇAIS". The stored names are upper-cased as copies
            // for the comparison, so a match keeps its own spelling.
            name.MakeUpper();
            int found = -1;
            for (int i = 0; i < m_pSymbol->m_UserObjects.GetSize() && found < 0; ++i) {
                CString existing = m_pSymbol->m_UserObjects[i].ObjectName;
                existing.MakeUpper();
                if (existing == name)
                    found = i;
            }
            if (found >= 0) {
                text = m_pSymbol->m_UserObjects[found].Comment;
                m_nObjectIndex = found;
            } else {
                // Making the object leaves *m_pModified alone; typing into it is what sets the
                // flag.
                CSymbolContainer::USEROBJECT& object = m_pSymbol->AddUserObject();
                object.ObjectName = name;
                object.Comment.Empty();
                text.Empty();
                m_nObjectIndex = m_pSymbol->m_UserObjects.GetSize() - 1;
            }
        }
    }
    // Without the flag a change notification from SetText would reach OnTextChange and mark the
    // symbol as modified by mere display.
    m_bLoading = true;
    m_Text.SetText(text);
    m_bLoading = false;
}

void CSymbolEditor_Tab_Description::OnLanguageChanged(NMHDR*, LRESULT* result)
{
    ShowLanguage();
    if (result)
        *result = 0;
}

void CSymbolEditor_Tab_Description::OnTextChange()
{
    if (m_bLoading || !m_pSymbol || m_pSymbol->GetName().IsEmpty() || m_Tabs.GetCurSel() < 0)
        return;
    CString text;
    m_Text.GetWindowText(text);
    // The apostrophe is replaced in the stored text; the edit keeps showing what was typed.
    text.Replace(L"'", L"\u00B4");
    if (m_nObjectIndex < 0)
        m_pSymbol->SetDescription(text);
    else if (m_nObjectIndex < m_pSymbol->m_UserObjects.GetSize())
        m_pSymbol->m_UserObjects[m_nObjectIndex].Comment = text;
    else
        return;
    if (m_pModified)
        *m_pModified = true;
}
