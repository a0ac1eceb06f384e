/*
 * Accepts files, folders and virtual files dropped on a window and reports them as paths. Register
 * ties the target to the window; OnDragEnter examines the offered formats once and stores the
 * effect, which OnDragOver grants or withholds by cursor position. OnDrop passes real paths on as
 * they are, while virtual files are first written to a folder of the object's own below the
 * temporary path. Both routes end in I_Report, which refills one shared record and hands it to the
 * window, the callback or both. The shell's drag image accompanies these calls where its helper
 * could be created.
 */
#include "CmnPch.h"
#include "QorDropTarget.h"
#include "WndHelper.h"

namespace {

const wchar_t kDefaultStreamName[] = L"DragDropFile.dat";

// Windows reserves these names in upper and lower case alike, so the comparison works on a trimmed
// upper-case copy. COM and LPT count only with exactly one digit: "com1" matches, "com" and
// "com12" do not. The caller passes the part before the first dot.
bool _I_IsDeviceName(CString base)
{
    base.TrimRight(L" ");
    base.MakeUpper();
    static const wchar_t* const names[] = {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$", L"CLOCK$"};
    for (const wchar_t* n : names) {
        if (base == n)
            return true;
    }
    if (base.GetLength() == 4 && (base.Left(3) == L"COM" || base.Left(3) == L"LPT") && iswdigit(base[3]))
        return true;
    return false;
}

// The source names a virtual file: keep only a plain file name of it, never
// a path, a drive, a stream or a device.
CString _I_PlainFileName(CString name)
{
    // The last separator wins: in "C:\in\a.txt" it is at index 5, which leaves "a.txt". The colon
    // counts too, so neither a drive nor a stream name gets through.
    int cut = -1;
    for (int i = 0; i < name.GetLength(); ++i) {
        wchar_t c = name[i];
        if (c == L'\\' || c == L'/' || c == L':')
            cut = i;
    }
    if (cut >= 0)
        name = name.Mid(cut + 1);
    for (int i = 0; i < name.GetLength(); ++i) {
        wchar_t c = name[i];
        if (c < 32 || wcschr(L"<>\"|?*", c))
            name.SetAt(i, L'_');
    }
    // Windows drops trailing dots and spaces; what is left of ".." is nothing.
    name.TrimRight(L". ");
    name.TrimLeft(L" ");
    // Has to follow the trimming, because a name of dots and blanks becomes empty only there.
    if (name.IsEmpty())
        return CString(kDefaultStreamName);
    int dot = name.Find(L'.');
    CString base = dot >= 0 ? name.Left(dot) : name;
    // A device name stays reserved with an extension, so "nul.txt" becomes "_nul.txt".
    if (_I_IsDeviceName(base))
        name = L"_" + name;
    return name;
}

} // namespace

CQorDropTarget::CQorDropTarget()
    : m_pDropHelper(nullptr), m_dwAcceptedEffect(DROPEFFECT_NONE), m_pWnd(nullptr), m_nMessage(0),
      m_pCallback(nullptr), m_pCallbackData(nullptr), m_bIncludeChildren(false), m_nDropX(0), m_nDropY(0)
{
    m_DropInfo.nKind = KIND_FILE;
    m_DropInfo.pUserData = nullptr;
    m_DropInfo.x = 0;
    m_DropInfo.y = 0;
    // The helper only draws the drag image. Without it the pointer stays null, each use checks for
    // that, and drops work as before.
    if (FAILED(CoCreateInstance(CLSID_DragDropHelper, nullptr, CLSCTX_INPROC_SERVER, IID_IDropTargetHelper,
                                (void**)&m_pDropHelper)))
        m_pDropHelper = nullptr;
}

CQorDropTarget::~CQorDropTarget()
{
    // Revoked first, so that OLE makes no more calls into the object while its members go away.
    Revoke();
    m_pWnd = nullptr;
    if (m_pDropHelper) {
        m_pDropHelper->Release();
        m_pDropHelper = nullptr;
    }
}

bool CQorDropTarget::Register(CWnd* wnd, UINT message, bool includeChildren)
{
    m_bIncludeChildren = includeChildren;
    // One object serves one window: once m_pWnd is set, further calls are refused. It is set only
    // after the base class has registered, so a failed attempt can be repeated.
    if (!wnd || !wnd->GetSafeHwnd() || m_pWnd)
        return false;
    if (!COleDropTarget::Register(wnd))
        return false;
    m_pWnd = wnd;
    m_nMessage = message;
    return true;
}

void CQorDropTarget::SetCallbackFunction(PFN_QORDROP_CALLBACK callback, void* data)
{
    m_pCallback = callback;
    m_pCallbackData = data;
}

// Searches the child windows depth first and stops at the first whose rectangle holds the point.
// Both the point and the rectangles are in screen coordinates.
bool CQorDropTarget::PointWindow(HWND parent, POINT screenPoint)
{
    for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        RECT r;
        if (::GetWindowRect(child, &r) && screenPoint.x >= r.left && screenPoint.x <= r.right &&
            screenPoint.y >= r.top && screenPoint.y <= r.bottom)
            return true;
        if (PointWindow(child, screenPoint))
            return true;
    }
    return false;
}

bool CQorDropTarget::IsDropWindow(CPoint clientPoint)
{
    HWND hwnd = m_pWnd ? m_pWnd->GetSafeHwnd() : m_hWnd;
    if (!hwnd)
        return false;
    POINT p = {clientPoint.x, clientPoint.y};
    ::ClientToScreen(hwnd, &p);
    // The window actually visible at the point decides, so one covering the target there prevents
    // the drop. A child counts only when children were included at registration.
    HWND under = ::WindowFromPoint(p);
    if (under == hwnd)
        return true;
    return m_bIncludeChildren && under && ::IsChild(hwnd, under) && PointWindow(hwnd, p);
}

DROPEFFECT CQorDropTarget::OnDragEnter(CWnd* wnd, COleDataObject* dataObject, DWORD, CPoint point)
{
    // Cleared first, so that nothing accepted in an earlier drag carries over to this one.
    m_dwAcceptedEffect = DROPEFFECT_NONE;
    CLIPFORMAT descriptor = (CLIPFORMAT)RegisterClipboardFormatW(CFSTR_FILEDESCRIPTORW);
    if (dataObject) {
        dataObject->BeginEnumFormats();
        FORMATETC format;
        while (dataObject->GetNextFormat(&format)) {
            if (format.cfFormat == CF_HDROP || format.cfFormat == descriptor) {
                m_dwAcceptedEffect = DROPEFFECT_COPY;
                break;
            }
        }
    }
    // The stored effect is not reduced by the position: a drag that enters over an excluded child
    // can still be accepted once it moves on.
    DROPEFFECT result = IsDropWindow(point) ? m_dwAcceptedEffect : DROPEFFECT_NONE;
    if (m_pDropHelper && dataObject) {
        POINT p = {point.x, point.y};
        HWND hwnd = wnd ? wnd->GetSafeHwnd() : m_hWnd;
        ::ClientToScreen(hwnd, &p);
        m_pDropHelper->DragEnter(hwnd, dataObject->GetIDataObject(FALSE), &p, result);
    }
    return result;
}

DROPEFFECT CQorDropTarget::OnDragOver(CWnd* wnd, COleDataObject*, DWORD, CPoint point)
{
    // The formats cannot change during a drag, so the result of OnDragEnter is reused without
    // asking the data object again.
    DROPEFFECT result = IsDropWindow(point) ? m_dwAcceptedEffect : DROPEFFECT_NONE;
    if (m_pDropHelper) {
        POINT p = {point.x, point.y};
        ::ClientToScreen(wnd ? wnd->GetSafeHwnd() : m_hWnd, &p);
        m_pDropHelper->DragOver(&p, result);
    }
    return result;
}

void CQorDropTarget::OnDragLeave(CWnd*)
{
    if (m_pDropHelper)
        m_pDropHelper->DragLeave();
}

BOOL CQorDropTarget::OnDrop(CWnd* wnd, COleDataObject* dataObject, DROPEFFECT, CPoint point)
{
    // Kept for I_Report, which puts the same client point into the record of each item of this
    // drop.
    m_nDropX = point.x;
    m_nDropY = point.y;
    if (!dataObject)
        return FALSE;

    CLIPFORMAT descriptor = (CLIPFORMAT)RegisterClipboardFormatW(CFSTR_FILEDESCRIPTORW);
    // Real paths take precedence: a source offering both formats is served from CF_HDROP alone, so
    // its files are not reported twice.
    if (dataObject->IsDataAvailable(CF_HDROP)) {
        HGLOBAL global = dataObject->GetGlobalData(CF_HDROP);
        if (global) {
            HDROP drop = (HDROP)global;
            // The index 0xFFFFFFFF asks for the number of paths instead of a path.
            UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
            for (UINT i = 0; i < count; ++i) {
                // The whole path, however long: one cut at MAX_PATH would
                // name another file.
                UINT length = DragQueryFileW(drop, i, nullptr, 0);
                // The length excludes the terminating null, hence the extra character in the
                // buffer. An entry that cannot be read in full is skipped and the others still
                // follow.
                if (!length)
                    continue;
                std::vector<wchar_t> buffer(length + 1, L'\0');
                if (DragQueryFileW(drop, i, buffer.data(), length + 1) != length)
                    continue;
                CString path(buffer.data(), (int)length);
                DWORD attributes = GetFileAttributesW(path);
                if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
                    DroppedDir(path);
                else
                    DroppedFiles(path);
            }
            // GetGlobalData leaves the handle to the caller, who frees it once the paths have been
            // read.
            GlobalFree(global);
        }
    } else if (dataObject->IsDataAvailable(descriptor)) {
        I_DropVirtualFiles(dataObject);
    }

    if (m_pDropHelper) {
        POINT p = {point.x, point.y};
        ::ClientToScreen(wnd ? wnd->GetSafeHwnd() : m_hWnd, &p);
        m_pDropHelper->Drop(dataObject->GetIDataObject(FALSE), &p, DROPEFFECT_COPY);
    }
    return TRUE;
}

void CQorDropTarget::I_DropVirtualFiles(COleDataObject* dataObject)
{
    CLIPFORMAT descriptorFormat = (CLIPFORMAT)RegisterClipboardFormatW(CFSTR_FILEDESCRIPTORW);
    CLIPFORMAT contentsFormat = (CLIPFORMAT)RegisterClipboardFormatW(CFSTR_FILECONTENTS);
    HGLOBAL global = dataObject->GetGlobalData(descriptorFormat);
    if (!global)
        return;
    // The descriptors are copied out first: a report may take its time.
    std::vector<FILEDESCRIPTORW> files;
    SIZE_T size = GlobalSize(global);
    const FILEGROUPDESCRIPTORW* group = (const FILEGROUPDESCRIPTORW*)GlobalLock(global);
    if (group && size >= sizeof(UINT)) {
        // The count in the block is limited by what the block can hold. With descriptors of 592
        // bytes behind a 4-byte count, 1188 bytes have room for two, even if cItems says five.
        SIZE_T room = (size - offsetof(FILEGROUPDESCRIPTORW, fgd)) / sizeof(FILEDESCRIPTORW);
        UINT count = group->cItems;
        if (count > room)
            count = (UINT)room;
        files.assign(group->fgd, group->fgd + count);
    }
    if (group)
        GlobalUnlock(global);
    GlobalFree(global);

    for (size_t i = 0; i < files.size(); ++i) {
        FILEDESCRIPTORW& file = files[i];
        // The name comes from the source and may fill the whole array, so it is terminated here
        // before use as a string.
        file.cFileName[MAX_PATH - 1] = 0;
        // The index in the descriptor list selects the contents of that file; without it the
        // source could not tell which file is wanted.
        FORMATETC format = {contentsFormat, nullptr, DVASPECT_CONTENT, (LONG)i,
                            TYMED_HGLOBAL | TYMED_ISTREAM | TYMED_ISTORAGE};
        STGMEDIUM medium;
        if (!dataObject->GetData(contentsFormat, &medium, &format))
            continue;

        if (medium.tymed == TYMED_ISTREAM && medium.pstm) {
            IStream* stream = medium.pstm;
            CString name;
            STATSTG stat;
            ZeroMemory(&stat, sizeof(stat));
            bool haveStat = SUCCEEDED(stream->Stat(&stat, STATFLAG_DEFAULT));
            if (haveStat && stat.pwcsName) {
                name = stat.pwcsName;
                // Stat allocates the name with the COM task allocator, and the caller has to free
                // it.
                CoTaskMemFree(stat.pwcsName);
            }
            // The stream's own name comes first, then the one in the descriptor, then the default.
            if (name.IsEmpty())
                name = file.cFileName;
            if (name.IsEmpty())
                name = kDefaultStreamName;

            CString path;
            HANDLE out = I_CreateNewFile(name, path);
            if (out != INVALID_HANDLE_VALUE) {
                LARGE_INTEGER zero;
                zero.QuadPart = 0;
                // The source may hand over a stream that is not at its start.
                stream->Seek(zero, STREAM_SEEK_SET, nullptr);
                // Without a known size the loop runs until a read returns nothing. With 100000
                // bytes and full reads it takes 65536, then 34464.
                ULONGLONG remaining = haveStat ? stat.cbSize.QuadPart : ~0ULL;
                bool ok = true;
                std::vector<BYTE> buffer(64 * 1024);
                while (ok && remaining > 0) {
                    ULONG want = (ULONG)std::min<ULONGLONG>(remaining, buffer.size());
                    ULONG got = 0;
                    HRESULT hr = stream->Read(buffer.data(), want, &got);
                    if (FAILED(hr)) {
                        ok = false;
                        break;
                    }
                    if (got == 0)
                        break;
                    DWORD written = 0;
                    ok = WriteFile(out, buffer.data(), got, &written, nullptr) && written == got;
                    remaining -= got;
                }
                // Closed before the report, because the file was opened without sharing and the
                // receiver could not open it otherwise. CloseHandle stands first so that it also
                // runs after a failed write; a failed close counts as a failure as well.
                ok = CloseHandle(out) && ok;
                if (ok)
                    DroppedFiles(path);
                else
                    DeleteFileW(path);
            }
        } else if (medium.tymed == TYMED_ISTORAGE && medium.pstg) {
            CString path = I_NewStoragePath(file.cFileName);
            IStorage* copy = nullptr;
            if (!path.IsEmpty() &&
                SUCCEEDED(StgCreateDocfile(path, STGM_FAILIFTHERE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &copy))) {
                HRESULT hr = medium.pstg->CopyTo(0, nullptr, nullptr, copy);
                if (SUCCEEDED(hr))
                    hr = copy->Commit(STGC_DEFAULT);
                // The copy is held exclusively, so it has to be released before the path is
                // reported or the file deleted.
                copy->Release();
                if (SUCCEEDED(hr))
                    DroppedFiles(path);
                else
                    DeleteFileW(path);
            }
        }
        // Frees the stream or storage in the medium, so neither pointer may be used beyond this
        // line.
        ReleaseStgMedium(&medium);
    }
}

bool CQorDropTarget::I_MakeDropFolder()
{
    // One folder serves all drops of this object; it is created when first needed.
    if (!m_strDropFolder.IsEmpty())
        return true;
    wchar_t temp[MAX_PATH + 1] = {0};
    DWORD n = GetTempPathW(MAX_PATH, temp);
    if (n == 0 || n > MAX_PATH)
        return false;
    // A folder of our own that did not exist before: nobody else has put
    // anything into it, so that nothing there is replaced or followed.
    for (int attempt = 0; attempt < 100; ++attempt) {
        CString folder;
        // Process id, tick count and attempt number tell the folders apart. The closing backslash
        // lets callers simply append a file name.
        folder.Format(L"%sKelmioDrop-%lu-%lu-%d\\", temp, GetCurrentProcessId(), GetTickCount(), attempt);
        if (CreateDirectoryW(folder, nullptr)) {
            m_strDropFolder = folder;
            return true;
        }
        // Only a name already in use is worth another attempt; other errors would come back each
        // time.
        if (GetLastError() != ERROR_ALREADY_EXISTS)
            return false;
    }
    return false;
}

HANDLE CQorDropTarget::I_CreateNewFile(const CString& name, CString& path)
{
    if (!I_MakeDropFolder())
        return INVALID_HANDLE_VALUE;
    CString plain = _I_PlainFileName(name);
    // Base up to the first dot, the rest is the extension; none gives "dat".
    int dot = plain.Find(L'.');
    CString base = dot >= 0 ? plain.Left(dot) : plain;
    CString extension = dot >= 0 ? plain.Mid(dot + 1) : CString();
    if (extension.IsEmpty())
        extension = L"dat";
    // A name too long for a file (255 characters) or for the path (MAX_PATH)
    // is shortened, the extension kept where it is short enough to keep:
    // room is left for the dot and the " (999)" of a repeated name.
    const int suffix = 6;
    // With a folder path of 60 characters this is min(255, 199) - 7 = 192 for base and extension
    // together. Dot and suffix add 7 and the folder 60, which makes 259 and leaves one for the
    // terminating null.
    int room = std::min<int>(255, MAX_PATH - 1 - m_strDropFolder.GetLength()) - suffix - 1;
    if (room < 2)
        return INVALID_HANDLE_VALUE;
    // The extension gets at most half of the room, so the base keeps some too. Cutting can leave a
    // dot or blank at the end, which Windows would drop, so both parts are trimmed again.
    if (extension.GetLength() > room / 2)
        extension = extension.Left(room / 2);
    extension.TrimRight(L". ");
    if (extension.IsEmpty())
        extension = L"dat";
    if (base.GetLength() > room - extension.GetLength()) {
        base = base.Left(room - extension.GetLength());
        base.TrimRight(L". ");
        if (base.IsEmpty())
            base = L"_";
    }
    for (int n = 1; n < 1000; ++n) {
        if (n == 1)
            path.Format(L"%s%s.%s", (LPCWSTR)m_strDropFolder, (LPCWSTR)base, (LPCWSTR)extension);
        else
            path.Format(L"%s%s (%d).%s", (LPCWSTR)m_strDropFolder, (LPCWSTR)base, n, (LPCWSTR)extension);
        // CREATE_NEW checks and creates in one step, so an existing file is never opened. A second
        // "a.txt" becomes "a (2).txt"; errors other than an existing name end the search.
        HANDLE h = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE)
            return h;
        if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS)
            break;
    }
    path.Empty();
    return INVALID_HANDLE_VALUE;
}

// Returns only a path, since StgCreateDocfile creates the file itself. The rest keeps its dot
// here, so "a.b.c" is followed by "a (2).b.c", and a name without an extension stays without one.
CString CQorDropTarget::I_NewStoragePath(const CString& name)
{
    if (!I_MakeDropFolder())
        return CString();
    CString plain = _I_PlainFileName(name);
    int dot = plain.Find(L'.');
    CString base = dot >= 0 ? plain.Left(dot) : plain;
    CString rest = dot >= 0 ? plain.Mid(dot) : CString();
    for (int n = 1; n < 1000; ++n) {
        CString path;
        if (n == 1)
            path = m_strDropFolder + plain;
        else
            path.Format(L"%s%s (%d)%s", (LPCWSTR)m_strDropFolder, (LPCWSTR)base, n, (LPCWSTR)rest);
        if (GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES)
            return path;
    }
    return CString();
}

// The record is filled again for each path, so a receiver has to copy what it wants to keep.
// Message id 0 switches the window message off; the callback is independent of it, and with both
// set the window is told first.
void CQorDropTarget::I_Report(const CString& path, int kind)
{
    m_DropInfo.strPath = path;
    m_DropInfo.nKind = kind;
    m_DropInfo.pUserData = m_pCallbackData;
    m_DropInfo.x = m_nDropX;
    m_DropInfo.y = m_nDropY;
    if (m_pWnd && m_pWnd->GetSafeHwnd() && m_nMessage)
        CWndHelper::SendRecordMessage(m_pWnd->GetSafeHwnd(), m_nMessage, (WPARAM)kind, &m_DropInfo);
    if (m_pCallback)
        m_pCallback(&m_DropInfo);
}

void CQorDropTarget::DroppedFiles(CString path)
{
    I_Report(path, KIND_FILE);
}

void CQorDropTarget::DroppedDir(CString path)
{
    I_Report(path, KIND_FOLDER);
}
