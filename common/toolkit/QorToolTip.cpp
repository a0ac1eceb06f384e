/*
 * Shows a tracking tooltip at a fixed screen point and keeps one tip open at a time through a
 * shared pointer. Opening closes the earlier tip, creates a new tooltip window and, on request,
 * hooks the mouse messages of the calling thread. The hook closes the tip once the mouse has moved
 * far enough away. Closing an open tip also resets its colours and maximum width, so these hold
 * for one showing.
 */
#include "CmnPch.h"
#include "QorToolTip.h"
#include <stddef.h>
#include <stdlib.h>

#ifdef _WIN64
static_assert(offsetof(TTTOOLINFOW, lParam) + sizeof(LPARAM) == 64, "tool record size of the 64-bit layout");
#endif

// The open tip, or null; not owned. The hook callback is static and finds its object through this
// pointer.
CQorToolTip* CQorToolTip::s_pOpenTip = nullptr;

namespace {
const int kDefaultMaxWidth = 800;
const COLORREF kDefaultText = 0x000000;
// A COLORREF has the order blue, green, red: 0xE0FFFF is full red and green with a little less
// blue, a light yellow.
const COLORREF kDefaultBackground = 0xE0FFFF;
} // namespace

CQorToolTip::CQorToolTip()
    : m_nX(0), m_nY(0), m_nTolerance(5), m_nMaxWidth(kDefaultMaxWidth), m_bOpen(false), m_bUserColors(false),
      m_bMouseOnTip(true), m_hTipWnd(nullptr), m_ToolInfo(), m_hHook(nullptr), m_crText(kDefaultText),
      m_crBackground(kDefaultBackground), m_rcTip(0, 0, 0, 0)
{
    m_ToolInfo.cbSize = TTTOOLINFOW_V2_SIZE;
}

CQorToolTip::~CQorToolTip() { CloseTip(0); }

void CQorToolTip::OpenTip(CWnd* owner, CPoint screenPoint, CString text, bool closeOnMouse, CString title,
                          bool balloon, int icon)
{
    // Closing the tip open before resets the colours; the ones set for this
    // tip stay.
    bool userColors = m_bUserColors;
    COLORREF text0 = m_crText, background0 = m_crBackground;
    CloseTip(0);
    m_bUserColors = userColors;
    m_crText = text0;
    m_crBackground = background0;
    m_nX = screenPoint.x;
    m_nY = screenPoint.y;
    HWND ownerWnd = owner ? owner->GetSafeHwnd() : nullptr;
    DWORD style = WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX | TTS_NOANIMATE | TTS_NOFADE | (balloon ? TTS_BALLOON : 0);
    m_hTipWnd = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, style, CW_USEDEFAULT, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, ownerWnd, nullptr, ::GetModuleHandleW(nullptr),
                                  nullptr);
    // Without a window m_bOpen stays false and no hook is set, so later updates and closes return
    // early.
    if (!m_hTipWnd)
        return;
    ::SetWindowPos(m_hTipWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

    m_ToolInfo = TTTOOLINFOW();
    m_ToolInfo.cbSize = TTTOOLINFOW_V2_SIZE;
    // The tip stands exactly where TTM_TRACKPOSITION puts it, in screen coordinates, and does not
    // follow the mouse.
    m_ToolInfo.uFlags = TTF_TRACK | TTF_ABSOLUTE;
    // Window and uId together identify the tool, so they must stay unchanged for the later update
    // and delete messages.
    m_ToolInfo.hwnd = ownerWnd;
    m_ToolInfo.uId = 0;
    m_ToolInfo.hinst = nullptr;
    m_ToolInfo.lpszText = (LPWSTR)text.GetString();
    if (!title.IsEmpty())
        ::SendMessageW(m_hTipWnd, TTM_SETTITLEW, (WPARAM)icon, (LPARAM)title.GetString());
    if (m_bUserColors) {
        ::SendMessageW(m_hTipWnd, TTM_SETTIPBKCOLOR, (WPARAM)m_crBackground, 0);
        ::SendMessageW(m_hTipWnd, TTM_SETTIPTEXTCOLOR, (WPARAM)m_crText, 0);
    }
    ::SendMessageW(m_hTipWnd, TTM_ADDTOOLW, 0, (LPARAM)&m_ToolInfo);
    // The control keeps its own copy of the text.
    m_ToolInfo.lpszText = nullptr;
    ::SendMessageW(m_hTipWnd, TTM_SETMAXTIPWIDTH, 0, m_nMaxWidth);
    ::SendMessageW(m_hTipWnd, TTM_TRACKPOSITION, 0, MAKELPARAM(m_nX, m_nY));
    ::SendMessageW(m_hTipWnd, TTM_TRACKACTIVATE, TRUE, (LPARAM)&m_ToolInfo);

    ::GetWindowRect(m_hTipWnd, &m_rcTip);
    // Widened by the tolerance on each side: with 5, a tip from 100 to 200 counts as 95 to 205.
    m_rcTip.InflateRect(m_nTolerance, m_nTolerance);
    m_bOpen = true;
    s_pOpenTip = this;
    if (closeOnMouse)
        m_hHook = ::SetWindowsHookExW(WH_MOUSE, &CQorToolTip::MouseCallBack, nullptr, ::GetCurrentThreadId());
}

void CQorToolTip::UpdateToolTipText(CString text)
{
    if (!m_bOpen || !m_hTipWnd)
        return;
    // The pointer is valid only as long as the local text, so it is cleared right after the
    // message.
    m_ToolInfo.lpszText = (LPWSTR)text.GetString();
    ::SendMessageW(m_hTipWnd, TTM_UPDATETIPTEXTW, 0, (LPARAM)&m_ToolInfo);
    m_ToolInfo.lpszText = nullptr;
    // A tracking tip takes its new size at the next position.
    ::SendMessageW(m_hTipWnd, TTM_TRACKPOSITION, 0, MAKELPARAM(m_nX, m_nY));
    ::GetWindowRect(m_hTipWnd, &m_rcTip);
    m_rcTip.InflateRect(m_nTolerance, m_nTolerance);
}

void CQorToolTip::CloseTip(DWORD fromOther)
{
    // 0 closes whichever tip is open, also one of another object; 1 closes only this one. The
    // inner call passes 1 and so does not come back here.
    if (fromOther == 0 && s_pOpenTip)
        s_pOpenTip->CloseTip(1);
    if (!m_bOpen)
        return;
    // The window may already be gone, since Windows destroys an owned popup together with its
    // owner.
    if (m_hTipWnd && ::IsWindow(m_hTipWnd)) {
        // Tracking off before the tool goes, or the tip stays on the screen.
        ::SendMessageW(m_hTipWnd, TTM_TRACKACTIVATE, FALSE, (LPARAM)&m_ToolInfo);
        ::SendMessageW(m_hTipWnd, TTM_DELTOOLW, 0, (LPARAM)&m_ToolInfo);
        ::DestroyWindow(m_hTipWnd);
    }
    m_hTipWnd = nullptr;
    if (m_hHook) {
        ::UnhookWindowsHookEx(m_hHook);
        m_hHook = nullptr;
    }
    m_bOpen = false;
    m_bUserColors = false;
    if (s_pOpenTip == this)
        s_pOpenTip = nullptr;
    m_nMaxWidth = kDefaultMaxWidth;
    m_crText = kDefaultText;
    m_crBackground = kDefaultBackground;
}

LRESULT CALLBACK CQorToolTip::MouseCallBack(int code, WPARAM wParam, LPARAM lParam)
{
    // The message is passed on first and its result returned in any case, so the tip never
    // swallows mouse input.
    LRESULT next = ::CallNextHookEx(nullptr, code, wParam, lParam);
    CQorToolTip* tip = s_pOpenTip;
    if (code >= 0 && tip && tip->m_bOpen && lParam &&
        (wParam == WM_MOUSEMOVE || wParam == WM_NCMOUSEMOVE || wParam == WM_LBUTTONUP || wParam == WM_NCLBUTTONUP)) {
        POINT pt = ((MOUSEHOOKSTRUCT*)lParam)->pt;
        // The larger of the two axis distances counts: 3 across and 7 down give 7, which is over a
        // tolerance of 5.
        int distance = abs(pt.x - tip->m_nX);
        if (abs(pt.y - tip->m_nY) > distance)
            distance = abs(pt.y - tip->m_nY);
        // A distance equal to the tolerance keeps the tip open. With m_bMouseOnTip set, so does a
        // mouse inside the widened tip rectangle, however far it is from the opening point.
        if (distance > tip->m_nTolerance && !(tip->m_bMouseOnTip && tip->m_rcTip.PtInRect(pt)))
            tip->CloseTip(1);
    }
    return next;
}
