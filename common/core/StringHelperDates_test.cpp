/*
 * Checks the date functions of CStringHelper in both directions, from text to date and from date
 * to text. Most readings go through ExpectDate, which compares a date part by part, while rejected
 * texts are recognised by the status of the result. The cases concentrate on the borders: short
 * texts, stray characters, impossible days, and noon and midnight in twelve-hour form.
 */
#include "StringHelper.h"
#include <gtest/gtest.h>

typedef CStringHelper SH;

namespace {

// The status comes first because an invalid date has no usable parts. ASSERT_EQ leaves only this
// helper, so the calling test goes on with its next line.
void ExpectDate(const COleDateTime& d, int y, int mo, int da, int h, int mi, int s)
{
    ASSERT_EQ(COleDateTime::valid, d.GetStatus());
    EXPECT_EQ(y, d.GetYear());
    EXPECT_EQ(mo, d.GetMonth());
    EXPECT_EQ(da, d.GetDay());
    EXPECT_EQ(h, d.GetHour());
    EXPECT_EQ(mi, d.GetMinute());
    EXPECT_EQ(s, d.GetSecond());
}

} // namespace

TEST(StringHelperDates, DateFromFormTable)
{
    ExpectDate(SH::DateFromForm(L"24.12.2023 18:30", L"DD.MM.YYYY HH:mm"), 2023, 12, 24, 18, 30, 0);
    ExpectDate(SH::DateFromForm(L"24/12/2023", L"DD.MM.YYYY"), 2023, 12, 24, 0, 0, 0);
    // The "x" counts as digit 0 in the units place, hence day 20.
    ExpectDate(SH::DateFromForm(L"2x.12.2023", L"DD.MM.YYYY"), 2023, 12, 20, 0, 0, 0);
    ExpectDate(SH::DateFromForm(L"20231224_183005 and more", L"YYYYMMDD_hhmmss"), 2023, 12, 24, 18, 30, 5);
    // The form's P makes 3 into 15 although the text has only "x" there; in the next case 12 stays
    // noon.
    ExpectDate(SH::DateFromForm(L"01.02.2024 03:15 x", L"DD.MM.YYYY hh:mm P"), 2024, 2, 1, 15, 15, 0);
    ExpectDate(SH::DateFromForm(L"01.02.2024 12:15 x", L"DD.MM.YYYY hh:mm P"), 2024, 2, 1, 12, 15, 0);
    // 49 is lowered by 24 twice and ends at 1.
    ExpectDate(SH::DateFromForm(L"01.02.2024 49", L"DD.MM.YYYY HH"), 2024, 2, 1, 1, 0, 0);

    // Eight characters against a form of ten: rejected before anything is read, so the number
    // stays 0.
    COleDateTime shorter = SH::DateFromForm(L"24.12.23", L"DD.MM.YYYY");
    EXPECT_EQ(COleDateTime::invalid, shorter.GetStatus());
    EXPECT_EQ(0.0, (double)shorter.m_dt);
    // The lengths match here, but without Y in the form the year stays 0, which is no valid date.
    EXPECT_EQ(COleDateTime::invalid, SH::DateFromForm(L"24.12", L"DD.MM").GetStatus());
    EXPECT_EQ(COleDateTime::invalid, SH::DateFromForm(L"31.02.2023", L"DD.MM.YYYY").GetStatus());
}

TEST(StringHelperDates, FormDateTokens)
{
    COleDateTime d(2024, 3, 5, 7, 8, 9);
    EXPECT_EQ(L"05.03.2024 7:08:09", SH::FormDate(d, L"DD.MM.YYYY hh:mm:ss").Std());
    EXPECT_EQ(L"2024_03_05_07_08_09", SH::FormDate(d, L"YYYY_MM_DD_HH_mm_ss").Std());
    EXPECT_EQ(L"05=05 05=05 [x] 2024", SH::FormDate(d, L"DD=DD DD=DD [x] YYYY").Std());

    // The constructor marks 30 February invalid; FormDate then gives "-/-" whatever the form is,
    // even an empty one.
    COleDateTime invalid(2024, 2, 30, 0, 0, 0);
    EXPECT_EQ(L"-/-", SH::FormDate(invalid, L"DD.MM.YYYY").Std());
    EXPECT_EQ(L"-/-", SH::FormDate(invalid, L"").Std());
}

TEST(StringHelperDates, TwelveHourFormsCountOneToTwelve)
{
    struct Case
    {
        int hour;
        const wchar_t *h12, *H12;
    } cases[] = {
        {0, L"12 am", L"12 am"},  {1, L"1 am", L"01 am"},   {9, L"9 am", L"09 am"},
        {11, L"11 am", L"11 am"}, {12, L"12 pm", L"12 pm"}, {13, L"1 pm", L"01 pm"},
        {15, L"3 pm", L"03 pm"},  {23, L"11 pm", L"11 pm"},
    };
    for (const Case& c : cases) {
        COleDateTime d(2024, 1, 1, c.hour, 0, 0);
        EXPECT_EQ(c.h12, SH::FormDate(d, L"h12").Std()) << c.hour;
        EXPECT_EQ(c.H12, SH::FormDate(d, L"H12").Std()) << c.hour;
    }
}

TEST(StringHelperDates, ToDateAndTransform)
{
    EXPECT_EQ(L"2023-12-24 18:30:05", SH::ToDate(COleDateTime(2023, 12, 24, 18, 30, 5)).Std());
    COleDateTime invalid;
    invalid.SetStatus(COleDateTime::invalid);
    // This overload does not test the status: the parts of an invalid date are -1 and are printed
    // with their zero padding.
    EXPECT_EQ(L"-0001--01--01 -01:-01:-01", SH::ToDate(invalid).Std());

    ExpectDate(SH::ToDate(CString(L"2023-12-24 18:30:05")), 2023, 12, 24, 18, 30, 5);
    // Trimming comes before the fixed places are counted; "/", "T", "." and the trailing "Z" are
    // skipped unread.
    ExpectDate(SH::ToDate(CString(L" 2023/12/24T18.30.05Z ")), 2023, 12, 24, 18, 30, 5);
    COleDateTime dateOnly = SH::ToDate(CString(L"2023-12-24"));
    EXPECT_EQ(COleDateTime::invalid, dateOnly.GetStatus());
    EXPECT_EQ(0.0, (double)dateOnly.m_dt);
    EXPECT_EQ(COleDateTime::invalid, SH::ToDate(CString(L"2023-13-24 18:30:05")).GetStatus());

    EXPECT_EQ(L"2023-12-24", SH::TransformDate(L"24.12.2023", L"DD.MM.YYYY", L"YYYY-MM-DD").Std());
    EXPECT_EQ(L"", SH::TransformDate(L"99.99.2023", L"DD.MM.YYYY", L"YYYY-MM-DD").Std());
    EXPECT_EQ(L"", SH::TransformDate(L"24.12", L"DD.MM.YYYY", L"YYYY-MM-DD").Std());
}
