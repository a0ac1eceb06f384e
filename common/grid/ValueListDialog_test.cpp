/*
 * Opens real dialogs through RunModal and operates them with lambdas while they are running. The
 * lambdas copy texts, rectangles and marks into locals, because the windows are gone when RunModal
 * returns; most checks follow after that, together with the dialog's stored result. Helpers above
 * the tests read the list box, the tree, the grid marks and the colour profile into plain vectors
 * that can be compared in one expectation. Grid lines count from 1 and value indexes from 0, so
 * the same choice appears as two different sets of numbers.
 */
#include <gtest/gtest.h>
#include "ValueListDialog.h"
#include "StockDialogTestUtil.h"

using namespace stockdialogtest;

namespace {

// The dialog's constructor takes a non-const reference, which a temporary can't bind to, so a
// static array is returned. Each call overwrites the texts of the one before; that does no harm to
// a dialog already constructed, because it copies them.
CStringArray& Values(std::initializer_list<const wchar_t*> texts)
{
    static CStringArray values;
    values.RemoveAll();
    for (const wchar_t* t : texts)
        values.Add(t);
    return values;
}

std::vector<std::wstring> ListTexts(HWND list)
{
    std::vector<std::wstring> out;
    int n = (int)::SendMessageW(list, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < n; ++i) {
        // LB_GETTEXT isn't told the buffer size, so test texts must stay below 128 characters
        // including the terminating null.
        wchar_t buffer[128] = {};
        ::SendMessageW(list, LB_GETTEXT, i, (LPARAM)buffer);
        out.push_back(buffer);
    }
    return out;
}

// The tree's items in display order, indented by level.
void Walk(CTreeCtrl& tree, HTREEITEM item, int level, std::vector<std::wstring>& out)
{
    // Visits an item, then its children, then its next sibling. A null item ends the loop at once,
    // so leaves and an empty tree need no check of their own.
    for (; item; item = tree.GetNextSiblingItem(item)) {
        // Two spaces for each level: B below the top-level item A becomes "  B".
        out.push_back(std::wstring(level * 2, L' ') + tree.GetItemText(item).GetString());
        Walk(tree, tree.GetChildItem(item), level + 1, out);
    }
}

// Searches depth first and returns the first item with this text, or null. If two branches hold
// the same name, the one higher up in the tree wins.
HTREEITEM FindItem(CTreeCtrl& tree, HTREEITEM item, const wchar_t* name)
{
    for (; item; item = tree.GetNextSiblingItem(item)) {
        if (tree.GetItemText(item) == name)
            return item;
        if (HTREEITEM found = FindItem(tree, tree.GetChildItem(item), name))
            return found;
    }
    return nullptr;
}

// Every field of a profile, as text, to compare two profiles field by field.
std::vector<std::string> Fields(const CNoxSettings& s)
{
    std::vector<std::string> out;
    // The name goes into the text so that a failed comparison shows which field differs, not just
    // two numbers.
    auto add = [&](const char* name, long long value) { out.push_back(std::string(name) + "=" + std::to_string(value)); };
// The macro uses the member's name both as text and as access. The list below is kept by hand: a
// field added to the profile has to be added here too, or a change to it goes unnoticed.
#define FIELD(f) add(#f, (long long)s.f)
    FIELD(Col_MainBackground);
    FIELD(Col_ClientBackground);
    FIELD(Col_BorderColor);
    FIELD(Col_TextColor);
    FIELD(Col_TextDisabledColor);
    FIELD(Col_LogoTransColor);
    FIELD(Col_LogoBackground);
    FIELD(Col_DisabledTextColor);
    FIELD(Col_MenuPopupColor);
    FIELD(Col_MenuPopupHighlight);
    FIELD(Col_MenuBorderColor);
    FIELD(Col_MenuHighlightColor);
    FIELD(Col_GridSelColor);
    FIELD(Col_GridSelTextColor);
    FIELD(Col_StatusTextColor);
    FIELD(Col_ActiveArea);
    FIELD(Col_InactiveArea);
    FIELD(Col_HighlightTextColor);
    FIELD(Col_Positiv);
    FIELD(Col_Pending);
    FIELD(Col_Negativ);
    FIELD(B_bLogoLeft);
    FIELD(B_bLogoTrans);
    FIELD(B_bLogoFrame);
    // Compares the pointer, not the picture: drawing into the same bitmap would not show up here.
    FIELD(pLogoBitmap);
    FIELD(N_ClientBorder);
    FIELD(N_cyHeader);
    FIELD(N_cxLogo);
    FIELD(N_cyLogo);
    FIELD(N_LogoFrameSize);
    FIELD(DW_StatustextDrawflags);
    FIELD(N_cxLogoDefault);
    FIELD(N_cyLogoDefault);
    FIELD(N_xLogo);
    FIELD(N_yLogo);
#undef FIELD
    return out;
}

} // namespace

// The texts are deliberately out of alphabetical order. A sorting list box would show Anker,
// Motor, Zylinder, and position 2 would then no longer mean Motor.
TEST(ValueListDialog, SingleSelectionKeepsTheGivenOrderAndNeedsAChoice)
{
    CValueListDialog dlg(L"Kennung wählen", L"Bitte wählen Sie eine Kennung aus.",
                         Values({L"Zylinder", L"Anker", L"Motor"}));
    std::vector<std::wstring> shown;
    std::wstring title, prompt;
    bool openAfterEmptyOk = false;
    bool done = false;
    INT_PTR result = RunModal(dlg,
                              {[&] {
                                   shown = ListTexts(Item(dlg, CValueListDialog::IDC_LIST));
                                   title = Text(dlg.GetSafeHwnd());
                                   prompt = Text(Item(dlg, CValueListDialog::IDC_PROMPT));
                                   // Nothing is selected yet, so OnOK finds -1 and returns without
                                   // ending the dialog.
                                   Press(dlg, IDOK);
                                   return true;
                               },
                               [&] {
                                   // Read at the start of the second step, it tells whether the
                                   // dialog outlived the OK without a choice.
                                   openAfterEmptyOk = Shown(dlg);
                                   ::SendMessageW(Item(dlg, CValueListDialog::IDC_LIST), LB_SETCURSEL, 2, 0);
                                   Press(dlg, IDOK);
                                   return true;
                               }},
                              &done);
    EXPECT_TRUE(done);
    EXPECT_EQ(IDOK, result);
    EXPECT_EQ((std::vector<std::wstring>{L"Zylinder", L"Anker", L"Motor"}), shown);
    EXPECT_EQ(L"Kennung wählen", title);
    EXPECT_EQ(L"Bitte wählen Sie eine Kennung aus.", prompt);
    EXPECT_TRUE(openAfterEmptyOk);
    EXPECT_EQ(2, dlg.GetSelection());
}

// B is highlighted when the dialog is cancelled, yet the result stays -1, because the list
// position is read only in OnOK.
TEST(ValueListDialog, CancelLeavesNoSelection)
{
    CValueListDialog dlg(L"T", L"P", Values({L"A", L"B"}));
    INT_PTR result = RunModal(dlg, {[&] {
                                  ::SendMessageW(Item(dlg, CValueListDialog::IDC_LIST), LB_SETCURSEL, 1, 0);
                                  Escape(dlg);
                                  return true;
                              }});
    EXPECT_EQ(IDCANCEL, result);
    EXPECT_EQ(-1, dlg.GetSelection());
}

TEST(ValueListDialog, DoubleClickInTheListChoosesAtOnce)
{
    CValueListDialog dlg(L"T", L"P", Values({L"A", L"B", L"C"}));
    INT_PTR result = RunModal(dlg, {[&] {
                                  // LB_SETCURSEL sends no notification to the parent, so the
                                  // double-click is reported by hand in the form a list box uses:
                                  // control id and code in wParam, window handle in lParam.
                                  HWND list = Item(dlg, CValueListDialog::IDC_LIST);
                                  ::SendMessageW(list, LB_SETCURSEL, 1, 0);
                                  ::SendMessageW(dlg.GetSafeHwnd(), WM_COMMAND,
                                                 MAKEWPARAM(CValueListDialog::IDC_LIST, LBN_DBLCLK), (LPARAM)list);
                                  return true;
                              }});
    EXPECT_EQ(IDOK, result);
    EXPECT_EQ(1, dlg.GetSelection());
}

// Both values share the branch A, so the two paths give three items. A carries the data 0, B 1 and
// C 2; choosing C must therefore return index 1.
TEST(ValueListDialog, TreeModeChoosesOnlyLeaves)
{
    CValueListDialog dlg(L"Pfad", L"Bitte wählen Sie einen Eintrag.", Values({L"A\\B", L"A\\C"}), nullptr, nullptr,
                         false, true);
    std::vector<std::wstring> items;
    // The flags start with the opposite of what is expected, so a step that doesn't run makes the
    // test fail.
    bool listVisible = true, treeVisible = false, openAfterBranchOk = false;
    bool done = false;
    INT_PTR result = RunModal(dlg,
                              {[&] {
                                   CTreeCtrl& tree = *dlg.GetTreeCtrl();
                                   Walk(tree, tree.GetRootItem(), 0, items);
                                   listVisible = Visible(Item(dlg, CValueListDialog::IDC_LIST));
                                   treeVisible = Visible(Item(dlg, CValueListDialog::IDC_TREE));
                                   // A has children, so OK must be refused and the dialog must
                                   // still be open in the next step.
                                   tree.SelectItem(FindItem(tree, tree.GetRootItem(), L"A"));
                                   Press(dlg, IDOK);
                                   return true;
                               },
                               [&] {
                                   openAfterBranchOk = Shown(dlg);
                                   CTreeCtrl& tree = *dlg.GetTreeCtrl();
                                   HTREEITEM c = FindItem(tree, tree.GetRootItem(), L"C");
                                   // Expands A and scrolls if necessary; an item inside a
                                   // collapsed branch has no rectangle to click on.
                                   tree.EnsureVisible(c);
                                   tree.SelectItem(c);
                                   RECT r;
                                   // TRUE asks for the rectangle of the text alone, so the point 2
                                   // pixels inside it hits the label and not the empty rest of the
                                   // line.
                                   tree.GetItemRect(c, &r, TRUE);
                                   LPARAM at = MAKELPARAM(r.left + 2, (r.top + r.bottom) / 2);
                                   // The tree reports NM_DBLCLK, the dialog starts its 50 ms
                                   // timer, and OnOK runs from there. No OK button is pressed in
                                   // this step.
                                   tree.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, at);
                                   tree.SendMessage(WM_LBUTTONUP, 0, at);
                                   return true;
                               }},
                              &done);
    EXPECT_TRUE(done);
    EXPECT_EQ(IDOK, result);
    EXPECT_EQ((std::vector<std::wstring>{L"A", L"  B", L"  C"}), items);
    EXPECT_FALSE(listVisible);
    EXPECT_TRUE(treeVisible);
    EXPECT_TRUE(openAfterBranchOk);
    EXPECT_EQ(1, dlg.GetSelection());
}

namespace {

std::vector<int> Marks(CListGrid* grid)
{
    std::vector<int> lines;
    for (int line = 1; line < grid->GetRows(); ++line)
        if (grid->GetCheckboxCheck(0, line))
            lines.push_back(line);
    return lines;
}

// Returns zero-based value indexes, each one less than the line Marks reports for the same value.
// The words are widened to int so that both helpers can be compared with the same kind of list.
std::vector<int> Selection(CValueListDialog& dlg)
{
    CWordArray words;
    dlg.GetSelectedItems(words);
    std::vector<int> out;
    for (int i = 0; i < (int)words.GetSize(); ++i)
        out.push_back(words[i]);
    return out;
}

} // namespace

TEST(ValueListDialog, MultipleSelectionShowsTheInitialMarksAndAllSelectsEverything)
{
    CValueListDialog dlg(L"Kennungen", L"Bitte wählen Sie die Kennungen aus.",
                         Values({L"0x181", L"0x281", L"0x381", L"0x481"}), nullptr, nullptr, true);
    CWordArray initial;
    initial.Add(0);
    initial.Add(2);
    // Has to come before RunModal, as the grid takes over the preset marks only while it is being
    // filled.
    dlg.SetSelectedItems(initial);
    std::vector<int> marks, marksAfterAll;
    std::vector<std::wstring> texts;
    bool listVisible = true, allVisible = false, noneVisible = false, gridVisible = false;
    RECT grid = {}, list = {};
    int width0 = 0;
    bool done = false;
    INT_PTR result = RunModal(dlg,
                              {[&] {
                                   CListGrid* g = dlg.GetListGrid();
                                   marks = Marks(g);
                                   for (int line = 1; line < g->GetRows(); ++line)
                                       texts.push_back(g->GetCellString(1, line).GetString());
                                   listVisible = Visible(Item(dlg, CValueListDialog::IDC_LIST));
                                   allVisible = Visible(Item(dlg, CValueListDialog::IDC_SELECTALL));
                                   noneVisible = Visible(Item(dlg, CValueListDialog::IDC_SELECTNONE));
                                   gridVisible = Visible(Item(dlg, CValueListDialog::IDC_GRID));
                                   grid = ClientRect(Item(dlg, CValueListDialog::IDC_GRID));
                                   list = ClientRect(Item(dlg, CValueListDialog::IDC_LIST));
                                   width0 = g->GetCellWidth(0);
                                   Click(Item(dlg, CValueListDialog::IDC_SELECTALL));
                                   return true;
                               },
                               [&] {
                                   marksAfterAll = Marks(dlg.GetListGrid());
                                   Click(Item(dlg, IDOK));
                                   return true;
                               }},
                              &done);
    EXPECT_TRUE(done);
    EXPECT_EQ(IDOK, result);
    EXPECT_EQ((std::vector<int>{1, 3}), marks);
    EXPECT_EQ((std::vector<std::wstring>{L"0x181", L"0x281", L"0x381", L"0x481"}), texts);
    EXPECT_FALSE(listVisible);
    EXPECT_TRUE(allVisible);
    EXPECT_TRUE(noneVisible);
    EXPECT_TRUE(gridVisible);
    // The grid is created over the hidden list box and takes its place, so the upper left corners
    // must agree.
    EXPECT_EQ(list.left, grid.left);
    EXPECT_EQ(list.top, grid.top);
    EXPECT_EQ(24, width0);
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), marksAfterAll);
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3}), Selection(dlg));
}

// OK with no mark at all still ends with IDOK, unlike single selection, where a missing choice
// keeps the dialog open. The preset indexes 0 and 2 must not survive.
TEST(ValueListDialog, MultipleSelectionNoneGivesAnEmptySelection)
{
    CValueListDialog dlg(L"T", L"P", Values({L"A", L"B", L"C", L"D"}), nullptr, nullptr, true);
    CWordArray initial;
    initial.Add(0);
    initial.Add(2);
    dlg.SetSelectedItems(initial);
    INT_PTR result = RunModal(dlg, {[&] {
                                        Click(Item(dlg, CValueListDialog::IDC_SELECTNONE));
                                        return true;
                                    },
                                    [&] {
                                        Press(dlg, IDOK);
                                        return true;
                                    }});
    EXPECT_EQ(IDOK, result);
    EXPECT_TRUE(Selection(dlg).empty());
}

TEST(ValueListDialog, MultipleSelectionTakesTheMarksAsTheyStandAtOk)
{
    CValueListDialog dlg(L"T", L"P", Values({L"A", L"B", L"C"}), nullptr, nullptr, true);
    dlg.SelectAllItems();
    RunModal(dlg, {[&] {
                 dlg.GetListGrid()->SetCheckboxCheck(0, 2, false);
                 Press(dlg, IDOK);
                 return true;
             }});
    EXPECT_EQ((std::vector<int>{0, 2}), Selection(dlg));
}

// Makes the window 100 wider and 50 higher. Only the header's width may follow; its height is
// fixed when the dialog opens, and the grid is fitted to the list box, which doesn't move.
TEST(ValueListDialog, WiderWindowWidensTheHeaderOnly)
{
    CValueListDialog dlg(L"T", L"P", Values({L"A", L"B"}), nullptr, nullptr, true);
    RECT frameBefore = {}, frameAfter = {}, gridBefore = {}, gridAfter = {}, okBefore = {}, okAfter = {};
    RECT client = {};
    RunModal(dlg, {[&] {
                 frameBefore = ClientRect(Item(dlg, CNoxMainAppWindow::FRAME_ID));
                 gridBefore = ClientRect(Item(dlg, CValueListDialog::IDC_GRID));
                 okBefore = ClientRect(Item(dlg, IDOK));
                 RECT w;
                 ::GetWindowRect(dlg.GetSafeHwnd(), &w);
                 ::SetWindowPos(dlg.GetSafeHwnd(), nullptr, 0, 0, w.right - w.left + 100, w.bottom - w.top + 50,
                                SWP_NOMOVE | SWP_NOZORDER);
                 ::GetClientRect(dlg.GetSafeHwnd(), &client);
                 // SetWindowPos sends WM_SIZE before it returns, so the new positions can be read
                 // in the same step.
                 frameAfter = ClientRect(Item(dlg, CNoxMainAppWindow::FRAME_ID));
                 gridAfter = ClientRect(Item(dlg, CValueListDialog::IDC_GRID));
                 okAfter = ClientRect(Item(dlg, IDOK));
                 Press(dlg, IDCANCEL);
                 return true;
             }});
    EXPECT_EQ(client.right, frameAfter.right);
    EXPECT_EQ(frameBefore.bottom, frameAfter.bottom);
    // Together with the check against the client width this shows that the header spanned the
    // whole width before the change as well.
    EXPECT_EQ(frameBefore.right + 100, frameAfter.right);
    // The list box, and the grid over it, and the buttons keep their places.
    EXPECT_EQ(gridBefore.left, gridAfter.left);
    EXPECT_EQ(gridBefore.top, gridAfter.top);
    EXPECT_EQ(gridBefore.right, gridAfter.right);
    EXPECT_EQ(okBefore.left, okAfter.left);
    EXPECT_EQ(okBefore.top, okAfter.top);
}

// Opens the same dialog in the plain and in the tablet layout and compares the differences, so the
// expectations don't depend on the absolute sizes in the dialog template.
TEST(ValueListDialog, TabletLayoutAndMinimumTrackingSize)
{
    struct Layout
    {
        RECT window, ok, cancel;
        LOGFONTW font;
        // Filled by sending WM_GETMINMAXINFO directly, which shows the limits without dragging the
        // window border.
        MINMAXINFO minmax;
    };
    auto run = [](bool tablet) {
        Layout l = {};
        CValueListDialog dlg(L"T", L"P", Values({L"A", L"B"}), nullptr, nullptr, false, false, tablet);
        RunModal(dlg, {[&] {
                     ::GetWindowRect(dlg.GetSafeHwnd(), &l.window);
                     l.ok = ClientRect(Item(dlg, IDOK));
                     l.cancel = ClientRect(Item(dlg, IDCANCEL));
                     HFONT font = (HFONT)::SendMessageW(Item(dlg, CValueListDialog::IDC_LIST), WM_GETFONT, 0, 0);
                     ::GetObjectW(font, sizeof(l.font), &l.font);
                     ::SendMessageW(dlg.GetSafeHwnd(), WM_GETMINMAXINFO, 0, (LPARAM)&l.minmax);
                     Press(dlg, IDCANCEL);
                     return true;
                 }});
        return l;
    };
    Layout plain = run(false), tablet = run(true);
    auto w = [](const RECT& r) { return r.right - r.left; };
    auto h = [](const RECT& r) { return r.bottom - r.top; };
    EXPECT_EQ(h(plain.window) + 30, h(tablet.window));
    EXPECT_EQ(w(plain.window), w(tablet.window));
    // OK moves 120 to the left but grows by only 60, so its right edge ends 60 further left.
    // Cancel moves and grows by 60 and keeps its right edge.
    EXPECT_EQ(plain.ok.left - 120, tablet.ok.left);
    EXPECT_EQ(plain.ok.top, tablet.ok.top);
    EXPECT_EQ(w(plain.ok) + 60, w(tablet.ok));
    EXPECT_EQ(h(plain.ok) + 30, h(tablet.ok));
    EXPECT_EQ(plain.cancel.left - 60, tablet.cancel.left);
    EXPECT_EQ(w(plain.cancel) + 60, w(tablet.cancel));
    EXPECT_EQ(h(plain.cancel) + 30, h(tablet.cancel));
    // The sign matters: -20 sets the height of the characters, +20 would set the height of the
    // whole cell.
    EXPECT_EQ(-20, tablet.font.lfHeight);
    EXPECT_EQ(FW_BOLD, tablet.font.lfWeight);
    EXPECT_NE(FW_BOLD, plain.font.lfWeight);
    // The opening size is the smallest the user can make the window.
    EXPECT_EQ(w(plain.window), plain.minmax.ptMinTrackSize.x);
    EXPECT_EQ(h(plain.window), plain.minmax.ptMinTrackSize.y);
    // The tablet minimum contains the extra 30 of height, because the dialog measures itself after
    // the layout has grown.
    EXPECT_EQ(w(tablet.window), tablet.minmax.ptMinTrackSize.x);
    EXPECT_EQ(h(tablet.window), tablet.minmax.ptMinTrackSize.y);
}

TEST(ValueListDialog, CallersLookIsWornButNotChanged)
{
    CNoxSettings look;
    look.Col_MainBackground = RGB(0x20, 0x40, 0x60);
    look.Col_BorderColor = RGB(0xE0, 0x10, 0x10);
    // Without a logo bitmap InitNox writes 60 and 40 into the frame's copy of these fields.
    // Starting from 200 and 80 makes a write to the caller's profile visible in the comparison.
    look.N_cxLogoDefault = 200;
    look.N_cyLogoDefault = 80;
    std::vector<std::string> before = Fields(look);
    COLORREF background = 0;
    int header = 0;
    RECT frame = {};
    CValueListDialog dlg(L"T", L"P", Values({L"A", L"B"}), nullptr, &look);
    RunModal(dlg, {[&] {
                 background = dlg.GetDialogBkColor();
                 header = dlg.GetHeaderHeight();
                 frame = ClientRect(Item(dlg, CNoxMainAppWindow::FRAME_ID));
                 Press(dlg, IDCANCEL);
                 return true;
             }});
    EXPECT_EQ(before, Fields(look));
    EXPECT_EQ(RGB(0x20, 0x40, 0x60), background);
    // The dialog keeps the caller's pointer; only its header frame works on a copy.
    EXPECT_EQ(&look, dlg.GetLook());
    // No logo bitmap: 40 plus the logo frame twice.
    EXPECT_EQ(40 + 2 * look.N_LogoFrameSize, header);
    // Holds as long as the list box begins below the full header; InitNox would otherwise cut the
    // header to end above it.
    EXPECT_EQ(header, frame.bottom - frame.top);
}

// Compares with a freshly constructed profile instead of fixed colours, so the test stays valid
// when the defaults change.
TEST(ValueListDialog, WithoutALookItWearsTheDefaultColours)
{
    CNoxSettings defaults;
    COLORREF background = 0;
    CValueListDialog dlg(L"T", L"P", Values({L"A"}));
    RunModal(dlg, {[&] {
                 background = dlg.GetDialogBkColor();
                 Press(dlg, IDCANCEL);
                 return true;
             }});
    EXPECT_EQ(defaults.Col_MainBackground, background);
    EXPECT_NE(nullptr, dlg.GetLook());
}

TEST(ValueListDialog, OkTextReplacesTheButtonCaption)
{
    CValueListDialog dlg(L"T", L"P", Values({L"A"}));
    // Only stores the text; InitNox puts it on the button while the dialog opens, so a call after
    // that would not change the caption.
    dlg.SetOkButtonText(L"Übernehmen");
    std::wstring caption;
    RunModal(dlg, {[&] {
                 caption = Text(Item(dlg, IDOK));
                 Press(dlg, IDCANCEL);
                 return true;
             }});
    EXPECT_EQ(L"Übernehmen", caption);
}
