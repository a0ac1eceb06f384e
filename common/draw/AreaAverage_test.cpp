/*
 * Checks the scaler on two levels. A table of tiny pictures with results worked out by hand goes
 * through Scale(), followed by sizes and pointers it must refuse; then a real bitmap goes through
 * Stretch() into a memory device context, whose pixels are read back.
 */
#include <gtest/gtest.h>
#include "AreaAverage.h"
#include <vector>

TEST(AreaAverage, EveryTargetPixelIsTheMeanOfTheAreaItCovers)
{
    struct Case
    {
        const char* name;
        int sw, sh;
        // Rows follow each other from the top, sw values each; expected is laid out the same way
        // with tw.
        std::vector<unsigned int> source;
        int tw, th;
        std::vector<unsigned int> expected;
    } cases[] = {
        {"halves", 4, 1, {0, 0, 0xFFFFFF, 0xFFFFFF}, 2, 1, {0, 0xFFFFFF}},
        {"checker to one", 2, 2, {0, 0xFFFFFF, 0xFFFFFF, 0}, 1, 1, {0x808080}},
        // 3 -> 2: the middle pixel gives half of itself to each side.
        {"three to two", 3, 1, {0, 0x5A5A5A, 0xB4B4B4}, 2, 1, {0x1E1E1E, 0x969696}},
        {"channels apart", 2, 1, {0x102030, 0x302010}, 1, 1, {0x202020}},
        {"rows", 1, 4, {0x000010, 0x000030, 0x100000, 0x300000}, 1, 2, {0x000020, 0x200000}},
        {"enlarged", 1, 1, {0x123456}, 3, 2, {0x123456, 0x123456, 0x123456, 0x123456, 0x123456, 0x123456}},
        {"two to three", 2, 1, {0, 0x969696}, 3, 1, {0, 0x4B4B4B, 0x969696}},
    };
    for (const Case& c : cases) {
        // The filler differs from each expected value, also in the top byte, so a pixel that is
        // not written shows up.
        std::vector<unsigned int> out((size_t)c.tw * c.th, 0xDEADBEEF);
        ASSERT_TRUE(CAreaAverage::Scale(c.source.data(), c.sw, c.sh, out.data(), c.tw, c.th)) << c.name;
        EXPECT_EQ(c.expected, out) << c.name;
    }
    unsigned int one = 0, target = 0;
    EXPECT_FALSE(CAreaAverage::Scale(&one, 0, 1, &target, 1, 1));
    EXPECT_FALSE(CAreaAverage::Scale(&one, 1, 1, &target, 0, 1));
    EXPECT_FALSE(CAreaAverage::Scale(nullptr, 1, 1, &target, 1, 1));
}

// A one-pixel black and white checker shrunk tenfold is an even grey: the
// average, not a sample or an interpolation of neighbours.
TEST(AreaAverage, StretchShrinksABitmapIntoADeviceContext)
{
    HDC screen = ::GetDC(nullptr);
    HDC source = ::CreateCompatibleDC(screen), target = ::CreateCompatibleDC(screen);
    HBITMAP checker = ::CreateCompatibleBitmap(screen, 100, 60);
    HBITMAP picture = ::CreateCompatibleBitmap(screen, 30, 30);
    HGDIOBJ oldSource = ::SelectObject(source, checker);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 100; ++x)
            ::SetPixel(source, x, y, ((x + y) & 1) ? 0xFFFFFF : 0x000000);
    ::SelectObject(source, oldSource);
    HGDIOBJ oldTarget = ::SelectObject(target, picture);
    // A black ground makes a pixel set outside the target rectangle visible.
    RECT all = {0, 0, 30, 30};
    ::FillRect(target, &all, (HBRUSH)::GetStockObject(BLACK_BRUSH));
    // 100 x 60 to 10 x 6 puts 10 x 10 source pixels under each target pixel, half of them white:
    // 255 / 2 = 127.5, rounded to 128.
    ASSERT_TRUE(CAreaAverage::Stretch(target, 5, 7, 10, 6, checker));
    for (int y = 7; y < 13; ++y)
        for (int x = 5; x < 15; ++x) {
            COLORREF c = ::GetPixel(target, x, y);
            EXPECT_NEAR(128, GetRValue(c), 1) << x << "," << y;
            EXPECT_NEAR(128, GetBValue(c), 1) << x << "," << y;
        }
    // The target covers x 5 to 14 and y 7 to 12, so these two points lie just past its right and
    // lower edges.
    EXPECT_EQ((COLORREF)0, ::GetPixel(target, 15, 7)) << "nothing outside the target rectangle";
    EXPECT_EQ((COLORREF)0, ::GetPixel(target, 5, 13));
    EXPECT_FALSE(CAreaAverage::Stretch(target, 0, 0, 0, 5, checker));
    EXPECT_FALSE(CAreaAverage::Stretch(target, 0, 0, 5, 5, nullptr));
    ::SelectObject(target, oldTarget);
    ::DeleteObject(picture);
    ::DeleteObject(checker);
    ::DeleteDC(source);
    ::DeleteDC(target);
    ::ReleaseDC(nullptr, screen);
}
