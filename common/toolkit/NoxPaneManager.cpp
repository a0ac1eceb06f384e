/*
 * Positions, sizes and measures the manager's splitter window, records a pane dialog's minimum
 * size and docks floating panes. The window helpers check IsCreated first, and a position or size
 * given before creation is dropped, not remembered for later.
 */
#include "NoxPaneManager.h"

IMPLEMENT_DYNAMIC(CNoxFloatingPane, CFloatingPane)
IMPLEMENT_DYNAMIC(CNoxSplitterTab, CSplitterTab)
IMPLEMENT_DYNAMIC(CNoxBasePaneWnd, CColorBkDialog)

CNoxBasePaneWnd::CNoxBasePaneWnd(UINT templateId, CWnd* parent)
    : CColorBkDialog(templateId, parent), m_szMinTrack(0, 0)
{
}

CNoxBasePaneWnd::~CNoxBasePaneWnd() = default;

void CNoxBasePaneWnd::SetMinTrackSize()
{
    CRect r(0, 0, 0, 0);
    if (GetSafeHwnd())
        GetWindowRect(&r);
    // A window spanning (100, 50) to (420, 290) stores 320 x 240; without a window the empty
    // rectangle stores 0 x 0.
    m_szMinTrack = CSize(r.Width(), r.Height());
}

CNoxPaneManager::CNoxPaneManager() = default;

CNoxPaneManager::~CNoxPaneManager() = default;

void CNoxPaneManager::SetWindowpos(int x, int y, int cx, int cy)
{
    if (IsCreated())
        m_Splitter.SetWindowPos(nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CNoxPaneManager::SetWindowpos(int x, int y)
{
    // SWP_NOSIZE makes the two zeros ignored, so the window keeps its size.
    if (IsCreated())
        m_Splitter.SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CNoxPaneManager::SetWindowSize(int cx, int cy)
{
    if (IsCreated())
        m_Splitter.SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

CRect CNoxPaneManager::GetWindowRect() const
{
    CRect r(0, 0, 0, 0);
    if (IsCreated())
        m_Splitter.GetWindowRect(&r);
    return r;
}

CRect CNoxPaneManager::GetClientRect() const
{
    CRect r(0, 0, 0, 0);
    if (IsCreated())
        m_Splitter.GetClientRect(&r);
    return r;
}

void CNoxPaneManager::DockPane(CNoxFloatingPane** floater, CSplitter* target, PaneIdentifier pane, PanePosition pos)
{
    if (!floater)
        return;
    // A CNoxFloatingPane** does not convert to CFloatingPane**, so the base call works on a local
    // pointer, whose final value is written back to the caller.
    CFloatingPane* f = *floater;
    CSplitter::DockPane(&f, target, pane, pos);
    *floater = static_cast<CNoxFloatingPane*>(f);
}
