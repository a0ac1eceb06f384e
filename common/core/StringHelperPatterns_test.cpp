/*
 * Checks the pattern, validity and lexer functions of CStringHelper by their results on literal
 * input. Wildcards, affix conditions and mail addresses run through local tables, where a new case
 * is one more row and a failing row does not stop the others. Most lexer tests use a helper that
 * turns the parsed elements into plain comparable structs, so one comparison checks a whole token
 * sequence. The last test calls the parser directly, because the returned position and the
 * caller's text matter there.
 */
#include "StringHelper.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

typedef CStringHelper SH;

TEST(StringHelperPatterns, WildcardTable)
{
    // An empty pattern accepts any of the texts here. A "?" may stand behind the end of the text,
    // so "ab?" fits "ab", but "a?c" does not fit the longer "abcd". In "ab*?d" against "abxcd" the
    // star takes x and leaves c for the question mark.
    struct Case
    {
        const wchar_t *text, *pattern;
        bool noCase, match;
    } cases[] = {
        {L"Report_2023.pdf", L"report*.pdf", true, true},
        {L"Report_2023.pdf", L"report*.pdf", false, false},
        {L"abc", L"a?c", false, true},
        {L"ab", L"ab?", false, true},
        {L"abcd", L"a?c", false, false},
        {L"xaybz", L"*a*b*", false, true},
        {L"xaybz", L"x*b?", false, true},
        {L"ab", L"abc*", false, false},
        {L"anything", L"", false, true},
        {L"", L"", false, true},
        {L"anything", L"*", false, true},
        {L"abc", L"abc", false, true},
        {L"abc", L"*c", false, true},
        {L"abc", L"*d", false, false},
        {L"abc", L"*abcd", false, false},
        {L"a.txt", L"*.txt", false, true},
        {L"a.txt.bak", L"*.txt", false, false},
        {L"abxcd", L"ab*?d", false, true},
        {L"ab", L"a*b*c", false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.match, SH::IsWildcardmatching(c.text, c.pattern, c.noCase)) << c.text << L" ~ " << c.pattern;
}

TEST(StringHelperPatterns, AffixConditionTable)
{
    // A plain pattern is a prefix and a "$" behind it makes it a suffix, so "ha" and "py$" both
    // fit "happy". The empty pattern fails on "x", where an empty wildcard would match.
    struct Case
    {
        const wchar_t *text, *pattern;
        // Opposite sense to noCase in the wildcard table: true makes "HA" miss "happy".
        bool caseSensitive, match;
    } cases[] = {
        {L"happy", L"ha", false, true},
        {L"happy", L"py$", false, true},
        {L"happy", L"xy$", false, false},
        {L"happy", L"HA", true, false},
        {L"HAppy", L"ha", false, true},
        {L"boy", L"[^aeiou]y", false, true},
        {L"ay", L"[^aeiou]y", false, false},
        {L"a", L"[abc]", false, true},
        {L"d", L"[abc]", false, false},
        {L"x", L"", false, false},
        {L"abc", L"a.c", false, true},
        {L"abd", L"a.c", false, false},
        {L"ab", L"ab..", false, true},      // dots behind the text's end count as matched
        {L"bake", L"[^e]e", false, true},   // suffix e, group against b
        {L"", L"[abc]", false, true},       // exhausted text: a plain group matches
        {L"", L"[^abc]", false, false},     // ... a negated one does not
        {L"xay", L"[x]a[y]", false, true},  // literal text between two groups
        {L"xby", L"[x]a[y]", false, false},
        {L"ab", L"a[b", false, true},       // a "[" without "]": prefix only
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.match, SH::MatchRegExp(c.text, c.pattern, c.caseSensitive)) << c.text << L" ~ " << c.pattern;
}

TEST(StringHelperPatterns, MaskMatchThroughTheAnsiCodePage)
{
    EXPECT_TRUE(SH::MaskMatch(L"12", L""));
    EXPECT_FALSE(SH::MaskMatch(L"1", L"ab"));
    EXPECT_TRUE(SH::MaskMatch(L"abc", L"x"));
    EXPECT_TRUE(SH::MaskMatch(L"A", L"#L"));
    EXPECT_FALSE(SH::MaskMatch(L"a", L"#L"));
    EXPECT_TRUE(SH::MaskMatch(L"3", L"#N0-5"));
    EXPECT_FALSE(SH::MaskMatch(L"7", L"#N0-5"));
    // A letter outside ASCII arrives as its code-page byte.
    EXPECT_TRUE(SH::MaskMatch(L"\x00E4", L"#A\x00E4"));
    // The counterpart to the case above: with a plain a in the mask the umlaut is refused, so the
    // two letters are not folded together.
    EXPECT_FALSE(SH::MaskMatch(L"\x00E4", L"#Aa"));
}

TEST(StringHelperPatterns, ValidityTests)
{
    CString ok = L"0815", bad = L"08-15", empty;
    EXPECT_TRUE(SH::IsStringValid(ok, L"0123456789"));
    EXPECT_FALSE(SH::IsStringValid(bad, L"0123456789"));
    EXPECT_TRUE(SH::IsStringValid(empty, L"0123456789"));

    // Non-ASCII letters are judged by side: the sharp s passes before the @, the umlaut behind it
    // fails. The literal is split after \x00DF because a hex escape takes in every hex digit that
    // follows, and the next letter, e, is one.
    struct Case
    {
        const wchar_t* address;
        bool valid;
    } cases[] = {
        {L"max.muster@example.com", true},
        {L"a+b_c@d.e", true},
        {L"stra\x00DF" L"e@example.de", true},
        {L".max@example.com", false},
        {L"max.@example.com", false},
        {L"max@examplecom", false},
        {L"@example.com", false},
        {L"max muster@example.com", false},
        {L"max@exa@mple.com", false},
        {L"max@ex\x00E4mple.com", false},
        {L"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.valid, SH::IsValidEmailAdress(c.address)) << c.address;

    CString local64(L'a', 64), local65(L'a', 65);
    EXPECT_TRUE(SH::IsValidEmailAdress(local64 + L"@x.de"));
    // The address is still far below the total length limit, so it is the 65th character before
    // the @ that makes it fail.
    EXPECT_FALSE(SH::IsValidEmailAdress(local65 + L"@x.de"));
    CString domain(L'b', 249); // "a@" + domain + ".de" is 254 characters long
    EXPECT_TRUE(SH::IsValidEmailAdress(L"a@" + domain + L".de"));
    // One more letter before the @ gives 3 + 249 + 3 = 255 characters, one too many.
    EXPECT_FALSE(SH::IsValidEmailAdress(L"ab@" + domain + L".de"));
}

namespace {

struct El
{
    // In these tests 5 is a word or operator, 6 a token from the caller's list, 1 a closed and 2
    // an unclosed quoted string, 3 a closed and 4 an unclosed bracket group.
    int type;
    std::wstring text;
    int value;
    bool operator==(const El& o) const { return type == o.type && text == o.text && value == o.value; }
};

// GoogleTest finds this through the namespace of El and prints failed comparisons with it;
// otherwise the elements would show up as raw bytes.
std::ostream& operator<<(std::ostream& os, const El& e)
{
    return os << "(" << e.type << ", '" << CString(e.text).ToNarrow(CP_UTF8) << "', " << e.value << ")";
}

std::vector<El> Parse(CString text, CStringHelper::CParseTokens* tokens, bool caseSensitive, bool quotes,
                      bool brackets)
{
    CStringHelper::CParseElements elements;
    SH::ParseString(text, elements, tokens, caseSensitive, quotes, brackets, CString(), 0, -1);
    std::vector<El> out;
    for (int i = 0; i < elements.GetSize(); ++i)
        out.push_back({elements[i].type, elements[i].text.Std(), elements[i].value});
    return out;
}

} // namespace

TEST(StringHelperLexer, WordsOperatorsAndKeywords)
{
    // The outer parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ((std::vector<El>{{5, L"a", 0}, {5, L"=", 0}, {5, L"b", 0}}), Parse(L"a = b", nullptr, false, false, false));
    EXPECT_EQ((std::vector<El>{{5, L"3", 0}, {5, L".", 0}, {5, L"14", 0}}), Parse(L"3.14", nullptr, false, false, false));
    EXPECT_EQ((std::vector<El>{{5, L"x", 0}, {5, L"\x00A7", 0}, {5, L"y", 0}}), Parse(L"x\x00A7y", nullptr, false, false, false));
    EXPECT_EQ((std::vector<El>{{5, L"a", 0}, {5, L"b", 0}}), Parse(L"a\r\n\tb", nullptr, false, false, false));
    EXPECT_TRUE(Parse(L"", nullptr, false, false, false).empty());

    CStringHelper::CParseTokens tokens;
    tokens.Add(L"if", 1);
    tokens.Add(L"then", 2);
    // A listed token comes back with empty text and its number in value, so its spelling is not in
    // the element.
    EXPECT_EQ((std::vector<El>{{6, L"", 1}, {5, L"x", 0}, {5, L">", 0}, {5, L"1", 0}, {6, L"", 2}}),
              Parse(L"IF x>1 THEN", &tokens, false, false, false));
    EXPECT_EQ((std::vector<El>{{5, L"IF", 0}, {5, L"x", 0}, {6, L"", 2}}), Parse(L"IF x then", &tokens, true, false, false));
    // Later tokens win over earlier ones of the same text.
    tokens.Add(L"IF", 7);
    EXPECT_EQ((std::vector<El>{{6, L"", 7}}), Parse(L"if", &tokens, false, false, false));
}

TEST(StringHelperLexer, QuotesAndBrackets)
{
    EXPECT_EQ((std::vector<El>{{5, L"say", 0}, {1, L"hi there", 0}, {5, L"now", 0}}),
              Parse(L"say \"hi there\" now", nullptr, false, true, false));
    // The trailing blank in "b " is the end marker, which an unclosed string takes in as text.
    EXPECT_EQ((std::vector<El>{{5, L"a", 0}, {2, L"b ", 0}}), Parse(L"a \"b", nullptr, false, true, false));
    EXPECT_EQ((std::vector<El>{{5, L"x", 0}, {1, L"a\\\"b", 0}}), Parse(L"x\"a\\\"b\"", nullptr, false, true, false));
    // Without quotes set the double quote is an operator.
    EXPECT_EQ((std::vector<El>{{5, L"\"", 0}, {5, L"a", 0}, {5, L"\"", 0}}), Parse(L"\"a\"", nullptr, false, false, false));

    // Nested brackets are counted, so the group runs to the matching one. Unlike quotes, the outer
    // brackets stay in the text.
    EXPECT_EQ((std::vector<El>{{5, L"f", 0}, {3, L"(a(b)c)", 0}, {5, L"d", 0}}),
              Parse(L"f(a(b)c) d", nullptr, false, false, true));
    EXPECT_EQ((std::vector<El>{{5, L"g", 0}, {4, L"[x ", 0}}), Parse(L"g[x", nullptr, false, false, true));
    EXPECT_EQ((std::vector<El>{{3, L"{a)\"b}", 0}, {5, L"c", 0}}), Parse(L"{a)\"b}c", nullptr, false, true, true));
    // Without brackets set a bracket is part of a word.
    EXPECT_EQ((std::vector<El>{{5, L"f(a)", 0}}), Parse(L"f(a)", nullptr, false, false, false));
}

TEST(StringHelperLexer, CallersTextAndPositions)
{
    CString text = L"a (b) c";
    CStringHelper::CParseElements elements;
    // One more than the seven characters of the text, because the end marker is read too.
    EXPECT_EQ(8, SH::ParseString(text, elements, nullptr, false, false, true, CString(), 0, -1));
    EXPECT_EQ(8, SH::ParseString(text, elements, nullptr, false, false, true, CString(), 0, -1));
    // The end marker goes onto a copy: the caller's text does not grow.
    EXPECT_EQ(L"a (b) c", text.Std());
    // Still 3 after two calls into the same list, so a call replaces the earlier elements.
    EXPECT_EQ(3, elements.GetSize());

    // A group read on its own returns the position behind its closing bracket.
    CStringHelper::CParseElements group;
    // Reading starts at 3, behind the bracket at 2; that bracket is passed as an argument and
    // reappears in the element's text. The closing one stands at 4, hence 5.
    EXPECT_EQ(5, SH::ParseString(text, group, nullptr, false, false, true, L"(", 3, -1));
    ASSERT_EQ(1, group.GetSize());
    EXPECT_EQ(L"(b)", group[0].text.Std());
    EXPECT_EQ(3, group[0].type);

    // A partial range stops at its end.
    CStringHelper::CParseElements part;
    EXPECT_EQ(2, SH::ParseString(text, part, nullptr, false, false, true, CString(), 0, 2));
    ASSERT_EQ(1, part.GetSize());
    EXPECT_EQ(L"a", part[0].text.Std());
}
