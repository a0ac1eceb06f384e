// The grid on the display: an open in-place editor over a selected cell and
// both scroll bars, saved as the picture artefact grid_editor.bmp in the
// build folder; and an edit typed on the real keyboard and ended with Tab.
// Screen suites: they run in the screen case.
#include "GridTestUtil.h"
#include "QorGrid.h"
#include "QorXScrollBar.h"
#include "TestMsgSequence.h"
#include "ToolkitInputTestUtil.h"
#include "WindowTestUtil.h"
#include <gtest/gtest.h>

namespace {

// The parent window on the screen; writes down the grid's edit notices.
class CScreenParent : public CWnd
{
public:
    TestMsgSequence seq;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_QORGRID_EDITCELL) {
            seq.Add("edit " + std::to_string((int)wParam) + "," + std::to_string((int)lParam));
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// A grid of 4 x 6 cells with its two bars in a top-most popup.
struct ScreenGrid
{
    CScreenParent parent;
    CQorGrid grid;
    CQorXScrollBar hbar, vbar;
    CQorGridCell* cell = nullptr;
    CQorGridEdit* editor = nullptr;

    bool Open()
    {
        if (!parent.CreateEx(WS_EX_TOPMOST, nullptr, L"Gitter", WS_POPUP | WS_VISIBLE | WS_BORDER, 60, 60, 402, 282,
                             nullptr, nullptr) ||
            !grid.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 280), &parent, 4711))
            return false;
        grid.CreateTable(4, 6);
        for (int x = 0; x < 4; ++x)
            for (int y = 0; y < 6; ++y)
                grid.SetCellText(x, y, L"Zelle");
        // The drawing window leaves room for the bars along the edges.
        grid.GetGridWnd()->MoveWindow(0, 0, 383, 263, TRUE);
        if (!hbar.Create(QORGRID_HSCROLL_STYLE, CRect(0, 263, 383, 280), &grid, QORGRID_HSCROLL_ID) ||
            !vbar.Create(QORGRID_VSCROLL_STYLE, CRect(383, 0, 400, 263), &grid, QORGRID_VSCROLL_ID))
            return false;
        Range(hbar, 0, 99, 10, 0);
        Range(vbar, 0, 199, 50, 20);
        grid.Redraw();
        ::SetForegroundWindow(parent.GetSafeHwnd());
        cell = grid.GetCellPointer(1, 1);
        grid.SetCellText(1, 1, L"Drehzahl");
        cell->SetFlag(QGF_SELECTED, true);
        // The editor opens with its whole text selected: typing replaces it.
        cell->SetStyleEx(QGSX_EDIT_SELECTALL);
        editor = cell->EditLine();
        PumpUntil([] { return false; }, 300);
        return editor != nullptr;
    }
    static void Range(CQorXScrollBar& bar, int min, int max, UINT page, int pos)
    {
        SCROLLINFO info = {};
        info.fMask = SIF_ALL;
        info.nMin = min;
        info.nMax = max;
        info.nPage = page;
        info.nPos = pos;
        bar.SetScrollInfo(&info, TRUE);
    }
    ~ScreenGrid()
    {
        if (cell && cell->GetEditPointer())
            cell->CloseEdit(false);
        if (parent.GetSafeHwnd())
            parent.DestroyWindow();
    }
};

COLORREF ScreenPixel(HWND window, int x, int y)
{
    POINT p = {x, y};
    ::ClientToScreen(window, &p);
    HDC screen = ::GetDC(nullptr);
    COLORREF c = ::GetPixel(screen, p.x, p.y);
    ::ReleaseDC(nullptr, screen);
    return c;
}

TEST(ScreenGridEditor, PictureWithEditorAndBothBars)
{
    GRID_REQUIRE_SCREEN();
    ScreenGrid g;
    ASSERT_TRUE(g.Open());
    // The bars draw their own picture when they are enabled through their
    // own EnableWindow; nothing may paint over it before the shot.
    g.hbar.EnableWindow(TRUE);
    g.vbar.EnableWindow(TRUE);
    ::GdiFlush();

    HWND h = g.hbar.GetSafeHwnd(), v = g.vbar.GetSafeHwnd(), e = g.editor->GetSafeHwnd();
    // Horizontal thumb from x 17 (35 long for page 10 of 0..99 on 383): its
    // second band, just above the frame.
    EXPECT_EQ(ScreenPixel(h, 24, 14), 0xDDBEBEu);
    EXPECT_EQ(ScreenPixel(h, 17, 8), 0u);
    // Back arrow of the horizontal bar, forward arrow of the vertical one.
    EXPECT_EQ(ScreenPixel(h, 5, 8), 0u);
    EXPECT_EQ(ScreenPixel(v, 8, 263 - 17 + 8 + 2), 0u);
    // The editor over the selected white cell shows black.
    CRect client;
    ::GetClientRect(e, &client);
    EXPECT_EQ(ScreenPixel(e, client.right - 3, client.bottom - 3), 0u);

    RECT r;
    ::GetWindowRect(g.parent.GetSafeHwnd(), &r);
    EXPECT_TRUE(SaveScreenBmp("..\\grid_editor.bmp", r));
}

TEST(ScreenGridEditor, TypedTextEndsWithTab)
{
    GRID_REQUIRE_SCREEN();
    ScreenGrid g;
    ASSERT_TRUE(g.Open());
    ::SetForegroundWindow(g.parent.GetSafeHwnd());
    g.editor->SetFocus();
    PumpTranslated([] { return false; }, 200);
    TypeReal(L"4711");
    KeyReal(VK_TAB);
    EXPECT_TRUE(PumpTranslated([&] { return !g.parent.seq.Entries().empty(); }, 5000));
    EXPECT_TRUE(g.parent.seq.Matches({"edit 1,1"}));
    EXPECT_EQ(g.cell->GetEditPointer(), nullptr);
    EXPECT_EQ(gridtest::Lines(g.cell), std::vector<std::wstring>{L"4711"});
    int x = -1, y = -1;
    g.grid.GetCurrentCell(x, y);
    EXPECT_EQ(CPoint(x, y), CPoint(2, 1));
}

// The clipboard hooks' defaults work on the open editor: copy, cut, paste.
TEST(ScreenGridClipboard, HooksWorkOnTheOpenEditor)
{
    GRID_REQUIRE_SCREEN();
    ScreenGrid g;
    ASSERT_TRUE(g.Open());
    g.editor->SetSel(0, -1);
    g.grid.BeginCopy(1, 1);
    g.grid.DeleteSelection(1, 1);
    EXPECT_EQ(g.editor->GetText(), CString());
    g.grid.InsertCopy(1, 1);
    g.grid.InsertCopy(1, 1);
    EXPECT_EQ(g.editor->GetText(), CString(L"DrehzahlDrehzahl"));
    // A cell without an editor: nothing happens.
    g.grid.InsertCopy(0, 0);
    g.grid.BeginCopy(9, 9);
}

} // namespace
