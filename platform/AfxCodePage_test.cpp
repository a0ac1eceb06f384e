#include <gtest/gtest.h>
#include "Afx.h"

TEST(AfxCodePage, WideToCodePage1252HasNoLookAlikes)
{
    const struct { LPCWSTR wide; const char* narrow; } cases[] = {
        {L"Gr\u00fc\u00dfe \u20ac", "Gr\xfc\xdf" "e \x80"},
        {L"\uff02\uff1ca\uff1e\uff07", "??a??"}, // fullwidth quote, brackets, apostrophe
        {L"\u03a9", "?"},                        // Omega is not O
        {L"\u0141x", "?x"},                      // L with stroke is not L
        {L"\u0081\u008d", "\x81\x8d"},           // the undefined codes map to themselves
        {L"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(std::string(c.narrow), AfxWideToCodePage(c.wide, -1, 1252)) << CString(c.wide).ToNarrow(CP_UTF8);
        EXPECT_EQ(std::string(c.narrow), CString(c.wide).ToNarrow(1252));
    }
    EXPECT_EQ(std::string("a?"), AfxWideToCodePage(L"a\u03a9bc", 2, 1252));
}

TEST(AfxCodePage, OtherCodePagesStillConvert)
{
    EXPECT_EQ(std::string("\xce\xa9\xef\xbc\x82"), AfxWideToCodePage(L"\u03a9\uff02", -1, CP_UTF8));
    EXPECT_EQ(std::wstring(L"\u03a9"), AfxCodePageToWide("\xce\xa9", -1, CP_UTF8));
    EXPECT_EQ(std::wstring(L"\u20ac\u00e4"), AfxCodePageToWide("\x80\xe4", 2, 1252));
    EXPECT_EQ(std::wstring(L"\u00e4"), CString("\xe4").Std()); // the ANSI code page is 1252
}
