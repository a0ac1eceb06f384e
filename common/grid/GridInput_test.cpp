// The grid's input without real input: the selection list, the key moves
// with their wrap, both hit tests, line selection in tree mode, the in-place
// editor's checks and decimal character, combo selection and the date cell's
// picker driven through its messages.
#include "GridTestUtil.h"
#include "QorGrid.h"
#include "TestMsgSequence.h"
#include <algorithm>
#include <commctrl.h>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Drives the grid by direct calls and hand-made messages on a hidden parent, then checks the
// selection, the current cell, the cell texts and the order of the hooks called. CInputGrid writes
// each hook into a list, with the position formatted here, and its exceptionAnswer decides whether
// an editor may close. The fixture builds a fresh grid for each test and closes an editor left
// open, because the active cell is shared by all grids. Tests clear the list after opening an
// editor or control, so that only the step under test is compared.
std::string GridInputAt(int x, int y)
{
    return " " + std::to_string(x) + "," + std::to_string(y);
}

// A grid that writes down the hooks of editing and control cells.
class CInputGrid : public CQorGrid
{
public:
    TestMsgSequence hooks;
    // True lets a close go through although the text breaks a rule; false keeps the editor open.
    bool exceptionAnswer = true;

    bool EditException(int x, int y, UINT reason) override
    {
        hooks.Add("EditException" + GridInputAt(x, y) + " " + std::to_string(reason));
        return exceptionAnswer;
    }
    void GridEditCell(int x, int y) override
    {
        hooks.Add("GridEditCell" + GridInputAt(x, y));
        // Recorded before the base class runs, so whatever hooks that call leads to are listed
        // after this one.
        CQorGrid::GridEditCell(x, y);
    }
    void BeginControlCell(int x, int y, UINT how) override { hooks.Add("BeginControlCell" + GridInputAt(x, y) + " " + std::to_string(how)); }
    void EndControlCell(int x, int y, UINT how) override { hooks.Add("EndControlCell" + GridInputAt(x, y) + " " + std::to_string(how)); }
    void BeginEdit(CQorGridEdit*, int x, int y) override { hooks.Add("BeginEdit" + GridInputAt(x, y)); }
};

// A refused close keeps the one editor and the focus: Tab asks the owner
// once and goes nowhere, another cell opens no second editor beside it.
class CRefusingGrid : public CInputGrid
{
public:
    void SwitchFocus(int x, int y) override
    {
        // Recorded before the focus moves, which lets a test tell a Tab that went on from one that
        // was refused.
        hooks.Add("SwitchFocus" + GridInputAt(x, y));
        CInputGrid::SwitchFocus(x, y);
    }
};

// A 4 x 6 grid of 80 x 20 cells on a hidden parent, laid out.
template <class GRID> struct InputGridFixture : public ::testing::Test
{
    // Declared before the grid, so the grid object is destroyed first and its parent last.
    CWnd parent;
    GRID grid;
    void SetUp() override
    {
        // Without WS_VISIBLE the parent stays hidden, and with it the grid, although the grid has
        // the visible style.
        ASSERT_TRUE(parent.CreateEx(0, nullptr, L"Gitter", WS_OVERLAPPEDWINDOW, 0, 0, 500, 400, nullptr, nullptr));
        ASSERT_TRUE(grid.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 480, 360), &parent, 4711));
        grid.CreateTable(4, 6);
        // Only the heights are set. The widths stay at the default of 80, on which the hit tests
        // and the list control test rely.
        for (int y = 0; y < 6; ++y)
            grid.SetCellHeight(y, 20);
        grid.Redraw();
        ASSERT_NE(grid.GetGridWnd(), nullptr);
    }
    void TearDown() override
    {
        // Runs after a failed assertion too, when an editor may still be open or a window may not
        // exist, hence the checks before each step.
        if (CQorGridCell* active = CQorGridCell::GetActiveCell())
            if (active->GetParent() == &grid)
                active->CloseEdit(false);
        if (grid.GetSafeHwnd())
            grid.DestroyWindow();
        if (parent.GetSafeHwnd())
            parent.DestroyWindow();
    }
    // Copied into a vector so that a test can compare contents and order in one step.
    std::vector<CPoint> Selected()
    {
        CArray<CPoint, CPoint> cells;
        grid.GetSelectedCells(&cells);
        std::vector<CPoint> out;
        for (INT_PTR i = 0; i < cells.GetSize(); ++i)
            out.push_back(cells.GetAt(i));
        return out;
    }
    std::vector<int> SelectedLines()
    {
        // The array holds 16-bit words; they are widened to int for the comparison with plain line
        // numbers.
        CWordArray lines;
        grid.GetSelectedLines(&lines);
        std::vector<int> out;
        for (INT_PTR i = 0; i < lines.GetSize(); ++i)
            out.push_back(lines.GetAt(i));
        return out;
    }
    CPoint Current()
    {
        // Starting from -1, a call that sets nothing shows up as (-1, -1) and not as a real cell.
        int x = -1, y = -1;
        grid.GetCurrentCell(x, y);
        return CPoint(x, y);
    }
};
using InputGridTest = InputGridFixture<CInputGrid>;

// ---- selection list -------------------------------------------------------------------

TEST_F(InputGridTest, DeselectingOneOfTwoCellsKeepsTheOther)
{
    grid.SetSelection(2, 5, true);
    grid.SetSelection(3, 5, true);
    grid.SetSelection(2, 5, false);
    EXPECT_EQ(Selected(), (std::vector<CPoint>{CPoint(3, 5)}));
    EXPECT_EQ(SelectedLines(), (std::vector<int>{5}));
    EXPECT_FALSE(grid.GetSelected(2, 5));
}

TEST_F(InputGridTest, ACellSelectedTwiceIsListedOnce)
{
    grid.SetSelection(2, 5, true);
    grid.SetSelection(3, 5, true);
    grid.SetSelection(2, 5, true);
    // Selecting (2, 5) again neither adds an entry nor moves it behind (3, 5).
    EXPECT_EQ(Selected(), (std::vector<CPoint>{CPoint(2, 5), CPoint(3, 5)}));
    grid.SetSelection(2, 5, false);
    EXPECT_EQ(Selected(), (std::vector<CPoint>{CPoint(3, 5)}));
    // The list itself, reported twice: one entry, the first order kept.
    grid.NotifySelection(1, 1, true);
    // (3, 5) is still in the list from above, so it stays in front of the new (1, 1).
    grid.NotifySelection(3, 5, true);
    grid.NotifySelection(1, 1, true);
    EXPECT_EQ(Selected(), (std::vector<CPoint>{CPoint(3, 5), CPoint(1, 1)}));
    // A deselection of an unlisted point changes nothing.
    grid.NotifySelection(0, 0, false);
    EXPECT_EQ(Selected().size(), 2u);
}

TEST_F(InputGridTest, SelectedLinesInOrderOfFirstAppearance)
{
    grid.SetSelection(1, 4, true);
    grid.SetSelection(0, 2, true);
    grid.SetSelection(3, 4, true);
    grid.SetSelection(2, 1, true);
    EXPECT_EQ(SelectedLines(), (std::vector<int>{4, 2, 1}));
    // A null array is a permitted argument; these two calls pass if they return.
    grid.GetSelectedLines(nullptr);
    grid.GetSelectedCells(nullptr);
}

// ---- key moves --------------------------------------------------------------------

TEST_F(InputGridTest, KeyMovesWrapAtTheEndsOfTheTable)
{
    struct Case
    {
        const char* name;
        void (CQorGrid::*move)(int, int);
        CPoint from, to;
    } cases[] = {
        {"down at the last line of the last row", &CQorGrid::GridKeyDown, CPoint(3, 5), CPoint(0, 0)},
        {"up at the first cell", &CQorGrid::GridKeyUp, CPoint(0, 0), CPoint(3, 5)},
        {"down at the last line goes on in the next row", &CQorGrid::GridKeyDown, CPoint(1, 5), CPoint(2, 0)},
        {"up at line 0 goes on in the previous row", &CQorGrid::GridKeyUp, CPoint(2, 0), CPoint(1, 5)},
        {"down in the middle", &CQorGrid::GridKeyDown, CPoint(1, 2), CPoint(1, 3)},
        {"right at the last row goes on in the next line", &CQorGrid::GridKeyRight, CPoint(3, 2), CPoint(0, 3)},
        {"right at the last cell", &CQorGrid::GridKeyRight, CPoint(3, 5), CPoint(0, 0)},
        {"left at the first cell", &CQorGrid::GridKeyLeft, CPoint(0, 0), CPoint(3, 5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        (grid.*c.move)(c.from.x, c.from.y);
        // The start is passed to the move itself, so the result does not depend on where the case
        // before it ended.
        EXPECT_EQ(Current(), c.to);
    }
}

TEST_F(InputGridTest, KeyMovesStepOverCoveredCells)
{
    // (1, 2) .. (1, 4) merged: down from (1, 1) reaches the master, down
    // from the master passes the covered cells.
    grid.ConnectCells(1, 2, 1, 4);
    grid.Redraw();
    grid.GridKeyDown(1, 1);
    EXPECT_EQ(Current(), CPoint(1, 2));
    grid.GridKeyDown(1, 2);
    EXPECT_EQ(Current(), CPoint(1, 5));
    // Without a cell nothing moves.
    grid.GridKeyDown(9, 9);
    EXPECT_EQ(Current(), CPoint(1, 5));
}

TEST_F(InputGridTest, KeyMoveShowsTheFocusFrameOfTheTarget)
{
    // The frame shows in the low six style bits: all are set while the cell has the focus, and the
    // cell's own bits come back when it leaves.
    grid.SetCellStyle(2, 3, grid.GetCellStyle(2, 3) | QGS_FOCUSFRAME);
    grid.GridKeyDown(2, 2);
    CQorGridCell* target = grid.GetCellPointer(2, 3);
    EXPECT_TRUE(target->IsFlagSet(QGF_FOCUSFRAME));
    EXPECT_EQ(target->GetStyle() & 0x3F, 0x3Fu);
    grid.GridKeyDown(2, 3);
    EXPECT_FALSE(target->IsFlagSet(QGF_FOCUSFRAME));
    EXPECT_EQ(target->GetStyle() & 0x3F, QGS_STANDARD & 0x3F);
}

// ---- hit tests ----------------------------------------------------------------------

TEST_F(InputGridTest, HitTestByCellPositionsLeavesTheBordersOut)
{
    // Row 1 from x 80 to 160, line 2 from y 40 to 60.
    struct Case
    {
        // A point that misses every line gives -1 for both values, while one that misses only the
        // rows keeps its line. So (470, 50), to the right of the table that ends at 320, gives
        // (-1, 2), and (100, 300), below its end at 120, gives (-1, -1).
        CPoint pt;
        int x, y;
    } cases[] = {
        {CPoint(100, 50), 1, 2}, {CPoint(81, 41), 1, 2}, {CPoint(100, 40), -1, -1},
        {CPoint(80, 50), -1, 2}, {CPoint(5, 5), 0, 0},   {CPoint(470, 50), -1, 2},
        {CPoint(100, 300), -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pt.x) + "," + std::to_string(c.pt.y));
        // No case expects 7, so a value the call did not write is noticed.
        int x = 7, y = 7;
        // A copy goes in, so that the check below can show that the call leaves the point
        // unchanged.
        CPoint pt = c.pt;
        grid.CalcMouseEvent(x, y, pt);
        EXPECT_EQ(CPoint(x, y), CPoint(c.x, c.y));
        EXPECT_EQ(pt, c.pt);
    }
}

TEST_F(InputGridTest, HitTestByTablesGivesTheMasterOfAMerge)
{
    // The merge covers x 80 to 240 and y 20 to 60. Here the left and top edges count and the right
    // and bottom ones do not: (240, 59) is already row 3, and (319, 119) is the last pixel of cell
    // (3, 5).
    grid.ConnectCells(1, 1, 2, 2);
    grid.Redraw();
    grid.SetConnectedGridClickLogic(true);
    struct Case
    {
        CPoint pt;
        int x, y;
    } cases[] = {
        {CPoint(200, 50), 1, 1}, // the covered (2, 2)
        {CPoint(80, 40), 1, 1},  // the left and top edges belong to the cell
        {CPoint(240, 59), 3, 2}, {CPoint(319, 119), 3, 5}, {CPoint(320, 10), -1, -1},
        {CPoint(10, 120), -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pt.x) + "," + std::to_string(c.pt.y));
        int x = 7, y = 7;
        CPoint pt = c.pt;
        grid.CalcMouseEvent(x, y, pt);
        EXPECT_EQ(CPoint(x, y), CPoint(c.x, c.y));
    }
    // By positions only cells drawn by themselves are hit: the covered part
    // of the merge in line 2 gives the line without a row.
    grid.SetConnectedGridClickLogic(false);
    int x = 7, y = 7;
    CPoint pt(200, 50);
    grid.CalcMouseEvent(x, y, pt);
    EXPECT_EQ(CPoint(x, y), CPoint(-1, 2));
    // This point lies in the master's own place, so it is hit in this mode too.
    pt = CPoint(100, 30);
    grid.CalcMouseEvent(x, y, pt);
    EXPECT_EQ(CPoint(x, y), CPoint(1, 1));
}

TEST_F(InputGridTest, HitTestFollowsTheScrollPositionExceptForFrozenCells)
{
    grid.SetConnectedGridClickLogic(true);
    grid.SetFrozen(1, 1);
    grid.Redraw();
    grid.SetScrollPos(0, 0, false);
    // Both modes agree: the scroll moves only the cells past the frozen band.
    for (bool tables : {true, false}) {
        SCOPED_TRACE(tables ? "tables" : "positions");
        grid.SetConnectedGridClickLogic(tables);
        int x = -1, y = -1;
        CPoint pt(10, 10);
        grid.CalcMouseEvent(x, y, pt);
        EXPECT_EQ(CPoint(x, y), CPoint(0, 0));
        // 90 / 80 and 30 / 20 both give 1, so cell (1, 1) is expected in either mode.
        pt = CPoint(90, 30);
        grid.CalcMouseEvent(x, y, pt);
        EXPECT_EQ(CPoint(x, y), CPoint(1, 1));
    }
}

// ---- line selection in tree mode --------------------------------------------------------

TEST_F(InputGridTest, SelectLineInTreeModeSkipsCollapsedLines)
{
    grid.SetTreeMode(true);
    // Height 0 is what makes a line count as collapsed in tree mode.
    grid.SetCellHeight(3, 0);
    grid.SelectLine(3, true, true);
    EXPECT_EQ(SelectedLines(), (std::vector<int>{4}));
    // The whole line is selected, one entry for each of the 4 rows, and the current cell moves to
    // row 0 of it.
    EXPECT_EQ(Selected().size(), 4u);
    EXPECT_EQ(Current(), CPoint(0, 4));
    grid.SelectLine(3, false, true);
    EXPECT_EQ(SelectedLines(), (std::vector<int>{2}));
    // Without clearing the others, the line joins the selection.
    grid.SelectLine(5, true, false);
    EXPECT_EQ(SelectedLines(), (std::vector<int>{2, 5}));
    // The title line and lines outside: nothing.
    grid.SelectLine(0, true, true);
    grid.SelectLine(6, true, true);
    grid.SelectLine(-1, true, true);
    EXPECT_EQ(SelectedLines(), (std::vector<int>{2, 5}));
    // Outside tree mode line 0 is a line like the others.
    grid.SetTreeMode(false);
    grid.SelectLine(0, true, true);
    EXPECT_EQ(SelectedLines(), (std::vector<int>{0}));
}

TEST_F(InputGridTest, TreeModeKeysUpAndDownSelectLines)
{
    grid.SetTreeMode(true);
    grid.SetCellHeight(2, 0);
    grid.GridKeyDown(0, 1);
    EXPECT_EQ(SelectedLines(), (std::vector<int>{3}));
    grid.GridKeyUp(0, 3);
    EXPECT_EQ(SelectedLines(), (std::vector<int>{1}));
    // Up from the first item stays off the title line.
    grid.GridKeyUp(0, 1);
    EXPECT_EQ(SelectedLines(), (std::vector<int>{1}));
    // Other rows move the focus as outside tree mode.
    grid.GridKeyDown(2, 1);
    EXPECT_EQ(Current(), CPoint(2, 2));
}

// ---- the in-place editor ---------------------------------------------------------------------

TEST_F(InputGridTest, DecimalCellEditsWithTheGridsDecimalCharacter)
{
    grid.SetDecimalChar(L",");
    // The cell stores its number with a full stop. Opening the editor turns it into the grid's
    // decimal character and closing turns it back, so "12,25" is stored as "12.25".
    grid.SetCellText(1, 1, L"3.5");
    CQorGridCell* cell = grid.GetCellPointer(1, 1);
    cell->SetStyleEx(QGSX_DECIMAL);
    CQorGridEdit* editor = cell->EditLine();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetText(), CString(L"3,5"));
    editor->SetText(L"12,25");
    cell->CloseEdit(false);
    EXPECT_EQ(gridtest::Lines(cell), std::vector<std::wstring>{L"12.25"});
    // Unchanged, it comes back as it went in.
    editor = cell->EditLine();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetText(), CString(L"12,25"));
    // The loss of the focus is the second way to close an editor; here too the unchanged text has
    // to survive both conversions.
    cell->OnKillEditFocus();
    EXPECT_EQ(gridtest::Lines(cell), std::vector<std::wstring>{L"12.25"});
}

TEST_F(InputGridTest, EditorTextsAndLines)
{
    CQorGridCell* cell = grid.GetCellPointer(2, 2);
    cell->AddCellText(L"a");
    cell->AddCellText(L"b");
    CQorGridEdit* editor = cell->EditLine();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetText(), CString(L"a\r\nb"));
    EXPECT_TRUE(grid.hooks.Matches({"BeginEdit 2,2"}));
    EXPECT_EQ(CQorGridCell::GetActiveCell(), cell);
    EXPECT_TRUE(cell->IsFlagSet(QGF_EDITING));
    // The empty line between x and y is dropped when the text is split back into the cell's lines.
    editor->SetText(L"x\r\n\r\ny");
    cell->CloseEdit(false);
    EXPECT_EQ(gridtest::Lines(cell), (std::vector<std::wstring>{L"x", L"y"}));
    // The text from before the edit is kept as an attribute of the cell and is still there after
    // the new text was taken.
    EXPECT_EQ(cell->GetAttrib(L"[$INTERN|EDIT_OLDSTRING$]"), CString(L"a\r\nb"));
    EXPECT_EQ(CQorGridCell::GetActiveCell(), nullptr);
    EXPECT_FALSE(cell->IsFlagSet(QGF_EDITING));

    // Single-line editing shows the first line only.
    cell->SetStyleEx(QGSX_SINGLELINE);
    // The cell still has the lines x and y, but only x is offered, and without ES_WANTRETURN Enter
    // adds no line.
    editor = cell->EditLine();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetText(), CString(L"x"));
    EXPECT_FALSE(editor->GetStyle() & ES_WANTRETURN);
    cell->CloseEdit(false);
}

TEST_F(InputGridTest, EditExceptionForAnEmptyTextKeepsTheEditorOpen)
{
    grid.SetCellText(1, 2, L"Drehzahl");
    CQorGridCell* cell = grid.GetCellPointer(1, 2);
    cell->SetStyleEx(QGSX_NOTEMPTY);
    CQorGridEdit* editor = cell->EditLine();
    ASSERT_NE(editor, nullptr);
    // Opening the editor has recorded BeginEdit, which must not count here.
    grid.hooks.Clear();
    grid.exceptionAnswer = false;
    editor->SetText(L"");
    cell->CloseEdit(false);
    // Reason 1 stands for the empty text. The refusal leaves both the editor and the stored text
    // "Drehzahl" as they were.
    EXPECT_TRUE(grid.hooks.Matches({"EditException 1,2 1"}));
    EXPECT_EQ(cell->GetEditPointer(), editor);
    EXPECT_EQ(gridtest::Lines(cell), std::vector<std::wstring>{L"Drehzahl"});
    cell->OnKillEditFocus();
    EXPECT_EQ(cell->GetEditPointer(), editor);
    // Accepted, the empty text is taken.
    grid.hooks.Clear();
    grid.exceptionAnswer = true;
    cell->CloseEdit(false);
    // The order is part of the check: the owner is asked first, then the control ends, and the
    // edit is reported last.
    EXPECT_TRUE(grid.hooks.Matches({"EditException 1,2 1", "EndControlCell 1,2 2", "GridEditCell 1,2"}));
    EXPECT_EQ(cell->GetEditPointer(), nullptr);
    // An empty text leaves the cell with no lines at all, not with one empty line.
    EXPECT_TRUE(gridtest::Lines(cell).empty());
}

TEST_F(InputGridTest, EditExceptionForATextOutsideTheRange)
{
    CQorGridCell* cell = grid.GetCellPointer(3, 1);
    cell->SetStyleEx(QGSX_RANGECHECK | QGSX_DECIMAL);
    grid.SetDecimalChar(L",");
    struct Case
    {
        ULONGLONG styleEx;
        const wchar_t* range;
        const wchar_t* text;
        bool inRange;
    } cases[] = {
        {QGSX_DECIMAL, L"1-10; 20", L"2,5", true},
        {QGSX_DECIMAL, L"1-10; 20", L"20", true},
        {QGSX_DECIMAL, L"1-10; 20", L"10,5", false},
        {QGSX_DECIMAL, L"-5--1", L"-3", true},
        {QGSX_DECIMAL, L"1-10; 20", L"abc", false},
        // A text that is no number matches nothing, NULL only the empty text.
        {QGSX_DECIMAL, L"1-10; NULL", L"abc", false},
        {QGSX_DECIMAL, L"1-10; NULL", L"", true},
        {0, L"Aus;Ein; NULL", L"Ein", true},
        {0, L"Aus;Ein; NULL", L"", true},
        {0, L"Aus;Ein", L"ein", false},
        {QGSX_RANGE_UPPER, L"Aus;Ein", L"ein", true},
        {0, L"B-D", L"Ca", true},
        {0, L"B-D", L"Da", false},
        {0, L"", L"", false},
    };
    grid.exceptionAnswer = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(gridtest::Narrow(c.range) + " / " + gridtest::Narrow(c.text));
        // The style bits are given again for each case, because number and text cases take turns
        // on the same cell.
        cell->SetStyleEx(QGSX_RANGECHECK | c.styleEx);
        cell->SetRange(c.range);
        CQorGridEdit* editor = cell->EditLine();
        ASSERT_NE(editor, nullptr);
        grid.hooks.Clear();
        editor->SetText(c.text);
        cell->OnKillEditFocus();
        if (c.inRange) {
            EXPECT_EQ(cell->GetEditPointer(), nullptr);
            // Closed by the loss of the focus, the cell reports the edit but no EndControlCell,
            // unlike the CloseEdit call in the test before.
            EXPECT_TRUE(grid.hooks.Matches({"GridEditCell 3,1"}));
        } else {
            EXPECT_EQ(cell->GetEditPointer(), editor);
            // Reason 2 stands for a text outside the range, where an empty text in a cell that
            // needs one gives 1.
            EXPECT_TRUE(grid.hooks.Matches({"EditException 3,1 2"}));
            // The owner accepts for a moment, so that the editor closes and the next case can open
            // a new one; then the refusal is set again.
            grid.exceptionAnswer = true;
            cell->OnKillEditFocus();
            grid.exceptionAnswer = false;
            EXPECT_EQ(cell->GetEditPointer(), nullptr);
        }
    }
}

TEST_F(InputGridTest, ArrowKeyInTheEditorMovesOnOnlyWithTheCellsBit)
{
    CQorGridCell* cell = grid.GetCellPointer(1, 1);
    ASSERT_NE(cell->EditLine(), nullptr);
    cell->EditNotify(VK_DOWN);
    EXPECT_EQ(cell->GetLastEditKey(), (UINT)VK_DOWN);
    // The condition never holds, so this pumps for the full 400 ms. A delayed close would have
    // happened by then.
    PumpUntil([] { return false; }, 400);
    EXPECT_NE(cell->GetEditPointer(), nullptr) << "without the bit the key is only recorded";

    cell->SetStyleEx(QGSX_NOTIFY_DOWN);
    // The bit covers the down key only, so up still leaves the editor open.
    cell->EditNotify(VK_UP);
    PumpUntil([] { return false; }, 400);
    EXPECT_NE(cell->GetEditPointer(), nullptr);
    cell->EditNotify(VK_DOWN);
    // The close and the move come through the message loop and not within EditNotify, so both are
    // waited for.
    EXPECT_TRUE(PumpUntil([&] { return cell->GetEditPointer() == nullptr; }, 3000));
    EXPECT_TRUE(PumpUntil([&] { return Current() == CPoint(1, 2); }, 1000));
}

TEST_F(InputGridTest, ActivateOpensTheEditorOfAnEditCell)
{
    grid.SetCellText(2, 4, L"Grenzwert");
    grid.GetCellPointer(2, 4)->SetStyle(QGS_STANDARD | QGS_EDIT);
    grid.Activate(2, 4);
    CQorGridCell* cell = grid.GetCellPointer(2, 4);
    ASSERT_NE(cell->GetEditPointer(), nullptr);
    EXPECT_EQ(Current(), CPoint(2, 4));
    EXPECT_EQ(grid.GetFocusCell(), CPoint(2, 4));
    // The editor window itself has the focus, not the grid around it.
    EXPECT_EQ(::GetFocus(), cell->GetEditPointer()->GetSafeHwnd());
    cell->CloseEdit(false);
    // A plain cell only becomes the current one.
    grid.Activate(0, 3);
    EXPECT_EQ(Current(), CPoint(0, 3));
    // (9, 9) lies outside the 4 x 6 table and leaves the current cell where it was.
    grid.Activate(9, 9);
    EXPECT_EQ(Current(), CPoint(0, 3));
}

TEST_F(InputGridTest, FocusFrameCellShowsAllFrameLinesWhileEditing)
{
    CQorGridCell* cell = grid.GetCellPointer(1, 3);
    const UINT own = QGS_STANDARD | QGS_FOCUSFRAME;
    cell->SetStyle(own);
    ASSERT_NE(cell->EditLine(), nullptr);
    // All six frame bits are added for the time of the edit, and the close has to bring back
    // exactly the style from before.
    EXPECT_EQ(cell->GetStyle(), own | 0x3F);
    cell->CloseEdit(false);
    EXPECT_EQ(cell->GetStyle(), own);
}

TEST_F(InputGridTest, OpeningAnEditorCommitsTheOneOpenInAnotherGrid)
{
    CInputGrid other;
    ASSERT_TRUE(other.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 100), &parent, 4712));
    other.CreateTable(2, 2);
    other.Redraw();
    CQorGridCell* first = other.GetCellPointer(1, 1);
    CQorGridEdit* editor = first->EditLine();
    ASSERT_NE(editor, nullptr);
    editor->SetText(L"übernommen");
    // Only one cell can be active across all grids, so opening this editor first closes the other
    // one and takes its text.
    ASSERT_NE(grid.GetCellPointer(0, 0)->EditLine(), nullptr);
    EXPECT_EQ(first->GetEditPointer(), nullptr);
    EXPECT_EQ(gridtest::Lines(first), std::vector<std::wstring>{L"übernommen"});
    EXPECT_EQ(CQorGridCell::GetActiveCell(), grid.GetCellPointer(0, 0));
    grid.GetCellPointer(0, 0)->CloseEdit(false);
    // Its window goes before the local grid object does, while the parent still exists.
    other.DestroyWindow();
}

TEST_F(InputGridTest, ReadOnlyCellOpensNoEditorButKeepsTheOldText)
{
    grid.SetCellText(0, 1, L"fest");
    CQorGridCell* cell = grid.GetCellPointer(0, 1);
    cell->SetStyle(QGS_STANDARD | QGS_READONLY);
    EXPECT_EQ(cell->EditLine(), nullptr);
    // EditLine stores the old text before it finds the cell read-only, so the attribute is set
    // although no editor opens and no hook is called.
    EXPECT_EQ(cell->GetAttrib(L"[$INTERN|EDIT_OLDSTRING$]"), CString(L"fest"));
    EXPECT_TRUE(grid.hooks.Entries().empty());
}

// ---- combo cells -------------------------------------------------------------------------

TEST_F(InputGridTest, SetCurSelOutsideTheLinesGivesNoSelection)
{
    CQorGridCell* cell = grid.GetCellPointer(1, 1);
    cell->SetStyle(QGS_STANDARD | QGS_COMBO);
    for (const wchar_t* line : {L"Aus", L"Ein", L"Auto"})
        cell->AddCellText(line);
    // With three lines the valid positions are 0 to 2. Both 5 and 3, the first one past the end,
    // become -1.
    cell->SetCurSel(5);
    EXPECT_EQ(cell->GetCurSel(), -1);
    cell->SetCurSel(3);
    EXPECT_EQ(cell->GetCurSel(), -1);
    cell->SetCurSel(2);
    EXPECT_EQ(cell->GetCurSel(), 2);
    cell->SetCurSel(-4);
    // A negative value is kept as given and not turned into -1, so a test for no selection has to
    // be for less than 0.
    EXPECT_EQ(cell->GetCurSel(), -4);
}

TEST_F(InputGridTest, KeyboardFocusOpensTheComboListWithTheLines)
{
    CQorGridCell* cell = grid.GetCellPointer(2, 1);
    cell->SetStyle(QGS_STANDARD | QGS_COMBO);
    for (const wchar_t* line : {L"Aus", L"Ein", L"Auto"})
        cell->AddCellText(line);
    cell->SetCurSel(1);
    cell->SetFocus();
    CComboBox* combo = cell->GetCBPointer();
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->GetCount(), 3);
    EXPECT_EQ(combo->GetCurSel(), 1);
    EXPECT_EQ((UINT)combo->GetDlgCtrlID(), QORGRID_COMBO_ID);
    // Both hooks are recorded while the list is still open, so EndControlCell does not mean that
    // the control is closed. The 1 at the end stands for the keyboard; a click gives 0.
    EXPECT_TRUE(grid.hooks.Matches({"BeginControlCell 2,1 1", "EndControlCell 2,1 1"}));
    EXPECT_EQ(CQorGridCell::GetActiveCell(), cell);
    // A change in the list: taken and reported after the grid marked it.
    combo->SetCurSel(2);
    // This marker belongs to all cells and tells ComboBoxEvent that the list has a new selection;
    // in normal use OnComboBoxSelChange sets it.
    CQorGridCell::SetComboChanged(true);
    cell->ComboBoxEvent();
    EXPECT_EQ(cell->GetCurSel(), 2);
    cell->CloseComboBox();
    EXPECT_EQ(cell->GetCBPointer(), nullptr);
    EXPECT_EQ(CQorGridCell::GetActiveCell(), nullptr);

    // Disabled or read-only cells open nothing.
    grid.hooks.Clear();
    cell->SetCellButtonEnabled(false);
    cell->SetFocus();
    // Enabled again first, so that the next attempt is stopped by the read-only bit alone.
    cell->SetCellButtonEnabled(true);
    cell->SetStyle(QGS_STANDARD | QGS_COMBO | QGS_READONLY);
    cell->SetFocus();
    EXPECT_EQ(cell->GetCBPointer(), nullptr);
    EXPECT_TRUE(grid.hooks.Entries().empty());
}

TEST_F(InputGridTest, ListCellGetsItsListControlOnePixelInside)
{
    CQorGridCell* cell = grid.GetCellPointer(2, 3);
    cell->SetStyle(QGS_STANDARD | QGS_LIST);
    CGridListBox* list = cell->CreateListBox();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(cell->GetLBPointer(), list);
    // The list drops its scroll bar style while it has nothing to scroll.
    EXPECT_EQ((DWORD)list->GetStyle() & ~(DWORD)WS_VSCROLL, QORGRID_LIST_STYLE & ~(DWORD)WS_VSCROLL);
    EXPECT_EQ((UINT)list->GetDlgCtrlID(), QORGRID_LIST_ID);
    EXPECT_EQ(list->GetParent(), (CWnd*)&grid);
    CRect rect;
    list->GetWindowRect(&rect);
    grid.ScreenToClient(&rect);
    // The 80 x 20 cell gives a list from (1, 1) to (78, 18). The position is that of the grid's
    // client area, so right after its creation the list is not yet over its cell, which starts at
    // (160, 60).
    EXPECT_EQ(rect, CRect(1, 1, 80 - 2, 20 - 2));
    // The list knows which cell and which grid it belongs to.
    int x = -1, y = -1;
    list->GetCell(x, y);
    EXPECT_EQ(CPoint(x, y), CPoint(2, 3));
    EXPECT_EQ(list->m_pGrid, &grid);
    // In the cell's font.
    LOGFONTW lf = {};
    HFONT font = (HFONT)list->SendMessage(WM_GETFONT);
    ASSERT_NE(font, nullptr);
    ASSERT_EQ(::GetObjectW(font, sizeof(lf), &lf), (int)sizeof(lf));
    EXPECT_EQ(lf.lfHeight, cell->GetCellFont().lfHeight);
    EXPECT_EQ(std::wstring(lf.lfFaceName), std::wstring(cell->GetCellFont().lfFaceName));
}

// ---- date cells --------------------------------------------------------------------------

// Opens the picker of the date cell (1, 2) through a click on its middle.
CDateTimeCtrl* OpenPicker(CInputGrid& grid, const wchar_t* format, const wchar_t* text)
{
    CQorGridCell* cell = grid.GetCellPointer(1, 2);
    cell->SetStyleEx(QGSX_DATE);
    cell->SetDateTimeFormat(format);
    // Adding a text appends a line, so the old lines have to go first. With a null text the cell
    // stays empty.
    cell->ClearCellText();
    if (text)
        cell->AddCellText(text);
    cell->LButtonDown(0, CPoint(10, 10));
    // Null if the click opened no picker, as the tests with locked and disabled cells expect.
    return cell->GetDateTimePointer();
}

TEST_F(InputGridTest, PickerTakesTheCellsFormatAndWritesTheChosenDateBack)
{
    CDateTimeCtrl* picker = OpenPicker(grid, L"DD.MM.YYYY", L"17.11.2023");
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(picker->GetSafeHwnd());
    EXPECT_TRUE(grid.hooks.Matches({"BeginControlCell 1,2 0", "EndControlCell 1,2 0"}));
    SYSTEMTIME shown = {};
    EXPECT_EQ(picker->GetTime(&shown), (DWORD)GDT_VALID);
    // CPoint serves as a plain pair here, so that day and month are compared in one step.
    EXPECT_EQ(CPoint(shown.wDay, shown.wMonth), CPoint(17, 11));
    EXPECT_EQ(shown.wYear, 2023);
    CString text;
    picker->GetWindowText(text);
    EXPECT_EQ(text, CString(L"17.11.2023"));

    SYSTEMTIME chosen = {};
    chosen.wYear = 2024;
    chosen.wMonth = 3;
    chosen.wDay = 5;
    ASSERT_TRUE(picker->SetTime(&chosen));
    picker->GetWindowText(text);
    EXPECT_EQ(text, CString(L"05.03.2024"));
    grid.hooks.Clear();
    CQorGridCell* cell = grid.GetCellPointer(1, 2);
    // Closing writes the picker's date into the cell in the cell's own format and destroys the
    // window. A second call finds no open control and returns false.
    EXPECT_TRUE(cell->CloseDateTimeCell());
    EXPECT_EQ(gridtest::Lines(cell), std::vector<std::wstring>{L"05.03.2024"});
    // The control object is still used here, after its window has gone.
    EXPECT_FALSE(picker->GetSafeHwnd());
    EXPECT_TRUE(grid.hooks.Matches({"EndControlCell 1,2 0"}));
    EXPECT_EQ(CQorGridCell::GetActiveCell(), nullptr);
    // No longer the open control: nothing to close.
    EXPECT_FALSE(cell->CloseDateTimeCell());
}

TEST_F(InputGridTest, PickerShowsAfternoonHoursWithTheDefaultFormat)
{
    CDateTimeCtrl* picker = OpenPicker(grid, L"", L"2024/05/03 13:00");
    ASSERT_NE(picker, nullptr);
    SYSTEMTIME shown = {};
    EXPECT_EQ(picker->GetTime(&shown), (DWORD)GDT_VALID);
    EXPECT_EQ(shown.wHour, 13);
    // With an empty format the order is year, day, month: "2024/05/03" is 5 March, not 3 May.
    EXPECT_EQ(CPoint(shown.wDay, shown.wMonth), CPoint(5, 3));
    CString text;
    picker->GetWindowText(text);
    EXPECT_EQ(text, CString(L"2024/05/03 13:00"));
    CQorGridCell* cell = grid.GetCellPointer(1, 2);
    EXPECT_TRUE(cell->CloseDateTimeCell());
    // The stored text keeps the cell's own format.
    EXPECT_EQ(gridtest::Lines(cell), std::vector<std::wstring>{L"2024/05/03 13:00"});
    // The default format is used for the picker only and is not written into the cell.
    EXPECT_EQ(cell->GetDateTimeFormat(), CString());
}

// A fixed time in place of the current one, so that the expected date and text do not change from
// run to run.
COleDateTime FixedClock()
{
    return COleDateTime(2025, 8, 14, 16, 45, 0);
}

TEST_F(InputGridTest, EmptyDateCellOpensThePickerAtTheCurrentTime)
{
    // The clock is shared by all cells. It is put back right after the picker has opened and
    // before the first assertion that could end the test, so that it does not reach later tests.
    CQorGridCell::SetPaintClock(&FixedClock);
    CDateTimeCtrl* picker = nullptr;
    // The empty cell has no text to read a date from; this must lead to the current time and not
    // to an exception.
    EXPECT_NO_THROW(picker = OpenPicker(grid, L"DD.MM.YYYY hh:mm", nullptr));
    CQorGridCell::SetPaintClock(nullptr);
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(picker->GetSafeHwnd());
    SYSTEMTIME shown = {};
    EXPECT_EQ(picker->GetTime(&shown), (DWORD)GDT_VALID);
    EXPECT_EQ(shown.wYear, 2025);
    EXPECT_EQ(CPoint(shown.wDay, shown.wMonth), CPoint(14, 8));
    EXPECT_EQ(CPoint(shown.wHour, shown.wMinute), CPoint(16, 45));
    EXPECT_TRUE(grid.GetCellPointer(1, 2)->CloseDateTimeCell());
    // Closing writes the date shown even though none was chosen, so the cell is no longer empty.
    EXPECT_EQ(gridtest::Lines(grid.GetCellPointer(1, 2)), std::vector<std::wstring>{L"14.08.2025 16:45"});
}

TEST_F(InputGridTest, LockedOrDisabledDateCellsOpenNoPicker)
{
    CQorGridCell* cell = grid.GetCellPointer(1, 2);
    cell->SetStyle(QGS_STANDARD | QGS_READONLY);
    EXPECT_EQ(OpenPicker(grid, L"DD.MM.YYYY", L"01.01.2024"), nullptr);
    // The read-only bit is taken away, so that the second attempt is stopped by the disabled
    // button alone.
    cell->SetStyle(QGS_STANDARD);
    cell->SetCellButtonEnabled(false);
    EXPECT_EQ(OpenPicker(grid, L"DD.MM.YYYY", L"01.01.2024"), nullptr);
    EXPECT_EQ(CQorGridCell::GetActiveCell(), nullptr);
}

} // namespace


using GridRefusedClose = InputGridFixture<CRefusingGrid>;

TEST_F(GridRefusedClose, TabAndAnotherCellKeepTheOneEditor)
{
    // The whole line can be edited, so a refused close is the only reason why (2, 2) opens no
    // editor.
    for (int x = 0; x < 4; ++x)
        grid.GetCellPointer(x, 2)->SetStyle(grid.GetCellPointer(x, 2)->GetStyle() | QGS_EDIT);
    CQorGridCell* cell = grid.GetCellPointer(1, 2);
    cell->SetStyleEx(QGSX_NOTEMPTY);
    CQorGridEdit* editor = cell->EditLine();
    ASSERT_NE(editor, nullptr);
    editor->SetText(L"");
    grid.exceptionAnswer = false;

    struct Step
    {
        const char* what;
        std::function<void()> act;
    } steps[] = {
        {"Tab",
         [&] {
             // The key message is handed straight to the editor, without the message queue and
             // without a real key.
             MSG msg = {editor->GetSafeHwnd(), WM_KEYDOWN, VK_TAB, 0};
             editor->PreTranslateMessage(&msg);
         }},
        {"CloseEditByTab", [&] { cell->CloseEditByTab(); }},
        {"another cell", [&] { EXPECT_EQ(nullptr, grid.GetCellPointer(2, 2)->EditLine()); }},
    };
    // The steps run one after the other on the same editor, so each also shows that the refusal
    // before it left everything in place.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        grid.hooks.Clear();
        step.act();
        EXPECT_TRUE(grid.hooks.Matches({"EditException 1,2 1"})) << "asked once, the focus stays";
        EXPECT_EQ(editor, cell->GetEditPointer());
        EXPECT_EQ(cell, CQorGridCell::GetActiveCell());
        EXPECT_EQ(nullptr, grid.GetCellPointer(2, 2)->GetEditPointer());
        EXPECT_EQ(1, gridtest::EditWindowsOf(grid.GetGridWnd()->GetSafeHwnd()));
    }
    // The marker for Tab stays set although the close was refused.
    EXPECT_TRUE(cell->GetEditClosedByTab());
    EXPECT_FALSE(cell->GetEditKilledByEnter());

    // Accepted, Tab closes and moves on.
    grid.exceptionAnswer = true;
    grid.hooks.Clear();
    cell->CloseEditByTab();
    EXPECT_EQ(nullptr, cell->GetEditPointer());
    EXPECT_EQ(0, gridtest::EditWindowsOf(grid.GetGridWnd()->GetSafeHwnd()));
    const std::vector<std::string>& seen = grid.hooks.Entries();
    // Searched for, because other hooks are recorded around it. The position is that of the cell
    // being left, not of the one reached.
    EXPECT_NE(seen.end(), std::find(seen.begin(), seen.end(), "SwitchFocus 1,2")) << "Tab moved on";
}

// The members under the names of the documented interface.
class CComboGrid : public CInputGrid
{
public:
    using CInputGrid::OnComboBoxSelChange;
};
using GridNamedMembers = InputGridFixture<CComboGrid>;

TEST_F(GridNamedMembers, SwitchesAndTheComboSelectionChange)
{
    // By default the layout is recalculated and dragged elements are swapped, while the cursor is
    // not locked.
    EXPECT_TRUE(grid.GetAutoRecalcCellLayout());
    grid.SetAutoRecalcCellLayout(false);
    EXPECT_FALSE(grid.GetAutoRecalcCellLayout());
    EXPECT_FALSE(grid.GetLockCursor());
    grid.LockCursor(true);
    EXPECT_TRUE(grid.GetLockCursor());
    grid.LockCursor(false);
    EXPECT_FALSE(grid.GetLockCursor());
    EXPECT_TRUE(grid.GetAutoSwapDragedElements());
    grid.SetAutoSwapDragedElements(false);
    // Set through one spelling and read through the other: both names reach the same switch.
    EXPECT_FALSE(grid.GetAutoSwapDraggedElements());

    // A new selection in the open list: the marker is set and the cell
    // takes the selection.
    CQorGridCell* cell = grid.GetCellPointer(2, 1);
    cell->SetStyle(QGS_STANDARD | QGS_COMBO);
    for (const wchar_t* line : {L"Aus", L"Ein", L"Auto"})
        cell->AddCellText(line);
    cell->SetCurSel(0);
    cell->SetFocus();
    CComboBox* combo = cell->GetCBPointer();
    ASSERT_NE(combo, nullptr);
    combo->SetCurSel(2);
    // Selecting from code sends no change message, so the handler is called by hand below. The
    // marker is cleared first, so that only the handler can set it and bring the selection into
    // the cell.
    CQorGridCell::SetComboChanged(false);
    grid.OnComboBoxSelChange();
    EXPECT_EQ(cell->GetCurSel(), 2);
    cell->CloseComboBox();
}
