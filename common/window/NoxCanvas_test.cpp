/*
 * Exercises the canvas against real GDI instead of a mock. The drawing tests paint into a small
 * white memory canvas and read single pixels back, so every expected value is an exact colour at a
 * chosen point. The other tests check the static colour arithmetic, who ends a DC or owns a
 * bitmap, and that text output leaves the selected font as it was.
 */
#include <gtest/gtest.h>
#include "NoxCanvas.h"

namespace {
// A memory canvas over the screen, filled white.
struct MemCanvas
{
    CNoxCanvas canvas;
    explicit MemCanvas(int w, int h)
    {
        // The null window stands for the desktop. This DC only serves as the reference for the
        // bitmap and is gone when the constructor returns, while the memory canvas lives on.
        CNoxClientCanvas screen(nullptr);
        EXPECT_TRUE(canvas.CreateCompatible(&screen, CNoxSize(w, h), true, true));
        canvas.FillRect(0, 0, w, h, 0xFFFFFF);
    }
};
} // namespace

TEST(NoxCanvas, ColourArithmetic)
{
    struct Case
    {
        COLORREF from, to;
        double percent;
        COLORREF expected;
    };
    // Channels are truncated, not rounded: half of 255 is 127.5 and gives 0x7F. A percent above
    // 100 stops at the target colour.
    const Case fades[] = {
        {0x000000, 0xFFFFFF, 50, 0x7F7F7F},   {0x000000, 0xFFFFFF, 0, 0x000000},
        {0x000000, 0xFFFFFF, 100, 0xFFFFFF},  {0x0000FF, 0xFF0000, 150, 0xFF0000},
        {0xFF000000, 0xFF000000, 10, 0x000000}, // the top byte is dropped
    };
    for (const Case& c : fades)
        EXPECT_EQ(c.expected, CNoxCanvas::FadeColor(c.from, c.to, c.percent)) << c.percent;
    // 128 doubled is 256, which is held at 255 instead of wrapping to 0.
    EXPECT_EQ(RGB(255, 128, 64), CNoxCanvas::ScaleColor(RGB(128, 64, 32), 200));
    EXPECT_EQ(0u, CNoxCanvas::ScaleColor(RGB(128, 64, 32), 0));
}

TEST(NoxCanvas, GradientColumnsAndEmptyRuns)
{
    MemCanvas m(4, 2);
    ASSERT_TRUE(m.canvas.FillGradient(0, 0, 4, 2, 0x000000, 0x0000FF, true));
    // Column x gets 255 * x / 4 cut to an integer, so the last column is 191 and the end colour
    // itself is not reached.
    const int reds[4] = {0, 63, 127, 191};
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(RGB(reds[x], 0, 0), m.canvas.GetPixelCol(x, 1)) << x;
    EXPECT_TRUE(m.canvas.FillGradient(0, 0, 0, 2, 0, 0xFF, true));
    EXPECT_FALSE(m.canvas.FillGradient(0, 0, -1, 2, 0, 0xFF, true));
}

TEST(NoxCanvas, ShapesRenderIntoTheMemoryBitmap)
{
    MemCanvas m(40, 30);
    CNoxCanvas& c = m.canvas;
    EXPECT_EQ(40, c.GetBitmapSize().cx);
    EXPECT_TRUE(c.Rectangle(2, 2, 10, 10, RGB(255, 0, 0), RGB(0, 0, 0)));
    EXPECT_EQ(RGB(0, 0, 0), c.GetPixelCol(2, 2));      // frame
    EXPECT_EQ(RGB(255, 0, 0), c.GetPixelCol(6, 6));    // fill
    EXPECT_EQ(RGB(255, 255, 255), c.GetPixelCol(12, 12));
    EXPECT_TRUE(c.FrameRect3D(20, 2, 10, 10, RGB(255, 255, 255), RGB(64, 64, 64), 1));
    EXPECT_EQ(RGB(64, 64, 64), c.GetPixelCol(30, 12)); // one pixel more than FrameRect
    c.Line(0, 20, 39, 20, RGB(0, 128, 0), 1);
    EXPECT_EQ(RGB(0, 128, 0), c.GetPixelCol(15, 20));
    // Both colours are "no colour". The probe at y 18 stays clear of the green line at y 20.
    c.DrawTriangle(CNoxRect(20, 15, 30, 25), CNoxCanvas::RIGHT, 0xFFFFFFFF, 0xFFFFFFFF, 1);
    EXPECT_EQ(RGB(255, 255, 255), c.GetPixelCol(22, 20 - 2)); // nothing drawn
    c.DrawTriangle(CNoxRect(0, 22, 10, 30), CNoxCanvas::DOWN, RGB(0, 0, 255), 0xFFFFFFFF, 1);
    EXPECT_EQ(RGB(0, 0, 255), c.GetPixelCol(5, 23));
    EXPECT_TRUE(c.FillEllipse(30, 20, 10, 10, RGB(10, 20, 30)));
    EXPECT_EQ(RGB(10, 20, 30), c.GetPixelCol(35, 25));
    c.GrayScale(RGB(0, 0, 255));
    EXPECT_EQ(RGB(0, 0, 255), c.GetPixelCol(5, 23));   // kept
    // The channels are weighted; a plain average of pure red would give 85.
    COLORREF gray = c.GetPixelCol(6, 6);               // red 255 -> 76
    EXPECT_EQ(RGB(76, 76, 76), gray);
}

TEST(NoxCanvas, AlphaCopyUsesConstantAlpha254AtFullPercent)
{
    MemCanvas source(4, 4);
    MemCanvas target(4, 4);
    // Black is needed here: white blended over the default white would hide the alpha.
    target.canvas.FillRect(0, 0, 4, 4, 0);
    ASSERT_TRUE(source.canvas.DrawAlpha(&target.canvas, CNoxRect(0, 0, 4, 4), CNoxRect(0, 0, 4, 4), 100));
    EXPECT_EQ(RGB(254, 254, 254), target.canvas.GetPixelCol(1, 1));
    EXPECT_FALSE(source.canvas.Draw(nullptr, 0, 0));
}

TEST(NoxCanvas, OwnershipOfTheDC)
{
    CNoxCanvas empty;
    EXPECT_STREQ("CNoxCanvas: Not initialized", empty.ToString().c_str());
    // The cast picks the HWND constructor; a bare nullptr would be ambiguous.
    CNoxCanvas none((HWND) nullptr);
    EXPECT_EQ(nullptr, none.GetDC());
    HDC dc = ::CreateCompatibleDC(nullptr);
    CNoxCanvas own;
    ASSERT_TRUE(own.Attach(dc));
    EXPECT_FALSE(own.Attach(dc));
    own.Delete();
    own.Delete(); // nothing twice
    EXPECT_EQ(nullptr, own.GetDC());
    // GetObjectType gives 0 for a handle that is no longer valid, which shows that Delete ended
    // the attached DC.
    EXPECT_EQ(0, ::GetObjectType(dc));

    MemCanvas m(5, 3);
    m.canvas.FillRect(0, 0, 5, 3, RGB(1, 2, 3));
    // Extracting dismantles the canvas and leaves the caller as the bitmap's owner.
    CNoxBitmap extracted = m.canvas.ExtractBitmap();
    EXPECT_EQ(nullptr, m.canvas.GetDC());
    EXPECT_EQ(5, extracted.GetSize().cx);
    EXPECT_FALSE(extracted.IsShared());
    CNoxCanvas window;
    CNoxBitmap none2 = window.ExtractBitmap();
    EXPECT_EQ(nullptr, none2.GetHandle());
}

TEST(NoxCanvas, TextMeasuringAndWriting)
{
    MemCanvas m(200, 40);
    CNoxFont font;
    ASSERT_TRUE(font.Create("Arial", FW_NORMAL, -13));
    CNoxSize size = m.canvas.GetTextExtent(CNoxString("Hello World"), font, DT_SINGLELINE, 0);
    EXPECT_EQ(66, size.cx);
    HFONT before = m.canvas.GetCurFont();
    m.canvas.SetTextColor(0);
    EXPECT_TRUE(m.canvas.WriteText(CNoxString("Tp"), 5, 5, font, DT_SINGLELINE, 0, 0));
    EXPECT_EQ(before, m.canvas.GetCurFont()); // the font rule restores it
    // Glyph positions depend on the font, so any one pure black pixel in the 20 by 15 area is
    // enough.
    bool dark = false;
    for (int x = 5; x < 5 + 20 && !dark; ++x)
        for (int y = 5; y < 20 && !dark; ++y)
            dark = m.canvas.GetPixelCol(x, y) == 0;
    EXPECT_TRUE(dark);
    EXPECT_EQ(m.canvas.GetTextHeight(font), CNoxCanvas::GetTextHeightDirect(font));
}
