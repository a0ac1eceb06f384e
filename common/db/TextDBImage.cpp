// The file image of a text database: reader (ScanTables) and writer.
#include "TextDB.h"
#include "TextDBStore.h"
#include "NoxDataStream.h"
#include "XMemFile.h"
#include <string.h>
#include <vector>

namespace {

// Longest stored name the reader takes (names made by statements stay far
// below it).
const DWORD MAX_STORED_NAME = 1023;

// Bounded reader over a loaded image: every read that would pass the end
// fails, and so does every count that the remaining bytes cannot hold.
class CImageReader
{
public:
    CImageReader(const BYTE* data, int length) : m_pData(data), m_nLength(length), m_nPos(0) {}

    DWORD Remaining() const { return (DWORD)(m_nLength - m_nPos); }
    bool AtEnd() const { return m_nPos == m_nLength; }

    bool Read(void* target, DWORD count)
    {
        if (count > Remaining())
            return false;
        memcpy(target, m_pData + m_nPos, count);
        m_nPos += (int)count;
        return true;
    }
    bool ReadU8(BYTE& v) { return Read(&v, 1); }
    bool ReadU16(WORD& v) { return Read(&v, 2); }
    bool ReadU32(DWORD& v) { return Read(&v, 4); }
    // A count of entries, each of which takes at least minBytes.
    bool ReadCount(DWORD& v, DWORD minBytes) { return ReadU32(v) && v <= Remaining() / minBytes; }
    bool ReadName(CString& name)
    {
        DWORD n;
        if (!ReadU32(n) || n > MAX_STORED_NAME || n > Remaining())
            return false;
        name = CTextDB::I_FromDBText(m_pData + m_nPos, (int)n);
        m_nPos += (int)n;
        return true;
    }
    const BYTE* Here() const { return m_pData + m_nPos; }
    void Skip(DWORD n) { m_nPos += (int)n; }

private:
    const BYTE* m_pData;
    int m_nLength;
    int m_nPos;
};

// Writes into a buffer that I_GetImageSize has measured.
class CImageWriter
{
public:
    explicit CImageWriter(BYTE* out) : m_pOut(out) {}
    void Put(const void* data, size_t n)
    {
        // Most values are short: copied here rather than by a call each.
        const BYTE* from = (const BYTE*)data;
        if (n <= 16) {
            for (size_t i = 0; i < n; ++i)
                m_pOut[i] = from[i];
        } else {
            memcpy(m_pOut, data, n);
        }
        m_pOut += n;
    }
    void PutU32(DWORD v) { Put(&v, 4); }
    void PutU16(WORD v)
    {
        m_pOut[0] = (BYTE)v;
        m_pOut[1] = (BYTE)(v >> 8);
        m_pOut += 2;
    }
    void PutU8(BYTE v) { Put(&v, 1); }
    void PutName(const CString& name)
    {
        std::string bytes = CTextDB::I_ToDBText(name);
        PutU32((DWORD)bytes.size());
        Put(bytes.data(), bytes.size());
    }

private:
    BYTE* m_pOut;
};

} // namespace

bool CTextDB::I_ParseImage(const BYTE* image, int length,
                           CTypedPtrArray<CPtrArray, FDB_TABLEINFO*>& tables)
{
    I_FreeTables(tables);
    if (length == 0)
        return true;
    CImageReader in(image, length);
    DWORD tableCount;
    // A table takes at least its name length and its column count.
    if (!in.ReadCount(tableCount, 8))
        return false;
    bool ok = true;
    for (DWORD t = 0; ok && t < tableCount; ++t) {
        FDB_TABLEINFO* table = new FDB_TABLEINFO;
        tables.Add(table);
        DWORD columnCount;
        // A column takes at least name length, type, flags and value count.
        ok = in.ReadName(table->strName) && in.ReadCount(columnCount, 10);
        for (DWORD c = 0; ok && c < columnCount; ++c) {
            FDB_TABLEITEMDESC* column = new FDB_TABLEITEMDESC;
            table->Columns.Add(column);
            DWORD valueCount;
            ok = in.ReadName(column->strName) && in.ReadU8(column->nType) &&
                 in.ReadU8(column->nFlags) && in.ReadCount(valueCount, 2);
            if (!ok)
                break;
            int suffix = column->strName.Find(L"|FL=");
            if (suffix >= 0) {
                column->nFixLength = (BYTE)wcstol(column->strName.GetString() + suffix + 4,
                                                  nullptr, 10);
                column->strName.Truncate(suffix);
            }
            // The lengths first, so that all values of the column go into
            // one block instead of one allocation each.
            std::vector<WORD> lengths;
            lengths.reserve(valueCount);
            CImageReader scan = in;
            for (DWORD v = 0; ok && v < valueCount; ++v) {
                WORD n;
                ok = scan.ReadU16(n) && n <= scan.Remaining();
                if (ok) {
                    lengths.push_back(n);
                    scan.Skip(n);
                }
            }
            if (!ok)
                break;
            column->ReserveBlock(lengths);
            for (DWORD v = 0; v < valueCount; ++v) {
                WORD n;
                in.ReadU16(n);
                column->AddBlockValue(in.Here(), n);
                in.Skip(n);
            }
        }
    }
    // Bytes behind the last table mean the file is no database image.
    if (ok && !in.AtEnd())
        ok = false;
    if (!ok)
        I_FreeTables(tables);
    return ok;
}

bool CTextDB::ScanTables()
{
    CXMemFile file;
    CTypedPtrArray<CPtrArray, FDB_TABLEINFO*> tables;
    if (!file.Load(m_strPath) ||
        !I_ParseImage(file.GetBuffer(), file.GetBufferSize(), tables))
        return SetError(FDB_ERROR_READ);
    I_FreeTables(m_Tables);
    if (!m_bOpen) {
        I_FreeTables(tables);
        return true;
    }
    m_Tables.Copy(tables);
    tables.RemoveAll();
    return true;
}

unsigned long long CTextDB::I_GetImageSize()
{
    unsigned long long size = 4;
    for (INT_PTR t = 0; t < m_Tables.GetSize(); ++t) {
        FDB_TABLEINFO* table = m_Tables.GetAt(t);
        size += 4 + I_ToDBText(table->strName).size() + 4;
        for (int c = 0; c < table->GetColumnCount(); ++c) {
            FDB_TABLEITEMDESC* column = table->GetColumn(c);
            size += 4 + I_ToDBText(column->GetStoredName()).size() + 1 + 1 + 4;
            const WORD* lengths = column->Lengths.GetData();
            for (int v = 0; v < column->GetCount(); ++v)
                size += 2 + (unsigned long long)lengths[v];
        }
    }
    return size;
}

std::vector<BYTE> CTextDB::I_BuildImage()
{
    // Measured first, so that the image is written once into one buffer.
    std::vector<BYTE> image((size_t)I_GetImageSize());
    CImageWriter out(image.data());
    out.PutU32((DWORD)m_Tables.GetSize());
    for (INT_PTR t = 0; t < m_Tables.GetSize(); ++t) {
        FDB_TABLEINFO* table = m_Tables.GetAt(t);
        out.PutName(table->strName);
        out.PutU32((DWORD)table->GetColumnCount());
        for (int c = 0; c < table->GetColumnCount(); ++c) {
            FDB_TABLEITEMDESC* column = table->GetColumn(c);
            out.PutName(column->GetStoredName());
            out.PutU8(column->nType);
            out.PutU8(column->nFlags);
            out.PutU32((DWORD)column->GetCount());
            const WORD* lengths = column->Lengths.GetData();
            BYTE* const* values = (BYTE* const*)column->Values.GetData();
            for (int v = 0; v < column->GetCount(); ++v) {
                out.PutU16(lengths[v]);
                out.Put(values[v], lengths[v]);
            }
        }
    }
    return image;
}

void CTextDB::I_WriteImage(CNoxDataStream& stream)
{
    std::vector<BYTE> image = I_BuildImage();
    stream.Write(image.data(), (int)image.size());
}

DWORD CTextDB::I_WriteImageFile()
{
    if (!m_bOpen)
        return 0;
    if (I_GetImageSize() > FDB_MAX_FILE_SIZE)
        return FDB_ERROR_TOO_LARGE;
    // Nothing is written that the reader would refuse: a name over its limit
    // (from a foreign or damaged file) fails the commit and the file stays.
    for (INT_PTR t = 0; t < m_Tables.GetSize(); ++t) {
        FDB_TABLEINFO* table = m_Tables.GetAt(t);
        if (I_ToDBText(table->strName).size() > MAX_STORED_NAME)
            return FDB_ERROR_WRITE;
        for (int c = 0; c < table->GetColumnCount(); ++c)
            if (I_ToDBText(table->GetColumn(c)->GetStoredName()).size() > MAX_STORED_NAME)
                return FDB_ERROR_WRITE;
    }
    std::vector<BYTE> image = I_BuildImage();
    return CTextDBStore::Save(m_strPath, image.data(), (int)image.size()) ? 0 : FDB_ERROR_WRITE;
}
