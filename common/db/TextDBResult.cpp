// The current result of a query and the catalogue statements "desc" and
// "list tables" that answer with result rows.
#include "TextDB.h"
#include <stdlib.h>
#include <string.h>

void CTextDB::ClearDataSet()
{
    for (INT_PTR i = m_nResultPos; i < m_ResultRows.GetSize(); ++i)
        delete m_ResultRows.GetAt(i);
    m_ResultRows.RemoveAll();
    m_nResultPos = 0;
    m_ResultNames.RemoveAll();
    m_ResultTypes.RemoveAll();
}

void CTextDB::I_ResetResult()
{
    ClearDataSet();
}

void CTextDB::I_AddResultColumn(const CString& name, BYTE type)
{
    m_ResultNames.Add(name);
    m_ResultTypes.Add(type);
}

bool CTextDB::HasData()
{
    return m_ResultRows.GetSize() > m_nResultPos;
}

CTextDB::FDB_SELECTRESULT* CTextDB::I_CurrentRow()
{
    return HasData() ? m_ResultRows.GetAt(m_nResultPos) : nullptr;
}

bool CTextDB::NextDataSet()
{
    // The cursor moves on; the rows behind it are freed one by one, the
    // array itself only when the last row is passed.
    if (!HasData())
        return false;
    delete m_ResultRows.GetAt(m_nResultPos);
    m_ResultRows.SetAt(m_nResultPos, nullptr);
    if (++m_nResultPos < m_ResultRows.GetSize())
        return true;
    m_ResultRows.RemoveAll();
    m_nResultPos = 0;
    return false;
}

void CTextDB::GetResultFieldNames(CStringArray* names)
{
    if (!names)
        return;
    names->RemoveAll();
    for (INT_PTR i = 0; i < m_ResultNames.GetSize(); ++i)
        names->Add(m_ResultNames.GetAt(i));
}

void* CTextDB::GetDataPointer(CString column)
{
    FDB_SELECTRESULT* row = I_CurrentRow();
    if (!row)
        return nullptr;
    for (INT_PTR i = m_ResultNames.GetSize() - 1; i >= 0; --i)
        if (m_ResultNames.GetAt(i) == column)
            return i < row->Values.GetSize() ? row->Values.GetAt(i) : nullptr;
    return nullptr;
}

CString CTextDB::GetField(CString column)
{
    CString text;
    FDB_SELECTRESULT* row = I_CurrentRow();
    if (!row)
        return text;
    INT_PTR i = m_ResultNames.GetSize() - 1;
    while (i >= 0 && m_ResultNames.GetAt(i) != column)
        --i;
    if (i < 0 || i >= row->Values.GetSize())
        return text;
    const BYTE* value = row->Values.GetAt(i);
    switch (m_ResultTypes.GetAt(i)) {
    case FDB_TYPE_NUMBER:
        // A number shows its low 32 bits as a dword does; the full value is
        // read through GetDataPointer.
        text = I_FixedValueText(FDB_TYPE_DWORD, value);
        break;
    case FDB_TYPE_TEXT:
        text = I_FromDBText(value, (int)strlen((const char*)value));
        break;
    case FDB_TYPE_UNICODE:
        text = CString((LPCWSTR)value);
        break;
    case FDB_TYPE_DATA: {
        WORD n = i < row->Lengths.GetSize() ? row->Lengths.GetAt(i) : 0;
        for (WORD b = 0; b < n; ++b)
            text.AppendFormat(b ? L",%02x" : L"%02x", (int)value[b]);
        break;
    }
    default:
        text = I_FixedValueText(m_ResultTypes.GetAt(i), value);
        break;
    }
    return text;
}

CString CTextDB::I_FixedValueText(BYTE type, const BYTE* value)
{
    CString text;
    switch (type) {
    case FDB_TYPE_BOOL:
        text.Format(L"%d", (int)value[0]);
        break;
    case FDB_TYPE_WORD: {
        WORD w;
        memcpy(&w, value, 2);
        text.Format(L"%d", (int)w);
        break;
    }
    case FDB_TYPE_DWORD: {
        int n;
        memcpy(&n, value, 4);
        text.Format(L"%d", n);
        break;
    }
    case FDB_TYPE_FLOAT:
    case FDB_TYPE_DATE: {
        double d;
        memcpy(&d, value, 8);
        text.Format(L"%f", d);
        break;
    }
    default: break;
    }
    return text;
}

int CTextDB::GetIntField(CString column)
{
    return _wtoi(GetField(column).GetString());
}

bool CTextDB::DescTable(CString& text)
{
    FDB_TABLEINFO* table = GetRefTable(text);
    if (!table)
        return SetError(13);
    static const wchar_t* const typeWords[] = {L"",     L"byte", L"float", L"number",
                                               L"dword", L"word", L"text",  L"data",
                                               L"date", L"unicode"};
    I_ResetResult();
    I_AddResultColumn(L"FieldName", FDB_TYPE_TEXT);
    I_AddResultColumn(L"FieldType", FDB_TYPE_TEXT);
    for (int c = 0; c < table->GetColumnCount(); ++c) {
        FDB_TABLEITEMDESC* column = table->GetColumn(c);
        CString type = column->nType >= 1 && column->nType <= 9 ? typeWords[column->nType] : L"";
        if (column->nFlags & FDB_BIT_PRIMARY_KEY)
            type += L" primary_key";
        if (column->nFlags & FDB_BIT_UNIQUE)
            type += L" unique";
        if (column->nFlags & FDB_FLAG_NOT_NULL)
            type += L" not_null";
        if (column->nFlags & FDB_FLAG_STAMP_UPDATE)
            type += L" stamp_update";
        if (column->nFlags & FDB_BIT_STAMP_INSERT)
            type += L" stamp_insert";
        if (column->nFlags & FDB_FLAG_FIXLENGTH)
            type.AppendFormat(L" fixlength %d", (int)column->nFixLength);
        FDB_SELECTRESULT* row = new FDB_SELECTRESULT;
        row->AddText(column->strName);
        row->AddText(type);
        m_ResultRows.Add(row);
    }
    return true;
}

bool CTextDB::ListTables(CString&)
{
    I_ResetResult();
    I_AddResultColumn(L"TableName", FDB_TYPE_TEXT);
    for (INT_PTR t = 0; t < m_Tables.GetSize(); ++t) {
        FDB_SELECTRESULT* row = new FDB_SELECTRESULT;
        row->AddText(m_Tables.GetAt(t)->strName);
        m_ResultRows.Add(row);
    }
    return true;
}
