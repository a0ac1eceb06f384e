/*
 * Passes the scroll calls on to the platform control and draws a picture of the bar from its
 * current state. PaintNormal measures the client area, sets up a memory surface, has I_Paint draw
 * on it, copies the result to the window and frees the surface again. I_Paint reads the scroll
 * information, gets the positions from I_Layout and then paints background, track frame, buttons,
 * arrows and thumb in that order, since later parts cover earlier ones. The orientation flag must
 * be set before I_Paint runs, because both it and I_PaintArrow read it.
 */
#include "QorXScrollBar.h"
#include <algorithm>

namespace {
// COLORREF values hold blue, green, red from high to low: 0xF7FBFF is red 0xFF, green 0xFB, blue
// 0xF7.
const COLORREF kButtonFill = 0xF7FBFF;
const COLORREF kTrackFrame = 0xD0A8A0;
const COLORREF kDisabledGradient = 0xEDF1F1;
const COLORREF kGripDark = 0x303030;
const COLORREF kGripLight = 0xF0F0F0;
const int kBands = 16;
} // namespace

BEGIN_MESSAGE_MAP(CQorXScrollBar, CScrollBar)
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

CQorXScrollBar::CQorXScrollBar()
    : m_bInitialized(false), m_bExtraUpButton(false), m_bHoverEffect(true), m_crBase(0xD7B9B9), m_Client(0, 0, 0, 0),
      m_bVertical(false), m_pMemDC(nullptr), m_pMemBitmap(nullptr), m_pOldBitmap(nullptr)
{
}

CQorXScrollBar::~CQorXScrollBar()
{
    I_ReleaseSurface();
}

// The parent's colouring applies.
HBRUSH CQorXScrollBar::CtlColor(CDC*, UINT)
{
    // Without a brush, MFC treats the reflected message as unanswered and asks the parent.
    return nullptr;
}

COLORREF CQorXScrollBar::LightColor(COLORREF colour)
{
    // Integer division leaves channels below 32 unchanged, so black stays black; 0xB9 (185) gains
    // 5 and becomes 0xBE. The cap keeps a channel from running past 255.
    auto up = [](unsigned c) { return std::min(255u, c + c / 32); };
    unsigned r = up(GetRValue(colour)), g = up(GetGValue(colour)), b = up(GetBValue(colour));
    return RGB(r, g, b);
}

void CQorXScrollBar::SetExtraUpButton(bool on)
{
    m_bExtraUpButton = on;
    // Before the window exists only the flag is stored; a later painting picks it up.
    if (GetSafeHwnd())
        PaintNormal();
}

// Hides the non-virtual CWnd function, so a call through a CWnd pointer skips the repaint. The
// state must change first, as I_Paint asks the window whether it is enabled.
void CQorXScrollBar::EnableWindow(BOOL enable)
{
    CWnd::EnableWindow(enable);
    PaintNormal();
}

BOOL CQorXScrollBar::SetScrollInfo(SCROLLINFO* info, BOOL redraw)
{
    // Written into the caller's structure; the caller still has to set fMask to say which fields
    // count.
    info->cbSize = sizeof(SCROLLINFO);
    ::SetScrollInfo(m_hWnd, SB_CTL, info, redraw);
    return TRUE;
}

BOOL CQorXScrollBar::GetScrollInfo(SCROLLINFO* info)
{
    info->cbSize = sizeof(SCROLLINFO);
    // Replaces the caller's mask: all fields are fetched, whatever was asked for.
    info->fMask = SIF_ALL;
    return ::GetScrollInfo(m_hWnd, SB_CTL, info);
}

int CQorXScrollBar::GetScrollPos()
{
    return ::GetScrollPos(m_hWnd, SB_CTL);
}

int CQorXScrollBar::SetScrollPos(int pos, BOOL redraw)
{
    return ::SetScrollPos(m_hWnd, SB_CTL, pos, redraw);
}

void CQorXScrollBar::GetScrollRange(int* minPos, int* maxPos)
{
    ::GetScrollRange(m_hWnd, SB_CTL, minPos, maxPos);
}

void CQorXScrollBar::SetScrollRange(int minPos, int maxPos, BOOL redraw)
{
    ::SetScrollRange(m_hWnd, SB_CTL, minPos, maxPos, redraw);
}

int CQorXScrollBar::GetScrollLimit()
{
    SCROLLINFO info = {};
    GetScrollInfo(&info);
    // The highest position that still shows a full page: range 0 to 99 with page 10 gives 90. A
    // page of 0 gives nMax, and an oversized page gives nMin.
    return std::max(info.nMin, info.nMax - std::max((int)info.nPage - 1, 0));
}

// ---- painting ---------------------------------------------------------------------

void CQorXScrollBar::I_ReleaseSurface()
{
    if (m_pMemDC) {
        // The bitmap must leave the DC before it is deleted. Clearing the pointers lets this run
        // repeatedly and after a half-failed setup.
        if (m_pOldBitmap)
            m_pMemDC->SelectObject(m_pOldBitmap);
        m_pMemDC->DeleteDC();
        delete m_pMemDC;
        m_pMemDC = nullptr;
    }
    delete m_pMemBitmap;
    m_pMemBitmap = nullptr;
    m_pOldBitmap = nullptr;
}

CQorXScrollBar::PAINTLAYOUT CQorXScrollBar::I_Layout(int w, int h, bool vertical, bool enabled,
                                                     const SCROLLINFO& info) const
{
    PAINTLAYOUT p;
    if (vertical) {
        p.first = CRect(0, 0, w, w);
        p.last = CRect(0, h - w, w, h);
        p.extra = CRect(0, h - 2 * w, w, h - w);
        p.buttonSize = w;
    } else {
        p.first = CRect(0, 0, h, h);
        p.last = CRect(w - h, 0, w, h);
        p.extra = CRect(w - 2 * h, 0, w - h, h);
        p.buttonSize = h;
    }
    const int s = p.buttonSize;
    // Length between the buttons: 200 wide and 17 high leaves 166, or 149 with the extra button.
    p.track = (vertical ? h : w) - 2 * s - (m_bExtraUpButton ? s : 0);
    p.thumb = enabled;
    p.gripStart = -1;
    const int range = info.nMax - info.nMin;
    const int page = (int)info.nPage;
    const int L = p.track;
    if (range - page <= 0) {
        // The page covers the whole range: the thumb fills the track.
        p.thumbLength = std::max(L, 0);
        p.thumbStart = s;
    } else {
        // Widened so that the product cannot overflow. Track 166, page 10 and range 99 give 16.
        int t = (int)((long long)L * page / range);
        // The thumb is at least 8 long, but a track shorter than that wins.
        t = std::min(std::max(t, 8), L);
        p.thumbLength = t;
        // The free travel is shared out over range minus page: for position 45, 17 + 150 / 89 * 45
        // gives 92.
        p.thumbStart = s + (int)((double)(L - t) / (double)(range - page) * (double)info.nPos);
    }
    // The grip spans 11 pixels around the middle, so a thumb of 12 or less goes without. Start 17
    // and length 16 put it at 19.
    if (p.thumbLength > 12)
        p.gripStart = p.thumbStart - 6 + p.thumbLength / 2;
    return p;
}

void CQorXScrollBar::I_PaintButton(CDC* dc, const CRect& button, COLORREF gradient)
{
    CRgn region;
    // The region ends two pixels short of the right and bottom values given, so one is added to
    // reach the button's last pixel.
    region.CreateRoundRectRgn(button.left, button.top, button.right + 1, button.bottom + 1, 3, 3);
    CBrush fill(kButtonFill), black(RGB(0, 0, 0));
    dc->FillRgn(&region, &fill);
    dc->FrameRgn(&region, &black, 1, 1);
    dc->SelectClipRgn(&region);
    const int b = std::max(1, (int)button.Height() / kBands);
    COLORREF colour = gradient;
    // Bands climb from the bottom: a button 17 high has bands of one pixel, from y 15 up to y 0.
    int y = button.bottom - b - 1;
    for (int band = 0; band < kBands; ++band) {
        dc->FillSolidRect(button.left, y, button.Width(), b, colour);
        colour = LightColor(colour);
        y -= b;
    }
    dc->SelectClipRgn(nullptr);
    // The gradient has painted over the first outline, so it is drawn again.
    dc->FrameRgn(&region, &black, 1, 1);
}

void CQorXScrollBar::I_PaintArrow(CDC* dc, const CRect& button, bool back, int halfW, int halfH)
{
    const int cx = button.left + halfW, cy = button.top + halfH;
    // Three strokes of two segments each: from, via, to.
    static const int kArrows[4][3][6] = {
        // back, horizontal
        {{1, -4, -3, 0, 2, 5}, {1, -3, -2, 0, 2, 4}, {2, -3, -1, 0, 3, 4}},
        // forward, horizontal
        {{-2, -3, 1, 0, -3, 4}, {-2, -4, 2, 0, -3, 5}, {-1, -4, 3, 0, -2, 5}},
        // back, vertical
        {{-4, 1, 0, -3, 5, 2}, {-4, 2, 0, -2, 5, 3}, {-3, 2, 0, -1, 4, 3}},
        // forward, vertical
        {{-3, -1, 0, 2, 4, -2}, {-4, -1, 0, 3, 5, -2}, {-4, 0, 0, 4, 5, -1}},
    };
    // Index into the table: 0 and 1 are back and forward on a horizontal bar, 2 and 3 the same on
    // a vertical one.
    const int kind = (m_bVertical ? 2 : 0) + (back ? 0 : 1);
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* old = dc->SelectObject(&pen);
    for (const auto& s : kArrows[kind]) {
        dc->MoveTo(cx + s[0], cy + s[1]);
        dc->LineTo(cx + s[2], cy + s[3]);
        dc->LineTo(cx + s[4], cy + s[5]);
    }
    // The pen must be out of the DC before its destructor runs.
    dc->SelectObject(old);
}

void CQorXScrollBar::I_Paint(CDC* dc, int w, int h)
{
    SCROLLINFO info = {};
    info.cbSize = sizeof(info);
    info.fMask = SIF_ALL;
    if (m_hWnd)
        ::GetScrollInfo(m_hWnd, SB_CTL, &info);
    const bool enabled = !m_hWnd || ::IsWindowEnabled(m_hWnd);
    const PAINTLAYOUT p = I_Layout(w, h, m_bVertical, enabled, info);
    m_First = p.first;
    m_Last = p.last;
    m_Extra = p.extra;

    dc->FillSolidRect(0, 0, w, h, LightColor(kButtonFill));

    const COLORREF gradient = enabled ? m_crBase : kDisabledGradient;
    CBrush trackFrame(kTrackFrame);
    // Runs from the middle of the first button to the middle of the last; the buttons painted next
    // cover its ends.
    CRect track = m_bVertical ? CRect(0, w / 2, w, h - w / 2) : CRect(h / 2, 0, w - h / 2, h);
    dc->FrameRect(&track, &trackFrame);
    I_PaintButton(dc, p.first, gradient);
    if (m_bExtraUpButton)
        I_PaintButton(dc, p.extra, gradient);
    I_PaintButton(dc, p.last, gradient);

    const int halfW = p.first.Width() / 2, halfH = p.first.Height() / 2;
    I_PaintArrow(dc, p.first, true, halfW, halfH);
    if (m_bExtraUpButton)
        I_PaintArrow(dc, p.extra, true, halfW, halfH);
    I_PaintArrow(dc, p.last, false, halfW, halfH);

    // A disabled bar shows no thumb, and neither does one too short to have a track.
    if (!p.thumb || p.thumbLength <= 0)
        return;
    const int start = p.thumbStart, t = p.thumbLength, s = p.buttonSize;
    CRgn thumb;
    if (m_bVertical)
        thumb.CreateRoundRectRgn(1, start, w, start + t, 3, 3);
    else
        thumb.CreateRoundRectRgn(start, 1, start + t, h, 3, 3);
    dc->SelectClipRgn(&thumb);
    COLORREF colour = m_crBase;
    if (m_bVertical) {
        const int b = std::max(1, (int)p.first.Width() / kBands);
        int x = p.first.right - b - 1;
        for (int band = 0; band < kBands; ++band) {
            dc->FillSolidRect(x, start, b, t, colour);
            colour = LightColor(colour);
            x -= b;
        }
    } else {
        const int b = std::max(1, (int)p.first.Height() / kBands);
        // The first band, y 15 on a bar 17 high, later disappears under the black frame, so the
        // darkest visible row is y 14, already one step lighter.
        int y = p.first.bottom - b - 1;
        for (int band = 0; band < kBands; ++band) {
            dc->FillSolidRect(start, y, t, b, colour);
            colour = LightColor(colour);
            y -= b;
        }
    }
    if (p.gripStart >= 0) {
        for (int i = 0; i < 4; ++i) {
            // Marks are two pixels thick and three apart: 19, 22, 25 and 28 for a grip starting at
            // 19.
            const int g = p.gripStart + i * 3;
            if (m_bVertical)
                dc->Draw3dRect(5, g, s - 9, 2, kGripDark, kGripLight);
            else
                dc->Draw3dRect(g, 5, 2, s - 9, kGripDark, kGripLight);
        }
    }
    dc->SelectClipRgn(nullptr);
    CBrush black(RGB(0, 0, 0));
    dc->FrameRgn(&thumb, &black, 1, 1);
}

void CQorXScrollBar::PaintNormal()
{
    if (!GetSafeHwnd())
        return;
    GetClientRect(&m_Client);
    m_bVertical = (GetStyle() & SBS_VERT) != 0;
    const int w = m_Client.Width(), h = m_Client.Height();
    // An empty client area has nothing to draw and would need a bitmap without pixels.
    if (w <= 0 || h <= 0)
        return;
    CClientDC client(this);
    I_ReleaseSurface();
    m_pMemDC = new CDC;
    m_pMemBitmap = new CBitmap;
    if (!m_pMemDC->CreateCompatibleDC(&client) || !m_pMemBitmap->CreateCompatibleBitmap(&client, w, h)) {
        // No bitmap has been selected yet, so the release only deletes both objects.
        I_ReleaseSurface();
        return;
    }
    m_pOldBitmap = m_pMemDC->SelectObject(m_pMemBitmap);
    I_Paint(m_pMemDC, w, h);
    client.BitBlt(0, 0, w, h, m_pMemDC, 0, 0, SRCCOPY);
    I_ReleaseSurface();
}
