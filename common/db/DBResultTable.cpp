// The query result table: description, reset, cursor and typed getters.
#include "DBResultTable.h"
#include "FieldList.h"
#include "StringHelper.h"
#include <stdlib.h>

CDBResultTable::CDBResultTable()
    : m_nCursor(0), m_bQueryOK(true), m_pDB(nullptr), m_nRowLimit(-1), m_bLimitTriggered(false),
      m_bDistinct(false)
{
    Reset();
}

CDBResultTable::CDBResultTable(CString fields, CString table, CString condition, CString order,
                               CString dataColumn, int rowLimit)
    : CDBResultTable()
{
    SetQuery(fields, table, condition, order, dataColumn, rowLimit);
}

CDBResultTable::~CDBResultTable()
{
    Reset();
}

// Stores the description only. Rows, cursor, the distinct flag and an earlier free statement stay
// as they are until Reset.
void CDBResultTable::SetQuery(CString fields, CString table, CString condition, CString order,
                              CString dataColumn, int rowLimit)
{
    m_strFields = fields;
    m_strTable = table;
    m_strCondition = condition;
    m_strOrder = order;
    m_strDataColumn = dataColumn;
    m_nRowLimit = rowLimit;
}

void CDBResultTable::SetSQL(CString statement, int rowLimit)
{
    // Has to run first, since Reset empties m_strFreeStatement. It clears the distinct flag too,
    // so SetDistinct belongs after SetSQL.
    Reset();
    m_strFreeStatement = statement;
    m_nRowLimit = rowLimit;
}

// Unlike SetSQL this does not call Reset, so rows, cursor and distinct flag survive the call.
void CDBResultTable::FreeSelect(CString fields, CString statement, int rowLimit)
{
    m_strFields = fields;
    m_strFreeStatement = statement;
    m_nRowLimit = rowLimit;
}

// Drops the result, the free statement and the distinct flag. Fields, table, condition, order,
// data column and row limit stay, so a query described by SetQuery is still described afterwards.
void CDBResultTable::Reset()
{
    // The table owns the blocks, so pointers handed out by GetDataField end here.
    for (int i = 0; i < m_DataBlocks.GetSize(); ++i)
        delete[] m_DataBlocks.GetAt(i);
    m_DataBlocks.RemoveAll();
    m_DataLengths.RemoveAll();
    m_RowStates.RemoveAll();
    // The qualified name reaches the base class, which drops columns and rows; a plain Reset()
    // would call this method again without end.
    CQORStringTable::Reset();
    m_nCursor = 0;
    m_bQueryOK = true;
    m_strError.Empty();
    m_strExecuted.Empty();
    m_pDB = nullptr;
    m_bLimitTriggered = false;
    m_bDistinct = false;
    m_strFreeStatement.Empty();
}

void CDBResultTable::I_MakeStringTable(CQORStringTable& target, const CStringArray& names)
{
    // Emptied before this table is read, so target must be another table.
    target.Reset();
    for (INT_PTR n = 0; n < names.GetSize(); ++n)
        for (int c = 0; c < GetColCount(); ++c)
            if (GetColName(c) == names.GetAt(n)) {
                // The leftmost column of that name is copied, whereas I_FindColumn picks the
                // rightmost.
                CopyColumn(c, target);
                break;
            }
}

bool CDBResultTable::NextDataSet()
{
    // With 3 rows the cursor stops at 2, as 2 + 1 >= 3. A refused step leaves it on the last row.
    if (m_nCursor + 1 >= GetRowCount())
        return false;
    ++m_nCursor;
    return true;
}

bool CDBResultTable::PreviousDataSet()
{
    if (m_nCursor <= 0)
        return false;
    --m_nCursor;
    return true;
}

// Searches from the right, so the last of several equal names wins; -1 means not found.
int CDBResultTable::I_FindColumn(const CString& name)
{
    for (int c = GetColCount() - 1; c >= 0; --c)
        if (GetColName(c) == name)
            return c;
    return -1;
}

CString CDBResultTable::GetField(int column)
{
    return GetValue(column, m_nCursor);
}

CString CDBResultTable::GetField(CString name)
{
    int column = I_FindColumn(name);
    return column < 0 ? CString() : GetValue(column, m_nCursor);
}

int CDBResultTable::GetIntField(int column)
{
    return (int)CStringHelper::ToDWord(GetField(column));
}

int CDBResultTable::GetIntField(CString name)
{
    return (int)CStringHelper::ToDWord(GetField(name));
}

double CDBResultTable::I_ToDouble(CString text)
{
    text.Trim();
    // _wtof expects one decimal character, so a decimal comma is turned into a point first: " 1,5
    // " gives 1.5.
    text.Replace(L',', L'.');
    return _wtof(text.GetString());
}

double CDBResultTable::GetDoubleField(int column)
{
    return I_ToDouble(GetField(column));
}

double CDBResultTable::GetDoubleField(CString name)
{
    return I_ToDouble(GetField(name));
}

COleDateTime CDBResultTable::GetOleDateTimeField(CString name)
{
    CString text = GetField(name);
    COleDateTime date;
    if (text.IsEmpty()) {
        date.SetStatus(COleDateTime::invalid);
        return date;
    }
    int n = text.GetLength();
    // Texts of 10 or at least 19 characters are cut at fixed positions, year at 0, month at 5, day
    // at 8; the separators are not looked at.
    if (n >= 19 || n == 10) {
        int year = (int)CStringHelper::ToDWord(text.Mid(0, 4));
        int month = (int)CStringHelper::ToDWord(text.Mid(5, 2));
        int day = (int)CStringHelper::ToDWord(text.Mid(8, 2));
        int hour = 0, minute = 0, second = 0;
        if (n >= 19) {
            hour = (int)CStringHelper::ToDWord(text.Mid(11, 2));
            minute = (int)CStringHelper::ToDWord(text.Mid(14, 2));
            second = (int)CStringHelper::ToDWord(text.Right(2));
        }
        // SetDateTime checks the ranges itself: 30 February leaves the status invalid.
        date.SetDateTime(year, month, day, hour, minute, second);
        return date;
    }
    // Other lengths count as a serial day number, for instance 45000.5 for noon on 15 March 2023.
    date = COleDateTime(_wtof(text.GetString()));
    return date;
}

int CDBResultTable::GetList(CString name, CNoxArray<int, int>& list, CString separator,
                            bool clear, bool unique, bool sort)
{
    return I_FieldList::Split(GetField(name), list, separator, clear, unique, sort);
}

int CDBResultTable::GetList(CString name, CNoxArray<CString, CString>& list, CString separator,
                            bool clear, bool unique, bool sort)
{
    return I_FieldList::Split(GetField(name), list, separator, clear, unique, sort);
}

BYTE* CDBResultTable::GetDataField()
{
    return m_nCursor >= 0 && m_nCursor < m_DataBlocks.GetSize() ? m_DataBlocks.GetAt(m_nCursor)
                                                                 : nullptr;
}

DWORD CDBResultTable::GetDataLength()
{
    return GetDataField() && m_nCursor < (int)m_DataLengths.GetSize()
               ? m_DataLengths.GetAt(m_nCursor)
               : 0;
}

void CDBResultTable::SetRowState(int row, WORD state)
{
    if (row < 0 || row >= GetRowCount())
        return;
    // The list grows only as far as needed: state 1 for row 2 on an empty list stores 0, 0, 1.
    // Rows behind its end read as 0 in GetRowState.
    while ((int)m_RowStates.GetSize() <= row)
        m_RowStates.Add(0);
    m_RowStates.SetAt(row, state);
}

WORD CDBResultTable::GetRowState(int row) const
{
    return row >= 0 && row < (int)m_RowStates.GetSize() ? m_RowStates.GetAt(row) : 0;
}
