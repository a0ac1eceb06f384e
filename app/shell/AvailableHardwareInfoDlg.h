// CAvailableHardwareInfoDlg: what a control unit said about itself (an
// ECU_INFO record read by the ECU link), in five read-only fields: module
// type and bus interfaces, software versions, serial number, memory banks
// and the memory map with the minutes of work and the starts.
#pragma once
#include "ColorBkDialog.h"
#include "EcuRecords.h"
#include "QorEdit.h"
#include "XButton.h"

class CMFCApplication1Dlg;

class CAvailableHardwareInfoDlg : public CColorBkDialog
{
public:
    enum { IDD = 209, IDC_HARDWARE = 1078, IDC_VERSIONS = 1077, IDC_SERIAL = 1144, IDC_BANKS = 1145,
           IDC_MEMORY = 1146 };

    // The main window translates the dialog and tells the module names
    // (may be null: German texts, default names).
    explicit CAvailableHardwareInfoDlg(CMFCApplication1Dlg* mainWindow, CWnd* parent = nullptr);
    ~CAvailableHardwareInfoDlg() override;

    // The record to show; the caller's, it must outlive the dialog.
    const ECU_INFO* m_pEcuInfo;

    BOOL OnInitDialog() override;

    CQorEdit m_Hardware;
    CQorEdit m_Versions;
    CQorEdit m_Serial;
    CQorEdit m_Banks;
    CQorEdit m_Memory;
    CXButton m_OK;

protected:
    void DoDataExchange(CDataExchange* dx) override;

    CMFCApplication1Dlg* m_pMainWindow;
    CFont m_Font;
};
