// The records of the text database: tables, columns with their values
// and binary statement values. Included by TextDB.h.
#pragma once
#include <string>
#include <vector>

// One column ("row" in the statement language) with one value per row.
// Every value has a buffer of its own, at least two bytes longer than its
// recorded length (and never shorter than 16 bytes) with those bytes zero,
// so text values are always terminated, fixed-size values can be read at
// full width and short values can be copied 16 bytes at a time.
struct CMN_API CTextDB::FDB_TABLEITEMDESC
{
    FDB_TABLEITEMDESC();
    FDB_TABLEITEMDESC(const CString& name, BYTE type);
    ~FDB_TABLEITEMDESC();
    FDB_TABLEITEMDESC(const FDB_TABLEITEMDESC&) = delete;
    FDB_TABLEITEMDESC& operator=(const FDB_TABLEITEMDESC&) = delete;

    int GetCount() const { return (int)Values.GetSize(); }
    BYTE* GetValue(int row) const { return Values.GetAt(row); }
    WORD GetLength(int row) const { return Lengths.GetAt(row); }
    // Bytes the live values take in storage, padding included.
    size_t GetStorageBytes() const { return m_nLiveBytes; }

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
    // values are ignored) in one pass.
    void RemoveValues(const std::vector<bool>& marked);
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
    CTypedPtrArray<CPtrArray, BYTE*> Values;
    CWordArray Lengths;

private:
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
    void I_FreeValue(WORD length);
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
