// The clipboard keys of a focused cell with the real Ctrl and Shift held
// (the cell reads the keyboard's asynchronous state), and the Shift click
// that copies a cell's text, which leaves password cells out. Screen suites:
// they run in the screen case.
#include "Clipboard.h"
#include "GridTestUtil.h"
#include "QorGrid.h"
#include "TestMsgSequence.h"
#include "ToolkitInputTestUtil.h"
#include <gtest/gtest.h>
#include <string>

namespace {

// The leading space lets a hook name be joined directly: "BeginCopy" + At(1, 1) gives "BeginCopy
// 1,1", the form the tests compare with.
std::string At(int x, int y)
{
    return " " + std::to_string(x) + "," + std::to_string(y);
}

// The overrides record the call and its cell and do not call the base class, so a key sent to this
// grid neither changes a cell nor reaches the clipboard through these hooks.
class CClipGrid : public CQorGrid
{
public:
    TestMsgSequence hooks;
    void BeginCopy(int x, int y) override { hooks.Add("BeginCopy" + At(x, y)); }
    void InsertCopy(int x, int y) override { hooks.Add("InsertCopy" + At(x, y)); }
    void DeleteSelection(int x, int y) override { hooks.Add("DeleteSelection" + At(x, y)); }
    void GridKeyPressed(int x, int y, UINT key) override { hooks.Add("GridKeyPressed" + At(x, y) + " " + std::to_string(key)); }
};

// A modifier held on the real keyboard for the life of the object.
class RealHeld
{
public:
    explicit RealHeld(WORD key) : m_key(key) { Send(0); }
    ~RealHeld() { Send(KEYEVENTF_KEYUP); }

private:
    // Flags of 0 press the key, KEYEVENTF_KEYUP releases it; the constructor and destructor call
    // it as a pair.
    void Send(DWORD flags)
    {
        INPUT in = {};
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = m_key;
        in.ki.dwFlags = flags;
        ::SendInput(1, &in, sizeof(INPUT));
        // Injected input takes effect later than SendInput returns, so this pumps until the high
        // bit of the key's state agrees with the request: set when flags is 0, clear after a
        // release. Without the wait the next key could reach the cell before the modifier counts
        // as held.
        PumpTranslated([&] { return ((::GetAsyncKeyState(m_key) & 0x8000) != 0) == (flags == 0); }, 2000);
    }
    WORD m_key;
};

struct ScreenGridCellKeys : public ::testing::Test
{
    CWnd parent;
    CClipGrid grid;
    void SetUp() override
    {
        ASSERT_TRUE(parent.CreateEx(0, nullptr, L"Gitter", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 500, 400, nullptr,
                                    nullptr));
        ASSERT_TRUE(grid.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 480, 360), &parent, 4714));
        grid.CreateTable(4, 6);
        for (int y = 0; y < 6; ++y)
            grid.SetCellHeight(y, 20);
        grid.Redraw();
        ASSERT_NE(grid.GetGridWnd(), nullptr);
        // The keyboard's state reaches only the foreground window's thread.
        ::SetForegroundWindow(parent.GetSafeHwnd());
        grid.GetGridWnd()->SetFocus();
        Settle(200);
    }
    void TearDown() override
    {
        // The active cell is shared by all grids, so the parent is compared first and an editor of
        // another grid is left alone.
        if (CQorGridCell* active = CQorGridCell::GetActiveCell())
            if (active->GetParent() == &grid)
                active->CloseEdit(false);
        // gtest runs TearDown even when an ASSERT ended SetUp early, so either window may not
        // exist yet.
        if (grid.GetSafeHwnd())
            grid.DestroyWindow();
        if (parent.GetSafeHwnd())
            parent.DestroyWindow();
    }
    // Hands the key straight to the cell, past the message queue, and returns the cell's answer: 1
    // for a clipboard shortcut, 0 for a key that goes on to GridKeyPressed.
    int Key(CQorGridCell* cell, UINT key)
    {
        MSG msg = {};
        msg.hwnd = grid.GetGridWnd()->GetSafeHwnd();
        msg.message = WM_KEYDOWN;
        msg.wParam = key;
        return cell->ProcessCellMessage(&msg);
    }
};

TEST_F(ScreenGridCellKeys, CtrlShortcutsAreTheLetterKeysAndInsertOnly)
{
    GRID_REQUIRE_SCREEN();
    CQorGridCell* cell = grid.GetCellPointer(1, 1);
    RealHeld ctrl(VK_CONTROL);
    EXPECT_EQ(Key(cell, 'C'), 1);
    EXPECT_EQ(Key(cell, VK_INSERT), 1);
    EXPECT_EQ(Key(cell, 'V'), 1);
    EXPECT_EQ(Key(cell, 'X'), 1);
    // Ctrl+X records two hooks, first the copy and then the deletion, so four keys leave five
    // entries.
    EXPECT_TRUE(grid.hooks.Matches({"BeginCopy 1,1", "BeginCopy 1,1", "InsertCopy 1,1", "BeginCopy 1,1",
                                    "DeleteSelection 1,1"}));
    // F7, F9 and the number pad's 3 share the codes of v, x and c: no
    // clipboard action, the key goes on.
    grid.hooks.Clear();
    EXPECT_EQ(Key(cell, VK_F7), 0);
    EXPECT_EQ(Key(cell, VK_F9), 0);
    EXPECT_EQ(Key(cell, VK_NUMPAD3), 0);
    // The last number is the key code in decimal: 118 is both VK_F7 and 'v', 120 VK_F9 and 'x', 99
    // VK_NUMPAD3 and 'c'.
    EXPECT_TRUE(grid.hooks.Matches({"GridKeyPressed 1,1 118", "GridKeyPressed 1,1 120", "GridKeyPressed 1,1 99"}));
}

TEST_F(ScreenGridCellKeys, CtrlF9AndCtrlF7LeaveTheCellsAndTheClipboard)
{
    GRID_REQUIRE_SCREEN();
    // The plain grid's own copy and paste hooks at work.
    CQorGrid plain;
    ASSERT_TRUE(plain.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 100), &parent, 4715));
    plain.CreateTable(2, 2);
    plain.Redraw();
    CQorGridCell* cell = plain.GetCellPointer(1, 1);
    cell->SetStyle(QGS_STANDARD | QGS_EDIT);
    plain.SetCellText(1, 1, L"Messwert");
    // A marker text: a copy started by mistake would replace it with "Messwert".
    CClipboard::CopyToClipboardW(L"vorher");
    ASSERT_NE(cell->EditLine(), nullptr);
    CQorGridEdit* editor = cell->GetEditPointer();
    // With the whole text selected, a mistaken cut or paste would show in the editor as well.
    editor->SendMessage(EM_SETSEL, 0, -1);
    {
        // The block ends before the checks, so Ctrl is up again when the clipboard is read and the
        // editor closed.
        RealHeld ctrl(VK_CONTROL);
        MSG msg = {};
        msg.hwnd = plain.GetGridWnd()->GetSafeHwnd();
        msg.message = WM_KEYDOWN;
        msg.wParam = VK_F9;
        cell->ProcessCellMessage(&msg);
        msg.wParam = VK_F7;
        cell->ProcessCellMessage(&msg);
        Settle(100);
    }
    EXPECT_EQ(std::wstring((LPCWSTR)editor->GetText()), L"Messwert");
    EXPECT_EQ(ClipboardOfASecondProcess(), L"vorher");
    cell->CloseEdit(false);
    EXPECT_EQ(std::wstring((LPCWSTR)plain.GetCellString(1, 1)), L"Messwert");
    plain.DestroyWindow();
}

TEST_F(ScreenGridCellKeys, ShiftClickCopiesTheTextButNotOfAPasswordCell)
{
    GRID_REQUIRE_SCREEN();
    ASSERT_TRUE(grid.GetOptionSet(CQorGrid::EnShiftClickCopiesText));
    grid.SetCellText(1, 1, L"Drehzahl\n\u00DCberlast");
    grid.SetCellText(2, 1, L"geheim");
    grid.GetCellPointer(2, 1)->SetStyleEx(QGSX_PASSWORD);
    CClipboard::CopyToClipboardW(L"vorher");
    {
        RealHeld shift(VK_SHIFT);
        // The password cell comes first, while the clipboard still holds the marker; after the
        // other click the marker would be gone.
        grid.GetCellPointer(2, 1)->LButtonDown(MK_SHIFT, CPoint(5, 5));
        Settle(100);
        EXPECT_EQ(ClipboardOfASecondProcess(), L"vorher");
        grid.GetCellPointer(1, 1)->LButtonDown(MK_SHIFT, CPoint(5, 5));
        Settle(100);
    }
    // The cell's single line feed arrives as a carriage return and line feed.
    EXPECT_EQ(ClipboardOfASecondProcess(), L"Drehzahl\r\n\u00DCberlast");
}

} // namespace

// Run by ClipboardOfASecondProcess: the clipboard's text into the file it names.
TEST(ClipboardReader, WriteText)
{
    const wchar_t* out = _wgetenv(L"KELMIO_CLIPBOARD_READ_TO");
    if (!out)
        GTEST_SKIP() << "started by the clipboard tests of the grid only";
    CString text = CClipboard::GetTextFromClipboard();
    // Binary mode keeps the C runtime from turning each line feed into two characters, which would
    // falsify the line ends under test.
    FILE* f = _wfopen(out, L"wb");
    ASSERT_NE(nullptr, f);
    // Writes the bare UTF-16 units, with neither byte order mark nor terminator; an empty text
    // leaves an empty file.
    fwrite(text.GetString(), sizeof(wchar_t), (size_t)text.GetLength(), f);
    fclose(f);
}
