/*
 * Paints a tab strip item by item and keeps two arrays of values indexed by tab position. The
 * colour setters store a value and redraw at once; DrawItem and OnEraseBkgnd read it when the
 * control paints. The arrays grow on demand when written, and reads outside them give a fallback
 * value. A right click goes to the parent as a posted message once a message number is set.
 */
#include "RyTabCtrl.h"

IMPLEMENT_DYNAMIC(CRyTabCtrl, CTabCtrl)
IMPLEMENT_DYNAMIC(CNoxTabCtrl, CRyTabCtrl)

BEGIN_MESSAGE_MAP(CRyTabCtrl, CTabCtrl)
    ON_WM_CTLCOLOR()
    ON_WM_ERASEBKGND()
    ON_WM_RBUTTONDOWN()
    ON_MESSAGE(0xBC19, OnMessageBC19)
END_MESSAGE_MAP()

CRyTabCtrl::CRyTabCtrl() : m_crSelectedTab(0xC0FFC0), m_crBackground(::GetSysColor(COLOR_MENU)), m_nRButtonDownMsg(0)
{
    I_Redraw();
}

CRyTabCtrl::~CRyTabCtrl()
{
    m_TabData.RemoveAll();
    m_RefIDs.RemoveAll();
}

void CRyTabCtrl::I_Redraw()
{
    // The constructor and the setters may run before the control has a window; there is nothing to
    // redraw then.
    if (GetSafeHwnd())
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CRyTabCtrl::SeTTabSelColor(COLORREF colour)
{
    m_crSelectedTab = colour;
    I_Redraw();
}

void CRyTabCtrl::SetBkColor(COLORREF colour)
{
    m_crBackground = colour;
    I_Redraw();
}

void CRyTabCtrl::SetTabData(int tab, void* data)
{
    if (tab < 0)
        AfxThrowInvalidArgException();
    // Fills the gap with nulls: a first call for tab 3 makes four entries, with 0 to 2 null.
    while (m_TabData.GetSize() <= tab)
        m_TabData.Add(nullptr);
    m_TabData[tab] = data;
}

void* CRyTabCtrl::GetTabData(int tab)
{
    if (tab < 0 || tab >= m_TabData.GetSize())
        return nullptr;
    return m_TabData[tab];
}

void CRyTabCtrl::SetTabRefID(int tab, WORD id)
{
    if (tab < 0)
        AfxThrowInvalidArgException();
    while (m_RefIDs.GetSize() <= tab)
        m_RefIDs.Add(0xFFFF);
    m_RefIDs[tab] = id;
}

int CRyTabCtrl::GetTabrefID(int tab)
{
    if (tab < 0 || tab >= m_RefIDs.GetSize())
        return -1;
    return (int)(unsigned)m_RefIDs[tab];
}

void CRyTabCtrl::DrawItem(LPDRAWITEMSTRUCT di)
{
    wchar_t text[1025] = {0};
    TCITEMW item = {};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    // One less than the buffer, so that a terminating zero has room.
    item.cchTextMax = 1024;
    ::SendMessageW(m_hWnd, TCM_GETITEMW, di->itemID, (LPARAM)&item);
    bool selected = (int)di->itemID == (int)::SendMessageW(m_hWnd, TCM_GETCURSEL, 0, 0);
    bool enabled = ::IsWindowEnabled(m_hWnd) != FALSE;
    LOGFONTW lf = {};
    HFONT own = (HFONT)::SendMessageW(m_hWnd, WM_GETFONT, 0, 0);
    if (!own || !::GetObjectW(own, sizeof(lf), &lf))
        ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
    // The factor keeps the sign of the height: -12 becomes -10.8 and is cut to -10.
    if (selected) {
        lf.lfWeight = 900;
        lf.lfHeight = (LONG)(lf.lfHeight * 0.9);
    } else {
        lf.lfWeight = 400;
    }
    HFONT font = ::CreateFontIndirectW(&lf);
    HDC dc = di->hDC;
    HBRUSH fill = ::CreateSolidBrush(selected && enabled ? m_crSelectedTab : 0xC0C0C0);
    ::FillRect(dc, &di->rcItem, fill);
    ::DeleteObject(fill);
    ::SetTextColor(dc, enabled ? 0x000000 : 0x808080);
    ::SetBkMode(dc, TRANSPARENT);
    HGDIOBJ oldFont = ::SelectObject(dc, font);
    int s = selected ? 1 : 0;
    if (GetStyle() & TCS_VERTICAL)
        ::TextOutW(dc, di->rcItem.left + 4 + 2 * s, di->rcItem.bottom - 6, text, (int)wcslen(text));
    else
        ::TextOutW(dc, di->rcItem.left + 4, di->rcItem.top + 4 + 2 * s, text, (int)wcslen(text));
    ::SelectObject(dc, oldFont);
    ::DeleteObject(font);
}

HBRUSH CRyTabCtrl::OnCtlColor(CDC*, CWnd*, UINT) { return (HBRUSH)Default(); }

BOOL CRyTabCtrl::OnEraseBkgnd(CDC* dc)
{
    RECT rc;
    ::GetClientRect(m_hWnd, &rc);
    HBRUSH b = ::CreateSolidBrush(m_crBackground);
    ::FillRect(dc->GetSafeHdc(), &rc, b);
    ::DeleteObject(b);
    // TRUE tells the system that the background is done, so it is not erased again.
    return TRUE;
}

void CRyTabCtrl::OnRButtonDown(UINT, CPoint)
{
    HWND parent = ::GetParent(m_hWnd);
    // Posted, not sent: the parent handles the click after this handler has returned. The
    // control's own address tells it which strip was clicked.
    if (m_nRButtonDownMsg && parent)
        ::PostMessageW(parent, m_nRButtonDownMsg, 0, (LPARAM)this);
}

LRESULT CRyTabCtrl::OnMessageBC19(WPARAM, LPARAM) { return 0; }
