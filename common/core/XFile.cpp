#include "XFile.h"
#include "StringHelper.h"
#include <shlobj.h>
#include <sys/stat.h>
#include <wchar.h>
#include <algorithm>

namespace {

const UINT kOpenReadShared = CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary;      // 0x8040
const UINT kOpenCreateWrite = CFile::modeCreate | CFile::modeWrite | CFile::typeBinary;      // 0x9001
const UINT kOpenCreateShared = kOpenCreateWrite | CFile::shareDenyNone;                       // 0x9041
const UINT kOpenReadWriteShared = CFile::modeReadWrite | CFile::shareDenyNone | CFile::typeBinary; // 0x8042
const int kCopyBlock = 1024;

} // namespace

CXFile::CXFile() : m_pFile(nullptr) {}

CXFile::CXFile(const CXFile& other) : m_pFile(nullptr), m_strLastError(other.m_strLastError) {}

CXFile& CXFile::operator=(const CXFile& other)
{
    if (this != &other)
        m_strLastError = other.m_strLastError;
    return *this;
}

CXFile::~CXFile()
{
    if (m_pFile) {
        m_pFile->Abort();
        delete m_pFile;
        m_pFile = nullptr;
    }
}

bool CXFile::Error(CString text, int code)
{
    m_strLastError.Format(L"Code %d: %s", code, (LPCWSTR)text);
    return false;
}

CString CXFile::GetLastError()
{
    CString text = m_strLastError;
    m_strLastError.Empty();
    return text;
}

// ---- open and close -------------------------------------------------------

bool CXFile::Open(CString path, UINT flags)
{
    if (m_pFile)
        return Error(L"", 1);
    CFile* file = new CFile();
    try {
        if (!file->Open(path, flags, nullptr)) {
            delete file;
            return Error(L"File not accessable", 200);
        }
    } catch (CFileException* e) {
        wchar_t text[1024];
        if (!e->GetErrorMessage(text, 1024))
            text[0] = 0;
        e->Delete();
        delete file;
        return Error(text, 2);
    }
    m_pFile = file;
    return true;
}

void CXFile::Close()
{
    if (!m_pFile)
        return;
    try {
        m_pFile->Close();
    } catch (CFileException* e) {
        e->Delete();
    }
    delete m_pFile;
    m_pFile = nullptr;
}

// ---- raw bytes ------------------------------------------------------------

int CXFile::_I_Read(void* buffer, int count)
{
    if (!m_pFile || !buffer || count <= 0)
        return 0;
    int total = 0;
    try {
        // A file read may hand out fewer bytes than asked before the end.
        while (total < count) {
            UINT got = m_pFile->Read((BYTE*)buffer + total, (UINT)(count - total));
            if (got == 0)
                break;
            total += (int)got;
        }
    } catch (CFileException* e) {
        e->Delete();
    }
    return total;
}

namespace {
// Kept per thread: a background commit's failure is its own thread's.
thread_local DWORD t_LastWriteError = 0;

void _I_NoteWriteError(DWORD fallback)
{
    DWORD code = ::GetLastError();
    t_LastWriteError = code ? code : fallback;
}
} // namespace

DWORD CXFile::GetLastWriteError() { return t_LastWriteError; }

void CXFile::ClearLastWriteError() { t_LastWriteError = 0; }

bool CXFile::_I_Write(const void* buffer, int count)
{
    if (!m_pFile)
        return false;
    if (!buffer || count <= 0)
        return true;
    try {
        m_pFile->Write(buffer, (UINT)count);
    } catch (CFileException* e) {
        t_LastWriteError = e->m_cause == CFileException::diskFull ? (DWORD)ERROR_DISK_FULL
                                                                  : (e->m_lOsError ? (DWORD)e->m_lOsError : 1u);
        e->Delete();
        return false;
    }
    return true;
}

int CXFile::Read(void* buffer, int count) { return _I_Read(buffer, count); }

bool CXFile::ReadBuffer(unsigned char* buffer, int count)
{
    if (!m_pFile)
        return false;
    if (buffer && count > 0)
        memset(buffer, 0, (size_t)count);
    return _I_Read(buffer, count) == (count > 0 ? count : 0);
}

bool CXFile::Write(void* buffer, int count)
{
    if (!m_pFile)
        return Error(L"File not open", 3);
    return _I_Write(buffer, count);
}

void CXFile::WriteBuffer(unsigned char* buffer, int count) { _I_Write(buffer, count); }

// ---- typed values ---------------------------------------------------------

unsigned char CXFile::ReadByte()
{
    unsigned char v = 0;
    return _I_Read(&v, 1) == 1 ? v : 0;
}

void CXFile::WriteByte(unsigned char value) { _I_Write(&value, 1); }

unsigned short CXFile::ReadWORD()
{
    unsigned short v = 0;
    return _I_Read(&v, 2) == 2 ? v : 0;
}

void CXFile::WriteWORD(unsigned short value) { _I_Write(&value, 2); }

int CXFile::ReadInt()
{
    short v = 0;
    return _I_Read(&v, 2) == 2 ? (int)v : 0;
}

unsigned long CXFile::ReadDWORD()
{
    uint32_t v = 0;
    return _I_Read(&v, 4) == 4 ? (unsigned long)v : 0;
}

void CXFile::WriteDWORD(unsigned long value)
{
    uint32_t v = (uint32_t)value;
    _I_Write(&v, 4);
}

unsigned long long CXFile::ReadUll()
{
    unsigned long long v = 0;
    return _I_Read(&v, 8) == 8 ? v : 0;
}

void CXFile::WriteUll(unsigned long long value) { _I_Write(&value, 8); }

float CXFile::ReadFloat()
{
    float v = 0.0f;
    return _I_Read(&v, 4) == 4 ? v : 0.0f;
}

void CXFile::WriteFloat(float value) { _I_Write(&value, 4); }

COleDateTime CXFile::ReadDateTime()
{
    double v = 0.0;
    _I_Read(&v, 8);
    COleDateTime result;
    result.m_dt = v;
    result.SetStatus(COleDateTime::valid);
    return result;
}

void CXFile::WriteDateTime(const COleDateTime& value)
{
    double v = value.m_dt;
    _I_Write(&v, 8);
}

// ---- strings and lines ----------------------------------------------------

std::string CXFile::_I_ToAnsi(const CString& text)
{
    // Code page 1252; a character outside it becomes the default character.
    CString copy = text;
    char* ansi = CStringHelper::MakeAnsi(copy, true, 1252);
    std::string bytes(ansi);
    delete[] ansi;
    return bytes;
}

void CXFile::WriteString(CString text)
{
    if (!m_pFile)
        return;
    std::string bytes = _I_ToAnsi(text);
    bytes.push_back('\0');
    _I_Write(bytes.data(), (int)bytes.size());
}

CString CXFile::ReadString()
{
    CString text;
    if (!m_pFile)
        return text;
    char c;
    while (_I_Read(&c, 1) == 1 && c != 0)
        text += CString(&c, 1); // each byte through the ANSI code page on its own
    return text;
}

void CXFile::WriteLine(CString text)
{
    if (!m_pFile)
        return;
    text += L"\r\n";
    std::string bytes = _I_ToAnsi(text);
    _I_Write(bytes.data(), (int)bytes.size());
}

CString CXFile::ReadLine(bool trim, bool* endOfFile, char endChar)
{
    CString text;
    if (!m_pFile)
        return text;
    if (endOfFile)
        *endOfFile = false;
    std::string bytes;
    for (;;) {
        char c;
        if (_I_Read(&c, 1) != 1) {
            if (endOfFile)
                *endOfFile = true;
            break;
        }
        // The end character is tested first, so 10 ends lines at line feeds.
        if (c == endChar)
            break;
        if (c == 10)
            continue;
        bytes.push_back(c);
    }
    for (char c : bytes)
        text += CString(&c, 1);
    if (trim)
        text.Trim();
    return text;
}

void CXFile::ReadTextFile(CString& text)
{
    text.Empty();
    if (!m_pFile)
        return;
    bool eof = false;
    while (!eof) {
        CString line = ReadLine(false, &eof, 13);
        text += line;
        text += L"\r\n";
    }
}

void CXFile::WriteLogFile(CString text, int indent, bool timeStamp)
{
    if (!m_pFile)
        return;
    CString line;
    for (int i = 0; i < indent; ++i)
        line += L"    ";
    line += text;
    if (timeStamp)
        line = L"[" + CStringHelper::FormDate(COleDateTime::GetCurrentTime(), L"DD.MM.YYYY HH:mm:ss") + L"]: " + line;
    WriteLine(line);
}

// ---- byte sequences -------------------------------------------------------

void CXFile::WriteSequence(int count, ...)
{
    if (!m_pFile || count < 1)
        return;
    std::string bytes;
    va_list args;
    va_start(args, count);
    for (int i = 0; i < count; ++i)
        bytes.push_back((char)(va_arg(args, int) & 0xFF));
    va_end(args);
    _I_Write(bytes.data(), (int)bytes.size());
}

bool CXFile::ReadSequence(int count, ...)
{
    if (!m_pFile)
        return Error(L"File not open", 4);
    bool ok = true;
    va_list args;
    va_start(args, count);
    for (int i = 0; i < count; ++i) {
        unsigned char expected = (unsigned char)(va_arg(args, int) & 0xFF);
        unsigned char got = 0;
        if (_I_Read(&got, 1) != 1) {
            ok = Error(L"EOF", 5);
            break;
        }
        if (got != expected) {
            ok = Error(L"FAIL", 6);
            break;
        }
    }
    va_end(args);
    return ok;
}

// ---- position -------------------------------------------------------------

void CXFile::Seek(long long offset, UINT from)
{
    if (!m_pFile)
        return;
    try {
        m_pFile->Seek(offset, from);
    } catch (CFileException* e) {
        e->Delete();
    }
}

void CXFile::SeekToBegin() { Seek(0, CFile::begin); }

void CXFile::SeekToEnd() { Seek(0, CFile::end); }

unsigned long long CXFile::GetLength()
{
    if (!m_pFile)
        return 0;
    try {
        return m_pFile->GetLength();
    } catch (CFileException* e) {
        e->Delete();
    }
    return 0;
}

unsigned long long CXFile::GetPosition()
{
    if (!m_pFile)
        return 0;
    try {
        return m_pFile->GetPosition();
    } catch (CFileException* e) {
        e->Delete();
    }
    return 0;
}

// ---- whole-file operations ------------------------------------------------

bool CXFile::CopyFrom(CString source)
{
    if (!m_pFile)
        return Error(L"File not open", 11);
    CXFile other;
    if (!other.Open(source, kOpenReadShared))
        return Error(L"Sourcefile not accasseable", 10);
    SeekToBegin();
    BYTE block[kCopyBlock];
    int got;
    while ((got = other._I_Read(block, kCopyBlock)) > 0) {
        // A write that fails (a full disk) must not pass for a copy.
        if (!_I_Write(block, got))
            return Error(L"File not open", 11);
    }
    other.Close();
    return true;
}

bool CXFile::CopyTo(CString target)
{
    if (!m_pFile)
        return Error(L"File not open", 21);
    CXFile other;
    if (!other.Open(target, kOpenCreateWrite))
        return Error(L"Targetfile not accasseable", 20);
    SeekToBegin();
    BYTE block[kCopyBlock];
    int got;
    while ((got = _I_Read(block, kCopyBlock)) > 0) {
        if (!other._I_Write(block, got))
            return Error(L"Targetfile not accasseable", 20);
    }
    other.Close();
    return true;
}

bool CXFile::IsEqualTo(CString otherPath)
{
    if (!m_pFile)
        return false;
    CXFile other;
    if (!other.Open(otherPath, kOpenReadShared))
        return false;
    unsigned long long length = GetLength();
    if (length != other.GetLength())
        return false;
    // This file from its current position, the other from its start; bytes
    // past the end read as 0, as single-byte reads would give them.
    BYTE a[kCopyBlock], b[kCopyBlock];
    unsigned long long left = length;
    while (left > 0) {
        int n = left > (unsigned long long)kCopyBlock ? kCopyBlock : (int)left;
        memset(a, 0, (size_t)n);
        memset(b, 0, (size_t)n);
        _I_Read(a, n);
        other._I_Read(b, n);
        if (memcmp(a, b, (size_t)n) != 0)
            return false;
        left -= (unsigned long long)n;
    }
    return true;
}

bool CXFile::CreateFileIfNotExists(CString path, bool keepOpen)
{
    int slash = path.ReverseFind(L'\\');
    if (slash < 0)
        return false;
    CreatePath(path.Left(slash));
    if (IsFileAccessable(path) && keepOpen)
        return Open(path, kOpenReadWriteShared);
    // An existing file is left as it is: only a missing one is created.
    if (!keepOpen && GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES && !_I_IsFolder(path))
        return true;
    bool ok = Open(path, kOpenCreateShared);
    if (ok && !keepOpen)
        Close();
    return ok;
}

CString CXFile::CreateTempFile(int number, CString prefix, CString extension)
{
    extension.Remove(L'.');
    extension.Trim();
    if (extension.IsEmpty())
        extension = L"dat";

    wchar_t folderBuf[MAX_PATH];
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_PERSONAL | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT,
                                folderBuf)))
        return CString();
    CString folder = folderBuf;
    if (folder.IsEmpty() || folder[folder.GetLength() - 1] != L'\\')
        folder += L'\\';

    // The prefix is a name, never a path: nothing outside the documents
    // folder can be reached through it.
    int cut = std::max(std::max(prefix.ReverseFind(L'\\'), prefix.ReverseFind(L'/')), prefix.ReverseFind(L':'));
    if (cut >= 0)
        prefix = prefix.Mid(cut + 1);

    // The number is the caller's: the same arguments name (and empty) the
    // same file again, so that a trace file does not pile up copies.
    CString name;
    if (number >= 0)
        name.Format(L"%s%s%d.%s", (LPCWSTR)folder, (LPCWSTR)prefix, number, (LPCWSTR)extension);
    else
        name.Format(L"%s%s.%s", (LPCWSTR)folder, (LPCWSTR)prefix, (LPCWSTR)extension);
    if (!Open(name, kOpenCreateWrite))
        return CString();
    return name;
}

// ---- saving by replacement -------------------------------------------------

namespace {

// Writes every byte to the handle; false on a short write.
bool _I_WriteAll(HANDLE h, const BYTE* data, size_t length)
{
    size_t done = 0;
    while (done < length) {
        DWORD chunk = (DWORD)std::min<size_t>(length - done, 1u << 30);
        DWORD written = 0;
        if (!WriteFile(h, data + done, chunk, &written, nullptr) || written == 0) {
            // Nothing written without an error is a full disk too.
            _I_NoteWriteError(ERROR_DISK_FULL);
            return false;
        }
        done += written;
    }
    return true;
}

class CHandleSink : public CXFile::CSink
{
public:
    explicit CHandleSink(HANDLE h) : m_h(h) {}
    bool Write(const BYTE* data, size_t length) override { return _I_WriteAll(m_h, data, length); }

private:
    HANDLE m_h;
};

// A new file at path with the content, flushed to disk before it is closed.
bool _I_WriteNewFile(const CString& path, CXFile::PFN_WRITECONTENT content, void* context)
{
    HANDLE h = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    CHandleSink sink(h);
    bool ok = content(context, sink);
    if (ok && !FlushFileBuffers(h)) {
        _I_NoteWriteError(ERROR_WRITE_FAULT);
        ok = false;
    }
    if (!CloseHandle(h) && ok) {
        _I_NoteWriteError(ERROR_WRITE_FAULT);
        ok = false;
    }
    return ok;
}

struct BYTES
{
    const BYTE* data;
    size_t length;
};

bool _I_WriteBytes(void* context, CXFile::CSink& sink)
{
    const BYTES* bytes = (const BYTES*)context;
    return sink.Write(bytes->data, bytes->length);
}

} // namespace

bool CXFile::WriteNewFile(const CString& path, const BYTE* data, size_t length)
{
    BYTES bytes = {data, length};
    return _I_WriteNewFile(path, &_I_WriteBytes, &bytes);
}

namespace {

// A name beside the target that no other file has.
CString _I_SiblingName(const CString& path, LPCWSTR tag)
{
    for (int i = 0; i < 1000; ++i) {
        CString name;
        name.Format(L"%s.~%s%lu_%d", (LPCWSTR)path, tag, GetCurrentProcessId(), i);
        if (GetFileAttributesW(name) == INVALID_FILE_ATTRIBUTES)
            return name;
    }
    return CString();
}

// Makes backup the previous content of path while path stays in place: a
// second name for the same file where the file system has links, a copy
// elsewhere. The backup is replaced in one step too.
void _I_KeepBackup(const CString& path, const CString& backup)
{
    if (GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES)
        return;
    CString link = _I_SiblingName(backup, L"b");
    if (link.IsEmpty())
        return;
    bool made = CreateHardLinkW(link, path, nullptr) != FALSE;
    if (!made)
        made = CopyFileW(path, link, FALSE) != FALSE;
    if (!made || !MoveFileExW(link, backup, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        DeleteFileW(link);
}

} // namespace

namespace {

// Whether the process of the id still runs; a process that cannot be asked
// counts as running, so that nothing of it is taken away.
bool _I_ProcessRuns(DWORD id)
{
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
    if (!process)
        return ::GetLastError() == ERROR_ACCESS_DENIED;
    DWORD code = 0;
    const bool runs = !GetExitCodeProcess(process, &code) || code == STILL_ACTIVE;
    CloseHandle(process);
    return runs;
}

// Removes the sibling files "<path>.~<tag><process id>_<n>" that a save of
// another process left when it was ended in the middle: only those whose
// process runs no more. Those of this process and of a running one (which
// may be writing them) stay.
void _I_RemoveLeftovers(const CString& path, LPCWSTR tag)
{
    const CString prefix = path + L".~" + tag;
    const int slash = path.ReverseFind(L'\\');
    const CString folder = slash >= 0 ? path.Left(slash + 1) : CString();
    WIN32_FIND_DATAW found = {};
    HANDLE search = FindFirstFileW(prefix + L"*", &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    const CString namePrefix = prefix.Mid(folder.GetLength());
    do {
        CString name = found.cFileName;
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || name.GetLength() <= namePrefix.GetLength() ||
            name.Left(namePrefix.GetLength()).CompareNoCase(namePrefix) != 0)
            continue;
        // The process id, "_" and the number, nothing else.
        const CString rest = name.Mid(namePrefix.GetLength());
        const int underscore = rest.Find(L'_');
        bool digits = underscore > 0 && underscore < rest.GetLength() - 1;
        for (int i = 0; i < rest.GetLength() && digits; ++i)
            digits = i == underscore || (rest.GetAt(i) >= L'0' && rest.GetAt(i) <= L'9');
        if (!digits)
            continue;
        const DWORD owner = wcstoul(rest.Left(underscore), nullptr, 10);
        if (owner == GetCurrentProcessId() || _I_ProcessRuns(owner))
            continue;
        DeleteFileW(folder + name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

} // namespace

void CXFile::RemoveSaveLeftovers(const CString& path, const CString& backupPath)
{
    _I_RemoveLeftovers(path, L"n");
    if (!backupPath.IsEmpty())
        _I_RemoveLeftovers(backupPath, L"b");
}

namespace {

// The new file beside path is written by write; then the backup is kept and
// the new file takes path's place. What ended saves of processes gone left
// beside path goes first.
template <typename WRITE> bool _I_SaveReplacing(const CString& path, const CString& backupPath, WRITE write)
{
    CXFile::RemoveSaveLeftovers(path, backupPath);
    CString temp = _I_SiblingName(path, L"n");
    if (temp.IsEmpty())
        return false;
    if (!write(temp)) {
        // A writer of its own may fail without a write of ours noting why.
        if (t_LastWriteError == 0)
            _I_NoteWriteError(ERROR_WRITE_FAULT);
        DeleteFileW(temp);
        return false;
    }
    if (!backupPath.IsEmpty())
        _I_KeepBackup(path, backupPath);
    if (!MoveFileExW(temp, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileW(temp);
        return false;
    }
    return true;
}

} // namespace

bool CXFile::SaveReplacing(const CString& path, const BYTE* data, size_t length, const CString& backupPath,
                           PFN_WRITENEWFILE writer)
{
    return _I_SaveReplacing(path, backupPath, [&](const CString& temp) {
        return (writer ? writer : &WriteNewFile)(temp, data, length);
    });
}

bool CXFile::SaveReplacing(const CString& path, PFN_WRITECONTENT content, void* context, const CString& backupPath)
{
    return _I_SaveReplacing(path, backupPath,
                            [&](const CString& temp) { return _I_WriteNewFile(temp, content, context); });
}

// ---- file-system helpers --------------------------------------------------

bool CXFile::IsFileAccessable(CString path)
{
    CFile file;
    if (!file.Open(path, kOpenReadShared, nullptr))
        return false;
    file.Abort();
    return true;
}

bool CXFile::_I_IsFolder(const CString& path)
{
    DWORD attr = GetFileAttributesW(path);
    return attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool CXFile::CreatePath(CString path)
{
    path.TrimRight(L'\\');
    if (path.IsEmpty())
        return false;
    if (CreateDirectoryW(path, nullptr))
        return true;
    if (::GetLastError() == ERROR_PATH_NOT_FOUND) {
        int slash = path.ReverseFind(L'\\');
        if (slash > 0 && CreatePath(path.Left(slash)))
            CreateDirectoryW(path, nullptr);
    }
    // Whatever the system reported: only a folder at the path counts.
    return _I_IsFolder(path);
}

bool CXFile::Exists(CString path)
{
    // The wide status query, so that names outside the ANSI code page work.
    struct _stat64 st;
    if (_wstat64(path, &st) == 0)
        return true;
    // The status query refuses a folder written with a trailing separator
    // ("C:\Data\"); the folder is asked for without it (a root keeps its own).
    CString trimmed = path;
    while (trimmed.GetLength() > 1 && (trimmed.Right(1) == L"\\" || trimmed.Right(1) == L"/") &&
           !(trimmed.GetLength() == 3 && trimmed[1] == L':'))
        trimmed.Truncate(trimmed.GetLength() - 1);
    if (trimmed != path && _wstat64(trimmed, &st) == 0)
        return (st.st_mode & _S_IFDIR) != 0;
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone, nullptr))
        return false;
    file.Abort();
    return true;
}

bool CXFile::Copy(CString source, CString target)
{
    CXFile file;
    if (!file.Open(source, kOpenReadShared))
        return false;
    return file.CopyTo(target);
}

bool CXFile::Compare(CString first, CString second)
{
    CXFile file;
    if (!file.Open(first, kOpenReadShared))
        return false;
    return file.IsEqualTo(second);
}

bool CXFile::Rename(CString from, CString to)
{
    if (!IsFileAccessable(from))
        return false;
    try {
        CFile::Rename(from, to);
    } catch (CFileException* e) {
        e->Delete();
        return false;
    }
    return true;
}

bool CXFile::Delete(CString path)
{
    if (!IsFileAccessable(path))
        return false;
    try {
        CFile::Remove(path);
    } catch (CFileException* e) {
        e->Delete();
        return false;
    }
    return true;
}

unsigned long long CXFile::GetFileLength(CString path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path, GetFileExInfoStandard, &data))
        return 0;
    return ((unsigned long long)data.nFileSizeHigh << 32) | data.nFileSizeLow;
}
