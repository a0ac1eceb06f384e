// A tree grid of three levels with check boxes and icons on the screen,
// kept as the picture artefact grid_tree.bmp; a few of its pixels are read
// back from the screen, also after the content has been hidden.
#include "GridTestUtil.h"
#include "QorGrid.h"
#include "TestMsgSequence.h"
#include "WindowTestUtil.h"
#include <gtest/gtest.h>
#include <cstdio>

namespace {

const UINT kGridTreeScreenRoot = (UINT)-1;
const COLORREF kNormalIcon = RGB(200, 0, 0);
const COLORREF kSelectedIcon = RGB(0, 0, 200);

COLORREF ScreenPixel(HWND window, int x, int y)
{
    POINT p = {x, y};
    ::ClientToScreen(window, &p);
    HDC screen = ::GetDC(nullptr);
    COLORREF c = ::GetPixel(screen, p.x, p.y);
    ::ReleaseDC(nullptr, screen);
    return c;
}

// Within the rounding of a screen of fewer colour bits.
::testing::AssertionResult Near(COLORREF got, COLORREF want)
{
    auto close = [](int a, int b) { return a - b <= 8 && b - a <= 8; };
    if (close(GetRValue(got), GetRValue(want)) && close(GetGValue(got), GetGValue(want)) &&
        close(GetBValue(got), GetBValue(want)))
        return ::testing::AssertionSuccess();
    char text[80];
    snprintf(text, sizeof(text), "pixel 0x%06lX, expected about 0x%06lX", (unsigned long)got, (unsigned long)want);
    return ::testing::AssertionFailure() << text;
}

// Title line 20 high, then (20 each):
//   1 Eingänge           level 0, check box checked
//   2   Digitaleingänge  level 1
//   3     Zündschloß     level 2, icons, check box, selected
//   4     Türkontakt     level 2, icons, check box checked
//   5 Ausgänge           level 0, check box
struct ScreenTree
{
    CWnd parent;
    CQorGrid grid;
    HICON normal = nullptr, selected = nullptr;
    UINT inputs = 0, digital = 0, ignition = 0, door = 0, outputs = 0;

    bool Open()
    {
        if (!parent.CreateEx(WS_EX_TOPMOST, nullptr, L"Baum", WS_POPUP | WS_VISIBLE | WS_BORDER, 60, 60, 402, 162,
                             nullptr, nullptr) ||
            !grid.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 160), &parent, 4711))
            return false;
        grid.CreateTable(2, 1);
        grid.SetCellText(0, 0, L"Bezeichnung");
        grid.SetCellText(1, 0, L"Größe");
        grid.SetCellWidth(0, 220);
        grid.SetCellWidth(1, 170);
        grid.SetCellHeight(0, 20);
        grid.ModifyToStandardTreeGrid();
        // A tree does not sort itself, but its owner may mark a sorted title.
        grid.SetRowSortable(1, true);
        grid.SetSortIcon(1, 1); // the cell keeps it as 2
        grid.SetSolidTreeLines(true);
        grid.SetMasterBkColor(RGB(240, 240, 200));
        normal = ::SolidIcon(kNormalIcon);
        selected = ::SolidIcon(kSelectedIcon);
        auto add = [this](const wchar_t* label, UINT target, bool asChild, const wchar_t* value) {
            const int line = grid.InsertTreeItem(label, target, asChild);
            grid.SetCellText(1, line, value);
            const UINT id = grid.GetItemID(line);
            grid.ShowTreeCheckbox(id, true);
            return id;
        };
        inputs = add(L"Eingänge", kGridTreeScreenRoot, false, L"2 Kanäle");
        outputs = add(L"Ausgänge", kGridTreeScreenRoot, false, L"keine");
        digital = add(L"Digitaleingänge", inputs, true, L"");
        ignition = add(L"Zündschloß", digital, true, L"Klemme 15");
        door = add(L"Türkontakt", ignition, false, L"offen");
        grid.SetTreeIcons(ignition, selected, normal);
        grid.SetTreeIcons(door, selected, normal);
        grid.CheckItem(inputs, true);
        grid.CheckItem(door, true);
        grid.ExpandItem(digital, true);
        grid.ExpandItem(inputs, true);
        grid.SelectLine(3, true, true);
        grid.Redraw();
        ::SetForegroundWindow(parent.GetSafeHwnd());
        PumpUntil([] { return false; }, 300);
        return true;
    }
    ~ScreenTree()
    {
        if (parent.GetSafeHwnd())
            parent.DestroyWindow();
        ::DestroyIcon(normal);
        ::DestroyIcon(selected);
    }
    HWND Drawing() { return grid.GetGridWnd()->GetSafeHwnd(); }
};

TEST(ScreenTreeGrid, ThreeLevelsWithCheckBoxesAndIcons)
{
    GRID_REQUIRE_SCREEN();
    ScreenTree t;
    ASSERT_TRUE(t.Open());
    ASSERT_EQ(t.grid.FindItem(t.door), 4);
    for (int y = 1; y <= 5; ++y)
        EXPECT_EQ(t.grid.GetCellHeight(y), 20) << y;
    const HWND w = t.Drawing();
    // Icons 20 + 20 x level from the cell's left, one pixel below its top:
    // line 3 is selected (its selected icon), line 4 is not.
    EXPECT_TRUE(Near(ScreenPixel(w, 60 + 8, 60 + 1 + 8), kSelectedIcon));
    EXPECT_TRUE(Near(ScreenPixel(w, 60 + 8, 80 + 1 + 8), kNormalIcon));
    // The selected line's label lies on the highlight colour.
    const COLORREF highlight = ::GetSysColor(COLOR_HIGHLIGHT);
    EXPECT_TRUE(Near(ScreenPixel(w, 100, 60 + 10), highlight) || Near(ScreenPixel(w, 101, 60 + 10), highlight) ||
                Near(ScreenPixel(w, 102, 60 + 10), highlight));
    // Check boxes: without pictures the standard box, white inside; the
    // checked one of line 4 (box at 38 + 20 x level with an icon) has a
    // dark mark.
    const int box4 = 78;
    EXPECT_TRUE(Near(ScreenPixel(w, box4 + 2, 80 + 2 + 2), RGB(255, 255, 255)));
    int dark = 0, darkUnchecked = 0;
    for (int dx = 2; dx < 10; ++dx)
        for (int dy = 2; dy < 10; ++dy) {
            const COLORREF c = ScreenPixel(w, box4 + dx, 80 + 2 + dy);
            const COLORREF u = ScreenPixel(w, box4 + dx, 60 + 2 + dy);
            dark += GetRValue(c) < 90 && GetGValue(c) < 90 && GetBValue(c) < 90;
            darkUnchecked += GetRValue(u) < 90 && GetGValue(u) < 90 && GetBValue(u) < 90;
        }
    EXPECT_GT(dark, 5) << "the check mark";
    EXPECT_EQ(darkUnchecked, 0) << "line 3 is not checked";
    // The sort mark of the title "Größe" (220..390, 0..20), grey on the face.
    EXPECT_EQ(t.grid.GetSortIcon(1), 2);
    EXPECT_TRUE(Near(ScreenPixel(w, 390 - 9, 10 - 3), RGB(0x80, 0x80, 0x80)));
    EXPECT_TRUE(Near(ScreenPixel(w, 390 - 9, 10 + 7), ::GetSysColor(COLOR_BTNFACE)));

    RECT r;
    ::GetWindowRect(t.parent.GetSafeHwnd(), &r);
    ASSERT_TRUE(SaveScreenBmp("..\\grid_tree.bmp", r));
    // The picture holds what the screen showed: both icons and the check
    // mark, at their places relative to the window.
    BmpFile shot;
    ASSERT_TRUE(shot.Read("..\\grid_tree.bmp"));
    EXPECT_EQ(shot.width, r.right - r.left);
    auto at = [&](int x, int y) {
        POINT p = {x, y};
        ::ClientToScreen(w, &p);
        return shot.At(p.x - r.left, p.y - r.top);
    };
    EXPECT_TRUE(Near(at(60 + 8, 60 + 1 + 8), kSelectedIcon));
    EXPECT_TRUE(Near(at(60 + 8, 80 + 1 + 8), kNormalIcon));
    EXPECT_EQ(at(box4 + 5, 80 + 2 + 6), ScreenPixel(w, box4 + 5, 80 + 2 + 6));
}

TEST(ScreenTreeGrid, HiddenContentShowsTheMasterBackground)
{
    GRID_REQUIRE_SCREEN();
    ScreenTree t;
    ASSERT_TRUE(t.Open());
    const HWND w = t.Drawing();
    ASSERT_TRUE(Near(ScreenPixel(w, 60 + 8, 80 + 1 + 8), kNormalIcon));
    t.grid.DisplayContent(false);
    PumpUntil([] { return false; }, 200);
    EXPECT_FALSE(::IsWindowVisible(w));
    const HWND g = t.grid.GetSafeHwnd();
    EXPECT_TRUE(Near(ScreenPixel(g, 60 + 8, 80 + 1 + 8), RGB(240, 240, 200)));
    EXPECT_TRUE(Near(ScreenPixel(g, 300, 30), RGB(240, 240, 200)));
    t.grid.DisplayContent(true);
    t.grid.Redraw();
    PumpUntil([] { return false; }, 200);
    EXPECT_TRUE(Near(ScreenPixel(w, 60 + 8, 80 + 1 + 8), kNormalIcon));
}

} // namespace
