// CProgrammerBase: a programming back end, which programs one software entry
// into the device on the bench. The progress dialog's worker thread creates
// one back end per entry, runs it once and destroys it. Log lines go to the
// dialog's window as WM_PROGRAMMER_LOG (warnings WM_PROGRAMMER_WARNING,
// errors WM_PROGRAMMER_ERROR) by SendMessage, with the address of a CString
// in lParam that lives only for the call.
#pragma once
#include "ProgrammerTypes.h"

#define WM_PROGRAMMER_LOG 0x43C
#define WM_PROGRAMMER_WARNING 0x43D
#define WM_PROGRAMMER_ERROR 0x43E

class CMN_API CProgrammerBase
{
public:
    // dialog: the progress dialog (owner of boxes, receiver of log lines);
    // entry: owned by the batch's list, the back end may change its
    // Programmer and Cpu texts.
    CProgrammerBase(CWnd* dialog, PROGRAMMER_SOFT_DATA* entry, PROGRAMMER_CALLBACK callback, void* user);
    virtual ~CProgrammerBase();
    CProgrammerBase(const CProgrammerBase&) = delete;
    CProgrammerBase& operator=(const CProgrammerBase&) = delete;

    // The result of the whole entry, 0 for success.
    virtual int Run() = 0;
    // Asks a running Run to stop; may come from another thread.
    virtual void Abort() = 0;

    bool IsValid() const { return m_bValid != 0; }
    int GetResultCode() const { return m_nResultCode; }

protected:
    void Log(CString text);
    void LogDone();
    // Raises a host event; false when no callback is installed or it says no.
    bool I_Ask(ProgrammerCallbackType type, void* data);
    HWND I_DialogWindow() const;
    // A message box owned by the dialog (the program's caption when none is given).
    int I_Box(LPCWSTR text, LPCWSTR caption, UINT type);

    CWnd* m_pDialog;
    PROGRAMMER_SOFT_DATA* m_pData;
    volatile int m_nResultCode;
    BYTE m_bRunning;
    BYTE m_bValid;
    HANDLE m_hOutputRead;
    HANDLE m_hOutputWrite;
    PROCESS_INFORMATION m_ProcessInfo;
    PROGRAMMER_CALLBACK m_pCallback;
    void* m_pUser;
};
