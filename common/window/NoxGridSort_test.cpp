#include <gtest/gtest.h>
#include "NoxGrid.h"
#include <locale.h>
#include <stdlib.h>
#include <string>
#include <vector>

namespace {
// Sets the collation for one case and puts the previous one back.
class SortCollation
{
public:
    explicit SortCollation(const char* name)
    {
        const char* now = setlocale(LC_COLLATE, nullptr);
        m_Previous = now ? now : "C";
        m_Ok = setlocale(LC_COLLATE, name) != nullptr;
    }
    ~SortCollation() { setlocale(LC_COLLATE, m_Previous.c_str()); }
    bool Ok() const { return m_Ok; }

private:
    std::string m_Previous;
    bool m_Ok;
};

// A grid without a window: a header row (storage row 0, frozen) and one
// column of the given texts below it.
void Fill(CNoxGrid& g, const std::vector<const char*>& texts, int frozenRows = 1)
{
    g.AddCol(-1, 80);
    g.AddRow(-1, 20);
    g.GetCell(0, 0)->SetText("Kopf");
    for (const char* t : texts) {
        int r = g.AddRow(-1, 20);
        g.GetCell(0, r)->SetText(t);
    }
    g.SetFrozenRows(frozenRows);
}

// The texts in display order, header included.
std::string Shown(CNoxGrid& g)
{
    std::string out;
    for (int y = 0; y < g.GetRowCount(); ++y)
        out += (y ? "|" : "") + std::string(g.GetCellLogic(0, y)->GetText().c_str());
    return out;
}
} // namespace

TEST(NoxGridSort, NumberTextAndDateKeysUnderEachCollation)
{
    struct Case
    {
        const char* locale;
        char kind;
        const char* format;
        bool ascending;
        std::vector<const char*> texts;
        const char* expected;
    } cases[] = {
        {"C", 'N', "", true, {"10", "9", "100"}, "Kopf|9|10|100"},
        {"C", 'A', "", true, {"10", "9", "100"}, "Kopf|10|100|9"},
        {"German_Germany.1252", 'N', "", true, {"10", "9", "100"}, "Kopf|9|10|100"},
        {"German_Germany.1252", 'A', "", true, {"10", "9", "100"}, "Kopf|10|100|9"},
        {"C", 'N', "", false, {"10", "9", "100"}, "Kopf|100|10|9"},
        // Numbers with a decimal point and a text without a number (0).
        {"C", 'N', "", true, {"2.5", "x", "-1", "12"}, "Kopf|-1|x|2.5|12"},
        // The German collation puts the umlaut with its vowel, case ignored.
        {"German_Germany.1252", 'A', "", true, {"Zylinder", "\xd6l", "oben", "Achse"},
         "Kopf|Achse|oben|\xd6l|Zylinder"},
        {"German_Germany.1252", 'A', "", false, {"Zylinder", "\xd6l", "oben", "Achse"},
         "Kopf|Zylinder|\xd6l|oben|Achse"},
        {"C", 'D', "DD.MM.YYYY", true, {"02.01.2020", "01.02.2019"}, "Kopf|01.02.2019|02.01.2020"},
        {"German_Germany.1252", 'D', "DD.MM.YYYY", true, {"02.01.2020", "01.02.2019"}, "Kopf|01.02.2019|02.01.2020"},
        // Across the change from nine to ten digits of seconds (2001) and
        // before 1970.
        {"C", 'D', "DD.MM.YYYY", true, {"15.06.2005", "24.12.1999", "01.01.1965", "09.09.2001"},
         "Kopf|01.01.1965|24.12.1999|09.09.2001|15.06.2005"},
        {"C", 'D', "DD.MM.YYYY", false, {"15.06.2005", "24.12.1999", "01.01.1965", "09.09.2001"},
         "Kopf|15.06.2005|09.09.2001|24.12.1999|01.01.1965"},
        // Date and time.
        {"C", 'D', "DD.MM.YYYY hh:mm", true, {"01.07.2021 20:15", "01.07.2021 08:05", "30.06.2021 23:59"},
         "Kopf|30.06.2021 23:59|01.07.2021 08:05|01.07.2021 20:15"},
    };
    for (const Case& c : cases) {
        SortCollation collation(c.locale);
        ASSERT_TRUE(collation.Ok()) << c.locale;
        CNoxGrid g;
        Fill(g, c.texts);
        if (c.kind == 'N')
            g.SetColSortMethod_Number(0);
        else if (c.kind == 'A')
            g.SetColSortMethod_Alpha(0);
        else
            g.SetColSortMethod_Date(0, c.format);
        g.SortCol(0, c.ascending);
        EXPECT_EQ(c.expected, Shown(g)) << c.locale << " " << c.kind << " " << c.expected;
        EXPECT_EQ(c.ascending, g.GetColSortedAscending(0));
    }
}

// Numbers are read with the user's decimal character (a comma under the
// German settings the tests run with): "1,5" lies between "1,2" and "1,9",
// below "2"; a point is read as well.
TEST(NoxGridSort, NumbersWithTheUsersDecimalComma)
{
    char decimal[8] = {0};
    ASSERT_GT(::GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, decimal, (int)sizeof(decimal)), 1);
    ASSERT_STREQ(",", decimal) << "the tests run with German settings";
    const struct
    {
        bool ascending;
        const char* expected;
    } cases[] = {
        {true, "Kopf|-0,5|1,2|1,5|1.7|1,9|2|10"},
        {false, "Kopf|10|2|1,9|1.7|1,5|1,2|-0,5"},
    };
    for (const auto& c : cases) {
        CNoxGrid g;
        Fill(g, {"1,9", "2", "1,5", "10", "-0,5", "1.7", "1,2"});
        g.SetColSortMethod_Number(0);
        g.SortCol(0, c.ascending);
        EXPECT_EQ(c.expected, Shown(g));
    }
}

// The number reader with the German separators the tests run with: the
// point groups thousands where the number is written in groups, a currency
// sign may stand in front; a point elsewhere still reads as a decimal point.
TEST(NoxGridNumbers, GroupAndDecimalSeparators)
{
    ASSERT_EQ('.', CNoxGrid::_I_LocaleGroup()) << "the tests run with German settings";
    const struct
    {
        const char* text;
        char decimal;
        bool columnGroups;
        double expected;
    } cases[] = {
        {"1.234,5", ',', false, 1234.5},
        {"1.234,50 \xE2\x82\xAC", ',', false, 1234.5},
        {"1.000.000", ',', false, 1000000},
        {"-1.000.000,25", ',', false, -1000000.25},
        {"5.944", ',', false, 5.944},
        {"5.944", ',', true, 5944},
        {"-5.944", ',', true, -5944},
        {"\xE2\x82\xAC 12,5", ',', false, 12.5},
        {"\x80 12,5", ',', false, 12.5},
        {"-\xE2\x82\xAC 5", ',', false, -5},
        {"\xE2\x82\xAC -5", ',', false, -5},
        {"$7", ',', false, 7},
        {"0,5", ',', true, 0.5},
        {"1.5", ',', true, 1.5},
        {"1.2345", ',', true, 1.2345},
        {"1234.567", ',', true, 1234.567},
        {"0.500", ',', true, 0.5},
        {"1.234.5", ',', false, 1.234},
        {"12.5 V", ',', false, 12.5},
        {"1,5e2", ',', false, 150},
        {"abc", ',', true, 0},
        {"1.234,5", 0, false, 1234.5},
        // A grid with the decimal point: the comma groups.
        {"1,234.5", '.', false, 1234.5},
        {"1,5", '.', true, 1},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(c.expected, CNoxGrid::_I_ReadNumber(c.text, c.decimal, c.columnGroups))
            << c.text << " " << c.columnGroups;
    const struct
    {
        const char* text;
        int expected;
    } uses[] = {
        {"5.944", 1}, {"-1.234,5", 1}, {"\xE2\x82\xAC 1.000.000", 1}, {"1.5", -1}, {"1.2345", -1},
        {"1234.567", -1}, {"0.500", -1}, {"1.234.5", -1}, {"6", 0}, {"0,5", 0}, {"abc", 0},
    };
    for (const auto& u : uses)
        EXPECT_EQ(u.expected, CNoxGrid::_I_GroupUse(u.text, ',')) << u.text;
}

// German amounts sort by their value: "1.234,5" after "999", "5.944" after
// "6" where the column's numbers all group; a column with a point that
// does not group ("1.5") keeps reading points as decimal points.
TEST(NoxGridSort, GermanAmountsWithGroupSeparators)
{
    const struct
    {
        std::vector<const char*> texts;
        const char* expected;
    } cases[] = {
        {{"6", "5.944", "999", "1.234,5", "1,25"}, "Kopf|1,25|6|999|1.234,5|5.944"},
        {{"1.234,50 \xE2\x82\xAC", "-5.944", "\xE2\x82\xAC 12,5", "0,5", "1.000.000", "999", "-3"},
         "Kopf|-5.944|-3|0,5|\xE2\x82\xAC 12,5|999|1.234,50 \xE2\x82\xAC|1.000.000"},
        {{"1.5", "10", "9"}, "Kopf|1.5|9|10"},
        {{"2", "1.5", "1.234"}, "Kopf|1.234|1.5|2"},
    };
    for (const auto& c : cases) {
        CNoxGrid g;
        Fill(g, c.texts);
        g.SetColSortMethod_Number(0);
        g.SortCol(0, true);
        EXPECT_EQ(c.expected, Shown(g));
    }
}

// A text that is no date under the format counts as the earliest date;
// such rows come first in the order they were shown in, whatever rows
// stood before them.
TEST(NoxGridSort, UnparsableDatesComeFirstInTheirFormerOrder)
{
    SortCollation collation("C");
    ASSERT_TRUE(collation.Ok());
    CNoxGrid g;
    Fill(g, {"15.03.2021", "offen", "01.02.2019", "k.A.", "02.01.2020", "?"});
    g.SetColSortMethod_Date(0, "DD.MM.YYYY");
    g.SortCol(0, true);
    EXPECT_EQ("Kopf|offen|k.A.|?|01.02.2019|02.01.2020|15.03.2021", Shown(g));

    // Shown in another order first: "?" at the top, "offen" after a date.
    g.MoveLogicRow(3, 1); // "?" to the top
    g.MoveLogicRow(3, 6); // "k.A." to the bottom
    ASSERT_EQ("Kopf|?|offen|01.02.2019|02.01.2020|15.03.2021|k.A.", Shown(g));
    g.SortCol(0, true);
    EXPECT_EQ("Kopf|?|offen|k.A.|01.02.2019|02.01.2020|15.03.2021", Shown(g));
    // Sorting again changes nothing; descending turns the dates round and
    // keeps the unparsable ones last, in their order.
    g.SortCol(0, true);
    EXPECT_EQ("Kopf|?|offen|k.A.|01.02.2019|02.01.2020|15.03.2021", Shown(g));
    g.SortCol(0, false);
    EXPECT_EQ("Kopf|15.03.2021|02.01.2020|01.02.2019|?|offen|k.A.", Shown(g));
}

// Storage row 0 stays on top, frozen rows stay where they are; equal texts
// keep the order they were shown in, in both directions.
TEST(NoxGridSort, HeaderAndFrozenRowsStayAndEqualTextsKeepTheirOrder)
{
    for (const char* locale : {"C", "German_Germany.1252"}) {
        SortCollation collation(locale);
        ASSERT_TRUE(collation.Ok());
        CNoxGrid g;
        std::vector<const char*> texts;
        for (int i = 1; i <= 11; ++i)
            texts.push_back(i == 2 || i == 10 ? "gleich" : (i == 1 ? "Einheit" : (i % 2 ? "zz" : "Zz")));
        Fill(g, texts, 2);
        g.SetColSortMethod_Alpha(0);
        g.SortCol(0, true);
        // Display 1 keeps storage row 1 ("Einheit", frozen).
        EXPECT_EQ(0, g.GetRowLogicID(0)) << locale;
        EXPECT_EQ(1, g.GetRowLogicID(1)) << locale;
        EXPECT_EQ(2, g.GetRowLogicID(2)) << locale;
        EXPECT_EQ(10, g.GetRowLogicID(3)) << locale;
        // "zz" and "Zz" are equal (case ignored): in their storage order.
        for (int y = 4, r = 3; y < g.GetRowCount(); ++y, ++r) {
            if (r == 10)
                ++r;
            EXPECT_EQ(r, g.GetRowLogicID(y)) << locale << " at " << y;
        }
        g.SortCol(0, false);
        EXPECT_EQ(0, g.GetRowLogicID(0));
        EXPECT_EQ(1, g.GetRowLogicID(1));
        EXPECT_EQ(3, g.GetRowLogicID(2)) << locale;
        EXPECT_EQ(2, g.GetRowLogicID(g.GetRowCount() - 2)) << locale;
        EXPECT_EQ(10, g.GetRowLogicID(g.GetRowCount() - 1)) << locale;
    }
}

TEST(NoxGridSort, MethodsAndRefusals)
{
    CNoxGrid g;
    Fill(g, {"b", "a"});
    // Without a method the direction is kept but nothing moves.
    g.SortCol(0, true);
    EXPECT_TRUE(g.GetColSortedAscending(0));
    EXPECT_EQ("Kopf|b|a", Shown(g));
    // Invalid columns are ignored.
    g.SetColSortMethod_Alpha(5);
    g.SetColSortMethod_Date(-1, "DD.MM.YYYY");
    g.SortCol(3, true);
    EXPECT_TRUE(g.GetColSortedAscending(7));
    EXPECT_STREQ("", g.GetColSortMethod(5).c_str());
    g.SetColSortMethod_Date(0, "DD.MM.YYYY");
    EXPECT_STREQ("[D]DD.MM.YYYY", g.GetColSortMethod(0).c_str());
    g.SetColSortMethod_Number(0);
    EXPECT_STREQ("[N]", g.GetColSortMethod(0).c_str());
    // A fresh column sorts ascending at its first header click.
    CNoxGrid h;
    Fill(h, {"x"});
    EXPECT_FALSE(h.GetColSortedAscending(0));
}

TEST(NoxGridSelection, RowsLinesAndFitting)
{
    CNoxGrid g;
    for (int i = 0; i < 3; ++i)
        g.AddCol(-1, 50);
    for (int i = 0; i < 5; ++i)
        g.AddRow(-1, 20);
    g.SelectRow(1, true, false);
    g.SelectRow(4, true, false);
    g.GetCell(1, 2)->SetSelected(true); // not column 0: no selected line
    CNoxArray<unsigned short> lines;
    lines.Add(99);
    g.GetSelectedLines(lines);
    ASSERT_EQ(2, lines.GetSize());
    EXPECT_EQ(4, lines[0]);
    EXPECT_EQ(1, lines[1]);
    EXPECT_TRUE(g.GetCell(2, 4)->GetSelected());
    g.ClearSelection(false);
    g.GetSelectedLines(lines);
    EXPECT_EQ(0, lines.GetSize());
    EXPECT_EQ(0xFFFF, g.GetSelectedLine());
    EXPECT_FALSE(g.GetCell(1, 2)->GetSelected());

    // Fitting: an empty column shrinks to nothing; growing only grows.
    g.FitColLogic(2, false, true, false);
    EXPECT_EQ(0, g.GetWidth(2));
    g.GetCell(0, 3)->SetText("Ein langer Text in der Zelle");
    CNoxSize text = CNoxCanvas::GetTextExtentDirect(g.GetCell(0, 3)->GetText(), (HFONT)::GetStockObject(DEFAULT_GUI_FONT));
    ASSERT_GT(text.cx, 50);
    g.FitColLogic(0, false, true, false);
    EXPECT_EQ(50, g.GetWidth(0));
    g.FitColLogic(0, true, false, false);
    EXPECT_EQ(text.cx, g.GetWidth(0));
    g.SetHeight(3, 60);
    g.FitRowLogic(3, true, false, false);
    EXPECT_EQ(60, g.GetHeight(3));
    g.FitRowLogic(3, false, true, false);
    EXPECT_EQ(text.cy, g.GetHeight(3));
    // Column and row of one cell at once.
    g.GetCell(1, 0)->SetText("Kurz");
    CNoxSize shortText = CNoxCanvas::GetTextExtentDirect(CNoxString("Kurz"), (HFONT)::GetStockObject(DEFAULT_GUI_FONT));
    g.FitCellLogic(1, 0, true, true, false);
    EXPECT_EQ(shortText.cx, g.GetWidth(1));
    EXPECT_EQ(shortText.cy, g.GetHeight(0));
}

TEST(NoxGridPrint, RefusesEmptyGridsAndMissingTargets)
{
    CNoxGrid g;
    CNoxGrid::PRINTINFO_GRID info;
    info.printerName = "Irgendein Drucker";
    EXPECT_FALSE(g.Print(info)) << "no columns";
    g.AddCol(-1, 50);
    EXPECT_FALSE(g.Print(info)) << "no rows";
    g.AddRow(-1, 20);
    CNoxGrid::PRINTINFO_GRID none;
    EXPECT_FALSE(g.Print(none)) << "neither printer nor file";
    CNoxGrid::PRINTINFO_GRID unknown;
    unknown.printerName = "Kein solcher Drucker 4711";
    unknown.job.documentName = "Gitter";
    unknown.job.count = 1;
    EXPECT_FALSE(g.Print(unknown));
    EXPECT_EQ(0.0, unknown.scale);
}

// Row orders past 16 bits: after a number sort every storage row is shown
// exactly once, in the order of its number, however many rows there are.
TEST(NoxGridSort, MoreThan65535RowsEachShownOnceInOrder)
{
    SortCollation collation("C");
    ASSERT_TRUE(collation.Ok());
    const struct
    {
        int rows;
        bool ascending;
    } cases[] = {{65535, true}, {65536, false}, {100000, true}, {100000, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.rows) + (c.ascending ? " ascending" : " descending"));
        CNoxGrid g;
        g.AddCol(-1, 80);
        g.AddRow(-1, 20);
        g.GetCell(0, 0)->SetText("Nummer");
        // The numbers 0 .. rows-1 in a scattered order (7919 is prime to
        // every count here).
        for (int i = 0; i < c.rows; ++i) {
            int r = g.AddRow(-1, 20);
            g.GetCell(0, r)->SetText(std::to_string((int)((long long)i * 7919 % c.rows)).c_str());
        }
        g.SetFrozenRows(1);
        g.SetColSortMethod_Number(0);
        g.SortCol(0, c.ascending);
        ASSERT_EQ(c.rows + 1, g.GetRowCount());
        EXPECT_EQ(0, g.GetRowLogicID(0));
        std::vector<char> seen((size_t)c.rows + 1, 0);
        int wrong = 0, twice = 0;
        for (int y = 1; y <= c.rows; ++y) {
            const int row = g.GetRowLogicID(y);
            ASSERT_TRUE(row >= 1 && row <= c.rows) << y;
            twice += seen[(size_t)row]++ ? 1 : 0;
            const int expected = c.ascending ? y - 1 : c.rows - y;
            if (atoi(g.GetCellLogic(0, y)->GetText().c_str()) != expected && wrong++ < 3)
                ADD_FAILURE() << "position " << y << " shows " << g.GetCellLogic(0, y)->GetText().c_str();
        }
        EXPECT_EQ(0, wrong);
        EXPECT_EQ(0, twice);
        // Display position and storage row map both ways past 65,535.
        const int last = g.GetRowLogicID(c.rows);
        EXPECT_EQ(c.rows, g.GetRowOrderID(last));
        CNoxArray<int> order;
        g.GetLogicRowOrder(order);
        ASSERT_EQ(c.rows + 1, order.GetSize());
        EXPECT_EQ(last, order[c.rows]);
        // A row moved from the far end to the top of the sorted part.
        g.MoveLogicRow(c.rows, 1);
        EXPECT_EQ(last, g.GetRowLogicID(1));
        // The selected lines name rows past 65,535 as they are.
        g.SelectRow(c.rows, true, false);
        CNoxArray<int> lines;
        g.GetSelectedLines(lines);
        ASSERT_EQ(1, lines.GetSize());
        EXPECT_EQ(c.rows, lines[0]);
    }
}
