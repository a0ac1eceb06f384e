// What the grid tells its parent and its hooks: the posted notifications
// 0xA7E1 ... 0xA7E9 with their records, the drawing window's mouse and key
// routing, the in-place editor's key table and colours, the combo box's Tab
// and the list box's mouse. Messages only: no real input, no clipboard.
#include "GridTestUtil.h"
#include "QorGrid.h"
#include "TestMsgSequence.h"
#include <gtest/gtest.h>
#include <string>

namespace {

// Upper case without a prefix, so 0xA7E1 becomes "A7E1" as in the expected entries. Eight digits
// and the end mark fit easily into the buffer.
std::string Hex(UINT value)
{
    char buffer[16];
    sprintf(buffer, "%X", value);
    return buffer;
}

std::string Text(const CString& s)
{
    return gridtest::Narrow(std::wstring((LPCWSTR)s));
}

// The grid's parent: writes down every grid notification as it arrives,
// the record read at that moment.
class CSpyParent : public CWnd
{
public:
    TestMsgSequence seq;
    // Has to be set before the first notification arrives, because WindowProc reads the grid's
    // record through it.
    CQorGrid* grid = nullptr;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Relies on the nine message numbers being consecutive. Up to WM_QORGRID_MOUSEMOVE lParam
        // points to a record; the later ones carry the cell's column in wParam and its line in
        // lParam.
        if (message >= WM_QORGRID_LBUTTONDOWN && message <= WM_QORGRID_EDITCELL) {
            std::string entry = Hex(message);
            if (message <= WM_QORGRID_MOUSEMOVE) {
                const QORGRID_BUTTONEVENT* e = (const QORGRID_BUTTONEVENT*)lParam;
                // The double click comes with 0 and the other mouse messages with the grid's
                // pointer; any other value shows as "?" and makes the comparison fail.
                entry += wParam == 0 ? " w=0" : (wParam == (WPARAM)grid ? " w=grid" : " w=?");
                // A left click at (5, 6) in cell 1,0 gives "A7E1 w=grid pt=5,6 f=1 cell=1,0 grid".
                // The extra words appear when the record is not the grid's own, so a wrong pointer
                // breaks the match.
                entry += " pt=" + std::to_string(e->pointX) + "," + std::to_string(e->pointY) +
                         " f=" + std::to_string(e->nFlags) + " cell=" + std::to_string(e->x) + "," +
                         std::to_string(e->y) + (e->grid == grid ? " grid" : " grid?") +
                         (e == &grid->GetButtonEvent() ? "" : " foreign-record");
            } else {
                entry += " " + std::to_string((int)wParam) + "," + std::to_string((int)lParam);
            }
            seq.Add(entry);
            // Grid notifications end here; every other message takes the normal way through CWnd.
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// A grid that writes down the hooks the windows call; the clipboard hooks
// are only written down (their defaults would reach the clipboard).
class CSpyGrid : public CQorGrid
{
public:
    TestMsgSequence hooks;
    // The three answers are what the hooks of the same kind return. False keeps the grid from
    // handling the click, or keeps the editor open on Enter or Escape.
    bool leftDownAnswer = true;
    bool enterAnswer = true;
    bool escapeAnswer = true;

    // Cells are written as " 1,1" and points as " (5,5)", so an entry with both stays unambiguous.
    static std::string At(int x, int y) { return " " + std::to_string(x) + "," + std::to_string(y); }
    static std::string Pt(CPoint p) { return " (" + std::to_string(p.x) + "," + std::to_string(p.y) + ")"; }

    // Does not call the base class: the answer alone decides whether the grid goes on to
    // GridLButtonDown.
    bool OnLeftButtonDown(UINT, CPoint p) override
    {
        hooks.Add("OnLeftButtonDown" + Pt(p));
        return leftDownAnswer;
    }
    bool OnLeftButtonUp(UINT, CPoint p) override
    {
        hooks.Add("OnLeftButtonUp" + Pt(p));
        return true;
    }
    void MouseLButtonUp(UINT, CPoint p) override { hooks.Add("MouseLButtonUp" + Pt(p)); }
    void MouseMove(UINT, CPoint p) override { hooks.Add("MouseMove" + Pt(p)); }
    void EventRButtonUp(UINT f, CPoint p) override
    {
        hooks.Add("EventRButtonUp" + Pt(p));
        CQorGrid::EventRButtonUp(f, p);
    }
    // Written down before the base call, so hooks called from inside the base would follow in call
    // order. The base posts the notification to the parent, which lets a test check hook and
    // message together.
    bool GridLButtonDown(UINT f, CPoint p, int x, int y) override
    {
        hooks.Add("GridLButtonDown" + At(x, y) + Pt(p));
        return CQorGrid::GridLButtonDown(f, p, x, y);
    }
    bool GridLButtonUp(UINT f, CPoint p, int x, int y) override
    {
        hooks.Add("GridLButtonUp" + At(x, y) + Pt(p));
        return CQorGrid::GridLButtonUp(f, p, x, y);
    }
    // Takes the cell before flags and point, unlike the other mouse hooks, which take it last.
    bool GridLButtonDblClk(int x, int y, UINT f, CPoint p) override
    {
        hooks.Add("GridLButtonDblClk" + At(x, y) + Pt(p));
        return CQorGrid::GridLButtonDblClk(x, y, f, p);
    }
    bool GridRButtonDown(UINT f, CPoint p, int x, int y) override
    {
        hooks.Add("GridRButtonDown" + At(x, y) + Pt(p));
        return CQorGrid::GridRButtonDown(f, p, x, y);
    }
    bool GridRButtonUp(UINT f, CPoint p, int x, int y) override
    {
        hooks.Add("GridRButtonUp" + At(x, y) + Pt(p));
        return CQorGrid::GridRButtonUp(f, p, x, y);
    }
    void GridMouseMove(UINT f, CPoint p, int x, int y) override
    {
        hooks.Add("GridMouseMove" + At(x, y) + Pt(p));
        CQorGrid::GridMouseMove(f, p, x, y);
    }
    void GridMouseWheel(UINT, short delta, CPoint) override { hooks.Add("GridMouseWheel " + std::to_string(delta)); }
    // Stops at the entry: no key handling of the grid runs behind it.
    void OnKeyDown(UINT key) override { hooks.Add("OnKeyDown " + std::to_string(key)); }
    void BeginCopy(int x, int y) override { hooks.Add("BeginCopy" + At(x, y)); }
    void InsertCopy(int x, int y) override { hooks.Add("InsertCopy" + At(x, y)); }
    void DeleteSelection(int x, int y) override { hooks.Add("DeleteSelection" + At(x, y)); }
    void GridKeyPressed(int x, int y, UINT key) override { hooks.Add("GridKeyPressed" + At(x, y) + " " + std::to_string(key)); }
    // The base call is needed because it moves the current cell, which TabClosingMarksTheCell
    // reads back.
    void SwitchFocus(int x, int y) override
    {
        hooks.Add("SwitchFocus" + At(x, y));
        CQorGrid::SwitchFocus(x, y);
    }
    // The number tells how the edit ended; it is part of the entry, so a different way of closing
    // fails the key table.
    void EndControlCell(int x, int y, UINT how) override { hooks.Add("EndControlCell" + At(x, y) + " " + std::to_string(how)); }
    // The base call posts A7E9 and, with line autofit on, fits the line height.
    void GridEditCell(int x, int y) override
    {
        hooks.Add("GridEditCell" + At(x, y));
        CQorGrid::GridEditCell(x, y);
    }
    bool OnCloseEditByEnter(int x, int y) override
    {
        hooks.Add("OnCloseEditByEnter" + At(x, y));
        return enterAnswer;
    }
    bool OnCloseEditByEscape() override
    {
        hooks.Add("OnCloseEditByEscape");
        return escapeAnswer;
    }
    void BeginEdit(CQorGridEdit*, int x, int y) override { hooks.Add("BeginEdit" + At(x, y)); }
    // The entry holds the editor's whole text and not just the change, for example
    // "GridCellEditInProgress 1,1 neu".
    void GridCellEditInProgress(int x, int y, CString text) override
    {
        hooks.Add("GridCellEditInProgress" + At(x, y) + " " + Text(text));
    }
    void GridComboSelChange(int x, int y) override
    {
        hooks.Add("GridComboSelChange" + At(x, y));
        CQorGrid::GridComboSelChange(x, y);
    }
    // Marks a missing list pointer in the entry, so the expected text without " null" also proves
    // that the list was passed.
    void ListBoxLButtonDown(UINT, CPoint p, CGridListBox* l) override { hooks.Add("ListBoxLButtonDown" + Pt(p) + (l ? "" : " null")); }
    void ListBoxLButtonUp(UINT, CPoint p, CGridListBox*) override { hooks.Add("ListBoxLButtonUp" + Pt(p)); }
    void ListBoxRButtonDown(UINT, CPoint p, CGridListBox*) override { hooks.Add("ListBoxRButtonDown" + Pt(p)); }
    void ListBoxRButtonUp(UINT, CPoint p, CGridListBox*) override { hooks.Add("ListBoxRButtonUp" + Pt(p)); }
    void ListBoxMouseMove(UINT, CPoint p, CGridListBox*) override { hooks.Add("ListBoxMouseMove" + Pt(p)); }
};

// A 3 x 2 grid of 80 x 40 cells on the spy parent, laid out.
struct SpyGridTest : public ::testing::Test
{
    CSpyParent parent;
    CSpyGrid grid;
    void SetUp() override
    {
        // Before any window exists, since the parent's WindowProc uses this pointer.
        parent.grid = &grid;
        ASSERT_TRUE(parent.CreateEx(0, nullptr, L"Gitter", WS_OVERLAPPEDWINDOW, 0, 0, 500, 400, nullptr, nullptr));
        ASSERT_TRUE(grid.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 480, 360), &parent, 4711));
        grid.CreateTable(3, 2);
        // Lays the cells out. The mouse tests count on it: a point is turned into a cell by the 80
        // x 40 grid.
        grid.Redraw();
        ASSERT_NE(grid.GetGridWnd(), nullptr);
    }
    void TearDown() override
    {
        if (grid.GetSafeHwnd())
            grid.DestroyWindow();
        if (parent.GetSafeHwnd())
            parent.DestroyWindow();
    }
    // Runs the queue until the parent has n entries (or the time is up).
    void Pump(size_t n) { PumpUntil([&] { return parent.seq.Entries().size() >= n; }, 2000); }
    // The condition is never met, so this runs the queue for the full 50 ms and lets surplus
    // notifications arrive before a list or a count is compared.
    void Drain() { PumpUntil([] { return false; }, 50); }
    HWND Drawing() { return grid.GetGridWnd()->GetSafeHwnd(); }
};

// The qualified calls go past the spy's overrides straight to the base hooks, so what arrives at
// the parent is the work of CQorGrid alone.
TEST_F(SpyGridTest, HooksPostTheirNotificationsWithTheRecord)
{
    const CPoint p(5, 6);
    EXPECT_TRUE(grid.CQorGrid::GridLButtonDown(MK_LBUTTON, p, 1, 0));
    // The grid has one record for its mouse notifications, and the message carries its address.
    // Each message is therefore received before the next call overwrites the record.
    Pump(1);
    EXPECT_TRUE(grid.CQorGrid::GridLButtonUp(0, p, 1, 0));
    Pump(2);
    EXPECT_TRUE(grid.CQorGrid::GridRButtonDown(MK_RBUTTON, CPoint(7, 8), 2, 1));
    Pump(3);
    EXPECT_TRUE(grid.CQorGrid::GridRButtonUp(0, CPoint(7, 8), 2, 1));
    Pump(4);
    // Unlike the four button hooks above, the double click answers false.
    EXPECT_FALSE(grid.CQorGrid::GridLButtonDblClk(0, 1, MK_LBUTTON, CPoint(1, 2)));
    Pump(5);
    grid.CQorGrid::GridMouseMove(MK_SHIFT, CPoint(3, 4), 2, 0);
    Pump(6);
    // These three carry the cell in the message itself and share no record, so they can wait in
    // the queue together.
    grid.CQorGrid::GridComboSelChange(2, 1);
    grid.CellButton(1, 1);
    grid.CQorGrid::GridEditCell(0, 1);
    Pump(9);
    Drain();
    // The f values are the mouse flags passed in: 1 for MK_LBUTTON, 2 for MK_RBUTTON and 4 for
    // MK_SHIFT.
    EXPECT_TRUE(parent.seq.Matches({
        "A7E1 w=grid pt=5,6 f=1 cell=1,0 grid",
        "A7E2 w=grid pt=5,6 f=0 cell=1,0 grid",
        "A7E3 w=grid pt=7,8 f=2 cell=2,1 grid",
        "A7E4 w=grid pt=7,8 f=0 cell=2,1 grid",
        "A7E5 w=0 pt=1,2 f=1 cell=0,1 grid",
        "A7E6 w=grid pt=3,4 f=4 cell=2,0 grid",
        "A7E7 2,1",
        "A7E8 1,1",
        "A7E9 0,1",
    }));
}

// With line autofit the end of an edit fits the line to its text first.
TEST_F(SpyGridTest, EditEndFitsTheLineWithAutofit)
{
    // Three text lines need more than the 40 pixels a line starts with, so the height has to grow.
    grid.SetCellText(1, 1, L"eins\nzwei\ndrei");
    grid.SetAutofitLines(true);
    grid.CQorGrid::GridEditCell(1, 1);
    CQorGridCell* cell = grid.GetCellPointer(1, 1);
    // The height is already changed when GridEditCell returns, while the notification is still in
    // the queue. The line gets the cell's own text height plus 8.
    EXPECT_EQ(grid.GetHeightTable().GetAt(1), cell->GetAutoHeight() + 8);
    EXPECT_GT(grid.GetHeightTable().GetAt(1), 40);
    Pump(1);
    EXPECT_TRUE(parent.seq.Matches({"A7E9 1,1"}));
}

TEST_F(SpyGridTest, DrawingWindowForwardsTheMouse)
{
    HWND w = Drawing();
    ::SendMessageW(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(85, 45));
    ::SendMessageW(w, WM_LBUTTONUP, 0, MAKELPARAM(86, 46));
    ::SendMessageW(w, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(10, 10));
    ::SendMessageW(w, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(170, 5));
    ::SendMessageW(w, WM_RBUTTONUP, 0, MAKELPARAM(170, 5));
    ::SendMessageW(w, WM_MOUSEMOVE, 0, MAKELPARAM(200, 70));
    ::SendMessageW(w, WM_MOUSEWHEEL, MAKEWPARAM(0, 120), MAKELPARAM(200, 70));
    // SendMessage returns after the window has handled the message, so the hooks are complete
    // without a pump. Outer hooks get window points and inner ones cell points: (85,45) is cell
    // 1,1 at (5,5), and (200,70) is cell 2,1 at (200 - 160, 70 - 40) = (40,30).
    EXPECT_TRUE(grid.hooks.Matches({
        "OnLeftButtonDown (85,45)",
        "GridLButtonDown 1,1 (5,5)",
        "MouseLButtonUp (86,46)",
        "OnLeftButtonUp (86,46)",
        "GridLButtonUp 1,1 (6,6)",
        "GridLButtonDblClk 0,0 (10,10)",
        "GridRButtonDown 2,0 (10,5)",
        "EventRButtonUp (170,5)",
        "GridRButtonUp 2,0 (10,5)",
        "MouseMove (200,70)",
        "GridMouseMove 2,1 (40,30)",
        "GridMouseWheel 120",
    }));
    // Five button messages and one move make six; the spy's wheel hook posts nothing. The messages
    // were queued together and share one record, so their number is compared and not their
    // content.
    Pump(6);
    Drain();
    EXPECT_EQ(parent.seq.Entries().size(), 6u);

    // The left-button hook can keep the grid from its own click handling.
    grid.hooks.Clear();
    grid.leftDownAnswer = false;
    ::SendMessageW(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(85, 45));
    EXPECT_TRUE(grid.hooks.Matches({"OnLeftButtonDown (85,45)"}));
}

TEST_F(SpyGridTest, MouseLockDropsClicksButNotMovesAndWheel)
{
    HWND w = Drawing();
    // The lock stops button messages before even the outer hooks; moves and the wheel still pass.
    grid.SetLockMouseEvent(true);
    ::SendMessageW(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(85, 45));
    ::SendMessageW(w, WM_LBUTTONUP, 0, MAKELPARAM(85, 45));
    ::SendMessageW(w, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(85, 45));
    ::SendMessageW(w, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(85, 45));
    ::SendMessageW(w, WM_RBUTTONUP, 0, MAKELPARAM(85, 45));
    ::SendMessageW(w, WM_MOUSEMOVE, 0, MAKELPARAM(85, 45));
    ::SendMessageW(w, WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)-120), MAKELPARAM(85, 45));
    // The wheel delta is signed: the WORD cast of -120 has to come back as -120 and not as 65416.
    EXPECT_TRUE(grid.hooks.Matches({
        "MouseMove (85,45)",
        "GridMouseMove 1,1 (5,5)",
        "GridMouseWheel -120",
    }));
    Pump(1);
    Drain();
    EXPECT_TRUE(parent.seq.Matches({"A7E6 w=grid pt=5,5 f=0 cell=1,1 grid"}));

    grid.SetLockCursor(true);
    // With the cursor locked the window answers 0 to WM_SETCURSOR, which means not handled.
    EXPECT_EQ(::SendMessageW(w, WM_SETCURSOR, (WPARAM)w, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)), 0);
}

TEST_F(SpyGridTest, DrawingWindowKeysGoToTheOnKeyDownHook)
{
    // The message goes directly to PreTranslateMessage, so neither focus nor a real key press is
    // needed. VK_F5 is 116 in the expected entry; the key-up is passed on without a hook.
    MSG msg = {Drawing(), WM_KEYDOWN, VK_F5, 0, 0, {0, 0}};
    EXPECT_TRUE(grid.GetGridWnd()->PreTranslateMessage(&msg));
    MSG other = {Drawing(), WM_KEYUP, VK_F5, 0, 0, {0, 0}};
    EXPECT_FALSE(grid.GetGridWnd()->PreTranslateMessage(&other));
    EXPECT_TRUE(grid.hooks.Matches({"OnKeyDown 116"}));
}

// ---- the in-place editor ---------------------------------------------------------------

struct EditorTest : public SpyGridTest
{
    // The editor belongs to the cell's edit session: once the cell has closed it, this pointer
    // must not be used and has to be fetched again with EditLine.
    CQorGridCell* cell = nullptr;
    CQorGridEdit* editor = nullptr;
    void SetUp() override
    {
        SpyGridTest::SetUp();
        grid.SetCellText(1, 1, L"Wert");
        cell = grid.GetCellPointer(1, 1);
        editor = cell->EditLine();
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(editor->GetSafeHwnd());
        // Drops what opening the editor recorded, so each test starts with an empty list.
        grid.hooks.Clear();
    }
    void TearDown() override
    {
        // Many tests close the editor themselves. One still open is closed while its windows
        // exist, before the base TearDown destroys them.
        if (cell && cell->GetEditPointer())
            cell->CloseEdit(false);
        SpyGridTest::TearDown();
    }
    // The modifier keys count as held for as long as keys lives, which covers the call in the
    // return statement. TRUE means that the editor consumed the message.
    BOOL Key(UINT key, bool ctrl = false, bool shift = false)
    {
        gridtest::HeldKeys keys(ctrl, shift);
        MSG msg = {editor->GetSafeHwnd(), WM_KEYDOWN, key, 0, 0, {0, 0}};
        return editor->PreTranslateMessage(&msg);
    }
};

TEST_F(EditorTest, OpensOverTheCellWithItsText)
{
    // The id does not fit into 16 bits: 99999 - 65536 = 34463 is what a WM_COMMAND handler gets to
    // compare.
    EXPECT_EQ(::GetDlgCtrlID(editor->GetSafeHwnd()), 99999);
    // WM_COMMAND carries the low 16 bits of the id only.
    EXPECT_EQ((WORD)QORGRID_EDIT_ID, 34463);
    // The editor is a child of the drawing window and not of the grid, so its colour requests go
    // there.
    EXPECT_EQ(::GetParent(editor->GetSafeHwnd()), Drawing());
    EXPECT_EQ(CQorGridCell::GetActiveCell(), cell);
    EXPECT_EQ(Text(editor->GetText()), "Wert");
    EXPECT_TRUE(grid.GetInEdit());
}

// The table below fills the fields by position, so their order must match its rows.
struct KeyCase
{
    const char* name;
    UINT key;
    bool ctrl, shift;
    ULONGLONG styleEx;
    bool enterAnswer, escapeAnswer, tabInEdit;
    // The first is the answer of PreTranslateMessage, the second whether the cell still has an
    // editor. They are independent: Ctrl+C is consumed and leaves the editor open.
    bool consumed, staysOpen;
    std::vector<std::string> hooks;
};

TEST_F(EditorTest, KeyTable)
{
    // Each way of closing in the table ends the control first and reports the finished edit
    // afterwards. Tab adds SwitchFocus behind this pair; Enter and Escape put their question in
    // front of it.
    const std::vector<std::string> closed = {"EndControlCell 1,1 2", "GridEditCell 1,1"};
    auto with = [](std::vector<std::string> head, const std::vector<std::string>& tail) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    // Plain Enter stays with the editor; Ctrl or one of the styles 0x2 and 0x100000000000 makes it
    // close, if the hook agrees. Style 0x80000 makes Tab close even where tabs are allowed.
    // Shift+Delete calls the same hooks as Ctrl+X but is also passed on.
    const std::vector<KeyCase> cases = {
        {"Tab", VK_TAB, false, false, 0, true, true, false, true, false, with(closed, {"SwitchFocus 1,1"})},
        {"Tab in edit", VK_TAB, false, false, 0, true, true, true, true, true, {"GridCellEditInProgress 1,1 Wert\t"}},
        {"Tab in edit, single line", VK_TAB, false, false, 0x80000, true, true, true, true, false,
         with(closed, {"SwitchFocus 1,1"})},
        {"Enter", VK_RETURN, false, false, 0, true, true, false, false, true, {}},
        {"Enter, single line", VK_RETURN, false, false, 0x2, true, true, false, true, false,
         with({"OnCloseEditByEnter 1,1"}, closed)},
        {"Enter, 0x100000000000", VK_RETURN, false, false, 0x100000000000ULL, true, true, false, true, false,
         with({"OnCloseEditByEnter 1,1"}, closed)},
        {"Enter refused", VK_RETURN, false, false, 0x2, false, true, false, false, true, {"OnCloseEditByEnter 1,1"}},
        {"Ctrl+Enter", VK_RETURN, true, false, 0, true, true, false, true, false,
         with({"OnCloseEditByEnter 1,1"}, closed)},
        {"Escape", VK_ESCAPE, false, false, 0, true, true, false, true, false, with({"OnCloseEditByEscape"}, closed)},
        {"Escape refused", VK_ESCAPE, false, false, 0, true, false, false, false, true, {"OnCloseEditByEscape"}},
        {"Left", VK_LEFT, false, false, 0, true, true, false, false, true, {}},
        {"Down", VK_DOWN, false, false, 0, true, true, false, false, true, {}},
        {"Ctrl+C", 'C', true, false, 0, true, true, false, true, true, {"BeginCopy 1,1"}},
        {"Ctrl+Insert", VK_INSERT, true, false, 0, true, true, false, true, true, {"BeginCopy 1,1"}},
        {"Ctrl+V", 'V', true, false, 0, true, true, false, true, true, {"InsertCopy 1,1"}},
        {"Ctrl+X", 'X', true, false, 0, true, true, false, true, true, {"BeginCopy 1,1", "DeleteSelection 1,1"}},
        // Ctrl+A selects the editor's whole text: the editor keeps it.
        {"Ctrl+A", 'A', true, false, 0, true, true, false, true, true, {}},
        {"Shift+Insert", VK_INSERT, false, true, 0, true, true, false, true, true, {"InsertCopy 1,1"}},
        {"Shift+Delete", VK_DELETE, false, true, 0, true, true, false, false, true,
         {"BeginCopy 1,1", "DeleteSelection 1,1"}},
        {"Shift+A", 'A', false, true, 0, true, true, false, false, true, {"GridKeyPressed 1,1 65"}},
        {"A", 'A', false, false, 0, true, true, false, false, true, {"GridKeyPressed 1,1 65"}},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A case that closed the editor leaves the old pointer invalid, so a new editor is opened.
        // Otherwise text carries over: the second case expects "Wert" plus a tab, so a case that
        // changes the text must not be put before it.
        if (!cell->GetEditPointer()) {
            editor = cell->EditLine();
            ASSERT_NE(editor, nullptr);
        }
        cell->SetStyleEx(c.styleEx);
        grid.enterAnswer = c.enterAnswer;
        grid.escapeAnswer = c.escapeAnswer;
        grid.SetAllowTabInEdit(c.tabInEdit);
        // After the reopening above, whose own hooks do not belong to the case.
        grid.hooks.Clear();
        EXPECT_EQ(Key(c.key, c.ctrl, c.shift) != FALSE, c.consumed);
        EXPECT_EQ(cell->GetEditPointer() != nullptr, c.staysOpen);
        EXPECT_TRUE(grid.hooks.Matches(c.hooks));
        // The arrow keys go on to the editor without a hook, but the cell remembers them as its
        // last edit key.
        if (c.key == VK_LEFT || c.key == VK_DOWN) {
            EXPECT_EQ(cell->GetLastEditKey(), c.key);
        }
    }
}

TEST_F(EditorTest, TabClosingMarksTheCell)
{
    EXPECT_TRUE(Key(VK_TAB));
    EXPECT_TRUE(grid.GetCellEditClosedByTab(1, 1));
    EXPECT_FALSE(grid.GetCellEditClosedByEnter(1, 1));
    EXPECT_EQ(CQorGridCell::GetActiveCell(), nullptr);
    int x = -1, y = -1;
    grid.GetCurrentCell(x, y);
    // Tab moves one column to the right, from 1,1 to 2,1.
    EXPECT_EQ(CPoint(x, y), CPoint(2, 1));
    Pump(1);
    EXPECT_TRUE(parent.seq.Matches({"A7E9 1,1"}));
}

TEST_F(EditorTest, TabInEditAppendsAtTheEnd)
{
    grid.SetAllowTabInEdit(true);
    // The caret is put behind the W on purpose: a tab inserted there would give "W\tert". It has
    // to go to the end instead, with the caret behind it at 5.
    editor->SetSel(1, 1);
    EXPECT_TRUE(Key(VK_TAB));
    EXPECT_EQ(Text(editor->GetText()), "Wert\t");
    int start = -1, end = -1;
    editor->GetSel(start, end);
    EXPECT_EQ(start, 5);
    EXPECT_EQ(end, 5);
}

TEST_F(EditorTest, TabWithSuggestionsClosesByTab)
{
    editor->EnableSuggestions(true, 1);
    // The text typed below, "Wer", is the beginning of this entry, so the suggestion is showing
    // when Tab arrives.
    editor->AddSuggestion(L"Wertebereich");
    // A multi-line edit reports typing (EN_CHANGE), not WM_SETTEXT.
    editor->SetSel(0, -1);
    editor->ReplaceSel(L"Wer");
    ASSERT_TRUE(cell->IsEditSuggestion());
    grid.hooks.Clear();
    EXPECT_TRUE(Key(VK_TAB));
    EXPECT_EQ(cell->GetEditPointer(), nullptr);
    EXPECT_TRUE(grid.GetCellEditClosedByTab(1, 1));
    // Guards back(), which must not be called on an empty list. The last entry is enough here: the
    // focus moves on after the edit is closed.
    ASSERT_FALSE(grid.hooks.Entries().empty());
    EXPECT_EQ(grid.hooks.Entries().back(), "SwitchFocus 1,1");
}

TEST_F(EditorTest, RightClickAndTextChanges)
{
    // Both ways of asking for a context menu are swallowed and end in the same grid hook. It gets
    // (0,0) as its point and not the 3,3 or 50,50 of the message.
    MSG right = {editor->GetSafeHwnd(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(3, 3), 0, {0, 0}};
    EXPECT_TRUE(editor->PreTranslateMessage(&right));
    MSG menu = {editor->GetSafeHwnd(), WM_CONTEXTMENU, (WPARAM)editor->GetSafeHwnd(), MAKELPARAM(50, 50), 0, {0, 0}};
    EXPECT_TRUE(editor->PreTranslateMessage(&menu));
    editor->SetSel(0, -1);
    // Replacing the selection counts as typing and is reported once, with the new text.
    editor->ReplaceSel(L"neu");
    EXPECT_TRUE(grid.hooks.Matches({
        "GridRButtonDown 1,1 (0,0)",
        "GridRButtonDown 1,1 (0,0)",
        "GridCellEditInProgress 1,1 neu",
    }));
    // Without a parent cell Tab is swallowed and nothing else happens.
    editor->SetParentCell(nullptr);
    grid.hooks.Clear();
    EXPECT_TRUE(Key(VK_TAB));
    // An ordinary key without a parent cell is left to the edit control, so it is not consumed.
    EXPECT_FALSE(Key('A'));
    EXPECT_TRUE(grid.hooks.Entries().empty());
    // Connects the editor with its cell again before TearDown closes it through the cell.
    editor->SetParentCell(cell);
}

// One row of the table below: the cell's state and the grid's selection colours, then the colours
// the editor has to show.
struct ColourCase
{
    const char* name;
    bool selected;
    ULONGLONG styleEx;
    COLORREF selection, selectionText;
    COLORREF expectBk, expectText;
};

// The colour request of the editor over its cell: selected cells show the
// selection colours, or the inverted cell colours; never a no-colour marker.
TEST_F(EditorTest, ColourRequestGivesRealColours)
{
    // The high byte is set, which no RGB colour has, so the marker cannot be mistaken for a real
    // colour.
    const COLORREF none = 0xFF000000;
    // Inverting takes each component from FF: background FFFFFF becomes 000000 and text 000080
    // becomes FFFF7F. With a selection background alone the text keeps the cell's colour; with a
    // selection text alone the background is inverted. The style in the last row shows a selected
    // cell like a plain one.
    const std::vector<ColourCase> cases = {
        {"plain", false, 0, none, none, 0x00FFFFFF, 0x00000080},
        {"selected, no selection colours", true, 0, none, none, 0x00000000, 0x00FFFF7F},
        {"selected, background only", true, 0, 0x00FF8000, none, 0x00FF8000, 0x00000080},
        {"selected, both", true, 0, 0x00FF8000, 0x0000FFFF, 0x00FF8000, 0x0000FFFF},
        {"selected, text only", true, 0, none, 0x0000FFFF, 0x00000000, 0x0000FFFF},
        {"selected, not marked", true, 0x80000000000ULL, none, none, 0x00FFFFFF, 0x00000080},
    };
    cell->SetBkColor(0x00FFFFFF);
    cell->SetTextColor(0x00000080);
    HWND e = editor->GetSafeHwnd();
    for (const ColourCase& c : cases) {
        SCOPED_TRACE(c.name);
        cell->SetFlag(QGF_SELECTED, c.selected);
        cell->SetStyleEx(c.styleEx);
        // The first argument switches the colour on or off, so for a none row the marker is passed
        // with false.
        grid.SetSelectionColor(c.selection != none, c.selection);
        grid.SetSelectionTextColor(c.selectionText != none, c.selectionText);
        HDC dc = ::GetDC(e);
        // Sent to the drawing window as the edit control itself would do it. The answer has two
        // parts: the text colours set in the dc and the brush for the area around the text.
        HBRUSH brush = (HBRUSH)::SendMessageW(Drawing(), WM_CTLCOLOREDIT, (WPARAM)dc, (LPARAM)e);
        EXPECT_EQ(::GetBkColor(dc), c.expectBk);
        EXPECT_EQ(::GetTextColor(dc), c.expectText);
        LOGBRUSH lb = {};
        ASSERT_NE(brush, nullptr);
        // The brush must have the same colour as the text background; otherwise the text would
        // stand on a differently coloured strip.
        ASSERT_EQ(::GetObjectW(brush, sizeof(lb), &lb), (int)sizeof(lb));
        EXPECT_EQ(lb.lbColor, c.expectBk);
        ::ReleaseDC(e, dc);
    }
}

// ---- drop-down list, list box, button -------------------------------------------------

TEST_F(SpyGridTest, ComboTabClosesAfterItsTimerAndMovesOn)
{
    CQorGridCell* cell = grid.GetCellPointer(1, 1);
    // Not deleted by this test: AttachComboBox hands it to the cell, and the pointer must not be
    // used after the cell has dropped it.
    CQorGridCombo* combo = new CQorGridCombo;
    combo->m_pOwner = cell;
    ASSERT_TRUE(combo->Create(QORGRID_COMBO_STYLE, CRect(80, 40, 160, 200), &grid, QORGRID_COMBO_ID));
    cell->AttachComboBox(combo);
    combo->AddString(L"eins");
    combo->AddString(L"zwei");

    // The selection change reaches the grid's hook through the reflection.
    combo->SetCurSel(1);
    // SetCurSel sends no notification by itself, so the message is sent by hand to the combo's
    // parent, with the low 16 bits of its id as in a real WM_COMMAND.
    grid.SendMessage(WM_COMMAND, MAKEWPARAM(QORGRID_COMBO_ID & 0xFFFF, CBN_SELCHANGE), (LPARAM)combo->GetSafeHwnd());
    EXPECT_EQ(cell->GetCurSel(), 1);
    Pump(1);
    EXPECT_TRUE(parent.seq.Matches({"A7E7 1,1"}));

    grid.hooks.Clear();
    MSG tab = {combo->GetSafeHwnd(), WM_KEYDOWN, VK_TAB, 0, 0, {0, 0}};
    DWORD start = ::GetTickCount();
    EXPECT_TRUE(combo->PreTranslateMessage(&tab));
    // The combo must still exist when PreTranslateMessage returns, since that call runs inside the
    // object. Its closing waits for a timer, which the pump below lets fire.
    EXPECT_NE(cell->GetCBPointer(), nullptr);
    EXPECT_TRUE(PumpUntil([&] { return cell->GetCBPointer() == nullptr; }, 2000));
    // The unsigned difference stays right even if the tick counter wraps to 0 in between.
    EXPECT_GE(::GetTickCount() - start, 15u);
    // Closing may report the selection once more before the focus moves on; both sequences are
    // accepted, as long as SwitchFocus comes last.
    EXPECT_TRUE(grid.hooks.Matches({"GridComboSelChange 1,1", "SwitchFocus 1,1"}) ||
                grid.hooks.Matches({"SwitchFocus 1,1"}));
    ASSERT_FALSE(grid.hooks.Entries().empty());
    EXPECT_EQ(grid.hooks.Entries().back(), "SwitchFocus 1,1");
}

TEST_F(SpyGridTest, ListBoxReportsItsMouseAfterItsOwnHandling)
{
    // A local object: its window goes with it at the end of the test, before the fixture destroys
    // the grid.
    CGridListBox list;
    ASSERT_TRUE(list.Create(QORGRID_LIST_STYLE, CRect(80, 40, 160, 120), &grid, QORGRID_LIST_ID));
    list.AddString(L"eins");
    HWND l = list.GetSafeHwnd();
    // Without a grid the list box is a plain list.
    ::SendMessageW(l, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
    ::SendMessageW(l, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
    EXPECT_TRUE(grid.hooks.Entries().empty());

    // Ties the list to a grid and a cell; from here on its mouse messages reach the hooks, with
    // points counted from the list's own corner.
    list.SetParent(&grid, 1, 1);
    int x = -1, y = -1;
    list.GetCell(x, y);
    EXPECT_EQ(CPoint(x, y), CPoint(1, 1));
    ::SendMessageW(l, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
    ::SendMessageW(l, WM_LBUTTONUP, 0, MAKELPARAM(4, 5));
    ::SendMessageW(l, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(6, 4));
    ::SendMessageW(l, WM_RBUTTONUP, 0, MAKELPARAM(6, 5));
    ::SendMessageW(l, WM_MOUSEMOVE, 0, MAKELPARAM(7, 7));
    EXPECT_TRUE(grid.hooks.Matches({
        "ListBoxLButtonDown (4,4)",
        "ListBoxLButtonUp (4,5)",
        "ListBoxRButtonDown (6,4)",
        "ListBoxRButtonUp (6,5)",
        "ListBoxMouseMove (7,7)",
    }));
    // The point (4,4) lies on the single entry, so the list's normal click handling has selected
    // it as well.
    EXPECT_EQ(list.GetCurSel(), 0);
}

// The cross is set first, so the arrow found at the end can come from nothing but the button's
// answer to WM_SETCURSOR.
TEST_F(SpyGridTest, CellButtonKeepsTheArrowCursor)
{
    CCellButton button;
    ASSERT_TRUE(button.Create(L"...", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(0, 0, 30, 20), grid.GetGridWnd(), 77));
    ::SetCursor(::LoadCursor(nullptr, IDC_CROSS));
    HWND b = button.GetSafeHwnd();
    // TRUE tells Windows that the cursor is settled, so no further handling replaces it.
    EXPECT_EQ(::SendMessageW(b, WM_SETCURSOR, (WPARAM)b, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)), TRUE);
    EXPECT_EQ(::GetCursor(), ::LoadCursor(nullptr, IDC_ARROW));
}

} // namespace
