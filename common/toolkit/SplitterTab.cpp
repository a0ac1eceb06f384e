/*
 * Paints a tab strip completely itself: Render draws the tabs into a bitmap, in one of three
 * themes that share I_Theme, and copies the bitmap to the window. It runs for paint messages and
 * on each mouse move, so the tab under the cursor changes its look at once, and its result drives
 * the mouse capture. Colours and receiver come from the parent splitter and are read afresh each
 * time; under another parent the default colours apply. The measured tab size is fed back to the
 * control, which can cause one more paint inside Render.
 */
#include "SplitterTab.h"
#include <algorithm>

IMPLEMENT_DYNAMIC(CSplitterTab, CTabCtrl)

BEGIN_MESSAGE_MAP(CSplitterTab, CTabCtrl)
    ON_WM_PAINT()
    ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

CSplitterTab::CSplitterTab() : m_bCaptured(false), m_nItemWidth(0), m_nItemHeight(0) {}

CSplitterTab::~CSplitterTab() {}

void CSplitterTab::OnPaint()
{
    // Render draws through a client DC of its own; this one is still needed, because it validates
    // the window. Without it the system would keep sending WM_PAINT.
    CPaintDC dc(this);
    Render();
}

void CSplitterTab::OnMouseMove(UINT flags, CPoint point)
{
    bool over = Render();
    // Holding the capture while over a tab lets the strip see the cursor leave.
    if (over && !m_bCaptured) {
        SetCapture();
        m_bCaptured = true;
    } else if (!over && m_bCaptured) {
        // Another window may have taken the capture meanwhile; then it is not ours to release.
        if (GetCapture() == this)
            ReleaseCapture();
        m_bCaptured = false;
    }
    Default();
}

bool CSplitterTab::Render()
{
    if (!GetSafeHwnd())
        return false;
    CWnd* parentWnd = GetParent();
    CSplitter* splitter =
        parentWnd && parentWnd->IsKindOf(RUNTIME_CLASS(CSplitter)) ? static_cast<CSplitter*>(parentWnd) : nullptr;
    CSplitter::TabColorSettings colours;
    if (splitter)
        colours = splitter->GetTabColorSettings();
    else
        colours = CSplitter::I_DefaultTabColors();
    int widest = 10, highest = 10;

    CRect client;
    GetClientRect(&client);
    if (client.IsRectEmpty())
        return false;
    CClientDC dc(this);
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, client.Width(), client.Height());
    CBitmap* oldBitmap = mem.SelectObject(&bitmap);
    mem.FillSolidRect(&client, colours[1]);
    CFont* font = GetFont();
    HGDIOBJ oldFont = mem.SelectObject(font ? (HGDIOBJ)font->GetSafeHandle() : ::GetStockObject(DEFAULT_GUI_FONT));
    mem.SetBkMode(TRANSPARENT);

    const DWORD style = GetStyle();
    const int position = (style & TCS_VERTICAL) ? ((style & TCS_RIGHT) ? 3 : 2) : ((style & TCS_BOTTOM) ? 1 : 0);
    CPoint cursor;
    ::GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    bool overTab = false;
    const int selected = GetCurSel();
    for (int i = 0; i < GetItemCount(); ++i) {
        wchar_t text[512] = {0};
        TCITEMW tci = {};
        tci.mask = TCIF_TEXT;
        tci.pszText = text;
        tci.cchTextMax = 511;
        GetItem(i, &tci);
        TabDrawItem item;
        item.pDC = &mem;
        item.strText = text;
        GetItemRect(i, &item.rcItem);
        item.szExtent = mem.GetTextExtent(L" " + item.strText + L" ");
        item.bHot = item.rcItem.PtInRect(cursor) != FALSE;
        item.bSelected = i == selected;
        item.bHandled = false;
        item.nPosition = position;
        overTab = overTab || item.bHot;
        widest = std::max(widest, (int)item.szExtent.cx);
        highest = std::max(highest, (int)item.szExtent.cy);
        // Enlarged only after the hot test, so the extra 2 pixels are painted but do not count as
        // part of the tab for the cursor.
        item.rcItem.InflateRect(2, 2);
        // SendMessage returns after the receiver is done, so the address of the local item is
        // valid for the whole call and bHandled can be read right after it.
        if (splitter && splitter->NotificationsEnabled() && splitter->GetReceiver() &&
            (splitter->GetNotificationFilter() & CSplitter::EVT_DRAWTAB))
            splitter->GetReceiver()->SendMessage(splitter->GetNotificationMessage(), CSplitter::EVT_DRAWTAB,
                                                 (LPARAM)&item);
        if (item.bHandled)
            continue;
        switch (colours[11]) {
        case 1:
            ThemeNPP(i, item, &colours);
            break;
        case 2:
            ThemeOf16(i, item, &colours);
            break;
        default:
            ThemeVS17(i, item, &colours);
            break;
        }
    }
    dc.BitBlt(0, 0, client.Width(), client.Height(), &mem, 0, 0, SRCCOPY);
    mem.SelectObject(oldFont);
    mem.SelectObject(oldBitmap);
    // The new size is stored before the repaint: RedrawWindow paints at once and enters Render
    // again, and that inner call finds equal values and stops there. With the assignments after
    // it, the calls would not end.
    if (widest != m_nItemWidth || highest != m_nItemHeight) {
        m_nItemWidth = widest;
        m_nItemHeight = highest;
        SetItemSize(CSize(widest, highest));
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    }
    return overTab;
}

void CSplitterTab::ThemeVS17(int index, TabDrawItem& item, CSplitter::TabColorSettings* c)
{
    I_Theme(index, item, c, (*c)[7], false);
}

void CSplitterTab::ThemeNPP(int index, TabDrawItem& item, CSplitter::TabColorSettings* c)
{
    I_Theme(index, item, c, (*c)[7], true);
}

void CSplitterTab::ThemeOf16(int index, TabDrawItem& item, CSplitter::TabColorSettings* c)
{
    I_Theme(index, item, c, (*c)[1], false);
}

void CSplitterTab::I_Theme(int index, TabDrawItem& item, CSplitter::TabColorSettings* colours, COLORREF separator,
                           bool accent)
{
    const CSplitter::TabColorSettings& c = *colours;
    CDC* dc = item.pDC;
    const CRect& r = item.rcItem;
    dc->FillSolidRect(&r, item.bSelected ? c[2] : item.bHot ? c[0] : c[3]);
    COLORREF oldText = dc->SetTextColor(item.bSelected ? c[4] : item.bHot ? c[6] : c[5]);
    CString text = L" " + item.strText + L" ";
    const CSize& ext = item.szExtent;
    if (item.nPosition == 0 || item.nPosition == 1) {
        if (index > 0)
            dc->FillSolidRect(r.left, r.top, 1, r.Height(), separator);
        dc->TextOut((r.left + r.right) / 2 - ext.cx / 2, (r.top + r.bottom) / 2 - ext.cy / 2, text);
    } else {
        if (index > 0)
            dc->FillSolidRect(r.left, r.top, r.Width(), 1, separator);
        LOGFONTW lf = {};
        if (CFont* current = dc->GetCurrentFont())
            current->GetLogFont(&lf);
        const bool left = item.nPosition == 2;
        lf.lfEscapement = lf.lfOrientation = left ? 900 : 2700;
        CFont turned;
        turned.CreateFontIndirect(&lf);
        CFont* oldFont = dc->SelectObject(&turned);
        // A turned text starts at a corner turned with it. For a tab of 20 by 100 at (0, 0) and a
        // text of 40 by 14, left starts at (3, 70) and runs up to 30; right starts at (17, 30) and
        // runs down to 70.
        if (left)
            dc->TextOut((r.left + r.right) / 2 - ext.cy / 2, (r.top + r.bottom) / 2 + ext.cx / 2, text);
        else
            dc->TextOut((r.left + r.right) / 2 + ext.cy / 2, (r.top + r.bottom) / 2 - ext.cx / 2, text);
        // turned is destroyed at the end of this block, and a font must not be deleted while a DC
        // still has it selected.
        dc->SelectObject(oldFont);
    }
    if (accent) {
        // r is 2 pixels larger than the tab on each side, so + 2 and - 4 give the bar exactly the
        // tab's own length.
        COLORREF bar = item.bSelected ? c[8] : item.bHot ? c[10] : c[9];
        switch (item.nPosition) {
        case 0:
            dc->FillSolidRect(r.left + 2, r.top, r.Width() - 4, 3, bar);
            break;
        case 1:
            dc->FillSolidRect(r.left + 2, r.bottom - 3, r.Width() - 4, 3, bar);
            break;
        case 2:
            dc->FillSolidRect(r.left, r.top + 2, 3, r.Height() - 4, bar);
            break;
        default:
            dc->FillSolidRect(r.right - 3, r.top + 2, 3, r.Height() - 4, bar);
            break;
        }
    }
    dc->SetTextColor(oldText);
}
