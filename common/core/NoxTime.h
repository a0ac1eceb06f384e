// CNoxTime and CNoxTimeSpan: the framework's date-and-time value and duration.
//
// No time zone is applied anywhere: the fields are what the caller stores
// (Now stores local time) and the unix seconds are computed from the fields
// as if they were universal time, in the proleptic Gregorian calendar.
#pragma once
#include "NoxString.h"

class CMN_API CNoxTimeSpan : public CNoxObject
{
public:
    CNoxTimeSpan();
    CNoxTimeSpan(int hours, int minutes, int seconds);
    CNoxTimeSpan(int days, int hours, int minutes, int seconds);
    CNoxTimeSpan(const CNoxTimeSpan& other);
    CNoxTimeSpan& operator=(const CNoxTimeSpan& other);

    CNoxString ToString() override;
    CNoxString GetClass() override;

    void Set(int hours, int minutes, int seconds);
    void Set(int days, int hours, int minutes, int seconds);
    void SetTotalSeconds(long long seconds) { m_nSeconds = seconds; }
    long long GetTotalSeconds() const { return m_nSeconds; }

    // Parts keep the sign of the count.
    int GetSeconds() const { return (int)(m_nSeconds % 60); }
    int GetTotalMinutes() const { return (int)(m_nSeconds / 60); }
    int GetMinutes() const { return (int)((m_nSeconds / 60) % 60); }
    int GetTotalHours() const { return (int)(m_nSeconds / 3600); }
    int GetHours() const { return (int)((m_nSeconds / 3600) % 24); }
    int GetDays() const { return (int)(m_nSeconds / 86400); }
    void Reset() { m_nSeconds = 0; }

    // Subtraction never goes below 0: a larger right operand gives 0.
    CNoxTimeSpan operator+(const CNoxTimeSpan& other) const;
    CNoxTimeSpan operator-(const CNoxTimeSpan& other) const;
    CNoxTimeSpan& operator+=(const CNoxTimeSpan& other);
    CNoxTimeSpan& operator-=(const CNoxTimeSpan& other);

private:
    long long m_nSeconds;
};

class CMN_API CNoxTime : public CNoxObject
{
public:
    // 1900-01-01 00:00:00, valid.
    CNoxTime();
    explicit CNoxTime(bool now);
    CNoxTime(int year, int month, int day);
    CNoxTime(int year, int month, int day, int hour, int minute, int second);
    CNoxTime(COleDateTime time);
    CNoxTime(const CNoxTime& other);
    CNoxTime& operator=(const CNoxTime& other);
    CNoxTime& operator=(COleDateTime time);

    CNoxString ToString() override;
    CNoxString GetClass() override;

    // State. Every setter that rejects its input leaves the invalid value
    // (1900-01-01 00:00:00, valid flag false) and returns false.
    void Reset();
    void SetInvalid();
    bool GetValid() const { return m_bValid; }
    int GetYear() const { return m_nYear; }
    int GetMonth() const { return m_nMonth; }
    int GetDay() const { return m_nDay; }
    int GetHour() const { return m_nHour; }
    int GetMinute() const { return m_nMinute; }
    int GetSecond() const { return m_nSecond; }
    long long GetUnixTime() const { return m_nUnixTime; }

    bool SetDateTime(int year, int month, int day, int hour, int minute, int second);
    bool SetDate(int year, int month, int day);
    bool SetTime(int hour, int minute, int second);
    bool SetYear(int year);
    bool SetMonth(int month);
    bool SetDay(int day);
    bool SetHour(int hour);
    bool SetMinute(int minute);
    bool SetSecond(int second);
    bool SetUnixTime(long long seconds);
    bool SetBeginOfDay();
    bool SetEndOfDay();
    bool Now();

    // Calendar queries; the static forms give -1 (or false) for an invalid date.
    static bool IsLeapYear(int year);
    bool IsLeapYear() const;
    static int GetDaysInMonth(int year, int month);
    int GetDaysInMonth() const;
    static bool IsDateValid(int year, int month, int day);
    // 0 = Sunday ... 6 = Saturday.
    static int GetDayOfWeek(int year, int month, int day);
    int GetDayOfWeek() const;
    static int GetDayOfYear(int year, int month, int day);
    int GetDayOfYear() const;
    // Monday-based week rows that the month touches.
    static int GetWeeksInMonth(int year, int month);
    int GetWeeksInMonth() const;
    // ISO 8601 week number and week count of the year.
    int GetCalendarWeek() const;
    static int GetWeeksInYear(int year);
    int GetWeeksinYear() const;
    bool IsWeekend(bool saturdayToo) const;
    bool IsToday();
    static bool IsToday(CNoxTime& time);
    CNoxTime GetDateOnly() const;
    int GetTimeCodeOnly() const;

    // Arithmetic on the unix seconds; comparisons ignore the valid flag.
    bool Add(const CNoxTimeSpan& span);
    bool Sub(const CNoxTimeSpan& span);
    CNoxTime& operator+=(const CNoxTimeSpan& span);
    CNoxTime& operator-=(const CNoxTimeSpan& span);
    CNoxTime operator+(const CNoxTimeSpan& span) const;
    CNoxTime operator-(const CNoxTimeSpan& span) const;
    // Absolute difference.
    CNoxTimeSpan operator-(const CNoxTime& other) const;
    bool AddDays(int days);
    // The day is first cut to the last day of the target month.
    bool AddMonths(int months);
    bool operator==(const CNoxTime& other) const { return m_nUnixTime == other.m_nUnixTime; }
    bool operator<(const CNoxTime& other) const { return m_nUnixTime < other.m_nUnixTime; }
    bool operator<=(const CNoxTime& other) const { return m_nUnixTime <= other.m_nUnixTime; }
    bool operator>(const CNoxTime& other) const { return m_nUnixTime > other.m_nUnixTime; }
    bool operator>=(const CNoxTime& other) const { return m_nUnixTime >= other.m_nUnixTime; }
    bool Between(const CNoxTime& from, const CNoxTime& to) const;

    // Conversions and texts.
    COleDateTime ToOleDateTime() const;
    bool FromOleDateTime(COleDateTime time);
    // ((year * 100 + month) * 100 + day) * 100000 + seconds of the day.
    unsigned long long ToNoxTimeCode() const;
    bool FromNoxTimeCode(unsigned long long code);
    // The mask marks the positions of Y, M, D, h, m and s in the text.
    bool FromString(CNoxString& text, CNoxString mask);
    // Names in the user's locale; empty for a day outside 0 to 6 or a
    // month outside 1 to 12.
    static CNoxString GetWeekdayName(int day, bool abbreviated);
    static CNoxString GetMonthName(int month, bool abbreviated);
    // Unix seconds of the local time * 1000 plus its milliseconds.
    static unsigned long long GetMilliSecondsTick();

protected:
    // Recomputes the unix seconds from the fields.
    void _I_MUT();

private:
    BYTE m_nDay;
    BYTE m_nMonth;
    WORD m_nYear;
    BYTE m_nHour;
    BYTE m_nMinute;
    BYTE m_nSecond;
    bool m_bValid;
    long long m_nUnixTime;
};
