// Services of the framework window that its controls and dialogs build on:
// worker threads, the two framework scroll bars, the dynamic layout of
// template children and window positions saved in the registry.
#include "NoxWindow.h"
#include "NoxScrollbar.h"
#include "NoxTime.h"
#include "NoxSystemConfig.h"
#include <vector>

// ---- Worker threads ----------------------------------------------------------------

bool CNoxWindow::StartThread(UINT id, UINT value, bool periodic)
{
    // Starting an id that still runs is refused. If its worker has already ended, the old record
    // is cleared away first, so an id has at most one record in the list.
    for (int i = m_Threads.GetSize() - 1; i >= 0; --i) {
        WTINFO* t = m_Threads[i];
        if (!t || t->nID != id)
            continue;
        if (t->bRunning)
            return false;
        // EndThread deletes the record t points to, so t must not be used after this call and the
        // loop is left at once.
        EndThread(id);
        break;
    }
    WTINFO* t = new WTINFO;
    t->pWindow = this;
    t->nID = id;
    t->bPeriodic = periodic;
    // The meaning of value depends on the kind: StartThread(7, 40, true) calls every 40 ms without
    // a limit, StartThread(7, 3, false) makes three calls without a pause. A counted worker with
    // value 0 has no limit.
    t->nInterval = periodic ? value : 0;
    t->nLimit = periodic ? 0 : value;
    t->nCounter = 0;
    t->hThread = nullptr;
    // Manual reset: once set, the event stays signalled, so the worker sees the stop request
    // whenever it next looks.
    t->hStop = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    t->dwThreadID = 0;
    // Must be set before the thread exists, because the worker's loop tests it first and would end
    // without a single call.
    t->bRunning = true;
    t->bFinished = false;
    if (!t->hStop) {
        delete t;
        return false;
    }
    m_Threads.Add(t);
    // The worker works directly on this record, so the record has to outlive the thread. That is
    // why EndThread waits before it deletes.
    t->hThread = ::CreateThread(nullptr, 0, &CNoxWindow::_I_WTBase, t, 0, &t->dwThreadID);
    if (!t->hThread) {
        m_Threads.RemoveAt(m_Threads.GetSize() - 1);
        ::CloseHandle(t->hStop);
        delete t;
        return false;
    }
    return true;
}

// Runs on the worker thread and calls EventHandler_Thread there, not on the thread that owns the
// window. The last answer of the handler becomes the thread's exit code.
DWORD WINAPI CNoxWindow::_I_WTBase(LPVOID record)
{
    WTINFO* t = (WTINFO*)record;
    DWORD r = 0;
    if (!t || !t->pWindow) {
        if (t)
            t->bFinished = true;
        return 0;
    }
    // A periodic worker sleeps until its next interval is due; both kinds
    // end as soon as EndThread sets the stop event.
    unsigned long long next = CNoxTime::GetMilliSecondsTick() + t->nInterval;
    while (t->bRunning) {
        if (!t->bPeriodic) {
            // The handler gets the count from before the call. With a limit of 3 it sees 0, 1 and
            // 2, and the loop ends after the third call because nCounter has reached 3.
            unsigned long long n = t->nCounter;
            t->nCounter = n + 1;
            r = t->pWindow->EventHandler_Thread(t->nID, n, t->nLimit);
            if (t->nLimit != 0 && t->nCounter >= t->nLimit)
                t->bRunning = false;
            if (r != 0 || ::WaitForSingleObject(t->hStop, 0) == WAIT_OBJECT_0)
                t->bRunning = false;
            continue;
        }
        unsigned long long now = CNoxTime::GetMilliSecondsTick();
        // Sleeping on the stop event instead of a plain sleep lets EndThread wake the worker
        // early. After a timeout the loop reads the clock again before it calls.
        if (now < next) {
            unsigned long long wait = next - now;
            if (wait > t->nInterval)
                wait = t->nInterval; // the clock went back
            if (::WaitForSingleObject(t->hStop, (DWORD)wait) == WAIT_OBJECT_0)
                t->bRunning = false;
            continue;
        }
        unsigned long long n = t->nCounter;
        t->nCounter = n + 1;
        // now was read before this call, so intervals count from start to start: with 40 ms and a
        // handler that takes 10 ms, about 30 ms of waiting remain. A handler slower than the
        // interval is called again without a pause.
        r = t->pWindow->EventHandler_Thread(t->nID, n, 0);
        // The next call a whole interval after this one.
        next = now + t->nInterval;
        if (r != 0)
            t->bRunning = false;
        else if (t->nInterval == 0 && ::WaitForSingleObject(t->hStop, 0) == WAIT_OBJECT_0)
            t->bRunning = false;
    }
    // Set while the thread is still about to return, so bFinished does not mean that the thread
    // has gone. Only the wait on its handle proves that.
    t->bFinished = true;
    return r;
}

// Returns true when no record with this id is left, also if there never was one. The wait has no
// time limit and handles no messages, so a handler must be able to return without help from the
// calling thread.
bool CNoxWindow::EndThread(UINT id)
{
    for (int i = m_Threads.GetSize() - 1; i >= 0; --i) {
        WTINFO* t = m_Threads[i];
        if (!t || t->nID != id)
            continue;
        t->bRunning = false;
        ::SetEvent(t->hStop);
        // Waiting here would be the worker waiting for itself. The record stays in the list until
        // a later EndThread or StartThread with the same id, from another thread, removes it.
        if (t->dwThreadID == ::GetCurrentThreadId())
            return false; // asked from the worker itself: it ends when its call returns
        if (t->hThread) {
            ::WaitForSingleObject(t->hThread, INFINITE);
            ::CloseHandle(t->hThread);
        }
        ::CloseHandle(t->hStop);
        m_Threads.RemoveAt(i);
        delete t;
        return true;
    }
    return true;
}

// ---- Scroll bars ------------------------------------------------------------------------

bool CNoxWindow::SupplyScrollbar(bool horizontal, bool enable, ScrollInfo info, bool redraw)
{
    // A reference to the member pointer, so the delete and the assignments below change the
    // window's own bar. True means that a bar was made or that none is left, false that an
    // existing bar was only updated or that creation failed.
    CNoxScrollbar*& bar = horizontal ? m_pHScroll : m_pVScroll;
    bool result;
    if (!enable) {
        delete bar;
        bar = nullptr;
        result = true;
    } else if (bar) {
        bar->SetScrollInfo(info);
        return false;
    } else {
        CNoxScrollbar* made = new CNoxScrollbar;
        if (made->Create(this, horizontal, horizontal ? 70001 : 70002, true)) {
            bar = made;
            bar->SetScrollInfo(info);
            result = true;
        } else {
            delete made;
            result = false;
        }
    }
    // Also needed after a removal, because the remaining bar may now use the strip that the other
    // one occupied.
    _I_ArrangeWindow();
    if (redraw && m_hWnd)
        RedrawWindow();
    return result;
}

void CNoxWindow::EnableScrollbar(bool horizontal, bool enable)
{
    CNoxScrollbar* bar = GetScrollbar(horizontal);
    if (bar && bar->GetHWnd())
        ::EnableWindow(bar->GetHWnd(), enable);
}

bool CNoxWindow::GetScrollbarEnabled(bool horizontal) const
{
    CNoxScrollbar* bar = GetScrollbar(horizontal);
    return bar && bar->GetHWnd() && ::IsWindowEnabled(bar->GetHWnd());
}

// IsWindowVisible also looks at the parents, so a bar in a hidden window counts as not visible.
bool CNoxWindow::IsScrollbarVisible(bool horizontal) const
{
    CNoxScrollbar* bar = GetScrollbar(horizontal);
    return bar && bar->GetHWnd() && ::IsWindowVisible(bar->GetHWnd());
}

void CNoxWindow::SetScrollInfo(bool horizontal, ScrollInfo& info)
{
    CNoxScrollbar* bar = GetScrollbar(horizontal);
    if (bar)
        bar->SetScrollInfo(info);
}

// Without a bar the caller gets a default ScrollInfo, so GetScrollPos works in that case too.
CNoxWindow::ScrollInfo CNoxWindow::GetScrollInfo(bool horizontal) const
{
    CNoxScrollbar* bar = GetScrollbar(horizontal);
    return bar ? bar->GetScrollInfo() : ScrollInfo();
}

int CNoxWindow::GetScrollPos(bool horizontal) const { return GetScrollInfo(horizontal).nPos; }

// Reads the whole record, replaces the position and writes it back, which keeps range, page and
// step as they were.
void CNoxWindow::SetScrollPos(bool horizontal, int position, bool redrawWindow)
{
    CNoxScrollbar* bar = GetScrollbar(horizontal);
    if (!bar)
        return;
    ScrollInfo info = bar->GetScrollInfo();
    info.nPos = position;
    bar->SetScrollInfo(info);
    if (redrawWindow)
        RedrawWindow();
}

// The client rectangle used here already leaves out the strips of the bars, so its bottom and
// right edges are where the bars begin. In a 300 x 200 area with both bars, the horizontal one is
// 300 minus the vertical bar's width long, and the corner stays free. A true answer from
// EventHandler_SetScrollbarPos means the handler has placed that bar itself.
void CNoxWindow::_I_ArrangeWindow()
{
    CNoxRect c = GetClientRect(true);
    bool placeH = m_pHScroll && !EventHandler_SetScrollbarPos(true, m_pHScroll);
    bool placeV = m_pVScroll && !EventHandler_SetScrollbarPos(false, m_pVScroll);
    // Without SWP_NOZORDER the null handle means HWND_TOP, so the bar also moves above its sibling
    // windows.
    if (placeH && m_pHScroll->GetHWnd())
        ::SetWindowPos(m_pHScroll->GetHWnd(), nullptr, 0, c.bottom, c.right - c.left,
                       ::GetSystemMetrics(SM_CYHSCROLL), SWP_NOACTIVATE);
    if (placeV && m_pVScroll->GetHWnd())
        ::SetWindowPos(m_pVScroll->GetHWnd(), nullptr, c.right, 0, ::GetSystemMetrics(SM_CXVSCROLL),
                       c.bottom - c.top, SWP_NOACTIVATE);
}

// ---- Dynamic layout ---------------------------------------------------------------------

void CNoxWindow::_I_DynamicLayout()
{
    CNoxRect now = GetWindowRect(false);
    // Measured against the initial size, not the previous one, so repeated resizing does not add
    // up rounding errors.
    CNoxSize delta(now.Width() - m_InitialRect.Width(), now.Height() - m_InitialRect.Height());
    for (int i = 0; i < m_TemplateChildren.GetSize(); ++i)
        if (m_TemplateChildren[i])
            m_TemplateChildren[i]->_I_DynAdjust(delta);
}

// Move and Grow are percentages of the parent's change in size. A child at (10, 10, 60, 30) with
// Move.x 100 and Grow.y 100 goes to (50, 10, 100, 60) when the parent gains 40 x 30.
void CNoxWindow::_I_DynAdjust(CNoxSize& delta)
{
    if (!m_hWnd)
        return;
    if (m_Dyn.Move.x == 0 && m_Dyn.Move.y == 0 && m_Dyn.Grow.x == 0 && m_Dyn.Grow.y == 0)
        return;
    const CNoxRect& r = m_InitialRect;
    // The cast cuts towards zero: 50 percent of 3 pixels is 1.
    auto part = [](int percent, int d) { return (int)((double)percent * (double)d * 0.01); };
    int left = r.left + part(m_Dyn.Move.x, delta.cx);
    // The four lower bounds keep a child at its initial place and size when the parent becomes
    // smaller than it was at first.
    if (left < r.left)
        left = r.left;
    int top = r.top + part(m_Dyn.Move.y, delta.cy);
    if (top < r.top)
        top = r.top;
    int width = r.Width() + part(m_Dyn.Grow.x, delta.cx);
    if (width < r.Width())
        width = r.Width();
    int height = r.Height() + part(m_Dyn.Grow.y, delta.cy);
    if (height < r.Height())
        height = r.Height();
    ::SetWindowPos(m_hWnd, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RedrawWindow();
}

// ---- Saved positions ----------------------------------------------------------------------

namespace {
const char kWindowInfoKey[] = "Software\\NOX_WINDOWINFO";

// The monitors from the program's one monitor list.
std::vector<RECT> Monitors()
{
    std::vector<RECT> list;
    CNoxSystemConfig config;
    config.Read();
    for (int i = 0; i < config.GetMonitorCount(); ++i) {
        const CNoxRect& m = config.GetMonitor(i)->rcMonitor;
        list.push_back(RECT{m.left, m.top, m.right, m.bottom});
    }
    return list;
}

int MonitorOf(const std::vector<RECT>& monitors, POINT p)
{
    // PtInRect leaves out the right and bottom edges, so a window that ends exactly at the
    // monitor's right edge has two corners outside it.
    for (size_t i = 0; i < monitors.size(); ++i)
        if (::PtInRect(&monitors[i], p))
            return (int)i;
    return -1;
}
} // namespace

// Creates the key if it is missing, also when called for loading, and returns an open handle that
// the caller must close. An empty name gives null, which makes saving and loading return false.
HKEY CNoxWindow::_I_OpenWindowRegEntry(CNoxString name)
{
    if (name.IsEmpty())
        return nullptr;
    CNoxString full = CNoxString(kWindowInfoKey) + "\\" + name;
    HKEY key = nullptr;
    if (::RegCreateKeyExA(HKEY_CURRENT_USER, kWindowInfoKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) ==
        ERROR_SUCCESS)
        ::RegCloseKey(key);
    key = nullptr;
    if (::RegCreateKeyExA(HKEY_CURRENT_USER, full.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) ==
        ERROR_SUCCESS)
        ::RegCloseKey(key);
    std::wstring wide;
    for (const char* c = full.c_str(); *c; ++c)
        wide += (wchar_t)(unsigned char)*c;
    key = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, wide.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

bool CNoxWindow::SaveWindowPos(CNoxString name)
{
    if (!m_hWnd)
        return false;
    HKEY key = _I_OpenWindowRegEntry(name);
    if (!key)
        return false;
    RECT r = {};
    ::GetWindowRect(m_hWnd, &r);
    CNoxString text = CNoxString::FormatDirect("%d, %d, %d, %d", (int)r.left, (int)r.top, (int)r.right, (int)r.bottom);
    LONG rc = ::RegSetValueExA(key, "WindowPos", 0, REG_SZ, (const BYTE*)text.c_str(), (DWORD)text.GetLength());
    ::RegCloseKey(key);
    return rc == ERROR_SUCCESS;
}

bool CNoxWindow::LoadWindowPos(CNoxString name, bool keepOnMonitor)
{
    if (!m_hWnd)
        return false;
    HKEY key = _I_OpenWindowRegEntry(name);
    if (!key)
        return false;
    char buffer[1024];
    DWORD size = sizeof(buffer), type = 0;
    LONG rc = ::RegQueryValueExA(key, "WindowPos", nullptr, &type, (BYTE*)buffer, &size);
    ::RegCloseKey(key);
    // Covers a name that was never saved, and a value longer than the buffer, which the query
    // reports as an error.
    if (rc != ERROR_SUCCESS)
        return false;
    // The stored bytes need not end in a null, so the string is built from the reported size and
    // then cut at the first null, if there is one.
    std::string bytes(buffer, buffer + (size < sizeof(buffer) ? size : sizeof(buffer)));
    size_t zero = bytes.find('\0');
    if (zero != std::string::npos)
        bytes.resize(zero);
    // An empty value counts as loaded but leaves the window where it is.
    if (bytes.empty())
        return true;
    CNoxRect r = CNoxString(bytes.c_str()).ToRect();
    if (keepOnMonitor) {
        std::vector<RECT> monitors = Monitors();
        POINT corners[4] = {{r.left, r.top}, {r.right, r.top}, {r.left, r.bottom}, {r.right, r.bottom}};
        int ids[4];
        for (int i = 0; i < 4; ++i)
            ids[i] = MonitorOf(monitors, corners[i]);
        // All four corners must lie on one monitor, otherwise the rectangle is fitted below.
        // Without a monitor list it is used as stored.
        bool same = ids[0] >= 0 && ids[0] == ids[1] && ids[0] == ids[2] && ids[0] == ids[3];
        if (!same && !monitors.empty()) {
            // The first corner found on a monitor decides, in the order top left, top right,
            // bottom left, bottom right. If none is on a monitor, monitor 0 is used.
            int m = 0;
            for (int i = 0; i < 4; ++i)
                if (ids[i] >= 0) {
                    m = ids[i];
                    break;
                }
            const RECT& mon = monitors[(size_t)m];
            int w = r.Width(), h = r.Height();
            // On a monitor that ends at 1920, a window from 1870 to 1970 moves to 1820. Left and
            // top are corrected last, so a window larger than the monitor keeps its top left
            // corner in view.
            if (r.left + w > mon.right)
                r.left = mon.right - w;
            if (r.top + h > mon.bottom)
                r.top = mon.bottom - h;
            if (r.left < mon.left)
                r.left = mon.left;
            if (r.top < mon.top)
                r.top = mon.top;
            // The size was taken before the move, so fitting shifts the window but never shrinks
            // it.
            r.right = r.left + w;
            r.bottom = r.top + h;
        }
    }
    ::SetWindowPos(m_hWnd, nullptr, r.left, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, r.Width(), r.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (r.Height() != 0)
        RedrawWindow();
    return true;
}
