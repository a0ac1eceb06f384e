/*
 * Divides a window into two panes with a movable bar, and builds larger layouts as a tree: a pane
 * can hold a window, a tab group or a nested splitter. CalcLayout computes the rectangles from the
 * current state, places the windows and ends in Render. Panes can be torn off into floating
 * windows and dropped back with the help of an indicator; the floater list and the indicator are
 * shared by the splitters of the process. NotifyParent reports events to a receiver window
 * synchronously, which lets it answer or take over drawing. Half-empty nested splitters are
 * dissolved later, through a posted message.
 */
#include "Splitter.h"
#include "FloatingPane.h"
#include "SplitterTab.h"
#include <algorithm>

IMPLEMENT_DYNAMIC(CSplitter, CWnd)

namespace {
// One entry of the process-wide floater list.
struct FLOATERENTRY
{
    CString strRoot; // the creating splitter's name up to the first "=>"
    // A heap object that belongs to the entry: the code that takes an entry off the list also
    // destroys its floater through I_DestroyFloater and deletes the entry.
    CFloatingPane* pFloater;
};

// Shared by every pane manager of the process, user-interface thread only.
CArray<FLOATERENTRY*, FLOATERENTRY*> g_Floaters;
// One indicator serves the whole process. g_pDropTarget is the splitter it currently stands for,
// and g_rcPosWnd the pane rectangle in that splitter's client coordinates. SupplyPosWnd sets the
// three together and ClosePosWnd clears them together.
CSplitter::CPositionInsertWnd* g_pPosWnd = nullptr;
CSplitter* g_pDropTarget = nullptr;
CRect g_rcPosWnd;

const int kTabStripSize = 20;
// The polygon in CreateFor is written for a window of 56 by 56 pixels, so a different size needs
// different points there.
const int kIndicatorSize = 56;
} // namespace

CSplitter::TabColorSettings CSplitter::I_DefaultTabColors()
{
    static const DWORD defaults[12] = {0x606060, 0x383838, 0x282828, 0x383838, 0xFA9800, 0xD0D0D0,
                                       0xFA9898, 0x606060, 0,        0,        0,        0};
    TabColorSettings c;
    for (int i = 0; i < 12; ++i)
        c.Values[i] = defaults[i];
    return c;
}

void CSplitter::PANEINFO::Reset()
{
    bHeader = false;
    bCloseButton = false;
    bTabTarget = true;
    pWnd = nullptr;
    nFloatingWidth = 200;
    nFloatingHeight = 200;
    bResizable = true;
    strName.Empty();
    nTabPosition = 0;
    // Values of zero or less mean no minimum; I_MinRequirement counts a record only when width and
    // height are both positive.
    nMinWidth = -1;
    nMinHeight = -1;
}

BEGIN_MESSAGE_MAP(CSplitter, CWnd)
    ON_WM_SIZE()
    ON_WM_MOVE()
    ON_WM_SHOWWINDOW()
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_MESSAGE(SPLITTER_MSG_CLOSESUB, OnCloseSub)
    ON_MESSAGE(SPLITTER_MSG_DROPFLOATER, DropFloater)
    ON_MESSAGE(SPLITTER_MSG_CLOSEFLOATER, CloseFloater)
    ON_NOTIFY(TCN_SELCHANGE, SPLITTER_TAB_ID_PANE1, OnTabSelChange1)
    ON_NOTIFY(TCN_SELCHANGE, SPLITTER_TAB_ID_PANE2, OnTabSelChange2)
END_MESSAGE_MAP()

CSplitter::CSplitter()
    : m_pBase(nullptr), m_pParent(nullptr), m_pReceiver(nullptr), m_dPane1Percent(50.0), m_nSplitbarWidth(6),
      m_nMinPane(100), m_nMinPane2(-1), m_nOverlayTransparency(70), m_nHeaderHeight(16), m_nDropPane(-1),
      m_nPressedHeader(-1), m_ptLastDrag(0, 0), m_ptHeaderPress(0, 0), m_rcOwn(0, 0, 0, 0), m_rcSplitbar(0, 0, 0, 0),
      m_dwFilter(0), m_dwFlags(0), m_nNotifyMsg(SPLITTER_MSG_NOTIFY), m_bBase(false), m_bLocked(false),
      m_bNotify(true)
{
    m_TabColors = I_DefaultTabColors();
    for (int i = 0; i < 2; ++i) {
        m_rcPane[i].SetRectEmpty();
        m_pSub[i] = nullptr;
        m_pTab[i] = nullptr;
        m_nCurrentTab[i] = -1;
    }
    // A new splitter forgets the indicator (the drag it stood for is over).
    g_pPosWnd = nullptr;
    g_rcPosWnd.SetRectEmpty();
}

CSplitter::~CSplitter()
{
    // The pane windows go back to the receiver alive before the splitter's
    // window takes its children down with it, those of the nested
    // splitters too.
    if (I_IsLive(m_pReceiver))
        I_HandBackPaneWindows(m_pReceiver);
    if (GetSafeHwnd())
        DestroyWindow();
    for (int i = 0; i < 2; ++i) {
        if (m_pTab[i]) {
            if (m_pTab[i]->GetSafeHwnd())
                m_pTab[i]->DestroyWindow();
            delete m_pTab[i];
            m_pTab[i] = nullptr;
        }
        if (m_pSub[i]) {
            delete m_pSub[i];
            m_pSub[i] = nullptr;
        }
    }
    ClosePosWnd();
    // The floaters are cleared by the base of a tree, and it takes those entries that carry its
    // root name, so trees with other names keep theirs. The walk runs from the end because
    // RemoveAt moves the later entries down.
    if (m_pBase == this) {
        CString root = I_RootName();
        for (INT_PTR i = g_Floaters.GetSize() - 1; i >= 0; --i) {
            FLOATERENTRY* e = g_Floaters[i];
            if (e->strRoot != root)
                continue;
            g_Floaters.RemoveAt(i);
            if (e->pFloater) {
                CWnd* paneWnd = e->pFloater->GetPaneInfo()->pWnd;
                // The pane window leaves the floater first, since destroying a window destroys its
                // children too.
                if (I_IsLive(m_pReceiver) && I_IsLive(paneWnd)) {
                    paneWnd->ShowWindow(SW_HIDE);
                    paneWnd->SetParent(m_pReceiver);
                }
                I_DestroyFloater(e->pFloater);
            }
            delete e;
        }
    }
}

// Goes down the tree first, then moves this splitter's own pane and tab windows to the receiver. A
// window is moved only if this splitter is its actual parent, so one already given elsewhere, or
// listed both as pane and as tab, is not moved twice. Hiding comes first so that it does not show
// up in the receiver.
void CSplitter::I_HandBackPaneWindows(CWnd* receiver)
{
    for (int i = 0; i < 2; ++i) {
        if (m_pSub[i])
            m_pSub[i]->I_HandBackPaneWindows(receiver);
        CWnd* wnd = m_Pane[i].pWnd;
        if (wnd && wnd != m_pSub[i] && I_IsLive(wnd) && ::GetParent(wnd->m_hWnd) == m_hWnd) {
            wnd->ShowWindow(SW_HIDE);
            wnd->SetParent(receiver);
        }
        for (INT_PTR t = 0; t < m_Tabs[i].GetSize(); ++t) {
            CWnd* tab = m_Tabs[i][t].pWnd;
            if (I_IsLive(tab) && ::GetParent(tab->m_hWnd) == m_hWnd) {
                tab->ShowWindow(SW_HIDE);
                tab->SetParent(receiver);
            }
        }
    }
}

CString CSplitter::I_RootName() const
{
    // Nested names are chained by InsertSubSplitter: "Main=>Sub_0=>Sub_1" gives "Main", and a name
    // without the arrow is its own root.
    int at = m_strName.Find(L"=>");
    return at < 0 ? m_strName : m_strName.Left(at);
}

// ---- Creation ------------------------------------------------------------------------

bool CSplitter::Create(CWnd* parent, DWORD style, DWORD flags, CRect rect, UINT id, CString name)
{
    m_dwFlags = flags;
    m_pParent = parent;
    // In client coordinates of the parent. OnSize and OnMove keep it current, and CalcLayout takes
    // the size to divide from it.
    m_rcOwn = rect;
    m_strName = name;
    // The border becomes a flag of the splitter instead of a window style, because Render draws
    // the frame itself, on the parent's surface.
    if (style & WS_BORDER) {
        style &= ~WS_BORDER;
        SetFlag(SPLITTER_BORDER);
    }
    if (!CWnd::Create(nullptr, nullptr, style, rect, parent, id))
        return false;
    SetWindowText(name);
    CalcLayout();
    return true;
}

bool CSplitter::CreatePaneManager(CWnd* parent, DWORD style, DWORD flags, CRect rect, UINT id, CString name)
{
    if (!Create(parent, style, flags, rect, id, name))
        return false;
    m_bBase = true;
    // These three setters do nothing once m_bLocked is set, so they must run before it. The result
    // is a manager whose pane 1 takes the whole area and whose division stays as it is.
    SetMinPanePixel(0);
    SetPane1Percent(100.0);
    SetFixed(true);
    m_bLocked = true;
    m_pBase = this;
    m_Pane[0].strName = L"MASTERPANE";
    if (I_IsLive(m_Pane[0].pWnd))
        m_Pane[0].pWnd->SetParent(this);
    CalcLayout();
    return true;
}

// ---- Panes ---------------------------------------------------------------------------

void CSplitter::UpdateBase(CSplitter* base)
{
    // The base receives the posted SPLITTER_MSG_CLOSESUB messages and holds the tab colours, so a
    // whole subtree has to name the same one.
    m_pBase = base;
    for (int i = 0; i < 2; ++i)
        if (m_pSub[i])
            m_pSub[i]->UpdateBase(base);
}

void CSplitter::SetPaneWindow(PaneIdentifier pane, CWnd* wnd)
{
    if (pane != PANE_1 && pane != PANE_2)
        return;
    // In a locked manager pane 1 covers everything; further panes come from splitting pane 1.
    if (pane == PANE_2 && m_bLocked)
        return;
    // A splitter used without CreatePaneManager becomes the base of its own tree with the first
    // window it is given.
    if (!m_pBase)
        UpdateBase(this);
    m_Pane[pane].pWnd = wnd;
    if (I_IsLive(wnd))
        wnd->SetParent(this);
    CalcLayout();
}

CWnd* CSplitter::GetPaneWindow(PaneIdentifier pane)
{
    return pane == PANE_1 || pane == PANE_2 ? m_Pane[pane].pWnd : nullptr;
}

void CSplitter::SetPaneInfo(PaneIdentifier pane, PANEINFO* info)
{
    if ((pane != PANE_1 && pane != PANE_2) || !info)
        return;
    if (I_IsLive(info->pWnd))
        info->pWnd->SetParent(this);
    m_Pane[pane] = *info;
    CalcLayout();
}

CSplitter::PANEINFO CSplitter::GetPaneInfo(PaneIdentifier pane)
{
    return pane == PANE_1 || pane == PANE_2 ? m_Pane[pane] : PANEINFO();
}

void CSplitter::SwapPanes()
{
    CWnd* w = m_Pane[0].pWnd;
    m_Pane[0].pWnd = m_Pane[1].pWnd;
    m_Pane[1].pWnd = w;
    CalcLayout();
    NotifyParent(EVT_SPLITCHANGED, nullptr);
}

void CSplitter::SetLayoutHorz(bool horz)
{
    // SPLITTER_HORZ puts the panes side by side, SPLITTER_VERT one above the other. Setting one
    // clears the other; the layout code tests SPLITTER_VERT alone.
    if (horz) {
        SetFlag(SPLITTER_HORZ);
        ClearFlag(SPLITTER_VERT);
    } else {
        SetFlag(SPLITTER_VERT);
        ClearFlag(SPLITTER_HORZ);
    }
    CalcLayout();
    NotifyParent(EVT_SPLITCHANGED, nullptr);
    Redraw();
}

void CSplitter::SetFixed(bool fixed)
{
    if (m_bLocked)
        return;
    if (fixed)
        SetFlag(SPLITTER_FIXED);
    else
        ClearFlag(SPLITTER_FIXED);
    CalcLayout();
}

void CSplitter::SetPane1Percent(double percent)
{
    if (m_bLocked)
        return;
    m_dPane1Percent = percent;
    CalcLayout();
}

void CSplitter::SetPane1Pixel(int px)
{
    if (m_bLocked || !GetSafeHwnd())
        return;
    CRect client;
    GetClientRect(&client);
    int extent = IsFlagSet(SPLITTER_VERT) ? client.Height() : client.Width();
    if (extent - m_nSplitbarWidth <= 0)
        return;
    // Turns pixels into the share that CalcLayout works with. With an extent of 406 and a bar of
    // 6, 100 pixels are 100 / 400 = 25 percent. A bar that fills the whole extent would mean a
    // division by zero and is turned away above.
    m_dPane1Percent = 100.0 / (extent - m_nSplitbarWidth) * px;
    CalcLayout();
}

void CSplitter::SetSplitbarWidth(int width)
{
    m_nSplitbarWidth = width;
    CalcLayout();
}

void CSplitter::SetMinPanePixel(int px)
{
    if (m_bLocked)
        return;
    m_nMinPane = px;
    CalcLayout();
}

void CSplitter::SetMinPanePixel2(int px)
{
    if (m_bLocked)
        return;
    m_nMinPane2 = px;
    CalcLayout();
}

CSplitter::TabColorSettings CSplitter::GetTabColorSettings()
{
    // The whole tree shares the colours of its base; the own copy counts only as long as there is
    // no base.
    return m_pBase ? m_pBase->m_TabColors : m_TabColors;
}

void CSplitter::SetTabColorSettings(TabColorSettings colours)
{
    if (m_pBase)
        m_pBase->m_TabColors = colours;
    else
        m_TabColors = colours;
}

void CSplitter::Redraw()
{
    Render();
    for (int i = 0; i < 2; ++i)
        if (m_pSub[i])
            m_pSub[i]->Redraw();
}

CSplitter::PaneIdentifier CSplitter::GetPaneByPos(CPoint pt)
{
    // The rectangles include a header and a tab strip, so points there belong to the pane. A point
    // on the bar gives PANE_NONE.
    if (m_rcPane[0].PtInRect(pt))
        return PANE_1;
    if (m_rcPane[1].PtInRect(pt))
        return PANE_2;
    return PANE_NONE;
}

// ---- Layout --------------------------------------------------------------------------

// What a pane needs at least: its record's minimum, or for a nested splitter
// what its two panes need together (the bar not counted). (0, 0) is none.
CSize CSplitter::I_MinRequirement(int pane)
{
    // Along the dividing direction the needs of the two nested panes add up, across it the larger
    // one counts. Side by side, 100 by 50 and 80 by 60 give 180 by 60; stacked, they give 100 by
    // 110.
    if (m_pSub[pane] && m_Pane[pane].pWnd == m_pSub[pane]) {
        CSplitter* sub = m_pSub[pane];
        CSize a = sub->I_MinRequirement(0), b = sub->I_MinRequirement(1);
        if (sub->IsFlagSet(SPLITTER_VERT))
            return CSize(std::max(a.cx, b.cx), a.cy + b.cy);
        return CSize(a.cx + b.cx, std::max(a.cy, b.cy));
    }
    const PANEINFO& p = m_Pane[pane];
    if (p.nMinWidth > 0 && p.nMinHeight > 0)
        return CSize(p.nMinWidth, p.nMinHeight);
    return CSize(0, 0);
}

// Works in four steps: share out the length, enlarge panes to their record minimums, set the
// rectangles, then place the tab strips and windows. It can be called at any time; without a
// window it does nothing.
void CSplitter::CalcLayout()
{
    if (!GetSafeHwnd())
        return;
    const int W = m_rcOwn.Width(), H = m_rcOwn.Height();
    const bool stacked = IsFlagSet(SPLITTER_VERT);
    const int total = stacked ? H : W;
    const int available = m_bLocked ? total : total - m_nSplitbarWidth;

    // With a length of 406, a bar of 6 and a pane minimum of 100, 400 pixels are shared. 50
    // percent gives 200 and 200; 10 percent would give 40 and is raised to 100; 90 percent would
    // give 360 and is cut to 300.
    int p = (int)(available / 100.0 * m_dPane1Percent);
    int size1 = p < m_nMinPane ? m_nMinPane : std::min(p, available - m_nMinPane);
    int size2 = available - size1;

    // The minimum sizes of the records; pane 1 goes last and so wins.
    CSize need2 = I_MinRequirement(1);
    // What one pane gains the other loses. If 300 and 100 were shared out and pane 2 needs 150,
    // the sizes become 250 and 150; if pane 1 then needs 300, they go back to 300 and 100.
    if (need2.cx > 0 && need2.cy > 0) {
        int len = stacked ? need2.cy : need2.cx;
        if (size2 < len) {
            size2 = len;
            size1 = available - size2;
        }
    }
    CSize need1 = I_MinRequirement(0);
    if (need1.cx > 0 && need1.cy > 0) {
        int len = stacked ? need1.cy : need1.cx;
        if (size1 < len) {
            size1 = len;
            size2 = available - size1;
        }
    }

    CRect bar;
    // The bar rectangle is one pixel smaller on each side than the gap between the panes; Render
    // widens it again. Side by side, with a width of 406 and panes of 200, it runs from 201 to 205
    // and is painted from 200 to 206. Where pane 1 takes the whole width, its right edge lies left
    // of its left edge and no mouse point hits it.
    if (stacked) {
        m_rcPane[0].SetRect(0, 0, W, size1);
        bar.SetRect(0, size1 + 1, W, H - size2 - 1);
        m_rcPane[1].SetRect(0, H - size2, W, H);
        if (IsFlagSet(SPLITTER_BORDER)) {
            m_rcPane[0].SetRect(1, 1, W - 1, size1);
            m_rcPane[1].SetRect(1, H - size2, W - 1, H - 1);
        }
    } else {
        m_rcPane[0].SetRect(0, 0, size1, H);
        bar.SetRect(size1 + 1, 0, W - size2 - 1, H);
        m_rcPane[1].SetRect(W - size2, 0, W, H);
    }

    for (int i = 0; i < 2; ++i) {
        CRect content = m_rcPane[i];
        if (m_Pane[i].bHeader)
            content.top += m_nHeaderHeight;
        CWnd* wnd = m_Pane[i].pWnd;
        if (m_pTab[i] && m_pTab[i]->GetSafeHwnd()) {
            int sel = m_pTab[i]->GetCurSel();
            m_nCurrentTab[i] = sel;
            int count = m_pTab[i]->GetItemCount();
            bool placeStrip = true;
            // A strip without tabs is left alone. One that has tabs but no selection, which can
            // follow the deletion of the selected tab, gets its first tab selected.
            if (sel < 0 && count == 0)
                placeStrip = false;
            else if (sel < 0) {
                m_pTab[i]->SetCurSel(0);
                sel = m_nCurrentTab[i] = 0;
            }
            if (placeStrip) {
                // The tab windows all lie in the same place, so the others are hidden before the
                // selected one is shown. The index in the strip and the index in m_Tabs must
                // therefore agree.
                for (INT_PTR t = 0; t < m_Tabs[i].GetSize(); ++t) {
                    CWnd* tw = m_Tabs[i][t].pWnd;
                    if (I_IsLive(tw) && t != sel)
                        tw->ShowWindow(SW_HIDE);
                }
                if (sel < m_Tabs[i].GetSize()) {
                    wnd = m_Tabs[i][sel].pWnd;
                    if (I_IsLive(wnd))
                        wnd->ShowWindow(SW_SHOW);
                }
                // The strip is cut out of what the header has left. In the default position,
                // content from 16 to 300 gives a strip from 280 to 300 and leaves 16 to 280 to the
                // window.
                CRect strip = content;
                switch (m_Pane[i].nTabPosition) {
                case 1:
                    strip.bottom = strip.top + kTabStripSize;
                    content.top += kTabStripSize;
                    break;
                case 2:
                    strip.right = strip.left + kTabStripSize;
                    content.left += kTabStripSize;
                    break;
                case 3:
                    strip.left = strip.right - kTabStripSize;
                    content.right -= kTabStripSize;
                    break;
                default:
                    strip.top = strip.bottom - kTabStripSize;
                    content.bottom -= kTabStripSize;
                    break;
                }
                m_pTab[i]->SetWindowPos(nullptr, strip.left, strip.top, strip.Width(), strip.Height(),
                                        SWP_NOZORDER | SWP_NOACTIVATE);
            }
        }
        if (I_IsLive(wnd)) {
            wnd->SetWindowPos(nullptr, content.left, content.top, content.Width(), content.Height(),
                              SWP_NOZORDER | SWP_NOACTIVATE);
            // Repainted immediately with its children, so the panes follow the bar while it is
            // dragged.
            wnd->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        }
    }
    m_rcSplitbar = bar;
    Render();
}

// ---- Painting ------------------------------------------------------------------------

void CSplitter::Render()
{
    if (!GetSafeHwnd())
        return;
    // Drawn on a client device context because CalcLayout and Redraw call this outside WM_PAINT as
    // well.
    CClientDC dc(this);
    CRect client;
    GetClientRect(&client);

    if (!m_Pane[0].pWnd && !m_Pane[1].pWnd) {
        // With both panes empty, the receiver is asked once for the whole client area and no bar
        // is drawn. It sets bHandled in the structure to suppress the default drawing.
        SplitterDrawInfo info = {&dc, client, CRect(0, 0, 0, 0), false, false, 0, CString()};
        NotifyParent(EVT_DRAWEMPTYPANE, &info);
        if (!info.bHandled)
            dc.FillSolidRect(&client, ::GetSysColor(COLOR_WINDOW));
    } else {
        for (int i = 0; i < 2; ++i) {
            const PANEINFO& pane = m_Pane[i];
            CRect r = m_rcPane[i];
            if (pane.pWnd && pane.bHeader) {
                CRect header(r.left, r.top, r.right, r.top + m_nHeaderHeight);
                CString title = pane.strName;
                // In a tab group the header names the selected tab, not the pane's own record.
                if (m_Tabs[i].GetSize() > 0 && m_pTab[i] && m_pTab[i]->GetSafeHwnd()) {
                    int sel = m_pTab[i]->GetCurSel();
                    if (sel >= 0 && sel < m_Tabs[i].GetSize())
                        title = m_Tabs[i][sel].strName;
                }
                CRect close(header.right - m_nHeaderHeight + 2, header.top + 2, header.right - 2, header.bottom - 2);
                SplitterDrawInfo info = {&dc, header, close, false, pane.bCloseButton, i, title};
                NotifyParent(EVT_DRAWHEADER, &info);
                if (!info.bHandled) {
                    // The window's own caption replaces an empty title in the default drawing
                    // only; the receiver has been given the title as stored.
                    CString text = title;
                    if (text.IsEmpty() && I_IsLive(pane.pWnd))
                        pane.pWnd->GetWindowText(text);
                    dc.FillSolidRect(&header, 0x808080);
                    CBrush black(RGB(0, 0, 0));
                    dc.FrameRect(&header, &black);
                    CFont font;
                    // The font height follows the header: 16 pixels give -10, 24 give -15.
                    font.CreateFont((m_nHeaderHeight * -10) / 16, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                                    DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                    DEFAULT_PITCH | FF_SWISS, L"Arial");
                    CFont* oldFont = dc.SelectObject(&font);
                    int oldMode = dc.SetBkMode(TRANSPARENT);
                    COLORREF oldText = dc.SetTextColor(RGB(255, 255, 255));
                    CRect textRect(header.left + 2, header.top + 1, header.right - 16, header.bottom - 2);
                    dc.DrawText(text, &textRect,
                                DT_LEFT | DT_TOP | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
                    dc.SetTextColor(oldText);
                    dc.SetBkMode(oldMode);
                    // The old font goes back before the local one is destroyed at the end of the
                    // block; the pen below is treated the same way.
                    dc.SelectObject(oldFont);
                    if (pane.bCloseButton) {
                        dc.FillSolidRect(&close, 0xA0A0A0);
                        dc.FrameRect(&close, &black);
                        CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
                        CPen* oldPen = dc.SelectObject(&pen);
                        dc.MoveTo(close.left, close.top);
                        dc.LineTo(close.right - 1, close.bottom - 1);
                        dc.MoveTo(close.right - 1, close.top);
                        dc.LineTo(close.left, close.bottom - 1);
                        dc.SelectObject(oldPen);
                    }
                }
            } else if (!pane.pWnd) {
                SplitterDrawInfo info = {&dc, r, CRect(0, 0, 0, 0), false, false, i, CString()};
                NotifyParent(EVT_DRAWEMPTYPANE, &info);
                if (!info.bHandled) {
                    dc.FillSolidRect(&r, ::GetSysColor(COLOR_WINDOW));
                    dc.MoveTo(r.left, r.top);
                    dc.LineTo(r.right, r.bottom);
                }
            }
        }
        CRect bar = m_rcSplitbar;
        bar.InflateRect(1, 1);
        // The pane index -1 marks the bar, which belongs to neither pane.
        SplitterDrawInfo info = {&dc, bar, CRect(0, 0, 0, 0), false, false, -1, CString()};
        NotifyParent(EVT_DRAWSPLITBAR, &info);
        if (!info.bHandled) {
            dc.FillSolidRect(&bar, ::GetSysColor(COLOR_BTNFACE));
            if (IsFlagSet(SPLITTER_3DBAR)) {
                if (IsFlagSet(SPLITTER_VERT)) {
                    bar.left -= 1;
                    bar.bottom += 1;
                } else {
                    bar.top -= 1;
                    bar.right += 1;
                }
                dc.Draw3dRect(&bar, ::GetSysColor(COLOR_3DLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
            }
        }
    }
    if (IsFlagSet(SPLITTER_BORDER) && I_IsLive(m_pParent)) {
        // m_rcOwn is in the parent's coordinates, so the frame has to be drawn with a device
        // context of the parent.
        CClientDC parentDC(m_pParent);
        CBrush frame(::GetSysColor(COLOR_WINDOWFRAME));
        parentDC.FrameRect(&m_rcOwn, &frame);
    }
}

// ---- Messages ------------------------------------------------------------------------

void CSplitter::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    // Just the size changes here; the corner of m_rcOwn stays and is moved by OnMove.
    m_rcOwn.right = m_rcOwn.left + cx;
    m_rcOwn.bottom = m_rcOwn.top + cy;
    CalcLayout();
    NotifyParent(EVT_RESIZED, nullptr);
}

void CSplitter::OnMove(int x, int y)
{
    m_rcOwn.OffsetRect(x - m_rcOwn.left, y - m_rcOwn.top);
    Default();
}

void CSplitter::OnShowWindow(BOOL show, UINT status)
{
    Default();
    for (int i = 0; i < 2; ++i)
        if (I_IsLive(m_Pane[i].pWnd))
            m_Pane[i].pWnd->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CSplitter::OnPaint()
{
    // Render does not use a paint device context, so the update region is cleared by hand.
    // Otherwise the system would go on sending WM_PAINT.
    ValidateRect(nullptr);
    Render();
}

void CSplitter::OnLButtonDown(UINT flags, CPoint point)
{
    if (m_rcSplitbar.PtInRect(point)) {
        SetFlag(SPLITTER_DRAGGING);
        m_ptLastDrag = point;
        // With the capture, the drag continues when the pointer leaves the narrow bar or the
        // window; OnLButtonUp releases it.
        SetCapture();
        return;
    }
    for (int i = 0; i < 2; ++i) {
        const PANEINFO& pane = m_Pane[i];
        if (!pane.bHeader)
            continue;
        CRect header(m_rcPane[i].left, m_rcPane[i].top, m_rcPane[i].right, m_rcPane[i].top + m_nHeaderHeight);
        if (!header.PtInRect(point))
            continue;
        if (pane.bCloseButton) {
            // The hit area reaches further left than the box is drawn.
            CRect close(header.right - m_nHeaderHeight - 6, header.top + 2, header.right - 2, header.bottom - 2);
            // For a header that ends at x = 200 and is 16 high, the box is drawn from 186 to 198
            // and clicks count from 178 to 198.
            if (close.PtInRect(point)) {
                // A copy, because the receiver gets a pointer to the record and RemovePane clears
                // the original while its name is still in use.
                PANEINFO record = pane;
                // A reply of 0 keeps the pane, and the click then counts as a press on the header.
                // Without a live receiver NotifyParent returns -1, so the pane is closed unasked.
                if (NotifyParent(EVT_CLOSEPANE, &record) != 0) {
                    RemovePane(record.strName);
                    return;
                }
            }
        }
        // The press is only noted here; OnMouseMove tears the pane off once the pointer has gone
        // far enough.
        m_nPressedHeader = i;
        m_ptHeaderPress = point;
        SetCapture();
        return;
    }
    CWnd::Default();
}

void CSplitter::OnLButtonUp(UINT flags, CPoint point)
{
    ClearFlag(SPLITTER_DRAGGING);
    m_nPressedHeader = -1;
    if (GetCapture() == this)
        ReleaseCapture();
}

void CSplitter::OnMouseMove(UINT flags, CPoint point)
{
    if (m_nPressedHeader >= 0) {
        // Six pixels in either direction start the tear-off, so a plain click with a slight
        // movement leaves the pane docked.
        if (abs(point.x - m_ptHeaderPress.x) >= 6 || abs(point.y - m_ptHeaderPress.y) >= 6) {
            int pane = m_nPressedHeader;
            // Cleared before the tear-off, so that mouse moves arriving later do not start a
            // second one.
            m_nPressedHeader = -1;
            // The capture goes first, so that the floating window can take it.
            if (GetCapture() == this)
                ReleaseCapture();
            Undock((PaneIdentifier)pane, point, false);
        }
        return;
    }
    if (!IsFlagSet(SPLITTER_FIXED) && (m_Pane[0].pWnd || m_Pane[1].pWnd)) {
        const bool stacked = IsFlagSet(SPLITTER_VERT);
        if (m_rcSplitbar.PtInRect(point) || IsFlagSet(SPLITTER_DRAGGING))
            ::SetCursor(::LoadCursor(nullptr, stacked ? IDC_SIZENS : IDC_SIZEWE));
        // The dragging flag alone is not enough: with SPLITTER_FIXED the block is skipped, and the
        // press on the bar has no effect. Movement across the dividing direction is ignored.
        if (IsFlagSet(SPLITTER_DRAGGING)) {
            int now = stacked ? point.y : point.x, last = stacked ? m_ptLastDrag.y : m_ptLastDrag.x;
            if (now != last) {
                Move(point);
                m_ptLastDrag = point;
            }
        }
    }
}

void CSplitter::Move(CPoint point)
{
    const bool stacked = IsFlagSet(SPLITTER_VERT);
    int d = stacked ? point.y : point.x;
    int total = stacked ? m_rcOwn.Height() : m_rcOwn.Width();
    // Under capture the pointer can be outside the window, so the share is held between 0 and 100
    // percent: 100 of 400 pixels give 25, -3 gives 0. CalcLayout then applies the pane minimums to
    // the result.
    if (d < 0)
        m_dPane1Percent = 0.0;
    else if (d <= total && total > 0)
        m_dPane1Percent = 100.0 / total * d;
    else
        m_dPane1Percent = 100.0;
    CalcLayout();
    NotifyParent(EVT_SPLITCHANGED, nullptr);
}

void CSplitter::OnTabSelChange1(NMHDR*, LRESULT* result)
{
    // The strip has already switched; CalcLayout reads its new selection, shows that tab's window
    // and hides the others.
    CalcLayout();
    Redraw();
    *result = 0;
}

void CSplitter::OnTabSelChange2(NMHDR*, LRESULT* result)
{
    CalcLayout();
    Redraw();
    *result = 0;
}

// ---- Tree ----------------------------------------------------------------------------

CSplitter* CSplitter::InsertSubSplitter(PaneIdentifier pane, DWORD flags, PaneIdentifier movePane, double percent,
                                        int minPane)
{
    // Puts a new splitter into a pane. The pane's former content, tabs included, moves into the
    // half named by movePane, and the other half stays empty for the caller to fill. Returns null
    // if the pane already holds a nested splitter or no window could be created.
    if ((pane != PANE_1 && pane != PANE_2) || m_pSub[pane] || !GetSafeHwnd())
        return nullptr;
    CSplitter* sub = new CSplitter;
    CString name;
    name.Format(L"%s=>Sub_%d", (LPCWSTR)m_strName, (int)pane);
    if (!sub->Create(this, GetStyle() | WS_CHILD | WS_VISIBLE, flags, m_rcPane[pane], SPLITTER_SUB_ID, name)) {
        if (sub->GetSafeHwnd())
            sub->DestroyWindow();
        delete sub;
        return nullptr;
    }
    m_pSub[pane] = sub;
    if (movePane == PANE_1 || movePane == PANE_2) {
        // The record and the tab list move to the nested splitter together with the windows.
        // Afterwards the list here is empty, so ArrangeTabs removes the strip on this side, and
        // the nested splitter builds its own if it received two or more tabs.
        sub->m_Pane[movePane] = m_Pane[pane];
        if (I_IsLive(m_Pane[pane].pWnd))
            m_Pane[pane].pWnd->SetParent(sub);
        sub->m_Tabs[movePane].RemoveAll();
        for (INT_PTR t = 0; t < m_Tabs[pane].GetSize(); ++t) {
            sub->m_Tabs[movePane].Add(m_Tabs[pane][t]);
            if (I_IsLive(m_Tabs[pane][t].pWnd))
                m_Tabs[pane][t].pWnd->SetParent(sub);
        }
        m_Tabs[pane].RemoveAll();
        ArrangeTabs();
        sub->ArrangeTabs();
    }
    // The record has been copied by now. Reset leaves the pane without header or name, and it then
    // serves as a mere holder of the nested splitter.
    m_Pane[pane].Reset();
    sub->m_nSplitbarWidth = m_nSplitbarWidth;
    if (!sub->m_bLocked) {
        sub->m_dPane1Percent = percent;
        sub->m_nMinPane = minPane;
    }
    // The nested splitter reports to the same receiver with the same filter, and posts its close
    // requests to the same base, as the splitter it sits in.
    sub->m_pReceiver = m_pReceiver;
    sub->m_dwFilter = m_dwFilter;
    sub->m_nNotifyMsg = m_nNotifyMsg;
    sub->m_pBase = m_pBase;
    m_Pane[pane].pWnd = sub;
    sub->CalcLayout();
    CalcLayout();
    return sub;
}

CSplitter* CSplitter::GetSubSplitter(PaneIdentifier pane)
{
    return pane == PANE_1 || pane == PANE_2 ? m_pSub[pane] : nullptr;
}

bool CSplitter::IsPaneSubSplitter(PaneIdentifier pane)
{
    return (pane == PANE_1 || pane == PANE_2) && m_pSub[pane] && m_Pane[pane].pWnd == m_pSub[pane];
}

CWnd* CSplitter::RemoveSubSplitter(PaneIdentifier pane, PaneIdentifier keep, bool hideOther)
{
    // Dissolves a nested splitter: the half named by keep takes over the pane, and the window of
    // the other half is returned, or null if that was itself a splitter. The returned window is
    // already a child of this splitter.
    if (pane != PANE_1 && pane != PANE_2)
        return nullptr;
    CSplitter* sub = m_pSub[pane];
    if (!sub || m_Pane[pane].pWnd != sub || (keep != PANE_1 && keep != PANE_2))
        return nullptr;
    const int other = 1 - keep;
    PANEINFO saved = sub->m_Pane[keep];
    // The windows to be kept change their parent now, since destroying the nested splitter's
    // window below would take its children with it.
    if (I_IsLive(saved.pWnd))
        saved.pWnd->SetParent(this);
    m_Tabs[pane].RemoveAll();
    for (INT_PTR t = 0; t < sub->m_Tabs[keep].GetSize(); ++t) {
        m_Tabs[pane].Add(sub->m_Tabs[keep][t]);
        if (I_IsLive(sub->m_Tabs[keep][t].pWnd))
            sub->m_Tabs[keep][t].pWnd->SetParent(this);
    }
    sub->m_Tabs[keep].RemoveAll();
    CWnd* otherWnd = sub->m_Pane[other].pWnd;
    const bool otherIsSplitter = otherWnd && otherWnd == sub->m_pSub[other];
    // The other pane's window outlives the dissolved splitter: it comes to
    // this splitter (a nested splitter there goes down with the dissolved one).
    if (!otherIsSplitter && I_IsLive(otherWnd)) {
        if (hideOther)
            otherWnd->ShowWindow(SW_HIDE);
        otherWnd->SetParent(this);
    }
    // With its records cleared, the destructor of the dissolved splitter no longer finds these
    // windows and cannot hand them to the receiver.
    sub->m_Pane[0].Reset();
    sub->m_Pane[1].Reset();
    sub->ShowWindow(SW_HIDE);
    m_Pane[pane] = saved;
    m_pSub[pane] = nullptr;
    // If the kept half is a splitter of its own, its ownership moves up one level. Clearing the
    // old pointer stops the delete below from destroying it as well.
    if (sub->m_pSub[keep] && saved.pWnd == sub->m_pSub[keep]) {
        m_pSub[pane] = sub->m_pSub[keep];
        sub->m_pSub[keep] = nullptr;
    }
    sub->ArrangeTabs();
    ArrangeTabs();
    CalcLayout();
    sub->DestroyWindow();
    delete sub;
    return otherIsSplitter ? nullptr : otherWnd;
}

CSplitter* CSplitter::Insert(PanePosition pos, CWnd* wnd, double percent)
{
    if (!GetSafeHwnd() || pos < POS_TOP || pos > POS_RIGHT)
        return nullptr;
    CSplitter* root = new CSplitter;
    DWORD flags = (m_dwFlags & ~(SPLITTER_HORZ | SPLITTER_VERT | SPLITTER_DRAGGING)) |
                  (pos <= POS_BOTTOM ? SPLITTER_HORZ : SPLITTER_VERT);
    CWnd* parent = m_pParent ? m_pParent : GetParent();
    if (!root->Create(parent, GetStyle() | WS_CHILD | WS_VISIBLE, flags, CRect(0, 0, 100, 100), SPLITTER_SUB_ID,
                      CString())) {
        if (root->GetSafeHwnd())
            root->DestroyWindow();
        delete root;
        return nullptr;
    }
    const int newPane = (pos == POS_TOP || pos == POS_LEFT) ? 0 : 1;
    const int oldPane = 1 - newPane;
    root->m_nSplitbarWidth = m_nSplitbarWidth;
    root->m_nMinPane = m_nMinPane;
    // percent is the share of the new window. At 30, a window on the left makes pane 1 30 percent;
    // one on the right makes it 70, which leaves 30 for pane 2.
    root->m_dPane1Percent = newPane == 0 ? percent : 100.0 - percent;
    root->m_pReceiver = m_pReceiver;
    root->m_dwFilter = m_dwFilter;
    root->m_nNotifyMsg = m_nNotifyMsg;
    // The new root takes over the root name, so the entries already in the floater list match it
    // when it is destroyed.
    root->m_strName = I_RootName();
    root->SetWindowText(root->m_strName);
    SetParent(root);
    m_pParent = root;
    // From here on the new root owns this splitter and deletes it in its destructor. It must
    // therefore come from new, and the caller should hold on to the returned root instead.
    root->m_pSub[oldPane] = this;
    root->m_Pane[oldPane].pWnd = this;
    root->m_Pane[newPane].pWnd = wnd;
    if (I_IsLive(wnd))
        wnd->SetParent(root);
    root->UpdateBase(root);
    root->CalcLayout();
    return root;
}

bool CSplitter::I_FindParentOf(CSplitter* child, CSplitter** parent, int* pane)
{
    // Depth-first search by address. The child is compared but not dereferenced, so a pointer to a
    // splitter that no longer exists simply is not found.
    for (int i = 0; i < 2; ++i) {
        if (!m_pSub[i])
            continue;
        if (m_pSub[i] == child) {
            *parent = this;
            *pane = i;
            return true;
        }
        if (m_pSub[i]->I_FindParentOf(child, parent, pane))
            return true;
    }
    return false;
}

LRESULT CSplitter::OnCloseSub(WPARAM, LPARAM lParam)
{
    // The splitter may be gone meanwhile: it is looked for in the tree
    // before it is touched.
    CSplitter* s = reinterpret_cast<CSplitter*>(lParam);
    CSplitter* parent = nullptr;
    int pane = -1;
    // The order of the tests matters: m_bBase is read only after the tree search has found the
    // splitter.
    if (!s || !I_FindParentOf(s, &parent, &pane) || s->m_bBase)
        return 0;
    // Dissolved only when exactly one half still has a window. With both filled it is still
    // needed, and with none there is nothing to keep.
    const bool has0 = s->m_Pane[0].pWnd != nullptr, has1 = s->m_Pane[1].pWnd != nullptr;
    if (has0 == has1)
        return 0;
    parent->RemoveSubSplitter((PaneIdentifier)pane, has0 ? PANE_1 : PANE_2, true);
    parent->CalcLayout();
    return 0;
}

// ---- Queries -------------------------------------------------------------------------

CSplitter::PANEINFO* CSplitter::GetPaneByName(CString& name)
{
    // The pointer leads into the splitter's own record or tab array, so it is valid only until the
    // panes or tabs change.
    for (int i = 0; i < 2; ++i)
        if (m_Pane[i].strName == name)
            return &m_Pane[i];
    for (int i = 0; i < 2; ++i) {
        if (m_pSub[i])
            if (PANEINFO* p = m_pSub[i]->GetPaneByName(name))
                return p;
        for (INT_PTR t = 0; t < m_Tabs[i].GetSize(); ++t)
            if (m_Tabs[i][t].strName == name)
                return &m_Tabs[i].GetData()[t];
    }
    return nullptr;
}

bool CSplitter::ExistsPane(CString name)
{
    // Looks at floaters and pane records. Names that stand only in a tab list are found by
    // IsDockedPane, not here.
    if (IsFloatingPane(name))
        return true;
    for (int i = 0; i < 2; ++i)
        if (m_Pane[i].strName == name)
            return true;
    for (int i = 0; i < 2; ++i)
        if (m_pSub[i] && m_pSub[i]->ExistsPane(name))
            return true;
    return false;
}

CSplitter* CSplitter::FindSplitterContainingPane(CString name, PaneIdentifier* pane)
{
    if (pane)
        *pane = PANE_NONE;
    for (int i = 0; i < 2; ++i)
        if (m_Pane[i].strName == name) {
            if (pane)
                *pane = (PaneIdentifier)i;
            return this;
        }
    for (int i = 0; i < 2; ++i)
        if (m_pSub[i])
            if (CSplitter* s = m_pSub[i]->FindSplitterContainingPane(name, pane))
                return s;
    return nullptr;
}

bool CSplitter::IsDockedPane(CString name)
{
    for (int i = 0; i < 2; ++i) {
        if (m_Pane[i].strName == name)
            return true;
        for (INT_PTR t = 0; t < m_Tabs[i].GetSize(); ++t)
            if (m_Tabs[i][t].strName == name)
                return true;
        if (m_pSub[i] && m_pSub[i]->IsDockedPane(name))
            return true;
    }
    return false;
}

CFloatingPane* CSplitter::FindFloatingPane(CString name)
{
    // Searches the list of the whole process, not just this tree; with equal names the entry added
    // last wins.
    for (INT_PTR i = g_Floaters.GetSize() - 1; i >= 0; --i) {
        CFloatingPane* f = g_Floaters[i]->pFloater;
        if (f && f->GetPaneInfo()->strName == name)
            return f;
    }
    return nullptr;
}

bool CSplitter::IsFloatingPane(CString name)
{
    return FindFloatingPane(name) != nullptr;
}

bool CSplitter::ShowPane(CString name)
{
    if (name.IsEmpty())
        return false;
    if (CFloatingPane* f = FindFloatingPane(name)) {
        f->ShowWindow(SW_SHOW);
        return true;
    }
    // Among docked panes, only those in a tab group are brought forward. For a docked pane outside
    // a group the result is false.
    for (int i = 0; i < 2; ++i) {
        for (INT_PTR t = 0; t < m_Tabs[i].GetSize(); ++t)
            if (m_Tabs[i][t].strName == name) {
                if (m_pTab[i])
                    m_pTab[i]->SetCurSel((int)t);
                CalcLayout();
                Redraw();
                return true;
            }
        if (m_pSub[i] && m_pSub[i]->ShowPane(name))
            return true;
    }
    return false;
}

// ---- Removal and clean-up ------------------------------------------------------------

void CSplitter::I_DestroyFloater(CFloatingPane* floater)
{
    // An exception while the window is destroyed is swallowed, so that the object is deleted in
    // any case.
    try {
        if (floater->GetSafeHwnd())
            floater->DestroyWindow();
    } catch (...) {
    }
    delete floater;
}

void CSplitter::I_AddFloater(CFloatingPane* floater)
{
    FLOATERENTRY* e = new FLOATERENTRY;
    e->strRoot = I_RootName();
    e->pFloater = floater;
    g_Floaters.Add(e);
}

INT_PTR CSplitter::I_FloaterCount()
{
    return g_Floaters.GetSize();
}

CFloatingPane* CSplitter::I_FloaterAt(INT_PTR index)
{
    return index >= 0 && index < g_Floaters.GetSize() ? g_Floaters[index]->pFloater : nullptr;
}

void CSplitter::I_ReleaseFloaters()
{
    // Empties the list of the whole process, whichever tree the floaters came from. The pane
    // windows are hidden and moved to the receiver, or to the desktop if there is none alive.
    for (INT_PTR i = 0; i < g_Floaters.GetSize(); ++i) {
        FLOATERENTRY* e = g_Floaters[i];
        if (e->pFloater) {
            CWnd* paneWnd = e->pFloater->GetPaneInfo()->pWnd;
            if (I_IsLive(paneWnd)) {
                paneWnd->ShowWindow(SW_HIDE);
                paneWnd->SetParent(I_IsLive(m_pReceiver) ? m_pReceiver : nullptr);
            }
            // The pane window is out: an empty pop-up would stay behind.
            I_DestroyFloater(e->pFloater);
        }
        delete e;
    }
    g_Floaters.RemoveAll();
}

bool CSplitter::RemovePane(CString name)
{
    for (INT_PTR i = g_Floaters.GetSize() - 1; i >= 0; --i) {
        FLOATERENTRY* e = g_Floaters[i];
        if (e->pFloater && e->pFloater->GetPaneInfo()->strName == name) {
            // The entry leaves the list before the floater is destroyed, so that a message handled
            // meanwhile does not find a half-destroyed floater.
            g_Floaters.RemoveAt(i);
            I_DestroyFloater(e->pFloater);
            delete e;
            return true;
        }
    }
    for (int i = 0; i < 2; ++i) {
        if (m_Pane[i].strName != name)
            continue;
        // Removal uses the tear-off, but quietly: while the flag is off, Undock sends no event and
        // does not enter the floater in the list. That is why the floater is destroyed directly
        // afterwards without a search.
        m_bNotify = false;
        CFloatingPane* f = Undock((PaneIdentifier)i, CPoint(0, 0), true);
        if (f)
            I_DestroyFloater(f);
        else if (m_Pane[i].strName == name && !m_pTab[i]) {
            // No floating window could take the pane (one without a window
            // never can): it is emptied here as the tear-off would have.
            if (I_IsLive(m_Pane[i].pWnd) && m_Pane[i].pWnd != m_pSub[i])
                m_Pane[i].pWnd->DestroyWindow();
            m_Pane[i].Reset();
            if (m_pBase)
                m_pBase->PostMessage(SPLITTER_MSG_CLOSESUB, 0, (LPARAM)this);
        }
        m_bNotify = true;
        RemovePaneFromTabs(i, name);
        CalcLayout();
        Redraw();
        return true;
    }
    if (RemovePaneFromTabs(0, name) || RemovePaneFromTabs(1, name)) {
        CalcLayout();
        Redraw();
        return true;
    }
    for (int i = 0; i < 2; ++i)
        if (m_pSub[i] && m_pSub[i]->RemovePane(name))
            return true;
    return false;
}

void CSplitter::CleanUp()
{
    // Clears the floaters of the whole process. Their pane windows go to the receiver, if it is
    // alive, before the floaters are destroyed.
    for (INT_PTR i = 0; i < g_Floaters.GetSize(); ++i) {
        FLOATERENTRY* e = g_Floaters[i];
        if (e->pFloater) {
            CWnd* paneWnd = e->pFloater->GetPaneInfo()->pWnd;
            if (I_IsLive(m_pReceiver) && I_IsLive(paneWnd))
                paneWnd->SetParent(m_pReceiver);
            I_DestroyFloater(e->pFloater);
        }
        delete e;
    }
    g_Floaters.RemoveAll();
    for (int i = 0; i < 2; ++i) {
        if (m_pSub[i]) {
            m_pSub[i]->CleanUp();
            if (m_pSub[i]->GetSafeHwnd())
                m_pSub[i]->DestroyWindow();
            delete m_pSub[i];
            m_pSub[i] = nullptr;
        }
        m_Pane[i].pWnd = nullptr;
    }
}

// ---- Notifications -------------------------------------------------------------------

void CSplitter::SetNotificationFilter(CWnd* receiver, DWORD filter, UINT message)
{
    m_pReceiver = receiver;
    m_dwFilter = filter;
    m_nNotifyMsg = message;
}

int CSplitter::NotifyParent(DWORD event, void* data)
{
    // -1 means that nothing was sent. Callers that compare the answer with 0 therefore treat a
    // missing receiver as consent.
    if (!m_bNotify || !I_IsLive(m_pReceiver))
        return -1;
    // These two events need an answer or an action, so they reach the receiver even if its filter
    // leaves them out.
    if (!(m_dwFilter & event) && event != EVT_PANEWANTED && event != EVT_CLOSEPANE)
        return -1;
    // Sent, not posted: data often points to a local structure of the caller, which reads the
    // receiver's changes from it right after the call.
    return (int)m_pReceiver->SendMessage(m_nNotifyMsg, (WPARAM)event, (LPARAM)data);
}

// ---- Floating panes and docking ------------------------------------------------------

CFloatingPane* CSplitter::Undock(PaneIdentifier pane, CPoint point, bool noDrag)
{
    // Tears a pane off into a floating window. In a tab group only the selected tab goes, and the
    // rest stays docked. If the floating window cannot be created, the pane and its tabs remain
    // unchanged and null is returned.
    if (pane != PANE_1 && pane != PANE_2)
        return nullptr;
    CFloatingPane* floater = new CFloatingPane;
    floater->m_pReceiver = m_pReceiver;
    floater->m_nNotifyMsg = m_nNotifyMsg;
    if (m_pTab[pane] && m_pTab[pane]->GetSafeHwnd()) {
        int sel = m_pTab[pane]->GetCurSel();
        if (sel < 0 || sel >= m_Tabs[pane].GetSize())
            sel = 0;
        if (m_Tabs[pane].GetSize() == 0) {
            delete floater;
            return nullptr;
        }
        PANEINFO tab = m_Tabs[pane][sel];
        if (!floater->Create(&tab, point, m_pParent, noDrag, false)) {
            I_DestroyFloater(floater);
            return nullptr;
        }
        // The receiver learns of the floater before it is in the list, so a search by name does
        // not find it during this event.
        NotifyParent(EVT_UNDOCKED, floater);
        floater->SetBaseManager(m_pBase);
        if (m_bNotify)
            I_AddFloater(floater);
        // Removed from the list and the strip at the same index. Their counts stay equal, so
        // ArrangeTabs does not refill the strip and the neighbouring tab selected below stays
        // selected.
        m_Tabs[pane].RemoveAt(sel);
        m_pTab[pane]->DeleteItem(sel);
        if (sel > 0)
            m_pTab[pane]->SetCurSel(sel - 1);
        ArrangeTabs();
        if (I_IsLive(m_Pane[pane].pWnd))
            m_Pane[pane].pWnd->ShowWindow(SW_SHOW);
        CalcLayout();
        return floater;
    }
    PANEINFO record = m_Pane[pane];
    if (!floater->Create(&record, point, m_pParent, noDrag, false)) {
        // Nothing was torn off: the pane stays docked as it was.
        I_DestroyFloater(floater);
        return nullptr;
    }
    NotifyParent(EVT_UNDOCKED, floater);
    floater->SetBaseManager(m_pBase);
    if (m_bNotify)
        I_AddFloater(floater);
    // The floater works on its own copy, so the pane can be emptied. The close request that
    // follows is posted, because handling it may delete this very splitter, which must not happen
    // while this method is running.
    m_Pane[pane].Reset();
    if (m_pBase)
        m_pBase->PostMessage(SPLITTER_MSG_CLOSESUB, 0, (LPARAM)this);
    CalcLayout();
    return floater;
}

CFloatingPane* CSplitter::CreateFloatingPane(CPoint point, PANEINFO* info)
{
    // Makes a floater for a window that was not docked before. It enters the list even while
    // notifications are off, and no EVT_UNDOCKED is sent.
    if (!info || !info->pWnd)
        return nullptr;
    CFloatingPane* floater = new CFloatingPane;
    floater->m_pReceiver = m_pReceiver;
    floater->m_nNotifyMsg = m_nNotifyMsg;
    if (!floater->Create(info, point, m_pParent, true, true)) {
        I_DestroyFloater(floater);
        return nullptr;
    }
    floater->SetBaseManager(m_pBase);
    I_AddFloater(floater);
    return floater;
}

void CSplitter::DockPane(CFloatingPane** floater, CSplitter* target, PaneIdentifier pane, PanePosition pos)
{
    if (!floater || !*floater || !target)
        return;
    (*floater)->SetDockParams(pane, pos);
    // The drop is handled before SendMessage returns, and DropFloater deletes the floater it
    // docks. The caller's pointer is therefore cleared.
    target->SendMessage(SPLITTER_MSG_DROPFLOATER, 0, (LPARAM)*floater);
    *floater = nullptr;
}

LRESULT CSplitter::DropFloater(WPARAM, LPARAM lParam)
{
    CFloatingPane* floater = reinterpret_cast<CFloatingPane*>(lParam);
    if (!floater)
        return 0;
    const int pane = floater->m_nDockPane, pos = floater->m_nDockPos;
    // Requests outside the five zones come from no caller: they are ignored.
    if ((pane != PANE_1 && pane != PANE_2) || pos < POS_TOP || pos > POS_CENTER)
        return 0;
    // Copied, because the floater that holds the record is deleted at the end.
    PANEINFO record = *floater->GetPaneInfo();
    if (m_bNotify && I_IsLive(m_pReceiver) && (m_dwFilter & EVT_BEFOREDOCK))
        m_pReceiver->SendMessage(m_nNotifyMsg, EVT_BEFOREDOCK, (LPARAM)floater);

    if (pos == POS_CENTER) {
        if (!m_Pane[pane].pWnd && m_Tabs[pane].GetSize() == 0) {
            // An empty pane simply takes the dropped one.
            SetPaneInfo((PaneIdentifier)pane, &record);
        } else {
            // The pane's present content becomes the first tab, so that the dropped pane joins it
            // as the second. Without this the old record would be missing from the group.
            if (m_Tabs[pane].GetSize() == 0)
                m_Tabs[pane].Add(m_Pane[pane]);
            m_Tabs[pane].Add(record);
            if (I_IsLive(record.pWnd))
                record.pWnd->SetParent(this);
            ArrangeTabs();
            if (m_pTab[pane])
                m_pTab[pane]->SetCurSel((int)m_Tabs[pane].GetSize() - 1);
        }
    } else {
        // A drop at an edge splits the pane in halves. For the left edge the panes lie side by
        // side, the old content moves to pane 2 and the dropped one becomes pane 1.
        const bool stacked = pos == POS_TOP || pos == POS_BOTTOM;
        const bool newFirst = pos == POS_TOP || pos == POS_LEFT;
        CSplitter* sub = InsertSubSplitter((PaneIdentifier)pane, stacked ? SPLITTER_VERT : SPLITTER_HORZ,
                                           newFirst ? PANE_2 : PANE_1, 50.0, m_nMinPane);
        // If the pane could not be split, the floater stays as it is, still in the list.
        if (!sub)
            return 0;
        sub->SetPaneInfo(newFirst ? PANE_1 : PANE_2, &record);
    }
    // The floating window goes, its pane window lives on here.
    for (INT_PTR i = g_Floaters.GetSize() - 1; i >= 0; --i)
        if (g_Floaters[i]->pFloater == floater) {
            delete g_Floaters[i];
            g_Floaters.RemoveAt(i);
        }
    I_DestroyFloater(floater);
    CalcLayout();
    return 0;
}

LRESULT CSplitter::CloseFloater(WPARAM, LPARAM lParam)
{
    CFloatingPane* floater = reinterpret_cast<CFloatingPane*>(lParam);
    if (!floater || !floater->GetPaneInfo()->bCloseButton)
        return 0;
    if (m_bNotify && I_IsLive(m_pReceiver)) {
        PANEINFO* info = floater->GetPaneInfo();
        // The receiver can refuse with 0. Without a live receiver, or while notifications are off,
        // the floater is closed without asking.
        if (m_pReceiver->SendMessage(m_nNotifyMsg, EVT_CLOSEPANE, (LPARAM)info) == 0)
            return 0;
    }
    // The name is passed by value, since the floater it comes from is deleted inside the call.
    RemovePane(floater->GetPaneInfo()->strName);
    return 0;
}

CSplitter* CSplitter::GetDropTargetSplitter()
{
    return g_pDropTarget;
}

CSplitter::PanePosition CSplitter::HandleDropTarget(bool show)
{
    // Called repeatedly while a floater is dragged. It finds the pane under the pointer, going
    // down into nested splitters, keeps the indicator over it and returns the zone being pointed
    // at. The first call for a pane can only create the indicator; its zone is read from the next
    // call on.
    if (!show) {
        ClosePosWnd();
        return POS_NONE;
    }
    if (!GetSafeHwnd())
        return POS_NONE;
    CPoint pt;
    ::GetCursorPos(&pt);
    ScreenToClient(&pt);
    CRect client;
    GetClientRect(&client);
    int pane = -1;
    if (client.PtInRect(pt)) {
        pane = GetPaneByPos(pt);
        m_nDropPane = pane;
        if (pane >= 0 && IsPaneSubSplitter((PaneIdentifier)pane))
            return m_pSub[pane]->HandleDropTarget(true);
    }
    int result = POS_NONE;
    // The zone is read before the indicator is moved or closed below, because both delete the
    // window that holds it.
    if (g_pPosWnd) {
        bool centre = m_nDropPane >= 0 ? m_Pane[m_nDropPane].bTabTarget : true;
        g_pPosWnd->Paint(centre);
        result = g_pPosWnd->GetZone();
    }
    // Inside a pane the indicator is set up for that pane. Over the bar or outside the window it
    // is closed.
    if (pane >= 0) {
        SupplyPosWnd(m_rcPane[pane]);
        return (PanePosition)result;
    }
    ClosePosWnd();
    return (PanePosition)result;
}

void CSplitter::SupplyPosWnd(CRect paneRect)
{
    // Equal rectangles of two splitters are two places: both are compared.
    if (g_pPosWnd && g_rcPosWnd == paneRect && g_pDropTarget == this)
        return;
    ClosePosWnd();
    g_pDropTarget = this;
    g_rcPosWnd = paneRect;
    CPoint centre = paneRect.CenterPoint();
    ClientToScreen(&centre);
    // Centred on the pane in screen coordinates: a centre of (300,200) gives (272,172)-(328,228).
    CRect square(centre.x - kIndicatorSize / 2, centre.y - kIndicatorSize / 2, centre.x + kIndicatorSize / 2,
                 centre.y + kIndicatorSize / 2);
    g_pPosWnd = new CPositionInsertWnd;
    if (!g_pPosWnd->CreateFor(this, square, m_nOverlayTransparency))
        ClosePosWnd();
    else
        g_pPosWnd->Paint(m_nDropPane >= 0 ? m_Pane[m_nDropPane].bTabTarget : true);
}

void CSplitter::ClosePosWnd()
{
    if (g_pPosWnd) {
        // The global pointer is cleared before the window is destroyed, so messages handled
        // meanwhile do not reach a dying indicator.
        CPositionInsertWnd* w = g_pPosWnd;
        g_pPosWnd = nullptr;
        if (w->GetSafeHwnd())
            w->DestroyWindow();
        delete w;
    }
    g_pDropTarget = nullptr;
    g_rcPosWnd.SetRectEmpty();
}

// ---- Tab groups ----------------------------------------------------------------------

void CSplitter::ArrangeTabs()
{
    // Brings the strips into line with the tab lists. A group needs at least two tabs: with one
    // left, that tab becomes the plain pane record and the strip goes. Callers change m_Tabs first
    // and then call this.
    for (int i = 0; i < 2; ++i) {
        bool destroyed = false;
        if (m_Tabs[i].GetSize() == 1) {
            m_Pane[i] = m_Tabs[i][0];
            m_Tabs[i].RemoveAll();
        }
        if (m_Tabs[i].GetSize() == 0) {
            if (m_pTab[i]) {
                if (m_pTab[i]->GetSafeHwnd())
                    m_pTab[i]->DestroyWindow();
                delete m_pTab[i];
                m_pTab[i] = nullptr;
                destroyed = true;
            }
        } else {
            if (!m_pTab[i] && GetSafeHwnd()) {
                // Indexed by nTabPosition: 0 bottom, 1 top, 2 left, 3 right, the same order as in
                // CalcLayout. Other values count as bottom.
                static const DWORD positions[4] = {TCS_BOTTOM, 0, TCS_VERTICAL, TCS_VERTICAL | TCS_RIGHT};
                int p = m_Pane[i].nTabPosition;
                DWORD style = WS_CHILD | WS_VISIBLE | TCS_OWNERDRAWFIXED | TCS_FIXEDWIDTH | TCS_HOTTRACK |
                              positions[p >= 0 && p < 4 ? p : 0];
                m_pTab[i] = new CSplitterTab;
                if (!m_pTab[i]->Create(style, CRect(0, 0, 100, kTabStripSize), this,
                                       i == 0 ? SPLITTER_TAB_ID_PANE1 : SPLITTER_TAB_ID_PANE2)) {
                    delete m_pTab[i];
                    m_pTab[i] = nullptr;
                    MessageBox(L"No tabs could be created", L"PaneManager", MB_OK | MB_ICONERROR);
                } else if (CWnd* main = AfxGetMainWnd()) {
                    if (main->GetSafeHwnd())
                        if (CFont* font = main->GetFont())
                            m_pTab[i]->SetFont(font);
                }
            }
            // The strip is refilled only if its count differs from the list, so an unchanged group
            // keeps its selection. After refilling, the last tab is selected.
            if (m_pTab[i] && m_pTab[i]->GetItemCount() != m_Tabs[i].GetSize()) {
                m_pTab[i]->DeleteAllItems();
                CSize item(60, 20);
                CClientDC screen(nullptr);
                for (INT_PTR t = 0; t < m_Tabs[i].GetSize(); ++t) {
                    m_pTab[i]->InsertItem((int)t, m_Tabs[i][t].strName);
                    CSize ext = screen.GetTextExtent(m_Tabs[i][t].strName);
                    // One size serves for all tabs: the widest and the highest text decide, but at
                    // least 60 by 20.
                    item.cx = std::max(item.cx, ext.cx);
                    item.cy = std::max(item.cy, ext.cy);
                }
                m_pTab[i]->SetItemSize(item);
                m_pTab[i]->SetCurSel((int)m_Tabs[i].GetSize() - 1);
            }
        }
        if (destroyed || m_Tabs[i].GetSize() >= 2)
            CalcLayout();
    }
}

bool CSplitter::RemovePaneFromTabs(int pane, CString name)
{
    INT_PTR found = -1;
    // Searched from the end, so of several equal names the last one is taken.
    for (INT_PTR t = m_Tabs[pane].GetSize() - 1; t >= 0; --t)
        if (m_Tabs[pane][t].strName == name) {
            found = t;
            break;
        }
    if (found < 0)
        return false;
    m_Tabs[pane].RemoveAt(found);
    // The left neighbour follows as the selected tab: removing index 2 selects 1. Removing index 0
    // selects the tab that moves up into its place.
    int sel = found > 0 ? (int)found - 1 : 0;
    if (m_pTab[pane] && m_pTab[pane]->GetItemCount() > sel)
        m_pTab[pane]->SetCurSel(sel);
    if (sel < m_Tabs[pane].GetSize()) {
        // The pane record follows the selection, so name and window of the pane no longer refer to
        // the removed tab.
        m_Pane[pane] = m_Tabs[pane][sel];
        if (I_IsLive(m_Pane[pane].pWnd))
            m_Pane[pane].pWnd->ShowWindow(SW_SHOW);
    }
    ArrangeTabs();
    return true;
}

// ---- The drop indicator --------------------------------------------------------------

CSplitter::CPositionInsertWnd::CPositionInsertWnd() : m_pOldBitmap(nullptr), m_nZone(-1) {}

CSplitter::CPositionInsertWnd::~CPositionInsertWnd()
{
    if (m_MemDC.GetSafeHdc()) {
        // m_Bitmap is destroyed after this body and must not be selected into a device context at
        // that time.
        if (m_pOldBitmap)
            m_MemDC.SelectObject(m_pOldBitmap);
        m_MemDC.DeleteDC();
    }
}

BOOL CSplitter::CPositionInsertWnd::CreateFor(CSplitter* owner, const CRect& screenRect, int opacityPercent)
{
    LPCWSTR cls = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, nullptr, (HBRUSH)::GetStockObject(WHITE_BRUSH), nullptr);
    if (!CreateEx(WS_EX_LAYERED | WS_EX_TOPMOST, cls, L"CSplitterPaneInsertPositionWnd", WS_POPUP, screenRect.left,
                  screenRect.top, screenRect.Width(), screenRect.Height(), owner->GetSafeHwnd(), nullptr))
        return FALSE;
    // The percentage becomes an alpha value from 0 to 255: 70 gives 17850 / 100 = 178.
    SetLayeredWindowAttributes(0, (BYTE)(opacityPercent * 255 / 100), LWA_ALPHA);
    // A cross with arms 22 pixels wide and bevelled inner corners.
    static const POINT cross[17] = {{17, 0},  {39, 0},  {39, 14}, {42, 17}, {56, 17}, {56, 39},
                                    {42, 39}, {39, 42}, {39, 56}, {17, 56}, {17, 42}, {14, 39},
                                    {0, 39},  {0, 17},  {14, 17}, {17, 14}, {17, 0}};
    m_Region.CreatePolygonRgn(cross, 17, ALTERNATE);
    // SetWindowRgn takes over the region it is given. A second one is made for it, and m_Region
    // stays here for the outline and the hit test.
    CRgn windowRegion;
    windowRegion.CreatePolygonRgn(cross, 17, ALTERNATE);
    if (SetWindowRgn((HRGN)windowRegion.Detach(), FALSE) == 0)
        return FALSE;
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    return TRUE;
}

// Draws the cross anew off-screen, finds the zone under the pointer, colours it and copies the
// result in one go. The zone is thus only as fresh as the last call, and GetZone must follow
// Paint.
void CSplitter::CPositionInsertWnd::Paint(bool centreEnabled)
{
    if (!GetSafeHwnd())
        return;
    CRect client;
    GetClientRect(&client);
    const int w = client.Width(), h = client.Height();
    CClientDC dc(this);
    // The surface is made on the first call and kept; it matches the window because the indicator
    // is not resized, only replaced.
    if (!m_MemDC.GetSafeHdc()) {
        m_MemDC.CreateCompatibleDC(&dc);
        m_Bitmap.CreateCompatibleBitmap(&dc, w, h);
        m_pOldBitmap = m_MemDC.SelectObject(&m_Bitmap);
    }
    CBrush black(RGB(0, 0, 0));
    // Filling everything first removes the highlight of the previous call.
    m_MemDC.FillSolidRect(0, 0, w, h, 0xF0A0A0);
    m_MemDC.FrameRgn(&m_Region, &black, 1, 1);
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* oldPen = m_MemDC.SelectObject(&pen);
    // The two diagonals divide the cross into four triangles. They are also the borders that stop
    // the flood fill below.
    m_MemDC.MoveTo(0, 0);
    m_MemDC.LineTo(w, h);
    m_MemDC.MoveTo(w, 0);
    m_MemDC.LineTo(0, h);
    m_MemDC.SelectObject(oldPen);
    // For a window of 56 pixels d is 28 * 35 / 100 = 9, which puts the centre square at
    // (19,19)-(37,37).
    const int d = (w / 2) * 35 / 100;
    CRect centre(w / 2 - d, h / 2 - d, w / 2 + d, h / 2 + d);
    // The fill wipes the diagonals out of the square, so that the flood fill can colour it as one
    // area. Without the square the four triangles meet in the middle and share its area.
    if (centreEnabled) {
        m_MemDC.FillSolidRect(&centre, 0xF0A0A0);
        m_MemDC.FrameRect(&centre, &black);
    }
    // Stays -1 if the pointer is outside the cross, even if it is inside the square window.
    m_nZone = -1;
    CPoint pt;
    ::GetCursorPos(&pt);
    ScreenToClient(&pt);
    if (m_Region.PtInRegion(pt)) {
        CBrush fill(0xA04040);
        CBrush* oldBrush = m_MemDC.SelectObject(&fill);
        const int x = pt.x, y = pt.y;
        CPoint from;
        if (centreEnabled && centre.PtInRect(pt)) {
            m_nZone = POS_CENTER;
            from = centre.CenterPoint();
        } else if (y < x && x < w - y) {
            // The point lies above both diagonals: at (30,5) in a window of 56, 5 < 30 and 30 <
            // 51. At (30,50) the next test holds, with 6 < 30 and 30 < 50, and gives the bottom.
            // What remains is divided at the vertical middle.
            m_nZone = POS_TOP;
            from = CPoint(w / 2, 5);
        } else if (h - y < x && x < y) {
            m_nZone = POS_BOTTOM;
            from = CPoint(w / 2, h - 5);
        } else if (x < w / 2) {
            m_nZone = POS_LEFT;
            from = CPoint(5, h / 2);
        } else {
            m_nZone = POS_RIGHT;
            from = CPoint(w - 5, h / 2);
        }
        // The fill starts at a fixed point inside the zone, not at the pointer, which could be on
        // a black line. It spreads up to the black outline, the diagonals and the frame of the
        // centre square.
        m_MemDC.ExtFloodFill(from.x, from.y, RGB(0, 0, 0), FLOODFILLBORDER);
        m_MemDC.SelectObject(oldBrush);
    }
    dc.BitBlt(0, 0, w, h, &m_MemDC, 0, 0, SRCCOPY);
}
