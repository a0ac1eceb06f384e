/*
 * Lays out and paints a child window over its host's client area and turns mouse input into
 * reports for a receiver window. After Startup has created the window, Update drops the back
 * buffer, recalculates the rectangles and repaints. Painting, hit tests and mouse reports share
 * the rectangles that RecalcLayout stores, so a changed size setting needs an Update. Drawing goes
 * to an off-screen bitmap, which is then copied to the window around the client rectangle.
 */
#include "NoxMainAppWindow.h"
#include "WndHelper.h"
#include <cmath>

namespace {
const double LOGO_STEP = 0.087266461; // 5 degrees
}

BEGIN_MESSAGE_MAP(CNoxMainAppWindow, CWnd)
    ON_WM_PAINT()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
    AFX_ON_MOUSE(WM_RBUTTONDBLCLK, OnRButtonDblClk)
    AFX_ON_MOUSE(WM_MBUTTONDOWN, OnMButtonDown)
    AFX_ON_MOUSE(WM_MBUTTONUP, OnMButtonUp)
    ON_WM_MBUTTONDBLCLK()
    ON_WM_MOUSEWHEEL()
    ON_WM_MOUSEHWHEEL()
    ON_WM_SETCURSOR()
    ON_MESSAGE(WM_GETFONT, OnGetFont)
END_MESSAGE_MAP()

CNoxMainAppWindow::CNoxMainAppWindow()
    : m_pHost(nullptr), m_pReceiver(nullptr), m_ReportMessage(WM_USER + 300), m_pTempDC(nullptr),
      m_pTempBitmap(nullptr), m_pOldBitmap(nullptr), m_HeaderHeight(0), m_MenuHeight(-1), m_bMouseCaptured(false),
      m_bMenuOnly(false), m_MouseInfo(), m_ClientCursor(nullptr)
{
    m_Menu.Init(this);
}

// Destroys the window here, while the members and this class's handlers still exist for messages
// sent during destruction.
CNoxMainAppWindow::~CNoxMainAppWindow()
{
    DropTempDC();
    m_StatusText.Empty();
    if (m_hWnd && ::IsWindow(m_hWnd))
        DestroyWindow();
}

// Creates the window once. It returns false while a window exists, when the host has no window or
// when creation fails. A receiver set beforehand is kept; otherwise the host gets the reports.
bool CNoxMainAppWindow::Startup(CWnd* host)
{
    if (m_hWnd && ::IsWindow(m_hWnd))
        return false;
    if (!host || !host->GetSafeHwnd())
        return false;
    if (!m_pReceiver)
        m_pReceiver = host;
    CRect client;
    host->GetClientRect(&client);
    m_WindowRect = client;
    m_pHost = host;
    if (!CreateEx(0, nullptr, L"NoxMainApp", 0x56000000, m_WindowRect, host, FRAME_ID))
        return false;
    HFONT font = (HFONT)host->SendMessage(WM_GETFONT, 0, 0);
    SendMessage(WM_SETFONT, (WPARAM)font, TRUE);
    RecalcLayout();
    return m_hWnd && ::IsWindow(m_hWnd);
}

void CNoxMainAppWindow::Update()
{
    if (!m_hWnd || !::IsWindow(m_hWnd))
        return;
    // CreateTempDC keeps an existing buffer whatever its size, so the old one must go for
    // RenderMainframe to build one that fits the new layout.
    DropTempDC();
    RecalcLayout();
    RenderMainframe();
    m_Menu.UpdateMainWndClient(m_ClientRect);
}

void CNoxMainAppWindow::SetMenuOnly(bool menuOnly)
{
    m_bMenuOnly = menuOnly;
    Update();
}

void CNoxMainAppWindow::SetStatustext(CString text)
{
    m_StatusText = text;
    RenderMainframe();
}

// The pointer is stored, not owned, so the receiver object must stay alive or be replaced. Null
// before Startup selects the host; null afterwards stops the reports.
void CNoxMainAppWindow::SetMessageReceiver(CWnd* receiver, UINT message)
{
    m_pReceiver = receiver;
    m_ReportMessage = message;
}

// Sets the cursor at once, so the change shows without a mouse move; OnSetCursor then keeps it
// over the client rectangle. The handle isn't copied or destroyed here and must stay valid while
// set.
void CNoxMainAppWindow::SetClientCursor(HICON cursor)
{
    m_ClientCursor = cursor;
    if (m_hWnd)
        SetFocus();
    ::SetCursor((HCURSOR)cursor);
}

// Hides CWnd::GetClientRect and answers in frame coordinates, so the result doesn't start at (0,
// 0). In menu-only mode it is (1, 1, -1, -1), with negative width and height.
CRect CNoxMainAppWindow::GetClientRect()
{
    CRect r = m_ClientRect;
    r.DeflateRect(1, 1);
    return r;
}

void CNoxMainAppWindow::PushChilds(CWnd* parent, int dx, int dy)
{
    if (!parent || !parent->GetSafeHwnd())
        return;
    for (HWND child = ::GetWindow(parent->m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (child == m_hWnd)
            continue;
        RECT r;
        ::GetWindowRect(child, &r);
        // GetWindowRect gives screen coordinates, but SetWindowPos places a child in its parent's
        // client coordinates, so the corner is converted before the shift.
        POINT p = {r.left, r.top};
        ::ScreenToClient(parent->m_hWnd, &p);
        ::SetWindowPos(child, nullptr, p.x + dx, p.y + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// Derives the rectangles from the settings and the host's current client size. For an 800 x 600
// host, border 4, header 40, a 200 x 80 default logo and logo frame 10, the logo rectangle is 220
// x 100, the header grows to 100 and the client rectangle is (4, 100, 796, 596).
void CNoxMainAppWindow::RecalcLayout()
{
    if (!m_pHost || !m_pHost->GetSafeHwnd() || !m_hWnd || !::IsWindow(m_hWnd))
        return;
    int border = m_Settings.N_ClientBorder;
    int header = std::max(m_Settings.N_ClientBorder, m_Settings.N_cyHeader);

    int logoW, logoH;
    if (m_Settings.pLogoBitmap && m_Settings.pLogoBitmap->GetSafeHandle()) {
        // If either size is 0, both are taken from the bitmap and written back, because RenderLogo
        // reads its target size from the settings. Later passes treat them as given sizes.
        if (m_Settings.N_cxLogo != 0 && m_Settings.N_cyLogo != 0) {
            logoW = m_Settings.N_cxLogo;
            logoH = m_Settings.N_cyLogo;
        } else {
            BITMAP bm = {};
            m_Settings.pLogoBitmap->GetBitmap(&bm);
            logoW = m_Settings.N_cxLogo = bm.bmWidth;
            logoH = m_Settings.N_cyLogo = bm.bmHeight;
        }
    } else {
        logoW = m_Settings.N_cxLogoDefault;
        logoH = m_Settings.N_cyLogoDefault;
    }
    int frame = m_Settings.N_LogoFrameSize;
    m_LogoRect = CRect(0, 0, logoW + 2 * frame, logoH + 2 * frame);
    header = std::max(header, m_LogoRect.Height());

    CRect client;
    m_pHost->GetClientRect(&client);
    m_WindowRect = client;

    // A menu height of 0 or more fixes the bottom edge, so 30 gives 35. The initial -1 makes it
    // follow the header, so 100 gives 95.
    int bottom = m_MenuHeight >= 0 ? m_MenuHeight + 5 : header - 5;
    // The logo's height is subtracted as well as its width because its slant runs one logo height
    // further. With 800, 220 and 100 the area spans 10 to 480; beside a logo on the left it keeps
    // its width of 470 and spans 320 to 790.
    m_HeaderRect = CRect(10, 5, m_WindowRect.Width() - m_LogoRect.Width() - m_LogoRect.Height(), bottom);
    if (!m_Settings.B_bLogoLeft) {
        int w = m_LogoRect.Width();
        m_LogoRect.left = m_WindowRect.Width() - w;
        m_LogoRect.right = m_LogoRect.left + w;
    } else {
        int w = m_HeaderRect.Width();
        m_HeaderRect.left = m_LogoRect.Width() + m_LogoRect.Height();
        m_HeaderRect.right = m_HeaderRect.left + w;
    }

    int height = m_bMenuOnly ? header : m_WindowRect.Height();
    m_WindowRect.bottom = m_WindowRect.top + height;
    SetWindowPos(nullptr, 0, 0, m_WindowRect.Width(), height, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);

    if (m_bMenuOnly)
        m_ClientRect.SetRectEmpty();
    else
        m_ClientRect = CRect(m_WindowRect.left + border, m_WindowRect.top + header, m_WindowRect.right - border,
                             m_WindowRect.bottom - border);
    m_HeaderHeight = header;
    m_Menu.SetMenuRect(m_HeaderRect);
}

void CNoxMainAppWindow::GetLogoPolygon(POINT points[LOGO_POINTS])
{
    // Logo on the left: down the left edge, along the bottom, round the
    // corner and up the slant one logo height beyond the rectangle; on the
    // right the mirror image.
    const CRect& r = m_LogoRect;
    bool left = m_Settings.B_bLogoLeft;
    int outer = left ? r.left : r.right;
    int corner = left ? r.right : r.left;
    int dir = left ? 1 : -1;
    points[0] = {outer, r.top};
    points[1] = {outer, r.bottom};
    points[2] = {corner, r.bottom};
    GetLogoCornerPoints(corner, r.bottom, dir, points + 3);
    // The slant ends at the top of the frame. For the logo rectangle (0, 0, 220, 100) on the left
    // that is x 320, the header area's left edge.
    points[12] = {corner + dir * r.Height(), 0};
}

void CNoxMainAppWindow::GetLogoCornerPoints(int cornerX, int bottom, int direction, POINT points[9])
{
    // Running sums over the angles 90 .. 130 degrees, each truncated toward
    // zero; the angles themselves are summed step by step.
    double angle = LOGO_STEP, sx = 0, sy = 0;
    for (int i = 0; i < 17; ++i)
        angle += LOGO_STEP;
    for (int i = 0; i < 9; ++i) {
        sx += 3 * std::sin(angle);
        sy += 3 * std::cos(angle);
        // Truncating the running sums, not the single terms, keeps rounding errors from adding up.
        // The second x sum, about 5.99, becomes 5; the last point lies 24 across and 9 up from the
        // corner.
        points[i] = {cornerX + direction * (int)sx, bottom + (int)sy};
        angle += LOGO_STEP;
    }
}

void CNoxMainAppWindow::RenderLogo(CDC* dc)
{
    POINT points[LOGO_POINTS];
    GetLogoPolygon(points);
    CRgn region;
    if (region.CreatePolygonRgn(points, LOGO_POINTS, WINDING)) {
        CBrush fill;
        fill.CreateSolidBrush(m_Settings.Col_LogoBackground);
        dc->FillRgn(&region, &fill);
        if (m_Settings.B_bLogoFrame) {
            CBrush frame;
            frame.CreateSolidBrush(m_Settings.Col_BorderColor);
            dc->FrameRgn(&region, &frame, 1, 1);
        }
    }
    CBitmap* logo = m_Settings.pLogoBitmap;
    if (!logo || !logo->GetSafeHandle())
        return;
    int x = m_Settings.N_xLogo != 0 ? m_Settings.N_xLogo
                                    : (m_Settings.B_bLogoLeft ? m_LogoRect.left + m_Settings.N_LogoFrameSize
                                                              : m_LogoRect.left);
    int y = m_Settings.N_yLogo != 0 ? m_Settings.N_yLogo : m_Settings.N_LogoFrameSize;
    BITMAP bm = {};
    logo->GetBitmap(&bm);
    CDC source;
    source.CreateCompatibleDC(dc);
    CBitmap* old = source.SelectObject(logo);
    if (m_Settings.B_bLogoTrans)
        dc->TransparentBlt(x, y, m_Settings.N_cxLogo, m_Settings.N_cyLogo, &source, 0, 0, bm.bmWidth, bm.bmHeight,
                           m_Settings.Col_LogoTransColor);
    else
        dc->StretchBlt(x, y, m_Settings.N_cxLogo, m_Settings.N_cyLogo, &source, 0, 0, bm.bmWidth, bm.bmHeight,
                       SRCCOPY);
    // The bitmap outlives this call, and GDI allows it in only one memory DC at a time, so it is
    // deselected before the source DC goes.
    source.SelectObject(old);
}

void CNoxMainAppWindow::DrawStatusTextW(CDC* dc)
{
    if (m_StatusText.IsEmpty())
        return;
    dc->FillSolidRect(&m_HeaderRect, m_Settings.Col_MainBackground);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(m_Settings.Col_StatusTextColor);
    CFont* old = dc->SelectObject(m_Settings.GetStatustextFont());
    CRect measured = m_HeaderRect;
    dc->DrawText(m_StatusText, &measured, m_Settings.DW_StatustextDrawflags | DT_CALCRECT);
    CRect target = m_HeaderRect;
    // Text lower than the area is centred vertically: 20 pixels in 90 move down by 35. Taller text
    // gets the whole area as its rectangle.
    if (measured.Height() < m_HeaderRect.Height()) {
        target = measured;
        target.OffsetRect(0, (m_HeaderRect.Height() - measured.Height()) / 2);
    }
    dc->DrawText(m_StatusText, &target, m_Settings.DW_StatustextDrawflags);
    dc->SelectObject(old);
}

bool CNoxMainAppWindow::CreateTempDC()
{
    if (m_pTempDC)
        return true;
    if (m_WindowRect.Width() < 1 || m_WindowRect.Height() < 1 || !m_hWnd)
        return false;
    CDC* window = GetDC();
    m_pTempDC = new CDC;
    m_pTempDC->CreateCompatibleDC(window);
    m_pTempBitmap = new CBitmap;
    // Made compatible with the window DC, because a new memory DC holds a monochrome bitmap and
    // would yield a monochrome buffer.
    m_pTempBitmap->CreateCompatibleBitmap(window, m_WindowRect.Width(), m_WindowRect.Height());
    m_pOldBitmap = m_pTempDC->SelectObject(m_pTempBitmap);
    ReleaseDC(window);
    return true;
}

// Can be called repeatedly: deleting null does nothing, and the cleared pointers make the next
// CreateTempDC build a new buffer.
void CNoxMainAppWindow::DropTempDC()
{
    if (m_pTempDC) {
        m_pTempDC->SelectObject(m_pOldBitmap);
        delete m_pTempDC;
    }
    delete m_pTempBitmap;
    m_pTempDC = nullptr;
    m_pTempBitmap = nullptr;
    m_pOldBitmap = nullptr;
}

void CNoxMainAppWindow::RenderMainframe()
{
    if (!m_hWnd || !::IsWindow(m_hWnd) || !CreateTempDC())
        return;
    CDC* dc = m_pTempDC;
    CRect whole(0, 0, m_WindowRect.Width(), m_WindowRect.Height());
    dc->FillSolidRect(&whole, m_Settings.Col_MainBackground);
    RenderLogo(dc);
    CBrush border;
    border.CreateSolidBrush(m_Settings.Col_BorderColor);
    dc->FrameRect(&whole, &border);
    if (m_Menu.GetItemCount() > 0)
        m_Menu.Update(dc);
    else
        DrawStatusTextW(dc);

    CDC* window = GetDC();
    CRgn clip, inner;
    clip.CreateRectRgnIndirect(&whole);
    inner.CreateRectRgnIndirect(&m_ClientRect);
    // The client rectangle is cut out of the copy so that what stands there isn't painted over. In
    // menu-only mode it is empty and the whole window is copied.
    clip.CombineRgn(&clip, &inner, RGN_DIFF);
    window->SelectClipRgn(&clip);
    window->BitBlt(0, 0, whole.Width(), whole.Height(), dc, 0, 0, SRCCOPY);
    window->SelectClipRgn(nullptr);
    ReleaseDC(window);
}

void CNoxMainAppWindow::OnPaint()
{
    // Nothing is drawn on this DC, but its BeginPaint validates the update region; without it
    // Windows would keep sending WM_PAINT.
    CPaintDC paint(this);
    RenderMainframe();
    m_Menu.UpdateMainWndClient(m_ClientRect);
}

// Fills one shared record and sends its address, so a receiver must copy what it wants to keep.
// Nothing is sent while a menu popup is open. With the client corner at (4, 100), the point (400,
// 300) is reported as (396, 200); points above or left of the corner give negative values.
void CNoxMainAppWindow::SendMouseEvent(UINT flags, CPoint point, WORD event)
{
    if (m_Menu.IsPopupOpen())
        return;
    m_MouseInfo.xClient = point.x - m_ClientRect.left;
    m_MouseInfo.yClient = point.y - m_ClientRect.top;
    m_MouseInfo.x = point.x;
    m_MouseInfo.y = point.y;
    m_MouseInfo.flags = flags;
    m_MouseInfo.event = event;
    if (m_pReceiver && m_pReceiver->GetSafeHwnd())
        CWndHelper::SendRecordMessage(m_pReceiver->m_hWnd, m_ReportMessage, 0, &m_MouseInfo);
}

void CNoxMainAppWindow::OnMouseMove(UINT flags, CPoint point)
{
    if (m_HeaderRect.PtInRect(point)) {
        // Capture keeps moves coming after the pointer has left the window. Without it a quick
        // exit could miss the branch below, which hands the menu a point outside its area.
        if (!m_bMouseCaptured) {
            SetCapture();
            m_bMouseCaptured = true;
        }
        if (m_Menu.GetItemCount() > 0)
            m_Menu.HandleMouse(point, 0);
    } else {
        if (m_bMouseCaptured) {
            ::ReleaseCapture();
            m_bMouseCaptured = false;
        }
        if (m_Menu.GetItemCount() > 0)
            m_Menu.HandleMouse(CPoint(-1, -1), 0);
        SendMouseEvent(flags, point, EVENT_MOVE);
    }
    Default();
}

void CNoxMainAppWindow::OnLButtonDown(UINT flags, CPoint point)
{
    CWnd* main = AfxGetMainWnd();
    if (main && main->GetSafeHwnd()) {
        main->BringWindowToTop();
        ::SetActiveWindow(main->m_hWnd);
    }
    if (CWnd* parent = GetParent())
        parent->BringWindowToTop();
    BringWindowToTop();
    // The menu goes first: if it has a popup open afterwards, SendMouseEvent drops the report.
    // Otherwise a press over the header is reported, unlike a move.
    if (m_Menu.GetItemCount() > 0)
        m_Menu.HandleMouse(point, 1);
    SendMouseEvent(flags, point, EVENT_LEFT | EVENT_DOWN);
    Default();
}

void CNoxMainAppWindow::OnLButtonUp(UINT flags, CPoint point)
{
    if (m_Menu.GetItemCount() > 0)
        m_Menu.HandleMouse(point, 2);
    SendMouseEvent(flags, point, EVENT_LEFT | EVENT_UP);
    Default();
}

void CNoxMainAppWindow::OnLButtonDblClk(UINT flags, CPoint point)
{
    // On the menu bar a quick second click is a click of its own: it opens
    // or closes a popup, or runs the next command.
    if (m_Menu.GetItemCount() > 0 && m_HeaderRect.PtInRect(point))
        m_Menu.HandleMouse(point, 1);
    SendMouseEvent(flags, point, EVENT_LEFT | EVENT_DBLCLK);
    Default();
}

void CNoxMainAppWindow::OnRButtonDown(UINT flags, CPoint point)
{
    SendMouseEvent(flags, point, EVENT_RIGHT | EVENT_DOWN);
    Default();
}

void CNoxMainAppWindow::OnRButtonUp(UINT flags, CPoint point)
{
    SendMouseEvent(flags, point, EVENT_RIGHT | EVENT_UP);
    Default();
}

void CNoxMainAppWindow::OnRButtonDblClk(UINT flags, CPoint point)
{
    SendMouseEvent(flags, point, EVENT_RIGHT | EVENT_DBLCLK);
    Default();
}

void CNoxMainAppWindow::OnMButtonDown(UINT flags, CPoint point)
{
    SendMouseEvent(flags, point, EVENT_MIDDLE | EVENT_DOWN);
    Default();
}

void CNoxMainAppWindow::OnMButtonUp(UINT flags, CPoint point)
{
    SendMouseEvent(flags, point, EVENT_MIDDLE | EVENT_UP);
    Default();
}

void CNoxMainAppWindow::OnMButtonDblClk(UINT flags, CPoint point)
{
    SendMouseEvent(flags, point, EVENT_MIDDLE | EVENT_DBLCLK);
    Default();
}

// The wheel messages carry screen coordinates.
BOOL CNoxMainAppWindow::OnMouseWheel(UINT flags, short delta, CPoint point)
{
    // Default works on the original message, so this conversion changes only the report.
    // DefWindowProc passes a wheel message on to the parent window.
    ScreenToClient(&point);
    SendMouseEvent(flags, point, EVENT_WHEEL | (delta >= 1 ? EVENT_FORWARD : EVENT_BACK));
    return (BOOL)Default();
}

void CNoxMainAppWindow::OnMouseHWheel(UINT flags, short delta, CPoint point)
{
    ScreenToClient(&point);
    SendMouseEvent(flags, point, EVENT_HWHEEL | (delta >= 1 ? EVENT_FORWARD : EVENT_BACK));
    Default();
}

BOOL CNoxMainAppWindow::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message)
{
    if (m_ClientCursor) {
        POINT p;
        ::GetCursorPos(&p);
        ::ScreenToClient(m_hWnd, &p);
        // TRUE ends the processing, so the default handling can't set another cursor. In menu-only
        // mode the rectangle is empty and contains no point, so the default applies.
        if (m_ClientRect.PtInRect(p)) {
            ::SetCursor((HCURSOR)m_ClientCursor);
            return TRUE;
        }
    }
    return (BOOL)Default();
}

LRESULT CNoxMainAppWindow::OnGetFont(WPARAM, LPARAM)
{
    // The host is asked on each request instead of a font being stored, so a later font change in
    // the host is picked up.
    if (m_pHost && m_pHost->GetSafeHwnd())
        return m_pHost->SendMessage(WM_GETFONT, 0, 0);
    return Default();
}
