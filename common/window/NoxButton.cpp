/*
 * Implements a button that paints itself in the theme's colours. Mouse, focus and key events only
 * change a few flags and ask for a redraw; Eventhandler_DrawItem works out the draw state from
 * those flags anew at each paint. A click by mouse or key ends in EventHandler_ButtonClick, which
 * notifies the parent and may also post WM_COMMAND. Create needs an owner with a window, since
 * theme, font and parent come from there.
 */
#include "NoxButton.h"
#include "NoxControlDraw.h"

CNoxButton::CNoxButton()
    : m_Style(0), m_pOwner(nullptr), m_nDrawState(0), m_bHover(false), m_bPressed(false), m_bInside(false),
      m_bLatched(false), m_pBitmap(nullptr), m_hIcon(nullptr), m_ImagePos(IMAGE_TOP), m_crKey(0), m_dwReturnValue(0),
      m_dwLastKeyClick(0)
{
    SetTabCtrl(true);
}

// Bitmap, icon and owner are copied as plain pointers and handles, so both buttons refer to the
// same objects. A new member has to be added here and in operator= alike.
CNoxButton::CNoxButton(const CNoxButton& o)
    : CNoxWindow(o), m_Style(o.m_Style), m_pOwner(o.m_pOwner), m_nDrawState(o.m_nDrawState), m_bHover(o.m_bHover),
      m_bPressed(o.m_bPressed), m_bInside(o.m_bInside), m_bLatched(o.m_bLatched), m_pBitmap(o.m_pBitmap),
      m_hIcon(o.m_hIcon), m_ImagePos(o.m_ImagePos), m_crKey(o.m_crKey), m_dwReturnValue(o.m_dwReturnValue),
      m_dwLastKeyClick(o.m_dwLastKeyClick)
{
}

CNoxButton& CNoxButton::operator=(const CNoxButton& o)
{
    CNoxWindow::operator=(o);
    m_Style = o.m_Style;
    m_pOwner = o.m_pOwner;
    m_nDrawState = o.m_nDrawState;
    m_bHover = o.m_bHover;
    m_bPressed = o.m_bPressed;
    m_bInside = o.m_bInside;
    m_bLatched = o.m_bLatched;
    m_pBitmap = o.m_pBitmap;
    m_hIcon = o.m_hIcon;
    m_ImagePos = o.m_ImagePos;
    m_crKey = o.m_crKey;
    m_dwReturnValue = o.m_dwReturnValue;
    m_dwLastKeyClick = o.m_dwLastKeyClick;
    return *this;
}

// Bitmap and icon are not released here: they stay with whoever passed them in, and must live as
// long as the button may paint them.
CNoxButton::~CNoxButton() {}
CNoxString CNoxButton::ToString() { return CNoxString("CNoxButton"); }
CNoxString CNoxButton::GetClass() { return CNoxString("CNoxButton"); }

bool CNoxButton::Create(CNoxWindow* owner, CNoxRect rect, unsigned long long style, UINT id, CNoxString text)
{
    // One window per object: a second Create on a live button fails and changes nothing.
    if (m_hWnd || !owner || !owner->GetHWnd())
        return false;
    // Set before the window exists, so that messages handled during its creation already find
    // style, owner, title and theme.
    m_Style = style;
    m_pOwner = owner;
    m_Title = text;
    m_Theme = *owner->GetThemeSettings();
    if (!CNoxWindow::Create(text, rect, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, owner->GetHWnd(),
                            id, 0, nullptr, CNoxString("CNoxButton"), nullptr, nullptr))
        return false;
    m_hFont = owner->GetFont();
    return true;
}

void CNoxButton::_I_Redraw() { NoxRedrawControl(this); }

void CNoxButton::SetText(CNoxString text)
{
    SetWindowTextW(text);
    m_Title = text;
    _I_Redraw();
}
// A button has one image: setting a bitmap drops the icon, and SetIcon drops the bitmap. A null
// argument therefore leaves it without an image.
void CNoxButton::SetBitmap(CNoxBitmap* bitmap, COLORREF key)
{
    m_pBitmap = bitmap;
    m_crKey = key;
    m_hIcon = nullptr;
    _I_Redraw();
}
void CNoxButton::SetIcon(HICON icon)
{
    m_hIcon = icon;
    m_pBitmap = nullptr;
    _I_Redraw();
}
void CNoxButton::SetImagePos(Imagepos pos)
{
    m_ImagePos = pos;
    _I_Redraw();
}
// Only buttons with BTS_TOGGLE show the latch. EventHandler_ButtonClick does not flip it, so the
// code that handles the click has to call this.
void CNoxButton::SetStateSET(bool latched, bool redraw)
{
    m_bLatched = latched;
    if (redraw)
        _I_Redraw();
}

// Mixes percent of other into color, in place and channel by channel. Both shares are cut to whole
// numbers before they are added: 5 percent of 200 into 101 gives 10 + 95 = 105.
void CNoxButton::_I_AC(COLORREF& color, COLORREF other, BYTE percent)
{
    int out[3];
    for (int i = 0; i < 3; ++i) {
        double o = (double)((other >> (8 * i)) & 0xFF), c = (double)((color >> (8 * i)) & 0xFF);
        int v = (int)(o * percent / 100.0) + (int)(c * (100 - percent) / 100.0);
        out[i] = v < 0 ? 0 : (v > 255 ? 255 : v);
    }
    color = (COLORREF)(out[0] | (out[1] << 8) | (out[2] << 16));
}

// Scales each channel by percent and stops at 255. At 500 percent a channel of 40 becomes 200, one
// of 60 would be 300 and becomes 255.
COLORREF CNoxButton::_I_FCP(COLORREF color, int percent)
{
    int out[3];
    for (int i = 0; i < 3; ++i) {
        int v = (int)(((color >> (8 * i)) & 0xFF) * percent / 100);
        out[i] = v > 255 ? 255 : (v < 0 ? 0 : v);
    }
    return (COLORREF)(out[0] | (out[1] << 8) | (out[2] << 16));
}

void CNoxButton::EventHandler_Mouse(CNoxMouseEvent& e)
{
    CNoxRect client = GetClientRect(false);
    if (e.IsMove()) {
        m_bInside = client.PointInRect(e.GetEventPos());
        // The mouse is captured on the first move inside, since without it the button would not
        // hear of the pointer leaving.
        if (!m_bHover && m_bInside) {
            m_bHover = true;
            SetCapture(true);
        }
    } else if (e.IsLeftButton() && (e.IsButtonDown() || e.IsDoubleClick()))
        m_bPressed = true;
    else if (e.IsLeftButton() && e.IsButtonUp()) {
        m_bInside = client.PointInRect(e.GetEventPos());
        // The button object has to survive its own click: the lines below still use its members.
        if (m_bInside)
            EventHandler_ButtonClick();
        m_bPressed = false;
    }
    // A pressed button keeps the capture outside its area, so the release is still seen there.
    // Dragged out and released, it gives no click; m_bPressed is already false at this point, so
    // capture and hover end with the same event.
    if (m_bHover && !client.PointInRect(e.GetEventPos()) && !m_bPressed) {
        ReleaseCapture();
        m_bHover = false;
    }
    _I_Redraw();
}

bool CNoxButton::EventHandler_Timer(UINT) { return true; }

void CNoxButton::EventHandler_SetFocus(HWND) { _I_Redraw(); }

// A press does not outlast the focus; otherwise the button would go on looking pressed if the
// release went elsewhere.
void CNoxButton::EventHandler_KillFocus(HWND)
{
    m_bPressed = false;
    m_nDrawState = 0;
    _I_Redraw();
}

void CNoxButton::EventHandler_KeyEvent(KeyEvent& e)
{
    // Key events up to 10 ms after a key click are dropped, arrows included: after a click at tick
    // 5000, one at 5010 is ignored and one at 5011 counts. A stored 0 means no key click so far.
    DWORD now = ::GetTickCount();
    // Counter wrap: a tick below the stored one counts as later.
    if (m_dwLastKeyClick && now >= m_dwLastKeyClick && now - m_dwLastKeyClick <= 10)
        return;
    if (e.bDown && (e.nChar == 13 || e.nChar == 32)) {
        EventHandler_ButtonClick();
        // Read again instead of using now, so that the time spent in the click handler does not
        // use up the 10 ms.
        m_dwLastKeyClick = ::GetTickCount();
        return;
    }
    // Arrow keys are handed to the owner with this button's window and true for right, false for
    // left.
    if (e.bDown && m_pOwner && (e.nVirtKey == VK_LEFT || e.nVirtKey == VK_RIGHT))
        m_pOwner->_I_ToggleButtons(m_hWnd, e.nVirtKey == VK_RIGHT);
}

bool CNoxButton::EventHandler_ButtonClick()
{
    NoxNotification* n = _I_MakeNotify_Default(NOXN_BUTTON_CLICKED);
    _I_NotifyParent(NOXN_BUTTON_CLICKED, n, false, nullptr);
    // WM_COMMAND follows only while m_Notification.bFlag is clear and the window still exists
    // after the notification. It is posted, so the parent handles it after this call; the high
    // word 0 equals BN_CLICKED, as from a standard button.
    if (!m_Notification.bFlag && m_hWnd)
        ::PostMessageW(::GetParent(m_hWnd), WM_COMMAND, MAKEWPARAM((UINT)(UINT_PTR)::GetMenu(m_hWnd), 0),
                       (LPARAM)m_hWnd);
    return true;
}

void CNoxButton::EventHandler_Paint(bool, CNoxCanvas& canvas, CNoxRect&) { Eventhandler_DrawItem(canvas); }

// Draws the image at its side of the button and takes that space away from text, so it has to run
// before the title is placed. Without an image text stays as it is.
void CNoxButton::_I_DrawImage(CNoxCanvas& canvas, CNoxRect& text)
{
    CNoxCanvas image;
    COLORREF key = m_crKey;
    if (m_pBitmap && m_pBitmap->GetHandle()) {
        if (!image.CreateCompatible(&canvas, m_pBitmap->GetSize(), true, true))
            return;
        // The bitmap is drawn into a canvas of our own, as the graying below would otherwise
        // change the caller's bitmap. Its handle is only lent to src and swapped out again before
        // src goes away.
        CNoxCanvas src;
        src.CreateCompatible(&canvas, CNoxSize(1, 1), true, true);
        HBITMAP old = src.SetBitmap(m_pBitmap->GetHandle());
        src.Draw(&image, 0, 0, 0, 0, m_pBitmap->GetSize().cx, m_pBitmap->GetSize().cy);
        src.SetBitmap(old);
    } else if (m_hIcon) {
        // m_crKey belongs to bitmaps; an icon is put on this fixed key colour instead.
        key = 0x00FF00;
        if (!image.FromIcon(m_hIcon, key))
            return;
    } else
        return;
    CNoxSize s = image.GetBitmapSize();
    CNoxPoint c = text.Center();
    int x, y;
    // The image keeps 2 pixels from the edge and 2 from the text: a 16 pixel wide icon on the left
    // sits at x = 2 and the text starts at 20.
    switch (m_ImagePos) {
    case IMAGE_LEFT:
        x = 2, y = c.y - s.cy / 2;
        text.left += 4 + s.cx;
        break;
    case IMAGE_RIGHT:
        x = text.right - s.cx - 2, y = c.y - s.cy / 2;
        text.right -= s.cx + 4;
        break;
    case IMAGE_BOTTOM:
        x = c.x - s.cx / 2, y = text.bottom - s.cy - 2;
        text.bottom -= s.cy + 4;
        break;
    default:
        x = c.x - s.cx / 2, y = 2;
        text.top += 4 + s.cy;
        break;
    }
    if (!IsEnabled())
        image.GrayScale(key);
    image.DrawTransparent(&canvas, x, y, key);
}

void CNoxButton::Eventhandler_DrawItem(CNoxCanvas& canvas)
{
    CNoxRect r = GetClientRect(false);
    int w = r.Width(), h = r.Height(), halfH = h / 2, halfW = w / 2;
    bool enabled = IsEnabled();
    bool flat = (m_Style & BTS_FLAT) != 0;
    bool toggle = (m_Style & BTS_TOGGLE) != 0;
    // The draw states are 0 normal, 1 hover, 2 pressed, 3 disabled and 4 focused without hover.
    if (!enabled)
        m_nDrawState = 3;
    else if (m_bHover)
        m_nDrawState = m_bPressed ? 2 : 1;
    else
        m_nDrawState = (m_hWnd && ::GetFocus() == m_hWnd) ? 4 : 0;
    // Pressed but dragged outside looks like hover, which shows that letting go now will not
    // click.
    if (m_bPressed && !m_bInside)
        m_nDrawState = 1;
    CNoxSize textSize = canvas.GetTextExtent(m_Title, m_hFont, DT_CENTER | DT_WORDBREAK, w - 2);

    const ThemeSettings& t = m_Theme;
    // F is the colour for this state. The flat look shows it as the face; the other look uses it
    // as the tint of its gradient.
    COLORREF F;
    if (!toggle) {
        switch (m_nDrawState) {
        case 1: F = t.Get(18); break;
        case 2: case 4: F = t.Get(20); break;
        case 3: F = flat ? CNoxCanvas::ScaleColor(t.Get(6), 70) : t.Get(17); break;
        default: F = flat ? t.Get(5) : t.Get(17); break;
        }
    } else if (m_bLatched) {
        switch (m_nDrawState) {
        case 1: F = flat ? CNoxCanvas::ScaleColor(t.Get(18), 70) : t.Get(20); break;
        case 3: F = t.Get(18); break;
        default: F = flat ? CNoxCanvas::ScaleColor(t.Get(5), 70) : t.Get(20); break;
        }
    } else {
        switch (m_nDrawState) {
        case 1: F = flat ? t.Get(18) : t.Get(17); break;
        case 2: F = flat ? CNoxCanvas::ScaleColor(t.Get(5), 85) : t.Get(17); break;
        default: F = flat ? t.Get(5) : t.Get(17); break;
        }
    }
    canvas.FillRect(r, F);
    if (toggle && m_bLatched)
        canvas.FrameRect(1, 1, w - 2, h - 2, t.Get(1));
    if (!flat) {
        if (enabled) {
            canvas.FillRect(r, t.Get(17));
            COLORREF B = t.Get(17);
            if (m_nDrawState != 0)
                _I_AC(B, F, 5);
            // Row by row and pixel by pixel, so only as far as the canvas reaches.
            CNoxSize reach = canvas.GetBitmapSize();
            // Brightens from the middle row up to row 1 in steps of 40 percent. With h = 24, row
            // 12 gets 500 percent and row 1, at i = 11, gets 940.
            for (int i = halfH - reach.cy > 0 ? halfH - reach.cy : 0; i < halfH; ++i)
                canvas.FillRect(0, halfH - i, w, 1, _I_FCP(B, 500 + 40 * (i * 12 / (halfH ? halfH : 1))));
            // The width must exceed 4 because the glow divides by w - 4.
            if (m_nDrawState != 0 && w > 4) {
                int lastX = w - 3 < reach.cx - 1 ? w - 3 : reach.cx - 1;
                int lastK = h - reach.cy > 1 ? h - reach.cy + 1 : 2;
                for (int x = 2; x <= lastX; ++x) {
                    // The glow of F is strongest at the middle column and fades towards the sides
                    // and, through k / 6, towards the top. With w = 104 and h = 24, the middle at
                    // k = 2 has d = 67, so 67 * 75 / 100 = 50, times 1.5 is 75 percent; column 2
                    // gets 18.
                    int d = (x <= halfW ? x : 2 * halfW - x) + 15;
                    for (int k = h - 2; k >= lastK; --k) {
                        int y = h - k;
                        int p = d - k / 6;
                        if (p < 0)
                            p = 0;
                        int percent = (int)((double)(p * 75 / (w - 4)) * 1.5);
                        // Mixes into the pixel already there, so the gradient has to be painted
                        // first.
                        COLORREF px = canvas.GetPixelCol(x, y);
                        // Narrow buttons go past 100: w = 14 gives 247 in the middle. The cap
                        // keeps the value within what a BYTE and the mix can take.
                        _I_AC(px, F, (BYTE)(percent > 100 ? 100 : percent));
                        canvas.SetPixelCol(x, y, px);
                    }
                }
            }
        } else {
            // Disabled, both halves are shaded outwards from the middle, the lower one from 250
            // percent and the upper one from 500. The middle row is painted by both, and the upper
            // one wins because it comes second.
            int reachY = canvas.GetBitmapSize().cy;
            for (int i = halfH - reachY > 0 ? halfH - reachY : 0; i < halfH; ++i) {
                int f = 40 * (i * 12 / (halfH ? halfH : 1));
                canvas.FillRect(0, halfH + i, w, 1, _I_FCP(F, 250 + f));
                canvas.FillRect(0, halfH - i, w, 1, _I_FCP(F, 500 + f));
            }
        }
        canvas.FrameRect(CNoxRect(1, 0, w - 1, h - 1), _I_FCP(F, 700));
    }
    canvas.FrameRect(r, t.Get(21));
    CNoxRect text = r;
    _I_DrawImage(canvas, text);
    canvas.SetTextColor(enabled ? (flat ? t.Get(2) : t.Get(22)) : (flat ? t.Get(3) : t.Get(23)));
    // Centres the title in what the image left over: with text.top = 20, 40 pixels of height and a
    // title 14 high, it starts at 20 + 13 = 33.
    int top = text.top + (text.Height() - textSize.cy) / 2;
    canvas.Clip(text.left, top, text.Width(), textSize.cy);
    canvas.WriteText(m_Title, text.left, top, m_hFont, DT_CENTER | DT_WORDBREAK, text.Width(), textSize.cy);
    canvas.Clip();
}
