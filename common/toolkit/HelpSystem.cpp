// The help window: a topic tree beside the formatted text of the chosen topic.
#include "HelpSystem.h"
#include <vector>
#include "WindowPositionManager.h"
#include "NoxString.h"

namespace {
const wchar_t* const kPlacementSection = L"QOR-Helpsystem";
const wchar_t* const kPlacementEntry = L"MainWindow";
// Posted to itself at the end of its set-up: the layout once it shows.
const UINT kLayoutShown = WM_APP + 0x119;
} // namespace

// ---- CHelpPresenter ------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CHelpPresenter, CWnd)
    ON_WM_SIZE()
END_MESSAGE_MAP()

CHelpPresenter::CHelpPresenter() : m_crBackground(0x00FFFFFF) {}

CHelpPresenter::~CHelpPresenter() {}

void CHelpPresenter::Init()
{
    if (m_Edit.GetHWnd() || !GetSafeHwnd())
        return;
    CNoxSettings look;
    m_Edit.SetColors(m_crBackground, look.Col_TextColor);
    // Child, visible; formatted multi-line text (0x10 selects the formats).
    m_Edit.Create(m_hWnd, CNoxRect(0, 0, 10, 10), 0x50000416ULL, 8002);
    CRect client;
    GetClientRect(&client);
    if (client.Width() > 0 && client.Height() > 0)
        m_Edit.SetWindowPos(0, 0, client.Width(), client.Height());
    m_Edit.Redraw();
}

void CHelpPresenter::SetContent(CString text)
{
    text += L"\n\n";
    CNoxString bytes(text.GetString(), CP_ACP);
    m_Edit.SetText(bytes.c_str(), true);
    m_Edit.SetEditScrollPos(CNoxPoint(0, 0), false);
    if (m_Edit.GetHWnd())
        ::RedrawWindow(m_Edit.GetHWnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CHelpPresenter::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    if (m_Edit.GetHWnd())
        m_Edit.SetWindowPos(0, 0, cx, cy);
}

// ---- CHelpSystem ------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CHelpSystem, CColorBkDialog)

BEGIN_MESSAGE_MAP(CHelpSystem, CColorBkDialog)
    ON_WM_CLOSE()
    ON_WM_SIZE()
    ON_WM_GETMINMAXINFO()
    ON_MESSAGE(SPLITTER_MSG_NOTIFY, SplitterNotification)
    ON_MESSAGE(WM_LISTGRID_LBUTTONDOWN, GridLButtonDown)
    ON_MESSAGE(WM_LISTGRID_KEYINPUT, GridKeyInput)
    ON_MESSAGE(kLayoutShown, OnLayoutShown)
END_MESSAGE_MAP()

CHelpSystem::CHelpSystem(CWnd* parent) : CColorBkDialog(IDD, parent), m_nEntryId(NO_ENTRY_ID) {}

CHelpSystem::~CHelpSystem() { Reset(); }

int CHelpSystem::Start() { return (int)DoModal(); }

BOOL CHelpSystem::OnInitDialog()
{
    CColorBkDialog::OnInitDialog();
    SetDialogBkColor(m_Look.Col_MainBackground);

    CWindowPositionManager placement(kPlacementSection, kPlacementEntry);
    placement.Load(this, true);
    if (!m_sTitle.IsEmpty())
        SetWindowText(m_sTitle);

    // Two panes side by side in a nested splitter of the manager's root.
    CRect client;
    GetClientRect(&client);
    m_PaneManager.SetSplitbarWidth(15);
    m_PaneManager.CreatePaneManager(this, 0x50000000, 0, client, PANE_MANAGER_ID, L"PaneManager");
    m_PaneManager.SetNotificationFilter(this, CSplitter::EVT_SPLITCHANGED | CSplitter::EVT_DRAWSPLITBAR,
                                        SPLITTER_MSG_NOTIFY);
    CSplitter* nested = m_PaneManager.GetSubSplitter(CSplitter::PANE_1);
    if (!nested)
        nested = m_PaneManager.InsertSubSplitter(CSplitter::PANE_1, CSplitter::SPLITTER_HORZ, CSplitter::PANE_NONE,
                                                 50.0, 30);
    if (nested)
        nested->SetLayoutHorz(true);

    // The topic tree: one column, the look's colours, filled under the lock.
    CStringArray titles;
    titles.Add(m_sTopicHeader.IsEmpty() ? CString(L"Themen:") : m_sTopicHeader);
    m_TopicGrid.Create(CRect(0, 0, 10, 10), this, TOPIC_GRID_ID, titles, false);
    m_TopicGrid.SetAutoSortRows(false);
    m_TopicGrid.SetColorSheme(&m_Look);
    m_TopicGrid.SetMasterBkColor(m_Look.Col_ClientBackground);
    m_TopicGrid.ModifyToStandardTreeGrid();
    m_TopicGrid.SetSolidTreeLines(true);
    m_TopicGrid.SetTreeLineColor(m_Look.Col_ClientBackground);
    m_TopicGrid.LockUpdate(true);
    m_Root.SortChildren(true);
    I_AddEntries();
    m_TopicGrid.LockUpdate(false);
    m_TopicGrid.Redraw();

    if (nested) {
        CSplitter::PANEINFO topics;
        topics.strName = L"Topics";
        topics.pWnd = &m_TopicGrid;
        topics.bHeader = false;
        topics.bCloseButton = false;
        topics.bTabTarget = false;
        topics.bResizable = false;
        topics.nFloatingWidth = topics.nFloatingHeight = 100;
        topics.nMinWidth = topics.nMinHeight = 100;
        m_TopicGrid.ShowWindow(SW_SHOW);
        m_TopicGrid.SetParent(nested);
        nested->SetPaneInfo(CSplitter::PANE_1, &topics);
    }

    m_Content.CreateEx(0, nullptr, L"Output", 0x40800000, CRect(0, 0, 10, 10), this, CONTENT_ID);
    m_Content.SetBkColor(m_Look.Col_ClientBackground);
    m_Content.Init();
    m_Content.SetContent(CString());
    if (nested) {
        CSplitter::PANEINFO content;
        content.strName = L"Content";
        content.pWnd = &m_Content;
        content.bResizable = true;
        content.nFloatingWidth = content.nMinWidth = 200;
        content.nFloatingHeight = content.nMinHeight = 100;
        m_Content.ShowWindow(SW_SHOW);
        m_Content.SetParent(nested);
        nested->SetPaneInfo(CSplitter::PANE_2, &content);
        nested->SetPane1Pixel(200);
    }

    // The topic shown first: by title, else by id; a title that matches
    // nothing shows nothing (the id is then not tried). Asked for none, the
    // window opens on the tree's first topic.
    CTopic* first = nullptr;
    if (!m_sEntryTopic.IsEmpty())
        first = m_Root.FindByTitle(m_sEntryTopic);
    else if (m_nEntryId != NO_ENTRY_ID)
        first = m_Root.FindById(m_nEntryId);
    else if (m_TopicGrid.GetRows() > 1)
        first = (CTopic*)m_TopicGrid.GetCellData(0, 1);
    if (first && first != &m_Root)
        I_ShowTopic(first);

    if (nested)
        I_ResizePanes();
    // Laid out once more when it shows (see OnLayoutShown).
    PostMessage(kLayoutShown);
    return TRUE;
}

void CHelpSystem::I_AddEntries()
{
    // The topics in the order of their lines, depth first, each topic's
    // children by ascending title: a list of its own instead of the stack,
    // as a help file may chain its topics as deep as it likes. The lines
    // are appended all at once, then every topic is collapsed.
    std::vector<CTopic*> order;
    std::vector<CString> titles;
    std::vector<int> parents;
    struct STEP
    {
        CTopic* topic;
        int parent;
    };
    std::vector<STEP> pending;
    for (int i = m_Root.m_Children.GetSize() - 1; i >= 0; i--)
        pending.push_back({m_Root.m_Children[i], -1});
    while (!pending.empty()) {
        STEP step = pending.back();
        pending.pop_back();
        const int index = (int)order.size();
        order.push_back(step.topic);
        titles.push_back(step.topic->m_sTitle);
        parents.push_back(step.parent);
        // Sorted descending, the last child (the first by title) comes next.
        step.topic->SortChildren(false);
        for (int i = 0; i < step.topic->m_Children.GetSize(); i++)
            pending.push_back({step.topic->m_Children[i], index});
    }
    const int first = m_TopicGrid.AppendTreeItems(titles, parents);
    if (first < 0)
        return;
    const COLORREF background = m_TopicGrid.GetMasterBkColor();
    for (int i = 0; i < (int)order.size() && first + i < m_TopicGrid.GetRows(); i++) {
        // The address at full pointer width.
        m_TopicGrid.SetCellData(0, first + i, order[(size_t)i]);
        m_TopicGrid.SetCellBkColor(0, first + i, background);
    }
    m_TopicGrid.CollapseAllItems(true);
}

void CHelpSystem::I_ShowTopic(CTopic* topic)
{
    m_Content.SetContent(topic->m_sText);
    m_Content.GetEditor()->SetEditScrollPos(CNoxPoint(0, 0), true);
}

LRESULT CHelpSystem::GridLButtonDown(WPARAM, LPARAM lParam)
{
    LISTGRID_BUTTONEVENT* event = (LISTGRID_BUTTONEVENT*)lParam;
    if (!event || !m_TopicGrid.GetSafeHwnd() || event->y < 1 || event->y >= m_TopicGrid.GetRows())
        return 0;
    CTopic* topic = (CTopic*)m_TopicGrid.GetCellData(0, event->y);
    if (topic)
        I_ShowTopic(topic);
    return 0;
}

// The topic tree takes every key and reports it. Up and Down have moved its
// selection: that line's topic shows. Escape closes the window (the grid
// reports it once for the grid, and once more for its current cell).
LRESULT CHelpSystem::GridKeyInput(WPARAM, LPARAM lParam)
{
    const LISTGRID_KEYINPUT* event = (const LISTGRID_KEYINPUT*)lParam;
    if (!event || event->grid != &m_TopicGrid || !m_TopicGrid.GetSafeHwnd())
        return 0;
    const UINT key = event->inCell ? event->keyCode : event->key;
    if (key == VK_ESCAPE && !event->inCell) {
        SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return 0;
    }
    if (key != VK_UP && key != VK_DOWN)
        return 0;
    const int line = m_TopicGrid.GetSelectedLine();
    if (line < 1 || line >= m_TopicGrid.GetRows())
        return 0;
    if (CTopic* topic = (CTopic*)m_TopicGrid.GetCellData(0, line))
        I_ShowTopic(topic);
    return 0;
}

// Escape closes the window from the text view as well: it wants every key,
// so the dialog's own handling never sees it.
BOOL CHelpSystem::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE && GetSafeHwnd() &&
        (msg->hwnd == m_hWnd || ::IsChild(m_hWnd, msg->hwnd))) {
        SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return TRUE;
    }
    return CColorBkDialog::PreTranslateMessage(msg);
}

// The window's size reached the panes before they existed, and the window
// showed its panes only after a size change of its own (until then it
// stood empty until a click): once shown, it takes its size again and
// the panes are laid out and drawn for it.
LRESULT CHelpSystem::OnLayoutShown(WPARAM, LPARAM)
{
    CRect outer;
    GetWindowRect(&outer);
    const UINT flags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
    SetWindowPos(nullptr, 0, 0, outer.Width() + 1, outer.Height(), flags);
    SetWindowPos(nullptr, 0, 0, outer.Width(), outer.Height(), flags);
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    return 0;
}

void CHelpSystem::I_ResizePanes()
{
    if (m_TopicGrid.GetSafeHwnd() && m_TopicGrid.GetParent())
        m_TopicGrid.Resize(&m_TopicGrid, 0);
}

void CHelpSystem::OnSize(UINT type, int cx, int cy)
{
    CColorBkDialog::OnSize(type, cx, cy);
    if (m_PaneManager.IsCreated() && cx > 0 && cy > 0) {
        m_PaneManager.SetWindowSize(cx, cy);
        I_ResizePanes();
    }
}

void CHelpSystem::OnGetMinMaxInfo(MINMAXINFO* info)
{
    info->ptMinTrackSize.x = 300;
    info->ptMinTrackSize.y = 300;
}

LRESULT CHelpSystem::SplitterNotification(WPARAM event, LPARAM data)
{
    if (event == CSplitter::EVT_SPLITCHANGED)
        I_ResizePanes();
    else if (event == CSplitter::EVT_DRAWSPLITBAR)
        I_DrawSplitter((CSplitter::SplitterDrawInfo*)data);
    return 0;
}

void CHelpSystem::I_DrawSplitter(CSplitter::SplitterDrawInfo* info)
{
    if (!info || !info->pDC || info->rcArea.IsRectEmpty())
        return;
    CRect bar = info->rcArea;
    info->pDC->FillSolidRect(&bar, m_Look.Col_MainBackground);
    if (bar.Height() > bar.Width())
        bar.DeflateRect(5, 0);
    else
        bar.DeflateRect(0, 5);
    info->pDC->FillSolidRect(&bar, m_Look.Col_MenuHighlightColor);
    info->bHandled = true;
}

// Every close ends in OnCancel: the title bar's close, Escape in any of
// the panes and IDCANCEL. The placement is kept for the next opening.
void CHelpSystem::OnClose() { OnCancel(); }

void CHelpSystem::OnCancel()
{
    CWindowPositionManager placement(kPlacementSection, kPlacementEntry);
    placement.Save(this);
    CColorBkDialog::OnCancel();
}
