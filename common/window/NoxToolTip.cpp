/*
 * Shows a tracking tool tip at a fixed point and takes it down again. OpenTip closes the open tip,
 * creates the window, measures it and notes itself in g_pCurrentTip, which is how the static mouse
 * hook finds the tip to close. CloseTip undoes this and puts maximum width and colours back to
 * their defaults, so these have to be set anew before each OpenTip.
 */
#include "CmnPch.h"
#include "NoxToolTip.h"
#include <stdlib.h>

namespace {
// The tip opened last and not closed yet; used from the opening thread only.
CNoxToolTip* g_pCurrentTip = nullptr;

// Finds the module by an address inside it, which gives the DLL when the code is built into one,
// not the program that loaded it. The reference count stays as it is, so nothing has to be freed.
HINSTANCE LibraryModule()
{
    HMODULE module = nullptr;
    ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         reinterpret_cast<LPCWSTR>(&g_pCurrentTip), &module);
    return module;
}

std::wstring Wide(CNoxString text) { return std::wstring(text.GetUnicode()); }
} // namespace

CNoxToolTip::CNoxToolTip()
    : m_nTolleranz(5), m_nMaxWidth(800), m_bOpen(false), m_bUserColors(false), m_bAllowMouseOnTip(true),
      m_hTipWnd(nullptr), m_ToolInfo(), m_hHook(nullptr), m_crText(0x000000), m_crBackground(0xE0FFFF)
{
}

CNoxToolTip::CNoxToolTip(const CNoxToolTip& other)
    : m_bOpen(false), m_hTipWnd(nullptr), m_ToolInfo(), m_hHook(nullptr)
{
    _I_CopySettings(other);
}

CNoxToolTip& CNoxToolTip::operator=(const CNoxToolTip& other)
{
    if (this != &other) {
        // Closing comes first, since it resets width and colours and would wipe out what had just
        // been copied.
        CloseTip(1);
        _I_CopySettings(other);
    }
    return *this;
}

void CNoxToolTip::_I_CopySettings(const CNoxToolTip& other)
{
    m_Anchor = other.m_Anchor;
    m_nTolleranz = other.m_nTolleranz;
    m_nMaxWidth = other.m_nMaxWidth;
    m_bUserColors = other.m_bUserColors;
    m_bAllowMouseOnTip = other.m_bAllowMouseOnTip;
    m_crText = other.m_crText;
    m_crBackground = other.m_crBackground;
    m_TipRect = other.m_TipRect;
}

CNoxToolTip::~CNoxToolTip()
{
    CloseTip(0);
}

void CNoxToolTip::SetUserColors(COLORREF text, COLORREF background)
{
    m_crText = text;
    m_crBackground = background;
}

void CNoxToolTip::OpenTip(HWND owner, CNoxPoint at, CNoxString text, bool closeOnMouseMove, CNoxString title,
                          bool balloon, int titleIcon)
{
    // If this tip is closed, the caller's width and colours survive, since CloseTip returns before
    // its reset; if it is open, they fall back to the defaults.
    CloseTip(0);
    m_Anchor = at;
    DWORD style = TTS_ALWAYSTIP | TTS_NOPREFIX | TTS_NOANIMATE | TTS_NOFADE;
    if (balloon)
        style |= TTS_BALLOON;
    m_hTipWnd = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, style, CW_USEDEFAULT, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr, LibraryModule(), nullptr);
    m_Text = Wide(text);
    m_ToolInfo = TTTOOLINFOW();
    m_ToolInfo.cbSize = TTTOOLINFOW_V2_SIZE;
    m_ToolInfo.uFlags = TTF_TRACK;
    m_ToolInfo.hwnd = owner;
    m_ToolInfo.uId = 1;
    m_ToolInfo.lpszText = (LPWSTR)m_Text.c_str();
    if (!title.IsEmpty()) {
        std::wstring wideTitle = Wide(title);
        ::SendMessageW(m_hTipWnd, TTM_SETTITLEW, (WPARAM)titleIcon, (LPARAM)wideTitle.c_str());
    }
    if (m_bUserColors) {
        ::SendMessageW(m_hTipWnd, TTM_SETTIPBKCOLOR, (WPARAM)m_crBackground, 0);
        ::SendMessageW(m_hTipWnd, TTM_SETTIPTEXTCOLOR, (WPARAM)m_crText, 0);
    }
    ::SendMessageW(m_hTipWnd, TTM_ADDTOOLW, 0, (LPARAM)&m_ToolInfo);
    ::SendMessageW(m_hTipWnd, TTM_SETMAXTIPWIDTH, 0, (LPARAM)m_nMaxWidth);
    ::SendMessageW(m_hTipWnd, TTM_TRACKPOSITION, 0, MAKELPARAM(at.x, at.y));
    ::SendMessageW(m_hTipWnd, TTM_TRACKACTIVATE, TRUE, (LPARAM)&m_ToolInfo);
    RECT window = {};
    if (m_hTipWnd)
        ::GetWindowRect(m_hTipWnd, &window);
    m_TipRect = CNoxRect(window.left, window.top, window.right, window.bottom);
    m_TipRect.Inflate(m_nTolleranz);
    g_pCurrentTip = this;
    m_bOpen = true;
    // The hook covers the current thread alone, so the callback runs on the thread that opened the
    // tip, as g_pCurrentTip requires.
    if (closeOnMouseMove)
        m_hHook = ::SetWindowsHookExW(WH_MOUSE, &CNoxToolTip::MouseCallBack, LibraryModule(),
                                      ::GetCurrentThreadId());
}

void CNoxToolTip::CloseTip(DWORD keepOthers)
{
    // The inner call passes 1 and so does not come back here. If the current tip is this one, it
    // is closed by then and the next test returns.
    if (g_pCurrentTip && keepOthers == 0)
        g_pCurrentTip->CloseTip(1);
    if (!m_bOpen)
        return;
    if (m_hTipWnd) {
        ::SendMessageW(m_hTipWnd, TTM_DELTOOLW, 0, (LPARAM)&m_ToolInfo);
        ::SendMessageW(m_hTipWnd, TTM_TRACKACTIVATE, FALSE, (LPARAM)&m_ToolInfo);
        ::DestroyWindow(m_hTipWnd);
        m_hTipWnd = nullptr;
    }
    if (m_hHook) {
        ::UnhookWindowsHookEx(m_hHook);
        m_hHook = nullptr;
    }
    m_bOpen = false;
    m_bUserColors = false;
    if (g_pCurrentTip == this)
        g_pCurrentTip = nullptr;
    m_nMaxWidth = 800;
    m_crText = 0x000000;
    m_crBackground = 0xE0FFFF;
}

void CNoxToolTip::UpdateToolTipText(CNoxString text)
{
    if (!m_bOpen)
        return;
    // The new text may lie in another buffer, so the tool record's pointer is set again before the
    // record is sent.
    m_Text = Wide(text);
    m_ToolInfo.lpszText = (LPWSTR)m_Text.c_str();
    ::SendMessageW(m_hTipWnd, TTM_UPDATETIPTEXTW, 0, (LPARAM)&m_ToolInfo);
}

LRESULT CALLBACK CNoxToolTip::MouseCallBack(int code, WPARAM message, LPARAM hookInfo)
{
    CNoxToolTip* tip = g_pCurrentTip;
    if (code == HC_ACTION && tip && hookInfo && (message == WM_MOUSEMOVE || message == WM_LBUTTONUP)) {
        const MOUSEHOOKSTRUCT* info = (const MOUSEHOOKSTRUCT*)hookInfo;
        int dx = abs(info->pt.x - tip->m_Anchor.x), dy = abs(info->pt.y - tip->m_Anchor.y);
        // The larger of the two distances counts, not their sum: with tolerance 5, a move by (5,
        // 5) keeps the tip, while (6, 0) goes on to the rectangle test.
        if ((dx > dy ? dx : dy) > tip->m_nTolleranz) {
            CNoxPoint at(info->pt.x, info->pt.y);
            if (!(tip->m_bAllowMouseOnTip && tip->m_TipRect.PointInRect(at)))
                tip->CloseTip(1);
        }
    }
    return ::CallNextHookEx(nullptr, code, message, hookInfo);
}
