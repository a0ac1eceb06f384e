/*
 * Checks the handle rules of the GDI wrappers against real Windows objects: who deletes a handle,
 * who merely lets go of it, and when creation is refused. Ownership is judged from outside, by
 * asking Windows whether a handle still names an object after a wrapper was emptied, assigned or
 * left its scope. The bitmap tests draw or load small pictures and read back single pixels, region
 * boxes or cursor data.
 */
#include <gtest/gtest.h>
#include "NoxGdiObjects.h"

namespace {
// GetObjectType gives 0 for a handle that names no GDI object, which is how a deleted handle
// shows.
bool HandleAlive(HGDIOBJ h) { return ::GetObjectType(h) != 0; }
std::string Text(CNoxString s) { return s.c_str(); }
} // namespace

TEST(NoxGdiObjects, CreationRefusesWhileAHandleIsHeld)
{
    CNoxFont font;
    ASSERT_TRUE(font.Create("Arial", FW_BOLD, -20));
    HFONT held = font.GetHandle();
    EXPECT_FALSE(font.Create("Arial"));
    EXPECT_EQ(held, font.GetHandle());

    CNoxPen pen;
    ASSERT_TRUE(pen.CreatePen(RGB(1, 2, 3), PS_SOLID, 2));
    EXPECT_FALSE(pen.CreatePen(0, PS_SOLID, 1));

    CNoxBrush brush;
    EXPECT_TRUE(brush.CreateSolidBrush(RGB(4, 5, 6)));
    EXPECT_FALSE(brush.CreateHatchBrush(HS_CROSS, 0));

    CNoxBitmap bitmap;
    ASSERT_TRUE(bitmap.Create(3, 2, 1, 32, nullptr));
    EXPECT_FALSE(bitmap.Create(5, 5, 1, 32, nullptr));
    EXPECT_FALSE(bitmap.LoadFromResource(300, nullptr));
    // This picture does load into an empty bitmap, so the refusal comes from the held handle
    // alone; the width of 3 shows the old bitmap is still there.
    EXPECT_FALSE(bitmap.LoadFromFile(KELMIO_TESTDATA "/window/red_over_blue.bmp"));
    EXPECT_EQ(3, bitmap.GetSize().cx);
}

TEST(NoxGdiObjects, SharedHandlesSurviveAndDetachDeletesNothing)
{
    // One handle passes through all the scopes below; the last owner deletes it, so nothing is
    // left to free at the end.
    HBRUSH raw = ::CreateSolidBrush(RGB(9, 9, 9));
    {
        CNoxBrush shared(raw, true);
        shared.Delete();
        EXPECT_EQ(nullptr, shared.GetHandle());
    }
    {
        CNoxBrush shared(raw, true);
    }
    EXPECT_TRUE(HandleAlive(raw));
    HBRUSH detached = nullptr;
    {
        CNoxBrush owner(raw, false);
        // Detach leaves the owner empty, so its destructor has nothing to delete and the handle is
        // the test's again.
        detached = owner.Detach();
    }
    EXPECT_TRUE(HandleAlive(detached));
    {
        CNoxBrush owner;
        EXPECT_TRUE(owner.Attach(detached)); // a default wrapper owns what it attaches
    }
    EXPECT_FALSE(HandleAlive(detached));
}

TEST(NoxGdiObjects, FontAssignmentSharesOrCopies)
{
    CNoxFont source;
    ASSERT_TRUE(source.Create("Arial", FW_NORMAL, -17));
    CNoxFont copy;
    ASSERT_TRUE(copy.Create("Arial", FW_BOLD, -30));
    HFONT replaced = copy.GetHandle();
    copy = source;
    EXPECT_FALSE(HandleAlive(replaced));
    // Two owners may not hold one handle, since both would delete it; a different handle with the
    // source's height of -17 shows that a copy was made.
    EXPECT_NE(source.GetHandle(), copy.GetHandle());
    EXPECT_EQ(-17, copy.GetLogFont().lfHeight);
    EXPECT_FALSE(copy.IsShared());

    // A second wrapper over the handle that source owns: source is declared first, so it is
    // destroyed last and deletes the font once.
    CNoxFont shared(source.GetHandle(), true);
    CNoxFont target;
    ASSERT_TRUE(target.Create("Arial"));
    HFONT old = target.GetHandle();
    target = shared;
    EXPECT_FALSE(HandleAlive(old));
    EXPECT_EQ(source.GetHandle(), target.GetHandle());
    EXPECT_TRUE(target.IsShared());
}

TEST(NoxGdiObjects, TextForms)
{
    CNoxFont font;
    CNoxBrush brush;
    CNoxPen pen;
    CNoxBitmap bitmap;
    EXPECT_EQ("CNoxFont: not initialized", Text(font.ToString()));
    EXPECT_EQ("CNoxBrush: not initialized", Text(brush.ToString()));
    EXPECT_EQ("CNoxPen: not initialized", Text(pen.ToString()));
    EXPECT_EQ("CNoxBitmap: not initialized", Text(bitmap.ToString()));
    ASSERT_TRUE(font.Create("Arial", 700, -25, 0));
    EXPECT_EQ("CNoxFont: Face: 'Arial'  Height: -25  Width: 0  Weight: 700", Text(font.ToString()));
    ASSERT_TRUE(bitmap.Create(7, 3, 1, 32, nullptr));
    EXPECT_EQ(CNoxString::FormatDirect("CNoxBitmap: Initialized: HBITMAP: 0x%.8x   Size: 7 x 3",
                                       (unsigned)(UINT_PTR)bitmap.GetHandle()).c_str(),
              Text(bitmap.ToString()));
    EXPECT_EQ("CNoxBitmap", Text(bitmap.GetClass()));
}

TEST(NoxGdiObjects, RescaleKeepsTheAspectRatioCentred)
{
    HDC screen = ::GetDC(nullptr);
    CNoxBitmap bitmap;
    // Made from the screen DC because a new memory DC holds a monochrome bitmap, and one
    // compatible with that could not show red.
    ASSERT_TRUE(bitmap.CreateCompatible(screen, 200, 200));
    HDC mem = ::CreateCompatibleDC(screen);
    HGDIOBJ old = ::SelectObject(mem, bitmap.GetHandle());
    RECT all = {0, 0, 200, 200};
    HBRUSH red = ::CreateSolidBrush(RGB(255, 0, 0));
    ::FillRect(mem, &all, red);
    ::DeleteObject(red);
    ::SelectObject(mem, old);
    // The smaller of 100/200 and 50/200 is the scale: 0.25 gives 50 x 50, and (100 - 50) / 2
    // leaves 25 columns on each side.
    ASSERT_TRUE(bitmap.Rescale(100, 50, RGB(0, 0, 255)));
    EXPECT_EQ(100, bitmap.GetSize().cx);
    EXPECT_EQ(50, bitmap.GetSize().cy);
    old = ::SelectObject(mem, bitmap.GetHandle());
    // Drawn at 50 x 50 with offsets (25, 0); the strips keep the background.
    EXPECT_EQ(RGB(0, 0, 255), ::GetPixel(mem, 10, 25));
    EXPECT_EQ(RGB(0, 0, 255), ::GetPixel(mem, 90, 25));
    EXPECT_EQ(RGB(255, 0, 0), ::GetPixel(mem, 26, 1));
    EXPECT_EQ(RGB(255, 0, 0), ::GetPixel(mem, 73, 48));
    ::SelectObject(mem, old);
    ::DeleteDC(mem);
    ::ReleaseDC(nullptr, screen);
    CNoxBitmap empty;
    EXPECT_FALSE(empty.Rescale(10, 10, 0));
}

TEST(NoxGdiObjects, ColourMaskAndCursor)
{
    CNoxBitmap bitmap;
    ASSERT_TRUE(bitmap.LoadFromFile(KELMIO_TESTDATA "/window/green_key.bmp"));
    EXPECT_EQ(6, bitmap.GetSize().cx);
    EXPECT_EQ(3, bitmap.GetSize().cy);
    HRGN mask = CNoxBitmap::CreateColorMask(bitmap.GetHandle(), RGB(0, 255, 0));
    ASSERT_NE(nullptr, mask);
    RECT box = {};
    ::GetRgnBox(mask, &box);
    EXPECT_EQ(1, box.left); // the key-coloured left column is left out
    // Region boxes exclude their right and bottom edges, so 6 and 3 are the full width and height.
    EXPECT_EQ(6, box.right);
    EXPECT_EQ(3, box.bottom);
    ::DeleteObject(mask);
    HRGN all = CNoxBitmap::CreateColorMask(bitmap.GetHandle(), RGB(1, 1, 1));
    ::GetRgnBox(all, &box);
    EXPECT_EQ(0, box.left);
    ::DeleteObject(all);
    HICON cursor = bitmap.CreateCursor(RGB(0, 255, 0), CNoxPoint(2, 1));
    ASSERT_NE(nullptr, cursor);
    ICONINFO ii = {};
    // GetIconInfo hands out new copies of both bitmaps, which the caller has to delete besides the
    // cursor.
    ASSERT_TRUE(::GetIconInfo(cursor, &ii));
    EXPECT_FALSE(ii.fIcon);
    EXPECT_EQ(2u, ii.xHotspot);
    EXPECT_EQ(1u, ii.yHotspot);
    ::DeleteObject(ii.hbmMask);
    ::DeleteObject(ii.hbmColor);
    ::DestroyIcon(cursor);
}

TEST(NoxGdiObjects, PictureFileLoadsAsBitmap)
{
    CNoxBitmap bitmap;
    ASSERT_TRUE(bitmap.LoadFromFile(KELMIO_TESTDATA "/window/red_over_blue.bmp"));
    EXPECT_EQ(4, bitmap.GetSize().cx);
    EXPECT_EQ(2, bitmap.GetSize().cy);
    HDC mem = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(mem, bitmap.GetHandle());
    // Red on top and blue below also shows that the rows, which a BMP usually stores bottom up,
    // are the right way round.
    EXPECT_EQ(RGB(255, 0, 0), ::GetPixel(mem, 0, 0));
    EXPECT_EQ(RGB(0, 0, 255), ::GetPixel(mem, 3, 1));
    ::SelectObject(mem, old);
    ::DeleteDC(mem);
    CNoxBitmap missing;
    EXPECT_FALSE(missing.LoadFromFile(KELMIO_TESTDATA "/window/does_not_exist.bmp"));
    EXPECT_FALSE(missing.LoadFromFile(KELMIO_TESTDATA "/window/make_bitmaps.py")); // no picture
}

TEST(NoxGdiObjects, ResourceOfTheProgramThroughTheSharedModuleState)
{
    // The program's resource module, as the platform layer holds it once for
    // the process, is what the class library loads from.
    AfxSetResourceHandle(::GetModuleHandleW(nullptr));
    CNoxBitmap bitmap;
    ASSERT_TRUE(bitmap.LoadFromResource(300, nullptr));
    EXPECT_EQ(4, bitmap.GetSize().cx);
    // The resource handle is state of the whole process, so it is cleared again for the tests that
    // follow.
    AfxSetResourceHandle(nullptr);
}
