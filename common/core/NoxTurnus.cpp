/*
 * Finds the dates of a recurring appointment by computing the k-th occurrence directly from the
 * start. GetNextEvent checks that the count suits the unit, gets a low index from _I_FirstIndex
 * and goes forward with _I_Occurrence until a date is at or after the wanted time. GetEvents
 * repeats this from one day after each hit. The two index methods rely on that count check and
 * must agree on what k means for each unit.
 */
#include "NoxTurnus.h"

namespace {
const long long kDay = 86400;
const long long kWeek = 604800;

// Rounds down where C++ division rounds toward zero: -1 second divided by a week gives -1, not 0.
// b must not be 0.
long long FloorDiv(long long a, long long b)
{
    long long q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// The date in month `monthIndex` (year * 12 + month - 1) on `day`, or on the
// month's last day when it is shorter; the start's time of day.
bool MonthDate(long long monthIndex, int day, const CNoxTime& start, CNoxTime& out)
{
    if (monthIndex < 0 || monthIndex >= 65536LL * 12)
        return false;
    int year = (int)(monthIndex / 12), month = (int)(monthIndex % 12) + 1;
    int last = CNoxTime::GetDaysInMonth(year, month);
    // The wanted day is passed in anew each time, so the shortening does not stick: January 31
    // monthly gives February 29, 2024, then March 31.
    if (day > last)
        day = last;
    return out.SetDateTime(year, month, day, start.GetHour(), start.GetMinute(), start.GetSecond());
}

long long MonthIndex(const CNoxTime& t) { return (long long)t.GetYear() * 12 + t.GetMonth() - 1; }
} // namespace

CNoxTurnus::CNoxTurnus() : m_nCount(0), m_Type(EACH_NONE) { m_End.SetInvalid(); }

CNoxTurnus::CNoxTurnus(const CNoxTurnus& other)
    : CNoxObject(), m_Start(other.m_Start), m_End(other.m_End), m_nCount(other.m_nCount), m_Type(other.m_Type),
      m_Title(other.m_Title)
{
}

CNoxTurnus& CNoxTurnus::operator=(const CNoxTurnus& other)
{
    m_Start = other.m_Start;
    m_End = other.m_End;
    m_nCount = other.m_nCount;
    m_Type = other.m_Type;
    m_Title = other.m_Title;
    return *this;
}

CNoxString CNoxTurnus::ToString() { return CNoxString("CNoxTurnus"); }
CNoxString CNoxTurnus::GetClass() { return CNoxString("CNoxTurnus"); }

int CNoxTurnus::_I_Occurrence(long long k, CNoxTime& out) const
{
    if (k < 0)
        return -1;
    const CNoxTime& s = m_Start;
    switch (m_Type) {
    case EACH_DAYS:
    case EACH_WEEKS: {
        long long step = (m_Type == EACH_DAYS ? kDay : kWeek) * (long long)m_nCount;
        return out.SetUnixTime(s.GetUnixTime() + k * step) ? 1 : -1;
    }
    case EACH_MONTHS:
        return MonthDate(MonthIndex(s) + k * m_nCount, s.GetDay(), s, out) ? 1 : -1;
    case EACH_YEAR:
        return MonthDate(MonthIndex(s) + k * 12, s.GetDay(), s, out) ? 1 : -1;
    case EACH_WEEKDAY: {
        // Days from the start to the first wanted weekday, 0 to 6; the + 7 keeps the remainder
        // from being negative. Start on a Wednesday (3), count 5: (5 - 3 + 7) % 7 = 2.
        long long first = s.GetUnixTime() + ((m_nCount - s.GetDayOfWeek() + 7) % 7) * kDay;
        return out.SetUnixTime(first + k * kWeek) ? 1 : -1;
    }
    case EACH_MONTHDAY:
        // Index 0 is the start's own month, so the date may lie before the start: January 20 with
        // day 5 gives January 5.
        return MonthDate(MonthIndex(s) + k, m_nCount, s, out) ? 1 : -1;
    case EACH_YEAR_MONTH:
        return MonthDate((long long)s.GetYear() * 12 + m_nCount - 1 + k * 12, s.GetDay(), s, out) ? 1 : -1;
    case EACH_MONTH_WEEKDAY: {
        // The count-th day of the start's weekday in the month; a month
        // without a fifth one has no occurrence.
        if (!MonthDate(MonthIndex(s) + k, 1, s, out))
            return -1;
        int first = out.GetDayOfWeek();
        // Second Tuesday of February 2024, which begins on a Thursday: 1 + (2 - 4 + 7) % 7 + 7 =
        // 13.
        int day = 1 + (s.GetDayOfWeek() - first + 7) % 7 + (m_nCount - 1) * 7;
        if (day > CNoxTime::GetDaysInMonth(out.GetYear(), out.GetMonth()))
            return 0;
        return out.SetDay(day) ? 1 : -1;
    }
    default:
        return -1;
    }
}

long long CNoxTurnus::_I_FirstIndex(const CNoxTime& from) const
{
    const CNoxTime& s = m_Start;
    long long k = 0;
    switch (m_Type) {
    case EACH_DAYS:
    case EACH_WEEKS: {
        long long step = (m_Type == EACH_DAYS ? kDay : kWeek) * (long long)m_nCount;
        k = FloorDiv(from.GetUnixTime() - s.GetUnixTime(), step);
        break;
    }
    case EACH_WEEKDAY:
        // Steps back one period. Too low an index costs one more try, while too high a one would
        // skip an occurrence.
        k = FloorDiv(from.GetUnixTime() - s.GetUnixTime(), kWeek) - 1;
        break;
    case EACH_MONTHS:
        k = FloorDiv(MonthIndex(from) - MonthIndex(s), m_nCount) - 1;
        break;
    case EACH_MONTHDAY:
    case EACH_MONTH_WEEKDAY:
        k = MonthIndex(from) - MonthIndex(s) - 1;
        break;
    case EACH_YEAR:
    case EACH_YEAR_MONTH:
        k = from.GetYear() - s.GetYear() - 1;
        break;
    default:
        break;
    }
    return k < 0 ? 0 : k;
}

CNoxTime CNoxTurnus::GetNextEvent(CNoxTime /*previous*/, CNoxTime from)
{
    CNoxTime none;
    none.SetInvalid();
    if (m_Type == EACH_ONCE)
        return m_Start >= from ? m_Start : none;

    // A count of 0 must not get past this check for days, weeks and months: it would make the
    // divisor in _I_FirstIndex 0.
    bool countOk;
    switch (m_Type) {
    case EACH_DAYS:
    case EACH_WEEKS:
    case EACH_MONTHS:
        countOk = m_nCount >= 1;
        break;
    case EACH_YEAR:
        countOk = true;
        break;
    case EACH_WEEKDAY:
        countOk = m_nCount >= 0 && m_nCount <= 6;
        break;
    case EACH_MONTHDAY:
        countOk = m_nCount >= 1 && m_nCount <= 31;
        break;
    case EACH_MONTH_WEEKDAY:
        countOk = m_nCount >= 1 && m_nCount <= 5;
        break;
    case EACH_YEAR_MONTH:
        countOk = m_nCount >= 1 && m_nCount <= 12;
        break;
    default:
        countOk = false;
        break;
    }
    if (!countOk || !m_Start.GetValid())
        return none;
    if (_I_HasEnd() && m_Start > m_End)
        return none;

    // A lower bound on the index, then forward; months without an occurrence
    // (a missing fifth weekday) are at most two in a row.
    CNoxTime cursor;
    for (long long k = _I_FirstIndex(from), tries = 0; tries < 64; ++k, ++tries) {
        int found = _I_Occurrence(k, cursor);
        if (found < 0)
            return none;
        if (found == 0)
            continue;
        // Dates rise with k, so once one reaches the end no later one can count. An occurrence
        // exactly at the end is left out.
        if (_I_HasEnd() && !(cursor < m_End))
            return none;
        if (cursor >= from)
            return cursor;
    }
    return none;
}

void CNoxTurnus::GetEvents(CNoxTime from, CNoxTime to, CNoxArray<CNoxTime>& events)
{
    events.RemoveAll();
    CNoxTime limit = to;
    if (_I_HasEnd() && m_End < to)
        limit = m_End;
    CNoxTime ev = GetNextEvent(from, from);
    while (ev.GetValid() && ev <= limit) {
        events.Add(ev);
        CNoxTime next = ev;
        // The search includes `from` itself, so without this step it would return the same date
        // forever.
        next.AddDays(1);
        ev = GetNextEvent(ev, next);
    }
}
