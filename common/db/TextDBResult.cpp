// The current result of a query and the catalogue statements "desc" and
// "list tables" that answer with result rows.
#include "TextDB.h"
#include "TextDBValueCopy.h"
#include <stdlib.h>
#include <string.h>

namespace {

// Space of one stored result value: never shorter than the widest fixed
// value, two zero bytes behind it, each value starting at 8 bytes.
size_t ResultValueSize(WORD length)
{
    size_t size = (length > 8 ? length : 8) + 2;
    return (size + 7) & ~(size_t)7;
}

} // namespace

size_t CTextDB::I_KeptResultBytes() const
{
    // Storage that a select of every row of the largest table fills: the
    // values take the space they take in their columns; the offsets, the
    // lengths and the sort keys take at most 8 bytes a value.
    size_t largest = 16u << 20;
    for (INT_PTR t = 0; t < m_Tables.GetSize(); ++t) {
        const FDB_TABLEINFO* table = m_Tables.GetAt(t);
        size_t bytes = 0, values = 0;
        for (int c = 0; c < table->GetColumnCount(); ++c) {
            bytes += table->GetColumn(c)->GetStorageBytes();
            values += (size_t)table->GetColumn(c)->GetCount();
        }
        if (values * 8 > bytes)
            bytes = values * 8;
        if (bytes > largest)
            largest = bytes;
    }
    return largest;
}

template <typename V> void CTextDB::I_DropStorage(V& values, bool keep, size_t keptBytes)
{
    // Storage up to the size of the largest table is kept for the next
    // query: making it anew for every query of a large table costs more than
    // the query.
    if (keep && values.capacity() * sizeof(typename V::value_type) <= keptBytes)
        values.clear();
    else
        V().swap(values);
}

void CTextDB::I_DropResultRows(bool keepStorage)
{
    size_t kept = keepStorage ? I_KeptResultBytes() : 0;
    I_DropStorage(m_ResultData, keepStorage, kept);
    I_DropStorage(m_ResultOffsets, keepStorage, kept);
    I_DropStorage(m_ResultLengths, keepStorage, kept);
    I_DropStorage(m_SortScratch, keepStorage, kept);
    I_DropStorage(m_ViewRows, keepStorage, kept);
    m_ViewColumns.clear();
    m_nResultRows = 0;
    m_nResultPos = 0;
}

void CTextDB::ClearDataSet()
{
    I_DropResultRows(m_bOpen);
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

void CTextDB::I_AddResultValue(const BYTE* data, WORD length, bool recordLength)
{
    size_t at = m_ResultData.size();
    size_t size = ResultValueSize(length);
    // The new space is not cleared by the resize: the value is copied and
    // only its padding is cleared.
    m_ResultData.resize(at + size);
    TextDBCopyPadded(&m_ResultData.data()[at].b, data, length, size);
    m_ResultOffsets.push_back(at);
    if (recordLength)
        m_ResultLengths.push_back(length);
}

void CTextDB::I_AddResultText(const CString& text)
{
    std::string bytes = CTextDB::I_ToDBText(text);
    size_t n = bytes.size() > 65534 ? 65534 : bytes.size();
    I_AddResultValue((const BYTE*)bytes.data(), (WORD)(n + 1), false);
}

const BYTE* CTextDB::I_ViewValue(const FDB_TABLEITEMDESC* column, DWORD row, WORD* length)
{
    if ((int)row < column->GetCount()) {
        *length = column->GetLength((int)row);
        return column->GetValue((int)row);
    }
    // The widest zero value is a fixed-length unicode text of 255
    // characters; the space behind it keeps the padding a value has.
    static const BYTE s_Zero[2 * 255 + 16] = {};
    *length = column->GetZeroSize();
    return s_Zero;
}

void CTextDB::I_SetResultView(std::vector<FDB_TABLEITEMDESC*>& columns, const CDWordArray& rows)
{
    m_ViewColumns.swap(columns);
    // Sized once and written over: the row numbers need no clearing first.
    const size_t n = (size_t)rows.GetSize();
    if (m_ViewRows.capacity() < n)
        std::vector<DWORD>().swap(m_ViewRows);
    m_ViewRows.reserve(n);
    m_ViewRows.assign(rows.GetData(), rows.GetData() + n);
    m_nResultRows = (INT_PTR)n;
    m_nResultPos = 0;
}

void CTextDB::I_DetachResult()
{
    if (m_ViewColumns.empty())
        return;
    std::vector<FDB_TABLEITEMDESC*> columns;
    columns.swap(m_ViewColumns);
    const INT_PTR first = m_nResultPos, last = m_nResultRows;
    // Only the rows not read yet are kept; they become rows 0, 1, ...
    size_t bytes = 0;
    for (INT_PTR r = first; r < last; ++r)
        for (const FDB_TABLEITEMDESC* column : columns) {
            WORD length;
            I_ViewValue(column, m_ViewRows[(size_t)r], &length);
            bytes += ResultValueSize(length);
        }
    const size_t values = (size_t)(last - first) * columns.size();
    m_ResultData.clear();
    m_ResultOffsets.clear();
    m_ResultLengths.clear();
    m_ResultData.reserve(bytes);
    m_ResultOffsets.reserve(values);
    m_ResultLengths.reserve(values);
    for (INT_PTR r = first; r < last; ++r)
        for (const FDB_TABLEITEMDESC* column : columns) {
            WORD length;
            const BYTE* value = I_ViewValue(column, m_ViewRows[(size_t)r], &length);
            I_AddResultValue(value, length, true);
        }
    m_ViewRows.clear();
    m_nResultRows = last - first;
    m_nResultPos = 0;
}

INT_PTR CTextDB::I_ResultColumn(const CString& name) const
{
    for (INT_PTR i = m_ResultNames.GetSize() - 1; i >= 0; --i)
        if (m_ResultNames.GetAt(i) == name)
            return i;
    return -1;
}

const BYTE* CTextDB::I_ResultValue(INT_PTR column) const
{
    if (!m_ViewColumns.empty()) {
        if (m_nResultPos >= m_nResultRows || column < 0 || (size_t)column >= m_ViewColumns.size())
            return nullptr;
        WORD length;
        return I_ViewValue(m_ViewColumns[(size_t)column], m_ViewRows[(size_t)m_nResultPos], &length);
    }
    size_t at = (size_t)(m_nResultPos * m_ResultNames.GetSize() + column);
    if (m_nResultPos >= m_nResultRows || column < 0 || at >= m_ResultOffsets.size())
        return nullptr;
    return &m_ResultData.data()[m_ResultOffsets[at]].b;
}

int CTextDB::I_ResultLength(INT_PTR column) const
{
    if (!m_ViewColumns.empty()) {
        if (m_nResultPos >= m_nResultRows || column < 0 || (size_t)column >= m_ViewColumns.size())
            return -1;
        WORD length;
        I_ViewValue(m_ViewColumns[(size_t)column], m_ViewRows[(size_t)m_nResultPos], &length);
        return length;
    }
    size_t at = (size_t)(m_nResultPos * m_ResultNames.GetSize() + column);
    if (m_nResultPos >= m_nResultRows || column < 0 || at >= m_ResultLengths.size())
        return -1;
    return m_ResultLengths[at];
}

bool CTextDB::HasData()
{
    return m_nResultPos < m_nResultRows;
}

bool CTextDB::NextDataSet()
{
    // The current row is dropped by moving on; the values go when the last
    // row is passed (the names and types stay).
    if (!HasData())
        return false;
    if (++m_nResultPos < m_nResultRows) {
        // Rows in sorted order are read from all over the columns: the
        // values of a row a few ahead are fetched now, and the entries they
        // are found through further ahead, so that the reads overlap.
        const INT_PTR AHEAD = 8;
        if (!m_ViewColumns.empty() && m_nResultPos + 4 * AHEAD < m_nResultRows) {
            const DWORD later = m_ViewRows[(size_t)(m_nResultPos + 4 * AHEAD)];
            const DWORD soon = m_ViewRows[(size_t)(m_nResultPos + AHEAD)];
            for (const FDB_TABLEITEMDESC* column : m_ViewColumns) {
                if ((int)later < column->GetCount())
                    column->PrefetchEntry((int)later);
                if ((int)soon < column->GetCount())
                    column->PrefetchValue((int)soon);
            }
        }
        return true;
    }
    I_DropResultRows(true);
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
    return (void*)I_ResultValue(I_ResultColumn(column));
}

CString CTextDB::GetField(CString column)
{
    INT_PTR i = I_ResultColumn(column);
    const BYTE* value = I_ResultValue(i);
    if (!value)
        return CString();
    return I_ValueText(m_ResultTypes.GetAt(i), value, I_ResultLength(i));
}

CString CTextDB::I_ValueText(BYTE type, const BYTE* value, int length)
{
    CString text;
    if (!value)
        return text;
    switch (type) {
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
        for (int b = 0; b < length; ++b)
            text.AppendFormat(b ? L",%02x" : L"%02x", (int)value[b]);
        break;
    }
    default:
        text = I_FixedValueText(type, value);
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
    FDB_TABLEINFO* table = I_FindTable(text);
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
        I_AddResultText(column->strName);
        I_AddResultText(type);
        I_EndResultRow();
    }
    return true;
}

bool CTextDB::ListTables(CString&)
{
    I_ResetResult();
    I_AddResultColumn(L"TableName", FDB_TYPE_TEXT);
    for (INT_PTR t = 0; t < m_Tables.GetSize(); ++t) {
        I_AddResultText(m_Tables.GetAt(t)->strName);
        I_EndResultRow();
    }
    return true;
}
