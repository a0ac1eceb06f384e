/*
 * Builds a list dialog that gets its rows from outside: it sets up an empty grid, then asks the
 * receiver to fill it. A one-shot timer separates the two steps, and the same notification path
 * reports button clicks and size changes. Because these messages are sent, the receiver's handler
 * finishes before the dialog goes on.
 */
#include "CmnPch.h"
#include "PrintSaveListDlg.h"
#include "DrawTools.h"
#include "QorWorkIndicator.h"

IMPLEMENT_DYNAMIC(CPrintSaveListDlg, CColorBkDialog)

BEGIN_MESSAGE_MAP(CPrintSaveListDlg, CColorBkDialog)
    ON_WM_GETMINMAXINFO()
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_TIMER()
    ON_BN_CLICKED(IDC_PRINT, OnBnClickedButtonPrint)
    ON_BN_CLICKED(IDC_SAVE, OnBnClickedButtonSave)
END_MESSAGE_MAP()

CPrintSaveListDlg::CPrintSaveListDlg(CString caption, CString text, bool print, bool save, DWORD message,
                                     CWnd* receiver, CWnd* parent)
    : CColorBkDialog(IDD, parent), m_strCaption(caption), m_strText(text), m_bPrint(print), m_bSave(save),
      m_nMessage(message), m_pReceiver(receiver)
{
}

CPrintSaveListDlg::~CPrintSaveListDlg() {}

void CPrintSaveListDlg::DoDataExchange(CDataExchange* dx)
{
    CColorBkDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_TEXT, m_Text);
    DDX_Control(dx, IDC_GRIDFRAME, m_GridFrame);
    DDX_Control(dx, IDC_PRINT, m_Print);
    DDX_Control(dx, IDC_SAVE, m_Save);
    DDX_Control(dx, IDCANCEL, m_Cancel);
    DDX_Control(dx, IDOK, m_OK);
}

BOOL CPrintSaveListDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // OnGetMinMaxInfo uses this opening size as the smallest size the user can drag to.
    GetWindowRect(&m_rcOpening);
    SetDialogBkColor(m_Look.Col_MainBackground);
    for (CXButton* b : {&m_Print, &m_Save, &m_Cancel, &m_OK})
        b->SetBkColor(m_Look.Col_MainBackground);
    SetWindowTextW(m_strCaption);
    m_Text.SetWindowTextW(m_strText);
    if (!m_bPrint)
        m_Print.ShowWindow(SW_HIDE);
    if (!m_bSave)
        m_Save.ShowWindow(SW_HIDE);
    CStringArray titles;
    titles.Add(L"Liste");
    if (m_List.Create(&m_GridFrame, IDC_LIST, titles, false)) {
        m_List.SetColorSheme(&m_Look);
        m_List.RedrawWindow();
    }
    // The fill waits for a timer tick so that OnInitDialog can return and the dialog can appear
    // before a slow receiver starts its work.
    SetTimer(TIMER_FILL, 1, nullptr);
    return TRUE;
}

void CPrintSaveListDlg::I_Notify(WPARAM what)
{
    if (m_nMessage == 0)
        return;
    CWnd* receiver = m_pReceiver ? m_pReceiver : GetParent();
    if (receiver && receiver->GetSafeHwnd())
        receiver->SendMessageW(m_nMessage, what, (LPARAM)this);
}

void CPrintSaveListDlg::OnTimer(UINT_PTR id)
{
    if (id != TIMER_FILL) {
        CColorBkDialog::OnTimer(id);
        return;
    }
    // Stopped before the notification, since a receiver that pumps messages while filling could
    // otherwise get another tick and fill twice.
    KillTimer(TIMER_FILL);
    {
        CQorWorkIndicator busy(&m_List, CQorWorkIndicator::INDICATOR_DOTS12, 40, 40, true);
        I_Notify(NOTIFY_FILL);
        m_List.RedrawWindow();
    }
}

void CPrintSaveListDlg::OnBnClickedButtonPrint()
{
    if (m_bPrint)
        I_Notify(NOTIFY_PRINT);
}

void CPrintSaveListDlg::OnBnClickedButtonSave()
{
    if (m_bSave)
        I_Notify(NOTIFY_SAVE);
}

void CPrintSaveListDlg::OnSize(UINT type, int cx, int cy)
{
    CColorBkDialog::OnSize(type, cx, cy);
    // WM_SIZE can arrive during creation, before the grid has a window; the receiver is then not
    // notified either.
    if (m_List.GetSafeHwnd()) {
        m_List.Resize(&m_GridFrame, -1);
        I_Notify(NOTIFY_SIZE);
    }
}

void CPrintSaveListDlg::OnGetMinMaxInfo(MINMAXINFO* info)
{
    if (m_rcOpening.Width() > 0) {
        info->ptMinTrackSize.x = m_rcOpening.Width();
        info->ptMinTrackSize.y = m_rcOpening.Height();
    }
}

void CPrintSaveListDlg::OnPaint()
{
    {
        // Creating and destroying the paint DC validates the update region; without it Windows
        // would keep sending WM_PAINT.
        CPaintDC paint(this);
    }
    CDrawTools::RedrawWindow(this, false);
}
