/*
 * Fills a static control with one colour, clipping out its visible siblings first so that the fill
 * does not cover them.
 */
#include "ColorStatic.h"

BEGIN_MESSAGE_MAP(CColorStatic, CStatic)
    ON_WM_PAINT()
END_MESSAGE_MAP()

void CColorStatic::SetColor(COLORREF colour)
{
    m_crFill = colour;
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

void CColorStatic::OnPaint()
{
    CPaintDC dc(this);
    CRect r;
    GetClientRect(&r);
    // The buttons standing on the band stay as they are.
    CWnd* parent = GetParent();
    for (CWnd* child = parent ? parent->GetWindow(GW_CHILD) : nullptr; child; child = child->GetWindow(GW_HWNDNEXT)) {
        // The control is itself among its parent's children; without this skip it would clip away
        // its own area and paint nothing.
        if (child->GetSafeHwnd() == GetSafeHwnd() || !child->IsWindowVisible())
            continue;
        CRect other;
        child->GetWindowRect(&other);
        ScreenToClient(&other);
        CRect both;
        if (both.IntersectRect(&other, &r))
            dc.ExcludeClipRect(&both);
    }
    dc.FillSolidRect(&r, m_crFill);
}
