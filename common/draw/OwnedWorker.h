// Worker threads of the toolkit that their owner waits for: started with
// auto-delete off, so that the handle stays valid until the owner has seen
// the thread end. While waiting, the owner's thread answers messages that
// the worker sends to its windows (SetWindowPos from the worker sends to the
// window's thread), so a wait cannot deadlock on them.
#pragma once
#include "CmnDefs.h"

namespace toolkit {

inline CWinThread* StartOwnedWorker(AFX_THREADPROC proc, LPVOID param)
{
    CWinThread* thread = AfxBeginThread(proc, param, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    if (!thread)
        return nullptr;
    thread->m_bAutoDelete = FALSE;
    thread->ResumeThread();
    return thread;
}

// Waits for the end of the thread, then deletes its object; thread becomes null.
inline void JoinOwnedWorker(CWinThread*& thread)
{
    if (!thread)
        return;
    HANDLE h = thread->m_hThread;
    for (;;) {
        DWORD rc = ::MsgWaitForMultipleObjects(1, &h, FALSE, INFINITE, QS_SENDMESSAGE);
        if (rc != WAIT_OBJECT_0 + 1)
            break;
        MSG msg;
        ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
    delete thread;
    thread = nullptr;
}

} // namespace toolkit
