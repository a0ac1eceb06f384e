/*
 * Keeps a block of bytes in memory that is filled by loading a file or by appending, and read back
 * from a separate position. All writes go through one append step that makes room first, and the
 * typed reads go through one take step that delivers a value whole or not at all; the text reads
 * walk the buffer themselves. The size marks the end of the content and the capacity the end of
 * the allocation, so bytes between the two are never handed out by the reads.
 */
#include "XMemFile.h"
#include "XFile.h"
#include <string.h>

// The capacity must start above zero, since I_ChkSize grows it by doubling. The parentheses after
// the new expression zero the buffer.
CXMemFile::CXMemFile() : m_nCapacity(XMEMFILE_START_SIZE), m_nSize(0), m_nPos(0)
{
    m_pBuffer = new unsigned char[(size_t)m_nCapacity]();
}

// Copies the full capacity and not just the content, so the copy has the same room, and gets its
// own buffer, since each object deletes the one it holds.
CXMemFile::CXMemFile(const CXMemFile& other)
    : m_nCapacity(other.m_nCapacity), m_nSize(other.m_nSize), m_nPos(other.m_nPos)
{
    m_pBuffer = new unsigned char[(size_t)m_nCapacity];
    memcpy(m_pBuffer, other.m_pBuffer, (size_t)m_nCapacity);
}

CXMemFile& CXMemFile::operator=(const CXMemFile& other)
{
    if (this != &other) {
        // The new buffer is allocated before the old one is deleted, so the object is unchanged if
        // the allocation throws.
        unsigned char* buffer = new unsigned char[(size_t)other.m_nCapacity];
        memcpy(buffer, other.m_pBuffer, (size_t)other.m_nCapacity);
        delete[] m_pBuffer;
        m_pBuffer = buffer;
        m_nCapacity = other.m_nCapacity;
        m_nSize = other.m_nSize;
        m_nPos = other.m_nPos;
    }
    return *this;
}

CXMemFile::~CXMemFile() { delete[] m_pBuffer; }

// ---- room and content -----------------------------------------------------

bool CXMemFile::I_ChkSize(int count)
{
    if (count < 0)
        return false;
    // Checked before any doubling, so that the 32-bit capacity never
    // overflows: the content stays within the limit.
    if ((long long)m_nSize + count > XMEMFILE_MAX_SIZE)
        return false;
    // Doubles as often as needed: with 102400 bytes of capacity and no content, a request for
    // 300000 goes to 204800 and then 409600. The loop runs only while the capacity is below a
    // content size of at most 104857600, so the doubled value fits an int.
    while (m_nSize + count > m_nCapacity) {
        int capacity = m_nCapacity * 2;
        unsigned char* buffer = new unsigned char[(size_t)capacity]();
        memcpy(buffer, m_pBuffer, (size_t)m_nSize);
        delete[] m_pBuffer;
        m_pBuffer = buffer;
        m_nCapacity = capacity;
    }
    return true;
}

void CXMemFile::I_Clear() { memset(m_pBuffer, 0, (size_t)m_nCapacity); }

// Drops the content but keeps the allocated capacity for later writes.
void CXMemFile::Reset()
{
    m_nSize = 0;
    I_Clear();
}

// Limits the position to the range from 0 to the size. The size itself is allowed and means end of
// file: with 10 bytes, Seek(50) goes to 10.
void CXMemFile::Seek(int position)
{
    if (position < 0)
        position = 0;
    if (position > m_nSize)
        position = m_nSize;
    m_nPos = position;
}

bool CXMemFile::Load(CString path)
{
    // The old content is given up before anything can fail, so each false return leaves an empty
    // memory file at position 0.
    m_nSize = 0;
    m_nPos = 0;
    if (!CXFile::IsFileAccessable(path)) {
        I_Clear();
        return false;
    }
    unsigned long long length = CXFile::GetFileLength(path);
    // Compared as a 64-bit value before the cast below, so a huge length cannot wrap to a small
    // int.
    if (length > XMEMFILE_MAX_SIZE) {
        I_Clear();
        return false;
    }
    int count = (int)length;
    // A file larger than the buffer goes into a new buffer of its size in
    // one read; nothing of it is cleared or copied first.
    if (count > m_nCapacity) {
        delete[] m_pBuffer;
        m_pBuffer = new unsigned char[(size_t)count];
        m_nCapacity = count;
    } else {
        I_Clear();
    }
    // An empty file counts as loaded, without being opened.
    if (count == 0)
        return true;

    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::typeBinary, nullptr)) {
        I_Clear();
        return false;
    }
    UINT got = 0;
    try {
        got = file.Read(m_pBuffer, (UINT)count);
        file.Close();
    } catch (CFileException* e) {
        e->Delete();
        // Abort closes the file without throwing. Setting the count to 0 makes an error in Close
        // fail the load too, even if all bytes had arrived.
        file.Abort();
        got = 0;
    }
    // Catches a file that became shorter after its length was taken. Clearing matters here because
    // a new buffer was not zeroed.
    if (got < (UINT)count) {
        I_Clear();
        return false;
    }
    m_nSize = count;
    return true;
}

// ---- writing --------------------------------------------------------------

bool CXMemFile::_I_Append(const void* data, int count)
{
    if (!I_ChkSize(count))
        return false;
    // The address must be formed after I_ChkSize, which may have moved the content to another
    // buffer.
    memcpy(m_pBuffer + m_nSize, data, (size_t)count);
    m_nSize += count;
    return true;
}

void CXMemFile::Write(unsigned char value) { _I_Append(&value, 1); }
void CXMemFile::Write(short value) { _I_Append(&value, 2); }
void CXMemFile::Write(unsigned short value) { _I_Append(&value, 2); }
void CXMemFile::Write(int value) { _I_Append(&value, 4); }
void CXMemFile::Write(unsigned long value)
{
    // Fixes the stored width at four bytes whatever the size of unsigned long; ReadDWORD does the
    // same.
    uint32_t v = (uint32_t)value;
    _I_Append(&v, 4);
}
void CXMemFile::WriteInt(int value) { _I_Append(&value, 4); }
void CXMemFile::Write(float value) { _I_Append(&value, 4); }
void CXMemFile::Write(double value) { _I_Append(&value, 8); }
void CXMemFile::Write(long long value) { _I_Append(&value, 8); }
void CXMemFile::Write(unsigned long long value) { _I_Append(&value, 8); }

void CXMemFile::Write(unsigned char* data, int count)
{
    if (!data || count <= 0)
        return;
    _I_Append(data, count);
}

// Stores a four-byte count, then one byte per character: "ab" becomes 02 00 00 00 61 62. Only the
// low byte of each character is kept, so 0x0416 is stored as 16.
void CXMemFile::WritePrefixString(CString text)
{
    int n = text.GetLength();
    // Count and bytes go in together or not at all.
    if (!I_ChkSize(4 + n))
        return;
    _I_Append(&n, 4);
    for (int i = 0; i < n; ++i) {
        unsigned char b = (unsigned char)(text[i] & 0xFF);
        _I_Append(&b, 1);
    }
}

// ---- reading --------------------------------------------------------------

bool CXMemFile::_I_Take(void* data, int count)
{
    // Checked before anything is copied, so a failed read changes neither the target nor the
    // position.
    if (count < 0 || count > _I_Left())
        return false;
    memcpy(data, m_pBuffer + m_nPos, (size_t)count);
    m_nPos += count;
    return true;
}

// A 0 can be a stored value or a failed read; GetEOF before the call tells which for a single
// byte.
unsigned char CXMemFile::ReadByte()
{
    unsigned char v = 0;
    return _I_Take(&v, 1) ? v : 0;
}

unsigned short CXMemFile::ReadWORD()
{
    unsigned short v = 0;
    return _I_Take(&v, 2) ? v : 0;
}

short CXMemFile::ReadInt16()
{
    short v = 0;
    return _I_Take(&v, 2) ? v : 0;
}

int CXMemFile::ReadInt()
{
    int v = 0;
    return _I_Take(&v, 4) ? v : 0;
}

int CXMemFile::ReadInt32() { return ReadInt(); }

unsigned long CXMemFile::ReadDWORD()
{
    uint32_t v = 0;
    return _I_Take(&v, 4) ? (unsigned long)v : 0;
}

float CXMemFile::ReadFloat()
{
    float v = 0.0f;
    return _I_Take(&v, 4) ? v : 0.0f;
}

double CXMemFile::ReadDouble()
{
    double v = 0.0;
    return _I_Take(&v, 8) ? v : 0.0;
}

long long CXMemFile::ReadInt64()
{
    long long v = 0;
    return _I_Take(&v, 8) ? v : 0;
}

unsigned long long CXMemFile::ReadULONGLONG()
{
    unsigned long long v = 0;
    return _I_Take(&v, 8) ? v : 0;
}

bool CXMemFile::ReadBuffer(unsigned char* data, int count)
{
    if (!data)
        return false;
    return _I_Take(data, count);
}

// Every string read widens each byte to the character of the same value.

CString CXMemFile::ReadString(int count)
{
    CString text;
    // A negative count means all that remains, and one that is too large is cut to it. With 3
    // bytes left, both -1 and 10 return 3 characters.
    if (count == 0 || GetEOF())
        return text;
    // A count read from a file is not trusted beyond the bytes that remain.
    int n = (count < 0 || count > _I_Left()) ? _I_Left() : count;
    std::wstring w((size_t)n, L'\0');
    for (int i = 0; i < n; ++i)
        w[(size_t)i] = (wchar_t)m_pBuffer[m_nPos + i];
    m_nPos += n;
    return CString(w);
}

// The zero byte is consumed but not returned. Without one, the text runs to the end of the
// content.
CString CXMemFile::ReadStringZeroTerminated()
{
    std::wstring w;
    while (m_nPos < m_nSize) {
        unsigned char b = m_pBuffer[m_nPos++];
        if (b == 0)
            break;
        w.push_back((wchar_t)b);
    }
    return CString(w);
}

// Reads a field of fixed width: the text stops at the first zero byte, but the position moves past
// the whole field. The bytes 61 00 62 with count 3 give "a" and advance by 3.
CString CXMemFile::ReadStringFixLength(int count)
{
    std::wstring w;
    if (count == 0 || GetEOF())
        return CString(w);
    int n = (count < 0 || count > _I_Left()) ? _I_Left() : count;
    bool ended = false;
    for (int i = 0; i < n; ++i) {
        unsigned char b = m_pBuffer[m_nPos + i];
        if (b == 0)
            ended = true;
        if (!ended)
            w.push_back((wchar_t)b);
    }
    m_nPos += n;
    return CString(w);
}

// Lines end at LF, and each CR is dropped wherever it stands, so "a\r\n" gives "a" and "c\rd"
// gives "cd".
CString CXMemFile::ReadLine()
{
    std::wstring w;
    while (m_nPos < m_nSize) {
        unsigned char b = m_pBuffer[m_nPos++];
        if (b == 10)
            break;
        if (b != 13)
            w.push_back((wchar_t)b);
    }
    return CString(w);
}

CString CXMemFile::ReadPrefixString()
{
    // Stays 0 when fewer than four bytes remain; ReadString then returns an empty text and the
    // position does not move.
    int count = 0;
    if (_I_Left() >= 4)
        _I_Take(&count, 4);
    return ReadString(count);
}
