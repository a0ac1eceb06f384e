#include "TextDB.h"
#include <string.h>

CTextDB::FDB_TABLEITEMDESC::FDB_TABLEITEMDESC()
    : nType(0), nFlags(0), nFixLength(1)
{
}

CTextDB::FDB_TABLEITEMDESC::FDB_TABLEITEMDESC(const CString& name, BYTE type)
    : strName(name), nType(type), nFlags(0), nFixLength(1)
{
}

CTextDB::FDB_TABLEITEMDESC::~FDB_TABLEITEMDESC()
{
    RemoveAllValues();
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
}

void CTextDB::FDB_TABLEITEMDESC::InsertValue(int row, const BYTE* data, WORD length)
{
    if (row < 0 || row > GetCount())
        return;
    Values.InsertAt(row, NewValue(data, length));
    Lengths.InsertAt(row, length);
}

void CTextDB::FDB_TABLEITEMDESC::SetValue(int row, const BYTE* data, WORD length)
{
    if (row < 0 || row >= GetCount())
        return;
    BYTE* buffer = NewValue(data, length);
    delete[] Values.GetAt(row);
    Values.SetAt(row, buffer);
    Lengths.SetAt(row, length);
}

void CTextDB::FDB_TABLEITEMDESC::RemoveValue(int row)
{
    if (row < 0 || row >= GetCount())
        return;
    delete[] Values.GetAt(row);
    Values.RemoveAt(row);
    Lengths.RemoveAt(row);
}

void CTextDB::FDB_TABLEITEMDESC::RemoveAllValues()
{
    for (INT_PTR i = 0; i < Values.GetSize(); ++i)
        delete[] Values.GetAt(i);
    Values.RemoveAll();
    Lengths.RemoveAll();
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

CTextDB::FDB_SELECTRESULT::~FDB_SELECTRESULT()
{
    for (INT_PTR i = 0; i < Values.GetSize(); ++i)
        delete[] Values.GetAt(i);
    Values.RemoveAll();
    Lengths.RemoveAll();
}

void CTextDB::FDB_SELECTRESULT::AddValue(const BYTE* data, WORD length, bool recordLength)
{
    Values.Add(FDB_TABLEITEMDESC::NewValue(data, length));
    if (recordLength)
        Lengths.Add(length);
}

void CTextDB::FDB_SELECTRESULT::AddText(const CString& text)
{
    std::string bytes = CTextDB::I_ToDBText(text);
    size_t n = bytes.size() > 65534 ? 65534 : bytes.size();
    AddValue((const BYTE*)bytes.data(), (WORD)(n + 1), false);
}
