/*
 * Removes at most one pending message per call without waiting; left-button messages still reach
 * their window procedure through dispatch.
 */
#include "CmnPch.h"
#include "MessageQueue.h"

void CMessageQueue::Clear(HWND wnd)
{
    MSG msg;
    if (!::PeekMessageW(&msg, wnd, 0, 0, PM_REMOVE))
        return;
    if (msg.message == WM_LBUTTONDOWN || msg.message == WM_LBUTTONUP)
        ::DispatchMessageW(&msg);
}

void CMessageQueue::Clear(CWnd* wnd)
{
    if (!wnd)
        return;
    Clear(wnd->GetSafeHwnd());
}
