// The select statement with distinct and order by, and its maximum and count
// forms.
#include "TextDB.h"
#include <stdlib.h>
#include <string.h>
#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

// The value text of a sort key: what follows its first ">".
const char* KeyValue(const void* key)
{
    const char* text = *(const char* const*)key;
    const char* at = strchr(text, '>');
    return at ? at + 1 : text + strlen(text);
}

const wchar_t* KeyValueW(const void* key)
{
    const wchar_t* text = *(const wchar_t* const*)key;
    const wchar_t* at = wcschr(text, L'>');
    return at ? at + 1 : text + wcslen(text);
}

template <typename T> int Order3(T a, T b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

// Equal values of the key before: fixed-size values by their bytes, texts
// as whole texts.
// The value of a row, or an empty one where a damaged or foreign file left
// the column short of values.
const BYTE* SortValue(const CTextDB::FDB_TABLEITEMDESC* column, int row)
{
    static const BYTE s_Empty[16] = {};
    if (row < 0 || row >= column->GetCount())
        return s_Empty;
    return column->GetValue(row);
}

bool SameKey(const CTextDB::FDB_TABLEITEMDESC* column, int a, int b)
{
    const BYTE* x = SortValue(column, a);
    const BYTE* y = SortValue(column, b);
    switch (column->nType) {
    case FDB_TYPE_TEXT: return strcmp((const char*)x, (const char*)y) == 0;
    case FDB_TYPE_UNICODE: return wcscmp((const wchar_t*)x, (const wchar_t*)y) == 0;
    default: return memcmp(x, y, CTextDB::FDB_TABLEITEMDESC::FixedSize(column->nType)) == 0;
    }
}

// Appends the key under which distinct compares a result value (as the
// "=" of a where clause does); false for a value equal to none (a NaN,
// data).
bool DistinctKey(BYTE type, const BYTE* value, std::string* key)
{
    size_t size;
    switch (type) {
    case FDB_TYPE_FLOAT:
    case FDB_TYPE_DATE: {
        double x;
        memcpy(&x, value, 8);
        if (x != x)
            return false;
        if (x == 0)
            x = 0; // -0 equals 0
        key->append((const char*)&x, 8);
        return true;
    }
    case FDB_TYPE_TEXT: size = strlen((const char*)value) + 1; break;
    case FDB_TYPE_UNICODE: size = (wcslen((const wchar_t*)value) + 1) * 2; break;
    case FDB_TYPE_BOOL:
    case FDB_TYPE_WORD:
    case FDB_TYPE_DWORD:
    case FDB_TYPE_NUMBER: size = CTextDB::FDB_TABLEITEMDESC::FixedSize(type); break;
    default: return false;
    }
    // Texts end with their zero, so that the joined key stays unambiguous.
    key->append((const char*)value, size);
    return true;
}

} // namespace

int CTextDB::CompareByte(const void* a, const void* b)
{
    return Order3((BYTE)atoi(KeyValue(a)), (BYTE)atoi(KeyValue(b)));
}

int CTextDB::CompareDWORD(const void* a, const void* b)
{
    return Order3((DWORD)atoi(KeyValue(a)), (DWORD)atoi(KeyValue(b)));
}

int CTextDB::CompareNumber(const void* a, const void* b)
{
    return Order3(atoi64(KeyValue(a)), atoi64(KeyValue(b)));
}

int CTextDB::CompareFloat(const void* a, const void* b)
{
    return Order3(::strtod(KeyValue(a), nullptr), ::strtod(KeyValue(b), nullptr));
}

int CTextDB::CompareText(const void* a, const void* b)
{
    return strcmp(KeyValue(a), KeyValue(b));
}

int CTextDB::CompareUnicodeText(const void* a, const void* b)
{
    const wchar_t* x = KeyValueW(a);
    const wchar_t* y = KeyValueW(b);
    while (*x && *x == *y) {
        ++x;
        ++y;
    }
    return Order3((WORD)*x, (WORD)*y);
}

CString CTextDB::AllRows(FDB_TABLEINFO* table)
{
    CString names;
    if (!table)
        return names;
    for (int c = 0; c < table->GetColumnCount(); ++c) {
        if (c)
            names += L", ";
        names += table->GetColumn(c)->strName;
    }
    return names;
}

namespace {

// Rows with their key read once; equal keys keep the order in which the
// rows came.
template <typename K> struct SortEntry
{
    K key;
    DWORD row;
    DWORD at;
};

// The rows of sorted entries; descending is the ascending order read
// backwards.
template <typename Entry> void TakeSortedRows(DWORD* rows, const Entry* sorted, int n, bool ascending)
{
    for (int i = 0; i < n; ++i)
        rows[i] = sorted[ascending ? i : n - 1 - i].row;
}

template <typename K, typename Read, typename Less>
void SortByKey(DWORD* rows, int n, const CTextDB::FDB_TABLEITEMDESC* column, bool ascending,
               std::vector<unsigned long long>& scratch, Read read, Less less)
{
    // The entries live in the engine's scratch space, which a large table
    // would otherwise have to fetch anew from the system for every query.
    size_t words = ((size_t)n * sizeof(SortEntry<K>) + 7) / 8;
    if (scratch.size() < words)
        scratch.resize(words);
    SortEntry<K>* entries = (SortEntry<K>*)scratch.data();
    for (int i = 0; i < n; ++i) {
        DWORD row = rows[i];
        entries[(size_t)i].key = read(SortValue(column, (int)row));
        entries[(size_t)i].row = row;
        entries[(size_t)i].at = (DWORD)i;
    }
    // Equal keys keep their order through the position as the last key: a
    // stable order without the buffer of a stable sort.
    std::sort(entries, entries + n, [&](const SortEntry<K>& a, const SortEntry<K>& b) {
        if (less(a.key, b.key))
            return true;
        if (less(b.key, a.key))
            return false;
        return a.at < b.at;
    });
    TakeSortedRows(rows, entries, n, ascending);
}

template <typename T> T ReadFixed(const BYTE* value)
{
    T v;
    memcpy(&v, value, sizeof(T));
    return v;
}

// Integer keys as unsigned numbers in the same order.
template <typename T> unsigned long long IntegerKey(const BYTE* value)
{
    return ReadFixed<T>(value);
}

unsigned long long NumberKey(const BYTE* value)
{
    return (unsigned long long)ReadFixed<long long>(value) ^ (1ull << 63);
}

struct RadixEntry
{
    unsigned long long key;
    DWORD row;
};

// The passes of a sort byte by byte from the lowest of bytes key bytes:
// counts holds, for each key byte b, how many entries have each value
// byteOf(entry, b) there. Each pass keeps the order of equal bytes, so equal
// keys keep the order in which the entries came, and a byte that is the
// same in every key costs no pass. Gives the buffer, from or to, that holds
// the sorted entries.
template <typename Entry, typename ByteOf>
Entry* RadixPasses(Entry* from, Entry* to, int n, int bytes, std::vector<size_t>& counts, ByteOf byteOf)
{
    for (int b = 0; b < bytes; ++b) {
        size_t* count = &counts[(size_t)b * 256];
        if (count[byteOf(from[0], b)] == (size_t)n)
            continue;
        size_t at = 0;
        for (int v = 0; v < 256; ++v) {
            const size_t c = count[v];
            count[v] = at;
            at += c;
        }
        for (int i = 0; i < n; ++i)
            to[count[byteOf(from[i], b)]++] = from[i];
        std::swap(from, to);
    }
    return from;
}

// Integer keys are sorted byte by byte, in time linear in the rows.
void RadixSort(DWORD* rows, int n, const CTextDB::FDB_TABLEITEMDESC* column, bool ascending,
               std::vector<unsigned long long>& scratch, int bytes, unsigned long long (*key)(const BYTE*))
{
    size_t words = 2 * (size_t)n * sizeof(RadixEntry) / 8;
    if (scratch.size() < words)
        scratch.resize(words);
    RadixEntry* from = (RadixEntry*)scratch.data();
    RadixEntry* to = from + n;
    static_assert(sizeof(RadixEntry) == 16, "two words an entry");
    auto byteOf = [](const RadixEntry& e, int b) -> unsigned { return (unsigned)((e.key >> (8 * b)) & 0xFF); };
    std::vector<size_t> counts((size_t)bytes * 256, 0);
    for (int i = 0; i < n; ++i) {
        from[i].key = key(SortValue(column, (int)rows[i]));
        from[i].row = rows[i];
        for (int b = 0; b < bytes; ++b)
            ++counts[(size_t)b * 256 + byteOf(from[i], b)];
    }
    TakeSortedRows(rows, RadixPasses(from, to, n, bytes, counts, byteOf), n, ascending);
}

// A text sort key: its first 16 bytes as two big-endian numbers (zeros from
// the terminating zero on), so that most comparisons need not read the text,
// which strcmp orders the same way (bytes compared unsigned).
struct TextKey
{
    unsigned long long head;
    unsigned long long tail;
    const char* text;
};

TextKey ReadTextKey(const BYTE* value)
{
    TextKey key = {0, 0, (const char*)value};
    int i = 0;
    for (; i < 16 && value[i]; ++i) {
        if (i < 8)
            key.head |= (unsigned long long)value[i] << (8 * (7 - i));
        else
            key.tail |= (unsigned long long)value[i] << (8 * (15 - i));
    }
    return key;
}

// Text keys of a large sort: their first 16 bytes sorted byte by byte as
// the integer keys are (a byte that is the same in every text costs no
// pass), then each run of texts that agree in those 16 bytes and go on
// ordered by the rest. Time linear in the rows for texts that differ early,
// as most lists' names do; equal texts keep the order in which the rows
// came.
struct TextRadixEntry
{
    unsigned long long head;
    unsigned long long tail;
    DWORD row;
};

const int TEXT_RADIX_MIN_ROWS = 256;

void TextRadixSort(DWORD* rows, int n, const CTextDB::FDB_TABLEITEMDESC* column, bool ascending,
                   std::vector<unsigned long long>& scratch)
{
    static_assert(sizeof(TextRadixEntry) == 24, "three words an entry");
    const size_t words = 2 * (size_t)n * 3;
    if (scratch.size() < words)
        scratch.resize(words);
    TextRadixEntry* from = (TextRadixEntry*)scratch.data();
    TextRadixEntry* to = from + n;
    // Byte b of the 16 from the lowest: b < 8 in the tail, else in the head.
    auto byteOf = [](const TextRadixEntry& e, int b) -> unsigned {
        return (unsigned)((b < 8 ? e.tail >> (8 * b) : e.head >> (8 * (b - 8))) & 0xFF);
    };
    std::vector<size_t> counts(16 * 256, 0);
    for (int i = 0; i < n; ++i) {
        const TextKey key = ReadTextKey(SortValue(column, (int)rows[i]));
        from[i].head = key.head;
        from[i].tail = key.tail;
        from[i].row = rows[i];
        for (int b = 0; b < 16; ++b)
            ++counts[(size_t)b * 256 + byteOf(from[i], b)];
    }
    from = RadixPasses(from, to, n, 16, counts, byteOf);
    // Runs that agree in all 16 bytes, the last not the end of the text:
    // ordered by what follows.
    for (int i = 0; i < n;) {
        int end = i + 1;
        while (end < n && from[end].head == from[i].head && from[end].tail == from[i].tail)
            ++end;
        if (end - i > 1 && (from[i].tail & 0xFF) != 0)
            std::stable_sort(from + i, from + end, [&](const TextRadixEntry& a, const TextRadixEntry& b) {
                return strcmp((const char*)SortValue(column, (int)a.row) + 16,
                              (const char*)SortValue(column, (int)b.row) + 16) < 0;
            });
        i = end;
    }
    TakeSortedRows(rows, from, n, ascending);
}

} // namespace

void CTextDB::I_SortRows(DWORD* rows, int n, FDB_TABLEITEMDESC* column, bool ascending,
                         std::vector<unsigned long long>& scratch)
{
    if (n < 2)
        return;
    switch (column->nType) {
    case FDB_TYPE_BOOL: RadixSort(rows, n, column, ascending, scratch, 1, IntegerKey<BYTE>); break;
    case FDB_TYPE_WORD: RadixSort(rows, n, column, ascending, scratch, 2, IntegerKey<WORD>); break;
    case FDB_TYPE_DWORD: RadixSort(rows, n, column, ascending, scratch, 4, IntegerKey<DWORD>); break;
    case FDB_TYPE_NUMBER: RadixSort(rows, n, column, ascending, scratch, 8, NumberKey); break;
    case FDB_TYPE_FLOAT:
    case FDB_TYPE_DATE:
        // A NaN sorts after every number, so that the order stays total.
        SortByKey<double>(rows, n, column, ascending, scratch, ReadFixed<double>, [](double a, double b) {
            return a == a ? (b != b || a < b) : false;
        });
        break;
    case FDB_TYPE_TEXT:
        if (n >= TEXT_RADIX_MIN_ROWS) {
            TextRadixSort(rows, n, column, ascending, scratch);
            break;
        }
        SortByKey<TextKey>(rows, n, column, ascending, scratch, ReadTextKey, [](const TextKey& a, const TextKey& b) {
            if (a.head != b.head)
                return a.head < b.head;
            if (a.tail != b.tail)
                return a.tail < b.tail;
            // Equal first 16 bytes: equal texts unless both go on.
            return (a.tail & 0xFF) != 0 && strcmp(a.text + 16, b.text + 16) < 0;
        });
        break;
    case FDB_TYPE_UNICODE:
        SortByKey<const WORD*>(rows, n, column, ascending, scratch, [](const BYTE* v) { return (const WORD*)v; },
                               [](const WORD* a, const WORD* b) {
                                   while (*a && *a == *b) {
                                       ++a;
                                       ++b;
                                   }
                                   return *a < *b;
                               });
        break;
    default: break;
    }
}

CTextDB::FDB_TABLEITEMDESC* CTextDB::I_OrderKey(CString& order, FDB_TABLEINFO* table, bool* ascending)
{
    CString key;
    GetDefinition(key, order, L',');
    key.Trim();
    FDB_TABLEITEMDESC* column = GetRefRow(key, table);
    key.Trim();
    *ascending = key.IsEmpty() || key == L"asc";
    return column;
}

void CTextDB::Order(CDWordArray* lines, CString& order, FDB_TABLEINFO* table)
{
    bool ascending = true;
    FDB_TABLEITEMDESC* column = I_OrderKey(order, table, &ascending);
    if (!column || column->nType == FDB_TYPE_DATA)
        return;
    I_SortRows(lines->GetData(), (int)lines->GetSize(), column, ascending, m_SortScratch);
    if (!order.IsEmpty())
        SubOrder(lines, order, table, column);
}

void CTextDB::SubOrder(CDWordArray* lines, CString& order, FDB_TABLEINFO* table,
                       FDB_TABLEITEMDESC* previous)
{
    while (!order.IsEmpty()) {
        bool ascending = true;
        FDB_TABLEITEMDESC* column = I_OrderKey(order, table, &ascending);
        if (!column || previous->nType == FDB_TYPE_DATA || column->nType == FDB_TYPE_DATA)
            return;
        int n = (int)lines->GetSize();
        for (int start = 0; start < n;) {
            int end = start + 1;
            while (end < n && SameKey(previous, (int)lines->GetAt(start), (int)lines->GetAt(end)))
                ++end;
            if (end - start > 1)
                I_SortRows(lines->GetData() + start, end - start, column, ascending, m_SortScratch);
            start = end;
        }
        previous = column;
    }
}

void CTextDB::I_SingleResult(const CString& name, BYTE type, const BYTE* data, WORD length)
{
    I_ResetResult();
    I_AddResultColumn(name, type);
    I_AddResultValue(data, length, false);
    I_EndResultRow();
}

bool CTextDB::Select(CString& text)
{
    bool distinct = false;
    if (text.Left(9) == L"distinct ") {
        distinct = true;
        text = text.Mid(9);
        text.TrimLeft();
    }
    bool allColumns = text.Left(1) == L"*";
    I_ResetResult();

    int from = text.Find(L" from ");
    if (from < 0)
        return SetError(31);
    CString columns = text.Left(from);
    columns.TrimRight();
    CString rest = text.Mid(from + 6);
    rest.TrimLeft();

    FDB_TABLEINFO* table = I_FindTable(rest);
    if (m_strCurrentWord.IsEmpty())
        return SetError(32);
    if (!table)
        return SetError(13);
    if (allColumns)
        columns.Replace(L"*", AllRows(table).GetString());

    CString afterTable = rest;
    CString word;
    GetStatement(word, rest, true);
    CString where, order;
    if (word == L"where") {
        where = rest;
        int at = -1;
        for (int next = where.Find(L" order "); next >= 0; next = where.Find(L" order ", next + 1))
            at = next;
        if (at >= 0) {
            order = where.Mid(at);
            order.TrimLeft();
            where.Truncate(at);
            where.TrimRight();
        }
    } else {
        order = afterTable;
    }

    CString keys;
    if (!order.IsEmpty()) {
        CString orderWord, byWord;
        GetStatement(orderWord, order, true);
        if (orderWord != L"order")
            return SetError(33);
        GetStatement(byWord, order, true);
        if (byWord != L"by")
            return SetError(34);
        keys = order;
    }

    // A faulty where clause fails the select: an empty answer would pass for
    // "no rows".
    CDWordArray lines;
    if (!GetMatchConditionLines(&lines, where, table, true))
        return false;
    if (!keys.IsEmpty())
        Order(&lines, keys, table);

    std::vector<FDB_TABLEITEMDESC*> selected;
    while (!columns.IsEmpty()) {
        FDB_TABLEITEMDESC* column = GetRefRow(columns, table);
        if (!column)
            return SetError(17);
        selected.push_back(column);
        I_AddResultColumn(column->strName, column->nType);
    }

    if (distinct) {
        // The first row of each set of equal rows stays, in its place.
        std::unordered_set<std::string> seen;
        CDWordArray kept;
        std::string key;
        for (INT_PTR i = 0; i < lines.GetSize(); ++i) {
            int r = (int)lines.GetAt(i);
            bool comparable = true;
            key.clear();
            for (size_t c = 0; c < selected.size() && comparable; ++c) {
                WORD length;
                comparable = DistinctKey(selected[c]->nType, I_ViewValue(selected[c], (DWORD)r, &length), &key);
            }
            if (!comparable || seen.insert(key).second)
                kept.Add((DWORD)r);
        }
        lines.Copy(kept);
    }

    // The values stay where the table holds them until they are read.
    I_SetResultView(selected, lines);
    return true;
}

bool CTextDB::SelectMax(CString& text)
{
    int open = text.Find(L"max(");
    int close = text.Find(L')', open + 4);
    CString name = close < 0 ? text.Mid(open + 4) : text.Mid(open + 4, close - open - 4);
    name.Trim();
    if (name.IsEmpty())
        return SetError(9);
    CString rest = close < 0 ? CString() : text.Mid(close + 1);
    rest.Trim();
    CString word, tableName;
    GetStatement(word, rest, true);
    if (word != L"from")
        return SetError(32);
    GetStatement(tableName, rest, false);
    if (tableName.IsEmpty())
        return SetError(32);
    if (!rest.IsEmpty())
        return SetError(35);

    CString statement;
    statement.Format(L"%s from %s order by %s desc", name.GetString(), tableName.GetString(),
                     name.GetString());
    if (!Select(statement))
        return false;
    if (!HasData())
        return true;
    CString value = GetField(name);
    std::string bytes((size_t)value.GetLength() + 1, '\0');
    Copy(&bytes[0], value);
    I_SingleResult(L"max", FDB_TYPE_TEXT, (const BYTE*)bytes.data(), (WORD)(strlen(bytes.c_str()) + 1));
    return true;
}

bool CTextDB::SelectCountFromTable(CString& text)
{
    CString rest = text.Mid(text.Find(L"count()") + 7);
    rest.Trim();
    CString word, tableName;
    GetStatement(word, rest, true);
    if (word != L"from")
        return SetError(32);
    GetStatement(tableName, rest, false);
    long long count = 0;
    for (INT_PTR t = m_Tables.GetSize() - 1; t >= 0; --t) {
        if (m_Tables.GetAt(t)->strName == tableName) {
            count = m_Tables.GetAt(t)->GetRowCount();
            break;
        }
    }
    I_SingleResult(L"count", FDB_TYPE_NUMBER, (const BYTE*)&count, 8);
    return true;
}
