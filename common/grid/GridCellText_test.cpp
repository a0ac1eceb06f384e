// A cell's text as one string, the selection index of combo cells and what
// typing does in the in-place editor of number and upper-case cells.
#include "GridTestUtil.h"
#include "QorGrid.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The same kind of grid as in the key tests, 4 columns by 6 rows, so column 40 in the tests below
// lies well outside the table.
struct CellTextTest : public ::testing::Test
{
    CWnd parent;
    CQorGrid grid;
    void SetUp() override
    {
        ASSERT_TRUE(parent.CreateEx(0, nullptr, L"Gitter", WS_OVERLAPPEDWINDOW, 0, 0, 500, 400, nullptr, nullptr));
        ASSERT_TRUE(grid.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 480, 360), &parent, 4712));
        grid.CreateTable(4, 6);
        for (int y = 0; y < 6; ++y)
            grid.SetCellHeight(y, 20);
        grid.Redraw();
        ASSERT_NE(grid.GetGridWnd(), nullptr);
    }
    void TearDown() override
    {
        if (CQorGridCell* active = CQorGridCell::GetActiveCell())
            if (active->GetParent() == &grid)
                active->CloseEdit(false);
        if (grid.GetSafeHwnd())
            grid.DestroyWindow();
        if (parent.GetSafeHwnd())
            parent.DestroyWindow();
    }
    // Types text into the open editor at its caret, one character at a time.
    static void Type(CQorGridEdit* editor, const wchar_t* text)
    {
        // Each character is its own replacement, so the editor judges them one by one: a refused
        // character is skipped and the next still gets its chance.
        for (const wchar_t* p = text; *p; ++p) {
            const wchar_t one[2] = {*p, 0};
            editor->SendMessage(EM_REPLACESEL, TRUE, (LPARAM)one);
        }
    }
    // Reads the window text, which is what the control really holds after its filtering.
    static std::wstring Text(CQorGridEdit* editor)
    {
        CString text;
        editor->GetWindowText(text);
        return std::wstring((LPCWSTR)text);
    }
    // Returns the end of the selection, which is the caret position as long as nothing is
    // selected.
    static int Caret(CQorGridEdit* editor)
    {
        DWORD start = 0, end = 0;
        editor->SendMessage(EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
        return (int)end;
    }
};

TEST_F(CellTextTest, SetCellTextSplitsAtLineFeedsAndKeepsEmptyLines)
{
    // Gives three lines: "a", an empty one and "b". The feed at the very end opens no fourth line,
    // so the joined string ends in "b" without a line break.
    grid.SetCellText(1, 1, L"a\r\n\r\nb\n");
    EXPECT_EQ(gridtest::Lines(grid.GetCellPointer(1, 1)), (std::vector<std::wstring>{L"a", L"", L"b"}));
    EXPECT_EQ(std::wstring((LPCWSTR)grid.GetCellString(1, 1)), L"a\r\n\r\nb");
    // An empty text leaves no lines at all, not a single empty one.
    grid.SetCellText(1, 1, L"");
    EXPECT_TRUE(gridtest::Lines(grid.GetCellPointer(1, 1)).empty());
    EXPECT_TRUE(grid.GetCellString(1, 1).IsEmpty());
}

TEST_F(CellTextTest, LeadingEmptyLineVanishesOnlyInTheStoredForm)
{
    // Stored as two lines, an empty one and "b". GetCellString joins both, while GetCellStringQ
    // loses the empty first line.
    grid.SetCellText(2, 3, L"\nb");
    EXPECT_EQ(std::wstring((LPCWSTR)grid.GetCellString(2, 3)), L"\r\nb");
    EXPECT_EQ(std::wstring((LPCWSTR)grid.GetCellStringQ(2, 3)), L"b");
    // The two getters differ outside the table as well: GetCellString answers with an empty
    // string, GetCellStringQ throws.
    EXPECT_TRUE(grid.GetCellString(40, 3).IsEmpty());
    EXPECT_THROW(grid.GetCellStringQ(40, 3), CInvalidArgException*);
}

TEST_F(CellTextTest, NumbersOfACell)
{
    // Reading stops at the first character that is no digit, so "12abc" counts as 12. A cell
    // without text counts as 0.
    grid.SetCellText(0, 1, L"12abc");
    EXPECT_EQ(grid.GetCellInt(0, 1), 12);
    grid.SetCellText(0, 2, L"2.5");
    EXPECT_DOUBLE_EQ(grid.GetCellDouble(0, 2), 2.5);
    EXPECT_EQ(grid.GetCellInt(0, 3), 0);
}

TEST_F(CellTextTest, SelectionIndexOfAComboCell)
{
    grid.SetCellStyle(1, 2, QGS_STANDARD | QGS_COMBO);
    // Three entries, so the valid indexes are 0 to 2. Both 5 and 3, the first one past the end,
    // read back as -1, but -2 is returned as it was set.
    grid.SetCellText(1, 2, L"Aus\nEin\nAuto");
    grid.SetCurSel(1, 2, 1);
    EXPECT_EQ(grid.GetCurSel(1, 2), 1);
    grid.SetCurSel(1, 2, 5);
    EXPECT_EQ(grid.GetCurSel(1, 2), -1);
    grid.SetCurSel(1, 2, -2);
    EXPECT_EQ(grid.GetCurSel(1, 2), -2);
    grid.SetCurSel(1, 2, 3);
    EXPECT_EQ(grid.GetCurSel(1, 2), -1);
    EXPECT_TRUE(grid.GetCellPointer(1, 2)->IsFlagSet(QGF_CHANGED));
    EXPECT_EQ(grid.GetCurSel(40, 2), -1);
    // Removing entry 0 moves the others up; index 7 matches no entry and changes nothing.
    grid.DeleteCellTextItem(1, 2, 0);
    EXPECT_EQ(gridtest::Lines(grid.GetCellPointer(1, 2)), (std::vector<std::wstring>{L"Ein", L"Auto"}));
    grid.DeleteCellTextItem(1, 2, 7);
    EXPECT_EQ(gridtest::Lines(grid.GetCellPointer(1, 2)).size(), 2u);
}

TEST_F(CellTextTest, ControlCellAccessors)
{
    // A cell's button counts as enabled until it is switched off.
    EXPECT_TRUE(grid.GetCellButtonEnabled(1, 1));
    grid.EnableCellButton(1, 1, false);
    EXPECT_FALSE(grid.GetCellButtonEnabled(1, 1));
    grid.SetCheckboxCheck(1, 1, true);
    EXPECT_TRUE(grid.GetCheckboxCheck(1, 1));
    EXPECT_TRUE(grid.GetCheckboxCheckQ(1, 1));
    EXPECT_FALSE(grid.GetCheckboxCheck(40, 1));
    grid.SetCellDataRange(1, 1, L"1-10");
    EXPECT_EQ(std::wstring((LPCWSTR)grid.GetCellDataRange(1, 1)), L"1-10");
    EXPECT_TRUE(grid.GetCellDataRange(40, 1).IsEmpty());
}

TEST_F(CellTextTest, TypingIntoANumberCell)
{
    // Makes the comma the decimal character, so "1,5" is a number in this cell.
    grid.SetDecimalChar(L",");
    CQorGridCell* cell = grid.GetCellPointer(1, 1);
    cell->SetStyle(QGS_STANDARD | QGS_EDIT);
    cell->SetStyleEx(QGSX_DECIMAL);
    CQorGridEdit* editor = cell->EditLine();
    ASSERT_NE(editor, nullptr);
    Type(editor, L"1,5");
    EXPECT_EQ(Text(editor), L"1,5");
    Type(editor, L"a");
    EXPECT_EQ(Text(editor), L"1,5");
    // The refused letter must not move the caret: it stays behind the third character.
    EXPECT_EQ(Caret(editor), 3);
    // The point is taken as well, although the comma is the decimal character.
    Type(editor, L".");
    EXPECT_EQ(Text(editor), L"1,5.");
    // Pasted as a whole: refused as a whole.
    editor->SendMessage(EM_SETSEL, 0, -1);
    editor->SendMessage(EM_REPLACESEL, TRUE, (LPARAM)L"");
    EXPECT_EQ(Text(editor), L"");
    // Typed singly, the 1 would get in and only the letter would be dropped; as one replacement
    // the whole text is rejected.
    editor->SendMessage(EM_REPLACESEL, TRUE, (LPARAM)L"1a");
    EXPECT_EQ(Text(editor), L"");
    editor->SendMessage(EM_REPLACESEL, TRUE, (LPARAM)L"-12");
    EXPECT_EQ(Text(editor), L"-12");
}

TEST_F(CellTextTest, TypingIntoAnIntegerCellRefusesBothSeparators)
{
    grid.SetDecimalChar(L",");
    CQorGridCell* cell = grid.GetCellPointer(2, 1);
    cell->SetStyle(QGS_STANDARD | QGS_EDIT);
    // With QGSX_INTEGER added, comma and point are both dropped, and "1,.2" leaves "12" with the
    // caret at 2.
    cell->SetStyleEx(QGSX_DECIMAL | QGSX_INTEGER);
    CQorGridEdit* editor = cell->EditLine();
    ASSERT_NE(editor, nullptr);
    Type(editor, L"1,.2");
    EXPECT_EQ(Text(editor), L"12");
    EXPECT_EQ(Caret(editor), 2);
}

TEST_F(CellTextTest, TypingIntoAnUpperCaseCell)
{
    CQorGridCell* cell = grid.GetCellPointer(3, 1);
    cell->SetStyle(QGS_STANDARD | QGS_EDIT);
    cell->SetStyleEx(QGSX_RANGE_UPPER);
    CQorGridEdit* editor = cell->EditLine();
    ASSERT_NE(editor, nullptr);
    Type(editor, L"abc");
    EXPECT_EQ(Text(editor), L"ABC");
    EXPECT_EQ(Caret(editor), 3);
    // The style is changed while the editor is open. The next keystroke converts the whole text,
    // not just the new letter: "ABC" plus "D" becomes "abcd".
    cell->SetStyleEx(QGSX_RANGE_LOWER);
    Type(editor, L"D");
    EXPECT_EQ(Text(editor), L"abcd");
}

} // namespace
