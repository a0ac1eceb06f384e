// CToolTemplateEditorModulCOnfigDlg: one port of a hardware template - its
// name and the symbol that stands for it, chosen among the symbol files
// *.sym in the template's own folder. The port changes only on OK.
#pragma once
#include "ColorBkDialog.h"
#include "HardwareConfig.h"
#include "NoxArray.h"
#include "QorEdit.h"
#include "XButton.h"

class IMainWindow;

class CToolTemplateEditorModulCOnfigDlg : public CColorBkDialog
{
public:
    enum
    {
        IDD = 227,
        IDC_NAME = 1073,
        IDC_SYMBOL = 1109,
    };

    CToolTemplateEditorModulCOnfigDlg(CHardwareConfig::PORTENTRY* port, CHardwareConfig* t, CWnd* parent);

    BOOL OnInitDialog() override;
    void OnOK() override;

    CHardwareConfig::PORTENTRY* m_pPort;
    CHardwareConfig* m_pTemplate;
    // The full paths of the symbol files found, in the order found.
    CNoxArray<CString> m_SymbolFiles;
    CQorEdit m_Name;
    CComboBox m_Symbol;
    CXButton m_OKButton;
    CXButton m_CancelButton;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    CString I_Translate(const CString& text);
    IMainWindow* m_pMain;
};
