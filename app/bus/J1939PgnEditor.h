// CJ1939PgnEditor: one SAE J1939 parameter group: its number, entered whole
// or by its parts (extended data page bit 17, data page bit 16, PDU format
// bits 8-15, PDU specific bits 0-7) and kept in step while the user types,
// and its cycle time, inhibit time and priority. OK closes only with a
// number up to 0x3FFFF, times up to 65535 ms and a priority up to 7.
#pragma once
#include "ColorBkDialog.h"
#include "NoxSettings.h"
#include "QorEdit.h"
#include "XButton.h"

class CJ1939PgnEditor : public CColorBkDialog
{
public:
    enum
    {
        IDD = 265,
        IDC_GROUP = 1152,
        IDC_PGN = 1153,
        IDC_EDP = 1154,
        IDC_DP = 1155,
        IDC_PF = 1156,
        IDC_PS = 1157,
        IDC_CYCLE = 1158,
        IDC_INHIBIT = 1159,
        IDC_PRIORITY = 1160,
        MAX_PGN = 0x3FFFF,
        MAX_TIME = 65535,
        MAX_PRIORITY = 7,
    };

    // parent: the editor that opens it, which owns it (none: the main window).
    CJ1939PgnEditor(DWORD pgn, DWORD cycleTime, DWORD inhibitTime, DWORD priority, CWnd* parent = nullptr);

    DWORD m_nPgn;
    DWORD m_nCycleTime;
    DWORD m_nInhibitTime;
    DWORD m_nPriority;

    // OK as the button gives it (also for tests).
    void Confirm() { OnOK(); }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* dx) override;

    // Writes the values into the fields; without all the field that holds
    // the focus keeps the user's text.
    void UpdateControls(bool all);
    DWORD I_Read(CQorEdit& edit);
    void I_Warn(LPCWSTR text);

    DECLARE_MESSAGE_MAP()
    afx_msg void OnPaint();
    afx_msg void OnChangePgn();
    afx_msg void OnClickEdp();
    afx_msg void OnClickDp();
    afx_msg void OnChangePduFormat();
    afx_msg void OnChangePduSpecific();
    afx_msg void OnChangeCycleTime();
    afx_msg void OnChangeInhibitTime();
    afx_msg void OnChangePriority();

    bool m_bUpdating;
    CNoxSettings m_Look;
    CFont m_PgnFont;
    CButton m_Edp, m_Dp;
    CQorEdit m_Cycle, m_Inhibit, m_Pf, m_Ps, m_Pgn, m_Priority;
    CStatic m_Group;
    CXButton m_Cancel, m_OK;
};
