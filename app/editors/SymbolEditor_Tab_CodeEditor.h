// CSymbolEditor_Tab_CodeEditor: the "C-Code" page of the symbol editor.
// Two edits hold the working symbol's INIT code (run once) and BODY code
// (run every cycle). The symbol keeps each code text on one line with
// "/*br*/" for a line break and "/*tab*/" for a tab; the page converts
// between that form and the lines the user edits. The code is stored as
// typed: the symbol tables escape apostrophes themselves, so character
// constants such as 'a' and '\0' reach the compiler unchanged.
#pragma once
#include "ColorBkDialog.h"
#include "QorEdit.h"

class CSymbolContainer;
class IMainWindow;

class CSymbolEditor_Tab_CodeEditor : public CColorBkDialog
{
    DECLARE_DYNAMIC(CSymbolEditor_Tab_CodeEditor)
public:
    enum { IDD = 187, IDC_INIT_CODE = 1059, IDC_BODY_CODE = 1058 };

    CSymbolEditor_Tab_CodeEditor();
    ~CSymbolEditor_Tab_CodeEditor() override;

    // Creates the page hidden on parent; symbol and modified stay the
    // editor's.
    BOOL Init(CWnd* parent, CSymbolContainer* symbol, bool* modified);

    // Stored form to edit form (forDisplay) or back. A stored text without
    // any "/*br*/" is an older one: it is broken after every ";", "{" and "}".
    static CString ConvertCodeText(const CString& text, bool forDisplay);

    CQorEdit m_InitCode;
    CQorEdit m_BodyCode;
    CSymbolContainer* m_pSymbol;
    bool* m_pModified;
    // The main window that translates the page (found at Init when unset).
    IMainWindow* m_pMain;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    DECLARE_MESSAGE_MAP()
    afx_msg void OnInitCodeChange();
    afx_msg void OnBodyCodeChange();
    // The edit's text stored as the symbol's code, when the user changed
    // it: a text put in by the editor (which clears the edit's modified
    // state) leaves the symbol and the modified flag alone.
    bool I_TakeCode(CQorEdit& edit, CString& stored);

    CFont m_Font;
};
