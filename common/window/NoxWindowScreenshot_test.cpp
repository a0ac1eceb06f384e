/*
 * Draws known shapes in a topmost window, saves a picture of that screen area and compares four
 * screen pixels with the expected colours. The paint handler counts its runs, and the test reads
 * the screen only after a paint has been counted.
 */
#include <gtest/gtest.h>
#include "NoxWindow.h"
#include "TestMsgSequence.h"
#include "WindowTestUtil.h"
#include <stdio.h>
#include <vector>

namespace {
// A window that shows framework drawing: background, a blue bar, a red
// frame and a black-to-green gradient.
class CShowcase : public CNoxWindow
{
public:
    int m_nPaints = 0;
    void EventHandler_Paint(bool erase, CNoxCanvas& canvas, CNoxRect& update) override
    {
        CNoxWindow::EventHandler_Paint(erase, canvas, update);
        CNoxSize s = canvas.GetBitmapSize();
        canvas.FillRect(10, 10, 60, 20, RGB(0, 0, 255));
        // In the 180 x 100 test window the frame starts at (5, 5) and is 170 x 90.
        canvas.FrameRect(5, 5, s.cx - 10, s.cy - 10, RGB(255, 0, 0));
        canvas.FillGradient(10, 40, 100, 20, RGB(0, 0, 0), RGB(0, 255, 0), true);
        CNoxFont font;
        font.Create("Arial", FW_BOLD, -14);
        canvas.SetTextColor(0);
        canvas.WriteText(CNoxString("Nox"), 80, 12, font, DT_SINGLELINE, 0, 0);
        ++m_nPaints;
    }
};

} // namespace

TEST(ScreenNoxWindow, FrameworkDrawingOnTheScreen)
{
    WINDOW_REQUIRE_SCREEN();
    CShowcase window;
    ASSERT_TRUE(window.Create(CNoxString("Showcase"), CNoxRect(100, 100, 280, 200), WS_POPUP | WS_VISIBLE, nullptr, 0,
                              WS_EX_TOPMOST, nullptr, CNoxString("Nox Window"), nullptr, nullptr));
    window.RedrawWindow();
    ASSERT_TRUE(PumpUntil([&] { return window.m_nPaints > 0; }));
    // The condition never holds, so this spends 200 ms giving the drawing time to reach the
    // screen.
    PumpUntil([] { return false; }, 200);
    RECT r = {100, 100, 280, 200};
    // The picture goes into the build folder as the test's artefact.
    ASSERT_TRUE(SaveScreenBmp("..\\window_framework.bmp", r));
    HDC screen = ::GetDC(nullptr);
    EXPECT_EQ(RGB(0, 0, 255), ::GetPixel(screen, 100 + 20, 100 + 20));
    EXPECT_EQ(RGB(255, 0, 0), ::GetPixel(screen, 100 + 5, 100 + 50));
    // Point (150, 80) lies inside the frame but right of the gradient, which ends at x = 110, so
    // only background shows there.
    EXPECT_EQ(RGB(0xFF, 0xFF, 0xF2), ::GetPixel(screen, 100 + 150, 100 + 80)); // look value 0
    EXPECT_EQ(RGB(0, 0, 0), ::GetPixel(screen, 100 + 10, 100 + 45));
    ::ReleaseDC(nullptr, screen);
    window.Destroy();
}
