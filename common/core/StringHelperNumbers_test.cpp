/*
 * Checks CStringHelper's number conversions in both directions by comparing results with fixed
 * expected values. The first half turns text into integers, pointers, doubles and booleans, or
 * filters digits out of it; the second half writes numbers as hex, binary, decimal, data size or
 * currency text. Many expected values record what happens to input that does not fit, such as
 * clamping, wrapping or cut digits, so a change of those rules shows up here. The tests share no
 * state, but inside some of them a string or buffer is reused from one step to the next.
 */
#include "StringHelper.h"
#include <gtest/gtest.h>
#include <cmath>
#include <climits>
#include <string.h>

typedef CStringHelper SH;

// ---- reading ------------------------------------------------------------------

TEST(StringHelperNumbers, ToIntDialectsTable)
{
    // Decimal text outside the int range stops at INT_MAX or INT_MIN, whereas hex text keeps its
    // low 32 bits: 0x1FFFFFFFF loses its top digit and reads as -1. Reading ends at the first
    // foreign character, so "12abc" gives 12, but an underscore between hex digits holds a zero
    // place and 0x1_2 becomes 0x102.
    struct Case
    {
        const wchar_t* text;
        int value;
    } cases[] = {
        {L"1Fh", 31},
        {L"0x1f", 31},
        {L" 0X1F ", 31},
        {L" 0b101 ", 5},
        {L"0B11", 3},
        {L"-12", -12},
        {L"+7", 7},
        {L"12abc", 12},
        {L"abc", 0},
        {L"", 0},
        {L"0x1_2", 0x102},
        {L"0xFFFFFFFF", -1},
        {L"0x1FFFFFFFF", -1},
        {L"2147483647", INT_MAX},
        {L"2147483648", INT_MAX},
        {L"-2147483648", INT_MIN},
        {L"-99999999999999999999999", INT_MIN},
        {L"99999999999999999999999", INT_MAX},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value, SH::ToInt(c.text)) << c.text;
}

TEST(StringHelperNumbers, WideReadersTable)
{
    EXPECT_EQ(4294967295u, SH::ToDWord(L"0xFFFFFFFF"));
    // A negative number wraps modulo 2^32 instead of being clamped to 0.
    EXPECT_EQ(0xFFFFFFFFu, SH::ToDWord(L"-1"));

    // The text is 2^64, one more than the type can hold, so the decimal reader stops at the
    // maximum.
    EXPECT_EQ(ULLONG_MAX, SH::ToULONGLONG(L"18446744073709551616"));
    EXPECT_EQ(18446744073709551615ull, SH::ToULONGLONG(L"18446744073709551615"));
    // Seventeen hex digits are one too many for 64 bits; the leading 1 falls out and the lower
    // sixteen digits remain.
    EXPECT_EQ(0x23456789ABCDEF01ull, SH::ToULONGLONG(L"0x123456789ABCDEF01"));
    EXPECT_EQ((ULONGLONG)0 - 5, SH::ToULONGLONG(L"-5"));
    EXPECT_EQ(0x1F4ull, SH::ToULONGLONG(L"1f4H"));
    // The text has 64 binary digits, a 1 at each end and 62 zeros between, so just bits 63 and 0
    // are set.
    EXPECT_EQ(0x8000000000000001ull, SH::ToULONGLONG(L"0b1" + CString(L'0', 62) + L"1"));

    EXPECT_EQ(LLONG_MAX, SH::ToLONGLONG(L"9223372036854775808"));
    EXPECT_EQ(LLONG_MIN, SH::ToLONGLONG(L"-9223372036854775808"));
    EXPECT_EQ(LLONG_MIN, SH::ToLONGLONG(L"-9223372036854775809"));
    EXPECT_EQ(-1LL, SH::ToLONGLONG(L"0xFFFFFFFFFFFFFFFF"));
    EXPECT_EQ(-42LL, SH::ToLONGLONG(L"-42"));

    // The letter h takes no digit place here, so 1 and 2 stand next to each other. In the binary
    // case below, x does take a place as zero: "1x1" reads like 101, which is 5.
    EXPECT_EQ(0x12ull, SH::FromHex(L"1h2"));
    EXPECT_EQ(0xABull, SH::FromHex(L" 0xab "));
    EXPECT_EQ(5ull, SH::FromBinary(L"0b101"));
    EXPECT_EQ(5ull, SH::FromBinary(L"1x1"));
}

TEST(StringHelperNumbers, ToLPVOIDKeepsPointerWidth)
{
    // The first three addresses need more than 32 bits, so a detour through a 32-bit integer would
    // cut them. Text without a hex prefix or suffix is decimal: 500 is 0x1F4.
    EXPECT_EQ((void*)(UINT_PTR)0x1234567890ull, SH::ToLPVOID(L"0x1234567890"));
    EXPECT_EQ((void*)(UINT_PTR)0x7FF612345678ull, SH::ToLPVOID(L"7FF612345678h"));
    EXPECT_EQ((void*)(UINT_PTR)140737488355328ull, SH::ToLPVOID(L"140737488355328"));
    EXPECT_EQ((void*)(UINT_PTR)0x1F4, SH::ToLPVOID(L"500"));
    // A pointer written with the fixed-width writer reads back unchanged.
    int local = 0;
    UINT_PTR address = (UINT_PTR)&local;
    EXPECT_EQ((void*)&local, SH::ToLPVOID(SH::ToHex((ULONGLONG)address, 16, true)));
}

TEST(StringHelperNumbers, DoubleAndBoolTable)
{
    EXPECT_DOUBLE_EQ(3.5, SH::ToDouble(L"3,5"));
    // Comma and point both work as the decimal separator, and a second separator ends the number.
    // The point is taken first, so ",5" is dropped and 1.234 remains.
    EXPECT_DOUBLE_EQ(1.234, SH::ToDouble(L"1.234,5"));
    EXPECT_DOUBLE_EQ(-2.5e3, SH::ToDouble(L" -2.5e3kg"));
    // An exponent letter without digits behind it is ignored and does not spoil the number before
    // it.
    EXPECT_DOUBLE_EQ(5.0, SH::ToDouble(L"5e"));
    EXPECT_DOUBLE_EQ(0.5, SH::ToDouble(L".5"));
    EXPECT_DOUBLE_EQ(0.0, SH::ToDouble(L"abc"));
    EXPECT_DOUBLE_EQ(0.0, SH::ToDouble(L""));
    // Out of the double's range: an overflow reads as infinity, not as 0.
    EXPECT_EQ(HUGE_VAL, SH::ToDouble(L"1e400"));
    EXPECT_EQ(-HUGE_VAL, SH::ToDouble(L"-1e400"));
    EXPECT_DOUBLE_EQ(0.0, SH::ToDouble(L"1e-400"));

    EXPECT_TRUE(SH::ToBool(L" true "));
    EXPECT_TRUE(SH::ToBool(L"1"));
    EXPECT_FALSE(SH::ToBool(L"yes"));
    EXPECT_TRUE(SH::IsBool(L"False"));
    // IsBool is narrower than ToBool: "1" converts to true but does not count as a boolean word.
    EXPECT_FALSE(SH::IsBool(L"1"));
}

TEST(StringHelperNumbers, TestsAndFilters)
{
    CString t = L"12.5";
    EXPECT_TRUE(SH::IsNumber(t, L".,"));
    EXPECT_FALSE(SH::IsNumber(t, L""));
    CString e;
    // Empty text passes as a number but not as alphabetic, so callers that need a digit must test
    // for emptiness themselves.
    EXPECT_TRUE(SH::IsNumber(e));
    EXPECT_FALSE(SH::IsAlpha(e));
    CString a = L"-1.5", b = L"1e5";
    EXPECT_FALSE(SH::IsAlpha(a));
    EXPECT_TRUE(SH::IsAlpha(b));

    // The first flag decides whether minus signs stay. They are kept where they stand, even in
    // mid-text, as "1-2.5" below shows.
    EXPECT_EQ(L"12.5", SH::MakeNumber(L"a1-2.5x", false, false).Std());
    EXPECT_EQ(L"1-2.5", SH::MakeNumber(L"a1-2.5", true, false).Std());
    EXPECT_EQ(L"0x1", SH::MakeNumber(L"0x1F", false, true).Std()); // upper F is no radix letter
    EXPECT_EQ(L"01", SH::MakeNumber(L"0X1F", false, true).Std());
    EXPECT_EQ(L"-1.234,5", SH::MakePlainNumber(L"-1.234,5 EUR", true, true).Std());
    EXPECT_EQ(L"12345", SH::MakePlainNumber(L"-1.234,5 EUR", false, false).Std());

    // GetNumberSequence takes its result out of the string passed in, so each check of t
    // afterwards looks at what is left. With the first flag off, the point ends the sequence and
    // stays in t.
    t = L"12.5kg";
    EXPECT_EQ(L"12.5", SH::GetNumberSequence(t, true, false).Std());
    EXPECT_EQ(L"kg", t.Std());
    t = L"12.5kg";
    EXPECT_EQ(L"12", SH::GetNumberSequence(t, false, false).Std());
    EXPECT_EQ(L".5kg", t.Std());
    t = L"a1b2";
    // With the last flag set, other characters are skipped instead of ending the sequence, so the
    // digits are joined to "12" and the whole text is used up.
    EXPECT_EQ(L"12", SH::GetNumberSequence(t, false, true).Std());
    EXPECT_TRUE(t.IsEmpty());
    t = L"abc12x";
    EXPECT_EQ(L"abc", SH::GetAlphaSequence(t).Std());
    EXPECT_EQ(L"12x", t.Std());
}

// ---- writing -------------------------------------------------------------------

TEST(StringHelperNumbers, FixedWidthWritersTable)
{
    EXPECT_EQ(L"0x1F4", SH::ToHex(0x1F4ull, 3, true).Std());
    // The width is exact, not a minimum: higher digits are cut when it is too small, and zeros are
    // put in front when it is larger than the value needs.
    EXPECT_EQ(L"F4", SH::ToHex(0x1F4ull, 2, false).Std());
    EXPECT_EQ(L"0x", SH::ToHex(0x1F4ull, 0, true).Std());
    EXPECT_EQ(L"0000FFFFFFFFFFFFFFFF", SH::ToHex(ULLONG_MAX, 20, false).Std());
    EXPECT_EQ(L"0A", SH::ToHex((BYTE)10, false).Std());
    EXPECT_EQ(L"0x00AB", SH::ToHex((WORD)0xAB, true).Std());
    EXPECT_EQ(L"DEADBEEF", SH::ToHex((DWORD)0xDEADBEEF, false).Std());

    EXPECT_EQ(L"0b0000000000000101", SH::ToBinary((WORD)5, true).Std());
    EXPECT_EQ(L"00000101", SH::ToBinary((BYTE)5, false).Std());
    EXPECT_EQ(32, SH::ToBinary((DWORD)1, false).GetLength());
    EXPECT_EQ(L"0" + CString(L'1', 64), SH::ToBinary(ULLONG_MAX, 65, false));
    // A negative width counts as zero digits, which leaves the prefix alone.
    EXPECT_EQ(L"0b", SH::ToBinary(1ull, -3, true).Std());
}

TEST(StringHelperNumbers, ToTextTable)
{
    // The flag selects unsigned output; without it the same 32 bits are written as a signed
    // number.
    EXPECT_EQ(L"-1", SH::ToText((DWORD)4294967295u, false).Std());
    EXPECT_EQ(L"4294967295", SH::ToText((DWORD)4294967295u, true).Std());
    EXPECT_EQ(L"65535", SH::ToText((WORD)65535, true).Std());
    EXPECT_EQ(L"18446744073709551615", SH::ToText((ULONGLONG)ULLONG_MAX).Std());
    EXPECT_EQ(L"-9223372036854775808", SH::ToText((LONGLONG)LLONG_MIN).Std());
    EXPECT_EQ(L"255", SH::ToText((BYTE)255).Std());
    EXPECT_EQ(L"-3", SH::ToText(-3).Std());
    // A precision of -1 gives six decimals, the default of printf's %f.
    EXPECT_EQ(L"1.000000", SH::ToText(1.0, -1).Std());
    EXPECT_EQ(L"2.50", SH::ToText(2.5, 2).Std());
    EXPECT_EQ(L"3", SH::ToText(2.6, 0).Std());
    EXPECT_EQ(L"0.5", SH::ToText(0.5f, 1).Std());
    EXPECT_EQ(L"TRUE", SH::ToText(true).Std());
    EXPECT_EQ(L"FALSE", SH::ToText(false).Std());
}

TEST(StringHelperNumbers, FormDataSizeTable)
{
    EXPECT_EQ(L"1023 B", SH::FormDataSize((ULONGLONG)1023).Std());
    EXPECT_EQ(L"1 KB", SH::FormDataSize((ULONGLONG)1024).Std());
    // Sizes are cut, not rounded: one byte below 1 MB still shows 1023 KB.
    EXPECT_EQ(L"1023 KB", SH::FormDataSize((ULONGLONG)1048575).Std());
    EXPECT_EQ(L"1 MB", SH::FormDataSize((DWORD)1048576).Std());
    EXPECT_EQ(L"3 GB", SH::FormDataSize(3ull << 30).Std());
    EXPECT_EQ(L"2048 TB", SH::FormDataSize(2048ull << 40).Std());
    // The -1 is taken as 2^64 - 1 bytes. Divided by 2^40 and cut, that is 2^24 - 1 = 16777215, and
    // TB is the largest unit used.
    EXPECT_EQ(L"16777215 TB", SH::FormDataSize(-1).Std());
    EXPECT_EQ(L"0 B", SH::FormDataSize((WORD)0).Std());
}

TEST(StringHelperNumbers, HexBuffers)
{
    BYTE data[] = {0x00, 0x0A, 0xFF};
    EXPECT_EQ(L"00 0A FF", SH::ToHexFromBuffer(data, 3, L" ", false).Std());
    EXPECT_EQ(L"0x00,0x0A", SH::ToHexFromBuffer(data, 2, L",", true).Std());
    EXPECT_EQ(L"", SH::ToHexFromBuffer(data, 0, L",", true).Std());

    BYTE out[4];
    // The fill value makes it visible that bytes behind the parsed ones are not written.
    memset(out, 0xEE, sizeof out);
    EXPECT_EQ(2, SH::ToBufferFromHex(L"1F 0x20", out, 4, L" "));
    EXPECT_EQ(0x1F, out[0]);
    EXPECT_EQ(0x20, out[1]);
    EXPECT_EQ(0xEE, out[2]);
    // Three values meet a buffer size of two, so the third is left out and out[2] still holds the
    // fill value.
    EXPECT_EQ(2, SH::ToBufferFromHex(L"01;02;03", out, 2, L";"));
    EXPECT_EQ(0xEE, out[2]);
    // A piece with more than two hex digits yields one byte, the low one: 0x1234 becomes 0x34.
    EXPECT_EQ(1, SH::ToBufferFromHex(L"1234", out, 4, L" "));
    EXPECT_EQ(0x34, out[0]);
}

TEST(StringHelperNumbers, MakeCurrencyTable)
{
    // The arguments after the unit are the decimal separator, the group separator and whether
    // decimals are shown. An empty group separator turns grouping off, and an empty unit leaves no
    // trailing blank.
    EXPECT_EQ(L"1.234.567,89 EUR", SH::MakeCurrency(1234567.891, L"EUR", L",", L".", true).Std());
    EXPECT_EQ(L"1.234.567 EUR", SH::MakeCurrency(1234567.891, L"EUR", L",", L".", false).Std());
    EXPECT_EQ(L"1234567,89 EUR", SH::MakeCurrency(1234567.891, L"EUR", L",", L"", true).Std());
    EXPECT_EQ(L"0,50", SH::MakeCurrency(0.5, L"", L",", L".", true).Std());
    EXPECT_EQ(L"12 $", SH::MakeCurrency(12, L"$", L".", L",", false).Std());
    // The sign stands before the grouped digits.
    EXPECT_EQ(L"-123,50", SH::MakeCurrency(-123.5, L"", L",", L".", true).Std());
    EXPECT_EQ(L"-1.234,50", SH::MakeCurrency(-1234.5, L"", L",", L".", true).Std());
    EXPECT_EQ(L"-123.456 EUR", SH::MakeCurrency(-123456, L"EUR", L",", L".", false).Std());
}

TEST(StringHelperNumbers, DoubleToDivStringTable)
{
    // The divisor sets the number of decimals: 10 gives one, 100 two and 1000 three.
    EXPECT_EQ(L"1.234,50", SH::DoubleToDivString(1234.5, L".", 100, L",").Std());
    // The fraction keeps its leading zeros and the sign stands once in front.
    EXPECT_EQ(L"1.234,03", SH::DoubleToDivString(1234.03125, L".", 100, L",").Std());
    EXPECT_EQ(L"-1.234,50", SH::DoubleToDivString(-1234.5, L".", 100, L",").Std());
    EXPECT_EQ(L"-123,50", SH::DoubleToDivString(-123.5, L".", 100, L",").Std());
    EXPECT_EQ(L"-0,250", SH::DoubleToDivString(-0.25, L".", 1000, L",").Std());
    EXPECT_EQ(L"1'234'567.5", SH::DoubleToDivString(1234567.5, L"'", 10, L".").Std());
    EXPECT_EQ(L"12,00", SH::DoubleToDivString(12.0, L".", 100, L",").Std());
    // As a double, 2.3 lies slightly below 2.3, so its fraction times 100 is about 29.99999;
    // cutting instead of rounding would print 2,29.
    EXPECT_EQ(L"2,30", SH::DoubleToDivString(2.3, L".", 100, L",").Std());
    EXPECT_EQ(L"1,05", SH::DoubleToDivString(1.05, L".", 100, L",").Std());
    EXPECT_EQ(L"3.000.000.000,00", SH::DoubleToDivString(3e9, L".", 100, L",").Std());
    // The whole part is 0 and carries no sign, so the minus has to come from the value itself.
    EXPECT_EQ(L"-0,50", SH::DoubleToDivString(-0.5, L".", 100, L",").Std());
}

TEST(StringHelperNumbers, DoubleToDivStringLargeAndSpecialValues)
{
    // The fraction stays exact where scaling the whole value would not, the
    // whole part keeps all its digits past the 64-bit range, and infinity
    // and NaN are named as the C runtime names them.
    const struct
    {
        // Scaled by 100, 1e15 + 0.5 would need 100000000000000050, but doubles of that size lie 16
        // apart and the nearest ends in 48. The values 9.2e18 and 9.3e18 stand on either side of
        // 2^63.
        double value;
        const wchar_t* text;
    } cases[] = {
        {1e15 + 0.5, L"1.000.000.000.000.000,50"},
        {-(1e15 + 0.25), L"-1.000.000.000.000.000,25"},
        {9e13 + 0.75, L"90.000.000.000.000,75"},
        {9.2e18, L"9.200.000.000.000.000.000,00"},
        {9.3e18, L"9.300.000.000.000.000.000,00"},
        {18446744073709551616.0, L"18.446.744.073.709.551.616,00"},
        {-1e22, L"-10.000.000.000.000.000.000.000,00"},
        {INFINITY, L"inf"},
        {-INFINITY, L"-inf"},
        {NAN, L"nan"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::wstring(c.text), SH::DoubleToDivString(c.value, L".", 100, L",").Std()) << c.value;
}
