// The value curves on the chart's memory DC: the line painter and its
// antialiasing, markers, the hit-point table and series the scales cannot
// place. Nothing here reads the screen.
#include <gtest/gtest.h>
#include "ChartTestUtil.h"
#include <set>
#include <utility>

using namespace charttest;

namespace {

// Checks the chart's curves, markers, lines and legend by reading pixels from memory DCs and by
// comparing the hit table with computed positions. The line tests draw straight onto a small
// bitmap; the curve and legend tests create a chart in a host window, add series, call DrawChart
// and then look at the plot. Expected pixels repeat the painter's own arithmetic, including
// truncation toward zero, so a change of rounding there shows up here. Derived chart classes
// record the user-drawn markers as text instead of painting them.
const COLORREF kChartValuesWhite = RGB(255, 255, 255);

// A white 24 x 24 bitmap in a memory DC.
struct Canvas
{
    CDC dc;
    CBitmap bitmap;
    HGDIOBJ old = nullptr;
    Canvas()
    {
        // The bitmap is made compatible with the screen DC because a fresh memory DC holds a
        // monochrome bitmap, and one compatible with that would lose the colours.
        CClientDC screen(nullptr);
        EXPECT_TRUE(dc.CreateCompatibleDC(&screen));
        EXPECT_TRUE(bitmap.CreateCompatibleBitmap(&screen, 24, 24));
        old = ::SelectObject(dc.GetSafeHdc(), bitmap.GetSafeHandle());
        dc.FillSolidRect(0, 0, 24, 24, kChartValuesWhite);
    }
    // Puts the first bitmap back before the members are destroyed, as GDI does not delete a bitmap
    // that is still selected into a DC.
    ~Canvas() { ::SelectObject(dc.GetSafeHdc(), old); }
    // The pixels that are not white.
    std::set<std::pair<int, int>> Inked()
    {
        // A set lets a test compare the whole drawing at once: an extra pixel fails it just as a
        // missing one does.
        std::set<std::pair<int, int>> out;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x)
                if (dc.GetPixel(x, y) != kChartValuesWhite)
                    out.insert({x, y});
        return out;
    }
};

struct ChartValuesHost
{
    CHostWindow window;
    ChartValuesHost() { EXPECT_TRUE(window.Open(40, 40, 400, 300)); }
};

// A chart of values 0 to 100 on both axes, plot background white, no scales
// or grid in the plot.
void PlainChart(CChartProbe& chart, ChartValuesHost& host)
{
    // A failed ASSERT leaves this helper but not the test that called it, which then runs on.
    ASSERT_TRUE(chart.CreateChart(0, 0, 400, 300, WS_CHILD | WS_VISIBLE, &host.window, 100));
    chart.SetChartBkColor(kChartValuesWhite);
    chart.SetChartTextColor(RGB(0, 0, 0));
    chart.SetChartStyles(0);
    // A range of 100 makes the expected position v / (100.0 / width) in the tests below.
    chart.SetScalaRange(0.0, 100.0);
}

// Row by row, with the right and bottom edges included, because PaintValues lets points land on
// them. Two such lists are equal when the plots look the same.
std::vector<COLORREF> PlotPixels(CChartProbe& chart)
{
    std::vector<COLORREF> out;
    CRect r = chart.PlotRect();
    for (int y = r.top; y <= r.bottom; ++y)
        for (int x = r.left; x <= r.right; ++x)
            out.push_back(chart.GetMemDC()->GetPixel(x, y));
    return out;
}

} // namespace

TEST(ChartDrawLine, DiagonalSetsOnePixelPerColumn)
{
    CQorChart chart;
    Canvas canvas;
    chart.DrawLine(&canvas.dc, 0, 0, 10, 5, RGB(0, 0, 0), 0, 0, false);
    std::set<std::pair<int, int>> expected;
    // y grows by 0.5 a column and is truncated, so two columns share a row: 0, 0, 1, 1 and so on
    // up to 5 at column 10.
    for (int i = 0; i <= 10; ++i)
        expected.insert({i, i / 2});
    EXPECT_EQ(expected, canvas.Inked());
    // The end point belongs to the line.
    EXPECT_EQ(RGB(0, 0, 0), canvas.dc.GetPixel(10, 5));
}

TEST(ChartDrawLine, AntialiasPixelBlendsByTheFraction)
{
    CChartProbe chart;
    const COLORREF black = RGB(0, 0, 0), grey = RGB(200, 200, 200);
    // The fraction 0.25 stays with the background here and 0.75 goes to the colour: 200 x 0.75 =
    // 150. The other side gets the remaining 50.
    EXPECT_EQ(RGB(150, 150, 150), chart.AntialiasPixel(black, grey, 3.25, true));
    EXPECT_EQ(RGB(50, 50, 50), chart.AntialiasPixel(black, grey, 3.25, false));
    // On a whole pixel the lower side keeps its background, the upper side
    // takes the full colour.
    EXPECT_EQ(RGB(1, 2, 3), chart.AntialiasPixel(RGB(1, 2, 3), grey, 3.0, false));
    EXPECT_EQ(grey, chart.AntialiasPixel(RGB(1, 2, 3), grey, 3.0, true));
    // Each channel on its own, truncated.
    EXPECT_EQ(RGB(63, 191, 0), chart.AntialiasPixel(RGB(255, 0, 0), RGB(0, 255, 0), 7.75, false));
}

TEST(ChartDrawLine, AntialiasedNeighboursAboveAndBelow)
{
    CQorChart chart;
    Canvas canvas;
    const COLORREF black = RGB(0, 0, 0);
    // Ten steps right and five down, so y lies on a whole pixel in the even columns and halfway
    // between two in the odd ones.
    chart.DrawLine(&canvas.dc, 2, 10, 12, 15, black, 0, 0, true);
    for (int i = 0; i <= 10; ++i) {
        int x = 2 + i, y = 10 + i / 2;
        EXPECT_EQ(black, canvas.dc.GetPixel(x, y)) << i;
        if (i % 2 == 1) {
            // y = n.5: half the colour on either side.
            EXPECT_EQ(RGB(127, 127, 127), canvas.dc.GetPixel(x, y - 1)) << i;
            EXPECT_EQ(RGB(127, 127, 127), canvas.dc.GetPixel(x, y + 1)) << i;
        } else {
            // On a whole row the upper neighbour takes the full colour and the lower one stays as
            // it was.
            EXPECT_EQ(black, canvas.dc.GetPixel(x, y - 1)) << i;
            EXPECT_EQ(kChartValuesWhite, canvas.dc.GetPixel(x, y + 1)) << i;
        }
    }
    // A steep line blends its left and right neighbours instead.
    Canvas steep;
    // Sixteen steps down and four across make x grow by 0.25 a step; the row y = 7 is step 5.
    chart.DrawLine(&steep.dc, 5, 2, 9, 18, black, 0, 0, true);
    // x = 6.25 at y = 7: a quarter of the colour to the right, three
    // quarters to the left.
    EXPECT_EQ(black, steep.dc.GetPixel(6, 7));
    EXPECT_EQ(RGB(63, 63, 63), steep.dc.GetPixel(5, 7));
    EXPECT_EQ(RGB(191, 191, 191), steep.dc.GetPixel(7, 7));
}

// Runs each line in both drawing modes and compares all inked pixels, so a blended neighbour
// beside a straight line would fail the test. The leftward and upward cases cover negative steps,
// the last one a line of a single pixel.
TEST(ChartDrawLine, AxisParallelAndZeroLengthLinesAreExact)
{
    CQorChart chart;
    struct Case
    {
        int x1, y1, x2, y2;
        std::set<std::pair<int, int>> pixels;
    };
    std::set<std::pair<int, int>> horizontal, leftwards, vertical, upwards;
    for (int i = 0; i < 10; ++i) {
        horizontal.insert({2 + i, 3});
        leftwards.insert({20 - i, 7});
        vertical.insert({4, 5 + i});
        upwards.insert({9, 20 - i});
    }
    std::vector<Case> cases = {{2, 3, 11, 3, horizontal},
                               {20, 7, 11, 7, leftwards},
                               {4, 5, 4, 14, vertical},
                               {9, 20, 9, 11, upwards},
                               {6, 6, 6, 6, {{6, 6}}}};
    for (bool antialias : {false, true}) {
        for (const Case& c : cases) {
            // A new canvas per case, as Inked reports everything drawn so far.
            Canvas canvas;
            chart.DrawLine(&canvas.dc, c.x1, c.y1, c.x2, c.y2, RGB(10, 20, 30), 0, 0, antialias);
            EXPECT_EQ(c.pixels, canvas.Inked()) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2
                                                << " antialias " << antialias;
        }
    }
}

// Two active series with different vertical scales and one inactive one. The table must hold two
// entries per value in series order, upper before lower, and nothing of the inactive series.
TEST(ChartCurves, HitTableHoldsEveryPointOfTwoSeries)
{
    ChartValuesHost host;
    CChartProbe chart;
    PlainChart(chart, host);
    CChartContent* a = AddSeries(chart, L"A", L"a");
    CChartContent* b = AddSeries(chart, L"B", L"b");
    CChartContent* off = AddSeries(chart, L"C", L"c");
    a->InsertValue(0.0, 50.0, 10.0);
    a->InsertValue(100.0, 100.0, 0.0);
    // This scale runs from -50 to 50, so the upper value 0 stands at half height and the lower
    // value -50 on the bottom edge.
    b->SetScalaBottom(-50.0);
    b->SetScalaTop(50.0);
    b->InsertValue(25.0, 0.0, -50.0);
    off->InsertValue(50.0, 50.0, 50.0);
    off->SetChartActive(false);
    chart.DrawChart(true);
    CRect r = chart.PlotRect();
    // The same division and truncation as in PaintValues; another order of operations could differ
    // by a pixel.
    auto x = [&](double v) { return r.left + (int)(v / (100.0 / r.Width())); };
    auto y = [&](double v, double bottom) { return r.bottom - (int)((v - bottom) / (100.0 / r.Height())); };
    auto entry = [](int s, int j, int u, int px, int py) {
        return std::to_string(s) + "." + std::to_string(j) + "." + std::to_string(u) + "@" + std::to_string(px) +
               "," + std::to_string(py);
    };
    std::vector<std::string> expected = {
        entry(0, 0, 1, x(0), y(50, 0)),    entry(0, 0, 0, x(0), y(10, 0)),
        entry(0, 1, 1, x(100), y(100, 0)), entry(0, 1, 0, x(100), y(0, 0)),
        entry(1, 0, 1, x(25), y(0, -50)),  entry(1, 0, 0, x(25), y(-50, -50))};
    EXPECT_EQ(expected, chart.HitTable());
    unsigned short value = 9, series = 9;
    bool upper = false;
    // The first series fills entries 0 to 3, so entry 4 is the upper point of the second series'
    // first value.
    ASSERT_TRUE(chart.ResolveAbsolutPoint(4, value, series, upper));
    EXPECT_EQ(0, value);
    EXPECT_EQ(1, series);
    EXPECT_TRUE(upper);
    // Six entries end at index 5. An index past the end is refused and leaves the outputs as they
    // were, which the next line checks on the series.
    EXPECT_FALSE(chart.ResolveAbsolutPoint(6, value, series, upper));
    EXPECT_EQ(1, series);
    // The curve of A runs from its first to its second upper point.
    int mid = (y(50, 0) + y(100, 0)) / 2, onLine = 0;
    // One row of tolerance either way, because the middle of the curve is rounded differently from
    // the mean of its ends.
    for (int dy = -1; dy <= 1; ++dy)
        onLine += chart.GetMemDC()->GetPixel(x(50), mid + dy) == RGB(0, 0, 0);
    EXPECT_GE(onLine, 1);
}

TEST(ChartCurves, TimeAxisFromTheFirstActiveSeries)
{
    ChartValuesHost host;
    CChartProbe chart;
    PlainChart(chart, host);
    chart.SetScalaRange(CString(L"20260101000000"), CString(L"20260102000000"));
    CChartContent* idle = AddSeries(chart, L"Aus", L"a");
    idle->InsertValue(50.0, 10.0, 10.0);
    // An inactive series at the front must not turn the axis into a numeric one.
    idle->SetChartActive(false);
    CChartContent* t = AddSeries(chart, L"Zeit", L"z");
    // Noon goes in first, yet the table below lists the earlier time at value 0: the series keeps
    // its values in order of time.
    t->InsertValue(CString(L"20260101120000"), 50.0, 50.0);
    t->InsertValue(CString(L"20251231180000"), 50.0, 50.0); // before the range: left of the plot
    CChartContent* numeric = AddSeries(chart, L"Zahl", L"n");
    numeric->InsertValue(50.0, 20.0, 20.0);
    chart.DrawChart(true);
    CRect r = chart.PlotRect();
    std::vector<std::string> table = chart.HitTable();
    // Two time values and one numeric value, two entries each.
    ASSERT_EQ(6u, table.size());
    int noon = r.left + (int)(43200 / (86400.0 / r.Width()));
    // Six hours before the start is -21600 seconds. The test fails if the wrapped unsigned span is
    // not read back as a negative number.
    int before = r.left + (int)(-21600 / (86400.0 / r.Width()));
    EXPECT_EQ("1.0.1@" + std::to_string(before) + "," + std::to_string(r.bottom - (int)(50 / (100.0 / r.Height()))),
              table[0]);
    // Compares the start of the entry, which fixes series, value, side and x but leaves y open.
    EXPECT_EQ(0u, table[2].find("1.1.1@" + std::to_string(noon) + ","));
    // The numeric series has no time text: it stands at the range start.
    EXPECT_EQ(0u, table[4].find("2.0.1@" + std::to_string(r.left) + ","));
}

TEST(ChartCurves, MarkersOfWidthOneVanish)
{
    ChartValuesHost host;
    CChartProbe chart;
    PlainChart(chart, host);
    CChartContent* s = AddSeries(chart, L"A", L"a");
    s->SetChartStyle(0x01); // markers only, lower points too
    s->SetDotColor(RGB(255, 0, 0));
    // Eleven values give 22 entries in the hit table, checked at the end.
    for (int i = 0; i <= 10; ++i)
        s->InsertValue(i * 10.0, 60.0, 30.0);
    // A style that the marker code does not handle provides the reference picture without markers.
    s->SetDotStyle(3); // no marker
    chart.DrawChart(true);
    std::vector<COLORREF> blank = PlotPixels(chart);
    s->SetDotWidth(1);
    // These three styles need a radius above 0, and width 1 gives 0. Style 8 is left out, as it
    // draws at radius 0 too.
    for (DWORD style : {1u, 2u, 4u}) {
        s->SetDotStyle(style);
        chart.DrawChart(true);
        EXPECT_TRUE(blank == PlotPixels(chart)) << "dot style " << style;
    }
    // A wider square marks the point: from (x - r, y - r), 2r wide.
    s->SetDotWidth(9);
    s->SetDotStyle(1);
    chart.DrawChart(true);
    CRect r = chart.PlotRect();
    std::vector<std::string> table = chart.HitTable();
    int x = r.left + (int)(50 / (100.0 / r.Width())), y = r.bottom - (int)(60 / (100.0 / r.Height()));
    // Width 9 gives radius 4, so the square covers x - 4 to x + 3 and leaves x + 4 white.
    EXPECT_EQ(RGB(255, 0, 0), chart.GetMemDC()->GetPixel(x - 4, y - 4));
    EXPECT_EQ(RGB(255, 0, 0), chart.GetMemDC()->GetPixel(x + 3, y + 3));
    EXPECT_EQ(kChartValuesWhite, chart.GetMemDC()->GetPixel(x + 4, y + 4));
    // Without style bit 0x01 the lower points get none.
    s->SetChartStyle(0);
    // Style 0 removes the lower markers but not the lower entries: the table still has all 22.
    chart.DrawChart(true);
    int yLow = r.bottom - (int)(30 / (100.0 / r.Height()));
    EXPECT_EQ(kChartValuesWhite, chart.GetMemDC()->GetPixel(x, yLow));
    EXPECT_EQ(RGB(255, 0, 0), chart.GetMemDC()->GetPixel(x, y));
    EXPECT_EQ(22u, chart.HitTable().size());
}

TEST(ChartCurves, SeriesTheScalesCannotPlaceDrawNothing)
{
    ChartValuesHost host;
    CChartProbe chart;
    PlainChart(chart, host);
    CChartContent* empty = AddSeries(chart, L"Leer", L"l");
    for (CChartContent* s : {empty}) {
        // Bits 0x10, 0x04, 0x02 and 0x01 together ask for curves, band, vertical lines and lower
        // points, so a series that were placed after all would leave pixels.
        s->SetChartStyle(0x17);
        s->SetPatternColor(RGB(0, 200, 0));
    }
    // The reference is painted before the series has values.
    chart.DrawChart(true);
    std::vector<COLORREF> blank = PlotPixels(chart);

    // A series without a vertical span adds no points and no pixels.
    empty->SetScalaBottom(40.0);
    empty->SetScalaTop(40.0);
    empty->InsertValue(10.0, 80.0, 20.0);
    empty->InsertValue(90.0, 20.0, 10.0);
    chart.DrawChart(true);
    // The series is skipped before its points are collected, so the mouse handling finds nothing
    // either.
    EXPECT_TRUE(chart.HitTable().empty());
    EXPECT_TRUE(blank == PlotPixels(chart));

    // Nor does any series in an X range without width.
    empty->SetScalaTop(100.0);
    chart.SetScalaRange(30.0, 30.0);
    chart.DrawChart(true);
    EXPECT_TRUE(chart.HitTable().empty());
    EXPECT_TRUE(blank == PlotPixels(chart));
    // Nor in a time range without length.
    CChartContent* t = AddSeries(chart, L"Zeit", L"z");
    // With the numeric series inactive the time series comes first and makes the axis a time axis.
    empty->SetChartActive(false);
    t->InsertValue(CString(L"20260101120000"), 50.0, 50.0);
    // Equal start and end give a span of 0 seconds, which PaintValues must catch before dividing
    // by it.
    chart.SetScalaRange(CString(L"20260101120000"), CString(L"20260101120000"));
    chart.DrawChart(true);
    EXPECT_TRUE(chart.HitTable().empty());
}

TEST(ChartCurves, EqualXValuesAndConstantValuesDraw)
{
    ChartValuesHost host;
    CChartProbe chart;
    PlainChart(chart, host);
    CChartContent* s = AddSeries(chart, L"Stufe", L"s");
    // Curves for both sides plus vertical lines, but no band.
    s->SetChartStyle(0x13);
    s->SetPenColor(RGB(0, 0, 255));
    s->SetDotStyle(0);
    // Equal X values go before the ones there: 20, 80, 80 at X 50.
    s->InsertValue(50.0, 80.0, 80.0);
    s->InsertValue(50.0, 80.0, 80.0);
    s->InsertValue(50.0, 20.0, 20.0);
    s->InsertValue(90.0, 80.0, 80.0);
    // Both line painters have to cope with a segment that is purely vertical or purely horizontal.
    for (bool antialias : {false, true}) {
        chart.SetUseLineAntialias(antialias);
        chart.DrawChart(true);
        CRect r = chart.PlotRect();
        int x = r.left + (int)(50 / (100.0 / r.Width()));
        int y80 = r.bottom - (int)(80 / (100.0 / r.Height())), y20 = r.bottom - (int)(20 / (100.0 / r.Height()));
        EXPECT_EQ(8u, chart.HitTable().size());
        // The step up at X 50 and the constant run after it.
        EXPECT_EQ(RGB(0, 0, 255), chart.GetMemDC()->GetPixel(x, (y80 + y20) / 2)) << antialias;
        int x90 = r.left + (int)(90 / (100.0 / r.Width()));
        EXPECT_EQ(RGB(0, 0, 255), chart.GetMemDC()->GetPixel((x + x90) / 2, y80)) << antialias;
        // An antialiased constant run has no blended neighbours.
        if (antialias) {
            // The step on the Y axis is 0 here, which switches the blending off and leaves the row
            // below white.
            EXPECT_EQ(kChartValuesWhite, chart.GetMemDC()->GetPixel((x + x90) / 2, y80 + 1));
        }
    }
}

TEST(ChartLegend, WidthPercentIsClamped)
{
    CQorChart chart;
    chart.SetLegendWidthPercent(5);
    // 5 is raised to the lower limit 10 and 80 is cut to the upper limit 50, while 33 passes
    // unchanged.
    EXPECT_EQ(10, chart.GetLegendWidthPercent());
    chart.SetLegendWidthPercent(80);
    EXPECT_EQ(50, chart.GetLegendWidthPercent());
    chart.SetLegendWidthPercent(33);
    EXPECT_EQ(33, chart.GetLegendWidthPercent());
    chart.SetInfoCusor(32512);
    EXPECT_EQ(32512u, chart.GetInfoCursor());
    chart.SetHitTolleranz(7);
    EXPECT_EQ(7, chart.GetHitTolleranz());
    EXPECT_FALSE(chart.GetUseLineAntialias());
    // Without a Gantt hit there is no period to report.
    EXPECT_THROW(chart.GetPeriodLastHitPoint(), CInvalidArgException*);
}

namespace {

// Records the legend's user markers and answers the owner-draw hook.
class CLegendChart : public CChartProbe
{
public:
    // One text per call: "x,y upper series entry".
    std::vector<std::string> dots;
    bool ownerDraws = false;
    // The return value tells the chart whether the legend is done. The fill is far larger than the
    // legend on purpose, so that the clipping can be tested.
    bool OwnerDrawLegendCompelete(CDC* dc, CRect) override
    {
        if (ownerDraws)
            dc->FillSolidRect(0, 0, 400, 140, RGB(255, 0, 0));
        return ownerDraws;
    }
    // Replaces the painting by a record, which makes calls and their order comparable.
    void DrawUserDot(CDC*, int x, int y, double, bool upper, WORD series, WORD entry) override
    {
        dots.push_back(std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(upper) + " " +
                       std::to_string(series) + " " + std::to_string(entry));
    }
};

} // namespace

// No series has values, so each recorded marker comes from the legend. Six of eight series are
// active, and each row shows two samples, which makes twelve records.
TEST(ChartLegend, RowsOfTheActiveSeriesCentredInTheLegend)
{
    ChartValuesHost host;
    CLegendChart chart;
    ASSERT_TRUE(chart.CreateChart(0, 0, 400, 140, WS_CHILD | WS_VISIBLE, &host.window, 100));
    chart.SetChartBkColor(kChartValuesWhite);
    chart.SetChartStyles(0x4);
    std::vector<int> active;
    for (int i = 0; i < 8; ++i) {
        CChartContent* s = AddSeries(chart, L"Reihe", L"r");
        // Style 16 routes the samples to DrawUserDot.
        s->SetDotStyle(16);
        s->SetDotWidth(2);
        // Series 1 and 4 are skipped, so the row number and the series index differ from the
        // second row on.
        s->SetChartActive(i != 1 && i != 4);
        if (i % 2 == 0)
            s->SetHiValShort(L"max");
        if (i != 1 && i != 4)
            active.push_back(i);
    }
    chart.DrawChart(true);
    CRect legend = chart.GetLegendRect();
    // The row height worked out below holds for this legend height, so the test stops if the
    // layout gives another.
    ASSERT_EQ(100, legend.Height());
    ASSERT_EQ(6u, active.size());
    // Rows of min(96 div 6, 100 div 4) = 16 from y0 = 50 - 48 + top; the
    // marker sample sits under the name (its text height) by the marker width.
    int th = chart.GetMemDC()->GetTextExtent(CString(L"Reihe")).cy;
    int nameX = legend.left + (legend.Width() - chart.GetMemDC()->GetTextExtent(CString(L"Reihe")).cx) / 2;
    int labelX = legend.Width() / 2 + legend.left + 5;
    // The sample runs from the left to before the upper label (or the name
    // when there is no label).
    int xl = legend.left + 2 + 2;
    std::vector<std::string> expected;
    for (int i = 0; i < 6; ++i) {
        // Rows follow each other at 16 pixels, and the sample lies one text height plus the marker
        // width below the row's start.
        int y = 16 * i + (legend.top + 2) + 2 + th + 2;
        // The even series carry an upper label, so their sample ends before the label; the others
        // run up to the name.
        int xr = (active[i] % 2 == 0 ? labelX : nameX) - 2 - 2;
        for (int x : {xl, xr})
            expected.push_back(std::to_string(x) + "," + std::to_string(y) + " 1 " + std::to_string(active[i]) + " " +
                               std::to_string(i));
    }
    EXPECT_EQ(expected, chart.dots);
    // The comma operator switches the legend off first and then reads its rectangle, which must be
    // empty.
    EXPECT_EQ(CRect(0, 0, 0, 0), (chart.SetChartStyles(0), chart.GetLegendRect()));
}

TEST(ChartLegend, OwnerDrawnLegendIsClippedToItsInterior)
{
    ChartValuesHost host;
    CLegendChart chart;
    ASSERT_TRUE(chart.CreateChart(0, 0, 400, 140, WS_CHILD | WS_VISIBLE, &host.window, 100));
    chart.SetChartBkColor(kChartValuesWhite);
    chart.SetChartStyles(0x4 | 0x200000);
    AddSeries(chart, L"Reihe", L"r")->SetDotStyle(16);
    chart.ownerDraws = true;
    chart.DrawChart(true);
    CRect legend = chart.GetLegendRect();
    CDC* dc = chart.GetMemDC();
    // When the hook reports the legend as drawn, the standard rows must not follow.
    EXPECT_TRUE(chart.dots.empty());
    // The interior begins two pixels from the left and top edges: +2 is painted, while +1 must
    // keep its own colour.
    EXPECT_EQ(RGB(255, 0, 0), dc->GetPixel(legend.left + 2, legend.top + 2));
    EXPECT_EQ(RGB(255, 0, 0), dc->GetPixel(legend.right - 2, legend.bottom - 2));
    EXPECT_NE(RGB(255, 0, 0), dc->GetPixel(legend.left + 1, legend.top + 10));
    EXPECT_NE(RGB(255, 0, 0), dc->GetPixel(legend.right - 1, legend.top + 10));
    // The hook filled from (0,0), so red here would mean that the clip was missing.
    EXPECT_NE(RGB(255, 0, 0), dc->GetPixel(5, 5));
    // Returning false lets the standard legend follow.
    chart.ownerDraws = false;
    chart.DrawChart(true);
    // One series makes one row, with a sample at its left and one at its right end.
    EXPECT_EQ(2u, chart.dots.size());
}

namespace {

class CDotChart : public CChartProbe
{
public:
    std::vector<std::string> dots;
    // Like the legend recorder, but also notes the print factor as a whole number after the
    // position.
    void DrawUserDot(CDC*, int x, int y, double f, bool upper, WORD series, WORD entry) override
    {
        dots.push_back(std::to_string(x) + "," + std::to_string(y) + " " + std::to_string((int)f) + " " +
                       std::to_string(upper) + " " + std::to_string(series) + " " + std::to_string(entry));
    }
};

} // namespace

TEST(ChartCurves, VerticalLinesAndTrianglesPointIntoTheBand)
{
    ChartValuesHost host;
    CChartProbe chart;
    PlainChart(chart, host);
    const COLORREF pen = RGB(0, 0, 255), dot = RGB(255, 0, 0);
    // The series are shifted by 5 against each other and their values lie 30 apart, so no two
    // share an X position.
    for (int i = 0; i < 3; ++i) {
        CChartContent* s = AddSeries(chart, L"S", L"s");
        s->SetChartStyle(0x13);
        s->SetPenColor(pen);
        s->SetDotColor(dot);
        s->SetDotStyle(2);
        // Radius 4, which puts the test points at a distance of 3 just inside the wide end of each
        // triangle.
        s->SetDotWidth(9);
        for (int j = 0; j < 3; ++j)
            s->InsertValue(10.0 + 5 * i + 30 * j, 70.0, 30.0);
    }
    chart.DrawChart(true);
    CRect r = chart.PlotRect();
    CDC* dc = chart.GetMemDC();
    auto px = [&](double v) { return r.left + (int)(v / (100.0 / r.Width())); };
    auto py = [&](double v) { return r.bottom - (int)(v / (100.0 / r.Height())); };
    for (int i = 0; i < 3; ++i) {
        int x = px(10.0 + 5 * i);
        // Every series' first value has its vertical line.
        EXPECT_EQ(pen, dc->GetPixel(x, py(50))) << i;
        // Upper triangle, tip down: wide at the top; lower one, tip up.
        EXPECT_EQ(dot, dc->GetPixel(x - 3, py(70) - 3)) << i;
        EXPECT_NE(dot, dc->GetPixel(x - 3, py(70) + 3)) << i;
        EXPECT_EQ(dot, dc->GetPixel(x - 3, py(30) + 3)) << i;
        EXPECT_NE(dot, dc->GetPixel(x - 3, py(30) - 3)) << i;
    }
}

TEST(ChartCurves, PrintFactorScalesTheMarkers)
{
    ChartValuesHost host;
    CChartProbe chart;
    PlainChart(chart, host);
    CChartContent* s = AddSeries(chart, L"S", L"s");
    // No curves, lines or lower markers, so the plot holds a single square.
    s->SetChartStyle(0);
    s->SetDotColor(RGB(255, 0, 0));
    s->SetDotWidth(9);
    s->InsertValue(50.0, 50.0, 50.0);
    chart.SetPrintFaktor(2.0);
    chart.DrawChart(true);
    // Read after the paint, so that the positions refer to the layout made with the factor.
    CRect r = chart.PlotRect();
    CDC* dc = chart.GetMemDC();
    int x = r.left + (int)(50 / (100.0 / r.Width())), y = r.bottom - (int)(50 / (100.0 / r.Height()));
    // r = trunc((9 div 2) x 2) = 8: a square 16 pixels wide.
    EXPECT_EQ(RGB(255, 0, 0), dc->GetPixel(x - 8, y - 8));
    // The square runs from x - 8 to x + 7; the pixels just outside must stay white.
    EXPECT_EQ(RGB(255, 0, 0), dc->GetPixel(x + 7, y + 7));
    EXPECT_EQ(kChartValuesWhite, dc->GetPixel(x + 8, y + 8));
    EXPECT_EQ(kChartValuesWhite, dc->GetPixel(x - 9, y));
}

TEST(ChartCurves, DotAndDrawValues)
{
    ChartValuesHost host;
    CDotChart chart;
    PlainChart(chart, host);
    CChartContent* s = AddSeries(chart, L"S", L"s");
    s->SetChartStyle(0x01);
    s->SetDotColor(RGB(255, 0, 0));
    s->SetDotWidth(9);
    s->SetDotStyle(2);
    // The series is still empty, so this paint just supplies a surface without markers.
    chart.DrawChart(true);
    CDC* dc = chart.GetMemDC();
    // A triangle at the centre and, with bit 0x01, one 10 pixels lower
    // pointing up.
    chart.Dot(CPoint(100, 100), s, 0, 3);
    EXPECT_EQ(RGB(255, 0, 0), dc->GetPixel(97, 97));
    EXPECT_EQ(RGB(255, 0, 0), dc->GetPixel(97, 113));
    EXPECT_NE(RGB(255, 0, 0), dc->GetPixel(97, 107));
    s->SetDotStyle(16);
    // The indexes reach the hook unchanged even though the chart has a single series, and bit 0x01
    // adds no second call for this style.
    chart.Dot(CPoint(120, 90), s, 4, 7);
    EXPECT_EQ((std::vector<std::string>{"120,90 1 1 4 7"}), chart.dots);

    // DrawValues paints the data layers once more over what is there.
    chart.dots.clear();
    s->InsertValue(50.0, 60.0, 40.0);
    // The value came in after the last full paint, so the table and the two records can stem from
    // this call alone.
    chart.DrawValues();
    EXPECT_EQ(2u, chart.HitTable().size());
    ASSERT_EQ(2u, chart.dots.size());
    // Cuts off the position and compares factor, side, series and entry. The lower point has entry
    // 1 because entries count table rows, not values.
    EXPECT_EQ(" 1 1 0 0", chart.dots[0].substr(chart.dots[0].find(' ')));
    EXPECT_EQ(" 1 0 0 1", chart.dots[1].substr(chart.dots[1].find(' ')));
}

TEST(ChartDrawLine, ALineFarOffTheSurfaceDrawsItsVisiblePart)
{
    CQorChart chart;
    Canvas canvas;
    // Two hundred million steps, of which two dozen fall on the bitmap.
    DWORD start = ::GetTickCount();
    // x grows by 20 / 200000000 a step, so the line stays in column 0 over all 24 rows of the
    // bitmap.
    chart.DrawLine(&canvas.dc, 0, 0, 20, 200000000, RGB(0, 0, 0), 0, 0, false);
    std::set<std::pair<int, int>> column;
    for (int y = 0; y < 24; ++y)
        column.insert({0, y});
    EXPECT_EQ(column, canvas.Inked());
    Canvas blended;
    chart.DrawLine(&blended.dc, 0, 0, 20, 200000000, RGB(0, 0, 0), 0, 0, true);
    // Covers both lines drawn so far. The unsigned difference stays right even if the tick counter
    // wraps in between.
    EXPECT_LT(::GetTickCount() - start, 5000u);
    EXPECT_EQ(RGB(0, 0, 0), blended.dc.GetPixel(0, 23));

    // A value far beyond its scale, through the curves.
    ChartValuesHost host;
    CChartProbe probe;
    PlainChart(probe, host);
    // Sends the curves through the chart's own line painter instead of GDI's.
    probe.SetUseLineAntialias(true);
    CChartContent* s = AddSeries(probe, L"Spitze", L"s");
    s->SetDotStyle(0);
    s->InsertValue(10.0, 50.0, 50.0);
    // Far more than an int can hold as a pixel offset, so the offset has to stop at its bound.
    s->InsertValue(20.0, 1e12, 50.0);
    s->InsertValue(30.0, 50.0, 50.0);
    start = ::GetTickCount();
    probe.DrawChart(true);
    EXPECT_LT(::GetTickCount() - start, 10000u);
    CRect r = probe.PlotRect();
    int x10 = r.left + (int)(10 / (100.0 / r.Width())), x20 = r.left + (int)(20 / (100.0 / r.Width()));
    // The steep rise leaves the plot at its top.
    int inked = 0;
    // Searches the whole stretch between the two values, as the column where the rise crosses the
    // top depends on the plot's size.
    for (int x = x10; x <= x20; ++x)
        inked += probe.GetMemDC()->GetPixel(x, r.top) == RGB(0, 0, 0);
    EXPECT_GE(inked, 1);
    // Entry 2 is the upper point of the second value. Its x is normal, and its y lies exactly 1 <<
    // 28 above the bottom edge.
    EXPECT_EQ("0.1.1@" + std::to_string(x20) + "," + std::to_string(r.bottom - (1 << 28)), probe.HitTable()[2]);
}
