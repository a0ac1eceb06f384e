/*
 * Draws the widgets into off-screen canvases and compares single pixels, hit positions and stored
 * geometry with values worked out by hand. The drawing tests hold a screen DC, create a canvas
 * from it, draw, and read the result back with GetPixel. The last test goes through a real window:
 * its window procedure paints a showcase of the widgets, a counter tells the message loop that
 * painting has happened, and pixels are then read from a saved screenshot. The positions in the
 * showcase and those probed in the screenshot belong together and have to be changed together.
 */
#include <gtest/gtest.h>
#include "DrawnWidgets.h"
#include "DrawCanvas.h"
#include "DrawTools.h"
#include "CoreTestUtil.h"
#include "ScreenBmpTestUtil.h"
#include <string>
#include <math.h>
#include <set>

namespace {

// Holds the screen DC for one test. The tests declare it before their canvas, so it is destroyed
// after the canvas, which was created from it. dc() hands out MFC's temporary wrapper, which is
// not to be kept or deleted.
struct DrawnWidgetsScreen
{
    HDC hdc = ::GetDC(nullptr);
    ~DrawnWidgetsScreen() { ::ReleaseDC(nullptr, hdc); }
    CDC* dc() { return CDC::FromHandle(hdc); }
};

// The point at a bearing (degrees clockwise from the top) and radius.
CPoint At(CPoint centre, double degrees, double radius)
{
    // The y part is negated because y grows downwards, and both casts cut towards zero: 135
    // degrees at radius 63 gives 44.5 for both, so centre (100, 100) leads to (144, 144).
    double a = degrees * 3.14159265358979 / 180.0;
    return CPoint(centre.x + (int)(sin(a) * radius), centre.y + (int)(-cos(a) * radius));
}

} // namespace

TEST(ScaleDragFrame, HandlesAndHits)
{
    CScaleDragFrame frame;
    EXPECT_EQ(CRect(0, 0, 0, 0), frame.GetFrame());
    frame.Set(CRect(10, 10, 50, 30), 6);
    // Handles lie outside the frame with one pixel left free: at the right edge 50 the handle runs
    // from 51 up to, but not including, 56. Along an edge it is centred and six pixels long: the
    // middle of 10 and 50 is 30, which gives 27 to 33.
    EXPECT_EQ(CRect(51, 31, 56, 36), frame.GetHandle(CScaleDragFrame::POS_BOTTOMRIGHT));
    EXPECT_EQ(CRect(27, 4, 33, 9), frame.GetHandle(CScaleDragFrame::POS_TOP));
    EXPECT_EQ(CRect(4, 17, 9, 23), frame.GetHandle(CScaleDragFrame::POS_LEFT));
    EXPECT_EQ(CRect(4, 4, 9, 9), frame.GetHandle(CScaleDragFrame::POS_TOPLEFT));
    EXPECT_EQ(CRect(27, 31, 33, 36), frame.GetHandle(CScaleDragFrame::POS_BOTTOM));
    // Handles count only while they are shown.
    EXPECT_EQ(CScaleDragFrame::POS_INSIDE, frame.GetHitPosition(CPoint(20, 20), false));
    // This point lies within the bottom right handle's rectangle, yet it counts as nowhere because
    // no Draw has shown the handles so far.
    EXPECT_EQ(CScaleDragFrame::POS_NOWHERE, frame.GetHitPosition(CPoint(52, 32), false));
    EXPECT_EQ(CScaleDragFrame::POS_NOWHERE, frame.GetHitPosition(CPoint(100, 100), false));
    DrawnWidgetsScreen screen;
    CDrawCanvas canvas;
    ASSERT_TRUE(canvas.Create(screen.dc(), CSize(70, 50)));
    // Draw also decides what later hit tests see: its third argument shows the handles, and the
    // point that was nowhere above now hits one.
    frame.Draw(&canvas, RGB(0, 0, 255), true, true, false);
    EXPECT_EQ(CScaleDragFrame::POS_BOTTOMRIGHT, frame.GetHitPosition(CPoint(52, 32), true));
    EXPECT_EQ(CScaleDragFrame::POS_TOP, frame.GetHitPosition(CPoint(30, 5), false));
    EXPECT_EQ(CScaleDragFrame::POS_LEFT, frame.GetHitPosition(CPoint(5, 20), false));
    EXPECT_EQ(RGB(0, 0, 255), canvas.GetPixel(53, 33)); // a handle
    EXPECT_EQ(RGB(0, 0, 255), canvas.GetPixel(10, 20)); // the frame
    EXPECT_EQ(RGB(255, 255, 255), canvas.GetPixel(20, 20));
    EXPECT_EQ(CPoint(10, 20), frame.GetPointpt(CScaleDragFrame::POS_LEFT));
    EXPECT_EQ(CPoint(30, 30), frame.GetPointpt(CScaleDragFrame::POS_BOTTOM));
    EXPECT_EQ(CPoint(50, 10), frame.GetPointpt(CScaleDragFrame::POS_TOPRIGHT));
    // Corners and edge middles return their own point. POS_INSIDE returns the frame's top left
    // corner and POS_NOWHERE the origin.
    EXPECT_EQ(CPoint(10, 10), frame.GetPointpt(CScaleDragFrame::POS_INSIDE));
    EXPECT_EQ(CPoint(0, 0), frame.GetPointpt(CScaleDragFrame::POS_NOWHERE));
    // A dotted frame: every other pixel.
    canvas.FillSolidRect(0, 0, 70, 50, RGB(255, 255, 255));
    // With the handles switched off again, the canvas stays white where one was drawn before, and
    // the hit test forgets them too.
    frame.Draw(&canvas, RGB(0, 0, 255), false, true, true);
    int on = 0;
    // Twenty neighbouring pixels of the top edge, beyond the corner. An even number gives ten
    // coloured ones whether the dots start on an odd or an even x.
    for (int x = 12; x < 32; ++x)
        on += canvas.GetPixel(x, 10) == RGB(0, 0, 255);
    EXPECT_EQ(10, on);
    EXPECT_EQ(RGB(255, 255, 255), canvas.GetPixel(53, 33));
    EXPECT_EQ(CScaleDragFrame::POS_NOWHERE, frame.GetHitPosition(CPoint(52, 32), false));
}

TEST(LED, NestedShadedEllipses)
{
    DrawnWidgetsScreen screen;
    CDrawCanvas canvas;
    ASSERT_TRUE(canvas.Create(screen.dc(), CSize(20, 20)));
    // Sizes 9 and 21 give three and seven rings in these tests, which fits size / 3 in whole
    // numbers. Size 2 then gives none, and the canvas has to stay white.
    CLED::DrawLED(&canvas, RGB(200, 100, 0), 0, 0, 2);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(RGB(255, 255, 255), canvas.GetPixel(x, y)) << x << "," << y;
    CLED::DrawLED(&canvas, RGB(200, 100, 0), 0, 0, 9);
    // Ring i: c / 2 + trunc(c / 6 * i) for n = 3.
    const COLORREF ring[3] = {RGB(100, 50, 0), RGB(133, 66, 0), RGB(166, 83, 0)};
    std::set<COLORREF> seen;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            seen.insert(canvas.GetPixel(x, y));
    // Comparing the whole set of colours also shows that nothing else is drawn, such as an outline
    // or blended edge pixels. The innermost ring is the brightest but does not reach the full
    // colour: for red 200 the rings are 100, 133 and 166.
    EXPECT_EQ((std::set<COLORREF>{RGB(255, 255, 255), ring[0], ring[1], ring[2]}), seen);
    EXPECT_EQ(ring[2], canvas.GetPixel(3, 3)); // the innermost, toward the upper left
    EXPECT_EQ(ring[0], canvas.GetPixel(7, 4)); // the outer ring on the right
    EXPECT_EQ(RGB(255, 255, 255), canvas.GetPixel(10, 4));
}

TEST(RingChart, PercentSpansAndSelection)
{
    CRingChart chart;
    EXPECT_EQ(-1, chart.GetSelectedElement());
    // The values add up to 4, so the elements take 25, 25 and 50 percent of the circle.
    for (int v : {1, 1, 2}) {
        CRingChart::ELEMENT* e = chart.AddElement();
        EXPECT_EQ((COLORREF)0x00FF8000, e->fillColor);
        e->value = v;
    }
    chart.GetElement(1)->fillColor = RGB(0, 160, 0);
    chart.GetElement(2)->fillColor = RGB(0, 0, 200);
    EXPECT_EQ(3, chart.GetCount());
    EXPECT_DOUBLE_EQ(50.0, chart.GetPercent(2));
    EXPECT_DOUBLE_EQ(25.0, chart.GetPercent(0));
    // An index outside the list is answered with 0 or null.
    EXPECT_EQ(0.0, chart.GetPercent(3));
    EXPECT_EQ(nullptr, chart.GetElement(-1));

    DrawnWidgetsScreen screen;
    CDrawCanvas canvas;
    ASSERT_TRUE(canvas.Create(screen.dc(), CSize(200, 200)));
    // Draw also fills each element's region, so the regions can be probed only after it.
    chart.Draw(canvas);
    // R = 90, r = 36 around (100, 100): 0-90, 90-180 and 180-360 degrees.
    const CPoint c(100, 100);
    // The probes use radius 63, halfway between 36 and 90, and stay five degrees away from the
    // borders between elements, so that rounding cannot move them into a neighbour. Each one is
    // tested against all three regions, which shows that these do not overlap there.
    struct
    {
        double degrees;
        int element;
    } probes[] = {{5, 0}, {45, 0}, {85, 0}, {95, 1}, {135, 1}, {175, 1}, {185, 2}, {270, 2}, {355, 2}};
    for (auto& p : probes) {
        CPoint q = At(c, p.degrees, 63);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(i == p.element, chart.GetElement(i)->region.PtInRegion(q) != FALSE) << p.degrees << " " << i;
    }
    EXPECT_EQ(RGB(0, 160, 0), canvas.GetPixel(At(c, 135, 63)));
    EXPECT_EQ(RGB(255, 255, 255), canvas.GetPixel(c)); // the hole
    // Radius 95 is outside the normal outer radius of 90. The same point is inside once the
    // element is selected and drawn again.
    EXPECT_FALSE(chart.GetElement(2)->region.PtInRegion(At(c, 270, 95)));
    CRect before[3];
    for (int i = 0; i < 3; ++i)
        chart.GetElement(i)->region.GetRgnBox(&before[i]);
    chart.SetSelectedElement(2);
    chart.Draw(canvas);
    EXPECT_TRUE(chart.GetElement(2)->region.PtInRegion(At(c, 270, 95)));
    // Selecting one element must leave the bounding boxes of the others as they were.
    for (int i = 0; i < 2; ++i) {
        CRect box;
        chart.GetElement(i)->region.GetRgnBox(&box);
        EXPECT_EQ(before[i], box) << i;
    }
    CRect third;
    chart.GetElement(2)->region.GetRgnBox(&third);
    EXPECT_LT(third.left, before[2].left);
    // A sliver of 1.8 degrees gets one point per arc (trunc(0.031 x 90) / 2).
    CRingChart thin;
    // One part in 200 is 0.5 percent, hence 1.8 degrees. The outer arc is then under three pixels
    // long: trunc(2.8) / 2 leaves one point, and the region still has to come out narrow.
    thin.AddElement()->value = 1;
    thin.AddElement()->value = 199;
    thin.Draw(canvas);
    EXPECT_TRUE(thin.GetElement(1)->region.PtInRegion(At(c, 180, 63)));
    CRect sliver;
    thin.GetElement(0)->region.GetRgnBox(&sliver);
    EXPECT_LE(sliver.Width(), 3);

    chart.DeleteElement(0);
    // An index that does not exist is ignored: three elements less one leaves two.
    chart.DeleteElement(7);
    EXPECT_EQ(2, chart.GetCount());
    chart.Reset();
    EXPECT_EQ(0, chart.GetCount());
    EXPECT_EQ(-1, chart.GetSelectedElement());
}

TEST(BlockChart, StackedBarsOfAGroup)
{
    CBlockChart chart;
    chart.AddElementDesc({L"Lesen", RGB(0, 0, 200), RGB(0, 0, 0)});
    CBlockChart::ElementDesc* second = chart.AddElementDesc({L"Schreiben", RGB(200, 0, 0), RGB(0, 0, 0)});
    EXPECT_EQ(L"Schreiben", second->name);
    EXPECT_EQ(2, chart.GetElementDescCount());
    CBlockChart::BarGroup* group = chart.AddBarGroup();
    for (int k = 0; k < 2; ++k) {
        CBlockChart::BarDesc bar;
        bar.name = k ? L"B" : L"A";
        // The rectangles start out empty. DrawGroup fills them in with the place where each
        // element was drawn.
        bar.elements.Add({0, 10.0 + k * 10, CRect()});
        bar.elements.Add({1, 5.0, CRect()});
        bar.elements.Add({7, 50.0, CRect()}); // no such description: skipped
        group->bars.Add(bar);
    }
    EXPECT_EQ(1, chart.GetBarGroupCount());
    // The sum over both bars, 65 + 75, and not the tallest bar. The elements without a description
    // count here although they are not drawn. The scale height is the share of this sum: 70 / 140
    // = 0.5.
    EXPECT_DOUBLE_EQ(140.0, chart.GetMaxValue());
    EXPECT_DOUBLE_EQ(0.5, chart.GetScaleHeight(70));
    DrawnWidgetsScreen screen;
    CDrawCanvas canvas;
    ASSERT_TRUE(canvas.Create(screen.dc(), CSize(120, 100)));
    // gap 10, step (100 - 20) / 2 = 40, bar width 40 - 4 = 36.
    chart.DrawGroup(0, &canvas, CPoint(10, 90), 100, 2.0, 10.0, 123.0);
    // The point (10, 90) is the bottom left corner and bars grow upwards at 2 pixels per unit:
    // value 10 covers y 70 to 90, and value 5 is stacked on it from 60 to 70. The second bar
    // starts one step of 40 further right, at 50.
    CBlockChart::BarGroup* g = chart.GetBarGroup(0);
    EXPECT_EQ(CRect(10, 70, 46, 90), g->bars[0].elements[0].rect);
    EXPECT_EQ(CRect(10, 60, 46, 70), g->bars[0].elements[1].rect);
    EXPECT_EQ(CRect(50, 50, 86, 90), g->bars[1].elements[0].rect);
    EXPECT_EQ(RGB(0, 0, 200), canvas.GetPixel(30, 80));
    EXPECT_EQ(RGB(200, 0, 0), canvas.GetPixel(30, 65));
    EXPECT_EQ(RGB(0, 0, 0), canvas.GetPixel(10, 80)); // frame
    EXPECT_EQ(RGB(255, 255, 255), canvas.GetPixel(48, 80)); // between the bars
    EXPECT_EQ(nullptr, chart.GetBarGroup(1));
    chart.DrawGroup(3, &canvas, CPoint(0, 0), 10, 1.0, 0.0, 0.0);
    // Copied before the reset, so the counts checked afterwards show that the copy has its own
    // descriptions and bars.
    CBlockChart copy = chart;
    EXPECT_EQ(2, copy.GetBarGroup(0)->bars.GetSize());
    chart.Reset();
    EXPECT_EQ(0, chart.GetElementDescCount());
    // Without any values the sum is zero, and the scale height is then 1 instead of a quotient.
    EXPECT_DOUBLE_EQ(1.0, chart.GetScaleHeight(70));
    EXPECT_EQ(2, copy.GetElementDescCount());
}

TEST(HeaderStatic, GreyAndThemeBars)
{
    DrawnWidgetsScreen screen;
    CDrawCanvas canvas;
    ASSERT_TRUE(canvas.Create(screen.dc(), CSize(100, 40)));
    CHeaderStatic header;
    header.Paint(&canvas, CRect(0, 0, 100, 40), L"", nullptr);
    // Row y: 250 - trunc(y * 100 / 40); the frame is black.
    EXPECT_EQ(RGB(248, 248, 248), canvas.GetPixel(50, 1));
    EXPECT_EQ(RGB(155, 155, 155), canvas.GetPixel(50, 38)); // 250 - trunc(38 x 2.5)
    EXPECT_EQ(RGB(0, 0, 0), canvas.GetPixel(0, 20));
    header.SetThemeColor(RGB(0, 0, 200), RGB(255, 255, 255));
    header.Paint(&canvas, CRect(0, 0, 100, 40), L"Übersicht", nullptr);
    COLORREF high = canvas.GetPixel(3, 1); // the row below the frame, near the theme colour
    EXPECT_EQ(0, GetRValue(high));
    EXPECT_GE(GetBValue(high), 195);
    COLORREF low = canvas.GetPixel(3, 38);
    EXPECT_LT(GetBValue(low), 200);
    EXPECT_GT(GetBValue(low), 140);
    // The rows near the frame are left out. Blended edge pixels of the letters are not pure white
    // and do not count, so the limit is low.
    int white = 0;
    for (int x = 0; x < 100; ++x)
        for (int y = 5; y < 35; ++y)
            white += canvas.GetPixel(x, y) == RGB(255, 255, 255);
    EXPECT_GT(white, 10); // the text
}

TEST(TimeTake, CountsFromTheStart)
{
    // The tick count moves in steps of up to 16 ms: each reading may lag by
    // one step, so the sleeps are long enough to leave room for that.
    CTimeTake watch;
    ::Sleep(60);
    // No Start was called, so the time runs from construction. 60 ms of sleep less one step of 16
    // leaves 44, above the limit of 40.
    ULONGLONG stopped = watch.Stop();
    EXPECT_GE(stopped, 40u);
    ::Sleep(60);
    // Stop only reads the time: GetCur goes on counting from the same start. Only Start sets it
    // back.
    EXPECT_GE(watch.GetCur(), stopped + 40);
    watch.Start();
    EXPECT_LT(watch.GetCur(), 20u);
}

TEST(Icon, EmptyAndDrawn)
{
    CIcon empty(0, 16);
    EXPECT_EQ(nullptr, empty.GetIcon());
    CIcon none;
    EXPECT_EQ(nullptr, none.GetIcon());
    // A stock icon through the helpers.
    HICON icon = ::LoadIconW(nullptr, IDI_ERROR);
    ASSERT_TRUE(icon);
    DrawnWidgetsScreen screen;
    CDrawCanvas canvas;
    ASSERT_TRUE(canvas.Create(screen.dc(), CSize(40, 40)));
    CIcon::DrawIcon(&canvas, icon, 4, 4, 16);
    int drawn = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            if (canvas.GetPixel(x, y) != RGB(255, 255, 255)) {
                ++drawn;
                EXPECT_TRUE(x >= 4 && x < 20 && y >= 4 && y < 20) << x << "," << y;
                EXPECT_NE((COLORREF)0x0002FE02, canvas.GetPixel(x, y));
            }
    // Without this the loop would also pass if nothing had been drawn at all.
    EXPECT_GT(drawn, 40);

    // The test program's icon 31101: a green square with a transparent border.
    CIcon green(31101, 16);
    ASSERT_TRUE(green.GetIcon());
    canvas.FillSolidRect(0, 0, 40, 40, RGB(255, 255, 255));
    green.Draw(&canvas, 0, 0);
    EXPECT_EQ(RGB(0, 200, 0), canvas.GetPixel(8, 8));
    EXPECT_EQ(RGB(255, 255, 255), canvas.GetPixel(1, 1));
    // This handle belongs to the caller and is destroyed below, unlike the shared stock icon
    // above.
    HICON real = CIcon::LoadRealIcon(31101);
    ASSERT_TRUE(real);
    // Scaled to 8 x 8 at (20, 20), the icon ends at 27, so (29, 29) has to keep the background.
    CIcon::DrawRealIcon(&canvas, real, 20, 20, 8, 8);
    EXPECT_EQ(RGB(0, 200, 0), canvas.GetPixel(24, 24));
    EXPECT_EQ(RGB(255, 255, 255), canvas.GetPixel(29, 29));
    ::DestroyIcon(real);
    green.SetIcon(0, 16);
    EXPECT_EQ(nullptr, green.GetIcon());
}

namespace {
// The showcase: every widget drawn into one canvas, which the window shows.
const int SHOW_W = 380, SHOW_H = 180;
// Raised by the window procedure and read by the test's message loop, both on the same thread.
int s_nWidgetPaints = 0;

// The background has to come first and the scale frame last, since the frame lies over the
// picture's edge.
void PaintShowcase(CDrawCanvas& canvas)
{
    canvas.FillSolidRect(0, 0, SHOW_W, SHOW_H, RGB(255, 255, 255));
    CHeaderStatic header;
    CFont font;
    font.CreatePointFont(100, L"Arial");
    header.Paint(&canvas, CRect(0, 0, SHOW_W, 24), L"Übersicht: Größen und Zustände", &font);
    // A picture drawn in a canvas of its own and copied in.
    CDrawCanvas picture;
    picture.Create(&canvas, CSize(100, 60));
    CDrawTools::DrawGradient(&picture, CRect(0, 0, 100, 60), true, RGB(0, 90, 160), RGB(0, 30, 60));
    {
        CCanvasFont f(&picture, L"Arial", -14, FW_BOLD);
        picture.SetTextColor(RGB(255, 255, 255));
        picture.TextOut(6, 8, CString(L"Öldruck"));
        picture.TextOut(6, 30, CString(L"2,5 bar"));
    }
    picture.Draw(&canvas, 10, 34);
    // Lamps.
    CLED::DrawLED(&canvas, RGB(0, 220, 0), 10, 110, 21);
    CLED::DrawLED(&canvas, RGB(230, 0, 0), 40, 110, 21);
    CLED::DrawLED(&canvas, RGB(240, 200, 0), 70, 110, 21);
    // A ring chart in its own canvas.
    CRingChart ring;
    const COLORREF ringColors[3] = {RGB(0, 120, 215), RGB(0, 160, 0), RGB(230, 120, 0)};
    for (int i = 0; i < 3; ++i) {
        CRingChart::ELEMENT* e = ring.AddElement();
        e->value = i < 2 ? 1 : 2;
        e->fillColor = ringColors[i];
    }
    CDrawCanvas ringCanvas;
    ringCanvas.Create(&canvas, CSize(130, 130));
    ring.Draw(ringCanvas);
    ringCanvas.Draw(&canvas, 120, 34);
    // Stacked bars.
    CBlockChart blocks;
    blocks.AddElementDesc({L"Lesen", RGB(0, 0, 200), RGB(0, 0, 0)});
    blocks.AddElementDesc({L"Schreiben", RGB(200, 0, 0), RGB(0, 0, 0)});
    CBlockChart::BarGroup* group = blocks.AddBarGroup();
    for (int k = 0; k < 3; ++k) {
        CBlockChart::BarDesc bar;
        bar.elements.Add({0, 20.0 + 10 * k, CRect()});
        bar.elements.Add({1, 15.0, CRect()});
        group->bars.Add(bar);
    }
    // The first bar is 20 x 2 = 40 pixels of blue, y 120 to 160, with 15 x 2 = 30 pixels of red
    // above it from 90.
    blocks.DrawGroup(0, &canvas, CPoint(270, 160), 100, 2.0, 10.0, 0.0);
    // The scale frame around the picture.
    CScaleDragFrame frame;
    frame.Set(CRect(10, 34, 110, 94), 6);
    frame.Draw(&canvas, RGB(255, 0, 255), true, true, true);
}

LRESULT CALLBACK WidgetsProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg != WM_PAINT)
        return ::DefWindowProcW(hwnd, msg, wp, lp);
    PAINTSTRUCT ps;
    // BeginPaint also validates the window's update region. Without it Windows would go on sending
    // WM_PAINT.
    HDC hdc = ::BeginPaint(hwnd, &ps);
    CDrawCanvas canvas;
    if (canvas.Create(CDC::FromHandle(hdc), CSize(SHOW_W, SHOW_H))) {
        PaintShowcase(canvas);
        canvas.Draw(CDC::FromHandle(hdc), 0, 0);
    }
    ::EndPaint(hwnd, &ps);
    ++s_nWidgetPaints;
    return 0;
}

// Reads a pixel from a 24-bit bitmap stored bottom row first: y = 0 is the last row in the data.
// Rows are padded to a multiple of four bytes, and the bytes of a pixel are in the order blue,
// green, red. x and y have to lie inside the picture.
COLORREF ShotPixel(const std::string& bmp, int x, int y)
{
    const BITMAPFILEHEADER* file = (const BITMAPFILEHEADER*)bmp.data();
    const BITMAPINFOHEADER* info = (const BITMAPINFOHEADER*)(bmp.data() + sizeof(BITMAPFILEHEADER));
    int stride = ((info->biWidth * 3 + 3) / 4) * 4;
    const BYTE* p = (const BYTE*)bmp.data() + file->bfOffBits + (size_t)(info->biHeight - 1 - y) * stride + x * 3;
    return RGB(p[2], p[1], p[0]);
}
} // namespace

TEST(ScreenDrawnWidgets, ShowcaseOnTheScreen)
{
    KELMIO_REQUIRE_SCREEN();
    WNDCLASSW wc = {};
    wc.lpfnWndProc = WidgetsProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"DrawnWidgetsShowcase";
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    ::RegisterClassW(&wc);
    // A popup without a border has its client area at the window's corner, so canvas and
    // screenshot coordinates are the same. Topmost keeps ordinary windows from covering it in the
    // shot.
    HWND hwnd = ::CreateWindowExW(WS_EX_TOPMOST, L"DrawnWidgetsShowcase", L"Widgets", WS_POPUP | WS_VISIBLE, 100, 100,
                                  SHOW_W, SHOW_H, nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_TRUE(hwnd);
    ::UpdateWindow(hwnd);
    DWORD until = ::GetTickCount() + 3000;
    MSG msg;
    while (::GetTickCount() < until) {
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            ::DispatchMessageW(&msg);
        // True once more than 300 ms of the 3000 have passed, which gives the painted window time
        // to appear on the screen. If no paint comes, the loop ends at the deadline and the check
        // below fails.
        if (s_nWidgetPaints > 0 && ::GetTickCount() + 2700 > until)
            break;
        ::Sleep(20);
    }
    ASSERT_GT(s_nWidgetPaints, 0);
    RECT r = {100, 100, 100 + SHOW_W, 100 + SHOW_H};
    // The picture goes into the build folder as the test's artefact.
    ASSERT_TRUE(SaveScreenBmp("..\\drawn_widgets.bmp", r));
    ::DestroyWindow(hwnd);
    std::string shot = coretest::ReadAll(L"..\\drawn_widgets.bmp");
    // The two bitmap headers take 14 + 40 = 54 bytes; pixel data must follow them.
    ASSERT_GT(shot.size(), 54u);
    EXPECT_EQ(RGB(0, 0, 0), ShotPixel(shot, 0, 12));         // the header's frame
    EXPECT_EQ(RGB(246, 246, 246), ShotPixel(shot, 2, 1));    // its first grey row: 250 - trunc(100 / 24)
    EXPECT_EQ(RGB(255, 0, 255), ShotPixel(shot, 112, 96));   // the frame's bottom right handle
    // Which of two neighbouring pixels is set depends on where the dots begin, so either will do.
    EXPECT_TRUE(ShotPixel(shot, 10, 64) == RGB(255, 0, 255) || ShotPixel(shot, 10, 65) == RGB(255, 0, 255)); // dotted edge
    // The lamps' inner rings: c / 2 + trunc(c / 14 x 6) for seven rings.
    EXPECT_EQ(RGB(0, 204, 0), ShotPixel(shot, 10 + 7, 110 + 7));
    EXPECT_EQ(RGB(213, 0, 0), ShotPixel(shot, 40 + 7, 110 + 7));
    // Ring chart centred at (120 + 65, 34 + 65), R = 58: 0-90, 90-180, 180-360.
    EXPECT_EQ(RGB(0, 120, 215), ShotPixel(shot, 185 + 29, 99 - 29));
    EXPECT_EQ(RGB(0, 160, 0), ShotPixel(shot, 185 + 29, 99 + 29));
    EXPECT_EQ(RGB(230, 120, 0), ShotPixel(shot, 185 - 40, 99));
    EXPECT_EQ(RGB(255, 255, 255), ShotPixel(shot, 185, 99)); // the hole
    // Bars: gap 10, step 26, width 24; the first bar's blue from y 120 to 160.
    EXPECT_EQ(RGB(0, 0, 200), ShotPixel(shot, 270 + 10, 140));
    EXPECT_EQ(RGB(200, 0, 0), ShotPixel(shot, 270 + 10, 110));
    // The first bar ends before x 294 and the next begins at 296, so 295 is in the gap.
    EXPECT_EQ(RGB(255, 255, 255), ShotPixel(shot, 270 + 25, 150)); // between the bars
}
