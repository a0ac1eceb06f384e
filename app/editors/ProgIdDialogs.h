// The two ProgID dialogs. A unit answers on the bus under a ProgID from
// 0x01 to 0xFE (0x00 and 0xFF are no address of a unit): both dialogs
// refuse other values and texts that are no number with a message
// instead of cutting them to 8 bits.
#pragma once
#include "ColorBkDialog.h"
#include "QorEdit.h"
#include "XButton.h"

class IMainWindow;

// A typed ProgID: "0x" hexadecimal, a trailing "h", "0b" binary or
// decimal; true with the value when it is a number from 1 to 254.
bool ParseProgId(const CString& text, int& value);

// The ProgID a unit has now and the one it shall get (template 221).
class CNewProgIdDialog : public CColorBkDialog
{
public:
    enum { IDD = 221, IDC_OLD = 1091, IDC_NEW = 1092 };
    explicit CNewProgIdDialog(IMainWindow* main = nullptr, CWnd* parent = nullptr);

    BYTE m_nNewProgId;
    BYTE m_nOldProgId;
    CQorEdit m_NewEdit;
    CQorEdit m_OldEdit;
    CXButton m_Cancel;
    CXButton m_OK;

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    IMainWindow* m_pMain;
};

// The ProgID the tools speak to on the bus (template 257).
class CSelectGlobalProgIdDialog : public CColorBkDialog
{
public:
    enum { IDD = 257, IDC_PROGID = 1110 };
    explicit CSelectGlobalProgIdDialog(IMainWindow* main = nullptr, CWnd* parent = nullptr);

    int m_nProgId;
    CComboBox m_Combo;
    CXButton m_Cancel;
    CXButton m_OK;

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    DECLARE_MESSAGE_MAP()
    afx_msg void OnSelChange();
    afx_msg void OnEditChange();
    IMainWindow* m_pMain;
};
