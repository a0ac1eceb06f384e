// The holiday calendar of CProjectGant: the holidays of a range, the day
// test and the day-off arithmetic used when bars are placed and dragged.
// The holidays themselves come from the library's date helper, which keeps
// this chart's list (its names are translation keys, spelled as stored).
#include "CmnPch.h"
#include "ProjectGant.h"
#include "DateHelper.h"
#include <math.h>

namespace {
const double kHalfSecond = 1.0 / 172800.0;

// Whole days: the day value truncated toward zero and taken positive; the
// status stays.
COleDateTime WholeDay(COleDateTime date)
{
    date.m_dt = fabs(trunc(date.m_dt));
    return date;
}

bool IsWeekend(const COleDateTime& date)
{
    if (date.GetStatus() != COleDateTime::valid)
        return false;
    int w = date.GetDayOfWeek(); // 1 Sunday ... 7 Saturday
    return w == 1 || w == 7;
}

const COleDateTimeSpan kOneDay(1, 0, 0, 0);
} // namespace

void CProjectGant::GetFeiertage(CNoxArray<QOR_FEIERTAG>* pList, COleDateTime from, COleDateTime to, bool bNames)
{
    if (!pList)
        return;
    pList->RemoveAll();
    CDateHelper::FEIERTAG_LIST found;
    CDateHelper::GetProjectFeiertage(found, from, to, bNames);
    for (int i = 0; i < found.GetSize(); ++i) {
        QOR_FEIERTAG h;
        h.strName = found[i].m_strName;
        h.dtDate = found[i].m_Date;
        h.nFlags = 3;
        pList->Add(h);
    }
}

bool CProjectGant::IsFeiertag(COleDateTime& day, CString* pName)
{
    if (pName)
        pName->Empty();
    int last = m_nHolidayCount < m_Holidays.GetSize() ? m_nHolidayCount : m_Holidays.GetSize();
    for (int i = last - 1; i >= 0; --i) {
        const QOR_FEIERTAG& h = m_Holidays[i];
        if (h.dtDate.GetStatus() == COleDateTime::valid && fabs(h.dtDate.m_dt - day.m_dt) < kHalfSecond) {
            if (pName)
                *pName = h.strName;
            return true;
        }
    }
    return false;
}

bool CProjectGant::I_IsDayOff(COleDateTime& day, bool weekends, bool holidayFirst)
{
    if (holidayFirst)
        return IsFeiertag(day, nullptr) || (weekends && IsWeekend(day));
    // Weekend days, when they count, are days off without asking the list.
    if (weekends && IsWeekend(day))
        return true;
    return IsFeiertag(day, nullptr);
}

int CProjectGant::GetFeiertageInRange(COleDateTime from, COleDateTime to, bool bWeekends)
{
    from = WholeDay(from);
    to = WholeDay(to);
    int count = 0;
    while (from <= to) {
        if (I_IsDayOff(from, bWeekends, false)) {
            ++count;
            to += kOneDay;
        }
        from += kOneDay;
    }
    return count;
}

void CProjectGant::CalcFeiertagSpan(COleDateTime& start, COleDateTime& end)
{
    bool weekends = (m_dwConfig & GANTCFG_WEEKENDSOFF) != 0;
    while (start.GetStatus() == COleDateTime::valid && I_IsDayOff(start, weekends, true)) {
        start += kOneDay;
        end += kOneDay;
    }
    for (COleDateTime cursor = start; cursor <= end; cursor += kOneDay)
        if (I_IsDayOff(cursor, weekends, true))
            end += kOneDay;
}

int CProjectGant::GetWorkDays(COleDateTime from, COleDateTime to)
{
    from = WholeDay(from);
    to = WholeDay(to);
    if (from.GetStatus() != COleDateTime::valid || to.GetStatus() != COleDateTime::valid || from > to)
        return 0;
    bool weekends = (m_dwConfig & GANTCFG_WEEKENDSOFF) != 0;
    // Both ends count, as in the date helper: Monday to Friday are five days.
    int count = (to - from).GetDays() + 1;
    for (COleDateTime day = from; day <= to; day += kOneDay)
        if (I_IsDayOff(day, weekends, true))
            --count;
    return count < 0 ? 0 : count;
}

int CProjectGant::GetCalendarWeek(COleDateTime day) { return CDateHelper::GetCalendarWeek(day); }
