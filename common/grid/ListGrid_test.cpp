// The list grid: creation and its title line, data lines by column name,
// resetting, the widths over a placeholder and on resize, long-text tips;
// and what its receiver gets: the list-grid notifications with their
// records, in order with the grid's own notices. Messages only: no real
// input.
#include "GridTestUtil.h"
#include "ListGrid.h"
#include "GridCompanions.h"
#include "TestMsgSequence.h"
#include "NoxSettings.h"
#include <gtest/gtest.h>
#include <string>

namespace {

// Goes through a wide string so that Narrow can produce the encoding the narrow expectation
// literals use; the umlauts in texts such as Öldruck must compare equal there.
std::string ListGridText(const CString& s)
{
    return gridtest::Narrow(std::wstring((LPCWSTR)s));
}

// Upper-case hex without prefix or padding, so message 0x425 is written as 425 and the expected
// entries can name messages by their number. Eight digits and the terminator are the most a UINT
// needs.
std::string ListGridHex(UINT value)
{
    char buffer[16];
    sprintf(buffer, "%X", value);
    return buffer;
}

// Replaces what the array held, so a test can fill the same array again for its next step. The
// result is the caller's own array, not a copy.
CStringArray& Strings(CStringArray& out, std::initializer_list<const wchar_t*> items)
{
    out.RemoveAll();
    for (const wchar_t* s : items)
        out.Add(s);
    return out;
}

// The owner of the list grid: writes down every list-grid and grid
// notification as it arrives, the record read at that moment. It can refuse
// a cell move.
class CSpyReceiver : public CWnd
{
public:
    TestMsgSequence seq;
    // Only compared with the sender in a record, never called. It must be set before the first
    // notification, or the entries read "grid?" and no longer match.
    CListGrid* grid = nullptr;
    // Affects only the kind-2 question; a posted kind-1 notice leaves the record as it is.
    bool refuseMove = false;

protected:
    // Prints the whole 64-bit pointer, so a value cut to 32 bits on its way through a record shows
    // up as a difference. Null prints as data=0.
    std::string Data(void* p)
    {
        char buffer[32];
        sprintf(buffer, " data=%llX", (unsigned long long)(UINT_PTR)p);
        return buffer;
    }
    // A record from the wrong grid gets a question mark instead of failing here; the comparison of
    // the whole entry then fails in the test.
    std::string Grid(CListGrid* g) { return g == grid ? " grid" : " grid?"; }
    std::string Name(const CString& n) { return " name=" + ListGridText(n); }

    // Each notification becomes one line of text and ends here with 0. The record is read when the
    // message is handled, not when it was posted, so an entry shows what the record holds by then.
    // Tests that fire several events before pumping rely on this.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Every entry that uses this prefix shows wParam, which tells apart messages with the same
        // number, such as 425 w=1 for the check box and 425 w=0 for the button.
        std::string e = ListGridHex(message) + " w=" + std::to_string((long long)wParam);
        switch (message) {
        case WM_LISTGRID_LBUTTONUP:
        case WM_LISTGRID_LBUTTONDOWN:
        case WM_LISTGRID_LBUTTONDBLCLK:
        case WM_LISTGRID_RBUTTONUP:
        case WM_LISTGRID_RBUTTONDOWN:
        case WM_LISTGRID_MOUSEMOVE: {
            // All six mouse messages carry the same record type, so one cast serves them; which
            // event it was is told by the number at the start of the entry.
            const LISTGRID_BUTTONEVENT* r = (const LISTGRID_BUTTONEVENT*)lParam;
            seq.Add(e + " cell=" + std::to_string(r->x) + "," + std::to_string(r->y) + Grid(r->grid) +
                    Data(r->cellData) + Name(r->gridName) + " f=" + std::to_string(r->nFlags) +
                    " pt=" + std::to_string(r->pointX) + "," + std::to_string(r->pointY));
            return 0;
        }
        case WM_LISTGRID_BUTTONCLICK: {
            const LISTGRID_BUTTONCLICK* r = (const LISTGRID_BUTTONCLICK*)lParam;
            seq.Add(e + " cell=" + std::to_string(r->x) + "," + std::to_string(r->y) + Grid(r->grid) +
                    Data(r->cellData) + Name(r->gridName) + (r->checkBox ? " check" : "") +
                    (r->button ? " button" : ""));
            return 0;
        }
        case WM_LISTGRID_COMBOCHANGE: {
            const LISTGRID_COMBOCHANGE* r = (const LISTGRID_COMBOCHANGE*)lParam;
            seq.Add(e + " cell=" + std::to_string(r->x) + "," + std::to_string(r->y) + Grid(r->grid) +
                    Data(r->cellData) + Name(r->gridName) + " sel=" + std::to_string(r->curSel));
            return 0;
        }
        case WM_LISTGRID_CONTROLCELL: {
            const LISTGRID_CONTROLCELL* r = (const LISTGRID_CONTROLCELL*)lParam;
            seq.Add(e + " cell=" + std::to_string(r->x) + "," + std::to_string(r->y) + " how=" +
                    std::to_string(r->how) + (r->edited ? " edited" : "") + " text=" + ListGridText(r->text) +
                    Grid(r->grid) + Data(r->cellData));
            return 0;
        }
        case WM_LISTGRID_KEYINPUT: {
            const LISTGRID_KEYINPUT* r = (const LISTGRID_KEYINPUT*)lParam;
            seq.Add(e + Grid(r->grid) + Data(r->cellData) + " key=" + std::to_string(r->key) + " in=" +
                    std::to_string(r->inCell) + " cell=" + std::to_string(r->x) + "," + std::to_string(r->y) +
                    " code=" + std::to_string(r->keyCode));
            return 0;
        }
        case WM_LISTGRID_CELLMOVED: {
            LISTGRID_NOTIFY* r = (LISTGRID_NOTIFY*)lParam;
            seq.Add(e + Grid(r->grid) + Data(r->cellData) + " cell=" + std::to_string(r->x) + "," +
                    std::to_string(r->y) + " kind=" + std::to_string(r->kind) + (r->answer ? " yes" : " no"));
            // Answered only after the entry is written. The log therefore shows the answer the
            // grid put into the question, "yes", even when the move is refused here.
            if (r->kind == 2 && refuseMove)
                r->answer = false;
            return 0;
        }
        case WM_LISTGRID_EDITCELL:
        case WM_QORGRID_EDITCELL:
        case WM_QORGRID_COMBOSELCHANGE:
            // These carry the cell itself in wParam and lParam, column and line. There is no
            // record to read, and lParam must not be used as a pointer.
            seq.Add(e + " l=" + std::to_string((long long)lParam));
            return 0;
        case WM_LISTGRID_VSCROLL:
        case WM_LISTGRID_HSCROLL:
            // Here lParam is the list grid itself and not a record, so it is compared directly.
            seq.Add(e + ((CListGrid*)lParam == grid ? " grid" : " grid?"));
            return 0;
        default:
            break;
        }
        // The grid's own notices in this range are logged by number alone. The check stands after
        // the switch, so the notices handled above with their parameters are not reduced to a bare
        // number.
        if (message >= WM_QORGRID_LBUTTONDOWN && message <= WM_QORGRID_CELLBUTTON) {
            seq.Add(ListGridHex(message));
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Title and column names A, B, C, B (two columns named B).
struct ListGridTest : public ::testing::Test
{
    // Declared before the grid, so the grid object is destroyed first and its owner is still there
    // at that time.
    CSpyReceiver owner;
    CListGrid grid;
    CStringArray titles;

    // Order matters: the spy knows the grid before any window exists, so even a notice sent during
    // creation would be attributed correctly. The owner is created without WS_VISIBLE, and the
    // grid name set last is the one the records must carry.
    void SetUp() override
    {
        owner.grid = &grid;
        ASSERT_TRUE(owner.CreateEx(0, nullptr, L"Liste", WS_OVERLAPPEDWINDOW, 0, 0, 700, 400, nullptr, nullptr));
        Strings(titles, {L"A", L"B", L"C", L"B"});
        ASSERT_TRUE(grid.Create(CRect(0, 0, 680, 360), &owner, 4712, titles, true));
        grid.SetGridName(L"Signale");
    }
    // Runs even when an assertion in SetUp has failed, hence the handle checks. The grid goes
    // first, because destroying the owner would destroy its child window with it.
    void TearDown() override
    {
        if (grid.GetSafeHwnd())
            grid.DestroyWindow();
        if (owner.GetSafeHwnd())
            owner.DestroyWindow();
    }
    // Waits for at least n entries and does not fail by itself; a missing entry is found by the
    // comparison that follows. Sent notifications are already in the log and count towards n.
    void Pump(size_t n) { PumpUntil([&] { return owner.seq.Entries().size() >= n; }, 2000); }
    // The condition is never met, so this pumps for its full limit of 60. It gives surplus
    // notifications time to arrive; without it a comparison right after Pump could miss one too
    // many.
    void Drain() { PumpUntil([] { return false; }, 60); }
};

// ---- creation -------------------------------------------------------------------------------

TEST_F(ListGridTest, CreationBuildsTheTitleLineAndTheLineColour)
{
    // The line colour: each channel of the white window colour an eighth
    // darker.
    ASSERT_EQ(::GetSysColor(COLOR_WINDOW), 0x00FFFFFFu) << "the test needs a white window colour";
    // Per channel 255 / 8 is 31 in whole numbers, and 255 - 31 = 224 = 0xE0.
    EXPECT_EQ(grid.GetLineColor(), 0x00E0E0E0u);
    // Only the upper 16 bits, the general window styles, are compared. The lower ones belong to
    // the window class.
    EXPECT_EQ(::GetWindowLongW(grid.GetSafeHwnd(), GWL_STYLE) & 0xFFFF0000, (LONG)0x50800000);
    EXPECT_EQ(grid.GetDlgCtrlID(), 4712);
    EXPECT_EQ(grid.GetMessageReceiver(), &owner);
    EXPECT_EQ(grid.GetMasterBkColor(), ::GetSysColor(COLOR_WINDOW));
    ASSERT_EQ(grid.GetCols(), 4);
    ASSERT_EQ(grid.GetRows(), 1);
    // Started at -1, a value no count can have, so a call that leaves the output untouched does
    // not pass as a result.
    int rows = -1, lines = -1;
    grid.GetFrozen(rows, lines);
    EXPECT_EQ(lines, 1);
    EXPECT_TRUE(grid.GetLineSelect());
    for (int x = 0; x < 4; ++x) {
        CQorGridCell* title = grid.GetCellPointer(x, 0);
        ASSERT_NE(title, nullptr);
        // The column name is kept as the attribute ROWID of the title cell, apart from the cell's
        // text. "Row" in these names means a column.
        EXPECT_EQ(title->GetAttrib(L"ROWID"), titles.GetAt(x));
        EXPECT_TRUE(title->GetStyleEx() & QGSX_OWNERDRAWN);
        // Short titles: the minimum width.
        EXPECT_EQ(grid.GetCellWidth(x), 150);
    }
    EXPECT_EQ(grid.GetCreationHeight(), 20);
    EXPECT_EQ(grid.GetToolTipMode(), 2);
    EXPECT_FALSE(grid.GetToolTipsEnabled());
}

// Works without the fixture because it needs other titles. Each block ends its grid before the
// next one takes the same control ID and before the owner's window is destroyed.
TEST(ListGridCreate, WideTitleAndNoTitles)
{
    CSpyReceiver owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, L"Liste", WS_OVERLAPPEDWINDOW, 0, 0, 700, 400, nullptr, nullptr));
    {
        // No titles: one column with an empty title.
        CListGrid grid;
        CStringArray none;
        ASSERT_TRUE(grid.Create(CRect(0, 0, 300, 200), &owner, 1, none, false));
        EXPECT_EQ(grid.GetCols(), 1);
        EXPECT_EQ(grid.GetCellString(0, 0), CString());
        // Creation leaves the caller's empty array empty, unlike ResetContent and ResetRows, which
        // add an entry to it.
        EXPECT_EQ(none.GetSize(), 0);
        EXPECT_EQ(grid.GetMasterBkColor(), ::GetSysColor(COLOR_BTNFACE));
    }
    {
        // A title wider than 130 pixels gets its own width plus 20.
        CListGrid grid;
        CStringArray titles;
        Strings(titles, {L"Überschrift einer sehr breiten Spalte mit Öl und Maß"});
        ASSERT_TRUE(grid.Create(CRect(0, 0, 300, 200), &owner, 1, titles, false));
        // The limits fit together: 130 + 20 is the minimum width of 150, so a title of 131 pixels
        // would get 151. The exact width depends on the font, so only the lower bound is tested.
        EXPECT_GT(grid.GetCellWidth(0), 150);
    }
    owner.DestroyWindow();
}

// ---- data lines -------------------------------------------------------------------------------

TEST_F(ListGridTest, DataLineFilledByColumnName)
{
    CStringArray names, values;
    // Z names no column; the names are one longer than the values.
    Strings(names, {L"B", L"A", L"Z"});
    Strings(values, {L"1", L"2"});
    // Each name is paired with the value at the same index: B with "1" goes to columns 1 and 3, A
    // with "2" to column 0. Z has neither a value nor a column and must not stop the others. The
    // result is the index of the new line, 1 being the first below the title.
    EXPECT_EQ(grid.InsertDataLine(names, values, -1), 1);
    EXPECT_EQ(grid.GetCellString(0, 1), CString(L"2"));
    EXPECT_EQ(grid.GetCellString(1, 1), CString(L"1"));
    EXPECT_EQ(grid.GetCellString(2, 1), CString());
    // Both columns named B.
    EXPECT_EQ(grid.GetCellString(3, 1), CString(L"1"));

    // Names are compared exactly; a value with a percent sign stays as it is.
    Strings(names, {L"a", L"C"});
    Strings(values, {L"x", L"50 %s"});
    EXPECT_EQ(grid.InsertDataLine(names, values, 1), 1);
    EXPECT_EQ(grid.GetRows(), 3);
    EXPECT_EQ(grid.GetCellString(0, 1), CString());
    EXPECT_EQ(grid.GetCellString(2, 1), CString(L"50 %s"));
    EXPECT_EQ(grid.GetCellString(0, 2), CString(L"2"));
}

TEST_F(ListGridTest, DataCellsGetTheListStyles)
{
    const int line = grid.InsertDataLine(-1);
    ASSERT_EQ(line, 1);
    for (int x = 0; x < 4; ++x) {
        CQorGridCell* cell = grid.GetCellPointer(x, line);
        ASSERT_NE(cell, nullptr);
        // From the standard style 0x400: the frame right and bottom added.
        EXPECT_EQ(cell->GetStyle(), 0x424u);
        EXPECT_TRUE(cell->GetStyleEx() & QGSX_SINGLELINE);
        EXPECT_EQ(cell->GetFrameColor(), 0x00E0E0E0u);
        EXPECT_EQ(cell->GetBkColor(), ::GetSysColor(COLOR_WINDOW));
    }
    // Before line 1: the new line takes index 1.
    grid.SetCellText(0, 1, L"alt");
    EXPECT_EQ(grid.InsertDataLine(1), 1);
    EXPECT_EQ(grid.GetCellString(0, 2), CString(L"alt"));
}

TEST_F(ListGridTest, ResettingKeepsTheTitleLine)
{
    grid.InsertDataLine(-1);
    grid.InsertDataLine(-1);
    // Without titles only the data lines go; the columns and the title texts stay.
    grid.ResetContent();
    EXPECT_EQ(grid.GetRows(), 1);
    EXPECT_EQ(grid.GetCellString(2, 0), CString(L"C"));

    // New columns from the titles; an empty array gets "ERR".
    CStringArray two, none;
    Strings(two, {L"Name", L"Wert"});
    grid.InsertDataLine(-1);
    // With titles the columns are rebuilt too: four become two, and the data line inserted just
    // before is removed.
    grid.ResetContent(two);
    EXPECT_EQ(grid.GetRows(), 1);
    ASSERT_EQ(grid.GetCols(), 2);
    EXPECT_EQ(grid.GetCellPointer(1, 0)->GetAttrib(L"ROWID"), CString(L"Wert"));
    grid.ResetContent(none);
    // The replacement title is written into the caller's own array, so an array passed in empty
    // does not come back empty.
    ASSERT_EQ(none.GetSize(), 1);
    EXPECT_EQ(none.GetAt(0), CString(L"ERR"));
    EXPECT_EQ(grid.GetCols(), 1);
    EXPECT_EQ(grid.GetCellString(0, 0), CString(L"ERR"));

    // ResetRows grows and shrinks at the end; an empty array gets "".
    CStringArray three, empty;
    Strings(three, {L"X", L"Y", L"Z"});
    // Goes from the single column left by the last reset to three, and the added column gets its
    // name as ROWID like one made at creation.
    grid.ResetRows(three);
    EXPECT_EQ(grid.GetCols(), 3);
    EXPECT_EQ(grid.GetCellPointer(2, 0)->GetAttrib(L"ROWID"), CString(L"Z"));
    grid.InsertDataLine(-1);
    grid.ResetRows(empty);
    ASSERT_EQ(empty.GetSize(), 1);
    EXPECT_EQ(grid.GetCols(), 1);
    // The data line added before the call is gone as well: ResetRows changes the columns and
    // leaves only the title line.
    EXPECT_EQ(grid.GetRows(), 1);
}

// ---- widths over a placeholder ---------------------------------------------------------------

struct PlaceholderHost
{
    // Stands for a dialog with a placeholder control: a list grid created over the frame takes its
    // place, as a child of the dialog.
    CWnd dialog;
    CWnd frame;
    explicit PlaceholderHost(int width)
    {
        dialog.CreateEx(0, nullptr, L"Dialog", WS_OVERLAPPEDWINDOW, 0, 0, 900, 500, nullptr, nullptr);
        // The rectangle holds corners, not sizes: for width 600 it runs from x 10 to 610, and from
        // y 20 to 220.
        frame.CreateEx(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, CRect(10, 20, 10 + width, 220), &dialog, 1022);
    }
    // Destroying the dialog's window takes the child frame window with it, so the frame needs no
    // call of its own.
    ~PlaceholderHost()
    {
        if (dialog.GetSafeHwnd())
            dialog.DestroyWindow();
    }
};

TEST(ListGridPlaceholder, LastColumnTakesTheRestOfTheFrame)
{
    struct Case
    {
        int placeholder;
        std::initializer_list<const wchar_t*> titles;
        // Worked out from the minimum column width of 150 that short titles get, for example 600 -
        // 150 - 150 - 2 = 298.
        int lastWidth;
    };
    // The last column gets the width minus all other columns minus 2, so the
    // list fits the frame and does not scroll sideways.
    const Case cases[] = {
        {600, {L"A", L"B", L"C"}, 600 - 150 - 150 - 2},
        {500, {L"A", L"B"}, 500 - 150 - 2},
        {400, {L"A"}, 400 - 2},
    };
    for (const Case& c : cases) {
        PlaceholderHost host(c.placeholder);
        CListGrid grid;
        CStringArray titles;
        Strings(titles, c.titles);
        ASSERT_TRUE(grid.Create(&host.frame, 80100, titles, false));
        const int n = grid.GetCols();
        EXPECT_EQ(grid.GetCellWidth(n - 1), c.lastWidth) << c.placeholder;
        int total = 0;
        for (int x = 0; x < n; ++x)
            total += grid.GetCellWidth(x);
        // Summed from the real widths, so a change in one of the other columns is noticed even
        // when the last one happens to be right.
        EXPECT_EQ(total, c.placeholder - 2);
        // Over the frame, in the dialog's client coordinates, owned by the dialog.
        CRect rect;
        grid.GetWindowRect(&rect);
        // Converts both corners of the rectangle, which makes it comparable with the coordinates
        // the frame was created with.
        host.dialog.ScreenToClient(&rect);
        EXPECT_EQ(rect, CRect(10, 20, 10 + c.placeholder, 220));
        // The frame was passed as the parent, yet it is only the model for the position.
        // Notifications and ownership go to the frame's parent, the dialog.
        EXPECT_EQ(grid.GetMessageReceiver(), &host.dialog);
        EXPECT_EQ(grid.GetParent(), &host.dialog);
        grid.DestroyWindow();
    }
}

TEST(ListGridPlaceholder, ResizeStretchesOnlyWhenThereIsRoom)
{
    // Taken from the system, so the expected widths and the limits around 40 hold on any display
    // setting.
    const int bar = ::GetSystemMetrics(SM_CXVSCROLL);
    struct Case
    {
        int placeholder;
        int stretch;
        int expected; // width of column 2 afterwards; the others stay 150
    };
    // The room is the frame width less the two other columns, the bar and 2. For 700 with a
    // 17-pixel bar that is 700 - 300 - 17 - 2 = 381. The limit decides only whether the column is
    // set, not whether it grows: with 41 left it shrinks from 150 to 41.
    const Case cases[] = {
        // 300 - 150 - 150 - bar - 2 is not above 40: unchanged.
        {300, 2, 150},
        {700, 2, 700 - 300 - bar - 2},
        // Exactly 40 left: unchanged; 41: taken.
        {300 + bar + 2 + 40, 2, 150},
        {300 + bar + 2 + 41, 2, 41},
        // No column stretched, and a column outside the table.
        {700, -1, 150},
        {700, 3, 150},
    };
    for (const Case& c : cases) {
        // The frame's first width of 800 plays no part: it is moved before the resize, and the
        // grid is created from a rectangle of its own.
        PlaceholderHost host(800);
        CListGrid grid;
        CStringArray titles;
        Strings(titles, {L"A", L"B", L"C"});
        ASSERT_TRUE(grid.Create(CRect(0, 0, 100, 100), &host.dialog, 5, titles, false));
        grid.SetCellWidth(2, 150);
        // Takes a width and a height, so the lower edge lies at 40 + 150 = 190, which the
        // rectangle check below uses.
        host.frame.MoveWindow(30, 40, c.placeholder, 150);
        grid.Resize(&host.frame, c.stretch);
        EXPECT_EQ(grid.GetCellWidth(0), 150) << c.placeholder;
        EXPECT_EQ(grid.GetCellWidth(1), 150) << c.placeholder;
        EXPECT_EQ(grid.GetCellWidth(2), c.expected) << c.placeholder << " " << c.stretch;
        CRect rect;
        grid.GetWindowRect(&rect);
        host.dialog.ScreenToClient(&rect);
        EXPECT_EQ(rect, CRect(30, 40, 30 + c.placeholder, 190));
        grid.DestroyWindow();
    }
}

TEST_F(ListGridTest, LockedFillThenGrowToFitWidensToTheLongestText)
{
    // As a pick list fills its grid: under the update lock, then fitted.
    grid.LockUpdate(true);
    grid.SetCellWidth(0, 20);
    for (int i = 0; i < 3; ++i) {
        const int line = grid.InsertDataLine(-1);
        grid.ModifyCellStyle(0, line, 0, QGS_CHECKBOX);
        grid.SetCheckboxCheck(0, line, i == 2);
        grid.SetCellText(1, line, i == 1 ? L"Kühlmitteltemperatur hinter dem Wärmetauscher" : L"Öl");
    }
    grid.LockUpdate(false);
    grid.Redraw();
    // Comes after the lock is released and the grid redrawn, the order in which a filled list is
    // fitted.
    grid.GrowToFit();
    gridtest::Reference ref(grid.GetCellFont(1, 2));
    // Measured in the font of the cell that holds the long text. The cell may add a margin, so the
    // text width is only the lower limit.
    EXPECT_GE(grid.GetCellWidth(1), ref.Width(L"Kühlmitteltemperatur hinter dem Wärmetauscher"));
    EXPECT_TRUE(grid.GetCheckboxCheck(0, 3));
    EXPECT_FALSE(grid.GetCheckboxCheck(0, 1));
}

// ---- cells ---------------------------------------------------------------------------------------

TEST_F(ListGridTest, LongTextsBecomeTipsExceptInPasswordCells)
{
    const CString longText = L"Zugangsschlüssel der Steuergeräte-Werkstatt für alle Fahrzeuge";
    for (int i = 0; i < 3; ++i)
        grid.InsertDataLine(-1);
    grid.SetCellText(1, 1, L"kurz");
    grid.SetCellText(1, 2, longText);
    // The same long text as in the cell above, so only the password style can explain the
    // different result. A tip here would show the hidden text in the clear.
    grid.SetCellText(1, 3, longText);
    grid.GetCellPointer(1, 3)->SetStyleEx(grid.GetCellPointer(1, 3)->GetStyleEx() | QGSX_PASSWORD);
    // An old tip on the short cell goes away.
    grid.GetCellPointer(1, 1)->SetToolTip(L"alt");
    grid.ColumnCreateLengthTooltipsInUserTip(1);
    EXPECT_EQ(grid.GetCellPointer(1, 1)->GetToolTip(), CString());
    EXPECT_EQ(grid.GetCellPointer(1, 2)->GetToolTip(), longText);
    EXPECT_EQ(grid.GetCellPointer(1, 3)->GetToolTip(), CString());
    // Outside the table: nothing.
    grid.ColumnCreateLengthTooltipsInUserTip(4);
    grid.ColumnCreateLengthTooltipsInUserTip(-1);
}

TEST_F(ListGridTest, LinkAndEditCells)
{
    grid.InsertDataLine(-1);
    grid.MakeLinkCell(2, 1, L"https://example.org/hilfe");
    EXPECT_TRUE(grid.GetCellStyle(2, 1) & QGS_UNDERLINE);
    EXPECT_TRUE(grid.GetCellStyleEx(2, 1) & QGSX_HANDCURSOR);
    EXPECT_EQ(grid.GetLinkURL(2, 1), CString(L"https://example.org/hilfe"));
    // Undoes all three parts of a link at once: the underline, the hand cursor and the stored
    // address.
    grid.MakeNoLinkCell(2, 1);
    EXPECT_FALSE(grid.GetCellStyle(2, 1) & QGS_UNDERLINE);
    EXPECT_FALSE(grid.GetCellStyleEx(2, 1) & QGSX_HANDCURSOR);
    EXPECT_EQ(grid.GetLinkURL(2, 1), CString());

    grid.MakeEditCell(0, 1, true);
    EXPECT_TRUE(grid.GetCellStyle(0, 1) & QGS_EDIT);
    // Column 9 does not exist. Unlike the tooltip call, which ignores such a column, this one
    // throws, and as usual in MFC what is thrown is a pointer.
    EXPECT_THROW(grid.MakeEditCell(9, 1, true), CInvalidArgException*);
}

TEST_F(ListGridTest, LineGrowsToItsTextNeverShrinks)
{
    grid.InsertDataLine(-1);
    grid.SetCellText(0, 1, L"eins\nzwei\ndrei");
    grid.GrowCellHeightByText(0, 1, true);
    const int grown = grid.GetCellHeight(1);
    // Three text lines of at least 12 pixels each; the real height depends on the font.
    EXPECT_GT(grown, 3 * 12);
    grid.SetCellText(0, 1, L"eins");
    grid.GrowCellHeightByText(0, 1, false);
    // One line of text would need less, but the height reached before is kept. Another cell of the
    // line may still need it.
    EXPECT_EQ(grid.GetCellHeight(1), grown);
}

// ---- notifications --------------------------------------------------------------------------------

// The cell data pointer keeps all 64 bits through the records.
void* const kData = (void*)(UINT_PTR)0x123456789ABCull;

TEST_F(ListGridTest, CheckBoxClickSendsCheckBoxThenButton)
{
    grid.InsertDataLine(-1);
    grid.SetCellData(0, 1, kData);
    // Calls the grid's hook directly, as a real click on the box would reach it, so no mouse input
    // is needed.
    grid.GridClickedCheckbox(0, 1);
    Pump(2);
    // One click gives two notifications with the same number. Both are posted before either is
    // read, so each needs a record of its own; with a shared one both entries would show the flags
    // of the second.
    EXPECT_TRUE(owner.seq.Matches({
        "425 w=1 cell=0,1 grid data=123456789ABC name=Signale check",
        "425 w=0 cell=0,1 grid data=123456789ABC name=Signale button",
    }));
}

TEST_F(ListGridTest, EndOfAnEditReportsControlCellThenEditCell)
{
    grid.InsertDataLine(-1);
    grid.SetCellData(1, 1, kData);
    grid.SetCellText(1, 1, L"alt");
    CQorGridCell* cell = grid.GetCellPointer(1, 1);
    CQorGridEdit* editor = cell->EditLine();
    ASSERT_NE(editor, nullptr);
    editor->SetText(L"Öldruck");
    // False does not throw the edit away: the record below carries the new text, not "alt".
    cell->CloseEdit(false);
    Pump(3);
    Drain();
    EXPECT_TRUE(owner.seq.Matches({
        "429 w=0 cell=1,1 how=2 edited text=Öldruck grid data=123456789ABC",
        "423 w=1 l=1",
        "A7E9 w=1 l=1",
    }));
}

TEST_F(ListGridTest, ComboChangeReportsControlCellComboChangeAndTheGridsNotice)
{
    grid.InsertDataLine(-1);
    grid.SetCellData(2, 1, kData);
    CQorGridCell* cell = grid.GetCellPointer(2, 1);
    // The cell's text is "eins", while the combo box will have "zwei" selected. The difference
    // shows which of the two the notification reports.
    cell->AddCellText(L"eins");
    // The test never deletes the combo box: it is handed to the cell by AttachComboBox and ended
    // through CloseComboBox.
    CQorGridCombo* combo = new CQorGridCombo;
    combo->m_pOwner = cell;
    ASSERT_TRUE(combo->Create(QORGRID_COMBO_STYLE, CRect(300, 20, 450, 200), &grid, QORGRID_COMBO_ID));
    cell->AttachComboBox(combo);
    combo->AddString(L"eins");
    combo->AddString(L"zwei");
    combo->SetCurSel(1);
    // CB_SETCURSEL does not make a combo box notify its parent, so the message Windows sends after
    // a choice by the user is sent by hand: control ID in the low word, notification code in the
    // high word.
    grid.SendMessage(WM_COMMAND, MAKEWPARAM(QORGRID_COMBO_ID & 0xFFFF, CBN_SELCHANGE), (LPARAM)combo->GetSafeHwnd());
    Pump(3);
    Drain();
    // The text is the cell's "eins", not the selected "zwei"; the new selection is told only by
    // sel=1 in the second notification. The receiver hears of the change three times, the grid's
    // own notice last.
    EXPECT_TRUE(owner.seq.Matches({
        "429 w=0 cell=2,1 how=1 text=eins grid data=123456789ABC",
        "424 w=0 cell=2,1 grid data=123456789ABC name=Signale sel=1",
        "A7E7 w=2 l=1",
    }));
    cell->CloseComboBox();
}

TEST_F(ListGridTest, OtherControlEndsReportTheirCodeWithoutText)
{
    grid.InsertDataLine(-1);
    grid.SetCellText(0, 1, L"01.02.2026");
    grid.EndControlCell(0, 1, 0);
    // How 2 is reported by the edit notification, not here.
    grid.EndControlCell(0, 1, 2);
    Pump(1);
    Drain();
    // The cell has a text, but for an end code other than 1 and 2 the record's text stays empty.
    // The single entry also proves that the call with 2 posted nothing.
    EXPECT_TRUE(owner.seq.Matches({"429 w=0 cell=0,1 how=0 text= grid data=0"}));
}

TEST_F(ListGridTest, RefusedMoveAndTheNextQuestionStartsWithYes)
{
    grid.InsertDataLine(-1);
    grid.SetCellData(3, 1, kData);
    owner.refuseMove = true;
    // The question is sent, so the answer is there when the call returns and no pumping is needed.
    EXPECT_FALSE(grid.NotifyEndCellMoving(3, 1, 0, 1));
    owner.refuseMove = false;
    // The record is used again and still holds the refusal. It must be set back to true before
    // each question, or a receiver that leaves it alone would refuse by accident.
    EXPECT_TRUE(grid.NotifyEndCellMoving(3, 1, 0, 1));
    // The end itself is posted and keeps the last answer.
    owner.refuseMove = true;
    EXPECT_FALSE(grid.NotifyEndCellMoving(3, 1, 0, 1));
    grid.EndCellMoving(3, 1);
    Pump(4);
    // The first three were logged when they were sent, before the spy wrote its refusal, hence
    // "yes". The last is posted from the same record without a reset and shows the "no" left by
    // the third question.
    EXPECT_TRUE(owner.seq.Matches({
        "42E w=0 grid data=123456789ABC cell=3,1 kind=2 yes",
        "42E w=0 grid data=123456789ABC cell=3,1 kind=2 yes",
        "42E w=0 grid data=123456789ABC cell=3,1 kind=2 yes",
        "42E w=0 grid data=123456789ABC cell=3,1 kind=1 no",
    }));
}

TEST_F(ListGridTest, RightButtonDownKeepsItsDataWhenMovesFollow)
{
    grid.InsertDataLine(-1);
    grid.InsertDataLine(-1);
    grid.SetCellData(1, 1, kData);
    // Without this, moves do not produce 427 at all, as the second half of the test shows.
    grid.SetPostMouseMoves(true);
    EXPECT_TRUE(grid.GridRButtonDown(MK_RBUTTON, CPoint(7, 8), 1, 1));
    // Two moves before the owner's loop runs.
    grid.GridMouseMove(MK_RBUTTON | MK_SHIFT, CPoint(30, 4), 2, 2);
    grid.GridMouseMove(MK_SHIFT, CPoint(31, 5), 3, 2);
    Pump(6);
    Drain();
    // Both move entries show the second move, cell 3,2 at 31,5: the one move record was
    // overwritten before the first message was read. The right-button record is separate and keeps
    // cell 1,1. The flags are MK_RBUTTON = 2 and MK_SHIFT = 4.
    EXPECT_TRUE(owner.seq.Matches({
        "422 w=0 cell=1,1 grid data=123456789ABC name=Signale f=2 pt=7,8",
        "A7E3",
        "427 w=0 cell=3,2 grid data=0 name=Signale f=4 pt=31,5",
        "A7E6",
        "427 w=0 cell=3,2 grid data=0 name=Signale f=4 pt=31,5",
        "A7E6",
    }));

    // Without posted moves only the grid's own notice goes out.
    owner.seq.Clear();
    grid.SetPostMouseMoves(false);
    grid.GridMouseMove(0, CPoint(1, 1), 0, 1);
    Pump(1);
    // Needed here to show that something does not come: a 427 posted as well would be logged
    // during this wait.
    Drain();
    EXPECT_TRUE(owner.seq.Matches({"A7E6"}));
}

TEST_F(ListGridTest, MouseButtonsPostTheirRecordsBeforeTheGridsNotices)
{
    grid.InsertDataLine(-1);
    grid.SetCellData(0, 1, kData);
    // A false result does not hold back the grid's notice here: A7E5 still follows in the log.
    EXPECT_FALSE(grid.GridLButtonDblClk(0, 1, MK_LBUTTON, CPoint(3, 4)));
    EXPECT_TRUE(grid.GridRButtonUp(0, CPoint(5, 6), 0, 1));
    // A title cell that is not sortable ends after the list grid's notice
    // (list grids sort by their titles unless a row is switched off).
    grid.SetRowSortable(2, false);
    // "Row" in SetRowSortable is a column, so this is the title of the column just switched off.
    // The false result goes with the missing A7E2: only one such notice is expected for the two
    // left-up calls.
    EXPECT_FALSE(grid.GridLButtonUp(0, CPoint(1, 2), 2, 0));
    EXPECT_TRUE(grid.GridLButtonUp(0, CPoint(1, 2), 0, 1));
    // Sortable or not: a data cell goes on to the grid.
    Pump(7);
    Drain();
    // The left-up record is one: both notices show the later click.
    EXPECT_TRUE(owner.seq.Matches({
        "420 w=0 cell=0,1 grid data=123456789ABC name=Signale f=1 pt=3,4",
        "A7E5",
        "421 w=0 cell=0,1 grid data=123456789ABC name=Signale f=0 pt=5,6",
        "A7E4",
        "41E w=0 cell=0,1 grid data=123456789ABC name=Signale f=0 pt=1,2",
        "41E w=0 cell=0,1 grid data=123456789ABC name=Signale f=0 pt=1,2",
        "A7E2",
    }));
}

TEST_F(ListGridTest, LeftDownSelectsTheLine)
{
    grid.InsertDataLine(-1);
    grid.InsertDataLine(-1);
    EXPECT_TRUE(grid.GridLButtonDown(MK_LBUTTON, CPoint(2, 3), 1, 2));
    EXPECT_EQ(grid.GetSelectedLine(), 2);
    Pump(2);
    ASSERT_FALSE(owner.seq.Entries().empty());
    // Only the first entry is compared, as this test is about the selection; the list grid's
    // notice has to come before the grid's own.
    EXPECT_EQ(owner.seq.Entries()[0], "41F w=0 cell=1,2 grid data=0 name=Signale f=1 pt=2,3");

    // A cell that may not be selected clears the selection.
    grid.GetCellPointer(0, 1)->SetStyleEx(grid.GetCellPointer(0, 1)->GetStyleEx() | QGSX_NOSELECT);
    grid.GridLButtonDown(MK_LBUTTON, CPoint(2, 3), 0, 1);
    EXPECT_EQ(grid.GetSelectedLine(), -1);
}

TEST_F(ListGridTest, KeysOnTheGridAndInACellUseTheirOwnRecords)
{
    grid.InsertDataLine(-1);
    grid.SetCellData(2, 1, kData);
    grid.OnKeyDown(0x1F4); // the low byte only
    grid.GridKeyPressed(2, 1, VK_F2);
    Pump(2);
    // The low byte of 0x1F4 is 0xF4 = 244, and VK_F2 is 113. Both messages are posted before one
    // is read, so the grid key and the cell key need separate records; a shared one would lose the
    // 244 and the cell -1,-1.
    EXPECT_TRUE(owner.seq.Matches({
        "42B w=0 grid data=0 key=244 in=0 cell=-1,-1 code=0",
        "42B w=0 grid data=123456789ABC key=0 in=1 cell=2,1 code=113",
    }));
}

TEST(ListGridReceiver, NoReceiverNoNotificationAndTheMoveIsAccepted)
{
    CSpyReceiver owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, L"Liste", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr));
    CListGrid grid;
    owner.grid = &grid;
    CStringArray titles;
    Strings(titles, {L"A"});
    ASSERT_TRUE(grid.Create(CRect(0, 0, 300, 200), &owner, 3, titles, false));
    grid.InsertDataLine(-1);
    grid.SetMessageReceiver(nullptr);
    // Would refuse the move if the owner were still asked, so the true below proves that the
    // question never reached it.
    owner.refuseMove = true;
    EXPECT_TRUE(grid.NotifyEndCellMoving(0, 1, 0, 1));
    grid.GridClickedCheckbox(0, 1);
    grid.OnKeyDown('A');
    grid.GridVScroll();
    // Posted messages would arrive only now, so the empty log means something only after this
    // wait.
    PumpUntil([] { return false; }, 60);
    EXPECT_TRUE(owner.seq.Matches({}));
    grid.DestroyWindow();
    owner.DestroyWindow();
}

TEST_F(ListGridTest, OwnerDrawRequestIsSentWithTheCellsDc)
{
    struct CDrawSpy : public CWnd
    {
        // A copy, taken while the message is handled, because the grid may overwrite its record
        // with the next cell it draws.
        LISTGRID_OWNERDRAWCELL seen;
        int calls = 0;
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
        {
            if (message == WM_LISTGRID_OWNERDRAWCELL) {
                seen = *(const LISTGRID_OWNERDRAWCELL*)lParam;
                ++calls;
                return 0;
            }
            return CWnd::WindowProc(message, wParam, lParam);
        }
    } spy;
    ASSERT_TRUE(spy.CreateEx(0, nullptr, L"Zeichner", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr));
    grid.SetMessageReceiver(&spy);
    grid.SetCellData(1, 0, kData);
    CClientDC screen(nullptr);
    CDC dc;
    dc.CreateCompatibleDC(&screen);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&screen, 150, 20);
    CBitmap* old = dc.SelectObject(&bitmap);
    grid.OwnerdrawnCell(1, 0, &dc, CSize(150, 20), 1.0, false, false);
    // Sent, so handled before the hook returns.
    EXPECT_EQ(spy.calls, 1);
    EXPECT_EQ(spy.seen.x, 1);
    EXPECT_EQ(spy.seen.y, 0);
    EXPECT_EQ(spy.seen.dc, &dc);
    EXPECT_EQ(spy.seen.cellData, kData);
    EXPECT_EQ(spy.seen.width, 150);
    EXPECT_EQ(spy.seen.height, 20);
    EXPECT_EQ(spy.seen.grid, &grid);
    // Skipping the owner paints the title without asking.
    grid.OwnerdrawnCell(1, 0, &dc, CSize(150, 20), 1.0, false, true);
    EXPECT_EQ(spy.calls, 1);
    // The bitmap is destroyed before the DC, and a GDI bitmap must not be deleted while it is
    // selected, so the old one goes back first.
    dc.SelectObject(old);
    spy.DestroyWindow();
}

TEST_F(ListGridTest, ScrollingPostsThePositionAndTheGrid)
{
    grid.GridVScroll();
    grid.GridHScroll();
    Pump(2);
    // The position in wParam is 0 because nothing has been scrolled; the grid in lParam lets the
    // receiver ask for the rest.
    EXPECT_TRUE(owner.seq.Matches({"42C w=0 grid", "42D w=0 grid"}));
}

TEST_F(ListGridTest, SelectedLineOnlyWhenExactlyOne)
{
    for (int i = 0; i < 3; ++i)
        grid.InsertDataLine(-1);
    EXPECT_EQ(grid.GetSelectedLine(), -1);
    grid.SelectLine(2, true, true);
    EXPECT_EQ(grid.GetSelectedLine(), 2);
    grid.SelectLine(3, true, false);
    EXPECT_EQ(grid.GetSelectedLine(), -1);
}

// An owner that answers WM_GETFONT, as a dialog does.
class CFontOwner : public CWnd
{
public:
    CFont font;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Hands out the handle only, not a copy: the font stays the owner's and has to outlive the
        // grid that uses it.
        if (message == WM_GETFONT)
            return (LRESULT)font.GetSafeHandle();
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

TEST(ListGridFont, TitlesAndDataLinesTakeTheOwnersFont)
{
    CFontOwner owner;
    // Made before the grid is created, since the list takes its font from the owner. The negative
    // height asks for a character height of 11 and comes back unchanged in the cells' fonts.
    owner.font.CreateFont(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0, L"Courier New");
    ASSERT_TRUE(owner.CreateEx(0, nullptr, L"Dialog", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr));
    {
        CListGrid grid;
        CStringArray titles;
        Strings(titles, {L"Name", L"Wert"});
        ASSERT_TRUE(grid.Create(CRect(0, 0, 300, 200), &owner, 2, titles, false));
        ASSERT_NE(grid.GetListFont(), nullptr);
        // The same handle, not merely an equal font: the list uses the owner's font itself.
        EXPECT_EQ(grid.GetListFont()->GetSafeHandle(), owner.font.GetSafeHandle());
        grid.InsertDataLine(-1);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x) {
                const LOGFONTW lf = grid.GetCellFont(x, y);
                EXPECT_EQ(std::wstring(lf.lfFaceName), L"Courier New") << x << "," << y;
                EXPECT_EQ(lf.lfHeight, -11);
            }
        grid.DestroyWindow();
    }
    owner.DestroyWindow();
}

TEST_F(ListGridTest, ColourSchemeFromALookProfile)
{
    CNoxSettings look;
    look.Col_MenuHighlightColor = RGB(10, 20, 30);
    look.Col_GridSelColor = RGB(40, 50, 60);
    // "None": the selection text colour stays.
    look.Col_GridSelTextColor = 0xFF000000;
    // Read before the scheme is applied, so the checks below compare with the grid's earlier
    // colours and not with fixed values.
    const COLORREF text = grid.GetSelectionTextColor();
    const COLORREF master = grid.GetMasterBkColor();
    // Set to another design first; otherwise the 2 expected below could have been there all along.
    grid.SetHeaderDesign(0);
    grid.SetColorSheme(&look);
    EXPECT_EQ(grid.GetHeaderDesign(), 2);
    EXPECT_EQ(grid.GetHeaderColor(), RGB(10, 20, 30));
    EXPECT_EQ(grid.GetSelectionColor(), RGB(40, 50, 60));
    EXPECT_EQ(grid.GetSelectionTextColor(), text);
    EXPECT_EQ(grid.GetMasterBkColor(), master);
    // The colour form sets the background too, unless it is "none".
    grid.SetColorSheme(RGB(1, 1, 1), 0xFF000000, RGB(2, 2, 2), RGB(3, 3, 3));
    // The selection colour passed was 0xFF000000, so the one from the profile is kept. RGB never
    // sets the top byte, so this mark cannot be mistaken for black.
    EXPECT_EQ(grid.GetSelectionColor(), RGB(40, 50, 60));
    EXPECT_EQ(grid.GetSelectionTextColor(), RGB(2, 2, 2));
    EXPECT_EQ(grid.GetMasterBkColor(), RGB(3, 3, 3));
}

// ---- title designs --------------------------------------------------------------------------------

TEST_F(ListGridTest, TitleDesignsPaintTheirBackgrounds)
{
    CClientDC screen(nullptr);
    CDC dc;
    dc.CreateCompatibleDC(&screen);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&screen, 150, 32);
    CBitmap* old = dc.SelectObject(&bitmap);
    // The last argument true leaves out the receiver, so the picture shows the grid's own title
    // painting. The pixels are read back from the off-screen bitmap and do not depend on the
    // display being visible.
    auto paint = [&](int design) {
        grid.SetHeaderDesign(design);
        grid.OwnerdrawnCell(0, 0, &dc, CSize(150, 32), 1.0, false, true);
        return gridtest::Grab(dc.GetSafeHdc(), CRect(0, 0, 150, 32));
    };
    // Design 0: grey rows from white, t = i * 2 for a 32-pixel cell.
    gridtest::Picture p = paint(0);
    // Row 1 has t = 2 and row 30 has t = 60, and the grey is 255 - t: 253 and 195.
    EXPECT_EQ(p.At(5, 1), RGB(253, 253, 253));
    EXPECT_EQ(p.At(5, 30), RGB(195, 195, 195));
    // The frame.
    EXPECT_EQ(p.At(0, 16), 0x00808080u);
    EXPECT_EQ(p.At(149, 16), 0x00808080u);
    // Design 1: blue rows, a = ((255 - t) >> 1) + 110.
    p = paint(1);
    // Row 1: (253 >> 1) + 110 = 126 + 110 = 236. Row 30: (195 >> 1) + 110 = 97 + 110 = 207. Blue
    // stays at 255.
    EXPECT_EQ(p.At(5, 1), RGB(236, 236, 255));
    EXPECT_EQ(p.At(5, 30), RGB(207, 207, 255));
    // Design 2: from the header colour to three quarters of it.
    grid.SetColorSheme(RGB(200, 100, 40), 0xFF000000, 0xFF000000, 0xFF000000);
    EXPECT_EQ(grid.GetHeaderDesign(), 2);
    p = paint(2);
    // Row 1: one 32nd of the way, truncated.
    EXPECT_EQ(p.At(5, 1), RGB(198, 99, 39));
    // The colour runs from (200, 100, 40) towards (150, 75, 30). Row 1 has gone 50 / 32 of a step
    // in red, 198.4, cut to 198; row 30 must lie between the two ends.
    const COLORREF bottom = p.At(5, 30);
    EXPECT_LT(GetRValue(bottom), 200);
    EXPECT_GE(GetRValue(bottom), 150);
    // The title text "A" in black, bold, near the middle.
    bool dark = false;
    // The area around the centre of the 150 by 32 cell, (75, 16). One fully black pixel is enough,
    // as the exact letter shape depends on the font.
    for (int x = 60; x < 90; ++x)
        for (int y = 8; y < 24; ++y)
            dark = dark || p.At(x, y) == 0;
    EXPECT_TRUE(dark);
    dc.SelectObject(old);
}

TEST_F(ListGridTest, LineColoursAndStyles)
{
    grid.InsertDataLine(-1);
    grid.SetLineColors(1, RGB(1, 2, 3), RGB(4, 5, 6));
    grid.SetLineBkColor(0, RGB(7, 8, 9));
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(grid.GetCellBkColor(x, 1), RGB(1, 2, 3));
        EXPECT_EQ(grid.GetCellTextColor(x, 1), RGB(4, 5, 6));
        EXPECT_EQ(grid.GetCellBkColor(x, 0), RGB(7, 8, 9));
    }
    // The first set of bits is removed, the second added. Leaving the old alignment in place would
    // set both at once, so the check below masks both bits and expects only the right one.
    grid.ModifyLineStyle(1, QGS_ALIGN_LEFT, QGS_ALIGN_RIGHT);
    grid.ModifyLineStyleEx(1, QGSX_SINGLELINE, QGSX_BOLD);
    EXPECT_EQ(grid.GetCellStyle(3, 1) & (QGS_ALIGN_LEFT | QGS_ALIGN_RIGHT), QGS_ALIGN_RIGHT);
    EXPECT_EQ(grid.GetCellStyleEx(3, 1) & (QGSX_SINGLELINE | QGSX_BOLD), (__int64)QGSX_BOLD);
    // A line that does not exist is skipped.
    grid.SetLineColors(7, 0, 0);
}

} // namespace
