/*
 * Opens real popup menus on the screen and checks which menu appeared and what it held. The owner
 * window notes each popup as it is about to open and closes it at once, so the test runs on
 * without a user.
 */
#include <gtest/gtest.h>
#include "QorContextMenu.h"
#include "CoreTestUtil.h"
#include <vector>

namespace {

const UINT kMenuId = 7301;

// Records the popups shown for it and closes each one again at once.
class CMenuOwner : public CWnd
{
public:
    std::vector<HMENU> shown;
    std::vector<int> counts;
    std::vector<UINT> firstIds;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_INITMENUPOPUP) {
            // The loaded menu is destroyed after the popup: look at it now.
            shown.push_back((HMENU)wParam);
            counts.push_back(GetMenuItemCount((HMENU)wParam));
            firstIds.push_back(GetMenuItemID((HMENU)wParam, 0));
            // Opening a popup blocks in the menu's own message loop; without these two calls Open
            // would wait for a click.
            PostMessage(WM_CANCELMODE);
            ::EndMenu();
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

TEST(ScreenContextMenu, OpenShowsTheSubMenuAndNothingForAMissingOne)
{
    KELMIO_REQUIRE_SCREEN();
    CMenuOwner owner;
    ASSERT_TRUE(owner.CreateEx(WS_EX_TOPMOST, nullptr, L"menu", WS_POPUP | WS_VISIBLE, 100, 100, 200, 200, nullptr,
                               nullptr));
    owner.SetForegroundWindow();
    SetCursorPos(150, 150);

    CQorContextMenu::Open(&owner, kMenuId, 1, TPM_LEFTALIGN | TPM_RIGHTBUTTON);
    ASSERT_EQ(1u, owner.shown.size());
    EXPECT_EQ(1, owner.counts[0]);
    EXPECT_EQ(7321u, owner.firstIds[0]);
    // GetMenuItemCount gives -1 for a handle that is no longer a menu.
    EXPECT_EQ(-1, GetMenuItemCount(owner.shown[0])) << "the loaded menu was destroyed afterwards";

    owner.shown.clear();
    // A sub-menu index that is missing, a resource that is missing and a null menu must each
    // return without a popup.
    CQorContextMenu::Open(&owner, kMenuId, 5, TPM_LEFTALIGN);
    CQorContextMenu::Open(&owner, 7399, 0, TPM_LEFTALIGN);
    CQorContextMenu::Open(&owner, (CMenu*)nullptr, TPM_LEFTALIGN);
    EXPECT_TRUE(owner.shown.empty());

    CMenu popup;
    ASSERT_TRUE(popup.CreatePopupMenu());
    popup.AppendMenu(MF_STRING, 9001, L"Eins");
    CQorContextMenu::Open(&owner, &popup, TPM_LEFTALIGN);
    ASSERT_EQ(1u, owner.shown.size());
    // A menu passed in is shown itself, and it stays the caller's to destroy.
    EXPECT_EQ(popup.GetSafeHmenu(), owner.shown[0]);
    popup.DestroyMenu();
    owner.DestroyWindow();
}

} // namespace
