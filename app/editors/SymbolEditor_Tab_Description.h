// CSymbolEditor_Tab_Description: a page of the symbol editor, as far as the editor window needs it:
// an empty child window over the working symbol and the editor's modified
// flag.
#pragma once
#include "ColorBkDialog.h"

class CSymbolContainer;

class CSymbolEditor_Tab_Description : public CColorBkDialog
{
public:
    CSymbolEditor_Tab_Description();
    ~CSymbolEditor_Tab_Description() override;

    // Creates the page (hidden) as a child of parent over the symbol and
    // the modified flag.
    BOOL Init(CWnd* parent, CSymbolContainer* symbol, bool* modified);
    void ShowLanguage();

    CSymbolContainer* m_pSymbol;
    bool* m_pModified;
};
