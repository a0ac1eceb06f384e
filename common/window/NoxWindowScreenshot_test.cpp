#include <gtest/gtest.h>
#include "NoxWindow.h"
#include "TestMsgSequence.h"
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
        canvas.FrameRect(5, 5, s.cx - 10, s.cy - 10, RGB(255, 0, 0));
        canvas.FillGradient(10, 40, 100, 20, RGB(0, 0, 0), RGB(0, 255, 0), true);
        CNoxFont font;
        font.Create("Arial", FW_BOLD, -14);
        canvas.SetTextColor(0);
        canvas.WriteText(CNoxString("Nox"), 80, 12, font, DT_SINGLELINE, 0, 0);
        ++m_nPaints;
    }
};

// The screen rectangle as a 24-bit bottom-up BMP file; false when it cannot be written.
bool SaveScreen(const char* path, RECT r)
{
    int w = r.right - r.left, h = r.bottom - r.top;
    HDC screen = ::GetDC(nullptr);
    HDC mem = ::CreateCompatibleDC(screen);
    HBITMAP bmp = ::CreateCompatibleBitmap(screen, w, h);
    HGDIOBJ old = ::SelectObject(mem, bmp);
    ::BitBlt(mem, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
    ::SelectObject(mem, old);
    BITMAPINFOHEADER info = {};
    info.biSize = sizeof(info);
    info.biWidth = w;
    info.biHeight = h;
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biCompression = BI_RGB;
    int stride = ((w * 3 + 3) / 4) * 4;
    std::vector<BYTE> bits((size_t)(stride * h));
    ::GetDIBits(mem, bmp, 0, (UINT)h, bits.data(), (BITMAPINFO*)&info, DIB_RGB_COLORS);
    ::DeleteObject(bmp);
    ::DeleteDC(mem);
    ::ReleaseDC(nullptr, screen);
    BITMAPFILEHEADER file = {};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof(file) + sizeof(info);
    file.bfSize = file.bfOffBits + (DWORD)bits.size();
    FILE* f = fopen(path, "wb");
    if (!f)
        return false;
    bool ok = fwrite(&file, sizeof(file), 1, f) == 1 && fwrite(&info, sizeof(info), 1, f) == 1 &&
              fwrite(bits.data(), 1, bits.size(), f) == bits.size();
    return fclose(f) == 0 && ok;
}
} // namespace

TEST(NoxWindowScreen, FrameworkDrawingOnTheScreen)
{
    CShowcase window;
    ASSERT_TRUE(window.Create(CNoxString("Showcase"), CNoxRect(100, 100, 280, 200), WS_POPUP | WS_VISIBLE, nullptr, 0,
                              WS_EX_TOPMOST, nullptr, CNoxString("Nox Window"), nullptr, nullptr));
    window.RedrawWindow();
    ASSERT_TRUE(PumpUntil([&] { return window.m_nPaints > 0; }));
    PumpUntil([] { return false; }, 200);
    RECT r = {100, 100, 280, 200};
    // The picture goes into the build folder as the test's artefact.
    ASSERT_TRUE(SaveScreen("..\\window_framework.bmp", r));
    HDC screen = ::GetDC(nullptr);
    EXPECT_EQ(RGB(0, 0, 255), ::GetPixel(screen, 100 + 20, 100 + 20));
    EXPECT_EQ(RGB(255, 0, 0), ::GetPixel(screen, 100 + 5, 100 + 50));
    EXPECT_EQ(RGB(0xFF, 0xFF, 0xF2), ::GetPixel(screen, 100 + 150, 100 + 80)); // look value 0
    EXPECT_EQ(RGB(0, 0, 0), ::GetPixel(screen, 100 + 10, 100 + 45));
    ::ReleaseDC(nullptr, screen);
    window.Destroy();
}
