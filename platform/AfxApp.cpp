/*
 * Holds the process-wide module state and builds the application object, worker threads, resource
 * lookup and stored settings on it. A CWinApp puts itself into that state when constructed, so it
 * must exist before AfxWinMain, which fills in the start-up values, calls InitInstance and enters
 * Run. Worker threads go from AfxBeginThread into ThreadEntry, which runs the procedure and then
 * lets the object delete itself. Icon and cursor loading asks AfxFindResourceHandle which module
 * holds the resource.
 */
#include "AfxApp.h"
#include <process.h>
#include <mutex>
#include <vector>

// ---- Module state of the process ----------------------------------------------

namespace {
struct ModuleState
{
    std::mutex lock;
    CWinApp* app = nullptr;
    HINSTANCE instance = nullptr;
    HINSTANCE resource = nullptr;
    std::vector<HINSTANCE> modules; // registered, in order of registration
};

// The state is built on the first call, so constructors that run during static initialisation,
// such as that of CWinApp, can already use it.
ModuleState& State()
{
    static ModuleState state;
    return state;
}
} // namespace

CWinApp* AFXAPI AfxGetApp() { return State().app; }

CWnd* AFXAPI AfxGetMainWnd()
{
    CWinApp* app = AfxGetApp();
    return app ? app->GetMainWnd() : nullptr;
}

LPCWSTR AFXAPI AfxGetAppName()
{
    CWinApp* app = AfxGetApp();
    return app ? app->m_pszAppName : L"";
}

HINSTANCE AFXAPI AfxGetInstanceHandle()
{
    ModuleState& s = State();
    return s.instance ? s.instance : ::GetModuleHandleW(nullptr);
}

HINSTANCE AFXAPI AfxGetResourceHandle()
{
    ModuleState& s = State();
    return s.resource ? s.resource : AfxGetInstanceHandle();
}

void AFXAPI AfxSetResourceHandle(HINSTANCE module) { State().resource = module; }

void AFXAPI AfxRegisterResourceModule(HINSTANCE module)
{
    ModuleState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    for (HINSTANCE m : s.modules)
        if (m == module)
            return;
    s.modules.push_back(module);
}

void AFXAPI AfxUnregisterResourceModule(HINSTANCE module)
{
    ModuleState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    for (size_t i = 0; i < s.modules.size(); ++i)
        if (s.modules[i] == module) {
            s.modules.erase(s.modules.begin() + (ptrdiff_t)i);
            return;
        }
}

// Returns the first module that has the resource. When none has it the current resource module
// comes back, so the result does not prove that the resource exists.
HINSTANCE AFXAPI AfxFindResourceHandle(LPCWSTR name, LPCWSTR type)
{
    HINSTANCE current = AfxGetResourceHandle();
    if (::FindResourceW(current, name, type))
        return current;
    ModuleState& s = State();
    // The list is copied under the lock and searched after its release, so registration does not
    // wait for resource lookups.
    std::vector<HINSTANCE> modules;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        modules = s.modules;
    }
    for (HINSTANCE m : modules)
        if (::FindResourceW(m, name, type))
            return m;
    HINSTANCE program = AfxGetInstanceHandle();
    if (::FindResourceW(program, name, type))
        return program;
    return current;
}

// ---- Exceptions and critical sections -----------------------------------------

CResourceException::CResourceException() : CException(L"A required resource was unavailable.") {}
void AFXAPI AfxThrowResourceException() { throw new CResourceException(); }

CCriticalSection::CCriticalSection()
{
    if (!::InitializeCriticalSectionAndSpinCount(&m_sect, 0))
        AfxThrowMemoryException();
}
CCriticalSection::~CCriticalSection() { ::DeleteCriticalSection(&m_sect); }
BOOL CCriticalSection::Lock()
{
    ::EnterCriticalSection(&m_sect);
    return TRUE;
}
BOOL CCriticalSection::Lock(DWORD) { return Lock(); }
BOOL CCriticalSection::Unlock()
{
    ::LeaveCriticalSection(&m_sect);
    return TRUE;
}

void AFXAPI AfxEnableControlContainer() {}

// ---- CWinThread ---------------------------------------------------------------

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)

namespace {
// The worker object of the calling thread, null on threads that ThreadEntry did not start;
// AfxEndThread finds its object through it.
thread_local CWinThread* t_currentThread = nullptr;

unsigned __stdcall ThreadEntry(void* param)
{
    CWinThread* thread = (CWinThread*)param;
    t_currentThread = thread;
    UINT code = thread->m_pfnThreadProc ? thread->m_pfnThreadProc(thread->m_pThreadParams) : 0;
    // Cleared before the object may go, so that no pointer to a deleted object stays behind. The
    // exit code is already in a local variable, since thread cannot be read after Delete.
    t_currentThread = nullptr;
    if (thread->m_bAutoDelete)
        thread->Delete();
    return code;
}
} // namespace

CWinThread::CWinThread()
    : m_hThread(nullptr), m_nThreadID(0), m_bAutoDelete(TRUE), m_pMainWnd(nullptr), m_pfnThreadProc(nullptr),
      m_pThreadParams(nullptr)
{
}

CWinThread::CWinThread(AFX_THREADPROC proc, LPVOID param) : CWinThread()
{
    m_pfnThreadProc = proc;
    m_pThreadParams = param;
}

CWinThread::~CWinThread()
{
    if (m_hThread)
        ::CloseHandle(m_hThread);
}

BOOL CWinThread::CreateThread(DWORD flags, UINT stackSize, LPSECURITY_ATTRIBUTES security)
{
    unsigned id = 0;
    // Created suspended, so that the handle is stored before the thread may
    // end and delete its object.
    uintptr_t h = _beginthreadex(security, stackSize, &ThreadEntry, this, CREATE_SUSPENDED, &id);
    if (!h)
        return FALSE;
    m_hThread = (HANDLE)h;
    m_nThreadID = id;
    // Nothing after the resume may touch members, because the thread can end and delete this
    // object at once.
    if (!(flags & CREATE_SUSPENDED))
        ::ResumeThread(m_hThread);
    return TRUE;
}

DWORD CWinThread::ResumeThread() { return ::ResumeThread(m_hThread); }
DWORD CWinThread::SuspendThread() { return ::SuspendThread(m_hThread); }
int CWinThread::GetThreadPriority() { return ::GetThreadPriority(m_hThread); }
BOOL CWinThread::SetThreadPriority(int priority) { return ::SetThreadPriority(m_hThread, priority); }
CWnd* CWinThread::GetMainWnd() { return m_pMainWnd; }
void CWinThread::Delete()
{
    if (m_bAutoDelete)
        delete this;
}

CWinThread* AFXAPI AfxBeginThread(AFX_THREADPROC proc, LPVOID param, int priority, UINT stackSize, DWORD flags,
                                  LPSECURITY_ATTRIBUTES security)
{
    CWinThread* thread = new CWinThread(proc, param);
    // Kept suspended whatever the caller asked, so the priority is set while the object surely
    // still exists. After the resume an auto-delete object may vanish at any time; a caller who
    // needs it later passes CREATE_SUSPENDED, clears m_bAutoDelete and resumes the thread itself.
    if (!thread->CreateThread(flags | CREATE_SUSPENDED, stackSize, security)) {
        delete thread;
        return nullptr;
    }
    thread->SetThreadPriority(priority);
    if (!(flags & CREATE_SUSPENDED))
        thread->ResumeThread();
    return thread;
}

void AFXAPI AfxEndThread(UINT exitCode, BOOL deleteObject)
{
    // Control does not return to ThreadEntry, so its clean-up is repeated here. Destructors of C++
    // objects still on the thread's stack do not run.
    CWinThread* thread = t_currentThread;
    t_currentThread = nullptr;
    if (thread && deleteObject && thread->m_bAutoDelete)
        thread->Delete();
    _endthreadex(exitCode);
    for (;;) {
    }
}

// ---- CWinApp ------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

CWinApp::CWinApp(LPCWSTR appName)
    : m_hInstance(nullptr), m_lpCmdLine(nullptr), m_nCmdShow(SW_SHOWNORMAL), m_pszAppName(nullptr),
      m_pszRegistryKey(nullptr), m_pszProfileName(nullptr), m_dwRestartManagerSupportFlags(0),
      m_nWaitCursorCount(0), m_hcurWaitCursorRestore(nullptr)
{
    // The object is normally static and not allocated by AfxBeginThread, so Delete must not free
    // it.
    m_bAutoDelete = FALSE;
    State().app = this;
    m_hInstance = ::GetModuleHandleW(nullptr);
    m_nThreadID = ::GetCurrentThreadId();
    if (appName)
        m_strAppName = appName;
    else {
        // The program's file title, as MFC takes it without an application name.
        wchar_t path[MAX_PATH] = {0};
        ::GetModuleFileNameW(nullptr, path, MAX_PATH);
        CString title(path);
        // For C:\Tools\Demo.exe the last slash is at 8, leaving Demo.exe; the dot at 4 then leaves
        // Demo. A dot at 0 is kept, as cutting there would leave an empty name.
        int slash = title.ReverseFind(L'\\');
        if (title.ReverseFind(L'/') > slash)
            slash = title.ReverseFind(L'/');
        title = title.Mid(slash + 1);
        int dot = title.ReverseFind(L'.');
        if (dot > 0)
            title = title.Left(dot);
        m_strAppName = title;
    }
    // Points into m_strAppName, so it must be taken again whenever that string changes.
    m_pszAppName = m_strAppName.GetString();
}

CWinApp::~CWinApp()
{
    // An application object constructed later may have taken the place and must stay registered.
    if (State().app == this)
        State().app = nullptr;
}

BOOL CWinApp::InitInstance() { return TRUE; }
int CWinApp::ExitInstance() { return 0; }

int CWinApp::Run()
{
    MSG msg;
    int code = 0;
    for (;;) {
        AfxThreadIdle();
        BOOL r = ::GetMessageW(&msg, nullptr, 0, 0);
        // GetMessageW answers 0 for WM_QUIT and -1 for an error; an error ends the loop with code
        // 0.
        if (r == 0) {
            code = (int)msg.wParam;
            break;
        }
        if (r < 0)
            break;
        if (!CWnd::WalkPreTranslateTree(nullptr, &msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
    int exitCode = ExitInstance();
    // A non-zero result of ExitInstance wins: after PostQuitMessage(3), results of 0 and 5 give 3
    // and 5.
    return exitCode ? exitCode : code;
}

void CWinApp::SetRegistryKey(LPCWSTR key)
{
    m_strRegistryKey = key ? key : L"";
    m_pszRegistryKey = m_strRegistryKey.GetString();
}

namespace {
// Gives a full path, because the profile functions look for a bare file name in the Windows
// directory.
CString IniPath(const CString& appName)
{
    wchar_t path[MAX_PATH] = {0};
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    CString p(path);
    int slash = p.ReverseFind(L'\\');
    return p.Left(slash + 1) + appName + L".ini";
}
} // namespace

CString CWinApp::GetProfileString(LPCWSTR section, LPCWSTR entry, LPCWSTR defaultValue)
{
    // With a registry key set the ini file is not consulted, even if the value is missing.
    if (!m_strRegistryKey.IsEmpty()) {
        CString key = L"Software\\" + m_strRegistryKey + L"\\" + m_strAppName + L"\\" + section;
        HKEY h = nullptr;
        CString result = defaultValue ? defaultValue : L"";
        if (::RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_READ, &h) == ERROR_SUCCESS) {
            DWORD type = 0, bytes = 0;
            if (::RegQueryValueExW(h, entry, nullptr, &type, nullptr, &bytes) == ERROR_SUCCESS && type == REG_SZ) {
                // One character more than stored, since registry text may lack its terminator:
                // three letters without one take 6 bytes and get 4 characters, the last staying
                // zero.
                std::vector<wchar_t> buf(bytes / sizeof(wchar_t) + 1, 0);
                if (::RegQueryValueExW(h, entry, nullptr, &type, (BYTE*)buf.data(), &bytes) == ERROR_SUCCESS)
                    result = buf.data();
            }
            ::RegCloseKey(h);
        }
        return result;
    }
    wchar_t buffer[4096] = {0};
    ::GetPrivateProfileStringW(section, entry, defaultValue ? defaultValue : L"", buffer, 4096,
                               IniPath(m_strAppName));
    return CString(buffer);
}

// A null value removes the entry in both stores. In the registry, removing one that is not there
// returns FALSE.
BOOL CWinApp::WriteProfileString(LPCWSTR section, LPCWSTR entry, LPCWSTR value)
{
    if (!m_strRegistryKey.IsEmpty()) {
        CString key = L"Software\\" + m_strRegistryKey + L"\\" + m_strAppName + L"\\" + section;
        HKEY h = nullptr;
        if (::RegCreateKeyExW(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_WRITE, nullptr, &h, nullptr) != ERROR_SUCCESS)
            return FALSE;
        LONG r = value ? ::RegSetValueExW(h, entry, 0, REG_SZ, (const BYTE*)value,
                                          (DWORD)((lstrlenW(value) + 1) * sizeof(wchar_t)))
                       : ::RegDeleteValueW(h, entry);
        ::RegCloseKey(h);
        return r == ERROR_SUCCESS;
    }
    return ::WritePrivateProfileStringW(section, entry, value, IniPath(m_strAppName));
}

HICON CWinApp::LoadIcon(UINT id) const { return LoadIcon(MAKEINTRESOURCEW(id)); }
HICON CWinApp::LoadIcon(LPCWSTR name) const
{
    // LoadIconW looks up the icon group, not the single images, so the search uses the group type.
    return ::LoadIconW(AfxFindResourceHandle(name, (LPCWSTR)RT_GROUP_ICON), name);
}
HICON CWinApp::LoadStandardIcon(LPCWSTR name) const { return ::LoadIconW(nullptr, name); }
HCURSOR CWinApp::LoadCursor(UINT id) const
{
    return ::LoadCursorW(AfxFindResourceHandle(MAKEINTRESOURCEW(id), (LPCWSTR)RT_GROUP_CURSOR), MAKEINTRESOURCEW(id));
}
HCURSOR CWinApp::LoadStandardCursor(LPCWSTR name) const { return ::LoadCursorW(nullptr, name); }

// Wait cursors nest by count, and only the first begin saves the cursor to restore. Calls of 1, 1,
// -1, -1 give counts 1, 2, 1, 0, and the saved cursor returns at 0. A code of 0 sets the cursor
// again without changing the nesting.
void CWinApp::DoWaitCursor(int code)
{
    m_nWaitCursorCount += code;
    if (m_nWaitCursorCount > 0) {
        HCURSOR previous = ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
        if (code > 0 && m_nWaitCursorCount == 1)
            m_hcurWaitCursorRestore = previous;
    } else {
        // Surplus end calls must not leave a negative count, which would swallow the next begin.
        m_nWaitCursorCount = 0;
        ::SetCursor(m_hcurWaitCursorRestore ? m_hcurWaitCursorRestore : ::LoadCursorW(nullptr, IDC_ARROW));
    }
}

int AFXAPI AfxWinMain(HINSTANCE instance, LPWSTR cmdLine, int cmdShow)
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return -1;
    ModuleState& s = State();
    s.instance = instance;
    app->m_hInstance = instance;
    app->m_lpCmdLine = cmdLine;
    app->m_nCmdShow = cmdShow;
    if (!app->InitInstance())
        return app->ExitInstance();
    return app->Run();
}
