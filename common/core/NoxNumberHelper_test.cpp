/*
 * Checks the numeric helpers, the flag set, the typed list search and the building of mouse
 * cursors through their public calls. Each test creates its own objects, so the tests can run in
 * any order, but within a test the values often carry over from one step to the next. The expected
 * results sit mostly at the edges: range ends, top bits, NaN, empty lists and incomplete pictures.
 * The cursor test reads the pixels back through Win32 and releases each handle it receives.
 */
#include "NoxFlags.h"
#include "NoxNumberHelper.h"
#include "NoxTools.h"
#include <gtest/gtest.h>
#include <cmath>

TEST(NoxNumberHelper, SwapOrderLarger)
{
    int a = 5, b = 3;
    CNoxNumberHelper::Order(a, b);
    EXPECT_EQ(3, a);
    EXPECT_EQ(5, b);
    // A second call on an ordered pair must change nothing.
    CNoxNumberHelper::Order(a, b);
    EXPECT_EQ(3, a);
    // Passing one variable twice must not lose its value.
    CNoxNumberHelper::Swap(a, a);
    EXPECT_EQ(3, a);
    CNoxNumberHelper::Swap(a, b);
    EXPECT_EQ(5, a);
    EXPECT_EQ(3, b);

    double x = 2.5, y = -1.0;
    CNoxNumberHelper::Order(x, y);
    EXPECT_EQ(-1.0, x);
    // Read as signed, ~0ULL would be -1 and stay in front; 1 coming first proves the unsigned
    // comparison.
    ULONGLONG u = ~0ULL, v = 1;
    CNoxNumberHelper::Order(u, v);
    EXPECT_EQ(1u, u);
    BYTE p = 200, q = 100;
    CNoxNumberHelper::Swap(p, q);
    EXPECT_EQ(100, p);

    EXPECT_EQ(7, CNoxNumberHelper::Larger(7, -9));
    EXPECT_EQ(0xFFFFFFFFu, CNoxNumberHelper::Larger((DWORD)0xFFFFFFFF, (DWORD)1));
    EXPECT_EQ(-0.5, CNoxNumberHelper::Larger(-0.5, -2.0));
}

TEST(NoxNumberHelper, RangesAndBits)
{
    EXPECT_TRUE(CNoxNumberHelper::InRange(5, 5, 10));
    EXPECT_TRUE(CNoxNumberHelper::InRange(10, 5, 10));
    EXPECT_FALSE(CNoxNumberHelper::InRange(4, 5, 10));
    // NAN is a float, so without the cast the first argument would favour the float overload and
    // the limits the double one, making the call ambiguous.
    EXPECT_FALSE(CNoxNumberHelper::InRange((double)NAN, -1e300, 1e300));
    EXPECT_FALSE(CNoxNumberHelper::InRange((float)NAN, -1.0f, 1.0f));
    EXPECT_TRUE(CNoxNumberHelper::InRange((ULONGLONG)5, (ULONGLONG)0, ~0ULL));

    EXPECT_EQ(10, CNoxNumberHelper::Range(12, 0, 10));
    EXPECT_EQ(0, CNoxNumberHelper::Range(-1, 0, 10));
    EXPECT_EQ(4, CNoxNumberHelper::Range(4, 0, 10));
    // No cast is needed here, since Range has no float overload and NAN is promoted to double.
    EXPECT_TRUE(std::isnan(CNoxNumberHelper::Range(NAN, 0.0, 1.0)));
    EXPECT_EQ(1.0, CNoxNumberHelper::Range(3.0, 0.0, 1.0));
    EXPECT_EQ((WORD)7, CNoxNumberHelper::Range((WORD)70, (WORD)1, (WORD)7));

    BYTE b = 0xF0;
    // 0xF0 without the mask bits 0x30 is 0xC0, and adding 0x01 gives 0xC1: bits outside the mask
    // are set too.
    CNoxNumberHelper::BitSet(b, (BYTE)0x01, (BYTE)0x30);
    EXPECT_EQ(0xC1, b);
    ULONGLONG q = ~0ULL;
    CNoxNumberHelper::BitSet(q, 0ULL, 0xFF00000000000000ULL);
    EXPECT_EQ(0x00FFFFFFFFFFFFFFULL, q);

    EXPECT_EQ(0x80, CNoxNumberHelper::Bit8(7));
    EXPECT_EQ(0, CNoxNumberHelper::Bit8(8));
    EXPECT_EQ(0x8000, CNoxNumberHelper::Bit16(15));
    EXPECT_EQ(0x80000000u, CNoxNumberHelper::Bit32(31));
    EXPECT_EQ(0x8000000000000000ULL, CNoxNumberHelper::Bit64(63));
    // One past the top bit and a negative index both give 0.
    EXPECT_EQ(0u, CNoxNumberHelper::Bit64(64));
    EXPECT_EQ(0u, CNoxNumberHelper::Bit64(-1));
}

TEST(NoxNumberHelper, Scalers)
{
    // The ratios are 200 / 100 = 2 for the width and 100 / 100 = 1 for the height.
    EXPECT_EQ(1.0, CNoxNumberHelper::GetScaler2D(200, 100, 100, 100, true));
    EXPECT_EQ(2.0, CNoxNumberHelper::GetScaler2D(200, 100, 100, 100, false));
    CNoxSize a(200, 100), b(100, 100);
    EXPECT_EQ(1.0, CNoxNumberHelper::GetScaler2D(a, b, true));
    EXPECT_EQ(0.5, CNoxNumberHelper::GetScaler(1, 2));
    EXPECT_EQ(2.5, CNoxNumberHelper::Scale(5, 0.5));
    CNoxSize s(10, 15);
    CNoxSize half = CNoxNumberHelper::Scale(s, 0.5);
    // 10 * 0.5 is exactly 5, while 15 * 0.5 = 7.5 loses its fraction.
    EXPECT_EQ(5, half.cx);
    EXPECT_EQ(7, half.cy);
    CNoxSize neg(-15, 15);
    EXPECT_EQ(-7, CNoxNumberHelper::Scale(neg, 0.5).cx); // cut toward zero
}

TEST(NoxFlags, SetClearAndTests)
{
    CNoxFlags f;
    EXPECT_TRUE(f.IsClear(1));
    EXPECT_TRUE(f.IsSet(0)); // an empty mask is always set
    f.Set(0x3);
    EXPECT_TRUE(f.IsSet(0x3));
    // IsSet wants the whole mask and bit 2 is missing; IsAnySet is content with the shared bit 1.
    EXPECT_FALSE(f.IsSet(0x7));
    EXPECT_TRUE(f.IsAnySet(0x6));
    // True although bit 1 is set: one missing bit of the mask is enough.
    EXPECT_TRUE(f.IsClear(0x6));
    EXPECT_FALSE(f.IsClear(0x1));
    f.Modify(0x1, 0x1);
    EXPECT_TRUE(f.IsSet(0x1)); // the clear happens before the set
    // The first argument is set and the second cleared: 0x3 loses 0x2 and gains 0x10, giving 0x11.
    f.Modify(0x10, 0x2);
    EXPECT_EQ(0x11u, f.GetFlags());
    // With false, Set removes bits: 0x100 was not there, and taking 0x1 from 0x11 leaves 0x10.
    f.Set(0x100, false);
    f.Set(0x1, false);
    EXPECT_EQ(0x10u, f.GetFlags());
    // Bit 63 shows that the flags use the full 64 bits.
    f.Set(0x8000000000000000ULL, true);
    f.Clear(0x10);
    EXPECT_EQ(0x8000000000000000ULL, f.GetFlags());
    CNoxFlags copy(f);
    EXPECT_EQ(f.GetFlags(), copy.GetFlags());
    f.Reset();
    EXPECT_EQ(0u, f.GetFlags());

    CNoxFlags g;
    g.Set((1ULL << 1) | (1ULL << 60));
    EXPECT_STREQ("CNoxFlag: 0x1000000000000002", g.ToString().c_str());
    EXPECT_STREQ("CNoxFlag: 0x0000000000000000", CNoxFlags().ToString().c_str());
    EXPECT_STREQ("CNoxFlags", g.GetClass().c_str());
}

TEST(NoxTools, IsInList)
{
    int seven = 7;
    // The number after the type counts the values that follow it.
    EXPECT_TRUE(CNoxTools::IsInList(&seven, CNoxTools::ITEM_INT, 3, 1, 7, 9));
    EXPECT_FALSE(CNoxTools::IsInList(&seven, CNoxTools::ITEM_INT, 3, 1, 8, 9));
    EXPECT_FALSE(CNoxTools::IsInList(&seven, CNoxTools::ITEM_INT, 0));
    // An unknown item type finds nothing, even though 7 is listed.
    EXPECT_FALSE(CNoxTools::IsInList(&seven, (CNoxTools::ItemType)9, 1, 7));
    // A Windows long has 32 bits like an int, so an int variable can be searched as ITEM_LONG.
    EXPECT_TRUE(CNoxTools::IsInList(&seven, CNoxTools::ITEM_LONG, 1, 7));

    unsigned short s = 0x1234;
    // Only the low 16 bits of a listed value count, so 0xAB1234 matches 0x1234.
    EXPECT_TRUE(CNoxTools::IsInList(&s, CNoxTools::ITEM_SHORT, 2, 0x5555, 0xAB1234));
    long long big = 1LL << 40;
    EXPECT_TRUE(CNoxTools::IsInList(&big, CNoxTools::ITEM_INT64, 2, 1LL, 1LL << 40));
    // The low 32 bits of 1LL << 40 are all zero, so a comparison cut to 32 bits would wrongly find
    // 0.
    EXPECT_FALSE(CNoxTools::IsInList(&big, CNoxTools::ITEM_INT64, 1, 0LL));

    CString text = L"Grün";
    EXPECT_TRUE(CNoxTools::IsInList(&text, CNoxTools::ITEM_CSTRING, 2, L"Rot", L"Grün"));
    EXPECT_FALSE(CNoxTools::IsInList(&text, CNoxTools::ITEM_CSTRING, 1, L"grün"));

    CNoxString nox = "abc", other = "abd", same = "abc";
    // The list holds pointers, yet the contents decide: same is a different object from nox.
    EXPECT_TRUE(CNoxTools::IsInList(&nox, CNoxTools::ITEM_NOXSTRING, 2, &other, &same));
    EXPECT_FALSE(CNoxTools::IsInList(&nox, CNoxTools::ITEM_NOXSTRING, 1, &other));

    float f = 0.5f;
    EXPECT_TRUE(CNoxTools::IsInList(&f, CNoxTools::ITEM_FLOAT, 2, 0.25f, 0.5f));
    float fn = NAN;
    // A NaN equals nothing, not even another NaN.
    EXPECT_FALSE(CNoxTools::IsInList(&fn, CNoxTools::ITEM_FLOAT, 1, (double)NAN));
    double d = 0.1;
    EXPECT_TRUE(CNoxTools::IsInList(&d, CNoxTools::ITEM_DOUBLE, 1, 0.1));
    // 0.1f widened to double differs from 0.1.
    EXPECT_FALSE(CNoxTools::IsInList(&d, CNoxTools::ITEM_DOUBLE, 1, 0.1f));
}

TEST(NoxTools, CreateMouseCursor)
{
    // Each character is one pixel, so eight of them fill the first byte of each plane. AND 0 with
    // XOR 0 is black, 0 with 1 white, 1 with 0 transparent and 1 with 1 inverted.
    struct Case
    {
        CNoxString picture;
        BYTE andFirst, xorFirst; // the first byte of each plane
    } cases[] = {
        {CNoxString(), 0xFF, 0x00},              // fully transparent
        {CNoxString("AAAA****"), 0x00, 0x0F},    // black then white
        {CNoxString("....????"), 0xFF, 0x0F},    // transparent then inverted
        {CNoxString("AAAAAAA"), 0xFF, 0x00},     // an incomplete last group stays transparent
    };
    for (auto& c : cases) {
        HCURSOR cursor = CNoxTools::CreateMouseCursor(CNoxPoint(3, 4), c.picture);
        ASSERT_NE(nullptr, cursor);
        ICONINFO info;
        ASSERT_TRUE(GetIconInfo(cursor, &info));
        EXPECT_FALSE(info.fIcon);
        EXPECT_EQ(3u, info.xHotspot);
        EXPECT_EQ(4u, info.yHotspot);
        // A monochrome cursor: one bitmap of 32 x 64, the AND plane on top.
        BYTE bits[256];
        // The filler appears in neither plane's expected bytes, so data that was not written would
        // show up.
        memset(bits, 0x5A, sizeof(bits));
        // 32 pixels take 4 bytes a row, and 64 rows make 256 bytes; the XOR plane starts at 32 * 4
        // = 128.
        EXPECT_EQ(256, GetBitmapBits(info.hbmMask, sizeof(bits), bits));
        EXPECT_EQ(c.andFirst, bits[0]) << c.picture.c_str();
        EXPECT_EQ(c.xorFirst, bits[128]) << c.picture.c_str();
        EXPECT_EQ(0xFF, bits[4]);   // second row untouched
        EXPECT_EQ(0x00, bits[132]);
        // GetIconInfo hands out new bitmaps that the caller must delete.
        DeleteObject(info.hbmMask);
        if (info.hbmColor)
            DeleteObject(info.hbmColor);
        DestroyCursor(cursor);
    }
    // Only the first 1024 characters count: the 1025th would start a new row.
    CNoxString many(CNoxString(std::string(1024, '.').c_str()) + "AAAAAAAA");
    // Only the creation is checked here, not the pixels.
    HCURSOR cursor = CNoxTools::CreateMouseCursor(CNoxPoint(0, 0), many);
    ASSERT_NE(nullptr, cursor);
    DestroyCursor(cursor);
}
