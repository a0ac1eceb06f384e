/*
 * Implements a combo that paints its own text and button, leaves typing to an edit child and
 * picking to a list window that exists only while it is open. Clicks and Shift+Down open the list;
 * the children report back through EventHandler_NoxEvent, which takes over the selection, closes
 * the list and tells the parent. Mouse moves start a timed fade, whose level _I_Draw turns into
 * colours. Create has to succeed before the list can open, and the font and drop size it works
 * with are those set before the call.
 */
#include "NoxCombo.h"
#include "NoxControlDraw.h"

CNoxCombo::CNoxCombo()
    : m_pItems(&m_OwnItems), m_pOwner(nullptr), m_nCurSel(-1), m_nDropHeight(0), m_nDropWidth(0),
      m_nButtonWidth(::GetSystemMetrics(SM_CXVSCROLL)), m_nHoverLevel(0), m_nHoverSpeed(0), m_dwFadeStart(0),
      m_nHoverMax(1000), m_bHover(false)
{
    SetTabCtrl(true);
}

// m_pItems is set first so that it is valid before the assignment copies the rest.
CNoxCombo::CNoxCombo(const CNoxCombo& o) : CNoxWindow(o), m_pItems(&m_OwnItems) { *this = o; }

CNoxCombo& CNoxCombo::operator=(const CNoxCombo& o)
{
    if (this == &o)
        return *this;
    CNoxWindow::operator=(o);
    m_Style = o.m_Style;
    m_OwnItems = o.m_OwnItems;
    // A source that uses its own array must not lend it out: the copy then points at its own
    // m_OwnItems. An array supplied from outside is shared by both combos.
    m_pItems = o.m_pItems == &o.m_OwnItems ? &m_OwnItems : o.m_pItems;
    m_pOwner = o.m_pOwner;
    m_nCurSel = o.m_nCurSel;
    m_nDropHeight = o.m_nDropHeight;
    m_nDropWidth = o.m_nDropWidth;
    m_nButtonWidth = o.m_nButtonWidth;
    m_Edit = o.m_Edit;
    m_List = o.m_List;
    m_nHoverLevel = o.m_nHoverLevel;
    m_nHoverSpeed = o.m_nHoverSpeed;
    m_dwFadeStart = o.m_dwFadeStart;
    m_nHoverMax = o.m_nHoverMax;
    m_bHover = o.m_bHover;
    return *this;
}

CNoxCombo::~CNoxCombo() { CloseDropDown(); }

CNoxString CNoxCombo::ToString()
{
    return CNoxString::FormatDirect("CNoxCombo => Handle: 0x%.8x   Entries= %d Selected= %d",
                                    (unsigned)(UINT_PTR)m_hWnd, m_OwnItems.GetSize(), m_nCurSel);
}

CNoxString CNoxCombo::GetClass() { return CNoxString("CNoxCombo"); }

bool CNoxCombo::Create(CNoxWindow* owner, CNoxRect rect, unsigned long long style, UINT id)
{
    if (m_hWnd || !owner || !owner->GetHWnd())
        return false;
    m_Style.SetFlags(style);
    m_pOwner = owner;
    int h;
    {
        // There is no window of its own yet, so the font is measured on the desktop's canvas; the
        // block releases that canvas before the window is created.
        CNoxClientCanvas desktop(::GetDesktopWindow());
        h = desktop.GetTextHeight(m_hFont) + 4;
    }
    m_nButtonWidth = ::GetSystemMetrics(SM_CXVSCROLL);
    // A height of 0 means that SetDropHeight was not used. The rectangle then covers combo and
    // list together: 100 high with h = 20 leaves 80 for the list, while 20 high leaves 0 and is
    // raised to 40. The combo itself is always cut to h.
    if (m_nDropHeight == 0) {
        m_nDropHeight = rect.Height() > h ? rect.Height() - h : 0;
        if (m_nDropHeight < 2 * h)
            m_nDropHeight = 2 * h;
    }
    rect.bottom = rect.top + h;
    if (m_nDropWidth == 0)
        m_nDropWidth = rect.Width();
    DWORD ws = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | ((style & NCB_TABSTOP) ? WS_TABSTOP : 0);
    if (!_I_CreateClassWindow("CNoxCombo", CS_HREDRAW | CS_VREDRAW, ws, rect, owner->GetHWnd(), id))
        return false;
    m_Theme = *owner->GetThemeSettings();
    m_hFont = owner->GetFont();
    CNoxRect editRect = GetClientRect(false);
    // Leaves one pixel for the frame and ends the edit where the button strip begins: at width 150
    // and button width 17 it runs from 1 to 132, the x0 of _I_Draw. The edit is created in either
    // mode and just hidden when the combo is not editable.
    editRect.Deflate(1);
    editRect.right -= m_nButtonWidth;
    m_Edit.Create(this, editRect, 0x204 | (style & NCB_RIGHT), id + 3);
    if (!_I_IsEditable())
        m_Edit.ShowWindow(false);
    return m_hWnd != nullptr;
}

// ---- Items -----------------------------------------------------------------------------

int CNoxCombo::AddItem(CNoxDataObject& item) { return NoxItemStore::Add(*m_pItems, item); }
int CNoxCombo::AddString(CNoxString text)
{
    CNoxDataObject item(text, nullptr);
    return AddItem(item);
}
void CNoxCombo::InsertItem(int index, CNoxDataObject& item) { NoxItemStore::Insert(*m_pItems, index, item); }
void CNoxCombo::InsertString(int index, CNoxString text)
{
    CNoxDataObject item(text, nullptr);
    InsertItem(index, item);
}
// Neither checks the index nor notifies the parent, unlike a pick in the list. The edit's text and
// a list that is already open keep their state.
void CNoxCombo::SetCurSel(int index)
{
    m_nCurSel = index;
    Redraw();
}

// ---- Drawing -------------------------------------------------------------------------------

void CNoxCombo::Redraw() { NoxRedrawThrough(this, [this](CNoxCanvas& memory) { _I_Draw(memory); }); }

void CNoxCombo::EventHandler_Paint(bool, CNoxCanvas& canvas, CNoxRect&) { _I_Draw(canvas); }

void CNoxCombo::_I_Draw(CNoxCanvas& canvas)
{
    CNoxSize s = canvas.GetBitmapSize();
    // The hover level as a percentage for the fades: 500 of 1000 gives 50.
    double p = 100.0 * m_nHoverLevel / m_nHoverMax;
    COLORREF back, edge, face;
    if (IsEnabled()) {
        back = CNoxCanvas::FadeColor(m_Theme.Get(13), m_Theme.Get(5), p);
        edge = CNoxCanvas::FadeColor(m_Theme.Get(5), m_Theme.Get(6), p);
        face = CNoxCanvas::FadeColor(m_Theme.Get(10), m_Theme.Get(12), p);
    } else
        back = edge = face = m_Theme.Get(14);
    // In an editable combo the edit child shows the text, so this fill and the text output below
    // are left out.
    if (!_I_IsEditable())
        canvas.FillRect(0, 0, s.cx, s.cy, back);
    int x0 = s.cx - m_nButtonWidth - 1;
    canvas.FillRect(x0, 0, s.cx - x0, s.cy, face);
    canvas.Line(x0, 0, x0, s.cy, edge, 1);
    // Two strokes from a low middle point form an arrow pointing down. With w = 17 both half and q
    // are 4, so it spans 8 pixels each way.
    int w = m_nButtonWidth, half = (w >> 1) - 4, q = w >> 2;
    int cx = x0 + (s.cx - x0) / 2, cy = s.cy / 2;
    canvas.Line(cx, cy + q, cx - half, cy - q, m_Theme.Get(1), 2);
    canvas.Line(cx, cy + q, cx + half, cy - q, m_Theme.Get(1), 2);
    if (!_I_IsEditable()) {
        CNoxDataObject* item = GetItem(m_nCurSel);
        canvas.SetBkColor(back);
        canvas.SetTextColor(m_Theme.Get(IsEnabled() ? 2 : 3));
        UINT format = DT_SINGLELINE | DT_WORD_ELLIPSIS | ((m_Style.GetFlags() & NCB_RIGHT) ? DT_RIGHT : 0);
        canvas.WriteText(item ? item->GetText() : CNoxString(), 3, 3, m_hFont, format, x0 - 5, s.cy - 1);
    }
    // Drawn last, since the button's fill reaches the outer edge and would cover the frame.
    if (m_Style.GetFlags() & NCB_FRAME)
        canvas.FrameRect(0, 0, s.cx, s.cy, m_Theme.Get(1));
}

// ---- Input --------------------------------------------------------------------------------

void CNoxCombo::_I_Hover(bool inside)
{
    if (inside && !m_bHover) {
        m_bHover = true;
        SetCapture(true);
        m_nHoverSpeed = 5;
    } else if (!inside && m_bHover) {
        ReleaseCapture();
        m_bHover = false;
        m_nHoverSpeed = -1;
    } else
        return;
    m_dwFadeStart = ::GetTickCount();
    StartTimer(99, 50);
}

bool CNoxCombo::EventHandler_Timer(UINT id)
{
    if (id != 99)
        return true;
    if (m_nHoverSpeed == 0) {
        StopTimer(99);
        return true;
    }
    DWORD now = ::GetTickCount();
    // m_dwFadeStart stays at the start of the fade, so each tick adds the whole time elapsed and
    // the fade gathers pace. Ticks at 50, 100 and 150 ms at speed 5 add 250, 500 and 750, which
    // gives 250, 750 and then the cap of 1000.
    m_nHoverLevel += (int)(now - m_dwFadeStart) * m_nHoverSpeed;
    if (m_nHoverLevel >= m_nHoverMax) {
        m_nHoverLevel = m_nHoverMax;
        m_nHoverSpeed = 0;
    } else if (m_nHoverLevel < 0) {
        m_nHoverLevel = 0;
        m_nHoverSpeed = 0;
    }
    if (m_nHoverSpeed == 0)
        StopTimer(99);
    Redraw();
    return true;
}

void CNoxCombo::EventHandler_Mouse(CNoxMouseEvent& e)
{
    CNoxPoint p = e.GetEventPos();
    // While the hover holds the capture, mouse events over the edit arrive here, so they are
    // passed on. Ending the hover first gives up the capture.
    if (_I_IsEditable() && m_Edit.GetHWnd() && p.x <= m_Edit.GetClientRect(false).Width()) {
        if (m_bHover)
            _I_Hover(false);
        m_Edit.EventHandler_Mouse(e);
        return;
    }
    if (e.IsMove()) {
        _I_Hover(GetClientRect(false).PointInRect(p));
        return;
    }
    // A double click counts as a further press, so quick clicking keeps toggling the list.
    if (e.IsLeftButton() && (e.IsButtonDown() || e.IsDoubleClick())) {
        if (GetDropDownOpen())
            CloseDropDown();
        else
            OpenDropDown();
    }
}

void CNoxCombo::EventHandler_KeyEvent(KeyEvent& e)
{
    if (e.bDown && e.nVirtKey == VK_DOWN && ::GetKeyState(VK_SHIFT) < 0)
        OpenDropDown();
}

void CNoxCombo::OpenDropDown()
{
    if (m_List.GetHWnd() || !m_hWnd)
        return;
    CNoxRect c = GetWindowRect(true);
    // Right edges are aligned, so a list wider than the combo grows to the left.
    CNoxRect r(c.right - m_nDropWidth, c.bottom, c.right, c.bottom + m_nDropHeight);
    unsigned long long style = CNoxList::LS_DROPDOWN | CNoxList::LS_FRAME | (m_Style.GetFlags() & NCB_RIGHT);
    int ih = CNoxCanvas::GetTextHeightDirect(m_hFont);
    if (!(m_Style.GetFlags() & NCB_FIXEDDROPHEIGHT)) {
        int n = 0;
        // Counts the rows that stay strictly below the drop height: with ih = 16 and a height of
        // 100, six rows give 96, and four items give 64.
        while (n < GetItemCount() && ih > 0 && (n + 1) * ih < m_nDropHeight)
            ++n;
        r.bottom = r.top + n * ih;
    }
    int h = r.Height();
    int sx = ::GetSystemMetrics(SM_CXVIRTUALSCREEN), sy = ::GetSystemMetrics(SM_CYVIRTUALSCREEN);
    if (r.left < 0)
        r.Move(-r.left, 0);
    if (r.right > sx)
        r.Move(sx - r.right, 0);
    // No room below, so the list moves above the combo, keeping the height worked out before.
    if (r.bottom > sy) {
        r.bottom = c.top;
        r.top = r.bottom - h;
    }
    if (r.top < 0) {
        // Cuts whole rows off the top while the bottom edge stays at the combo: -20 with ih = 16
        // becomes -4, then 12. A row height of 0 would loop forever, hence the test of ih.
        if ((m_Style.GetFlags() & NCB_FIXEDDROPHEIGHT) || ih <= 0)
            r.top = 0;
        else
            while (r.top < 0)
                r.top += ih;
    }
    if (!m_List.Create(this, r, style, DROPDOWN_ID))
        return;
    // Array and selection are handed over at each opening, so changes made while the list was
    // closed show up.
    m_List.SetItems(m_pItems);
    m_List.SetCurSel(m_nCurSel);
}

void CNoxCombo::CloseDropDown()
{
    if (!m_List.GetHWnd())
        return;
    m_List.Destroy();
    m_List.SetItems(nullptr);
}

// ---- Notifications --------------------------------------------------------------------------

void CNoxCombo::EventHandler_ComboEditChange() { _I_NotifyParent(NOXN_COMBO_EDITCHANGE, nullptr, false, nullptr); }

bool CNoxCombo::EventHandler_NoxEvent(NoxNotification& n)
{
    if (n.pSource == &m_List && n.nCode == NOXN_LIST_CLOSEDROPDOWN) {
        // The selection is read before CloseDropDown destroys the list, and m_nCurSel is set
        // before the parent hears of it, so its handler already sees the new value.
        int selection = m_List.GetCurSel();
        bool changed = selection != m_nCurSel;
        m_nCurSel = selection;
        CloseDropDown();
        if (changed) {
            _I_NotifyParent(NOXN_COMBO_SELCHANGE, nullptr, false, nullptr);
            Redraw();
            if (_I_IsEditable()) {
                // Looked up after the notification, so a selection changed by the parent's handler
                // is the one that reaches the edit. Setting the text makes the edit report a
                // change, which comes back into this method.
                CNoxDataObject* item = GetItem(m_nCurSel);
                m_Edit.SetText(item ? item->GetText().c_str() : "", true);
                // Typing goes on after the picked text.
                m_Edit.SetCurPos(m_Edit.GetText().GetLength());
            }
        }
        return true;
    }
    if (n.pSource == &m_Edit) {
        if (n.nCode == NOXN_COMBO_OPENDROPDOWN)
            OpenDropDown();
        else if (n.nCode == NOXN_COMBO_CLOSEDROPDOWN)
            CloseDropDown();
        else if (n.nCode == NOXN_EDIT_CHANGE)
            EventHandler_ComboEditChange();
    }
    // False lets the edit's own notification travel on to the owner.
    return false;
}
