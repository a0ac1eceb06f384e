#include "TextDB.h"
#include <string.h>
#include <unordered_map>

// Counts of the values of one column by their key.
struct CTextDB::FDB_TABLEITEMDESC::FDB_VALUEINDEX
{
    BYTE nType;
    std::unordered_map<std::string, int> Counts;
};

CTextDB::FDB_TABLEITEMDESC::FDB_TABLEITEMDESC()
    : nType(0), nFlags(0), nFixLength(1), m_pIndex(nullptr), m_pBlock(nullptr), m_nBlockSize(0), m_nBlockUsed(0)
{
}

CTextDB::FDB_TABLEITEMDESC::FDB_TABLEITEMDESC(const CString& name, BYTE type)
    : strName(name), nType(type), nFlags(0), nFixLength(1), m_pIndex(nullptr), m_pBlock(nullptr), m_nBlockSize(0), m_nBlockUsed(0)
{
}

CTextDB::FDB_TABLEITEMDESC::~FDB_TABLEITEMDESC()
{
    RemoveAllValues();
    DropIndex();
}

BYTE* CTextDB::FDB_TABLEITEMDESC::NewValue(const BYTE* data, WORD length)
{
    // Never shorter than the widest fixed-size value: comparisons and sorting
    // read a number or date at its full width, and a damaged or foreign file
    // may record a shorter value for such a column. The recorded length is
    // what is written back, so the padding never reaches a file.
    const size_t widest = 8;
    size_t size = (length > widest ? length : widest) + 2;
    BYTE* buffer = new BYTE[size];
    memset(buffer, 0, size);
    if (data && length)
        memcpy(buffer, data, length);
    return buffer;
}

void CTextDB::FDB_TABLEITEMDESC::AddValue(const BYTE* data, WORD length)
{
    AddValueBuffer(NewValue(data, length), length);
}

void CTextDB::FDB_TABLEITEMDESC::AddValueBuffer(BYTE* buffer, WORD length)
{
    Values.Add(buffer);
    Lengths.Add(length);
    if (m_pIndex)
        I_IndexAdd(GetCount() - 1);
}

void CTextDB::FDB_TABLEITEMDESC::InsertValue(int row, const BYTE* data, WORD length)
{
    if (row < 0 || row > GetCount())
        return;
    Values.InsertAt(row, NewValue(data, length));
    Lengths.InsertAt(row, length);
    if (m_pIndex)
        I_IndexAdd(row);
}

void CTextDB::FDB_TABLEITEMDESC::SetValue(int row, const BYTE* data, WORD length)
{
    if (row < 0 || row >= GetCount())
        return;
    if (m_pIndex)
        I_IndexRemove(row);
    BYTE* buffer = NewValue(data, length);
    I_FreeValue(Values.GetAt(row));
    Values.SetAt(row, buffer);
    Lengths.SetAt(row, length);
    if (m_pIndex)
        I_IndexAdd(row);
}

void CTextDB::FDB_TABLEITEMDESC::RemoveValue(int row)
{
    if (row < 0 || row >= GetCount())
        return;
    if (m_pIndex)
        I_IndexRemove(row);
    I_FreeValue(Values.GetAt(row));
    Values.RemoveAt(row);
    Lengths.RemoveAt(row);
}

void CTextDB::FDB_TABLEITEMDESC::RemoveValues(const std::vector<bool>& marked)
{
    DropIndex();
    int n = GetCount();
    BYTE** values = (BYTE**)Values.GetData();
    WORD* lengths = Lengths.GetData();
    int kept = 0;
    for (int r = 0; r < n; ++r) {
        if ((size_t)r < marked.size() && marked[(size_t)r]) {
            I_FreeValue(values[r]);
            continue;
        }
        values[kept] = values[r];
        lengths[kept] = lengths[r];
        ++kept;
    }
    Values.SetSize(kept);
    Lengths.SetSize(kept);
}

void CTextDB::FDB_TABLEITEMDESC::RemoveAllValues()
{
    DropIndex();
    for (INT_PTR i = 0; i < Values.GetSize(); ++i)
        I_FreeValue(Values.GetAt(i));
    Values.RemoveAll();
    Lengths.RemoveAll();
    delete[] m_pBlock;
    m_pBlock = nullptr;
    m_nBlockSize = m_nBlockUsed = 0;
}

namespace {

// Space of a value in a block: as NewValue makes it, and each value
// starting at 8 bytes.
size_t BlockValueSize(WORD length)
{
    size_t size = (length > 8 ? length : 8) + 2;
    return (size + 7) & ~(size_t)7;
}

} // namespace

void CTextDB::FDB_TABLEITEMDESC::I_FreeValue(BYTE* value)
{
    if (m_pBlock && value >= m_pBlock && value < m_pBlock + m_nBlockSize)
        return;
    delete[] value;
}

void CTextDB::FDB_TABLEITEMDESC::ReserveBlock(const std::vector<WORD>& lengths)
{
    // One block per column: a second one would leave the first unknown.
    if (m_pBlock)
        return;
    size_t size = 0;
    for (WORD n : lengths)
        size += BlockValueSize(n);
    if (!size)
        return;
    m_pBlock = new BYTE[size];
    memset(m_pBlock, 0, size);
    m_nBlockSize = size;
    m_nBlockUsed = 0;
}

void CTextDB::FDB_TABLEITEMDESC::AddBlockValue(const BYTE* data, WORD length)
{
    size_t size = BlockValueSize(length);
    if (!m_pBlock || m_nBlockUsed + size > m_nBlockSize) {
        AddValue(data, length);
        return;
    }
    BYTE* value = m_pBlock + m_nBlockUsed;
    m_nBlockUsed += size;
    if (data && length)
        memcpy(value, data, length);
    AddValueBuffer(value, length);
}

bool CTextDB::FDB_TABLEITEMDESC::I_IndexKey(BYTE type, const BYTE* data, WORD length, std::string* key)
{
    switch (type) {
    case FDB_TYPE_FLOAT:
    case FDB_TYPE_DATE: {
        double x;
        memcpy(&x, data, 8);
        if (x != x)
            return false;
        if (x == 0)
            x = 0; // -0 equals 0
        key->assign((const char*)&x, 8);
        return true;
    }
    case FDB_TYPE_TEXT: key->assign((const char*)data, strlen((const char*)data)); return true;
    case FDB_TYPE_UNICODE: key->assign((const char*)data, length); return true;
    case FDB_TYPE_DATA: return false;
    default: key->assign((const char*)data, FixedSize(type)); return true;
    }
}

void CTextDB::FDB_TABLEITEMDESC::I_IndexAdd(int row)
{
    std::string key;
    if (m_pIndex->nType != nType)
        DropIndex();
    else if (I_IndexKey(nType, GetValue(row), GetLength(row), &key))
        ++m_pIndex->Counts[key];
}

void CTextDB::FDB_TABLEITEMDESC::I_IndexRemove(int row)
{
    std::string key;
    if (m_pIndex->nType != nType) {
        DropIndex();
    } else if (I_IndexKey(nType, GetValue(row), GetLength(row), &key)) {
        auto it = m_pIndex->Counts.find(key);
        if (it != m_pIndex->Counts.end() && --it->second <= 0)
            m_pIndex->Counts.erase(it);
    }
}

void CTextDB::FDB_TABLEITEMDESC::DropIndex()
{
    delete m_pIndex;
    m_pIndex = nullptr;
}

int CTextDB::FDB_TABLEITEMDESC::CountSame(const BYTE* data, WORD length)
{
    if (m_pIndex && m_pIndex->nType != nType)
        DropIndex();
    if (!m_pIndex) {
        m_pIndex = new FDB_VALUEINDEX;
        m_pIndex->nType = nType;
        m_pIndex->Counts.reserve((size_t)GetCount());
        for (int r = 0; r < GetCount(); ++r)
            I_IndexAdd(r);
    }
    // Fixed-size values are compared at their full width; a shorter given
    // value reads as zero-padded, as stored values are.
    BYTE padded[8] = {};
    WORD size = FixedSize(nType);
    if (size && length < size) {
        memcpy(padded, data, length);
        data = padded;
    }
    std::string key;
    if (!I_IndexKey(nType, data, length, &key))
        return 0;
    auto it = m_pIndex->Counts.find(key);
    return it == m_pIndex->Counts.end() ? 0 : it->second;
}

WORD CTextDB::FDB_TABLEITEMDESC::FixedSize(BYTE type)
{
    switch (type) {
    case FDB_TYPE_BOOL: return 1;
    case FDB_TYPE_FLOAT:
    case FDB_TYPE_NUMBER:
    case FDB_TYPE_DATE: return 8;
    case FDB_TYPE_DWORD: return 4;
    case FDB_TYPE_WORD: return 2;
    default: return 0;
    }
}

WORD CTextDB::FDB_TABLEITEMDESC::GetZeroSize() const
{
    switch (nType) {
    case FDB_TYPE_TEXT: return nFixLength;
    case FDB_TYPE_UNICODE: return (WORD)(2 * nFixLength);
    case FDB_TYPE_DATA: return 1;
    default: return FixedSize(nType);
    }
}

CString CTextDB::FDB_TABLEITEMDESC::GetStoredName() const
{
    if (!(nFlags & FDB_FLAG_FIXLENGTH))
        return strName;
    // Appended, not formatted: a name from a file may hold a zero byte.
    CString suffix;
    suffix.Format(L"|FL=%d", (int)nFixLength);
    return strName + suffix;
}

CTextDB::FDB_TABLEINFO::~FDB_TABLEINFO()
{
    for (INT_PTR i = 0; i < Columns.GetSize(); ++i)
        delete Columns.GetAt(i);
    Columns.RemoveAll();
}

int CTextDB::FDB_TABLEINFO::GetRowCount() const
{
    return Columns.GetSize() ? Columns.GetAt(0)->GetCount() : 0;
}

CTextDB::FDB_TABLEITEMDESC* CTextDB::FDB_TABLEINFO::FindColumn(const CString& name) const
{
    for (INT_PTR i = Columns.GetSize() - 1; i >= 0; --i)
        if (Columns.GetAt(i)->strName == name)
            return Columns.GetAt(i);
    return nullptr;
}

int CTextDB::FDB_TABLEINFO::IndexOfColumn(const FDB_TABLEITEMDESC* column) const
{
    for (INT_PTR i = 0; i < Columns.GetSize(); ++i)
        if (Columns.GetAt(i) == column)
            return (int)i;
    return -1;
}

void CTextDB::FDB_TABLEINFO::RemoveRow(int row)
{
    for (INT_PTR i = 0; i < Columns.GetSize(); ++i)
        Columns.GetAt(i)->RemoveValue(row);
}

void CTextDB::FDB_TABLEINFO::RemoveRows(const CDWordArray& rows)
{
    if (rows.GetSize() == 0)
        return;
    std::vector<bool> marked;
    for (INT_PTR i = 0; i < rows.GetSize(); ++i) {
        DWORD r = rows.GetAt(i);
        if (r >= marked.size())
            marked.resize((size_t)r + 1, false);
        marked[r] = true;
    }
    for (INT_PTR i = 0; i < Columns.GetSize(); ++i)
        Columns.GetAt(i)->RemoveValues(marked);
}
