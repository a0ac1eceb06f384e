// The records of the text database: tables, columns with their values
// and binary statement values. Included by TextDB.h.
#pragma once
#include <memory>
#include <string>
#include <vector>

// One column ("row" in the statement language) with one value per row.
// Every value has a buffer of its own, at least two bytes longer than its
// recorded length (and never shorter than 16 bytes) with those bytes zero,
// so text values are always terminated, fixed-size values can be read at
// full width and short values can be copied 16 bytes at a time. Values read
// from a file may instead stay where the file image holds them: only those
// that already end so (texts with their zero, fixed-size values at their
// size), and the image has zeros behind its last value.
struct CMN_API CTextDB::FDB_TABLEITEMDESC
{
    FDB_TABLEITEMDESC();
    FDB_TABLEITEMDESC(const CString& name, BYTE type);
    ~FDB_TABLEITEMDESC();
    FDB_TABLEITEMDESC(const FDB_TABLEITEMDESC&) = delete;
    FDB_TABLEITEMDESC& operator=(const FDB_TABLEITEMDESC&) = delete;

    int GetCount() const { return m_pImageValues ? m_nImageCount : (int)Values.GetSize(); }
    BYTE* GetValue(int row) const
    {
        if (!m_pImageValues)
            return Values.GetAt(row);
        I_CheckRow(row);
        if (m_nImageStride)
            return m_pImageValues + (size_t)row * m_nImageStride + 2;
        const DWORD entry = m_ImageOffsets[(size_t)row];
        return entry & OWN_VALUE ? m_OwnValues[entry & ~OWN_VALUE] : m_pImageValues + entry + 2;
    }
    WORD GetLength(int row) const
    {
        if (!m_pImageValues)
            return Lengths.GetAt(row);
        I_CheckRow(row);
        if (m_nImageStride)
            return (WORD)(m_nImageStride - 2);
        const DWORD entry = m_ImageOffsets[(size_t)row];
        if (entry & OWN_VALUE)
            return m_OwnLengths[entry & ~OWN_VALUE];
        const BYTE* at = m_pImageValues + entry;
        return (WORD)(at[0] | (at[1] << 8));
    }
    // Bytes the live values take in storage, padding included (values that
    // still lie in the file image count as if they were copied).
    size_t GetStorageBytes() const { return m_nLiveBytes + m_nImageSpace; }
    // Fetches what reading that row's value needs into the cache: its entry
    // in the value list first, the value itself later.
    void PrefetchEntry(int row) const
    {
        if (!m_pImageValues)
            I_Prefetch(Values.GetData() + row);
        else if (!m_nImageStride)
            I_Prefetch(m_ImageOffsets.data() + row);
    }
    void PrefetchValue(int row) const { I_Prefetch(GetValue(row)); }

    // The values as the file holds them, read in place. The file image is
    // shared by the columns read from it; values start at base, one after
    // the other, each as its 16-bit length and its bytes. stride is the
    // fixed distance of the values (0: offsets gives each value's distance
    // from base); space is what the values would take copied. Every value
    // must already end as a copied one would be read: a text with its zero
    // byte, a unicode text with its zero unit, a fixed-size value at its
    // full size (the reader checks; other columns are copied).
    // Until the first change the column reads its values there; deleting
    // rows moves the remaining values together in the image. The first
    // other change keeps one 4-byte entry per row (the value's distance from
    // base, or the slot of a value with storage of its own), so that only
    // changed and added values take storage of their own.
    void UseImageValues(const std::shared_ptr<BYTE>& image, BYTE* base, int count, WORD stride,
                        std::vector<DWORD>& offsets, size_t space, size_t bytes);
    // The values in place: the file bytes of all of them (lengths
    // included) and their count; null once the column holds values of its
    // own or holds none there.
    const BYTE* GetImageBytes(size_t* bytes) const
    {
        *bytes = m_nImageBytes;
        return m_bListed ? nullptr : m_pImageValues;
    }
    // Copies every value that still lies in the file image into the
    // column's own storage, with the zero padding that the column's buffers
    // have: before the column's type changes, since a value of the old type
    // need not end as one of the new type must.
    void CopyImageValues();

    // Appends, inserts or replaces one value (the bytes are copied; null
    // gives zeros).
    void AddValue(const BYTE* data, WORD length);
    void InsertValue(int row, const BYTE* data, WORD length);
    void SetValue(int row, const BYTE* data, WORD length);
    // Makes room for count more values that take space bytes of storage
    // (the sum of GetValueSpace of their lengths) in one piece, as a file
    // is read, so that appending them allocates nothing more.
    void ReserveValues(int count, size_t space);
    // Storage that a value of that length takes.
    static size_t GetValueSpace(WORD length);
    void RemoveValue(int row);
    // Removes the values of the marked rows (marks beyond the column's
    // values are ignored) in one pass; rows: the marked rows in ascending
    // order, each once.
    void RemoveValues(const std::vector<bool>& marked, const std::vector<DWORD>& rows);
    void RemoveAllValues();

    // How many values of the column equal the given one as a unique check
    // compares them (I_SameValue). Answered from an index that is built on
    // first use and kept by the value methods above; code that writes into
    // a value buffer directly calls DropIndex.
    int CountSame(const BYTE* data, WORD length);
    void DropIndex();

    // Byte size of the fixed-size types, 0 for text, data and unicode.
    static WORD FixedSize(BYTE type);
    // Size of the zero value that a column added to a filled table gives
    // each existing row.
    WORD GetZeroSize() const;
    // Name as stored in the file ("%s|FL=%d" for a fixed-length column).
    CString GetStoredName() const;

    CString strName;
    BYTE nType;
    BYTE nFlags;
    BYTE nFixLength;

private:
    // Own values (when m_pImageValues is null): one buffer and one
    // recorded length per row.
    CTypedPtrArray<CPtrArray, BYTE*> Values;
    CWordArray Lengths;
    // Written out: the built code of a result's row step held no prefetch
    // of the entry ahead with the compiler's built-in, so every row of a
    // sorted result waited for its entry.
    static void I_Prefetch(const void* at) { __asm__ __volatile__("prefetcht0 %0" : : "m"(*(const char*)at)); }
    void I_CheckRow(int row) const
    {
        if (row < 0 || row >= m_nImageCount)
            AfxThrowInvalidArgException();
    }
    // Before a change other than deleting rows: the entries of the rows
    // instead of the fixed distance, and no more writing back as one block.
    void I_ListImageValues();
    // An entry for a value with storage of its own; dropping one frees its
    // value and slot (an entry into the image frees nothing).
    DWORD I_NewSlot(BYTE* value, WORD length);
    void I_DropEntry(DWORD entry);
    // Deletes the marked rows of a column still as the file held it by
    // moving the remaining values together.
    void I_RemoveImageValues(const std::vector<DWORD>& rows);
    static const DWORD OWN_VALUE = 0x80000000u;
    std::shared_ptr<BYTE> m_pImage;
    BYTE* m_pImageValues;
    int m_nImageCount;
    WORD m_nImageStride;
    bool m_bListed;
    // Per row: the distance of its value from m_pImageValues, or OWN_VALUE
    // with the slot of its value in m_OwnValues / m_OwnLengths.
    std::vector<DWORD> m_ImageOffsets;
    std::vector<BYTE*> m_OwnValues;
    std::vector<WORD> m_OwnLengths;
    std::vector<DWORD> m_FreeSlots;
    size_t m_nImageSpace;
    size_t m_nImageBytes;
    struct FDB_VALUEINDEX;
    // The key under which a value is indexed; false for a value that equals
    // no other (a NaN, data).
    static bool I_IndexKey(BYTE type, const BYTE* data, WORD length, std::string* key);
    void I_IndexAdd(int row);
    void I_IndexRemove(int row);
    FDB_VALUEINDEX* m_pIndex;
    // Value storage: the buffers of a column are cut from a few large
    // pieces instead of one heap block each, which keeps a column's values
    // together in memory and makes inserting, reading and freeing them
    // cheap. A replaced or removed value's space is counted as dead and
    // reclaimed by copying the live values into one new piece once the dead
    // space outweighs them.
    BYTE* I_NewValue(const BYTE* data, WORD length);
    void I_FreeValue(const BYTE* value, WORD length);
    void I_NewPiece(size_t atLeast);
    void I_Compact();
    void I_FreePieces();
    std::vector<BYTE*> m_Pieces;
    BYTE* m_pFree;
    size_t m_nFree;
    size_t m_nPieceBytes;
    size_t m_nLiveBytes;
    size_t m_nDeadBytes;
};

// One table: its name and its columns in creation order.
struct CMN_API CTextDB::FDB_TABLEINFO
{
    FDB_TABLEINFO() {}
    explicit FDB_TABLEINFO(const CString& name) : strName(name) {}
    ~FDB_TABLEINFO();
    FDB_TABLEINFO(const FDB_TABLEINFO&) = delete;
    FDB_TABLEINFO& operator=(const FDB_TABLEINFO&) = delete;

    int GetColumnCount() const { return (int)Columns.GetSize(); }
    FDB_TABLEITEMDESC* GetColumn(int i) const { return Columns.GetAt(i); }
    // Row count: the value count of the first column; 0 without columns.
    int GetRowCount() const;
    // Exact, case-sensitive, from the last column to the first.
    FDB_TABLEITEMDESC* FindColumn(const CString& name) const;
    int IndexOfColumn(const FDB_TABLEITEMDESC* column) const;
    // Removes one row from every column.
    void RemoveRow(int row);
    // Removes the given rows (each given once, any order) from every
    // column in one pass per column.
    void RemoveRows(const CDWordArray& rows);

    CString strName;
    CTypedPtrArray<CPtrArray, FDB_TABLEITEMDESC*> Columns;
};

// A block of bytes handed to a statement beside its text; the engine copies
// the bytes and keeps no reference.
struct CTextDB::FDB_BINARYVALUE
{
    const BYTE* pData;
    DWORD nLength;
};
