// The framework grid under the real mouse and keyboard (SendInput): drags,
// selection, header sorting, the wheel, the hover tip, control cells, the
// in-place editor and the keyboard automation. Runs in the screen
// case only.
#include <gtest/gtest.h>
#include "NoxGridTestUtil.h"
#include "NoxList.h"
#include "NoxScrollbar.h"
#include "WindowTestUtil.h"
#include <commctrl.h>
#include <string>
#include <vector>

namespace {
void Pump(unsigned ms) { PumpUntil([] { return false; }, ms); }

std::string Pt(CNoxPoint p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

// A host that writes down what the grid tells it, the sent records read
// while the send lasts: clicks (storage cell and event), moves, keys and
// the posted cell notifications (by the cell's text). Drawing and cursor
// questions are left out.
class CInputHost : public CGridHost
{
public:
    bool EventHandler_NoxEvent(NoxNotification& n) override
    {
        if (strcmp(n.SourceClass.c_str(), "CNoxGrid") != 0)
            return true;
        char line[128];
        switch (n.nCode) {
        case NOXN_GRID_CELLCLICKED: {
            auto* r = (CNoxGrid::CLICKRECORD*)n.nValue;
            const char* what = r->pEvent->IsButtonDown()    ? "down"
                               : r->pEvent->IsButtonUp()    ? "up"
                               : r->pEvent->IsDoubleClick() ? "double"
                                                            : "other";
            snprintf(line, sizeof(line), "click %s %s", Pt(r->Cell).c_str(), what);
            break;
        }
        case NOXN_GRID_MOVEROWCOL: {
            auto* r = (CNoxGrid::MOVERECORD*)n.nValue;
            snprintf(line, sizeof(line), "move %s to %s", Pt(r->From).c_str(), Pt(r->To).c_str());
            break;
        }
        case NOXN_GRID_KEYBOARDAUTOMATION: {
            auto* r = (CNoxGrid::KEYRECORD*)n.nValue;
            snprintf(line, sizeof(line), "key %u from %s to %s", (unsigned)r->nKey, Pt(r->CurPos).c_str(),
                     Pt(r->NewPos).c_str());
            break;
        }
        case NOXN_GRID_OWNERDRAWCELL:
        case NOXN_GRID_GETMOVECURSOR:
            return true;
        default: {
            CNoxGridCell* cell = (CNoxGridCell*)n.nValue;
            snprintf(line, sizeof(line), "%04X %s", n.nCode, cell ? cell->GetText().c_str() : "-");
        }
        }
        Seq.Add(line);
        return true;
    }
};

class CInputGrid : public CTestGrid
{
public:
    CNoxToolTip& Tip() { return m_ToolTip; }
    CNoxPoint Anchor() const { return m_SelAnchor; }
};

std::wstring TipText(HWND tip)
{
    TTTOOLINFOW tool = {};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    if (!::SendMessageW(tip, TTM_ENUMTOOLSW, 0, (LPARAM)&tool))
        return L"<no tool>";
    wchar_t buffer[256] = {};
    tool.lpszText = buffer;
    ::SendMessageW(tip, TTM_GETTEXTW, 256, (LPARAM)&tool);
    return buffer;
}

HCURSOR ShownCursor()
{
    CURSORINFO info = {};
    info.cbSize = sizeof(info);
    ::GetCursorInfo(&info);
    return info.hCursor;
}

class ScreenNoxGridInput : public ::testing::Test
{
protected:
    CInputHost host;
    // Designs and item lists the grid points to: they outlive it.
    CNoxGridCellDesign designs[4];
    CNoxArray<CNoxDataObject> items;
    CInputGrid grid;
    const CNoxRect place = CNoxRect(100, 100, 640, 440);

    void SetUp() override
    {
        WINDOW_REQUIRE_SCREEN();
        ASSERT_TRUE(host.Open(true, place));
        ::SetForegroundWindow(host.GetHWnd());
    }
    void TearDown() override
    {
        Button(false);
        for (WORD k : {VK_SHIFT, VK_CONTROL})
            Key(k, false);
        grid.Destroy();
        host.Destroy();
        Pump(50);
    }
    bool Make(unsigned long long options, int cols, int rows, int width, int height)
    {
        if (!grid.Create(&host, CNoxRect(10, 10, 530, 330), options, 33) || !grid.CreateGrid(cols, rows, width, height))
            return false;
        for (int x = 0; x < cols; ++x)
            for (int y = 0; y < rows; ++y)
                grid.GetCell(x, y)->SetText(CNoxString::FormatDirect("%c%d", 'A' + x, y));
        grid.Redraw();
        Pump(100);
        return true;
    }
    // The pointer to a point of the grid's client area; the moves come in
    // small steps, as from a hand.
    void MouseTo(int x, int y, int steps = 1)
    {
        POINT target = {x, y};
        ::ClientToScreen(grid.GetHWnd(), &target);
        POINT from;
        ::GetCursorPos(&from);
        for (int i = 1; i <= steps; ++i) {
            MoveMouseTo(from.x + (target.x - from.x) * i / steps, from.y + (target.y - from.y) * i / steps);
            Pump(25);
        }
        Pump(40);
    }
    CNoxPoint Centre(int x, int y)
    {
        CNoxRect r = grid.GetCellRectLogic(x, y);
        return CNoxPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    void MouseToCell(int x, int y, int steps = 1)
    {
        CNoxPoint c = Centre(x, y);
        MouseTo(c.x, c.y, steps);
    }
    void Button(bool down)
    {
        INPUT in = {};
        in.type = INPUT_MOUSE;
        in.mi.dwFlags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
        ::SendInput(1, &in, sizeof(in));
        Pump(60);
    }
    void Key(WORD key, bool down)
    {
        INPUT in = {};
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = key;
        in.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
        ::SendInput(1, &in, sizeof(in));
        Pump(30);
    }
    // A click, with a key held when given; right after the one before, as a
    // user clicks.
    void ClickCell(int x, int y, WORD held = 0)
    {
        MouseToCell(x, y);
        if (held)
            Key(held, true);
        Button(true);
        Button(false);
        if (held)
            Key(held, false);
    }
    void Wheel(int delta)
    {
        INPUT in = {};
        in.type = INPUT_MOUSE;
        in.mi.dwFlags = MOUSEEVENTF_WHEEL;
        in.mi.mouseData = (DWORD)delta;
        ::SendInput(1, &in, sizeof(in));
        Pump(80);
    }
    void Press(WORD key)
    {
        KeyReal(key);
        Pump(80);
    }
    std::string Selected()
    {
        std::string out;
        for (int y = 0; y < grid.GetRowCount(); ++y)
            for (int x = 0; x < grid.GetColCount(); ++x)
                if (grid.GetCell(x, y)->GetSelected())
                    out += (out.empty() ? "" : " ") + Pt(CNoxPoint(x, y));
        return out;
    }
    COLORREF ScreenPixel(int x, int y)
    {
        POINT p = {x, y};
        ::ClientToScreen(grid.GetHWnd(), &p);
        HDC screen = ::GetDC(nullptr);
        COLORREF c = ::GetPixel(screen, p.x, p.y);
        ::ReleaseDC(nullptr, screen);
        return c;
    }
    bool SaveShot(const char* path)
    {
        RECT r = {place.left, place.top, place.right, place.bottom};
        return SaveScreenBmp(path, r);
    }
};
} // namespace

// A drag on the right edge of a header cell: the sizing cursor, the width
// following the pointer, never below the least drag width, and the click
// notifications of the press and the release.
TEST_F(ScreenNoxGridInput, ColumnEdgeDragResizesWithinTheLimits)
{
    ASSERT_TRUE(Make(0, 5, 8, 80, 22));
    grid.MakeListGrid(nullptr);
    grid.GetHeaderDesign()->Style.Set(NOXGS_RESIZE_COL);
    CNoxRect head = grid.GetCellRectLogic(1, 0);
    ASSERT_EQ(80, head.left);
    MouseTo(head.right - 1, 10);
    EXPECT_EQ(6, grid.GetDragMode());
    EXPECT_EQ(::LoadCursorW(nullptr, IDC_SIZEWE), ShownCursor());
    host.Seq.Clear();
    Button(true);
    EXPECT_EQ(1, grid.GetDragMode());
    EXPECT_EQ(grid.GetHWnd(), ::GetCapture());
    MouseTo(head.right + 40, 14, 4);
    EXPECT_EQ(120, grid.GetWidth(1)) << "pointer minus the cell's left edge";
    Button(false);
    EXPECT_NE(1, grid.GetDragMode());
    EXPECT_EQ(nullptr, ::GetCapture());
    EXPECT_EQ(120, grid.GetWidth(1));
    EXPECT_EQ(80, grid.GetWidth(2));
    EXPECT_TRUE(host.Seq.Matches({"click 1,0 down", "click 2,0 up"}));

    // Left of the cell: the least drag width (5).
    MouseTo(80 + 120 - 1, 10);
    ASSERT_EQ(6, grid.GetDragMode());
    Button(true);
    MouseTo(20, 12, 4);
    EXPECT_EQ(5, grid.GetWidth(1));
    Button(false);
    EXPECT_EQ(5, grid.GetWidth(1));

    // Past the client's right edge the grid scrolls along: the column's
    // right edge stays under the pointer.
    CNoxRect last = grid.GetCellRectLogic(4, 0);
    const int width = grid.GetClientRect(false).Width();
    MouseTo(last.right - 1, 10);
    ASSERT_EQ(6, grid.GetDragMode());
    Button(true);
    MouseTo(width + 40, 10, 4);
    EXPECT_GT(grid.GetScrollPosition().x, 0);
    EXPECT_EQ(width + 40, grid.GetCellRectLogic(4, 0).right);
    Button(false);
    EXPECT_GT(grid.GetWidth(4), 80);

    // The bottom edge of a cell of a resizable row.
    CNoxGridCellDesign& rows = designs[0];
    rows.Style.Set(NOXGS_RESIZE_ROW);
    grid.SetColDesign(3, &rows);
    CNoxRect cell = grid.GetCellRectLogic(3, 2);
    MouseTo(cell.left + 20, cell.bottom - 1);
    EXPECT_EQ(7, grid.GetDragMode());
    EXPECT_EQ(::LoadCursorW(nullptr, IDC_SIZENS), ShownCursor());
    Button(true);
    MouseTo(cell.left + 20, cell.top + 40, 3);
    Button(false);
    EXPECT_EQ(40, grid.GetHeight(2));
}

// Dragging a header cell moves its column, dragging a cell of the frozen
// first column moves its row; the move cursor during the drag, the
// insertion mark in the screenshot, the parent asked with the target.
TEST_F(ScreenNoxGridInput, ColumnAndRowMoveByDragging)
{
    ASSERT_TRUE(Make(NOXGO_NOAUTOSCROLLBARS, 5, 8, 90, 24));
    grid.MakeListGrid(nullptr);
    grid.GetHeaderDesign()->Style.Set(NOXGS_MOVE_COL);
    CNoxGridCellDesign& handle = designs[0];
    handle.Style.Set(NOXGS_MOVE_ROW);
    handle.BackgroundColor = 0xE0E0E0;
    grid.SetColDesign(0, &handle);
    grid.GetCell(0, 0)->SetDesign(grid.GetHeaderDesign());
    grid.SetFrozenCols(1);
    grid.GetCell(1, 0)->SetText("Gr\xf6\xdf" "e");
    grid.GetCell(2, 0)->SetText("\xdc" "bersicht");
    grid.Redraw();

    MouseToCell(1, 0);
    host.Seq.Clear();
    Button(true);
    EXPECT_EQ(3, grid.GetDragMode());
    CNoxPoint target = Centre(3, 0);
    MouseTo(target.x, target.y + 2, 6);
    EXPECT_EQ(::LoadCursorW(nullptr, IDC_SIZEALL), ShownCursor());
    Pump(200);
    EXPECT_TRUE(SaveShot("..\\window_noxgrid_coldrag.bmp"));
    // The insertion mark at the left edge of column 3 (theme colour 18),
    // a plain header beyond it.
    CNoxRect r3 = grid.GetCellRectLogic(3, 0);
    const COLORREF mark = grid.GetThemeSettings()->Get(18);
    EXPECT_EQ(mark, ScreenPixel(r3.left, 10));
    EXPECT_EQ(mark, ScreenPixel(r3.left - 2, 20));
    EXPECT_NE(mark, ScreenPixel(r3.left + 30, 4));
    Button(false);
    EXPECT_TRUE(host.Seq.Matches({"click 1,0 down", "click 3,0 up", "move 1,0 to 2,-1"}));
    EXPECT_EQ(0, grid.GetColLogicID(0));
    EXPECT_EQ(2, grid.GetColLogicID(1));
    EXPECT_EQ(1, grid.GetColLogicID(2));
    EXPECT_EQ(3, grid.GetColLogicID(3));
    // Released over the frozen header row: the rows stayed.
    EXPECT_EQ(1, grid.GetRowLogicID(1));

    // Row 2 by its handle in the frozen column to row 5.
    MouseToCell(0, 2);
    host.Seq.Clear();
    Button(true);
    EXPECT_EQ(4, grid.GetDragMode());
    CNoxPoint row5 = Centre(0, 5);
    MouseTo(row5.x, row5.y, 6);
    Button(false);
    EXPECT_TRUE(host.Seq.Matches({"click 0,2 down", "click 0,5 up", "move 0,2 to -1,4"}));
    std::vector<int> rows;
    for (int y = 0; y < grid.GetRowCount(); ++y)
        rows.push_back(grid.GetRowLogicID(y));
    EXPECT_EQ((std::vector<int>{0, 1, 3, 4, 2, 5, 6, 7}), rows);
    EXPECT_EQ(0, grid.GetDragMode());
    EXPECT_EQ(nullptr, ::GetCapture());
}

// Click, Shift-click and Ctrl-click in each selection mode.
TEST_F(ScreenNoxGridInput, SelectionModes)
{
    ASSERT_TRUE(Make(0, 4, 6, 90, 24));
    struct Step
    {
        int x, y;
        WORD held;
        const char* expected; // selected storage cells afterwards
    };
    struct Case
    {
        const char* name;
        bool line, multi, extended;
        std::vector<Step> steps;
    } cases[] = {
        {"single cell", false, false, false,
         {{1, 1, 0, "1,1"}, {2, 3, 0, "2,3"}, {0, 4, VK_SHIFT, "0,4"}, {3, 0, VK_CONTROL, "3,0"}}},
        {"single line", true, false, false, {{1, 1, 0, "0,1 1,1 2,1 3,1"}, {2, 3, VK_CONTROL, "0,3 1,3 2,3 3,3"}}},
        // Multiple: every click toggles its cell; Shift without the
        // extended mode starts at the clicked cell itself.
        {"multi", false, true, false,
         {{1, 1, 0, "1,1"}, {2, 3, VK_CONTROL, "1,1 2,3"}, {1, 1, 0, "2,3"}, {3, 4, VK_SHIFT, "2,3 3,4"}}},
        // Extended: a click selects its cell alone, Shift the rectangle from
        // the anchor (kept for the next Shift-click), Ctrl toggles one cell.
        {"extended", false, true, true,
         {{1, 1, 0, "1,1"},
          {2, 3, VK_SHIFT, "1,1 2,1 1,2 2,2 1,3 2,3"},
          {0, 2, VK_SHIFT, "0,1 1,1 0,2 1,2"},
          {3, 5, VK_CONTROL, "0,1 1,1 0,2 1,2 3,5"},
          {0, 1, VK_CONTROL, "1,1 0,2 1,2 3,5"},
          {2, 0, 0, "2,0"}}},
        {"extended lines", true, true, true,
         {{1, 1, 0, "0,1 1,1 2,1 3,1"},
          {2, 3, VK_SHIFT, "0,1 1,1 2,1 3,1 0,2 1,2 2,2 3,2 0,3 1,3 2,3 3,3"},
          {0, 5, VK_CONTROL, "0,1 1,1 2,1 3,1 0,2 1,2 2,2 3,2 0,3 1,3 2,3 3,3 0,5 1,5 2,5 3,5"},
          {3, 2, VK_CONTROL, "0,1 1,1 2,1 3,1 0,3 1,3 2,3 3,3 0,5 1,5 2,5 3,5"},
          {1, 4, 0, "0,4 1,4 2,4 3,4"}}},
    };
    for (const Case& c : cases) {
        grid.ClearSelection(false);
        grid.SetSelectionMode(c.line, c.multi, c.extended);
        for (const Step& s : c.steps) {
            ClickCell(s.x, s.y, s.held);
            EXPECT_EQ(s.expected, Selected()) << c.name << " at " << s.x << "," << s.y << " held " << s.held;
            EXPECT_EQ(s.y, (int)grid.GetSelectedLine()) << c.name;
        }
    }
    // The extended anchor stays at the first plain click through Shift-clicks.
    grid.ClearSelection(false);
    grid.SetSelectionMode(false, true, true);
    ClickCell(1, 2);
    ClickCell(3, 4, VK_SHIFT);
    ClickCell(0, 0, VK_SHIFT);
    EXPECT_EQ(Pt(CNoxPoint(1, 2)), Pt(grid.Anchor()));
    EXPECT_EQ("0,0 1,0 0,1 1,1 0,2 1,2", Selected());
    // Without automatic selection a click selects nothing.
    grid.ClearSelection(false);
    grid.SetAutoSelectionEnabled(false);
    ClickCell(2, 2);
    EXPECT_EQ("", Selected());
}

// A header click sorts by its column, the next one turns the order round;
// a drag of a movable header does not sort; the sort cursor over it.
TEST_F(ScreenNoxGridInput, HeaderClickSortsAndFlipsTheDirection)
{
    ASSERT_TRUE(Make(NOXGO_NOAUTOSCROLLBARS, 3, 6, 110, 24));
    grid.MakeListGrid(nullptr);
    grid.GetHeaderDesign()->Style.Set(NOXGS_MOVE_COL);
    const char* values[] = {"10", "9", "100", "25", "3"};
    for (int y = 1; y < 6; ++y)
        grid.GetCell(1, y)->SetText(values[y - 1]);
    grid.GetCell(1, 0)->SetText("Drehzahl");
    grid.SetColSortMethod_Number(1);
    grid.Redraw();
    auto column = [&] {
        std::string out;
        for (int y = 1; y < 6; ++y)
            out += (y > 1 ? " " : "") + std::string(grid.GetCellLogic(1, y)->GetText().c_str());
        return out;
    };
    MouseToCell(1, 0);
    EXPECT_EQ(CNoxGrid::GetSortCursor(), ShownCursor());
    ASSERT_NE(nullptr, CNoxGrid::GetSortCursor());
    // Not over a column without a sort method.
    MouseToCell(2, 0);
    EXPECT_NE(CNoxGrid::GetSortCursor(), ShownCursor());
    host.Seq.Clear();
    ClickCell(1, 0);
    EXPECT_EQ("3 9 10 25 100", column());
    EXPECT_TRUE(grid.GetColSortedAscending(1));
    ClickCell(1, 0);
    EXPECT_EQ("100 25 10 9 3", column());
    ClickCell(1, 0);
    EXPECT_EQ("3 9 10 25 100", column());
    // Clicked in quick succession: the second press is the second half of a
    // double click, which turns the order round all the same.
    EXPECT_TRUE(host.Seq.Matches({"click 1,0 down", "click 1,0 up", "click 1,0 double", "click 1,0 up",
                                  "click 1,0 down", "click 1,0 up"}));
    // A drag of more than 3 pixels within the header cell: no sort.
    CNoxPoint c = Centre(1, 0);
    MouseTo(c.x - 20, c.y);
    Button(true);
    MouseTo(c.x + 10, c.y, 3);
    Button(false);
    EXPECT_EQ("3 9 10 25 100", column());
    EXPECT_EQ(1, grid.GetColLogicID(1));
}

// The wheel scrolls by the scroll line size (20 down, 100 across with
// Shift), within the scroll bar's range.
TEST_F(ScreenNoxGridInput, WheelScrollsByTheLineSize)
{
    ASSERT_TRUE(Make(0, 9, 40, 100, 22));
    grid.MakeListGrid(nullptr);
    grid.Redraw();
    ClickCell(1, 2);
    ASSERT_EQ(grid.GetHWnd(), ::GetFocus());
    ASSERT_NE(nullptr, grid.GetScrollbar(false));
    Wheel(-WHEEL_DELTA);
    EXPECT_EQ(20, grid.GetScrollPosition().y);
    EXPECT_EQ(20, grid.GetScrollbar(false)->GetScrollInfo().nPos);
    Wheel(-WHEEL_DELTA);
    EXPECT_EQ(40, grid.GetScrollPosition().y);
    Wheel(WHEEL_DELTA);
    EXPECT_EQ(20, grid.GetScrollPosition().y);
    Wheel(WHEEL_DELTA);
    Wheel(WHEEL_DELTA);
    EXPECT_EQ(0, grid.GetScrollPosition().y) << "not above the top";
    // The header row stays, the first row below it is row 1 again.
    EXPECT_EQ(1, grid.GetLogicCellByPoint(CNoxPoint(50, 30)).y);
    Key(VK_SHIFT, true);
    Wheel(-WHEEL_DELTA);
    Key(VK_SHIFT, false);
    EXPECT_EQ(100, grid.GetScrollPosition().x);
    EXPECT_EQ(0, grid.GetScrollPosition().y);
    // Far down: held at the bar's maximum less its page.
    for (int i = 0; i < 60; ++i)
        Wheel(-WHEEL_DELTA);
    CNoxWindow::ScrollInfo info = grid.GetScrollbar(false)->GetScrollInfo();
    EXPECT_EQ(info.nMax - info.nPage, grid.GetScrollPosition().y);
    EXPECT_GT(grid.GetScrollPosition().y, 0);
}

// After the hover timer the tip shows the cell's text, masked for a
// password cell; the program's own tip text is shown as it is; a cell
// without a tip bit opens none.
TEST_F(ScreenNoxGridInput, HoverTipShowsTheCellTextMaskedForPasswords)
{
    ASSERT_TRUE(Make(0, 3, 6, 120, 26));
    CNoxGridCellDesign &text = designs[0], &password = designs[1], &own = designs[2];
    text.Style.Set(NOXGS_TOOLTIP_TEXT);
    password.Style.Set(NOXGS_TOOLTIP_TEXT | NOXGS_PASSWORD);
    own.Style.Set(NOXGS_TOOLTIP | NOXGS_PASSWORD);
    grid.GetCell(1, 1)->SetDesign(&text);
    grid.GetCell(1, 1)->SetText("Drehzahl \xfc" "ber 3000");
    grid.GetCell(1, 2)->SetDesign(&password);
    grid.GetCell(1, 2)->SetText("geheim1");
    grid.GetCell(1, 3)->SetDesign(&own);
    grid.GetCell(1, 3)->SetText("geheim2");
    grid.GetCell(1, 3)->SetTooltip("Kennwort der Steuerung");
    grid.Redraw();

    MouseToCell(1, 4);
    Pump(600);
    EXPECT_FALSE(grid.Tip().IsTipOpen()) << "no tip bit";
    struct Case
    {
        int y;
        const wchar_t* tip;
    } cases[] = {
        {1, L"Drehzahl \u00fcber 3000"},
        {2, L"*******"},
        {3, L"Kennwort der Steuerung"},
    };
    for (const Case& c : cases) {
        DWORD start = ::GetTickCount();
        MouseToCell(1, c.y);
        EXPECT_FALSE(grid.Tip().IsTipOpen() && TipText(grid.Tip().GetTipWindow()) == c.tip) << "at once";
        ASSERT_TRUE(PumpUntil([&] { return grid.Tip().IsTipOpen(); }, 2000)) << c.y;
        EXPECT_GE(::GetTickCount() - start, 250u) << "the timer's 300 ms";
        EXPECT_EQ(std::wstring(c.tip), TipText(grid.Tip().GetTipWindow())) << c.y;
        MouseToCell(0, 5);
        Pump(100);
        EXPECT_FALSE(grid.Tip().IsTipOpen()) << "closed when the pointer left it";
    }
}

// Check box, button and combo cells under the mouse.
TEST_F(ScreenNoxGridInput, ControlCellsToggleReportAndChoose)
{
    ASSERT_TRUE(Make(0, 4, 6, 110, 26));
    CNoxGridCellDesign &check = designs[0], &button = designs[1], &combo = designs[2];
    check.Style.Set(NOXGS_CHECKBOX);
    button.Style.Set(NOXGS_BUTTON);
    combo.Style.Set(NOXGS_COMBO);
    grid.SetColDesign(0, &check);
    grid.SetColDesign(1, &button);
    grid.SetColDesign(2, &combo);
    CNoxArray<CNoxDataObject>& modes = items;
    modes.Add(CNoxDataObject(CNoxString("Automatik"), nullptr));
    modes.Add(CNoxDataObject(CNoxString("Handbetrieb"), nullptr));
    modes.Add(CNoxDataObject(CNoxString("Aus (St\xf6rung)"), nullptr));
    for (int y = 0; y < 6; ++y) {
        grid.GetCell(0, y)->SetText(CNoxString::FormatDirect("Kanal %d", y));
        grid.GetCell(1, y)->SetText("Pr\xfc" "fen");
        grid.GetCell(2, y)->SetText(CNoxString::FormatDirect("Modus %d", y));
        grid.SetCellData(2, y, &modes);
        grid.GetCell(2, y)->SetSelItem(0);
        grid.GetCell(2, y)->SetComboDropheight(200);
    }
    grid.GetCell(0, 3)->SetEnabled(false);
    grid.Redraw();

    // Check box: toggles and reports; a disabled one only reports the click.
    host.Seq.Clear();
    ClickCell(0, 1);
    EXPECT_TRUE(grid.GetCell(0, 1)->GetChecked());
    ClickCell(0, 3);
    EXPECT_FALSE(grid.GetCell(0, 3)->GetChecked());
    ClickCell(0, 1);
    EXPECT_FALSE(grid.GetCell(0, 1)->GetChecked());
    Pump(100);
    EXPECT_TRUE(host.Seq.Matches({"click 0,1 down", "BF15 Kanal 1", "click 0,1 up", "click 0,3 down", "click 0,3 up",
                                  "click 0,1 down", "BF15 Kanal 1", "click 0,1 up"}));

    // Button: pressed while held, released outside it still reports.
    host.Seq.Clear();
    MouseToCell(1, 2);
    Button(true);
    EXPECT_TRUE(grid.GetCell(1, 2)->GetButtonStatePressed());
    MouseToCell(3, 5, 3);
    Button(false);
    EXPECT_FALSE(grid.GetCell(1, 2)->GetButtonStatePressed());
    EXPECT_EQ(nullptr, ::GetCapture());
    Pump(100);
    EXPECT_TRUE(host.Seq.Matches({"click 1,2 down", "click 1,2 up", "BF14 Pr\xfc" "fen"}));

    // Disabled button and combo cells take no click; the click is reported.
    grid.GetCell(1, 4)->SetEnabled(false);
    grid.GetCell(2, 4)->SetEnabled(false);
    host.Seq.Clear();
    ClickCell(1, 4);
    EXPECT_FALSE(grid.GetCell(1, 4)->GetButtonStatePressed());
    ClickCell(2, 4);
    Pump(100);
    EXPECT_FALSE(grid.IsDropDownOpen());
    EXPECT_TRUE(host.Seq.Matches({"click 1,4 down", "click 1,4 up", "click 2,4 down", "click 2,4 up"}));

    // Combo: the list opens below the cell with the cell's items; a choice
    // reports the new index and closes it.
    host.Seq.Clear();
    ClickCell(2, 1);
    ASSERT_TRUE(PumpUntil([&] { return grid.IsDropDownOpen(); }, 1000));
    CNoxList* list = grid.GetDropDownList();
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(3, list->GetItemCount());
    EXPECT_EQ(0, list->GetCurSel());
    char cls[40] = {};
    ::GetClassNameA(list->GetHWnd(), cls, sizeof(cls));
    EXPECT_STREQ("CNoxComboDropDown", cls);
    EXPECT_TRUE(::IsWindowVisible(list->GetHWnd()));
    CNoxRect cellRect = grid.GetCellRectLogic(2, 1);
    grid.ClientToScreen(&cellRect);
    CNoxRect lr = list->GetWindowRect(true);
    EXPECT_EQ(cellRect.bottom, lr.top);
    EXPECT_EQ(cellRect.left, lr.left);
    int line = CNoxCanvas::GetTextHeightDirect(grid.GetFont());
    EXPECT_EQ(3 * line, lr.Height());
    Pump(200);
    EXPECT_TRUE(SaveShot("..\\window_noxgrid_combo.bmp"));
    // The current item in the list's selection colours (theme 7), the next
    // one on white.
    POINT first = {lr.left + lr.Width() - 6, lr.top + line / 2};
    POINT second = {lr.left + lr.Width() - 6, lr.top + line + line / 2};
    HDC screen = ::GetDC(nullptr);
    COLORREF selectedBack = ::GetPixel(screen, first.x, first.y), plain = ::GetPixel(screen, second.x, second.y);
    ::ReleaseDC(nullptr, screen);
    EXPECT_EQ(list->GetThemeSettings()->Get(7), selectedBack);
    EXPECT_EQ(RGB(255, 255, 255), plain);
    // Pick "Aus (Störung)".
    ::ScreenToClient(grid.GetHWnd(), &second);
    POINT third = {second.x, second.y + line};
    MouseTo(third.x, third.y);
    Button(true);
    Button(false);
    // Near the list's right edge, where its hidden scroll bar lies.
    ASSERT_TRUE(PumpUntil([&] { return !grid.IsDropDownOpen(); }, 1000));
    EXPECT_EQ(2, grid.GetCell(2, 1)->GetSelItem());
    Pump(100);
    // The open list holds the mouse: the release of the opening click went
    // to it; the pick's press closed it, its release reaches the grid.
    EXPECT_TRUE(host.Seq.Matches({"click 2,1 down", "BF10 Modus 1", "click 2,3 up"}));
    // Opened again and closed by a click beside it, without a change:
    // nothing reported. (Clicked away from the first click's place: this is
    // a click of its own, not the second half of a double click.)
    host.Seq.Clear();
    CNoxPoint again = Centre(2, 1);
    MouseTo(again.x + 30, again.y);
    Button(true);
    Button(false);
    ASSERT_TRUE(PumpUntil([&] { return grid.IsDropDownOpen(); }, 1000));
    EXPECT_EQ(2, grid.GetDropDownList()->GetCurSel());
    ClickCell(0, 5);
    ASSERT_TRUE(PumpUntil([&] { return !grid.IsDropDownOpen(); }, 1000));
    Pump(100);
    EXPECT_EQ(2, grid.GetCell(2, 1)->GetSelItem());
    EXPECT_FALSE(grid.GetCell(0, 5)->GetChecked()) << "the closing click is the list's";
    EXPECT_TRUE(host.Seq.Matches({"click 2,1 down", "click 0,5 up"}));
}

// Clicks in quick succession, 100 ms apart: on two check boxes each toggles
// its own, twice on one toggles it twice, a combo clicked right after
// another cell opens, and a double click on an edit cell opens its editor.
TEST_F(ScreenNoxGridInput, QuickClicksEachCount)
{
    ASSERT_TRUE(Make(0, 3, 6, 110, 26));
    CNoxGridCellDesign &check = designs[0], &combo = designs[1], &edit = designs[2];
    check.Style.Set(NOXGS_CHECKBOX);
    combo.Style.Set(NOXGS_COMBO);
    edit.Style.Set(NOXGS_EDIT);
    grid.SetColDesign(0, &check);
    grid.SetColDesign(1, &combo);
    grid.SetColDesign(2, &edit);
    items.Add(CNoxDataObject(CNoxString("Ein"), nullptr));
    items.Add(CNoxDataObject(CNoxString("Aus"), nullptr));
    for (int y = 0; y < 6; ++y) {
        grid.SetCellData(1, y, &items);
        grid.GetCell(1, y)->SetSelItem(0);
        grid.GetCell(1, y)->SetComboDropheight(100);
    }
    grid.Redraw();
    auto quick = [&](int x, int y) {
        CNoxPoint c = Centre(x, y);
        POINT p = {c.x, c.y};
        ::ClientToScreen(grid.GetHWnd(), &p);
        ::SetCursorPos(p.x, p.y);
        MoveMouseTo(p.x, p.y);
        ClicksReal(1);
        Pump(100);
    };

    host.Seq.Clear();
    quick(0, 1);
    quick(0, 2);
    EXPECT_TRUE(grid.GetCell(0, 1)->GetChecked());
    EXPECT_TRUE(grid.GetCell(0, 2)->GetChecked());
    quick(0, 4);
    quick(0, 4);
    EXPECT_FALSE(grid.GetCell(0, 4)->GetChecked()) << "toggled twice";
    Pump(100);
    std::vector<std::string> toggles;
    for (const std::string& e : host.Seq.Entries())
        if (e.compare(0, 4, "BF15") == 0)
            toggles.push_back(e);
    EXPECT_EQ((std::vector<std::string>{"BF15 A1", "BF15 A2", "BF15 A4", "BF15 A4"}), toggles);

    // A combo right after a check box.
    quick(0, 5);
    quick(1, 5);
    EXPECT_TRUE(PumpUntil([&] { return grid.IsDropDownOpen(); }, 1000));
    EXPECT_TRUE(grid.GetCell(0, 5)->GetChecked());
    Press(VK_ESCAPE);
    quick(0, 0);
    PumpUntil([&] { return !grid.IsDropDownOpen(); }, 1000);

    // A double click on an edit cell: its editor is open.
    CNoxPoint c = Centre(2, 3);
    MouseTo(c.x, c.y);
    ClicksReal(2);
    EXPECT_TRUE(PumpUntil([&] { return grid.IsEditing(); }, 1000));
    Pump(100);
    EXPECT_TRUE(grid.IsEditing());
    EXPECT_NE(nullptr, ::GetDlgItem(grid.GetHWnd(), CNoxGrid::EDITOR_ID));
    // The second press selected the whole old text: what is typed
    // replaces it.
    const std::string before = grid.GetCell(2, 3)->GetText().c_str();
    EXPECT_FALSE(before.empty());
    TypeReal(L"neu");
    EXPECT_TRUE(PumpUntil([&] { return std::string(grid.GetCell(2, 3)->GetText().c_str()) == "neu"; }, 2000))
        << before << " became " << grid.GetCell(2, 3)->GetText().c_str();
    Press(VK_ESCAPE);
    Pump(100);
}

// An edit cell opens the editor 3099 over itself; typing and Enter give
// begin, change and end; Escape puts the old text back.
TEST_F(ScreenNoxGridInput, EditCellBeginChangeEndAndEscape)
{
    ASSERT_TRUE(Make(NOXGO_KEYBOARDAUTOMATION, 3, 6, 120, 26));
    CNoxGridCellDesign& edit = designs[0];
    edit.Style.Set(NOXGS_EDIT);
    grid.SetColDesign(1, &edit);
    grid.GetCell(1, 2)->SetText("");
    grid.GetCell(1, 3)->SetText("alt");
    grid.Redraw();
    host.Seq.Clear();
    ClickCell(1, 2);
    HWND editor = ::GetDlgItem(grid.GetHWnd(), CNoxGrid::EDITOR_ID);
    ASSERT_NE(nullptr, editor);
    EXPECT_TRUE(grid.IsEditing());
    EXPECT_EQ(editor, ::GetFocus());
    RECT er;
    ::GetWindowRect(editor, &er);
    CNoxRect cell = grid.GetCellRectLogic(1, 2);
    grid.ClientToScreen(&cell);
    EXPECT_EQ(cell.left, er.left);
    EXPECT_EQ(cell.top, er.top);
    EXPECT_EQ(cell.Width(), er.right - er.left);
    TypeReal(L"\u00d6l");
    Pump(150);
    EXPECT_STREQ("\xd6l", grid.GetCell(1, 2)->GetText().c_str()) << "the cell follows the typing";
    Press(VK_RETURN);
    Pump(150);
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_EQ(nullptr, ::GetDlgItem(grid.GetHWnd(), CNoxGrid::EDITOR_ID));
    EXPECT_STREQ("\xd6l", grid.GetCell(1, 2)->GetText().c_str());
    EXPECT_TRUE(host.Seq.Matches({"click 1,2 down", "BF11 ", "BF13 \xd6", "BF13 \xd6l", "BF12 \xd6l"}));

    // Escape: the text from before the edit comes back.
    host.Seq.Clear();
    ClickCell(1, 3);
    ASSERT_TRUE(grid.IsEditing());
    TypeReal(L"neu");
    Pump(150);
    Press(VK_ESCAPE);
    Pump(150);
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_STREQ("alt", grid.GetCell(1, 3)->GetText().c_str());
    EXPECT_EQ("BF12 alt", host.Seq.Entries().empty() ? "" : host.Seq.Entries().back());

    // Tab stores the text and moves the focus on to the next cell; at the
    // end of a row to the first scrollable column of the next one.
    ClickCell(1, 4);
    ASSERT_TRUE(grid.IsEditing());
    TypeReal(L"5");
    Pump(100);
    Press(VK_TAB);
    Pump(150);
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_STREQ("B45", grid.GetCell(1, 4)->GetText().c_str());
    EXPECT_EQ("2,4", Pt(grid.GetLogicFocusedCell()));
    CNoxGridCellDesign& last = designs[1];
    last.Style.Set(NOXGS_EDIT);
    grid.SetColDesign(2, &last);
    ClickCell(2, 1);
    ASSERT_TRUE(grid.IsEditing());
    Press(VK_TAB);
    Pump(150);
    EXPECT_EQ("0,2", Pt(grid.GetLogicFocusedCell()));
    grid.GetCell(1, 4)->SetText("B4");

    // Multi-line: Enter reaches the editor, which stays open.
    CNoxGridCellDesign& lines = designs[2];
    lines.Style.Set(NOXGS_EDIT | NOXGS_MULTILINE);
    grid.GetCell(1, 5)->SetDesign(&lines);
    ClickCell(1, 5);
    ASSERT_TRUE(grid.IsEditing());
    Press(VK_RETURN);
    TypeReal(L"b");
    Pump(150);
    EXPECT_TRUE(grid.IsEditing());
    EXPECT_STREQ("B5\nb", grid.GetCell(1, 5)->GetText().c_str());
    ClickCell(0, 0);
    EXPECT_FALSE(grid.IsEditing());

    // A click elsewhere stores the text and ends the edit.
    ClickCell(1, 4);
    ASSERT_TRUE(grid.IsEditing());
    TypeReal(L"x");
    Pump(150);
    ClickCell(0, 0);
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_STREQ("B4x", grid.GetCell(1, 4)->GetText().c_str());
}

// Arrows, Tab and Enter with the keyboard automation: never into the
// frozen part, never past the last column or row, Tab wraps; Enter
// activates the focused cell; the parent hears of every move.
TEST_F(ScreenNoxGridInput, KeysMoveAndActivateTheFocusedCell)
{
    ASSERT_TRUE(Make(NOXGO_KEYBOARDAUTOMATION | NOXGO_SHOWCELLFOCUS, 4, 5, 110, 26));
    grid.MakeListGrid(nullptr);
    grid.SetFrozenCols(1);
    CNoxGridCellDesign& check = designs[0];
    check.Style.Set(NOXGS_CHECKBOX);
    grid.GetCell(2, 3)->SetDesign(&check);
    grid.GetCell(2, 3)->SetText("Freigabe");
    grid.SetLogicFocusedCell(1, 1, true);
    ClickCell(0, 0); // focus to the grid window (a frozen cell: no focus cell)
    grid.SetLogicFocusedCell(1, 1, true);
    ASSERT_EQ(grid.GetHWnd(), ::GetFocus());
    host.Seq.Clear();
    struct Step
    {
        WORD key;
        const char* focus;
    } steps[] = {
        {VK_LEFT, "1,1"},  // not into the frozen column
        {VK_UP, "1,1"},    // not into the header row
        {VK_RIGHT, "2,1"}, {VK_RIGHT, "3,1"}, {VK_RIGHT, "3,1"}, // not past the last column
        {VK_TAB, "1,2"},   // past the last column: first scrollable column, next row
        {VK_DOWN, "1,3"}, {VK_DOWN, "1,4"}, {VK_DOWN, "1,4"},
        {VK_RIGHT, "2,4"}, {VK_RIGHT, "3,4"},
        {VK_TAB, "1,1"},   // past the last row: the first scrollable row
        {VK_DOWN, "1,2"}, {VK_DOWN, "1,3"}, {VK_RIGHT, "2,3"},
    };
    for (const Step& s : steps) {
        Press(s.key);
        EXPECT_EQ(s.focus, Pt(grid.GetLogicFocusedCell())) << "key " << s.key;
    }
    EXPECT_EQ(15u, host.Seq.Entries().size());
    ASSERT_FALSE(host.Seq.Entries().empty());
    EXPECT_EQ("key 37 from 1,1 to 1,1", host.Seq.Entries()[0]);
    EXPECT_EQ("key 9 from 3,1 to 1,2", host.Seq.Entries()[5]);
    EXPECT_EQ("key 9 from 3,4 to 1,1", host.Seq.Entries()[11]);
    // Enter activates the focused check box.
    host.Seq.Clear();
    Press(VK_RETURN);
    Pump(100);
    EXPECT_TRUE(grid.GetCell(2, 3)->GetChecked());
    EXPECT_TRUE(host.Seq.Matches({"BF15 Freigabe"}));
    // Without the automation the keys do nothing.
    grid.SetKeyboardautomationEnabled(false);
    Press(VK_RIGHT);
    EXPECT_EQ("2,3", Pt(grid.GetLogicFocusedCell()));

    // A focused cell that leaves the visible part is scrolled into view,
    // below the header row and above the bottom scroll bar's edge.
    grid.SetKeyboardautomationEnabled(true);
    grid.AddRows(20, 26);
    grid.SetLogicFocusedCell(1, 1, true);
    for (int i = 0; i < 18; ++i)
        Press(VK_DOWN);
    ASSERT_EQ("1,19", Pt(grid.GetLogicFocusedCell()));
    CNoxRect client = grid.GetClientRect(false);
    CNoxRect shown = grid.GetCellRectLogic(1, 19);
    EXPECT_GT(grid.GetScrollPosition().y, 0);
    EXPECT_LE(shown.bottom, client.Height());
    EXPECT_GE(shown.top, grid.GetFrozenExtent().cy);
    for (int i = 0; i < 18; ++i)
        Press(VK_UP);
    EXPECT_EQ("1,1", Pt(grid.GetLogicFocusedCell()));
    EXPECT_EQ(0, grid.GetScrollPosition().y);
}
