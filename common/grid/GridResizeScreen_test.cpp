// The resize zones at a cell's borders and their cursors, the double click
// that fits a row, and the measure line that follows the real cursor and
// stays within its bounds. Screen suites: they move the real cursor and run
// in the screen case.
#include "GridTestUtil.h"
#include "QorGrid.h"
#include "ToolkitInputTestUtil.h"
#include <gtest/gtest.h>

namespace {

class CResizeGrid : public CQorGrid
{
public:
    int postedX = -1, postedY = -1;
    void PostAutoResizeCell(int x, int y) override
    {
        postedX = x;
        postedY = y;
    }
};

struct ScreenGridResize : public ::testing::Test
{
    CWnd parent;
    CResizeGrid grid;
    void SetUp() override
    {
        ASSERT_TRUE(parent.CreateEx(0, nullptr, L"Gitter", WS_POPUP | WS_VISIBLE, 0, 0, 500, 300, nullptr, nullptr));
        ASSERT_TRUE(grid.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 480, 280), &parent, 4717));
        grid.CreateTable(4, 5);
        for (int x = 0; x < 4; ++x)
            grid.SetCellWidth(x, 80);
        for (int y = 0; y < 5; ++y)
            grid.SetCellHeight(y, 20);
        for (int x = 0; x < 4; ++x)
            for (int y = 0; y < 5; ++y)
                grid.SetCellStyle(x, y, QGS_STANDARD | QGS_RESIZE_ROW | QGS_RESIZE_LINE);
        grid.SetMinTrackWidth(10, 8);
        grid.Redraw();
        ASSERT_NE(grid.GetGridWnd(), nullptr);
        ::SetForegroundWindow(parent.GetSafeHwnd());
        Settle(100);
    }
    void TearDown() override
    {
        grid.CancelResizeMessure();
        if (grid.GetSafeHwnd())
            grid.DestroyWindow();
        if (parent.GetSafeHwnd())
            parent.DestroyWindow();
    }
    CPoint Screen(int x, int y)
    {
        CPoint p(x, y);
        grid.GetGridWnd()->ClientToScreen(&p);
        return p;
    }
};

TEST_F(ScreenGridResize, CursorInEachResizeZone)
{
    GRID_REQUIRE_SCREEN();
    CQorGridCell* cell = grid.GetCellPointer(1, 1);
    struct Case
    {
        CPoint at;
        LPCWSTR cursor;
        UINT flag;
    } cases[] = {
        {CPoint(2, 10), IDC_SIZEWE, QGF_EDGE_LEFT},
        {CPoint(77, 10), IDC_SIZEWE, QGF_EDGE_RIGHT},
        {CPoint(40, 2), IDC_SIZENS, QGF_EDGE_TOP},
        {CPoint(40, 17), IDC_SIZENS, QGF_EDGE_BOTTOM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at.x * 100 + c.at.y);
        ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
        cell->MouseMove(0, c.at);
        EXPECT_EQ(::GetCursor(), ::LoadCursor(nullptr, c.cursor));
        EXPECT_TRUE(cell->IsFlagSet(c.flag));
        EXPECT_EQ(cell->GetFlags() & (QGF_EDGE_LEFT | QGF_EDGE_RIGHT | QGF_EDGE_TOP | QGF_EDGE_BOTTOM), c.flag)
            << "one zone at a time";
    }
    // The middle of the cell: no zone, the cursor stays.
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    cell->MouseMove(0, CPoint(40, 10));
    EXPECT_EQ(::GetCursor(), ::LoadCursor(nullptr, IDC_ARROW));
    EXPECT_EQ(cell->GetFlags() & (QGF_EDGE_LEFT | QGF_EDGE_RIGHT | QGF_EDGE_TOP | QGF_EDGE_BOTTOM), 0u);
    // The first row has no left zone.
    grid.GetCellPointer(0, 1)->MouseMove(0, CPoint(2, 10));
    EXPECT_FALSE(grid.GetCellPointer(0, 1)->IsFlagSet(QGF_EDGE_LEFT));
    // A hand cell shows the hand.
    CQorGridCell* hand = grid.GetCellPointer(2, 2);
    hand->SetStyleEx(QGSX_HANDCURSOR);
    hand->MouseMove(0, CPoint(40, 10));
    EXPECT_EQ(::GetCursor(), ::LoadCursor(nullptr, IDC_HAND));
}

TEST_F(ScreenGridResize, DoubleClickOnTheRightBorderFitsTheRow)
{
    GRID_REQUIRE_SCREEN();
    grid.SetCellText(1, 2, L"Ein recht langer Text f\u00FCr die Zelle");
    CQorGridCell* cell = grid.GetCellPointer(1, 2);
    cell->LButtonDblClk(0, CPoint(78, 10));
    EXPECT_GT(grid.GetWidthTable().GetAt(1), 80);
    EXPECT_EQ(grid.GetWidthTable().GetAt(0), 80);
    EXPECT_EQ(grid.postedX, 0) << "the cell of the last interactive resize";
    // Away from the borders: no fit.
    const int width = grid.GetWidthTable().GetAt(2);
    grid.SetCellText(2, 2, L"Noch ein sehr langer Text f\u00FCr die Zelle");
    grid.GetCellPointer(2, 2)->LButtonDblClk(0, CPoint(30, 10));
    EXPECT_EQ(grid.GetWidthTable().GetAt(2), width);
}

TEST_F(ScreenGridResize, MeasureLineStaysWithinItsBoundAndSetsTheWidth)
{
    GRID_REQUIRE_SCREEN();
    // Right border of row 1 (80..160): the line starts at 159.
    ::SetCursorPos(Screen(159, 30).x, Screen(159, 30).y);
    Settle(50);
    grid.ResizeMessure(1, 1, false, true, false, false);
    ASSERT_TRUE(grid.IsResizeMessure());
    EXPECT_EQ(grid.GetMessurePosition().x, 159);
    // Far left of the row: the line stops at the row's left edge plus the
    // minimum track width.
    ::SetCursorPos(Screen(20, 30).x, Screen(20, 30).y);
    Settle(50);
    grid.EventMouseMove(0, CPoint(20, 30));
    EXPECT_EQ(grid.GetMessurePosition().x, 79 + 10);
    // Back to the right: the line follows without limit.
    ::SetCursorPos(Screen(200, 30).x, Screen(200, 30).y);
    Settle(50);
    grid.EventMouseMove(0, CPoint(200, 30));
    EXPECT_EQ(grid.GetMessurePosition().x, 200);
    grid.EventLButtonUp(0, CPoint(200, 30));
    EXPECT_FALSE(grid.IsResizeMessure());
    EXPECT_EQ(grid.GetWidthTable().GetAt(1), 121);
    EXPECT_EQ(grid.GetCellPointer(1, 3)->GetWidth(), 121);
    EXPECT_EQ(grid.GetCellPointer(2, 3)->GetPosX(), 80 + 121);
    EXPECT_EQ(grid.postedX, 1);
    EXPECT_EQ(grid.postedY, 1);
}

TEST_F(ScreenGridResize, MeasureLineLeftOfItsBoundGivesTheMinimumWidth)
{
    GRID_REQUIRE_SCREEN();
    ::SetCursorPos(Screen(159, 30).x, Screen(159, 30).y);
    Settle(50);
    grid.ResizeMessure(1, 1, false, true, false, false);
    ::SetCursorPos(Screen(5, 30).x, Screen(5, 30).y);
    Settle(50);
    grid.EventMouseMove(0, CPoint(5, 30));
    grid.EventLButtonUp(0, CPoint(5, 30));
    EXPECT_EQ(grid.GetWidthTable().GetAt(1), 10);
}

} // namespace
