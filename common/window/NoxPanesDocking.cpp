// Floating panes and docking: undocking a pane's content into a floating
// window, the drop indicator over the pane under a dragged floating pane,
// docking into the five places, nesting and folding back.
#include "NoxPanes.h"
#include "NoxControlDraw.h"
#include <stdlib.h>

namespace {
// The floating pane being moved; its mouse hook reads it.
CNoxPanes::CNoxFloatingPane* g_pMovingPane = nullptr;
// How deep the search for a drop target goes at most (a tree of panes is
// never that deep; a content that held its own panes could not loop it).
const int kMaxPaneDepth = 64;
} // namespace

// ---- Undocking ----------------------------------------------------------------------

void CNoxPanes::_I_ManageUndock(CNoxPoint point)
{
    // Index of the pane whose header was pressed. A value other than 0 or 1 means there is no such
    // header, and the move is ignored.
    int i = m_nLastHeader;
    if (i < 0 || i > 1)
        return;
    // The pane stays docked while both distances are within the threshold. With a threshold of 5,
    // a move of 5 pixels does nothing and one of 6 on either axis goes on to undock.
    if (abs(point.x - m_DragPoint.x) <= m_nUndockThreshold && abs(point.y - m_DragPoint.y) <= m_nUndockThreshold)
        return;
    PaneInfo& pane = m_Panes[i];
    // The handler may refuse. Nothing has changed at this point and PANES_DRAGHEADER stays set, so
    // the next call past the threshold asks again.
    if (!pane.pContent || !Eventhandler_UndockPane(&pane))
        return;
    // The header drag ends here, before _I_BeginDrag takes the capture for the floating window.
    // Released later, the capture would be taken away from the new drag.
    m_Flags.Clear(PANES_DRAGHEADER);
    ReleaseCapture();
    CNoxPanes* manager = m_pPaneManager ? m_pPaneManager : this;
    int width = pane.RememberedRect.Width();
    // The same 200 that the floating pane's constructor falls back to when the remembered
    // rectangle is empty, so the pointer is still centred on the window.
    if (width <= 0 || pane.RememberedRect.Height() <= 0)
        width = 200;
    CNoxPoint screen = point;
    ClientToScreen(&screen);
    // Puts the pointer over the middle of the new header; the 1 is the window's border. With a
    // width of 160, a header height of 14 and the pointer at (500, 300), the window starts at
    // (419, 292) and is 162 wide, so the pointer is 81 pixels in.
    CNoxPoint position(screen.x - width / 2 - 1, screen.y - m_nHeaderHeight / 2 - 1);
    // Set before the constructor runs: it takes its own copy of the pane and reads header height,
    // theme, font and owner window from pOwner.
    pane.pOwner = manager;
    pane.Flags.Set(PANE_UNDOCKED);
    CNoxFloatingPane* floating = new CNoxFloatingPane(position, pane, true);
    manager->m_FloatingPanes.Add(floating);

    // The docked pane is reset only after the floating pane has copied it. Its size of 0 also
    // makes _I_FindDropPane pass over it, so the emptied pane is no drop target.
    PaneInfo empty;
    empty.pOwner = this;
    empty.hHost = m_hWnd;
    empty.nSize = 0;
    empty.nFixedSize = 0;
    pane = empty;
    // The other pane takes over the whole length, both as a percentage and in pixels.
    m_Panes[1 - i].nSize = 100;
    m_Panes[1 - i].nFixedSize = m_nAvailable;
    Redraw();
    // The floating pane is in the manager's list, not in these panes, so its drag goes on even if
    // the fold-back below deletes them.
    floating->_I_BeginDrag();
    // Nested panes with one content left fold back into their parent,
    // which deletes these panes: nothing of them is touched after this.
    if (m_pParentPanes)
        m_pParentPanes->_I_TakebackRemaining(this);
}

// Makes a pane that floats from the start. The manager keeps the list of floating panes, so nested
// panes hand the call on to it; without a manager the result is null.
CNoxPanes::CNoxFloatingPane* CNoxPanes::CreateFloatingPane(CNoxPoint screenPoint, CNoxWindow* content,
                                                           CNoxString title, int minimumSize)
{
    if (!m_pPaneManager)
        return nullptr;
    if (m_pPaneManager != this)
        return m_pPaneManager->CreateFloatingPane(screenPoint, content, title, minimumSize);
    PaneInfo pane;
    pane.Title = title;
    pane.nMinimumSize = minimumSize;
    pane.nFixedSize = -1;
    pane.Flags.Set(PANE_FLOAT);
    pane.pOwner = this;
    // Content is optional. Without a content window the pane floats empty, at the constructor's
    // fallback size.
    if (content && content->GetHWnd()) {
        // Rectangle and former parent have to be read now, because the constructor moves the
        // content under the floating window.
        pane.RememberedRect = content->GetWindowRect(true);
        pane.hPrevParent = ::GetParent(content->GetHWnd());
        pane.pContent = content;
    }
    CNoxFloatingPane* floating = new CNoxFloatingPane(screenPoint, pane, true);
    m_FloatingPanes.Add(floating);
    return floating;
}

// ---- Following a dragged floating pane ------------------------------------------------

bool CNoxPanes::_I_FindDropPane(CNoxPoint screen, CNoxPanes** panes, int* index)
{
    // Downward from these panes, one level a step: the pane under the
    // point, and when it holds nested panes, on into those.
    CNoxPanes* at = this;
    // The loop ends with false when a level has no pane under the point or the depth limit is
    // reached. The two results are written only on success.
    for (int depth = 0; at && at->GetHWnd() && depth < kMaxPaneDepth; ++depth) {
        // Converted afresh from the screen point at each level, since ScreenToClient changes its
        // argument and every level has its own origin.
        CNoxPoint p = screen;
        at->ScreenToClient(&p);
        int found = -1;
        // Pane 1 is tried before pane 0, so it wins where the two rectangles share a point.
        for (int k = 1; k >= 0 && found < 0; --k) {
            const CNoxRect& r = at->m_FullPanes[k];
            if (at->m_Panes[k].nSize > 0 && r.Width() > 0 && r.Height() > 0 && r.PointInRect(p))
                found = k;
        }
        if (found < 0)
            return false;
        CNoxPanes* inner = dynamic_cast<CNoxPanes*>(at->m_Panes[found].pContent);
        // Panes without a window cannot be searched and count as plain content: the pane that
        // holds them is then the target.
        if (inner && inner != at && inner->GetHWnd()) {
            at = inner;
            continue;
        }
        *panes = at;
        *index = found;
        return true;
    }
    return false;
}

// Finds the pane under the pointer and returns its panes in out, its rectangle in their client
// coordinates and its index (0 or 1) in flags. With nothing under the pointer out is null and rect
// is left as it was, so callers must test out first.
void CNoxPanes::_I_GetDropParams(CNoxWindow* target, CNoxRect& rect, CNoxWindow** out, BYTE& flags)
{
    *out = nullptr;
    flags = 0;
    // A plain content window leads to the panes that host it.
    CNoxPanes* start = dynamic_cast<CNoxPanes*>(target);
    if (!start && target)
        start = _I_GetPaneWindow(target->GetParent());
    if (!start)
        return;
    CNoxPanes* panes = nullptr;
    int index = -1;
    if (!start->_I_FindDropPane(CNoxPoint::GetCursorPos(), &panes, &index))
        return;
    // The target is remembered in two places: the index in the panes that were hit, where
    // _I_DropFloater reads it, and the panes themselves in the object that runs the search, where
    // _I_HandleDocking picks them up on release.
    panes->m_nDropPane = index;
    m_pDropPanes = panes;
    rect = panes->m_FullPanes[index];
    flags = (BYTE)index;
    *out = panes;
}

CNoxPanes* CNoxPanes::_I_GetPaneWindow(HWND window)
{
    if (!window)
        return nullptr;
    if (m_hWnd == window)
        return this;
    // Depth first, in list order; the first match ends the search, and empty entries are skipped.
    for (int i = 0; i < m_NestedPanes.GetSize(); ++i)
        if (CNoxPanes* found = m_NestedPanes[i] ? m_NestedPanes[i]->_I_GetPaneWindow(window) : nullptr)
            return found;
    for (PaneInfo& p : m_Panes) {
        CNoxPanes* inner = dynamic_cast<CNoxPanes*>(p.pContent);
        if (inner && inner != this && !_I_IsNested(inner))
            if (CNoxPanes* found = inner->_I_GetPaneWindow(window))
                return found;
    }
    return nullptr;
}

// Answers for what lies below these panes, not for the panes themselves, so a caller that accepts
// both has to compare with this as well. The wanted pointer is compared by address and not read.
bool CNoxPanes::_I_IsNested(CNoxPanes* panes) const
{
    // Below these panes: nested by docking, or placed as a pane's content.
    struct Walk
    {
        static bool Below(CNoxPanes* at, const CNoxPanes* wanted, int depth)
        {
            // The depth limit also ends the walk if the contents should form a ring; the answer is
            // then false.
            if (!at || depth > kMaxPaneDepth)
                return false;
            for (int i = 0; i < at->m_NestedPanes.GetSize(); ++i) {
                CNoxPanes* n = at->m_NestedPanes[i];
                if (n == wanted || Below(n, wanted, depth + 1))
                    return true;
            }
            for (PaneInfo& p : at->m_Panes) {
                CNoxPanes* inner = dynamic_cast<CNoxPanes*>(p.pContent);
                if (inner && inner != at && (inner == wanted || Below(inner, wanted, depth + 1)))
                    return true;
            }
            return false;
        }
    };
    return panes && Walk::Below(const_cast<CNoxPanes*>(this), panes, 0);
}

// Called on the manager by the mouse hook in two phases: with drop false while the pane moves, to
// find the target and place the indicator, and with drop true on release, to dock at the place the
// indicator last reported. True means a target was found, or on release that the pane was docked.
bool CNoxPanes::_I_HandleDocking(CNoxFloatingPane* pane, bool drop)
{
    if (!drop) {
        CNoxRect rect;
        CNoxWindow* over = nullptr;
        BYTE flags = 0;
        // Forgotten before each search, so that a release after the pointer has left the panes
        // finds no old target.
        m_pDropPanes = nullptr;
        m_nDropPane = -1;
        _I_GetDropParams(this, rect, &over, flags);
        if (!over) {
            _I_CloseDropSelector();
            return false;
        }
        // The indicator is kept from one move to the next and goes away when the pointer leaves
        // the panes or the button is released.
        if (!m_pSelector)
            m_pSelector = new CNoxDropTargetSelector();
        m_pSelector->Update(over, rect, flags);
        return true;
    }
    // The place must be read before the selector is closed, as closing deletes it.
    int position = m_pSelector ? m_pSelector->GetDrop() : CNoxDropTargetSelector::DROP_NONE;
    CNoxPanes* target = m_pDropPanes;
    _I_CloseDropSelector();
    m_pDropPanes = nullptr;
    // The target was remembered on an earlier move, so it is used only if it is these panes or
    // still found below them.
    if (position == CNoxDropTargetSelector::DROP_NONE || !target || (target != this && !_I_IsNested(target)))
        return false;
    return target->_I_DropFloater(pane, position);
}

void CNoxPanes::_I_CloseDropSelector()
{
    delete m_pSelector;
    m_pSelector = nullptr;
}

// ---- Docking ------------------------------------------------------------------------

bool CNoxPanes::_I_DropFloater(CNoxFloatingPane* floating, int drop)
{
    // The index that _I_GetDropParams stored in these panes during the last move.
    int i = m_nDropPane;
    if (i < 0 || i > 1 || !floating)
        return false;
    PaneInfo& source = *floating->GetPane();
    // Decided before content is moved: empty panes take the content directly, while occupied ones
    // need a nested level.
    bool empty = !m_Panes[0].pContent && !m_Panes[1].pContent;
    switch (drop) {
    case CNoxDropTargetSelector::DROP_CENTER:
        // Into an occupied pane nothing goes: the floating pane stays as it
        // is, with its content.
        if (m_Panes[i].pContent)
            return false;
        m_Panes[i].hHost = m_hWnd;
        _I_MovePaneContent(source, m_Panes[i]);
        break;
    case CNoxDropTargetSelector::DROP_LEFT:
    case CNoxDropTargetSelector::DROP_RIGHT:
    case CNoxDropTargetSelector::DROP_TOP:
    case CNoxDropTargetSelector::DROP_BOTTOM: {
        bool stacked = drop == CNoxDropTargetSelector::DROP_TOP || drop == CNoxDropTargetSelector::DROP_BOTTOM;
        bool first = drop == CNoxDropTargetSelector::DROP_LEFT || drop == CNoxDropTargetSelector::DROP_TOP;
        // With both panes empty no nesting is needed. The split turns to the direction of the arm,
        // the content goes to that side, and both panes return to 50 percent with no fixed pixel
        // size.
        if (empty) {
            if (stacked)
                SetSplitVert();
            else
                SetSplitHorz();
            PaneInfo& to = m_Panes[first ? 0 : 1];
            to.hHost = m_hWnd;
            _I_MovePaneContent(source, to);
            for (PaneInfo& p : m_Panes) {
                p.nSize = 50;
                p.nFixedSize = -1;
            }
        } else {
            // Old and new content get opposite sides. For DROP_LEFT first is true: the existing
            // content moves to nested pane 1 and the dropped content to pane 0. For DROP_BOTTOM it
            // is the other way round, with the split stacked.
            CNoxPanes* nested = _I_CreateSubPanes(i, stacked, first ? 1 : 0);
            if (!nested)
                return false;
            _I_MovePaneContent(source, nested->m_Panes[first ? 0 : 1]);
            nested->Redraw();
        }
        break;
    }
    default:
        return false;
    }
    CNoxPanes* manager = source.pOwner ? source.pOwner : (m_pPaneManager ? m_pPaneManager : this);
    // The content now belongs to the docked pane, so the floating pane lets go of it before it is
    // deleted.
    source.pContent = nullptr;
    floating->ShowWindow(false);
    // Hidden now but deleted by the timer, because this runs inside the mouse hook that is moving
    // this very pane, before the release message itself has been delivered.
    manager->m_DeleteFloating.Add(floating);
    manager->StartTimer(1, 10);
    Redraw();
    if (manager != this)
        manager->Redraw();
    return true;
}

// Puts a new level of panes into the given pane and moves the pane's content into one side of it;
// the other side stays free for the caller. Null for a bad index or when the window cannot be
// created, in both cases before the pane is changed.
CNoxPanes* CNoxPanes::_I_CreateSubPanes(int pane, bool stacked, int newGoesFirst)
{
    if (pane < 0 || pane > 1)
        return nullptr;
    CNoxPanes* nested = new CNoxPanes();
    nested->m_nHeaderHeight = m_nHeaderHeight;
    nested->m_nSplitBarWidth = m_nSplitBarWidth;
    nested->m_nUndockThreshold = m_nUndockThreshold;
    // The nested panes inherit the flags except the two drag states, which describe a drag going
    // on in these panes and not in the new ones.
    if (!nested->Create(this, m_FullPanes[pane], m_Flags.GetFlags() & ~(PANES_DRAGSPLITBAR | PANES_DRAGHEADER),
                        3000)) {
        delete nested;
        return nullptr;
    }
    // Only a font that these panes do not own themselves is shared with the nested ones.
    if (m_hHeaderFont != m_hOwnFont)
        nested->m_hHeaderFont = m_hHeaderFont;
    m_NestedPanes.Add(nested);
    nested->m_pParentPanes = this;
    nested->m_Flags.Set(PANES_STACKED, stacked);
    PaneInfo& from = m_Panes[pane];
    PaneInfo& to = nested->m_Panes[newGoesFirst ? 1 : 0];
    // Read before the move, while the pane still points to its old content; the loop below needs
    // it to find the list entry to hand over.
    CNoxPanes* inner = dynamic_cast<CNoxPanes*>(from.pContent);
    _I_MovePaneContent(from, to);
    // Nested panes that move along now belong to the new ones.
    for (int k = 0; inner && k < m_NestedPanes.GetSize(); ++k)
        if (m_NestedPanes[k] == inner) {
            m_NestedPanes.RemoveAt(k);
            nested->m_NestedPanes.Add(inner);
            break;
        }
    // The pane now holds the nested panes, so what described the old content is cleared: title,
    // floating flag, former parent and remembered rectangle. This has to follow the move, which
    // takes the content from here.
    from.pContent = nested;
    from.Title = "";
    from.nMinimumSize = 10;
    from.Flags.Clear(PANE_FLOAT);
    from.hPrevParent = nullptr;
    from.RememberedRect.Reset();
    return nested;
}

// The reverse of _I_CreateSubPanes: the content left in the nested panes moves up into the pane
// that held them, and the nested panes are deleted. Callers must not use the nested pointer
// afterwards.
void CNoxPanes::_I_TakebackRemaining(CNoxPanes* nested)
{
    if (!nested)
        return;
    int k = m_Panes[1].pContent == nested ? 1 : (m_Panes[0].pContent == nested ? 0 : -1);
    if (k < 0)
        return;
    PaneInfo& slot = m_Panes[k];
    // Pane 0 if it has content, otherwise pane 1.
    PaneInfo& remaining = nested->m_Panes[nested->m_Panes[0].pContent ? 0 : 1];
    CNoxPanes* inner = dynamic_cast<CNoxPanes*>(remaining.pContent);
    slot.pContent = nullptr;
    slot.hHost = m_hWnd;
    _I_MovePaneContent(remaining, slot);
    // If the remaining content is itself a nested panes, its list entry moves up too, so that it
    // is not lost with the level being deleted.
    for (int n = 0; inner && n < nested->m_NestedPanes.GetSize(); ++n)
        if (nested->m_NestedPanes[n] == inner) {
            nested->m_NestedPanes.RemoveAt(n);
            m_NestedPanes.Add(inner);
            break;
        }
    for (int n = 0; n < m_NestedPanes.GetSize(); ++n)
        if (m_NestedPanes[n] == nested) {
            m_NestedPanes.RemoveAt(n);
            break;
        }
    // A drag may have remembered these panes as its target; the manager's pointer must not outlive
    // them.
    if (m_pPaneManager && m_pPaneManager->m_pDropPanes == nested)
        m_pPaneManager->m_pDropPanes = nullptr;
    delete nested;
    Redraw();
}

// Takes the pane out of the list without deleting it, which is left to the caller. Runs backwards
// because RemoveAt shifts the later entries down.
void CNoxPanes::_I_RemoveFloating(CNoxFloatingPane* pane)
{
    for (int i = m_FloatingPanes.GetSize() - 1; i >= 0; --i)
        if (m_FloatingPanes[i] == pane)
            m_FloatingPanes.RemoveAt(i);
}

bool CNoxPanes::EventHandler_Timer(UINT id)
{
    if (id != 1)
        return false;
    // Stopped at once, so each start by _I_DropFloater leads to a single clean-up, which handles
    // all panes waiting by then.
    StopTimer(1);
    for (int i = 0; i < m_DeleteFloating.GetSize(); ++i) {
        CNoxFloatingPane* f = m_DeleteFloating[i];
        // Taken out of the manager's list first, so that no deleted pane remains in it.
        _I_RemoveFloating(f);
        delete f;
    }
    m_DeleteFloating.RemoveAll();
    return false;
}

bool CNoxPanes::EventHandler_NoxEvent(NoxNotification& notification)
{
    if (notification.nCode == NOXN_PANES_FLOATINGPANE) {
        CNoxFloatingPane* floating = nullptr;
        for (int i = 0; i < m_FloatingPanes.GetSize() && !floating; ++i)
            if (static_cast<CNoxWindow*>(m_FloatingPanes[i]) == notification.pSource)
                floating = m_FloatingPanes[i];
        bool waiting = false;
        // A docked pane that waits for the timer must not be closed here as well, or it would be
        // deleted twice.
        for (int i = 0; i < m_DeleteFloating.GetSize(); ++i)
            waiting = waiting || m_DeleteFloating[i] == floating;
        // The close handler is asked last and may refuse, in which case the pane stays open.
        if (floating && !waiting && EventHandler_ClosePane(floating->GetPane())) {
            _I_RemoveFloating(floating);
            delete floating;
        }
    }
    // Notifications that reach the panes go no further.
    return true;
}

// ---- The floating pane --------------------------------------------------------------

CNoxPanes::CNoxFloatingPane::CNoxFloatingPane(CNoxPoint position, const PaneInfo& pane, bool show)
    : m_Pane(pane), m_hHook(nullptr), m_bMoving(false)
{
    CNoxPanes* manager = m_Pane.pOwner;
    int header = manager ? manager->GetHeaderHeight() : 14;
    CNoxRect content = m_Pane.RememberedRect;
    if (content.Width() <= 0 || content.Height() <= 0)
        content.SetRect(0, 0, 200, 200);
    if (manager)
        m_Theme = *manager->GetThemeSettings();
    // Room for the content plus a border of 1 pixel all round and the header: content of 160 x 120
    // with a header of 14 gives a window of 162 x 136. Only the size counts, as the window is
    // moved to its position below.
    CNoxRect rect(content.left - 1, content.top - 1, content.right + 1, content.bottom + header + 1);
    CNoxWindow::Create(CNoxString("Floating pane"), rect, WS_POPUP | WS_CLIPCHILDREN,
                       manager ? manager->GetHWnd() : nullptr, 0, 0, nullptr, CNoxString("Nox Window"), nullptr,
                       nullptr);
    if (manager)
        m_hFont = manager->GetFont();
    SetWindowPos(position.x, position.y);
    m_Pane.hHost = m_hWnd;
    // The content becomes a child of the floating window, below the header and inside the left
    // border.
    if (m_Pane.pContent && m_Pane.pContent->GetHWnd() && m_hWnd) {
        HWND c = m_Pane.pContent->GetHWnd();
        ::SetParent(c, m_hWnd);
        ::SetWindowPos(c, nullptr, 1, header, content.Width(), content.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
        ::ShowWindow(c, SW_SHOWNA);
        m_Pane.pContent->RedrawWindow();
    }
    m_Pane.HeaderRect.SetRect(1, 1, content.Width() - 1, header + 1);
    if (m_hWnd)
        ::ShowWindow(m_hWnd, show ? SW_SHOWNA : SW_HIDE);
    // Filled once and sent when the close button is released; the manager recognises the pane by
    // pSource.
    m_CloseNotification.pSource = this;
    m_CloseNotification.SourceClass = GetClass();
    m_CloseNotification.nCode = NOXN_PANES_FLOATINGPANE;
}

// A pane deleted in the middle of a drag must not leave a hook behind that still points to it.
CNoxPanes::CNoxFloatingPane::~CNoxFloatingPane() { _I_EndHook(); }

CNoxString CNoxPanes::CNoxFloatingPane::GetClass() { return CNoxString("CNoxFloatingPane"); }

// May be called repeatedly. The shared pointer is cleared only if it is this pane, so ending one
// pane does not break the drag of another.
void CNoxPanes::CNoxFloatingPane::_I_EndHook()
{
    if (m_hHook)
        ::UnhookWindowsHookEx(m_hHook);
    m_hHook = nullptr;
    if (g_pMovingPane == this)
        g_pMovingPane = nullptr;
}

void CNoxPanes::CNoxFloatingPane::_I_BeginDrag()
{
    _I_EndHook();
    m_bMoving = true;
    SetCapture(true);
    // The pointer's place inside the window, kept for the whole drag. Grabbed at (81, 8), with the
    // pointer now at (500, 300), the hook puts the window at (419, 292).
    m_GrabOffset = GetCursorPos();
    // Set before the hook is installed, because the hook procedure has no other way to learn which
    // pane it moves.
    g_pMovingPane = this;
    // Bound to the current thread; a hook procedure within the same process needs no module
    // handle.
    m_hHook = ::SetWindowsHookExW(WH_MOUSE, &CNoxFloatingPane::_I_MouseHook, nullptr, ::GetCurrentThreadId());
    RedrawWindow();
}

// Runs ahead of the thread's mouse messages during a drag: moves the window, updates the drop
// target and, once the button is up, ends the drag and docks.
LRESULT CALLBACK CNoxPanes::CNoxFloatingPane::_I_MouseHook(int code, WPARAM wParam, LPARAM lParam)
{
    CNoxFloatingPane* pane = g_pMovingPane;
    if (code == HC_ACTION && pane && lParam) {
        const MOUSEHOOKSTRUCT* info = (const MOUSEHOOKSTRUCT*)lParam;
        if (pane->m_hWnd)
            ::SetWindowPos(pane->m_hWnd, nullptr, info->pt.x - pane->m_GrabOffset.x,
                           info->pt.y - pane->m_GrabOffset.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        CNoxPanes* manager = pane->m_Pane.pOwner;
        if (manager)
            manager->_I_HandleDocking(pane, false);
        // The release itself ends the move too, whatever the key state says.
        if (!(::GetAsyncKeyState(VK_LBUTTON) & 0x8000) || wParam == WM_LBUTTONUP || wParam == WM_NCLBUTTONUP) {
            // Hook, moving state and capture are ended before docking, so mouse messages handled
            // during the drop cannot start another round. The manager was fetched beforehand, and
            // the pane is not touched after the drop.
            pane->_I_EndHook();
            pane->m_bMoving = false;
            pane->ReleaseCapture();
            if (manager)
                manager->_I_HandleDocking(pane, true);
            return ::CallNextHookEx(nullptr, code, wParam, lParam);
        }
    }
    // Without a moving pane the event is simply passed on.
    return ::CallNextHookEx(pane ? pane->m_hHook : nullptr, code, wParam, lParam);
}

// A press on the header moves the pane without making it the active window:
// the window the user works in stays active while a pane is moved about.
bool CNoxPanes::CNoxFloatingPane::PreProcessMessage(MSG* msg, LRESULT& result)
{
    if (msg->message == WM_MOUSEACTIVATE) {
        result = MA_NOACTIVATE;
        return true;
    }
    if (msg->message == WM_LBUTTONDOWN) {
        // The cast to short keeps the sign: client coordinates are negative to the left of or
        // above the window.
        CNoxPoint p((short)LOWORD(msg->lParam), (short)HIWORD(msg->lParam));
        // The close button lies inside the header, so it is tested first: a press on it must not
        // start a drag.
        bool onClose = !m_Pane.CloseRect.IsEmpty() && m_Pane.CloseRect.PointInRect(p);
        int header = m_Pane.pOwner ? m_Pane.pOwner->GetHeaderHeight() : 14;
        if (!onClose && p.y < header) {
            _I_BeginDrag();
            result = 0;
            return true;
        }
    }
    return false;
}

void CNoxPanes::CNoxFloatingPane::EventHandler_Mouse(CNoxMouseEvent& e)
{
    if (!e.IsLeftButton())
        return;
    CNoxPoint p = e.GetEventPos();
    bool onClose = !m_Pane.CloseRect.IsEmpty() && m_Pane.CloseRect.PointInRect(p);
    int header = m_Pane.pOwner ? m_Pane.pOwner->GetHeaderHeight() : 14;
    // A press on the header starts the drag, but the close button acts on release. The visibility
    // test keeps a pane that was just docked, and is hidden until the timer deletes it, from
    // asking to be closed.
    if (e.IsButtonDown() || e.IsDoubleClick()) {
        if (!onClose && p.y < header)
            _I_BeginDrag();
    } else if (e.IsButtonUp() && onClose && IsVisible())
        // To the manager's window itself: the owner of a popup is the
        // manager's top-level window.
        _I_NotifyParent(NOXN_PANES_FLOATINGPANE, &m_CloseNotification, false,
                        m_Pane.pOwner ? m_Pane.pOwner->GetHWnd() : nullptr);
}

void CNoxPanes::CNoxFloatingPane::EventHandler_Paint(bool, CNoxCanvas& canvas, CNoxRect&)
{
    CNoxRect client = GetClientRect(false);
    canvas.FillRect(client, m_Theme.Get(13));
    if (m_Pane.pOwner)
        m_Pane.pOwner->EventHandler_DrawHeader(canvas, &m_Pane);
    if (m_Pane.pContent)
        m_Pane.pContent->RedrawWindow();
    // The frame comes last, since the fill above covers the border pixels too.
    canvas.FrameRect(client, m_Theme.Get(1));
}

// ---- The drop indicator ---------------------------------------------------------------

namespace {
// A cross in a 60 x 60 square with arms 20 wide and the inner corners cut by 5 pixels, as from
// (40, 15) to (45, 20). The last point repeats the first to close the outline. Each call makes a
// new region, which the caller must delete or hand to a window.
HRGN MakeCrossRegion()
{
    static const POINT cross[17] = {{20, 0},  {40, 0},  {40, 15}, {45, 20}, {60, 20}, {60, 40},
                                    {45, 40}, {40, 45}, {40, 60}, {20, 60}, {20, 45}, {15, 40},
                                    {0, 40},  {0, 20},  {15, 20}, {20, 15}, {20, 0}};
    return ::CreatePolygonRgn(cross, 17, ALTERNATE);
}
} // namespace

CNoxPanes::CNoxDropTargetSelector::CNoxDropTargetSelector()
    : m_pTarget(nullptr), m_Flags(0), m_Drop(DROP_NONE), m_hRegion(nullptr)
{
}

CNoxPanes::CNoxDropTargetSelector::~CNoxDropTargetSelector()
{
    if (m_hRegion)
        ::DeleteObject(m_hRegion);
    m_hRegion = nullptr;
}

// Called on each move of the drag. The window is rebuilt only when the target or its place on the
// screen changes, but the cross is redrawn every time, since drawing also finds the arm under the
// pointer.
CNoxPanes::CNoxDropTargetSelector::TDrop CNoxPanes::CNoxDropTargetSelector::Update(CNoxWindow* target, CNoxRect rect,
                                                                                  BYTE flags)
{
    // Reset first, so the early returns leave no place from an earlier target behind.
    m_Drop = DROP_NONE;
    m_Flags = flags;
    if (!target || !target->GetHWnd())
        return m_Drop;
    CNoxRect screen = rect;
    target->ClientToScreen(&screen);
    // A new place (another window, or another pane of the same one): the
    // cross stands over the middle of the pane it docks to.
    if (target != m_pTarget || screen != m_TargetRect || !m_hWnd) {
        if (m_hWnd)
            Destroy();
        if (m_hRegion)
            ::DeleteObject(m_hRegion);
        m_hRegion = nullptr;
        m_pTarget = target;
        m_TargetRect = screen;
        WNDCLASSA wc = {};
        wc.style = CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = &CNoxWindow::_I_WndProc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = "CNoxPaneDropindicator";
        ::RegisterClassA(&wc); // an existing class is fine
        m_Theme = *target->GetThemeSettings();
        // Centred on the pane: one that spans 100 to 500 on the screen gets a cross from 270 to
        // 330.
        int x = (screen.left + screen.right) / 2 - 30, y = (screen.top + screen.bottom) / 2 - 30;
        if (!Create(CNoxString("CNoxPaneDropindicator"), CNoxRect(x, y, x + 60, y + 60), WS_POPUP,
                    target->GetHWnd(), 0, WS_EX_NOACTIVATE | WS_EX_LAYERED | WS_EX_TOPMOST, nullptr,
                    CNoxString("CNoxPaneDropindicator"), nullptr, nullptr))
            return m_Drop;
        ::SetLayeredWindowAttributes(m_hWnd, 0, 127, LWA_ALPHA);
        ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        m_hRegion = MakeCrossRegion();
        // The window takes a region of its own; this one stays for drawing.
        ::SetWindowRgn(m_hWnd, MakeCrossRegion(), TRUE);
        ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    }
    // Collected in a local and stored after the drawing, so the result of this pass replaces what
    // a paint in between may have set.
    TDrop found = DROP_NONE;
    NoxRedrawThrough(this, [&](CNoxCanvas& memory) { found = _I_DrawSelector(memory); });
    m_Drop = found;
    return m_Drop;
}

void CNoxPanes::CNoxDropTargetSelector::EventHandler_Paint(bool, CNoxCanvas& canvas, CNoxRect&)
{
    m_Drop = _I_DrawSelector(canvas);
}

// Draws the cross and, in the same pass, finds and highlights the part under the pointer, so what
// is lit and what is returned agree. Outside the cross the result is DROP_NONE.
CNoxPanes::CNoxDropTargetSelector::TDrop CNoxPanes::CNoxDropTargetSelector::_I_DrawSelector(CNoxCanvas& canvas)
{
    CNoxRect client = GetClientRect(false);
    int W = client.Width(), H = client.Height();
    // For 60 x 60 the centre is (30, 30) and d is 9, so the middle square runs from 21 to 39.
    int cx = W / 2, cy = H / 2, d = (int)(W * 0.15);
    COLORREF face = m_Theme.Get(27), hot = m_Theme.Get(28);
    canvas.FillRect(client, face);
    if (m_hRegion)
        canvas.FrameRgn(m_hRegion, 0, 1);
    // The two diagonals part the cross into four arms; they also bound the flood fills below,
    // which start inside the arm or square they colour.
    canvas.Line(0, 0, W, H, 0, 1);
    canvas.Line(0, H, W, 0, 0, 1);
    CNoxRect square(cx - d, cy - d, cx + d, cy + d);
    canvas.Rectangle(square, face, 0);
    CNoxPoint m = GetCursorPos();
    TDrop drop = DROP_NONE;
    if (m_hRegion && ::PtInRegion(m_hRegion, m.x, m.y)) {
        if (square.PointInRect(m)) {
            drop = DROP_CENTER;
            // Beyond the square the diagonals decide. (30, 8) is above both, as 8 < 30 and 30 <
            // 52, so top; (30, 52) is below both, so bottom. (8, 30) fails both tests and lies
            // left of the centre, so left. The comparisons are strict, so a point on a diagonal
            // such as (20, 20) counts as left or right.
            canvas.FloodFill(cx, cy, hot, face, false);
        } else if (m.y < m.x && m.x < W - m.y) {
            drop = DROP_TOP;
            canvas.FloodFill(cx, 10, hot, face, false);
        } else if (m.x < m.y && H - m.y < m.x) {
            drop = DROP_BOTTOM;
            canvas.FloodFill(cx, H - 10, hot, face, false);
        } else if (m.x < cx) {
            drop = DROP_LEFT;
            canvas.FloodFill(10, cy, hot, face, false);
        } else {
            drop = DROP_RIGHT;
            canvas.FloodFill(W - 10, cy, hot, face, false);
        }
    }
    return drop;
}
