#include "DBStatement.h"
#include "ProjectTestUtil.h"

using E = CDBStatement;

TEST(DBStatement, FillsTypedPlaceholders)
{
    struct CASE
    {
        CString got;
        const wchar_t* want;
    } cases[] = {
        {E::Build(E::ESCAPE_SYMBOL, L"values (%d, '%s', %f)", {-7, L"a", 1.5}), L"values (-7, 'a', 1.500000)"},
        {E::Build(E::ESCAPE_PROJECT, L"'PRO_PAGE_%.2d'", {3}), L"'PRO_PAGE_03'"},
        {E::Build(E::ESCAPE_PROJECT, L"'%I64u'", {0xFFFFFFFFFFFFFFFFull}), L"'18446744073709551615'"},
        {E::Build(E::ESCAPE_NONE, L"100%% %d", {5}), L"100% 5"},
        {E::Build(E::ESCAPE_SYMBOL, L"%d %d", {1}), L""},          // too few arguments
        {E::Build(E::ESCAPE_SYMBOL, L"%d", {1, 2}), L""},          // too many
        {E::Build(E::ESCAPE_SYMBOL, L"%d", {L"text"}), L""},       // a text for a number
        {E::Build(E::ESCAPE_SYMBOL, L"'%s'", {12}), L""},          // a number for a text
    };
    for (const CASE& c : cases)
        EXPECT_EQ(CString(c.want), c.got);
}

TEST(DBStatement, NumbersReadAsTheirFormatWritesThem)
{
    // Plain decimals, and those with flags or a width, as "%I64d" and its
    // forms write them, between literal runs of every length.
    const long long values[] = {0, 7, -1, 10, -10, 2147483647LL, -2147483647LL - 1, 9223372036854775807LL,
                                -9223372036854775807LL - 1};
    for (long long v : values) {
        CString one;
        one.Format(L"%I64d", v);
        EXPECT_EQ(L"(" + one + L")", E::Build(E::ESCAPE_SYMBOL, L"(%d)", {v})) << one;
        EXPECT_EQ(one + L"," + one, E::Build(E::ESCAPE_SYMBOL, L"%i,%I64d", {v, v})) << one;
        CString wide;
        wide.Format(L"[%-6I64d|%+I64d|%05I64d]", v, v, v);
        EXPECT_EQ(wide, E::Build(E::ESCAPE_SYMBOL, L"[%-6d|%+d|%05d]", {v, v, v})) << one;
    }
    EXPECT_EQ(CString(L"id = 12 and Name = 'Q'"),
              E::Build(E::ESCAPE_SYMBOL, L"id = %d and Name = '%s'", {12, CString(L"Q")}));
}

TEST(DBStatement, EveryTextIsEscapedByItsFamily)
{
    const CString text = L"O'Neil's";
    EXPECT_EQ(CString(L"'O{\u00B4}Neil{\u00B4}s'"), E::Build(E::ESCAPE_SYMBOL, L"'%s'", {text}));
    EXPECT_EQ(CString(L"'O~\u00B4Neil~\u00B4s'"), E::Build(E::ESCAPE_PROJECT, L"'%s'", {text}));
    EXPECT_EQ(CString(L"'O\u00B4Neil\u00B4s'"), E::Build(E::ESCAPE_ACUTE, L"'%s'", {text}));
    EXPECT_EQ(CString(L"'O\u00B4Neil\u00B4s'"), E::Build(E::ESCAPE_NONE, L"'%s'", {text}));
    EXPECT_EQ(CString(L"'O{\u00B4}Neil{\u00B4}s', 'O\u00B4\u00B4Neil\u00B4\u00B4s'"),
              E::Build(E::ESCAPE_SYMBOL, L"'%s', '%s'", {text, E::Text(text, E::ESCAPE_COMMENT)}));
    EXPECT_EQ(CString(L"'O''Neil''s'"), E::Build(E::ESCAPE_DOUBLED, L"'%s'", {text}));
    for (E::ESCAPE family : {E::ESCAPE_SYMBOL, E::ESCAPE_COMMENT, E::ESCAPE_PROJECT, E::ESCAPE_DOUBLED}) {
        CString escaped = E::Escape(text, family);
        if (family != E::ESCAPE_DOUBLED) {
            EXPECT_EQ(-1, escaped.Find(L'\'')) << (int)family;
        }
        EXPECT_EQ(text, E::Unescape(escaped, family)) << (int)family;
    }
    // Texts from before the escapes hold none of them and read unchanged.
    EXPECT_EQ(CString(L"Motor\u00B4s ~ {x}"), E::Unescape(L"Motor\u00B4s ~ {x}", E::ESCAPE_SYMBOL));
}

TEST(DBStatement, EveryTextComesBackAsItWasWritten)
{
    // Texts that hold the families' own sequences, tabs and accents in every
    // neighbourhood; each comes back byte for byte, and what is stored holds
    // neither an apostrophe (it would end the literal) nor a tab (the engine
    // stores it as four blanks).
    const wchar_t* texts[] = {
        L"a\tb",           L"\t'\t",          L"{\u00B4}",        L"{\u00B4t}",      L"{\u00B4{}",
        L"{\u00B4",        L"{'}",            L"{{\u00B4}}",      L"x{\u00B4}'{\u00B4}y",
        L"~\u00B4",        L"~'",             L"'~",              L"~{",             L"~{\u00B4}",
        L"~{{}",           L"~{t}",           L"~~\u00B4\u00B4",  L"\u00B4\u00B4",   L"\u00B4'",
        L"'\u00B4",        L"\u00B4\u00B4\u00B4", L"\u00B4\t",    L"\u00B4{}",       L"\u00B4{\u00B4}",
        L"\u00B4{{}",      L"\u00B4\u00B4'",  L"'''",             L"\u00B4",         L"",
        L"Jack\u00B4\u00B4s {\u00B4} ~\u00B4 notes\t",
    };
    for (E::ESCAPE family : {E::ESCAPE_SYMBOL, E::ESCAPE_COMMENT, E::ESCAPE_PROJECT}) {
        for (const wchar_t* text : texts) {
            CString escaped = E::Escape(text, family);
            EXPECT_EQ(-1, escaped.FindOneOf(L"'\t")) << (int)family << " " << CString(text);
            EXPECT_EQ(CString(text), E::Unescape(escaped, family)) << (int)family << " stored " << escaped;
        }
    }
    // The stored forms of the new cases.
    EXPECT_EQ(CString(L"a{\u00B4t}b"), E::Escape(L"a\tb", E::ESCAPE_SYMBOL));
    EXPECT_EQ(CString(L"{\u00B4{}}"), E::Escape(L"{\u00B4}", E::ESCAPE_SYMBOL));
    EXPECT_EQ(CString(L"~{\u00B4}"), E::Escape(L"~\u00B4", E::ESCAPE_PROJECT));
    EXPECT_EQ(CString(L"\u00B4{\u00B4}"), E::Escape(L"\u00B4\u00B4", E::ESCAPE_COMMENT));
    EXPECT_EQ(CString(L"\u00B4{}\u00B4\u00B4"), E::Escape(L"\u00B4'", E::ESCAPE_COMMENT));
    // Files written before read as they did.
    EXPECT_EQ(CString(L"O'Neil\u00B4s {x} ~ {\u00B4"), E::Unescape(L"O{\u00B4}Neil\u00B4s {x} ~ {\u00B4", E::ESCAPE_SYMBOL));
    EXPECT_EQ(CString(L"O'Neil ~{x}"), E::Unescape(L"O~\u00B4Neil ~{x}", E::ESCAPE_PROJECT));
    EXPECT_EQ(CString(L"'\u00B4 Caf\u00B4e"), E::Unescape(L"\u00B4\u00B4\u00B4 Caf\u00B4e", E::ESCAPE_COMMENT));
}
