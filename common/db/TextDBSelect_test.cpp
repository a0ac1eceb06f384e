/*
 * Checks what select statements on CTextDB return: the rows, their order, the field names, the
 * shown texts and the error codes. Fixture tests start from a four-row table T and compare a
 * result, written with "|" between fields and ";" after each row, with a literal. The database
 * holds one current result, which the next query replaces, so rows have to be read before another
 * statement runs. Other tests open a stored image instead, two of them built byte by byte to hold
 * data that insert statements would not produce. The large sorting tests compare 3000 rows with a
 * std::stable_sort model.
 */
#include "TextDB.h"
#include "TextDBQueryTestUtil.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <limits>
#include <string.h>
#include <vector>

using namespace dbtest;

namespace {

// The rows of T are stored with the IDs 1, 3, 2, 4, so three orders can be told apart: stored
// order 1;3;2;4, last row first 4;2;3;1, and sorted 1;2;3;4. Name and Dir repeat in pairs, which
// gives the later sort keys and distinct something to work on. Many expected lists below depend on
// this order of inserts.
class TextDBSelect : public QueryTest
{
protected:
    void SetUp() override
    {
        QueryTest::SetUp();
        Run(L"create table T rows ID number, Name text, Dir word, Blob data, Big number");
        Run(L"insert into T (ID, Name, Dir, Blob, Big) values (1, 'b', 2, '01', -5)");
        // 3000000000 does not fit a signed 32-bit number. A field text shows 3000000000 -
        // 4294967296 = -1294967296, while sorting and max still use the full value.
        Run(L"insert into T (ID, Name, Dir, Blob, Big) values (3, 'a', 1, '02', 3000000000)");
        Run(L"insert into T (ID, Name, Dir, Blob, Big) values (2, 'b', 2, '03', 7)");
        Run(L"insert into T (ID, Name, Dir, Blob, Big) values (4, 'a', 1, '04', 0)");
    }
};

} // namespace

TEST_F(TextDBSelect, OrderDirections)
{
    struct CASE { const wchar_t* statement; const wchar_t* rows; };
    // An unknown first key ends the ordering: "order by Nope, ID" gives 1;3;2;4, not the 1;2;3;4
    // that the valid second key alone would give. An order by without any key is accepted and
    // leaves the rows last first.
    const CASE cases[] = {
        {L"select ID from T order by ID desc", L"4;3;2;1;"},
        {L"select ID from T order by ID DESC", L"4;3;2;1;"},
        {L"select ID from T order by ID xyz", L"4;3;2;1;"},
        // Anything but lower-case "asc" sorts descending.
        {L"select ID from T order by ID ASC", L"4;3;2;1;"},
        {L"select ID from T order by ID asc", L"1;2;3;4;"},
        {L"select ID from T order by ID", L"1;2;3;4;"},
        {L"select ID from T where ID < 4 order by ID desc", L"3;2;1;"},
        {L"select ID from T ORDER BY ID", L"1;2;3;4;"},
        // Without a where clause last row first, with one first row first.
        {L"select ID from T", L"4;2;3;1;"},
        {L"select ID from T where ID >= 0", L"1;3;2;4;"},
        {L"select ID from T where", L"4;2;3;1;"},
        // Unknown and data keys leave the where-clause order.
        {L"select ID from T where ID > 0 order by Nope", L"1;3;2;4;"},
        {L"select ID from T where ID > 0 order by Blob", L"1;3;2;4;"},
        {L"select ID from T where ID > 0 order by Nope, ID", L"1;3;2;4;"},
        {L"select ID from T order by", L"4;2;3;1;"},
        // Signed 64-bit order; the field shows the low 32 bits.
        {L"select Big from T order by Big", L"-5;0;7;-1294967296;"},
        {L"select Name, ID from T order by Name, ID", L"a|3;a|4;b|1;b|2;"},
        {L"select Name, ID from T order by Name desc, ID asc", L"b|1;b|2;a|3;a|4;"},
        {L"select Name, ID from T order by Name asc, ID desc", L"a|4;a|3;b|2;b|1;"},
        {L"select Name from T order by Name, Blob", L"a;a;b;b;"},
        {L"select * from T where ID = 1", L"1|b|2|01|-5;"},
        {L"select ID, ID from T where ID = 2", L"2|2;"},
        {L"select ID,Name from T where ID = 2", L"2|b;"},
    };
    for (const CASE& c : cases)
        EXPECT_EQ(CString(c.rows), Query(c.statement)) << CString(c.statement).ToNarrow();
}

TEST_F(TextDBSelect, LaterKeysOnlyReorderRunsOfTheKeyBefore)
{
    Run(L"create table K rows A word, B word, C word");
    // A: 1, 1, 2 - the row with 2 stays last whatever B holds.
    Run(L"insert into K (A, B, C) values (1, 5, 0)");
    Run(L"insert into K (A, B, C) values (2, 0, 0)");
    Run(L"insert into K (A, B, C) values (1, 3, 0)");
    // The key A makes the runs {1, 1} and {2}; B then sorts inside the first run only. Sorting all
    // rows by B would put 2|0 first.
    EXPECT_EQ(CString(L"1|3;1|5;2|0;"), Query(L"select A, B from K order by A, B"));
    EXPECT_EQ(CString(L"2|0;1|5;1|3;"), Query(L"select A, B from K order by A desc, B desc"));
    // Three keys: C decides the runs of the third key, A no longer counts.
    Run(L"create table M rows A word, B word, C word");
    Run(L"insert into M (A, B, C) values (1, 1, 9)");
    Run(L"insert into M (A, B, C) values (2, 1, 1)");
    EXPECT_EQ(CString(L"1|1|9;2|1|1;"), Query(L"select A, B, C from M where A > 0 order by A, B"));
    // After A and B are applied, both rows hold B = 1, so they form one run for C although their A
    // values differ. C then puts 1 before 9, which moves the row with A = 2 to the front.
    EXPECT_EQ(CString(L"2|1|1;1|1|9;"), Query(L"select A, B, C from M where A > 0 order by A, B, C"));
}

TEST_F(TextDBSelect, FloatKeysCompareAtSixDecimals)
{
    Run(L"create table F rows V float, N word");
    // At six decimals 0.1234561 and 0.1234564 both become 0.123456, while 0.1234 is 0.123400 and
    // so sorts strictly lower.
    Run(L"insert into F (V, N) values (0.1234561, 1)");
    Run(L"insert into F (V, N) values (0.1234564, 2)");
    Run(L"insert into F (V, N) values (0.1234, 3)");
    // The first two are equal keys: their order is open.
    CString rows = Query(L"select N from F order by V");
    // Row 3 has a fixed place, first ascending and last descending; the other two may come in
    // either order.
    EXPECT_TRUE(rows == L"3;1;2;" || rows == L"3;2;1;") << rows.ToNarrow();
    rows = Query(L"select N from F order by V desc");
    EXPECT_TRUE(rows == L"1;2;3;" || rows == L"2;1;3;") << rows.ToNarrow();
}

TEST_F(TextDBSelect, OtherTypesSortByValue)
{
    Run(L"create table O rows b byte, dw dword, dt date, u unicode, t text");
    // As an unsigned dword, -1 is 4294967295 and therefore the largest value, yet its field text
    // is still -1.
    Run(L"insert into O (b, dw, dt, u, t) values (200, -1, '2024-01-02 00:00:00', 'b', 'B')");
    Run(L"insert into O (b, dw, dt, u, t) values (2, 5, '2023-12-31 23:59:59', 'a', 'a')");
    Run(L"insert into O (b, dw, dt, u, t) values (30, 3000000000, 45000, '\\x00e4', 'c')");
    // Bytes sort as numbers; sorted as text the result would be 2;200;30.
    EXPECT_EQ(CString(L"2;30;200;"), Query(L"select b from O order by b"));
    // 3000000000 was read as a signed 32-bit decimal; unsigned order.
    EXPECT_EQ(CString(L"5;2147483647;-1;"), Query(L"select dw from O order by dw"));
    // A date may be written as text or as a plain number. The row with 45000 comes before both
    // written dates, so the two forms share one scale.
    EXPECT_EQ(CString(L"30;2;200;"), Query(L"select b from O order by dt"));
    EXPECT_EQ(CString(L"a;b;\u00e4;"), Query(L"select u from O order by u"));
    // Byte order, case-sensitive: upper case first.
    EXPECT_EQ(CString(L"B;a;c;"), Query(L"select t from O order by t"));
}

TEST_F(TextDBSelect, DistinctKeepsTheFirstOfEqualRows)
{
    Run(L"create table D rows Name text, Blob data");
    for (const wchar_t* name : {L"b", L"a", L"b", L"a"})
        Run(CString(L"insert into D (Name, Blob) values ('") + name + L"', '01')");
    // The rows are stored b, a, b, a. Without a where clause they are read from the end, so the
    // first a is met before the first b.
    EXPECT_EQ(CString(L"a;b;"), Query(L"select distinct Name from D"));
    // The where clause lets every row through but switches to stored order, so now b is met first.
    EXPECT_EQ(CString(L"b;a;"), Query(L"select distinct Name from D where Name <> 'x'"));
    EXPECT_EQ(CString(L"a;b;"), Query(L"select distinct   Name from D order by Name"));
    // Data values never compare equal.
    EXPECT_EQ(CString(L"a|01;b|01;a|01;b|01;"), Query(L"select distinct Name, Blob from D"));
    // T holds each pair of Name and Dir twice; rows are equal for distinct only if all selected
    // columns agree.
    EXPECT_EQ(CString(L"a|1;b|2;"), Query(L"select distinct Name, Dir from T order by Name"));
    Run(L"create table Z rows Name text");
    EXPECT_EQ(CString(L""), Query(L"select distinct Name from Z"));
}

TEST_F(TextDBSelect, MaximumAndCount)
{
    Run(L"create table E rows ID number");
    // The maximum of an empty table is no error: the statement succeeds with no row, and the
    // single result field bears the name of the column.
    ASSERT_TRUE(m_Db.SQL(L"select max(ID) from E"));
    EXPECT_FALSE(m_Db.HasData());
    CStringArray names;
    m_Db.GetResultFieldNames(&names);
    ASSERT_EQ(1, names.GetSize());
    EXPECT_EQ(CString(L"ID"), names[0]);

    EXPECT_EQ(CString(L"4;"), Query(L"select max(ID) from T"));
    EXPECT_EQ(CString(L"4;"), Query(L"select max( ID ) from T"));
    // With rows present the result field is called "max" instead of the column name, so a reader
    // has to ask for "max". The same array is passed again and must then hold only the new name.
    ASSERT_TRUE(m_Db.SQL(L"select max(Name) from T"));
    m_Db.GetResultFieldNames(&names);
    ASSERT_EQ(1, names.GetSize());
    EXPECT_EQ(CString(L"max"), names[0]);
    EXPECT_EQ(CString(L"b"), m_Db.GetField(L"max"));
    // A number maximum reads as its low 32 bits.
    EXPECT_EQ(CString(L"-1294967296;"), Query(L"select max(Big) from T"));

    EXPECT_EQ(CString(L"4;"), Query(L"select count() from T"));
    // The where clause has no effect on count(): one row has the ID 3, but all 4 rows of the table
    // are counted.
    EXPECT_EQ(CString(L"4;"), Query(L"select count() from T where ID = 3"));
    // An unknown table counts as 0 here, whereas max() on one fails with error 13.
    EXPECT_EQ(CString(L"0;"), Query(L"select count() from Nowhere"));
    EXPECT_EQ(CString(L"0;"), Query(L"select count() from E"));
    // Text before "count()" and after the table is ignored.
    EXPECT_EQ(CString(L"4;"), Query(L"select anything count() from T where x"));
    ASSERT_TRUE(m_Db.SQL(L"select count() from T"));
    long long count = 0;
    // The count is held as an 8-byte number, so the raw pointer is read with that size. Copying
    // the bytes makes no demand on their alignment.
    memcpy(&count, m_Db.GetDataPointer(L"count"), 8);
    EXPECT_EQ(4, count);
}

TEST_F(TextDBSelect, MaximumAndCountErrorsKeepThePreviousResult)
{
    struct CASE { const wchar_t* statement; DWORD code; const wchar_t* text; };
    const CASE cases[] = {
        {L"select max() from T", 9, L"Missing rowname for table"},
        {L"select max(ID) T", 32, L"Missing table in select"},
        {L"select max(ID) from", 32, nullptr},
        {L"select max(ID) from T where ID = 1", 35, L"Syntax error or unknown command"},
        {L"select count() T", 32, L"Missing table in select"},
        {L"select count()", 32, nullptr},
    };
    // Each round first loads a one-row result with the ID 2. Reading 2 again after the error shows
    // that the faulty statement was rejected before the old result was dropped.
    for (const CASE& c : cases) {
        Run(L"select ID from T where ID = 2");
        ExpectError(c.statement, c.code, c.text);
        EXPECT_EQ(CString(L"2"), m_Db.GetField(L"ID")) << CString(c.statement).ToNarrow();
    }
    Run(L"select ID from T where ID = 2");
    ExpectError(L"select max(Nope) from T", 17);
    // An unknown column, unlike the syntax errors above, does cost the previous result.
    EXPECT_FALSE(m_Db.HasData());
    ExpectError(L"select max(ID) from Nowhere", 13);
}

TEST_F(TextDBSelect, FailedSelectsHoldNoRows)
{
    // The star stands for all columns only when it is the whole list; beside ID it is looked up as
    // a column name and fails. In a chain of conditions a fault in the second one is enough to
    // fail the select, even with a valid order by behind it.
    struct CASE { const wchar_t* statement; DWORD code; const wchar_t* text; };
    const CASE cases[] = {
        {L"select ID T", 31, L"Sytntax error in select statement. No from statement"},
        {L"select ID from Nowhere", 13, L"Unknown table : Nowhere"},
        {L"select ID, Nope from T", 17, L"Row Nope not known in this table"},
        {L"select ID, * from T", 17, L"Row * not known in this table"},
        {L"select ID from T garbage", 33, L"Syntax error in select. Expected order by statement"},
        {L"select ID from T order ID", 34, L"Syntax error in select. Wrong or missing statement in order by"},
        // " order " also inside quotes starts the order clause.
        {L"select ID from T where Name = 'x order y'", 34, nullptr},
        // A faulty where clause fails the select with its own error.
        {L"select ID from T where Nope = 1", 17, L"Row Nope not known in this table"},
        {L"select ID from T where ID = '1'", 19, L"typemismatch of argument and rowtype"},
        {L"select ID from T where ID ~ 1", 27, L"Syntax error in condition. Unknown operator : ~"},
        {L"select ID from T where ID =", 28, nullptr},
        {L"select ID from T where ID = 1 and Nope = 2 order by ID", 17, nullptr},
    };
    for (const CASE& c : cases) {
        Run(L"select ID from T");
        // Without rows here, the check for an empty result after the error would prove nothing.
        ASSERT_TRUE(m_Db.HasData());
        ExpectError(c.statement, c.code, c.text);
        EXPECT_FALSE(m_Db.HasData()) << CString(c.statement).ToNarrow();
        EXPECT_EQ(0, m_Db.GetDatasetCount());
    }
    // The names read before an unknown column stay.
    ExpectError(L"select ID, Name, Nope from T", 17);
    CStringArray names;
    m_Db.GetResultFieldNames(&names);
    // The columns are taken from left to right, so ID and Name are already entered when Nope
    // fails. Field names alone therefore do not show that a select succeeded.
    ASSERT_EQ(2, names.GetSize());
    EXPECT_EQ(CString(L"Name"), names[1]);
}

TEST_F(TextDBSelect, ResultQueueAcrossStatements)
{
    ASSERT_TRUE(m_Db.SQL(L"select ID, Name from T where ID < 4"));
    // The count covers the rows still to be read, including the current one. The result is 1, 3, 2
    // in stored order and stands on its first row without a call of NextDataSet.
    EXPECT_EQ(3, m_Db.GetDatasetCount());
    EXPECT_TRUE(m_Db.HasData());
    EXPECT_EQ(CString(L"1"), m_Db.GetField(L"ID"));
    EXPECT_EQ(1, m_Db.GetIntField(L"ID"));
    EXPECT_TRUE(m_Db.NextDataSet());
    // Changing data leaves the result alone, and the rows are copies.
    Run(L"insert into T (ID, Name) values (9, 'z')");
    m_Db.GetRefTable(CString(L"T"))->RemoveRow(1);
    // One step from ID 1 leads to ID 3, whatever happened to the table since the select.
    EXPECT_EQ(CString(L"3"), m_Db.GetField(L"ID"));
    EXPECT_EQ(CString(L"a"), m_Db.GetField(L"Name"));
    EXPECT_TRUE(m_Db.NextDataSet());
    // Stepping off the last row returns false and leaves no current row. A reading loop has to use
    // the current row before it calls NextDataSet, or it loses the first one.
    EXPECT_FALSE(m_Db.NextDataSet());
    EXPECT_FALSE(m_Db.HasData());
    EXPECT_EQ(CString(), m_Db.GetField(L"ID"));
    EXPECT_EQ(nullptr, m_Db.GetDataPointer(L"ID"));
    EXPECT_FALSE(m_Db.NextDataSet());

    // Each query replaces the result of the one before.
    ASSERT_TRUE(m_Db.SQL(L"select Name from T where ID = 9"));
    ASSERT_TRUE(m_Db.SQL(L"select ID from T where ID = 4"));
    // Name belonged to the replaced result; the new one has only ID, so the lookup gives an empty
    // text.
    EXPECT_EQ(CString(), m_Db.GetField(L"Name"));
    EXPECT_EQ(CString(L"4;"), Rows());
    ASSERT_TRUE(m_Db.SQL(L"select ID from T where ID = 4"));
    // Other statements that return rows share this result, so "list tables" also discards the rows
    // of the select.
    ASSERT_TRUE(m_Db.SQL(L"list tables"));
    EXPECT_EQ(CString(L"T;"), Rows());
    ASSERT_TRUE(m_Db.SQL(L"select ID from T where ID = 100"));
    // A select that matches nothing succeeds and still sets its field names. ClearDataSet below
    // removes the names as well.
    EXPECT_FALSE(m_Db.HasData());
    CStringArray names;
    m_Db.GetResultFieldNames(&names);
    ASSERT_EQ(1, names.GetSize());
    EXPECT_EQ(CString(L"ID"), names[0]);
    m_Db.ClearDataSet();
    m_Db.GetResultFieldNames(&names);
    EXPECT_EQ(0, names.GetSize());
}

TEST_F(TextDBSelect, ExampleQueriesOfTheReaders)
{
    Run(L"create table tPrivate rows ID number primary_key, Item text, Value text");
    for (const wchar_t* item : {L"PRO_A", L"DB-Version", L"MY_PRO_X", L"pro_b"})
        Run(CString(L"insert into tPrivate (Item, Value) values ('") + item + L"', 'v')");
    // The pattern is found anywhere in the text and in either case, so MY_PRO_X and pro_b match
    // beside PRO_A. The order is by bytes, which puts "P" before "p".
    EXPECT_EQ(CString(L"MY_PRO_X|v;PRO_A|v;pro_b|v;"),
              Query(L"select Item, Value from tPrivate where Item like 'PRO_%' order by Item asc"));
    EXPECT_EQ(CString(L"4;"), Query(L"select count() from tPrivate where Item like '%'"));
    // A failed statement yields -1, which cannot be mistaken for a count of rows.
    EXPECT_EQ(4, m_Db.SQL(L"select Item from tPrivate where Item like '%'") ? m_Db.GetDatasetCount() : -1);

    Run(L"create table tCanLib rows VarName text, Direction word, Library text");
    const wchar_t* rows[] = {L"'v2', 1, 'L'", L"'v1', 1, 'L'", L"'v3', 2, 'L'", L"'v0', 2, 'X'", L"'v0', 2, 'L'"};
    for (const wchar_t* values : rows)
        Run(CString(L"insert into tCanLib (VarName, Direction, Library) values (") + values + L")");
    CString statement;
    statement.Format(L"select VarName, Direction from tCanLib where Library = '%s' order by "
                     L"Direction desc, VarName asc", L"L");
    // The condition drops the v0 row of library X. Direction desc then puts the rows with 2 first,
    // and VarName sorts within each direction: v0, v3, then v1, v2.
    EXPECT_EQ(CString(L"v0|2;v3|2;v1|1;v2|1;"), Query(statement));
}

TEST_F(TextDBSelect, FieldTextsOfEveryType)
{
    Run(L"create table V rows b byte, f float, n number, dw dword, w word, t text, d data, "
        L"dt date, u unicode, e data");
    Run(L"insert into V (b, f, n, dw, w, t, d, dt, u, e) values (200, 0.1, 5000000000, -1, 65535, "
        L"'caf\u00e9 \u20ac', '0a,FF', 45000.5, 'A\\x00e4', '')");
    ASSERT_TRUE(m_Db.SQL(L"select * from V"));
    struct CASE { const wchar_t* column; const wchar_t* text; };
    // 5000000000 shows its low 32 bits, 5000000000 - 4294967296 = 705032704. A dword shows as
    // signed, a date as a number with six decimals, and data as lower-case hex pairs whatever case
    // was inserted. Column names are case-sensitive: "B" finds nothing although "b" exists.
    const CASE cases[] = {
        {L"b", L"200"}, {L"f", L"0.100000"}, {L"n", L"705032704"}, {L"dw", L"-1"},
        {L"w", L"65535"}, {L"t", L"caf\u00e9 \u20ac"}, {L"d", L"0a,ff"}, {L"dt", L"45000.500000"},
        {L"u", L"A\u00e4"}, {L"e", L""}, {L"B", L""}, {L"nope", L""},
    };
    for (const CASE& c : cases)
        EXPECT_EQ(CString(c.text), m_Db.GetField(c.column)) << CString(c.column).ToNarrow();
    long long n = 0;
    // The raw pointer gives the full 64-bit value that the field text cuts off.
    memcpy(&n, m_Db.GetDataPointer(L"n"), 8);
    EXPECT_EQ(5000000000LL, n);
    EXPECT_EQ(0, memcmp(m_Db.GetDataPointer(L"d"), "\x0a\xff", 2));
    EXPECT_EQ(nullptr, m_Db.GetDataPointer(L"N"));
    EXPECT_EQ(-1, m_Db.GetIntField(L"dw"));
    // An unknown column reads as 0, which a caller cannot tell from a stored 0.
    EXPECT_EQ(0, m_Db.GetIntField(L"nope"));
}

TEST_F(TextDBSelect, ClearErrorKeepsTheSubject)
{
    ExpectError(L"select Nope from T", 17);
    m_Db.ClearError();
    EXPECT_EQ(0u, m_Db.GetLastError(nullptr));
    EXPECT_EQ(CString(), LastErrorText(m_Db));
    // The subject still names the column of the earlier error, so it means something only while
    // the error code is not 0.
    EXPECT_EQ(CString(L"Nope"), m_Db.m_strErrorSubject);
}

TEST(TextDBSelectFile, QueriesOnAStoredImage)
{
    CTextDB db;
    ASSERT_TRUE(db.OpenDB(Fixture(L"all_types.db"), true));
    struct CASE { const wchar_t* statement; const wchar_t* rows; };
    // In "dw & 4 and f < 0" both rows pass the bit test, since -1 and 7 each contain the bit 4;
    // only f = -2.5 singles out the row 255. The same f puts 255 first in the sort, although it is
    // stored second.
    const CASE cases[] = {
        {L"select * from Types where b > 0",
         L"1|0.100000|705032704|-1|65535|abcd|0a,ff|45000.500000|A\u00e4B;"
         L"255|-2.500000|-1|7|0|ab||0.000000|;"},
        {L"select n from Types where n < 0", L"-1;"},
        {L"select b from Types where t = 'ab'", L"255;"},
        {L"select b from Types where u like '\\x00e4'", L"1;"},
        {L"select b from Types where dw & 4 and f < 0", L"255;"},
        {L"select b from Types order by f", L"255;1;"},
        {L"select max(w) from Types", L"65535;"},
        {L"select count() from Types", L"2;"},
    };
    for (const CASE& c : cases) {
        ASSERT_TRUE(db.SQL(c.statement)) << CString(c.statement).ToNarrow();
        EXPECT_EQ(CString(c.rows), ResultText(db)) << CString(c.statement).ToNarrow();
    }
}

namespace {
// Appends a 32-bit value with its lowest byte first, whatever the byte order of the machine: 258
// becomes 02 01 00 00.
void u32(std::string& s, unsigned v)
{
    for (int i = 0; i < 4; ++i)
        s += (char)((v >> (8 * i)) & 0xFF);
}

// Image of one table whose columns hold different numbers of values, as a
// damaged or foreign file can: A and B two numbers each, C only one.
std::string UnevenColumnsImage()
{
    // A name is written as its length followed by its characters, without a closing zero.
    auto name = [&](std::string& s, const char* n) { u32(s, (unsigned)strlen(n)); s += n; };
    // Writes the column name, a type byte, a zero byte, the number of values, and then each value
    // as its size 8, a zero byte and eight bytes, lowest first.
    auto column = [&](std::string& s, const char* n, std::initializer_list<long long> values) {
        name(s, n);
        s += (char)FDB_TYPE_NUMBER;
        s += (char)0;
        // Each column carries its own number of values; this is what lets C hold fewer than A and
        // B.
        u32(s, (unsigned)values.size());
        for (long long v : values) {
            s += (char)8;
            s += (char)0;
            for (int i = 0; i < 8; ++i)
                s += (char)((v >> (8 * i)) & 0xFF);
        }
    };
    std::string s;
    u32(s, 1);
    name(s, "T");
    // Must equal the number of columns written below, because the reader has only this count to go
    // by.
    u32(s, 3);
    column(s, "A", {1, 1});
    column(s, "B", {7, 3});
    column(s, "C", {5});
    return s;
}
} // namespace

// Ordering by a column that lacks values for some rows must not fault: the
// missing values sort as empty ones.
TEST(TextDBSelectFile, OrderByAColumnWithMissingValues)
{
    TempDir dir;
    CString path = dir.File(L"uneven.db");
    ASSERT_TRUE(WriteAll(path, UnevenColumnsImage()));
    CTextDB db;
    ASSERT_TRUE(db.OpenDB(path, true));
    ASSERT_TRUE(db.SQL(L"select B from T order by C asc"));
    // The first row has B = 7 and C = 5; the second has B = 3 and no C. The missing value counts
    // as empty and sorts before 5.
    EXPECT_EQ(CString(L"3;7;"), ResultText(db));
    ASSERT_TRUE(db.SQL(L"select B from T order by A asc, C asc"));
    // Both rows hold A = 1 and so form one run, which leaves the decision to the incomplete column
    // as a later key.
    EXPECT_EQ(CString(L"3;7;"), ResultText(db));
    ASSERT_TRUE(db.SQL(L"select B from T order by C asc, A asc"));
    EXPECT_EQ(CString(L"3;7;"), ResultText(db));
}

// A number stored shorter than its type (as a damaged or foreign file can
// hold it) compares and sorts as its bytes followed by zeros.
TEST(TextDBSelectFile, ShortNumberValuesCompareAsZeroExtended)
{
    std::string s;
    u32(s, 1);
    u32(s, 1);
    s += "T";
    u32(s, 1);
    u32(s, 1);
    s += "N";
    s += (char)FDB_TYPE_NUMBER;
    s += (char)0;
    u32(s, 3);
    // The lengths are given explicitly because a string built from a plain literal would end at
    // its first zero byte. The bytes 34 12 are 0x1234 = 4660, once stored in two bytes and once in
    // eight.
    const std::string values[] = {std::string("\x34\x12", 2), std::string("\x34\x12\0\0\0\0\0\0", 8),
                                  std::string("\x01", 1)};
    for (const std::string& v : values) {
        // The size byte is the real length, 2, 8 or 1, and not the 8 bytes of the number type.
        s += (char)v.size();
        s += (char)0;
        s += v;
    }
    TempDir dir;
    CString path = dir.File(L"short.db");
    ASSERT_TRUE(WriteAll(path, s));
    CTextDB db;
    ASSERT_TRUE(db.OpenDB(path, true));
    ASSERT_TRUE(db.SQL(L"select N from T where N = 4660"));
    EXPECT_EQ("4660;4660;", ResultText(db).ToNarrow());
    ASSERT_TRUE(db.SQL(L"select N from T order by N asc"));
    EXPECT_EQ("1;4660;4660;", ResultText(db).ToNarrow());
}

TEST_F(TextDBSelect, EqualKeysKeepTheirRowOrderAndDescendingReversesIt)
{
    Run(L"create table S rows K word, N word, V float");
    // N is the insert position, so the rows 1, 3, 5 have the key 1 and the rows 0, 2, 4 the key 2.
    const int keys[] = {2, 1, 2, 1, 2, 1};
    for (int i = 0; i < 6; ++i) {
        CString s;
        s.Format(L"insert into S (K, N, V) values (%d, %d, %d)", keys[i], i, keys[i]);
        Run(s);
    }
    EXPECT_EQ(CString(L"1;3;5;0;2;4;"), Query(L"select N from S where K > 0 order by K"));
    // Descending is the ascending result read backwards, equal keys included. A stable descending
    // sort would give 0;2;4;1;3;5 instead.
    EXPECT_EQ(CString(L"4;2;0;5;3;1;"), Query(L"select N from S where K > 0 order by K desc"));
    EXPECT_EQ(CString(L"1;3;5;0;2;4;"), Query(L"select N from S where K > 0 order by V"));
    // A NaN sorts after every number.
    double nan = std::numeric_limits<double>::quiet_NaN();
    // Row numbers count from 0, so this changes the row with N = 1. A NaN is neither less nor
    // greater than any number; a sort using plain "<" would have no consistent place for it.
    Column(L"S", L"V")->SetValue(1, (const BYTE*)&nan, 8);
    EXPECT_EQ(CString(L"3;5;0;2;4;1;"), Query(L"select N from S where K > 0 order by V"));
}

TEST_F(TextDBSelect, LikeIgnoresTheCaseOfEveryLetterOfTheCodePage)
{
    Run(L"create table L rows Name text");
    for (const wchar_t* name : {L"\u00c4RGER", L"m\u00e4rchen", L"\u0152uvre", L"plain", L""})
        Run(CString(L"insert into L (Name) values ('") + name + L"')");
    struct Case { const wchar_t* pattern; const wchar_t* rows; };
    const Case cases[] = {
        {L"%\u00e4r%", L"\u00c4RGER;m\u00e4rchen;"},
        {L"\u00c4R", L"\u00c4RGER;m\u00e4rchen;"},
        {L"\u0153U", L"\u0152uvre;"},
        {L"%", L"\u00c4RGER;m\u00e4rchen;\u0152uvre;plain;;"},
        {L"AIN", L"plain;"},
        {L"xyz", L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CString(c.rows), Query(CString(L"select Name from L where Name like '") + c.pattern + L"'"))
            << CString(c.pattern).ToNarrow();
}

TEST_F(TextDBSelect, LongResultsAreWalkedRowByRow)
{
    Run(L"create table R rows ID number, Name text");
    for (int i = 0; i < 500; ++i) {
        CString s;
        // The names run against the IDs: ID 499 gets n000 and ID 0 gets n499. Three digits make
        // text order agree with number order; unpadded, n10 would sort before n2.
        s.Format(L"insert into R (ID, Name) values (%d, 'n%03d')", i, 499 - i);
        Run(s);
    }
    ASSERT_TRUE(m_Db.SQL(L"select ID, Name from R order by Name"));
    for (int i = 0; i < 500; ++i) {
        ASSERT_EQ(500 - i, m_Db.GetDatasetCount());
        ASSERT_TRUE(m_Db.HasData());
        ASSERT_EQ(499 - i, m_Db.GetIntField(L"ID"));
        long long id = 0;
        memcpy(&id, m_Db.GetDataPointer(L"ID"), 8);
        ASSERT_EQ(499 - i, id);
        // Every step but the last finds another row: true up to i = 498, false at i = 499.
        ASSERT_EQ(i < 499, m_Db.NextDataSet());
    }
    EXPECT_FALSE(m_Db.HasData());
    EXPECT_EQ(0, m_Db.GetDatasetCount());
    EXPECT_EQ(nullptr, m_Db.GetDataPointer(L"ID"));
    EXPECT_FALSE(m_Db.NextDataSet());
    // A new statement after a partly read result starts at its first row.
    ASSERT_TRUE(m_Db.SQL(L"select ID from R order by ID"));
    // Leaves the first result one row in, so a position carried over to the next statement would
    // show as a wrong count or ID.
    m_Db.NextDataSet();
    ASSERT_TRUE(m_Db.SQL(L"select ID from R order by ID desc"));
    EXPECT_EQ(500, m_Db.GetDatasetCount());
    EXPECT_EQ(499, m_Db.GetIntField(L"ID"));
    // Distinct over many rows keeps the first of each value, in place.
    Run(L"create table D2 rows G word");
    for (int i = 0; i < 300; ++i) {
        CString s;
        // The values repeat as 0, 2, 4, 1, 3, an order that is not sorted, so a distinct that
        // sorted its rows would be noticed.
        s.Format(L"insert into D2 (G) values (%d)", (i * 7) % 5);
        Run(s);
    }
    EXPECT_EQ(CString(L"0;2;4;1;3;"), Query(L"select distinct G from D2 where G < 9"));
}

namespace {

// One row of the ordering model: its number, its keys as stored.
struct MODELROW
{
    int n;
    // Compared as signed, unlike the dword below.
    long long number;
    DWORD dword;
    // The bytes as the table stores them, not the wide characters of the insert statement.
    std::string text;
};

} // namespace

TEST_F(TextDBSelect, ManyRowsSortLikeAStableSortOfTheirValues)
{
    // Few distinct values (long runs of equal keys), negative and large
    // numbers, dwords above 2^31, texts that share more than 16 leading
    // bytes, end early, or hold letters above 0x7F.
    Run(L"create table O rows N number, K number, D dword, S text");
    // No text may contain a single quote, since it goes into a quoted literal of the statement.
    // The two longest differ only in their last byte, and a text that is the beginning of another
    // has to sort before it.
    const char* texts[] = {"", "a", "ab", "abcdefghijklmnop", "abcdefghijklmnopq", "abcdefghijklmnopr",
                           "abcdefghijklmno", "abcdefghijklmnopqrstuvwxyz1", "abcdefghijklmnopqrstuvwxyz0",
                           "\xe9t\xe9", "z", "Z", "abcdefgh", "abcdefgh\xe9"};
    // The values 255 and 256 catch a comparison that starts at the wrong byte: stored lowest byte
    // first they are FF 00 and 00 01, which would put 256 first.
    const long long numbers[] = {0, -1, 1, -4611686018427387904LL, 4611686018427387904LL, 255, 256, -256};
    const long long dwords[] = {0, 1, -1, 2147483647, -2147483647, 65536, 7};
    std::vector<MODELROW> model;
    unsigned seed = 12345;
    for (int i = 0; i < 3000; ++i) {
        // The fixed seed and the wrap-around of unsigned arithmetic give the same rows in every
        // run. The indexes below use higher bits because the low bits of such a generator repeat
        // quickly; the divisors 8, 7 and 14 are the array sizes and have to change with them.
        seed = seed * 1103515245u + 12345u;
        MODELROW row;
        row.n = i;
        row.number = numbers[(seed >> 8) % 8];
        long long d = dwords[(seed >> 12) % 7];
        // The conversion wraps as the stored column does: -1 becomes 4294967295 and -2147483647
        // becomes 2147483649, both above 2147483647.
        row.dword = (DWORD)d;
        row.text = texts[(seed >> 16) % 14];
        model.push_back(row);
        CString s;
        s.Format(L"insert into O (N, K, D, S) values (%d, %I64d, %I64d, '%s')", i, row.number, d,
                 CTextDB::I_FromDBText((const BYTE*)row.text.data(), (int)row.text.size()).GetString());
        Run(s);
    }
    // Where char is signed, the byte 0xE9 would be negative and sort before every letter; the
    // casts put it after "z".
    auto textLess = [](const std::string& a, const std::string& b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                            [](char x, char y) { return (unsigned char)x < (unsigned char)y; });
    };
    struct ORDER
    {
        // The key list is pasted behind "order by", so it has to describe the same order as the
        // function next to it.
        const wchar_t* keys;
        std::function<bool(const MODELROW&, const MODELROW&)> less;
    };
    const ORDER orders[] = {
        {L"K", [](const MODELROW& a, const MODELROW& b) { return a.number < b.number; }},
        {L"D", [](const MODELROW& a, const MODELROW& b) { return a.dword < b.dword; }},
        {L"S", [&](const MODELROW& a, const MODELROW& b) { return textLess(a.text, b.text); }},
        {L"D, S",
         [&](const MODELROW& a, const MODELROW& b) {
             return a.dword != b.dword ? a.dword < b.dword : textLess(a.text, b.text);
         }},
        {L"S, K",
         [&](const MODELROW& a, const MODELROW& b) {
             return a.text != b.text ? textLess(a.text, b.text) : a.number < b.number;
         }},
    };
    for (const ORDER& order : orders) {
        // Without a where clause the rows come last first.
        std::vector<MODELROW> expected(model.rbegin(), model.rend());
        // Stability matters here: rows with equal keys must stay in the last-first order they
        // start from, as the query is expected to leave them.
        std::stable_sort(expected.begin(), expected.end(), order.less);
        CString ascending, descending;
        for (const MODELROW& row : expected) {
            CString n;
            n.Format(L"%d;", row.n);
            ascending += n;
        }
        for (auto it = expected.rbegin(); it != expected.rend(); ++it) {
            CString n;
            n.Format(L"%d;", it->n);
            descending += n;
        }
        EXPECT_TRUE(ascending == Query(CString(L"select N from O order by ") + order.keys))
            << CString(order.keys).ToNarrow();
        // A direction applies only to the key it follows. With "D, S" an added desc would reverse
        // S alone, and the reversed list would no longer be the right expectation.
        if (CString(order.keys).Find(L',') < 0) {
            EXPECT_TRUE(descending == Query(CString(L"select N from O order by ") + order.keys + L" desc"))
                << CString(order.keys).ToNarrow();
        }
    }
}

TEST_F(TextDBSelect, LargeTextSortsOrderAsTheBytesCompareAndKeepTheRowOrderOfEqualTexts)
{
    // Enough rows for the byte-wise sort of large tables; texts from a few
    // letters (also above 0x7F, which compare unsigned), many equal, many
    // that agree in more than their first 16 bytes, and empty ones.
    Run(L"create table R rows ID word, K word, T text");
    const wchar_t letters[] = {L'a', L'b', L' ', L'~', L'\u00e4', L'\u00e9'};
    unsigned seed = 12345;
    // Returns a number from 0 to n - 1 and advances the shared seed, so adding or moving a call
    // changes all later rows. n must not be 0.
    auto next = [&seed](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    struct Row
    {
        int id, k;
        std::wstring t;
    };
    std::vector<Row> rows;
    for (int i = 0; i < 3000; ++i) {
        // About one text in three starts with the same 17 characters, so those texts can differ
        // only behind the 16th byte.
        std::wstring t = next(3) == 0 ? L"abababab~abababa\u00e4" : L"";
        // One time in four the added length is up to 29, otherwise up to 3. A length of 0 without
        // the common beginning gives an empty text.
        for (unsigned len = next(next(4) == 0 ? 30 : 4); len > 0; --len)
            t += letters[next(6)];
        rows.push_back({i, (int)next(4), t});
        CString s;
        s.Format(L"insert into R (ID, K, T) values (%d, %d, '%s')", i, rows.back().k, t.c_str());
        Run(s);
    }
    // The texts are stored in code page 1252, where these letters keep
    // their numbers.
    auto ids = [](const std::vector<Row>& v) {
        CString out;
        for (const Row& r : v) {
            CString one;
            one.Format(L"%d;", r.id);
            out += one;
        }
        return out;
    };
    // Comparing the wide characters is therefore the same as comparing the stored bytes as
    // unsigned.
    auto byText = [](const Row& a, const Row& b) { return a.t < b.t; };
    // A select without a where clause takes the rows last first.
    std::reverse(rows.begin(), rows.end());
    std::vector<Row> asc = rows;
    std::stable_sort(asc.begin(), asc.end(), byText);
    EXPECT_EQ(ids(asc), Query(L"select ID from R order by T"));
    std::vector<Row> desc(asc.rbegin(), asc.rend());
    EXPECT_EQ(ids(desc), Query(L"select ID from R order by T desc"));

    // A later key orders the runs of the key before, ascending or read
    // backwards.
    std::vector<Row> byKey = rows;
    // Stable, so rows with the same K keep the last-first order that the text sort of each run
    // then builds on.
    std::stable_sort(byKey.begin(), byKey.end(), [](const Row& a, const Row& b) { return a.k < b.k; });
    std::vector<Row> keyThenText = byKey, keyThenTextDesc = byKey;
    // Handles one run of equal K at a time. The inner loop takes in at least the row i itself, so
    // end lies beyond i and the loop moves on.
    for (size_t i = 0; i < byKey.size();) {
        size_t end = i;
        while (end < byKey.size() && byKey[end].k == byKey[i].k)
            ++end;
        std::stable_sort(keyThenText.begin() + i, keyThenText.begin() + end, byText);
        // The descending run is the sorted run copied and turned round, equal texts included: if
        // ascending gives the IDs 3, 1, 5, descending gives 5, 1, 3. The runs themselves stay in
        // ascending order of K.
        std::copy(keyThenText.begin() + i, keyThenText.begin() + end, keyThenTextDesc.begin() + i);
        std::reverse(keyThenTextDesc.begin() + i, keyThenTextDesc.begin() + end);
        i = end;
    }
    EXPECT_EQ(ids(keyThenText), Query(L"select ID from R order by K, T"));
    EXPECT_EQ(ids(keyThenTextDesc), Query(L"select ID from R order by K asc, T desc"));
}
