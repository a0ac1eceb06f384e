/*
 * Exercises the 8-bit item tree from outside: issuing ids, inserting and finding by path, moving,
 * deleting, printing and copying. Each test builds its own tree, and since a new tree issues 1, 2,
 * 3 and so on, many expectations name ids as plain numbers. An insert added in the middle of a
 * test therefore shifts the ids expected after it.
 */
#include "NoxTree.h"
#include <gtest/gtest.h>
#include <string>

namespace {
// Copies by pointer and length, so the result owns its characters after a temporary string is
// gone, and a zero byte inside would still be compared.
std::string S(const CNoxString& s) { return std::string(s.c_str(), (size_t)s.GetLength()); }

// Reaches the id counter, to test the end of the id range without four
// billion inserts.
class CountedTree : public CNoxTree
{
public:
    // The counter holds the last id issued; the next insert gives value + 1. A value below an id
    // already in the tree could lead to that id being issued twice.
    void SetCounter(DWORD value) { m_nIDCounter = value; }
};
} // namespace

TEST(NoxTree, IdsAreIssuedInOrderAndNeverReusedUntilReset)
{
    CNoxTree t;
    EXPECT_EQ(1u, t.InsertItem(NOX_TREE_ROOT_ID, "a", nullptr, NOX_TREE_APPEND));
    EXPECT_EQ(2u, t.InsertItem(NOX_TREE_ROOT_ID, "b", nullptr, NOX_TREE_APPEND));
    t.DeleteItem(2);
    EXPECT_EQ(nullptr, t.GetItem(2));
    EXPECT_EQ(3u, t.InsertItem(NOX_TREE_ROOT_ID, "c", nullptr, NOX_TREE_APPEND));
    // A missing parent fails and does not use up an id.
    EXPECT_EQ(0u, t.InsertItem(77, "x", nullptr, NOX_TREE_APPEND));
    EXPECT_EQ(4u, t.InsertItem(1, "d", nullptr, NOX_TREE_APPEND));
    t.Reset();
    EXPECT_EQ(0, t.GetTotalCount());
    EXPECT_EQ(1u, t.InsertItem(NOX_TREE_ROOT_ID, "a", nullptr, NOX_TREE_APPEND));
}

TEST(NoxTree, TemplateInsertTakesNameAndDataOnlyAndGetsTheId)
{
    CNoxTree t;
    CNoxTree::NOX_TREE_ITEM tmpl;
    tmpl.m_strName = "n";
    tmpl.m_pData = (void*)0x1234;
    tmpl.m_nIntValue = 9;
    tmpl.m_strText = "second";
    DWORD id = t.InsertItem(NOX_TREE_ROOT_ID, tmpl, NOX_TREE_APPEND);
    EXPECT_EQ(1u, id);
    EXPECT_EQ(1u, tmpl.m_nID);
    CNoxTree::NOX_TREE_ITEM* item = t.GetItem(id);
    ASSERT_NE(nullptr, item);
    EXPECT_EQ("n", S(item->m_strName));
    EXPECT_EQ((void*)0x1234, item->m_pData);
    // The insert leaves these two fields of the new item at their defaults although the template
    // sets 9 and "second"; they have to be set on the item that GetItem returns.
    EXPECT_EQ(0, item->m_nIntValue);
    EXPECT_EQ("", S(item->m_strText));
    EXPECT_EQ(NOX_TREE_ROOT_ID, item->m_nParentID);
}

TEST(NoxTree, IdsEndAtTheLastIssuableId)
{
    CountedTree t;
    // From 0xFFFFFFEF one insert is left. It issues 0xFFFFFFF0, and the next is refused because
    // the limit is tested before the counter is raised, so the ids reserved for the root and for
    // appending are not reached.
    t.SetCounter(NOX_TREE_LAST_ID - 1);
    EXPECT_EQ(NOX_TREE_LAST_ID, t.InsertItem(NOX_TREE_ROOT_ID, "last", nullptr, NOX_TREE_APPEND));
    EXPECT_EQ(0u, t.InsertItem(NOX_TREE_ROOT_ID, "over", nullptr, NOX_TREE_APPEND));
    EXPECT_EQ(1, t.GetTotalCount());
}

TEST(NoxTree, PathInsertCreatesMissingItemsOnce)
{
    CNoxTree t;
    EXPECT_EQ(3u, t.InsertTreePathItem("a\\b", "c", nullptr, NOX_TREE_APPEND));
    EXPECT_EQ("a", S(t.GetItem(1)->m_strName));
    EXPECT_EQ("b", S(t.GetItem(2)->m_strName));
    EXPECT_EQ(2u, t.GetItem(3)->m_nParentID);
    // The path items 1 and 2 are found and reused, but the last name is added as a new item even
    // when an equal one exists, so the second "c" gets id 4.
    EXPECT_EQ(4u, t.InsertTreePathItem("a\\b", "c", nullptr, NOX_TREE_APPEND));
    EXPECT_EQ(4, t.GetTotalCount());
    EXPECT_EQ(2, t.GetChildCount(2));
    // Only the backslash separates here.
    DWORD id = t.InsertTreePathItem("a/b", "x", nullptr, NOX_TREE_APPEND);
    EXPECT_EQ("a/b", S(t.GetItem(t.GetItem(id)->m_nParentID)->m_strName));
    // An empty component ends the walk.
    id = t.InsertTreePathItem("a\\\\zzz", "y", nullptr, NOX_TREE_APPEND);
    EXPECT_EQ(1u, t.GetItem(id)->m_nParentID);
}

TEST(NoxTree, PathLookup)
{
    CNoxTree t;
    DWORD b = t.InsertTreePathItem("a", "b", nullptr, NOX_TREE_APPEND);
    DWORD x1 = t.InsertItem(NOX_TREE_ROOT_ID, "x", nullptr, NOX_TREE_APPEND);
    DWORD x2 = t.InsertItem(NOX_TREE_ROOT_ID, "x", nullptr, NOX_TREE_APPEND);
    ASSERT_NE(x1, x2);
    // An id of 0 marks a path that must find nothing; it cannot clash with a hit because issued
    // ids start at 1. "x" expects x2, the later of the two equal names.
    const struct
    {
        const char* path;
        DWORD id;
    } cases[] = {
        {"a/b", b}, {"a\\b", b}, {"Root/a/b", b}, {"Root\\a\\b", b}, {"", NOX_TREE_ROOT_ID},
        {"Root", NOX_TREE_ROOT_ID}, {"x", x2}, {"a/q", 0}, {"q", 0},
    };
    for (const auto& c : cases) {
        CNoxTree::NOX_TREE_ITEM* item = t.GetFirstPathItem(c.path);
        if (c.id == 0)
            EXPECT_EQ(nullptr, item) << c.path;
        else
            EXPECT_TRUE(item && item->m_nID == c.id) << c.path;
    }
    // Applied to an item, the path may begin with that item's name.
    CNoxTree::NOX_TREE_ITEM* a = t.GetItem(1);
    EXPECT_EQ(b, CNoxTree::I_FindPathItem(a, "a/b")->m_nID);
    EXPECT_EQ(b, CNoxTree::I_FindPathItem(a, "b")->m_nID);
}

TEST(NoxTree, LevelsPathsCountsAndMoves)
{
    CNoxTree t;
    DWORD a = t.InsertItem(NOX_TREE_ROOT_ID, "a", nullptr, NOX_TREE_APPEND);
    DWORD b = t.InsertItem(a, "b", nullptr, NOX_TREE_APPEND);
    DWORD c = t.InsertItem(NOX_TREE_ROOT_ID, "c", nullptr, NOX_TREE_APPEND);
    EXPECT_EQ(0, t.GetChildLevel(NOX_TREE_ROOT_ID));
    EXPECT_EQ(1, t.GetChildLevel(a));
    EXPECT_EQ(2, t.GetChildLevel(b));
    // An unknown id gives 0, the same as the root, so the level alone does not tell the two apart.
    EXPECT_EQ(0, t.GetChildLevel(99));
    EXPECT_EQ("a\\b", S(t.GetPath(b)));
    EXPECT_EQ("", S(t.GetPath(99)));
    EXPECT_EQ(3, t.GetTotalCount());
    EXPECT_EQ(b, t.GetChildItemByIndex(a, 0)->m_nID);
    EXPECT_EQ(nullptr, t.GetChildItemByIndex(a, 1));
    EXPECT_EQ(nullptr, t.GetChildItemByIndex(99, 0));

    t.MoveItem(b, c, NOX_TREE_APPEND);
    EXPECT_EQ(c, t.GetItem(b)->m_nParentID);
    EXPECT_EQ("c\\b", S(t.GetPath(b)));
    EXPECT_EQ(0, t.GetChildCount(a));
    t.MoveItem(b, NOX_TREE_ROOT_ID, NOX_TREE_APPEND);
    EXPECT_EQ(1, t.GetChildLevel(b));
    EXPECT_EQ(0, t.GetChildCount(c));

    // Moves into the own subtree, of the root, or with missing ids change nothing.
    DWORD d = t.InsertItem(b, "d", nullptr, NOX_TREE_APPEND);
    t.MoveItem(b, d, NOX_TREE_APPEND);
    t.MoveItem(NOX_TREE_ROOT_ID, a, NOX_TREE_APPEND);
    t.MoveItem(99, a, NOX_TREE_APPEND);
    t.MoveItem(b, 99, NOX_TREE_APPEND);
    EXPECT_EQ("b\\d", S(t.GetPath(d)));
    EXPECT_EQ(4, t.GetTotalCount());

    CNoxString before = t.ToString();
    t.DeleteItem(NOX_TREE_ROOT_ID);
    t.DeleteItem(99);
    EXPECT_EQ(S(before), S(t.ToString()));
    t.DeleteItem(b);
    // b takes its child d with it, so of the four items a and c remain.
    EXPECT_EQ(2, t.GetTotalCount());
    EXPECT_EQ(nullptr, t.GetItem(d));
}

TEST(NoxTree, InsertBeforeAGivenChild)
{
    CNoxTree t;
    DWORD a = t.InsertItem(NOX_TREE_ROOT_ID, "a", nullptr, NOX_TREE_APPEND);
    t.InsertItem(NOX_TREE_ROOT_ID, "b", nullptr, NOX_TREE_APPEND);
    // The position is the id of a sibling, not an index: "c" goes before "a", which gives the
    // order c, a, b.
    t.InsertItem(NOX_TREE_ROOT_ID, "c", nullptr, a);
    EXPECT_EQ("c", S(t.GetChildItemByIndex(NOX_TREE_ROOT_ID, 0)->m_strName));
    EXPECT_EQ("a", S(t.GetChildItemByIndex(NOX_TREE_ROOT_ID, 1)->m_strName));
}

TEST(NoxTree, TextFormAndClass)
{
    CNoxTree t;
    EXPECT_EQ("+ Root (0x00000000) IntVal = 0\r\n", S(t.ToString()));
    EXPECT_EQ("CNoxTree", S(t.GetClass()));
    DWORD a = t.InsertItem(NOX_TREE_ROOT_ID, "a", (void*)0xAB, NOX_TREE_APPEND);
    t.GetItem(a)->m_nIntValue = -3;
    t.InsertItem(a, "b", nullptr, NOX_TREE_APPEND);
    t.InsertItem(NOX_TREE_ROOT_ID, "c", nullptr, NOX_TREE_APPEND);
    // Each level below the root adds one "|  ", so "b" at level 2 has two. Children print from the
    // first to the last, opposite to the search order.
    EXPECT_EQ("+ Root (0x00000000) IntVal = 0\r\n"
              "|  + a (0x000000AB) IntVal = -3\r\n"
              "|  |  + b (0x00000000) IntVal = 0\r\n"
              "|  + c (0x00000000) IntVal = 0\r\n",
              S(t.ToString()));
}

TEST(NoxTree, CopiesOwnTheirItemsWithTheSameIds)
{
    CNoxTree t;
    t.InsertTreePathItem("a\\b", "c", nullptr, NOX_TREE_APPEND);
    t.GetItem(3)->m_nIntValue = 5;
    CNoxTree copy(t);
    EXPECT_EQ(S(t.ToString()), S(copy.ToString()));
    t.DeleteItem(1);
    EXPECT_EQ(3, copy.GetTotalCount());
    EXPECT_EQ("a\\b\\c", S(copy.GetPath(3)));
    // The copy takes over the counter too. Starting again from 0 would issue 1, which the copied
    // "a" already has.
    EXPECT_EQ(4u, copy.InsertItem(NOX_TREE_ROOT_ID, "d", nullptr, NOX_TREE_APPEND));
    CNoxTree other;
    other.InsertItem(NOX_TREE_ROOT_ID, "z", nullptr, NOX_TREE_APPEND);
    other = copy;
    EXPECT_EQ(S(copy.ToString()), S(other.ToString()));
    // Self-assignment must keep the items: freeing those of the target first would also destroy
    // the source.
    other = other;
    EXPECT_EQ(4, other.GetTotalCount());
}
