/*
 * Stores a window's placement as text in the application profile, restores it after checking it,
 * and moves windows that lie outside the monitors back onto them. Save and Load share the
 * application name as section and the window name as entry. Load passes the text through
 * ReadPlacement before the window is touched, then may call BringToScreen, which relies on the
 * monitor survey in GetFullDesktopSize. An optional worker thread runs the same correction
 * periodically on popup windows below a root window; it works on the manager itself, so it has to
 * be stopped before the manager goes away.
 */
#include "WindowPositionManager.h"
#include "OwnedWorker.h"
#include "NoxSystemConfig.h"
#include <algorithm>
#include <climits>
#include <cwchar>

class CWindowPositionManager::CWindowPositionManagerImpl
{
public:
    CString m_strWindowName;
    CString m_strAppName;
    // Scratch of a desktop survey.
    CRgn* m_pRegion = nullptr;
    // Scales only the region of a survey, not the bounds or the monitor list.
    double m_dZoom = 1.0;
    CArray<CRect, CRect&>* m_pMonitors = nullptr;
    CRect m_rcBounds;
    // Read by Load alone: false keeps the window's current size and takes just the position from
    // the stored text.
    bool m_bResize = true;
};

namespace {
// Shared by all managers and not owned: the array must stay alive while it is set here. Null
// selects the system's list.
const CArray<CRect, CRect&>* s_pMonitorSource = nullptr;

// The monitor rectangles in the system's order, from the one monitor list
// of the program (or from the list a test handed in).
void CollectMonitors(CArray<CRect, CRect&>& out)
{
    out.RemoveAll();
    if (s_pMonitorSource) {
        for (INT_PTR i = 0; i < s_pMonitorSource->GetSize(); ++i) {
            CRect r = s_pMonitorSource->GetAt(i);
            out.Add(r);
        }
        return;
    }
    // Read again on each call, so no monitor list is cached here between surveys.
    CNoxSystemConfig config;
    config.Read();
    for (int i = 0; i < config.GetMonitorCount(); ++i) {
        const CNoxRect& m = config.GetMonitor(i)->rcMonitor;
        CRect r(m.left, m.top, m.right, m.bottom);
        out.Add(r);
    }
}
} // namespace

void CWindowPositionManager::SetMonitorSource(const CArray<CRect, CRect&>* monitors) { s_pMonitorSource = monitors; }

// The delete stands where the Impl type is fully defined; the destructor reaches it through
// m_pDeleter.
void CWindowPositionManager::DeleteImpl(CWindowPositionManagerImpl* impl) { delete impl; }

CWindowPositionManager::CWindowPositionManager() : CWindowPositionManager(CString(), CString()) {}

CWindowPositionManager::CWindowPositionManager(CString appName, CString windowName)
    : m_pDeleter(&CWindowPositionManager::DeleteImpl), m_pImpl(new CWindowPositionManagerImpl),
      m_pCollectorRoot(nullptr), m_bCollectorRun(false), m_pCollectorThread(nullptr)
{
    // An empty application name is replaced only here; SetAppName stores what it is given.
    if (appName.IsEmpty())
        appName = AfxGetAppName();
    m_pImpl->m_strAppName = appName;
    m_pImpl->m_strWindowName = windowName;
}

CWindowPositionManager::~CWindowPositionManager()
{
    // The worker uses m_pImpl through GetFullDesktopSize, so it is stopped before the Impl is
    // deleted.
    I_StopCollector();
    m_pDeleter(m_pImpl);
}

void CWindowPositionManager::SetWindowName(CString name) { m_pImpl->m_strWindowName = name; }
CString CWindowPositionManager::GetWindowName() const { return m_pImpl->m_strWindowName; }
void CWindowPositionManager::SetAppName(CString name) { m_pImpl->m_strAppName = name; }
CString CWindowPositionManager::GetAppName() const { return m_pImpl->m_strAppName; }
void CWindowPositionManager::SetResize(bool resize) { m_pImpl->m_bResize = resize; }

// The order of the ten numbers is the storage format, and ParsePlacement and ReadPlacement pick
// them by index, so all three must change together. For example, "0,1,-1,-1,-1,-1,100,50,900,650"
// is a normal window of 800 x 600 at (100, 50). The length member is not stored.
CString CWindowPositionManager::FormatPlacement(const WINDOWPLACEMENT& p)
{
    CString text;
    text.Format(L"%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", p.flags, p.showCmd, p.ptMinPosition.x, p.ptMinPosition.y,
                p.ptMaxPosition.x, p.ptMaxPosition.y, p.rcNormalPosition.left, p.rcNormalPosition.top,
                p.rcNormalPosition.right, p.rcNormalPosition.bottom);
    return text;
}

// The lenient reader: missing fields become 0 and anything after the tenth is ignored. "0,1,-1"
// gives showCmd 1, ptMinPosition.x -1 and zeros elsewhere. Load uses the strict ReadPlacement
// instead.
void CWindowPositionManager::ParsePlacement(CString text, WINDOWPLACEMENT& p)
{
    int values[10] = {};
    for (int i = 0; i < 10; ++i) {
        int comma = text.Find(L',');
        CString part = comma >= 0 ? text.Left(comma) : text;
        text = comma >= 0 ? text.Mid(comma + 1) : CString();
        part.Trim();
        values[i] = _wtoi(part);
    }
    p.length = sizeof(WINDOWPLACEMENT);
    p.flags = (UINT)values[0];
    p.showCmd = (UINT)values[1];
    p.ptMinPosition.x = values[2];
    p.ptMinPosition.y = values[3];
    p.ptMaxPosition.x = values[4];
    p.ptMaxPosition.y = values[5];
    p.rcNormalPosition.left = values[6];
    p.rcNormalPosition.top = values[7];
    p.rcNormalPosition.right = values[8];
    p.rcNormalPosition.bottom = values[9];
}

// Every check comes before the first write to p, so a false return leaves the caller's structure
// as it was.
bool CWindowPositionManager::ReadPlacement(CString text, WINDOWPLACEMENT& p)
{
    // Ten whole numbers separated by commas, nothing else.
    int values[10] = {};
    for (int i = 0; i < 10; ++i) {
        int comma = text.Find(L',');
        // A comma must follow each field but the last. Nine fields fail at i = 8, where the comma
        // is missing, and eleven fail at i = 9, where there is one too many.
        if ((comma < 0) != (i == 9))
            return false;
        CString part = comma >= 0 ? text.Left(comma) : text;
        text = comma >= 0 ? text.Mid(comma + 1) : CString();
        part.Trim();
        // wcstoll would turn an empty field into 0 without complaint.
        if (part.IsEmpty())
            return false;
        wchar_t* end = nullptr;
        const long long value = wcstoll(part, &end, 10);
        // Trailing characters such as the "x" in "12x" leave end short of the terminator. The
        // value is parsed as 64 bits so that one beyond int is refused rather than cut down.
        if (!end || *end != 0 || value < INT_MIN || value > INT_MAX)
            return false;
        values[i] = (int)value;
    }
    // A hidden window, or a show command Windows does not know, would leave
    // the user without the window.
    if (values[1] < SW_SHOWNORMAL || values[1] > SW_FORCEMINIMIZE)
        return false;
    // An empty or inverted rectangle, or one beyond any desktop.
    const int left = values[6], top = values[7], right = values[8], bottom = values[9];
    const int kLimit = 32767;
    // As right exceeds left and bottom exceeds top, limiting one side of each pair in each
    // direction bounds all four edges.
    if (right <= left || bottom <= top || left < -kLimit || top < -kLimit || right > kLimit || bottom > kLimit)
        return false;
    // Larger than the whole desktop, or smaller than any window may be made
    // by the user: a text the program never wrote, and the system would put
    // such a window off the screen or at its minimum size.
    const long long width = (long long)right - left, height = (long long)bottom - top;
    if (width < GetSystemMetrics(SM_CXMINTRACK) || height < GetSystemMetrics(SM_CYMINTRACK))
        return false;
    CArray<CRect, CRect&> monitors;
    CollectMonitors(monitors);
    // The size test is skipped when no monitor is known. Otherwise it compares with the rectangle
    // around all monitors: two of 1920 x 1080 side by side allow a width of up to 3840. Only the
    // size is judged here; the position is left to BringToScreen.
    if (monitors.GetSize() > 0) {
        CRect desktop = monitors[0];
        for (INT_PTR i = 1; i < monitors.GetSize(); ++i) {
            desktop.left = std::min<LONG>(desktop.left, monitors[i].left);
            desktop.top = std::min<LONG>(desktop.top, monitors[i].top);
            desktop.right = std::max<LONG>(desktop.right, monitors[i].right);
            desktop.bottom = std::max<LONG>(desktop.bottom, monitors[i].bottom);
        }
        if (width > desktop.Width() || height > desktop.Height())
            return false;
    }
    // Sets p.length, which the assignments below do not cover.
    ParsePlacement(CString(), p);
    // Bits other than these three flags are dropped instead of causing a refusal.
    p.flags = (UINT)values[0] & (WPF_SETMINPOSITION | WPF_RESTORETOMAXIMIZED | WPF_ASYNCWINDOWPLACEMENT);
    p.showCmd = (UINT)values[1];
    // A window closed while minimised comes back normal.
    if (p.showCmd == SW_SHOWMINIMIZED || p.showCmd == SW_MINIMIZE || p.showCmd == SW_SHOWMINNOACTIVE ||
        p.showCmd == SW_FORCEMINIMIZE)
        p.showCmd = SW_SHOWNORMAL;
    p.ptMinPosition.x = values[2];
    p.ptMinPosition.y = values[3];
    p.ptMaxPosition.x = values[4];
    p.ptMaxPosition.y = values[5];
    p.rcNormalPosition.left = left;
    p.rcNormalPosition.top = top;
    p.rcNormalPosition.right = right;
    p.rcNormalPosition.bottom = bottom;
    return true;
}

bool CWindowPositionManager::Save(CWnd* window)
{
    if (!window || !window->GetSafeHwnd())
        return false;
    // The title is kept in the manager, so later calls use the same entry even if the title
    // changes or another window is passed, until SetWindowName replaces it.
    if (m_pImpl->m_strWindowName.IsEmpty())
        window->GetWindowText(m_pImpl->m_strWindowName);
    WINDOWPLACEMENT p = {};
    p.length = sizeof(p);
    if (!window->GetWindowPlacement(&p))
        return false;
    CWinApp* app = AfxGetApp();
    if (!app)
        return false;
    return app->WriteProfileString(m_pImpl->m_strAppName, m_pImpl->m_strWindowName, FormatPlacement(p)) != FALSE;
}

bool CWindowPositionManager::Save(CWnd* window, CString windowName)
{
    SetWindowName(windowName);
    return Save(window);
}

// A false return means the window was not changed: no valid window, no application object, nothing
// stored, or a text that ReadPlacement refused.
bool CWindowPositionManager::Load(CWnd* window, bool bringToScreen)
{
    if (!window || !window->GetSafeHwnd())
        return false;
    if (m_pImpl->m_strWindowName.IsEmpty())
        window->GetWindowText(m_pImpl->m_strWindowName);
    CWinApp* app = AfxGetApp();
    if (!app)
        return false;
    CString text = app->GetProfileString(m_pImpl->m_strAppName, m_pImpl->m_strWindowName, L"");
    if (text.IsEmpty())
        return false;
    WINDOWPLACEMENT p = {};
    if (!ReadPlacement(text, p))
        return false;
    if (!m_pImpl->m_bResize) {
        CRect current;
        window->GetWindowRect(&current);
        // Stored 100,50,900,650 with a current window of 400 x 300 becomes 100,50,500,350.
        p.rcNormalPosition.right = p.rcNormalPosition.left + current.Width();
        p.rcNormalPosition.bottom = p.rcNormalPosition.top + current.Height();
    }
    window->SetWindowPlacement(&p);
    // Runs after the placement is set because it measures the window where it now stands. It only
    // moves the window, since resize is false.
    if (bringToScreen)
        BringToScreen(window, false, false);
    return true;
}

bool CWindowPositionManager::Load(CWnd* window, CString windowName, bool bringToScreen)
{
    SetWindowName(windowName);
    return Load(window, bringToScreen);
}

// Returns the rectangle around all monitors and, where the caller passes them, fills a region and
// a list. The region follows the real outline: with 1920 x 1080 at (0, 0) and 1280 x 720 at (1920,
// 0), the point (2500, 900) is inside the returned rectangle but outside the region.
CRect CWindowPositionManager::GetFullDesktopSize(CRgn* region, double zoom, CArray<CRect, CRect&>* monitors)
{
    m_pImpl->m_pRegion = region;
    m_pImpl->m_dZoom = zoom;
    m_pImpl->m_pMonitors = monitors;
    // The bounds live in the Impl between calls and would otherwise keep the extent of an earlier
    // survey. Starting from zero, the result includes the origin, and is empty when there are no
    // monitors.
    m_pImpl->m_rcBounds.SetRect(0, 0, 0, 0);
    CArray<CRect, CRect&> all;
    CollectMonitors(all);
    if (region) {
        // CombineRgn needs an existing destination region, so one is created here, or the caller's
        // old content is emptied.
        if (!region->GetSafeHandle())
            region->CreateRectRgn(0, 0, 0, 0);
        else
            region->SetRectRgn(0, 0, 0, 0);
    }
    if (monitors)
        monitors->RemoveAll();
    CRect& bounds = m_pImpl->m_rcBounds;
    for (INT_PTR i = 0; i < all.GetSize(); ++i) {
        CRect r = all[i];
        bounds.left = std::min<LONG>(bounds.left, r.left);
        bounds.top = std::min<LONG>(bounds.top, r.top);
        bounds.right = std::max<LONG>(bounds.right, r.right);
        bounds.bottom = std::max<LONG>(bounds.bottom, r.bottom);
        if (region) {
            CRgn part;
            // At zoom 0.5 a 1920 x 1080 monitor adds 960 x 540 to the region, while list and
            // bounds stay unscaled.
            part.CreateRectRgn((int)(r.left * zoom), (int)(r.top * zoom), (int)(r.right * zoom), (int)(r.bottom * zoom));
            region->CombineRgn(region, &part, RGN_OR);
        }
        if (monitors)
            monitors->Add(r);
    }
    CRect result = bounds;
    // Both pointers belong to the caller and may not outlive this call, so they are dropped.
    m_pImpl->m_pRegion = nullptr;
    m_pImpl->m_pMonitors = nullptr;
    return result;
}

void CWindowPositionManager::BringToScreen(CWnd* window, bool resize, bool topCornersOnly)
{
    if (!window || !window->GetSafeHwnd())
        return;
    I_BringToScreen(window->GetSafeHwnd(), resize, topCornersOnly);
}

// Takes a bare handle so that the worker can call it without a CWnd. It decides from the corners
// whether to act, picks a reference rectangle, then shifts or shrinks the window to fit it.
void CWindowPositionManager::I_BringToScreen(HWND window, bool resize, bool topCornersOnly)
{
    CRgn region;
    CArray<CRect, CRect&> monitors;
    CRect bounds = GetFullDesktopSize(&region, 1.0, &monitors);
    CRect w;
    ::GetWindowRect(window, &w);
    HRGN rgn = (HRGN)region.GetSafeHandle();
    POINT tl = {w.left, w.top}, br = {w.right, w.bottom}, tr = {w.right, w.top}, bl = {w.left, w.bottom};
    if (topCornersOnly) {
        // One visible top corner is enough in this mode, so a window hanging over a side or the
        // bottom edge stays put.
        if (::PtInRegion(rgn, tl.x, tl.y) || ::PtInRegion(rgn, tr.x, tr.y))
            return;
    } else if (::PtInRegion(rgn, tl.x, tl.y) && ::PtInRegion(rgn, br.x, br.y) && ::PtInRegion(rgn, tr.x, tr.y) &&
               ::PtInRegion(rgn, bl.x, bl.y)) {
        return;
    }
    // The whole desktop is the reference unless the top left corner lies on a monitor. The search
    // runs backwards, so where monitors overlap the last one listed wins.
    CRect d = bounds;
    for (INT_PTR i = monitors.GetSize() - 1; i >= 0; --i) {
        if (monitors[i].PtInRect(tl)) {
            d = monitors[i];
            break;
        }
    }
    int dx = w.left < d.left ? d.left - w.left : 0;
    int dy = w.top < d.top ? d.top - w.top : 0;
    int cx = w.Width(), cy = w.Height();
    if (resize) {
        // Keeps the shifted left edge and cuts the width: on a monitor 0 to 1920, a window from
        // 1800 to 2200 is left 120 wide.
        if (w.left + dx + cx > d.right)
            cx = d.right - (w.left + dx);
        if (w.top + dy + cy > d.bottom)
            cy = d.bottom - (w.top + dy);
    } else {
        // The left and top edges are kept on the reference monitor, which
        // may lie at negative or offset coordinates.
        if (w.right + dx > d.right) {
            // The same window from 1800 to 2200 gets dx = -280 and lands on 1520 to 1920. One from
            // 100 to 2100 is too wide: -180 would put its left edge at -80, so dx becomes -100 and
            // the excess hangs over on the right.
            dx += d.right - w.right;
            if (w.left + dx < d.left)
                dx = d.left - w.left;
        }
        if (w.bottom + dy > d.bottom) {
            dy += d.bottom - w.bottom;
            if (w.top + dy < d.top)
                dy = d.top - w.top;
        }
    }
    ::SetWindowPos(window, nullptr, w.left + dx, w.top + dy, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Any earlier worker is stopped first, so the manager runs one at a time. The root must stay valid
// until the collector is stopped, because the worker reads it on each scan.
void CWindowPositionManager::StartOffscreenWindowCollector(CWnd* root)
{
    I_StopCollector();
    m_pCollectorRoot = root;
    // Set before the worker starts, so that a stop right after the start
    // is not lost.
    m_bCollectorRun = true;
    m_pCollectorThread = toolkit::StartOwnedWorker(&CWindowPositionManager::I_OffscreenCollect, this);
    // Without a worker the fields return to the stopped state.
    if (!m_pCollectorThread) {
        m_bCollectorRun = false;
        m_pCollectorRoot = nullptr;
    }
}

void CWindowPositionManager::StopOffscreenWindowCollector() { I_StopCollector(); }

void CWindowPositionManager::I_StopCollector()
{
    // The flag is cleared before the join, as the worker's loop ends only on reading false. The
    // root is reset last because a scan may still be using it.
    m_bCollectorRun = false;
    toolkit::JoinOwnedWorker(m_pCollectorThread);
    m_pCollectorRoot = nullptr;
}

UINT CWindowPositionManager::I_OffscreenCollect(LPVOID param)
{
    CWindowPositionManager* self = (CWindowPositionManager*)param;
    ULONGLONG last = 0;
    while (self->m_bCollectorRun) {
        ULONGLONG now = ::GetTickCount64();
        // Scans start more than 100 ms apart, measured from start to start; the short sleep lets
        // the loop notice a stop between scans quickly.
        if (now - last > 100) {
            last = now;
            I_ScanOffscreenWindows(self, self->m_pCollectorRoot);
        }
        ::Sleep(10);
    }
    return 0;
}

void CWindowPositionManager::I_ScanOffscreenWindows(CWindowPositionManager* manager, CWnd* window)
{
    if (!window || !window->GetSafeHwnd())
        return;
    HWND root = manager->m_pCollectorRoot ? manager->m_pCollectorRoot->GetSafeHwnd() : nullptr;
    // Handles only: the worker makes no wrappers of its own.
    struct Walk
    {
        static void Visit(CWindowPositionManager* m, HWND root, HWND h)
        {
            WINDOWPLACEMENT p = {};
            p.length = sizeof(p);
            // Moves only visible popup-style windows in the normal state (showCmd 1); minimised
            // and maximised ones and the root itself are left alone.
            if (h != root && (::GetWindowLongW(h, GWL_STYLE) & WS_POPUP) && ::GetWindowPlacement(h, &p) &&
                p.showCmd == 1 && ::IsWindowVisible(h))
                m->I_BringToScreen(h, false, true);
            // Descends through children whether or not their parent qualified, so a popup-style
            // window nested deeper is still found.
            for (HWND child = ::GetWindow(h, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
                Visit(m, root, child);
        }
    };
    Walk::Visit(manager, root, window->GetSafeHwnd());
}
