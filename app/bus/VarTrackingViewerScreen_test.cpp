// The plot of a tracked variable on the screen: labels and curve of known
// samples, the empty plot, the mouse readout, the size limits, a
// screenshot and the placement saved on closing.
#include "CanViewerTestUtil.h"
#include "ScreenBmpTestUtil.h"

using namespace cantest;
using canview::CVarTrackingViewer;

namespace {

// Pixels of the colour in row y of the canvas, x from 0 to w - 1.
int CountInRow(CVarTrackingViewer& p, int y, COLORREF color)
{
    CSize s = p.Canvas().GetDCSize();
    int n = 0;
    for (int x = 0; x < s.cx; ++x)
        if (p.Canvas().GetPixel(x, y) == color)
            ++n;
    return n;
}

} // namespace

TEST(ScreenVarTracking, LabelsCurveReadoutLimitsAndPlacement)
{
    // It reads the screen's pixels: another program's window over it in a
    // parallel run would hide the curve.
    if (!_wgetenv(L"KELMIO_SCREEN_TESTS"))
        GTEST_SKIP() << "runs in the screen case only";
    BusTestApp();
    CVarTrackingViewer plot(L"Drehzahl", nullptr);
    ASSERT_TRUE(::IsWindow(plot.GetSafeHwnd()));
    plot.SetWindowPos(nullptr, 40, 40, 420, 220, SWP_NOZORDER);
    PumpUntil([] { return false; }, 100);
    CRect client;
    plot.GetClientRect(&client);
    const int w = client.Width(), h = client.Height();
    ASSERT_EQ(CSize(w, h), plot.Canvas().GetDCSize()) << "the canvas follows the new size";
    const COLORREF curve = plot.Settings().Col_HighlightTextColor;
    const COLORREF axis = plot.Settings().Col_TextColor;
    ASSERT_NE(curve, axis);
    const CPoint away(-1, -1); // no readout

    // empty: the two lines, no labels, no curve
    plot.DrawAt(away);
    EXPECT_TRUE(plot.TopLabel().IsEmpty());
    EXPECT_TRUE(plot.LowLabel().IsEmpty());
    EXPECT_EQ(w, CountInRow(plot, h - 10, axis));
    EXPECT_EQ(0, CountInRow(plot, h / 2, axis)) << "no label text in the middle";
    EXPECT_EQ(0, CountInRow(plot, h - 10, curve));

    // 1000 samples of 1200: a flat curve on the bottom line
    for (int i = 0; i < 1000; ++i)
        plot.AddSample(1200);
    plot.DrawAt(away);
    EXPECT_EQ(CString(L"1201"), plot.TopLabel());
    EXPECT_EQ(CString(L"1200"), plot.LowLabel());
    EXPECT_GE(CountInRow(plot, h - 10, curve), w - 2);

    // alternating 1000 and 1010: the curve touches y = 5 and y = h - 10
    for (int i = 0; i < 1000; ++i)
        plot.AddSample(i % 2 ? 1010 : 1000);
    plot.DrawAt(away);
    EXPECT_EQ(CString(L"1010"), plot.TopLabel());
    EXPECT_EQ(CString(L"1000"), plot.LowLabel());
    EXPECT_GE(CountInRow(plot, 5, curve), w / 3);
    EXPECT_GE(CountInRow(plot, h - 10, curve), w / 3);
    EXPECT_EQ(0, CountInRow(plot, 2, curve)) << "nothing above the top value";

    // the readout
    EXPECT_EQ(CString(L"0xff (255)"), CVarTrackingViewer::ReadoutText(255));
    EXPECT_EQ(CString(L"0x1000 (4096)"), CVarTrackingViewer::ReadoutText(4096));
    plot.DrawAt(CPoint(w - 3, 20));
    EXPECT_EQ(plot.Settings().Col_MenuHighlightColor, plot.Canvas().GetPixel(w - 3, h - 3)) << "the cursor line";
    int box = 0;
    for (int x = w - 60; x < w; ++x)
        if (plot.Canvas().GetPixel(x, 40) == plot.Settings().Col_ActiveArea)
            ++box;
    EXPECT_GE(box, 10) << "the readout box moved inside at the right edge";

    // the size limits
    MINMAXINFO mmi = {};
    plot.SendMessage(WM_GETMINMAXINFO, 0, (LPARAM)&mmi);
    EXPECT_EQ(300, mmi.ptMinTrackSize.x);
    EXPECT_EQ(150, mmi.ptMinTrackSize.y);
    EXPECT_EQ(1000, mmi.ptMaxSize.x);
    EXPECT_EQ(640, mmi.ptMaxSize.y);

    // on the screen: the picture with the curve on its bottom line
    for (int i = 0; i < 1000; ++i)
        plot.AddSample(1200);
    plot.DrawAt(away);
    // The window paints its readout where the pointer is: an earlier case of
    // the session may have left it over the plot.
    ::SetCursorPos(::GetSystemMetrics(SM_CXSCREEN) - 1, ::GetSystemMetrics(SM_CYSCREEN) - 1);
    plot.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    CPoint origin(0, 0);
    plot.ClientToScreen(&origin);
    // Under load the screen shows the new picture a while after the redraw:
    // the curve's bottom line is waited for, not a time.
    auto onCurve = [&] {
        HDC screen = ::GetDC(nullptr);
        int n = 0;
        for (int x = 20; x < w - 20; x += 10)
            if (::GetPixel(screen, origin.x + x, origin.y + h - 10) == curve)
                ++n;
        ::ReleaseDC(nullptr, screen);
        return n;
    };
    PumpUntil([&] { return onCurve() >= (w - 40) / 10 - 1; }, 10000);
    CRect r;
    plot.GetWindowRect(&r);
    ASSERT_TRUE(SaveScreenBmp("var_tracking.bmp", r));
    EXPECT_GE(onCurve(), (w - 40) / 10 - 1);

    // closing stores the placement
    plot.SendMessage(WM_CLOSE);
    CString saved = BusTestApp()->GetProfileString(AfxGetAppName(), L"Kelmio_TrackVarWnd", L"");
    EXPECT_FALSE(saved.IsEmpty());
}
