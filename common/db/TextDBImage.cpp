// The file image of a text database: reader (ScanTables) and writer.
#include "TextDB.h"
#include "TextDBStore.h"
#include "NoxDataStream.h"
#include <string.h>
#include <memory>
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
    // The next n bytes in place (null when fewer remain), passed over.
    const BYTE* Take(DWORD n)
    {
        if (n > Remaining())
            return nullptr;
        const BYTE* at = Here();
        Skip(n);
        return at;
    }

private:
    const BYTE* m_pData;
    int m_nLength;
    int m_nPos;
};

// Space of the values of a column that the reader can look over before
// taking them: all of them go into one piece of storage. A reader that
// cannot look ahead gives 0, and the storage grows as they come.
bool ColumnSpace(CImageReader& in, DWORD valueCount, size_t& space)
{
    space = 0;
    CImageReader scan = in;
    for (DWORD v = 0; v < valueCount; ++v) {
        WORD n;
        if (!scan.ReadU16(n) || n > scan.Remaining())
            return false;
        space += CTextDB::FDB_TABLEITEMDESC::GetValueSpace(n);
        scan.Skip(n);
    }
    return true;
}

// The values of a column read in place from the file image (the reader
// is over that image); false, with the reader where it was, when a value
// would not end as a copied one is read (a text without its zero byte, a
// fixed-size value of another size, data), so that the column copies them.
bool ImageValues(CImageReader& in, CTextDB::FDB_TABLEITEMDESC* column, DWORD count,
                 const std::shared_ptr<BYTE>& image)
{
    typedef CTextDB::FDB_TABLEITEMDESC COLUMN;
    CImageReader scan = in;
    const BYTE* base = scan.Here();
    const BYTE type = column->nType;
    const WORD fixed = COLUMN::FixedSize(type);
    std::vector<DWORD> offsets;
    size_t space = 0;
    if (fixed) {
        for (DWORD v = 0; v < count; ++v) {
            WORD n;
            if (!scan.ReadU16(n) || n != fixed || !scan.Take(n))
                return false;
        }
        space = (size_t)count * COLUMN::GetValueSpace(fixed);
    } else if (type == FDB_TYPE_TEXT || type == FDB_TYPE_UNICODE) {
        // Sized once and written over.
        offsets.resize(count);
        DWORD* offset = offsets.data();
        const bool wide = type == FDB_TYPE_UNICODE;
        for (DWORD v = 0; v < count; ++v) {
            offset[v] = (DWORD)(scan.Here() - base);
            WORD n;
            const BYTE* value;
            if (!scan.ReadU16(n) || !(value = scan.Take(n)) || n < (wide ? 2 : 1) || value[n - 1] ||
                (wide && (value[n - 2] || n % 2)))
                return false;
            space += COLUMN::GetValueSpace(n);
        }
    } else {
        return false;
    }
    column->UseImageValues(image, const_cast<BYTE*>(base), (int)count, fixed ? (WORD)(fixed + 2) : 0, offsets,
                           space, (size_t)(scan.Here() - base));
    in = scan;
    return true;
}

// Reads the tables of an image; false when the bytes are no whole image.
// image: the buffer that the reader reads, when the columns may keep their
// values there (null: every value is copied).
bool ParseTables(CImageReader& in, CTypedPtrArray<CPtrArray, CTextDB::FDB_TABLEINFO*>& tables,
                 const std::shared_ptr<BYTE>* image)
{
    typedef CTextDB::FDB_TABLEINFO TABLE;
    typedef CTextDB::FDB_TABLEITEMDESC COLUMN;
    DWORD tableCount;
    // A table takes at least its name length and its column count.
    if (!in.ReadCount(tableCount, 8))
        return false;
    bool ok = true;
    for (DWORD t = 0; ok && t < tableCount; ++t) {
        TABLE* table = new TABLE;
        tables.Add(table);
        DWORD columnCount;
        // A column takes at least name length, type, flags and value count.
        ok = in.ReadName(table->strName) && in.ReadCount(columnCount, 10);
        for (DWORD c = 0; ok && c < columnCount; ++c) {
            COLUMN* column = new COLUMN;
            table->Columns.Add(column);
            DWORD valueCount;
            ok = in.ReadName(column->strName) && in.ReadU8(column->nType) && in.ReadU8(column->nFlags) &&
                 in.ReadCount(valueCount, 2);
            if (!ok)
                break;
            int suffix = column->strName.Find(L"|FL=");
            if (suffix >= 0) {
                column->nFixLength = (BYTE)wcstol(column->strName.GetString() + suffix + 4, nullptr, 10);
                column->strName.Truncate(suffix);
            }
            if (image && ImageValues(in, column, valueCount, *image))
                continue;
            size_t space = 0;
            ok = ColumnSpace(in, valueCount, space);
            if (!ok)
                break;
            column->ReserveValues((int)valueCount, space);
            for (DWORD v = 0; ok && v < valueCount; ++v) {
                WORD n = 0;
                const BYTE* value = nullptr;
                ok = in.ReadU16(n) && (value = in.Take(n)) != nullptr;
                if (ok)
                    column->AddValue(value, n);
            }
        }
    }
    // Bytes behind the last table mean the file is no database image.
    return ok && in.AtEnd();
}

// Writes the image through a buffer of its own that goes to the sink
// whenever it is full: a commit never holds the whole image in memory, and
// the bytes reach the file while they are still in the cache.
class CImageWriter
{
public:
    // The buffer is not cleared first: a small image touches only the part
    // it fills.
    explicit CImageWriter(CXFile::CSink& sink)
        : m_Sink(sink), m_Buffer(new BYTE[BUFFER_SIZE]), m_nUsed(0), m_bOk(true)
    {
    }

    bool Ok() const { return m_bOk; }
    bool Finish()
    {
        Flush();
        return m_bOk;
    }
    // A large block (a column written back as the file held it) goes
    // through the buffer as well, a buffer at a time: handed to the sink
    // whole it was slower to write.
    void Put(const void* data, size_t n)
    {
        const BYTE* at = (const BYTE*)data;
        while (m_nUsed + n > BUFFER_SIZE) {
            size_t part = BUFFER_SIZE - m_nUsed;
            memcpy(m_Buffer.get() + m_nUsed, at, part);
            m_nUsed = BUFFER_SIZE;
            Flush();
            at += part;
            n -= part;
        }
        memcpy(m_Buffer.get() + m_nUsed, at, n);
        m_nUsed += n;
    }
    void PutU32(DWORD v) { Put(&v, 4); }
    void PutU8(BYTE v) { Put(&v, 1); }
    void PutName(const CString& name)
    {
        std::string bytes = CTextDB::I_ToDBText(name);
        PutU32((DWORD)bytes.size());
        Put(bytes.data(), bytes.size());
    }
    // One value: its 16-bit length, then its bytes.
    // value: a column's value buffer, which is never shorter than 16 bytes.
    void PutValue(const BYTE* value, WORD n)
    {
        if (m_nUsed + 2 + 16 + n > BUFFER_SIZE)
            Flush();
        BYTE* out = m_Buffer.get() + m_nUsed;
        out[0] = (BYTE)n;
        out[1] = (BYTE)(n >> 8);
        // Most values are short: 16 bytes are copied at once, and what lies
        // beyond the value is overwritten by what follows it.
        if (n <= 16)
            memcpy(out + 2, value, 16);
        else
            memcpy(out + 2, value, n);
        m_nUsed += 2 + (size_t)n;
    }

private:
    // Room for the longest value with its length.
    static const size_t BUFFER_SIZE = 256 * 1024;

    void Flush()
    {
        if (m_nUsed)
            m_bOk = m_bOk && m_Sink.Write(m_Buffer.get(), m_nUsed);
        m_nUsed = 0;
    }

    CXFile::CSink& m_Sink;
    std::unique_ptr<BYTE[]> m_Buffer;
    size_t m_nUsed;
    bool m_bOk;
};

} // namespace

bool CTextDB::I_ParseImage(const BYTE* image, int length,
                           CTypedPtrArray<CPtrArray, FDB_TABLEINFO*>& tables)
{
    I_FreeTables(tables);
    if (length == 0)
        return true;
    CImageReader in(image, length);
    bool ok = ParseTables(in, tables, nullptr);
    if (!ok)
        I_FreeTables(tables);
    return ok;
}

namespace {

// Slack behind the image: readers copy short values 16 bytes at a time.
const DWORD IMAGE_SLACK = 32;

// The whole file in one new buffer (zeros behind it); false when it cannot
// be read or is larger than opening accepts.
bool ReadImageFile(const CString& path, std::shared_ptr<BYTE>& image, DWORD& length)
{
    HANDLE file = CreateFileW(path.GetString(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    std::unique_ptr<void, decltype(&CloseHandle)> guard(file, &CloseHandle);
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file, &size) || size.QuadPart < 0 || size.QuadPart > FDB_MAX_FILE_SIZE)
        return false;
    length = (DWORD)size.QuadPart;
    // Not cleared: the read fills it.
    image.reset(new BYTE[length + IMAGE_SLACK], std::default_delete<BYTE[]>());
    DWORD done = 0;
    while (done < length) {
        DWORD got = 0;
        if (!ReadFile(file, image.get() + done, length - done, &got, nullptr) || got == 0)
            return false;
        done += got;
    }
    memset(image.get() + length, 0, IMAGE_SLACK);
    return true;
}

} // namespace

bool CTextDB::ScanTables()
{
    CTypedPtrArray<CPtrArray, FDB_TABLEINFO*> tables;
    {
        // The file is read in one piece, and the columns read their values
        // where it holds them until they change: opening copies no value.
        std::shared_ptr<BYTE> image;
        DWORD length = 0;
        bool ok = ReadImageFile(m_strPath, image, length);
        if (ok && length > 0) {
            CImageReader in(image.get(), (int)length);
            ok = ParseTables(in, tables, &image);
        }
        if (!ok) {
            I_FreeTables(tables);
            return SetError(FDB_ERROR_READ);
        }
    }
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
            size_t inPlace;
            if (column->GetImageBytes(&inPlace)) {
                size += inPlace;
                continue;
            }
            for (int v = 0; v < column->GetCount(); ++v)
                size += 2 + (unsigned long long)column->GetLength(v);
        }
    }
    return size;
}

bool CTextDB::I_WriteImage(CXFile::CSink& sink)
{
    CImageWriter out(sink);
    out.PutU32((DWORD)m_Tables.GetSize());
    for (INT_PTR t = 0; t < m_Tables.GetSize() && out.Ok(); ++t) {
        FDB_TABLEINFO* table = m_Tables.GetAt(t);
        out.PutName(table->strName);
        out.PutU32((DWORD)table->GetColumnCount());
        for (int c = 0; c < table->GetColumnCount() && out.Ok(); ++c) {
            FDB_TABLEITEMDESC* column = table->GetColumn(c);
            out.PutName(column->GetStoredName());
            out.PutU8(column->nType);
            out.PutU8(column->nFlags);
            out.PutU32((DWORD)column->GetCount());
            // Values still as the file held them go back as one block.
            size_t inPlace;
            if (const BYTE* bytes = column->GetImageBytes(&inPlace)) {
                out.Put(bytes, inPlace);
                continue;
            }
            for (int v = 0; v < column->GetCount(); ++v)
                out.PutValue(column->GetValue(v), column->GetLength(v));
        }
    }
    return out.Finish();
}

std::vector<BYTE> CTextDB::I_BuildImage()
{
    CTextDBStore::CMemorySink sink;
    sink.Bytes.reserve((size_t)I_GetImageSize());
    I_WriteImage(sink);
    return std::move(sink.Bytes);
}

void CTextDB::I_WriteImage(CNoxDataStream& stream)
{
    std::vector<BYTE> image = I_BuildImage();
    stream.Write(image.data(), (int)image.size());
}

bool CTextDB::I_WriteImageContent(void* engine, CXFile::CSink& sink)
{
    return ((CTextDB*)engine)->I_WriteImage(sink);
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
    return CTextDBStore::Save(m_strPath, &I_WriteImageContent, this) ? 0 : FDB_ERROR_WRITE;
}
