#include "NoxMenu.h"
#include "NoxMainAppWindow.h"
#include "NoxSettings.h"
#include "DrawTools.h"
#include <algorithm>

// ---- items ------------------------------------------------------------------

CNoxMenu::CNoxMenuItem::CNoxMenuItem()
    : nID(0), bStretchBackground(true), bStretchSideBitmap(true), bEnabled(true), bSeparator(false),
      bBuildBackground(true), bChecked(false), hIcon(nullptr), pSideBitmap(nullptr), pBackgroundBitmap(nullptr),
      nState(0), pClientWnd(nullptr), nImageIndex(-1), pImageStrip(nullptr), hGrayedIcon(nullptr)
{
}

CNoxMenu::CNoxMenuItem::CNoxMenuItem(const CNoxMenuItem& other) : CNoxMenuItem()
{
    I_CopyFrom(other);
}

CNoxMenu::CNoxMenuItem::CNoxMenuItem(CNoxMenuItem&& other) noexcept : CNoxMenuItem()
{
    I_TakeFrom(other);
}

CNoxMenu::CNoxMenuItem& CNoxMenu::CNoxMenuItem::operator=(const CNoxMenuItem& other)
{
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
    pImageStrip = other.pImageStrip;
    hGrayedIcon = nullptr;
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
    pImageStrip = other.pImageStrip;
    hGrayedIcon = other.hGrayedIcon;
    SubItems = std::move(other.SubItems);
    other.hIcon = nullptr;
    other.pBackgroundBitmap = nullptr;
    other.hGrayedIcon = nullptr;
    other.SubItems.clear();
}

HICON CNoxMenu::CNoxMenuItem::GetGrayedIcon()
{
    if (!hGrayedIcon && hIcon)
        hGrayedIcon = CNoxMenu::GrayIcon(hIcon);
    return hGrayedIcon;
}

// ---- the menu ---------------------------------------------------------------

CNoxMenu::CNoxMenu()
    : m_pFrame(nullptr), m_pSettings(nullptr), m_CellWidth(CELL_WIDTH), m_TextOffset(TEXT_OFFSET), m_CurSel(-1),
      m_OpenIndex(-1), m_LastClickTick(0), m_bKeepSelected(false), m_bResizeAttached(true)
{
    m_Font.CreateFont(-10, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"Arial");
}

CNoxMenu::~CNoxMenu()
{
    m_Items.clear();
}

void CNoxMenu::Init(CNoxMainAppWindow* frame)
{
    if (m_pFrame || !frame)
        return;
    m_pFrame = frame;
    m_pSettings = frame->GetSettings();
}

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

void CNoxMenu::DeleteItem(int index)
{
    if (index < 0 || index >= (int)m_Items.size())
        return;
    m_Items.erase(m_Items.begin() + index);
}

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
    return item ? item->csText : CString();
}

bool CNoxMenu::SetItemText(UINT id, CString text)
{
    CNoxMenuItem* item = GetItemByID(id);
    if (!item)
        return false;
    item->csText = text;
    return true;
}

bool CNoxMenu::SetItemIcon(UINT id, HICON icon)
{
    CNoxMenuItem* item = GetItemByID(id);
    if (!item)
        return false;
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

HICON CNoxMenu::GrayIcon(HICON icon)
{
    ICONINFO info = {};
    if (!icon || !::GetIconInfo(icon, &info))
        return nullptr;
    HICON result = nullptr;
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
        bi.bmiHeader.biBitCount = 32;
        bi.bmiHeader.biCompression = BI_RGB;
        std::vector<DWORD> px((size_t)w * h);
        ::SelectObject(dc, oldDst);
        if (::GetDIBits(dc, grey, 0, h, px.data(), &bi, DIB_RGB_COLORS) == h) {
            for (DWORD& q : px) {
                if ((q & 0x00FFFFFF) == 0)
                    continue;
                DWORD g = (DWORD)(0.587 * ((q >> 8) & 0xFF) + 0.299 * ((q >> 16) & 0xFF) + 0.114 * (q & 0xFF));
                q = (q & 0xFF000000) | (g << 16) | (g << 8) | g;
            }
            ::SetDIBits(dc, grey, 0, h, px.data(), &bi, DIB_RGB_COLORS);
            ICONINFO made = info;
            made.hbmColor = grey;
            result = ::CreateIconIndirect(&made);
        }
    }
    if (grey)
        ::DeleteObject(grey);
    if (dc)
        ::DeleteDC(dc);
    if (info.hbmColor)
        ::DeleteObject(info.hbmColor);
    if (info.hbmMask)
        ::DeleteObject(info.hbmMask);
    return result;
}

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

    for (int i = 0; i < (int)m_Items.size(); ++i) {
        CNoxMenuItem& item = m_Items[i];
        int x = i * m_CellWidth;
        if (x >= width) {
            item.rcCell.SetRectEmpty();
            item.nState &= ~STATE_HOT;
            continue;
        }
        item.rcCell = CRect(std::max(x, 0), 0, std::min(x + m_CellWidth, width), height);
        bool disabled = (item.nState & STATE_DISABLED) != 0;
        bool content = !item.csText.IsEmpty() || item.hIcon;
        HICON icon = item.hIcon;
        if (disabled)
            icon = item.GetGrayedIcon();
        else if (item.nState & STATE_HOT) {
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
    image.SelectObject(oldFont);
    image.SelectObject(oldBits);
}

// ---- mouse ------------------------------------------------------------------

int CNoxMenu::HandleMouse(CPoint point, DWORD mode)
{
    if (mode == 8)
        return 1;
    if (mode == 1) {
        DWORD now = ::GetTickCount();
        DWORD last = m_LastClickTick;
        m_LastClickTick = now;
        if (last != 0 && now - last < 50)
            return 1;
    }
    int hit = -1;
    for (int i = 0; i < (int)m_Items.size(); ++i) {
        CNoxMenuItem& item = m_Items[i];
        CRect cell = item.rcCell;
        cell.OffsetRect(m_BarRect.left, m_BarRect.top);
        bool hot = !cell.IsRectEmpty() && cell.PtInRect(point);
        if (hot)
            item.nState |= STATE_HOT;
        else
            item.nState &= ~STATE_HOT;
        if ((mode == 1 || mode == 7) && hot)
            hit = (item.nState & STATE_DISABLED) ? -10 - i : i;
    }
    Update(nullptr);
    if (hit >= 0) {
        CNoxMenuItem& item = m_Items[hit];
        if (item.SubItems.empty()) {
            if (item.nID == 0) {
                m_OpenIndex = -1;
            } else if (::GetAsyncKeyState(VK_LBUTTON) & 0x8000) {
                if (CWnd* host = m_pFrame ? m_pFrame->GetOwner() : nullptr)
                    if (host->GetSafeHwnd())
                        ::PostMessageW(host->m_hWnd, WM_COMMAND, item.nID, 0);
                m_CurSel = hit;
                ShowSelectedRefWnd();
            }
        }
    }
    return 1;
}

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
