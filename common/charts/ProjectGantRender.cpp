// The picture of CProjectGant: the two-row date header, the day, week or
// month grid with weekends, holidays, today and the marked range, the
// calendar-week numbers and day loads, the rows with their bars, headlines,
// milestones, progress and selection, and last the link arrows. One render
// draws everything into the back buffer (or, when printing, into the given
// device context at a scale) and leaves behind what the hit tests and tool
// tips read: m_BarRects, m_HolidayTips, the day loads and m_LinkItems.
#include "CmnPch.h"
#include "ProjectGant.h"
#include "DateHelper.h"
#include "DrawTools.h"
#include "NoxMenu.h"
#include <math.h>

namespace {
const COleDateTimeSpan kOneDay(1, 0, 0, 0);

// The row cursor of entries whose shared row is not known yet.
const int kNoRow = -999999999;

bool IsWeekend(const COleDateTime& date)
{
    int w = date.GetDayOfWeek(); // 1 Sunday ... 7 Saturday
    return w == 1 || w == 7;
}

int WholeDay(const COleDateTime& date) { return (int)floor(date.m_dt); }

// The four fonts of a render, all Arial at the render's scale; the base
// font stays selected while the render runs.
struct CGantFonts
{
    explicit CGantFonts(double scale)
    {
        Make(base, -10 * scale, FW_NORMAL, true);
        Make(headline, -12 * scale, FW_BOLD, true);
        Make(percent, -12 * scale, FW_BOLD, false);
        Make(week, -60 * scale, 1000, true);
    }
    static void Make(CFont& font, double height, int weight, bool italic)
    {
        font.CreateFont((int)height, 0, 0, 0, weight, italic ? TRUE : FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                        OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS,
                        L"Arial");
    }
    CFont base, headline, percent, week;
};

// Selects a font for a while and puts the previous one back.
class CFontScope
{
public:
    CFontScope(CDC* dc, CFont* font) : m_pDC(dc), m_pOld(dc->SelectObject(font)) {}
    ~CFontScope()
    {
        if (m_pOld)
            m_pDC->SelectObject(m_pOld);
    }
    CFontScope(const CFontScope&) = delete;
    CFontScope& operator=(const CFontScope&) = delete;

private:
    CDC* m_pDC;
    CFont* m_pOld;
};

int TextWidth(CDC* dc, const CString& text) { return dc->GetTextExtent(text).cx; }

void Separator(CDC* dc, CPen* pen, int x, int y1, int y2)
{
    CPen* old = dc->SelectObject(pen);
    dc->MoveTo(x, y1);
    dc->LineTo(x, y2);
    dc->SelectObject(old);
}
} // namespace

// Everything a render works with, kept together so that the views and the
// rows share one set of measures.
struct CProjectGant::RENDER_STATE
{
    CDC* dc;
    double scale;
    int width;
    int height;
    int rh;  // header row height
    int dw;  // day width
    CPoint scroll;
    COleDateTime now;
    CPen headerPen;
    CGantFonts* fonts;
};

void CProjectGant::I_HeaderText(RENDER_STATE& rs, int x, int y, const CString& text, bool today)
{
    CDrawTools::ShadowText(rs.dc, x, y, text, m_Colors.crHeaderTextShadow,
                           today ? m_Colors.crTodayText : m_Colors.crHeaderText, m_Colors.bHeaderShadow ? 1 : 0,
                           true);
}

void CProjectGant::I_BarText(RENDER_STATE& rs, int x, int y, const CString& text)
{
    CDrawTools::ShadowText(rs.dc, x, y, text, m_Colors.crBarText, m_Colors.crBarTextShadow, 1,
                           m_Colors.bBarTextShadow);
}

void CProjectGant::I_MonthLabels(RENDER_STATE& rs, const COleDateTime& date, int x, bool yearAndName)
{
    CDC* dc = rs.dc;
    int year = date.GetYear(), month = date.GetMonth();
    int rh = rs.rh, dw = rs.dw;
    // This month: from x over its days, cut at the right edge.
    int span = CDateHelper::GetMonthDays(year, month) * dw;
    if (span > rs.width - x)
        span = rs.width - x;
    auto place = [&](const CString& text, int from, int room) {
        int tw = TextWidth(dc, text);
        return rs.width - from >= tw ? from + (room - tw) / 2 : from;
    };
    if (span > 0) {
        if (!yearAndName) {
            CString label;
            label.Format(L"%s %.4d", (LPCWSTR)m_strMonth[month - 1], year);
            int lx = place(label, x, span);
            if (x > 2 * dw)
                I_HeaderText(rs, lx - 1, 2, label, false);
            Separator(dc, &rs.headerPen, x, 0, rh);
        } else {
            CString yearText, name = m_strMonth[month - 1];
            yearText.Format(L"%d", year);
            if (x > 2 * dw) {
                I_HeaderText(rs, place(yearText, x, span) - 1, 2, yearText, false);
                I_HeaderText(rs, place(name, x, span) - 1, rh + 2, name, false);
            }
            Separator(dc, &rs.headerPen, x, 0, 2 * rh);
        }
    }
    // The month before: its visible part left of x.
    if (x <= 0)
        return;
    int prevYear = month == 1 ? year - 1 : year, prevMonth = month == 1 ? 12 : month - 1;
    int visible = CDateHelper::GetMonthDays(prevYear, prevMonth) * dw;
    if (visible > x)
        visible = x;
    auto before = [&](const CString& text) {
        int tw = TextWidth(dc, text);
        return visible >= tw ? x - visible + (visible - tw) / 2 : x - tw;
    };
    if (!yearAndName) {
        CString label;
        label.Format(L"%s %.4d", (LPCWSTR)m_strMonth[prevMonth - 1], prevYear);
        I_HeaderText(rs, before(label) - 1, 2, label, false);
    } else {
        CString yearText, name = m_strMonth[prevMonth - 1];
        yearText.Format(L"%d", prevYear);
        I_HeaderText(rs, before(yearText) - 1, 2, yearText, false);
        if (x > 2 * dw)
            I_HeaderText(rs, before(name) - 1, rh + 2, name, false);
    }
    Separator(dc, &rs.headerPen, x, 0, rh);
}

void CProjectGant::I_DayLoad(RENDER_STATE& rs, const COleDateTime& date, CRect cell, const CString& label)
{
    CDC* dc = rs.dc;
    m_Event.Reset();
    m_Event.dtDay = date;
    m_Event.dtDay.SetStatus(COleDateTime::valid);
    m_Event.nDayOfWeek = date.GetDayOfWeek();
    m_Event.fLoad = 0.0f;
    m_Event.dwKind = GANTEV_DAYLOAD;
    SendEvent(true);
    float load = m_Event.fLoad;
    if (!(load >= 0.0f)) // also a NaN answer
        load = 0.0f;
    if (load > 100.0f)
        load = 100.0f;
    int bar = (int)((float)cell.Height() * 0.01f * load);
    COLORREF colour;
    if (load >= 99.0f)
        colour = 0x6060FF;
    else if (load > 80.0f)
        colour = 0x60FFFF;
    else
        colour = (COLORREF)((((int)(255.0f - load)) & 0xFF) * 256 + 0x800080);
    if (bar > 0)
        dc->FillSolidRect(cell.left, cell.bottom - bar, rs.dw, bar, colour);
    int x0 = cell.left + (rs.dw - TextWidth(dc, label)) / 2;
    COLORREF old = dc->SetTextColor(RGB(255, 255, 255));
    dc->TextOut(x0 - 1, rs.rh + 1, label);
    dc->SetTextColor(RGB(0, 0, 0));
    dc->TextOut(x0, rs.rh + 2, label);
    dc->SetTextColor(old);
    if (load > 0.0f) {
        WORKLOAD w;
        w.nDay = WholeDay(date);
        w.fLoad = load;
        w.rc = cell;
        m_pWorkloads->Add(w);
    }
}

void CProjectGant::I_WeekNumber(RENDER_STATE& rs, const COleDateTime& date, int x)
{
    CDC* dc = rs.dc;
    CString text;
    text.Format(L"%d", GetCalendarWeek(date));
    CFontScope font(dc, &rs.fonts->week);
    int tw = TextWidth(dc, text);
    int tx = x - 5 * rs.dw + (5 * rs.dw - tw) / 2;
    int ty = rs.height - (int)(30 * rs.scale) - 2 * rs.rh - 5;
    if (ty < 2 * rs.rh + 10)
        ty = 2 * rs.rh + 10;
    COLORREF old = dc->SetTextColor(m_Colors.crWeekNumberOutline);
    for (int dx = 0; dx <= 2; ++dx)
        for (int dy = 0; dy <= 2; ++dy)
            dc->TextOut(tx + dx, ty + dy, text);
    dc->SetTextColor(m_Colors.crWeekNumber);
    dc->TextOut(tx + 1, ty + 1, text);
    dc->SetTextColor(old);
}

void CProjectGant::I_DrawDays(RENDER_STATE& rs, int dayCount)
{
    CDC* dc = rs.dc;
    const PROJECTGANT_COLORS& c = m_Colors;
    int rh = rs.rh, dw = rs.dw, width = rs.width, height = rs.height;
    bool holidays = (m_dwConfig & GANTCFG_HOLIDAYS) != 0;
    bool weekNumbers = (m_dwConfig & GANTCFG_WEEKNUMBERS) != 0;
    bool dayLoad = (m_dwConfig & GANTCFG_DAYLOAD) != 0;
    int limit = width + (weekNumbers ? 7 * dw : 0);
    int today = WholeDay(rs.now);
    for (int i = 0; i < dayCount; ++i) {
        int x = i * dw - rs.scroll.x;
        if (x > limit)
            break;
        if (x + dw < 0)
            continue;
        COleDateTime date = m_dtRangeStart + COleDateTimeSpan(i, 0, 0, 0);
        int dayOfWeek = date.GetDayOfWeek();
        if (x <= width) {
            bool marked = m_bMarkRange && !(date < m_dtMarkStart) && !(date > m_dtMarkEnd);
            CString name;
            bool holiday = holidays && IsFeiertag(date, &name);
            bool isToday = WholeDay(date) == today;
            CRect cell(x, rh, x + dw, 2 * rh - 1);
            int columnHeight = height - 2 * rh;
            auto column = [&](COLORREF colour) { dc->FillSolidRect(x, 2 * rh, dw, columnHeight, colour); };
            auto holidayTip = [&]() {
                PROJECTGANT_FEIERTAGTIPINFO tip;
                tip.rc = cell;
                tip.strText = name;
                m_HolidayTips.Add(tip);
            };
            if (m_nDisplayMode == DISP_MODE_WEEK || m_nDisplayMode == DISP_MODE_MONTH) {
                bool odd = m_nDisplayMode == DISP_MODE_WEEK ? (GetCalendarWeek(date) & 1) != 0
                                                            : (date.GetMonth() & 1) != 0;
                dc->FillSolidRect(&cell, odd ? c.crWeekendColumn : c.crBackground);
                if (holiday) {
                    holidayTip();
                    column(c.crHolidayColumn);
                } else if (IsWeekend(date)) {
                    column(m_bMarkRange ? c.crWeekendMarkColumn : c.crWeekendColumn);
                }
                if (isToday)
                    column(m_bMarkRange ? c.crTodayMarkColumn : c.crTodayColumn);
                if (m_nDisplayMode == DISP_MODE_WEEK) {
                    if (dayOfWeek == 1) {
                        CString text;
                        text.Format(L"%d", GetCalendarWeek(date));
                        I_HeaderText(rs, x - (8 * dw - TextWidth(dc, text)) / 2 - 1, rh + 2, text, false);
                    } else if (dayOfWeek == 2) {
                        Separator(dc, &rs.headerPen, x, rh, 2 * rh);
                    }
                    dc->FillSolidRect(x, 2 * rh, 1, columnHeight, c.crGrid);
                    if (date.GetDay() == 1)
                        I_MonthLabels(rs, date, x, false);
                } else if (date.GetDay() == 1) {
                    dc->FillSolidRect(x, 2 * rh, 1, columnHeight, c.crGrid);
                    I_MonthLabels(rs, date, x, true);
                }
                continue;
            }

            // The day view.
            if (holiday) {
                CNoxMenu::DrawGradient(dc, cell, true, c.crHolidayHead1, c.crHolidayHead2);
                holidayTip();
                if (marked)
                    column(c.crMarkColumn);
                column(c.crHolidayColumn);
            } else if (IsWeekend(date)) {
                if (marked) {
                    CNoxMenu::DrawGradient(dc, cell, true, c.crWeekendMarkHead1, c.crWeekendMarkHead2);
                    column(c.crWeekendMarkColumn);
                } else {
                    CNoxMenu::DrawGradient(dc, cell, true, c.crWeekendHead1, c.crWeekendHead2);
                    column(c.crWeekendColumn);
                }
            } else if (marked) {
                CNoxMenu::DrawGradient(dc, cell, true, c.crMarkHead1, c.crMarkHead2);
                column(c.crMarkColumn);
            }
            if (isToday) {
                if (marked) {
                    CNoxMenu::DrawGradient(dc, cell, true, c.crTodayMarkHead1, c.crTodayMarkHead2);
                    column(c.crTodayMarkColumn);
                } else {
                    CNoxMenu::DrawGradient(dc, cell, true, c.crTodayHead1, c.crTodayHead2);
                    column(c.crTodayColumn);
                }
            }
            CString label;
            label.Format(L"%d", date.GetDay());
            if (dayLoad)
                I_DayLoad(rs, date, cell, label);
            else
                I_HeaderText(rs, x + (dw - TextWidth(dc, label)) / 2 - 1, rh + 2, label, isToday);
            Separator(dc, &rs.headerPen, x, rh, 2 * rh);
            dc->FillSolidRect(x, 2 * rh, 1, columnHeight, c.crGrid);
            if (date.GetDay() == 1)
                I_MonthLabels(rs, date, x, false);
        }
        if (m_nDisplayMode != DISP_MODE_WEEK && m_nDisplayMode != DISP_MODE_MONTH && weekNumbers &&
            dayOfWeek == 7)
            I_WeekNumber(rs, date, x);
    }
}

void CProjectGant::I_Diamond(RENDER_STATE& rs, const PROJECTGANT_ENTRY& e, const CRect& bar)
{
    int s = bar.Height() & ~1;
    bool filled = (e.wStyle & GANTSTYLE_MILESTONEFILLED) != 0;
    CDrawTools::DrawDiamond(rs.dc, bar.right - (rs.dw + s) / 2, bar.top, s, s, e.crMilestone, 1, true,
                            filled ? e.crMilestone : RGB(255, 255, 255));
}

void CProjectGant::I_Fill(RENDER_STATE& rs, const PROJECTGANT_ENTRY& e, const CRect& r)
{
    if (e.wStyle & GANTSTYLE_GRADIENT)
        CNoxMenu::DrawGradient(rs.dc, r, true, e.crBar, e.crBarGradient);
    else
        rs.dc->FillSolidRect(&r, e.crBar);
    if (e.wStyle & GANTSTYLE_STRIPES)
        CDrawTools::DrawStripes(rs.dc, r, e.crStripes, 5, 10, 20);
}

void CProjectGant::I_DrawRows(RENDER_STATE& rs)
{
    CDC* dc = rs.dc;
    const PROJECTGANT_COLORS& c = m_Colors;
    int rh = rs.rh, dw = rs.dw, width = rs.width;
    HWND receiver = m_pEventReceiver ? m_pEventReceiver->GetSafeHwnd() : nullptr;
    bool notices = (m_dwConfig & GANTCFG_OWNERDRAW) && receiver;
    bool requests = (m_dwConfig & GANTCFG_OWNERDRAWONLY) && receiver;
    bool share = (m_dwConfig & GANTCFG_SHAREROWS) != 0;
    bool rowLines = (m_dwConfig & GANTCFG_ROWLINES) != 0;
    PROJECTGANT_OWNERDRAW draw;
    draw.pDC = dc;
    PROJECTGANT_EVENT record;
    record.pOwnerDraw = &draw;
    auto ownerDraw = [&](DWORD kind, int i, const CRect& r) {
        record.Reset();
        record.pOwnerDraw = &draw;
        record.dwKind = kind;
        record.nIndex = i;
        record.pEntry = &m_Items[i];
        draw.rc = r;
        draw.nWidth = r.Width();
        draw.nHeight = r.Height();
        ::SendMessageW(receiver, m_nEventMessage, 0, (LPARAM)&record);
    };

    CRgn clip;
    clip.CreateRectRgn(0, 2 * rh, width, rs.height);
    dc->SelectClipRgn(&clip);
    int count = m_Items.GetSize();
    if (share)
        for (int i = 0; i < count; ++i)
            m_Items[i].nRowY = kNoRow;
    m_BarRects.RemoveAll();
    m_BarRects.SetSize(count);
    int y = 2 * rh - rs.scroll.y;
    bool newRow = true;
    for (int i = 0; i < count; ++i) {
        PROJECTGANT_ENTRY& e = m_Items[i];
        m_BarRects[i].SetRectEmpty();
        if (rowLines && newRow)
            dc->FillSolidRect(0, y, width, 1, c.crGrid);
        int h = (int)((e.nRowHeight < 0 ? 20 : e.nRowHeight) * rs.scale);
        bool selected = IsItemSelected(i);
        bool ownRow = true;
        int rowTop = y;
        if (share) {
            e.nRowY = y;
            for (int k = count - 1; k >= 0; --k) {
                if (k == i || m_Items[k].strRowKey != e.strRowKey)
                    continue;
                if (IsItemSelected(k))
                    selected = true;
                if (m_Items[k].nRowY > kNoRow) {
                    e.nRowY = m_Items[k].nRowY;
                    rowTop = e.nRowY;
                    ownRow = false;
                    break;
                }
            }
        }

        if (e.bHeadline) {
            CRect r(0, rowTop, width, rowTop + h);
            I_Fill(rs, e, r);
            CBrush black(RGB(0, 0, 0));
            dc->FrameRect(&r, &black);
            CString text;
            text.Format(L"%s%s", (LPCWSTR)e.strText, (e.wStyle & GANTSTYLE_HIDDEN) ? L" (Ausgeblendet)" : L"");
            if (notices)
                ownerDraw(GANTEV_DRAWN, i, r);
            CFontScope font(dc, &rs.fonts->headline);
            int tx = (width - TextWidth(dc, text)) / 2;
            CDrawTools::ShadowText(dc, tx, rowTop + 1, text, e.crHeadlineShadow, e.crHeadlineText, 1,
                                   e.crHeadlineShadow != e.crHeadlineText);
            if (ownRow) {
                y += h;
                newRow = false;
            }
            continue;
        }
        if (m_bHideItemsOutOfRange && (e.dtEnd < m_dtRangeStart || e.dtStart > m_dtRangeEnd))
            continue;
        if (selected && ownRow) {
            int top = rowTop + (h >> 1) - (h >> 3);
            dc->FillSolidRect(0, top, width, h >> 2, c.crSelection1);
            dc->FillSolidRect(0, top + 1, width, (h >> 2) - 2, c.crSelection2);
        }

        CRect bar;
        bar.left = (e.dtStart - m_dtRangeStart).GetDays() * dw - rs.scroll.x;
        bar.right = ((e.dtEnd - m_dtRangeStart).GetDays() + 1) * dw - rs.scroll.x;
        if (e.nBarHeight >= 1 && e.nBarHeight < h) {
            int bh = (int)(e.nBarHeight * rs.scale);
            bar.top = rowTop + (h - bh) / 2;
            bar.bottom = bar.top + bh;
        } else {
            bar.top = rowTop;
            bar.bottom = rowTop + h;
        }
        m_BarRects[i] = bar;
        e.rcBar = bar;

        if (bar.Height() > 2) {
            if (requests) {
                ownerDraw(GANTEV_DRAWITEM, i, bar);
            } else {
                int labelLeft = bar.left, labelTop = bar.top;
                bool milestoneOnly = (e.wStyle & GANTSTYLE_MILESTONE) && (e.wStyle & GANTSTYLE_MILESTONEONLY);
                if (e.wStyle & GANTSTYLE_SUMMARY) {
                    int ah = bar.Height() - 1;
                    CDrawTools::DrawArrowDownSize(dc, bar.left, bar.top + 1, dw, ah, e.crBar);
                    CDrawTools::DrawArrowDownSize(dc, bar.right - dw, bar.top + 1, dw, ah, e.crBar);
                    dc->FillSolidRect(bar.left + dw / 2, bar.top + 1, bar.Width() - dw, ah / 4, e.crBar);
                    labelLeft += dw;
                    labelTop = bar.top + ah / 4;
                } else if (milestoneOnly) {
                    I_Diamond(rs, e, bar);
                    labelLeft += dw;
                } else {
                    I_Fill(rs, e, bar);
                    CBrush frame(c.crFrame);
                    dc->FrameRect(&bar, &frame);
                    if (e.wStyle & GANTSTYLE_PROGRESS) {
                        int p = (int)(bar.Height() * 0.34);
                        dc->FillSolidRect(bar.left, bar.bottom - p, bar.Width(), p, c.crWeekNumber);
                        dc->FillSolidRect(bar.left + 1, bar.bottom - p, (int)((bar.Width() - 2) * 0.01 * e.dProgress),
                                          p, e.crProgress);
                        CRect band(bar.left, bar.bottom - p, bar.right, bar.bottom);
                        dc->FrameRect(&band, &frame);
                        if (e.wStyle & GANTSTYLE_PERCENTTEXT) {
                            CString text;
                            text.Format(L"%d%%", (int)e.dProgress);
                            CFontScope font(dc, &rs.fonts->percent);
                            I_BarText(rs, bar.right + (int)(5 * rs.scale), bar.top, text);
                        }
                    }
                }
                if (notices)
                    ownerDraw(GANTEV_DRAWN, i, bar);
                int tx = labelLeft;
                if (rowLines) {
                    tx = bar.left + 2;
                } else {
                    int tw = TextWidth(dc, e.strText);
                    if (tx > width - tw)
                        tx = width - tw;
                    if (tx < 0)
                        tx = 0;
                }
                I_BarText(rs, tx, labelTop + 1, e.strText);
                if ((e.wStyle & GANTSTYLE_MILESTONE) && !(e.wStyle & GANTSTYLE_MILESTONEONLY))
                    I_Diamond(rs, e, bar);
            }
        }
        if (e.nLinkTo >= 0 && (e.wStyle & GANTSTYLE_LINK))
            m_LinkItems.Add(i);
        if (ownRow) {
            y += h;
            newRow = true;
        }
    }
    for (int k = m_LinkItems.GetSize() - 1; k >= 0; --k)
        I_DrawLinkLine(dc, rs.scale, m_LinkItems[k]);
    dc->SelectClipRgn(nullptr);
}

void CProjectGant::I_DrawLinkLine(CDC* dc, double scale, int index)
{
    if (!dc || index < 0 || index >= m_Items.GetSize())
        return;
    PROJECTGANT_ENTRY& source = m_Items[index];
    if (source.nLinkTo < 0 || source.nLinkTo >= m_Items.GetSize())
        return;
    PROJECTGANT_ENTRY& target = m_Items[source.nLinkTo];
    if (source.rcBar.Height() < 4 || target.rcBar.Height() < 4)
        return;
    int a = (int)(3 * scale);
    int yc = source.rcBar.CenterPoint().y, yt = target.rcBar.CenterPoint().y;
    int off = ((int)((target.nRowHeight - target.nBarHeight) * scale)) / 2 + (int)(target.nBarHeight * scale * 0.5);
    int ym = index < source.nLinkTo ? yc + off : yc - off;
    int sx = source.rcBar.right + 1, tx = target.rcBar.left;
    CPen pen(PS_SOLID, 1, m_Colors.crFrame);
    CPen* old = dc->SelectObject(&pen);
    POINT line[6] = {{sx, yc}, {sx + a, yc}, {sx + a, ym}, {tx - 2 * a, ym}, {tx - 2 * a, yt}, {tx - 1, yt}};
    dc->Polyline(line, 6);
    for (int k = 1; k <= a; ++k) {
        dc->MoveTo(tx - 1 - k, yt - k);
        dc->LineTo(tx - 1 - k, yt + k);
    }
    dc->SelectObject(old);
}

void CProjectGant::Render(double scale, CDC* pDC, int width, int height)
{
    CDC* dc = pDC;
    CPoint scroll = m_ptScroll;
    if (!dc) {
        if (!m_Canvas.GetSafeHdc())
            return;
        dc = &m_Canvas;
        scale = 1.0;
        width = m_nWidth;
        height = m_nHeight;
    } else {
        scroll.x = (int)(scroll.x * scale);
        scroll.y = (int)(scroll.y * scale);
    }
    if (!dc->GetSafeHdc())
        return;
    if (!m_pWorkloads)
        m_pWorkloads = new CNoxArray<WORKLOAD>();
    m_LinkItems.RemoveAll();
    CDateHelper::MakeDay(m_dtRangeStart, false);
    CDateHelper::MakeDay(m_dtRangeEnd, true);

    RENDER_STATE rs;
    rs.dc = dc;
    rs.scale = scale;
    rs.width = width;
    rs.height = height;
    rs.rh = (int)(m_nRowHeight * scale);
    // A scale that leaves no pixel for a day still draws one pixel a day.
    rs.dw = (int)(I_GetDayWidth() * scale);
    if (rs.dw < 1)
        rs.dw = 1;
    rs.scroll = scroll;
    int dayCount = (m_dtRangeEnd - m_dtRangeStart).GetDays();
    if (dayCount * rs.dw < width)
        dayCount += 1 + (width - dayCount * rs.dw) / rs.dw;

    int saved = dc->SaveDC();
    CGantFonts fonts(scale);
    rs.fonts = &fonts;
    dc->SelectObject(&fonts.base);
    dc->SetBkMode(TRANSPARENT);

    // The background and the two-row header band with its frames.
    dc->FillSolidRect(0, 0, width, height, m_Colors.crBackground);
    CRect band(0, 0, width, 2 * rs.rh);
    if (m_nDragItem >= 0)
        CNoxMenu::DrawGradient(dc, band, true, m_Colors.crHeaderDrag1, m_Colors.crHeaderDrag2);
    else
        CNoxMenu::DrawGradient(dc, band, true, m_Colors.crHeader1, m_Colors.crHeader2);
    {
        CBrush frame(m_Colors.crHeaderFrame);
        dc->FrameRect(&band, &frame);
        CRect upper(0, 0, width, rs.rh);
        dc->FrameRect(&upper, &frame);
    }
    m_HolidayTips.RemoveAll();
    m_pWorkloads->RemoveAll();
    rs.headerPen.CreatePen(PS_SOLID, 1, m_Colors.crHeaderFrame);
    rs.now = COleDateTime::GetCurrentTime();

    // The day-load queries go through the window's one event record; the
    // event that a handler is building around this render (a mouse move
    // while dragging, a cancelled drag) is put back afterwards, so that the
    // owner receives that event and not the last query.
    PROJECTGANT_EVENT pending = m_Event;
    I_DrawDays(rs, dayCount);
    m_Event = pending;
    I_DrawRows(rs);

    dc->RestoreDC(saved);
    if (!pDC && !m_bLockUpdate && GetSafeHwnd()) {
        CClientDC client(this);
        m_Canvas.Draw(&client, 0, 0);
    }
}

void CProjectGant::OnPaint()
{
    CPaintDC dc(this);
    if (m_Canvas.GetSafeHdc())
        m_Canvas.Draw(&dc, 0, 0);
    COLORREF window = ::GetSysColor(COLOR_WINDOW);
    dc.FillSolidRect(m_nCanvasWidth, m_nCanvasHeight, m_nVScrollWidth, m_nHScrollHeight, window);
    dc.FillSolidRect(m_nCanvasWidth, 0, m_nVScrollWidth, 2 * m_nRowHeight, window);
}
