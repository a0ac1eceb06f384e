/*
 * Draws small interface pieces with GDI on a device context that the caller supplies, and times
 * intervals with the system tick count. Pens, fonts and text settings selected along the way are
 * put back before returning. Drawing also records state for later hit tests: CRingChart stores a
 * region in each element, CBlockChart::DrawGroup stores a rectangle in each bar element, and
 * CScaleDragFrame::Draw remembers whether the handles are shown. CScaleDragFrame::Set therefore
 * has to run before drawing or hit testing, and a scale from GetScaleHeight is meant to be passed
 * on to DrawGroup.
 */
#include "DrawnWidgets.h"
#include "DrawCanvas.h"
#include "DrawTools.h"
#include <math.h>
#include <vector>

// ---- CHeaderStatic -------------------------------------------------------

CHeaderStatic::CHeaderStatic() : m_ThemeColor((COLORREF)-1), m_TextColor(RGB(0, 0, 0)) {}

// Colours may be set before the window exists; they are only stored then, and a repaint is
// requested once there is a handle.
void CHeaderStatic::SetThemeColor(COLORREF theme, COLORREF text)
{
    m_ThemeColor = theme;
    m_TextColor = text;
    if (GetSafeHwnd())
        Invalidate();
}

void CHeaderStatic::DrawItem(LPDRAWITEMSTRUCT drawItem)
{
    if (!drawItem)
        return;
    CString text;
    GetWindowText(text);
    Paint(CDC::FromHandle(drawItem->hDC), CRect(drawItem->rcItem), text, GetFont());
}

// The background goes first, then the frame, then the text, since each paints over the one before.
// A null font leaves whatever font the device context already has.
void CHeaderStatic::Paint(CDC* dc, CRect rect, const CString& text, CFont* font)
{
    if (!dc || !dc->GetSafeHdc())
        return;
    int w = rect.Width(), h = rect.Height();
    if (m_ThemeColor != (COLORREF)-1) {
        CDrawTools::DrawGradient(dc, rect, true, m_ThemeColor, CDrawTools::DimColor(m_ThemeColor, 0.75));
    } else if (h > 0) {
        // The grey falls by about 100 levels over the height, whatever the height is. With h = 20,
        // q is 5, so the rows run from 250 down to 250 - 95 = 155.
        double q = 100.0 / h;
        for (int y = 0; y < h; ++y) {
            int grey = 250 - (int)(y * q);
            dc->FillSolidRect(rect.left, rect.top + y, w, 1, RGB(grey, grey, grey));
        }
    }
    CBrush black(RGB(0, 0, 0));
    dc->FrameRect(&rect, &black);
    CFont* old = font ? dc->SelectObject(font) : nullptr;
    // Measured after the font is selected, because the extent depends on the current font.
    CSize extent = dc->GetTextExtent(text);
    // Without transparent mode the text would paint its own background box over the gradient.
    int oldMode = dc->SetBkMode(TRANSPARENT);
    COLORREF oldColor = dc->SetTextColor(m_TextColor);
    // Either difference is negative when the text is larger than the bar. A dx of -3 gives -((3 +
    // 1) / 2) = -2, so the overhang stays centred and is cut on both sides.
    int dx = w - extent.cx, dy = h - extent.cy;
    // Halves rounded toward minus infinity.
    dc->TextOut(rect.left + (dx >= 0 ? dx / 2 : -((-dx + 1) / 2)), rect.top + (dy >= 0 ? dy / 2 : -((-dy + 1) / 2)),
                text);
    dc->SetTextColor(oldColor);
    dc->SetBkMode(oldMode);
    if (old)
        dc->SelectObject(old);
}

// ---- CLED ----------------------------------------------------------------

void CLED::DrawLED(CDC* dc, COLORREF color, int x, int y, int size)
{
    // Each step takes 3 pixels off the ellipse (1 at the left, 2 at the right), so size / 3 steps
    // keep the last one at least 3 pixels wide. Size 15 gives 5 ellipses, the last from x + 4 to x
    // + 7.
    int n = size / 3;
    if (n < 1 || !dc || !dc->GetSafeHdc())
        return;
    CPen* oldPen = dc->SelectObject(CPen::FromHandle((HPEN)::GetStockObject(NULL_PEN)));
    for (int i = 0; i < n; ++i) {
        // Runs from half the channel value up towards the full value without reaching it. For c =
        // 255 and n = 5 the first ellipse gets 127 and the last 127 + 102 = 229.
        auto shade = [&](int c) { return (c / 2 + (int)((double)c / (2 * n) * i)) & 0xFF; };
        CBrush brush(RGB(shade(GetRValue(color)), shade(GetGValue(color)), shade(GetBValue(color))));
        CRgn region;
        region.CreateEllipticRgn(x + i, y + i, x + size - 2 * i, y + size - 2 * i);
        dc->FillRgn(&region, &brush);
    }
    dc->SelectObject(oldPen);
}

// ---- CIcon ---------------------------------------------------------------

CIcon::CIcon() : m_hIcon(nullptr) {}

// The handle is nulled first because SetIcon destroys whatever non-null handle it finds.
CIcon::CIcon(UINT id, int size, HINSTANCE module) : m_hIcon(nullptr)
{
    SetIcon(id, size, module);
}

CIcon::~CIcon()
{
    if (m_hIcon)
        ::DestroyIcon(m_hIcon);
}

// Destroys the icon held so far, so a handle obtained earlier from GetIcon is invalid after this
// call. An id of 0 just clears the icon, and a failed load leaves the handle null, which Draw
// ignores.
void CIcon::SetIcon(UINT id, int size, HINSTANCE module)
{
    if (m_hIcon)
        ::DestroyIcon(m_hIcon);
    m_hIcon = id ? LoadIconW(id, size, module) : nullptr;
}

// Loaded without LR_SHARED, so each call creates a separate icon that must be released with
// DestroyIcon. A null module means the MFC resource module.
HICON CIcon::LoadIconW(UINT id, int size, HINSTANCE module)
{
    return (HICON)::LoadImageW(module ? module : AfxGetResourceHandle(), MAKEINTRESOURCEW(id), IMAGE_ICON, size, size,
                               LR_DEFAULTCOLOR);
}

// Zero width and height without LR_DEFAULTSIZE make LoadImage use the actual size of the resource.
HICON CIcon::LoadRealIcon(UINT id, HINSTANCE module)
{
    return (HICON)::LoadImageW(module ? module : AfxGetResourceHandle(), MAKEINTRESOURCEW(id), IMAGE_ICON, 0, 0,
                               LR_DEFAULTCOLOR);
}

void CIcon::DrawRealIcon(CDC* dc, HICON icon, int x, int y, int cx, int cy)
{
    if (dc && dc->GetSafeHdc() && icon)
        ::DrawIconEx(dc->GetSafeHdc(), x, y, icon, cx, cy, 0, nullptr, DI_NORMAL);
}

// The icon is first drawn on a square work canvas filled with a key colour, which then marks the
// uncovered pixels for DrawTrans when it copies to the target rectangle. If the canvas can't be
// created, nothing is drawn.
void CIcon::DrawIcon(CDC* dc, HICON icon, int x, int y, int size)
{
    if (!dc || !dc->GetSafeHdc() || !icon)
        return;
    const COLORREF key = 0x0002FE02;
    int s = ::GetSystemMetrics(SM_CXICON);
    CDrawCanvas work;
    if (!work.Create(dc, CSize(s, s)))
        return;
    work.FillSolidRect(0, 0, s, s, key);
    ::DrawIconEx(work.GetSafeHdc(), 0, 0, icon, s, s, 0, nullptr, DI_NORMAL);
    work.DrawTrans(dc, CRect(x, y, x + size, y + size), key);
}

void CIcon::Draw(CDC* dc, int x, int y, int size)
{
    if (!m_hIcon)
        return;
    if (size > 0)
        DrawIcon(dc, m_hIcon, x, y, size);
    else if (dc && dc->GetSafeHdc())
        ::DrawIconEx(dc->GetSafeHdc(), x, y, m_hIcon, 0, 0, 0, nullptr, DI_NORMAL | DI_DEFAULTSIZE);
}

// ---- CTimeTake -----------------------------------------------------------

void CTimeTake::Start()
{
    m_nStart = ::GetTickCount64();
    m_nStop = m_nStart;
}

// Doesn't reset the start, so repeated calls each return the whole time since Start.
ULONGLONG CTimeTake::Stop()
{
    m_nStop = ::GetTickCount64();
    return m_nStop - m_nStart;
}

ULONGLONG CTimeTake::GetCur() const
{
    return ::GetTickCount64() - m_nStart;
}

// ---- CRingChart ----------------------------------------------------------

CRingChart::ELEMENT::ELEMENT() : value(0), fillColor(0x00FF8000), frameColor(0x000000), frameWidth(1) {}

CRingChart::CRingChart() : m_nSelected(-1), m_dInnerRing(0.4) {}

CRingChart::~CRingChart()
{
    Reset();
}

// Elements are allocated one by one and the array holds only pointers, so a returned pointer stays
// valid while others are added. The chart owns it until DeleteElement or Reset.
CRingChart::ELEMENT* CRingChart::AddElement()
{
    ELEMENT* e = new ELEMENT;
    m_Elements.Add(e);
    return e;
}

CRingChart::ELEMENT* CRingChart::GetElement(int index)
{
    return index >= 0 && index < m_Elements.GetSize() ? m_Elements[index] : nullptr;
}

void CRingChart::DeleteElement(int index)
{
    if (index < 0 || index >= m_Elements.GetSize())
        return;
    delete m_Elements[index];
    m_Elements.RemoveAt(index);
}

// Clears the selection as well, so elements added afterwards start with none highlighted.
void CRingChart::Reset()
{
    for (int i = 0; i < m_Elements.GetSize(); ++i)
        delete m_Elements[i];
    m_Elements.RemoveAll();
    m_nSelected = -1;
}

// The sum is recomputed on each call, so changes made through element pointers count at once.
// Values 1 and 3 give 25 and 75; a zero sum gives 0 instead of a division by zero.
double CRingChart::GetPercent(int index)
{
    ELEMENT* e = GetElement(index);
    if (!e)
        return 0.0;
    double sum = 0.0;
    for (int i = 0; i < m_Elements.GetSize(); ++i)
        sum += m_Elements[i]->value;
    return sum != 0.0 ? 100.0 * e->value / sum : 0.0;
}

// Segments follow each other clockwise from the top, each spanning its share of 360 degrees. With
// a zero sum it returns early and leaves the stored regions as they were.
void CRingChart::Draw(CDrawCanvas& canvas)
{
    CDC* dc = canvas.GetDC();
    double sum = 0.0;
    for (int i = 0; i < m_Elements.GetSize(); ++i)
        sum += m_Elements[i]->value;
    if (!dc || sum == 0.0)
        return;
    const double radians = 3.14159265359 * 2 / 360;
    CSize size = canvas.GetDCSize();
    int cx = size.cx / 2, cy = size.cy / 2;
    // The radius comes from the width alone. The factor 0.9 leaves room for the selected segment:
    // on a canvas 200 wide, outer is 90, and 90 * 1.1 = 99 still fits in the half width of 100.
    double outer = (size.cx / 2) * 0.9;
    double start = 0.0;
    for (int i = 0; i < m_Elements.GetSize(); ++i) {
        ELEMENT* e = m_Elements[i];
        double span = e->value * 360.0 / sum;
        double R = outer, r = outer * m_dInnerRing;
        if (i == m_nSelected) {
            R *= 1.1;
            r *= 1.1;
        }
        double a0 = start * radians, a1 = (start + span) * radians;
        // Points per arc, about one for every two pixels of outer arc. A quarter ring at R = 90 is
        // 141 pixels long and gets 70 points.
        int n = (int)((a1 - a0) * R) / 2;
        if (n > 360)
            n = 360;
        // An arc shorter than two pixels would otherwise get no points and so no region.
        if (n <= 0)
            n = 3;
        std::vector<POINT> points;
        auto at = [&](double a, double rho) {
            // Sine for x and negated cosine for y put angle 0 at the top and make angles grow
            // clockwise, as y points down.
            POINT p = {cx + (int)(sin(a) * rho), cy + (int)(-cos(a) * rho)};
            return p;
        };
        // A single point per arc (a sliver) stands at the start.
        double step = n > 1 ? (a1 - a0) / (n - 1) : 0.0;
        // The outer arc is walked forward and the inner one backward, so the points form one
        // closed outline that doesn't cross itself.
        for (int j = 0; j < n; ++j)
            points.push_back(at(a0 + j * step, R));
        for (int j = n - 1; j >= 0; --j)
            points.push_back(at(a0 + j * step, r));
        // The old region must go before a new one is created, because a CRgn can hold only one
        // handle.
        e->region.DeleteObject();
        e->region.CreatePolygonRgn(points.data(), (int)points.size(), ALTERNATE);
        CBrush fill(e->fillColor), frame(e->frameColor);
        dc->FillRgn(&e->region, &fill);
        dc->FrameRgn(&e->region, &frame, e->frameWidth, e->frameWidth);
        start += span;
    }
}

// ---- CBlockChart ---------------------------------------------------------

CBlockChart::ElementDesc* CBlockChart::AddElementDesc(ElementDesc desc)
{
    return m_Descs.GetPtrAt(m_Descs.Add(desc));
}

CBlockChart::ElementDesc* CBlockChart::GetElementDesc(int index)
{
    return index >= 0 && index < m_Descs.GetSize() ? m_Descs.GetPtrAt(index) : nullptr;
}

CBlockChart::BarGroup* CBlockChart::AddBarGroup()
{
    return m_Groups.GetPtrAt(m_Groups.Add(BarGroup()));
}

CBlockChart::BarGroup* CBlockChart::GetBarGroup(int index)
{
    return index >= 0 && index < m_Groups.GetSize() ? m_Groups.GetPtrAt(index) : nullptr;
}

void CBlockChart::Reset()
{
    m_Descs.RemoveAll();
    m_Groups.RemoveAll();
}

// Returns the total of all element values over every bar and group, not the largest single one.
// Bars of 2 + 3 and 5 give 10.
double CBlockChart::GetMaxValue()
{
    double sum = 0.0;
    for (int g = 0; g < m_Groups.GetSize(); ++g) {
        BarGroup& group = m_Groups[g];
        for (int b = 0; b < group.bars.GetSize(); ++b) {
            BarDesc& bar = group.bars[b];
            for (int e = 0; e < bar.elements.GetSize(); ++e)
                sum += bar.elements[e].value;
        }
    }
    return sum;
}

// Pixels per unit of value. With a total of 10 and a height of 200 the scale is 20, so a bar worth
// 5 is 100 pixels high. A total that isn't positive gives 1.0, which avoids dividing by zero.
double CBlockChart::GetScaleHeight(int height)
{
    double max = GetMaxValue();
    return max > 0.0 ? height / max : 1.0;
}

void CBlockChart::DrawGroup(int group, CDC* dc, CPoint base, int width, double scale, double gapPercent, double)
{
    BarGroup* g = GetBarGroup(group);
    if (!g || !dc || !dc->GetSafeHdc() || g->bars.GetSize() == 0)
        return;
    // With width 200, gapPercent 10 and 3 bars, gap is 20, step is 160 / 3 = 53 and barWidth is 53
    // - 5 = 48, so the bars start at base.x plus 0, 53 and 106.
    int gap = (int)(width * gapPercent / 100.0);
    int step = (width - 2 * gap) / g->bars.GetSize();
    int barWidth = step - (int)(step * gapPercent / 100.0);
    for (int k = 0; k < g->bars.GetSize(); ++k) {
        BarDesc& bar = g->bars[k];
        int x = base.x + k * step, y = base.y;
        for (int i = 0; i < bar.elements.GetSize(); ++i) {
            BarElement& e = bar.elements[i];
            // An element whose index matches no description is skipped: it takes up no height and
            // keeps its earlier rect.
            ElementDesc* desc = GetElementDesc(e.descIndex);
            if (!desc)
                continue;
            int h = (int)(e.value * scale);
            CRect r(x, y - h, x + barWidth, y);
            dc->FillSolidRect(&r, desc->fillColor);
            CBrush frame(desc->frameColor);
            dc->FrameRect(&r, &frame);
            e.rect = r;
            // Moves up by the truncated height, the same one used for the rectangle, so stacked
            // blocks touch without gaps or overlap. base.y is the bottom of the stack.
            y -= h;
        }
    }
}

// ---- CScaleDragFrame -----------------------------------------------------

CScaleDragFrame::CScaleDragFrame() : m_Frame(0, 0, 0, 0), m_bHandlesShown(false) {}

// Handles lie outside the frame, one pixel away from it. For a frame from x = 100 to 200 and size
// 8, the left handle covers columns 92 to 98 and the right one 201 to 207. The array order must
// match POSITION, as position p is stored at index p - 1.
void CScaleDragFrame::Set(CRect frame, int size)
{
    m_Frame = frame;
    int midX = (frame.left + frame.right) / 2, midY = (frame.top + frame.bottom) / 2, half = size / 2;
    const int l = frame.left, t = frame.top, r = frame.right, b = frame.bottom;
    m_Handles[0] = CRect(l - size, midY - half, l - 1, midY + half);
    m_Handles[1] = CRect(r + 1, midY - half, r + size, midY + half);
    m_Handles[2] = CRect(midX - half, t - size, midX + half, t - 1);
    m_Handles[3] = CRect(midX - half, b + 1, midX + half, b + size);
    m_Handles[4] = CRect(l - size, t - size, l - 1, t - 1);
    m_Handles[5] = CRect(r + 1, t - size, r + size, t - 1);
    m_Handles[6] = CRect(l - size, b + 1, l - 1, b + size);
    m_Handles[7] = CRect(r + 1, b + 1, r + size, b + size);
}

CRect CScaleDragFrame::GetHandle(int position) const
{
    return position >= 1 && position <= 8 ? m_Handles[position - 1] : CRect(0, 0, 0, 0);
}

// Handles count only if the last Draw showed them. The frame itself is tested last, and its right
// and bottom edges are outside, as usual for PtInRect.
CScaleDragFrame::POSITION CScaleDragFrame::GetHitPosition(CPoint point, bool setCursor)
{
    POSITION hit = POS_NOWHERE;
    // Counting down tests the corners (5 to 8) before the sides, so a corner wins where handles
    // overlap on a small frame.
    for (int p = 8; p >= 1 && hit == POS_NOWHERE; --p)
        if (m_Handles[p - 1].PtInRect(point))
            hit = m_bHandlesShown ? (POSITION)p : POS_NOWHERE;
    if (hit == POS_NOWHERE && m_Frame.PtInRect(point))
        hit = POS_INSIDE;
    if (setCursor)
        SetHitPosition(hit);
    return hit;
}

void CScaleDragFrame::SetHitPosition(POSITION position)
{
    LPCWSTR cursor = nullptr;
    switch (position) {
    case POS_INSIDE: cursor = IDC_SIZEALL; break;
    case POS_LEFT:
    case POS_RIGHT: cursor = IDC_SIZEWE; break;
    case POS_TOP:
    case POS_BOTTOM: cursor = IDC_SIZENS; break;
    case POS_TOPLEFT:
    case POS_BOTTOMRIGHT: cursor = IDC_SIZENWSE; break;
    case POS_TOPRIGHT:
    case POS_BOTTOMLEFT: cursor = IDC_SIZENESW; break;
    // POS_NOWHERE leaves the current cursor alone.
    default: return;
    }
    ::SetCursor(::LoadCursorW(nullptr, cursor));
}

// Returns the point of the frame itself, not of the handle outside it. POS_INSIDE gives the top
// left corner, and POS_NOWHERE gives (0, 0).
CPoint CScaleDragFrame::GetPointpt(POSITION position) const
{
    int midX = (m_Frame.left + m_Frame.right) / 2, midY = (m_Frame.top + m_Frame.bottom) / 2;
    switch (position) {
    case POS_INSIDE:
    case POS_TOPLEFT: return m_Frame.TopLeft();
    case POS_LEFT: return CPoint(m_Frame.left, midY);
    case POS_RIGHT: return CPoint(m_Frame.right, midY);
    case POS_TOP: return CPoint(midX, m_Frame.top);
    case POS_BOTTOM: return CPoint(midX, m_Frame.bottom);
    case POS_TOPRIGHT: return CPoint(m_Frame.right, m_Frame.top);
    case POS_BOTTOMLEFT: return CPoint(m_Frame.left, m_Frame.bottom);
    case POS_BOTTOMRIGHT: return m_Frame.BottomRight();
    default: return CPoint(0, 0);
    }
}

void CScaleDragFrame::Draw(CDC* dc, COLORREF color, bool showHandles, bool drawFrame, bool dotted)
{
    // Stored before the device context is checked, so even a call with a null dc changes what
    // GetHitPosition reports.
    m_bHandlesShown = showHandles;
    if (!dc || !dc->GetSafeHdc())
        return;
    if (showHandles)
        for (const CRect& h : m_Handles)
            dc->FillSolidRect(&h, color);
    if (!drawFrame)
        return;
    const int l = m_Frame.left, t = m_Frame.top, r = m_Frame.right, b = m_Frame.bottom;
    if (dotted) {
        LOGBRUSH brush = {BS_SOLID, color, 0};
        CPen pen;
        // PS_ALTERNATE sets every other pixel and is valid only for cosmetic pens, which must be 1
        // wide.
        pen.CreatePen(PS_COSMETIC | PS_ALTERNATE, 1, &brush);
        CPen* old = dc->SelectObject(&pen);
        dc->MoveTo(l, t);
        dc->LineTo(r, t);
        dc->LineTo(r, b);
        dc->LineTo(l, b);
        dc->LineTo(l, t);
        // The pen must be deselected before it goes out of scope, since GDI objects shouldn't be
        // deleted while selected.
        dc->SelectObject(old);
    } else {
        CBrush brush(color);
        dc->FrameRect(&m_Frame, &brush);
    }
}
