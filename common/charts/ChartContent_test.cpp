/*
 * Checks the chart series through its public methods: defaults, insert order, results for good and
 * bad indexes, removal, attributes and the brush copy. Each test builds its own series, so the
 * tests share no state and can run in any order. One helper collects the X values for whole-list
 * comparisons. Another derives from the class to reach its protected fields, whose offsets and
 * total size the last test pins down for programs that link the library.
 */
#include <gtest/gtest.h>
#include "ChartContent.h"
#include <stddef.h>

namespace {
// The fields as a derived class sees them, for the layout checks.
struct ContentLayout : CChartContent
{
    // The struct adds no fields, so its offsets are those of the series class. The list must name
    // the fields in the order of their declaration, because the layout test compares neighbours; a
    // new field needs its entry here.
    static std::vector<size_t> Offsets()
    {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
        return {offsetof(ContentLayout, m_UserAttributes), offsetof(ContentLayout, m_EntryAttributes),
                offsetof(ContentLayout, m_GeneralName),    offsetof(ContentLayout, m_GeneralShort),
                offsetof(ContentLayout, m_HiValName),      offsetof(ContentLayout, m_LoValName),
                offsetof(ContentLayout, m_HiValShort),     offsetof(ContentLayout, m_LoValShort),
                offsetof(ContentLayout, m_UnitName),       offsetof(ContentLayout, m_UnitShort),
                offsetof(ContentLayout, m_dScalaTop),      offsetof(ContentLayout, m_dScalaBottom),
                offsetof(ContentLayout, m_HiValues),       offsetof(ContentLayout, m_LoValues),
                offsetof(ContentLayout, m_TimeIndexes),    offsetof(ContentLayout, m_PeriodEnds),
                offsetof(ContentLayout, m_PeriodStarts),   offsetof(ContentLayout, m_XValues),
                offsetof(ContentLayout, m_wChartMode),     offsetof(ContentLayout, m_Comments1),
                offsetof(ContentLayout, m_Comments2),      offsetof(ContentLayout, m_dwPenStyle),
                offsetof(ContentLayout, m_wChartStyle),    offsetof(ContentLayout, m_nPenWidth),
                offsetof(ContentLayout, m_nDotWidth),      offsetof(ContentLayout, m_nPieCenterDistance),
                offsetof(ContentLayout, m_PenColor),       offsetof(ContentLayout, m_DotColor),
                offsetof(ContentLayout, m_PatternColor),   offsetof(ContentLayout, m_dwDotStyle),
                offsetof(ContentLayout, m_bActive),        offsetof(ContentLayout, m_pBrush),
                offsetof(ContentLayout, m_nLastInserted),  offsetof(ContentLayout, m_bMarkScalaTop)};
#pragma GCC diagnostic pop
    }
};

// Uses the getter with a low value, which gives 0.0 where no X exists, so the result means
// something only for an X/Y series.
std::vector<double> XValues(CChartContent& s)
{
    std::vector<double> xs;
    for (int i = 0; i < s.GetValueCount(); ++i) {
        double x = 0, hi = 0, lo = 0;
        EXPECT_TRUE(s.GetValueByIndex(i, x, hi, lo));
        xs.push_back(x);
    }
    return xs;
}
} // namespace

TEST(ChartContent, DefaultsOfANewSeries)
{
    CChartContent s;
    // Mode 0 is the empty mode, the state in which the first insert may choose another.
    EXPECT_EQ(0, s.GetChartMode());
    EXPECT_EQ(16, s.GetChartStyle());
    EXPECT_EQ(1, s.GetPenWidth());
    EXPECT_EQ(5, s.GetDotWidth());
    EXPECT_EQ(1u, s.GetDotStyle());
    EXPECT_EQ(RGB(0, 0, 255), s.GetPatternColor());
    EXPECT_EQ(0u, s.GetPenColor());
    EXPECT_EQ(0u, s.GetChartPenStyle());
    EXPECT_TRUE(s.GetChartActive());
    EXPECT_FALSE(s.GetMarkScalaTop());
    EXPECT_FALSE(s.HasValidBrush());
    EXPECT_EQ(0.0, s.GetScalaTop());
    EXPECT_EQ(0.0, s.GetScalaBottom());
    EXPECT_EQ(0, s.GetValueCount());
    EXPECT_EQ(0, s.GetPeriodCount());
}

TEST(ChartContent, InsertsSortedByXBeforeEqualValues)
{
    CChartContent s;
    // The results 1, 2 and 3 count attribute maps; the positions are checked separately through
    // GetLastValueIndex.
    EXPECT_EQ(1, s.InsertValue(2.0, 20.0, 2.0));
    EXPECT_EQ(0, s.GetLastValueIndex());
    EXPECT_EQ(2, s.InsertValue(1.0, 10.0, 1.0));
    EXPECT_EQ(0, s.GetLastValueIndex());
    // The search passes 1.0 and stops at the stored 2.0, so the new entry takes index 1 and the
    // older one moves to 2.
    EXPECT_EQ(3, s.InsertValue(2.0, 21.0, 2.1));
    EXPECT_EQ(1, s.GetLastValueIndex());
    EXPECT_EQ(CChartContent::MODE_XY, s.GetChartMode());
    EXPECT_EQ((std::vector<double>{1.0, 2.0, 2.0}), XValues(s));
    // The later 2 went before the earlier one.
    double x = 0, hi = 0, lo = 0;
    ASSERT_TRUE(s.GetValueByIndex(1, x, hi, lo));
    EXPECT_EQ(21.0, hi);
    EXPECT_EQ(2.1, lo);
    ASSERT_TRUE(s.GetValueByIndex(2, x, hi, lo));
    EXPECT_EQ(20.0, hi);
    // The sums are 20 + 10 + 21 = 51 and 2 + 1 + 2.1 = 5.1. The comparison allows for rounding, as
    // 2.1 has no exact binary form.
    EXPECT_DOUBLE_EQ(51.0, s.GetTotalHiVals());
    EXPECT_DOUBLE_EQ(5.1, s.GetTotalLoVals());
    // Each entry has its two comments.
    CString c1 = L"x", c2 = L"y";
    // Both strings start with text, so an empty result proves that the getter wrote to them.
    ASSERT_TRUE(s.GetValueCommentByIndex(2, c1, c2));
    EXPECT_EQ(CString(), c1);
    EXPECT_TRUE(s.SetValueCommentByIndex(2, L"eins", L"zwei"));
    ASSERT_TRUE(s.GetValueCommentByIndex(2, c1));
    EXPECT_EQ(CString(L"eins"), c1);
}

TEST(ChartContent, TimeSeriesSortedOrInCallOrder)
{
    struct Case
    {
        // A preset of 0 leaves the new series in its empty mode.
        WORD presetMode;
        WORD expectedMode;
        std::vector<const wchar_t*> expected;
    };
    // Both cases get the same inserts, days 3, 1 and 2; only the mode decides whether they end up
    // sorted or in call order.
    const Case cases[] = {
        {0, CChartContent::MODE_TIME, {L"20010101000000", L"20010102000000", L"20010103000000"}},
        {CChartContent::MODE_TIME_APPEND, CChartContent::MODE_TIME_APPEND,
         {L"20010103000000", L"20010101000000", L"20010102000000"}},
    };
    for (const Case& c : cases) {
        CChartContent s;
        if (c.presetMode)
            s.SetChartMode(c.presetMode);
        EXPECT_EQ(1, s.InsertValue(CString(L"20010103000000"), 3.0, 0.0));
        EXPECT_EQ(2, s.InsertValue(CString(L"20010101000000"), 1.0, 0.0));
        EXPECT_EQ(3, s.InsertValue(CString(L"20010102000000"), 2.0, 0.0));
        EXPECT_EQ(c.expectedMode, s.GetChartMode());
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(CString(c.expected[(size_t)i]), s.GetTIndex(i)) << "mode " << c.presetMode << " entry " << i;
        // Day 2 is inserted last: sorting puts it between the others at index 1, appending puts it
        // at index 2.
        EXPECT_EQ(c.presetMode ? 2 : 1, s.GetLastValueIndex());
        EXPECT_EQ(CString(), s.GetTIndex(3));
        EXPECT_EQ(CString(), s.GetTIndex(-1));
    }
}

TEST(ChartContent, XOfATimeSeriesDependsOnTheForm)
{
    CChartContent s;
    s.InsertValue(CString(L"20010101000000"), 7.0, 3.0);
    // The 5.0 is neither of the two fallback values, so each form must overwrite x to pass.
    double x = 5.0, hi = 0, lo = 0;
    ASSERT_TRUE(s.GetValueByIndex(0, x, hi));
    EXPECT_EQ(-1.0, x);
    EXPECT_EQ(7.0, hi);
    x = 5.0;
    ASSERT_TRUE(s.GetValueByIndex(0, x, hi, lo));
    EXPECT_EQ(0.0, x);
    EXPECT_EQ(3.0, lo);
    CString t;
    ASSERT_TRUE(s.GetValueByIndex(0, t, hi, lo));
    EXPECT_EQ(CString(L"20010101000000"), t);
    // A bad index leaves the outputs alone.
    x = 9.0, hi = 9.0, lo = 9.0;
    // Together with the 9.0 values this marks the outputs, so that any write by a refused call
    // shows.
    t = L"unverändert";
    EXPECT_FALSE(s.GetValueByIndex(1, x, hi, lo));
    EXPECT_FALSE(s.GetValueByIndex(-1, x, hi));
    EXPECT_FALSE(s.GetValueByIndex(1, t, hi));
    EXPECT_EQ(9.0, x);
    EXPECT_EQ(9.0, hi);
    EXPECT_EQ(9.0, lo);
    EXPECT_EQ(CString(L"unverändert"), t);
}

TEST(ChartContent, DotWidthOnlyOneToTwenty)
{
    CChartContent s;
    // The values just outside both limits and a negative one must leave the default of 5 in place.
    for (int width : {0, 21, -3}) {
        s.SetDotWidth(width);
        EXPECT_EQ(5, s.GetDotWidth()) << width;
    }
    // Both limits belong to the accepted range.
    s.SetDotWidth(1);
    EXPECT_EQ(1, s.GetDotWidth());
    s.SetDotWidth(20);
    EXPECT_EQ(20, s.GetDotWidth());
}

TEST(ChartContent, PeriodsAndResetKeepingThem)
{
    CChartContent s;
    EXPECT_EQ(0, s.InsertPeriod(L"20010101000000", L"20010105000000", 1.0, 0.5));
    // This period lies inside the first one; overlap is accepted and call order kept.
    EXPECT_EQ(1, s.InsertPeriod(L"20010102000000", L"20010103000000", 2.0, 0.0));
    EXPECT_EQ(CChartContent::MODE_PERIOD, s.GetChartMode());
    EXPECT_EQ(2, s.GetPeriodCount());
    CString from, to;
    double hi = 0, lo = 0;
    ASSERT_TRUE(s.GetPeriodByIndex(0, from, to, hi, lo));
    EXPECT_EQ(CString(L"20010101000000"), from);
    EXPECT_EQ(CString(L"20010105000000"), to);
    EXPECT_EQ(0.5, lo);
    // Two periods have the indexes 0 and 1, so 2 is the first bad one.
    EXPECT_FALSE(s.GetPeriodByIndex(2, from, to, hi));
    s.SetUserAttribute(L"Farbe", L"rot");
    // The values go, while the periods, the mode and the series attributes must survive.
    s.ResetContent();
    EXPECT_EQ(0, s.GetValueCount());
    EXPECT_EQ(2, s.GetPeriodCount());
    EXPECT_EQ(CChartContent::MODE_PERIOD, s.GetChartMode());
    EXPECT_EQ(CString(L"rot"), s.GetUserAttribute(L"Farbe"));
}

// Removing from a period series takes the period's start and end with the
// value, so that every list stays in step.
TEST(ChartContent, RemovingFromAPeriodSeriesKeepsAllListsInStep)
{
    CChartContent s;
    // Every date and number differs between the three entries, so a list that slipped by one place
    // would show up.
    s.InsertPeriod(L"20010101000000", L"20010102000000", 1.0, 10.0);
    s.InsertPeriod(L"20010103000000", L"20010104000000", 2.0, 20.0);
    s.InsertPeriod(L"20010105000000", L"20010106000000", 3.0, 30.0);
    s.SetValueCommentByIndex(2, L"drei", L"");
    // Removing the middle entry must move the third to index 1 in every list, together with its
    // comment.
    s.RemoveValueByIndex(1);
    EXPECT_EQ(2, s.GetValueCount());
    EXPECT_EQ(2, s.GetPeriodCount());
    CString from, to, c1;
    double hi = 0, lo = 0;
    ASSERT_TRUE(s.GetPeriodByIndex(1, from, to, hi, lo));
    EXPECT_EQ(CString(L"20010105000000"), from);
    EXPECT_EQ(CString(L"20010106000000"), to);
    EXPECT_EQ(3.0, hi);
    EXPECT_EQ(30.0, lo);
    ASSERT_TRUE(s.GetValueCommentByIndex(1, c1));
    EXPECT_EQ(CString(L"drei"), c1);
    // The entry attributes stay where they were.
    s.SetPeriodUserAttribute(2, L"k", L"v");
    // Three inserts made three maps, so index 2 is still valid although only two values remain.
    EXPECT_EQ(CString(L"v"), s.GetPeriodUserAttribute(2, L"k"));
}

TEST(ChartContent, BadIndexesRaiseAndChangeNothing)
{
    CChartContent s;
    s.InsertValue(1.0, 1.0, 1.0);
    s.InsertValue(2.0, 2.0, 2.0);
    // With two entries these are the nearest bad indexes on either side.
    for (int i : {-1, 2}) {
        // The exception is thrown as a pointer, so the expected type needs the asterisk.
        EXPECT_THROW(s.RemoveValueByIndex(i), CInvalidArgException*) << i;
        EXPECT_THROW(s.SetPeriodUserAttribute(i, L"k", L"v"), CInvalidArgException*) << i;
        EXPECT_THROW(s.GetPeriodUserAttribute(i, L"k"), CInvalidArgException*) << i;
    }
    EXPECT_EQ((std::vector<double>{1.0, 2.0}), XValues(s));
    s.RemoveValueByIndex(0);
    EXPECT_EQ((std::vector<double>{2.0}), XValues(s));
    // A period series whose period lists fell short of its values: the
    // check fails before any list is touched.
    CChartContent p;
    p.InsertPeriod(L"20010101000000", L"20010102000000", 1.0, 1.0);
    p.InsertValue(5.0, 5.0, 5.0); // a value without a period
    // Index 1 passes the checks on the values and comments, which hold two entries each, and fails
    // on the period lists, which hold one.
    EXPECT_THROW(p.RemoveValueByIndex(1), CInvalidArgException*);
    EXPECT_EQ(2, p.GetValueCount());
    EXPECT_EQ(1, p.GetPeriodCount());
}

TEST(ChartContent, EntryAttributesFollowTheInsertOrder)
{
    // The i-th map belongs to the i-th insert, whatever position the value took.
    CChartContent s;
    s.InsertValue(5.0, 0, 0);
    s.SetPeriodUserAttribute(0, L"Name", L"fünf");
    // The 1.0 sorts to position 0 and pushes 5.0 to position 1, yet its map is number 1 because it
    // was inserted second.
    s.InsertValue(1.0, 0, 0);
    s.SetPeriodUserAttribute(1, L"Name", L"eins");
    EXPECT_EQ(CString(L"fünf"), s.GetPeriodUserAttribute(0, L"Name"));
    EXPECT_EQ(CString(L"eins"), s.GetPeriodUserAttribute(1, L"Name"));
    EXPECT_EQ(CString(), s.GetPeriodUserAttribute(1, L"Fehlt"));
    EXPECT_EQ(CString(), s.GetUserAttribute(L"Fehlt"));
    s.SetUserAttribute(L"Einheit", L"°C");
    // Setting a known key again replaces its value.
    s.SetUserAttribute(L"Einheit", L"K");
    EXPECT_EQ(CString(L"K"), s.GetUserAttribute(L"Einheit"));
}

TEST(ChartContent, BrushCopyAndDefault)
{
    CChartContent s;
    s.SetPatternColor(RGB(10, 20, 30));
    LOGBRUSH none = s.GetBrush(false);
    EXPECT_EQ(0u, none.lbStyle);
    EXPECT_EQ(0u, none.lbColor);
    LOGBRUSH fallback = s.GetBrush(true);
    EXPECT_EQ((UINT)BS_SOLID, fallback.lbStyle);
    // BS_SOLID is 0 itself, so the colour is what tells this fallback from the zeroed record
    // above.
    EXPECT_EQ(RGB(10, 20, 30), fallback.lbColor);
    {
        // The inner block destroys the brush before the stored record is read.
        CBrush hatch;
        ASSERT_TRUE(hatch.CreateHatchBrush(HS_CROSS, RGB(1, 2, 3)));
        s.SetBrush(&hatch);
    }
    // A copy: the brush object is gone, the record stays.
    ASSERT_TRUE(s.HasValidBrush());
    LOGBRUSH stored = s.GetBrush(false);
    EXPECT_EQ((UINT)BS_HATCHED, stored.lbStyle);
    EXPECT_EQ((ULONG_PTR)HS_CROSS, stored.lbHatch);
    EXPECT_EQ(RGB(1, 2, 3), stored.lbColor);
    // Passing null is one way to remove the record; the lines below check ClearBrush as the other.
    s.SetBrush(nullptr);
    EXPECT_FALSE(s.HasValidBrush());
    CBrush red(RGB(255, 0, 0));
    s.SetBrush(&red);
    s.ClearBrush();
    EXPECT_FALSE(s.HasValidBrush());
}

TEST(ChartContent, FieldLayoutOfTheExportedClass)
{
    // Fields in declaration order, after the base's table pointer.
    std::vector<size_t> offsets = ContentLayout::Offsets();
    EXPECT_EQ(sizeof(void*), offsets.front());
    // Strictly rising offsets reveal two fields that changed places, and the index in the message
    // names the later one.
    for (size_t i = 1; i < offsets.size(); ++i)
        EXPECT_LT(offsets[i - 1], offsets[i]) << "field " << i;
    EXPECT_EQ(sizeof(void*), sizeof(CChartContentBase));
    // The total size can reveal an added or widened field, which would leave the order check
    // satisfied. The number holds only with 8-byte pointers.
    EXPECT_EQ((size_t)672, sizeof(CChartContent)); // 64-bit build
}
