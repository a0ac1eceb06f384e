/*
 * Shows popup menus at the cursor and lets a window's parent replace a text.
 */
#include "CmnPch.h"
#include "QorContextMenu.h"
#include "WndHelper.h"

void CQorContextMenu::Open(CWnd* owner, UINT menuId, int subMenu, UINT flags)
{
    CMenu menu;
    if (!menu.LoadMenu(menuId))
        return;
    HMENU popup = ::GetSubMenu(menu.GetSafeHmenu(), subMenu);
    if (popup)
        Open(owner, CMenu::FromHandle(popup), flags);
    // TrackPopupMenu returns once the popup is closed, so the loaded menu can go now; its
    // sub-menus are destroyed with it.
    menu.DestroyMenu();
}

void CQorContextMenu::Open(CWnd* owner, CMenu* menu, UINT flags)
{
    if (!menu || !menu->GetSafeHmenu())
        return;
    POINT p = {0, 0};
    ::GetCursorPos(&p);
    menu->TrackPopupMenu(flags, p.x, p.y, owner);
}

CString CQorContextMenu::TranslateString(CWnd* wnd, CString text)
{
    if (!wnd || !wnd->GetSafeHwnd())
        return text;
    HWND parent = ::GetParent(wnd->GetSafeHwnd());
    if (!parent)
        return text;
    // The parent is given the address of the local copy, which is then returned with any change
    // made to it.
    CWndHelper::SendRecordMessage(parent, WM_QOR_TRANSLATESTRING, 0, &text);
    return text;
}
