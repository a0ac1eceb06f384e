// Popup context menus at the mouse cursor, and texts that the owner's parent
// may translate.
#pragma once
#include "CmnDefs.h"

// Sent to a window's parent with lParam the address of a CString that the
// parent may replace in place (wParam 0).
#define WM_QOR_TRANSLATESTRING (WM_APP + 0x65)

class CMN_API CQorContextMenu
{
public:
    // The sub-menu at the index of the menu resource, at the cursor, with the
    // owner as command target; nothing when the menu or sub-menu is missing.
    static void Open(CWnd* owner, UINT menuId, int subMenu, UINT flags);
    static void Open(CWnd* owner, CMenu* menu, UINT flags);
    // The text as the window's parent translates it; unchanged without a parent.
    static CString TranslateString(CWnd* wnd, CString text);
};
