// The Gantt form of the chart (mode 4): one row band per active series, one
// bar per period across the time axis, and the rows' own vertical scroll bar.
#include "CmnPch.h"
#include "QorChart.h"
#include "ChartPaint.h"
#include <math.h>

using namespace chartpaint;

void CQorChart::SetGantBarHeight(int pixels)
{
    // Kept unscaled: PaintGant multiplies it by m_dPrintFaktor. The setter repaints nothing, so a
    // new height shows at the next paint.
    m_nGantBarHeight = pixels;
}

int CQorChart::GetGantBarHeight()
{
    return m_nGantBarHeight;
}

void CQorChart::SetGantSectionHeight(int pixels)
{
    m_nGantSectionHeight = pixels;
}

int CQorChart::GetGantSectionHeight()
{
    return m_nGantSectionHeight;
}

void CQorChart::SetGantScrollPos(int pos)
{
    // Stored before SupplyScrollBar runs, because that method copies this member into the control.
    m_nGantScrollPos = pos;
    if (m_Styles & STYLE_GANT_SCROLLBAR)
        SupplyScrollBar();
}

int CQorChart::GetGantScrollPos()
{
    // While the control exists its own position counts, since SetScrollInfo may have limited the
    // stored one to the scroll range. Without a control the stored value is the answer.
    if ((m_Styles & STYLE_GANT_SCROLLBAR) && m_pGantScrollBar && m_pGantScrollBar->GetSafeHwnd())
        return m_pGantScrollBar->GetScrollPos();
    return m_nGantScrollPos;
}

int CQorChart::GetGantTotalHeight()
{
    return m_nGantTotalHeight;
}

int CQorChart::GetGantRectsCount()
{
    return (int)m_GantRects.GetSize();
}

CRect CQorChart::GetGantRects(int i)
{
    // The index must lie below GetGantRectsCount(). It counts painted bars across all series, not
    // periods of one series.
    return m_GantRects.GetAt(i);
}

CRect CQorChart::GetGantSubchartRect(int i)
{
    // Indexed by series number, inactive series included. PaintGant stops at the first band below
    // the plot, so later series have no entry here.
    return m_GantSubchartRects.GetAt(i);
}

int CQorChart::GetHitSubchartByPoint(CPoint point)
{
    if (!m_ChartRect.PtInRect(point) || m_Subcharts.GetSize() == 0)
        return -1;
    // The position in the table is the series number. Inactive series hold an empty rectangle,
    // which contains no point and so cannot be hit.
    for (INT_PTR i = 0; i < m_GantSubchartRects.GetSize(); ++i)
        if (m_GantSubchartRects[i].PtInRect(point))
            return (int)i;
    return -1;
}

// Creates, updates or removes the scroll bar so that it matches mode and style; calling it
// repeatedly is fine.
void CQorChart::SupplyScrollBar()
{
    if (m_wDisplayMode != 4 || !(m_Styles & STYLE_GANT_SCROLLBAR)) {
        if (m_pGantScrollBar) {
            if (m_pGantScrollBar->GetSafeHwnd())
                m_pGantScrollBar->DestroyWindow();
            delete m_pGantScrollBar;
            m_pGantScrollBar = nullptr;
        }
        return;
    }
    // Without a window there is no parent for the control; the position waits in m_nGantScrollPos
    // until a later call.
    if (!GetSafeHwnd())
        return;
    const CRect& r = m_ChartRect;
    if (!m_pGantScrollBar) {
        m_pGantScrollBar = new CScrollBar;
        CRect place(r.right + 3, r.top, r.right + 3 + ::GetSystemMetrics(SM_CXVSCROLL), r.bottom);
        if (!m_pGantScrollBar->Create(WS_CHILD | SBS_VERT, place, this, GANT_SCROLLBAR_ID)) {
            // Resetting the pointer lets the next call try again and keeps the other methods from
            // using a control without a window.
            delete m_pGantScrollBar;
            m_pGantScrollBar = nullptr;
            return;
        }
    }
    // Only active series take up height: 5 of them at 30 pixels give 150. With a plot 100 pixels
    // high, 50 of those remain to scroll.
    m_nGantTotalHeight = m_nGantSectionHeight * I_ActiveCount();
    SCROLLINFO info = {sizeof(info)};
    info.fMask = SIF_ALL;
    info.nMin = 0;
    info.nMax = m_nGantTotalHeight;
    info.nPage = (UINT)(r.bottom - r.top);
    info.nPos = m_nGantScrollPos;
    m_pGantScrollBar->SetScrollInfo(&info, TRUE);
    m_pGantScrollBar->ShowWindow(SW_SHOW);
}

// Appends to m_GantSubchartRects, m_GantRects and m_HitPeriods without emptying them, so they must
// be empty on entry for their indexes to be right.
void CQorChart::PaintGant()
{
    CDC* dc = m_pMemDC;
    if (!dc || m_wDisplayMode != 4)
        return;
    double f = m_dPrintFaktor;
    int b = _I_Trunc(m_nGantBarHeight * f);
    int s = _I_Trunc(m_nGantSectionHeight * f);
    const CRect r = m_ChartRect;
    int saved = dc->SaveDC();
    // Bands scrolled partly out of view would otherwise paint over the area around the plot.
    dc->IntersectClipRect(&r);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(m_TextColor);
    CFont font;
    if (m_pChartFont && I_MakeFont(font, m_pChartFont, f))
        dc->SelectObject(&font);

    // Seconds per pixel in floating point: a range shorter than the plot is
    // wide must not give 0 and divide by it.
    DWORD span = GetSecondsFromPeriod(m_TimeFrom, m_TimeTo);
    int width = r.right - r.left;
    // For example, 86400 seconds across 400 pixels give 216 seconds per pixel, so a start 54000
    // seconds into the range lies 250 pixels from the left edge.
    double q = width > 0 ? (double)span / width : 0.0;
    COLORREF line = DimColor(m_BkColor, 60);
    // One section before the top, because each active series advances the offset before using it;
    // the first one thus lands at 0.
    int offset = -s;
    for (INT_PTR i = 0; i < m_Subcharts.GetSize(); ++i) {
        CChartContent* series = m_Subcharts[i];
        if (!series->GetChartActive()) {
            DrawGantBackground(dc, CRect(0, 0, 0, 0), series);
            // The empty placeholder keeps table index and series number equal.
            m_GantSubchartRects.Add(CRect(0, 0, 0, 0));
            continue;
        }
        offset += s;
        int t = offset - GetGantScrollPos() + r.top;
        CRect section(r.left, t, r.right, t + s);
        // A band wholly above the plot still gets its table entry, again for the index, but its
        // bars are skipped.
        if (t + s < r.top) {
            DrawGantBackground(dc, section, series);
            m_GantSubchartRects.Add(section);
            continue;
        }
        // Offsets only grow, so all following bands would lie below the plot too.
        if (t > r.bottom)
            break;
        m_GantSubchartRects.Add(section);
        DrawGantBackground(dc, section, series);
        if (m_Styles & STYLE_GANT_SEPARATOR) {
            CPen pen(PS_SOLID, 1, line);
            _I_Selected selectedPen(dc, pen.GetSafeHandle());
            _I_Line(dc, r.left, t + s - 1, r.right, t + s - 1);
        }
        // A zero-width plot or an empty time range has no pixel scale: no bars.
        for (int j = 0; q > 0.0 && j < (int)series->GetPeriodCount(); ++j) {
            CString start, end;
            double hi = 0.0;
            if (!series->GetPeriodByIndex(j, start, end, hi))
                continue;
            // Times are compared as text, which works only while their text order is also their
            // order in time.
            if (end.Compare(m_TimeFrom) < 0 || start.Compare(m_TimeTo) > 0)
                continue;
            // A period reaching beyond the shown range is cut at the plot's edge.
            int x1 = r.left, x2 = r.right;
            if (start.Compare(m_TimeFrom) > 0)
                x1 = _I_Trunc(GetSecondsFromPeriod(m_TimeFrom, start) / q) + r.left;
            if (end.Compare(m_TimeTo) < 0)
                x2 = _I_Trunc(GetSecondsFromPeriod(m_TimeFrom, end) / q) + r.left;
            // Centres the bar in its band: with s = 30 and b = 20 it starts 5 pixels below t.
            int top = t + s / 2 - b / 2;
            CRect bar(x1 < x2 ? x1 : x2, top, x1 < x2 ? x2 : x1, top + b);
            // Added in step with m_GantRects, so that one hit index finds both bar and period.
            // This happens before the hook below, so bars it draws can be hit as well.
            m_HitPeriods.Add((DWORD)j);
            m_GantRects.Add(bar);
            // A true result means the hook has drawn the bar itself.
            if ((m_Styles & STYLE_OWNERDRAW_BACKGROUND) && PaintGantBar(dc, bar, (WORD)i, (DWORD)j))
                continue;
            COLORREF fill = series->GetPatternColor();
            if (j % 2 == 1)
                fill = DimColor(fill, 70);
            CBrush brush(fill);
            CPen pen(PS_SOLID, 1, line);
            _I_Selected selectedPen(dc, pen.GetSafeHandle());
            _I_Selected selectedBrush(dc, brush.GetSafeHandle());
            dc->Rectangle(&bar);
        }
        if (m_Styles & STYLE_GANT_NAMES)
            dc->TextOut(r.left, t, series->GetGeneralName());
    }
    // Also takes the local font out of the DC before its destructor deletes it.
    dc->RestoreDC(saved);
}

void CQorChart::OnVScroll(UINT code, UINT pos, CScrollBar* bar)
{
    (void)bar;
    if (!m_pGantScrollBar || !m_pGantScrollBar->GetSafeHwnd())
        return;
    SCROLLINFO info = {sizeof(info)};
    info.fMask = SIF_ALL;
    m_pGantScrollBar->GetScrollInfo(&info, SIF_ALL);
    // Both hooks run before the position changes; GantScrollPosChanged follows once the chart is
    // redrawn.
    GantScrollBegin();
    GantScrollEnd();
    int p = info.nPos, page = (int)info.nPage;
    switch (code) {
    case SB_LINEUP:
        if (p > info.nMin)
            p = p - 1;
        break;
    case SB_LINEDOWN:
        // The limit is the range less one page: with nMax 150 and a page of 100, scrolling down
        // ends at 50.
        p = p + 1 < info.nMax - page ? p + 1 : info.nMax - page;
        break;
    case SB_PAGEUP:
        p = p - page > info.nMin ? p - page : info.nMin;
        break;
    case SB_PAGEDOWN:
        p = p + page < info.nMax - page ? p + page : info.nMax - page;
        break;
    case SB_THUMBTRACK:
        p = (int)pos;
        break;
    case SB_TOP:
        p = info.nMin;
        break;
    case SB_BOTTOM:
        p = info.nMax - page > info.nMin ? info.nMax - page : info.nMin;
        break;
    // Other codes, such as the end of a thumb drag, keep the position that tracking has already
    // stored.
    default:
        break;
    }
    m_nGantScrollPos = p;
    info.fMask = SIF_ALL;
    info.nPos = p;
    // Must precede DrawChart, since GetGantScrollPos, which PaintGant uses, reads the position
    // from the control.
    m_pGantScrollBar->SetScrollInfo(&info, TRUE);
    DrawChart(false);
    GantScrollPosChanged();
}
