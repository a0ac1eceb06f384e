/*
 * Works on window handles taken through GetSafeHwnd, so a null CWnd or one without a window ends
 * in no action or an empty rectangle. The sizes are derived from the two rectangle functions.
 * Record messages rest on a per-thread stack: SendRecordMessage keeps the address there while the
 * receiver runs, and the receiver asks IsOwnRecordMessage before it uses lParam.
 */
#include "CmnPch.h"
#include "WndHelper.h"

namespace {

// The records this thread is sending right now, innermost last.
thread_local std::vector<const void*> t_SentRecords;

} // namespace

// Compares handles, not CWnd pointers; null entries are skipped and a null list excepts nothing.
bool CWndHelper::I_IsException(HWND child, CNoxArray<CWnd*>* exceptions)
{
    if (!exceptions)
        return false;
    for (int i = 0; i < exceptions->GetSize(); ++i) {
        CWnd* wnd = exceptions->GetAt(i);
        if (wnd && wnd->GetSafeHwnd() == child)
            return true;
    }
    return false;
}

void CWndHelper::EnableAllChildwindows(CWnd* parent, bool enable, CNoxArray<CWnd*>* exceptions)
{
    HWND hwnd = parent ? parent->GetSafeHwnd() : nullptr;
    if (!hwnd)
        return;
    for (HWND child = ::GetWindow(hwnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (!I_IsException(child, exceptions))
            ::EnableWindow(child, enable ? TRUE : FALSE);
    }
}

void CWndHelper::ShowAllChildwindows(CWnd* parent, bool show, CNoxArray<CWnd*>* exceptions)
{
    HWND hwnd = parent ? parent->GetSafeHwnd() : nullptr;
    if (!hwnd)
        return;
    for (HWND child = ::GetWindow(hwnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (!I_IsException(child, exceptions))
            ::ShowWindow(child, show ? SW_SHOW : SW_HIDE);
    }
}

CRect CWndHelper::GetWindowRect(CWnd* wnd, CWnd* relativeTo)
{
    CRect r(0, 0, 0, 0);
    HWND hwnd = wnd ? wnd->GetSafeHwnd() : nullptr;
    if (!hwnd)
        return r;
    ::GetWindowRect(hwnd, &r);
    HWND relative = relativeTo ? relativeTo->GetSafeHwnd() : nullptr;
    // A RECT is passed as two points. In the test's family, screen (310,120,390,150) becomes
    // (210,20,290,50) for a parent whose client area starts at (100,100).
    if (relative)
        ::MapWindowPoints(nullptr, relative, (LPPOINT)&r, 2);
    return r;
}

CRect CWndHelper::GetClientRect(CWnd* wnd)
{
    CRect r(0, 0, 0, 0);
    HWND hwnd = wnd ? wnd->GetSafeHwnd() : nullptr;
    if (hwnd)
        ::GetClientRect(hwnd, &r);
    return r;
}

CSize CWndHelper::GetWindowSize(CWnd* wnd)
{
    CRect r = GetWindowRect(wnd, nullptr);
    return CSize(r.Width(), r.Height());
}

CSize CWndHelper::GetClientSize(CWnd* wnd)
{
    CRect r = GetClientRect(wnd);
    return CSize(r.Width(), r.Height());
}

LRESULT CWndHelper::SendRecordMessage(HWND target, UINT message, WPARAM wParam, const void* record)
{
    // On the same thread SendMessageW calls the window procedure directly, so the record is still
    // listed while it runs. A refusal returns 0, which a receiver may return as well.
    if (!target || !::IsWindow(target) || ::GetWindowThreadProcessId(target, nullptr) != ::GetCurrentThreadId())
        return 0;
    t_SentRecords.push_back(record);
    LRESULT result = ::SendMessageW(target, message, wParam, (LPARAM)record);
    t_SentRecords.pop_back();
    return result;
}

bool CWndHelper::IsOwnRecordMessage(LPARAM lParam)
{
    // Sent by another thread (or process): never.
    if (::InSendMessage())
        return false;
    // Posted, or sent directly without the helper: the address is unknown.
    for (const void* record : t_SentRecords) {
        // The whole stack is searched, so an outer record is still recognised during a nested
        // send.
        if ((LPARAM)record == lParam)
            return true;
    }
    return false;
}
