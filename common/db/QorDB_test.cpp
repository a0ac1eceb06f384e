// The ODBC front end against a real driver: Wine's odbc32 hands the calls to
// unixODBC and the SQLite driver; the data source "KelmioTest" is registered
// by the test set-up, and every test works on a database file of its own.
#include "CoreTestUtil.h"
#include "DBResultTable.h"
#include "QorDB.h"
#include <gtest/gtest.h>
#include <string>

namespace {
// Converts to UTF-8, so that texts with umlauts can be compared with the narrow literals of this
// file and printed in messages.
std::string DBN(const CString& s) { return s.ToNarrow(CP_UTF8); }

// A database file of the test's own in the set-up's ODBC folder (a Linux
// path for the driver, a Windows path for the test).
class OdbcFile
{
public:
    // Without the environment variable both paths stay empty, which Ok reports. The constructor
    // cannot stop a test itself, hence REQUIRE_DSN.
    explicit OdbcFile(const char* name)
    {
        const wchar_t* dir = _wgetenv(L"KELMIO_ODBC_DIR");
        if (!dir)
            return;
        // The process id keeps test runs that share the folder apart.
        m_Unix.Format(L"%s/%S_%lu.db", dir, name, GetCurrentProcessId());
        // Wine shows the Linux root as drive Z:, so /tmp/x.db becomes Z:\tmp\x.db.
        m_Windows = L"Z:" + m_Unix;
        m_Windows.Replace(L'/', L'\\');
        // A file left by an earlier process with the same id would bring its tables along and make
        // "create table" fail.
        DeleteFileW(m_Windows);
    }
    // Tests declare the file before the connection; locals are destroyed in reverse order, so the
    // connection is closed before the file is deleted.
    ~OdbcFile()
    {
        if (!m_Windows.IsEmpty())
            DeleteFileW(m_Windows);
    }
    bool Ok() const { return !m_Unix.IsEmpty(); }
    const CString& Unix() const { return m_Unix; }
    const CString& Windows() const { return m_Windows; }

private:
    CString m_Unix, m_Windows;
};

// A macro because ASSERT_TRUE returns only from the function it stands in; inside a helper it
// would not end the test.
#define REQUIRE_DSN(file)                                                                           \
    ASSERT_TRUE((file).Ok()) << "KELMIO_ODBC_DIR is not set: run the tests through test.sh"

// A failure here leaves this helper only and the test goes on, so later checks may fail as a
// consequence.
void Exec(CQorDB& db, const wchar_t* statement) { ASSERT_TRUE(db.SQL(statement)) << DBN(statement) << DBN(db.GetLastError()); }

// Returns -1 when the statement fails, which no real count can be. It also replaces the
// connection's current result set.
int Count(CQorDB& db, const wchar_t* statement)
{
    if (!db.SQL(statement))
        return -1;
    return db.GetIntField(0);
}

// The row count that another connection sees (opened and closed again, so
// that it holds no lock).
int CountFromOutside(const OdbcFile& file, const wchar_t* table)
{
    // A separate connection sees only committed rows, so this count shows whether a commit really
    // happened.
    CQorDB other(L"reader", L"x", L"KelmioTest", file.Unix());
    if (!other.OpenConnection())
        return -1;
    CString statement;
    statement.Format(L"select count(*) from %s", table);
    return Count(other, statement);
}
} // namespace

// Needs no data source: it checks the settings of a new object and how the calls behave without a
// connection.
TEST(QorDB, Defaults)
{
    CQorDB db;
    EXPECT_EQ("V 1.3.5.15", DBN(db.GetVersion()));
    EXPECT_EQ("", DBN(db.GetCurrentDSN()));
    EXPECT_FALSE(db.GetErrorPromptEnabled());
    EXPECT_TRUE(db.GetKeepConnection());
    EXPECT_TRUE(db.GetAutoReconnect());
    EXPECT_FALSE(db.GetCommitLocked());
    EXPECT_FALSE(db.GetLocked());
    EXPECT_FALSE(db.IsConnected());
    // An object without a connection counts as idle.
    EXPECT_TRUE(db.IsIdle());
    EXPECT_FALSE(db.HasData());
    EXPECT_EQ("", DBN(db.GetField(L"a")));
    EXPECT_FALSE(db.SQL(L"select 1"));
    // The return value is the lock state before the call, so the first lock gives false and the
    // second true.
    EXPECT_FALSE(db.LockCommit(true));
    EXPECT_TRUE(db.LockCommit(true));
    EXPECT_TRUE(db.GetCommitLocked());
    EXPECT_TRUE(db.LockCommit(false));
    EXPECT_FALSE(db.GetCommitLocked());
    db.KeepAlive();
    // The difference is last activity minus now. It is 0 within the same tick and wraps just below
    // 2^32 afterwards: 5 ms later it is 0xFFFFFFFB.
    DWORD expired = db.GetLastReconnectTimeExpired();
    EXPECT_TRUE(expired == 0 || expired > 0xFFFFFF00u) << expired;
    Sleep(60);
    expired = db.GetLastReconnectTimeExpired();
    // Subtracting from 0 undoes the wrap: after 60 ms the value is 0xFFFFFFC4, which gives 60. The
    // lower bound leaves room for coarse ticks, the upper one for a slow machine.
    EXPECT_GE(0u - expired, 40u); // the negative of the elapsed time
    EXPECT_LE(0u - expired, 2000u);
    db.SetConnectionData(L"u", L"p", L"dsn", L"db");
    EXPECT_EQ("dsn", DBN(db.GetCurrentDSN()));
    EXPECT_EQ("u", DBN(db.GetCurrentUser()));
    EXPECT_EQ("p", DBN(db.GetCurrentPassword()));
    EXPECT_EQ("db", DBN(db.GetCurrentDatabase()));
}

TEST(QorDB, ConnectValuesAreQuotedAndSecretsMasked)
{
    // Blanks inside a value need no braces, but a leading blank, a semicolon or a brace does.
    // Inside the braces a closing brace is doubled and an opening one is not.
    struct Quote
    {
        const wchar_t* value;
        const char* expected;
    } quotes[] = {
        {L"plain", "plain"},
        {L"/tmp/a b/x.db", "/tmp/a b/x.db"},
        {L"a;DATABASE=other", "{a;DATABASE=other}"},
        {L"x}y", "{x}}y}"},
        {L"{z", "{{z}"},
        {L" lead", "{ lead}"},
        {L"", ""},
    };
    for (const Quote& q : quotes)
        EXPECT_EQ(q.expected, DBN(CQorDB::QuoteConnectValue(q.value))) << DBN(q.value);
    // Each character of the value becomes one star, the braces around a quoted value included. The
    // key has to match as a whole, so OLDPWD stays readable.
    struct Mask
    {
        const wchar_t* connect;
        const char* expected;
    } masks[] = {
        {L"DSN=a;UID=u;PWD=secret;DATABASE=d", "DSN=a;UID=u;PWD=******;DATABASE=d"},
        {L"DSN=a;pwd=secret", "DSN=a;pwd=******"},
        {L"DSN=a;PASSWORD=top;X=1", "DSN=a;PASSWORD=***;X=1"},
        {L"DSN=a;Password=top", "DSN=a;Password=***"},
        {L"DSN=a;PWD={s;e}}t};DATABASE=d", "DSN=a;PWD=********;DATABASE=d"},
        {L"DSN=a;OLDPWD=keep", "DSN=a;OLDPWD=keep"},
    };
    for (const Mask& m : masks)
        EXPECT_EQ(m.expected, DBN(CQorDB::MaskSecrets(m.connect))) << DBN(m.connect);
}

TEST(QorDB, ConnectFailures)
{
    CQorDB noUser(L"", L"secret", L"KelmioTest", L"x.db");
    // Without a user name the call fails and leaves no error text.
    EXPECT_FALSE(noUser.OpenConnection());
    EXPECT_EQ("", DBN(noUser.GetLastError()));

    CQorDB wrong(L"user", L"Geheim=99", L"NoSuchSource", L"x.db");
    EXPECT_FALSE(wrong.OpenConnection());
    EXPECT_FALSE(wrong.IsConnected());
    std::string error = DBN(wrong.GetLastError());
    // A position of 0 means that the message starts with this text; the same check is used
    // throughout these tests.
    EXPECT_EQ(0u, error.find("Connection FAILURE => <n/a>")) << error;
    // The equals sign gets the password quoted, so the stars also cover the two braces around it.
    EXPECT_NE(std::string::npos, error.find("PWD=***********;")) << error;
    EXPECT_EQ(std::string::npos, error.find("Geheim")) << error;
    // A connect string given by the caller is masked too, whatever the case.
    for (const wchar_t* connect : {L"DSN=NoSuchSource;pwd=Geheim", L"DSN=NoSuchSource;PASSWORD=Geheim"}) {
        CQorDB given(L"user", L"x", L"NoSuchSource", L"x.db");
        EXPECT_FALSE(given.OpenConnection(connect));
        EXPECT_EQ(std::string::npos, DBN(given.GetLastError()).find("Geheim")) << DBN(given.GetLastError());
        EXPECT_NE(std::string::npos, DBN(given.GetLastError()).find("=******")) << DBN(given.GetLastError());
    }
}

TEST(QorDB, ConnectValuesThatCouldRedirectAreRefused)
{
    // The SQLite driver splits the connect string at every ";", braces or
    // not: a user or password with ";DATABASE=" would open another file.
    OdbcFile file("refused");
    REQUIRE_DSN(file);
    // The test never opens this path itself, so if the file exists later, a value has redirected
    // the connection.
    OdbcFile other("redirected");
    const CString redirect = L";DATABASE=" + other.Unix();
    struct CASE
    {
        CString user, password;
    } cases[] = {
        {L"u" + redirect, L"p"},
        {L"u", L"p" + redirect},
        {L"u", L"{p}" + redirect},
        {L"u}", L"p"},
        {L"u", L"p{"},
    };
    // Each case must be refused before the driver opens anything: with the reserved characters in
    // the user or the password, and with braces alone.
    for (const CASE& c : cases) {
        CQorDB db(c.user, c.password, L"KelmioTest", file.Unix());
        EXPECT_FALSE(db.OpenConnection()) << DBN(c.user) << " " << DBN(c.password);
        EXPECT_FALSE(db.IsConnected());
        std::string error = DBN(db.GetLastError());
        EXPECT_EQ(0u, error.find("Connection REFUSED => ")) << error;
        EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(other.Windows())) << "another file was opened";
        // Closing an object that never connected has to work too.
        db.CloseConnection();
    }
    // Values without those characters still connect.
    CQorDB plain(L"u=1", L"p w!", L"KelmioTest", file.Unix());
    // An equals sign and a blank inside the values are no reason to refuse them.
    EXPECT_TRUE(plain.OpenConnection()) << DBN(plain.GetLastError());
    plain.CloseConnection();
}

// Walks through one connection's life: changes, commit, moving in a result set, a failing select,
// and commit and rollback given as statements.
TEST(QorDB, StatementsAndNavigation)
{
    OdbcFile file("statements");
    REQUIRE_DSN(file);
    CQorDB db(L"tester", L"secret", L"KelmioTest", file.Unix());
    ASSERT_TRUE(db.OpenConnection()) << DBN(db.GetLastError());
    EXPECT_FALSE(db.OpenConnection()); // already connected
    Exec(db, L"create table T (id integer, name text)");
    // Creating a table does not set the modified flag, the insert after it does.
    EXPECT_FALSE(db.GetModified());
    Exec(db, L"insert into T values (1, 'eins')");
    EXPECT_TRUE(db.GetModified());
    Exec(db, L"insert into T values (2, 'Grüße')");
    Exec(db, L"insert into T values (3, 'drei')");
    // False here says that commits were not locked before, so the commit that follows takes
    // effect.
    EXPECT_TRUE(db.LockCommit(false) == false);
    EXPECT_TRUE(db.Commit());
    EXPECT_FALSE(db.GetModified());

    ASSERT_TRUE(db.SQL(L"select id, name from T order by id"));
    EXPECT_TRUE(db.HasData());
    // While rows are still to be read, the connection does not count as idle.
    EXPECT_FALSE(db.IsIdle());
    EXPECT_EQ("1", DBN(db.GetField(L"id")));
    EXPECT_EQ("eins", DBN(db.GetField(1)));
    // An unknown column gives a marker text; no exception reaches the caller.
    EXPECT_EQ("{EXCPT}", DBN(db.GetField(L"nosuch")));
    EXPECT_TRUE(db.NextDataset());
    EXPECT_EQ("Grüße", DBN(db.GetField(L"name")));
    EXPECT_TRUE(db.LastDataset());
    EXPECT_EQ(3, db.GetIntField(L"id"));
    EXPECT_TRUE(db.PreviousDataset());
    EXPECT_EQ(2, db.GetIntField(L"id"));
    EXPECT_TRUE(db.FirstDataset());
    EXPECT_EQ(1, db.GetIntField(L"id"));
    // Stepping back from the first row fails, and FirstDataset has to find the row again
    // afterwards.
    EXPECT_FALSE(db.PreviousDataset());
    EXPECT_TRUE(db.FirstDataset());
    EXPECT_TRUE(db.NextDataset());
    EXPECT_TRUE(db.NextDataset());
    // The third step goes past the last of the three rows. From here there is no data, and the
    // connection is idle at once.
    EXPECT_FALSE(db.NextDataset());
    EXPECT_FALSE(db.HasData());
    EXPECT_EQ("", DBN(db.GetField(L"id"))); // past the end: no data
    EXPECT_TRUE(db.IsIdle());

    // A failing select reports and keeps the connection.
    EXPECT_FALSE(db.SQL(L"select nosuch from T"));
    EXPECT_EQ(0u, DBN(db.GetLastError()).find("Error in SELECT statement => ")) << DBN(db.GetLastError());
    EXPECT_TRUE(db.IsConnected());

    // "commit" runs on the connection and then commits.
    Exec(db, L"insert into T values (4, 'vier')");
    EXPECT_TRUE(db.SQL(L"commit")) << DBN(db.GetLastError());
    EXPECT_EQ(4, CountFromOutside(file, L"T"));
    // "ROLLBACK" undoes what the open transaction holds.
    Exec(db, L"delete from T where id = 4");
    // The statement is recognised despite the blanks around it and the capital letters.
    EXPECT_TRUE(db.SQL(L" ROLLBACK ")) << DBN(db.GetLastError());
    // The deleted fourth row is back, so the rollback reached the open transaction.
    EXPECT_EQ(4, Count(db, L"select count(*) from T"));
    Exec(db, L"delete from T where id = 4");
    EXPECT_TRUE(db.Rollback());
    EXPECT_EQ(4, Count(db, L"select count(*) from T"));
    db.CloseConnection();
    EXPECT_FALSE(db.IsConnected());
    EXPECT_FALSE(db.HasData());
}

// Uses the second connection to tell what has been committed from what only the first one sees.
TEST(QorDB, PauseCommitsBeforeSelect)
{
    OdbcFile file("pause");
    REQUIRE_DSN(file);
    CQorDB db(L"tester", L"secret", L"KelmioTest", file.Unix());
    ASSERT_TRUE(db.OpenConnection()) << DBN(db.GetLastError());
    Exec(db, L"create table T (id integer)");
    ASSERT_TRUE(db.Commit());
    Exec(db, L"insert into T values (1)");
    EXPECT_EQ(1, Count(db, L"select count(*) from T")); // no pause: still open
    // The row exists only in the open transaction, so the first connection counts 1 and the other
    // 0.
    EXPECT_EQ(0, CountFromOutside(file, L"T"));
    // Has to be longer than the pause after which a select commits first.
    Sleep(1100);
    EXPECT_EQ(1, Count(db, L"select count(*) from T")); // after the pause: committed first
    EXPECT_EQ(1, CountFromOutside(file, L"T"));
    // The commit made by the select clears the modified flag just as Commit does.
    EXPECT_FALSE(db.GetModified());

    // Without keep connection the pause also reconnects; the data stay.
    db.SetKeepConnection(false);
    Exec(db, L"insert into T values (2)");
    Sleep(1100);
    // The second row was not committed explicitly; it is still there because the commit comes
    // before the reconnect.
    EXPECT_EQ(2, Count(db, L"select count(*) from T"));
    EXPECT_TRUE(db.IsConnected());
    db.Reconnect();
    EXPECT_TRUE(db.IsConnected());
    EXPECT_EQ(2, Count(db, L"select count(*) from T"));
    EXPECT_EQ(2, CountFromOutside(file, L"T"));

    // Commits locked: Commit does nothing but clears the modified flag.
    Exec(db, L"insert into T values (3)");
    db.LockCommit(true);
    // Commit reports success even while it is locked, so the return value does not show that
    // anything was written.
    EXPECT_TRUE(db.Commit());
    EXPECT_FALSE(db.GetModified());
    EXPECT_EQ(2, CountFromOutside(file, L"T"));
    db.LockCommit(false);
    // Unlocking alone commits nothing. The third row waited in the open transaction and is written
    // only now.
    EXPECT_TRUE(db.Commit());
    EXPECT_EQ(3, CountFromOutside(file, L"T"));
}

TEST(QorDB, FailingStatementLeavesAnErrorRow)
{
    OdbcFile file("errorrow");
    REQUIRE_DSN(file);
    CQorDB db(L"tester", L"secret", L"KelmioTest", file.Unix());
    ASSERT_TRUE(db.OpenConnection()) << DBN(db.GetLastError());
    // The error row is written into these four columns, so the table needs exactly these names.
    Exec(db, L"create table tErrorSQL (TimeCode text, User integer, Statement text, Error text)");
    Exec(db, L"create table T (a text)");
    ASSERT_TRUE(db.Commit());
    EXPECT_FALSE(db.GetErrorSinceCommit());
    // Holds doubled quotes and two backslashes (four in the source), so the test notices if either
    // is changed on the way into the error table.
    const wchar_t* bad = L"update T set nosuch = 'O''Neil \\\\ x' where a = 'it''s'";
    EXPECT_FALSE(db.SQL(bad));
    EXPECT_EQ(0u, DBN(db.GetLastError()).find("Error in SQL statement => ")) << DBN(db.GetLastError());
    EXPECT_TRUE(db.GetErrorSinceCommit());
    ASSERT_TRUE(db.SQL(L"select TimeCode, User, Statement, Error from tErrorSQL"));
    ASSERT_TRUE(db.HasData());
    // The User column holds -1 although the connection's user is "tester".
    EXPECT_EQ("-1", DBN(db.GetField(L"User")));
    EXPECT_EQ(DBN(bad), DBN(db.GetField(L"Statement"))); // stored as it was
    EXPECT_NE(std::string::npos, DBN(db.GetField(L"Error")).find("nosuch")) << DBN(db.GetField(L"Error"));
    EXPECT_EQ(19, db.GetField(L"TimeCode").GetLength());
    // One failing statement leaves exactly one row.
    EXPECT_FALSE(db.NextDataset());
    // The commit keeps the error row and clears the flag.
    EXPECT_TRUE(db.Commit());
    EXPECT_FALSE(db.GetErrorSinceCommit());
    // Without the table the statement still fails cleanly, no flag.
    Exec(db, L"drop table tErrorSQL");
    ASSERT_TRUE(db.Commit());
    EXPECT_FALSE(db.SQL(L"insert into NoSuch values (1)"));
    EXPECT_FALSE(db.GetErrorSinceCommit());
}

TEST(QorDB, QueryLogKeepsTheLastEntries)
{
    OdbcFile file("querylog");
    REQUIRE_DSN(file);
    coretest::TempDir temp(L"kelmio_odbclog");
    CQorDB db(L"tester", L"VerySecret", L"KelmioTest", file.Unix());
    ASSERT_TRUE(db.OpenConnection()) << DBN(db.GetLastError());
    // The log is static and shared by all connections, so entries of earlier tests have to go
    // first.
    CQorDB::GetLog()->RemoveAll();
    // The log holds 20 entries. One create and 20 inserts make 21 statements, so the create, being
    // the oldest, drops out and the first entry left is insert 1.
    db.SetLogQueries(true, 20);
    db.SetLogQueriesFile(temp.File(L"queries.log"), true);
    Exec(db, L"create table T (id integer)");
    for (int i = 1; i <= 20; ++i) {
        CString s;
        s.Format(L"insert into T values (%d)", i);
        Exec(db, s);
    }
    CStringArray* log = CQorDB::GetLog();
    ASSERT_EQ(20, (int)log->GetSize());
    std::string first = DBN(log->GetAt(0));
    EXPECT_NE(std::string::npos, first.find("(KelmioTest: ")) << first;
    EXPECT_NE(std::string::npos, first.find(") => insert into T values (1)")) << first;
    EXPECT_EQ(' ', first[10]); // "DD.MM.YYYY hh:mm:ss (" 
    EXPECT_EQ('.', first[2]);
    EXPECT_NE(std::string::npos, DBN(log->GetAt(19)).find("values (20)"));
    std::string text = coretest::ReadAll(temp.File(L"queries.log"));
    // The file is not cut to the log size: it still holds the create statement that the list has
    // dropped.
    EXPECT_NE(std::string::npos, text.find("=> create table T (id integer)\r\n"));
    EXPECT_NE(std::string::npos, text.find("values (20)\r\n"));
    for (INT_PTR i = 0; i < log->GetSize(); ++i)
        EXPECT_EQ(std::string::npos, DBN(log->GetAt(i)).find("VerySecret"));
    EXPECT_EQ(std::string::npos, text.find("VerySecret"));
    EXPECT_EQ(std::string::npos, text.find("PWD"));
    // Switches off the file and the log and empties the shared list, so that later tests start
    // without entries.
    db.SetLogQueriesFile(CString(), false);
    db.SetLogQueries(false, 20);
    CQorDB::GetLog()->RemoveAll();
}

TEST(QorDB, LockHoldsStatementsAndIdleness)
{
    OdbcFile file("lock");
    REQUIRE_DSN(file);
    CQorDB db(L"tester", L"secret", L"KelmioTest", file.Unix());
    ASSERT_TRUE(db.OpenConnection()) << DBN(db.GetLastError());
    Exec(db, L"create table T (id integer)");
    Exec(db, L"insert into T values (1)");
    Exec(db, L"insert into T values (2)");
    db.Lock(true);
    EXPECT_TRUE(db.GetLocked());
    EXPECT_TRUE(db.SQL(L"select id from T", true)); // forced past the lock
    // SQL blocks this thread while the lock is set, so another thread has to release it. The
    // lambda captures nothing, which lets it serve as a plain thread function, and it gets the
    // connection as its parameter.
    HANDLE unlocker = CreateThread(
        nullptr, 0,
        [](LPVOID p) -> DWORD {
            Sleep(150);
            ((CQorDB*)p)->Lock(false);
            return 0;
        },
        &db, 0, nullptr);
    ASSERT_NE(nullptr, unlocker);
    DWORD before = GetTickCount();
    EXPECT_TRUE(db.SQL(L"select id from T order by id"));
    // The limit is below the 150 ms of the other thread, which may start its sleep before this
    // thread takes the time.
    EXPECT_GE(GetTickCount() - before, 100u); // waited for the unlock
    // The thread works on a local object, so it has to be finished before the test ends.
    WaitForSingleObject(unlocker, 5000);
    CloseHandle(unlocker);
    EXPECT_FALSE(db.GetLocked());

    // Idle after a second without activity: long enough that a busy
    // machine does not pass it between two calls.
    db.SetIdleDetectionTimeMS(1000);
    EXPECT_TRUE(db.HasData());
    EXPECT_FALSE(db.IsIdle());
    DWORD waitStart = GetTickCount();
    // Polls with an upper limit instead of sleeping a fixed time: a slow machine gets up to ten
    // seconds and a fast one moves on at once.
    while (!db.IsIdle() && GetTickCount() - waitStart < 10000)
        Sleep(20);
    EXPECT_TRUE(db.IsIdle());
    EXPECT_TRUE(db.NextDataset()); // a fetch counts as activity
    EXPECT_FALSE(db.IsIdle());
    // The result has two rows, so the second step passes the end, and idleness follows without any
    // waiting.
    EXPECT_FALSE(db.NextDataset());
    EXPECT_TRUE(db.IsIdle()); // at the end
}

TEST(QorDB, CopiesConnectOnTheirOwn)
{
    OdbcFile file("copy");
    REQUIRE_DSN(file);
    CQorDB db(L"tester", L"secret", L"KelmioTest", file.Unix());
    // Differs from the default, which is true, so the copy below can show that it took the setting
    // over.
    db.SetKeepConnection(false);
    db.EnableErrorPrompt(false);
    ASSERT_TRUE(db.OpenConnection()) << DBN(db.GetLastError());
    Exec(db, L"create table T (id integer)");
    {
        // Copied from a connected object, yet not connected itself: settings are copied, the
        // connection is not.
        CQorDB copy(db);
        EXPECT_FALSE(copy.IsConnected());
        EXPECT_FALSE(copy.GetKeepConnection());
        EXPECT_EQ("KelmioTest", DBN(copy.GetCurrentDSN()));
        CQorDB assigned;
        assigned = db;
        EXPECT_FALSE(assigned.IsConnected());
        EXPECT_EQ("secret", DBN(assigned.GetCurrentPassword()));
    }
    // The copies are destroyed by now; that the original still works shows that they did not share
    // its connection.
    Exec(db, L"insert into T values (1)");
    EXPECT_EQ(1, Count(db, L"select count(*) from T"));
}

TEST(QorDB, FieldsOfEveryType)
{
    OdbcFile file("fields");
    REQUIRE_DSN(file);
    CQorDB db(L"tester", L"secret", L"KelmioTest", file.Unix());
    ASSERT_TRUE(db.OpenConnection()) << DBN(db.GetLastError());
    Exec(db, L"create table F (b bit, t tinyint, s smallint, i integer, r real, d double, ts timestamp, "
             L"dt date, x text, bl blob, n integer, li text)");
    // The values sit outside the next smaller type: 200 is more than a signed byte holds, -300
    // needs a smallint and 70000 an integer. The text column has umlauts and a euro sign, and n is
    // NULL.
    Exec(db, L"insert into F values (0, 200, -300, 70000, 1.5, 2.25, '2023-05-17 08:09:10', '2023-05-17', "
             L"'Grüße €', X'0aff', NULL, '3, 1, 2, 3')");
    ASSERT_TRUE(db.SQL(L"select * from F"));
    // Lists the expected GetFormatField text for each column, with the empty text for NULL and the
    // marker for an unknown name.
    struct Case
    {
        const wchar_t* column;
        const char* formatted;
    } cases[] = {
        {L"b", "FALSE"},      {L"t", "200"},       {L"s", "-300"},
        {L"i", "70000"},      {L"r", "1.500000"},  {L"d", "2.250000"},
        {L"ts", "2023-05-17 08:09:10"},            {L"bl", "{BLOB_DATA}"},
        {L"x", "Grüße €"},    {L"n", ""},          {L"nosuch", "{EXCPT}"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.formatted, DBN(db.GetFormatField(c.column))) << DBN(c.column);

    COleDateTime ts = db.GetOleDateTimeField(L"ts");
    // 19 characters are read with the time; the date alone, checked next, gives midnight.
    EXPECT_EQ(COleDateTime(2023, 5, 17, 8, 9, 10), ts);
    EXPECT_EQ(COleDateTime(2023, 5, 17, 0, 0, 0), db.GetOleDateTimeField(L"dt"));
    EXPECT_EQ(COleDateTime::invalid, db.GetOleDateTimeField(L"n").GetStatus());
    // "45000.5" has seven characters, neither a date nor a date with time, so it is read as a day
    // number.
    ASSERT_TRUE(db.SQL(L"select '45000.5' as v"));
    EXPECT_DOUBLE_EQ(45000.5, db.GetOleDateTimeField(L"v").m_dt);
    EXPECT_EQ(COleDateTime::valid, db.GetOleDateTimeField(L"v").GetStatus());

    // Covers the number getters: 0x10 is read as hexadecimal 16, a leading blank is skipped, e
    // needs 64 bits, and text without digits gives 0. As a bool, -1 counts as false.
    ASSERT_TRUE(db.SQL(L"select '0' as a, '1' as b, '0x10' as c, '-1' as d, ' -9000000000' as e, 'zz' as f"));
    EXPECT_FALSE(db.GetBoolField(L"a"));
    EXPECT_TRUE(db.GetBoolField(L"b"));
    EXPECT_TRUE(db.GetBoolField(L"c"));
    EXPECT_FALSE(db.GetBoolField(L"d"));
    EXPECT_EQ(16, db.GetIntField(L"c"));
    EXPECT_EQ(16, db.GetIntField(2));
    EXPECT_EQ(-9000000000LL, db.GetInt64Field(L"e"));
    EXPECT_EQ(0, db.GetInt64Field(L"f"));

    ASSERT_TRUE(db.SQL(L"select li from F"));
    CNoxArray<int, int> numbers;
    // The field is "3, 1, 2, 3". Unique and sorted it gives 1, 2, 3; the second call keeps all
    // four in their order, starting with 3.
    EXPECT_EQ(3, db.GetList(L"li", numbers, L",", true, true, true));
    EXPECT_EQ(1, numbers[0]);
    EXPECT_EQ(3, numbers[2]);
    CNoxArray<CString, CString> texts;
    EXPECT_EQ(4, db.GetList(L"li", texts, L",", true, false, false));
    EXPECT_EQ("3", DBN(texts[0]));

    // Tries each label and the codes just outside the table on both sides, which fall back to
    // TEXT.
    struct Label
    {
        int code;
        const char* label;
    } labels[] = {{0, "NULL"}, {1, "BOOL "}, {2, "UCHAR "}, {3, "SHORT "}, {4, "LONG "}, {5, "SINGLE(float) "},
                  {6, "DOUBLE(float)"}, {7, "DATE "}, {8, "TEXT "}, {9, "BLOB"}, {10, "ANSI_TEXT"},
                  {11, "DATE"}, {12, "TEXT"}, {-1, "TEXT"}, {93, "TEXT"}};
    for (const Label& l : labels)
        EXPECT_EQ(l.label, DBN(CQorDB::GetTypeString(l.code))) << l.code;
    EXPECT_FALSE(db.IsNull(L"n"));
    EXPECT_FALSE(db.SetBLOBImage(L"bl", L"x"));
}

TEST(QorDB, BlobRoundTripAndHexLiterals)
{
    OdbcFile file("blob");
    REQUIRE_DSN(file);
    CQorDB db(L"tester", L"secret", L"KelmioTest", file.Unix());
    ASSERT_TRUE(db.OpenConnection()) << DBN(db.GetLastError());
    Exec(db, L"create table B (id integer, data blob, len integer)");
    Exec(db, L"insert into B values (1, NULL, 0)");
    Exec(db, L"insert into B values (2, NULL, 0)");
    std::string bytes;
    // 7 and 256 have no common factor, so the pattern runs through all 256 byte values before it
    // repeats.
    for (int i = 0; i < 5000; ++i)
        bytes.push_back((char)(i * 7 % 256)); // zeros included, longer than one read
    ASSERT_TRUE(db.SetBlob(L"B", L"id = 2", L"data", L"len", (BYTE*)bytes.data(), (int)bytes.size()));
    // The unknown column in the condition makes the statement fail, and the blob stored before is
    // still intact below.
    EXPECT_FALSE(db.SetBlob(L"B", L"nosuch = 2", L"data", L"len", (BYTE*)bytes.data(), 3));
    ASSERT_TRUE(db.SQL(L"select id, data, len from B where id = 2"));
    EXPECT_EQ(5000, db.GetIntField(L"len"));
    BYTE* data = nullptr;
    int length = 0;
    ASSERT_TRUE(db.GetBlobData(L"data", &data, &length));
    ASSERT_EQ(5000, length);
    // Compared with an explicit length, because the data contain zero bytes that would end a plain
    // C string.
    EXPECT_EQ(bytes, std::string((const char*)data, (size_t)length));
    delete[] data;
    EXPECT_FALSE(db.GetBlobData(L"data", nullptr, &length));
    // The failing call leaves both outputs as they were, so the pointer still has its old value
    // and must not be used.
    EXPECT_FALSE(db.GetBlobData(L"len", &data, &length)); // not binary
    // Starts at a value other than 0, so the check below shows that the failed call has reset it.
    DWORD size = 99;
    EXPECT_EQ(nullptr, db.GetDataPointer(L"len", &size));
    EXPECT_EQ(0u, size);
    BYTE* copy = db.GetDataPointer(L"data", &size);
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(5000u, size);
    delete[] copy;

    // The text in front shows that the literal is appended and does not replace what was there.
    CString hex = L"v=";
    BYTE two[2] = {0x0A, 0xFF};
    EXPECT_TRUE(CQorDB::GetHexData(two, 2, hex));
    EXPECT_EQ("v=X'0aff'", DBN(hex));
    // The cast picks the overload for bytes; a bare null pointer could also mean the path.
    EXPECT_FALSE(CQorDB::GetHexData((BYTE*)nullptr, 2, hex));
    coretest::TempDir temp(L"kelmio_hex");
    ASSERT_TRUE(coretest::WriteAll(temp.File(L"b.bin"), coretest::Bytes({0x00, 0x10, 0xab})));
    CString fromFile;
    EXPECT_TRUE(CQorDB::GetHexData(temp.File(L"b.bin"), fromFile));
    EXPECT_EQ("X'0010ab'", DBN(fromFile));
    CString untouched = L"same";
    EXPECT_FALSE(CQorDB::GetHexData(temp.File(L"missing.bin"), untouched));
    EXPECT_EQ("same", DBN(untouched));
    // The literal reads back as the same bytes.
    Exec(db, CString(L"update B set data = ") + fromFile + L" where id = 1");
    ASSERT_TRUE(db.SQL(L"select data from B where id = 1"));
    ASSERT_TRUE(db.GetBlobData(L"data", &data, &length));
    EXPECT_EQ(coretest::Bytes({0x00, 0x10, 0xab}), std::string((const char*)data, (size_t)length));
    delete[] data;
}

TEST(QorDB, ImagesFromBlobsAndFiles)
{
    OdbcFile file("images");
    REQUIRE_DSN(file);
    coretest::TempDir temp(L"kelmio_img");
    DWORD pixels[12];
    // Gives each of the 12 pixels (4 by 3) a colour of its own.
    for (int i = 0; i < 12; ++i)
        pixels[i] = 0x00102030u * (DWORD)i;
    CBitmap source;
    ASSERT_TRUE(source.CreateBitmap(4, 3, 1, 32, pixels));
    EXPECT_FALSE(CQorDB::SaveBitmapFile(nullptr, temp.File(L"a.png")));
    EXPECT_FALSE(CQorDB::SaveBitmapFile(&source, L""));
    // Only the extension differs between the two calls, and the first bytes checked below show
    // that it chose the format.
    ASSERT_TRUE(CQorDB::SaveBitmapFile(&source, temp.File(L"a.png")));
    ASSERT_TRUE(CQorDB::SaveBitmapFile(&source, temp.File(L"a.bmp")));
    EXPECT_NE(nullptr, source.GetSafeHandle()); // stays with its owner
    EXPECT_EQ("\x89PNG", coretest::ReadAll(temp.File(L"a.png")).substr(0, 4));
    EXPECT_EQ("BM", coretest::ReadAll(temp.File(L"a.bmp")).substr(0, 2));
    for (const wchar_t* name : {L"a.png", L"a.bmp"}) {
        CBitmap* loaded = CQorDB::LoadBitmapFile(temp.File(name));
        ASSERT_NE(nullptr, loaded);
        BITMAP bm;
        loaded->GetBitmap(&bm);
        EXPECT_EQ(4, bm.bmWidth);
        EXPECT_EQ(3, bm.bmHeight);
        delete loaded;
    }
    EXPECT_EQ(nullptr, CQorDB::LoadBitmapFile(temp.File(L"missing.png")));
    EXPECT_FALSE(CQorDB::GetUserImageDir().IsEmpty());

    CQorDB db(L"tester", L"secret", L"KelmioTest", file.Unix());
    ASSERT_TRUE(db.OpenConnection()) << DBN(db.GetLastError());
    Exec(db, L"create table I (id integer, pic blob, len integer)");
    Exec(db, L"insert into I values (1, NULL, 0)");
    // Four bytes that no image format accepts, for the failing case at the end.
    Exec(db, L"insert into I values (2, X'00112233', 4)");
    std::string png = coretest::ReadAll(temp.File(L"a.png"));
    ASSERT_TRUE(db.SetBlob(L"I", L"id = 1", L"pic", L"len", (BYTE*)png.data(), (int)png.size()));
    // Ordered by id, so that the real picture comes first and the row without one second.
    ASSERT_TRUE(db.SQL(L"select pic from I order by id"));
    CBitmap* image = db.GetBLOBImage(L"pic");
    ASSERT_NE(nullptr, image);
    BITMAP bm;
    image->GetBitmap(&bm);
    EXPECT_EQ(4, bm.bmWidth);
    EXPECT_EQ(3, bm.bmHeight);
    delete image;
    ASSERT_TRUE(db.NextDataset());
    EXPECT_EQ(nullptr, db.GetBLOBImage(L"pic")); // not an image
}

// Row 2 has the search text in capitals inside its note and row 3 has it as its name, so both case
// and column vary.
TEST(QorDB, TableDescriptionSearchAndExports)
{
    OdbcFile file("exports");
    REQUIRE_DSN(file);
    coretest::TempDir temp(L"kelmio_odbcexp");
    CQorDB db(L"tester", L"secret", L"KelmioTest", file.Unix());
    ASSERT_TRUE(db.OpenConnection()) << DBN(db.GetLastError());
    Exec(db, L"create table P (id integer not null, name text, note text)");
    Exec(db, L"insert into P values (1, 'alpha', 'nothing')");
    Exec(db, L"insert into P values (2, 'beta', 'xABCx')");
    Exec(db, L"insert into P values (3, 'abc', 'x')");

    CStringArray names;
    CWordArray flags;
    CArray<int, int> types;
    ASSERT_TRUE(db.GetTableRows(L"P", &names, &flags, &types));
    ASSERT_EQ(3, (int)names.GetSize());
    EXPECT_EQ("id", DBN(names[0]));
    EXPECT_EQ(0, flags[1]); // the driver reports result columns as nullable
    EXPECT_EQ(SQL_INTEGER, types[0]);
    // Whether the id column is reported as not null is left to the driver; the line expected in
    // the export is built from its answer.
    bool idNotNull = flags[0] != 0;

    CString description = temp.File(L"P.txt");
    // The old content has to be gone after the export; the text is checked from its very start.
    ASSERT_TRUE(coretest::WriteAll(description, "old"));
    ASSERT_TRUE(db.ExportTableRows(L"P", description));
    std::string text = coretest::ReadAll(description);
    EXPECT_EQ(0u, text.find("DSN: KelmioTest\r\nDatabase:" + DBN(file.Unix()) + "\r\ntable: P\r\n\r\n===")) << text;
    EXPECT_NE(std::string::npos, text.find("ROWNAME:\tFLAGS:\r\n"));
    // SQL type 4 labels as code 4.
    std::string idLine = std::string("\r\nid\t") + (idNotNull ? "NOT_NULL " : "") + "LONG \r\n";
    EXPECT_NE(std::string::npos, text.find(idLine)) << text;
    EXPECT_NE(std::string::npos, text.find("\r\nname\t"));
    EXPECT_FALSE(db.GetTableRows(L"NoSuch", &names, &flags, &types));
    // The lists were filled by the call before, so this shows that a failing call empties them.
    EXPECT_EQ(0, (int)names.GetSize());
    // A failed export leaves the old file.
    ASSERT_TRUE(coretest::WriteAll(description, "old"));
    EXPECT_FALSE(db.ExportTableRows(L"NoSuch", description));
    EXPECT_EQ("old", coretest::ReadAll(description));
    // The target folder does not exist, so the description is read but cannot be written.
    EXPECT_FALSE(db.ExportTableRows(L"P", temp.File(L"no\\such\\folder\\P.txt")));

    CString empty = temp.File(L"empty.bin");
    ASSERT_TRUE(db.ExportSelectResults(L"select * from P where id > 99", empty));
    // An empty result still gives a valid export that consists of the row count alone.
    EXPECT_EQ(coretest::Bytes({0, 0, 0, 0}), coretest::ReadAll(empty));
    EXPECT_FALSE(db.ExportSelectResults(L"select nosuch from P", empty));

    CStringArray found;
    // An entry left from before must not survive the search.
    found.Add(L"stale");
    EXPECT_TRUE(db.FindInTable(L"P", L"abc", L"id", found));
    ASSERT_EQ(2, (int)found.GetSize());
    EXPECT_EQ("2", DBN(found[0]));
    EXPECT_EQ("3", DBN(found[1]));
    // A search without a match succeeds with an empty list; only a failing select, as below, gives
    // false.
    EXPECT_TRUE(db.FindInTable(L"P", L"nowhere", L"id", found));
    EXPECT_EQ(0, (int)found.GetSize());
    EXPECT_FALSE(db.FindInTable(L"NoSuch", L"a", L"id", found));
}

TEST(QorDB, QuerySqlFillsResultTables)
{
    OdbcFile file("query");
    REQUIRE_DSN(file);
    CQorDB db(L"tester", L"secret", L"KelmioTest", file.Unix());
    ASSERT_TRUE(db.OpenConnection()) << DBN(db.GetLastError());
    Exec(db, L"create table T (a integer, b text, c integer, d blob)");
    for (int i = 1; i <= 5; ++i) {
        CString s;
        // Row 1 becomes (1, 'b1', 1, X'010a'). Column c is 1 for odd numbers, so the condition c=1
        // matches rows 1, 3 and 5.
        s.Format(L"insert into T values (%d, 'b%d', %d, X'0%d0a')", i, i, i % 2, i);
        Exec(db, s);
    }
    // Each case pairs the parts given to the table with the statement built from them, the column
    // names taken from the field list and the number of rows.
    struct Case
    {
        const wchar_t* fields;
        const wchar_t* table;
        const wchar_t* condition;
        const wchar_t* order;
        bool distinct;
        const char* sql;
        const char* columns;
        int rows;
    } cases[] = {
        {L"a, b", L"T", L"c=1", L"a", true, "SELECT DISTINCT a, b FROM T WHERE c=1 ORDER BY a", "a|b", 3},
        {L"t.a AS first, max(b,c), c", L"T t", L"", L"", false, "SELECT t.a AS first, max(b,c), c FROM T t",
         "first|max(b,c)|c", 5},
        {L"max(b, c)", L"T", L"", L"", false, "SELECT max(b, c) FROM T", "c)", 5},
        // A whole statement in the field list is split like a field list.
        {L"select count(*) as n from T", L"", L"", L"", false, "select count(*) as n from T", "T", 1},
    };
    for (const Case& c : cases) {
        CDBResultTable t(c.fields, c.table, c.condition, c.order, L"", -1);
        t.SetDistinct(c.distinct);
        EXPECT_TRUE(db.QuerySQL(&t)) << DBN(t.GetError());
        EXPECT_EQ(c.sql, DBN(t.GetSQL()));
        std::string columns;
        for (int i = 0; i < t.GetColCount(); ++i)
            columns += (i ? "|" : "") + DBN(t.GetColName(i));
        EXPECT_EQ(c.columns, columns) << DBN(c.fields);
        EXPECT_EQ(c.rows, t.GetRowCount()) << DBN(c.fields);
        EXPECT_EQ(&db, t.GetDB());
        EXPECT_TRUE(t.GetQueryOK());
        EXPECT_FALSE(t.GetDistinct()); // reset by the query
    }

    CDBResultTable freeSelect;
    // The lower-case "as" makes the alias the column name, and the values are then read under that
    // name.
    freeSelect.SetSQL(L"select a as x, b from T order by a", -1);
    ASSERT_TRUE(db.QuerySQL(&freeSelect));
    EXPECT_EQ("select a as x, b from T order by a", DBN(freeSelect.GetSQL()));
    ASSERT_EQ(2, freeSelect.GetColCount());
    EXPECT_EQ("x", DBN(freeSelect.GetColName(0)));
    EXPECT_EQ("b", DBN(freeSelect.GetColName(1)));
    EXPECT_EQ("b1", DBN(freeSelect.GetValue(1, 0)));
    EXPECT_EQ(0, freeSelect.GetRowState(0));

    CDBResultTable upperAs;
    upperAs.SetSQL(L"select a AS x from T", -1);
    db.QuerySQL(&upperAs); // the columns "a", "AS" and "x" do not all exist
    ASSERT_EQ(3, upperAs.GetColCount());
    EXPECT_EQ("AS", DBN(upperAs.GetColName(1)));

    CDBResultTable braces;
    braces.FreeSelect(L"a, d", L"select {} from T where a > 3", -1);
    ASSERT_TRUE(db.QuerySQL(&braces));
    EXPECT_EQ("select a, d from T where a > 3", DBN(braces.GetSQL()));
    EXPECT_EQ(2, braces.GetRowCount());

    // Five rows meet a limit of 2, with d as the data column, so this covers the limit and the
    // blocks together.
    CDBResultTable limited(L"a, b, d", L"T", L"", L"a", L"d", 2);
    ASSERT_TRUE(db.QuerySQL(&limited));
    EXPECT_EQ(2, limited.GetRowCount());
    EXPECT_TRUE(limited.GetLimitTriggered());
    // The block belongs to the current row: 2 bytes of X'010a' here, and X'020a' after moving on.
    ASSERT_EQ(2u, limited.GetDataLength());
    EXPECT_EQ(0x01, limited.GetDataField()[0]);
    EXPECT_EQ("", DBN(limited.GetValue(2, 0))); // the key column's value goes into the block only
    limited.NextDataSet();
    EXPECT_EQ(0x02, limited.GetDataField()[0]);

    // A limit of 0 still runs the select and sets up the columns but reads no row.
    CDBResultTable none(L"a", L"T", L"", L"", L"", 0);
    ASSERT_TRUE(db.QuerySQL(&none));
    EXPECT_EQ(1, none.GetColCount());
    EXPECT_EQ(0, none.GetRowCount());

    CDBResultTable bad(L"nosuch", L"T", L"", L"", L"", -1);
    EXPECT_FALSE(db.QuerySQL(&bad));
    EXPECT_FALSE(bad.GetQueryOK());
    EXPECT_EQ(0u, DBN(bad.GetError()).find("Error in SELECT statement")) << DBN(bad.GetError());
    // The message has moved to the table, so the connection has none left.
    EXPECT_EQ("", DBN(db.GetLastError()));
    EXPECT_FALSE(db.QuerySQL(nullptr));
}

// Marks one row for each state and checks the table afterwards through a plain select and a second
// connection.
TEST(QorDB, WriteSqlByRowState)
{
    OdbcFile file("write");
    REQUIRE_DSN(file);
    CQorDB db(L"tester", L"secret", L"KelmioTest", file.Unix());
    ASSERT_TRUE(db.OpenConnection()) << DBN(db.GetLastError());
    Exec(db, L"create table W (id text, name text)");
    Exec(db, L"insert into W values ('1', 'Smith')");
    Exec(db, L"insert into W values ('2', 'Jones')");
    Exec(db, L"insert into W values ('3', 'Brown')");
    ASSERT_TRUE(db.Commit());

    CDBResultTable t(L"id, name", L"W", L"", L"id", L"", -1);
    ASSERT_TRUE(db.QuerySQL(&t));
    ASSERT_EQ(3, t.GetRowCount());
    // Row 1 holds the old values of the changed row 2 (Jones -> O'Neil).
    t.SetValue(1, 2, L"O'Neil");
    t.SetValue(0, 2, L"2");
    t.SetRowState(2, 1);
    t.SetValue(0, 1, L"2");
    t.SetValue(1, 1, L"Jones");
    int added = t.InsertRow();
    t.SetValue(0, added, L"4");
    t.SetValue(1, added, L"D'Arcy");
    t.SetRowState(added, 2);
    // The marks give three statements in row order: delete Smith, change Jones, insert the new
    // row. Brown's cells were overwritten in the result table only, so he stays in the database.
    t.SetRowState(0, 3); // delete Smith
    int odd = t.InsertRow();
    t.SetRowState(odd, 7); // an unknown state writes nothing
    EXPECT_TRUE(db.WriteSQL(&t, true)) << DBN(t.GetError());
    EXPECT_TRUE(t.GetQueryOK());
    // Writing does not reset the states, so a second WriteSQL on this table would send the same
    // statements again.
    EXPECT_EQ(3, t.GetRowState(0));
    ASSERT_TRUE(db.SQL(L"select id, name from W order by id"));
    std::string rows;
    while (db.HasData()) {
        rows += DBN(db.GetField(L"id")) + ":" + DBN(db.GetField(L"name")) + " ";
        db.NextDataset();
    }
    EXPECT_EQ("2:O'Neil 3:Brown 4:D'Arcy ", rows);
    EXPECT_EQ(3, CountFromOutside(file, L"W")); // committed
    // This table was never queried and so has no connection, which WriteSQL refuses.
    CDBResultTable unowned(L"id", L"W", L"", L"", L"", -1);
    EXPECT_FALSE(db.WriteSQL(&unowned, true));
    EXPECT_FALSE(db.WriteSQL(nullptr, true));
}

TEST(QorDB, WriteSqlStopsAndRollsBackAtTheFirstFailure)
{
    OdbcFile file("rollback");
    REQUIRE_DSN(file);
    CQorDB db(L"tester", L"secret", L"KelmioTest", file.Unix());
    ASSERT_TRUE(db.OpenConnection()) << DBN(db.GetLastError());
    Exec(db, L"create table R (id text)");
    for (int i = 1; i <= 5; ++i) {
        CString s;
        s.Format(L"insert into R values ('%d')", i);
        Exec(db, s);
    }
    // The trigger makes the deletion of '3' fail, so the error falls in the middle of the five
    // deletes.
    Exec(db, L"create trigger NoThree before delete on R when old.id = '3' begin select raise(abort, 'kept'); end");
    // Commits the rows and the trigger first, or the rollback under test would take them away as
    // well.
    ASSERT_TRUE(db.Commit());
    CDBResultTable t(L"id", L"R", L"", L"id", L"", -1);
    ASSERT_TRUE(db.QuerySQL(&t));
    // Marks all five rows for deletion; the rows come ordered by id, so the third statement is the
    // one that fails.
    for (int r = 0; r < 5; ++r)
        t.SetRowState(r, 3);
    EXPECT_FALSE(db.WriteSQL(&t, true));
    EXPECT_FALSE(t.GetQueryOK());
    EXPECT_NE(std::string::npos, DBN(t.GetError()).find("kept")) << DBN(t.GetError());
    EXPECT_EQ("", DBN(db.GetLastError()));
    // The two deletes before were rolled back, the last two never ran.
    EXPECT_EQ(5, Count(db, L"select count(*) from R"));
    // The other connection sees all five rows too, so nothing was committed before the failure.
    EXPECT_EQ(5, CountFromOutside(file, L"R"));
}

// Writes the export of a query over rows with umlauts, an empty text and a
// null for the decoding on the Linux side (odbc_export_check.py), which
// compares it with what Python's sqlite3 reads from the same file.
TEST(QorDBProgram, ExportSelectResults)
{
    // Both paths come from the calling script; without them the test is skipped, not failed.
    const wchar_t* out = _wgetenv(L"KELMIO_ODBC_EXPORT");
    const wchar_t* dbPath = _wgetenv(L"KELMIO_ODBC_EXPORT_DB");
    if (!out || !dbPath)
        GTEST_SKIP() << "runs inside OdbcExport.Python";
    CQorDB db(L"tester", L"secret", L"KelmioTest", dbPath);
    ASSERT_TRUE(db.OpenConnection()) << DBN(db.GetLastError());
    // The database path is given from outside, so the file may still hold the table from an
    // earlier run.
    Exec(db, L"drop table if exists E");
    Exec(db, L"create table E (id integer, name text, city text)");
    Exec(db, L"insert into E values (1, 'Müller', 'Köln')");
    Exec(db, L"insert into E values (2, '', NULL)");
    // A quote, a semicolon and double quotes inside a value show that the export keeps such
    // characters as they are.
    Exec(db, L"insert into E values (3, 'O''Neil; \"x\"', 'Zürich')");
    // The other program reads the file through its own connection and would not see uncommitted
    // rows.
    ASSERT_TRUE(db.Commit());
    ASSERT_TRUE(db.ExportSelectResults(L"select id, name, city as Stadt from E order by id", out));
}
