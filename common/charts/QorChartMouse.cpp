// The chart's interactive surface: the legend of the value series, the
// ruler that the user drags along the X axis, hit tests of the mouse with
// the hooks that report hits and clicks, and the selection of an X range.
// Dragging repaints only the ruler strip or the inverted difference of the
// range, directly on the screen.
#include "CmnPch.h"
#include "QorChart.h"
#include "ChartPaint.h"
#include <stdlib.h>

using namespace chartpaint;

namespace {

// Takes both by reference and leaves them empty, so a second call does no harm. The DC goes first,
// because a bitmap still selected into a DC cannot be deleted.
void _I_FreeOverlay(CDC*& dc, CBitmap& bitmap)
{
    if (dc) {
        dc->DeleteDC();
        delete dc;
        dc = nullptr;
    }
    bitmap.DeleteObject();
}

// A DC compatible with the model holding a new bitmap of the size; false
// (nothing kept) when either cannot be made.
bool _I_MakeOverlay(CDC*& dc, CBitmap& bitmap, CDC* model, int cx, int cy)
{
    // Drops the previous overlay first, so callers can rebuild one without freeing it themselves.
    _I_FreeOverlay(dc, bitmap);
    dc = new CDC;
    // Sizes of zero or less are raised to one pixel, so an empty plot still gets a bitmap.
    if (!dc->CreateCompatibleDC(model) || !bitmap.CreateCompatibleBitmap(model, cx > 0 ? cx : 1, cy > 0 ? cy : 1)) {
        _I_FreeOverlay(dc, bitmap);
        return false;
    }
    dc->SelectObject(&bitmap);
    return true;
}

} // namespace

// ---- queries ---------------------------------------------------------------

CRect CQorChart::GetLegendRect()
{
    if (m_Styles & STYLE_LEGEND)
        return m_LegendRect;
    return CRect(0, 0, 0, 0);
}

bool CQorChart::GetHitChartPoint()
{
    // Reset at the start of each mouse move, so it speaks for the latest move only.
    return m_bPointHit;
}

WORD CQorChart::GetLastHitPoint()
{
    // Keeps its value when a later move hits nothing; check GetHitChartPoint first. The index
    // refers to a Gantt bar in mode 4, a slice in mode 5, a bar region in modes 3 and 7, and
    // otherwise an entry of m_HitPoints.
    return m_wLastHitPoint;
}

DWORD CQorChart::GetPeriodLastHitPoint()
{
    // In mode 4 the hit index counts m_GantRects, and PaintGant adds one period number here for
    // each of those.
    return m_HitPeriods.GetAt(m_wLastHitPoint);
}

bool CQorChart::ResolveAbsolutPoint(unsigned short point, unsigned short& value, unsigned short& series, bool& upper)
{
    // The hit tables run in parallel, one entry per point. With an index past the end the output
    // arguments stay untouched.
    if (point >= m_HitPoints.GetSize())
        return false;
    value = m_HitValues[point];
    series = m_HitSeries[point];
    upper = m_HitUpper[point] != 0;
    return true;
}

bool CQorChart::HasValidRange()
{
    // Already true during the drag, from the first move that made the overlay until ClearRange.
    return m_bRangeOverlayShown;
}

void CQorChart::GetRangePercent(double& from, double& to)
{
    // Percentages of the plot's width, smaller end first. Only FreezeRange writes them here, so
    // clearing or abandoning a range leaves the previous values.
    from = m_dRangeFrom;
    to = m_dRangeTo;
}

bool CQorChart::I_InPlot(CPoint point)
{
    // The plot's right and bottom edge belong to it (the curves are clipped
    // one pixel beyond them).
    const CRect& r = m_ChartRect;
    return point.x >= r.left && point.x <= r.right && point.y >= r.top && point.y <= r.bottom;
}

// ---- legend ----------------------------------------------------------------

void CQorChart::I_LegendRows(int n, int& rowHeight, int& y0)
{
    int h = m_LegendRect.Height();
    // No row gets more than a quarter of the legend, so a few series do not stretch to fill it. At
    // height 200, two rows are limited from 98 to 50 pixels and start 50 below the top; ten rows
    // get 19 each and start 5 below it. Zero rows give height 0 instead of a division by zero.
    rowHeight = n > 0 ? (h - 4) / n : 0;
    if (h / 4 < rowHeight)
        rowHeight = h / 4;
    y0 = h / 2 - (rowHeight * n) / 2 + m_LegendRect.top;
}

void CQorChart::PaintLegend()
{
    CDC* dc = m_pMemDC;
    if (!dc || !(m_Styles & STYLE_LEGEND))
        return;
    const CRect legend = m_LegendRect;
    CRect inner(legend.left + 2, legend.top + 2, legend.right - 1, legend.bottom - 1);
    if (m_Styles & STYLE_OWNERDRAW_BACKGROUND) {
        // Saving the DC confines the hook's clipping and selections to its own call.
        int saved = dc->SaveDC();
        dc->IntersectClipRect(&inner);
        bool complete = OwnerDrawLegendCompelete(dc, inner);
        dc->RestoreDC(saved);
        if (complete)
            return;
    }
    // Blocks, pie and tachometer have legends of their own, the Gantt bars none.
    int mode = m_wDisplayMode;
    if (mode == 7) {
        PaintMultiBlockLegend();
        return;
    }
    if (mode == 3 || mode == 5) {
        PaintBlockLegend();
        return;
    }
    if (mode == 9) {
        PaintTachoLegend();
        return;
    }
    if (mode == 4)
        return;
    // Rows are counted over active series only, so hidden ones leave no gap. The series number is
    // kept beside the row because I_Marker receives both.
    std::vector<int> active;
    for (INT_PTR i = 0; i < m_Subcharts.GetSize(); ++i)
        if (m_Subcharts[i]->GetChartActive())
            active.push_back((int)i);
    if (active.empty())
        return;

    double f = m_dPrintFaktor;
    int saved = dc->SaveDC();
    dc->IntersectClipRect(&inner);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(m_TextColor);
    CFont font;
    if (m_pChartFont && I_MakeFont(font, m_pChartFont, 0.85 * f))
        dc->SelectObject(&font);
    int h = 0, y0 = 0;
    I_LegendRows((int)active.size(), h, y0);
    int width = legend.Width();
    for (size_t row = 0; row < active.size(); ++row) {
        int index = active[row];
        CChartContent* s = m_Subcharts[index];
        int top = h * (int)row + y0 + 2;
        // The sample ends at 80 percent of the row, and the rest separates it from the next one: a
        // row of 50 pixels ends 39 below its top.
        int low = top + _I_Trunc(0.8 * h) - 1;

        CString name = s->GetGeneralName();
        // Shortens the name from the right until it fits; a very narrow legend may leave nothing
        // of it.
        while (!name.IsEmpty() && dc->GetTextExtent(name).cx > width)
            name = name.Left(name.GetLength() - 1);
        CSize size = dc->GetTextExtent(name);
        int nameX = legend.left + (width - size.cx) / 2;
        dc->TextOut(nameX, top, name);
        int th = size.cy;
        int y = top + th;

        // With an upper label the labels start right of the middle and the sample stays left of
        // them. Without one, the sample ends before the centred name's left edge.
        int labelX = nameX;
        CString upperLabel = s->GetHiValShort();
        if (!upperLabel.IsEmpty()) {
            labelX = width / 2 + legend.left + 5;
            dc->TextOut(labelX, y + th / 2, upperLabel);
        }
        WORD style = s->GetChartStyle();
        // Bit 0x01 marks a series with a second, lower value; it also adds the lower line and the
        // lower markers further down.
        if (style & 0x01) {
            CString lowerLabel = s->GetLoValShort();
            if (!lowerLabel.IsEmpty())
                dc->TextOut(labelX, low - th, lowerLabel);
        }

        int d = s->GetDotWidth();
        int yT = y + d, yB = low - d;
        int xl = legend.left + _I_Trunc(d * f) + _I_Trunc(2 * f);
        int xr = labelX - _I_Trunc(2 * f) - _I_Trunc(d * f);
        // Clockwise from the top left: the first two corners belong to the upper value, the last
        // two to the lower. The marker loop relies on this order.
        POINT corner[4] = {{xl, yT}, {xr, yT}, {xr, yB}, {xl, yB}};
        if (style & 0x04) {
            CBrush band;
            bool made = _I_BandBrush(band, s);
            CRgn region;
            // The band is filled before lines and markers, which would otherwise disappear beneath
            // it.
            if (made && region.CreatePolygonRgn(corner, 4, ALTERNATE))
                dc->FillRgn(&region, &band);
        }
        int penWidth = _I_Trunc(s->GetPenWidth() * f);
        if (style & 0x10) {
            CPen pen((int)s->GetChartPenStyle(), penWidth, s->GetPenColor());
            _I_Selected selected(dc, pen.GetSafeHandle());
            _I_Line(dc, corner[0].x, corner[0].y, corner[1].x, corner[1].y);
            if (style & 0x01)
                _I_Line(dc, corner[3].x, corner[3].y, corner[2].x, corner[2].y);
        }
        if (style & 0x02) {
            dc->FillSolidRect(corner[0].x, corner[0].y, penWidth, yB - yT, s->GetPenColor());
            dc->FillSolidRect(corner[1].x, corner[1].y, penWidth, yB - yT, s->GetPenColor());
        }

        COLORREF dot = s->GetDotColor();
        DWORD dotStyle = s->GetDotStyle();
        // The halving is done in integers before scaling: a dot width of 5 gives a radius of 2 at
        // factor 1.
        int r = _I_Trunc((d / 2) * f);
        CBrush dotBrush(dot);
        CPen dotPen(PS_SOLID, _I_Trunc(f), dot);
        _I_Selected selectedBrush(dc, dotBrush.GetSafeHandle());
        // Chevrons are drawn with the pen the DC holds.
        _I_Selected selectedPen(dc, dotStyle == 8 ? nullptr : dotPen.GetSafeHandle());
        for (int k = 0; k < 4; ++k) {
            bool upper = k < 2;
            if (!upper && !(style & 0x01))
                break;
            I_Marker(dc, dotStyle, corner[k].x, corner[k].y, r, upper, dot, (WORD)index, (WORD)row);
        }
    }
    dc->RestoreDC(saved);
}

// ---- ruler -------------------------------------------------------------------

void CQorChart::I_RulerMark(CDC* dc)
{
    double f = m_dPrintFaktor;
    // At factor 1 the line starts 10 pixels above the plot, and the handle spans 18 to 10 pixels
    // above it, 4 to either side. The strip saved by PaintRuler and ReplaceRuler must cover all of
    // this, or dragging leaves traces.
    int tick = _I_Trunc(10 * f), tri = _I_Trunc(4 * f);
    const CRect& r = m_ChartRect;
    CPen pen(PS_SOLID, _I_Trunc(f), m_TextColor);
    CBrush brush(m_TextColor);
    _I_Selected selectedPen(dc, pen.GetSafeHandle());
    _I_Selected selectedBrush(dc, brush.GetSafeHandle());
    _I_Line(dc, m_nRulerX, r.top - tick, m_nRulerX, r.bottom);
    int yb = r.top - tri - tick;
    POINT handle[3] = {{m_nRulerX - tri, yb - tri}, {m_nRulerX + tri, yb - tri}, {m_nRulerX, yb + tri}};
    dc->Polygon(handle, 3);
}

void CQorChart::PaintRuler()
{
    CDC* dc = m_pMemDC;
    int mode = m_wDisplayMode;
    if (!dc || !(m_Styles & STYLE_RULER) || (mode != 6 && mode != 4))
        return;
    const CRect& r = m_ChartRect;
    if (r.Width() <= 0)
        return;
    double f = m_dPrintFaktor;
    int tick = _I_Trunc(10 * f), tri = _I_Trunc(4 * f), w = _I_Trunc(10 * f);
    // Percent to pixels: in a plot 400 wide, 50 percent gives 200, less one, so left + 199. At 0
    // percent the ruler stands one pixel left of the plot.
    m_nRulerX = r.left - 1 + _I_Trunc(m_dRulerPosPercent / (100.0 / r.Width()));
    int h = r.Height() + tri + tick + 20;
    // The strip is copied before the mark is drawn, because it later serves to erase the mark.
    if (_I_MakeOverlay(m_pOverlayDC[0], m_OverlayBitmap[0], dc, w, h))
        m_pOverlayDC[0]->BitBlt(0, 0, w, h, dc, m_nRulerX - w / 2, r.top - _I_Trunc(20 * f), SRCCOPY);
    I_RulerMark(dc);
}

void CQorChart::ReplaceRuler(int x)
{
    const CRect& r = m_ChartRect;
    // A pointer beyond the plot holds the ruler at the nearer edge.
    if (x < r.left)
        x = r.left;
    if (x > r.right)
        x = r.right;
    if (x == m_nRulerX || !m_pMemDC)
        return;
    double f = m_dPrintFaktor;
    // Strip size and origin must be computed exactly as in PaintRuler, which created the overlay.
    int tick = _I_Trunc(10 * f), tri = _I_Trunc(4 * f), w = _I_Trunc(10 * f);
    int h = r.Height() + tri + tick + 20, oy = r.top - _I_Trunc(20 * f);
    CClientDC screen(this);
    if (m_pOverlayDC[0]) {
        // The old strip is put back in memory and on screen before the new one is saved. With a
        // short move the two overlap, and the old mark would otherwise be saved as background.
        m_pMemDC->BitBlt(m_nRulerX - w / 2, oy, w, h, m_pOverlayDC[0], 0, 0, SRCCOPY);
        screen.BitBlt(m_nRulerX - w / 2, oy, w, h, m_pOverlayDC[0], 0, 0, SRCCOPY);
        m_nRulerX = x;
        m_pOverlayDC[0]->BitBlt(0, 0, w, h, m_pMemDC, m_nRulerX - w / 2, oy, SRCCOPY);
    } else {
        m_nRulerX = x;
    }
    I_RulerMark(m_pMemDC);
    I_RulerMark(&screen);
}

void CQorChart::CalcRulerPercent()
{
    double width = m_ChartRect.Width();
    // A ruler 100 pixels into a plot 400 wide gives 25 percent. An empty plot keeps the old value.
    if (width > 0)
        m_dRulerPosPercent = (m_nRulerX - m_ChartRect.left) / (width / 100.0);
}

// ---- range selection ---------------------------------------------------------

void CQorChart::DisplayNewRange()
{
    const CRect& r = m_ChartRect;
    CClientDC screen(this);
    // The first move of a drag saves the plot as held in memory, before any inversion. Setting the
    // last end to the start makes the first strip begin where the button went down.
    if (!m_pOverlayDC[1]) {
        if (!m_pMemDC || !_I_MakeOverlay(m_pOverlayDC[1], m_OverlayBitmap[1], &screen, r.Width(), r.Height()))
            return;
        m_pOverlayDC[1]->BitBlt(0, 0, r.Width(), r.Height(), m_pMemDC, r.left, r.top, SRCCOPY);
        m_bRangeOverlayShown = true;
        m_nRangeLastEndX = m_nRangeStartX;
    }
    // Only the end needs limiting, since a drag starts only inside the plot.
    if (m_nRangeEndX < r.left)
        m_nRangeEndX = r.left;
    if (m_nRangeEndX > r.right)
        m_nRangeEndX = r.right;
    int a = m_nRangeEndX < m_nRangeLastEndX ? m_nRangeEndX : m_nRangeLastEndX;
    int b = m_nRangeEndX < m_nRangeLastEndX ? m_nRangeLastEndX : m_nRangeEndX;
    // Inverts just the stretch between the last end and the new one, and inverting twice restores
    // the pixels. From a start at 40, moving to 120 inverts 40 to 120; moving back to 100 inverts
    // 100 to 120 again and so clears it.
    if (b > a)
        screen.PatBlt(a, r.top, b - a, r.Height(), DSTINVERT);
    m_nRangeLastEndX = m_nRangeEndX;
}

void CQorChart::FreezeRange()
{
    // A click without a move made no overlay, so the earlier percentages stay as they are.
    if (!m_pOverlayDC[1])
        return;
    const CRect& r = m_ChartRect;
    int s = m_nRangeStartX - r.left, e = m_nRangeEndX - r.left;
    int a = s < e ? s : e, b = s < e ? e : s;
    // During the drag only the screen was inverted; now the whole range goes into the saved copy,
    // counted from the plot's left edge.
    if (b > a)
        m_pOverlayDC[1]->PatBlt(a, 0, b - a, r.Height(), DSTINVERT);
    double width = r.Width();
    if (width > 0) {
        // In a plot 400 pixels wide, a range from 40 to 100 becomes 10 to 25 percent.
        m_dRangeFrom = a / (width / 100.0);
        m_dRangeTo = b / (width / 100.0);
    }
    Invalidate(FALSE);
    UpdateWindow();
}

void CQorChart::ClearRange()
{
    // Without an overlay nothing is redrawn, so the repeated calls from the button handlers cost
    // nothing.
    if (!m_pOverlayDC[1])
        return;
    const CRect& r = m_ChartRect;
    if (m_pMemDC)
        m_pMemDC->BitBlt(r.left, r.top, r.Width(), r.Height(), m_pOverlayDC[1], 0, 0, SRCCOPY);
    if (GetSafeHwnd()) {
        CClientDC screen(this);
        screen.BitBlt(r.left, r.top, r.Width(), r.Height(), m_pOverlayDC[1], 0, 0, SRCCOPY);
    }
    _I_FreeOverlay(m_pOverlayDC[1], m_OverlayBitmap[1]);
    m_bRangeOverlayShown = false;
    // The copy just put back may carry the strip that FreezeRange inverted, so the chart is drawn
    // anew.
    DrawChart(true);
}

// ---- mouse -------------------------------------------------------------------

void CQorChart::I_EndDrag()
{
    // Releases the mouse only if this window holds it, so another window's capture is left alone.
    if (GetSafeHwnd() && GetCapture() == this)
        ReleaseCapture();
}

// A drag takes precedence over hit tests: range selection first, then the ruler, and only then
// points, bars and slices.
void CQorChart::OnMouseMove(UINT flags, CPoint point)
{
    I_RefreshResource();
    m_bPointHit = false;
    if (m_bRangeSelecting) {
        if (flags & MK_LBUTTON) {
            m_nRangeEndX = point.x;
            DisplayNewRange();
        } else {
            // The button was released without this window hearing of it. The drag ends without
            // FreezeRange: the marked strip stays until ClearRange, but the percentages do not
            // change.
            m_bRangeSelecting = false;
            m_bKeepCursor = false;
            I_EndDrag();
        }
        return;
    }
    if ((m_Styles & STYLE_RULER) && (m_Styles & STYLE_RULER_DRAG) && m_bRulerDragging) {
        ReplaceRuler(point.x);
        return;
    }
    if (!(m_Styles & STYLE_HIT_POINTS) || !I_InPlot(point)) {
        Default();
        return;
    }
    int mode = m_wDisplayMode;
    if (mode == 4) {
        // Bars are tried in painting order and the first one containing the pointer wins.
        for (INT_PTR k = 0; k < m_GantRects.GetSize(); ++k) {
            if (m_GantRects[k].PtInRect(point)) {
                m_bPointHit = true;
                m_wLastHitPoint = (WORD)k;
                HitChartPoint();
                break;
            }
        }
    }
    if (mode == 3 || mode == 5 || mode == 7) {
        // Bars and slices: their regions in drawing order, no default processing.
        int hit = -1;
        if (mode == 5) {
            hit = m_PieSlices.CheckPoint(point);
        } else {
            for (int k = 0; k < m_BarRegions.GetCount(); ++k)
                if (m_BarRegions.GetRegion(k)->PtInRegion(point)) {
                    hit = k;
                    break;
                }
        }
        if (hit >= 0) {
            m_wLastHitPoint = (WORD)hit;
            m_bPointHit = true;
            HitChartPoint();
        }
        return;
    }
    int tolerance = m_nHitTolleranz;
    for (INT_PTR k = 0; k < m_HitPoints.GetSize(); ++k) {
        CPoint p = m_HitPoints[k];
        // The tolerance applies to each axis and includes its limit: at 5, a point 5 pixels away
        // in both directions is hit, one 6 pixels away is not. Points outside the plot are passed
        // over however near they are.
        if (!I_InPlot(p) || abs(point.x - p.x) > tolerance || abs(point.y - p.y) > tolerance)
            continue;
        m_wLastHitPoint = (WORD)k;
        m_bPointHit = true;
        if (m_Styles & STYLE_HIT_HIGHLIGHTS_SCALE) {
            unsigned short value = 0, series = 0;
            bool upper = false;
            int hit = ResolveAbsolutPoint((unsigned short)k, value, series, upper) ? series : -1;
            // A series number without a series counts as no highlight.
            if (hit >= (int)m_Subcharts.GetSize())
                hit = -1;
            // Mouse moves arrive in quick succession, so the chart is redrawn only when the
            // highlighted scale changes.
            if (hit != m_nHighLightScalaEx) {
                m_nHighLightScalaEx = hit;
                DrawChart(true);
            }
        }
        HitChartPoint();
        // The first match in table order wins, even if a later point is nearer. Leaving here also
        // means the loop does not go on over the tables after the redraw above.
        break;
    }
    Default();
}

void CQorChart::OnLButtonDown(UINT flags, CPoint point)
{
    I_RefreshResource();
    ClearRange();
    if ((m_Styles & STYLE_RULER) && (m_Styles & STYLE_RULER_DRAG) && !m_bRulerDragging) {
        // The grip is larger than the drawn triangle: 8 pixels to either side and from 20 to 5
        // above the plot, in fixed pixels.
        CRect handle(m_nRulerX - 8, m_ChartRect.top - 20, m_nRulerX + 8, m_ChartRect.top - 5);
        if (handle.PtInRect(point)) {
            m_bRulerDragging = m_bKeepCursor = true;
            m_nRangeStartX = point.x;
            // Capture keeps the moves and the release coming when the pointer leaves the window.
            // I_EndDrag gives it back.
            SetCapture();
            LeftButtonDown(flags, point);
            return;
        }
    }
    if ((m_Styles & STYLE_RANGE_SELECT) && !m_bRangeSelecting) {
        ClearRange();
        if (I_InPlot(point)) {
            m_bKeepCursor = m_bRangeSelecting = true;
            // The start is known to lie inside the plot, and FreezeRange uses it without checking
            // it again.
            m_nRangeStartX = point.x;
            SetCapture();
            LeftButtonDown(flags, point);
            return;
        }
    }
    LeftButtonDown(flags, point);
    // Reached only when no drag began; the hook LeftButtonDown runs in every case.
    Default();
}

// Windows sends this message in place of the second press, so a quick second press must be able to
// start a drag too. In that case LeftButtonDblClk is not called.
void CQorChart::OnLButtonDblClk(UINT flags, CPoint point)
{
    I_RefreshResource();
    ClearRange();
    if ((m_Styles & STYLE_RULER) && (m_Styles & STYLE_RULER_DRAG) && !m_bRulerDragging) {
        CRect handle(m_nRulerX - 8, m_ChartRect.top - 20, m_nRulerX + 8, m_ChartRect.top - 5);
        if (handle.PtInRect(point)) {
            m_bRulerDragging = m_bKeepCursor = true;
            m_nRangeStartX = point.x;
            SetCapture();
            return;
        }
    }
    if ((m_Styles & STYLE_RANGE_SELECT) && !m_bRangeSelecting) {
        ClearRange();
        if (I_InPlot(point)) {
            m_bKeepCursor = m_bRangeSelecting = true;
            m_nRangeStartX = point.x;
            SetCapture();
            return;
        }
    }
    LeftButtonDblClk(flags, point);
    Default();
}

void CQorChart::OnLButtonUp(UINT flags, CPoint point)
{
    if (m_bRangeSelecting) {
        m_bRangeSelecting = false;
        m_bKeepCursor = false;
        FreezeRange();
    }
    if (m_bRulerDragging) {
        m_bRulerDragging = false;
        m_bKeepCursor = false;
        // Computed before the hook, so that AdjustRuler finds the new percentage.
        CalcRulerPercent();
        AdjustRuler();
    }
    m_bRangeSelecting = m_bRulerDragging = false;
    I_EndDrag();
    // Called for every release, after the drag is finished and the capture given back.
    LeftButtonUp(flags, point);
    Default();
}

void CQorChart::OnRButtonDown(UINT flags, CPoint point)
{
    // The legend counts only while its style is set, even though m_LegendRect may still hold an
    // area.
    bool inLegend = (m_Styles & STYLE_LEGEND) && m_LegendRect.PtInRect(point);
    RightButtonDown(flags, point, I_InPlot(point), inLegend);
    Default();
}

BOOL CQorChart::OnSetCursor(CWnd*, UINT, UINT)
{
    // Returning TRUE stops further handling, so the cursor in place during a drag is not replaced
    // by the default one.
    if (m_bKeepCursor)
        return TRUE;
    return (BOOL)Default();
}

void CQorChart::OnKillFocus(CWnd*)
{
    Default();
    if (m_bRangeSelecting) {
        // The drag is dropped without FreezeRange, so the stored percentages survive.
        m_bRangeSelecting = false;
        m_bKeepCursor = false;
        I_EndDrag();
    }
    // Removes a finished range as well: a selection lasts only while the chart has the focus.
    ClearRange();
}
