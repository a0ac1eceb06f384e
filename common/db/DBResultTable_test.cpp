/*
 * Checks CDBResultTable and the SQL text builders of DBHelper without a database. The table tests
 * put columns and rows in by hand, through AddCol, InsertRow and SetValue, and read them back with
 * the cursor and the getters. The DBHelper tests compare the built text with the exact text
 * expected, so a change of one character in a format shows up here.
 */
#include "DBResultTable.h"
#include "DBHelper.h"
#include <gtest/gtest.h>

namespace {

// A result of three lines with the columns ID, Name and Price.
void Fill(CDBResultTable& t)
{
    t.AddCol(L"ID");
    t.AddCol(L"Name");
    t.AddCol(L"Price");
    // The cells cover the number forms: a 0x prefix, an h suffix, a decimal comma between blanks,
    // a decimal point, and "x" as no number at all.
    const wchar_t* rows[3][3] = {{L"0x10", L"a", L" 1,5 "}, {L"2", L"b", L"2.25"}, {L"3h", L"c", L"x"}};
    for (int r = 0; r < 3; ++r) {
        t.InsertRow();
        for (int c = 0; c < 3; ++c)
            t.SetValue(c, r, rows[r][c]);
    }
}

} // namespace

TEST(DBResultTable, FreshTableIsEmptyAndOK)
{
    CDBResultTable t;
    EXPECT_FALSE(t.HasData());
    EXPECT_FALSE(t.NextDataSet());
    EXPECT_FALSE(t.PreviousDataSet());
    EXPECT_EQ(nullptr, t.GetDataField());
    EXPECT_EQ(0u, t.GetDataLength());
    EXPECT_TRUE(t.GetQueryOK());
    EXPECT_EQ(nullptr, t.GetDB());
    EXPECT_FALSE(t.GetLimitTriggered());
    EXPECT_FALSE(t.GetDistinct());
    // No column exists yet, so both GetField forms must cope with a column that is not there.
    EXPECT_EQ(CString(), t.GetField(0));
    EXPECT_EQ(CString(), t.GetField(CString(L"ID")));
}

TEST(DBResultTable, CursorWalksLinesWithTypedGetters)
{
    CDBResultTable t(L"ID, Name, Price", L"T", L"", L"", L"", -1);
    Fill(t);
    ASSERT_TRUE(t.HasData());
    EXPECT_EQ(3, t.GetDatasetCount());
    EXPECT_EQ(3, t.GetFieldCount());
    EXPECT_EQ(CString(L"Name"), t.GetFieldName(1));
    EXPECT_EQ(CString(), t.GetFieldName(3));

    // The cursor starts on row 0, so the first row is read before any NextDataSet.
    EXPECT_EQ(16, t.GetIntField(0));
    EXPECT_DOUBLE_EQ(1.5, t.GetDoubleField(CString(L"Price")));
    EXPECT_TRUE(t.NextDataSet());
    EXPECT_EQ(CString(L"b"), t.GetField(CString(L"Name")));
    EXPECT_EQ(2, t.GetIntField(CString(L"ID")));
    EXPECT_DOUBLE_EQ(2.25, t.GetDoubleField(2));
    EXPECT_TRUE(t.NextDataSet());
    EXPECT_EQ(3, t.GetIntField(CString(L"ID")));
    EXPECT_DOUBLE_EQ(0.0, t.GetDoubleField(2));
    // The refused step must leave the cursor on the last row, which the next check reads.
    EXPECT_FALSE(t.NextDataSet());
    EXPECT_EQ(CString(L"c"), t.GetField(1));
    EXPECT_TRUE(t.PreviousDataSet());
    EXPECT_TRUE(t.PreviousDataSet());
    EXPECT_FALSE(t.PreviousDataSet());
    EXPECT_EQ(CString(L"a"), t.GetField(1));
    EXPECT_EQ(CString(), t.GetField(7));
    // Column names are compared with case, so "name" does not find "Name".
    EXPECT_EQ(CString(), t.GetField(CString(L"name")));
}

TEST(DBResultTable, LastColumnOfAName)
{
    CDBResultTable t;
    t.AddCol(L"X");
    t.AddCol(L"X");
    t.InsertRow();
    t.SetValue(0, 0, L"first");
    t.SetValue(1, 0, L"second");
    // By name the rightmost column is read; column 0 stays reachable by its index.
    EXPECT_EQ(CString(L"second"), t.GetField(CString(L"X")));
}

TEST(DBResultTable, DateFieldForms)
{
    CDBResultTable t;
    t.AddCol(L"D");
    // The length of the text picks the form. "45000.5" has 7 characters and is a day number,
    // counted from 30 December 1899, whose half day is noon. "2024-02-30 10:00:00" has the long
    // date form but names no real day, so the status turns invalid.
    struct { const wchar_t* text; int status; int y, mo, d, h, mi, s; } cases[] = {
        {L"2024-03-05 13:14:15", COleDateTime::valid, 2024, 3, 5, 13, 14, 15},
        {L"2024-03-05 13:14:15.07", COleDateTime::valid, 2024, 3, 5, 13, 14, 7},
        {L"2024-03-05", COleDateTime::valid, 2024, 3, 5, 0, 0, 0},
        {L"45000.5", COleDateTime::valid, 2023, 3, 15, 12, 0, 0},
        {L"2024-02-30 10:00:00", COleDateTime::invalid, 0, 0, 0, 0, 0, 0},
        {L"", COleDateTime::invalid, 0, 0, 0, 0, 0, 0},
    };
    t.InsertRow();
    for (const auto& c : cases) {
        t.SetValue(0, 0, c.text);
        COleDateTime date = t.GetOleDateTimeField(L"D");
        SCOPED_TRACE(c.text);
        ASSERT_EQ(c.status, (int)date.GetStatus());
        // An invalid date has no parts to compare; the zeros in those cases are fillers.
        if (c.status != COleDateTime::valid)
            continue;
        EXPECT_EQ(c.y, date.GetYear());
        EXPECT_EQ(c.mo, date.GetMonth());
        EXPECT_EQ(c.d, date.GetDay());
        EXPECT_EQ(c.h, date.GetHour());
        EXPECT_EQ(c.mi, date.GetMinute());
        EXPECT_EQ(c.s, date.GetSecond());
    }
}

TEST(DBResultTable, ListsOfTheCursorLine)
{
    CDBResultTable t;
    t.AddCol(L"L");
    t.InsertRow();
    t.SetValue(0, 0, L" 3, 1, 0x3,2 ");
    CNoxArray<int, int> numbers;
    // Without unique the text gives 3, 1, 3, 2, as 0x3 is read as hexadecimal, so index 2 holds 3.
    EXPECT_EQ(4, t.GetList(L"L", numbers, L",", true, false, false));
    EXPECT_EQ(3, numbers[2]);
    // Unique drops the second 3 and sort leaves 1, 2, 3; clear keeps the four numbers of the first
    // call out.
    EXPECT_EQ(3, t.GetList(L"L", numbers, L",", true, true, true));
    EXPECT_EQ(1, numbers[0]);
    EXPECT_EQ(3, numbers[2]);
    CNoxArray<CString, CString> texts;
    // An unknown column gives Split an empty text and so no items.
    EXPECT_EQ(0, t.GetList(L"missing", texts, L",", true, false, false));
}

TEST(DBResultTable, ResetKeepsTheQueryParts)
{
    CDBResultTable t;
    Fill(t);
    t.NextDataSet();
    t.SetDistinct(true);
    t.Reset();
    EXPECT_FALSE(t.HasData());
    EXPECT_EQ(0, t.GetFieldCount());
    EXPECT_FALSE(t.GetDistinct());
    // SetSQL resets the table, so the flag is set after it; the second SetSQL drops flag and rows
    // again.
    t.SetSQL(L"select 1", 5);
    t.SetDistinct(true);
    EXPECT_TRUE(t.GetDistinct());
    Fill(t);
    t.SetSQL(L"select 2", 5);
    EXPECT_FALSE(t.GetDistinct());
    EXPECT_FALSE(t.HasData());
}

TEST(DBResultTable, MakeStringTableCopiesNamedColumnsInOrder)
{
    CDBResultTable t;
    Fill(t);
    CQORStringTable target;
    // Shows that the target is emptied first: no "old" column may be left.
    target.AddCol(L"old");
    t.MakeStringTable(target, 3, CString(L"Price"), CString(L"Missing"), CString(L"ID"));
    ASSERT_EQ(2, target.GetColCount());
    EXPECT_EQ(CString(L"Price"), target.GetColName(0));
    EXPECT_EQ(CString(L"ID"), target.GetColName(1));
    EXPECT_EQ(3, target.GetRowCount());
    EXPECT_EQ(CString(L"3h"), target.GetValue(1, 2));
    // Only the first count names are taken.
    t.MakeStringTable(target, 1, CString(L"Name"), CString(L"ID"));
    ASSERT_EQ(1, target.GetColCount());
    EXPECT_EQ(CString(L"Name"), target.GetColName(0));
    t.MakeStringTable(target, 0);
    EXPECT_EQ(0, target.GetColCount());
}

TEST(DBHelper, DateLiterals)
{
    COleDateTime date(2024, 3, 5, 13, 14, 15);
    COleDateTime bad;
    bad.SetStatus(COleDateTime::invalid);
    EXPECT_EQ(CString(L"2024-03-05"), DBHelper::MakeDate(date, false));
    EXPECT_EQ(CString(L"2024-03-05"), DBHelper::MakeDate(date, true));
    EXPECT_EQ(CString(L"0000-01-01"), DBHelper::MakeDate(bad, false));
    EXPECT_EQ(CString(L"2024-03-05 13:14:15"), DBHelper::MakeDateTime(date, false, false));
    EXPECT_EQ(CString(L"2024-03-05 23:59:59"), DBHelper::MakeDateTime(date, true, false));
    // With both flags set the end of the day wins.
    EXPECT_EQ(CString(L"2024-03-05 23:59:59"), DBHelper::MakeDateTime(date, true, true));
    EXPECT_EQ(CString(L"2024-03-05 00:00:00"), DBHelper::MakeDateTime(date, false, true));
    // An invalid date gives midnight of the fixed date even when the end of the day is asked for.
    EXPECT_EQ(CString(L"0000-01-01 00:00:00"), DBHelper::MakeDateTime(bad, true, false));
}

TEST(DBHelper, TextAndPathMasks)
{
    // A star turns into % only with wildcards, and the backslash is doubled only for "Y", compared
    // with case, so "y" leaves it single. Each backslash is written twice in the C++ literals.
    struct { const wchar_t* in; bool wildcards; const wchar_t* type; const wchar_t* out; } cases[] = {
        {L"O'Neil *\\x", false, L"", L"O''Neil *\\x"},
        {L"O'Neil *\\x", true, L"M", L"O''Neil %\\x"},
        {L"O'Neil *\\x", true, L"Y", L"O''Neil %\\\\x"},
        {L"a\\b", false, L"y", L"a\\b"},
    };
    for (const auto& c : cases) {
        CString text = c.in;
        DBHelper::DBString(text, c.wildcards, c.type);
        EXPECT_EQ(CString(c.out), text) << c.in;
    }
    CString text = L"it's*\\";
    // This overload works without wildcards, so the star stays, and it returns the text it has
    // changed in place.
    EXPECT_EQ(CString(L"it''s*\\\\"), DBHelper::DBString(text, L"Y"));
    EXPECT_EQ(CString(L"it''s*\\\\"), text);
    CString path = L"C:\\a\\b";
    DBHelper::DBPath(path);
    EXPECT_EQ(CString(L"C:\\\\a\\\\b"), path);
}

TEST(DBHelper, UnixTimeExpressions)
{
    EXPECT_EQ(CString(L"FROM_UNIXTIME(t.Stamp, '%Y-%m-%d %H:%i:%s')"),
              DBHelper::BuildFromUnixTime(L"t.Stamp", false));
    // FROM_UNIXTIME takes seconds, so a stamp in milliseconds is divided by 1000 first.
    EXPECT_EQ(CString(L"FROM_UNIXTIME(t.Stamp / 1000, '%Y-%m-%d %H:%i:%s')"),
              DBHelper::BuildFromUnixTime(L"t.Stamp", true));
    // The flag has the opposite sense here: true means seconds, while true means milliseconds for
    // BuildFromUnixTime.
    COleDateTime date(2024, 3, 5, 13, 14, 15);
    EXPECT_EQ(CString(L"UNIX_TIMESTAMP(2024-03-05 13:14:15)"), DBHelper::BuildToUnixTime(date, true));
    EXPECT_EQ(CString(L"(UNIX_TIMESTAMP(2024-03-05 13:14:15) * 1000)"),
              DBHelper::BuildToUnixTime(date, false));
    COleDateTime bad;
    bad.SetStatus(COleDateTime::invalid);
    EXPECT_EQ(CString(L"UNIX_TIMESTAMP(0000-01-01 00:00:00)"), DBHelper::BuildToUnixTime(bad, true));
}
