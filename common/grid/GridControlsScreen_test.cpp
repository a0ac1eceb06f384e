// Control cells and the in-place editor under the real mouse: the check box
// toggles only on a release over it, quick clicks each count, a click outside closes the editor and a
// closed drop-down list but not a dropped one, a click on an empty date cell
// opens its picker at the current time; and the picture of a grid with an
// open combo list, a date picker and a tree column, saved as the artefact
// grid_controls.bmp in the build folder. Screen suites: they run in
// the screen case.
#include "GridTestUtil.h"
#include "QorGrid.h"
#include "TestMsgSequence.h"
#include "ToolkitInputTestUtil.h"
#include "WindowTestUtil.h"
#include <commctrl.h>
#include <gtest/gtest.h>
#include <string>

namespace {

const UINT WM_TEST_CHECKBOX = WM_APP + 1;

// The grid's parent on the screen: writes down what the grid posts.
class CControlsParent : public CWnd
{
public:
    TestMsgSequence seq;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_TEST_CHECKBOX) {
            seq.Add("checkbox " + std::to_string((int)wParam) + "," + std::to_string((int)lParam));
            return 0;
        }
        if (message == WM_QORGRID_CELLBUTTON) {
            seq.Add("button " + std::to_string((int)wParam) + "," + std::to_string((int)lParam));
            return 0;
        }
        if (message == WM_QORGRID_LBUTTONDOWN || message == WM_QORGRID_LBUTTONUP) {
            const QORGRID_BUTTONEVENT* e = (const QORGRID_BUTTONEVENT*)lParam;
            seq.Add(std::string(message == WM_QORGRID_LBUTTONDOWN ? "down " : "up ") + std::to_string(e->x) + "," +
                    std::to_string(e->y));
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Reports its check-box clicks to the parent, in order with its own posts.
class CControlsGrid : public CQorGrid
{
public:
    void GridClickedCheckbox(int x, int y) override
    {
        ::PostMessageW(::GetParent(GetSafeHwnd()), WM_TEST_CHECKBOX, (WPARAM)x, (LPARAM)y);
    }
};

// The real mouse: the cursor is placed both ways, as Wine's hooks and its
// mouse capture read the cursor position.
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

// A grid of 3 rows x 6 lines (rows 165, 100, 125 wide, lines 22 high) in a
// top-most popup: a tree column, a combo, a date, a check box and an edit
// cell.
struct ControlsGrid
{
    CControlsParent parent;
    CControlsGrid grid;
    // Another window of the thread beside the grid.
    CWnd other;

    bool Open()
    {
        if (!parent.CreateEx(WS_EX_TOPMOST, nullptr, L"Steuergerät", WS_POPUP | WS_VISIBLE | WS_BORDER, 40, 40, 402,
                             262, nullptr, nullptr) ||
            !grid.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 260), &parent, 4711))
            return false;
        if (!other.CreateEx(WS_EX_TOPMOST, nullptr, L"Daneben", WS_POPUP | WS_VISIBLE | WS_BORDER, 480, 40, 120, 120,
                            nullptr, nullptr))
            return false;
        grid.CreateTable(3, 6);
        grid.SetTreeMode(true);
        grid.SetCellWidth(0, 165);
        grid.SetCellWidth(1, 100);
        grid.SetCellWidth(2, 125);
        for (int y = 0; y < 6; ++y)
            grid.SetCellHeight(y, 22);
        grid.SetCellText(0, 0, L"Baugruppe");
        grid.SetCellText(1, 0, L"Betriebsart");
        grid.SetCellText(2, 0, L"Prüfdatum");
        const wchar_t* names[] = {L"", L"Antrieb", L"Drehzahlregler", L"Lüfter", L"Zündung", L"Kühlung"};
        const int levels[] = {0, 0, 1, 1, 0, 0};
        for (int y = 1; y < 6; ++y) {
            CQorGridCell* cell = grid.GetCellPointer(0, y);
            GRIDTREEITEM item = cell->GetItem();
            item.text = names[y];
            item.level = levels[y];
            item.expanded = true;
            cell->SetItem(item);
            cell->SetParentItem(levels[y] ? grid.GetCellPointer(0, 1)->GetItem().id : (UINT)-1);
            cell->SetStyleEx(QGSX_TREECELL | QGSX_TREELINES | QGSX_TREEEXPAND | QGSX_TREECHECK);
        }
        CQorGridCell* combo = grid.GetCellPointer(1, 1);
        combo->SetStyle(QGS_STANDARD | QGS_COMBO);
        for (const wchar_t* line : {L"Aus", L"Ein", L"Automatik", L"Störung"})
            combo->AddCellText(line);
        combo->SetCurSel(1);
        CQorGridCell* date = grid.GetCellPointer(2, 1);
        date->SetStyleEx(QGSX_DATE);
        date->SetDateTimeFormat(L"DD.MM.YYYY");
        date->AddCellText(L"05.03.2024");
        grid.GetCellPointer(1, 2)->SetStyle(QGS_STANDARD | QGS_CHECKBOX);
        grid.SetCellText(2, 2, L"Grenzwert");
        grid.GetCellPointer(2, 2)->SetStyle(QGS_STANDARD | QGS_EDIT);
        grid.GetCellPointer(2, 3)->SetStyleEx(QGSX_DATE);
        grid.SetCellText(1, 4, L"Prüfen");
        grid.GetCellPointer(1, 4)->SetStyle(QGS_STANDARD | QGS_BUTTON);
        grid.Redraw();
        ::SetForegroundWindow(parent.GetSafeHwnd());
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
    ~ControlsGrid()
    {
        if (CQorGridCell* active = CQorGridCell::GetActiveCell()) {
            active->CloseEdit(false);
            active->CloseComboBox();
            active->CloseDateTimeCell();
        }
        if (parent.GetSafeHwnd())
            parent.DestroyWindow();
        if (other.GetSafeHwnd())
            other.DestroyWindow();
    }
    CPoint Beside()
    {
        POINT p = {60, 60};
        ::ClientToScreen(other.GetSafeHwnd(), &p);
        return CPoint(p.x, p.y);
    }
};

COLORREF ScreenPixel(CPoint p)
{
    HDC screen = ::GetDC(nullptr);
    COLORREF c = ::GetPixel(screen, p.x, p.y);
    ::ReleaseDC(nullptr, screen);
    return c;
}

TEST(ScreenGridControls, CheckBoxTogglesOnlyOnAReleaseInsideIt)
{
    GRID_REQUIRE_SCREEN();
    ControlsGrid g;
    ASSERT_TRUE(g.Open());
    CQorGridCell* box = g.grid.GetCellPointer(1, 2);
    ASSERT_FALSE(box->GetCheckboxCheck());

    // Pressed on the box, released over the next cell: nothing changes; the
    // release reaches the cell under it.
    MouseTo(g.At(1, 2, 50, 11));
    Button(true);
    MouseTo(g.At(2, 2, 50, 11));
    Button(false);
    EXPECT_TRUE(PumpTranslated([&] { return !g.parent.seq.Entries().empty(); }, 3000));
    Settle(300);
    EXPECT_FALSE(box->GetCheckboxCheck());
    EXPECT_TRUE(g.parent.seq.Matches({"up 2,2"}));

    // Pressed and released on the box at once: checked, reported, then the
    // release. (The press comes within the double-click time at the place
    // of the first one: the box takes it as a click of its own.)
    g.parent.seq.Clear();
    MouseTo(g.At(1, 2, 50, 11));
    Button(true);
    Button(false);
    EXPECT_TRUE(PumpTranslated([&] { return g.parent.seq.Entries().size() >= 2; }, 3000));
    Settle(200);
    EXPECT_TRUE(box->GetCheckboxCheck());
    EXPECT_TRUE(g.parent.seq.Matches({"checkbox 1,2", "up 1,2"}));

    // Pressed beside it, released on it: the press belongs to the other
    // cell, so the box stays as it is.
    g.parent.seq.Clear();
    MouseTo(g.At(0, 2, 100, 11));
    Button(true);
    MouseTo(g.At(1, 2, 50, 11));
    Button(false);
    EXPECT_TRUE(PumpTranslated([&] { return g.parent.seq.Entries().size() >= 2; }, 3000));
    Settle(200);
    EXPECT_TRUE(box->GetCheckboxCheck());
    EXPECT_TRUE(g.parent.seq.Matches({"down 0,2", "up 1,2"}));
}

TEST(ScreenGridControls, ButtonCellReportsOnlyAReleaseOverIt)
{
    GRID_REQUIRE_SCREEN();
    ControlsGrid g;
    ASSERT_TRUE(g.Open());
    // Released beside the button: no report, the release goes to the cell
    // under it.
    MouseTo(g.At(1, 4, 50, 11));
    Button(true);
    MouseTo(g.At(2, 4, 50, 11));
    Button(false);
    EXPECT_TRUE(PumpTranslated([&] { return !g.parent.seq.Entries().empty(); }, 3000));
    Settle(300);
    EXPECT_TRUE(g.parent.seq.Matches({"up 2,4"}));
    // Released over it: reported before the release.
    g.parent.seq.Clear();
    MouseTo(g.At(1, 4, 50, 11));
    Button(true);
    Button(false);
    EXPECT_TRUE(PumpTranslated([&] { return g.parent.seq.Entries().size() >= 2; }, 3000));
    Settle(200);
    EXPECT_TRUE(g.parent.seq.Matches({"button 1,4", "up 1,4"}));
    // Afterwards the button shows raised again: its face colour in the
    // middle of its lower half, its caption kept.
    EXPECT_EQ(ScreenPixel(g.At(1, 4, 8, 18)), ::GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(gridtest::Lines(g.grid.GetCellPointer(1, 4)), std::vector<std::wstring>{L"Prüfen"});
}

// Clicks 100 ms apart, as a user gives them: on two check boxes each toggles
// its own; twice on one toggles it twice (the second press arrives as a
// double click); a button cell clicked twice reports twice.
TEST(ScreenGridControls, QuickClicksOnControlCellsEachCount)
{
    GRID_REQUIRE_SCREEN();
    ControlsGrid g;
    ASSERT_TRUE(g.Open());
    g.grid.GetCellPointer(1, 3)->SetStyle(QGS_STANDARD | QGS_CHECKBOX);
    g.grid.Redraw();
    CQorGridCell* first = g.grid.GetCellPointer(1, 2);
    CQorGridCell* second = g.grid.GetCellPointer(1, 3);
    auto click = [&](int x, int y) {
        MouseTo(g.At(x, y, 50, 11));
        Button(true);
        Button(false);
        Settle(100);
    };
    auto reports = [&](size_t n) { return PumpTranslated([&] { return g.parent.seq.Entries().size() >= n; }, 3000); };

    click(1, 2);
    click(1, 3);
    EXPECT_TRUE(reports(4));
    EXPECT_TRUE(first->GetCheckboxCheck());
    EXPECT_TRUE(second->GetCheckboxCheck());
    EXPECT_TRUE(g.parent.seq.Matches({"checkbox 1,2", "up 1,2", "checkbox 1,3", "up 1,3"}));

    g.parent.seq.Clear();
    click(1, 2);
    click(1, 2);
    EXPECT_TRUE(reports(4));
    EXPECT_TRUE(first->GetCheckboxCheck()) << "toggled twice";
    EXPECT_TRUE(g.parent.seq.Matches({"checkbox 1,2", "up 1,2", "checkbox 1,2", "up 1,2"}));

    g.parent.seq.Clear();
    click(1, 4);
    click(1, 4);
    EXPECT_TRUE(reports(4));
    EXPECT_TRUE(g.parent.seq.Matches({"button 1,4", "up 1,4", "button 1,4", "up 1,4"}));
}

TEST(ScreenGridControls, OutsideClickClosesTheEditorAndAClosedComboButNotADroppedList)
{
    GRID_REQUIRE_SCREEN();
    ControlsGrid g;
    ASSERT_TRUE(g.Open());
    CQorGridCell* edit = g.grid.GetCellPointer(2, 2);
    CQorGridCell* combo = g.grid.GetCellPointer(1, 1);

    // A click opens the editor; a click inside it keeps it; one outside
    // closes it and keeps the text.
    MouseTo(g.At(2, 2, 70, 11));
    Button(true);
    Button(false);
    ASSERT_TRUE(PumpTranslated([&] { return edit->GetEditPointer() != nullptr; }, 3000));
    Settle(200);
    MouseTo(g.At(2, 2, 30, 11));
    Button(true);
    Button(false);
    Settle(300);
    EXPECT_NE(edit->GetEditPointer(), nullptr);
    MouseTo(g.At(0, 4, 100, 11));
    Button(true);
    Button(false);
    EXPECT_TRUE(PumpTranslated([&] { return edit->GetEditPointer() == nullptr; }, 3000));
    EXPECT_EQ(gridtest::Lines(edit), std::vector<std::wstring>{L"Grenzwert"});
    EXPECT_EQ(CQorGridCell::GetActiveCell(), nullptr);
    Settle(200);

    // A click opens the combo with its list dropped; a click beside the grid
    // then goes to the list, which closes itself, and the combo stays.
    MouseTo(g.At(1, 1, 50, 11));
    Button(true);
    ASSERT_TRUE(PumpTranslated([&] { return combo->GetCBPointer() != nullptr; }, 3000));
    Button(false);
    Settle(300);
    ASSERT_NE(combo->GetCBPointer(), nullptr);
    EXPECT_TRUE(combo->GetCBPointer()->SendMessage(CB_GETDROPPEDSTATE));
    EXPECT_EQ(combo->GetCBPointer()->GetCurSel(), 1);
    MouseTo(g.Beside());
    Button(true);
    Button(false);
    Settle(400);
    ASSERT_NE(combo->GetCBPointer(), nullptr) << "the dropped list is not closed by the outside click";
    EXPECT_FALSE(combo->GetCBPointer()->SendMessage(CB_GETDROPPEDSTATE));
    // Now closed, the next outside click closes the combo.
    MouseTo(g.Beside());
    Button(true);
    Button(false);
    EXPECT_TRUE(PumpTranslated([&] { return combo->GetCBPointer() == nullptr; }, 3000));
    EXPECT_EQ(CQorGridCell::GetActiveCell(), nullptr);
    EXPECT_EQ(combo->GetCurSel(), 1);
}

TEST(ScreenGridControls, ClickOnAnEmptyDateCellOpensThePickerAtTheCurrentTime)
{
    GRID_REQUIRE_SCREEN();
    ControlsGrid g;
    ASSERT_TRUE(g.Open());
    CQorGridCell* date = g.grid.GetCellPointer(2, 3);
    date->ClearCellText();
    ASSERT_TRUE(gridtest::Lines(date).empty());
    SYSTEMTIME before = {};
    ::GetLocalTime(&before);
    MouseTo(g.At(2, 3, 40, 11));
    Button(true);
    Button(false);
    ASSERT_TRUE(PumpTranslated([&] { return date->GetDateTimePointer() && date->GetDateTimePointer()->GetSafeHwnd(); },
                               3000));
    Settle(200);
    SYSTEMTIME shown = {};
    EXPECT_EQ(date->GetDateTimePointer()->GetTime(&shown), (DWORD)GDT_VALID);
    EXPECT_EQ(shown.wYear, before.wYear);
    EXPECT_EQ(shown.wMonth, before.wMonth);
    EXPECT_EQ(shown.wDay, before.wDay);
    EXPECT_EQ(CQorGridCell::GetActiveCell(), date);
    // An outside click takes the date back as the cell's line.
    MouseTo(g.At(0, 5, 100, 11));
    Button(true);
    Button(false);
    EXPECT_TRUE(PumpTranslated([&] { return CQorGridCell::GetActiveCell() == nullptr; }, 3000));
    ASSERT_EQ(gridtest::Lines(date).size(), 1u);
    EXPECT_EQ(gridtest::Lines(date)[0].substr(0, 4), std::to_wstring(before.wYear));
}

TEST(ScreenGridControls, PictureWithComboListDatePickerAndTree)
{
    GRID_REQUIRE_SCREEN();
    ControlsGrid g;
    ASSERT_TRUE(g.Open());
    CQorGridCell* date = g.grid.GetCellPointer(2, 1);
    CQorGridCell* combo = g.grid.GetCellPointer(1, 1);
    // The picker from a click on the date field, the list opened from the
    // keyboard and dropped down.
    MouseTo(g.At(2, 1, 20, 11));
    Button(true);
    Button(false);
    ASSERT_TRUE(PumpTranslated([&] { return date->GetDateTimePointer() && date->GetDateTimePointer()->GetSafeHwnd(); },
                               3000));
    Settle(200);
    combo->SetFocus();
    ASSERT_NE(combo->GetCBPointer(), nullptr);
    combo->GetCBPointer()->SendMessage(CB_SHOWDROPDOWN, TRUE);
    Settle(400);
    ::GdiFlush();

    RECT r;
    ::GetWindowRect(g.parent.GetSafeHwnd(), &r);
    EXPECT_TRUE(SaveScreenBmp("..\\grid_controls.bmp", r));

    // The tree: the box frame of "Antrieb" (it has children) from x + 3 to
    // x + 12 in grey, the check box from x + 38.
    EXPECT_EQ(ScreenPixel(g.At(0, 1, 3, 7)), RGB(128, 128, 128));
    EXPECT_EQ(ScreenPixel(g.At(0, 1, 12, 7)), RGB(128, 128, 128));
    EXPECT_EQ(ScreenPixel(g.At(0, 1, 7, 7)), RGB(128, 128, 128)) << "minus bar";
    // The dropped list below the combo shows its entries on the list's
    // background.
    COMBOBOXINFO info = {sizeof(info)};
    ASSERT_TRUE(::GetComboBoxInfo(combo->GetCBPointer()->GetSafeHwnd(), &info));
    ASSERT_TRUE(::IsWindowVisible(info.hwndList));
    RECT list;
    ::GetWindowRect(info.hwndList, &list);
    EXPECT_GT(list.top, g.At(1, 1, 0, 10).y);
    EXPECT_EQ(ScreenPixel(CPoint(list.right - 8, list.bottom - 4)), ::GetSysColor(COLOR_WINDOW));
    // The picker lies one pixel inside the date cell.
    RECT picker;
    ::GetWindowRect(date->GetDateTimePointer()->GetSafeHwnd(), &picker);
    EXPECT_EQ(CPoint(picker.left, picker.top), g.At(2, 1, 1, 1));
    CString text;
    date->GetDateTimePointer()->GetWindowText(text);
    EXPECT_EQ(text, CString(L"05.03.2024"));
}

} // namespace
