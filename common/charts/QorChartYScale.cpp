// The chart's Y scales: the ordinary scales at the left and right of the
// plot, and the extended scales with one column per active series.
#include "CmnPch.h"
#include "QorChart.h"
#include "ChartPaint.h"
#include "DrawTools.h"

using namespace chartpaint;

// In auto mode each label gets two line heights of plot, and the steps are doubled so that one
// unlabelled tick falls between two labels: a height of 300 with lines of 15 gives 10 labels and
// 20 steps. A plot lower than two lines yields 0 and 0, which PaintYScale has to catch. Without
// auto mode the two stored parameters are passed on unchecked.
void CQorChart::I_YScaleCounts(int plotHeight, int lineHeight, int& labels, int& steps)
{
    if (m_bAutoScaleY) {
        labels = plotHeight / (2 * (lineHeight != 0 ? lineHeight : 1));
        steps = 2 * labels;
    } else {
        labels = m_nYParams[0];
        steps = m_nYParams[1];
    }
}

// Interpolates linearly between the series' bottom (i = 0) and top (i = steps). With a range of 0
// to 100 and 20 steps, i = 2 gives 2 * 100 / 20 + 0 = 10.
CString CQorChart::I_YLabelText(CChartContent* series, int i, int steps)
{
    if (steps == 0)
        steps = 1;
    double value = i * (series->GetScalaTop() - series->GetScalaBottom()) / steps + series->GetScalaBottom();
    return I_NumberText(value, m_bScaleIntegerY);
}

// Draws a small specimen of the series between x0 and x1, with an upper edge at y0 and a lower one
// at y0 + 10. The style bits pick the parts: 0x4 fills the block, 0x10 draws the upper line, 0x1
// or 0x2 the lower line, and 0x2 also a vertical line at xc. Bit 0x1 further repeats most dot
// shapes at the lower edge, mirrored.
void CQorChart::I_DrawSeriesSample(CDC* dc, int seriesIndex, CChartContent* s, int x0, int x1, int xc, int y0)
{
    double f = m_dPrintFaktor;
    WORD style = s->GetChartStyle();
    {
        CPen pen((int)s->GetChartPenStyle(), s->GetPenWidth(), s->GetPenColor());
        // Declared after the pen, the selection is destroyed first, and the enclosing block ends
        // both before the dot's pen and brush are selected.
        _I_Selected selected(dc, pen.GetSafeHandle());
        if (style & 0x4)
            dc->FillSolidRect(x0, y0, x1 - x0, 10, s->GetPatternColor()); // the column width - 4
        if (style & 0x10)
            _I_Line(dc, x0, y0, x1, y0);
        if (style & (0x1 | 0x2))
            _I_Line(dc, x0, y0 + 10, x1, y0 + 10);
        if (style & 0x2)
            _I_Line(dc, xc, y0, xc, y0 + 10);
    }
    int r = _I_Trunc((s->GetDotWidth() / 2) * f);
    COLORREF dot = s->GetDotColor();
    CPen dotPen(PS_SOLID, 1, dot);
    CBrush dotBrush(dot);
    _I_Selected selectedPen(dc, dotPen.GetSafeHandle());
    _I_Selected selectedBrush(dc, dotBrush.GetSafeHandle());
    switch (s->GetDotStyle()) {
    case 1:
        dc->FillSolidRect(xc - r, y0 - r, 2 * r, 2 * r, dot);
        break;
    case 2: {
        // Screen y grows downwards, so this triangle has its base above y0 and its tip below; the
        // one at the lower edge points up, towards it.
        POINT down[3] = {{xc - r, y0 - r}, {xc + r, y0 - r}, {xc, y0 + r}};
        dc->Polygon(down, 3);
        if (style & 0x1) {
            POINT up[3] = {{xc - r, y0 + 10 + r}, {xc + r, y0 + 10 + r}, {xc, y0 + 10 - r}};
            dc->Polygon(up, 3);
        }
        break;
    }
    case 4:
        dc->Ellipse(xc - r, y0 - r, xc + r, y0 + r);
        break;
    case 8: {
        // The last point lies one pixel further along the diagonal because GDI leaves out the end
        // pixel of a line; both arms of the V thus come out equally long.
        POINT v[3] = {{xc - r, y0 - r}, {xc, y0}, {xc + r + 1, y0 - r - 1}};
        dc->Polyline(v, 3);
        if (style & 0x1) {
            POINT w[3] = {{xc - r, y0 + 10 + r}, {xc, y0 + 10}, {xc + r + 1, y0 + 10 + r + 1}};
            dc->Polyline(w, 3);
        }
        break;
    }
    case 16:
        // A virtual hook, so a derived chart can draw its own dot. The flag is true for the upper
        // edge and false for the lower one.
        DrawUserDot(dc, xc, y0, f, true, (WORD)seriesIndex, 0);
        if (style & 0x1)
            DrawUserDot(dc, xc, y0 + 10, f, false, (WORD)seriesIndex, 0);
        break;
    default:
        break;
    }
}

// Paints the extended scales first and the ordinary ones last. The order matters: an extended side
// sets its m_nScalaSource entry to -1, which keeps the ordinary scale of that side from being
// drawn over it in the same pass.
void CQorChart::PaintYScale()
{
    CDC* dc = m_pMemDC;
    int mode = m_wDisplayMode;
    if (!dc || mode == 4 || mode == 5 || mode == 8)
        return;
    double f = m_dPrintFaktor;
    CFont labelFont, nameFont;
    bool labelMade = I_MakeFont(labelFont, m_pChartFont, f);
    LOGFONT nameRecord = {};
    bool nameMade = false;
    if (labelMade && labelFont.GetLogFont(&nameRecord)) {
        // Names and units use three quarters of the label font. The sign of the height is kept, so
        // -12 becomes -9 and still means a character height.
        nameRecord.lfHeight = _I_Trunc(nameRecord.lfHeight * 0.75);
        nameRecord.lfWidth = _I_Trunc(nameRecord.lfWidth * 0.75);
        nameMade = nameFont.CreateFontIndirect(&nameRecord) != FALSE;
    }
    HGDIOBJ labelHandle = labelMade ? labelFont.GetSafeHandle() : nullptr;
    HGDIOBJ nameHandle = nameMade ? nameFont.GetSafeHandle() : labelHandle;
    _I_Selected selectedFont(dc, labelHandle);
    int oldMode = dc->SetBkMode(TRANSPARENT);
    COLORREF oldColor = dc->SetTextColor(m_TextColor);
    CPen pen(PS_SOLID, 1, m_TextColor);
    _I_Selected selectedPen(dc, pen.GetSafeHandle());

    // The width of this text is the width w of one extended column; with one digit it is "1000.0".
    // Layout code that reserves room for the columns has to use the same measure.
    CString sample = L"1000.";
    for (int i = 0; i < m_nDigits; ++i)
        sample += L"0";
    CSize sampleSize = dc->GetTextExtent(sample);
    int w = sampleSize.cx, h = sampleSize.cy;

    const CRect& r = m_ChartRect;
    int labels = 0, steps = 0;
    I_YScaleCounts(r.Height(), h, labels, steps);
    if (labels == 0)
        labels = 1;
    // Every k-th step carries a label. Taken before steps is raised from 0, k is 0 for an empty
    // scale, and labelled() then accepts each step instead of dividing by zero. Manual counts need
    // not divide evenly: 3 labels over 10 steps give k = 3, so steps 0, 3, 6 and 9 are labelled
    // and the top is not.
    int k = steps / labels;
    if (steps == 0)
        steps = 1;
    // The height stays fractional and is rounded only per tick, so errors don't add up: 310 pixels
    // over 20 steps are 15.5 each, and step 20 still lands exactly on the top edge.
    double stepHeight = r.Height() / (double)steps;
    auto yAt = [&](int i) { return r.bottom - _I_Trunc(i * stepHeight); };
    auto labelled = [&](int i) { return k == 0 || i % k == 0; };
    CPen gridPen(PS_SOLID, 1, DimColor(m_BkColor, 90));
    // This DimColor takes a fraction, while the chart's own one for the grid pen takes a
    // percentage.
    COLORREF highlight = CDrawTools::DimColor(m_BkColor, 0.8);
    int t = 0;
    {
        _I_Selected name(dc, nameHandle);
        t = dc->GetTextExtent(CString(L"Tp")).cy;
    }
    int t5 = _I_Trunc(5 * f), t3 = _I_Trunc(3 * f), t2 = _I_Trunc(2 * f);

    // Left extended scales.
    if (m_bExtendedScalaUse[0]) {
        // c counts active series only, so an inactive one leaves no gap; si stays the index in the
        // list, which the highlight and the user dot refer to.
        int c = 0;
        for (int si = 0; si < (int)m_Subcharts.GetSize(); ++si) {
            CChartContent* s = m_Subcharts[si];
            if (!s->GetChartActive())
                continue;
            // Column c covers the w pixels left of e. With r.left = 200 and w = 40, column 0 has
            // its axis at 199 and fills 160 to 199, and column 1 has its axis at 159.
            int a = r.left - 1 - c * w, e = r.left - c * w;
            // The fills come before the axis, ticks and text, which they would otherwise cover.
            if (si == m_nHighLightScalaEx)
                dc->FillSolidRect(a + 1 - w, r.top, w, r.Height(), highlight);
            if (s->GetMarkScalaTop())
                dc->FillSolidRect(a + 1 - w, r.top - (t + 1), w, t + 1, m_ExScalaTopHighlight);
            _I_Line(dc, a, r.top, a, r.bottom);
            for (int i = 0; i <= steps; ++i) {
                int y = yAt(i);
                bool lab = labelled(i);
                if (m_bYScaleVisible)
                    _I_Line(dc, a, y, e - (lab ? t5 : t3), y);
                if (!lab)
                    continue;
                if (m_bIndexHelperY) {
                    // The grid pen is selected for this block only; the line after it needs the
                    // text colour again.
                    _I_Selected grid(dc, gridPen.GetSafeHandle());
                    _I_Line(dc, e, y, r.right, y);
                }
                // Outer columns are joined to the plot by a line across the columns inside them.
                if (c > 0 && m_bYScaleVisible)
                    _I_Line(dc, a + 1 - w, y, r.left, y);
                if (m_bYScaleVisible) {
                    CString text = I_YLabelText(s, i, steps);
                    CSize size = dc->GetTextExtent(text);
                    // The text ends at the tip of the tick and stands on the tick line, whereas
                    // the ordinary scales centre it on the tick.
                    dc->TextOut(e - t5 - size.cx, y - size.cy, text);
                }
            }
            int y0 = r.top - h - 15;
            if (m_bYScaleVisible) {
                _I_Selected name(dc, nameHandle);
                CString general = s->GetGeneralShort();
                int cy = dc->GetTextExtent(general).cy;
                dc->TextOut(a + 3 - w, r.top - cy - h, general);
                dc->TextOut(a + 3 - w, r.top + 2, s->GetUnitShort());
                y0 = r.top - cy - h - 15;
            }
            I_DrawSeriesSample(dc, si, s, a + 3 - w, a - 1, e - w / 2, y0);
            ++c;
        }
        // This outlasts the paint: GetScalaSource reports -1 afterwards until a source is set
        // again.
        m_nScalaSource[0] = -1;
    }

    // Right extended scales, the mirror image.
    if (m_bExtendedScalaUse[1]) {
        int c = 0;
        for (int si = 0; si < (int)m_Subcharts.GetSize(); ++si) {
            CChartContent* s = m_Subcharts[si];
            if (!s->GetChartActive())
                continue;
            // Columns grow outwards from the right edge, so text is left-aligned here and needs no
            // width of its own.
            int x = r.right + c * w;
            if (si == m_nHighLightScalaEx)
                dc->FillSolidRect(x, r.top, w, r.Height(), highlight);
            if (s->GetMarkScalaTop())
                dc->FillSolidRect(x, r.top - (t + 1), w, t + 1, m_ExScalaTopHighlight);
            _I_Line(dc, x + 1, r.top, x + 1, r.bottom);
            for (int i = 0; i <= steps; ++i) {
                int y = yAt(i);
                bool lab = labelled(i);
                if (m_bYScaleVisible)
                    _I_Line(dc, x + 1, y, x + (lab ? t5 : t3), y);
                if (!lab)
                    continue;
                if (m_bIndexHelperY) {
                    _I_Selected grid(dc, gridPen.GetSafeHandle());
                    _I_Line(dc, r.left, y, x + w, y);
                }
                if (c > 0 && m_bYScaleVisible)
                    _I_Line(dc, x + w, y, r.right, y);
                if (m_bYScaleVisible) {
                    CString text = I_YLabelText(s, i, steps);
                    dc->TextOut(x + t5, y - dc->GetTextExtent(text).cy, text);
                }
            }
            int y0 = r.top - h - 15;
            if (m_bYScaleVisible) {
                _I_Selected name(dc, nameHandle);
                CString general = s->GetGeneralShort();
                int cy = dc->GetTextExtent(general).cy;
                dc->TextOut(x + 4, r.top - cy - h, general);
                dc->TextOut(x + 4, r.top + 2, s->GetUnitShort());
                y0 = r.top - cy - h - 15;
            }
            I_DrawSeriesSample(dc, si, s, x + 2, x + w - 2, x + w - w / 2, y0);
            ++c;
        }
        m_nScalaSource[1] = -1;
    }

    // Ordinary scales.
    if (!(m_Styles & STYLE_NO_YSCALE)) {
        for (int side = 0; side < 2; ++side) {
            int source = m_nScalaSource[side];
            // Skips a side without a usable series, including one just cleared by its extended
            // scales.
            if (!I_ValidSource(source))
                continue;
            CChartContent* s = m_Subcharts[source];
            for (int i = 0; i <= steps; ++i) {
                int y = yAt(i);
                bool lab = labelled(i);
                if (m_bYScaleVisible) {
                    if (side == 0)
                        _I_Line(dc, r.left - 1, y, r.left - (lab ? t5 : t3), y);
                    else
                        _I_Line(dc, r.right + 1, y, r.right + (lab ? t5 : t3), y);
                }
                if (!lab)
                    continue;
                if (m_bIndexHelperY) {
                    _I_Selected grid(dc, gridPen.GetSafeHandle());
                    _I_Line(dc, r.left, y, r.right, y);
                }
                if (m_bYScaleVisible) {
                    CString text = I_YLabelText(s, i, steps);
                    CSize size = dc->GetTextExtent(text);
                    int x = side == 0 ? r.left - t5 - size.cx : r.right + t5;
                    dc->TextOut(x, y - size.cy / 2, text);
                }
            }
            if (m_bYScaleVisible) {
                _I_Selected name(dc, nameHandle);
                CString general = s->GetGeneralShort(), unit = s->GetUnitShort();
                CSize gs = dc->GetTextExtent(general), us = dc->GetTextExtent(unit);
                if (side == 0) {
                    dc->TextOut(r.left + t2, r.top - gs.cy, general);
                    dc->TextOut(r.left + t2, r.top, unit);
                } else {
                    // Name and unit sit inside the plot's right edge, each shifted by its own
                    // width so that both end at the same x.
                    dc->TextOut(r.right - t2 - gs.cx, r.top - gs.cy, general);
                    dc->TextOut(r.right - t2 - us.cx, r.top, unit);
                }
            }
        }
    }
    // The memory DC outlives this call, so its text colour and background mode are put back by
    // hand; the early return above comes before either is changed.
    dc->SetTextColor(oldColor);
    dc->SetBkMode(oldMode);
}
