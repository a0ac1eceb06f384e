// The docking panes: layout, drawing, the split bar, headers and content.
// Floating and docking are in NoxPanesDocking.cpp.
#include "NoxPanes.h"
#include "NoxControlDraw.h"
#include <stdlib.h>

// ---- One pane -----------------------------------------------------------------------

CNoxPanes::PaneInfo::PaneInfo()
    : pContent(nullptr), nMinimumSize(10), nSize(50), nFixedSize(-1), Title("Title"), hPrevParent(nullptr),
      hHost(nullptr), pOwner(nullptr)
{
}

// Both copies point to the same content window, which neither owns. So a copy is a second view of
// the pane, and only one of the two may give the content back.
CNoxPanes::PaneInfo::PaneInfo(const PaneInfo& o)
    : pContent(o.pContent), nMinimumSize(o.nMinimumSize), nSize(o.nSize), nFixedSize(o.nFixedSize), Title(o.Title),
      PaneRect(o.PaneRect), HeaderRect(o.HeaderRect), CloseRect(o.CloseRect), RememberedRect(o.RememberedRect),
      Flags(o.Flags), hPrevParent(o.hPrevParent), hHost(o.hHost), pOwner(o.pOwner)
{
}

CNoxPanes::PaneInfo& CNoxPanes::PaneInfo::operator=(const PaneInfo& o)
{
    pContent = o.pContent;
    nMinimumSize = o.nMinimumSize;
    nSize = o.nSize;
    nFixedSize = o.nFixedSize;
    Title = o.Title;
    PaneRect = o.PaneRect;
    HeaderRect = o.HeaderRect;
    CloseRect = o.CloseRect;
    RememberedRect = o.RememberedRect;
    Flags = o.Flags;
    hPrevParent = o.hPrevParent;
    hHost = o.hHost;
    pOwner = o.pOwner;
    return *this;
}

// ---- Construction -------------------------------------------------------------------

namespace {
// The caller owns the returned handle. Each panes object keeps it in m_hOwnFont and frees it with
// DeleteObject in its destructor, so the handle must not be shared between objects.
HFONT MakePanesFont()
{
    CNoxFont font;
    font.Create("Arial", FW_NORMAL, -10, 0, true);
    return font.Detach();
}
} // namespace

CNoxPanes::CNoxPanes()
    : m_pParent(nullptr), m_nSplitBarWidth(6), m_nHeaderHeight(14), m_nAvailable(0), m_nLastHeader(-1),
      m_nUndockThreshold(5), m_nDropPane(-1), m_hOwnFont(nullptr), m_hHeaderFont(nullptr), m_pPaneManager(nullptr),
      m_pParentPanes(nullptr), m_pSelector(nullptr), m_pDropPanes(nullptr)
{
    // The owner is known from the start, but hHost has to wait for Create, because there is no
    // window yet.
    for (PaneInfo& p : m_Panes)
        p.pOwner = this;
}

// Every member but what the panes own: the floating panes, the indicator
// and the nested panes stay with the original (two owners would delete
// them twice), and the copy gets a font of its own.
CNoxPanes::CNoxPanes(const CNoxPanes& o)
    : CNoxWindow(o), m_Flags(o.m_Flags), m_pParent(o.m_pParent), m_nSplitBarWidth(o.m_nSplitBarWidth),
      m_nHeaderHeight(o.m_nHeaderHeight), m_nAvailable(o.m_nAvailable), m_nLastHeader(o.m_nLastHeader),
      m_nUndockThreshold(o.m_nUndockThreshold), m_nDropPane(o.m_nDropPane), m_SplitBar(o.m_SplitBar),
      m_hOwnFont(nullptr), m_hHeaderFont(o.m_hHeaderFont), m_DragPoint(o.m_DragPoint),
      m_pPaneManager(o.m_pPaneManager), m_pParentPanes(o.m_pParentPanes), m_pSelector(nullptr),
      m_pDropPanes(nullptr)
{
    for (int i = 0; i < 2; ++i) {
        m_Panes[i] = o.m_Panes[i];
        m_FullPanes[i] = o.m_FullPanes[i];
    }
    // A header font that was the original's own font becomes the copy's own font. A font set from
    // outside through SetHeaderFont is kept as the same handle.
    if (o.m_hOwnFont) {
        m_hOwnFont = MakePanesFont();
        if (o.m_hHeaderFont == o.m_hOwnFont)
            m_hHeaderFont = m_hOwnFont;
    }
}

CNoxPanes& CNoxPanes::operator=(const CNoxPanes& o)
{
    if (this == &o)
        return *this;
    CNoxWindow::operator=(o);
    m_Flags = o.m_Flags;
    m_pParent = o.m_pParent;
    for (int i = 0; i < 2; ++i) {
        m_Panes[i] = o.m_Panes[i];
        m_FullPanes[i] = o.m_FullPanes[i];
    }
    m_nSplitBarWidth = o.m_nSplitBarWidth;
    m_nHeaderHeight = o.m_nHeaderHeight;
    m_nAvailable = o.m_nAvailable;
    m_nLastHeader = o.m_nLastHeader;
    m_nUndockThreshold = o.m_nUndockThreshold;
    m_nDropPane = o.m_nDropPane;
    m_SplitBar = o.m_SplitBar;
    m_hHeaderFont = o.m_hHeaderFont;
    // A font is made only when this object has none, so repeated assignments do not pile up font
    // handles.
    if (!m_hOwnFont && o.m_hOwnFont)
        m_hOwnFont = MakePanesFont();
    // Without this the headers would go on using the other object's own font, whose handle is
    // deleted together with that object.
    if (o.m_hHeaderFont == o.m_hOwnFont)
        m_hHeaderFont = m_hOwnFont;
    m_DragPoint = o.m_DragPoint;
    m_pPaneManager = o.m_pPaneManager;
    m_pParentPanes = o.m_pParentPanes;
    return *this;
}

CNoxPanes::~CNoxPanes()
{
    _I_CloseDropSelector();
    // Floating panes give their content back; those waiting for timer 1
    // hold none any more.
    CNoxArray<CNoxFloatingPane*, CNoxFloatingPane*> all(m_FloatingPanes);
    // A floating pane can stand in both lists. Each pointer is added to the merged list once, so
    // that no pane is deleted twice.
    for (int i = 0; i < m_DeleteFloating.GetSize(); ++i) {
        bool known = false;
        for (int k = 0; k < all.GetSize() && !known; ++k)
            known = all[k] == m_DeleteFloating[i];
        if (!known)
            all.Add(m_DeleteFloating[i]);
    }
    // Both lists are emptied before the first delete, so neither ever holds a pointer to a deleted
    // pane.
    m_FloatingPanes.RemoveAll();
    m_DeleteFloating.RemoveAll();
    for (int i = 0; i < all.GetSize(); ++i) {
        CNoxFloatingPane* f = all[i];
        if (!f)
            continue;
        f->ShowWindow(false);
        // The content must leave before the delete: Windows destroys child windows together with
        // their parent, and the content is not owned by the pane.
        _I_PlaceContent(*f->GetPane(), nullptr);
        delete f;
    }
    for (int i = 0; i < m_NestedPanes.GetSize(); ++i)
        delete m_NestedPanes[i];
    m_NestedPanes.RemoveAll();
    if (m_hOwnFont)
        ::DeleteObject(m_hOwnFont);
    m_hOwnFont = nullptr;
}

CNoxString CNoxPanes::ToString() { return CNoxString("CNoxPanes"); }
CNoxString CNoxPanes::GetClass() { return CNoxString("CNoxPanes"); }

bool CNoxPanes::Create(CNoxWindow* parent, CNoxRect rect, unsigned long long flags, UINT id)
{
    // A second Create on a live window is refused, and so is a parent that has no window yet.
    if (m_hWnd || !parent || !parent->GetHWnd())
        return false;
    m_pParent = parent;
    m_Flags.SetFlags(flags);
    m_Theme = *parent->GetThemeSettings();
    m_hFont = parent->GetFont();
    if (!m_hOwnFont)
        m_hOwnFont = MakePanesFont();
    m_hHeaderFont = m_hOwnFont;
    CNoxPanes* above = dynamic_cast<CNoxPanes*>(parent);
    // Panes created inside other panes take over the manager of those, so every level of the tree
    // shares the topmost one. Panes in any other kind of window are their own manager.
    m_pPaneManager = above && above->m_pPaneManager ? above->m_pPaneManager : this;
    _I_CreateClassWindow("CNoxPanes", 0, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, rect,
                         parent->GetHWnd(), id);
    // Only now is the window handle known. SetContent and _I_PlaceContent make hHost the parent of
    // the content.
    for (PaneInfo& p : m_Panes) {
        p.hHost = m_hWnd;
        p.pOwner = this;
    }
    return m_hWnd != nullptr;
}

// ---- Content ------------------------------------------------------------------------

void CNoxPanes::_I_PlaceContent(PaneInfo& pane, CNoxWindow* content)
{
    // The old content goes back first, using what the pane remembered about it. The fields are
    // then cleared, so that nothing of the old content is left for the new one.
    if (pane.pContent) {
        HWND old = pane.pContent->GetHWnd();
        if (old && ::IsWindow(old)) {
            ::ShowWindow(old, SW_HIDE);
            // The former parent may have been destroyed in the meantime. With a null parent the
            // content becomes a child of the desktop and keeps its screen position.
            HWND back = pane.hPrevParent && ::IsWindow(pane.hPrevParent) ? pane.hPrevParent : nullptr;
            ::SetParent(old, back);
            CNoxRect r = pane.RememberedRect;
            // The remembered rectangle is in screen coordinates, but a child window is placed in
            // client coordinates of its parent. With the parent's client area starting at screen x
            // 200, a remembered left of 300 becomes 100; width and height stay the same.
            if (back && (::GetWindowLongW(old, GWL_STYLE) & WS_CHILD)) {
                POINT tl = {r.left, r.top};
                ::ScreenToClient(back, &tl);
                r.SetRect(tl.x, tl.y, tl.x + r.Width(), tl.y + r.Height());
            }
            ::SetWindowPos(old, nullptr, r.left, r.top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
        }
        pane.RememberedRect.Reset();
        pane.hPrevParent = nullptr;
        pane.pContent = nullptr;
    }
    if (content && content->GetHWnd()) {
        // Rectangle and parent must be read before SetParent, which changes both. Content that is
        // null or has no window yet is not taken, and the pane stays empty.
        pane.RememberedRect = content->GetWindowRect(true);
        pane.hPrevParent = ::GetParent(content->GetHWnd());
        ::SetParent(content->GetHWnd(), pane.hHost);
        ::ShowWindow(content->GetHWnd(), SW_SHOWNA);
        pane.pContent = content;
    }
}

void CNoxPanes::_I_MovePaneContent(PaneInfo& from, PaneInfo& to)
{
    // The content keeps the parent and place it had before it came into
    // any pane: closing it later gives it back there.
    to.pContent = from.pContent;
    // Unlike _I_PlaceContent, this overwrites what the target pane held without giving it back, so
    // the target should be empty. The share, the fixed size and the flags other than PANE_FLOAT
    // stay those of the target.
    to.RememberedRect = from.RememberedRect;
    to.hPrevParent = from.hPrevParent;
    to.Title = from.Title;
    to.nMinimumSize = from.nMinimumSize;
    to.Flags.Set(PANE_FLOAT, from.Flags.IsSet(PANE_FLOAT));
    if (to.pContent && to.pContent->GetHWnd()) {
        ::SetParent(to.pContent->GetHWnd(), to.hHost);
        ::ShowWindow(to.pContent->GetHWnd(), SW_SHOWNA);
    }
    // When the content is itself a nested panes, its link upward must follow the move, or it would
    // still name the panes it came from.
    CNoxPanes* moved = dynamic_cast<CNoxPanes*>(to.pContent);
    if (moved && to.pOwner)
        moved->m_pParentPanes = to.pOwner;
    from.pContent = nullptr;
    from.RememberedRect.Reset();
    from.hPrevParent = nullptr;
}

CNoxPanes::PaneInfo* CNoxPanes::SetContent(bool first, CNoxWindow* content, CNoxString title, int minimumSize,
                                           bool mayFloat, bool tabbed)
{
    PaneInfo& pane = m_Panes[first ? 0 : 1];
    pane.hHost = m_hWnd;
    pane.pOwner = this;
    // With tabbed set, an occupied pane is returned untouched: the new content, title and minimum
    // size are not applied.
    if (pane.pContent && tabbed)
        return &pane;
    // Nothing is drawn here. The content gets its position and size at the next _I_Draw, for
    // example through Redraw.
    _I_PlaceContent(pane, content);
    pane.Title = title;
    pane.nMinimumSize = minimumSize;
    pane.Flags.Set(PANE_FLOAT, mayFloat);
    return &pane;
}

void CNoxPanes::SetSplitVert()
{
    // The name speaks of a vertical split, and the flag puts one pane above the other. Redraw also
    // computes the new layout and moves the contents.
    m_Flags.Set(PANES_STACKED);
    Redraw();
}

void CNoxPanes::SetSplitHorz()
{
    m_Flags.Clear(PANES_STACKED);
    Redraw();
}

CNoxWindow* CNoxPanes::_I_RequestPaneContent(CNoxString name)
{
    ContentRequest request;
    // The request lives in this stack frame, so its address is valid only until this method
    // returns. A receiver must not keep it.
    request.PaneName = name;
    request.pContent = nullptr;
    NoxNotification* record = _I_MakeNotify_Default(NOXN_PANES_REQUESTCONTENT);
    // The request's address in the pointer-sized value.
    record->nValue = (INT_PTR)&request;
    _I_NotifyParent(NOXN_PANES_REQUESTCONTENT, record, true, nullptr);
    // A callback or a receiver outside the framework answers in the record
    // (its flag); a framework window reads a copy of the record, so it
    // answers in the request itself.
    if (record->bFlag || request.pContent)
        return request.pContent;
    return nullptr;
}

// ---- Drawing ------------------------------------------------------------------------

bool CNoxPanes::_I_IsSingle() const
{
    // A pane counts as gone only when it has neither a share nor content. An empty pane with a
    // share of 50 still takes its place and shows the hint, while a closed pane, with share 0 and
    // no content, leaves the other one alone.
    return (m_Panes[0].nSize < 1 && !m_Panes[0].pContent) || (m_Panes[1].nSize < 1 && !m_Panes[1].pContent);
}

// Layout and drawing are one step: the rectangles computed here are the ones the mouse code tests
// later. A change to sizes or flags therefore takes effect only after this has run.
void CNoxPanes::_I_Draw(CNoxCanvas& canvas, CNoxRect rect)
{
    canvas.FillRect(rect, m_Theme.Get(IsEnabled() ? 13 : 14));
    CNoxRect w = rect;
    if (m_Flags.IsSet(PANES_FRAME))
        w.Deflate(1);
    bool single = _I_IsSingle();
    bool stacked = m_Flags.IsSet(PANES_STACKED);
    int extent = stacked ? w.Height() : w.Width();
    // Without a frame, a width of 206 and a split bar of 6 leave 200 to share. With a share of 50,
    // pane 0 covers 0 to 100, pane 1 covers 106 to 206, and the bar rectangle runs from 101 to
    // 105.
    m_nAvailable = extent - (single ? 0 : m_nSplitBarWidth);
    if (m_nAvailable < 0)
        m_nAvailable = 0;
    int size0, size1;
    if (single) {
        // A single pane gets the whole extent: pane 0 if it has a share, otherwise pane 1.
        size0 = m_Panes[0].nSize > 0 ? m_nAvailable : 0;
        size1 = m_nAvailable - size0;
    } else {
        size0 = m_Panes[0].nFixedSize >= 0 ? m_Panes[0].nFixedSize : (int)(m_Panes[0].nSize * m_nAvailable * 0.01);
        // A window made smaller than a fixed share keeps both panes inside.
        if (size0 > m_nAvailable)
            size0 = m_nAvailable;
        // Pane 1 gets the remainder, so its own share and fixed size do not affect the split, and
        // rounding leaves no gap.
        size1 = m_nAvailable - size0;
    }
    if (stacked) {
        m_Panes[0].PaneRect.SetRect(w.left, w.top, w.right, w.top + size0);
        m_Panes[1].PaneRect.SetRect(w.left, w.bottom - size1, w.right, w.bottom);
        m_SplitBar.SetRect(w.left, w.top + size0 + 1, w.right, w.bottom - size1 - 1);
    } else {
        m_Panes[0].PaneRect.SetRect(w.left, w.top, w.left + size0, w.bottom);
        m_Panes[1].PaneRect.SetRect(w.right - size1, w.top, w.right, w.bottom);
        m_SplitBar.SetRect(w.left + size0 + 1, w.top, w.right - size1 - 1, w.bottom);
    }
    // An empty rectangle keeps a stale bar position from an earlier layout out of use.
    if (single)
        m_SplitBar.Reset();
    for (int i = 0; i < 2; ++i) {
        PaneInfo& p = m_Panes[i];
        // The full area is saved before the header is cut off the top, so it includes the header.
        m_FullPanes[i] = p.PaneRect;
        p.HeaderRect.Reset();
        // Nested panes get no header here, because they draw headers for their own contents.
        if (!m_Flags.IsSet(PANES_NOHEADERS) && p.pContent && !dynamic_cast<CNoxPanes*>(p.pContent)) {
            p.HeaderRect.SetRect(p.PaneRect.left, p.PaneRect.top, p.PaneRect.right, p.PaneRect.top + m_nHeaderHeight);
            p.PaneRect.top += m_nHeaderHeight;
        }
    }
    for (int i = 0; i < 2; ++i) {
        PaneInfo& p = m_Panes[i];
        HWND content = p.pContent ? p.pContent->GetHWnd() : nullptr;
        if (content) {
            CNoxRect now = p.pContent->GetWindowRect(false);
            CNoxRect want = p.PaneRect;
            // A pane lower than its header ends up with its top below its bottom. The height is
            // raised to 0, so that SetWindowPos gets no negative size.
            if (want.Height() < 0)
                want.bottom = want.top;
            if (now.TopLeft() != want.TopLeft())
                ::SetWindowPos(content, nullptr, want.left, want.top, 0, 0,
                               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            // Position and size are handled apart, so content that only moves is not redrawn here.
            if (now.Size() != want.Size()) {
                ::SetWindowPos(content, nullptr, 0, 0, want.Width(), want.Height(),
                               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
                p.pContent->RedrawWindow();
            }
        }
        if (p.nSize > 0) {
            if (!p.HeaderRect.IsEmpty())
                EventHandler_DrawHeader(canvas, &p);
            if (!p.pContent)
                EventHandler_DrawEmptyPane(canvas, &p);
        }
    }
    if (!single)
        EventHandler_DrawSplitbar(canvas, m_SplitBar);
    if (m_Flags.IsSet(PANES_FRAME))
        canvas.FrameRect(rect, m_Theme.Get(1));
}

void CNoxPanes::EventHandler_Paint(bool, CNoxCanvas& canvas, CNoxRect&)
{
    _I_Draw(canvas, GetClientRect(false));
    // _I_Draw redraws content only when its size changed, so a paint asks both contents to redraw
    // themselves as well.
    for (PaneInfo& p : m_Panes)
        if (p.pContent)
            p.pContent->RedrawWindow();
}

void CNoxPanes::Redraw()
{
    NoxRedrawThrough(this, [this](CNoxCanvas& memory) { _I_Draw(memory, GetClientRect(false)); });
}

bool CNoxPanes::EventHandler_Size(CNoxSize)
{
    // Pane positions depend on the client size, so a new size needs a full layout and not just a
    // repaint.
    Redraw();
    return true;
}

void CNoxPanes::EventHandler_DrawHeader(CNoxCanvas& canvas, PaneInfo* pane)
{
    if (!pane)
        return;
    CNoxRect h = pane->HeaderRect;
    canvas.FillRect(h, m_Theme.Get(25));
    canvas.FrameRect(h, m_Theme.Get(1));
    CNoxRect text(h.left + 3, h.top + 1, h.right - 1, h.bottom - 1);
    if (pane->Flags.IsSet(PANE_CLOSEBUTTON)) {
        // For a header with right edge 100 and top 0, the button covers x 83 to 95 and y 3 to 13,
        // and the title ends at 81. The button fits the default header height of 14; the offsets
        // do not follow SetHeaderHeight.
        CNoxRect b(h.right - 17, h.top + 3, h.right - 5, h.top + 13);
        canvas.FillRect(b, m_Theme.Get(17));
        canvas.Line(b.left, b.top, b.right, b.bottom, m_Theme.Get(1), 1);
        canvas.Line(b.left, b.bottom, b.right, b.top, m_Theme.Get(1), 1);
        canvas.FrameRect(b, m_Theme.Get(21));
        // _I_ProcessHeader tests a press against this rectangle. An override that draws its own
        // close button has to set it too, or the button will not react.
        pane->CloseRect = b;
        text.right = h.right - 19;
    } else
        pane->CloseRect.Reset();
    canvas.SetTextColor(m_Theme.Get(26));
    canvas.WriteText(pane->Title, text, m_hHeaderFont, DT_END_ELLIPSIS);
}

void CNoxPanes::EventHandler_DrawEmptyPane(CNoxCanvas& canvas, PaneInfo* pane)
{
    if (!pane)
        return;
    CNoxRect r = pane->PaneRect;
    canvas.FillRect(r, m_Theme.Get(13));
    CNoxString hint("Empty pane.\r\nDrop content here.");
    const UINT format = DT_CENTER | DT_WORDBREAK | DT_END_ELLIPSIS;
    int width = r.Width() - 4;
    if (width > 0) {
        // The measured text height centres the hint. In a pane 200 high that starts at 0, a text
        // 26 high begins at 100 - 13 = 87. Panes 4 pixels wide or less get no text.
        int textHeight = canvas.GetTextExtent(hint, m_hOwnFont, format, width).cy;
        CNoxRect box(r.left + 2, r.top + r.Height() / 2 - textHeight / 2, r.right - 2, r.bottom);
        canvas.SetTextColor(m_Theme.Get(2));
        canvas.WriteText(hint, box, m_hOwnFont, format);
    }
    canvas.FrameRect(r, m_Theme.Get(1));
}

void CNoxPanes::EventHandler_DrawSplitbar(CNoxCanvas& canvas, CNoxRect rect) { canvas.FillRect(rect, m_Theme.Get(0)); }

bool CNoxPanes::Eventhandler_UndockPane(PaneInfo*) { return true; }
// _I_ProcessHeader goes on closing only when this returns true, so an override that returns false
// keeps the content in the pane.
bool CNoxPanes::EventHandler_ClosePane(PaneInfo*) { return true; }

// ---- Mouse --------------------------------------------------------------------------

void CNoxPanes::EventHandler_Mouse(CNoxMouseEvent& e)
{
    CNoxPoint p = e.GetEventPos();
    if (e.IsMove()) {
        // The return has to follow the call directly: no member may be touched after it.
        if (m_Flags.IsSet(PANES_DRAGHEADER)) {
            _I_ManageUndock(p); // may delete these panes (folding back)
            return;
        }
        if (m_Flags.IsSet(PANES_DRAGSPLITBAR)) {
            _I_Resize(p);
            return;
        }
        if (!GetLockedResize() && !_I_IsSingle() && m_SplitBar.PointInRect(p))
            SetCursor(::LoadCursorW(nullptr, m_Flags.IsSet(PANES_STACKED) ? IDC_SIZENS : IDC_SIZEWE));
        else
            SetCursor(nullptr);
        return;
    }
    if (!e.IsLeftButton())
        return;
    // A quick second press is a press as well.
    if (e.IsButtonDown() || e.IsDoubleClick()) {
        // The split bar is tested before the headers, and only while two panes show.
        if (!_I_IsSingle() && m_SplitBar.PointInRect(p)) {
            m_Flags.Set(PANES_DRAGSPLITBAR);
            SetCapture(false);
            // The distance between the press and the bar's corner is kept, so that the bar does
            // not jump to the cursor on the first move.
            m_DragPoint.Set(p.x - m_SplitBar.left, p.y - m_SplitBar.top);
            return;
        }
        for (int i = 0; i < 2; ++i)
            if (!m_Panes[i].HeaderRect.IsEmpty() && m_Panes[i].HeaderRect.PointInRect(p)) {
                _I_ProcessHeader(i, p);
                return;
            }
        return;
    }
    if (e.IsButtonUp()) {
        // A press on a close button sets neither drag flag, so its release changes nothing here.
        if (m_Flags.IsSet(PANES_DRAGSPLITBAR)) {
            m_Flags.Clear(PANES_DRAGSPLITBAR);
            SetCursor(nullptr);
            ReleaseCapture();
        } else if (m_Flags.IsSet(PANES_DRAGHEADER)) {
            m_Flags.Clear(PANES_DRAGHEADER);
            ReleaseCapture();
        }
    }
}

void CNoxPanes::_I_Resize(CNoxPoint point)
{
    // With nothing available, onePercent would be 0 and the divisions below would have no meaning.
    if (GetLockedResize() || _I_IsSingle() || m_nAvailable <= 0)
        return;
    // Pixels per percent. With 200 available it is 2, so minimum sizes of 10 on both sides keep
    // pane 0 between 20 and 180 pixels.
    double onePercent = m_nAvailable * 0.01;
    bool stacked = m_Flags.IsSet(PANES_STACKED);
    int size0 = stacked ? point.y - m_DragPoint.y : point.x - m_DragPoint.x;
    int least = (int)(m_Panes[0].nMinimumSize * onePercent);
    if (size0 < least)
        size0 = least;
    else {
        int most = 100 - m_Panes[1].nMinimumSize;
        // A negative minimum size for pane 1 would allow more than the whole extent, so the limit
        // stops at 100 percent.
        if (most > 100)
            most = 100;
        int limit = (int)(most * onePercent);
        if (size0 > limit)
            size0 = limit;
    }
    // _I_Draw prefers the fixed size over the share, so after a drag pane 0 keeps its pixels when
    // the window is resized and pane 1 takes up the difference.
    m_Panes[0].nFixedSize = size0;
    // Both shares are cut to whole percents and may add up to less than 100: with 200 available,
    // 147 pixels give 73 and 26. The layout is not affected, as it uses the fixed size.
    m_Panes[0].nSize = (int)(size0 / onePercent);
    m_Panes[1].nSize = (int)((m_nAvailable - size0) / onePercent);
    Redraw();
}

void CNoxPanes::_I_ProcessHeader(int index, CNoxPoint point)
{
    // The moves that follow deliver only a point, so the index of the pressed header is kept here.
    m_nLastHeader = index;
    PaneInfo& pane = m_Panes[index];
    PaneInfo& other = m_Panes[1 - index];
    if (pane.Flags.IsSet(PANE_CLOSEBUTTON) && !pane.CloseRect.IsEmpty() && pane.CloseRect.PointInRect(point)) {
        if (EventHandler_ClosePane(&pane)) {
            // A share of 0 together with the removed content makes _I_IsSingle true, so the other
            // pane fills everything at the Redraw below. That is why Redraw comes last.
            pane.nSize = 0;
            pane.nFixedSize = 0;
            other.nSize = 100;
            other.nFixedSize = m_nAvailable;
            _I_PlaceContent(pane, nullptr);
            Redraw();
        }
        // A press on the close button never starts a drag, even when the close was refused.
        return;
    }
    if (pane.Flags.IsSet(PANE_FLOAT) && pane.pContent) {
        // For a header drag this is the press point itself, while for the split bar it is an
        // offset into the bar. The press only starts the drag; the undocking is left to the mouse
        // moves that follow.
        m_DragPoint = point;
        m_Flags.Set(PANES_DRAGHEADER);
        SetCapture(true);
    }
}
