#include "QorTree.h"
#include "PointerHelper.h"
#include <gtest/gtest.h>

TEST(QorTree, FreshTreeAndRoot)
{
    CQorTree t;
    EXPECT_EQ(CString(L"+ Root (0x00000000)\r\n"), t.ToString());
    EXPECT_EQ(NOX_TREE_ROOT_ID, t.GetRoot()->m_nID);
    EXPECT_EQ((void*)&t, (void*)t.GetRoot());
    EXPECT_EQ(0, t.GetTotalCount());
}

TEST(QorTree, InsertLevelsPathsAndText)
{
    CQorTree t;
    DWORD a = t.InsertItem(NOX_TREE_ROOT_ID, L"a", (void*)0x1F, NOX_TREE_APPEND);
    EXPECT_EQ(1u, a);
    EXPECT_EQ(1, t.GetChildLevel(a));
    t.DeleteItem(NOX_TREE_ROOT_ID);
    EXPECT_EQ(1, t.GetTotalCount());
    EXPECT_EQ(0u, t.InsertItem(55, L"x", nullptr, NOX_TREE_APPEND));

    DWORD c1 = t.InsertTreePathItem(L"a\\b", L"c", nullptr, NOX_TREE_APPEND);
    DWORD c2 = t.InsertTreePathItem(L"a\\b", L"c", nullptr, NOX_TREE_APPEND);
    EXPECT_EQ(3u, c1);
    EXPECT_EQ(4u, c2);
    EXPECT_EQ(4, t.GetTotalCount());
    EXPECT_EQ(2, t.GetChildCount(2));
    EXPECT_EQ(3, t.GetChildLevel(c2));
    EXPECT_EQ(CString(L"+ Root (0x00000000)\r\n"
                      L"|  + a (0x0000001F)\r\n"
                      L"|  |  + b (0x00000000)\r\n"
                      L"|  |  |  + c (0x00000000)\r\n"
                      L"|  |  |  + c (0x00000000)\r\n"),
              t.ToString());

    t.MoveItem(c2, NOX_TREE_ROOT_ID, NOX_TREE_APPEND);
    EXPECT_EQ(1, t.GetChildLevel(c2));
    EXPECT_EQ(c2, t.GetChildItemByIndex(NOX_TREE_ROOT_ID, 1)->m_nID);
    t.DeleteItem(a);
    EXPECT_EQ(1, t.GetTotalCount());
    EXPECT_EQ(nullptr, t.GetItem(c1));
    t.Reset();
    EXPECT_EQ(1u, t.InsertItem(NOX_TREE_ROOT_ID, L"n", nullptr, NOX_TREE_APPEND));
}

TEST(PointerHelper, OnlyTheNullPointerIsInvalid)
{
    int live = 0;
    EXPECT_FALSE(CPointerHelper::IsPointerValid(nullptr, 1));
    EXPECT_TRUE(CPointerHelper::IsPointerValid(&live, 1));
}
