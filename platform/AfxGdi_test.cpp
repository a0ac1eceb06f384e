/*
 * Checks handle ownership by asking GDI itself: one test lets a font go out of scope and queries
 * its saved handle, the other detaches a bitmap and deletes it by hand.
 */
#include <gtest/gtest.h>
#include "Afx.h"

TEST(AfxGdi, FontOwnsItsHandle)
{
    // Kept outside the block so that it outlives the font.
    HGDIOBJ handle = nullptr;
    {
        CFont font;
        EXPECT_EQ(nullptr, font.GetSafeHandle());
        EXPECT_FALSE(font.DeleteObject());
        ASSERT_TRUE(font.CreateFont(-25, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"Arial"));
        handle = font.GetSafeHandle();
        EXPECT_FALSE(font.Attach(GetStockObject(DEFAULT_GUI_FONT))); // holds one already
        LOGFONTW lf = {};
        ASSERT_EQ((int)sizeof(lf), font.GetLogFont(&lf));
        EXPECT_EQ(-25, lf.lfHeight);
        EXPECT_EQ(FW_BOLD, lf.lfWeight);
        EXPECT_STREQ(L"Arial", lf.lfFaceName);

        CFont copy;
        ASSERT_TRUE(copy.CreateFontIndirect(&lf));
        // The first font is still alive, so an equal value would mean a shared handle.
        EXPECT_NE(handle, copy.GetSafeHandle());
    }
    LOGFONTW gone = {};
    EXPECT_EQ(0, GetObjectW(handle, sizeof(gone), &gone)); // deleted with its owner
}

TEST(AfxGdi, BitmapAndDetach)
{
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateBitmap(7, 3, 1, 1, nullptr));
    BITMAP info = {};
    ASSERT_NE(0, bitmap.GetBitmap(&info));
    EXPECT_EQ(7, info.bmWidth);
    EXPECT_EQ(3, info.bmHeight);
    HBITMAP handle = (HBITMAP)bitmap.Detach();
    EXPECT_EQ(nullptr, (HBITMAP)bitmap);
    EXPECT_EQ(0, bitmap.GetBitmap(&info));
    // Succeeds only if Detach gave the handle up without deleting it.
    EXPECT_TRUE(::DeleteObject(handle));
}
