// The click chain of a cell as the drawing window receives it: which hooks a
// left click reaches and which cells it selects, with the real Ctrl and
// Shift held (the cells read the keyboard's asynchronous state), in the
// plain, multi-selection, extended and line-select modes; and a click that
// waits for the release. Screen suites: they run in the screen
// case.
#include "GridTestUtil.h"
#include "QorGrid.h"
#include "TestMsgSequence.h"
#include "ToolkitInputTestUtil.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace {

// Starts with a blank so it can follow a hook name directly, as in "GridLButtonDown 2,2".
std::string At(int x, int y)
{
    return " " + std::to_string(x) + "," + std::to_string(y);
}

class CClickGrid : public CQorGrid
{
public:
    TestMsgSequence hooks;
    // What GridLButtonDown tells its caller. False plays an owner who turns the click down.
    bool acceptDown = true;
    // Tick count of the latest selection change. 0 means none yet, which is what the release test
    // waits on, so it must be reset before each wait.
    DWORD changedAt = 0;
    bool buttonDownAtChange = false;
    // The base class still does its work, but its answer is dropped in favour of acceptDown.
    bool GridLButtonDown(UINT flags, CPoint point, int x, int y) override
    {
        hooks.Add("GridLButtonDown" + At(x, y));
        CQorGrid::GridLButtonDown(flags, point, x, y);
        return acceptDown;
    }
    bool GridLButtonUp(UINT flags, CPoint point, int x, int y) override
    {
        hooks.Add("GridLButtonUp" + At(x, y));
        return CQorGrid::GridLButtonUp(flags, point, x, y);
    }
    void ChangeSelection() override
    {
        hooks.Add("ChangeSelection");
        changedAt = ::GetTickCount();
        // The high bit is set while the button is physically down. It is read inside the hook,
        // because by the time the test looks again the button may be up.
        buttonDownAtChange = (::GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0;
    }
    void GridClickedCheckbox(int x, int y) override { hooks.Add("GridClickedCheckbox" + At(x, y)); }
};

// A modifier held on the real keyboard for the life of the object.
class RealHeld
{
public:
    // The key goes down here and comes up in the destructor, so a block around a click is enough
    // to hold it, and an early return can't leave it stuck.
    explicit RealHeld(WORD key) : m_key(key) { Send(0); }
    ~RealHeld() { Send(KEYEVENTF_KEYUP); }
    // A copy would send its own key-up and release the modifier while the first object still
    // counts on it.
    RealHeld(const RealHeld&) = delete;
    RealHeld& operator=(const RealHeld&) = delete;

private:
    // Flags of 0 press the key, KEYEVENTF_KEYUP releases it.
    void Send(DWORD flags)
    {
        INPUT in = {};
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = m_key;
        in.ki.dwFlags = flags;
        ::SendInput(1, &in, sizeof(INPUT));
        // SendInput only queues the input. The wait, at most two seconds, ends when the
        // asynchronous state agrees: down after a press, up after a release. Without it the click
        // could be handled before the modifier counts.
        PumpTranslated([&] { return ((::GetAsyncKeyState(m_key) & 0x8000) != 0) == (flags == 0); }, 2000);
    }
    WORD m_key;
};

enum Keys { None, Ctrl, Shift };

// One step of a click sequence: the cell, column first, and the modifier held during it.
struct Click
{
    int x, y;
    Keys keys;
};

struct ScreenGridClick : public ::testing::Test
{
    CWnd parent;
    CClickGrid grid;
    void SetUp() override
    {
        ASSERT_TRUE(parent.CreateEx(0, nullptr, L"Gitter", WS_POPUP | WS_VISIBLE, 0, 0, 420, 200, nullptr, nullptr));
        ASSERT_TRUE(grid.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 180), &parent, 4720));
        // Four columns of 80 and five rows of 20 take up 320 by 100 pixels, which fits the 400 by
        // 180 window. ClickCell computes its points from these sizes, so they have to change
        // together.
        grid.CreateTable(4, 5);
        for (int x = 0; x < 4; ++x)
            grid.SetCellWidth(x, 80);
        for (int y = 0; y < 5; ++y)
            grid.SetCellHeight(y, 20);
        grid.Redraw();
        ASSERT_NE(grid.GetGridWnd(), nullptr);
        // The cursor far from the grid: no resize zone from a stray move.
        ::SetCursorPos(1200, 1000);
        ::SetForegroundWindow(parent.GetSafeHwnd());
        // Gives the window time to come to the front, as the real key and mouse input of the tests
        // goes to whatever is there.
        Settle(100);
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
    // A press and release in the middle of the cell, as the drawing window
    // receives them.
    void ClickCell(int x, int y)
    {
        // The middle of cell 2,2 is 2 * 80 + 40 = 200 across and 2 * 20 + 10 = 50 down, in client
        // coordinates of the drawing window.
        const LPARAM at = MAKELPARAM(x * 80 + 40, y * 20 + 10);
        // Both messages are sent, not posted, so the click has been dealt with when the function
        // returns. The real mouse button and cursor take no part.
        HWND wnd = grid.GetGridWnd()->GetSafeHwnd();
        ::SendMessageW(wnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::SendMessageW(wnd, WM_LBUTTONUP, 0, at);
    }
    // The held key lives just as long as its branch, so it is up again before the next click of
    // the sequence starts.
    void Run(const std::vector<Click>& clicks)
    {
        for (const Click& c : clicks) {
            if (c.keys == Ctrl) {
                RealHeld held(VK_CONTROL);
                ClickCell(c.x, c.y);
            } else if (c.keys == Shift) {
                RealHeld held(VK_SHIFT);
                ClickCell(c.x, c.y);
            } else {
                ClickCell(c.x, c.y);
            }
        }
    }
    // The selected cells, row by row from the left, as "x,y".
    std::vector<std::string> Selected()
    {
        // The column is the outer loop, so the result runs 1,1 1,2 1,3 2,1 and so on. The expected
        // lists must be written in that same order.
        std::vector<std::string> out;
        for (int x = 0; x < grid.GetCols(); ++x)
            for (int y = 0; y < grid.GetRows(); ++y)
                if (grid.GetSelected(x, y))
                    out.push_back(std::to_string(x) + "," + std::to_string(y));
        return out;
    }
    // Asks the grid for its own selection list instead of testing each cell. Its order is left
    // open, so the names are sorted; as text that works because all coordinates have one digit.
    std::vector<std::string> Listed()
    {
        CArray<CPoint, CPoint> cells;
        grid.GetSelectedCells(&cells);
        std::vector<std::string> out;
        for (INT_PTR i = 0; i < cells.GetSize(); ++i)
            out.push_back(std::to_string(cells[i].x) + "," + std::to_string(cells[i].y));
        std::sort(out.begin(), out.end());
        return out;
    }
};

// Takes its argument by value, so the expected list of the caller keeps its order.
std::vector<std::string> Sorted(std::vector<std::string> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

TEST_F(ScreenGridClick, PlainClickSelectsAndReportsTheHooksInOrder)
{
    GRID_REQUIRE_SCREEN();
    Run({{2, 2, None}});
    // The selection change is reported between press and release, so a plain cell does not wait
    // for the button to come up.
    EXPECT_TRUE(grid.hooks.Matches({"GridLButtonDown 2,2", "ChangeSelection", "GridLButtonUp 2,2"}));
    EXPECT_EQ(Selected(), (std::vector<std::string>{"2,2"}));
    EXPECT_EQ(grid.GetSelectionAnchor(), CPoint(2, 2));
    int cx = -1, cy = -1;
    grid.GetCurrentCell(cx, cy);
    EXPECT_EQ(CPoint(cx, cy), CPoint(2, 2));
}

// Each case starts on a fresh selection; the expected cells are listed row
// by row from the left.
TEST_F(ScreenGridClick, SelectionMatrix)
{
    GRID_REQUIRE_SCREEN();
    // One row of the table: the three modes, the clicks, the cells selected afterwards and the
    // anchor. Ctrl moves the anchor even when it deselects a cell; Shift leaves it, so a second
    // Shift click spans anew from the old corner.
    struct Case
    {
        const char* name;
        bool multi, extended, lineSelect;
        std::vector<Click> clicks;
        // Inverting also takes away: with 2,2 already selected, Ctrl on the corner selects the
        // other 19 of the 20 cells and drops 2,2.
        std::vector<std::string> selected;
        // A negative x means the anchor is not checked for this row.
        CPoint anchor;
    } cases[] = {
        {"plain click moves the selection", true, false, false, {{2, 2, None}, {3, 3, None}}, {"3,3"}, CPoint(3, 3)},
        {"a plain click on the selected cell keeps it", true, false, false, {{2, 2, None}, {2, 2, None}}, {"2,2"},
         CPoint(2, 2)},
        {"Ctrl adds", true, false, false, {{2, 2, None}, {3, 3, Ctrl}}, {"2,2", "3,3"}, CPoint(3, 3)},
        {"Ctrl removes", true, false, false, {{2, 2, None}, {3, 3, Ctrl}, {2, 2, Ctrl}}, {"3,3"}, CPoint(2, 2)},
        {"Shift spans the rectangle, anchor kept", true, false, false, {{1, 1, None}, {2, 3, Shift}},
         {"1,1", "1,2", "1,3", "2,1", "2,2", "2,3"}, CPoint(1, 1)},
        {"Shift again from the same anchor", true, false, false, {{1, 1, None}, {2, 3, Shift}, {3, 1, Shift}},
         {"1,1", "2,1", "3,1"}, CPoint(1, 1)},
        {"Shift without multi-selection only clears", false, false, false, {{1, 1, None}, {2, 3, Shift}}, {},
         CPoint(1, 1)},
        {"Ctrl without multi-selection replaces", false, false, false, {{1, 1, None}, {2, 3, Ctrl}}, {"2,3"},
         CPoint(2, 3)},
        {"without extended selection a title is one cell", true, false, false, {{2, 0, None}},
         {"2,0"}, CPoint(2, 0)},
        {"extended: the corner inverts everything", true, true, false, {{2, 2, None}, {0, 0, Ctrl}},
         {"0,0", "0,1", "0,2", "0,3", "0,4", "1,0", "1,1", "1,2", "1,3", "1,4", "2,0", "2,1", "2,3", "2,4", "3,0",
          "3,1", "3,2", "3,3", "3,4"},
         CPoint(2, 2)},
        {"extended: a title inverts its row", true, true, false, {{2, 0, None}},
         {"2,0", "2,1", "2,2", "2,3", "2,4"}, CPoint(-1, -1)},
        {"extended: a line head inverts its line", true, true, false, {{0, 2, None}},
         {"0,2", "1,2", "2,2", "3,2"}, CPoint(0, 2)},
        {"extended: Shift on a line head spans the lines", true, true, false, {{0, 2, None}, {0, 4, Shift}},
         {"0,2", "0,3", "0,4", "1,2", "1,3", "1,4", "2,2", "2,3", "2,4", "3,2", "3,3", "3,4"}, CPoint(0, 2)},
        {"extended: a body cell stays one cell", true, true, false, {{2, 3, None}}, {"2,3"}, CPoint(2, 3)},
        {"line select: a click selects its line", true, true, true, {{2, 3, None}},
         {"0,3", "1,3", "2,3", "3,3"}, CPoint(2, 3)},
        {"line select: Ctrl adds a line", true, true, true, {{2, 3, None}, {1, 1, Ctrl}},
         {"0,1", "0,3", "1,1", "1,3", "2,1", "2,3", "3,1", "3,3"}, CPoint(1, 1)},
        {"line select: Shift spans from the anchor line", true, true, true, {{2, 1, None}, {3, 3, Shift}},
         {"0,1", "0,2", "0,3", "1,1", "1,2", "1,3", "2,1", "2,2", "2,3", "3,1", "3,2", "3,3"}, CPoint(2, 1)},
        {"line select: the title line is left alone", true, true, true, {{2, 3, None}, {1, 0, None}},
         {"0,3", "1,3", "2,3", "3,3"}, CPoint(2, 3)},
    };
    for (const Case& c : cases) {
        // Puts the name of the row into any failure message, since all rows share the same checks.
        SCOPED_TRACE(c.name);
        // Selection and modes carry over from the row before, so both are set again before any
        // click.
        grid.ClearSelection();
        grid.EnableMultiSelection(c.multi);
        grid.SetLineSelect(c.lineSelect);
        grid.EnableExtendedSelection(c.extended);
        Run(c.clicks);
        EXPECT_EQ(Selected(), c.selected);
        // The flags on the cells and the grid's list are two views of one selection; a change that
        // updates just one of them fails here.
        EXPECT_EQ(Listed(), Sorted(c.selected)) << "the selection list follows the cells";
        if (c.anchor.x >= 0) {
            EXPECT_EQ(grid.GetSelectionAnchor(), c.anchor);
        }
        grid.ClearSelection();
        // Without this the hook record would keep growing over all rows.
        grid.hooks.Clear();
    }
}

TEST_F(ScreenGridClick, CtrlClickSelectsAControlCellInsteadOfToggling)
{
    GRID_REQUIRE_SCREEN();
    // Adds the checkbox bit to the style the cell already has, so its other properties stay as
    // they were.
    grid.SetCellStyle(1, 2, grid.GetCellStyle(1, 2) | QGS_CHECKBOX);
    grid.Redraw();
    CQorGridCell* box = grid.GetCellPointer(1, 2);
    const bool before = box->GetCheckboxCheck();
    Run({{1, 2, Ctrl}});
    // The box keeps its state and GridClickedCheckbox is missing from the hooks: with Ctrl held
    // the click is about selection only.
    EXPECT_EQ(box->GetCheckboxCheck(), before);
    EXPECT_EQ(Selected(), (std::vector<std::string>{"1,2"}));
    EXPECT_TRUE(grid.hooks.Matches({"GridLButtonDown 1,2", "ChangeSelection", "GridLButtonUp 1,2"}));
}

TEST_F(ScreenGridClick, ClickThatOpensTheEditorOrIsRefusedReportsNoSelectionChange)
{
    GRID_REQUIRE_SCREEN();
    grid.SetCellStyle(2, 2, grid.GetCellStyle(2, 2) | QGS_EDIT);
    ClickCell(2, 2);
    EXPECT_NE(grid.GetCellPointer(2, 2)->GetEditPointer(), nullptr);
    // The click went into the editor, so press and release are reported but no selection change.
    EXPECT_TRUE(grid.hooks.Matches({"GridLButtonDown 2,2", "GridLButtonUp 2,2"}));
    // Closed before the hooks are cleared, so nothing the close reports is counted towards the
    // second click.
    grid.GetCellPointer(2, 2)->CloseEdit(false);
    grid.hooks.Clear();
    // From here the owner refuses the press. The release still arrives, but nothing is selected.
    grid.acceptDown = false;
    ClickCell(3, 3);
    EXPECT_TRUE(grid.hooks.Matches({"GridLButtonDown 3,3", "GridLButtonUp 3,3"}));
    EXPECT_TRUE(Selected().empty());
}

TEST_F(ScreenGridClick, FocusFrameAndUnselectableCellsSelectNothing)
{
    GRID_REQUIRE_SCREEN();
    grid.SetCellStyle(1, 1, grid.GetCellStyle(1, 1) | QGS_FOCUSFRAME);
    grid.GetCellPointer(2, 2)->SetStyleEx(QGSX_NOSELECT);
    ClickCell(1, 1);
    EXPECT_TRUE(grid.GetCellPointer(1, 1)->IsFlagSet(QGF_FOCUSFRAME)) << "the frame shows";
    ClickCell(2, 2);
    EXPECT_TRUE(Selected().empty());
    // ChangeSelection is reported for both clicks although no cell ended up selected, so the hook
    // alone is no proof of a selection.
    EXPECT_TRUE(grid.hooks.Matches({"GridLButtonDown 1,1", "ChangeSelection", "GridLButtonUp 1,1",
                                    "GridLButtonDown 2,2", "ChangeSelection", "GridLButtonUp 2,2"}));
    // Shift on a focus frame cell spans from the anchor.
    ClickCell(3, 3);
    {
        RealHeld held(VK_SHIFT);
        ClickCell(1, 1);
    }
    // The span from anchor 3,3 back to 1,1 covers all nine cells. It takes in the focus frame cell
    // and also 2,2, which a direct click could not select.
    EXPECT_EQ(Selected(), (std::vector<std::string>{"1,1", "1,2", "1,3", "2,1", "2,2", "2,3", "3,1", "3,2", "3,3"}));
}

// Sends real mouse input, which acts wherever the cursor is, so the cursor has to be placed first.
void Button(DWORD flags)
{
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = flags;
    ::SendInput(1, &in, sizeof(INPUT));
}

// A cell that acts on release holds its click until the button is up: the
// selection changes after the release, the press reached the owner before.
TEST_F(ScreenGridClick, ActOnReleaseWaitsForTheButton)
{
    GRID_REQUIRE_SCREEN();
    // Set on cell 2,2 only; the second half clicks 1,3, which goes without it.
    grid.GetCellPointer(2, 2)->SetStyleEx(0x0000008000000000ULL);
    CPoint p(2 * 80 + 40, 2 * 20 + 10);
    // The point is worked out in client coordinates, but SetCursorPos expects screen coordinates.
    grid.GetGridWnd()->ClientToScreen(&p);
    ::SetCursorPos(p.x, p.y);
    Settle(50);
    DWORD releasedAt = 0;
    Button(MOUSEEVENTF_LEFTDOWN);
    // The release comes from a second thread, because this one may be held inside the handling of
    // the press until the button is up.
    std::thread releaser([&releasedAt] {
        ::Sleep(600);
        // Taken before the button is released, so a selection change caused by the release can't
        // carry an earlier time.
        releasedAt = ::GetTickCount();
        Button(MOUSEEVENTF_LEFTUP);
    });
    PumpTranslated([&] { return grid.changedAt != 0; }, 5000);
    // Joined before releasedAt is read and before the first ASSERT: leaving the test with the
    // thread still joinable would end the whole program.
    releaser.join();
    // The selection changes before GridLButtonUp is called, so the last hook needs a little more
    // time to arrive.
    Settle(100);
    ASSERT_NE(grid.changedAt, 0u);
    EXPECT_GE(grid.changedAt, releasedAt);
    EXPECT_FALSE(grid.buttonDownAtChange);
    EXPECT_EQ(Selected(), (std::vector<std::string>{"2,2"}));
    EXPECT_TRUE(grid.hooks.Matches({"GridLButtonDown 2,2", "ChangeSelection", "GridLButtonUp 2,2"}));

    // Without the bit the click selects while the button is still down.
    grid.hooks.Clear();
    // With the old time still in place the next wait would end at once, before the new click had
    // any effect.
    grid.changedAt = 0;
    p = CPoint(1 * 80 + 40, 3 * 20 + 10);
    grid.GetGridWnd()->ClientToScreen(&p);
    ::SetCursorPos(p.x, p.y);
    Settle(50);
    Button(MOUSEEVENTF_LEFTDOWN);
    PumpTranslated([&] { return grid.changedAt != 0; }, 3000);
    // Copied while the button is still down, so a change that came only with the release would
    // leave 0 here and fail the check below.
    const DWORD pressedChange = grid.changedAt;
    // Released before any check, so a failing ASSERT can't leave the real button pressed for later
    // tests.
    Button(MOUSEEVENTF_LEFTUP);
    Settle(100);
    ASSERT_NE(pressedChange, 0u);
    EXPECT_TRUE(grid.buttonDownAtChange);
    EXPECT_EQ(Selected(), (std::vector<std::string>{"1,3"}));
}

} // namespace
