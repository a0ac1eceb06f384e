#include "CmnPch.h"
#include "QorToolTip.h"
#include <stddef.h>
#include <stdlib.h>
#include <algorithm>

#ifdef _WIN64
static_assert(offsetof(TTTOOLINFOW, lParam) + sizeof(LPARAM) == 64, "tool record size of the 64-bit layout");
#endif

CQorToolTip* CQorToolTip::s_pOpenTip = nullptr;

namespace {
const int kDefaultMaxWidth = 800;
const COLORREF kDefaultText = 0x000000;
const COLORREF kDefaultBackground = 0xE0FFFF;

// While a tip is open a thread timer looks after it: the tip goes with its
// owner window, when a modal box disables the owner's window and when the
// window that was active at its opening no longer is (another window came
// to the top, or the focus went elsewhere).
UINT_PTR s_WatchTimer = 0;
HWND s_hWatchOwner = nullptr;
HWND s_hWatchActive = nullptr;

void StopWatch()
{
    if (s_WatchTimer)
        ::KillTimer(nullptr, s_WatchTimer);
    s_WatchTimer = 0;
    s_hWatchOwner = s_hWatchActive = nullptr;
}

// The tip control lays a title out in a row as high as its icon (16
// pixels) even without an icon, but sizes itself for the title text's
// height: the last line of the text would be cut at the bottom. The pixels
// missing, for a title without an icon (one tip is open at a time).
int s_nTitleRoom = 0;

int MissingTitleRoom(HWND tip, const CString& title, int icon)
{
    if (title.IsEmpty() || icon != TTI_NONE)
        return 0;
    HFONT font = (HFONT)::SendMessageW(tip, WM_GETFONT, 0, 0);
    LOGFONTW look = {};
    if (!font || !::GetObjectW(font, sizeof(look), &look))
        return 0;
    look.lfWeight = FW_BOLD;
    HFONT bold = ::CreateFontIndirectW(&look);
    HDC dc = ::GetDC(tip);
    HGDIOBJ old = ::SelectObject(dc, bold);
    RECT r = {0, 0, 0, 0};
    ::DrawTextW(dc, title, title.GetLength(), &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    ::SelectObject(dc, old);
    ::ReleaseDC(tip, dc);
    ::DeleteObject(bold);
    const int iconRow = 16;
    return std::max(0, iconRow - (int)(r.bottom - r.top));
}

// The tip made taller by the room its title row takes beyond its size.
void GrowByTitleRoom(HWND tip)
{
    RECT r;
    if (s_nTitleRoom <= 0 || !::GetWindowRect(tip, &r))
        return;
    ::SetWindowPos(tip, nullptr, 0, 0, r.right - r.left, r.bottom - r.top + s_nTitleRoom,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The text is laid out over the whole window again.
    ::InvalidateRect(tip, nullptr, TRUE);
}

void CALLBACK WatchTip(HWND, UINT, UINT_PTR, DWORD)
{
    CQorToolTip* tip = CQorToolTip::GetOpenTip();
    if (!tip || !tip->IsOpen()) {
        StopWatch();
        return;
    }
    bool outlived = s_hWatchActive && ::GetActiveWindow() != s_hWatchActive;
    if (s_hWatchOwner) {
        HWND root = ::GetAncestor(s_hWatchOwner, GA_ROOT);
        outlived |= !::IsWindow(s_hWatchOwner) || !::IsWindowVisible(s_hWatchOwner) || !::IsWindowEnabled(root);
    }
    if (outlived)
        tip->CloseTip(0);
}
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
    if (!m_hTipWnd)
        return;
    ::SetWindowPos(m_hTipWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

    m_ToolInfo = TTTOOLINFOW();
    m_ToolInfo.cbSize = TTTOOLINFOW_V2_SIZE;
    m_ToolInfo.uFlags = TTF_TRACK | TTF_ABSOLUTE;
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
    s_nTitleRoom = MissingTitleRoom(m_hTipWnd, title, icon);
    GrowByTitleRoom(m_hTipWnd);

    ::GetWindowRect(m_hTipWnd, &m_rcTip);
    m_rcTip.InflateRect(m_nTolerance, m_nTolerance);
    m_bOpen = true;
    s_pOpenTip = this;
    StopWatch();
    s_hWatchOwner = ownerWnd;
    s_hWatchActive = ::GetActiveWindow();
    s_WatchTimer = ::SetTimer(nullptr, 0, 100, WatchTip);
    if (closeOnMouse)
        m_hHook = ::SetWindowsHookExW(WH_MOUSE, &CQorToolTip::MouseCallBack, nullptr, ::GetCurrentThreadId());
}

void CQorToolTip::UpdateToolTipText(CString text)
{
    if (!m_bOpen || !m_hTipWnd)
        return;
    m_ToolInfo.lpszText = (LPWSTR)text.GetString();
    ::SendMessageW(m_hTipWnd, TTM_UPDATETIPTEXTW, 0, (LPARAM)&m_ToolInfo);
    m_ToolInfo.lpszText = nullptr;
    // A tracking tip takes its new size at the next position.
    ::SendMessageW(m_hTipWnd, TTM_TRACKPOSITION, 0, MAKELPARAM(m_nX, m_nY));
    if (s_pOpenTip == this)
        GrowByTitleRoom(m_hTipWnd);
    ::GetWindowRect(m_hTipWnd, &m_rcTip);
    m_rcTip.InflateRect(m_nTolerance, m_nTolerance);
}

void CQorToolTip::CloseTip(DWORD fromOther)
{
    if (fromOther == 0 && s_pOpenTip)
        s_pOpenTip->CloseTip(1);
    if (!m_bOpen)
        return;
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
    if (s_pOpenTip == this) {
        s_pOpenTip = nullptr;
        StopWatch();
    }
    m_nMaxWidth = kDefaultMaxWidth;
    m_crText = kDefaultText;
    m_crBackground = kDefaultBackground;
}

LRESULT CALLBACK CQorToolTip::MouseCallBack(int code, WPARAM wParam, LPARAM lParam)
{
    LRESULT next = ::CallNextHookEx(nullptr, code, wParam, lParam);
    CQorToolTip* tip = s_pOpenTip;
    if (code >= 0 && tip && tip->m_bOpen && lParam &&
        (wParam == WM_MOUSEMOVE || wParam == WM_NCMOUSEMOVE || wParam == WM_LBUTTONUP || wParam == WM_NCLBUTTONUP)) {
        POINT pt = ((MOUSEHOOKSTRUCT*)lParam)->pt;
        int distance = abs(pt.x - tip->m_nX);
        if (abs(pt.y - tip->m_nY) > distance)
            distance = abs(pt.y - tip->m_nY);
        if (distance > tip->m_nTolerance && !(tip->m_bMouseOnTip && tip->m_rcTip.PtInRect(pt)))
            tip->CloseTip(1);
    }
    return next;
}
