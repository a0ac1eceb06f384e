// The grid window's table, addressing, error code and version, and the
// per-cell accessors with the cell data pointer.
#include "GridTestUtil.h"
#include "QorGrid.h"
#include <gtest/gtest.h>

namespace {

// The window id of the first cell the process makes, taken before any test
// runs (a filter or the order of the tests cannot change it).
UINT g_firstCellId = 0;

// Google Test takes ownership of the registered object and runs its SetUp ahead of the tests.
// Registration happens while this file's statics are initialised.
class FirstCellEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        CQorGrid grid;
        grid.InsertLine(-1);
        // If the grid made no cell, the id stays 0 and the id test below fails on its comparison
        // instead of crashing here.
        if (CQorGridCell* cell = grid.GetCellPointer(0, 0))
            g_firstCellId = cell->GetWinID();
    }
};
::testing::Environment* const g_firstCellEnvironment = ::testing::AddGlobalTestEnvironment(new FirstCellEnvironment);

TEST(GridWindowIds, FirstCellOfTheProcessIs100000)
{
    EXPECT_EQ(g_firstCellId, 100000u);
}

// The grid is declared after the host and is therefore destroyed first, while its parent still
// exists. A failed Attach in SetUp is fatal, so the test body is skipped.
struct GridOnWindow : public ::testing::Test
{
    gridtest::HiddenHost host;
    CQorGrid grid;
    void SetUp() override { ASSERT_TRUE(host.Attach(grid)); }
};

TEST_F(GridOnWindow, CreateTableGivesStandardCellsWithDisplayIndexes)
{
    grid.CreateTable(3, 2);
    EXPECT_EQ(grid.GetCols(), 3);
    EXPECT_EQ(grid.GetRows(), 2);
    // A "row" in this grid counts along x and a "line" along y, so a table of 3 by 2 has three
    // rows and two lines.
    EXPECT_EQ(grid.GetGridRows(), 3);
    EXPECT_EQ(grid.GetGridLines(), 2);
    ASSERT_NE(grid.GetGridWnd(), nullptr);
    // The mask is WS_CHILD, WS_VISIBLE and WS_CLIPCHILDREN; all three must be set, other bits are
    // left open.
    EXPECT_EQ(grid.GetGridWnd()->GetStyle() & 0x52000000u, 0x52000000u);
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 2; ++y) {
            CQorGridCell* cell = grid.GetCellPointer(x, y);
            ASSERT_NE(cell, nullptr) << x << "," << y;
            EXPECT_EQ(cell->GetStyle(), 0x10418u);
            EXPECT_EQ(cell->GetBkColor(), 0x00FFFFFFu);
            EXPECT_EQ(cell->GetDisplayX(), x);
            EXPECT_EQ(cell->GetDisplayY(), y);
            EXPECT_EQ(cell->GetX(), x);
            EXPECT_EQ(cell->GetY(), y);
        }
}

TEST(GridTable, InsertLineErrorCodes)
{
    gridtest::HiddenHost host;
    CQorGrid grid;
    ASSERT_TRUE(host.Attach(grid));
    // Only -1 appends to an empty grid here; index 0 is refused with code 1. Reading the code
    // resets it, so the second read gives 0.
    EXPECT_EQ(grid.InsertLine(0), -1);
    EXPECT_EQ(grid.GetLastError(), 1);
    EXPECT_EQ(grid.GetLastError(), 0);
    EXPECT_EQ(grid.GetRows(), 0);

    for (int i = 0; i < 3; ++i)
        grid.InsertLine(-1);
    // With three lines, index 5 lies beyond the end and gives code 2, while index 3 equals the
    // count and appends.
    EXPECT_EQ(grid.InsertLine(5), -1);
    EXPECT_EQ(grid.GetLastError(), 2);
    EXPECT_EQ(grid.GetRows(), 3);
    EXPECT_EQ(grid.InsertLine(3), 3);
    EXPECT_EQ(grid.GetRows(), 4);
    EXPECT_EQ(grid.GetLastError(), 0);
}

TEST(GridTable, InsertRowWithoutLinesCreatesTheDrawingWindow)
{
    gridtest::HiddenHost host;
    CQorGrid grid;
    ASSERT_TRUE(host.Attach(grid));
    // The call reports failure for lack of lines, yet the drawing window exists afterwards.
    EXPECT_EQ(grid.InsertRow(-1), -1);
    EXPECT_NE(grid.GetGridWnd(), nullptr);
}

TEST_F(GridOnWindow, RedrawRebuildsTheCellDrawingSurfaceAtTheSetSize)
{
    grid.CreateTable(2, 2);
    EXPECT_EQ(grid.GetCellDCBitmapSize(), CSize(200, 100));
    CDC* dc = grid.GetDrawDC(1, 1);
    // The new size is only noted here; the surface keeps 200 by 100 until Redraw rebuilds it.
    grid.SetMaxCellDCSize(300, 50);
    EXPECT_EQ(grid.GetCellDCBitmapSize(), CSize(200, 100));
    grid.Redraw();
    EXPECT_EQ(grid.GetCellDCBitmapSize(), CSize(300, 50));
    // The same DC object: the cells keep its address.
    EXPECT_EQ(grid.GetDrawDC(1, 1), dc);
    // Asks GDI for the bitmap really selected into the DC, so the check does not rest on the size
    // the grid reports about itself.
    BITMAP bm = {};
    ASSERT_TRUE(::GetObjectW(::GetCurrentObject(dc->GetSafeHdc(), OBJ_BITMAP), sizeof(bm), &bm));
    EXPECT_EQ(bm.bmWidth, 300);
    EXPECT_EQ(bm.bmHeight, 50);
}

TEST(GridTable, VersionAndOptions)
{
    CQorGrid grid;
    EXPECT_EQ(CString(grid.GetVersion()), CString(L"V 2.24.48.256"));
    EXPECT_TRUE(grid.GetOptionSet(CQorGrid::EnShiftClickCopiesText));
    grid.SetOption(CQorGrid::EnShiftClickCopiesText, false);
    EXPECT_FALSE(grid.GetOptionSet(CQorGrid::EnShiftClickCopiesText));
}

TEST_F(GridOnWindow, RemoveLineAndRow)
{
    grid.CreateTable(3, 3);
    grid.SetCellText(1, 2, L"unten");
    // Unlike in InsertLine, -1 does not stand for the end here; it is out of range, just as 3 is
    // one past the last row.
    EXPECT_FALSE(grid.RemoveLine(-1));
    EXPECT_FALSE(grid.RemoveRow(3));
    EXPECT_EQ(grid.GetRows(), 3);
    EXPECT_EQ(grid.GetCols(), 3);

    ASSERT_TRUE(grid.RemoveLine(1));
    EXPECT_EQ(grid.GetRows(), 2);
    // The line below moved up: stored index renumbered, display index kept.
    CQorGridCell* moved = grid.GetCellPointer(1, 1);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(gridtest::Lines(moved), std::vector<std::wstring>{L"unten"});
    EXPECT_EQ(moved->GetY(), 1);
    EXPECT_EQ(moved->GetDisplayY(), 2);

    // Removing a row renumbers the display index too: the cell goes from x 1 to 0 in both counts,
    // whereas removing a line left its display y at 2.
    ASSERT_TRUE(grid.RemoveRow(0));
    EXPECT_EQ(grid.GetCols(), 2);
    moved = grid.GetCellPointer(0, 1);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(gridtest::Lines(moved), std::vector<std::wstring>{L"unten"});
    EXPECT_EQ(moved->GetX(), 0);
    EXPECT_EQ(moved->GetDisplayX(), 0);
}

// Flipped, x addresses lines and y rows; a virtual entry is NULL unless the
// hook supplies a cell, and the quick form never asks the hook.
class VirtualGrid : public CQorGrid
{
public:
    CQorGridCell supplied;
    int asked = 0;
    bool supply = false;
    CQorGridCell* OnInitVirtualCell(int, int) override
    {
        // Counts each request, so that the test can tell which accessors reach the hook.
        ++asked;
        return supply ? &supplied : nullptr;
    }
};

TEST(GridAddressing, FlippedAndVirtualCells)
{
    gridtest::HiddenHost host;
    VirtualGrid grid;
    ASSERT_TRUE(host.Attach(grid));
    grid.CreateTable(3, 2);
    CQorGridCell* stored = grid.GetCellPointerQuick(2, 1);
    grid.FlipRowCol(true);
    EXPECT_EQ(grid.GetCellPointer(1, 2), stored);
    EXPECT_EQ(grid.GetCellPointer(2, 1), nullptr);
    grid.FlipRowCol(false);
    EXPECT_EQ(grid.GetCellPointer(2, 1), stored);

    grid.VirtualizeCell(1, 0);
    EXPECT_EQ(grid.GetCellPointer(1, 0), nullptr);
    EXPECT_EQ(grid.asked, 1);
    grid.supply = true;
    EXPECT_EQ(grid.GetCellPointer(1, 0), &grid.supplied);
    // The quick form returns null although the hook would now supply a cell, and the count stays
    // at 2. Outside the table it throws, where the plain form returns null.
    EXPECT_EQ(grid.GetCellPointerQuick(1, 0), nullptr);
    EXPECT_EQ(grid.asked, 2);
    EXPECT_THROW(grid.GetCellPointerQuick(3, 0), CInvalidArgException*);
}

// Tab order: forwards from the last cell to the first, backwards with Shift
// from the first to the last; covered cells are passed over.
TEST_F(GridOnWindow, SwitchFocusWrapsBothWays)
{
    grid.CreateTable(3, 2);
    int x = -1, y = -1;
    {
        gridtest::HeldKeys keys(false, false);
        grid.SwitchFocus(2, 1);
        grid.GetCurrentCell(x, y);
        EXPECT_EQ(CPoint(x, y), CPoint(0, 0));
        grid.SwitchFocus(0, 0);
        grid.GetCurrentCell(x, y);
        EXPECT_EQ(CPoint(x, y), CPoint(1, 0));
        // The walk runs along a line first and then drops to the start of the next, from (2, 0) to
        // (0, 1).
        grid.SwitchFocus(2, 0);
        grid.GetCurrentCell(x, y);
        EXPECT_EQ(CPoint(x, y), CPoint(0, 1));
    }
    {
        gridtest::HeldKeys keys(false, true);
        grid.SwitchFocus(0, 0);
        grid.GetCurrentCell(x, y);
        EXPECT_EQ(CPoint(x, y), CPoint(2, 1));
        // With (1, 1) covered, going back from (2, 1) must land on (0, 1).
        grid.GetCellPointer(1, 1)->SetFlag(QGF_SHOWN, false);
        grid.SwitchFocus(2, 1);
        grid.GetCurrentCell(x, y);
        EXPECT_EQ(CPoint(x, y), CPoint(0, 1));
    }
    // No visible cell at all: the walk ends after one round.
    for (int cx = 0; cx < 3; ++cx)
        for (int cy = 0; cy < 2; ++cy)
            grid.GetCellPointer(cx, cy)->SetFlag(QGF_SHOWN, false);
    // The current cell stays at (0, 1), where the previous walk left it.
    grid.SwitchFocus(0, 0);
    grid.GetCurrentCell(x, y);
    EXPECT_EQ(CPoint(x, y), CPoint(0, 1));
}

// ---- accessors ---------------------------------------------------------------------

TEST_F(GridOnWindow, CellDataIsPointerSized)
{
    grid.CreateTable(3, 3);
    // The value needs more than 32 bits: cut to 32 it would come back as 0x23456789. It is stored
    // as a user attribute in decimal text, 4886718345.
    void* p = (void*)(UINT_PTR)0x0000000123456789ULL;
    grid.SetCellData(1, 2, p);
    EXPECT_EQ(grid.GetUserAttrib(1, 2, L"[$\u00A7DATA\u00A7$]"), CString(L"4886718345"));
    EXPECT_EQ(grid.GetCellData(1, 2), p);
    EXPECT_EQ(grid.GetCellDataQ(1, 2), p);
    grid.SetCellDataQ(0, 1, p);
    EXPECT_EQ(grid.GetCellData(0, 1), p);

    // A real allocation above 4 GiB.
    void* high = ::VirtualAlloc(nullptr, 4096, MEM_RESERVE | MEM_COMMIT | MEM_TOP_DOWN, PAGE_READWRITE);
    ASSERT_NE(high, nullptr);
    // Makes sure the address really has bits above the lower 32; otherwise the round trip would
    // prove nothing.
    EXPECT_GT((ULONGLONG)(UINT_PTR)high, 0xFFFFFFFFULL);
    *(int*)high = 4711;
    grid.SetCellData(2, 0, high);
    CString digits = grid.GetUserAttrib(2, 0, L"[$\u00A7DATA\u00A7$]");
    // SpanIncluding returns the leading run of digits, which equals the whole text only if there
    // is no sign or other character in it.
    EXPECT_EQ(digits.SpanIncluding(L"0123456789"), digits);
    int* back = (int*)grid.GetCellData(2, 0);
    EXPECT_EQ(back, high);
    // Reads through the pointer only when it came back whole; a cut-off address could bring down
    // the whole test run.
    if (back == high) {
        EXPECT_EQ(*back, 4711);
    }
    ::VirtualFree(high, 0, MEM_RELEASE);

    // The data pointer lives among the cell's attributes, so clearing them clears it as well.
    grid.ClearCellAttrib(1, 2);
    EXPECT_EQ(grid.GetCellData(1, 2), nullptr);
    EXPECT_EQ(grid.GetCellData(7, 7), nullptr);
    EXPECT_THROW(grid.GetCellDataQ(7, 7), CInvalidArgException*);
}

TEST_F(GridOnWindow, TextAccessors)
{
    grid.CreateTable(2, 4);
    // CR LF counts as one break, and the break at the end adds no empty line, so two lines result.
    grid.SetCellText(0, 1, L"eins\r\nzwei\n");
    CStringArray* first = grid.GetCellText(0, 1);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->GetSize(), 2);
    EXPECT_EQ(first->GetAt(1), CString(L"zwei"));
    // The quick form does not split the text: the line feed stays inside a single entry.
    grid.SetCellTextQuick(1, 1, L"a\nb");
    CStringArray* second = grid.GetCellText(1, 1);
    // Both calls return the same array, refilled each time. A caller must copy what it needs
    // before asking for another cell's text.
    EXPECT_EQ(second, first);
    ASSERT_EQ(second->GetSize(), 1);
    EXPECT_EQ(second->GetAt(0), CString(L"a\nb"));
    EXPECT_EQ(grid.GetCellText(5, 5), nullptr);

    // The third argument holds the style bits to remove, the fourth those to add. Text added to a
    // read-only cell is dropped.
    grid.ModifyCellStyle(0, 2, 0, QGS_READONLY);
    grid.AddCellText(0, 2, L"gesperrt");
    EXPECT_TRUE(gridtest::Lines(grid.GetCellPointer(0, 2)).empty());
    EXPECT_THROW(grid.AddCellTextQ(2, 0, L"x"), CInvalidArgException*);

    // Two additions on one line list it once; Redraw fits it.
    grid.SetAutofitLines(true);
    grid.AddCellText(0, 3, L"eins");
    grid.AddCellText(1, 3, L"zwei");
    grid.AddCellText(1, 3, L"drei");
    grid.Redraw();
    // This cell received two texts and its neighbour one, so it sets the height of the line.
    CQorGridCell* tall = grid.GetCellPointer(1, 3);
    EXPECT_EQ(grid.GetHeightTable().GetAt(3), tall->GetAutoHeight() + 8);
}

TEST_F(GridOnWindow, StyleColourAndControlAccessors)
{
    grid.CreateTable(2, 2);
    grid.SetCellStyle(1, 1, 0x20);
    grid.ModifyCellStyle(1, 1, 0x20, 0x400);
    EXPECT_EQ(grid.GetCellStyle(1, 1), 0x400u);
    EXPECT_EQ(grid.GetCellStyle(9, 9), 0u);
    grid.SetCellBkColor(0, 1, 0x123456);
    EXPECT_EQ(grid.GetCellBkColorQ(0, 1), 0x123456u);
    EXPECT_EQ(grid.GetCellTextColor(9, 0), 0u);
    // The setter returns the colour it replaces: white at first, then the green just set, and 0
    // for a cell outside the table.
    EXPECT_EQ(grid.SetCellTransColor(0, 0, 0x00FF00), 0x00FFFFFFu);
    EXPECT_EQ(grid.SetCellTransColor(0, 0, 0x0000FF), 0x0000FF00u);
    EXPECT_EQ(grid.SetCellTransColor(5, 5, 0), 0u);
    EXPECT_EQ(grid.GetCBPointer(0, 0), nullptr);
    EXPECT_FALSE(grid.GetCellEditClosedByTab(0, 0));
    EXPECT_THROW(grid.GetCellEditClosedByEnter(3, 0), CInvalidArgException*);

    // The table has rows 0 and 1, so both indexes are out of range and the widths keep their 80.
    grid.SetCellWidth(2, 50);
    grid.SetCellWidth(-1, 50);
    EXPECT_EQ(grid.GetWidthTable().GetAt(0), 80);
    EXPECT_EQ(grid.GetWidthTable().GetAt(1), 80);

    // A missing cell still yields a usable font description.
    LOGFONTW none = grid.GetCellFont(9, 9);
    EXPECT_EQ(CString(none.lfFaceName), CString(L"Arial"));
    EXPECT_EQ(none.lfHeight, 16);
}

} // namespace
