// The tree grid's presentation and copying: check boxes and icons set from
// code, the title cell's press-area bit, ancestry, copying and moving an
// item with its subtree (order kept, refused into itself), and the grid's
// own copy of one cell's content.
#include "GridTestUtil.h"
#include "QorGrid.h"
#include "WindowTestUtil.h"
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

// Target of inserting and moving at the top level, and the id the title cell reports. It is not
// the same as 0, which stands for no item.
const UINT kRoot = (UINT)-1;

std::string Narrow(const CString& text)
{
    std::string out;
    for (int i = 0; i < text.GetLength(); ++i)
        out += (char)(text[i] < 128 ? text[i] : '?');
    return out;
}

// Counts the calls of the check hook, so a test can show that CheckItem from code does not reach
// it.
class CountingGrid : public CQorGrid
{
public:
    int checks = 0;
    void GridTreeItemCheck(UINT) override { ++checks; }
};

struct TreeOps : public ::testing::Test
{
    gridtest::HiddenHost host;
    CountingGrid grid;
    std::map<std::string, UINT> ids;

    void SetUp() override
    {
        ASSERT_TRUE(host.Attach(grid));
        grid.CreateTable(2, 1);
        grid.ModifyToStandardTreeGrid();
    }
    // With no second text the cell in row 1 is left as inserted. The texts given by Build repeat
    // the label in lower case so that Shape shows whether a copy took the whole line, not just the
    // tree cell.
    UINT Add(const char* label, UINT target, bool asChild, const wchar_t* second = nullptr)
    {
        const int line = grid.InsertTreeItem(CString(label), target, asChild);
        if (second)
            grid.SetCellText(1, line, second);
        return ids[label] = grid.GetItemID(line);
    }
    UINT Id(const char* label) { return ids.at(label); }
    // Lines 1.. as "label level height|text of row 1".
    std::vector<std::string> Shape()
    {
        std::vector<std::string> out;
        for (int y = 1; y < grid.GetRows(); ++y) {
            const GRIDTREEITEM item = grid.GetTreeItem(0, y);
            out.push_back(Narrow(item.text) + " " + std::to_string(item.level) + " " +
                          std::to_string(grid.GetCellHeight(y)) + "|" + Narrow(grid.GetCellString(1, y)));
        }
        return out;
    }
    // The whole tree as ids and labels, to see that nothing changed.
    std::vector<std::string> Snapshot()
    {
        // Shape alone would miss an item replaced by another of the same label; the added
        // "id>parent id" entries show it.
        std::vector<std::string> out = Shape();
        for (int y = 1; y < grid.GetRows(); ++y)
            out.push_back(std::to_string(grid.GetItemID(y)) + ">" + std::to_string(grid.GetTreeItem(0, y).parentId));
        return out;
    }
    // A (B1 (C), B2, B3), Z; A and B1 expanded.
    void Build()
    {
        Add("A", kRoot, false, L"a");
        Add("Z", kRoot, false, L"z");
        Add("B1", Id("A"), true, L"b1");
        Add("B2", Id("B1"), false, L"b2");
        Add("B3", Id("B2"), false, L"b3");
        Add("C", Id("B1"), true, L"c");
        // B1 is expanded before A, so the expansion of A finds it open and shows C too.
        grid.ExpandItem(Id("B1"), true);
        grid.ExpandItem(Id("A"), true);
    }
};

TEST_F(TreeOps, CopyKeepsTheChildrenInTheirOrderAtEveryLevel)
{
    Build();
    ASSERT_EQ(Shape(), (std::vector<std::string>{"A 0 20|a", "B1 1 20|b1", "C 2 20|c", "B2 1 20|b2", "B3 1 20|b3",
                                                  "Z 0 20|z"}));
    ASSERT_TRUE(grid.CopyTreeItem(Id("A"), Id("Z"), false, 0));
    EXPECT_EQ(Shape(), (std::vector<std::string>{"A 0 20|a", "B1 1 20|b1", "C 2 20|c", "B2 1 20|b2", "B3 1 20|b3",
                                                  "Z 0 20|z", "A 0 20|a", "B1 1 20|b1", "C 2 20|c", "B2 1 20|b2",
                                                  "B3 1 20|b3"}));
    // The copies are items of their own, below the new A.
    const UINT copy = grid.GetItemID(7);
    EXPECT_NE(copy, Id("A"));
    EXPECT_TRUE(grid.GetTreeExpanded(copy));
    EXPECT_EQ(grid.GetTreeItem(0, 8).parentId, copy);
    EXPECT_EQ(grid.GetTreeItem(0, 11).parentId, copy);
    EXPECT_EQ(grid.GetTreeItem(0, 9).parentId, grid.GetItemID(8));
}

TEST_F(TreeOps, CopyAsChildOfAnItemAboveTheSource)
{
    Build();
    // B2 under Z's first place: Z has no children; the copy goes below Z.
    ASSERT_TRUE(grid.CopyTreeItem(Id("B1"), Id("Z"), true, 0));
    EXPECT_EQ(Shape(), (std::vector<std::string>{"A 0 20|a", "B1 1 20|b1", "C 2 20|c", "B2 1 20|b2", "B3 1 20|b3",
                                                  "Z 0 20|z", "B1 1 0|b1", "C 2 0|c"}))
        << "Z is collapsed: the copies are hidden";
    grid.ExpandItem(Id("Z"), true);
    EXPECT_EQ(grid.GetCellHeight(7), 20);
    EXPECT_EQ(grid.GetCellHeight(8), 20) << "the copy of B1 kept its expanded state";
}

TEST_F(TreeOps, MoveOntoTheItemOrIntoItsSubtreeIsRefused)
{
    Build();
    const std::vector<std::string> before = Snapshot();
    // The targets are the item itself or lie in its subtree. Placing A as a sibling of C counts as
    // well, since the copy would become a child of B1, which is part of A.
    struct Case
    {
        const char* item;
        const char* target;
        bool asChild;
    } cases[] = {{"A", "A", true}, {"A", "A", false}, {"A", "B1", true}, {"A", "C", false},
                 {"B1", "C", true}, {"B1", "B1", false}};
    for (const Case& c : cases) {
        EXPECT_FALSE(grid.MoveTreeItem(Id(c.item), Id(c.target), c.asChild)) << c.item << " onto " << c.target;
        EXPECT_FALSE(grid.CopyTreeItem(Id(c.item), Id(c.target), c.asChild, 0)) << c.item << " onto " << c.target;
        EXPECT_EQ(Snapshot(), before) << c.item << " onto " << c.target;
    }
    EXPECT_FALSE(grid.MoveTreeItem(Id("A"), 4711, true)) << "unknown target";
    EXPECT_FALSE(grid.MoveTreeItem(4711, Id("A"), true)) << "unknown item";
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(TreeOps, MoveTakesTheSubtreeInItsOrder)
{
    Build();
    ASSERT_TRUE(grid.MoveTreeItem(Id("A"), Id("Z"), false));
    EXPECT_EQ(Shape(), (std::vector<std::string>{"Z 0 20|z", "A 0 20|a", "B1 1 20|b1", "C 2 20|c", "B2 1 20|b2",
                                                  "B3 1 20|b3"}));
    // A move to the top level (the root as target) is allowed.
    const UINT c = grid.GetItemID(4);
    ASSERT_TRUE(grid.MoveTreeItem(c, kRoot, false));
    EXPECT_EQ(Shape().back(), "C 0 20|c");
}

TEST_F(TreeOps, ChildpathFollowsTheParents)
{
    Build();
    struct Case
    {
        // The ancestor is looked for above the item, so an item is not in its own path. The root
        // is an ancestor even of id 0, while 0 or an unknown id as the ancestor gives false.
        UINT item, ancestor;
        bool expected;
    } cases[] = {{Id("C"), Id("A"), true}, {Id("C"), Id("B1"), true}, {Id("C"), kRoot, true},
                 {0, kRoot, true},         {Id("A"), Id("C"), false}, {Id("C"), Id("B2"), false},
                 {Id("C"), Id("C"), false}, {Id("C"), 0, false},     {Id("C"), 4711, false},
                 {Id("B2"), Id("Z"), false}};
    for (const Case& c : cases)
        EXPECT_EQ(grid.IsItemInChildpath(c.item, c.ancestor), c.expected) << c.item << " in " << c.ancestor;
}

TEST_F(TreeOps, CheckBoxesAndIconsFromCode)
{
    Build();
    grid.ShowTreeCheckbox(Id("B1"), true);
    EXPECT_TRUE((ULONGLONG)grid.GetCellStyleEx(0, 2) & QGSX_TREECHECK);
    grid.CheckItem(Id("B1"), true);
    EXPECT_TRUE(grid.GetTreeItem(Id("B1")).checked);
    EXPECT_EQ(grid.checks, 0) << "checking from code calls no hook";
    grid.ShowTreeCheckbox(Id("B1"), false);
    EXPECT_FALSE((ULONGLONG)grid.GetCellStyleEx(0, 2) & QGSX_TREECHECK);

    HICON red = ::SolidIcon(RGB(255, 0, 0)), blue = ::SolidIcon(RGB(0, 0, 255));
    grid.SetTreeIcons(Id("C"), red, blue);
    EXPECT_TRUE((ULONGLONG)grid.GetCellStyleEx(0, 3) & QGSX_TREEICON);
    EXPECT_EQ(grid.GetTreeItem(Id("C")).selectedIcon, red);
    EXPECT_EQ(grid.GetTreeItem(Id("C")).normalIcon, blue);
    // Row 1 has no items: nothing changes, not even the style.
    const __int64 style = grid.GetCellStyleEx(1, 3);
    // This form takes a cell instead of an id. It must not create an item in row 1, which the null
    // pointer below confirms.
    grid.SetTreeIcon(1, 3, red, blue);
    EXPECT_EQ(grid.GetCellStyleEx(1, 3), style);
    EXPECT_EQ(grid.GetTreeItemPointer(1, 3), nullptr);
    ::DestroyIcon(red);
    ::DestroyIcon(blue);

    // From here on a newly inserted item gets the icon bit by itself, without a call of
    // SetTreeIcons.
    grid.SetShowTreeGridSelect(true);
    const int line = grid.InsertTreeItem(L"N", kRoot, false);
    EXPECT_TRUE((ULONGLONG)grid.GetCellStyleEx(0, line) & QGSX_TREEICON);
}

TEST_F(TreeOps, TitlePressAreasAndLinesAtTheRoot)
{
    Build();
    EXPECT_FALSE(grid.GetTreeStateControlEnabled());
    grid.SetTreeStateControlEnabled(true);
    EXPECT_TRUE(grid.GetTreeStateControlEnabled());
    // Bit 38 of the extended style, so the test needs the 64-bit value; cut to 32 bits it would
    // read as 0.
    EXPECT_TRUE((ULONGLONG)grid.GetCellStyleEx(0, 0) & 0x4000000000ull);
    grid.SetTreeStateControlEnabled(false);
    EXPECT_FALSE(grid.GetTreeStateControlEnabled());
    // A has the later top-level sibling Z.
    EXPECT_TRUE(grid.HasLineAtLevel(0, 1));
    EXPECT_FALSE(grid.HasLineAtLevel(0, 6));
    grid.SetTreeLinesAtRoot(false);
    for (int y = 0; y < grid.GetRows(); ++y)
        EXPECT_FALSE(grid.HasLineAtLevel(0, y)) << y;
    // A grid without a table has no title cell to read the bit from and answers false.
    CQorGrid empty;
    EXPECT_FALSE(empty.GetTreeStateControlEnabled());
}

TEST_F(TreeOps, CopyCellContentTakesLookTextSelectionAndEnabledFlag)
{
    Build();
    grid.SetCellText(1, 2, L"eins\nzwei\ndrei");
    grid.SetCellBkColor(1, 2, RGB(1, 2, 3));
    grid.SetCellTextColor(1, 2, RGB(4, 5, 6));
    grid.SetCellFrameColor(1, 2, RGB(7, 8, 9));
    grid.SetCellStyle(1, 2, 0x123);
    grid.SetCellStyleEx(1, 2, QGSX_BOLD);
    grid.SetCurSel(1, 2, 2);
    grid.GetCellPointer(1, 2)->SetFlag(QGF_ENABLED, false);
    grid.CopyCellContent(1, 2, 1, 4);
    CQorGridCell* to = grid.GetCellPointer(1, 4);
    EXPECT_EQ(gridtest::Lines(to), (std::vector<std::wstring>{L"eins", L"zwei", L"drei"}));
    EXPECT_EQ(grid.GetCellBkColor(1, 4), RGB(1, 2, 3));
    EXPECT_EQ(grid.GetCellTextColor(1, 4), RGB(4, 5, 6));
    EXPECT_EQ(grid.GetCellFrameColor(1, 4), RGB(7, 8, 9));
    EXPECT_EQ(grid.GetCellStyle(1, 4), 0x123u);
    EXPECT_EQ((ULONGLONG)grid.GetCellStyleEx(1, 4), QGSX_BOLD);
    EXPECT_EQ(grid.GetCurSel(1, 4), 2);
    EXPECT_FALSE(to->IsFlagSet(QGF_ENABLED));
    // A selection beyond the copied lines becomes -1.
    grid.SetCellText(1, 3, L"x\ny\nz");
    grid.SetCurSel(1, 3, 2);
    grid.SetCellText(1, 3, L"nur");
    // Setting a shorter text leaves the old selection at 2; it is the copy that turns it into -1.
    ASSERT_EQ(grid.GetCurSel(1, 3), 2);
    grid.CopyCellContent(1, 3, 1, 4);
    EXPECT_EQ(gridtest::Lines(to), (std::vector<std::wstring>{L"nur"}));
    EXPECT_EQ(grid.GetCurSel(1, 4), -1);
    // The flag comes from the source both times: the first copy had cleared it here, this one sets
    // it again.
    EXPECT_TRUE(to->IsFlagSet(QGF_ENABLED));
    grid.CopyCellContent(1, 3, 5, 40);  // nothing outside the table
}

TEST_F(TreeOps, PressOnTheExpandBoxAndDoubleClickToggle)
{
    Build();
    // Collapsing changes line heights and adds or removes no lines, so this pointer and the line
    // numbers hold for the whole test.
    CQorGridCell* a = grid.GetCellPointer(0, 1);
    // A is at level 0: its box spans 3 .. 12 in both directions.
    a->LButtonDown(0, CPoint(14, 7));
    EXPECT_TRUE(grid.GetTreeExpanded(Id("A"))) << "beside the box";
    a->LButtonDown(0, CPoint(7, 7));
    EXPECT_FALSE(grid.GetTreeExpanded(Id("A")));
    EXPECT_EQ(grid.GetCellHeight(2), 0);
    // A corner of the box: both limits, 3 and 12, belong to it.
    a->LButtonDown(0, CPoint(3, 12));
    EXPECT_TRUE(grid.GetTreeExpanded(Id("A")));
    EXPECT_EQ(grid.GetCellHeight(2), 20);
    // B1 is at level 1: its box lies 20 further right.
    grid.GetCellPointer(0, 2)->LButtonDown(0, CPoint(27, 7));
    EXPECT_FALSE(grid.GetTreeExpanded(Id("B1")));
    EXPECT_EQ(grid.GetCellHeight(3), 0);

    // Z has no children and so no box.
    grid.GetCellPointer(0, 6)->LButtonDown(0, CPoint(7, 7));
    EXPECT_FALSE(grid.GetTreeExpanded(Id("Z")));

    // x = 80 lies well outside the box; a double click there toggles just as a press on the box
    // does.
    a->LButtonDblClk(0, CPoint(80, 10));
    EXPECT_FALSE(grid.GetTreeExpanded(Id("A")));
    a->LButtonDblClk(0, CPoint(80, 10));
    EXPECT_TRUE(grid.GetTreeExpanded(Id("A")));
    // Z has no children, and an item that may not change stays as it is.
    grid.GetCellPointer(0, 6)->LButtonDblClk(0, CPoint(80, 10));
    EXPECT_FALSE(grid.GetTreeExpanded(Id("Z")));
    grid.SetItemNoExpandStateChange(Id("A"), true);
    a->LButtonDblClk(0, CPoint(80, 10));
    a->LButtonDown(0, CPoint(7, 7));
    EXPECT_TRUE(grid.GetTreeExpanded(Id("A")));
}

TEST_F(TreeOps, ItemUnderAScreenPoint)
{
    Build();
    grid.SetCellHeight(0, 20);
    grid.Redraw();
    CPoint at(40, 20 * 3 + 10);  // line 3 (C), drawing-window coordinates
    grid.GetGridWnd()->ClientToScreen(&at);
    EXPECT_EQ(grid.GetTreeItemUnderMouse(false, &at), Id("C"));
    CPoint title(40, 10);
    grid.GetGridWnd()->ClientToScreen(&title);
    EXPECT_EQ(grid.GetTreeItemUnderMouse(false, &title), kRoot);
    CPoint outside(-500, -500);
    EXPECT_EQ(grid.GetTreeItemUnderMouse(false, &outside), 0u);
    CQorGrid windowless;
    EXPECT_EQ(windowless.GetTreeItemUnderMouse(false, &at), 0u);
}

TEST_F(TreeOps, LabelEditOpensOnTheItemsCellAndRenamesThePath)
{
    Build();
    grid.EditTreeLabel(4711);
    EXPECT_EQ(CQorGridCell::GetActiveCell(), nullptr) << "no item, no editor";
    grid.EditTreeLabel(Id("C"));
    CQorGridCell* cell = grid.GetCellPointer(0, 3);
    CQorGridEdit* editor = cell->GetEditPointer();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(cell->GetStyleEx() & QGSX_SINGLELINE);
    EXPECT_EQ(editor->GetText(), CString(L"C"));
    editor->SetText(L"Kühlung");
    // Ends the label edit by writing the text into the item, so the path is found under the new
    // label in both directions, by id and by text. The editor itself is closed further down.
    cell->EndEditLabel();
    EXPECT_EQ(grid.GetTreeItemPath(Id("C"), true), CString(L"A\\B1\\Kühlung"));
    EXPECT_EQ(grid.GetTreeItem(CString(L"A\\B1\\Kühlung")).id, Id("C"));
    cell->CloseEdit(false);
}

} // namespace
