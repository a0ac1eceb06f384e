#include <gtest/gtest.h>
#include "NoxGrid.h"
#include <locale.h>
#include <stdlib.h>
#include <string>
#include <vector>

namespace {
// Sets the collation for one case and puts the previous one back.
class Collation
{
public:
    explicit Collation(const char* name)
    {
        const char* now = setlocale(LC_COLLATE, nullptr);
        m_Previous = now ? now : "C";
        m_Ok = setlocale(LC_COLLATE, name) != nullptr;
    }
    ~Collation() { setlocale(LC_COLLATE, m_Previous.c_str()); }
    bool Ok() const { return m_Ok; }

private:
    std::string m_Previous;
    bool m_Ok;
};

typedef int (*Comparator)(const void*, const void*);

std::string Sorted(std::vector<const char*> keys, Comparator compare)
{
    qsort(keys.data(), keys.size(), sizeof(const char*), compare);
    std::string out;
    for (const char* k : keys)
        out += (out.empty() ? "" : ", ") + std::string(k);
    return out;
}

int Sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }
int Compare(Comparator c, const char* a, const char* b) { return Sign(c(&a, &b)); }
} // namespace

TEST(NoxGridComparators, SortOrdersUnderEachCollation)
{
    struct Case
    {
        const char* locale;
        Comparator compare;
        std::vector<const char*> keys;
        const char* expected;
    } cases[] = {
        {"C", &CNoxGrid::_I_compareNumber, {"10", "9", "abc"}, "abc, 9, 10"},
        {"C", &CNoxGrid::_I_compareText, {"10", "9", "abc"}, "10, 9, abc"},
        {"C", &CNoxGrid::_I_compareNumber, {"10", "9", "100"}, "9, 10, 100"},
        {"C", &CNoxGrid::_I_compareText, {"10", "9", "100"}, "10, 100, 9"},
        {"German_Germany.1252", &CNoxGrid::_I_compareNumber, {"10", "9", "abc"}, "abc, 9, 10"},
        {"German_Germany.1252", &CNoxGrid::_I_compareText, {"10", "9", "abc"}, "10, 9, abc"},
        // Date keys: year, month, day, then the time, so that text order is
        // date order; the cells read 15.03.2019, 02.07.2021 and 01.07.2021 20:15.
        {"C", &CNoxGrid::_I_compareDate, {"2021.07.02-00:00:00", "2019.03.15-00:00:00", "2021.07.01-20:15:00"},
         "2019.03.15-00:00:00, 2021.07.01-20:15:00, 2021.07.02-00:00:00"},
        {"German_Germany.1252", &CNoxGrid::_I_compareDate,
         {"2021.07.02-00:00:00", "2019.03.15-00:00:00", "2021.07.01-20:15:00"},
         "2019.03.15-00:00:00, 2021.07.01-20:15:00, 2021.07.02-00:00:00"},
        // The German collation puts the umlaut with its vowel.
        {"German_Germany.1252", &CNoxGrid::_I_compareText, {"Birne", "\xc4pfel", "Zitrone"},
         "\xc4pfel, Birne, Zitrone"},
    };
    for (const Case& c : cases) {
        Collation collation(c.locale);
        ASSERT_TRUE(collation.Ok()) << c.locale;
        EXPECT_EQ(c.expected, Sorted(c.keys, c.compare)) << c.locale << " " << c.expected;
    }
}

TEST(NoxGridComparators, SingleComparisons)
{
    struct Case
    {
        const char* locale;
        Comparator compare;
        const char* a;
        const char* b;
        int expected;
    } cases[] = {
        {"C", &CNoxGrid::_I_compareText, "abc", "ABC", 0},
        {"German_Germany.1252", &CNoxGrid::_I_compareText, "abc", "ABC", 0},
        {"German_Germany.1252", &CNoxGrid::_I_compareDate, "abc", "ABC", 0},
        {"C", &CNoxGrid::_I_compareNumber, "abc", "0", 0},
        {"C", &CNoxGrid::_I_compareNumber, "9", "10", -1},
        {"C", &CNoxGrid::_I_compareNumber, "10", "9", 1},
        // Only the leading number counts: the row index after the bell
        // character does not.
        {"C", &CNoxGrid::_I_compareNumber, "12.5\a3", "12.5\a1", 0},
        {"C", &CNoxGrid::_I_compareNumber, "-2", "1", -1},
        // The whole key counts for texts: equal cell texts go by the row index.
        {"C", &CNoxGrid::_I_compareText, "Motor\a1", "Motor\a2", -1},
        // Date keys compare by date even where the day-first text would not.
        {"C", &CNoxGrid::_I_compareDate, "2019.03.15-00:00:00", "2021.07.02-00:00:00", -1},
        {"C", &CNoxGrid::_I_compareDate, "2021.07.02-08:00:00", "2021.07.02-08:00:00", 0},
    };
    for (const Case& c : cases) {
        Collation collation(c.locale);
        ASSERT_TRUE(collation.Ok()) << c.locale;
        EXPECT_EQ(c.expected, Compare(c.compare, c.a, c.b)) << c.locale << ": " << c.a << " / " << c.b;
    }
}
