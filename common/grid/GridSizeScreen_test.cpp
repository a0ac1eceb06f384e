// The grid on the display with merged cells, a frozen row and line, a
// selected line and an open info box, scrolled a little; saved as the
// picture artefact grid_sizes.bmp in the build folder. A Screen suite: it
// reads the screen, in the screen case.
#include "GridTestUtil.h"
#include "InfoBox.h"
#include "QorGrid.h"
#include "TestMsgSequence.h"
#include "WindowTestUtil.h"
#include <gtest/gtest.h>
#include <commctrl.h>

namespace {
const COLORREF kTitle = RGB(200, 210, 230);
const COLORREF kFrozenRow = RGB(250, 245, 220);
const COLORREF kMerged = RGB(255, 230, 190);
const COLORREF kSelection = RGB(60, 120, 200);
const COLORREF kBox = RGB(240, 220, 30);

COLORREF ScreenPixel(POINT p)
{
    HDC dc = ::GetDC(nullptr);
    COLORREF c = ::GetPixel(dc, p.x, p.y);
    ::ReleaseDC(nullptr, dc);
    return c;
}
} // namespace

TEST(ScreenGridSizes, MergedFrozenSelectedAndInfoBox)
{
    GRID_REQUIRE_SCREEN();
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(WS_EX_TOPMOST, nullptr, L"Gitter", WS_POPUP | WS_VISIBLE | WS_BORDER, 60, 60, 522,
                                302, nullptr, nullptr));
    CQorGrid grid;
    ASSERT_TRUE(grid.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 520, 300), &parent, 4711));
    const wchar_t* titles[] = {L"Signal", L"Wert", L"Einheit", L"Grenze", L"Bemerkung", L"Quelle", L"Zyklus"};
    grid.CreateTable(7, 14);
    for (int x = 0; x < 7; ++x) {
        grid.SetCellWidth(x, 95);
        grid.SetCellText(x, 0, titles[x]);
        grid.SetCellBkColor(x, 0, kTitle);
    }
    for (int y = 1; y < 14; ++y) {
        CString name;
        name.Format(L"Kanal %d", y);
        grid.SetCellText(0, y, name);
        grid.SetCellBkColor(0, y, kFrozenRow);
        grid.SetCellText(1, y, L"12,5");
        grid.SetCellText(2, y, L"°C");
        grid.SetCellText(3, y, L"Öl & Wasser");
        grid.SetCellText(4, y, L"Drehmoment über Maß");
        grid.SetCellText(5, y, L"CAN 1");
        grid.SetCellText(6, y, L"10 ms");
    }
    grid.SetCellWidth(4, 165);
    for (int y = 0; y < 14; ++y)
        grid.SetCellHeight(y, 26);
    grid.SetFrozen(1, 1);
    grid.ConnectCells(1, 2, 2, 3);
    grid.SetCellText(1, 2, L"Zusammengefasst");
    grid.SetCellBkColor(1, 2, kMerged);
    grid.SetCellStyle(1, 2, QGS_ALIGN_CENTER | QGS_ALIGN_VCENTER | QGS_FRAME_LEFT | QGS_FRAME_TOP);
    grid.SetSelectionColor(true, kSelection);
    grid.SetSelectionTextColor(true, RGB(255, 255, 255));
    grid.SetLineSelect(true);
    grid.SetSelection(0, 5, true);
    grid.Redraw();
    ASSERT_TRUE(grid.IsHScrollActive());
    ASSERT_TRUE(grid.IsVScrollActive());
    grid.SetScrollPos(0, 26, true);
    grid.ArangeContent();
    ::SetForegroundWindow(parent.GetSafeHwnd());
    PumpUntil([] { return false; }, 300);

    // The info box over the lower right part of the grid.
    CRect parentRect;
    parent.GetWindowRect(&parentRect);
    CInfoBox box;
    ASSERT_TRUE(box.Create(CWnd::FromHandle(::GetDesktopWindow()), 0));
    box.Add(L"Öltemperatur", IBF_BOLD);
    box.Add(L"Grenze: 120 °C & Warnung", IBF_LEFT);
    box.Add(L"Quelle: Steuergerät", IBF_RIGHT);
    box.TimePopUp(parentRect.left + 300, parentRect.top + 190, 0);
    PumpUntil([] { return false; }, 400);
    grid.BlitGrid();
    ::GdiFlush();

    CRect shot(parentRect.left, parentRect.top, parentRect.right, std::max(parentRect.bottom, box.GetBoxRect().bottom));
    EXPECT_TRUE(SaveScreenBmp("..\\grid_sizes.bmp", shot));

    CWnd* drawing = grid.GetGridWnd();
    int scrollX, scrollY;
    grid.GetScrollPos(scrollX, scrollY);
    // A cell's rectangle on the drawing window; frozen cells do not scroll.
    auto visual = [&](int x, int y) {
        CQorGridCell* cell = grid.GetCellPointer(x, y);
        CRect r = cell->GetCellRect();
        r.OffsetRect(cell->IsFlagSet(QGF_FIXED_X) ? 0 : -scrollX, cell->IsFlagSet(QGF_FIXED_Y) ? 0 : -scrollY);
        return r;
    };
    auto at = [&](int x, int y, int dx, int dy) {
        CRect r = visual(x, y);
        POINT p = {dx >= 0 ? r.left + dx : r.right + dx, dy >= 0 ? r.top + dy : r.bottom + dy};
        ::ClientToScreen(drawing->GetSafeHwnd(), &p);
        return p;
    };
    // The body scrolled by one line; the title line stays on top of it.
    EXPECT_EQ(scrollY, 26);
    EXPECT_EQ(visual(3, 0).top, 0);
    EXPECT_EQ(visual(3, 2).top, 26);
    EXPECT_EQ(ScreenPixel(at(3, 0, -4, 4)), kTitle) << "title line";
    EXPECT_EQ(ScreenPixel(at(0, 4, -4, -4)), kFrozenRow) << "frozen row";
    // The merge is one cell: no line where rows 1 and 2 meet in line 3.
    CRect merged = visual(1, 2);
    EXPECT_EQ(merged.Width(), 190);
    EXPECT_EQ(merged.Height(), 52);
    POINT seam = {merged.left + 95, merged.top + 44};
    ::ClientToScreen(drawing->GetSafeHwnd(), &seam);
    EXPECT_EQ(ScreenPixel(seam), kMerged) << "inside the merge";
    // The selected line.
    EXPECT_EQ(ScreenPixel(at(2, 5, -4, -4)), kSelection) << "selected line";
    // The info box shows its background inside its frame.
    CRect b = box.GetBoxRect();
    EXPECT_EQ(ScreenPixel(POINT{b.left + 2, b.bottom - 3}), kBox) << "info box";
    EXPECT_EQ(ScreenPixel(POINT{b.left, b.top}), ::GetSysColor(COLOR_3DDKSHADOW)) << "info box frame";
    box.Hide();
    parent.DestroyWindow();
}

// The tip timer: over a cell with a tip text, the grid's own info box opens
// bound to the mouse, beside the cursor, with the rows of the markup.
TEST(ScreenGridSizes, TipTimerOpensTheInfoBoxBesideTheCursor)
{
    GRID_REQUIRE_SCREEN();
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(WS_EX_TOPMOST, nullptr, L"Gitter", WS_POPUP | WS_VISIBLE, 80, 80, 400, 200, nullptr,
                                nullptr));
    CQorGrid grid;
    ASSERT_TRUE(grid.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 200), &parent, 4711));
    grid.CreateTable(3, 3);
    grid.Redraw();
    grid.EnableToolTips(1);
    grid.SetToolTip(1, 1, L"|b|Öldruck\n|n||l|Grenze & Warnung");
    CPoint centre = grid.GetVisualCellRect(1, 1).CenterPoint();
    grid.GetGridWnd()->ClientToScreen(&centre);
    POINT saved;
    ::GetCursorPos(&saved);
    ::SetCursorPos(centre.x, centre.y);
    grid.SendMessage(WM_TIMER, 33, 0);
    CInfoBox* box = grid.GetInfoBox();
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->GetRowCount(), 2);
    EXPECT_EQ(box->GetRow(0), CString(L"Öldruck"));
    EXPECT_EQ(box->GetRowFormat(0), IBF_BOLD);
    EXPECT_EQ(box->GetRow(1), CString(L"Grenze & Warnung"));
    EXPECT_EQ(box->GetRowFormat(1), IBF_LEFT);
    EXPECT_TRUE(box->IsMouseBound());
    EXPECT_EQ(box->GetBoxRect().TopLeft(), centre + CPoint(10, 10));
    EXPECT_TRUE(box->GetVisibleWindow()->IsWindowVisible());
    // The same point again shows no second tip.
    grid.SendMessage(WM_TIMER, 33, 0);
    EXPECT_EQ(grid.GetInfoBox(), box);
    ::SetCursorPos(saved.x, saved.y);
    parent.DestroyWindow();
}

// In balloon mode the tip is a tool tip control with the markup removed; a
// move of the mouse to another point removes it.
TEST(ScreenGridSizes, BalloonTipHasNoMarkupAndGoesWithTheMouse)
{
    GRID_REQUIRE_SCREEN();
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(WS_EX_TOPMOST, nullptr, L"Gitter", WS_POPUP | WS_VISIBLE, 80, 80, 400, 200, nullptr,
                                nullptr));
    CQorGrid grid;
    ASSERT_TRUE(grid.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 200), &parent, 4711));
    grid.CreateTable(3, 3);
    grid.Redraw();
    grid.EnableToolTips(1);
    grid.SetUseBalloonToolTips(true);
    grid.SetToolTip(1, 1, L"|B|Öldruck |r|hoch");
    CRect cell = grid.GetVisualCellRect(1, 1);
    CPoint centre = cell.CenterPoint();
    grid.EventMouseMove(0, centre);
    grid.GetGridWnd()->ClientToScreen(&centre);
    POINT saved;
    ::GetCursorPos(&saved);
    ::SetCursorPos(centre.x, centre.y);
    grid.SendMessage(WM_TIMER, 33, 0);
    HWND balloon = grid.GetBalloonWindow();
    ASSERT_NE(balloon, nullptr);
    wchar_t cls[64] = {};
    ::GetClassNameW(balloon, cls, 64);
    EXPECT_EQ(lstrcmpiW(cls, L"tooltips_class32"), 0);
    wchar_t text[128] = {};
    TTTOOLINFOW tool = {};
    tool.cbSize = TTTOOLINFOW_V1_SIZE;
    tool.hwnd = grid.GetSafeHwnd();
    tool.lpszText = text;
    ::SendMessageW(balloon, TTM_GETTEXTW, 128, (LPARAM)&tool);
    EXPECT_STREQ(text, L"Öldruck hoch");
    EXPECT_EQ(grid.GetInfoBox(), nullptr);
    grid.EventMouseMove(0, CPoint(cell.left + 3, cell.top + 3));
    EXPECT_EQ(grid.GetBalloonWindow(), nullptr);
    EXPECT_FALSE(::IsWindow(balloon));
    ::SetCursorPos(saved.x, saved.y);
    parent.DestroyWindow();
}
