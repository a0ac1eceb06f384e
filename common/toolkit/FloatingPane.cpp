/*
 * Hosts a pane's window in a popup, lets the user drag it and offers it to a splitter when the
 * button comes up. Create takes over the pane window and, for a tear-off, starts a drag: the
 * static pointer s_pDragged names the moving window and a mouse hook on the current thread drives
 * it. On release the hook callback posts a drop message, and Drop finds the splitter, pane and
 * zone under the cursor and posts itself to that splitter. A press on the caption takes another
 * way, through the system's own move loop, but ends in the same Drop.
 */
#include "FloatingPane.h"

IMPLEMENT_DYNAMIC(CFloatingPane, CWnd)

CFloatingPane* CFloatingPane::s_pDragged = nullptr;

BEGIN_MESSAGE_MAP(CFloatingPane, CWnd)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_GETMINMAXINFO()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOVE()
    ON_MESSAGE(SPLITTER_MSG_DROPFLOATER, Drop)
END_MESSAGE_MAP()

CFloatingPane::CFloatingPane()
    : m_pBaseManager(nullptr), m_nDockPos(CSplitter::POS_NONE), m_nDockPane(CSplitter::PANE_NONE),
      m_hMouseHook(nullptr), m_ptGrabOffset(0, 0), m_bDragging(false), m_pReceiver(nullptr),
      m_nNotifyMsg(SPLITTER_MSG_NOTIFY), m_bSystemMove(false)
{
}

// The callback reaches the object through s_pDragged, so neither hook nor pointer may outlive it.
CFloatingPane::~CFloatingPane()
{
    I_RemoveHook();
    if (s_pDragged == this)
        s_pDragged = nullptr;
}

// Returns false without touching the pane window when the info is unusable or the popup cannot be
// created. On success the pane window has become a child of this one.
bool CFloatingPane::Create(CSplitter::PANEINFO* info, CPoint point, CWnd* parent, bool noDrag, bool screenPoint)
{
    if (!info || !info->pWnd || !::IsWindow(info->pWnd->GetSafeHwnd()))
        return false;
    // The shift places the popup a little to the left of and above the given point, before the
    // conversion to screen coordinates.
    if (!screenPoint) {
        point.Offset(-20, -10);
        ::ClientToScreen(::GetParent(info->pWnd->GetSafeHwnd()), &point);
    }
    LPCWSTR cls = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, ::LoadCursor(nullptr, IDC_ARROW),
                                      (HBRUSH)::GetStockObject(WHITE_BRUSH), ::LoadIcon(nullptr, IDI_APPLICATION));
    DWORD style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN | (info->bResizable ? WS_THICKFRAME : WS_BORDER);
    if (!parent)
        parent = AfxGetMainWnd();
    // Created hidden and shown before it takes the focus: the window style
    // is the same, and taking it down later does not wait on the display.
    if (!CreateEx(0, cls, L"FloatingPane", style & ~WS_VISIBLE, point.x, point.y, info->nFloatingWidth + 10,
                  info->nFloatingHeight + CAPTION_HEIGHT, parent ? parent->GetSafeHwnd() : nullptr, nullptr))
        return false;
    // Copied only after creation succeeded; messages that arrive during CreateEx still find the
    // earlier contents.
    m_PaneInfo = *info;
    CString title = m_PaneInfo.strName;
    if (title.IsEmpty())
        info->pWnd->GetWindowText(title);
    SetWindowText(title);
    CRect client;
    GetClientRect(&client);
    // From here on OnSize recognises the pane as its own by this parent.
    info->pWnd->SetParent(this);
    info->pWnd->SetWindowPos(nullptr, 0, CAPTION_HEIGHT, client.Width(), client.Height() - CAPTION_HEIGHT,
                             SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    ShowWindow(SW_SHOWNOACTIVATE);
    SetFocus();
    // Client coordinates: the middle of the caption's width and half of its 16 pixels of height.
    m_ptGrabOffset = CPoint(client.Width() / 2, 8);
    // Set with noDrag as well, but without s_pDragged and the hook nothing moves the window.
    m_bDragging = true;
    if (!noDrag) {
        SetCapture();
        s_pDragged = this;
        I_InstallHook();
    }
    return true;
}

// A hook limited to the current thread needs no module handle. An existing hook is kept, so a
// second call does not lose its handle.
void CFloatingPane::I_InstallHook()
{
    if (!m_hMouseHook)
        m_hMouseHook = ::SetWindowsHookExW(WH_MOUSE, MouseCallBack, nullptr, ::GetCurrentThreadId());
}

void CFloatingPane::I_RemoveHook()
{
    if (m_hMouseHook) {
        ::UnhookWindowsHookEx(m_hMouseHook);
        m_hMouseHook = nullptr;
    }
}

// Runs for the mouse messages of the thread, whichever window they go to. It moves the window
// during a tear-off and detects the release in both kinds of drag.
LRESULT CALLBACK CFloatingPane::MouseCallBack(int code, WPARAM wParam, LPARAM lParam)
{
    CFloatingPane* floater = s_pDragged;
    HHOOK hook = floater ? floater->m_hMouseHook : nullptr;
    // A negative code has to be passed on without being processed.
    if (code >= 0 && floater && floater->GetSafeHwnd()) {
        if (floater->m_bDragging) {
            // The grab point stays under the cursor.
            CPoint cursor;
            ::GetCursorPos(&cursor);
            CRect window;
            floater->GetWindowRect(&window);
            CPoint origin(0, 0);
            floater->ClientToScreen(&origin);
            // Subtracts the grab point and the border between window edge and client area. With
            // the cursor at 300, a grab offset of 50 and a border of 8, x becomes 242, and 242 + 8
            // + 50 is the cursor again.
            int x = cursor.x - floater->m_ptGrabOffset.x - (origin.x - window.left);
            int y = cursor.y - floater->m_ptGrabOffset.y - (origin.y - window.top);
            if (x != window.left || y != window.top)
                floater->SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        // The key state also catches a release whose button-up message never came to this thread.
        bool released = wParam == WM_LBUTTONUP || wParam == WM_NCLBUTTONUP || !(::GetAsyncKeyState(VK_LBUTTON) & 0x8000);
        if (released) {
            // One drop per drag: the hook lets go of the window at once.
            s_pDragged = nullptr;
            // Posted, not called, so that Drop removes the hook after this callback has returned.
            floater->PostMessage(SPLITTER_MSG_DROPFLOATER, 0, 0);
        }
    }
    return ::CallNextHookEx(hook, code, wParam, lParam);
}

// Ends the drag first, whatever follows. Without a base splitter, a zone, a target or a pane under
// the cursor, the window simply stays floating where it was let go.
LRESULT CFloatingPane::Drop(WPARAM, LPARAM)
{
    if (s_pDragged == this)
        s_pDragged = nullptr;
    I_RemoveHook();
    if (GetCapture() == this)
        ReleaseCapture();
    if (!m_pBaseManager)
        return 0;
    // Zone and target are both fetched before the call with false, which closes the drop display.
    CSplitter::PanePosition zone = m_pBaseManager->HandleDropTarget(true);
    CSplitter* target = CSplitter::GetDropTargetSplitter();
    m_pBaseManager->HandleDropTarget(false);
    if (zone == CSplitter::POS_NONE || !target || !target->GetSafeHwnd())
        return 0;
    CPoint cursor;
    ::GetCursorPos(&cursor);
    target->ScreenToClient(&cursor);
    CSplitter::PaneIdentifier pane = target->GetPaneByPos(cursor);
    if (pane == CSplitter::PANE_NONE)
        return 0;
    // Stored before the message goes out, for the target to find. The message carries a bare
    // pointer, so this object must still exist when it is handled.
    SetDockParams(pane, zone);
    target->PostMessage(SPLITTER_MSG_DROPFLOATER, 0, (LPARAM)this);
    return 0;
}

void CFloatingPane::OnPaint()
{
    CPaintDC dc(this);
    RenderHeader(&dc);
}

// The receiver gets the first chance to draw. SendMessage waits for it, so info can live on the
// stack and bHandled can be read right after.
void CFloatingPane::RenderHeader(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    CRect strip(0, 0, client.Width(), CAPTION_HEIGHT);
    CSplitter::SplitterDrawInfo info = {dc,    strip, CRect(client.right - 14, 2, client.right - 2, 14),
                                        false, m_PaneInfo.bCloseButton, -2, m_PaneInfo.strName};
    // The caption is offered to the receiver whatever its filter.
    if (m_pReceiver && ::IsWindow(m_pReceiver->GetSafeHwnd()))
        m_pReceiver->SendMessage(m_nNotifyMsg, CSplitter::EVT_DRAWHEADER, (LPARAM)&info);
    if (info.bHandled)
        return;
    CBrush black(RGB(0, 0, 0));
    dc->FillSolidRect(&strip, 0x808080);
    dc->FrameRect(&strip, &black);
    CString text;
    GetWindowText(text);
    CFont font;
    font.CreateFont(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, L"Arial");
    CFont* oldFont = dc->SelectObject(&font);
    int oldMode = dc->SetBkMode(TRANSPARENT);
    COLORREF oldText = dc->SetTextColor(RGB(255, 255, 255));
    // Ends 16 pixels before the right edge, clear of the close button; longer titles are cut with
    // an ellipsis.
    CRect textRect(2, 1, client.Width() - 16, 14);
    dc->DrawText(text, &textRect, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    dc->SetTextColor(oldText);
    dc->SetBkMode(oldMode);
    // The font must be out of the device context before its destructor deletes it; the same goes
    // for the pen below.
    dc->SelectObject(oldFont);
    if (m_PaneInfo.bCloseButton) {
        CRect close = info.rcClose;
        dc->FillSolidRect(&close, 0xA0A0A0);
        dc->FrameRect(&close, &black);
        CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
        CPen* oldPen = dc->SelectObject(&pen);
        dc->MoveTo(close.left, close.top);
        dc->LineTo(close.right - 1, close.bottom - 1);
        dc->MoveTo(close.right - 1, close.top);
        dc->LineTo(close.left, close.bottom - 1);
        dc->SelectObject(oldPen);
    }
}

void CFloatingPane::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    CWnd* pane = m_PaneInfo.pWnd;
    // A pane that is destroyed or already belongs to another parent is left alone.
    if (pane && ::IsWindow(pane->GetSafeHwnd()) && ::GetParent(pane->m_hWnd) == m_hWnd) {
        pane->SetWindowPos(nullptr, 0, CAPTION_HEIGHT, cx, cy - CAPTION_HEIGHT, SWP_NOZORDER | SWP_NOACTIVATE);
        pane->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    }
    Invalidate(FALSE);
}

void CFloatingPane::OnGetMinMaxInfo(MINMAXINFO* info)
{
    // The same sums as in Create, so the window cannot be pulled smaller than it opened: a
    // floating width of 200 gives 210.
    info->ptMinTrackSize.x = m_PaneInfo.nFloatingWidth + 10;
    info->ptMinTrackSize.y = m_PaneInfo.nFloatingHeight + CAPTION_HEIGHT;
}

void CFloatingPane::OnLButtonDown(UINT flags, CPoint point)
{
    if (point.y >= CAPTION_HEIGHT) {
        Default();
        return;
    }
    // The system moves the window until the button comes up.
    CPoint screen = point;
    ClientToScreen(&screen);
    m_bSystemMove = true;
    // The popup has no system caption, so the press is passed on as one on a caption. The call
    // returns only when the move is over, and m_bSystemMove tells OnMove about that time.
    DefWindowProc(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(screen.x, screen.y));
    m_bSystemMove = false;
    CRect client;
    GetClientRect(&client);
    // Tests where the button went down, not where it came up. The area reaches four pixels further
    // left than the drawn button: at a width of 200 it starts at 182 instead of 186.
    if (m_PaneInfo.bCloseButton && CRect(client.right - 18, 2, client.right - 2, 14).PtInRect(point)) {
        if (m_pBaseManager)
            m_pBaseManager->PostMessage(SPLITTER_MSG_CLOSEFLOATER, 0, (LPARAM)this);
        return;
    }
    if (m_pBaseManager)
        m_pBaseManager->HandleDropTarget(true);
    // The system has moved the window already: the hook only completes the drop.
    m_bDragging = false;
    // The button is up by now, so the next mouse message of the thread makes the callback see a
    // release and post the drop.
    s_pDragged = this;
    I_InstallHook();
}

// In a drag the hook has seen the release before this message is dispatched, so the drop is
// already posted and needs neither hook nor capture.
void CFloatingPane::OnLButtonUp(UINT flags, CPoint point)
{
    m_bDragging = false;
    I_RemoveHook();
    if (GetCapture() == this)
        ReleaseCapture();
}

// The moves made by the hook callback arrive here too, which keeps the drop indicator in step with
// the window.
void CFloatingPane::OnMove(int x, int y)
{
    Default();
    // Only while the window is dragged: a floating pane placed by code
    // shows no indicator.
    if (m_pBaseManager && (s_pDragged == this || m_bSystemMove))
        m_pBaseManager->HandleDropTarget(true);
}
