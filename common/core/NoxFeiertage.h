// CNoxFeiertage: the German public holidays between two dates.
//
// The holiday dates themselves come from GetFeiertagDate, which every holiday
// list of the library (this one, the date helper's and the project chart's)
// uses, so that the lists differ only in their names, order and flags.
#pragma once
#include "NoxTime.h"

class CMN_API CNoxFeiertage : public CNoxObject
{
public:
    // Bits 1 and 2 select the ten religious holidays (kind 3), bit 4 the
    // three civil ones (kind 4); 7 selects all.
    typedef int FeiertagFilter;
    enum { FEIERTAG_KIND_RELIGIOUS = 3, FEIERTAG_KIND_CIVIL = 4, FEIERTAG_COUNT = 13 };

    struct CMN_API NoxFeiertagInfo
    {
        NoxFeiertagInfo() : id(0), kind(0) {}
        NoxFeiertagInfo(int nId, const CNoxTime& tDate, int nKind) : id(nId), date(tDate), kind(nKind) {}
        bool operator==(const NoxFeiertagInfo& other) const
        {
            return id == other.id && date == other.date && kind == other.kind;
        }
        int id;        // 1 to 13, see GetFeiertagDate
        CNoxTime date; // the day at 00:00:00
        int kind;      // 3 religious, 4 civil
    };

    CNoxFeiertage() {}
    CNoxFeiertage(const CNoxFeiertage&) : CNoxObject() {}

    // Empties the list and fills it with the selected holidays from `from`
    // to `to`, both inclusive: year by year, within a year religious ones
    // first, then civil ones, each group in id order. A null list: nothing.
    static void GetFeiertage(CNoxArray<NoxFeiertagInfo>* list, CNoxTime from, CNoxTime to, FeiertagFilter filter);
    // A selected holiday falls on the date's day (its time plays no part).
    static bool IsFeiertag(CNoxTime date, FeiertagFilter filter);

    // The shared holiday computation. Ids: 1 Easter Sunday, 2 Easter Monday,
    // 3 Good Friday, 4 December 25, 5 December 26, 6 January 1, 7 January 6,
    // 8 May 1, 9 Ascension, 10 Whit Monday, 11 Corpus Christi, 12 October 3,
    // 13 November 1. False (month and day 0) for an unknown id.
    static bool GetFeiertagDate(int year, int id, int* month, int* day);
    // 3 or 4 for ids 1 to 13, else 0.
    static int GetFeiertagKind(int id);
    // Easter Sunday of a Gregorian year by Gauss's rule.
    static void GetEasterSunday(int year, int* month, int* day);
    // The name the calendar shows; "???" for an unknown id.
    static CNoxString GetFeiertagName(int id);
};
