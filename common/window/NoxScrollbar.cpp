/*
 * Computes the geometry of the bar, paints it and turns mouse and timer input into scroll
 * positions. Painting runs the layout first, and the hit test and dragging then work on the
 * rectangles that the last paint left behind. A press, a drag step or a repeat tick changes
 * m_Info.nPos, sends the event to the parent and redraws, in that order. Timer 99 runs the hover
 * fades and timer 8 repeats a held arrow button. Create needs a parent that already has its
 * window.
 */
#include "NoxScrollbar.h"
#include "NoxControlDraw.h"

CNoxScrollbar::CNoxScrollbar()
    : m_bHorizontal(false), m_bFlag(false), m_bHoverCapture(false), m_bDragging(false), m_bPressed(false),
      m_nFreeTravel(0), m_nArrowLength(0), m_nArrowWidth(0), m_nRepeat(0), m_nDragOffset(0), m_pParent(nullptr),
      m_Hovered(MA_NONE), m_PressedArea(MA_NONE)
{
    m_Event = CNoxWindow::ScrollEvent();
}
CNoxScrollbar::CNoxScrollbar(const CNoxScrollbar& o) : CNoxWindow(o) { *this = o; }
// Copies field by field, and the copy constructor relies on it too, so a field added to the class
// must also be added here. m_pParent is shared, not owned. The copied m_Event still names the
// source bar until _I_Send fills in hBar and pBar again.
CNoxScrollbar& CNoxScrollbar::operator=(const CNoxScrollbar& o)
{
    if (this == &o)
        return *this;
    CNoxWindow::operator=(o);
    m_Info = o.m_Info;
    m_bHorizontal = o.m_bHorizontal;
    m_bFlag = o.m_bFlag;
    m_bHoverCapture = o.m_bHoverCapture;
    m_bDragging = o.m_bDragging;
    m_bPressed = o.m_bPressed;
    m_nFreeTravel = o.m_nFreeTravel;
    m_nArrowLength = o.m_nArrowLength;
    m_nArrowWidth = o.m_nArrowWidth;
    m_nRepeat = o.m_nRepeat;
    m_nDragOffset = o.m_nDragOffset;
    m_Track = o.m_Track;
    m_Button[0] = o.m_Button[0];
    m_Button[1] = o.m_Button[1];
    m_Thumb = o.m_Thumb;
    m_pParent = o.m_pParent;
    m_Hovered = o.m_Hovered;
    m_PressedArea = o.m_PressedArea;
    for (int i = 0; i < 4; ++i)
        m_Fades[i] = o.m_Fades[i];
    m_Event = o.m_Event;
    return *this;
}
CNoxScrollbar::~CNoxScrollbar() {}

CNoxString CNoxScrollbar::GetClass() { return CNoxString("CNoxScrollbar"); }

// Fails if this bar already has a window or the parent has none. The parent pointer is kept for
// sending events, so the parent must outlive the bar.
bool CNoxScrollbar::Create(CNoxWindow* parent, bool horizontal, UINT id, bool flag)
{
    if (m_hWnd || !parent || !parent->GetHWnd())
        return false;
    m_bFlag = flag;
    m_pParent = parent;
    m_bHorizontal = horizontal;
    int t = ::GetSystemMetrics(horizontal ? SM_CYHSCROLL : SM_CXVSCROLL);
    // The bar lies inside the parent's client area. With a client area of 300 by 200 and a system
    // width of 17, a vertical bar starts at x 283 and is 17 wide and 200 high.
    CNoxRect c = parent->GetClientRect(false);
    int x, y, w, h;
    if (horizontal) {
        x = c.left;
        y = c.bottom - t;
        w = c.right - c.left;
        h = t;
    } else {
        x = c.right - t;
        y = c.top;
        w = t;
        h = c.bottom - c.top;
    }
    if (!_I_CreateClassWindow("CNoxScrollBar", 0, WS_CHILD | WS_VISIBLE, CNoxRect(x, y, x + w, y + h),
                              parent->GetHWnd(), id))
        return false;
    m_Theme = *parent->GetThemeSettings();
    return true;
}

// Stores the values as given, without clamping nPos, and sends no event to the parent. Before the
// window exists the values are just kept for the first paint; afterwards RDW_UPDATENOW repaints at
// once, which also brings the thumb rectangle up to date.
void CNoxScrollbar::SetScrollInfo(CNoxWindow::ScrollInfo& info)
{
    m_Info = info;
    if (m_hWnd)
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

// Works along the bar's length L and thickness T so that one calculation serves both directions.
// Example: a vertical bar 17 wide and 234 high has 17 pixel buttons and a track of 200. With range
// 0 to 1000 and page 100 there are 10 pages, so the thumb is 20 long and 180 pixels of travel
// remain. Position 450 gives 450 / (900 / 180) = 90, and adding the first button puts the thumb at
// 107.
void CNoxScrollbar::_I_Layout(int w, int h)
{
    int L = m_bHorizontal ? w : h;
    int T = m_bHorizontal ? h : w;
    int B = T;
    // Halves the square buttons until both fit. A bar 30 long and 17 thick goes from 17 to 8,
    // which leaves a track of 14.
    while (L - 2 * B < 0)
        B >>= 1;
    int track = L - 2 * B;
    if (m_bHorizontal) {
        m_Button[0].SetRect(0, 0, B, h);
        m_Button[1].SetRect(w - B, 0, w, h);
        m_Track.SetRect(B, 0, w - B, h);
    } else {
        m_Button[0].SetRect(0, 0, w, B);
        m_Button[1].SetRect(0, h - B, w, h);
        m_Track.SetRect(0, B, w, h - B);
    }
    double pages = (double)(m_Info.nMax - m_Info.nMin) / (double)m_Info.nPage;
    double raw = (double)track / pages;
    // A zero range or page gives infinity or NaN here: the thumb is then 5.
    int thumb = (raw == raw && raw < 1e9) ? (int)raw : 5;
    // The minimum keeps the thumb large enough to grab in a long range. The cap at the track
    // length comes second and wins, so a very short bar can have a thumb below 5, or none.
    if (thumb < 5)
        thumb = 5;
    if (thumb > track)
        thumb = track;
    m_nFreeTravel = track - thumb;
    m_nArrowLength = B >> 2;
    m_nArrowWidth = T >> 2;
    int offset = 0;
    if (m_nFreeTravel != 0) {
        // A span of 0 means that one page covers the whole range; the thumb then stays at the
        // start instead of dividing by zero.
        double span = (double)(m_Info.nMax - m_Info.nMin - m_Info.nPage);
        double o = span == 0 ? 0.0 : (double)m_Info.nPos / (span / (double)m_nFreeTravel);
        offset = (o == o && o < 1e9 && o > -1e9) ? (int)o : 0;
        int trackLen = m_bHorizontal ? m_Track.Width() : m_Track.Height();
        if (offset > trackLen - thumb)
            offset = trackLen - thumb;
    }
    // Up to here the offset counts from the start of the track; adding the first button makes it a
    // client coordinate.
    offset += B;
    if (thumb <= 0)
        m_Thumb.Reset();
    else if (m_bHorizontal)
        m_Thumb.SetRect(offset, 0, offset + thumb, h);
    else
        m_Thumb.SetRect(0, offset, w, offset + thumb);
}

void CNoxScrollbar::EventHandler_Paint(bool, CNoxCanvas& canvas, CNoxRect&)
{
    CNoxSize s = canvas.GetBitmapSize();
    // The layout must come before the drawing, since the elements below use its rectangles and
    // arrow sizes. It runs on each paint, so a new size or scroll range needs no separate update.
    _I_Layout(s.cx, s.cy);
    bool enabled = m_hWnd && ::IsWindowEnabled(m_hWnd);
    CNoxRect all(0, 0, s.cx, s.cy);
    DrawElement(DI_BACKGROUND, canvas, all, enabled, false, false);
    // A button looks pressed only while the pointer is on it; the thumb keeps its pressed look for
    // the whole drag, wherever the pointer goes.
    DrawElement(DI_FIRSTBUTTON, canvas, m_Button[0], enabled, m_Hovered == MA_FIRSTBUTTON,
                m_bPressed && m_Hovered == MA_FIRSTBUTTON);
    DrawElement(DI_SECONDBUTTON, canvas, m_Button[1], enabled, m_Hovered == MA_SECONDBUTTON,
                m_bPressed && m_Hovered == MA_SECONDBUTTON);
    // An all-zero rectangle stands for "no thumb", which the layout produces when the track has no
    // length. The hit test uses the same check.
    if (!(m_Thumb.left == 0 && m_Thumb.right == 0 && m_Thumb.top == 0 && m_Thumb.bottom == 0))
        DrawElement(DI_THUMB, canvas, m_Thumb, enabled, m_Hovered == MA_THUMB, m_bPressed && m_bDragging);
}

COLORREF CNoxScrollbar::_I_GetAnimColor(MouseArea area)
{
    // Only the two buttons and the thumb have fade colors. The check also keeps MA_NONE, which is
    // -1, from indexing m_Fades.
    if (area < 0 || area > 2)
        return m_Theme.Get(0);
    const Fade& f = m_Fades[area];
    // Turns the level into a percentage: level 250 of 1000 gives 25.
    double p = 100.0 / f.nMax * f.nLevel;
    if (area == MA_THUMB)
        return CNoxCanvas::FadeColor(m_Theme.Get(5), m_Theme.Get(6), p);
    return CNoxCanvas::FadeColor(m_Theme.Get(10), m_Theme.Get(12), p);
}

// The hot flag is not read here: the hover look comes from the fade level through _I_GetAnimColor.
void CNoxScrollbar::DrawElement(DrawItem item, CNoxCanvas& canvas, CNoxRect& rect, bool enabled, bool, bool pressed)
{
    switch (item) {
    case DI_BACKGROUND:
        canvas.FillRect(rect, m_Theme.Get(0));
        canvas.FrameRect(rect, m_Theme.Get(1));
        break;
    case DI_FIRSTBUTTON:
    case DI_SECONDBUTTON: {
        MouseArea area = item == DI_FIRSTBUTTON ? MA_FIRSTBUTTON : MA_SECONDBUTTON;
        COLORREF fill = pressed ? m_Theme.Get(11) : _I_GetAnimColor(area);
        if (!enabled)
            fill = m_Theme.Get(6);
        canvas.FillRect(rect, fill);
        canvas.FrameRect(rect, m_Theme.Get(1));
        int a = m_nArrowLength, b = m_nArrowWidth;
        for (int k = 0; k < 2; ++k) {
            CNoxPoint c = m_Button[k].Center();
            COLORREF ink = m_Theme.Get(1);
            if (m_bHorizontal) {
                // The tip points away from the track and the tail towards it, so the signs swap
                // between the first and second button. Two lines from the tip form the arrow.
                int tip = k == 0 ? c.x - a : c.x + a, tail = k == 0 ? c.x + a : c.x - a;
                canvas.Line(tip, c.y, tail, c.y - b, ink, 2);
                canvas.Line(tip, c.y, tail, c.y + b, ink, 2);
            } else {
                int tip = k == 0 ? c.y - a : c.y + a, tail = k == 0 ? c.y + a : c.y - a;
                canvas.Line(c.x, tip, c.x - b, tail, ink, 2);
                canvas.Line(c.x, tip, c.x + b, tail, ink, 2);
            }
        }
        break;
    }
    case DI_THUMB: {
        COLORREF fill = pressed ? CNoxCanvas::ScaleColor(m_Theme.Get(6), 80) : _I_GetAnimColor(MA_THUMB);
        if (!enabled)
            fill = m_Theme.Get(5);
        canvas.FillRect(m_Thumb, fill);
        canvas.FrameRect(m_Thumb, m_Theme.Get(1));
        break;
    }
    }
}

// The thumb is tested before the track because it lies inside it; in the other order it could
// never be hit.
CNoxScrollbar::MouseArea CNoxScrollbar::_I_FINDMOUSE(CNoxPoint& p)
{
    if (!(m_Thumb.left == 0 && m_Thumb.right == 0 && m_Thumb.top == 0 && m_Thumb.bottom == 0) && m_Thumb.PointInRect(p))
        return MA_THUMB;
    if (m_Button[0].PointInRect(p))
        return MA_FIRSTBUTTON;
    if (m_Button[1].PointInRect(p))
        return MA_SECONDBUTTON;
    if (m_Track.PointInRect(p))
        return MA_TRACK;
    return MA_NONE;
}

// Callers update m_Info.nPos first, because the event takes its position from there. Only the low
// 16 bits fit, so 70000 is sent as 4464; a receiver can read the full value with GetScrollInfo on
// pBar.
void CNoxScrollbar::_I_Send(WORD request)
{
    m_Event.nPos = (WORD)(m_Info.nPos & 0xFFFF);
    m_Event.nRequest = request;
    m_Event.hBar = m_hWnd;
    m_Event.pBar = this;
    if (m_pParent)
        m_pParent->EventHandler_Scroll(m_Event);
}

// Starts the new area fading in at speed 5 and the old one fading out at speed -1. Both can run at
// once, as each area has its own Fade.
void CNoxScrollbar::_I_Hover(MouseArea area)
{
    if (area == m_Hovered)
        return;
    StartTimer(99, 50);
    DWORD now = ::GetTickCount();
    if (area != MA_NONE) {
        m_Fades[area].nSpeed = 5;
        m_Fades[area].dwStart = now;
    }
    if (m_Hovered != MA_NONE) {
        m_Fades[m_Hovered].nSpeed = -1;
        m_Fades[m_Hovered].dwStart = now;
    }
    m_Hovered = area;
}

void CNoxScrollbar::EventHandler_Mouse(CNoxMouseEvent& e)
{
    CNoxPoint p = e.GetEventPos();
    MouseArea area = _I_FINDMOUSE(p);
    if (e.IsMove()) {
        // A drag comes before the hover logic, so leaving the bar neither ends it nor releases the
        // capture.
        if (m_bDragging) {
            _I_MouseDrag(p);
            return;
        }
        // The capture is held while the pointer is over the bar, so the first move outside still
        // arrives here and can end the hover state.
        if (area == MA_NONE && m_bHoverCapture) {
            CNoxWindow::ReleaseCapture();
            m_bHoverCapture = false;
            m_bPressed = false;
        } else if (area != MA_NONE && !m_bHoverCapture) {
            SetCapture(true);
            m_bHoverCapture = true;
        }
        _I_Hover(area);
        return;
    }
    // A double click counts as a press, because Windows sends it in place of the second
    // button-down message in a fast pair of clicks.
    if (e.IsLeftButton() && (e.IsButtonDown() || e.IsDoubleClick())) {
        m_bPressed = true;
        m_PressedArea = area;
        m_nRepeat = 0;
        if (area == MA_NONE)
            return;
        WORD request = SB_THUMBTRACK;
        switch (area) {
        case MA_FIRSTBUTTON:
            m_Info.nPos -= m_Info.nStep;
            if (m_Info.nPos < m_Info.nMin)
                m_Info.nPos = m_Info.nMin;
            request = SB_LINEUP;
            StartTimer(8, 100);
            break;
        case MA_SECONDBUTTON:
            m_Info.nPos += m_Info.nStep;
            // The highest position is nMax - nPage: range 0 to 1000 with page 100 stops at 900,
            // where the last page is in view.
            if (m_Info.nPos > m_Info.nMax - m_Info.nPage)
                m_Info.nPos = m_Info.nMax - m_Info.nPage;
            request = SB_LINEDOWN;
            StartTimer(8, 100);
            break;
        case MA_THUMB:
            m_bDragging = true;
            // Remembers where the thumb was grabbed, so that it does not jump to the pointer on
            // the first move.
            m_nDragOffset = m_bHorizontal ? p.x - m_Thumb.left : p.y - m_Thumb.top;
            if (!m_bHoverCapture) {
                SetCapture(true);
                m_bHoverCapture = true;
            }
            request = SB_THUMBTRACK;
            break;
        default:
            // A click on the track moves one page towards the pointer, and the thumb's leading
            // edge decides the direction.
            if (m_bHorizontal ? p.x < m_Thumb.left : p.y < m_Thumb.top) {
                m_Info.nPos -= m_Info.nPage;
                if (m_Info.nPos < m_Info.nMin)
                    m_Info.nPos = m_Info.nMin;
                request = SB_PAGEUP;
            } else {
                m_Info.nPos += m_Info.nPage;
                if (m_Info.nPos > m_Info.nMax - m_Info.nPage)
                    m_Info.nPos = m_Info.nMax - m_Info.nPage;
                request = SB_PAGEDOWN;
            }
            break;
        }
        _I_Send(request);
        _I_REDRAW();
        return;
    }
    // Release sends no event of its own; the last drag step has already reported the final
    // position.
    if (e.IsLeftButton() && e.IsButtonUp()) {
        StopTimer(8);
        m_bDragging = false;
        m_bPressed = false;
        _I_REDRAW();
    }
}

void CNoxScrollbar::_I_MouseDrag(CNoxPoint p)
{
    // Without free travel there is nothing to drag, and the division below would be by zero.
    if (m_nFreeTravel <= 0)
        return;
    double scale = (double)(m_Info.nMax - m_Info.nPage - m_Info.nMin) / (double)m_nFreeTravel;
    // Reverses the layout: c is the wanted thumb start within the track. With the track at 17, a
    // grab offset of 10 and the pointer at 117, c is 90; at 900 / 180 = 5 units per pixel the
    // position becomes 450.
    int c = (m_bHorizontal ? p.x : p.y) - m_nDragOffset - (m_bHorizontal ? m_Track.left : m_Track.top);
    int pos = (int)(c * scale);
    if (pos < m_Info.nMin)
        pos = m_Info.nMin;
    if (pos > m_Info.nMax - m_Info.nPage)
        pos = m_Info.nMax - m_Info.nPage;
    m_Info.nPos = pos;
    _I_Send(SB_THUMBTRACK);
    _I_REDRAW();
}

bool CNoxScrollbar::_I_Animate()
{
    DWORD now = ::GetTickCount();
    bool moved = false;
    for (Fade& f : m_Fades) {
        if (f.nSpeed == 0)
            continue;
        moved = true;
        // dwStart stays at the start of the fade, so each tick adds the whole time since then and
        // the steps grow. Ticks at 50, 100 and 150 ms with speed 5 add 250, 500 and 750, and a
        // level that began at 0 is capped at 1000 on the third.
        f.nLevel += (int)(now - f.dwStart) * f.nSpeed;
        if (f.nLevel >= f.nMax) {
            f.nLevel = f.nMax;
            f.nSpeed = 0;
        } else if (f.nLevel < 0) {
            f.nLevel = 0;
            f.nSpeed = 0;
        }
    }
    if (moved)
        _I_REDRAW();
    return moved;
}

bool CNoxScrollbar::EventHandler_Timer(UINT id)
{
    if (id == 99) {
        // If the capture has gone to another window, no further move may arrive to end the hover,
        // so the fade-out is started here.
        if (::GetCapture() != m_hWnd && m_Hovered != MA_NONE) {
            m_Fades[m_Hovered].nSpeed = -1;
            m_Fades[m_Hovered].dwStart = ::GetTickCount();
            m_Hovered = MA_NONE;
            m_bHoverCapture = false;
        }
        // The timer stops at the first tick that finds all fades at rest; _I_Hover starts it
        // again.
        if (!_I_Animate())
            StopTimer(99);
    } else if (id == 8) {
        CNoxPoint p = GetCursorPos();
        MouseArea area = _I_FINDMOUSE(p);
        // The first three ticks only count, so a held button starts repeating on the fourth, after
        // about 400 ms, and then steps about every 100 ms.
        if (m_nRepeat < 3) {
            // Repeating needs the pointer on the button that was pressed. Elsewhere the ticks do
            // nothing, but the timer keeps running, so returning to the button resumes the steps.
            ++m_nRepeat;
        } else if (area == m_PressedArea && (area == MA_FIRSTBUTTON || area == MA_SECONDBUTTON)) {
            if (area == MA_FIRSTBUTTON) {
                m_Info.nPos -= m_Info.nStep;
                if (m_Info.nPos < m_Info.nMin)
                    m_Info.nPos = m_Info.nMin;
                _I_Send(SB_LINEUP);
            } else {
                m_Info.nPos += m_Info.nStep;
                if (m_Info.nPos > m_Info.nMax - m_Info.nPage)
                    m_Info.nPos = m_Info.nMax - m_Info.nPage;
                _I_Send(SB_LINEDOWN);
            }
            _I_REDRAW();
        }
    }
    return true;
}

// Uses the normal paint routine on a memory canvas, so the layout is recomputed from the new
// position as well.
void CNoxScrollbar::_I_REDRAW()
{
    CNoxRect client = GetClientRect(false);
    NoxRedrawThrough(this, [this, &client](CNoxCanvas& memory) { EventHandler_Paint(false, memory, client); });
}
