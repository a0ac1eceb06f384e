/*
 * Wraps a GDI device context and offers shapes, clipping, text, pixel copies and colour arithmetic
 * on it. A canvas is empty, borrows a window's DC, or is a memory canvas with its own bitmap, and
 * the members set on creation tell Delete how to release it. Creating and attaching work on an
 * empty canvas only, so a used one has to be emptied first. Drawing methods make a pen or brush
 * for the one call and delete it again, and text methods select a given font and put the former
 * one back. Two derived classes obtain the DC of a window's client area or of the whole window.
 */
#include "NoxCanvas.h"
#include <vector>

// ---- Construction and the DC ----------------------------------------------------

CNoxCanvas::CNoxCanvas()
    : m_hDC(nullptr), m_hOwnBitmap(nullptr), m_hPrevBitmap(nullptr), m_hSavedFont(nullptr), m_hClipRegion(nullptr),
      m_bWindowDC(false), m_hWnd(nullptr)
{
}

// Delegating to the default constructor first sets every handle to null, so a null window leaves a
// valid empty canvas.
CNoxCanvas::CNoxCanvas(HWND window) : CNoxCanvas()
{
    if (window) {
        m_hDC = ::GetDC(window);
        m_bWindowDC = true;
        m_hWnd = window;
    }
}

CNoxCanvas::CNoxCanvas(HDC dc) : CNoxCanvas()
{
    m_hDC = dc;
    m_bWindowDC = true;
}

// Makes a memory canvas of the same size and colour format, but copies no pixels; Copy does that.
CNoxCanvas::CNoxCanvas(CNoxCanvas* other) : CNoxCanvas()
{
    if (other)
        CreateCompatible(other->m_hDC, other->GetBitmapSize(), true, true);
}

CNoxCanvas::CNoxCanvas(const CNoxCanvas& o)
    : CNoxObject(), m_hDC(o.m_hDC), m_hOwnBitmap(o.m_hOwnBitmap), m_hPrevBitmap(o.m_hPrevBitmap),
      m_hSavedFont(o.m_hSavedFont), m_hClipRegion(o.m_hClipRegion), m_bWindowDC(o.m_bWindowDC), m_hWnd(o.m_hWnd)
{
}

CNoxCanvas& CNoxCanvas::operator=(const CNoxCanvas& o)
{
    m_hDC = o.m_hDC;
    m_hOwnBitmap = o.m_hOwnBitmap;
    m_hPrevBitmap = o.m_hPrevBitmap;
    m_hSavedFont = o.m_hSavedFont;
    m_hClipRegion = o.m_hClipRegion;
    m_bWindowDC = o.m_bWindowDC;
    m_hWnd = o.m_hWnd;
    return *this;
}

CNoxCanvas::~CNoxCanvas() { Delete(); }

CNoxString CNoxCanvas::GetClass() { return CNoxString("CNoxCanvas"); }

CNoxString CNoxCanvas::ToString()
{
    CNoxString text("CNoxCanvas: ");
    if (!m_hDC)
        return text + "Not initialized";
    CNoxSize s = GetBitmapSize();
    return text + CNoxString::FormatDirect("HDC: 0x%.8x (%x x %x)", (unsigned)(UINT_PTR)m_hDC, s.cx, s.cy);
}

// Takes the DC over: with m_bWindowDC false, Delete will end it with DeleteDC unless Detach gives
// it back first. Fails on a null DC or when the canvas already holds one.
bool CNoxCanvas::Attach(HDC dc)
{
    if (m_hDC || !dc)
        return false;
    m_hDC = dc;
    m_bWindowDC = false;
    m_hWnd = nullptr;
    return true;
}

// Hands the DC to the caller and releases nothing. A bitmap made by CreateCompatible stays
// selected in it, so the caller becomes responsible for both.
HDC CNoxCanvas::Detach()
{
    HDC dc = m_hDC;
    m_hDC = nullptr;
    m_hOwnBitmap = m_hPrevBitmap = nullptr;
    m_hSavedFont = nullptr;
    m_bWindowDC = false;
    m_hWnd = nullptr;
    return dc;
}

bool CNoxCanvas::FromWindow(HWND window)
{
    if (m_hDC || !window)
        return false;
    m_hDC = ::GetDC(window);
    if (!m_hDC)
        return false;
    // The flag and the window together make Delete use ReleaseDC, the required counterpart of
    // GetDC.
    m_bWindowDC = true;
    m_hWnd = window;
    return true;
}

bool CNoxCanvas::ClientCanvas(HWND window) { return FromWindow(window); }

// Builds a memory canvas: a DC, a bitmap of the given size and the selection of one into the
// other. Returns false on a canvas in use, which is left untouched; after any later failure Delete
// clears what was already made.
bool CNoxCanvas::CreateCompatible(HDC reference, CNoxSize size, bool transparentBackground, bool halftone)
{
    if (m_hDC)
        return false;
    m_hDC = ::CreateCompatibleDC(reference);
    m_bWindowDC = false;
    m_hWnd = nullptr;
    // The bitmap takes its colour format from the reference, because a new memory DC holds a
    // monochrome bitmap and anything made compatible with it would be monochrome too. That is what
    // a null reference gives.
    m_hOwnBitmap = ::CreateCompatibleBitmap(reference ? reference : m_hDC, size.cx, size.cy);
    if (!m_hOwnBitmap || !m_hDC) {
        Delete();
        return false;
    }
    // The former bitmap is kept for two reasons: it must be selected back before the own one can
    // be deleted, and its presence tells Delete and ExtractBitmap that this is a memory canvas.
    m_hPrevBitmap = (HBITMAP)::SelectObject(m_hDC, m_hOwnBitmap);
    if (!m_hPrevBitmap) {
        Delete();
        return false;
    }
    if (transparentBackground)
        ::SetBkMode(m_hDC, TRANSPARENT);
    ::SetStretchBltMode(m_hDC, halftone ? HALFTONE : COLORONCOLOR);
    return true;
}

bool CNoxCanvas::CreateCompatible(CNoxCanvas* reference, CNoxSize size, bool transparentBackground, bool halftone)
{
    if (!reference)
        return false;
    return CreateCompatible(reference->m_hDC, size, transparentBackground, halftone);
}

// Releases the DC in the way it was obtained and leaves the canvas empty, so a second call does
// nothing. A memory canvas first gets its former bitmap back, since GDI does not delete a bitmap
// that is still selected; a window's DC is released, and another DC is deleted.
void CNoxCanvas::Delete()
{
    if (m_hDC) {
        if (m_hPrevBitmap) {
            ::SelectObject(m_hDC, m_hPrevBitmap);
            if (m_hOwnBitmap)
                ::DeleteObject(m_hOwnBitmap);
            ::DeleteDC(m_hDC);
        } else if (m_bWindowDC && m_hWnd)
            ::ReleaseDC(m_hWnd, m_hDC);
        else
            ::DeleteDC(m_hDC);
    } else if (m_hOwnBitmap)
        ::DeleteObject(m_hOwnBitmap);
    if (m_hClipRegion)
        ::DeleteObject(m_hClipRegion);
    m_hDC = nullptr;
    m_hOwnBitmap = m_hPrevBitmap = nullptr;
    m_hSavedFont = nullptr;
    m_hClipRegion = nullptr;
    m_bWindowDC = false;
    m_hWnd = nullptr;
}

// Existing content is dropped first, because CreateCompatible refuses a canvas in use. A null
// source leaves this canvas as it was.
void CNoxCanvas::Copy(CNoxCanvas* source)
{
    if (!source)
        return;
    Delete();
    CreateCompatible(source->m_hDC, source->GetBitmapSize(), true, true);
    source->Draw(this, 0, 0);
}

// Gives the bitmap away and leaves the canvas empty. Only a memory canvas has one to give; any
// other returns an empty CNoxBitmap and keeps its state.
CNoxBitmap CNoxCanvas::ExtractBitmap()
{
    if (!m_hDC || !m_hPrevBitmap)
        return CNoxBitmap();
    ::SelectObject(m_hDC, m_hPrevBitmap);
    // Remembered before the members are cleared, and no longer selected in the DC by now, so it
    // survives DeleteDC and can be used elsewhere.
    HBITMAP own = m_hOwnBitmap;
    ::DeleteDC(m_hDC);
    m_hDC = nullptr;
    m_hOwnBitmap = m_hPrevBitmap = nullptr;
    if (m_hClipRegion)
        ::DeleteObject(m_hClipRegion);
    m_hClipRegion = nullptr;
    m_hSavedFont = nullptr;
    m_bWindowDC = false;
    m_hWnd = nullptr;
    // The flag is false here, whereas SetPen and its siblings pass true for handles that the
    // canvas does not own.
    return CNoxBitmap(own, false);
}

// Replaces the canvas by a picture of the icon on a plain background. The old content is gone even
// when the icon turns out to be unusable.
bool CNoxCanvas::FromIcon(HICON icon, COLORREF background)
{
    Delete();
    ICONINFO ii = {};
    if (!icon || !::GetIconInfo(icon, &ii))
        return false;
    BITMAP bm = {};
    HBITMAP colorBitmap = ii.hbmColor;
    if (colorBitmap)
        ::GetObjectW(colorBitmap, sizeof(bm), &bm);
    else {
        // A monochrome icon holds its mask and image one above the other.
        ::GetObjectW(ii.hbmMask, sizeof(bm), &bm);
        // The mask bitmap is twice as high as the icon: a mask of 32 by 64 belongs to an icon of
        // 32 by 32.
        bm.bmHeight /= 2;
    }
    // The desktop serves as the reference, so the new canvas gets the screen's colour format.
    CNoxClientCanvas desktop(::GetDesktopWindow());
    if (CreateCompatible(&desktop, CNoxSize(bm.bmWidth, bm.bmHeight), true, true)) {
        FillRect(0, 0, bm.bmWidth, bm.bmHeight, background);
        if (colorBitmap) {
            CNoxCanvas work;
            // Only the DC of this small canvas is needed, to hold the icon's colour bitmap as the
            // source, so a size of one pixel is enough.
            if (work.CreateCompatible(&desktop, CNoxSize(1, 1), true, true)) {
                // The former bitmap has to be selected back before the colour bitmap is deleted at
                // the end and before work releases its own.
                HGDIOBJ old = ::SelectObject(work.m_hDC, colorBitmap);
                ::MaskBlt(m_hDC, 0, 0, bm.bmWidth, bm.bmHeight, work.m_hDC, 0, 0, ii.hbmMask, 0, 0, 0xCC660046);
                ::SelectObject(work.m_hDC, old);
            }
        } else
            ::DrawIconEx(m_hDC, 0, 0, icon, bm.bmWidth, bm.bmHeight, 0, nullptr, DI_NORMAL);
    }
    // GetIconInfo creates both bitmaps for the caller, so they are deleted here whether or not the
    // drawing took place.
    if (ii.hbmColor)
        ::DeleteObject(ii.hbmColor);
    if (ii.hbmMask)
        ::DeleteObject(ii.hbmMask);
    // The canvas was emptied at the start, so a DC means that the memory canvas was made. The
    // result of the drawing calls is not reported.
    return m_hDC != nullptr;
}

// Asks the DC for the bitmap selected at the moment, so the size follows SetBitmap. Without a DC
// or bitmap it is the default CNoxSize.
CNoxSize CNoxCanvas::GetBitmapSize() const
{
    if (!m_hDC)
        return CNoxSize();
    HGDIOBJ bitmap = ::GetCurrentObject(m_hDC, OBJ_BITMAP);
    BITMAP bm = {};
    if (!bitmap || !::GetObjectW(bitmap, sizeof(bm), &bm))
        return CNoxSize();
    return CNoxSize(bm.bmWidth, bm.bmHeight);
}

// ---- Drawing state -----------------------------------------------------------------

HPEN CNoxCanvas::GetCurPen() const { return m_hDC ? (HPEN)::GetCurrentObject(m_hDC, OBJ_PEN) : nullptr; }
HBRUSH CNoxCanvas::GetCurBrush() const { return m_hDC ? (HBRUSH)::GetCurrentObject(m_hDC, OBJ_BRUSH) : nullptr; }
HBITMAP CNoxCanvas::GetCurBitmap() const { return m_hDC ? (HBITMAP)::GetCurrentObject(m_hDC, OBJ_BITMAP) : nullptr; }
HFONT CNoxCanvas::GetCurFont() const { return m_hDC ? (HFONT)::GetCurrentObject(m_hDC, OBJ_FONT) : nullptr; }
// Returns the handle that was selected before, so the caller can select it again later. The canvas
// takes no ownership of the new one, which must live as long as it is selected.
HPEN CNoxCanvas::SetPen(HPEN pen) { return m_hDC ? (HPEN)::SelectObject(m_hDC, pen) : nullptr; }
HBRUSH CNoxCanvas::SetBrush(HBRUSH brush) { return m_hDC ? (HBRUSH)::SelectObject(m_hDC, brush) : nullptr; }
HBITMAP CNoxCanvas::SetBitmap(HBITMAP bitmap) { return m_hDC ? (HBITMAP)::SelectObject(m_hDC, bitmap) : nullptr; }
HFONT CNoxCanvas::SetFont(HFONT font) { return m_hDC ? (HFONT)::SelectObject(m_hDC, font) : nullptr; }
// The former pen comes back in a wrapper made with the flag true, as the canvas does not own it. A
// null pen changes nothing.
CNoxPen CNoxCanvas::SetPen(CNoxPen* pen)
{
    if (!pen || !m_hDC)
        return CNoxPen();
    return CNoxPen(SetPen(pen->GetHandle()), true);
}
CNoxBrush CNoxCanvas::SetBrush(CNoxBrush* brush)
{
    if (!brush || !m_hDC)
        return CNoxBrush();
    return CNoxBrush(SetBrush(brush->GetHandle()), true);
}
CNoxBitmap CNoxCanvas::SetBitmap(CNoxBitmap* bitmap)
{
    if (!bitmap || !m_hDC)
        return CNoxBitmap();
    return CNoxBitmap(SetBitmap(bitmap->GetHandle()), true);
}
CNoxFont CNoxCanvas::SetFont(CNoxFont* font)
{
    if (!font || !m_hDC)
        return CNoxFont();
    return CNoxFont(SetFont(font->GetHandle()), true);
}
CNoxFont CNoxCanvas::GetFont() const { return CNoxFont(GetCurFont(), true); }
void CNoxCanvas::SetBkMode(bool transparent)
{
    if (m_hDC)
        ::SetBkMode(m_hDC, transparent ? TRANSPARENT : OPAQUE);
}
bool CNoxCanvas::GetBkModeTransparent() const { return m_hDC && ::GetBkMode(m_hDC) == TRANSPARENT; }
// Returns the former colour. The 0 given without a DC is the same value as black, so it cannot
// serve as a sign of failure.
COLORREF CNoxCanvas::SetTextColor(COLORREF c) { return m_hDC ? ::SetTextColor(m_hDC, c) : 0; }
COLORREF CNoxCanvas::GetTextColor() const { return m_hDC ? ::GetTextColor(m_hDC) : 0; }
COLORREF CNoxCanvas::SetBkColor(COLORREF c) { return m_hDC ? ::SetBkColor(m_hDC, c) : 0; }
COLORREF CNoxCanvas::GetBkColor() const { return m_hDC ? ::GetBkColor(m_hDC) : 0; }
void CNoxCanvas::SetInterpolateMode(int mode)
{
    if (m_hDC)
        ::SetStretchBltMode(m_hDC, mode);
}
// Outside the clipping area, or without a DC, GDI answers CLR_INVALID.
COLORREF CNoxCanvas::GetPixelCol(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
void CNoxCanvas::SetPixelCol(int x, int y, COLORREF c) { ::SetPixel(m_hDC, x, y, c); }

// ---- Shapes ---------------------------------------------------------------------------

bool CNoxCanvas::FillRect(int x, int y, int w, int h, COLORREF color)
{
    if (!m_hDC)
        return false;
    HBRUSH brush = ::CreateSolidBrush(color);
    if (!brush)
        return false;
    // The right and bottom edges of a RECT are excluded, so exactly w by h pixels are filled: x =
    // 10 and w = 5 cover 10 to 14.
    RECT r = {x, y, x + w, y + h};
    ::FillRect(m_hDC, &r, brush);
    ::DeleteObject(brush);
    return true;
}
bool CNoxCanvas::FillRect(CNoxRect r, COLORREF c) { return FillRect(r.left, r.top, r.Width(), r.Height(), c); }

// The frame is one pixel wide and lies inside the w by h area, not around it.
bool CNoxCanvas::FrameRect(int x, int y, int w, int h, COLORREF color)
{
    if (!m_hDC)
        return false;
    HBRUSH brush = ::CreateSolidBrush(color);
    if (!brush)
        return false;
    RECT r = {x, y, x + w, y + h};
    ::FrameRect(m_hDC, &r, brush);
    ::DeleteObject(brush);
    return true;
}
bool CNoxCanvas::FrameRect(CNoxRect r, COLORREF c) { return FrameRect(r.left, r.top, r.Width(), r.Height(), c); }

// The fill has to come first, because the frame covers its outermost pixels. The result depends on
// the fill alone.
bool CNoxCanvas::Rectangle(int x, int y, int w, int h, COLORREF fill, COLORREF frame)
{
    if (!FillRect(x, y, w, h, fill))
        return false;
    FrameRect(x, y, w, h, frame);
    return true;
}
bool CNoxCanvas::Rectangle(CNoxRect r, COLORREF fill, COLORREF frame)
{
    return Rectangle(r.left, r.top, r.Width(), r.Height(), fill, frame);
}

// Draws depth rings, each one pixel further in than the last, with separate colours for the upper
// left and lower right edges.
bool CNoxCanvas::FrameRect3D(int x, int y, int w, int h, COLORREF topLeft, COLORREF bottomRight, int depth)
{
    if (!m_hDC)
        return false;
    HPEN light = ::CreatePen(PS_SOLID, 1, topLeft);
    HPEN dark = ::CreatePen(PS_SOLID, 1, bottomRight);
    HGDIOBJ old = ::SelectObject(m_hDC, light);
    for (int k = 0; k < depth; ++k) {
        // Each ring moves in by one and loses two in width and height: with w = 10, the second
        // ring runs from x + 1 to x + 9. The dark pen carries on where the light one stopped,
        // since selecting a pen does not move the current position.
        int xk = x + k, yk = y + k, wk = w - 2 * k, hk = h - 2 * k;
        ::SelectObject(m_hDC, light);
        ::MoveToEx(m_hDC, xk, yk + hk, nullptr);
        ::LineTo(m_hDC, xk, yk);
        ::LineTo(m_hDC, xk + wk, yk);
        ::SelectObject(m_hDC, dark);
        ::LineTo(m_hDC, xk + wk, yk + hk);
        ::LineTo(m_hDC, xk, yk + hk);
    }
    ::SelectObject(m_hDC, old);
    ::DeleteObject(light);
    ::DeleteObject(dark);
    return true;
}
bool CNoxCanvas::FrameRect3D(CNoxRect r, COLORREF tl, COLORREF br, int depth)
{
    return FrameRect3D(r.left, r.top, r.Width(), r.Height(), tl, br, depth);
}

void CNoxCanvas::DotRectangle(CNoxRect r, COLORREF color)
{
    if (!m_hDC)
        return;
    // The gaps of a dotted pen are filled with the background colour unless the background mode is
    // transparent.
    HPEN pen = ::CreatePen(PS_DOT, 1, color);
    HGDIOBJ old = ::SelectObject(m_hDC, pen);
    ::MoveToEx(m_hDC, r.left, r.top, nullptr);
    ::LineTo(m_hDC, r.right, r.top);
    ::LineTo(m_hDC, r.right, r.bottom);
    ::LineTo(m_hDC, r.left, r.bottom);
    ::LineTo(m_hDC, r.left, r.top);
    ::SelectObject(m_hDC, old);
    ::DeleteObject(pen);
}

// Inverting the same area twice restores it, so a marking can be removed by a second call.
void CNoxCanvas::Invert(int x, int y, int w, int h)
{
    if (!m_hDC)
        return;
    RECT r = {x, y, x + w, y + h};
    ::InvertRect(m_hDC, &r);
}
void CNoxCanvas::Invert(CNoxRect r) { Invert(r.left, r.top, r.Width(), r.Height()); }

// Paints one strip of one pixel per column or row. A length of zero counts as done, a negative one
// as an error.
bool CNoxCanvas::FillGradient(int x, int y, int w, int h, COLORREF from, COLORREF to, bool horizontal)
{
    int n = horizontal ? w : h;
    if (!m_hDC || n < 0)
        return false;
    if (n == 0)
        return true;
    // Strip i gets i * step percent of the second colour. With four strips these are 0, 25, 50 and
    // 75, so the run begins exactly at from and ends one step short of to.
    double step = 100.0 / n;
    for (int i = 0; i < n; ++i) {
        COLORREF c = FadeColor(from, to, i * step);
        if (horizontal)
            FillRect(x + i, y, 1, h, c);
        else
            FillRect(x, y + i, w, 1, c);
    }
    return true;
}
bool CNoxCanvas::FillGradient(CNoxRect r, COLORREF from, COLORREF to, bool horizontal)
{
    return FillGradient(r.left, r.top, r.Width(), r.Height(), from, to, horizontal);
}

void CNoxCanvas::MoveTo(int x, int y) { ::MoveToEx(m_hDC, x, y, nullptr); }
void CNoxCanvas::MoveTo(CNoxPoint p) { MoveTo(p.x, p.y); }
// Uses the pen selected in the DC and starts from the current position. GDI leaves out the end
// pixel of the line.
void CNoxCanvas::LineTo(int x, int y) { ::LineTo(m_hDC, x, y); }
void CNoxCanvas::LineTo(CNoxPoint p) { LineTo(p.x, p.y); }

void CNoxCanvas::Line(int x1, int y1, int x2, int y2, COLORREF color, int width)
{
    if (!m_hDC)
        return;
    HPEN pen = ::CreatePen(PS_SOLID, width, color);
    HGDIOBJ old = ::SelectObject(m_hDC, pen);
    ::MoveToEx(m_hDC, x1, y1, nullptr);
    ::LineTo(m_hDC, x2, y2);
    ::SelectObject(m_hDC, old);
    ::DeleteObject(pen);
}
void CNoxCanvas::Line(CNoxPoint a, CNoxPoint b, COLORREF color, int width) { Line(a.x, a.y, b.x, b.y, color, width); }

// The region stays the caller's property and has to be deleted there, as FillEllipse and
// DrawRegion do.
bool CNoxCanvas::FillRgn(HRGN region, COLORREF color)
{
    if (!m_hDC || !region)
        return false;
    HBRUSH brush = ::CreateSolidBrush(color);
    if (!brush)
        return false;
    ::FillRgn(m_hDC, region, brush);
    ::DeleteObject(brush);
    return true;
}

bool CNoxCanvas::FrameRgn(HRGN region, COLORREF color, int width)
{
    if (!m_hDC || !region)
        return false;
    HBRUSH brush = ::CreateSolidBrush(color);
    if (!brush)
        return false;
    ::FrameRgn(m_hDC, region, brush, width, width);
    ::DeleteObject(brush);
    return true;
}

bool CNoxCanvas::DrawRgn(HRGN region, COLORREF fill, COLORREF frame, int width)
{
    if (!FillRgn(region, fill))
        return false;
    FrameRgn(region, frame, width);
    return true;
}

// A failed region needs no check of its own before the fill, since FillRgn rejects null and the
// result is false.
bool CNoxCanvas::FillEllipse(int x, int y, int w, int h, COLORREF color)
{
    if (!m_hDC)
        return false;
    HRGN r = ::CreateEllipticRgn(x, y, x + w, y + h);
    bool ok = FillRgn(r, color);
    if (r)
        ::DeleteObject(r);
    return ok;
}

bool CNoxCanvas::FrameEllipse(int x, int y, int w, int h, COLORREF color, int width)
{
    if (!m_hDC)
        return false;
    HRGN r = ::CreateEllipticRgn(x, y, x + w, y + h);
    bool ok = FrameRgn(r, color, width);
    if (r)
        ::DeleteObject(r);
    return ok;
}

bool CNoxCanvas::DrawEllipse(int x, int y, int w, int h, COLORREF fill, COLORREF frame, int width)
{
    if (!FillEllipse(x, y, w, h, fill))
        return false;
    FrameEllipse(x, y, w, h, frame, width);
    return true;
}

bool CNoxCanvas::DrawRegion(int count, CNoxPoint* points, bool fill, COLORREF fillColor, bool frame,
                            COLORREF frameColor, int width)
{
    if (!m_hDC || !points || count <= 0)
        return false;
    // Copied into POINT values because GDI expects an array of that type. The polygon is closed by
    // GDI, so the first point need not be repeated.
    std::vector<POINT> pts((size_t)count);
    for (int i = 0; i < count; ++i)
        pts[(size_t)i] = POINT{points[i].x, points[i].y};
    // With WINDING, parts where the outline overlaps itself in the same direction are filled as
    // well.
    HRGN r = ::CreatePolygonRgn(pts.data(), count, WINDING);
    if (!r)
        return false;
    if (fill)
        FillRgn(r, fillColor);
    if (frame)
        FrameRgn(r, frameColor, width);
    ::DeleteObject(r);
    return true;
}

// The direction names the side the tip points to, and every value not listed points left. For a
// rectangle from 0 to 10, RIGHT puts the tip at (10, 5).
void CNoxCanvas::DrawTriangle(CNoxRect rc, Direction direction, COLORREF fill, COLORREF frame, int width)
{
    if (!m_hDC)
        return;
    int midX = rc.left + ((rc.right - rc.left) >> 1);
    int midY = rc.top + ((rc.bottom - rc.top) >> 1);
    POINT p[3];
    switch (direction) {
    case RIGHT:
        p[0] = {rc.left, rc.top}, p[1] = {rc.left, rc.bottom}, p[2] = {rc.right, midY};
        break;
    case DOWN:
        p[0] = {rc.left, rc.top}, p[1] = {rc.right, rc.top}, p[2] = {midX, rc.bottom};
        break;
    case UP:
        p[0] = {rc.left, rc.bottom}, p[1] = {rc.right, rc.bottom}, p[2] = {midX, rc.top};
        break;
    default:
        p[0] = {rc.right, rc.top}, p[1] = {rc.right, rc.bottom}, p[2] = {rc.left, midY};
        break;
    }
    HRGN r = ::CreatePolygonRgn(p, 3, ALTERNATE);
    if (!r)
        return;
    // 0xFFFFFFFF stands for leaving this part out. An RGB colour has a zero high byte, so no real
    // colour is lost.
    if (fill != 0xFFFFFFFF)
        FillRgn(r, fill);
    if (frame != 0xFFFFFFFF)
        FrameRgn(r, frame, width);
    ::DeleteObject(r);
}

void CNoxCanvas::FloodFill(int x, int y, COLORREF fill, COLORREF limit, bool toBorder)
{
    if (!m_hDC)
        return;
    HBRUSH brush = ::CreateSolidBrush(fill);
    HGDIOBJ old = ::SelectObject(m_hDC, brush);
    ::ExtFloodFill(m_hDC, x, y, limit, toBorder ? FLOODFILLBORDER : FLOODFILLSURFACE);
    ::SelectObject(m_hDC, old);
    ::DeleteObject(brush);
}
void CNoxCanvas::FloodFill(CNoxPoint p, COLORREF fill, COLORREF limit, bool toBorder)
{
    FloodFill(p.x, p.y, fill, limit, toBorder);
}

// ---- Clipping ------------------------------------------------------------------------

void CNoxCanvas::Clip(int x, int y, int w, int h)
{
    if (!m_hDC)
        return;
    if (m_hClipRegion)
        ::DeleteObject(m_hClipRegion);
    // SelectClipRgn works with a copy of the region, which is why the handle kept here can be
    // deleted on the next call while a clip is in force.
    m_hClipRegion = ::CreateRectRgn(x, y, x + w, y + h);
    ::SelectClipRgn(m_hDC, m_hClipRegion);
}
void CNoxCanvas::Clip(CNoxRect r) { Clip(r.left, r.top, r.Width(), r.Height()); }
// The region remains the caller's. It is not stored in m_hClipRegion, so the canvas will not
// delete it.
void CNoxCanvas::Clip(HRGN region)
{
    if (m_hDC)
        ::SelectClipRgn(m_hDC, region);
}
void CNoxCanvas::Clip()
{
    if (!m_hDC)
        return;
    ::SelectClipRgn(m_hDC, nullptr);
    if (m_hClipRegion)
        ::DeleteObject(m_hClipRegion);
    m_hClipRegion = nullptr;
}
// Returns a new region that the caller must delete, or null when no clipping is set.
HRGN CNoxCanvas::GetClip() const
{
    if (!m_hDC)
        return nullptr;
    HRGN r = ::CreateRectRgn(0, 0, 0, 0);
    if (::GetClipRgn(m_hDC, r) != 1) {
        ::DeleteObject(r);
        return nullptr;
    }
    return r;
}

// ---- Text ------------------------------------------------------------------------------

void CNoxCanvas::_I_SetFont(HFONT font)
{
    // A null font means keeping the current one, so nothing is saved either.
    if (!font || !m_hDC)
        return;
    HFONT previous = (HFONT)::SelectObject(m_hDC, font);
    // Only the first replaced font is remembered. A nested selection therefore cannot overwrite
    // the font that has to come back in the end.
    if (!m_hSavedFont)
        m_hSavedFont = previous;
}

// Counterpart of _I_SetFont; given must tell whether a font was passed there. With false, a font
// selected by an outer call stays in place.
void CNoxCanvas::_I_RestoreFont(bool given)
{
    if (given && m_hSavedFont && m_hDC) {
        ::SelectObject(m_hDC, m_hSavedFont);
        m_hSavedFont = nullptr;
    }
}

// Measures with DT_CALCRECT, which adjusts the rectangle and draws nothing. The width matters for
// formats that break lines; for a single line the rectangle grows to the text, so 0 will do.
CNoxSize CNoxCanvas::GetTextExtent(CNoxString text, HFONT font, UINT format, int width)
{
    if (!m_hDC)
        return CNoxSize();
    _I_SetFont(font);
    RECT r = {0, 0, width, 1};
    ::DrawTextA(m_hDC, text.c_str(), text.GetLength(), &r, format | DT_CALCRECT);
    _I_RestoreFont(font != nullptr);
    return CNoxSize(r.right - r.left, r.bottom - r.top);
}

int CNoxCanvas::GetTextHeight(HFONT font) { return GetTextExtent(CNoxString("Tp"), font, DT_SINGLELINE, 0).cy; }

int CNoxCanvas::GetTextWidth(CNoxString text, HFONT font, bool expandTabs)
{
    return GetTextExtent(text, font, DT_SINGLELINE | (expandTabs ? DT_EXPANDTABS : 0), 0).cx;
}

// Draws into the given rectangle, or, with a width of 0, into one measured from the text. Returns
// false without a DC or when DrawText reports failure.
bool CNoxCanvas::WriteText(CNoxString text, int x, int y, HFONT font, UINT format, int width, int height)
{
    if (!m_hDC)
        return false;
    _I_SetFont(font);
    RECT r;
    if (width != 0)
        r = {x, y, x + width, y + height};
    else {
        // No width: the text as measured, and unclipped, since a glyph can
        // reach past its advance (the last one of an italic or small face).
        CNoxSize size = GetTextExtent(text, nullptr, format, 0);
        // The measuring call was given no font because the right one is already selected. Had it
        // been passed again, the call would have restored the old font before the drawing.
        r = {x, y, x + size.cx, y + size.cy};
        format |= DT_NOCLIP;
    }
    int drawn = ::DrawTextA(m_hDC, text.c_str(), text.GetLength(), &r, format);
    _I_RestoreFont(font != nullptr);
    return drawn != 0;
}

bool CNoxCanvas::WriteText(CNoxString text, CNoxRect r, HFONT font, UINT format)
{
    return WriteText(text, r.left, r.top, font, format, r.Width(), r.Height());
}

bool CNoxCanvas::TextOutW(CNoxString text, int x, int y, HFONT font)
{
    if (!m_hDC)
        return false;
    _I_SetFont(font);
    ::TextOutA(m_hDC, x, y, text.c_str(), text.GetLength());
    _I_RestoreFont(font != nullptr);
    return true;
}
bool CNoxCanvas::TextOutW(CNoxString text, CNoxPoint p, HFONT font) { return TextOutW(text, p.x, p.y, font); }

// Needs no DC of its own: it measures on the desktop, whose DC is released when the local canvas
// goes out of scope.
CNoxSize CNoxCanvas::GetTextExtentDirect(CNoxString text, HFONT font)
{
    CNoxClientCanvas desktop(::GetDesktopWindow());
    return desktop.GetTextExtent(text, font, DT_SINGLELINE, 0);
}

int CNoxCanvas::GetTextHeightDirect(HFONT font) { return GetTextExtentDirect(CNoxString("Tp"), font).cy; }

// ---- Copying pixels ------------------------------------------------------------------

bool CNoxCanvas::Draw(CNoxCanvas* target, int x, int y)
{
    if (!target || !m_hDC || !target->m_hDC)
        return false;
    // The size is that of the bitmap selected in this canvas, so the whole picture is copied.
    CNoxSize s = GetBitmapSize();
    return ::BitBlt(target->m_hDC, x, y, s.cx, s.cy, m_hDC, 0, 0, SRCCOPY) != 0;
}
bool CNoxCanvas::Draw(CNoxCanvas* target, int dx, int dy, int sx, int sy, int w, int h)
{
    if (!target || !m_hDC || !target->m_hDC)
        return false;
    return ::BitBlt(target->m_hDC, dx, dy, w, h, m_hDC, sx, sy, SRCCOPY) != 0;
}
// Goes through the stretching overload, so differing sizes of the two rectangles scale the
// picture.
bool CNoxCanvas::Draw(CNoxCanvas* target, CNoxRect d, CNoxRect s)
{
    return Draw(target, d.left, d.top, d.Width(), d.Height(), s.left, s.top, s.Width(), s.Height());
}
bool CNoxCanvas::Draw(CNoxCanvas* target, int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh)
{
    if (!target || !m_hDC || !target->m_hDC)
        return false;
    // The scaling follows the stretch mode of the target, not of this canvas.
    return ::StretchBlt(target->m_hDC, dx, dy, dw, dh, m_hDC, sx, sy, sw, sh, SRCCOPY) != 0;
}
bool CNoxCanvas::DrawTransparent(CNoxCanvas* target, int x, int y, COLORREF key)
{
    CNoxSize s = GetBitmapSize();
    return DrawTransparent(target, x, y, s.cx, s.cy, 0, 0, s.cx, s.cy, key);
}
bool CNoxCanvas::DrawTransparent(CNoxCanvas* target, CNoxRect d, CNoxRect s, COLORREF key)
{
    return DrawTransparent(target, d.left, d.top, d.Width(), d.Height(), s.left, s.top, s.Width(), s.Height(), key);
}
bool CNoxCanvas::DrawTransparent(CNoxCanvas* target, int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh,
                                 COLORREF key)
{
    if (!target || !m_hDC || !target->m_hDC)
        return false;
    // Pixels that equal key are left out, so the target shows through there.
    return ::TransparentBlt(target->m_hDC, dx, dy, dw, dh, m_hDC, sx, sy, sw, sh, key) != 0;
}
bool CNoxCanvas::DrawAlpha(CNoxCanvas* target, CNoxRect d, CNoxRect s, double percent)
{
    return DrawAlpha(target, d.left, d.top, d.Width(), d.Height(), s.left, s.top, s.Width(), s.Height(), percent);
}
bool CNoxCanvas::DrawAlpha(CNoxCanvas* target, int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh,
                           double percent)
{
    if (!target || !m_hDC || !target->m_hDC)
        return false;
    // Percent becomes a constant alpha from 0 to 255, cut to a whole number: 50 gives 127. Callers
    // should stay within 0 to 100, as the mask wraps larger values instead of limiting them. The
    // final 0 means that no alpha per pixel is used.
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, (BYTE)((int)(percent * 2.55) & 0xFF), 0};
    return ::AlphaBlend(target->m_hDC, dx, dy, dw, dh, m_hDC, sx, sy, sw, sh, blend) != 0;
}

// ---- Colours ---------------------------------------------------------------------------

namespace {
// Limits to 0 to 255 and then cuts off the fraction, so 127.5 becomes 127.
int Channel(double v)
{
    if (v < 0)
        v = 0;
    if (v > 255)
        v = 255;
    return (int)v;
}
} // namespace

COLORREF CNoxCanvas::FadeColor(COLORREF from, COLORREF to, double percent)
{
    // Each channel moves the given share of the way. From 200 to 100 at 25 percent it is 200 - 25
    // = 175. The casts to int are needed because the unsigned difference would wrap whenever the
    // target is darker.
    double f = percent * 0.01;
    int r = Channel((from & 0xFF) + (((int)(to & 0xFF)) - (int)(from & 0xFF)) * f);
    int g = Channel(((from >> 8) & 0xFF) + (((int)((to >> 8) & 0xFF)) - (int)((from >> 8) & 0xFF)) * f);
    int b = Channel(((from >> 16) & 0xFF) + (((int)((to >> 16) & 0xFF)) - (int)((from >> 16) & 0xFF)) * f);
    return (COLORREF)(r | (g << 8) | (b << 16));
}

// 100 leaves the colour as it is. Each channel is limited separately, so strong brightening can
// shift the hue: at 150, a channel of 200 would be 300 and stops at 255.
COLORREF CNoxCanvas::ScaleColor(COLORREF c, double percent)
{
    double f = percent * 0.01;
    int r = Channel((c & 0xFF) * f);
    int g = Channel(((c >> 8) & 0xFF) * f);
    int b = Channel(((c >> 16) & 0xFF) * f);
    return (COLORREF)(r | (g << 8) | (b << 16));
}

void CNoxCanvas::_I_GrayScale(bool useKeep, COLORREF keep)
{
    if (!m_hDC)
        return;
    CNoxSize s = GetBitmapSize();
    if (s.cx == 0)
        return;
    for (int x = s.cx - 1; x >= 0; --x)
        for (int y = 0; y < s.cy; ++y) {
            COLORREF p = ::GetPixel(m_hDC, x, y);
            // Only an exact match with keep is spared, which lets a key colour for DrawTransparent
            // survive the conversion.
            if (useKeep && p == keep)
                continue;
            // Weighs the channels by perceived brightness, with red in the low byte. Pure red
            // gives 255 * 0.299 = 76.2, so 76, and the multiplication below copies it into all
            // three channels as 0x4C4C4C.
            double v = ((p >> 8) & 0xFF) * 0.587 + (p & 0xFF) * 0.299 + ((p >> 16) & 0xFF) * 0.114;
            DWORD g = (DWORD)(int)v & 0xFF;
            ::SetPixel(m_hDC, x, y, g * 0x010101);
        }
}

void CNoxCanvas::GrayScale() { _I_GrayScale(false, 0); }
void CNoxCanvas::GrayScale(COLORREF keep) { _I_GrayScale(true, keep); }

// ---- Window canvases -------------------------------------------------------------------

CNoxClientCanvas::CNoxClientCanvas(HWND window) : CNoxCanvas()
{
    // A null window stands for the desktop. With the flag and the window set, the base class
    // releases the DC.
    HWND w = window ? window : ::GetDesktopWindow();
    m_hDC = ::GetDC(w);
    m_bWindowDC = true;
    m_hWnd = w;
}

CNoxWindowCanvas::CNoxWindowCanvas(HWND window) : CNoxCanvas(), m_hWindow(window)
{
    // This DC covers the title bar and borders too. The window is kept in m_hWindow, not in the
    // base's m_hWnd, so the release is left to this class.
    if (window)
        m_hDC = ::GetWindowDC(window);
}

CNoxWindowCanvas::~CNoxWindowCanvas()
{
    if (m_hDC && m_hWindow)
        ::ReleaseDC(m_hWindow, m_hDC);
    // The base destructor runs next and calls Delete. Finding no DC there, it cannot delete the
    // one just released.
    m_hDC = nullptr;
}
