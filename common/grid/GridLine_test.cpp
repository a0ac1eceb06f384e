/*
 * Checks how a line keeps its entries, sets up new cells, scrolls them and lays them out. The
 * first five tests drive a separate CGridLine that uses a grid's tables without being put into
 * that grid, so entries can be inserted and removed freely. The two layout tests work on a grid
 * attached to a hidden host instead, because Redraw fetches the cells it places from the grid.
 */
#include "GridTestUtil.h"
#include "QorGrid.h"
#include <gtest/gtest.h>

namespace {

// A line of its own on a grid of one line (the line's cells take their
// height from the grid's line 0).
struct LineOnGrid
{
    // Declared before the line and so destroyed after it: the line and its cells hold pointers to
    // the grid.
    CQorGrid grid;
    CGridLine line;
    LineOnGrid()
    {
        // The table has to exist before the first insertion, as a new cell reads the height at
        // index 0. It starts with one width of 80 and one height of 40, which the expectations
        // below build on.
        grid.CreateTable(1, 1);
        line.SetParent(&grid);
    }
    std::vector<CQorGridCell*> Cells()
    {
        std::vector<CQorGridCell*> out;
        for (int x = 0; x < line.GetCount(); ++x)
            out.push_back(line.GetCellPointer(x));
        return out;
    }
};

} // namespace

TEST(GridLine, InsertKeepsTheCellsInOrder)
{
    LineOnGrid g;
    g.line.InsertCell(-1, 0, nullptr);
    CQorGridCell* a = g.line.GetCellPointer(0);
    g.line.InsertCell(-1, 0, nullptr);
    CQorGridCell* c = g.line.GetCellPointer(1);
    // The entries go from a, c to a, b, c and then to first, a, b, c: an insertion pushes those
    // from x on one place up.
    g.line.InsertCell(1, 0, nullptr);
    CQorGridCell* b = g.line.GetCellPointer(1);
    g.line.InsertCell(0, 0, nullptr);
    CQorGridCell* first = g.line.GetCellPointer(0);
    EXPECT_EQ((std::vector<CQorGridCell*>{first, a, b, c}), g.Cells());

    // Outside 0 .. count: nothing happens.
    g.line.InsertCell(-2, 0, nullptr);
    g.line.InsertCell(5, 0, nullptr);
    EXPECT_EQ(4, g.line.GetCount());
    EXPECT_EQ(nullptr, g.line.GetCellPointer(4));
    EXPECT_EQ(nullptr, g.line.GetCellPointer(-1));
}

TEST(GridLine, NewCellsGetTheGridsDefaults)
{
    LineOnGrid g;
    // Set after CreateTable, so row 0 keeps its 80 and only row 1, added by the second insertion,
    // gets 120.
    g.grid.SetCreationWidth(120);
    g.grid.SetCellStandard(QGS_STANDARD | QGS_FRAME_RIGHT, 0x00EEEEEE, 0x00111111, 0x00222222);
    g.line.InsertCell(-1, 0, nullptr);
    g.line.InsertCell(-1, 0, nullptr);
    ASSERT_EQ(2, g.grid.GetCols()) << "a row the width table lacks gets the creation width";
    EXPECT_EQ(120, g.grid.GetWidthTable().GetAt(1));
    CQorGridCell* cell = g.line.GetCellPointer(1);
    EXPECT_EQ(QGS_STANDARD | QGS_FRAME_RIGHT, cell->GetStyle());
    EXPECT_EQ((COLORREF)0x00EEEEEE, cell->GetBkColor());
    EXPECT_EQ((COLORREF)0x00111111, cell->GetFrameColor());
    EXPECT_EQ((COLORREF)0x00222222, cell->GetTextColor());
    EXPECT_EQ(CSize(120, 40), CSize(cell->GetWidth(), cell->GetHeight()));
    EXPECT_EQ(80, cell->GetPosX()) << "behind the first row of 80";
    EXPECT_EQ(0, cell->GetPosY());
    EXPECT_EQ(1, cell->GetX());
    EXPECT_EQ(&g.grid, cell->GetParent());
    EXPECT_STREQ(L"Arial", cell->GetCellFont().lfFaceName);
    EXPECT_TRUE(cell->IsFlagSet(QGF_CHANGED));
    // Window ids keep rising across cells and grids.
    CQorGrid other;
    other.CreateTable(1, 1);
    // No other cell is created between the two insertions, so their ids differ by exactly one.
    EXPECT_EQ(g.line.GetCellPointer(0)->GetWinID() + 1, cell->GetWinID());
    EXPECT_GT(other.GetCellPointer(0, 0)->GetWinID(), cell->GetWinID());
    EXPECT_GE(cell->GetWinID(), 100000u);
}

// The line ends up with three entries against two widths, since the insertion at 0 finds a width
// there already. Entry 2 is therefore NULL but has no width, and CreateCell throws when it reads
// the table at 2.
TEST(GridLine, VirtualInsertAddsWidth80)
{
    LineOnGrid g;
    g.grid.SetCreationWidth(120);
    g.line.InsertCell(-1, 0, nullptr);
    CQorGridCell* a = g.line.GetCellPointer(0);
    g.line.InsertVirtualCell(-1);
    g.line.InsertVirtualCell(0);
    g.line.InsertVirtualCell(7);
    EXPECT_EQ((std::vector<CQorGridCell*>{nullptr, a, nullptr}), g.Cells());
    // Only the append went beyond the width table; it added 80, not 120.
    ASSERT_EQ(2, g.grid.GetCols());
    EXPECT_EQ(80, g.grid.GetWidthTable().GetAt(1));

    g.line.CreateCell(0, 0);
    CQorGridCell* made = g.line.GetCellPointer(0);
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(80, made->GetWidth());
    EXPECT_EQ(0, made->GetX());
    g.line.CreateCell(0, 0);
    EXPECT_EQ(made, g.line.GetCellPointer(0)) << "a real entry stays";
    // A virtual entry beyond the width table cannot be dressed.
    EXPECT_THROW(g.line.CreateCell(2, 0), CInvalidArgException*);
}

TEST(GridLine, DeleteKeepsTheLengthRemoveShortens)
{
    LineOnGrid g;
    for (int i = 0; i < 4; ++i)
        g.line.InsertCell(-1, 0, nullptr);
    std::vector<CQorGridCell*> cells = g.Cells();
    g.line.DeleteCell(1);
    EXPECT_EQ((std::vector<CQorGridCell*>{cells[0], nullptr, cells[2], cells[3]}), g.Cells());
    g.line.RemoveRow(2);
    EXPECT_EQ((std::vector<CQorGridCell*>{cells[0], nullptr, cells[3]}), g.Cells());
    // Index 1 is the NULL entry left by DeleteCell; deleting a null pointer does nothing, so just
    // the entry goes.
    g.line.RemoveRow(1);
    EXPECT_EQ((std::vector<CQorGridCell*>{cells[0], cells[3]}), g.Cells());
    g.line.DeleteCell(9);
    g.line.RemoveRow(-1);
    EXPECT_EQ(2, g.line.GetCount());
    // One width comes from CreateTable and three from the insertions at 1, 2 and 3.
    EXPECT_EQ(4, g.grid.GetCols()) << "the width table is not touched";
}

TEST(GridLine, ReplaceLeavesFixedCellsWhereTheyAre)
{
    // One scroll from origin (0, 0) with the cell at (100, 100). Cells travel against the origin,
    // so an x of 10 takes the cell to 90.
    struct Case
    {
        int x, y;
        DWORD fixed;
        CPoint moved;
    } cases[] = {
        {10, 0, 0, CPoint(90, 100)},
        {10, 0, QGF_FIXED_Y, CPoint(90, 100)},       // dy is 0: a vertically fixed cell still moves
        {10, 0, QGF_FIXED_X, CPoint(100, 100)},
        {10, 5, QGF_FIXED_X, CPoint(100, 100)},      // fixed sideways: also stays vertically
        {10, 5, 0, CPoint(90, 95)},
        {0, 5, QGF_FIXED_X, CPoint(100, 95)},
    };
    for (const Case& c : cases) {
        // Each case needs a new line, since the remembered origin would otherwise carry over into
        // the next difference.
        LineOnGrid g;
        g.line.InsertCell(-1, 0, nullptr);
        g.line.InsertVirtualCell(-1);
        CQorGridCell* cell = g.line.GetCellPointer(0);
        cell->SetCellPos(100, 100);
        cell->SetFlag(c.fixed, true);
        g.line.Replace(c.x, c.y);
        EXPECT_EQ(c.moved, CPoint(cell->GetPosX(), cell->GetPosY())) << c.x << "," << c.y << " fixed " << c.fixed;
        // The origin is kept: the same origin again moves nothing.
        g.line.Replace(c.x, c.y);
        EXPECT_EQ(c.moved, CPoint(cell->GetPosX(), cell->GetPosY()));
    }
}

TEST(GridLine, MergedCellOverThreeRowsAndTwoLines)
{
    gridtest::HiddenHost host;
    CQorGrid grid;
    ASSERT_TRUE(host.Attach(grid));
    grid.CreateTable(4, 3);
    const int widths[] = {40, 80, 60, 30}, heights[] = {20, 25, 30};
    for (int x = 0; x < 4; ++x)
        grid.SetCellWidth(x, widths[x]);
    for (int y = 0; y < 3; ++y)
        grid.SetCellHeight(y, heights[y]);
    // The merge is built by hand: the master carries QGF_CONNECTED, the other five cells lose
    // QGF_SHOWN and name (0, 0) as their master.
    CQorGridCell* master = grid.GetCellPointer(0, 0);
    master->SetFlag(QGF_CONNECTED, true);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            if (x || y) {
                grid.GetCellPointer(x, y)->SetFlag(QGF_SHOWN, false);
                grid.GetCellPointer(x, y)->SetMaster(0, 0);
            }
    grid.Redraw();
    EXPECT_EQ(CSize(180, 45), CSize(master->GetWidth(), master->GetHeight()));
    EXPECT_EQ(CSize(180, 45), grid.GetConnectedSize(0, 0));
    CQorGridCell* covered = grid.GetCellPointer(2, 1);
    EXPECT_EQ(CSize(60, 25), CSize(covered->GetWidth(), covered->GetHeight())) << "covered cells keep their sizes";
    EXPECT_EQ(CPoint(40, 20), CPoint(grid.GetCellPointer(1, 1)->GetPosX(), grid.GetCellPointer(1, 1)->GetPosY()));
    EXPECT_EQ(CSize(30, 20), CSize(grid.GetCellPointer(3, 0)->GetWidth(), grid.GetCellPointer(3, 0)->GetHeight()));

    // Spoils the size on purpose: UpdateCellPos has to bring back the merged size without another
    // Redraw.
    master->SetCellSize(1, 1);
    master->UpdateCellPos();
    EXPECT_EQ(CSize(180, 45), CSize(master->GetWidth(), master->GetHeight()));
}

TEST(GridLine, RedrawPlacesCellsInDisplayOrder)
{
    gridtest::HiddenHost host;
    CQorGrid grid;
    ASSERT_TRUE(host.Attach(grid));
    grid.CreateTable(3, 2);
    grid.SetCellWidth(0, 40);
    grid.SetCellWidth(1, 80);
    grid.SetCellWidth(2, 60);
    CWordArray order;
    order.Add(1);
    order.Add(2);
    order.Add(0);
    ASSERT_TRUE(grid.SetXCellOrder(&order, true));
    // Indexed by stored row. Display order 1, 2, 0 puts row 1 at 0, row 2 at 80 and row 0 at 80 +
    // 60 = 140.
    const int left[] = {140, 0, 80};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            CQorGridCell* cell = grid.GetCellPointer(x, y);
            EXPECT_EQ(CPoint(left[x], y * 40), CPoint(cell->GetPosX(), cell->GetPosY())) << x << "," << y;
            EXPECT_FALSE(cell->IsFlagSet(QGF_CHANGED)) << "refreshed";
        }
}
