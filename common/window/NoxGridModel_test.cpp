/*
 * Checks the grid's data model through its public calls: creation, inserting and removing lines,
 * merged blocks, display order, attributes, designs and option bits. Cells are addressed in two
 * ways, by storage index and by display position, and most expectations turn on which of the two a
 * call takes or returns. The fixture writes each cell's storage position into its text, so reading
 * texts in display order shows where a cell has ended up. Within a test the steps build on each
 * other, so an inserted or reordered call shifts the indexes expected later. Each test ends by
 * destroying the host window.
 */
#include <gtest/gtest.h>
#include "NoxGridTestUtil.h"

namespace {
// A hosted grid of cols x rows cells of 50 x 20 whose texts name their
// storage cell ("x,y").
struct GridFixture
{
    CGridHost host;
    CTestGrid grid;
    // Stops at the first step that fails and returns false, so tests wrap it in ASSERT_TRUE before
    // touching cells. The window must exist before CreateGrid, which refuses a grid without one.
    // The last Create argument, 77, is the control ID.
    bool Make(int cols, int rows, unsigned long long options = 0)
    {
        if (!host.Open() || !grid.Create(&host, CNoxRect(0, 0, 300, 200), options, 77))
            return false;
        if (!grid.CreateGrid(cols, rows, 50, 20))
            return false;
        for (int x = 0; x < cols; ++x)
            for (int y = 0; y < rows; ++y)
                grid.GetCell(x, y)->SetText(CNoxString::FormatDirect("%d,%d", x, y));
        return true;
    }
    // The texts shown along display row y (or column x), ' '-separated.
    std::string Row(int y)
    {
        // Reads through GetCellLogic, so x and y are display positions while the text reveals the
        // storage cell. A cell without text leaves nothing between its separators, so an empty
        // column shows up as two spaces in a row.
        std::string s;
        for (int x = 0; x < grid.GetColCount(); ++x)
            s += (x ? " " : "") + std::string(grid.GetCellLogic(x, y)->GetText().c_str());
        return s;
    }
    std::string Col(int x)
    {
        std::string s;
        for (int y = 0; y < grid.GetRowCount(); ++y)
            s += (y ? " " : "") + std::string(grid.GetCellLogic(x, y)->GetText().c_str());
        return s;
    }
    static std::string Order(const CNoxArray<unsigned short>& o)
    {
        std::string s;
        // Indexing works on a copy, so the array passed in is only read.
        CNoxArray<unsigned short> copy(o);
        for (int i = 0; i < copy.GetSize(); ++i)
            s += (i ? " " : "") + std::to_string(copy[i]);
        return s;
    }
};
} // namespace

TEST(NoxGridModel, CreationOnAFrameworkWindowGivesOneCellOnAPlainHandleNone)
{
    CGridHost host;
    ASSERT_TRUE(host.Open());
    CNoxGrid onHost, onHandle, refused;
    // Both overloads must turn down a null parent. The casts are needed because a bare nullptr
    // would fit either pointer type.
    EXPECT_FALSE(refused.Create((CNoxWindow*)nullptr, CNoxRect(0, 0, 100, 50), 0, 1));
    EXPECT_FALSE(refused.Create((HWND) nullptr, CNoxRect(0, 0, 100, 50), 0, 1));
    ASSERT_TRUE(onHost.Create(&host, CNoxRect(0, 0, 200, 100), NOXGO_SEL_MULTI | NOXGO_SEL_EXTENDED, 5));
    EXPECT_FALSE(onHost.Create(&host, CNoxRect(0, 0, 200, 100), 0, 5)); // already has its window
    EXPECT_EQ(CNoxSize(1, 1), onHost.GetGridSize());
    EXPECT_EQ(100, onHost.GetWidth(0));
    EXPECT_EQ(20, onHost.GetHeight(0));
    EXPECT_EQ(host.GetFont(), onHost.GetFont());
    // For a child window GetMenu returns the control ID, so this confirms that the last Create
    // argument reached the window.
    EXPECT_EQ(5, (int)(INT_PTR)::GetMenu(onHost.GetHWnd()));
    // The mask combines WS_CHILD, WS_VISIBLE, WS_CLIPSIBLINGS and WS_CLIPCHILDREN; all four must
    // be set, while other style bits are ignored.
    EXPECT_EQ((DWORD)0x56000000, (DWORD)::GetWindowLongW(onHost.GetHWnd(), GWL_STYLE) & 0x56000000u);
    // Selection by lines, single, not extended, whatever was asked for.
    EXPECT_TRUE(onHost.GetAutoSelectionEnabled());
    EXPECT_TRUE(onHost.GetSelectionModeLine());
    EXPECT_FALSE(onHost.GetSelectionModeMulti());
    EXPECT_FALSE(onHost.GetSelectionModeExtended());
    ASSERT_TRUE(onHandle.Create(host.GetHWnd(), CNoxRect(0, 0, 200, 100), 0, 6));
    EXPECT_EQ(CNoxSize(0, 0), onHandle.GetGridSize());
    // A grid needs at least one column; after the refusal the same object can still be given a
    // valid size.
    EXPECT_FALSE(onHandle.CreateGrid(0, 3, 10, 10));
    EXPECT_TRUE(onHandle.CreateGrid(2, 3, 10, 10));
    EXPECT_STREQ("CNoxGrid Size: 2x3", onHandle.ToString().c_str());
    EXPECT_STREQ("CNoxGrid", onHandle.GetClass().c_str());
    EXPECT_NE(nullptr, CNoxGrid::GetSortCursor());
    // Three grids are alive here, counting the refused one, as the count follows objects and not
    // windows. The test asks for at least three because other instances may exist.
    EXPECT_GE(CNoxGrid::GetRunningInstances(), 3);
    CNoxGrid noWindow;
    EXPECT_FALSE(noWindow.CreateGrid(2, 2, 10, 10));
    host.Destroy();
}

// Inserting and removing rows and columns: each cell keeps its text,
// attributes and item list, the display orders name the same cells by their
// new storage indexes, and merged blocks follow their cells.
TEST(NoxGridModel, AddingAndRemovingKeepsCellsOrdersAndBlocksConsistent)
{
    GridFixture f;
    ASSERT_TRUE(f.Make(4, 3));
    CNoxGrid& g = f.grid;
    CNoxArray<CNoxDataObject> items;
    items.Add(CNoxDataObject(CNoxString("Eins"), nullptr));
    g.GetCell(2, 1)->SetUserAttribText("Einheit", "mm");
    g.SetCellData(3, 2, &items);
    // The last two arguments count the extra columns and rows beyond the owner cell, so 1, 1 makes
    // a block of two by two.
    ASSERT_TRUE(g.Connect(2, 0, 1, 1)); // columns 2..3, rows 0..1
    g.MoveLogicCol(3, 0);                // display: 3 0 1 2
    EXPECT_EQ("3 0 1 2", GridFixture::Order(g.GetLogicColOrder()));

    // A column inserted inside the grid at storage 1.
    EXPECT_EQ(1, g.AddCol(1, 30));
    EXPECT_EQ(5, g.GetColCount());
    // The new column shows at the display position of its storage index.
    EXPECT_EQ("4 1 0 2 3", GridFixture::Order(g.GetLogicColOrder()));
    EXPECT_EQ("3,0  0,0 1,0 2,0", f.Row(0));
    // Everything tied to a storage column at or after 1 moves along: the attribute from (2,1) to
    // (3,1), the item list from (3,2) to (4,2) and the block owner from (2,0) to (3,0).
    EXPECT_STREQ("mm", g.GetCell(3, 1)->GetUserAttribText("Einheit").c_str());
    EXPECT_EQ(&items, g.GetCellData(4, 2));
    CNoxSize span;
    EXPECT_FALSE(g.GetConnected(2, 0, nullptr));
    ASSERT_TRUE(g.GetConnected(3, 0, &span));
    EXPECT_EQ(CNoxSize(1, 1), span);
    EXPECT_EQ(CNoxSize(100, 40), g.GetCellSize(3, 0));
    EXPECT_EQ(30, g.GetWidth(1));

    // A row inserted at storage 0.
    EXPECT_EQ(0, g.AddRow(0, 25));
    EXPECT_EQ(4, g.GetRowCount());
    EXPECT_EQ("0 1 2 3", GridFixture::Order(g.GetLogicRowOrder()));
    // Display column 2 is storage column 0 at this point. The leading space comes from the new
    // row's empty text.
    EXPECT_EQ(" 0,0 0,1 0,2", f.Col(2));
    EXPECT_EQ(25, g.GetHeight(0));
    EXPECT_STREQ("mm", g.GetCell(3, 2)->GetUserAttribText("Einheit").c_str());
    EXPECT_EQ(&items, g.GetCellData(4, 3));
    EXPECT_TRUE(g.GetConnected(3, 1, nullptr));
    EXPECT_FALSE(g.GetConnected(3, 0, nullptr));

    // Removing the new column and row puts everything back.
    EXPECT_EQ(-1, g.RemoveCol(5));
    EXPECT_EQ(-1, g.RemoveRow(-1));
    EXPECT_EQ(4, g.RemoveCol(1));
    EXPECT_EQ(3, g.RemoveRow(0));
    EXPECT_EQ("3 0 1 2", GridFixture::Order(g.GetLogicColOrder()));
    EXPECT_EQ("3,0 0,0 1,0 2,0", f.Row(0));
    EXPECT_STREQ("mm", g.GetCell(2, 1)->GetUserAttribText("Einheit").c_str());
    EXPECT_EQ(&items, g.GetCellData(3, 2));
    EXPECT_EQ(CNoxSize(100, 40), g.GetCellSize(2, 0));

    // Removing a cell with an item list drops the list's entry; removing a
    // column of a block shrinks it, removing its last column ends it.
    EXPECT_EQ(1, f.grid.CellDataCount());
    // Storage row 2 holds the cell (3,2) that carries the item list, so the count of entries falls
    // from one to zero. The array itself belongs to the test.
    EXPECT_EQ(2, g.RemoveRow(2));
    EXPECT_EQ(0, f.grid.CellDataCount());
    EXPECT_EQ(3, g.RemoveCol(3));
    EXPECT_EQ("0 1 2", GridFixture::Order(g.GetLogicColOrder()));
    // The block covered columns 2 and 3; without column 3 it has no extra column left but keeps
    // its extra row, hence the span (0,1).
    ASSERT_TRUE(g.GetConnected(2, 0, &span));
    EXPECT_EQ(CNoxSize(0, 1), span);
    EXPECT_EQ(2, g.RemoveCol(2));
    EXPECT_EQ(0, g.GetConnectedCount());
    EXPECT_EQ("0,1 1,1", f.Row(1));
    // Appending returns the new storage index and shows it last.
    EXPECT_EQ(2, g.AddCol(-1, 10));
    EXPECT_EQ(2, g.AddRow(7, 10));
    EXPECT_EQ(6, g.AddCols(3, 10));
    EXPECT_EQ(4, g.AddRows(1, 10));
    EXPECT_EQ("0 1 2 3 4 5", GridFixture::Order(g.GetLogicColOrder()));
    EXPECT_EQ("0 1 2 3", GridFixture::Order(g.GetLogicRowOrder()));
    f.host.Destroy();
}

TEST(NoxGridModel, MergedBlockOfThreeColumnsGivesTheOwnerTheWholeSize)
{
    GridFixture f;
    ASSERT_TRUE(f.Make(4, 3));
    CNoxGrid& g = f.grid;
    // Two extra columns and no extra row merge columns 0 to 2 of row 1. The owner reports 3 x 50 =
    // 150 wide, and the covered cells report zero size.
    ASSERT_TRUE(g.Connect(0, 1, 2, 0));
    EXPECT_EQ(CNoxSize(150, 20), g.GetCellSize(0, 1));
    EXPECT_EQ(CNoxSize(0, 0), g.GetCellSize(1, 1));
    EXPECT_EQ(CNoxSize(0, 0), g.GetCellSize(2, 1));
    EXPECT_EQ(CNoxSize(50, 20), g.GetCellSize(3, 1));
    EXPECT_EQ(CNoxSize(150, 20), g.GetCellSizeLogic(0, 1));
    // A covered cell cannot start a block; an overlapping block whose
    // top-left cell is free is taken, and the later block decides.
    EXPECT_FALSE(g.Connect(2, 1, 1, 0));
    EXPECT_EQ(1, g.GetConnectedCount());
    EXPECT_TRUE(g.Connect(1, 0, 0, 1));
    EXPECT_EQ(CNoxSize(50, 40), g.GetCellSize(1, 0));
    EXPECT_EQ(CNoxSize(0, 0), g.GetCellSize(1, 1));
    CNoxSize span;
    // GetConnected also answers for a covered cell, with the span of the block that decides there.
    // Cell (1,1) lies in both blocks and reports the one added last.
    ASSERT_TRUE(g.GetConnected(1, 1, &span));
    EXPECT_EQ(CNoxSize(0, 1), span);
    // Disconnect accepts a covered cell too and removes one block per call. The later block goes
    // first, which brings the earlier one back into force at (1,1).
    g.Disconnect(1, 1);
    ASSERT_TRUE(g.GetConnected(1, 1, &span));
    EXPECT_EQ(CNoxSize(2, 0), span);
    g.Disconnect(2, 1);
    EXPECT_EQ(0, g.GetConnectedCount());
    EXPECT_EQ(CNoxSize(50, 20), g.GetCellSize(1, 1));
    // A cell outside the grid gives the same zero size as a covered cell, so the size alone cannot
    // tell the two apart.
    EXPECT_EQ(CNoxSize(0, 0), g.GetCellSize(9, 9));
    f.host.Destroy();
}

// Position 0 maps like every other position.
TEST(NoxGridModel, LogicIdsMapEveryDisplayPositionIncludingTheFirst)
{
    GridFixture f;
    ASSERT_TRUE(f.Make(3, 3));
    CNoxGrid& g = f.grid;
    EXPECT_EQ(0, g.GetColLogicID(0));
    g.MoveLogicCol(2, 0); // display 2 0 1
    // The target counts positions before the move, so with three rows 3 means behind the last one.
    // That makes 0 to 3 valid targets, while sources end at 2.
    g.MoveLogicRow(0, 3); // display 1 2 0
    EXPECT_EQ(2, g.GetColLogicID(0));
    EXPECT_EQ(1, g.GetRowLogicID(0));
    EXPECT_EQ(0, g.GetRowLogicID(2));
    EXPECT_EQ(CNoxPoint(2, 1), g.GetCellLogicID(0, 0));
    EXPECT_EQ(CNoxPoint(2, 1), g.GetAbsolutCellByLogicCell(0, 0));
    EXPECT_EQ(-1, g.GetColLogicID(3));
    EXPECT_EQ(-1, g.GetColLogicID(-1));
    // Each axis is mapped separately: the bad column gives -1 while the row still maps to storage
    // row 1.
    EXPECT_EQ(CNoxPoint(-1, 1), g.GetCellLogicID(3, 0));
    // The order calls are the inverse of the logic calls: storage column 2 is shown at position 0,
    // and storage row 0 at position 2.
    EXPECT_EQ(0, g.GetColOrderID(2));
    EXPECT_EQ(2, g.GetRowOrderID(0));
    EXPECT_EQ(-1, g.GetColOrderID(7));
    EXPECT_EQ(CNoxPoint(0, 2), g.GetLogicCellByAbsoluteCell(2, 0));
    EXPECT_STREQ("2,1", g.GetCellLogic(0, 0)->GetText().c_str());
    EXPECT_EQ(CNoxPoint(0, 2), g.GetCell(2, 0)->GetLogicID());
    EXPECT_EQ(CNoxPoint(2, 0), g.GetCell(2, 0)->GetAbsoluteID());
    EXPECT_EQ(nullptr, g.GetCellSafeLogic(3, 0));
    EXPECT_EQ(nullptr, g.GetCellSafe(0, 3));
    EXPECT_FALSE(g.IsCellValid(CNoxPoint(-1, 0)));
    // A move to a bad place changes nothing.
    g.MoveLogicCol(0, 4);
    g.MoveLogicCol(3, 0);
    EXPECT_EQ(2, g.GetColLogicID(0));
    // Hit testing walks the display order.
    EXPECT_EQ(CNoxPoint(1, 2), g.GetLogicCellByPoint(CNoxPoint(60, 45)));
    EXPECT_EQ(CNoxPoint(-1, -1), g.GetLogicCellByPoint(CNoxPoint(-1, 400)));
    f.host.Destroy();
}

TEST(NoxGridModel, AttributesAndTheirReservedKeys)
{
    GridFixture f;
    ASSERT_TRUE(f.Make(1, 1));
    CNoxGridCell* c = f.grid.GetCell(0, 0);
    // Reading what was never set gives the empty value and keeps the entry.
    EXPECT_STREQ("", c->GetUserAttribText("Kommentar").c_str());
    EXPECT_EQ(0, c->GetUserAttribInt("Zahl"));
    EXPECT_EQ(nullptr, c->GetUserAttribData("Daten"));
    // The three reads above each left an entry behind, so reading an attribute changes the count.
    EXPECT_EQ(3, c->GetUserAttribCount());
    c->SetUserAttribInt("Zahl", 7);
    c->SetUserAttribText("zahl", "klein"); // keys are case-sensitive
    EXPECT_EQ(7, c->GetUserAttribInt("Zahl"));
    // The entry "Zahl" exists as a number, so reading it as text gives an empty string and adds no
    // entry. The fourth entry is the lower-case "zahl".
    EXPECT_STREQ("", c->GetUserAttribText("Zahl").c_str());
    EXPECT_EQ(4, c->GetUserAttribCount());
    struct
    {
        int in, stored;
    } progress[] = {{150, 100}, {-3, 0}, {0, 0}, {100, 100}, {42, 42}};
    for (auto& p : progress) {
        c->SetProgressPercent(p.in);
        EXPECT_EQ(p.stored, c->GetProgressPercent()) << p.in;
        EXPECT_EQ(p.stored, c->GetUserAttribInt("[*I_PROGRESS_PERC*]"));
    }
    // The literal is split before the "e" because a hex escape takes in all hex digits that
    // follow; joined up, \xdfe would be read as one character value too large for a char.
    c->SetTooltip("Hinweis zur Gr\xf6\xdf" "e");
    EXPECT_STREQ("Hinweis zur Gr\xf6\xdf" "e", c->GetUserAttribText("[*I_TOOLTIP*]").c_str());
    c->SetComboDropheight(120);
    EXPECT_EQ(120, c->GetUserAttribInt("[*I_CDH*]"));
    CNoxBitmap bitmap;
    c->SetBitmap(&bitmap);
    EXPECT_EQ(&bitmap, c->GetUserAttribData("[*I_CELLBITMAP*]"));
    // A copy takes text, state and design but no attribute list of its own.
    c->SetSelected(true);
    c->SetEnabled(false);
    CNoxGridCell copy(*c);
    EXPECT_TRUE(copy.GetSelected());
    EXPECT_FALSE(copy.GetEnabled());
    EXPECT_EQ(0, copy.GetUserAttribCount());
    c->SetEnabled(true);
    EXPECT_TRUE(c->GetEnabled());
    f.host.Destroy();
}

TEST(NoxGridModel, ActiveDesignComesFromCellThenColumnThenGrid)
{
    GridFixture f;
    ASSERT_TRUE(f.Make(2, 2));
    CNoxGrid& g = f.grid;
    CNoxGridCellDesign col, cell;
    EXPECT_EQ(g.GetGlobalDesign(), g.GetCell(0, 0)->GetActiveDesign());
    g.SetColDesign(0, &col);
    EXPECT_EQ(&col, g.GetCell(0, 1)->GetActiveDesign());
    // Column 0 already has a design, so this shows that the cell's own design wins over it.
    // Designs are compared by address, not by content.
    g.SetCellDesign(0, 1, &cell);
    EXPECT_EQ(&cell, g.GetCell(0, 1)->GetActiveDesign());
    EXPECT_EQ(&cell, g.GetCellDesign(0, 1));
    EXPECT_EQ(nullptr, g.GetColDesign(5));
    CNoxGridCellDesign red;
    red.BackgroundColor = 0x0000FF;
    g.SetGlobalDesign(&red);
    // Passing null does not reset the global design; the red background set just before stays in
    // force.
    g.SetGlobalDesign(nullptr);
    EXPECT_EQ((COLORREF)0x0000FF, g.GetGlobalDesign()->BackgroundColor);
    // Defaults of a design and of the header look.
    CNoxGridCellDesign d;
    EXPECT_EQ(0x0AULL, d.Style.GetFlags());
    EXPECT_EQ((COLORREF)0x606080, d.SelectedBackgroundColor);
    EXPECT_EQ(10, d.CornerSize);
    EXPECT_EQ(0x0000000200000000ULL | 0x0458000FULL, g.GetHeaderDesign()->Style.GetFlags());
    EXPECT_EQ((COLORREF)0xA9E2F3, g.GetHeaderDesign()->BackgroundColor);
    g.MakeListGrid(nullptr);
    EXPECT_EQ(CNoxSize(0, 1), g.GetFrozen());
    // Column 1 has no design of its own, so the header design found in its top cell comes from
    // MakeListGrid.
    EXPECT_EQ(g.GetHeaderDesign(), g.GetCell(1, 0)->GetActiveDesign());
    f.host.Destroy();
}

// Each option changes its own bit and nothing else.
TEST(NoxGridModel, EachOptionChangesOnlyItsBit)
{
    GridFixture f;
    ASSERT_TRUE(f.Make(1, 1));
    CNoxGrid& g = f.grid;
    struct Option
    {
        const char* name;
        unsigned long long bit;
        void (*set)(CNoxGrid&, bool);
        // Set where the bit means the feature is off, as with NOXGO_NOAUTOSCROLLBARS: switching
        // the feature on must clear the bit.
        bool inverse;
    } options[] = {
        {"AutoScrollbars", NOXGO_NOAUTOSCROLLBARS, [](CNoxGrid& x, bool on) { x.SetAutoScrollbarsEnabled(on); }, true},
        {"ShowCellFocus", NOXGO_SHOWCELLFOCUS, [](CNoxGrid& x, bool on) { x.SetShowCellFocus(on); }, false},
        {"AutoSelection", NOXGO_AUTOSELECTION, [](CNoxGrid& x, bool on) { x.SetAutoSelectionEnabled(on); }, false},
        {"Keyboard", NOXGO_KEYBOARDAUTOMATION, [](CNoxGrid& x, bool on) { x.SetKeyboardautomationEnabled(on); },
         false},
        {"MouseTracking", NOXGO_MOUSETRACKING, [](CNoxGrid& x, bool on) { x.SetMouseTrackingEnabled(on); }, false},
        {"LockUpdate", NOXGO_LOCKUPDATE, [](CNoxGrid& x, bool on) { x.LockUpdate(on); }, false},
        {"Line", NOXGO_SEL_LINE, [](CNoxGrid& x, bool on) { x.SetSelectionMode(on, false, false); }, false},
    };
    for (const Option& o : options) {
        // Starting from off gives a known state whatever the default was. The XOR of both readings
        // then holds exactly the bits that changed, and the last comparison proves that switching
        // off again restores the whole value.
        o.set(g, false);
        unsigned long long off = g.GetOptions();
        o.set(g, true);
        unsigned long long on = g.GetOptions();
        EXPECT_EQ(o.bit, off ^ on) << o.name;
        EXPECT_EQ(o.inverse ? 0ULL : o.bit, on & o.bit) << o.name;
        o.set(g, false);
        EXPECT_EQ(off, g.GetOptions()) << o.name;
    }
    g.SetSelectionMode(false, true, true);
    EXPECT_EQ(NOXGO_SEL_MULTI | NOXGO_SEL_EXTENDED,
              g.GetOptions() & (NOXGO_SEL_LINE | NOXGO_SEL_MULTI | NOXGO_SEL_EXTENDED));
    EXPECT_TRUE(g.GetSelectionModeMulti() && g.GetSelectionModeExtended() && !g.GetSelectionModeLine());
    // Clamped settings.
    g.SetMoveTransparence(120.0);
    EXPECT_DOUBLE_EQ(100.0, g.GetMoveTransparence());
    g.SetMoveTransparence(-5.0);
    EXPECT_DOUBLE_EQ(0.0, g.GetMoveTransparence());
    // Width and height are clamped separately: -4 becomes 0 and 7 is kept.
    g.SetMinCellDragSize(CNoxSize(-4, 7));
    EXPECT_EQ(CNoxSize(0, 7), g.GetMinCellDragSize());
    EXPECT_EQ(CNoxSize(100, 20), g.GetScrollLineSize());
    EXPECT_EQ(3, g.GetResizeRecognitionSpace());
    EXPECT_EQ('*', g.GetpasswordChar());
    EXPECT_EQ((unsigned short)0xFFFF, g.GetSelectedLine());
    // Two columns and one row are frozen, and a cell counts as frozen if either applies: column 1
    // is below 2, row 0 is below 1, while (2,1) meets neither. The check works on the counts
    // alone, as this grid has a single cell.
    g.SetFrozen(2, 1);
    EXPECT_TRUE(g.GetFrozen(1, 5));
    EXPECT_TRUE(g.GetFrozen(5, 0));
    EXPECT_FALSE(g.GetFrozen(2, 1));
    f.host.Destroy();
}
