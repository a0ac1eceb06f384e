/*
 * Keeps a column's values either in buffers of its own, untouched inside a shared file image, or
 * as a list of entries that mixes both. Adding, inserting, replacing or removing a single value
 * turns an image column into the list, while removing many rows can pack an untouched image in
 * place. Own buffers are cut from pieces; freed space is only counted until I_Compact moves the
 * live values, so pointers from GetValue may not survive a change. CountSame builds an index on
 * demand, which the changing methods then update or drop. Tables own their columns and pass row
 * removals to each one, which keeps the rows aligned.
 */
#include "TextDB.h"
#include "TextDBValueCopy.h"
#include <algorithm>
#include <functional>
#include <string.h>
#include <unordered_map>

// Counts of the values of one column by their key.
struct CTextDB::FDB_TABLEITEMDESC::FDB_VALUEINDEX
{
    // Type whose key rules produced Counts; once the column's type differs, the index is stale and
    // gets dropped.
    BYTE nType;
    // Filled with the keys of I_IndexKey; a key whose count falls to zero is erased.
    std::unordered_map<std::string, int> Counts;
};

namespace {

// Space of a value in storage: never shorter than the widest fixed-size
// value, because comparisons and sorting read a number or date at its full
// width and a damaged or foreign file may record a shorter value for such a
// column (the recorded length is what is written back, so the padding never
// reaches a file); two zero bytes beyond; each value starting at 8 bytes.
size_t ValueSpace(WORD length)
{
    // Length 3 counts as 8, plus 2 is 10, rounded up to 16; length 15 gives 17 and takes 24.
    // Storing, freeing and compacting each derive the space from the length again, so they must
    // share this formula.
    size_t size = (length > 8 ? length : 8) + 2;
    return (size + 7) & ~(size_t)7;
}

// Moves n bytes to a lower place (dst below src, the two may overlap) a
// word at a time: each word is read before its place is written, and no
// later word lies below the place of an earlier one. The runs between
// removed rows are short; a call per run would cost more than the copy.
__attribute__((optimize("no-tree-loop-distribute-patterns"))) void MoveDown(BYTE* dst, const BYTE* src, size_t n)
{
    // With a distance of 3, a written word ends at source byte i + 4, which has been read already,
    // so distances below 8 work too. The attribute keeps GCC from turning the loops into a library
    // call.
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        unsigned long long word;
        memcpy(&word, src + i, 8);
        memcpy(dst + i, &word, 8);
    }
    for (; i < n; ++i)
        dst[i] = src[i];
}

// Pieces grow with the column, from a small one for the many short tables
// of a project file up to this size.
const size_t FIRST_PIECE = 256;
// The limit holds for planned growth only; I_NewPiece exceeds it when one request needs more.
const size_t LARGEST_PIECE = 1 << 20;

} // namespace

// A null m_pImageValues selects the Values and Lengths arrays. nFixLength starts at 1 so that
// GetZeroSize gives a text column one byte, enough for its terminating zero.
CTextDB::FDB_TABLEITEMDESC::FDB_TABLEITEMDESC()
    : nType(0), nFlags(0), nFixLength(1), m_pImageValues(nullptr), m_nImageCount(0), m_nImageStride(0),
      m_bListed(false), m_nImageSpace(0), m_nImageBytes(0), m_pIndex(nullptr), m_pFree(nullptr), m_nFree(0),
      m_nPieceBytes(0), m_nLiveBytes(0), m_nDeadBytes(0)
{
}

CTextDB::FDB_TABLEITEMDESC::FDB_TABLEITEMDESC(const CString& name, BYTE type)
    : strName(name), nType(type), nFlags(0), nFixLength(1), m_pImageValues(nullptr), m_nImageCount(0),
      m_nImageStride(0), m_bListed(false), m_nImageSpace(0), m_nImageBytes(0), m_pIndex(nullptr), m_pFree(nullptr),
      m_nFree(0), m_nPieceBytes(0), m_nLiveBytes(0), m_nDeadBytes(0)
{
}

CTextDB::FDB_TABLEITEMDESC::~FDB_TABLEITEMDESC()
{
    RemoveAllValues();
    DropIndex();
}

void CTextDB::FDB_TABLEITEMDESC::I_NewPiece(size_t atLeast)
{
    // Using the total so far as the next size doubles the storage each time: 256, 256, 512, 1024
    // and so on up to the limit.
    size_t size = m_nPieceBytes < FIRST_PIECE ? FIRST_PIECE : m_nPieceBytes;
    if (size > LARGEST_PIECE)
        size = LARGEST_PIECE;
    if (size < atLeast)
        size = atLeast;
    // Not cleared here: a value clears its own space when it is handed out,
    // so that only the part of a piece in use is ever touched.
    BYTE* piece = new BYTE[size];
    m_Pieces.push_back(piece);
    // Whatever was left of the previous piece is given up and enters neither the live nor the dead
    // count.
    m_pFree = piece;
    m_nFree = size;
    m_nPieceBytes += size;
}

BYTE* CTextDB::FDB_TABLEITEMDESC::I_NewValue(const BYTE* data, WORD length)
{
    size_t size = ValueSpace(length);
    if (m_nFree < size)
        I_NewPiece(size);
    BYTE* value = m_pFree;
    m_pFree += size;
    m_nFree -= size;
    m_nLiveBytes += size;
    // The piece is uninitialised, so the copy gets the full size and fills the padding as well.
    TextDBCopyPadded(value, data, length, size);
    return value;
}

// The bytes stay readable until the pieces are freed, so SetValue can take data that points into
// the value it replaces. The length must be the one the value was stored with, or the live and
// dead counts drift.
void CTextDB::FDB_TABLEITEMDESC::I_FreeValue(const BYTE* value, WORD length)
{
    (void)value;
    size_t size = ValueSpace(length);
    m_nLiveBytes -= size;
    m_nDeadBytes += size;
}

// Pointers held in Values or m_OwnValues dangle afterwards, so the caller has to discard them too,
// as RemoveAllValues does.
void CTextDB::FDB_TABLEITEMDESC::I_FreePieces()
{
    for (BYTE* piece : m_Pieces)
        delete[] piece;
    m_Pieces.clear();
    m_pFree = nullptr;
    m_nFree = m_nPieceBytes = m_nLiveBytes = m_nDeadBytes = 0;
}

void CTextDB::FDB_TABLEITEMDESC::I_Compact()
{
    // 3000 dead bytes beside 100 live ones are left alone, as are 5000 beside 6000; 5000 beside
    // 5000 are reclaimed. A run therefore never copies more than it reclaims.
    if (m_nDeadBytes < 4096 || m_nDeadBytes < m_nLiveBytes)
        return;
    std::vector<BYTE*> old;
    old.swap(m_Pieces);
    // Saved before the counters are cleared. It is the exact sum of the spaces to move, so the one
    // new piece holds them all and the moves need no check for room.
    size_t live = m_nLiveBytes;
    m_pFree = nullptr;
    m_nFree = m_nPieceBytes = m_nLiveBytes = m_nDeadBytes = 0;
    if (live)
        I_NewPiece(live);
    auto move = [this](BYTE*& value, WORD length) {
        // The whole space: a value written in place may use its padding.
        size_t size = ValueSpace(length);
        memcpy(m_pFree, value, size);
        value = m_pFree;
        m_pFree += size;
        m_nFree -= size;
        m_nLiveBytes += size;
    };
    if (m_pImageValues) {
        // Free slots hold null and keep their place, because entries refer to slots by number.
        for (size_t i = 0; i < m_OwnValues.size(); ++i)
            if (m_OwnValues[i])
                move(m_OwnValues[i], m_OwnLengths[i]);
    } else {
        BYTE** values = (BYTE**)Values.GetData();
        const WORD* lengths = Lengths.GetData();
        for (int r = 0; r < GetCount(); ++r)
            move(values[r], lengths[r]);
    }
    for (BYTE* piece : old)
        delete[] piece;
}

void CTextDB::FDB_TABLEITEMDESC::UseImageValues(const std::shared_ptr<BYTE>& image, BYTE* base, int count,
                                                 WORD stride, std::vector<DWORD>& offsets, size_t space,
                                                 size_t bytes)
{
    // Clearing first also empties m_ImageOffsets, so the swap below leaves the caller with an
    // empty list. With a count of zero the column stays empty and does not hold on to the image.
    RemoveAllValues();
    if (count <= 0)
        return;
    m_pImage = image;
    m_pImageValues = base;
    m_nImageCount = count;
    m_nImageStride = stride;
    m_ImageOffsets.swap(offsets);
    m_nImageSpace = space;
    m_nImageBytes = bytes;
}

void CTextDB::FDB_TABLEITEMDESC::I_ListImageValues()
{
    if (!m_pImageValues || m_bListed)
        return;
    // A stride of 10 gives the rows 0, 10, 20 and so on, each the place of a length; GetValue adds
    // 2 to reach the bytes. The stride must be zeroed afterwards, since GetValue and GetLength
    // ignore the list while it is set.
    if (m_nImageStride) {
        // Sized once and written over.
        const size_t n = (size_t)m_nImageCount;
        m_ImageOffsets.resize(n);
        DWORD* offset = m_ImageOffsets.data();
        for (size_t r = 0; r < n; ++r)
            offset[r] = (DWORD)(r * m_nImageStride);
        m_nImageStride = 0;
    }
    m_bListed = true;
    m_nImageBytes = 0;
}

DWORD CTextDB::FDB_TABLEITEMDESC::I_NewSlot(BYTE* value, WORD length)
{
    DWORD slot;
    // Slots in use never change their number, so existing entries stay valid.
    if (!m_FreeSlots.empty()) {
        slot = m_FreeSlots.back();
        m_FreeSlots.pop_back();
        m_OwnValues[slot] = value;
        m_OwnLengths[slot] = length;
    } else {
        slot = (DWORD)m_OwnValues.size();
        m_OwnValues.push_back(value);
        m_OwnLengths.push_back(length);
    }
    // Slot 5 becomes 0x80000005; the top bit tells a slot from a distance into the image.
    return slot | OWN_VALUE;
}

void CTextDB::FDB_TABLEITEMDESC::I_DropEntry(DWORD entry)
{
    if (!(entry & OWN_VALUE)) {
        // The length lies low byte first at the entry itself. The image bytes stay where they are;
        // only the space that copying them would take is deducted.
        const BYTE* at = m_pImageValues + entry;
        m_nImageSpace -= ValueSpace((WORD)(at[0] | (at[1] << 8)));
        return;
    }
    const DWORD slot = entry & ~OWN_VALUE;
    I_FreeValue(m_OwnValues[slot], m_OwnLengths[slot]);
    m_OwnValues[slot] = nullptr;
    m_FreeSlots.push_back(slot);
}

void CTextDB::FDB_TABLEITEMDESC::I_RemoveImageValues(const std::vector<DWORD>& rows)
{
    // With a stride of 4 and rows 0 and 2 of four removed, bytes 4 to 7 move to 0 and bytes 12 to
    // 15 move to 4, leaving 2 rows in 8 bytes. Rows must ascend without repeats, or the runs and
    // totals come out wrong.
    BYTE* const base = m_pImageValues;
    const size_t n = (size_t)m_nImageCount;
    const size_t stride = m_nImageStride;
    DWORD* offset = m_ImageOffsets.data();
    // The kept values between two removed ones move down as one run, by
    // the bytes removed before them; only the rows after the first removed
    // one are touched.
    size_t runFrom = 0, removed = 0, next = 0, dropped = 0;
    // For offsets 0, 4, 8, 12 and the same two rows, row 3 lands at index 1 as 12 - 8 = 4. It runs
    // before removed and dropped include the next row, because the values ahead of that row shift
    // only by what went earlier.
    auto keep = [&](size_t until) {
        if (!stride)
            for (size_t q = next; q < until; ++q)
                offset[q - dropped] = offset[q] - (DWORD)removed;
    };
    for (DWORD row : rows) {
        if (row >= n)
            break;
        keep(row);
        const size_t at = stride ? (size_t)row * stride : offset[row];
        const WORD length = (WORD)(base[at] | (base[at + 1] << 8));
        if (removed)
            MoveDown(base + runFrom - removed, base + runFrom, at - runFrom);
        removed += (size_t)length + 2;
        runFrom = at + (size_t)length + 2;
        m_nImageSpace -= ValueSpace(length);
        ++dropped;
        next = (size_t)row + 1;
    }
    if (!dropped)
        return;
    keep(n);
    // The last run reaches to the end of the block, so m_nImageBytes may be reduced only after
    // this move.
    MoveDown(base + runFrom - removed, base + runFrom, m_nImageBytes - runFrom);
    if (!stride)
        m_ImageOffsets.resize(n - dropped);
    m_nImageCount = (int)(n - dropped);
    m_nImageBytes -= removed;
}

void CTextDB::FDB_TABLEITEMDESC::CopyImageValues()
{
    if (!m_pImageValues)
        return;
    const int n = m_nImageCount;
    // Only values still in the image need new storage, which is obtained in one go.
    size_t space = 0;
    for (int r = 0; r < n; ++r)
        if (m_nImageStride || !(m_ImageOffsets[(size_t)r] & OWN_VALUE))
            space += ValueSpace(GetLength(r));
    if (space > m_nFree)
        I_NewPiece(space);
    CTypedPtrArray<CPtrArray, BYTE*> values;
    CWordArray lengths;
    values.SetSize(n);
    lengths.SetSize(n);
    for (int r = 0; r < n; ++r) {
        const WORD length = GetLength(r);
        const bool own = !m_nImageStride && (m_ImageOffsets[(size_t)r] & OWN_VALUE);
        // An own value keeps its buffer and only its pointer is carried over, so its space is not
        // counted twice.
        values.SetAt(r, own ? GetValue(r) : I_NewValue(GetValue(r), length));
        lengths.SetAt(r, length);
    }
    // The image can be released only now, because GetValue read from it above. The index stays,
    // since neither the values nor their order changed.
    m_pImage.reset();
    m_pImageValues = nullptr;
    m_nImageCount = 0;
    m_nImageStride = 0;
    m_bListed = false;
    std::vector<DWORD>().swap(m_ImageOffsets);
    std::vector<BYTE*>().swap(m_OwnValues);
    std::vector<WORD>().swap(m_OwnLengths);
    std::vector<DWORD>().swap(m_FreeSlots);
    m_nImageSpace = m_nImageBytes = 0;
    Values.Copy(values);
    Lengths.Copy(lengths);
}

void CTextDB::FDB_TABLEITEMDESC::AddValue(const BYTE* data, WORD length)
{
    if (m_pImageValues) {
        I_ListImageValues();
        m_ImageOffsets.push_back(I_NewSlot(I_NewValue(data, length), length));
        ++m_nImageCount;
    } else {
        Values.Add(I_NewValue(data, length));
        Lengths.Add(length);
    }
    // Comes last because I_IndexAdd reads the new value back through GetValue.
    if (m_pIndex)
        I_IndexAdd(GetCount() - 1);
}

void CTextDB::FDB_TABLEITEMDESC::InsertValue(int row, const BYTE* data, WORD length)
{
    // A row equal to the count appends; any other row out of range is ignored.
    if (row < 0 || row > GetCount())
        return;
    if (m_pImageValues) {
        I_ListImageValues();
        m_ImageOffsets.insert(m_ImageOffsets.begin() + row, I_NewSlot(I_NewValue(data, length), length));
        ++m_nImageCount;
    } else {
        Values.InsertAt(row, I_NewValue(data, length));
        Lengths.InsertAt(row, length);
    }
    if (m_pIndex)
        I_IndexAdd(row);
}

void CTextDB::FDB_TABLEITEMDESC::SetValue(int row, const BYTE* data, WORD length)
{
    if (row < 0 || row >= GetCount())
        return;
    // The old value must leave the index while GetValue still returns it. I_IndexRemove may drop
    // the whole index, hence the second test of m_pIndex below.
    if (m_pIndex)
        I_IndexRemove(row);
    if (m_pImageValues) {
        I_ListImageValues();
        DWORD& entry = m_ImageOffsets[(size_t)row];
        if (entry & OWN_VALUE) {
            const DWORD slot = entry & ~OWN_VALUE;
            I_FreeValue(m_OwnValues[slot], m_OwnLengths[slot]);
            m_OwnValues[slot] = I_NewValue(data, length);
            m_OwnLengths[slot] = length;
        } else {
            // I_NewSlot may grow m_OwnValues but not m_ImageOffsets, so the reference entry stays
            // valid.
            I_DropEntry(entry);
            entry = I_NewSlot(I_NewValue(data, length), length);
        }
    } else {
        I_FreeValue(Values.GetAt(row), Lengths.GetAt(row));
        Values.SetAt(row, I_NewValue(data, length));
        Lengths.SetAt(row, length);
    }
    if (m_pIndex)
        I_IndexAdd(row);
    // Kept to the end because it can free the storage that data points into.
    I_Compact();
}

void CTextDB::FDB_TABLEITEMDESC::RemoveValue(int row)
{
    if (row < 0 || row >= GetCount())
        return;
    if (m_pIndex)
        I_IndexRemove(row);
    if (m_pImageValues) {
        // Even one removal gives up the block form here, unlike RemoveValues on an untouched
        // image.
        I_ListImageValues();
        I_DropEntry(m_ImageOffsets[(size_t)row]);
        m_ImageOffsets.erase(m_ImageOffsets.begin() + row);
        --m_nImageCount;
    } else {
        I_FreeValue(Values.GetAt(row), Lengths.GetAt(row));
        Values.RemoveAt(row);
        Lengths.RemoveAt(row);
    }
    I_Compact();
}

void CTextDB::FDB_TABLEITEMDESC::RemoveValues(const std::vector<bool>& marked, const std::vector<DWORD>& rows)
{
    // The next CountSame rebuilds the index, instead of each removed key being taken out here.
    DropIndex();
    if (m_pImageValues && !m_bListed) {
        I_RemoveImageValues(rows);
        return;
    }
    int n = GetCount();
    int kept = 0;
    if (m_pImageValues) {
        DWORD* entries = m_ImageOffsets.data();
        for (int r = 0; r < n; ++r) {
            if ((size_t)r < marked.size() && marked[(size_t)r]) {
                I_DropEntry(entries[r]);
                continue;
            }
            // kept never exceeds r, so packing overwrites only entries already examined.
            entries[kept++] = entries[r];
        }
        m_ImageOffsets.resize((size_t)kept);
        m_nImageCount = kept;
    } else {
        BYTE** values = (BYTE**)Values.GetData();
        WORD* lengths = Lengths.GetData();
        for (int r = 0; r < n; ++r) {
            if ((size_t)r < marked.size() && marked[(size_t)r]) {
                I_FreeValue(values[r], lengths[r]);
                continue;
            }
            values[kept] = values[r];
            lengths[kept] = lengths[r];
            ++kept;
        }
        Values.SetSize(kept);
        Lengths.SetSize(kept);
    }
    I_Compact();
}

void CTextDB::FDB_TABLEITEMDESC::RemoveAllValues()
{
    DropIndex();
    Values.RemoveAll();
    Lengths.RemoveAll();
    I_FreePieces();
    // Gives up this column's share only; the image lives on while another column holds it.
    // Swapping with empty vectors below releases memory that clearing would keep.
    m_pImage.reset();
    m_pImageValues = nullptr;
    m_nImageCount = 0;
    m_nImageStride = 0;
    m_bListed = false;
    std::vector<DWORD>().swap(m_ImageOffsets);
    std::vector<BYTE*>().swap(m_OwnValues);
    std::vector<WORD>().swap(m_OwnLengths);
    std::vector<DWORD>().swap(m_FreeSlots);
    m_nImageSpace = m_nImageBytes = 0;
}

size_t CTextDB::FDB_TABLEITEMDESC::GetValueSpace(WORD length)
{
    return ValueSpace(length);
}

void CTextDB::FDB_TABLEITEMDESC::ReserveValues(int count, size_t space)
{
    if (m_pImageValues) {
        I_ListImageValues();
        m_ImageOffsets.reserve(m_ImageOffsets.size() + (size_t)count);
        m_OwnValues.reserve(m_OwnValues.size() + (size_t)count);
        m_OwnLengths.reserve(m_OwnLengths.size() + (size_t)count);
    } else {
        // The arrays keep their room when they shrink back: the values are
        // then appended without growing them one step at a time.
        INT_PTR have = GetCount();
        Values.SetSize(have + count);
        Values.SetSize(have);
        Lengths.SetSize(have + count);
        Lengths.SetSize(have);
    }
    // If the current piece has enough room left, the values go there and no new piece is made.
    if (space > m_nFree)
        I_NewPiece(space);
}

// Fixed-size types are read at full width and text up to its zero byte, so data must be padded or
// terminated to match. Text "ab" recorded with length 2 or 3 gives one key, whereas unicode text
// is keyed by all its recorded bytes.
bool CTextDB::FDB_TABLEITEMDESC::I_IndexKey(BYTE type, const BYTE* data, WORD length, std::string* key)
{
    switch (type) {
    case FDB_TYPE_FLOAT:
    case FDB_TYPE_DATE: {
        double x;
        memcpy(&x, data, 8);
        // Only a NaN differs from itself.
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
    // Keys made under another type cannot be mixed with new ones. Dropping sets m_pIndex to null,
    // so callers test it again before further use.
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
        // Set before the loop, or I_IndexAdd would see a mismatch and drop the index.
        m_pIndex->nType = nType;
        m_pIndex->Counts.reserve((size_t)GetCount());
        for (int r = 0; r < GetCount(); ++r)
            I_IndexAdd(r);
    }
    // Fixed-size values are compared at their full width; a shorter given
    // value reads as zero-padded, as stored values are.
    BYTE padded[8] = {};
    // Bytes 05 00 given to a DWORD column become 05 00 00 00 and match a stored 5. Text is not
    // padded here, so it must arrive with its zero byte.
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
    // nFixLength counts characters: 5 gives 5 bytes of text but 10 of unicode text.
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
    // A column "Name" with nFixLength 12 is stored as "Name|FL=12".
    suffix.Format(L"|FL=%d", (int)nFixLength);
    return strName + suffix;
}

CTextDB::FDB_TABLEINFO::~FDB_TABLEINFO()
{
    // The table owns its columns, so pointers obtained from GetColumn or FindColumn end with it.
    for (INT_PTR i = 0; i < Columns.GetSize(); ++i)
        delete Columns.GetAt(i);
    Columns.RemoveAll();
}

int CTextDB::FDB_TABLEINFO::GetRowCount() const
{
    // Right for the whole table only while every column holds the same number of values.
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
    // A column without that row is left unchanged, as RemoveValue ignores rows out of range.
    for (INT_PTR i = 0; i < Columns.GetSize(); ++i)
        Columns.GetAt(i)->RemoveValue(row);
}

void CTextDB::FDB_TABLEINFO::RemoveRows(const CDWordArray& rows)
{
    // Returning early also spares the indexes, which RemoveValues would drop.
    if (rows.GetSize() == 0)
        return;
    // Marked, and listed once in ascending order (as statements give them,
    // from the highest, they need no sorting).
    std::vector<bool> marked;
    // The marks grow to the highest row number, not the number of rows: row 5 alone needs 6 marks.
    std::vector<DWORD> sorted(rows.GetData(), rows.GetData() + rows.GetSize());
    for (DWORD r : sorted) {
        if (r >= marked.size())
            marked.resize((size_t)r + 1, false);
        marked[r] = true;
    }
    // 5, 3, 3 passes as descending and is reversed to 3, 3, 5; unique then leaves 3, 5. The repeat
    // has to go because I_RemoveImageValues would deduct that row's bytes twice.
    if (std::is_sorted(sorted.begin(), sorted.end(), std::greater<DWORD>()))
        std::reverse(sorted.begin(), sorted.end());
    else if (!std::is_sorted(sorted.begin(), sorted.end()))
        std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    for (INT_PTR i = 0; i < Columns.GetSize(); ++i)
        Columns.GetAt(i)->RemoveValues(marked, sorted);
}
