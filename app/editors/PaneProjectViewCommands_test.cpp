/*
 * Runs the sheet's commands against a real view window: placing symbols, the page menu, page
 * references, wires and ports, and symbol export and import. The SheetCommands fixture puts a
 * CImportingSheet in place of the ordinary view. A test first sets the command's target by hand
 * (m_nContextItem, m_pContextPort or m_ptContext), then sends WM_COMMAND or calls the method
 * directly. Results are read from the model, whose symbols, placements, localIds and portFlags
 * share one index. The snapshot count shows how many undo steps a command cost. A DialogScript has
 * to be set up before the command that opens a dialog, because it supplies the answers.
 */
#include <gtest/gtest.h>
#include "DialogSeamTestUtil.h"
#include "PaneOutputView.h"
#include "PaneProjectView.h"
#include "ProjectTestUtil.h"
#include "SheetTestUtil.h"
#include <set>

using namespace sheettest;

namespace {

// A sheet that counts the containers its imports make and release.
class CImportingSheet : public CPaneProjectView
{
public:
    CImportingSheet(CQorAppSettings* settings, CProjectMainFrameModel* model, CWnd* parent)
        : CPaneProjectView(settings, model, parent)
    {
    }
    // Containers handed out by NewImportContainer and not yet released. An import that cleans up
    // after itself leaves this empty, on success and on failure.
    std::set<CSymbolContainer*> live;
    // Counts up only, so a test can tell "nothing was made" from "made and released again".
    int made = 0;

protected:
    CSymbolContainer* NewImportContainer() override
    {
        // The base class still creates the container, so the import runs on the same kind of
        // object as in the real view.
        CSymbolContainer* symbol = CPaneProjectView::NewImportContainer();
        live.insert(symbol);
        ++made;
        return symbol;
    }
    void ReleaseImportContainer(CSymbolContainer* symbol) override
    {
        // erase returns the number of removed entries, so a second release or a container from
        // elsewhere gives 0 and fails the test.
        EXPECT_EQ(1u, live.erase(symbol)) << "released once, and only what an import made";
        CPaneProjectView::ReleaseImportContainer(symbol);
    }
};

// Items from x 0 to 100 and y 0 to 50, a port further out that does not count.
CSymbolContainer* NewBlock()
{
    // The caller owns the returned symbol. The tests keep it in a unique_ptr, since InsertSymbol
    // places a copy.
    auto* symbol = new CSymbolContainer;
    symbol->SetName(L"BLOCK");
    symbol->SetDescription(L"generic");
    symbol->AddPort(L"I", CSymbolContainer::PORT_BOOL, CSymbolContainer::KIND_IN);
    CSymbolContainer::GFXITEM& box = symbol->AddGfxItem(false);
    box.Type = VECTORGRAPH_ITEM::S_BOX;
    // The corners are given in reverse, lower right first, so the extent has to be worked out from
    // both points. It comes to 100 x 50, whose halves 50 and 25 appear in the placement test.
    box.Pos1 = {100, 50};
    box.Pos2 = {0, 0};
    CSymbolContainer::GFXITEM& port = symbol->AddGfxItem(false);
    port.Type = VECTORGRAPH_ITEM::PORTI;
    port.Pos1 = {-300, 5};
    port.Pos2 = {-280, 25};
    port.Titel = L"I";
    return symbol;
}

struct SheetCommands : SheetFixture
{
    // The same object as view, kept under its own type to reach live and made. The view pointer
    // owns it, so it must not be deleted here.
    CImportingSheet* sheet = nullptr;
    void CreateView() override
    {
        sheet = new CImportingSheet(&settings, &model, &host);
        view.reset(sheet);
        ASSERT_TRUE(view->GetSafeHwnd() != nullptr);
        view->MoveWindow(0, 0, 900, 700);
    }
    CPoint Position(int index)
    {
        // Gives the placement in page units, not the pixels the symbol is drawn at.
        return CPoint(model.m_Project.placements[index].X, model.m_Project.placements[index].Y);
    }
};

} // namespace

// Inserts one source at three points and checks that each copy is centred there, snapped to the
// grid and given its own local id.
TEST_F(SheetCommands, APlacedCopyIsCentredOnThePointOnTheGrid)
{
    struct CASE
    {
        // The second case lands exactly on the origin: 30 - 30 and 15 - 15. In the third, 509 - 15
        // = 494 shows that the snap rounds down, to 490.
        CPoint at, expected;
    } cases[] = {
        // (203 - 50 x 0.6) / 10 x 10 and (100 - 25 x 0.6) / 10 x 10
        {{203, 100}, {170, 80}},
        {{30, 15}, {0, 0}},
        {{1000, 509}, {970, 490}},
    };
    std::unique_ptr<CSymbolContainer> source(NewBlock());
    for (const CASE& c : cases)
        view->InsertSymbol(source.get(), true, c.at.x, c.at.y);
    ASSERT_EQ(3, model.m_Project.symbols.GetSize());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(cases[i].expected, Position(i)) << i;
        EXPECT_EQ(1001 + i, model.m_Project.localIds[i]) << "the first id is 1001";
        EXPECT_NE(source.get(), model.m_Project.symbols[i]) << "a copy is placed";
        EXPECT_EQ(CString(L"BLOCK"), model.m_Project.symbols[i]->GetName());
        EXPECT_EQ(0, model.m_Project.placements[i].BelongsToPage);
        ASSERT_NE(nullptr, model.m_Project.portFlags[i]) << "the default port list";
    }
    // Three insertions, three snapshots: each one can be undone by itself.
    EXPECT_EQ(3, model.GetSnapshotCount());
    // This is the scale by which the expected positions above shrink the half extents.
    EXPECT_DOUBLE_EQ(0.6, source->m_dItemScaleX);
    // A null source is ignored, so the symbol count stays at 3.
    view->InsertSymbol(nullptr, true, 10, 10);
    EXPECT_EQ(3, model.m_Project.symbols.GetSize());
}

// The description comes from the user object whose name is LOC_DESC_ followed by the Language
// setting. Without a match, as for Italiano, the symbol's own description stays.
TEST_F(SheetCommands, ThePlacedCopyTakesTheDescriptionOfTheLanguage)
{
    std::unique_ptr<CSymbolContainer> source(NewBlock());
    CSymbolContainer::USEROBJECT& english = source->AddUserObject();
    english.ObjectName = L"LOC_DESC_English";
    english.Comment = L"Switches on";
    CSymbolContainer::USEROBJECT& german = source->AddUserObject();
    german.ObjectName = L"LOC_DESC_Deutsch";
    german.Comment = L"Schaltet ein";
    struct CASE
    {
        const wchar_t* language;
        const wchar_t* description;
    } cases[] = {{L"English", L"Switches on"}, {L"Deutsch", L"Schaltet ein"}, {L"Italiano", L"generic"}};
    for (int i = 0; i < 3; ++i) {
        RyVariant value;
        // The setting changes between insertions on the same view, so it has to be read at each
        // insertion and not once at creation.
        settings.Set(L"Language", value.Set(CString(cases[i].language)));
        view->InsertSymbol(source.get(), true, 300, 300);
        EXPECT_EQ(CString(cases[i].description), model.m_Project.symbols[i]->GetDescription()) << i;
    }
    EXPECT_EQ(CString(L"generic"), source->GetDescription()) << "the source stays as it was";
}

// Menu ids run from 19800 by page index, so 99 entries end at 19898. Further pages exist but get
// no entry.
TEST_F(SheetCommands, ThePageMenuListsAtMost99Pages)
{
    struct CASE
    {
        // The page counts must rise from case to case, because the loop only adds pages and
        // carries them over to the next case.
        int pages, items;
    } cases[] = {{1, 1}, {3, 3}, {99, 99}, {120, 99}};
    for (const CASE& c : cases) {
        while (view->GetPageCount() < c.pages)
            view->AddPage();
        CMenu menu;
        ASSERT_TRUE(menu.CreatePopupMenu());
        view->FillPageMenu(menu);
        ASSERT_EQ(c.items, (int)menu.GetMenuItemCount()) << c.pages;
        EXPECT_EQ(19800u, menu.GetMenuItemID(0));
        EXPECT_EQ((UINT)(19800 + c.items - 1), menu.GetMenuItemID(c.items - 1));
        CString last;
        menu.GetMenuString(c.items - 1, last, MF_BYPOSITION);
        EXPECT_EQ(view->GetPageName(c.items - 1), last);
    }
    // A command beyond the pages does nothing.
    int before = (int)model.m_Project.symbols.GetSize();
    // With 120 pages the last index is 119, so index 121 names no page and no reference may be
    // inserted.
    view->SendMessage(WM_COMMAND, 19800 + 121, 0);
    EXPECT_EQ(before, (int)model.m_Project.symbols.GetSize());
}

// Both members of a page reference pair carry one name, which no other symbol may have. The test
// tries two refused names, then a free one, then an ordinary symbol that is under no such rule.
TEST_F(SheetCommands, RenamingAPageReferenceNeedsAFreeName)
{
    view->AddPage();
    ShowPage(0);
    AddGate(500, 500);
    view->m_ptContext = CPoint(123, 47);
    // Id 19801 stands for page index 1. The command adds one member on the shown page 0 and one on
    // page 1, at indices 1 and 2 behind the gate.
    view->SendMessage(WM_COMMAND, 19801, 0);
    ASSERT_EQ(3, model.m_Project.symbols.GetSize());
    CPaneProjectView::PAGEREFPAIR pair = view->GetPageRefPair(1);
    ASSERT_TRUE(pair.Valid);
    EXPECT_EQ(1, pair.InIndex);
    EXPECT_EQ(2, pair.OutIndex);
    EXPECT_EQ(0, pair.InPage);
    EXPECT_EQ(1, pair.OutPage);
    EXPECT_TRUE(pair.Digital);
    // Index 0 is the gate, which belongs to no pair.
    EXPECT_FALSE(view->GetPageRefPair(0).Valid);
    CString in = model.m_Project.symbols[1]->GetName(), out = model.m_Project.symbols[2]->GetName();

    const CString refusal =
        L"Ein Seitenverweis benötigt einen eindeutigen Namen. Der gewählte Name ist bereits in Verwendung.";
    // Another symbol's name, and its own.
    for (const CString& name : {CString(L"AND"), in}) {
        seamtest::DialogScript script;
        // The script answers the name prompt first and the warning box second. Done then confirms
        // that both were really asked for.
        script.TextLine(name).Box(refusal, IDOK);
        view->m_nContextItem = 1;
        view->SendMessage(WM_COMMAND, CPaneProjectView::ID_RENAME_SYMBOL, 0);
        EXPECT_TRUE(script.Done());
        EXPECT_EQ((UINT)MB_ICONWARNING, script.asked.back().nFlags & MB_ICONMASK);
        EXPECT_EQ(in, model.m_Project.symbols[1]->GetName());
        EXPECT_EQ(out, model.m_Project.symbols[2]->GetName());
    }
    {
        seamtest::DialogScript script;
        script.TextLine(L"Freigabe");
        view->RenameSymbol();
        // Exactly one dialog: the free name is taken without a warning box.
        ASSERT_EQ(1u, script.asked.size());
        EXPECT_EQ(in, script.asked[0].strValue) << "the field holds the name";
        EXPECT_EQ(CString(L"Symbol Umbenennen"), script.asked[0].strCaption);
    }
    EXPECT_EQ(CString(L"Freigabe"), model.m_Project.symbols[1]->GetName());
    EXPECT_EQ(CString(L"Freigabe"), model.m_Project.symbols[2]->GetName()) << "the partner follows";
    // An ordinary symbol takes any name; a cancel changes nothing.
    int snapshots = model.GetSnapshotCount();
    {
        seamtest::DialogScript script;
        // The first prompt is confirmed, the second cancelled. Hence the snapshot count below
        // rises by one for two calls.
        script.TextLine(L"Freigabe").TextLine(L"x", true);
        view->m_nContextItem = 0;
        view->RenameSymbol();
        view->RenameSymbol();
    }
    EXPECT_EQ(CString(L"Freigabe"), model.m_Project.symbols[0]->GetName());
    EXPECT_EQ(snapshots + 1, model.GetSnapshotCount());
}

// Whichever member is the context item, the port types of both must change, since a pair carries
// one signal from page to page.
TEST_F(SheetCommands, ReferenceTypesChangeBothMembersOfAPair)
{
    view->AddPage();
    view->m_ptContext = CPoint(200, 200);
    view->InsertPageReference(1);
    ASSERT_EQ(2, model.m_Project.symbols.GetSize());
    // Reads the input type of the first member and the output type of the second. Here 1 is
    // digital and 2 is analog.
    auto types = [this]() {
        return std::make_pair(model.m_Project.symbols[0]->GetPort(CSymbolContainer::KIND_IN, 0)->Type,
                              model.m_Project.symbols[1]->GetPort(CSymbolContainer::KIND_OUT, 0)->Type);
    };
    view->m_nContextItem = 1;
    view->SendMessage(WM_COMMAND, CPaneProjectView::ID_REFERENCE_ANALOG, 0);
    EXPECT_EQ(std::make_pair(2, 2), types());
    EXPECT_FALSE(view->GetPageRefPair(0).Digital);
    view->m_nContextItem = 0;
    view->SendMessage(WM_COMMAND, CPaneProjectView::ID_REFERENCE_DIGITAL, 0);
    EXPECT_EQ(std::make_pair(1, 1), types());
    // An unpaired reference changes nothing.
    int snapshots = model.GetSnapshotCount();
    // Only member 1 gets the foreign id. Member 0, still the context item, then finds no partner,
    // and the command must leave the types and the snapshots alone.
    model.m_Project.placements[1].PageRefId = 4711;
    view->SetReferenceAnalog();
    EXPECT_EQ(std::make_pair(1, 1), types());
    EXPECT_EQ(snapshots, model.GetSnapshotCount());
}

// Goes from one member to the other and back. Each time the page and its tab must change together,
// and the selection flag must move to the partner.
TEST_F(SheetCommands, FindPartnerShowsTheOtherMembersPage)
{
    view->AddPage();
    ShowPage(0);
    view->m_ptContext = CPoint(200, 200);
    view->InsertPageReference(1);
    view->m_nContextItem = 0;
    view->FindPartner();
    EXPECT_EQ(1, view->m_nCurrentPage);
    EXPECT_EQ(1, view->m_Tabs.GetCurSel());
    EXPECT_TRUE(model.m_Project.symbols[1]->GetFlags().IsSet(1));
    EXPECT_FALSE(model.m_Project.symbols[0]->GetFlags().IsSet(1));
    view->m_nContextItem = 1;
    view->FindPartner();
    EXPECT_EQ(0, view->m_nCurrentPage);
    EXPECT_TRUE(model.m_Project.symbols[0]->GetFlags().IsSet(1));
    EXPECT_FALSE(model.m_Project.symbols[1]->GetFlags().IsSet(1));
}

TEST_F(SheetCommands, WireAndPortCommands)
{
    int a = AddGate(100, 100), b = AddGate(100, 300), c = AddGate(400, 100);
    AddWire(a, L"Q", c, L"A");
    AddWire(a, L"Q", c, L"B");
    // Local id 0 means that this end hangs on no symbol, so its place has to be given as a point.
    AddWire(b, L"Q", 0, L"").EndPoint = {700, 400};
    // Drawing fills m_PortRects, and m_pContextPort has to point into that list.
    view->Redraw(true);
    // Negating input A of c flips the port and its entry in c's list.
    CNoxArray<CSymbolContainer::PORTRECTINFO>& ports = model.m_Project.symbols[2]->m_PortRects;
    for (int k = 0; k < ports.GetSize(); ++k)
        if (ports[k].Name == L"A")
            view->m_pContextPort = &ports[k];
    ASSERT_NE(nullptr, view->m_pContextPort);
    view->SendMessage(WM_COMMAND, CPaneProjectView::ID_NEGATE_PORT, 0);
    CProjectFile::PORTNEGATIONS& flags = *model.m_Project.portFlags[2];
    // The expected value is true for input A alone, so the loop also catches a command that
    // negates other ports.
    for (INT_PTR k = 0; k < flags.GetSize(); ++k)
        EXPECT_EQ(flags[k]->Name == L"A" && flags[k]->IsInput, flags[k]->Negated) << A(flags[k]->Name);
    // The sheet is drawn again after the change, and the next port pointer is looked up afresh
    // from m_PortRects.
    view->Redraw(true);
    // The output Q of a: both its wires go.
    CNoxArray<CSymbolContainer::PORTRECTINFO>& out = model.m_Project.symbols[0]->m_PortRects;
    for (int k = 0; k < out.GetSize(); ++k)
        if (out[k].Name == L"Q")
            view->m_pContextPort = &out[k];
    view->SendMessage(WM_COMMAND, CPaneProjectView::ID_REMOVE_PORT_WIRES, 0);
    ASSERT_EQ(1, model.m_Project.wires.GetSize());
    EXPECT_EQ(b, model.m_Project.wires[0].StartSymbolLID);
    // For ID_REMOVE_WIRE the context item is an index into the wires; for ID_REMOVE_SYMBOL further
    // down it is one into the symbols.
    view->m_nContextItem = 0;
    view->SendMessage(WM_COMMAND, CPaneProjectView::ID_REMOVE_WIRE, 0);
    EXPECT_EQ(0, model.m_Project.wires.GetSize());
    EXPECT_EQ(-1, view->m_nContextItem);
    view->RemoveWire();
    // The three are the negation, the removal of the port's wires and the removal of the single
    // wire. RemoveWire with item -1 adds none.
    EXPECT_EQ(3, model.GetSnapshotCount()) << "a command without its item changes nothing";
    view->m_nContextItem = 1;
    view->SendMessage(WM_COMMAND, CPaneProjectView::ID_REMOVE_SYMBOL, 0);
    ASSERT_EQ(2, model.m_Project.symbols.GetSize());
    // Removing b at index 1 moves c from index 2 to 1, and its local id moves along with it.
    EXPECT_EQ(c, model.m_Project.localIds[1]);
}

// Exports a sample symbol, imports it again and compares the two. After that come an unreadable
// file and a target folder that does not exist.
TEST_F(SheetCommands, AnExportedSymbolImportsEqualWithOneSnapshot)
{
    projtest::TempDir dir;
    CWnd paneHost;
    ASSERT_TRUE(paneHost.CreateEx(0, L"STATIC", L"", WS_POPUP, 0, 0, 400, 300, nullptr, 0));
    CPaneOutputView output(nullptr);
    output.m_pSettings = &settings;
    ASSERT_TRUE(output.Create(CPaneOutputView::IDD, &paneHost));
    output.InitPane();
    // The commands report their outcome as a line in the output pane; an empty list gives an empty
    // string.
    auto lastLine = [&output]() {
        CString text;
        if (output.m_List.GetCount() > 0)
            output.m_List.GetText(output.m_List.GetCount() - 1, text);
        return text;
    };

    auto* original = new CSymbolContainer;
    projtest::FillSample(*original);
    Add(original, 100, 100);
    view->Redraw(true);
    CString path = dir.File(L"Zeitglied.sym");
    {
        seamtest::DialogScript script;
        script.File(path);
        view->m_nContextItem = 0;
        view->SendMessage(WM_COMMAND, CPaneProjectView::ID_EXPORT_SYMBOL, 0);
        ASSERT_EQ(1u, script.asked.size());
        EXPECT_FALSE(script.asked[0].bOpen);
        EXPECT_EQ(CString(L"sym"), script.asked[0].strDefaultExtension);
        EXPECT_EQ(CString(L"Export"), script.asked[0].strText);
        EXPECT_EQ(CString(L"*.sym|*.sym||"), script.asked[0].strFilter);
    }
    EXPECT_EQ(CString(L"Symbol file export: OK"), lastLine());
    // Exporting only reads the model, so there is nothing to undo.
    EXPECT_EQ(0, model.GetSnapshotCount());

    view->m_ptContext = CPoint(400, 300);
    {
        seamtest::DialogScript script;
        script.File(path);
        view->SendMessage(WM_COMMAND, CPaneProjectView::ID_IMPORT_SYMBOL, 0);
        ASSERT_EQ(1u, script.asked.size());
        EXPECT_TRUE(script.asked[0].bOpen);
        EXPECT_EQ(CString(L"Symbol|*.sym||"), script.asked[0].strFilter);
        EXPECT_EQ((DWORD)OFN_FILEMUSTEXIST, script.asked[0].nFlags & OFN_FILEMUSTEXIST);
    }
    ASSERT_EQ(2, model.m_Project.symbols.GetSize());
    EXPECT_EQ(1, model.GetSnapshotCount()) << "one snapshot per import";
    // The container filled from the file is not the one placed: it is made once and released once,
    // while the sheet keeps a copy.
    EXPECT_EQ(1, sheet->made);
    EXPECT_TRUE(sheet->live.empty()) << "the container read from the file is released";
    // Placed, a symbol's tag texts follow its properties.
    CSymbolContainer placed;
    placed.Copy(*original);
    placed.UpdateTagTexts();
    EXPECT_EQ(projtest::Describe(placed), projtest::Describe(*model.m_Project.symbols[1]));
    EXPECT_EQ(1002, model.m_Project.localIds[1]);

    // A file that is no symbol: nothing is placed, the container is released.
    CString broken = dir.File(L"kaputt.sym");
    coretest::WriteAll(broken, "no symbol at all");
    {
        seamtest::DialogScript script;
        script.File(broken).File(CString());
        view->ImportSymbol();
        view->ImportSymbol();
    }
    EXPECT_EQ(2, model.m_Project.symbols.GetSize());
    EXPECT_EQ(1, model.GetSnapshotCount());
    // Two more calls, yet the count only goes from 1 to 2: just one of them got as far as making a
    // container.
    EXPECT_EQ(2, sheet->made);
    EXPECT_TRUE(sheet->live.empty());

    // Into a folder that does not exist.
    {
        seamtest::DialogScript script;
        // The folder fehlt is not created in this test, so the file cannot be written and the
        // failure has to show up in the output pane.
        script.File(dir.File(L"fehlt\\Export.sym"));
        view->m_nContextItem = 1;
        view->ExportSymbol();
    }
    EXPECT_EQ(CString(L"Symbol file export: FAILED"), lastLine());
    // The pane is a child of paneHost, so it is destroyed before its host.
    output.DestroyWindow();
    paneHost.DestroyWindow();
}
