// Named counters kept in the table SEQUENCES, the export of the database
// image into memory, and the date helpers of result rows.
#include "TextDB.h"
#include "NoxDataStream.h"
#include <stdlib.h>
#include <string.h>
#include <vector>

namespace {

const wchar_t SEQUENCE_TABLE[] = L"SEQUENCES";

// The name as it stands between the quotes of a statement. The apostrophe
// becomes the acute accent, as counters stored before know it; a name that
// holds the accent itself would then meet the name with an apostrophe in
// its place, so it is stored in a form of its own: a leading U+0001 (which
// no name of before begins with), "´1" for an apostrophe, "´2" for an accent.
CString SequenceName(const CString& name)
{
    CString encoded(name);
    if (encoded.Find(L'\u00B4') < 0) {
        CTextDB::EncodeDBString(encoded);
        return encoded;
    }
    encoded.Replace(L"\u00B4", L"\u00B42");
    encoded.Replace(L"'", L"\u00B41");
    return L"\x01" + encoded;
}

} // namespace

void CTextDB::CreateSequenceTable()
{
    for (INT_PTR i = m_Tables.GetSize() - 1; i >= 0; --i)
        if (m_Tables.GetAt(i)->strName == SEQUENCE_TABLE)
            return;
    SQL(L"create table SEQUENCES rows Name text, Value number");
    SQL(L"commit");
}

bool CTextDB::I_GetNumberValue(const CString& column, LONGLONG& value)
{
    value = 0;
    if (!HasData())
        return false;
    INT_PTR i = m_ResultNames.GetSize() - 1;
    while (i >= 0 && m_ResultNames.GetAt(i) != column)
        --i;
    if (i < 0)
        return false;
    const BYTE* data = (const BYTE*)GetDataPointer(column);
    if (!data)
        return false;
    if (m_ResultTypes.GetAt(i) == FDB_TYPE_NUMBER)
        memcpy(&value, data, 8);
    else
        value = atoi64(GetField(column));
    return true;
}

int CTextDB::I_GetFieldSize(CString column)
{
    INT_PTR i = I_ResultColumn(column);
    const BYTE* value = I_ResultValue(i);
    if (!value)
        return 0;
    int length = I_ResultLength(i);
    if (length >= 0)
        return length;
    BYTE type = m_ResultTypes.GetAt(i);
    if (WORD size = FDB_TABLEITEMDESC::FixedSize(type))
        return size;
    return (int)strlen((const char*)value) + 1;
}

LONGLONG CTextDB::GetSequence(CString name, bool increment)
{
    CString key = SequenceName(name);
    CString select;
    select.Format(L"select Value from SEQUENCES where Name = '%s'", key.GetString());
    if (!SQL(select)) {
        CreateSequenceTable();
        if (!SQL(select))
            return 1;
    }
    CString statement;
    if (!HasData()) {
        statement.Format(L"insert into SEQUENCES (Name, Value) values ('%s', 2)", key.GetString());
        SQL(statement);
        return 1;
    }
    LONGLONG value;
    I_GetNumberValue(L"Value", value);
    if (increment) {
        statement.Format(L"update table SEQUENCES set Value = %I64d where Name = '%s'", value + 1,
                         key.GetString());
        SQL(statement);
    }
    return value;
}

void CTextDB::CreateSequence(CString name)
{
    CreateSequenceTable();
    CString key = SequenceName(name);
    CString statement;
    statement.Format(L"select Value from SEQUENCES where Name = '%s'", key.GetString());
    // A name that exists keeps its one row and its value.
    if (SQL(statement) && HasData())
        return;
    statement.Format(L"insert into SEQUENCES (Name, Value) values ('%s', 1)", key.GetString());
    SQL(statement);
}

int CTextDB::ExportToDataStream(BYTE** out)
{
    std::vector<BYTE> image = I_BuildImage();
    int length = (int)image.size();
    BYTE* copy = new BYTE[length > 0 ? length : 1];
    if (length > 0)
        memcpy(copy, image.data(), (size_t)length);
    if (out)
        *out = copy;
    else
        delete[] copy;
    return length;
}

COleDateTime CTextDB::MakeOleDateTime(CString text)
{
    COleDateTime date(atof(text));
    date.SetStatus(COleDateTime::valid);
    return date;
}

COleDateTime CTextDB::GetOleDateTimeField(CString column)
{
    return MakeOleDateTime(GetField(column));
}

CString CTextDB::MakeDate(COleDateTime* date)
{
    CString text;
    if (!date)
        return text;
    if (date->GetStatus() != COleDateTime::valid)
        date->SetDateTime(1900, 1, 1, 0, 0, 0);
    text.Format(L"%.4d-%.2d-%.2d %.2d:%.2d:%.2d", date->GetYear(), date->GetMonth(),
                date->GetDay(), date->GetHour(), date->GetMinute(), date->GetSecond());
    return text;
}
