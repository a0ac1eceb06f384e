/*
 * Drives a real tree control inside a visible parent window and checks the path, copy, check-box
 * and drawing functions of CTreeCtrlHelper on it. A path is a chain of item texts joined by
 * backslashes; the tests build their trees with InsertItem and read them back as paths, item data
 * or state bits. Check-box clicks and owner drawing travel as messages to the parent, which
 * records them and, for drawing, calls back into the tree. The fixture creates the parent before
 * the tree, and Pump delivers queued messages before a test looks at the outcome.
 */
#include "CmnPch.h"
#include "TreeCtrlHelper.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Both ids lie in the WM_APP range, clear of the system's messages, and must differ because
// WindowProc tells click from draw by the id alone.
const UINT WM_TEST_CHECKCLICK = WM_APP + 20;
const UINT WM_TEST_DRAW = WM_APP + 21;

std::string Narrow(const CString& s) { return s.ToNarrow(CP_UTF8); }

// The window that receives the tree's messages: it records them and answers
// check-box clicks with the reply the test set.
class CTreeReceiver : public CWnd
{
public:
    // Answer to the next check-box click. The click test expects 1 to end checked, 0 to end
    // unchecked and 2 to leave the state as it was.
    LRESULT m_nReply = 1;
    std::vector<std::string> m_Log;
    int m_nDrawn = 0;
    // Not owned. SetUp fills it once the tree exists; the click branch dereferences it without a
    // check, so it must be set before the click id is given to the tree.
    CTreeCtrlHelper* m_pTree = nullptr;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The clicked item arrives as a handle in lParam. Logging its text instead of the handle
        // lets a test compare against plain strings.
        if (message == WM_TEST_CHECKCLICK) {
            m_Log.push_back("click " + Narrow(m_pTree->GetItemText((HTREEITEM)lParam)));
            return m_nReply;
        }
        // The draw request carries its notification header and result pointer in the struct.
        // Handing both on to OwnerDrawItem lets the tree do the painting, while this window
        // chooses only the colour.
        if (message == WM_TEST_DRAW) {
            CTreeCtrlHelper::TREECTRL_DRAWINFO* info = (CTreeCtrlHelper::TREECTRL_DRAWINFO*)lParam;
            m_nDrawn++;
            info->pTreeCtrl->OwnerDrawItem((NMHDR*)info->pHeader, info->pResult, RGB(0, 0, 128));
            return 0;
        }
        // Everything else needs the default handling, which also covers the tree's ordinary
        // notifications to its parent.
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Gives each test a fresh parent and an empty tree. m_Parent is declared before m_Tree, so the C++
// objects go in the reverse order, child first, just as TearDown does with the windows.
class TreeCtrlHelperTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal assertion in SetUp keeps the test body from running, so the tests may take both
        // windows for granted. The window is visible because the drawing test reads pixels back.
        ASSERT_TRUE(m_Parent.CreateEx(0, nullptr, L"Baum", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(20, 20, 420, 420),
                                      nullptr, 0));
        // TVS_CHECKBOXES supplies the state icon that the click test aims at; without it the hit
        // test there could not report TVHT_ONITEMSTATEICON.
        ASSERT_TRUE(m_Tree.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES |
                                      TVS_LINESATROOT | TVS_CHECKBOXES,
                                  CRect(0, 0, 380, 380), &m_Parent, 100));
        m_Parent.m_pTree = &m_Tree;
    }
    void TearDown() override
    {
        m_Tree.DestroyWindow();
        m_Parent.DestroyWindow();
    }
    // Dispatches what is waiting in the thread's queue and returns as soon as it is empty; it does
    // not wait for messages still to come.
    void Pump()
    {
        MSG msg;
        // The limit of 50 ends the loop even if handling one message keeps producing another, such
        // as a paint request that is raised again and again.
        for (int i = 0; i < 50 && ::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); i++) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
    CTreeReceiver m_Parent;
    CTreeCtrlHelper m_Tree;
};

// Flattens a tree into lines of path and item data, such as "Projekt\Seite 1\Symbol A=11", in the
// order GetChildItems delivers them. Two trees with equal lists agree in texts, nesting, order and
// data.
std::vector<std::string> AllPaths(CTreeCtrl* tree)
{
    CArray<HTREEITEM, HTREEITEM> items;
    // The true makes the search go down through the levels, so inner items get a line of their own
    // as well as the leaves.
    CTreeCtrlHelper::GetChildItems(tree, TVI_ROOT, items, true);
    std::vector<std::string> out;
    for (INT_PTR i = 0; i < items.GetSize(); i++)
        out.push_back(Narrow(CTreeCtrlHelper::GetPath(tree, items[i], false)) + "=" +
                      std::to_string(tree->GetItemData(items[i])));
    return out;
}

} // namespace

TEST_F(TreeCtrlHelperTest, PathInsertAndLookup)
{
    HTREEITEM c = CTreeCtrlHelper::InsertItem(&m_Tree, L"a\\b\\c", TVI_ROOT);
    ASSERT_NE(c, nullptr);
    // One call creates the missing levels a, b and c, hence three items, and returns the deepest.
    EXPECT_EQ(m_Tree.GetCount(), 3u);
    // Inserting an existing path finds its items again: the same handle comes back and the count
    // stays at 3.
    EXPECT_EQ(CTreeCtrlHelper::InsertItem(&m_Tree, L"a\\b\\c", TVI_ROOT), c);
    // Empty segments are skipped, so leading, doubled and trailing backslashes still leave a, b
    // and c.
    EXPECT_EQ(CTreeCtrlHelper::InsertItem(&m_Tree, L"\\a\\\\b\\c\\", TVI_ROOT), c);
    EXPECT_EQ(m_Tree.GetCount(), 3u);
    EXPECT_EQ(Narrow(CTreeCtrlHelper::GetPath(&m_Tree, c, false)), "a\\b\\c");
    // With true the top-level text is left off the path.
    EXPECT_EQ(Narrow(CTreeCtrlHelper::GetPath(&m_Tree, c, true)), "b\\c");
    // With no segment to insert, the start item itself is the result.
    EXPECT_EQ(CTreeCtrlHelper::InsertItem(&m_Tree, L"", TVI_ROOT), TVI_ROOT);

    // Below the item a, a path that starts with a names a itself.
    HTREEITEM a = m_Tree.GetRootItem();
    HTREEITEM x = CTreeCtrlHelper::InsertItem(&m_Tree, L"a\\x", a);
    EXPECT_EQ(m_Tree.GetParentItem(x), a);
    EXPECT_EQ(Narrow(CTreeCtrlHelper::GetPath(&m_Tree, x, false)), "a\\x");
    // Texts compare case-sensitively.
    HTREEITEM upper = CTreeCtrlHelper::InsertItem(&m_Tree, L"A\\b", TVI_ROOT);
    // "A" does not match "a", so a second top-level branch with its own b appears.
    EXPECT_NE(m_Tree.GetParentItem(upper), a);

    // The path is resolved below the start item, so "b\c" from a leads to the c made above. The
    // last argument decides what happens to a missing level: false returns null, true creates it.
    EXPECT_EQ(CTreeCtrlHelper::GetTreePathItem(&m_Tree, L"b\\c", a, 0, false), c);
    EXPECT_EQ(CTreeCtrlHelper::GetTreePathItem(&m_Tree, L"b\\missing", a, 0, false), nullptr);
    HTREEITEM made = CTreeCtrlHelper::GetTreePathItem(&m_Tree, L"b\\new", a, 0, true);
    ASSERT_NE(made, nullptr);
    // An item created on this route is marked with 0xFFFFFFFF as its data, unlike a copy made by
    // CopyBranch, whose data is 0.
    EXPECT_EQ(m_Tree.GetItemData(made), 0xFFFFFFFFu);
    EXPECT_EQ(Narrow(CTreeCtrlHelper::GetPath(&m_Tree, made, false)), "a\\b\\new");

    // The second item is the ancestor to look for on the way up from the first. An item counts as
    // part of its own path, and swapping the two arguments changes the answer.
    EXPECT_TRUE(CTreeCtrlHelper::IsElementOfPath(&m_Tree, c, a));
    EXPECT_TRUE(CTreeCtrlHelper::IsElementOfPath(&m_Tree, a, a));
    EXPECT_FALSE(CTreeCtrlHelper::IsElementOfPath(&m_Tree, a, c));

    m_Tree.SetItemData(c, 77);
    EXPECT_EQ(CTreeCtrlHelper::SelectItemByData(&m_Tree, 77, TVI_ROOT), c);
    EXPECT_EQ(m_Tree.GetSelectedItem(), c);
    // Selecting an item opens its parents, so b must be expanded now. Masking the returned state
    // again isolates the one bit of interest.
    EXPECT_TRUE(m_Tree.GetItemState(m_Tree.GetParentItem(c), TVIS_EXPANDED) & TVIS_EXPANDED);
    EXPECT_EQ(CTreeCtrlHelper::SelectItemByData(&m_Tree, 78, TVI_ROOT), nullptr);

    // The null control does nothing.
    EXPECT_EQ(CTreeCtrlHelper::InsertItem(nullptr, L"a", TVI_ROOT), nullptr);
    EXPECT_EQ(Narrow(CTreeCtrlHelper::GetPath(nullptr, c, false)), "");
}

TEST_F(TreeCtrlHelperTest, GetChildItemsAndSelectItem)
{
    HTREEITEM c = CTreeCtrlHelper::InsertItem(&m_Tree, L"a\\b\\c", TVI_ROOT);
    HTREEITEM y = CTreeCtrlHelper::InsertItem(&m_Tree, L"x\\y", TVI_ROOT);
    CArray<HTREEITEM, HTREEITEM> items;
    // A first entry placed by hand shows whether a call appends to the array or replaces it.
    items.Add(y);
    CTreeCtrlHelper::GetChildItems(&m_Tree, TVI_ROOT, items, true);
    // The recursive call adds a, b, c, x and y behind the entry already there, so y is now in the
    // array twice.
    EXPECT_EQ(items.GetSize(), 1 + 5);
    EXPECT_EQ(items[0], y); // kept, the rest appended
    CTreeCtrlHelper::GetChildItems(&m_Tree, TVI_ROOT, items, false);
    // Without recursion the array is emptied first: only the top-level items a and x remain, not 6
    // + 2 entries.
    EXPECT_EQ(items.GetSize(), 2);

    CTreeCtrlHelper::SelectItem(&m_Tree, c, true);
    EXPECT_EQ(m_Tree.GetSelectedItem(), c);
    // Only the first top-level item's branch is searched.
    CTreeCtrlHelper::SelectItem(&m_Tree, y, false);
    // y lies under x, the second top-level item, so the call does not reach it: the selection
    // stays on c and x stays closed.
    EXPECT_EQ(m_Tree.GetSelectedItem(), c);
    EXPECT_FALSE(m_Tree.GetItemState(m_Tree.GetParentItem(y), TVIS_EXPANDED) & TVIS_EXPANDED);
}

TEST_F(TreeCtrlHelperTest, WalkCallsBackOncePerItem)
{
    struct Walk
    {
        // The callback is a plain function pointer and cannot capture anything, so the log travels
        // through the untyped parameter and is cast back here.
        static void Record(CTreeCtrl* tree, HTREEITEM item, LPVOID param)
        {
            auto* log = (std::vector<std::string>*)param;
            // The walk also reports a null item, for which there is no text to fetch.
            log->push_back(item ? Narrow(tree->GetItemText(item)) : std::string("(null)"));
        }
    };
    std::vector<std::string> log;
    CTreeCtrlHelper::InsertItem(&m_Tree, L"one", TVI_ROOT);
    CTreeCtrlHelper::InsertItem(&m_Tree, L"two", TVI_ROOT);
    CTreeCtrlHelper::WorkOnAllItems(&m_Tree, &Walk::Record, &log);
    // The null call comes before the first item.
    EXPECT_EQ(log, (std::vector<std::string>{"(null)", "one", "two"}));
    log.clear();
    // "one" exists already, so only "inner" and "deep" are new.
    CTreeCtrlHelper::InsertItem(&m_Tree, L"one\\inner\\deep", TVI_ROOT);
    CTreeCtrlHelper::WorkOnAllItems(&m_Tree, &Walk::Record, &log);
    // Parents come before their children, and a whole branch is finished before the next sibling:
    // "deep" precedes "two".
    EXPECT_EQ(log, (std::vector<std::string>{"(null)", "one", "inner", "deep", "two"}));
    CTreeCtrlHelper::WorkOnAllItems(&m_Tree, nullptr, &log);
    // The log was not cleared, so the 5 entries are those of the previous walk; a null callback
    // adds none.
    EXPECT_EQ(log.size(), 5u);
}

TEST_F(TreeCtrlHelperTest, CheckBoxesWithTheReceiversReplies)
{
    HTREEITEM first = CTreeCtrlHelper::InsertItem(&m_Tree, L"first", TVI_ROOT);
    HTREEITEM second = CTreeCtrlHelper::InsertItem(&m_Tree, L"second", TVI_ROOT);
    EXPECT_FALSE(m_Tree.GetCheck(first));
    EXPECT_TRUE(m_Tree.GetCheckboxActive(first));
    m_Tree.SetCheck(second, true, false);
    EXPECT_TRUE(m_Tree.GetCheck(second));
    // Check state and active state are independent: switching the box off must not clear the check
    // set just before.
    m_Tree.SetCheckboxActive(second, false, true);
    EXPECT_FALSE(m_Tree.GetCheckboxActive(second));
    EXPECT_TRUE(m_Tree.GetCheck(second));
    m_Tree.SetCheckboxActive(second, true, false);
    EXPECT_TRUE(m_Tree.GetCheckboxActive(second));

    CRect label;
    ASSERT_TRUE(m_Tree.GetItemRect(first, &label, TRUE));
    // The state icon sits directly left of the label, so 8 pixels left of the text at mid-height
    // should land in the box. The hit test below confirms this before any click relies on it.
    CPoint box(label.left - 8, label.CenterPoint().y);
    UINT hit = 0;
    ASSERT_EQ(m_Tree.HitTest(box, &hit), first);
    ASSERT_TRUE(hit & TVHT_ONITEMSTATEICON);
    // The release is queued first: the control's own button handling waits
    // for it to tell a click from a drag.
    auto click = [&](CPoint p) {
        m_Tree.PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
        m_Tree.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
        // Clears what the click left in the queue, so that one click cannot spill into the next.
        Pump();
    };

    // Without a receiver the click flips the state.
    click(box);
    EXPECT_TRUE(m_Tree.GetCheck(first));
    click(box);
    EXPECT_FALSE(m_Tree.GetCheck(first));

    // Receiver and message id are both set here; from now on the reply decides the new state in
    // place of the flip.
    m_Tree.SetMessageReceiver(&m_Parent);
    m_Tree.SetMsgIdCheckboxClick(WM_TEST_CHECKCLICK);
    // The steps start from unchecked. Reply 2 is tried once while checked and once while
    // unchecked, which shows that it keeps either state.
    struct Step
    {
        LRESULT reply;
        bool expect;
    } steps[] = {{1, true}, {2, true}, {0, false}, {2, false}, {1, true}};
    for (const Step& s : steps) {
        m_Parent.m_nReply = s.reply;
        click(box);
        EXPECT_EQ(m_Tree.GetCheck(first), s.expect) << "reply " << s.reply;
    }
    // One message arrived for each of the five clicks, naming the item that was hit.
    EXPECT_EQ(m_Parent.m_Log, std::vector<std::string>(5, "click first"));
    // A click on the label is no check-box click.
    click(CPoint(label.left + 3, label.CenterPoint().y));
    // The log still holds 5 entries, yet the click did reach the control, since it selected the
    // item.
    EXPECT_EQ(m_Parent.m_Log.size(), 5u);
    EXPECT_EQ(m_Tree.GetSelectedItem(), first);

    m_Tree.Reset();
    EXPECT_EQ(m_Tree.GetCount(), 0u);
}

TEST_F(TreeCtrlHelperTest, TextExchangeRoundTrip)
{
    struct Row
    {
        const wchar_t* path;
        DWORD_PTR data;
    } rows[] = {{L"Projekt\\Seite 1\\Symbol A", 11}, {L"Projekt\\Seite 1\\Symbol B", 12},
                {L"Projekt\\Seite 2", 0},            {L"Bibliothek\\Gr\u00fc\u00dfe", 21}};
    // InsertItem returns the last item of the path, so the data lands on that item and not on the
    // levels above it.
    for (const Row& r : rows)
        m_Tree.SetItemData(CTreeCtrlHelper::InsertItem(&m_Tree, r.path, TVI_ROOT), r.data);
    std::vector<std::string> before = AllPaths(&m_Tree);

    CNoxTree items;
    CTreeCtrlHelper::GetTree(&m_Tree, items, nullptr, false);
    // The four rows share their upper levels: Projekt, Seite 1, Symbol A, Symbol B, Seite 2,
    // Bibliothek and the item below it make 7.
    EXPECT_EQ(items.GetTotalCount(), 7);
    // Paths in the exported tree start with "Root", a node that is not counted in the 7.
    CNoxTree::NOX_TREE_ITEM* b = items.GetFirstPathItem(CNoxString("Root\\Projekt\\Seite 1\\Symbol B"));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ((DWORD_PTR)b->m_pData, 12u);

    CTreeCtrlHelper other;
    ASSERT_TRUE(other.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), &m_Parent, 101));
    // This item must be gone after SetTree, which replaces the contents; otherwise the comparison
    // with the earlier list fails.
    CTreeCtrlHelper::InsertItem(&other, L"stale", TVI_ROOT);
    CTreeCtrlHelper::SetTree(&other, items);
    EXPECT_EQ(AllPaths(&other), before);

    // Items with data left out keep lending their texts to the paths below.
    CTreeCtrlHelper::GetTree(&m_Tree, items, nullptr, true);
    // Symbol A carries 11 and is left out, whereas Seite 2 carries 0 and stays.
    EXPECT_EQ(items.GetFirstPathItem(CNoxString("Root\\Projekt\\Seite 1\\Symbol A")), nullptr);
    CNoxTree::NOX_TREE_ITEM* page = items.GetFirstPathItem(CNoxString("Root\\Projekt\\Seite 2"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->m_pData, nullptr);

    // From a start item: its own text heads the paths.
    CTreeCtrlHelper::GetTree(&m_Tree, items, m_Tree.GetRootItem(), false);
    // Projekt, Seite 1, its two symbols and Seite 2 make 5. The Bibliothek branch is not included,
    // and nothing from the earlier exports into the same object is left.
    EXPECT_EQ(items.GetTotalCount(), 5);
    EXPECT_NE(items.GetFirstPathItem(CNoxString("Root\\Projekt\\Seite 2")), nullptr);
    // The second tree is a local object, so its window is taken down before the object goes out of
    // scope.
    other.DestroyWindow();
}

TEST_F(TreeCtrlHelperTest, CopyAndMoveBranches)
{
    HTREEITEM c = CTreeCtrlHelper::InsertItem(&m_Tree, L"a\\b\\c", TVI_ROOT);
    HTREEITEM b = m_Tree.GetParentItem(c);
    HTREEITEM x = CTreeCtrlHelper::InsertItem(&m_Tree, L"x", TVI_ROOT);
    m_Tree.SetItemData(b, 5);
    HTREEITEM copy = CTreeCtrlHelper::CopyBranch(&m_Tree, b, x, TVI_LAST);
    ASSERT_NE(copy, nullptr);
    // The copy takes over texts and nesting but not the 5 stored on b.
    EXPECT_EQ(m_Tree.GetItemData(copy), 0u);
    EXPECT_EQ(Narrow(CTreeCtrlHelper::GetPath(&m_Tree, m_Tree.GetChildItem(copy), false)), "x\\b\\c");
    EXPECT_EQ(CTreeCtrlHelper::CopyBranch(&m_Tree, b, nullptr, TVI_LAST), nullptr);

    // A tree control cannot hang an item under another parent, so a move inserts anew and deletes
    // the old branch. The code therefore goes on with the returned handle and does not touch b
    // again.
    HTREEITEM moved = CTreeCtrlHelper::MoveItem(&m_Tree, b, copy, true);
    EXPECT_EQ(m_Tree.GetItemData(moved), 5u);
    EXPECT_EQ(Narrow(CTreeCtrlHelper::GetPath(&m_Tree, m_Tree.GetChildItem(moved), false)), "x\\b\\b\\c");
    EXPECT_EQ(m_Tree.GetChildItem(m_Tree.GetRootItem()), nullptr); // a lost b
}

TEST_F(TreeCtrlHelperTest, CopyBranchWithDataKeepsDataAndState)
{
    HTREEITEM d = CTreeCtrlHelper::InsertItem(&m_Tree, L"a\\b\\c\\d", TVI_ROOT);
    HTREEITEM c = m_Tree.GetParentItem(d);
    HTREEITEM b = m_Tree.GetParentItem(c);
    HTREEITEM x = CTreeCtrlHelper::InsertItem(&m_Tree, L"x", TVI_ROOT);
    m_Tree.SetItemData(b, 7);
    m_Tree.SetItemData(c, 8);
    // The qualified call goes past the helper's own SetCheck. c is checked only in the common
    // control and b only in the helper, so a copy that mixed up the two stores would fail below.
    m_Tree.CTreeCtrl::SetCheck(c, TRUE);     // the common control's check box
    m_Tree.SetCheck(b, true, false);         // the helper's own check store
    m_Tree.SetCheckboxActive(c, false, false);
    m_Tree.Expand(b, TVE_EXPAND);            // b open, c closed
    HTREEITEM copy = CTreeCtrlHelper::CopyBranchWithData(&m_Tree, b, x, TVI_LAST);
    ASSERT_NE(copy, nullptr);
    HTREEITEM copyC = m_Tree.GetChildItem(copy);
    ASSERT_NE(copyC, nullptr);
    EXPECT_EQ(Narrow(CTreeCtrlHelper::GetPath(&m_Tree, m_Tree.GetChildItem(copyC), false)), "x\\b\\c\\d");
    EXPECT_EQ(m_Tree.GetItemData(copy), 7u);
    EXPECT_EQ(m_Tree.GetItemData(copyC), 8u);
    // The two stores are compared crosswise: c's copy has the control's check, b's copy only the
    // helper's.
    EXPECT_TRUE(m_Tree.CTreeCtrl::GetCheck(copyC));
    EXPECT_FALSE(m_Tree.CTreeCtrl::GetCheck(copy));
    EXPECT_TRUE(m_Tree.GetCheck(copy));
    EXPECT_FALSE(m_Tree.GetCheckboxActive(copyC));
    // Open and closed are copied per item: the copy of b is open as b was, the copy of c is
    // closed.
    EXPECT_NE(m_Tree.GetItemState(copy, TVIS_EXPANDED) & TVIS_EXPANDED, 0u);
    EXPECT_EQ(m_Tree.GetItemState(copyC, TVIS_EXPANDED) & TVIS_EXPANDED, 0u);
    EXPECT_EQ(CTreeCtrlHelper::CopyBranchWithData(&m_Tree, b, nullptr, TVI_LAST), nullptr);
    // The plain copy stays as it was: no data, no check.
    HTREEITEM plain = CTreeCtrlHelper::CopyBranch(&m_Tree, b, x, TVI_LAST);
    EXPECT_EQ(m_Tree.GetItemData(plain), 0u);
    EXPECT_FALSE(m_Tree.GetCheck(plain));
}

TEST_F(TreeCtrlHelperTest, OwnerDrawnItemsGoThroughTheReceiver)
{
    CTreeCtrlHelper::InsertItem(&m_Tree, L"eins\\zwei", TVI_ROOT);
    CTreeCtrlHelper::InsertItem(&m_Tree, L"drei", TVI_ROOT);
    // zwei has to be visible to be painted; together with eins and drei that makes the 3 draws
    // expected below.
    m_Tree.Expand(m_Tree.GetRootItem(), TVE_EXPAND);
    m_Tree.SetMessageReceiver(&m_Parent);
    m_Tree.SetMsgIdDraw(WM_TEST_DRAW);
    m_Tree.SetOwnerDrawn(true);
    m_Tree.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    Pump();
    // A lower bound, because Windows may ask for further repaints that raise the count.
    EXPECT_GE(m_Parent.m_nDrawn, 3);
    // The label of "drei" is drawn by OwnerDrawItem in the given colour.
    CRect label;
    ASSERT_TRUE(m_Tree.GetItemRect(m_Tree.GetNextSiblingItem(m_Tree.GetRootItem()), &label, TRUE));
    CClientDC dc(&m_Tree);
    bool blue = false;
    // Scans the label until one pixel has exactly the colour that the receiver passed. Blended
    // pixels at the glyph edges do not match, but one full-coloured pixel is enough.
    for (int y = label.top; y < label.bottom && !blue; y++)
        for (int x = label.left; x < label.right && !blue; x++)
            blue = dc.GetPixel(x, y) == RGB(0, 0, 128);
    EXPECT_TRUE(blue);
    m_Parent.m_nDrawn = 0;
    m_Tree.SetOwnerDrawn(false);
    m_Tree.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    Pump();
    // Receiver and draw id are still set, so the owner-drawn switch alone must stop the messages.
    EXPECT_EQ(m_Parent.m_nDrawn, 0);
}
