/*
 * Wraps one C runtime stream and one Win32 directory search in a single object, next to static
 * helpers for paths, attributes and whole files. Reads pass through _I_Read, which serves them
 * from a memory copy when OpenExisting could load the file and from the stream otherwise; the seek
 * methods choose between the two in the same way. Writes go straight to the stream. The search
 * methods share one handle and one current entry, so the listings and DeletePath collect names
 * first and recurse after their own search has ended. An object must be closed before it can open
 * another file.
 */
#include "NoxFile.h"
#include <shlobj.h>
#include <sys/stat.h>
#include <string.h>

namespace {

// Passed as cacheLimit by GetFileAccessable, Copy and Compare. The test in OpenExisting is a
// strict "less than", so a file of 1048575 bytes is cached and one of 1048576 is streamed.
const int kCacheLimitForChecks = 1048576;
// The largest value of the int m_nCachePos. It holds even for a negative cacheLimit, since a
// position beyond it could not be stored.
const unsigned long long kMaxCacheSize = 2147483647ULL;
// Bytes per turn in Copy and Compare. A file of 2500 bytes takes turns of 1024, 1024 and 452, then
// a read of 0 ends the loop.
const int kCopyBlock = 1024;

bool IsFolderA(const char* path)
{
    // INVALID_FILE_ATTRIBUTES has all bits set, so without the first test a missing path would
    // pass for a folder.
    DWORD attr = GetFileAttributesA(path);
    return attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsReparsePointA(const char* path)
{
    DWORD attr = GetFileAttributesA(path);
    return attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// Strips repeated backslashes too, so "C:\a\\" becomes "C:\a"; a text of nothing but backslashes
// ends up empty, which DeletePath refuses.
CNoxString WithoutTrailingBackslash(CNoxString path)
{
    while (path.GetLength() > 0 && path[path.GetLength() - 1] == '\\')
        path = path.Left(path.GetLength() - 1);
    return path;
}

} // namespace

CNoxFile::CNoxFile()
    : m_pStream(nullptr), m_nCachedLength(0), m_hFind(nullptr), m_nCachePos(-1), m_pCache(nullptr)
{
    memset(&m_FindData, 0, sizeof(m_FindData));
}

// Delegating sets the stream, search and cache members to their empty state first; the destructor
// acts on those pointers, so they must not be left undefined.
CNoxFile::CNoxFile(const CNoxFile& other) : CNoxFile()
{
    m_strPath = other.m_strPath;
    m_strFindPath = other.m_strFindPath;
}

// This object's own stream, search and cache stay as they are; just the two texts are replaced.
CNoxFile& CNoxFile::operator=(const CNoxFile& other)
{
    if (this != &other) {
        m_strPath = other.m_strPath;
        m_strFindPath = other.m_strFindPath;
    }
    return *this;
}

CNoxFile::~CNoxFile()
{
    EndFind();
    Close();
}

CNoxString CNoxFile::ToString()
{
    return CNoxString::FormatDirect("CNoxFile: Open: %s File: %s", m_pStream ? "TRUE" : "FALSE", m_strPath.c_str());
}

CNoxString CNoxFile::GetClass() { return CNoxString("CNoxFile"); }

// ---- open and close -------------------------------------------------------

bool CNoxFile::OpenExisting(char* path, bool read, bool write, bool binary, int cacheLimit)
{
    // Refused before m_strPath is changed, so an object that is already open keeps its path.
    if (m_pStream || (!read && !write))
        return false;
    m_strPath = path ? path : "";
    // "r" and "r+" need an existing file, while "w", chosen for write without read, empties the
    // file or creates it.
    CNoxString mode = read && write ? "r+" : read ? "r" : "w";
    if (binary)
        mode += "b";
    m_pStream = fopen(m_strPath.c_str(), mode.c_str());
    if (!m_pStream)
        return false;

    // A stream that can be written is not cached: Write does not update the memory copy, and reads
    // would then return old bytes.
    if (read && !write) {
        unsigned long long length = GetLength();
        // The sign is tested before the cast, because a negative limit would turn into a huge
        // unsigned one. A limit of 0 caches nothing, as no length is below 0.
        if (length <= kMaxCacheSize && (cacheLimit < 0 || length < (unsigned long long)cacheLimit)) {
            m_pCache = new BYTE[length ? (size_t)length : 1];
            m_nCachedLength = length;
            // Keeps IsCached false until the content is complete; position 0 below is what
            // switches reading over to memory.
            m_nCachePos = -1;
            size_t got = length ? fread(m_pCache, 1, (size_t)length, m_pStream) : 0;
            // In text mode the runtime turns CR LF into LF, so a 12-byte file with one such pair
            // yields 11 bytes. The counts then differ and the cache is given up.
            if (got == (size_t)length) {
                m_nCachePos = 0;
            } else {
                // Not all of it arrived: read on from the stream instead.
                _I_FreeCache();
                _fseeki64(m_pStream, 0, SEEK_SET);
            }
        }
    }
    return true;
}

// "w+" empties an existing file and also allows reading back. No cache is built here, so reads and
// seeks on a created file use the stream.
bool CNoxFile::Create(char* path, bool binary, CNoxString encoding)
{
    if (m_pStream)
        return false;
    m_strPath = path ? path : "";
    // The runtimes' ", ccs=" modes differ (byte order marks, wide writes):
    // the bytes are written as the caller made them.
    CNoxString mode = "w+";
    if (binary || !encoding.IsEmpty())
        mode += "b";
    m_pStream = fopen(m_strPath.c_str(), mode.c_str());
    return m_pStream != nullptr;
}

// Resets pointer, position and length together, since IsCached and the seek methods rely on them
// agreeing. Calling it without a cache is harmless.
void CNoxFile::_I_FreeCache()
{
    delete[] m_pCache;
    m_pCache = nullptr;
    m_nCachePos = -1;
    m_nCachedLength = 0;
}

// May be called when nothing is open. The result of fclose is not reported, so a caller that must
// know whether the last bytes were written has to flush first, as Copy does.
void CNoxFile::Close()
{
    _I_FreeCache();
    if (m_pStream) {
        fclose(m_pStream);
        m_pStream = nullptr;
    }
    m_strPath.Clear();
}

// ---- reading --------------------------------------------------------------

unsigned int CNoxFile::_I_Read(void* buffer, unsigned int count)
{
    if (!m_pStream || !buffer || count == 0)
        return 0;
    if (IsCached()) {
        // The position stays between 0 and the cached length, so this cannot wrap. With length 10,
        // position 8 and count 4, two bytes are copied, the position becomes 10 and the next read
        // returns 0.
        unsigned long long left = m_nCachedLength - (unsigned long long)m_nCachePos;
        unsigned int n = left < count ? (unsigned int)left : count;
        memcpy(buffer, m_pCache + m_nCachePos, n);
        m_nCachePos += (int)n;
        return n;
    }
    return (unsigned int)fread(buffer, 1, count, m_pStream);
}

// A negative count is stopped here; as an unsigned number it would ask for gigabytes.
unsigned int CNoxFile::Read(void* buffer, int count) { return count > 0 ? _I_Read(buffer, (unsigned int)count) : 0; }

// A 0 can be a stored zero or the end of the file; Read tells them apart by its count.
unsigned char CNoxFile::ReadByte()
{
    unsigned char v = 0;
    return _I_Read(&v, 1) == 1 ? v : 0;
}

// With one byte left, that byte is consumed and 0 is returned. The wider reads below use up a
// short rest in the same way.
unsigned short CNoxFile::ReadWord()
{
    unsigned short v = 0;
    return _I_Read(&v, 2) == 2 ? v : 0;
}

unsigned long CNoxFile::ReadDWord()
{
    // A fixed 32-bit type keeps the field at four bytes, whatever the size of unsigned long.
    uint32_t v = 0;
    return _I_Read(&v, 4) == 4 ? (unsigned long)v : 0;
}

float CNoxFile::ReadFloat()
{
    float v = 0.0f;
    return _I_Read(&v, 4) == 4 ? v : 0.0f;
}

double CNoxFile::ReadDouble()
{
    double v = 0.0;
    return _I_Read(&v, 8) == 8 ? v : 0.0;
}

// Takes the 8-byte second count that WriteNoxTime stores. A short read gives an invalid time, as 0
// seconds would be a real date.
CNoxTime CNoxFile::ReadNoxTime()
{
    long long seconds = 0;
    CNoxTime time;
    if (_I_Read(&seconds, 8) == 8)
        time.SetUnixTime(seconds);
    else
        time.SetInvalid();
    return time;
}

// Starts at the current position, not at the beginning of the file, and leaves the position at the
// end.
CNoxString CNoxFile::ReadAsString()
{
    CNoxString text;
    if (!m_pStream)
        return text;
    std::string bytes;
    char block[4096];
    unsigned int got;
    while ((got = _I_Read(block, sizeof(block))) > 0)
        bytes.append(block, got);
    for (char c : bytes)
        text += c;
    return text;
}

// A line ends at LF and each CR is dropped, wherever it stands: "ab\r\ncd" gives "ab", then "cd",
// and "a\rb\n" gives "ab". An empty line and the end of the file both return an empty text, so the
// result cannot serve as an end test.
CNoxString CNoxFile::ReadLine()
{
    std::string bytes;
    if (!m_pStream)
        return CNoxString();
    char c;
    while (_I_Read(&c, 1) == 1) {
        if (c == 13)
            continue;
        if (c == 10)
            break;
        bytes.push_back(c);
    }
    CNoxString text;
    for (char b : bytes)
        text += b;
    return text;
}

// Nothing to compare counts as equal, even on a closed file. Otherwise the position moves past the
// bytes read whether they match or not, so a caller that wants to try again must seek back.
bool CNoxFile::CompareRead(void* data, int count)
{
    if (count < 1)
        return true;
    if (!m_pStream || !data)
        return false;
    std::vector<BYTE> got((size_t)count);
    if (_I_Read(got.data(), (unsigned int)count) != (unsigned int)count)
        return false;
    return memcmp(got.data(), data, (size_t)count) == 0;
}

// ---- writing --------------------------------------------------------------

bool CNoxFile::Write(void* buffer, int count)
{
    // The order of the tests sets the results: a closed file fails even for zero bytes, while zero
    // bytes on an open file succeed even with a null buffer.
    if (!m_pStream)
        return false;
    if (count <= 0)
        return true;
    if (!buffer)
        return false;
    // On a stream opened for reading fwrite writes nothing, so this returns false. A true result
    // may mean that the bytes are still in the runtime's buffer.
    return fwrite(buffer, 1, (size_t)count, m_pStream) == (size_t)count;
}

bool CNoxFile::WriteByte(unsigned char value) { return Write(&value, 1); }
bool CNoxFile::WriteWord(unsigned short value) { return Write(&value, 2); }

bool CNoxFile::WriteDWord(unsigned long value)
{
    uint32_t v = (uint32_t)value;
    return Write(&v, 4);
}

bool CNoxFile::WriteDouble(double value) { return Write(&value, 8); }

bool CNoxFile::WriteNoxTime(CNoxTime value)
{
    long long seconds = value.GetUnixTime();
    return Write(&seconds, 8);
}

// Encoding is done with markup false, so "&", "<" and ">" pass unchanged and finished tags can be
// written; just the letters in XmlEncode's table are replaced.
bool CNoxFile::WriteString(CNoxString text, bool encode)
{
    if (!m_pStream)
        return false;
    if (encode)
        text = XmlEncode(text, false);
    return Write((void*)text.c_str(), text.GetLength());
}

// ReadLine drops both of these end bytes again.
bool CNoxFile::WriteLine(CNoxString text)
{
    text += "\r\n";
    return WriteString(text, false);
}

// ---- position and length --------------------------------------------------

unsigned long long CNoxFile::GetLength()
{
    if (!m_pStream)
        return 0;
    // The length is found by going to the end, so the old position is put back afterwards.
    // OpenExisting depends on this: it reads the content right after the call, without a seek of
    // its own.
    long long here = _ftelli64(m_pStream);
    if (_fseeki64(m_pStream, 0, SEEK_END) != 0)
        return 0;
    long long end = _ftelli64(m_pStream);
    _fseeki64(m_pStream, here < 0 ? 0 : here, SEEK_SET);
    return end < 0 ? 0 : (unsigned long long)end;
}

bool CNoxFile::SeekToBegin()
{
    if (!m_pStream)
        return false;
    if (IsCached()) {
        // With a cache just the memory position moves; the stream behind it is left where it is.
        m_nCachePos = 0;
        return true;
    }
    return _fseeki64(m_pStream, 0, SEEK_SET) == 0;
}

bool CNoxFile::SeekToEnd()
{
    if (!m_pStream)
        return false;
    if (IsCached()) {
        // One past the last byte, so the next read returns 0.
        m_nCachePos = (int)m_nCachedLength;
        return true;
    }
    return _fseeki64(m_pStream, 0, SEEK_END) == 0;
}

bool CNoxFile::SeekPosition(long long position)
{
    if (!m_pStream)
        return false;
    if (IsCached()) {
        // In a cache of 10 bytes, positions 0 to 9 are accepted and 10 is refused; SeekToEnd is
        // the way to the end.
        if (position < 0 || position >= (long long)m_nCachedLength)
            return false;
        m_nCachePos = (int)position;
        return true;
    }
    return _fseeki64(m_pStream, position, SEEK_SET) == 0;
}

// Origin 0 counts from the start, 1 from the current position and 2 from the end; other values
// fail with or without a cache.
bool CNoxFile::Seek(long long offset, int origin)
{
    if (!m_pStream)
        return false;
    if (IsCached()) {
        switch (origin) {
        case 0:
            return SeekPosition(offset);
        case 1: {
            // Added in 64 bits, so a large offset is not cut down to int before the range test.
            // Unlike SeekPosition, a relative move may land exactly on the end.
            long long target = (long long)m_nCachePos + offset;
            if (target < 0 || target > (long long)m_nCachedLength)
                return false;
            m_nCachePos = (int)target;
            return true;
        }
        case 2:
            // The offset has to be negative here: with 10 bytes, -4 gives position 6, while 0
            // gives 10, which SeekPosition refuses.
            return SeekPosition((long long)m_nCachedLength + offset);
        default:
            return false;
        }
    }
    int whence = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : -1;
    if (whence < 0)
        return false;
    return _fseeki64(m_pStream, offset, whence) == 0;
}

// Needs no open file. A missing file gives 0 just like an empty one, so existence has to be
// checked separately, as Compare does.
unsigned long long CNoxFile::GetLengthDirect(char* path)
{
    // The 64-bit status: the plain one keeps only the low 32 bits of a size.
    struct _stat64 st;
    if (!path || _stat64(path, &st) != 0)
        return 0;
    return st.st_size < 0 ? 0 : (unsigned long long)st.st_size;
}

// ---- path parts -----------------------------------------------------------

CNoxString CNoxFile::GetFilePath(CNoxString path, bool terminate)
{
    // "C:\a\b.txt" gives "C:\a", or "C:\a\" with terminate. A text without a backslash is taken as
    // a folder and kept whole; a forward slash does not count as a separator.
    int p = path.ReverseFind('\\');
    CNoxString folder = p < 0 ? path : path.Left(p);
    if (terminate)
        folder += '\\';
    return folder;
}

// A bare name without a backslash gives an empty text, and GetFileTitle and GetFileExt, which
// build on this, then do so too.
CNoxString CNoxFile::GetFileName(CNoxString path)
{
    int p = path.ReverseFind('\\');
    return p < 0 ? CNoxString() : path.RightOf(p + 1);
}

CNoxString CNoxFile::GetFileTitle(CNoxString path)
{
    CNoxString name = GetFileName(path);
    // The title ends at the first dot but the extension starts after the last one: "C:\a\b.tar.gz"
    // has the title "b" and the extension "gz".
    int p = name.Find('.');
    return p < 0 ? name : name.Left(p);
}

CNoxString CNoxFile::GetFileExt(CNoxString path)
{
    CNoxString name = GetFileName(path);
    int p = name.ReverseFind('.');
    return p < 0 ? CNoxString() : name.RightOf(p + 1);
}

// An empty path stays empty; a lone backslash would mean the root of the current drive.
void CNoxFile::TerminatePath(CNoxString& path)
{
    if (!path.IsEmpty() && path[path.GetLength() - 1] != '\\')
        path += '\\';
}

// ---- files and folders ----------------------------------------------------

bool CNoxFile::GetFileAccessable(CNoxString path)
{
    // Accessible means that the file could really be opened for reading, not just that it exists.
    // The local object closes it on return.
    CNoxFile file;
    return file.OpenExisting((char*)path.c_str(), true, false, true, kCacheLimitForChecks);
}

bool CNoxFile::Delete(CNoxString path) { return DeleteFileA(path.c_str()) != FALSE; }

// The Windows runtime's rename fails when the new name already exists, so a target is not
// replaced.
bool CNoxFile::Rename(CNoxString from, CNoxString to) { return rename(from.c_str(), to.c_str()) == 0; }

// Copies content alone, not attributes or times. After a failed write the partly written target
// stays on disk.
bool CNoxFile::Copy(CNoxString source, CNoxString target)
{
    CNoxFile in, out;
    // The source is opened first, because Create empties the target: a missing source must not
    // cost an existing target its content.
    if (!in.OpenExisting((char*)source.c_str(), true, false, true, kCacheLimitForChecks))
        return false;
    if (!out.Create((char*)target.c_str(), true, CNoxString()))
        return false;
    bool ok = true;
    BYTE block[kCopyBlock];
    unsigned int got;
    while ((got = in.Read(block, kCopyBlock)) > 0) {
        if (!out.Write(block, (int)got)) {
            ok = false;
            break;
        }
    }
    // Buffered bytes that cannot be flushed are lost bytes too.
    if (fflush(out.m_pStream) != 0)
        ok = false;
    in.Close();
    out.Close();
    return ok;
}

bool CNoxFile::Compare(CNoxString first, CNoxString second)
{
    // Without this test two missing files would both report length 0 and look alike in the next
    // step.
    if (!GetFileAccessable(first) || !GetFileAccessable(second))
        return false;
    if (GetLengthDirect((char*)first.c_str()) != GetLengthDirect((char*)second.c_str()))
        return false;
    CNoxFile a, b;
    if (!a.OpenExisting((char*)first.c_str(), true, false, true, kCacheLimitForChecks) ||
        !b.OpenExisting((char*)second.c_str(), true, false, true, kCacheLimitForChecks))
        return false;
    BYTE blockA[kCopyBlock], blockB[kCopyBlock];
    for (;;) {
        unsigned int na = a.Read(blockA, kCopyBlock);
        unsigned int nb = b.Read(blockB, kCopyBlock);
        // Both sides are asked for the same amount, so different counts mean different contents.
        // Equal counts of 0 mean that both ended without a difference, which also makes two empty
        // files equal.
        if (na != nb)
            return false;
        if (na == 0)
            return true;
        if (memcmp(blockA, blockB, na) != 0)
            return false;
    }
}

bool CNoxFile::_I_SetAttribute(const CNoxString& path, DWORD bit, bool on)
{
    DWORD attr = GetFileAttributesA(path.c_str());
    if (attr == INVALID_FILE_ATTRIBUTES)
        return false;
    // Just the one bit changes. Clearing hidden from a file that has nothing else leaves 0, and
    // FILE_ATTRIBUTE_NORMAL is the system's value for "no attributes".
    attr = on ? (attr | bit) : (attr & ~bit);
    return SetFileAttributesA(path.c_str(), attr ? attr : FILE_ATTRIBUTE_NORMAL) != FALSE;
}

// A missing path gives false, the same as a cleared bit.
bool CNoxFile::_I_GetAttribute(const CNoxString& path, DWORD bit)
{
    DWORD attr = GetFileAttributesA(path.c_str());
    return attr != INVALID_FILE_ATTRIBUTES && (attr & bit) != 0;
}

bool CNoxFile::SetHidden(CNoxString path, bool on) { return _I_SetAttribute(path, FILE_ATTRIBUTE_HIDDEN, on); }
bool CNoxFile::SetArchive(CNoxString path, bool on) { return _I_SetAttribute(path, FILE_ATTRIBUTE_ARCHIVE, on); }
bool CNoxFile::SetReadOnly(CNoxString path, bool on) { return _I_SetAttribute(path, FILE_ATTRIBUTE_READONLY, on); }
bool CNoxFile::GetHidden(CNoxString path) { return _I_GetAttribute(path, FILE_ATTRIBUTE_HIDDEN); }
bool CNoxFile::GetArchive(CNoxString path) { return _I_GetAttribute(path, FILE_ATTRIBUTE_ARCHIVE); }
bool CNoxFile::GetReadOnly(CNoxString path) { return _I_GetAttribute(path, FILE_ATTRIBUTE_READONLY); }

CNoxTime CNoxFile::_I_TimeStamp(char* path, int which)
{
    struct _stat64 st;
    if (!path || _stat64(path, &st) != 0) {
        CNoxTime invalid;
        invalid.SetInvalid();
        return invalid;
    }
    // On Windows st_ctime is the creation time; elsewhere the name stands for the last status
    // change.
    long long seconds = which == 0 ? st.st_atime : which == 1 ? st.st_mtime : st.st_ctime;
    // The file's seconds are added to the count CNoxTime gives for the start of 1970, so a count
    // other than 0 for that date shifts the result by as much.
    CNoxTime time(1970, 1, 1, 0, 0, 0);
    time.SetUnixTime(time.GetUnixTime() + seconds);
    return time;
}

CNoxTime CNoxFile::GetTimeStamp_LastAccessed(char* path) { return _I_TimeStamp(path, 0); }
CNoxTime CNoxFile::GetTimeStamp_LastModified(char* path) { return _I_TimeStamp(path, 1); }
CNoxTime CNoxFile::GetTimeStamp_Creation(char* path) { return _I_TimeStamp(path, 2); }

// Tries the full path first and builds parents just when one is missing. For "C:\a\b\c" with
// "C:\a" present, the first attempt fails, the recursion creates "C:\a\b", and the second attempt
// adds "c".
bool CNoxFile::CreatePath(CNoxString path)
{
    if (path.IsEmpty())
        return false;
    if (!CreateDirectoryA(path.c_str(), nullptr) && ::GetLastError() == ERROR_PATH_NOT_FOUND) {
        CNoxString bare = WithoutTrailingBackslash(path);
        int p = bare.ReverseFind('\\');
        // Ends the recursion when no parent is left to create: there is no backslash, or just a
        // leading one.
        if (p > 0) {
            if (!CreatePath(bare.Left(p)))
                return false;
            CreateDirectoryA(path.c_str(), nullptr);
        }
    }
    // Whatever the system said: only a folder at the path is a success.
    return IsFolderA(path.c_str());
}

// Works depth first, as RemoveDirectoryA accepts an empty folder only. It stops at the first
// failure, for instance a read-only file, and what was deleted by then stays deleted.
bool CNoxFile::DeletePath(CNoxString folder)
{
    CNoxString bare = WithoutTrailingBackslash(folder);
    if (bare.IsEmpty())
        return false;
    // A junction or symbolic link is removed itself; what it points to is
    // not part of this tree.
    if (IsReparsePointA(bare.c_str()))
        return RemoveDirectoryA(bare.c_str()) != FALSE;

    // Files first, then the subfolders, links last: a link that the system
    // cannot remove leaves no more of the tree behind than itself.
    CNoxArray<CNoxString, const CNoxString&> entries;
    // A non-recursive listing also returns subfolders, so the loop below passes over them. The
    // count of 0 means no limit.
    FindFilesInDirectory(folder, entries, false, "*.*", CNoxString(), 0);
    for (int i = 0; i < entries.GetSize(); ++i)
        if (!IsFolderA(entries[i].c_str()) && !DeleteFileA(entries[i].c_str()))
            return false;

    CNoxArray<CNoxString, const CNoxString&> folders, links;
    // The list is complete and its search closed before the recursion, which runs searches on this
    // same object.
    FindFoldersInDirectory(folder, folders, false);
    for (int i = 0; i < folders.GetSize(); ++i) {
        if (IsReparsePointA(WithoutTrailingBackslash(folders[i]).c_str()))
            links.Add(folders[i]);
        else if (!DeletePath(folders[i]))
            return false;
    }
    for (int i = 0; i < links.GetSize(); ++i)
        if (!RemoveDirectoryA(WithoutTrailingBackslash(links[i]).c_str()))
            return false;
    return RemoveDirectoryA(bare.c_str()) != FALSE;
}

// On success this object stays open on the new file, ready for writing, until Close. Number 7,
// prefix "tmp" and extension ".xml" give "tmp7.xml" in the user's documents folder; an existing
// file of that name is emptied.
CNoxString CNoxFile::CreateTempFile(int number, CNoxString prefix, CNoxString extension)
{
    if (m_pStream)
        return CNoxString();
    // Dots are removed because the format below supplies its own.
    extension.Replace(".", "");
    extension.Trim();
    if (extension.IsEmpty())
        extension = "dat";
    char folder[MAX_PATH];
    if (FAILED(SHGetFolderPathA(nullptr, CSIDL_PERSONAL | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, folder)))
        return CNoxString();
    CNoxString name = folder;
    TerminatePath(name);
    name = CNoxString::FormatDirect("%s%s%d.%s", name.c_str(), prefix.c_str(), number, extension.c_str());
    if (!Create((char*)name.c_str(), true, CNoxString()))
        return CNoxString();
    return name;
}

int CALLBACK CNoxFile::BrowseCallbackProc(HWND window, UINT message, LPARAM, LPARAM data)
{
    // The start folder can be selected once the dialog exists. TRUE says that data is a path text
    // and not an item list; data is 0 when BrowsePath was given an empty path.
    if (message == BFFM_INITIALIZED && data)
        SendMessageA(window, BFFM_SETSELECTIONA, TRUE, data);
    return 0;
}

// The path is both the start folder and the result; it stays unchanged when the user cancels.
bool CNoxFile::BrowsePath(CNoxString& path, HWND parent, CNoxString title)
{
    if (!parent)
        return false;
    // Used twice, for the display name during the dialog and for the full path afterwards; both
    // calls expect room for MAX_PATH characters.
    char* buffer = (char*)CoTaskMemAlloc(MAX_PATH);
    if (!buffer)
        return false;
    buffer[0] = 0;
    BROWSEINFOA info;
    memset(&info, 0, sizeof(info));
    info.hwndOwner = parent;
    info.pidlRoot = nullptr; // the desktop
    info.pszDisplayName = buffer;
    info.lpszTitle = title.c_str();
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT;
    info.lpfn = BrowseCallbackProc;
    // Points into the caller's text, which is not assigned until the dialog has returned.
    info.lParam = path.IsEmpty() ? 0 : (LPARAM)path.c_str();
    bool chosen = false;
    PIDLIST_ABSOLUTE item = SHBrowseForFolderA(&info);
    if (item) {
        if (SHGetPathFromIDListA(item, buffer)) {
            path = buffer;
            chosen = true;
        }
        // The shell hands the item list over to the caller, who must free it.
        CoTaskMemFree(item);
    }
    CoTaskMemFree(buffer);
    return chosen;
}

// The letters come after the markup step, so the "&" of their own entities is not encoded. With
// markup, "a&<" becomes "a&amp;&lt;".
CNoxString CNoxFile::XmlEncode(CNoxString text, bool markup)
{
    if (markup) {
        // The ampersand first, so that later entities are not encoded twice.
        text.Replace("&", "&amp;");
        text.Replace("\xB4", "&apos;");
        text.Replace("<", "&lt;");
        text.Replace(">", "&gt;");
        text.Replace("\"", "&quot;");
    }
    // Single-byte letters: each entity number is the byte's own value, such as 0xC4 = 196.
    static const struct
    {
        const char* letter;
        const char* entity;
    } kLetters[] = {{"\xC4", "&#196;"}, {"\xD6", "&#214;"}, {"\xDC", "&#220;"}, {"\xE4", "&#228;"}, {"\xF6", "&#246;"},
                    {"\xFC", "&#252;"}, {"\xDF", "&#223;"}, {"\xB0", "&#176;"}, {"\xB5", "&#181;"}};
    for (const auto& l : kLetters)
        text.Replace(l.letter, l.entity);
    return text;
}

// ---- directory search -----------------------------------------------------

void CNoxFile::_I_ClearEntry() { memset(&m_FindData, 0, sizeof(m_FindData)); }

bool CNoxFile::FindFile(CNoxString pattern)
{
    // One object runs one search, so an earlier one is closed before its handle is overwritten.
    EndFind();
    HANDLE h = FindFirstFileA(pattern.c_str(), &m_FindData);
    if (h == INVALID_HANDLE_VALUE) {
        _I_ClearEntry();
        return false;
    }
    // Stored on success alone, so a null m_hFind reliably means that no search is open. The first
    // match is already the current entry and must be used before FindNext.
    m_hFind = h;
    return true;
}

// At the end the entry is blank but the handle stays open until EndFind, the next FindFile or the
// destructor.
bool CNoxFile::FindNext()
{
    _I_ClearEntry();
    if (!m_hFind)
        return false;
    if (!FindNextFileA(m_hFind, &m_FindData)) {
        _I_ClearEntry();
        return false;
    }
    return true;
}

// Blanks the current entry as well, so names and sizes have to be fetched before this call.
void CNoxFile::EndFind()
{
    _I_ClearEntry();
    if (m_hFind) {
        FindClose(m_hFind);
        m_hFind = nullptr;
    }
}

bool CNoxFile::GetFindDirectory() { return (m_FindData.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
bool CNoxFile::GetFindHidden() { return (m_FindData.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) != 0; }
bool CNoxFile::GetFindArchive() { return (m_FindData.dwFileAttributes & FILE_ATTRIBUTE_ARCHIVE) != 0; }
bool CNoxFile::GetFindReadOnly() { return (m_FindData.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0; }

unsigned long long CNoxFile::GetFindSize()
{
    // Widened before the shift, as the high part has just 32 bits: high 1 and low 5 give
    // 4294967301.
    return ((unsigned long long)m_FindData.nFileSizeHigh << 32) | m_FindData.nFileSizeLow;
}

CNoxString CNoxFile::GetFindName() { return CNoxString(m_FindData.cFileName); }
CNoxString CNoxFile::GetFindPath() { return m_strFindPath; }
// The folder part is set by the two listing methods below, not by FindFile.
CNoxString CNoxFile::GetFindPathName() { return m_strFindPath + GetFindName(); }

// Adds to the list without clearing it, so the returned count includes entries it already held.
// Folder entries end in a backslash, unlike those of FindFilesInDirectory.
int CNoxFile::FindFoldersInDirectory(CNoxString folder, CNoxArray<CNoxString, const CNoxString&>& list,
                                     bool recursive)
{
    TerminatePath(folder);
    m_strFindPath = folder;
    CNoxArray<CNoxString, const CNoxString&> later;
    for (bool more = FindFile(folder + "*.*"); more; more = FindNext()) {
        CNoxString name = GetFindName();
        if (!GetFindDirectory() || name == "." || name == "..")
            continue;
        list.Add(folder + name + "\\");
        // Kept for after the loop: recursing here would call FindFile on the same handle and end
        // this search.
        if (recursive)
            later.Add(folder + name);
    }
    EndFind();
    for (int i = 0; i < later.GetSize(); ++i)
        FindFoldersInDirectory(later[i], list, true);
    return list.GetSize();
}

// Without recursion, subfolders that match the filter are listed along with files; with it, files
// alone are listed and subfolders are descended.
int CNoxFile::FindFilesInDirectory(CNoxString folder, CNoxArray<CNoxString, const CNoxString&>& list,
                                   bool recursive, CNoxString filter, CNoxString skipFolders, int maxCount)
{
    TerminatePath(folder);
    m_strFindPath = folder;

    CNoxArray<CNoxString, const CNoxString&> skip;
    // " Bin,OBJ" becomes "bin" and "obj", which are compared with the bare lower-case folder name
    // at each level, not with a path.
    CNoxString rest = skipFolders;
    while (!rest.IsEmpty()) {
        CNoxString name = CNoxString::GetToken(rest, ",", true, false, false);
        name.Trim();
        name.ToLower();
        skip.Add(name);
    }
    auto skipped = [&](CNoxString name) {
        name.ToLower();
        for (int i = 0; i < skip.GetSize(); ++i)
            if (skip[i] == name)
                return true;
        return false;
    };
    // A maxCount of 0 or less means no limit. Entries that were in the list before the call count
    // towards it.
    auto full = [&]() { return maxCount > 0 && list.GetSize() >= maxCount; };

    for (bool more = FindFile(folder + filter); more; more = FindNext()) {
        CNoxString name = GetFindName();
        if (name == "." || name == "..")
            continue;
        if (GetFindDirectory() && recursive)
            continue; // subfolders are gathered below, matching or not
        list.Add(folder + name);
        if (full())
            return list.GetSize(); // the search stays open until the next one
    }
    EndFind();
    if (!recursive)
        return list.GetSize();

    // Every subfolder is descended with the same filter, not only those
    // whose names match it.
    CNoxArray<CNoxString, const CNoxString&> later;
    for (bool more = FindFile(folder + "*.*"); more; more = FindNext()) {
        CNoxString name = GetFindName();
        if (!GetFindDirectory() || name == "." || name == ".." || skipped(name))
            continue;
        later.Add(folder + name);
    }
    EndFind();
    // The limit is tested again before each subfolder, as the shared list may have been filled by
    // the one before.
    for (int i = 0; i < later.GetSize() && !full(); ++i)
        FindFilesInDirectory(later[i], list, true, filter, skipFolders, maxCount);
    return list.GetSize();
}
