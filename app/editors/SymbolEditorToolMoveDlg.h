// CSymbolEditorToolMoveDlg: renames a symbol of the library and moves it
// into another (or a new) library folder. On OK the dialog checks the name
// and writes the symbol into the library under its new name and folder
// itself; the editor refills its tree afterwards.
#pragma once
#include "ColorBkDialog.h"
#include "QorEdit.h"
#include "SymbolContainer.h"

class CSymbolEditorToolMoveDlg : public CColorBkDialog
{
    DECLARE_DYNAMIC(CSymbolEditorToolMoveDlg)
public:
    enum { IDD = 204, IDC_NAME = 1073, IDC_FOLDER = 1075 };

    CSymbolEditorToolMoveDlg(CSymbolContainer* library, CSymbolContainer* symbol, CWnd* parent = nullptr);
    ~CSymbolEditorToolMoveDlg() override;

    BOOL OnInitDialog() override;
    // The OK path without closing: false (after the message) when the name
    // is refused, true when the symbol was handed to the library.
    bool CheckAndStore();
    // The message for a refused name (untranslated), empty for a good one.
    static CString CheckName(const CString& name);

    CQorEdit m_Name;
    CComboBox m_Folder;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;

    CSymbolContainer* m_pLibrary;
    CSymbolContainer* m_pSymbol;
};
