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

// The same reads straight from the file through a small buffer that is
// used again and again: the image is read once, front to back, and never
// held whole in memory beside the tables made from it.
class CFileImageReader
{
public:
    CFileImageReader() : m_hFile(INVALID_HANDLE_VALUE), m_nTotal(0), m_nBefore(0), m_nPos(0), m_nEnd(0), m_bFailed(false)
    {
    }
    ~CFileImageReader()
    {
        if (m_hFile != INVALID_HANDLE_VALUE)
            CloseHandle(m_hFile);
    }
    CFileImageReader(const CFileImageReader&) = delete;
    CFileImageReader& operator=(const CFileImageReader&) = delete;

    // False when the file cannot be read or is larger than opening accepts.
    bool Open(const CString& path)
    {
        m_hFile = CreateFileW(path.GetString(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
        LARGE_INTEGER size;
        if (m_hFile == INVALID_HANDLE_VALUE || !GetFileSizeEx(m_hFile, &size) || size.QuadPart < 0 ||
            size.QuadPart > FDB_MAX_FILE_SIZE)
            return false;
        m_nTotal = (DWORD)size.QuadPart;
        return true;
    }
    DWORD Length() const { return m_nTotal; }
    // False once a read of the file failed or came short.
    bool Failed() const { return m_bFailed; }

    DWORD Remaining() const { return m_nTotal - (m_nBefore + (DWORD)m_nPos); }
    bool AtEnd() const { return Remaining() == 0; }

    bool Read(void* target, DWORD count)
    {
        const BYTE* at = Take(count);
        if (!at)
            return false;
        memcpy(target, at, count);
        return true;
    }
    bool ReadU8(BYTE& v) { return Read(&v, 1); }
    bool ReadU16(WORD& v) { return Read(&v, 2); }
    bool ReadU32(DWORD& v) { return Read(&v, 4); }
    bool ReadCount(DWORD& v, DWORD minBytes) { return ReadU32(v) && v <= Remaining() / minBytes; }
    bool ReadName(CString& name)
    {
        DWORD n;
        if (!ReadU32(n) || n > MAX_STORED_NAME || n > Remaining())
            return false;
        const BYTE* at = Take(n);
        if (!at)
            return false;
        name = CTextDB::I_FromDBText(at, (int)n);
        return true;
    }
    // The next n bytes, valid until the next read; null when fewer remain.
    const BYTE* Take(DWORD n)
    {
        if (n > Remaining() || !I_Have(n))
            return nullptr;
        const BYTE* at = m_Buffer.data() + m_nPos;
        m_nPos += n;
        return at;
    }

private:
    static const size_t CHUNK = 256 * 1024;

    // At least n bytes from the current place in the buffer.
    bool I_Have(size_t n)
    {
        if (m_nEnd - m_nPos >= n)
            return true;
        if (m_bFailed)
            return false;
        // What is left moves to the front; the rest of the buffer is filled.
        size_t left = m_nEnd - m_nPos;
        if (m_Buffer.size() < n || m_Buffer.size() < CHUNK)
            m_Buffer.resize(n > CHUNK ? n : CHUNK);
        memmove(m_Buffer.data(), m_Buffer.data() + m_nPos, left);
        m_nBefore += (DWORD)m_nPos;
        m_nPos = 0;
        m_nEnd = left;
        DWORD unread = m_nTotal - (m_nBefore + (DWORD)m_nEnd);
        while (m_nEnd < n && unread > 0) {
            DWORD room = (DWORD)(m_Buffer.size() - m_nEnd);
            DWORD want = room < unread ? room : unread;
            DWORD got = 0;
            if (!ReadFile(m_hFile, m_Buffer.data() + m_nEnd, want, &got, nullptr) || got == 0) {
                m_bFailed = true;
                return false;
            }
            m_nEnd += got;
            unread -= got;
        }
        return m_nEnd >= n;
    }

    HANDLE m_hFile;
    DWORD m_nTotal;
    DWORD m_nBefore;   // bytes of the file before the buffer's start
    std::vector<BYTE> m_Buffer;
    size_t m_nPos;
    size_t m_nEnd;
    bool m_bFailed;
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

bool ColumnSpace(CFileImageReader&, DWORD, size_t& space)
{
    space = 0;
    return true;
}

// Reads the tables of an image; false when the bytes are no whole image.
template <typename READER> bool ParseTables(READER& in, CTypedPtrArray<CPtrArray, CTextDB::FDB_TABLEINFO*>& tables)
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
    void Put(const void* data, size_t n)
    {
        if (m_nUsed + n > BUFFER_SIZE) {
            Flush();
            if (n > BUFFER_SIZE) {
                m_bOk = m_bOk && m_Sink.Write((const BYTE*)data, n);
                return;
            }
        }
        memcpy(m_Buffer.get() + m_nUsed, data, n);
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
    bool ok = ParseTables(in, tables);
    if (!ok)
        I_FreeTables(tables);
    return ok;
}

bool CTextDB::ScanTables()
{
    CTypedPtrArray<CPtrArray, FDB_TABLEINFO*> tables;
    {
        // The file is read once, in pieces, as the tables are made.
        CFileImageReader file;
        bool ok = file.Open(m_strPath);
        if (ok && file.Length() > 0)
            ok = ParseTables(file, tables) && !file.Failed();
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
            const WORD* lengths = column->Lengths.GetData();
            for (int v = 0; v < column->GetCount(); ++v)
                size += 2 + (unsigned long long)lengths[v];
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
            const WORD* lengths = column->Lengths.GetData();
            BYTE* const* values = (BYTE* const*)column->Values.GetData();
            for (int v = 0; v < column->GetCount(); ++v)
                out.PutValue(values[v], lengths[v]);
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
