// A refused close of the in-place editor under a real click: the mouse hook
// asks the owner once, the click goes no further, the editor and the focus
// stay, and no second editor opens. Screen suite: it runs in the screen case.
#include "GridTestUtil.h"
#include "QorGrid.h"
#include "TestMsgSequence.h"
#include "WindowTestUtil.h"
#include <gtest/gtest.h>
#include <string>

namespace {

class CRefusingOwnerGrid : public CQorGrid
{
public:
    TestMsgSequence hooks;
    bool accept = false;
    bool EditException(int x, int y, UINT reason) override
    {
        hooks.Add("EditException " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(reason));
        return accept;
    }
};

} // namespace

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
    EXPECT_TRUE(PumpUntil([&] { return cell->GetEditPointer() == nullptr && ::GetQueueStatus(QS_ALLINPUT) == 0; }));
    EXPECT_TRUE(grid.hooks.Matches({"EditException 1,1 1"}));
    if (CQorGridCell* active = CQorGridCell::GetActiveCell())
        if (active->GetParent() == &grid)
            active->CloseEdit(false);
    grid.DestroyWindow();
    parent.DestroyWindow();
}
