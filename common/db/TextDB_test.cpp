/*
 * Checks the engine's life cycle from outside: creating, opening, running statements, committing,
 * rolling back and closing, and what each leaves in memory and on disk. Tests that need a file
 * work in a scratch folder, with a database they create or a copy of a fixture that has one table
 * T with a column n. They compare the result of a call, the error code and text, the catalogue of
 * tables and the bytes of the file and its backup. An error stays set after later successes, so
 * tests clear it where an old code could pass for a new one. Failed writes are staged by swapping
 * the store's write function for a while.
 */
#include "TextDB.h"
#include "TextDBStore.h"
#include "TextDBTestUtil.h"
#include <gtest/gtest.h>
#include <atomic>

using namespace dbtest;

namespace {

std::atomic<int> g_failingWrites(0);

// Reports failure without touching the disk, so a commit that uses it must leave the database file
// as it was.
bool FailingWriter(const CString&, const BYTE*, int)
{
    ++g_failingWrites;
    return false;
}

// Installs a writer for the life of the guard.
class WriterGuard
{
public:
    // SetWriter hands back the writer it replaces, which the destructor puts in place again. A
    // test that leaves its block early through an ASSERT therefore does not pass the failing
    // writer on to later tests.
    explicit WriterGuard(CTextDBStore::PFN_WRITEFILE writer) : m_prev(CTextDBStore::SetWriter(writer)) {}
    ~WriterGuard() { CTextDBStore::SetWriter(m_prev); }

private:
    CTextDBStore::PFN_WRITEFILE m_prev;
};

} // namespace

TEST(TextDB, NewEngineIsClosedWithoutError)
{
    CTextDB db;
    EXPECT_FALSE(db.GetDBOpen());
    EXPECT_FALSE(db.GetThreadCommit());
    // With no commit started, the thread counts as ended.
    EXPECT_TRUE(db.GetCommitThreadEnded());
    // A null pointer asks for the code without the text.
    EXPECT_EQ(0u, db.GetLastError(nullptr));
    EXPECT_EQ(CString(L"3.4.2.4"), db.GetDBVersion());
    EXPECT_EQ(0, db.GetDatasetCount());
}

TEST(TextDB, ClosedEngineRefusesStatementsAndClose)
{
    CTextDB db;
    EXPECT_FALSE(db.SQL(L"list tables"));
    EXPECT_EQ(1u, db.GetLastError(nullptr));
    EXPECT_EQ(CString(L"Database not open"), LastErrorText(db));
    // Both calls fail with code 1; clearing in between proves that CloseDB sets it by itself.
    db.ClearError();
    EXPECT_FALSE(db.CloseDB());
    EXPECT_EQ(1u, db.GetLastError(nullptr));
}

TEST(TextDB, CreateMakesEmptyFileAndRefusesExistingOne)
{
    TempDir dir;
    CString path = dir.File(L"new.db");
    CTextDB db;
    ASSERT_TRUE(db.CreateDB(path));
    // Creating a database does not open it; a separate OpenDB has to follow.
    EXPECT_FALSE(db.GetDBOpen());
    EXPECT_EQ(std::string(), ReadAll(path));
    EXPECT_TRUE(Exists(path));

    // The empty file gets real content first, since otherwise a kept file would look the same as
    // one created anew.
    ASSERT_TRUE(WriteAll(path, FixtureBytes(L"one_row.db")));
    EXPECT_FALSE(db.CreateDB(path));
    EXPECT_EQ(5u, db.GetLastError(nullptr));
    EXPECT_EQ(CString(L"Database already exists"), LastErrorText(db));
    EXPECT_EQ(FixtureBytes(L"one_row.db"), ReadAll(path));

    // The folder does not exist, and CreateDB does not make it.
    EXPECT_FALSE(db.CreateDB(dir.File(L"missing\\x.db")));
    EXPECT_EQ(6u, db.GetLastError(nullptr));
    EXPECT_EQ(CString(L"Error creating new DB"), LastErrorText(db));

    // A file that another process holds without sharing cannot be tested for
    // reading, so creating it is tried and fails; its bytes stay.
    db.ClearError();
    // Share mode 0 shuts out every other open until the handle is closed. The error was cleared
    // just before because the previous case left the same code 6.
    HANDLE lock = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, lock);
    EXPECT_FALSE(db.CreateDB(path));
    EXPECT_EQ(6u, db.GetLastError(nullptr));
    EXPECT_EQ(CString(L"Error creating new DB"), LastErrorText(db));
    // The lock must go before the bytes are compared, or ReadAll could not open the file either.
    CloseHandle(lock);
    EXPECT_EQ(FixtureBytes(L"one_row.db"), ReadAll(path));
}

TEST(TextDB, OpenErrors)
{
    TempDir dir;
    CString path = dir.File(L"a.db");
    CTextDB db;
    EXPECT_FALSE(db.OpenDB(dir.File(L"nothing.db"), false));
    EXPECT_EQ(4u, db.GetLastError(nullptr));
    EXPECT_EQ(CString(L"Database does not exist"), LastErrorText(db));

    ASSERT_TRUE(db.CreateDB(path));
    ASSERT_TRUE(db.OpenDB(path, false));
    // This path does not exist, yet the code is 2 and not 4: the engine looks at its own state
    // before it looks at the file. The refused call leaves the first database open and usable.
    EXPECT_FALSE(db.OpenDB(dir.File(L"other.db"), true));
    EXPECT_EQ(2u, db.GetLastError(nullptr));
    EXPECT_EQ(CString(L"Database already open"), LastErrorText(db));
    EXPECT_TRUE(db.GetDBOpen());
    EXPECT_TRUE(db.SQL(L"create table T rows a text"));
    ASSERT_TRUE(db.CloseDB());

    // A file that another process holds without sharing.
    HANDLE lock = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, lock);
    EXPECT_FALSE(db.OpenDB(path, false));
    EXPECT_EQ(3u, db.GetLastError(nullptr));
    EXPECT_EQ(CString(L"Database not accessable"), LastErrorText(db));
    // A failed open leaves the engine closed, so the same object can open the file once the lock
    // is gone.
    EXPECT_FALSE(db.GetDBOpen());
    CloseHandle(lock);
    EXPECT_TRUE(db.OpenDB(path, false));
}

TEST(TextDB, ReadOnlyAccessRefusesEveryChange)
{
    TempDir dir;
    CString path = dir.File(L"ro.db");
    ASSERT_TRUE(WriteAll(path, FixtureBytes(L"one_row.db")));
    // With this attribute the file cannot be opened for writing, so the open below succeeds only
    // if read access is enough for it.
    ASSERT_TRUE(SetFileAttributesW(path, FILE_ATTRIBUTE_READONLY));

    CTextDB db;
    ASSERT_TRUE(db.OpenDB(path, true));

    // Commit and rollback are refused too, although they change no table by themselves. The
    // conditions and names fit the fixture, so 52 is not hiding another error.
    const wchar_t* refused[] = {
        L"insert into T (n) values (1)", L"insert T (n) values (1)", L"create table X rows a text",
        L"drop table T",  L"alter table T insert b word", L"update table T set n = 1 where n = 5",
        L"delete from T where n = 5", L"order row n from T begin 1", L"commit", L"rollback",
    };
    for (const wchar_t* statement : refused) {
        // Each statement starts without an error, so the 52 below is its own and not left from the
        // one before.
        db.ClearError();
        EXPECT_FALSE(db.SQL(statement)) << CString(statement).ToNarrow();
        EXPECT_EQ(52u, db.GetLastError(nullptr)) << CString(statement).ToNarrow();
        EXPECT_EQ(CString(L"Data access is set to read only. No Modifications are posible"), LastErrorText(db));
    }
    db.ClearError();
    EXPECT_TRUE(db.SQL(L"list tables"));
    EXPECT_TRUE(db.SQL(L"desc T"));
    EXPECT_EQ(0u, db.GetLastError(nullptr));
    EXPECT_EQ(CString(L"T:n"), Catalogue(db));
    db.CloseDB();
    EXPECT_EQ(FixtureBytes(L"one_row.db"), ReadAll(path));
    // The refused commit must not have made a backup either.
    EXPECT_FALSE(Exists(path + L".bkp"));
}

TEST(TextDB, DispatcherWordsAndErrors)
{
    TempDir dir;
    CString path = dir.File(L"d.db");
    CTextDBProbe db;
    ASSERT_TRUE(db.CreateDB(path));
    ASSERT_TRUE(db.OpenDB(path, false));

    struct CASE { const wchar_t* statement; DWORD code; const wchar_t* text; };
    // Command words are matched in any case unless they are the last word of the statement. COMMIT
    // and Rollback stand alone, so they are last words too and stay unknown (35). Where the first
    // word is known but the second does not fit, the code is 21.
    const CASE cases[] = {
        {L"frobnicate the table", 35, L"Syntax error or unknown command"},
        {L"COMMIT", 35, L"Syntax error or unknown command"},
        {L"Rollback", 35, L"Syntax error or unknown command"},
        {L"", 35, L"Syntax error or unknown command"},
        {L"create tables X rows a text", 21, L"missing command in statement"},
        {L"drop X", 21, L"missing command in statement"},
        {L"list", 21, L"missing command in statement"},
        {L"list all", 21, L"missing command in statement"},
        {L"alter T insert a text", 21, L"missing command in statement"},
        // A last word keeps its case.
        {L"list Tables", 21, L"missing command in statement"},
    };
    for (const CASE& c : cases) {
        db.ClearError();
        EXPECT_FALSE(db.SQL(c.statement)) << CString(c.statement).ToNarrow();
        EXPECT_EQ(c.code, db.GetLastError(nullptr)) << CString(c.statement).ToNarrow();
        EXPECT_EQ(CString(c.text), LastErrorText(db)) << CString(c.statement).ToNarrow();
    }
    // First words in any case, surrounding white space ignored.
    EXPECT_TRUE(db.SQL(L"  CREATE TABLE T rows a text \t"));
    // LIST is followed by another word and so may be in capitals; tables is the last word and must
    // be in small letters.
    EXPECT_TRUE(db.SQL(L"LIST tables"));
    EXPECT_TRUE(db.SQL(L"commit"));
    // Words after commit or rollback are ignored.
    EXPECT_TRUE(db.SQL(L"commit and more words"));
    EXPECT_TRUE(db.SQL(L"rollback whatever"));
    // The table was committed before the rollback, so it is still there.
    EXPECT_EQ(CString(L"T:a"), Catalogue(db));
}

TEST(TextDB, ErrorStateSurvivesSuccessUntilCleared)
{
    TempDir dir;
    CString path = dir.File(L"e.db");
    CTextDBProbe db;
    ASSERT_TRUE(db.CreateDB(path));
    ASSERT_TRUE(db.OpenDB(path, false));
    EXPECT_FALSE(db.SQL(L"drop table Nowhere"));
    EXPECT_TRUE(db.SQL(L"create table T rows a text"));
    // The create that succeeded in between did not reset the code: 13 still belongs to the drop.
    // Callers must go by the returned bool to judge a single statement.
    EXPECT_EQ(13u, db.GetLastError(nullptr));
    EXPECT_EQ(CString(L"Unknown table : Nowhere"), LastErrorText(db));
    db.ClearError();
    EXPECT_EQ(0u, db.GetLastError(nullptr));
    EXPECT_EQ(CString(), LastErrorText(db));
    // ClearError resets code and text but leaves the subject, the name that was put into the
    // message.
    EXPECT_EQ(CString(L"Nowhere"), db.m_strErrorSubject);
    // 0 and 56 have no message of their own and get the general text instead of a failure.
    EXPECT_EQ(CString(L"Unknown error"), CTextDB::GetErrorMessage(0));
    EXPECT_EQ(CString(L"Unknown error"), CTextDB::GetErrorMessage(56));
}

TEST(TextDB, CommitKeepsPreviousFileAsBackup)
{
    TempDir dir;
    CString path = dir.File(L"c.db");
    CTextDB db;
    ASSERT_TRUE(db.CreateDB(path));
    ASSERT_TRUE(db.OpenDB(path, false));
    ASSERT_TRUE(db.SQL(L"create table A rows x word"));
    ASSERT_TRUE(db.SQL(L"commit"));
    std::string first = ReadAll(path);
    // Before the first commit the database file was empty, so the backup has no bytes.
    EXPECT_EQ(std::string(), ReadAll(path + L".bkp"));
    ASSERT_TRUE(db.SQL(L"create table B rows y word"));
    ASSERT_TRUE(db.SQL(L"commit"));
    // The backup holds the state one commit back, here the file with table A alone.
    EXPECT_EQ(first, ReadAll(path + L".bkp"));
    EXPECT_NE(first, ReadAll(path));
    // Both the new file and the backup pass through a temporary name, which must be gone after a
    // commit that succeeded.
    EXPECT_FALSE(Exists(path + L".~tmp"));
    EXPECT_FALSE(Exists(path + L".bkp.~tmp"));
}

TEST(TextDB, RollbackAndCloseDropUncommittedChanges)
{
    TempDir dir;
    CString path = dir.File(L"r.db");
    ASSERT_TRUE(WriteAll(path, FixtureBytes(L"one_row.db")));
    CTextDB db;
    ASSERT_TRUE(db.OpenDB(path, false));
    ASSERT_TRUE(db.SQL(L"create table X rows a text"));
    ASSERT_TRUE(db.SQL(L"alter table T insert w word"));
    // The new column and the new table are visible at once in memory, while the file still has T
    // with n alone.
    EXPECT_EQ(CString(L"T:n,w;X:a"), Catalogue(db));
    ASSERT_TRUE(db.SQL(L"rollback"));
    EXPECT_EQ(CString(L"T:n"), Catalogue(db));

    // Closing does not commit: the drop is lost, and opening again brings T back from the file.
    ASSERT_TRUE(db.SQL(L"drop table T"));
    ASSERT_TRUE(db.CloseDB());
    EXPECT_FALSE(db.GetDBOpen());
    EXPECT_EQ(CString(), Catalogue(db));
    ASSERT_TRUE(db.OpenDB(path, false));
    EXPECT_EQ(CString(L"T:n"), Catalogue(db));
    EXPECT_EQ(FixtureBytes(L"one_row.db"), ReadAll(path));
}

TEST(TextDB, FailedWriteReportsErrorAndKeepsFile)
{
    TempDir dir;
    CString path = dir.File(L"w.db");
    ASSERT_TRUE(WriteAll(path, FixtureBytes(L"one_row.db")));
    CTextDB db;
    ASSERT_TRUE(db.OpenDB(path, false));
    ASSERT_TRUE(db.SQL(L"create table X rows a text"));
    {
        // The guard ends with this block, so the commit further down uses the normal writer again.
        WriterGuard guard(FailingWriter);
        EXPECT_FALSE(db.SQL(L"commit"));
    }
    EXPECT_EQ(54u, db.GetLastError(nullptr));
    EXPECT_EQ(CString(L"Error writing data to DB File"), LastErrorText(db));
    EXPECT_EQ(FixtureBytes(L"one_row.db"), ReadAll(path));
    EXPECT_FALSE(Exists(path + L".~tmp"));
    // The changes are still in memory and reach the file with the next commit.
    EXPECT_EQ(CString(L"T:n;X:a"), Catalogue(db));
    EXPECT_TRUE(db.SQL(L"commit"));
    // The backup equals the fixture, which shows that the failed attempt did not replace the file
    // the second commit started from.
    EXPECT_EQ(FixtureBytes(L"one_row.db"), ReadAll(path + L".bkp"));
    // A second engine reads the file while the first still has it open, so the result comes from
    // the disk and not from the first one's memory.
    CTextDB again;
    ASSERT_TRUE(again.OpenDB(path, true));
    EXPECT_EQ(CString(L"T:n;X:a"), Catalogue(again));
}

TEST(TextDB, BackgroundCommitWritesAndNextStatementWaits)
{
    TempDir dir;
    CString path = dir.File(L"t.db");
    CTextDB db;
    ASSERT_TRUE(db.CreateDB(path));
    ASSERT_TRUE(db.OpenDB(path, false));
    // From here on a commit writes in a thread of its own, and SQL can return before the file is
    // written.
    db.SetThreadCommit(true);
    EXPECT_TRUE(db.GetThreadCommit());
    for (int i = 0; i < 20; ++i) {
        CString statement;
        statement.Format(L"create table T%d rows a text, b number", i);
        ASSERT_TRUE(db.SQL(statement));
    }
    EXPECT_TRUE(db.SQL(L"commit"));
    // The statement waits for the running commit before it does its work, so the thread must have
    // ended by the next line, without a sleep or a loop in the test.
    EXPECT_TRUE(db.SQL(L"list tables"));
    EXPECT_TRUE(db.GetCommitThreadEnded());
    // The list has one data set per table.
    EXPECT_EQ(20, db.GetDatasetCount());
    ASSERT_TRUE(db.CloseDB());
    // Reading the file again proves that the thread wrote all 20 tables.
    ASSERT_TRUE(db.OpenDB(path, true));
    EXPECT_EQ(0, db.GetLineCount(L"T19"));
    CStringArray tables;
    db.GetAvailableTables(&tables);
    EXPECT_EQ(20, (int)tables.GetSize());
}

TEST(TextDB, FailedBackgroundCommitIsReportedByTheNextCall)
{
    TempDir dir;
    CString path = dir.File(L"bg.db");
    ASSERT_TRUE(WriteAll(path, FixtureBytes(L"one_row.db")));
    CTextDB db;
    ASSERT_TRUE(db.OpenDB(path, false));
    db.SetThreadCommit(true);
    ASSERT_TRUE(db.SQL(L"create table X rows a text"));
    {
        WriterGuard guard(FailingWriter);
        // The commit reports success because the failure is not yet known; it shows at the next
        // call. The guard has to outlive that call, which waits for the thread, or the thread
        // could meet the normal writer.
        EXPECT_TRUE(db.SQL(L"commit"));
        // Close would lose the changes: it reports the failed commit instead.
        EXPECT_FALSE(db.CloseDB());
    }
    EXPECT_EQ(54u, db.GetLastError(nullptr));
    // The failed close leaves the database open with table X in memory, so the commit can be tried
    // again.
    EXPECT_TRUE(db.GetDBOpen());
    EXPECT_EQ(FixtureBytes(L"one_row.db"), ReadAll(path));
    // Reported once; the next statement runs.
    EXPECT_TRUE(db.SQL(L"commit"));
    // Waits for the second commit and would fail if that one had failed as well.
    EXPECT_TRUE(db.SQL(L"list tables"));
    EXPECT_EQ(2, db.GetDatasetCount());
    EXPECT_TRUE(db.CloseDB());
    ASSERT_TRUE(db.OpenDB(path, true));
    EXPECT_EQ(CString(L"T:n;X:a"), Catalogue(db));
}

TEST(TextDB, FileAboveLoadLimitIsNotOpened)
{
    TempDir dir;
    CString path = dir.File(L"big.db");
    HANDLE h = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    LARGE_INTEGER size;
    // One byte above the limit. Moving the file pointer and setting the end there gives the file
    // its size without writing its content.
    size.QuadPart = FDB_MAX_FILE_SIZE + 1LL;
    ASSERT_TRUE(SetFilePointerEx(h, size, nullptr, FILE_BEGIN));
    ASSERT_TRUE(SetEndOfFile(h));
    CloseHandle(h);

    CTextDB db;
    EXPECT_FALSE(db.OpenDB(path, false));
    EXPECT_EQ(53u, db.GetLastError(nullptr));
    EXPECT_EQ(CString(L"Error reading data from DB File"), LastErrorText(db));
    // The refused load must not leave a half-open engine.
    EXPECT_FALSE(db.GetDBOpen());
}

TEST(TextDB, CommitRefusesImageAboveLoadLimit)
{
    TempDir dir;
    CString path = dir.File(L"limit.db");
    ASSERT_TRUE(WriteAll(path, FixtureBytes(L"one_row.db")));
    CTextDB db;
    ASSERT_TRUE(db.OpenDB(path, false));
    ASSERT_TRUE(db.SQL(L"create table Big rows d data"));
    // The values are added straight to the column the engine holds, which spares 1,600 insert
    // statements; the commit below sees them as any other rows.
    CTextDB::FDB_TABLEITEMDESC* column = db.GetRefRow(CString(L"d"), db.GetRefTable(CString(L"Big")));
    ASSERT_NE(nullptr, column);
    // 1,600 values of 65,535 bytes pass the limit by a little.
    for (int i = 0; i < 1600; ++i)
        column->AddValue(nullptr, 65535);
    // The values alone make 1,600 * 65,535 = 104,856,000 bytes; the rest of the image carries the
    // size past the limit.
    EXPECT_GT(db.I_GetImageSize(), (unsigned long long)FDB_MAX_FILE_SIZE);
    EXPECT_FALSE(db.SQL(L"commit"));
    EXPECT_EQ(55u, db.GetLastError(nullptr));
    EXPECT_EQ(FixtureBytes(L"one_row.db"), ReadAll(path));
    // The size is checked before anything is written: not even a backup appears. Without this
    // check a commit could leave a file that OpenDB refuses to load.
    EXPECT_FALSE(Exists(path + L".bkp"));

    // Just below the limit the file is written and opens again.
    for (int i = 0; i < 2; ++i)
        column->RemoveValue(0);
    // Two values fewer take off at least 131,070 bytes, which is enough to get under the limit.
    ASSERT_LE(db.I_GetImageSize(), (unsigned long long)FDB_MAX_FILE_SIZE);
    EXPECT_TRUE(db.SQL(L"commit"));
    ASSERT_TRUE(db.CloseDB());
    ASSERT_TRUE(db.OpenDB(path, true));
    EXPECT_EQ(1598, db.GetLineCount(L"Big"));
}

TEST(TextDB, CharactersOutsideTheCodePageAreStoredAsQuestionMarks)
{
    // Look-alikes must not become real letters or quotes in the file: a
    // fullwidth apostrophe would end a text literal when the value is put
    // into a statement again.
    TempDir dir;
    CString path = dir.File(L"cp.db");
    {
        CTextDB db;
        ASSERT_TRUE(db.CreateDB(path));
        ASSERT_TRUE(db.OpenDB(path));
        ASSERT_TRUE(db.SQL(L"create table \u0141x rows s text"));
        // The fullwidth apostrophe and the omega have no code in the file's code page and become
        // question marks. The a with two dots and the euro sign have one and survive.
        ASSERT_TRUE(db.SQL(L"insert into \u0141x (s) values ('a\uff07b \u03a9 \u00e4\u20ac')"));
        ASSERT_TRUE(db.SQL(L"commit"));
    }
    CTextDB db;
    // A new engine reads the names and values from the file, so the text compared is what was
    // really stored.
    ASSERT_TRUE(db.OpenDB(path, true));
    CStringArray tables;
    db.GetAvailableTables(&tables);
    ASSERT_EQ(1, tables.GetSize());
    EXPECT_EQ(CString(L"?x"), tables[0]);
    // The replaced name is the table's real name from now on and can be used in a statement.
    ASSERT_TRUE(db.SQL(L"select * from ?x"));
    ASSERT_TRUE(db.HasData());
    EXPECT_EQ(CString(L"a?b ? \u00e4\u20ac"), db.GetField(L"s"));
}
