// The ODBC front end's fields of the current row, binary values, images,
// table descriptions, exports and the table search.
#include "QorDB.h"
#include "TextDBStore.h"
#include <shlobj.h>
#include <string>

namespace {
// Names and values are turned into code page 1252 before ExportSelectResults measures them, so the
// lengths in the export count these bytes and not the wide characters.
std::string To1252(const CString& text) { return text.ToNarrow(1252); }

// Writes the lowest byte first whatever the machine's own order: 0x0102 becomes 02 01 00 00.
// ExportSelectResults patches its row count in the same order, so the two have to stay alike.
void PutDWord(std::string& out, DWORD v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back((char)((v >> (8 * i)) & 0xFF));
}

// Two bytes, low byte first: three columns are written as 03 00.
void PutWord(std::string& out, WORD v)
{
    out.push_back((char)(v & 0xFF));
    out.push_back((char)(v >> 8));
}

// Both exports collect their whole output in memory and hand it over in one call, so a query that
// fails earlier never touches the target file.
bool WriteWhole(const CString& path, const std::string& bytes)
{
    return CTextDBStore::ReplaceFile(path, (const BYTE*)bytes.data(), (int)bytes.size());
}

// Copies the value of a binary variant; the variant's memory block is
// released afterwards with the variant.
BYTE* CopyBinary(const CDBVariant& v, DWORD* length)
{
    *length = 0;
    // A null result means that the field holds no binary value, for example because it is NULL or
    // a number. A binary value of zero bytes gives a block and length 0 instead.
    if (v.m_dwType != DBVT_BINARY || !v.m_pbinary || !v.m_pbinary->m_hData)
        return nullptr;
    DWORD n = (DWORD)v.m_pbinary->m_dwDataLength;
    // An empty value still gets one byte, so callers can tell it from a missing one by the pointer
    // and delete[] it like the others.
    BYTE* copy = new BYTE[n ? n : 1];
    if (n) {
        // The variant holds a global memory handle, not a pointer; the bytes can be reached only
        // between lock and unlock.
        const void* p = GlobalLock(v.m_pbinary->m_hData);
        memcpy(copy, p, n);
        GlobalUnlock(v.m_pbinary->m_hData);
    }
    *length = n;
    return copy;
}
} // namespace

// Columns count from 0. Empty text can mean several things: no open result set, a negative column,
// a position past the last row or an empty value. Other database errors come back as the text
// {EXCPT}, so callers need no exception handler.
CString CQorDB::GetField(int column)
{
    if (!IsConnected() || !m_pRecordset || !m_pRecordset->IsOpen() || column < 0)
        return CString();
    CString value;
    try {
        m_pRecordset->GetFieldValue((short)column, value);
    } catch (CDBException* e) {
        // SQL_NO_DATA is what reading past the last row gives, and it counts as an empty field
        // rather than an error.
        value = e->m_nRetCode == SQL_NO_DATA ? L"" : L"{EXCPT}";
        // MFC throws its exceptions as heap objects, so whoever catches one has to delete it.
        e->Delete();
    }
    return value;
}

// Works like the getter by number, with the recordset looking up the name; an unknown column name
// gives {EXCPT}.
CString CQorDB::GetField(CString name)
{
    if (!IsConnected() || !m_pRecordset || !m_pRecordset->IsOpen() || name.IsEmpty())
        return CString();
    CString value;
    try {
        m_pRecordset->GetFieldValue(name, value);
    } catch (CDBException* e) {
        value = e->m_nRetCode == SQL_NO_DATA ? L"" : L"{EXCPT}";
        e->Delete();
    }
    return value;
}

// The length of the field's text decides how it is read: 19 characters or more are date and time,
// exactly 10 a date alone, and other lengths a day number.
COleDateTime CQorDB::GetOleDateTimeField(CString name)
{
    CString text = GetField(name);
    COleDateTime result;
    // Reads a number at a fixed place: in "2023-05-17 08:09:10", num(5, 2) gives 5 and num(11, 2)
    // gives 8.
    auto num = [&text](int first, int count) { return _wtoi(text.Mid(first, count)); };
    if (text.IsEmpty()) {
        // A NULL field arrives here as empty text, so callers must check the status before they
        // use the date.
        result.SetStatus(COleDateTime::invalid);
    } else if (text.GetLength() >= 19) {
        result.SetDateTime(num(0, 4), num(5, 2), num(8, 2), num(11, 2), num(14, 2), _wtoi(text.Right(2)));
    } else if (text.GetLength() == 10) {
        result.SetDateTime(num(0, 4), num(5, 2), num(8, 2), 0, 0, 0);
    } else {
        // The number is taken as an OLE date, which counts days from 30 December 1899 with the
        // time as a fraction: 45000.5 is noon of day 45000.
        result.m_dt = _wtof(text);
        result.SetStatus(COleDateTime::valid);
    }
    return result;
}

// Reads the field as a variant, so the type that the driver reports picks the format. NULL gives
// empty text, a blob only a marker.
CString CQorDB::GetFormatField(CString name)
{
    if (!IsConnected() || !m_pRecordset || !m_pRecordset->IsOpen() || name.IsEmpty())
        return CString();
    CDBVariant v;
    CString text;
    try {
        m_pRecordset->GetFieldValue(name, v);
    } catch (CDBException* e) {
        text = e->m_nRetCode == SQL_NO_DATA ? L"" : L"{EXCPT}";
        e->Delete();
        return text;
    }
    switch (v.m_dwType) {
    case DBVT_NULL: break;
    case DBVT_BOOL: text = v.m_boolVal ? L"TRUE" : L"FALSE"; break;
    // The cast makes the byte print as a number, 200 for instance, and not as a character.
    case DBVT_UCHAR: text.Format(L"%d", (int)v.m_chVal); break;
    case DBVT_SHORT: text.Format(L"%d", (int)v.m_iVal); break;
    case DBVT_LONG: text.Format(L"%d", (int)v.m_lVal); break;
    // %f prints six decimals, so 1.5 becomes 1.500000.
    case DBVT_SINGLE: text.Format(L"%f", (double)v.m_fltVal); break;
    case DBVT_DOUBLE: text.Format(L"%f", v.m_dblVal); break;
    case DBVT_DATE:
        // The precisions pad with zeros, so month 5 becomes 05 and the text has the 19 characters
        // that GetOleDateTimeField reads as date and time. Fractions of a second are dropped.
        text.Format(L"%.4d-%.2d-%.2d %.2d:%.2d:%.2d", (int)v.m_pdate->year, (int)v.m_pdate->month,
                    (int)v.m_pdate->day, (int)v.m_pdate->hour, (int)v.m_pdate->minute, (int)v.m_pdate->second);
        break;
    case DBVT_BINARY: text = L"{BLOB_DATA}"; break;
    case DBVT_ASTRING: {
        // With no buffer the call returns the size needed, including the closing zero because the
        // length is given as -1. If it returns 0, the buffer still holds one zero and the text
        // ends up empty.
        int n = MultiByteToWideChar(CP_ACP, 0, v.m_pstringA->c_str(), -1, nullptr, 0);
        std::wstring w((size_t)(n > 0 ? n : 1), L'\0');
        MultiByteToWideChar(CP_ACP, 0, v.m_pstringA->c_str(), -1, &w[0], n);
        // Assigned through c_str(), so the closing zero counted in the buffer does not become part
        // of the text.
        text = w.c_str();
        break;
    }
    default: {
        // Through code page 1252: characters it lacks become its default.
        CString* s = v.m_dwType == DBVT_WSTRING ? v.m_pstringW : v.m_pstring;
        std::string narrow = To1252(s ? *s : CString());
        int n = MultiByteToWideChar(1252, 0, narrow.c_str(), -1, nullptr, 0);
        std::wstring w((size_t)(n > 0 ? n : 1), L'\0');
        MultiByteToWideChar(1252, 0, narrow.c_str(), -1, &w[0], n);
        text = w.c_str();
        break;
    }
    }
    return text;
}

// The code is an index into the labels; codes outside 0 to 11, such as -1 or 93, give TEXT. The
// trailing blanks belong to the labels and reach the text that ExportTableRows writes.
CString CQorDB::GetTypeString(int code)
{
    static const wchar_t* const labels[] = {L"NULL",           L"BOOL ",         L"UCHAR ", L"SHORT ",
                                            L"LONG ",          L"SINGLE(float) ", L"DOUBLE(float)",
                                            L"DATE ",          L"TEXT ",         L"BLOB",   L"ANSI_TEXT",
                                            L"DATE"};
    return code >= 0 && code <= 11 ? CString(labels[code]) : CString(L"TEXT");
}

// Sets the size to 0 before anything can fail, so a caller never keeps an old value. NULL fields,
// fields that are not binary and database errors all give a null pointer.
BYTE* CQorDB::GetDataPointer(CString name, DWORD* size)
{
    if (size)
        *size = 0;
    if (!IsConnected() || !m_pRecordset || !m_pRecordset->IsOpen() || name.IsEmpty())
        return nullptr;
    CDBVariant v;
    try {
        m_pRecordset->GetFieldValue(name, v);
    } catch (CDBException* e) {
        e->Delete();
        return nullptr;
    }
    DWORD length = 0;
    BYTE* copy = CopyBinary(v, &length);
    if (copy && size)
        *size = length;
    return copy;
}

// On failure both outputs stay as they were, so the caller has to look at the return value first.
// A blob of zero bytes counts as success.
bool CQorDB::GetBlobData(CString name, BYTE** data, int* length)
{
    if (!data || !length)
        return false;
    DWORD size = 0;
    BYTE* copy = GetDataPointer(name, &size);
    if (!copy)
        return false;
    *data = copy;
    *length = (int)size;
    return true;
}

bool CQorDB::IsNull(CString) { return false; }
bool CQorDB::SetBLOBImage(CString, CString) { return false; }

// Appends to the text, so a statement can be built up in front of it: the bytes 0A FF add X'0aff'.
// Null data is refused before the text is touched.
bool CQorDB::GetHexData(BYTE* data, int length, CString& text)
{
    if (!data)
        return false;
    text += L"X'";
    for (int i = 0; i < length; ++i) {
        wchar_t pair[4];
        // The precision keeps the leading zero, without which 0A would shrink to one digit and
        // shift the rest of the literal.
        swprintf(pair, 4, L"%.2x", (unsigned)data[i]);
        text += pair;
    }
    text += L"'";
    return true;
}

// Reads the whole file first and then uses the overload for bytes. The file is shared for reading
// only, so opening fails while another program has it open for writing, and the text then stays
// unchanged.
bool CQorDB::GetHexData(CString path, CString& text)
{
    HANDLE h = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    std::string bytes;
    char buffer[4096];
    DWORD got = 0;
    // At the end of the file ReadFile succeeds with 0 bytes, which is what ends the loop.
    while (ReadFile(h, buffer, sizeof(buffer), &got, nullptr) && got > 0)
        bytes.append(buffer, got);
    CloseHandle(h);
    // An empty file should give X'', but the overload refuses a null pointer; this byte provides a
    // valid address and is not read, since the length is 0.
    static BYTE empty = 0;
    return GetHexData(bytes.empty() ? &empty : (BYTE*)bytes.data(), (int)bytes.size(), text);
}

// Binds the bytes as a parameter of a prepared statement, so they need no hex literal. The change
// belongs to the open transaction and lasts only once that is committed. Null data must come with
// length 0.
bool CQorDB::SetBlob(CString table, CString condition, CString dataColumn, CString lengthColumn, BYTE* data,
                     int length)
{
    if (!IsConnected())
        return false;
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, m_pDB->m_hdbc, &stmt)))
        return false;
    CString statement;
    // The markers are filled by position: parameter 1 is the data, parameter 2 its length.
    statement.Format(L"update %s set %s = ?, %s = ? where %s", table.GetString(), dataColumn.GetString(),
                     lengthColumn.GetString(), condition.GetString());
    // Binding stores only the addresses; the driver reads these variables in SQLExecute, so they
    // must live until then.
    SQLLEN dataIndicator = length, lengthIndicator = 0;
    SQLINTEGER lengthValue = length;
    static BYTE none = 0;
    // The chain stops at the first call that fails, and the statement runs only when both
    // parameters are bound.
    bool ok = SQL_SUCCEEDED(SQLPrepareW(stmt, (SQLWCHAR*)statement.GetString(), SQL_NTS)) &&
              SQL_SUCCEEDED(SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, SQL_C_BINARY, SQL_LONGVARBINARY,
                                             (SQLULEN)length, 0, data ? data : &none, length, &dataIndicator)) &&
              SQL_SUCCEEDED(SQLBindParameter(stmt, 2, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0,
                                             &lengthValue, 0, &lengthIndicator));
    if (ok) {
        SQLRETURN r = SQLExecute(stmt);
        ok = SQL_SUCCEEDED(r);
        if (!ok) {
            SQLWCHAR state[6], message[2048];
            SQLINTEGER native;
            SQLSMALLINT got;
            SQLGetDiagRecW(SQL_HANDLE_STMT, stmt, 1, state, &native, message, 2048, &got);
        }
    }
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    // Only a successful write counts as activity for the idle check.
    if (ok)
        m_dwLastActivity = GetTickCount();
    return ok;
}

// Returns the shared documents folder, created if needed, with a closing backslash so that a file
// name can be appended. Empty text means that the folder could not be found.
CString CQorDB::GetUserImageDir()
{
    wchar_t path[MAX_PATH] = {0};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_COMMON_DOCUMENTS | CSIDL_FLAG_CREATE, nullptr, 0, path)) || !path[0])
        return CString();
    CString dir = path;
    if (dir.Right(1) != L"\\")
        dir += L"\\";
    return dir;
}

// Decoded from the bytes in memory: no file in a shared folder that another
// user could read or swap.
CBitmap* CQorDB::GetBLOBImage(CString name)
{
    DWORD size = 0;
    BYTE* data = GetDataPointer(name, &size);
    if (!data)
        return nullptr;
    CBitmap* bitmap = nullptr;
    // CreateStreamOnHGlobal needs movable global memory, hence the second copy of the bytes. An
    // empty blob gets no block and so gives no bitmap.
    HGLOBAL block = size ? GlobalAlloc(GMEM_MOVEABLE, size) : nullptr;
    if (block) {
        memcpy(GlobalLock(block), data, size);
        GlobalUnlock(block);
        IStream* stream = nullptr;
        if (SUCCEEDED(CreateStreamOnHGlobal(block, TRUE, &stream))) {
            block = nullptr; // the stream frees it
            CImage image;
            if (SUCCEEDED(image.Load(stream))) {
                bitmap = new CBitmap();
                // Detach hands the bitmap handle over to the CBitmap; otherwise the destructor of
                // the CImage would delete it.
                bitmap->Attach(image.Detach());
            }
            stream->Release();
        }
        // Still set only when no stream took the block over.
        if (block)
            GlobalFree(block);
    }
    delete[] data;
    return bitmap;
}

CBitmap* CQorDB::LoadBitmapFile(CString path)
{
    CImage image;
    if (path.IsEmpty() || FAILED(image.Load(path)))
        return nullptr;
    CBitmap* bitmap = new CBitmap();
    bitmap->Attach(image.Detach());
    return bitmap;
}

// CImage picks the format by the extension of the path. It borrows the handle for the saving and
// must give it back on failure too, or its destructor would delete the caller's bitmap.
bool CQorDB::SaveBitmapFile(CBitmap* bitmap, CString path)
{
    if (!bitmap || !bitmap->GetSafeHandle() || path.IsEmpty())
        return false;
    CImage image;
    image.Attach((HBITMAP)bitmap->GetSafeHandle());
    bool ok = SUCCEEDED(image.Save(path));
    image.Detach(); // the bitmap stays with its CBitmap
    return ok;
}

// Runs a select on the table and describes its result columns, so it also works for an empty table
// but replaces the current result set. Entry i of each list belongs to column i. Lists may be
// null, and they are cleared before anything can fail.
bool CQorDB::GetTableRows(CString table, CStringArray* names, CWordArray* flags, CArray<int, int>* types)
{
    if (names)
        names->RemoveAll();
    if (flags)
        flags->RemoveAll();
    if (types)
        types->RemoveAll();
    if (!IsConnected())
        return false;
    CString statement;
    statement.Format(L"SELECT * from %s", table.GetString());
    if (!SQL(statement, false))
        return false;
    for (short i = 0; i < m_pRecordset->GetODBCFieldCount(); ++i) {
        CODBCFieldInfo info;
        m_pRecordset->GetODBCFieldInfo(i, info);
        if (names)
            names->Add(info.m_strName);
        // 0 also stands for columns whose nullability the driver does not know.
        if (flags)
            flags->Add(info.m_nNullability == SQL_NO_NULLS ? 1 : 0);
        if (types)
            types->Add(info.m_nSQLType);
    }
    return true;
}

bool CQorDB::ExportTableRows(CString table, CString path)
{
    CStringArray names;
    CWordArray flags;
    CArray<int, int> types;
    if (!GetTableRows(table, &names, &flags, &types))
        return false;
    CString text;
    text.Format(L"DSN: %s\r\nDatabase:%s\r\ntable: %s\r\n\r\n"
                L"=============================================================================\r\n"
                L"ROWNAME:\tFLAGS:\r\n"
                L"=============================================================================\r\n",
                m_strDataSource.GetString(), m_strDatabase.GetString(), table.GetString());
    for (INT_PTR i = 0; i < names.GetSize(); ++i) {
        CString flagText = flags.GetAt(i) ? L"NOT_NULL " : L"";
        flagText += GetTypeString(types.GetAt(i));
        CString line;
        line.Format(L"%s\t%s\r\n", names.GetAt(i).GetString(), flagText.GetString());
        text += line;
    }
    return WriteWhole(path, To1252(text));
}

// Writes the row count, then for each row the column count and for each column name length, name,
// value length and value. A row with the single column id = 1 takes 01 00, 02 00 00 00, "id", 01
// 00 00 00, "1". No rows leave just four zero bytes.
bool CQorDB::ExportSelectResults(CString statement, CString path)
{
    if (!IsConnected() || !SQL(statement, false))
        return false;
    std::string out;
    PutDWord(out, 0); // the row count, filled in at the end
    DWORD rows = 0;
    short columns = m_pRecordset->GetODBCFieldCount();
    while (HasData()) {
        PutWord(out, (WORD)columns);
        for (short c = 0; c < columns; ++c) {
            CODBCFieldInfo info;
            m_pRecordset->GetODBCFieldInfo(c, info);
            std::string name = To1252(info.m_strName), value = To1252(GetField(info.m_strName));
            PutDWord(out, (DWORD)name.size());
            out += name;
            PutDWord(out, (DWORD)value.size());
            out += value;
        }
        ++rows;
        NextDataset();
    }
    // Overwrites the four bytes reserved at the start, now that the number of rows is known.
    for (int i = 0; i < 4; ++i)
        out[(size_t)i] = (char)((rows >> (8 * i)) & 0xFF);
    return WriteWhole(path, out);
}

// Looks for the text in all columns, ignoring case, and adds the key of each matching row once. It
// runs a select of its own, so the current result set is lost.
bool CQorDB::FindInTable(CString table, CString text, CString keyColumn, CStringArray& results)
{
    DWORD savedIdle = m_dwIdleDetection;
    // Raises the idle limit for the length of the scan. It is restored at the end, so an early
    // return in between would leave the raised value in force.
    m_dwIdleDetection = 0x1FFFFFFF;
    I_NonIdle();
    results.RemoveAll();
    text.MakeUpper();
    bool ok = false;
    CString statement;
    statement.Format(L"SELECT * FROM %s", table.GetString());
    if (IsConnected() && SQL(statement, false)) {
        ok = true;
        short columns = m_pRecordset->GetODBCFieldCount();
        while (HasData()) {
            CString key;
            bool keyRead = false;
            for (short c = 0; c < columns; ++c) {
                CODBCFieldInfo info;
                m_pRecordset->GetODBCFieldInfo(c, info);
                CString value = GetField(info.m_strName);
                if (info.m_strName == keyColumn) {
                    key = value;
                    keyRead = true;
                }
                CString upper = value;
                upper.MakeUpper();
                if (upper.Find(text) >= 0) {
                    // If the match comes before the key column, the key has not been read yet and
                    // is fetched by name.
                    if (!keyRead)
                        key = GetField(keyColumn);
                    results.Add(key);
                    // Leaves the row at its first match, so a row that matches in two columns
                    // still adds one key.
                    break;
                }
            }
            NextDataset();
        }
    }
    m_dwIdleDetection = savedIdle;
    return ok;
}
