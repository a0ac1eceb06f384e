/*
 * Checks how a grid orders, places, virtualizes and chains its cells, with the expected numbers
 * worked out by hand. Rows run along x and lines along y, so CreateTable(3, 2) gives three rows
 * across and two lines down, and GetCols counts the rows. The GridOrder tests share a fixture
 * whose grid sits on a hidden window, while the table and chain tests use a bare grid. Tests
 * change the table through its public calls and read it back through layout strings, order arrays
 * and cell pointers.
 */
#include "GridTestUtil.h"
#include "QorGrid.h"
#include <gtest/gtest.h>

namespace {

CWordArray Words(std::initializer_list<int> values)
{
    CWordArray out;
    for (int v : values)
        out.Add((WORD)v);
    return out;
}

// Copies into a vector so that gtest can compare the order as a whole and print both sides when
// they differ.
std::vector<int> Ints(const CWordArray& words)
{
    std::vector<int> out;
    for (INT_PTR i = 0; i < words.GetSize(); ++i)
        out.push_back(words.GetAt(i));
    return out;
}

// Takes a non-const reference, so it needs a named array; a temporary would not bind.
std::vector<int> Ints(CNoxArray<int>& values)
{
    std::vector<int> out;
    for (int i = 0; i < values.GetSize(); ++i)
        out.push_back(values.GetAt(i));
    return out;
}

// Rows of widths 40, 80 and 60, two lines, on a window.
struct ThreeRows : public ::testing::Test
{
    gridtest::HiddenHost host;
    CQorGrid grid;
    void SetUp() override
    {
        // A fatal assertion leaves SetUp at once and gtest then skips the test body, so no test
        // runs on a grid without its window.
        ASSERT_TRUE(host.Attach(grid));
        grid.CreateTable(3, 2);
        // The widths all differ, so a misplaced row shows up in the left edges as well as in the
        // layout string.
        grid.SetCellWidth(0, 40);
        grid.SetCellWidth(1, 80);
        grid.SetCellWidth(2, 60);
        grid.Redraw();
    }
    std::vector<int> Widths() { return Ints(grid.GetWidthTable()); }
};

// Supplies a cell of its own for every virtual position.
class SupplyingGrid : public CQorGrid
{
public:
    CQorGridCell supplied;
    // (-1, -1) is no cell, which lets a test tell whether the hook was asked at all.
    CPoint asked = CPoint(-1, -1);
    // Hands out the same member cell whatever the position; tests compare its address to see that
    // the pointer came from here.
    CQorGridCell* OnInitVirtualCell(int x, int y) override
    {
        asked = CPoint(x, y);
        return &supplied;
    }
};

} // namespace

using GridOrder = ThreeRows;

TEST_F(GridOrder, SetXCellOrderGivesTheLayoutString)
{
    EXPECT_EQ(CString(L"0-40|1-80|2-60|"), grid.GetCellLayout());
    // Entry p names the row shown at position p: row 2 comes first, then row 0, then row 1.
    CWordArray order = Words({2, 0, 1});
    EXPECT_TRUE(grid.SetXCellOrder(&order, true));
    EXPECT_EQ(CString(L"2-60|0-40|1-80|"), grid.GetCellLayout());
    CWordArray read;
    grid.GetXCellOrder(&read);
    EXPECT_EQ((std::vector<int>{2, 0, 1}), Ints(read));
    // Indexed by row, not by position: row 2 stands at 0, row 0 behind it at 60 and row 1 at 60 +
    // 40 = 100.
    const int left[] = {60, 100, 0};
    for (int x = 0; x < 3; ++x)
        EXPECT_EQ(left[x], grid.GetCellPointer(x, 1)->GetPosX()) << "row " << x;
    // Here the argument is a display position. Position 3 is one past the last row and gives the
    // whole width, 60 + 40 + 80 = 180, while 5 lies beyond that and throws.
    EXPECT_EQ(60, grid.GetCellXPos(1));
    EXPECT_EQ(180, grid.GetCellXPos(3));
    // MFC throws its exceptions by pointer, so the expected type is a pointer too.
    EXPECT_THROW(grid.GetCellXPos(5), CInvalidArgException*);
}

TEST_F(GridOrder, SetXCellOrderRefusesWhatIsNoPermutation)
{
    // Starts from a changed order, so that a refused call falling back to 0, 1, 2 would be
    // noticed.
    CWordArray first = Words({2, 0, 1});
    ASSERT_TRUE(grid.SetXCellOrder(&first, true));
    // In turn: a row named twice, one entry too few, one too many, and row 3 in a table whose last
    // row is 2.
    for (CWordArray bad : {Words({0, 0, 1}), Words({0, 1}), Words({0, 1, 2, 3}), Words({0, 1, 3})}) {
        EXPECT_FALSE(grid.SetXCellOrder(&bad, true)) << ::testing::PrintToString(Ints(bad));
        EXPECT_EQ(CString(L"2-60|0-40|1-80|"), grid.GetCellLayout());
        EXPECT_EQ(0, grid.GetCellPointer(2, 1)->GetDisplayX()) << "no cell changed";
    }
    EXPECT_FALSE(grid.SetXCellOrder(nullptr, false));
}

TEST_F(GridOrder, LayoutStringOfAnotherLengthChangesNothing)
{
    // Two entries for three rows: the string is refused as a whole, so the widths 50 and 30 are
    // not taken over either.
    grid.SetCellLayout(L"1-50|0-30|", true);
    EXPECT_EQ(CString(L"0-40|1-80|2-60|"), grid.GetCellLayout());
    EXPECT_EQ((std::vector<int>{40, 80, 60}), Widths());
    grid.SetCellLayout(L"", true);
    EXPECT_EQ((std::vector<int>{40, 80, 60}), Widths());
}

TEST_F(GridOrder, LayoutStringRoundTripAfterRedraw)
{
    // Each entry is a row and its width, listed in display order. The width table stays sorted by
    // row, hence 70, 50, 30, and row 0 now stands last, at 50 + 30 = 80.
    grid.SetCellLayout(L"1-50|2-30|0-70|", true);
    EXPECT_EQ(CString(L"1-50|2-30|0-70|"), grid.GetCellLayout());
    EXPECT_EQ((std::vector<int>{70, 50, 30}), Widths());
    EXPECT_EQ(80, grid.GetCellPointer(0, 0)->GetPosX());
    EXPECT_EQ(0, grid.GetCellPointer(1, 1)->GetPosX());
    // Without a redraw the order follows at the next painting pass.
    grid.SetCellLayout(L"0-10|1-20|2-30|", false);
    // The new widths count at once while the order is still 1, 2, 0; the redraw then brings the
    // order as well.
    EXPECT_EQ(CString(L"1-20|2-30|0-10|"), grid.GetCellLayout());
    grid.Redraw();
    EXPECT_EQ(CString(L"0-10|1-20|2-30|"), grid.GetCellLayout());
}

TEST_F(GridOrder, PositionsAndIndexes)
{
    CWordArray order = Words({2, 0, 1});
    ASSERT_TRUE(grid.SetXCellOrder(&order, true));
    // From row to position: with the order 2, 0, 1 row 0 is shown at position 1.
    int x = 0, y = 1;
    grid.GetRealCellPos(x, y);
    EXPECT_EQ(CPoint(1, 1), CPoint(x, y));
    // A row that is not in the order gives -1, and y is mapped on its own.
    x = 9, y = 0;
    grid.GetRealCellPos(x, y);
    EXPECT_EQ(CPoint(-1, 0), CPoint(x, y));
    // The opposite direction, from position to row: position 0 shows row 2. An impossible position
    // throws here instead of giving -1.
    x = 0, y = 1;
    grid.GetCellIdByPos(x, y);
    EXPECT_EQ(CPoint(2, 1), CPoint(x, y));
    x = 3, y = 0;
    EXPECT_THROW(grid.GetCellIdByPos(x, y), CInvalidArgException*);

    // Lines by the top of their row-0 cells.
    grid.GetCellPointer(0, 0)->SetCellPosY(50);
    CWordArray lines;
    grid.GetYCellOrder(&lines);
    EXPECT_EQ((std::vector<int>{1, 0}), Ints(lines));
}

TEST(GridOrderPlain, EmptyGridHasEmptyOrders)
{
    CQorGrid grid;
    CWordArray order;
    grid.GetXCellOrder(&order);
    EXPECT_EQ(0, order.GetSize());
    int x = 0, y = 0;
    // Without any rows or lines the lookup answers -1 for both and does not throw, unlike the
    // filled grid above.
    grid.GetCellIdByPos(x, y);
    EXPECT_EQ(CPoint(-1, -1), CPoint(x, y));
    EXPECT_EQ(CString(), grid.GetCellLayout());
}

// ---- virtual cells ------------------------------------------------------------

TEST(GridVirtual, VirtualLineHasOneSlotPerRow)
{
    CQorGrid grid;
    grid.CreateTable(4, 3);
    CQorGridCell* below = grid.GetCellPointer(0, 2);
    grid.InsertVirtualGridLine(1);
    ASSERT_EQ(4, grid.GetRows());
    for (int x = 0; x < 4; ++x)
        EXPECT_TRUE(grid.IsCellVirtual(x, 1)) << x;
    EXPECT_FALSE(grid.IsCellVirtual(0, 0));
    EXPECT_FALSE(grid.IsCellVirtual(4, 1)) << "outside";
    EXPECT_FALSE(grid.IsCellVirtual(0, -1));
    EXPECT_EQ(40, grid.GetHeightTable().GetAt(1));
    EXPECT_EQ(below, grid.GetCellPointer(0, 3));
    EXPECT_EQ(3, below->GetY()) << "renumbered";
    // A virtual slot holds no cell, and without an override of the hook there is nothing to hand
    // out.
    EXPECT_EQ(nullptr, grid.GetCellPointer(2, 1));
    EXPECT_EQ(nullptr, grid.GetCellPointerEx(2, 1));

    // A position beyond the end is ignored, while -1 appends.
    grid.InsertVirtualGridLine(9);
    EXPECT_EQ(4, grid.GetRows());
    grid.InsertVirtualGridLine(-1);
    EXPECT_EQ(5, grid.GetRows());
    EXPECT_TRUE(grid.IsCellVirtual(3, 4));

    CQorGrid empty;
    empty.InsertVirtualGridLine(0);
    EXPECT_EQ(0, empty.GetRows()) << "a position needs lines";
    empty.InsertVirtualGridLine(-1);
    EXPECT_EQ(1, empty.GetRows());
    EXPECT_EQ(1, empty.GetCols()) << "one slot, width 80";
    EXPECT_EQ(80, empty.GetWidthTable().GetAt(0));
}

TEST(GridVirtual, VirtualRowIs80Wide)
{
    CQorGrid grid;
    // The creation width applies to the rows made by CreateTable; the virtual row gets 80 all the
    // same.
    grid.SetCreationWidth(120);
    grid.CreateTable(2, 3);
    CQorGridCell* right = grid.GetCellPointer(1, 2);
    grid.InsertVirtualGridRow(1);
    ASSERT_EQ(3, grid.GetCols());
    EXPECT_EQ((std::vector<int>{120, 80, 120}), Ints(grid.GetWidthTable()));
    for (int y = 0; y < 3; ++y)
        EXPECT_TRUE(grid.IsCellVirtual(1, y)) << y;
    EXPECT_EQ(right, grid.GetCellPointer(2, 2));
    EXPECT_EQ(2, right->GetX());

    CQorGrid empty;
    empty.InsertVirtualGridRow(0);
    EXPECT_EQ(0, empty.GetCols()) << "nothing without lines";
}

TEST(GridVirtual, CreateVirtualCellDressesFromTheRowDesign)
{
    CQorGrid grid;
    grid.CreateTable(3, 3);
    grid.SetCellWidth(0, 30);
    grid.SetFrozen(1, 2);
    ROWCELLDESIGN design = grid.GetRowCellDesign(1);
    design.style = QGS_STANDARD | QGS_EDIT;
    design.styleEx = (__int64)QGSX_DECIMAL;
    design.backgroundColor = 0x00C0FFC0;
    design.textColor = 0x00000080;
    design.frameColor = 0x00808080;
    // The font object only serves to fill the LOGFONT of the design with a height, a weight and a
    // face name.
    CFont font;
    font.CreateFont(20, 0, 0, 0, 700, 0, 0, 0, 0, 0, 0, 0, 0, L"Times New Roman");
    font.GetLogFont(&design.font);
    design.fontValid = true;
    grid.SetRowCellDesign(1, design);

    grid.VirtualizeCell(1, 2);
    ASSERT_TRUE(grid.IsCellVirtual(1, 2));
    CQorGridCell* cell = grid.CreateVirtualCell(1, 2);
    ASSERT_NE(nullptr, cell);
    EXPECT_EQ(cell, grid.GetCellPointer(1, 2));
    EXPECT_EQ(QGS_STANDARD | QGS_EDIT, cell->GetStyle());
    EXPECT_EQ(QGSX_DECIMAL, cell->GetStyleEx());
    EXPECT_EQ((COLORREF)0x00C0FFC0, cell->GetBkColor());
    EXPECT_EQ((COLORREF)0x00000080, cell->GetTextColor());
    EXPECT_EQ((COLORREF)0x00808080, cell->GetFrameColor());
    EXPECT_STREQ(L"Times New Roman", cell->GetCellFont().lfFaceName);
    EXPECT_EQ(700, cell->GetCellFont().lfWeight);
    EXPECT_FALSE(cell->IsFlagSet(QGF_FIXED_X));
    EXPECT_FALSE(cell->IsFlagSet(QGF_FIXED_Y));
    // The new cell is placed as well: its left edge is the width of row 0, its top is two lines of
    // 40.
    EXPECT_EQ(CPoint(30, 80), CPoint(cell->GetPosX(), cell->GetPosY()));

    grid.VirtualizeCell(0, 1);
    CQorGridCell* frozen = grid.CreateVirtualCell(0, 1);
    ASSERT_NE(nullptr, frozen);
    EXPECT_TRUE(frozen->IsFlagSet(QGF_FIXED_X | QGF_FIXED_Y));

    EXPECT_EQ(nullptr, grid.CreateVirtualCell(0, 0)) << "a cell exists";
    EXPECT_EQ(nullptr, grid.CreateVirtualCell(3, 0)) << "outside";
    EXPECT_EQ(nullptr, grid.CreateVirtualCell(0, -1));
}

TEST(GridVirtual, VirtualizeRowAndLine)
{
    CQorGrid grid;
    grid.CreateTable(3, 3);
    grid.VirtualizeRow(2);
    grid.VirtualizeLine(0);
    // A cell is virtual if its row or its line was virtualized, so (2, 0), which got both calls,
    // still counts as one virtual cell.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(x == 2 || y == 0, grid.IsCellVirtual(x, y)) << x << "," << y;
    grid.VirtualizeCell(7, 7);
    grid.VirtualizeLine(-1);
    EXPECT_EQ(3, grid.GetCols());
}

TEST(GridVirtual, TheHookSuppliesVirtualCells)
{
    SupplyingGrid grid;
    grid.CreateTable(2, 2);
    grid.VirtualizeCell(1, 0);
    EXPECT_EQ(&grid.supplied, grid.GetCellPointer(1, 0));
    EXPECT_EQ(CPoint(1, 0), grid.asked);
    EXPECT_EQ(nullptr, grid.GetCellPointerEx(1, 0)) << "without the hook";
    EXPECT_EQ(nullptr, grid.GetCellPointerQuick(1, 0));
    EXPECT_EQ(nullptr, grid.GetCellPointer(2, 0)) << "outside: no hook";
    EXPECT_THROW(grid.GetCellPointerQuick(2, 0), CInvalidArgException*);

    grid.FlipRowCol(true);
    grid.asked = CPoint(-1, -1);
    EXPECT_EQ(&grid.supplied, grid.GetCellPointer(0, 1)) << "flipped: line first";
    EXPECT_EQ(CPoint(1, 0), grid.asked);
    EXPECT_EQ(nullptr, grid.GetCellPointerEx(0, 1));
    EXPECT_FALSE(grid.IsCellVirtual(0, 1)) << "the flip is not applied";
    EXPECT_TRUE(grid.IsCellVirtual(1, 0));
}

TEST(GridVirtual, ResetEmptiesTheGridAndItsWindows)
{
    gridtest::HiddenHost host;
    CQorGrid grid;
    ASSERT_TRUE(host.Attach(grid));
    grid.CreateTable(3, 2);
    CWordArray order = Words({1, 0, 2});
    ASSERT_TRUE(grid.SetXCellOrder(&order, false));
    ASSERT_NE(nullptr, grid.GetGridWnd());
    // The handle is read before Reset, since afterwards the grid has no window object left to ask.
    HWND child = grid.GetGridWnd()->GetSafeHwnd();
    ASSERT_TRUE(::IsWindow(child));
    grid.Reset();
    EXPECT_EQ(0, grid.GetRows());
    EXPECT_EQ(0, grid.GetCols());
    EXPECT_EQ(CString(), grid.GetCellLayout());
    EXPECT_EQ(nullptr, grid.GetGridWnd());
    EXPECT_FALSE(::IsWindow(child));
    EXPECT_EQ(nullptr, grid.GetSafeHwnd()) << "a new Create is needed";
}

// ---- the table --------------------------------------------------------------

TEST(GridTable, InsertLineErrors)
{
    CQorGrid grid;
    EXPECT_EQ(-1, grid.InsertLine(0));
    // Reading the error also clears it, so the second call gives 0.
    EXPECT_EQ(1, grid.GetLastError());
    EXPECT_EQ(0, grid.GetLastError());
    grid.CreateTable(2, 3);
    // With three lines the positions 0 to 3 are accepted, 3 meaning behind the last line.
    EXPECT_EQ(-1, grid.InsertLine(5));
    EXPECT_EQ(2, grid.GetLastError());
    EXPECT_EQ(3, grid.InsertLine(3)) << "at the end";
    EXPECT_EQ(4, grid.GetRows());
    EXPECT_EQ(-1, CQorGrid().InsertRow(-1)) << "no lines";
}

TEST(GridTable, CreateTableGivesStandardCells)
{
    CQorGrid grid;
    grid.CreateTable(3, 2);
    EXPECT_EQ(3, grid.GetCols());
    EXPECT_EQ(2, grid.GetRows());
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            CQorGridCell* cell = grid.GetCellPointer(x, y);
            ASSERT_NE(nullptr, cell);
            EXPECT_EQ(QGS_STANDARD, cell->GetStyle());
            EXPECT_EQ((COLORREF)0x00FFFFFF, cell->GetBkColor());
            EXPECT_EQ(CPoint(x, y), CPoint(cell->GetDisplayX(), cell->GetDisplayY()));
            EXPECT_EQ(CPoint(x, y), CPoint(cell->GetX(), cell->GetY()));
        }
}

// ---- chained lines ------------------------------------------------------------

TEST(GridChain, ChainedLinesStayBehindTheirMaster)
{
    CQorGrid grid;
    grid.CreateTable(2, 5);
    grid.ChainLineTo(3, 2);
    grid.ChainLineTo(4, 2);
    CNoxArray<int> chained;
    EXPECT_EQ(2, grid.GetChainedToTargetLine(2, chained));
    EXPECT_EQ((std::vector<int>{4, 3}), Ints(chained)) << "from the last line to the first";
    EXPECT_EQ(2, grid.GetChainedToLine(3));
    EXPECT_EQ(-1, grid.GetChainedToLine(2));

    CQorGridCell* master = grid.GetCellPointer(0, 2);
    grid.InsertLine(0);
    grid.InsertLine(1);
    ASSERT_EQ(master, grid.GetCellPointer(0, 4));
    EXPECT_EQ(2, grid.GetChainedToTargetLine(4, chained));
    EXPECT_EQ((std::vector<int>{6, 5}), Ints(chained));
    EXPECT_EQ(0, grid.GetChainedToTargetLine(2, chained)) << "nothing chained to the line now at 2";
    EXPECT_EQ(4, grid.GetChainedToLine(5));
    EXPECT_EQ(4, grid.GetCellPointer(1, 6)->GetChainTarget()) << "every cell of the line";

    grid.InsertVirtualGridLine(3);
    ASSERT_EQ(master, grid.GetCellPointer(0, 5));
    // The comma expression fills the array before Ints reads it, within one argument.
    EXPECT_EQ((std::vector<int>{7, 6}), (grid.GetChainedToTargetLine(5, chained), Ints(chained)))
        << "a virtual line before the master moves the chain too";

    grid.InsertLine(-1);
    grid.InsertLine(8);
    EXPECT_EQ(2, grid.GetChainedToTargetLine(5, chained)) << "lines behind the chain change nothing";
    EXPECT_EQ((std::vector<int>{7, 6}), Ints(chained));
}

TEST(GridChain, BadLinesAndVirtualFirstCells)
{
    CQorGrid grid;
    grid.CreateTable(2, 3);
    EXPECT_THROW(grid.ChainLineTo(3, 0), CInvalidArgException*);
    EXPECT_THROW(grid.ChainLineTo(0, -1), CInvalidArgException*);
    EXPECT_THROW(grid.GetChainedToLine(5), CInvalidArgException*);
    // The row-0 cell decides whether a line can be chained or be a target, so making it virtual
    // blocks both roles.
    grid.VirtualizeCell(0, 1);
    grid.ChainLineTo(1, 0);
    EXPECT_EQ(-1, grid.GetCellPointer(1, 1)->GetChainTarget()) << "row-0 cell virtual: nothing happens";
    EXPECT_EQ(-1, grid.GetChainedToLine(1));
    grid.ChainLineTo(2, 1);
    EXPECT_EQ(-1, grid.GetCellPointer(0, 2)->GetChainTarget()) << "the target's row-0 cell is virtual";
    CNoxArray<int> chained;
    EXPECT_EQ(0, grid.GetChainedToTargetLine(-1 + 1, chained));
}
