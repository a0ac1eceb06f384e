/*
 * Creates and paints a static control whose look is decided by the bits in m_Style. The Create
 * overloads meet in _I_CreateStatic, which stores style and title and makes the child window. From
 * then on a paint goes through EventHandler_Paint to Eventhandler_DrawItem, which reads the style,
 * the title, the colours and the bitmap or icon. The setters change one of these values and ask
 * for a redraw. The derived kinds add their style bits and leave the rest to CNoxStatic.
 */
#include "NoxStatic.h"
#include "NoxControlDraw.h"

CNoxStatic::CNoxStatic()
    : m_Style(0), m_pOwner(nullptr), m_pBitmap(nullptr), m_crFill(0xFFFFFF), m_crBlend(0x00FF00), m_hIcon(nullptr)
{
}
CNoxStatic::CNoxStatic(const CNoxStatic& o)
    : CNoxWindow(o), m_Style(o.m_Style), m_pOwner(o.m_pOwner), m_pBitmap(o.m_pBitmap), m_crFill(o.m_crFill),
      m_crBlend(o.m_crBlend), m_hIcon(o.m_hIcon)
{
}
CNoxStatic& CNoxStatic::operator=(const CNoxStatic& o)
{
    CNoxWindow::operator=(o);
    m_Style = o.m_Style;
    m_pOwner = o.m_pOwner;
    m_pBitmap = o.m_pBitmap;
    m_crFill = o.m_crFill;
    m_crBlend = o.m_crBlend;
    m_hIcon = o.m_hIcon;
    return *this;
}
CNoxStatic::~CNoxStatic() {}
CNoxString CNoxStatic::ToString() { return GetClass(); }
CNoxString CNoxStatic::GetClass() { return CNoxString("CNoxStatic"); }

bool CNoxStatic::_I_CreateStatic(HWND parent, CNoxRect rect, unsigned long long style, UINT id, CNoxString text)
{
    // One object holds one window: a second call while m_hWnd is set fails and leaves the stored
    // style and title as they were.
    if (m_hWnd || !parent)
        return false;
    // Style and title are stored before the window exists, so that a paint during creation already
    // finds them. The STS bits stay in m_Style; the window itself gets the fixed WS flags below.
    m_Style = style;
    m_Title = text;
    // The derived kinds come through here too, so their windows carry the class name CNoxStatic
    // although their GetClass answers with their own name.
    return CNoxWindow::Create(text, rect, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, parent, id, 0,
                              nullptr, CNoxString("CNoxStatic"), nullptr, nullptr);
}

bool CNoxStatic::Create(CNoxWindow* owner, CNoxRect rect, unsigned long long style, UINT id, CNoxString text)
{
    // The owner needs a live window already, because its handle becomes the parent and its theme
    // and font are taken over next.
    if (m_hWnd || !owner || !owner->GetHWnd())
        return false;
    m_pOwner = owner;
    m_Theme = *owner->GetThemeSettings();
    m_hFont = owner->GetFont();
    if (!_I_CreateStatic(owner->GetHWnd(), rect, style, id, text))
        return false;
    // Set again after creation, so that the owner's font holds whatever the base Create left in
    // m_hFont.
    m_hFont = owner->GetFont();
    return true;
}

bool CNoxStatic::Create(HWND parent, CNoxRect rect, unsigned long long style, UINT id, CNoxString text)
{
    // A bare HWND has no theme or font to offer, so nothing is taken over here and m_pOwner is
    // left alone.
    return _I_CreateStatic(parent, rect, style, id, text);
}

void CNoxStatic::_I_Redraw() { NoxRedrawControl(this); }

void CNoxStatic::SetText(CNoxString text)
{
    SetWindowTextW(text);
    // Painting and GetText read m_Title, not the window text, so both have to be set.
    m_Title = text;
    _I_Redraw();
}
void CNoxStatic::SetBitmap(CNoxBitmap* bitmap)
{
    // Keeps the pointer and does not own the bitmap: it must outlive the control's painting, or be
    // replaced by null first.
    m_pBitmap = bitmap;
    _I_Redraw();
}
void CNoxStatic::SetFillColor(COLORREF color)
{
    m_crFill = color;
    _I_Redraw();
}
void CNoxStatic::SetBlendColor(COLORREF color)
{
    m_crBlend = color;
    _I_Redraw();
}

void CNoxStatic::EventHandler_Paint(bool, CNoxCanvas& canvas, CNoxRect&) { Eventhandler_DrawItem(canvas); }

void CNoxStatic::Eventhandler_DrawItem(CNoxCanvas& canvas)
{
    CNoxRect r = GetClientRect(false);
    // The kinds exclude one another in this order: colour field, then bitmap box, then text. With
    // STS_COLOR set, the bits for bitmap, group and lines have no effect.
    if (m_Style & STS_COLOR) {
        canvas.FillRect(r, m_crFill);
        if (m_Style & STS_FRAME)
            canvas.FrameRect(r, m_Theme.Get(1));
        return;
    }
    if (m_Style & STS_BITMAP) {
        canvas.FillRect(r, m_crFill);
        CNoxRect area = r;
        if (m_Style & STS_FRAME)
            area.Deflate(1);
        // An icon wins over a bitmap and is drawn in the top left corner, without the scaling used
        // below.
        if (m_hIcon) {
            ::DrawIcon(canvas.GetDC(), 0, 0, m_hIcon);
            return;
        }
        if (!m_pBitmap || !m_pBitmap->GetHandle())
            return;
        CNoxSize b = m_pBitmap->GetSize();
        CNoxCanvas source;
        // The 1 by 1 surface is a placeholder, since the control's bitmap takes its place in the
        // source canvas at once.
        if (b.cx > 0 && b.cy > 0 && source.CreateCompatible(&canvas, CNoxSize(1, 1), true, true)) {
            HBITMAP old = source.SetBitmap(m_pBitmap->GetHandle());
            CNoxRect dest = area;
            if (!(m_Style & STS_STRETCH)) {
                // The smaller of the two ratios keeps the proportions and fits both sides. A 40 by
                // 40 bitmap in a 100 by 50 area gives 2.5 and 1.25, so it is drawn 50 by 50,
                // starting 25 pixels from the left.
                double sx = (double)area.Width() / b.cx, sy = (double)area.Height() / b.cy;
                double s = sx < sy ? sx : sy;
                int w = (int)(b.cx * s), h = (int)(b.cy * s);
                dest.SetRect(area.left + (area.Width() - w) / 2, area.top + (area.Height() - h) / 2, 0, 0);
                dest.Resize(w, h);
            }
            if (m_Style & STS_TRANSPARENT)
                source.DrawTransparent(&canvas, dest, CNoxRect(0, 0, b.cx, b.cy), m_crBlend);
            else
                source.Draw(&canvas, dest, CNoxRect(0, 0, b.cx, b.cy));
            // The old surface goes back before the source canvas ends, so that the control's
            // bitmap is no longer selected into it.
            source.SetBitmap(old);
        }
        if (m_Style & STS_FRAME)
            canvas.FrameRect(r, m_Theme.Get(1));
        return;
    }
    // STS_RIGHT wins when STS_CENTER is set as well.
    UINT align = (m_Style & STS_RIGHT) ? DT_RIGHT : (m_Style & STS_CENTER) ? DT_CENTER : DT_LEFT;
    canvas.FillRect(r, m_Theme.Get(0));
    canvas.SetBkColor(m_Theme.Get(0));
    canvas.SetTextColor(m_Theme.Get(2));
    if (!(m_Style & STS_GROUP))
        canvas.WriteText(m_Title, r, m_hFont, align | TEXT_FORMAT);
    else {
        CNoxSize t = canvas.GetTextExtent(m_Title, m_hFont, DT_SINGLELINE, 0);
        // The frame starts half a caption height down, so that its top line runs through the
        // middle of the caption. The fill below then opens a gap in that line, 5 pixels wider than
        // the caption on both sides. A caption of 40 by 16 at the left puts the line at 8 and
        // clears 5 to 55 across, 7 to 9 down.
        canvas.FrameRect(CNoxRect(r.left, r.top + t.cy / 2, r.right, r.bottom), m_Theme.Get(1));
        int left = (m_Style & STS_RIGHT) ? r.right - t.cx - 10 : r.left + 10;
        canvas.FillRect(left - 5, r.top + t.cy / 2 - 1, t.cx + 10, 3, m_Theme.Get(0));
        canvas.WriteText(m_Title, CNoxRect(left, r.top, left + t.cx, r.bottom), m_hFont, align);
    }
    if (m_Style & STS_FRAME)
        canvas.FrameRect(r, m_Theme.Get(1));
    if (m_Style & STS_ETCHTOP)
        canvas.FrameRect3D(r.left, r.top, r.Width(), 2, m_Theme.Get(5), m_Theme.Get(6), 1);
    if (m_Style & STS_ETCHLEFT)
        canvas.FrameRect3D(r.left, r.top, 2, r.Height(), m_Theme.Get(5), m_Theme.Get(6), 1);
    if (m_Style & STS_TOPLINE)
        canvas.FillRect(r.left, r.top, r.Width(), 1, m_Theme.Get(1));
    if (m_Style & STS_LEFTLINE)
        canvas.FillRect(r.left, r.top, 1, r.Height(), m_Theme.Get(1));
}

CNoxString CNoxGroupbox::ToString() { return GetClass(); }
CNoxString CNoxGroupbox::GetClass() { return CNoxString("CNoxGroupbox"); }
bool CNoxGroupbox::Create(CNoxWindow* owner, CNoxRect rect, unsigned long long style, UINT id, CNoxString text)
{
    // This hides the base Create instead of overriding it: a call through a CNoxStatic pointer
    // would not add the group bit.
    return CNoxStatic::Create(owner, rect, style | STS_GROUP, id, text);
}

CNoxString CNoxBitmapbox::ToString() { return GetClass(); }
CNoxString CNoxBitmapbox::GetClass() { return CNoxString("CNoxBitmapbox"); }
bool CNoxBitmapbox::Create(CNoxWindow* owner, CNoxRect rect, unsigned long long style, UINT id, CNoxString text)
{
    return CNoxStatic::Create(owner, rect, style | STS_BITMAP, id, text);
}

CNoxString CNoxColorbox::ToString() { return GetClass(); }
CNoxString CNoxColorbox::GetClass() { return CNoxString("CNoxColorbox"); }
bool CNoxColorbox::Create(CNoxWindow* owner, CNoxRect rect, unsigned long long style, UINT id, CNoxString text)
{
    return CNoxStatic::Create(owner, rect, style | STS_COLOR, id, text);
}

CNoxString CNoxEtchbox::ToString() { return GetClass(); }
CNoxString CNoxEtchbox::GetClass() { return CNoxString("CNoxEtchbox"); }
bool CNoxEtchbox::Create(CNoxWindow* owner, CNoxRect rect, bool horizontal, bool etched, UINT id)
{
    // The etched lines are 2 pixels thick, the single ones 1, and they lie on the control's top or
    // left edge. The rest of the rectangle shows the background.
    unsigned long long style = horizontal ? (etched ? STS_ETCHTOP : STS_TOPLINE) : (etched ? STS_ETCHLEFT : STS_LEFTLINE);
    return CNoxStatic::Create(owner, rect, style, id, CNoxString());
}
