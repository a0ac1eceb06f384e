/*
 * Wraps Win32 windows in C++ objects and routes their messages to member functions through message
 * maps. A process-wide table links each window handle to its lasting object, while windows without
 * one get short-lived wrappers kept per thread. CreateEx arms a thread hook that attaches the
 * object while the window is still being created, so its first messages already find it. From then
 * on AfxWndProc looks the object up, AfxCallWndProc records the message in the thread's state, and
 * WindowProc tries OnWndMsg before the default procedure. Commands and notifications from a child
 * control are offered to the control's own object first and to the parent's map afterwards.
 */
#include "AfxWin.h"
#include "AfxApp.h"
#include "AfxGdi.h"
#include "AfxMenu.h"
#include "AfxControls.h"
#include <mutex>
#include <unordered_map>

// ---- CCmdTarget -----------------------------------------------------------------

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

CCmdTarget::CCmdTarget() {}
CCmdTarget::~CCmdTarget() {}

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    // The AfxSig_end entry is what stops the scan in FindEntry; a table without it would be read
    // past its end.
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, AfxSig_end, (AFX_PMSG)0}};
    // The null base getter marks the root of the chain, so FindEntry ends its climb here.
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

// Searches the most derived map first and then each base map, so an entry in a derived class hides
// a matching one in its base. Within one table the first match wins. Returns null when no map has
// an entry.
const AFX_MSGMAP_ENTRY* CCmdTarget::FindEntry(UINT message, UINT code, UINT id) const
{
    for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->nSig != AfxSig_end; ++e) {
            if (e->nMessage != message || e->nCode != code)
                continue;
            // Only these two messages carry a control or command id, tested against an inclusive
            // range: an entry from 100 to 105 takes ids 100 and 105 but not 106. For other
            // messages, reflected ones included, the id argument is ignored.
            if (message == WM_COMMAND || message == WM_NOTIFY) {
                if (id < e->nID || id > e->nLastID)
                    continue;
            }
            return e;
        }
    }
    return nullptr;
}

// Looks the command up in this object's maps and calls the handler in the form its signature code
// names. FALSE means the command is still open, either because no entry matched or because the
// signature is not one of those handled here.
BOOL CCmdTarget::OnCmdMsg(UINT id, int code, void* extra, LRESULT* result)
{
    const AFX_MSGMAP_ENTRY* e = FindEntry(WM_COMMAND, (UINT)code, id);
    if (!e)
        return FALSE;
    (void)extra;
    (void)result;
    switch (e->nSig) {
    case AfxSig_v_v:
        (this->*e->pfn)();
        return TRUE;
    // The id is passed on, so one handler registered for a range of ids can tell which command
    // arrived.
    case AfxSig_v_u:
        (this->*reinterpret_cast<void (CCmdTarget::*)(UINT)>(e->pfn))(id);
        return TRUE;
    // The handler's own answer is returned: with FALSE it lets the caller treat the command as not
    // handled, even though the handler has run.
    case AfxSig_b_v:
        return (this->*reinterpret_cast<BOOL (CCmdTarget::*)()>(e->pfn))();
    default:
        return FALSE;
    }
}

// Without an application object this does nothing, unlike CWaitCursor, which then sets the cursor
// itself. The same holds for the two calls below.
void CCmdTarget::BeginWaitCursor()
{
    if (CWinApp* app = AfxGetApp())
        app->DoWaitCursor(1);
}
void CCmdTarget::EndWaitCursor()
{
    if (CWinApp* app = AfxGetApp())
        app->DoWaitCursor(-1);
}
void CCmdTarget::RestoreWaitCursor()
{
    if (CWinApp* app = AfxGetApp())
        app->DoWaitCursor(0);
}

// Shows the wait cursor for the lifetime of the object. The destructor makes the opposite call, so
// the object's scope sets how long the cursor is asked for.
CWaitCursor::CWaitCursor()
{
    if (CWinApp* app = AfxGetApp())
        app->DoWaitCursor(1);
    else
        ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
}
CWaitCursor::~CWaitCursor()
{
    // The application object is looked up again instead of being remembered from the constructor.
    // Without one, the plain arrow is set, not the cursor that was showing before.
    if (CWinApp* app = AfxGetApp())
        app->DoWaitCursor(-1);
    else
        ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
}
void CWaitCursor::Restore()
{
    if (CWinApp* app = AfxGetApp())
        app->DoWaitCursor(0);
}

// ---- Handle maps and thread state -------------------------------------------------

namespace {
// Process-wide table from window handle to its lasting object. Windows of different threads share
// it, so every access takes the lock.
struct HandleMaps
{
    std::mutex lock;
    std::unordered_map<HWND, CWnd*> permanent;
};

// Each thread's temporary wrappers (FromHandle of a window without an
// object); freed when the thread's message loop finds its queue empty, and
// when the thread ends. They sit behind a TLS slot of the DLL rather than in
// a C++ thread_local: the runtime's thread-end destructors of a std::thread
// may run after the thread's emulated TLS block is gone, and the DLL's
// thread-detach call comes for every thread, however it was started.
struct TemporaryWrappers
{
    std::unordered_map<HWND, CWnd*> map;
    void Free()
    {
        // The map is emptied by the swap before any wrapper is deleted, so a lookup made during
        // the deletions cannot find a half-destroyed wrapper and the loop does not walk a map that
        // may change.
        std::unordered_map<HWND, CWnd*> gone;
        gone.swap(map);
        for (auto& entry : gone) {
            // With the handle cleared first, the destructor of CWnd has nothing to unmap or
            // destroy. The window belongs to someone else and must outlive its wrapper.
            entry.second->m_hWnd = nullptr;
            delete entry.second;
        }
    }
    ~TemporaryWrappers() { Free(); }
};
// TLS_OUT_OF_INDEXES doubles as the mark for "no slot taken yet", which TemporarySlot and
// EndThisThreadsWrappers test.
DWORD g_temporarySlot = TLS_OUT_OF_INDEXES;

DWORD TemporarySlot()
{
    // DllMain takes the slot; a static link (none here) takes it at first use.
    if (g_temporarySlot == TLS_OUT_OF_INDEXES)
        g_temporarySlot = ::TlsAlloc();
    return g_temporarySlot;
}

// Returns the calling thread's wrappers. With make false it may return null, so that counting or
// freeing does not allocate a set for a thread that never used one.
TemporaryWrappers* ThisThreadsWrappers(bool make)
{
    DWORD slot = TemporarySlot();
    auto* wrappers = static_cast<TemporaryWrappers*>(::TlsGetValue(slot));
    if (!wrappers && make) {
        wrappers = new TemporaryWrappers;
        ::TlsSetValue(slot, wrappers);
    }
    return wrappers;
}

// Clears the slot before the delete, so code running during the deletions finds no set instead of
// one being destroyed. Reads the slot variable directly, because TemporarySlot would allocate a
// slot just to find it empty.
void EndThisThreadsWrappers()
{
    if (g_temporarySlot == TLS_OUT_OF_INDEXES)
        return;
    auto* wrappers = static_cast<TemporaryWrappers*>(::TlsGetValue(g_temporarySlot));
    if (wrappers) {
        ::TlsSetValue(g_temporarySlot, nullptr);
        delete wrappers;
    }
}

// The tool tip control of each window that enabled its tool tips.
struct ToolTips
{
    std::mutex lock;
    std::unordered_map<HWND, HWND> tips;
};
// A function-local static is built at first use, under the language's own guard against two
// threads doing so at once. Maps works the same way.
ToolTips& TheToolTips()
{
    static ToolTips tips;
    return tips;
}
// Removes the entry and hands the handle to the caller, or null if there was none. The control
// itself is not destroyed; the caller decides to destroy it, put it back or let it go.
HWND TakeToolTip(HWND owner)
{
    ToolTips& t = TheToolTips();
    std::lock_guard<std::mutex> guard(t.lock);
    auto it = t.tips.find(owner);
    if (it == t.tips.end())
        return nullptr;
    HWND tip = it->second;
    t.tips.erase(it);
    return tip;
}

HandleMaps& Maps()
{
    static HandleMaps maps;
    return maps;
}

// What a thread remembers between calls: the object waiting for its window, the creation hook, and
// the message now being handled. It holds plain values only, with no destructor to run at thread
// end, so the trouble described for the temporary wrappers does not arise here.
struct ThreadState
{
    CWnd* creating = nullptr;
    HHOOK hook = nullptr;
    MSG current = {};
};
thread_local ThreadState t_state;

void MapPermanent(HWND hwnd, CWnd* wnd)
{
    HandleMaps& m = Maps();
    std::lock_guard<std::mutex> guard(m.lock);
    m.permanent[hwnd] = wnd;
}

// Erases the entry only if it still names this object. When another object has since been
// registered for the same handle, its entry stays.
void UnmapPermanent(HWND hwnd, CWnd* wnd)
{
    HandleMaps& m = Maps();
    std::lock_guard<std::mutex> guard(m.lock);
    auto it = m.permanent.find(hwnd);
    if (it != m.permanent.end() && it->second == wnd)
        m.permanent.erase(it);
}

// Points the window at AfxWndProc; returns the procedure it had.
WNDPROC Subclass(HWND hwnd)
{
    WNDPROC old = (WNDPROC)::GetWindowLongPtrW(hwnd, GWLP_WNDPROC);
    if (old != &CWnd::AfxWndProc)
        ::SetWindowLongPtrW(hwnd, GWLP_WNDPROC, (LONG_PTR)&CWnd::AfxWndProc);
    return old;
}

// Runs inside CreateWindowExW, before the new window gets WM_NCCREATE or WM_CREATE. Attaching and
// subclassing here is what lets those messages reach the object's handlers.
LRESULT CALLBACK CreationHook(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND && t_state.creating) {
        CWnd* wnd = t_state.creating;
        // Cleared before anything else happens, so only the first window created is claimed.
        // Windows made from within its WM_CREATE, such as child controls, pass through the hook
        // untouched.
        t_state.creating = nullptr;
        HWND hwnd = (HWND)wParam;
        wnd->Attach(hwnd);
        wnd->SubclassWindow(hwnd);
    }
    return ::CallNextHookEx(t_state.hook, code, wParam, lParam);
}
} // namespace

// Arms the hook for the next window this thread creates. An installed hook is reused, so a nested
// creation only replaces the waiting object. Pair it with UnhookWindowCreate once the creation
// call has returned.
void CWnd::HookWindowCreate(CWnd* wnd)
{
    if (!t_state.hook)
        t_state.hook = ::SetWindowsHookExW(WH_CBT, &CreationHook, nullptr, ::GetCurrentThreadId());
    t_state.creating = wnd;
}

// Returns TRUE if the hook consumed the waiting object, meaning a window was attached to it. The
// pointer is cleared either way, so a failed creation cannot leave it for some later window.
BOOL CWnd::UnhookWindowCreate()
{
    BOOL attached = t_state.creating == nullptr;
    t_state.creating = nullptr;
    if (t_state.hook) {
        ::UnhookWindowsHookEx(t_state.hook);
        t_state.hook = nullptr;
    }
    return attached;
}

// ---- CWnd ---------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

HWND CWnd::GetSafeHwnd() const
{
    const volatile void* self = this;
    return self ? m_hWnd : nullptr;
}

CWnd::CWnd() : m_hWnd(nullptr), m_pfnSuper(nullptr), m_bTemporary(FALSE) {}

// A lasting object takes its window down with it, provided the window still exists and is still
// registered to this object. Otherwise only the table entry goes. Temporary wrappers skip all
// this, as they do not own their window.
CWnd::~CWnd()
{
    if (m_hWnd && !m_bTemporary) {
        HWND hwnd = m_hWnd;
        if (::IsWindow(hwnd) && FromHandlePermanent(hwnd) == this) {
            // The window goes with its object; its last messages no longer
            // reach the object that is being destroyed.
            UnmapPermanent(hwnd, this);
            if (m_pfnSuper)
                ::SetWindowLongPtrW(hwnd, GWLP_WNDPROC, (LONG_PTR)m_pfnSuper);
            // Cleared before the window is destroyed. As the entry is gone too, AfxWndProc, if it
            // is still the window's procedure, finds no object and hands the last messages to the
            // system default.
            m_hWnd = nullptr;
            ::DestroyWindow(hwnd);
        } else
            UnmapPermanent(hwnd, this);
    }
}

CWnd* CWnd::FromHandlePermanent(HWND hwnd)
{
    if (!hwnd)
        return nullptr;
    HandleMaps& m = Maps();
    std::lock_guard<std::mutex> guard(m.lock);
    auto it = m.permanent.find(hwnd);
    return it == m.permanent.end() ? nullptr : it->second;
}

// Returns the lasting object if there is one, otherwise a wrapper owned by the calling thread, and
// null only for a null handle. The table's lock is held to the end and is not recursive, so
// FromHandlePermanent must not be called from in here. Do not store the result: a temporary
// wrapper is deleted at the thread's next idle time.
CWnd* CWnd::FromHandle(HWND hwnd)
{
    if (!hwnd)
        return nullptr;
    HandleMaps& m = Maps();
    std::lock_guard<std::mutex> guard(m.lock);
    auto it = m.permanent.find(hwnd);
    if (it != m.permanent.end())
        return it->second;
    TemporaryWrappers& temporary = *ThisThreadsWrappers(true);
    auto t = temporary.map.find(hwnd);
    if (t != temporary.map.end())
        return t->second;
    // A wrapper of this thread until its next idle time.
    CWnd* wnd = new CWnd;
    wnd->m_hWnd = hwnd;
    // The flag keeps the destructor from treating the window as its own. The wrapper goes into the
    // thread's map only and never into the permanent table, so no messages are routed to it.
    wnd->m_bTemporary = TRUE;
    temporary.map[hwnd] = wnd;
    return wnd;
}

// Frees the calling thread's wrappers only; those of other threads are untouched. With deleteTemps
// FALSE nothing happens, and the result is TRUE in both cases.
BOOL AFXAPI AfxUnlockTempMaps(BOOL deleteTemps)
{
    if (deleteTemps) {
        if (TemporaryWrappers* temporary = ThisThreadsWrappers(false))
            temporary->Free();
    }
    return TRUE;
}

INT_PTR AFXAPI AfxGetTempWndCount()
{
    TemporaryWrappers* temporary = ThisThreadsWrappers(false);
    return temporary ? (INT_PTR)temporary->map.size() : 0;
}

// The DLL's entry: each ending thread gives its temporary wrappers back.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved)
{
    switch (reason) {
    case DLL_PROCESS_ATTACH:
        TemporarySlot();
        break;
    case DLL_THREAD_DETACH:
        EndThisThreadsWrappers();
        break;
    case DLL_PROCESS_DETACH:
        // At process end (reserved set) other threads' state is left alone.
        if (!reserved) {
            // On an unload while the process lives on, the unloading thread's wrappers go first,
            // since they can only be reached through the slot that is released next.
            EndThisThreadsWrappers();
            if (g_temporarySlot != TLS_OUT_OF_INDEXES)
                ::TlsFree(g_temporarySlot);
            g_temporarySlot = TLS_OUT_OF_INDEXES;
        }
        break;
    }
    return TRUE;
}

// Meant for the message loop between messages. The peek leaves any message in the queue, and
// wrappers are freed only when none is waiting. Pointers from FromHandle must therefore not be
// kept across this call.
void AFXAPI AfxThreadIdle()
{
    MSG msg;
    if (!::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE))
        AfxUnlockTempMaps(TRUE);
}

// Refuses a null handle and an object that already has a window. It only links handle and object;
// messages do not arrive until SubclassWindow has also redirected the window's procedure.
BOOL CWnd::Attach(HWND hwnd)
{
    if (!hwnd || m_hWnd)
        return FALSE;
    m_hWnd = hwnd;
    MapPermanent(hwnd, this);
    return TRUE;
}

// Cuts the link and returns the handle, or null if there was none. The window lives on, and its
// procedure is not changed here; UnsubclassWindow does both.
HWND CWnd::Detach()
{
    HWND hwnd = m_hWnd;
    if (hwnd)
        UnmapPermanent(hwnd, this);
    m_hWnd = nullptr;
    return hwnd;
}

// Attaches if needed and then redirects the window's messages to AfxWndProc. The creation hook
// calls it with the handle already attached, which is why an equal m_hWnd is accepted, while a
// different one is refused.
BOOL CWnd::SubclassWindow(HWND hwnd)
{
    if (!hwnd)
        return FALSE;
    if (!m_hWnd && !Attach(hwnd))
        return FALSE;
    if (m_hWnd != hwnd)
        return FALSE;
    WNDPROC old = Subclass(hwnd);
    // A window of MFC's own class already runs AfxWndProc: its default is DefWindowProc.
    m_pfnSuper = old == &CWnd::AfxWndProc ? nullptr : old;
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent)
{
    if (!parent || !parent->m_hWnd)
        return FALSE;
    HWND child = ::GetDlgItem(parent->m_hWnd, (int)id);
    return child ? SubclassWindow(child) : FALSE;
}

// Reverses SubclassWindow: the former procedure is put back while the handle is still known, then
// the link is cut. The caller gets a living window that no longer reports to this object.
HWND CWnd::UnsubclassWindow()
{
    if (m_hWnd && m_pfnSuper)
        ::SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, (LONG_PTR)m_pfnSuper);
    m_pfnSuper = nullptr;
    return Detach();
}

// Registers the default class once per process, whichever thread asks first, and returns its name.
// Later callers wait in call_once until the registration is done, so the name is not handed out
// early.
LPCWSTR CWnd::GetDefaultClassName()
{
    static std::once_flag once;
    static const wchar_t* name = L"AfxWnd140su";
    std::call_once(once, [] {
        WNDCLASSEXW wc = {};
        wc.cbSize = sizeof(wc);
        wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = &CWnd::AfxWndProc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
        wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
        wc.lpszClassName = name;
        ::RegisterClassExW(&wc);
    });
    return name;
}

// Two calls with the same four values produce the same name and so share one class. The lock
// covers both lookup and registration, so two threads cannot register the same combination at
// once.
LPCWSTR AFXAPI AfxRegisterWndClass(UINT classStyle, HCURSOR cursor, HBRUSH background, HICON icon)
{
    // One class per combination, named after its values as MFC does.
    static std::mutex lock;
    static std::unordered_map<std::wstring, std::wstring> names;
    wchar_t name[96];
    swprintf(name, 96, L"Afx:%p:%x:%p:%p:%p", (void*)::GetModuleHandleW(nullptr), classStyle, (void*)cursor,
             (void*)background, (void*)icon);
    std::lock_guard<std::mutex> guard(lock);
    auto it = names.find(name);
    if (it != names.end())
        return it->second.c_str();
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    wc.style = classStyle;
    wc.lpfnWndProc = &CWnd::AfxWndProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.hCursor = cursor;
    wc.hbrBackground = background;
    wc.hIcon = icon;
    wc.lpszClassName = name;
    ::RegisterClassExW(&wc);
    // Entries are never erased and unordered_map does not move its elements when it grows, so the
    // returned pointer stays valid while the map exists. The local name buffer could not be
    // returned, as it ends with the call.
    auto& stored = names[name];
    stored = name;
    return stored.c_str();
}

// Last chance to change the creation values; CreateEx passes whatever stands in the structure
// afterwards to the system. Returning FALSE from an override cancels the creation.
BOOL CWnd::PreCreateWindow(CREATESTRUCTW& cs)
{
    if (!cs.lpszClass)
        cs.lpszClass = GetDefaultClassName();
    return TRUE;
}

// Makes a child window: WS_CHILD is added to any style given. The rectangle's edges become
// position and size, so (10, 20, 110, 70) gives a window at 10, 20 that is 100 wide and 50 high.
// The last argument is ignored.
BOOL CWnd::Create(LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id, void*)
{
    return CreateEx(0, className, windowName, style | WS_CHILD, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr, (HMENU)(UINT_PTR)id, nullptr);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect,
                    CWnd* parent, UINT id, LPVOID param)
{
    return CreateEx(exStyle, className, windowName, style, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr, (HMENU)(UINT_PTR)id, param);
}

// The other creation functions end here. An object that already has a window is refused, so one
// object cannot come to stand for two.
BOOL CWnd::CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU idOrMenu, LPVOID param)
{
    if (m_hWnd)
        return FALSE;
    CREATESTRUCTW cs = {};
    cs.dwExStyle = exStyle;
    cs.lpszClass = className;
    cs.lpszName = windowName;
    cs.style = style;
    cs.x = x;
    cs.y = y;
    cs.cx = width;
    cs.cy = height;
    cs.hwndParent = parent;
    cs.hMenu = idOrMenu;
    cs.hInstance = AfxGetInstanceHandle();
    cs.lpCreateParams = param;
    if (!PreCreateWindow(cs))
        return FALSE;
    // Armed only after PreCreateWindow has agreed, so the early return above leaves no hook
    // behind. It must be in place before the system call, since the hook is what attaches this
    // object.
    HookWindowCreate(this);
    HWND hwnd = ::CreateWindowExW(cs.dwExStyle, cs.lpszClass, cs.lpszName, cs.style, cs.x, cs.y, cs.cx, cs.cy,
                                  cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    UnhookWindowCreate();
    if (!hwnd) {
        // WM_CREATE may have refused after the window was attached.
        if (m_hWnd)
            Detach();
        return FALSE;
    }
    // TRUE only if the hook attached this very window. A window that was created but is no longer
    // linked to the object, for instance because it was detached during WM_CREATE, counts as a
    // failure.
    return m_hWnd == hwnd;
}

BOOL CWnd::DestroyWindow()
{
    if (!m_hWnd)
        return FALSE;
    return ::DestroyWindow(m_hWnd);
}

void CWnd::PostNcDestroy() {}

// ---- Message handling ---------------------------------------------------------------

LRESULT CALLBACK CWnd::AfxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* wnd = FromHandlePermanent(hwnd);
    if (!wnd)
        return ::DefWindowProcW(hwnd, message, wParam, lParam);
    return AfxCallWndProc(wnd, hwnd, message, wParam, lParam);
}

// Handles one message for an object. WM_NCDESTROY does not go through WindowProc, and so not
// through the message map, because the link between window and object ends with it.
LRESULT AfxCallWndProc(CWnd* wnd, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Handlers often send further messages, which come back through here on the same thread.
    // Saving and restoring the record lets Default and GetCurrentMessage see the outer message
    // again once the inner one is done.
    MSG saved = t_state.current;
    t_state.current.hwnd = hwnd;
    t_state.current.message = message;
    t_state.current.wParam = wParam;
    t_state.current.lParam = lParam;
    LRESULT result;
    if (message == WM_NCDESTROY) {
        // Last message: default handling first, then the object lets go
        // (its tool tip control, which it owns, is gone already).
        TakeToolTip(hwnd);
        result = wnd->DefWindowProc(message, wParam, lParam);
        if (wnd->m_pfnSuper)
            ::SetWindowLongPtrW(hwnd, GWLP_WNDPROC, (LONG_PTR)wnd->m_pfnSuper);
        wnd->m_pfnSuper = nullptr;
        wnd->Detach();
        // Comes after the object has let go, because an override may delete the object here.
        // Nothing below touches wnd again.
        wnd->PostNcDestroy();
    } else
        result = wnd->WindowProc(message, wParam, lParam);
    t_state.current = saved;
    return result;
}

// Points at the thread's live record, whose content changes with each nested message. Copy the
// message if it is needed beyond the next call that may send one.
const MSG* CWnd::GetCurrentMessage() { return &t_state.current; }

// Offers the message to the maps first; only when OnWndMsg reports it as not handled does the
// default procedure run and supply the result.
LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    return result;
}

// A subclassed window, such as a system control, falls back to the procedure it had before.
// Without one the system default applies.
LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_pfnSuper)
        return ::CallWindowProcW(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}

// Repeats the current message with its original parameters. A handler that changes its arguments
// and then calls the base version does not change what the default procedure sees.
LRESULT CWnd::Default()
{
    const MSG& m = t_state.current;
    return DefWindowProc(m.message, m.wParam, m.lParam);
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

// Offers a message to the target window's object and then to each parent's until one takes it.
// Windows without a lasting object are skipped over but do not end the walk. A thread message with
// no window returns FALSE at once.
BOOL CWnd::WalkPreTranslateTree(HWND stop, MSG* msg)
{
    for (HWND hwnd = msg->hwnd; hwnd; hwnd = ::GetParent(hwnd)) {
        CWnd* wnd = FromHandlePermanent(hwnd);
        if (wnd && wnd->PreTranslateMessage(msg))
            return TRUE;
        // Tested after the window had its turn, so the stop window itself is still asked. The walk
        // also ends at the first window that is not a child, which keeps GetParent from leading on
        // to an owner window.
        if (hwnd == stop || !(::GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD))
            break;
    }
    return FALSE;
}

// Lets a control handle a message that was sent to its parent. The return value says whether the
// parent should stop; ran, if given, says that a handler was called, even one that lets the parent
// go on.
BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result, BOOL* ran)
{
    if (ran)
        *ran = FALSE;
    switch (message) {
    case WM_COMMAND: {
        // The added base keeps reflected entries apart from the commands the control receives for
        // itself. FindEntry does not compare ids for such messages, so the 0 has no effect.
        const AFX_MSGMAP_ENTRY* e = FindEntry(WM_REFLECT_BASE + WM_COMMAND, HIWORD(wParam), 0);
        if (!e)
            return FALSE;
        if (ran)
            *ran = TRUE;
        // Only a handler with a BOOL result can keep the command from the parent.
        if (e->nSig == AfxSig_b_v)
            return (this->*reinterpret_cast<BOOL (CCmdTarget::*)()>(e->pfn))();
        (this->*e->pfn)();
        return FALSE; // the parent goes on
    }
    case WM_NOTIFY: {
        NMHDR* header = (NMHDR*)lParam;
        const AFX_MSGMAP_ENTRY* e = FindEntry(WM_REFLECT_BASE + WM_NOTIFY, header->code, 0);
        if (!e)
            return FALSE;
        if (ran)
            *ran = TRUE;
        LRESULT local = 0;
        // Callers may pass no result pointer, but the handler is always given one it can write to.
        LRESULT* r = result ? result : &local;
        if (e->nSig == AfxSig_b_pnm_pl)
            return (this->*reinterpret_cast<BOOL (CCmdTarget::*)(NMHDR*, LRESULT*)>(e->pfn))(header, r);
        (this->*reinterpret_cast<void (CCmdTarget::*)(NMHDR*, LRESULT*)>(e->pfn))(header, r);
        return FALSE;
    }
    // Owner drawing goes through the virtual DrawItem, not a map entry. The message counts as
    // handled even when the empty base version runs, and ran stays FALSE.
    case WM_DRAWITEM:
        DrawItem((LPDRAWITEMSTRUCT)lParam);
        if (result)
            *result = TRUE;
        return TRUE;
    case WM_MEASUREITEM:
        MeasureItem((LPMEASUREITEMSTRUCT)lParam);
        if (result)
            *result = TRUE;
        return TRUE;
    default:
        if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
            const AFX_MSGMAP_ENTRY* e = FindEntry(WM_REFLECT_BASE + WM_CTLCOLOR, 0, 0);
            if (!e)
                return FALSE;
            if (ran)
                *ran = TRUE;
            HBRUSH brush = (this->*reinterpret_cast<HBRUSH (CWnd::*)(CDC*, UINT)>(e->pfn))(
                CDC::FromHandle((HDC)wParam), message - WM_CTLCOLORMSGBOX);
            // A null brush means the control declines, and the parent then chooses the colours
            // although the handler has run.
            if (!brush)
                return FALSE;
            if (result)
                *result = (LRESULT)brush;
            return TRUE;
        }
        return FALSE;
    }
}

// Lets a parent pass the message it is handling back to the control. The message comes from the
// thread's record, so this works only while that message is being handled.
BOOL CWnd::ReflectLastMsg(HWND child, LRESULT* result)
{
    CWnd* wnd = FromHandlePermanent(child);
    if (!wnd)
        return FALSE;
    const MSG& m = t_state.current;
    return wnd->ReflectChildNotify(m.message, m.wParam, m.lParam, result);
}

// The control's own object is asked first, then this window's map. Menu commands and accelerators
// have no control handle and go straight to the map; menus send code 0 and accelerators 1, so
// after the change to 0 one entry serves both.
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    UINT id = LOWORD(wParam);
    int code = HIWORD(wParam);
    HWND control = (HWND)lParam;
    BOOL reflected = FALSE;
    if (control) {
        CWnd* child = FromHandlePermanent(control);
        if (child && child != this && child->ReflectChildNotify(WM_COMMAND, wParam, lParam, nullptr, &reflected))
            return TRUE;
    } else if (code == 1)
        code = 0; // accelerators route as commands
    if (OnCmdMsg(id, code, nullptr, nullptr))
        return TRUE;
    // If the control's handler ran but let the parent go on, and the parent has no entry, the
    // command still counts as handled and the default procedure is skipped.
    return reflected;
}

// Follows the same order as OnCommand, but the sender, code and id come from the header and the
// handler can return a value through result.
BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* result)
{
    NMHDR* header = (NMHDR*)lParam;
    if (!header)
        return FALSE;
    BOOL reflected = FALSE;
    CWnd* child = FromHandlePermanent(header->hwndFrom);
    if (child && child != this && child->ReflectChildNotify(WM_NOTIFY, 0, lParam, result, &reflected))
        return TRUE;
    // Both the code and the sender's id must match, so an entry for one control does not catch
    // another control's notification.
    const AFX_MSGMAP_ENTRY* e = FindEntry(WM_NOTIFY, header->code, (UINT)header->idFrom);
    if (e) {
        LRESULT local = 0;
        (this->*reinterpret_cast<void (CCmdTarget::*)(NMHDR*, LRESULT*)>(e->pfn))(header, result ? result : &local);
        return TRUE;
    }
    return reflected;
}

// Turns a raw message into a typed call. The found entry's signature code decides how wParam and
// lParam are unpacked, so it must fit the handler's real parameters; the casts check nothing. The
// result is written only when the message was handled, and FALSE sends it on to the default
// procedure.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    LRESULT r = 0;
    UINT lookup = message;
    switch (message) {
    case WM_COMMAND:
        if (OnCommand(wParam, lParam)) {
            *result = 0;
            return TRUE;
        }
        return FALSE;
    case WM_NOTIFY: {
        LRESULT nr = 0;
        if (OnNotify(wParam, lParam, &nr)) {
            *result = nr;
            return TRUE;
        }
        return FALSE;
    }
    case WM_MEASUREITEM: {
        const AFX_MSGMAP_ENTRY* e = FindEntry(message, 0, 0);
        if (!e) {
            MEASUREITEMSTRUCT* mi = (MEASUREITEMSTRUCT*)lParam;
            // This message names the control by id only, not by window handle, so the child is
            // looked up. Menu items have no window and are left out; the null handle then simply
            // finds no object.
            HWND child = mi && mi->CtlType != ODT_MENU ? ::GetDlgItem(m_hWnd, (int)mi->CtlID) : nullptr;
            CWnd* wnd = FromHandlePermanent(child);
            if (wnd && wnd->ReflectChildNotify(message, wParam, lParam, result))
                return TRUE;
            return FALSE;
        }
        break;
    }
    default:
        // The separate colour messages share one map entry. The handler still learns the kind of
        // control from the distance to the first: WM_CTLCOLOREDIT gives 1 and WM_CTLCOLORSTATIC
        // gives 6.
        if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC)
            lookup = WM_CTLCOLOR;
        break;
    }

    const AFX_MSGMAP_ENTRY* e = FindEntry(lookup, 0, 0);
    if (!e)
        return FALSE;
    typedef CWnd W;
    switch (e->nSig) {
    case AfxSig_v_v:
        (this->*reinterpret_cast<void (W::*)()>(e->pfn))();
        break;
    case AfxSig_b_v:
        r = (this->*reinterpret_cast<BOOL (W::*)()>(e->pfn))();
        break;
    case AfxSig_l_w_l:
        r = (this->*reinterpret_cast<LRESULT (W::*)(WPARAM, LPARAM)>(e->pfn))(wParam, lParam);
        break;
    case AfxSig_v_u_pt:
        (this->*reinterpret_cast<void (W::*)(UINT, CPoint)>(e->pfn))((UINT)wParam, CPoint(lParam));
        break;
    // The high word is read as signed, as wheel movement needs: 0xFF88 becomes -120 and not 65416.
    case AfxSig_b_u_s_pt:
        r = (this->*reinterpret_cast<BOOL (W::*)(UINT, short, CPoint)>(e->pfn))(LOWORD(wParam), (short)HIWORD(wParam),
                                                                                CPoint(lParam));
        break;
    case AfxSig_v_u_s_pt:
        (this->*reinterpret_cast<void (W::*)(UINT, short, CPoint)>(e->pfn))(LOWORD(wParam), (short)HIWORD(wParam),
                                                                            CPoint(lParam));
        break;
    // Both words are taken as unsigned here, but as signed in the next case: 0xFFF6 arrives as
    // 65526 here and as -10 there. Coordinates need the signed form, as they can be negative left
    // of or above the primary monitor.
    case AfxSig_v_u_i_i:
        (this->*reinterpret_cast<void (W::*)(UINT, int, int)>(e->pfn))((UINT)wParam, LOWORD(lParam), HIWORD(lParam));
        break;
    case AfxSig_v_i_i:
        (this->*reinterpret_cast<void (W::*)(int, int)>(e->pfn))((short)LOWORD(lParam), (short)HIWORD(lParam));
        break;
    case AfxSig_v_up:
        (this->*reinterpret_cast<void (W::*)(UINT_PTR)>(e->pfn))((UINT_PTR)wParam);
        break;
    case AfxSig_v_pmmi:
        (this->*reinterpret_cast<void (W::*)(MINMAXINFO*)>(e->pfn))((MINMAXINFO*)lParam);
        break;
    case AfxSig_hbr_pdc_pw_u:
        r = (LRESULT)(this->*reinterpret_cast<HBRUSH (W::*)(CDC*, CWnd*, UINT)>(e->pfn))(
            CDC::FromHandle((HDC)wParam), FromHandle((HWND)lParam), message - WM_CTLCOLORMSGBOX);
        break;
    case AfxSig_b_pdc:
        r = (this->*reinterpret_cast<BOOL (W::*)(CDC*)>(e->pfn))(CDC::FromHandle((HDC)wParam));
        break;
    case AfxSig_i_pcs:
        r = (this->*reinterpret_cast<int (W::*)(LPCREATESTRUCT)>(e->pfn))((LPCREATESTRUCT)lParam);
        break;
    case AfxSig_v_b_u:
        (this->*reinterpret_cast<void (W::*)(BOOL, UINT)>(e->pfn))((BOOL)wParam, (UINT)lParam);
        break;
    case AfxSig_v_u_l:
        (this->*reinterpret_cast<void (W::*)(UINT, LPARAM)>(e->pfn))((UINT)wParam, lParam);
        break;
    case AfxSig_hcur_v:
        r = (LRESULT)(this->*reinterpret_cast<HCURSOR (W::*)()>(e->pfn))();
        break;
    case AfxSig_v_i_pdis:
        (this->*reinterpret_cast<void (W::*)(int, LPDRAWITEMSTRUCT)>(e->pfn))((int)wParam, (LPDRAWITEMSTRUCT)lParam);
        // The handler has no return value, but the sender of WM_DRAWITEM expects TRUE once the
        // item has been processed.
        r = TRUE;
        break;
    case AfxSig_b_pw_u_u:
        r = (this->*reinterpret_cast<BOOL (W::*)(CWnd*, UINT, UINT)>(e->pfn))(FromHandle((HWND)wParam), LOWORD(lParam),
                                                                             HIWORD(lParam));
        break;
    // WM_CAPTURECHANGED names the other window in lParam; the other messages of this shape do so
    // in wParam.
    case AfxSig_v_pw:
        (this->*reinterpret_cast<void (W::*)(CWnd*)>(e->pfn))(
            FromHandle(message == WM_CAPTURECHANGED ? (HWND)lParam : (HWND)wParam));
        break;
    // A window's own scroll bar sends no handle, so the handler gets a null pointer; only a
    // separate scroll bar control yields an object.
    case AfxSig_v_u_u_psb:
        (this->*reinterpret_cast<void (W::*)(UINT, UINT, CScrollBar*)>(e->pfn))(
            LOWORD(wParam), (UINT)(short)HIWORD(wParam), (CScrollBar*)FromHandle((HWND)lParam));
        break;
    case AfxSig_v_u_u_u:
        (this->*reinterpret_cast<void (W::*)(UINT, UINT, UINT)>(e->pfn))((UINT)wParam, LOWORD(lParam), HIWORD(lParam));
        break;
    case AfxSig_v_pw_pt:
        (this->*reinterpret_cast<void (W::*)(CWnd*, CPoint)>(e->pfn))(FromHandle((HWND)wParam), CPoint(lParam));
        break;
    case AfxSig_v_hdrop:
        (this->*reinterpret_cast<void (W::*)(HDROP)>(e->pfn))((HDROP)wParam);
        break;
    case AfxSig_v_b:
        (this->*reinterpret_cast<void (W::*)(BOOL)>(e->pfn))((BOOL)wParam);
        break;
    // An entry with a signature not listed here is treated as if there were none, and the message
    // takes its default course.
    default:
        return FALSE;
    }
    *result = r;
    return TRUE;
}

// The base's own map: the colour request and WM_DRAWITEM go to the control
// first (reflection), then to the default handling.
BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
    ON_WM_CTLCOLOR()
    ON_WM_DRAWITEM()
END_MESSAGE_MAP()

HBRUSH CWnd::OnCtlColor(CDC* dc, CWnd* wnd, UINT)
{
    // Only a control with a lasting object can have a reflection entry, so others go directly to
    // the default. The original message number is taken from the thread's record, because the
    // arguments no longer tell which colour message came in.
    LRESULT result = 0;
    if (wnd && wnd != this && FromHandlePermanent(wnd->m_hWnd) &&
        wnd->ReflectChildNotify(t_state.current.message, (WPARAM)dc->m_hDC, (LPARAM)wnd->m_hWnd, &result))
        return (HBRUSH)result;
    return (HBRUSH)Default();
}

// Offers the item to the control's DrawItem first. Menu items have no control window and go
// directly to the default handling.
void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT drawItem)
{
    if (drawItem && drawItem->CtlType != ODT_MENU) {
        CWnd* child = FromHandlePermanent(drawItem->hwndItem);
        if (child && child != this && child->ReflectChildNotify(WM_DRAWITEM, 0, (LPARAM)drawItem, nullptr))
            return;
    }
    Default();
}

// These base handlers ignore their arguments and repeat the recorded message to the default
// procedure, so they are meaningful only while that message is being handled.
void CWnd::OnPaint() { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnNcDestroy() { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::DrawItem(LPDRAWITEMSTRUCT) {}
void CWnd::MeasureItem(LPMEASUREITEMSTRUCT) {}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::SendMessageW(m_hWnd, message, wParam, lParam);
}
BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::PostMessageW(m_hWnd, message, wParam, lParam);
}
// Sends to the direct children in their stacking order and, if deep is set, to their children in
// turn. Each child gets the message before its own descendants do.
void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL deep)
{
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        ::SendMessageW(child, message, wParam, lParam);
        // FromHandle supplies a wrapper for children without an object. Testing for grandchildren
        // first avoids making wrappers for windows that have nothing below them.
        if (deep && ::GetWindow(child, GW_CHILD))
            FromHandle(child)->SendMessageToDescendants(message, wParam, lParam, deep);
    }
}

// ---- Plain wrappers -------------------------------------------------------------------

void CWnd::SetWindowText(LPCWSTR text) { ::SetWindowTextW(m_hWnd, text); }
int CWnd::GetWindowText(LPWSTR buffer, int maxCount) const { return ::GetWindowTextW(m_hWnd, buffer, maxCount); }
void CWnd::GetWindowText(CString& text) const
{
    // The length leaves out the terminating null, hence the extra character in both the buffer and
    // the limit given to the system.
    int n = ::GetWindowTextLengthW(m_hWnd);
    LPWSTR buf = text.GetBuffer(n + 1);
    ::GetWindowTextW(m_hWnd, buf, n + 1);
    text.ReleaseBuffer();
}
int CWnd::GetWindowTextLength() const { return ::GetWindowTextLengthW(m_hWnd); }
void CWnd::SetFont(CFont* font, BOOL redraw)
{
    ::SendMessageW(m_hWnd, WM_SETFONT, (WPARAM)(font ? font->m_hObject : nullptr), redraw);
}
CFont* CWnd::GetFont() const { return CFont::FromHandle((HFONT)::SendMessageW(m_hWnd, WM_GETFONT, 0, 0)); }

DWORD CWnd::GetStyle() const { return (DWORD)::GetWindowLongW(m_hWnd, GWL_STYLE); }
DWORD CWnd::GetExStyle() const { return (DWORD)::GetWindowLongW(m_hWnd, GWL_EXSTYLE); }
// Returns TRUE only if the style changed; otherwise the window is not touched and flags have no
// effect.
BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT flags)
{
    DWORD style = GetStyle();
    // Bits are removed before others are added, so a bit named in both ends up set. Style 6 with
    // remove 2 and add 1 becomes 5.
    DWORD changed = (style & ~remove) | add;
    if (style == changed)
        return FALSE;
    ::SetWindowLongW(m_hWnd, GWL_STYLE, (LONG)changed);
    // The window keeps its size, position and order. Passing SWP_FRAMECHANGED here makes the
    // system recompute the frame, which a change to border or caption bits needs before it shows.
    if (flags)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
    return TRUE;
}
BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT flags)
{
    DWORD style = GetExStyle();
    DWORD changed = (style & ~remove) | add;
    if (style == changed)
        return FALSE;
    ::SetWindowLongW(m_hWnd, GWL_EXSTYLE, (LONG)changed);
    if (flags)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
    return TRUE;
}
BOOL CWnd::ShowWindow(int cmd) { return ::ShowWindow(m_hWnd, cmd); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
BOOL CWnd::EnableWindow(BOOL enable) { return ::EnableWindow(m_hWnd, enable); }
BOOL CWnd::IsIconic() const { return ::IsIconic(m_hWnd); }
BOOL CWnd::IsZoomed() const { return ::IsZoomed(m_hWnd); }
BOOL CWnd::IsChild(const CWnd* wnd) const { return wnd && ::IsChild(m_hWnd, wnd->m_hWnd); }

void CWnd::GetClientRect(LPRECT rect) const { ::GetClientRect(m_hWnd, rect); }
void CWnd::GetWindowRect(LPRECT rect) const { ::GetWindowRect(m_hWnd, rect); }
void CWnd::ScreenToClient(LPPOINT point) const { ::ScreenToClient(m_hWnd, point); }
// A RECT lies in memory as two points, so both corners are converted in one call. The null window
// stands for the screen.
void CWnd::ScreenToClient(LPRECT rect) const { ::MapWindowPoints(nullptr, m_hWnd, (LPPOINT)rect, 2); }
void CWnd::ClientToScreen(LPPOINT point) const { ::ClientToScreen(m_hWnd, point); }
void CWnd::ClientToScreen(LPRECT rect) const { ::MapWindowPoints(m_hWnd, nullptr, (LPPOINT)rect, 2); }
void CWnd::MoveWindow(int x, int y, int w, int h, BOOL repaint) { ::MoveWindow(m_hWnd, x, y, w, h, repaint); }
void CWnd::MoveWindow(LPCRECT r, BOOL repaint) { MoveWindow(r->left, r->top, r->right - r->left, r->bottom - r->top, repaint); }
// A null pointer equals HWND_TOP and is not dereferenced, so callers that pass SWP_NOZORDER can
// give null.
BOOL CWnd::SetWindowPos(const CWnd* after, int x, int y, int cx, int cy, UINT flags)
{
    // The special values (&CWnd::wndTop and the like) are handles in disguise.
    HWND insertAfter = (UINT_PTR)after <= 2 || (INT_PTR)after == -1 || (INT_PTR)after == -2 ? (HWND)after
                                                                                           : after->m_hWnd;
    return ::SetWindowPos(m_hWnd, insertAfter, x, y, cx, cy, flags);
}
// Centres over the given window, or else over the parent of a child window or the owner of any
// other. If there is none, or it is hidden or minimized, the primary monitor's work area is used.
void CWnd::CenterWindow(CWnd* alternate)
{
    RECT self, area;
    ::GetWindowRect(m_hWnd, &self);
    HWND center = alternate ? alternate->m_hWnd : nullptr;
    if (!center) {
        DWORD style = GetStyle();
        center = (style & WS_CHILD) ? ::GetParent(m_hWnd) : ::GetWindow(m_hWnd, GW_OWNER);
    }
    if (center && ::IsWindowVisible(center) && !::IsIconic(center))
        ::GetWindowRect(center, &area);
    else
        ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    int w = self.right - self.left, h = self.bottom - self.top;
    // Half the space left over goes on each side: in an area from 0 to 1000 a window 400 wide
    // starts at 300. A window larger than the area starts before its edge.
    POINT p = {(area.left + area.right - w) / 2, (area.top + area.bottom - h) / 2};
    // The point is in screen coordinates so far, but a child window is placed in the client
    // coordinates of its parent.
    if (GetStyle() & WS_CHILD) {
        HWND parent = ::GetParent(m_hWnd);
        ::ScreenToClient(parent, &p);
    }
    ::SetWindowPos(m_hWnd, nullptr, p.x, p.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
BOOL CWnd::GetWindowPlacement(WINDOWPLACEMENT* wp) const
{
    // The system rejects the structure unless its length is set, so callers need not fill it in.
    wp->length = sizeof(WINDOWPLACEMENT);
    return ::GetWindowPlacement(m_hWnd, wp);
}
BOOL CWnd::SetWindowPlacement(const WINDOWPLACEMENT* wp) { return ::SetWindowPlacement(m_hWnd, wp); }
// Once this succeeds the system owns the region: the caller must neither use nor delete the handle
// afterwards.
int CWnd::SetWindowRgn(HRGN region, BOOL redraw) { return ::SetWindowRgn(m_hWnd, region, redraw); }
int CWnd::GetWindowRgn(HRGN region) const { return ::GetWindowRgn(m_hWnd, region); }
BOOL CWnd::SetLayeredWindowAttributes(COLORREF key, BYTE alpha, DWORD flags)
{
    return ::SetLayeredWindowAttributes(m_hWnd, key, alpha, flags);
}

void CWnd::Invalidate(BOOL erase) { ::InvalidateRect(m_hWnd, nullptr, erase); }
void CWnd::InvalidateRect(LPCRECT rect, BOOL erase) { ::InvalidateRect(m_hWnd, rect, erase); }
void CWnd::ValidateRect(LPCRECT rect) { ::ValidateRect(m_hWnd, rect); }
void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }
BOOL CWnd::RedrawWindow(LPCRECT update, CRgn* region, UINT flags)
{
    return ::RedrawWindow(m_hWnd, update, region ? (HRGN)region->m_hObject : nullptr, flags);
}
// Each device context taken here or from GetWindowDC must go back through ReleaseDC on the same
// window, which uses this window's handle for the return.
CDC* CWnd::GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }
CDC* CWnd::GetWindowDC() { return CDC::FromHandle(::GetWindowDC(m_hWnd)); }
int CWnd::ReleaseDC(CDC* dc) { return dc ? ::ReleaseDC(m_hWnd, dc->m_hDC) : 0; }
void CWnd::ScrollWindow(int dx, int dy, LPCRECT scroll, LPCRECT clip) { ::ScrollWindow(m_hWnd, dx, dy, scroll, clip); }

CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
CWnd* CWnd::SetParent(CWnd* parent) { return FromHandle(::SetParent(m_hWnd, parent ? parent->m_hWnd : nullptr)); }
// Falls back to the parent when the window has no owner, as is the case for child windows.
CWnd* CWnd::GetOwner() const
{
    HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
    return FromHandle(owner ? owner : ::GetParent(m_hWnd));
}
void CWnd::SetOwner(CWnd* owner) { ::SetWindowLongPtrW(m_hWnd, GWLP_HWNDPARENT, (LONG_PTR)(owner ? owner->m_hWnd : nullptr)); }
CWnd* CWnd::GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }
void CWnd::GetDlgItem(int id, HWND* hwnd) const { *hwnd = ::GetDlgItem(m_hWnd, id); }
int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
int CWnd::SetDlgCtrlID(int id) { return (int)::SetWindowLongPtrW(m_hWnd, GWLP_ID, id); }
// Climbs while the window has the child style, so a window that is not a child returns itself.
// Owners are not followed.
CWnd* CWnd::GetTopLevelParent() const
{
    HWND h = m_hWnd;
    while (h && (::GetWindowLongW(h, GWL_STYLE) & WS_CHILD))
        h = ::GetParent(h);
    return FromHandle(h);
}
CWnd* CWnd::GetWindow(UINT cmd) const { return FromHandle(::GetWindow(m_hWnd, cmd)); }
CWnd* CWnd::GetNextDlgTabItem(CWnd* control, BOOL previous) const
{
    return FromHandle(::GetNextDlgTabItem(m_hWnd, control ? control->m_hWnd : nullptr, previous));
}
void CWnd::SetDlgItemText(int id, LPCWSTR text) { ::SetDlgItemTextW(m_hWnd, id, text); }
// The text is emptied first, so a missing control gives an empty string and length 0, not the
// caller's old content.
int CWnd::GetDlgItemText(int id, CString& text) const
{
    HWND item = ::GetDlgItem(m_hWnd, id);
    text.Empty();
    if (item)
        FromHandle(item)->GetWindowText(text);
    return text.GetLength();
}
void CWnd::SetDlgItemInt(int id, UINT value, BOOL isSigned) { ::SetDlgItemInt(m_hWnd, id, value, isSigned); }
UINT CWnd::GetDlgItemInt(int id, BOOL* translated, BOOL isSigned) const
{
    return ::GetDlgItemInt(m_hWnd, id, translated, isSigned);
}
void CWnd::CheckDlgButton(int id, UINT check) { ::CheckDlgButton(m_hWnd, id, check); }
UINT CWnd::IsDlgButtonChecked(int id) const { return ::IsDlgButtonChecked(m_hWnd, id); }
LRESULT CWnd::SendDlgItemMessage(int id, UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::SendDlgItemMessageW(m_hWnd, id, message, wParam, lParam);
}

CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
CWnd* CWnd::GetFocus() { return FromHandle(::GetFocus()); }
CWnd* CWnd::SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
CWnd* CWnd::GetCapture() { return FromHandle(::GetCapture()); }
BOOL CWnd::ReleaseCapture() { return ::ReleaseCapture(); }
CWnd* CWnd::SetActiveWindow() { return FromHandle(::SetActiveWindow(m_hWnd)); }
CWnd* CWnd::GetActiveWindow() { return FromHandle(::GetActiveWindow()); }
BOOL CWnd::SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
void CWnd::BringWindowToTop() { ::BringWindowToTop(m_hWnd); }

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc) { return ::SetTimer(m_hWnd, id, elapse, proc); }
BOOL CWnd::KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }

// Writes the size into the caller's structure, but fMask remains the caller's job, as it selects
// which fields take effect. The result is TRUE whatever the system call returned.
BOOL CWnd::SetScrollInfo(int bar, LPSCROLLINFO info, BOOL redraw)
{
    info->cbSize = sizeof(SCROLLINFO);
    ::SetScrollInfo(m_hWnd, bar, info, redraw);
    return TRUE;
}
// Overwrites both the size and the mask in the caller's structure; only the fields the mask asks
// for are filled in.
BOOL CWnd::GetScrollInfo(int bar, LPSCROLLINFO info, UINT mask)
{
    info->cbSize = sizeof(SCROLLINFO);
    info->fMask = mask;
    return ::GetScrollInfo(m_hWnd, bar, info);
}
int CWnd::SetScrollPos(int bar, int pos, BOOL redraw) { return ::SetScrollPos(m_hWnd, bar, pos, redraw); }
int CWnd::GetScrollPos(int bar) const { return ::GetScrollPos(m_hWnd, bar); }
void CWnd::SetScrollRange(int bar, int minPos, int maxPos, BOOL redraw)
{
    ::SetScrollRange(m_hWnd, bar, minPos, maxPos, redraw);
}
void CWnd::GetScrollRange(int bar, LPINT minPos, LPINT maxPos) const { ::GetScrollRange(m_hWnd, bar, minPos, maxPos); }
// Returns the highest position the user can scroll to, or 0 if the bar cannot be read.
int CWnd::GetScrollLimit(int bar)
{
    SCROLLINFO info = {};
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE | SIF_PAGE;
    if (!::GetScrollInfo(m_hWnd, bar, &info))
        return 0;
    // The thumb covers a whole page, so its position stops one page short of the end: range 0 to
    // 99 with page 10 gives 90. With no page set the limit is the maximum itself.
    int limit = info.nMax - (info.nPage ? (int)info.nPage - 1 : 0);
    // A page larger than the range would put the limit below the minimum, so it is raised to it:
    // range 0 to 5 with page 10 gives -4 and returns 0.
    return limit < info.nMin ? info.nMin : limit;
}
void CWnd::ShowScrollBar(UINT bar, BOOL show) { ::ShowScrollBar(m_hWnd, (int)bar, show); }

CMenu* CWnd::GetSystemMenu(BOOL revert) const { return CMenu::FromHandle(::GetSystemMenu(m_hWnd, revert)); }
CMenu* CWnd::GetMenu() const { return CMenu::FromHandle(::GetMenu(m_hWnd)); }
HICON CWnd::SetIcon(HICON icon, BOOL big) { return (HICON)::SendMessageW(m_hWnd, WM_SETICON, big, (LPARAM)icon); }
HICON CWnd::GetIcon(BOOL big) const { return (HICON)::SendMessageW(m_hWnd, WM_GETICON, big, 0); }
// Without a caption the application's name is used, since the system's own substitute would be the
// title "Error".
int CWnd::MessageBox(LPCWSTR text, LPCWSTR caption, UINT type)
{
    return ::MessageBoxW(m_hWnd, text, caption ? caption : AfxGetAppName(), type);
}

// Creates, keeps or destroys the one tool tip control of this window. The window must exist, and
// enabling or disabling twice does no harm.
BOOL CWnd::EnableToolTips(BOOL enable)
{
    if (!m_hWnd)
        return FALSE;
    // The entry is taken out at once, so the lock is not held while windows are created, destroyed
    // or sent messages. Every path that keeps a control must store it again.
    HWND old = TakeToolTip(m_hWnd);
    if (!enable) {
        if (old && ::IsWindow(old))
            ::DestroyWindow(old);
        return TRUE;
    }
    // A control that is still alive is put back and reused, so a second call does not create
    // another one.
    if (old && ::IsWindow(old)) {
        ToolTips& t = TheToolTips();
        std::lock_guard<std::mutex> guard(t.lock);
        t.tips[m_hWnd] = old;
        return TRUE;
    }
    HWND tip = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_hWnd, nullptr,
                                 ::GetModuleHandleW(nullptr), nullptr);
    if (!tip)
        return FALSE;
    // One tool over the whole client area, id 0, its text asked for each time;
    // the control watches the window's mouse messages itself.
    TTTOOLINFOW info = {};
    info.cbSize = sizeof(info);
    info.uFlags = TTF_SUBCLASS | TTF_TRANSPARENT;
    info.hwnd = m_hWnd;
    info.uId = 0;
    info.rect = {0, 0, 0x7FFF, 0x7FFF};
    // With this value the control asks info.hwnd for the text through a notification. It arrives
    // in OnNotify with id 0, the id given above, so a map entry for it must cover 0.
    info.lpszText = LPSTR_TEXTCALLBACKW;
    // Without its tool the control would never show anything, so it is destroyed and not recorded.
    if (!::SendMessageW(tip, TTM_ADDTOOLW, 0, (LPARAM)&info)) {
        ::DestroyWindow(tip);
        return FALSE;
    }
    ::SendMessageW(tip, TTM_SETMAXTIPWIDTH, 0, 800);
    ::SendMessageW(tip, TTM_ACTIVATE, TRUE, 0);
    ToolTips& t = TheToolTips();
    std::lock_guard<std::mutex> guard(t.lock);
    // Recorded only after the setup is complete. The control is owned by this window, so the
    // system destroys it along with the window, and WM_NCDESTROY handling then only drops the
    // entry.
    t.tips[m_hWnd] = tip;
    return TRUE;
}
void CWnd::DragAcceptFiles(BOOL accept) { ::DragAcceptFiles(m_hWnd, accept); }
