/*
 * Shows the progress of work done on the window's own thread, without a message loop of its own.
 * Construction creates, trims, centres and paints the window in one go; after that the setters
 * send messages straight to the controls, and PumpMessages lets waiting input and paint requests
 * through. A cancel click sets a flag that the owner can poll and posts a message to the receiver.
 */
#include "CmnPch.h"
#include "ProgressWindow.h"
#include "QorWorkIndicator.h"

IMPLEMENT_DYNAMIC(CProgressWindow, CColorBkDialog)

BEGIN_MESSAGE_MAP(CProgressWindow, CColorBkDialog)
    ON_WM_PAINT()
    ON_BN_CLICKED(IDC_CANCEL, OnBnClickedProgCancelButton)
END_MESSAGE_MAP()

CProgressWindow::CProgressWindow(CWnd* parent, CString title, CString infoText, bool)
    : CColorBkDialog(IDD, parent), m_strTitle(title), m_strInfoText(infoText), m_pIndicator(nullptr),
      m_bRunning(false), m_bCancelled(false), m_nCancelMessage(CANCEL_MESSAGE), m_pCancelReceiver(parent)
{
    // Made before Create, because Create runs OnInitDialog, which already hands this font to the
    // title.
    m_TitleFont.CreateFont(-20, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"Arial");
    const bool created = Create(IDD, parent) != FALSE;
    if (created)
        SetDialogBkColor(RGB(255, 255, 255));
    if (m_CancelButton.GetSafeHwnd()) {
        m_CancelButton.EnableWindow(FALSE);
        m_CancelButton.ShowWindow(SW_HIDE);
        CRect button, window;
        m_CancelButton.GetWindowRect(&button);
        ScreenToClient(&button);
        GetWindowRect(&window);
        // With the button hidden, the window is cut off just above it: a button top at client y
        // 120 gives a height of 118. This comes before CenterWindow so that centring uses the
        // final height.
        SetWindowPos(nullptr, 0, 0, window.Width(), button.top - 2, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (created)
        CenterWindow(parent);
    if (GetSafeHwnd()) {
        ShowWindow(SW_SHOW);
        // Painted at once, since the owner may start working without returning to a message loop.
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    }
}

CProgressWindow::~CProgressWindow()
{
    // No helper thread pumps this window: nothing to stop but the indicator,
    // which ends its drawing thread before it goes.
    m_bRunning = false;
    delete m_pIndicator;
    m_pIndicator = nullptr;
    if (GetSafeHwnd())
        DestroyWindow();
    // Deleted after the window, whose title control uses the font until it is destroyed.
    m_TitleFont.DeleteObject();
}

void CProgressWindow::DoDataExchange(CDataExchange* dx)
{
    CColorBkDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_PICTURE, m_Picture);
    DDX_Control(dx, IDC_TITLE, m_Title);
    DDX_Control(dx, IDC_INFO, m_Info);
    DDX_Control(dx, IDC_PROGRESS, m_Progress);
    DDX_Control(dx, IDC_CANCEL, m_CancelButton);
}

BOOL CProgressWindow::OnInitDialog()
{
    CColorBkDialog::OnInitDialog();
    m_Info.SetWindowTextW(m_strInfoText);
    m_Title.SetWindowTextW(m_strTitle);
    m_Title.SetFont(&m_TitleFont);
    m_Progress.SetRange(0, 100);
    m_Progress.SetPos(0);
    // The picture control only marks a place: its rectangle, turned from screen to client
    // coordinates, becomes that of the indicator host. If the host cannot be created, the
    // indicator pointer stays null, which the destructor's delete accepts.
    CRect place;
    m_Picture.GetWindowRect(&place);
    ScreenToClient(&place);
    m_Picture.ShowWindow(SW_HIDE);
    if (m_IndicatorHost.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, place, this, IDC_INDICATOR_HOST))
        m_pIndicator = new CQorWorkIndicator(&m_IndicatorHost, CQorWorkIndicator::INDICATOR_DOTS12, 60, 50, true);
    return TRUE;
}

void CProgressWindow::SetRange(WORD low, WORD high, int position)
{
    if (!m_Progress.GetSafeHwnd())
        return;
    // The range goes first because the bar limits a position to the range in force: with 0 to 100
    // still set, 150 would become 100.
    m_Progress.SendMessage(PBM_SETRANGE, 0, MAKELPARAM(low, high));
    m_Progress.SendMessage(PBM_SETPOS, position);
}

void CProgressWindow::GetRange(int& low, int& high)
{
    // Without a window both arguments keep the caller's values.
    if (m_Progress.GetSafeHwnd())
        m_Progress.GetRange(low, high);
}

void CProgressWindow::SetProgress(int position)
{
    if (m_Progress.GetSafeHwnd())
        m_Progress.SendMessage(PBM_SETPOS, position);
}

void CProgressWindow::SetProgress(int position, CString infoText)
{
    SetProgress(position);
    SetInfoText(infoText);
}

int CProgressWindow::GetProgress()
{
    return m_Progress.GetSafeHwnd() ? (int)m_Progress.SendMessage(PBM_GETPOS) : 0;
}

void CProgressWindow::SetInfoText(CString infoText)
{
    m_strInfoText = infoText;
    if (m_Info.GetSafeHwnd()) {
        m_Info.SetWindowTextW(infoText);
        m_Info.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    }
}

void CProgressWindow::Show(bool show)
{
    if (GetSafeHwnd())
        ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CProgressWindow::SetCancelMsgReceiver(CWnd* receiver, UINT message)
{
    m_pCancelReceiver = receiver;
    m_nCancelMessage = message;
}

void CProgressWindow::PumpMessages()
{
    HWND window = GetSafeHwnd();
    // A null handle would make PeekMessage take messages for the whole thread and RedrawWindow act
    // on the desktop.
    if (!window)
        return;
    m_bRunning = true;
    MSG msg;
    // The filter takes the window and its children.
    while (::PeekMessageW(&msg, window, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    // Paint requests left over are handled at once.
    ::RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    m_bRunning = false;
}

UINT CProgressWindow::Thread(void* window)
{
    CProgressWindow* progress = static_cast<CProgressWindow*>(window);
    if (!progress || !progress->GetSafeHwnd() ||
        ::GetWindowThreadProcessId(progress->GetSafeHwnd(), nullptr) != ::GetCurrentThreadId())
        return 1;
    progress->PumpMessages();
    return 0;
}

void CProgressWindow::OnPaint()
{
    { CPaintDC paint(this); }
    for (CWnd* w : {(CWnd*)&m_Progress, (CWnd*)&m_Info, (CWnd*)&m_Title, (CWnd*)&m_CancelButton})
        if (w->GetSafeHwnd())
            w->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

void CProgressWindow::OnBnClickedProgCancelButton()
{
    m_bCancelled = true;
    // The button's own EnableWindow paints it in its inactive look.
    m_CancelButton.EnableWindow(FALSE);
    // Posted, so the click handler does not wait for the receiver. PumpMessages takes only
    // messages of this window and its children, so a parent sees the post only in its own message
    // loop; until then GetCancelled is how the owner learns of the click.
    if (m_pCancelReceiver && m_pCancelReceiver->GetSafeHwnd())
        m_pCancelReceiver->PostMessageW(m_nCancelMessage, 0, (LPARAM)this);
}
