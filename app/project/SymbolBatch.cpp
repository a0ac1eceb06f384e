#include "SymbolBatch.h"
#include "TextDB.h"
#include <algorithm>
#include <string.h>

namespace {

// A value as CTextDB::GetField renders it, with the common types made here
// without a detour through formatting.
CString FieldText(int type, const BYTE* value, int length)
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
    case FDB_TYPE_TEXT: {
        // Plain ASCII is the same in code page 1252; other texts go through
        // the engine's conversion.
        int n = (int)strlen((const char*)value);
        for (int i = 0; i < n; ++i)
            if (value[i] >= 0x80)
                return CTextDB::I_FromDBText(value, n);
        CString text;
        if (n > 0) {
            wchar_t* out = text.GetBufferSetLength(n);
            for (int i = 0; i < n; ++i)
                out[i] = (wchar_t)value[i];
            text.ReleaseBufferSetLength(n);
        }
        return text;
    }
    default:
        return CTextDB::I_ValueText((BYTE)type, value, length);
    }
}

// The first bytes of the value (a shorter value fills the low bytes), as
// CQorFileDB::GetNumberField reads them.
long long FieldNumber(const BYTE* value, int length)
{
    long long number = 0;
    if (!value || length <= 0)
        return 0;
    memcpy(&number, value, (size_t)length < sizeof(number) ? (size_t)length : sizeof(number));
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
    for (const auto& known : m_Named)
        if (known.first == name)
            return known.second;
    int found = -1;
    for (INT_PTR c = 0; c < columns.GetSize() && found < 0; ++c)
        if (columns[c] == name)
            found = (int)c;
    m_Named.push_back(std::make_pair(name, found));
    return found;
}

const BYTE* CSymbolBatch::TABLE::Value(int r, int c, int* length) const
{
    const CTextDB::FDB_TABLEITEMDESC* column = values[(size_t)c];
    if (r < column->GetCount()) {
        *length = column->GetLength(r);
        return column->GetValue(r);
    }
    // A damaged or foreign file may leave a column short of values: the
    // select gives a zero value there.
    *length = column->GetZeroSize();
    if (m_Zero.size() < (size_t)*length + 16)
        m_Zero.assign((size_t)*length + 16, 0);
    return m_Zero.data();
}

// ---- Cursor ------------------------------------------------------------------

int CSymbolBatch::CURSOR::I_Row() const
{
    if (!m_pTable || m_nAt >= I_Count())
        return -1;
    return m_pRows ? m_pRows[m_nAt] : m_Rows[m_nAt];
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
    else if (m_nAt < I_Count())
        ++m_nAt;
}

CString CSymbolBatch::CURSOR::GetField(LPCWSTR column)
{
    if (m_pDB)
        return m_pDB->GetField(column);
    int row = I_Row();
    int c = row >= 0 ? m_pTable->Column(column) : -1;
    if (c < 0)
        return CString();
    int type = m_pTable->values[(size_t)c]->nType;
    // Data columns are read through GetDataPointer.
    if (type == FDB_TYPE_DATA)
        return CString();
    int length = 0;
    const BYTE* value = m_pTable->Value(row, c, &length);
    return FieldText(type, value, length);
}

int CSymbolBatch::CURSOR::GetIntField(LPCWSTR column)
{
    if (!m_pDB) {
        // A number gives its low 32 bits, as its decimal text would.
        int row = I_Row();
        int c = row >= 0 ? m_pTable->Column(column) : -1;
        if (c >= 0 && m_pTable->values[(size_t)c]->nType == FDB_TYPE_NUMBER) {
            int length = 0;
            const BYTE* value = m_pTable->Value(row, c, &length);
            int n;
            memcpy(&n, value, 4);
            return n;
        }
    }
    return _wtoi(GetField(column).GetString());
}

const void* CSymbolBatch::CURSOR::GetDataPointer(LPCWSTR column)
{
    if (m_pDB)
        return m_pDB->GetDataPointer(column);
    int row = I_Row();
    int c = row >= 0 ? m_pTable->Column(column) : -1;
    if (c < 0 || m_pTable->values[(size_t)c]->nType != FDB_TYPE_DATA)
        return nullptr;
    int length = 0;
    return m_pTable->Value(row, c, &length);
}

int CSymbolBatch::CURSOR::GetFieldSize(LPCWSTR column)
{
    if (m_pDB)
        return m_pDB->I_GetFieldSize(column);
    int row = I_Row();
    int c = row >= 0 ? m_pTable->Column(column) : -1;
    if (c < 0 || m_pTable->values[(size_t)c]->nType != FDB_TYPE_DATA)
        return 0;
    int length = 0;
    m_pTable->Value(row, c, &length);
    return length;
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

    // The columns of the select by key, found as the select finds them.
    CStringArray names = SplitColumns(columns);
    CTextDB::FDB_TABLEINFO* info = database.GetRefTable(CString(table));
    if (!info)
        return false;
    std::vector<const CTextDB::FDB_TABLEITEMDESC*> found;
    for (INT_PTR c = 0; c < names.GetSize(); ++c)
        found.push_back(info->FindColumn(names[c]));
    for (const CTextDB::FDB_TABLEITEMDESC* column : found)
        if (!column) {
            // The select by key would fail on the column: it fails once here.
            database.SQL(CString(L"select ") + columns + L" from " + table);
            t.ok = false;
            return true;
        }
    const CTextDB::FDB_TABLEITEMDESC* keyValues = info->FindColumn(CString(keyColumn));
    const CTextDB::FDB_TABLEITEMDESC* filterValues = filterColumn ? info->FindColumn(CString(filterColumn)) : nullptr;
    const CTextDB::FDB_TABLEITEMDESC* orderValues =
        orderType == FDB_TYPE_NUMBER ? info->FindColumn(CString(orderColumn)) : nullptr;
    if (!keyValues || (filterColumn && !filterValues))
        return false;
    t.ok = true;
    t.columns.Copy(names);
    t.values = found;
    t.rows = info->GetRowCount();

    // The rows in stored order; a column short of values gives zeros.
    auto number = [](const CTextDB::FDB_TABLEITEMDESC* column, int r) {
        return r < column->GetCount() ? FieldNumber(column->GetValue(r), column->GetLength(r)) : 0;
    };
    const size_t count = (size_t)t.rows;
    t.filter.resize(filterValues ? count : 0);
    std::vector<long long> order(orderValues ? count : 0);
    // The rows sorted by key and, within a key, by their place: the groups
    // in stored order, one run each.
    std::vector<std::pair<long long, int>> keyed(count);
    for (size_t r = 0; r < count; ++r) {
        keyed[r] = std::make_pair(number(keyValues, (int)r), (int)r);
        if (filterValues)
            t.filter[r] = number(filterValues, (int)r);
        if (orderValues)
            order[r] = number(orderValues, (int)r);
    }
    // Files are written symbol by symbol: mostly in order already.
    if (!std::is_sorted(keyed.begin(), keyed.end()))
        std::sort(keyed.begin(), keyed.end());
    t.groupRows.resize(count);
    for (size_t r = 0; r < count; ++r) {
        if (r == 0 || keyed[r].first != keyed[r - 1].first)
            t.groups.push_back(TABLE::GROUP{keyed[r].first, (int)r, 0});
        ++t.groups.back().count;
        t.groupRows[r] = keyed[r].second;
    }
    if (!order.empty())
        for (const TABLE::GROUP& group : t.groups)
            std::stable_sort(t.groupRows.begin() + group.first, t.groupRows.begin() + group.first + group.count,
                             [&order](int a, int b) { return order[(size_t)a] < order[(size_t)b]; });
    return true;
}

const CSymbolBatch::TABLE::GROUP* CSymbolBatch::TABLE::Group(long long key) const
{
    auto at = std::lower_bound(groups.begin(), groups.end(), key,
                               [](const GROUP& group, long long k) { return group.key < k; });
    return at != groups.end() && at->key == key ? &*at : nullptr;
}

bool CSymbolBatch::Select(LPCWSTR slot, long long key, CURSOR& rows, long long filterValue) const
{
    auto found = m_Tables.find(slot);
    if (found == m_Tables.end()) {
        rows = CURSOR();
        return false;
    }
    const TABLE& t = found->second;
    const TABLE::GROUP* group = t.ok && !t.noMatch ? t.Group(key) : nullptr;
    if (!group) {
        rows = CURSOR(&t, std::vector<int>());
        return t.ok;
    }
    const int* run = t.groupRows.data() + group->first;
    if (t.filter.empty()) {
        // The table's own run of rows, not a copy.
        rows = CURSOR(&t, run, (size_t)group->count);
        return t.ok;
    }
    std::vector<int> picked;
    for (int k = 0; k < group->count; ++k)
        if (t.filter[(size_t)run[k]] == filterValue)
            picked.push_back(run[k]);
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
