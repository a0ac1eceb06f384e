#include "SymbolBatch.h"
#include "TextDB.h"
#include <algorithm>
#include <string.h>

namespace {

// A value of the current result row as CTextDB::GetField renders it, from
// the value's bytes; other types through GetField itself.
CString FieldText(CQorFileDB& database, const CString& column, int type, const BYTE* value)
{
    if (!value)
        return CString();
    switch (type) {
    case FDB_TYPE_NUMBER: {
        // The low 32 bits, signed, in decimal.
        int n;
        memcpy(&n, value, 4);
        wchar_t digits[16];
        wchar_t* at = digits + 15;
        *at = 0;
        unsigned int magnitude = n < 0 ? 0u - (unsigned int)n : (unsigned int)n;
        do {
            *--at = (wchar_t)(L'0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude);
        if (n < 0)
            *--at = L'-';
        return CString(at);
    }
    case FDB_TYPE_TEXT:
        return CTextDB::I_FromDBText(value, (int)strlen((const char*)value));
    case FDB_TYPE_UNICODE:
        return CString((LPCWSTR)value);
    default:
        return database.GetField(column);
    }
}

// The first bytes of the value (a shorter value fills the low bytes), as
// CQorFileDB::GetNumberField reads them.
long long FieldNumber(CQorFileDB& database, const CString& column, const BYTE* value)
{
    long long number = 0;
    if (!value)
        return 0;
    size_t size = (size_t)database.I_GetFieldSize(column);
    memcpy(&number, value, size < sizeof(number) ? size : sizeof(number));
    return number;
}

CStringArray SplitColumns(CString list)
{
    CStringArray names;
    while (!list.IsEmpty()) {
        int comma = list.Find(L',');
        CString name = comma < 0 ? list : list.Left(comma);
        list = comma < 0 ? CString() : list.Mid(comma + 1);
        name.Trim();
        if (!name.IsEmpty())
            names.Add(name);
    }
    return names;
}

} // namespace

int CSymbolBatch::TABLE::Column(LPCWSTR name) const
{
    for (INT_PTR c = 0; c < columns.GetSize(); ++c)
        if (columns[c] == name)
            return (int)c;
    return -1;
}

// ---- Cursor ------------------------------------------------------------------

long long CSymbolBatch::CURSOR::I_Row() const
{
    if (!m_pTable || m_nAt >= m_Rows.size())
        return -1;
    return (long long)m_Rows[m_nAt] * (long long)m_pTable->width;
}

bool CSymbolBatch::CURSOR::HasData()
{
    if (m_pDB)
        return m_pDB->HasData();
    return I_Row() >= 0;
}

void CSymbolBatch::CURSOR::NextDataSet()
{
    if (m_pDB)
        m_pDB->NextDataSet();
    else if (m_nAt < m_Rows.size())
        ++m_nAt;
}

CString CSymbolBatch::CURSOR::GetField(LPCWSTR column)
{
    if (m_pDB)
        return m_pDB->GetField(column);
    long long row = I_Row();
    int c = row >= 0 ? m_pTable->Column(column) : -1;
    return c >= 0 ? m_pTable->text[(size_t)row + (size_t)c] : CString();
}

const void* CSymbolBatch::CURSOR::GetDataPointer(LPCWSTR column)
{
    if (m_pDB)
        return m_pDB->GetDataPointer(column);
    long long row = I_Row();
    int c = row >= 0 ? m_pTable->Column(column) : -1;
    if (c < 0)
        return nullptr;
    auto found = m_pTable->bytes.find((size_t)row + (size_t)c);
    return found == m_pTable->bytes.end() ? nullptr : found->second.data();
}

int CSymbolBatch::CURSOR::GetFieldSize(LPCWSTR column)
{
    if (m_pDB)
        return m_pDB->I_GetFieldSize(column);
    long long row = I_Row();
    int c = row >= 0 ? m_pTable->Column(column) : -1;
    if (c < 0)
        return 0;
    auto found = m_pTable->bytes.find((size_t)row + (size_t)c);
    return found == m_pTable->bytes.end() ? 0 : (int)found->second.size();
}

// ---- Reading -------------------------------------------------------------------

bool CSymbolBatch::Read(CQorFileDB& database, LPCWSTR slot, LPCWSTR table, LPCWSTR columns, LPCWSTR keyColumn,
                        LPCWSTR orderColumn, LPCWSTR filterColumn)
{
    if (!m_Tried.insert(slot).second)
        return Has(slot);
    // A condition or order on a column of another type compares by rules
    // of its own: such a table is read per key. An order by a column that
    // the table lacks keeps the rows as they are.
    int keyType = database.GetRowType(keyColumn, table);
    int filterType = filterColumn ? database.GetRowType(filterColumn, table) : FDB_TYPE_NUMBER;
    int orderType = orderColumn ? database.GetRowType(orderColumn, table) : -1;
    for (int type : {keyType, filterType, orderType})
        if (type != -1 && type != FDB_TYPE_NUMBER)
            return false;
    TABLE& t = m_Tables[slot];
    if (keyType == -1 || filterType == -1) {
        // Every select by key fails on its condition (or, were it to pass,
        // finds no row): one such select shows the error once.
        CString probe = CString(L"select ") + columns + L" from " + table + L" where " + keyColumn + L" = 0";
        if (filterColumn)
            probe += CString(L" and ") + filterColumn + L" = 0";
        t.ok = database.SQL(probe);
        t.noMatch = true;
        return true;
    }

    // The columns of the select by key, then those the batch picks and
    // sorts by (a column may be named twice).
    CStringArray names = SplitColumns(columns);
    const size_t width = (size_t)names.GetSize();
    CString statement = L"select ";
    for (INT_PTR c = 0; c < names.GetSize(); ++c)
        statement += names[c] + L", ";
    statement += keyColumn;
    if (filterColumn)
        statement += CString(L", ") + filterColumn;
    if (orderType == FDB_TYPE_NUMBER)
        statement += CString(L", ") + orderColumn;
    statement += CString(L" from ") + table;
    t.ok = database.SQL(statement);
    if (!t.ok)
        return true;
    t.columns.Copy(names);
    t.width = width;
    for (INT_PTR c = 0; c < names.GetSize(); ++c)
        t.types.push_back(database.GetRowType(names[c], table));

    // A select without a condition gives the rows last first.
    const size_t count = (size_t)database.GetDatasetCount();
    t.text.resize(count * width);
    t.filter.resize(filterColumn ? count : 0);
    std::vector<long long> keys(count), order(orderType == FDB_TYPE_NUMBER ? count : 0);
    const CString keyName = keyColumn, filterName = filterColumn ? filterColumn : L"",
                  orderName = orderColumn ? orderColumn : L"";
    for (size_t r = count; r-- > 0 && database.HasData(); database.NextDataSet()) {
        for (size_t c = 0; c < width; ++c) {
            const CString& name = names[(INT_PTR)c];
            const BYTE* value = (const BYTE*)database.GetDataPointer(name);
            if (t.types[c] == FDB_TYPE_DATA) {
                int size = database.I_GetFieldSize(name);
                if (value)
                    t.bytes[r * width + c].assign((const char*)value, (size_t)(size > 0 ? size : 0));
            } else {
                t.text[r * width + c] = FieldText(database, name, t.types[c], value);
            }
        }
        keys[r] = FieldNumber(database, keyName, (const BYTE*)database.GetDataPointer(keyName));
        if (filterColumn)
            t.filter[r] = FieldNumber(database, filterName, (const BYTE*)database.GetDataPointer(filterName));
        if (!order.empty())
            order[r] = FieldNumber(database, orderName, (const BYTE*)database.GetDataPointer(orderName));
    }
    for (size_t r = 0; r < count; ++r)
        t.byKey[keys[r]].push_back((int)r);
    if (!order.empty())
        for (auto& entry : t.byKey)
            std::stable_sort(entry.second.begin(), entry.second.end(),
                             [&order](int a, int b) { return order[(size_t)a] < order[(size_t)b]; });
    return true;
}

bool CSymbolBatch::Select(LPCWSTR slot, long long key, CURSOR& rows, long long filterValue) const
{
    auto found = m_Tables.find(slot);
    if (found == m_Tables.end()) {
        rows = CURSOR();
        return false;
    }
    const TABLE& t = found->second;
    std::vector<int> picked;
    auto group = t.byKey.find(key);
    if (t.ok && !t.noMatch && group != t.byKey.end()) {
        if (t.filter.empty()) {
            picked = group->second;
        } else {
            for (int r : group->second)
                if (t.filter[(size_t)r] == filterValue)
                    picked.push_back(r);
        }
    }
    rows = CURSOR(&t, std::move(picked));
    return t.ok;
}

// ---- Writing -------------------------------------------------------------------

bool CSymbolBatch::ReadKeys(CQorFileDB& database, LPCWSTR table, LPCWSTR keyColumn)
{
    m_Keys.erase(table);
    if (database.GetRowType(keyColumn, table) != FDB_TYPE_NUMBER ||
        !database.SQL(CString(L"select ") + keyColumn + L" from " + table))
        return false;
    std::unordered_set<long long>& keys = m_Keys[table];
    for (; database.HasData(); database.NextDataSet())
        keys.insert(database.GetNumberField(keyColumn));
    return true;
}

bool CSymbolBatch::MayHoldKey(LPCWSTR table, long long key) const
{
    auto found = m_Keys.find(table);
    return found == m_Keys.end() || found->second.count(key) > 0;
}

void CSymbolBatch::AddKey(LPCWSTR table, long long key)
{
    auto found = m_Keys.find(table);
    if (found != m_Keys.end())
        found->second.insert(key);
}
