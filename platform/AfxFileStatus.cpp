/*
 * Turns Windows file times into seconds since 1970 and back, reads and writes a file's times and
 * attributes, and walks the matches of a wildcard search. The search reads one match ahead:
 * FindFile loads the first into m_next, and FindNextFile moves it to m_found, which the getters
 * read. So a search needs FindFile first, and the getters have nothing to give before the first
 * FindNextFile.
 */
#include "AfxFileStatus.h"
#include "AfxFile.h"

namespace {

// 100-nanosecond steps from 1601-01-01 to 1970-01-01.
const ULONGLONG kUnixEpochInFileTime = 116444736000000000ULL;

ULONGLONG FileTimeValue(const FILETIME& ft)
{
    // The cast comes before the shift, because shifting a 32-bit value by 32 is undefined.
    return ((ULONGLONG)ft.dwHighDateTime << 32) | ft.dwLowDateTime;
}

} // namespace

// ---------------------------------------------------------------------------
// CTime

CTime::CTime(const FILETIME& fileTime)
{
    ULONGLONG v = FileTimeValue(fileTime);
    // Times before 1970 become 0, as the unsigned subtraction would wrap. 126444736000000000 less
    // the epoch is 10000000000000000, and divided by 10000000 gives 1000000000 seconds; parts of a
    // second are dropped.
    m_time = v < kUnixEpochInFileTime ? 0 : (__time64_t)((v - kUnixEpochInFileTime) / 10000000ULL);
}

bool CTime::GetAsFileTime(FILETIME& fileTime) const
{
    if (m_time < 0)
        return false;
    ULONGLONG v = (ULONGLONG)m_time * 10000000ULL + kUnixEpochInFileTime;
    fileTime.dwLowDateTime = (DWORD)v;
    fileTime.dwHighDateTime = (DWORD)(v >> 32);
    return true;
}

bool CTime::GetAsSystemTime(SYSTEMTIME& time) const
{
    FILETIME utc, local;
    if (!GetAsFileTime(utc))
        return false;
    if (!FileTimeToLocalFileTime(&utc, &local))
        return false;
    return FileTimeToSystemTime(&local, &time) != FALSE;
}

// ---------------------------------------------------------------------------
// CFile status

BOOL PASCAL CFile::GetStatus(LPCWSTR fileName, CFileStatus& status)
{
    // Cleared before any check, so a failed call leaves zeros and not the values of an earlier
    // file.
    status = CFileStatus{};
    if (!fileName || !*fileName)
        return FALSE;
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(fileName, GetFileExInfoStandard, &data))
        return FALSE;
    if (!GetFullPathNameW(fileName, MAX_PATH, status.m_szFullName, nullptr))
        lstrcpynW(status.m_szFullName, fileName, MAX_PATH);
    // Only the low eight attribute bits fit; SetStatus takes the higher ones from the file itself.
    status.m_attribute = (BYTE)(data.dwFileAttributes & 0xFF);
    status.m_size = ((ULONGLONG)data.nFileSizeHigh << 32) | data.nFileSizeLow;
    status.m_ctime = CTime(data.ftCreationTime);
    status.m_mtime = CTime(data.ftLastWriteTime);
    status.m_atime = CTime(data.ftLastAccessTime);
    return TRUE;
}

void PASCAL CFile::SetStatus(LPCWSTR fileName, const CFileStatus& status)
{
    DWORD current = GetFileAttributesW(fileName);
    if (current == INVALID_FILE_ATTRIBUTES) {
        LONG err = (LONG)::GetLastError();
        AfxThrowFileException(CFileException::OsErrorToException(err), err, fileName);
    }

    // A read-only file takes no new time stamps: lift the flag first.
    if (current & FILE_ATTRIBUTE_READONLY)
        SetFileAttributesW(fileName, current & ~FILE_ATTRIBUTE_READONLY);

    // A time of 0 means leave that stamp alone, so the file is opened only if at least one is set.
    if (status.m_ctime.GetTime() || status.m_mtime.GetTime() || status.m_atime.GetTime()) {
        // FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFileW open a folder too.
        HANDLE h = CreateFileW(fileName, FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            FILETIME c, m, a;
            bool hc = status.m_ctime.GetTime() && status.m_ctime.GetAsFileTime(c);
            bool hm = status.m_mtime.GetTime() && status.m_mtime.GetAsFileTime(m);
            bool ha = status.m_atime.GetTime() && status.m_atime.GetAsFileTime(a);
            // SetFileTime takes creation, access and write in that order; a null pointer keeps the
            // stamp as it is.
            SetFileTime(h, hc ? &c : nullptr, ha ? &a : nullptr, hm ? &m : nullptr);
            CloseHandle(h);
        }
    }

    // The low byte comes from status, the rest from the file: 0x2020 with m_attribute 0x03 gives
    // 0x2003. This also sets the read-only flag again, or leaves it off, as status asks.
    DWORD wanted = (current & ~0xFFu) | status.m_attribute;
    wanted &= ~(DWORD)FILE_ATTRIBUTE_DIRECTORY;
    // Windows wants FILE_ATTRIBUTE_NORMAL for a file without other attributes, not 0.
    if (!SetFileAttributesW(fileName, wanted ? wanted : FILE_ATTRIBUTE_NORMAL)) {
        LONG err = (LONG)::GetLastError();
        AfxThrowFileException(CFileException::OsErrorToException(err), err, fileName);
    }
}

// ---------------------------------------------------------------------------
// CFileFind

CFileFind::CFileFind() : m_hFind(INVALID_HANDLE_VALUE), m_bHaveFound(false), m_bHaveNext(false)
{
    memset(&m_found, 0, sizeof(m_found));
    memset(&m_next, 0, sizeof(m_next));
}

CFileFind::~CFileFind() { Close(); }

void CFileFind::Close()
{
    if (m_hFind != INVALID_HANDLE_VALUE) {
        FindClose(m_hFind);
        m_hFind = INVALID_HANDLE_VALUE;
    }
    m_bHaveFound = false;
    m_bHaveNext = false;
    memset(&m_found, 0, sizeof(m_found));
    memset(&m_next, 0, sizeof(m_next));
}

BOOL CFileFind::FindFile(LPCWSTR pattern, DWORD)
{
    Close();
    CString name = (pattern && *pattern) ? CString(pattern) : CString(L"*.*");
    m_hFind = FindFirstFileW(name, &m_next);
    if (m_hFind == INVALID_HANDLE_VALUE)
        return FALSE;
    m_bHaveNext = true;

    wchar_t full[MAX_PATH * 2];
    DWORD n = GetFullPathNameW(name, MAX_PATH * 2, full, nullptr);
    CString root = (n > 0 && n < MAX_PATH * 2) ? CString(full) : name;
    int slash = root.ReverseFind(L'\\');
    // For C:\data\*.txt the last separator is at 7 and the root becomes C:\data. Forward slashes
    // count as well, since the fallback uses the pattern as it was given.
    int other = root.ReverseFind(L'/');
    if (other > slash)
        slash = other;
    m_strRoot = slash >= 0 ? root.Left(slash) : CString();
    return TRUE;
}

BOOL CFileFind::FindNextFile()
{
    if (!m_bHaveNext)
        return FALSE;
    // The last match gives FALSE although m_found is valid, so callers handle the current match
    // before they test the result.
    m_found = m_next;
    m_bHaveFound = true;
    m_bHaveNext = ::FindNextFileW(m_hFind, &m_next) != FALSE;
    if (!m_bHaveNext)
        memset(&m_next, 0, sizeof(m_next));
    return m_bHaveNext ? TRUE : FALSE;
}

CString CFileFind::GetFileName() const { return m_bHaveFound ? CString(m_found.cFileName) : CString(); }

CString CFileFind::GetFilePath() const
{
    if (!m_bHaveFound)
        return CString();
    return m_strRoot + L"\\" + m_found.cFileName;
}

CString CFileFind::GetFileTitle() const
{
    // Cuts at the last dot only: a.tar.gz gives a.tar.
    CString name = GetFileName();
    int dot = name.ReverseFind(L'.');
    return dot >= 0 ? name.Left(dot) : name;
}

ULONGLONG CFileFind::GetLength() const
{
    return m_bHaveFound ? (((ULONGLONG)m_found.nFileSizeHigh << 32) | m_found.nFileSizeLow) : 0;
}

BOOL CFileFind::IsDots() const
{
    if (!m_bHaveFound || !IsDirectory())
        return FALSE;
    const wchar_t* n = m_found.cFileName;
    return (n[0] == L'.' && (n[1] == 0 || (n[1] == L'.' && n[2] == 0))) ? TRUE : FALSE;
}

BOOL CFileFind::MatchesMask(DWORD mask) const
{
    return (m_bHaveFound && (m_found.dwFileAttributes & mask) != 0) ? TRUE : FALSE;
}

LPCWSTR CFileFind::GetClassName() const { return L"CFileFind"; }
