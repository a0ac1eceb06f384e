// The filtering combo box: its item list, data and selection through direct
// calls and a notification, then typing and choosing with the real keyboard
// and mouse (ScreenQorComboBox, in the screen case).
#include <gtest/gtest.h>
#include "QorComboBox.h"
#include "TestMsgSequence.h"
#include "WindowTestUtil.h"
#include "ToolkitTestUtil.h"
#include <string>
#include <vector>

namespace {

// Opens up the protected filter, the flags and both views of the content, the full items and the
// visible list, so that they can be compared.
class CTestCombo : public CQorComboBox
{
public:
    using CQorComboBox::I_FilterDropdown;
    ULONGLONG Options() const { return m_Options.GetFlags(); }
    std::vector<std::wstring> Items()
    {
        std::vector<std::wstring> out;
        for (int i = 0; i < m_Items.GetSize(); ++i)
            out.push_back(m_Items[i].GetString());
        return out;
    }
    // What the list shows.
    std::vector<std::wstring> Listed()
    {
        std::vector<std::wstring> out;
        // Count and texts come from the control itself, so this gives the filtered state and not
        // the stored items.
        for (int i = 0; i < GetCount(); ++i) {
            CString t;
            GetLBText(i, t);
            out.push_back(t.GetString());
        }
        return out;
    }
};

// A hidden host with a combo of three items. The host has to be the combo's parent, because
// notifications sent to it are reflected back to the combo. The combo starts out plain; tests of
// the search behaviour switch it on themselves.
struct ComboTest : ::testing::Test
{
    CWnd host;
    CTestCombo combo;
    void SetUp() override
    {
        ASSERT_TRUE(host.CreateEx(0, nullptr, L"Auswahl", WS_POPUP, 0, 0, 300, 240, nullptr, nullptr));
        // CBS_NOINTEGRALHEIGHT keeps Windows from rounding the list to whole items, so the height
        // set by the filter stays exact.
        ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWN | CBS_NOINTEGRALHEIGHT,
                                 CRect(10, 10, 200, 200), &host, 102));
        for (const wchar_t* item : {L"Alpha", L"alpine", L"Beta"})
            combo.InsertString(-1, item);
    }
    // Destroying the host takes the child window with it while both C++ objects still exist.
    void TearDown() override { host.DestroyWindow(); }
};

} // namespace

TEST_F(ComboTest, SearchComboKeepsDataAndSelectionByItem)
{
    combo.MakeSearchCombo();
    EXPECT_EQ(1, combo.SetItemData(1, 0xA1));
    EXPECT_EQ(-1, combo.SetItemData(-1, 5)) << "stores nothing";
    EXPECT_EQ(0xA1u, combo.GetItemData(1));
    EXPECT_EQ(0u, combo.GetItemData(0)) << "padded with zeros";
    EXPECT_EQ(0u, combo.GetItemData(7));
    // Nothing is selected, so the text searched for is empty and equals none of the items.
    EXPECT_EQ(-1, combo.GetCurSel());
    // Filtered to alpine alone, its first list entry is item 1.
    combo.I_FilterDropdown(L"a*e");
    // The pattern becomes "a*e*". Alpha has no e, and Beta does not begin with a.
    EXPECT_EQ(std::vector<std::wstring>({L"alpine"}), combo.Listed());
    // Index 0 of the filtered list, which GetCurSel has to turn into item 1.
    combo.CComboBox::SetCurSel(0);
    EXPECT_EQ(1, combo.GetCurSel());
    EXPECT_EQ(0xA1u, combo.GetItemData(combo.GetCurSel()));
    combo.ShowDropDown(FALSE);
}

TEST_F(ComboTest, PlainComboPassesDataAndSelectionToTheList)
{
    // Without the search option the data goes to the control, as the direct read on the next line
    // confirms.
    EXPECT_NE(CB_ERR, combo.SetItemData(2, 77));
    EXPECT_EQ(77u, (DWORD)combo.CComboBox::GetItemData(2));
    EXPECT_EQ(77u, combo.GetItemData(2));
    combo.CComboBox::SetCurSel(2);
    EXPECT_EQ(2, combo.GetCurSel());
}

TEST_F(ComboTest, InsertAtAnIndexKeepsTheItemsInListOrderWithTheirData)
{
    combo.MakeSearchCombo();
    // The data is now {0, 11, 22}; entry 0 was only padded.
    combo.SetItemData(1, 11);
    combo.SetItemData(2, 22);
    EXPECT_EQ(1, combo.InsertString(1, L"Mitte"));
    EXPECT_EQ(combo.Listed(), combo.Items());
    EXPECT_EQ(11u, combo.GetItemData(2)) << "alpine's data moved with it";
    EXPECT_EQ(0u, combo.GetItemData(1));
    // Index 9 lies behind the four entries, so the control refuses it and the stored items must
    // not grow either.
    EXPECT_EQ(CB_ERR, combo.InsertString(9, L"weit weg"));
    EXPECT_EQ(4u, combo.Items().size());
    combo.ResetContent();
    EXPECT_TRUE(combo.Items().empty());
    EXPECT_EQ(0, combo.GetCount());
    // Index 2 held 11 before the reset, so the 0 shows that the data went together with the items.
    EXPECT_EQ(0u, combo.GetItemData(2));
}

TEST_F(ComboTest, EditUpdateFromTheParentFiltersAndKeepsTheTypedText)
{
    combo.MakeSearchCombo();
    combo.SetWindowText(L"AL");
    // The notification as the combo sends it; the parent reflects it.
    host.SendMessage(WM_COMMAND, MAKEWPARAM(102, CBN_EDITUPDATE), (LPARAM)combo.GetSafeHwnd());
    EXPECT_EQ(std::vector<std::wstring>({L"Alpha", L"alpine"}), combo.Listed()) << "case is ignored";
    EXPECT_TRUE(combo.Options() & CQorComboBox::OPT_DROPPED) << "the filter opened the list";
    CString text;
    combo.GetWindowText(text);
    EXPECT_STREQ(L"AL", text);
    // The low word is the start of the selection and the high word its end. Both at 2 mean an
    // empty selection with the caret behind "AL".
    DWORD sel = combo.GetEditSel();
    EXPECT_EQ(2, LOWORD(sel));
    EXPECT_EQ(2, HIWORD(sel));
    combo.ShowDropDown(FALSE);
    // Closing the list raises CBN_CLOSEUP, and its handler clears the flag.
    EXPECT_FALSE(combo.Options() & CQorComboBox::OPT_DROPPED);
    // A plain combo does not filter.
    CTestCombo plain;
    ASSERT_TRUE(plain.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, CRect(10, 40, 200, 200), &host, 103));
    for (const wchar_t* item : {L"Alpha", L"Beta"})
        plain.InsertString(-1, item);
    plain.SetWindowText(L"x");
    host.SendMessage(WM_COMMAND, MAKEWPARAM(103, CBN_EDITUPDATE), (LPARAM)plain.GetSafeHwnd());
    // Filtering by "x" would have left an empty list.
    EXPECT_EQ(2, plain.GetCount());
    plain.DestroyWindow();
}

// ---- through the real input path --------------------------------------------

TEST(ScreenQorComboBox, TypingFiltersTheListAndChoosingGivesTheItem)
{
    WINDOW_REQUIRE_SCREEN();
    CWnd host;
    ASSERT_TRUE(host.CreateEx(WS_EX_TOPMOST, nullptr, L"Auswahl", WS_POPUP | WS_VISIBLE | WS_BORDER, 100, 100, 260,
                              200, nullptr, nullptr));
    CTestCombo combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWN | CBS_NOINTEGRALHEIGHT,
                             CRect(10, 10, 200, 180), &host, 102));
    combo.SetFont(CFont::FromHandle((HFONT)::GetStockObject(DEFAULT_GUI_FONT)));
    combo.MakeSearchCombo();
    const DWORD data[] = {0x1001, 0x2002, 0x3003};
    const wchar_t* items[] = {L"Alpha", L"alpine", L"Beta"};
    for (int i = 0; i < 3; ++i) {
        combo.InsertString(-1, items[i]);
        combo.SetItemData(i, data[i]);
    }
    ::SetForegroundWindow(host.GetSafeHwnd());
    // Gives the host time to come to the foreground before real input is sent.
    PumpUntil([] { return false; }, 200);
    COMBOBOXINFO info = {};
    info.cbSize = sizeof(info);
    ASSERT_TRUE(combo.GetComboBoxInfo(&info));
    bool focused = false;
    // A real click may not bring the focus at once, so it is tried up to three times, each with
    // its own wait.
    for (int attempt = 0; attempt < 3 && !focused; ++attempt) {
        ClickReal(info.hwndItem, 10, 5);
        focused = PumpUntil([&] { return ::GetFocus() == info.hwndItem; }, 1500);
    }
    ASSERT_TRUE(focused);

    // The pattern is bound to the start of an item: "l*e" finds nothing although alpine contains
    // an l and a later e. "a*e" has to stay last, because the mouse click after the loop needs
    // alpine as the only entry.
    struct Case
    {
        const wchar_t* typed;
        std::vector<std::wstring> listed;
    } cases[] = {
        {L"al", {L"Alpha", L"alpine"}}, {L"b", {L"Beta"}}, {L"x", {}}, {L"l*e", {}}, {L"a*e", {L"alpine"}},
    };
    for (const Case& c : cases) {
        std::string name(c.typed, c.typed + wcslen(c.typed));
        // What stood in the field is selected, so the typing replaces it.
        combo.SetEditSel(0, -1);
        TypeReal(c.typed);
        EXPECT_TRUE(PumpUntil([&] {
            CString text;
            combo.GetWindowText(text);
            return text == c.typed && combo.Listed() == c.listed;
        })) << name;
        // Pumps on after the match, so that the checks below see a settled list and not a passing
        // state.
        PumpUntil([] { return false; }, 100);
        EXPECT_EQ(c.listed, combo.Listed()) << name;
        EXPECT_TRUE(combo.GetDroppedState()) << name;
        RECT list;
        ::GetWindowRect(info.hwndList, &list);
        // The same sum as in I_FilterDropdown; for "x" only the four edges are left.
        int height = 4 * ::GetSystemMetrics(SM_CYEDGE);
        for (size_t i = 0; i < c.listed.size(); ++i)
            height += combo.GetItemHeight((int)i);
        EXPECT_EQ(height, list.bottom - list.top) << name;
    }

    // alpine chosen with the mouse in the filtered list.
    ClickReal(info.hwndList, 20, combo.GetItemHeight(0) / 2 + 2);
    // The click chooses the entry and closes the list.
    EXPECT_TRUE(PumpUntil([&] { return !combo.GetDroppedState(); }));
    PumpUntil([] { return false; }, 100);
    CString text;
    combo.GetWindowText(text);
    EXPECT_STREQ(L"alpine", text);
    // It was entry 0 of the filtered list but is item 1 of the full one.
    EXPECT_EQ(1, combo.GetCurSel());
    EXPECT_EQ(0x2002u, combo.GetItemData(1));
    EXPECT_FALSE(combo.Options() & CQorComboBox::OPT_DROPPED);

    // The drop-down button lists every item again.
    POINT button = {(info.rcButton.left + info.rcButton.right) / 2, (info.rcButton.top + info.rcButton.bottom) / 2};
    ClickReal(combo.GetSafeHwnd(), button.x, button.y);
    // The mouse button is down while the list opens, which makes OnCbnDropdown put back all three
    // items.
    EXPECT_TRUE(PumpUntil([&] { return combo.GetDroppedState() && combo.GetCount() == 3; }));
    EXPECT_EQ(std::vector<std::wstring>({L"Alpha", L"alpine", L"Beta"}), combo.Listed());
    // The refill selected the item again whose text stood in the field.
    EXPECT_EQ(1, combo.GetCurSel());
    KeyReal(VK_ESCAPE);
    PumpUntil([&] { return !combo.GetDroppedState(); }, 2000);
    host.DestroyWindow();
}
