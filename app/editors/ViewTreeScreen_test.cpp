// The drag-and-drop tree on Wine's tree control, driven by synthetic mouse
// messages (the cursor put where the tree looks for the item under the
// mouse): the four private messages its parent receives, a group that is
// never dragged and a drop reported wherever the button goes up.
#include <gtest/gtest.h>
#include "CoreTestUtil.h"
#include "LibraryPaneTestUtil.h"
#include "TestMsgSequence.h"
#include "ViewTree.h"

namespace {

using libtest::Pump;

// The tree's parent: records the tree's messages by value and item text.
class CTreeParent : public CWnd
{
public:
    TestMsgSequence seq;
    CViewTree tree;

    std::string Name(LPARAM item)
    {
        if (!item)
            return "0";
        return sheettest::A(tree.GetItemText((HTREEITEM)item));
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        const char* name = message == WM_VIEWTREE_DROP            ? "54D"
                           : message == WM_VIEWTREE_SELCHANGED    ? "54E"
                           : message == WM_VIEWTREE_DBLCLK        ? "54F"
                           : message == WM_VIEWTREE_RBUTTONDOWN   ? "550"
                                                                  : nullptr;
        if (name) {
            seq.Add(std::string(name) + " w=" + std::to_string((long long)wParam) + " " + Name(lParam));
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

struct ScreenViewTree : ::testing::Test
{
    CTreeParent parent;
    CImageList images;
    HTREEITEM group = nullptr, andItem = nullptr, orItem = nullptr;

    void SetUp() override
    {
        KELMIO_REQUIRE_SCREEN();
        ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0, ::LoadCursorW(nullptr, IDC_ARROW), (HBRUSH)(COLOR_WINDOW + 1)),
                                    L"Baum", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 100, 100, 300, 300, nullptr, 0));
        ASSERT_TRUE(parent.tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT,
                                       CRect(0, 0, 300, 300), &parent, 10000));
        ASSERT_TRUE(images.Create(150, 16, 0, RGB(255, 0, 255)));
        parent.tree.SetImageList(&images, TVSIL_NORMAL);
        group = parent.tree.InsertItem(L"Logik", 0, 0);
        andItem = parent.tree.InsertItem(L"AND", 2, 2, group);
        orItem = parent.tree.InsertItem(L"OR", 2, 2, group);
        parent.tree.Expand(group, TVE_EXPAND);
        parent.SetForegroundWindow();
        Pump(200);
        parent.seq.Clear();
    }
    void TearDown() override
    {
        if (parent.GetSafeHwnd())
            parent.DestroyWindow();
    }
    HWND Tree() { return parent.tree.GetSafeHwnd(); }
    CPoint Screen(HTREEITEM item)
    {
        CPoint s;
        libtest::ItemPoint(parent.tree, item, &s);
        return s;
    }
    // Press on the item and move 12 pixels right with the button held:
    // the tree control's drag detection starts a drag.
    void PressAndMove(HTREEITEM item)
    {
        CPoint s = Screen(item);
        LPARAM at = libtest::CursorAt(Tree(), s);
        parent.seq.Clear();
        ::PostMessageW(Tree(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::PostMessageW(Tree(), WM_MOUSEMOVE, MK_LBUTTON, libtest::ClientPoint(Tree(), s + CPoint(12, 0)));
        Pump(200);
    }
};

TEST_F(ScreenViewTree, DragOfASymbolPostsTheDropWhereverTheButtonGoesUp)
{
    PressAndMove(orItem);
    EXPECT_TRUE(parent.tree.IsDragging());
    EXPECT_EQ(orItem, parent.tree.m_hDragItem);
    EXPECT_NE(nullptr, parent.tree.m_pDragImage);
    EXPECT_EQ(Tree(), ::GetCapture());
    // Moving over another item records it as the drop item.
    ::SendMessageW(Tree(), WM_MOUSEMOVE, MK_LBUTTON, libtest::CursorAt(Tree(), Screen(andItem)));
    EXPECT_EQ(andItem, parent.tree.m_hDropItem);
    // Released far outside the tree: still reported, with the item the
    // drag began on.
    ::SendMessageW(Tree(), WM_LBUTTONUP, 0, libtest::CursorAt(Tree(), CPoint(700, 500)));
    Pump(100);
    EXPECT_FALSE(parent.tree.IsDragging());
    EXPECT_EQ(nullptr, parent.tree.m_pDragImage);
    EXPECT_NE(Tree(), ::GetCapture());
    ASSERT_FALSE(parent.seq.Entries().empty());
    EXPECT_EQ("54D w=0 OR", parent.seq.Entries().back());
}

TEST_F(ScreenViewTree, AGroupIsNeverDraggedAndPostsNoDrop)
{
    PressAndMove(group);
    EXPECT_FALSE(parent.tree.IsDragging());
    EXPECT_EQ(nullptr, parent.tree.m_hDragItem);
    EXPECT_EQ(nullptr, parent.tree.m_pDragImage);
    ::SendMessageW(Tree(), WM_LBUTTONUP, 0, libtest::CursorAt(Tree(), Screen(group)));
    Pump(100);
    for (const std::string& e : parent.seq.Entries())
        EXPECT_NE("54D", e.substr(0, 3)) << e;
}

TEST_F(ScreenViewTree, TheFourMessagesCarryTheItemOrZeroForAGroup)
{
    // A click on a symbol selects it; a right click on the group selects the
    // group and reports 0; a right click on empty space reports 0; a double
    // click on a symbol and on the group.
    LPARAM at = libtest::CursorAt(Tree(), Screen(andItem));
    ::PostMessageW(Tree(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::PostMessageW(Tree(), WM_LBUTTONUP, 0, at);
    Pump(150);
    at = libtest::CursorAt(Tree(), Screen(group));
    ::PostMessageW(Tree(), WM_RBUTTONDOWN, MK_RBUTTON, at);
    ::PostMessageW(Tree(), WM_RBUTTONUP, 0, at);
    Pump(150);
    at = libtest::CursorAt(Tree(), Screen(orItem) + CPoint(0, 120));
    ::PostMessageW(Tree(), WM_RBUTTONDOWN, MK_RBUTTON, at);
    ::PostMessageW(Tree(), WM_RBUTTONUP, 0, at);
    Pump(150);
    at = libtest::CursorAt(Tree(), Screen(orItem));
    ::PostMessageW(Tree(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::PostMessageW(Tree(), WM_LBUTTONUP, 0, at);
    ::PostMessageW(Tree(), WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    ::PostMessageW(Tree(), WM_LBUTTONUP, 0, at);
    Pump(150);
    parent.tree.SelectItem(group);
    Pump(100);
    at = libtest::CursorAt(Tree(), Screen(group));
    ::PostMessageW(Tree(), WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    ::PostMessageW(Tree(), WM_LBUTTONUP, 0, at);
    Pump(150);
    EXPECT_TRUE(parent.seq.Matches({
        "54E w=0 AND",
        "54E w=0 0",
        "550 w=0 0",
        "550 w=0 0",
        "54E w=0 OR",
        "54F w=0 OR",
        "54E w=0 0",
        "54F w=0 0",
    }));
}

// Top-level windows above window in the z-order.
int WindowsAbove(HWND window)
{
    int n = 0;
    for (HWND w = ::GetWindow(window, GW_HWNDPREV); w; w = ::GetWindow(w, GW_HWNDPREV))
        ++n;
    return n;
}

TEST_F(ScreenViewTree, TheToolTipComesToTheTopWhenItShows)
{
    HWND tip = parent.tree.GetToolTips() ? parent.tree.GetToolTips()->GetSafeHwnd() : nullptr;
    ASSERT_NE(nullptr, tip);
    // Another window of the tip's band (topmost or not) above the tip.
    const bool topmost = (::GetWindowLongW(tip, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
    const HWND band = topmost ? HWND_TOPMOST : HWND_TOP;
    CWnd other;
    ASSERT_TRUE(other.CreateEx((topmost ? WS_EX_TOPMOST : 0) | WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP | WS_VISIBLE,
                               500, 500, 20, 20, nullptr, 0));
    ::SetWindowPos(other.GetSafeHwnd(), band, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ASSERT_GT(WindowsAbove(tip), WindowsAbove(other.GetSafeHwnd()));
    NMHDR header = {tip, 0, TTN_SHOW};
    ::SendMessageW(Tree(), WM_NOTIFY, 0, (LPARAM)&header);
    EXPECT_LT(WindowsAbove(tip), WindowsAbove(other.GetSafeHwnd()));
    // Other notifications leave the order alone.
    ::SetWindowPos(other.GetSafeHwnd(), band, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    NMHDR pop = {tip, 0, TTN_POP};
    ::SendMessageW(Tree(), WM_NOTIFY, 0, (LPARAM)&pop);
    EXPECT_GT(WindowsAbove(tip), WindowsAbove(other.GetSafeHwnd()));
    other.DestroyWindow();
}

} // namespace
