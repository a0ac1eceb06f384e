// The title and the month, week and day views of the calendar control. Each
// view paints into the control's canvas and fills the day records and the
// drawn-events list that clicks and tips read.
#include "CmnPch.h"
#include "NoxCalendarCtrl.h"
#include "DrawTools.h"
#include "StringHelper.h"

namespace {
const COLORREF SUNDAY_COLOUR = RGB(240, 64, 64);
const COLORREF SATURDAY_COLOUR = RGB(96, 32, 32);
const wchar_t* FACE = L"Arial";

// Works on the Unix time, so month and year ends need no special care: 86400 seconds after a time
// on October 31 fall on November 1.
CNoxTime AddSeconds(const CNoxTime& t, long long seconds)
{
    CNoxTime r(t);
    r.SetUnixTime(t.GetUnixTime() + seconds);
    return r;
}

// Ignores the time of day. That is needed because holidays are dated at 00:00, while the days
// compared with them carry noon or the display time's hour.
bool SameDate(const CNoxTime& a, const CNoxTime& b)
{
    return a.GetYear() == b.GetYear() && a.GetMonth() == b.GetMonth() && a.GetDay() == b.GetDay();
}

CString FormDate(const CNoxTime& t) { return CStringHelper::FormDate(t.ToOleDateTime(), L"DD.MM.YYYY"); }

CString Number(int n)
{
    CString text;
    text.Format(L"%d", n);
    return text;
}
} // namespace

void CNoxCalendarCtrl::_I_Frame(CDC* dc, const RECT& rect)
{
    // The same colour for both pairs of edges turns the 3D rectangle into a plain frame one pixel
    // wide.
    dc->Draw3dRect(&rect, m_Settings.Col_BorderColor, m_Settings.Col_BorderColor);
}

// Returns an index into m_Holidays, or -1. The search runs from the end, so of two entries on one
// date the later one in the list is found. The list has to be filled for the visible span first,
// as the month and week views do before their loops.
int CNoxCalendarCtrl::_I_FindHoliday(const CNoxTime& day)
{
    for (int i = m_Holidays.GetSize() - 1; i >= 0; --i)
        if (SameDate(m_Holidays[i].date, day))
            return i;
    return -1;
}

void CNoxCalendarCtrl::_I_Header(CDC* dc, CSize& size, CString text)
{
    // The font height follows the header: a header of 40 asks for -24, where the minus sign means
    // character height rather than cell height.
    CCanvasFont font(dc, FACE, (int)(m_nHeaderHeight * -0.6), FW_BOLD);
    dc->SetTextColor(m_Settings.Col_TextColor);
    int w = font.GetTextWidth(text);
    int h = font.GetFontHeight();
    int x = (size.cx - w) / 2;
    // Integer division rounds towards zero, which would put an overlong title half a pixel too far
    // right. With a width of 100 and a text of 105, -5 / 2 gives -2, and the step down makes it
    // -3.
    if (size.cx - w < 0 && (size.cx - w) % 2)
        --x; // halved rounding down
    dc->TextOut(x, 5, text);
    // Covers the text alone, not the whole header strip.
    m_TitleRect = CRect(x, 5, x + w, h + 5);
}

// Draws up to six rows of seven cells, from the Monday on or before the first of the month. Each
// cell gets its day record, background, names and number, and then as many event lines as fit.
// Drawn events are appended to m_DrawnEvents; the list is not emptied here.
void CNoxCalendarCtrl::_I_RenderMonthOverview(CDC* dc, CSize& size)
{
    const int top = m_nHeaderHeight;
    const CNoxTime& shown = m_DisplayTime;
    CString title;
    title.Format(L"%s %.4d", (LPCWSTR)GetMonthName(shown.GetMonth()), shown.GetYear());
    _I_Header(dc, size, title);

    int weeks = CNoxTime::GetWeeksInMonth(shown.GetYear(), shown.GetMonth());
    // Also keeps the row height below from being divided by zero.
    if (weeks < 1)
        return;
    // Kept as a fraction so that the rounding does not add up across the row. At a width of 840 a
    // column is 118.57, so the last one starts at 711 + 5 = 716; with whole columns of 118 it
    // would start at 713.
    double colW = (size.cx - 10) / 7.0;
    double rowH = (double)(size.cy - top - 6) / weeks;

    CNoxTime first(shown);
    // The day is set to the first before the Monday is looked up. For October 2024 that gives
    // Monday, September 30, in the first cell.
    first.SetDay(1);
    first = NoxCalendar::GetMonday(first);

    // From the first day's midnight: the holidays are dated at 00:00, and the
    // first shown day carries the display time's time of day.
    if (m_bHolidays)
        CNoxFeiertage::GetFeiertage(&m_Holidays, first.GetDateOnly(), AddSeconds(first, (long long)weeks * 604800),
                                    7);

    int cw = (int)colW, rh = (int)rowH;
    // A quarter of the smaller cell side, negative for character height. A cell of 118 by 90 gives
    // 90 >> 2 = 22, so F is -22. The other fonts derive from it: -44 for the day number, -11 for
    // events.
    int F = -((cw < rh ? cw : rh) >> 2);
    CCanvasFont base(dc, FACE, F, FW_BOLD);
    int hTp = base.GetFontHeight();
    int wTW = base.GetTextWidth(L"TW");

    CNoxTime day(first);
    for (int r = 0; r < weeks; ++r) {
        // The day is advanced by the inner loop and never reset, so each row goes on where the one
        // before ended.
        for (int c = 0; c < 7; ++c, day = AddSeconds(day, 86400)) {
            int rowTop = (int)(r * rowH) + top + 3;
            int x0 = (int)(c * colW) + 5;
            // The inset of two pixels on each side leaves a gap between neighbouring cells.
            CRect cell(x0 + 2, rowTop + 2, x0 + cw - 2, rowTop + rh - 2);
            INFORECT& record = m_DayRecords[r * 7 + c];
            record.rect = cell;
            // The record keeps the display time's time of day: with 08:00 shown, a click on
            // October 4 reports October 4, 08:00.
            record.time = day;

            bool inMonth = day.GetMonth() == shown.GetMonth();
            int weekday = day.GetDayOfWeek();
            COLORREF background = inMonth ? m_Settings.Col_ActiveArea : m_Settings.Col_InactiveArea;
            COLORREF nameColour =
                weekday == 0 ? SUNDAY_COLOUR : (weekday == 6 ? SATURDAY_COLOUR : m_Settings.Col_TextColor);
            if (!inMonth)
                nameColour = CDrawTools::DimColor(nameColour, 0.8);
            // Derived from the ordinary background, so it must come before today's colours replace
            // both values. That order also lets today win over the colours for days outside the
            // month.
            COLORREF numberColour = CDrawTools::DimColor(background, 1.3);
            if (m_bMarkToday && day.IsToday()) {
                background = m_Settings.Col_HighlightTextColor;
                numberColour = m_Settings.Col_MenuHighlightColor;
            }
            dc->FillSolidRect(&cell, background);

            CString dayName = GetDayName(weekday, true);
            int holiday = m_bHolidays ? _I_FindHoliday(day) : -1;
            if (holiday >= 0 && m_bHolidayNames) {
                CRect box(cell.left + 2, cell.top + 2, 0, 0);
                box.right = box.left + base.GetTextWidth(dayName) + 2;
                box.bottom = box.top + hTp - 4;
                dc->FillSolidRect(&box, m_Settings.Col_MenuPopupHighlight);
                _I_Frame(dc, box);
            }
            dc->SetTextColor(nameColour);
            dc->TextOut(cell.left + 2, cell.top, dayName);

            // Space kept free at the right end of the holiday name. In the first column it grows
            // to the width of the week number, so the two don't overlap.
            int margin = 5;
            if (c == 0) {
                CCanvasFont weekFont(dc, FACE, (int)(F * 0.7), FW_BOLD);
                CString week = Number(day.GetCalendarWeek());
                int w = weekFont.GetTextWidth(week);
                dc->SetTextColor(m_Settings.Col_TextColor);
                dc->TextOut(cell.right - w - 4, cell.top + 5, week);
                margin = w + 2;
            }
            {
                // The inner block ends this font's life before the holiday name and the events are
                // drawn. The extent has to be measured while it is selected.
                CCanvasFont numberFont(dc, FACE, F * 2, FW_BOLD);
                CString number = Number(day.GetDay());
                CSize extent = dc->GetTextExtent(number);
                dc->SetTextColor(numberColour);
                dc->TextOut(x0 + cw - extent.cx - 4, rowTop + rh - extent.cy, number);
            }
            if (holiday >= 0 && m_bHolidayNames) {
                CCanvasFont nameFont(dc, FACE, (int)(F * 0.3), FW_BOLD);
                CRect area(cell.left + wTW, cell.top + 5, cell.right - margin, cell.top + hTp);
                dc->SetTextColor(m_Settings.Col_TextColor);
                dc->DrawText(GetHolidayName(m_Holidays[holiday].id), &area,
                             DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
            }

            // Must run before m_DayEvents is read, since the list is used for one day at a time.
            _I_GetTurnus(day);
            CCanvasFont eventFont(dc, FACE, F / 2, FW_BOLD);
            int h = eventFont.GetFontHeight();
            int y = cell.top + hTp + 5;
            int count = m_DayEvents.GetSize();
            for (int k = 0; k < count; ++k) {
                TERMIN& termin = m_DayEvents[k];
                int remaining = count - k;
                CRect line(cell.left + 5, y, cell.right - 5, y + h);
                dc->FillSolidRect(&line, termin.colour);
                dc->SetTextColor(m_Settings.Col_TextColor);
                // When a further line would reach too far down and more than one event is left,
                // this line becomes the "+ n" line and n counts the current event too. With three
                // events and room for two lines, the first is drawn and the second line reads "+
                // 2". A last remaining event is drawn in any case.
                if (y + 2 * h > cell.bottom - h / 2 && remaining > 1) {
                    dc->FillSolidRect(&line, m_Settings.Col_MenuHighlightColor);
                    _I_Frame(dc, line);
                    CString more;
                    more.Format(L"+ %d", remaining);
                    dc->DrawText(more, &line, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
                    break;
                }
                dc->DrawText(termin.name, &line, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
                // The rectangle is set before Add, so the entry in m_DrawnEvents carries it. The
                // "+ n" line is not added and therefore belongs to no event.
                termin.rect = line;
                m_DrawnEvents.Add(termin);
                y += h + 3;
            }
        }
    }
}

// Draws seven columns from Monday to Sunday, each with a header box for name, date and holiday,
// and the day's events as blocks below it. Like the month view it fills one day record per day and
// appends to m_DrawnEvents.
void CNoxCalendarCtrl::_I_RenderWeekOverview(CDC* dc, CSize& size)
{
    const int top = m_nHeaderHeight;
    dc->FillSolidRect(0, 0, size.cx, size.cy, m_Settings.Col_MainBackground);
    dc->SetBkMode(TRANSPARENT);
    CString title;
    title = NoxCalendar::GetWeekTitle(m_DisplayTime, m_strWeekLabel);
    _I_Header(dc, size, title);

    CNoxTime monday = NoxCalendar::GetMonday(m_DisplayTime);
    // Days are stepped from noon, so every week record carries 12:00, and that is the time a click
    // beside an event reports.
    CNoxTime first(monday.GetYear(), monday.GetMonth(), monday.GetDay(), 12, 0, 0);
    if (m_bHolidays) // from Monday's midnight, not its noon: Easter and Whit Monday
        CNoxFeiertage::GetFeiertage(&m_Holidays, first.GetDateOnly(), AddSeconds(first, 604800), 7);

    // Whole pixels here: at a width of 840 the columns are 118 wide, and the remaining four pixels
    // stay free on the right.
    int colW = (size.cx - 10) / 7;
    CNoxTime day(first);
    for (int i = 0; i < 7; ++i, day = AddSeconds(day, 86400)) {
        int x = i * colW + 5;
        INFORECT& record = m_DayRecords[i];
        // The record starts at the top of the column, so the header box belongs to the day's area
        // as well.
        record.rect = CRect(x, top, x + colW, size.cy - 5);
        record.time = day;
        int holiday = m_bHolidays ? _I_FindHoliday(day) : -1;
        int weekday = day.GetDayOfWeek();

        COLORREF column = m_Settings.Col_ClientBackground;
        if (weekday == 0 || weekday == 6 || holiday >= 0)
            column = CDrawTools::DimColor(column, 0.8);
        CRect columnRect(x, top, x + colW, size.cy - 5);
        dc->FillSolidRect(&columnRect, column);
        _I_Frame(dc, columnRect);

        CRect headerBox(x, top, x + colW, 2 * top);
        dc->FillSolidRect(&headerBox, day.IsToday() ? m_Settings.Col_HighlightTextColor : m_Settings.Col_ActiveArea);
        _I_Frame(dc, headerBox);

        COLORREF nameColour =
            weekday == 0 ? SUNDAY_COLOUR : (weekday == 6 ? SATURDAY_COLOUR : m_Settings.Col_TextColor);
        dc->SetTextColor(nameColour);
        // Saves the state so that the clip to the header box, which cuts off overlong names, can
        // be undone before the events are drawn.
        int saved = dc->SaveDC();
        dc->IntersectClipRect(x, top, x + colW, 2 * top);
        {
            // The names are read from the locale again at each drawing.
            wchar_t buffer[64] = {};
            ::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDAYNAME1 + (weekday + 6) % 7, buffer, 64);
            // LOCALE_SDAYNAME1 is Monday, while weekday counts from Sunday as 0. (weekday + 6) % 7
            // turns Sunday into offset 6 and Monday into 0. The buffer starts zeroed, so a failed
            // call yields an empty name.
            CString name = CString(buffer).Left(20);
            // On a holiday the name is smaller, because a third line has to fit under the date.
            CCanvasFont nameFont(dc, FACE, holiday >= 0 ? -13 : -16, FW_BOLD);
            CSize extent = dc->GetTextExtent(name);
            int hName = extent.cy;
            dc->TextOut(x + (colW - extent.cx) / 2, top, name);
            CString date = FormDate(day);
            if (holiday < 0) {
                CSize dateExtent = dc->GetTextExtent(date);
                dc->TextOut(x + (colW - dateExtent.cx) / 2, top + hName, date);
            } else {
                CCanvasFont dateFont(dc, FACE, 12, FW_BOLD);
                CSize dateExtent = dc->GetTextExtent(date);
                int hDate = dateExtent.cy;
                dc->TextOut(x + (colW - dateExtent.cx) / 2, top - 1 + hName, date);
                // The holiday name gets whatever height is left between the date and the lower
                // edge of the header box.
                CRect area(x + 1, top - 1 + hName + hDate, x + colW - 2, 2 * top - 1);
                dc->DrawText(GetHolidayName(m_Holidays[holiday].id), &area,
                             DT_SINGLELINE | DT_CENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
            }
        }
        // The fonts of the block above have gone out of scope by now, so none of them is still in
        // use when the older state returns.
        dc->RestoreDC(saved);

        _I_GetTurnus(day);
        CCanvasFont eventFont(dc, FACE, 14, FW_BOLD);
        int y = 2 * top + 1;
        int count = m_DayEvents.GetSize();
        for (int k = 0; k < count; ++k) {
            TERMIN& termin = m_DayEvents[k];
            CNoxTime start = termin.time;
            CNoxTime end = termin.rotation ? termin.rotation->GetEventEnd(termin.event) : start;
            // The event's span is widened to whole dates, because day stands at noon. A shift from
            // 09:00 to 10:00 does not include noon, but 00:00 to 23:59:59 of its date does, so it
            // is shown.
            CNoxTime from(start.GetYear(), start.GetMonth(), start.GetDay(), 0, 0, 0);
            CNoxTime to(end.GetYear(), end.GetMonth(), end.GetDay(), 23, 59, 59);
            if (!(from <= day && day < to))
                continue;
            CRect block(x + 3, y, x + colW - 2, y + 17);
            // Blocks are 17 high in steps of 20. With a header of 40 and a column ending at 555, y
            // starts at 81 and 22 blocks fit; a further one, at 521, would end at 538, past the
            // limit of 535, and becomes the "+ n" line.
            if (block.bottom >= record.rect.bottom - 20) {
                dc->FillSolidRect(&block, m_Settings.Col_MenuHighlightColor);
                _I_Frame(dc, block);
                CString more;
                more.Format(L"+ %d", count - k);
                dc->DrawText(more, &block, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
                break;
            }
            termin.rect = block;
            m_DrawnEvents.Add(termin);
            dc->FillSolidRect(&block, termin.colour);
            dc->DrawText(termin.name, &block, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
            y += 20;
        }
    }
}

// Lists the shown day as rows of time slots with the hour at the left. Each slot becomes a day
// record, and an event is painted slot by slot over the rows it covers.
void CNoxCalendarCtrl::_I_RenderDayOverview(CDC* dc, CSize& size)
{
    const int top = m_nHeaderHeight;
    const CNoxTime& shown = m_DisplayTime;
    // A locale whose abbreviations end in a full stop gets no second one.
    CString weekday = GetDayName(shown.GetDayOfWeek(), true);
    weekday.TrimRight(L'.');
    CString title;
    // The precision without digits prints the day without a leading zero, as in "1.", while the
    // year is padded to four places.
    title.Format(L"%s. %.d. %s %.4d", (LPCWSTR)weekday, shown.GetDay(),
                 (LPCWSTR)GetMonthName(shown.GetMonth()), shown.GetYear());
    _I_Header(dc, size, title);

    _I_GetTurnus(shown);
    NoxCalendar::DaySlots slots;
    // Without a usable slot layout the view ends with the title, and no records or events are
    // added.
    if (!NoxCalendar::GetDaySlots(m_nFirstHour, m_nEndHour, size.cy, top, slots))
        return;

    CCanvasFont font(dc, FACE, (int)(slots.height * -0.5), FW_BOLD);
    int w0 = font.GetTextWidth(L"00:00 ");
    int x0 = w0 + 15;
    // Together with x0 this puts the right edge at size.cx - 30, whatever the width of the hour
    // labels.
    int wS = size.cx - 45 - w0;
    int y = top + 3;
    CNoxTime slot(shown.GetYear(), shown.GetMonth(), shown.GetDay(), m_nFirstHour, 0, 0);
    int lastEvent = -1;
    int k = 0;
    for (int hour = m_nFirstHour; hour < m_nEndHour; ++hour) {
        COLORREF row = m_Settings.Col_ActiveArea;
        if (hour % 2)
            row = CDrawTools::DimColor(row, 0.8);
        // The limit on k keeps the records within their array when the hours and slots would need
        // more.
        for (int s = 0; s < slots.perHour && k < DAY_RECORDS; ++s, ++k) {
            if (s == 0) {
                CString label;
                label.Format(L"%.2d:%.2d", hour, 0);
                dc->SetTextColor(m_Settings.Col_TextColor);
                dc->TextOut(15, y, label);
            }
            // One pixel taller than the step to the next row, so neighbouring slots share a frame
            // line.
            CRect rect(x0, y, x0 + wS, y + slots.height + 1);
            m_DayRecords[k].rect = rect;
            m_DayRecords[k].time = slot;
            dc->FillSolidRect(&rect, row);
            _I_Frame(dc, rect);

            for (int e = 0; e < m_DayEvents.GetSize(); ++e) {
                TERMIN& termin = m_DayEvents[e];
                CNoxTime end = termin.rotation ? termin.rotation->GetEventEnd(termin.event) : termin.time;
                // A slot belongs to an event when the slot's start lies within it, the end
                // excluded. With half-hour slots, 09:00 to 10:00 fills 09:00 and 09:30 but not
                // 10:00.
                if (!(termin.time <= slot && slot < end))
                    continue;
                // A copy is added for each slot, so an event over two slots stands twice in
                // m_DrawnEvents, each time with its own rectangle.
                TERMIN drawn = termin;
                drawn.rect = rect;
                m_DrawnEvents.Add(drawn);
                dc->FillSolidRect(&rect, termin.colour);
                {
                    // Only the sides are drawn here. Without a line across, consecutive slots of
                    // one event look like a single block.
                    CCanvasPen border(dc, m_Settings.Col_BorderColor, PS_SOLID, 1);
                    border.MoveTo(rect.left, rect.top);
                    border.LineTo(rect.left, rect.bottom);
                    border.MoveTo(rect.right - 1, rect.top);
                    border.LineTo(rect.right - 1, rect.bottom);
                }
                {
                    CCanvasPen under(dc, CDrawTools::DimColor(termin.colour, 0.8), PS_SOLID, 1);
                    under.MoveTo(rect.left, y + slots.height - 1);
                    under.LineTo(rect.right, y + slots.height - 1);
                }
                // The top border and the name appear only where the event number changes, so they
                // mark the event's first slot. The start value -1 matches no list index.
                if (termin.event != lastEvent) {
                    {
                        CCanvasPen border(dc, m_Settings.Col_BorderColor, PS_SOLID, 1);
                        border.MoveTo(rect.left, rect.top);
                        border.LineTo(rect.right, rect.top);
                    }
                    CRect text(x0 + 5, y, x0 + wS - 5, y + slots.height + 1);
                    dc->SetTextColor(m_Settings.Col_TextColor);
                    dc->DrawText(termin.name, &text, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
                }
                lastEvent = termin.event;
            }
            // Position and time advance together; the record of a slot is only right as long as
            // both move by one slot.
            y += slots.height;
            slot = AddSeconds(slot, slots.seconds);
        }
    }
}
