/*
 * Builds argument blocks with CArgList and lets the C runtime's wide formatter read them as a
 * va_list, so a wrong slot width, order or conversion shows up as wrong text. FormatWith does the
 * reading for each test. The tests cover the argument kinds, who owns a detached block, and
 * whether copies depend on their source.
 */
#include "ArgList.h"
#include <gtest/gtest.h>
#include <stdarg.h>

namespace {

// The Windows runtime's formatter (Microsoft rules: "%s" wide, "%I64d").
CString FormatWith(const wchar_t* format, char* block)
{
    // The limit of 511 leaves one element for the terminator, which _vsnwprintf does not write
    // when the text fills the limit exactly. A text that does not fit gives a negative result.
    wchar_t out[512];
    va_list args = (va_list)block;
    int n = _vsnwprintf(out, 511, format, args);
    if (n < 0)
        return L"<error>";
    out[n] = 0;
    return out;
}

} // namespace

TEST(ArgList, BlockFormatsUnderTheWindowsFormatter)
{
    CArgList list;
    list.AddArg(5);
    list.AddArg(2.5);
    list.AddArg(CString(L"Wort mit \u00E4"));
    EXPECT_STREQ(L"5 2.500000 Wort mit \u00E4", FormatWith(L"%d %f %s", list.Get()).GetString());
}

TEST(ArgList, EveryKind)
{
    CArgList list;
    list.AddArg(0.5f);
    list.AddArg((char)-3);
    list.AddArg((unsigned char)250);
    list.AddArg((unsigned short)65535);
    list.AddArg((unsigned long)4000000000UL);
    // -(2^40) needs more than 32 bits, so a value cut to an int on the way would not print as
    // -1099511627776.
    list.AddArg(-(1LL << 40));
    list.AddArg(18446744073709551615ULL);
    list.AddArg(true);
    list.AddArg(false);
    list.AddArg(CString(L"zwei"));
    list.AddArg(1.23456789);
    list.AddArg(-2147483647 - 1);
    EXPECT_EQ(12, list.GetCount());
    EXPECT_STREQ(L"0.500000|-3|250|65535|4000000000|-1099511627776|18446744073709551615|1|0|zwei|1.234568|-2147483648",
                 FormatWith(L"%f|%d|%d|%u|%u|%I64d|%I64u|%d|%d|%s|%f|%d", list.Get()).GetString());
    // Values travel through their text: six decimals are all that is kept.
    EXPECT_STREQ(L"1.23456800", FormatWith(L"%.8f", list.Get() + 10 * 8).GetString());
}

TEST(ArgList, DetachCopyAndReset)
{
    CArgList list;
    list.AddArg(1);
    char* first = list.Get(true);
    // Reset must leave the detached block alone; its value 1 is read back below, after the list
    // has built a second block.
    list.Reset();
    list.AddArg(2);
    char* second = list.Get(true);
    EXPECT_NE(first, second);
    EXPECT_STREQ(L"1", FormatWith(L"%d", first).GetString()); // still valid
    EXPECT_STREQ(L"2", FormatWith(L"%d", second).GetString());
    delete[] first;
    delete[] second;

    // Detaching gave away only the block, not the arguments: the 2 is still in the list, so this
    // text becomes the second one.
    list.AddArg(CString(L"text"));
    CArgList copy(list);
    EXPECT_STREQ(L"2 text", FormatWith(L"%d %s", copy.Get()).GetString());
    CArgList assigned;
    assigned.AddArg(99);
    assigned = list;
    EXPECT_EQ(2, assigned.GetCount());
    list.Reset();
    EXPECT_EQ(0, list.GetCount());
    EXPECT_STREQ(L"2 text", FormatWith(L"%d %s", assigned.Get()).GetString()); // its own texts

    CArgList empty;
    // Even without arguments the block is not null. The format has no conversions, so nothing is
    // read from it.
    char* block = empty.Get();
    ASSERT_NE(nullptr, block);
    EXPECT_STREQ(L"no arguments", FormatWith(L"no arguments", block).GetString());
}
