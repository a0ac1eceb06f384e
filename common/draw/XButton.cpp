/*
 * Draws a push button out of generated face bitmaps that all buttons share; the first button
 * creates them and the last one deletes them. A paint begins with the choice of a look from focus,
 * mouse and enabled state. I_GetDC then opens an off-screen surface, I_PaintLook puts face,
 * caption and icon on it, and I_EndPaint copies it to the window and frees it. Mouse, focus and
 * enable handlers paint at once in this way rather than waiting for WM_PAINT.
 */
#include "XButton.h"
#include <algorithm>
#include <vector>

IMPLEMENT_DYNAMIC(CXButton, CButton)

BEGIN_MESSAGE_MAP(CXButton, CButton)
    ON_WM_PAINT()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_MBUTTONDBLCLK()
    ON_WM_CREATE()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_DRAWITEM()
END_MESSAGE_MAP()

namespace {
const int FACE_HEIGHT = 26;
const int CAP_WIDTH = 3;
const int MIDDLE_WIDTH = 75;

// Shared by every button of the process (user-interface thread only).
int s_nLiveButtons = 0;
int s_nGenerations = 0;
COLORREF s_crGeneralBackground = 0;
HBITMAP s_Faces[4][3] = {};

void FillRow(HDC dc, int width, int row, COLORREF colour)
{
    RECT r = {0, row, width, row + 1};
    HBRUSH b = ::CreateSolidBrush(colour);
    ::FillRect(dc, &r, b);
    ::DeleteObject(b);
}

void Frame(HDC dc, int l, int t, int r, int b, COLORREF colour)
{
    RECT rc = {l, t, r, b};
    HBRUSH br = ::CreateSolidBrush(colour);
    ::FrameRect(dc, &rc, br);
    ::DeleteObject(br);
}

// A bitmap's pixels as top-down 0x00RRGGBB words, and back; the bitmap must
// not be selected into a DC.
void ReadBits(HDC dc, HBITMAP bitmap, int w, int h, std::vector<DWORD>& px)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // Rows of 32-bit pixels need no padding, so column c of a row sits at row * w + c.
    px.assign((size_t)(w * h), 0);
    ::GetDIBits(dc, bitmap, 0, (UINT)h, px.data(), &info, DIB_RGB_COLORS);
}

void WriteBits(HDC dc, HBITMAP bitmap, int w, int h, const std::vector<DWORD>& px)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    ::SetDIBits(dc, bitmap, 0, (UINT)h, px.data(), &info, DIB_RGB_COLORS);
}

// Releases a GDI object when the scope ends.
struct GdiGuard
{
    HGDIOBJ h;
    ~GdiGuard()
    {
        if (h)
            ::DeleteObject(h);
    }
};
} // namespace

// Scales each channel to p percent and cuts the result at 255; p may lie far above 100. The
// default base of 20 per channel gives 50 at 250 percent and 140 at 700.
COLORREF CXButton::FadeColorPercent(COLORREF c, int p)
{
    auto channel = [p](int v) {
        int x = (int)(v / 100.0 * p);
        return x > 255 ? 255 : (x < 0 ? 0 : x);
    };
    return RGB(channel(GetRValue(c)), channel(GetGValue(c)), channel(GetBValue(c)));
}

// Mixes p percent of o into c, in place. Both shares are cut to whole numbers before they are
// added: a channel of 20 mixed with 5 percent of 255 gives 12 + 19 = 31.
void CXButton::AddCol(COLORREF& c, COLORREF o, BYTE p)
{
    auto channel = [p](int v, int w) {
        int x = (int)(w / 100.0 * p) + (int)(v / 100.0 * (100 - p));
        return x > 255 ? 255 : (x < 0 ? 0 : x);
    };
    c = RGB(channel(GetRValue(c), GetRValue(o)), channel(GetGValue(c), GetGValue(o)),
            channel(GetBValue(c), GetBValue(o)));
}

CXButton::CXButton()
    : m_bInitialised(false), m_hWindowRegion(nullptr), m_hSurface(nullptr), m_pPreviousBitmap(nullptr),
      m_hSurfaceBitmap(nullptr), m_crText(0x00FFFFFF), m_crInactiveText(0x0080B0B0), m_crBackground(0),
      m_crFade(0x00141414), m_crHover(0x00FFA040), m_crPress(0x0040A0FF), m_rcClient(), m_pPreviousFont(nullptr),
      m_hIcon(nullptr), m_bTextAbove(false), m_bTextBelow(false), m_bTextLeft(false), m_bTextRight(false),
      m_bHover(false), m_bOwnBackground(false), m_bPressed(false)
{
    // The first button sets up what all share. The bitmaps must exist before GenerateButton, which
    // only draws into them, and it does so with this button's colours.
    if (s_nLiveButtons++ == 0) {
        s_crGeneralBackground = ::GetSysColor(COLOR_BTNFACE);
        HDC screen = ::GetDC(nullptr);
        for (int look = 0; look < 4; ++look) {
            s_Faces[look][PIECE_LEFT] = ::CreateCompatibleBitmap(screen, CAP_WIDTH, FACE_HEIGHT);
            s_Faces[look][PIECE_RIGHT] = ::CreateCompatibleBitmap(screen, CAP_WIDTH, FACE_HEIGHT);
            s_Faces[look][PIECE_MIDDLE] = ::CreateCompatibleBitmap(screen, MIDDLE_WIDTH, FACE_HEIGHT);
        }
        ::ReleaseDC(nullptr, screen);
        GenerateButton();
    }
    m_crBackground = s_crGeneralBackground;
}

CXButton::~CXButton()
{
    if (m_hIcon)
        ::DestroyIcon(m_hIcon);
    if (m_pPreviousBitmap)
        I_EndPaint();
    if (m_bInitialised) {
        // The window owns a region it was given; one it never took is ours.
        if (m_hWindowRegion && !GetSafeHwnd())
            ::DeleteObject(m_hWindowRegion);
        m_Font.DeleteObject();
    }
    if (--s_nLiveButtons == 0) {
        for (auto& look : s_Faces)
            for (HBITMAP& b : look) {
                ::DeleteObject(b);
                b = nullptr;
            }
    }
}

HBITMAP CXButton::I_GetFace(int look, int piece) { return s_Faces[look][piece]; }
int CXButton::I_GetFaceGenerations() { return s_nGenerations; }

void CXButton::GenerateButton()
{
    ++s_nGenerations;
    HWND desktop = ::GetDesktopWindow();
    HDC screen = ::GetDC(desktop);
    HDC dc = ::CreateCompatibleDC(screen);
    COLORREF hoverBase = m_crFade, pressBase = m_crFade;
    AddCol(hoverBase, m_crHover, 5);
    AddCol(pressBase, m_crPress, 5);
    const COLORREF bases[4] = {m_crFade, m_crFade, hoverBase, pressBase};
    for (int look = 0; look < 4; ++look) {
        COLORREF b = bases[look];
        for (int piece = 0; piece < 3; ++piece) {
            int w = piece == PIECE_MIDDLE ? MIDDLE_WIDTH : CAP_WIDTH;
            HGDIOBJ old = ::SelectObject(dc, s_Faces[look][piece]);
            for (int row = 12; row <= 25; ++row)
                FillRow(dc, w, row, b);
            if (look == LOOK_INACTIVE)
                for (int row = 11, k = 250; row <= 22; ++row, k += 40)
                    FillRow(dc, w, row, FadeColorPercent(b, k));
            // The upper half brightens upwards from 500 percent in row 11 to 940 in row 0; with a
            // base of 20 that is 100 to 188.
            for (int row = 11, k = 500; row >= 0; --row, k += 40)
                FillRow(dc, w, row, FadeColorPercent(b, k));
            if (piece == PIECE_MIDDLE) {
                FillRow(dc, w, 0, 0x00101010);
                FillRow(dc, w, 25, 0x00101010);
                FillRow(dc, w, 1, FadeColorPercent(b, 700));
                FillRow(dc, w, 24, FadeColorPercent(b, 700));
                if (look == LOOK_HOVER || look == LOOK_PRESSED) {
                    COLORREF glow = look == LOOK_HOVER ? m_crHover : m_crPress;
                    ::SelectObject(dc, old);
                    std::vector<DWORD> px;
                    ReadBits(dc, s_Faces[look][piece], MIDDLE_WIDTH, FACE_HEIGHT, px);
                    for (int c = 0; c < MIDDLE_WIDTH; ++c) {
                        // The glow starts at the bottom with a strength from 15 at the sides to 52
                        // in the middle column 37, and loses n / 6 with each row upwards. The
                        // middle is down to 16 in row 2, the outermost columns reach 0 at row 9.
                        // Times 1.5 this is a share of at most 78 percent.
                        int v = std::min(c, 74 - c) + 15, n = 2;
                        for (int row = 23; row >= 2; --row, ++n) {
                            v = std::max(0, v - n / 6);
                            DWORD& q = px[(size_t)(row * MIDDLE_WIDTH + c)];
                            // The pixel word has red in bits 16 to 23, a COLORREF has it in the
                            // lowest byte, so the channels are swapped here and back again below.
                            COLORREF colour = RGB((q >> 16) & 0xFF, (q >> 8) & 0xFF, q & 0xFF);
                            AddCol(colour, glow, (BYTE)(int)(v * 1.5));
                            q = ((DWORD)GetRValue(colour) << 16) | ((DWORD)GetGValue(colour) << 8) | GetBValue(colour);
                        }
                    }
                    WriteBits(dc, s_Faces[look][piece], MIDDLE_WIDTH, FACE_HEIGHT, px);
                    old = ::SelectObject(dc, s_Faces[look][piece]);
                }
            } else if (piece == PIECE_LEFT) {
                // The frame is 10 wide on a piece of 3, so its right edge is cut off and the cap
                // stays open towards the middle.
                Frame(dc, 0, 0, 10, 26, 0x00101010);
                Frame(dc, 1, 1, 10, 25, FadeColorPercent(b, 700));
            } else {
                Frame(dc, -10, 0, 4, 26, 0x00101010);
                Frame(dc, -10, 1, 3, 25, FadeColorPercent(b, 700));
            }
            ::SelectObject(dc, old);
        }
    }
    ::DeleteDC(dc);
    ::ReleaseDC(desktop, screen);
}

void CXButton::Init()
{
    if (m_bInitialised || !GetSafeHwnd())
        return;
    // Set before the calls below, since they send messages to the window and a handler among them
    // may come back here.
    m_bInitialised = true;
    RECT rc;
    ::GetClientRect(m_hWnd, &rc);
    m_hWindowRegion = ::CreateRectRgnIndirect(&rc);
    // From here on the system owns the region, which must not be deleted while the window has it.
    SetWindowRgn(m_hWindowRegion, FALSE);
    // The type is a number in the low style bits, not a set of flags, so the old one is cleared
    // before the new one goes in.
    DWORD style = GetStyle();
    ::SetWindowLongW(m_hWnd, GWL_STYLE, (LONG)((style & ~(DWORD)BS_TYPEMASK) | BS_OWNERDRAW));
    LOGFONTW lf = {};
    HFONT own = (HFONT)::SendMessageW(m_hWnd, WM_GETFONT, 0, 0);
    HWND parent = ::GetParent(m_hWnd);
    HFONT parentFont = parent ? (HFONT)::SendMessageW(parent, WM_GETFONT, 0, 0) : nullptr;
    HWND grand = parent ? ::GetParent(parent) : nullptr;
    HFONT grandFont = (HFONT)::SendMessageW(grand ? grand : ::GetDesktopWindow(), WM_GETFONT, 0, 0);
    // The first font found wins: the button's own, the parent's, then the grandparent's or,
    // lacking one, the desktop's. Only its description is copied, so m_Font belongs to the button
    // and does not depend on the source.
    if (!(own && ::GetObjectW(own, sizeof(lf), &lf)) && !(parentFont && ::GetObjectW(parentFont, sizeof(lf), &lf)) &&
        !(grandFont && ::GetObjectW(grandFont, sizeof(lf), &lf))) {
        lf = LOGFONTW();
        lf.lfHeight = -12;
        lf.lfWeight = 400;
        wcscpy(lf.lfFaceName, L"Arial");
    }
    m_Font.CreateFontIndirect(&lf);
}

BOOL CXButton::SubclassDlgItem(UINT id, CWnd* parent)
{
    // A control made from a dialog template had its WM_CREATE before it was attached, so OnCreate
    // does not run and Init is called here.
    BOOL ok = CButton::SubclassDlgItem(id, parent);
    if (ok)
        Init();
    return ok;
}

// To be called after a change of size: the message map has no WM_SIZE, and the old region would go
// on clipping the button. The system frees the replaced region itself.
void CXButton::Resize()
{
    if (!GetSafeHwnd())
        return;
    RECT rc;
    ::GetClientRect(m_hWnd, &rc);
    m_hWindowRegion = ::CreateRectRgnIndirect(&rc);
    SetWindowRgn(m_hWindowRegion, TRUE);
}

void CXButton::SetBkColor(COLORREF colour)
{
    m_crBackground = colour;
    m_bOwnBackground = true;
}

void CXButton::SetGeneralBkColor(COLORREF colour)
{
    s_crGeneralBackground = colour;
    m_crBackground = colour;
}

// Takes ownership: the previous icon is destroyed, so an icon must not be given to two buttons.
// Passing the same handle again keeps it, null removes the icon.
void CXButton::SetIcon(HICON icon)
{
    if (m_hIcon && m_hIcon != icon)
        ::DestroyIcon(m_hIcon);
    m_hIcon = icon;
}

// With no side chosen I_GetDC leaves the caption out when there is an icon. The four setters below
// begin with this call, so at most one side is set at a time.
void CXButton::SetIconOnly() { m_bTextAbove = m_bTextBelow = m_bTextLeft = m_bTextRight = false; }
void CXButton::SetLeftText()
{
    SetIconOnly();
    m_bTextLeft = true;
}
void CXButton::SetRightText()
{
    SetIconOnly();
    m_bTextRight = true;
}
void CXButton::SetTopText()
{
    SetIconOnly();
    m_bTextAbove = true;
}
void CXButton::SetBottomText()
{
    SetIconOnly();
    m_bTextBelow = true;
}

void CXButton::SetText(CString text) { SetWindowTextW(text); }

void CXButton::SetWindowTextW(CString text)
{
    if (!GetSafeHwnd())
        return;
    ::SetWindowTextW(m_hWnd, text);
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

BOOL CXButton::EnableWindow(BOOL enable)
{
    BOOL result = CButton::EnableWindow(enable);
    if (GetSafeHwnd()) {
        if (enable)
            PaintNormal(false);
        else
            PaintInactive();
    }
    return result;
}

// ---- painting ---------------------------------------------------------------

void CXButton::PaintNormal(bool hover)
{
    // The focus is shown by the pressed face, also when no mouse button is down.
    if (hover)
        I_PaintLook(LOOK_HOVER);
    else if (::GetFocus() == m_hWnd)
        I_PaintLook(LOOK_PRESSED);
    else
        I_PaintLook(LOOK_NORMAL);
}

void CXButton::PaintPressed() { I_PaintLook(LOOK_PRESSED); }
void CXButton::PaintInactive() { I_PaintLook(LOOK_INACTIVE); }

void CXButton::I_PaintLook(int look)
{
    if (!I_GetDC())
        return;
    // Only the middle is stretched in width, so the caps keep their shape. In a client area 100
    // wide the left cap covers columns 0 to 2, the middle 3 to 95 and the right cap 96 to 98.
    int cw = m_rcClient.right - m_rcClient.left, ch = m_rcClient.bottom - m_rcClient.top;
    HDC src = ::CreateCompatibleDC(m_hSurface);
    HGDIOBJ old = ::SelectObject(src, s_Faces[look][PIECE_MIDDLE]);
    ::StretchBlt(m_hSurface, 3, 0, cw - 7, ch, src, 0, 0, MIDDLE_WIDTH, FACE_HEIGHT, SRCCOPY);
    ::SelectObject(src, s_Faces[look][PIECE_LEFT]);
    ::StretchBlt(m_hSurface, 0, 0, CAP_WIDTH, ch, src, 0, 0, CAP_WIDTH, FACE_HEIGHT, SRCCOPY);
    ::SelectObject(src, s_Faces[look][PIECE_RIGHT]);
    ::StretchBlt(m_hSurface, cw - 4, 0, CAP_WIDTH, ch, src, 0, 0, CAP_WIDTH, FACE_HEIGHT, SRCCOPY);
    ::SelectObject(src, old);
    ::DeleteDC(src);
    ::SetTextColor(m_hSurface, look == LOOK_INACTIVE ? m_crInactiveText : m_crText);
    WriteText();
    Icon();
    I_EndPaint();
}

bool CXButton::I_GetDC()
{
    // On true a surface is open and the caller must close it with I_EndPaint; on false there is
    // nothing to close.
    if (!GetSafeHwnd())
        return false;
    if (!m_bInitialised)
        Init();
    CString text;
    GetWindowText(text);
    bool placed = m_bTextAbove || m_bTextBelow || m_bTextLeft || m_bTextRight;
    m_strCaption = (m_hIcon && !placed) ? CString() : text;
    // Done before m_rcClient is read anew, because I_EndPaint copies the old surface by the old
    // size.
    if (m_pPreviousBitmap)
        I_EndPaint();
    ::GetClientRect(m_hWnd, &m_rcClient);
    HDC client = ::GetDC(m_hWnd);
    m_hSurface = ::CreateCompatibleDC(client);
    int cw = m_rcClient.right - m_rcClient.left, ch = m_rcClient.bottom - m_rcClient.top;
    // Compatible with the window's DC, as a new memory DC would give a monochrome bitmap. The
    // minimum of 1 is for an empty client area, where a size of 0 would do the same.
    m_hSurfaceBitmap = ::CreateCompatibleBitmap(client, std::max(cw, 1), std::max(ch, 1));
    ::ReleaseDC(m_hWnd, client);
    ::SetStretchBltMode(m_hSurface, HALFTONE);
    m_pPreviousBitmap = ::SelectObject(m_hSurface, m_hSurfaceBitmap);
    HBRUSH bg = ::CreateSolidBrush(m_crBackground);
    ::FillRect(m_hSurface, &m_rcClient, bg);
    ::DeleteObject(bg);
    ::SetBkMode(m_hSurface, TRANSPARENT);
    m_pPreviousFont = ::SelectObject(m_hSurface, (HFONT)m_Font.GetSafeHandle());
    return true;
}

void CXButton::I_EndPaint()
{
    // A second call does nothing. If the window is gone the copying is skipped and only the
    // objects are freed; they leave the DC first because a selected bitmap cannot be deleted.
    if (!m_hSurface)
        return;
    if (GetSafeHwnd()) {
        HDC client = ::GetDC(m_hWnd);
        ::BitBlt(client, m_rcClient.left, m_rcClient.top, m_rcClient.right - m_rcClient.left,
                 m_rcClient.bottom - m_rcClient.top, m_hSurface, 0, 0, SRCCOPY);
        ::ReleaseDC(m_hWnd, client);
    }
    ::SelectObject(m_hSurface, m_pPreviousFont);
    ::SelectObject(m_hSurface, m_pPreviousBitmap);
    ::DeleteObject(m_hSurfaceBitmap);
    ::DeleteDC(m_hSurface);
    m_hSurface = nullptr;
    m_hSurfaceBitmap = nullptr;
    m_pPreviousBitmap = nullptr;
    m_pPreviousFont = nullptr;
}

void CXButton::WriteText()
{
    if (m_strCaption.IsEmpty())
        return;
    RECT r = m_rcClient;
    if (m_hIcon) {
        if (m_bTextLeft)
            r.right -= 32;
        else if (m_bTextRight)
            r.left += 32;
        else if (m_bTextAbove)
            r.bottom -= 32;
        else if (m_bTextBelow)
            r.top += 35;
    }
    if (m_strCaption.Find(L'\n') < 0) {
        ::DrawTextW(m_hSurface, m_strCaption, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
        return;
    }
    // DrawText centres vertically only with DT_SINGLELINE, so for several lines the rectangle is
    // worked out here. With the text beside the icon, a height of 60 and two lines of 16, it runs
    // from 14 to 46.
    int lines = 1;
    for (int i = 0; i < m_strCaption.GetLength(); ++i)
        if (m_strCaption[i] == L'\n')
            ++lines;
    SIZE tp = {};
    ::GetTextExtentPoint32W(m_hSurface, L"Tp", 2, &tp);
    int height = r.bottom - r.top;
    r.bottom = height / 2 + lines * tp.cy / 2;
    if (!m_bTextAbove && !m_bTextBelow)
        r.top = height / 2 - lines * tp.cy / 2;
    ::DrawTextW(m_hSurface, m_strCaption, -1, &r, DT_CENTER | DT_VCENTER | DT_NOCLIP);
}

void CXButton::Icon()
{
    if (!m_hIcon)
        return;
    int cw = m_rcClient.right - m_rcClient.left, ch = m_rcClient.bottom - m_rcClient.top;
    int x = cw / 2 - 16, y = ch / 2 - 16;
    if (m_bTextLeft)
        x = cw - 36;
    else if (m_bTextRight)
        x = 4;
    else if (m_bTextAbove)
        y = ch - 36;
    else if (m_bTextBelow)
        y = 4;
    if (IsWindowEnabled()) {
        ::DrawIcon(m_hSurface, x, y, m_hIcon);
    } else {
        HICON grey = GrayIcon(m_hIcon);
        if (grey) {
            ::DrawIcon(m_hSurface, x, y, grey);
            ::DestroyIcon(grey);
        }
    }
}

HICON CXButton::GrayIcon(HICON icon)
{
    ICONINFO info = {};
    if (!icon || !::GetIconInfo(icon, &info))
        return nullptr;
    // GetIconInfo creates both bitmaps for the caller, so the guards delete them on each way out.
    GdiGuard colourGuard{info.hbmColor}, maskGuard{info.hbmMask};
    if (!info.hbmColor)
        return nullptr;
    // An icon's hotspot is its centre, so twice the hotspot is its size: 16 gives 32.
    int w = (int)info.xHotspot * 2, h = (int)info.yHotspot * 2;
    HDC screen = ::GetDC(nullptr);
    if (!screen)
        return nullptr;
    HDC src = ::CreateCompatibleDC(screen), dst = ::CreateCompatibleDC(screen);
    HBITMAP grey = ::CreateCompatibleBitmap(screen, w, h);
    ::ReleaseDC(nullptr, screen);
    HICON result = nullptr;
    if (src && dst && grey) {
        HGDIOBJ oldSrc = ::SelectObject(src, info.hbmColor);
        HGDIOBJ oldDst = ::SelectObject(dst, grey);
        ::BitBlt(dst, 0, 0, w, h, src, 0, 0, SRCCOPY);
        ::SelectObject(src, oldSrc);
        ::SelectObject(dst, oldDst);
        std::vector<DWORD> px;
        ReadBits(dst, grey, w, h, px);
        for (DWORD& q : px) {
            if ((q & 0x00FFFFFF) == 0)
                continue;
            int level = (int)(0.299 * ((q >> 16) & 0xFF) + 0.587 * ((q >> 8) & 0xFF) + 0.114 * (q & 0xFF));
            q = ((DWORD)level << 16) | ((DWORD)level << 8) | (DWORD)level;
        }
        WriteBits(dst, grey, w, h, px);
        // Mask and hotspot are taken over. CreateIconIndirect copies the bitmaps, so grey and the
        // guarded ones can go; the caller has to destroy the icon.
        ICONINFO made = info;
        made.hbmColor = grey;
        result = ::CreateIconIndirect(&made);
    }
    if (grey)
        ::DeleteObject(grey);
    if (src)
        ::DeleteDC(src);
    if (dst)
        ::DeleteDC(dst);
    return result;
}

// ---- messages ---------------------------------------------------------------

int CXButton::OnCreate(LPCREATESTRUCT)
{
    LRESULT rc = Default();
    Init();
    return (int)rc;
}

void CXButton::OnPaint()
{
    if (!m_bInitialised)
        Init();
    PAINTSTRUCT ps;
    // BeginPaint and EndPaint settle the update region first. The face is then copied through a DC
    // of its own, which is not limited to the part that needed repainting.
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    RECT rc;
    ::GetClientRect(m_hWnd, &rc);
    HBRUSH bg = ::CreateSolidBrush(m_bOwnBackground ? m_crBackground : s_crGeneralBackground);
    ::FillRect(dc, &rc, bg);
    ::DeleteObject(bg);
    ::EndPaint(m_hWnd, &ps);
    if (IsWindowEnabled())
        PaintNormal(false);
    else
        PaintInactive();
}

void CXButton::OnMouseMove(UINT, CPoint point)
{
    RECT rc;
    ::GetClientRect(m_hWnd, &rc);
    if (::PtInRect(&rc, point)) {
        // With the capture the button also hears of moves outside its area, which is how it
        // notices that the mouse has left.
        if (::GetCapture() != m_hWnd)
            ::SetCapture(m_hWnd);
        PaintHover();
        m_bHover = true;
    } else {
        if (::GetCapture() == m_hWnd)
            ::ReleaseCapture();
        PaintNormal(false);
        m_bHover = false;
    }
    Default();
}

void CXButton::OnLButtonDown(UINT, CPoint)
{
    m_bPressed = true;
    // A press that comes as a message only, with no mouse button held, would end the loop below at
    // once; it is left to the default handling.
    if (!(::GetAsyncKeyState(VK_LBUTTON) & 0x8000)) {
        Default();
        return;
    }
    if (!m_bHover) {
        Default();
        return;
    }
    ::SetFocus(m_hWnd);
    // Polls until the release and handles no posted messages meanwhile, so the button-up message
    // is dealt with after this method has returned. The face is repainted only when the cursor
    // crosses the edge, and first forces the initial paint.
    bool inside = false, first = true;
    while (::GetAsyncKeyState(VK_LBUTTON) & 0x8000) {
        POINT cursor;
        ::GetCursorPos(&cursor);
        RECT wr;
        ::GetWindowRect(m_hWnd, &wr);
        bool now = ::PtInRect(&wr, cursor) != FALSE;
        if (first || now != inside) {
            if (now)
                PaintPressed();
            else
                PaintHover();
            inside = now;
            first = false;
        }
        ::Sleep(0);
    }
    PaintNormal(false);
}

void CXButton::OnLButtonUp(UINT, CPoint point)
{
    // Only a release over the button is a click: a press on a write or
    // flash button is taken back by moving off it before letting go.
    RECT rc;
    ::GetClientRect(m_hWnd, &rc);
    if (m_bPressed && ::PtInRect(&rc, point)) {
        // Posted, not sent: the parent reacts after this handler has dropped the pressed state and
        // the capture.
        HWND parent = ::GetParent(m_hWnd);
        if (parent)
            ::PostMessageW(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), BN_CLICKED), (LPARAM)m_hWnd);
    }
    m_bPressed = false;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
}

void CXButton::OnMButtonDblClk(UINT, CPoint) { m_bPressed = true; }

// A second press soon after the first is a double click to the system; an
// owner-drawn button would only report it as BN_DOUBLECLICKED, and the
// second click of a user who clicks twice would be lost. It is a press.
void CXButton::OnLButtonDblClk(UINT flags, CPoint point)
{
    ::SendMessageW(m_hWnd, WM_LBUTTONDOWN, flags, MAKELPARAM(point.x, point.y));
}

void CXButton::OnSetFocus(CWnd*)
{
    Default();
    PaintNormal(false);
}

void CXButton::OnKillFocus(CWnd*)
{
    Default();
    PaintNormal(false);
}

void CXButton::OnDrawItem(int id, LPDRAWITEMSTRUCT drawItem)
{
    // WM_DRAWITEM goes to a control's owner, so this is not how the button itself is drawn; that
    // happens in OnPaint.
    RECT r = {0, 0, 50, 50};
    HBRUSH b = ::CreateSolidBrush(0x000000FF);
    ::FillRect(drawItem->hDC, &r, b);
    ::DeleteObject(b);
    CButton::OnDrawItem(id, drawItem);
}
