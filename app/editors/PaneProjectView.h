// CPaneProjectView: the logic sheet of a project window. One page of the
// project's placed symbols and wires is drawn into a back buffer of the page
// size times the zoom; the visible part of it is copied to the drawing area.
// Three coordinate systems: page units (the model's, a page is 1682 x 1190
// on a 10-unit grid), canvas pixels (page units times the zoom factor) and
// area pixels (relative to the drawing area; canvas = area + scroll offset).
// The page tabs hold the page names, followed by the tab "<Neue Seite>".
// Wires are routed around the symbols on an occupancy map of 170 x 120
// cells of 10 units (PaneProjectViewWires.cpp).
#pragma once
#include <unordered_map>
#include <vector>
#include "ColorBkDialog.h"
#include "DrawCanvas.h"
#include "NoxArray.h"
#include "PathFinderAStar.h"
#include "ProjectMainFrameModel.h"
#include "RyTabCtrl.h"
#include <functional>

class IMainWindow;
class CProjectMainFrame;
class CQorAppSettings;
class CQorPrintHelper;

class CPaneProjectView : public CColorBkDialog, public IProjectSheet
{
    DECLARE_DYNAMIC(CPaneProjectView)
public:
    enum
    {
        IDD = 140,
        IDC_TABS = 1000,
        IDC_AREA = 1001,
        IDC_VSCROLL = 1011,
        IDC_HSCROLL = 1012,
        WM_PAGETABRCLICK = 0x552,
        ID_RENAME_PAGE = 32775,
        ID_DELETE_PAGE = 32777,
        ID_PAGEREF_FIRST = 19800,
        ID_PAGEREF_LAST = 19899,
        PAGE_WIDTH = 1682,
        PAGE_HEIGHT = 1190,
        GRID = 10,
        MAP_COLUMNS = 170,
        MAP_ROWS = 120,
        MAX_ROUTE = 20,
        LINE_STEP = 10,
        // Drag modes of the mouse editing.
        DRAG_PAN = 1,
        DRAG_BAND = 2,
        DRAG_MOVE = 4,
        DRAG_MOVE_STARTED = 8,
        DRAG_WIRE_END = 16,
        // A press becomes a move after this many pixels.
        MOVE_THRESHOLD = 5,
        // The commands of the context menus.
        ID_REMOVE_WIRE = 32779,
        ID_NEGATE_PORT = 32780,
        ID_REMOVE_PORT_WIRES = 19900,
        ID_REMOVE_SYMBOL = 32781,
        ID_RENAME_SYMBOL = 32782,
        ID_SYMBOL_INFO = 32783,
        ID_IMPORT_SYMBOL = 32787,
        ID_EXPORT_SYMBOL = 32818,
        ID_FIND_PARTNER = 32793,
        ID_REFERENCE_ANALOG = 32794,
        ID_REFERENCE_DIGITAL = 32796,
        // The page submenu of "Seitenverweis einfügen" lists at most this many pages.
        MAX_PAGE_MENU = 99,
        IDR_CONTEXT_MENUS = 153,
    };
    // The two members of a page reference: the OUT symbol brings the signal
    // onto its page, the IN symbol takes it off its page. Indexes and pages
    // are -1 when not found.
    struct PAGEREFPAIR
    {
        int OutIndex = -1;
        int InIndex = -1;
        int OutPage = -1;
        int InPage = -1;
        bool Digital = false;
        bool Valid = false;
    };
    typedef CProjectFile::WIREDATA WIREDATA;
    typedef CSymbolContainer::PORTRECTINFO PORTRECTINFO;

    // Without a window: a sheet that draws nothing (stand-in project windows
    // and the recorders of tests).
    CPaneProjectView();
    // Creates the window from template 140 as a child of parent, initialises
    // and shows it. The model is the project window's; not owned.
    CPaneProjectView(CQorAppSettings* settings, CProjectMainFrameModel* model, CWnd* parent);
    ~CPaneProjectView() override;

    // ---- drawing --------------------------------------------------------------
    virtual void Redraw(bool reroute);
    void Paint();
    void TranslatePane();
    void UpdateScrollBars();
    // Releases the back buffer (a zoom change); the next redraw makes it anew.
    void ReleaseBackBuffer() { m_BackBuffer.Reset(); }
    CDrawCanvas& GetBackBuffer() { return m_BackBuffer; }
    CRect GetDrawingArea() const { return m_rcArea; }

    // ---- pages ----------------------------------------------------------------
    CString GetTabText(int tab);
    void SetTabText(int tab, CString text);
    CString GetPageName(int page);
    int GetPageCount();
    void ResetPages();
    virtual void AddPage();
    virtual void RenamePage();
    virtual void DeletePage();
    void InsertPageReference(int targetPage);

    // ---- wires ----------------------------------------------------------------
    void DrawPage(CDC* dc, bool reroute, bool noSnap);
    virtual void ResetWireRoutes();
    // Only the routes of the wires shown on that page.
    void ResetPageWireRoutes(int page);
    bool IsWireOnPage(const WIREDATA& wire);
    PORTRECTINFO* FindWirePort(const WIREDATA& wire, bool atStart);
    CNoxArray<WIREDATA*> GetPortWires(const PORTRECTINFO* port);
    CPoint GetBranchPoint(const WIREDATA& a, const WIREDATA& b, int segment);
    void SimplifyRoute(WIREDATA& wire, const BYTE* map);
    // The finder's steps as corner points: the first point, a corner at each
    // change of direction, 10 units a step, then the end point. A route
    // keeps its first 17 runs; an 18th run only repeats its corner, then the
    // route goes straight to the end (20 points). Returns the point count.
    static int StepsToRoute(POINT* route, POINT first, POINT last, CNoxArray<CPathFinderAStar::DIRECTION>& steps);
    // Moves the runs of a wire that leaves port p of its start symbol down and
    // right by 3 p, and the last vertical run before port q of its end
    // symbol left by 3 q, so that wires of neighbouring ports do not overlap.
    static void SpreadRoute(WIREDATA& wire, int p, int q);
    // The occupancy map of the last routing pass; null before the first.
    const BYTE* GetOccupancyMap() const { return m_pMap; }

    // ---- mouse and key editing (PaneProjectViewEdit.cpp) ----------------------
    // Points: canvas pixels unless named otherwise.
    int SelectSymbolAt(CPoint point);
    PORTRECTINFO* HitTestPort(CPoint point);
    int HitTestWire(int x, int y);
    void ConnectPorts(bool grabbedStart, CPoint point);
    void DetachWire(PORTRECTINFO* port);
    // The move of the selection while the button is held (area pixels).
    void DragSelection(CPoint areaPoint);
    // The number of selected placed symbols; their indexes are appended to
    // list from the last placed symbol to the first.
    int GetSelectedSymbols(CNoxArray<int>* list);
    void DeselectAll();
    void DeselectWires();
    void ClearPropertyView();
    // Reached from the main window's key handling: Delete, Ctrl+Z, arrows.
    virtual void DeleteSelection();
    virtual void Undo();
    virtual void MoveSelection(UINT virtualKey);
    void DrawRubberBand(CDC* dc);
    // Wiring mode is the main window's flag 2 (F4 and the two toolbar buttons).
    virtual bool IsWiringMode();

    // ---- context menus, commands, placement (PaneProjectViewCommands.cpp) ----
    void InsertSymbol(CSymbolContainer* source, bool atPoint, int x, int y);
    bool IsPointOnCanvas(int screenX, int screenY);
    int NextLocalId();
    bool IsPageReference(int index);
    PAGEREFPAIR GetPageRefPair(int index);
    void ShowWorkspaceMenu(CPoint canvasPoint);
    // The items of the page submenu: one per page, at most MAX_PAGE_MENU.
    void FillPageMenu(CMenu& submenu);
    void RemoveWire();
    void NegatePort();
    void RemovePortConnections();
    void RemoveSymbol();
    void RenameSymbol();
    void OnSymbolInfo();
    void ImportSymbol();
    void ExportSymbol();
    void FindPartner();
    void SetReferenceAnalog() { I_SetReferenceType(CSymbolContainer::PORT_INT); }
    void SetReferenceDigital() { I_SetReferenceType(CSymbolContainer::PORT_BOOL); }

    // ---- printing (PaneProjectViewPrint.cpp) ------------------------------------
    virtual void PrintProject();
    void DrawTitleBlock(CDrawCanvas& block, int page, int pageCount);

    // IProjectSheet
    bool GetPageRefPair(int index, int& first, int& second) override;
    void GetPortRects(int index, CNoxArray<PORTRECTINFO>& ports) override;

    CQorAppSettings* m_pSettings;
    CProjectMainFrameModel* m_pModel;
    // The project window the sheet belongs to (set by it); not owned.
    CProjectMainFrame* m_pFrame;
    // A project window without a model of its own takes the undo step here.
    std::function<bool()> m_RestoreSnapshot;
    IMainWindow* m_pMainWindow;
    CRyTabCtrl m_Tabs;
    CScrollBar m_HScroll;
    CScrollBar m_VScroll;

    int m_nCurrentPage;
    int m_nClickedSymbol;
    int m_nGridStep;
    int m_nSelectedWire;
    int m_nContextItem;
    CPoint m_ptContext;   // canvas pixels of the last right click on the page
    int m_nScrollX;
    int m_nScrollY;
    double m_dZoomFactor;
    double m_dZoom;       // percent; the main window's zoom commands set it
    COLORREF m_crBackground;
    PORTRECTINFO* m_pHoveredPort;
    PORTRECTINFO* m_pContextPort;
    PORTRECTINFO* m_pLastHoveredPort;

    // The mouse editing's state.
    CNoxFlags m_DragMode;
    CPoint m_ptDragOrigin;   // area pixels
    CPoint m_ptSavedScroll;
    int m_nWheelRest = 0; // wheel delta short of a whole notch
    CRect m_rcBand;          // area pixels
    CNoxArray<int> m_Selection;
    CNoxArray<CPoint> m_StartPositions;
    int m_nGrabbedWire;
    bool m_bGrabbedEnd;      // false: the start is grabbed
    COleDateTime m_PrintTime;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnHScroll(UINT code, UINT position, CScrollBar* bar);
    afx_msg void OnVScroll(UINT code, UINT position, CScrollBar* bar);
    afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    afx_msg void OnPageTabChange(NMHDR* header, LRESULT* result);
    afx_msg LRESULT OnPageTabContextMenu(WPARAM, LPARAM);
    afx_msg void OnRButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    // The cross cursor over the drawing area in wiring mode.
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);

    // The panes that show a symbol: the property pane (null: nothing) and
    // the symbol library's information card. Without those panes nothing.
    // The property pane registered in the settings store (if any) shows the
    // placed symbol for editing, or nothing.
    virtual void ShowInPropertyPane(CSymbolContainer* symbol);
    // The card comes from the project window's symbol library pane.
    virtual void ShowSymbolInfo(CSymbolContainer* symbol);
    // The container an import reads into and its release.
    virtual CSymbolContainer* NewImportContainer() { return new CSymbolContainer; }
    virtual void ReleaseImportContainer(CSymbolContainer* symbol) { delete symbol; }
    // The print job: the print dialog, landscape. A test prints elsewhere.
    virtual bool PreparePrinter(CQorPrintHelper& printer, const CString& title);
    // A popup of the context menus by its name, translated, shown at the
    // mouse cursor.
    void I_TrackPopup(CMenu* popup);
    CMenu* I_FindPopup(CMenu& menu, const wchar_t* name);
    void I_SetReferenceType(int type);
    CPoint I_AreaPoint(CPoint client) const { return CPoint(client.x - m_rcArea.left, client.y - m_rcArea.top); }
    CPoint I_CanvasPoint(CPoint client) const
    {
        return CPoint(client.x - m_rcArea.left + m_nScrollX, client.y - m_rcArea.top + m_nScrollY);
    }
    bool I_IsWireGrabbed() const;
    void I_ForgetPorts();

    void I_Init();
    void I_Layout();
    void I_Scroll(bool vertical, UINT code, int trackPosition);
    void I_DrawSymbols(CDC* dc);
    void I_SelectTab(int tab);
    void I_InsertTab(int index, const CString& text);
    void I_StorePageNames();
    void I_MarkPagesChanged();
    CString I_Translate(const CString& text);
    void I_BuildMap();
    // The page of each placed symbol by its local id, and whether a wire is
    // shown on the current page by it.
    // (local id -> index of its last placement, that placement's page)
    typedef std::unordered_map<int, std::pair<int, int>> LOCALIDPAGES;
    void I_MapLocalIdPages(LOCALIDPAGES& pages);
    static bool I_IsWireOnPage(const WIREDATA& wire, const LOCALIDPAGES& pages, int page);
    CPoint I_PortPoint(const PORTRECTINFO& port) const;
    PORTRECTINFO* I_FindEndPort(const WIREDATA& wire, bool atStart, const LOCALIDPAGES& pages);
    int I_PortIndex(const PORTRECTINFO* port);
    void I_RouteWire(WIREDATA& wire, bool reroute, bool noSnap, const LOCALIDPAGES& pages);
    // The routed wires of the page by the local id of their start symbol,
    // in the order of GetPortWires (from the last to the first).
    typedef std::unordered_map<int, std::vector<WIREDATA*>> STARTWIRES;
    void I_DrawWire(CDC* dc, const WIREDATA& wire, const STARTWIRES& starts);

    CDrawCanvas m_BackBuffer;
    CRect m_rcArea;
    CPathFinderAStar m_Finder;
    BYTE* m_pMap;
    HCURSOR m_hCrossCursor;   // the system's, not destroyed
};
