// The chart under the mouse: hit tests, the ruler, range selection and the
// hooks, driven by mouse messages and read back from the screen. Alone on
// the display, in the screen case of charts_tests (charts/Tests.cmake).
#include <gtest/gtest.h>
#include "ChartTestUtil.h"
#include "WindowTestUtil.h"

using namespace charttest;

namespace {

const COLORREF kChartMouseWhite = RGB(255, 255, 255), kInk = RGB(0, 0, 0);

// Each mouse hook recorded with what it was given.
class CMouseChart : public CChartProbe
{
public:
    TestMsgSequence calls;
    void LeftButtonDown(UINT, CPoint) override { calls.Add("LeftButtonDown"); }
    void LeftButtonUp(UINT, CPoint) override { calls.Add("LeftButtonUp"); }
    void LeftButtonDblClk(UINT, CPoint) override { calls.Add("LeftButtonDblClk"); }
    void AdjustRuler() override { calls.Add("AdjustRuler " + std::to_string((int)GetRulerPosPercent())); }
    void HitChartPoint() override { calls.Add("HitChartPoint " + std::to_string(GetLastHitPoint())); }
    void RightButtonDown(UINT, CPoint, bool inPlot, bool inLegend) override
    {
        calls.Add("RightButtonDown " + std::to_string(inPlot) + " " + std::to_string(inLegend));
    }
};

// A chart of 0 to 100 on both axes shown on the screen, white inside.
struct Shown
{
    CHostWindow host;
    CMouseChart chart;
    bool Open(unsigned __int64 styles)
    {
        if (!host.Open(80, 80, 420, 300) ||
            !chart.CreateChart(0, 0, 420, 300, WS_CHILD | WS_VISIBLE, &host, 100))
            return false;
        chart.SetChartBkColor(kChartMouseWhite);
        chart.SetChartTextColor(kInk);
        chart.SetScalaSource(-1, -1);
        chart.SetChartStyles(styles);
        return true;
    }
    void Show()
    {
        chart.DrawChart(true);
        ::SetWindowPos(host.GetSafeHwnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
        chart.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        PumpUntil([] { return false; }, 200);
    }
    void Send(UINT message, UINT flags, int x, int y)
    {
        ::SendMessageW(chart.GetSafeHwnd(), message, flags, MAKELPARAM(x, y));
    }
    // The screen a moment later: what was drawn has reached the display.
    COLORREF Screen(int x, int y)
    {
        PumpUntil([] { return false; }, 80);
        POINT p = {x, y};
        ::ClientToScreen(chart.GetSafeHwnd(), &p);
        HDC screen = ::GetDC(nullptr);
        COLORREF c = ::GetPixel(screen, p.x, p.y);
        ::ReleaseDC(nullptr, screen);
        return c;
    }
    CPoint At(double x, double y)
    {
        CRect r = chart.PlotRect();
        return CPoint(r.left + (int)(x / (100.0 / r.Width())), r.bottom - (int)(y / (100.0 / r.Height())));
    }
};

} // namespace

TEST(ScreenChartMouse, HitTestsReportTheEarlierPoint)
{
    WINDOW_REQUIRE_SCREEN();
    Shown shown;
    ASSERT_TRUE(shown.Open(0x1 | 0x2000));
    CMouseChart& chart = shown.chart;
    CChartContent* a = AddSeries(chart, L"A", L"a");
    CChartContent* b = AddSeries(chart, L"B", L"b");
    a->InsertValue(20.0, 50.0, 49.0);
    b->InsertValue(20.0, 50.0, 49.0);
    b->InsertValue(60.0, 30.0, 30.0);
    b->InsertValue(90.0, 120.0, 120.0); // above the scale: outside the plot
    shown.Show();
    CPoint upper = shown.At(20, 50), lower = shown.At(20, 49);
    ASSERT_LE(lower.y - upper.y, 4);
    ASSERT_GE(lower.y - upper.y, 1);

    // Between the coincident upper points and the lower ones: the table's
    // first entry, series 0's upper point.
    shown.Send(WM_MOUSEMOVE, 0, upper.x + 2, (upper.y + lower.y) / 2);
    EXPECT_TRUE(chart.GetHitChartPoint());
    EXPECT_EQ(0, chart.GetLastHitPoint());
    // Below the upper points, within the tolerance of the lower ones only.
    shown.Send(WM_MOUSEMOVE, 0, lower.x - 3, lower.y + 5);
    EXPECT_EQ(1, chart.GetLastHitPoint());
    // Series 1's own point.
    CPoint own = shown.At(60, 30);
    shown.Send(WM_MOUSEMOVE, 0, own.x + 5, own.y - 5);
    EXPECT_EQ(4, chart.GetLastHitPoint());
    unsigned short value = 0, series = 0;
    bool isUpper = false;
    ASSERT_TRUE(chart.ResolveAbsolutPoint(chart.GetLastHitPoint(), value, series, isUpper));
    EXPECT_EQ(1, series);
    EXPECT_EQ(1, value);
    EXPECT_TRUE(isUpper);
    // Just beyond the tolerance: no hit, the last index stays.
    shown.Send(WM_MOUSEMOVE, 0, own.x + 6, own.y);
    EXPECT_FALSE(chart.GetHitChartPoint());
    EXPECT_EQ(4, chart.GetLastHitPoint());
    // A point above the plot is never hit, even within the tolerance.
    chart.SetHitTolleranz(80);
    CPoint high = shown.At(90, 120);
    CRect r = chart.PlotRect();
    ASSERT_LT(high.y, r.top);
    shown.Send(WM_MOUSEMOVE, 0, high.x, r.top + 1);
    EXPECT_FALSE(chart.GetHitChartPoint());
    chart.SetHitTolleranz(5);
    EXPECT_TRUE(chart.calls.Matches({"HitChartPoint 0", "HitChartPoint 1", "HitChartPoint 4"}));

    // With the highlight style the hit point's series becomes the highlighted scale.
    chart.SetChartStyles(0x1 | 0x2000 | 0x40000000);
    shown.Show();
    shown.Send(WM_MOUSEMOVE, 0, own.x, own.y);
    EXPECT_EQ(1, chart.GetHighLightScalaEx());
    // Without the hit-test style the mouse finds nothing.
    chart.SetChartStyles(0x1);
    shown.Send(WM_MOUSEMOVE, 0, own.x, own.y);
    EXPECT_FALSE(chart.GetHitChartPoint());
}

TEST(ScreenChartMouse, RulerDraggedAndDropped)
{
    WINDOW_REQUIRE_SCREEN();
    Shown shown;
    ASSERT_TRUE(shown.Open(0x1 | 0x2 | 0x80 | 0x4000));
    CMouseChart& chart = shown.chart;
    AddSeries(chart, L"A", L"a")->InsertValue(10.0, 10.0, 10.0);
    shown.Show();
    CRect r = chart.PlotRect();
    ASSERT_EQ(0, r.Width() % 2) << r.Width();
    int x0 = chart.RulerX();
    EXPECT_EQ(r.left - 1, x0);
    // The line from 10 above the plot to its bottom, the handle above it.
    EXPECT_EQ(kInk, shown.Screen(x0, r.top + 30));
    EXPECT_EQ(kInk, shown.Screen(x0, r.top - 16));
    EXPECT_EQ(kChartMouseWhite, shown.Screen(x0 + 6, r.top - 16));

    // A press beside the handle starts no drag.
    shown.Send(WM_LBUTTONDOWN, MK_LBUTTON, x0 + 20, r.top - 12);
    shown.Send(WM_MOUSEMOVE, MK_LBUTTON, x0 + 60, r.top - 12);
    EXPECT_EQ(x0, chart.RulerX());
    shown.Send(WM_LBUTTONUP, 0, x0 + 60, r.top - 12);

    shown.Send(WM_LBUTTONDOWN, MK_LBUTTON, x0 + 3, r.top - 12);
    // While dragging the cursor is left alone.
    EXPECT_EQ(TRUE, ::SendMessageW(chart.GetSafeHwnd(), WM_SETCURSOR, (WPARAM)chart.GetSafeHwnd(),
                                   MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
    int middle = r.left + r.Width() / 2;
    shown.Send(WM_MOUSEMOVE, MK_LBUTTON, middle - 30, r.top - 12);
    shown.Send(WM_MOUSEMOVE, MK_LBUTTON, middle, r.top - 12);
    EXPECT_EQ(middle, chart.RulerX());
    // Only the strip moved: the new line on the screen, the old place clean.
    EXPECT_EQ(kInk, shown.Screen(middle, r.top + 30));
    EXPECT_EQ(kChartMouseWhite, shown.Screen(middle - 30, r.top + 30));
    EXPECT_EQ(kChartMouseWhite, shown.Screen(x0, r.top + 30));
    shown.Send(WM_LBUTTONUP, 0, middle, r.top - 12);
    EXPECT_DOUBLE_EQ(50.0, chart.GetRulerPosPercent());
    EXPECT_EQ(FALSE, ::SendMessageW(chart.GetSafeHwnd(), WM_SETCURSOR, (WPARAM)chart.GetSafeHwnd(),
                                    MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));

    // Past the right edge it stays at the edge.
    shown.Send(WM_LBUTTONDOWN, MK_LBUTTON, middle, r.top - 12);
    shown.Send(WM_MOUSEMOVE, MK_LBUTTON, r.right + 40, r.top - 12);
    EXPECT_EQ(r.right, chart.RulerX());
    shown.Send(WM_LBUTTONUP, 0, r.right + 40, r.top - 12);
    EXPECT_DOUBLE_EQ(100.0, chart.GetRulerPosPercent());
    EXPECT_TRUE(chart.calls.Matches({"LeftButtonDown", "LeftButtonUp", "LeftButtonDown", "AdjustRuler 50",
                                     "LeftButtonUp", "LeftButtonDown", "AdjustRuler 100", "LeftButtonUp"}));
}

TEST(ScreenChartMouse, RangeSelectionInvertsAndFreezes)
{
    WINDOW_REQUIRE_SCREEN();
    Shown shown;
    ASSERT_TRUE(shown.Open(0x1 | 0x40));
    CMouseChart& chart = shown.chart;
    AddSeries(chart, L"A", L"a")->InsertValue(10.0, 10.0, 10.0);
    shown.Show();
    CRect r = chart.PlotRect();
    int y = r.top + r.Height() / 2, L = r.left;
    double w100 = r.Width() / 100.0;

    shown.Send(WM_LBUTTONDOWN, MK_LBUTTON, L + 40, y);
    shown.Send(WM_MOUSEMOVE, MK_LBUTTON, L + 120, y);
    EXPECT_TRUE(chart.HasValidRange());
    EXPECT_EQ(kInk, shown.Screen(L + 80, y));
    EXPECT_EQ(kInk, shown.Screen(L + 80, r.top));
    EXPECT_EQ(kChartMouseWhite, shown.Screen(L + 39, y));
    EXPECT_EQ(kChartMouseWhite, shown.Screen(L + 140, y));
    // Moving back shrinks the strip.
    shown.Send(WM_MOUSEMOVE, MK_LBUTTON, L + 100, y);
    EXPECT_EQ(kChartMouseWhite, shown.Screen(L + 110, y));
    EXPECT_EQ(kInk, shown.Screen(L + 99, y));
    shown.Send(WM_LBUTTONUP, 0, L + 100, y);
    double from = 0, to = 0;
    chart.GetRangePercent(from, to);
    EXPECT_DOUBLE_EQ(40 / w100, from);
    EXPECT_DOUBLE_EQ(100 / w100, to);
    // The frozen range is what the window shows when it paints.
    chart.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_EQ(kInk, shown.Screen(L + 80, y));
    EXPECT_EQ(kChartMouseWhite, shown.Screen(L + 110, y));

    // Leftwards, past the plot's left edge: the smaller end first.
    shown.Send(WM_LBUTTONDOWN, MK_LBUTTON, L + 200, y);
    EXPECT_EQ(kChartMouseWhite, shown.Screen(L + 80, y)); // the press cleared the old range
    shown.Send(WM_MOUSEMOVE, MK_LBUTTON, L - 30, y);
    shown.Send(WM_LBUTTONUP, 0, L - 30, y);
    chart.GetRangePercent(from, to);
    EXPECT_DOUBLE_EQ(0.0, from);
    EXPECT_DOUBLE_EQ(200 / w100, to);

    // A move without the button ends the drag without freezing.
    shown.Send(WM_LBUTTONDOWN, MK_LBUTTON, L + 50, y);
    shown.Send(WM_MOUSEMOVE, MK_LBUTTON, L + 90, y);
    shown.Send(WM_MOUSEMOVE, 0, L + 150, y);
    EXPECT_TRUE(chart.HasValidRange());
    EXPECT_EQ(kInk, shown.Screen(L + 70, y));
    EXPECT_EQ(kChartMouseWhite, shown.Screen(L + 120, y));
    shown.Send(WM_LBUTTONUP, 0, L + 150, y);
    chart.GetRangePercent(from, to);
    EXPECT_DOUBLE_EQ(200 / w100, to);
    // Losing the focus gives the picture back.
    shown.Send(WM_KILLFOCUS, 0, 0, 0);
    EXPECT_FALSE(chart.HasValidRange());
    EXPECT_EQ(kChartMouseWhite, shown.Screen(L + 70, y));
    // A press outside the plot starts no range.
    shown.Send(WM_LBUTTONDOWN, MK_LBUTTON, 5, 5);
    shown.Send(WM_MOUSEMOVE, MK_LBUTTON, L + 40, y);
    EXPECT_FALSE(chart.HasValidRange());
    shown.Send(WM_LBUTTONUP, 0, L + 40, y);
    EXPECT_TRUE(chart.calls.Matches({"LeftButtonDown", "LeftButtonUp", "LeftButtonDown", "LeftButtonUp",
                                     "LeftButtonDown", "LeftButtonUp", "LeftButtonDown", "LeftButtonUp"}));
}

TEST(ScreenChartMouse, ButtonHooksAndTheirCounts)
{
    WINDOW_REQUIRE_SCREEN();
    Shown shown;
    ASSERT_TRUE(shown.Open(0x1 | 0x4));
    CMouseChart& chart = shown.chart;
    AddSeries(chart, L"A", L"a")->InsertValue(10.0, 10.0, 10.0);
    shown.Show();
    CRect r = chart.PlotRect(), legend = chart.GetLegendRect();
    CPoint inPlot = r.CenterPoint(), inLegend = legend.CenterPoint();
    shown.Send(WM_RBUTTONDOWN, MK_RBUTTON, inPlot.x, inPlot.y);
    shown.Send(WM_RBUTTONDOWN, MK_RBUTTON, inLegend.x, inLegend.y);
    shown.Send(WM_RBUTTONDOWN, MK_RBUTTON, 3, 3);
    // A double click as the system delivers it: down, up, double click, up.
    for (UINT message : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP})
        shown.Send(message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, inPlot.x, inPlot.y);
    EXPECT_TRUE(chart.calls.Matches({"RightButtonDown 1 0", "RightButtonDown 0 1", "RightButtonDown 0 0",
                                     "LeftButtonDown", "LeftButtonUp", "LeftButtonDblClk", "LeftButtonUp"}));

    // With range selection the double click inside the plot starts a drag
    // and calls no hook.
    chart.calls.Clear();
    chart.SetChartStyles(0x1 | 0x4 | 0x40);
    shown.Show();
    for (UINT message : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP})
        shown.Send(message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, inPlot.x, inPlot.y);
    // Outside the plot it is an ordinary double click.
    for (UINT message : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP})
        shown.Send(message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, 3, 3);
    EXPECT_TRUE(chart.calls.Matches({"LeftButtonDown", "LeftButtonUp", "LeftButtonUp", "LeftButtonDown",
                                     "LeftButtonUp", "LeftButtonDblClk", "LeftButtonUp"}));
}
