/*
 * Drives the drag-and-drop tree with real windows and synthetic messages and checks what is asked,
 * what moves and what stays. The fixture builds a small tree in a parent window that doubles as
 * the receiver and logs each notification. Its Drag helper plays a whole drag, from the begin-drag
 * notification to the button release, and checks mouse capture and highlight on the way. The tests
 * then compare the log and the paths of the items with the expected ones.
 */
#include "CmnPch.h"
#include "QorDragDropTreeCtrl.h"
#include "TreeCtrlHelper.h"
#include "TestMsgSequence.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

std::string Narrow(const CString& s) { return s.ToNarrow(CP_UTF8); }

// Opens the protected settings for reading, so that the defaults can be checked without a drag.
class CExposedDragTree : public CQorDragDropTreeCtrl
{
public:
    bool Enabled() const { return m_bDragDropEnabled; }
    CWnd* Receiver() const { return m_pMessageReceiver; }
    UINT MessageId() const { return m_nMessageId; }
};

// Records every notification (the record as it arrives) and answers the
// begin-drag and the drop with the test's replies.
class CDropReceiver : public CWnd
{
public:
    // WM_USER + 150, that is 1024 + 150, the id the control uses until another is set.
    UINT m_nMessage = 1174;
    bool m_bAllowDrag = true;
    bool m_bAllowDrop = true;
    TestMsgSequence m_Log;
    CTreeCtrl* m_pTree = nullptr;

    // A null handle is logged as "-", which shows that the target is empty at begin-drag.
    std::string Text(HTREEITEM item) { return item ? Narrow(m_pTree->GetItemText(item)) : std::string("-"); }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == m_nMessage) {
            auto* info = (CQorDragDropTreeCtrl::ACTIONINFO*)lParam;
            // Logged before the answer is written, so the text shows the value of allow that the
            // control sent. A leftover true from the previous notification would appear as "allow
            // preset".
            m_Log.Add("action " + std::to_string((int)info->action) + " item " + Text(info->item) + " target " +
                      Text(info->target) + (info->allow ? " allow preset" : " allow false") + " wParam " +
                      std::to_string(wParam));
            info->allow = info->action == CQorDragDropTreeCtrl::ACTION_BEGINDRAG ? m_bAllowDrag : m_bAllowDrop;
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
        // The windows are visible because the tests rely on item rectangles and hit testing.
        ASSERT_TRUE(m_Parent.CreateEx(0, nullptr, L"Ziehen", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                      CRect(40, 40, 440, 440), nullptr, 0));
        ASSERT_TRUE(m_Tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT |
                                      TVS_CHECKBOXES,
                                  CRect(0, 0, 380, 380), &m_Parent, 200));
        m_Parent.m_pTree = &m_Tree;
        // The one call creates the whole path and returns its last item; the parents are found by
        // walking up.
        HTREEITEM grandchild = CTreeCtrlHelper::InsertItem(&m_Tree, L"Quelle\\Kind\\Enkel", TVI_ROOT);
        m_Child = m_Tree.GetParentItem(grandchild);
        m_Source = m_Tree.GetParentItem(m_Child);
        m_Target = CTreeCtrlHelper::InsertItem(&m_Tree, L"Ziel", TVI_ROOT);
        // Distinct data values, one checked box and one open branch make it visible whether a move
        // keeps the data and state of each item.
        m_Tree.SetItemData(m_Source, 0x51);
        m_Tree.SetItemData(m_Child, 0x52);
        m_Tree.SetItemData(grandchild, 0x53);
        m_Tree.SetCheck(m_Child, TRUE);
        m_Tree.Expand(m_Source, TVE_EXPAND); // Quelle open, Kind closed
    }
    void TearDown() override
    {
        m_Tree.DestroyWindow();
        m_Parent.DestroyWindow();
    }
    CPoint Centre(HTREEITEM item)
    {
        CRect r;
        // TRUE asks for the rectangle of the text alone, so its centre lies on the item and not in
        // the empty part of the row.
        m_Tree.GetItemRect(item, &r, TRUE);
        return r.CenterPoint();
    }
    // Begin-drag notification through the parent; when a drag started, a
    // move and the release. True when the drag started.
    bool Drag(HTREEITEM item, CPoint to)
    {
        NMTREEVIEWW view = {};
        view.hdr.hwndFrom = m_Tree.GetSafeHwnd();
        view.hdr.idFrom = 200;
        view.hdr.code = TVN_BEGINDRAGW;
        view.itemNew.hItem = item;
        view.ptDrag = Centre(item);
        // Sent to the parent, as a real tree would do; MFC reflects it back to the tree's own
        // handler.
        m_Parent.SendMessage(WM_NOTIFY, 200, (LPARAM)&view);
        if (!m_Tree.IsDragging()) {
            // A refused drag must not leave the mouse captured.
            EXPECT_NE(::GetCapture(), m_Tree.GetSafeHwnd());
            return false;
        }
        EXPECT_EQ(::GetCapture(), m_Tree.GetSafeHwnd());
        // The move is needed before the release: the drop goes to the item found by the last move,
        // and the point of the release is not looked at.
        m_Tree.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
        m_Tree.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
        EXPECT_FALSE(m_Tree.IsDragging());
        EXPECT_NE(::GetCapture(), m_Tree.GetSafeHwnd());
        CArray<HTREEITEM, HTREEITEM> items;
        CTreeCtrlHelper::GetChildItems(&m_Tree, TVI_ROOT, items, true);
        for (INT_PTR i = 0; i < items.GetSize(); i++)
            EXPECT_EQ(0u, m_Tree.GetItemState(items[i], TVIS_DROPHILITED)) << "the drop highlight is gone";
        return true;
    }
    CDropReceiver m_Parent;
    CExposedDragTree m_Tree;
    HTREEITEM m_Source = nullptr, m_Child = nullptr, m_Target = nullptr;
};

// Lists the paths parents first, so one comparison checks both the nesting and the order of the
// items.
std::vector<std::string> Paths(CTreeCtrl* tree)
{
    CArray<HTREEITEM, HTREEITEM> items;
    CTreeCtrlHelper::GetChildItems(tree, TVI_ROOT, items, true);
    std::vector<std::string> out;
    for (INT_PTR i = 0; i < items.GetSize(); i++)
        out.push_back(Narrow(CTreeCtrlHelper::GetPath(tree, items[i], false)));
    return out;
}

// The result of Paths for the tree as SetUp builds it.
const std::vector<std::string> kUnmoved = {"Quelle", "Quelle\\Kind", "Quelle\\Kind\\Enkel", "Ziel"};

} // namespace

TEST(QorDragDropTreeCtrl, Defaults)
{
    CExposedDragTree tree;
    EXPECT_FALSE(tree.Enabled());
    EXPECT_FALSE(tree.GetDragDropEnabled());
    EXPECT_EQ(tree.Receiver(), nullptr);
    EXPECT_EQ(tree.MessageId(), 1174u);
    // Needs no window here, as only the stored pointer is compared.
    CWnd other;
    tree.SetMessageReceiver(&other, WM_APP + 3);
    tree.SetDragDropEnabled(true);
    EXPECT_TRUE(tree.Enabled());
    EXPECT_TRUE(tree.GetDragDropEnabled());
    EXPECT_EQ(tree.Receiver(), &other);
    EXPECT_EQ(tree.MessageId(), (UINT)(WM_APP + 3));
}

TEST_F(DragDropTreeTest, ADragStartsOnlyWhenTheReceiverAllowsIt)
{
    // Disabled: nobody is asked and no drag starts.
    EXPECT_FALSE(Drag(m_Source, Centre(m_Target)));
    EXPECT_TRUE(m_Parent.m_Log.Matches({}));

    m_Tree.SetDragDropEnabled(true);
    m_Parent.m_bAllowDrag = false;
    EXPECT_FALSE(Drag(m_Source, Centre(m_Target)));
    // A single entry: after the refusal no drop is asked for.
    EXPECT_TRUE(m_Parent.m_Log.Matches({"action 1 item Quelle target - allow false wParam 0"}));
    EXPECT_EQ(Paths(&m_Tree), kUnmoved);
}

TEST_F(DragDropTreeTest, ADropOntoItsOwnBranchDoesNothing)
{
    m_Tree.SetDragDropEnabled(true);
    // The child is tried before the source itself. In both cases the drag starts, yet no action 3
    // is sent, because the control rules the target out before asking.
    for (HTREEITEM onto : {m_Child, m_Source}) {
        m_Parent.m_Log.Clear();
        EXPECT_TRUE(Drag(m_Source, Centre(onto)));
        EXPECT_TRUE(m_Parent.m_Log.Matches({"action 1 item Quelle target - allow false wParam 0"}));
        EXPECT_EQ(Paths(&m_Tree), kUnmoved);
    }
}

TEST_F(DragDropTreeTest, AnAllowedDropMovesTheBranchWithItsDataAndState)
{
    m_Tree.SetDragDropEnabled(true);
    // The refused drop comes first and must change nothing, which lets the second drag use the
    // same handles.
    m_Parent.m_bAllowDrop = false;
    EXPECT_TRUE(Drag(m_Source, Centre(m_Target)));
    EXPECT_TRUE(m_Parent.m_Log.Matches({"action 1 item Quelle target - allow false wParam 0",
                                        "action 3 item Quelle target Ziel allow false wParam 0"}));
    EXPECT_EQ(Paths(&m_Tree), kUnmoved);

    m_Parent.m_Log.Clear();
    m_Parent.m_bAllowDrop = true;
    EXPECT_TRUE(Drag(m_Source, Centre(m_Target)));
    EXPECT_TRUE(m_Parent.m_Log.Matches({"action 1 item Quelle target - allow false wParam 0",
                                        "action 3 item Quelle target Ziel allow false wParam 0"}));
    // The old top-level branch is gone and its items hang below the target in their former order.
    EXPECT_EQ(Paths(&m_Tree), (std::vector<std::string>{"Ziel", "Ziel\\Quelle", "Ziel\\Quelle\\Kind",
                                                         "Ziel\\Quelle\\Kind\\Enkel"}));
    // The source handles are no longer valid after the move, so the new items are looked up from
    // the root, which is now the target.
    HTREEITEM moved = m_Tree.GetChildItem(m_Tree.GetRootItem());
    ASSERT_NE(moved, nullptr);
    HTREEITEM child = m_Tree.GetChildItem(moved);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(m_Tree.GetSelectedItem(), moved);
    EXPECT_EQ(m_Tree.GetItemData(moved), 0x51u);
    EXPECT_EQ(m_Tree.GetItemData(child), 0x52u);
    EXPECT_EQ(m_Tree.GetItemData(m_Tree.GetChildItem(child)), 0x53u);
    // The unchecked parent and the checked child show that the state is copied item by item.
    EXPECT_FALSE(m_Tree.GetCheck(moved));
    EXPECT_TRUE(m_Tree.GetCheck(child));
    // The open and the closed branch likewise keep their states.
    EXPECT_NE(m_Tree.GetItemState(moved, TVIS_EXPANDED) & TVIS_EXPANDED, 0u);
    EXPECT_EQ(m_Tree.GetItemState(child, TVIS_EXPANDED) & TVIS_EXPANDED, 0u);
}

TEST_F(DragDropTreeTest, NotificationsGoToTheConfiguredReceiver)
{
    // A second receiver with its own message id stands beside the parent. The parent still
    // reflects the begin-drag notification, but its log has to stay empty.
    CDropReceiver other;
    other.m_nMessage = WM_APP + 7;
    other.m_pTree = &m_Tree;
    ASSERT_TRUE(other.CreateEx(0, nullptr, L"Empf\u00e4nger", WS_OVERLAPPEDWINDOW, CRect(0, 0, 50, 50), nullptr, 0));
    m_Tree.SetDragDropEnabled(true);
    m_Tree.SetMessageReceiver(&other, WM_APP + 7);
    // Refusing the drop is enough here: the test is about who gets asked, not about the move.
    other.m_bAllowDrop = false;
    EXPECT_TRUE(Drag(m_Source, Centre(m_Target)));
    EXPECT_TRUE(other.m_Log.Matches({"action 1 item Quelle target - allow false wParam 0",
                                     "action 3 item Quelle target Ziel allow false wParam 0"}));
    EXPECT_TRUE(m_Parent.m_Log.Matches({}));
    other.DestroyWindow();
}
