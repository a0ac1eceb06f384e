// The tachometer form of the chart (mode 9): a curved band split into
// coloured areas, ticks and labels outside it, a needle and a status box.
#include "CmnPch.h"
#include "QorChart.h"
#include "ChartPaint.h"
#include <math.h>

using namespace chartpaint;

// Draws a gauge into the chart's memory DC: a band of coloured areas, a scale, a status box, a
// needle and the matching legend. The setters store settings that the two paint methods read. The
// areas stay sorted by rising limit, because the last limit ends the scale and each area begins
// where the one before it stops. Set the lower bound before the position, since setting the bound
// moves the position too. Legend and status box use the position as stored, the needle a copy
// clamped to the scale.
void CQorChart::InsertTachoArea(COLORREF color, float limit, CString label)
{
    QORC_TACHOAREA area;
    area.color = color;
    area.limit = limit;
    area.label = label;
    for (INT_PTR i = 0; i < m_TachoAreas.GetSize(); ++i) {
        // The strict comparison puts an equal limit behind those already there: 50, 100 and
        // another 50 end up as 50, 50, 100 with the new area second.
        if (m_TachoAreas[i].limit > limit) {
            m_TachoAreas.InsertAt(i, area);
            return;
        }
    }
    m_TachoAreas.Add(area);
}

void CQorChart::ResetTachoAreas()
{
    m_TachoAreas.RemoveAll();
}

// Also puts the needle on the new bound, so a position set earlier is lost.
void CQorChart::SetTachoLowerbound(float bound)
{
    m_fTachoLowerbound = bound;
    m_fTachoPos = bound;
}

void CQorChart::SetTachoheight(float height)
{
    m_fTachoHeight = height;
}

void CQorChart::SetTachoRadius(float radius)
{
    m_fTachoRadius = radius;
}

void CQorChart::SetTachoAngle(float degrees)
{
    m_fTachoAngle = degrees;
}

// The outer radius shrinks by this many pixels per degree from the left end: 0.1 over a sweep of
// 180 degrees takes off 18.
void CQorChart::SetTachoSmaller(float perDegree)
{
    m_fTachoSmaller = perDegree;
}

void CQorChart::SetTachoPos(float value)
{
    m_fTachoPos = value;
}

float CQorChart::GetTachoPos()
{
    return m_fTachoPos;
}

void CQorChart::SetTachoNormRange(float low, float high)
{
    m_fTachoNormLow = low;
    m_fTachoNormHigh = high;
}

void CQorChart::GetTachoNormRange(float& low, float& high)
{
    low = m_fTachoNormLow;
    high = m_fTachoNormHigh;
}

// Both ends count as inside. With low above high no position passes.
bool CQorChart::IsTachoInNormRange()
{
    return m_fTachoNormLow <= m_fTachoPos && m_fTachoPos <= m_fTachoNormHigh;
}

void CQorChart::SetIndicateTachoRangeStatus(bool indicate)
{
    m_bIndicateTachoRange = indicate;
}

bool CQorChart::GetIndicateTachoRangeStatus()
{
    return m_bIndicateTachoRange;
}

// This many intervals need one tick more: 4 gives 5 ticks. Zero or less leaves the scale out.
void CQorChart::SetTachoSkalaDivider(int divisions)
{
    m_nTachoSkalaDivider = divisions;
}

int CQorChart::GetTachoSkalaDivider()
{
    return m_nTachoSkalaDivider;
}

void CQorChart::SetTachoUnit(CString valueUnit, CString rangeUnit)
{
    m_TachoUnit = valueUnit;
    m_TachoRangeUnit = rangeUnit;
}

void CQorChart::PaintTacho()
{
    CDC* dc = m_pMemDC;
    if (!dc)
        return;
    const CRect r = m_ChartRect;
    int hx = r.Width() / 2, hy = r.Height() / 2;
    double ang = m_fTachoAngle, rr = m_fTachoRadius, H = m_fTachoHeight, sm = m_fTachoSmaller;
    double L = m_fTachoLowerbound;
    int nAreas = (int)m_TachoAreas.GetSize();
    // Without areas the scale runs one unit up from the lower bound, which keeps the divisions by
    // S valid.
    double S = nAreas > 0 ? m_TachoAreas[nAreas - 1].limit - L : 1.0;
    // A sweep of no degrees or a scale of no range has no band to draw.
    if (ang <= 0.0 || S == 0.0)
        return;
    const double d = 0.017453277777777776;
    // Angle 0 points straight up and positive angles turn right, so a sweep of 180 degrees runs
    // from -90 to +90.
    double a0 = -(ang * 0.5) * d;
    // Lowers the pivot so that the left end of the band sits at the plot's middle height. For 90
    // degrees and radius 100 that is about 70 pixels; beyond 180 degrees the cosine is negative
    // and the pivot stays in the centre.
    double shift = cos(a0) * rr > 0 ? cos(a0) * rr : 0.0;
    double px = r.left + hx, py = r.top + hy + shift;
    auto at = [&](double theta, double rho) {
        return CPoint(_I_Trunc(px + sin(theta) * rho), _I_Trunc(py + (-cos(theta) * rho)));
    };

    int saved = dc->SaveDC();
    CPen pen(PS_SOLID, 1, m_TextColor);
    dc->SelectObject(&pen);
    // The band's outline: outer and inner arc, and the two radial edges. A
    // line leaves out its last pixel; the outline is set there as well, or
    // the flood fills below would run out through the corner.
    auto edge = [&](CPoint a, CPoint b) {
        _I_Line(dc, a.x, a.y, b.x, b.y);
        dc->SetPixel(b.x, b.y, m_TextColor);
    };
    int steps = _I_Trunc(ang);
    double inner = rr - H;
    // One chord per whole degree on both arcs; the first and last steps also draw the radial edges
    // that close the outline.
    for (int i = 0; i <= steps; ++i) {
        double theta = i * d + a0;
        CPoint outer = at(theta, rr - i * sm), in = at(theta, inner);
        if (i > 0) {
            double prev = (i - 1) * d + a0;
            edge(at(prev, rr - (i - 1) * sm), outer);
            edge(at(prev, inner), in);
        }
        if (i == 0 || i == steps)
            edge(outer, in);
    }
    CPoint seed = at(0.0, inner + 2);
    {
        CBrush white(RGB(255, 255, 255));
        _I_Selected selectedBrush(dc, white.GetSafeHandle());
        // Turns the band white up to the outline. This must come before the dividers, which would
        // stop the fill, and before the area fills, which replace white.
        dc->FloodFill(seed.x, seed.y, m_TextColor);
    }
    double prevF = 0.0;
    for (int i = 0; i < nAreas; ++i) {
        const QORC_TACHOAREA& area = m_TachoAreas[i];
        // The area's upper end as a share of the scale: bound 0 and limits 50 and 100 give 0.5 and
        // 1.0.
        double fr = (area.limit - L) / S;
        double theta = fr * ang * d + a0;
        // The outer radius is taken at the whole degree, as in the outline, so that the divider
        // meets the arc.
        edge(at(theta, rr - _I_Trunc(fr * ang) * sm), at(theta, inner));
        // Starts halfway through the area, two pixels outside the inner arc. For shares 0 to 0.5
        // of 180 degrees that is 45 degrees from the left end.
        CPoint fill = at(((prevF + fr) * 0.5) * ang * d + a0, _I_Trunc(rr - H + 2.0));
        CBrush brush(area.color);
        _I_Selected selectedBrush(dc, brush.GetSafeHandle());
        dc->ExtFloodFill(fill.x, fill.y, RGB(255, 255, 255), FLOODFILLSURFACE);
        prevF = fr;
    }
    if (m_nTachoSkalaDivider > 0) {
        CFont font;
        if (m_pChartFont && I_MakeFont(font, m_pChartFont, m_dPrintFaktor))
            dc->SelectObject(&font);
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(m_TextColor);
        int D = m_nTachoSkalaDivider;
        for (int m = 0; m <= D; ++m) {
            // Angle and value advance together: with 4 divisions of 180 degrees and a scale of 0
            // to 100, tick 1 stands at 45 degrees and shows 25.
            double g = ang / D * m;
            double value = S / D * m + L;
            double theta = g * d + a0;
            double rho = rr - g * sm;
            CPoint out = at(theta, rho + 15.0), in = at(theta, rho);
            _I_Line(dc, out.x, out.y, in.x, in.y);
            CString text = I_NumberText(value, m_nDigits == 0);
            CSize extent = dc->GetTextExtent(text);
            dc->TextOut(out.x - extent.cx / 2, out.y - extent.cy, text);
        }
    }
    if (m_bIndicateTachoRange) {
        int bx = _I_Trunc(px), by = _I_Trunc(py - rr + H + 15.0);
        CRect box(bx - 8, by - 8, bx + 8, by + 8);
        dc->FillSolidRect(&box, IsTachoInNormRange() ? RGB(0, 224, 0) : RGB(224, 0, 0));
        dc->Draw3dRect(&box, 0xD0D0D0, 0x404040);
    }
    // The needle, kept inside the plot.
    double v = m_fTachoPos;
    if (v < L)
        v = L;
    // The upper clamp needs an area, as the last limit is the scale's end.
    if (nAreas > 0 && v > m_TachoAreas[nAreas - 1].limit)
        v = m_TachoAreas[nAreas - 1].limit;
    // The sign is forced negative so that the subtraction below lengthens the needle. Without
    // shrinking, H / ang times ang adds H again and the tip reaches the outer radius.
    double s = sm != 0.0 ? sm : H / ang;
    if (s > 0)
        s = -s;
    double length = (rr - H) - s * ang;
    double theta = ((v - L) / S) * ang * d + a0;
    CPoint pivot(_I_Trunc(px), _I_Trunc(py)), tip = at(theta, length);
    // Clips this late because the ticks and labels may reach outside the plot.
    dc->IntersectClipRect(&r);
    if (m_bUseLineAntialias)
        DrawLine(dc, pivot.x, pivot.y, tip.x, tip.y, m_TextColor, 1, 0, true);
    else
        _I_Line(dc, pivot.x, pivot.y, tip.x, tip.y);
    dc->RestoreDC(saved);
}

void CQorChart::PaintTachoLegend()
{
    CDC* dc = m_pMemDC;
    if (!dc)
        return;
    const CRect l = m_LegendRect;
    int saved = dc->SaveDC();
    dc->IntersectClipRect(&l);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(m_TextColor);
    CFont font;
    if (m_pChartFont && I_MakeFont(font, m_pChartFont, m_dPrintFaktor))
        dc->SelectObject(&font);
    int th = dc->GetTextExtent(CString(L"Tp")).cy;
    int n = (int)m_TachoAreas.GetSize();
    // One row for the current value plus one per area, so the divisor is at least 1.
    int r = l.Height() / (n + 1);
    CString text;
    if (m_nDigits == 0) {
        text.Format(L"%d %s", _I_Trunc(m_fTachoPos), m_TachoUnit.GetString());
    } else {
        CString format;
        // Builds the format in two steps: 2 digits give "%.2f %s".
        format.Format(L"%%.%df %%s", m_nDigits);
        text.Format(format, (double)m_fTachoPos, m_TachoUnit.GetString());
    }
    dc->TextOut(l.left + 2, l.top + r / 2 - th / 2, text);
    double previous = m_fTachoLowerbound;
    for (int k = 1; k <= n; ++k) {
        const QORC_TACHOAREA& area = m_TachoAreas[k - 1];
        CRect row(l.left, l.top + k * r, l.right, l.top + (k + 1) * r);
        dc->TextOut(row.left + 2, row.top + 2, area.label);
        CString range;
        if (m_nDigits == 0) {
            range.Format(L"%d - %d %s", _I_Trunc(previous), _I_Trunc(area.limit), m_TachoRangeUnit.GetString());
        } else {
            CString format;
            format.Format(L"%%.%df - %%.%df %%s", m_nDigits, m_nDigits);
            range.Format(format, previous, (double)area.limit, m_TachoRangeUnit.GetString());
        }
        dc->TextOut(row.left + 2, row.top + 2 + th, range);
        CRect box(row.left + 2, row.top + 2 + 2 * th + 2, row.left + 2 + row.Width() - 4, row.bottom - 4);
        // The colour box needs a row taller than two text lines plus 8 pixels; with 16 pixel text
        // that means more than 40.
        if (box.bottom > box.top) {
            dc->FillSolidRect(&box, area.color);
            dc->Draw3dRect(&box, 0x606060, 0xE0E0E0);
        }
        previous = area.limit;
    }
    dc->RestoreDC(saved);
}
