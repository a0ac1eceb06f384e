// The application object, threads and the module state of the process.
//
// The layer lives in one DLL, so the application object, the main-window
// pointer and the resource chain exist once per process and are the same
// for the program and the class library. Resources are found in "the module
// that holds them": the current resource module first, then every module
// that registered itself (the class library does at load), then the program.
#pragma once
#include "AfxDefs.h"
#include "AfxObject.h"
#include "AfxString.h"
#include "AfxWin.h"
#include "AfxException.h"

class PLATFORM_API CWinThread : public CCmdTarget
{
    DECLARE_DYNAMIC(CWinThread)
public:
    CWinThread();
    CWinThread(AFX_THREADPROC proc, LPVOID param);
    ~CWinThread() override;

    BOOL CreateThread(DWORD flags = 0, UINT stackSize = 0, LPSECURITY_ATTRIBUTES security = nullptr);
    DWORD ResumeThread();
    DWORD SuspendThread();
    int GetThreadPriority();
    BOOL SetThreadPriority(int priority);
    operator HANDLE() const { return m_hThread; }

    HANDLE m_hThread;
    DWORD m_nThreadID;
    // With auto-delete (the default) the object deletes itself when its
    // thread ends; without, the owner waits on m_hThread and deletes it.
    BOOL m_bAutoDelete;
    CWnd* m_pMainWnd;

    AFX_THREADPROC m_pfnThreadProc;
    LPVOID m_pThreadParams;

    virtual CWnd* GetMainWnd();
    virtual void Delete();
};

class PLATFORM_API CWinApp : public CWinThread
{
    DECLARE_DYNAMIC(CWinApp)
public:
    // The one application object of the process; constructed during static
    // initialisation of the program.
    explicit CWinApp(LPCWSTR appName = nullptr);
    ~CWinApp() override;

    virtual BOOL InitInstance();
    virtual int ExitInstance();
    // Message loop until WM_QUIT, then ExitInstance.
    virtual int Run();

    void SetRegistryKey(LPCWSTR key);
    // Profile strings: under HKCU\Software\<registry key>\<application name>
    // when a registry key is set, otherwise in <application name>.ini beside the program.
    CString GetProfileString(LPCWSTR section, LPCWSTR entry, LPCWSTR defaultValue = nullptr);
    BOOL WriteProfileString(LPCWSTR section, LPCWSTR entry, LPCWSTR value);
    HICON LoadIcon(UINT id) const;
    HICON LoadIcon(LPCWSTR name) const;
    HICON LoadStandardIcon(LPCWSTR name) const;
    HCURSOR LoadCursor(UINT id) const;
    HCURSOR LoadStandardCursor(LPCWSTR name) const;
    void DoWaitCursor(int code); // 1 begin, -1 end, 0 restore

    HINSTANCE m_hInstance;
    LPWSTR m_lpCmdLine;
    int m_nCmdShow;
    LPCWSTR m_pszAppName;
    LPCWSTR m_pszRegistryKey;
    LPCWSTR m_pszProfileName;
    DWORD m_dwRestartManagerSupportFlags;

protected:
    int m_nWaitCursorCount;
    HCURSOR m_hcurWaitCursorRestore;
    CString m_strAppName;
    CString m_strRegistryKey;
    CString m_strProfileName;
};

#define AFX_RESTART_MANAGER_SUPPORT_RESTART 0x01

PLATFORM_API CWinApp* AFXAPI AfxGetApp();
PLATFORM_API CWnd* AFXAPI AfxGetMainWnd();
PLATFORM_API LPCWSTR AFXAPI AfxGetAppName();

// Module state.
PLATFORM_API HINSTANCE AFXAPI AfxGetInstanceHandle();
PLATFORM_API HINSTANCE AFXAPI AfxGetResourceHandle();
PLATFORM_API void AFXAPI AfxSetResourceHandle(HINSTANCE module);
PLATFORM_API HINSTANCE AFXAPI AfxFindResourceHandle(LPCWSTR name, LPCWSTR type);
// A module whose resources the chain searches (the class library registers itself).
PLATFORM_API void AFXAPI AfxRegisterResourceModule(HINSTANCE module);
PLATFORM_API void AFXAPI AfxUnregisterResourceModule(HINSTANCE module);

// The program's entry: runs the application object's InitInstance, then its
// message loop when InitInstance returned TRUE, and returns ExitInstance's code.
PLATFORM_API int AFXAPI AfxWinMain(HINSTANCE instance, LPWSTR cmdLine, int cmdShow);

// Worker threads: running at once, normal priority, default stack.
PLATFORM_API CWinThread* AFXAPI AfxBeginThread(AFX_THREADPROC proc, LPVOID param, int priority = THREAD_PRIORITY_NORMAL,
                                               UINT stackSize = 0, DWORD flags = 0,
                                               LPSECURITY_ATTRIBUTES security = nullptr);
// Ends the calling worker thread with the code; its object is deleted when auto-delete is set.
[[noreturn]] PLATFORM_API void AFXAPI AfxEndThread(UINT exitCode, BOOL deleteObject = TRUE);

// Start-up calls without effect here.
PLATFORM_API void AFXAPI AfxEnableControlContainer();

class PLATFORM_API CResourceException : public CException
{
public:
    CResourceException();
};
[[noreturn]] PLATFORM_API void AFXAPI AfxThrowResourceException();

// Critical section; the constructor throws when the system cannot start one.
class PLATFORM_API CCriticalSection
{
public:
    CCriticalSection();
    ~CCriticalSection();
    CCriticalSection(const CCriticalSection&) = delete;
    CCriticalSection& operator=(const CCriticalSection&) = delete;
    BOOL Lock();
    BOOL Lock(DWORD timeout);
    BOOL Unlock();
    operator CRITICAL_SECTION*() { return &m_sect; }
    CRITICAL_SECTION m_sect;
};
