/*
 * Date arithmetic on COleDateTime: building and changing dates, calendar weeks, localised names,
 * range tests, work days, holidays and ISO text. A date carries its own status, and several
 * functions check it first and answer -1, 0, false or an empty list when it is not valid.
 * GetFeiertage widens its range to full days and passes it to GetProjectFeiertage, whose list can
 * then be given to GetWorkDays.
 */
#include "DateHelper.h"
#include "NoxFeiertage.h"
#include "StringHelper.h"
#include <math.h>

namespace {
// Days from 1970-01-01.
long long DayNumber(int year, int month, int day) { return CNoxTime(year, month, day).GetUnixTime() / 86400; }

// 0 = Sunday ... 6 = Saturday; -1 when not valid.
int Weekday(const COleDateTime& date)
{
    int w = date.GetDayOfWeek();
    return w < 1 ? -1 : w - 1;
}

// The whole-day part of the OLE value: the day itself, also before the base
// day, where the fraction counts forwards from midnight.
long long WholeDay(const COleDateTime& date) { return (long long)date.m_dt; }

// OLE day 0 (1899-12-30) was a Saturday.
int WeekdayOfOleDay(long long day) { return (int)(((day % 7) + 7 + 6) % 7); }

CString LocaleText(LCTYPE type)
{
    wchar_t buffer[21] = {0};
    GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, type, buffer, 20);
    return CString(buffer);
}

// The project chart's names, in its order (ids 1 to 13).
const wchar_t* const kProjectNames[CNoxFeiertage::FEIERTAG_COUNT] = {
    L"Ostersonntag",
    L"Ostermontag",
    L"Karfreitag",
    L"1. Weihnachtsfeiertag",
    L"2. Weihanchtsfeiertag", // the stored translation key is spelled so
    L"Neujahr",
    L"Heilige 3 K\u00f6nig",
    L"Tag der Arbeit",
    L"Christi Himmelfahrt",
    L"Pfingstmontag",
    L"Fronleichnam",
    L"Tag der Deutschen Einheit",
    L"Allerheiligen",
};
} // namespace

CDateHelper::FEIERTAG_INFO::FEIERTAG_INFO() : m_Date(0.0), m_bDayOff(false)
{
    m_Date.SetStatus(COleDateTime::invalid);
}

CDateHelper::FEIERTAG_INFO::FEIERTAG_INFO(COleDateTime date, CString name, bool dayOff)
    : m_strName(name), m_Date(date), m_bDayOff(dayOff)
{
}

COleDateTime CDateHelper::Now() { return COleDateTime::GetCurrentTime(); }

COleDateTime CDateHelper::Today()
{
    COleDateTime now = Now();
    return MakeDay(now, false);
}

COleDateTime CDateHelper::CreateInvalid()
{
    COleDateTime date(1900, 1, 1, 0, 0, 0);
    date.SetStatus(COleDateTime::invalid);
    return date;
}

COleDateTime CDateHelper::MakeDate(int year, int month, int day, bool endOfDay)
{
    return endOfDay ? COleDateTime(year, month, day, 23, 59, 59) : COleDateTime(year, month, day, 0, 0, 0);
}

// Changes the caller's date and also returns it. The status check keeps an invalid date invalid,
// as assigning a number would make it valid. trunc matters for days before 1899-12-30: -1.25 is
// 06:00 on 1899-12-29, and cutting towards zero gives -1, midnight of that day, where floor would
// give the day before.
COleDateTime CDateHelper::MakeDay(COleDateTime& date, bool endOfDay)
{
    if (endOfDay)
        date.SetDateTime(date.GetYear(), date.GetMonth(), date.GetDay(), 23, 59, 59);
    else if (date.GetStatus() == COleDateTime::valid)
        date = (DATE)trunc(date.m_dt);
    return date;
}

// The single-part setters rebuild the value from all six parts, so the new part meets the others
// as they stand: SetMonth(d, 2) on a 31st asks for 31 February.
void CDateHelper::SetYear(COleDateTime& d, int v)
{
    d.SetDateTime(v, d.GetMonth(), d.GetDay(), d.GetHour(), d.GetMinute(), d.GetSecond());
}
void CDateHelper::SetMonth(COleDateTime& d, int v)
{
    d.SetDateTime(d.GetYear(), v, d.GetDay(), d.GetHour(), d.GetMinute(), d.GetSecond());
}
void CDateHelper::SetDay(COleDateTime& d, int v)
{
    d.SetDateTime(d.GetYear(), d.GetMonth(), v, d.GetHour(), d.GetMinute(), d.GetSecond());
}
void CDateHelper::SetHour(COleDateTime& d, int v)
{
    d.SetDateTime(d.GetYear(), d.GetMonth(), d.GetDay(), v, d.GetMinute(), d.GetSecond());
}
void CDateHelper::SetMinute(COleDateTime& d, int v)
{
    d.SetDateTime(d.GetYear(), d.GetMonth(), d.GetDay(), d.GetHour(), v, d.GetSecond());
}
void CDateHelper::SetSecond(COleDateTime& d, int v)
{
    d.SetDateTime(d.GetYear(), d.GetMonth(), d.GetDay(), d.GetHour(), d.GetMinute(), v);
}
void CDateHelper::SetDate(COleDateTime& d, int year, int month, int day)
{
    d.SetDateTime(year, month, day, d.GetHour(), d.GetMinute(), d.GetSecond());
}
void CDateHelper::SetTime(COleDateTime& d, int hour, int minute, int second)
{
    d.SetDateTime(d.GetYear(), d.GetMonth(), d.GetDay(), hour, minute, second);
}

bool CDateHelper::IsLeapYear(int year) { return CNoxTime::IsLeapYear(year); }

bool CDateHelper::IsLeapYear(COleDateTime date)
{
    return date.GetStatus() == COleDateTime::valid && IsLeapYear(date.GetYear());
}

int CDateHelper::GetMonthDays(int year, int month)
{
    switch (month) {
    case 1: case 3: case 5: case 7: case 8: case 10: case 12:
        return 31;
    case 2:
        return IsLeapYear(year) ? 29 : 28;
    default:
        return 30;
    }
}

int CDateHelper::GetCalendarWeek(COleDateTime date)
{
    if (date.GetStatus() != COleDateTime::valid)
        return -1;
    int w = Weekday(date);
    long long day = DayNumber(date.GetYear(), date.GetMonth(), date.GetDay());
    // The Thursday of the date's week decides the year.
    CNoxTime thursday(date.GetYear(), date.GetMonth(), date.GetDay());
    // Sunday closes the week: w = 0 gives -3, Monday gives 3, Saturday -2.
    thursday.AddDays((7 - w) % 7 - 3);
    int jYear = thursday.GetYear();
    long long jan1 = DayNumber(jYear, 1, 1);
    // j - 3 is how far January 1 lies from the Monday of week 1. For Monday 2024-12-30 the
    // Thursday is 2025-01-02, so jYear is 2025 and the day is 2 before January 1, a Wednesday.
    // With Wednesday counted as 3, j is 5 and (-2 - 3 + 5) / 7 + 1 gives week 1.
    int j = (CNoxTime::GetDayOfWeek(jYear, 1, 1) + 2) % 7;
    return (int)((day - jan1 - 3 + j) / 7) + 1;
}

int CDateHelper::GetCalendarWeek(int year, int month, int day)
{
    return GetCalendarWeek(COleDateTime(year, month, day, 0, 0, 0));
}

int CDateHelper::GetNumberCalendarWeeksForYear(int year)
{
    // The last days of December can belong to week 1 of the next year. For 2024 the 31st and 30th
    // do, and the 29th gives 52; for 2020 the 31st gives 53 at once.
    for (int day = 31; day > 24; --day) {
        int week = GetCalendarWeek(year, 12, day);
        if (week != 1)
            return week;
    }
    return 52;
}

CString CDateHelper::GetMonthName(int month, bool full)
{
    if (month < 1 || month > 12)
        return CString();
    return LocaleText((full ? LOCALE_SMONTHNAME1 : LOCALE_SABBREVMONTHNAME1) + (month - 1));
}

CString CDateHelper::GetWeekdayName(int day, bool full)
{
    if (day < 0 || day > 6)
        return CString();
    // The locale lists Monday first.
    int index = day == 0 ? 6 : day - 1;
    return LocaleText((full ? LOCALE_SDAYNAME1 : LOCALE_SABBREVDAYNAME1) + index);
}

// Raw OLE values would mislead before 1899-12-30: -1.75 is 18:00 and -1.25 is 06:00 of the same
// day. A range that runs backwards matches nothing.
bool CDateHelper::Between(COleDateTime& date, COleDateTime& from, COleDateTime& to, bool inclusive)
{
    // Through the span, which counts days linearly also before the base day.
    double a = (date - from).GetTotalDays(), b = (to - date).GetTotalDays();
    return inclusive ? (a >= 0.0 && b >= 0.0) : (a > 0.0 && b > 0.0);
}

// Tests the ends of each range against the other; the last two tests are needed when range 2 lies
// wholly inside range 1. Ranges that only touch, such as 1 to 5 and 5 to 9, overlap only when
// inclusive is set.
bool CDateHelper::Overlap(COleDateTime& start1, COleDateTime& end1, COleDateTime& start2, COleDateTime& end2,
                          bool inclusive)
{
    return Between(start1, start2, end2, inclusive) || Between(end1, start2, end2, inclusive) ||
           Between(start2, start1, end1, inclusive) || Between(end2, start1, end1, inclusive);
}

bool CDateHelper::DateInRange(COleDateTime date, COleDateTime from, COleDateTime to)
{
    return from <= date && date <= to;
}

// Both end days count, and a range that runs backwards gives 0. Monday 2024-12-23 to Sunday
// 2024-12-29 with the 25th and 26th as days off gives 3: the 23rd, 24th and 27th. With working
// Saturdays it is 4.
int CDateHelper::GetWorkDays(COleDateTime from, COleDateTime to, FEIERTAG_LIST& holidays, bool saturdayIsWorkDay)
{
    if (from.GetStatus() != COleDateTime::valid || to.GetStatus() != COleDateTime::valid)
        return 0;
    long long first = WholeDay(from), last = WholeDay(to);
    int count = 0;
    for (long long day = first; day <= last; ++day) {
        int w = WeekdayOfOleDay(day);
        if (w == 0 || (w == 6 && !saturdayIsWorkDay))
            continue;
        bool off = false;
        for (int i = holidays.GetSize() - 1; i >= 0 && !off; --i) {
            const FEIERTAG_INFO& h = holidays[i];
            off = h.m_bDayOff && h.m_Date.GetStatus() == COleDateTime::valid && WholeDay(h.m_Date) == day;
        }
        if (!off)
            ++count;
    }
    return count;
}

// The list is cleared first, so invalid dates leave it empty. Entries come by year and then by id,
// not by date: Easter Sunday stands before Good Friday.
void CDateHelper::GetProjectFeiertage(FEIERTAG_LIST& list, COleDateTime from, COleDateTime to, bool withNames)
{
    list.RemoveAll();
    if (from.GetStatus() != COleDateTime::valid || to.GetStatus() != COleDateTime::valid)
        return;
    for (int year = from.GetYear(); year <= to.GetYear(); ++year) {
        for (int id = 1; id <= CNoxFeiertage::FEIERTAG_COUNT; ++id) {
            int month, day;
            CNoxFeiertage::GetFeiertagDate(year, id, &month, &day);
            COleDateTime date(year, month, day, 0, 0, 0);
            // The time of day takes part: a from at 10:00 would leave out a holiday on that same
            // day, which is dated 00:00.
            if (DateInRange(date, from, to))
                list.Add(FEIERTAG_INFO(date, withNames ? CString(kProjectNames[id - 1]) : CString(), true));
        }
    }
}

int CDateHelper::GetFeiertage(FEIERTAG_LIST& list, COleDateTime from, COleDateTime to, bool withNames)
{
    // The dates are passed by value, so MakeDay changes only these copies.
    MakeDay(from, false);
    MakeDay(to, true);
    GetProjectFeiertage(list, from, to, withNames);
    return list.GetSize();
}

// 2024-12-24 08:05:09 gives 20241224, 20241224080509, 2024-12-24 or 2024-12-24 08:05:09.
// FromIso8601 reads back only the two compact forms.
CString CDateHelper::ToIso8601(COleDateTime date, bool withTime, bool extended)
{
    int y = date.GetYear(), mo = date.GetMonth(), d = date.GetDay();
    int h = date.GetHour(), mi = date.GetMinute(), s = date.GetSecond();
    if (!withTime && !extended)
        return CStringHelper::Format(L"%.4d%.2d%.2d", y, mo, d);
    if (withTime && !extended)
        return CStringHelper::Format(L"%.4d%.2d%.2d%.2d%.2d%.2d", y, mo, d, h, mi, s);
    if (!withTime)
        return CStringHelper::Format(L"%.4d-%.2d-%.2d", y, mo, d);
    return CStringHelper::Format(L"%.4d-%.2d-%.2d %.2d:%.2d:%.2d", y, mo, d, h, mi, s);
}

COleDateTime CDateHelper::FromIso8601(CString text)
{
    text.Trim();
    COleDateTime result;
    auto num = [&text](int first, int count) { return CStringHelper::ToInt(text.Mid(first, count)); };
    // The length alone picks the form: 8 is a date, 14 a date and time, 6 a time on the OLE base
    // day. Other lengths, among them the 10 and 19 characters of the extended forms, end as
    // invalid.
    switch (text.GetLength()) {
    case 8:
        result.SetDateTime(num(0, 4), num(4, 2), num(6, 2), 0, 0, 0);
        break;
    case 14:
        result.SetDateTime(num(0, 4), num(4, 2), num(6, 2), num(8, 2), num(10, 2), num(12, 2));
        break;
    case 6:
        result.SetDateTime(1899, 12, 30, num(0, 2), num(2, 2), num(4, 2));
        break;
    default:
        result = (DATE)0.0;
        result.SetStatus(COleDateTime::invalid);
        break;
    }
    return result;
}
