/*
 * Computes the outlines of boxes, triangles and half circles in whole pixels and paints polygons
 * as GDI regions. A fitted shape is rotated first, then measured with BoundingRect and only then
 * scaled and moved into its target. PaintHalfCircle gets its polygon from HalfCirclePoints and
 * hands it to PaintGfxRegion, or draws a line when there is no curve. The text substitution and
 * the rounding stand apart from this, and the functions share nothing but constants.
 */
#include "GfxShapes.h"
#include "VectorGraphItem.h"
#include <math.h>

// Both base shapes contain the origin and still do after a rotation about it. BoundingRect, which
// starts from the origin, therefore gives their exact bounds.
const POINT GFX_BOX_BASE[4] = {{-100, -100}, {100, -100}, {100, 100}, {-100, 100}};
const POINT GFX_TRIANGLE_BASE[3] = {{-15, -15}, {15, 0}, {-15, 15}};

void BoundingRect(RECT& out, const POINT* points, int count)
{
    out = {0, 0, 0, 0};
    for (int i = count - 1; i >= 0; --i) {
        // The else is enough: left never rises above 0 and right never falls below it, so one
        // point cannot extend both sides.
        if (points[i].x < out.left)
            out.left = points[i].x;
        else if (points[i].x > out.right)
            out.right = points[i].x;
        if (points[i].y < out.top)
            out.top = points[i].y;
        else if (points[i].y > out.bottom)
            out.bottom = points[i].y;
    }
}

// A box at 0 degrees fitted into (10, 20, 50, 100) spans 200 x 200, so sx = 0.2 and sy = 0.4. The
// centre moves to (30, 60), and the corner (-100, -100) lands on (10, 20). A target without width
// gives sx = 0 and puts all points on one vertical line.
void FitRotatedShape(POINT* out, const POINT* base, int count, double degrees, int x1, int y1, int x2, int y2)
{
    for (int i = 0; i < count; ++i) {
        out[i] = base[i];
        VECTORGRAPH_ITEM::RotatePoint(out[i], degrees);
    }
    RECT b;
    BoundingRect(b, out, count);
    // The base points always span both axes, whatever the angle: the
    // fitting never divides by the item's own size.
    double sx = (double)(x2 - x1) / (b.right - b.left);
    double sy = (double)(y2 - y1) / (b.bottom - b.top);
    // The target's centre minus the scaled centre of the rotated shape, which need not lie at the
    // origin.
    int moveX = (x1 + x2) / 2 - (int)(((b.left + b.right) / 2) * sx);
    int moveY = (y1 + y2) / 2 - (int)(((b.top + b.bottom) / 2) * sy);
    for (int i = 0; i < count; ++i) {
        out[i].x = (int)(out[i].x * sx) + moveX;
        out[i].y = (int)(out[i].y * sy) + moveY;
    }
}

bool HalfCirclePoints(POINT out[32], int x1, int y1, int x2, int y2, int orientation)
{
    double w = x2 - x1, h = y2 - y1;
    // 32 points make 31 steps along the flat side, whose half is r.
    double dx = w / 31, dy = h / 31;
    double r;
    switch (orientation) {
    case 90:   // flat side at the top
        out[0] = {x2, y1};
        out[31] = {x1, y1};
        r = w / 2;
        break;
    case 180:  // right
        out[0] = {x2, y1};
        out[31] = {x2, y2};
        r = h / 2;
        break;
    case 270:  // bottom
        out[0] = {x1, y2};
        out[31] = {x2, y2};
        r = w / 2;
        break;
    default:   // left
        out[0] = {x1, y1};
        out[31] = {x1, y2};
        r = h / 2;
        break;
    }
    // Has to come before the loop, which divides by r.
    if (r == 0)
        return false;
    // i steps along the flat side, and the circle's height there is stretched by w / r or h / r,
    // so the result is half an ellipse unless the box fits. Left in (0, 0, 31, 62): dy = 2 and r =
    // 31; i = 15 gives y = 30 and x = (int)sqrt(961 - 1) = 30.
    for (int i = 1; i <= 30; ++i) {
        switch (orientation) {
        case 90:
            out[i].x = x2 - (int)(i * dx);
            out[i].y = y1 + (int)(sqrt(r * r - (i * dx - r) * (i * dx - r)) * h / r);
            break;
        case 180:
            out[i].x = x2 - (int)(sqrt(r * r - (i * dy - r) * (i * dy - r)) * w / r);
            out[i].y = y1 + (int)(i * dy);
            break;
        case 270:
            out[i].x = x1 + (int)(i * dx);
            out[i].y = y2 - (int)(sqrt(r * r - (i * dx - r) * (i * dx - r)) * h / r);
            break;
        default:
            out[i].x = x1 + (int)(sqrt(r * r - (i * dy - r) * (i * dy - r)) * w / r);
            out[i].y = y1 + (int)(i * dy);
            break;
        }
    }
    return true;
}

void PaintGfxRegion(CDC* dc, const POINT* points, int count, bool filled, COLORREF fill, COLORREF frame,
                    int frameWidth)
{
    CRgn region;
    if (!region.CreatePolygonRgn(points, count, WINDING))
        return;
    if (filled) {
        CBrush brush(fill);
        dc->FillRgn(&region, &brush);
    }
    // The frame comes after the filling, which would otherwise cover it.
    CBrush brush(frame);
    dc->FrameRgn(&region, &brush, frameWidth, frameWidth);
}

void PaintHalfCircle(CDC* dc, int x1, int y1, int x2, int y2, int orientation, bool filled, COLORREF fill,
                     COLORREF frame, int frameWidth)
{
    POINT points[32];
    if (HalfCirclePoints(points, x1, y1, x2, y2, orientation)) {
        PaintGfxRegion(dc, points, 32, filled, fill, frame, frameWidth);
        return;
    }
    CPen pen(PS_SOLID, frameWidth, frame);
    // Declared after the pen and so destroyed before it: the old pen is selected back before this
    // one is deleted.
    CGfxSelect selected(dc, pen);
    dc->MoveTo(points[0]);
    dc->LineTo(points[31]);
}

CString SubstituteSymbolText(CString text, bool lineFeeds)
{
    // The escaped "&amp;" goes first, so the umlaut rows only change texts
    // whose ampersand was escaped twice. 215 stands for the capital U
    // umlaut (not 220): stored symbols were written with that pair.
    static const wchar_t* const ROWS[][2] = {
        {L"+-", L"\u00b1"},         {L">=", L"\u2265"},         {L"<=", L"\u2264"},
        {L"!=", L"\u2260"},         {L"&amp;", L"&"},           {L"&amp;#196;", L"\u00c4"},
        {L"&amp;#214;", L"\u00d6"}, {L"&amp;#215;", L"\u00dc"}, {L"&amp;#223;", L"\u00df"},
        {L"&amp;#228;", L"\u00e4"}, {L"&amp;#246;", L"\u00f6"}, {L"&amp;#252;", L"\u00fc"},
    };
    // The order of the rows matters. "&amp;amp;#196;" becomes "&amp;#196;" in the fifth row and
    // the umlaut in the sixth, while "&amp;#196;" ends as "&#196;".
    for (const auto& row : ROWS)
        text.Replace(row[0], row[1]);
    // Comes after the rows, so an escaped "&amp;#13;" has already become "&#13;" and is found too.
    if (lineFeeds)
        text.Replace(L"&#13;", L"\n");
    return text;
}

int RoundToMultiple(int value, int k)
{
    // A zoom below 0.1 gives a grid step of 0: nothing to round to.
    if (k <= 0)
        return value;
    // With k = 5 the half is 2 by integer division: 16 leaves 1 and gives 15, 17 leaves 2 and
    // gives 20.
    int r = value % k;
    int result = value - r;
    if (r >= k / 2)
        result += k;
    return result;
}
