// Printing CProjectGant: the plan cut into time slices (the days that fit
// the page width) and row groups (the rows that fit below the header), one
// page bitmap rendered for each pair at the print scale. The window lends
// its range, scroll position and update lock for the job and gets them back.
#include "CmnPch.h"
#include "ProjectGant.h"

namespace {
COleDateTimeSpan Days(int n) { return COleDateTimeSpan(n, 0, 0, 0); }
} // namespace

void CProjectGant::GetGantMaxRange(COleDateTime& from, COleDateTime& to)
{
    if (m_Items.GetSize() == 0) {
        from = to = COleDateTime::GetCurrentTime();
        return;
    }
    // The bars alone decide; the displayed range only stands in when there
    // is none, so a plan on one side of the view is not padded to its edge.
    bool any = false;
    for (int i = 0; i < m_Items.GetSize(); ++i) {
        const PROJECTGANT_ENTRY& e = m_Items[i];
        if (e.bHeadline)
            continue;
        if (!any) {
            from = e.dtStart;
            to = e.dtEnd;
            any = true;
            continue;
        }
        if (e.dtStart < from)
            from = e.dtStart;
        if (e.dtEnd > to)
            to = e.dtEnd;
    }
    if (!any) {
        from = m_dtRangeStart;
        to = m_dtRangeEnd;
    }
    if (from > to)
        from = to;
}

void CProjectGant::Print(GANT_PRINT_INFO* info)
{
    if (!info)
        return;
    bool wasLocked = m_bLockUpdate;
    m_bLockUpdate = true;
    info->nHeaderHeight = 0;
    for (int i = info->arrPages.GetSize() - 1; i >= 0; --i) {
        CBitmap* page = info->arrPages[i];
        if (page) {
            page->DeleteObject();
            delete page;
        }
    }
    info->arrPages.RemoveAll();
    info->arrRangesX.RemoveAll();
    info->arrRangesY.RemoveAll();
    info->nPagesX = info->nPagesY = 0;

    COleDateTime savedFrom = m_dtRangeStart, savedTo = m_dtRangeEnd;
    CPoint savedScroll = m_ptScroll;

    COleDateTime from = info->dtFrom, to = info->dtTo;
    if (info->bMaxRange)
        GetGantMaxRange(from, to);

    int count = m_Items.GetSize();
    CNoxArray<int> heights;
    for (int i = 0; i < count; ++i)
        heights.Add((int)(m_Items[i].nRowHeight * info->dScale));

    int days = (to - from).GetDays() + 1;
    int dw = (int)(I_GetDayWidth() * info->dScale);
    int perSlice = dw > 0 ? info->nPageWidth / dw : 0;
    int canvasWidth = info->nPageWidth;
    if (info->bOnePageWide && dw > 0) {
        perSlice = days;
        int w = dw * days + 2;
        if (w > info->nPageWidth)
            canvasWidth = w;
    }
    int headerHeight = (int)(2 * m_nRowHeight * info->dScale);
    int rows = info->nPageHeight - headerHeight;
    // A page that holds no whole day would never end the slicing, and one
    // without room below the header holds no row: no pages at all then.
    if (perSlice < 1 || rows <= 0) {
        m_bLockUpdate = wasLocked;
        return;
    }
    info->nHeaderHeight = headerHeight;

    COleDateTime start = from;
    for (int left = days; left > 0; left -= perSlice) {
        GANT_PRINT_INFO::GANT_RANGE_X slice;
        slice.dtFrom = start;
        slice.dtTo = start + Days(perSlice - 1);
        info->arrRangesX.Add(slice);
        start = slice.dtTo + Days(1);
    }

    GANT_PRINT_INFO::GANT_RANGE_Y group;
    int used = 0;
    bool open = false;
    for (int i = 0; i < count; ++i) {
        int h = heights[i];
        if (open && used + h > rows) {
            info->arrRangesY.Add(group);
            open = false;
        }
        if (!open) {
            group = GANT_PRINT_INFO::GANT_RANGE_Y();
            group.nFirst = i;
            used = 0;
            open = true;
        }
        // A row taller than the page stands alone, cut to the page.
        if (h > rows && used == 0) {
            group.nLast = i;
            group.arrHeights.Add(rows);
            info->arrRangesY.Add(group);
            open = false;
            continue;
        }
        group.nLast = i;
        group.arrHeights.Add(h);
        used += h;
    }
    if (open)
        info->arrRangesY.Add(group);
    info->nPagesX = info->arrRangesX.GetSize();
    info->nPagesY = info->arrRangesY.GetSize();

    CClientDC screen(nullptr);
    CDC* compatible = info->pDC && info->pDC->GetSafeHdc() ? info->pDC : &screen;
    CDrawCanvas canvas;
    canvas.Create(compatible, CSize(canvasWidth, info->nPageHeight));
    m_ptScroll.x = 0;
    int pages = info->nPagesX * info->nPagesY;
    for (int k = 0; k < pages; ++k) {
        int x, y;
        if (info->nPageOrder == 1) {
            x = k / info->nPagesY;
            y = k % info->nPagesY;
        } else {
            y = k / info->nPagesX;
            x = k % info->nPagesX;
        }
        GANT_PRINT_INFO::GANT_RANGE_X& slice = info->arrRangesX[x];
        SetRange(slice.dtFrom, slice.dtTo);
        int top = 0;
        for (int i = 0; i < info->arrRangesY[y].nFirst; ++i)
            top += m_Items[i].nRowHeight;
        m_ptScroll.y = top;
        Render(info->dScale, &canvas, canvasWidth, info->nPageHeight);
        CBitmap* page;
        if (canvasWidth > info->nPageWidth) {
            canvas.Rescale(CSize(info->nPageWidth, info->nPageHeight), true);
            page = canvas.GetBitmapCopy();
            canvas.Reset();
            canvas.Create(compatible, CSize(canvasWidth, info->nPageHeight));
        } else {
            page = canvas.GetBitmapCopy();
        }
        info->arrPages.Add(page);
    }
    canvas.ResetBitmapBuffer();
    canvas.Reset();

    m_ptScroll = savedScroll;
    SetRange(savedFrom, savedTo);
    m_bLockUpdate = false;
    Update();
}
