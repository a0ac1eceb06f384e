// The tree grid's structure: inserting, finding, walking, expanding,
// collapsing and deleting items, levels, children and paths, read back from
// the lines (labels, levels, heights) the grid holds afterwards.
#include "GridTestUtil.h"
#include "QorGrid.h"
#include "TestMsgSequence.h"
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// The id of the root item that the title cell holds. It is the parent id of top-level items, and
// as an insertion target with asChild false it appends at the top level: A and then F inserted
// this way stand in that order.
const UINT kRoot = (UINT)-1;

// Characters from 128 up become '?', so the shapes compare as plain ASCII. "Zündung" would read
// "Z?ndung", which is why labels with umlauts are compared as CString.
std::string Narrow(const CString& text)
{
    std::string out;
    for (int i = 0; i < text.GetLength(); ++i)
        out += (char)(text[i] < 128 ? text[i] : '?');
    return out;
}

// The parent the hooks report to, as a pane owning a tree grid would.
class SpyParent : public CWnd
{
public:
    TestMsgSequence seq;
    // Filled by Add once the new id is known, so the sequence can read "expand A". An id not
    // entered yet would be recorded with an empty label, as operator[] creates one.
    std::map<UINT, std::string> names;
    enum { WM_EXPANDSTATE = WM_APP + 61 };

protected:
    // wParam is the item's id, lParam nonzero for expand. The parent just records; whether the
    // change goes ahead is decided by the hook's return value.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_EXPANDSTATE) {
            seq.Add(std::string(lParam ? "expand " : "collapse ") + names[(UINT)wParam]);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// A tree grid that asks its parent before every change of an expand state
// and refuses the ids listed.
class SpyTreeGrid : public CQorGrid
{
public:
    std::set<UINT> refuse;
    // SendMessage returns after the parent has recorded the request, so the sequence has the order
    // in which the grid asks. A refused request is recorded too, before false is returned.
    bool GridTreeChangeExpandState(int, int, UINT id, bool expand) override
    {
        if (CWnd* parent = GetParent())
            parent->SendMessage(SpyParent::WM_EXPANDSTATE, id, expand ? 1 : 0);
        return refuse.count(id) == 0;
    }
};

// The grid is a child window of the spy, which is how GetParent in the hook finds it. Members are
// destroyed in reverse order, so the grid object goes before its parent object.
struct TreeGrid : public ::testing::Test
{
    SpyParent parent;
    SpyTreeGrid grid;
    std::map<std::string, UINT> ids;

    void SetUp() override
    {
        ASSERT_TRUE(parent.CreateEx(0, nullptr, L"Baum", WS_OVERLAPPEDWINDOW, 0, 0, 500, 400, nullptr, nullptr));
        ASSERT_TRUE(grid.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 480, 360), &parent, 4711));
        // The first index runs across and is called a row here, the second is the line: two cells
        // across and the title line alone. GetRows, in contrast, counts lines.
        grid.CreateTable(2, 1);
        grid.ModifyToStandardTreeGrid();
    }
    void TearDown() override
    {
        // gtest runs TearDown even after a failed ASSERT in SetUp, so either window may be
        // missing. The child goes first because destroying the parent would destroy it as well.
        if (grid.GetSafeHwnd())
            grid.DestroyWindow();
        if (parent.GetSafeHwnd())
            parent.DestroyWindow();
    }
    // Inserts and remembers the new item under its label.
    UINT Add(const char* label, UINT target, bool asChild)
    {
        const int line = grid.InsertTreeItem(CString(label), target, asChild);
        // The returned line shifts when something is inserted or deleted above it; the id does
        // not, so the id is what the tests keep. Reusing a label overwrites its entry in ids.
        const UINT id = grid.GetItemID(line);
        ids[label] = id;
        parent.names[id] = label;
        return id;
    }
    UINT Id(const char* label) { return ids.at(label); }
    // Lines 1.. as "label level height", the title line left out.
    std::vector<std::string> Shape()
    {
        std::vector<std::string> out;
        for (int y = 1; y < grid.GetRows(); ++y) {
            const GRIDTREEITEM item = grid.GetTreeItem(0, y);
            // The height tells whether a line shows: 20 for a visible item, 0 for one hidden below
            // a collapsed parent. Hidden items keep their lines and so appear here too.
            out.push_back(Narrow(item.text) + " " + std::to_string(item.level) + " " +
                          std::to_string(grid.GetCellHeight(y)));
        }
        return out;
    }
    // A (B (C (D)), E), F: A and B expanded, C collapsed.
    void BuildFour()
    {
        Add("A", kRoot, false);
        Add("F", kRoot, false);
        Add("B", Id("A"), true);
        Add("C", Id("B"), true);
        Add("D", Id("C"), true);
        Add("E", Id("C"), false);
        grid.ExpandItem(Id("B"), true);
        // With false B stays marked as expanded, and the expansion of A below relies on that to
        // show C and E. With true, as in the next tests, the mark would be cleared.
        grid.CollapsItem(Id("B"), false);
        grid.ExpandItem(Id("A"), true);
    }
};

TEST_F(TreeGrid, FirstItemOfAFreshTreeGrid)
{
    EXPECT_TRUE(grid.getTreeGrid());
    const int line = grid.InsertTreeItem(L"A", kRoot, false);
    EXPECT_EQ(line, 1);
    const GRIDTREEITEM item = grid.GetTreeItem(0, 1);
    EXPECT_EQ(item.level, 0);
    EXPECT_EQ(item.parentId, kRoot);
    EXPECT_GE(item.id, 4096u);
    EXPECT_EQ(item.text, CString(L"A"));
    EXPECT_EQ(grid.GetCellHeight(1), 20);
    EXPECT_EQ(grid.GetCellStyle(0, 1), 0x10420u);
    EXPECT_EQ((ULONGLONG)grid.GetCellStyleEx(0, 1), 0x11600ull);
    EXPECT_EQ(grid.GetTreeItem(0, 0).id, kRoot) << "the title line holds the root";
    EXPECT_EQ(grid.FindItem(item.id), 1);
    EXPECT_EQ(grid.GetTreeItem(item.id).text, CString(L"A"));
}

TEST_F(TreeGrid, ChildOfACollapsedItemShowsWhenItIsExpanded)
{
    const UINT a = Add("A", kRoot, false);
    const UINT b = Add("B", a, true);
    EXPECT_EQ(grid.FindItem(b), 2);
    EXPECT_EQ(grid.GetCellHeight(2), 0);
    EXPECT_EQ(grid.GetTreeItemLevel(b), 1);
    EXPECT_EQ(grid.GetParentItem(b), a);
    grid.ExpandItem(a, true);
    EXPECT_EQ(grid.GetCellHeight(2), 20);
    EXPECT_TRUE(grid.GetTreeExpanded(a));
    grid.CollapsItem(a, true);
    EXPECT_EQ(grid.GetCellHeight(2), 0);
    EXPECT_FALSE(grid.GetTreeExpanded(a));
    EXPECT_EQ(grid.GetCellHeight(1), 20) << "the item's own line stays";
}

TEST_F(TreeGrid, SiblingGoesAfterTheWholeSubtreeAndChildFirst)
{
    BuildFour();
    EXPECT_EQ(Shape(), (std::vector<std::string>{"A 0 20", "B 1 20", "C 2 20", "D 3 0", "E 2 20", "F 0 20"}));
    // A sibling of B (whose subtree holds C and D) lands before F.
    Add("G", Id("B"), false);
    // A child of A becomes its first child.
    Add("H", Id("A"), true);
    EXPECT_EQ(Shape(), (std::vector<std::string>{"A 0 20", "H 1 20", "B 1 20", "C 2 20", "D 3 0", "E 2 20",
                                                  "G 1 20", "F 0 20"}));
    EXPECT_EQ(grid.GetParentItem(Id("G")), Id("A"));
    // H, B, C, D, E and G: the whole subtree without A itself, the hidden D included.
    EXPECT_EQ(grid.GetDownlineCount(Id("A")), 6);
    EXPECT_EQ(grid.GetDownlineCount(Id("F")), 0);
}

TEST_F(TreeGrid, UnknownTargetThrowsAndTheAppendingFormGivesMinusOne)
{
    Add("A", kRoot, false);
    bool thrown = false;
    try {
        grid.InsertTreeItem(L"X", 12345, true);
    } catch (CInvalidArgException* e) {
        thrown = true;
        // MFC exceptions caught by pointer are released with Delete, not with the delete operator.
        e->Delete();
    }
    EXPECT_TRUE(thrown);
    EXPECT_EQ(grid.InsertTreeItem(L"X", 12345, true, true), -1);
    EXPECT_EQ(grid.GetRows(), 2) << "no line was added";
}

TEST_F(TreeGrid, AppendingPutsTheNewItemAfterTheLastChildsSubtree)
{
    BuildFour();
    const int line = grid.InsertTreeItem(L"X", Id("B"), true, true);
    EXPECT_EQ(line, 6) << "after E, the last child of B";
    EXPECT_EQ(grid.GetTreeItem(0, line).parentId, Id("B"));
    EXPECT_EQ(grid.GetTreeItem(0, line).level, 2);
    // Without children the appended item is the first child.
    const int first = grid.InsertTreeItem(L"Y", Id("F"), true, true);
    EXPECT_EQ(first, grid.FindItem(Id("F")) + 1);
    EXPECT_EQ(grid.GetTreeItem(0, first).level, 1);
}

TEST_F(TreeGrid, ExpandingShowsExpandedChildrenButNotAPartCollapsedBelow)
{
    BuildFour();
    grid.CollapsItem(Id("A"), true);
    EXPECT_EQ(Shape(), (std::vector<std::string>{"A 0 20", "B 1 0", "C 2 0", "D 3 0", "E 2 0", "F 0 20"}));
    grid.ExpandItem(Id("A"), true);
    // B is expanded, so C and E show; C is collapsed, so D stays hidden.
    EXPECT_EQ(Shape(), (std::vector<std::string>{"A 0 20", "B 1 20", "C 2 20", "D 3 0", "E 2 20", "F 0 20"}));
}

TEST_F(TreeGrid, HooksReachTheParentInOrderAndARefusalKeepsThatChildHidden)
{
    const UINT a = Add("A", kRoot, false);
    const UINT b1 = Add("B1", a, true);
    Add("B2", b1, false);
    Add("C", b1, true);
    grid.ExpandItem(b1, true);
    grid.CollapsItem(a, true);
    parent.seq.Clear();
    grid.refuse.insert(b1);
    grid.ExpandItem(a, true);
    // B2, which has no children, is not asked for. The refusal of B1 leaves C at 0 while B1's own
    // line and B2 appear.
    EXPECT_TRUE(parent.seq.Matches({"expand A", "expand B1"}));
    EXPECT_EQ(Shape(), (std::vector<std::string>{"A 0 20", "B1 1 0", "C 2 0", "B2 1 20"}));
    parent.seq.Clear();
    grid.refuse.insert(a);
    grid.CollapsItem(a, true);
    EXPECT_TRUE(parent.seq.Matches({"collapse A"}));
    EXPECT_TRUE(grid.GetTreeExpanded(a)) << "refused: nothing changed";
    EXPECT_EQ(grid.GetCellHeight(4), 20);
}

// The flag is looked at before the hook is called, and clearing it lets the same ExpandItem call
// through.
TEST_F(TreeGrid, AnItemThatMayNotChangeIsNeitherExpandedNorCollapsed)
{
    const UINT a = Add("A", kRoot, false);
    Add("B", a, true);
    grid.SetItemNoExpandStateChange(a, true);
    EXPECT_TRUE(grid.GetItemNoExpandStateChange(a));
    parent.seq.Clear();
    grid.ExpandItem(a, true);
    EXPECT_EQ(grid.GetCellHeight(2), 0);
    EXPECT_FALSE(grid.GetTreeExpanded(a));
    EXPECT_TRUE(parent.seq.Matches({})) << "not even asked";
    grid.SetItemNoExpandStateChange(a, false);
    grid.ExpandItem(a, true);
    EXPECT_EQ(grid.GetCellHeight(2), 20);
}

// FindItem makes the item it finds the current one, and a successful step moves it on. With true
// the walk skips lines of height 0, with false it takes them in: from E at 5 it goes to the hidden
// D at 4, then to C at 3.
TEST_F(TreeGrid, NextAndPreviousWalkFromTheCurrentItem)
{
    BuildFour();
    // Lines: A B C D(hidden) E F.
    ASSERT_EQ(grid.FindItem(Id("C")), 3);
    EXPECT_EQ(grid.GetNextItem(true), 5) << "D is hidden";
    EXPECT_EQ(grid.GetPreviousItem(false), 4);
    EXPECT_EQ(grid.GetPreviousItem(false), 3);
    ASSERT_EQ(grid.FindItem(Id("F")), 6);
    EXPECT_EQ(grid.GetNextItem(true), -1);
    EXPECT_EQ(grid.GetPreviousItem(true), 5) << "the current item stayed F";
    ASSERT_EQ(grid.FindItem(Id("A")), 1);
    EXPECT_EQ(grid.GetPreviousItem(false), -1) << "the title line is no item";
    EXPECT_EQ(grid.FindItem(999), -1);
    // Had A stayed current, this would give 2; the failed search has left no item to start from.
    EXPECT_EQ(grid.GetNextItem(false), -1);
}

TEST_F(TreeGrid, DeleteRemovesExactlyTheSubtree)
{
    BuildFour();
    grid.DeleteItem(Id("B"));
    EXPECT_EQ(Shape(), (std::vector<std::string>{"A 0 20", "F 0 20"}));
    EXPECT_EQ(grid.FindItem(Id("D")), -1);
    grid.DeleteItem(12345);
    EXPECT_EQ(grid.GetRows(), 3);
    grid.RemoveAllItems();
    EXPECT_EQ(grid.GetRows(), 1) << "the title line stays";
}

TEST_F(TreeGrid, PathsOfLabels)
{
    const UINT a = Add("A", kRoot, false);
    const UINT b = Add("B", a, true);
    const UINT c = Add("C", b, true);
    EXPECT_EQ(grid.GetTreeItemPath(c, false), CString(L"A\\B\\C"));
    EXPECT_EQ(grid.GetTreeItemPath(a, true), CString(L"A"));
    EXPECT_EQ(grid.GetTreeItemPath(999, true), CString());
    EXPECT_EQ(grid.GetTreeItem(CString(L"A\\B\\C")).id, c);
    // A second child B of A, after the first: the later one is taken.
    const UINT b2 = Add("B", b, false);
    EXPECT_EQ(grid.GetTreeItem(CString(L"A\\B")).id, b2);
    // The search settles on the last B at its level and does not go back to the first one, which
    // does have a C. Id 0 stands for no item.
    EXPECT_EQ(grid.GetTreeItem(CString(L"A\\B\\C")).id, 0u) << "the later B has no C";
    EXPECT_EQ(grid.GetTreeItem(CString(L"a")).id, 0u) << "labels compare with case";
    EXPECT_EQ(grid.GetTreeItem(CString()).id, 0u);
}

TEST_F(TreeGrid, LevelsChildrenAndUserData)
{
    BuildFour();
    CDWordArray found;
    grid.FindLevelItems(0, &found);
    ASSERT_EQ(found.GetSize(), 2);
    EXPECT_EQ(found.GetAt(0), Id("A"));
    EXPECT_EQ(found.GetAt(1), Id("F"));
    // The call replaces what the array held: the size stays 2 instead of growing to 4.
    grid.GetDirectChildItems(kRoot, &found);
    ASSERT_EQ(found.GetSize(), 2);
    EXPECT_EQ(found.GetAt(1), Id("F"));
    grid.GetDirectChildItems(Id("B"), &found);
    ASSERT_EQ(found.GetSize(), 2);
    EXPECT_EQ(found.GetAt(0), Id("C"));
    EXPECT_EQ(found.GetAt(1), Id("E"));
    EXPECT_EQ(grid.GetDirectChildCount(Id("F")), 0);
    EXPECT_EQ(grid.GetTreeItemLevel(999u), -1);
    EXPECT_EQ(grid.GetParentItem(999), 0u);
    int data = 7;
    grid.SetTreeGridUserData(Id("D"), &data);
    EXPECT_EQ(grid.GetTreeGridUserData(Id("D")), &data);
    EXPECT_EQ(grid.GetTreeGridUserData(999), nullptr);
    // SetTreeItem keeps id and parent.
    GRIDTREEITEM item = grid.GetTreeItem(Id("E"));
    item.text = L"Zündung";
    item.id = 1;
    item.parentId = 2;
    grid.SetTreeItem(Id("E"), item);
    EXPECT_EQ(grid.GetTreeItem(0, 5).text, CString(L"Zündung"));
    EXPECT_EQ(grid.GetTreeItem(0, 5).parentId, Id("B"));
    // Addressed by row and line, since this call does change the id. The entry for E in ids is out
    // of date afterwards.
    grid.ChangeTreeItemID(0, 5, 77);
    EXPECT_EQ(grid.FindItem(77), 5);
}

TEST_F(TreeGrid, LeftAndRightKeysCollapseAndExpand)
{
    const UINT a = Add("A", kRoot, false);
    Add("B", a, true);
    // The keys go through the same hook as ExpandItem and CollapsItem, as the recorded sequence
    // shows.
    grid.GridKeyRight(0, 1);
    EXPECT_TRUE(grid.GetTreeExpanded(a));
    EXPECT_EQ(grid.GetCellHeight(2), 20);
    grid.GridKeyLeft(0, 1);
    EXPECT_FALSE(grid.GetTreeExpanded(a));
    EXPECT_EQ(grid.GetCellHeight(2), 0);
    EXPECT_TRUE(parent.seq.Matches({"expand A", "collapse A"}));
}

TEST_F(TreeGrid, PresetGivesTitleCellsTheirLook)
{
    CQorGrid plain;
    gridtest::HiddenHost host;
    ASSERT_TRUE(host.Attach(plain));
    plain.CreateTable(3, 3);
    plain.SetAutoSortRows(true);
    plain.ModifyToStandardTreeGrid();
    // A tree keeps its order: the preset switches the title sort off.
    EXPECT_FALSE(plain.GetAutoSortRows());
    EXPECT_FALSE(plain.GetCellPointer(1, 0)->GetSortable());
    EXPECT_EQ(plain.GetCellBkColor(1, 0), ::GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(plain.GetCellTextColor(1, 0), ::GetSysColor(COLOR_BTNTEXT));
    EXPECT_EQ(plain.GetCellStyle(1, 0) & 0x3FCu, 0u);
    EXPECT_EQ(plain.GetCellStyle(1, 0) & 0x41000000u, 0x41000000u);
    // Masked with both flags, the title of row 0 shows QGSX_ENDELLIPSIS alone, while that of row 2
    // below also has QGSX_MOVE_X.
    EXPECT_EQ((ULONGLONG)plain.GetCellStyleEx(0, 0) & (QGSX_ENDELLIPSIS | QGSX_MOVE_X), QGSX_ENDELLIPSIS);
    EXPECT_EQ((ULONGLONG)plain.GetCellStyleEx(2, 0) & (QGSX_ENDELLIPSIS | QGSX_MOVE_X), QGSX_ENDELLIPSIS | QGSX_MOVE_X);
    EXPECT_EQ(plain.GetCellStyle(0, 2), 0x10420u);
    int rows = 0, lines = 0;
    plain.GetFrozen(rows, lines);
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(lines, 1);
    EXPECT_TRUE(plain.GetLineSelect());
    EXPECT_EQ(plain.GetSelectionColor(), ::GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(plain.GetTreeItem(0, 0).id, kRoot);
}

TEST_F(TreeGrid, QuickTreeReadsTheStoredCellsAndRefusesBadIndexes)
{
    BuildFour();
    EXPECT_EQ(grid.GetTreeItemPointer(0, 99), nullptr);
    EXPECT_EQ(grid.GetTreeItem(0, 99).id, 0u);
    EXPECT_EQ(grid.GetTreeItemLevel(0, 99), -1);
    // Asking for the level creates the item in a cell of row 1, so the pointer in the next check
    // is no longer null.
    EXPECT_EQ(grid.GetTreeItemLevel(1, 2), 0) << "a cell without an item gets one";
    EXPECT_NE(grid.GetTreeItemPointer(1, 2), nullptr);
    grid.SetQuickTree(true);
    // In quick mode a line outside the table throws, where the same call returned null before.
    EXPECT_THROW(grid.GetTreeItemPointer(0, 99), CInvalidArgException*);
    EXPECT_EQ(grid.FindItem(Id("E")), 5);
    EXPECT_EQ(grid.GetTreeItemPath(Id("D"), true), CString(L"A\\B\\C\\D"));
    grid.CollapsItem(Id("A"), true);
    EXPECT_EQ(grid.GetCellHeight(5), 0);
}

} // namespace
