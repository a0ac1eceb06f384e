// Blocks, pie, Gantt bars, spider web and tachometer: geometry, hit areas
// and the settings the painters cannot divide by.
#include <gtest/gtest.h>
#include "ChartTestUtil.h"
#include <math.h>
#include <string>
#include <vector>

using namespace charttest;

namespace {

// The background set by BareChart; a pixel of any other colour was painted by the form.
const COLORREF kWhite = RGB(255, 255, 255);

struct Host
{
    // Tests declare the Host before the chart, so the chart is destroyed first and its parent
    // window outlives it.
    CHostWindow window;
    // A constructor cannot use ASSERT, so a failed Open is only recorded here and the test goes
    // on.
    Host(int cx = 400, int cy = 300) { EXPECT_TRUE(window.Open(40, 40, cx, cy)); }
};

// A chart without frame, title or scales: the plot is (40, 1) - (360, 280).
void BareChart(CChartProbe& chart, Host& host, WORD mode, int cx = 400, int cy = 300)
{
    // ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(chart.CreateChart(0, 0, cx, cy, WS_CHILD | WS_VISIBLE, &host.window, 100));
    chart.SetChartBkColor(kWhite);
    chart.SetChartTextColor(RGB(0, 0, 0));
    // Clears every style, so tests that need STYLE_HIT_POINTS or others must set them after
    // calling BareChart.
    chart.SetChartStyles(0);
    chart.SetScalaVisible(false, false);
    chart.SetDisplayMode(mode);
}

// One series with one value at x = 0, hence one bar. The black pen makes the outline easy to tell
// from the face.
CChartContent* BlockSeries(CQorChart& chart, double value, COLORREF pattern, const wchar_t* name = L"Block")
{
    CChartContent* s = AddSeries(chart, name, L"B");
    s->InsertValue(0.0, value, 0.0);
    s->SetChartMode(CChartContent::MODE_BLOCK);
    s->SetPatternColor(pattern);
    s->SetPenColor(RGB(0, 0, 0));
    s->SetHiValName(name);
    return s;
}

void MoveMouse(CQorChart& chart, int x, int y)
{
    // SendMessage returns only after the handler has run, so the hit state can be read on the next
    // line. The coordinates are those of the client area, and the real mouse pointer does not
    // move.
    chart.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
}

} // namespace

// ---- blocks ---------------------------------------------------------------------

TEST(ChartBlocks, HalfColorMixesByThePercent)
{
    CChartProbe chart;
    // The percentage is the share of the first colour: 45 % of 200 red is 90, and the remaining 55
    // % of 200 blue is 110.
    EXPECT_EQ(RGB(90, 0, 110), chart.HalfColor(RGB(200, 0, 0), RGB(0, 0, 200), 45));
    EXPECT_EQ(RGB(200, 0, 0), chart.HalfColor(RGB(200, 0, 0), RGB(0, 0, 200), 100));
    // Both halves full: the sum is capped at 255.
    EXPECT_EQ(RGB(255, 255, 255), chart.HalfColor(RGB(255, 255, 255), RGB(255, 255, 255), 50));
}

TEST(ChartBlocks, BlockSequenceEntriesAndOutOfRange)
{
    CQorChart chart;
    EXPECT_EQ(0, chart.GetBlockSequenceCount());
    EXPECT_EQ(0, chart.GetBlockSequenceLastByID(-1));
    // Each entry is the index of the last series in a group, not the size of the group.
    chart.SetBlockSequence(2);
    chart.SetBlockSequence(5);
    EXPECT_EQ(2, chart.GetBlockSequenceCount());
    EXPECT_EQ(2, chart.GetBlockSequenceLastByID(0));
    EXPECT_EQ(5, chart.GetBlockSequenceLastByID(1));
    // An index outside the list gives 0 instead of an exception. As 0 could also be an entry,
    // callers should go by the count.
    EXPECT_EQ(0, chart.GetBlockSequenceLastByID(2));
    EXPECT_EQ(0, chart.GetBlockSequenceLastByID(-1));
    chart.ClearBlockSequence();
    EXPECT_EQ(0, chart.GetBlockSequenceCount());
}

TEST(ChartBlocks, BlockSequenceLeavesTheFirstGroupActive)
{
    Host host;
    CChartProbe chart;
    BareChart(chart, host, 6);
    for (int i = 0; i < 6; ++i)
        AddSeries(chart, L"S", L"s")->InsertValue(i * 10.0, 50.0, 0.0);
    // The entries 1, 3 and 5 split the six series into the groups 0-1, 2-3 and 4-5.
    chart.SetBlockSequence(1);
    chart.SetBlockSequence(3);
    chart.SetBlockSequence(5);
    chart.DrawChart(true);
    // After a draw the active flags themselves show the first group only, so anything that reads
    // them later sees series 2 to 5 as inactive.
    const bool expected[6] = {true, true, false, false, false, false};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(expected[i], chart.GetSubchartPointer(i)->GetChartActive()) << "series " << i;
}

TEST(ChartBlocks, BarRegionsListOwnsAndHandsOver)
{
    CBarRegions list;
    for (int i = 0; i < 3; ++i) {
        // The regions are created on the heap because the list takes them over and destroys those
        // it still holds on Reset.
        CRgn* r = new CRgn;
        r->CreateRectRgn(i * 10, 0, i * 10 + 5, 5);
        list.SetRegion(r);
    }
    EXPECT_EQ(3, list.GetCount());
    // Removal passes ownership to the caller, who has to delete the region. The entries behind it
    // move up, so the one that began at x = 20 now has index 1.
    CRgn* taken = list.RemoveRegion(1);
    EXPECT_EQ(2, list.GetCount());
    EXPECT_TRUE(taken->PtInRegion(12, 2));
    EXPECT_TRUE(list.GetRegion(1)->PtInRegion(22, 2));
    // MFC exceptions are thrown as pointers, so the expected type is a pointer too.
    EXPECT_THROW(list.GetRegion(2), CInvalidArgException*);
    EXPECT_THROW(list.RemoveRegion(-1), CInvalidArgException*);
    list.Reset();
    EXPECT_EQ(0, list.GetCount());
    // Reset left the handed-over region alone.
    EXPECT_TRUE(taken->PtInRegion(12, 2));
    taken->DeleteObject();
    delete taken;
}

// The block width starts at 20 pixels: a chart painted before any width is
// set (no automatic X scale) still has bars of 20 pixels.
TEST(ChartBlocks, FlatBarsRegionsAndFacesWithTheInitialWidth)
{
    Host host;
    CChartProbe chart;
    // Read before the window is created: the width of 20 comes from construction, not from a
    // paint.
    EXPECT_EQ(20, chart.GetBlockWidth());
    BareChart(chart, host, 3);
    BlockSeries(chart, 50.0, RGB(0, 0, 200));
    BlockSeries(chart, 25.0, RGB(0, 200, 0));
    AddSeries(chart, L"Kurve", L"K")->InsertValue(0.0, 10.0, 0.0); // no block: no slot
    BlockSeries(chart, 100.0, RGB(200, 0, 0));
    // Set after BareChart, which clears the styles. Without this flag the mouse checks below have
    // no hit areas to find.
    chart.SetChartStyles(CQorChart::STYLE_HIT_POINTS);
    chart.DrawChart(true);
    CRect plot = chart.PlotRect();
    ASSERT_EQ(3, chart.BarRegions().GetCount());
    // The width is shared among all four series, including the curve, but the curve takes no slot.
    // On a plot 320 wide each slot is 80, the bars stand at 80, 160 and 240, and the last quarter
    // stays empty.
    double w = plot.Width() / 4.0;
    double k = plot.Height() / 100.0;
    const int slots[3] = {0, 1, 2};
    const double values[3] = {50, 25, 100};
    for (int i = 0; i < 3; ++i) {
        int x = (int)(slots[i] * w + plot.left + w * 0.5);
        // The height is truncated before it is subtracted. On a plot 279 high k is 2.79, so the
        // value 50 gives 139 pixels.
        int y1 = plot.bottom - (int)(k * values[i]);
        CRect box = chart.BarBox(i);
        EXPECT_EQ(x - 10, box.left) << i;
        EXPECT_EQ(x + 10, box.right) << i;
        EXPECT_EQ(y1, box.top) << i;
    }
    // The first bar's face in its colour, its outline in the pen colour.
    int x0 = (int)(plot.left + w * 0.5);
    EXPECT_EQ(RGB(0, 0, 200), chart.Pixel(x0, plot.bottom - 20));
    EXPECT_EQ(RGB(0, 0, 0), chart.Pixel(x0 - 10, plot.bottom - 20));
    // Two pixels beyond the right edge, which lies at x0 + 10, the background shows again.
    EXPECT_EQ(kWhite, chart.Pixel(x0 + 12, plot.bottom - 20));

    // The mouse over the second bar hits region 1, beside it nothing new.
    int x1 = (int)(w + plot.left + w * 0.5);
    // The second bar has the value 25, so a point near the bottom is inside it and one near the
    // top, checked next, is above it.
    MoveMouse(chart, x1, plot.bottom - 5);
    EXPECT_TRUE(chart.GetHitChartPoint());
    EXPECT_EQ(1, chart.GetLastHitPoint());
    MoveMouse(chart, x1, plot.top + 5);
    EXPECT_FALSE(chart.GetHitChartPoint());
    // The third bar has the value 100 and fills the whole height, so the same row that missed the
    // second bar hits this one.
    MoveMouse(chart, (int)(2 * w + plot.left + w * 0.5), plot.top + 5);
    EXPECT_TRUE(chart.GetHitChartPoint());
    EXPECT_EQ(2, chart.GetLastHitPoint());
}

TEST(ChartBlocks, ThreeDimensionalBarsSideTopAndHangingFaces)
{
    Host host;
    CChartProbe chart;
    BareChart(chart, host, 3);
    chart.SetBlockWidth(40);
    CChartContent* up = BlockSeries(chart, 40.0, RGB(0, 0, 200));
    // Only the first series gets the scale -50 to 50, and it holds for the second bar as well. The
    // zero line is then halfway up the plot.
    up->SetScalaBottom(-50.0);
    up->SetScalaTop(50.0);
    BlockSeries(chart, -30.0, RGB(200, 100, 0));
    chart.SetChartStyles(CQorChart::STYLE_3D_BLOCKS | CQorChart::STYLE_HIT_POINTS);
    chart.DrawChart(true);
    CRect plot = chart.PlotRect();
    ASSERT_EQ(2, chart.BarRegions().GetCount());
    double w = plot.Width() / 2.0, k = plot.Height() / 100.0;
    int y0 = plot.bottom - (int)(k * 50.0);
    // h is half the bar width of 40 and d the depth of the side face, a quarter of that width.
    int h = 20, d = 10;
    int x = (int)(plot.left + w * 0.5);
    int y1 = y0 - (int)(k * 40.0);
    // The front face is the region; side face 70 %, top face 80 %.
    EXPECT_EQ(CRect(x - h, y1, x + h, y0), chart.BarBox(0));
    EXPECT_EQ(RGB(0, 0, 200), chart.Pixel(x, (y0 + y1) / 2));
    // 70 % of 200 is 140; the sample is in the middle of the side face, between x + 20 and x + 30.
    EXPECT_EQ(RGB(0, 0, 140), chart.Pixel(x + h + d / 2, (y0 + y1) / 2));
    // 80 % of 200 is 160, read above the front face's upper edge.
    EXPECT_EQ(RGB(0, 0, 160), chart.Pixel(x, y1 - h / 2));
    // The floor band left of the first bar in the background dimmed to 90 %.
    EXPECT_EQ(RGB(229, 229, 229), chart.Pixel(plot.left + 3, y0 - h / 2));
    // The hanging bar: its top at the zero line dimmed to 20 %.
    int xb = (int)(w + plot.left + w * 0.5);
    // 20 % of (200, 100, 0) is (40, 20, 0). This face lies above the zero line although the bar
    // itself hangs below it.
    EXPECT_EQ(RGB(40, 20, 0), chart.Pixel(xb, y0 - h / 2));
    EXPECT_EQ(RGB(200, 100, 0), chart.Pixel(xb, y0 + 20));

    // Region 1 covers the hanging front face, so a negative bar can be hit below the zero line.
    MoveMouse(chart, xb, y0 + 20);
    EXPECT_TRUE(chart.GetHitChartPoint());
    EXPECT_EQ(1, chart.GetLastHitPoint());
    MoveMouse(chart, x, (y0 + y1) / 2);
    EXPECT_EQ(0, chart.GetLastHitPoint());
}

TEST(ChartBlocks, MultiBlocksStackTheGroupSegments)
{
    Host host;
    CChartProbe chart;
    BareChart(chart, host, 7);
    // Two consecutive series form a stack, here 20 + 30 and 10 + 0.
    chart.SetMultiblockGroup(2);
    BlockSeries(chart, 20.0, RGB(0, 0, 200));
    BlockSeries(chart, 30.0, RGB(0, 200, 0));
    BlockSeries(chart, 10.0, RGB(0, 0, 200));
    BlockSeries(chart, 0.0, RGB(0, 200, 0));
    chart.DrawChart(true);
    CRect plot = chart.PlotRect();
    // The segment of value 0 still gets a region, so a region's index stays equal to its series
    // index.
    ASSERT_EQ(4, chart.BarRegions().GetCount());
    double k = plot.Height() / 100.0;
    EXPECT_EQ(plot.bottom - (int)(k * 20), chart.BarBox(0).top);
    // The second segment starts exactly where the first one ends, with no gap from rounding.
    EXPECT_EQ(plot.bottom - (int)(k * 20), chart.BarBox(1).bottom);
    // The edge comes from the running total of 50, not from adding pixel heights. With k = 2.79
    // that is 139 pixels, while 55 for the 20 and 83 for the 30 would give only 138.
    EXPECT_EQ(plot.bottom - (int)(k * 50), chart.BarBox(1).top);
    // A segment of 0 on top of 10 adds nothing; the first segment of 10.
    EXPECT_EQ(plot.bottom - (int)(k * 10), chart.BarBox(2).top);
    double w = plot.Width() / 2.0;
    // The second of two stacks is centred one and a half stack widths from the left, and 10 is
    // half the initial bar width.
    EXPECT_EQ((int)(plot.left + w * 1.5) - 10, chart.BarBox(2).left);
}

// A group size below 1 counts as 1, fewer series than one group and an
// empty scale draw no bar: none of them divides by zero.
TEST(ChartBlocks, GuardsOfGroupSizeAndScale)
{
    Host host;
    CChartProbe chart;
    BareChart(chart, host, 7);
    BlockSeries(chart, 20.0, RGB(0, 0, 200));
    BlockSeries(chart, 30.0, RGB(0, 200, 0));
    chart.SetMultiblockGroup(0);
    chart.DrawChart(true);
    EXPECT_EQ(2, chart.BarRegions().GetCount()); // one bar per series
    chart.SetMultiblockGroup(-3);
    chart.DrawChart(true);
    EXPECT_EQ(2, chart.BarRegions().GetCount());
    // Two series do not fill one group of five, so there is no complete stack to draw.
    chart.SetMultiblockGroup(5);
    chart.DrawChart(true);
    EXPECT_EQ(0, chart.BarRegions().GetCount());

    // Both forms divide the plot height by the range of the scale, which is 0 here.
    for (WORD mode : {3, 7}) {
        chart.SetDisplayMode(mode);
        // Back to a group of one, so that the missing bars can only be due to the empty scale and
        // not to the group of five set above.
        chart.SetMultiblockGroup(1);
        chart.GetSubchartPointer(0)->SetScalaTop(0.0);
        chart.GetSubchartPointer(0)->SetScalaBottom(0.0);
        chart.DrawChart(true);
        EXPECT_EQ(0, chart.BarRegions().GetCount()) << "mode " << mode;
    }
}

// ---- pie ------------------------------------------------------------------------------

TEST(ChartPie, RotationAngleIsKeptWithinOneTurn)
{
    CQorChart chart;
    // Inputs and results are paired by index. -725 is the case that needs more than one turn
    // added: its C++ remainder by 360 is -5, which becomes 355.
    const int in[] = {0, 359, 360, 720, -1, -360, 370, -725};
    const int out[] = {0, 359, 0, 0, 359, 0, 10, 355};
    for (size_t i = 0; i < sizeof(in) / sizeof(in[0]); ++i) {
        chart.SetPieRotationAngle(in[i]);
        EXPECT_EQ(out[i], chart.GetPieRotationAngle()) << in[i];
    }
}

namespace {
// A point in the middle of the slice's top face.
CPoint InsideSlice(PIESLICE* s)
{
    // Half of the slice's steps along the arc and half the way back to its own centre, so the
    // point stays inside a slice that is turned or pushed out.
    const VERTEXPIE& mid = s->arc[s->nSteps / 2].top;
    return CPoint((int)((mid.x + s->centreTop.x) / 2), (int)((mid.y + s->centreTop.y) / 2));
}
} // namespace

TEST(ChartPie, NegativeValuesCountByTheirSizeAndSlicesAreHit)
{
    Host host;
    CChartProbe chart;
    BareChart(chart, host, 5);
    CChartContent* a = AddSeries(chart, L"A", L"a");
    // Shares are taken from absolute values: 5 and 5 make 10, so each slice has 50 %. Added with
    // their signs the total would be 0.
    a->InsertValue(0.0, -5.0, 0.0);
    a->SetPatternColor(RGB(200, 0, 0));
    CChartContent* b = AddSeries(chart, L"B", L"b");
    b->InsertValue(0.0, 5.0, 0.0);
    b->SetPatternColor(RGB(0, 0, 200));
    chart.SetChartStyles(CQorChart::STYLE_HIT_POINTS);
    chart.DrawChart(true);
    // Two slices must exist before the pointers below are used; the next line shows that there are
    // no more than two.
    ASSERT_NO_THROW(chart.GetPieSlice(1));
    EXPECT_THROW(chart.GetPieSlice(2), CInvalidArgException*);
    PIESLICE* s0 = chart.GetPieSlice(0);
    PIESLICE* s1 = chart.GetPieSlice(1);
    EXPECT_DOUBLE_EQ(50.0, s0->dPercent);
    EXPECT_DOUBLE_EQ(50.0, s1->dPercent);
    // The slice stores the size of the value, without the minus sign.
    EXPECT_DOUBLE_EQ(5.0, s0->dValue);
    EXPECT_EQ(s0->nSteps, s1->nSteps);
    // Half a turn has 180 steps, one for each degree.
    EXPECT_EQ(180, s0->nSteps);
    // Angles grow counter-clockwise from the far edge: the first slice is the
    // left half, the second the right half.
    CPoint in0 = InsideSlice(s0), in1 = InsideSlice(s1);
    EXPECT_LT(in0.x, in1.x);
    EXPECT_EQ(0, chart.GetPieSliceHit(in0));
    EXPECT_EQ(1, chart.GetPieSliceHit(in1));
    // A point outside the pie gives -1, since 0 is a valid slice.
    EXPECT_EQ(-1, chart.GetPieSliceHit(CPoint(1, 1)));
    EXPECT_EQ(RGB(200, 0, 0), chart.Pixel(in0.x, in0.y));
    EXPECT_EQ(RGB(0, 0, 200), chart.Pixel(in1.x, in1.y));
    // The mouse goes through the chart's own handler and must come to the same slice as the direct
    // call above.
    MoveMouse(chart, in1.x, in1.y);
    EXPECT_TRUE(chart.GetHitChartPoint());
    EXPECT_EQ(1, chart.GetLastHitPoint());
    MoveMouse(chart, in0.x, in0.y);
    EXPECT_EQ(0, chart.GetLastHitPoint());
}

TEST(ChartPie, ThreeSlicesEachHitAtItsMiddle)
{
    Host host;
    CChartProbe chart;
    BareChart(chart, host, 5);
    // The total of 60 gives angles of 60, 120 and 180 degrees.
    const double values[3] = {10, 20, 30};
    for (double v : values)
        AddSeries(chart, L"S", L"s")->InsertValue(0.0, v, 0.0);
    // The turn makes sure that painting and hit test use the same rotated slices and not the
    // unrotated angles.
    chart.SetPieRotationAngle(30);
    chart.DrawChart(true);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(i, chart.GetPieSliceHit(InsideSlice(chart.GetPieSlice(i)))) << i;
}

// Values totalling 0 have no shares: no slices, and nothing to hit.
TEST(ChartPie, ValuesTotallingZeroDrawNoSlices)
{
    Host host;
    CChartProbe chart;
    BareChart(chart, host, 5);
    AddSeries(chart, L"A", L"a")->InsertValue(0.0, 0.0, 0.0);
    AddSeries(chart, L"B", L"b")->InsertValue(0.0, 0.0, 0.0);
    chart.DrawChart(true);
    EXPECT_THROW(chart.GetPieSlice(0), CInvalidArgException*);
    // This point is the centre of the plot, where a pie would be hit.
    EXPECT_EQ(-1, chart.GetPieSliceHit(CPoint(200, 140)));
}

// A wall lying level on the screen (its end point at the height of the
// centre) is shown by the sign test: the pushed-out quarter's end wall.
TEST(ChartPie, LevelWallOfAPushedOutSliceIsShown)
{
    Host host;
    CChartProbe chart;
    BareChart(chart, host, 5);
    CChartContent* a = AddSeries(chart, L"A", L"a");
    // A quarter that starts at the far edge and runs counter-clockwise ends at the left, level
    // with the centre.
    a->InsertValue(0.0, 25.0, 0.0);
    a->SetPatternColor(RGB(200, 0, 0));
    a->SetPenColor(RGB(200, 0, 0));
    // Pushing the slice out by 40 opens the gap through which its end wall can be seen.
    a->SetPieCenterDistance(40);
    CChartContent* b = AddSeries(chart, L"B", L"b");
    b->InsertValue(0.0, 75.0, 0.0);
    b->SetPatternColor(RGB(0, 0, 200));
    chart.DrawChart(true);
    PIESLICE* s = chart.GetPieSlice(0);
    // The pixel check below only means something if the wall really is level, so this condition is
    // checked first.
    ASSERT_EQ((int)s->endTop.y, (int)s->centreTop.y);
    int x = (int)((s->endTop.x + s->centreTop.x) / 2);
    // The wall is drawn at half the slice's colour, 200 becoming 100. The sample lies 4 pixels
    // below the upper edge, on the wall itself.
    EXPECT_EQ(RGB(100, 0, 0), chart.Pixel(x, (int)s->endTop.y + 4));
}

// The turn and tilt of the pie against python's math (charts/Tests.cmake).
TEST(ChartPieVertexTable, Write)
{
    wchar_t path[MAX_PATH];
    // The table is written only when the environment variable gives a path; in an ordinary run the
    // test reports itself as skipped.
    if (!GetEnvironmentVariableW(L"KELMIO_CHART_VERTEX_TABLE", path, MAX_PATH))
        GTEST_SKIP() << "KELMIO_CHART_VERTEX_TABLE not set";
    CChartProbe chart;
    std::string out;
    char line[400];
    const double points[][3] = {{0, -100, 0}, {0, -100, -20}, {30, -70, 5}, {-12.5, 40, -3}};
    const double tilts[] = {0, 25, 60, 90, -15};
    // Four points, 62 angles from -30 to 397 and five tilts give 1240 lines. The angles include
    // negative ones and more than a full turn.
    for (auto& p : points)
        for (int angle = -30; angle <= 400; angle += 7)
            for (double tilt : tilts) {
                // VertexCalc writes its result back into these variables, so they are copies; the
                // line needs the input from p next to the result.
                double x = p[0], y = p[1], z = p[2];
                chart.VertexCalc(x, y, z, angle + 0.25, tilt);
                // 17 significant digits bring a double back exactly when it is read, so the
                // comparison loses nothing to the text form.
                snprintf(line, sizeof(line), "%.17g\t%.17g\t%.17g\t%.17g\t%.17g\t%.17g\t%.17g\t%.17g\n", p[0], p[1],
                         p[2], angle + 0.25, tilt, x, y, z);
                out += line;
            }
    // Binary mode keeps the line ends as single \n characters on Windows.
    FILE* f = _wfopen(path, L"wb");
    ASSERT_TRUE(f != nullptr);
    fwrite(out.data(), 1, out.size(), f);
    fclose(f);
}

// ---- Gantt bars -------------------------------------------------------------------------

TEST(ChartGant, BarsOfAShortRangeAndSections)
{
    Host host;
    CChartProbe chart;
    // The initial height of a section, on which the row positions below depend.
    EXPECT_EQ(30, chart.GetGantSectionHeight());
    BareChart(chart, host, 4);
    // 100 seconds over a plot of 320 pixels: less than one second a pixel.
    chart.SetScalaRange(CString(L"20261216060000"), CString(L"20261216060140"));
    CChartContent* a = AddSeries(chart, L"Pumpe", L"P");
    // From second 25 to second 75 of the range, wholly inside it.
    a->InsertPeriod(L"20261216060025", L"20261216060115", 1, 0);
    // Starts a minute before the range and ends at its second 10, so its left end has to be cut.
    a->InsertPeriod(L"20261216055900", L"20261216060010", 1, 0);
    AddSeries(chart, L"aus", L"-")->SetChartActive(false);
    CChartContent* c = AddSeries(chart, L"Lüfter", L"L");
    // Starts at second 50 and ends after the range, so its right end has to be cut.
    c->InsertPeriod(L"20261216060050", L"20261216060300", 1, 0);
    chart.SetChartStyles(CQorChart::STYLE_HIT_POINTS);
    chart.DrawChart(true);
    CRect plot = chart.PlotRect();
    // Two bars from the first series and one from the third; the inactive series adds none.
    ASSERT_EQ(3, chart.GetGantRectsCount());
    // Seconds per pixel: 100 / 320 = 0.3125. Second 25 is then 80 pixels and second 75 is 240
    // pixels from the left edge.
    double q = 100.0 / plot.Width();
    CRect first = chart.GetGantRects(0);
    EXPECT_EQ(plot.left + (int)(25 / q), first.left);
    EXPECT_EQ(plot.left + (int)(75 / q), first.right);
    // The bar of 20 is centred in its section of 30, so it begins 5 below the section's top.
    EXPECT_EQ(plot.top + 15 - 10, first.top);
    EXPECT_EQ(20, first.Height());
    EXPECT_EQ(plot.left, chart.GetGantRects(1).left); // cut at the range start
    EXPECT_EQ(plot.right, chart.GetGantRects(2).right);
    EXPECT_THROW(chart.GetGantRects(3), CInvalidArgException*);
    // The inactive series keeps its place with an empty section.
    EXPECT_TRUE(chart.GetGantSubchartRect(1).IsRectEmpty());
    // The inactive series takes no height, so the third series moves up into the second row.
    EXPECT_EQ(CRect(plot.left, plot.top + 30, plot.right, plot.top + 60), chart.GetGantSubchartRect(2));
    // The result is the index of the series, 2, and not the row it is shown in.
    EXPECT_EQ(2, chart.GetHitSubchartByPoint(CPoint(plot.left + 5, plot.top + 40)));
    EXPECT_EQ(0, chart.GetHitSubchartByPoint(CPoint(plot.left + 5, plot.top + 5)));
    // The two visible sections end 60 pixels below the top of the plot, and anything lower belongs
    // to no series.
    EXPECT_EQ(-1, chart.GetHitSubchartByPoint(CPoint(plot.left + 5, plot.top + 200)));
    EXPECT_EQ(-1, chart.GetHitSubchartByPoint(CPoint(2, 2)));
    // Odd periods darker; the mouse on a bar names its period.
    MoveMouse(chart, chart.GetGantRects(1).left + 3, chart.GetGantRects(1).top + 5);
    EXPECT_TRUE(chart.GetHitChartPoint());
    // The last hit point and the period are both 1 here, as this is the second bar and also the
    // second period of the first series.
    EXPECT_EQ(1, chart.GetLastHitPoint());
    EXPECT_EQ(1u, chart.GetPeriodLastHitPoint());
}

// A plot of no width has no seconds per pixel: the sections stay, no bars.
TEST(ChartGant, ZeroWidthPlotDrawsNoBars)
{
    Host host;
    CChartProbe chart;
    BareChart(chart, host, 4, 80, 200);
    // The margins use up the whole width of 80. The test depends on that, so it is checked before
    // drawing.
    ASSERT_EQ(0, chart.GetChartClientRect().Width());
    CChartContent* a = AddSeries(chart, L"Pumpe", L"P");
    a->InsertPeriod(L"20010301000000", L"20010401000000", 1, 0);
    chart.DrawChart(true);
    EXPECT_EQ(0, chart.GetGantRectsCount());
}

namespace {
// Records the scroll notifications in the order in which they arrive.
class CScrollChart : public CChartProbe
{
public:
    std::vector<std::string> calls;
    void GantScrollBegin() override { calls.push_back("begin"); }
    void GantScrollEnd() override { calls.push_back("end"); }
    // The position is read during the call, so the record shows what an override would see at that
    // moment.
    void GantScrollPosChanged() override { calls.push_back("changed@" + std::to_string(GetGantScrollPos())); }
};
} // namespace

TEST(ChartGant, ScrollBarPositionsForEveryCode)
{
    Host host;
    CScrollChart chart;
    BareChart(chart, host, 4);
    chart.SetChartStyles(CQorChart::STYLE_GANT_SCROLLBAR);
    // Twenty sections of 30 make 600 pixels, more than the plot can show.
    for (int i = 0; i < 20; ++i)
        AddSeries(chart, L"S", L"s");
    chart.DrawChart(true);
    HWND bar = ::GetDlgItem(chart.GetSafeHwnd(), CQorChart::GANT_SCROLLBAR_ID);
    ASSERT_TRUE(bar != nullptr);
    EXPECT_EQ(600, chart.GetGantTotalHeight());
    int page = chart.PlotRect().Height();
    // The highest position, at which the last section ends at the lower edge of the plot.
    int last = 600 - page;
    // Sends the message a scroll bar would send to its parent, with the code and position in
    // wParam and the bar's handle in lParam, and returns the position afterwards.
    auto scroll = [&](UINT code, int pos) {
        chart.SendMessage(WM_VSCROLL, MAKEWPARAM(code, pos), (LPARAM)bar);
        return chart.GetGantScrollPos();
    };
    struct Case
    {
        UINT code;
        int pos;
        int expected;
    };
    // The cases build on each other, so their order matters. Lines move by 1 and pages by the plot
    // height, both limited to 0 and last. If the page is 279, last is 321: the first page goes
    // from 1 to 280, and the second is cut from 559 to 321. Only SB_THUMBTRACK takes over the
    // position sent; SB_THUMBPOSITION with 50 leaves the 123.
    const Case cases[] = {
        {SB_LINEUP, 0, 0},       {SB_LINEDOWN, 0, 1},           {SB_LINEDOWN, 0, 2},
        {SB_LINEUP, 0, 1},       {SB_PAGEDOWN, 0, 1 + page},    {SB_PAGEDOWN, 0, last},
        {SB_LINEDOWN, 0, last},  {SB_PAGEUP, 0, last - page},   {SB_PAGEUP, 0, 0},
        {SB_THUMBTRACK, 123, 123}, {SB_THUMBPOSITION, 50, 123}, {SB_ENDSCROLL, 0, 123},
        {SB_BOTTOM, 0, last},    {SB_TOP, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, scroll(c.code, c.pos)) << "code " << c.code;
    // The entries are read by index below, so there must be at least three.
    ASSERT_GE(chart.calls.size(), 3u);
    // Begin and end are both reported before the change of position.
    EXPECT_EQ("begin", chart.calls[0]);
    EXPECT_EQ("end", chart.calls[1]);
    EXPECT_EQ("changed@0", chart.calls[2]);
    // The sections moved with the position.
    scroll(SB_THUMBTRACK, 45);
    // The section rectangles follow the scroll message itself; the test does not draw again before
    // reading them.
    EXPECT_EQ(chart.PlotRect().top - 45, chart.GetGantSubchartRect(0).top);

    // Everything fits the page: the bottom stays at the minimum.
    for (int i = 19; i >= 3; --i)
        chart.DeleteSubchart(i);
    // Three sections of 30 are left, 90 pixels in all. 90 less the page height is negative, and
    // SB_BOTTOM must not take that as a position.
    chart.SetGantScrollPos(0);
    chart.DrawChart(true);
    EXPECT_EQ(0, scroll(SB_BOTTOM, 0));

    // Another form takes the scroll bar away.
    chart.SetDisplayMode(6);
    // The scroll bar is a child window of its own; the check for its removal follows a draw in the
    // new mode.
    chart.DrawChart(true);
    EXPECT_TRUE(::GetDlgItem(chart.GetSafeHwnd(), CQorChart::GANT_SCROLLBAR_ID) == nullptr);
}

// ---- spider web ---------------------------------------------------------------------------

TEST(ChartSpider, PointsOnTheAxesAndTheHitTable)
{
    Host host;
    CChartProbe chart;
    BareChart(chart, host, 8);
    CChartContent* a = AddSeries(chart, L"A", L"a");
    const double va[5] = {100, 50, 25, 75, 10};
    for (int i = 0; i < 5; ++i)
        a->InsertValue(i, va[i], 0.0);
    // The second series has points on three of the five axes only; the missing ones add no
    // entries.
    CChartContent* b = AddSeries(chart, L"B", L"b");
    b->InsertValue(0.0, 40, 0.0);
    b->InsertValue(1.0, -20, 0.0);
    b->InsertValue(2.0, 60, 0.0);
    chart.DrawChart(true);
    CRect plot = chart.PlotRect();
    std::vector<std::string> table = chart.HitTable();
    // Five entries of the first series are followed by three of the second, so index 6 below is
    // the second series' point 1.
    ASSERT_EQ(8u, table.size());
    int cx = plot.left + plot.Width() / 2, cy = plot.top + plot.Height() / 2;
    // For a plot of 320 x 279 the shorter half is 139, which leaves a radius of 129 and k = 1.29.
    int R = (plot.Width() / 2 < plot.Height() / 2 ? plot.Width() / 2 : plot.Height() / 2) - 10;
    double k = R / 100.0, phi = (360.0 / 5) * (3.14159 / 180);
    // Builds the text that HitTable gives for a point: series, point, a fixed 1 and the pixel
    // position. The rounded pi matters because the offsets are truncated: for the value 100 on
    // axis 0 the offset is just under 129 and becomes 128, so with the centre at (200, 140) the
    // entry is 0.0.1@200,12.
    auto entry = [&](int m, int j, double v) {
        double theta = 3.14159 - j * phi;
        return std::to_string(m) + "." + std::to_string(j) + ".1@" +
               std::to_string(cx + (int)(sin(theta) * v * k)) + "," + std::to_string(cy + (int)(cos(theta) * v * k));
    };
    EXPECT_EQ(entry(0, 0, 100), table[0]);
    EXPECT_EQ(entry(0, 3, 75), table[3]);
    EXPECT_EQ(entry(1, 1, -20), table[6]); // the opposite side of the centre
}

// Tmax = Bmin has no scale, fewer than three axes no web; 0 rings with
// auto-scale off draws the polygons without a web.
TEST(ChartSpider, GuardsOfScaleAxesAndRings)
{
    Host host;
    CChartProbe chart;
    BareChart(chart, host, 8);
    CChartContent* a = AddSeries(chart, L"A", L"a");
    for (int i = 0; i < 4; ++i)
        a->InsertValue(i, 30.0 + i, 0.0);
    // The top now equals the bottom of 0, so there is no range to divide the radius by.
    a->SetScalaTop(0.0);
    chart.DrawChart(true);
    EXPECT_TRUE(chart.HitTable().empty());

    // The scale is valid again, so the next draw tests the missing rings alone.
    a->SetScalaTop(100.0);
    // With the Y automatic off, the 0 in the next line is used as it is.
    chart.SetAutoScale(true, false);
    chart.SetYParams(0, 0);
    chart.DrawChart(true);
    EXPECT_EQ(4u, chart.HitTable().size());
    CRect plot = chart.PlotRect();
    int cx = plot.left + plot.Width() / 2, cy = plot.top + plot.Height() / 2;
    // No ring crosses the upward spoke halfway out.
    EXPECT_EQ(RGB(0, 0, 0), chart.Pixel(cx, cy - 60));
    // The polygon's points lie about 38 to 42 pixels from the centre, so 60 up there is only the
    // spoke, and a ring would colour the pixel beside it.
    EXPECT_EQ(kWhite, chart.Pixel(cx + 1, cy - 60));

    // Removed from the back, so the index of the other point does not shift. Two axes are left,
    // one fewer than a web needs.
    a->RemoveValueByIndex(3);
    a->RemoveValueByIndex(2);
    chart.DrawChart(true);
    // The four entries of the previous draw must be gone too, or the mouse could hit points that
    // are no longer shown.
    EXPECT_TRUE(chart.HitTable().empty());
}

// ---- tachometer -------------------------------------------------------------------------------

TEST(ChartTacho, AreasSortedAndNeedleSettings)
{
    CQorChart chart;
    // The limits are given out of order on purpose to the chart: 60, 100, 20.
    chart.InsertTachoArea(RGB(0, 200, 0), 60.0f, L"gut");
    chart.InsertTachoArea(RGB(200, 0, 0), 100.0f, L"zu hoch");
    chart.InsertTachoArea(RGB(0, 0, 200), 20.0f, L"kalt");
    // Raising the lower bound takes the needle along, as no position has been set yet.
    chart.SetTachoLowerbound(10.0f);
    EXPECT_FLOAT_EQ(10.0f, chart.GetTachoPos());
    chart.SetTachoPos(55.0f);
    chart.SetTachoNormRange(20.0f, 60.0f);
    EXPECT_TRUE(chart.IsTachoInNormRange());
    // Just half a unit above the upper limit, so the comparison must not round to whole numbers.
    chart.SetTachoPos(60.5f);
    EXPECT_FALSE(chart.IsTachoInNormRange());
    float low = 0, high = 0;
    // Both limits come back through reference parameters, the lower one first.
    chart.GetTachoNormRange(low, high);
    EXPECT_FLOAT_EQ(20.0f, low);
    EXPECT_FLOAT_EQ(60.0f, high);
}

namespace {
// The status box centre of a tachometer at the defaults but radius 100.
CPoint StatusBox(CChartProbe& chart)
{
    CRect plot = chart.PlotRect();
    // The pivot lies below the middle of the plot by cos(45) * 100, about 70.7 pixels.
    double shift = cos(-(90.0 * 0.5) * 0.017453277777777776) * 100.0;
    int px = plot.left + plot.Width() / 2;
    double py = plot.top + plot.Height() / 2 + shift;
    // From the top of the dial, 20 for the band and 15 more to the centre of the box. This holds
    // only for a sweep of 90, a band of 20 and a radius of 100, so tests that use it must keep
    // these.
    return CPoint(px, (int)(py - 100.0 + 20.0 + 15.0));
}
} // namespace

TEST(ChartTacho, StatusBoxColoursInAndOutOfTheNormRange)
{
    Host host;
    CChartProbe chart;
    BareChart(chart, host, 9);
    chart.SetTachoRadius(100.0f);
    chart.InsertTachoArea(RGB(0, 0, 200), 50.0f, L"normal");
    chart.InsertTachoArea(RGB(200, 200, 0), 100.0f, L"hoch");
    chart.SetIndicateTachoRangeStatus(true);
    // The norm range is independent of the coloured areas: 40 lies inside 20 to 60 and 80 outside,
    // whichever area they fall in.
    chart.SetTachoNormRange(20.0f, 60.0f);
    chart.SetTachoPos(40.0f);
    chart.DrawChart(true);
    CPoint box = StatusBox(chart);
    // Sampled a little off the centre of the box. The same point serves all three draws, as only
    // the needle and the status change.
    EXPECT_EQ(RGB(0, 224, 0), chart.Pixel(box.x - 4, box.y + 4));
    chart.SetTachoPos(80.0f);
    chart.DrawChart(true);
    EXPECT_EQ(RGB(224, 0, 0), chart.Pixel(box.x - 4, box.y + 4));
    chart.SetIndicateTachoRangeStatus(false);
    chart.DrawChart(true);
    // At 80 the needle leans 27 degrees to the right, so without the box this pixel is plain
    // background.
    EXPECT_EQ(kWhite, chart.Pixel(box.x - 4, box.y + 4));
}

// A scale of no range (the last limit at the lower bound) and a sweep of 0
// degrees or less leave the plot empty.
TEST(ChartTacho, GuardsOfScaleAndSweep)
{
    Host host;
    CChartProbe chart;
    BareChart(chart, host, 9);
    chart.SetTachoRadius(100.0f);
    chart.SetIndicateTachoRangeStatus(true);
    // Counts each pixel of the plot that differs from the background, so 0 means that nothing at
    // all was painted there.
    auto inked = [&] {
        CRect plot = chart.PlotRect();
        int n = 0;
        for (int y = plot.top; y < plot.bottom; ++y)
            for (int x = plot.left; x < plot.right; ++x)
                n += chart.Pixel(x, y) != kWhite;
        return n;
    };
    // The only limit equals the lower bound of 0, which leaves a range of 0 to divide by.
    chart.InsertTachoArea(RGB(0, 0, 200), 0.0f, L"leer");
    chart.DrawChart(true);
    EXPECT_EQ(0, inked());
    // Without areas the chart falls back on a scale it can draw, as the last part of the test
    // shows, so the empty plots in the loop are due to the sweep alone.
    chart.ResetTachoAreas();
    for (float sweep : {0.0f, -30.0f}) {
        chart.SetTachoAngle(sweep);
        chart.DrawChart(true);
        EXPECT_EQ(0, inked()) << sweep;
    }
    // A positive sweep draws again, and 90 is the one StatusBox reckons with.
    chart.SetTachoAngle(90.0f);
    chart.DrawChart(true);
    // This also shows that the counter does see paint, which gives the zeros above their meaning.
    EXPECT_GT(inked(), 100);
    CPoint box = StatusBox(chart);
    EXPECT_EQ(RGB(0, 224, 0), chart.Pixel(box.x - 4, box.y + 4)); // 0 within 0 .. 0
}
