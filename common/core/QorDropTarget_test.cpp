/*
 * Checks what the drop target reports and stores by handing it data objects built in memory. A
 * test fills a CTestDataObject with formats, wraps it in a COleDataObject and calls the target's
 * drag methods directly, with no mouse involved. Reports come back by the window message and by
 * the callback, both copied into Report records, and are compared with the items offered and with
 * the files on disk. The fixture starts OLE and makes the window first, because a target cannot
 * register without them. The last test goes through OLE's own drag loop instead, with the cursor
 * placed over the window.
 */
#include <gtest/gtest.h>
#include "QorDropTarget.h"
#include "DragSource.h"
#include "CommonPaths.h"
#include "WndHelper.h"
#include "CoreTestUtil.h"
#include <shlobj.h>
#include <string>
#include <vector>

namespace {

// UTF-8 keeps names outside ASCII intact, such as the one with U+00E4 below, and gives gtest a
// string it can print on a mismatch.
std::string DropTargetNarrow(const CString& s) { return s.ToNarrow(CP_UTF8); }

// A stream that reports a name of its own in Stat, as some sources do.
class CNamedStream : public IStream
{
public:
    // Takes over the caller's reference to inner: there is no AddRef here, and the destructor does
    // the matching Release. The count starts at 1 for whoever created the object.
    CNamedStream(IStream* inner, const std::wstring& name) : m_nRef(1), m_pInner(inner), m_Name(name) {}
    virtual ~CNamedStream() { m_pInner->Release(); }
    STDMETHODIMP QueryInterface(REFIID riid, void** object) override
    {
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IStream) ||
            IsEqualIID(riid, IID_ISequentialStream)) {
            *object = static_cast<IStream*>(this);
            // The pointer handed out carries a reference of its own, which the receiver releases.
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return (ULONG)InterlockedIncrement(&m_nRef); }
    STDMETHODIMP_(ULONG) Release() override
    {
        // The new count is kept in a local because the member no longer exists once the object has
        // deleted itself.
        LONG n = InterlockedDecrement(&m_nRef);
        if (n == 0)
            delete this;
        return (ULONG)n;
    }
    STDMETHODIMP Read(void* data, ULONG size, ULONG* read) override { return m_pInner->Read(data, size, read); }
    STDMETHODIMP Write(const void* data, ULONG size, ULONG* written) override
    {
        return m_pInner->Write(data, size, written);
    }
    STDMETHODIMP Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override
    {
        return m_pInner->Seek(move, origin, position);
    }
    STDMETHODIMP SetSize(ULARGE_INTEGER size) override { return m_pInner->SetSize(size); }
    STDMETHODIMP CopyTo(IStream* to, ULARGE_INTEGER size, ULARGE_INTEGER* read, ULARGE_INTEGER* written) override
    {
        return m_pInner->CopyTo(to, size, read, written);
    }
    STDMETHODIMP Commit(DWORD flags) override { return m_pInner->Commit(flags); }
    STDMETHODIMP Revert() override { return m_pInner->Revert(); }
    STDMETHODIMP LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    STDMETHODIMP UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    STDMETHODIMP Stat(STATSTG* stat, DWORD flags) override
    {
        // The inner stream is asked for no name, so it allocates none that would be lost when
        // pwcsName is set below.
        HRESULT hr = m_pInner->Stat(stat, flags | STATFLAG_NONAME);
        // A caller that passes STATFLAG_NONAME does not expect a name to free, so it gets none.
        if (SUCCEEDED(hr) && !(flags & STATFLAG_NONAME)) {
            // One character more for the terminator: the 404-character name used below needs 405
            // characters, which is 810 bytes with the two-byte wchar_t of Windows.
            size_t bytes = (m_Name.size() + 1) * sizeof(wchar_t);
            // The caller of Stat frees the name with CoTaskMemFree, so it has to come from the
            // matching allocator.
            stat->pwcsName = (LPOLESTR)CoTaskMemAlloc(bytes);
            memcpy(stat->pwcsName, m_Name.c_str(), bytes);
        }
        return hr;
    }
    STDMETHODIMP Clone(IStream**) override { return E_NOTIMPL; }

private:
    LONG m_nRef;
    IStream* m_pInner;
    std::wstring m_Name;
};

// A data object as a drop source builds it: formats with their data, each
// handed out as global memory or as a stream.
class CTestDataObject : public IDataObject
{
public:
    // One offered format. The content is held as plain bytes whatever the medium; GetData turns
    // them into the medium that tymed names.
    struct Item
    {
        CLIPFORMAT format;
        // The number of the file within the descriptor, matched against lindex; -1 answers a
        // request for any index.
        LONG index;
        DWORD tymed;
        std::vector<BYTE> bytes;
        std::wstring streamName; // reported by the stream's Stat when not empty
    };

    CTestDataObject() : m_nRef(1) {}
    virtual ~CTestDataObject() {}
    std::vector<Item> items;

    // Copies the data, so the caller's buffer may go at once. The default index suits formats that
    // describe the whole object, such as CF_HDROP.
    void AddGlobal(CLIPFORMAT f, const void* data, size_t size, LONG index = -1)
    {
        items.push_back({f, index, TYMED_HGLOBAL, std::vector<BYTE>((const BYTE*)data, (const BYTE*)data + size)});
    }
    // The stream name stays empty, so GetData hands out the plain stream without the CNamedStream
    // wrapper.
    void AddStream(CLIPFORMAT f, const std::string& content, LONG index)
    {
        items.push_back({f, index, TYMED_ISTREAM, std::vector<BYTE>(content.begin(), content.end())});
    }
    void AddNamedStream(CLIPFORMAT f, const std::string& content, LONG index, const std::wstring& name)
    {
        items.push_back({f, index, TYMED_ISTREAM, std::vector<BYTE>(content.begin(), content.end()), name});
    }
    // A storage holding one stream "Body" with the content.
    void AddStorage(CLIPFORMAT f, const std::string& content, LONG index)
    {
        // The bytes are what goes into the inner stream, not an image of a compound file; GetData
        // builds the storage around them.
        items.push_back({f, index, TYMED_ISTORAGE, std::vector<BYTE>(content.begin(), content.end())});
    }

    STDMETHODIMP QueryInterface(REFIID riid, void** object) override
    {
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDataObject)) {
            *object = static_cast<IDataObject*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return (ULONG)InterlockedIncrement(&m_nRef); }
    STDMETHODIMP_(ULONG) Release() override
    {
        LONG n = InterlockedDecrement(&m_nRef);
        if (n == 0)
            delete this;
        return (ULONG)n;
    }

    // A request may allow several media at once, so tymed is tested as a bit mask. The first match
    // wins: a stream stored under index 0 answers lindex 0 but not lindex 1. The pointer refers
    // into items and holds until the vector changes.
    const Item* Find(const FORMATETC* f)
    {
        for (const Item& i : items) {
            if (i.format == f->cfFormat && (f->tymed & i.tymed) && (i.index == -1 || i.index == f->lindex))
                return &i;
        }
        return nullptr;
    }
    // Builds a new medium on each call, so a receiver can consume or release one without changing
    // what the next request gets.
    STDMETHODIMP GetData(FORMATETC* f, STGMEDIUM* medium) override
    {
        const Item* item = Find(f);
        if (!item)
            return DV_E_FORMATETC;
        // Clearing the medium also leaves pUnkForRelease null, which makes the receiver the owner:
        // its ReleaseStgMedium frees the memory, stream or storage.
        ZeroMemory(medium, sizeof(*medium));
        // CreateStreamOnHGlobal needs movable memory. A movable block of zero bytes has no address
        // to lock, so empty content still gets one byte.
        HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, item->bytes.size() ? item->bytes.size() : 1);
        memcpy(GlobalLock(g), item->bytes.data(), item->bytes.size());
        GlobalUnlock(g);
        if (item->tymed == TYMED_HGLOBAL) {
            medium->tymed = TYMED_HGLOBAL;
            medium->hGlobal = g;
            return S_OK;
        }
        if (item->tymed == TYMED_ISTORAGE) {
            // A storage is filled straight from the item's bytes, so the block made above is not
            // needed on this path.
            GlobalFree(g);
            ILockBytes* bytes = nullptr;
            IStorage* storage = nullptr;
            IStream* body = nullptr;
            // The null handle lets OLE allocate the memory itself, and TRUE has it freed with the
            // last reference to the lock bytes.
            if (FAILED(CreateILockBytesOnHGlobal(nullptr, TRUE, &bytes)))
                return E_OUTOFMEMORY;
            HRESULT hr = StgCreateDocfileOnILockBytes(bytes, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                                                      &storage);
            // The storage holds its own reference to the lock bytes, so this one can go whether or
            // not the creation succeeded.
            bytes->Release();
            if (FAILED(hr))
                return hr;
            // Streams inside a storage have to be opened for exclusive use; while this one is
            // open, nobody else could open "Body".
            if (SUCCEEDED(storage->CreateStream(L"Body", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                                                &body))) {
                ULONG written = 0;
                body->Write(item->bytes.data(), (ULONG)item->bytes.size(), &written);
                body->Release();
            }
            storage->Commit(STGC_DEFAULT);
            medium->tymed = TYMED_ISTORAGE;
            medium->pstg = storage;
            return S_OK;
        }
        IStream* stream = nullptr;
        // TRUE passes ownership of the block to the stream, which frees it on its last Release.
        if (FAILED(CreateStreamOnHGlobal(g, TRUE, &stream)))
            return E_OUTOFMEMORY;
        ULARGE_INTEGER size;
        size.QuadPart = item->bytes.size();
        // The stream takes its first size from the block, which may be larger than asked for. This
        // sets the exact length, for example 0 for empty content although one byte was allocated.
        stream->SetSize(size);
        // Left at its end, as sources often hand it out: the reader seeks.
        LARGE_INTEGER end;
        end.QuadPart = 0;
        stream->Seek(end, STREAM_SEEK_END, nullptr);
        medium->tymed = TYMED_ISTREAM;
        // The wrapper takes over the reference to the plain stream, so in both cases the receiver
        // holds one reference and one Release ends it.
        medium->pstm = item->streamName.empty() ? stream : new CNamedStream(stream, item->streamName);
        return S_OK;
    }
    STDMETHODIMP GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    STDMETHODIMP QueryGetData(FORMATETC* f) override
    {
        // Unlike Find, this does not compare the index: a query with lindex -1 is still told that
        // file contents stored under index 0 are on offer.
        for (const Item& i : items) {
            if (i.format == f->cfFormat && (f->tymed & i.tymed))
                return S_OK;
        }
        return DV_E_FORMATETC;
    }
    STDMETHODIMP GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override
    {
        // The interface asks for ptd to be cleared even on failure, so that the caller does not
        // take a leftover value for a device description to free.
        out->ptd = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) override
    {
        // SetData is not supported, so there are no formats to list for the other direction.
        if (direction != DATADIR_GET)
            return E_NOTIMPL;
        std::vector<FORMATETC> formats;
        for (const Item& i : items)
            formats.push_back({i.format, nullptr, DVASPECT_CONTENT, i.index, i.tymed});
        return SHCreateStdEnumFmtEtc((UINT)formats.size(), formats.data(), out);
    }
    STDMETHODIMP DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
    STDMETHODIMP DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    STDMETHODIMP EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

private:
    LONG m_nRef;
};

// Lays out a CF_HDROP block: the header, each path with its terminator, then one more wide zero
// that ends the list. For the single path C:\x.txt that is 20 bytes of header, 9 characters or 18
// bytes of path and 2 bytes of end mark, 40 in all.
void _AddHDrop(CTestDataObject* data, const std::vector<CString>& paths)
{
    std::vector<BYTE> block(sizeof(DROPFILES));
    // This points into the vector, so the header must be filled in before the inserts below, which
    // may move the buffer.
    DROPFILES* df = (DROPFILES*)block.data();
    // An offset from the start of the block, not a pointer: the first path follows the header
    // directly.
    df->pFiles = sizeof(DROPFILES);
    df->fWide = TRUE;
    for (const CString& p : paths) {
        const BYTE* b = (const BYTE*)p.GetString();
        block.insert(block.end(), b, b + (p.GetLength() + 1) * sizeof(wchar_t));
    }
    // Two zero bytes make one wide character, since fWide announces UTF-16 paths.
    block.push_back(0);
    block.push_back(0);
    data->AddGlobal(CF_HDROP, block.data(), block.size());
}

// Registering the same name gives the same number throughout the session, so the tests and the
// target agree on a format without sharing a constant.
CLIPFORMAT _Format(LPCWSTR name) { return (CLIPFORMAT)RegisterClipboardFormatW(name); }

// Offers one file in the two parts the shell defines: a descriptor with its name and size, and its
// content as a stream. Index 0 of the content belongs to entry 0 of the descriptor.
void _AddVirtualFile(CTestDataObject* data, LPCWSTR name, const std::string& content)
{
    FILEGROUPDESCRIPTORW group = {};
    group.cItems = 1;
    group.fgd[0].dwFlags = FD_FILESIZE;
    group.fgd[0].nFileSizeLow = (DWORD)content.size();
    // The group was zeroed and the copy stops one short of the field's MAX_PATH characters, so
    // even a name that fills it stays terminated.
    wcsncpy(group.fgd[0].cFileName, name, MAX_PATH - 1);
    data->AddGlobal(_Format(CFSTR_FILEDESCRIPTORW), &group, sizeof(group));
    data->AddStream(_Format(CFSTR_FILECONTENTS), content, 0);
}

// The marker text tells a file that cannot be opened from an empty one, which gives an empty
// string. Opening also fails while another handle still has the file open for writing, as only
// reading is shared.
std::string _ReadAll(const CString& path)
{
    std::string out;
    HANDLE h = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return "<missing>";
    char buf[4096];
    DWORD got = 0;
    // A successful read of zero bytes is the end of the file; without the test of got the loop
    // would not end there.
    while (ReadFile(h, buf, sizeof(buf), &got, nullptr) && got)
        out.append(buf, got);
    CloseHandle(h);
    return out;
}

// Replaces a file that already exists, and closes the handle before returning so that the tests
// can open or delete the file.
void _WriteAll(const CString& path, const std::string& content)
{
    HANDLE h = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(h, content.data(), (DWORD)content.size(), &written, nullptr);
    CloseHandle(h);
}

// The range from WM_APP up is left to applications, so this number does not clash with system
// messages or those of control classes.
const UINT WM_TEST_DROPPED = WM_APP + 17;

// A copy of one drop record. The target reuses its record for the next item, so keeping the
// pointer would make earlier entries show the last item.
struct Report
{
    std::string path;
    int kind;
    void* user;
    int x, y;
    // True when the report came through the window message, false when it came through the
    // callback.
    bool byMessage;
};

// The registered window: records what each drop message reports, when the
// message comes from this thread's own send.
class CDropWindow : public CWnd
{
public:
    // Not owned; the fixture points it at its list before the window is created.
    std::vector<Report>* reports = nullptr;
    int refused = 0;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_TEST_DROPPED) {
            // Asked before lParam is used as a pointer, since the number in a message from
            // elsewhere need not be an address of a record here. A refused message is counted and
            // answered with 0.
            if (!CWndHelper::IsOwnRecordMessage(lParam)) {
                ++refused;
                return 0;
            }
            QORDRAGDROP_INFO* info = (QORDRAGDROP_INFO*)lParam;
            // The kind travels twice, as wParam and in the record, and the two have to agree.
            EXPECT_EQ((int)wParam, info->nKind);
            reports->push_back({DropTargetNarrow(info->strPath), info->nKind, info->pUserData, info->x, info->y, true});
            return 1;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// The callback is a plain function pointer and cannot carry the list, and its user data is itself
// under test, so the destination is a global that the fixture sets and clears.
std::vector<Report>* g_pCallbackReports = nullptr;
void _OnDropped(QORDRAGDROP_INFO* info)
{
    g_pCallbackReports->push_back(
        {DropTargetNarrow(info->strPath), info->nKind, info->pUserData, info->x, info->y, false});
}

// Targets are locals of the test bodies, so they are destroyed before TearDown destroys the window
// and shuts OLE down.
class QorDropTargetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
        m_wnd.reports = &m_reports;
        // Without border or caption the client area is the whole 300 by 200 window, so client
        // point (200, 150) is screen point (400, 300). Topmost keeps ordinary windows from
        // covering it when a test looks up what lies under a point.
        ASSERT_TRUE(m_wnd.CreateEx(WS_EX_TOPMOST, nullptr, L"drop", WS_POPUP | WS_VISIBLE, 200, 150, 300, 200,
                                   nullptr, nullptr));
        // Covers client x 10 to 90 and y 10 to 40, which leaves the rest of the window free for
        // points that hit no child. It is destroyed together with its parent.
        m_child = CreateWindowExW(0, L"BUTTON", L"child", WS_CHILD | WS_VISIBLE, 10, 10, 80, 30, m_wnd.m_hWnd,
                                  nullptr, nullptr, nullptr);
        m_wnd.UpdateWindow();
        g_pCallbackReports = &m_callbackReports;
    }
    void TearDown() override
    {
        // The window goes before OLE is shut down, the reverse of the order in SetUp.
        m_wnd.DestroyWindow();
        g_pCallbackReports = nullptr;
        OleUninitialize();
    }

    CDropWindow m_wnd;
    HWND m_child = nullptr;
    std::vector<Report> m_reports;
    std::vector<Report> m_callbackReports;
};

TEST_F(QorDropTargetTest, RegisterOnceOnly)
{
    CQorDropTarget target;
    // A refused null window must not use the target up: the next call on the same target succeeds.
    EXPECT_FALSE(target.Register(nullptr, WM_TEST_DROPPED, false));
    EXPECT_TRUE(target.Register(&m_wnd, WM_TEST_DROPPED, false));
    EXPECT_FALSE(target.Register(&m_wnd, WM_TEST_DROPPED, false));
    CQorDropTarget second;
    // OLE keeps one target per window.
    EXPECT_FALSE(second.Register(&m_wnd, WM_TEST_DROPPED, false));
}

TEST_F(QorDropTargetTest, DroppedFilesAndFolderGiveTheirKindsInOrder)
{
    coretest::TempDir dir(L"kelmio_drop");
    CString a = dir.File(L"a.txt"), b = dir.File(L"b \x00E4.txt"), folder = dir.File(L"folder");
    _WriteAll(a, "a");
    _WriteAll(b, "b");
    ASSERT_TRUE(CreateDirectoryW(folder, nullptr));

    CQorDropTarget target;
    ASSERT_TRUE(target.Register(&m_wnd, WM_TEST_DROPPED, false));
    // Only the address matters; it has to come back unchanged in each report.
    int user = 5;
    target.SetCallbackFunction(_OnDropped, &user);

    CTestDataObject* data = new CTestDataObject();
    _AddHDrop(data, {a, b, folder});
    COleDataObject wrapped;
    // TRUE hands the creating reference to the wrapper, which releases the data object at the end
    // of the scope. The tests therefore never release or delete it themselves.
    wrapped.Attach(data, TRUE);
    // The point is in client coordinates and is expected back as x 40 and y 60 with all three
    // items.
    EXPECT_TRUE(target.OnDrop(&m_wnd, &wrapped, DROPEFFECT_COPY, CPoint(40, 60)));

    // Fatal assertions, because the loop below indexes both lists up to 2.
    ASSERT_EQ(3u, m_reports.size());
    ASSERT_EQ(3u, m_callbackReports.size());
    const CString expected[] = {a, b, folder};
    const int kinds[] = {0, 0, 1};
    for (int i = 0; i < 3; ++i) {
        for (const Report* r : {&m_reports[i], &m_callbackReports[i]}) {
            EXPECT_EQ(DropTargetNarrow(expected[i]), r->path);
            EXPECT_EQ(kinds[i], r->kind);
            EXPECT_EQ(&user, r->user);
            EXPECT_EQ(40, r->x);
            EXPECT_EQ(60, r->y);
        }
    }
}

TEST_F(QorDropTargetTest, VirtualFileLandsInAFreshPrivateFile)
{
    // A file of the same name where the drop used to land stays as it is.
    CString documents = CCommonPaths::GetMyDocuments();
    ASSERT_FALSE(documents.IsEmpty());
    // The name is joined without a separator, so the folder path is expected to end with one.
    CString decoy = documents + L"x.txt";
    _WriteAll(decoy, "keep me");

    CQorDropTarget target;
    ASSERT_TRUE(target.Register(&m_wnd, WM_TEST_DROPPED, false));
    // Both rounds use one target and the same offered name, so the second file meets the first in
    // the same drop folder.
    for (int round = 0; round < 2; ++round) {
        CTestDataObject* data = new CTestDataObject();
        _AddVirtualFile(data, L"..\\x.txt", round == 0 ? "first content" : "second content");
        COleDataObject wrapped;
        wrapped.Attach(data, TRUE);
        EXPECT_TRUE(target.OnDrop(&m_wnd, &wrapped, DROPEFFECT_COPY, CPoint(1, 2)));
    }
    ASSERT_EQ(2u, m_reports.size());
    CString folder = target.GetDropFolder();
    ASSERT_FALSE(folder.IsEmpty());
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // Compares just the leading part, and without regard to case, because the drop folder lies
    // somewhere below the temp folder.
    EXPECT_EQ(0, _wcsnicmp(folder, temp, wcslen(temp))) << DropTargetNarrow(folder);
    EXPECT_EQ(DropTargetNarrow(folder + L"x.txt"), m_reports[0].path);
    EXPECT_EQ(DropTargetNarrow(folder + L"x (2).txt"), m_reports[1].path) << "a second drop never replaces the first";
    EXPECT_EQ(0, m_reports[0].kind);
    EXPECT_EQ("first content", _ReadAll(folder + L"x.txt"));
    EXPECT_EQ("second content", _ReadAll(folder + L"x (2).txt"));
    EXPECT_EQ("keep me", _ReadAll(decoy));
    DeleteFileW(decoy);
    // The drop folder's path ends with a backslash, which the joins above rely on; it is cut off
    // for RemoveTree.
    coretest::TempDir::RemoveTree(folder.Left(folder.GetLength() - 1));
}

// The two marker texts separate a file that is no compound file from one that lacks the "Body"
// stream.
std::string _ReadStorageBody(const CString& path)
{
    IStorage* storage = nullptr;
    if (FAILED(StgOpenStorage(path, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &storage)))
        return "<no compound file>";
    std::string out = "<no stream>";
    IStream* body = nullptr;
    if (SUCCEEDED(storage->OpenStream(L"Body", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &body))) {
        char buf[256];
        ULONG got = 0;
        // One read is enough: the contents stored by the test are three bytes long.
        body->Read(buf, sizeof(buf), &got);
        out.assign(buf, got);
        body->Release();
    }
    storage->Release();
    return out;
}

TEST_F(QorDropTargetTest, VirtualStorageBecomesANewCompoundFile)
{
    CQorDropTarget target;
    ASSERT_TRUE(target.Register(&m_wnd, WM_TEST_DROPPED, false));
    for (int round = 0; round < 2; ++round) {
        CTestDataObject* data = new CTestDataObject();
        FILEGROUPDESCRIPTORW group = {};
        group.cItems = 1;
        // Both parent steps have to be dropped, leaving mail.msg inside the drop folder.
        wcscpy(group.fgd[0].cFileName, L"..\\..\\mail.msg");
        data->AddGlobal(_Format(CFSTR_FILEDESCRIPTORW), &group, sizeof(group));
        data->AddStorage(_Format(CFSTR_FILECONTENTS), round == 0 ? "one" : "two", 0);
        COleDataObject wrapped;
        wrapped.Attach(data, TRUE);
        EXPECT_TRUE(target.OnDrop(&m_wnd, &wrapped, DROPEFFECT_COPY, CPoint(3, 4)));
    }
    CString folder = target.GetDropFolder();
    ASSERT_EQ(2u, m_reports.size());
    EXPECT_EQ(DropTargetNarrow(folder + L"mail.msg"), m_reports[0].path);
    EXPECT_EQ(DropTargetNarrow(folder + L"mail (2).msg"), m_reports[1].path) << "the first compound file is not replaced";
    EXPECT_EQ("one", _ReadStorageBody(folder + L"mail.msg"));
    EXPECT_EQ("two", _ReadStorageBody(folder + L"mail (2).msg"));
    coretest::TempDir::RemoveTree(folder.Left(folder.GetLength() - 1));
}

TEST_F(QorDropTargetTest, VirtualFileNamesBecomePlainNames)
{
    // The expected names show the rules: what follows the last backslash, slash or colon is kept,
    // so "name.txt:stream" gives "stream" and, lacking an extension, "stream.dat". Device names
    // get an underscore in front, wildcards become underscores, and a name with nothing left falls
    // back to DragDropFile.
    struct Case
    {
        LPCWSTR offered;
        LPCWSTR stored;
    } cases[] = {
        {L"..\\x.txt", L"x.txt"},
        {L"C:\\Windows\\system32\\evil.dll", L"evil.dll"},
        {L"sub/../../up.txt", L"up.txt"},
        {L"report.2024.final.txt", L"report.2024.final.txt"}, // base up to the first dot
        {L"CON", L"_CON.dat"},
        {L"nul.txt", L"_nul.txt"},
        {L"name.txt:stream", L"stream.dat"},
        {L"..", L"DragDropFile.dat"},
        {L"", L"DragDropFile.dat"},
        {L"README", L"README.dat"},
        {L"a?b*.txt", L"a_b_.txt"},
    };
    for (const Case& c : cases) {
        // A new target per case brings a new drop folder. The cases ".." and "" both end as
        // DragDropFile.dat, and in a shared folder the second would be numbered.
        CQorDropTarget target;
        std::vector<Report> reports;
        // The target is not registered here, so reports arrive through the callback alone, and a
        // list per case lets the count be checked against 1.
        g_pCallbackReports = &reports;
        target.SetCallbackFunction(_OnDropped, nullptr);
        CTestDataObject* data = new CTestDataObject();
        _AddVirtualFile(data, c.offered, "x");
        COleDataObject wrapped;
        wrapped.Attach(data, TRUE);
        target.OnDrop(&m_wnd, &wrapped, DROPEFFECT_COPY, CPoint(0, 0));
        ASSERT_EQ(1u, reports.size()) << DropTargetNarrow(c.offered);
        CString folder = target.GetDropFolder();
        EXPECT_EQ(DropTargetNarrow(folder + c.stored), reports[0].path) << DropTargetNarrow(c.offered);
        EXPECT_EQ("x", _ReadAll(folder + c.stored));
        coretest::TempDir::RemoveTree(folder.Left(folder.GetLength() - 1));
    }
    // The list of the last case is gone by now, so the global must not keep pointing at it.
    g_pCallbackReports = &m_callbackReports;
}

TEST_F(QorDropTargetTest, VirtualFileWithALongStreamNameIsStoredShortened)
{
    // The stream names the file with 404 characters; the file is stored
    // under a shortened name that keeps the extension and fits the path.
    CQorDropTarget target;
    ASSERT_TRUE(target.Register(&m_wnd, WM_TEST_DROPPED, false));
    for (int round = 0; round < 2; ++round) {
        CTestDataObject* data = new CTestDataObject();
        FILEGROUPDESCRIPTORW group = {};
        group.cItems = 1;
        wcscpy(group.fgd[0].cFileName, L"short.txt");
        data->AddGlobal(_Format(CFSTR_FILEDESCRIPTORW), &group, sizeof(group));
        // The stream's own name, 400 letters and ".txt", differs from the descriptor's short.txt;
        // the checks below expect the stream's name to win.
        data->AddNamedStream(_Format(CFSTR_FILECONTENTS), round ? "two" : "one", 0, std::wstring(400, L'n') + L".txt");
        COleDataObject wrapped;
        wrapped.Attach(data, TRUE);
        EXPECT_TRUE(target.OnDrop(&m_wnd, &wrapped, DROPEFFECT_COPY, CPoint(0, 0)));
    }
    ASSERT_EQ(2u, m_reports.size());
    CString folder = target.GetDropFolder();
    for (int round = 0; round < 2; ++round) {
        CString path(m_reports[round].path.c_str());
        // MAX_PATH counts the terminator, so a path that fits has at most 259 characters.
        EXPECT_LT(path.GetLength(), MAX_PATH) << m_reports[round].path;
        EXPECT_EQ(DropTargetNarrow(folder), DropTargetNarrow(path.Left(folder.GetLength())));
        EXPECT_EQ(L".txt", path.Right(4).Std());
        // The second file's number has to fit before the extension, so the base gives way to it:
        // the last nine characters are "n (2).txt", where the first file ends in "nnnn.txt".
        EXPECT_EQ(round ? "n (2).txt" : "nnnn.txt", DropTargetNarrow(path.Right(round ? 9 : 8))) << DropTargetNarrow(path);
        EXPECT_EQ(round ? "two" : "one", _ReadAll(path));
    }
    coretest::TempDir::RemoveTree(folder.Left(folder.GetLength() - 1));
}

TEST_F(QorDropTargetTest, DroppedPathLongerThanMaxPathIsReportedWhole)
{
    // 323 characters: cut at MAX_PATH it would name another file.
    CString path = L"C:\\" + CString(std::wstring(300, L'd').c_str()) + L"\\long-name.txt";
    // The parts so far make 3 + 300 + 14 = 317 characters, so six more are appended to the file
    // name.
    path = path + CString(std::wstring(323 - path.GetLength(), L'x').c_str());
    ASSERT_EQ(323, path.GetLength());
    CQorDropTarget target;
    ASSERT_TRUE(target.Register(&m_wnd, WM_TEST_DROPPED, false));
    CTestDataObject* data = new CTestDataObject();
    // The short path follows the long one to show that nothing of the first is left in the second
    // report. Neither file has to exist.
    _AddHDrop(data, {path, L"C:\\short.txt"});
    COleDataObject wrapped;
    wrapped.Attach(data, TRUE);
    EXPECT_TRUE(target.OnDrop(&m_wnd, &wrapped, DROPEFFECT_COPY, CPoint(0, 0)));
    ASSERT_EQ(2u, m_reports.size());
    EXPECT_EQ(DropTargetNarrow(path), m_reports[0].path);
    EXPECT_EQ("C:\\short.txt", m_reports[1].path);
}

// Adds nothing to the fixture; the separate suite name lets the tests that need a real screen be
// selected or left out with gtest's filter.
class ScreenDropTarget : public QorDropTargetTest
{
};

TEST_F(ScreenDropTarget, AcceptsFilesOverTheWindowAndChildrenOnlyWhenAsked)
{
    KELMIO_REQUIRE_SCREEN();
    CRect child;
    ::GetWindowRect(m_child, &child);
    m_wnd.ScreenToClient(&child);
    // The first point lies clear of the button; the second is five pixels inside its corner, at
    // client (15, 15).
    CPoint overWindow(200, 150), overChild(child.left + 5, child.top + 5);

    // The target lives for one pass, and its registration has to end with it, since OLE would
    // refuse the second pass's target for the same window.
    for (bool includeChildren : {false, true}) {
        CQorDropTarget target;
        ASSERT_TRUE(target.Register(&m_wnd, WM_TEST_DROPPED, includeChildren));
        CTestDataObject* files = new CTestDataObject();
        _AddHDrop(files, {L"C:\\x.txt"});
        COleDataObject wrapped;
        wrapped.Attach(files, TRUE);
        EXPECT_EQ((DROPEFFECT)DROPEFFECT_COPY, target.OnDragEnter(&m_wnd, &wrapped, MK_LBUTTON, overWindow));
        EXPECT_EQ((DROPEFFECT)DROPEFFECT_COPY, target.OnDragOver(&m_wnd, &wrapped, MK_LBUTTON, overWindow));
        EXPECT_EQ(includeChildren ? (DROPEFFECT)DROPEFFECT_COPY : (DROPEFFECT)DROPEFFECT_NONE,
                  target.OnDragOver(&m_wnd, &wrapped, MK_LBUTTON, overChild));
        // Each OnDragEnter is paired with a leave, as OLE does when a drag moves away without a
        // drop.
        target.OnDragLeave(&m_wnd);

        // Virtual files are accepted too; anything else is not.
        CTestDataObject* virt = new CTestDataObject();
        _AddVirtualFile(virt, L"v.txt", "v");
        COleDataObject wrappedVirt;
        wrappedVirt.Attach(virt, TRUE);
        EXPECT_EQ((DROPEFFECT)DROPEFFECT_COPY, target.OnDragEnter(&m_wnd, &wrappedVirt, MK_LBUTTON, overWindow));
        target.OnDragLeave(&m_wnd);
        CTestDataObject* text = new CTestDataObject();
        // Four bytes are the letter and its terminator in UTF-16.
        text->AddGlobal(CF_UNICODETEXT, L"t", 4);
        COleDataObject wrappedText;
        wrappedText.Attach(text, TRUE);
        EXPECT_EQ((DROPEFFECT)DROPEFFECT_NONE, target.OnDragEnter(&m_wnd, &wrappedText, MK_LBUTTON, overWindow));
        EXPECT_EQ((DROPEFFECT)DROPEFFECT_NONE, target.OnDragOver(&m_wnd, &wrappedText, MK_LBUTTON, overWindow));
        target.OnDragLeave(&m_wnd);
    }
}

TEST_F(QorDropTargetTest, DropReportsAreNotActedOnFromOtherSenders)
{
    // The record itself is well formed, so a refusal can only come from the way the message was
    // sent.
    QORDRAGDROP_INFO info;
    info.strPath = L"C:\\forged.txt";
    info.nKind = 0;
    info.pUserData = nullptr;
    info.x = info.y = 0;
    // Sent directly, posted, or sent from another thread: the receiver refuses.
    m_wnd.SendMessage(WM_TEST_DROPPED, 0, (LPARAM)&info);
    m_wnd.PostMessage(WM_TEST_DROPPED, 0, (LPARAM)&info);
    MSG msg;
    // The posted message reaches WindowProc only when this loop dispatches it.
    while (PeekMessageW(&msg, m_wnd.m_hWnd, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
    HWND target = m_wnd.m_hWnd;
    // A thread function takes one pointer, hence the bundle. It lies on this stack, so the thread
    // must be done with it before the test returns.
    struct Args
    {
        HWND hwnd;
        QORDRAGDROP_INFO* info;
    } args = {target, &info};
    HANDLE thread = CreateThread(
        nullptr, 0,
        [](LPVOID p) -> DWORD {
            Args* a = (Args*)p;
            DWORD_PTR result = 0;
            // The time limit keeps the thread from hanging should the window's thread not answer
            // within five seconds.
            SendMessageTimeoutW(a->hwnd, WM_TEST_DROPPED, 0, (LPARAM)a->info, SMTO_NORMAL, 5000, &result);
            return 0;
        },
        &args, 0, nullptr);
    // The other thread's send is handled while this thread waits for messages.
    for (int i = 0; i < 500 && WaitForSingleObject(thread, 0) == WAIT_TIMEOUT; ++i) {
        // Wakes early for a message sent from another thread or for the end of the thread. With 10
        // ms a round, 500 rounds wait for about five seconds at most.
        MsgWaitForMultipleObjects(1, &thread, FALSE, 10, QS_SENDMESSAGE);
        // Looking for messages is what lets Windows deliver the pending send to WindowProc;
        // nothing is taken from the queue.
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
    }
    CloseHandle(thread);
    EXPECT_TRUE(m_reports.empty());
    // One refusal each for the direct send, the posted message and the other thread's send.
    EXPECT_EQ(3, m_wnd.refused);

    EXPECT_EQ(0, CWndHelper::SendRecordMessage(nullptr, WM_TEST_DROPPED, 0, &info));
}

TEST_F(QorDropTargetTest, DragFileOfAMissingFileDoesNothing)
{
    // The result 0 is DROPEFFECT_NONE: nothing was dropped anywhere.
    EXPECT_EQ(0u, CDragSource::DragFile(m_wnd.m_hWnd, L"C:\\no\\such\\file.txt", DROPEFFECT_COPY));
    EXPECT_EQ(0u, CDragSource::DragFile(m_wnd.m_hWnd, L"", DROPEFFECT_COPY));
}

TEST(DragSource, QueryContinueAndInterfaces)
{
    CDragSource* source = new CDragSource();
    // Escape takes precedence even while a button is held. Without it, the drag goes on as long as
    // the left or right button is down, and no button at all means drop.
    EXPECT_EQ(DRAGDROP_S_CANCEL, source->QueryContinueDrag(TRUE, MK_LBUTTON));
    EXPECT_EQ(DRAGDROP_S_DROP, source->QueryContinueDrag(FALSE, 0));
    EXPECT_EQ(S_OK, source->QueryContinueDrag(FALSE, MK_LBUTTON));
    EXPECT_EQ(S_OK, source->QueryContinueDrag(FALSE, MK_RBUTTON));
    EXPECT_EQ(DRAGDROP_S_USEDEFAULTCURSORS, source->GiveFeedback(DROPEFFECT_COPY));
    IDropSource* asSource = nullptr;
    EXPECT_EQ(S_OK, source->QueryInterface(IID_IDropSource, (void**)&asSource));
    IDataObject* wrong = nullptr;
    EXPECT_EQ(E_NOINTERFACE, source->QueryInterface(IID_IDataObject, (void**)&wrong));
    // A failed query must also clear the pointer it was given.
    EXPECT_EQ(nullptr, wrong);
    // The successful query added a reference, so this release leaves the creator's one, and the
    // next takes the count to 0.
    EXPECT_EQ(1u, asSource->Release());
    EXPECT_EQ(0u, source->Release());
}

} // namespace

namespace {

// A file dragged out of one window with the shell's data object and
// dropped, by OLE's own drag loop, onto a registered target under the cursor.
TEST_F(ScreenDropTarget, DragFileDropsOntoTheTargetUnderTheCursor)
{
    KELMIO_REQUIRE_SCREEN();
    coretest::TempDir dir(L"kelmio_drag");
    CString file = dir.File(L"dragged.txt");
    _WriteAll(file, "drag me");

    CQorDropTarget target;
    ASSERT_TRUE(target.Register(&m_wnd, WM_TEST_DROPPED, false));
    CRect r;
    m_wnd.GetWindowRect(&r);
    // Twenty pixels in from the lower right corner is client (280, 180), inside the window and
    // away from the button, which this target was not asked to include.
    SetCursorPos(r.right - 20, r.bottom - 20);
    // The drag source asks for a drop as soon as no button is down, so with the left button up the
    // loop can end by itself over the target.
    ASSERT_FALSE(GetAsyncKeyState(VK_LBUTTON) & 0x8000);

    // Should the drag loop not end by itself, Escape ends it.
    DWORD mainThread = GetCurrentThreadId();
    // A manual-reset event, so it stays set even if the watchdog starts to wait only after the
    // drag has ended.
    HANDLE stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    struct Watch
    {
        DWORD thread;
        HANDLE stop;
    } watch = {mainThread, stop};
    HANDLE watchdog = CreateThread(
        nullptr, 0,
        [](LPVOID p) -> DWORD {
            Watch* w = (Watch*)p;
            // A set event ends the thread quietly; only after 15 seconds without it is Escape
            // posted to the thread that runs the drag loop.
            if (WaitForSingleObject(w->stop, 15000) == WAIT_TIMEOUT)
                PostThreadMessageW(w->thread, WM_KEYDOWN, VK_ESCAPE, 0);
            return 0;
        },
        &watch, 0, nullptr);
    // Blocks until the drag loop has ended, so by the next line the target has already sent its
    // reports.
    DWORD effect = CDragSource::DragFile(m_wnd.m_hWnd, file, DROPEFFECT_COPY);
    SetEvent(stop);
    // The thread reads watch from this stack, so it has to finish first. The limit is longer than
    // the watchdog's own 15 seconds.
    WaitForSingleObject(watchdog, 20000);
    CloseHandle(watchdog);
    CloseHandle(stop);

    EXPECT_EQ((DWORD)DROPEFFECT_COPY, effect);
    ASSERT_EQ(1u, m_reports.size());
    EXPECT_EQ(0, m_reports[0].kind);
    // Compared without regard to case, since Windows paths that differ only in case name the same
    // file and the shell supplies the path here.
    EXPECT_EQ(0, _stricmp(m_reports[0].path.c_str(), DropTargetNarrow(file).c_str())) << m_reports[0].path;
}

} // namespace
