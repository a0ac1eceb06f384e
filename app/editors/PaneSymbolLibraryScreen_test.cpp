// The symbol library pane in a project window over a fixture library: the
// tree by library path, the cache, drops on and off the logic sheet, the
// card, the context menu and its two commands, and files that are no
// symbol library.
#include <gtest/gtest.h>
#include "CoreTestUtil.h"
#include "DialogSeamTestUtil.h"
#include "ImageFlowViewDlg.h"
#include "LibraryPaneTestUtil.h"
#include "PanePropertyView.h"
#include "PaneProjectView.h"
#include "PaneSymbolLibrary.h"
#include "ProjectMainFrame.h"
#include "QorAppSettings.h"
#include "ScreenBmpTestUtil.h"

namespace {

using libtest::Pump;

// The pane with the modal card and the menu recorded instead of shown.
class CRecordingLibraryPane : public CPaneSymbolLibrary
{
public:
    using CPaneSymbolLibrary::CPaneSymbolLibrary;
    // One entry per opened card, in the form "1024 picture": the image width, then whether the
    // dialog held a bitmap.
    std::vector<std::string> cards;
    std::vector<std::string> menus;

protected:
    // Returns at once instead of running a modal loop, so a double click sent with SendMessage
    // comes back to the test.
    void RunCardDialog(CImageFlowViewDlg& dialog) override
    {
        cards.push_back(std::to_string(dialog.m_nImageWidth) + (dialog.m_pBitmap ? " picture" : " none"));
    }
    void TrackMenu(CMenu* popup, CPoint) override
    {
        // Builds one string per menu, entries joined by "|", each as command ID and text. The
        // separator depends on i, so the first entry has none in front.
        std::string items;
        for (int i = 0; i < popup->GetMenuItemCount(); ++i) {
            CString text;
            popup->GetMenuString(i, text, MF_BYPOSITION);
            items += (i ? "|" : "") + std::to_string(popup->GetMenuItemID(i)) + " " + sheettest::A(text);
        }
        menus.push_back(items);
    }
};

// Puts the recording pane into the project window in place of the ordinary symbol pane and leaves
// the other positions to the base factory. The position compared here is PANE_SYMBOLS + 1, not the
// constant itself.
class CRecordingFactory : public CProjectPaneFactory
{
public:
    CWnd* CreatePane(int position, CProjectMainFrame& frame, CSize& initSize) override
    {
        if (position != CProjectMainFrame::PANE_SYMBOLS + 1)
            return CProjectPaneFactory::CreatePane(position, frame, initSize);
        auto* pane = new CRecordingLibraryPane(&frame, frame.m_pSettings);
        pane->m_pFrame = &frame;
        // A pane whose window could not be created is deleted here, because the null result gives
        // the caller nothing to delete.
        if (!pane->Create(CPaneSymbolLibrary::IDD, &frame)) {
            delete pane;
            return nullptr;
        }
        // Needs the window from Create, since it builds the tree inside it. The size handed back
        // below is read afterwards because InitPane is what sets it.
        pane->InitPane();
        pane->ShowWindow(SW_SHOW);
        initSize = CSize(pane->m_nInitWidth, pane->m_nInitHeight);
        return pane;
    }
};

// A project window over a temporary folder with the fixture library. The frame works with host,
// settings and factory through plain pointers, so these are declared before it and outlive it.
struct ScreenSymbolLibraryPane : ::testing::Test
{
    projtest::TempDir dir;
    CWnd host;
    CQorAppSettings settings;
    CRecordingFactory factory;
    std::unique_ptr<CProjectMainFrame> frame;
    // Points into the frame's panes and owns nothing: it dangles once the frame is reset.
    CRecordingLibraryPane* pane = nullptr;

    void SetUp() override
    {
        KELMIO_REQUIRE_SCREEN();
        // The library file and its folder setting have to be in place before the frame is built,
        // as the tests find the standard library already loaded without loading it themselves.
        ASSERT_TRUE(libtest::WriteFixtureLibrary(dir.File(L"SymbolLibrary.lib")));
        settings.Set(L"Path_Symbols", RyVariant().Set(dir.Path()));
        ASSERT_TRUE(host.CreateEx(0, L"STATIC", L"Projekt", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 1000, 640,
                                  nullptr, 0));
        frame = std::make_unique<CProjectMainFrame>(0, &host, &settings, nullptr, &factory);
        ASSERT_TRUE(frame->GetSafeHwnd());
        frame->SetWindowPos(nullptr, 0, 0, 1000, 640, SWP_NOZORDER | SWP_NOACTIVATE);
        // Null if the frame did not take its pane from the factory above; the assertion then stops
        // the test before it uses the pane.
        pane = dynamic_cast<CRecordingLibraryPane*>(frame->m_pSymbolLibrary);
        ASSERT_NE(nullptr, pane);
        Pump(300);
    }
    void TearDown() override
    {
        // The frame goes before the host window it lives in. A test may already have reset it,
        // which makes this a no-op, and after a SetUp that stopped early the host may have no
        // window.
        frame.reset();
        if (host.GetSafeHwnd())
            host.DestroyWindow();
    }
    CTreeCtrl& Tree() { return pane->m_Tree; }
    HTREEITEM Item(LPCWSTR path) { return libtest::FindItem(Tree(), path); }
    CPanePropertyView* Properties()
    {
        return dynamic_cast<CPanePropertyView*>(frame->GetPane(CProjectMainFrame::PANE_PROPERTIES));
    }
    // In screen coordinates, as SetCursorPos expects them.
    CPoint CanvasCentre()
    {
        CRect r;
        frame->m_pProjectView->GetDlgItem(CPaneProjectView::IDC_AREA)->GetWindowRect(&r);
        return r.CenterPoint();
    }
    // Pumps messages after selecting, so that what the selection triggers in the pane and the
    // property pane is done before the test checks it.
    void Select(HTREEITEM item)
    {
        Tree().SelectItem(item);
        Pump(100);
    }
};

TEST_F(ScreenSymbolLibraryPane, TheTreeListsTheSymbolsByPathThenNameWithAnEmptyPathAtTheRoot)
{
    // TreeText writes each item as name[image]{children}, with image 2 for a symbol and 0 for a
    // group. Sorted by path, the empty path of Start comes first, then Logik with AND and OR, then
    // Logik\Zeit, then the last group.
    EXPECT_EQ(dir.File(L"SymbolLibrary.lib"), pane->m_strLibraryPath);
    EXPECT_TRUE(pane->IsLibraryOpen());
    EXPECT_EQ("Start[2] Logik[0]{AND[2] OR[2] Zeit[0]{Timer[2]}} Z\xe4hlung[0]{Z\xe4hler[2]}",
              libtest::TreeText(Tree()));
    // Symbols carry their SymbolID, groups -1.
    EXPECT_EQ(3, (int)Tree().GetItemData(Item(L"Start")));
    EXPECT_EQ(4, (int)Tree().GetItemData(Item(L"Logik\\AND")));
    EXPECT_EQ(2, (int)Tree().GetItemData(Item(L"Logik\\Zeit\\Timer")));
    // The cast to unsigned cuts the pointer-sized item data to 32 bits, so the comparison with -1
    // holds whether or not the upper half is filled.
    EXPECT_EQ(-1, (int)(unsigned)Tree().GetItemData(Item(L"Logik")));
    EXPECT_EQ(nullptr, pane->GetSymbolForItem(Item(L"Logik")));
    EXPECT_EQ(nullptr, pane->GetSymbolForItem(nullptr));
}

TEST_F(ScreenSymbolLibraryPane, EachSymbolIsReadOnceUntilTheLibraryIsLoadedAgain)
{
    Select(Item(L"Logik\\AND"));
    // The selection caused the one read; the GetSymbolForItem call below gets the cached symbol
    // and does not count.
    ASSERT_EQ(1, pane->m_nSymbolReads);
    CSymbolContainer* symbol = pane->GetSymbolForItem(Item(L"Logik\\AND"));
    ASSERT_NE(nullptr, symbol);
    EXPECT_EQ(L"AND", symbol->GetName());
    // Shown read-only in the property pane, its values at their initial ones.
    EXPECT_NE(nullptr, Properties()->m_pPreviewBitmap);
    EXPECT_EQ(nullptr, Properties()->m_pEditSymbol);
    ASSERT_EQ(1, symbol->m_Properties.GetSize());
    EXPECT_EQ(7, symbol->m_Properties[0].Value);
    Select(Item(L"Start"));
    Select(Item(L"Logik\\AND"));
    Select(Item(L"Start"));
    // Four selections so far but two different symbols, AND and Start, hence two reads and two
    // cache entries.
    EXPECT_EQ(2, pane->m_nSymbolReads);
    EXPECT_EQ(2, pane->m_Cache.GetSize());
    // A group empties the property pane.
    Select(Item(L"Logik"));
    EXPECT_EQ(nullptr, Properties()->m_pPreviewBitmap);
    // The standard-library command loads the library again: read again.
    pane->SendMessage(WM_COMMAND, CPaneSymbolLibrary::ID_STANDARD_LIBRARY, 0);
    Pump(100);
    EXPECT_EQ(0, pane->m_Cache.GetSize());
    // The item is looked up again by path because loading rebuilt the tree and the old handles are
    // gone. The read counter is not reset by loading, so this read makes it 3.
    Select(Item(L"Logik\\AND"));
    EXPECT_EQ(3, pane->m_nSymbolReads);
}

TEST_F(ScreenSymbolLibraryPane, ADropOutsideTheSheetPlacesNothingAndOnItPlacesOneCopy)
{
    // The drop message carries the item but no point, so the test moves the real cursor to say
    // where the drop happens. (20, 20) lies near the host window's corner, away from the sheet.
    HTREEITEM item = Item(L"Logik\\OR");
    ::SetCursorPos(20, 20);
    pane->SendMessage(WM_VIEWTREE_DROP, 0, (LPARAM)item);
    EXPECT_EQ(0, frame->m_Project.symbols.GetSize());
    CPoint centre = CanvasCentre();
    ::SetCursorPos(centre.x, centre.y);
    pane->SendMessage(WM_VIEWTREE_DROP, 0, (LPARAM)item);
    ASSERT_EQ(1, frame->m_Project.symbols.GetSize());
    EXPECT_EQ(L"OR", frame->m_Project.symbols[0]->GetName());
    // The sheet keeps a copy; the pane its own symbol.
    EXPECT_NE(pane->GetSymbolForItem(item), frame->m_Project.symbols[0]);
    // A dropped group places nothing.
    pane->SendMessage(WM_VIEWTREE_DROP, 0, 0);
    EXPECT_EQ(1, frame->m_Project.symbols.GetSize());
}

TEST_F(ScreenSymbolLibraryPane, ASymbolDraggedOutOfTheTreeLandsOnTheSheet)
{
    // Button down and first move are posted, not sent: the tree control may wait for further mouse
    // messages while it handles the button, and the move must then already be queued. The 15
    // pixels are there to exceed the drag threshold.
    CPoint start;
    libtest::ItemPoint(Tree(), Item(L"Start"), &start);
    HWND tree = Tree().GetSafeHwnd();
    LPARAM at = libtest::CursorAt(tree, start);
    ::PostMessageW(tree, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::PostMessageW(tree, WM_MOUSEMOVE, MK_LBUTTON, libtest::ClientPoint(tree, start + CPoint(15, 0)));
    Pump(200);
    ASSERT_TRUE(pane->m_Tree.IsDragging());
    // The closing move and release go to the tree although the cursor is over the sheet, because a
    // window that drags with captured mouse receives them itself.
    CPoint centre = CanvasCentre();
    ::SendMessageW(tree, WM_MOUSEMOVE, MK_LBUTTON, libtest::CursorAt(tree, centre));
    ::SendMessageW(tree, WM_LBUTTONUP, 0, libtest::CursorAt(tree, centre));
    Pump(200);
    ASSERT_EQ(1, frame->m_Project.symbols.GetSize());
    EXPECT_EQ(L"Start", frame->m_Project.symbols[0]->GetName());
}

TEST_F(ScreenSymbolLibraryPane, ADoubleClickOpensTheCardOfASymbolButNotOfAGroup)
{
    // A group and a null item must leave the record empty; only then does the symbol add the
    // single entry compared at the end.
    pane->SendMessage(WM_VIEWTREE_DBLCLK, 0, (LPARAM)Item(L"Logik"));
    EXPECT_TRUE(pane->cards.empty());
    pane->SendMessage(WM_VIEWTREE_DBLCLK, 0, 0);
    EXPECT_TRUE(pane->cards.empty());
    pane->SendMessage(WM_VIEWTREE_DBLCLK, 0, (LPARAM)Item(L"Logik\\Zeit\\Timer"));
    EXPECT_EQ(std::vector<std::string>{"1024 picture"}, pane->cards);
}

TEST_F(ScreenSymbolLibraryPane, TheRightButtonOpensTheLibraryMenuAndItsCommandsSwitchTheLibrary)
{
    pane->SendMessage(WM_VIEWTREE_RBUTTONDOWN, 0, 0);
    EXPECT_EQ(std::vector<std::string>{"32772 Standard Symbolbibliothek|32773 Symbolbibliothek wechseln"}, pane->menus);

    // Another library: the open dialog's file is loaded.
    projtest::TempDir other;
    ASSERT_TRUE(libtest::WriteFixtureLibrary(other.File(L"Andere.lib")));
    {
        // Each script lives in its own block, so its list of asked dialogs covers just the command
        // sent inside that block.
        seamtest::DialogScript script;
        script.File(other.File(L"Andere.lib"));
        pane->SendMessage(WM_COMMAND, CPaneSymbolLibrary::ID_CHANGE_LIBRARY, 0);
        ASSERT_EQ(1u, script.asked.size());
        EXPECT_TRUE(script.asked[0].bOpen);
        EXPECT_EQ(L"Symbol libraries|*.lib||", script.asked[0].strFilter);
    }
    EXPECT_EQ(other.File(L"Andere.lib"), pane->m_strLibraryPath);
    // Cancelled: the library stays.
    {
        seamtest::DialogScript script;
        // An empty file name stands for a cancelled open dialog.
        script.File(L"");
        pane->SendMessage(WM_COMMAND, CPaneSymbolLibrary::ID_CHANGE_LIBRARY, 0);
    }
    EXPECT_EQ(other.File(L"Andere.lib"), pane->m_strLibraryPath);
    pane->SendMessage(WM_COMMAND, CPaneSymbolLibrary::ID_STANDARD_LIBRARY, 0);
    EXPECT_EQ(dir.File(L"SymbolLibrary.lib"), pane->m_strLibraryPath);
    // Eight items less the three groups Logik, Zeit and the one for counters leave the five
    // symbols of the fixture.
    EXPECT_EQ(5, (int)Tree().GetCount() - 3);
}

TEST_F(ScreenSymbolLibraryPane, AProjectFileChosenAsLibraryIsToldAndLeftUnchanged)
{
    CString project = dir.File(L"projekt.vdp");
    ASSERT_TRUE(::CopyFileW(projtest::Fixture(L"project_v7.vdp"), project, FALSE));
    const std::string before = projtest::ReadAll(project);
    // Selected first so that the property pane has a preview; otherwise the check that it is
    // emptied would prove nothing.
    Select(Item(L"Logik\\AND"));
    {
        seamtest::DialogScript script;
        script.Box(IDOK);
        pane->LoadLibrary(project);
        ASSERT_EQ(1u, script.asked.size());
        EXPECT_NE(-1, script.asked[0].strText.Find(L"keine Symbolbibliothek")) << seamtest::U8(script.asked[0].strText);
        EXPECT_NE(-1, script.asked[0].strText.Find(project));
    }
    EXPECT_FALSE(pane->IsLibraryOpen());
    EXPECT_EQ("", libtest::TreeText(Tree()));
    EXPECT_EQ(nullptr, Properties()->m_pPreviewBitmap);
    // Closes the window before the comparison, so that anything written while closing would show
    // up in the file too.
    frame.reset();
    EXPECT_EQ(before, projtest::ReadAll(project));
}

TEST_F(ScreenSymbolLibraryPane, ANewEmptyFileBecomesALibraryWithoutSymbols)
{
    const CString path = dir.File(L"neu.lib");
    CQorFileDB created;
    // Makes a database file without tables, the one kind of foreign file that the pane turns into
    // a library.
    ASSERT_TRUE(created.CreateDB(path));
    pane->LoadLibrary(path);
    EXPECT_TRUE(pane->IsLibraryOpen());
    EXPECT_EQ("", libtest::TreeText(Tree()));
    // On disk at once: the nine tables, read by another database object.
    CQorFileDB check;
    ASSERT_TRUE(check.OpenDB(path, true));
    EXPECT_EQ(L"tPrivate,tSymbolIndex,tInfo,tPorts,tProperties,tGfx,tBinary,tCode,tUserObjects", projtest::Tables(check));
    check.CloseDB();
    // Opened again it is a library like any other: no question, no change.
    const std::string before = projtest::ReadAll(path);
    // The second load finds the symbol tables already there. Comparing the whole file shows that
    // they are not created or rewritten again.
    pane->LoadLibrary(path);
    EXPECT_TRUE(pane->IsLibraryOpen());
    EXPECT_EQ(before, projtest::ReadAll(path));
}

TEST_F(ScreenSymbolLibraryPane, WithoutASymbolFolderTheTreeStaysEmpty)
{
    // An empty path given to LoadLibrary means the standard library, and without a folder there is
    // none to open. Start is selected beforehand so that there is a preview to clear.
    settings.Set(L"Path_Symbols", RyVariant().Set(CString()));
    Select(Item(L"Start"));
    pane->LoadLibrary(L"");
    EXPECT_EQ("", libtest::TreeText(Tree()));
    EXPECT_EQ(nullptr, Properties()->m_pPreviewBitmap);
    // A missing file: no message, no tree.
    pane->LoadLibrary(dir.File(L"fehlt.lib"));
    EXPECT_EQ("", libtest::TreeText(Tree()));
    EXPECT_FALSE(pane->IsLibraryOpen());
}

} // namespace
