// The chart's value curves: series values as pixel points, the band between
// upper and lower values, the curves, the vertical high-low lines and the
// point markers, the hit-point table that the mouse handling reads, and the
// chart's own one-pixel line painter with its antialiasing.
#include "CmnPch.h"
#include "QorChart.h"
#include "ChartPaint.h"
#include <math.h>
#include <stdlib.h>
#include <utility>

using namespace chartpaint;

namespace {

// A pixel offset truncated toward zero; a value far outside every surface
// (or not a number) stops at a bound that integer sums cannot overflow.
int _I_Offset(double v)
{
    const double limit = 1 << 28;
    // Written as a negated comparison so that a NaN enters this branch too; it then fails to equal
    // itself and yields 0.
    if (!(v > -limit))
        return v != v ? 0 : -(1 << 28);
    if (v > limit)
        return 1 << 28;
    return _I_Trunc(v);
}

} // namespace

// Chooses by the whole style value, not by bits; unlisted values draw nothing. Triangle and
// ellipse use the pen and brush the caller has selected, the square takes the colour passed in.
// With radius 0 square, triangle and ellipse vanish, while style 8 still draws a small mark.
void CQorChart::I_Marker(CDC* dc, DWORD style, int x, int y, int r, bool upper, COLORREF color, WORD series,
                         WORD entry)
{
    switch (style) {
    case 1:
        if (r > 0)
            dc->FillSolidRect(x - r, y - r, 2 * r, 2 * r, color);
        break;
    case 2:
        if (r > 0) {
            // Both tips point into the band.
            if (upper) {
                POINT p[3] = {{x - r, y - r}, {x + r, y - r}, {x, y + r}};
                dc->Polygon(p, 3);
            } else {
                POINT p[3] = {{x - r, y + r}, {x + r, y + r}, {x, y - r}};
                dc->Polygon(p, 3);
            }
        }
        break;
    case 4:
        if (r > 0)
            dc->Ellipse(x - r, y - r, x + r, y + r);
        break;
    case 8:
        if (upper) {
            dc->MoveTo(x - r, y - r);
            dc->LineTo(x, y);
            // LineTo leaves out its end pixel, so the arm aims one pixel further to include (x +
            // r, y - r).
            dc->LineTo(x + r + 1, y - r - 1);
        } else {
            dc->MoveTo(x - r, y + r);
            dc->LineTo(x, y);
            dc->LineTo(x + r + 1, y + r + 1);
        }
        break;
    case 16:
        DrawUserDot(dc, x, y, m_dPrintFaktor, upper, series, entry);
        break;
    default:
        break;
    }
}

// Mode 9 goes to the gauge and mode 6 draws curves; other modes return with the hit table
// untouched. For mode 6 each series first writes its points into the table, then draws band,
// curves and lines from those entries, and its markers last so that they lie on top.
void CQorChart::PaintValues()
{
    CDC* dc = m_pMemDC;
    if (!dc)
        return;
    if (m_wDisplayMode == 9) {
        PaintTacho();
        return;
    }
    if (m_wDisplayMode != 6)
        return;
    // The four arrays are parallel and must be cleared and filled together. Clearing before the
    // range checks leaves an empty table, not stale points, when nothing can be placed.
    m_HitPoints.RemoveAll();
    m_HitSeries.RemoveAll();
    m_HitValues.RemoveAll();
    m_HitUpper.RemoveAll();

    const CRect r = m_ChartRect;
    double f = m_dPrintFaktor;
    // The first series' mode decides the X axis for all series in this paint.
    bool timeX = I_FirstSeriesMode() == CChartContent::MODE_TIME;
    double xSpan = m_dScalaTo - m_dScalaFrom;
    DWORD timeSpan = timeX ? GetSecondsFromPeriod(m_TimeFrom, m_TimeTo) : 0;
    // An empty X range, time span or plot has no pixel scale: nothing is drawn.
    if (r.Width() <= 0 || r.Height() <= 0 || (timeX ? timeSpan == 0 : xSpan == 0.0))
        return;

    int saved = dc->SaveDC();
    // A clip rectangle excludes its right and bottom edges, but a value at the end of a scale
    // lands exactly on r.right or r.top and one at the bottom of the scale on r.bottom. The extra
    // pixel keeps those visible.
    dc->IntersectClipRect(r.left, r.top, r.right + 1, r.bottom + 1);
    dc->SetBkMode(TRANSPARENT);

    for (INT_PTR s = 0; s < m_Subcharts.GetSize(); ++s) {
        CChartContent* series = m_Subcharts[s];
        int mode = series->GetChartMode();
        if ((mode != CChartContent::MODE_TIME && mode != CChartContent::MODE_XY) || !series->GetChartActive())
            continue;
        double bottom = series->GetScalaBottom(), top = series->GetScalaTop();
        if (top == bottom)
            continue; // no vertical scale: the series draws nothing
        // Value units per pixel: a scale of 0 to 100 on 200 pixels gives 0.5, so a value of 50
        // stands 100 pixels above the bottom.
        double yStep = (top - bottom) / (r.bottom - r.top);
        // Marks where this series starts in the shared table; the drawing below stays between
        // first and end.
        int first = (int)m_HitPoints.GetSize();
        for (int j = 0; j < (int)series->GetValueCount(); ++j) {
            double hi = 0.0, lo = 0.0;
            int x = 0;
            if (timeX) {
                CString t;
                series->GetValueByIndex(j, t, hi, lo);
                // A time before the range start comes back as a wrapped unsigned number, and the
                // cast makes it negative again: six hours early gives -21600 and a point left of
                // the plot.
                int seconds = (int)GetSecondsFromPeriod(m_TimeFrom, t);
                // Seconds per pixel first, then pixels: one day on 300 pixels is 288 seconds each,
                // so noon lies 150 pixels in.
                x = r.left + _I_Offset(seconds / (timeSpan / (double)(r.right - r.left)));
            } else {
                double xv = 0.0;
                series->GetValueByIndex(j, xv, hi, lo);
                x = r.left + _I_Offset((xv - m_dScalaFrom) / (xSpan / (r.right - r.left)));
            }
            double values[2] = {hi, lo};
            // Upper entry first, then lower. The pairs of the loop below and the step of 2 depend
            // on this order.
            for (int k = 0; k < 2; ++k) {
                int y = r.bottom - _I_Offset((values[k] - bottom) / yStep);
                m_HitPoints.Add(CPoint(x, y));
                m_HitSeries.Add((WORD)s);
                m_HitValues.Add((WORD)j);
                m_HitUpper.Add((BYTE)(k == 0 ? 1 : 0));
            }
        }
        int end = (int)m_HitPoints.GetSize();
        WORD style = series->GetChartStyle();

        // Band, curves and vertical lines.
        {
            CBrush band;
            bool haveBand = _I_BandBrush(band, series);
            CPen pen((int)series->GetChartPenStyle(), series->GetPenWidth(), series->GetPenColor());
            _I_Selected selectedPen(dc, pen.GetSafeHandle());
            COLORREF penColor = series->GetPenColor();
            // The antialiased path takes just the pen's colour, not its width or style; the other
            // path draws with the selected pen.
            auto curve = [&](CPoint a, CPoint b) {
                if (m_bUseLineAntialias)
                    DrawLine(dc, a.x, a.y, b.x, b.y, penColor, 0, 0, true);
                else
                    _I_Line(dc, a.x, a.y, b.x, b.y);
            };
            // Joins each value with the one before it, so a series with a single value gets no
            // band, curve or vertical line, just markers. Here p0 and p1 are the previous upper
            // and lower points, p2 and p3 the current ones.
            for (int p = first + 2; p < end; p += 2) {
                CPoint p0 = m_HitPoints[p - 2], p1 = m_HitPoints[p - 1];
                CPoint p2 = m_HitPoints[p], p3 = m_HitPoints[p + 1];
                if ((style & 0x04) && haveBand) {
                    // Goes round the band: along the upper side, down, and back along the lower
                    // side. In table order the outline would cross itself.
                    POINT poly[4] = {{p0.x, p0.y}, {p2.x, p2.y}, {p3.x, p3.y}, {p1.x, p1.y}};
                    if (style & 0x02) {
                        // The vertical line at the previous value is already drawn, so the fill
                        // starts one pixel to its right and does not cover it.
                        poly[0].x += 1;
                        poly[3].x += 1;
                    }
                    CRgn region;
                    if (region.CreatePolygonRgn(poly, 4, ALTERNATE))
                        dc->FillRgn(&region, &band);
                }
                if (style & 0x10)
                    curve(p0, p2);
                if ((style & 0x10) && (style & 0x01))
                    curve(p1, p3);
                if (style & 0x02) {
                    // Each round draws the line at its right end; the first value has no round of
                    // its own and gets its line here.
                    if (p == first + 2)
                        _I_Line(dc, p0.x, p0.y, p1.x, p1.y);
                    _I_Line(dc, p2.x, p2.y, p3.x, p3.y);
                }
            }
        }

        // Markers.
        {
            COLORREF color = series->GetDotColor();
            CPen pen(PS_SOLID, _I_Trunc(f), color);
            CBrush brush(color);
            _I_Selected selectedPen(dc, pen.GetSafeHandle());
            _I_Selected selectedBrush(dc, brush.GetSafeHandle());
            // Width 9 halves to 4 and becomes 8 at factor 2.0. Width 1 gives 0, which hides the
            // square, triangle and ellipse.
            int radius = _I_Trunc((series->GetDotWidth() / 2) * f);
            DWORD dotStyle = series->GetDotStyle();
            for (int k = first; k < end; ++k) {
                bool upper = m_HitUpper[k] != 0;
                if (!upper && !(style & 0x01))
                    continue;
                CPoint p = m_HitPoints[k];
                // The entry passed on is the index into the hit table, not the value's number, so
                // upper and lower points of one value differ by one.
                I_Marker(dc, dotStyle, p.x, p.y, radius, upper, color, m_HitSeries[k], (WORD)k);
            }
        }
    }
    dc->RestoreDC(saved);
}

// Paints the data layers again without a full chart paint, over what the surface already shows.
void CQorChart::DrawValues()
{
    I_RefreshResource();
    m_bRangeOverlayShown = false;
    if (!GetSafeHwnd())
        return;
    I_RebuildSurfaceIfNeeded();
    if (!m_pMemDC)
        return;
    // The paint methods read the mode from the member, so it is changed around the calls and put
    // back before the Gantt part. With both flags set, 7 wins over 3 for the blocks; the curves
    // then need 6.
    WORD mode = m_wDisplayMode;
    if (m_Styles & STYLE_BLOCKS_UNDER)
        m_wDisplayMode = 3;
    if (m_Styles & STYLE_MULTIBLOCKS_UNDER)
        m_wDisplayMode = 7;
    PaintBlocks();
    if (m_Styles & (STYLE_BLOCKS_UNDER | STYLE_MULTIBLOCKS_UNDER))
        m_wDisplayMode = 6;
    PaintValues();
    PaintPie();
    m_wDisplayMode = mode;
    if (m_pGantScrollBar)
        m_pGantScrollBar->ShowWindow(m_dPrintFaktor == 1.0 ? SW_SHOW : SW_HIDE);
    PaintGant();
    if (m_wDisplayMode == 4) {
        PaintXScale();
        PaintYScale();
    }
    PaintRuler();
}

// Draws one sample marker at a given place without reading values or the hit table. The two
// indexes just travel on to user-drawn markers. With style bit 0x01, triangles and style 8 get a
// lower partner a fixed 10 pixels down, whatever the print factor.
void CQorChart::Dot(CPoint centre, CChartContent* series, int seriesIndex, int pointIndex)
{
    CDC* dc = m_pMemDC;
    if (!dc || !series)
        return;
    COLORREF color = series->GetDotColor();
    CPen pen(PS_SOLID, 1, color);
    CBrush brush(color);
    _I_Selected selectedPen(dc, pen.GetSafeHandle());
    _I_Selected selectedBrush(dc, brush.GetSafeHandle());
    int r = _I_Trunc((series->GetDotWidth() / 2) * m_dPrintFaktor);
    int x = centre.x, y = centre.y;
    bool lower = (series->GetChartStyle() & 0x01) != 0;
    switch (series->GetDotStyle()) {
    case 1:
    case 4:
        I_Marker(dc, series->GetDotStyle(), x, y, r, true, color, (WORD)seriesIndex, (WORD)pointIndex);
        break;
    case 2:
        I_Marker(dc, 2, x, y, r, true, color, (WORD)seriesIndex, (WORD)pointIndex);
        if (lower && r > 0) {
            POINT p[3] = {{x - r, y + 10 + r}, {x + r, y + 10 + r}, {x, y + 10 - r}};
            dc->Polygon(p, 3);
        }
        break;
    case 8:
        I_Marker(dc, 8, x, y, r, true, color, (WORD)seriesIndex, (WORD)pointIndex);
        if (lower) {
            dc->MoveTo(x - r, y + 10 + r);
            dc->LineTo(x, y + 10);
            dc->LineTo(x + r + 1, y + r + 11);
        }
        break;
    case 16:
        DrawUserDot(dc, x, y, m_dPrintFaktor, true, (WORD)seriesIndex, (WORD)pointIndex);
        break;
    default:
        break;
    }
}

// Sets both end pixels, unlike GDI's LineTo, and walks one step per pixel of the longer axis. The
// two unnamed parameters have no effect.
void CQorChart::DrawLine(CDC* dc, int x1, int y1, int x2, int y2, unsigned long color, int, int, bool antialias)
{
    if (!dc)
        return;
    int dx = abs(x2 - x1), dy = abs(y2 - y1);
    double sx = x2 < x1 ? -1.0 : 1.0, sy = y2 < y1 ? -1.0 : 1.0;
    // The longer axis moves a pixel a step, the other its share. A line
    // along one axis (or of no length) has no share to divide: its other
    // axis stays, so it is drawn exactly and gets no blended neighbours.
    int n = dx > dy ? dx : dy;
    double xStep = sx, yStep = sy;
    // From (5,2) to (9,18) y moves by 1 and x by 4 / 16 = 0.25 a step.
    if (dx < dy)
        xStep = sx * dx / dy;
    else if (dy < dx)
        yStep = sy * dy / dx;
    if (dx == 0)
        xStep = 0.0;
    if (dy == 0)
        yStep = 0.0;
    // A diagonal of equal sides has whole steps on both axes and so needs no blending.
    bool blendY = yStep != floor(yStep), blendX = xStep != floor(xStep);
    // Only the steps whose pixel or neighbours lie in the DC's clip box are
    // walked: a line to a point far off the surface costs no more than one
    // across it.
    int first = 0, last = n;
    CRect box;
    if (dc->GetClipBox(&box) != ERROR && n > box.Width() + box.Height() + 4) {
        // The range of step numbers still visible. Each axis can just narrow it, and an empty
        // range means that the line misses the clip box.
        double lo = 0.0, hi = n;
        auto limit = [&](double start, double step, int from, int to) {
            if (step == 0.0) {
                if (start < from || start > to)
                    hi = -1.0;
                return;
            }
            double a = (from - start) / step, b = (to - start) / step;
            // A falling coordinate reaches the far bound first, which swaps the two step numbers.
            if (a > b)
                std::swap(a, b);
            lo = a > lo ? a : lo;
            hi = b < hi ? b : hi;
        };
        // The margins leave room for blended neighbours one pixel beside the line and for
        // truncation.
        limit(x1, xStep, box.left - 2, box.right + 1);
        limit(y1, yStep, box.top - 2, box.bottom + 1);
        if (hi < lo)
            return;
        first = (int)floor(lo);
        last = (int)ceil(hi) < n ? (int)ceil(hi) : n;
    }
    double x = x1 + first * xStep, y = y1 + first * yStep;
    for (int i = first; i <= last; ++i) {
        int px = _I_Trunc(x), py = _I_Trunc(y);
        if (antialias) {
            if (blendY) {
                // Blends with what the surface already holds, so the result depends on the drawing
                // order of the lines.
                dc->SetPixel(px, py - 1, AntialiasPixel(dc->GetPixel(px, py - 1), color, y, true));
                dc->SetPixel(px, py + 1, AntialiasPixel(dc->GetPixel(px, py + 1), color, y, false));
            }
            if (blendX) {
                dc->SetPixel(px - 1, py, AntialiasPixel(dc->GetPixel(px - 1, py), color, x, true));
                dc->SetPixel(px + 1, py, AntialiasPixel(dc->GetPixel(px + 1, py), color, x, false));
            }
        }
        dc->SetPixel(px, py, color);
        x += xStep;
        y += yStep;
    }
}

// Weighs the colour by the fraction of the position. At 3.25 the upper or left neighbour takes
// three quarters of the colour and the lower or right one a quarter. On a whole position the first
// takes it fully and the second keeps its background.
unsigned long CQorChart::AntialiasPixel(unsigned long background, unsigned long color, double position, bool upper)
{
    double f = position - _I_Trunc(position);
    if (f == 0.0 && !upper)
        return background;
    double wb = upper ? f : 1.0 - f, wc = upper ? 1.0 - f : f;
    auto mix = [&](int b, int c) { return (BYTE)_I_Trunc(b * wb + c * wc); };
    return RGB(mix(GetRValue(background), GetRValue(color)), mix(GetGValue(background), GetGValue(color)),
               mix(GetBValue(background), GetBValue(color)));
}
