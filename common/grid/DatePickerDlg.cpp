/*
 * Lets the user pick one date in a month calendar or a date field and keeps the two in step
 * through m_Date. The constructor fills m_Date with the current time, SetDate may replace it
 * before the dialog runs, and OnInitDialog writes it to both controls. From then on the change
 * handler of either control reads that control, stores the date and writes it to the other one.
 */
#include "CmnPch.h"
#include "DatePickerDlg.h"
#include "DrawTools.h"
#include "NoxSettings.h"

IMPLEMENT_DYNAMIC(CDatePickerDlg, CColorBkDialog)

BEGIN_MESSAGE_MAP(CDatePickerDlg, CColorBkDialog)
    ON_WM_PAINT()
    ON_NOTIFY(DTN_DATETIMECHANGE, IDC_DATE, OnDtnDatetimechange)
    ON_NOTIFY(MCN_SELCHANGE, IDC_CALENDAR, OnMcnSelchange)
END_MESSAGE_MAP()

CDatePickerDlg::CDatePickerDlg() : CDatePickerDlg(true, L"", L"", nullptr) {}

CDatePickerDlg::CDatePickerDlg(bool frameworkLook, CString title, CString prompt, CWnd* parent)
    : CColorBkDialog(IDD, parent), m_bFrameworkLook(frameworkLook), m_Date(COleDateTime::GetCurrentTime()),
      m_strTitle(title), m_strPrompt(prompt)
{
}

CDatePickerDlg::~CDatePickerDlg() {}

void CDatePickerDlg::DoDataExchange(CDataExchange* dx)
{
    // The DDX_Control calls bind the members to the dialog's windows; OnInitDialog needs them
    // bound before it sets colours, format and date.
    CColorBkDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_CALENDAR, m_Calendar);
    DDX_Control(dx, IDC_DATE, m_DateField);
    DDX_Control(dx, IDC_PROMPT, m_Prompt);
}

BOOL CDatePickerDlg::OnInitDialog()
{
    CColorBkDialog::OnInitDialog();
    // Without the framework look the two buttons are not subclassed and no colour is set.
    if (m_bFrameworkLook) {
        CNoxSettings look;
        SetDialogBkColor(look.Col_MainBackground);
        m_OK.SubclassDlgItem(IDOK, this);
        m_Cancel.SubclassDlgItem(IDCANCEL, this);
        for (CXButton* b : {&m_OK, &m_Cancel})
            b->SetBkColor(look.Col_MainBackground);
        // The calendar writes the weekday names in its title colour on the
        // month's background and fills the selected day with the title
        // colour under a number in the month's colour: the title takes the
        // grid's selection colours, which stand out of the month's.
        const struct
        {
            int index;
            COLORREF colour;
        } colours[] = {
            {MCSC_BACKGROUND, look.Col_MainBackground}, {MCSC_MONTHBK, look.Col_MenuHighlightColor},
            {MCSC_TITLEBK, look.Col_GridSelColor},      {MCSC_TEXT, look.Col_TextColor},
            {MCSC_TITLETEXT, look.Col_GridSelTextColor}, {MCSC_TRAILINGTEXT, look.Col_DisabledTextColor},
        };
        for (const auto& c : colours) {
            // The field's drop-down calendar is a window of its own, so it gets the same six
            // colours as the open one.
            m_DateField.SetMonthCalColor(c.index, c.colour);
            m_Calendar.SetColor(c.index, c.colour);
        }
    }
    m_DateField.SetFormat(L"dd.MM.yyyy");
    m_DateField.SetTime(m_Date);
    m_Calendar.SetToday(m_Date);
    m_Calendar.SetCurSel(m_Date);
    if (!m_strTitle.IsEmpty())
        SetWindowText(m_strTitle);
    if (!m_strPrompt.IsEmpty())
        m_Prompt.SetWindowText(m_strPrompt);
    return TRUE;
}

void CDatePickerDlg::OnDtnDatetimechange(NMHDR*, LRESULT* result)
{
    COleDateTime date;
    // A failed read leaves m_Date and the calendar at the last good date.
    if (m_DateField.GetTime(date)) {
        m_Date = date;
        m_Calendar.SetCurSel(m_Date);
    }
    *result = 0;
}

void CDatePickerDlg::OnMcnSelchange(NMHDR*, LRESULT* result)
{
    COleDateTime date;
    if (m_Calendar.GetCurSel(date)) {
        m_Date = date;
        m_DateField.SetTime(m_Date);
    }
    *result = 0;
}

void CDatePickerDlg::OnPaint()
{
    {
        // CPaintDC validates the dialog's update region; without it WM_PAINT would keep coming.
        // The block ends it before the children are redrawn.
        CPaintDC paint(this);
    }
    // The dialog itself is being painted: only its children again.
    CDrawTools::RedrawWindow(this, false);
}
