/*
 * Runs the tree view against a real control in a visible window. The items are first flattened
 * into text lines, which are searched for the expected labels and image numbers. Then the tree is
 * expanded and repainted, and pixels are counted beside two labels to see that the images are
 * really drawn. The same control is used again at the end for a foreign image list, a null control
 * and an empty document, so those steps depend on the state left before them.
 */
#include "CmnPch.h"
#include "QorXmlDom.h"
#include "ScreenBmpTestUtil.h"
#include "TextDBTestUtil.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

std::string Narrow(const CString& s) { return s.ToNarrow(CP_UTF8); }

// Every item depth first as "level:text:image".
void Collect(CTreeCtrl& tree, HTREEITEM parent, int level, std::vector<std::string>& out)
{
    for (HTREEITEM item = parent == TVI_ROOT ? tree.GetRootItem() : tree.GetChildItem(parent); item;
         item = tree.GetNextSiblingItem(item)) {
        int image = -1, selected = -1;
        tree.GetItemImage(item, image, selected);
        // A trailing "!" marks an item whose selected image differs, so "1:page:0!" no longer
        // matches an expected ":page:0" line.
        out.push_back(std::to_string(level) + ":" + Narrow(tree.GetItemText(item)) + ":" + std::to_string(image) +
                      (image == selected ? "" : "!"));
        Collect(tree, item, level + 1, out);
    }
}

} // namespace

TEST(QorXmlDomView, ShowsTheNodesWithTheirImages)
{
    CQorXmlDom dom;
    ASSERT_TRUE(dom.Open(dbtest::Fixture(L"xml_tree_view.xml")));
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, L"XML", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(30, 30, 430, 330),
                                nullptr, 0));
    CTreeCtrl tree;
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT,
                            CRect(0, 0, 380, 280), &parent, 100));
    // This item must be gone after Visualize; the search for "stale" below checks that.
    tree.InsertItem(L"stale");
    dom.Visualize(&tree);
    CImageList* images = tree.GetImageList(TVSIL_NORMAL);
    ASSERT_NE(images, nullptr);
    EXPECT_EQ(images->GetImageCount(), 6);

    std::vector<std::string> items;
    Collect(tree, TVI_ROOT, 0, items);
    ASSERT_FALSE(items.empty());
    std::string all;
    for (const std::string& s : items)
        all += s + "\n";
    // The added line break pins the end of the line, while the level in front stays open:
    // ":page:0" finds "2:page:0" but not "2:page:01".
    auto has = [&](const std::string& line) { return all.find(line + "\n") != std::string::npos; };
    EXPECT_TRUE(has(":project:0")) << all;
    EXPECT_TRUE(has(":Attribute: name = \"Demo\":1")) << all;
    EXPECT_TRUE(has(":Attribute: rev = \"3\":1")) << all;
    // Two blanks follow the colon: one from the label, one from the comment's own text.
    EXPECT_TRUE(has(":Comment:  Seiten :3")) << all;
    EXPECT_TRUE(has(":page:0")) << all;
    // The literal is split because the "e" would otherwise be read as a further hex digit of \x9f.
    EXPECT_TRUE(has(":Value: Gr\xc3\xbc\xc3\x9f" "e:2")) << all;
    EXPECT_TRUE(has(":CDATA: a < b:4")) << all;
    // rfind with position 0 can match only at the start, so this is a prefix test on the first
    // item.
    EXPECT_EQ(items[0].rfind("0:Command: ", 0), 0u) << all;
    EXPECT_EQ(items[0].substr(items[0].size() - 2), ":5") << all;
    EXPECT_EQ(all.find("stale"), std::string::npos);
    // Attributes come before the value and the children of their node.
    size_t project = all.find(":project:0"), name = all.find("Attribute: name"), page = all.find(":page:0");
    EXPECT_LT(project, name);
    EXPECT_LT(name, page);

    // The images reach the screen: the command's red square on the first
    // item, the element's yellow one on "project".
    struct Open
    {
        static void All(CTreeCtrl& t, HTREEITEM parent)
        {
            for (HTREEITEM i = parent == TVI_ROOT ? t.GetRootItem() : t.GetChildItem(parent); i;
                 i = t.GetNextSiblingItem(i)) {
                // An item below a collapsed parent has no rectangle, and GetItemRect would fail
                // for it in the pixel count.
                t.Expand(i, TVE_EXPAND);
                All(t, i);
            }
        }
    };
    Open::All(tree, TVI_ROOT);
    // RDW_UPDATENOW paints before the call returns; the test runs no message loop that would do it
    // before the pixels are read.
    tree.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    RECT r;
    ::GetWindowRect(tree.GetSafeHwnd(), &r);
    EXPECT_TRUE(SaveScreenBmp("..\\xml_tree_view.bmp", r));
    // Counts pixels of one colour in the 20 columns left of the label, where the 16-pixel image is
    // drawn. The result is -1 if the item has no rectangle, which fails the checks for more than
    // 20 and for exactly 0 alike.
    auto count = [&](HTREEITEM item, COLORREF colour) {
        CRect label;
        if (!tree.GetItemRect(item, &label, TRUE))
            return -1;
        CClientDC dc(&tree);
        int n = 0;
        for (int y = label.top; y < label.bottom; y++)
            for (int x = std::max(0, (int)label.left - 20); x < label.left; x++)
                n += dc.GetPixel(x, y) == colour;
        return n;
    };
    HTREEITEM command = tree.GetRootItem();
    HTREEITEM projectItem = tree.GetChildItem(command);
    while (projectItem && tree.GetItemText(projectItem) != L"project")
        projectItem = tree.GetNextSiblingItem(projectItem);
    ASSERT_NE(projectItem, nullptr);
    // Two full rows of the square already give 2 * 14 = 28 red pixels, so the limit leaves room
    // for an image that is partly cut off.
    EXPECT_GT(count(command, RGB(255, 0, 0)), 20);
    EXPECT_GT(count(projectItem, RGB(255, 255, 0)), 20);
    EXPECT_EQ(count(projectItem, RGB(255, 0, 0)), 0);

    // A control with an image list keeps it.
    CImageList own;
    own.Create(16, 16, ILC_COLOR32, 1, 1);
    tree.SetImageList(&own, TVSIL_NORMAL);
    dom.Visualize(&tree);
    EXPECT_EQ(tree.GetImageList(TVSIL_NORMAL)->GetSafeHandle(), own.GetSafeHandle());
    // Detaches the local list before it is destroyed, and leaves the control without one for the
    // empty document below.
    tree.SetImageList(nullptr, TVSIL_NORMAL);
    dom.Visualize(nullptr);

    CQorXmlDom empty;
    empty.Visualize(&tree);
    EXPECT_EQ(tree.GetCount(), 0u);
    // The window goes while the image list it was last given still exists; the documents are
    // destroyed only at the end of the test.
    tree.DestroyWindow();
    parent.DestroyWindow();
}
