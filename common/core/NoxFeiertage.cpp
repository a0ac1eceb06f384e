/*
 * Computes the German holidays from one rule table, in which a holiday is either a fixed month and
 * day or an offset from Easter Sunday. GetFeiertagDate resolves a rule for a year, GetFeiertage
 * runs it over the years of a range and keeps what fits filter and bounds, and IsFeiertag searches
 * the list of a single month.
 */
#include "NoxFeiertage.h"

namespace {
struct FeiertagRule
{
    int id;
    int kind;
    int easterOffset; // days from Easter Sunday, when month is 0
    int month;
    int day;
    const char* name;
};

// Table order is the order within a year: the religious holidays, then the
// civil ones. The names are those the calendar shows.
const FeiertagRule kRules[CNoxFeiertage::FEIERTAG_COUNT] = {
    {1, 3, 0, 0, 0, "Ostersonntag"},
    {2, 3, 1, 0, 0, "Ostermontag"},
    {3, 3, -2, 0, 0, "Karfreitag"},
    {4, 3, 0, 12, 25, "1. Weihnachtstag"},
    {5, 3, 0, 12, 26, "2. Weihnachtstag"},
    {7, 3, 0, 1, 6, "Heilige 3 K\xF6nige"},
    {9, 3, 39, 0, 0, "Christi Himmelfahrt"},
    {10, 3, 50, 0, 0, "Pfingstmontag"},
    {11, 3, 60, 0, 0, "Fronleichnam"},
    {13, 3, 0, 11, 1, "Allerheiligen"},
    {6, 4, 0, 1, 1, "Neujahrstag"},
    {8, 4, 0, 5, 1, "Tag der Arbeit"},
    {12, 4, 0, 10, 3, "Tag der deutschen Einheit"},
};

// Ids do not follow the table order (6 comes after 13), so the table is searched rather than
// indexed.
const FeiertagRule* FindRule(int id)
{
    for (const FeiertagRule& rule : kRules)
        if (rule.id == id)
            return &rule;
    return nullptr;
}
} // namespace

void CNoxFeiertage::GetEasterSunday(int year, int* month, int* day)
{
    // For 2024: k = 20, a = 10, b = 0, c = 1, p = 6, q = 5, then d = 4, e = 5 and D = 31, which is
    // March 31.
    int k = year / 100, a = year % 19, b = year % 4, c = year % 7;
    int p = (8 * k + 13) / 25, q = year / 400;
    int d = (19 * a + 15 + k - p - q) % 30;
    int e = (2 * b + 4 * c + 6 * d + 4 + k - q) % 7;
    int D = 22 + d + e; // March D
    // The two exceptions of Gauss's rule move Easter a week earlier: 1981 gives 57, so 50 (April
    // 19); 1954 gives 56 with d = 28, e = 6, a = 16, so 49 (April 18).
    if (D == 57)
        D = 50;
    else if (d == 28 && e == 6 && a > 10)
        D = 49;
    if (D < 32) {
        *month = 3;
        *day = D;
    } else {
        *month = 4;
        *day = D - 31;
    }
}

bool CNoxFeiertage::GetFeiertagDate(int year, int id, int* month, int* day)
{
    *month = *day = 0;
    const FeiertagRule* rule = FindRule(id);
    if (!rule)
        return false;
    if (rule->month) {
        *month = rule->month;
        *day = rule->day;
        return true;
    }
    int em, ed;
    GetEasterSunday(year, &em, &ed);
    CNoxTime t(year, em, ed);
    // The offset may cross a month: in 2024, 39 days after March 31 is May 9.
    t.AddDays(rule->easterOffset);
    *month = t.GetMonth();
    *day = t.GetDay();
    return true;
}

int CNoxFeiertage::GetFeiertagKind(int id)
{
    const FeiertagRule* rule = FindRule(id);
    return rule ? rule->kind : 0;
}

CNoxString CNoxFeiertage::GetFeiertagName(int id)
{
    const FeiertagRule* rule = FindRule(id);
    return CNoxString(rule ? rule->name : "???");
}

void CNoxFeiertage::GetFeiertage(CNoxArray<NoxFeiertagInfo>* list, CNoxTime from, CNoxTime to,
                                 FeiertagFilter filter)
{
    if (!list)
        return;
    list->RemoveAll();
    // Bits 1 and 2 have the same effect: either one selects the whole religious group.
    bool religious = (filter & 3) != 0, civil = (filter & 4) != 0;
    for (int year = from.GetYear(); year <= to.GetYear(); ++year) {
        for (const FeiertagRule& rule : kRules) {
            if ((rule.kind == FEIERTAG_KIND_RELIGIOUS && !religious) || (rule.kind == FEIERTAG_KIND_CIVIL && !civil))
                continue;
            int month, day;
            GetFeiertagDate(year, rule.id, &month, &day);
            CNoxTime date(year, month, day);
            // Holidays lie at midnight, so a start later on the same day leaves that day's holiday
            // out.
            if (from <= date && date <= to)
                list->Add(NoxFeiertagInfo(rule.id, date, rule.kind));
        }
    }
}

bool CNoxFeiertage::IsFeiertag(CNoxTime date, FeiertagFilter filter)
{
    int year = date.GetYear(), month = date.GetMonth();
    CNoxArray<NoxFeiertagInfo> list;
    GetFeiertage(&list, CNoxTime(year, month, 1), CNoxTime(year, month, CNoxTime::GetDaysInMonth(year, month)),
                 filter);
    // The list covers just this month of this year, so comparing the day is enough.
    for (int i = 0; i < list.GetSize(); ++i)
        if (list[i].date.GetDay() == date.GetDay())
            return true;
    return false;
}
