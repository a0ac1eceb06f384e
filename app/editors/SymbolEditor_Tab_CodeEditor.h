// CSymbolEditor_Tab_CodeEditor: a page of the symbol editor, as far as the editor window needs it:
// an empty child window over the working symbol and the editor's modified
// flag.
#pragma once
#include "ColorBkDialog.h"
#include "QorEdit.h"
class CSymbolContainer;

class CSymbolEditor_Tab_CodeEditor : public CColorBkDialog
{
public:
    CSymbolEditor_Tab_CodeEditor();
    ~CSymbolEditor_Tab_CodeEditor() override;

    // Creates the page (hidden) as a child of parent over the symbol and
    // the modified flag.
    BOOL Init(CWnd* parent, CSymbolContainer* symbol, bool* modified);
    // The code as the edit shows it (forDisplay) or as it is stored.
    static CString ConvertCodeText(const CString& text, bool forDisplay);

    CQorEdit m_InitCode;
    CQorEdit m_BodyCode;

    CSymbolContainer* m_pSymbol;
    bool* m_pModified;
};
