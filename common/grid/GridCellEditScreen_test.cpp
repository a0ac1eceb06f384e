// The cell editor under the real pointer and keyboard: a double click on an
// editable cell opens it with the whole old text selected, so that what is
// typed replaces the value; Ctrl+A selects the whole text; a run of typing
// over the text is one undo step. Screen suite: it runs in the screen case.
#include "GridTestUtil.h"
#include "QorGrid.h"
#include "ToolkitInputTestUtil.h"
#include "WindowTestUtil.h"
#include <gtest/gtest.h>
#include <string>

namespace {

struct ScreenGridCellEdit : public ::testing::Test
{
    CWnd parent;
    CQorGrid grid;
    void SetUp() override
    {
        ASSERT_TRUE(parent.CreateEx(0, nullptr, L"Gitter", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 500, 400, nullptr,
                                    nullptr));
        ASSERT_TRUE(grid.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 480, 360), &parent, 4716));
        grid.CreateTable(3, 4);
        for (int y = 0; y < 4; ++y)
            grid.SetCellHeight(y, 22);
        CQorGridCell* cell = grid.GetCellPointer(1, 1);
        cell->SetStyle(QGS_STANDARD | QGS_EDIT);
        cell->SetStyleEx(cell->GetStyleEx() | QGSX_SINGLELINE);
        grid.SetCellText(1, 1, L"0x00FA");
        grid.Redraw();
        ASSERT_NE(grid.GetGridWnd(), nullptr);
        ::SetForegroundWindow(parent.GetSafeHwnd());
        grid.GetGridWnd()->SetFocus();
        Settle(200);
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
    CQorGridEdit* Editor() { return grid.GetCellPointer(1, 1)->GetEditPointer(); }
    // A real double click in the middle of the cell's right half, where
    // the second press lands inside the old text.
    CQorGridEdit* DoubleClickTheCell()
    {
        const CRect r = grid.GetCellPointer(1, 1)->GetCellRect();
        POINT p = {r.left + 12, (r.top + r.bottom) / 2};
        ::ClientToScreen(grid.GetGridWnd()->GetSafeHwnd(), &p);
        MoveMouseTo(p.x, p.y);
        Settle(100);
        ClicksReal(2);
        PumpTranslated([&] { return Editor() && ::GetFocus() == Editor()->GetSafeHwnd() && !(::GetAsyncKeyState(VK_LBUTTON) & 0x8000); },
                       3000);
        Settle(300);
        return Editor();
    }
    bool Selection(int start, int end)
    {
        return PumpTranslated(
            [&] {
                int s = -1, e = -1;
                if (!Editor())
                    return false;
                Editor()->GetSel(s, e);
                return s == start && e == end;
            },
            3000);
    }
    bool EditorShows(const wchar_t* text)
    {
        return PumpTranslated([&] { return Editor() && Editor()->GetText() == text; }, 3000);
    }
    bool CellHolds(const wchar_t* text)
    {
        return PumpTranslated([&] { return !Editor() && grid.GetCellString(1, 1) == text; }, 3000);
    }
};

} // namespace

TEST_F(ScreenGridCellEdit, DoubleClickSelectsTheOldValueAndTypingReplacesIt)
{
    GRID_REQUIRE_SCREEN();
    ASSERT_NE(DoubleClickTheCell(), nullptr);
    EXPECT_TRUE(Selection(0, 6));
    TypeReal(L"300");
    EXPECT_TRUE(EditorShows(L"300")) << gridtest::Narrow(std::wstring(Editor() ? (LPCWSTR)Editor()->GetText() : L""));
    KeyReal(VK_RETURN);
    EXPECT_TRUE(CellHolds(L"300")) << gridtest::Narrow(std::wstring((LPCWSTR)grid.GetCellString(1, 1)));
}

TEST_F(ScreenGridCellEdit, CtrlASelectsTheWholeText)
{
    GRID_REQUIRE_SCREEN();
    ASSERT_NE(DoubleClickTheCell(), nullptr);
    Editor()->SetSel(2, 2);
    Settle(50);
    ChordReal(VK_CONTROL, 'A');
    EXPECT_TRUE(Selection(0, 6));
    TypeReal(L"250");
    EXPECT_TRUE(EditorShows(L"250"));
}

TEST_F(ScreenGridCellEdit, ARunOfTypingIsOneUndoStep)
{
    GRID_REQUIRE_SCREEN();
    ASSERT_NE(DoubleClickTheCell(), nullptr);
    ASSERT_TRUE(Selection(0, 6));
    // Twelve characters over the selected value: one step brings it back.
    TypeReal(L"0x0100 Limit");
    ASSERT_TRUE(EditorShows(L"0x0100 Limit"));
    ChordReal(VK_CONTROL, 'Z');
    EXPECT_TRUE(EditorShows(L"0x00FA"));
    EXPECT_TRUE(Selection(0, 6));
    // Two runs parted by a caret move.
    KeyReal(VK_END);
    TypeReal(L"h");
    KeyReal(VK_LEFT);
    KeyReal(VK_RIGHT);
    TypeReal(L"ex");
    ASSERT_TRUE(EditorShows(L"0x00FAhex"));
    ChordReal(VK_CONTROL, 'Z');
    EXPECT_TRUE(EditorShows(L"0x00FAh"));
    ChordReal(VK_CONTROL, 'Z');
    EXPECT_TRUE(EditorShows(L"0x00FA"));
}
