// A refused close of the in-place editor under a real click: the mouse hook
// asks the owner once, the click goes no further, the editor and the focus
// stay, and no second editor opens. Screen suite: it runs in the screen case.
#include "GridTestUtil.h"
#include "QorGrid.h"
#include "TestMsgSequence.h"
#include "ToolkitInputTestUtil.h"
#include "WindowTestUtil.h"
#include <gtest/gtest.h>
#include <functional>
#include <string>

namespace {

// Sends real key and mouse input to a grid whose owner refuses to let the in-place editor close,
// and checks that each refused attempt asks once and leaves the one editor in place. Each test
// opens an editor in cell (1, 1), empties it and clicks cell (3, 3). The input runs through the
// system queue, so a test pumps messages until the call is recorded, the button or key is up and
// the queue is empty, and only then checks. The accept flag gives the owner's answer and has to be
// true before the cleanup closes the editor.
void KeyDownReal(WORD key)
{
    // Zeroed, the flags mean a key press and the time stamp is left to the system.
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = key;
    ::SendInput(1, &in, sizeof(INPUT));
}

void KeyUpReal(WORD key)
{
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = key;
    // This flag is all that tells the release from the press. A modifier that is not released
    // stays down for the input that follows, here the click on the other cell.
    in.ki.dwFlags = KEYEVENTF_KEYUP;
    ::SendInput(1, &in, sizeof(INPUT));
}

class CRefusingOwnerGrid : public CQorGrid
{
public:
    // Filled in order of the calls, so a second question during the first answer would show up as
    // a second entry.
    TestMsgSequence hooks;
    // The answer to every question; it starts as a refusal, and the tests turn it to true when the
    // editor may close.
    bool accept = false;
    // What the owner does while it answers (as a message box of its own
    // would: a loop of its own, clicks in it).
    std::function<void()> whileAsked;
    bool EditException(int x, int y, UINT reason) override
    {
        hooks.Add("EditException " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(reason));
        if (whileAsked) {
            // Taken out of the member before the call, because the callback pumps messages. A
            // question that came in meanwhile would find whileAsked empty and not start the
            // callback again, but it would still be recorded.
            std::function<void()> once;
            once.swap(whileAsked);
            once();
        }
        return accept;
    }
};

} // namespace

// A close refused by a key first (Tab asks once), then the first click on
// another cell: the click asks once more, not twice, and ends there.
TEST(ScreenGridEditRefusal, TheFirstClickAfterARefusedKeyAsksOnce)
{
    GRID_REQUIRE_SCREEN();
    struct Case
    {
        const char* name;
        WORD modifier;
    };
    // Modifier 0 means a plain Tab with no second key to press or release.
    const Case cases[] = {{"Tab", 0}, {"Shift+Tab", VK_SHIFT}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CWnd parent;
        CRefusingOwnerGrid grid;
        ASSERT_TRUE(parent.CreateEx(0, nullptr, L"Gitter", WS_POPUP | WS_VISIBLE, 0, 0, 420, 200, nullptr, nullptr));
        ASSERT_TRUE(grid.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 180), &parent, 4731));
        grid.CreateTable(4, 5);
        for (int x = 0; x < 4; ++x)
            grid.SetCellWidth(x, 80);
        for (int y = 0; y < 5; ++y) {
            grid.SetCellHeight(y, 20);
            for (int x = 0; x < 4; ++x)
                grid.GetCellPointer(x, y)->SetStyle(grid.GetCellPointer(x, y)->GetStyle() | QGS_EDIT);
        }
        grid.Redraw();
        ::SetForegroundWindow(parent.GetSafeHwnd());
        CQorGridCell* cell = grid.GetCellPointer(1, 1);
        // This bit together with the empty text set below makes a close ask the owner; with reason
        // 1, the expected entry is "EditException 1,1 1".
        cell->SetStyleEx(QGSX_NOTEMPTY);
        CQorGridEdit* editor = cell->EditLine();
        ASSERT_NE(editor, nullptr);
        editor->SetText(L"");
        HWND host = grid.GetGridWnd()->GetSafeHwnd();
        // A key sent by SendInput goes to the window with the focus, so Tab must wait until the
        // editor has it.
        ASSERT_TRUE(PumpTranslated([&] { return ::GetFocus() == editor->GetSafeHwnd(); }, 5000));

        grid.hooks.Clear();
        if (c.modifier)
            KeyDownReal(c.modifier);
        KeyReal(VK_TAB);
        if (c.modifier)
            KeyUpReal(c.modifier);
        // An entry alone would end the wait too early: with Shift up and the queue empty as well,
        // a second question caused by the same key would already be in the list.
        EXPECT_TRUE(PumpTranslated([&] {
            return !grid.hooks.Entries().empty() && !(::GetAsyncKeyState(VK_SHIFT) & 0x8000) &&
                   ::GetQueueStatus(QS_ALLINPUT) == 0;
        }, 5000));
        EXPECT_TRUE(grid.hooks.Matches({"EditException 1,1 1"})) << "the key asks once";
        EXPECT_EQ(editor, cell->GetEditPointer());

        // Without this the entry from the key would satisfy the next wait at once and be counted
        // with the click.
        grid.hooks.Clear();
        // Cells are 80 x 20, so 3 * 80 + 40 = 280 and 3 * 20 + 10 = 70 is the middle of cell (3,
        // 3).
        ClickReal(host, 3 * 80 + 40, 3 * 20 + 10);
        EXPECT_TRUE(PumpTranslated([&] {
            return !grid.hooks.Entries().empty() && !(::GetAsyncKeyState(VK_LBUTTON) & 0x8000) &&
                   ::GetQueueStatus(QS_ALLINPUT) == 0;
        }, 5000));
        EXPECT_TRUE(grid.hooks.Matches({"EditException 1,1 1"})) << "the first click after the key asks once";
        EXPECT_EQ(editor, cell->GetEditPointer());
        EXPECT_EQ(nullptr, grid.GetCellPointer(3, 3)->GetEditPointer());
        EXPECT_EQ(1, gridtest::EditWindowsOf(host)) << "one editor";
        EXPECT_EQ(editor->GetSafeHwnd(), ::GetFocus()) << "the editor keeps the focus";

        // Set before the cleanup, since CloseEdit asks the owner again and a refusal would leave
        // the editor open while its grid is destroyed.
        grid.accept = true;
        // The active cell is shared by all grids, so its parent is compared before it is closed.
        if (CQorGridCell* active = CQorGridCell::GetActiveCell())
            if (active->GetParent() == &grid)
                active->CloseEdit(false);
        grid.DestroyWindow();
        parent.DestroyWindow();
    }
}

TEST(ScreenGridEditRefusal, AClickOnAnotherCellAsksOnceAndOpensNoSecondEditor)
{
    GRID_REQUIRE_SCREEN();
    CWnd parent;
    CRefusingOwnerGrid grid;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, L"Gitter", WS_POPUP | WS_VISIBLE, 0, 0, 420, 200, nullptr, nullptr));
    ASSERT_TRUE(grid.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 180), &parent, 4730));
    grid.CreateTable(4, 5);
    for (int x = 0; x < 4; ++x)
        grid.SetCellWidth(x, 80);
    for (int y = 0; y < 5; ++y) {
        grid.SetCellHeight(y, 20);
        for (int x = 0; x < 4; ++x)
            grid.GetCellPointer(x, y)->SetStyle(grid.GetCellPointer(x, y)->GetStyle() | QGS_EDIT);
    }
    grid.Redraw();
    ::SetForegroundWindow(parent.GetSafeHwnd());
    CQorGridCell* cell = grid.GetCellPointer(1, 1);
    cell->SetStyleEx(QGSX_NOTEMPTY);
    CQorGridEdit* editor = cell->EditLine();
    ASSERT_NE(editor, nullptr);
    editor->SetText(L"");
    HWND host = grid.GetGridWnd()->GetSafeHwnd();

    // The second round clicks again without any reset, which shows that a refusal leaves the hook
    // working and does not silence later clicks.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        grid.hooks.Clear();
        ClickReal(host, 3 * 80 + 40, 3 * 20 + 10);
        // Until the click is through: asked, and nothing left to handle.
        EXPECT_TRUE(PumpUntil([&] {
            return !grid.hooks.Entries().empty() && !(::GetAsyncKeyState(VK_LBUTTON) & 0x8000) &&
                   ::GetQueueStatus(QS_ALLINPUT) == 0;
        }));
        EXPECT_TRUE(grid.hooks.Matches({"EditException 1,1 1"})) << "asked once per click";
        EXPECT_EQ(editor, cell->GetEditPointer());
        EXPECT_EQ(cell, CQorGridCell::GetActiveCell());
        EXPECT_EQ(nullptr, grid.GetCellPointer(3, 3)->GetEditPointer());
        EXPECT_EQ(1, gridtest::EditWindowsOf(host)) << "one editor";
        EXPECT_EQ(editor->GetSafeHwnd(), ::GetFocus()) << "the editor keeps the focus";
    }

    // Accepted, the same click closes the editor and opens the other one.
    grid.accept = true;
    grid.hooks.Clear();
    ClickReal(host, 3 * 80 + 40, 3 * 20 + 10);
    // Waits for the editor to go instead of for the recorded question, because the question comes
    // before the close.
    EXPECT_TRUE(PumpUntil([&] { return cell->GetEditPointer() == nullptr && ::GetQueueStatus(QS_ALLINPUT) == 0; }));
    EXPECT_TRUE(grid.hooks.Matches({"EditException 1,1 1"}));
    // Closes whichever editor of this grid is active by now, which after the accepted click is no
    // longer that of cell (1, 1).
    if (CQorGridCell* active = CQorGridCell::GetActiveCell())
        if (active->GetParent() == &grid)
            active->CloseEdit(false);
    grid.DestroyWindow();
    parent.DestroyWindow();
}

// The owner answers with a window of its own (a message box's loop) and the
// user clicks in it: that click belongs to the owner's window, the hook
// is not asked again while it answers.
TEST(ScreenGridEditRefusal, AClickWhileTheOwnerAnswersAsksNoMore)
{
    GRID_REQUIRE_SCREEN();
    CWnd parent, box;
    CRefusingOwnerGrid grid;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, L"Gitter", WS_POPUP | WS_VISIBLE, 0, 0, 420, 200, nullptr, nullptr));
    // Placed at x 500, to the right of the parent that ends at 420, and topmost, so the click
    // meant for it does not land on the grid.
    ASSERT_TRUE(box.CreateEx(WS_EX_TOPMOST, nullptr, L"Meldung", WS_POPUP | WS_VISIBLE | WS_BORDER, 500, 40, 200, 100,
                             nullptr, nullptr));
    ASSERT_TRUE(grid.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 180), &parent, 4732));
    grid.CreateTable(4, 5);
    for (int x = 0; x < 4; ++x)
        grid.SetCellWidth(x, 80);
    for (int y = 0; y < 5; ++y) {
        grid.SetCellHeight(y, 20);
        for (int x = 0; x < 4; ++x)
            grid.GetCellPointer(x, y)->SetStyle(grid.GetCellPointer(x, y)->GetStyle() | QGS_EDIT);
    }
    grid.Redraw();
    ::SetForegroundWindow(parent.GetSafeHwnd());
    CQorGridCell* cell = grid.GetCellPointer(1, 1);
    cell->SetStyleEx(QGSX_NOTEMPTY);
    CQorGridEdit* editor = cell->EditLine();
    ASSERT_NE(editor, nullptr);
    editor->SetText(L"");
    HWND host = grid.GetGridWnd()->GetSafeHwnd();

    bool boxClicked = false;
    // Runs inside EditException, while the grid still waits for its answer, and clicks the middle
    // of the 200 x 100 box.
    grid.whileAsked = [&] {
        ClickReal(box.GetSafeHwnd(), 100, 50);
        boxClicked = PumpTranslated([&] { return !(::GetAsyncKeyState(VK_LBUTTON) & 0x8000) && ::GetQueueStatus(QS_ALLINPUT) == 0; },
                                    5000);
    };
    ClickReal(host, 3 * 80 + 40, 3 * 20 + 10);
    EXPECT_TRUE(PumpTranslated([&] {
        // An empty whileAsked shows that the callback was taken. The limit of 10 seconds leaves
        // room for the inner loop, which may use 5 of them.
        return !grid.hooks.Entries().empty() && !grid.whileAsked && !(::GetAsyncKeyState(VK_LBUTTON) & 0x8000) &&
               ::GetQueueStatus(QS_ALLINPUT) == 0;
    }, 10000));
    EXPECT_TRUE(boxClicked);
    EXPECT_TRUE(grid.hooks.Matches({"EditException 1,1 1"})) << "asked once, the click into the owner's window asks no more";
    EXPECT_EQ(editor, cell->GetEditPointer());
    EXPECT_EQ(nullptr, grid.GetCellPointer(3, 3)->GetEditPointer());

    grid.accept = true;
    if (CQorGridCell* active = CQorGridCell::GetActiveCell())
        if (active->GetParent() == &grid)
            active->CloseEdit(false);
    grid.DestroyWindow();
    box.DestroyWindow();
    parent.DestroyWindow();
}
