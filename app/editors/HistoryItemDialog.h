// CHistoryItemDialog: one new line of a project's version history - the
// version, who released it and a remark. Nothing is checked; empty texts
// are taken as they are.
#pragma once
#include "ColorBkDialog.h"
#include "XButton.h"

class IMainWindow;

class CHistoryItemDialog : public CColorBkDialog
{
public:
    enum { IDD = 162, IDC_VERSION = 1017, IDC_NAME = 1018, IDC_REMARK = 1019 };
    explicit CHistoryItemDialog(IMainWindow* main = nullptr, CWnd* parent = nullptr);

    // What the user entered; valid after IDOK.
    CString m_strVersion;
    CString m_strName;
    CString m_strRemark;
    CXButton m_OK;
    CXButton m_Cancel;

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    IMainWindow* m_pMain;
};
