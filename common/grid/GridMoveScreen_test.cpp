// Dragging a cell under the real cursor: the blended picture follows only
// along the allowed axis, the owner may refuse the drop, and an accepted
// drop moves the row. The picture of a drag in progress is saved as the
// artefact grid_drag.bmp in the build folder. Screen suites: they move the
// real cursor and run in the screen case.
#include "GridTestUtil.h"
#include "QorGrid.h"
#include "TestMsgSequence.h"
#include "ToolkitInputTestUtil.h"
#include "WindowTestUtil.h"
#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace {

class CDragGrid : public CQorGrid
{
public:
    TestMsgSequence hooks;
    bool answer = true;
    bool NotifyEndCellMoving(int x1, int y1, int x2, int y2) override
    {
        hooks.Add("NotifyEndCellMoving " + std::to_string(x1) + "," + std::to_string(y1) + " " + std::to_string(x2) +
                  "," + std::to_string(y2));
        return answer;
    }
    void EndCellMoving(int x, int y) override { hooks.Add("EndCellMoving " + std::to_string(x) + "," + std::to_string(y)); }
};

struct ScreenGridMove : public ::testing::Test
{
    CWnd parent;
    CDragGrid grid;
    void SetUp() override
    {
        ASSERT_TRUE(parent.CreateEx(0, nullptr, L"Gitter", WS_POPUP | WS_VISIBLE, 0, 0, 420, 200, nullptr, nullptr));
        ASSERT_TRUE(grid.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 180), &parent, 4718));
        grid.CreateTable(4, 4);
        const wchar_t* titles[] = {L"Signal", L"Einheit", L"Gr\u00F6\u00DFe", L"Faktor"};
        for (int x = 0; x < 4; ++x) {
            grid.SetCellWidth(x, 80);
            grid.SetCellText(x, 0, titles[x]);
            for (int y = 1; y < 4; ++y)
                grid.SetCellText(x, y, CString(titles[x]) + L" " + CString((wchar_t)(L'0' + y)));
        }
        for (int y = 0; y < 4; ++y)
            grid.SetCellHeight(y, 24);
        grid.SetAutoSwapDraggedElements(true);
        grid.Redraw();
        ASSERT_NE(grid.GetGridWnd(), nullptr);
        ::SetForegroundWindow(parent.GetSafeHwnd());
        Settle(100);
    }
    void TearDown() override
    {
        grid.CancelMovingCell();
        if (grid.GetSafeHwnd())
            grid.DestroyWindow();
        if (parent.GetSafeHwnd())
            parent.DestroyWindow();
    }
    CPoint Screen(int x, int y)
    {
        CPoint p(x, y);
        grid.GetGridWnd()->ClientToScreen(&p);
        return p;
    }
    void CursorTo(int x, int y)
    {
        const CPoint p = Screen(x, y);
        ::SetCursorPos(p.x, p.y);
        Settle(50);
        grid.EventMouseMove(0, CPoint(x, y));
    }
    void Start(int x, int y, int atX, int atY)
    {
        const CPoint p = Screen(atX, atY);
        ::SetCursorPos(p.x, p.y);
        Settle(50);
        int tx = 0, ty = 0;
        grid.MoveCell(grid.GetCellPointer(x, y), tx, ty);
        EXPECT_EQ(tx, -1);
        EXPECT_EQ(ty, -1);
    }
    std::vector<int> Order()
    {
        CWordArray order;
        grid.GetXCellOrder(&order);
        std::vector<int> out;
        for (INT_PTR i = 0; i < order.GetSize(); ++i)
            out.push_back(order.GetAt(i));
        return out;
    }
};

TEST_F(ScreenGridMove, SidewaysCellFollowsOnlySidewaysAndBlends)
{
    GRID_REQUIRE_SCREEN();
    grid.SetCellBkColor(1, 0, RGB(0, 0, 255));
    grid.GetCellPointer(1, 0)->SetStyleEx(QGSX_MOVE_X);
    grid.Redraw();
    Start(1, 0, 120, 12);
    ASSERT_TRUE(grid.IsMovingCell());
    EXPECT_EQ(::GetCursor(), ::LoadCursor(nullptr, IDC_SIZEWE));
    CursorTo(150, 60);
    CursorTo(150, 60);
    EXPECT_EQ(grid.GetMovingImagePosition(), CPoint(110, 0));
    // Half of the blue title over the white cells of the next row.
    Settle(100);
    ::GdiFlush();
    CClientDC dc(grid.GetGridWnd());
    const COLORREF mixed = dc.GetPixel(185, 20);
    EXPECT_NEAR(GetRValue(mixed), 127, 3) << std::hex << mixed;
    EXPECT_NEAR(GetGValue(mixed), 127, 3);
    EXPECT_NEAR(GetBValue(mixed), 255, 3);
    RECT r;
    ::GetWindowRect(parent.GetSafeHwnd(), &r);
    EXPECT_TRUE(SaveScreenBmp("..\\grid_drag.bmp", r));
}

TEST_F(ScreenGridMove, RefusedDropLeavesTheGridUnchanged)
{
    GRID_REQUIRE_SCREEN();
    grid.GetCellPointer(1, 0)->SetStyleEx(QGSX_MOVE_X);
    grid.answer = false;
    Start(1, 0, 120, 12);
    CursorTo(290, 12);
    grid.EventLButtonUp(0, CPoint(290, 12));
    EXPECT_FALSE(grid.IsMovingCell());
    EXPECT_TRUE(grid.hooks.Matches({"NotifyEndCellMoving 1,0 3,0"}));
    EXPECT_EQ(Order(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(grid.GetCellPointer(1, 2)->GetPosX(), 80);
}

TEST_F(ScreenGridMove, AcceptedDropMovesTheRow)
{
    GRID_REQUIRE_SCREEN();
    grid.GetCellPointer(1, 0)->SetStyleEx(QGSX_MOVE_X);
    Start(1, 0, 120, 12);
    CursorTo(290, 12);
    grid.EventLButtonUp(0, CPoint(290, 12));
    EXPECT_TRUE(grid.hooks.Matches({"NotifyEndCellMoving 1,0 3,0", "EndCellMoving 1,0", "EndCellMoving 1,0"}));
    EXPECT_EQ(Order(), (std::vector<int>{0, 2, 3, 1}));
}

// A table wider than the grid: a sideways drag past the right edge scrolls
// by the excess, one past the left edge back, and only while the cursor is
// over a cell of the table.
TEST_F(ScreenGridMove, SidewaysDragScrollsAtTheEdges)
{
    GRID_REQUIRE_SCREEN();
    for (int i = 0; i < 8; ++i)
        grid.InsertRow(-1);
    for (int x = 0; x < grid.GetCols(); ++x)
        grid.SetCellWidth(x, 80);
    grid.Redraw();
    ASSERT_NE(grid.GetHScrollBar(), nullptr);
    // Room on the screen left of the grid for the cursor.
    parent.SetWindowPos(nullptr, 200, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    Settle(100);
    CRect client;
    grid.GetGridWnd()->GetClientRect(&client);
    const int table = 80 * grid.GetCols();
    grid.GetCellPointer(1, 0)->SetStyleEx(QGSX_MOVE_X);
    Start(1, 0, 120, 12);
    ASSERT_TRUE(grid.IsMovingCell());
    auto scrolled = [&] {
        int sx = 0, sy = 0;
        grid.GetScrollPosition(sx, sy);
        return sx;
    };
    // Exactly one move per step: the moves the display reports for the
    // cursor's jump are dropped, then the grid is handed one.
    auto dragTo = [&](int x, int y) {
        const CPoint p = Screen(x, y);
        ::SetCursorPos(p.x, p.y);
        const DWORD start = ::GetTickCount();
        MSG msg;
        while (::GetTickCount() - start < 150) {
            while (::PeekMessageW(&msg, nullptr, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE)) {
            }
            ::Sleep(10);
        }
        grid.EventMouseMove(0, CPoint(x, y));
    };
    dragTo(client.Width() + 30, 12);
    EXPECT_EQ(scrolled(), 30);
    dragTo(client.Width() + 30, 12);
    EXPECT_EQ(scrolled(), 60);
    // Past the left edge, still over the first row's cell at 10.
    dragTo(-50, 12);
    EXPECT_EQ(scrolled(), 10);
    // Right of the table's last row there is no target: no scrolling.
    dragTo(table - 10 + 30, 12);
    EXPECT_EQ(scrolled(), 10);
    grid.CancelMovingCell();
}

// The same drag on a whole display of 16 bits per pixel (5-6-5): the drag
// picture has the display's depth and the blend still shows. Runs on its own
// Xvfb screen of that depth (GridDepth16Screen.Drag).
struct Depth16GridMove : public ScreenGridMove
{
};

TEST_F(Depth16GridMove, DragBlendsOnA16BitDisplay)
{
    if (!_wgetenv(L"KELMIO_DEPTH16_SCREEN"))
        GTEST_SKIP() << "runs on its own 16-bit screen only";
    HDC screenDC = ::GetDC(nullptr);
    const int bits = ::GetDeviceCaps(screenDC, BITSPIXEL);
    ::ReleaseDC(nullptr, screenDC);
    ASSERT_EQ(bits, 16);
    grid.SetCellBkColor(1, 0, RGB(0, 0, 255));
    grid.GetCellPointer(1, 0)->SetStyleEx(QGSX_MOVE_X);
    grid.Redraw();
    Start(1, 0, 120, 12);
    ASSERT_TRUE(grid.IsMovingCell());
    CursorTo(150, 60);
    CursorTo(150, 60);
    EXPECT_EQ(grid.GetMovingImagePosition(), CPoint(110, 0));
    Settle(100);
    ::GdiFlush();
    CClientDC dc(grid.GetGridWnd());
    // Half of the blue title over the white cell, within the 5 and 6 bits
    // of the channels; beside the picture the white stays.
    const COLORREF mixed = dc.GetPixel(185, 20);
    EXPECT_NEAR(GetRValue(mixed), 127, 8) << std::hex << mixed;
    EXPECT_NEAR(GetGValue(mixed), 127, 8);
    EXPECT_GE(GetBValue(mixed), 247);
    const COLORREF plain = dc.GetPixel(300, 40);
    EXPECT_GE(GetRValue(plain), 247) << std::hex << plain;
    RECT r;
    ::GetWindowRect(parent.GetSafeHwnd(), &r);
    EXPECT_TRUE(SaveScreenBmp("..\\grid_drag16.bmp", r));
}

void Button(DWORD flags)
{
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = flags;
    ::SendInput(1, &in, sizeof(INPUT));
}

TEST_F(ScreenGridMove, PressWithoutMoveSelectsPressAndMoveDrags)
{
    GRID_REQUIRE_SCREEN();
    grid.GetCellPointer(1, 0)->SetStyleEx(QGSX_MOVE_X);
    // A press and release without movement: no drag.
    CPoint p = Screen(120, 12);
    ::SetCursorPos(p.x, p.y);
    Settle(50);
    Button(MOUSEEVENTF_LEFTDOWN);
    Button(MOUSEEVENTF_LEFTUP);
    Settle(300);
    EXPECT_FALSE(grid.IsMovingCell());
    // Pressed again at once, ten pixels beside the click (so no double
    // click), then the cursor travels 10 pixels sideways while the cell
    // waits: the drag starts and follows, the release drops the row.
    p = Screen(110, 12);
    ::SetCursorPos(p.x, p.y);
    Settle(50);
    Button(MOUSEEVENTF_LEFTDOWN);
    std::thread mover([p] {
        ::Sleep(300);
        ::SetCursorPos(p.x + 2, p.y);
        ::Sleep(200);
        ::SetCursorPos(p.x + 10, p.y);
    });
    PumpTranslated([&] { return grid.IsMovingCell(); }, 3000);
    mover.join();

    EXPECT_TRUE(grid.IsMovingCell());
    ::SetCursorPos(Screen(290, 12).x, Screen(290, 12).y);
    Settle(100);
    Button(MOUSEEVENTF_LEFTUP);
    PumpTranslated([&] { return !grid.IsMovingCell(); }, 3000);
    EXPECT_FALSE(grid.IsMovingCell());
    EXPECT_TRUE(grid.hooks.Matches({"NotifyEndCellMoving 1,0 3,0", "EndCellMoving 1,0", "EndCellMoving 1,0"}));
    EXPECT_EQ(Order(), (std::vector<int>{0, 2, 3, 1}));
}

} // namespace
