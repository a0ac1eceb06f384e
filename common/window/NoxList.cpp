/*
 * Shows a column of data items, lets the mouse and the keyboard move a caret and pick items, and
 * reports picks to the owner by notification. The items lie in the list's own array or in one lent
 * through SetItems, and m_pItems points to the one in use. Drawing is also the layout step:
 * _I_Draw records the rectangles of the visible rows and sets up the scroll bar, and the mouse
 * handler tests clicks against those rectangles, so changed items need a Redraw before clicks can
 * hit them. In drop-down mode a pick or an outside click ends in a close request to the owner, and
 * the window stays until Destroy.
 */
#include "NoxList.h"
#include "NoxControlDraw.h"
#include "NoxScrollbar.h"

CNoxList::CNoxList()
    : m_pOwner(nullptr), m_pItems(&m_OwnItems), m_nCurSel(-1), m_nCaret(0), m_nItemHeight(0)
{
    SetTabCtrl(true);
}

// The other plain members get their values from operator=, so a member added to the class must be
// assigned there too, or it stays uninitialised in a copy.
CNoxList::CNoxList(const CNoxList& o) : CNoxWindow(o), m_pItems(&m_OwnItems) { *this = o; }

CNoxList& CNoxList::operator=(const CNoxList& o)
{
    if (this == &o)
        return *this;
    CNoxWindow::operator=(o);
    m_Style = o.m_Style;
    m_pOwner = o.m_pOwner;
    // Copied even while the source shows an outside store, so that SetItems(nullptr) on the copy
    // has the same items to return to.
    m_OwnItems = o.m_OwnItems;
    // A copy works on its own items unless the source used an outside store.
    m_pItems = o.m_pItems == &o.m_OwnItems ? &m_OwnItems : o.m_pItems;
    m_nCurSel = o.m_nCurSel;
    m_nCaret = o.m_nCaret;
    m_nItemHeight = o.m_nItemHeight;
    m_Selected = o.m_Selected;
    m_ClickRanges = o.m_ClickRanges;
    return *this;
}

CNoxList::~CNoxList()
{
    if (m_hWnd && _I_IsDropDown())
        ReleaseCapture();
}

CNoxString CNoxList::ToString()
{
    return CNoxString::FormatDirect("CNoxList => Handle: 0x%.8x   Entries= %d Selected= %d",
                                    (unsigned)(UINT_PTR)m_hWnd, m_OwnItems.GetSize(), m_nCurSel);
}

CNoxString CNoxList::GetClass() { return CNoxString("CNoxList"); }

bool CNoxList::Create(CNoxWindow* owner, CNoxRect rect, unsigned long long style, UINT id)
{
    // One window per object, and the owner's window must already exist because it becomes the
    // parent.
    if (m_hWnd || !owner || !owner->GetHWnd())
        return false;
    // Must precede _I_IsDropDown, which reads the stored flags.
    m_Style.SetFlags(style);
    m_pOwner = owner;
    bool drop = _I_IsDropDown();
    const char* className = drop ? "CNoxComboDropDown" : "CNoxList";
    DWORD ws = drop ? (WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN)
                    : (WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | ((style & LS_TABSTOP) ? WS_TABSTOP : 0));
    // For a pop-up Windows takes the id parameter as a menu handle, so only the child form passes
    // the id on.
    if (!_I_CreateClassWindow(className, CS_HREDRAW | CS_VREDRAW, ws, rect, owner->GetHWnd(), drop ? 0 : id))
        return false;
    m_Theme = *owner->GetThemeSettings();
    m_hFont = owner->GetFont();
    ScrollInfo info;
    // The bar is created hidden; _I_Draw shows it once the items are taller than the window.
    SupplyScrollbar(false, true, info, false);
    if (m_pVScroll)
        m_pVScroll->ShowWindow(false);
    // With the capture the drop-down also receives clicks outside its own area, which is how it
    // learns that it has to close.
    if (drop)
        SetCapture(true);
    return m_hWnd != nullptr;
}

bool CNoxList::Destroy()
{
    // Hands the capture back to the window that held it before, provided that window still exists.
    // The member is cleared first because ::ReleaseCapture sends WM_CAPTURECHANGED at once, and
    // code running in that message must not find the old handle; the local copy serves for the
    // restore.
    if (_I_IsDropDown() && m_hWnd) {
        HWND previous = m_hPrevCapture;
        m_hPrevCapture = nullptr;
        ::ReleaseCapture();
        if (previous && ::IsWindow(previous))
            ::SetCapture(previous);
    }
    return CNoxWindow::Destroy();
}

// ---- Items -------------------------------------------------------------------------------

void CNoxList::SetItems(CNoxDataObjectArray* items)
{
    // Null switches back to the own items, which were kept meanwhile. A lent array is only pointed
    // to, so the caller must keep it alive while the list uses it.
    m_pItems = items ? items : &m_OwnItems;
    Redraw();
}

CNoxDataObject* CNoxList::GetItem(int index) { return m_pItems->GetPtrAt(index); }

// Changes the store without drawing, so a caller can add many items and call Redraw once at the
// end.
int CNoxList::AddItem(CNoxDataObject& item) { return NoxItemStore::Add(*m_pItems, item); }

int CNoxList::AddString(CNoxString text)
{
    CNoxDataObject item(text, nullptr);
    return AddItem(item);
}

void CNoxList::InsertItem(int index, CNoxDataObject& item) { NoxItemStore::Insert(*m_pItems, index, item); }

void CNoxList::InsertString(int index, CNoxString text)
{
    CNoxDataObject item(text, nullptr);
    InsertItem(index, item);
}

void CNoxList::SetCurSel(int index)
{
    // Stored as given and without a notification. In a drop-down the caret follows but is clamped:
    // with four items, -1 leaves no current item and puts the caret on 0.
    m_nCurSel = index;
    if (_I_IsDropDown()) {
        m_nCaret = index;
        _I_DisplayCarret();
    }
    Redraw();
}

bool CNoxList::IsItemSelected(int index)
{
    // SelectItem keeps a single selection in m_nCurSel and a multiple one in m_Selected, so asking
    // both covers either mode.
    if (index == m_nCurSel)
        return true;
    for (int i = 0; i < m_Selected.GetSize(); ++i)
        if (m_Selected[i] == index)
            return true;
    return false;
}

CNoxString CNoxList::GetString(int index)
{
    CNoxDataObject* item = GetItem(index);
    return item ? item->GetText() : CNoxString();
}

void CNoxList::SelectItem(int index, bool select, bool notify)
{
    CNoxDataObject* item = GetItem(index);
    // Refused items change nothing and send nothing, whatever notify says.
    if (!item || item->IsUnselectable() || !item->IsEnabled())
        return;
    if (!(m_Style.GetFlags() & LS_MULTISELECT)) {
        m_nCurSel = index;
        for (int i = 0; i < m_pItems->GetSize(); ++i)
            m_pItems->GetPtrAt(i)->SetSelected(false);
        item->SetSelected(select);
    } else {
        // Looks the index up first, so that selecting an item twice does not enter it twice.
        // Adding at the end keeps m_Selected in selection order.
        int at = -1;
        for (int i = m_Selected.GetSize() - 1; i >= 0; --i)
            if (m_Selected[i] == index) {
                at = i;
                break;
            }
        if (select && at < 0)
            m_Selected.Add(index);
        else if (!select && at >= 0)
            m_Selected.RemoveAt(at);
        item->SetSelected(select);
    }
    if (notify && select)
        EventHandler_Selchange();
}

void CNoxList::DisplayItem(int index)
{
    if (index >= 0 && index < GetItemCount()) {
        int client = GetClientRect(false).Height();
        // Takes all rows to be as high as the last one measured by _I_Draw; before the first
        // drawing pass that height is 0 and nothing scrolls.
        int bottom = (index + 1) * m_nItemHeight;
        if (bottom > client) {
            SetScrollPos(false, bottom - client, false);
            RedrawWindow();
        }
    }
    Redraw();
}

void CNoxList::ResetContent() { m_pItems->RemoveAll(); }

void CNoxList::DeleteItem(int index, int count)
{
    if (index < 0 || index >= m_pItems->GetSize())
        return;
    for (int i = 0; i < count; ++i)
        m_pItems->RemoveAt(index);
}

// ---- Drawing -------------------------------------------------------------------------------

void CNoxList::Redraw() { NoxRedrawThrough(this, [this](CNoxCanvas& memory) { _I_Draw(memory); }); }

void CNoxList::_I_Draw(CNoxCanvas& canvas)
{
    // The layout follows the bitmap's size, not the window's, so the canvas must be as large as
    // the client area for the click rectangles to fit.
    CNoxSize size = canvas.GetBitmapSize();
    bool enabled = IsEnabled();
    canvas.FillRect(0, 0, size.cx, size.cy, m_Theme.Get(enabled ? 13 : 14));
    m_ClickRanges.RemoveAll();
    ScrollInfo info = GetScrollInfo(false);
    // Rows start above the canvas by the scroll position: at position 40 with rows of 16, row 2
    // runs from -8 to 8 and is the first one drawn. Rows outside are still measured, since the
    // total height sets the scroll range.
    int y = -info.nPos, total = 0, last = 0;
    for (int i = 0; i < m_pItems->GetSize(); ++i) {
        CNoxDataObject* item = m_pItems->GetPtrAt(i);
        int h = EventHandler_CalcItemHeight(item, &canvas);
        m_nItemHeight = h;
        last = h;
        CNoxRect r(1, y, size.cx - 1, y + h);
        if (r.top < size.cy && r.bottom > 0) {
            EventHandler_DrawItem(i, &canvas, r, enabled);
            ClickRange range = {i, r};
            m_ClickRanges.Add(range);
        }
        y += h;
        total += h;
    }
    if (m_pVScroll) {
        if (total > size.cy) {
            // The bar counts in pixels: 31 rows of 16 in a window 100 high give a range of 496, a
            // page of 100 and a step of 16.
            info.nMax = total;
            info.nPage = size.cy;
            info.nStep = last;
            m_pVScroll->SetScrollInfo(info);
            m_pVScroll->ShowWindow(true);
            m_pVScroll->EnableWindow(enabled);
        } else
            m_pVScroll->ShowWindow(false);
    }
    // Drawn last because rows are inset only at the left and right and would paint over the top
    // and bottom edges.
    if (m_Style.GetFlags() & LS_FRAME)
        canvas.FrameRect(0, 0, size.cx, size.cy, m_Theme.Get(1));
}

int CNoxList::EventHandler_CalcItemHeight(CNoxDataObject*, CNoxCanvas* canvas)
{
    // Depends on the font alone, so rows are equally high unless a derived class overrides this.
    return canvas ? canvas->GetTextExtent(CNoxString("Tp"), m_hFont, DT_SINGLELINE, 0).cy : 0;
}

void CNoxList::EventHandler_DrawItem(int index, CNoxCanvas* canvas, CNoxRect& rect, bool enabled)
{
    CNoxDataObject* item = GetItem(index);
    if (!canvas || !item)
        return;
    COLORREF text, back;
    // A disabled list hides its selection, and the selection in turn outranks the item's own
    // state.
    if (!enabled) {
        text = m_Theme.Get(3);
        back = m_Theme.Get(14);
    } else if (IsItemSelected(index)) {
        text = m_Theme.Get(8);
        back = m_Theme.Get(7);
    } else {
        back = m_Theme.Get(13);
        text = item->IsUnselectable() ? m_Theme.Get(4) : item->IsEnabled() ? m_Theme.Get(2) : m_Theme.Get(3);
    }
    canvas->Clip(rect);
    canvas->FillRect(rect, back);
    canvas->SetBkColor(back);
    canvas->SetTextColor(text);
    UINT format = DT_SINGLELINE | ((m_Style.GetFlags() & LS_RIGHT) ? DT_RIGHT : 0);
    canvas->WriteText(item->GetText(), rect.left + 2, rect.top, m_hFont, format, 0, 0);
    // Only the focused list shows the caret, which is why losing the focus causes a redraw.
    if (index == m_nCaret && m_hWnd && ::GetFocus() == m_hWnd)
        canvas->FrameRect(rect, m_Theme.Get(9));
    canvas->Clip();
}

void CNoxList::EventHandler_Paint(bool, CNoxCanvas& canvas, CNoxRect&) { _I_Draw(canvas); }

// ---- Input -----------------------------------------------------------------------------------

void CNoxList::EventHandler_Mouse(CNoxMouseEvent& e)
{
    bool press = e.IsButtonDown() || e.IsDoubleClick();
    CNoxPoint p = e.GetEventPos();
    if (_I_IsDropDown() && press && !GetClientRect(false).PointInRect(p)) {
        _I_CloseDropdown();
        return;
    }
    // The items run on under the scroll bar: a drop-down, which sees every
    // click through its capture, leaves clicks on the bar to the bar.
    if (m_pVScroll && IsScrollbarVisible(false)) {
        CNoxRect bar = m_pVScroll->GetWindowRect(false);
        if (bar.PointInRect(p))
            return;
    }
    if (press && e.IsLeftButton()) {
        for (int i = 0; i < m_ClickRanges.GetSize(); ++i) {
            ClickRange& range = m_ClickRanges[i];
            if (!range.Rect.PointInRect(p))
                continue;
            // The caret moves even onto an item that cannot be selected; such a click sends no
            // notification.
            m_nCaret = range.nIndex;
            CNoxDataObject* item = GetItem(range.nIndex);
            if (!item || item->IsUnselectable()) {
                Redraw();
                continue;
            }
            // SelectItem is kept silent because its own notification covers only selecting; the
            // call after it also reports an item toggled off.
            if (m_Style.GetFlags() & LS_MULTISELECT)
                SelectItem(range.nIndex, !IsItemSelected(range.nIndex), false);
            else
                SelectItem(range.nIndex, true, false);
            EventHandler_Selchange();
            Redraw();
            // Redraw rebuilds the array that this loop walks and that range refers to, so the loop
            // ends here.
            break;
        }
        return;
    }
    // The list has no horizontal bar: the horizontal wheel moves nothing.
    if (e.IsWheel() && GetItemCount() > 0) {
        // May step one past either end; _I_DisplayCarret brings the caret back.
        m_nCaret += e.IsWheelUp() ? -1 : 1;
        _I_DisplayCarret();
    }
}

void CNoxList::EventHandler_KeyEvent(KeyEvent& e)
{
    if (!e.bDown || e.nVirtKey == 0)
        return;
    switch (e.nVirtKey) {
    case VK_UP:
        if (::GetKeyState(VK_SHIFT) < 0) {
            if (_I_IsDropDown())
                _I_CloseDropdown();
        } else
            --m_nCaret;
        break;
    case VK_DOWN:
        ++m_nCaret;
        break;
    case VK_HOME:
        m_nCaret = 0;
        break;
    case VK_END:
        m_nCaret = GetItemCount() - 1;
        break;
    case VK_SPACE:
    case VK_RETURN:
        if (GetItemCount() > 0)
            SelectItem(m_nCaret, true, true);
        break;
    case VK_ESCAPE:
        if (_I_IsDropDown())
            _I_CloseDropdown();
        break;
    default:
        return;
    }
    // The drop-down may be gone with its window.
    if (m_hWnd)
        _I_DisplayCarret();
}

void CNoxList::_I_DisplayCarret()
{
    int count = GetItemCount();
    // The order of the two clamps matters: in an empty list the caret goes to 0 first and then to
    // -1, which stands for no caret and skips the scrolling below.
    if (m_nCaret < 0)
        m_nCaret = 0;
    if (m_nCaret >= count)
        m_nCaret = count - 1;
    if (m_hWnd && m_nCaret >= 0) {
        CNoxClientCanvas canvas(m_hWnd);
        int sum = 0;
        for (int i = 0; i < m_nCaret; ++i)
            sum += EventHandler_CalcItemHeight(m_pItems->GetPtrAt(i), &canvas);
        int h = EventHandler_CalcItemHeight(m_pItems->GetPtrAt(m_nCaret), &canvas);
        int pos = GetScrollPos(false), was = pos;
        int client = GetClientRect(false).Height();
        // Scrolls by the least amount that shows the whole row. With rows of 16 and a client
        // height of 100, caret 30 needs 480 + 16 - 100 = 396; a row already in view leaves the
        // position alone.
        if (sum < pos)
            pos = sum;
        else if (sum + h - client > pos)
            pos = sum + h - client;
        if (pos != was) {
            SetScrollPos(false, pos, false);
            RedrawWindow();
        }
    }
    Redraw();
}

bool CNoxList::EventHandler_Scroll(ScrollEvent&)
{
    Redraw();
    return true;
}

void CNoxList::EventHandler_KillFocus(HWND) { Redraw(); }

// ---- Notifications ------------------------------------------------------------------------

NoxNotification* CNoxList::_I_MakeNotify_Selchanged() { return _I_MakeNotify_Default(NOXN_LIST_SELCHANGE); }

void CNoxList::EventHandler_Selchange()
{
    // A drop-down reports a pick only through the close notification, from which the owner reads
    // the new selection.
    if (_I_IsDropDown()) {
        _I_CloseDropdown();
        return;
    }
    _I_NotifyParent(NOXN_LIST_SELCHANGE, _I_MakeNotify_Selchanged(), false, nullptr);
}

void CNoxList::_I_CloseDropdown()
{
    // Only asks for closing and destroys nothing. The owner given to Create is addressed directly,
    // with the parent window as the fallback.
    HWND target = m_pOwner && m_pOwner->GetHWnd() ? m_pOwner->GetHWnd() : GetParent();
    _I_NotifyParent(NOXN_LIST_CLOSEDROPDOWN, _I_MakeNotify_Default(NOXN_LIST_CLOSEDROPDOWN), false, target);
}
