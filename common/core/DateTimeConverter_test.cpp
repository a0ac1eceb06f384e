/*
 * Runs the converter through tables of format, input and expected text, one for each direction,
 * and then checks OLE dates, the current time and copies. One converter serves a whole table, with
 * SetFormat called before each row, so the rows also show that a new format fully replaces the
 * previous one. Results are narrowed to UTF-8 for readable failure messages.
 */
#include "DateTimeConverter.h"
#include <gtest/gtest.h>
#include <string>

namespace {
std::string DateTimeConverterNarrow(const CString& s) { return s.ToNarrow(CP_UTF8); }

// The status is not looked at here, so a test that expects an invalid date has to ask GetStatus
// itself.
std::string DateTimeConverterText(const COleDateTime& d)
{
    char buf[40];
    snprintf(buf, sizeof(buf), "%04d-%02d-%02d %02d:%02d:%02d", d.GetYear(), d.GetMonth(), d.GetDay(), d.GetHour(),
             d.GetMinute(), d.GetSecond());
    return buf;
}
} // namespace

TEST(DateTimeConverter, ToDisplayTable)
{
    struct Case
    {
        // Widths are minimums: DDD pads 6 to 006, while YY still prints 2024 in full. In the Uhr
        // row the blank after ss is copied, U waits as a separator, h prints the hour 7 and r is
        // copied as the character after that run. The last two rows have fewer than 8 characters
        // and give an empty text.
        const wchar_t* format;
        const wchar_t* text;
        const char* expected;
    } cases[] = {
        {L"DD.MM.YYYY hh:mm:ss", L"2024.05.06-09:04:03", "06.05.2024 09:04:03"},
        {L"DD.MM.YYYY hh:mm:ss", L"20240506090403", "06.05.2024 09:04:03"},
        {L"DD.MM.YYYY", L"20240506", "06.05.2024"},
        {L"D.M.YYYY", L"2024.05.06-00:00:00", "6.5.2024"},
        // The character after each run is copied as it stands, letters too.
        {L"YYYYMMDD", L"2024.05.06-00:00:00", "2024M5D6"},
        {L"yyyy-MM-dd HH:mm", L"2024.12.24-18:30:00", "2024-12-24 18:30"},
        {L"[DD]", L"2024.05.06-00:00:00", "[06]"},
        {L"DD..MM", L"2024.05.06-00:00:00", "06..05"},
        {L"D/M/YY", L"2024.05.06-00:00:00", "6/5/2024"},
        {L"h:mm:ss Uhr", L"2024.05.06-07:08:09", "7:08:09 U7r"}, // the h of "Uhr" is a field
        {L"DDD", L"2024.05.06-00:00:00", "006"},
        {L"DD.MM.YYYY", L"2024050", ""},
        {L"DD.MM.YYYY", L"", ""},
    };
    CDateTimeConverter conv;
    for (const Case& c : cases) {
        conv.SetFormat(c.format);
        EXPECT_EQ(c.expected, DateTimeConverterNarrow(conv.ConvertToFormat(c.text))) << DateTimeConverterNarrow(c.format) << " / " << DateTimeConverterNarrow(c.text);
    }
    // The loop left the format of its last row behind, which has no time fields.
    conv.SetFormat(L"DD.MM.YYYY hh:mm:ss");
    EXPECT_EQ("06.05.2024 09:04:03", DateTimeConverterNarrow(conv.ConvertToFormatDirect(L"20240506090403")));
}

TEST(DateTimeConverter, FromDisplayTable)
{
    struct Case
    {
        // Fields that the format does not name, or that a shorter text does not reach, come out as
        // zeros, as with the time in the second and last rows.
        const wchar_t* format;
        const wchar_t* text;
        const char* sortable;
        const char* compact;
    } cases[] = {
        {L"DD.MM.YYYY hh:mm:ss", L"06.05.2024 09:04:03", "2024.05.06-09:04:03", "20240506090403"},
        {L"DD.MM.YYYY", L"24.12.2023", "2023.12.24-00:00:00", "20231224000000"},
        {L"DD.MM.YY", L"24.12.23", "0023.12.24-00:00:00", "00231224000000"}, // two-letter years read as given
        {L"yyyy/MM/dd HH:mm", L"2024/01/02 03:04", "2024.01.02-03:04:00", "20240102030400"},
        {L"DD.MM.YYYY hh:mm:ss", L"06.05.2024", "2024.05.06-00:00:00", "20240506000000"}, // text shorter than the format
    };
    CDateTimeConverter conv;
    for (const Case& c : cases) {
        conv.SetFormat(c.format);
        EXPECT_EQ(c.sortable, DateTimeConverterNarrow(conv.ConvertToReverse(c.text))) << DateTimeConverterNarrow(c.text);
        // The explicit CString selects the text overload, as ConvertToReverseDirect also accepts a
        // COleDateTime.
        EXPECT_EQ(c.compact, DateTimeConverterNarrow(conv.ConvertToReverseDirect(CString(c.text)))) << DateTimeConverterNarrow(c.text);
    }
    conv.SetFormat(L"DD.MM.YYYY hh:mm:ss");
    EXPECT_EQ(2024, conv.GetYear(L"06.05.2024 09:04:03"));
    EXPECT_EQ(5, conv.GetMonth(L"06.05.2024 09:04:03"));
    EXPECT_EQ(6, conv.GetDay(L"06.05.2024 09:04:03"));
    EXPECT_EQ(9, conv.GetHour(L"06.05.2024 09:04:03"));
    EXPECT_EQ(4, conv.GetMinute(L"06.05.2024 09:04:03"));
    EXPECT_EQ(3, conv.GetSecond(L"06.05.2024 09:04:03"));
    // The year positions 6 to 9 hold efgh, which has no digits and therefore reads as 0.
    EXPECT_EQ(0, conv.GetYear(L"ab.cd.efgh"));
}

TEST(DateTimeConverter, OleDates)
{
    // No format is set in this test, since neither conversion to nor from COleDateTime needs one.
    CDateTimeConverter conv;
    EXPECT_EQ("2024-05-06 09:04:03", DateTimeConverterText(conv.ConvertToOleDirect(L"2024.05.06-09:04:03")));
    EXPECT_EQ("2024-05-06 09:04:03", DateTimeConverterText(conv.ConvertToOleDirect(L"20240506090403")));
    EXPECT_EQ("2024-05-06 00:00:00", DateTimeConverterText(conv.ConvertToOleDirect(L"20240506")));
    // Taking this time before the call keeps the difference from being negative; the 5 seconds
    // leave room for a slow run.
    COleDateTime before = COleDateTime::GetCurrentTime();
    COleDateTime now = conv.ConvertToOleDirect(L"xyz");
    EXPECT_LE((now - before).GetTotalSeconds(), 5.0);
    EXPECT_GE((now - before).GetTotalSeconds(), 0.0);
    // Eight characters select the date form, but month 13 does not exist, so the result is invalid
    // rather than the current time.
    EXPECT_EQ(COleDateTime::invalid, conv.ConvertToOleDirect(L"20241306").GetStatus());
    EXPECT_EQ("20240506090403", DateTimeConverterNarrow(conv.ConvertToReverseDirect(COleDateTime(2024, 5, 6, 9, 4, 3))));
}

TEST(DateTimeConverter, NowAndCopies)
{
    CDateTimeConverter conv;
    // With only a year field, GetNow returns just the year, which stays comparable while the clock
    // moves on.
    conv.SetFormat(L"YYYY");
    CDateTimeConverter copy(conv), assigned;
    assigned = conv;
    CString year;
    year.Format(L"%d", COleDateTime::GetCurrentTime().GetYear());
    EXPECT_EQ(DateTimeConverterNarrow(year), DateTimeConverterNarrow(copy.GetNow()));
    EXPECT_EQ(DateTimeConverterNarrow(year), DateTimeConverterNarrow(assigned.GetNow()));
    // A new converter has an empty format, so even a well-formed sortable text produces no output.
    CDateTimeConverter empty;
    EXPECT_EQ("", DateTimeConverterNarrow(empty.ConvertToFormat(L"2024.05.06-09:04:03")));
}
