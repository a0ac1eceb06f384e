#include "SymbolEditor_Tab_Properties.h"
#include "SymbolContainer.h"

CSymbolEditor_Tab_Properties::CSymbolEditor_Tab_Properties() : m_pSymbol(nullptr), m_pModified(nullptr) {}

CSymbolEditor_Tab_Properties::~CSymbolEditor_Tab_Properties()
{
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CSymbolEditor_Tab_Properties::Init(CWnd* parent, CSymbolContainer* symbol, bool* modified)
{
    m_pSymbol = symbol;
    m_pModified = modified;
    if (!parent || GetSafeHwnd())
        return GetSafeHwnd() != nullptr;
    return CWnd::Create(L"STATIC", L"", WS_CHILD, CRect(0, 0, 10, 10), parent, 0);
}

void CSymbolEditor_Tab_Properties::SelectNone() {}
void CSymbolEditor_Tab_Properties::UpdateFields() {}
void CSymbolEditor_Tab_Properties::RefreshList() {}
