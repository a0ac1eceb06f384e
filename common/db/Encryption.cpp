/*
 * Replaces bytes through a 256-entry map derived from a key, and saves and loads the result with
 * an optional MD5 trailer. The constructor builds the table and from it both maps, after which
 * Encrypt and Decrypt are plain lookups. They leave their result in the data block m_Data, which
 * SaveFile writes out. The digest covers the enciphered bytes, so it is taken after Encrypt when
 * saving and before Decrypt when loading.
 */
#include "Encryption.h"
#include "MD5.h"
#include "XFile.h"
#include <string.h>
#include <mutex>
#include <string>
#include <vector>

namespace
{
// Every data file written so far was enciphered with this key.
const wchar_t* const I_DEFAULT_KEY = L"Wexlor";

const char I_TRAILER_MARK[] = "{MD5}";
const int I_MARK_LENGTH = 5;
const int I_TRAILER_LENGTH = 42;

std::mutex& I_KeyLock()
{
    static std::mutex lock;
    return lock;
}

// Callers hold I_KeyLock while they use the reference.
CString& I_KeySetting()
{
    static CString key(I_DEFAULT_KEY);
    return key;
}

BYTE I_Ror(BYTE value, int count)
{
    // Only the low three bits count, so a key of 10 characters rotates by 2.
    count &= 7;
    return count ? (BYTE)((value >> count) | (value << (8 - count))) : value;
}

BYTE I_Rol(BYTE value, int count)
{
    count &= 7;
    return count ? (BYTE)((value << count) | (value >> (8 - count))) : value;
}

// The per-byte key term of step j.
BYTE I_KeyTerm(const CString& key, int j)
{
    // Characters that differ only above the low byte give the same term. For 'A' (0x41) the term
    // is 0x41 at step 0 and, complemented and with 1 added, 0xBF at step 1.
    BYTE c = (BYTE)(key.GetAt(j) & 0xff);
    if (j & 1)
        c = (BYTE)~c;
    return (BYTE)(c + j);
}

// The keyed transformation in front of the table.
BYTE I_Transform(const CString& key, BYTE value)
{
    // Every step can be undone modulo 256, so the 256 values are only reordered. Key "A", value
    // 0x00: the complement 0xFF stays 0xFF when rotated and turns back to 0x00, adding 0x41 and
    // complementing gives 0xBE, and the rotation by 3 ends at 0xD7.
    int length = key.GetLength();
    BYTE b = (BYTE)~value;
    b = I_Ror(b, length);
    b = (BYTE)~b;
    for (int j = 0; j < length; ++j)
        b = (BYTE)~(BYTE)(b + I_KeyTerm(key, j));
    return I_Ror(b, 3);
}

// Undoes I_Transform from its end, with the key terms from last to first. With key "A", 0xD7 goes
// through 0xBE back to 0x00.
BYTE I_InverseTransform(const CString& key, BYTE value)
{
    int length = key.GetLength();
    BYTE b = I_Rol(value, 3);
    for (int j = length - 1; j >= 0; --j)
        b = (BYTE)((BYTE)~b - I_KeyTerm(key, j));
    b = (BYTE)~b;
    b = I_Rol(b, length);
    return (BYTE)~b;
}

// Owns the handle, so each early return of LoadCryptFile closes the file. Do not copy it: a copy
// would close the same handle again.
class I_File
{
public:
    explicit I_File(HANDLE handle) : m_Handle(handle) {}
    ~I_File() { Close(); }
    bool IsOpen() const { return m_Handle != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return m_Handle; }
    bool Close()
    {
        bool ok = true;
        if (IsOpen())
            ok = CloseHandle(m_Handle) != FALSE;
        m_Handle = INVALID_HANDLE_VALUE;
        return ok;
    }

    // Reads up to length bytes; returns how many came.
    int Read(BYTE* data, int length)
    {
        int total = 0;
        // ReadFile may deliver less than asked; zero bytes mean the end of the file.
        while (total < length)
        {
            DWORD got = 0;
            if (!ReadFile(m_Handle, data + total, (DWORD)(length - total), &got, NULL) || got == 0)
                break;
            total += (int)got;
        }
        return total;
    }

private:
    HANDLE m_Handle;
};

}

CEncryption::CEncryption(CString key)
    : m_Key(key), m_Data(NULL), m_DataLength(0)
{
    // m_Data has to be NULL by now, as CreateEnryptTable frees the data block.
    bool accepted = CreateEnryptTable();
    // A table that is too close to its own inverse is rebuilt from a
    // lengthened key; the key itself stays as given for the per-byte steps.
    int length = key.GetLength();
    int index = 0;
    while (!accepted)
    {
        m_Key += m_Key.GetAt(index);
        // The index runs from 0 to length inclusive; position length then holds the first appended
        // character. "ab" grows to "aba", "abab", "ababa", "ababaa". Another sequence would give
        // such keys another table and make their files unreadable.
        index = index == length ? 0 : index + 1;
        accepted = CreateEnryptTable();
    }
    m_Key = key;
    // Comes after the key is restored, because both maps use m_Key together with the finished
    // table.
    I_BuildMaps();
}

CEncryption::CEncryption(const CEncryption& other)
    : m_Key(other.m_Key), m_Data(NULL), m_DataLength(0)
{
    memcpy(m_Table, other.m_Table, sizeof(m_Table));
    memcpy(m_Encipher, other.m_Encipher, sizeof(m_Encipher));
    memcpy(m_Decipher, other.m_Decipher, sizeof(m_Decipher));
    if (other.m_Data)
        I_SetData(other.m_Data, other.m_DataLength);
}

CEncryption& CEncryption::operator=(const CEncryption& other)
{
    if (this != &other)
    {
        m_Key = other.m_Key;
        memcpy(m_Table, other.m_Table, sizeof(m_Table));
        memcpy(m_Encipher, other.m_Encipher, sizeof(m_Encipher));
        memcpy(m_Decipher, other.m_Decipher, sizeof(m_Decipher));
        // A missing block and an empty one differ: SaveFile refuses only the first.
        if (other.m_Data)
            I_SetData(other.m_Data, other.m_DataLength);
        else
            I_FreeData();
    }
    return *this;
}

CEncryption::~CEncryption()
{
    I_FreeData();
}

CString CEncryption::GetDataFileKey()
{
    std::lock_guard<std::mutex> guard(I_KeyLock());
    return I_KeySetting();
}

// Objects already built keep their own key and maps.
void CEncryption::SetDataFileKey(const CString& key)
{
    std::lock_guard<std::mutex> guard(I_KeyLock());
    I_KeySetting() = key;
}

CString CEncryption::GetDefaultDataFileKey()
{
    return CString(I_DEFAULT_KEY);
}

bool CEncryption::Encrypt(BYTE* data, int length, bool copyBack)
{
    // Null data or a negative length becomes an empty block and still succeeds.
    if (!data || length < 0)
        length = 0;
    I_SetData(data, length);
    for (int i = 0; i < length; ++i)
        m_Data[i] = m_Encipher[m_Data[i]];
    if (copyBack && length > 0)
        memcpy(data, m_Data, length);
    return true;
}

bool CEncryption::Encrypt(CString text)
{
    int length = text.GetLength();
    I_SetData(NULL, length);
    for (int i = 0; i < length; ++i)
        m_Data[i] = m_Encipher[(BYTE)(text.GetAt(i) & 0xff)];
    return true;
}

bool CEncryption::Decrypt(BYTE* data, int length)
{
    if (!data || length < 0)
        length = 0;
    for (int i = 0; i < length; ++i)
        data[i] = m_Decipher[data[i]];
    // The block now holds the deciphered bytes, and SaveFile would write them as they are.
    I_SetData(data, length);
    return true;
}

void CEncryption::GetData(BYTE* target, int length) const
{
    if (m_Data && target && length == m_DataLength && length > 0)
        memcpy(target, m_Data, length);
}

CString CEncryption::DataToString() const
{
    if (!m_Data || m_DataLength <= 0)
        return CString();
    std::wstring text(m_Data, m_Data + m_DataLength);
    return CString(text);
}

CString CEncryption::GetMd5Checksum(const BYTE* data, int length)
{
    CMD5 md5;
    BYTE work[1024];
    DWORD fill = 0;
    // 2500 bytes go in as 1024, 1024 and the remaining 452. Null data skips the loop and gives the
    // digest of no bytes, which LoadCryptFile uses.
    for (int i = 0; data && i < length; ++i)
    {
        work[fill++] = data[i];
        if (fill == sizeof(work))
        {
            md5.Update(work, fill);
            fill = 0;
        }
    }
    md5.Update(work, fill);
    return md5.Final();
}

bool CEncryption::SaveCryptFile(CString path, bool withMd5, BYTE* data, int length, bool copyBack)
{
    if (!Encrypt(data, length, copyBack))
        return false;
    return SaveFile(path, withMd5);
}

bool CEncryption::SaveFile(CString path, bool withMd5)
{
    if (!m_Data)
        return false;
    std::vector<BYTE> image(m_Data, m_Data + m_DataLength);
    if (withMd5)
    {
        CString trailer = CString(I_TRAILER_MARK) +
                          GetMd5Checksum(m_Data, m_DataLength) +
                          CString(I_TRAILER_MARK);
        std::string bytes = trailer.ToNarrow(1252);
        image.insert(image.end(), bytes.begin(), bytes.end());
    }
    return CXFile::SaveReplacing(path, image.data(), image.size());
}

bool CEncryption::LoadCryptFile(CString path, CString* storedMd5, bool* md5Matches,
                                BYTE** data, int* length)
{
    // Freed first, so that a failed load leaves no old block for SaveFile or GetData.
    I_FreeData();

    I_File file(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL));
    if (!file.IsOpen())
        return false;
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file.Get(), &size) || size.QuadPart > 0x7fffffff)
        return false;
    int fileLength = (int)size.QuadPart;

    // At least one byte, so *data is not null for an empty file.
    BYTE* buffer = new BYTE[fileLength > 0 ? fileLength : 1];
    memset(buffer, 0, fileLength > 0 ? fileLength : 1);

    // A file of 100 bytes is read as 58 and 42. Both parts lie side by side in the buffer, so if
    // the marks are absent the body simply grows back to 100.
    bool trailerExpected = fileLength > I_TRAILER_LENGTH;
    int bodyLength = trailerExpected ? fileLength - I_TRAILER_LENGTH : fileLength;
    if (file.Read(buffer, bodyLength) != bodyLength)
    {
        delete[] buffer;
        return false;
    }

    bool haveDigest = false;
    CString digest;
    if (trailerExpected)
    {
        BYTE* tail = buffer + bodyLength;
        if (file.Read(tail, I_TRAILER_LENGTH) != I_TRAILER_LENGTH)
        {
            delete[] buffer;
            return false;
        }
        if (memcmp(tail, I_TRAILER_MARK, I_MARK_LENGTH) == 0 &&
            memcmp(tail + I_TRAILER_LENGTH - I_MARK_LENGTH, I_TRAILER_MARK, I_MARK_LENGTH) == 0)
        {
            haveDigest = true;
            for (int i = I_MARK_LENGTH; i < I_TRAILER_LENGTH - I_MARK_LENGTH; ++i)
                digest += (wchar_t)tail[i];
        }
        else
            bodyLength = fileLength;
    }
    else if (fileLength == I_TRAILER_LENGTH)
    {
        // Empty data saved with its trailer: exactly that trailer and nothing
        // else. Any other file of this size is all body.
        CString empty = CString(I_TRAILER_MARK) + GetMd5Checksum(NULL, 0) + CString(I_TRAILER_MARK);
        std::string expected = empty.ToNarrow(1252);
        if (memcmp(buffer, expected.data(), I_TRAILER_LENGTH) == 0)
        {
            haveDigest = true;
            for (int i = I_MARK_LENGTH; i < I_TRAILER_LENGTH - I_MARK_LENGTH; ++i)
                digest += (wchar_t)buffer[i];
            bodyLength = 0;
        }
    }
    file.Close();

    // Without a trailer *storedMd5 keeps what it held.
    if (haveDigest && storedMd5)
        *storedMd5 = digest;
    if (length)
        *length = bodyLength;
    // Must come before Decrypt, which overwrites the enciphered bytes that the digest covers.
    if (md5Matches)
        *md5Matches = haveDigest && GetMd5Checksum(buffer, bodyLength) == digest;

    // Decrypt also puts a copy into the data block, so a caller that passes no data pointer can
    // still use GetData or DataToString.
    Decrypt(buffer, bodyLength);
    if (data)
        *data = buffer;
    else
        delete[] buffer;
    return true;
}

void CEncryption::RotateLeft(BYTE& value, int count)
{
    value = I_Ror(value, count);
}

void CEncryption::RotateRight(BYTE& value, int count)
{
    value = I_Rol(value, count);
}

void CEncryption::Add(BYTE& value, int amount)
{
    value = (BYTE)((value + amount) & 0xff);
}

BYTE CEncryption::DecryptTable(BYTE value)
{
    // The table is a reordering of 0 to 255, so the search meets exactly one match.
    for (int i = 0; i < 256; ++i)
        if (m_Table[i] == value)
            return (BYTE)i;
    return 0;
}

bool CEncryption::CreateEnryptTable()
{
    // With the identity in m_Table, I_Forward gives the bare transformation. The results wait in
    // first because I_Forward reads m_Table while the loop runs.
    for (int i = 0; i < 256; ++i)
        m_Table[i] = (BYTE)i;
    BYTE first[256];
    for (int i = 0; i < 256; ++i)
        first[i] = I_Forward((BYTE)i);
    memcpy(m_Table, first, sizeof(m_Table));
    I_FreeData();

    int changed = 0;
    // I_Forward now applies the transformation twice. The table is accepted when at least 128 of
    // the 256 values do not come back to themselves.
    for (int i = 0; i < 256; ++i)
        if (I_Forward((BYTE)i) != i)
            ++changed;
    return changed >= 128;
}

BYTE CEncryption::I_Forward(BYTE value) const
{
    return m_Table[I_Transform(m_Key, value)];
}

BYTE CEncryption::I_Backward(BYTE value)
{
    return I_InverseTransform(m_Key, DecryptTable(value));
}

// The two maps are inverse to each other: if m_Encipher[5] is 9, m_Decipher[9] is 5.
void CEncryption::I_BuildMaps()
{
    for (int i = 0; i < 256; ++i)
    {
        m_Encipher[i] = I_Forward((BYTE)i);
        m_Decipher[i] = I_Backward((BYTE)i);
    }
}

void CEncryption::I_SetData(const BYTE* data, int length)
{
    if (length < 0)
        length = 0;
    // Even a length of 0 gets a block, so m_Data is not null and SaveFile accepts empty data.
    BYTE* block = new BYTE[length > 0 ? length : 1];
    if (data && length > 0)
        memcpy(block, data, length);
    // Freed only after the copy, so data may point into the old block.
    I_FreeData();
    m_Data = block;
    m_DataLength = length;
}

void CEncryption::I_FreeData()
{
    delete[] m_Data;
    m_Data = NULL;
    m_DataLength = 0;
}
