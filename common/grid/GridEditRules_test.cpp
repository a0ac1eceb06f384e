// The value rules of the in-place editor on their own: the number filter
// while typing and the range check of an edited text.
#include "QorGridBits.h"
#include "QorGridEditRules.h"
#include "GridTestUtil.h"
#include <gtest/gtest.h>

namespace {

// Runs tables of cases through the functions that judge edited text, with no window or grid
// needed. QorGridTextInRange compares a finished text with a range string, QorGridNumericInput
// decides on a whole text after each change, and QorGridNumericCharAllowed judges one character.
// The style bits and the decimal character are passed in as arguments, so no state passes from one
// case to the next.
struct RangeCase
{
    ULONGLONG styleEx;
    const wchar_t* range;
    const wchar_t* text;
    bool inRange;
};

// A range is a list split at semicolons, blanks around its parts ignored, and both ends of a span
// belong to it. NULL admits the empty text, and an empty range admits nothing, not even the empty
// text. In "-5--1" the first and the last minus are signs, so it runs from -5 to -1 and takes -3
// but not -6 or 3.
TEST(GridEditRules, RangeOfNumberAndTextCells)
{
    const RangeCase cases[] = {
        // Number cells with the comma as decimal character.
        {QGSX_DECIMAL, L"1-10;NULL", L"", true},
        {QGSX_DECIMAL, L"1-10;NULL", L"1", true},
        {QGSX_DECIMAL, L"1-10;NULL", L"10", true},
        {QGSX_DECIMAL, L"1-10;NULL", L"5,5", true},
        {QGSX_DECIMAL, L"1-10;NULL", L"5.5", true},
        {QGSX_DECIMAL, L"1-10;NULL", L"11", false},
        {QGSX_DECIMAL, L"1-10;NULL", L"0", false},
        {QGSX_DECIMAL, L"1-10;NULL", L"abc", false},
        {QGSX_DECIMAL, L"1-10;NULL", L"5x", false},
        {QGSX_DECIMAL, L" 1 - 10 ; NULL ", L"", true},
        {QGSX_DECIMAL, L" 1 - 10 ; NULL ", L"7", true},
        {QGSX_DECIMAL, L"1-10; 20 ", L"20", true},
        {QGSX_DECIMAL, L"1-10", L"", false},
        {QGSX_DECIMAL, L"-5--1", L"-3", true},
        {QGSX_DECIMAL, L"-5--1", L"-6", false},
        {QGSX_DECIMAL, L"-5--1", L"3", false},
        {QGSX_DECIMAL, L"-5", L"-5", true},
        {QGSX_DECIMAL, L"", L"", false},
        {QGSX_DECIMAL, L"", L"1", false},
        // Text cells: ordinal, in upper or lower case with the bits.
        {QGSX_RANGE_UPPER, L"A-M", L"b", true},
        {QGSX_RANGE_UPPER, L"A-M", L"n", false},
        {0, L"A-M", L"b", false},
        {QGSX_RANGE_LOWER, L"A-M", L"B", true},
        {0, L"Aus;Ein;NULL", L"", true},
        {0, L"Aus;Ein;NULL", L"Ein", true},
        {0, L"Aus;Ein", L"ein", false},
        {0, L"B-D", L"Ca", true},
        {0, L"B-D", L"Da", false},
        {0, L"", L"", false},
        {0, L"T\u00FCr;Tor", L"T\u00FCr", true},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(gridtest::Narrow(c.range) + " / " + gridtest::Narrow(c.text));
        EXPECT_EQ(QorGridTextInRange(c.text, c.range, c.styleEx, L","), c.inRange);
    }
}

TEST(GridEditRules, RangeWithTheFullStopAsDecimalCharacter)
{
    // A number cell takes the full stop in either setting, but the comma only where it is the
    // decimal character.
    EXPECT_TRUE(QorGridTextInRange(L"2.5", L"1-10", QGSX_DECIMAL, L"."));
    EXPECT_FALSE(QorGridTextInRange(L"2,5", L"1-10", QGSX_DECIMAL, L"."));
}

struct FilterCase
{
    const wchar_t* before;
    const wchar_t* text;
    int caret;
    bool integerOnly;
    bool accepted;
    const wchar_t* result;
    int resultCaret;
};

// A refusal gives back the old text and moves the caret back by the number of characters added:
// from "7" to "71a2" three were added, so caret 4 becomes 1. Letters already in the old text do
// not block a new digit, so "ab" may become "ab1" but not "abc".
TEST(GridEditRules, NumberFilterChecksTheWholeText)
{
    const FilterCase cases[] = {
        {L"", L"1", 1, false, true, L"1", 1},
        {L"1", L"1,", 2, false, true, L"1,", 2},
        {L"1,", L"1,5", 3, false, true, L"1,5", 3},
        {L"1,5", L"1,5a", 4, false, false, L"1,5", 3},
        {L"1,5", L"1a,5", 2, false, false, L"1,5", 1},
        {L"1", L"1.", 2, false, true, L"1.", 2},
        {L"", L"-", 1, false, true, L"-", 1},
        {L"", L"+", 1, false, true, L"+", 1},
        {L"1", L"1,", 2, true, false, L"1", 1},
        {L"1", L"1.", 2, true, false, L"1", 1},
        {L"12", L"12", 2, true, true, L"12", 2},
        // A pasted text is refused as a whole.
        {L"", L"1a", 2, false, false, L"", 0},
        {L"7", L"71a2", 4, false, false, L"7", 1},
        {L"", L"12,5", 4, false, true, L"12,5", 4},
        // Shortening is always allowed, also of a text that held letters.
        {L"ab1", L"ab", 2, false, true, L"ab", 2},
        {L"ab", L"ab1", 3, false, true, L"ab1", 3},
        {L"ab", L"abc", 3, false, false, L"ab", 2},
    };
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(gridtest::Narrow(c.before) + " -> " + gridtest::Narrow(c.text));
        CString result;
        // No case expects -1, so a call that leaves the caret unset fails.
        int caret = -1;
        EXPECT_EQ(QorGridNumericInput(c.before, c.text, c.caret, L",", c.integerOnly, result, caret), c.accepted);
        EXPECT_EQ(std::wstring((LPCWSTR)result), std::wstring(c.result));
        EXPECT_EQ(caret, c.resultCaret);
    }
}

TEST(GridEditRules, AllowedCharactersOfNumberCells)
{
    for (wchar_t ch : std::wstring(L"0123456789-+.,"))
        EXPECT_TRUE(QorGridNumericCharAllowed(ch, L",", false)) << (int)ch;
    // The E is refused too, so a number cannot be typed with an exponent.
    for (wchar_t ch : std::wstring(L"aE ;'\u00E4"))
        EXPECT_FALSE(QorGridNumericCharAllowed(ch, L",", false)) << (int)ch;
    // The comma depends on the decimal character passed in, and integer cells refuse both the
    // comma and the full stop.
    EXPECT_FALSE(QorGridNumericCharAllowed(L',', L".", false));
    EXPECT_FALSE(QorGridNumericCharAllowed(L',', L",", true));
    EXPECT_FALSE(QorGridNumericCharAllowed(L'.', L",", true));
    EXPECT_TRUE(QorGridNumericCharAllowed(L'7', L",", true));
}

} // namespace
