/*
 * Connects to databases through ODBC and copies query results into memory. A database must be open
 * before statements run on it. Opening a recordset executes its SQL on a short-lived statement
 * handle, describes the columns, then stores every row as text, with raw bytes for binary columns.
 * The statement is gone once Open returns, so moving and reading work on the stored rows alone,
 * and typed values are parsed from the text when asked for. Failed connects, statements and
 * lookups throw CDBException pointers; the transaction methods report failure by their return
 * value.
 */
#include "AfxDB.h"
#include <stdlib.h>

namespace {
// One environment for every connection of the process.
SQLHENV SharedEnvironment()
{
    // Initialised once, on first use, even with several threads. If the allocation fails the null
    // handle is kept, and each later OpenEx of a closed database throws.
    static SQLHENV env = [] {
        SQLHENV h = SQL_NULL_HENV;
        // The ODBC version must be set before a connection handle is allocated from the
        // environment; the driver manager refuses the allocation otherwise.
        if (SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &h)))
            SQLSetEnvAttr(h, SQL_ATTR_ODBC_VERSION, (SQLPOINTER)SQL_OV_ODBC3, 0);
        return h;
    }();
    return env;
}

// Owns a statement handle.
class Statement
{
public:
    explicit Statement(SQLHDBC dbc) : m_h(SQL_NULL_HSTMT)
    {
        // On failure there is no statement to ask, so the diagnostics come from the connection.
        SQLRETURN r = SQLAllocHandle(SQL_HANDLE_STMT, dbc, &m_h);
        if (!SQL_SUCCEEDED(r))
            AfxThrowDBException(r, SQL_HANDLE_DBC, dbc);
    }
    // Also runs when an exception unwinds, which frees the handle and closes its cursor on each
    // error path.
    ~Statement()
    {
        if (m_h != SQL_NULL_HSTMT)
            SQLFreeHandle(SQL_HANDLE_STMT, m_h);
    }
    // A copy would free the same handle twice.
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    SQLHSTMT Get() const { return m_h; }

private:
    SQLHSTMT m_h;
};

bool IsBinaryType(SWORD type) { return type == SQL_BINARY || type == SQL_VARBINARY || type == SQL_LONGVARBINARY; }

// Reads one column of the fetched row whole, in pieces for long values.
void ReadColumn(SQLHSTMT stmt, SQLUSMALLINT column, bool binary, bool* isNull, CString* text,
                std::vector<BYTE>* data)
{
    *isNull = true;
    BYTE buffer[4096];
    SQLSMALLINT cType = binary ? SQL_C_BINARY : SQL_C_WCHAR;
    std::vector<BYTE> bytes;
    for (;;) {
        SQLLEN indicator = 0;
        // Repeated calls for the same column continue where the last one stopped, which is how
        // values longer than the buffer arrive.
        SQLRETURN r = SQLGetData(stmt, column, cType, buffer, sizeof(buffer), &indicator);
        if (r == SQL_NO_DATA)
            break;
        if (!SQL_SUCCEEDED(r))
            AfxThrowDBException(r, SQL_HANDLE_STMT, stmt);
        // Leaves *isNull true and the outputs untouched; a fresh Cell is already empty.
        if (indicator == SQL_NULL_DATA)
            return;
        *isNull = false;
        // For text the driver ends every piece with a terminator, which takes room but is no data.
        size_t room = binary ? sizeof(buffer) : sizeof(buffer) - sizeof(wchar_t);
        // The indicator tells what was left before this call, not what was delivered. With
        // two-byte characters, 10000 bytes of text arrive as 4094, 4094 and 1812.
        size_t got = (indicator == SQL_NO_TOTAL || (size_t)indicator > room) ? room : (size_t)indicator;
        bytes.insert(bytes.end(), buffer, buffer + got);
        // Plain success marks the last piece; a truncated one returns SQL_SUCCESS_WITH_INFO and
        // the loop goes on.
        if (r == SQL_SUCCESS)
            break;
    }
    if (binary) {
        data->swap(bytes);
        text->Empty();
        static const wchar_t digits[] = L"0123456789ABCDEF";
        // High half first: 0x3F gives "3F".
        for (BYTE b : *data) {
            *text += digits[b >> 4];
            *text += digits[b & 15];
        }
    } else {
        // Two zero bytes make one UTF-16 terminator, needed because the pieces were stored without
        // theirs; an empty value thus becomes an empty string.
        bytes.push_back(0);
        bytes.push_back(0);
        *text = CString((const wchar_t*)bytes.data());
    }
}
} // namespace

// ---- CDBException ----------------------------------------------------------------

CDBException::CDBException(RETCODE retCode) : m_nRetCode(retCode) {}

// Uses only the first diagnostic record. Without a handle or a record it falls back to a fixed
// German text chosen by m_nRetCode, and m_strStateNativeOrigin is left as it was.
void CDBException::BuildErrorString(SQLSMALLINT handleType, SQLHANDLE handle)
{
    SQLWCHAR state[6] = {0}, message[2048] = {0};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    if (handle && SQL_SUCCEEDED(SQLGetDiagRecW(handleType, handle, 1, state, &native, message, 2048, &length))) {
        CString text((const wchar_t*)message), origin;
        // "[vendor][component]message": the bracketed prefix is the origin.
        int end = 0;
        // For "[A][B]Text" end moves to 3 and then 6, so the origin is "[A][B]" and the message
        // "Text". A bracket that is not closed stays in the message.
        while (end < text.GetLength() && text[end] == L'[') {
            int close = text.Find(L']', end);
            if (close < 0)
                break;
            end = close + 1;
        }
        origin = text.Left(end);
        m_strError = text.Mid(end) + L"\n";
        m_strStateNativeOrigin.Format(L"State:%s,Native:%ld,Origin:%s\n", (LPCWSTR)state, (long)native,
                                      origin.GetString());
    } else if (m_nRetCode == SQL_NO_DATA) {
        m_strError = L"Keine Daten gefunden.\n";
    } else {
        m_strError = L"ODBC-Fehler.\n";
    }
    SetMessage(m_strError);
}

BOOL CDBException::GetErrorMessage(LPWSTR buffer, UINT maxChars, PUINT helpContext) const
{
    if (helpContext)
        *helpContext = 0;
    if (!buffer || maxChars == 0)
        return FALSE;
    // Cuts the text to maxChars - 1 characters and terminates it.
    lstrcpynW(buffer, m_strError, (int)maxChars);
    return !m_strError.IsEmpty();
}

void AFXAPI AfxThrowDBException(RETCODE retCode, SQLSMALLINT handleType, SQLHANDLE handle)
{
    CDBException* e = new CDBException(retCode);
    // The text must be fetched before the throw, since unwinding frees a Statement and its
    // diagnostics with it.
    e->BuildErrorString(handleType, handle);
    throw e;
}

// ---- CLongBinary and CDBVariant --------------------------------------------------

CLongBinary::CLongBinary() : m_hData(nullptr), m_dwDataLength(0) {}
CLongBinary::~CLongBinary()
{
    // The memory belongs to this object; code that takes the handle over must set m_hData to null.
    if (m_hData)
        GlobalFree(m_hData);
}

CDBVariant::CDBVariant() : m_dwType(DBVT_NULL), m_pdate(nullptr) {}
CDBVariant::~CDBVariant() { Clear(); }

void CDBVariant::Clear()
{
    // m_dwType decides which union member is live, so anyone storing a pointer must set the
    // matching type with it, or the wrong thing is deleted.
    switch (m_dwType) {
    case DBVT_DATE: delete m_pdate; break;
    case DBVT_STRING: delete m_pstring; break;
    case DBVT_WSTRING: delete m_pstringW; break;
    case DBVT_ASTRING: delete m_pstringA; break;
    case DBVT_BINARY: delete m_pbinary; break;
    default: break;
    }
    // Resetting the type keeps a second Clear, such as the destructor's, from deleting again.
    m_dwType = DBVT_NULL;
    m_pdate = nullptr;
}

// ---- CDatabase ---------------------------------------------------------------------

CDatabase::CDatabase() : m_hdbc(SQL_NULL_HDBC) {}
CDatabase::~CDatabase() { Close(); }

BOOL CDatabase::OpenEx(LPCWSTR connect, DWORD options)
{
    // An open connection is kept and the new connect string ignored; call Close first to switch.
    if (IsOpen())
        return TRUE;
    SQLHENV env = SharedEnvironment();
    if (env == SQL_NULL_HENV)
        AfxThrowDBException(SQL_ERROR, SQL_HANDLE_ENV, nullptr);
    SQLHDBC dbc = SQL_NULL_HDBC;
    SQLRETURN r = SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
    if (!SQL_SUCCEEDED(r))
        AfxThrowDBException(r, SQL_HANDLE_ENV, env);
    SQLWCHAR out[2048];
    SQLSMALLINT outLength = 0;
    // forceOdbcDialog wins when both flags are set: 0x0018 gives SQL_DRIVER_PROMPT.
    SQLUSMALLINT completion = (options & forceOdbcDialog) ? SQL_DRIVER_PROMPT
                              : (options & noOdbcDialog)  ? SQL_DRIVER_NOPROMPT
                                                          : SQL_DRIVER_COMPLETE;
    // The driver needs a parent window for its dialog, except when prompting is ruled out.
    HWND owner = completion == SQL_DRIVER_NOPROMPT ? nullptr : GetDesktopWindow();
    r = SQLDriverConnectW(dbc, owner, (SQLWCHAR*)(connect ? connect : L""), SQL_NTS, out, 2048, &outLength,
                          completion);
    if (!SQL_SUCCEEDED(r)) {
        // Built by hand because AfxThrowDBException does not return: the diagnostics must be read
        // first, then the handle freed, then the exception thrown.
        CDBException* e = new CDBException(r);
        e->BuildErrorString(SQL_HANDLE_DBC, dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        throw e;
    }
    // Stored only after a successful connect, so IsOpen stays false after a failure.
    m_hdbc = dbc;
    m_strConnect = connect ? connect : L"";
    return TRUE;
}

void CDatabase::Close()
{
    if (!IsOpen())
        return;
    // ODBC does not free a connection handle that is still connected, hence this order.
    SQLDisconnect(m_hdbc);
    SQLFreeHandle(SQL_HANDLE_DBC, m_hdbc);
    m_hdbc = SQL_NULL_HDBC;
}

void CDatabase::ExecuteSQL(LPCWSTR sql)
{
    if (!IsOpen())
        AfxThrowDBException(SQL_INVALID_HANDLE, SQL_HANDLE_DBC, nullptr);
    Statement stmt(m_hdbc);
    SQLRETURN r = SQLExecDirectW(stmt.Get(), (SQLWCHAR*)sql, SQL_NTS);
    // An update that touches no row reports no data: that is no error.
    if (!SQL_SUCCEEDED(r) && r != SQL_NO_DATA)
        AfxThrowDBException(r, SQL_HANDLE_STMT, stmt.Get());
}

BOOL CDatabase::BeginTrans()
{
    // No transaction is started here; with automatic commit off the next statement begins one.
    return IsOpen() &&
           SQL_SUCCEEDED(SQLSetConnectAttrW(m_hdbc, SQL_ATTR_AUTOCOMMIT, (SQLPOINTER)SQL_AUTOCOMMIT_OFF, 0));
}

BOOL CDatabase::CommitTrans()
{
    if (!IsOpen())
        return FALSE;
    // The result tells of the commit alone; automatic commit is switched back on either way.
    bool ok = SQL_SUCCEEDED(SQLEndTran(SQL_HANDLE_DBC, m_hdbc, SQL_COMMIT));
    SQLSetConnectAttrW(m_hdbc, SQL_ATTR_AUTOCOMMIT, (SQLPOINTER)SQL_AUTOCOMMIT_ON, 0);
    return ok;
}

BOOL CDatabase::Rollback()
{
    if (!IsOpen())
        return FALSE;
    // Must precede the switch back to automatic commit, because switching it on commits open work.
    bool ok = SQL_SUCCEEDED(SQLEndTran(SQL_HANDLE_DBC, m_hdbc, SQL_ROLLBACK));
    SQLSetConnectAttrW(m_hdbc, SQL_ATTR_AUTOCOMMIT, (SQLPOINTER)SQL_AUTOCOMMIT_ON, 0);
    return ok;
}

// ---- CRecordset --------------------------------------------------------------------

CRecordset::CRecordset(CDatabase* database) : m_pDatabase(database), m_bOpen(false), m_nCurrent(0) {}
CRecordset::~CRecordset() { Close(); }

// The open type and options are ignored: every recordset is the same in-memory snapshot.
BOOL CRecordset::Open(UINT, LPCWSTR sql, DWORD)
{
    // Drops the old fields and rows, so a recordset can be reopened; both lists are only appended
    // to below.
    Close();
    if (!m_pDatabase || !m_pDatabase->IsOpen() || !sql)
        AfxThrowDBException(SQL_INVALID_HANDLE, SQL_HANDLE_DBC, nullptr);
    Statement stmt(m_pDatabase->m_hdbc);
    SQLRETURN r = SQLExecDirectW(stmt.Get(), (SQLWCHAR*)sql, SQL_NTS);
    if (!SQL_SUCCEEDED(r) && r != SQL_NO_DATA)
        AfxThrowDBException(r, SQL_HANDLE_STMT, stmt.Get());
    SQLSMALLINT columns = 0;
    SQLNumResultCols(stmt.Get(), &columns);
    // ODBC counts columns from 1, m_Fields from 0.
    for (SQLSMALLINT c = 1; c <= columns; ++c) {
        SQLWCHAR name[256] = {0};
        SQLSMALLINT nameLength = 0, type = 0, scale = 0, nullable = 0;
        SQLULEN size = 0;
        r = SQLDescribeColW(stmt.Get(), (SQLUSMALLINT)c, name, 256, &nameLength, &type, &size, &scale, &nullable);
        if (!SQL_SUCCEEDED(r))
            AfxThrowDBException(r, SQL_HANDLE_STMT, stmt.Get());
        CODBCFieldInfo info;
        info.m_strName = (const wchar_t*)name;
        info.m_nSQLType = type;
        info.m_nPrecision = size;
        info.m_nScale = scale;
        info.m_nNullability = nullable;
        m_Fields.push_back(info);
    }
    // A statement without a result set has 0 columns and nothing to fetch; the recordset then
    // opens empty.
    while (columns > 0) {
        r = SQLFetch(stmt.Get());
        if (r == SQL_NO_DATA)
            break;
        if (!SQL_SUCCEEDED(r))
            AfxThrowDBException(r, SQL_HANDLE_STMT, stmt.Get());
        std::vector<Cell> row((size_t)columns);
        // Columns are read in ascending order, which SQLGetData may require of its callers.
        for (SQLSMALLINT c = 0; c < columns; ++c)
            ReadColumn(stmt.Get(), (SQLUSMALLINT)(c + 1), IsBinaryType(m_Fields[(size_t)c].m_nSQLType),
                       &row[(size_t)c].null, &row[(size_t)c].text, &row[(size_t)c].data);
        m_Rows.push_back(std::move(row));
    }
    // Set last, so after an exception the recordset counts as closed, even if some rows were
    // already stored.
    m_bOpen = true;
    m_nCurrent = 0;
    return TRUE;
}

void CRecordset::Close()
{
    m_bOpen = false;
    m_Fields.clear();
    m_Rows.clear();
    m_nCurrent = 0;
}

void CRecordset::MoveNext()
{
    // Stops one past the last row: with 3 rows the position ends at 3, where IsEOF is true.
    if (m_bOpen && m_nCurrent < (long)m_Rows.size())
        ++m_nCurrent;
}

void CRecordset::MovePrev()
{
    // Stops at -1, before the first row, where IsBOF is true; MoveNext leads back to 0.
    if (m_bOpen && m_nCurrent >= 0)
        --m_nCurrent;
}

void CRecordset::MoveFirst() { m_nCurrent = 0; }
// Without rows the position is 0, and IsEOF and IsBOF are both true.
void CRecordset::MoveLast() { m_nCurrent = m_Rows.empty() ? 0 : (long)m_Rows.size() - 1; }

// Ignores case, and the first of several equal names wins. The -1 for an unknown name is turned
// into an exception by the callers' index checks.
short CRecordset::GetFieldIndexByName(LPCWSTR name)
{
    for (size_t i = 0; i < m_Fields.size(); ++i)
        if (m_Fields[i].m_strName.CompareNoCase(name ? name : L"") == 0)
            return (short)i;
    return -1;
}

void CRecordset::GetODBCFieldInfo(short index, CODBCFieldInfo& info)
{
    if (index < 0 || index >= (short)m_Fields.size())
        AfxThrowDBException(SQL_ERROR, SQL_HANDLE_STMT, nullptr);
    info = m_Fields[(size_t)index];
}

void CRecordset::GetODBCFieldInfo(LPCWSTR name, CODBCFieldInfo& info) { GetODBCFieldInfo(GetFieldIndexByName(name), info); }

// Checks the column before the position, so a wrong name throws SQL_ERROR even off the rows. The
// reference points into m_Rows and is valid until the next Close or Open.
const CRecordset::Cell& CRecordset::_I_Cell(short index)
{
    if (index < 0 || index >= (short)m_Fields.size())
        AfxThrowDBException(SQL_ERROR, SQL_HANDLE_STMT, nullptr);
    if (IsEOF() || IsBOF())
        AfxThrowDBException(SQL_NO_DATA, SQL_HANDLE_STMT, nullptr);
    return m_Rows[(size_t)m_nCurrent][(size_t)index];
}

void CRecordset::GetFieldValue(short index, CString& value)
{
    const Cell& cell = _I_Cell(index);
    // A null column reads as an empty string here; use the CDBVariant overload to tell the two
    // apart.
    value = cell.null ? CString() : cell.text;
}

void CRecordset::GetFieldValue(LPCWSTR name, CString& value) { GetFieldValue(GetFieldIndexByName(name), value); }

void CRecordset::GetFieldValue(LPCWSTR name, CDBVariant& value, short fieldType)
{
    GetFieldValue(GetFieldIndexByName(name), value, fieldType);
}

// The requested field type is ignored; the column's SQL type alone picks the variant type.
void CRecordset::GetFieldValue(short index, CDBVariant& value, short)
{
    const Cell& cell = _I_Cell(index);
    // Comes after the lookup, so a throw leaves the caller's value untouched, and before the null
    // test, so a null column yields DBVT_NULL.
    value.Clear();
    if (cell.null)
        return;
    switch (m_Fields[(size_t)index].m_nSQLType) {
    case SQL_BIT:
        value.m_dwType = DBVT_BOOL;
        value.m_boolVal = _wtoi(cell.text) != 0;
        break;
    case SQL_TINYINT:
        value.m_dwType = DBVT_UCHAR;
        value.m_chVal = (unsigned char)_wtoi(cell.text);
        break;
    case SQL_SMALLINT:
        value.m_dwType = DBVT_SHORT;
        value.m_iVal = (short)_wtoi(cell.text);
        break;
    case SQL_INTEGER:
        value.m_dwType = DBVT_LONG;
        value.m_lVal = _wtol(cell.text);
        break;
    case SQL_REAL:
        value.m_dwType = DBVT_SINGLE;
        value.m_fltVal = (float)_wtof(cell.text);
        break;
    case SQL_FLOAT:
    case SQL_DOUBLE:
        value.m_dwType = DBVT_DOUBLE;
        value.m_dblVal = _wtof(cell.text);
        break;
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME:
    case SQL_TYPE_TIMESTAMP:
    case SQL_DATE:
    case SQL_TIME:
    case SQL_TIMESTAMP: {
        // The parentheses zero the structure, so the fraction, which is not parsed, stays 0.
        TIMESTAMP_STRUCT* ts = new TIMESTAMP_STRUCT();
        int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
        // "2024-03-05" matches 3 fields and leaves the time at 0; "2024-03-05 14:07:09" matches
        // all 6.
        if (swscanf(cell.text, L"%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s) < 3)
            swscanf(cell.text, L"%d:%d:%d", &h, &mi, &s);
        ts->year = (SQLSMALLINT)y;
        ts->month = (SQLUSMALLINT)mo;
        ts->day = (SQLUSMALLINT)d;
        ts->hour = (SQLUSMALLINT)h;
        ts->minute = (SQLUSMALLINT)mi;
        ts->second = (SQLUSMALLINT)s;
        value.m_dwType = DBVT_DATE;
        value.m_pdate = ts;
        break;
    }
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY: {
        CLongBinary* blob = new CLongBinary();
        blob->m_dwDataLength = cell.data.size();
        // A movable block of size 0 would hold no usable memory, so an empty value gets 1 byte
        // while m_dwDataLength stays 0.
        blob->m_hData = GlobalAlloc(GMEM_MOVEABLE, cell.data.empty() ? 1 : cell.data.size());
        if (blob->m_hData && !cell.data.empty()) {
            void* p = GlobalLock(blob->m_hData);
            memcpy(p, cell.data.data(), cell.data.size());
            GlobalUnlock(blob->m_hData);
        }
        // From here the variant owns the blob, and its Clear deletes it.
        value.m_dwType = DBVT_BINARY;
        value.m_pbinary = blob;
        break;
    }
    // Types without a case, such as SQL_DECIMAL or SQL_BIGINT, stay text and so keep all their
    // digits.
    default:
        value.m_dwType = DBVT_STRING;
        value.m_pstring = new CString(cell.text);
        break;
    }
}
