#include "CmnPch.h"
#include "QorDragDropTreeCtrl.h"
#include "TreeCtrlHelper.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

std::string Narrow(const CString& s) { return s.ToNarrow(CP_UTF8); }

class CExposedDragTree : public CQorDragDropTreeCtrl
{
public:
    bool Enabled() const { return m_bDragDropEnabled; }
    CWnd* Receiver() const { return m_pMessageReceiver; }
    UINT MessageId() const { return m_nMessageId; }
};

// Records the drop notifications and answers them with the test's reply.
class CDropReceiver : public CWnd
{
public:
    UINT m_nMessage = 0x496;
    BOOL m_bAnswer = TRUE;
    std::vector<std::string> m_Log;
    CTreeCtrl* m_pTree = nullptr;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == m_nMessage) {
            auto* action = (CQorDragDropTreeCtrl::DRAGDROP_ACTION*)lParam;
            m_Log.push_back("drop " + Narrow(m_pTree->GetItemText(action->hItem)) + " action " +
                            std::to_string(action->nAction));
            action->bAnswer = m_bAnswer;
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class DragDropTreeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Parent.CreateEx(0, nullptr, L"Ziehen", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                      CRect(40, 40, 440, 440), nullptr, 0));
        ASSERT_TRUE(m_Tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT,
                                  CRect(0, 0, 380, 380), &m_Parent, 200));
        m_Parent.m_pTree = &m_Tree;
        m_Source = CTreeCtrlHelper::InsertItem(&m_Tree, L"Quelle\\Kind", TVI_ROOT);
        m_Source = m_Tree.GetParentItem(m_Source);
        m_Target = CTreeCtrlHelper::InsertItem(&m_Tree, L"Ziel", TVI_ROOT);
        m_Tree.Expand(m_Source, TVE_EXPAND);
    }
    void TearDown() override
    {
        m_Tree.DestroyWindow();
        m_Parent.DestroyWindow();
    }
    CPoint Centre(HTREEITEM item)
    {
        CRect r;
        m_Tree.GetItemRect(item, &r, TRUE);
        return r.CenterPoint();
    }
    // Begin-drag notification through the parent, a move and the release.
    void Drag(HTREEITEM item, CPoint to)
    {
        NMTREEVIEWW view = {};
        view.hdr.hwndFrom = m_Tree.GetSafeHwnd();
        view.hdr.idFrom = 200;
        view.hdr.code = TVN_BEGINDRAGW;
        view.itemNew.hItem = item;
        view.ptDrag = Centre(item);
        m_Parent.SendMessage(WM_NOTIFY, 200, (LPARAM)&view);
        EXPECT_TRUE(m_Tree.IsDragging());
        m_Tree.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
        m_Tree.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
        EXPECT_FALSE(m_Tree.IsDragging());
        EXPECT_NE(::GetCapture(), m_Tree.GetSafeHwnd());
    }
    CDropReceiver m_Parent;
    CExposedDragTree m_Tree;
    HTREEITEM m_Source = nullptr, m_Target = nullptr;
};

std::vector<std::string> Paths(CTreeCtrl* tree)
{
    CArray<HTREEITEM, HTREEITEM> items;
    CTreeCtrlHelper::GetChildItems(tree, TVI_ROOT, items, true);
    std::vector<std::string> out;
    for (INT_PTR i = 0; i < items.GetSize(); i++)
        out.push_back(Narrow(CTreeCtrlHelper::GetPath(tree, items[i], false)));
    return out;
}

} // namespace

TEST(QorDragDropTreeCtrl, Defaults)
{
    CExposedDragTree tree;
    EXPECT_FALSE(tree.Enabled());
    EXPECT_EQ(tree.Receiver(), nullptr);
    EXPECT_EQ(tree.MessageId(), 0x496u);
    CWnd other;
    tree.SetMessageReceiver(&other, WM_APP + 3);
    tree.SetDragDropEnabled(true);
    EXPECT_TRUE(tree.Enabled());
    EXPECT_EQ(tree.Receiver(), &other);
    EXPECT_EQ(tree.MessageId(), (UINT)(WM_APP + 3));
}

TEST_F(DragDropTreeTest, DropMovesTheBranchWhenTheReceiverAgrees)
{
    // Disabled: the target opens, nobody is asked, nothing moves.
    Drag(m_Source, Centre(m_Target));
    EXPECT_TRUE(m_Parent.m_Log.empty());
    EXPECT_EQ(Paths(&m_Tree), (std::vector<std::string>{"Quelle", "Quelle\\Kind", "Ziel"}));

    m_Tree.SetDragDropEnabled(true);
    m_Parent.m_bAnswer = FALSE;
    Drag(m_Source, Centre(m_Target));
    EXPECT_EQ(m_Parent.m_Log, (std::vector<std::string>{"drop Ziel action 3"}));
    EXPECT_EQ(Paths(&m_Tree).size(), 3u);

    // Onto its own child: refused without asking.
    Drag(m_Source, Centre(m_Tree.GetChildItem(m_Source)));
    EXPECT_EQ(m_Parent.m_Log.size(), 1u);

    m_Parent.m_bAnswer = TRUE;
    Drag(m_Source, Centre(m_Target));
    EXPECT_EQ(m_Parent.m_Log.size(), 2u);
    EXPECT_EQ(Paths(&m_Tree), (std::vector<std::string>{"Ziel", "Ziel\\Quelle", "Ziel\\Quelle\\Kind"}));
    EXPECT_EQ(Narrow(m_Tree.GetItemText(m_Tree.GetSelectedItem())), "Quelle");
}

TEST_F(DragDropTreeTest, NotificationsGoToTheConfiguredReceiver)
{
    CDropReceiver other;
    other.m_nMessage = WM_APP + 7;
    other.m_pTree = &m_Tree;
    ASSERT_TRUE(other.CreateEx(0, nullptr, L"Empf\u00e4nger", WS_OVERLAPPEDWINDOW, CRect(0, 0, 50, 50), nullptr, 0));
    m_Tree.SetDragDropEnabled(true);
    m_Tree.SetMessageReceiver(&other, WM_APP + 7);
    other.m_bAnswer = FALSE;
    Drag(m_Source, Centre(m_Target));
    EXPECT_EQ(other.m_Log, (std::vector<std::string>{"drop Ziel action 3"}));
    EXPECT_TRUE(m_Parent.m_Log.empty());
    other.DestroyWindow();
}
