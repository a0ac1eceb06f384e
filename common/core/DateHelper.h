// CDateHelper: static helpers on COleDateTime, the date type of the MFC side:
// calendar weeks, names, building and adjusting dates, ranges, work days,
// the German public holidays and compact ISO 8601 texts.
//
// Weekdays are 0 = Sunday to 6 = Saturday; a component of a date whose
// status is not valid reads as -1.
#pragma once
#include "CmnDefs.h"
#include "NoxArray.h"

class CMN_API CDateHelper
{
public:
    struct CMN_API FEIERTAG_INFO
    {
        FEIERTAG_INFO();
        FEIERTAG_INFO(COleDateTime date, CString name, bool dayOff);
        bool operator==(const FEIERTAG_INFO& other) const
        {
            return m_strName == other.m_strName && m_Date == other.m_Date && m_bDayOff == other.m_bDayOff;
        }
        CString m_strName;
        COleDateTime m_Date;
        bool m_bDayOff; // a day without work
    };
    typedef CNoxArray<FEIERTAG_INFO, const FEIERTAG_INFO&> FEIERTAG_LIST;

    static COleDateTime Now();
    static COleDateTime Today();
    // 1900-01-01 00:00:00 with the status invalid.
    static COleDateTime CreateInvalid();
    static COleDateTime MakeDate(int year, int month, int day, bool endOfDay);
    // Moves the date to its midnight, or to 23:59:59 of its day; returns it.
    static COleDateTime MakeDay(COleDateTime& date, bool endOfDay);

    // Replace one part and keep the others; an impossible combination leaves
    // the status invalid.
    static void SetYear(COleDateTime& date, int year);
    static void SetMonth(COleDateTime& date, int month);
    static void SetDay(COleDateTime& date, int day);
    static void SetHour(COleDateTime& date, int hour);
    static void SetMinute(COleDateTime& date, int minute);
    static void SetSecond(COleDateTime& date, int second);
    static void SetDate(COleDateTime& date, int year, int month, int day);
    static void SetTime(COleDateTime& date, int hour, int minute, int second);

    static bool IsLeapYear(int year);
    static bool IsLeapYear(COleDateTime date);
    // 30 for every month number that is not 1 to 12 and not one of 31 days.
    static int GetMonthDays(int year, int month);
    // ISO 8601 week number; -1 for a date that is not valid.
    static int GetCalendarWeek(COleDateTime date);
    static int GetCalendarWeek(int year, int month, int day);
    static int GetNumberCalendarWeeksForYear(int year);
    // Names in the user's locale; empty outside 1 to 12 and 0 to 6.
    static CString GetMonthName(int month, bool full);
    static CString GetWeekdayName(int day, bool full);

    static bool Between(COleDateTime& date, COleDateTime& from, COleDateTime& to, bool inclusive);
    static bool Overlap(COleDateTime& start1, COleDateTime& end1, COleDateTime& start2, COleDateTime& end2,
                        bool inclusive);
    // By the comparison operators of COleDateTime (equal within half a second).
    static bool DateInRange(COleDateTime date, COleDateTime from, COleDateTime to);

    // Days from the day of `from` to the day of `to`, both included, without
    // Sundays, Saturdays (unless they are work days) and days off of the list.
    static int GetWorkDays(COleDateTime from, COleDateTime to, FEIERTAG_LIST& holidays, bool saturdayIsWorkDay);
    // The holidays of the project chart from the day of `from` to the end of
    // the day of `to`, all days off; returns their number.
    static int GetFeiertage(FEIERTAG_LIST& list, COleDateTime from, COleDateTime to, bool withNames);
    // The project chart's own holiday list: per year its thirteen holidays
    // in its order, kept when they lie from `from` to `to` (COleDateTime
    // comparison). The chart and GetFeiertage both read it from here.
    static void GetProjectFeiertage(FEIERTAG_LIST& list, COleDateTime from, COleDateTime to, bool withNames);

    // "YYYYMMDD", "YYYYMMDDhhmmss", "YYYY-MM-DD" or "YYYY-MM-DD hh:mm:ss".
    static CString ToIso8601(COleDateTime date, bool withTime, bool extended);
    // Reads the compact forms (8 or 14 characters) and "hhmmss" (on the OLE
    // base day); any other length gives 0.0 with the status invalid.
    static COleDateTime FromIso8601(CString text);
};
