// COleDateTime and COleDateTimeSpan: the OLE automation date of the MFC side.
//
// A date is a day number (double) counted from 1899-12-30 00:00:00 whose
// fraction is the time of day, plus a status. Before 1899-12-30 the day number
// is negative while the fraction still counts forwards from midnight
// (-1.25 is 1899-12-29 06:00), so arithmetic and ordering go through the
// linear day count. Valid dates lie between the years 100 and 9999.
// A span is a signed number of days, also with a status.
#pragma once
#include "AfxDefs.h"
#include <wtypes.h>

// windows.h maps GetCurrentTime to GetTickCount; the date class needs the name.
#ifdef GetCurrentTime
#undef GetCurrentTime
#endif

class COleDateTime;

class PLATFORM_API COleDateTimeSpan
{
public:
    enum DateTimeSpanStatus { valid = 0, invalid = 1, null = 2 };

    COleDateTimeSpan();
    COleDateTimeSpan(double days);
    COleDateTimeSpan(LONG days, int hours, int minutes, int seconds);

    void SetDateTimeSpan(LONG days, int hours, int minutes, int seconds);
    DateTimeSpanStatus GetStatus() const { return m_status; }
    void SetStatus(DateTimeSpanStatus status) { m_status = status; }

    double GetTotalDays() const { return m_span; }
    double GetTotalHours() const { return m_span * 24.0; }
    double GetTotalMinutes() const { return m_span * 1440.0; }
    double GetTotalSeconds() const { return m_span * 86400.0; }
    // Parts of the span rounded to the nearest second (half a second away
    // from zero); whole days truncated towards zero, the others keep the sign.
    LONG GetDays() const;
    LONG GetHours() const;
    LONG GetMinutes() const;
    LONG GetSeconds() const;

    operator double() const { return m_span; }
    COleDateTimeSpan& operator=(double days);

    COleDateTimeSpan operator+(const COleDateTimeSpan& other) const;
    COleDateTimeSpan operator-(const COleDateTimeSpan& other) const;
    COleDateTimeSpan& operator+=(const COleDateTimeSpan& other);
    COleDateTimeSpan& operator-=(const COleDateTimeSpan& other);
    COleDateTimeSpan operator-() const;

    bool operator==(const COleDateTimeSpan& other) const;
    bool operator!=(const COleDateTimeSpan& other) const;
    bool operator<(const COleDateTimeSpan& other) const;
    bool operator>(const COleDateTimeSpan& other) const;
    bool operator<=(const COleDateTimeSpan& other) const;
    bool operator>=(const COleDateTimeSpan& other) const;

    double m_span;
    DateTimeSpanStatus m_status;
};

class PLATFORM_API COleDateTime
{
public:
    enum DateTimeStatus { error = -1, valid = 0, invalid = 1, null = 2 };

    // 0.0 (1899-12-30 00:00:00), valid.
    COleDateTime();
    // Out-of-range day numbers give the status invalid.
    COleDateTime(DATE value);
    COleDateTime(int year, int month, int day, int hour, int minute, int second);
    COleDateTime(const SYSTEMTIME& time);

    COleDateTime& operator=(DATE value);
    COleDateTime& operator=(const SYSTEMTIME& time);
    operator DATE() const { return m_dt; }

    // The current local date and time, to the second.
    static COleDateTime GetCurrentTime();

    DateTimeStatus GetStatus() const { return m_status; }
    void SetStatus(DateTimeStatus status) { m_status = status; }

    // 0 on success; 1 (status invalid, value 0.0) for an impossible
    // combination or a year outside 100 to 9999.
    int SetDateTime(int year, int month, int day, int hour, int minute, int second);
    // The time becomes 00:00:00.
    int SetDate(int year, int month, int day);
    // The date becomes 1899-12-30.
    int SetTime(int hour, int minute, int second);

    // Components rounded to the nearest second; -1 when the status is not valid.
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    // 1 = Sunday ... 7 = Saturday.
    int GetDayOfWeek() const;
    // 1 for January 1.
    int GetDayOfYear() const;
    // False when the status is not valid (wDayOfWeek 0 = Sunday).
    bool GetAsSystemTime(SYSTEMTIME& time) const;

    // Equal: both valid and within half a second, or both null. Ordering is
    // false when either date is not valid.
    bool operator==(const COleDateTime& other) const;
    bool operator!=(const COleDateTime& other) const;
    bool operator<(const COleDateTime& other) const;
    bool operator>(const COleDateTime& other) const;
    bool operator<=(const COleDateTime& other) const;
    bool operator>=(const COleDateTime& other) const;

    COleDateTime operator+(const COleDateTimeSpan& span) const;
    COleDateTime operator-(const COleDateTimeSpan& span) const;
    COleDateTime& operator+=(const COleDateTimeSpan& span);
    COleDateTime& operator-=(const COleDateTimeSpan& span);
    COleDateTimeSpan operator-(const COleDateTime& other) const;

    DATE m_dt;
    DateTimeStatus m_status;

private:
    bool _I_Fields(int* year, int* month, int* day, int* hour, int* minute, int* second, int* dayOfWeek,
                   int* dayOfYear) const;
};
