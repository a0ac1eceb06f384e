/*
 * Moves dialog controls after a resize: Capture stores the template's client size and control
 * rectangles, and Layout works out each new place from those stored values and the new size.
 */
#include "CmnPch.h"
#include "DialogAnchors.h"
#include <algorithm>

void CDialogAnchors::Capture(CWnd& dialog, const SAnchor* anchors, int count)
{
    CRect client;
    dialog.GetClientRect(&client);
    m_TemplateClient = client.Size();
    m_Anchors.assign(anchors, anchors + count);
    // Kept index for index with m_Anchors; a control that is missing leaves a zero rectangle here,
    // so later entries still match.
    m_TemplateRects.assign((size_t)count, CRect(0, 0, 0, 0));
    for (int i = 0; i < count; ++i) {
        if (CWnd* control = dialog.GetDlgItem(anchors[i].id)) {
            control->GetWindowRect(&m_TemplateRects[(size_t)i]);
            dialog.ScreenToClient(&m_TemplateRects[(size_t)i]);
        }
    }
}

void CDialogAnchors::Layout(CWnd& dialog, int cx, int cy) const
{
    if (m_TemplateClient.cx <= 0 || cx <= 0 || cy <= 0)
        return;
    const int dx = cx - m_TemplateClient.cx, dy = cy - m_TemplateClient.cy;
    for (size_t i = 0; i < m_Anchors.size(); ++i) {
        const SAnchor& a = m_Anchors[i];
        CWnd* control = dialog.GetDlgItem(a.id);
        if (!control || !control->GetSafeHwnd())
            continue;
        CRect r = m_TemplateRects[i];
        if (a.followX)
            r.OffsetRect(dx, 0);
        if (a.followY)
            r.OffsetRect(0, dy);
        // A growing control keeps a width of at least 10: left 12, right 300 and dx -400 give
        // max(22, -100) = 22.
        if (a.growX)
            r.right = std::max<LONG>(r.left + 10, r.right + dx);
        if (a.growY)
            r.bottom = std::max<LONG>(r.top + 10, r.bottom + dy);
        control->MoveWindow(&r, FALSE);
    }
    dialog.Invalidate();
}
