// The keys of a focused cell as the grid's child window hands them on, the
// label editor of a tree cell, the corner colours and the zoomed cell font.
#include "GridTestUtil.h"
#include "QorGrid.h"
#include "TestMsgSequence.h"
#include <gtest/gtest.h>
#include <string>

namespace {

// The leading blank lets the result be glued straight onto a hook name: "SwitchFocus" with cell
// 1,1 becomes "SwitchFocus 1,1", the form the expected lists use.
std::string GridCellKeysAt(int x, int y)
{
    return " " + std::to_string(x) + "," + std::to_string(y);
}

// Writes down the key and clipboard hooks; the moves still happen.
class CKeyGrid : public CQorGrid
{
public:
    // Holds the calls in the order they came in, so a test checks which hooks ran as well as their
    // sequence.
    TestMsgSequence hooks;
    // The clipboard, delete and focus hooks are only noted and don't pass on to CQorGrid, so no
    // test here touches the real clipboard or moves the focus through them.
    void BeginCopy(int x, int y) override { hooks.Add("BeginCopy" + GridCellKeysAt(x, y)); }
    void InsertCopy(int x, int y) override { hooks.Add("InsertCopy" + GridCellKeysAt(x, y)); }
    void DeleteSelection(int x, int y) override { hooks.Add("DeleteSelection" + GridCellKeysAt(x, y)); }
    void SwitchFocus(int x, int y) override { hooks.Add("SwitchFocus" + GridCellKeysAt(x, y)); }
    // The key is written as a decimal number: VK_DELETE shows up as 46, VK_DOWN as 40, VK_RIGHT as
    // 39 and 'A' as 65.
    void GridKeyPressed(int x, int y, UINT key) override { hooks.Add("GridKeyPressed" + GridCellKeysAt(x, y) + " " + std::to_string(key)); }
    // Noted before the base class runs, so anything the move itself reports lands behind this
    // entry.
    void GridKeyDown(int x, int y) override
    {
        hooks.Add("GridKeyDown" + GridCellKeysAt(x, y));
        CQorGrid::GridKeyDown(x, y);
    }
    void GridKeyRight(int x, int y) override
    {
        hooks.Add("GridKeyRight" + GridCellKeysAt(x, y));
        CQorGrid::GridKeyRight(x, y);
    }
};

// Gives each test a fresh grid of 4 columns and 6 rows inside a hidden parent window. Cell
// coordinates are zero-based with the column first, so they run from 0,0 to 3,5.
struct CellKeysTest : public ::testing::Test
{
    CWnd parent;
    CKeyGrid grid;
    void SetUp() override
    {
        ASSERT_TRUE(parent.CreateEx(0, nullptr, L"Gitter", WS_OVERLAPPEDWINDOW, 0, 0, 500, 400, nullptr, nullptr));
        ASSERT_TRUE(grid.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 480, 360), &parent, 4713));
        grid.CreateTable(4, 6);
        for (int y = 0; y < 6; ++y)
            grid.SetCellHeight(y, 20);
        grid.Redraw();
        // Key() dereferences the child window without a check, so a grid without one has to stop
        // the test here.
        ASSERT_NE(grid.GetGridWnd(), nullptr);
    }
    // Runs even when SetUp gave up half way, hence the handle checks. The active cell is shared by
    // all grids, so its owner is compared before the editor is closed, and that happens while the
    // windows still exist. The grid goes before its parent.
    void TearDown() override
    {
        if (CQorGridCell* active = CQorGridCell::GetActiveCell())
            if (active->GetParent() == &grid)
                active->CloseEdit(false);
        if (grid.GetSafeHwnd())
            grid.DestroyWindow();
        if (parent.GetSafeHwnd())
            parent.DestroyWindow();
    }
    // Hands a hand-made message straight to the cell, past the message queue and the real
    // keyboard. The tests read the result as 1 for a key the cell used up and 0 for one that goes
    // on to others.
    int Key(CQorGridCell* cell, UINT key, UINT message = WM_KEYDOWN)
    {
        MSG msg = {};
        msg.hwnd = grid.GetGridWnd()->GetSafeHwnd();
        msg.message = message;
        msg.wParam = key;
        return cell->ProcessCellMessage(&msg);
    }
};

TEST_F(CellKeysTest, OnlyKeyDownIsHandled)
{
    CQorGridCell* cell = grid.GetCellPointer(1, 1);
    // The same Tab is handled as a key-down in the next test, so only the message type makes the
    // difference here.
    EXPECT_EQ(Key(cell, VK_TAB, WM_KEYUP), 0);
    EXPECT_EQ(Key(cell, 'a', WM_CHAR), 0);
    EXPECT_TRUE(grid.hooks.Matches({}));
}

TEST_F(CellKeysTest, TabDeleteAndArrowsReachTheHooks)
{
    CQorGridCell* cell = grid.GetCellPointer(1, 1);
    EXPECT_EQ(Key(cell, VK_TAB), 1);
    EXPECT_EQ(Key(cell, VK_DELETE), 1);
    EXPECT_EQ(Key(cell, VK_DOWN), 1);
    EXPECT_EQ(Key(cell, VK_RIGHT), 1);
    EXPECT_EQ(Key(cell, 'A'), 0);
    // Tab ends at SwitchFocus and is not reported as a pressed key. Delete and the arrows call
    // their own hook first and GridKeyPressed second. The letter A is reported too, although the
    // cell returns 0 for it.
    EXPECT_TRUE(grid.hooks.Matches({"SwitchFocus 1,1", "DeleteSelection 1,1", "GridKeyPressed 1,1 46",
                                    "GridKeyDown 1,1", "GridKeyPressed 1,1 40", "GridKeyRight 1,1",
                                    "GridKeyPressed 1,1 39", "GridKeyPressed 1,1 65"}));
}

TEST_F(CellKeysTest, EnterOpensTheEditorAndArrowsStayInIt)
{
    CQorGridCell* cell = grid.GetCellPointer(2, 2);
    // Both styles matter: QGS_EDIT lets Enter open an editor, and QGSX_SINGLELINE lets a second
    // Enter close it.
    cell->SetStyle(QGS_STANDARD | QGS_EDIT);
    cell->SetStyleEx(QGSX_SINGLELINE);
    EXPECT_EQ(Key(cell, VK_RETURN), 1);
    ASSERT_NE(cell->GetEditPointer(), nullptr);
    // Drops whatever opening the editor noted, so the next list holds just the two keys sent while
    // it is open.
    grid.hooks.Clear();
    // With an editor open the arrows and Delete belong to the editor.
    EXPECT_EQ(Key(cell, VK_DOWN), 0);
    EXPECT_EQ(Key(cell, VK_DELETE), 0);
    // Neither GridKeyDown nor DeleteSelection appears, so the cell stays where it is and keeps its
    // contents, yet the owner still hears of both keys.
    EXPECT_TRUE(grid.hooks.Matches({"GridKeyPressed 2,2 40", "GridKeyPressed 2,2 46"}));
    // Enter in a single-line editor marks the close by Enter.
    EXPECT_EQ(Key(cell, VK_RETURN), 1);
    EXPECT_TRUE(cell->IsFlagSet(QGF_EDIT_ENTER));
}

TEST_F(CellKeysTest, EnterInAPlainCellGoesOn)
{
    // Same cell as in the test before, but without QGS_EDIT: Enter comes back unhandled and no
    // editor is made.
    CQorGridCell* cell = grid.GetCellPointer(2, 2);
    EXPECT_EQ(Key(cell, VK_RETURN), 0);
    EXPECT_EQ(cell->GetEditPointer(), nullptr);
}

TEST_F(CellKeysTest, F2EditsTheTreeLabelOnlyWhenSwitchedOn)
{
    grid.SetTreeMode(true);
    CQorGridCell* cell = grid.GetCellPointer(0, 1);
    cell->SetStyleEx(QGSX_TREECELL);
    // The item pointer is used unchecked on the next line, so a cell without a tree item must stop
    // the test.
    ASSERT_TRUE(cell->ValidTreeItem());
    cell->GetTreeItemPointer()->text = L"Gr\u00F6\u00DFe";
    // Label editing is off until the grid switches it on, so the first F2 is left unhandled.
    EXPECT_EQ(Key(cell, VK_F2), 0);
    EXPECT_EQ(cell->GetEditPointer(), nullptr);
    grid.SetAutoEditTreeLabelsEnabled(true);
    Key(cell, VK_F2);
    CQorGridEdit* editor = cell->GetEditPointer();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(std::wstring((LPCWSTR)editor->GetText()), L"Gr\u00F6\u00DFe");
    // Editing the label has put this style on the cell; the test itself set only QGSX_TREECELL.
    EXPECT_TRUE(cell->GetStyleEx() & QGSX_SINGLELINE);
    // The label starts right of the expand box: 18 pixels at level 0.
    CRect r;
    // GetWindowRect answers in screen coordinates; only after ScreenToClient can the left edge be
    // compared with 18 + 1 = 19.
    editor->GetWindowRect(&r);
    grid.GetGridWnd()->ScreenToClient(&r);
    EXPECT_EQ(r.left, 18 + 1);
    editor->SetText(L"L\u00E4nge");
    cell->EndEditLabel();
    EXPECT_EQ(std::wstring((LPCWSTR)cell->GetTreeItemPointer()->text), L"L\u00E4nge");
}

// Closing the editor of a tree label (a click outside, a focus change) ends
// it as a label: the checks of the label, the item takes the text, and no
// control-cell end is reported; the editor goes when it loses the focus.
class CLabelGrid : public CQorGrid
{
public:
    TestMsgSequence hooks;
    // The answer EditException gives. A test sets it to false to play an owner who refuses the
    // entry.
    bool accept = true;
    void EndControlCell(int x, int y, UINT how) override { hooks.Add("EndControlCell" + GridCellKeysAt(x, y) + " " + std::to_string(how)); }
    bool EditException(int x, int y, UINT reason) override
    {
        hooks.Add("EditException" + GridCellKeysAt(x, y) + " " + std::to_string(reason));
        return accept;
    }
};

struct CellLabelTest : public ::testing::Test
{
    CWnd parent;
    CLabelGrid grid;
    CQorGridCell* cell = nullptr;
    void SetUp() override
    {
        ASSERT_TRUE(parent.CreateEx(0, nullptr, L"Gitter", WS_OVERLAPPEDWINDOW, 0, 0, 500, 400, nullptr, nullptr));
        ASSERT_TRUE(grid.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 480, 360), &parent, 4719));
        grid.CreateTable(3, 4);
        for (int y = 0; y < 4; ++y)
            grid.SetCellHeight(y, 20);
        grid.SetTreeMode(true);
        grid.Redraw();
        cell = grid.GetCellPointer(0, 1);
        // QGSX_NOTEMPTY prepares the test that empties the label; the tests that enter a real text
        // are not held up by it.
        cell->SetStyleEx(QGSX_TREECELL | QGSX_NOTEMPTY);
        ASSERT_TRUE(cell->ValidTreeItem());
        cell->GetTreeItemPointer()->text = L"Gr\u00F6\u00DFe";
        // The cell's own text differs from the label, so a test can tell which of the two an
        // editor has written to.
        grid.SetCellText(0, 1, L"Zelle");
        cell->EditLabel();
        ASSERT_NE(cell->GetEditPointer(), nullptr);
        ASSERT_EQ(CQorGridCell::GetActiveCell(), cell);
    }
    void TearDown() override
    {
        if (CQorGridCell* active = CQorGridCell::GetActiveCell())
            if (active->GetParent() == &grid)
                active->CloseEdit(false);
        if (grid.GetSafeHwnd())
            grid.DestroyWindow();
        if (parent.GetSafeHwnd())
            parent.DestroyWindow();
    }
};

// After the close the cell is no longer the active one and the label has its new text, but the
// editor window is still there. The cell text stays "Zelle", so the two stores are not mixed up.
TEST_F(CellLabelTest, CloseEditTakesTheTextIntoTheLabel)
{
    cell->GetEditPointer()->SetText(L"L\u00E4nge");
    cell->CloseEdit(true);
    EXPECT_EQ(std::wstring((LPCWSTR)cell->GetTreeItemPointer()->text), L"L\u00E4nge");
    EXPECT_EQ(CQorGridCell::GetActiveCell(), nullptr);
    EXPECT_TRUE(cell->IsFlagSet(QGF_EDIT_MOUSE));
    EXPECT_TRUE(grid.hooks.Matches({})) << "a label is no control cell";
    EXPECT_NE(cell->GetEditPointer(), nullptr) << "the editor stays until it loses the focus";
    EXPECT_EQ(gridtest::Lines(cell), std::vector<std::wstring>{L"Zelle"});
}

TEST_F(CellLabelTest, CloseEditOfARefusedEmptyLabelKeepsTheLabel)
{
    grid.accept = false;
    cell->GetEditPointer()->SetText(L"");
    cell->CloseEdit(true);
    EXPECT_EQ(std::wstring((LPCWSTR)cell->GetTreeItemPointer()->text), L"Gr\u00F6\u00DFe");
    // The owner is asked once, with reason 1, and its refusal leaves the old label standing.
    // Refused or not, the editor is still there after the call.
    EXPECT_TRUE(grid.hooks.Matches({"EditException 0,1 1"}));
    EXPECT_NE(cell->GetEditPointer(), nullptr);
}

TEST_F(CellLabelTest, OutsideTheTreeModeCloseEditEndsAnOrdinaryEditor)
{
    // Switched off while the label editor is already open, so the mode at the time of closing
    // decides. The text now goes into the cell's lines, the label keeps its old value,
    // EndControlCell is reported and the editor is gone at once.
    grid.SetTreeMode(false);
    cell->GetEditPointer()->SetText(L"L\u00E4nge");
    cell->CloseEdit(false);
    EXPECT_EQ(std::wstring((LPCWSTR)cell->GetTreeItemPointer()->text), L"Gr\u00F6\u00DFe");
    EXPECT_TRUE(grid.hooks.Matches({"EndControlCell 0,1 2"}));
    EXPECT_EQ(cell->GetEditPointer(), nullptr);
    EXPECT_EQ(gridtest::Lines(cell), std::vector<std::wstring>{L"L\u00E4nge"});
}

TEST_F(CellKeysTest, CornerColoursComeBackInTheirOrder)
{
    CQorGridCell* cell = grid.GetCellPointer(1, 1);
    EXPECT_EQ(cell->GetCornerWidth(), 0);
    // Four different values, so two swapped corners would show up.
    cell->SetCornerColors(0x000001, 0x000002, 0x000003, 0x000004);
    COLORREF a = 0, b = 0, c = 0, d = 0;
    cell->GetCornerColors(a, b, c, d);
    EXPECT_EQ(a, 0x000001u);
    EXPECT_EQ(b, 0x000002u);
    EXPECT_EQ(c, 0x000003u);
    EXPECT_EQ(d, 0x000004u);
    // Setting colours also raised the width from 0 to 5; a width set afterwards replaces that.
    EXPECT_EQ(cell->GetCornerWidth(), 5);
    cell->SetCornerWidth(8);
    EXPECT_EQ(cell->GetCornerWidth(), 8);
}

TEST_F(CellKeysTest, ZoomedCellFontLeavesTheCellsFont)
{
    CQorGridCell* cell = grid.GetCellPointer(1, 1);
    LOGFONTW lf = {};
    lf.lfHeight = -12;
    wcscpy_s(lf.lfFaceName, L"Arial");
    cell->SetCellFont(lf);
    CFont font;
    // The zoom goes into the font being made: -12 times 2.0 gives -24. The cell's own LOGFONT must
    // still say -12, or each further zoomed drawing would start from an already enlarged font.
    ASSERT_TRUE(cell->MakeCellFont(&font, 2.0));
    LOGFONTW made = {};
    font.GetLogFont(&made);
    EXPECT_EQ(made.lfHeight, -24);
    LOGFONTW kept = cell->GetCellFont();
    EXPECT_EQ(kept.lfHeight, -12);
}

} // namespace
