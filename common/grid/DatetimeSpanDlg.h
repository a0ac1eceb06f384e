// CDatetimeSpanDlg: picks a span of whole days, from 00:00:00 of the first
// to 23:59:59 of the last, with one optional check box for the caller's
// option. Cancel leaves span and option as they were.
#pragma once
#include "CmnDefs.h"
#include "ColorBkDialog.h"
#include "XButton.h"

class CMN_API CDatetimeSpanDlg : public CColorBkDialog
{
    DECLARE_DYNAMIC(CDatetimeSpanDlg)
public:
    enum
    {
        IDD = 1049,
        IDC_FROM = 1108,
        IDC_TO = 1109,
        IDC_OPTION = 2254,
        OPTION_CHECKED = 0x1,
    };

    CDatetimeSpanDlg();
    explicit CDatetimeSpanDlg(CWnd* parent);
    ~CDatetimeSpanDlg() override;

    void SetSpan(COleDateTime& from, COleDateTime& to);
    void GetSpan(COleDateTime& from, COleDateTime& to) const;
    // The check box's text; a second call replaces it.
    void AddOption(CString text) { m_strOption = text; }
    void SetOption() { m_nOptions |= OPTION_CHECKED; }
    bool GetOptionSet() const { return (m_nOptions & OPTION_CHECKED) != 0; }

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    DECLARE_MESSAGE_MAP()
    afx_msg void OnPaint();

    CDateTimeCtrl m_From;
    CDateTimeCtrl m_To;
    COleDateTime m_Start;
    COleDateTime m_End;
    CXButton m_Cancel;
    CXButton m_OK;
    CButton m_Option;
    CString m_strOption;
    DWORD m_nOptions;
};
