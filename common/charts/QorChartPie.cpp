// The pie form of the chart (mode 5): one slice per series on a tilted disc
// with a rim, painted far slices first, with value or percent labels.
#include "CmnPch.h"
#include "QorChart.h"
#include "ChartPaint.h"
#include <math.h>

using namespace chartpaint;

// ---- settings -----------------------------------------------------------------------

void CQorChart::SetPieRotationAngle(int angle)
{
    // The % operator keeps the sign of a negative dividend, so the correction below is needed to
    // bring the angle into 0 to 359: -90 becomes 270, and 725 becomes 5.
    angle %= 360;
    if (angle < 0)
        angle += 360;
    m_nPieRotation = angle;
}

int CQorChart::GetPieRotationAngle()
{
    return m_nPieRotation;
}

// At 0 the disc is seen straight from above as a full circle; a larger angle flattens it by the
// cosine, so at 60 it is half as high as it is wide. The value is stored unchecked and read at the
// next PaintPie.
void CQorChart::SetPieInclination(int degrees)
{
    m_nPieInclination = degrees;
}

int CQorChart::GetPieInclination()
{
    return m_nPieInclination;
}

// The rim shows this height times the sine of the inclination: 20 at an inclination of 30 gives a
// rim of about 10 pixels, and at 0 there is no rim to see.
void CQorChart::SetPieHeight(int pixels)
{
    m_nPieHeight = pixels;
}

int CQorChart::GetPieHeight()
{
    return m_nPieHeight;
}

void CQorChart::SetPieTextDistance(int pixels)
{
    m_nPieTextDistance = pixels;
}

int CQorChart::GetPieTextDistance()
{
    return m_nPieTextDistance;
}

void CQorChart::SetPieScale(double scale)
{
    m_dPieScale = scale;
}

double CQorChart::GetPieScale()
{
    return m_dPieScale;
}

// The slice stays owned by m_PieSlices and is deleted when the pie is painted again, so the
// pointer must not be kept across a repaint. An index out of range throws.
PIESLICE* CQorChart::GetPieSlice(int i)
{
    return m_PieSlices.GetSlice(i);
}

// PaintPie inserts one slice per series in series order, zero values included, so the result is
// also an index into m_Subcharts. It is -1 when no top face lies under the point.
int CQorChart::GetPieSliceHit(CPoint point)
{
    return m_PieSlices.CheckPoint(point);
}

// ---- geometry ----------------------------------------------------------------------------

void CQorChart::VertexCalc(double& x, double& y, double& z, double angle, double tilt)
{
    const double pi = acos(-1.0);
    // The point (0, -R) goes to (0, R) for angle 0 and to (R, 0) for angle 90. Angle 0 is thus not
    // neutral but flips both signs, which the projection in PaintPie and the label position have
    // to reckon with.
    double a = (angle + 270.0) * pi / 180.0;
    double x1 = x * sin(a) - y * cos(a);
    double y1 = x * cos(a) + y * sin(a);
    double z1 = z;
    // The tilt turns the point about the x axis. Afterwards a larger z is nearer to the viewer,
    // which the rim test and the depth order rely on, and a bottom point with z = -h moves down by
    // h times the sine of the tilt.
    if (tilt != 0.0) {
        double b = (tilt + 90.0) * pi / 180.0;
        double y2 = z * cos(b) + y1 * sin(b);
        z1 = z * sin(b) - y1 * cos(b);
        y1 = y2;
    }
    x = x1;
    y = y1;
    z = z1;
}

void CQorChart::PaintPie()
{
    CDC* dc = m_pMemDC;
    if (!dc || m_wDisplayMode != 5)
        return;
    // The old slices go before the return for an empty total, so a chart that lost its data leaves
    // nothing behind for the hit test.
    m_PieSlices.Reset();
    m_PieSlices.Init(this, dc);
    int count = (int)m_Subcharts.GetSize();
    std::vector<double> values((size_t)count, 0.0);
    double total = 0.0;
    for (int i = 0; i < count; ++i) {
        CChartContent* series = m_Subcharts[i];
        double v = 0.0;
        for (int j = 0; j < (int)series->GetValueCount(); ++j) {
            double x = 0.0, hi = 0.0;
            CString t;
            // The X position may be a number or a text, and the second overload is tried when the
            // first refuses. A negative value counts with its size, since a share can't be
            // negative.
            if (series->GetValueByIndex(j, x, hi) || series->GetValueByIndex(j, t, hi))
                v += fabs(hi);
        }
        values[(size_t)i] = v;
        total += v;
    }
    // Without a total there are no shares: no slices at all.
    if (count == 0 || total == 0.0)
        return;

    double f = m_dPrintFaktor;
    int saved = dc->SaveDC();
    CFont font;
    if (m_pChartFont && I_MakeFont(font, m_pChartFont, f))
        dc->SelectObject(&font);
    dc->SetBkMode(TRANSPARENT);

    const CRect r = m_ChartRect;
    int cx = r.left + r.Width() / 2, cy = r.top + r.Height() / 2;
    // Half the shorter side is the full radius: an area of 400 by 300 with scale 0.8 gives about
    // 120.
    int base = (r.Width() < r.Height() ? r.Width() : r.Height()) / 2;
    int R = _I_Trunc(base * m_dPieScale);
    int D = 0;
    for (int i = 0; i < count; ++i)
        if (m_Subcharts[i]->GetPieCenterDistance() > D)
            D = m_Subcharts[i]->GetPieCenterDistance();
    // The sine of the inclination plus 270 degrees is minus its cosine, so the radius gives up the
    // largest centre distance as it looks after the tilt: 20 at 45 degrees costs about 14 pixels.
    R -= abs(_I_Trunc(sin((m_nPieInclination + 270) * 0.017453333333333335) * _I_Trunc(D * f)));

    double c = 0.0;
    double h = m_nPieHeight, rot = m_nPieRotation, tilt = m_nPieInclination;
    auto vertex = [this](double x, double y, double z, double angle, double t) {
        VERTEXPIE v = {x, y, z};
        VertexCalc(v.x, v.y, v.z, angle, t);
        return v;
    };
    auto shift = [](VERTEXPIE& v, const VERTEXPIE& by) {
        v.x += by.x;
        v.y += by.y;
    };
    for (int i = 0; i < count; ++i) {
        CChartContent* series = m_Subcharts[i];
        // A value of 30 in a total of 120 gives 30 / 1.2 = 25 percent.
        double p = values[(size_t)i] / (total / 100.0);
        double d = series->GetPieCenterDistance();
        // One percent is 3.6 degrees. With c = 25, p = 50 and no rotation the slice runs from 90
        // to 270 and its middle am is 180.
        double a0 = c * 3.6 + rot, a1 = (c + p) * 3.6 + rot, am = (c + p - p * 0.5) * 3.6 + rot;
        PIESLICE* slice = new PIESLICE();
        slice->startTop = vertex(0, -R, 0, a0, 0);
        slice->startBottom = vertex(0, -R, -h, a0, 0);
        slice->endTop = vertex(0, -R, 0, a1, 0);
        slice->endBottom = vertex(0, -R, -h, a1, 0);
        // The centre moves outwards along the middle angle by the series' distance; the shifts
        // below carry the outer points along, so the slice is pulled out without changing its
        // shape.
        slice->centreTop = vertex(0, -d, 0, am, 0);
        slice->centreBottom = vertex(0, -d, -h, am, 0);
        // This point is turned and tilted in one call and doesn't pass through project, whose
        // angle 0 makes a half turn. The extra 180 degrees make up for that and keep the label
        // beside its slice.
        VERTEXPIE label = vertex(0, -(R + d + m_nPieTextDistance), 0, am + 180, tilt);
        slice->nTextX = _I_Trunc(label.x) + cx;
        slice->nTextY = _I_Trunc(label.y) + cy;
        shift(slice->startTop, slice->centreTop);
        shift(slice->endTop, slice->centreTop);
        shift(slice->startBottom, slice->centreBottom);
        shift(slice->endBottom, slice->centreBottom);
        // One arc point per whole degree. A slice of 90.5 degrees has 90 points, the last at a0 +
        // 89, and endTop closes the rest. Below one degree there are none, and only the corners
        // remain.
        int n = _I_Trunc(a1 - a0);
        if (n > 360)
            n = 360;
        slice->nSteps = n;
        for (int k = 0; k < n; ++k) {
            slice->arc[k].top = vertex(0, -R, 0, a0 + k, 0);
            slice->arc[k].bottom = vertex(0, -R, -h, a0 + k, 0);
            shift(slice->arc[k].top, slice->centreTop);
            shift(slice->arc[k].bottom, slice->centreBottom);
        }
        // This must come after the shifts, which work in the untilted plane of the disc, and
        // before InsertSlice, which builds the hit region from screen positions.
        auto project = [&](VERTEXPIE& v) {
            VertexCalc(v.x, v.y, v.z, 0, tilt);
            v.x += cx;
            v.y += cy;
        };
        project(slice->startTop);
        project(slice->startBottom);
        project(slice->endTop);
        project(slice->endBottom);
        project(slice->centreTop);
        project(slice->centreBottom);
        for (int k = 0; k < n; ++k) {
            project(slice->arc[k].top);
            project(slice->arc[k].bottom);
        }
        slice->dValue = values[(size_t)i];
        slice->dPercent = p;
        slice->name = series->GetHiValname();
        slice->unit = series->GetUnitShort();
        slice->styles = m_Styles;
        slice->pSeries = series;
        // From here on the list owns the slice, and Reset deletes it.
        m_PieSlices.InsertSlice(slice);
        c += p;
    }
    m_PieSlices.PaintPie();
    // This also deselects the local font before its destructor runs.
    dc->RestoreDC(saved);
}

// ---- CPieSlice ------------------------------------------------------------------------------

CPieSlice::CPieSlice() : m_PenColor(0), m_pChart(nullptr), m_pDC(nullptr), m_FillColor(0) {}

CPieSlice::CPieSlice(CQorChart* chart, CDC* dc) : m_PenColor(0), m_pChart(chart), m_pDC(dc), m_FillColor(0) {}

CPieSlice::~CPieSlice()
{
    Reset();
}

void CPieSlice::Init(CQorChart* chart, CDC* dc)
{
    m_pChart = chart;
    m_pDC = dc;
}

void CPieSlice::InsertSlice(PIESLICE* slice)
{
    int n = slice->nSteps < 0 ? 0 : slice->nSteps;
    std::vector<POINT> points;
    auto add = [&](const VERTEXPIE& v) { points.push_back({_I_Trunc(v.x), _I_Trunc(v.y)}); };
    add(slice->startTop);
    for (int k = 0; k < n; ++k)
        add(slice->arc[k].top);
    add(slice->endTop);
    add(slice->centreTop);
    // The region covers the top face only and stays after painting for CheckPoint; the rim is no
    // part of it.
    slice->region.CreatePolygonRgn(points.data(), (int)points.size(), ALTERNATE);
    double depth = 0.0;
    for (int k = 0; k < n; ++k)
        depth += slice->arc[k].top.z;
    // The mean z of the arc's top points decides the painting order. Without arc points it is 0,
    // the depth of the disc's centre.
    slice->dDepth = n > 0 ? depth / n : 0.0;
    m_Slices.Add(slice);
}

PIESLICE* CPieSlice::GetSlice(int i)
{
    if (i < 0 || i >= m_Slices.GetSize())
        AfxThrowInvalidArgException();
    return m_Slices[i];
}

int CPieSlice::GetCount()
{
    return (int)m_Slices.GetSize();
}

int CPieSlice::CheckPoint(CPoint point)
{
    // Slices are tested in insertion order, not painting order. A slice whose region could not be
    // created is passed over.
    for (INT_PTR i = 0; i < m_Slices.GetSize(); ++i)
        if (m_Slices[i]->region.GetSafeHandle() && m_Slices[i]->region.PtInRegion(point))
            return (int)i;
    return -1;
}

void CPieSlice::Reset()
{
    for (INT_PTR i = 0; i < m_Slices.GetSize(); ++i) {
        m_Slices[i]->region.DeleteObject();
        delete m_Slices[i];
    }
    m_Slices.RemoveAll();
}

void CPieSlice::I_AddPainted(const CRgn& face)
{
    if (!m_Painted.GetSafeHandle()) {
        // CopyRgn needs an existing region as its target, hence the empty rectangle first.
        m_Painted.CreateRectRgn(0, 0, 0, 0);
        m_Painted.CopyRgn(&face);
    } else {
        m_Painted.CombineRgn(&m_Painted, &face, RGN_OR);
    }
}

void CPieSlice::I_FillFace(const POINT* points, int count, COLORREF color)
{
    CRgn face;
    if (!face.CreatePolygonRgn(points, count, ALTERNATE))
        return;
    CBrush brush(color);
    m_pDC->FillRgn(&face, &brush);
    I_AddPainted(face);
}

void CPieSlice::PaintPie()
{
    if (!m_pChart || !m_pDC)
        return;
    // Far slices first; among equal depths the later slice comes first.
    std::vector<int> order;
    // An insertion sort by rising depth. Depths 5, -3 and 5 give the order 1, 2, 0.
    for (int i = 0; i < (int)m_Slices.GetSize(); ++i) {
        size_t at = order.size();
        for (size_t j = 0; j < order.size(); ++j)
            if (!(m_Slices[order[j]]->dDepth < m_Slices[i]->dDepth)) {
                at = j;
                break;
            }
        order.insert(order.begin() + (ptrdiff_t)at, i);
    }
    for (int i : order)
        PaintSlice(i);
    int saved = m_pDC->SaveDC();
    // Rims and top faces are already on the picture, so the cut walls may only fill what those
    // left free. Clipping the painted area away keeps a wall from covering a nearer face.
    if (m_Painted.GetSafeHandle()) {
        CRgn clip;
        clip.CreateRectRgn(0, 0, 0, 0);
        // The result is 1 only if the context has a clip region; otherwise a large rectangle
        // stands in, because RGN_DIFF needs something to subtract from.
        if (::GetClipRgn(m_pDC->GetSafeHdc(), (HRGN)clip.GetSafeHandle()) != 1) {
            CRect client(0, 0, 32767, 32767);
            clip.SetRectRgn(&client);
        }
        clip.CombineRgn(&clip, &m_Painted, RGN_DIFF);
        m_pDC->SelectClipRgn(&clip);
    }
    for (int i : order)
        PaintBorders(i);
    m_pDC->RestoreDC(saved);
    // I_AddPainted starts afresh when there is no handle, so the area of this pass must not reach
    // the next one.
    m_Painted.DeleteObject();
}

void CPieSlice::PaintSlice(int i)
{
    PIESLICE* s = m_Slices[i];
    int n = s->nSteps;
    if (n < 0)
        return;
    CDC* dc = m_pDC;
    CChartContent* series = s->pSeries;
    COLORREF pattern = series->GetPatternColor();
    CPen pen(PS_SOLID, 1, series->GetPenColor());
    _I_Selected selectedPen(dc, pen.GetSafeHandle());
    auto pt = [](const VERTEXPIE& v) { return POINT{_I_Trunc(v.x), _I_Trunc(v.y)}; };
    // The rim of the front half, shading from 50 % to 80 % along the slice.
    if (n > 0) {
        // With 90 points the step is 1/3: quad 0 gets 50 percent, quad 45 gets 65 and quad 88 gets
        // 79, which the closing quad below repeats.
        double step = 30.0 / n;
        for (int k = 0; k + 1 < n; ++k) {
            if (s->arc[k].top.z >= 0 && s->arc[k + 1].top.z >= 0) {
                POINT quad[4] = {pt(s->arc[k].top), pt(s->arc[k].bottom), pt(s->arc[k + 1].bottom),
                                 pt(s->arc[k + 1].top)};
                I_FillFace(quad, 4, m_pChart->DimColor(pattern, _I_Trunc(k * step) + 50));
            }
        }
        if (s->arc[n - 1].top.z >= 0 && s->endTop.z >= 0) {
            POINT quad[4] = {pt(s->arc[n - 1].top), pt(s->arc[n - 1].bottom), pt(s->endBottom), pt(s->endTop)};
            I_FillFace(quad, 4, m_pChart->DimColor(pattern, 79));
        }
    }
    // The top face and its outline.
    CBrush brush;
    _I_BandBrush(brush, series);
    if (s->region.GetSafeHandle()) {
        dc->FillRgn(&s->region, &brush);
        I_AddPainted(s->region);
    }
    dc->MoveTo(pt(s->centreTop));
    dc->LineTo(pt(s->startTop));
    for (int k = 0; k < n; ++k)
        dc->LineTo(pt(s->arc[k].top));
    dc->LineTo(pt(s->endTop));
    dc->LineTo(pt(s->centreTop));

    if (s->styles & CQorChart::STYLE_PIE_LABELS) {
        dc->SetTextColor(m_pChart->m_TextColor);
        CString format, text;
        // Two digits give the format "%.2f%s". The percent sign is handed over as an argument, so
        // it is not read as a format character.
        format.Format(L"%%.%df%%s", m_pChart->m_nDigits);
        bool integer = m_pChart->m_bScaleIntegerY;
        if (!(s->styles & CQorChart::STYLE_PIE_PERCENT)) {
            CString unit = m_pChart->m_Subcharts.GetSize() > 0 ? m_pChart->m_Subcharts[0]->GetUnitShort() : CString();
            if (integer)
                text.Format(L"%d%s", _I_Trunc(s->dValue), unit.GetString());
            else
                text.Format(format, s->dValue, unit.GetString());
        } else {
            if (integer)
                text.Format(L"%d%%", _I_Trunc(s->dPercent));
            else
                text.Format(format, s->dPercent, L"%");
        }
        CSize extent = dc->GetTextExtent(text);
        dc->TextOut(s->nTextX - extent.cx / 2, s->nTextY, text);
        if (s->styles & CQorChart::STYLE_PIE_NAMES) {
            CSize nameExtent = dc->GetTextExtent(s->name);
            dc->TextOut(s->nTextX - nameExtent.cx / 2, s->nTextY + extent.cy, s->name);
        }
    }
}

void CPieSlice::PaintBorders(int i)
{
    PIESLICE* s = m_Slices[i];
    if (s->nSteps < 0)
        return;
    COLORREF pattern = s->pSeries->GetPatternColor();
    // TryPaintRegion takes its colours from these two members, so they must be set before each
    // call.
    m_PenColor = s->pSeries->GetPenColor();
    m_FillColor = m_pChart->DimColor(pattern, 80);
    TryPaintRegion(s->centreTop, s->centreBottom, s->startBottom, s->startTop, true);
    m_FillColor = m_pChart->DimColor(pattern, 50);
    // Bottom and top are swapped against the call above, which turns the sign of the cross
    // product. With a positive height the start wall shows right of the centre and the end wall
    // left of it.
    TryPaintRegion(s->centreBottom, s->centreTop, s->endTop, s->endBottom, true);
}

void CPieSlice::TryPaintRegion(VERTEXPIE p1, VERTEXPIE p2, VERTEXPIE p3, VERTEXPIE p4, bool outline)
{
    // Which side of the wall faces the viewer, told by the sign of a cross
    // product: the same answer as the slope test, without dividing by a
    // height that is 0 for a flat disc or an edge-on wall.
    double cross = (p3.x - p2.x) * (p2.x - p1.x) + (p2.y - p3.y) * (p1.y - p2.y);
    // Take a start wall with its centre at (50, 100) and (50, 120) and its outer bottom at (90,
    // 80): the product is 40 * -20 = -800, so it is painted. With the outer bottom at (10, 80) the
    // product is the same, but the test on x turns the answer and the wall is hidden.
    bool hidden = cross >= 0;
    if (p2.y - p3.y < 0)
        hidden = !hidden;
    if (p3.x < p2.x)
        hidden = !hidden;
    if (hidden)
        return;
    POINT points[4] = {{_I_Trunc(p1.x), _I_Trunc(p1.y)},
                       {_I_Trunc(p2.x), _I_Trunc(p2.y)},
                       {_I_Trunc(p3.x), _I_Trunc(p3.y)},
                       {_I_Trunc(p4.x), _I_Trunc(p4.y)}};
    CRgn face;
    if (face.CreatePolygonRgn(points, 4, ALTERNATE)) {
        CBrush brush(m_FillColor);
        m_pDC->FillRgn(&face, &brush);
    }
    if (outline) {
        CPen pen(PS_SOLID, 1, m_PenColor);
        _I_Selected selectedPen(m_pDC, pen.GetSafeHandle());
        m_pDC->MoveTo(points[0]);
        for (int k = 1; k < 4; ++k)
            m_pDC->LineTo(points[k]);
        m_pDC->LineTo(points[0]);
    }
}

// Unlike I_FillFace this doesn't add to m_Painted, so a region filled here would not hold back the
// cut walls.
void CPieSlice::PaintRegion(CRgn* region, COLORREF color)
{
    if (!m_pDC || !region)
        return;
    CBrush brush(color);
    m_pDC->FillRgn(region, &brush);
}
