/*
 * Runs insert statements against a text database and compares the stored bytes, error codes and
 * row counts with written-down expectations. Two fixtures prepare the ground: one creates a table
 * with a column for each literal type, the other a table with key, unique, not-null and stamp
 * rules. Tests mostly go through Run or ExpectError and read the result back with Stored; a few
 * write straight into a column to reach states the statements would not produce. Rows pile up
 * within a test, so the row numbers given to Stored depend on the inserts before them. The last
 * test leaves statements aside and compares the engine's date literal reader with a reference
 * built on COleDateTime.
 */
#include "TextDB.h"
#include "TextDBQueryTestUtil.h"
#include <gtest/gtest.h>
#include <limits>
#include <limits.h>
#include <math.h>

using namespace dbtest;

namespace {

// Each test starts with table L holding no rows. The columns tf and uf are the fixed-length forms
// of t and u, so that cutting and padding can be tested beside the plain types.
class TextDBInsert : public QueryTest
{
protected:
    void SetUp() override
    {
        QueryTest::SetUp();
        Run(L"create table L rows b byte, f float, n number, dw dword, w word, t text, "
            L"tf text fixlength 4, u unicode, uf unicode fixlength 2, d data, dt date");
    }
};

} // namespace

// Each case gives a value to one column of a new row, so the index of a case is also its row
// number. A case inserted in the middle needs no other change.
TEST_F(TextDBInsert, LiteralsOfEveryTypeGiveTheStoredBytes)
{
    // The expected bytes may contain nulls, so text is built with an explicit length that counts
    // the terminator: 'abc' is std::string("abc", 4).
    struct CASE { const wchar_t* column; const wchar_t* literal; std::string stored; };
    // Integers keep their low bytes: 300 in a byte is 300 - 256 = 44, and 65537 in a word is 1.
    // Text loses its first and last character whatever they are, so an unquoted abc leaves "b"; a
    // doubled quote stays doubled and a tab becomes four blanks before a fixed length cuts it. A
    // unicode escape needs four hex digits, otherwise it is dropped. In data, the trailing comma
    // of ' 1c , 2 ,' adds a zero byte. Character 0x131 has the low byte 0x31, '1', so with the 2
    // after it the number is 12.
    const CASE cases[] = {
        {L"b", L"7", Bytes({7})},
        {L"b", L"300", Bytes({44})},
        {L"b", L"-1", Bytes({0xFF})},
        {L"b", L"abc", Bytes({0})},
        {L"f", L"2.5", Raw(2.5)},
        {L"f", L"-1e3", Raw(-1000.0)},
        {L"f", L"x", Raw(0.0)},
        {L"n", L"-1234567890123", Raw(-1234567890123LL)},
        {L"n", L"12abc", Raw(12LL)},
        {L"n", L"5000000000", Raw(5000000000LL)},
        {L"dw", L"-1", Bytes({0xFF, 0xFF, 0xFF, 0xFF})},
        {L"dw", L"123456", Raw((DWORD)123456)},
        // Read as a signed 32-bit decimal: larger numbers stop at its limit.
        {L"dw", L"3000000000", Raw((DWORD)INT_MAX)},
        {L"w", L"65537", Bytes({1, 0})},
        {L"w", L"-1", Bytes({0xFF, 0xFF})},
        {L"t", L"'abc'", std::string("abc", 4)},
        {L"t", L"''", std::string("", 1)},
        {L"t", L"'a\tb'", std::string("a    b", 7)},
        {L"t", L"abc", std::string("b", 2)},
        {L"t", L"'caf\u00e9'", std::string("caf\xE9", 5)},
        {L"t", L"'\u20ac5'", std::string("\x80" "5", 3)},
        {L"t", L"'it''s'", std::string("it''s", 6)},
        {L"t", L"'x'", std::string("x", 2)},
        {L"t", L"'", std::string("", 1)},
        {L"t", L"'\u00e9\tb'", std::string("\xE9    b", 7)},
        {L"tf", L"'a\tb'", std::string("a   ", 5)},
        // Numbers read the low 8 bits of each character, at any length.
        {L"n", L"+7", Raw(7LL)},
        {L"n", L"\u01312", Raw(12LL)},
        {L"b", L"\u0137", Bytes({7})},
        {L"n", L"0000000000000000000000000000000000000000000000000000000000000000000042", Raw(42LL)},
        {L"f", L"0000000000000000000000000000000000000000000000000000000000000000000000.5", Raw(0.5)},
        {L"tf", L"'abcdef'", std::string("abcd", 5)},
        {L"tf", L"'ab'", std::string("ab\0\0", 5)},
        {L"u", L"'A\\x00e4B'", Bytes({'A', 0, 0xE4, 0, 'B', 0, 0, 0})},
        {L"u", L"'A\\x4'", Bytes({'A', 0, 0, 0})},
        {L"u", L"'\\x20ac\\x20AC'", Bytes({0xAC, 0x20, 0xAC, 0x20, 0, 0})},
        {L"u", L"'a\tb'", Bytes({'a', 0, ' ', 0, ' ', 0, ' ', 0, ' ', 0, 'b', 0, 0, 0})},
        {L"uf", L"'abc'", Bytes({'a', 0, 'b', 0, 0, 0})},
        {L"uf", L"'a'", Bytes({'a', 0, 0, 0, 0, 0})},
        {L"d", L"'0a,FF'", Bytes({0x0A, 0xFF})},
        {L"d", L"''", std::string()},
        {L"d", L"' 1c , 2 ,'", Bytes({0x1C, 0x02, 0x00})},
        {L"dt", L"'2024-02-29 10:00:00'", Raw(45351.416667)},
        {L"dt", L"'2023-03-15 00:00:00'", Raw(45000.0)},
        {L"dt", L"45000.5", Raw(45000.5)},
    };
    int row = 0;
    for (const CASE& c : cases) {
        CString statement;
        statement.Format(L"insert into L (%s) values (%s)", c.column, c.literal);
        Run(statement);
        // A failure prints the statement, since the line number is the same for all cases.
        EXPECT_EQ(c.stored, Stored(L"L", c.column, row)) << statement.ToNarrow();
        ++row;
    }
    // Catches a case that added no row, or more than one, even if its bytes happened to match.
    EXPECT_EQ(row, m_Db.GetLineCount(L"L"));
}

// The defaults are not always the bytes of an empty literal, so they are pinned here separately
// from the literal cases.
TEST_F(TextDBInsert, ColumnsNotGivenReceiveZeroValues)
{
    Run(L"insert into L (b) values (1)");
    EXPECT_EQ(Raw(0.0), Stored(L"L", L"f", 0));
    EXPECT_EQ(Raw(0LL), Stored(L"L", L"n", 0));
    EXPECT_EQ(Raw((DWORD)0), Stored(L"L", L"dw", 0));
    EXPECT_EQ(Raw((WORD)0), Stored(L"L", L"w", 0));
    // Variable text still gets its terminator: one byte here, two for the unicode column u.
    EXPECT_EQ(std::string(1, '\0'), Stored(L"L", L"t", 0));
    // Four bytes, the bare fixed length, whereas a given literal such as 'ab' is stored as five,
    // with a terminator. The same holds for uf: four bytes here, six from a literal.
    EXPECT_EQ(std::string(4, '\0'), Stored(L"L", L"tf", 0));
    EXPECT_EQ(std::string(2, '\0'), Stored(L"L", L"u", 0));
    EXPECT_EQ(std::string(4, '\0'), Stored(L"L", L"uf", 0));
    // A data column left out holds one zero byte, while the literal '' stores no bytes at all.
    EXPECT_EQ(std::string(1, '\0'), Stored(L"L", L"d", 0));
    EXPECT_EQ(Raw(0.0), Stored(L"L", L"dt", 0));
}

// Every statement here must be refused as a whole: no new row, no value left behind in a single
// column.
TEST_F(TextDBInsert, InvalidLiteralsFailAndLeaveTheTableAsItWas)
{
    // One good row gives the failing statements something to damage; all counts below must stay at
    // 1.
    Run(L"insert into L (b) values (1)");
    struct CASE { const wchar_t* statement; DWORD code; const wchar_t* text; };
    // A nullptr text means that the case states only the code. Keywords are case-sensitive, so
    // VALUES is a syntax error. The case with both b and dt matters most: 5 is a good value for b
    // and the date after it is bad, so b must not keep the 5.
    const CASE cases[] = {
        {L"insert into L (n) values ('5')", 19, L"typemismatch of argument and rowtype"},
        {L"insert into L (b) values ('1')", 19, nullptr},
        {L"insert into L (f) values ('1.5')", 19, nullptr},
        {L"insert into L (dw) values ('1')", 19, nullptr},
        {L"insert into L (w) values ('1')", 19, nullptr},
        {L"insert into L (dt) values ('2024-02-30 10:00:00')", 38,
         L"Invalid date/time format : '2024-02-30 10:00:00'. Use 'YYYY-MM-DD hh:mm:ss'"},
        {L"insert into L (dt) values ('2024-2-29 10:00:00')", 38,
         L"Invalid date/time format : '2024-2-29 10:00:00'. Use 'YYYY-MM-DD hh:mm:ss'"},
        {L"insert into L (dt) values ('2023-02-29 10:00:00')", 38, nullptr},
        {L"insert into L (dt) values ('2024-01-01 24:00:00')", 38, nullptr},
        {L"insert into L (dt) values ('2024-01-01 10:60:00')", 38, nullptr},
        {L"insert into L (dt) values ('0099-12-31 00:00:00')", 38, nullptr},
        {L"insert into L (dt) values ('2024/01/01 10:00:00')", 38, nullptr},
        {L"insert into L (b, dt) values (5, '2024-01-01T10:00:00')", 38, nullptr},
        {L"insert into Nowhere (b) values (1)", 13, L"Unknown table : Nowhere"},
        {L"insert into L (b)", 15, L"'insert into' statement missing argumentlist"},
        {L"insert into L b values 1", 15, nullptr},
        {L"insert into L (b) values 1", 14, L"'insert into' statement missing rowlist"},
        {L"insert into L (b) values (1", 14, nullptr},
        {L"insert into L (b) value (1)", 16, L"'insert into' statement syntax error"},
        {L"insert into L (b) VALUES (1)", 16, nullptr},
        {L"insert into L (b) values (1) x", 16, nullptr},
        {L"insert into L (t, t) values ('a', 'b')", 36, L"Rowname t named multiple times in statement"},
        {L"insert into L (t, zz) values ('a', 1)", 17, L"Row zz not known in this table"},
        {L"insert into L (b, n) values (1)", 18, L"missing argument to store"},
        {L"insert into L (b, n) values (1, )", 18, nullptr},
    };
    std::string before = Stored(L"L", L"b", 0);
    for (const CASE& c : cases) {
        ExpectError(c.statement, c.code, c.text);
        EXPECT_EQ(1, m_Db.GetLineCount(L"L")) << CString(c.statement).ToNarrow();
        CTextDB::FDB_TABLEINFO* table = m_Db.GetRefTable(CString(L"L"));
        // The row count alone could hide a half-stored row. Each column keeps its own values, and
        // one value too many in any of them would shift its later rows against the other columns.
        for (int col = 0; col < table->GetColumnCount(); ++col)
            EXPECT_EQ(1, table->GetColumn(col)->GetCount()) << CString(c.statement).ToNarrow();
    }
    EXPECT_EQ(before, Stored(L"L", L"b", 0));
}

// Covers what the parser tolerates. A missing value is an error, tested above, but surplus values,
// stray words and a trailing comma in the column list are accepted.
TEST_F(TextDBInsert, ValueListSplitsOutsideQuotesAndIgnoresSurplusValues)
{
    // The comma inside the quotes belongs to the text, so this is two values and not three; the
    // blanks around them are dropped.
    Run(L"insert into L (t, b) values ( 'a,b' ,  3 )");
    EXPECT_EQ(std::string("a,b", 4), Stored(L"L", L"t", 0));
    EXPECT_EQ(Bytes({3}), Stored(L"L", L"b", 0));
    // Values 2 and 3 have no column and are dropped; they do not become further rows.
    Run(L"insert into L (b) values (1, 2, 3)");
    EXPECT_EQ(Bytes({1}), Stored(L"L", L"b", 1));
    EXPECT_EQ(2, m_Db.GetLineCount(L"L"));
    // Words before the column list are ignored.
    Run(L"insert into L junk (w) values (9)");
    EXPECT_EQ(Bytes({9, 0}), Stored(L"L", L"w", 2));
    // Blanks around the column names and a comma after the last one.
    Run(L"insert into L ( t ,b ) values ('q', 2)");
    EXPECT_EQ(std::string("q", 2), Stored(L"L", L"t", 3));
    EXPECT_EQ(Bytes({2}), Stored(L"L", L"b", 3));
    // The empty name after the comma is not taken as a column, so the single value is enough.
    Run(L"insert into L (t,) values ('r')");
    EXPECT_EQ(std::string("r", 2), Stored(L"L", L"t", 4));
}

// An unquoted word for a data column stands for the next entry of the binary list.
TEST_F(TextDBInsert, DataValuesFromTheBinaryParameter)
{
    Run(L"create table B rows x data, y data, z text");
    const BYTE one[] = {1, 2, 3};
    const BYTE two[] = {0, 0xFF};
    CTextDB::FDB_BINARYVALUES values;
    values.Add(CTextDB::FDB_BINARYVALUE{one, 3});
    values.Add(CTextDB::FDB_BINARYVALUE{two, 2});
    // Entries are used in the order of the statement, not of the table: y is named first and gets
    // {1, 2, 3}, although x is the first column. The quoted text for z uses up no entry.
    ASSERT_TRUE(m_Db.SQL(L"insert into B (y, z, x) values (bin, 'q', bin)", values));
    EXPECT_EQ(Bytes({1, 2, 3}), Stored(L"B", L"y", 0));
    EXPECT_EQ(Bytes({0, 0xFF}), Stored(L"B", L"x", 0));
    // More unquoted data values than entries.
    values.RemoveAt(1);
    // SQL is called directly here, so the error is cleared first to make sure that the code read
    // below comes from this statement.
    m_Db.ClearError();
    EXPECT_FALSE(m_Db.SQL(L"insert into B (x, y) values (bin, bin)", values));
    EXPECT_EQ(18u, m_Db.GetLastError(nullptr));
    // The first bin did have an entry, but the row is still refused as a whole.
    EXPECT_EQ(1, m_Db.GetLineCount(L"B"));
    // A text statement has no entries at all.
    ExpectError(L"insert into B (x) values (bin)", 18);
}

// Table K carries one rule per column. An insert that should succeed has to leave out ID and give
// Must; Born is filled in when it is not given.
class TextDBInsertRules : public QueryTest
{
protected:
    void SetUp() override
    {
        QueryTest::SetUp();
        Run(L"create table K rows ID number primary_key, Name text unique, Must word not_null, "
            L"Born date stamp_insert");
    }
};

TEST_F(TextDBInsertRules, PrimaryKeyCountsOnFromTheLastRow)
{
    // The engine alone hands out keys. Even a free value in an empty table is refused.
    ExpectError(L"insert into K (ID, Name, Must) values (1, 'a', 1)", 44,
                L"You must not set the value for the declared primary key row ID");
    EXPECT_EQ(0, m_Db.GetLineCount(L"K"));
    // Numbering starts at 0, so in this test the key equals the row number until a row is removed.
    Run(L"insert into K (Name, Must) values ('a', 1)");
    Run(L"insert into K (Name, Must) values ('b', 1)");
    Run(L"insert into K (Name, Must) values ('c', 1)");
    EXPECT_EQ(Raw(0LL), Stored(L"K", L"ID", 0));
    EXPECT_EQ(Raw(1LL), Stored(L"K", L"ID", 1));
    EXPECT_EQ(Raw(2LL), Stored(L"K", L"ID", 2));
    // One more than the last row's key, so a removed last key comes back.
    m_Db.GetRefTable(CString(L"K"))->RemoveRow(2);
    Run(L"insert into K (Name, Must) values ('d', 1)");
    EXPECT_EQ(Raw(2LL), Stored(L"K", L"ID", 2));
    // And not one more than the largest key.
    CTextDB::FDB_TABLEITEMDESC* id = Column(L"K", L"ID");
    // The keys become 100, 1 and -7. The next one is -7 + 1 = -6; counting from the largest would
    // give 101. Writing through the column is needed because an insert refuses a given key.
    long long big = 100;
    id->SetValue(0, (const BYTE*)&big, 8);
    long long low = -7;
    id->SetValue(2, (const BYTE*)&low, 8);
    Run(L"insert into K (Name, Must) values ('e', 1)");
    EXPECT_EQ(Raw(-6LL), Stored(L"K", L"ID", 3));
}

TEST_F(TextDBInsertRules, BytePrimaryKeyWraps)
{
    // The 257 inserts use keys 0 to 255 and then 255 + 1, whose low byte is 0. The last row
    // therefore repeats the key of row 0 and is still accepted.
    Run(L"create table BK rows k byte primary_key, v word");
    for (int i = 0; i < 257; ++i)
        Run(L"insert into BK (v) values (1)");
    EXPECT_EQ(Bytes({255}), Stored(L"BK", L"k", 255));
    EXPECT_EQ(Bytes({0}), Stored(L"BK", L"k", 256));
}

TEST_F(TextDBInsertRules, UniqueNotNullAndStamps)
{
    Run(L"insert into K (Name, Must) values ('a', 1)");
    // Must differs from the first row, so the clash can only come from Name.
    ExpectError(L"insert into K (Name, Must) values ('a', 2)", 42,
                L"Row Name was declared as UNIQUE but received data that already exist");
    EXPECT_EQ(1, m_Db.GetLineCount(L"K"));
    // Text is compared with case: 'A' is not a duplicate of 'a'.
    Run(L"insert into K (Name, Must) values ('A', 2)");
    ExpectError(L"insert into K (Name) values ('x')", 41,
                L"At least one field declared as NOT NULL did not receive data");
    EXPECT_EQ(2, m_Db.GetLineCount(L"K"));

    // The clock is read on both sides of the insert because the exact stamp cannot be known. The
    // bounds are widened by one second, 1/86400 of a day, to allow for rounding of the stored
    // time.
    double before = COleDateTime::GetCurrentTime().m_dt;
    Run(L"insert into K (Name, Must) values ('b', 1)");
    double after = COleDateTime::GetCurrentTime().m_dt;
    double born;
    // Stored returns the raw bytes as a string, so the double is copied out of it. The temporary
    // string lives until the end of this statement.
    memcpy(&born, Stored(L"K", L"Born", 2).data(), 8);
    EXPECT_GE(born, before - 1.0 / 86400);
    EXPECT_LE(born, after + 1.0 / 86400);

    // A given date wins over the stamp; 43831 is the day number of 2020-01-01.
    Run(L"insert into K (Name, Must, Born) values ('c', 1, '2020-01-01 00:00:00')");
    EXPECT_EQ(Raw(43831.0), Stored(L"K", L"Born", 3));
}

// Values are compared as stored, not as written. Each refused statement clashes in just one
// column, so the column named in the message is certain.
TEST_F(TextDBInsertRules, UniqueComparesByType)
{
    Run(L"create table U rows f float unique, u unicode unique, d data unique, w word unique");
    Run(L"insert into U (f, u, d, w) values (1.5, 'x', '01', 1)");
    // 1.50 and 1.5 are the same double.
    ExpectError(L"insert into U (f, u, d, w) values (1.50, 'y', '02', 2)", 42, L"Row f was declared as UNIQUE but received data that already exist");
    ExpectError(L"insert into U (f, u, d, w) values (2, 'x', '02', 2)", 42, L"Row u was declared as UNIQUE but received data that already exist");
    // 65537 is cut to the word 1 before the comparison. The values 2 and 'y' for f and u are
    // refused with the row here, and the next insert shows that they are still free.
    ExpectError(L"insert into U (f, u, d, w) values (2, 'y', '02', 65537)", 42, L"Row w was declared as UNIQUE but received data that already exist");
    // Data columns are never compared.
    Run(L"insert into U (f, u, d, w) values (2, 'y', '01', 2)");
    EXPECT_EQ(2, m_Db.GetLineCount(L"U"));
}

TEST_F(TextDBInsertRules, MoreThanOnePrimaryKeyIsRefused)
{
    // The flag is set on the column directly, so the check is met by insert itself. The statement
    // also leaves out the not-null column Must, yet code 40 is expected and not 41: the key check
    // comes first.
    Column(L"K", L"Must")->nFlags |= FDB_FLAG_PRIMARY_KEY;
    ExpectError(L"insert into K (Name) values ('a')", 40, L"More than one primary key found in this table");
}

TEST_F(TextDBInsertRules, StampTableStampsOnlyTheLastStampUpdateColumn)
{
    Run(L"create table S rows a date, b date, c word");
    CTextDB::FDB_TABLEINFO* table = m_Db.GetRefTable(CString(L"S"));
    Run(L"insert into S (c) values (1)");
    // Without a flagged column the call must change nothing.
    m_Db.StampTable(table, 0);
    EXPECT_EQ(Raw(0.0), Stored(L"S", L"a", 0));
    EXPECT_EQ(Raw(0.0), Stored(L"S", L"b", 0));

    // With both columns flagged, only b, the later one, receives the time; a must still be 0.0
    // afterwards.
    Column(L"S", L"a")->nFlags |= FDB_FLAG_STAMP_UPDATE;
    Column(L"S", L"b")->nFlags |= FDB_FLAG_STAMP_UPDATE;
    double before = COleDateTime::GetCurrentTime().m_dt;
    m_Db.StampTable(table, 0);
    EXPECT_EQ(Raw(0.0), Stored(L"S", L"a", 0));
    double b;
    memcpy(&b, Stored(L"S", L"b", 0).data(), 8);
    EXPECT_GE(b, before - 1.0 / 86400);
}

TEST_F(TextDBInsertRules, InsertedImageMatchesTheGoldenFile)
{
    // No column has a stamp rule, so no current time gets into the file and its bytes are the same
    // on every run.
    Run(L"create table G rows ID number primary_key, Name text fixlength 4, Flags dword, "
        L"Wide unicode, Blob data, Due date, Ratio float, Small byte, Half word");
    Run(L"insert into G (Name, Flags, Wide, Blob, Due, Ratio, Small, Half) values "
        L"('abcdef', 6, 'A\\x00e4B', '0a,FF', '2024-02-29 10:00:00', 0.1, 300, 65537)");
    // The second row leaves most columns to their defaults, which puts the zero values into the
    // compared image as well.
    Run(L"insert into G (Name) values ('ab')");
    Run(L"insert into G (Name, Wide) values ('\u20ac\u00e9', 'caf\u00e9')");
    // K comes from SetUp and is not part of the expected image.
    Run(L"drop table K");
    Run(L"commit");
    // The whole file is compared byte by byte, so a change to the stored form of any value or to
    // the table layout shows up here.
    EXPECT_EQ(FixtureBytes(L"inserted.db"), ReadAll(m_Path));
}

// The unique check answers from an index of the column's values: it must
// follow every way a value comes or goes.
TEST_F(TextDBInsertRules, UniqueCheckFollowsEveryChangeOfTheColumn)
{
    // Two unique columns are followed at once; N has no rule and serves to pick rows in the update
    // and delete steps.
    Run(L"create table V rows Code text unique, N word, F float unique");
    Run(L"insert into V (Code, N, F) values ('a', 1, 1)");
    Run(L"insert into V (Code, N, F) values ('b', 2, 2)");
    Run(L"insert into V (Code, N, F) values ('c', 3, 3)");
    struct Step { const wchar_t* statement; DWORD error; };
    // The steps build on each other and must stay in order. Before the rollback the table has gone
    // from a, b, c to c, b, a, z0; afterwards it holds a, b, c again, so 'b' is taken and 'x' is
    // free.
    const Step steps[] = {
        {L"insert into V (Code, N, F) values ('b', 9, 9)", 42},
        // An updated row frees its old value and takes the new one.
        {L"update table V set Code = 'x' where N = 2", 0},
        {L"insert into V (Code, N, F) values ('x', 9, 9)", 42},
        {L"insert into V (Code, N, F) values ('b', 4, 4)", 0},
        // A row may keep its own value; another row's value is refused.
        {L"update table V set Code = 'b' where N = 4", 0},
        {L"update table V set Code = 'a' where N = 4", 42},
        // Deleted rows free their values.
        {L"delete from V where N < 3", 0},
        {L"insert into V (Code, N, F) values ('a', 5, 5)", 0},
        {L"insert into V (Code, N, F) values ('c', 6, 6)", 42},
        // -0 equals 0.
        {L"insert into V (Code, N, F) values ('z0', 7, 0)", 0},
        {L"insert into V (Code, N, F) values ('z1', 7, -0.0)", 42},
        // After a rollback the values of the file count again.
        {L"rollback", 0},
        {L"insert into V (Code, N, F) values ('b', 9, 9)", 42},
        {L"insert into V (Code, N, F) values ('x', 9, 9)", 0},
    };
    // Makes a, b and c the state that the rollback step returns to.
    Run(L"commit");
    for (const Step& s : steps) {
        // Without this, a step that succeeds could still show the code of an earlier refused one.
        m_Db.ClearError();
        bool ok = m_Db.SQL(s.statement);
        EXPECT_EQ(s.error == 0, ok) << CString(s.statement).ToNarrow();
        EXPECT_EQ(s.error, m_Db.GetLastError(nullptr)) << CString(s.statement).ToNarrow();
    }
    // Values changed outside the statements: a modified type and renumbered
    // rows are compared as they are now.
    Run(L"create table W rows ID number unique, T text");
    Run(L"insert into W (ID, T) values (5, 'a')");
    Run(L"insert into W (ID, T) values (6, 'b')");
    ExpectError(L"insert into W (ID, T) values (6, 'c')", 42);
    // IDs 5 and 6 become 10 and 11, so 6 is free again and 11 is taken. An index kept from before
    // the renumbering would get both of the next inserts wrong.
    Run(L"order row ID from W begin 10");
    Run(L"insert into W (ID, T) values (6, 'c')");
    ExpectError(L"insert into W (ID, T) values (11, 'd')", 42);

    // A NaN equals nothing, not even another NaN.
    Run(L"create table X rows F float unique");
    Run(L"insert into X (F) values (1)");
    Run(L"insert into X (F) values (2)");
    CTextDB::FDB_TABLEITEMDESC* f = Column(L"X", L"F");
    double nan = std::numeric_limits<double>::quiet_NaN();
    // Overwrites the 1 and the 2, bypassing the statements. The following insert of 1 must succeed
    // because the old 1 is gone, and the one after it must find the new 1 in spite of the two
    // NaNs.
    f->SetValue(0, (const BYTE*)&nan, 8);
    f->SetValue(1, (const BYTE*)&nan, 8);
    Run(L"insert into X (F) values (1)");
    ExpectError(L"insert into X (F) values (1)", 42);
}

namespace {

// Reaches the date literal reader of the engine.
class DateReader : public CTextDB
{
public:
    using CTextDB::I_DateLiteral;
};

// What a date literal is stored as, by way of the OLE date: the six fields
// read with atoi, the date formed and read back, the day number formatted
// with six decimals and read again.
bool ReferenceDate(const CString& text, double* date)
{
    // Fields are taken from fixed positions and the separators between them are not looked at.
    int year = CTextDB::atoi(text.Mid(0, 4));
    int month = CTextDB::atoi(text.Mid(5, 2));
    int day = CTextDB::atoi(text.Mid(8, 2));
    int hour = CTextDB::atoi(text.Mid(11, 2));
    int minute = CTextDB::atoi(text.Mid(14, 2));
    int second = CTextDB::atoi(text.Mid(17, 2));
    COleDateTime value;
    // Reading the fields back also refuses a date that was accepted but turned into a different
    // one, for instance by adjusting the year.
    if (value.SetDateTime(year, month, day, hour, minute, second) != 0 || value.GetYear() != year ||
        value.GetMonth() != month || value.GetDay() != day || value.GetHour() != hour ||
        value.GetMinute() != minute || value.GetSecond() != second)
        return false;
    CString rounded;
    // The rounding changes the bits: 10:00 on day 45351 is 45351.41666..., which becomes
    // 45351.416667. A second is about 0.0000116 days, so six decimals still keep seconds apart.
    rounded.Format(L"%f", (double)value.m_dt);
    *date = CTextDB::atof(rounded);
    return true;
}

} // namespace

// The expected values are computed rather than listed, which allows far more dates than a table of
// cases could hold.
TEST(TextDBDateLiteral, EveryDateGivesTheBitsOfTheRoundedOleDate)
{
    DateReader reader;
    int checked = 0, mismatches = 0;
    // Both readers must agree on whether the text is a date, and if it is, on every bit of the
    // result. The value is not compared when both refuse; the -7 only gives the variables a
    // defined content for the message.
    auto check = [&](const CString& text) {
        double mine = -7, theirs = -7;
        bool ok = reader.I_DateLiteral(text, &mine);
        bool expected = ReferenceDate(text, &theirs);
        ++checked;
        if (ok != expected || (ok && memcmp(&mine, &theirs, sizeof(double)) != 0)) {
            // Prints the first five differences only, since one mistake could affect a great many
            // dates; the total is checked at the end.
            if (++mismatches <= 5)
                ADD_FAILURE() << text.ToNarrow() << ": " << ok << " " << mine << ", expected " << expected
                              << " " << theirs;
        }
    };
    CString text;
    // Every second of the day before day 0 (the fraction counts the other
    // way there), of day 0 and of a leap day.
    const int days[][3] = {{1899, 12, 29}, {1899, 12, 30}, {2024, 2, 29}};
    for (const auto& d : days)
        for (int s = 0; s < 86400; ++s) {
            // Splits the second of the day into a clock time: 86399 gives 23, 59 and 59.
            text.Format(L"%04d-%02d-%02d %02d:%02d:%02d", d[0], d[1], d[2], s / 3600, s / 60 % 60, s % 60);
            check(text);
        }
    // Every 13th day of the years 100 to 9999 at a changing time, with the
    // ends of the months (days 29 to 31, some of which do not exist) of
    // every February and of every seventh year.
    int n = 0;
    for (int y = 100; y <= 9999; ++y)
        for (int m = 1; m <= 12; ++m)
            for (int d = 1; d <= 31; ++d) {
                // Only days 1 to 28 advance n. A month adds 28 to it, which is 2 more than a
                // multiple of 13, so the chosen days shift from month to month instead of
                // repeating.
                if (d < 29 ? ++n % 13 != 0 : m != 2 && y % 7 != 0)
                    continue;
                int s = (n * 7919 + y) % 86400;
                text.Format(L"%04d-%02d-%02d %02d:%02d:%02d", y, m, d, s / 3600, s / 60 % 60, s % 60);
                check(text);
            }
    // Fields that are no plain digits, and those out of range.
    const wchar_t* odd[] = {
        L"2024-+2-05 10:00:00", L" 999-01-01 00:00:00", L"2024-02-05 10:00:0x", L"2024- 2- 5  1: 2: 3",
        L"-001-01-01 00:00:00", L"0099-12-31 23:59:59", L"0100-01-01 00:00:00", L"9999-12-31 23:59:59",
        L"2024-00-10 10:00:00", L"2024-13-10 10:00:00", L"2024-01-00 10:00:00", L"2100-02-29 00:00:00",
        L"2000-02-29 00:00:00", L"2024-01-01 24:00:00", L"2024-01-01 23:60:00", L"2024-01-01 23:59:60",
        L"2024-01-01 -1:00:00", L"abcd-01-01 00:00:00",
    };
    // The list does not say which of these are valid. A text passes when both readers treat it
    // alike, so an odd field such as "+2" has to be read just as atoi reads it.
    for (const wchar_t* t : odd)
        check(t);
    // The one check that covers all dates; the number tried is printed when it fails.
    EXPECT_EQ(0, mismatches) << "of " << checked;
}
