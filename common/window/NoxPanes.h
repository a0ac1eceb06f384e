// CNoxPanes: the framework's docking panes. Two panes side by side or one
// above the other with a split bar between them; each pane shows one content
// window below a header with its title and an optional close button, or a
// hint to drop something there. The content of a pane that may float is
// dragged by its header into a floating window (CNoxFloatingPane) and docked
// again onto any pane through a cross-shaped drop indicator
// (CNoxDropTargetSelector); docking beside an occupied pane nests a further
// CNoxPanes in it, so the panes form a binary tree whose top is the pane
// manager. All floating panes belong to the manager.
#pragma once
#include "NoxWindow.h"
#include "NoxArray.h"
#include "NoxFlags.h"

class CMN_API CNoxPanes : public CNoxWindow
{
public:
    enum PanesFlags : unsigned long long
    {
        PANES_FRAME = 0x1,
        PANES_STACKED = 0x100,
        PANES_NOHEADERS = 0x200,
        PANES_LOCKEDRESIZE = 0x0800000000000000ULL,
        PANES_DRAGSPLITBAR = 0x1000000000000000ULL,
        PANES_DRAGHEADER = 0x2000000000000000ULL,
    };
    enum PaneFlags : unsigned long long
    {
        PANE_CLOSEBUTTON = 0x2,
        PANE_FLOAT = 0x4,
        PANE_UNDOCKED = 0x8,
    };

    // One pane. Copying copies every field.
    struct CMN_API PaneInfo
    {
        // The window shown (not owned).
        CNoxWindow* pContent;
        // Smallest share while the split bar is dragged, percent.
        int nMinimumSize;
        // Share in percent; a pane with 0 or less is not drawn.
        int nSize;
        // Pixels when 0 or more, else the share counts.
        int nFixedSize;
        CNoxString Title;
        // The pane's area (below the header when one shows).
        CNoxRect PaneRect;
        CNoxRect HeaderRect;
        CNoxRect CloseRect;
        // The content's screen rectangle from before it came into the pane.
        CNoxRect RememberedRect;
        CNoxFlags Flags;
        // The content's parent from before it came into the pane.
        HWND hPrevParent;
        // The window that hosts the content.
        HWND hHost;
        // The panes that draws the pane (of a floating pane: the manager).
        CNoxPanes* pOwner;

        PaneInfo();
        PaneInfo(const PaneInfo& other);
        PaneInfo& operator=(const PaneInfo& other);
    };

    // What NOXN_PANES_REQUESTCONTENT asks for: the notification's value
    // points to one of these while the request is sent; the receiver puts
    // the content window in.
    struct ContentRequest
    {
        CNoxString PaneName;
        CNoxWindow* pContent;
    };

    class CNoxFloatingPane;
    class CNoxDropTargetSelector;

    CNoxPanes();
    CNoxPanes(const CNoxPanes& other);
    CNoxPanes& operator=(const CNoxPanes& other);
    ~CNoxPanes() override;

    CNoxString ToString() override;
    CNoxString GetClass() override;
    void EventHandler_Mouse(CNoxMouseEvent& event) override;
    bool EventHandler_Timer(UINT id) override;
    bool EventHandler_Size(CNoxSize size) override;
    void EventHandler_Paint(bool erase, CNoxCanvas& canvas, CNoxRect& update) override;
    bool EventHandler_NoxEvent(NoxNotification& notification) override;
    // Drawing a derived class may restyle, and two vetoes.
    virtual void EventHandler_DrawHeader(CNoxCanvas& canvas, PaneInfo* pane);
    virtual void EventHandler_DrawEmptyPane(CNoxCanvas& canvas, PaneInfo* pane);
    virtual void EventHandler_DrawSplitbar(CNoxCanvas& canvas, CNoxRect rect);
    virtual bool Eventhandler_UndockPane(PaneInfo* pane);
    virtual bool EventHandler_ClosePane(PaneInfo* pane);

    bool Create(CNoxWindow* parent, CNoxRect rect, unsigned long long flags, UINT id);
    PaneInfo* SetContent(bool first, CNoxWindow* content, CNoxString title, int minimumSize, bool mayFloat,
                         bool tabbed);
    PaneInfo* GetPaneInfo(bool first) { return &m_Panes[first ? 0 : 1]; }
    CNoxPanes* GetPaneManager() const { return m_pPaneManager; }
    void SetSplitVert();
    void SetSplitHorz();
    bool GetSplirtVert() const { return m_Flags.IsSet(PANES_STACKED); }
    bool GetSplitHorz() const { return !m_Flags.IsSet(PANES_STACKED); }
    void SetNoHedares(bool on) { m_Flags.Set(PANES_NOHEADERS, on); }
    bool GetNoHeaders() const { return m_Flags.IsSet(PANES_NOHEADERS); }
    void SetLockedResize(bool on) { m_Flags.Set(PANES_LOCKEDRESIZE, on); }
    bool GetLockedResize() const { return m_Flags.IsSet(PANES_LOCKEDRESIZE); }
    void SetHeaderHeight(int height) { m_nHeaderHeight = height; }
    int GetHeaderHeight() const { return m_nHeaderHeight; }
    void SetSplitBarWidth(int width) { m_nSplitBarWidth = width; }
    int GetSplitBarWidth() const { return m_nSplitBarWidth; }
    void SetHeaderFont(HFONT font) { m_hHeaderFont = font; }
    HFONT GetHeaderFont() const { return m_hHeaderFont; }
    void SetUndockThreshold(int pixels) { m_nUndockThreshold = pixels; }
    int GetUndockThreshold() const { return m_nUndockThreshold; }
    void Redraw();

    // A floating pane at the screen point with the content (on the manager).
    CNoxFloatingPane* CreateFloatingPane(CNoxPoint screenPoint, CNoxWindow* content, CNoxString title,
                                         int minimumSize);

protected:
    void _I_Draw(CNoxCanvas& canvas, CNoxRect rect);
    bool _I_IsSingle() const;
    void _I_Resize(CNoxPoint point);
    void _I_ProcessHeader(int index, CNoxPoint point);
    // The pane's content goes and the new one comes (null: the pane is empty).
    void _I_PlaceContent(PaneInfo& pane, CNoxWindow* content);
    // A content moved on from one pane to another with what it remembers.
    void _I_MovePaneContent(PaneInfo& from, PaneInfo& to);
    CNoxWindow* _I_RequestPaneContent(CNoxString name);

    // Floating and docking.
    void _I_ManageUndock(CNoxPoint point);
    bool _I_HandleDocking(CNoxFloatingPane* pane, bool drop);
    void _I_GetDropParams(CNoxWindow* target, CNoxRect& rect, CNoxWindow** out, BYTE& flags);
    CNoxPanes* _I_GetPaneWindow(HWND window);
    bool _I_DropFloater(CNoxFloatingPane* pane, int drop);
    CNoxPanes* _I_CreateSubPanes(int pane, bool stacked, int newGoesFirst);
    void _I_TakebackRemaining(CNoxPanes* nested);
    void _I_CloseDropSelector();
    // The pane under the screen point, found from these panes downward
    // through the nested ones: the panes that hold it and its index.
    bool _I_FindDropPane(CNoxPoint screen, CNoxPanes** panes, int* index);
    bool _I_IsNested(CNoxPanes* panes) const;
    void _I_RemoveFloating(CNoxFloatingPane* pane);

    CNoxFlags m_Flags;
    CNoxWindow* m_pParent;
    PaneInfo m_Panes[2];
    int m_nSplitBarWidth;
    int m_nHeaderHeight;
    int m_nAvailable;
    int m_nLastHeader;
    int m_nUndockThreshold;
    int m_nDropPane;
    CNoxRect m_SplitBar;
    CNoxRect m_FullPanes[2];
    HFONT m_hOwnFont;
    HFONT m_hHeaderFont;
    CNoxPoint m_DragPoint;
    CNoxPanes* m_pPaneManager;
    CNoxPanes* m_pParentPanes;
    CNoxArray<CNoxFloatingPane*, CNoxFloatingPane*> m_FloatingPanes;
    CNoxArray<CNoxFloatingPane*, CNoxFloatingPane*> m_DeleteFloating;
    CNoxDropTargetSelector* m_pSelector;
    CNoxArray<CNoxPanes*, CNoxPanes*> m_NestedPanes;
    // On the manager: the panes whose pane the indicator stands over.
    CNoxPanes* m_pDropPanes;

    friend class CNoxFloatingPane;
};

// A pane's content floating in a popup window of its own, with a header to
// move it by.
class CMN_API CNoxPanes::CNoxFloatingPane : public CNoxWindow
{
public:
    CNoxFloatingPane(CNoxPoint position, const PaneInfo& pane, bool show);
    ~CNoxFloatingPane() override;

    CNoxString GetClass() override;
    bool PreProcessMessage(MSG* msg, LRESULT& result) override;
    void EventHandler_Mouse(CNoxMouseEvent& event) override;
    void EventHandler_Paint(bool erase, CNoxCanvas& canvas, CNoxRect& update) override;

    PaneInfo* GetPane() { return &m_Pane; }
    bool IsMoving() const { return m_bMoving; }
    void _I_BeginDrag();

protected:
    void _I_EndHook();
    static LRESULT CALLBACK _I_MouseHook(int code, WPARAM wParam, LPARAM lParam);

    PaneInfo m_Pane;
    NoxNotification m_CloseNotification;
    HHOOK m_hHook;
    bool m_bMoving;
    CNoxPoint m_GrabOffset;
};

// The translucent cross over the pane under a dragged floating pane; its
// five arms say where the pane docks.
class CMN_API CNoxPanes::CNoxDropTargetSelector : public CNoxWindow
{
public:
    enum TDrop
    {
        DROP_NONE = 0,
        DROP_LEFT = 1,
        DROP_RIGHT = 2,
        DROP_TOP = 3,
        DROP_BOTTOM = 4,
        DROP_CENTER = 5,
    };

    CNoxDropTargetSelector();
    ~CNoxDropTargetSelector() override;

    void EventHandler_Paint(bool erase, CNoxCanvas& canvas, CNoxRect& update) override;

    // Stands over the rectangle (screen) of the target; the drop position
    // under the cursor is the result.
    TDrop Update(CNoxWindow* target, CNoxRect rect, BYTE flags);
    TDrop GetDrop() const { return m_Drop; }
    CNoxWindow* GetTarget() const { return m_pTarget; }

protected:
    TDrop _I_DrawSelector(CNoxCanvas& canvas);

    CNoxWindow* m_pTarget;
    CNoxRect m_TargetRect;
    BYTE m_Flags;
    TDrop m_Drop;
    HRGN m_hRegion;
};
