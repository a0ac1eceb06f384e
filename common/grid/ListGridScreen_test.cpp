// The list grid on the display with the real mouse and keyboard: a check-box
// click reported twice, Ctrl with single-line select, and the picture of a
// list with rows (saved as the artefact listgrid.bmp in the build folder).
// Screen suites: they run in the screen case.
#include "GridTestUtil.h"
#include "ListGrid.h"
#include "ScreenBmpTestUtil.h"
#include "TestMsgSequence.h"
#include "ToolkitInputTestUtil.h"
#include "WindowTestUtil.h"
#include <gtest/gtest.h>
#include <string>

namespace {

// The dialog-like owner: lends its font to the list and writes down the
// list-grid clicks and the grid's own left-button notices.
class CScreenOwner : public CWnd
{
public:
    TestMsgSequence seq;
    CFont font;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_GETFONT:
            return (LRESULT)font.GetSafeHandle();
        case WM_LISTGRID_BUTTONCLICK: {
            const LISTGRID_BUTTONCLICK* r = (const LISTGRID_BUTTONCLICK*)lParam;
            seq.Add("425 w=" + std::to_string((int)wParam) + " " + std::to_string(r->x) + "," + std::to_string(r->y) +
                    (r->checkBox ? " check" : "") + (r->button ? " button" : ""));
            return 0;
        }
        case WM_LISTGRID_LBUTTONDOWN: {
            const LISTGRID_BUTTONEVENT* r = (const LISTGRID_BUTTONEVENT*)lParam;
            seq.Add("41F " + std::to_string(r->x) + "," + std::to_string(r->y) +
                    ((r->nFlags & MK_CONTROL) ? " ctrl" : ""));
            return 0;
        }
        case WM_QORGRID_LBUTTONDOWN:
            seq.Add("A7E1");
            return 0;
        default:
            return CWnd::WindowProc(message, wParam, lParam);
        }
    }
};

// A pick list as the selection dialogs build it: a check-box column over a
// frame placeholder, the names with umlauts, a two-line title.
struct ScreenList
{
    CScreenOwner owner;
    CWnd frame;
    CListGrid grid;

    bool Open()
    {
        owner.font.CreateFont(-13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0, L"Arial");
        if (!owner.CreateEx(0, nullptr, L"Auswahl", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 60, 480, 270,
                            nullptr, nullptr) ||
            !frame.CreateEx(0, L"STATIC", L"", WS_CHILD, CRect(10, 10, 470, 230), &owner, 1022))
            return false;
        CStringArray titles;
        titles.Add(L"");
        titles.Add(L"Signal");
        titles.Add(L"Wert\n[Einheit]");
        if (!grid.Create(&frame, 80321, titles, true))
            return false;
        grid.SetCellHeight(0, 36);
        grid.LockUpdate(true);
        grid.SetCellWidth(0, 24);
        grid.SetCellWidth(1, 200);
        const wchar_t* names[] = {L"Öltemperatur", L"Kühlmitteldruck", L"Drehzahl Lüfter", L"Ladedruck Maß"};
        const wchar_t* values[] = {L"87 °C", L"1,8 bar", L"2400 1/min", L"ungültig"};
        for (int i = 0; i < 4; ++i) {
            const int line = grid.InsertDataLine(-1);
            grid.ModifyCellStyle(0, line, 0, QGS_CHECKBOX);
            grid.SetCheckboxCheck(0, line, i == 1);
            grid.SetCellText(1, line, names[i]);
            grid.SetCellText(2, line, values[i]);
        }
        grid.MakeLinkCell(2, 4, L"https://example.org/ladedruck");
        grid.LockUpdate(false);
        grid.Resize(&frame, 2);
        ::SetForegroundWindow(owner.GetSafeHwnd());
        Settle(200);
        return true;
    }
    // The screen point of (dx, dy) in the cell (x, y).
    CPoint At(int x, int y, int dx, int dy)
    {
        CQorGridCell* cell = grid.GetCellPointer(x, y);
        POINT p = {cell->GetPosX() + dx, cell->GetPosY() + dy};
        ::ClientToScreen(grid.GetGridWnd()->GetSafeHwnd(), &p);
        return CPoint(p.x, p.y);
    }
    ~ScreenList()
    {
        if (CQorGridCell* active = CQorGridCell::GetActiveCell())
            active->CloseEdit(false);
        if (grid.GetSafeHwnd())
            grid.DestroyWindow();
        if (owner.GetSafeHwnd())
            owner.DestroyWindow();
    }
};

void MouseTo(CPoint screen)
{
    ::SetCursorPos(screen.x, screen.y);
    MoveMouseTo(screen.x, screen.y);
}

void Button(bool down)
{
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
    ::SendInput(1, &in, sizeof(in));
}

// A key pressed or released on the real keyboard, waited for until the
// asynchronous key state shows it.
void Key(WORD key, bool down)
{
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = key;
    in.ki.wScan = (WORD)::MapVirtualKeyW(key, MAPVK_VK_TO_VSC);
    in.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    ::SendInput(1, &in, sizeof(in));
    PumpTranslated([&] { return ((::GetAsyncKeyState(key) & 0x8000) != 0) == down; }, 2000);
}

COLORREF ScreenPixel(CPoint p)
{
    HDC screen = ::GetDC(nullptr);
    COLORREF c = ::GetPixel(screen, p.x, p.y);
    ::ReleaseDC(nullptr, screen);
    return c;
}

TEST(ScreenListGrid, CheckBoxClickReportsTheCheckBoxThenTheButton)
{
    GRID_REQUIRE_SCREEN();
    ScreenList g;
    ASSERT_TRUE(g.Open());
    ASSERT_FALSE(g.grid.GetCheckboxCheck(0, 3));
    MouseTo(g.At(0, 3, 12, 10));
    Button(true);
    Button(false);
    EXPECT_TRUE(PumpTranslated([&] { return g.owner.seq.Entries().size() >= 2; }, 3000));
    Settle(200);
    EXPECT_TRUE(g.grid.GetCheckboxCheck(0, 3));
    EXPECT_TRUE(g.owner.seq.Matches({"425 w=1 0,3 check", "425 w=0 0,3 button"}));
}

TEST(ScreenListGrid, PlainClickGoesOnToTheGridsOwnHandling)
{
    GRID_REQUIRE_SCREEN();
    ScreenList g;
    ASSERT_TRUE(g.Open());
    ASSERT_TRUE(g.grid.GetSingleLineSelect());
    // A plain click: the list's notice, then the grid's own.
    MouseTo(g.At(1, 2, 40, 10));
    Button(true);
    Button(false);
    EXPECT_TRUE(PumpTranslated([&] { return g.owner.seq.Entries().size() >= 2; }, 3000));
    Settle(200);
    EXPECT_TRUE(g.owner.seq.Matches({"41F 1,2", "A7E1"}));
    EXPECT_EQ(g.grid.GetSelectedLine(), 2);
}

TEST(ScreenListGrid, CtrlClickIsReportedAndSelectsTheLineButGoesNoFurther)
{
    GRID_REQUIRE_SCREEN();
    ScreenList g;
    ASSERT_TRUE(g.Open());
    MouseTo(g.At(1, 3, 40, 10));
    // The key from the owner's focus: with the focus on the grid's drawing
    // window the injected Ctrl does not show in the key state under Wine.
    g.owner.SetFocus();
    Settle(100);
    Key(VK_CONTROL, true);
    ASSERT_TRUE(::GetAsyncKeyState(VK_CONTROL) & 0x8000);
    Button(true);
    Button(false);
    EXPECT_TRUE(PumpTranslated([&] { return !g.owner.seq.Entries().empty(); }, 3000));
    Settle(200);
    Key(VK_CONTROL, false);
    EXPECT_TRUE(g.owner.seq.Matches({"41F 1,3 ctrl"}));
    EXPECT_EQ(g.grid.GetSelectedLine(), 3);
}

TEST(ScreenListGrid, PictureOfAListWithRows)
{
    GRID_REQUIRE_SCREEN();
    ScreenList g;
    ASSERT_TRUE(g.Open());
    g.grid.SelectLine(3, true, true);
    g.grid.Redraw();
    Settle(200);
    ::GdiFlush();
    RECT r;
    ::GetWindowRect(g.owner.GetSafeHwnd(), &r);
    EXPECT_TRUE(SaveScreenBmp("..\\listgrid.bmp", r));

    // Title design 1 on a 36-pixel title: t = (int)(i * 64 / 36) for pixel
    // row i, blue rows from a = ((255 - t) >> 1) + 110; the grey frame.
    EXPECT_EQ(ScreenPixel(g.At(1, 0, 4, 2)), RGB(236, 236, 255));
    EXPECT_EQ(ScreenPixel(g.At(1, 0, 4, 34)), RGB(207, 207, 255));
    EXPECT_EQ(ScreenPixel(g.At(1, 0, 0, 18)), RGB(128, 128, 128));
    // A data line: window background, its bottom frame line in the line
    // colour; the selected line in the highlight colour.
    EXPECT_EQ(ScreenPixel(g.At(1, 1, 150, 4)), ::GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(ScreenPixel(g.At(1, 1, 150, g.grid.GetCellHeight(1) - 1)), RGB(0xE0, 0xE0, 0xE0));
    EXPECT_EQ(ScreenPixel(g.At(1, 3, 150, 4)), ::GetSysColor(COLOR_HIGHLIGHT));
    // The two-line title: text in both halves of the cell, centred; the
    // one-line title only around the middle.
    auto darkRows = [&](int x, int top, int bottom) {
        const int w = g.grid.GetCellWidth(x);
        int rows = 0;
        for (int y = top; y < bottom; ++y) {
            bool dark = false;
            for (int i = 2; i < w - 2 && !dark; ++i)
                dark = GetRValue(ScreenPixel(g.At(x, 0, i, y))) < 80;
            rows += dark;
        }
        return rows;
    };
    EXPECT_GT(darkRows(2, 3, 17), 4);
    EXPECT_GT(darkRows(2, 19, 34), 4);
    EXPECT_EQ(darkRows(1, 3, 11), 0);
    EXPECT_GT(darkRows(1, 11, 25), 4);
    // The last column stretched to the frame: the table ends at the frame's
    // width less the vertical bar's room.
    const int bar = ::GetSystemMetrics(SM_CXVSCROLL);
    EXPECT_EQ(g.grid.GetCellWidth(2), 460 - 24 - 200 - bar - 2);
}

} // namespace
