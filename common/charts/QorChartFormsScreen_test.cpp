// The block, pie, Gantt, spider web and tachometer forms on the screen: each
// picture is written into the build folder and a few of its pixels checked
// (screen case of charts_tests, charts/Tests.cmake).
#include <gtest/gtest.h>
#include "ChartTestUtil.h"
#include "WindowTestUtil.h"
#include <math.h>

using namespace charttest;

namespace {

// Pen, text and outline are drawn in kInk and the background in kPaper. The checks compare exact
// COLORREF values, so these and the three series colours must stay different from one another.
const COLORREF kInk = RGB(0, 0, 0), kPaper = RGB(255, 255, 255);
const COLORREF kBlue = RGB(40, 90, 200), kRed = RGB(200, 50, 40), kGreen = RGB(40, 160, 60);

// The chart of 480 x 320 in its own top-level window, with a legend.
struct Shown
{
    // Members are destroyed in reverse order, so the chart object goes before the host window it
    // is a child of.
    CHostWindow host;
    CChartProbe chart;
    CFont font;
    bool Open(WORD mode, unsigned __int64 styles)
    {
        // The chain stops at the first failure. The host has to come first because it is the
        // parent passed to CreateChart. Callers wrap Open in ASSERT_TRUE, since nothing after it
        // works without a window.
        if (!host.Open(100, 100, 480, 320) ||
            !chart.CreateChart(0, 0, 480, 320, WS_CHILD | WS_VISIBLE, &host, 100) ||
            !font.CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma"))
            return false;
        chart.SetChartBkColor(kPaper);
        chart.SetChartTextColor(kInk);
        chart.SetChartFont(&font);
        chart.SetTitelFont(&font);
        chart.SetChartStyles(styles);
        chart.SetDisplayMode(mode);
        return true;
    }
    // Paints, brings the window up and writes the picture; the window rectangle.
    CRect ShowAndSave(const char* file)
    {
        // This lays out and paints the chart, so geometry such as BarBox and PlotRect can be read
        // once ShowAndSave has returned. The window then goes topmost because the pixels come from
        // the screen, where another window could cover it.
        chart.DrawChart(true);
        ::SetWindowPos(host.GetSafeHwnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
        // RDW_UPDATENOW paints before the call returns instead of leaving WM_PAINT in the queue.
        chart.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        // The condition never holds, so the pump runs to its limit of 400 and gives the desktop
        // time to show the window before pixels are read.
        PumpUntil([] { return false; }, 400);
        CRect r;
        chart.GetWindowRect(&r);
        // EXPECT is needed here, as ASSERT cannot be used in a function that returns a value. A
        // picture that cannot be written therefore still lets the pixel checks run.
        EXPECT_TRUE(SaveScreenBmp(file, r));
        return r;
    }
};

// Holds the screen's device context for its lifetime and translates chart coordinates to screen
// coordinates by the window's corner.
struct Screen
{
    HDC dc = ::GetDC(nullptr);
    CRect r;
    explicit Screen(CRect window) : r(window) {}
    ~Screen() { ::ReleaseDC(nullptr, dc); }
    // Takes coordinates inside the chart window, the same ones that PlotRect and BarBox give. A
    // point outside the screen yields CLR_INVALID, which matches none of the colours.
    COLORREF at(int x, int y) { return ::GetPixel(dc, r.left + x, r.top + y); }
};

// Adds one series with a single value, which makes one bar or one segment. The pattern colour
// fills the face and the pen colour draws its outline. The series is returned so that a test can
// go on to set its scale.
CChartContent* Block(CQorChart& chart, const wchar_t* name, double value, COLORREF color)
{
    CChartContent* s = AddSeries(chart, name, name);
    s->SetHiValName(name);
    s->InsertValue(0.0, value, 0.0);
    s->SetChartMode(CChartContent::MODE_BLOCK);
    s->SetPatternColor(color);
    s->SetPenColor(kInk);
    return s;
}

const unsigned __int64 kFrame = CQorChart::STYLE_BORDER | CQorChart::STYLE_LEGEND | CQorChart::STYLE_TITLE |
                                CQorChart::STYLE_TITLE_TEXT;

} // namespace

// Mode 3 puts one bar per series side by side, and BarBox counts them in the order in which they
// were added.
TEST(ScreenChartForms, FlatBlocks)
{
    WINDOW_REQUIRE_SCREEN();
    Shown w;
    ASSERT_TRUE(w.Open(3, kFrame | CQorChart::STYLE_BLOCK_LABELS));
    w.chart.SetChartTitel(L"Verbrauch je Kessel");
    w.chart.SetDigits(0);
    Block(w.chart, L"Kessel Süd", 60.0, kBlue);
    Block(w.chart, L"Kessel Nord", 35.0, kRed);
    Block(w.chart, L"Übergabe", 80.0, kGreen);
    CRect r = w.ShowAndSave("..\\chart_blocks_flat.bmp");
    Screen s(r);
    CRect plot = w.chart.PlotRect();
    CRect bar = w.chart.BarBox(0);
    // Five pixels below the top edge is past the outline and inside the face; the next check reads
    // the outline itself.
    EXPECT_EQ(kBlue, s.at(bar.CenterPoint().x, bar.top + 5));
    EXPECT_EQ(kInk, s.at(bar.CenterPoint().x, bar.top));
    EXPECT_EQ(kGreen, s.at(w.chart.BarBox(2).CenterPoint().x, plot.bottom - 5));
    EXPECT_EQ(kPaper, s.at(bar.CenterPoint().x, bar.top - 30));
}

TEST(ScreenChartForms, ThreeDimensionalBlocks)
{
    WINDOW_REQUIRE_SCREEN();
    Shown w;
    ASSERT_TRUE(w.Open(3, kFrame | CQorChart::STYLE_3D_BLOCKS | CQorChart::STYLE_BLOCK_LABELS));
    w.chart.SetChartTitel(L"Abweichung vom Soll");
    // The X scale is set by hand, with its own parameters and a bar width of 40, while Y stays
    // automatic.
    w.chart.SetAutoScale(false, true);
    w.chart.SetXParams(3, 3);
    w.chart.SetBlockWidth(40);
    CChartContent* a = Block(w.chart, L"Vorlauf", 30.0, kBlue);
    // The first series sets the scale for all the bars. With -50 to 50 the zero line lies halfway
    // up, so the bar of -25 hangs below it.
    a->SetScalaBottom(-50.0);
    a->SetScalaTop(50.0);
    Block(w.chart, L"Rücklauf", -25.0, kRed);
    Block(w.chart, L"Außen", 45.0, kGreen);
    CRect r = w.ShowAndSave("..\\chart_blocks_3d.bmp");
    Screen s(r);
    CRect bar = w.chart.BarBox(0);
    // Front face, side face at 70 % and top face at 80 % of the colour.
    EXPECT_EQ(kBlue, s.at(bar.CenterPoint().x, bar.CenterPoint().y));
    // Bars 40 wide have a side face 10 deep, so 5 past the right edge is its middle.
    EXPECT_EQ(w.chart.DimColor(kBlue, 70), s.at(bar.right + 5, bar.CenterPoint().y));
    EXPECT_EQ(w.chart.DimColor(kBlue, 80), s.at(bar.CenterPoint().x, bar.top - 10));
    // For a negative value the box runs from the zero line downwards, so its bottom is the end of
    // the bar and the dimmed top face lies above its top.
    CRect down = w.chart.BarBox(1);
    EXPECT_EQ(kRed, s.at(down.CenterPoint().x, down.bottom - 5));
    EXPECT_EQ(w.chart.DimColor(kRed, 20), s.at(down.CenterPoint().x, down.top - 10));
}

TEST(ScreenChartForms, MultiBlocks)
{
    WINDOW_REQUIRE_SCREEN();
    Shown w;
    ASSERT_TRUE(w.Open(7, kFrame | CQorChart::STYLE_BLOCK_LABELS));
    w.chart.SetChartTitel(L"Energie je Quartal");
    // Every three consecutive series form one stack, so the insertion order below, quarter by
    // quarter, decides which values are piled up.
    w.chart.SetMultiblockGroup(3);
    const double values[4][3] = {{20, 15, 10}, {25, 10, 20}, {15, 30, 5}, {30, 20, 25}};
    const wchar_t* names[3] = {L"Gas", L"Strom", L"Wärme"};
    const COLORREF colors[3] = {kBlue, kRed, kGreen};
    for (auto& quarter : values)
        for (int j = 0; j < 3; ++j)
            Block(w.chart, names[j], quarter[j], colors[j]);
    CRect r = w.ShowAndSave("..\\chart_multiblocks.bmp");
    Screen s(r);
    // Four quarters of three segments. This must hold before the boxes up to index 11 are read.
    ASSERT_EQ(12, w.chart.BarRegions().GetCount());
    for (int j = 0; j < 3; ++j) {
        // Regions follow the series order, so 3 to 5 are the values 25, 10 and 20, stacked over
        // 0-25, 25-35 and 35-55.
        CRect seg = w.chart.BarBox(3 + j); // the second quarter
        EXPECT_EQ(colors[j], s.at(seg.CenterPoint().x, seg.CenterPoint().y)) << j;
    }
    EXPECT_EQ(kInk, s.at(w.chart.BarBox(11).CenterPoint().x, w.chart.BarBox(11).top));
}

TEST(ScreenChartForms, Pie)
{
    WINDOW_REQUIRE_SCREEN();
    Shown w;
    ASSERT_TRUE(w.Open(5, kFrame | CQorChart::STYLE_PIE_LABELS | CQorChart::STYLE_PIE_PERCENT |
                              CQorChart::STYLE_PIE_NAMES));
    w.chart.SetChartTitel(L"Anteile der Heizkreise");
    w.chart.SetPieScale(0.8);
    const wchar_t* names[3] = {L"Fußboden", L"Heizkörper", L"Lüftung"};
    const double values[3] = {50, 30, 20};
    const COLORREF colors[3] = {kBlue, kRed, kGreen};
    for (int i = 0; i < 3; ++i) {
        CChartContent* c = AddSeries(w.chart, names[i], names[i]);
        c->SetHiValName(names[i]);
        c->InsertValue(0.0, values[i], 0.0);
        c->SetPatternColor(colors[i]);
        c->SetPenColor(kInk);
    }
    // The third slice is pushed out by 15. Its centreTop moves along, so the point computed below
    // still falls inside it.
    w.chart.GetSubchartPointer(2)->SetPieCenterDistance(15);
    CRect r = w.ShowAndSave("..\\chart_pie.bmp");
    Screen s(r);
    for (int i = 0; i < 3; ++i) {
        PIESLICE* slice = w.chart.GetPieSlice(i);
        // The middle step of the arc, averaged with the slice's centre, gives a point well away
        // from both walls and the rim.
        const VERTEXPIE& mid = slice->arc[slice->nSteps / 2].top;
        CPoint p((int)((mid.x + slice->centreTop.x) / 2), (int)((mid.y + slice->centreTop.y) / 2));
        EXPECT_EQ(colors[i], s.at(p.x, p.y)) << i;
        // The hit test must agree with the painting at the same point.
        EXPECT_EQ(i, w.chart.GetPieSliceHit(p));
    }
}

TEST(ScreenChartForms, GanttBars)
{
    WINDOW_REQUIRE_SCREEN();
    Shown w;
    ASSERT_TRUE(w.Open(4, kFrame | CQorChart::STYLE_GANT_SCROLLBAR | CQorChart::STYLE_GANT_SEPARATOR |
                              CQorChart::STYLE_GANT_NAMES));
    w.chart.SetChartTitel(L"Belegung der Prüfstände");
    w.chart.SetTimeFormat(L"DD.MM.");
    w.chart.SetScalaRange(CString(L"20261201000000"), CString(L"20261231000000"));
    // Eight sections of 40 need 320 pixels, the height of the whole window and thus more than the
    // plot, which brings up the scroll bar.
    w.chart.SetGantSectionHeight(40);
    w.chart.SetGantBarHeight(16);
    const wchar_t* names[8] = {L"Prüfstand 1", L"Prüfstand 2", L"Kältekammer", L"Rüttler",
                               L"Prüfstand 3", L"Klimaraum",   L"Lager",       L"Werkstatt"};
    for (int i = 0; i < 8; ++i) {
        CChartContent* c = AddSeries(w.chart, names[i], names[i]);
        c->SetPatternColor(i % 2 ? kGreen : kBlue);
        CString a, b, e, f;
        // The strings are year, month, day, hour, minute, second; %02d keeps them at 14 digits.
        // Series 0 runs from the 2nd to noon on the 8th and from the 12th to the 18th, and series
        // 7 still ends on the 25th, inside the range.
        a.Format(L"202612%02d000000", 2 + i);
        b.Format(L"202612%02d120000", 8 + i);
        e.Format(L"202612%02d000000", 12 + i);
        f.Format(L"202612%02d000000", 18 + i);
        c->InsertPeriod(a, b, 1, 0);
        c->InsertPeriod(e, f, 1, 0);
    }
    CRect r = w.ShowAndSave("..\\chart_gantt.bmp");
    Screen s(r);
    ASSERT_GE(w.chart.GetGantRectsCount(), 2);
    // Both rectangles belong to the first series, its periods 0 and 1, so both are blue; the odd
    // period is drawn at 70 %.
    CRect bar = w.chart.GetGantRects(0), odd = w.chart.GetGantRects(1);
    EXPECT_EQ(kBlue, s.at(bar.CenterPoint().x, bar.CenterPoint().y));
    EXPECT_EQ(w.chart.DimColor(kBlue, 70), s.at(odd.CenterPoint().x, odd.CenterPoint().y));
    EXPECT_EQ(w.chart.DimColor(kPaper, 60), s.at(bar.left, bar.top));
    HWND scroll = ::GetDlgItem(w.chart.GetSafeHwnd(), CQorChart::GANT_SCROLLBAR_ID);
    ASSERT_TRUE(scroll != nullptr);
    EXPECT_TRUE(::IsWindowVisible(scroll));
}

TEST(ScreenChartForms, SpiderWeb)
{
    WINDOW_REQUIRE_SCREEN();
    Shown w;
    ASSERT_TRUE(w.Open(8, kFrame | CQorChart::STYLE_SPIDER_LABELS));
    w.chart.SetChartTitel(L"Prüfprofil");
    // The Y scale is set by hand here, so the 4 and 4 below determine the rings.
    w.chart.SetAutoScale(true, false);
    w.chart.SetYParams(4, 4);
    const wchar_t* axes[6] = {L"Drehzahl", L"Druck", L"Öltemp.", L"Lärm", L"Vibration", L"Verbrauch"};
    const double a[6] = {80, 60, 90, 40, 70, 50}, b[6] = {50, 85, 40, 75, 30, 65};
    CChartContent* first = AddSeries(w.chart, L"Soll", L"S");
    CChartContent* second = AddSeries(w.chart, L"Ist", L"I");
    first->SetPenColor(kBlue);
    first->SetPenWidth(2);
    second->SetPenColor(kRed);
    second->SetPenWidth(2);
    first->SetChartMode(CChartContent::MODE_TIME_APPEND); // the axes in call order
    second->SetChartMode(CChartContent::MODE_TIME_APPEND);
    for (int i = 0; i < 6; ++i) {
        first->InsertValue(axes[i], a[i], 0.0);
        second->InsertValue(axes[i], b[i], 0.0);
    }
    w.chart.SetScalaVisible(false, false);
    CRect r = w.ShowAndSave("..\\chart_spider.bmp");
    Screen s(r);
    CRect plot = w.chart.PlotRect();
    int cx = plot.left + plot.Width() / 2, cy = plot.top + plot.Height() / 2;
    // The web's radius is half the shorter side of the plot less a margin of 10, worked out here
    // independently of the chart.
    int R = (plot.Width() / 2 < plot.Height() / 2 ? plot.Width() / 2 : plot.Height() / 2) - 10;
    // The factor is 3.14159 / 180, the same rounded pi as in vertex; a more exact one could shift
    // truncated coordinates by a pixel.
    const double phi = (360.0 / 6) * 0.017453277777777776;
    // Axis 0 points straight up and the others follow clockwise: with six axes, axis 1 at rho 100
    // lies about 86 to the right and 50 up.
    auto vertex = [&](int j, double rho) {
        double theta = 3.14159 - j * phi;
        return CPoint(cx + (int)(sin(theta) * rho), cy + (int)(cos(theta) * rho));
    };
    // Samples the middle of the line and accepts one pixel above or below, since rounding decides
    // which row a slanted line takes there.
    auto nearby = [&](CPoint a, CPoint b, COLORREF color) {
        int x = (a.x + b.x) / 2, y = (a.y + b.y) / 2, n = 0;
        for (int dy = -1; dy <= 1; ++dy)
            n += s.at(x, y + dy) == color;
        return n > 0;
    };
    // The outer ring between the first two axes, the spoke up, and both
    // polygons between their first two points.
    EXPECT_TRUE(nearby(vertex(0, R), vertex(1, R), w.chart.DimColor(kPaper, 90)));
    // A third of the way out stays clear of the two polygon points on this axis, at 80 and 50 % of
    // R.
    EXPECT_EQ(kInk, s.at(cx, cy - R / 3));
    double k = R / 100.0;
    EXPECT_TRUE(nearby(vertex(0, a[0] * k), vertex(1, a[1] * k), kBlue));
    EXPECT_TRUE(nearby(vertex(0, b[0] * k), vertex(1, b[1] * k), kRed));
    // Two series of six points each give one hit entry per point.
    EXPECT_EQ(12u, w.chart.HitTable().size());
}

TEST(ScreenChartForms, Tachometer)
{
    WINDOW_REQUIRE_SCREEN();
    Shown w;
    ASSERT_TRUE(w.Open(9, kFrame));
    w.chart.SetChartTitel(L"Öldruck");
    w.chart.SetDigits(0);
    w.chart.SetTachoAngle(120.0f);
    w.chart.SetTachoRadius(130.0f);
    w.chart.SetTachoheight(25.0f);
    w.chart.SetTachoSkalaDivider(6);
    // The areas are given by upper limit and out of order. Sorted, they are blue 0-1, green 1-4
    // and red 4-6, which the three band pixels confirm.
    w.chart.InsertTachoArea(kGreen, 4.0f, L"Normal");
    w.chart.InsertTachoArea(kBlue, 1.0f, L"Zu niedrig");
    w.chart.InsertTachoArea(kRed, 6.0f, L"Überdruck");
    w.chart.SetTachoUnit(L"bar", L"bar");
    w.chart.SetTachoNormRange(1.0f, 4.0f);
    w.chart.SetIndicateTachoRangeStatus(true);
    w.chart.SetTachoPos(3.0f);
    CRect r = w.ShowAndSave("..\\chart_tacho.bmp");
    Screen s(r);
    CRect plot = w.chart.PlotRect();
    const double d = 0.017453277777777776;
    // The sweep is centred on the vertical, so the scale starts 60 degrees to the left.
    double a0 = -(120.0 * 0.5) * d;
    // The pivot sits cos(60) * 130 = 65 pixels below the middle of the plot.
    double px = plot.left + plot.Width() / 2, py = plot.top + plot.Height() / 2 + cos(a0) * 130.0;
    // Maps a value to its angle: 0 gives -60 degrees, 3 gives 0 and 6 gives +60.
    auto at = [&](double value, double rho) {
        double theta = value / 6.0 * 120.0 * d + a0;
        return CPoint((int)(px + sin(theta) * rho), (int)(py - cos(theta) * rho));
    };
    // The areas in the band, the status box green, the needle at 3 bar.
    CPoint low = at(0.5, 117), mid = at(2.0, 117), high = at(5.5, 117);
    EXPECT_EQ(kBlue, s.at(low.x, low.y));
    EXPECT_EQ(kGreen, s.at(mid.x, mid.y));
    EXPECT_EQ(kRed, s.at(high.x, high.y));
    // The box centre lies 15 below the band. The needle at 3 points straight up through px, so the
    // sample is taken 3 to the left.
    EXPECT_EQ(RGB(0, 224, 0), s.at((int)px - 3, (int)(py - 130 + 25 + 15) + 3));
    CPoint needle = at(3.0, 60);
    int inked = 0;
    // Rounding may put the upright needle one column aside, so one inked pixel out of three is
    // enough.
    for (int dx = -1; dx <= 1; ++dx)
        inked += s.at(needle.x + dx, needle.y) == kInk;
    EXPECT_GE(inked, 1);
}
