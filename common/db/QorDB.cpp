// The ODBC front end: connection, transactions, statements, the error row
// and the query log.
#include "QorDB.h"
#include "DBResultTable.h"
#include "FieldList.h"
#include "CorePrompt.h"
#include "StringHelper.h"
#include "XFile.h"
#include <mmsystem.h>

namespace {
// Both variables are shared by all CQorDB objects of the process, while the switch and the size
// limit belong to each object. The list is therefore trimmed to the limit of whichever object logs
// next.
CStringArray g_QueryLog;
CString g_QueryLogFile;

// Local time, day first for the query log and year first for the error row.
CString NowText(bool german)
{
    COleDateTime now = COleDateTime::GetCurrentTime();
    CString text;
    if (german)
        text.Format(L"%.2d.%.2d.%.4d %.2d:%.2d:%.2d", now.GetDay(), now.GetMonth(), now.GetYear(), now.GetHour(),
                    now.GetMinute(), now.GetSecond());
    else
        text.Format(L"%.4d-%.2d-%.2d %.2d:%.2d:%.2d", now.GetYear(), now.GetMonth(), now.GetDay(), now.GetHour(),
                    now.GetMinute(), now.GetSecond());
    return text;
}
} // namespace

// Only stores settings; the connection is made by OpenConnection. The times are milliseconds: a
// SELECT more than 1000 after the last activity commits first, and a result set counts as idle
// after 1500.
CQorDB::CQorDB(CString user, CString password, CString dataSource, CString database)
    : m_pDB(nullptr), m_strUser(user), m_strPassword(password), m_strDatabase(database),
      m_strDataSource(dataSource), m_pRecordset(nullptr), m_bErrorPrompt(false), m_bCommitEnabled(true),
      m_bLocked(false), m_bErrorSinceCommit(false), m_bKeepConnection(true), m_bAutoReconnect(true),
      m_bLogQueries(false), m_bModified(false), m_dwLastActivity(0), m_dwPauseBeforeQuery(1000),
      m_dwStatementStart(0), m_dwIdleDetection(1500), m_nLogSize(20)
{
}

// Delegating first sets both pointers to null, which I_CopySettings leaves untouched.
CQorDB::CQorDB(const CQorDB& other) : CQorDB() { I_CopySettings(other); }

// An open connection of the target stays open on its old database, although m_strConnect now holds
// the text of the other object, which a later Reconnect would use.
CQorDB& CQorDB::operator=(const CQorDB& other)
{
    if (this != &other)
        I_CopySettings(other);
    return *this;
}

// Settings, texts and flags; never the connection or the result set, which
// stay with the object that made them.
void CQorDB::I_CopySettings(const CQorDB& o)
{
    m_strUser = o.m_strUser;
    m_strPassword = o.m_strPassword;
    m_strDatabase = o.m_strDatabase;
    m_strConnect = o.m_strConnect;
    m_strDataSource = o.m_strDataSource;
    m_strLastError = o.m_strLastError;
    m_bErrorPrompt = o.m_bErrorPrompt;
    m_bCommitEnabled = o.m_bCommitEnabled;
    m_bLocked = o.m_bLocked;
    m_bErrorSinceCommit = o.m_bErrorSinceCommit;
    m_bKeepConnection = o.m_bKeepConnection;
    m_bAutoReconnect = o.m_bAutoReconnect;
    m_bLogQueries = o.m_bLogQueries;
    m_bModified = o.m_bModified;
    m_dwLastActivity = o.m_dwLastActivity;
    m_dwPauseBeforeQuery = o.m_dwPauseBeforeQuery;
    m_dwStatementStart = o.m_dwStatementStart;
    m_dwIdleDetection = o.m_dwIdleDetection;
    m_nLogSize = o.m_nLogSize;
}

// Closing commits, so destroying an object keeps pending changes unless commits are locked.
CQorDB::~CQorDB() { CloseConnection(); }

// Takes effect at the next OpenConnection without a connect string. m_strConnect is not rebuilt
// here, so Reconnect still uses the earlier data.
void CQorDB::SetConnectionData(CString user, CString password, CString dataSource, CString database)
{
    m_strUser = user;
    m_strPassword = password;
    m_strDataSource = dataSource;
    m_strDatabase = database;
}

bool CQorDB::IsConnected() const { return m_pDB != nullptr && m_pDB->IsOpen(); }

// ";", "{" and "}" are refused before they reach a connect string
// (OpenConnection): braces would keep them inside the value only for a
// driver that honours them, and the SQLite driver does not, so "u;DATABASE=x"
// would open another database. What remains here is quoted for the drivers
// that read braces.
CString CQorDB::QuoteConnectValue(CString value)
{
    CString trimmed = value;
    // Blanks at either end also call for braces: Trim shortens the copy, the lengths differ and
    // the value is not plain.
    bool plain = trimmed.Trim().GetLength() == value.GetLength();
    for (int i = 0; plain && i < value.GetLength(); ++i)
        plain = wcschr(L"[]{}(),;?*=!@", value[i]) == nullptr;
    if (plain)
        return value;
    // A closing brace inside the value is doubled so that it does not end the value: "a}b" becomes
    // "{a}}b}".
    value.Replace(L"}", L"}}");
    return L"{" + value + L"}";
}

CString CQorDB::MaskSecrets(CString connect)
{
    // The search runs on an upper-case copy and the masking on the original, so both must keep the
    // same length and positions.
    CString upper = connect;
    upper.MakeUpper();
    for (const wchar_t* key : {L"PWD=", L"PASSWORD="}) {
        int keyLength = (int)wcslen(key);
        for (int pos = upper.Find(key); pos >= 0; pos = upper.Find(key, pos + 1)) {
            // Only where an attribute starts.
            if (pos > 0 && upper[pos - 1] != L';' && upper[pos - 1] != L' ')
                continue;
            // In "UID=u;PWD=ab;DATABASE=d" the key is found at 6, so the value starts at 10 and
            // ends before the semicolon at 12; two stars replace it.
            int i = pos + keyLength, end = i;
            if (i < connect.GetLength() && connect[i] == L'{') {
                // A braced value ends at a single "}" ("}}" stands for one).
                for (end = i + 1; end < connect.GetLength(); ++end) {
                    if (connect[end] == L'}') {
                        // For "{a}}b}" the pair is stepped over and the last brace ends the value,
                        // so all six characters are masked. Without a closing brace the mask runs
                        // to the end of the text.
                        if (end + 1 < connect.GetLength() && connect[end + 1] == L'}')
                            ++end;
                        else {
                            ++end;
                            break;
                        }
                    }
                }
            } else {
                while (end < connect.GetLength() && connect[end] != L';')
                    ++end;
            }
            // Masking the upper-case copy as well keeps later searches from finding a key inside a
            // value that is already hidden.
            for (int k = i; k < end; ++k) {
                connect.SetAt(k, L'*');
                upper.SetAt(k, L'*');
            }
        }
    }
    return connect;
}

bool CQorDB::OpenConnection(CString connect, CString extra)
{
    m_bErrorSinceCommit = false;
    // An existing connection object is not replaced; CloseConnection has to come first.
    if (m_pDB)
        return false;
    // Only values that are put together below are checked. A connect string passed by the caller
    // is used as it stands.
    if (connect.IsEmpty()) {
        for (const CString* value : {&m_strDataSource, &m_strUser, &m_strPassword, &m_strDatabase}) {
            if (value->FindOneOf(L";{}") >= 0) {
                PromptError(L"Connection REFUSED",
                            L"A data source, user, password or database holds ';', '{' or '}', which the driver "
                            L"may read as the start of another connection attribute; the connection is not made.",
                            L"<n/a>");
                return false;
            }
        }
    }
    // extra follows the database value directly and unquoted, so it has to bring its own leading
    // semicolon.
    m_strConnect.Format(L"DSN=%s;UID=%s;PWD=%s;DATABASE=%s%s", QuoteConnectValue(m_strDataSource).GetString(),
                        QuoteConnectValue(m_strUser).GetString(), QuoteConnectValue(m_strPassword).GetString(),
                        QuoteConnectValue(m_strDatabase).GetString(), extra.GetString());
    if (!connect.IsEmpty())
        m_strConnect = connect;
    // These three settings are required even when the caller passes a complete connect string; an
    // empty password is accepted.
    if (m_strDatabase.IsEmpty() || m_strUser.IsEmpty() || m_strDataSource.IsEmpty())
        return false;
    m_pDB = new CDatabase();
    try {
        if (m_pDB->OpenEx(m_strConnect, CDatabase::noOdbcDialog)) {
            m_dwLastActivity = GetTickCount();
            // From here on a transaction is open; Commit and Rollback each start the next one.
            m_pDB->BeginTrans();
            return true;
        }
    } catch (CDBException* e) {
        CString message;
        // The driver's texts are copied into the message before Delete frees the exception, and
        // the password is masked because the message is shown and kept as the last error.
        message.Format(L"<n/a>\n\nConnect:\n%s\n\nError:\n%s\n\nOrigin:\n%s", MaskSecrets(m_strConnect).GetString(),
                       e->m_strError.GetString(), e->m_strStateNativeOrigin.GetString());
        e->Delete();
        delete m_pDB;
        m_pDB = nullptr;
        PromptError(L"Connection FAILURE", message, L"<n/a>");
        return false;
    }
    // Reached when OpenEx returns false without throwing. The pointer must be null again, or the
    // next OpenConnection would refuse to start.
    delete m_pDB;
    m_pDB = nullptr;
    return false;
}

void CQorDB::CloseConnection()
{
    if (!m_pDB)
        return;
    // Pending changes are committed before closing; while commits are locked, Commit returns
    // without sending anything.
    if (m_pDB->IsOpen())
        Commit();
    // The recordset refers to m_pDB, so it has to be closed and deleted before the database
    // object.
    if (m_pRecordset) {
        m_pRecordset->Cancel();
        m_pRecordset->Close();
        delete m_pRecordset;
        m_pRecordset = nullptr;
    }
    // Up to five tries with 50 ms between them; an exception ends the tries early.
    for (int attempt = 0; attempt < 5 && m_pDB->IsOpen(); ++attempt) {
        try {
            m_pDB->Close();
        } catch (CException* e) {
            e->Delete();
            break;
        }
        if (m_pDB->IsOpen())
            Sleep(50);
    }
    if (m_pDB->IsOpen())
        CorePrompt(::GetActiveWindow(), L"Die SAP-Verbindung konnte nicht geschlossen werden", MB_ICONERROR);
    delete m_pDB;
    m_pDB = nullptr;
}

void CQorDB::Reconnect()
{
    // With a kept connection only the activity time is renewed.
    if (m_bKeepConnection) {
        m_dwLastActivity = GetTickCount();
        return;
    }
    // This also commits and deletes the result set, so rows of an earlier SELECT are gone after a
    // reconnect.
    CloseConnection();
    bool ok = false;
    m_pDB = new CDatabase();
    try {
        ok = m_pDB->OpenEx(m_strConnect, CDatabase::noOdbcDialog) != FALSE;
    } catch (CDBException* e) {
        e->Delete();
        ok = false;
    }
    if (ok) {
        m_pDB->BeginTrans();
        m_dwLastActivity = GetTickCount();
        return;
    }
    // With m_pDB null, IsConnected returns false, which SQL checks right after calling Reconnect.
    delete m_pDB;
    m_pDB = nullptr;
    CorePrompt(::GetActiveWindow(), L"Failed to reconnect databse after timeout period.", MB_ICONERROR);
    m_dwLastActivity = 0;
}

bool CQorDB::Commit()
{
    m_bModified = false;
    // While LockCommit is in force, callers get success although nothing was committed, so code
    // that commits on its own can run inside a larger transaction.
    if (!m_bCommitEnabled)
        return true;
    if (!IsConnected())
        return false;
    m_dwLastActivity = GetTickCount();
    m_bErrorSinceCommit = false;
    bool ok = m_pDB->CommitTrans() != FALSE;
    // A transaction stays open also when the commit failed.
    m_pDB->BeginTrans();
    return ok;
}

bool CQorDB::Rollback()
{
    // LockCommit is not consulted here: a rollback takes effect even while commits are locked.
    if (!IsConnected())
        return false;
    m_dwLastActivity = GetTickCount();
    bool ok = m_pDB->Rollback() != FALSE;
    m_pDB->BeginTrans();
    return ok;
}

// Committing makes the present state the one a later Rollback returns to. While commits are locked
// the point does not move.
void CQorDB::SetRollbackPoint() { Commit(); }

void CQorDB::PromptError(CString error, CString databaseMessage, CString statement)
{
    CString text;
    text.Format(L"DB Error: %s\n\n Database Msg:\n%s\n\nSQL:\n%s", error.GetString(), databaseMessage.GetString(),
                statement.GetString());
    // The last error is recorded whether or not the prompt is on; the statement appears only in
    // the prompt.
    m_strLastError.Format(L"%s => %s", error.GetString(), databaseMessage.GetString());
    if (m_bErrorPrompt)
        CorePrompt(::GetActiveWindow(), text, MB_ICONERROR);
}

void CQorDB::CheckCode(int) {}

// The row goes in with bound parameters, so that the failed statement is
// stored as it was, whatever quotes it holds.
void CQorDB::I_WriteErrorRow(const CString& statement, const CString& error)
{
    // A statement handle of its own on the same connection leaves the open recordset alone. The
    // row belongs to the current transaction, so a rollback removes it too. m_pDB must be open
    // here.
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, m_pDB->m_hdbc, &stmt)))
        return;
    CString time = NowText(false);
    SQLINTEGER user = -1;
    // SQLBindParameter keeps the addresses of texts, lengths and user, and SQLExecute reads them
    // later, so they must live until then.
    SQLLEN timeLength = SQL_NTS, userLength = 0, statementLength = SQL_NTS, errorLength = SQL_NTS;
    auto bindText = [&](SQLUSMALLINT n, const CString& text, SQLLEN* length) {
        // An empty text is declared with size 1, since drivers may refuse a size of 0.
        SQLULEN size = (SQLULEN)(text.GetLength() > 0 ? text.GetLength() : 1);
        return SQL_SUCCEEDED(SQLBindParameter(stmt, n, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR, size, 0,
                                              (SQLPOINTER)text.GetString(), 0, length));
    };
    // The chain stops at the first step that fails, and the handle is freed below in either case.
    bool ok =
        SQL_SUCCEEDED(SQLPrepareW(stmt, (SQLWCHAR*)L"insert into tErrorSQL (TimeCode, User, Statement, Error) "
                                                 L"values (?, ?, ?, ?)",
                                  SQL_NTS)) &&
        bindText(1, time, &timeLength) &&
        SQL_SUCCEEDED(SQLBindParameter(stmt, 2, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &user, 0,
                                       &userLength)) &&
        bindText(3, statement, &statementLength) && bindText(4, error, &errorLength) &&
        SQL_SUCCEEDED(SQLExecute(stmt));
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    if (ok)
        m_bErrorSinceCommit = true;
}

// The first word of the statement chooses the path: SELECT opens the result set, COMMIT and
// ROLLBACK use the transaction calls, and the rest is executed directly. With logging on, a
// statement is logged even if there is no connection to run it.
bool CQorDB::SQL(CString statement, bool ignoreLock)
{
    if (m_bLogQueries)
        Log(statement);
    if (!IsConnected())
        return false;
    while (m_bLocked && !ignoreLock)
        Sleep(5);
    I_NonIdle();
    DWORD now = GetTickCount();

    CString text = statement;
    text.Trim();
    // Only a blank ends the first word, so a keyword is recognised when a blank follows it or it
    // stands alone.
    int blank = text.Find(L' ');
    CString first = blank < 0 ? text : text.Left(blank);
    first.Trim();
    first.MakeUpper();

    if (first == L"SELECT") {
        // The tick count wraps after 49 days; an earlier "now" counts as a pause.
        if (now < m_dwLastActivity || now > m_dwLastActivity + m_dwPauseBeforeQuery) {
            Commit();
            if (!m_bKeepConnection)
                Reconnect();
            // Reconnect may have failed and left no connection.
            if (!IsConnected())
                return false;
        }
        m_dwLastActivity = now;
        try {
            // There is one recordset per object, so a new SELECT discards the rows of the previous
            // one. It is null again after a reconnect, because CloseConnection deletes it.
            if (m_pRecordset) {
                m_pRecordset->Cancel();
                m_pRecordset->Close();
                m_pRecordset->m_pDatabase = m_pDB;
            } else {
                m_pRecordset = new CRecordset(m_pDB);
            }
            if (m_pRecordset->Open(AFX_DB_USE_DEFAULT_TYPE, statement, CRecordset::none))
                return true;
            m_pRecordset->Close();
            return false;
        } catch (CDBException* e) {
            PromptError(L"Error in SELECT statement", e->m_strError, statement);
            CheckCode(e->m_nRetCode);
            e->Delete();
            return false;
        }
    }

    // COMMIT and ROLLBACK go through the transaction calls only: the same
    // text run on the connection as well would end the driver's transaction
    // behind its back, and its own commit then fails.
    if (first == L"COMMIT")
        return Commit();
    if (first == L"ROLLBACK")
        return Rollback();
    if (first == L"INSERT" || first == L"UPDATE")
        m_bModified = true;
    try {
        m_pDB->ExecuteSQL(statement);
        m_dwLastActivity = GetTickCount();
    } catch (CDBException* e) {
        PromptError(L"Error in SQL statement", e->m_strError, statement);
        CheckCode(e->m_nRetCode);
        // The text is copied because Delete frees the exception, while the error row is written
        // afterwards.
        CString error = e->m_strError;
        e->Delete();
        I_WriteErrorRow(statement, error);
        return false;
    }
    return true;
}

// True only when there is a current row to read; the move methods below use it for their result.
bool CQorDB::HasData() { return IsConnected() && m_pRecordset && m_pRecordset->IsOpen() && !m_pRecordset->IsEOF(); }

bool CQorDB::NextDataset()
{
    if (!IsConnected() || !m_pRecordset || !m_pRecordset->IsOpen())
        return false;
    // Fetching the next row restarts the idle time, so a result set that is being read does not
    // count as idle.
    I_NonIdle();
    m_pRecordset->MoveNext();
    return HasData();
}

bool CQorDB::PreviousDataset()
{
    if (!IsConnected() || !m_pRecordset || !m_pRecordset->IsOpen())
        return false;
    m_pRecordset->MovePrev();
    // Before the first row IsEOF is false, so HasData alone would still report a row; IsBOF
    // catches that.
    return HasData() && !m_pRecordset->IsBOF();
}

bool CQorDB::FirstDataset()
{
    if (!IsConnected() || !m_pRecordset || !m_pRecordset->IsOpen())
        return false;
    m_pRecordset->MoveFirst();
    return HasData();
}

bool CQorDB::LastDataset()
{
    if (!IsConnected() || !m_pRecordset || !m_pRecordset->IsOpen())
        return false;
    m_pRecordset->MoveLast();
    return HasData();
}

bool CQorDB::IsIdle()
{
    // Without a result set, or once its rows are used up, the object is idle at once, whatever the
    // time.
    if (!IsConnected() || !m_pRecordset || !m_pRecordset->IsOpen() || m_pRecordset->IsEOF())
        return true;
    // The unsigned difference stays right when the clock wraps: from 0xFFFFFF00 to 0x00000100 it
    // is 512, which is not idle at a limit of 1500. The start time must come from timeGetTime as
    // well, not from GetTickCount.
    return timeGetTime() - m_dwStatementStart > m_dwIdleDetection;
}

void CQorDB::I_NonIdle() { m_dwStatementStart = timeGetTime(); }

// Returns the former state so that nested callers can restore it: keep the result of
// LockCommit(true) and pass it back at the end.
bool CQorDB::LockCommit(bool lock)
{
    bool wasLocked = !m_bCommitEnabled;
    m_bCommitEnabled = !lock;
    return wasLocked;
}

// Moves the start of the pause that SQL measures, so the next SELECT does not commit merely
// because time has passed.
void CQorDB::KeepAlive() { m_dwLastActivity = GetTickCount(); }

DWORD CQorDB::GetLastReconnectTimeExpired() const { return m_dwLastActivity - GetTickCount(); }

void CQorDB::SetLogQueries(bool on, int logSize)
{
    m_bLogQueries = on;
    m_nLogSize = logSize;
}

// Data source, database and statement only: the connect string with its
// credentials never reaches the log.
void CQorDB::Log(CString statement)
{
    // At a limit of 20 with 20 entries the oldest goes before the new one is added. A limit of 0
    // empties the list and keeps nothing in memory, but the file below still gets the entry.
    while (g_QueryLog.GetSize() > 0 && g_QueryLog.GetSize() >= m_nLogSize)
        g_QueryLog.RemoveAt(0);
    CString entry;
    entry.Format(L"%s (%s: %s) => %s", NowText(true).GetString(), m_strDataSource.GetString(),
                 m_strDatabase.GetString(), statement.GetString());
    if (m_nLogSize > 0)
        g_QueryLog.Add(entry);
    if (!g_QueryLogFile.IsEmpty()) {
        CXFile file;
        // modeNoTruncate keeps the existing contents and the seek to the end appends. The file is
        // opened for one entry at a time and not held between statements.
        if (file.Open(g_QueryLogFile, CFile::modeWrite | CFile::modeCreate | CFile::modeNoTruncate |
                                          CFile::shareDenyNone)) {
            file.Seek(0, CFile::end);
            file.WriteLine(entry);
            file.Close();
        }
    }
}

void CQorDB::SetLogQueriesFile(CString path, bool deleteFile)
{
    g_QueryLogFile = path;
    // An empty path switches off logging altogether for this object, including the list in memory.
    m_bLogQueries = !path.IsEmpty();
    if (path.IsEmpty())
        return;
    if (deleteFile)
        DeleteFileW(path);
    if (!CXFile::IsFileAccessable(path)) {
        CXFile file;
        if (file.Open(path, CFile::modeWrite | CFile::modeCreate))
            file.Close();
    }
}

// Hands out the shared list itself, not a copy; it must not be deleted, and later statements
// change it.
CStringArray* CQorDB::GetLog() { return &g_QueryLog; }

// ---- settings and typed fields ----

int CQorDB::GetIntField(CString name) { return (int)CStringHelper::ToDWord(GetField(name)); }
int CQorDB::GetIntField(int column) { return (int)CStringHelper::ToDWord(GetField(column)); }

// Text without a leading number gives 0, "12abc" gives 12, and values out of range are clamped to
// the 64-bit limits.
long long CQorDB::GetInt64Field(CString name) { return _wcstoi64(GetField(name), nullptr, 10); }

bool CQorDB::GetBoolField(CString name) { return GetIntField(name) > 0; }

int CQorDB::GetList(CString name, CNoxArray<int, int>& list, CString separator, bool clear, bool unique, bool sort)
{
    return I_FieldList::Split(GetField(name), list, separator, clear, unique, sort);
}

int CQorDB::GetList(CString name, CNoxArray<CString, CString>& list, CString separator, bool clear, bool unique,
                    bool sort)
{
    return I_FieldList::Split(GetField(name), list, separator, clear, unique, sort);
}
