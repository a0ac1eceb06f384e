/*
 * Wraps a Win32 menu handle and passes most calls straight to the system. A CMenu that got its
 * handle by Attach, creation or loading owns it and destroys it in its destructor. FromHandle
 * instead gives out shared temporary wrappers that leave the menu alone; submenus are reached this
 * way.
 */
#include "AfxMenu.h"
#include "AfxApp.h"
#include "AfxWin.h"
#include <mutex>
#include <unordered_map>

IMPLEMENT_DYNCREATE(CMenu, CObject)

CMenu::CMenu() : m_hMenu(nullptr), m_bTemporary(FALSE) {}
CMenu::~CMenu()
{
    if (!m_bTemporary)
        DestroyMenu();
}

HMENU CMenu::GetSafeHmenu() const
{
    const volatile void* self = this;
    return self ? m_hMenu : nullptr;
}

CMenu* CMenu::FromHandle(HMENU menu)
{
    // One wrapper is kept per handle, so repeated calls give the same pointer. The map keeps that
    // pointer, so callers must not delete the object. The lock covers both search and insertion,
    // so two threads cannot add the same handle twice.
    static std::mutex lock;
    static std::unordered_map<HMENU, CMenu*> map;
    if (!menu)
        return nullptr;
    std::lock_guard<std::mutex> guard(lock);
    auto it = map.find(menu);
    if (it != map.end())
        return it->second;
    CMenu* m = new CMenu;
    m->m_bTemporary = TRUE;
    m->m_hMenu = menu;
    map[menu] = m;
    return m;
}

BOOL CMenu::Attach(HMENU menu)
{
    // Refusing null also makes a failed creation or load come back as FALSE.
    if (m_hMenu || !menu)
        return FALSE;
    m_hMenu = menu;
    return TRUE;
}
HMENU CMenu::Detach()
{
    HMENU m = m_hMenu;
    m_hMenu = nullptr;
    return m;
}
BOOL CMenu::CreateMenu() { return Attach(::CreateMenu()); }
BOOL CMenu::CreatePopupMenu() { return Attach(::CreatePopupMenu()); }
BOOL CMenu::LoadMenu(UINT id) { return LoadMenu(MAKEINTRESOURCEW(id)); }
BOOL CMenu::LoadMenu(LPCWSTR name)
{
    // Tested before loading, since Attach would refuse the new handle and leave it without an
    // owner.
    if (m_hMenu)
        return FALSE;
    return Attach(::LoadMenuW(AfxFindResourceHandle(name, (LPCWSTR)RT_MENU), name));
}
BOOL CMenu::DestroyMenu()
{
    if (!m_hMenu)
        return FALSE;
    // Detach clears the member first, so the destructor does not destroy the menu again.
    return ::DestroyMenu(Detach());
}
// An item without a submenu gives null. The submenu still belongs to its parent menu and dies with
// it.
CMenu* CMenu::GetSubMenu(int position) const { return FromHandle(::GetSubMenu(m_hMenu, position)); }
int CMenu::GetMenuItemCount() const { return ::GetMenuItemCount(m_hMenu); }
UINT CMenu::GetMenuItemID(int position) const { return ::GetMenuItemID(m_hMenu, position); }
UINT CMenu::GetMenuState(UINT id, UINT flags) const { return ::GetMenuState(m_hMenu, id, flags); }
int CMenu::GetMenuString(UINT id, LPWSTR buffer, int maxCount, UINT flags) const
{
    return ::GetMenuStringW(m_hMenu, id, buffer, maxCount, flags);
}
int CMenu::GetMenuString(UINT id, CString& text, UINT flags) const
{
    // The first call only measures; a text of 5 characters then gets a buffer of 6 for the
    // terminating zero.
    int n = ::GetMenuStringW(m_hMenu, id, nullptr, 0, flags);
    LPWSTR buf = text.GetBuffer(n + 1);
    ::GetMenuStringW(m_hMenu, id, buf, n + 1, flags);
    text.ReleaseBuffer();
    return text.GetLength();
}
BOOL CMenu::GetMenuItemInfo(UINT item, LPMENUITEMINFOW info, BOOL byPosition)
{
    // The system function takes byPosition before info, the reverse of this method. The caller
    // fills in cbSize and fMask beforehand.
    return ::GetMenuItemInfoW(m_hMenu, item, byPosition, info);
}
// With MF_POPUP the id is a submenu handle that this menu then owns, so a CMenu holding it has to
// Detach it.
BOOL CMenu::AppendMenu(UINT flags, UINT_PTR id, LPCWSTR text) { return ::AppendMenuW(m_hMenu, flags, id, text); }
BOOL CMenu::InsertMenu(UINT pos, UINT flags, UINT_PTR id, LPCWSTR text) { return ::InsertMenuW(m_hMenu, pos, flags, id, text); }
BOOL CMenu::ModifyMenu(UINT pos, UINT flags, UINT_PTR id, LPCWSTR text) { return ::ModifyMenuW(m_hMenu, pos, flags, id, text); }
BOOL CMenu::RemoveMenu(UINT pos, UINT flags) { return ::RemoveMenu(m_hMenu, pos, flags); }
// Also destroys a submenu opened by the item, whereas RemoveMenu leaves it alive.
BOOL CMenu::DeleteMenu(UINT pos, UINT flags) { return ::DeleteMenu(m_hMenu, pos, flags); }
UINT CMenu::CheckMenuItem(UINT id, UINT check) { return ::CheckMenuItem(m_hMenu, id, check); }
UINT CMenu::EnableMenuItem(UINT id, UINT enable) { return ::EnableMenuItem(m_hMenu, id, enable); }
BOOL CMenu::SetDefaultItem(UINT item, BOOL byPosition) { return ::SetMenuDefaultItem(m_hMenu, item, byPosition); }
BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* wnd, LPCRECT rect)
{
    (void)rect;
    // BOOL is an int, so an id returned under TPM_RETURNCMD passes through unchanged.
    return ::TrackPopupMenu(m_hMenu, flags, x, y, 0, wnd ? wnd->m_hWnd : nullptr, nullptr);
}
