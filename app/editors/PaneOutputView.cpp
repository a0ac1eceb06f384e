/*
 * Collects text lines from other parts of the program and shows them in a list box. Log finds the
 * pane through the settings store and hands the line to AddLine, which appends it to a queue under
 * a lock. I_Drain then moves the queue into the list, either straight away on the pane's thread or
 * when a posted WM_OUTPUT_LINES arrives. InitPane must have run with m_pSettings set before Log
 * can find the pane.
 */
#include "PaneOutputView.h"
#include "DialogSeam.h"
#include "MainWindow.h"
#include "NoxSettings.h"
#include "QorAppSettings.h"
#include "XFile.h"

// ---- COutputViewListBox --------------------------------------------------

BEGIN_MESSAGE_MAP(COutputViewListBox, CListBox)
    ON_WM_RBUTTONDOWN()
END_MESSAGE_MAP()

void COutputViewListBox::OnRButtonDown(UINT flags, CPoint point)
{
    (void)flags;
    (void)point;
    // The list box handles the click first; the menu's modal loop starts after that.
    Default();
    CMenu menu;
    if (!menu.LoadMenu(153))
        return;
    CMenu* popup = menu.GetSubMenu(8);
    if (popup) {
        CWnd* owner = GetParent();
        CPaneOutputView* pane = dynamic_cast<CPaneOutputView*>(owner);
        if (pane && pane->m_pSettings) {
            IMainWindow* mainWindow = IMainWindow::Get(pane->m_pSettings);
            if (mainWindow)
                mainWindow->TranslateMenu(popup);
        }
        CPoint cursor;
        ::GetCursorPos(&cursor);
        // The parent pane is the owner, so the chosen entry arrives as WM_COMMAND in its message
        // map. The popup belongs to the loaded menu, which therefore lives until tracking has
        // ended.
        popup->TrackPopupMenu(TPM_RIGHTBUTTON, cursor.x, cursor.y, owner);
    }
    menu.DestroyMenu();
}

// ---- CPaneOutputView -----------------------------------------------------

IMPLEMENT_DYNAMIC(CPaneOutputView, CColorBkDialog)

BEGIN_MESSAGE_MAP(CPaneOutputView, CColorBkDialog)
    ON_WM_PAINT()
    ON_COMMAND(CPaneOutputView::ID_CLEAR, OnClear)
    ON_COMMAND(CPaneOutputView::ID_EXPORT, OnExport)
    ON_MESSAGE(CPaneOutputView::WM_OUTPUT_LINES, OnOutputLines)
END_MESSAGE_MAP()

CPaneOutputView::CPaneOutputView(CWnd* parent)
    : CColorBkDialog(IDD, parent), m_pSettings(nullptr), m_nInitWidth(0), m_nInitHeight(0), m_bWakePosted(false)
{
    ::InitializeCriticalSection(&m_QueueLock);
}

CPaneOutputView::~CPaneOutputView()
{
    m_Font.DeleteObject();
    ::DeleteCriticalSection(&m_QueueLock);
}

void CPaneOutputView::DoDataExchange(CDataExchange* dx)
{
    CColorBkDialog::DoDataExchange(dx);
    // Subclasses the dialog's list control, so that its right clicks reach COutputViewListBox.
    DDX_Control(dx, IDC_LIST, m_List);
}

void CPaneOutputView::InitPane()
{
    if (m_pSettings) {
        RyVariant value;
        m_pSettings->Set(L"OutputView", value.Set((void*)this, L"CPaneOutputView"));
    }
    CRect rect;
    GetWindowRect(&rect);
    m_nInitWidth = rect.Width();
    m_nInitHeight = rect.Height();
    // The font is taken only if m_Font was created before this call; otherwise the list keeps the
    // dialog's font.
    if (m_List.GetSafeHwnd() && m_Font.GetSafeHandle())
        m_List.SetFont(&m_Font, TRUE);
    CNoxSettings* look = m_pSettings
        ? (CNoxSettings*)m_pSettings->Get(L"NoxSettings").GetLPVOID(L"CNoxSettings") : nullptr;
    if (look)
        SetDialogBkColor(look->Col_MainBackground);
}

void CPaneOutputView::Log(CQorAppSettings* settings, CString text)
{
    if (!settings)
        return;
    auto* pane = (CPaneOutputView*)settings->Get(L"OutputView").GetLPVOID(L"CPaneOutputView");
    if (pane)
        pane->AddLine(text);
}

void CPaneOutputView::AddLine(const CString& text)
{
    // Without a window the line is dropped, not kept for later.
    HWND window = GetSafeHwnd();
    if (!window)
        return;
    // Every line goes through the queue, so that a line written on the
    // pane's thread cannot overtake one that another thread queued before.
    bool post = false;
    ::EnterCriticalSection(&m_QueueLock);
    m_Queue.push_back(text);
    // One wake-up serves all lines queued until the next drain, so a burst of 10000 lines does not
    // flood the message queue.
    if (!m_bWakePosted) {
        m_bWakePosted = true;
        post = true;
    }
    ::LeaveCriticalSection(&m_QueueLock);
    // On the pane's own thread the drain happens at once, taking along what workers queued
    // earlier. A wake-up still under way then finds an empty queue and does nothing.
    if (::GetWindowThreadProcessId(window, nullptr) == ::GetCurrentThreadId())
        I_Drain();
    else if (post)
        ::PostMessage(window, WM_OUTPUT_LINES, 0, 0);
}

LRESULT CPaneOutputView::OnOutputLines(WPARAM, LPARAM)
{
    I_Drain();
    return 0;
}

void CPaneOutputView::I_Drain()
{
    std::deque<CString> lines;
    ::EnterCriticalSection(&m_QueueLock);
    // The swap keeps the lock short, so writers never wait for the list box. The flag is cleared
    // under the same lock: a line queued afterwards posts a new wake-up.
    lines.swap(m_Queue);
    m_bWakePosted = false;
    ::LeaveCriticalSection(&m_QueueLock);
    if (lines.empty())
        return;
    m_List.SendMessage(WM_SETREDRAW, FALSE);
    for (const CString& line : lines)
        I_Insert(line);
    m_List.SendMessage(WM_SETREDRAW, TRUE);
    // The newest line scrolled into view, then nothing selected.
    int count = m_List.GetCount();
    m_List.SetCurSel(count - 1);
    m_List.SetCurSel(-1);
    // A list without selection does not scroll to a selected line.
    m_List.SendMessage(LB_SETTOPINDEX, count - 1);
    m_List.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CPaneOutputView::I_Insert(const CString& text)
{
    // Makes room before inserting: at 1001 lines the oldest goes, and the count is 1001 again.
    if (m_List.GetCount() > MAX_LINES - 1)
        m_List.DeleteString(0);
    // At the end in arrival order: the list box has the sort style, so never
    // AddString.
    m_List.InsertString(-1, text);
}

void CPaneOutputView::OnPaint()
{
    // Constructing the paint DC validates the window; without it WM_PAINT would keep coming.
    CPaintDC dc(this);
}

void CPaneOutputView::OnClear()
{
    m_List.ResetContent();
    m_List.SetCurSel(-1);
}

bool CPaneOutputView::ExportTo(const CString& path)
{
    CXFile file;
    // modeCreate empties an existing file, and an empty list leaves a file of zero bytes.
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary))
        return false;
    int count = m_List.GetCount();
    for (int i = 0; i < count; ++i) {
        CString line;
        m_List.GetText(i, line);
        file.WriteLine(line);
    }
    file.Close();
    return true;
}

void CPaneOutputView::OnExport()
{
    CString path =
        CDialogSeam::GetLoadSaveFile(false, L".txt", CString(), L"*.*|*.*||", OFN_OVERWRITEPROMPT, this);
    // An empty path means that the dialog was cancelled.
    if (path.IsEmpty())
        return;
    ExportTo(path);
}
