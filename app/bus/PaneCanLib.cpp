/*
 * Shows the project's bus variables as a tree and turns a pressed line into a symbol that can be
 * dragged onto the project sheet. The configured bus decides how FillTree fills the tree; for CAN
 * and J1939 the lines carry list positions as attributes. A press reads the attributes back,
 * builds m_Symbol and passes it to the property pane; moving the mouse starts the drag, and the
 * release inserts the symbol. OpenBusEditor changes the same project data and must refill the tree
 * afterwards, because the stored positions may no longer fit.
 */
#include "PaneCanLib.h"
#include <algorithm>

#include "CanOpenBusSymbols.h"
#include "BusEditorText.h"
#include "DrawCanvas.h"
#include "DrawTools.h"
#include "EditorCanOpen.h"
#include "EditorCanVars.h"
#include "EditorJ1939Vars.h"
#include "ListGridNotify.h"
#include "MainWindow.h"
#include "NoxSettings.h"
#include "PanePropertyView.h"
#include "PaneProjectView.h"
#include "ProgIdDialogs.h"
#include "QorAppSettings.h"
#include "StringHelper.h"
#include "AfxWin.h"

IMPLEMENT_DYNAMIC(CPaneCanLib, CColorBkDialog)

BEGIN_MESSAGE_MAP(CPaneCanLib, CColorBkDialog)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_BN_CLICKED(CPaneCanLib::IDC_EDIT, OnEditButton)
    ON_MESSAGE(WM_LISTGRID_LBUTTONDOWN, OnTreeLButtonDownMsg)
    ON_MESSAGE(WM_LBUTTONUP, OnDropMsg)
    ON_WM_MOUSEMOVE()
    ON_WM_SETCURSOR()
END_MESSAGE_MAP()

CPaneCanLib::CPaneCanLib(CQorAppSettings* registry, CWnd* parent, CProjectMainFrame* project)
    : CColorBkDialog(IDD, parent),
      m_nInitWidth(0),
      m_nInitHeight(0),
      m_pRegistry(registry),
      m_pProject(project ? project : dynamic_cast<CProjectMainFrame*>(parent)),
      m_crBanner(BANNER_COLOUR),
      m_crBackground(::GetSysColor(COLOR_BTNFACE)),
      m_nRowHeight(18),
      m_DragStart{0, 0},
      m_hDragCursor(nullptr),
      m_pLook(nullptr),
      m_ProgIdRect(0, 0, 0, 0)
{
    m_nGroupIds[0] = m_nGroupIds[1] = m_nGroupIds[2] = 0;
    m_hDragCursor = ::LoadCursorW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDC_DRAG_CURSOR));
    if (m_pRegistry)
        m_pLook = (CNoxSettings*)m_pRegistry->Get(L"NoxSettings").GetLPVOID(L"CNoxSettings");
    // The window comes last because Init already uses the registry and m_pLook. Without a parent
    // window, or when Create fails, the object stays without a handle, which is what
    // CMainPaneFactory::CreatePane checks.
    if (parent && parent->GetSafeHwnd() && Create(IDD, parent)) {
        Init();
        ShowWindow(SW_SHOW);
    }
}

CPaneCanLib::~CPaneCanLib()
{
    // Init of a newer pane overwrites this registry entry, so it is cleared only while it still
    // names this object.
    if (m_pRegistry && m_pRegistry->Get(L"CANLibrary").GetLPVOID(L"CPaneCanLib") == (void*)this) {
        RyVariant none;
        m_pRegistry->Set(L"CANLibrary", none.Set((void*)nullptr, L"CPaneCanLib"));
    }
    if (GetCapture() == this)
        ::ReleaseCapture();
    // A cursor loaded from a resource is shared and not destroyed.
    m_hDragCursor = nullptr;
    ReleaseBitmap(m_BannerBitmap);
    // Destroyed here, while the tree and the other member controls still exist.
    if (GetSafeHwnd())
        DestroyWindow();
}

void CPaneCanLib::DoDataExchange(CDataExchange* dx)
{
    CColorBkDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_TREE_HOST, m_TreeHost);
    DDX_Control(dx, IDC_BANNER, m_Banner);
    DDX_Control(dx, IDC_PROGID, m_ProgIdText);
    DDX_Control(dx, IDC_EDIT, m_EditButton);
}

CString CPaneCanLib::T(const CString& text)
{
    return busedit::Translate(text);
}

void CPaneCanLib::ReleaseBitmap(CBitmap& bitmap)
{
    if (bitmap.GetSafeHandle())
        bitmap.DeleteObject();
}

CString CPaneCanLib::GetGroupTitle(int kind)
{
    switch (kind) {
    case GROUP_TX: return busedit::Translate(L"Tx Variablen (Schreiben)");
    case GROUP_RX: return busedit::Translate(L"Rx Variablen (Lesen)");
    case GROUP_CONTROL: return busedit::Translate(L"Steuerblock Tx Nachrichten");
    }
    return CString();
}

CProjectFile::PROJECTCONFIG* CPaneCanLib::Config()
{
    return m_pProject ? &m_pProject->m_Project.config : nullptr;
}

// Returns -1 when there is no project or no bus interface; otherwise 1 means CANopen, 2 means
// J1939 and other values are handled as plain CAN. A result of 0 or more also guarantees that
// m_pProject is set, and the fill methods and OpenBusEditor use it without a check of their own.
int CPaneCanLib::GetBus()
{
    CProjectFile::PROJECTCONFIG* config = Config();
    if (!config || config->ProgInterface == 0)
        return -1;
    return config->CanProtocol;
}

// ---- window ------------------------------------------------------------------

void CPaneCanLib::Init()
{
    busedit::TranslateWindow(this);
    if (m_pRegistry) {
        RyVariant me;
        m_pRegistry->Set(L"CANLibrary", me.Set((void*)this, L"CPaneCanLib"));
    }
    // The size is taken before any docking changes it; the factory passes it on as the pane's
    // initial size.
    CRect window;
    GetWindowRect(&window);
    m_nInitWidth = window.Width();
    m_nInitHeight = window.Height();
    m_crBanner = BANNER_COLOUR;
    // Without shared settings the colour comes from a default-constructed settings object.
    m_crBackground = m_pLook ? m_pLook->Col_MainBackground : CNoxSettings().Col_MainBackground;
    ReleaseBitmap(m_BannerBitmap);
    m_BannerBitmap.LoadBitmap(IDB_BANNER_UART);
    SetDialogBkColor(m_crBackground);
    m_EditButton.SetBkColor(m_crBackground);

    {
        // The row height is the text height in the project window's font plus 2 pixels, so a 16
        // pixel font gives rows of 18. FillTree puts the same font into the cells, and the two
        // must stay matched. The old font is selected back before the device context goes away.
        CClientDC dc(this);
        HFONT font = m_pProject && m_pProject->GetSafeHwnd()
                         ? (HFONT)m_pProject->SendMessage(WM_GETFONT, 0, 0)
                         : nullptr;
        HGDIOBJ old = ::SelectObject(dc.GetSafeHdc(), font ? (HGDIOBJ)font : ::GetStockObject(DEFAULT_GUI_FONT));
        SIZE extent = {0, 0};
        ::GetTextExtentPoint32W(dc.GetSafeHdc(), L"Tp", 2, &extent);
        ::SelectObject(dc.GetSafeHdc(), old);
        m_nRowHeight = extent.cy + 2;
    }

    m_nGroupIds[0] = m_nGroupIds[1] = m_nGroupIds[2] = 0;
    m_aColumns.RemoveAll();
    m_aColumns.Add(L"Tree");
    m_Tree.Create(&m_TreeHost, IDC_TREE, m_aColumns, false);
    m_Tree.EnableSelection(false);
    m_Tree.ModifyStyle(WS_BORDER, 0);
    m_Tree.SetCellHeight(0, 0);
    m_Tree.ModifyToStandardTreeGrid();
    m_Tree.SetTreeLinesAtRoot(false);
    m_Tree.SetTreeLineColor(::GetSysColor(COLOR_WINDOW));
    m_Tree.SetMasterBkColor(::GetSysColor(COLOR_WINDOW));
    m_Tree.SetTreeItemHeight(m_nRowHeight);
    m_Tree.Redraw();
}

void CPaneCanLib::Retranslate()
{
    // Changes the titles in place, so the tree is not rebuilt and its items stay as they are.
    // Groups are looked up by ID because their line numbers shift as lines are added; ID 0 marks a
    // group that is not in the tree.
    for (int kind = 0; kind < 3; ++kind) {
        if (!m_nGroupIds[kind])
            continue;
        const int line = m_Tree.FindTreeLine(m_nGroupIds[kind]);
        if (line < 0)
            continue;
        GRIDTREEITEM item = m_Tree.GetTreeItem(0, line);
        item.text = GetGroupTitle(kind);
        m_Tree.SetTreeItem(0, line, item);
    }
    if (m_EditButton.GetSafeHwnd()) {
        m_EditButton.SetWindowText(T(L"Bearbeiten"));
        m_EditButton.Invalidate();
    }
    if (m_Tree.GetSafeHwnd())
        m_Tree.Redraw();
}

void CPaneCanLib::Redraw()
{
    if (!GetSafeHwnd())
        return;
    CDrawTools::RedrawWindow(this, true);
    DrawHeader();
}

void CPaneCanLib::DrawHeader()
{
    if (!GetSafeHwnd())
        return;
    // Draws through a client device context, so it can also be called outside WM_PAINT, as
    // FillTree and Redraw do.
    CClientDC dc(this);
    CRect banner;
    m_Banner.GetWindowRect(&banner);
    ScreenToClient(&banner);
    CDrawTools::DrawBitmapScaled(&dc, banner, m_BannerBitmap.GetSafeHandle() ? &m_BannerBitmap : nullptr, m_crBanner,
                                 false, 0);
    CRect progId;
    m_ProgIdText.GetWindowRect(&progId);
    ScreenToClient(&progId);
    {
        CCanvasFont font(&dc, L"Arial", -14, FW_BOLD, false, true, 0, false);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(m_pLook ? m_pLook->Col_TextColor : RGB(0, 0, 0));
        // Only the low byte of the number is shown: 0x121 would appear as hex 21.
        const int value = m_pProject ? m_pProject->GetGlobalProgId() : 0;
        CString text = CStringHelper::ToHex((BYTE)(value & 0xFF), true);
        dc.TextOut(progId.left, progId.top, text);
    }
    // Kept in client coordinates for the hand cursor and the click in OnDrop. Until the first
    // drawing the rectangle is empty and no point hits it.
    m_ProgIdRect = progId;
}

void CPaneCanLib::OnPaint()
{
    // This object must exist even though DrawHeader uses its own device context: it validates the
    // update region, and without it Windows would keep sending WM_PAINT.
    CPaintDC dc(this);
    CDrawTools::RedrawWindow(this, false);
    DrawHeader();
}

void CPaneCanLib::OnSize(UINT type, int cx, int cy)
{
    CColorBkDialog::OnSize(type, cx, cy);
    // The host is laid out first, because the tree then takes its size from it.
    LayOutBottomRow(cy);
    if (m_Tree.GetSafeHwnd())
        m_Tree.Resize(&m_TreeHost, 0);
}

// The button and the ProgID line sit in one row at the bottom, one button
// high; the tree takes everything between the banner and that row. The
// template's row is taller than the button, and in a docking place lower
// than the template the tree alone would give up the difference.
void CPaneCanLib::LayOutBottomRow(int cy)
{
    // WM_SIZE can arrive while the dialog is still being created, before the controls are
    // attached.
    if (!m_EditButton.GetSafeHwnd() || !m_TreeHost.GetSafeHwnd() || !m_Banner.GetSafeHwnd())
        return;
    auto clientRect = [this](HWND child) {
        CRect r;
        ::GetWindowRect(child, &r);
        ScreenToClient(&r);
        return r;
    };
    // Both rectangles are read before anything moves, since the loop compares the children with
    // the button's old place.
    const CRect banner = clientRect(m_Banner.GetSafeHwnd());
    const CRect button = clientRect(m_EditButton.GetSafeHwnd());
    // With cy 300, a button 23 high and the banner ending at 60, the row starts at 276 and the
    // tree ends at 274. With cy 70 the row would start at 46, so it is held at 60 and the tree
    // shrinks to height 0.
    const int rowTop = std::max((int)banner.bottom, cy - button.Height() - 1);
    // Everything of the row moves with the button: the button, the
    // "ProgID:" label and the value's place.
    for (HWND child = ::GetWindow(GetSafeHwnd(), GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (child == m_TreeHost.GetSafeHwnd() || child == m_Banner.GetSafeHwnd() ||
            child == m_Tree.GetSafeHwnd() || ::GetParent(child) != GetSafeHwnd())
            continue;
        CRect r = clientRect(child);
        // A child whose top lies more than one button height above the button does not belong to
        // the row and keeps its place.
        if (r.top < button.top - button.Height())
            continue;
        // The label and the value sit 3 pixels lower than the button, and their height is cut off
        // at the pane's lower edge.
        const int top = child == m_EditButton.GetSafeHwnd() ? rowTop : rowTop + 3;
        ::SetWindowPos(child, nullptr, r.left, top, r.Width(), std::min((int)r.Height(), cy - top),
                       SWP_NOZORDER | SWP_NOACTIVATE);
    }
    CRect tree = clientRect(m_TreeHost.GetSafeHwnd());
    tree.top = banner.bottom;
    tree.bottom = std::max((int)tree.top, rowTop - 2);
    m_TreeHost.SetWindowPos(nullptr, tree.left, tree.top, tree.Width(), tree.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---- the tree ----------------------------------------------------------------

UINT CPaneCanLib::AddGroupLine(const CString& title)
{
    const int line = m_Tree.InsertTreeItem(title, (UINT)-1, false);
    if (line < 0)
        return 0;
    m_Tree.SetCellBkColor(0, line, m_crBackground);
    m_Tree.ModifyCellStyleEx(0, line, 0, 0x400000);
    // Returns the item ID and not the line number, because line numbers change when items are
    // inserted under an earlier group. 0 means failure, and AddItemLine refuses it as a group.
    return m_Tree.GetItemID(line);
}

// Adds a line under a group and stores the attributes in column 0, where the BeginDrag methods
// look for them. Returns the line number, or -1 when the group is missing or the insertion fails.
int CPaneCanLib::AddItemLine(UINT group, const CString& text, const ATTRIBUTES& attributes)
{
    if (!group || m_Tree.FindTreeLine(group) < 0)
        return -1;
    const int line = m_Tree.InsertTreeItem(text, group, true, true);
    if (line < 0)
        return -1;
    for (const auto& attribute : attributes)
        m_Tree.SetUserAttrib(0, line, attribute.first, attribute.second);
    return line;
}

void CPaneCanLib::AddSeparatorLine()
{
    const int line = m_Tree.InsertLine(-1);
    if (line < 0)
        return;
    m_Tree.ModifyCellStyleEx(0, line, 0, 0x800000);
    m_Tree.SetCellHeight(line, SEPARATOR_HEIGHT);
}

void CPaneCanLib::AddGroups()
{
    for (int kind = 0; kind < 3; ++kind)
        m_nGroupIds[kind] = AddGroupLine(GetGroupTitle(kind));
}

void CPaneCanLib::FillTree()
{
    if (!m_Tree.GetSafeHwnd())
        return;
    ReleaseBitmap(m_BannerBitmap);
    m_Tree.LockUpdate(true);
    m_Tree.ResetContent();
    // ResetContent has removed the lines these IDs stood for. A bus branch that adds no groups
    // must leave them at 0, or the expansion below would use stale IDs.
    m_nGroupIds[0] = m_nGroupIds[1] = m_nGroupIds[2] = 0;
    const int bus = GetBus();
    // Without a bus the tree stays empty and only the banner changes.
    if (bus < 0) {
        m_BannerBitmap.LoadBitmap(IDB_BANNER_UART);
    } else if (bus == 1) {
        m_BannerBitmap.LoadBitmap(IDB_BANNER_CANOPEN);
        FillCanOpenItems();
    } else if (bus == 2) {
        m_BannerBitmap.LoadBitmap(IDB_BANNER_J1939);
        FillJ1939Items();
    } else {
        m_BannerBitmap.LoadBitmap(IDB_BANNER_CAN);
        FillCanItems();
    }
    for (int kind = 0; kind < 3; ++kind)
        if (m_nGroupIds[kind])
            m_Tree.ExpandItem(m_nGroupIds[kind], true);
    CFont* font = nullptr;
    if (m_pProject && m_pProject->GetSafeHwnd())
        font = CFont::FromHandle((HFONT)m_pProject->SendMessage(WM_GETFONT, 0, 0));
    if (font && font->GetSafeHandle())
        for (int y = 1; y < m_Tree.GetGridLines(); ++y)
            m_Tree.SetCellFont(0, y, font);
    m_Tree.LockUpdate(false);
    DrawHeader();
    m_Tree.Redraw();
}

void CPaneCanLib::FillCanItems()
{
    AddGroups();
    CProjectFile::CANMESSAGES& list = m_pProject->m_Project.messages;
    for (int i = 0; i < list.Name.GetSize(); ++i) {
        // Type 0 is a whole message and gets a control line; the other types are variables and go
        // under Tx or Rx according to flag 4.
        const int type = list.Type[i];
        const int flags = list.Flags[i];
        const WORD cycle = list.CycleTime[i];
        const bool tx = (flags & 4) != 0;
        // The position in the list is stored because skipped entries and the grouping make the
        // tree's line numbers differ from it. BeginDragCan reads it back as the index.
        ATTRIBUTES attributes = {{L"CAN_ITEM_ID", CStringHelper::Format(L"%d", i)}};
        if (type == 0) {
            // Only cyclic transmit messages can be blocked.
            if (!tx || cycle == 0)
                continue;
            // The cycle word holds the period in its low 12 bits and the byte count in the top 4:
            // 0x8064 reads as 100 ms, 8 Byte.
            AddItemLine(m_nGroupIds[GROUP_CONTROL],
                        CStringHelper::Format(L"0x%X   (%d ms, %d Byte)", list.ID[i], cycle & 0xFFF, cycle >> 12),
                        attributes);
            continue;
        }
        CString typeText;
        switch (type) {
        case 3: typeText = L"bool (1 bit)"; break;
        case 2: typeText = L"char (8 bit)"; break;
        case 1: typeText = L"int (16 bit)"; break;
        case 4: typeText = CStringHelper::Format(L"Flex. (%d bit)", (int)list.Length[i]); break;
        default: typeText = L"??? (??? bit)"; break;
        }
        AddItemLine(m_nGroupIds[tx ? GROUP_TX : GROUP_RX],
                    CStringHelper::Format(L"%s     [%s]", list.Name[i].GetString(), typeText.GetString()), attributes);
    }
}

void CPaneCanLib::FillJ1939Items()
{
    AddGroups();
    CProjectFile::SAEJ1939& block = m_pProject->m_Project.j1939;
    // The symbols made from these lines address the unit's value table by
    // the variables' running numbers.
    block.NumberPointers();
    for (int p = 0; p < block.PGNs.GetSize(); ++p) {
        CProjectFile::SAEJ1939::SAEJ1939_PGN* pgn = block.PGNs[p];
        // Empty entries are skipped but still counted, so PGN_ID remains the true position in
        // block.PGNs.
        if (!pgn)
            continue;
        for (int s = 0; s < pgn->SDNs.GetSize(); ++s) {
            CProjectFile::SAEJ1939::SAEJ1939_PGN::SEAJ1939_SDN& sdn = pgn->SDNs[s];
            AddItemLine(m_nGroupIds[pgn->bTX ? GROUP_TX : GROUP_RX],
                        CStringHelper::Format(L"%s (PGN:0x%.5x)", sdn.VarName.GetString(), (unsigned)pgn->PGN),
                        {{L"TYPE", L"VAR"},
                         {L"PGN_ID", CStringHelper::Format(L"%d", p)},
                         {L"SDN_ID", CStringHelper::Format(L"%d", s)}});
        }
    }
    // A separate pass gives each transmit group one control line, even a group without variables.
    for (int p = 0; p < block.PGNs.GetSize(); ++p) {
        CProjectFile::SAEJ1939::SAEJ1939_PGN* pgn = block.PGNs[p];
        if (!pgn || !pgn->bTX)
            continue;
        AddItemLine(m_nGroupIds[GROUP_CONTROL], CStringHelper::Format(L"PGN:0x%.5x", (unsigned)pgn->PGN),
                    {{L"TYPE", L"TX_CTRL"}, {L"PGN_ID", CStringHelper::Format(L"%d", p)}});
    }
}

// ---- pressing, dragging, dropping -----------------------------------------------

CPanePropertyView* CPaneCanLib::PropertyPane()
{
    // The property pane of the pane's own project window; the registry's
    // entry names the one of the project window made last.
    if (m_pProject)
        if (auto* pane = dynamic_cast<CPanePropertyView*>(m_pProject->GetPane(CProjectMainFrame::PANE_PROPERTIES)))
            return pane;
    return nullptr;
}

void CPaneCanLib::ShowGenerated(bool show)
{
    if (CPanePropertyView* pane = PropertyPane())
        pane->ShowSymbol(show ? &m_Symbol : nullptr, true);
}

LRESULT CPaneCanLib::OnTreeLButtonDownMsg(WPARAM, LPARAM record)
{
    auto* event = (LISTGRID_BUTTONEVENT*)record;
    if (event)
        OnTreeLButtonDown(event->x, event->y);
    return 0;
}

void CPaneCanLib::OnTreeLButtonDown(int x, int y)
{
    // x and y are the cell in the tree, not pixels, so the pointer position is fetched separately.
    // It is converted to the pane's client coordinates, the same ones OnMouseMove receives.
    POINT cursor;
    ::GetCursorPos(&cursor);
    if (GetSafeHwnd())
        ::ScreenToClient(m_hWnd, &cursor);
    m_DragStart = cursor;
    m_DragFlags.Set(DRAG_PRESSED);
    // The press landed on the tree, a child window. With the capture here, the following moves and
    // the release come to this pane, and OnDrop can end the drag even outside it.
    if (GetSafeHwnd())
        SetCapture();
    const int bus = GetBus();
    if (bus < 0)
        return;
    if (bus == 1)
        BeginDragCanOpen(x, y);
    else if (bus == 2)
        BeginDragJ1939(x, y);
    else
        BeginDragCan(x, y);
}

void CPaneCanLib::BeginDragCan(int, int y)
{
    CString id = m_Tree.GetUserAttrib(0, y, L"CAN_ITEM_ID");
    // Reset comes before every early return, so a press on a group title leaves a symbol without a
    // name. OnMouseMove and OnDrop take an empty name to mean that there is nothing to drag.
    m_Symbol.Reset();
    if (id.IsEmpty() || !m_pProject) {
        ShowGenerated(false);
        return;
    }
    const int index = (int)CStringHelper::ToDWord(id);
    CProjectFile::CANMESSAGES& list = m_pProject->m_Project.messages;
    // The stored position is checked against the current list before it is used as an index.
    if (index < 0 || index >= list.Name.GetSize()) {
        ShowGenerated(false);
        return;
    }
    const bool made = list.Type[index] == 0 ? CreateCanCtrlSymbol(index) : CreateCanSymbol(index);
    ShowGenerated(made);
}

void CPaneCanLib::BeginDragJ1939(int, int y)
{
    m_Symbol.Reset();
    CString type = m_Tree.GetUserAttrib(0, y, L"TYPE");
    if (type.IsEmpty()) {
        ShowGenerated(false);
        return;
    }
    const int sdn = (int)CStringHelper::ToDWord(m_Tree.GetUserAttrib(0, y, L"SDN_ID"));
    const int pgn = (int)CStringHelper::ToDWord(m_Tree.GetUserAttrib(0, y, L"PGN_ID"));
    // Lines of type TX_CTRL carry no SDN_ID; -1 in its place asks for the symbol of the whole
    // parameter group.
    const bool made = type == L"VAR" ? CreateJ1939Symbol(sdn, pgn) : CreateJ1939Symbol(-1, pgn);
    ShowGenerated(made);
}

void CPaneCanLib::BeginDragCanOpen(int, int y)
{
    m_Symbol.Reset();
    const bool made = m_pProject && CCanOpenBusSymbols::CreateFromLine(m_Tree.GetUserAttrib(0, y, L"INDEX"),
                                                                       m_Tree.GetUserAttrib(0, y, L"SUB"),
                                                                       m_Tree.GetUserAttrib(0, y, L"ACCESS"),
                                                                       m_pProject->m_Project.canOpen, m_Symbol);
    ShowGenerated(made);
}

void CPaneCanLib::OnMouseMove(UINT flags, CPoint point)
{
    Default();
    if (!m_DragFlags.IsSet(DRAG_MOVING) && (flags & MK_LBUTTON) && !m_Symbol.GetName().IsEmpty() &&
        m_DragFlags.IsSet(DRAG_PRESSED)) {
        const int dx = point.x - m_DragStart.x, dy = point.y - m_DragStart.y;
        // A press becomes a drag only after more than 2 pixels in one direction. From (100, 50), a
        // move to (102, 48) is still a click, while (103, 50) starts the drag.
        if (dx > 2 || dx < -2 || dy > 2 || dy < -2) {
            SetCapture();
            m_DragFlags.Set(DRAG_MOVING);
        }
    }
    // While the mouse is captured Windows sends no WM_SETCURSOR, so the drag cursor has to be set
    // here as well as in OnSetCursor.
    if (m_DragFlags.IsSet(DRAG_MOVING))
        ::SetCursor(m_hDragCursor ? m_hDragCursor : ::LoadCursorW(nullptr, IDC_ARROW));
    else if (m_ProgIdRect.PtInRect(point))
        ::SetCursor(::LoadCursorW(nullptr, IDC_HAND));
}

BOOL CPaneCanLib::OnSetCursor(CWnd*, UINT, UINT)
{
    POINT point;
    ::GetCursorPos(&point);
    ScreenToClient(&point);
    // TRUE ends the cursor handling; passing the message on would let the default cursor replace
    // the one just set.
    if (m_DragFlags.IsSet(DRAG_MOVING) && m_hDragCursor) {
        ::SetCursor(m_hDragCursor);
        return TRUE;
    }
    if (m_ProgIdRect.PtInRect(point)) {
        ::SetCursor(::LoadCursorW(nullptr, IDC_HAND));
        return TRUE;
    }
    return (BOOL)Default();
}

LRESULT CPaneCanLib::OnDropMsg(WPARAM flags, LPARAM point)
{
    // With the mouse captured, the release can lie left of or above the pane. The casts to short
    // keep such coordinates negative: 0xFFF6 becomes -10, not 65526.
    OnDrop((UINT)flags, CPoint((short)LOWORD(point), (short)HIWORD(point)));
    return 0;
}

void CPaneCanLib::OnDrop(UINT flags, CPoint point)
{
    CColorBkDialog::OnLButtonUp(flags, point);
    if (m_DragFlags.IsSet(DRAG_PRESSED))
        ::ReleaseCapture();
    // Both drag flags are cleared before the symbol is inserted, so mouse messages arriving during
    // the insertion no longer count as part of a drag.
    m_DragFlags.Clear(DRAG_PRESSED);
    if (m_DragFlags.IsSet(DRAG_MOVING)) {
        m_DragFlags.Clear(DRAG_MOVING);
        ::ReleaseCapture();
        CPaneProjectView* sheet = m_pProject ? m_pProject->m_pProjectView : nullptr;
        // The canvas is tested with screen coordinates, so the pointer is read again and the
        // client point is not used. A release anywhere else inserts nothing.
        POINT cursor;
        ::GetCursorPos(&cursor);
        if (!m_Symbol.GetName().IsEmpty() && sheet && sheet->IsPointOnCanvas(cursor.x, cursor.y))
            sheet->InsertSymbol(&m_Symbol, false, 0, 0);
    }
    if (m_ProgIdRect.PtInRect(point))
        OnProgIdClick();
}

void CPaneCanLib::OnProgIdClick()
{
    if (!m_pProject)
        return;
    IMainWindow* main = m_pRegistry ? IMainWindow::Get(m_pRegistry) : nullptr;
    CSelectGlobalProgIdDialog dialog(main, this);
    dialog.m_nProgId = m_pProject->GetGlobalProgId();
    if (dialog.DoModal() == IDOK)
        m_pProject->SetGlobalProgId(dialog.m_nProgId);
}

// ---- the bus editor --------------------------------------------------------------

void CPaneCanLib::OnEditButton()
{
    OpenBusEditor();
}

void CPaneCanLib::OpenBusEditor()
{
    const int bus = GetBus();
    if (bus < 0)
        return;
    // Each editor works on the project's own data and reports through its own flag whether
    // anything changed. Both the result and the flag are needed below: closing with OK but without
    // a change must not mark the project as modified.
    INT_PTR result = IDCANCEL;
    bool changed = false;
    if (bus == 1) {
        CEditorCanOpen editor(m_pProject, m_pRegistry, this);
        result = editor.DoModal();
        changed = editor.m_bModified;
    } else if (bus == 2) {
        CEditorJ1939Vars editor(m_pProject->m_Project.j1939, m_pRegistry, this);
        result = editor.DoModal();
        changed = editor.m_bChanged;
    } else {
        CEditorCanVars editor(m_pProject->m_Project.messages, m_pRegistry, this);
        result = editor.DoModal();
        changed = editor.m_bChanged != 0;
    }
    if (result == IDCANCEL || !changed)
        return;
    m_pProject->m_bModified = true;
    // The last compilation was made with the old configuration and no longer counts.
    m_pProject->m_bCompiled = false;
    FillTree();
    // The placed bus symbols of this project follow the new configuration.
    CWaitCursor wait;
    // All three updates run whichever bus was edited.
    m_pProject->SetCanMsgProperties();
    m_pProject->SetJ1939MsgProperties();
    m_pProject->SetCanOpenProperties();
}

// Adds a line to the project's output; without a project or an output window the line is dropped.
void CPaneCanLib::Report(const CString& line)
{
    if (m_pProject && m_pProject->m_pOutput)
        m_pProject->m_pOutput->AddLine(line);
}
