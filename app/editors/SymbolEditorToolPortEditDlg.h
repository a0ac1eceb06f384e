// CSymbolEditorToolPortEditDlg: the name and data type of one port of the
// symbol editor (an input, an output or a local variable). The dialog
// writes the name and the type into the record it was given and closes
// with OK only when the name and the type pass the checks; callers hand it
// a copy and keep the copy only on OK.
#pragma once
#include "ColorBkDialog.h"
#include "QorEdit.h"
#include "SymbolContainer.h"

class CSymbolEditorToolPortEditDlg : public CColorBkDialog
{
    DECLARE_DYNAMIC(CSymbolEditorToolPortEditDlg)
public:
    enum { IDD = 180, IDC_NAME = 1046, IDC_TYPE = 1047 };

    explicit CSymbolEditorToolPortEditDlg(CSymbolContainer::PORTVAR* port, CWnd* parent = nullptr);
    ~CSymbolEditorToolPortEditDlg() override;

    BOOL OnInitDialog() override;
    // Takes the edit and the list into the record and checks them: the
    // message of the first check that fails (untranslated), empty when the
    // record is good.
    CString StoreAndCheck();
    // The check of a name and a type alone (the same messages).
    static CString CheckPort(const CString& name, int type);

    CQorEdit m_Name;
    CComboBox m_Type;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;

    CSymbolContainer::PORTVAR* m_pPort;
};
