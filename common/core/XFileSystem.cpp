// CXFile: the static helpers for paths and the file system.
#include "XFile.h"
#include "StringHelper.h"
#include <shellapi.h>
#include <shlobj.h>
#include <sys/stat.h>

namespace {

const UINT kOpenReadShared = CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary; // 0x8040
// No share flag: exclusive, so that a file someone else holds open refuses.
const UINT kOpenReadExclusive = CFile::modeRead | CFile::typeBinary; // 0x8000

// An empty folder becomes a lone "\", which is why CreatePathName tests for an empty folder before
// it calls this.
CString WithBackslash(CString folder)
{
    if (folder.IsEmpty() || folder[folder.GetLength() - 1] != L'\\')
        folder += L'\\';
    return folder;
}

} // namespace

// ---- path parts -----------------------------------------------------------

CString CXFile::GetFilePath(CString path)
{
    // The backslash itself is dropped: "C:\x\a.txt" gives "C:\x", and a file in a drive's root
    // gives just "C:".
    int p = path.ReverseFind(L'\\');
    return p < 0 ? CString() : path.Left(p);
}

CString CXFile::GetFileName(CString path)
{
    // Without a backslash the result is empty, so a bare "report.txt" has no name here and no
    // title in GetFileTitle either.
    int p = path.ReverseFind(L'\\');
    return p < 0 ? CString() : path.Mid(p + 1);
}

CString CXFile::GetFileExt(CString path)
{
    // The last point of the whole path, even inside a folder name.
    int p = path.ReverseFind(L'.');
    return p < 0 ? CString() : path.Mid(p + 1);
}

CString CXFile::GetFileTitle(CString path)
{
    CString name = GetFileName(path);
    // Only the last point of the name counts: "a.b.txt" gives "a.b". A name without a point gives
    // an empty title, not the name itself.
    int p = name.ReverseFind(L'.');
    return p < 0 ? CString() : name.Left(p);
}

CString CXFile::CreatePathName(CString folder, CString name, CString extension)
{
    CString result;
    if (!folder.IsEmpty())
        result = WithBackslash(folder);
    result += name;
    if (!extension.IsEmpty()) {
        if (extension[0] != L'.')
            extension = L"." + extension;
        // The comparison runs on upper-case copies, so the caller's spelling survives:
        // "REPORT.txt" with ".TXT" stays as it is. The point is part of the comparison, so "notxt"
        // with "txt" still becomes "notxt.txt".
        CString upperName = name, upperExt = extension;
        upperName.MakeUpper();
        upperExt.MakeUpper();
        if (upperName.GetLength() < upperExt.GetLength() || upperName.Right(upperExt.GetLength()) != upperExt)
            result += extension;
    }
    return result;
}

// Meant for a name without its extension: every point becomes a blank, so "a.txt" would end as "a
// txt". The result can be empty, as for "...".
void CXFile::CorrectFileName(CString& name)
{
    // Points turn into blanks before the trim, so those at either end vanish with it, while inner
    // ones still separate words: "a.b: c?" ends as "a b c".
    name.Replace(L'.', L' ');
    static const wchar_t kRemoved[] = L"\r\n\t\"'/\\:*?<>|";
    for (const wchar_t* c = kRemoved; *c; ++c)
        name.Remove(*c);
    name.Trim();
    while (!name.IsEmpty() && (name[name.GetLength() - 1] == L'.' || name[name.GetLength() - 1] == L' '))
        name.Truncate(name.GetLength() - 1);
}

// ---- files in use, attributes and times -----------------------------------

bool CXFile::IsOpen(CString path)
{
    // A missing file has to be sorted out first, because the open below would fail for it too and
    // report it as in use.
    if (!Exists(path))
        return false;
    CFile file;
    // Every failure to open counts as in use, whatever its cause, so a file this user may not read
    // also gives true.
    if (!file.Open(path, kOpenReadExclusive, nullptr))
        return true;
    file.Abort();
    return false;
}

// Reads the whole status, changes one bit and writes it back, so the other attributes survive:
// setting read-only leaves hidden as it was. Failures are silent; a caller who must know asks the
// matching getter afterwards.
void CXFile::_I_SetAttribute(const CString& path, BYTE bit, bool on)
{
    if (!IsFileAccessable(path))
        return;
    CFileStatus status;
    if (!CFile::GetStatus(path, status))
        return;
    if (on)
        status.m_attribute |= bit;
    else
        status.m_attribute &= (BYTE)~bit;
    try {
        // SetStatus reports failure by throwing. The exception ends here and must be deleted, as
        // MFC exceptions caught by pointer belong to the catcher.
        CFile::SetStatus(path, status);
    } catch (CFileException* e) {
        e->Delete();
    }
}

bool CXFile::_I_GetAttribute(const CString& path, BYTE bit)
{
    // False means "not set" or "could not be found out": a missing file and one held without read
    // sharing both end here.
    if (!IsFileAccessable(path))
        return false;
    CFileStatus status;
    if (!CFile::GetStatus(path, status))
        return false;
    return (status.m_attribute & bit) != 0;
}

void CXFile::SetHidden(CString path, bool hidden) { _I_SetAttribute(path, CFile::hidden, hidden); }
bool CXFile::GetHidden(CString path) { return _I_GetAttribute(path, CFile::hidden); }
void CXFile::SetReadOnly(CString path, bool readOnly) { _I_SetAttribute(path, CFile::readOnly, readOnly); }
bool CXFile::GetReadOnly(CString path) { return _I_GetAttribute(path, CFile::readOnly); }

COleDateTime CXFile::GetFileTime(CString path, int which)
{
    // The failure result has a fixed value and an explicit status, so callers test GetStatus and
    // not the date.
    COleDateTime invalid;
    invalid.m_dt = 0.0;
    invalid.SetStatus(COleDateTime::invalid);
    CFileStatus status;
    if (!CFile::GetStatus(path, status))
        return invalid;
    const CTime& time = which == 1 ? status.m_ctime : which == 2 ? status.m_mtime : status.m_atime;
    SYSTEMTIME local;
    // CTime converts to local time here, so the result is comparable with the local clock, not
    // with UTC.
    if (!time.GetAsSystemTime(local))
        return invalid;
    local.wMilliseconds = 0;
    return COleDateTime(local);
}

// The caller owns the icon and must free it with DestroyIcon.
HICON CXFile::GetFileIcon(CString path)
{
    SHFILEINFOW info;
    memset(&info, 0, sizeof(info));
    // With SHGFI_USEFILEATTRIBUTES the shell goes by the name and the given attribute without
    // looking at the disk, so the file need not exist and its extension decides the icon.
    if (!SHGetFileInfoW(path, FILE_ATTRIBUTE_NORMAL, &info, sizeof(info),
                        SHGFI_ICON | SHGFI_LARGEICON | SHGFI_USEFILEATTRIBUTES))
        return nullptr;
    return info.hIcon;
}

void CXFile::GetVersionInfo(CString path, WORD* a, WORD* b, WORD* c, WORD* d, HINSTANCE module)
{
    // Zeroing comes first, so each early return below leaves 0 in every output the caller passed.
    for (WORD* p : {a, b, c, d})
        if (p)
            *p = 0;
    wchar_t file[MAX_PATH + 1];
    // An empty path asks for the file of the given module; a null module is the running program.
    if (path.IsEmpty()) {
        DWORD n = GetModuleFileNameW(module, file, MAX_PATH);
        // A return value equal to the buffer size means that the name was cut off.
        if (n == 0 || n >= MAX_PATH)
            return;
        file[n] = 0;
    } else {
        // lstrcpynW would silently shorten a longer path and so name another file. MAX_PATH
        // characters still fit, as the buffer has one more place for the end mark.
        if (path.GetLength() > MAX_PATH)
            return;
        lstrcpynW(file, path, MAX_PATH + 1);
    }
    DWORD handle = 0;
    DWORD size = GetFileVersionInfoSizeW(file, &handle);
    if (size == 0)
        return;
    std::vector<BYTE> data(size);
    if (!GetFileVersionInfoW(file, 0, size, data.data()))
        return;
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // The pointer received leads into data, so it is valid only while that vector lives.
    if (!VerQueryValueW(data.data(), L"\\", (void**)&fixed, &length) || !fixed || length < sizeof(VS_FIXEDFILEINFO))
        return;
    if (fixed->dwSignature != 0xFEEF04BD)
        return;
    if (a)
        *a = LOWORD(fixed->dwFileVersionLS);
    if (b)
        *b = HIWORD(fixed->dwFileVersionLS);
    if (c)
        *c = LOWORD(fixed->dwFileVersionMS);
    if (d)
        *d = HIWORD(fixed->dwFileVersionMS);
}

bool CXFile::LocateFile(CString pattern, CString& found)
{
    found.Empty();
    CFileFind find;
    if (!find.FindFile(pattern))
        return false;
    // FindFile only starts the search; the first entry can be read only after FindNextFile. Its
    // return value tells of further entries, which do not matter here.
    find.FindNextFile();
    // Only the first hit is judged. When it is a folder the answer is false, even if files would
    // follow.
    if (find.IsDirectory())
        return false;
    found = find.GetFilePath();
    return true;
}

// ---- folder trees -----------------------------------------------------------

int CXFile::CollectFiles(CString pattern, CStringArray& list, bool recursive, bool clear)
{
    // Only the outermost call may clear; the recursive calls pass false and append to the same
    // list. The result is the size of the whole list, earlier entries included.
    if (clear)
        list.RemoveAll();
    CString folder = WithBackslash(CStringHelper::GetFilePath(pattern));
    CString last = CStringHelper::GetFileName(pattern);

    CFileFind find;
    BOOL more = find.FindFile(pattern);
    while (more) {
        // FindNextFile loads the current entry and returns whether another follows, so the last
        // entry arrives with more already false and must still be handled.
        more = find.FindNextFile();
        if (!find.IsDirectory())
            list.Add(find.GetFilePath());
    }
    find.Close();
    if (!recursive)
        return (int)list.GetSize();

    // Every subfolder is searched with the same last part, whether or not
    // its own name matches the pattern.
    CStringArray subPatterns;
    more = find.FindFile(folder + L"*.*");
    while (more) {
        more = find.FindNextFile();
        // Without the IsDots test "." would lead back into the same folder and the recursion would
        // not end.
        if (find.IsDirectory() && !find.IsDots())
            subPatterns.Add(folder + find.GetFileName() + L"\\" + last);
    }
    find.Close();
    // The descent starts after the search is closed, so no search handle stays open per level.
    for (INT_PTR i = 0; i < subPatterns.GetSize(); ++i)
        CollectFiles(subPatterns[i], list, true, false);
    return (int)list.GetSize();
}

// The pattern selects folders as well as files, unlike in CollectFiles: with "*.txt" a subfolder
// "sub1" is not entered, but "sub2.txt" is. The first failure stops everything; what was copied
// until then stays and is listed in copied.
bool CXFile::_I_CopyFolder(CString source, CString target, const CString& pattern, bool recursive,
                           CStringArray* copied)
{
    source = WithBackslash(source);
    target = WithBackslash(target);
    CStringArray folders;
    CFileFind find;
    BOOL more = find.FindFile(source + pattern);
    while (more) {
        more = find.FindNextFile();
        if (find.IsDirectory()) {
            if (!recursive || find.IsDots())
                continue;
            // The folder is made as soon as it is found, so that one without matching files exists
            // in the target too.
            if (!CreatePath(target + find.GetFileName()))
                return false;
            folders.Add(find.GetFileName());
            continue;
        }
        // Made only when there is a file to put in; a source without any hit leaves no target
        // folder and still counts as success.
        if (!CreatePath(target))
            return false;
        CString to = target + find.GetFileName();
        if (!Copy(find.GetFilePath(), to))
            return false;
        if (copied)
            copied->Add(to);
    }
    find.Close();
    for (INT_PTR i = 0; i < folders.GetSize(); ++i)
        if (!_I_CopyFolder(source + folders[i], target + folders[i], pattern, recursive, copied))
            return false;
    return true;
}

// The outcome is reported through ok alone, as the return value is 0 on every path. With an empty
// source or target ok is not touched. The copied list is appended to, never cleared.
int CXFile::CopyFolder(CString source, CString target, CString pattern, bool recursive, bool* ok,
                       CStringArray* copied)
{
    if (source.IsEmpty() || target.IsEmpty())
        return 0;
    if (ok)
        *ok = true;
    if (!_I_CopyFolder(source, target, pattern, recursive, copied) && ok)
        *ok = false;
    return 0;
}

// ---- dialogs ----------------------------------------------------------------

CString CXFile::GetLoadSaveFile(bool open, CString defaultExtension, CString fileName, CString filter, DWORD flags,
                                CWnd* parent)
{
    // Empty strings go in as null, which the dialog takes as "none given".
    CFileDialog dialog(open ? TRUE : FALSE, defaultExtension.IsEmpty() ? nullptr : defaultExtension.GetString(),
                       fileName.IsEmpty() ? nullptr : fileName.GetString(), flags,
                       filter.IsEmpty() ? nullptr : filter.GetString(), parent);
    if (dialog.DoModal() != IDOK)
        return CString();
    return dialog.GetPathName();
}

bool CXFile::GetPathName(bool save, CString filter, CString& path, CString defaultExtension, CString fileName,
                         CWnd* parent)
{
    CString chosen = GetLoadSaveFile(!save, defaultExtension, fileName, filter,
                                     save ? OFN_HIDEREADONLY : OFN_FILEMUSTEXIST, parent);
    // An empty string stands for cancel, and path is then left as the caller had it.
    if (chosen.IsEmpty())
        return false;
    path = chosen;
    return true;
}

namespace {

// The start folder can be selected only once the dialog's window exists, which BFFM_INITIALIZED
// reports. TRUE says that data is a path string and not an item list; it is 0 when there is no
// start folder.
int CALLBACK BrowseSelectCallback(HWND window, UINT message, LPARAM, LPARAM data)
{
    if (message == BFFM_INITIALIZED && data)
        SendMessageW(window, BFFM_SETSELECTIONW, TRUE, data);
    return 0;
}

} // namespace

bool CXFile::BrowsePath(CString& path, CWnd* parent, CString title)
{
    if (!parent || !parent->GetSafeHwnd())
        return false;
    // One buffer serves twice, for the display name and then for the full path; both calls expect
    // room for MAX_PATH characters.
    wchar_t* buffer = (wchar_t*)CoTaskMemAlloc(MAX_PATH * sizeof(wchar_t));
    if (!buffer)
        return false;
    buffer[0] = 0;
    BROWSEINFOW info;
    memset(&info, 0, sizeof(info));
    info.hwndOwner = parent->GetSafeHwnd();
    info.pidlRoot = nullptr; // the desktop
    info.pszDisplayName = buffer;
    info.lpszTitle = title.GetString();
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT;
    info.lpfn = BrowseSelectCallback;
    // This points into the caller's string, which holds because path is not assigned until the
    // dialog has closed.
    info.lParam = path.IsEmpty() ? 0 : (LPARAM)path.GetString();
    bool chosen = false;
    PIDLIST_ABSOLUTE item = SHBrowseForFolderW(&info);
    if (item) {
        // Fails for an item without a file-system path; path then stays unchanged and the result
        // is false.
        if (SHGetPathFromIDListW(item, buffer)) {
            path = buffer;
            chosen = true;
        }
        // The item list returned by the shell belongs to the caller and is freed with the COM
        // allocator.
        CoTaskMemFree(item);
    }
    CoTaskMemFree(buffer);
    return chosen;
}
