/*
 * Wraps a Win32 file handle and turns failed system calls into exceptions that carry a cause, the
 * system error and the file name. Open translates its flag bits into CreateFileW arguments and
 * stores the handle and name that reading, writing, seeking and resizing then use, until Close or
 * Abort resets both. Open reports failure by its return value; the other operations go through
 * ThrowLastError, which must run straight after the failed call because it reads GetLastError.
 */
#include "AfxFile.h"

// ---------------------------------------------------------------------------
// CFileException

namespace {

LPCWSTR CauseText(int cause)
{
    switch (cause) {
    case CFileException::none: return L"Kein Fehler.";
    case CFileException::fileNotFound: return L"Die Datei wurde nicht gefunden.";
    case CFileException::badPath: return L"Der Pfad ist ungültig.";
    case CFileException::tooManyOpenFiles: return L"Zu viele geöffnete Dateien.";
    case CFileException::accessDenied: return L"Zugriff verweigert.";
    case CFileException::invalidFile: return L"Ungültige Datei.";
    case CFileException::removeCurrentDir: return L"Das aktuelle Verzeichnis kann nicht entfernt werden.";
    case CFileException::directoryFull: return L"Das Verzeichnis ist voll.";
    case CFileException::badSeek: return L"Fehler beim Positionieren in der Datei.";
    case CFileException::hardIO: return L"Hardwarefehler beim Dateizugriff.";
    case CFileException::sharingViolation: return L"Die Datei wird von einem anderen Prozess verwendet.";
    case CFileException::lockViolation: return L"Ein Bereich der Datei ist gesperrt.";
    case CFileException::diskFull: return L"Der Datenträger ist voll.";
    case CFileException::endOfFile: return L"Das Ende der Datei wurde erreicht.";
    default: return L"Unbekannter Dateifehler.";
    }
}

} // namespace

CFileException::CFileException(int cause, LONG osError, LPCWSTR fileName)
{
    Set(cause, osError, fileName);
}

void CFileException::Set(int cause, LONG osError, LPCWSTR fileName)
{
    m_cause = cause;
    m_lOsError = osError;
    m_strFileName = fileName ? fileName : L"";

    // The system's own text when there is one, else the text of the cause;
    // the file name in front so that the user sees which file failed.
    CString text;
    // -1 is the default for "no system error" and 0 means success, so neither has a system text
    // worth showing.
    if (osError != -1 && osError != 0) {
        wchar_t sys[512];
        // Placeholders such as %1 stay in the text as they are, because no arguments are passed to
        // fill them.
        DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                 (DWORD)osError, 0, sys, 512, nullptr);
        // System texts usually end in a line break, which would spoil a one-line message.
        // "Denied.\r\n" arrives with n = 9 and leaves with n = 7; a text of blanks alone shrinks
        // to 0 and the text of the cause is used.
        while (n > 0 && (sys[n - 1] == L'\r' || sys[n - 1] == L'\n' || sys[n - 1] == L' '))
            sys[--n] = 0;
        if (n > 0)
            text = sys;
    }
    if (text.IsEmpty())
        text = CauseText(cause);
    if (!m_strFileName.IsEmpty())
        text = m_strFileName + L": " + text;
    SetMessage(text);
}

LPCWSTR CFileException::GetClassName() const { return L"CFileException"; }

// Several system codes share one cause, so the mapping cannot be reversed; Set keeps the system
// code beside the cause for callers that need the difference. An already existing file, for
// example, counts as accessDenied. Codes not listed become genericException.
int CFileException::OsErrorToException(LONG osError)
{
    switch (osError) {
    case NO_ERROR: return none;
    case ERROR_FILE_NOT_FOUND: return fileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH: return badPath;
    case ERROR_TOO_MANY_OPEN_FILES: return tooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return accessDenied;
    case ERROR_INVALID_HANDLE: return invalidFile;
    case ERROR_CURRENT_DIRECTORY: return removeCurrentDir;
    case ERROR_CANNOT_MAKE: return directoryFull;
    case ERROR_SEEK:
    case ERROR_NEGATIVE_SEEK: return badSeek;
    case ERROR_SHARING_VIOLATION: return sharingViolation;
    case ERROR_LOCK_VIOLATION: return lockViolation;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return diskFull;
    case ERROR_HANDLE_EOF: return endOfFile;
    case ERROR_CRC:
    case ERROR_SECTOR_NOT_FOUND:
    case ERROR_WRITE_FAULT:
    case ERROR_READ_FAULT:
    case ERROR_GEN_FAILURE: return hardIO;
    default: return genericException;
    }
}

void AFXAPI AfxThrowFileException(int cause, LONG osError, LPCWSTR fileName)
{
    throw new CFileException(cause, osError, fileName);
}

// ---------------------------------------------------------------------------
// CFile

namespace {

[[noreturn]] void ThrowLastError(LPCWSTR fileName)
{
    LONG err = (LONG)::GetLastError();
    AfxThrowFileException(CFileException::OsErrorToException(err), err, fileName);
}

} // namespace

CFile::CFile() : m_hFile(INVALID_HANDLE_VALUE) {}

CFile::CFile(LPCWSTR path, UINT flags) : m_hFile(INVALID_HANDLE_VALUE)
{
    // The local object only collects the reason. What is thrown is a heap copy of it, since
    // catchers free the exception with Delete.
    CFileException error;
    if (!Open(path, flags, &error))
        throw new CFileException(error.m_cause, error.m_lOsError, error.m_strFileName);
}

CFile::~CFile()
{
    // A destructor must not raise: closing errors are dropped here.
    if (m_hFile != INVALID_HANDLE_VALUE)
        Abort();
}

LPCWSTR CFile::GetClassName() const { return L"CFile"; }

BOOL CFile::Open(LPCWSTR path, UINT flags, CFileException* error)
{
    // An object holds one file at a time. A second Open is refused and leaves the current handle
    // and name as they were.
    if (m_hFile != INVALID_HANDLE_VALUE) {
        if (error)
            error->Set(CFileException::genericException, -1, path);
        return FALSE;
    }
    m_strFileName = path ? path : L"";

    DWORD access = 0;
    // The two lowest bits are one number from 0 to 2, not separate flags, and 3 is refused. 0x9001
    // gives 1, so the file is opened for writing.
    switch (flags & 3) {
    case modeRead: access = GENERIC_READ; break;
    case modeWrite: access = GENERIC_WRITE; break;
    case modeReadWrite: access = GENERIC_READ | GENERIC_WRITE; break;
    default:
        if (error)
            error->Set(CFileException::genericException, -1, path);
        return FALSE;
    }

    // No share flag (compatibility) means exclusive access, as in MFC.
    DWORD share = 0;
    // Sharing is also a number, so the masked value is compared as a whole: shareDenyRead (0x30)
    // contains the bits of both shareExclusive and shareDenyWrite. 0x8040 gives 0x40, which lets
    // others read and write. 0x50 to 0x70 are refused.
    switch (flags & 0x70) {
    case shareCompat:
    case shareExclusive: share = 0; break;
    case shareDenyWrite: share = FILE_SHARE_READ; break;
    case shareDenyRead: share = FILE_SHARE_WRITE; break;
    case shareDenyNone: share = FILE_SHARE_READ | FILE_SHARE_WRITE; break;
    default:
        if (error)
            error->Set(CFileException::genericException, -1, path);
        return FALSE;
    }

    SECURITY_ATTRIBUTES sa;
    sa.nLength = sizeof(sa);
    sa.lpSecurityDescriptor = nullptr;
    // Child processes can inherit the handle unless modeNoInherit is given.
    sa.bInheritHandle = (flags & modeNoInherit) ? FALSE : TRUE;

    DWORD creation;
    // modeNoTruncate matters only together with modeCreate: it keeps the contents of an existing
    // file, which CREATE_ALWAYS would empty. Without modeCreate a missing file is a failure.
    if (flags & modeCreate)
        creation = (flags & modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;
    else
        creation = OPEN_EXISTING;

    DWORD attributes = FILE_ATTRIBUTE_NORMAL;
    if (flags & osNoBuffer)
        attributes |= FILE_FLAG_NO_BUFFERING;
    if (flags & osWriteThrough)
        attributes |= FILE_FLAG_WRITE_THROUGH;
    if (flags & osRandomAccess)
        attributes |= FILE_FLAG_RANDOM_ACCESS;
    if (flags & osSequentialScan)
        attributes |= FILE_FLAG_SEQUENTIAL_SCAN;

    HANDLE h = ::CreateFileW(m_strFileName, access, share, &sa, creation, attributes, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        if (error) {
            // Read before any other call, since later system calls may replace the last error.
            LONG err = (LONG)::GetLastError();
            error->Set(CFileException::OsErrorToException(err), err, path);
        }
        m_strFileName.Empty();
        return FALSE;
    }
    m_hFile = h;
    return TRUE;
}

void CFile::Close()
{
    BOOL ok = TRUE;
    if (m_hFile != INVALID_HANDLE_VALUE)
        ok = ::CloseHandle(m_hFile);
    // The object is reset before an error is raised, so it counts as closed even then and a second
    // Close does nothing. The name is copied first because the exception still needs it.
    m_hFile = INVALID_HANDLE_VALUE;
    CString name = m_strFileName;
    m_strFileName.Empty();
    if (!ok)
        ThrowLastError(name);
}

void CFile::Abort()
{
    if (m_hFile != INVALID_HANDLE_VALUE)
        ::CloseHandle(m_hFile);
    m_hFile = INVALID_HANDLE_VALUE;
    m_strFileName.Empty();
}

UINT CFile::Read(void* buffer, UINT count)
{
    // A zero count returns before the handle is checked, so it does not raise even on a closed
    // file.
    if (count == 0)
        return 0;
    if (m_hFile == INVALID_HANDLE_VALUE)
        AfxThrowFileException(CFileException::invalidFile, ERROR_INVALID_HANDLE, m_strFileName);
    DWORD got = 0;
    if (!::ReadFile(m_hFile, buffer, count, &got, nullptr))
        ThrowLastError(m_strFileName);
    // May be less than count, and is 0 at the end of the file; neither raises, so callers must
    // check the result.
    return (UINT)got;
}

void CFile::Write(const void* buffer, UINT count)
{
    if (count == 0)
        return;
    if (m_hFile == INVALID_HANDLE_VALUE)
        AfxThrowFileException(CFileException::invalidFile, ERROR_INVALID_HANDLE, m_strFileName);
    DWORD written = 0;
    if (!::WriteFile(m_hFile, buffer, count, &written, nullptr))
        ThrowLastError(m_strFileName);
    // A write that succeeds but stores fewer bytes than asked is reported as a full disk.
    if (written != count)
        AfxThrowFileException(CFileException::diskFull, ERROR_DISK_FULL, m_strFileName);
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from)
{
    // Any origin other than begin and current is taken as end. The offset is signed, so -10 from
    // end lands ten bytes before the end of the file.
    DWORD method = from == begin ? FILE_BEGIN : from == current ? FILE_CURRENT : FILE_END;
    LARGE_INTEGER dist, pos;
    dist.QuadPart = offset;
    pos.QuadPart = 0;
    if (!::SetFilePointerEx(m_hFile, dist, &pos, method))
        ThrowLastError(m_strFileName);
    return (ULONGLONG)pos.QuadPart;
}

void CFile::SeekToBegin() { Seek(0, begin); }

ULONGLONG CFile::SeekToEnd() { return Seek(0, end); }

ULONGLONG CFile::GetLength() const
{
    LARGE_INTEGER size;
    if (!::GetFileSizeEx(m_hFile, &size))
        ThrowLastError(m_strFileName);
    return (ULONGLONG)size.QuadPart;
}

ULONGLONG CFile::GetPosition() const
{
    LARGE_INTEGER zero, pos;
    zero.QuadPart = 0;
    // Moving by zero from the current position reports the position without changing it.
    if (!::SetFilePointerEx(m_hFile, zero, &pos, FILE_CURRENT))
        ThrowLastError(m_strFileName);
    return (ULONGLONG)pos.QuadPart;
}

void CFile::SetLength(ULONGLONG length)
{
    // SetEndOfFile cuts or extends at the file pointer, so the pointer has to move to length
    // first. Afterwards the old position returns only if it still lies inside the file: with
    // length 40, position 10 is restored, while position 100 ends up at 40.
    ULONGLONG keep = GetPosition();
    Seek((LONGLONG)length, begin);
    if (!::SetEndOfFile(m_hFile))
        ThrowLastError(m_strFileName);
    if (keep < length)
        Seek((LONGLONG)keep, begin);
}

void CFile::Flush()
{
    // Does nothing on a closed file, unlike Read and Write, which raise.
    if (m_hFile != INVALID_HANDLE_VALUE && !::FlushFileBuffers(m_hFile))
        ThrowLastError(m_strFileName);
}

CString CFile::GetFileName() const
{
    // The later of the two separators wins: in "C:\a/b.txt" they are at 2 and 4, so the name
    // starts at 5. Without a separator both are -1 and the whole string is returned.
    int slash = m_strFileName.ReverseFind(L'\\');
    int fwd = m_strFileName.ReverseFind(L'/');
    if (fwd > slash)
        slash = fwd;
    return m_strFileName.Mid(slash + 1);
}

void PASCAL CFile::Rename(LPCWSTR oldName, LPCWSTR newName)
{
    // MoveFileW does not replace an existing target; the exception then names the old file, not
    // the new one.
    if (!::MoveFileW(oldName, newName))
        ThrowLastError(oldName);
}

void PASCAL CFile::Remove(LPCWSTR fileName)
{
    if (!::DeleteFileW(fileName))
        ThrowLastError(fileName);
}
