// The grid's geometry: scroll positions against the bars' ranges, growing
// and shrinking to the content, merged cells, the end of a drag, the editor
// timer and the tool-tip settings; the selection and the extended styles;
// sorting by a row.
#include "GridTestUtil.h"
#include "QorGrid.h"
#include "TestMsgSequence.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <locale.h>
#include <string>
#include <vector>

namespace {

// Writes down the hooks the tests look at.
class CHookGrid : public CQorGrid
{
public:
    // The hooks write here in the order they are called. Tests compare the whole sequence, so a
    // test that checks twice clears it in between.
    TestMsgSequence seq;
    // The overrides only record and do not call the base class, so a test sees that a hook was
    // reached and with which cell, nothing more.
    void ChangeSelection() override { seq.Add("selection"); }
    void GridKeyDown(int x, int y) override { seq.Add("down " + std::to_string(x) + "," + std::to_string(y)); }
    void GridKeyUp(int x, int y) override { seq.Add("up " + std::to_string(x) + "," + std::to_string(y)); }
    using CQorGrid::GetSightRect;
};

// rows x lines cells of 80 x 30 on a hidden window of 480 x 360.
struct SizedGrid
{
    // Declared before the grid, so it is destroyed after it: the host window outlives the grid
    // attached to it.
    gridtest::HiddenHost host;
    CHookGrid grid;

    // Returns false when the grid cannot be attached, so callers wrap it in ASSERT_TRUE before
    // touching a cell. The texts "Z x/y" differ from cell to cell, and the fit tests measure
    // exactly these strings. Here x counts rows and y counts lines: a row has a width, a line has
    // a height.
    bool Open(int rows, int lines)
    {
        if (!host.Attach(grid))
            return false;
        grid.CreateTable(rows, lines);
        for (int x = 0; x < rows; ++x)
            grid.SetCellWidth(x, 80);
        for (int y = 0; y < lines; ++y)
            grid.SetCellHeight(y, 30);
        for (int x = 0; x < rows; ++x)
            for (int y = 0; y < lines; ++y) {
                CString text;
                text.Format(L"Z %d/%d", x, y);
                grid.SetCellText(x, y, text);
            }
        // The layout comes last, after sizes and texts are set, because tests read cell positions
        // straight after Open.
        grid.Redraw();
        return true;
    }
    int ScrollX()
    {
        int x, y;
        grid.GetScrollPos(x, y);
        return x;
    }
};

// Replaces the range the grid worked out itself, so a test can calculate with round numbers. Only
// range and page are in the mask; the position is not passed.
void SetRange(CQorXScrollBar* bar, int max, UINT page)
{
    SCROLLINFO info = {sizeof(info), SIF_RANGE | SIF_PAGE};
    info.nMin = 0;
    info.nMax = max;
    info.nPage = page;
    bar->SetScrollInfo(&info, TRUE);
}

using gridtest::Collation;

} // namespace

// ---- scroll positions and bars ----------------------------------------------------

TEST(GridSizeScroll, PositionIsClampedToTheBarRange)
{
    // Range 0 to 300 with a page of 100 lets the position reach 300 - 100 = 200, so the request
    // for 500 ends there. Win32 itself would allow max - page + 1 = 201, so the 200 comes from the
    // grid's own limit. Grid and bar must agree on the value.
    SizedGrid g;
    ASSERT_TRUE(g.Open(12, 20));
    ASSERT_TRUE(g.grid.IsHScrollActive());
    SetRange(g.grid.GetHScrollBar(), 300, 100);
    g.grid.SetScrollPos(500, 0, false);
    EXPECT_EQ(g.ScrollX(), 200);
    EXPECT_EQ(g.grid.GetHScrollBar()->GetScrollPos(), 200);
    int dx, dy;
    // The delta has the opposite sign of the movement: going from 0 to 200 gives -200, the
    // distance the content shifts on the window.
    g.grid.GetScrollDelta(dx, dy);
    EXPECT_EQ(dx, -200);
    // The end of scrolling starts the count afresh.
    g.grid.SendMessage(WM_HSCROLL, SB_ENDSCROLL, (LPARAM)g.grid.GetHScrollBar()->GetSafeHwnd());
    g.grid.GetScrollDelta(dx, dy);
    EXPECT_EQ(dx, 0);
}

// The table starts 12 * 80 = 960 wide on a window of 480 and needs a horizontal bar. At 12 * 10 =
// 120 it fits, so the bar goes and the position falls back from 150 to 0. Its height stays 20 * 30
// = 600 against 360, which is why the vertical bar is still there until scrolling is switched off.
TEST(GridSizeScroll, NarrowTableLosesItsBarAndPosition)
{
    SizedGrid g;
    ASSERT_TRUE(g.Open(12, 20));
    g.grid.SetScrollPos(150, 0, false);
    ASSERT_EQ(g.ScrollX(), 150);
    for (int x = 0; x < 12; ++x)
        g.grid.SetCellWidth(x, 10);
    // The bars are checked only after this call, which matches them to the new widths.
    g.grid.SupplyScrollBars(false);
    EXPECT_FALSE(g.grid.IsHScrollActive());
    EXPECT_EQ(g.ScrollX(), 0);
    // Without a bar a position stays 0 while scrolling is on.
    g.grid.SetScrollPos(40, 0, false);
    EXPECT_EQ(g.ScrollX(), 0);
    // Scrolling off removes the vertical bar too.
    ASSERT_TRUE(g.grid.IsVScrollActive());
    g.grid.EnableScrolling(false);
    g.grid.SupplyScrollBars(false);
    EXPECT_FALSE(g.grid.IsVScrollActive());
}

// ---- tool-tip settings ------------------------------------------------------------

TEST(GridSizeToolTips, ModeAndSwitches)
{
    // No window is created: these settings can be made and read on a bare grid object.
    CQorGrid grid;
    EXPECT_EQ(grid.GetToolTipMode(), 1);
    // The setter returns the mode that was in force before. Mode 3 is stored, as the next call
    // returns it; 7 is not accepted and leaves mode 1, and so does 0 after the valid mode 4.
    EXPECT_EQ(grid.SetToolTipMode(3), 1);
    EXPECT_EQ(grid.SetToolTipMode(7), 3);
    EXPECT_EQ(grid.GetToolTipMode(), 1);
    EXPECT_EQ(grid.SetToolTipMode(4), 1);
    EXPECT_EQ(grid.GetToolTipMode(), 4);
    EXPECT_EQ(grid.SetToolTipMode(0), 4);
    EXPECT_EQ(grid.GetToolTipMode(), 1);

    grid.EnableToolTips(1);
    EXPECT_TRUE(grid.GetToolTipsEnabled());
    // The argument is not a plain truth value: 1 switches the tips on, but after 2 they read as
    // off.
    grid.EnableToolTips(2);
    EXPECT_FALSE(grid.GetToolTipsEnabled());

    EXPECT_FALSE(grid.GetUserBalloonToolTips());
    grid.SetUseBalloonToolTips(true);
    EXPECT_TRUE(grid.GetUserBalloonToolTips());
    // The colour setters return the previous colour, so the first call also shows that the default
    // is the system's tool-tip colour.
    EXPECT_EQ(grid.SetInfoBoxBkColor(RGB(1, 2, 3)), ::GetSysColor(COLOR_INFOBK));
    EXPECT_EQ(grid.SetInfoBoxBkColor(RGB(4, 5, 6)), RGB(1, 2, 3));
    EXPECT_EQ(grid.SetInfoBoxTextColor(RGB(7, 8, 9)), ::GetSysColor(COLOR_INFOTEXT));
}

// The plain calls tolerate a cell outside the table: setting returns 0 instead of 1, and reading
// gives an empty text. The variant with Q throws for it, as a pointer in the MFC manner.
TEST(GridSizeToolTips, TextsOfCells)
{
    SizedGrid g;
    ASSERT_TRUE(g.Open(3, 3));
    EXPECT_EQ(g.grid.SetToolTip(1, 1, L"Öldruck"), 1);
    EXPECT_EQ(g.grid.GetToolTip(1, 1), CString(L"Öldruck"));
    EXPECT_EQ(g.grid.SetToolTip(5, 1, L"x"), 0);
    EXPECT_EQ(g.grid.GetToolTip(5, 1), CString());
    EXPECT_THROW(g.grid.SetToolTipQ(9, 9, L"x"), CInvalidArgException*);
}

// ParseToolTip is static and needs no grid. The line breaks split the input into four rows. A mark
// between bars sets the format: b gives 0x10, r gives 0x4, l gives 0x2. After the n mark the
// second row carries 0x4 alone, with no bold bit left over. A doubled bar stands for one bar in
// the text, so "rechts||x" becomes "rechts|x".
TEST(GridSizeToolTips, MarkupGivesRowsAndFormats)
{
    CStringArray rows;
    CWordArray formats;
    CQorGrid::ParseToolTip(L"|b|Titel\n|n||r|rechts||x\n\n|l|links", rows, formats);
    ASSERT_EQ(rows.GetSize(), 4);
    EXPECT_EQ(rows[0], CString(L"Titel"));
    EXPECT_EQ(formats[0], 0x10);
    EXPECT_EQ(rows[1], CString(L"rechts|x"));
    EXPECT_EQ(formats[1], 0x4);
    // An empty row is kept as a single blank, so it still counts as a row between its neighbours.
    EXPECT_EQ(rows[2], CString(L" "));
    EXPECT_EQ(rows[3], CString(L"links"));
    EXPECT_EQ(formats[3], 0x2);
}

// ---- fitting --------------------------------------------------------------------------

TEST(GridSizeFit, ShrinkKeepsTheCreationHeightAndGrowNeverNarrows)
{
    SizedGrid g;
    ASSERT_TRUE(g.Open(3, 3));
    // Neither this 10 nor the 30 from Open is the lower limit when shrinking: the line comes back
    // with at least 40.
    g.grid.SetCellHeight(0, 10);
    g.grid.ShrinkToFit(0, 0, -1);
    EXPECT_GE(g.grid.GetCellHeight(0), 40);
    // The width is the widest text of the row plus 10, without a minimum.
    gridtest::Reference ref(g.grid.GetCellFont(0, 0));
    // The expected width is measured with the cell's own font. "Z 0/0" can stand for the widest
    // text of the row as long as no other digit in it is wider than the 0.
    EXPECT_EQ(g.grid.GetCellWidth(0), ref.Width(L"Z 0/0") + 10);

    // Growing works in one direction: 300 is more than the text needs and stays, while the 5 below
    // is raised to text width plus 10.
    g.grid.SetCellWidth(1, 300);
    g.grid.GrowToFit(1, 1);
    EXPECT_EQ(g.grid.GetCellWidth(1), 300);
    g.grid.SetCellWidth(2, 5);
    g.grid.GrowToFit(2, 0, 2, 2);
    EXPECT_EQ(g.grid.GetCellWidth(2), ref.Width(L"Z 2/0") + 10);
    EXPECT_THROW(g.grid.GrowToFit(7, 0), CInvalidArgException*);
    // An empty rectangle changes nothing.
    g.grid.SetCellWidth(0, 3);
    // The rectangle runs from row 1 back to row 0, so it holds no cell. Row 0 keeps its 3 although
    // its text needs more.
    g.grid.GrowToFit(1, 0, 0, 2);
    EXPECT_EQ(g.grid.GetCellWidth(0), 3);
}

// A new row width must reach every place that holds it: the cells of the row in other lines, and
// the left edges of the rows behind. Row 1 then starts at the new width and row 2 at that width
// plus the unchanged 80 of row 1.
TEST(GridSizeFit, FitRowMovesTheFollowingRows)
{
    SizedGrid g;
    ASSERT_TRUE(g.Open(3, 3));
    g.grid.FitRow(0);
    gridtest::Reference ref(g.grid.GetCellFont(0, 0));
    const int width = ref.Width(L"Z 0/0") + 10;
    EXPECT_EQ(g.grid.GetCellWidth(0), width);
    EXPECT_EQ(g.grid.GetCellPointer(0, 2)->GetWidth(), width);
    EXPECT_EQ(g.grid.GetCellPointer(1, 2)->GetPosX(), width);
    EXPECT_EQ(g.grid.GetCellPointer(2, 0)->GetPosX(), width + 80);

    // FitLine without redraw changes the table and the following tops.
    g.grid.SetCellText(1, 1, L"eins\nzwei\ndrei");
    g.grid.FitLine(1, false);
    const int height = g.grid.GetCellPointer(1, 1)->GetMaxHeight();
    EXPECT_EQ(g.grid.GetCellHeight(1), height);
    EXPECT_EQ(g.grid.GetCellPointer(0, 2)->GetPosY(), 30 + height);
    EXPECT_EQ(g.grid.GetTableHeight(), 60 + height);
}

TEST(GridSizeFit, PreviousNonHiddenPositions)
{
    SizedGrid g;
    ASSERT_TRUE(g.Open(5, 5));
    g.grid.SetCellWidth(2, 0);
    g.grid.SetCellHeight(3, 0);
    g.grid.Redraw();
    EXPECT_EQ(g.grid.GetPreviousNonHiddenX(3), 1);
    EXPECT_EQ(g.grid.GetPreviousNonHiddenX(0), 0);
    EXPECT_EQ(g.grid.GetPreviousNonHiddenY(4), 2);
    EXPECT_THROW(g.grid.GetPreviousNonHiddenX(9), CInvalidArgException*);
}

// ---- merged cells ------------------------------------------------------------------

TEST(GridSizeMerge, ConnectAndDisconnect)
{
    SizedGrid g;
    ASSERT_TRUE(g.Open(4, 4));
    // The second corner lies above and left of the first, so no merge is made.
    g.grid.ConnectCells(2, 2, 1, 1);
    CRect r;
    EXPECT_FALSE(g.grid.GetCellConnected(2, 2, &r));

    g.grid.ConnectCells(1, 1, 2, 2);
    ASSERT_TRUE(g.grid.GetCellConnected(2, 2, &r));
    // The rectangle holds cell numbers, not pixels, and its right and bottom are the last cells
    // inside the merge. A merge within a single row would therefore have width 0, so ask the
    // return value, not IsRectEmpty, whether a cell is merged.
    EXPECT_EQ(r, CRect(1, 1, 2, 2));
    CPoint master;
    EXPECT_TRUE(g.grid.GetConnected(2, 1, &master));
    EXPECT_EQ(master, CPoint(1, 1));
    // The master counts as connected too and names itself, so callers need no special case for it.
    EXPECT_TRUE(g.grid.GetConnected(1, 1, &master));
    EXPECT_EQ(master, CPoint(1, 1));
    g.grid.Redraw();
    // The master is drawn over the whole rectangle.
    EXPECT_EQ(g.grid.GetCellPointer(1, 1)->GetWidth(), 160);
    // Two lines of 30 each.
    EXPECT_EQ(g.grid.GetCellPointer(1, 1)->GetHeight(), 60);

    // Undoing the merge also resets the out values: the rectangle is emptied and the master
    // becomes (-1, -1). All four cells must carry the shown flag again, or those the master
    // covered would stay invisible.
    g.grid.DisconnectCell(1, 1);
    EXPECT_FALSE(g.grid.GetCellConnected(2, 2, &r));
    EXPECT_TRUE(r.IsRectEmpty());
    EXPECT_FALSE(g.grid.GetConnected(2, 2, &master));
    EXPECT_EQ(master, CPoint(-1, -1));
    for (int x = 1; x <= 2; ++x)
        for (int y = 1; y <= 2; ++y)
            EXPECT_TRUE(g.grid.GetCellPointer(x, y)->IsFlagSet(QGF_SHOWN)) << x << "," << y;
}

// The merge ends on the last cell of a 3 x 3 table. Both connecting and disconnecting have to
// include that cell without stepping past the edge.
TEST(GridSizeMerge, MergeAtTheTableEdgeEndsAtTheLastCell)
{
    SizedGrid g;
    ASSERT_TRUE(g.Open(3, 3));
    g.grid.ConnectCells(1, 1, 2, 2);
    CRect r;
    ASSERT_TRUE(g.grid.GetCellConnected(1, 1, &r));
    EXPECT_EQ(r, CRect(1, 1, 2, 2));
    g.grid.DisconnectCell(1, 1);
    EXPECT_TRUE(g.grid.GetCellPointer(2, 2)->IsFlagSet(QGF_SHOWN));
}

// The first argument governs the top and bottom frame bits, the second the left and right ones.
// The second call swaps both values, so each pair is seen set as well as cleared.
TEST(GridSizeMerge, GridLinesSetAndClearFrameBits)
{
    SizedGrid g;
    ASSERT_TRUE(g.Open(2, 2));
    g.grid.SetGridLines(0, 1);
    UINT style = g.grid.GetCellStyle(1, 1);
    EXPECT_EQ(style & (QGS_FRAME_TOP | QGS_FRAME_BOTTOM), 0u);
    EXPECT_EQ(style & (QGS_FRAME_LEFT | QGS_FRAME_RIGHT), QGS_FRAME_LEFT | QGS_FRAME_RIGHT);
    g.grid.SetGridLines(1, 0);
    style = g.grid.GetCellStyle(0, 1);
    EXPECT_EQ(style & (QGS_FRAME_TOP | QGS_FRAME_BOTTOM), QGS_FRAME_TOP | QGS_FRAME_BOTTOM);
    EXPECT_EQ(style & (QGS_FRAME_LEFT | QGS_FRAME_RIGHT), 0u);
}

// ---- end of a drag and the editor timer ---------------------------------------------

TEST(GridSizeDrag, DropTargetIsTheCellUnderThePoint)
{
    SizedGrid g;
    ASSERT_TRUE(g.Open(4, 4));
    g.grid.ConnectCells(2, 2, 3, 3);
    g.grid.Redraw();
    // Only the target is asked for here: the drops move nothing.
    EXPECT_TRUE(g.grid.GetAutoSwapDragedElements()) << "on by default";
    g.grid.SetAutoSwapDragedElements(false);
    CQorGridCell* dragged = g.grid.GetCellPointer(0, 0);
    // The two flags decide separately whether a drag may change the row and the line.
    dragged->SetStyleEx(QGSX_MOVE_X | QGSX_MOVE_Y);
    // CheckDragEndCell takes screen coordinates, whereas the tests reckon in pixels of the drawing
    // window.
    auto screen = [&](int x, int y) {
        CPoint p(x, y);
        g.grid.GetGridWnd()->ClientToScreen(&p);
        return p;
    };
    g.grid.CheckDragEndCell(screen(95, 35), dragged);
    EXPECT_EQ(g.grid.GetDropTarget(), CPoint(1, 1));
    // Over a merge master: no target.
    g.grid.CheckDragEndCell(screen(175, 65), dragged);
    EXPECT_EQ(g.grid.GetDropTarget(), CPoint(-1, -1));
    // A cell that may not move down keeps its own line.
    dragged->SetStyleEx(QGSX_MOVE_X);
    g.grid.CheckDragEndCell(screen(95, 95), dragged);
    EXPECT_EQ(g.grid.GetDropTarget(), CPoint(1, 0));
}

TEST(GridSizeDrag, AutoSwapMovesRowAndLine)
{
    SizedGrid g;
    ASSERT_TRUE(g.Open(4, 4));
    g.grid.SetAutoSwapDraggedElements(true);
    CQorGridCell* dragged = g.grid.GetCellPointer(0, 0);
    dragged->SetStyleEx(QGSX_MOVE_X | QGSX_MOVE_Y);
    CPoint p(175, 65);
    g.grid.GetGridWnd()->ClientToScreen(&p);
    g.grid.CheckDragEndCell(p, dragged);
    EXPECT_EQ(g.grid.GetDropTarget(), CPoint(2, 2));
    // Row 0 and line 0 now stand at display position 2.
    CWordArray rows, lines;
    // The order arrays are indexed by display position and hold the row or line number shown
    // there.
    g.grid.GetXCellOrder(&rows);
    g.grid.GetYCellOrder(&lines);
    ASSERT_EQ(rows.GetSize(), 4);
    ASSERT_EQ(lines.GetSize(), 4);
    EXPECT_EQ(rows[2], 0);
    EXPECT_EQ(lines[2], 0);
    // Cell numbers do not change with the move: the dragged cell is still (0, 0), but its top is
    // now 2 * 30 = 60.
    EXPECT_EQ(g.grid.GetCellPointer(0, 0)->GetPosY(), 60);
}

// The hook is not called inside EditNotify but later from a timer, so messages have to be pumped
// before the sequence is checked. The 3000 is only an upper limit; waiting ends with the first
// entry.
TEST(GridSizeTimers, EditNotifyMovesOnAfterTheTimer)
{
    SizedGrid g;
    ASSERT_TRUE(g.Open(3, 3));
    g.grid.EditNotify(VK_DOWN, (__int64)QGSX_NOTIFY_DOWN, 1, 1);
    EXPECT_TRUE(PumpUntil([&] { return !g.grid.seq.Entries().empty(); }, 3000));
    EXPECT_TRUE(g.grid.seq.Matches({"down 1,1"}));
    // A key without its flag calls no hook.
    g.grid.seq.Clear();
    g.grid.EditNotify(VK_UP, (__int64)QGSX_NOTIFY_DOWN, 1, 1);
    // The condition never holds, so the full 400 ms pass and a late hook would still be noticed.
    PumpUntil([] { return false; }, 400);
    EXPECT_TRUE(g.grid.seq.Entries().empty());
}

// ---- selection -------------------------------------------------------------------------

TEST(GridSizeSelection, LineSelectStopsAtAMissingCellWithoutTheHook)
{
    SizedGrid g;
    ASSERT_TRUE(g.Open(4, 3));
    g.grid.VirtualizeCell(2, 1);
    g.grid.SetLineSelect(true);
    EXPECT_TRUE(g.grid.GetSelMode());
    // The selection runs along the line from row 0 and ends at the gap: rows 0 and 1 stay
    // selected, row 3 is not reached, and the hook for a changed selection is left out.
    g.grid.SetSelection(0, 1, true);
    EXPECT_TRUE(g.grid.GetSelected(0, 1));
    EXPECT_TRUE(g.grid.GetSelected(1, 1));
    EXPECT_FALSE(g.grid.GetSelected(3, 1));
    EXPECT_TRUE(g.grid.seq.Entries().empty());
    // A whole line calls it once.
    g.grid.SetSelection(0, 2, true);
    // One call for the whole line, not one for each of its four cells.
    EXPECT_TRUE(g.grid.seq.Matches({"selection"}));
    EXPECT_EQ(g.grid.GetLastSelectedLine(), 2);
    EXPECT_TRUE(g.grid.GetSelected(3, 2));
}

// Selecting a cell twice must not list it twice, otherwise a single deselect would leave an entry
// behind. The same array is passed each time and shrinks back to 0, so GetSelectedCells replaces
// its content and does not append.
TEST(GridSizeSelection, ListHoldsACellOnceAndClearEmptiesIt)
{
    SizedGrid g;
    ASSERT_TRUE(g.Open(3, 3));
    g.grid.SetSelection(1, 1, true);
    g.grid.SetSelection(1, 1, true);
    CArray<CPoint, CPoint> cells;
    g.grid.GetSelectedCells(&cells);
    EXPECT_EQ(cells.GetSize(), 1);
    g.grid.SetSelection(1, 1, false);
    g.grid.GetSelectedCells(&cells);
    EXPECT_EQ(cells.GetSize(), 0);
    g.grid.SetSelection(2, 0, true);
    EXPECT_TRUE(g.grid.HasSelection());
    g.grid.ClearSelection();
    g.grid.GetSelectedCells(&cells);
    EXPECT_EQ(cells.GetSize(), 0);
    EXPECT_FALSE(g.grid.GetSelected(2, 0));
    EXPECT_FALSE(g.grid.HasSelection());
    // Clearing with nothing selected is allowed and changes nothing.
    g.grid.ClearSelection();
    EXPECT_FALSE(g.grid.HasSelection());
}

TEST(GridSizeSelection, SightRectFollowsTheScrollPosition)
{
    SizedGrid g;
    ASSERT_TRUE(g.Open(12, 20));
    g.grid.SetScrollPos(50, 0, false);
    CRect r;
    g.grid.GetSightRect(&r);
    // The right edge is the table's width less the scroll position, 960 - 50 = 910. The rectangle
    // follows the table and not the window, so the bottom is 600 although the window is 360 high.
    EXPECT_EQ(r.right, 12 * 80 - 50);
    EXPECT_EQ(r.bottom, 20 * 30);
}

TEST(GridSizeStyles, EveryBitOfBothWordsSetsAndReads)
{
    SizedGrid g;
    ASSERT_TRUE(g.Open(2, 2));
    // All 64 positions are tried because a path that narrows the style to 32 bits would lose the
    // upper half and still pass with small flags.
    for (int b = 0; b < 64; ++b) {
        // The shift is done unsigned; bit 63 does not fit a positive __int64 and becomes the
        // negative value with only that bit set.
        const __int64 bit = (__int64)(1ULL << b);
        g.grid.SetCellStyleEx(1, 1, bit);
        EXPECT_EQ(g.grid.GetCellStyleEx(1, 1), bit) << b;
        EXPECT_EQ(g.grid.GetCellStyleExQ(1, 1), bit) << b;
        g.grid.SetCellStyleEx2(1, 1, bit);
        EXPECT_EQ(g.grid.GetCellStyleEx2(1, 1), bit) << b;
        EXPECT_EQ(g.grid.GetCellStyleEx2Q(1, 1), bit) << b;
        g.grid.SetCellStyleEx(0, 1, 0);
        // The third argument holds the bits to remove, the fourth the bits to add. The word was
        // set to 0 just before, so the result must be this one bit.
        g.grid.ModifyCellStyleEx(0, 1, 0, bit);
        EXPECT_EQ(g.grid.GetCellStyleEx(0, 1), bit) << b;
        g.grid.ModifyCellStyleEx(0, 1, bit, 0);
        EXPECT_EQ(g.grid.GetCellStyleEx(0, 1), 0) << b;
        g.grid.ModifyCellStyleEx2(0, 1, 0, bit);
        EXPECT_EQ(g.grid.GetCellStyleEx2(0, 1), bit) << b;
        // Taking the bit away here also leaves the second word at 0 for the next pass, which does
        // not reset it itself.
        g.grid.ModifyCellStyleEx2Q(0, 1, bit, 0);
        EXPECT_EQ(g.grid.GetCellStyleEx2(0, 1), 0) << b;
    }
    g.grid.SetCellStyleEx(0, 0, 0x8);
    g.grid.ModifyCellStyleEx(0, 0, 0x8, 0x10);
    EXPECT_EQ(g.grid.GetCellStyleEx(0, 0), 0x10);
    // For a cell outside the table the plain reader returns 0, which looks the same as a cell
    // without styles; the Q variants throw instead.
    EXPECT_EQ(g.grid.GetCellStyleEx(5, 5), 0);
    EXPECT_THROW(g.grid.GetCellStyleExQ(5, 5), CInvalidArgException*);
    EXPECT_THROW(g.grid.ModifyCellStyleEx2Q(5, 0, 0, 1), CInvalidArgException*);
}

// ---- sorting -------------------------------------------------------------------------

namespace {
// One row of texts, one line each; the result is the texts in the order of
// the lines' tops after the sort.
struct SortCase
{
    const char* name;
    std::vector<std::wstring> texts;
    bool numeric;
    bool ascending;
    // How many lines at the top keep their place and take no part in the sort.
    int frozen;
    std::vector<std::pair<int, int>> chains;  // line, head
    std::vector<int> withoutCell;            // lines without a cell in row 0
    std::wstring expected;
};

// Each text goes into both rows. Row 0 is the sort key and may lose cells, so the tops are read
// from row 1, where every line still has its cell. Sorting moves the lines but keeps their
// numbers, so ordering the pairs of top and line number gives the displayed order.
std::wstring SortedTexts(const SortCase& c, std::vector<int>* tops = nullptr)
{
    SizedGrid g;
    if (!g.Open(2, (int)c.texts.size()))
        return L"no grid";
    for (size_t y = 0; y < c.texts.size(); ++y) {
        g.grid.SetCellText(0, (int)y, c.texts[y].c_str());
        g.grid.SetCellText(1, (int)y, c.texts[y].c_str());
    }
    for (auto chain : c.chains)
        g.grid.ChainLineTo(chain.first, chain.second);
    for (int y : c.withoutCell)
        g.grid.VirtualizeCell(0, y);
    g.grid.SetFrozen(0, c.frozen);
    g.grid.Redraw();
    g.grid.Sort(0, c.numeric, c.ascending);
    std::vector<std::pair<int, int>> byTop;
    for (size_t y = 0; y < c.texts.size(); ++y)
        byTop.push_back({g.grid.GetCellPointer(1, (int)y)->GetPosY(), (int)y});
    std::sort(byTop.begin(), byTop.end());
    std::wstring out;
    for (auto& t : byTop) {
        out += (out.empty() ? L"" : L", ") + c.texts[(size_t)t.second];
        if (tops)
            tops->push_back(t.first);
    }
    return out;
}
} // namespace

TEST(GridSort, TableOfCases)
{
    Collation collation("C");
    ASSERT_TRUE(collation.Ok());
    const SortCase cases[] = {
        {"numeric ascending", {L"10", L"9", L"x"}, true, true, 0, {}, {}, L"x, 9, 10"},
        {"numeric descending", {L"10", L"9", L"x"}, true, false, 0, {}, {}, L"10, 9, x"},
        {"text", {L"10", L"9", L"100"}, false, true, 0, {}, {}, L"10, 100, 9"},
        {"chained ascending", {L"e", L"d", L"c", L"b", L"y", L"z", L"a"}, false, true, 0, {{4, 2}, {5, 2}}, {},
         L"a, b, c, y, z, d, e"},
        {"chained descending", {L"e", L"d", L"c", L"b", L"y", L"z", L"a"}, false, false, 0, {{4, 2}, {5, 2}}, {},
         L"e, d, z, y, c, b, a"},
        {"frozen title", {L"Titel", L"c", L"a", L"b"}, false, true, 1, {}, {}, L"Titel, a, b, c"},
        {"frozen title descending", {L"Titel", L"c", L"a", L"b"}, false, false, 1, {}, {}, L"Titel, c, b, a"},
        {"line without cell", {L"d", L"c", L"-", L"b", L"a"}, false, true, 0, {}, {2}, L"a, b, -, c, d"},
    };
    for (const SortCase& c : cases)
        EXPECT_EQ(SortedTexts(c), c.expected) << c.name;
}

TEST(GridSort, TitleStaysAndTheFirstSortedLineFollowsIt)
{
    Collation collation("C");
    SortCase c = {"", {L"Titel", L"c", L"a", L"b"}, false, true, 1, {}, {}, L""};
    std::vector<int> tops;
    EXPECT_EQ(SortedTexts(c, &tops), L"Titel, a, b, c");
    // The title keeps top 0 and the sorted lines follow in steps of 30, without a gap or an
    // overlap.
    EXPECT_EQ(tops, (std::vector<int>{0, 30, 60, 90}));
}

TEST(GridSort, CaseDoesNotCountAndTextLinesAreJoined)
{
    Collation collation("C");
    SortCase c = {"", {L"banana", L"apple", L"Apple"}, false, true, 0, {}, {}, L""};
    const std::wstring out = SortedTexts(c);
    // The two spellings count as equal and the sort promises no order between equals, so both
    // results are accepted.
    EXPECT_TRUE(out == L"apple, Apple, banana" || out == L"Apple, apple, banana") << out;

    SizedGrid g;
    ASSERT_TRUE(g.Open(1, 3));
    g.grid.SetCellText(0, 0, L"abd");
    g.grid.SetCellText(0, 1, L"ab\nc");
    g.grid.SetCellText(0, 2, L"abb");
    g.grid.Redraw();
    g.grid.Sort(0, false, true);
    // "ab\nc" is compared as "abc" and falls between "abb" and "abd". If the line break counted,
    // it would come before "abb".
    EXPECT_LT(g.grid.GetCellPointer(0, 2)->GetPosY(), g.grid.GetCellPointer(0, 1)->GetPosY());
    EXPECT_LT(g.grid.GetCellPointer(0, 1)->GetPosY(), g.grid.GetCellPointer(0, 0)->GetPosY());
}

TEST(GridSort, GermanCollationPutsTheUmlautWithItsVowel)
{
    SortCase c = {"", {L"Zitrone", L"Birne", L"\u00c4pfel"}, false, true, 0, {}, {}, L""};
    Collation collation("German_Germany.1252");
    // The locale has to be present on the machine; without it the order below would say nothing
    // about German.
    ASSERT_TRUE(collation.Ok());
    EXPECT_EQ(SortedTexts(c), L"\u00c4pfel, Birne, Zitrone");
    c.ascending = false;
    EXPECT_EQ(SortedTexts(c), L"Zitrone, Birne, \u00c4pfel");
}

TEST(GridSort, OnlyFrozenLinesIsJustARedraw)
{
    SizedGrid g;
    ASSERT_TRUE(g.Open(2, 2));
    g.grid.SetFrozen(0, 2);
    g.grid.Redraw();
    g.grid.Sort(0, false, true);
    EXPECT_EQ(g.grid.GetCellPointer(0, 1)->GetPosY(), 30);
    g.grid.SetRowSortable(1, true);
    EXPECT_TRUE(g.grid.GetCellPointer(1, 0)->GetSortable());
    g.grid.SetRowSortable(1, false);
    EXPECT_FALSE(g.grid.GetCellPointer(1, 0)->GetSortable());
}
