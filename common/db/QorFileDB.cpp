// The file database facade: prompts, typed getters, lists and masks.
#include "QorFileDB.h"
#include "FieldList.h"
#include "CorePrompt.h"
#include <stdlib.h>
#include <string.h>

namespace {

// Fits the library's three-argument prompt to PROMPTPROC; the null owner means the box belongs to
// no window.
int DefaultPrompt(LPCWSTR text) { return CorePrompt(nullptr, text, MB_OK); }

// One pointer for all facades, not one per object. SetPromptProc never stores null here, so
// I_Prompt calls it unchecked.
CQorFileDB::PROMPTPROC g_pPrompt = DefaultPrompt;

// The braces tell a masked quote from an accent that was in the text before, so UnmaskQuotes
// leaves a bare accent alone.
const wchar_t MASKED_QUOTE[] = L"{\u00B4}";

// The first bytes of the column's value in the current row (a shorter value
// fills the low bytes); 0 without one.
template <class T> T ReadRaw(CTextDB& db, const CString& column)
{
    // The zero start supplies the bytes that a shorter value does not fill: a one-byte 255 read as
    // LONGLONG gives 255, not a sign-extended -1.
    T value = T();
    const void* data = db.GetDataPointer(column);
    size_t size = (size_t)db.I_GetFieldSize(column);
    if (data)
        memcpy(&value, data, size < sizeof(value) ? size : sizeof(value));
    return value;
}

} // namespace

CQorFileDB::CQorFileDB() : m_bPromptErrors(false)
{
}

CQorFileDB::~CQorFileDB()
{
}

CQorFileDB::PROMPTPROC CQorFileDB::SetPromptProc(PROMPTPROC proc)
{
    PROMPTPROC previous = g_pPrompt;
    g_pPrompt = proc ? proc : DefaultPrompt;
    return previous;
}

bool CQorFileDB::I_Prompt(bool result)
{
    // Runs after each statement and passes its result through, so prompting never changes what SQL
    // returns.
    if (!result && m_bPromptErrors) {
        CString text;
        m_DB.GetLastError(&text);
        g_pPrompt(text.GetString());
    }
    return result;
}

bool CQorFileDB::SQL(CString statement)
{
    return I_Prompt(m_DB.SQL(statement));
}

bool CQorFileDB::SQL(CString statement, const FDB_BINARYVALUES& binaryValues)
{
    return I_Prompt(m_DB.SQL(statement, binaryValues));
}

int CQorFileDB::GetIntField(CString column)
{
    // Parses the field's text, so it also reads numbers kept in text columns, where the raw
    // getters would return character bytes; text without a leading number gives 0.
    return _wtoi(m_DB.GetField(column).GetString());
}

double CQorFileDB::GetFloatField(CString column)
{
    return _wtof(m_DB.GetField(column).GetString());
}

bool CQorFileDB::GetBoolField(CString column)
{
    // Looks at the first byte only.
    return GetByteField(column) != 0;
}

BYTE CQorFileDB::GetByteField(CString column)
{
    return ReadRaw<BYTE>(m_DB, column);
}

WORD CQorFileDB::GetWordField(CString column)
{
    return ReadRaw<WORD>(m_DB, column);
}

DWORD CQorFileDB::GetDWordField(CString column)
{
    return ReadRaw<DWORD>(m_DB, column);
}

LONGLONG CQorFileDB::GetNumberField(CString column)
{
    return ReadRaw<LONGLONG>(m_DB, column);
}

COleDateTime CQorFileDB::GetDateField(CString column)
{
    COleDateTime date(ReadRaw<double>(m_DB, column));
    // Set even when there was no value: a missing date comes back as day 0 with a valid status.
    date.SetStatus(COleDateTime::valid);
    return date;
}

int CQorFileDB::GetList(CString column, CNoxArray<int, int>& list, CString separator, bool clear,
                        bool unique, bool sort)
{
    // With clear false the items already in the list stay, and the returned count includes them.
    return I_FieldList::Split(m_DB.GetField(column), list, separator, clear, unique, sort);
}

int CQorFileDB::GetList(CString column, CNoxArray<CString, CString>& list, CString separator,
                        bool clear, bool unique, bool sort)
{
    return I_FieldList::Split(m_DB.GetField(column), list, separator, clear, unique, sort);
}

void CQorFileDB::MaskQuotes(CString& text)
{
    text.Replace(L"'", MASKED_QUOTE);
}

void CQorFileDB::UnmaskQuotes(CString& text)
{
    text.Replace(MASKED_QUOTE, L"'");
}
