/*
 * Holds one drawing item, converts it to and from a compact text, computes the area it covers and
 * draws it on a device context. ToText and FromText share one form: segments ended by ";", each
 * opened by a key letter, strings between BEL characters, and the points last. Render records the
 * area drawn, with offset and zoom applied, while GetItemRect works it out again in the item's own
 * coordinates; both write m_ItemRect, so its meaning depends on which ran last.
 */
#include "VectorGfxItem.h"
#include <math.h>
#include <wchar.h>
#include <algorithm>
#include <cmath>

namespace {
const wchar_t BEL = 0x07;
// Degrees to radians for turning points: the constant the stored symbols
// were drawn with.
const double DEGREES_TO_RADIANS = 0.0174532922;

// Any bit in the top byte means no colour: 0xFF000000 draws nothing, while 0x00FFFFFF is ordinary
// white.
bool NoColor(COLORREF color) { return (color & 0xFF000000) != 0; }
} // namespace

CVectorGfxItem::CVectorGfxItem() : m_ItemRect(0, 0, 0, 0), m_hIcon(nullptr)
{
    Reset();
}

// Also the start of FromText, so a key missing from the text gets the default set here. The icon
// handle is left alone, though its size returns to 16.
void CVectorGfxItem::Reset()
{
    m_nType = 0;
    m_nLineSize = 1;
    m_nFontSize = 12;
    m_nFontWeight = 700;
    m_nIconSize = 16;
    m_Pos = CPoint(0, 0);
    m_Size = CSize(0, 0);
    m_dRotation = 0.0;
    m_LineColor = 0x00000000;
    m_FillColor = 0x00FFFFFF;
    m_strText.Empty();
    m_strFontFace = L"Arial";
    m_byStyle = 0;
    m_Points.RemoveAll();
}

void CVectorGfxItem::SetRotation(double degrees)
{
    // An angle that is no number turns nothing; a huge one is wrapped by
    // division, not by steps of 360 that would never reach the range.
    if (!std::isfinite(degrees))
        degrees = 0.0;
    // fmod keeps the sign, so -90 stays -90 and becomes 270 below; 725 becomes 5.
    degrees = fmod(degrees, 360.0);
    if (degrees < 0.0)
        degrees += 360.0;
    // A tiny negative angle plus 360 can round to exactly 360, which would leave the range of 0 up
    // to but not including 360.
    if (degrees >= 360.0)
        degrees = 0.0;
    m_dRotation = degrees;
}

void CVectorGfxItem::SetIcon(HICON icon, int size)
{
    // Only the handle is stored; the one it replaces is not destroyed here.
    m_hIcon = icon;
    m_nIconSize = size;
}

void CVectorGfxItem::SetRotationCenter(bool center)
{
    if (center)
        m_byStyle |= STYLE_ROTATECENTER;
    else
        m_byStyle &= (BYTE)~STYLE_ROTATECENTER;
}

void CVectorGfxItem::GetLineList(CArray<CPoint>& points) const
{
    points.Copy(m_Points);
}

void CVectorGfxItem::SetlineList(const CArray<CPoint>& points)
{
    m_Points.Copy(points);
}

void CVectorGfxItem::AppendLineList(CPoint p)
{
    // Points are kept relative to the position: with m_Pos (10, 10) the point (15, 30) is stored
    // as (5, 20). SetlineList copies its points as they are, so they must already be relative.
    m_Points.Add(p - m_Pos);
}

LOGFONTW CVectorGfxItem::GetFont() const
{
    LOGFONTW font = {};
    // The structure starts as zeros, so copying one character less than the field holds leaves the
    // terminator in place.
    wcsncpy(font.lfFaceName, m_strFontFace, LF_FACESIZE - 1);
    // A negative height asks for the character height rather than the cell height. SetFont drops
    // the sign, so the stored size is positive for either kind.
    font.lfHeight = -m_nFontSize;
    font.lfWeight = m_nFontWeight;
    font.lfItalic = (m_byStyle & STYLE_ITALIC) ? 1 : 0;
    font.lfUnderline = (m_byStyle & STYLE_UNDERLINE) ? 1 : 0;
    font.lfStrikeOut = (m_byStyle & STYLE_STRIKEOUT) ? 1 : 0;
    return font;
}

void CVectorGfxItem::SetFont(const LOGFONTW& font)
{
    // One element longer than the field, so a face name that fills it without a terminator still
    // ends here.
    wchar_t face[LF_FACESIZE + 1] = {};
    wcsncpy(face, font.lfFaceName, LF_FACESIZE);
    m_strFontFace = face;
    m_nFontSize = font.lfHeight < 0 ? -font.lfHeight : font.lfHeight;
    m_nFontWeight = font.lfWeight;
    // Turning about the middle is no property of a font, so this bit survives while the others are
    // set anew.
    BYTE style = m_byStyle & STYLE_ROTATECENTER;
    if (font.lfItalic)
        style |= STYLE_ITALIC;
    if (font.lfUnderline)
        style |= STYLE_UNDERLINE;
    if (font.lfStrikeOut)
        style |= STYLE_STRIKEOUT;
    m_byStyle = style;
}

// ---- text form -----------------------------------------------------------

CString CVectorGfxItem::ToText() const
{
    // A rotation that is no number was set by hand; the text says none.
    const double rotation = std::isfinite(m_dRotation) ? m_dRotation : 0.0;
    CString text;
    // Colours are written as signed numbers: 0xFF000000 becomes -16777216 and the cast in FromText
    // restores it. The rotation keeps one decimal, so 12.34 comes back as 12.3.
    text.Format(L"T%d;P%d,%d;E%d,%d;R%.1f;L%d;B%d;F%d;f\a%s\a;r%d;s%d;w%d;t\a%s\a;l", m_nType, m_Pos.x, m_Pos.y,
                m_Size.cx, m_Size.cy, rotation, m_nLineSize, (int)m_LineColor, (int)m_FillColor,
                (LPCWSTR)m_strFontFace, (int)m_byStyle, m_nFontSize, m_nFontWeight, (LPCWSTR)m_strText);
    // The first point shares the segment of the "l" key, as in "l0,0;5,20;"; an item without
    // points ends in a bare "l".
    for (INT_PTR i = 0; i < m_Points.GetSize(); ++i)
        text.AppendFormat(L"%d,%d;", m_Points[i].x, m_Points[i].y);
    return text;
}

// The next segment, cut from the front of the text: up to and with the
// first ";" that stands outside a BEL pair, or the rest of the text.
namespace {
// Where the segment that begins at start ends: after the first ";" outside
// a BEL pair, or at the end of the text.
int SegmentEnd(const CString& text, int start)
{
    bool quoted = false;
    const int length = text.GetLength();
    for (int i = start; i < length; ++i) {
        wchar_t c = text[i];
        // Keeps a ";" inside a string from ending the segment, so a text "A;B" stays whole. An
        // unclosed pair runs to the end of the text.
        if (c == BEL)
            quoted = !quoted;
        else if (c == L';' && !quoted)
            return i + 1;
    }
    return length;
}
} // namespace

CString CVectorGfxItem::GetSegment(CString& text)
{
    // Shortens the caller's text, so repeated calls walk through it until it is empty.
    int end = SegmentEnd(text, 0);
    CString segment = text.Left(end);
    text = text.Mid(end);
    return segment;
}

CPoint CVectorGfxItem::GetPoint(const CString& value)
{
    // "3,-4" gives (3, -4); a value without a comma gives the origin.
    int comma = value.Find(L',');
    if (comma < 0)
        return CPoint(0, 0);
    return CPoint(_wtoi(value.Left(comma)), _wtoi(value.Mid(comma + 1)));
}

// The characters inside BEL pairs; whatever stands outside is dropped.
CString CVectorGfxItem::GetString(const CString& value)
{
    CString inside;
    bool quoted = false;
    for (int i = 0; i < value.GetLength(); ++i) {
        wchar_t c = value[i];
        if (c == BEL)
            quoted = !quoted;
        else if (quoted)
            inside += c;
    }
    return inside;
}

// Segments are taken by position, not cut from the front of the text: an
// item of many points reads in one pass.
void CVectorGfxItem::FromText(CString text)
{
    Reset();
    // Once set, each later segment is read as a point, so keys after "l" would no longer be
    // recognised.
    bool points = false;
    const int length = text.GetLength();
    int start = 0;
    while (start < length) {
        // The end is at least one past the start, even for a lone ";", so the loop always moves
        // on.
        int end = SegmentEnd(text, start);
        CString segment = text.Mid(start, end - start);
        start = end;
        segment.Trim(L" \t");
        if (segment.IsEmpty())
            continue;
        if (segment[segment.GetLength() - 1] == L';')
            segment.Truncate(segment.GetLength() - 1);
        // Checked again, because a lone ";" is empty by now and the key below needs a first
        // character.
        if (segment.IsEmpty())
            continue;
        if (points) {
            m_Points.Add(GetPoint(segment));
            continue;
        }
        CString value = segment.Mid(1);
        // Keys differ by case: "F" is the fill colour and "f" the font face, "L" the line size and
        // "l" the points.
        switch (segment[0]) {
        case L'T': m_nType = _wtoi(value); break;
        case L'P': m_Pos = GetPoint(value); break;
        case L'E': m_Size = CSize(GetPoint(value)); break;
        case L'R': {
            // As read, not wrapped; a rotation that is no number (an
            // overflowing one reads as infinite) is none.
            double rotation = _wtof(value);
            m_dRotation = std::isfinite(rotation) ? rotation : 0.0;
            break;
        }
        case L'L': m_nLineSize = _wtoi(value); break;
        case L'B': m_LineColor = (COLORREF)_wtoi(value); break;
        case L'F': m_FillColor = (COLORREF)_wtoi(value); break;
        case L'f': m_strFontFace = GetString(value); break;
        case L'r': m_byStyle = (BYTE)_wtoi(value); break;
        case L's': m_nFontSize = _wtoi(value); break;
        case L'w': m_nFontWeight = _wtoi(value); break;
        case L't': m_strText = GetString(value); break;
        case L'l':
            // The rest of the "l" segment is the first point.
            points = true;
            if (!value.IsEmpty())
                m_Points.Add(GetPoint(value));
            break;
        default: break; // keys of other versions
        }
    }
}

// ---- geometry ------------------------------------------------------------

int CVectorGfxItem::Round(double v)
{
    // Rounds to the nearest whole number on both sides of zero, halves upwards: 2.5 gives 3 and
    // -2.5 gives -2. A plain cast would pull points towards the centre.
    return (int)floor(v + 0.5);
}

CPoint CVectorGfxItem::RotatePoint(CPoint p, CPoint center, double degrees)
{
    // Wrapped first: the radians of a huge angle say nothing of its place.
    double r = std::isfinite(degrees) ? fmod(degrees, 360.0) * DEGREES_TO_RADIANS : 0.0;
    double dx = p.x - center.x, dy = p.y - center.y;
    double c = cos(r), s = sin(r);
    // With y growing downwards a positive angle turns clockwise on the screen: (10, 0) turned by
    // 90 degrees about the origin becomes (0, 10), below it.
    return CPoint(center.x + Round(dx * c - dy * s), center.y + Round(dx * s + dy * c));
}

void CVectorGfxItem::RotateRect(CPoint* corners, CPoint center, double degrees)
{
    for (int i = 0; i < 4; ++i)
        corners[i] = RotatePoint(corners[i], center, degrees);
}

CRect CVectorGfxItem::BoundingBox(const CPoint* points, INT_PTR count)
{
    if (count <= 0)
        return CRect(0, 0, 0, 0);
    // Starts from the first point and not from zero, so a shape away from the origin does not take
    // the origin in. Right and bottom are the largest coordinates themselves, so a single point
    // has width 0.
    CRect box(points[0], points[0]);
    for (INT_PTR i = 1; i < count; ++i) {
        box.left = std::min(box.left, points[i].x);
        box.top = std::min(box.top, points[i].y);
        box.right = std::max(box.right, points[i].x);
        box.bottom = std::max(box.bottom, points[i].y);
    }
    return box;
}

void CVectorGfxItem::FitPoints(CArray<CPoint>& points, double zoom, int x, int y, int w, int h) const
{
    points.SetSize(m_Points.GetSize());
    for (INT_PTR i = 0; i < m_Points.GetSize(); ++i) {
        CPoint p = m_Points[i];
        if (zoom != 1.0)
            p = CPoint((int)(p.x * zoom), (int)(p.y * zoom));
        // Turned before the box is taken, so it is the turned shape that gets scaled to w and h.
        // Points (0, 0) and (10, 20) without rotation, fitted to 50 by 40, get the factors 5 and
        // 2, and the second lands at (x + 50, y + 40).
        points[i] = RotatePoint(p, CPoint(0, 0), m_dRotation);
    }
    CRect box = BoundingBox(points.GetData(), points.GetSize());
    // A shape without width, such as a vertical line, gets the factor 0 instead of a division by
    // zero, and its points all fall on x.
    double fx = box.Width() ? (double)w / box.Width() : 0.0;
    double fy = box.Height() ? (double)h / box.Height() : 0.0;
    for (INT_PTR i = 0; i < points.GetSize(); ++i)
        points[i] = CPoint((int)(points[i].x * fx) + x, (int)(points[i].y * fy) + y);
}

CRect* CVectorGfxItem::GetItemRect()
{
    // These two types are measured by their fitted points, the others by position and size. The
    // size of a text is set by Render, so its rectangle follows the last drawing.
    if (m_nType == TYPE_POLYLINE || m_nType == TYPE_POLYGON) {
        CArray<CPoint> points;
        FitPoints(points, 1.0, m_Pos.x, m_Pos.y, m_Size.cx, m_Size.cy);
        m_ItemRect = BoundingBox(points.GetData(), points.GetSize());
    } else {
        m_ItemRect = CRect(m_Pos, m_Pos + m_Size);
        // Sizes turn negative in quarter turns; the rectangle stays the
        // area the item covers.
        m_ItemRect.NormalizeRect();
    }
    if (m_ItemRect.Width() < 5 && m_ItemRect.Height() < 5)
        m_ItemRect.InflateRect(10, 10);
    // Points into the item, so the next call or the next Render changes what the caller sees.
    return &m_ItemRect;
}

void CVectorGfxItem::CreateGrabPoints(CRect* rect, CPoint* points, int d)
{
    int midX = (rect->left + rect->right) / 2, midY = (rect->top + rect->bottom) / 2;
    // Numbered row by row from the top left, skipping the middle, and pushed outwards by d. For a
    // rectangle from (0, 0) to (100, 50) and d = 3, point 0 is (-3, -3) and point 4 is (103, 25).
    points[0] = CPoint(rect->left - d, rect->top - d);
    points[1] = CPoint(midX, rect->top - d);
    points[2] = CPoint(rect->right + d, rect->top - d);
    points[3] = CPoint(rect->left - d, midY);
    points[4] = CPoint(rect->right + d, midY);
    points[5] = CPoint(rect->left - d, rect->bottom + d);
    points[6] = CPoint(midX, rect->bottom + d);
    points[7] = CPoint(rect->right + d, rect->bottom + d);
}

// ---- drawing -------------------------------------------------------------

void CVectorGfxItem::Render(CDC* dc, CPoint offset, double zoom)
{
    if (!dc || !dc->GetSafeHdc())
        return;
    // The top byte only marks a missing colour, so it is removed before GDI sees the value;
    // outline and filled carry the mark from here on.
    COLORREF line = m_LineColor & 0x00FFFFFF, fill = m_FillColor & 0x00FFFFFF;
    bool outline = !NoColor(m_LineColor), filled = !NoColor(m_FillColor);
    int oldMode = dc->SetBkMode(TRANSPARENT);
    COLORREF oldText = dc->SetTextColor(line);
    CPen pen(PS_SOLID, m_nLineSize, line);
    CBrush brush(fill);
    CPen* oldPen = dc->SelectObject(&pen);
    CBrush* oldBrush = dc->SelectObject(&brush);
    // Stays empty when nothing is drawn, as for an icon item without an icon.
    m_ItemRect.SetRectEmpty();

    // The offset is in item units and comes off before zooming: position 100, offset 20 and zoom 2
    // give 160.
    int x = m_Pos.x - offset.x, y = m_Pos.y - offset.y, w = m_Size.cx, h = m_Size.cy;
    if (zoom != 1.0) {
        x = (int)(x * zoom);
        y = (int)(y * zoom);
        w = (int)(w * zoom);
        h = (int)(h * zoom);
    }

    switch (m_nType) {
    case TYPE_TEXT: {
        // GDI counts tenths of a degree anticlockwise, while the item turns clockwise, so 90
        // degrees becomes 2700.
        int escapement = (int)((360.0 - fmod(m_dRotation, 360.0)) * 10.0);
        CFont font;
        font.CreateFont(-(int)(m_nFontSize * zoom), 0, escapement, escapement, m_nFontWeight,
                        (m_byStyle & STYLE_ITALIC) ? 1 : 0, (m_byStyle & STYLE_UNDERLINE) ? 1 : 0,
                        (m_byStyle & STYLE_STRIKEOUT) ? 1 : 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, m_strFontFace);
        CFont* oldFont = dc->SelectObject(&font);
        // Measured as if the text were level, which is why the corners are turned by hand below to
        // find the area.
        CSize extent = dc->GetTextExtent(m_strText);
        CPoint corners[4] = {CPoint(0, 0), CPoint(extent.cx, 0), CPoint(extent.cx, extent.cy), CPoint(0, extent.cy)};
        bool center = (m_byStyle & STYLE_ROTATECENTER) != 0;
        RotateRect(corners, center ? CPoint(extent.cx / 2, extent.cy / 2) : CPoint(0, 0), m_dRotation);
        CRect box = BoundingBox(corners, 4);
        CPoint at(x, y);
        // Puts the middle of the turned box on the item's position; otherwise the position is the
        // point the text turns about.
        if (center)
            at -= box.CenterPoint();
        dc->TextOut(at.x, at.y, m_strText);
        m_ItemRect = box + at;
        // Drawing changes the item here: a text measuring 100 by 20 and turned by 90 degrees gets
        // the size 20 by 100, as measured at this zoom.
        m_Size = CSize(box.Width(), box.Height());
        // Must come before the font goes out of scope, because a GDI object should not be deleted
        // while it is selected.
        dc->SelectObject(oldFont);
        break;
    }
    case TYPE_LINE:
        m_ItemRect = CRect(x, y, x + w, y + h);
        if (outline) {
            dc->MoveTo(x, y);
            dc->LineTo(x + w, y + h);
        }
        break;
    case TYPE_RECTANGLE: {
        CPoint corners[4] = {CPoint(x, y), CPoint(x + w, y), CPoint(x + w, y + h), CPoint(x, y + h)};
        if (filled) {
            CRgn region;
            region.CreatePolygonRgn(corners, 4, ALTERNATE);
            dc->FillRgn(&region, &brush);
        }
        if (outline) {
            dc->MoveTo(corners[0]);
            // The remainder leads the fourth line back to corner 0 and closes the frame.
            for (int i = 1; i <= 4; ++i)
                dc->LineTo(corners[i % 4]);
        }
        m_ItemRect = BoundingBox(corners, 4);
        break;
    }
    case TYPE_ELLIPSE: {
        m_ItemRect = CRect(x, y, x + w, y + h);
        CRgn region;
        region.CreateEllipticRgn(x, y, x + w, y + h);
        if (filled)
            dc->FillRgn(&region, &brush);
        if (outline) {
            // FrameRgn paints with a brush and not with the pen, so the line colour needs a brush
            // of its own.
            CBrush frame(line);
            dc->FrameRgn(&region, &frame, m_nLineSize, m_nLineSize);
        }
        break;
    }
    case TYPE_POLYLINE: {
        INT_PTR n = m_Points.GetSize();
        // An empty list must stop here, since the drawing below starts at points[n - 1].
        if (!outline || n == 0)
            break;
        CArray<CPoint> points;
        points.SetSize(n);
        for (INT_PTR i = 0; i < n; ++i)
            points[i] = RotatePoint(CPoint(x + m_Points[i].x, y + m_Points[i].y), CPoint(x, y), m_dRotation);
        // Drawn from the last point back to the first. With a pen one pixel wide LineTo leaves out
        // the end of each line, so the pixel left open is the first point's.
        dc->MoveTo(points[n - 1]);
        for (INT_PTR i = n - 2; i >= 0; --i)
            dc->LineTo(points[i]);
        m_ItemRect = BoundingBox(points.GetData(), n);
        break;
    }
    case TYPE_ICON:
        if (m_hIcon) {
            int s = m_nIconSize;
            ::DrawIconEx(dc->GetSafeHdc(), x - s / 2, y - s / 2, m_hIcon, s, s, 0, nullptr, DI_NORMAL);
            // The position is the middle of the icon, not its corner; an odd size of 17 reaches 8
            // to each side here.
            m_ItemRect = CRect(x - s / 2, y - s / 2, x + s / 2, y + s / 2);
        }
        break;
    case TYPE_POLYGON: {
        if (m_Points.GetSize() == 0)
            break;
        CArray<CPoint> points;
        // The zoom is not applied twice: FitPoints divides by the box of the zoomed points, so the
        // result fills w by h, which are already zoomed.
        FitPoints(points, zoom, x, y, w, h);
        CRgn region;
        region.CreatePolygonRgn(points.GetData(), (int)points.GetSize(), ALTERNATE);
        if (filled)
            dc->FillRgn(&region, &brush);
        if (outline) {
            CBrush frame(line);
            dc->FrameRgn(&region, &frame, m_nLineSize, m_nLineSize);
        }
        m_ItemRect = BoundingBox(points.GetData(), points.GetSize());
        break;
    }
    default: break;
    }

    // The old objects go back before the pen and brush are destroyed at the end of the method, and
    // the context leaves with the text colour and background mode it came with.
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
    dc->SetTextColor(oldText);
    dc->SetBkMode(oldMode);
}
