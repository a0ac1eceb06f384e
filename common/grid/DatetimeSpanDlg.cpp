/*
 * Asks for a first and a last day in two date fields and offers a check box if the caller has
 * given it a text. SetSpan, AddOption and SetOption have to come before the dialog runs, because
 * OnInitDialog copies their values into the controls. OnOK carries the input back into the
 * members, where GetSpan and GetOptionSet read it.
 */
#include "CmnPch.h"
#include "DatetimeSpanDlg.h"
#include "DrawTools.h"
#include "NoxSettings.h"

IMPLEMENT_DYNAMIC(CDatetimeSpanDlg, CColorBkDialog)

BEGIN_MESSAGE_MAP(CDatetimeSpanDlg, CColorBkDialog)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CDatetimeSpanDlg::CDatetimeSpanDlg() : CDatetimeSpanDlg(nullptr) {}

// Without SetSpan both fields start at the zero of COleDateTime, 30.12.1899.
CDatetimeSpanDlg::CDatetimeSpanDlg(CWnd* parent)
    : CColorBkDialog(IDD, parent), m_Start(0.0), m_End(0.0), m_nOptions(0)
{
}

CDatetimeSpanDlg::~CDatetimeSpanDlg() {}

void CDatetimeSpanDlg::SetSpan(COleDateTime& from, COleDateTime& to)
{
    m_Start = from;
    m_End = to;
}

void CDatetimeSpanDlg::GetSpan(COleDateTime& from, COleDateTime& to) const
{
    from = m_Start;
    to = m_End;
}

void CDatetimeSpanDlg::DoDataExchange(CDataExchange* dx)
{
    CColorBkDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_FROM, m_From);
    DDX_Control(dx, IDC_TO, m_To);
    DDX_Control(dx, IDC_OPTION, m_Option);
}

BOOL CDatetimeSpanDlg::OnInitDialog()
{
    CColorBkDialog::OnInitDialog();
    CNoxSettings look;
    SetDialogBkColor(look.Col_MainBackground);
    m_OK.SubclassDlgItem(IDOK, this);
    m_Cancel.SubclassDlgItem(IDCANCEL, this);
    for (CXButton* b : {&m_OK, &m_Cancel})
        b->SetBkColor(look.Col_MainBackground);
    m_Option.SetWindowText(m_strOption);
    m_Option.SetCheck(GetOptionSet() ? BST_CHECKED : BST_UNCHECKED);
    // The box is hidden without a text but keeps its check, so an option set by SetOption alone
    // survives OK.
    m_Option.ShowWindow(m_strOption.IsEmpty() ? SW_HIDE : SW_SHOW);
    // Day and month with two digits, as the date picker shows them.
    for (CDateTimeCtrl* field : {&m_From, &m_To})
        field->SetFormat(L"dd.MM.yyyy");
    m_From.SetTime(m_Start);
    m_To.SetTime(m_End);
    return TRUE;
}

void CDatetimeSpanDlg::OnOK()
{
    COleDateTime from, to;
    // A field without a valid date leaves an invalid value: its parts read
    // as -1 and the day below is not valid either.
    if (!m_From.GetTime(from))
        from.SetStatus(COleDateTime::invalid);
    if (!m_To.GetTime(to))
        to.SetStatus(COleDateTime::invalid);
    // The same day in both fields gives a full day: 03.05. to 03.05. becomes 03.05. 00:00:00 to
    // 03.05. 23:59:59.
    m_Start.SetDateTime(from.GetYear(), from.GetMonth(), from.GetDay(), 0, 0, 0);
    m_End.SetDateTime(to.GetYear(), to.GetMonth(), to.GetDay(), 23, 59, 59);
    m_nOptions = m_Option.GetCheck() == BST_CHECKED ? OPTION_CHECKED : 0;
    EndDialog(IDOK);
}

void CDatetimeSpanDlg::OnPaint()
{
    {
        CPaintDC paint(this);
    }
    // The handle check covers a paint that arrives before OnInitDialog has subclassed the buttons.
    for (CXButton* b : {&m_OK, &m_Cancel})
        if (b->GetSafeHwnd())
            b->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    // The dialog itself is being painted: only its children again.
    CDrawTools::RedrawWindow(this, false);
}
