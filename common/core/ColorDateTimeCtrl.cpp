/*
 * Draws a date-time picker itself instead of leaving it to the stock control. I_Render fills the
 * client area, writes the window text and records a rectangle for each stretch of text between
 * dots. Those rectangles are what clicks, arrow keys and focus changes use to choose
 * m_nSelectedField, so the selection logic depends on an earlier render. Each such change renders
 * again at once through a client DC, and the message still goes on to the base control.
 */
#include "CmnPch.h"
#include "ColorDateTimeCtrl.h"

BEGIN_MESSAGE_MAP(CColorDateTimeCtrl, CDateTimeCtrl)
    ON_WM_PAINT()
    ON_WM_KILLFOCUS()
    ON_WM_SETFOCUS()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CColorDateTimeCtrl::CColorDateTimeCtrl() : m_crText(0), m_crBackground(0), m_bHasFocus(false), m_nSelectedField(-1)
{
    for (CRect& r : m_rcFields)
        r.SetRectEmpty();
}

CColorDateTimeCtrl::~CColorDateTimeCtrl()
{
    if (m_brBackground.GetSafeHandle())
        m_brBackground.DeleteObject();
}

void CColorDateTimeCtrl::SetBkColor(COLORREF color)
{
    m_crBackground = color;
    // The old brush has to go before the CBrush can take a new handle. Nothing is repainted here;
    // the colour shows at the next render.
    if (m_brBackground.GetSafeHandle())
        m_brBackground.DeleteObject();
    m_brBackground.CreateSolidBrush(color);
}

int CColorDateTimeCtrl::I_FieldAt(CPoint point) const
{
    // Empty rectangles contain no point, so unused fields, dots and the space beside the text all
    // give -1.
    for (int i = MAX_FIELDS - 1; i >= 0; i--)
        if (m_rcFields[i].PtInRect(point))
            return i;
    return -1;
}

BOOL CColorDateTimeCtrl::PreTranslateMessage(MSG* msg)
{
    if (msg && msg->hwnd == GetSafeHwnd() && GetSafeHwnd()) {
        bool changed = false;
        if (msg->message == WM_KEYDOWN && m_bHasFocus && (msg->wParam == VK_LEFT || msg->wParam == VK_RIGHT)) {
            if (msg->wParam == VK_LEFT) {
                int previous = m_nSelectedField - 1;
                if (previous < 0) {
                    // Wraps to the last field that has a width.
                    previous = -1;
                    for (int i = MAX_FIELDS - 1; i >= 0 && previous < 0; i--)
                        if (I_HasWidth(i))
                            previous = i;
                }
                m_nSelectedField = previous;
            } else {
                // With 24.12.2024 the fields are 0 to 2: Right from 2 tries 3, which has no width,
                // and lands on 0. From -1 it also goes to 0.
                int next = m_nSelectedField + 1;
                if (next >= MAX_FIELDS || !I_HasWidth(next))
                    next = I_HasWidth(0) ? 0 : -1;
                m_nSelectedField = next;
            }
            changed = true;
        } else if (msg->message == WM_LBUTTONDOWN) {
            m_nSelectedField = I_FieldAt(CPoint((short)LOWORD(msg->lParam), (short)HIWORD(msg->lParam)));
            changed = true;
        }
        if (changed)
            I_Render();
    }
    return CDateTimeCtrl::PreTranslateMessage(msg);
}

void CColorDateTimeCtrl::OnSetFocus(CWnd* oldWnd)
{
    (void)oldWnd;
    // The stock handling runs first, so that the render at the end covers whatever it drew.
    Default();
    m_bHasFocus = true;
    CPoint cursor;
    ::GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    // A click that brings the focus selects the field under the pointer; when the pointer is
    // elsewhere, as it may be after Tab, the first field is taken.
    m_nSelectedField = I_FieldAt(cursor);
    if (m_nSelectedField < 0)
        m_nSelectedField = I_HasWidth(0) ? 0 : -1;
    I_Render();
}

void CColorDateTimeCtrl::OnKillFocus(CWnd* newWnd)
{
    (void)newWnd;
    Default();
    m_bHasFocus = false;
    m_nSelectedField = -1;
    I_Render();
}

BOOL CColorDateTimeCtrl::OnEraseBkgnd(CDC* dc)
{
    (void)dc;
    return TRUE; // painted whole in OnPaint
}

void CColorDateTimeCtrl::OnPaint()
{
    CPaintDC dc(this);
    I_Render(&dc);
}

void CColorDateTimeCtrl::I_Render()
{
    if (!GetSafeHwnd())
        return;
    CClientDC dc(this);
    I_Render(&dc);
}

void CColorDateTimeCtrl::I_Render(CDC* dc)
{
    if (!dc || !GetSafeHwnd())
        return;
    CRect client;
    GetClientRect(&client);
    HFONT font = (HFONT)SendMessage(WM_GETFONT, 0, 0);
    if (!font)
        font = (HFONT)::GetStockObject(DEFAULT_GUI_FONT);
    HGDIOBJ oldFont = ::SelectObject(dc->GetSafeHdc(), font);
    dc->FillSolidRect(&client, m_crBackground);

    CString text;
    GetWindowText(text);
    int oldMode = dc->SetBkMode(TRANSPARENT);
    COLORREF oldColor = dc->SetTextColor(m_crText);
    dc->TextOut(2, 2, text);

    // The fields between the dots, measured as drawn.
    int height = dc->GetTextExtent(CString(L"Tp")).cy;
    for (CRect& r : m_rcFields)
        r.SetRectEmpty();
    // For 24.12.2024 start runs 0, 3, 6 and the fields are 24, 12 and 2024. A text ending in a dot
    // gives one last field of width 0, which counts as absent.
    int start = 0, field = 0;
    while (field < MAX_FIELDS && start <= text.GetLength()) {
        int dot = text.Find(L'.', start);
        int end = dot < 0 ? text.GetLength() : dot;
        int left = 2 + (start > 0 ? dc->GetTextExtent(text.Left(start)).cx : 0);
        int width = end > start ? dc->GetTextExtent(text.Mid(start, end - start)).cx : 0;
        m_rcFields[field++] = CRect(left, 2, left + width, 2 + height);
        if (dot < 0)
            break;
        start = dot + 1;
    }
    if (m_bHasFocus && I_HasWidth(m_nSelectedField)) {
        const CRect& r = m_rcFields[m_nSelectedField];
        dc->FillSolidRect(&r, ::GetSysColor(COLOR_HIGHLIGHT));
        dc->SetTextColor(::GetSysColor(COLOR_HIGHLIGHTTEXT));
        int start2 = 0;
        // Steps over one dot per field: for field 2 start2 goes 0, 3, 6. The width check above
        // ensures those dots exist.
        for (int i = 0; i < m_nSelectedField; i++)
            start2 = text.Find(L'.', start2) + 1;
        int dot = text.Find(L'.', start2);
        dc->TextOut(r.left, 2, text.Mid(start2, (dot < 0 ? text.GetLength() : dot) - start2));
    }
    dc->SetTextColor(oldColor);
    dc->SetBkMode(oldMode);
    ::SelectObject(dc->GetSafeHdc(), oldFont);

    // The drop-down mark: a triangle, and a small calendar of 4 x 4 days.
    int w = client.Width(), h = client.Height();
    HDC hdc = dc->GetSafeHdc();
    HGDIOBJ black = ::GetStockObject(BLACK_BRUSH);
    for (int i = 0; i < 8; i++) {
        // Row 0 is 16 pixels wide and each next row 2 narrower, down to 2 pixels at i = 7, so the
        // point is at the bottom.
        RECT row = {w - 18 + i, h / 2 - 4 + i, w - 18 + i + 16 - 2 * i, h / 2 - 4 + i + 1};
        ::FillRect(hdc, &row, (HBRUSH)black);
    }
    RECT frame = {w - 35, h / 2 - 8, w - 35 + 16, h / 2 - 8 + 16};
    ::FrameRect(hdc, &frame, (HBRUSH)black);
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++) {
            RECT day = {w - 32 + 3 * c, h / 2 - 5 + 3 * r, w - 32 + 3 * c + 2, h / 2 - 5 + 3 * r + 2};
            ::FillRect(hdc, &day, (HBRUSH)black);
        }
}
