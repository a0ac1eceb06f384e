// CDatePickerDlg: picks one date with a month calendar and a date field
// that follow each other; every change is taken over at once, so the date
// is the last one shown whether the dialog ends with OK or Cancel.
#pragma once
#include "CmnDefs.h"
#include "ColorBkDialog.h"
#include "XButton.h"

class CMN_API CDatePickerDlg : public CColorBkDialog
{
    DECLARE_DYNAMIC(CDatePickerDlg)
public:
    enum
    {
        IDD = 1055,
        IDC_PROMPT = 1062,
        IDC_DATE = 1137,
        IDC_CALENDAR = 1138,
    };

    CDatePickerDlg();
    CDatePickerDlg(bool frameworkLook, CString title, CString prompt, CWnd* parent = NULL);
    ~CDatePickerDlg() override;

    void SetDate(COleDateTime date) { m_Date = date; }
    COleDateTime GetDate() const { return m_Date; }

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    DECLARE_MESSAGE_MAP()
    afx_msg void OnPaint();
    afx_msg void OnDtnDatetimechange(NMHDR* header, LRESULT* result);
    afx_msg void OnMcnSelchange(NMHDR* header, LRESULT* result);

    CMonthCalCtrl m_Calendar;
    CDateTimeCtrl m_DateField;
    CXButton m_Cancel;
    CXButton m_OK;
    bool m_bFrameworkLook;
    COleDateTime m_Date;
    CStatic m_Prompt;
    CString m_strTitle;
    CString m_strPrompt;
};
