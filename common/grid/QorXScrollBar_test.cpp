// The grid scroll bar: where its buttons and thumb lie, its colours, and its
// picture drawn into a memory bitmap and read back pixel by pixel.
#include "QorXScrollBar.h"
#include <gtest/gtest.h>
#include <vector>

// Reaches the bar's private layout and painting.
struct QorXScrollBarProbe
{
    static COLORREF Light(COLORREF c) { return CQorXScrollBar::LightColor(c); }
    static CQorXScrollBar::PAINTLAYOUT Layout(CQorXScrollBar& bar, int w, int h, bool vertical, bool enabled,
                                              int min, int max, UINT page, int pos)
    {
        SCROLLINFO info = {};
        info.nMin = min;
        info.nMax = max;
        info.nPage = page;
        info.nPos = pos;
        return bar.I_Layout(w, h, vertical, enabled, info);
    }
    // The bar's picture at its client size, as pixels of a memory bitmap.
    static std::vector<COLORREF> Picture(CQorXScrollBar& bar, int w, int h)
    {
        bar.m_bVertical = (bar.GetStyle() & SBS_VERT) != 0;
        HDC screen = ::GetDC(nullptr);
        CDC dc;
        dc.CreateCompatibleDC(CDC::FromHandle(screen));
        CBitmap bitmap;
        bitmap.CreateCompatibleBitmap(CDC::FromHandle(screen), w, h);
        ::ReleaseDC(nullptr, screen);
        CBitmap* old = dc.SelectObject(&bitmap);
        bar.I_Paint(&dc, w, h);
        std::vector<COLORREF> pixels((size_t)(w * h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                pixels[(size_t)(y * w + x)] = dc.GetPixel(x, y);
        dc.SelectObject(old);
        return pixels;
    }
};

namespace {

// A bar of the grid's kind on a hidden parent.
struct Bar : public ::testing::Test
{
    CWnd parent;
    CQorXScrollBar bar;
    void Make(bool vertical, int w, int h)
    {
        ASSERT_TRUE(parent.CreateEx(0, nullptr, L"Leiste", WS_OVERLAPPEDWINDOW, 0, 0, 400, 400, nullptr, nullptr));
        ASSERT_TRUE(bar.Create(vertical ? QORGRID_VSCROLL_STYLE : QORGRID_HSCROLL_STYLE, CRect(0, 0, w, h), &parent,
                               vertical ? QORGRID_VSCROLL_ID : QORGRID_HSCROLL_ID));
    }
    void Range(int min, int max, UINT page, int pos)
    {
        SCROLLINFO info = {};
        info.fMask = SIF_ALL;
        info.nMin = min;
        info.nMax = max;
        info.nPage = page;
        info.nPos = pos;
        bar.SetScrollInfo(&info, FALSE);
    }
    void TearDown() override
    {
        if (parent.GetSafeHwnd())
            parent.DestroyWindow();
    }
};

TEST(QorXScrollBarColours, LightColorAndTheGradient)
{
    EXPECT_EQ(QorXScrollBarProbe::Light(0xD7B9B9), 0xDDBEBEu);
    EXPECT_EQ(QorXScrollBarProbe::Light(0xF7FBFF), 0xFEFFFFu);
    EXPECT_EQ(QorXScrollBarProbe::Light(0xFF000000), 0u);
    // Band k of the gradient from the base colour: k times lightened, each
    // channel c -> min(255, c + c / 32).
    COLORREF band = 0xD7B9B9;
    std::vector<COLORREF> bands;
    for (int k = 0; k < 16; ++k) {
        bands.push_back(band);
        band = QorXScrollBarProbe::Light(band);
    }
    // Counted from one: the twelfth band is 0xFFFDFD, the thirteenth the
    // first white one.
    EXPECT_EQ(bands[11], 0xFFFDFDu);
    EXPECT_EQ(bands[12], 0xFFFFFFu);
    EXPECT_NE(bands[10], 0xFFFFFFu);
    for (int k = 12; k < 16; ++k)
        EXPECT_EQ(bands[(size_t)k], 0xFFFFFFu) << k;
}

struct LayoutCase
{
    const char* name;
    bool extra;
    int min, max;
    UINT page;
    int pos;
    int track, thumbStart, thumbLength, gripStart;
};

TEST(QorXScrollBarLayout, HorizontalBar200x17)
{
    const std::vector<LayoutCase> cases = {
        {"page 10", false, 0, 99, 10, 0, 166, 17, 16, 19},
        {"extra button", true, 0, 99, 10, 0, 149, 17, 15, 18},
        {"page 1 of 1000", false, 0, 999, 1, 0, 166, 17, 8, -1},
        {"moved", false, 0, 99, 10, 45, 166, 92, 16, 94},
        {"page equals range", false, 0, 99, 99, 0, 166, 17, 166, 17 - 6 + 83},
        {"page beyond range", false, 0, 99, 200, 5, 166, 17, 166, 17 - 6 + 83},
        {"empty range", false, 0, 0, 0, 0, 166, 17, 166, 17 - 6 + 83},
        {"thumb of 12", false, 0, 166, 12, 0, 166, 17, 12, -1},
        {"thumb of 13", false, 0, 166, 13, 0, 166, 17, 13, 17 - 6 + 6},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        CQorXScrollBar bar;
        bar.SetExtraUpButton(c.extra);
        auto p = QorXScrollBarProbe::Layout(bar, 200, 17, false, true, c.min, c.max, c.page, c.pos);
        EXPECT_EQ(p.buttonSize, 17);
        EXPECT_EQ(p.track, c.track);
        EXPECT_EQ(p.thumbStart, c.thumbStart);
        EXPECT_EQ(p.thumbLength, c.thumbLength);
        EXPECT_EQ(p.gripStart, c.gripStart);
        EXPECT_EQ(p.first, CRect(0, 0, 17, 17));
        EXPECT_EQ(p.last, CRect(183, 0, 200, 17));
        if (c.extra) {
            EXPECT_EQ(p.extra, CRect(166, 0, 183, 17));
        }
    }
}

TEST(QorXScrollBarLayout, VerticalBar)
{
    CQorXScrollBar bar;
    auto p = QorXScrollBarProbe::Layout(bar, 17, 300, true, true, 0, 99, 10, 50);
    EXPECT_EQ(p.first, CRect(0, 0, 17, 17));
    EXPECT_EQ(p.last, CRect(0, 283, 17, 300));
    EXPECT_EQ(p.extra, CRect(0, 266, 17, 283));
    EXPECT_EQ(p.track, 266);
    EXPECT_EQ(p.thumbLength, 26);
    EXPECT_EQ(p.thumbStart, 17 + (int)((266.0 - 26) / 89 * 50));
}

TEST_F(Bar, HorizontalPicture)
{
    Make(false, 200, 17);
    Range(0, 99, 10, 0);
    auto px = QorXScrollBarProbe::Picture(bar, 200, 17);
    auto at = [&](int x, int y) { return px[(size_t)(y * 200 + x)]; };
    // Background between the buttons and the thumb.
    EXPECT_EQ(at(100, 8), 0xFEFFFFu);
    // Track frame along the top edge.
    EXPECT_EQ(at(100, 0), 0xD0A8A0u);
    // The back arrow: the tips of its first two strokes.
    EXPECT_EQ(at(5, 8), 0u);
    EXPECT_EQ(at(6, 8), 0u);
    // The forward arrow of the last button (cx, cy = 191, 8).
    EXPECT_EQ(at(194, 8), 0u);
    // The thumb: bands lighter upwards, the darkest (y 15) under the frame
    // of the rounded region, which covers x 17 .. 31 and y 1 .. 15.
    EXPECT_EQ(at(24, 15), 0u);
    EXPECT_EQ(at(24, 14), 0xDDBEBEu);
    EXPECT_EQ(at(24, 13), 0xE3C3C3u);
    EXPECT_EQ(at(24, 4), 0xFFFDFDu);
    EXPECT_EQ(at(24, 3), 0xFFFFFFu);
    EXPECT_EQ(at(24, 1), 0u);
    EXPECT_EQ(at(17, 8), 0u);
    EXPECT_EQ(at(31, 8), 0u);
    EXPECT_EQ(at(33, 8), 0xFEFFFFu);
    // Grip marks: dark on the left column, light on the right.
    EXPECT_EQ(at(19, 8), 0x303030u);
    EXPECT_EQ(at(20, 8), 0xF0F0F0u);
    for (int mark : {19, 22, 25, 28}) {
        EXPECT_EQ(at(mark, 5), 0x303030u) << mark;
        EXPECT_EQ(at(mark, 11), 0x303030u) << mark;
        EXPECT_EQ(at(mark + 1, 8), 0xF0F0F0u) << mark;
        EXPECT_EQ(at(mark, 12), 0xF0F0F0u) << mark;
    }
    EXPECT_EQ(at(21, 8), at(24, 8));
    EXPECT_EQ(at(30, 8), at(24, 8));
    // The button gradient: darkest band at y = 15.
    EXPECT_EQ(at(13, 15), 0xD7B9B9u);

    // Disabled: lighter buttons, no thumb.
    bar.EnableWindow(FALSE);
    px = QorXScrollBarProbe::Picture(bar, 200, 17);
    EXPECT_EQ(at(13, 15), 0xEDF1F1u);
    EXPECT_EQ(at(24, 14), 0xFEFFFFu);
    EXPECT_EQ(at(19, 8), 0xFEFFFFu);
}

TEST_F(Bar, FullPageAndExtraButtonPaintWithoutFault)
{
    Make(false, 200, 17);
    Range(0, 99, 100, 0);
    bar.SetExtraUpButton(true);
    EXPECT_TRUE(bar.GetExtraUpButton());
    auto px = QorXScrollBarProbe::Picture(bar, 200, 17);
    auto at = [&](int x, int y) { return px[(size_t)(y * 200 + x)]; };
    // The thumb fills the track 17 .. 166; the extra button's arrow follows.
    EXPECT_EQ(at(24, 14), 0xDDBEBEu);
    EXPECT_EQ(at(160, 14), 0xDDBEBEu);
    EXPECT_EQ(at(164, 8), 0u);
    EXPECT_EQ(at(166 + 5, 8), 0u);
    Range(0, 0, 0, 0);
    px = QorXScrollBarProbe::Picture(bar, 200, 17);
    EXPECT_EQ(at(24, 14), 0xDDBEBEu);
}

TEST_F(Bar, ControlInterface)
{
    Make(true, 17, 200);
    EXPECT_EQ(bar.GetStyle() & 0xFFFFu, 0x101u);
    EXPECT_TRUE(bar.IsHoverEffectEnabled());
    bar.EnableHoverEffect(false);
    EXPECT_FALSE(bar.IsHoverEffectEnabled());
    bar.SetScrollRange(0, 50, FALSE);
    int lo = -1, hi = -1;
    bar.GetScrollRange(&lo, &hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 50);
    EXPECT_EQ(bar.SetScrollPos(20, FALSE), 0);
    EXPECT_EQ(bar.GetScrollPos(), 20);
    Range(0, 99, 10, 30);
    SCROLLINFO info = {};
    EXPECT_TRUE(bar.GetScrollInfo(&info));
    EXPECT_EQ(info.nPage, 10u);
    EXPECT_EQ(info.nPos, 30);
    EXPECT_EQ(bar.GetScrollLimit(), 90);
    // The reflected colour request gives no brush of its own.
    HDC dc = ::GetDC(bar.GetSafeHwnd());
    parent.SendMessage(WM_CTLCOLORSCROLLBAR, (WPARAM)dc, (LPARAM)bar.GetSafeHwnd());
    ::ReleaseDC(bar.GetSafeHwnd(), dc);
}

} // namespace
