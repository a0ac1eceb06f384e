/*
 * Runs conditions, clause splitting and the number and escape readers against fixed inputs and
 * compares the exact results. The fixture fills two tables through ordinary statements: C has a
 * column of each kind with awkward values, P is a truth table for connectors. Condition tests go
 * through Lines, which turns the row numbers, or the error code on failure, into one string, so a
 * table of cases can hold either. Expected strings name rows by their insertion order, so adding
 * or moving a fixture row shifts them. The reader tests call static functions and need no tables.
 */
#include "TextDB.h"
#include "TextDBQueryTestUtil.h"
#include <gtest/gtest.h>
#include <limits.h>
#include <math.h>

using namespace dbtest;

namespace {

class TextDBCondition : public QueryTest
{
protected:
    void SetUp() override
    {
        QueryTest::SetUp();
        Run(L"create table C rows ID number, Name text, Flags dword, Due date, Wide unicode, "
            L"Small byte, Blob data");
        // The list index is the row number that the expected strings use. ID 3 appears twice,
        // 5000000000 does not fit 32 bits, and the accented letter and the euro sign test the code
        // page.
        const wchar_t* rows[] = {
            L"1, 'alpha', 6, 45000, 'Abc', 1, '01'",
            L"2, 'MY_PRO_X', 7, 45000.5, 'x%y', 200, '02'",
            L"3, 'pro_beta', 14, 44999, 'abc', 0, '03'",
            L"3, '', 4, 45001, '', 0, '04'",
            L"-5, 'x and y', 1, 0, 'b', 0, ''",
            L"5000000000, 'Caf\u00e9', 8, 0, 'c', 0, ''",
            L"0, 'a\u20ac', 9, 0, 'd', 0, ''",
            L"0, 'zz', 2, 0, 'e', 0, ''",
        };
        for (const wchar_t* values : rows)
            Run(CString(L"insert into C (ID, Name, Flags, Due, Wide, Small, Blob) values (") + values + L")");

        // Every combination of A = 1, B = 2 and C = 3 (bits 0, 1 and 2 of the row number).
        Run(L"create table P rows A word, B word, C word");
        // Row 5, for example, has bits 0 and 2 set and so holds A = 1, B = 0, C = 3.
        for (int i = 0; i < 8; ++i) {
            CString statement;
            statement.Format(L"insert into P (A, B, C) values (%d, %d, %d)", i & 1 ? 1 : 0,
                             i & 2 ? 2 : 0, i & 4 ? 3 : 0);
            Run(statement);
        }
    }

    // The matching row numbers, joined by ",".
    CString Lines(LPCWSTR table, LPCWSTR condition, bool emptyAllowed = true)
    {
        // Result strings look like "2,3" or "<error 17>"; an empty string means success without a
        // matching row.
        CDWordArray lines;
        CString text(condition);
        if (!m_Db.GetMatchConditionLines(&lines, text, m_Db.GetRefTable(CString(table)), emptyAllowed))
            return L"<error " + CString(std::to_wstring(m_Db.GetLastError(nullptr))) + L">";
        CString out;
        for (INT_PTR i = 0; i < lines.GetSize(); ++i)
            out.AppendFormat(i ? L",%u" : L"%u", lines[i]);
        return out;
    }
};

} // namespace

TEST_F(TextDBCondition, ConditionsOverFixtureRows)
{
    struct CASE { const wchar_t* table; const wchar_t* condition; const wchar_t* rows; };
    // Some results need a second look. "Flags & 6" wants both bits and finds 6, 7 and 14, while
    // "Flags ! 6" wants neither and finds 1, 8 and 9. "Small = 256" finds the rows holding 0, as
    // one byte keeps nothing else of 256. In the P cases "A = 1 or B = 2 and C = 3" means (A or B)
    // and C, hence 5,6,7; with "and" binding tighter, rows 1 and 3 would match too.
    const CASE cases[] = {
        {L"C", L"ID = 3", L"2,3"},
        {L"C", L"ID <> 3", L"0,1,4,5,6,7"},
        {L"C", L"ID >= 0", L"0,1,2,3,5,6,7"},
        {L"C", L"ID < 0", L"4"},
        {L"C", L"ID <= 1", L"0,4,6,7"},
        {L"C", L"ID > 4294967296", L"5"},
        {L"C", L"ID LIKE 3", L"2,3"},
        {L"C", L"ID = 3abc", L"2,3"},
        // "like" is a containment test that ignores "%" and case.
        {L"C", L"Name like 'PRO_%'", L"1,2"},
        {L"C", L"Name like '%'", L"0,1,2,3,4,5,6,7"},
        {L"C", L"Name like 'CAF\u00c9'", L"5"},
        {L"C", L"Name like '\u20ac'", L"6"},
        {L"C", L"Name = 'a\u20ac'", L"6"},
        {L"C", L"Name = 'x and y'", L"4"},
        {L"C", L"Name = 'x and y' or ID = 1", L"0,4"},
        {L"C", L"Name <> 'a'", L"0,1,2,3,4,5,6,7"},
        {L"C", L"Name = ''", L"3"},
        {L"C", L"Name > 'p'", L"2,4,7"},
        {L"C", L"Name & 'a'", L""},
        {L"C", L"Flags & 6", L"0,1,2"},
        {L"C", L"Flags ! 6", L"4,5,6"},
        {L"C", L"Flags > 8", L"2,6"},
        {L"C", L"Flags = -1", L""},
        {L"C", L"Due > 45000", L"1,3"},
        {L"C", L"Due = 45000.5", L"1"},
        {L"C", L"Due like 44999", L"2"},
        {L"C", L"Due & 1", L""},
        {L"C", L"Wide like 'b'", L"0,2,4"},
        {L"C", L"Wide like 'B'", L""},
        {L"C", L"Wide like '%'", L"1"},
        {L"C", L"Wide = 'abc'", L"2"},
        {L"C", L"Wide = '\\x0041bc'", L"0"},
        {L"C", L"Wide < 'b'", L"0,2,3"},
        {L"C", L"Small = 256", L"2,3,4,5,6,7"},
        {L"C", L"Small > 100", L"1"},
        {L"C", L"Blob = 01", L""},
        {L"C", L"Blob <> 01", L""},
        // No precedence: strictly left to right.
        {L"P", L"A = 1 or B = 2 and C = 3", L"5,6,7"},
        {L"P", L"A = 1 and B = 2 or C = 3", L"3,4,5,6,7"},
        {L"P", L"C = 3 and A = 1 or B = 2", L"2,3,5,6,7"},
        {L"P", L"A = 1 and B = 2 and C = 3", L"7"},
        {L"P", L"A = 1 or B = 2 or C = 3", L"1,2,3,4,5,6,7"},
        {L"P", L"A = 0 and B = 0 and C = 0 or A = 1 and B = 2", L"3,7"},
        // Without a condition: every row, last first.
        {L"P", L"", L"7,6,5,4,3,2,1,0"},
    };
    for (const CASE& c : cases)
        EXPECT_EQ(CString(c.rows), Lines(c.table, c.condition)) << CString(c.condition).ToNarrow();
}

TEST_F(TextDBCondition, FaultyConditionsRecordTheirError)
{
    struct CASE { const wchar_t* condition; DWORD code; const wchar_t* text; };
    // A null text means that just the code is checked. "Name='x'" without blanks is read whole as
    // a column name. In "Name = 'x and y' and ID = 3" the first " and " is quoted, so the clause
    // stays one condition whose value does not end in a quote: error 19.
    const CASE cases[] = {
        {L"X = 1", 17, L"Row X not known in this table"},
        {L"Name='x'", 17, L"Row Name='x' not known in this table"},
        {L"ID = 1 and X = 1", 17, L"Row X not known in this table"},
        {L"ID == 3", 27, L"Syntax error in condition. Unknown operator : =="},
        {L"ID is 3", 27, L"Syntax error in condition. Unknown operator : is"},
        {L"ID =", 28, L"Missing value in conditionsequence"},
        {L"ID = '5'", 19, L"typemismatch of argument and rowtype"},
        {L"Name = abc", 19, nullptr},
        {L"Name = '", 19, nullptr},
        {L"Name = 'x and y' and ID = 3", 19, nullptr},
        {L"Due > '2023-03-15 00:00:00'", 19, nullptr},
        {L"Wide = abc", 19, nullptr},
        {L"Blob = '01'", 19, nullptr},
    };
    for (const CASE& c : cases) {
        // Cleared for each case, so that code and text cannot come from the case before.
        m_Db.ClearError();
        EXPECT_EQ(L"<error " + CString(std::to_wstring(c.code)) + L">", Lines(L"C", c.condition))
            << CString(c.condition).ToNarrow();
        if (c.text) {
            EXPECT_EQ(CString(c.text), LastErrorText(m_Db)) << CString(c.condition).ToNarrow();
        }
    }
    m_Db.ClearError();
    // The same empty condition lists every row when emptyAllowed is true.
    EXPECT_EQ(CString(L"<error 25>"), Lines(L"C", L"", false));
    EXPECT_EQ(CString(L"Syntax error in statement. Missing condition"), LastErrorText(m_Db));
    CDWordArray lines;
    CString text(L"ID = 1");
    // A null table is refused before the condition is read, hence 26 although the text is well
    // formed.
    EXPECT_FALSE(m_Db.GetMatchConditionLines(&lines, text, nullptr, true));
    EXPECT_EQ(26u, m_Db.GetLastError(nullptr));
}

// Neither the unknown column nor the forbidden empty condition is reported, because the check for
// zero columns comes first.
TEST_F(TextDBCondition, TableWithoutColumnsMatchesNothing)
{
    Run(L"create table E rows");
    EXPECT_EQ(CString(L""), Lines(L"E", L"X = 1"));
    EXPECT_EQ(CString(L""), Lines(L"E", L"", false));
}

TEST_F(TextDBCondition, WhereClauseOfUpdateAndDelete)
{
    struct CASE { const wchar_t* statement; const wchar_t* before; const wchar_t* condition; const wchar_t* order; };
    // The quoted 'somewhere' is passed over, but "order" is found even inside the quoted 'border'.
    // "T where" has nothing behind the word and is left whole.
    const CASE cases[] = {
        {L"T set Name = 'x' where ID = 1", L"T set Name = 'x'", L"ID = 1", L""},
        {L"T set Name = 'somewhere' where ID = 1", L"T set Name = 'somewhere'", L"ID = 1", L""},
        // Also found inside a longer word.
        {L"T set Nowhere = 1", L"T set No", L"= 1", L""},
        {L"T where Name = 'border'", L"T", L"Name = 'b", L"'"},
        {L"T where ID = 1 order by ID", L"T", L"ID = 1", L"by ID"},
        {L"T where", L"T where", L"", L""},
        {L"T set A = 1", L"T set A = 1", L"", L""},
        {L"wher", L"wher", L"", L""},
    };
    for (const CASE& c : cases) {
        // Both results start as "old", which shows that they are emptied even when the statement
        // has no clause.
        CString statement(c.statement), condition(L"old"), order(L"old");
        m_Db.GetCondition(statement, condition, order);
        EXPECT_EQ(CString(c.before), statement) << CString(c.statement).ToNarrow();
        EXPECT_EQ(CString(c.condition), condition) << CString(c.statement).ToNarrow();
        EXPECT_EQ(CString(c.order), order) << CString(c.statement).ToNarrow();
    }
}

TEST_F(TextDBCondition, DefinitionValueSplitsOutsideQuotes)
{
    // The comma inside the quotes does not split, and the blanks around the separator disappear
    // from both halves.
    CString text(L"a = 'x,y' ,  b = 2"), part;
    m_Db.GetDefinitionValue(part, text, ',');
    EXPECT_EQ(CString(L"a = 'x,y'"), part);
    EXPECT_EQ(CString(L"b = 2"), text);
    // Without a separator the whole rest becomes the part and the text ends up empty, which lets
    // callers loop until nothing is left.
    m_Db.GetDefinitionValue(part, text, ',');
    EXPECT_EQ(CString(L"b = 2"), part);
    EXPECT_TRUE(text.IsEmpty());
}

TEST(TextDBReaders, NumberReaders)
{
    EXPECT_EQ(-1234567890123LL, CTextDB::atoi64(CString(L"-1234567890123")));
    EXPECT_EQ(12LL, CTextDB::atoi64(CString(L"12abc")));
    EXPECT_EQ(0LL, CTextDB::atoi64(CString(L"abc")));
    EXPECT_EQ(7LL, CTextDB::atoi64(" \t+7"));
    // Too large a number stops at the limit instead of wrapping round.
    EXPECT_EQ(LLONG_MAX, CTextDB::atoi64("99999999999999999999"));
    // Exactly the lower limit, whose magnitude is one more than LLONG_MAX.
    EXPECT_EQ(LLONG_MIN, CTextDB::atoi64("-9223372036854775808"));
    EXPECT_EQ(INT_MAX, CTextDB::atoi(CString(L"99999999999")));
    EXPECT_EQ(INT_MIN, CTextDB::atoi(CString(L"-99999999999")));
    EXPECT_EQ(INT_MIN, CTextDB::atoi("-2147483648"));
    EXPECT_EQ(-42, CTextDB::atoi("  -42x"));
    // A blank after the sign ends the number before its first digit.
    EXPECT_EQ(0, CTextDB::atoi("- 4"));
    EXPECT_DOUBLE_EQ(150.0, CTextDB::atof(CString(L"1.5e2x")));
    EXPECT_DOUBLE_EQ(-0.25, CTextDB::atof(CString(L"  -.25")));
    EXPECT_DOUBLE_EQ(0.0, CTextDB::atof(CString(L"abc")));
    long long v = -5;
    EXPECT_EQ(CString(L"-5"), CTextDB::TextInt64(&v));
    // Beyond 32 bits, so a format for a plain int would cut it.
    v = 5000000000LL;
    EXPECT_EQ(CString(L"5000000000"), CTextDB::TextInt64(&v));
}

TEST(TextDBReaders, UnicodeEscapes)
{
    EXPECT_EQ((WORD)0xE4, CTextDB::xtow(L"00e4"));
    EXPECT_EQ((WORD)0xFFFF, CTextDB::xtow(L"fFfF"));
    // B is a hexadecimal digit too; it survives because an escape takes exactly four.
    EXPECT_EQ(CString(L"A\u00e4B"), CTextDB::UnicodeText(L"A\\x00e4B"));
    EXPECT_EQ(CString(L"A"), CTextDB::UnicodeText(L"A\\x4"));
    // 005c is the backslash itself. Together with the x behind it, it looks like a new escape; if
    // scanned again, it would be dropped as cut short.
    EXPECT_EQ(CString(L"\\x"), CTextDB::UnicodeText(L"\\x005cx"));
    EXPECT_EQ(CString(L"a\\b"), CTextDB::UnicodeText(L"a\\b"));
}

TEST_F(TextDBCondition, NaNEqualsNothing)
{
    // The values are passed as raw bytes, the way a column stores them. NaN even differs from
    // itself, so '=' fails and '!' holds on the very same bytes.
    double nan = NAN, one = 1.0;
    const BYTE* n = (const BYTE*)&nan;
    EXPECT_FALSE(m_Db.IsMatching(n, n, FDB_TYPE_FLOAT, '='));
    EXPECT_TRUE(m_Db.IsMatching(n, n, FDB_TYPE_FLOAT, '!'));
    EXPECT_FALSE(m_Db.IsMatching(n, (const BYTE*)&one, FDB_TYPE_DATE, '<'));
    EXPECT_FALSE(m_Db.IsMatching(n, (const BYTE*)&one, FDB_TYPE_DATE, 'a'));
    EXPECT_FALSE(m_Db.IsMatching((const BYTE*)&one, n, FDB_TYPE_FLOAT, '>'));
}
