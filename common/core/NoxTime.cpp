/*
 * Keeps a date and time in two forms at once: calendar fields and a count of seconds from
 * 1970-01-01. The field setters check their input, store it and call _I_MUT to derive the seconds;
 * SetUnixTime goes the other way and derives the fields. Span arithmetic and AddDays work on the
 * seconds and let SetUnixTime carry into day, month and year, while AddMonths works on the fields.
 * Code that writes a field directly must call _I_MUT afterwards, because comparisons and
 * differences read only the seconds. Rejected input ends in SetInvalid.
 */
#include "NoxTime.h"
#include <time.h>

namespace {
long long FloorDiv(long long a, long long b)
{
    long long q = a / b;
    // C++ division truncates toward zero, so an inexact quotient of mixed signs is one too high:
    // -1 / 86400 gives 0 and becomes -1, the day before the epoch.
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// Leap days from year 1 up to and including year n.
long long LeapDaysThrough(long long n) { return FloorDiv(n, 4) - FloorDiv(n, 100) + FloorDiv(n, 400); }

const int kDaysBeforeMonth[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

// Days from 1970-01-01 to the date (negative before).
long long DaysSinceEpoch(int year, int month, int day)
{
    // Leap days are counted only through the previous year, since this year's own leap day matters
    // only from March on. For 1900-01-01 this is 365 * -70 + (460 - 477) = -25567.
    long long days = 365LL * (year - 1970) + (LeapDaysThrough(year - 1) - LeapDaysThrough(1969));
    // The month indexes the table unchecked, so callers must pass 1 to 12.
    days += kDaysBeforeMonth[month - 1];
    if (month > 2 && CNoxTime::IsLeapYear(year))
        ++days;
    return days + day - 1;
}

// Monday 0 ... Sunday 6.
int MondayOffset(int dayOfWeek) { return (dayOfWeek + 6) % 7; }
} // namespace

// ---- CNoxTimeSpan ------------------------------------------------------------------------

CNoxTimeSpan::CNoxTimeSpan() : m_nSeconds(0) {}
CNoxTimeSpan::CNoxTimeSpan(int hours, int minutes, int seconds) : m_nSeconds(0) { Set(hours, minutes, seconds); }
CNoxTimeSpan::CNoxTimeSpan(int days, int hours, int minutes, int seconds) : m_nSeconds(0)
{
    Set(days, hours, minutes, seconds);
}
CNoxTimeSpan::CNoxTimeSpan(const CNoxTimeSpan& other) : CNoxObject(), m_nSeconds(other.m_nSeconds) {}

CNoxTimeSpan& CNoxTimeSpan::operator=(const CNoxTimeSpan& other)
{
    m_nSeconds = other.m_nSeconds;
    return *this;
}

CNoxString CNoxTimeSpan::ToString()
{
    // Whole days are not printed: a span of 90061 seconds, one day and 01:01:01, shows as
    // 01:01:01.
    return CNoxString::FormatDirect("CNoxTimeSpan: %.2d:%.2d:%.2d", GetHours(), GetMinutes(), GetSeconds());
}

CNoxString CNoxTimeSpan::GetClass() { return CNoxString("CNoxTimeSpan"); }

void CNoxTimeSpan::Set(int hours, int minutes, int seconds)
{
    // The cast comes first so that the products are formed in 64 bits. Parts are not limited to
    // their usual range; 90 minutes simply carry into the total.
    m_nSeconds = ((long long)hours * 60 + minutes) * 60 + seconds;
}

void CNoxTimeSpan::Set(int days, int hours, int minutes, int seconds)
{
    m_nSeconds = (((long long)days * 24 + hours) * 60 + minutes) * 60 + seconds;
}

CNoxTimeSpan CNoxTimeSpan::operator+(const CNoxTimeSpan& other) const
{
    CNoxTimeSpan r(*this);
    r += other;
    return r;
}

CNoxTimeSpan CNoxTimeSpan::operator-(const CNoxTimeSpan& other) const
{
    CNoxTimeSpan r(*this);
    r -= other;
    return r;
}

CNoxTimeSpan& CNoxTimeSpan::operator+=(const CNoxTimeSpan& other)
{
    m_nSeconds += other.m_nSeconds;
    return *this;
}

CNoxTimeSpan& CNoxTimeSpan::operator-=(const CNoxTimeSpan& other)
{
    // The comparison comes before the subtraction, so 3 minutes less 5 minutes gives 0. The
    // shortfall is not remembered by later additions.
    m_nSeconds = other.m_nSeconds > m_nSeconds ? 0 : m_nSeconds - other.m_nSeconds;
    return *this;
}

// ---- CNoxTime: construction and state ------------------------------------------------------

CNoxTime::CNoxTime()
    : m_nDay(1), m_nMonth(1), m_nYear(1900), m_nHour(0), m_nMinute(0), m_nSecond(0), m_bValid(true),
      m_nUnixTime(0)
{
    // The seconds start at 0 only until this call derives them from the 1900 fields.
    _I_MUT();
}

CNoxTime::CNoxTime(bool now) : CNoxTime()
{
    if (now)
        Now();
}

// Delegating to the default constructor first gives the setters a complete valid value. SetDate
// does not raise the valid flag, so it relies on the true set there.
CNoxTime::CNoxTime(int year, int month, int day) : CNoxTime() { SetDate(year, month, day); }

CNoxTime::CNoxTime(int year, int month, int day, int hour, int minute, int second) : CNoxTime()
{
    SetDateTime(year, month, day, hour, minute, second);
}

CNoxTime::CNoxTime(COleDateTime time) : CNoxTime() { FromOleDateTime(time); }

CNoxTime::CNoxTime(const CNoxTime& other)
    : CNoxObject(), m_nDay(other.m_nDay), m_nMonth(other.m_nMonth), m_nYear(other.m_nYear),
      m_nHour(other.m_nHour), m_nMinute(other.m_nMinute), m_nSecond(other.m_nSecond), m_bValid(other.m_bValid),
      m_nUnixTime(other.m_nUnixTime)
{
}

// Takes the seconds and the flag along with the fields, so nothing has to be recomputed and an
// invalid value stays invalid.
CNoxTime& CNoxTime::operator=(const CNoxTime& other)
{
    m_nDay = other.m_nDay;
    m_nMonth = other.m_nMonth;
    m_nYear = other.m_nYear;
    m_nHour = other.m_nHour;
    m_nMinute = other.m_nMinute;
    m_nSecond = other.m_nSecond;
    m_bValid = other.m_bValid;
    m_nUnixTime = other.m_nUnixTime;
    return *this;
}

CNoxTime& CNoxTime::operator=(COleDateTime time)
{
    FromOleDateTime(time);
    return *this;
}

CNoxString CNoxTime::ToString()
{
    return CNoxString::FormatDirect("CNoxTime: %.4d.%.2d.%.2d %.2d:%.2d:%.2d", GetYear(), GetMonth(), GetDay(),
                                    GetHour(), GetMinute(), GetSecond());
}

CNoxString CNoxTime::GetClass() { return CNoxString("CNoxTime"); }

void CNoxTime::_I_MUT()
{
    // Falls back to January so that the month table is never indexed outside its 12 entries.
    int month = m_nMonth >= 1 && m_nMonth <= 12 ? m_nMonth : 1;
    long long days = DaysSinceEpoch(m_nYear, month, m_nDay);
    m_nUnixTime = ((days * 24 + m_nHour) * 60 + m_nMinute) * 60 + m_nSecond;
}

// Unlike SetInvalid, this ends with the same fields but with the valid flag true.
void CNoxTime::Reset() { SetDateTime(1900, 1, 1, 0, 0, 0); }

// Writes the fields directly instead of using the setters, which call this method themselves when
// they reject something. The result has the same seconds as a default value, so only the flag
// tells them apart.
void CNoxTime::SetInvalid()
{
    m_nYear = 1900;
    m_nMonth = 1;
    m_nDay = 1;
    m_nHour = m_nMinute = m_nSecond = 0;
    m_bValid = false;
    _I_MUT();
}

bool CNoxTime::SetDateTime(int year, int month, int day, int hour, int minute, int second)
{
    // The date must go in first because SetHour, SetMinute and SetSecond check the stored date.
    // The first rejected part stops the chain and has already reset everything, including a date
    // that was accepted.
    bool ok = SetDate(year, month, day) && SetTime(hour, minute, second);
    m_bValid = ok;
    return ok;
}

// Keeps the time of day. On success the valid flag stays as it was, so a value that was invalid
// needs SetDateTime or another method that sets the flag.
bool CNoxTime::SetDate(int year, int month, int day)
{
    if (!IsDateValid(year, month, day)) {
        SetInvalid();
        return false;
    }
    m_nYear = (WORD)year;
    m_nMonth = (BYTE)month;
    m_nDay = (BYTE)day;
    _I_MUT();
    return true;
}

bool CNoxTime::SetTime(int hour, int minute, int second)
{
    return SetHour(hour) && SetMinute(minute) && SetSecond(second);
}

bool CNoxTime::SetYear(int year)
{
    m_nYear = (WORD)year;
    _I_MUT();
    return true;
}

bool CNoxTime::SetMonth(int month)
{
    // The new month is judged against the day already stored: 30 January cannot become February.
    // Lower the day first, or use SetDate to change both together.
    if (month < 1 || month > 12 || m_nDay < 1 || m_nDay > GetDaysInMonth(m_nYear, month)) {
        SetInvalid();
        return false;
    }
    m_nMonth = (BYTE)month;
    _I_MUT();
    return true;
}

bool CNoxTime::SetDay(int day)
{
    if (m_nMonth < 1 || m_nMonth > 12 || day < 1 || day > GetDaysInMonth(m_nYear, m_nMonth)) {
        SetInvalid();
        return false;
    }
    m_nDay = (BYTE)day;
    _I_MUT();
    return true;
}

bool CNoxTime::SetHour(int hour)
{
    // The stored date is checked again because SetYear accepts a year without looking at the day,
    // which can leave 29 February in a common year.
    if (!IsDateValid(m_nYear, m_nMonth, m_nDay) || hour < 0 || hour > 23) {
        SetInvalid();
        return false;
    }
    m_nHour = (BYTE)hour;
    _I_MUT();
    return true;
}

bool CNoxTime::SetMinute(int minute)
{
    if (!IsDateValid(m_nYear, m_nMonth, m_nDay) || minute < 0 || minute > 59) {
        SetInvalid();
        return false;
    }
    m_nMinute = (BYTE)minute;
    _I_MUT();
    return true;
}

bool CNoxTime::SetSecond(int second)
{
    if (!IsDateValid(m_nYear, m_nMonth, m_nDay) || second < 0 || second > 59) {
        SetInvalid();
        return false;
    }
    m_nSecond = (BYTE)second;
    _I_MUT();
    return true;
}

// Splits the seconds into day and time of day, then turns the day number into a date. Success sets
// the valid flag; failure replaces the seconds stored at the start with those of the invalid
// value.
bool CNoxTime::SetUnixTime(long long seconds)
{
    m_nUnixTime = seconds;
    long long days = FloorDiv(seconds, 86400);
    // Floored days keep this within 0 to 86399 even before 1970: for -1 second the day is -1 and
    // the rest 86399, which is 23:59:59.
    long long secondsOfDay = seconds - days * 86400;

    // Civil date from the day count, counting years from March.
    long long z = days + 719468;
    // Day 0 is now 1 March of year 0, so a leap day falls at the end of its counting year. For
    // 1970-01-01, z is 719468, century becomes 19 and 25508 days remain.
    long long century = FloorDiv(4 * (z + 36525), 146097) - 1;
    z -= 36524 * century + FloorDiv(century, 4);
    // The same step for years within the century: 25508 gives 69, so the counting year is 1969 and
    // 306 days remain.
    long long yearOfCentury = FloorDiv(4 * (z + 366), 1461) - 1;
    long long year = 100 * century + yearOfCentury;
    z -= 365 * yearOfCentury + FloorDiv(yearOfCentury, 4);
    // Five months from March span 153 days, which makes month lengths a linear formula. Day 306
    // gives m = 10 and day 1.
    long long m = FloorDiv(5 * z + 2, 153);
    long long day = z - FloorDiv(153 * m + 2, 5) + 1;
    long long month = m + 3;
    // January and February close the counting year, so they belong to the next calendar year:
    // month 13 of 1969 becomes January 1970.
    if (month > 12) {
        month -= 12;
        year += 1;
    }

    int hour = (int)(secondsOfDay / 3600);
    int minute = (int)(secondsOfDay % 3600 / 60);
    int second = (int)(secondsOfDay % 60);
    // The year has to fit the 16-bit field before it is narrowed.
    if (year < 0 || year > 0xFFFF || !IsDateValid((int)year, (int)month, (int)day)) {
        SetInvalid();
        return false;
    }
    m_nYear = (WORD)year;
    m_nMonth = (BYTE)month;
    m_nDay = (BYTE)day;
    m_nHour = (BYTE)hour;
    m_nMinute = (BYTE)minute;
    m_nSecond = (BYTE)second;
    m_bValid = true;
    return true;
}

bool CNoxTime::SetBeginOfDay()
{
    // Passes the stored date through SetDate again, so a bad combination of fields is rejected
    // before the time changes.
    bool ok = SetDate(m_nYear, m_nMonth, m_nDay) && SetTime(0, 0, 0);
    m_bValid = ok;
    return ok;
}

bool CNoxTime::SetEndOfDay()
{
    bool ok = SetDate(m_nYear, m_nMonth, m_nDay) && SetTime(23, 59, 59);
    m_bValid = ok;
    return ok;
}

bool CNoxTime::Now()
{
    __time64_t now = _time64(nullptr);
    struct tm local = {};
    // The C library counts years from 1900 and months from 0.
    bool ok = _localtime64_s(&local, &now) == 0 && SetDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) &&
              SetTime(local.tm_hour, local.tm_min, local.tm_sec);
    // Needed when the conversion itself fails, since no setter has run then to reset the value.
    if (!ok)
        SetInvalid();
    m_bValid = ok;
    return ok;
}

// ---- calendar queries ---------------------------------------------------------------------------

bool CNoxTime::IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }
bool CNoxTime::IsLeapYear() const { return m_bValid && IsLeapYear(m_nYear); }

int CNoxTime::GetDaysInMonth(int year, int month)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return -1;
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

int CNoxTime::GetDaysInMonth() const { return GetDaysInMonth(m_nYear, m_nMonth); }

bool CNoxTime::IsDateValid(int year, int month, int day)
{
    return month >= 1 && month <= 12 && day >= 1 && day <= GetDaysInMonth(year, month);
}

int CNoxTime::GetDayOfWeek(int year, int month, int day)
{
    if (!IsDateValid(year, month, day))
        return -1;
    long long days = DaysSinceEpoch(year, month, day);
    // The remainder may be negative, so 7 is added before the Thursday offset: day -1 gives (-1 +
    // 7 + 4) % 7 = 3, a Wednesday.
    return (int)((days % 7 + 7 + 4) % 7); // 1970-01-01 was a Thursday
}

int CNoxTime::GetDayOfWeek() const { return GetDayOfWeek(m_nYear, m_nMonth, m_nDay); }

int CNoxTime::GetDayOfYear(int year, int month, int day)
{
    if (!IsDateValid(year, month, day))
        return -1;
    int n = kDaysBeforeMonth[month - 1] + day;
    if (month > 2 && IsLeapYear(year))
        ++n;
    return n;
}

int CNoxTime::GetDayOfYear() const { return m_bValid ? GetDayOfYear(m_nYear, m_nMonth, m_nDay) : -1; }

int CNoxTime::GetWeeksInMonth(int year, int month)
{
    int days = GetDaysInMonth(year, month);
    if (days < 0)
        return -1;
    // The offset is the number of empty cells before the 1st in a row that starts on Monday.
    int offset = MondayOffset(GetDayOfWeek(year, month, 1));
    // Adding 6 rounds up to whole rows. September 2024 has 30 days and starts on a Sunday: (30 + 6
    // + 6) / 7 = 6.
    return (days + offset + 6) / 7;
}

int CNoxTime::GetWeeksInMonth() const { return GetWeeksInMonth(m_nYear, m_nMonth); }

int CNoxTime::GetWeeksInYear(int year)
{
    // 53 weeks when the year begins on a Thursday, or on a Wednesday in a leap year.
    int jan1 = GetDayOfWeek(year, 1, 1);
    return jan1 == 4 || (jan1 == 3 && IsLeapYear(year)) ? 53 : 52;
}

int CNoxTime::GetWeeksinYear() const { return m_bValid ? GetWeeksInYear(m_nYear) : -1; }

int CNoxTime::GetCalendarWeek() const
{
    if (!m_bValid)
        return -1;
    int isoDay = MondayOffset(GetDayOfWeek()) + 1; // Monday 1 ... Sunday 7
    // The dividend is at least 1 - 7 + 10 = 4, so plain division is enough. Sunday 2021-01-03
    // gives (3 - 7 + 10) / 7 = 0 and falls into week 53 of 2020.
    int week = (GetDayOfYear(m_nYear, m_nMonth, m_nDay) - isoDay + 10) / 7;
    if (week < 1)
        return GetWeeksInYear(m_nYear - 1);
    // Monday 2024-12-30 gives (365 - 1 + 10) / 7 = 53, but 2024 has 52 weeks, so the day counts as
    // week 1 of 2025.
    if (week > GetWeeksInYear(m_nYear))
        return 1;
    return week;
}

bool CNoxTime::IsWeekend(bool saturdayToo) const
{
    int d = GetDayOfWeek();
    return d == 0 || (saturdayToo && d == 6);
}

bool CNoxTime::IsToday() { return IsToday(*this); }

// Compares with the local date, since Now fills the fields from local time. The valid flag plays
// no part.
bool CNoxTime::IsToday(CNoxTime& time)
{
    CNoxTime now(true);
    return now.m_nYear == time.m_nYear && now.m_nMonth == time.m_nMonth && now.m_nDay == time.m_nDay;
}

CNoxTime CNoxTime::GetDateOnly() const
{
    CNoxTime r(*this);
    r.m_nHour = r.m_nMinute = r.m_nSecond = 0;
    r._I_MUT();
    return r;
}

// Ranges from 0 to 86399 and forms the last five digits of ToNoxTimeCode.
int CNoxTime::GetTimeCodeOnly() const { return m_nHour * 3600 + m_nMinute * 60 + m_nSecond; }

// ---- arithmetic ------------------------------------------------------------------------------------

bool CNoxTime::Add(const CNoxTimeSpan& span) { return SetUnixTime(m_nUnixTime + span.GetTotalSeconds()); }
bool CNoxTime::Sub(const CNoxTimeSpan& span) { return SetUnixTime(m_nUnixTime - span.GetTotalSeconds()); }

// The result of Add is dropped here, so a caller has to look at GetValid to notice an overflow of
// the year range.
CNoxTime& CNoxTime::operator+=(const CNoxTimeSpan& span)
{
    Add(span);
    return *this;
}

CNoxTime& CNoxTime::operator-=(const CNoxTimeSpan& span)
{
    Sub(span);
    return *this;
}

CNoxTime CNoxTime::operator+(const CNoxTimeSpan& span) const
{
    CNoxTime r(*this);
    r.Add(span);
    return r;
}

CNoxTime CNoxTime::operator-(const CNoxTimeSpan& span) const
{
    CNoxTime r(*this);
    r.Sub(span);
    return r;
}

CNoxTimeSpan CNoxTime::operator-(const CNoxTime& other) const
{
    CNoxTimeSpan r;
    long long d = m_nUnixTime - other.m_nUnixTime;
    r.SetTotalSeconds(d < 0 ? -d : d);
    return r;
}

// Widened before multiplying, because 24856 days already exceed a 32-bit count of seconds.
bool CNoxTime::AddDays(int days) { return SetUnixTime(m_nUnixTime + (long long)days * 86400); }

bool CNoxTime::AddMonths(int months)
{
    int m = m_nMonth + months;
    int y = m_nYear;
    if (m < 1) {
        // Whole years to borrow so that m lands in 1 to 12. January 2024 less 13 months gives m =
        // -12, k = 2 and so December 2022.
        int k = (-m) / 12 + 1;
        y -= k;
        m += 12 * k;
    } else if (m > 12) {
        // Whole years to carry: m = 24 gives k = 1 and stays December, m = 25 gives k = 2 and
        // becomes January.
        int k = (m - 13) / 12 + 1;
        y += k;
        m -= 12 * k;
    }
    int last = GetDaysInMonth(y, m);
    // The day is cut while the old month is still set; otherwise SetMonth would reject 31 January
    // plus one month.
    if (m_nDay > last)
        SetDay(last);
    // The year must change before SetMonth, which checks the day against the stored year. From
    // 2023-12-31 plus two months, day 29 is accepted only because 2024 is already in place.
    m_nYear = (WORD)y;
    _I_MUT();
    return SetMonth(m);
}

bool CNoxTime::Between(const CNoxTime& from, const CNoxTime& to) const { return from <= *this && *this <= to; }

// ---- conversions and texts ------------------------------------------------------------------------------

COleDateTime CNoxTime::ToOleDateTime() const
{
    return COleDateTime(m_nYear, m_nMonth, m_nDay, m_nHour, m_nMinute, m_nSecond);
}

bool CNoxTime::FromOleDateTime(COleDateTime time)
{
    // A null status passes this test, but its parts are then rejected by SetDate.
    if (time.GetStatus() == COleDateTime::invalid) {
        SetInvalid();
        return false;
    }
    bool ok = SetDate(time.GetYear(), time.GetMonth(), time.GetDay()) &&
              SetTime(time.GetHour(), time.GetMinute(), time.GetSecond());
    m_bValid = ok;
    return ok;
}

// The fields sit in falling weight, so codes sort in time order. 2024-05-06 12:34:56 gives
// 20240506 and 45296, together 2024050645296.
unsigned long long CNoxTime::ToNoxTimeCode() const
{
    unsigned long long date = ((unsigned long long)m_nYear * 100 + m_nMonth) * 100 + m_nDay;
    return date * 100000ULL + (unsigned long long)GetTimeCodeOnly();
}

bool CNoxTime::FromNoxTimeCode(unsigned long long code)
{
    int secondsOfDay = (int)(code % 100000ULL);
    unsigned long long date = code / 100000ULL;
    int day = (int)(date % 100);
    int month = (int)(date / 100 % 100);
    unsigned long long year = date / 10000;
    // The low five digits can reach 99999; from 86400 on the hour becomes 24 or more and SetHour
    // rejects it.
    bool ok = year <= 0xFFFF && SetDate((int)year, month, day) &&
              SetTime(secondsOfDay / 3600, secondsOfDay / 60 % 60, secondsOfDay % 60);
    // A year above 0xFFFF skips both setters, so the reset has to happen here.
    if (!ok)
        SetInvalid();
    m_bValid = ok;
    return ok;
}

bool CNoxTime::FromString(CNoxString& text, CNoxString mask)
{
    // The order matches the arguments of SetDateTime. Case matters in the mask: M is the month and
    // m the minute.
    static const char letters[6] = {'Y', 'M', 'D', 'h', 'm', 's'};
    int v[6];
    for (int i = 0; i < 6; ++i)
        v[i] = (int)text.GetMaskedString(mask, letters[i], true).ToInt64();
    return SetDateTime(v[0], v[1], v[2], v[3], v[4], v[5]);
}

namespace {
CNoxString LocaleText(LCTYPE type)
{
    wchar_t buffer[20] = {0};
    // The call gives 0 on failure, also when the name does not fit the buffer, and the caller then
    // gets an empty text.
    if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, type, buffer, 20) <= 0)
        return CNoxString();
    buffer[19] = 0;
    return CNoxString(buffer, CP_ACP);
}
} // namespace

CNoxString CNoxTime::GetWeekdayName(int day, bool abbreviated)
{
    if (day < 0 || day > 6)
        return CNoxString();
    // The locale lists Monday first.
    int index = day == 0 ? 6 : day - 1;
    // The name constants are consecutive, so the index is simply added: Sunday, day 0, reaches the
    // seventh name.
    return LocaleText((abbreviated ? LOCALE_SABBREVDAYNAME1 : LOCALE_SDAYNAME1) + index);
}

CNoxString CNoxTime::GetMonthName(int month, bool abbreviated)
{
    if (month < 1 || month > 12)
        return CNoxString();
    return LocaleText((abbreviated ? LOCALE_SABBREVMONTHNAME1 : LOCALE_SMONTHNAME1) + (month - 1));
}

unsigned long long CNoxTime::GetMilliSecondsTick()
{
    // Seconds and milliseconds from the same snapshot, so that the tick never
    // runs backwards at a second boundary.
    SYSTEMTIME now;
    GetLocalTime(&now);
    CNoxTime t(now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond);
    // The seconds are local time counted as if universal, so the tick should be compared with
    // other local ticks and not with true UTC stamps.
    return (unsigned long long)t.GetUnixTime() * 1000ULL + now.wMilliseconds;
}
