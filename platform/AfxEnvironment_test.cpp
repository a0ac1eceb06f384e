#include "Afx.h"
#include <gtest/gtest.h>

// The test prefix must have Windows-metric fonts and the German locale with
// code page 1252; layouts and texts of every later test depend on it.
TEST(Environment, ArialHasWindowsAdvanceWidths)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT font = CreateFontW(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Arial");
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size = {0, 0};
    GetTextExtentPoint32W(dc, L"Hello World", 11, &size);
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteDC(dc);
    EXPECT_EQ(66, size.cx);
}

TEST(Environment, AnsiCodePageAndGermanMonthNames)
{
    EXPECT_EQ(1252u, GetACP());
    wchar_t name[64] = {};
    GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SMONTHNAME1, name, 64);
    EXPECT_STREQ(L"Januar", name);
}
