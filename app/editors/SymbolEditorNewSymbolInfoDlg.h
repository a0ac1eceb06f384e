// CSymbolEditorNewSymbolInfoDlg: the name of a new symbol of the symbol
// editor and, optionally, the library symbol it starts from. After OK the
// caller reads m_strName and m_BaseSymbolId (-1: no base symbol). With a
// name check, OK keeps the dialog open on a refused name, with its reason
// in an error box, so that the user corrects what was typed.
#pragma once
#include "ColorBkDialog.h"
#include "QorEdit.h"
#include "SymbolContainer.h"
#include <functional>

class CSymbolEditorNewSymbolInfoDlg : public CColorBkDialog
{
    DECLARE_DYNAMIC(CSymbolEditorNewSymbolInfoDlg)
public:
    enum { IDD = 202, IDC_NAME = 1073, IDC_BASE = 1074 };

    // library: the open library handle, or null.
    explicit CSymbolEditorNewSymbolInfoDlg(CSymbolContainer* library, CWnd* parent = nullptr);
    ~CSymbolEditorNewSymbolInfoDlg() override;

    BOOL OnInitDialog() override;
    // Takes the name and the chosen base symbol (what OK does before closing).
    void TakeValues();

    CQorEdit m_Name;
    CComboBox m_Base;
    CString m_strName;
    int m_BaseSymbolId;
    // The reason a name is refused (translated); empty: taken. Unset: every
    // name is taken.
    std::function<CString(const CString&)> m_CheckName;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;

    CSymbolContainer* m_pLibrary;
    CArray<CSymbolContainer::LIBRARY_ENTRY, const CSymbolContainer::LIBRARY_ENTRY&> m_Entries;
};
