/*
 * Writes and reads zip archives over one stdio handle, with zlib doing the raw deflate and
 * inflate. While writing, an added member goes out at once as local header plus packed data, and
 * its MEMBER record waits in m_Members until Close turns the records into the central directory,
 * so an archive is complete only after Close. While reading, Open fills the same m_Members from
 * the central directory, and ReadMember goes from a record to the local header and on to the data.
 * m_bWriting tells the modes apart; Create and Open both call Close first, so an object handles
 * one archive at a time.
 */
#include "QorZipArchive.h"
#include "XFile.h"
#include <zlib.h>

namespace {

const uint32_t kLocalHeader = 0x04034b50;
const uint32_t kCentralHeader = 0x02014b50;
const uint32_t kEndOfDirectory = 0x06054b50;
const unsigned short kFlagUtf8 = 0x0800;
const unsigned short kFlagEncrypted = 0x0001;
const size_t kChunk = 65536;

// Zip fields are little-endian whatever the host, so the bytes are pushed singly, low byte first.
// Put32 of kLocalHeader thus gives 50 4B 03 04.
void Put16(std::string& out, unsigned v)
{
    out.push_back((char)(v & 0xFF));
    out.push_back((char)((v >> 8) & 0xFF));
}

void Put32(std::string& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

unsigned Get16(const unsigned char* p) { return (unsigned)p[0] | ((unsigned)p[1] << 8); }
uint32_t Get32(const unsigned char* p) { return (uint32_t)Get16(p) | ((uint32_t)Get16(p + 2) << 16); }

// The stored form uses "/" and UTF-8. utf8 is set only when a byte of 0x80 or more occurs, since a
// plain ASCII name reads the same in either code page and needs no flag.
std::string ToStoredName(CString name, bool& utf8)
{
    name.Replace(L'\\', L'/');
    std::string bytes = name.ToNarrow(CP_UTF8);
    utf8 = false;
    // The loop variable must be unsigned: as a signed char, the byte C3 would be negative and
    // never reach 0x80.
    for (unsigned char c : bytes)
        if (c >= 0x80)
            utf8 = true;
    return bytes;
}

// Packs local time into the two 16-bit DOS fields. Seconds are halved to fit five bits, so
// 13:45:30 becomes 13<<11 | 45<<5 | 15 = 0x6DAF. Years count from 1980, and an earlier clock is
// held at 0 rather than going negative.
void DosNow(unsigned short& time, unsigned short& date)
{
    SYSTEMTIME st;
    GetLocalTime(&st);
    time = (unsigned short)((st.wHour << 11) | (st.wMinute << 5) | (st.wSecond / 2));
    date = (unsigned short)(((st.wYear < 1980 ? 0 : st.wYear - 1980) << 9) | (st.wMonth << 5) | st.wDay);
}

} // namespace

CQorZipArchive::CQorZipArchive()
    : m_pFile(nullptr), m_bWriting(false), m_bWriteFailed(false), m_nWritten(0),
      m_nMaxMemberSize(kDefaultMaxMemberSize)
{
}

// Finishes an archive still being written, but the result is lost here; a writer that must know
// whether the file is complete calls Close itself.
CQorZipArchive::~CQorZipArchive() { Close(); }

// ---- writing ----------------------------------------------------------------

bool CQorZipArchive::Create(CString path)
{
    // An archive still open on this object is finished first; its member records would otherwise
    // end up in the new directory.
    Close();
    m_pFile = _wfopen(path, L"wb");
    if (!m_pFile)
        return false;
    m_bWriting = true;
    m_bWriteFailed = false;
    m_nWritten = 0;
    return true;
}

// The first failure latches m_bWriteFailed, and later calls then write nothing. m_nWritten grows
// only by complete writes, so it is also the file offset of the next record, which AddData and
// Close rely on.
bool CQorZipArchive::_I_Write(const void* data, size_t length)
{
    if (!m_pFile || m_bWriteFailed)
        return false;
    if (length && fwrite(data, 1, length, m_pFile) != length) {
        m_bWriteFailed = true;
        return false;
    }
    m_nWritten += length;
    return true;
}

// Packs one member and appends it to the file. A refusal before the first write leaves the archive
// as it was, and more members can be added; a failed write also makes Close return false.
bool CQorZipArchive::AddData(const void* data, size_t length, CString memberName)
{
    if (!m_pFile || !m_bWriting || m_bWriteFailed || memberName.IsEmpty())
        return false;
    // Sizes and offsets are stored in 32-bit fields, and zlib takes 32-bit lengths. This limit
    // keeps the casts of length below from cutting anything off.
    if (length > 0xFFFFFFF0ULL || m_nWritten > 0xFFFFFFF0ULL)
        return false; // no zip64 records are written

    MEMBER m;
    m.name = ToStoredName(memberName, m.utf8);
    m.flags = m.utf8 ? kFlagUtf8 : 0;
    m.method = 8;
    DosNow(m.time, m.date);
    m.size = length;
    // The checksum covers the unpacked bytes, which is what ReadMember compares after inflating.
    m.crc = crc32(0L, (const Bytef*)data, (uInt)length);
    // Must be taken before the header is written, since the directory points at the start of the
    // local header.
    m.offset = m_nWritten;

    // Deflate the whole member first: the local header then carries the
    // sizes and no data descriptor is needed.
    std::string packed;
    z_stream zs;
    memset(&zs, 0, sizeof(zs));
    // Negative window bits ask for raw deflate without zlib's own header and trailer, which is the
    // form zip members have. ReadMember passes the same value.
    if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    // deflateBound gives the worst case for the length, so a single deflate call with Z_FINISH can
    // end the stream. The extra bytes also keep the buffer non-empty for &packed[0].
    packed.resize(deflateBound(&zs, (uLong)length) + 16);
    zs.next_in = (Bytef*)data;
    zs.avail_in = (uInt)length;
    zs.next_out = (Bytef*)&packed[0];
    zs.avail_out = (uInt)packed.size();
    int rc = deflate(&zs, Z_FINISH);
    size_t packedLength = zs.total_out;
    deflateEnd(&zs);
    // Anything but Z_STREAM_END means the stream is not complete. Nothing has been written yet, so
    // the member is just dropped.
    if (rc != Z_STREAM_END)
        return false;
    packed.resize(packedLength);
    m.packedSize = packedLength;

    std::string header;
    Put32(header, kLocalHeader);
    // Version 2.0 is needed to extract, the lowest that covers deflate.
    Put16(header, 20);
    Put16(header, m.flags);
    Put16(header, m.method);
    Put16(header, m.time);
    Put16(header, m.date);
    Put32(header, m.crc);
    Put32(header, (uint32_t)m.packedSize);
    Put32(header, (uint32_t)m.size);
    Put16(header, (unsigned)m.name.size());
    // No extra field. The fixed part ends here at 30 bytes, the size ReadMember reads back, and
    // the name follows directly.
    Put16(header, 0);
    header += m.name;
    if (!_I_Write(header.data(), header.size()) || !_I_Write(packed.data(), packed.size()))
        return false;
    // Recorded only once header and data are both written, so the directory never lists a member
    // whose write failed.
    m_Members.push_back(m);
    return true;
}

// Reads the whole file into memory before adding it, so its size is bounded by memory as well as
// by the limit in AddData.
bool CQorZipArchive::AddFile(CString diskPath, CString memberName)
{
    FILE* in = _wfopen(diskPath, L"rb");
    if (!in)
        return false;
    std::string bytes;
    char block[kChunk];
    size_t got;
    while ((got = fread(block, 1, sizeof(block), in)) > 0)
        bytes.append(block, got);
    // fread returns 0 at the end of the file and on an error alike; without this check a half-read
    // file would be stored as if it were whole.
    bool readOk = ferror(in) == 0;
    fclose(in);
    return readOk && AddData(bytes.data(), bytes.size(), memberName);
}

// Ends either mode and resets the object for the next Create or Open. With nothing open it returns
// true. The size cap and the base folder are settings of the object and survive.
bool CQorZipArchive::Close()
{
    bool ok = true;
    if (m_pFile && m_bWriting) {
        // The directory begins where the last member ended. The value is saved because the writes
        // below move m_nWritten on.
        unsigned long long directoryStart = m_nWritten;
        std::string dir;
        for (const MEMBER& m : m_Members) {
            Put32(dir, kCentralHeader);
            Put16(dir, 20); // made by: MS-DOS attributes, version 2.0
            Put16(dir, 20);
            Put16(dir, m.flags);
            Put16(dir, m.method);
            Put16(dir, m.time);
            Put16(dir, m.date);
            Put32(dir, m.crc);
            Put32(dir, (uint32_t)m.packedSize);
            Put32(dir, (uint32_t)m.size);
            Put16(dir, (unsigned)m.name.size());
            Put16(dir, 0); // extra
            Put16(dir, 0); // comment
            Put16(dir, 0); // disk
            Put16(dir, 0); // internal attributes
            Put32(dir, 0); // external attributes
            Put32(dir, (uint32_t)m.offset);
            dir += m.name;
        }
        std::string end;
        Put32(end, kEndOfDirectory);
        Put16(end, 0);
        Put16(end, 0);
        // The count is written twice, for this disk and for the whole archive; they are equal
        // because the archive is a single file.
        Put16(end, (unsigned)m_Members.size());
        Put16(end, (unsigned)m_Members.size());
        Put32(end, (uint32_t)dir.size());
        Put32(end, (uint32_t)directoryStart);
        Put16(end, 0);
        // The end record holds a 16-bit count and a 32-bit offset. Setting the flag before the two
        // writes makes both of them do nothing, so no directory with cut-off numbers reaches the
        // file.
        if (m_Members.size() > 0xFFFF || directoryStart > 0xFFFFFFF0ULL)
            m_bWriteFailed = true;
        _I_Write(dir.data(), dir.size());
        _I_Write(end.data(), end.size());
        // stdio may still hold the bytes; the flush brings out a full disk before the result is
        // taken.
        if (fflush(m_pFile) != 0)
            m_bWriteFailed = true;
        ok = !m_bWriteFailed;
    }
    if (m_pFile) {
        // A failing fclose counts only for a written archive; for one that was read, nothing can
        // be lost.
        if (fclose(m_pFile) != 0 && m_bWriting)
            ok = false;
        m_pFile = nullptr;
    }
    m_bWriting = false;
    m_bWriteFailed = false;
    m_nWritten = 0;
    m_Members.clear();
    return ok;
}

// ---- reading ----------------------------------------------------------------

bool CQorZipArchive::_I_ReadAt(unsigned long long offset, void* buffer, size_t length)
{
    if (!m_pFile || _fseeki64(m_pFile, (long long)offset, SEEK_SET) != 0)
        return false;
    return fread(buffer, 1, length, m_pFile) == length;
}

// Loads the central directory into m_Members and leaves the file open for ReadMember. Each failure
// after the file is opened goes through Close, which also drops the records parsed so far, so a
// refused archive has 0 members.
bool CQorZipArchive::Open(CString path)
{
    Close();
    m_pFile = _wfopen(path, L"rb");
    if (!m_pFile)
        return false;
    if (_fseeki64(m_pFile, 0, SEEK_END) != 0) {
        Close();
        return false;
    }
    unsigned long long size = (unsigned long long)_ftelli64(m_pFile);

    // The end record lies in the last 22 bytes plus a comment of at most 65535.
    unsigned long long tail = size < 22 + 65535 ? size : 22 + 65535;
    std::vector<unsigned char> buffer((size_t)tail);
    if (tail < 22 || !_I_ReadAt(size - tail, buffer.data(), buffer.size())) {
        Close();
        return false;
    }
    long long end = -1;
    // Searches backward from the last place where the 22 fixed bytes still fit, so the signature
    // nearest the end wins. In a 1000-byte file without a comment the first try, at 978, already
    // hits.
    for (long long i = (long long)tail - 22; i >= 0; --i)
        if (Get32(&buffer[(size_t)i]) == kEndOfDirectory) {
            end = i;
            break;
        }
    if (end < 0) {
        Close();
        return false;
    }
    const unsigned char* e = &buffer[(size_t)end];
    unsigned count = Get16(e + 10);
    unsigned long long dirSize = Get32(e + 12), dirOffset = Get32(e + 16);
    // The sum of two 32-bit values is formed in 64 bits and cannot wrap. Checked before the
    // allocation, it keeps the directory buffer no larger than the file.
    if (dirOffset + dirSize > size) {
        Close();
        return false;
    }
    std::vector<unsigned char> dir((size_t)dirSize);
    if (dirSize && !_I_ReadAt(dirOffset, dir.data(), dir.size())) {
        Close();
        return false;
    }
    size_t p = 0;
    for (unsigned i = 0; i < count; ++i) {
        // An entry has 46 fixed bytes. They must lie inside the directory before any field is
        // read, and the variable part is checked again once its lengths are known.
        if (p + 46 > dir.size() || Get32(&dir[p]) != kCentralHeader) {
            Close();
            return false;
        }
        const unsigned char* c = &dir[p];
        MEMBER m;
        m.flags = (unsigned short)Get16(c + 8);
        m.method = (unsigned short)Get16(c + 10);
        m.time = (unsigned short)Get16(c + 12);
        m.date = (unsigned short)Get16(c + 14);
        m.crc = Get32(c + 16);
        // Sizes and checksum come from the directory, because a member with a data descriptor may
        // have zeros for them in its local header.
        m.packedSize = Get32(c + 20);
        m.size = Get32(c + 24);
        size_t nameLength = Get16(c + 28), extraLength = Get16(c + 30), commentLength = Get16(c + 32);
        m.offset = Get32(c + 42);
        if (p + 46 + nameLength + extraLength + commentLength > dir.size()) {
            Close();
            return false;
        }
        m.name.assign((const char*)c + 46, nameLength);
        m.utf8 = (m.flags & kFlagUtf8) != 0;
        m_Members.push_back(m);
        // Name, extra field and comment follow the fixed part, so an entry with a 9-byte name and
        // nothing else moves p on by 55.
        p += 46 + nameLength + extraLength + commentLength;
    }
    return true;
}

CString CQorZipArchive::GetMemberName(int index) const
{
    if (index < 0 || index >= GetMemberCount())
        return CString();
    const MEMBER& m = m_Members[(size_t)index];
    // Names without the UTF-8 flag are in the original PC code page.
    UINT codePage = m.utf8 ? CP_UTF8 : 437;
    // The first call only measures. Because the length is passed explicitly, n counts no
    // terminator.
    int n = MultiByteToWideChar(codePage, 0, m.name.data(), (int)m.name.size(), nullptr, 0);
    if (n <= 0)
        return CString();
    CString out;
    MultiByteToWideChar(codePage, 0, m.name.data(), (int)m.name.size(), out.GetBufferSetLength(n), n);
    out.ReleaseBufferSetLength(n);
    return out;
}

unsigned long long CQorZipArchive::GetMemberSize(int index) const
{
    return (index < 0 || index >= GetMemberCount()) ? 0 : m_Members[(size_t)index].size;
}

// Unpacks by the directory record and accepts the result only when both length and CRC match. It
// moves the shared file position, and callers must go by the return value, not by what bytes
// holds.
bool CQorZipArchive::ReadMember(int index, std::string& bytes)
{
    bytes.clear();
    if (!m_pFile || m_bWriting || index < 0 || index >= GetMemberCount())
        return false;
    const MEMBER& m = m_Members[(size_t)index];
    if ((m.flags & kFlagEncrypted) || (m.method != 0 && m.method != 8))
        return false;
    // Refuses on the declared size before anything is read or allocated; the loop below checks the
    // real output as well.
    if (m.size > m_nMaxMemberSize)
        return false;

    unsigned char local[30];
    if (!_I_ReadAt(m.offset, local, sizeof(local)) || Get32(local) != kLocalHeader)
        return false;
    // The local header has its own name and extra lengths, which may differ from those in the
    // directory, so the data start is worked out from these.
    unsigned long long dataStart = m.offset + 30 + Get16(local + 26) + Get16(local + 28);
    if (_fseeki64(m_pFile, (long long)dataStart, SEEK_SET) != 0)
        return false;

    if (m.method == 0) {
        // Stored data is not packed, so two different sizes mean a damaged record.
        if (m.packedSize != m.size)
            return false;
        bytes.resize((size_t)m.size);
        if (m.size && fread(&bytes[0], 1, (size_t)m.size, m_pFile) != (size_t)m.size)
            return false;
    } else {
        z_stream zs;
        memset(&zs, 0, sizeof(zs));
        if (inflateInit2(&zs, -MAX_WBITS) != Z_OK)
            return false;
        std::vector<unsigned char> in(kChunk), out(kChunk);
        unsigned long long left = m.packedSize;
        int rc = Z_OK;
        bool ok = true;
        while (rc != Z_STREAM_END && ok) {
            if (zs.avail_in == 0) {
                if (left == 0) {
                    ok = false; // the data ends before the stream does
                    break;
                }
                size_t want = left < kChunk ? (size_t)left : kChunk;
                if (fread(in.data(), 1, want, m_pFile) != want) {
                    ok = false;
                    break;
                }
                left -= want;
                zs.next_in = in.data();
                zs.avail_in = (uInt)want;
            }
            zs.next_out = out.data();
            zs.avail_out = (uInt)out.size();
            rc = inflate(&zs, Z_NO_FLUSH);
            if (rc != Z_OK && rc != Z_STREAM_END) {
                ok = false;
                break;
            }
            // Only the part of the buffer that inflate filled is taken. As the check follows each
            // block, the text can pass a limit by at most one block of 65536 bytes.
            bytes.append((const char*)out.data(), out.size() - zs.avail_out);
            // More than the directory says, or more than the cap: refused
            // before it fills the memory.
            if (bytes.size() > m.size || bytes.size() > m_nMaxMemberSize)
                ok = false;
        }
        inflateEnd(&zs);
        if (!ok)
            return false;
    }
    if (bytes.size() != m.size || crc32(0L, (const Bytef*)bytes.data(), (uInt)bytes.size()) != m.crc) {
        bytes.clear();
        return false;
    }
    return true;
}

void CQorZipArchive::SetBaseFolder(CString folder)
{
    // The closing backslash lets ExtractMember simply join the strings. An empty folder stays
    // empty, and names are then relative to the current directory.
    if (!folder.IsEmpty() && folder[folder.GetLength() - 1] != L'\\')
        folder += L'\\';
    m_strBaseFolder = folder;
}

bool CQorZipArchive::IsSafeMemberName(const CString& name)
{
    // A leading slash covers rooted and server paths; a colon anywhere covers drives such as
    // "C:/x" and stream names.
    if (name.IsEmpty() || name[0] == L'/' || name[0] == L'\\' || name.Find(L':') >= 0)
        return false;
    CString rest = name;
    rest.Replace(L'\\', L'/');
    // Takes the name apart at the slashes. In "a/.../b", "a" passes and "..." is trimmed to
    // nothing and refused. "folder/" passes, since nothing is left after its slash.
    while (!rest.IsEmpty()) {
        int slash = rest.Find(L'/');
        CString part = slash < 0 ? rest : rest.Left(slash);
        rest = slash < 0 ? CString() : rest.Mid(slash + 1);
        if (part == L".." || (slash >= 0 && part.IsEmpty()))
            return false;
        part.TrimRight(L" .");
        if (part.IsEmpty() && slash >= 0)
            return false; // "..." and the like name the folder itself under Windows
    }
    return true;
}

// The name is checked before any work, and the member is unpacked and verified in memory before
// the target is opened, so a damaged member does not overwrite an existing file.
bool CQorZipArchive::ExtractMember(int index, CString relativeName)
{
    if (!IsSafeMemberName(relativeName))
        return false;
    std::string bytes;
    if (!ReadMember(index, bytes))
        return false;
    relativeName.Replace(L'/', L'\\');
    CString target = m_strBaseFolder + relativeName;
    int slash = target.ReverseFind(L'\\');
    if (slash > 0 && !CXFile::CreatePath(target.Left(slash)))
        return false;
    FILE* out = _wfopen(target, L"wb");
    if (!out)
        return false;
    bool ok = bytes.empty() || fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    if (fclose(out) != 0)
        ok = false;
    // A partly written file is removed, so that it is not taken for the member.
    if (!ok)
        DeleteFileW(target);
    return ok;
}
