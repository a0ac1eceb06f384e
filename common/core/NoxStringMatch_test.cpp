/*
 * Checks the pattern matching and the phonetic codes of CNoxString, mostly with tables whose rows
 * pair an input with the expected answer. A loop feeds the rows to one method; the text streamed
 * after a check names the failing row, and EXPECT lets the remaining rows run. The rows share no
 * state, so their order does not matter.
 */
#include "NoxString.h"
#include <gtest/gtest.h>

TEST(NoxStringMatch, MaskMatch)
{
    struct Case
    {
        const char* text;
        // Outside a '#' code, a mask byte such as x or ? takes any one text byte, and text beyond
        // the mask is ignored: "x" accepts "abc". A mask that needs more bytes than the text has
        // fails.
        const char* mask;
        // "#L" takes capitals and digits, "#l" small letters and digits, "#N0-5" the digits 0 to 5
        // with both ends. A code that is cut short or unknown, such as "#N0-" or "#Q", gives
        // false.
        bool match;
    } cases[] = {
        {"12", "", true},       {"1", "ab", false},      {"abc", "x", true},        {"A", "#L", true},
        {"a", "#L", false},     {"7", "#l", true},       {"7", "#L", true},         {"B", "#l", false},
        {"3", "#N0-5", true},   {"7", "#N0-5", false},   {"0", "#N0-5", true},      {"5", "#N0-5", true},
        {"a", "#N0-5", false},  {"3", "#N05", false},    {"3", "#N0-", false},      {"x", "#Ax", true},
        {"y", "#Ax", false},    {"x", "#A", false},      {"q", "#Cabc", false},     {"b", "#Cabc", true},
        {"#", "##", true},      {"z", "##", true},       {"z", "#", false},         {"z", "#Q", false},
        {"ab12", "#l#l#N0-9#N0-9", true},                {"aB12", "#l#l#N0-9#N0-9", false},
        {"b5", "#Cabc#N0-9", true},                      {"b5x", "#Cabc ?", true},
        {"d5", "#Cabc#N0-9", false},                     {"1-2", "#N0-9#A-#N0-9", true},
        {"ab", "??", true},     {"a", "??", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.match, CNoxString::MaskMatch(c.text, c.mask)) << c.text << " / " << c.mask;
    EXPECT_TRUE(CNoxString("A7").MaskMatch("#L#N5-8"));
}

TEST(NoxStringMatch, Wildcards)
{
    struct Case
    {
        const char* text;
        // The pattern has to cover the whole text, but an empty one accepts "anything". A '?' at
        // the end may stand for nothing, as in "ab?" with "ab". In "a*a" each letter needs a byte
        // of its own, so "a" fails.
        const char* pattern;
        bool ignoreCase;
        bool match;
    } cases[] = {
        {"anything", "*", false, true},
        {"anything", "", false, true},
        {"", "*", false, true},
        {"Report_2023.pdf", "report*.pdf", true, true},
        {"Report_2023.pdf", "report*.pdf", false, false},
        {"abc", "a?c", false, true},
        {"ab", "ab?", false, true},
        {"abcd", "a?c", false, false},
        {"xaybz", "*a*b*", false, true},
        {"xaybz", "x*b?", false, true},
        {"ab", "abc*", false, false},
        {"abc", "abc", false, true},
        {"abc", "*c", false, true},
        {"abc", "*b", false, false},
        {"abc", "a*", false, true},
        {"abc", "b*", false, false},
        {"abc", "*x*", false, false},
        {"aXbXc", "a*b*c", false, true},
        {"acb", "a*b*c", false, false},
        {"a", "a*a", false, false},
        {"aa", "a*a", false, true},
        {"ABC", "a?C", true, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.match, CNoxString(c.text).IsWildcardMatching(c.pattern, c.ignoreCase))
            << c.text << " / " << c.pattern;
}

TEST(NoxStringMatch, WildcardsRejectTextsThatDiffer)
{
    const char* texts[] = {"abc", "xyz", "", "abcd", "ab"};
    for (const char* t : texts) {
        EXPECT_FALSE(CNoxString(t).IsWildcardMatching("qrs", false)) << t;
        EXPECT_FALSE(CNoxString(t).IsWildcardMatching("a?d", false)) << t;
        EXPECT_FALSE(CNoxString(t).IsWildcardMatching("*q*", false)) << t;
    }
    // Ignoring case must not make c and d equal.
    EXPECT_FALSE(CNoxString("abc").IsWildcardMatching("abd", true));
}

TEST(NoxStringMatch, SoundexCodes)
{
    struct Case
    {
        CNoxString::SoundExLanguage language;
        // The literal with \xDF is split because a hex escape would take the following e as one
        // more digit.
        const char* text;
        // Short codes are filled with zeros up to the length. Lengths 0 and 1 still let the first
        // digit through ("R1" for "Robert") but add no zero ("L" for "Lee").
        int length;
        const char* code;
    } cases[] = {
        {CNoxString::SOUNDEX_ENGLISH, "Robert", 4, "R163"},
        {CNoxString::SOUNDEX_ENGLISH, "Rupert", 4, "R163"},
        {CNoxString::SOUNDEX_ENGLISH, "Tymczak", 4, "T520"},
        {CNoxString::SOUNDEX_ENGLISH, "A", 4, "A000"},
        {CNoxString::SOUNDEX_ENGLISH, "", 4, "0000"},
        {CNoxString::SOUNDEX_ENGLISH, "Pfister", 4, "P123"},
        {CNoxString::SOUNDEX_ENGLISH, "Ashcraft", 4, "A261"},
        {CNoxString::SOUNDEX_ENGLISH, "Washington", 6, "W25235"},
        {CNoxString::SOUNDEX_ENGLISH, "Lee", 2, "L0"},
        {CNoxString::SOUNDEX_ENGLISH, "Robert", 1, "R1"},
        {CNoxString::SOUNDEX_ENGLISH, "Robert", 0, "R1"},
        {CNoxString::SOUNDEX_ENGLISH, "Lee", 1, "L"},
        {CNoxString::SOUNDEX_ENGLISH, "", 0, ""},
        {CNoxString::SOUNDEX_GERMAN, "Mueller", 4, "M460"},
        {CNoxString::SOUNDEX_GERMAN, "Bach", 4, "B700"},
        {CNoxString::SOUNDEX_GERMAN, "Stra\xDF" "e", 4, "S362"},
        {CNoxString::SOUNDEX_GERMAN, "M\xFCller", 4, "M460"},
        {CNoxString::SOUNDEX_GERMAN, "Jahn", 4, "A500"},
        {CNoxString::SOUNDEX_EXTENDED, "Gauss", 4, "G800"},
        {CNoxString::SOUNDEX_EXTENDED, "Vogel", 4, "V740"},
        {CNoxString::SOUNDEX_EXTENDED, "Pfaff", 4, "P900"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.code, CNoxString(c.text).ToSoundEx(c.language, c.length).c_str()) << c.text;
}

TEST(NoxStringMatch, CologneCodes)
{
    struct Case
    {
        const char* text;
        // In "Axel" the leading vowel gives 0, x gives 48 and l gives 5. Later vowels leave no
        // digit and do not part equal ones: in "Stadt" the t and the dt yield a single 2.
        const char* code;
    } cases[] = {
        {"M\xFCller", "657"},
        {"Wikipedia", "3412"},
        {"Mueller", "657"},
        {"Meier", "67"},
        {"Schmidt", "862"},
        {"Becker", "147"},
        {"Christian", "47826"},
        {"Cuba", "41"},
        {"Celle", "85"},
        {"Axel", "0485"},
        {"Xaver", "4837"},
        {"Hexe", "048"},
        {"Sachs", "848"},
        {"Philipp", "351"},
        {"Stadt", "82"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.code, CNoxString(c.text).ToSoundEx(CNoxString::SOUNDEX_COLOGNE, 0).c_str()) << c.text;
    EXPECT_STREQ("", CNoxString("abc").ToSoundEx((CNoxString::SoundExLanguage)7, 4).c_str());
}
