// The spider web form of the chart (mode 8): one axis per value position
// around the centre, rings as the grid, one polygon per series.
#include "CmnPch.h"
#include "QorChart.h"
#include "ChartPaint.h"
#include <math.h>

using namespace chartpaint;

void CQorChart::PaintSpiderweb()
{
    CDC* dc = m_pMemDC;
    if (!dc || m_wDisplayMode != 8 || m_Subcharts.GetSize() == 0 || !m_Subcharts[0])
        return;
    const CRect r = m_ChartRect;
    int cx = r.left + r.Width() / 2, cy = r.top + r.Height() / 2;
    int R = (r.Width() / 2 < r.Height() / 2 ? r.Width() / 2 : r.Height() / 2) - 10;
    // The hit lists are emptied before the checks below, so a web that can't be drawn leaves no
    // old points to hit.
    m_HitPoints.RemoveAll();
    m_HitSeries.RemoveAll();
    m_HitValues.RemoveAll();
    m_HitUpper.RemoveAll();

    int saved = dc->SaveDC();
    int rings = m_nYParams[0];
    if (m_bAutoScaleY) {
        CString sample = I_NumberText(m_dScalaTo, m_bScaleIntegerX) + L"  ";
        int h = dc->GetTextExtent(sample).cy;
        // One ring per two text heights: 300 pixels with a text height of 15 give 10 rings. The
        // lower limit of 1 prevents a division by zero.
        rings = (r.bottom - r.top) / (2 * h > 1 ? 2 * h : 1);
    }
    double bmin = 999999.0, tmax = -999999.0;
    int axes = m_Subcharts[0]->GetValueCount();
    for (INT_PTR i = 0; i < m_Subcharts.GetSize(); ++i) {
        CChartContent* s = m_Subcharts[i];
        if (s->GetScalaBottom() < bmin)
            bmin = s->GetScalaBottom();
        if (s->GetScalaTop() > tmax)
            tmax = s->GetScalaTop();
        // The series with the most values sets the number of axes, so each value position has one.
        if (s->GetValueCount() > axes)
            axes = s->GetValueCount();
    }
    // Fewer than three axes, an empty scale or a web without rings: nothing
    // to draw here.
    if (axes < 3 || tmax == bmin || R <= 0) {
        dc->RestoreDC(saved);
        return;
    }
    double k = R / (tmax - bmin);
    // The factor is 3.14159 / 180, the same rounded pi as in half below. Four axes give steps of
    // about 1.5708.
    double phi = (360.0 / axes) * 0.017453277777777776;
    const double half = 3.14159;
    bool smooth = m_bUseLineAntialias;
    // Without smoothing the colour argument has no effect and the line takes the pen selected in
    // dc, so each group of segments has to select its pen first.
    auto segment = [&](CPoint a, CPoint b, COLORREF color) {
        if (smooth)
            DrawLine(dc, a.x, a.y, b.x, b.y, color, 1, 0, true);
        else
            _I_Line(dc, a.x, a.y, b.x, b.y);
    };
    auto at = [&](double theta, double rho) {
        // An angle of pi points straight up. Smaller angles follow clockwise, so half - a * phi
        // puts axis 0 at the top and, with four axes, axis 1 to the right.
        return CPoint(cx + _I_Trunc(sin(theta) * rho), cy + _I_Trunc(cos(theta) * rho));
    };

    for (INT_PTR m = 0; m < m_Subcharts.GetSize(); ++m) {
        CChartContent* series = m_Subcharts[m];
        // The web is painted once, ahead of the first polygon, so the series lie on top of it.
        if (m == 0) {
            COLORREF web = DimColor(m_BkColor, 90);
            {
                CPen pen(PS_SOLID, 1, web);
                _I_Selected selectedPen(dc, pen.GetSafeHandle());
                for (int ring = 0; rings > 0 && ring <= rings; ++ring) {
                    double rho = ring * R / rings + bmin;
                    CPoint first = at(half, rho), last = first;
                    for (int a = 1; a < axes; ++a) {
                        CPoint p = at(half - a * phi, rho);
                        segment(last, p, web);
                        last = p;
                    }
                    segment(last, first, web);
                }
            }
            {
                CPen pen(PS_SOLID, 1, m_TextColor);
                _I_Selected selectedPen(dc, pen.GetSafeHandle());
                for (int a = 0; a < axes; ++a)
                    segment(CPoint(cx, cy), at(a * phi + half, R), m_TextColor);
            }
            if (m_Styles & STYLE_SPIDER_LABELS) {
                CFont font;
                bool made = m_pChartFont && I_MakeFont(font, m_pChartFont, 0.75);
                _I_Selected selectedFont(dc, made ? font.GetSafeHandle() : nullptr);
                dc->SetBkMode(TRANSPARENT);
                dc->SetTextColor(m_TextColor);
                // The labels are centred on a circle half a text height outside the web.
                double L = dc->GetTextExtent(CString(L"Tp")).cy * 0.5 + R;
                for (int a = 0; a < axes; ++a) {
                    CString text = series->GetTIndex(a);
                    CSize extent = dc->GetTextExtent(text);
                    CPoint p = at(half - a * phi, L);
                    dc->TextOut(p.x - extent.cx / 2, p.y - extent.cy / 2, text);
                }
            }
        }
        int count = series->GetValueCount();
        // Without values there is no points[0] for the code below.
        if (count == 0)
            continue;
        COLORREF color = series->GetPenColor();
        CPen pen((int)series->GetChartPenStyle(), series->GetPenWidth(), color);
        _I_Selected selectedPen(dc, pen.GetSafeHandle());
        std::vector<CPoint> points;
        for (int j = 0; j < count; ++j) {
            double x = 0.0, v = 0.0;
            series->GetValueByIndex(j, x, v);
            points.push_back(at(half - j * phi, v * k));
        }
        for (int j = 1; j < count; ++j)
            segment(points[j - 1], points[j], color);
        // The polygon is closed only if the series has a value on each axis; a shorter one stays
        // an open line.
        if (count == axes)
            segment(points[count - 1], points[0], color);
        for (int j = 0; j < count; ++j) {
            // The four lists run in parallel, so an entry must be added to each for every point.
            m_HitPoints.Add(points[j]);
            m_HitSeries.Add((WORD)m);
            m_HitValues.Add((WORD)j);
            m_HitUpper.Add(1);
            Dot(points[j], series, (int)m, j);
        }
        // The first and the last dot are painted once more and so lie on top where dots overlap.
        Dot(points[0], series, (int)m, 0);
        Dot(points[count - 1], series, (int)m, count - 1);
    }
    dc->RestoreDC(saved);
}
