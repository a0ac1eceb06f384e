// The cell's own rectangle tests, the release after a double-click fit, the
// text joined into one line, and the presses on a tree grid's title buttons
// and expand boxes, without real input.
#include "GridTestUtil.h"
#include "QorGrid.h"
#include "TestMsgSequence.h"
#include <gtest/gtest.h>
#include <string>

namespace {

class CReleaseGrid : public CQorGrid
{
public:
    TestMsgSequence hooks;
    bool acceptUp = true;
    bool GridLButtonUp(UINT, CPoint, int x, int y) override
    {
        hooks.Add("GridLButtonUp " + std::to_string(x) + "," + std::to_string(y));
        return acceptUp;
    }
    void GridMouseWheel(UINT, short delta, CPoint point) override
    {
        hooks.Add("GridMouseWheel " + std::to_string(delta) + " " + std::to_string(point.x) + "," +
                  std::to_string(point.y));
    }
};

struct CellMouseTest : public ::testing::Test
{
    gridtest::HiddenHost host;
    CReleaseGrid grid;
    void SetUp() override
    {
        ASSERT_TRUE(host.Attach(grid));
        grid.CreateTable(3, 3);
        for (int x = 0; x < 3; ++x)
            grid.SetCellWidth(x, 80);
        for (int y = 0; y < 3; ++y)
            grid.SetCellHeight(y, 20);
        grid.Redraw();
    }
};

TEST_F(CellMouseTest, InsideMeansStrictlyBetweenTheEdges)
{
    CQorGridCell* cell = grid.GetCellPointer(1, 1); // 80..160 x 20..40
    CRect rect;
    cell->GetClientRect(rect);
    EXPECT_EQ(rect, CRect(80, 20, 160, 40));
    EXPECT_TRUE(cell->MouseInX(CPoint(81, 0)));
    EXPECT_TRUE(cell->MouseInX(CPoint(159, 0)));
    EXPECT_FALSE(cell->MouseInX(CPoint(80, 30)));
    EXPECT_FALSE(cell->MouseInX(CPoint(160, 30)));
    EXPECT_TRUE(cell->MouseInY(CPoint(0, 21)));
    EXPECT_FALSE(cell->MouseInY(CPoint(100, 20)));
    EXPECT_FALSE(cell->MouseInY(CPoint(100, 40)));
    // A covered cell of a merge (not shown on its own) is never under the
    // mouse; its master is.
    grid.ConnectCells(1, 2, 2, 2);
    grid.Redraw();
    CQorGridCell* covered = grid.GetCellPointer(2, 2);
    ASSERT_FALSE(covered->IsFlagSet(QGF_SHOWN));
    EXPECT_FALSE(covered->MouseInX(CPoint(200, 50)));
    EXPECT_FALSE(covered->MouseInY(CPoint(200, 50)));
    EXPECT_TRUE(grid.GetCellPointer(1, 2)->MouseInY(CPoint(200, 50)));
}

TEST_F(CellMouseTest, WheelGoesToTheGridsHook)
{
    grid.GetCellPointer(2, 2)->MouseWheel(0, -120, CPoint(5, 6));
    EXPECT_TRUE(grid.hooks.Matches({"GridMouseWheel -120 5,6"}));
}

// The button-up that follows a double click on a border neither notifies
// nor sorts; the one after it does again.
TEST_F(CellMouseTest, ReleaseAfterADoubleClickFitIsNotReported)
{
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y)
            grid.SetCellStyle(x, y, grid.GetCellStyle(x, y) | QGS_RESIZE_ROW);
    grid.SetCellText(1, 1, L"Ein recht langer Text f\u00FCr die Zelle");
    CQorGridCell* cell = grid.GetCellPointer(1, 1);
    cell->LButtonDblClk(0, CPoint(78, 10));
    ASSERT_GT(grid.GetCellWidth(1), 80) << "the row was fitted";
    EXPECT_TRUE(CQorGridCell::IsCellMoving());
    cell->LButtonUp(0, CPoint(78, 10));
    EXPECT_TRUE(grid.hooks.Matches({}));
    EXPECT_FALSE(CQorGridCell::IsCellMoving());
    cell->LButtonUp(0, CPoint(40, 10));
    EXPECT_TRUE(grid.hooks.Matches({"GridLButtonUp 1,1"}));
}

// A release over a title of an auto-sorted grid sorts by that row only when
// it lay more than 3 pixels inside the title and the owner let it through.
TEST_F(CellMouseTest, ReleaseWellInsideATitleSorts)
{
    grid.SetCellText(1, 1, L"Zylinder");
    grid.SetCellText(1, 2, L"Achse");
    grid.SetAutoSortRows(true);
    auto topOf = [&](int y) { return grid.GetCellPointer(1, y)->GetPosY(); };
    ASSERT_LT(topOf(1), topOf(2));
    grid.GetCellPointer(1, 0)->LButtonUp(0, CPoint(3, 10));
    grid.GetCellPointer(1, 0)->LButtonUp(0, CPoint(40, 17));
    EXPECT_EQ(grid.GetSortIcon(1), 0) << "3 pixels from a border is not inside";
    EXPECT_LT(topOf(1), topOf(2));
    grid.acceptUp = false;
    grid.GetCellPointer(1, 0)->LButtonUp(0, CPoint(40, 10));
    EXPECT_EQ(grid.GetSortIcon(1), 0) << "the owner refused the release";
    grid.acceptUp = true;
    grid.GetCellPointer(1, 0)->LButtonUp(0, CPoint(40, 10));
    EXPECT_NE(grid.GetSortIcon(1), 0);
    EXPECT_GT(topOf(1), topOf(2)) << "Achse now above Zylinder";
}

TEST_F(CellMouseTest, LinesJoinTrimmedIntoOneLine)
{
    grid.SetCellText(1, 1, L"  Drehzahl \n Sollwert\nGr\u00F6\u00DFe ");
    CQorGridCell* cell = grid.GetCellPointer(1, 1);
    cell->CalcTextToMultilineViaSingleline();
    EXPECT_EQ(gridtest::Lines(cell), std::vector<std::wstring>{L"Drehzahl Sollwert Gr\u00F6\u00DFe"});
    gridtest::Reference reference(gridtest::LogFontOf(grid.GetCellStdFont()));
    EXPECT_GE(cell->GetMaxWidth(), reference.Width(L"Drehzahl Sollwert Gr\u00F6\u00DFe")) << "measured again";
}

// A (B1 (C), B2), Z, all collapsed; the first title cell 200 wide with its
// two buttons: expand from 150 to 165, collapse from 130 to 145.
class CTreeClickGrid : public CQorGrid
{
public:
    int changes = 0;
    void ChangeSelection() override { ++changes; }
};

struct TreeTitleButtons : public ::testing::Test
{
    gridtest::HiddenHost host;
    CTreeClickGrid grid;
    UINT a = 0, b1 = 0;
    void SetUp() override
    {
        ASSERT_TRUE(host.Attach(grid));
        grid.CreateTable(2, 1);
        grid.ModifyToStandardTreeGrid();
        a = grid.GetItemID(grid.InsertTreeItem(L"A", (UINT)-1, false));
        grid.InsertTreeItem(L"Z", (UINT)-1, false);
        b1 = grid.GetItemID(grid.InsertTreeItem(L"B1", a, true));
        grid.InsertTreeItem(L"B2", b1, false);
        grid.InsertTreeItem(L"C", b1, true);
        grid.SetCellWidth(0, 200);
        grid.SetTreeStateControlEnabled(true);
        grid.Redraw();
    }
    std::vector<int> Heights()
    {
        std::vector<int> out;
        for (int y = 1; y < grid.GetRows(); ++y)
            out.push_back(grid.GetCellHeight(y));
        return out;
    }
    void Press(int x, int y) { grid.GetCellPointer(0, 0)->LButtonDown(0, CPoint(x, y)); }
};

TEST_F(TreeTitleButtons, ExpandAndCollapseEveryItemWithChildren)
{
    ASSERT_FALSE(grid.GetTreeExpanded(a));
    const std::vector<int> collapsed = Heights();
    Press(155, 5);
    EXPECT_TRUE(grid.GetTreeExpanded(a));
    EXPECT_TRUE(grid.GetTreeExpanded(b1));
    EXPECT_EQ(Heights(), std::vector<int>(grid.GetRows() - 1, 20)) << "every line shown";
    EXPECT_FALSE(grid.GetLockUpdate());
    Press(135, 5);
    EXPECT_FALSE(grid.GetTreeExpanded(a));
    EXPECT_FALSE(grid.GetTreeExpanded(b1));
    EXPECT_EQ(Heights(), collapsed);
    EXPECT_EQ(grid.changes, 2) << "the click goes on";
}

TEST_F(TreeTitleButtons, BesideTheButtonsOrWithoutTheBitNothingOpens)
{
    const std::vector<int> collapsed = Heights();
    Press(148, 5); // between the two buttons
    Press(155, 0); // above them
    Press(155, 20); // below them, at the tree item height
    EXPECT_EQ(Heights(), collapsed);
    grid.SetTreeStateControlEnabled(false);
    Press(155, 5);
    EXPECT_EQ(Heights(), collapsed);
    EXPECT_FALSE(grid.GetTreeExpanded(a));
}

TEST_F(TreeTitleButtons, ExpandBoxOpensTheItemAndEndsTheClick)
{
    const int line = grid.FindTreeLine(a);
    ASSERT_GT(line, 0);
    grid.Redraw();
    grid.GetCellPointer(0, line)->LButtonDown(0, CPoint(7, 7));
    EXPECT_TRUE(grid.GetTreeExpanded(a));
    EXPECT_EQ(grid.changes, 0) << "no selection change is reported";
    EXPECT_FALSE(grid.GetSelected(0, line));
}

} // namespace
