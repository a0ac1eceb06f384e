// CSplitter: the docking pane manager. One splitter window divides its
// client area into two panes (side by side or stacked) with a split bar
// between them; a pane holds a caller's window, a nested splitter or a tab
// group. The nested splitters form a tree whose top is the base splitter.
// Panes are found by name, torn off into floating windows (CFloatingPane)
// and docked again on the drop zones of a small cross-shaped indicator.
//
// The splitter reports to one receiver window with a message (1110 by
// default): wParam the event bit, lParam the event's record. Painting
// records (SplitterDrawInfo) live on the stack for one notification only.
//
// Ownership: a splitter owns its nested splitters and tab strips, never the
// pane windows; it re-parents them and hands them back to the receiver when
// it is destroyed. The floater list, the drop indicator and the drag are
// shared by every pane manager of the process (one drag at a time).
#pragma once
#include "CmnDefs.h"

class CFloatingPane;
class CSplitterTab;

#define SPLITTER_MSG_NOTIFY 1110
#define SPLITTER_MSG_CLOSESUB 1111
#define SPLITTER_MSG_DROPFLOATER 1112
#define SPLITTER_MSG_CLOSEFLOATER 1114

// Control ids of the nested splitters and the two tab strips.
#define SPLITTER_SUB_ID 71234
#define SPLITTER_TAB_ID_PANE1 8091
#define SPLITTER_TAB_ID_PANE2 8092

class CMN_API CSplitter : public CWnd
{
    DECLARE_DYNAMIC(CSplitter)
public:
    enum PaneIdentifier
    {
        PANE_NONE = -1,
        PANE_1 = 0, // left or top
        PANE_2 = 1, // right or bottom
    };
    // Drop zones and DockPane positions. Insert reads 0 to 3 as left, right,
    // top and bottom.
    enum PanePosition
    {
        POS_NONE = -1,
        POS_TOP = 0,
        POS_BOTTOM = 1,
        POS_LEFT = 2,
        POS_RIGHT = 3,
        POS_CENTER = 4,
    };
    enum
    {
        SPLITTER_HORZ = 1,       // side by side
        SPLITTER_VERT = 2,       // stacked
        SPLITTER_BORDER = 4,     // own frame (from WS_BORDER)
        SPLITTER_3DBAR = 8,      // raised edge on the split bar
        SPLITTER_FIXED = 16,     // the bar cannot be dragged
        SPLITTER_DRAGGING = 0x10000,
    };
    // Events of the notification message (wParam).
    enum
    {
        EVT_RESIZED = 1,
        EVT_SPLITCHANGED = 2,
        EVT_DRAWSPLITBAR = 4,
        EVT_DRAWEMPTYPANE = 8,
        EVT_DRAWHEADER = 16,
        EVT_UNDOCKED = 32,
        EVT_PANEREPLACED = 64,
        EVT_BEFOREDOCK = 128,
        EVT_PANEWANTED = 256,
        EVT_CLOSEPANE = 512,
        EVT_DRAWTAB = 1024,
    };

    // The record of one pane, copied by value.
    struct CMN_API PANEINFO
    {
        bool bHeader;
        bool bCloseButton;
        bool bTabTarget;       // a dropped pane may join this pane as a tab
        CWnd* pWnd;            // not owned; a nested splitter for a splitter pane
        int nFloatingWidth;    // pane window size when floating
        int nFloatingHeight;
        bool bResizable;       // sizing frame when floating
        CString strName;       // compared case-sensitively
        int nTabPosition;      // 0 bottom, 1 top, 2 left, 3 right
        int nMinWidth;         // minimum size in the layout; counts only when
        int nMinHeight;        // both values are above 0
        PANEINFO() { Reset(); }
        void Reset();
    };

    // Twelve values shared by the tab strips of one tree: 0 hot fill, 1 strip
    // background, 2 selected fill, 3 normal fill, 4 selected text, 5 normal
    // text, 6 hot text, 7 separator, 8 to 10 accent bars (selected, normal,
    // hot), 11 theme (0 ThemeVS17, 1 ThemeNPP, 2 ThemeOf16, other = 0).
    struct TabColorSettings
    {
        DWORD Values[12];
        DWORD& operator[](int i) { return Values[i]; }
        DWORD operator[](int i) const { return Values[i]; }
    };

    // Handed with events 4, 8 and 16; valid during the notification only.
    struct SplitterDrawInfo
    {
        CDC* pDC;
        CRect rcArea;
        CRect rcClose;      // headers only
        bool bHandled;      // set by a receiver that painted the area
        bool bCloseButton;
        int nPane;          // 0/1, -1 split bar, -2 caption of a floating window
        CString strTitle;   // headers only
    };

    // The cross-shaped drop indicator: a layered popup of 56 x 56 pixels
    // over the centre of the pane under the cursor.
    class CMN_API CPositionInsertWnd : public CWnd
    {
    public:
        CPositionInsertWnd();
        ~CPositionInsertWnd() override;
        BOOL CreateFor(CSplitter* owner, const CRect& screenRect, int opacityPercent);
        // Paints the zones and finds the one under the cursor.
        void Paint(bool centreEnabled);
        int GetZone() const { return m_nZone; }

    protected:
        CDC m_MemDC;
        CBitmap m_Bitmap;
        CBitmap* m_pOldBitmap;
        CRgn m_Region;
        int m_nZone;
    };

    CSplitter();
    ~CSplitter() override;

    // Creation.
    bool Create(CWnd* parent, DWORD style, DWORD flags, CRect rect, UINT id, CString name);
    bool CreatePaneManager(CWnd* parent, DWORD style, DWORD flags, CRect rect, UINT id, CString name);
    CString GetVersion() const { return L"1.0.1.11"; }

    // Panes.
    void SetPaneWindow(PaneIdentifier pane, CWnd* wnd);
    CWnd* GetPaneWindow(PaneIdentifier pane);
    void SetPaneInfo(PaneIdentifier pane, PANEINFO* info);
    PANEINFO GetPaneInfo(PaneIdentifier pane);
    void SwapPanes();
    void SetLayoutHorz(bool horz);
    bool GetLayoutHorz() const { return (m_dwFlags & SPLITTER_HORZ) != 0; }
    void SetFixed(bool fixed);
    bool GetFixed() const { return (m_dwFlags & SPLITTER_FIXED) != 0; }
    DWORD GetFlags() const { return m_dwFlags; }
    void SetPane1Percent(double percent);
    double GetPane1Percent() const { return m_dPane1Percent; }
    void SetPane1Pixel(int px);
    void SetSplitbarWidth(int width);
    int GetSplitbarWidth() const { return m_nSplitbarWidth; }
    void SetMinPanePixel(int px);
    int GetMinPanePixel() const { return m_nMinPane; }
    void SetMinPanePixel2(int px);
    int GetMinPanePixel2() const { return m_nMinPane2; }
    void SetOverlayTransparentPercent(int percent) { m_nOverlayTransparency = percent; }
    int GetOverlayTransparentPercent() const { return m_nOverlayTransparency; }
    void SetName(CString name) { m_strName = name; }
    CString GetName() const { return m_strName; }
    void SetBase() { m_bBase = true; }
    TabColorSettings GetTabColorSettings();
    void SetTabColorSettings(TabColorSettings colours);
    void Update() { CalcLayout(); }
    void Redraw();
    void ForceRender() { Redraw(); }
    PaneIdentifier GetPaneByPos(CPoint pt);

    // Tree.
    CSplitter* InsertSubSplitter(PaneIdentifier pane, DWORD flags, PaneIdentifier movePane, double percent,
                                 int minPane);
    CSplitter* GetSubSplitter(PaneIdentifier pane);
    bool IsPaneSubSplitter(PaneIdentifier pane);
    CWnd* RemoveSubSplitter(PaneIdentifier pane, PaneIdentifier keep, bool hideOther);
    CSplitter* Insert(PanePosition pos, CWnd* wnd, double percent);

    // Queries by name.
    PANEINFO* GetPaneByName(CString& name);
    bool ExistsPane(CString name);
    CSplitter* FindSplitterContainingPane(CString name, PaneIdentifier* pane);
    bool IsDockedPane(CString name);
    bool IsFloatingPane(CString name);
    CFloatingPane* FindFloatingPane(CString name);
    bool ShowPane(CString name);

    // Removal and clean-up.
    bool RemovePane(CString name);
    void CleanUp();

    // Notifications.
    void SetNotificationFilter(CWnd* receiver, DWORD filter, UINT message = SPLITTER_MSG_NOTIFY);
    int NotifyParent(DWORD event, void* data);
    bool NotificationsEnabled() const { return m_bNotify; }
    CWnd* GetReceiver() const { return m_pReceiver; }
    DWORD GetNotificationFilter() const { return m_dwFilter; }
    UINT GetNotificationMessage() const { return m_nNotifyMsg; }

    // Floating panes and docking.
    CFloatingPane* Undock(PaneIdentifier pane, CPoint point, bool noDrag);
    CFloatingPane* CreateFloatingPane(CPoint point, PANEINFO* info);
    static void DockPane(CFloatingPane** floater, CSplitter* target, PaneIdentifier pane, PanePosition pos);
    PanePosition HandleDropTarget(bool show);
    static CSplitter* GetDropTargetSplitter();
    CSplitterTab* GetTabControl(PaneIdentifier pane) { return pane == PANE_1 || pane == PANE_2 ? m_pTab[pane] : nullptr; }
    INT_PTR GetTabCount(PaneIdentifier pane) { return pane == PANE_1 || pane == PANE_2 ? m_Tabs[pane].GetSize() : 0; }
    CRect GetPaneRect(PaneIdentifier pane) const { return m_rcPane[pane == PANE_2 ? 1 : 0]; }
    CRect GetSplitbarRect() const { return m_rcSplitbar; }
    int GetHeaderHeight() const { return m_nHeaderHeight; }

    // The layout as one line of text, and its storage in the registry of
    // the current user (HKCU\Software\QorPaneManager, one REG_SZ value per
    // layout name). Reading asks the receiver for the pane windows (256).
    CString GetLayoutData();
    // Refuses a text that is damaged, nests more than kMaxLayoutDepth
    // splitters or is not in the form GetLayoutData writes (it would come
    // back as a different text), before anything is changed.
    bool FromLayoutData(CString text);
    enum { kMaxLayoutDepth = 8 };
    bool SaveLayout(CString name);
    bool LoadLayout(CString name);

    afx_msg LRESULT DropFloater(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT CloseFloater(WPARAM wParam, LPARAM lParam);

protected:
    DECLARE_MESSAGE_MAP()
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnMove(int x, int y);
    afx_msg void OnShowWindow(BOOL show, UINT status);
    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg LRESULT OnCloseSub(WPARAM wParam, LPARAM lParam);
    afx_msg void OnTabSelChange1(NMHDR* header, LRESULT* result);
    afx_msg void OnTabSelChange2(NMHDR* header, LRESULT* result);

    void SetFlag(DWORD flag) { m_dwFlags |= flag; }
    void ClearFlag(DWORD flag) { m_dwFlags &= ~flag; }
    bool IsFlagSet(DWORD mask) const { return (m_dwFlags & mask) == mask; }

    void CalcLayout();
    void Render();
    void Move(CPoint point);
    void UpdateBase(CSplitter* base);
    void SupplyPosWnd(CRect paneRect);
    void ClosePosWnd();
    void ArrangeTabs();
    bool RemovePaneFromTabs(int pane, CString name);

    // Helpers.
    static TabColorSettings I_DefaultTabColors();
    CSize I_MinRequirement(int pane);
    bool I_FindParentOf(CSplitter* child, CSplitter** parent, int* pane);
    void I_HandBackPaneWindows(CWnd* receiver);
    CString I_RootName() const;
    void I_AddFloater(CFloatingPane* floater);
    static void I_DestroyFloater(CFloatingPane* floater);
    // Layout text helpers (SplitterLayout.cpp).
    static CString GetToken(CString& text, CString separator, bool head);
    static CString ExtractSubstring(CString& text, int n);
    static CString ExtractSplitDataFromStream(CString& text);
    static bool I_ReadPaneRecord(CString text, PANEINFO* info);
    static CString I_PaneRecordText(const PANEINFO& info);
    void CreateTabsFromLayout(int pane, CString item);
    // Reads a text that I_IsSoundLayout accepted.
    bool I_ApplyLayoutData(CString text);
    // The whole text checked before any pane is touched: every block, tab
    // list and number as the writer writes them, at most kMaxLayoutDepth
    // splitters deep.
    static bool I_IsSoundLayout(const CString& text);
    static bool I_IsWrittenRecord(const CString& record, PANEINFO* info);
    static bool I_IsSoundBlock(CString text, int depth);
    // The process-wide floater list as the layout text sees it.
    static INT_PTR I_FloaterCount();
    static CFloatingPane* I_FloaterAt(INT_PTR index);
    // Empties the floater list before a layout is read: the pane windows go
    // back to the receiver (hidden), the floating windows are destroyed.
    void I_ReleaseFloaters();
    static bool I_IsLive(CWnd* wnd) { return wnd && wnd->GetSafeHwnd() && ::IsWindow(wnd->GetSafeHwnd()); }

    TabColorSettings m_TabColors;
    CSplitter* m_pBase;
    CWnd* m_pParent;
    CWnd* m_pReceiver;
    double m_dPane1Percent;
    int m_nSplitbarWidth;
    int m_nMinPane;
    int m_nMinPane2;
    int m_nOverlayTransparency;
    int m_nHeaderHeight;
    int m_nDropPane;
    int m_nPressedHeader;
    CPoint m_ptLastDrag;
    CPoint m_ptHeaderPress;
    CRect m_rcOwn;
    CRect m_rcSplitbar;
    CRect m_rcPane[2];
    CString m_strName;
    DWORD m_dwFilter;
    DWORD m_dwFlags;
    UINT m_nNotifyMsg;
    CSplitter* m_pSub[2];
    PANEINFO m_Pane[2];
    CArray<PANEINFO, PANEINFO> m_Tabs[2];
    CSplitterTab* m_pTab[2];
    bool m_bBase;
    bool m_bLocked;
    bool m_bNotify;
    int m_nCurrentTab[2];

    friend class CFloatingPane;
    friend class CSplitterTab;
};
