/*
 * Lists the symbols of one library database in a tree and turns a tree item into a loaded symbol
 * for the property pane, the info card or the logic sheet. LoadLibrary opens the file, checks its
 * tables and stores each SymbolID as item data; GetSymbolForItem reads a symbol on first use and
 * keeps it in m_Cache. Selection, double click and drop go through that method. Cached symbols are
 * lent out by pointer, so the property pane has to let go before ClearCache runs.
 */
#include "PaneSymbolLibrary.h"
#include "DialogSeam.h"
#include "ImageFlowViewDlg.h"
#include "MainWindow.h"
#include "NoxSettings.h"
#include "PanePropertyView.h"
#include "PaneProjectView.h"
#include "ProjectMainFrame.h"
#include "QorAppSettings.h"
#include "SymbolInfoCard.h"
#include "TreeCtrlHelper.h"

IMPLEMENT_DYNAMIC(CPaneSymbolLibrary, CColorBkDialog)

BEGIN_MESSAGE_MAP(CPaneSymbolLibrary, CColorBkDialog)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_MESSAGE(WM_VIEWTREE_DROP, OnTreeDrop)
    ON_MESSAGE(WM_VIEWTREE_SELCHANGED, OnTreeSelChanged)
    ON_MESSAGE(WM_VIEWTREE_DBLCLK, OnTreeDblClk)
    ON_MESSAGE(WM_VIEWTREE_RBUTTONDOWN, OnTreeRButtonDown)
    ON_COMMAND(CPaneSymbolLibrary::ID_STANDARD_LIBRARY, OnStandardLibrary)
    ON_COMMAND(CPaneSymbolLibrary::ID_CHANGE_LIBRARY, OnChangeLibrary)
END_MESSAGE_MAP()

CPaneSymbolLibrary::CPaneSymbolLibrary(CWnd* parent, CQorAppSettings* settings)
    : CColorBkDialog(IDD, parent), m_pSettings(settings), m_nInitWidth(0), m_nInitHeight(0), m_Library(CString()),
      m_pFrame(nullptr), m_nSymbolReads(0), m_bLibraryOpen(false)
{
}

CPaneSymbolLibrary::~CPaneSymbolLibrary()
{
    if (m_pSettings &&
        m_pSettings->Get(L"SymbolLibrary").GetLPVOID(L"CPaneSymbolLibrary") == (void*)this) {
        RyVariant none;
        m_pSettings->Set(L"SymbolLibrary", none.Set((void*)nullptr, L"CPaneSymbolLibrary"));
    }
    // The property pane lets go of a cached symbol before the cache goes.
    I_ShowInPropertyPane(nullptr);
    I_CloseLibrary();
    ClearCache();
}

void CPaneSymbolLibrary::InitPane()
{
    if (m_pSettings) {
        RyVariant value;
        m_pSettings->Set(L"SymbolLibrary", value.Set((void*)this, L"CPaneSymbolLibrary"));
    }
    CRect rect;
    GetWindowRect(&rect);
    m_nInitWidth = rect.Width();
    m_nInitHeight = rect.Height();
    CNoxSettings* look =
        m_pSettings ? (CNoxSettings*)m_pSettings->Get(L"NoxSettings").GetLPVOID(L"CNoxSettings") : nullptr;
    if (look)
        SetDialogBkColor(look->Col_MainBackground);
    CRect client;
    GetClientRect(&client);
    m_Tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, client, this, IDC_TREE);
    if (CFont* font = GetFont())
        m_Tree.SetFont(font, TRUE);
    // The strip is cut into images 16 pixels wide, with magenta as the transparent colour. The
    // tree does not own the list, so m_Images has to outlive its use there.
    if (m_Images.Create(IDB_TREE_IMAGES, 16, 0, RGB(255, 0, 255)))
        m_Tree.SetImageList(&m_Images, TVSIL_NORMAL);
    m_Tree.SetWindowPos(nullptr, 0, 0, client.Width(), client.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

// A frame set in m_pFrame wins over the one registered in the settings. The result can be null, so
// callers have to check it.
CProjectMainFrame* CPaneSymbolLibrary::I_Frame()
{
    if (m_pFrame)
        return m_pFrame;
    return m_pSettings ? (CProjectMainFrame*)m_pSettings->Get(L"PaneManager").GetLPVOID(L"CProjectMainFrame")
                       : nullptr;
}

CString CPaneSymbolLibrary::I_Translate(const CString& text)
{
    CProjectMainFrame* frame = I_Frame();
    return frame && frame->m_pHost ? frame->m_pHost->Translate(text) : text;
}

void CPaneSymbolLibrary::I_ShowInPropertyPane(CSymbolContainer* symbol)
{
    if (!m_pSettings)
        return;
    auto* view = (CPanePropertyView*)m_pSettings->Get(L"PropertyView").GetLPVOID(L"CPanePropertyView");
    if (view)
        view->ShowSymbol(symbol, true);
}

void CPaneSymbolLibrary::I_CloseLibrary()
{
    CQorFileDB* db = m_Library.GetLibraryDB();
    if (db->GetDBOpen()) {
        db->CloseDB();
        m_bLibraryOpen = false;
        m_Library.Reset();
    }
    m_bLibraryOpen = false;
}

// Needs tSymbolIndex and no unknown table: tSymbolIndex with tPrivate passes, tPrivate alone
// fails, and one foreign name ends the search with false. An empty list gives false too, so
// LoadLibrary handles a new file before asking.
bool CPaneSymbolLibrary::I_IsSymbolLibrary(const CStringArray& tables)
{
    // A library holds the symbol index and nothing but symbol tables; a
    // project file holds them too, beside its own.
    int count = 0;
    const wchar_t* const* rowTables = CSymbolContainer::SymbolRowTables(count);
    bool index = false;
    for (INT_PTR i = 0; i < tables.GetSize(); ++i) {
        const CString& name = tables[i];
        bool known = name == L"tSymbolIndex" || name == L"tPrivate";
        index = index || name == L"tSymbolIndex";
        for (int t = 0; t < count && !known; ++t)
            known = name == rowTables[t];
        if (!known)
            return false;
    }
    return index;
}

// Every path returns true, also when the file cannot be opened or is refused; m_bLibraryOpen tells
// whether a library is open. An empty path stands for SymbolLibrary.lib in the Path_Symbols
// folder.
bool CPaneSymbolLibrary::LoadLibrary(CString path)
{
    // The property pane may show a cached symbol: it lets go first.
    I_ShowInPropertyPane(nullptr);
    if (m_Tree.GetSafeHwnd())
        m_Tree.DeleteAllItems();
    if (path.IsEmpty()) {
        path = m_pSettings ? m_pSettings->Get(L"Path_Symbols").GetString() : CString();
        if (path.IsEmpty())
            return true;
        path += L"\\SymbolLibrary.lib";
    }
    m_strLibraryPath = path;
    // The cache has to go together with the old database: it is keyed by SymbolID alone, so symbol
    // 5 of the old library would otherwise answer for symbol 5 of the new one.
    I_CloseLibrary();
    m_Library.Reset();
    ClearCache();

    CQorFileDB* db = m_Library.GetLibraryDB();
    if (!db->OpenDB(path, false))
        return true;
    m_Library.SetCurrentDB(db);
    CStringArray tables;
    db->GetAvailableTables(&tables);
    // The query below runs only when the table names fit. It checks that tSymbolIndex can be read
    // and has a SymbolID column; if it fails, the file is refused like a foreign one.
    if (tables.GetSize() == 0) {
        // A new, empty file becomes a library, on disk at once.
        if (m_Library.CreateLibraryTables())
            db->SQL(L"commit");
    } else if (!I_IsSymbolLibrary(tables) || !db->SQL(L"select max(SymbolID) from tSymbolIndex")) {
        // Someone else's file (a project, a CAN library): not touched.
        db->CloseDB();
        m_Library.SetCurrentDB(nullptr);
        ReportNoLibrary(path);
        return true;
    }
    m_Library.ListLibrary();
    m_bLibraryOpen = true;

    if (!m_Tree.GetSafeHwnd())
        return true;
    CArray<CSymbolContainer::LIBRARY_ENTRY, const CSymbolContainer::LIBRARY_ENTRY&> entries;
    m_Library.GetLibraryEntries(&entries);
    for (INT_PTR i = 0; i < entries.GetSize(); ++i) {
        const CSymbolContainer::LIBRARY_ENTRY& entry = entries[i];
        HTREEITEM group = CTreeCtrlHelper::GetTreePathItem(&m_Tree, entry.SymbolPath, TVI_ROOT, 0, true);
        HTREEITEM item =
            m_Tree.InsertItem(entry.SymbolName, IMAGE_SYMBOL, IMAGE_SYMBOL, group ? group : TVI_ROOT, TVI_LAST);
        // The cast through unsigned avoids sign extension in 64-bit item data, and
        // GetSymbolForItem casts back the same way: -1 is stored as 0xFFFFFFFF and read as -1.
        m_Tree.SetItemData(item, (DWORD_PTR)(unsigned)entry.SymbolID);
    }
    return true;
}

void CPaneSymbolLibrary::ReportNoLibrary(const CString& path)
{
    CString text;
    // The translated text serves as the format string, so a translation has to keep exactly one
    // %s.
    text.Format(I_Translate(L"Die Datei \"%s\" ist keine Symbolbibliothek. Sie wurde nicht geändert.").GetString(),
                path.GetString());
    CDialogSeam::MsgBox(GetSafeHwnd() ? this : nullptr, text, I_Translate(L"Symbolbibliothek"),
                        MB_OK | MB_ICONWARNING);
}

// Returns a pointer into the cache, valid until ClearCache. Entries are allocated one by one, so
// it survives later additions. Null comes back for no item, a negative ID or a failed read; a
// failure is not cached, so the next request tries again.
CSymbolContainer* CPaneSymbolLibrary::GetSymbolForItem(HTREEITEM item)
{
    if (!item || !m_Tree.GetSafeHwnd())
        return nullptr;
    const int id = (int)(unsigned)m_Tree.GetItemData(item);
    if (id < 0)
        return nullptr;
    for (int i = m_Cache.GetSize() - 1; i >= 0; --i)
        if (m_Cache[i]->nSymbolID == id)
            return &m_Cache[i]->Symbol;
    auto* entry = new CACHEDSYMBOL;
    entry->nSymbolID = id;
    // Counts read attempts, failed ones included; a cache hit does not get here.
    ++m_nSymbolReads;
    if (!m_Library.LoadLibrarySymbol(id, &entry->Symbol)) {
        delete entry;
        return nullptr;
    }
    // A cached symbol starts with each property's vInit, whatever Value the read left there, so
    // the pane and the card show initial values.
    for (int i = 0; i < entry->Symbol.m_Properties.GetSize(); ++i)
        entry->Symbol.m_Properties[i].Value = entry->Symbol.m_Properties[i].vInit;
    m_Cache.Add(entry);
    return &entry->Symbol;
}

void CPaneSymbolLibrary::ClearCache()
{
    for (int i = m_Cache.GetSize() - 1; i >= 0; --i)
        delete m_Cache[i];
    m_Cache.RemoveAll();
}

void CPaneSymbolLibrary::ShowSymbolInfo(CSymbolContainer* symbol)
{
    // The windowless pane of a project without a window shows no card.
    if (!symbol || !GetSafeHwnd())
        return;
    SYMBOLINFO_IMAGE card = CSymbolInfoCard::RenderSymbolInfo(symbol, m_pSettings);
    IMainWindow* main = IMainWindow::Get(m_pSettings);
    CWnd* mainWindow = main ? main->GetMainWindow() : nullptr;
    CImageFlowViewDlg dialog(mainWindow);
    dialog.m_pAppSettings = m_pSettings;
    dialog.m_pBitmap = card.pBitmap;
    dialog.m_nScrollPos = 0;
    dialog.m_dZoom = 1.0;
    dialog.m_nImageWidth = card.nWidth;
    dialog.m_nImageHeight = card.nHeight;
    RunCardDialog(dialog);
    // The dialog only borrows the bitmap. Its pointer is cleared before the delete because the
    // dialog's destructor runs later, at the end of this method.
    dialog.m_pBitmap = nullptr;
    delete card.pBitmap;
}

void CPaneSymbolLibrary::RunCardDialog(CImageFlowViewDlg& dialog) { dialog.DoModal(); }

void CPaneSymbolLibrary::OnPaint()
{
    CPaintDC dc(this);
}

void CPaneSymbolLibrary::OnSize(UINT type, int cx, int cy)
{
    CColorBkDialog::OnSize(type, cx, cy);
    if (m_Tree.GetSafeHwnd()) {
        CRect client;
        GetClientRect(&client);
        m_Tree.SetWindowPos(nullptr, 0, 0, client.Width(), client.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

LRESULT CPaneSymbolLibrary::OnTreeDrop(WPARAM, LPARAM item)
{
    CProjectMainFrame* frame = I_Frame();
    CPaneProjectView* sheet = frame ? frame->m_pProjectView : nullptr;
    if (!sheet)
        return 0;
    // Only the item is taken from the message, so the drop point is the cursor's current screen
    // position. Outside the canvas no symbol is read or inserted.
    CPoint cursor;
    ::GetCursorPos(&cursor);
    if (!sheet->IsPointOnCanvas(cursor.x, cursor.y))
        return 0;
    sheet->InsertSymbol(GetSymbolForItem((HTREEITEM)item), false, 0, 0);
    return 0;
}

LRESULT CPaneSymbolLibrary::OnTreeSelChanged(WPARAM, LPARAM item)
{
    I_ShowInPropertyPane(GetSymbolForItem((HTREEITEM)item));
    return 0;
}

LRESULT CPaneSymbolLibrary::OnTreeDblClk(WPARAM, LPARAM item)
{
    // Without an item the root's first child is asked for: a filled tree returns here, while an
    // empty one goes on to ShowSymbolInfo with null, which shows nothing.
    HTREEITEM hItem = (HTREEITEM)item;
    // A group opens nothing; item 0 asks about the root.
    if (m_Tree.GetChildItem(hItem ? hItem : TVI_ROOT))
        return 0;
    ShowSymbolInfo(GetSymbolForItem(hItem));
    return 0;
}

LRESULT CPaneSymbolLibrary::OnTreeRButtonDown(WPARAM, LPARAM)
{
    CMenu menu;
    if (!menu.LoadMenu(IDR_CONTEXT_MENUS))
        return 0;
    // The popup belongs to menu, so it has to be translated and tracked before DestroyMenu.
    CMenu* popup = menu.GetSubMenu(0);
    if (popup) {
        if (IMainWindow* mainWindow = IMainWindow::Get(m_pSettings))
            mainWindow->TranslateMenu(popup);
        CPoint cursor;
        ::GetCursorPos(&cursor);
        TrackMenu(popup, cursor);
    }
    menu.DestroyMenu();
    return 0;
}

void CPaneSymbolLibrary::TrackMenu(CMenu* popup, CPoint screen)
{
    // Without TPM_RETURNCMD the choice comes back to this window as WM_COMMAND, and the message
    // map leads it to OnStandardLibrary or OnChangeLibrary.
    popup->TrackPopupMenu(TPM_RIGHTBUTTON, screen.x, screen.y, this);
}

void CPaneSymbolLibrary::OnStandardLibrary() { LoadLibrary(CString()); }

void CPaneSymbolLibrary::OnChangeLibrary()
{
    CString path = CDialogSeam::GetLoadSaveFile(true, CString(), CString(), L"Symbol libraries|*.lib||",
                                                OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST, this);
    // LoadLibrary would take an empty path as a request for the standard library, so it is dropped
    // here and the current library stays.
    if (!path.IsEmpty())
        LoadLibrary(path);
}
