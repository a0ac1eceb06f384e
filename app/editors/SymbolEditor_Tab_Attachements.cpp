#include "SymbolEditor_Tab_Attachements.h"
#include "SymbolContainer.h"

CSymbolEditor_Tab_Attachements::CSymbolEditor_Tab_Attachements() : m_pSymbol(nullptr), m_pModified(nullptr) {}

CSymbolEditor_Tab_Attachements::~CSymbolEditor_Tab_Attachements()
{
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CSymbolEditor_Tab_Attachements::Init(CWnd* parent, CSymbolContainer* symbol, bool* modified)
{
    m_pSymbol = symbol;
    m_pModified = modified;
    if (!parent || GetSafeHwnd())
        return GetSafeHwnd() != nullptr;
    return CWnd::Create(L"STATIC", L"", WS_CHILD, CRect(0, 0, 10, 10), parent, 0);
}

void CSymbolEditor_Tab_Attachements::RefreshList() {}
