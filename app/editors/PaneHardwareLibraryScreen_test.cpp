// The hardware pane in a project window over a fixture template folder (the
// enciphered templates of testdata/project/templates, written by
// make_template_fixtures.py, copied into a sub-folder, with template symbols
// beside them): the entries and their template symbols, the lock marks of
// placed template symbols, the drag threshold, and a picture of both
// library panes.
#include <gtest/gtest.h>
#include "CoreTestUtil.h"
#include "LibraryPaneTestUtil.h"
#include "PaneHardwareLibrary.h"
#include "PanePropertyView.h"
#include "PaneProjectView.h"
#include "PaneSymbolLibrary.h"
#include "ProjectMainFrame.h"
#include "QorAppSettings.h"
#include "QorGridBits.h"
#include "ScreenBmpTestUtil.h"

namespace {

using libtest::Pump;
typedef CProjectFile::PROJECTCONFIG::MODULE MODULE;

// The main window's translations of two group captions.
struct GermanHost : IProjectFrameHost
{
    CString Translate(const CString& text) override
    {
        if (text == L"Inputs")
            return L"Eingänge";
        if (text == L"Outputs")
            return L"Ausgänge";
        return text;
    }
    CString GetAppName() override { return L"Kelmio Core"; }
    void SetMainCaption(const CString&) override {}
    void AutosaveProject() override {}
};

MODULE Entry(LPCWSTR name, LPCWSTR symbolName, LPCWSTR mutes = L"")
{
    MODULE m;
    m.Name = name;
    m.SymbolName = symbolName;
    m.MuteModules = mutes;
    return m;
}

struct ScreenHardwarePane : ::testing::Test
{
    projtest::TempDir dir;
    projtest::TempDir symbols;
    CWnd host;
    CQorAppSettings settings;
    GermanHost app;
    std::unique_ptr<CProjectMainFrame> frame;
    CPaneHardwareLibrary* pane = nullptr;

    void SetUp() override
    {
        KELMIO_REQUIRE_SCREEN();
        // Templates: "ecu" in a sub-folder, "plain" at the top; a symbol
        // named like an entry at the top must not be taken for "ecu".
        const CString folder = dir.File(L"Geräte");
        ASSERT_TRUE(::CreateDirectoryW(folder, nullptr));
        ASSERT_TRUE(::CopyFileW(projtest::Fixture(L"templates\\ecu.exf"), folder + L"\\ecu.exf", FALSE));
        ASSERT_TRUE(::CopyFileW(projtest::Fixture(L"templates\\plain.exf"), dir.File(L"plain.exf"), FALSE));
        for (LPCWSTR name : {L"Taster", L"B", L"Lampe1", L"Lampe2", L"Display"})
            ASSERT_TRUE(libtest::WriteTemplateSymbol(folder + L"\\" + name + L".sym", name));
        ASSERT_TRUE(libtest::WriteTemplateSymbol(folder + L"\\AnaIn.sym", L"AnaIn"));
        ASSERT_TRUE(libtest::WriteTemplateSymbol(dir.File(L"Leer.sym"), L"Leer"));
        settings.Set(L"Path_Templates", RyVariant().Set(dir.Path()));
        ASSERT_TRUE(libtest::WriteFixtureLibrary(symbols.File(L"SymbolLibrary.lib")));
        settings.Set(L"Path_Symbols", RyVariant().Set(symbols.Path()));
        ASSERT_TRUE(host.CreateEx(0, L"STATIC", L"Projekt", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 1000, 640,
                                  nullptr, 0));
        frame = std::make_unique<CProjectMainFrame>(0, &host, &settings, &app);
        ASSERT_TRUE(frame->GetSafeHwnd());
        frame->SetWindowPos(nullptr, 0, 0, 1000, 640, SWP_NOZORDER | SWP_NOACTIVATE);
        pane = frame->m_pHardwareLibrary;
        ASSERT_NE(nullptr, pane);
        CProjectFile::PROJECTCONFIG& config = frame->m_Project.config;
        config.Name = L"ecu";
        config.Inputs.Add(Entry(L"Taster", L"DigIn", L"A;B"));
        config.Inputs.Add(Entry(L"A", L"AnaIn"));
        config.Inputs.Add(Entry(L"B", L"Freq"));
        config.Inputs.Add(Entry(L"Leer", L"Nichts"));
        config.Outputs.Add(Entry(L"Lampe1", L"DigOut"));
        config.Outputs.Add(Entry(L"Lampe2", L"DigOut"));
        config.Modules.Add(Entry(L"Display", L"CanDisplay", L"Lampe1"));
        pane->RefreshHardware();
        Pump(300);
    }
    void TearDown() override
    {
        frame.reset();
        if (host.GetSafeHwnd())
            host.DestroyWindow();
    }
    CListGrid& Grid() { return pane->m_Grid; }
    int Line(LPCWSTR name) { return pane->FindEntryLine(name); }
    std::string Locked()
    {
        std::string out;
        for (int y = 1; y < Grid().GetRows(); ++y)
            if (pane->IsLineLocked(y))
                out += (out.empty() ? "" : " ") + sheettest::A(Grid().GetTreeItem(0, y).text);
        return out;
    }
    CPoint CellCentre(int line)
    {
        CRect r = Grid().GetVisualCellRect(0, line);
        CPoint p = r.CenterPoint();
        Grid().GetGridWnd()->ClientToScreen(&p);
        return p;
    }
    CPoint CanvasCentre()
    {
        CRect r;
        frame->m_pProjectView->GetDlgItem(CPaneProjectView::IDC_AREA)->GetWindowRect(&r);
        return r.CenterPoint();
    }
    // The grid's press on the entry's line, with the cursor on it.
    void Press(LPCWSTR name)
    {
        int line = Line(name);
        ASSERT_GT(line, 0) << sheettest::A(name);
        ::SetCursorPos(CellCentre(line).x, CellCentre(line).y);
        LISTGRID_BUTTONEVENT event;
        event.x = 0;
        event.y = line;
        event.grid = &Grid();
        pane->SendMessage(WM_LISTGRID_LBUTTONDOWN, 0, (LPARAM)&event);
    }
    void MoveBy(int dx, int dy)
    {
        CPoint p = pane->m_ptDragStart + CPoint(dx, dy);
        pane->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    }
    bool Dragging() { return pane->m_Flags.IsSet(CPaneHardwareLibrary::FLAG_DRAGGING); }
    // Press, drag and release over the sheet: the entry's template placed.
    void Place(LPCWSTR name)
    {
        Press(name);
        MoveBy(10, 0);
        ASSERT_TRUE(Dragging()) << sheettest::A(name);
        CPoint c = CanvasCentre();
        ::SetCursorPos(c.x, c.y);
        CPoint client = c;
        pane->ScreenToClient(&client);
        pane->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(client.x, client.y));
        Pump(100);
    }
};

TEST_F(ScreenHardwarePane, EntriesFollowTheConfigurationWithTheirTemplateSymbols)
{
    std::string lines;
    for (int y = 1; y < Grid().GetRows(); ++y)
        lines += (y > 1 ? " " : "") + std::string(Grid().GetTreeItemLevel(0, y) ? "-" : "") +
                 sheettest::A(Grid().GetTreeItem(0, y).text);
    // The group captions in the main window's language.
    EXPECT_EQ("Eing\xe4nge -Taster -A -B -Leer Ausg\xe4nge -Lampe1 -Lampe2 Module -Display", lines);
    EXPECT_TRUE(Grid().GetCellPointer(0, 1)->GetStyleEx() & QGSX_BOLD);
    EXPECT_EQ(0, Grid().GetCellHeight(0) );
    // The symbol named after the entry, else after its SymbolName, in the
    // folder of the configuration's template.
    const CString folder = dir.File(L"Geräte") + L"\\";
    EXPECT_EQ(folder + L"Taster.sym", pane->FindTemplateSymbol(frame->m_Project.config.Inputs[0]));
    EXPECT_EQ(folder + L"AnaIn.sym", pane->FindTemplateSymbol(frame->m_Project.config.Inputs[1]));
    EXPECT_EQ(folder + L"Nichts.sym", pane->FindTemplateSymbol(frame->m_Project.config.Inputs[3]));
    EXPECT_EQ(folder, pane->m_strTemplateFolder);
    // Both templates found, the sub-folder's first.
    ASSERT_EQ(2, pane->m_aTemplates.GetSize());
    EXPECT_EQ(L"ecu", pane->m_aTemplates[0].strName);
    EXPECT_EQ(L"plain", pane->m_aTemplates[1].strName);
    EXPECT_EQ(dir.Path() + L"\\", pane->m_aTemplates[1].strFolder);
    // Entries with a symbol carry their record; "Leer" is grey and italic.
    EXPECT_EQ(&frame->m_Project.config.Inputs[1], pane->GetLineEntry(Line(L"A")));
    EXPECT_EQ(nullptr, pane->GetLineEntry(Line(L"Leer")));
    EXPECT_EQ(::GetSysColor(COLOR_GRAYTEXT), Grid().GetCellTextColor(0, Line(L"Leer")));
    EXPECT_TRUE(Grid().GetCellPointer(0, Line(L"Leer"))->GetStyleEx() & QGSX_ITALIC);
    EXPECT_FALSE(Grid().GetCellPointer(0, Line(L"A"))->GetStyleEx() & QGSX_ITALIC);
    // A template that matches no installed one looks in the current folder
    // (where there is no "Taster.sym": the second name, untested).
    frame->m_Project.config.Name = L"unbekannt";
    EXPECT_EQ(L"DigIn.sym", pane->FindTemplateSymbol(frame->m_Project.config.Inputs[0]));
    EXPECT_EQ(CString(), pane->m_strTemplateFolder);
}

TEST_F(ScreenHardwarePane, PressingAnEntryShowsItsTaggedTemplateSymbol)
{
    Press(L"A");
    ASSERT_TRUE(pane->m_TemplateSymbol.IsLoaded());
    EXPECT_EQ(L"AnaIn", pane->m_TemplateSymbol.GetName());
    const CSymbolContainer::PROPERTY& tag =
        pane->m_TemplateSymbol.m_Properties[pane->m_TemplateSymbol.m_Properties.GetSize() - 1];
    EXPECT_EQ(L"AnaIn", tag.Name);
    EXPECT_EQ(L"TEMPLATE", tag.Desc);
    EXPECT_EQ(CSymbolContainer::PROP_BOOL, tag.Type);
    EXPECT_TRUE(tag.Static);
    EXPECT_EQ(1, tag.Value);
    auto* properties = dynamic_cast<CPanePropertyView*>(frame->GetPane(CProjectMainFrame::PANE_PROPERTIES));
    ASSERT_NE(nullptr, properties);
    EXPECT_NE(nullptr, properties->m_pPreviewBitmap);
    EXPECT_EQ(pane->GetSafeHwnd(), ::GetCapture());
    pane->SendMessage(WM_LBUTTONUP, 0, 0);
    EXPECT_NE(pane->GetSafeHwnd(), ::GetCapture());
    // An entry without a symbol file: nothing to show, nothing to drag.
    Press(L"Leer");
    EXPECT_FALSE(pane->m_TemplateSymbol.IsLoaded());
    EXPECT_EQ(nullptr, properties->m_pPreviewBitmap);
    MoveBy(20, 20);
    EXPECT_FALSE(Dragging());
    pane->SendMessage(WM_LBUTTONUP, 0, 0);
}

TEST_F(ScreenHardwarePane, TheGridReportsAPressOnAnEntryToThePane)
{
    EXPECT_NE(nullptr, pane->m_hDragCursor);
    const int line = Line(L"Display");
    CRect r = Grid().GetVisualCellRect(0, line);
    CPoint client = r.CenterPoint(), screen = client;
    HWND grid = Grid().GetGridWnd()->GetSafeHwnd();
    ::ClientToScreen(grid, &screen);
    ::SetCursorPos(screen.x, screen.y);
    ::SendMessageW(grid, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(client.x, client.y));
    ASSERT_TRUE(PumpUntil([&] { return pane->m_TemplateSymbol.IsLoaded(); }, 2000));
    EXPECT_EQ(L"Display", pane->m_TemplateSymbol.GetName());
    EXPECT_EQ(Grid().GetItemID(line), pane->m_nDragItem);
    EXPECT_TRUE(pane->m_Flags.IsSet(CPaneHardwareLibrary::FLAG_PRESSED));
    ::SendMessageW(grid, WM_LBUTTONUP, 0, MAKELPARAM(client.x, client.y));
    pane->SendMessage(WM_LBUTTONUP, 0, 0);
    EXPECT_FALSE(pane->m_Flags.IsSet(CPaneHardwareLibrary::FLAG_PRESSED));
}

TEST_F(ScreenHardwarePane, ADragStartsOnlyAfterMoreThanTwoPixels)
{
    const struct { int dx, dy; bool drag; } cases[] = {
        {2, 0, false}, {0, 2, false}, {-2, -2, false}, {3, 0, true}, {0, -3, true}, {-3, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
        Press(L"Taster");
        MoveBy(c.dx, c.dy);
        EXPECT_EQ(c.drag, Dragging());
        // Released on the pane itself: nothing placed.
        pane->SendMessage(WM_LBUTTONUP, 0, 0);
        EXPECT_FALSE(Dragging());
        EXPECT_EQ(0, frame->m_Project.symbols.GetSize());
    }
    // Without the button held no drag starts.
    Press(L"Taster");
    CPoint p = pane->m_ptDragStart + CPoint(10, 0);
    pane->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
    EXPECT_FALSE(Dragging());
    pane->SendMessage(WM_LBUTTONUP, 0, 0);
}

TEST_F(ScreenHardwarePane, APlacedTemplateLocksItsEntryAndTheMutedOnesUntilItGoes)
{
    EXPECT_EQ("", Locked());
    Place(L"Taster");
    ASSERT_EQ(1, frame->m_Project.symbols.GetSize());
    EXPECT_EQ("Taster A B", Locked());
    EXPECT_EQ(L"TRUE", Grid().GetUserAttrib(0, Line(L"A"), L"LOCKED"));
    EXPECT_EQ(pane->m_crLocked, Grid().GetCellTextColor(0, Line(L"B")));
    EXPECT_EQ(::GetSysColor(COLOR_WINDOWTEXT), Grid().GetCellTextColor(0, Line(L"Lampe1")));
    // A locked entry still shows its symbol but is not dragged.
    Press(L"A");
    EXPECT_TRUE(pane->m_TemplateSymbol.IsLoaded());
    MoveBy(10, 10);
    EXPECT_FALSE(Dragging());
    pane->SendMessage(WM_LBUTTONUP, 0, 0);
    EXPECT_EQ(1, frame->m_Project.symbols.GetSize());
    // A drop outside the sheet places nothing; the marks stay.
    Press(L"Display");
    MoveBy(10, 0);
    ::SetCursorPos(5, 5);
    pane->SendMessage(WM_LBUTTONUP, 0, 0);
    EXPECT_EQ(1, frame->m_Project.symbols.GetSize());
    EXPECT_EQ("Taster A B", Locked());
    // The placed symbol deleted and the index rebuilt: all free again.
    frame->DeleteSymbol(0, false);
    frame->RebuildSymbolIndex();
    EXPECT_EQ("", Locked());
    EXPECT_EQ(::GetSysColor(COLOR_WINDOWTEXT), Grid().GetCellTextColor(0, Line(L"A")));
}

TEST_F(ScreenHardwarePane, TwoEntriesWithOneSymbolNameLockOnlyTheLaterOne)
{
    Place(L"Lampe1");
    ASSERT_EQ(1, frame->m_Project.symbols.GetSize());
    EXPECT_EQ("Lampe2", Locked());
    // Display mutes Lampe1 by its Name.
    Place(L"Display");
    EXPECT_EQ("Lampe1 Lampe2 Display", Locked());
}

TEST_F(ScreenHardwarePane, PictureOfBothLibraryPanes)
{
    Place(L"Taster");
    CPaneSymbolLibrary* library = frame->m_pSymbolLibrary;
    ASSERT_NE(nullptr, library);
    library->m_Tree.Expand(libtest::FindItem(library->m_Tree, L"Logik"), TVE_EXPAND);
    library->m_Tree.Expand(libtest::FindItem(library->m_Tree, L"Logik\\Zeit"), TVE_EXPAND);
    library->m_Tree.Expand(libtest::FindItem(library->m_Tree, L"Zählung"), TVE_EXPAND);
    frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Pump(400);
    CRect left, hardware;
    library->GetWindowRect(&left);
    pane->GetWindowRect(&hardware);
    left.UnionRect(&left, &hardware);
    ASSERT_TRUE(SaveScreenBmp("library_panes.bmp", left));
    // Every line drawn below the one before it, in line order.
    for (int y = 2; y < Grid().GetRows(); ++y)
        EXPECT_EQ(Grid().GetVisualCellRect(0, y - 1).bottom, Grid().GetVisualCellRect(0, y).top) << y;
    BmpFile picture;
    ASSERT_TRUE(picture.Read("library_panes.bmp"));
    auto at = [&](CPoint screen) { return picture.At(screen.x - left.left, screen.y - left.top); };
    // The folder image of the group "Logik": its yellow body left of the label.
    CRect label;
    HTREEITEM group = libtest::FindItem(library->m_Tree, L"Logik");
    library->m_Tree.GetItemRect(group, &label, TRUE);
    CPoint icon(label.left - 16 - 3 + 8, label.top + label.Height() / 2 + 2);
    library->m_Tree.ClientToScreen(&icon);
    int folder = 0;
    for (int dx = -3; dx <= 3; ++dx)
        folder += at(icon + CPoint(dx, 0)) == RGB(240, 200, 60);
    EXPECT_GE(folder, 3);
    // The grey text of "Leer" in its line.
    CRect cell = Grid().GetVisualCellRect(0, Line(L"Leer"));
    CPoint a = cell.TopLeft(), b = cell.BottomRight();
    Grid().GetGridWnd()->ClientToScreen(&a);
    Grid().GetGridWnd()->ClientToScreen(&b);
    int grey = 0, lockedInk = 0;
    for (int y = a.y; y < b.y; ++y)
        for (int x = a.x; x < b.x; ++x)
            grey += at(CPoint(x, y)) == ::GetSysColor(COLOR_GRAYTEXT);
    CRect lockedCell = Grid().GetVisualCellRect(0, Line(L"A"));
    a = lockedCell.TopLeft();
    b = lockedCell.BottomRight();
    Grid().GetGridWnd()->ClientToScreen(&a);
    Grid().GetGridWnd()->ClientToScreen(&b);
    for (int y = a.y; y < b.y; ++y)
        for (int x = a.x; x < b.x; ++x)
            lockedInk += at(CPoint(x, y)) == pane->m_crLocked;
    EXPECT_GT(grey, 5);
    EXPECT_GT(lockedInk, 5);
}

} // namespace
