/*
 * Keeps one working symbol, m_pSymbol, between a library and the editor windows: picking a tree
 * item loads a library symbol into it, the pages and the port grid change it, and storing writes
 * it back. The pages share that one object and the m_bModified flag by pointer, so a change on any
 * of them leads to the same save question. Handlers that alter ports follow one pattern: change
 * the symbol, set the flag, then call RefreshAll to rebuild the views. New and imported symbols
 * bypass the working symbol and go straight to the library, after which the tree is filled again.
 */
#include "SymbolEditor_Main.h"
#include <algorithm>
#include <vector>
#include "DialogSeam.h"
#include "DrawTools.h"
#include "ListGridNotify.h"
#include "MainWindow.h"
#include "NoxSettings.h"
#include "QORStringTable.h"
#include "QorGridBits.h"
#include "SymbolEditorNewSymbolInfoDlg.h"
#include "SymbolEditorToolMoveDlg.h"
#include "SymbolEditorToolPortEditDlg.h"
#include "TreeCtrlHelper.h"
#include "VectorGraphItem.h"

namespace {

// Marks a colour setting as not set. RGB() leaves the top byte 0, so no colour built with it can
// equal this value.
const COLORREF kNoColour = 0xFF000000;
// The complete set of characters CheckSymbolName accepts; a character that is not in here makes a
// name invalid.
const wchar_t* const kNameAlphabet = L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_0123456789";
// Names of the attributes kept on column 0 of each grid line. TYPE is the group key on a group
// line and "VAR" on a port line; PORT and ID exist on port lines and lead back to the port's group
// and its index there.
const wchar_t* const kType = L"TYPE";
const wchar_t* const kPort = L"PORT";
const wchar_t* const kId = L"ID";
// The picture cell: the bitmap style and the bottom frame.
const UINT kBitmapCellStyle = 0x28000004;
const UINT kFrameBottom = 4;
// Extended style that hands the painting of a cell to OnDrawGroupCell; I_AddGroupLine sets it on
// both cells of a group line.
const __int64 kOwnerDrawn = 4;

} // namespace

IMPLEMENT_DYNAMIC(CSymbolEditor_Main, CColorBkDialog)

BEGIN_MESSAGE_MAP(CSymbolEditor_Main, CColorBkDialog)
ON_BN_CLICKED(CSymbolEditor_Main::IDC_SAVE, OnSaveButton)
ON_COMMAND(CSymbolEditor_Main::ID_NEW, OnNewCommand)
ON_COMMAND(CSymbolEditor_Main::ID_IMPORT, OnImportCommand)
ON_COMMAND(CSymbolEditor_Main::ID_EXPORT, OnExportCommand)
ON_COMMAND(CSymbolEditor_Main::ID_DELETE, OnDeleteCommand)
ON_COMMAND(CSymbolEditor_Main::ID_MOVE, OnMoveCommand)
ON_NOTIFY(TCN_SELCHANGE, CSymbolEditor_Main::IDC_TABS, OnTabSelChanged)
ON_NOTIFY(TVN_SELCHANGEDW, CSymbolEditor_Main::IDC_TREE, OnTreeSelChanged)
ON_MESSAGE(WM_LISTGRID_OWNERDRAWCELL, OnDrawGroupCell)
ON_MESSAGE(WM_LISTGRID_LBUTTONDOWN, OnPortGridClick)
ON_MESSAGE(WM_LISTGRID_LBUTTONDBLCLK, OnPortGridDoubleClick)
END_MESSAGE_MAP()

CSymbolEditor_Main::CSymbolEditor_Main(CSymbolContainer* library, CWnd* parent)
    : CColorBkDialog(IDD, parent), m_pLibrary(library), m_pSymbol(new CSymbolContainer()), m_bModified(false)
{
}

CSymbolEditor_Main::~CSymbolEditor_Main()
{
    // The pages hold pointers to m_pSymbol and m_bModified, so their windows are destroyed while
    // both still exist. Each window is tested first because the dialog may be destroyed without
    // ever having been shown.
    if (m_Graphic.GetSafeHwnd())
        m_Graphic.DestroyWindow();
    for (CWnd* page : {(CWnd*)&m_Code, (CWnd*)&m_Properties, (CWnd*)&m_Description, (CWnd*)&m_Attachments})
        if (page->GetSafeHwnd())
            page->DestroyWindow();
    if (m_PortGrid.GetSafeHwnd())
        m_PortGrid.DestroyWindow();
    m_Images.DeleteImageList();
    // The working symbol belongs to the editor and is freed here; m_pLibrary belongs to the caller
    // and is left alone.
    delete m_pSymbol;
    m_pSymbol = nullptr;
    if (m_Frame.GetSafeHwnd())
        m_Frame.DestroyWindow();
}

void CSymbolEditor_Main::DoDataExchange(CDataExchange* dx)
{
    CColorBkDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_TABS, m_Tabs);
    DDX_Control(dx, IDC_TREE, m_Tree);
    DDX_Control(dx, IDOK, m_OK);
    DDX_Control(dx, IDC_SAVE, m_Save);
    DDX_Control(dx, IDC_PORTAREA, m_PortArea);
    DDX_Control(dx, IDC_PAGEAREA, m_PageArea);
}

// The German text is both the lookup key and the fallback: without a main window, or when the
// translation comes back empty, the caller gets its own text back. A missing translation therefore
// shows German instead of a blank label.
CString CSymbolEditor_Main::I_Translate(const CString& text)
{
    IMainWindow* main = IMainWindow::Get();
    if (!main)
        return text;
    CString translated = main->Translate(text);
    return translated.IsEmpty() ? text : translated;
}

BOOL CSymbolEditor_Main::OnInitDialog()
{
    // The base call runs the data exchange that attaches m_Tabs, m_Tree, the buttons and the area
    // controls to their windows, so nothing below may use them before it.
    CColorBkDialog::OnInitDialog();
    if (IMainWindow* main = IMainWindow::Get())
        main->TranslateWindow(this);

    // The frame's settings serve the whole dialog: tabs, buttons, port grid and group lines take
    // their colours from here. The logo and header values are filled in before Startup creates the
    // frame.
    CNoxSettings* look = m_Frame.GetSettings();
    m_Tabs.SetBkColor(look->Col_MainBackground);
    m_Tabs.RedrawWindow();
    if (!m_Logo.GetSafeHandle())
        m_Logo.LoadBitmap(IDB_LOGO);
    if (m_Logo.GetSafeHandle()) {
        look->pLogoBitmap = &m_Logo;
        look->B_bLogoTrans = true;
        // The logo is drawn on pure green, the band's transparent colour.
        look->Col_LogoTransColor = RGB(0, 255, 0);
    }
    look->Col_LogoBackground = 0xC96513;
    look->N_cyHeader = FRAME_HEIGHT;
    SetDialogBkColor(look->Col_MainBackground);
    for (CXButton* button : {&m_OK, &m_Save})
        button->SetBkColor(look->Col_MainBackground);

    // The order of the titles must match the page array in ShowPage and the PAGE_ constants, since
    // the tab index alone selects the page.
    const wchar_t* const tabs[5] = {L"Grafik", L"C-Code", L"Eigenschaften", L"Beschreibung", L"Anhänge"};
    for (int i = 0; i < 5; ++i)
        m_Tabs.InsertItem(i, I_Translate(tabs[i]));
    m_Tabs.SetCurSel(0);

    if (m_Images.Create(IDB_TREE, 16, 1, RGB(255, 0, 255)))
        m_Tree.SetImageList(&m_Images, TVSIL_NORMAL);

    m_Frame.Startup(this);
    m_Frame.SetMenuOnly(true);
    CRect client;
    GetClientRect(&client);
    m_Frame.SetWindowPos(nullptr, 0, 0, client.Width(), FRAME_HEIGHT, SWP_NOZORDER | SWP_NOACTIVATE);
    m_Frame.ModifyStyle(0, WS_CLIPCHILDREN);

    if (!m_DeleteBitmap.GetSafeHandle())
        m_DeleteBitmap.LoadBitmap(IDB_DELETE);
    CStringArray titles;
    titles.Add(I_Translate(L"Ports"));
    titles.Add(L"");
    // Column 0 shows the port, column 1 the "+" or the delete picture. If the grid cannot be
    // created the editor still opens, and RefreshPortGrid returns at once because there is no
    // window.
    if (m_PortGrid.Create(&m_PortArea, IDC_PORTGRID, titles, false)) {
        m_PortGrid.SetHeaderDesign(2);
        m_PortGrid.SetColorSheme(look);
        if (look->Col_GridSelColor != kNoColour)
            m_PortGrid.SetSelectionColor(true, look->Col_GridSelColor);
        if (look->Col_GridSelTextColor != kNoColour)
            m_PortGrid.SetSelectionTextColor(true, look->Col_GridSelTextColor);
        m_PortGrid.EnableSelection(false);
        m_PortGrid.SetCellHeight(0, 0);
        m_PortGrid.SetCellWidth(1, 20);
        m_PortGrid.Resize(&m_PortArea, 0);
        RefreshPortGrid();
    }

    // The pages must exist before RefreshAll fills them, and the menu uses the frame started
    // above. RefreshAll comes last, so that it finds each view in place.
    CreatePages();
    BuildMenuBar();
    FillSymbolTree();
    RefreshAll();
    // Not the tree: a tree that gets the focus selects its first item, and
    // the editor opens without a symbol.
    m_OK.SetFocus();
    // FALSE tells Windows that the focus has been set here; with TRUE it would move the focus to
    // the first control in the tab order.
    return FALSE;
}

void CSymbolEditor_Main::CreatePages()
{
    // The pages are children of the dialog, not of the placeholder control, so the placeholder's
    // screen rectangle is converted to dialog coordinates before they are placed on it.
    CRect page;
    m_PageArea.GetWindowRect(&page);
    ScreenToClient(&page);
    // All five pages keep this same pointer, so m_pSymbol must stay the same object for the life
    // of the dialog. Loading another symbol resets and refills it; replacing it would leave the
    // pages on a deleted symbol.
    m_Graphic.m_pSymbol = m_pSymbol;
    m_Graphic.m_pModified = &m_bModified;
    if (m_Graphic.Create(CymbolEditor_Tab_Graphic::IDD, this)) {
        m_Graphic.ShowWindow(SW_HIDE);
        m_Graphic.Init();
        m_Graphic.SetWindowPos(nullptr, page.left, page.top, page.Width(), page.Height(),
                               SWP_NOZORDER | SWP_NOACTIVATE);
    }
    m_Code.Init(this, m_pSymbol, &m_bModified);
    m_Properties.Init(this, m_pSymbol, &m_bModified);
    m_Description.Init(this, m_pSymbol, &m_bModified);
    m_Attachments.Init(this, m_pSymbol, &m_bModified);
    for (CWnd* w : {(CWnd*)&m_Code, (CWnd*)&m_Properties, (CWnd*)&m_Description, (CWnd*)&m_Attachments})
        if (w->GetSafeHwnd())
            w->SetWindowPos(nullptr, page.left, page.top, page.Width(), page.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    ShowPage();
}

void CSymbolEditor_Main::ShowPage()
{
    // Before the tab control has a window the first page counts as current. Pages whose window was
    // not created are skipped, so one missing page does not stop the others from switching.
    const int current = m_Tabs.GetSafeHwnd() ? m_Tabs.GetCurSel() : 0;
    CWnd* pages[5] = {&m_Graphic, &m_Code, &m_Properties, &m_Description, &m_Attachments};
    for (int i = 0; i < 5; ++i)
        if (pages[i]->GetSafeHwnd())
            pages[i]->ShowWindow(i == current ? SW_SHOW : SW_HIDE);
}

void CSymbolEditor_Main::OnTabSelChanged(NMHDR*, LRESULT* result)
{
    ShowPage();
    *result = 0;
}

void CSymbolEditor_Main::BuildMenuBar()
{
    CNoxMenu* menu = m_Frame.GetMenu();
    auto icon = [](UINT id) {
        return (HICON)::LoadImageW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(id), IMAGE_ICON, 32, 32, 0);
    };
    CNoxMenu::CNoxMenuItem create;
    create.csText = I_Translate(L"Neu");
    // The top entry carries no command of its own: 0 has no handler in the message map, and the
    // two sub-items below carry ID_NEW and ID_IMPORT.
    create.nID = 0;
    create.hIcon = icon(IDI_NEW);
    CNoxMenu::CNoxMenuItem sub;
    sub.csText = I_Translate(L"Neu");
    sub.nID = ID_NEW;
    create.SubItems.push_back(sub);
    sub.csText = I_Translate(L"Import");
    sub.nID = ID_IMPORT;
    create.SubItems.push_back(sub);
    menu->AddMenuItem(create);
    const struct
    {
        const wchar_t* text;
        UINT icon;
        UINT id;
    } items[] = {{L"Export", IDI_EXPORT, ID_EXPORT}, {L"Löschen", IDI_DELETE, ID_DELETE},
                 {L"Verschieben", IDI_MOVE, ID_MOVE}};
    for (const auto& it : items) {
        CNoxMenu::CNoxMenuItem item;
        item.csText = I_Translate(it.text);
        item.nID = it.id;
        item.hIcon = icon(it.icon);
        menu->AddMenuItem(item);
    }
    m_Frame.Update();
    // The frame measures itself anew with its menu: the band stays 80 high.
    CRect client;
    GetClientRect(&client);
    m_Frame.SetWindowPos(nullptr, 0, 0, client.Width(), FRAME_HEIGHT, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CSymbolEditor_Main::FillSymbolTree()
{
    // Rebuilds the tree from nothing, so item handles from before the call are invalid afterwards.
    // The working symbol is not touched, and no item is selected to match it.
    m_Tree.DeleteAllItems();
    if (!m_pLibrary)
        return;
    CArray<CSymbolContainer::LIBRARY_ENTRY, const CSymbolContainer::LIBRARY_ENTRY&> entries;
    m_pLibrary->GetLibraryEntries(&entries);
    for (INT_PTR i = 0; i < entries.GetSize(); ++i) {
        const CSymbolContainer::LIBRARY_ENTRY& e = entries[i];
        HTREEITEM folder = TVI_ROOT;
        if (!e.SymbolPath.IsEmpty()) {
            // Symbols with the same path share a folder item. If no folder item can be had, the
            // symbol is put at the root so that it can still be reached.
            folder = CTreeCtrlHelper::GetTreePathItem(&m_Tree, e.SymbolPath, TVI_ROOT, 0, true);
            if (!folder)
                folder = TVI_ROOT;
        }
        HTREEITEM item = m_Tree.InsertItem(e.SymbolName, TREE_SYMBOL_IMAGE, TREE_SYMBOL_IMAGE, folder, TVI_SORT);
        // The SymbolID travels in the item data and is cast back to int in OnTreeItemSelected;
        // symbols are found by this number, not by their text, which may occur in several folders.
        m_Tree.SetItemData(item, (DWORD_PTR)(LONG_PTR)e.SymbolID);
    }
}

void CSymbolEditor_Main::OnTreeSelChanged(NMHDR* header, LRESULT* result)
{
    const NMTREEVIEWW* view = reinterpret_cast<const NMTREEVIEWW*>(header);
    *result = 0;
    OnTreeItemSelected(view ? view->itemNew.hItem : m_Tree.GetSelectedItem());
}

void CSymbolEditor_Main::OnTreeItemSelected(HTREEITEM item)
{
    // Asked before anything else, while m_pSymbol and m_strSymbolFolder still describe the old
    // symbol; after the load below its changes would be gone. This also happens when the new item
    // is a folder or null.
    AskSaveChanges();
    if (!item || !m_pLibrary)
        return;
    // Folders carry no SymbolID of the library (their data is 0, which
    // only a symbol item with that SymbolID may carry).
    const int id = (int)(LONG_PTR)m_Tree.GetItemData(item);
    if (m_Tree.ItemHasChildren(item))
        return;
    // An item without children may still be an empty folder or a symbol that has left the library.
    // Only an ID that the library lists is loaded, so the working symbol is not emptied for
    // nothing.
    CArray<CSymbolContainer::LIBRARY_ENTRY, const CSymbolContainer::LIBRARY_ENTRY&> entries;
    m_pLibrary->GetLibraryEntries(&entries);
    bool listed = false;
    for (INT_PTR i = entries.GetSize() - 1; i >= 0 && !listed; --i)
        listed = entries[i].SymbolID == id;
    if (!listed)
        return;
    m_pSymbol->Reset();
    m_pLibrary->LoadLibrarySymbol(id, m_pSymbol);
    const CString path = CTreeCtrlHelper::GetPath(&m_Tree, item, false);
    // Cuts the symbol's own name off and keeps the trailing separator: "Logic\Gates\AND" gives
    // "Logic\Gates\", while "AND" at the root has no separator and gives an empty folder.
    const int cut = path.ReverseFind(L'\\');
    m_strSymbolFolder = cut < 0 ? CString() : path.Left(cut + 1);
    m_bModified = false;
    RefreshAll();
}

CString CSymbolEditor_Main::I_StoreFolder() const
{
    // The tree path ends in "\\"; the library keeps its folders without it,
    // so a saved symbol stays in its folder.
    CString folder = m_strSymbolFolder;
    folder.TrimRight(L'\\');
    return folder;
}

// Call this before the working symbol or its folder is replaced. It returns at once when nothing
// was changed, so callers need not test the flag themselves.
void CSymbolEditor_Main::AskSaveChanges()
{
    if (!m_bModified)
        return;
    const UINT answer = CDialogSeam::AskYesNoCancel(
        this, I_Translate(L"Sie haben Änderungen vorgenommen. Wollen Sie diese speichern?"),
        I_Translate(L"Es wurden Änderungen gemacht"), false);
    if (answer == IDYES && m_pLibrary)
        m_pLibrary->StoreInLibrary(m_pSymbol, I_StoreFolder(), true);
    m_bModified = false;
}

// Brings the caption, the grid and all pages in line with m_pSymbol. Call it after each change
// made from outside the pages; an empty symbol name means no symbol is loaded and leaves the plain
// caption.
void CSymbolEditor_Main::RefreshAll()
{
    CString caption = I_Translate(L"Symboleditor");
    if (!m_pSymbol->GetName().IsEmpty())
        caption += L": " + m_pSymbol->GetSymbolPath() + L"\\" + m_pSymbol->GetName();
    SetWindowText(caption);
    RefreshPortGrid();
    if (m_Graphic.GetSafeHwnd()) {
        // The selection is an index into the drawing items of the symbol shown before, so it is
        // dropped before the redraw; after a load or a removed port it could point at another item
        // or past the end.
        m_Graphic.m_nSelected = -1;
        m_Graphic.RedrawAll();
    }
    // The page has a symbol only once its Init has run, and each of its two editors is tested on
    // its own before its text is set.
    if (m_Code.m_pSymbol) {
        if (m_Code.m_InitCode.GetSafeHwnd())
            m_Code.m_InitCode.SetText(CSymbolEditor_Tab_CodeEditor::ConvertCodeText(m_pSymbol->GetInitCode(), true));
        if (m_Code.m_BodyCode.GetSafeHwnd())
            m_Code.m_BodyCode.SetText(CSymbolEditor_Tab_CodeEditor::ConvertCodeText(m_pSymbol->GetBodyCode(), true));
    }
    m_Properties.SelectNone();
    m_Properties.UpdateFields();
    m_Properties.RefreshList();
    if (m_Description.m_pSymbol)
        m_Description.ShowLanguage();
    m_Attachments.RefreshList();
}

CString CSymbolEditor_Main::PortTypeText(int type)
{
    switch (type) {
    // Types 2 and 4 share one text, so the type cannot be read back from a grid line; OnEditPort
    // takes it from the port record instead.
    case 1: return L"BOOL";
    case 2:
    case 4: return L"INT";
    default: return L"UNKNOWN";
    }
}

void CSymbolEditor_Main::I_AddGroupLine(const CString& title, const CString& key)
{
    const int line = m_PortGrid.InsertDataLine(-1);
    m_PortGrid.SetCellText(0, line, title);
    // The "+" is more than a label: OnPortGridClick recognises an add click by this text. Leaving
    // it empty while no symbol is loaded therefore switches adding off.
    m_PortGrid.SetCellText(1, line, I_HasSymbol() ? L"+" : L"");
    for (int x = 0; x < 2; ++x)
        m_PortGrid.ModifyCellStyleEx(x, line, 0, kOwnerDrawn);
    // The key goes into TYPE, where port lines have "VAR". A click on "+" passes it on to
    // OnAddPort as the group.
    m_PortGrid.SetUserAttrib(0, line, kType, key);
}

// Rebuilds the grid as three groups, each a group line followed by its ports. Line numbers change
// with every rebuild, so handlers must find a port through the PORT and ID attributes and not
// through its line.
void CSymbolEditor_Main::RefreshPortGrid()
{
    if (!m_PortGrid.GetSafeHwnd())
        return;
    CNoxSettings* look = m_Frame.GetSettings();
    // Drawing is held back while the lines are rebuilt; the unlock and the single Redraw at the
    // end must be reached, so the loops below skip a port with continue and do not return.
    m_PortGrid.LockUpdate(true);
    m_PortGrid.ResetContent();
    m_PortGrid.SetCellHeight(0, 0);
    m_PortGrid.SetCellWidth(1, 20);
    const wchar_t* const titles[3] = {L"Eingänge:", L"Ausgänge:", L"Locale Variablen:"};
    const wchar_t* const keys[3] = {L"IN", L"OUT", L"LOCAL"};
    CFont* font = GetFont();
    for (int g = 0; g < 3; ++g) {
        // Kinds are taken as 1, 2 and 3 in the order of titles and keys. I_KindOfKey turns the
        // same keys back into the KIND_ constants, so the constants and both arrays have to agree.
        const int kind = g + 1;
        I_AddGroupLine(I_Translate(titles[g]), keys[g]);
        const int count = m_pSymbol->GetPortCount(kind);
        for (int n = 0; n < count; ++n) {
            CSymbolContainer::PORTVAR* port = m_pSymbol->GetPort(kind, n);
            if (!port)
                continue;
            const int line = m_PortGrid.InsertDataLine(-1);
            CString text;
            text.Format(L"%s (%s)", (LPCWSTR)port->Name, (LPCWSTR)PortTypeText(port->Type));
            m_PortGrid.SetCellText(0, line, text);
            m_PortGrid.SetCellStyle(0, line, kFrameBottom);
            // The picture in column 1 is the delete button of the line; a click on it reaches
            // OnDeletePort through the "VAR" test in OnPortGridClick.
            m_PortGrid.SetCellBitmap(1, line, &m_DeleteBitmap, 0);
            m_PortGrid.SetCellStyle(1, line, kBitmapCellStyle);
            m_PortGrid.SetCellTransColor(1, line, RGB(0, 255, 0));
            for (int x = 0; x < 2; ++x) {
                m_PortGrid.SetCellBkColor(x, line, look->Col_ClientBackground);
                m_PortGrid.SetCellFrameColor(x, line, 0xE0E0E0);
                if (font)
                    m_PortGrid.SetCellFont(x, line, font);
            }
            m_PortGrid.SetCellTextColor(0, line, look->Col_TextColor);
            m_PortGrid.SetUserAttrib(0, line, kType, L"VAR");
            m_PortGrid.SetUserAttrib(0, line, kPort, keys[g]);
            CString id;
            // Stores the port's index within its kind, counted from 0, not its line in the grid. A
            // skipped null port still uses up its number, so GetPort(kind, n) finds the right
            // record later.
            id.Format(L"%d", n);
            m_PortGrid.SetUserAttrib(0, line, kId, id);
        }
    }
    m_PortGrid.LockUpdate(false);
    m_PortGrid.Redraw();
}

LRESULT CSymbolEditor_Main::OnDrawGroupCell(WPARAM, LPARAM lParam)
{
    const LISTGRID_OWNERDRAWCELL* cell = (const LISTGRID_OWNERDRAWCELL*)lParam;
    if (!cell || !cell->dc || !m_PortGrid.GetSafeHwnd())
        return 0;
    CNoxSettings* look = m_Frame.GetSettings();
    CDC* dc = cell->dc;
    // The rectangle starts at 0,0 because the cell is drawn in its own coordinates, whatever its
    // place in the grid.
    CRect r(0, 0, cell->width, cell->height);
    CDrawTools::DrawGradient(dc, r, true, look->Col_MenuHighlightColor,
                             CDrawTools::DimColor(look->Col_MenuHighlightColor, 0.75));
    CStringArray* texts = m_PortGrid.GetCellText(cell->x, cell->y);
    const CString text = texts && texts->GetSize() ? texts->GetAt(0) : CString();
    CFont bold;
    bold.CreateFont(-12, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Arial");
    CFont* old = dc->SelectObject(&bold);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(look->Col_TextColor);
    dc->DrawText(text, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // The old font goes back before bold leaves scope, because a GDI font must not be deleted
    // while it is selected into a device context.
    dc->SelectObject(old);
    dc->Draw3dRect(&r, look->Col_BorderColor, look->Col_BorderColor);
    return 0;
}

LRESULT CSymbolEditor_Main::OnPortGridClick(WPARAM, LPARAM lParam)
{
    const LISTGRID_BUTTONEVENT* event = (const LISTGRID_BUTTONEVENT*)lParam;
    if (!event || event->y < 1 || event->y >= m_PortGrid.GetRows())
        return 0;
    CStringArray* texts = m_PortGrid.GetCellText(event->x, event->y);
    const CString text = texts && texts->GetSize() ? texts->GetAt(0) : CString();
    const CString type = m_PortGrid.GetUserAttrib(0, event->y, kType);
    // A port line's own text has the form "name (TYPE)" and so cannot equal "+". On a group line
    // type is the group key, which is what OnAddPort expects.
    if (text == L"+")
        OnAddPort(type);
    else if (event->x == 1 && type == L"VAR")
        OnDeletePort(event->y);
    return 0;
}

LRESULT CSymbolEditor_Main::OnPortGridDoubleClick(WPARAM, LPARAM lParam)
{
    const LISTGRID_BUTTONEVENT* event = (const LISTGRID_BUTTONEVENT*)lParam;
    if (!event || event->y < 1 || event->y >= m_PortGrid.GetRows())
        return 0;
    // Editing is limited to column 0, since in column 1 the first click of the pair has already
    // started the delete question. Group lines are left out by the "VAR" test.
    if (event->x == 0 && m_PortGrid.GetUserAttrib(0, event->y, kType) == L"VAR")
        OnEditPort(event->y);
    return 0;
}

int CSymbolEditor_Main::I_KindOfKey(const CString& key)
{
    if (key == L"IN")
        return CSymbolContainer::KIND_IN;
    if (key == L"OUT")
        return CSymbolContainer::KIND_OUT;
    // Any key other than IN and OUT ends up as a local variable, so a caller that must refuse
    // unknown keys has to check them first, as OnEditPort does.
    return CSymbolContainer::KIND_LOCAL;
}

// Kept virtual and apart from its callers so that a derived class can supply the answer without
// showing a dialog. The dialog works directly on the record it is given, so OnEditPort passes a
// copy.
bool CSymbolEditor_Main::RunPortDialog(CSymbolContainer::PORTVAR& port)
{
    CSymbolEditorToolPortEditDlg dialog(&port, this);
    return dialog.DoModal() == IDOK;
}

void CSymbolEditor_Main::OnAddPort(const CString& group)
{
    if (!I_HasSymbol())
        return;
    CSymbolContainer::PORTVAR port;
    port.Kind = I_KindOfKey(group);
    if (!RunPortDialog(port))
        return;
    // Inputs and outputs also get an item in the drawing; local variables exist only in the port
    // list.
    if (port.Kind == CSymbolContainer::KIND_IN || port.Kind == CSymbolContainer::KIND_OUT) {
        const bool input = port.Kind == CSymbolContainer::KIND_IN;
        // The count is read before AddPort, so it is the new port's index. Each port sits 10 lower
        // than the last: for the third input n is 2, which gives Pos1 (10, 30) and Pos2 (30, 50).
        // Outputs use the same heights with x from 550 to 570.
        const int n = m_pSymbol->GetPortCount(port.Kind);
        CSymbolContainer::GFXITEM& g = m_pSymbol->AddGfxItem(false);
        g.Type = input ? VECTORGRAPH_ITEM::PORTI : VECTORGRAPH_ITEM::PORTO;
        // The title is the link between the drawing item and its port: OnDeletePort and OnEditPort
        // find the item by type and title, so it must equal the port name.
        g.Titel = port.Name;
        const int x = input ? 10 : 550;
        g.Pos1 = {x, (n + 1) * 10};
        g.Pos2 = {x + 20, (n + 1) * 10 + 20};
    }
    m_pSymbol->AddPort(port.Name, port.Type, port.Kind);
    m_bModified = true;
    RefreshAll();
}

void CSymbolEditor_Main::OnDeletePort(int line)
{
    const CString key = m_PortGrid.GetUserAttrib(0, line, kPort);
    const CString id = m_PortGrid.GetUserAttrib(0, line, kId);
    if (key.IsEmpty() || id.IsEmpty())
        return;
    CStringArray* texts = m_PortGrid.GetCellText(0, line);
    const CString cellText = texts && texts->GetSize() ? texts->GetAt(0) : CString();
    CString question;
    if (key == L"IN")
        question = I_Translate(L"Wollen Sie den Eingang [%s] des Symbols wirklich löschen ?");
    else if (key == L"OUT")
        question = I_Translate(L"Wollen Sie den Ausgang [%s] des Symbols wirklich löschen ?");
    else
        question = I_Translate(L"Wollen sie die locale Variable [%s] wirklich löschen?");
    CString text;
    text.Format(question, (LPCWSTR)cellText);
    if (CDialogSeam::AskYesNoCancel(this, text, L"", false) == IDNO)
        return;
    const int n = _wtoi(id);
    const int kind = I_KindOfKey(key);
    CSymbolContainer::PORTVAR* port = m_pSymbol->GetPort(kind, n);
    if (!port)
        return;
    // The drawing item goes first because the search compares with port->Name, and RemovePort may
    // leave that pointer invalid. The last item of matching type and title is removed, and the
    // loop stops there.
    if (kind != CSymbolContainer::KIND_LOCAL) {
        const int type = kind == CSymbolContainer::KIND_IN ? VECTORGRAPH_ITEM::PORTI : VECTORGRAPH_ITEM::PORTO;
        for (INT_PTR i = m_pSymbol->m_GfxItems.GetSize() - 1; i >= 0; --i)
            if (m_pSymbol->m_GfxItems[i].Type == type && m_pSymbol->m_GfxItems[i].Titel == port->Name) {
                m_pSymbol->m_GfxItems.RemoveAt(i);
                break;
            }
    }
    m_pSymbol->RemovePort(kind, n);
    m_bModified = true;
    RefreshAll();
}

void CSymbolEditor_Main::OnEditPort(int line)
{
    const CString key = m_PortGrid.GetUserAttrib(0, line, kPort);
    const CString id = m_PortGrid.GetUserAttrib(0, line, kId);
    if (key.IsEmpty() || id.IsEmpty() || (key != L"IN" && key != L"OUT" && key != L"LOCAL"))
        return;
    const int kind = I_KindOfKey(key);
    CSymbolContainer::PORTVAR* port = m_pSymbol->GetPort(kind, _wtoi(id));
    if (!port)
        return;
    // The dialog gets a copy, so a cancelled edit leaves the symbol as it was. The old name is
    // kept because the drawing item still carries it as its title once the port has been renamed.
    CSymbolContainer::PORTVAR copy = *port;
    const CString oldName = port->Name;
    if (!RunPortDialog(copy))
        return;
    // The dialog changes nothing of the symbol: the port is still there.
    port = m_pSymbol->GetPort(kind, _wtoi(id));
    port->Name = copy.Name;
    port->Type = copy.Type;
    port->Kind = copy.Kind;
    m_bModified = true;
    if (kind != CSymbolContainer::KIND_LOCAL) {
        const int type = kind == CSymbolContainer::KIND_IN ? VECTORGRAPH_ITEM::PORTI : VECTORGRAPH_ITEM::PORTO;
        for (INT_PTR i = m_pSymbol->m_GfxItems.GetSize() - 1; i >= 0; --i)
            if (m_pSymbol->m_GfxItems[i].Type == type && m_pSymbol->m_GfxItems[i].Titel == oldName) {
                // Carries the new name over to the drawing item. Without this a later edit or
                // delete would no longer find the item that belongs to the port.
                m_pSymbol->m_GfxItems[i].Titel = copy.Name;
                break;
            }
    }
    RefreshAll();
}

void CSymbolEditor_Main::OnSave()
{
    if (!I_HasSymbol() || !m_pLibrary)
        return;
    // The flag is cleared only after a successful store; if it fails, the changes still count as
    // unsaved and AskSaveChanges asks about them.
    if (m_pLibrary->StoreInLibrary(m_pSymbol, I_StoreFolder(), true))
        m_bModified = false;
}

void CSymbolEditor_Main::OnOK()
{
    // The question comes before the base call because that ends the dialog, and its message box
    // needs this window as its parent.
    AskSaveChanges();
    CColorBkDialog::OnOK();
}

CString CSymbolEditor_Main::CheckSymbolName(const CString& name)
{
    if (name.IsEmpty())
        return L"Der Name darf nicht leer sein.";
    // The first character outside the alphabet decides: "Add_2" passes, "Add 2" fails at the
    // space. A leading digit is allowed. The message stays German because this static method has
    // no access to I_Translate; callers translate it.
    for (int i = 0; i < name.GetLength(); ++i)
        if (CString(kNameAlphabet).Find(name[i]) < 0)
            return L"Der Symbolname enthält ungültige Zeichen wie Leerzeichen oder Umlaute. Bitte prüfen Sie ihre "
                   L"Eingabe.";
    return CString();
}

bool CSymbolEditor_Main::RunNewSymbolDialog(CString& name, int& baseId)
{
    CSymbolEditorNewSymbolInfoDlg dialog(m_pLibrary, this);
    // Gives the dialog the same name rule, with the message already translated. An empty result
    // means the name is good and is passed back without a lookup.
    dialog.m_CheckName = [this](const CString& name) {
        const CString message = CheckSymbolName(name);
        return message.IsEmpty() ? message : I_Translate(message);
    };
    if (dialog.DoModal() != IDOK)
        return false;
    name = dialog.m_strName;
    baseId = dialog.m_BaseSymbolId;
    return true;
}

void CSymbolEditor_Main::OnNewSymbol()
{
    CString name;
    int baseId = -1;
    if (!RunNewSymbolDialog(name, baseId))
        return;
    // Checked again although the dialog has the rule too: RunNewSymbolDialog is virtual, and a
    // replacement may return a name that was not checked.
    const CString message = CheckSymbolName(name);
    if (!message.IsEmpty()) {
        CDialogSeam::MsgBox(this, I_Translate(message), L"", MB_ICONERROR);
        return;
    }
    CSymbolContainer* symbol = new CSymbolContainer();
    if (baseId >= 0 && m_pLibrary)
        m_pLibrary->LoadLibrarySymbol(baseId, symbol);
    // Set after the base symbol is loaded, so that the new name replaces the one that came with
    // the base.
    symbol->SetName(name);
    StoreNewSymbol(symbol);
}

void CSymbolEditor_Main::StoreNewSymbol(CSymbolContainer* symbol)
{
    // Owning the symbol from the first line frees it on each way out, including a cancelled
    // question and a failed store. Callers must not use or delete it afterwards.
    std::unique_ptr<CSymbolContainer> owned(symbol);
    if (!m_pLibrary || !symbol)
        return;
    CArray<CSymbolContainer::LIBRARY_ENTRY, const CSymbolContainer::LIBRARY_ENTRY&> entries;
    m_pLibrary->GetLibraryEntries(&entries);
    CString target;
    if (entries.GetSize() == 0) {
        // An empty library has no path to pick: the first symbol goes to the
        // root or to a path the user types.
        if (!CDialogSeam::AskTextLine(this, I_Translate(L"Symbolpfad"),
                                      I_Translate(L"Zielpfad des Symbols (leer: oberste Ebene):"), target))
            return;
        target = I_CleanSymbolPath(target);
    } else {
        // Each folder once, in the order of the library, and last a line for
        // a folder the user types.
        std::vector<CString> folders;
        for (INT_PTR i = 0; i < entries.GetSize(); ++i)
            if (std::find(folders.begin(), folders.end(), entries[i].SymbolPath) == folders.end())
                folders.push_back(entries[i].SymbolPath);
        CQORStringTable table;
        table.AddCol(I_Translate(L"Symbolpfad"));
        for (const CString& folder : folders)
            table.SetValue(0, table.InsertRow(), folder);
        table.SetValue(0, table.InsertRow(), I_Translate(L"<Neuer Ordner ...>"));
        // The chosen row is also the index into folders, and the one extra row asks for a typed
        // path. With two folders, rows 0 and 1 select them, row 2 opens the text question, and a
        // negative result ends without storing.
        const int chosen = CDialogSeam::AskPickList(this, I_Translate(L"Symbolpfad"),
                                                    I_Translate(L"Bitte wählen sie den Zielpfad des Symbol aus."), &table);
        if (chosen < 0 || chosen > (int)folders.size())
            return;
        if (chosen == (int)folders.size()) {
            if (!CDialogSeam::AskTextLine(this, I_Translate(L"Symbolpfad"),
                                          I_Translate(L"Zielpfad des Symbols (leer: oberste Ebene):"), target))
                return;
            target = I_CleanSymbolPath(target);
        } else {
            target = folders[(size_t)chosen];
        }
    }
    // A base symbol or an imported file may have brought its own SymbolID. It is replaced with -1,
    // the editor's value for no symbol, so the original's ID is not handed to the store.
    symbol->SetSymbolID(-1);
    if (!m_pLibrary->StoreInLibrary(symbol, target, true)) {
        CDialogSeam::MsgBox(this, I_Translate(L"Das Erstellen des neuen Symbols ist fehlgeschlagen."), L"",
                            MB_ICONWARNING);
        return;
    }
    FillSymbolTree();
}

CString CSymbolEditor_Main::I_CleanSymbolPath(CString path)
{
    // Folders are separated by "\" and stored without one at either end.
    path.Replace(L'/', L'\\');
    path.Trim();
    path.Trim(L'\\');
    // One pass does not do for longer runs: four separators become two, and the second pass makes
    // them one. As a whole, "/A//B/" turns into "A\B", and a text of separators alone becomes
    // empty, which means the root.
    while (path.Find(L"\\\\") >= 0)
        path.Replace(L"\\\\", L"\\");
    return path;
}

void CSymbolEditor_Main::OnImportSymbol()
{
    const CString path = CDialogSeam::GetLoadSaveFile(true, L"", L"", L"Symbol Files|*.sym||", 4, this);
    if (path.IsEmpty())
        return;
    CSymbolContainer* symbol = new CSymbolContainer();
    // Until the load succeeds the symbol belongs to this method and is deleted here on failure;
    // from StoreNewSymbol on it belongs to that method.
    if (!symbol->LoadFromFile(path)) {
        delete symbol;
        CDialogSeam::MsgBox(this, I_Translate(L"Fehler beim Import des Symbols."), L"", MB_ICONERROR);
        return;
    }
    StoreNewSymbol(symbol);
}

void CSymbolEditor_Main::OnExportSymbol()
{
    if (!I_HasSymbol())
        return;
    CString path = CDialogSeam::GetLoadSaveFile(false, L"sym", L"", L"Symbol files|*.sym|", 4, this);
    if (path.IsEmpty())
        return;
    // Compared in capitals, so "a.sym" and "a.SYM" stay as they are. Any other ending is kept and
    // extended: "a.txt" becomes "a.txt.sym".
    CString ending = path.Right(4);
    ending.MakeUpper();
    if (ending != L".SYM")
        path += L".sym";
    m_pSymbol->SaveToFile(path, L"");
}

void CSymbolEditor_Main::OnDeleteSymbol()
{
    if (!I_HasSymbol())
        return;
    if (CDialogSeam::AskYesNoCancel(this, I_Translate(L"Wollen Sie das Symbol wirklich löschen?"), L"", false) !=
        IDNO) {
        // The library part needs an open database and a symbol the library lists. Otherwise just
        // the working copy is emptied below.
        CQorFileDB* db = m_pLibrary ? m_pLibrary->GetLibraryDB() : nullptr;
        if (db && db->GetDBOpen()) {
            CArray<CSymbolContainer::LIBRARY_ENTRY, const CSymbolContainer::LIBRARY_ENTRY&> entries;
            m_pLibrary->GetLibraryEntries(&entries);
            bool listed = false;
            for (INT_PTR i = 0; i < entries.GetSize() && !listed; ++i)
                listed = entries[i].SymbolID == m_pSymbol->GetSymbolID();
            if (listed) {
                CSymbolContainer::DeleteFromLibrary(db, m_pSymbol->GetSymbolID(), true);
                // The deletion is committed before the library is listed again, and both come
                // before FillSymbolTree reads the entries.
                db->SQL(L"commit");
                m_pLibrary->ListLibrary();
            }
        }
        // Cleared before the tree is rebuilt: should that raise a selection change, AskSaveChanges
        // finds nothing to save and cannot offer to store the deleted symbol again.
        m_bModified = false;
        m_pSymbol->Reset();
        FillSymbolTree();
        RefreshAll();
    }
}

bool CSymbolEditor_Main::RunMoveDialog()
{
    CSymbolEditorToolMoveDlg dialog(m_pLibrary, m_pSymbol, this);
    return dialog.DoModal() == IDOK;
}

void CSymbolEditor_Main::OnMoveSymbol()
{
    if (!I_HasSymbol())
        return;
    if (RunMoveDialog())
        FillSymbolTree();
}

BOOL CSymbolEditor_Main::PreTranslateMessage(MSG* msg)
{
    // Takes Delete, Page Up and Page Down for the drawing wherever the focus is in the dialog, but
    // only while the drawing page is shown. On the other pages these keys reach the text fields
    // and lists as usual.
    if (msg->message == WM_KEYDOWN && m_Tabs.GetSafeHwnd() && m_Tabs.GetCurSel() == PAGE_GRAPHIC &&
        m_Graphic.GetSafeHwnd() && m_Graphic.IsWindowVisible()) {
        // The top bit of the key state tells whether Ctrl is down at this moment. With Ctrl an
        // item goes all the way to the front or back, without it by one step.
        const bool ctrl = (::GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0;
        switch (msg->wParam) {
        case VK_DELETE: m_Graphic.DeleteSelected(); return TRUE;
        case VK_PRIOR:
            if (ctrl)
                m_Graphic.ToFront();
            else
                m_Graphic.OneToFront();
            return TRUE;
        case VK_NEXT:
            if (ctrl)
                m_Graphic.ToBack();
            else
                m_Graphic.OneToBack();
            return TRUE;
        default: break;
        }
    }
    return CColorBkDialog::PreTranslateMessage(msg);
}
