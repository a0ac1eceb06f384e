// CNoxPaneManager: how callers hold a pane manager. It contains one base
// CSplitter and offers its operations under the same names, plus a few
// helpers for the manager's own window (all of them do nothing, or give an
// empty rectangle, while the window does not exist).
//
// CNoxFloatingPane and CNoxSplitterTab are the floating window and the tab
// strip under the family's names; CNoxBasePaneWnd is a dialog base for pane
// windows that keeps a minimum tracking size for its owner.
#pragma once
#include "Splitter.h"
#include "FloatingPane.h"
#include "SplitterTab.h"
#include "ColorBkDialog.h"

// Adds only its own runtime class to CFloatingPane, so IsKindOf can tell the two apart; behaviour
// is wholly the base's.
class CMN_API CNoxFloatingPane : public CFloatingPane
{
    DECLARE_DYNAMIC(CNoxFloatingPane)
};

class CMN_API CNoxSplitterTab : public CSplitterTab
{
    DECLARE_DYNAMIC(CNoxSplitterTab)
};

// Stores the minimum size but handles no sizing message itself, so the size has an effect only
// where an owner reads it through GetMinTrackSize.
class CMN_API CNoxBasePaneWnd : public CColorBkDialog
{
    DECLARE_DYNAMIC(CNoxBasePaneWnd)
public:
    CNoxBasePaneWnd(UINT templateId, CWnd* parent);
    ~CNoxBasePaneWnd() override;

    // Takes the size as given, with no range check; the overload without arguments measures the
    // window instead. Whichever ran last wins.
    void SetMinTrackSize(CSize size) { m_szMinTrack = size; }
    // The size of the window's current screen rectangle.
    void SetMinTrackSize();
    // Gives 0 x 0 until one of the setters has stored something else.
    CSize GetMinTrackSize() const { return m_szMinTrack; }

protected:
    CSize m_szMinTrack;
};

// Wraps the splitter by containment, so the manager is not itself a CWnd and must be passed to
// window code through GetWnd or GetHwnd. The forwarding methods add no checks of their own:
// arguments and results pass straight through, and what happens before creation is up to
// CSplitter. Because it holds a window object by value, it cannot be copied; pass it by reference
// or pointer.
class CMN_API CNoxPaneManager
{
public:
    // Aliases of the splitter's own types, so values move between manager and splitter calls
    // without conversion.
    typedef CSplitter::PaneIdentifier PaneIdentifier;
    typedef CSplitter::PanePosition PanePosition;

    CNoxPaneManager();
    // Virtual, so a derived manager may be deleted through a CNoxPaneManager pointer.
    virtual ~CNoxPaneManager();

    // Creation and the manager's window.
    bool Create(CWnd* parent, DWORD style, DWORD flags, CRect rect, UINT id, CString name)
    {
        return m_Splitter.Create(parent, style, flags, rect, id, name);
    }
    bool CreatePaneManager(CWnd* parent, DWORD style, DWORD flags, CRect rect, UINT id, CString name)
    {
        return m_Splitter.CreatePaneManager(parent, style, flags, rect, id, name);
    }
    // Follows the live window handle, not a flag: false before creation and false again once the
    // window has been destroyed.
    bool IsCreated() const { return m_Splitter.GetSafeHwnd() != nullptr; }
    // Never null, even before creation, so test IsCreated rather than this pointer. It points into
    // the manager: do not delete it or keep it longer than the manager lives.
    CWnd* GetWnd() { return &m_Splitter; }
    HWND GetHwnd() const { return m_Splitter.GetSafeHwnd(); }
    void SetWindowpos(int x, int y, int cx, int cy);
    void SetWindowpos(int x, int y);
    void SetWindowSize(int cx, int cy);
    // In screen coordinates, unlike GetClientRect, whose top left corner is (0, 0). Convert with
    // ScreenToClient on the parent before feeding the result back to SetWindowpos for a child
    // window.
    CRect GetWindowRect() const;
    CRect GetClientRect() const;
    void CleanUp() { m_Splitter.CleanUp(); }
    void Update() { m_Splitter.Update(); }
    void Redraw() { m_Splitter.Redraw(); }
    // The same call as Redraw, so it forces nothing beyond what Redraw does.
    void ForceRender() { m_Splitter.Redraw(); }

    // Flags and sizes.
    DWORD GetFlags() const { return m_Splitter.GetFlags(); }
    void SetFixed(bool fixed) { m_Splitter.SetFixed(fixed); }
    bool GetFixed() const { return m_Splitter.GetFixed(); }
    void SetLayoutHorz(bool horz) { m_Splitter.SetLayoutHorz(horz); }
    bool GetLayoutHorz() const { return m_Splitter.GetLayoutHorz(); }
    void SwapPanes() { m_Splitter.SwapPanes(); }
    void SetBase() { m_Splitter.SetBase(); }
    void SetPane1Percent(double percent) { m_Splitter.SetPane1Percent(percent); }
    double GetPane1Percent() const { return m_Splitter.GetPane1Percent(); }
    void SetPane1Pixel(int px) { m_Splitter.SetPane1Pixel(px); }
    void SetSplitbarWidth(int width) { m_Splitter.SetSplitbarWidth(width); }
    int GetHeaderHeight() const { return m_Splitter.GetHeaderHeight(); }
    int GetSplitbarWidth() const { return m_Splitter.GetSplitbarWidth(); }
    void SetMinPanePixel(int px) { m_Splitter.SetMinPanePixel(px); }
    int GetMinPanePixel() const { return m_Splitter.GetMinPanePixel(); }
    void SetMinPanePixel2(int px) { m_Splitter.SetMinPanePixel2(px); }
    int GetMinPanePixel2() const { return m_Splitter.GetMinPanePixel2(); }
    void SetOverlayTransparentPercent(int percent) { m_Splitter.SetOverlayTransparentPercent(percent); }
    int GetOverlayTransparentPercent() const { return m_Splitter.GetOverlayTransparentPercent(); }

    // Name, notifications, tab colours.
    void SetName(CString name) { m_Splitter.SetName(name); }
    CString GetName() const { return m_Splitter.GetName(); }
    // A caller that leaves out the message gets SPLITTER_MSG_NOTIFY; pass another number when the
    // receiver already uses that one.
    void SetNotificationFilter(CWnd* receiver, DWORD filter, UINT message = SPLITTER_MSG_NOTIFY)
    {
        m_Splitter.SetNotificationFilter(receiver, filter, message);
    }
    int NotifyParent(DWORD event, void* data) { return m_Splitter.NotifyParent(event, data); }
    // Returned by value: change the copy, then hand it to SetTabColorSettings for the change to
    // reach the splitter.
    CSplitter::TabColorSettings GetTabColorSettings() { return m_Splitter.GetTabColorSettings(); }
    void SetTabColorSettings(CSplitter::TabColorSettings colours) { m_Splitter.SetTabColorSettings(colours); }

    // Panes.
    CWnd* GetPaneWindow(PaneIdentifier pane) { return m_Splitter.GetPaneWindow(pane); }
    void SetPaneWindow(PaneIdentifier pane, CWnd* wnd) { m_Splitter.SetPaneWindow(pane, wnd); }
    // Also a copy, so assigning to its fields leaves the pane as it was; SetPaneInfo is the way to
    // write. GetPaneByName differs in returning a pointer.
    CSplitter::PANEINFO GetPaneInfo(PaneIdentifier pane) { return m_Splitter.GetPaneInfo(pane); }
    void SetPaneInfo(PaneIdentifier pane, CSplitter::PANEINFO* info) { m_Splitter.SetPaneInfo(pane, info); }
    PaneIdentifier GetPaneByPos(CPoint pt) { return m_Splitter.GetPaneByPos(pt); }
    // Takes a non-const reference, so pass a named CString variable rather than a literal.
    CSplitter::PANEINFO* GetPaneByName(CString& name) { return m_Splitter.GetPaneByName(name); }

    // Tree.
    bool IsPaneSubSplitter(PaneIdentifier pane) { return m_Splitter.IsPaneSubSplitter(pane); }
    // Nested levels are plain CSplitter objects, not managers, so the manager's own helpers such
    // as SetWindowSize are not available on the result.
    CSplitter* GetSubSplitter(PaneIdentifier pane) { return m_Splitter.GetSubSplitter(pane); }
    CSplitter* InsertSubSplitter(PaneIdentifier pane, DWORD flags, PaneIdentifier movePane, double percent,
                                 int minPane)
    {
        return m_Splitter.InsertSubSplitter(pane, flags, movePane, percent, minPane);
    }
    CWnd* RemoveSubSplitter(PaneIdentifier pane, PaneIdentifier keep, bool hideOther)
    {
        return m_Splitter.RemoveSubSplitter(pane, keep, hideOther);
    }
    CSplitter* Insert(PanePosition pos, CWnd* wnd, double percent) { return m_Splitter.Insert(pos, wnd, percent); }
    bool ExistsPane(CString name) { return m_Splitter.ExistsPane(name); }
    // Answers in two parts: the splitter as the return value and the side within it through the
    // pane pointer, which is forwarded without a null check here.
    CSplitter* FindSplitterContainingPane(CString name, PaneIdentifier* pane)
    {
        return m_Splitter.FindSplitterContainingPane(name, pane);
    }
    bool IsDockedPane(CString name) { return m_Splitter.IsDockedPane(name); }
    bool RemovePane(CString name) { return m_Splitter.RemovePane(name); }
    // The splitter's answer is not passed on.
    void ShowPane(CString name) { m_Splitter.ShowPane(name); }

    // Floating panes and docking.
    CNoxFloatingPane* Undock(PaneIdentifier pane, CPoint point, bool noDrag)
    {
        // The downcast spares callers the base type and keeps a null result null, so test the
        // pointer before use. The same holds for the two methods below.
        return static_cast<CNoxFloatingPane*>(m_Splitter.Undock(pane, point, noDrag));
    }
    CNoxFloatingPane* CreateFloatingPane(CPoint point, CSplitter::PANEINFO* info)
    {
        return static_cast<CNoxFloatingPane*>(m_Splitter.CreateFloatingPane(point, info));
    }
    CNoxFloatingPane* FindFloatingPane(CString name)
    {
        return static_cast<CNoxFloatingPane*>(m_Splitter.FindFloatingPane(name));
    }
    bool IsFloatingPane(CString name) { return m_Splitter.IsFloatingPane(name); }
    PanePosition HandleDropTarget(bool show) { return m_Splitter.HandleDropTarget(show); }
    // Static, so the answer belongs to no single manager and can be asked for without one.
    static CSplitter* GetDropTargetSplitter() { return CSplitter::GetDropTargetSplitter(); }
    // The caller's pointer is both input and output: after the call use the value left in it, not
    // an earlier copy. A null floater makes the call do nothing. The target splitter is named
    // explicitly because no manager instance is involved.
    static void DockPane(CNoxFloatingPane** floater, CSplitter* target, PaneIdentifier pane, PanePosition pos);

    // Layout text and registry.
    CString GetLayoutData() { return m_Splitter.GetLayoutData(); }
    // Counterpart of GetLayoutData; check the result, since the splitter's success or failure is
    // passed on unchanged.
    bool FromLayoutData(CString text) { return m_Splitter.FromLayoutData(text); }
    bool SaveLayout(CString name) { return m_Splitter.SaveLayout(name); }
    bool LoadLayout(CString name) { return m_Splitter.LoadLayout(name); }

protected:
    // Held by value, so the splitter object is built and destroyed together with the manager,
    // while its window exists only from a successful creation onward.
    CSplitter m_Splitter;
};
