/*
 * Shows a splash window whose picture is composed once in an off-screen canvas. Both constructors
 * go through Init, which creates the hidden window, fixes the sizes and has SetText draw
 * background and text into the canvas. Show and OnPaint then just copy the canvas to the window.
 * The caller's bitmap and font are kept as pointers and used again by each SetText, so they must
 * outlive these calls.
 */
#include "CmnPch.h"
#include "SplashWnd.h"
#include <algorithm>

BEGIN_MESSAGE_MAP(CSplashWnd, CWnd)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CSplashWnd::CSplashWnd(CWnd* parent, CBitmap* bitmap, bool shaped, CString text, CRect textRect, DWORD textColour,
                       CFont* font)
    : m_pBitmap(bitmap), m_rcText(textRect), m_nWidth(0), m_nHeight(0), m_pParent(parent), m_strText(text),
      m_crBackground(RGB(255, 255, 255)), m_crText(textColour), m_pFont(font), m_bShaped(shaped)
{
    BITMAP info = {};
    if (bitmap && bitmap->GetSafeHandle())
        bitmap->GetBitmap(&info);
    Init(info.bmWidth, info.bmHeight);
    if (!m_bShaped || !GetSafeHwnd() || !bitmap || !bitmap->GetSafeHandle())
        return;
    // The region: every pixel that is not pure green, column by column.
    CDC screen;
    screen.CreateCompatibleDC(nullptr);
    CBitmap* old = screen.SelectObject(bitmap);
    CRgn region;
    region.CreateRectRgn(0, 0, 0, 0);
    // Each pixel kept adds a 1 by 1 rectangle to a region that starts empty. In a bitmap of two
    // pixels, green then red, only (1,0)-(2,1) is added.
    for (int x = 0; x < info.bmWidth; ++x)
        for (int y = 0; y < info.bmHeight; ++y) {
            if (screen.GetPixel(x, y) == TRANSPARENT_GREEN)
                continue;
            CRgn pixel;
            pixel.CreateRectRgn(x, y, x + 1, y + 1);
            region.CombineRgn(&region, &pixel, RGN_OR);
        }
    // A bitmap can be selected into one device context at a time, so it must be free again before
    // the next SetText.
    screen.SelectObject(old);
    // The window owns the region from here on.
    SetWindowRgn((HRGN)region.Detach(), FALSE);
}

CSplashWnd::CSplashWnd(CWnd* parent, CSize size, CString text, CRect textRect, DWORD backgroundColour,
                       DWORD textColour, CFont* font)
    : m_pBitmap(nullptr), m_rcText(textRect), m_nWidth(0), m_nHeight(0), m_pParent(parent), m_strText(text),
      m_crBackground(backgroundColour), m_crText(textColour), m_pFont(font), m_bShaped(false)
{
    Init(size.cx, size.cy);
}

CSplashWnd::~CSplashWnd()
{
    if (GetSafeHwnd())
        DestroyWindow();
    m_OwnFont.DeleteObject();
    m_Canvas.Reset();
}

void CSplashWnd::Init(int width, int height)
{
    // Without a parent the desktop is the parent (by handle: a wrapper of it
    // would not live long enough).
    HWND parent = m_pParent ? m_pParent->GetSafeHwnd() : ::GetDesktopWindow();
    DWORD style = WS_CHILD;
    // A shaped window gets no border: its region is counted from the window's corner, and a border
    // would shift the picture against it.
    if (!m_bShaped)
        style |= WS_BORDER;
    if (!CreateEx(WS_EX_TOPMOST, AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW), L"", style, 0, 0, width, height,
                  parent, (HMENU)(UINT_PTR)IDC_SPLASH))
        return;
    ShowWindow(SW_HIDE);
    m_OwnFont.CreateFont(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                          CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"Arial");
    if (!m_pFont)
        m_pFont = &m_OwnFont;
    CRect client;
    GetClientRect(&client);
    // Taken from the client area, because a border leaves less than the requested size.
    m_nWidth = client.Width();
    m_nHeight = client.Height();
    // Clips the text rectangle to the client area: with 300 by 100, (-5,10)-(400,90) becomes
    // (0,10)-(300,90).
    m_rcText.left = std::max(m_rcText.left, 0L);
    m_rcText.top = std::max(m_rcText.top, 0L);
    m_rcText.right = std::min(m_rcText.right, (LONG)m_nWidth);
    m_rcText.bottom = std::min(m_rcText.bottom, (LONG)m_nHeight);
    CClientDC dc(this);
    m_Canvas.Create(&dc, CSize(m_nWidth, m_nHeight));
    SetText(m_strText);
}

void CSplashWnd::SetText(CString text)
{
    // The background is drawn again first, which wipes out the former text. The screen itself
    // changes with the next Show or WM_PAINT.
    m_strText = text;
    CDC* dc = m_Canvas.GetDC();
    if (!dc || !dc->GetSafeHdc())
        return;
    if (m_pBitmap && m_pBitmap->GetSafeHandle()) {
        CDC source;
        source.CreateCompatibleDC(dc);
        CBitmap* old = source.SelectObject(m_pBitmap);
        dc->BitBlt(0, 0, m_nWidth, m_nHeight, &source, 0, 0, SRCCOPY);
        source.SelectObject(old);
    } else {
        dc->FillSolidRect(0, 0, m_nWidth, m_nHeight, m_crBackground);
    }
    CFont* oldFont = dc->SelectObject(m_pFont);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(m_crText);
    CRect r = m_rcText;
    dc->DrawText(m_strText, &r, DT_WORDBREAK);
    dc->SelectObject(oldFont);
}

void CSplashWnd::Show()
{
    if (!GetSafeHwnd())
        return;
    CenterWindow(m_pParent ? m_pParent : CWnd::FromHandle(::GetDesktopWindow()));
    ShowWindow(SW_SHOW);
    BringWindowToTop();
    // Copied at once, so the picture appears even if the caller does not dispatch messages for a
    // while.
    CClientDC dc(this);
    if (CDC* picture = m_Canvas.GetDC())
        dc.BitBlt(0, 0, m_nWidth, m_nHeight, picture, 0, 0, SRCCOPY);
}

void CSplashWnd::OnPaint()
{
    CPaintDC dc(this);
    if (CDC* picture = m_Canvas.GetDC())
        dc.BitBlt(0, 0, m_nWidth, m_nHeight, picture, 0, 0, SRCCOPY);
}
