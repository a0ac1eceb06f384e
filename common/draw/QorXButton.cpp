/*
 * Adds an icon, a rounded window shape, a font of its own and a repeating click to a standard push
 * button. Init does the part that needs a window handle and does it once. The setters for the
 * text's side all go through SetIconOnly first, so at most one side is set at a time.
 */
#include "QorXButton.h"
#include <algorithm>

IMPLEMENT_DYNAMIC(CQorXButton, CButton)

// Focus and the mouse stay with the standard button procedure, which draws
// the button and reports its clicks.
BEGIN_MESSAGE_MAP(CQorXButton, CButton)
    ON_WM_CREATE()
    ON_WM_DRAWITEM()
    ON_WM_TIMER()
END_MESSAGE_MAP()

CQorXButton::CQorXButton()
    : m_bInitialised(false), m_hWindowRegion(nullptr), m_crFace(0x00FFFFFF), m_crFade(0x00D7B9B9),
      m_crHover(0x0030B2F8), m_crInactiveFace(0x00EDF1F1), m_hIcon(nullptr), m_bTextAbove(false),
      m_bTextBelow(false), m_bTextLeft(false), m_bTextRight(false), m_bDefaultButton(false)
{
}

CQorXButton::~CQorXButton()
{
    // The button owns the icon given to SetIcon, so the caller must not destroy it as well.
    if (m_hIcon)
        ::DestroyIcon(m_hIcon);
    if (m_bInitialised) {
        if (m_hWindowRegion && !GetSafeHwnd())
            ::DeleteObject(m_hWindowRegion);
        m_Font.DeleteObject();
    }
}

COLORREF CQorXButton::LightColor(COLORREF colour)
{
    // 200 becomes 206, 250 would be 257 and stops at 255; channels below 32 stay as they are, so
    // black remains black.
    auto step = [](int c) { return std::min(255, c + c / 32); };
    return RGB(step(GetRValue(colour)), step(GetGValue(colour)), step(GetBValue(colour)));
}

void CQorXButton::Init()
{
    // Without a window the flag stays false, so a later call can still do the work.
    if (m_bInitialised || !GetSafeHwnd())
        return;
    m_bInitialised = true;
    DWORD style = GetStyle();
    // Read before the type bits are replaced below, where this information is lost.
    m_bDefaultButton = (style & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
    RECT rc;
    ::GetClientRect(m_hWnd, &rc);
    m_hWindowRegion = ::CreateRoundRectRgn(rc.left, rc.top, rc.right, rc.bottom, 6, 6);
    SetWindowRgn(m_hWindowRegion, TRUE);
    ::SetWindowLongW(m_hWnd, GWL_STYLE, (LONG)((style & ~(DWORD)BS_TYPEMASK) | BS_OWNERDRAW | WS_CLIPSIBLINGS));
    LOGFONTW lf = {};
    HFONT own = (HFONT)::SendMessageW(m_hWnd, WM_GETFONT, 0, 0);
    HWND parent = ::GetParent(m_hWnd);
    HFONT parentFont = parent ? (HFONT)::SendMessageW(parent, WM_GETFONT, 0, 0) : nullptr;
    // The button's own font comes first, then the parent's, and Arial only if neither yields a
    // description.
    if (!(own && ::GetObjectW(own, sizeof(lf), &lf)) && !(parentFont && ::GetObjectW(parentFont, sizeof(lf), &lf))) {
        lf = LOGFONTW();
        lf.lfHeight = -12;
        lf.lfWeight = 400;
        wcscpy(lf.lfFaceName, L"Arial");
    }
    m_Font.CreateFontIndirect(&lf);
}

void CQorXButton::SetIcon(HICON icon)
{
    // Setting the same icon again must not destroy the handle that is about to be kept.
    if (m_hIcon && m_hIcon != icon)
        ::DestroyIcon(m_hIcon);
    m_hIcon = icon;
    if (GetSafeHwnd())
        ::SendMessageW(m_hWnd, BM_SETIMAGE, IMAGE_ICON, (LPARAM)icon);
}

void CQorXButton::SetLeftText()
{
    SetIconOnly();
    m_bTextLeft = true;
}
void CQorXButton::SetRightText()
{
    SetIconOnly();
    m_bTextRight = true;
}
void CQorXButton::SetTopText()
{
    SetIconOnly();
    m_bTextAbove = true;
}
void CQorXButton::SetBottomText()
{
    SetIconOnly();
    m_bTextBelow = true;
}

int CQorXButton::OnCreate(LPCREATESTRUCT) { return 0; }

void CQorXButton::OnDrawItem(int id, LPDRAWITEMSTRUCT drawItem)
{
    RECT r = {0, 0, 50, 50};
    HBRUSH b = ::CreateSolidBrush(0x000000FF);
    ::FillRect(drawItem->hDC, &r, b);
    ::DeleteObject(b);
    CButton::OnDrawItem(id, drawItem);
}

void CQorXButton::OnTimer(UINT_PTR id)
{
    if (id != REPEAT_TIMER)
        return;
    POINT cursor;
    RECT wr;
    ::GetCursorPos(&cursor);
    ::GetWindowRect(m_hWnd, &wr);
    HWND parent = ::GetParent(m_hWnd);
    // Repeats only while the cursor is over the button. Posting lets this handler return before
    // the parent acts on the click.
    if (parent && ::PtInRect(&wr, cursor))
        ::PostMessageW(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), BN_CLICKED), (LPARAM)m_hWnd);
}
