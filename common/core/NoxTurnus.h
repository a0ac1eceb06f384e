// CNoxTurnus: a recurring appointment (start, optional end, unit and count,
// title) and its occurrences.
//
// Monthly and yearly units land on the month's last day when the month lacks
// the wanted day (January 31 monthly gives February 28 or 29), so a schedule
// never loses an occurrence to a short month. Occurrences are computed from
// the start, not stepped to, so every search ends.
#pragma once
#include "NoxTime.h"

class CMN_API CNoxTurnus : public CNoxObject
{
public:
    enum EachType
    {
        EACH_NONE = -1,
        EACH_ONCE = 0,           // at the start
        EACH_DAYS = 1,           // every count days
        EACH_WEEKS = 2,          // every count weeks
        EACH_MONTHS = 3,         // every count months on the start's day
        EACH_YEAR = 4,           // every year on the start's day and month
        EACH_WEEKDAY = 5,        // every week on weekday count (0 = Sunday)
        EACH_MONTHDAY = 6,       // every month on day count
        EACH_MONTH_WEEKDAY = 7,  // every month on the count-th weekday of the start (1 to 5)
        EACH_YEAR_MONTH = 8,     // every year in month count on the start's day
    };

    CNoxTurnus();
    CNoxTurnus(const CNoxTurnus& other);
    CNoxTurnus& operator=(const CNoxTurnus& other);

    CNoxString ToString() override;
    CNoxString GetClass() override;

    CNoxTime GetStart() const { return m_Start; }
    CNoxTime GetEnd() const { return m_End; }
    void SetStart(CNoxTime start) { m_Start = start; }
    void SetEnd(CNoxTime end) { m_End = end; }
    // The end becomes the invalid default: no end.
    void SetOpenEnd() { m_End.SetInvalid(); }
    void SetTurnusmode(int count, EachType type)
    {
        m_nCount = count;
        m_Type = type;
    }
    int GetRepeaterCount() const { return m_nCount; }
    EachType GetEachType() const { return m_Type; }
    void SetTitel(const char* title) { m_Title = title ? title : ""; }
    CNoxString GetTitle() const { return m_Title; }

    // The first occurrence at or after `from` (before a set end), else the
    // invalid default. `previous` is not used: the search starts at the start.
    CNoxTime GetNextEvent(CNoxTime previous, CNoxTime from);
    // The occurrences from `from` to `to` (and not after a set end), at most
    // one a day.
    void GetEvents(CNoxTime from, CNoxTime to, CNoxArray<CNoxTime>& events);

private:
    bool _I_HasEnd() const { return m_End.GetValid(); }
    // The k-th occurrence (k from 0): 1 found, 0 none in that period (a
    // month without a fifth weekday), -1 none at all.
    int _I_Occurrence(long long k, CNoxTime& out) const;
    // The first k whose occurrence may be at or after `from` (a lower bound).
    long long _I_FirstIndex(const CNoxTime& from) const;

    CNoxTime m_Start;
    CNoxTime m_End;
    int m_nCount;
    EachType m_Type;
    CNoxString m_Title;
};
