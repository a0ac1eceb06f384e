// The numbered error state of the text database.
#include "TextDB.h"

namespace {

// The index is the error code, so the order is fixed: an entry put in the middle would shift the
// codes after it, and a new message belongs at the end. %e marks where SetError puts the subject.
const wchar_t* const s_Messages[] = {
    nullptr,
    L"Database not open",
    L"Database already open",
    L"Database not accessable",
    L"Database does not exist",
    L"Database already exists",
    L"Error creating new DB",
    L"Missing table name",
    L"Table %e already exists",
    L"Missing rowname for table",
    L"Missing rowtype for table (row : %e)",
    L"Unknown rowtype for table (%e)",
    L"Unknown statement following delete table",
    L"Unknown table : %e",
    L"'insert into' statement missing rowlist",
    L"'insert into' statement missing argumentlist",
    L"'insert into' statement syntax error",
    L"Row %e not known in this table",
    L"missing argument to store",
    L"typemismatch of argument and rowtype",
    L"missing statement 'rows' in create table",
    L"missing command in statement",
    L"Row %e already exists and cannot be recreated",
    L"Internal error while removing row",
    L"Syntax error in update statement. No order supported",
    L"Syntax error in statement. Missing condition",
    L"Internal runtime error code 1",
    L"Syntax error in condition. Unknown operator : %e",
    L"Missing value in conditionsequence",
    L"Syntax error while trying to set a fields argument : Row %e",
    L"Internal runtime error code 2",
    L"Sytntax error in select statement. No from statement",
    L"Missing table in select",
    L"Syntax error in select. Expected order by statement",
    L"Syntax error in select. Wrong or missing statement in order by",
    L"Syntax error or unknown command",
    L"Rowname %e named multiple times in statement",
    L"This operation is only supported by rowtypes 'number'",
    L"Invalid date/time format : '%e'. Use 'YYYY-MM-DD hh:mm:ss'",
    L"Primary key already set. Review rowspecs for %e.",
    L"More than one primary key found in this table",
    L"At least one field declared as NOT NULL did not receive data",
    L"Row %e was declared as UNIQUE but received data that already exist",
    L"The primary key row type is only allowed to be an integer type",
    L"You must not set the value for the declared primary key row %e",
    L"Fixed length is only valid for rows of type text and unicode : %e",
    L"Fixed length requires a length value between 1 and 255 : %e",
    L"Autostamp requires a row of type date : %e",
    L"You must not set a value for rows that are marked as stamp %e",
    L"You can only set the stamp flag for one row in a table. Review rowspec for %e",
    L"Tablename exceeds 1000 characters",
    L"Rowname exceeds 1000 characters : %e",
    L"Data access is set to read only. No Modifications are posible",
    L"Error reading data from DB File",
    L"Error writing data to DB File",
    L"Database image exceeds the largest loadable file size",
};

} // namespace

CString CTextDB::GetErrorMessage(DWORD code)
{
    // Code 0 must be caught here because its slot is null. The table holds codes up to 55, so 56
    // and above also get the general text.
    if (code == 0 || code >= sizeof(s_Messages) / sizeof(s_Messages[0]))
        return CString(L"Unknown error");
    return CString(s_Messages[code]);
}

// The false result lets a caller fail in one step with return SetError(code), as ScanTables does.
// A caller whose message contains %e must set m_strErrorSubject first.
bool CTextDB::SetError(DWORD code)
{
    m_dwLastError = code;
    m_strLastError = GetErrorMessage(code);
    // With the subject X, code 13 becomes "Unknown table : X". The text is fixed at this point, so
    // a later change of the subject does not alter it.
    m_strLastError.Replace(L"%e", m_strErrorSubject.GetString());
    return false;
}

// Reading does not reset the state. Pass null when just the code is wanted.
DWORD CTextDB::GetLastError(CString* text)
{
    if (text)
        *text = m_strLastError;
    return m_dwLastError;
}

void CTextDB::ClearError()
{
    // The subject is left alone, so it can still hold a name from an earlier lookup when the next
    // error is set.
    m_dwLastError = 0;
    m_strLastError.Empty();
}
