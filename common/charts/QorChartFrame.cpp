// The chart's frame, title line, legend area and plot layout, and the X scale.
#include "CmnPch.h"
#include "QorChart.h"
#include "ChartPaint.h"
#include "DrawTools.h"
#include <math.h>

using namespace chartpaint;

// ---- helpers -----------------------------------------------------------------

bool CQorChart::I_MakeFont(CFont& font, const LOGFONT* base, double scale, int escapement)
{
    LOGFONT record = {};
    // A copy of the given record is scaled, so the caller's font settings stay as they are and
    // repeated painting doesn't shrink or grow them.
    if (base) {
        record = *base;
    } else {
        // Without a font of its own the chart writes in the DC's current one.
        HGDIOBJ current = m_pMemDC ? ::GetCurrentObject(m_pMemDC->GetSafeHdc(), OBJ_FONT) : nullptr;
        if (!current || !::GetObjectW(current, sizeof(record), &record))
            return false;
    }
    // Zero survives the scaling: a height of 0 still asks GDI for its default height, and a width
    // of 0 still lets GDI choose one that fits the height.
    record.lfHeight = _I_Trunc(record.lfHeight * scale);
    record.lfWidth = _I_Trunc(record.lfWidth * scale);
    // Both angles are in tenths of a degree and are kept equal, which GDI expects in its
    // compatible graphics mode. PaintXScale passes m_nTextAngle * 10 for that reason.
    record.lfEscapement = record.lfOrientation = escapement;
    return font.CreateFontIndirect(&record) != FALSE;
}

// Inactive series are skipped, so switching off the leading series can change how the X scale is
// measured and labelled. With no series, or none active, the result is 0.
int CQorChart::I_FirstSeriesMode()
{
    for (INT_PTR i = 0; i < m_Subcharts.GetSize(); ++i)
        if (m_Subcharts[i]->GetChartActive())
            return m_Subcharts[i]->GetChartMode();
    return 0;
}

int CQorChart::I_ActiveCount()
{
    int n = 0;
    for (INT_PTR i = 0; i < m_Subcharts.GetSize(); ++i)
        n += m_Subcharts[i]->GetChartActive() ? 1 : 0;
    return n;
}

// Integer output is cut, not rounded, so 9.7 becomes "9". Otherwise the format is built in two
// passes: with m_nDigits at 2 the first yields "%.2f", and the second turns 3.14159 into "3.14".
CString CQorChart::I_NumberText(double value, bool integer)
{
    CString text;
    if (integer) {
        text.Format(L"%d", _I_Trunc(value));
    } else {
        CString format;
        format.Format(L"%%.%df", m_nDigits);
        text.Format(format, value);
    }
    return text;
}

// Picks a text that stands in for the labels when KalkWinkelSchrift measures them. PaintFrame
// passes false to reserve height below the plot; PaintXScale passes true to find how many labels
// fit side by side. Names are compared by character count, not by pixel width.
CString CQorChart::I_XSample(bool forScale)
{
    CString sample;
    int mode = m_wDisplayMode;
    int m = I_FirstSeriesMode();
    if (mode == 7) {
        // A group size below 1 counts as 1; a step of 0 would keep the loop from ever advancing.
        int g = m_nMultiblockGroup > 0 ? m_nMultiblockGroup : 1;
        for (INT_PTR i = 0; i < m_Subcharts.GetSize(); i += g)
            if (m_Subcharts[i]->GetGeneralName().GetLength() > sample.GetLength())
                sample = m_Subcharts[i]->GetGeneralName();
    } else if (mode == 3) {
        for (INT_PTR i = 0; i < m_Subcharts.GetSize(); ++i)
            if (m_Subcharts[i]->GetChartActive() &&
                m_Subcharts[i]->GetHiValname().GetLength() > sample.GetLength())
                sample = m_Subcharts[i]->GetHiValname();
    } else if (mode == 6 || mode == 4) {
        // Mode 4 labels its scale with times whatever the first series' mode is, so the time
        // format is the sample here too. The format string itself is measured, not a formatted
        // time.
        if (forScale && (m == 1 || mode == 4)) {
            sample = m_TimeFormat;
            if (m_bDateTimeLabels) {
                CString date, time;
                GetSplittetTimeFormat(date, time, m_TimeFormat);
                // The time part goes on a line of its own, so the date part alone decides the
                // label's width.
                sample = date;
            }
        } else if (!forScale && m == 1) {
            sample = m_TimeFormat;
        } else {
            sample = I_NumberText(m_dScalaTo, m_bScaleIntegerX);
            if (!forScale)
                sample += L"    ";
        }
    }
    // Two blanks keep neighbouring labels from touching when the plot width is divided by this
    // extent.
    if (forScale)
        sample += L"  ";
    return sample;
}

// Widths are measured with whatever font is selected in dc, so the caller selects the title font
// first. Title "Load" with series "A" and "B" gives "Load : A / B". The colon depends on index 0:
// if the first series has no name, the result is "Load / B".
CString CQorChart::I_TitleText(CDC* dc, int maxWidth)
{
    CString text;
    if (m_Styles & STYLE_TITLE_TEXT)
        text = m_Titel;
    if (!(m_Styles & STYLE_TITLE_NAMES))
        return text;
    for (INT_PTR i = 0; i < m_Subcharts.GetSize(); ++i) {
        CString name = m_Subcharts[i]->GetGeneralName();
        // A series without a name adds nothing (and drops nothing).
        if (name.IsEmpty())
            continue;
        // Keeps the text as it was before this name, so that a name that doesn't fit can be
        // dropped whole.
        CString fallback = text;
        if (text.IsEmpty())
            text = name;
        else
            text += (i == 0 ? L" : " : L" / ") + name;
        // The first name that makes the line too wide ends the list, even if a later, shorter one
        // would fit. If that is the very first text, only "/..." remains.
        if (dc->GetTextExtent(text).cx > maxWidth) {
            text = fallback + L"/...";
            break;
        }
    }
    return text;
}

void CQorChart::KalkWinkelSchrift(CString text)
{
    CDC* dc = m_pMemDC;
    if (!dc)
        return;
    // Leaves its result in m_nLabelExtentX and m_nLabelExtentY, the width and height the text
    // takes up once turned by m_nTextAngle. Each call overwrites both, so callers must read them
    // before measuring another text.
    int m = I_FirstSeriesMode();
    double scale = m_dPrintFaktor;
    CFont font;
    bool made = false;
    if (m_pChartFont) {
        LOGFONT record = *m_pChartFont;
        record.lfHeight = _I_Trunc(record.lfHeight * scale);
        record.lfWidth = _I_Trunc(record.lfWidth * scale);
        // The same two-stage reduction as in PaintXScale, so the measured font has the size of the
        // drawn one.
        if (m == 1) {
            record.lfHeight = _I_Trunc(record.lfHeight * 0.75);
            record.lfWidth = _I_Trunc(record.lfWidth * 0.75);
        }
        // The text is measured lying flat; the rotation is worked out below from its plain width
        // and height.
        record.lfEscapement = record.lfOrientation = 0;
        made = font.CreateFontIndirect(&record) != FALSE;
    }
    CSize size;
    {
        _I_Selected selected(dc, made ? font.GetSafeHandle() : nullptr);
        size = dc->GetTextExtent(text);
    }
    // The offset of 270 degrees makes angle 0 return the flat box: a text of 60 by 12 gives 60 by
    // 12 at angle 0 and 12 by 60 at angle 90.
    double a = (m_nTextAngle + 270) * 0.017453277777777776;
    // The sign matters only at slanted angles. For a 60 by 12 text at 45 degrees, measuring gives
    // about 33 wide and 50 high, while the drawing case gives 50 wide and 33 high.
    double u = m_bMeasuring ? size.cx : -size.cx;
    double v = -size.cy;
    m_nLabelExtentX = abs(_I_Trunc(sin(a) * u - cos(a) * v));
    m_nLabelExtentY = abs(_I_Trunc(sin(a) * v + cos(a) * u));
}

// ---- frame ---------------------------------------------------------------------

void CQorChart::PaintFrame()
{
    // m_pMemDC must be set before the call. m_ChartRect starts as the client area less fixed
    // margins, and each part below then cuts its own space from it, so a new part has to take its
    // share before the axis lines are drawn.
    CDC* dc = m_pMemDC;
    double f = m_dPrintFaktor;
    int t = (m_Styles & STYLE_INNERFRAME) ? 20 : 1;
    GetClientRect(&m_ClientRect);
    // GetClientRect returns left and top as 0, so scaling right and bottom scales the whole area.
    m_ClientRect.right = _I_Trunc(m_ClientRect.right * f);
    m_ClientRect.bottom = _I_Trunc(m_ClientRect.bottom * f);
    m_ChartRect = CRect(_I_Trunc(40 * f), _I_Trunc(t * f), m_ClientRect.right - _I_Trunc(40 * f),
                        m_ClientRect.bottom - _I_Trunc(20 * f));
    int cw = m_ClientRect.Width(), ch = m_ClientRect.Height();

    // These lists belong to the previous layout and are emptied before the new one is built.
    m_GantRects.RemoveAll();
    m_HitPeriods.RemoveAll();
    m_GantSubchartRects.RemoveAll();
    dc->FillSolidRect(&m_ClientRect, m_BkColor);
    COLORREF light = ::GetSysColor(COLOR_3DLIGHT), shadow = ::GetSysColor(COLOR_3DSHADOW);
    bool frames3d = (m_Styles & STYLE_3D_FRAMES) != 0;
    if (m_Styles & STYLE_BORDER) {
        // Draw3dRect takes a width and height here, hence the 2 * i: in an area 200 wide, ring 1
        // starts at 1 and is 198 wide, leaving one pixel free on both sides.
        for (int i = 0; i < m_nBorderWidth; ++i)
            dc->Draw3dRect(i, i, m_ClientRect.right - 2 * i, m_ClientRect.bottom - 2 * i,
                           frames3d ? light : m_TextColor, frames3d ? shadow : m_TextColor);
    }
    if (m_Styles & STYLE_INNERFRAME) {
        // Half the border width is taken off so that the rings straddle the 10-pixel inset: a
        // width of 3 puts them at 9, 10 and 11. Light and shadow are swapped against the outer
        // border, which makes this frame look sunken.
        int b = m_nBorderWidth, h = b / 2;
        for (int i = 0; i < b; ++i)
            dc->Draw3dRect(10 + i - h, 10 + i - h, m_ClientRect.right + h - 20 - 2 * i,
                           m_ClientRect.bottom + h - 20 - 2 * i, frames3d ? shadow : m_TextColor,
                           frames3d ? light : m_TextColor);
    }
    // Runs after the fill and the frames but before the title, so the title stays on top of
    // whatever the override paints.
    if (m_Styles & STYLE_OWNERDRAW_BACKGROUND)
        DrawEntireBackground(dc, m_ClientRect);

    // Title line.
    int o = 0;
    if (m_Styles & STYLE_TITLE) {
        CFont font;
        bool made = m_pTitelFont && I_MakeFont(font, m_pTitelFont, f);
        // Declared after the font so that it goes out of scope first; a GDI font must not be
        // deleted while it is still selected into a DC.
        _I_Selected selected(dc, made ? font.GetSafeHandle() : nullptr);
        CString text = I_TitleText(dc, cw - 50);
        CSize size = dc->GetTextExtent(text);
        int x = cw / 2 - size.cx / 2, y = 18;
        if (m_Styles & STYLE_TITLE_BOTTOM) {
            y = ch - size.cy - 18;
            m_ChartRect.bottom -= size.cy + 20;
        } else {
            m_ChartRect.top += size.cy + 20;
        }
        if (m_Styles & STYLE_TITLE_LEFT)
            x = 18;
        else if (m_Styles & STYLE_TITLE_RIGHT)
            x = cw - size.cx - 18;
        int oldMode = dc->SetBkMode(TRANSPARENT);
        COLORREF oldColor = dc->SetTextColor(m_TextColor);
        dc->TextOut(x, y, text);
        dc->SetTextColor(oldColor);
        dc->SetBkMode(oldMode);
        // The legend is inset by this height at both its top and its bottom, wherever the title
        // stands.
        o = size.cy;
    } else if (m_bExtendedScalaUse[0] || m_bExtendedScalaUse[1]) {
        // Room for the names above the extended scale columns.
        CFont font;
        bool made = m_pChartFont && I_MakeFont(font, m_pChartFont, f);
        _I_Selected selected(dc, made ? font.GetSafeHandle() : nullptr);
        int cy = dc->GetTextExtent(CString(L"Tp")).cy;
        m_ChartRect.top += cy + 20;
        o = cy;
    }

    // Legend area.
    COLORREF legendColor = DimColor(m_BkColor, m_nLegendColPercent);
    // With a client width of 800 and 20 percent, lw is 160. A legend on the right then spans 620
    // to 780, and at print factor 1 the plot's right edge moves from 760 to 600, which leaves a
    // gap of 20.
    int lw = _I_Trunc(cw / 100.0 * m_nLegendWidthPercent);
    if (m_Styles & STYLE_LEGEND) {
        if (m_Styles & STYLE_LEGEND_LEFT) {
            m_LegendRect = CRect(20, m_ClientRect.top + o + 20, lw + 20, m_ClientRect.bottom - o - 20);
            m_ChartRect.left += lw;
        } else {
            m_LegendRect = CRect(cw - lw - 20, m_ClientRect.top + o + 20, cw - 20, m_ClientRect.bottom - o - 20);
            m_ChartRect.right -= lw;
        }
        dc->FillSolidRect(&m_LegendRect, legendColor);
        dc->Draw3dRect(&m_LegendRect, shadow, light);
        if (m_Styles & STYLE_OWNERDRAW_BACKGROUND)
            DrawLegendBackground(dc, m_LegendRect);
    }

    // Extended scale columns: the chart font as set, not scaled.
    {
        CFont font;
        bool made = m_pChartFont && I_MakeFont(font, m_pChartFont, 1.0);
        _I_Selected selected(dc, made ? font.GetSafeHandle() : nullptr);
        CString sample = L"1000.";
        for (int i = 0; i < m_nDigits; ++i)
            sample += L"0";
        int w = dc->GetTextExtent(sample).cx;
        // One column is reserved per active series, on each side that uses the extended scale.
        int n = I_ActiveCount();
        if (m_bExtendedScalaUse[0])
            m_ChartRect.left += n * w;
        if (m_bExtendedScalaUse[1])
            m_ChartRect.right -= n * w;
    }

    m_wFirstSeriesMode = (WORD)I_FirstSeriesMode();
    int mode = m_wDisplayMode;
    // The other modes have no axes, so their plot keeps the rectangle reached so far.
    if (mode != 3 && mode != 4 && mode != 6 && mode != 7)
        return;

    if (m_Styles & STYLE_RULER)
        m_ChartRect.top += _I_Trunc(10 * f);

    int m = m_wFirstSeriesMode;
    if (!(m_Styles & STYLE_NO_XSCALE)) {
        CString sample = I_XSample(false);
        // The last label is centred on the plot's right edge when the text is horizontal, so half
        // of it sticks out. This margin makes room for it where no second scale does.
        if ((mode == 6 || mode == 4) && m_nScalaSource[1] < 0)
            m_ChartRect.right -= _I_Trunc(20 * f);
        m_bMeasuring = true;
        KalkWinkelSchrift(sample);
        m_bMeasuring = false;
        if (m == 1) {
            // I_XSample(true) and PaintXScale read this flag, so PaintFrame has to run before
            // PaintXScale.
            m_bDateTimeLabels = IsDateTime();
            if (m_bDateTimeLabels) {
                CFont font;
                bool made = I_MakeFont(font, m_pChartFont, f);
                _I_Selected selected(dc, made ? font.GetSafeHandle() : nullptr);
                // One more text line, for the time part that is drawn under the date.
                m_ChartRect.bottom -= dc->GetTextExtent(CString(L"Tp")).cy;
            }
            if (m_nTextAngle != 0) {
                CString date, time;
                GetSplittetTimeFormat(date, time, m_TimeFormat);
                m_bMeasuring = true;
                // A turned label has its time beside the date, not behind it, so the date alone
                // replaces the full format as the measured text.
                KalkWinkelSchrift(date);
                m_bMeasuring = false;
            }
        } else {
            // Replaces the result from above with one taken with m_bMeasuring off, which is how
            // PaintXScale measures when it places the labels.
            KalkWinkelSchrift(sample);
        }
        m_ChartRect.bottom -= 10 + abs(m_nLabelExtentY);
    }

    bool first = I_ValidSource(m_nScalaSource[0]), second = I_ValidSource(m_nScalaSource[1]);
    if (!(m_Styles & STYLE_NO_YSCALE)) {
        CFont font;
        bool made = m_pChartFont && I_MakeFont(font, m_pChartFont, 1.0);
        _I_Selected selected(dc, made ? font.GetSafeHandle() : nullptr);
        CString sample = L"100.";
        for (int i = 0; i < m_nDigits; ++i)
            sample += L"0";
        int w2 = dc->GetTextExtent(sample).cx;
        // Mode 4 has a scale on both sides, whether or not the sources are valid.
        if (first || mode == 4)
            m_ChartRect.left += w2;
        if (second || mode == 4)
            m_ChartRect.right -= w2;
    }

    // The axes come last because m_ChartRect is final only now. They run one pixel outside it, so
    // the plot area itself stays free.
    CPen pen(PS_SOLID, 1, m_TextColor);
    _I_Selected selected(dc, pen.GetSafeHandle());
    const CRect& r = m_ChartRect;
    if ((first && m_bYScaleVisible) || mode == 4)
        _I_Line(dc, r.left - 1, r.top, r.left - 1, r.bottom + 1);
    if (m_bXScaleVisible)
        _I_Line(dc, r.left - 1, r.bottom + 1, r.right + 1, r.bottom + 1);
    if ((second && m_bYScaleVisible) || mode == 4)
        _I_Line(dc, r.right + 1, r.top, r.right + 1, r.bottom + 1);
    // The top line closes the axes into a full box in mode 4.
    if (mode == 4 && m_bXScaleVisible)
        _I_Line(dc, r.left - 1, r.top - 1, r.right + 1, r.top - 1);
}

// ---- X scale -------------------------------------------------------------------

void CQorChart::PaintXScale()
{
    CDC* dc = m_pMemDC;
    int mode = m_wDisplayMode;
    int m = I_FirstSeriesMode();
    if (!dc || mode == 9 || !m_bXScaleVisible || m == 5)
        return;
    double f = m_dPrintFaktor;
    int oldMode = dc->SetBkMode(TRANSPARENT);
    COLORREF oldColor = dc->SetTextColor(m_TextColor);
    CFont font;
    bool made = I_MakeFont(font, m_pChartFont, m == 1 ? f * 0.75 : f, m_nTextAngle * 10);
    if (made && m_pChartFont && m == 1) {
        // Scaled by f first, then by 0.75, each truncated.
        LOGFONT record = *m_pChartFont;
        // Cutting twice can differ from cutting once: a height of 9 at factor 1.5 goes to 13 and
        // then 9, while 9 * 1.125 would give 10. KalkWinkelSchrift cuts twice as well, and the two
        // must agree for labels to sit where they were measured.
        record.lfHeight = _I_Trunc(_I_Trunc(record.lfHeight * f) * 0.75);
        record.lfWidth = _I_Trunc(_I_Trunc(record.lfWidth * f) * 0.75);
        record.lfEscapement = record.lfOrientation = m_nTextAngle * 10;
        // The CFont still holds the first font and must let go of it before it can take another.
        font.DeleteObject();
        made = font.CreateFontIndirect(&record) != FALSE;
    }
    _I_Selected selectedFont(dc, made ? font.GetSafeHandle() : nullptr);
    CPen pen(PS_SOLID, 1, m_TextColor);
    _I_Selected selectedPen(dc, pen.GetSafeHandle());

    const CRect& r = m_ChartRect;
    int plotWidth = r.Width();
    int labels = m_nXParams[0], steps = m_nXParams[1];
    if (m_bAutoScaleX) {
        KalkWinkelSchrift(I_XSample(true));
        // An empty sample has no width; 1 avoids a division by zero.
        int extent = m_nLabelExtentX != 0 ? m_nLabelExtentX : 1;
        labels = plotWidth / extent;
        // Upright labels are only one text height wide, so their number is halved, and halved
        // again when a date and a time stand side by side.
        if (m == 1 && m_nTextAngle == 90) {
            labels /= 2;
            if (m_bDateTimeLabels)
                labels /= 2;
        }
        // Two steps per label put one short unlabelled tick between labels. A plot 600 wide with
        // labels of 60 gives 10 labels, 20 steps and a block width of 50.
        steps = 2 * labels;
        m_nBlockWidth = plotWidth / (labels + 2);
    }
    if (labels == 0)
        labels = 1;
    // The number of ticks from one label to the next, 2 for 20 steps and 10 labels. It is taken
    // before steps is raised from 0, so it can be 0; the loop tests for that before using it as a
    // divisor.
    int k = steps / labels;
    if (steps == 0)
        steps = 1;
    double stepWidth = plotWidth / (double)steps;
    double valueStep = (m_dScalaTo - m_dScalaFrom) / steps;
    // Whole seconds only: 3600 seconds over 7 steps gives 514, so the last tick is labelled for
    // 3598 seconds.
    DWORD secondsPerStep = GetSecondsFromPeriod(m_TimeFrom, m_TimeTo) / (DWORD)steps;

    bool noX = (m_Styles & STYLE_NO_XSCALE) != 0;
    // A true result means the override has drawn the scale itself, so only the DC's colour and
    // background mode are put back before leaving.
    if (!noX && UserPaintX(stepWidth, steps, labels, secondsPerStep, valueStep)) {
        dc->SetTextColor(oldColor);
        dc->SetBkMode(oldMode);
        return;
    }
    auto grid90 = [](int c) { int v = c * 90 / 100; return v > 255 ? 255 : v; };
    CPen gridPen(PS_SOLID, 1, RGB(grid90(GetRValue(m_BkColor)), grid90(GetGValue(m_BkColor)),
                                  grid90(GetBValue(m_BkColor))));

    int seriesCount = (int)m_Subcharts.GetSize();
    int g = m_nMultiblockGroup > 0 ? m_nMultiblockGroup : 1;
    if (mode == 3) {
        steps = I_ActiveCount();
        stepWidth = seriesCount > 0 ? _I_Trunc(plotWidth / (double)seriesCount) : plotWidth;
    } else if (mode == 7) {
        steps = seriesCount / g;
        // One slot per group replaces the tick spacing: 12 series in groups of 3 on a width of 600
        // give 4 slots of 150.
        stepWidth = steps > 0 ? _I_Trunc(plotWidth / (double)(seriesCount / g)) : plotWidth;
    }

    if (!noX) {
        int j = 0;
        // The upper bound is included so that a numeric or time scale also gets its closing tick
        // at the right edge. In mode 7 with 12 series in groups of 3, the extra pass finds j at 12
        // and leaves the label empty.
        for (int i = 0; i <= steps; ++i) {
            double xr = r.left + _I_Trunc(i * stepWidth);
            if (mode == 3 || mode == 7)
                xr += stepWidth * 0.5;
            int x = _I_Trunc(xr);
            bool labelled = k == 0 || i % k == 0 || (mode != 6 && mode != 4);
            if (!labelled) {
                _I_Line(dc, x, r.bottom + 1, x, r.bottom + _I_Trunc(4 * f));
                continue;
            }
            if (mode == 6 || mode == 4)
                _I_Line(dc, x, r.bottom + 1, x, r.bottom + _I_Trunc(7 * f));
            // Placed before the label is chosen, so grid lines also appear in modes that end up
            // with no label text.
            if (m_bIndexHelperX) {
                _I_Selected grid(dc, gridPen.GetSafeHandle());
                _I_Line(dc, x, r.bottom, x, r.top);
            }
            CString label;
            bool timeLabel = false;
            if (mode == 7) {
                if (j < seriesCount)
                    label = m_Subcharts[j]->GetGeneralName();
                j += g;
            } else if (mode == 3) {
                if (j < seriesCount)
                    label = m_Subcharts[j]->GetHiValname();
                j += 1;
            } else if (mode == 4 || (mode == 6 && m == 1)) {
                label = GetFormatTime(FormTime((DWORD)i * secondsPerStep));
                timeLabel = true;
            } else if (mode == 6) {
                label = I_NumberText(i * valueStep + m_dScalaFrom, m_bScaleIntegerX);
            } else {
                continue;
            }
            CString datePart = label, timePart;
            bool twoLines = timeLabel && m_bDateTimeLabels;
            if (twoLines)
                GetSplittetTimeFormat(datePart, timePart, label);
            if (m_nTextAngle == 0) {
                int y = r.bottom + _I_Trunc(6 * f);
                // Date and time are centred separately on the tick, as their widths differ; the
                // time starts one date height lower.
                CSize size = dc->GetTextExtent(datePart);
                dc->TextOut(x - size.cx / 2, y, datePart);
                if (twoLines) {
                    CSize timeSize = dc->GetTextExtent(timePart);
                    dc->TextOut(x - timeSize.cx / 2, y + size.cy, timePart);
                }
            } else {
                // Measured anew for this label, since the start point depends on its own length.
                // Text turned counterclockwise climbs from its start, so y is pushed down by the
                // vertical extent to keep the far end below the axis.
                KalkWinkelSchrift(datePart);
                int vext = m_nLabelExtentY + (m == 1 ? _I_Trunc(8 * f) : 0);
                int y = r.bottom + _I_Trunc(15 * f) + vext;
                dc->TextOut(x - m_nLabelExtentX, y, datePart);
                // One text height to the right puts the time next to the date when the labels
                // stand upright.
                if (twoLines)
                    dc->TextOut(x - m_nLabelExtentX + dc->GetTextExtent(timePart).cy, y, timePart);
            }
        }
    }
    dc->SetTextColor(oldColor);
    dc->SetBkMode(oldMode);
}
