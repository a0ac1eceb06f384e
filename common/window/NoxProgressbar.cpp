/*
 * Draws two window controls from stored state: a pop-up panel with text, icon and progress strip,
 * and a child bar filled in proportion to its position. Both Create methods refuse a second window
 * or an owner that has none, and take theme and font from the owner. The panel's setters store a
 * value and ask for a redraw, while a new bar position shows at the next drawing pass. Painting
 * goes through the virtual Eventhandler_DrawItem, so a derived class can replace the look. A bar
 * that is not flat has a worker thread asking for redraws, and each such pass moves its highlight
 * on.
 */
#include "NoxProgressbar.h"
#include "NoxControlDraw.h"
#include <math.h>

// ---- Status window -------------------------------------------------------------------

CNoxStatusWindow::CNoxStatusWindow() : m_pOwner(nullptr), m_nProgress(-1), m_hIcon(nullptr) {}
// The assignment operator fills the members, so a field added to the class must be copied there to
// reach both kinds of copy.
CNoxStatusWindow::CNoxStatusWindow(const CNoxStatusWindow& o) : CNoxWindow(o) { *this = o; }
CNoxStatusWindow& CNoxStatusWindow::operator=(const CNoxStatusWindow& o)
{
    if (this == &o)
        return *this;
    CNoxWindow::operator=(o);
    m_Style = o.m_Style;
    m_pOwner = o.m_pOwner;
    m_nProgress = o.m_nProgress;
    m_hIcon = o.m_hIcon;
    m_TextRect = o.m_TextRect;
    return *this;
}
CNoxStatusWindow::~CNoxStatusWindow() {}

CNoxString CNoxStatusWindow::ToString() { return CNoxString("CNoxStatusWindow"); }
CNoxString CNoxStatusWindow::GetClass() { return CNoxString("CNoxStatusWindow"); }

bool CNoxStatusWindow::Create(CNoxWindow* owner, CNoxRect rect, unsigned long long style, CNoxString text)
{
    if (m_hWnd || !owner || !owner->GetHWnd())
        return false;
    m_Style.SetFlags(style);
    m_pOwner = owner;
    m_Title = text;
    if (!_I_CreateClassWindow("CNoxStatusWindow", CS_HREDRAW | CS_VREDRAW, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, rect,
                              owner->GetHWnd(), 0))
        return false;
    m_Theme = *owner->GetThemeSettings();
    m_hFont = owner->GetFont();
    NoxRedrawControl(this);
    return true;
}

void CNoxStatusWindow::SetText(CNoxString text)
{
    m_Title = text;
    NoxRedrawControl(this);
}
// The value is kept as given: a negative one hides the strip, and one above 100 is cut to 100 only
// while drawing.
void CNoxStatusWindow::SetProgressPercent(int percent)
{
    m_nProgress = percent;
    NoxRedrawControl(this);
}
// Sets both values before a single redraw, so no pass asked for here shows the new text with the
// old percentage.
void CNoxStatusWindow::SetStatus(CNoxString text, int percent)
{
    m_Title = text;
    m_nProgress = percent;
    NoxRedrawControl(this);
}
void CNoxStatusWindow::SetIcon(HICON icon)
{
    m_hIcon = icon;
    NoxRedrawControl(this);
}

void CNoxStatusWindow::EventHandler_Paint(bool, CNoxCanvas& canvas, CNoxRect&) { Eventhandler_DrawItem(canvas); }

void CNoxStatusWindow::Eventhandler_DrawItem(CNoxCanvas& canvas)
{
    CNoxSize s = canvas.GetBitmapSize();
    int l = 0, t = 0, r = s.cx, b = s.cy, w = s.cx;
    bool strip = m_nProgress >= 0;
    // With a strip the text ends 15 pixels above the bottom: 10 for the strip's frame and 5 as
    // margin.
    CNoxRect text(l + 5, t + 5, r - 5, strip ? b - 15 : b - 5);
    canvas.FillRect(0, 0, s.cx, s.cy, m_Theme.Get(0));
    canvas.SetBkColor(m_Theme.Get(0));
    canvas.SetTextColor(m_Theme.Get(2));
    // The icon needs a text area at least 40 high, which means a window of 50, or 60 with a strip.
    // Otherwise it is left out and the text keeps its full width.
    if (m_hIcon && text.Height() >= 40) {
        ::DrawIconEx(canvas.GetDC(), 4, 4, m_hIcon, 0, 0, 0, nullptr, DI_NORMAL);
        text.left += 40;
    }
    if (strip) {
        int percent = m_nProgress > 100 ? 100 : m_nProgress;
        // The fill stays inside the frame's left and right edges: a window 202 wide at 50 percent
        // gives 200 * 50 * 0.01 = 100 pixels.
        int width = (int)((w - 2) * percent * 0.01);
        COLORREF bar = m_Theme.Get(24);
        canvas.FillGradient(1, b - 9, width, 8, bar, CNoxCanvas::ScaleColor(bar, 130), false);
        canvas.FrameRect(0, b - 10, w, 10, m_Theme.Get(1));
    }
    m_TextRect = text;
    canvas.WriteText(m_Title, text, m_hFont, DT_VCENTER | DT_WORDBREAK | DT_END_ELLIPSIS);
    if (m_Style.IsSet(SWS_FRAME))
        canvas.FrameRect(0, 0, s.cx, s.cy, m_Theme.Get(1));
}

// ---- Progress bar ----------------------------------------------------------------------

CNoxProgressbar::CNoxProgressbar()
    : m_pOwner(nullptr), m_Color(0xFFFFFF), m_Range(0, 100), m_nPhase(0), m_nPos(0), m_nBarLength(0)
{
}
CNoxProgressbar::CNoxProgressbar(const CNoxProgressbar& o) : CNoxWindow(o), m_nPhase(0) { *this = o; }
CNoxProgressbar& CNoxProgressbar::operator=(const CNoxProgressbar& o)
{
    if (this == &o)
        return *this;
    CNoxWindow::operator=(o);
    m_Style = o.m_Style;
    m_pOwner = o.m_pOwner;
    m_Color = o.m_Color;
    m_Range = o.m_Range;
    // An atomic cannot be assigned from another atomic, so the value is loaded first.
    m_nPhase = o.m_nPhase.load();
    m_nPos = o.m_nPos;
    m_nBarLength = o.m_nBarLength;
    return *this;
}
CNoxProgressbar::~CNoxProgressbar()
{
    // The animation draws this object: it ends before the members go.
    EndThread(ANIMATION_THREAD);
}

CNoxString CNoxProgressbar::ToString() { return CNoxString("CNoxProgressbar"); }
CNoxString CNoxProgressbar::GetClass() { return CNoxString("CNoxProgressbar"); }

bool CNoxProgressbar::Create(CNoxWindow* owner, CNoxRect rect, unsigned long long style, UINT id)
{
    if (m_hWnd || !owner || !owner->GetHWnd())
        return false;
    m_Style.SetFlags(style);
    m_pOwner = owner;
    if (!_I_CreateClassWindow("CNoxProgressbar", CS_HREDRAW | CS_VREDRAW,
                              WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, rect, owner->GetHWnd(), id))
        return false;
    m_Theme = *owner->GetThemeSettings();
    m_hFont = owner->GetFont();
    // Started last, because the drawing it triggers uses the theme and font set above. A flat bar
    // has nothing to animate and gets no thread.
    if (!GetFlat())
        StartThread(ANIMATION_THREAD, 40, true);
    return true;
}

void CNoxProgressbar::SetPos(int position)
{
    if (position < m_Range.Low)
        position = m_Range.Low;
    if (position > m_Range.High)
        position = m_Range.High;
    // Only stored, already clamped to the current range: with 0 to 100, a position of 120 becomes
    // 100.
    m_nPos = position;
}

double CNoxProgressbar::GetPercent() const
{
    // An empty range shows an empty bar (the formula would divide by zero).
    if (m_Range.High == m_Range.Low)
        return 0.0;
    // Counted from the low end: position 75 in a range of 50 to 150 gives 25.0.
    return (double)(m_nPos - m_Range.Low) * 100.0 / (double)(m_Range.High - m_Range.Low);
}

CNoxString CNoxProgressbar::GetPercentText() const { return CNoxString::FormatDirect("%d %%", (int)GetPercent()); }

DWORD CNoxProgressbar::EventHandler_Thread(UINT id, unsigned long long, unsigned long long)
{
    if (id == ANIMATION_THREAD)
        NoxRedrawControl(this);
    return 0;
}

bool CNoxProgressbar::EventHandler_Timer(UINT id)
{
    if (id == 1)
        NoxRedrawControl(this);
    return true;
}

void CNoxProgressbar::EventHandler_Paint(bool, CNoxCanvas& canvas, CNoxRect&) { Eventhandler_DrawItem(canvas); }

void CNoxProgressbar::Eventhandler_DrawItem(CNoxCanvas& canvas)
{
    CNoxSize s = canvas.GetBitmapSize();
    // Without a window handle the bar is drawn in its disabled colours.
    bool enabled = m_hWnd && ::IsWindowEnabled(m_hWnd);
    canvas.FillRect(0, 0, s.cx, s.cy, m_Theme.Get(enabled ? 13 : 14));
    if (m_Style.IsSet(NPB_FRAME))
        canvas.FrameRect(0, 0, s.cx, s.cy, m_Theme.Get(1));
    int il = 2, it = 2, ir = s.cx - 2, ib = s.cy - 2;
    bool vertical = GetVertical();
    double p = GetPercent();
    int span = vertical ? ib - it : ir - il;
    // The fraction is cut off: a span of 200 at 50 percent gives 100 pixels, and a bar shorter
    // than one pixel is not seen.
    int L = (int)(span * 0.01 * p);
    m_nBarLength = L;
    COLORREF bar = m_Theme.Get(24);
    if (GetFlat()) {
        if (vertical)
            canvas.FillRect(il, ib - L, ir - il, L, bar);
        else
            canvas.FillRect(il, it, L, ib - it, bar);
    } else {
        // The factor below is two degrees in radians, so 180 steps make one full sine wave and the
        // wrap to 0 shows no jump. The white crest m swings around the middle of the filled part:
        // with L = 100 it starts near 50 and moves between 1 and 99. Any redraw advances the
        // phase, not just the thread's.
        int phase = m_nPhase + 1;
        if (phase > 180)
            phase = 0;
        m_nPhase = phase;
        int m = (int)(sin(phase * 0.0349065556) * (L / 2)) + L / 2;
        // Two gradients meet at the crest, bar colour to white and back, and their lengths m and L
        // - m add up to the filled length. A vertical bar grows upwards from the bottom edge.
        if (vertical) {
            canvas.FillGradient(il, ib - m, ir - il, m, bar, 0xFFFFFF, false);
            canvas.FillGradient(il, ib - L, ir - il, L - m, 0xFFFFFF, bar, false);
        } else {
            canvas.FillGradient(il, it, m, ib - it, bar, 0xFFFFFF, true);
            canvas.FillGradient(il + m, it, L - m, ib - it, 0xFFFFFF, bar, true);
        }
    }
    if (m_Style.IsSet(NPB_PERCENT)) {
        CNoxString text = GetPercentText();
        CNoxSize ts = canvas.GetTextExtent(text, m_hFont, DT_SINGLELINE, 0);
        int x = (s.cx - ts.cx) / 2, y = (s.cy - ts.cy) / 2;
        canvas.SetBkMode(true);
        canvas.SetTextColor(m_Theme.Get(5));
        // A copy one pixel up and left goes first, so that the real text lies on top of it.
        canvas.WriteText(text, x - 1, y - 1, m_hFont, DT_SINGLELINE, 0, 0);
        canvas.SetTextColor(m_Theme.Get(enabled ? 2 : 3));
        canvas.WriteText(text, x, y, m_hFont, DT_SINGLELINE, 0, 0);
    }
}
