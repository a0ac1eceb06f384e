// CPaneCanLib: the CAN pane, sixth pane of a project window. A banner names
// the project's bus (CAN, SAE J-1939, CAN OPEN, or UART for a project
// programmed over the serial line); a tree lists the project's bus items
// under the groups Tx, Rx and control; "Bearbeiten" opens the bus editor;
// the global ProgID below it opens the ProgID dialog when clicked.
//
// Pressing the left button on an item line generates the pane's one bus
// symbol for it (PaneCanLibSymbols.cpp, PaneCanLibCanOpen.cpp) and shows it
// in the property pane; dragging it more than 2 pixels and releasing it over
// the logic sheet places a copy there. The pane keeps its symbol.
//
// Every operation works on the pane's own project window (the one it was
// made for), never on the main window's active one: with two projects open,
// the pane of the inactive one lists, numbers and generates from its own
// project.
//
// The tree grid has the control id 80008, above 16 bits: it reaches the
// pane only through its posted list-grid messages, never as a command.
#pragma once
#include "ColorBkDialog.h"
#include "ListGrid.h"
#include "NoxFlags.h"
#include "ProjectFile.h"
#include "ProjectMainFrame.h"
#include "SymbolContainer.h"
#include "XButton.h"
#include <utility>
#include <vector>

class CNoxSettings;
class CPanePropertyView;
class CQorAppSettings;
struct VECTORGRAPH_ITEM;

class CPaneCanLib : public CColorBkDialog, public IProjectCanPane
{
    DECLARE_DYNAMIC(CPaneCanLib)
public:
    enum
    {
        IDD = 148,
        IDC_TREE_HOST = 1009,
        IDC_BANNER = 1029,
        IDC_EDIT = 1030,
        IDC_PROGID = 1136,
        IDC_TREE = 80008,
        IDB_BANNER_CAN = 164,
        IDB_BANNER_J1939 = 165,
        IDB_BANNER_CANOPEN = 166,
        IDB_BANNER_UART = 167,
        IDC_DRAG_CURSOR = 104,
        // Drag flags.
        DRAG_MOVING = 1,
        DRAG_PRESSED = 2,
        // Lines of the tree that are separators.
        SEPARATOR_HEIGHT = 5,
        // The J1939 receive and transmit flag words hold 32 PGNs of each
        // direction.
        J1939_FLAG_BITS = 32,
    };
    static constexpr COLORREF BANNER_COLOUR = 0x00FE7E3E;
    // Group kinds of GetGroupTitle.
    enum { GROUP_TX = 0, GROUP_RX = 1, GROUP_CONTROL = 2 };
    typedef std::vector<std::pair<CString, CString>> ATTRIBUTES;

    // registry: the project window's shared-object registry (may be null).
    // parent: the window the pane lives in; project: the project window
    // whose bus items the pane shows (null: the parent when it is one).
    // Without a parent window no window is made: the generators still work.
    CPaneCanLib(CQorAppSettings* registry, CWnd* parent, CProjectMainFrame* project = nullptr);
    ~CPaneCanLib() override;

    void Init();
    // IProjectCanPane
    void FillTree() override;
    void OpenBusEditor() override;
    // Banner, ProgID and the child windows painted again (the project
    // window's SetGlobalProgId).
    void Redraw() override;
    // After a language change: group titles and the button's text.
    void Retranslate() override;

    static CString GetGroupTitle(int kind);
    void DrawHeader();
    void AddSeparatorLine();
    // A group line at the root (background colour, bold); its item id.
    UINT AddGroupLine(const CString& title);
    // An item line appended as the last child of the group (a tree item
    // id) with its keyed attributes on the first cell; its line, -1 when
    // the group is not there.
    int AddItemLine(UINT group, const CString& text, const ATTRIBUTES& attributes);

    // Drag start on the tree line y (the grid's button-down report).
    void OnTreeLButtonDown(int x, int y);
    void BeginDragCan(int x, int y);
    void BeginDragJ1939(int x, int y);
    void BeginDragCanOpen(int x, int y);

    // The generators: each fills the freshly reset generated symbol from
    // the pane's project and returns true; an index that does not fit the
    // project's lists leaves the symbol empty, clears the property pane and
    // returns false.
    bool CreateCanSymbol(int index);
    bool CreateCanCtrlSymbol(int index);
    bool CreateJ1939Symbol(int sdnIndex, int pgnIndex);
    bool CreateCanOpenSymbol(WORD index, int subIndex, bool write);
    // The CANopen lines of the tree (the CANopen branch of FillTree).
    void FillCanOpenItems();

    void OnProgIdClick();

    CSymbolContainer& GetGeneratedSymbol() { return m_Symbol; }
    CListGrid& GetTree() { return m_Tree; }
    CProjectMainFrame* GetProjectWindow() const { return m_pProject; }
    CRect GetProgIdRect() const { return m_ProgIdRect; }
    UINT GetGroupId(int kind) const { return kind >= 0 && kind < 3 ? m_nGroupIds[kind] : 0; }
    const CNoxFlags& GetDragFlags() const { return m_DragFlags; }
    CString GetLineAttrib(int y, LPCWSTR key) { return m_Tree.GetUserAttrib(0, y, key); }
    int m_nInitWidth;
    int m_nInitHeight;

    // The J1939 flag-word bits of the PGN at position p: 1 shifted by the
    // number of PGNs of the same direction before it; 0 from the 33rd PGN
    // of a direction on.
    static DWORD J1939TxBit(CProjectFile::SAEJ1939& block, int p);
    static DWORD J1939RxBit(CProjectFile::SAEJ1939& block, int p);

protected:
    DECLARE_MESSAGE_MAP()
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override {}
    void OnCancel() override {}
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT type, int cx, int cy);
    void LayOutBottomRow(int cy);
    afx_msg void OnEditButton();
    afx_msg LRESULT OnTreeLButtonDownMsg(WPARAM, LPARAM record);
    afx_msg LRESULT OnDropMsg(WPARAM flags, LPARAM point);
    void OnDrop(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);

    CString T(const CString& text);
    CProjectFile::PROJECTCONFIG* Config();
    // The bus of the pane's project: -1 serial line, else the protocol
    // code (1 CANopen, 2 SAE J1939, other standard CAN).
    int GetBus();
    CPanePropertyView* PropertyPane();
    void ShowGenerated(bool show);
    void AddGroups();
    void FillCanItems();
    void FillJ1939Items();
    // A line of the project window's output pane.
    void Report(const CString& line);
    void AddItem(const VECTORGRAPH_ITEM& item);
    static void ReleaseBitmap(CBitmap& bitmap);

    CQorAppSettings* m_pRegistry;
    CStatic m_TreeHost;
    CStatic m_Banner;
    CStatic m_ProgIdText;
    CBitmap m_BannerBitmap;
    CProjectMainFrame* m_pProject;
    COLORREF m_crBanner;
    COLORREF m_crBackground;
    CXButton m_EditButton;
    CListGrid m_Tree;
    CStringArray m_aColumns;
    int m_nRowHeight;
    UINT m_nGroupIds[3];
    CSymbolContainer m_Symbol;
    CNoxFlags m_DragFlags;
    POINT m_DragStart;
    HCURSOR m_hDragCursor;
    CNoxSettings* m_pLook;
    CRect m_ProgIdRect;
};
