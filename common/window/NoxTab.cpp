/*
 * Lays out, paints and operates a strip of tabs. Painting does the layout: it measures new tabs,
 * limits the scroll offset, finds the hot tab under the pointer and places the scroll buttons. The
 * mouse handler works with what the last paint left in m_nHotTab, m_BackButton and
 * m_ForwardButton, changes the offset or the selection, and asks for a redraw that brings them up
 * to date. Create has to set the style before it makes the tab font, because the font is turned
 * for vertical strips.
 */
#include "NoxTab.h"
#include "NoxControlDraw.h"

// ---- The item record ----------------------------------------------------------------

CNoxTab::CNoxTabItem::CNoxTabItem()
    : pData(nullptr), crNormal(0xC0C0C0), crHot(0xC0C0FF), crSelected(0xC0FFC0)
{
}

// Extent and TextSize go along, so a measured tab stays measured in the copy. Both records then
// point to the same pData, which nothing here frees.
CNoxTab::CNoxTabItem::CNoxTabItem(const CNoxTabItem& o)
    : Text(o.Text), pData(o.pData), crNormal(o.crNormal), crHot(o.crHot), crSelected(o.crSelected),
      Extent(o.Extent), TextSize(o.TextSize)
{
}

CNoxTab::CNoxTabItem& CNoxTab::CNoxTabItem::operator=(const CNoxTabItem& o)
{
    Text = o.Text;
    pData = o.pData;
    crNormal = o.crNormal;
    crHot = o.crHot;
    crSelected = o.crSelected;
    Extent = o.Extent;
    TextSize = o.TextSize;
    return *this;
}

// ---- The strip ----------------------------------------------------------------------

namespace {
// The tab font of a strip: its owner's font, turned for the vertical strips.
HFONT MakeTabFont(HFONT from, bool vertical)
{
    CNoxFont source(from ? from : (HFONT)::GetStockObject(DEFAULT_GUI_FONT), true);
    LOGFONTW lf = source.GetLogFont();
    // The angle is in tenths of a degree, so 900 makes the text run upwards. GDI's compatible
    // graphics mode wants escapement and orientation to be equal.
    lf.lfEscapement = lf.lfOrientation = vertical ? 900 : 0;
    CNoxFont font;
    font.Create(lf);
    // Detached, so that the handle outlives the local font object. The caller owns it and has to
    // delete it with DeleteObject.
    return font.Detach();
}
} // namespace

// In m_nCurSel and m_nHotTab, -1 stands for no tab. A click before the first paint therefore
// leaves the selection as it is.
CNoxTab::CNoxTab()
    : m_nCurSel(-1), m_nScrollOffset(0), m_nPadding(8), m_nHotTab(-1), m_nTabHeight(20), m_nCornerStyle(0),
      m_nPullout(3), m_nScrollLimit(0), m_nScrollButtonSize(20), m_nTabScrollSpeed(20), m_pOwner(nullptr),
      m_hTabFont(nullptr)
{
}

// Every member; the font is the strip's own, so the copy gets one of its own.
CNoxTab::CNoxTab(const CNoxTab& o)
    : CNoxWindow(o), m_Items(o.m_Items), m_nCurSel(o.m_nCurSel), m_nScrollOffset(o.m_nScrollOffset),
      m_nPadding(o.m_nPadding), m_nHotTab(o.m_nHotTab), m_nTabHeight(o.m_nTabHeight),
      m_nCornerStyle(o.m_nCornerStyle), m_nPullout(o.m_nPullout), m_nScrollLimit(o.m_nScrollLimit),
      m_nScrollButtonSize(o.m_nScrollButtonSize), m_nTabScrollSpeed(o.m_nTabScrollSpeed), m_Style(o.m_Style),
      m_pOwner(o.m_pOwner), m_hTabFont(nullptr), m_BackButton(o.m_BackButton), m_ForwardButton(o.m_ForwardButton)
{
    // With a shared handle both destructors would delete the same font.
    if (o.m_hTabFont) {
        CNoxFont source(o.m_hTabFont, true);
        CNoxFont font;
        font.Create(source.GetLogFont());
        m_hTabFont = font.Detach();
    }
}

CNoxTab& CNoxTab::operator=(const CNoxTab& o)
{
    // Needed for more than speed: further down the own font is deleted before the other's is read,
    // which on self-assignment would be the same handle.
    if (this == &o)
        return *this;
    CNoxWindow::operator=(o);
    m_Items = o.m_Items;
    m_nCurSel = o.m_nCurSel;
    m_nScrollOffset = o.m_nScrollOffset;
    m_nPadding = o.m_nPadding;
    m_nHotTab = o.m_nHotTab;
    m_nTabHeight = o.m_nTabHeight;
    m_nCornerStyle = o.m_nCornerStyle;
    m_nPullout = o.m_nPullout;
    m_nScrollLimit = o.m_nScrollLimit;
    m_nScrollButtonSize = o.m_nScrollButtonSize;
    m_nTabScrollSpeed = o.m_nTabScrollSpeed;
    m_Style = o.m_Style;
    m_pOwner = o.m_pOwner;
    m_BackButton = o.m_BackButton;
    m_ForwardButton = o.m_ForwardButton;
    if (m_hTabFont)
        ::DeleteObject(m_hTabFont);
    // Cleared at once, because a source without a font would otherwise leave a deleted handle
    // behind for the destructor.
    m_hTabFont = nullptr;
    if (o.m_hTabFont) {
        CNoxFont source(o.m_hTabFont, true);
        CNoxFont font;
        font.Create(source.GetLogFont());
        m_hTabFont = font.Detach();
    }
    return *this;
}

CNoxTab::~CNoxTab()
{
    if (m_hTabFont)
        ::DeleteObject(m_hTabFont);
    m_hTabFont = nullptr;
}

CNoxString CNoxTab::ToString() { return CNoxString("CNoxTab"); }
CNoxString CNoxTab::GetClass() { return CNoxString("CNoxTab"); }

bool CNoxTab::Create(CNoxWindow* owner, CNoxRect rect, unsigned long long style, UINT id)
{
    if (m_hWnd || !owner || !owner->GetHWnd())
        return false;
    m_pOwner = owner;
    // TABS_TRACKING is a running state, not a look. If a caller passed it in, the first mouse move
    // would take the strip as tracking already and not set the capture.
    m_Style.SetFlags(style & ~(unsigned long long)TABS_TRACKING);
    m_Theme = *owner->GetThemeSettings();
    m_hFont = owner->GetFont();
    // A strip created again after its window was destroyed still holds the earlier font.
    if (m_hTabFont)
        ::DeleteObject(m_hTabFont);
    m_hTabFont = MakeTabFont(m_hFont, _I_IsVertical());
    // The two class styles repaint the whole strip on a change of size, which it needs because
    // bottom and right tabs and the buttons are placed from the far edges.
    return _I_CreateClassWindow("CNoxTab", CS_HREDRAW | CS_VREDRAW,
                                WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, rect, owner->GetHWnd(), id);
}

int CNoxTab::_I_Placement() const
{
    // If several placement bits are set, left wins over right and right over top; with none the
    // tabs are at the bottom. Results 2 and 3 are the cases for which _I_IsVertical is true.
    if (m_Style.IsSet(TABS_LEFT))
        return 3;
    if (m_Style.IsSet(TABS_RIGHT))
        return 2;
    if (m_Style.IsSet(TABS_TOP))
        return 1;
    return 0;
}

void CNoxTab::_I_Redraw() { NoxRedrawControl(this); }

void CNoxTab::AddItem(CNoxTabItem item)
{
    // An item with an empty Extent is measured in the next paint; one that brings an Extent keeps
    // it.
    m_Items.Add(item);
    _I_Redraw();
}

void CNoxTab::AddItem(CNoxString text, void* data)
{
    CNoxTabItem item;
    item.Text = text;
    item.pData = data;
    m_Items.Add(item);
    _I_Redraw();
}

// Painting measures only tabs with an empty Extent, so whoever changes Text through this pointer
// has to empty Extent too for the tab to get its new length.
CNoxTab::CNoxTabItem* CNoxTab::GetItem(int index) { return m_Items.GetPtrAt(index); }

void CNoxTab::SeleteItem(int index)
{
    if (index >= 0 && index < m_Items.GetSize())
        m_Items.RemoveAt(index);
    _I_Redraw();
}

void CNoxTab::Reset()
{
    m_Items.RemoveAll();
    m_nCurSel = -1;
    _I_Redraw();
    m_nScrollOffset = 0;
}

void CNoxTab::SetCurSel(int index)
{
    // An index out of range keeps the old selection. Neither the parent nor
    // EventHandler_SelChanged hears of a selection set this way.
    if (index >= 0 && index < m_Items.GetSize())
        m_nCurSel = index;
    _I_Redraw();
}

void CNoxTab::SetPadding(int padding)
{
    m_nPadding = padding;
    _I_Redraw();
}

void CNoxTab::SetTabHeight(int height)
{
    // The height is not part of a tab's measured length, so a redraw is enough.
    m_nTabHeight = height;
    _I_Redraw();
}

void CNoxTab::SetStyle_RoundCorners()
{
    m_nCornerStyle = CORNERS_ROUND;
    _I_Redraw();
}
void CNoxTab::SetStyle_RectCorners()
{
    m_nCornerStyle = CORNERS_RECT;
    _I_Redraw();
}
void CNoxTab::SetStyle_Trapezoid()
{
    m_nCornerStyle = CORNERS_TRAPEZOID;
    _I_Redraw();
}

void CNoxTab::SetPullout(int pullout)
{
    // The value has a second use: with round corners it is also the width and height of the corner
    // ellipse.
    m_nPullout = pullout;
    _I_Redraw();
}

void CNoxTab::EventHandler_Paint(bool, CNoxCanvas& canvas, CNoxRect&) { Eventhandler_DrawItem(canvas); }

void CNoxTab::Eventhandler_DrawItem(CNoxCanvas& canvas)
{
    if (!m_hWnd)
        return;
    CNoxRect client = GetClientRect(false);
    int l = client.left, t = client.top, r = client.right, b = client.bottom;
    bool vertical = _I_IsVertical();
    int placement = _I_Placement();
    int strip = vertical ? client.Height() : client.Width();
    canvas.FillRect(client, m_Theme.Get(0));
    // The hot tab comes from where the pointer is at the time of painting, not from a mouse event,
    // so a repaint for another reason updates it as well.
    CNoxPoint mouse = GetCursorPos();

    // Measure the tabs not measured yet.
    int total = 0;
    for (int i = 0; i < m_Items.GetSize(); ++i) {
        CNoxTabItem& item = m_Items[i];
        if (item.Extent.IsEmpty()) {
            CNoxSize text = canvas.GetTextExtent(item.Text, m_hTabFont, DT_SINGLELINE, 0);
            // Padding goes on both ends: a 40 pixel caption with padding 8 gives a tab of 56. In a
            // vertical strip this length becomes the height, and TextSize has its sides swapped.
            int length = text.cx + 2 * m_nPadding;
            if (vertical) {
                item.TextSize.Set(text.cy, text.cx);
                item.Extent.SetRect(0, 0, client.Width(), length);
            } else {
                item.TextSize = text;
                item.Extent.SetRect(0, 0, length, client.Height());
            }
        }
        total += vertical ? item.Extent.Height() : item.Extent.Width();
    }

    // The limit first, so that no pass draws the tabs beyond it.
    m_nScrollLimit = total - strip > 0 ? total - strip : 0;
    // This is the upper bound for the forward button, which adds its step unchecked: with a limit
    // of 50, an offset of 60 becomes 50 here. It also pulls the tabs back when the strip has
    // grown.
    if (m_nScrollOffset > m_nScrollLimit)
        m_nScrollOffset = m_nScrollLimit;

    m_nHotTab = -1;
    int p = 0;
    for (int i = 0; i < m_Items.GetSize(); ++i) {
        CNoxTabItem& item = m_Items[i];
        int length = vertical ? item.Extent.Height() : item.Extent.Width();
        int from = p - m_nScrollOffset, to = from + length;
        // One pixel less than the length, so that neighbours share their frame line. Tabs of 56
        // start at 0, 55 and 110.
        p += length - 1;
        if (to < 0)
            continue;
        // The start positions grow from tab to tab, so the rest lies beyond the strip too.
        if (from > strip)
            break;
        CNoxRect tab;
        switch (placement) {
        case 0:
            tab.SetRect(from, b - m_nTabHeight, to, b);
            break;
        case 1:
            tab.SetRect(from, 0, to, m_nTabHeight);
            break;
        case 2:
            tab.SetRect(r - m_nTabHeight, from, r, to);
            break;
        default:
            tab.SetRect(0, from, m_nTabHeight, to);
            break;
        }
        bool hot = tab.PointInRect(mouse);
        if (hot)
            m_nHotTab = i;
        EventHandler_DrawTab(canvas, tab, hot, i == m_nCurSel, &item);
    }

    // The scroll buttons.
    m_BackButton.Reset();
    m_ForwardButton.Reset();
    if (total > strip) {
        int s = m_nScrollButtonSize;
        switch (placement) {
        case 0:
            // The back button takes the corner and the forward button lies next to it, towards the
            // start of the strip.
            m_BackButton.SetRect(r - s, b - s, r, b);
            m_ForwardButton.SetRect(r - 2 * s, b - s, r - s, b);
            break;
        case 1:
            m_BackButton.SetRect(r - s, 0, r, s);
            m_ForwardButton.SetRect(r - 2 * s, 0, r - s, s);
            break;
        case 2:
            m_BackButton.SetRect(r - s, b - s, r, b);
            m_ForwardButton.SetRect(r - s, b - 2 * s, r, b - s);
            break;
        default:
            m_BackButton.SetRect(l, b - s, l + s, b);
            m_ForwardButton.SetRect(l, b - 2 * s, l + s, b - s);
            break;
        }
        // A disabled strip keeps the button rectangles but does not paint them.
        if (IsEnabled()) {
            CNoxRect buttons[2] = {m_BackButton, m_ForwardButton};
            // The arrows show which way the tabs move, not which part comes into view: back lowers
            // the offset, so the tabs shift right or down.
            CNoxCanvas::Direction directions[2] = {vertical ? CNoxCanvas::DOWN : CNoxCanvas::RIGHT,
                                                   vertical ? CNoxCanvas::UP : CNoxCanvas::LEFT};
            for (int k = 0; k < 2; ++k) {
                canvas.Rectangle(buttons[k], m_Theme.Get(5), m_Theme.Get(21));
                CNoxRect arrow = buttons[k];
                arrow.Deflate(3);
                canvas.DrawTriangle(arrow, directions[k], m_Theme.Get(1), 0xFFFFFFFF, 1);
            }
        }
    }

    // The base line along the tab edge.
    switch (placement) {
    case 0:
        canvas.FillRect(l, b - 1, r - l, 1, m_Theme.Get(1));
        break;
    case 1:
        canvas.FillRect(l, t, r - l, 1, m_Theme.Get(1));
        break;
    case 2:
        canvas.FillRect(r - 1, t, 1, b - t, m_Theme.Get(1));
        break;
    default:
        canvas.FillRect(l, t, 1, b - t, m_Theme.Get(1));
        break;
    }
}

void CNoxTab::EventHandler_DrawTab(CNoxCanvas& canvas, CNoxRect rect, bool hot, bool selected, CNoxTabItem* item)
{
    // The rectangle comes in without pull-out or overhang; both are worked out here, so that hit
    // testing in the caller stays with the plain layout.
    if (!item)
        return;
    int P = m_nPullout, placement = _I_Placement();
    int l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    // Beyond the client edge, so that only the outer corners show; the
    // tabs that are not selected stand back by the pull-out.
    switch (placement) {
    case 0:
        b += 5;
        if (!selected)
            t += P;
        break;
    // At the top and left the selected tab grows inwards, where at the bottom and right the others
    // shrink. With height 20 and pull-out 3, the selected top tab reaches from -5 to 23, the
    // others to 20.
    case 1:
        t -= 5;
        if (selected)
            b += P;
        break;
    case 2:
        r += 5;
        if (!selected)
            l += P;
        break;
    default:
        l -= 5;
        if (selected)
            r += P;
        break;
    }
    // Disabled comes before selected, and selected before hot, so the selected tab does not change
    // colour under the pointer.
    COLORREF fill = !IsEnabled() ? m_Theme.Get(14)
                    : selected   ? item->crSelected
                    : hot        ? item->crHot
                                 : item->crNormal;
    HRGN region = nullptr;
    if (m_nCornerStyle == CORNERS_ROUND)
        region = ::CreateRoundRectRgn(l, t, r, b, P, P);
    else if (m_nCornerStyle == CORNERS_RECT)
        region = ::CreateRectRgn(l, t, r, b);
    else {
        // The wide side lies on the outer edge and sticks out 3 pixels at both ends, so neighbours
        // overlap and the later tab covers the earlier one.
        POINT pts[4];
        switch (placement) {
        case 0:
            pts[0] = {l + 3, t}, pts[1] = {r - 3, t}, pts[2] = {r + 3, b}, pts[3] = {l - 3, b};
            break;
        case 1:
            pts[0] = {l - 3, t}, pts[1] = {r + 3, t}, pts[2] = {r - 3, b}, pts[3] = {l + 3, b};
            break;
        case 2:
            pts[0] = {l, t + 3}, pts[1] = {r, t - 3}, pts[2] = {r, b + 3}, pts[3] = {l, b - 3};
            break;
        default:
            pts[0] = {l, t - 3}, pts[1] = {r, t + 3}, pts[2] = {r, b - 3}, pts[3] = {l, b + 3};
            break;
        }
        region = ::CreatePolygonRgn(pts, 4, ALTERNATE);
    }
    if (!region)
        return;
    canvas.FillRgn(region, fill);
    // Keeps a caption from running out over the tab's shape. The region is still needed for the
    // frame and is deleted last.
    canvas.Clip(region);
    int x, y;
    if (placement <= 1) {
        x = l + m_nPadding;
        // Adding 5 undoes the shift beyond the edge, and P makes the caption follow the pulled-out
        // side. With a pull-out of 3, the caption starts at 0 in a plain top tab and at 3 in the
        // selected one.
        y = t + (placement == 1 ? (selected ? P + 5 : 5) : 0);
    } else {
        x = l + (placement == 3 ? (selected ? P + 5 : 5) : 0);
        // The turned font writes upwards, so the caption starts at the lower end of the tab.
        y = b - m_nPadding;
    }
    canvas.TextOutW(item->Text, x, y, m_hTabFont);
    canvas.Clip();
    canvas.FrameRgn(region, m_Theme.Get(1), 1);
    ::DeleteObject(region);
}

// Hook for derived strips. It runs after each press that does not hit a scroll button, even if the
// selection stays the same.
void CNoxTab::EventHandler_SelChanged() {}

void CNoxTab::EventHandler_Mouse(CNoxMouseEvent& e)
{
    CNoxRect client = GetClientRect(false);
    CNoxPoint pos = e.GetEventPos();
    if (e.IsMove()) {
        bool inside = client.PointInRect(pos);
        // Without the capture, the strip would get no move messages once the pointer is outside,
        // and the last hot tab would stay lit. The flag makes sure that capture is taken and
        // released once per visit.
        if (inside && !m_Style.IsSet(TABS_TRACKING)) {
            SetCapture(true);
            m_Style.Set(TABS_TRACKING);
        } else if (!inside && m_Style.IsSet(TABS_TRACKING)) {
            ReleaseCapture();
            m_Style.Clear(TABS_TRACKING);
        }
        _I_Redraw();
        return;
    }
    // A quick second press counts as a press of its own.
    if (!e.IsLeftButton() || !(e.IsButtonDown() || e.IsDoubleClick()))
        return;
    if (!m_BackButton.IsEmpty() && m_BackButton.PointInRect(pos)) {
        // The lower bound is applied right here: from 10, a step of 20 ends at 0.
        m_nScrollOffset -= m_nTabScrollSpeed;
        if (m_nScrollOffset < 0)
            m_nScrollOffset = 0;
        _I_Redraw();
        return;
    }
    if (!m_ForwardButton.IsEmpty() && m_ForwardButton.PointInRect(pos)) {
        // May go past the limit for the moment; the next paint cuts it back.
        m_nScrollOffset += m_nTabScrollSpeed;
        _I_Redraw();
        return;
    }
    // The tab is the one that was hot in the last paint, not one looked up from the click
    // position. With no hot tab the selection stays, but the parent is notified all the same.
    if (m_nHotTab >= 0)
        m_nCurSel = m_nHotTab;
    _I_Redraw();
    _I_NotifyParent(NOXN_TAB_CLICKED, _I_MakeNotify_Default(NOXN_TAB_CLICKED), false, nullptr);
    // Comes last, when m_nCurSel is set and the parent's notification is on its way.
    EventHandler_SelChanged();
}
