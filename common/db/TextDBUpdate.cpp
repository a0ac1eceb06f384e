// The statements that change existing rows: update, delete, order row.
#include "TextDB.h"
#include <algorithm>
#include <string.h>

bool CTextDB::I_UpdateValue(const FDB_TABLEITEMDESC* column, CString value, std::string* bytes)
{
    int n = value.GetLength();
    bool quoted = n > 0 && value[0] == L'\'' && value[n - 1] == L'\'';
    BYTE type = column->nType;
    switch (type) {
    case FDB_TYPE_TEXT:
        // Unquoted text is stored as written.
        value.Replace(L"\t", L"    ");
        if (n > 0 && value[0] == L'\'') {
            int m = value.GetLength();
            value = m >= 2 ? value.Mid(1, m - 2) : CString();
        }
        *bytes = I_TextValue(value, column);
        return true;
    case FDB_TYPE_DATA:
        // NULL empties the value.
        if (value.IsEmpty()) {
            bytes->clear();
            return true;
        }
        break;
    case FDB_TYPE_FLOAT:
        // A quoted float is a date literal.
        if (quoted) {
            double date = 0;
            if (!I_DateLiteral(n >= 2 ? value.Mid(1, n - 2) : CString(), &date))
                return false;
            *bytes = I_DoubleValue(date);
            return true;
        }
        break;
    case FDB_TYPE_NUMBER:
        // Quotes are not refused: the reader finds no digit after them.
        *bytes = I_IntegerValue(type, atoi64(value));
        return true;
    case FDB_TYPE_BOOL:
    case FDB_TYPE_DWORD:
    case FDB_TYPE_WORD:
        *bytes = I_IntegerValue(type, atoi(value));
        return true;
    }
    // Dates, unicode and the rest of data read as in an insert.
    return I_InsertValue(column, value, bytes);
}

bool CTextDB::I_ChangedRows(CString& text, FDB_TABLEINFO* table, CDWordArray& lines)
{
    CString condition, order;
    GetCondition(text, condition, order);
    if (!order.IsEmpty())
        return SetError(24);
    if (!GetMatchConditionLines(&lines, condition, table, false))
        return false;
    // Changed from the highest row number to the lowest (a condition
    // mostly finds them from the lowest: turned round, not sorted).
    DWORD* first = lines.GetData();
    DWORD* last = first + lines.GetSize();
    if (std::is_sorted(first, last))
        std::reverse(first, last);
    else
        std::sort(first, last, [](DWORD a, DWORD b) { return a > b; });
    return true;
}

bool CTextDB::SetValue(FDB_TABLEITEMDESC* column, DWORD row, CString& value)
{
    if (!column || row >= (DWORD)column->GetCount())
        return SetError(30);
    std::string bytes;
    if (!I_UpdateValue(column, value, &bytes))
        return false;
    column->SetValue((int)row, (const BYTE*)bytes.data(), (WORD)bytes.size());
    return true;
}

bool CTextDB::UpdateTable(CString& text)
{
    FDB_TABLEINFO* table = I_FindTable(text);
    if (!table)
        return SetError(13);
    CString word;
    GetStatement(word, text, true);
    if (word != L"set")
        return SetError(21);
    CDWordArray lines;
    if (!I_ChangedRows(text, table, lines))
        return false;
    if (lines.GetSize() == 0)
        return true;

    bool allStored = true;
    while (!text.IsEmpty()) {
        CString assignment;
        GetDefinitionValue(assignment, text, ',');
        FDB_TABLEITEMDESC* column = GetRefRow(assignment, table);
        if (!column)
            return SetError(17);
        CString subject = m_strErrorSubject;
        GetStatement(word, assignment, false);
        if (word != L"=")
            return SetError(29);
        CString value = assignment;
        if (value.IsEmpty())
            return SetError(18);
        bool isNull = value == L"NULL";
        if (isNull)
            value.Empty();

        // The value this assignment stores, for the unique check; data
        // columns are not checked.
        bool checkUnique = (column->nFlags & FDB_BIT_UNIQUE) && column->nType != FDB_TYPE_DATA;
        std::string unique;
        int binaryValue = m_nNextBinaryValue;
        if (checkUnique) {
            DWORD code = m_dwLastError;
            CString message = m_strLastError;
            checkUnique = I_UpdateValue(column, value, &unique);
            // A malformed value is reported by the store below.
            m_dwLastError = code;
            m_strLastError = message;
            m_strErrorSubject = subject;
        }

        // Every row receives the same bytes: they are made once. Where that
        // fails, each row fails on its own as before.
        std::string stored;
        m_nNextBinaryValue = binaryValue;
        DWORD code = m_dwLastError;
        CString message = m_strLastError;
        bool converted = I_UpdateValue(column, value, &stored);
        if (!converted) {
            m_dwLastError = code;
            m_strLastError = message;
        }
        CString subjectAfter = m_strErrorSubject;
        int binaryAfter = m_nNextBinaryValue;

        for (INT_PTR i = 0; i < lines.GetSize(); ++i) {
            DWORD row = lines.GetAt(i);
            if (row >= (DWORD)column->GetCount())
                return SetError(30);
            StampTable(table, (int)row);
            m_strErrorSubject = subject;
            if (column->nFlags & FDB_BIT_PRIMARY_KEY)
                return SetError(44);
            if ((column->nFlags & FDB_FLAG_NOT_NULL) && isNull)
                return SetError(41);
            if (checkUnique) {
                // Another row holding the value: all that hold it, less this
                // one when it holds it already.
                int same = column->CountSame((const BYTE*)unique.data(), (WORD)unique.size());
                if (I_SameValue(column->nType, column->GetValue((int)row), column->GetLength((int)row),
                                (const BYTE*)unique.data(), (WORD)unique.size()))
                    --same;
                if (same > 0)
                    return SetError(42);
            }
            if (converted) {
                column->SetValue((int)row, (const BYTE*)stored.data(), (WORD)stored.size());
                m_strErrorSubject = subjectAfter;
                m_nNextBinaryValue = binaryAfter;
                continue;
            }
            // Every matching row receives the same binary value.
            m_nNextBinaryValue = binaryValue;
            if (!SetValue(column, row, value))
                allStored = false;
        }
    }
    return allStored;
}

bool CTextDB::OrderRow(CString& text)
{
    CString columnName, word, tableName, start;
    GetStatement(columnName, text, false);
    if (columnName.IsEmpty())
        return SetError(9);
    GetStatement(word, text, true);
    if (word != L"from")
        return SetError(35);
    GetStatement(tableName, text, false);
    if (tableName.IsEmpty())
        return SetError(7);
    FDB_TABLEINFO* table = I_FindTable(tableName);
    if (!table)
        return SetError(13);
    FDB_TABLEITEMDESC* column = table->FindColumn(columnName);
    m_strErrorSubject = columnName;
    if (!column)
        return SetError(17);
    if (column->nType != FDB_TYPE_NUMBER)
        return SetError(37);
    GetStatement(word, text, true);
    if (word.IsEmpty())
        return SetError(21);
    if (word != L"begin")
        return SetError(35);
    GetStatement(start, text, false);
    if (!text.IsEmpty())
        return SetError(35);
    if (start.IsEmpty())
        return SetError(18);
    // Numbers are 64-bit throughout, the start value too.
    LONGLONG first = atoi64(start);
    column->DropIndex();
    for (int r = 0; r < column->GetCount(); ++r) {
        LONGLONG value = first + r;
        if (column->GetLength(r) >= 8)
            memcpy(column->GetValue(r), &value, 8);
        else
            column->SetValue(r, (const BYTE*)&value, 8);
    }
    return true;
}

bool CTextDB::DeleteData(CString& text)
{
    FDB_TABLEINFO* table = I_FindTable(text);
    if (!table)
        return SetError(13);
    CDWordArray lines;
    if (!I_ChangedRows(text, table, lines))
        return false;
    table->RemoveRows(lines);
    return true;
}
