/*
 * Gives a dialog its own background colour, rounded corners, opacity and a move-and-fade
 * animation. Animate() stores the rectangles, duration and effect and starts a worker, which calls
 * I_AnimateWindow() until the end is reached or the owner cancels. The worker reads these fields
 * without a lock, so they are written only while no worker runs; the start tick and the two flags
 * are atomic because both threads use them. Destroying the window or the object ends the worker
 * first.
 */
#include "ColorBkDialog.h"
#include "OwnedWorker.h"
#include "WindowPositionManager.h"

IMPLEMENT_DYNAMIC(CColorBkDialog, CDialogEx)

BEGIN_MESSAGE_MAP(CColorBkDialog, CDialogEx)
    ON_WM_CTLCOLOR()
    ON_WM_SIZE()
    ON_WM_NCPAINT()
    ON_WM_LBUTTONUP()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CColorBkDialog::CColorBkDialog() : CDialogEx() { I_Init(); }

CColorBkDialog::CColorBkDialog(UINT templateId, CWnd* parent) : CDialogEx(templateId, parent) { I_Init(); }

void CColorBkDialog::I_Init()
{
    m_dwStyleFlags = 0;
    m_nAnimationDuration = 0;
    m_nAnimationStartTick = 0;
    m_eAnimationEffect = AE_NONE;
    m_bAnimationStop = false;
    m_bAnimationCancel = false;
    m_pAnimationThread = nullptr;
    m_pClickReceiver = nullptr;
    m_nClickMessage = 0;
    // The menu colour is the background until SetDialogBkColor() is called.
    m_crBackground = ::GetSysColor(COLOR_MENU);
    m_brBackground.CreateSolidBrush(m_crBackground);
}

CColorBkDialog::~CColorBkDialog()
{
    // The worker positions and paints this window: it must have ended
    // before anything of the dialog goes.
    I_StopAnimation();
    m_brBackground.DeleteObject();
}

// Works without a window as well. Nothing is invalidated here, so a visible dialog takes on the
// colour when it is next painted.
void CColorBkDialog::SetDialogBkColor(COLORREF colour)
{
    m_crBackground = colour;
    m_brBackground.DeleteObject();
    m_brBackground.CreateSolidBrush(colour);
}

BOOL CColorBkDialog::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    CenterWindow();
    CWindowPositionManager placement{CString(), CString()};
    // Comes after the centring, so that the corrected position is the one that stays.
    placement.BringToScreen(this, false, true);
    return TRUE;
}

HBRUSH CColorBkDialog::OnCtlColor(CDC* dc, CWnd* control, UINT kind)
{
    HBRUSH brush = CDialogEx::OnCtlColor(dc, control, kind);
    // Other kinds, such as edit fields and lists, keep the brush of the base class. The text
    // background is set along with the brush, or texts would stand on patches of another colour.
    // The brush stays the dialog's.
    if (kind == CTLCOLOR_BTN || kind == CTLCOLOR_DLG || kind == CTLCOLOR_STATIC) {
        dc->SetBkColor(m_crBackground);
        if (m_brBackground.GetSafeHandle())
            return (HBRUSH)m_brBackground.GetSafeHandle();
    }
    return brush;
}

void CColorBkDialog::OnSize(UINT type, int cx, int cy)
{
    CDialogEx::OnSize(type, cx, cy);
    I_Size();
}

void CColorBkDialog::OnNcPaint()
{
    // A rounded dialog has no frame to paint.
    if (!(m_dwStyleFlags & STYLE_ROUNDED))
        Default();
}

void CColorBkDialog::OnLButtonUp(UINT, CPoint)
{
    // SendMessage returns only after the receiver has handled the click. The receiver is a
    // borrowed pointer: it must outlive the dialog or be taken back with a null receiver.
    if (m_pClickReceiver && m_nClickMessage && m_pClickReceiver->GetSafeHwnd())
        ::SendMessageW(m_pClickReceiver->GetSafeHwnd(), m_nClickMessage, 0, (LPARAM)this);
    Default();
}

void CColorBkDialog::OnDestroy()
{
    I_StopAnimation();
    CDialogEx::OnDestroy();
}

void CColorBkDialog::I_Size()
{
    if (!(m_dwStyleFlags & STYLE_ROUNDED) || !GetSafeHwnd())
        return;
    CRect w;
    // A window region counts from the window's top left corner, frame included, so the window's
    // size is needed and not the client area's. The ellipse of 25 x 25 gives corners with a radius
    // of 12.5.
    GetWindowRect(&w);
    HRGN region = ::CreateRoundRectRgn(0, 0, w.Width(), w.Height(), 25, 25);
    // The window owns the region from here on.
    if (!SetWindowRgn(region, TRUE))
        ::DeleteObject(region);
}

void CColorBkDialog::SetTransparency(double percent)
{
    if (percent > 100.0)
        percent = 100.0;
    if (percent < 0.0)
        percent = 0.0;
    HWND h = GetSafeHwnd();
    if (!h || !::IsWindow(h))
        return;
    // The alpha value works only on a layered window, so the style is added first. Percent is cut
    // to a whole alpha: 50 gives 127.5 and so 127.
    LONG ex = ::GetWindowLongW(h, GWL_EXSTYLE);
    if (!(ex & WS_EX_LAYERED))
        ::SetWindowLongW(h, GWL_EXSTYLE, ex | WS_EX_LAYERED);
    ::SetLayeredWindowAttributes(h, 0, (BYTE)(int)(percent * 255.0 / 100.0), LWA_ALPHA);
}

void CColorBkDialog::SetClickNotification(CWnd* receiver, UINT message)
{
    m_pClickReceiver = receiver;
    m_nClickMessage = message;
}

// The worker itself sets the start tick, so this can still be false just after Animate() returns.
bool CColorBkDialog::IsInAnimation() const { return m_nAnimationStartTick != 0 && !m_bAnimationStop; }

HANDLE CColorBkDialog::I_GetAnimationThread() const
{
    return m_pAnimationThread ? m_pAnimationThread->m_hThread : nullptr;
}

// The worker looks at the cancel flag between two frames, so a frame already begun is finished and
// the window stays where that frame put it.
void CColorBkDialog::I_StopAnimation()
{
    if (!m_pAnimationThread)
        return;
    m_bAnimationCancel = true;
    toolkit::JoinOwnedWorker(m_pAnimationThread);
}

void CColorBkDialog::Animate(CRect from, CRect to, int milliseconds, ENAnimationEffect effect)
{
    // Equal rectangles change nothing at all: the window is not moved and a running animation goes
    // on.
    if (from == to)
        return;
    // One animation record per dialog: a running animation ends first.
    I_StopAnimation();
    SetWindowPos(nullptr, from.left, from.top, from.Width(), from.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    m_rcAnimationStart = from;
    m_rcAnimationEnd = to;
    m_nAnimationDuration = milliseconds;
    m_eAnimationEffect = effect;
    // The flags are reset after the old worker has ended and before the new one starts; earlier,
    // the old one could miss its cancellation.
    m_nAnimationStartTick = 0;
    m_bAnimationStop = false;
    m_bAnimationCancel = false;
    m_pAnimationThread = toolkit::StartOwnedWorker(&CColorBkDialog::T_AnimationThread, this);
}

UINT CColorBkDialog::T_AnimationThread(LPVOID param)
{
    CColorBkDialog* self = (CColorBkDialog*)param;
    ULONGLONG start = ::GetTickCount64();
    // A start tick of 0 means "not started", so a real 0 is moved to 1.
    if (start == 0)
        start = 1;
    self->m_nAnimationStartTick = start;
    ULONGLONG last = 0;
    bool first = true;
    while (!self->m_bAnimationStop && !self->m_bAnimationCancel) {
        ULONGLONG now = ::GetTickCount64();
        // At most one frame in 10 ms; in between the worker sleeps.
        if (first || now - last >= 10) {
            first = false;
            last = now;
            self->I_AnimateWindow();
        } else {
            ::Sleep(1);
        }
    }
    return 0;
}

void CColorBkDialog::I_AnimateWindow()
{
    DWORD elapsed = (DWORD)(::GetTickCount64() - m_nAnimationStartTick);
    // The share of the way done. From left 20 to 60 in 150 ms, 75 ms give t = 0.5 and left = 40. A
    // duration of 0 or less gives 2.0, so that the first frame is the last.
    double t = m_nAnimationDuration > 0 ? (double)elapsed / (double)m_nAnimationDuration : 2.0;
    CRect r;
    bool last = false;
    if (t > 1.0) {
        t = 1.0;
        // The end rectangle is taken as it is, free of rounding.
        r = m_rcAnimationEnd;
        last = true;
    } else {
        const CRect& a = m_rcAnimationStart;
        const CRect& b = m_rcAnimationEnd;
        r.left = a.left + (int)((b.left - a.left) * t);
        r.top = a.top + (int)((b.top - a.top) * t);
        r.right = a.right + (int)((b.right - a.right) * t);
        r.bottom = a.bottom + (int)((b.bottom - a.bottom) * t);
    }
    // A frame of width 0 hides the window, any other shows it.
    HWND h = GetSafeHwnd();
    ::ShowWindow(h, r.right != r.left ? SW_SHOW : SW_HIDE);
    ::SetWindowPos(h, nullptr, r.left, r.top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    ::RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    if (m_eAnimationEffect == AE_FADE_IN)
        SetTransparency(t * 100.0);
    else if (m_eAnimationEffect == AE_FADE_OUT)
        SetTransparency((1.0 - t) * 100.0);
    // Set last, so that the window has its final place and opacity before IsInAnimation() turns
    // false.
    if (last)
        m_bAnimationStop = true;
}
