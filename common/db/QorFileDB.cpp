// The file database facade: prompts, typed getters, lists and masks.
#include "QorFileDB.h"
#include "FieldList.h"
#include <stdlib.h>
#include <string.h>

namespace {

int DefaultPrompt(LPCWSTR text)
{
    return AfxMessageBox(text, MB_OK, 0);
}

CQorFileDB::PROMPTPROC g_pPrompt = DefaultPrompt;

const wchar_t MASKED_QUOTE[] = L"{\u00B4}";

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
    return _wtoi(m_DB.GetField(column).GetString());
}

double CQorFileDB::GetFloatField(CString column)
{
    return _wtof(m_DB.GetField(column).GetString());
}

bool CQorFileDB::I_ReadRaw(const CString& column, void* target, size_t size)
{
    memset(target, 0, size);
    const void* data = m_DB.GetDataPointer(column);
    if (!data)
        return false;
    memcpy(target, data, size);
    return true;
}

bool CQorFileDB::GetBoolField(CString column)
{
    return GetByteField(column) != 0;
}

BYTE CQorFileDB::GetByteField(CString column)
{
    BYTE value;
    I_ReadRaw(column, &value, sizeof(value));
    return value;
}

WORD CQorFileDB::GetWordField(CString column)
{
    WORD value;
    I_ReadRaw(column, &value, sizeof(value));
    return value;
}

DWORD CQorFileDB::GetDWordField(CString column)
{
    DWORD value;
    I_ReadRaw(column, &value, sizeof(value));
    return value;
}

LONGLONG CQorFileDB::GetNumberField(CString column)
{
    LONGLONG value;
    I_ReadRaw(column, &value, sizeof(value));
    return value;
}

COleDateTime CQorFileDB::GetDateField(CString column)
{
    double value;
    I_ReadRaw(column, &value, sizeof(value));
    COleDateTime date(value);
    date.SetStatus(COleDateTime::valid);
    return date;
}

int CQorFileDB::GetList(CString column, CNoxArray<int, int>& list, CString separator, bool clear,
                        bool unique, bool sort)
{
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
