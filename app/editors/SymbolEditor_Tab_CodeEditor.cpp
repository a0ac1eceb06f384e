#include "SymbolEditor_Tab_CodeEditor.h"
#include "SymbolContainer.h"

CSymbolEditor_Tab_CodeEditor::CSymbolEditor_Tab_CodeEditor() : m_pSymbol(nullptr), m_pModified(nullptr) {}

CSymbolEditor_Tab_CodeEditor::~CSymbolEditor_Tab_CodeEditor()
{
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CSymbolEditor_Tab_CodeEditor::Init(CWnd* parent, CSymbolContainer* symbol, bool* modified)
{
    m_pSymbol = symbol;
    m_pModified = modified;
    if (!parent || GetSafeHwnd())
        return GetSafeHwnd() != nullptr;
    return CWnd::Create(L"STATIC", L"", WS_CHILD, CRect(0, 0, 10, 10), parent, 0);
}

CString CSymbolEditor_Tab_CodeEditor::ConvertCodeText(const CString& text, bool) { return text; }
