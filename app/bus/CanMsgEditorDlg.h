// CCanMsgEditorDlg: one CAN message of the standard CAN configuration, new
// or edited: its identifier (11 or 29 bits), and for a message the unit
// sends its cycle time and data length. OK checks the ranges and keeps the
// dialog open with the previous value in the field when one is outside;
// whether the identifier is in use already is the caller's test.
#pragma once
#include "ColorBkDialog.h"
#include "QorEdit.h"
#include "XButton.h"

class CCanMsgEditorDlg : public CColorBkDialog
{
public:
    enum
    {
        IDD = 174,
        IDC_ID = 1027,
        IDC_EXTENDED = 1034,
        IDC_CYCLE_LABEL = 1035,
        IDC_CYCLE = 1036,
        IDC_LENGTH = 1142,
        IDC_LENGTH_LABEL = 1143,
        MAX_STANDARD_ID = 0x7FF,
        MAX_EXTENDED_ID = 0x1FFFFFFF,
        MAX_CYCLE = 4095,
    };

    CCanMsgEditorDlg(bool isTx, DWORD id, DWORD extended, DWORD cycle, DWORD length);

    bool m_bExtended;
    bool m_bTx;
    DWORD m_nMsgID;
    DWORD m_nCycle;
    DWORD m_nLength;

    // The range message with its numbers: hexadecimal for the identifier.
    static CString RangeMessage(bool hex, int low, int high, int value);
    // OK as the button gives it (also for tests).
    void Confirm() { OnOK(); }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* dx) override;

    void I_ShowId(DWORD id, bool extended);

    CQorEdit m_Id;
    CButton m_Extended;
    CQorEdit m_Cycle;
    CComboBox m_Length;
    CXButton m_OK;
    CXButton m_Cancel;
};
