// CSymbolEditor_Tab_Attachements: a page of the symbol editor, as far as the editor window needs it:
// an empty child window over the working symbol and the editor's modified
// flag.
#pragma once
#include "ColorBkDialog.h"

class CSymbolContainer;

class CSymbolEditor_Tab_Attachements : public CColorBkDialog
{
public:
    CSymbolEditor_Tab_Attachements();
    ~CSymbolEditor_Tab_Attachements() override;

    // Creates the page (hidden) as a child of parent over the symbol and
    // the modified flag.
    BOOL Init(CWnd* parent, CSymbolContainer* symbol, bool* modified);
    void RefreshList();

    CSymbolContainer* m_pSymbol;
    bool* m_pModified;
};
