// The block forms of the chart: one bar per block series (mode 3) or one
// stacked bar per group of series (mode 7), flat or with a side and a top
// face, their legends, the bar hit regions and the block sequence.
#include "CmnPch.h"
#include "QorChart.h"
#include "ChartPaint.h"
#include <math.h>

using namespace chartpaint;

// ---- CBarRegions ------------------------------------------------------------------

CBarRegions::CBarRegions() {}

// The regions belong to this object, so whatever is still stored is freed with the chart window.
CBarRegions::~CBarRegions()
{
    Reset();
}

// Frees the GDI region and the CRgn wrapper of each entry before the list is emptied, because the
// array holds bare pointers. A pointer obtained from GetRegion is dangling after this call, and
// the bar painters call it on a repaint.
void CBarRegions::Reset()
{
    for (INT_PTR i = 0; i < m_Regions.GetSize(); ++i) {
        m_Regions[i]->DeleteObject();
        delete m_Regions[i];
    }
    m_Regions.RemoveAll();
}

// Takes ownership: the region must come from new and must not be deleted by the caller. Regions
// are kept in the order the bars are painted, so the index counts painted bars or segments, not
// series.
void CBarRegions::SetRegion(CRgn* region)
{
    m_Regions.Add(region);
}

// The region stays owned by this list; a caller that wants to keep it uses RemoveRegion instead.
CRgn* CBarRegions::GetRegion(int i)
{
    if (i < 0 || i >= m_Regions.GetSize())
        AfxThrowInvalidArgException();
    return m_Regions[i];
}

// Hands ownership to the caller, who must delete the region. Later entries move down by one, so
// indexes above i change.
CRgn* CBarRegions::RemoveRegion(int i)
{
    if (i < 0 || i >= m_Regions.GetSize())
        AfxThrowInvalidArgException();
    CRgn* region = m_Regions[i];
    m_Regions.RemoveAt(i);
    return region;
}

int CBarRegions::GetCount()
{
    return (int)m_Regions.GetSize();
}

// ---- settings ------------------------------------------------------------------------

int CQorChart::GetBlockWidth()
{
    return m_nBlockWidth;
}

int CQorChart::GetMultiBlockGroup()
{
    return m_nMultiblockGroup;
}

int CQorChart::GetBandTransparenz()
{
    return m_nBandTransparenz;
}

void CQorChart::ClearBlockSequence()
{
    m_BlockSequence.SetSize(0);
}

void CQorChart::SetBlockSequence(unsigned short lastSeries)
{
    m_BlockSequence.Add(lastSeries);
}

int CQorChart::GetBlockSequenceCount()
{
    return (int)m_BlockSequence.GetSize();
}

// 0 is also a valid entry (a first group made of series 0 alone), so check i against
// GetBlockSequenceCount to tell the two apart.
WORD CQorChart::GetBlockSequenceLastByID(int i)
{
    if (i < 0 || i >= m_BlockSequence.GetSize())
        return 0;
    return m_BlockSequence[i];
}

COLORREF CQorChart::HalfColor(COLORREF a, COLORREF b, int percent)
{
    // Each share is the component minus its truncated remainder, so both shares round up and the
    // sum can pass 255. With 200 and 100 at 25 percent the shares are 50 and 75, giving 125. With
    // 255 and 255 at 50 percent they are 128 and 128, and the sum 256 is capped at 255, which
    // would otherwise wrap to 0 in a BYTE.
    auto mix = [percent](int ca, int cb) {
        BYTE pa = (BYTE)(ca - _I_Trunc(ca / 100.0 * (100 - percent)));
        BYTE pb = (BYTE)(cb - _I_Trunc(cb / 100.0 * percent));
        WORD sum = (WORD)(pa + pb);
        return (BYTE)(sum > 255 ? 255 : sum);
    };
    return RGB(mix(GetRValue(a), GetRValue(b)), mix(GetGValue(a), GetGValue(b)), mix(GetBValue(a), GetBValue(b)));
}

// ---- painting helpers -------------------------------------------------------------------

namespace {

// Fills through a region, so no pen outline is drawn; callers that want edges add _I_Outline. If
// the region cannot be created, nothing is painted.
void _I_FillPolygon(CDC* dc, const POINT* points, int count, CBrush* brush)
{
    CRgn region;
    if (region.CreatePolygonRgn(points, count, ALTERNATE))
        dc->FillRgn(&region, brush);
}

void _I_FillPolygon(CDC* dc, const POINT* points, int count, COLORREF color)
{
    CBrush brush(color);
    _I_FillPolygon(dc, points, count, &brush);
}

// From the fourth point through all four, with the selected pen.
void _I_Outline(CDC* dc, const POINT* p)
{
    // Starting at the last point makes the four LineTo calls close the figure without a fifth
    // point.
    dc->MoveTo(p[3].x, p[3].y);
    for (int i = 0; i < 4; ++i)
        dc->LineTo(p[i].x, p[i].y);
}

// The part of a hanging bar's side face that lies inside the floor band:
// from the face's upper outer corner down its outer edge, along its slanted
// lower edge to the zero line and back to the front edge.
void _I_BandStrip(POINT out[4], int x, int h, int d, int y0, int y1)
{
    // The outer edge goes down by the bar's depth, but not beyond the band height h. If the bar is
    // shorter than h, its slanted lower edge crosses the zero line before the outer edge does, and
    // xi is that crossing. For x=50, h=10, d=5, y0=100, y1=104 the edge runs from (65,94) to
    // (60,104), so xi = 65 - 5*6/10 = 62.
    int down = y1 - y0 < h ? y1 - y0 : h;
    int xi = x + h + d;
    if (y1 - y0 < h && h > 0)
        xi = x + h + d - _I_Trunc((double)d * (y0 - (y1 - h)) / h);
    out[0] = {x + h + d, y0 - h};
    out[1] = {x + h + d, y0 - h + down};
    out[2] = {xi, y0};
    out[3] = {x + h, y0};
}

} // namespace

bool CQorChart::I_BarScale(double& k, int& y0, bool atLeastOne)
{
    // The scale comes from the first active series, or from series 0 when none is active; the
    // other series are drawn with it whatever their own range is. False means there is nothing to
    // scale by, and k and y0 are then left as the caller set them.
    CChartContent* first = nullptr;
    for (INT_PTR i = 0; i < m_Subcharts.GetSize() && !first; ++i)
        if (m_Subcharts[i]->GetChartActive())
            first = m_Subcharts[i];
    if (!first && m_Subcharts.GetSize() > 0)
        first = m_Subcharts[0];
    if (!first)
        return false;
    const CRect& r = m_ChartRect;
    double range = first->GetScalaTop() - first->GetScalaBottom();
    // An empty scale gives no pixels per value: such a chart draws no bars.
    if (range == 0.0)
        return false;
    // k is pixels per value unit. On a plot 200 pixels high with a scale from -50 to 150, k is 1
    // and the zero line lies 50 pixels above the bottom edge.
    k = (r.bottom - r.top) / range;
    double bottom = first->GetScalaBottom();
    y0 = r.bottom;
    if (bottom < 0) {
        // With atLeastOne, a slightly negative scale start that truncates to 0 pixels still lifts
        // the zero line one pixel off the plot's bottom edge.
        int up = _I_Trunc(-k * bottom);
        y0 = r.bottom - (atLeastOne && up < 1 ? 1 : up);
    } else if (bottom > 0) {
        y0 = r.bottom - _I_Trunc(k * bottom);
    }
    return true;
}

namespace {

// The label above a bar: reference y, moved below the bar end when the bar
// hangs, kept inside the plot.
void _I_BarLabel(CDC* dc, const CString& text, int x, int reference, int y0, const CRect& plot)
{
    // Measured with the font selected in the DC, so the caller selects its label font first. The
    // reference is the lower edge of the text: with a text height of 12, a plot top of 10 and a
    // reference of 15, the text would start at 3, so the reference becomes 22 and the text starts
    // at 10.
    CSize extent = dc->GetTextExtent(text);
    int th = extent.cy;
    if (reference > y0)
        reference += th;
    if (reference - th < plot.top)
        reference = plot.top + th;
    else if (reference > plot.bottom)
        reference = plot.bottom;
    dc->TextOut(x - extent.cx / 2, reference - th, text);
}

} // namespace

// ---- blocks ---------------------------------------------------------------------------------

void CQorChart::PaintBlocks()
{
    CDC* dc = m_pMemDC;
    if (m_wDisplayMode == 7) {
        PaintMultiBlocks();
        return;
    }
    // Done before the early returns below, so a paint that draws no bars leaves no hit regions
    // from the previous one.
    m_BarRegions.Reset();
    if (!dc || m_wDisplayMode != 3)
        return;
    int count = (int)m_Subcharts.GetSize();
    // n is the number of equal slots the plot width is divided into: normally one per series in
    // the list, whatever its mode, and with STYLE_BLOCKS_UNDER one per active block series.
    int n = count;
    if (m_Styles & STYLE_BLOCKS_UNDER) {
        n = 0;
        for (int i = 0; i < count; ++i)
            n += (m_Subcharts[i]->GetChartMode() == CChartContent::MODE_BLOCK && m_Subcharts[i]->GetChartActive());
    }
    double k = 0.0;
    int y0 = 0;
    // The test for n comes first because the slot width below divides by it.
    if (n == 0 || !I_BarScale(k, y0, true))
        return;
    const CRect r = m_ChartRect;
    double w = (double)(r.right - r.left) / n;
    double f = m_dPrintFaktor;
    bool threeD = (m_Styles & STYLE_3D_BLOCKS) != 0;

    // Clip, text settings and font are undone together by RestoreDC at the end. That call must run
    // before font is destroyed, since a font still selected in a DC cannot be deleted properly.
    int saved = dc->SaveDC();
    // A clip rectangle leaves out its right and bottom edge; the added pixel keeps lines on the
    // plot's last column and row visible.
    dc->IntersectClipRect(r.left, r.top, r.right + 1, r.bottom + 1);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(m_TextColor);
    CFont font;
    if (m_pChartFont && I_MakeFont(font, m_pChartFont, f * 0.85))
        dc->SelectObject(&font);

    // h is half the bar width and also the height by which the depth faces rise; d is their shift
    // to the right. A block width of 30 at print factor 1.0 gives h = 15 and d = 7.
    int h = _I_Trunc(m_nBlockWidth * 0.5 * f);
    int d = h / 2;
    int first = 0;
    while (first < count && !m_Subcharts[first]->GetChartActive())
        ++first;
    if (first == count)
        first = 0;
    int slot = 0;
    for (int i = first; i < count; ++i) {
        CChartContent* series = m_Subcharts[i];
        if (series->GetChartMode() != CChartContent::MODE_BLOCK)
            continue;
        // Slots count painted bars, so series of other modes leave no gap between bars, and s is
        // also the index of this bar's region in m_BarRegions.
        int s = slot++;
        // Centre of the slot: with w = 50 and a plot left edge of 20, slot 2 is centred at 100 +
        // 20 + 25 = 145.
        int x = _I_Trunc(s * w + r.left + w * 0.5);
        double value = series->GetTotalHiVals();
        // A negative value gives y1 > y0, a bar hanging below the zero line; the face drawing
        // below depends on this comparison.
        int y1 = y0 - _I_Trunc(k * value);
        CPen pen(PS_SOLID, _I_Trunc(f), series->GetPenColor());
        CBrush brush;
        _I_BandBrush(brush, series);
        _I_Selected selectedPen(dc, pen.GetSafeHandle());
        COLORREF pattern = series->GetPatternColor();
        POINT front[4] = {{x - h, y0}, {x - h, y1}, {x + h, y1}, {x + h, y0}};
        // Only the front face becomes a hit area, in the 3D form too. m_BarRegions owns the region
        // from SetRegion on.
        CRgn* region = new CRgn;
        region->CreatePolygonRgn(front, 4, ALTERNATE);
        m_BarRegions.SetRegion(region);

        if (!threeD) {
            // Drawn once, before the first bar, so that the bars cover the line and not the other
            // way round.
            if (s == 0)
                _I_Line(dc, r.left, y0, r.right, y0);
            _I_FillPolygon(dc, front, 4, &brush);
            _I_Outline(dc, front);
        } else {
            if (s == 0) {
                // The floor band reaches from the zero line up by h over the whole plot width. It
                // has to be painted before any bar, as it would otherwise cover their lower parts.
                POINT band[4] = {{r.left, y0}, {r.left, y0 - h}, {r.right, y0 - h}, {r.right, y0}};
                _I_FillPolygon(dc, band, 4, DimColor(m_BkColor, 90));
            }
            _I_FillPolygon(dc, front, 4, &brush);
            _I_Outline(dc, front);
            POINT side[4] = {{x + h + d, y0 - h}, {x + h + d, y1 - h}, {x + h, y1}, {x + h, y0}};
            _I_FillPolygon(dc, side, 4, DimColor(pattern, 70));
            _I_Outline(dc, side);
            // A standing bar has its top face at its end. A hanging bar shows its top at the zero
            // line, darker, and the part of its side face within the floor band is painted over
            // with a mix of the two colours, m_nBandTransparenz percent of it from the bar.
            if (y1 <= y0) {
                POINT top[4] = {{x - h + d, y1 - h}, {x - h, y1}, {x + h, y1}, {x + h + d, y1 - h}};
                _I_FillPolygon(dc, top, 4, DimColor(pattern, 80));
                _I_Outline(dc, top);
            } else {
                POINT top[4] = {{x - h + d, y0 - h}, {x - h, y0}, {x + h, y0}, {x + h + d, y0 - h}};
                _I_FillPolygon(dc, top, 4, DimColor(pattern, 20));
                POINT strip[4];
                _I_BandStrip(strip, x, h, d, y0, y1);
                _I_FillPolygon(dc, strip, 4,
                               HalfColor(DimColor(pattern, 90), DimColor(m_BkColor, 90), m_nBandTransparenz));
            }
        }
        if (m_Styles & STYLE_BLOCK_LABELS) {
            CString text = I_NumberText(value, m_bScaleIntegerY);
            // In 3D the label starts from the rear edge of the bar's end, h above y1. In the flat
            // form it starts from the higher of bar end and zero line, so a hanging flat bar has
            // its label above the zero line.
            int reference = threeD ? y1 - h : (y0 < y1 ? y0 : y1);
            _I_BarLabel(dc, text, x + (threeD ? d : 0), reference, y0, r);
        }
    }
    dc->RestoreDC(saved);
}

void CQorChart::PaintMultiBlocks()
{
    CDC* dc = m_pMemDC;
    int count = (int)m_Subcharts.GetSize();
    if (!dc || count == 0)
        return;
    m_BarRegions.Reset();
    // A group of less than one series counts as one.
    int group = m_nMultiblockGroup < 1 ? 1 : m_nMultiblockGroup;
    int first = 0;
    while (first < count && !m_Subcharts[first]->GetChartActive())
        ++first;
    if (first == count)
        first = 0;
    // Whole groups only: 7 series in groups of 3 give 2 stacks.
    int m = count / group;
    if (m_Styles & STYLE_MULTIBLOCKS_UNDER) {
        int active = 0;
        for (int i = 0; i < count; ++i)
            active += (m_Subcharts[i]->GetChartMode() == CChartContent::MODE_BLOCK && m_Subcharts[i]->GetChartActive());
        m = active / group;
    }
    double k = 0.0;
    int y0 = 0;
    // Fewer series than one group, or an empty scale: no bars.
    if (m == 0 || !I_BarScale(k, y0, false))
        return;
    const CRect r = m_ChartRect;
    double w = (double)(r.right - r.left) / m;
    double f = m_dPrintFaktor;
    int h = _I_Trunc(m_nBlockWidth * 0.5);
    int d = h / 2;
    bool threeD = (m_Styles & STYLE_3D_BLOCKS) != 0;

    int saved = dc->SaveDC();
    dc->IntersectClipRect(r.left, r.top, r.right + 1, r.bottom + 1);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(m_TextColor);
    CFont font;
    if (m_pChartFont && I_MakeFont(font, m_pChartFont, f * 0.85))
        dc->SelectObject(&font);

    bool zeroDrawn = false;
    if (threeD) {
        POINT band[4] = {{r.left, y0}, {r.left, y0 - h}, {r.right, y0 - h}, {r.right, y0}};
        _I_FillPolygon(dc, band, 4, DimColor(m_BkColor, 85));
    }
    for (int g = 0; g < m; ++g) {
        int x = _I_Trunc(g * w + r.left + w * 0.5);
        double cum = 0.0;
        int start = y0;
        int segment = 0;
        for (int j = 0; j < group; ++j) {
            // Groups are counted from the first active series: with a group size of 3 and first =
            // 3, segment 2 of stack 1 is series 3 + 3 + 2 = 8.
            int index = group * g + first + j;
            if (index >= count)
                break;
            CChartContent* series = m_Subcharts[index];
            if (series->GetChartMode() != CChartContent::MODE_BLOCK)
                continue;
            // Each segment ends at the truncated running sum, so rounding losses do not add up.
            // With k = 0.5 and two values of 3 the ends lie at 1 and 3 pixels; truncating each
            // value alone would reach only 2.
            cum += series->GetTotalHiVals();
            int rise = _I_Trunc(k * cum);
            if (rise == 0)
                rise = 1; // a bar is at least one pixel high
            int end = y0 - rise;
            // Colours come from the series at the same position in the first group, so position j
            // looks alike in every stack.
            int colourIndex = first + j < count ? first + j : index;
            CChartContent* look = m_Subcharts[colourIndex];
            COLORREF pattern = look->GetPatternColor();
            CPen pen(PS_SOLID, _I_Trunc(f), look->GetPenColor());
            CBrush brush;
            _I_BandBrush(brush, look);
            _I_Selected selectedPen(dc, pen.GetSafeHandle());
            CRgn* region = new CRgn;
            // Negative sums put end below start, so the two are ordered to give the region its top
            // and bottom.
            region->CreateRectRgn(x - h, end < start ? end : start, x + h, end < start ? start : end);
            m_BarRegions.SetRegion(region);
            if (!threeD) {
                if (!zeroDrawn) {
                    _I_Line(dc, r.left, y0, r.right, y0);
                    zeroDrawn = true;
                }
                // Rectangle leaves out its lower edge. Moving the start of later segments by one
                // pixel towards the zero line puts their border on the border of the segment
                // before, so the two share one line instead of showing a double one.
                int from = start;
                if (segment > 0)
                    from += start < y0 ? 1 : -1;
                _I_Selected selectedBrush(dc, brush.GetSafeHandle());
                dc->Rectangle(x - h, end, x + h, from);
            } else {
                POINT front[4] = {{x - h, start}, {x - h, end}, {x + h, end}, {x + h, start}};
                _I_FillPolygon(dc, front, 4, &brush);
                POINT side[4] = {{x + h + d, start - h}, {x + h + d, end - h}, {x + h, end}, {x + h, start}};
                _I_FillPolygon(dc, side, 4, DimColor(pattern, 90));
                if (end > start) {
                    POINT strip[4];
                    _I_BandStrip(strip, x, h, d, y0, end);
                    _I_FillPolygon(dc, strip, 4,
                                   HalfColor(DimColor(pattern, 90), DimColor(m_BkColor, 90), m_nBandTransparenz));
                }
                // Segments are painted outward from the zero line. In a rising stack each next
                // segment covers the top face of the one before, so only the last top stays
                // visible; a hanging stack gets a single top, at the zero line, from its first
                // segment.
                if (end <= start) {
                    POINT top[4] = {{x - h + d, end - h}, {x - h, end}, {x + h, end}, {x + h + d, end - h}};
                    _I_FillPolygon(dc, top, 4, DimColor(pattern, 80));
                } else if (segment == 0) {
                    POINT top[4] = {{x - h + d, start - h}, {x - h, start}, {x + h, start}, {x + h + d, start - h}};
                    _I_FillPolygon(dc, top, 4, DimColor(m_Subcharts[first]->GetPatternColor(), 20));
                }
            }
            // The next segment begins where this one ended. segment counts painted series only, so
            // a skipped series of another mode does not use up the place of the first segment.
            start = end;
            ++segment;
        }
        // One label per stack, showing the sum of its painted series; start is by now the end of
        // the last segment.
        if ((m_Styles & STYLE_BLOCK_LABELS) && segment > 0) {
            CString text = I_NumberText(cum, m_bScaleIntegerY);
            _I_BarLabel(dc, text, x + (threeD ? d : 0), threeD ? start - h : start, y0, r);
        }
    }
    dc->RestoreDC(saved);
}

// ---- legends -----------------------------------------------------------------------------------

void CQorChart::I_BlockLegendRows(const std::vector<int>& entries, int y)
{
    // The entries are indexes into m_Subcharts and are not checked here. The callers compute y
    // from the same row height as below, so a change to r has to be made in all three methods or
    // the rows are no longer centred.
    CDC* dc = m_pMemDC;
    int n = (int)entries.size();
    if (!dc || n == 0)
        return;
    const CRect l = m_LegendRect;
    int W = l.Width(), H = l.Height();
    int boxLeft = l.left + W / 6, boxRight = l.right - W / 6;
    int centre = l.left + W / 2;
    // A row takes at most a quarter of the legend height: at 120 pixels, 2 entries get 30 each and
    // 6 entries get 20.
    int r = H / 4 < H / n ? H / 4 : H / n;
    double f = m_dPrintFaktor;
    int saved = dc->SaveDC();
    dc->IntersectClipRect(l.left + 2, l.top + 2, l.right - 1, l.bottom - 1);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(m_TextColor);
    CFont font;
    if (m_pChartFont && I_MakeFont(font, m_pChartFont, f * 0.85))
        dc->SelectObject(&font);
    for (int index : entries) {
        CChartContent* series = m_Subcharts[index];
        CString text = series->GetHiValname();
        bool cut = false;
        // Shortens the name until it fits the legend width, then the dot replaces the last
        // remaining character: if five letters of "Revenue" fit, the result is "Reve.".
        while (!text.IsEmpty() && dc->GetTextExtent(text).cx > W) {
            text = text.Left(text.GetLength() - 1);
            cut = true;
        }
        if (cut && !text.IsEmpty())
            text = text.Left(text.GetLength() - 1) + L".";
        CSize extent = dc->GetTextExtent(text);
        int th = extent.cy;
        // The name takes the top of the row and the sample box the rest, less a gap of 5 pixels
        // times the print factor before the next row.
        int bottom = y + r - _I_Trunc(f * 5.0);
        CBrush brush;
        _I_BandBrush(brush, series);
        {
            _I_Selected selectedBrush(dc, brush.GetSafeHandle());
            dc->Rectangle(boxLeft, y + th, boxRight, bottom);
        }
        dc->Draw3dRect(boxLeft, y + th, boxRight - boxLeft, bottom - y - th, ::GetSysColor(COLOR_BTNSHADOW),
                       ::GetSysColor(COLOR_3DLIGHT));
        dc->TextOut(centre - extent.cx / 2, y, text);
        y += r;
    }
    dc->RestoreDC(saved);
}

void CQorChart::PaintBlockLegend()
{
    std::vector<int> entries;
    // Only the active flag decides; the chart mode of a series is not looked at.
    for (INT_PTR i = 0; i < m_Subcharts.GetSize(); ++i)
        if (m_Subcharts[i]->GetChartActive())
            entries.push_back((int)i);
    int n = (int)entries.size();
    if (n == 0)
        return;
    int H = m_LegendRect.Height();
    int r = H / 4 < H / n ? H / 4 : H / n;
    // Centres the rows: with H = 120 and 2 entries, r is 30 and the first row starts 1 + 60 - 30 =
    // 31 pixels below the legend's top.
    I_BlockLegendRows(entries, m_LegendRect.top + 1 + H / 2 - (r / 2) * n);
}

void CQorChart::PaintMultiBlockLegend()
{
    int group = m_nMultiblockGroup < 1 ? 1 : m_nMultiblockGroup;
    // As group is at least 1, this also covers an empty series list.
    if (group > m_Subcharts.GetSize())
        return;
    std::vector<int> entries;
    // One row per position in a group, named after series 0 to group - 1, whether they are active
    // or not.
    for (int i = 0; i < group; ++i)
        entries.push_back(i);
    int H = m_LegendRect.Height();
    int r = H / 4 < H / group ? H / 4 : H / group;
    I_BlockLegendRows(entries, m_LegendRect.top + H / 2 - (r / 2) * group);
}

// ---- block sequence ---------------------------------------------------------------------------

void CQorChart::I_PaintBlockSequence()
{
    // Paints the second and later groups one after another by switching active flags, since the
    // bar scale and the first bar depend on the first active series. With entries 1, 3, 5 it draws
    // series 2 to 3, then 4 to 5. Group 0 is not drawn here.
    int n = (int)m_BlockSequence.GetSize();
    if (n == 0)
        return;
    int count = (int)m_Subcharts.GetSize();
    // Entries may exceed the series list; such indexes are skipped. A range with from > to, as a
    // descending sequence gives, does nothing.
    auto activate = [&](int from, int to, bool active) {
        for (int i = from; i <= to; ++i)
            if (i >= 0 && i < count)
                m_Subcharts[i]->SetChartActive(active);
    };
    int p = 0;
    for (int k = 0; k < n; ++k) {
        // Switches off the group ending at this entry, so that only the next group is active
        // during DrawValues.
        activate(p, m_BlockSequence[k], false);
        if (k + 1 < n) {
            activate(m_BlockSequence[k] + 1, m_BlockSequence[k + 1], true);
            DrawValues();
            activate(m_BlockSequence[k] + 1, m_BlockSequence[k + 1], false);
        }
        p = m_BlockSequence[k] + 1;
    }
    // Afterwards the first group is active and the later ones are inactive, whatever their flags
    // were before; series behind the last entry keep theirs.
    activate(0, m_BlockSequence[0], true);
}
