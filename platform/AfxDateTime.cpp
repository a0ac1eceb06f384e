/*
 * Converts between calendar fields and OLE day numbers, and does arithmetic, ordering and rounding
 * on both dates and spans. Input fields are checked and turned into a day count from 1970, shifted
 * to OLE day 0 and encoded by FromLinear. Reading goes the other way: _I_Fields rounds to whole
 * seconds, splits off the day and rebuilds the calendar date. Comparisons and arithmetic first
 * pass dates through ToLinear, because raw negative values do not run in time order. The status
 * travels with the value, and an invalid operand outranks a null one in results.
 */
#include "AfxDateTime.h"
#include <math.h>

namespace {
const double kHalfSecond = 1.0 / 172800.0;
const long long kSecondsPerDay = 86400;

// Rounds the quotient down, where the built-in division truncates towards zero. One second before
// a day boundary must fall in the earlier day: FloorDiv(-1, 86400) is -1, while -1 / 86400 is 0.
long long FloorDiv(long long a, long long b)
{
    long long q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// Days from 1970-01-01 in the proleptic Gregorian calendar.
long long DaysFromCivil(long long y, int m, int d)
{
    // Years are counted from March, so January and February belong to the year before and the leap
    // day comes last. The month lengths from March onwards then fit one linear formula.
    y -= m <= 2 ? 1 : 0;
    long long era = FloorDiv(y, 400);
    long long yoe = y - era * 400;
    long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    // For 1970-01-01 the shifted year is 1969, so era is 4, yoe 369, doy 306 and doe 135080. 4 *
    // 146097 + 135080 is 719468, and subtracting that constant gives day 0.
    long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// Inverse of DaysFromCivil; the two must keep the same March-based year and the same 719468 shift.
void CivilFromDays(long long z, int* y, int* m, int* d)
{
    z += 719468;
    long long era = FloorDiv(z, 146097);
    long long doe = z - era * 146097;
    // The quotients take out the leap days before dividing by 365. On the last day of an era, doe
    // is 146096, and 146096 - 100 + 4 - 1 = 145999 gives year 399. Without the final term it would
    // be 146000 and give 400, one year too far.
    long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long long year = yoe + era * 400;
    long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Month index counted from March: doy 306 gives 1532 / 153 = 10, which the code below maps to
    // January.
    long long mp = (5 * doy + 2) / 153;
    *d = (int)(doy - (153 * mp + 2) / 5 + 1);
    *m = (int)(mp < 10 ? mp + 3 : mp - 9);
    *y = (int)(year + (*m <= 2 ? 1 : 0));
}

// Comes out as -25569. It has to be defined before the two limits below, which subtract it to
// become OLE day numbers.
const long long kEpochOffset = DaysFromCivil(1899, 12, 30); // OLE day 0 from 1970-01-01
const long long kFirstValidDay = DaysFromCivil(100, 1, 1) - kEpochOffset;
// Exclusive bound, 2958466: the first day that is no longer accepted.
const long long kPastLastValidDay = DaysFromCivil(10000, 1, 1) - kEpochOffset;

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Guards the table index; 0 days also means that no day number can match such a month.
    if (m < 1 || m > 12)
        return 0;
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

// The OLE value as a continuous day count (the fraction of a negative value
// counts forwards from midnight of its day).
double ToLinear(double dt)
{
    if (dt >= 0.0)
        return dt;
    // For -1.25, ceil gives -1 and the 0.25 is added forwards, so the result is -0.75. Values
    // between -1 and 0 land on day 0: -0.25 becomes 0.25, the same moment as plain 0.25.
    double day = ceil(dt);
    return day + (day - dt);
}

// Inverse of ToLinear: -0.75 has floor -1 and fraction 0.25, which is stored as -1.25.
double FromLinear(double linear)
{
    if (linear >= 0.0)
        return linear;
    double day = floor(linear);
    double fraction = linear - day;
    return fraction == 0.0 ? day : day - fraction;
}

// The cast truncates, so half a unit is added away from zero first: 1.5 gives 2 and -1.5 gives -2.
// The value must fit a long long.
long long RoundAway(double v) { return (long long)(v < 0.0 ? v - 0.5 : v + 0.5); }

// Whole seconds from OLE day 0, rounded to the nearest second.
long long SecondsOf(double dt) { return RoundAway(ToLinear(dt) * (double)kSecondsPerDay); }

bool InRange(double dt)
{
    // The coarse limits come first so that SecondsOf converts a number that fits an integer. NaN
    // is caught by being unequal to itself.
    if (!(dt == dt) || dt > 3.0e6 || dt < -7.0e5) // NaN or far out
        return false;
    long long s = SecondsOf(dt);
    // The limits apply to the rounded seconds, so a time less than half a second before the year
    // 10000 is refused rather than shown as a date in that year.
    return s >= kFirstValidDay * kSecondsPerDay && s < kPastLastValidDay * kSecondsPerDay;
}
} // namespace

// ---- COleDateTimeSpan ------------------------------------------------------------

COleDateTimeSpan::COleDateTimeSpan() : m_span(0.0), m_status(valid) {}
// Spans have no range check; the status is valid whatever the number.
COleDateTimeSpan::COleDateTimeSpan(double days) : m_span(days), m_status(valid) {}

COleDateTimeSpan::COleDateTimeSpan(LONG days, int hours, int minutes, int seconds) : m_span(0.0), m_status(valid)
{
    SetDateTimeSpan(days, hours, minutes, seconds);
}

// The parts are simply added up and need not be normalized: 1 day and 36 hours make 2.5 days, and
// negative parts subtract.
void COleDateTimeSpan::SetDateTimeSpan(LONG days, int hours, int minutes, int seconds)
{
    m_span = (double)days + ((double)hours + ((double)minutes + (double)seconds / 60.0) / 60.0) / 24.0;
    m_status = valid;
}

namespace {
// The getters all round the whole span first and split afterwards, so a carry reaches each part. A
// span 0.4 seconds short of a day is 86400 seconds: 1 day and 0 hours, not 23 hours.
long long SpanSeconds(double span) { return RoundAway(span * (double)kSecondsPerDay); }
} // namespace

LONG COleDateTimeSpan::GetDays() const { return (LONG)(SpanSeconds(m_span) / kSecondsPerDay); }
// The remainder keeps the sign of the span: -1.25 days is -108000 seconds, or -30 hours, which
// splits into -1 day and -6 hours.
LONG COleDateTimeSpan::GetHours() const { return (LONG)((SpanSeconds(m_span) / 3600) % 24); }
LONG COleDateTimeSpan::GetMinutes() const { return (LONG)((SpanSeconds(m_span) / 60) % 60); }
LONG COleDateTimeSpan::GetSeconds() const { return (LONG)(SpanSeconds(m_span) % 60); }

COleDateTimeSpan& COleDateTimeSpan::operator=(double days)
{
    m_span = days;
    m_status = valid;
    return *this;
}

namespace {
// The order of the tests sets the precedence: invalid with null gives invalid.
COleDateTimeSpan::DateTimeSpanStatus Combined(COleDateTimeSpan::DateTimeSpanStatus a,
                                              COleDateTimeSpan::DateTimeSpanStatus b)
{
    if (a == COleDateTimeSpan::invalid || b == COleDateTimeSpan::invalid)
        return COleDateTimeSpan::invalid;
    if (a == COleDateTimeSpan::null || b == COleDateTimeSpan::null)
        return COleDateTimeSpan::null;
    return COleDateTimeSpan::valid;
}
} // namespace

COleDateTimeSpan COleDateTimeSpan::operator+(const COleDateTimeSpan& other) const
{
    COleDateTimeSpan r(m_span + other.m_span);
    // The constructor has just set the status to valid, so the combined one must be written after
    // it. A result that is not valid carries 0.0.
    r.m_status = Combined(m_status, other.m_status);
    if (r.m_status != valid)
        r.m_span = 0.0;
    return r;
}

COleDateTimeSpan COleDateTimeSpan::operator-(const COleDateTimeSpan& other) const
{
    COleDateTimeSpan r(m_span - other.m_span);
    r.m_status = Combined(m_status, other.m_status);
    if (r.m_status != valid)
        r.m_span = 0.0;
    return r;
}

COleDateTimeSpan& COleDateTimeSpan::operator+=(const COleDateTimeSpan& other) { return *this = *this + other; }
COleDateTimeSpan& COleDateTimeSpan::operator-=(const COleDateTimeSpan& other) { return *this = *this - other; }

// Keeps the status, which lets date minus span be written as date plus the negated span without
// losing null or invalid.
COleDateTimeSpan COleDateTimeSpan::operator-() const
{
    COleDateTimeSpan r(-m_span);
    r.m_status = m_status;
    return r;
}

// Valid spans compare exactly, with no half-second tolerance as for dates. An invalid span equals
// nothing, not even itself, so != is true for it.
bool COleDateTimeSpan::operator==(const COleDateTimeSpan& other) const
{
    if (m_status == valid && other.m_status == valid)
        return m_span == other.m_span;
    return m_status == null && other.m_status == null;
}

bool COleDateTimeSpan::operator!=(const COleDateTimeSpan& other) const { return !(*this == other); }

bool COleDateTimeSpan::operator<(const COleDateTimeSpan& other) const
{
    return m_status == valid && other.m_status == valid && m_span < other.m_span;
}

bool COleDateTimeSpan::operator>(const COleDateTimeSpan& other) const
{
    return m_status == valid && other.m_status == valid && m_span > other.m_span;
}

// Two null spans satisfy this through ==, although neither < nor > holds for them.
bool COleDateTimeSpan::operator<=(const COleDateTimeSpan& other) const { return *this < other || *this == other; }
bool COleDateTimeSpan::operator>=(const COleDateTimeSpan& other) const { return *this > other || *this == other; }

// ---- COleDateTime ------------------------------------------------------------------

COleDateTime::COleDateTime() : m_dt(0.0), m_status(valid) {}
// Goes through the assignment so that the range check sets the status.
COleDateTime::COleDateTime(DATE value) : m_dt(0.0), m_status(valid) { *this = value; }

COleDateTime::COleDateTime(int year, int month, int day, int hour, int minute, int second)
    : m_dt(0.0), m_status(valid)
{
    SetDateTime(year, month, day, hour, minute, second);
}

COleDateTime::COleDateTime(const SYSTEMTIME& time) : m_dt(0.0), m_status(valid) { *this = time; }

COleDateTime& COleDateTime::operator=(DATE value)
{
    // An out-of-range number is kept and only marked invalid, whereas a failed SetDateTime resets
    // the value to 0.0.
    m_dt = value;
    m_status = InRange(value) ? valid : invalid;
    return *this;
}

// Milliseconds and wDayOfWeek of the source are ignored.
COleDateTime& COleDateTime::operator=(const SYSTEMTIME& time)
{
    SetDateTime(time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond);
    return *this;
}

COleDateTime COleDateTime::GetCurrentTime()
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    return COleDateTime(now);
}

int COleDateTime::SetDateTime(int year, int month, int day, int hour, int minute, int second)
{
    // The month test stands before DaysInMonth and short-circuits it. Second 60 is refused, so
    // leap seconds cannot be stored.
    bool ok = year >= 100 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
              day <= DaysInMonth(year, month) && hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 &&
              second >= 0 && second <= 59;
    if (!ok) {
        m_dt = 0.0;
        m_status = invalid;
        return 1;
    }
    long long days = DaysFromCivil(year, month, day) - kEpochOffset;
    double fraction = (double)(hour * 3600 + minute * 60 + second) / (double)kSecondsPerDay;
    // Day and time are joined on the linear scale and then encoded. 1899-12-29 06:00 is day -1
    // plus 0.25, so -0.75, stored as -1.25.
    m_dt = FromLinear((double)days + fraction);
    m_status = valid;
    return 0;
}

int COleDateTime::SetDate(int year, int month, int day) { return SetDateTime(year, month, day, 0, 0, 0); }
// Replaces the date as well; a previously set day is not kept.
int COleDateTime::SetTime(int hour, int minute, int second) { return SetDateTime(1899, 12, 30, hour, minute, second); }

// Shared reader behind the component getters and GetAsSystemTime. Each pointer may be null, and
// each one given is written even on failure, which is why the getters can pass an uninitialized
// variable.
bool COleDateTime::_I_Fields(int* year, int* month, int* day, int* hour, int* minute, int* second, int* dayOfWeek,
                             int* dayOfYear) const
{
    int y = -1, m = -1, d = -1, h = -1, mi = -1, s = -1, wd = -1, yd = -1;
    // The range is tested again because SetStatus and the public members can pair a valid status
    // with an unchecked number.
    bool ok = m_status == valid && InRange(m_dt);
    if (ok) {
        long long secs = SecondsOf(m_dt);
        // Seconds are rounded before the split, so 23:59:59.7 carries into the next day. FloorDiv
        // keeps the time of day within 0 to 86399: -1.25 gives -64800 seconds, day -1 and 21600
        // seconds, which is 06:00.
        long long days = FloorDiv(secs, kSecondsPerDay);
        long long tod = secs - days * kSecondsPerDay;
        long long unixDays = days + kEpochOffset;
        CivilFromDays(unixDays, &y, &m, &d);
        h = (int)(tod / 3600);
        mi = (int)(tod / 60 % 60);
        s = (int)(tod % 60);
        // The remainder can be as low as -6, so 7 is added before the Thursday offset. 1899-12-30
        // is day -25569 with remainder -5, and -5 + 7 + 4 = 6, Saturday.
        wd = (int)(((unixDays % 7) + 7 + 4) % 7); // 1970-01-01 was a Thursday
        yd = (int)(unixDays - DaysFromCivil(y, 1, 1)) + 1;
    }
    if (year) *year = y;
    if (month) *month = m;
    if (day) *day = d;
    if (hour) *hour = h;
    if (minute) *minute = mi;
    if (second) *second = s;
    if (dayOfWeek) *dayOfWeek = wd;
    if (dayOfYear) *dayOfYear = yd;
    return ok;
}

int COleDateTime::GetYear() const { int v; _I_Fields(&v, 0, 0, 0, 0, 0, 0, 0); return v; }
int COleDateTime::GetMonth() const { int v; _I_Fields(0, &v, 0, 0, 0, 0, 0, 0); return v; }
int COleDateTime::GetDay() const { int v; _I_Fields(0, 0, &v, 0, 0, 0, 0, 0); return v; }
int COleDateTime::GetHour() const { int v; _I_Fields(0, 0, 0, &v, 0, 0, 0, 0); return v; }
int COleDateTime::GetMinute() const { int v; _I_Fields(0, 0, 0, 0, &v, 0, 0, 0); return v; }
int COleDateTime::GetSecond() const { int v; _I_Fields(0, 0, 0, 0, 0, &v, 0, 0); return v; }

int COleDateTime::GetDayOfWeek() const
{
    int v;
    // Shifts the 0-based weekday to start at 1; testing the result first keeps the failure value
    // at -1 instead of 0.
    return _I_Fields(0, 0, 0, 0, 0, 0, &v, 0) ? v + 1 : -1;
}

int COleDateTime::GetDayOfYear() const { int v; _I_Fields(0, 0, 0, 0, 0, 0, 0, &v); return v; }

bool COleDateTime::GetAsSystemTime(SYSTEMTIME& time) const
{
    int y, m, d, h, mi, s, wd;
    // On failure the caller's structure is left untouched.
    if (!_I_Fields(&y, &m, &d, &h, &mi, &s, &wd, 0))
        return false;
    time.wYear = (WORD)y;
    time.wMonth = (WORD)m;
    time.wDay = (WORD)d;
    time.wHour = (WORD)h;
    time.wMinute = (WORD)mi;
    time.wSecond = (WORD)s;
    time.wDayOfWeek = (WORD)wd;
    time.wMilliseconds = 0;
    return true;
}

bool COleDateTime::operator==(const COleDateTime& other) const
{
    // The tolerance absorbs floating-point error, but it makes equality non-transitive: times 0.4
    // seconds apart are equal, while the first and third of such a chain are not.
    if (m_status == valid && other.m_status == valid)
        return fabs(ToLinear(m_dt) - ToLinear(other.m_dt)) < kHalfSecond;
    return m_status == null && other.m_status == null;
}

bool COleDateTime::operator!=(const COleDateTime& other) const { return !(*this == other); }

// No tolerance here, so two dates 0.4 seconds apart are ordered and also compare equal.
bool COleDateTime::operator<(const COleDateTime& other) const
{
    return m_status == valid && other.m_status == valid && ToLinear(m_dt) < ToLinear(other.m_dt);
}

bool COleDateTime::operator>(const COleDateTime& other) const
{
    return m_status == valid && other.m_status == valid && ToLinear(m_dt) > ToLinear(other.m_dt);
}

bool COleDateTime::operator<=(const COleDateTime& other) const { return *this < other || *this == other; }
bool COleDateTime::operator>=(const COleDateTime& other) const { return *this > other || *this == other; }

COleDateTime COleDateTime::operator+(const COleDateTimeSpan& span) const
{
    COleDateTime r;
    // A date with status error also gives invalid; the error value itself is not passed on.
    if (m_status == invalid || m_status == error || span.m_status == COleDateTimeSpan::invalid) {
        r.m_dt = 0.0;
        r.m_status = invalid;
        return r;
    }
    if (m_status == null || span.m_status == COleDateTimeSpan::null) {
        r.m_dt = 0.0;
        r.m_status = null;
        return r;
    }
    // Assigning a DATE runs the range check, so a sum beyond the year 9999 becomes invalid.
    r = (DATE)FromLinear(ToLinear(m_dt) + span.m_span);
    return r;
}

COleDateTime COleDateTime::operator-(const COleDateTimeSpan& span) const { return *this + (-span); }
COleDateTime& COleDateTime::operator+=(const COleDateTimeSpan& span) { return *this = *this + span; }
COleDateTime& COleDateTime::operator-=(const COleDateTimeSpan& span) { return *this = *this - span; }

COleDateTimeSpan COleDateTime::operator-(const COleDateTime& other) const
{
    COleDateTimeSpan r;
    if (m_status == invalid || m_status == error || other.m_status == invalid || other.m_status == error) {
        r.m_status = COleDateTimeSpan::invalid;
        return r;
    }
    if (m_status == null || other.m_status == null) {
        r.m_status = COleDateTimeSpan::null;
        return r;
    }
    // Day 0 minus 1899-12-29 18:00 is 0 - (-0.25), a quarter day; the raw values 0 and -1.75 would
    // give 1.75.
    r.m_span = ToLinear(m_dt) - ToLinear(other.m_dt);
    return r;
}
