/*
 * Draws and runs a check box with a caption and a highlight that fades in and out under the mouse.
 * Mouse input changes the state and starts a timer, the timer moves the highlight level by elapsed
 * time, and painting reads the resulting members to draw box, mark and text. State set from code
 * goes through the same redraw but sends no click notification. Create must succeed before there
 * is a window to draw in, and it works only once per window.
 */
#include "NoxCheckbox.h"
#include "NoxControlDraw.h"
#include <stdarg.h>

CNoxCheckbox::CNoxCheckbox()
    : m_Style(0), m_pOwner(nullptr), m_nHoverLevel(0), m_nHoverSpeed(0), m_dwFadeStart(0), m_nHoverMax(1000),
      m_bHover(false), m_State(STATE_UNCHECKED), m_nBoxSize(12), m_pFieldHead(nullptr)
{
    SetTabCtrl(true);
}
CNoxCheckbox::CNoxCheckbox(const CNoxCheckbox& o) : CNoxWindow(o) { *this = o; }
CNoxCheckbox& CNoxCheckbox::operator=(const CNoxCheckbox& o)
{
    if (this == &o)
        return *this;
    CNoxWindow::operator=(o);
    m_Style = o.m_Style;
    m_pOwner = o.m_pOwner;
    m_nHoverLevel = o.m_nHoverLevel;
    m_nHoverSpeed = o.m_nHoverSpeed;
    m_dwFadeStart = o.m_dwFadeStart;
    m_nHoverMax = o.m_nHoverMax;
    m_bHover = o.m_bHover;
    m_State = o.m_State;
    m_nBoxSize = o.m_nBoxSize;
    m_Field = o.m_Field;
    m_pFieldHead = o.m_pFieldHead;
    return *this;
}
CNoxCheckbox::~CNoxCheckbox() {}

CNoxString CNoxCheckbox::ToString()
{
    return CNoxString(m_State == STATE_CHECKED ? "TRUE" : m_State == STATE_PARTIAL ? "PARTIAL" : "FALSE");
}
CNoxString CNoxCheckbox::GetClass() { return CNoxString("CNoxCheckbox"); }

bool CNoxCheckbox::Create(CNoxWindow* owner, CNoxRect rect, unsigned long long style, UINT id, CNoxString text)
{
    if (m_hWnd || !owner || !owner->GetHWnd())
        return false;
    // Style, title and theme are stored before the window is created, because a window can receive
    // messages before the creating call returns and the handlers read these members.
    m_Style = style;
    m_pOwner = owner;
    m_Title = text;
    m_Theme = *owner->GetThemeSettings();
    // Only CBS_TABSTOP turns into a window style; the other bits stay in m_Style for the handlers
    // here.
    DWORD ws = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | ((style & CBS_TABSTOP) ? WS_TABSTOP : 0);
    if (!CNoxWindow::Create(text, rect, ws, owner->GetHWnd(), id, 0, nullptr, CNoxString("CNoxCheckbox"), nullptr,
                            nullptr))
        return false;
    m_hFont = owner->GetFont();
    return true;
}

void CNoxCheckbox::_I_Redraw() { NoxRedrawControl(this); }

// Sends no NOXN_CHECKBOX_CLICKED, so an owner can set the state while handling that notification
// without causing another one.
void CNoxCheckbox::SetSelectionState(SelectionState state)
{
    m_State = state;
    _I_Redraw();
}
void CNoxCheckbox::SetText(CNoxString text)
{
    SetWindowTextW(text);
    m_Title = text;
    _I_Redraw();
}
void CNoxCheckbox::SetBoxSize(int size)
{
    m_nBoxSize = size;
    _I_Redraw();
}

// Makes this box the head of a group and its first entry, so two boxes passed give a field of
// three. The call must pass exactly count pointers of type CNoxCheckbox*, as va_arg cannot check
// them. A count below 1 empties the field.
void CNoxCheckbox::SetRadioButtonField(int count, ...)
{
    if (count < 1)
        m_Style &= ~CBS_RADIO;
    m_Field.RemoveAll();
    if (count < 1)
        return;
    m_Field.Add(this);
    m_pFieldHead = this;
    va_list args;
    va_start(args, count);
    for (int i = 0; i < count; ++i) {
        CNoxCheckbox* box = va_arg(args, CNoxCheckbox*);
        // Null arguments are skipped and make the field smaller.
        if (!box)
            continue;
        m_Field.Add(box);
        box->m_Style |= CBS_RADIO;
        box->m_pFieldHead = this;
    }
    va_end(args);
}

void CNoxCheckbox::Eventhandler_Clicked() { _I_NotifyParent(NOXN_CHECKBOX_CLICKED, nullptr, false, nullptr); }

void CNoxCheckbox::EventHandler_Mouse(CNoxMouseEvent& e)
{
    CNoxRect client = GetClientRect(false);
    if (e.IsMove()) {
        bool inside = client.PointInRect(e.GetEventPos());
        // Capture is taken on entry so that moves outside the control still arrive here; without
        // it the branch that starts the fade-out might not see the mouse leave.
        if (inside && !m_bHover) {
            m_bHover = true;
            SetCapture(true);
            // Level units per millisecond: at 5 the range of 1000 fills in about 200 ms, while the
            // -1 used on leaving takes about a second.
            m_nHoverSpeed = 5;
            m_dwFadeStart = ::GetTickCount();
            StartTimer(99, 50);
        } else if (!inside && m_bHover) {
            m_bHover = false;
            ReleaseCapture();
            m_nHoverSpeed = -1;
            m_dwFadeStart = ::GetTickCount();
            StartTimer(99, 50);
        }
    } else if (e.IsLeftButton() && (e.IsButtonDown() || e.IsDoubleClick()) && IsEnabled()) {
        // Three states run 0, 1, 2, 0, that is unchecked, partial, checked. With two states, a
        // partial state set from code becomes checked.
        if (m_Style & CBS_THREESTATE)
            m_State = (SelectionState)(((int)m_State + 1) % 3);
        else
            m_State = m_State == STATE_CHECKED ? STATE_UNCHECKED : STATE_CHECKED;
        _I_Redraw();
        Eventhandler_Clicked();
    }
}

bool CNoxCheckbox::EventHandler_Timer(UINT id)
{
    if (id == 99 && m_nHoverSpeed) {
        DWORD now = ::GetTickCount();
        // Counts real elapsed time, so late ticks do not slow the fade: 50 ms at speed 5 adds 250.
        // A fade reversed midway continues from the current level, and the unsigned subtraction
        // stays right when the tick count wraps.
        m_nHoverLevel += (int)(now - m_dwFadeStart) * m_nHoverSpeed;
        m_dwFadeStart = now;
        // Clamping at either end also clears the speed and stops the timer, so an idle control
        // does not keep redrawing.
        if (m_nHoverLevel <= 0 || m_nHoverLevel >= m_nHoverMax) {
            m_nHoverLevel = m_nHoverLevel <= 0 ? 0 : m_nHoverMax;
            m_nHoverSpeed = 0;
            StopTimer(99);
        }
        _I_Redraw();
    }
    return true;
}

void CNoxCheckbox::EventHandler_SetFocus(HWND) { _I_Redraw(); }
void CNoxCheckbox::EventHandler_KillFocus(HWND) { _I_Redraw(); }
void CNoxCheckbox::EventHandler_Paint(bool, CNoxCanvas& canvas, CNoxRect&) { Eventhandler_DrawItem(canvas); }

void CNoxCheckbox::Eventhandler_DrawItem(CNoxCanvas& canvas)
{
    CNoxRect r = GetClientRect(false);
    int B = m_nBoxSize, w = r.Width(), h = r.Height();
    int x0 = 0;
    CNoxRect caption(B + 3, 0, w, h);
    UINT format = 0;
    // With box size 12 the caption normally starts at 15. Here, in a client area 145 wide, the box
    // starts at 133 and the caption ends at 130, keeping the same gap of 3.
    if (m_Style & CBS_RIGHT) {
        x0 = r.right - B;
        caption.SetRect(0, 0, w - B - 3, h);
        format = DT_RIGHT;
    }
    bool enabled = IsEnabled();
    canvas.FillRect(r, m_Theme.Get(0));
    COLORREF face = enabled ? ((m_Style & CBS_THREESTATE) ? m_Theme.Get(5) : m_Theme.Get(13)) : m_Theme.Get(14);
    COLORREF mark = m_State == STATE_PARTIAL ? m_Theme.Get(16) : (enabled ? m_Theme.Get(1) : m_Theme.Get(3));
    canvas.FillRect(x0, 2, B, B, face);
    if (m_nHoverLevel > 0) {
        // The level becomes a percentage for the blend: 250 of 1000 gives 25.
        COLORREF hover = CNoxCanvas::FadeColor(face, m_Theme.Get(12), 100.0 * m_nHoverLevel / m_nHoverMax);
        for (int k = 0; k < 3; ++k)
            canvas.FrameRect(x0 + k, 2 + k, B - 2 * k, B - 2 * k, hover);
    }
    if (m_State != STATE_UNCHECKED) {
        if (m_Style & CBS_CROSS) {
            canvas.Line(x0, 2, x0 + B - 1, B + 1, mark, 1);
            canvas.Line(x0 + B - 1, 2, x0, B + 1, mark, 1);
        } else {
            // Two strokes share their lowest point. For size 12 they run from (9, 4) to (4, 10)
            // and on to (2, 6), relative to x0. A partial state uses the same shape in another
            // colour.
            canvas.Line(x0 + B - 3, 4, x0 + (B >> 1) - ((B - 4) >> 2), B - 2, mark, 2);
            canvas.Line(x0 + (B >> 1) - ((B - 4) >> 2), B - 2, x0 + 2, B >> 1, mark, 2);
        }
    }
    // Drawn after fill, highlight and mark so that the outline stays visible; it covers the
    // outermost of the three highlight frames.
    canvas.FrameRect(x0, 2, B, B, m_Theme.Get(1));
    canvas.SetBkColor(m_Theme.Get(0));
    canvas.SetTextColor(enabled ? m_Theme.Get(2) : m_Theme.Get(3));
    canvas.WriteText(m_Title, caption.left, 0, m_hFont, format, caption.Width(), h);
}
