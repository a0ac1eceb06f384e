/*
 * Draws a button that shows a colour and runs a drop-down palette in which the user picks another.
 * WindowProc turns a press, a click message or certain keys into OpenPalette, which fills a
 * PaletteState on its own stack, creates the popup and pumps messages until the state's result
 * leaves RUNNING. PaletteProc and PaletteKey change that state, and PaintPalette draws from it
 * with the same rectangles that HitTest uses. s_pOpen and the popup's user data point at the stack
 * object, so both are cleared before the popup is destroyed. The new colour is stored before the
 * parent is told.
 */
#include "AfxColorButton.h"
#include <commdlg.h>

IMPLEMENT_DYNAMIC(CMFCColorButton, CButton)

namespace {

// 40 colours, dark to light, eight hues per row in the eight-column layout.
const COLORREF kPalette[40] = {
    RGB(0x00, 0x00, 0x00), RGB(0x99, 0x33, 0x00), RGB(0x33, 0x33, 0x00), RGB(0x00, 0x33, 0x00),
    RGB(0x00, 0x33, 0x66), RGB(0x00, 0x00, 0x80), RGB(0x33, 0x33, 0x99), RGB(0x33, 0x33, 0x33),
    RGB(0x80, 0x00, 0x00), RGB(0xFF, 0x66, 0x00), RGB(0x80, 0x80, 0x00), RGB(0x00, 0x80, 0x00),
    RGB(0x00, 0x80, 0x80), RGB(0x00, 0x00, 0xFF), RGB(0x66, 0x66, 0x99), RGB(0x80, 0x80, 0x80),
    RGB(0xFF, 0x00, 0x00), RGB(0xFF, 0x99, 0x00), RGB(0x99, 0xCC, 0x00), RGB(0x33, 0x99, 0x66),
    RGB(0x33, 0xCC, 0xCC), RGB(0x33, 0x66, 0xFF), RGB(0x80, 0x00, 0x80), RGB(0x96, 0x96, 0x96),
    RGB(0xFF, 0x00, 0xFF), RGB(0xFF, 0xCC, 0x00), RGB(0xFF, 0xFF, 0x00), RGB(0x00, 0xFF, 0x00),
    RGB(0x00, 0xFF, 0xFF), RGB(0x00, 0xCC, 0xFF), RGB(0x99, 0x33, 0x66), RGB(0xC0, 0xC0, 0xC0),
    RGB(0xFF, 0x99, 0xCC), RGB(0xFF, 0xCC, 0x99), RGB(0xFF, 0xFF, 0x99), RGB(0xCC, 0xFF, 0xCC),
    RGB(0xCC, 0xFF, 0xFF), RGB(0x99, 0xCC, 0xFF), RGB(0xCC, 0x99, 0xFF), RGB(0xFF, 0xFF, 0xFF),
};

const int kMargin = 4;
const int kCell = 18;
const int kRow = 22; // the automatic and the other-colours entries

enum PickResult { RUNNING, CANCELLED, PICKED, OTHER, AUTOMATIC };
enum { HIT_NONE = -1, HIT_AUTOMATIC = -2, HIT_OTHER = -3 };

// The open palette (one per process, like a menu).
struct PaletteState
{
    HWND hwnd = nullptr;
    HFONT font = nullptr;
    int columns = 8;
    bool other = false;
    CString otherLabel;
    bool automatic = false;
    CString automaticLabel;
    COLORREF automaticColor = 0;
    COLORREF current = 0;
    int hot = HIT_NONE;
    int pressed = HIT_NONE;
    int result = RUNNING;
    COLORREF picked = 0;
    int width = 0;
    int height = 0;

    int Count() const { return (int)(sizeof(kPalette) / sizeof(kPalette[0])); }
    // Rounds up, so that a part-filled last row counts: 40 colours in 7 columns give 46 / 7 = 6
    // rows.
    int Rows() const { return (Count() + columns - 1) / columns; }
    int CellsTop() const { return kMargin + (automatic ? kRow + 2 : 0); }
    RECT Cell(int i) const
    {
        // In 5 columns, cell 7 is in column 2 of row 1: x = 4 + 2 * 18 = 40 and y = 4 + 18 = 22
        // when there is no automatic entry.
        int x = kMargin + (i % columns) * kCell, y = CellsTop() + (i / columns) * kCell;
        return {x, y, x + kCell, y + kCell};
    }
    // Needs width to be set first, since the entry spans the client area less the margins. The
    // empty rectangle for an entry that is off can't be hit, so HitTest needs no test of its own.
    RECT OtherRect() const
    {
        if (!other)
            return {0, 0, 0, 0};
        int y = CellsTop() + Rows() * kCell + 2;
        return {kMargin, y, width - kMargin, y + kRow};
    }
    RECT AutomaticRect() const
    {
        if (!automatic)
            return {0, 0, 0, 0};
        return {kMargin, kMargin, width - kMargin, kMargin + kRow};
    }
    int HitTest(POINT p) const
    {
        for (int i = 0; i < Count(); ++i) {
            RECT r = Cell(i);
            if (::PtInRect(&r, p))
                return i;
        }
        RECT o = OtherRect(), a = AutomaticRect();
        if (::PtInRect(&o, p))
            return HIT_OTHER;
        if (::PtInRect(&a, p))
            return HIT_AUTOMATIC;
        return HIT_NONE;
    }
    // HIT_NONE changes nothing: result stays RUNNING and the palette stays open, as after a
    // release on the margin or Return with nothing highlighted.
    void Choose(int hit)
    {
        if (hit >= 0) {
            picked = kPalette[hit];
            result = PICKED;
        } else if (hit == HIT_OTHER) {
            result = OTHER;
        } else if (hit == HIT_AUTOMATIC) {
            result = AUTOMATIC;
        }
    }
};

// Points at the PaletteState on OpenPalette's stack while its loop runs, else null. It also keeps
// a second button from opening a palette meanwhile.
PaletteState* s_pOpen = nullptr;

void FrameRect(HDC dc, RECT r, COLORREF c)
{
    HBRUSH b = ::CreateSolidBrush(c);
    ::FrameRect(dc, &r, b);
    ::DeleteObject(b);
}

void Fill(HDC dc, RECT r, COLORREF c)
{
    // ExtTextOutW with ETO_OPAQUE and no text fills the rectangle with the background colour, so
    // no brush has to be made; the old colour is put back after.
    COLORREF old = ::SetBkColor(dc, c);
    ::ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
    ::SetBkColor(dc, old);
}

void PaintEntry(HDC dc, RECT r, const CString& label, COLORREF swatch, bool withSwatch, bool hot)
{
    if (hot) {
        Fill(dc, r, ::GetSysColor(COLOR_HIGHLIGHT));
        ::SetTextColor(dc, ::GetSysColor(COLOR_HIGHLIGHTTEXT));
    } else {
        ::DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RECT);
        ::SetTextColor(dc, ::GetSysColor(COLOR_MENUTEXT));
    }
    RECT text = r;
    if (withSwatch) {
        RECT s = {r.left + 4, r.top + 4, r.left + 4 + (r.bottom - r.top - 8), r.bottom - 4};
        Fill(dc, s, swatch);
        FrameRect(dc, s, RGB(64, 64, 64));
        text.left = s.right + 4;
    }
    ::SetBkMode(dc, TRANSPARENT);
    ::DrawTextW(dc, label.GetString(), label.GetLength(), &text,
                (withSwatch ? DT_LEFT : DT_CENTER) | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void PaintPalette(PaletteState* st, HDC target)
{
    RECT client = {0, 0, st->width, st->height};
    // Everything is drawn into a memory bitmap and copied once, so no half-drawn state shows. The
    // old bitmap and font are selected back before the bitmap and the context are deleted; the
    // font isn't owned here and is left alone.
    HDC dc = ::CreateCompatibleDC(target);
    HBITMAP bmp = ::CreateCompatibleBitmap(target, st->width, st->height);
    HGDIOBJ oldBmp = ::SelectObject(dc, bmp);
    HGDIOBJ oldFont = ::SelectObject(dc, st->font);
    Fill(dc, client, ::GetSysColor(COLOR_MENU));
    for (int i = 0; i < st->Count(); ++i) {
        RECT r = st->Cell(i);
        if (i == st->hot)
            Fill(dc, r, ::GetSysColor(COLOR_HIGHLIGHT));
        else if (kPalette[i] == st->current)
            ::DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
        RECT s = {r.left + 3, r.top + 3, r.right - 3, r.bottom - 3};
        Fill(dc, s, kPalette[i]);
        FrameRect(dc, s, RGB(64, 64, 64));
    }
    if (st->automatic)
        PaintEntry(dc, st->AutomaticRect(), st->automaticLabel, st->automaticColor, true, st->hot == HIT_AUTOMATIC);
    if (st->other)
        PaintEntry(dc, st->OtherRect(), st->otherLabel, 0, false, st->hot == HIT_OTHER);
    ::BitBlt(target, 0, 0, st->width, st->height, dc, 0, 0, SRCCOPY);
    ::SelectObject(dc, oldFont);
    ::SelectObject(dc, oldBmp);
    ::DeleteObject(bmp);
    ::DeleteDC(dc);
}

void SetHot(PaletteState* st, int hot)
{
    if (hot == st->hot)
        return;
    st->hot = hot;
    ::InvalidateRect(st->hwnd, nullptr, FALSE);
}

LRESULT CALLBACK PaletteProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The pointer is null for messages sent during CreateWindowExW and again after OpenPalette
    // clears it; both get the default handling.
    PaletteState* st = (PaletteState*)::GetWindowLongPtrW(hwnd, GWLP_USERDATA);
    if (!st)
        return ::DefWindowProcW(hwnd, message, wParam, lParam);
    // With the capture held, positions left of or above the client area arrive as negative 16-bit
    // values, so the words are read as signed: 65516 becomes -20. p has meaning for mouse messages
    // only.
    POINT p = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
    RECT client = {0, 0, st->width, st->height};
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = ::BeginPaint(hwnd, &ps);
        PaintPalette(st, dc);
        ::EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_MOUSEMOVE:
        SetHot(st, ::PtInRect(&client, p) ? st->HitTest(p) : HIT_NONE);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        // A press outside closes the palette without a pick.
        if (!::PtInRect(&client, p))
            st->result = CANCELLED;
        else
            st->pressed = st->HitTest(p);
        return 0;
    case WM_LBUTTONUP:
        // The release after the press that opened the palette lies on the
        // button, outside: it picks nothing.
        if (::PtInRect(&client, p))
            st->Choose(st->HitTest(p));
        return 0;
    case WM_CAPTURECHANGED:
        // Losing the capture means outside presses would no longer arrive here, so the palette
        // closes. A result already chosen is kept.
        if (st->result == RUNNING && (HWND)lParam != hwnd)
            st->result = CANCELLED;
        return 0;
    case WM_MOUSEACTIVATE:
        // Keeps the owner's window active while the palette is clicked.
        return MA_NOACTIVATE;
    }
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

// hot can be HIT_NONE or one of the negative entries, so the arrows allow for those values before
// doing sums with cell indexes. Other keys change nothing.
void PaletteKey(PaletteState* st, WPARAM key)
{
    int n = st->Count(), hot = st->hot;
    switch (key) {
    case VK_ESCAPE:
        st->result = CANCELLED;
        return;
    case VK_RETURN:
    case VK_SPACE:
        st->Choose(hot);
        return;
    case VK_LEFT:
        hot = hot > 0 ? hot - 1 : 0;
        break;
    case VK_RIGHT:
        hot = hot < 0 ? 0 : (hot + 1 < n ? hot + 1 : hot);
        break;
    case VK_UP:
        // From the other-colours entry up to the last cell, whatever the column; from the first
        // row to the automatic entry if there is one.
        if (hot == HIT_OTHER)
            hot = n - 1;
        else if (hot >= st->columns)
            hot -= st->columns;
        else if (st->automatic)
            hot = HIT_AUTOMATIC;
        break;
    case VK_DOWN:
        if (hot == HIT_AUTOMATIC || hot == HIT_NONE)
            hot = 0;
        else if (hot >= 0 && hot + st->columns < n)
            hot += st->columns;
        else if (hot >= 0 && st->other)
            hot = HIT_OTHER;
        break;
    default:
        return;
    }
    SetHot(st, hot);
}

const wchar_t* PaletteClass()
{
    static const wchar_t* name = L"KelColorPalette";
    static bool registered = false;
    if (!registered) {
        WNDCLASSW wc = {};
        wc.style = CS_SAVEBITS;
        wc.lpfnWndProc = PaletteProc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
        wc.lpszClassName = name;
        registered = ::RegisterClassW(&wc) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    }
    return name;
}

} // namespace

CMFCColorButton::CMFCColorButton()
    : m_Color(RGB(0, 0, 0)), m_nColumns(8), m_bOther(false), m_bAutomatic(false), m_Automatic(RGB(0, 0, 0)),
      m_bPaletteOpen(false), m_bFocus(false)
{
}

CMFCColorButton::~CMFCColorButton() {}

void CMFCColorButton::SetColor(COLORREF color, BOOL redraw)
{
    m_Color = color;
    if (redraw && m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

// Zero and negative numbers fall back to 8, which keeps the divisor in Cell and Rows above zero.
void CMFCColorButton::SetColumnsNumber(int columns) { m_nColumns = columns > 0 ? columns : 8; }

void CMFCColorButton::EnableOtherButton(LPCWSTR label, BOOL, BOOL enable)
{
    m_bOther = enable != FALSE;
    m_OtherLabel = label ? label : L"";
}

void CMFCColorButton::EnableAutomaticButton(LPCWSTR label, COLORREF automatic, BOOL enable)
{
    m_bAutomatic = enable != FALSE;
    m_AutomaticLabel = label ? label : L"";
    m_Automatic = automatic;
}

const std::vector<COLORREF>& CMFCColorButton::GetPaletteColors()
{
    static const std::vector<COLORREF> colors(kPalette, kPalette + sizeof(kPalette) / sizeof(kPalette[0]));
    return colors;
}

HWND CMFCColorButton::GetOpenPaletteWindow() { return s_pOpen ? s_pOpen->hwnd : nullptr; }

CRect CMFCColorButton::GetPaletteCellRect(int index)
{
    if (!s_pOpen || index < 0 || index >= s_pOpen->Count())
        return CRect(0, 0, 0, 0);
    return CRect(s_pOpen->Cell(index));
}

CRect CMFCColorButton::GetPaletteOtherRect() { return s_pOpen ? CRect(s_pOpen->OtherRect()) : CRect(0, 0, 0, 0); }

CRect CMFCColorButton::GetPaletteAutomaticRect()
{
    return s_pOpen ? CRect(s_pOpen->AutomaticRect()) : CRect(0, 0, 0, 0);
}

void CMFCColorButton::NotifyParent()
{
    HWND self = m_hWnd, parent = self ? ::GetParent(self) : nullptr;
    // Sent, not posted, so the parent's handler has finished when this returns; GetColor already
    // gives it the new colour.
    if (parent)
        ::SendMessageW(parent, WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(self), BN_CLICKED), (LPARAM)self);
}

void CMFCColorButton::OpenPalette()
{
    // Messages dispatched by the palette's loop can lead back here, so an open palette, this
    // button's or another's, makes the call do nothing.
    if (m_bPaletteOpen || s_pOpen || !m_hWnd || !::IsWindowEnabled(m_hWnd))
        return;
    HWND self = m_hWnd;
    PaletteState st;
    st.columns = m_nColumns;
    st.other = m_bOther;
    st.otherLabel = m_OtherLabel;
    st.automatic = m_bAutomatic;
    st.automaticLabel = m_AutomaticLabel;
    st.automaticColor = m_Automatic;
    st.current = m_Color;
    st.font = (HFONT)::SendMessageW(self, WM_GETFONT, 0, 0);
    if (!st.font)
        st.font = (HFONT)::GetStockObject(DEFAULT_GUI_FONT);
    // Start on the cell with the shown colour. If no cell has it, hot stays HIT_NONE and the first
    // Down or Right goes to cell 0.
    for (int i = 0; i < st.Count(); ++i)
        if (kPalette[i] == m_Color)
            st.hot = i;

    // Wide enough for the cells and for the entries' labels.
    int width = 2 * kMargin + st.columns * kCell;
    HDC screen = ::GetDC(nullptr);
    HGDIOBJ oldFont = ::SelectObject(screen, st.font);
    for (const CString* label : {&m_OtherLabel, &m_AutomaticLabel}) {
        SIZE size = {0, 0};
        ::GetTextExtentPoint32W(screen, label->GetString(), label->GetLength(), &size);
        int need = 2 * kMargin + size.cx + 16 + (label == &m_AutomaticLabel ? kRow : 0);
        if ((label == &m_OtherLabel ? m_bOther : m_bAutomatic) && need > width)
            width = need;
    }
    ::SelectObject(screen, oldFont);
    ::ReleaseDC(nullptr, screen);
    st.width = width;
    // With 5 columns and the other-colours entry but no automatic one: 4 + 8 * 18 + 24 + 4 = 176.
    st.height = st.CellsTop() + st.Rows() * kCell + (m_bOther ? kRow + 2 : 0) + kMargin;

    // Under the button, or above it where the screen ends; the window's
    // border comes on top of the client size.
    RECT button;
    ::GetWindowRect(self, &button);
    int w = st.width + 2, h = st.height + 2;
    RECT work = {0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    int x = button.left, y = button.bottom;
    if (y + h > work.bottom)
        y = button.top - h;
    if (x + w > work.right)
        x = work.right - w;
    if (x < work.left)
        x = work.left;
    HWND owner = ::GetAncestor(self, GA_ROOT);
    st.hwnd = ::CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, PaletteClass(), L"", WS_POPUP | WS_BORDER, x, y, w,
                                h, owner, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    if (!st.hwnd)
        return;
    ::SetWindowLongPtrW(st.hwnd, GWLP_USERDATA, (LONG_PTR)&st);
    s_pOpen = &st;
    m_bPaletteOpen = true;
    ::InvalidateRect(self, nullptr, FALSE);
    ::ShowWindow(st.hwnd, SW_SHOWNOACTIVATE);
    ::UpdateWindow(st.hwnd);
    ::SetCapture(st.hwnd);

    // The palette's own loop: keys go to the palette, not to the dialog.
    MSG msg;
    while (st.result == RUNNING) {
        // WM_QUIT is posted again so that the outer message loop sees it too.
        if (!::GetMessageW(&msg, nullptr, 0, 0)) {
            ::PostQuitMessage((int)msg.wParam);
            st.result = CANCELLED;
            break;
        }
        switch (msg.message) {
        // Keys are taken whichever window they were addressed to: the palette is shown without
        // activation, so the focus stays where it was. continue goes to the next message, so
        // neither TranslateMessage nor a window procedure sees them.
        case WM_KEYDOWN:
            PaletteKey(&st, msg.wParam);
            continue;
        case WM_SYSKEYDOWN:
            st.result = CANCELLED;
            continue;
        case WM_KEYUP:
        case WM_CHAR:
        case WM_SYSKEYUP:
        case WM_SYSCHAR:
            continue;
        }
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
        // A dispatched message may have taken the capture or destroyed the button; either ends the
        // loop.
        if (st.result == RUNNING && (::GetCapture() != st.hwnd || !::IsWindow(self)))
            st.result = CANCELLED;
    }
    // Cleared before the capture is released and the window destroyed, so that the messages these
    // send find no state.
    s_pOpen = nullptr;
    ::SetWindowLongPtrW(st.hwnd, GWLP_USERDATA, 0);
    if (::GetCapture() == st.hwnd)
        ::ReleaseCapture();
    ::DestroyWindow(st.hwnd);
    // If the button's window was destroyed meanwhile, its members are left alone.
    if (!::IsWindow(self))
        return;
    m_bPaletteOpen = false;
    ::InvalidateRect(self, nullptr, FALSE);
    // The colour is set first, as the parent may read it in its handler. A pick notifies even when
    // it is the colour already shown.
    if (st.result == PICKED) {
        SetColor(st.picked);
        NotifyParent();
    } else if (st.result == AUTOMATIC) {
        SetColor(m_Automatic);
        NotifyParent();
    } else if (st.result == OTHER) {
        // The dialog works on a copy, so Cancel leaves m_Color as it was. The palette is gone by
        // now and no longer holds the capture.
        COLORREF color = m_Color;
        if (RunOtherColorDialog(color)) {
            SetColor(color);
            NotifyParent();
        }
    }
}

bool CMFCColorButton::RunOtherColorDialog(COLORREF& color)
{
    // Static, so custom colours set up in the dialog last until the process ends and are shared by
    // the buttons. ChooseColorW needs room for 16.
    static COLORREF custom[16] = {RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
                                  RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
                                  RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
                                  RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255)};
    CHOOSECOLORW cc = {};
    cc.lStructSize = sizeof(cc);
    cc.hwndOwner = ::GetAncestor(m_hWnd, GA_ROOT);
    cc.rgbResult = color;
    cc.lpCustColors = custom;
    cc.Flags = CC_RGBINIT;
    if (!::ChooseColorW(&cc))
        return false;
    color = cc.rgbResult;
    return true;
}

void CMFCColorButton::Paint(HDC dc)
{
    RECT rc;
    ::GetClientRect(m_hWnd, &rc);
    bool enabled = ::IsWindowEnabled(m_hWnd) != FALSE;
    ::DrawFrameControl(dc, &rc, DFC_BUTTON,
                       DFCS_BUTTONPUSH | (m_bPaletteOpen ? DFCS_PUSHED : 0) | (enabled ? 0 : DFCS_INACTIVE));
    int shift = m_bPaletteOpen ? 1 : 0;
    // Shifting by one pixel makes the contents move with the pushed frame. For a button of 126 by
    // 23, not pushed, inner runs from (4, 4) to (122, 19).
    RECT inner = {rc.left + 4 + shift, rc.top + 4 + shift, rc.right - 4 + shift, rc.bottom - 4 + shift};
    // The drop arrow on the right, a separator before it.
    int ax = inner.right - 8, ay = (inner.top + inner.bottom) / 2 - 1;
    COLORREF arrow = ::GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    // Three lines of 7, 5 and 3 pixels, each one lower, form the arrow; in a button 126 wide they
    // start at x = 111, 112 and 113.
    for (int i = 0; i < 3; ++i) {
        RECT line = {ax - 3 + i, ay + i, ax + 4 - i, ay + i + 1};
        Fill(dc, line, arrow);
    }
    RECT sep = {inner.right - 14, inner.top, inner.right - 13, inner.bottom};
    Fill(dc, sep, ::GetSysColor(COLOR_BTNSHADOW));
    RECT swatch = {inner.left, inner.top, inner.right - 17, inner.bottom};
    if (swatch.right > swatch.left && swatch.bottom > swatch.top) {
        if (enabled)
            Fill(dc, swatch, m_Color);
        FrameRect(dc, swatch, ::GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    }
    if (m_bFocus && !m_bPaletteOpen) {
        RECT focus = {rc.left + 2, rc.top + 2, rc.right - 2, rc.bottom - 2};
        ::DrawFocusRect(dc, &focus);
    }
}

LRESULT CMFCColorButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = ::BeginPaint(m_hWnd, &ps);
        Paint(dc);
        ::EndPaint(m_hWnd, &ps);
        return 0;
    }
    case WM_PRINTCLIENT:
        Paint((HDC)wParam);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    // CButton doesn't see the press, so the native button neither takes the capture nor sends its
    // own BN_CLICKED.
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        ::SetFocus(m_hWnd);
        OpenPalette();
        return 0;
    case WM_LBUTTONUP:
    // Ignored, so the pushed look comes from m_bPaletteOpen alone.
    case BM_SETSTATE:
        return 0;
    case BM_CLICK:
        OpenPalette();
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_SPACE || wParam == VK_DOWN || wParam == VK_F4) {
            OpenPalette();
            return 0;
        }
        break;
    case WM_KEYUP:
        // A native button clicks when Space is released, which would be a second action after the
        // palette.
        if (wParam == VK_SPACE)
            return 0;
        break;
    case WM_CHAR:
        if (wParam == L' ')
            return 0;
        break;
    case WM_GETDLGCODE:
        // Not a push button to the dialog manager: Return goes to the
        // dialog's default button, and the button never becomes the default.
        return DLGC_BUTTON;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        m_bFocus = message == WM_SETFOCUS;
        // fall through: the button's own handling, then our look over it
    case WM_ENABLE:
    case WM_SETTEXT:
    case BM_SETSTYLE:
    case WM_UPDATEUISTATE:
    case WM_STYLECHANGED: {
        LRESULT result = CButton::WindowProc(message, wParam, lParam);
        if (m_hWnd)
            ::InvalidateRect(m_hWnd, nullptr, FALSE);
        return result;
    }
    }
    return CButton::WindowProc(message, wParam, lParam);
}
