// Sorting a grid through its titles: the method of a row in the title
// attribute, the sort icon and the direction of repeated clicks, dates in
// a date format, chained lines, frozen lines and the sort of a range.
// Every sort test sets the collation it depends on.
#include "GridTestUtil.h"
#include "NoxGrid.h"
#include "QorGrid.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>

namespace {

const wchar_t* const kMethodKey = L"__|AUTOSORT|__";

// rows x lines cells of 80 x 30 on a hidden window; line 0 holds the
// titles "T0", "T1", ...
struct SortGrid
{
    gridtest::HiddenHost host;
    CQorGrid grid;

    bool Open(int rows, int lines)
    {
        if (!host.Attach(grid))
            return false;
        grid.CreateTable(rows, lines);
        for (int x = 0; x < rows; ++x) {
            grid.SetCellWidth(x, 80);
            grid.SetCellText(x, 0, (L"T" + std::to_wstring(x)).c_str());
        }
        for (int y = 0; y < lines; ++y)
            grid.SetCellHeight(y, 30);
        grid.SetFrozen(0, 1);
        grid.Redraw();
        return true;
    }
    // The texts of row x below the frozen lines in the order of the lines'
    // tops; row 0 is read in line order for the tops, so that it shows how
    // the lines moved, not what the sort saw.
    std::wstring Column(int x, int from = 1)
    {
        std::vector<std::pair<int, int>> byTop;
        for (int y = from; y < grid.GetRows(); ++y)
            byTop.push_back({grid.GetCellPointer(0, y)->GetPosY(), y});
        std::sort(byTop.begin(), byTop.end());
        std::wstring out;
        for (auto& t : byTop)
            out += (out.empty() ? L"" : L", ") + std::wstring((LPCWSTR)grid.GetCellString(x, t.second));
        return out;
    }
    void Fill(int x, const std::vector<std::wstring>& texts)
    {
        for (size_t i = 0; i < texts.size(); ++i)
            grid.SetCellText(x, (int)i + 1, texts[i].c_str());
        grid.Redraw();
    }
};

} // namespace

// ---- the comparators the grid sorts with ------------------------------------------

TEST(GridSortComparators, CaseAndLeadingNumbers)
{
    struct Case
    {
        const char* collation;
        int (*compare)(const void*, const void*);
        const char* a;
        const char* b;
        int expected;
    };
    const Case cases[] = {
        {"C", &CNoxGrid::_I_compareText, "abc", "ABC", 0},
        {"German_Germany.1252", &CNoxGrid::_I_compareText, "abc", "ABC", 0},
        {"C", &CNoxGrid::_I_compareNumber, "abc", "0", 0},
        {"C", &CNoxGrid::_I_compareNumber, "9", "10", -1},
        {"German_Germany.1252", &CNoxGrid::_I_compareNumber, "12.5 V", "12.4", 1},
        // The user's locale is German: its decimal comma counts.
        {"C", &CNoxGrid::_I_compareNumber, "1,5", "1,9", -1},
        {"C", &CNoxGrid::_I_compareNumber, "1,9", "2", -1},
        {"C", &CNoxGrid::_I_compareNumber, "1,2", "1,9", -1},
        {"German_Germany.1252", &CNoxGrid::_I_compareNumber, "-1,5", "-1,4", -1},
        {"C", &CNoxGrid::_I_compareNumber, "1,5e2", "149", 1},
        {"C", &CNoxGrid::_I_compareNumber, "1,5", "1.5", 0},
    };
    for (const Case& c : cases) {
        gridtest::Collation collation(c.collation);
        ASSERT_TRUE(collation.Ok()) << c.collation;
        const char *a = c.a, *b = c.b;
        const int result = c.compare(&a, &b);
        EXPECT_EQ((result > 0) - (result < 0), c.expected) << c.collation << ": " << c.a << " / " << c.b;
    }
}

// Numbers with the grid's decimal character: "1,5" < "1,9" < "2" with a comma;
// with a point the comma ends the number.
TEST(GridSortNumbers, TheGridsDecimalCharacter)
{
    struct Case
    {
        const wchar_t* decimal;
        const wchar_t* expected;
    } cases[] = {
        {L",", L"-0,5, 1,2, 1,5, 1,9, 2, 10"},
        {L"", L"-0,5, 1,2, 1,5, 1,9, 2, 10"}, // the user's locale: German
        {L".", L"-0,5, 1,9, 1,5, 1,2, 2, 10"}, // every "1,x" is 1: they keep their order
    };
    for (const Case& c : cases) {
        SortGrid g;
        ASSERT_TRUE(g.Open(2, 7));
        g.grid.SetDecimalChar(c.decimal);
        g.Fill(1, {L"1,9", L"2", L"1,5", L"10", L"-0,5", L"1,2"});
        g.grid.Sort(1, true, true);
        EXPECT_EQ(g.Column(1), c.expected) << gridtest::Narrow(c.decimal);
    }
}

// German amounts by their value, in the line sort and the range sort:
// "1.234,5" after "999", "5.944" after "6" where the numbers all group; a
// point that does not group ("1.5") keeps the points decimal points.
TEST(GridSortNumbers, GermanAmountsWithGroupSeparators)
{
    const struct
    {
        std::vector<std::wstring> texts;
        const wchar_t* expected;
    } cases[] = {
        {{L"6", L"5.944", L"999", L"1.234,5", L"1,25"}, L"1,25, 6, 999, 1.234,5, 5.944"},
        {{L"1.234,50 €", L"-5.944", L"€ 12,5", L"0,5", L"1.000.000", L"999", L"-3"},
         L"-5.944, -3, 0,5, € 12,5, 999, 1.234,50 €, 1.000.000"},
        {{L"1.5", L"10", L"9"}, L"1.5, 9, 10"},
        {{L"2", L"1.5", L"1.234"}, L"1.234, 1.5, 2"},
    };
    for (const auto& c : cases)
        for (bool range : {false, true}) {
            SortGrid g;
            const int lines = (int)c.texts.size() + 1;
            ASSERT_TRUE(g.Open(2, lines));
            g.grid.SetDecimalChar(L"");
            g.Fill(1, c.texts);
            if (range)
                g.grid.RangeSort(1, 1, lines - 1, 1, true, false);
            else
                g.grid.Sort(1, true, true);
            EXPECT_EQ(g.Column(1), c.expected) << (range ? "range" : "lines") << " " << gridtest::Narrow(c.expected);
        }
}

// 100,000 lines (more than a word holds) sorted by number: each line shown
// once, in number order; the word form of the order refuses to copy.
TEST(GridSortNumbers, AHundredThousandLinesEachShownOnceInOrder)
{
    const int n = 100000;
    gridtest::HiddenHost host;
    CQorGrid grid;
    ASSERT_TRUE(host.Attach(grid));
    grid.LockUpdate(true);
    grid.CreateTable(2, n);
    grid.SetDecimalChar(L",");
    // Descending numbers with a decimal comma, every tenth one negative.
    auto value = [n](int y) { return (y % 10 == 3 ? -1 : 1) * ((n - y) * 10 + y % 7); };
    for (int y = 0; y < n; ++y) {
        CString text;
        const int v = value(y);
        text.Format(L"%s%d,%d", v < 0 ? L"-" : L"", abs(v) / 10, abs(v) % 10);
        grid.SetCellText(0, y, text);
    }
    grid.LockUpdate(false);
    grid.Sort(0, true, true);

    CDWordArray order;
    grid.GetYCellOrder(&order);
    ASSERT_EQ(n, order.GetSize());
    std::vector<int> seen((size_t)n, 0);
    int twice = 0, unsorted = 0;
    for (int p = 0; p < n; ++p) {
        const int y = (int)order.GetAt(p);
        ASSERT_TRUE(y >= 0 && y < n) << p;
        twice += ++seen[(size_t)y] > 1;
        if (p > 0 && value((int)order.GetAt(p - 1)) > value(y))
            ++unsorted;
    }
    EXPECT_EQ(0, twice) << "lines shown twice";
    EXPECT_EQ(0, unsorted) << "neighbours out of order";
    // The display positions agree with the order, beyond 65,535 too.
    for (int p : {0, 65535, 65536, n - 1}) {
        int x = 0, y = (int)order.GetAt(p);
        grid.GetRealCellPos(x, y);
        EXPECT_EQ(p, y);
        int px = 0, py = p;
        grid.GetCellIdByPos(px, py);
        EXPECT_EQ((int)order.GetAt(p), py);
    }
    // Tops follow the order.
    EXPECT_LT(grid.GetCellPointer(0, (int)order.GetAt(70000))->GetPosY(),
              grid.GetCellPointer(0, (int)order.GetAt(70001))->GetPosY());
    CWordArray words;
    words.Add(7);
    grid.GetYCellOrder(&words);
    EXPECT_EQ(0, words.GetSize()) << "line indexes beyond a word are not cut";

    // The selected lines beyond a word.
    grid.NotifySelection(0, 99999, true);
    grid.NotifySelection(1, 70000, true);
    grid.NotifySelection(1, 99999, true);
    CDWordArray selected;
    grid.GetSelectedLines(&selected);
    ASSERT_EQ(2, selected.GetSize());
    EXPECT_EQ(99999u, selected.GetAt(0));
    EXPECT_EQ(70000u, selected.GetAt(1));
    words.Add(7);
    grid.GetSelectedLines(&words);
    EXPECT_EQ(0, words.GetSize());
}

// ---- methods --------------------------------------------------------------------------

TEST(GridAutoSort, NumbersAndTextsByTheTitlesMethod)
{
    struct Case
    {
        const char* collation;
        const wchar_t* method; // stored as it stands in the title attribute
        int methodNumber;      // what GetSortMethod reads from it
        const wchar_t* expected;
    };
    const Case cases[] = {
        {"C", L"Number", 1, L"abc, 9, 10"},
        {"C", L"Alpha", 0, L"10, 9, abc"},
        {"German_Germany.1252", L"Number", 1, L"abc, 9, 10"},
        {"German_Germany.1252", L"Alpha", 0, L"10, 9, abc"},
        // Only the exact word counts; anything else sorts as text.
        {"C", L"number", -1, L"10, 9, abc"},
        {"C", L"NUMBER", -1, L"10, 9, abc"},
    };
    for (const Case& c : cases) {
        gridtest::Collation collation(c.collation);
        ASSERT_TRUE(collation.Ok());
        SortGrid g;
        ASSERT_TRUE(g.Open(2, 4));
        g.Fill(1, {L"9", L"abc", L"10"});
        g.grid.SetAutoSortRows(true);
        g.grid.SetUserAttrib(1, 0, kMethodKey, c.method);
        EXPECT_EQ(g.grid.GetSortMethod(1), c.methodNumber) << c.collation << " " << gridtest::Narrow(c.method);
        g.grid.AutoSort(1, false, true);
        EXPECT_EQ(g.Column(1), c.expected) << c.collation << " " << gridtest::Narrow(c.method);
    }
}

TEST(GridAutoSort, SwitchingOnResetsEveryTitleToAlpha)
{
    SortGrid g;
    ASSERT_TRUE(g.Open(5, 3));
    EXPECT_FALSE(g.grid.GetAutoSortRows());
    // Before auto-sort no title has a method.
    EXPECT_EQ(g.grid.GetSortMethod(3), -1);
    g.grid.SetSortMethod(3, 2);
    EXPECT_EQ(g.grid.GetSortMethod(3), 2);
    EXPECT_FALSE(g.grid.GetCellPointer(3, 0)->IsFlagSet(QGF_SORTABLE)) << "the method alone marks nothing";
    g.grid.SetAutoSortRows(true);
    EXPECT_TRUE(g.grid.GetAutoSortRows());
    EXPECT_EQ(g.grid.GetSortMethod(3), 0);
    EXPECT_EQ(g.grid.GetUserAttrib(3, 0, kMethodKey), CString(L"Alpha"));
    for (int x = 0; x < 5; ++x)
        EXPECT_TRUE(g.grid.GetCellPointer(x, 0)->IsFlagSet(QGF_SORTABLE)) << x;
    EXPECT_FALSE(g.grid.GetCellPointer(3, 1)->IsFlagSet(QGF_SORTABLE)) << "only the title line";

    g.grid.SetSortMethod(1, 1);
    g.grid.SetSortMethod(2, 7);
    EXPECT_EQ(g.grid.GetSortMethod(1), 1);
    EXPECT_EQ(g.grid.GetUserAttrib(2, 0, kMethodKey), CString(L"Alpha"));
    g.grid.SetAutoSortRows(false);
    EXPECT_FALSE(g.grid.GetCellPointer(1, 0)->IsFlagSet(QGF_SORTABLE));
    EXPECT_EQ(g.grid.GetSortMethod(1), 0);
    // Outside the table: nothing happens, nothing is read.
    g.grid.SetSortMethod(9, 1);
    EXPECT_EQ(g.grid.GetSortMethod(9), -1);
    EXPECT_EQ(g.grid.GetSortIcon(9), 0);
}

// ---- icon and direction ---------------------------------------------------------------

TEST(GridAutoSort, IconOnlyOnSortableTitlesAndExchanged)
{
    SortGrid g;
    ASSERT_TRUE(g.Open(3, 3));
    g.grid.SetSortIcon(1, 1);
    EXPECT_EQ(g.grid.GetSortIcon(1), 0) << "a title without the sortable bit";
    g.grid.SetAutoSortRows(true);
    const int given[] = {1, 2, 0, 3};
    const int stored[] = {2, 1, 0, 3};
    for (int i = 0; i < 4; ++i) {
        g.grid.SetSortIcon(1, given[i]);
        EXPECT_EQ(g.grid.GetSortIcon(1), stored[i]) << "given " << given[i];
    }
    g.grid.SetSortIcon(0, 1);
    g.grid.SetSortIcon(2, 2);
    g.grid.EraseSortIcons();
    for (int x = 0; x < 3; ++x)
        EXPECT_EQ(g.grid.GetSortIcon(x), 0) << x;
    g.grid.SetSortIcon(2, 2);
    g.grid.SetAutoSortRows(true);
    EXPECT_EQ(g.grid.GetSortIcon(2), 0) << "switching on again clears the icons";
}

TEST(GridAutoSort, SameTitleTurnsRoundAnotherKeepsTheDirection)
{
    gridtest::Collation collation("C");
    ASSERT_TRUE(collation.Ok());
    SortGrid g;
    ASSERT_TRUE(g.Open(2, 4));
    g.Fill(0, {L"b", L"c", L"a"});
    g.Fill(1, {L"y", L"x", L"z"});
    g.grid.SetAutoSortRows(true);

    g.grid.AutoSort(0, false, true);
    EXPECT_EQ(g.grid.GetSortDirection(), 1);
    EXPECT_EQ(g.grid.GetSortIcon(0), 2) << "ascending shows the downward triangle";
    EXPECT_EQ(g.Column(0), L"a, b, c");
    g.grid.AutoSort(0, false, true);
    EXPECT_EQ(g.grid.GetSortDirection(), 2);
    EXPECT_EQ(g.grid.GetSortIcon(0), 1);
    EXPECT_EQ(g.Column(0), L"c, b, a");

    // Another title: still descending; the icon moves there.
    g.grid.AutoSort(1, false, true);
    EXPECT_EQ(g.grid.GetSortDirection(), 2);
    EXPECT_EQ(g.grid.GetLastSortedRow(), 1);
    EXPECT_EQ(g.grid.GetSortIcon(0), 0);
    EXPECT_EQ(g.grid.GetSortIcon(1), 1);
    EXPECT_EQ(g.Column(1), L"z, y, x");

    // An explicit direction leaves the last row and the other icons alone.
    g.grid.SetSortIcon(0, 1);
    g.grid.AutoSort(1, true, true);
    EXPECT_EQ(g.grid.GetSortDirection(), 1);
    EXPECT_EQ(g.grid.GetSortIcon(1), 2);
    EXPECT_EQ(g.grid.GetSortIcon(0), 2);
    EXPECT_EQ(g.Column(1), L"x, y, z");
    g.grid.AutoSort(1, false, true);
    EXPECT_EQ(g.grid.GetSortDirection(), 2) << "row 1 is still the last sorted row";
}

TEST(GridAutoSort, EmptyMethodBecomesAlpha)
{
    gridtest::Collation collation("C");
    SortGrid g;
    ASSERT_TRUE(g.Open(2, 4));
    g.Fill(1, {L"10", L"9", L"abc"});
    g.grid.GetCellPointer(1, 0)->SetSortable(true);
    g.grid.AutoSort(1, false, true);
    EXPECT_EQ(g.grid.GetUserAttrib(1, 0, kMethodKey), CString(L"Alpha"));
    EXPECT_EQ(g.Column(1), L"10, 9, abc");
}

// ---- dates --------------------------------------------------------------------------

TEST(GridDateSort, ReadsTheDateFormat)
{
    gridtest::Collation collation("C");
    SortGrid g;
    ASSERT_TRUE(g.Open(2, 4));
    // As plain text 15.06.2019 would come last.
    g.Fill(1, {L"02.01.2020", L"15.06.2019", L"01.02.2019"});
    EXPECT_EQ(g.grid.GetDateSortFormat(), CString());
    g.grid.DateSort(1, true);
    EXPECT_EQ(g.Column(1), L"02.01.2020, 15.06.2019, 01.02.2019") << "no format: nothing moves";

    g.grid.SetDateSortFormat(L"DD.MM.YYYY");
    g.grid.DateSort(1, true);
    EXPECT_EQ(g.Column(1), L"01.02.2019, 15.06.2019, 02.01.2020");
    g.grid.DateSort(1, false);
    EXPECT_EQ(g.Column(1), L"02.01.2020, 15.06.2019, 01.02.2019");

    // Through the title's method.
    g.grid.SetAutoSortRows(true);
    g.grid.SetSortMethod(1, 2);
    g.grid.AutoSort(1, false, true);
    EXPECT_EQ(g.Column(1), L"01.02.2019, 15.06.2019, 02.01.2020");
    EXPECT_THROW(g.grid.DateSort(5, true), CInvalidArgException*);
}

TEST(GridDateSort, FirstSortedLineBelowTwoFrozenLines)
{
    gridtest::Collation collation("C");
    SortGrid g;
    ASSERT_TRUE(g.Open(2, 5));
    g.grid.SetCellHeight(0, 25);
    g.grid.SetCellHeight(1, 35);
    g.grid.SetFrozen(0, 2);
    g.Fill(1, {L"01.01.1990", L"03.03.2003", L"01.01.2001", L"02.02.2002"});
    g.grid.SetDateSortFormat(L"DD.MM.YYYY");
    g.grid.DateSort(1, true);
    EXPECT_EQ(g.Column(1, 2), L"01.01.2001, 02.02.2002, 03.03.2003");
    EXPECT_EQ(g.grid.GetCellPointer(1, 3)->GetPosY(), 60) << "25 + 35";
    EXPECT_EQ(g.grid.GetCellPointer(0, 3)->GetPosY(), 60);
    EXPECT_EQ(g.grid.GetCellPointer(1, 2)->GetPosY(), 120);
    EXPECT_EQ(g.grid.GetCellPointer(1, 1)->GetPosY(), 25) << "the frozen line stays";
}

TEST(GridDateSort, ChainedLinesStayWithTheirMaster)
{
    gridtest::Collation collation("C");
    SortGrid g;
    ASSERT_TRUE(g.Open(2, 6));
    // Line 2 is the master of lines 3 and 4; their own dates do not count.
    g.Fill(1, {L"05.05.2005", L"02.02.2002", L"09.09.2009", L"01.01.2001", L"03.03.2003"});
    g.Fill(0, {L"a", L"Master", L"erste", L"zweite", L"b"});
    g.grid.ChainLineTo(3, 2);
    g.grid.ChainLineTo(4, 2);
    g.grid.SetDateSortFormat(L"DD.MM.YYYY");
    g.grid.DateSort(1, true);
    EXPECT_EQ(g.Column(0), L"Master, erste, zweite, b, a");
    g.grid.DateSort(1, false);
    EXPECT_EQ(g.Column(0), L"a, b, zweite, erste, Master");

    // The same through the title's method, descending.
    g.grid.SetAutoSortRows(true);
    g.grid.SetSortMethod(1, 2);
    g.grid.AutoSort(1, true, false);
    EXPECT_EQ(g.Column(0), L"a, b, zweite, erste, Master");
}

// ---- a range of lines ---------------------------------------------------------------

TEST(GridRangeSort, OnlyTheRangeMoves)
{
    gridtest::Collation collation("C");
    struct Case
    {
        const char* name;
        int y1, y2, method;
        bool ascending;
        const wchar_t* expected;
    };
    // Lines 1..6 hold 40, 30, 100, 20, abc, 10.
    const Case cases[] = {
        {"numbers", 2, 5, 1, true, L"40, abc, 20, 30, 100, 10"},
        {"numbers, ends exchanged", 5, 2, 1, true, L"40, abc, 20, 30, 100, 10"},
        {"numbers descending", 2, 5, 1, false, L"40, 100, 30, 20, abc, 10"},
        {"text", 2, 5, 0, true, L"40, 100, 20, 30, abc, 10"},
        {"other method as text", 2, 5, 9, true, L"40, 100, 20, 30, abc, 10"},
        {"beyond the last line", 2, 7, 1, true, L"40, 30, 100, 20, abc, 10"},
        {"negative", -1, 3, 1, true, L"40, 30, 100, 20, abc, 10"},
        {"dates without a format", 1, 6, 2, true, L"40, 30, 100, 20, abc, 10"},
    };
    for (const Case& c : cases) {
        SortGrid g;
        ASSERT_TRUE(g.Open(2, 7));
        g.Fill(1, {L"40", L"30", L"100", L"20", L"abc", L"10"});
        g.grid.RangeSort(1, c.y1, c.y2, c.method, c.ascending, false);
        EXPECT_EQ(g.Column(1), c.expected) << c.name;
    }
}

TEST(GridRangeSort, EqualDatesKeepRangeOrderDescending)
{
    gridtest::Collation collation("C");
    SortGrid g;
    ASSERT_TRUE(g.Open(2, 5));
    g.Fill(1, {L"01.01.2000", L"07.07.2007", L"01.01.2000", L"03.03.2003"});
    g.Fill(0, {L"a", L"b", L"c", L"d"});
    g.grid.SetDateSortFormat(L"DD.MM.YYYY");
    g.grid.RangeSort(1, 1, 4, 2, false, false);
    EXPECT_EQ(g.Column(0), L"b, d, a, c");
    g.grid.RangeSort(1, 1, 4, 2, true, true);
    EXPECT_EQ(g.Column(0), L"c, a, d, b");
}

TEST(GridRangeSort, DisplayPositionsNameTheLinesShown)
{
    gridtest::Collation collation("C");
    SortGrid g;
    ASSERT_TRUE(g.Open(3, 6));
    // After the first sort, display positions 1..5 show 1, 2, 3, 4, 5 of
    // row 2 while the stored lines hold them in another order.
    g.Fill(2, {L"5", L"3", L"1", L"4", L"2"});
    g.Fill(1, {L"e", L"a", L"d", L"c", L"b"});
    g.grid.Sort(2, true, true);
    ASSERT_EQ(g.Column(2), L"1, 2, 3, 4, 5");
    ASSERT_EQ(g.Column(1), L"d, b, a, c, e");
    // Display positions 1..3 are the lines showing d, b, a.
    g.grid.RangeSort(1, 1, 3, 0, true, true);
    EXPECT_EQ(g.Column(1), L"a, b, d, c, e");
    EXPECT_EQ(g.Column(2), L"3, 2, 1, 4, 5");
}

TEST(GridRangeSort, FrozenLinesNeverMove)
{
    gridtest::Collation collation("C");
    SortGrid g;
    ASSERT_TRUE(g.Open(2, 4));
    g.Fill(1, {L"c", L"b", L"a"});
    g.grid.SetCellText(1, 0, L"z");
    g.grid.RangeSort(1, 0, 3, 0, true, false);
    // The title would belong last; it stays on top.
    EXPECT_EQ(g.grid.GetCellPointer(1, 0)->GetPosY(), 0);
    EXPECT_EQ(g.Column(1, 0).substr(0, 3), L"z, ");
}

// The German amounts of the fixture in KELMIO_GRID_AMOUNTS, sorted as
// numbers in both grid families; their orders go to KELMIO_GRID_AMOUNTS_OUT
// (UTF-8, "nox" or "qor", a tab, the amount), which grid_amounts_check.py
// compares with Python's locale.atof.
TEST(GermanAmountsSample, Write)
{
    wchar_t source[MAX_PATH] = {}, target[MAX_PATH] = {};
    if (!::GetEnvironmentVariableW(L"KELMIO_GRID_AMOUNTS", source, MAX_PATH) ||
        !::GetEnvironmentVariableW(L"KELMIO_GRID_AMOUNTS_OUT", target, MAX_PATH))
        GTEST_SKIP() << "run by the amounts check";
    std::string bytes;
    if (FILE* in = _wfopen(source, L"rb")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof(buffer), in)) > 0)
            bytes.append(buffer, n);
        fclose(in);
    }
    ASSERT_FALSE(bytes.empty()) << gridtest::Narrow(source);
    const auto wide = [](const std::string& text, UINT codePage) {
        std::wstring out(text.size() + 1, L'\0');
        out.resize((size_t)::MultiByteToWideChar(codePage, 0, text.data(), (int)text.size(), &out[0], (int)out.size()));
        return out;
    };
    const auto narrow = [](const std::wstring& text, UINT codePage) {
        std::string out(text.size() * 4 + 1, '\0');
        out.resize((size_t)::WideCharToMultiByte(codePage, 0, text.data(), (int)text.size(), &out[0], (int)out.size(),
                                                 nullptr, nullptr));
        return out;
    };
    std::vector<std::wstring> amounts;
    const std::wstring all = wide(bytes, CP_UTF8);
    for (size_t at = 0; at < all.size();) {
        size_t end = all.find(L'\n', at);
        if (end == std::wstring::npos)
            end = all.size();
        std::wstring line = all.substr(at, end - at);
        if (!line.empty() && line.back() == L'\r')
            line.pop_back();
        if (!line.empty())
            amounts.push_back(line);
        at = end + 1;
    }
    ASSERT_GT(amounts.size(), 1u);
    std::string out;

    CNoxGrid nox;
    nox.AddCol(-1, 80);
    nox.AddRow(-1, 20);
    nox.GetCell(0, 0)->SetText("Betrag");
    for (const std::wstring& amount : amounts)
        nox.GetCell(0, nox.AddRow(-1, 20))->SetText(narrow(amount, CP_ACP).c_str());
    nox.SetFrozenRows(1);
    nox.SetColSortMethod_Number(0);
    nox.SortCol(0, true);
    for (int y = 1; y < nox.GetRowCount(); ++y)
        out += "nox\t" + narrow(wide(nox.GetCellLogic(0, y)->GetText().c_str(), CP_ACP), CP_UTF8) + "\n";

    SortGrid qor;
    ASSERT_TRUE(qor.Open(2, (int)amounts.size() + 1));
    qor.grid.SetDecimalChar(L"");
    qor.Fill(1, amounts);
    qor.grid.Sort(1, true, true);
    std::vector<std::pair<int, int>> byTop;
    for (int y = 1; y < qor.grid.GetRows(); ++y)
        byTop.push_back({qor.grid.GetCellPointer(0, y)->GetPosY(), y});
    std::sort(byTop.begin(), byTop.end());
    for (const auto& t : byTop)
        out += "qor\t" + narrow((LPCWSTR)qor.grid.GetCellString(1, t.second), CP_UTF8) + "\n";

    FILE* file = _wfopen(target, L"wb");
    ASSERT_TRUE(file != nullptr) << gridtest::Narrow(target);
    EXPECT_EQ(out.size(), fwrite(out.data(), 1, out.size(), file));
    fclose(file);
}
