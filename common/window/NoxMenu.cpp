/*
 * Paints a menu bar of equal-width cells and the popup windows that drop from it, and turns mouse
 * and key input into WM_COMMAND messages posted to the owner of the frame window. The bar holds a
 * tree of items; a popup shows the sub-items of one item and chains to a child popup for the next
 * level. A keyboard hook shared by the initialised menus leads to HandleKey, and a mouse hook set
 * when a popup opens leads to HandleMouse. Both handlers change the open index, the key selection
 * and the popup chain, then repaint. A popup finds its hot row while painting, so code that reads
 * the hot row relies on an earlier repaint. Popups point straight into the item vectors, which
 * must not grow or shrink while one is open.
 */
#include "NoxMenu.h"
#include "NoxMainAppWindow.h"
#include "NoxSettings.h"
#include "DrawTools.h"
#include "WndHelper.h"
#include <algorithm>
#include <cwchar>

namespace {
// The menu whose open popup the thread mouse hook serves.
CNoxMenu* s_pHookMenu = nullptr;
// The menus that take keys, and the keyboard hook that hands them over
// (installed while there is one).
std::vector<CNoxMenu*> s_KeyMenus;
HHOOK s_hKeyHook = nullptr;
// Alt went down and no other key since: its release selects the bar.
bool s_bAltAlone = false;
// The menu took a key while Alt was held: the release of Alt is its too.
bool s_bAltTook = false;
}

// ---- items ------------------------------------------------------------------

CNoxMenu::CNoxMenuItem::CNoxMenuItem()
    : nID(0), bStretchBackground(true), bStretchSideBitmap(true), bEnabled(true), bSeparator(false),
      bBuildBackground(true), bChecked(false), hIcon(nullptr), pSideBitmap(nullptr), pBackgroundBitmap(nullptr),
      nState(0), pClientWnd(nullptr), nImageIndex(-1), nTextID(0), pImageStrip(nullptr), hGrayedIcon(nullptr)
{
}

// The default constructor runs first because I_CopyFrom overwrites the handles without freeing
// them, so it needs a target that owns nothing.
CNoxMenu::CNoxMenuItem::CNoxMenuItem(const CNoxMenuItem& other) : CNoxMenuItem()
{
    I_CopyFrom(other);
}

// Being noexcept lets a growing vector move its items rather than copy them, which would duplicate
// each icon and bitmap.
CNoxMenu::CNoxMenuItem::CNoxMenuItem(CNoxMenuItem&& other) noexcept : CNoxMenuItem()
{
    I_TakeFrom(other);
}

CNoxMenu::CNoxMenuItem& CNoxMenu::CNoxMenuItem::operator=(const CNoxMenuItem& other)
{
    // On self-assignment I_Release would destroy the very handles that are to be copied next.
    if (this != &other) {
        I_Release();
        I_CopyFrom(other);
    }
    return *this;
}

CNoxMenu::CNoxMenuItem& CNoxMenu::CNoxMenuItem::operator=(CNoxMenuItem&& other) noexcept
{
    if (this != &other) {
        I_Release();
        I_TakeFrom(other);
    }
    return *this;
}

CNoxMenu::CNoxMenuItem::~CNoxMenuItem()
{
    I_Release();
}

// Frees what the item owns: the background bitmap, both icons and, through their destructors, the
// sub-items. The side bitmap, image strip and client window are not freed, as copies share those
// pointers. The handles are nulled so that a second call, such as the destructor's after an
// assignment, frees nothing twice.
void CNoxMenu::CNoxMenuItem::I_Release()
{
    delete pBackgroundBitmap;
    pBackgroundBitmap = nullptr;
    if (hIcon)
        ::DestroyIcon(hIcon);
    hIcon = nullptr;
    if (hGrayedIcon)
        ::DestroyIcon(hGrayedIcon);
    hGrayedIcon = nullptr;
    SubItems.clear();
}

void CNoxMenu::CNoxMenuItem::I_CopyFrom(const CNoxMenuItem& other)
{
    csText = other.csText;
    nID = other.nID;
    bStretchBackground = other.bStretchBackground;
    bStretchSideBitmap = other.bStretchSideBitmap;
    bEnabled = other.bEnabled;
    bSeparator = other.bSeparator;
    bBuildBackground = other.bBuildBackground;
    bChecked = other.bChecked;
    // Own copies of the owned handles; the grayed icon is made again when
    // this copy needs it.
    hIcon = other.hIcon ? ::CopyIcon(other.hIcon) : nullptr;
    pSideBitmap = other.pSideBitmap;
    pBackgroundBitmap = nullptr;
    if (other.pBackgroundBitmap && other.pBackgroundBitmap->GetSafeHandle()) {
        // A width and height of 0 keep the size of the source. If the copy fails, the new item
        // simply has no background bitmap.
        HBITMAP copy = (HBITMAP)::CopyImage(other.pBackgroundBitmap->GetSafeHandle(), IMAGE_BITMAP, 0, 0, 0);
        if (copy) {
            pBackgroundBitmap = new CBitmap;
            pBackgroundBitmap->Attach(copy);
        }
    }
    rcCell = other.rcCell;
    nState = other.nState;
    pClientWnd = other.pClientWnd;
    nImageIndex = other.nImageIndex;
    nTextID = other.nTextID;
    pImageStrip = other.pImageStrip;
    hGrayedIcon = nullptr;
    // Copies the whole tree below, since the vector uses this class's copy for each element; the
    // sub-items get icons and bitmaps of their own.
    SubItems = other.SubItems;
}

void CNoxMenu::CNoxMenuItem::I_TakeFrom(CNoxMenuItem& other)
{
    csText = other.csText;
    nID = other.nID;
    bStretchBackground = other.bStretchBackground;
    bStretchSideBitmap = other.bStretchSideBitmap;
    bEnabled = other.bEnabled;
    bSeparator = other.bSeparator;
    bBuildBackground = other.bBuildBackground;
    bChecked = other.bChecked;
    hIcon = other.hIcon;
    pSideBitmap = other.pSideBitmap;
    pBackgroundBitmap = other.pBackgroundBitmap;
    rcCell = other.rcCell;
    nState = other.nState;
    pClientWnd = other.pClientWnd;
    nImageIndex = other.nImageIndex;
    nTextID = other.nTextID;
    pImageStrip = other.pImageStrip;
    hGrayedIcon = other.hGrayedIcon;
    SubItems = std::move(other.SubItems);
    // Ownership has passed to this item. If the source kept the handles, its destructor would
    // destroy icons and a bitmap still in use here.
    other.hIcon = nullptr;
    other.pBackgroundBitmap = nullptr;
    other.hGrayedIcon = nullptr;
    other.SubItems.clear();
}

// Made on first use and cached, so SetItemIcon has to drop it when the icon changes. The item
// keeps ownership of the result. Without an icon, or when the conversion fails, the result is
// null.
HICON CNoxMenu::CNoxMenuItem::GetGrayedIcon()
{
    if (!hGrayedIcon && hIcon)
        hGrayedIcon = CNoxMenu::GrayIcon(hIcon);
    return hGrayedIcon;
}

// ---- the menu ---------------------------------------------------------------

CNoxMenu::CNoxMenu()
    : m_pFrame(nullptr), m_pSettings(nullptr), m_CellWidth(CELL_WIDTH), m_TextOffset(TEXT_OFFSET), m_CurSel(-1),
      m_OpenIndex(-1), m_hHook(nullptr), m_LastClickTick(0), m_pPopup(nullptr), m_bKeepSelected(false), m_bResizeAttached(true),
      m_nKeyItem(-1), m_bLastMove(false)
{
    // A negative height asks for a character height of 10 units rather than a cell height that
    // includes the leading.
    m_Font.CreateFont(-10, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"Arial");
}

CNoxMenu::~CNoxMenu()
{
    // The popups go first: they hold pointers to items and to the font of this menu.
    Close();
    s_pHookMenu = nullptr;
    I_RemoveHook();
    // Once out of the list, KeyboardProc no longer finds this menu. The last menu to leave also
    // removes the shared hook.
    s_KeyMenus.erase(std::remove(s_KeyMenus.begin(), s_KeyMenus.end(), this), s_KeyMenus.end());
    if (s_KeyMenus.empty() && s_hKeyHook) {
        ::UnhookWindowsHookEx(s_hKeyHook);
        s_hKeyHook = nullptr;
    }
    m_Items.clear();
}

// Destroys the popup and, through its destructor, the child popups below it. The open index and
// the mouse hook stay as they are, so callers that end the menu reset those too; I_CloseAll does
// it all.
void CNoxMenu::Close()
{
    delete m_pPopup;
    m_pPopup = nullptr;
}

void CNoxMenu::I_RemoveHook()
{
    if (m_hHook)
        ::UnhookWindowsHookEx(m_hHook);
    m_hHook = nullptr;
}

// The command is posted, not sent, so its handler runs after the hook and the menu code have
// returned. The high word of the WM_COMMAND parameter is the notification code, so ids should stay
// below 0x10000. Without an owner window the command is dropped.
void CNoxMenu::I_PostCommand(UINT id)
{
    CWnd* host = m_pFrame ? m_pFrame->GetOwner() : nullptr;
    if (host && host->GetSafeHwnd())
        ::PostMessageW(host->m_hWnd, WM_COMMAND, id, 0);
}

// Takes effect once; a later call or a null frame changes nothing. The hook is tied to the calling
// thread, so this must run on the thread that handles the window's messages.
void CNoxMenu::Init(CNoxMainAppWindow* frame)
{
    if (m_pFrame || !frame)
        return;
    m_pFrame = frame;
    m_pSettings = frame->GetSettings();
    s_KeyMenus.push_back(this);
    // One hook serves the whole list. If setting it fails the handle stays null, and the Init of
    // the next menu tries again.
    if (!s_hKeyHook)
        s_hKeyHook = ::SetWindowsHookExW(WH_KEYBOARD, KeyboardProc, nullptr, ::GetCurrentThreadId());
}

// The vector may reallocate here, so pointers from GetMenuItem or GetItemByID are not to be kept
// across this call.
void CNoxMenu::AddMenuItem(CNoxMenuItem item)
{
    m_Items.push_back(std::move(item));
}

CNoxMenu::CNoxMenuItem* CNoxMenu::GetMenuItem(int index)
{
    if (index < 0 || index >= (int)m_Items.size())
        return nullptr;
    return &m_Items[index];
}

// An index out of range is ignored. Later items move down one place, and the next Render gives
// them new cells, as a cell's position follows from the index.
void CNoxMenu::DeleteItem(int index)
{
    if (index < 0 || index >= (int)m_Items.size())
        return;
    m_Items.erase(m_Items.begin() + index);
}

// Searches depth first, an item before its sub-items, so of two items with the same id the one
// nearer the top of the menu is found. Items are created with id 0, so a search for 0 finds the
// first one that was given no id.
CNoxMenu::CNoxMenuItem* CNoxMenu::I_Find(std::vector<CNoxMenuItem>& items, UINT id)
{
    for (CNoxMenuItem& item : items) {
        if (item.nID == id)
            return &item;
        if (CNoxMenuItem* inner = I_Find(item.SubItems, id))
            return inner;
    }
    return nullptr;
}

CNoxMenu::CNoxMenuItem* CNoxMenu::GetItemByID(UINT id)
{
    return I_Find(m_Items, id);
}

// Sets the flag that popup rows go by. The cells of the bar go by STATE_DISABLED instead, which
// SetMenuItemEnabled sets. Nothing is redrawn here.
bool CNoxMenu::EnableItem(UINT id, bool enable)
{
    CNoxMenuItem* item = GetItemByID(id);
    if (!item)
        return false;
    item->bEnabled = enable;
    return true;
}

bool CNoxMenu::IsItemEnabled(UINT id)
{
    CNoxMenuItem* item = GetItemByID(id);
    // An id that is not in the menu counts as disabled.
    return item && item->bEnabled;
}

void CNoxMenu::CheckItem(UINT id, bool check)
{
    if (CNoxMenuItem* item = GetItemByID(id))
        item->bChecked = check;
}

bool CNoxMenu::IsItemChecked(UINT id)
{
    CNoxMenuItem* item = GetItemByID(id);
    return item && item->bChecked;
}

CString CNoxMenu::GetItemText(UINT id)
{
    CNoxMenuItem* item = GetItemByID(id);
    // An unknown id gives an empty string, just like an item without text. The text comes with its
    // "&" marks and the tab before a shortcut.
    return item ? item->csText : CString();
}

// The bar measures its texts on each Render, but a popup measures its rows once when it is built,
// so a longer text does not widen a popup that is already open.
bool CNoxMenu::SetItemText(UINT id, CString text)
{
    CNoxMenuItem* item = GetItemByID(id);
    if (!item)
        return false;
    item->csText = text;
    return true;
}

// The item takes ownership of the icon and destroys it later, so the caller must hand over a
// handle that nobody else will destroy.
bool CNoxMenu::SetItemIcon(UINT id, HICON icon)
{
    CNoxMenuItem* item = GetItemByID(id);
    if (!item)
        return false;
    // The cached gray version belongs to the old icon; if it stayed, GetGrayedIcon would go on
    // returning the old picture.
    if (item->hGrayedIcon)
        ::DestroyIcon(item->hGrayedIcon);
    item->hGrayedIcon = nullptr;
    if (item->hIcon)
        ::DestroyIcon(item->hIcon);
    item->hIcon = icon;
    return true;
}

void CNoxMenu::SetMenuItemEnabled(int index, bool enable)
{
    CNoxMenuItem* item = GetMenuItem(index);
    if (!item)
        return;
    if (enable)
        item->nState &= ~STATE_DISABLED;
    else
        item->nState |= STATE_DISABLED;
}

// The index is not checked. One that matches no item, such as -1, hides the client windows of all
// items.
void CNoxMenu::SetCurSelection(int index)
{
    m_CurSel = index;
    ShowSelectedRefWnd();
}

// ---- drawing ----------------------------------------------------------------

void CNoxMenu::DrawGradient(CDC* dc, CRect rect, bool vertical, COLORREF from, COLORREF to)
{
    CDrawTools::DrawGradient(dc, rect, vertical, from, to);
}

// Returns a new icon that the caller must destroy, or null for a null icon, one without a colour
// bitmap, or a failed step. The mask of the source is reused, so its transparent parts stay as
// they were.
HICON CNoxMenu::GrayIcon(HICON icon)
{
    ICONINFO info = {};
    if (!icon || !::GetIconInfo(icon, &info))
        return nullptr;
    HICON result = nullptr;
    // The hotspot of an icon is its centre, so twice the hotspot is the size: 16 gives 32 pixels.
    int w = (int)info.xHotspot * 2, h = (int)info.yHotspot * 2;
    HDC screen = ::GetDC(nullptr);
    HDC dc = screen ? ::CreateCompatibleDC(screen) : nullptr;
    HBITMAP grey = (screen && w > 0 && h > 0) ? ::CreateCompatibleBitmap(screen, w, h) : nullptr;
    if (screen)
        ::ReleaseDC(nullptr, screen);
    if (info.hbmColor && dc && grey) {
        HDC src = ::CreateCompatibleDC(dc);
        HGDIOBJ oldSrc = ::SelectObject(src, info.hbmColor);
        HGDIOBJ oldDst = ::SelectObject(dc, grey);
        ::BitBlt(dc, 0, 0, w, h, src, 0, 0, SRCCOPY);
        ::SelectObject(src, oldSrc);
        ::DeleteDC(src);
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
        bi.bmiHeader.biWidth = w;
        bi.bmiHeader.biHeight = -h;
        bi.bmiHeader.biPlanes = 1;
        // With 32 bits a pixel is one DWORD and rows have no padding, so w * h elements hold the
        // image exactly.
        bi.bmiHeader.biBitCount = 32;
        bi.bmiHeader.biCompression = BI_RGB;
        std::vector<DWORD> px((size_t)w * h);
        ::SelectObject(dc, oldDst);
        // GetDIBits needs the bitmap out of any device context, which is why it was deselected
        // just before. The call returns the number of rows read, so a value other than h is a
        // failure.
        if (::GetDIBits(dc, grey, 0, h, px.data(), &bi, DIB_RGB_COLORS) == h) {
            for (DWORD& q : px) {
                // Black stays black in gray as well, so such pixels can be skipped.
                if ((q & 0x00FFFFFF) == 0)
                    continue;
                // Blue is in the lowest byte, then green, then red. Pure red 0x00FF0000 gives
                // 0.299 * 255 = 76 = 0x4C, so the pixel becomes 0x004C4C4C. The top byte is kept.
                DWORD g = (DWORD)(0.587 * ((q >> 8) & 0xFF) + 0.299 * ((q >> 16) & 0xFF) + 0.114 * (q & 0xFF));
                q = (q & 0xFF000000) | (g << 16) | (g << 8) | g;
            }
            ::SetDIBits(dc, grey, 0, h, px.data(), &bi, DIB_RGB_COLORS);
            // CreateIconIndirect copies the bitmaps, so the gray one and those from GetIconInfo
            // can be deleted below.
            ICONINFO made = info;
            made.hbmColor = grey;
            result = ::CreateIconIndirect(&made);
        }
    }
    if (grey)
        ::DeleteObject(grey);
    if (dc)
        ::DeleteDC(dc);
    // GetIconInfo made these bitmaps for the caller; left alone they would leak with each
    // converted icon.
    if (info.hbmColor)
        ::DeleteObject(info.hbmColor);
    if (info.hbmMask)
        ::DeleteObject(info.hbmMask);
    return result;
}

// With a null dc the bar is drawn at once on the frame's client area instead of waiting for a
// paint message. Until Init has run and the frame has a window this does nothing.
void CNoxMenu::Update(CDC* dc)
{
    if (!m_pFrame || !m_pFrame->GetSafeHwnd() || !m_pSettings)
        return;
    if (dc) {
        Render(dc);
        return;
    }
    CDC* client = m_pFrame->GetDC();
    if (client) {
        Render(client);
        m_pFrame->ReleaseDC(client);
    }
}

// Draws into a memory image and copies it over in one go, so the bar does not flicker. It also
// stores each item's cell and title area, relative to the bar, and HandleMouse tests the pointer
// against these, so hits follow the last Render.
void CNoxMenu::Render(CDC* target)
{
    CRect bar = m_BarRect;
    int width = bar.Width(), height = bar.Height();
    if (width < 1 || height < 1)
        return;
    CDC image;
    image.CreateCompatibleDC(target);
    CBitmap bits;
    bits.CreateCompatibleBitmap(target, width, height);
    CBitmap* oldBits = image.SelectObject(&bits);
    CRect whole(0, 0, width, height);
    image.FillSolidRect(&whole, m_pSettings->Col_MainBackground);
    CFont* oldFont = image.SelectObject(&m_Font);
    image.SetBkMode(TRANSPARENT);

    m_TitleAreas.assign(m_Items.size(), CRect());
    for (int i = 0; i < (int)m_Items.size(); ++i) {
        CNoxMenuItem& item = m_Items[i];
        int x = i * m_CellWidth;
        if (x >= width) {
            // A cell beyond the bar's right edge is emptied, so the mouse and the arrow keys skip
            // it. With cells of 70 in a bar of 200, item 2 is cut to 140..200 and item 3, starting
            // at 210, gets none.
            item.rcCell.SetRectEmpty();
            item.nState &= ~STATE_HOT;
            continue;
        }
        item.rcCell = CRect(std::max(x, 0), 0, std::min(x + m_CellWidth, width), height);
        {
            // The icon and the text as they are drawn below, with 2 pixels round them.
            CRect area;
            if (item.hIcon) {
                ICONINFO info = {};
                int w = 32, h = 32;
                if (::GetIconInfo(item.hIcon, &info)) {
                    BITMAP bm = {};
                    if (info.hbmColor && ::GetObject(info.hbmColor, sizeof(bm), &bm)) {
                        w = bm.bmWidth;
                        h = bm.bmHeight;
                    } else if (info.hbmMask && ::GetObject(info.hbmMask, sizeof(bm), &bm)) {
                        w = bm.bmWidth;
                        // An icon without a colour bitmap keeps two masks of equal height, one
                        // above the other, in its mask bitmap, so half the height is the icon's.
                        h = bm.bmHeight / 2;
                    }
                    if (info.hbmColor)
                        ::DeleteObject(info.hbmColor);
                    if (info.hbmMask)
                        ::DeleteObject(info.hbmMask);
                }
                // The same position as in the DrawIcon call below; change both together, or the
                // title area no longer fits the picture.
                int left = x + (m_CellWidth - 32) / 2;
                area = CRect(left, 0, left + w, h);
            }
            if (!item.csText.IsEmpty()) {
                CRect box(x + 2, m_TextOffset, x + m_CellWidth - 2, height);
                CRect measured = box;
                image.DrawText(item.csText, &measured, DT_CENTER | DT_WORDBREAK | DT_CALCRECT);
                // A single word wider than the box makes DrawText widen the measured rectangle,
                // hence the limit.
                int w = std::min(measured.Width(), box.Width());
                int left = box.left + (box.Width() - w) / 2;
                CRect text(left, box.top, left + w, std::min(measured.bottom, box.bottom));
                area = area.IsRectEmpty() ? text : (area | text);
            }
            if (!area.IsRectEmpty()) {
                // The margin is cut back to the cell, so the title areas of neighbours cannot
                // overlap.
                area.InflateRect(2, 2);
                ::IntersectRect(&area, &area, &item.rcCell);
            }
            m_TitleAreas[(size_t)i] = area;
        }
        bool disabled = (item.nState & STATE_DISABLED) != 0;
        bool content = !item.csText.IsEmpty() || item.hIcon;
        HICON icon = item.hIcon;
        // The first matching state decides the look: disabled, then hot or selected by key, then
        // the kept selection with the gradient reversed, then the open item. The key selection is
        // drawn only while no popup is open.
        if (disabled)
            icon = item.GetGrayedIcon();
        else if ((item.nState & STATE_HOT) || (i == m_nKeyItem && !m_pPopup)) {
            if (content)
                DrawGradient(&image, item.rcCell, true, m_pSettings->Col_MainBackground,
                             m_pSettings->Col_MenuHighlightColor);
        } else if (m_bKeepSelected && i == m_CurSel) {
            if (content)
                DrawGradient(&image, item.rcCell, true, m_pSettings->Col_MenuHighlightColor,
                             m_pSettings->Col_MainBackground);
        } else if (i == m_OpenIndex) {
            DrawGradient(&image, item.rcCell, true, m_pSettings->Col_MainBackground,
                         m_pSettings->Col_MenuHighlightColor);
        }
        if (icon)
            ::DrawIcon(image.GetSafeHdc(), x + (m_CellWidth - 32) / 2, 0, icon);
        CRect text(x + 2, m_TextOffset, x + m_CellWidth - 2, height);
        image.SetTextColor(disabled ? m_pSettings->Col_TextDisabledColor : m_pSettings->Col_TextColor);
        image.DrawText(item.csText, &text, DT_CENTER | DT_WORDBREAK);
    }

    target->BitBlt(bar.left, bar.top, width, height, &image, 0, 0, SRCCOPY);
    // A bitmap or font cannot be deleted while selected, and bits is destroyed before image, so
    // the old objects go back first.
    image.SelectObject(oldFont);
    image.SelectObject(oldBits);
}

// ---- mouse ------------------------------------------------------------------

int CNoxMenu::HandleMouse(CPoint point, DWORD mode)
{
    // Mode 1 is a press, 7 a move, and 8 only takes the mouse hook off. The point is in client
    // coordinates of the frame's owner. A result of 0 means that a press fell on a row with
    // sub-items; the other paths return 1.
    if (mode == 8) {
        I_RemoveHook();
        return 1;
    }
    if (mode == 1 && m_pPopup) {
        // A click: the pointer decides, not rows the keyboard made hot.
        m_pPopup->DropKeyRows();
        // Painting works out the hot rows from the pointer, so it has to come before
        // I_ChosenCommand reads them.
        m_pPopup->Repaint();
        // A press outside the rows yields 0, and this closes the popup just as a chosen command
        // does.
        int chosen = I_ChosenCommand();
        if (chosen == -1)
            return 0; // a row with sub-items keeps the popup
        I_PostCommand((UINT)chosen);
        Close();
        m_OpenIndex = -1;
        // The command is taken: the hook goes with the popup, else it would
        // eat the next click anywhere.
        s_pHookMenu = nullptr;
        I_RemoveHook();
        m_nKeyItem = -1;
        Update(nullptr);
        return 1;
    }
    if (mode == 1 && m_nKeyItem >= 0) {
        // A click ends the keyboard's selection of the bar.
        m_nKeyItem = -1;
        Update(nullptr);
    }
    if (mode == 1) {
        DWORD now = ::GetTickCount();
        DWORD last = m_LastClickTick;
        m_LastClickTick = now;
        // A press less than 50 ms after the one before is ignored: at ticks 1000 and 1030 the
        // second is dropped. The tick is stored even then, so the next press is measured from it.
        // The unsigned difference also holds when the tick count wraps round.
        if (last != 0 && now - last < 50)
            return 1;
    }
    int hit = -1;
    bool anyHit = false;
    // A move with a popup open switches only over what an item shows, and
    // not on the way from the open item down into its popup, which passes
    // over the cells beside it; only such an item is drawn hot meanwhile.
    const bool heading = mode == 7 && I_HeadsIntoPopup(point);
    if (mode == 7) {
        // I_HeadsIntoPopup compares with the previous point, so the new one may be stored only
        // after that call.
        m_LastMove = point;
        m_bLastMove = true;
    }
    for (int i = 0; i < (int)m_Items.size(); ++i) {
        CNoxMenuItem& item = m_Items[i];
        CRect cell = item.rcCell;
        cell.OffsetRect(m_BarRect.left, m_BarRect.top);
        bool hot = !cell.IsRectEmpty() && cell.PtInRect(point);
        if (hot && (mode == 7 || mode == 0) && m_pPopup && i != m_OpenIndex) {
            CRect title = GetTitleArea(i);
            title.OffsetRect(m_BarRect.left, m_BarRect.top);
            hot = !heading && !title.IsRectEmpty() && title.PtInRect(point);
        }
        if (hot)
            item.nState |= STATE_HOT;
        else
            item.nState &= ~STATE_HOT;
        if ((mode == 1 || mode == 7) && hot) {
            // A disabled item is coded as -10 - i, so item 0 gives -10 and item 3 gives -13, while
            // -1 still means that nothing was hit.
            hit = (item.nState & STATE_DISABLED) ? -10 - i : i;
            anyHit = true;
        }
    }
    Update(nullptr);
    if (hit >= 0) {
        CNoxMenuItem& item = m_Items[hit];
        CPoint below(m_BarRect.left + item.rcCell.left, m_BarRect.top + item.rcCell.bottom);
        if (m_pFrame && m_pFrame->GetSafeHwnd())
            m_pFrame->ClientToScreen(&below);
        // A move is enough to open an item that has sub-items; no press is needed. If its popup is
        // already open, a move leaves it alone.
        if (!item.SubItems.empty() && !(m_pPopup && m_OpenIndex == hit)) {
            I_OpenPopup(hit, false);
        } else if (!item.SubItems.empty()) {
            if (mode != 7) {
                Close();
                m_OpenIndex = -1;
                s_pHookMenu = nullptr;
                I_RemoveHook();
            }
        } else if (item.nID == 0) {
            m_OpenIndex = -1;
            Close();
        } else if (::GetKeyState(VK_LBUTTON) < 0) {
            // The button as of the mouse message, not as it is now: a quick click counts.
            I_PostCommand(item.nID);
            m_CurSel = hit;
            ShowSelectedRefWnd();
        }
    } else if (!anyHit && mode == 1) {
        Close();
        s_pHookMenu = nullptr;
        I_RemoveHook();
    } else if (hit <= -10) {
        Close();
    }
    // Popup windows handle no mouse messages themselves. This repaint on each move is what lets
    // their highlight follow the pointer and opens or closes child popups.
    if (m_pPopup)
        m_pPopup->Repaint();
    return 1;
}

// The area is relative to the bar, and empty for an item without text and icon, or with an index
// out of range.
CRect CNoxMenu::GetTitleArea(int index) const
{
    return index >= 0 && index < (int)m_TitleAreas.size() ? m_TitleAreas[(size_t)index] : CRect();
}

// Tells whether the move from the last point to this one aims at the popup, so that crossing a
// neighbouring cell does not switch menus. The target is the triangle between the last point and
// the two top corners of the popup.
bool CNoxMenu::I_HeadsIntoPopup(CPoint point) const
{
    if (!m_pPopup || !m_pPopup->GetSafeHwnd() || !m_bLastMove || point == m_LastMove)
        return false;
    // The popup in the coordinates of the hook's points.
    RECT r;
    ::GetWindowRect(m_pPopup->m_hWnd, &r);
    POINT a = {r.left, r.top}, b = {r.right, r.top};
    CWnd* host = m_pFrame ? m_pFrame->GetOwner() : nullptr;
    if (host && host->GetSafeHwnd()) {
        ::ScreenToClient(host->m_hWnd, &a);
        ::ScreenToClient(host->m_hWnd, &b);
    }
    // Inside the triangle from the last point to the popup's top edge.
    const CPoint o = m_LastMove;
    // From the height of the top edge or below, there is no triangle to pass through.
    if (o.y >= a.y)
        return false;
    auto side = [](CPoint p, POINT q, POINT s) {
        // A cross product whose sign tells on which side of the line from p to q the point s lies.
        // It is computed in 64 bits so that large coordinates cannot overflow.
        return (long long)(q.x - p.x) * (s.y - p.y) - (long long)(q.y - p.y) * (s.x - p.x);
    };
    long long d1 = side(o, a, point), d2 = side(CPoint(a), b, point), d3 = side(CPoint(b), o, point);
    bool negative = d1 < 0 || d2 < 0 || d3 < 0, positive = d1 > 0 || d2 > 0 || d3 > 0;
    // The point is inside, or on an edge, unless the signs are mixed. From (5,0) to corners (0,10)
    // and (20,10), the point (6,4) gives -30, -120 and -50, so it is inside; (15,2) gives -110,
    // -160 and 70, so it is outside.
    return !(negative && positive);
}

// Opens the popup of one bar item in place of the current one. The old hook goes first, as its
// handle is overwritten below, and the index is set before PopupMenu, which reads it. Opened by
// key, the popup starts with its first selectable row hot.
void CNoxMenu::I_OpenPopup(int index, bool byKey)
{
    if (index < 0 || index >= (int)m_Items.size())
        return;
    I_RemoveHook();
    Close();
    m_OpenIndex = index;
    // The moves toward the popup start where the pointer stands now.
    POINT cursor;
    m_bLastMove = ::GetCursorPos(&cursor) != FALSE;
    CWnd* host = m_pFrame ? m_pFrame->GetOwner() : nullptr;
    if (m_bLastMove && host && host->GetSafeHwnd())
        ::ScreenToClient(host->m_hWnd, &cursor);
    m_LastMove = cursor;
    m_hHook = ::SetWindowsHookExW(WH_MOUSE, MouseProc, nullptr, ::GetCurrentThreadId());
    s_pHookMenu = this;
    CNoxMenuItem& item = m_Items[index];
    CPoint below(m_BarRect.left + item.rcCell.left, m_BarRect.top + item.rcCell.bottom);
    if (m_pFrame && m_pFrame->GetSafeHwnd())
        m_pFrame->ClientToScreen(&below);
    PopupMenu(below);
    if (byKey && m_pPopup)
        m_pPopup->SetKeyRow(m_pPopup->NextRow(-1, 1));
    Update(nullptr);
}

// Ends the menu completely, unlike Close: popup, open item, key selection and mouse hook. The
// shared hook pointer is cleared only if it is ours, as another menu may have opened since.
void CNoxMenu::I_CloseAll()
{
    Close();
    m_OpenIndex = -1;
    m_nKeyItem = -1;
    if (s_pHookMenu == this)
        s_pHookMenu = nullptr;
    I_RemoveHook();
    Update(nullptr);
}

// Carries out a row as Return or a mnemonic does. A row with sub-items opens them; a disabled row,
// a separator or row -1 does nothing and leaves the menu open.
void CNoxMenu::I_TakeRow(CNoxMenuPopup* popup, int row)
{
    if (!popup || row < 0 || row >= (int)popup->GetItem()->SubItems.size())
        return;
    CNoxMenuItem& sub = popup->GetItem()->SubItems[row];
    if (!sub.bEnabled || sub.bSeparator)
        return;
    if (!sub.SubItems.empty()) {
        popup->OpenChild(row);
        return;
    }
    UINT id = sub.nID;
    // This deletes the popup passed in, so it must not be used after this call.
    I_CloseAll();
    I_PostCommand(id);
}

// Walks round the bar in steps of 1 or -1 and returns the first usable item, trying the start
// itself last. From -1 with step 1 the search begins at item 0. Returns -1 when there is none.
int CNoxMenu::I_NextBarItem(int from, int step) const
{
    int n = (int)m_Items.size();
    for (int k = 1; k <= n; ++k) {
        // The remainder of a negative number is negative, so n is added: with 4 items, from 0 with
        // step -1 gives -1, then 3.
        int i = ((from + step * k) % n + n) % n;
        const CNoxMenuItem& item = m_Items[i];
        if (!(item.nState & STATE_DISABLED) && !item.rcCell.IsRectEmpty() && (!item.csText.IsEmpty() || item.hIcon))
            return i;
    }
    return -1;
}

// With equal mnemonics the leftmost item wins. A text without a mark has mnemonic 0, so callers
// must not pass 0.
int CNoxMenu::I_FindBarMnemonic(wchar_t mnemonic) const
{
    for (int i = 0; i < (int)m_Items.size(); ++i)
        if (!(m_Items[i].nState & STATE_DISABLED) && GetMnemonic(m_Items[i].csText) == mnemonic)
            return i;
    return -1;
}

// Returns the upper-case character after the first single "&", or 0. For "A && &B" the pair is
// stepped over and the result is B. A lone "&" at the very end marks nothing.
wchar_t CNoxMenu::GetMnemonic(const CString& text)
{
    for (int i = 0; i + 1 < text.GetLength(); ++i) {
        if (text[i] != L'&')
            continue;
        if (text[i + 1] != L'&')
            return (wchar_t)::towupper(text[i + 1]);
        ++i; // "&&" is an ampersand
    }
    return 0;
}

bool CNoxMenu::I_HostIsActive() const
{
    CWnd* host = m_pFrame ? m_pFrame->GetOwner() : nullptr;
    if (!host || !host->GetSafeHwnd() || !::IsWindowVisible(host->m_hWnd))
        return false;
    // The host may be a child window, while activation and modal disabling apply to the top-level
    // window above it.
    HWND root = ::GetAncestor(host->m_hWnd, GA_ROOT);
    if (!::IsWindowEnabled(root))
        return false; // a modal window above it has the keys
    HWND active = ::GetActiveWindow();
    if (active == root)
        return true;
    // A popup of this menu may have become the active window.
    for (CNoxMenuPopup* p = m_pPopup; p; p = p->GetChild())
        if (p->GetSafeHwnd() == active)
            return true;
    return false;
}

// Returns true when the menu took the key, and KeyboardProc then swallows it. There are three
// states, tested in this order: a popup is open, a bar item is selected, or neither. In the first
// two each key is taken, so nothing typed reaches the window behind the menu.
bool CNoxMenu::HandleKey(UINT key, bool altDown)
{
    // The character a letter or digit key stands for.
    wchar_t letter = 0;
    // Letter and digit keys have codes equal to their characters. Other keys are translated by the
    // keyboard layout, and the mask drops the high bit that marks a dead key.
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))
        letter = (wchar_t)key;
    else if (UINT c = ::MapVirtualKeyW(key, MAPVK_VK_TO_CHAR) & 0xFFFF)
        letter = (wchar_t)::towupper((wchar_t)c);
    if (key == VK_SPACE || key == VK_TAB)
        letter = 0;

    if (m_pPopup) {
        // Keys act on the last popup of the chain, the one opened most recently.
        CNoxMenuPopup* deepest = m_pPopup;
        while (deepest->GetChild() && deepest->GetChild()->GetSafeHwnd())
            deepest = deepest->GetChild();
        int row = deepest->GetHotRow();
        switch (key) {
        case VK_ESCAPE:
            if (deepest != m_pPopup) {
                if (CNoxMenuPopup* parent = m_pPopup->FindParentOf(deepest))
                    parent->CloseChild();
            } else {
                // Back to the bar with the item selected.
                int open = m_OpenIndex;
                // I_CloseAll resets both the open index and the key selection, so the index is
                // saved first and set again after.
                I_CloseAll();
                m_nKeyItem = open;
                Update(nullptr);
            }
            return true;
        case VK_UP:
        case VK_DOWN:
            deepest->SetKeyRow(deepest->NextRow(row, key == VK_DOWN ? 1 : -1));
            return true;
        case VK_RIGHT:
            // Right opens the sub-items of the hot row. On a row without any it falls through and
            // moves on to the next bar item, as Left in the first popup moves to the previous one.
            if (row >= 0 && !deepest->GetItem()->SubItems[row].SubItems.empty()) {
                deepest->OpenChild(row);
                return true;
            }
            [[fallthrough]];
        case VK_LEFT:
            if (key == VK_LEFT && deepest != m_pPopup) {
                if (CNoxMenuPopup* parent = m_pPopup->FindParentOf(deepest))
                    parent->CloseChild();
                return true;
            }
            {
                int next = I_NextBarItem(m_OpenIndex, key == VK_RIGHT ? 1 : -1);
                if (next >= 0 && next != m_OpenIndex) {
                    // A bar item without sub-items has no popup to open, so it is only selected
                    // and waits for Return.
                    if (m_Items[next].SubItems.empty()) {
                        I_CloseAll();
                        m_nKeyItem = next;
                        Update(nullptr);
                    } else
                        I_OpenPopup(next, true);
                }
            }
            return true;
        case VK_RETURN:
            I_TakeRow(deepest, row);
            return true;
        case VK_MENU:
        case VK_F10:
            I_CloseAll();
            return true;
        default:
            if (letter) {
                int hit = deepest->FindMnemonic(letter);
                if (hit >= 0) {
                    deepest->SetKeyRow(hit);
                    I_TakeRow(deepest, hit);
                }
            }
            // An open menu takes every key.
            return true;
        }
    }
    if (m_nKeyItem >= 0) {
        switch (key) {
        case VK_LEFT:
        case VK_RIGHT: {
            int next = I_NextBarItem(m_nKeyItem, key == VK_RIGHT ? 1 : -1);
            if (next >= 0)
                m_nKeyItem = next;
            Update(nullptr);
            return true;
        }
        case VK_UP:
        case VK_DOWN:
        case VK_RETURN: {
            CNoxMenuItem& item = m_Items[m_nKeyItem];
            if (!item.SubItems.empty())
                I_OpenPopup(m_nKeyItem, true);
            else if (key == VK_RETURN && item.nID) {
                UINT id = item.nID;
                // I_CloseAll sets m_nKeyItem to -1, so the selection and the id are read before
                // it.
                m_CurSel = m_nKeyItem;
                I_CloseAll();
                I_PostCommand(id);
                ShowSelectedRefWnd();
            }
            return true;
        }
        case VK_ESCAPE:
        case VK_MENU:
        case VK_F10:
            I_CloseAll();
            return true;
        default: {
            int hit = letter ? I_FindBarMnemonic(letter) : -1;
            if (hit >= 0) {
                m_nKeyItem = hit;
                // With the item selected and no popup open, this runs the Return case above, which
                // opens the item or posts its command.
                HandleKey(VK_RETURN, false);
            }
            return true;
        }
        }
    }
    // If no bar item can be selected, the result is false and F10 goes on to the window.
    if (key == VK_F10 && !altDown) {
        m_nKeyItem = I_NextBarItem(-1, 1);
        Update(nullptr);
        return m_nKeyItem >= 0;
    }
    if (altDown && letter) {
        int hit = I_FindBarMnemonic(letter);
        if (hit < 0)
            return false;
        m_nKeyItem = hit;
        HandleKey(VK_RETURN, false);
        return true;
    }
    return false;
}

namespace {
// The command of the enabled item whose shortcut column (after the tab of
// its text) reads "Strg+" or "Ctrl+" with the key's letter, asking the
// owner for the item's state first as a popup does; 0 when none. A menu
// takes the keys it shows. The editing keys stay with the focused field.
UINT FindShortcut(std::vector<CNoxMenu::CNoxMenuItem>& items, UINT key, CWnd* owner)
{
    // Only letters and digits count, without the editing keys A, C, V, X, Y and Z.
    if (!((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) || wcschr(L"ACVXYZ", (wchar_t)key))
        return 0;
    for (CNoxMenu::CNoxMenuItem& item : items) {
        if (item.nID && !item.bSeparator) {
            // For "Open", a tab and "Strg+O", the part after the tab becomes "STRG+O" and matches
            // key O. Trimming and upper case make spacing round it and its spelling irrelevant.
            int tab = item.csText.Find(L'\t');
            CString shortcut = tab >= 0 ? item.csText.Mid(tab + 1) : CString();
            shortcut.Trim();
            shortcut.MakeUpper();
            const CString letter((wchar_t)key);
            if (shortcut == L"STRG+" + letter || shortcut == L"CTRL+" + letter) {
                if (owner && owner->GetSafeHwnd())
                    CWndHelper::SendRecordMessage(owner->m_hWnd, CNoxMenu::MSG_ITEMSTATE, 0, &item);
                // If the item is disabled the search goes on, so a later enabled item with the
                // same shortcut can still answer.
                if (item.bEnabled && !(item.nState & CNoxMenu::STATE_DISABLED))
                    return item.nID;
            }
        }
        if (UINT id = FindShortcut(item.SubItems, key, owner))
            return id;
    }
    return 0;
}
} // namespace

// Finds the first menu whose host window is active and offers it the key. Returning 1 swallows the
// key; otherwise it goes on to the next hook and the window.
LRESULT CALLBACK CNoxMenu::KeyboardProc(int code, WPARAM wParam, LPARAM lParam)
{
    // Other codes include HC_NOREMOVE, where a message is only peeked at and comes again; acting
    // on it would handle the key twice.
    if (code != HC_ACTION)
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    CNoxMenu* menu = nullptr;
    for (CNoxMenu* m : s_KeyMenus)
        if (m->I_HostIsActive()) {
            menu = m;
            break;
        }
    if (!menu)
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    // Bit 31 is set on release, bit 30 when the key was already down, and bit 29 while Alt is
    // held.
    const bool up = (lParam & 0x80000000) != 0;
    const bool repeat = (lParam & 0x40000000) != 0;
    const bool alt = (lParam & 0x20000000) != 0;
    const UINT key = (UINT)wParam;
    if (key == VK_MENU || key == VK_LMENU || key == VK_RMENU) {
        // AltGr comes as Ctrl with Alt: it types characters, it selects no menu.
        bool ctrl = ::GetKeyState(VK_CONTROL) < 0;
        if (!up) {
            // Only the first press arms the flag. The auto-repeat of a held Alt must not set it
            // again after another key has cleared it. Bit 24 marks the right Alt key, which does
            // not arm it.
            if (!repeat) {
                s_bAltAlone = !ctrl && !(lParam & 0x01000000);
                s_bAltTook = false;
            }
            return ::CallNextHookEx(nullptr, code, wParam, lParam);
        }
        bool alone = s_bAltAlone, took = s_bAltTook;
        s_bAltAlone = s_bAltTook = false;
        // Eaten: the window's default handling would start the system
        // menu's keyboard mode.
        if (took)
            return 1;
        if (alone) {
            if (menu->IsKeyboardActive())
                menu->I_CloseAll();
            else {
                menu->m_nKeyItem = menu->I_NextBarItem(-1, 1);
                menu->Update(nullptr);
            }
            return 1;
        }
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }
    if (up) {
        // The release of a key the menu took goes nowhere either.
        if (menu->IsKeyboardActive())
            return 1;
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }
    // Modifiers pass before the flag is cleared below, so pressing Shift during Alt does not spoil
    // the selection of the bar.
    if (key == VK_CONTROL || key == VK_SHIFT || key == VK_LCONTROL || key == VK_RCONTROL || key == VK_LSHIFT ||
        key == VK_RSHIFT)
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    s_bAltAlone = false;
    bool ctrl = ::GetKeyState(VK_CONTROL) < 0;
    if (ctrl && !alt && !menu->IsKeyboardActive()) {
        UINT id = FindShortcut(menu->m_Items, key, menu->m_pFrame ? menu->m_pFrame->GetOwner() : nullptr);
        if (id) {
            menu->I_PostCommand(id);
            return 1;
        }
    }
    // While the menu is idle, Ctrl combinations that match no shortcut belong to the focused
    // window.
    if (ctrl && !menu->IsKeyboardActive())
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    // Ctrl with Alt is AltGr, so it is not passed on as Alt and cannot trigger a bar mnemonic.
    if (menu->HandleKey(key, alt && !ctrl)) {
        if (alt)
            s_bAltTook = true;
        return 1;
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

int CNoxMenu::I_ChosenCommand()
{
    // The outermost popup with a hot row decides. The result is the row's id, -1 when the row has
    // sub-items, or 0 when no row is hot. The hot rows date from the last paint.
    for (CNoxMenuPopup* p = m_pPopup; p; p = p->GetChild()) {
        int hot = p->GetHotRow();
        if (hot < 0 || hot >= (int)p->GetItem()->SubItems.size())
            continue;
        CNoxMenuItem& sub = p->GetItem()->SubItems[hot];
        return sub.SubItems.empty() ? (int)sub.nID : -1;
    }
    return 0;
}

void CNoxMenu::PopupMenu(CPoint screen)
{
    if (m_OpenIndex < 0 || m_OpenIndex >= (int)m_Items.size())
        return;
    // The popup points into m_Items. The old popup must be closed before this, as the pointer is
    // simply overwritten.
    m_pPopup = new CNoxMenuPopup(&m_Items[m_OpenIndex], m_pFrame, &m_Font, m_pSettings, 0, screen);
}

LRESULT CALLBACK CNoxMenu::MouseProc(int code, WPARAM wParam, LPARAM lParam)
{
    CNoxMenu* menu = s_pHookMenu;
    if (code != HC_ACTION || !menu)
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    POINT p;
    ::GetCursorPos(&p);
    CWnd* host = menu->m_pFrame ? menu->m_pFrame->GetOwner() : nullptr;
    if (host && host->GetSafeHwnd())
        ::ScreenToClient(host->m_hWnd, &p);
    switch (wParam) {
    case WM_LBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_NCLBUTTONDBLCLK: {
        // The second press of a quick pair is a press as well.
        bool client = wParam == WM_LBUTTONDOWN || wParam == WM_LBUTTONDBLCLK;
        if (menu->m_pPopup) {
            if (menu->HandleMouse(CPoint(p), 1) == 0)
                return client ? 1 : ::CallNextHookEx(nullptr, code, wParam, lParam);
        } else {
            // The hook can outlive the popup, for example after a move onto a disabled item closed
            // it. The next press then takes the hook off.
            menu->HandleMouse(CPoint(p), 8);
        }
        return client ? 1 : ::CallNextHookEx(nullptr, code, wParam, lParam);
    }
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE:
        menu->HandleMouse(CPoint(p), 7);
        break;
    default:
        break;
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

// Shows the client window of the selected item and hides those of the others. If the selected item
// has none, all of them end up hidden.
void CNoxMenu::ShowSelectedRefWnd()
{
    for (int i = (int)m_Items.size() - 1; i >= 0; --i) {
        CWnd* wnd = m_Items[i].pClientWnd;
        if (!wnd || !wnd->GetSafeHwnd())
            continue;
        if (i == m_CurSel) {
            ::ShowWindow(wnd->m_hWnd, SW_SHOW);
            ::BringWindowToTop(wnd->m_hWnd);
            ::SetActiveWindow(wnd->m_hWnd);
            ::RedrawWindow(wnd->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        } else {
            ::ShowWindow(wnd->m_hWnd, SW_HIDE);
        }
    }
}

// Hidden windows are placed too, so that they are in position when ShowSelectedRefWnd shows them
// later. Without m_bResizeAttached the windows only move and keep their size.
void CNoxMenu::UpdateMainWndClient(CRect client)
{
    for (int i = (int)m_Items.size() - 1; i >= 0; --i) {
        CWnd* wnd = m_Items[i].pClientWnd;
        if (!wnd || !wnd->GetSafeHwnd())
            continue;
        UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | (m_bResizeAttached ? 0 : SWP_NOSIZE);
        ::SetWindowPos(wnd->m_hWnd, nullptr, client.left, client.top, client.Width(), client.Height(), flags);
        if (::IsWindowVisible(wnd->m_hWnd)) {
            ::BringWindowToTop(wnd->m_hWnd);
            ::RedrawWindow(wnd->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        }
    }
}

// ---- popups -----------------------------------------------------------------

BEGIN_MESSAGE_MAP(CNoxMenu::CNoxMenuPopup, CWnd)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CNoxMenu::CNoxMenuPopup::CNoxMenuPopup(CNoxMenuItem* item, CNoxMainAppWindow* frame, CFont* font,
                                       CNoxSettings* settings, int parentWidth, CPoint screen)
    : m_pItem(item), m_pFrame(frame), m_x(screen.x), m_y(screen.y), m_pFont(font), m_TextX(0), m_SideWidth(0),
      m_Hot(-1), m_pSettings(settings), m_pChild(nullptr), m_KeyRow(-1), m_KeyCursor{0, 0}
{
    // Columns and rows.
    BITMAP side = {};
    if (item->pSideBitmap && item->pSideBitmap->GetSafeHandle())
        item->pSideBitmap->GetBitmap(&side);
    m_SideWidth = side.bmWidth;
    m_TextX = side.bmWidth + 4;
    // Measured as painted: drawn with the flags of its rows (the "&" marks
    // take no room) into a memory image like the popup's, the width being
    // where the ink ends, for the drawn letters can reach beyond the
    // extent the font reports.
    HDC screenDc = ::GetDC(nullptr);
    HDC measureDc = ::CreateCompatibleDC(screenDc);
    const int measureWidth = 2048, measureHeight = 64;
    // Made compatible with the screen, because a new memory context holds a monochrome bitmap and
    // would give a monochrome one.
    HBITMAP measureBits = ::CreateCompatibleBitmap(screenDc, measureWidth, measureHeight);
    ::ReleaseDC(nullptr, screenDc);
    HGDIOBJ oldBits = ::SelectObject(measureDc, measureBits);
    HGDIOBJ oldFont = ::SelectObject(measureDc, font ? font->GetSafeHandle() : ::GetStockObject(DEFAULT_GUI_FONT));
    ::SetBkMode(measureDc, TRANSPARENT);
    ::SetTextColor(measureDc, RGB(0, 0, 0));
    auto measure = [measureDc, measureWidth, measureHeight](const CString& text) {
        RECT r = {0, 0, 0, 0};
        ::DrawTextW(measureDc, text.GetString(), text.GetLength(), &r, DT_CALCRECT | DT_SINGLELINE);
        SIZE size = {r.right - r.left, r.bottom - r.top};
        // An empty text may measure no height; its row still gets the height of a line.
        if (size.cy == 0) {
            TEXTMETRICW tm = {};
            ::GetTextMetricsW(measureDc, &tm);
            size.cy = tm.tmHeight;
        }
        if (text.IsEmpty() || size.cx + 32 > measureWidth)
            return size;
        RECT all = {0, 0, measureWidth, measureHeight};
        ::FillRect(measureDc, &all, (HBRUSH)::GetStockObject(WHITE_BRUSH));
        RECT at = {0, 0, measureWidth, std::min((int)size.cy, measureHeight)};
        ::DrawTextW(measureDc, text.GetString(), text.GetLength(), &at, DT_SINGLELINE);
        // Looks for the last inked column, from 32 pixels past the reported width back to it. With
        // a reported width of 50 and ink up to column 53, the scan starts at 82 and returns 54.
        // Without ink out there the reported width stands.
        for (int x = std::min(measureWidth - 1, (int)size.cx + 32); x >= size.cx; --x)
            for (int y = 0; y < at.bottom; ++y)
                if (::GetPixel(measureDc, x, y) != RGB(255, 255, 255)) {
                    size.cx = x + 1;
                    return size;
                }
        return size;
    };
    bool images = false, nested = false;
    int widest = 0, y = 0;
    for (CNoxMenuItem& sub : item->SubItems) {
        // A shortcut after a tab stands right-aligned, a gap after the text.
        int tab = sub.csText.Find(L'\t');
        CString left = tab >= 0 ? sub.csText.Left(tab) : sub.csText;
        CString right = tab >= 0 ? sub.csText.Mid(tab + 1) : CString();
        SIZE extent = measure(left);
        if (!right.IsEmpty())
            extent.cx += 24 + measure(right).cx;
        int h = sub.bSeparator ? 3 : extent.cy + 7;
        // Rows are stacked from 0: texts 13 high with a separator between them give 0..20, 20..23
        // and 23..43. The right edge waits until the widest text is known.
        m_Rows.push_back(CRect(0, y, 0, y + h));
        y += h;
        images |= sub.hIcon != nullptr || sub.nImageIndex >= 0;
        nested |= !sub.SubItems.empty();
        // (a few pixels spare: DrawText may need more than the extent)
        widest = std::max(widest, (int)extent.cx + 4);
    }
    ::SelectObject(measureDc, oldFont);
    ::SelectObject(measureDc, oldBits);
    ::DeleteObject(measureBits);
    ::DeleteDC(measureDc);
    // The 10 pixels hold the check mark, and 20 more hold an icon or strip image. Without a side
    // bitmap the text thus starts at 14, or at 34 with images.
    m_TextX += 10;
    if (images)
        m_TextX += 20;
    // Rows end at the text's right edge, so the highlight and the pointer test leave out the 24
    // pixels kept for the arrows of nested items.
    int width = m_TextX + widest + (nested ? 24 : 4);
    for (CRect& row : m_Rows)
        row.right = m_TextX + widest;
    int height = y;
    m_WindowRect = CRect(0, 0, width, height);

    // Keep it on the virtual screen; on the right edge it flips to the left
    // of its parent.
    int cyScreen = ::GetSystemMetrics(SM_CYVIRTUALSCREEN), cxScreen = ::GetSystemMetrics(SM_CXVIRTUALSCREEN);
    if (m_y + height > cyScreen)
        m_y = cyScreen - height;
    // A child starts 2 pixels inside its parent's right edge, and this mirrors that. For a parent
    // at 900 of width 100, a child of width 120 at 998 on a screen of 1024 moves to 782; it ends
    // at 902, again overlapping by 2.
    if (m_x + width > cxScreen)
        m_x = m_x + 4 - width - parentWidth;

    static LPCWSTR s_Class = nullptr;
    if (!s_Class)
        s_Class = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, ::LoadCursorW(nullptr, IDC_ARROW),
                                      (HBRUSH)::GetStockObject(WHITE_BRUSH), ::LoadIconW(nullptr, IDI_APPLICATION));
    // Shown without activation, above the windows of the desktop: the
    // keyboard focus stays in the window whose menu it is.
    if (!CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, s_Class, L"NOXMenu", WS_POPUP, m_x, m_y, width,
                  height, nullptr, nullptr)) {
        // Owned by the frame's window: an owner-less box could hide behind it
        // and leave the window taking clicks that nothing answers.
        CWnd* host = frame ? frame->GetOwner() : nullptr;
        HWND owner = host && host->GetSafeHwnd() ? ::GetAncestor(host->m_hWnd, GA_ROOT) : nullptr;
        ::MessageBoxW(owner, L"Error in CNoxMenuPopup:\n\nWindow not created", L"NOXMenu", MB_OK | MB_ICONERROR);
        // The object lives on without a window, which is why Repaint and the destructor test
        // m_hWnd.
        return;
    }
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    Repaint();
    // The gradient is used from the next paint on and stays in the item for later openings.
    BuildBackground();
}

CNoxMenu::CNoxMenuPopup::~CNoxMenuPopup()
{
    // Deeper popups are closed before the window of this one.
    delete m_pChild;
    m_pChild = nullptr;
    if (m_hWnd && ::IsWindow(m_hWnd))
        DestroyWindow();
}

CRect CNoxMenu::CNoxMenuPopup::GetRowRect(int row) const
{
    return row >= 0 && row < (int)m_Rows.size() ? m_Rows[row] : CRect();
}

bool CNoxMenu::CNoxMenuPopup::ContainsScreenPoint(POINT screen)
{
    if (m_hWnd) {
        RECT r;
        ::GetWindowRect(m_hWnd, &r);
        if (::PtInRect(&r, screen))
            return true;
    }
    return m_pChild && m_pChild->ContainsScreenPoint(screen);
}

// Makes a row hot by key, or none with -1. A child popup belongs to the old row, so it is closed
// on a change. The pointer position is stored because Paint lets the key row stand only until the
// pointer moves.
void CNoxMenu::CNoxMenuPopup::SetKeyRow(int row)
{
    if (row != m_KeyRow || row != m_Hot)
        CloseChild();
    m_KeyRow = row;
    ::GetCursorPos(&m_KeyCursor);
    Repaint();
}

// Clears the key rows down the whole chain; the hot rows themselves change at the next paint.
void CNoxMenu::CNoxMenuPopup::DropKeyRows()
{
    m_KeyRow = -1;
    if (m_pChild)
        m_pChild->DropKeyRows();
}

int CNoxMenu::CNoxMenuPopup::NextRow(int from, int step) const
{
    int n = (int)std::min(m_Rows.size(), m_pItem->SubItems.size());
    for (int k = 1; k <= n; ++k) {
        // Without a start row, a step of -1 begins at the last row and a step of 1 at the first.
        // Otherwise the search wraps: of 3 rows, row 2 with step 1 leads to row 0. The start row
        // is tried last.
        int i = from < 0 && step < 0 ? n - k : (((from < 0 ? -1 : from) + step * k) % n + n) % n;
        const CNoxMenuItem& sub = m_pItem->SubItems[i];
        if (sub.bEnabled && !sub.bSeparator)
            return i;
    }
    return -1;
}

int CNoxMenu::CNoxMenuPopup::FindMnemonic(wchar_t mnemonic) const
{
    for (int i = 0; i < (int)m_pItem->SubItems.size(); ++i) {
        const CNoxMenuItem& sub = m_pItem->SubItems[i];
        if (sub.bEnabled && !sub.bSeparator && CNoxMenu::GetMnemonic(sub.csText) == mnemonic)
            return i;
    }
    return -1;
}

// Opens the sub-items of a row by key and makes their first selectable row hot. SetKeyRow comes
// before the new child is made, because it closes the child that is open.
void CNoxMenu::CNoxMenuPopup::OpenChild(int row)
{
    if (row < 0 || row >= (int)m_Rows.size() || m_pItem->SubItems[row].SubItems.empty())
        return;
    if (m_KeyRow != row)
        SetKeyRow(row);
    delete m_pChild;
    m_pChild = new CNoxMenuPopup(&m_pItem->SubItems[row], m_pFrame, m_pFont, m_pSettings, m_WindowRect.Width(),
                                 CPoint(m_x - 2 + m_WindowRect.Width(), m_y + m_Rows[row].top));
    m_pChild->SetKeyRow(m_pChild->NextRow(-1, 1));
}

void CNoxMenu::CNoxMenuPopup::CloseChild()
{
    delete m_pChild;
    m_pChild = nullptr;
}

// Returns null for the first popup of the chain and for one that is not in it.
CNoxMenu::CNoxMenuPopup* CNoxMenu::CNoxMenuPopup::FindParentOf(CNoxMenuPopup* child)
{
    for (CNoxMenuPopup* p = this; p; p = p->m_pChild)
        if (p->m_pChild == child)
            return p;
    return nullptr;
}

// Fills the item's cached background once with a gradient as wide as the popup without its side
// bitmap. A bitmap already present is kept and used as it is.
void CNoxMenu::CNoxMenuPopup::BuildBackground()
{
    if (m_pItem->pBackgroundBitmap) {
        m_pItem->bBuildBackground = false;
        return;
    }
    if (!m_pItem->bBuildBackground || !m_hWnd || !m_pSettings)
        return;
    int w = m_WindowRect.Width() - m_SideWidth, h = m_WindowRect.Height();
    if (w < 1 || h < 1)
        return;
    HDC screen = ::GetDC(nullptr);
    HBITMAP bits = ::CreateCompatibleBitmap(screen, w, h);
    ::ReleaseDC(nullptr, screen);
    if (!bits)
        return;
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc.GetSafeHdc(), bits);
    CNoxMenu::DrawGradient(&dc, CRect(0, 0, w, h), false, m_pSettings->Col_MenuHighlightColor,
                           m_pSettings->Col_MenuPopupColor);
    ::SelectObject(dc.GetSafeHdc(), old);
    // The bitmap was deselected first because it can be in only one device context at a time, and
    // Paint has to select it. From here the item owns it.
    m_pItem->pBackgroundBitmap = new CBitmap;
    m_pItem->pBackgroundBitmap->Attach(bits);
}

void CNoxMenu::CNoxMenuPopup::Repaint()
{
    if (!m_hWnd || !::IsWindow(m_hWnd))
        return;
    CDC* dc = GetDC();
    if (dc) {
        Paint(dc);
        ReleaseDC(dc);
    }
    // Painting may have replaced or deleted the child, so the pointer is read only now.
    if (m_pChild)
        m_pChild->Repaint();
}

void CNoxMenu::CNoxMenuPopup::OnPaint()
{
    CPaintDC paint(this);
    Paint(&paint);
}

// Does more than draw: it asks the owner for each row's state, finds the hot row, and opens or
// closes the child popup under the pointer. HandleMouse and SetKeyRow rely on this when they call
// Repaint.
void CNoxMenu::CNoxMenuPopup::Paint(CDC* target)
{
    if (!m_pSettings)
        return;
    int width = m_WindowRect.Width(), height = m_WindowRect.Height();
    if (width < 1 || height < 1)
        return;
    CDC image;
    image.CreateCompatibleDC(target);
    CBitmap bits;
    bits.CreateCompatibleBitmap(target, width, height);
    CBitmap* oldBits = image.SelectObject(&bits);
    image.FillSolidRect(&m_WindowRect, m_pSettings->Col_MenuPopupColor);
    CFont* oldFont = m_pFont ? image.SelectObject(m_pFont) : nullptr;
    image.SetBkMode(TRANSPARENT);
    POINT cursor;
    ::GetCursorPos(&cursor);
    POINT screenCursor = cursor;
    ::ScreenToClient(m_hWnd, &cursor);
    // Kept for comparison, so that the child popup is rebuilt only when the pointer reaches
    // another row and not at each paint.
    int previousHot = m_Hot;
    m_Hot = -1;
    // A row the keyboard made hot stays so while the pointer stays put.
    const bool byKey = m_KeyRow >= 0 && screenCursor.x == m_KeyCursor.x && screenCursor.y == m_KeyCursor.y;
    if (!byKey)
        m_KeyRow = -1;

    if (m_pItem->pBackgroundBitmap && m_pItem->pBackgroundBitmap->GetSafeHandle()) {
        BITMAP bm = {};
        m_pItem->pBackgroundBitmap->GetBitmap(&bm);
        CDC source;
        source.CreateCompatibleDC(&image);
        CBitmap* old = source.SelectObject(m_pItem->pBackgroundBitmap);
        int restW = width - m_SideWidth;
        if (m_pItem->bStretchBackground) {
            image.SetStretchBltMode(HALFTONE);
            image.StretchBlt(m_SideWidth, 0, restW, height, &source, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
        } else {
            image.BitBlt(m_SideWidth, 0, std::min(restW, (int)bm.bmWidth), std::min(height, (int)bm.bmHeight),
                         &source, 0, 0, SRCCOPY);
        }
        source.SelectObject(old);
    }

    CWnd* owner = m_pFrame ? m_pFrame->GetOwner() : nullptr;
    if ((!owner || !owner->GetSafeHwnd()) && m_pFrame)
        owner = m_pFrame->GetParent();
    for (int i = 0; i < (int)m_Rows.size() && i < (int)m_pItem->SubItems.size(); ++i) {
        CNoxMenuItem& sub = m_pItem->SubItems[i];
        // The owner may change the item here, so it is asked before the flags are used for
        // highlighting and drawing.
        if (owner && owner->GetSafeHwnd())
            CWndHelper::SendRecordMessage(owner->m_hWnd, MSG_ITEMSTATE, 0, &sub);
        CRect row = m_Rows[i];
        if (byKey ? i == m_KeyRow : sub.bEnabled && !sub.bSeparator && row.PtInRect(cursor)) {
            image.FillSolidRect(&row, m_pSettings->Col_MenuPopupHighlight);
            m_Hot = i;
            if (!byKey && m_Hot != previousHot) {
                // A child overlaps this popup by 2 pixels, so the pointer can be over both; then
                // the child stays. It also stays when no row is hot, which lets the pointer cross
                // into it.
                if (!(m_pChild && m_pChild->ContainsScreenPoint(screenCursor))) {
                    delete m_pChild;
                    m_pChild = nullptr;
                    if (!sub.SubItems.empty())
                        m_pChild = new CNoxMenuPopup(&sub, m_pFrame, m_pFont, m_pSettings, width,
                                                     CPoint(m_x - 2 + width, m_y + row.top));
                }
            }
        }
        if (sub.bSeparator) {
            // One pixel in the middle of the 3 pixel row, from the text column to 4 pixels before
            // the row's end.
            CRect line(m_TextX, row.top + 1, m_TextX + (row.Width() - m_TextX - 4), row.top + 2);
            image.FillSolidRect(&line, m_pSettings->Col_TextColor);
            continue;
        }
        COLORREF colour = sub.bEnabled ? m_pSettings->Col_TextColor : m_pSettings->Col_DisabledTextColor;
        image.SetTextColor(colour);
        HICON icon = sub.bEnabled ? sub.hIcon : sub.GetGrayedIcon();
        if (icon) {
            ::DrawIcon(image.GetSafeHdc(), 0, row.top, icon);
        } else if (sub.nImageIndex >= 0 && sub.pImageStrip && sub.pImageStrip->GetSafeHandle()) {
            CDC strip;
            strip.CreateCompatibleDC(&image);
            CBitmap* old = strip.SelectObject(sub.pImageStrip);
            // The strip holds 16 by 16 images side by side, so index 3 starts at x = 48. Pure
            // green pixels are left transparent.
            image.TransparentBlt(2, row.top + 2, 16, 16, &strip, sub.nImageIndex * 16, 0, 16, 16, RGB(0, 255, 0));
            strip.SelectObject(old);
        }
        CRect text(m_TextX, row.top, row.right, row.bottom);
        int tab = sub.csText.Find(L'\t');
        if (tab >= 0) {
            image.DrawText(sub.csText.Left(tab), &text, DT_SINGLELINE | DT_VCENTER);
            image.DrawText(sub.csText.Mid(tab + 1), &text, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
        } else {
            image.DrawText(sub.csText, &text, DT_SINGLELINE | DT_VCENTER);
        }
        if (sub.bChecked) {
            CPen pen;
            pen.CreatePen(PS_SOLID, 2, colour);
            CPen* oldPen = image.SelectObject(&pen);
            image.MoveTo(m_TextX - 10, row.top + 10);
            image.LineTo(m_TextX - 8, row.top + 14);
            image.LineTo(m_TextX - 4, row.top + 6);
            image.SelectObject(oldPen);
        }
        if (!sub.SubItems.empty()) {
            int mid = row.top + row.Height() / 2;
            int x = width - 10;
            for (int dy = -4; dy <= 4; ++dy) {
                // The lengths run 1, 2, 3, 4, 5, 4, 3, 2, 1 from top to bottom, which makes a
                // triangle pointing right.
                int len = 5 - std::abs(dy);
                if (len > 0)
                    image.FillSolidRect(x, mid + dy, len, 1, colour);
            }
        }
    }

    // Drawn after the rows, whose highlight starts at x = 0 and would otherwise cover it.
    if (m_pItem->pSideBitmap && m_pItem->pSideBitmap->GetSafeHandle()) {
        BITMAP bm = {};
        m_pItem->pSideBitmap->GetBitmap(&bm);
        CDC source;
        source.CreateCompatibleDC(&image);
        CBitmap* old = source.SelectObject(m_pItem->pSideBitmap);
        if (m_pItem->bStretchSideBitmap)
            image.StretchBlt(0, 0, m_SideWidth, height, &source, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
        else
            image.BitBlt(0, 0, bm.bmWidth, std::min(height, (int)bm.bmHeight), &source, 0, 0, SRCCOPY);
        source.SelectObject(old);
    }
    // An RGB colour has a zero top byte, so a value of 0x1000000 or more means no border.
    if (m_pSettings->Col_MenuBorderColor < 0x1000000) {
        CBrush border;
        border.CreateSolidBrush(m_pSettings->Col_MenuBorderColor);
        image.FrameRect(&m_WindowRect, &border);
    }
    target->BitBlt(0, 0, width, height, &image, 0, 0, SRCCOPY);
    if (oldFont)
        image.SelectObject(oldFont);
    image.SelectObject(oldBits);
}
