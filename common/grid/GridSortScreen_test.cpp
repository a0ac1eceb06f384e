// A list grid sorted by a click on its title, on the display: the sort
// icon in the title, saved as the picture artefact grid_sorted_title.bmp in
// the build folder. Screen suite: it runs in the screen case.
#include "GridTestUtil.h"
#include "QorGrid.h"
#include "TestMsgSequence.h"
#include "WindowTestUtil.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>

namespace {

COLORREF GridSortScreenScreenPixel(HWND window, int x, int y)
{
    POINT p = {x, y};
    ::ClientToScreen(window, &p);
    HDC screen = ::GetDC(nullptr);
    COLORREF c = ::GetPixel(screen, p.x, p.y);
    ::ReleaseDC(nullptr, screen);
    return c;
}

// A top-most popup holding the grid; it goes with the test.
struct ListWindow
{
    CWnd parent;
    CQorGrid grid;
    ~ListWindow()
    {
        if (parent.GetSafeHwnd())
            parent.DestroyWindow();
    }
};

} // namespace

TEST(ScreenGridSortPicture, SortedTitleShowsItsIcon)
{
    GRID_REQUIRE_SCREEN();
    gridtest::Collation collation("German_Germany.1252");
    ASSERT_TRUE(collation.Ok());
    ListWindow list;
    CWnd& parent = list.parent;
    CQorGrid& grid = list.grid;
    ASSERT_TRUE(parent.CreateEx(WS_EX_TOPMOST, nullptr, L"Liste", WS_POPUP | WS_VISIBLE | WS_BORDER, 60, 60, 322,
                                152, nullptr, nullptr));
    ASSERT_TRUE(grid.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 320, 150), &parent, 4711));
    const std::vector<std::vector<std::wstring>> lines = {
        {L"Nr", L"Bezeichnung", L"Gr\u00f6\u00dfe"},
        {L"1", L"\u00d6ldruck", L"4,5 bar"},
        {L"2", L"Drehzahl", L"3200 1/min"},
        {L"3", L"K\u00fchlwasser", L"92 \u00b0C"},
        {L"4", L"Ansaugluft", L"31 \u00b0C"},
    };
    grid.CreateTable(3, (int)lines.size());
    const int widths[] = {40, 150, 110};
    for (int x = 0; x < 3; ++x)
        grid.SetCellWidth(x, widths[x]);
    for (int y = 0; y < (int)lines.size(); ++y) {
        grid.SetCellHeight(y, 26);
        for (int x = 0; x < 3; ++x)
            grid.SetCellText(x, y, lines[(size_t)y][(size_t)x].c_str());
    }
    grid.ModifyToStandardListGrid();
    grid.Redraw();
    // The click on the title "Bezeichnung": ascending, the downward icon.
    grid.AutoSort(1, false, true);
    ::SetForegroundWindow(parent.GetSafeHwnd());
    PumpUntil([] { return false; }, 300);
    ::GdiFlush();

    // Ansaugluft, Drehzahl, Kühlwasser, Öldruck: the umlaut with its vowel.
    std::vector<std::pair<int, int>> byTop;
    for (int y = 1; y < grid.GetRows(); ++y)
        byTop.push_back({grid.GetCellPointer(1, y)->GetPosY(), y});
    std::sort(byTop.begin(), byTop.end());
    std::vector<int> order;
    for (auto& t : byTop)
        order.push_back(t.second);
    EXPECT_EQ(order, (std::vector<int>{4, 2, 3, 1}));
    EXPECT_EQ(grid.GetSortIcon(1), 2);

    HWND w = grid.GetGridWnd()->GetSafeHwnd();
    const COLORREF grey = RGB(0x80, 0x80, 0x80), face = ::GetSysColor(COLOR_BTNFACE);
    // The triangle of the title "Bezeichnung" (40..190, 0..26): 10 wide at
    // 3 px from the middle line upwards, its tip 5 below the middle.
    const int right = 40 + 150, mid = 13;
    EXPECT_EQ(GridSortScreenScreenPixel(w, right - 9, mid - 3), grey);
    EXPECT_EQ(GridSortScreenScreenPixel(w, right - 12, mid - 4), grey);
    EXPECT_EQ(GridSortScreenScreenPixel(w, right - 9, mid + 7), face) << "below the tip";
    // The other titles have none; their face shows where it would be.
    EXPECT_EQ(GridSortScreenScreenPixel(w, 300 - 9, mid - 3), face);
    // The data lines stay white below the title.
    EXPECT_EQ(GridSortScreenScreenPixel(w, 180, 26 + 13), RGB(255, 255, 255));

    RECT r;
    ::GetWindowRect(parent.GetSafeHwnd(), &r);
    EXPECT_TRUE(SaveScreenBmp("..\\grid_sorted_title.bmp", r));
}
