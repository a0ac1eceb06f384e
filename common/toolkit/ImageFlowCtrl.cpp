/*
 * Shows a bitmap in a child window, either at its own size with scrolling or scaled to the client
 * width. A new bitmap, a size change or a change of fit mode goes through I_SupplyScrollbars,
 * which computes the scale, display size and scroll ranges and then clamps the scroll offsets.
 * Scroll messages and SetScrollPos meet in I_SetScrollPos, which stores the offset and repaints at
 * once. Painting only reads this state, so it has to be up to date before I_Render runs.
 */
#include "CmnPch.h"
#include "ImageFlowCtrl.h"
#include "DrawCanvas.h"

BEGIN_MESSAGE_MAP(CImageFlowCtrl, CWnd)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

namespace {
const int kLineStep = 10;
}

CImageFlowCtrl::CImageFlowCtrl()
    : m_pBitmap(nullptr), m_nDisplayWidth(0), m_nDisplayHeight(0), m_nBitmapWidth(0), m_nBitmapHeight(0),
      m_nScrollX(0), m_nScrollY(0), m_bFitWidth(false), m_dScale(1.0), m_crBackground(0x808080)
{
}

// The window goes while this class's message map still applies. The bitmap is not deleted, since
// the control only keeps a pointer to it.
CImageFlowCtrl::~CImageFlowCtrl()
{
    if (GetSafeHwnd())
        DestroyWindow();
}

bool CImageFlowCtrl::Create(CWnd* parent, CRect rect, UINT id, DWORD style, CBitmap* bitmap)
{
    // One CWnd holds one window handle, so a repeated Create first gives up the old window.
    if (GetSafeHwnd())
        DestroyWindow();
    LPCWSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorW(nullptr, IDC_ARROW), nullptr, nullptr);
    if (!CWnd::Create(cls, nullptr, style | WS_HSCROLL | WS_VSCROLL, rect, parent, id))
        return false;
    Init(bitmap);
    return true;
}

// The bitmap must outlive its use here, as each paint reads it through the stored pointer. Null or
// a bitmap without a handle leaves all sizes at 0, and only the background is drawn.
void CImageFlowCtrl::Init(CBitmap* bitmap)
{
    m_pBitmap = bitmap;
    m_nDisplayWidth = m_nDisplayHeight = m_nBitmapWidth = m_nBitmapHeight = 0;
    m_nScrollX = m_nScrollY = 0;
    BITMAP info = {};
    if (bitmap && bitmap->GetSafeHandle() && bitmap->GetBitmap(&info)) {
        m_nBitmapWidth = m_nDisplayWidth = info.bmWidth;
        m_nBitmapHeight = m_nDisplayHeight = info.bmHeight;
    }
    I_SupplyScrollbars();
    if (GetSafeHwnd())
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

void CImageFlowCtrl::SetFitWidth(bool fit)
{
    m_bFitWidth = fit;
    I_SupplyScrollbars();
    if (GetSafeHwnd())
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

void CImageFlowCtrl::SetBkColor(COLORREF color)
{
    m_crBackground = color;
    if (GetSafeHwnd())
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

void CImageFlowCtrl::SetScrollPos(int x, int y)
{
    I_SetScrollPos(true, x);
    I_SetScrollPos(false, y);
}

void CImageFlowCtrl::OnPaint()
{
    CPaintDC dc(this);
    I_Render(&dc);
}

BOOL CImageFlowCtrl::OnEraseBkgnd(CDC* dc)
{
    (void)dc;
    return TRUE; // the whole client area is painted from the canvas
}

void CImageFlowCtrl::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    I_SupplyScrollbars();
    // Centring depends on the client size, so the whole area is repainted, not just the newly
    // exposed strip.
    Invalidate(FALSE);
}

void CImageFlowCtrl::OnHScroll(UINT code, UINT position, CScrollBar* bar)
{
    (void)bar;
    I_Scroll(true, code, position);
}

void CImageFlowCtrl::OnVScroll(UINT code, UINT position, CScrollBar* bar)
{
    (void)bar;
    I_Scroll(false, code, position);
}

// Horizontal and vertical scroll codes share the same values, so one switch serves both bars.
// Targets may overshoot, because I_SetScrollPos clamps them.
void CImageFlowCtrl::I_Scroll(bool horizontal, UINT code, UINT position)
{
    SCROLLINFO info = {sizeof(info), SIF_ALL};
    if (!GetScrollInfo(horizontal ? SB_HORZ : SB_VERT, &info, SIF_ALL))
        info.nMax = info.nPage = 0;
    int current = horizontal ? m_nScrollX : m_nScrollY;
    switch (code) {
    case SB_LINEUP:
        current -= kLineStep;
        break;
    case SB_LINEDOWN:
        current += kLineStep;
        break;
    case SB_PAGEUP:
        current -= (int)info.nPage;
        break;
    case SB_PAGEDOWN:
        current += (int)info.nPage;
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        current = (int)position;
        break;
    case SB_TOP:
        current = 0;
        break;
    case SB_BOTTOM:
        current = info.nMax;
        break;
    default:
        // Other codes, such as the end of a scroll, move nothing and cause no repaint.
        return;
    }
    I_SetScrollPos(horizontal, current);
}

void CImageFlowCtrl::I_SetScrollPos(bool horizontal, int position)
{
    int bar = horizontal ? SB_HORZ : SB_VERT;
    SCROLLINFO info = {sizeof(info), SIF_ALL};
    if (!GetSafeHwnd() || !GetScrollInfo(bar, &info, SIF_ALL))
        info.nMax = info.nPage = 0;
    // An image 1000 wide in a room of 300 has range 1000 and page 300, so the highest offset is
    // 700. Without a range this is 0.
    int highest = info.nMax - (int)info.nPage;
    if (position > highest)
        position = highest;
    if (position < 0)
        position = 0;
    (horizontal ? m_nScrollX : m_nScrollY) = position;
    if (!GetSafeHwnd())
        return;
    // The qualified call is needed because this class's own SetScrollPos hides the base one.
    if (info.nMax > 0)
        CWnd::SetScrollPos(bar, position, TRUE);
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

void CImageFlowCtrl::I_SupplyScrollbars()
{
    if (!GetSafeHwnd())
        return;
    static thread_local bool busy = false;
    if (busy)
        return; // a bar shown or hidden resizes the client area: the loop below sees it
    busy = true;
    CRect client, before;
    // Showing or hiding one bar changes the client area the other depends on.
    for (int round = 0; round < 3; round++) {
        GetClientRect(&before);
        m_dScale = m_bFitWidth && m_pBitmap && m_nBitmapWidth > 0 ? (double)before.Width() / m_nBitmapWidth : 1.0;
        m_nDisplayWidth = (int)(m_nBitmapWidth * m_dScale);
        m_nDisplayHeight = (int)(m_nBitmapHeight * m_dScale);
        for (int bar : {SB_HORZ, SB_VERT}) {
            int shown = bar == SB_HORZ ? m_nDisplayWidth : m_nDisplayHeight;
            int room = bar == SB_HORZ ? before.Width() : before.Height();
            SCROLLINFO info = {sizeof(info), SIF_RANGE | SIF_PAGE};
            info.nMin = 0;
            // A range of 0 hides the bar.
            info.nMax = shown > room ? shown : 0;
            info.nPage = shown > room ? (UINT)room : 0;
            SetScrollInfo(bar, &info, TRUE);
        }
        GetClientRect(&client);
        if (client == before)
            break;
    }
    busy = false;
    // The old offsets are set again to clamp them to the new ranges.
    I_SetScrollPos(true, m_nScrollX);
    I_SetScrollPos(false, m_nScrollY);
}

void CImageFlowCtrl::I_Render(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    if (client.IsRectEmpty())
        return;
    CDrawCanvas canvas;
    if (!canvas.Create(dc, client.Size()))
        return;
    canvas.FillSolidRect(&client, m_crBackground);
    BITMAP info = {};
    if (m_pBitmap && m_pBitmap->GetSafeHandle() && m_pBitmap->GetBitmap(&info)) {
        CDC source;
        source.CreateCompatibleDC(dc);
        CBitmap* old = source.SelectObject(m_pBitmap);
        // An image 100 high in a client of 300 starts at 100; a higher one is shifted up by the
        // scroll offset.
        int top = m_nDisplayHeight < client.Height() ? (client.Height() - m_nDisplayHeight) / 2 : -m_nScrollY;
        if (m_bFitWidth) {
            // HALFTONE requires the brush origin to be set again afterwards.
            canvas.SetStretchBltMode(HALFTONE);
            ::SetBrushOrgEx(canvas.GetSafeHdc(), 0, 0, nullptr);
            canvas.StretchBlt(0, top, m_nDisplayWidth, m_nDisplayHeight, &source, 0, 0, m_nBitmapWidth,
                              m_nBitmapHeight, SRCCOPY);
        } else {
            int left = m_nDisplayWidth < client.Width() ? (client.Width() - m_nDisplayWidth) / 2 : -m_nScrollX;
            canvas.BitBlt(left, top, m_nBitmapWidth, m_nBitmapHeight, &source, 0, 0, SRCCOPY);
        }
        // The bitmap must leave the source DC before that DC is destroyed, and it can be selected
        // into only one DC at a time.
        source.SelectObject(old);
    }
    canvas.Draw(dc, 0, 0);
}
