/*
 * Checks that update, delete and order row change the right rows, store the right bytes and refuse
 * bad statements with the right code. The tests run statements through a fixture's engine and look
 * at the result from two sides: the text of a query, and the raw bytes a column holds for a given
 * row. Row numbers start at 0 in insert order and move down when earlier rows are deleted. Several
 * expectations rest on two orders in the engine: that of the checks made while a statement is
 * read, and the change of matching rows from the highest row number to the lowest.
 */
#include "TextDBQueryTestUtil.h"
#include <gtest/gtest.h>

using namespace dbtest;

// Texts compared as 8-bit strings, so that failures show them.
#define EXPECT_TEXT(expected, actual) EXPECT_EQ(std::string(expected), CString(actual).ToNarrow())

// A select without a where clause lists the rows from the last to the first.
namespace {

class UpdateTest : public QueryTest
{
protected:
    // T: ID number, Name text unique, Note text; rows (1,a,x) (2,b,y) (2,c,z) (3,d,w).
    void MakeT()
    {
        // Name is unique but ID is not, and ID 2 occurs twice: one condition can match two rows,
        // which the test of the unique conflict needs.
        Run(L"create table T rows ID number, Name text unique, Note text");
        const wchar_t* rows[] = {L"1, 'a', 'x'", L"2, 'b', 'y'", L"2, 'c', 'z'", L"3, 'd', 'w'"};
        for (const wchar_t* r : rows)
            Run(CString(L"insert into T (ID, Name, Note) values (") + r + L")");
    }
};

} // namespace

TEST_F(UpdateTest, UpdateChangesMatchingRowsOnly)
{
    Run(L"create table tPrivate rows ID number primary_key, Item text, Value text");
    Run(L"insert into tPrivate (Item, Value) values ('DB-Version', '1')");
    Run(L"insert into tPrivate (Item, Value) values ('Other', '1')");
    CString statement;
    // The 7 is put in without quotes, and an update stores unquoted text as written, so the text
    // column holds the digit itself.
    statement.Format(L"update table tPrivate set Value = %d where Item = 'DB-Version'", 7);
    Run(statement);
    EXPECT_TEXT("DB-Version|7;Other|1;", Query(L"select Item, Value from tPrivate order by ID"));
    // A condition that matches no row is a success: the engine returns before it reads a single
    // assignment.
    Run(L"update table tPrivate set Value = 8 where Item = 'Missing'");
    EXPECT_TEXT("7;1;", Query(L"select Value from tPrivate order by ID"));
}

TEST_F(UpdateTest, SeveralAssignmentsAndQuotedCommas)
{
    MakeT();
    // The rows are chosen before the first assignment is carried out, and the comma inside the
    // quotes does not end the first one. Rows 1 (b) and 3 (d) both take the new Note and ID.
    Run(L"update table T set Note = 'p, q', ID = 9 where Name = 'b' or Name = 'd'");
    EXPECT_TEXT("9|d|p, q;2|c|z;9|b|p, q;1|a|x;", Query(L"select ID, Name, Note from T"));
}

TEST_F(UpdateTest, RefusalsAndErrorTexts)
{
    MakeT();
    // The codes follow the order of the checks: table (13), the word set (21), condition and order
    // (25, 24, 17, 27), then for each assignment its column (17), the equals sign (29) and the
    // value (18). Words are split at blanks, so Name='x' is looked up whole as a column name, and
    // == is not the expected word =.
    struct { const wchar_t* statement; DWORD code; const wchar_t* text; } cases[] = {
        {L"update table T set Name = 'x'", 25, L"Syntax error in statement. Missing condition"},
        {L"update table Nope set Name = 'x' where ID = 1", 13, L"Unknown table : Nope"},
        {L"update table T put Name = 'x' where ID = 1", 21, L"missing command in statement"},
        {L"update table T set Name='x' where ID = 1", 17, L"Row Name='x' not known in this table"},
        {L"update table T set Name == 'x' where ID = 1", 29,
         L"Syntax error while trying to set a fields argument : Row Name"},
        {L"update table T set Name = where ID = 1", 18, L"missing argument to store"},
        {L"update table T set Name = 'x' where ID = 1 order by ID", 24,
         L"Syntax error in update statement. No order supported"},
        {L"update table T set Name = 'x' where Nope = 1", 17, L"Row Nope not known in this table"},
        {L"delete from T", 25, L"Syntax error in statement. Missing condition"},
        {L"delete from Nope where ID = 1", 13, L"Unknown table : Nope"},
        {L"delete from T where ID = 1 order by ID", 24,
         L"Syntax error in update statement. No order supported"},
        {L"delete from T where ID ~ 1", 27, L"Syntax error in condition. Unknown operator : ~"},
    };
    for (const auto& c : cases)
        ExpectError(c.statement, c.code, c.text);
    // No refused statement may have changed or removed a row.
    EXPECT_TEXT("3|d;2|c;2|b;1|a;", Query(L"select ID, Name from T"));
}

TEST_F(UpdateTest, UniqueColumnKeepsLowerRowOnConflict)
{
    MakeT();
    // ID 2 matches rows 1 (b) and 2 (c). Row 2 goes first and receives q; row 1 then finds q in
    // row 2 and fails with 42. The change to row 2 is not undone, so the list reads d, q, b, a.
    ExpectError(L"update table T set Name = 'q' where ID = 2", 42,
                L"Row Name was declared as UNIQUE but received data that already exist");
    EXPECT_TEXT("d;q;b;a;", Query(L"select Name from T"));
    // Here the value is held by row 0, which the condition does not match, so the first row tried
    // already fails.
    ExpectError(L"update table T set Name = 'a' where ID = 3", 42);
    // The row's own value is no conflict.
    Run(L"update table T set Name = 'd' where ID = 3");
}

TEST_F(UpdateTest, KeyAndNotNullRefusals)
{
    Run(L"create table K rows ID number primary_key, Must text not_null");
    Run(L"insert into K (Must) values ('m')");
    // The key check sits in the loop over the matching rows, so the condition has to match a row
    // for 44 to appear.
    ExpectError(L"update table K set ID = 5 where Must = 'm'", 44,
                L"You must not set the value for the declared primary key row ID");
    // The bare word NULL counts as null here. The first key the engine gave out is 0, hence the
    // condition.
    ExpectError(L"update table K set Must = NULL where ID = 0", 41,
                L"At least one field declared as NOT NULL did not receive data");
    EXPECT_TEXT("0|m;", Query(L"select ID, Must from K"));
}

TEST_F(UpdateTest, LiteralFormsPerType)
{
    Run(L"create table V rows K byte, N number, F float, D date, T text, U unicode, B data, "
        L"W word, X text fixlength 3");
    Run(L"insert into V (K) values (1)");
    Run(L"insert into V (K) values (1)");
    // Three equal rows let the loop below show that one conversion of a value reaches each
    // matching row.
    Run(L"insert into V (K) values (1)");
    Run(L"update table V set N = '5', T = abc, U = 'abcd', B = '0a,FF', W = 65537 where K = 1");
    for (int r = 0; r < 3; ++r) {
        // A quoted number is not refused: the reader meets the quote before a digit and yields 0.
        EXPECT_EQ(Raw<long long>(0), Stored(L"V", L"N", r));
        // Text is stored with its closing zero, so abc takes 4 bytes.
        EXPECT_EQ(std::string("abc", 4), Stored(L"V", L"T", r));
        // Unicode text takes two bytes a character, low byte first, plus a two-byte zero: 4 * 2 +
        // 2 = 10.
        EXPECT_EQ(std::string("a\0b\0c\0d\0\0\0", 10), Stored(L"V", L"U", r));
        EXPECT_EQ(Bytes({0x0a, 0xff}), Stored(L"V", L"B", r));
        // A word keeps the low 16 bits: 65537 - 65536 = 1.
        EXPECT_EQ(Raw<WORD>(1), Stored(L"V", L"W", r));
    }
    // The number does not fit 32 bits. The tab becomes four blanks, which gives 6 characters and
    // the closing zero, 7 bytes. Fixlength 3 cuts abcdef to abc, 4 bytes with its zero.
    Run(L"update table V set N = -5000000000, T = 'a\tb', X = 'abcdef' where K = 1");
    EXPECT_EQ(Raw<long long>(-5000000000LL), Stored(L"V", L"N", 0));
    EXPECT_EQ(std::string("a    b", 7), Stored(L"V", L"T", 1));
    EXPECT_EQ(std::string("abc", 4), Stored(L"V", L"X", 2));

    // In a float column a quoted value is read as a date and stored as a count of days, noon being
    // half a day: 45292.5. Without quotes a date column takes the number as it stands.
    Run(L"update table V set F = '2024-01-01 12:00:00', D = 45000.5 where K = 1");
    EXPECT_EQ(Raw<double>(45292.5), Stored(L"V", L"F", 0));
    EXPECT_EQ(Raw<double>(45000.5), Stored(L"V", L"D", 2));
    // 30 February does not exist. The conversion fails for each row, so the earlier 45000.5 stays.
    ExpectError(L"update table V set D = '2024-02-30 10:00:00' where K = 1", 38,
                L"Invalid date/time format : '2024-02-30 10:00:00'. Use 'YYYY-MM-DD hh:mm:ss'");
    EXPECT_EQ(Raw<double>(45000.5), Stored(L"V", L"D", 0));

    // NULL is turned into an empty value, whose form depends on the type: 0 for a number, the
    // closing zero alone for text and unicode, no bytes for data, and 3 + 1 zero bytes for the
    // fixed length.
    Run(L"update table V set N = NULL, T = NULL, U = NULL, B = NULL, X = NULL where K = 1");
    EXPECT_EQ(Raw<long long>(0), Stored(L"V", L"N", 0));
    EXPECT_EQ(std::string("\0", 1), Stored(L"V", L"T", 0));
    EXPECT_EQ(std::string("\0\0", 2), Stored(L"V", L"U", 0));
    EXPECT_EQ(std::string(), Stored(L"V", L"B", 0));
    EXPECT_EQ(std::string(4, '\0'), Stored(L"V", L"X", 0));
}

TEST_F(UpdateTest, BinaryValueGoesToEveryMatchingRow)
{
    Run(L"create table B rows K byte, Blob data, Other data");
    Run(L"insert into B (K) values (1)");
    Run(L"insert into B (K) values (1)");
    const BYTE first[] = {1, 2, 3};
    const BYTE second[] = {9};
    CTextDB::FDB_BINARYVALUES values;
    values.Add({first, 3});
    values.Add({second, 1});
    // Each question mark takes the next value of the list once per assignment, not once per row.
    // If the position moved on with each row, the second row would get the wrong value.
    ASSERT_TRUE(m_Db.SQL(L"update table B set Blob = ?, Other = ? where K = 1", values));
    for (int r = 0; r < 2; ++r) {
        EXPECT_EQ(Bytes({1, 2, 3}), Stored(L"B", L"Blob", r));
        EXPECT_EQ(Bytes({9}), Stored(L"B", L"Other", r));
    }
}

TEST_F(UpdateTest, StampUpdateMarksTouchedRowsAlsoOnFailure)
{
    Run(L"create table S rows ID number primary_key, Name text, Changed date stamp_update");
    Run(L"insert into S (Name) values ('a')");
    Run(L"insert into S (Name) values ('b')");
    // Dates count in days, so this is one second ago; the margin allows for a stamp that holds
    // whole seconds.
    double before = COleDateTime::GetCurrentTime().m_dt - 1.0 / 86400;
    Run(L"update table S set Name = 'c' where ID = 1");
    double stamped;
    memcpy(&stamped, Stored(L"S", L"Changed", 1).data(), 8);
    EXPECT_GE(stamped, before);
    // Row 0 was not matched, and the insert had left its stamp at 0.
    EXPECT_EQ(Raw<double>(0.0), Stored(L"S", L"Changed", 0));
    // A row is stamped before the key check refuses it, so row 0 carries a new stamp although the
    // statement fails.
    ExpectError(L"update table S set ID = 4 where Name = 'a'", 44);
    memcpy(&stamped, Stored(L"S", L"Changed", 0).data(), 8);
    EXPECT_GE(stamped, before);
}

TEST_F(UpdateTest, DeleteRemovesMatchingRowsAndMovesLaterOnes)
{
    MakeT();
    Run(L"delete from T where ID = 2");
    EXPECT_EQ(2, m_Db.GetLineCount(L"T"));
    EXPECT_TEXT("3|d;1|a;", Query(L"select ID, Name from T"));
    // Row 3 has moved up to row 1 after rows 1 and 2 went.
    EXPECT_EQ(Raw<long long>(3), Stored(L"T", L"ID", 1));
    Run(L"delete from T where ID = 7");
    EXPECT_EQ(2, m_Db.GetLineCount(L"T"));
    Run(L"delete from T where ID > 0");
    EXPECT_EQ(0, m_Db.GetLineCount(L"T"));
}

TEST_F(UpdateTest, OrderRowRenumbersInStoredOrder)
{
    MakeT();
    // Row r receives 10 + r, whatever it held before: the two rows with ID 2 become 11 and 12.
    Run(L"order row ID from T begin 10");
    EXPECT_TEXT("13|d;12|c;11|b;10|a;", Query(L"select ID, Name from T"));
    // The start value is above 32 bits; row 3 must hold 5000000000 + 3 in full.
    Run(L"order row ID from T begin 5000000000");
    EXPECT_EQ(Raw<long long>(5000000003LL), Stored(L"T", L"ID", 3));
    // Each statement stops at a later word or meets another check than the one before it. The last
    // has everything it needs but is refused for the text left over after the start value.
    struct { const wchar_t* statement; DWORD code; const wchar_t* text; } cases[] = {
        {L"order row", 9, L"Missing rowname for table"},
        {L"order row ID of T begin 1", 35, L"Syntax error or unknown command"},
        {L"order row ID from", 7, L"Missing table name"},
        {L"order row ID from Nope begin 1", 13, L"Unknown table : Nope"},
        {L"order row Nope from T begin 1", 17, L"Row Nope not known in this table"},
        {L"order row Name from T begin 1", 37, L"This operation is only supported by rowtypes 'number'"},
        {L"order row ID from T", 21, L"missing command in statement"},
        {L"order row ID from T start 1", 35, L"Syntax error or unknown command"},
        {L"order row ID from T begin", 18, L"missing argument to store"},
        {L"order row ID from T begin 1 2", 35, L"Syntax error or unknown command"},
    };
    for (const auto& c : cases)
        ExpectError(c.statement, c.code, c.text);
    Run(L"create table E rows N number");
    // With no rows there is nothing to number, and the statement still succeeds.
    Run(L"order row N from E begin 1");
}

TEST_F(UpdateTest, ChangesStayInMemoryUntilCommitAndRollBack)
{
    MakeT();
    Run(L"commit");
    std::string committed = ReadAll(m_Path);
    Run(L"update table T set Note = 'changed' where ID = 1");
    Run(L"delete from T where ID = 3");
    Run(L"order row ID from T begin 100");
    EXPECT_EQ(committed, ReadAll(m_Path));
    Run(L"rollback");
    EXPECT_TEXT("3|d|w;2|c|z;2|b|y;1|a|x;", Query(L"select ID, Name, Note from T"));
    BYTE* image = nullptr;
    // After the rollback the image built from memory must match the committed file byte for byte.
    // The caller releases it with delete[].
    int length = m_Db.ExportToDataStream(&image);
    EXPECT_EQ(committed, std::string((const char*)image, (size_t)length));
    delete[] image;
}

TEST(TextDBUpdateReadOnly, RowChangesAreRefused)
{
    TempDir dir;
    CString path = dir.File(L"r.db");
    {
        // The inner block destroys the writing engine before the file is opened again for reading.
        CTextDB db;
        ASSERT_TRUE(db.CreateDB(path));
        ASSERT_TRUE(db.OpenDB(path));
        ASSERT_TRUE(db.SQL(L"create table T rows ID number"));
        ASSERT_TRUE(db.SQL(L"commit"));
    }
    CTextDB db;
    ASSERT_TRUE(db.OpenDB(path, true));
    // The table is empty, so the refusal cannot depend on a row being matched.
    const wchar_t* statements[] = {L"update table T set ID = 1 where ID = 0",
                                   L"delete from T where ID = 0", L"order row ID from T begin 1"};
    for (const wchar_t* s : statements) {
        EXPECT_FALSE(db.SQL(s));
        EXPECT_EQ(52u, db.GetLastError(nullptr));
    }
}

TEST_F(UpdateTest, DeleteOfManyRowsKeepsTheOthersInTheirOrderInEveryColumn)
{
    Run(L"create table M rows ID number, Name text, G word");
    for (int i = 0; i < 300; ++i) {
        CString s;
        s.Format(L"insert into M (ID, Name, G) values (%d, 'n%d', %d)", i, i, i % 3);
        Run(s);
    }
    // Removes the 100 rows with remainder 1, scattered through the table, so the kept rows move by
    // growing distances and the columns must stay in step.
    Run(L"delete from M where G = 1");
    ASSERT_EQ(200, m_Db.GetLineCount(L"M"));
    int expected = 0;
    // The condition holds for each row and is there for the order: with a where clause these rows
    // come from the lowest up.
    ASSERT_TRUE(m_Db.SQL(L"select ID, Name, G from M where ID >= 0"));
    for (int row = 0; row < 200; ++row, ++expected) {
        // Skips the deleted numbers: 0, 2, 3, 5, 6 and so on. One step is enough, as the next
        // number has remainder 2.
        if (expected % 3 == 1)
            ++expected;
        CString name;
        name.Format(L"n%d", expected);
        ASSERT_EQ(expected, m_Db.GetIntField(L"ID")) << row;
        ASSERT_EQ(name, m_Db.GetField(L"Name")) << row;
        ASSERT_EQ(expected % 3, m_Db.GetIntField(L"G")) << row;
        m_Db.NextDataSet();
    }
    EXPECT_FALSE(m_Db.HasData());
    // The first and the last row go as well as those between.
    Run(L"delete from M where ID = 0 or ID = 299");
    // 1 and 298 went with the first delete, 0 and 299 with the second, which leaves 2, 3 and 297
    // at the two ends.
    EXPECT_TEXT("2;3;297;", Query(L"select ID from M where ID < 4 or ID > 296"));
}
