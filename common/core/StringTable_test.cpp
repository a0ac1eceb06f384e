/*
 * Checks the two string tables, CNoxStringTable with narrow text and CQORStringTable with wide
 * text, side by side. Both are filled by column and row and then written as exchange text, CSV or
 * plain text, and the bytes are compared with literals or fixture files. The tables differ on
 * purpose-built cases such as rows without columns, trimming on import and the separator at the
 * end of a CSV line, so an expectation cannot simply be copied from one to the other. The import
 * tests change a static cell limit, which has to be put back for the tests that follow.
 */
#include "NoxStringTable.h"
#include "QORStringTable.h"
#include "XFile.h"
#include "CoreTestUtil.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace coretest;

namespace {

// The table that check_stringtable_csv.py expects, cell for cell.
const wchar_t* const kNames[] = {L"Name", L"Wert;Einheit", L"Notiz"};
// Between them the cells hold what an export has to deal with: the separator, double quotes, a
// line break, non-ASCII letters and an empty value.
const wchar_t* const kRows[3][3] = {
    {L"\u00D6l", L"1;5 l", L"sagt \"hallo\""},
    {L"Ma\u00DF", L"2", L"Zeile1\r\nZeile2"},
    {L"plain", L"", L"x"},
};

// The narrow table gets its text in code page 1252, in which each umlaut is one byte.
CNoxString Nox(LPCWSTR text) { return CNoxString(text, 1252); }

void FillCsvTable(CNoxStringTable& t)
{
    // Columns come first: this table refuses a row while it has none, and SetValue does not create
    // missing cells by default.
    for (auto name : kNames)
        t.AddCol(Nox(name));
    for (int r = 0; r < 3; ++r) {
        t.InsertRow();
        for (int c = 0; c < 3; ++c)
            t.SetValue(c, r, Nox(kRows[r][c]));
    }
}

void FillCsvTable(CQORStringTable& t)
{
    for (auto name : kNames)
        t.AddCol(name);
    for (int r = 0; r < 3; ++r) {
        t.InsertRow();
        for (int c = 0; c < 3; ++c)
            t.SetValue(c, r, kRows[r][c]);
    }
}

// Brings wide output to the same code page as the narrow table's, so that it can be compared byte
// by byte with a file.
std::string Ansi(const CString& text) { return text.ToNarrow(1252); }

} // namespace

TEST(NoxStringTable, RowsAndColumns)
{
    CNoxStringTable t;
    // A table without columns takes no row and reports -1. Otherwise the result is the index of
    // the new row, so the third insertion gives 2.
    EXPECT_EQ(-1, t.InsertRow());
    EXPECT_EQ(0, t.GetRowCount());
    t.AddCol("a");
    t.InsertRow();
    t.InsertRow();
    EXPECT_EQ(2, t.InsertRow());
    EXPECT_EQ(1, t.AddCol("b"));
    EXPECT_EQ(3, t.GetRowCount());
    // The column was added after the rows and still has an empty cell in each of them.
    EXPECT_STREQ("", t.GetValue(1, 2).c_str());
    t.SetValue(1, 2, "v");
    EXPECT_STREQ("v", t.GetValue(1, 2).c_str());
    // Reading outside the table gives an empty string, for an index too large as well as for a
    // negative one.
    EXPECT_STREQ("", t.GetValue(2, 0).c_str());
    EXPECT_STREQ("", t.GetValue(0, -1).c_str());
    EXPECT_STREQ("", t.GetColName(5).c_str());
    t.SetColname(0, "A");
    t.SetColname(9, "X");
    EXPECT_STREQ("A", t.GetColName(0).c_str());
    EXPECT_STREQ("CNoxStringTable Cols x Rows = (2 x 3)", t.ToString().c_str());
    EXPECT_STREQ("CNoxStringTable", t.GetClass().c_str());

    t.DeleteRow(-1);
    EXPECT_EQ(3, t.GetRowCount());
    t.DeleteRow(0);
    EXPECT_EQ(2, t.GetRowCount());
    // Deleting row 0 moves the later rows up, so the value from row 2 is now in row 1.
    EXPECT_STREQ("v", t.GetValue(1, 1).c_str());
    t.CreateTable(2, 1);
    EXPECT_EQ(2, t.GetColCount());
    EXPECT_EQ(1, t.GetRowCount());
    t.DeleteRow(0);
    EXPECT_EQ(0, t.GetRowCount());
}

TEST(NoxStringTable, SetValueGrows)
{
    CNoxStringTable t;
    // Without the last argument a cell outside the table is ignored. With it the table grows just
    // far enough: cell (2, 4) needs 3 columns and 5 rows.
    t.SetValue(2, 4, "x");
    EXPECT_EQ(0, t.GetColCount());
    t.SetValue(2, 4, "x", true);
    EXPECT_EQ(3, t.GetColCount());
    EXPECT_EQ(5, t.GetRowCount());
    EXPECT_STREQ("x", t.GetValue(2, 4).c_str());
    // Growing does not help a negative index; the call changes nothing.
    t.SetValue(-1, 0, "y", true);
    EXPECT_EQ(3, t.GetColCount());
}

TEST(NoxStringTable, CopiesShareNothingAndCopyColumn)
{
    CNoxStringTable t;
    t.SetValue(1, 2, "x", true);
    CNoxStringTable copy(t);
    // Changed after the copy was made: a copy that shared its cells would show the new text.
    t.SetValue(1, 2, "changed");
    EXPECT_STREQ("x", copy.GetValue(1, 2).c_str());
    CNoxStringTable assigned;
    assigned = t;
    EXPECT_STREQ("changed", assigned.GetValue(1, 2).c_str());

    CNoxStringTable dest;
    t.SetColname(1, "col");
    // The column is appended to dest with its name and cells, and dest takes over the row count.
    t.CopyColumn(1, dest);
    EXPECT_EQ(1, dest.GetColCount());
    EXPECT_EQ(3, dest.GetRowCount());
    EXPECT_STREQ("col", dest.GetColName(0).c_str());
    EXPECT_STREQ("changed", dest.GetValue(0, 2).c_str());
    // A bad column adds nothing but still settles the row count.
    CNoxStringTable small;
    small.CreateTable(1, 1);
    small.CopyColumn(7, dest);
    EXPECT_EQ(1, dest.GetColCount());
    EXPECT_EQ(1, dest.GetRowCount());
}

TEST(NoxStringTable, ExchangeTextMatchesFixtureAndRoundTrips)
{
    CNoxStringTable t;
    EXPECT_STREQ("", t.ExportToString().c_str());
    t.AddCol("Name");
    t.AddCol("Wert");
    t.InsertRow();
    t.InsertRow();
    t.SetValue(0, 0, Nox(L"\u00D6l"));
    t.SetValue(0, 1, Nox(L"Ma\u00DF"));
    t.SetValue(1, 0, "1");
    t.SetValue(1, 1, "2");
    EXPECT_EQ(ReadAll(Fixture(L"stringtable_exchange.txt")), std::string(t.ExportToString().c_str()));

    CNoxStringTable back;
    // Reads the table's own output back, so writer and reader have to agree on names, order and
    // cells.
    back.ImportFromString(t.ExportToString());
    EXPECT_EQ(2, back.GetColCount());
    EXPECT_EQ(2, back.GetRowCount());
    EXPECT_STREQ("Wert", back.GetColName(1).c_str());
    EXPECT_TRUE(back.GetValue(0, 1) == Nox(L"Ma\u00DF"));
    EXPECT_STREQ("2", back.GetValue(1, 1).c_str());

    CNoxStringTable blanks;
    // The text runs column by column: the name, then the cells, each ended by \x07, and \x0B at
    // the end of the column.
    blanks.ImportFromString(" a \x07 1 \x07\x0B");
    EXPECT_STREQ(" a ", blanks.GetColName(0).c_str()); // kept as they are
    EXPECT_STREQ(" 1 ", blanks.GetValue(0, 0).c_str());
}

TEST(NoxStringTable, ImportKeepsTheFirstColumnsRows)
{
    CNoxStringTable t;
    // The first column has one cell and fixes the row count, so y and z of the second are dropped,
    // and c, which has no cell, gets an empty one. The literals are split because a hex escape
    // would otherwise take in a following hex digit such as 1 or b.
    t.ImportFromString("a\x07" "1\x07\x0B" "b\x07" "x\x07y\x07z\x07\x0B" "c\x0B");
    EXPECT_EQ(3, t.GetColCount());
    EXPECT_EQ(1, t.GetRowCount());
    EXPECT_STREQ("x", t.GetValue(1, 0).c_str());
    EXPECT_STREQ("c", t.GetColName(2).c_str());
    EXPECT_STREQ("", t.GetValue(2, 0).c_str());
}

TEST(NoxStringTable, CsvExport)
{
    CNoxStringTable t;
    t.AddCol("a");
    t.InsertRow();
    t.InsertRow();
    t.SetValue(0, 0, "1");
    t.SetValue(0, 1, "2");
    // This table writes the separator behind every field, the last one included. The second
    // argument switches the line of column names.
    EXPECT_STREQ("a;\r\n1;\r\n2;\r\n", t.ExportToCsv(';', true).c_str());
    EXPECT_STREQ("1;\r\n2;\r\n", t.ExportToCsv(';', false).c_str());

    CNoxStringTable q;
    FillCsvTable(q);
    EXPECT_EQ(ReadAll(Fixture(L"stringtable_nox.csv")), std::string(q.ExportToCsv(';', true).c_str()));
    // Only values with the separator in use are quoted for it.
    q.Reset();
    q.SetValue(0, 0, "1;5", true);
    // The semicolon is plain text when the comma separates, so the value stays without quotes.
    EXPECT_STREQ("1;5,\r\n", q.ExportToCsv(',', false).c_str());
}

TEST(QORStringTable, RowsColumnsAndCopyColumn)
{
    CQORStringTable t;
    // Unlike the narrow table, this one accepts a row before there is a column.
    EXPECT_EQ(0, t.InsertRow()); // also without columns
    EXPECT_EQ(1, t.GetRowCount());
    t.Reset();
    t.AddCol(L"a");
    t.InsertRow();
    t.InsertRow();
    t.InsertRow();
    EXPECT_EQ(1, t.AddCol(L"b"));
    EXPECT_STREQ(L"", t.GetValue(1, 2).GetString());
    t.SetValue(1, 2, L"v");
    // Row 3 is one past the end. The value is ignored and the table does not grow.
    t.SetValue(1, 3, L"bad");
    EXPECT_STREQ(L"v", t.GetValue(1, 2).GetString());
    EXPECT_STREQ(L"", t.GetValue(1, 3).GetString());
    EXPECT_STREQ(L"", t.GetColName(-1).GetString());
    t.SetColname(1, L"B");
    EXPECT_STREQ(L"B", t.GetColName(1).GetString());

    CQORStringTable dest;
    t.CopyColumn(1, dest);
    EXPECT_EQ(1, dest.GetColCount());
    EXPECT_EQ(3, dest.GetRowCount());
    EXPECT_STREQ(L"v", dest.GetValue(0, 2).GetString());

    t.DeleteRow(-1);
    EXPECT_EQ(3, t.GetRowCount());
    t.DeleteRow(0);
    EXPECT_EQ(2, t.GetRowCount());
    EXPECT_STREQ(L"v", t.GetValue(1, 1).GetString());
    t.CreateTable(3, 1);
    t.DeleteRow(0);
    // Removing the last row keeps the columns.
    EXPECT_EQ(0, t.GetRowCount());
    EXPECT_EQ(3, t.GetColCount());
}

TEST(QORStringTable, ExchangeTextMatchesFixtureAndTrims)
{
    CQORStringTable t;
    EXPECT_STREQ(L"", t.ExportToString().GetString());
    t.AddCol(L"Name");
    t.AddCol(L"Wert");
    t.InsertRow();
    t.InsertRow();
    t.SetValue(0, 0, L"\u00D6l");
    t.SetValue(0, 1, L"Ma\u00DF");
    t.SetValue(1, 0, L"1");
    t.SetValue(1, 1, L"2");
    // The same fixture as for the narrow table: both write one exchange format, so text can pass
    // between them.
    EXPECT_EQ(ReadAll(Fixture(L"stringtable_exchange.txt")), Ansi(t.ExportToString()));

    CQORStringTable back;
    back.ImportFromString(t.ExportToString());
    EXPECT_EQ(2, back.GetColCount());
    EXPECT_EQ(2, back.GetRowCount());
    EXPECT_STREQ(L"Ma\u00DF", back.GetValue(0, 1).GetString());

    // Here names and cells are trimmed. The second \x07 in a row ends an empty cell, which gives
    // the first column two rows, so z in the next column has no place.
    back.ImportFromString(L" a \x07 1 \x07\x07\x0B" L" b \x07" L"x\x07y\x07z\x07\x0B");
    EXPECT_STREQ(L"a", back.GetColName(0).GetString());
    EXPECT_STREQ(L"1", back.GetValue(0, 0).GetString());
    EXPECT_EQ(2, back.GetRowCount());
    EXPECT_STREQ(L"b", back.GetColName(1).GetString());
    EXPECT_STREQ(L"y", back.GetValue(1, 1).GetString());
    EXPECT_STREQ(L"", back.GetValue(1, 2).GetString()); // dropped
}

TEST(QORStringTable, CsvExport)
{
    CQORStringTable t;
    t.AddCol(L"a");
    t.AddCol(L"b");
    t.InsertRow();
    t.SetValue(0, 0, L"1");
    t.SetValue(1, 0, L"2");
    // No separator stands behind the last field here, in contrast to the narrow table.
    EXPECT_STREQ(L"a;b\r\n1;2\r\n", t.ExportToCsv(';').GetString());

    CQORStringTable q;
    FillCsvTable(q);
    EXPECT_EQ(ReadAll(Fixture(L"stringtable_qor.csv")), Ansi(q.ExportToCsv(';')));
}

TEST(QORStringTable, TextFileExports)
{
    TempDir dir;
    struct Case
    {
        // The column width in characters; -1 selects the automatic width.
        int width;
        bool header, rowLines;
        LPCWSTR fixture; // or the expected text
        const char* expected;
    };
    // At width 4 a cell is filled up to four characters and a blank follows. "Name" fits exactly,
    // while "Zeilenwert" with ten does not and becomes three dots.
    const Case cases[] = {
        {6, true, false, L"stringtable_text_w6.txt", nullptr},
        {-1, true, true, L"stringtable_text_auto.txt", nullptr},
        {4, false, false, nullptr, "Name \r\n...  \r\n"},
        {4, false, true, nullptr, "---- \r\n---- \r\n---- \r\nName \r\n---- \r\n...  \r\n---- \r\n"},
    };
    int n = 0;
    for (const Case& c : cases) {
        CQORStringTable t;
        // The table's content is chosen by the width and by the presence of a fixture, so changing
        // either in a case also changes the table it runs on.
        if (c.width == -1) {
            t.AddCol(L"Name");
            t.AddCol(L"Wert");
            t.InsertRow();
            t.InsertRow();
            t.SetValue(0, 0, L"\u00D6l");
            t.SetValue(1, 0, L"1");
            t.SetValue(0, 1, L"Zeilenwert");
            t.SetValue(1, 1, L"22");
        } else if (c.fixture) {
            t.AddCol(L"Name");
            t.InsertRow();
            t.SetValue(0, 0, L"Zeilenwert");
        } else {
            t.AddCol(L"x");
            t.InsertRow();
            t.InsertRow();
            t.SetValue(0, 0, L"Name");
            t.SetValue(0, 1, L"Zeilenwert");
        }
        CString path;
        // Each case writes its own file. n is raised here already, so the message of the
        // comparison below counts cases from 1.
        path.Format(L"%s\\t%d.txt", (LPCWSTR)dir.Path(), n++);
        CXFile f;
        ASSERT_TRUE(f.Open(path, 0x9001));
        t.ExportToTextFile(&f, c.width, c.header, c.rowLines);
        // A null file must be accepted and write nothing. An addition to the open file would show
        // up in the comparison.
        t.ExportToTextFile(nullptr, c.width, c.header, c.rowLines);
        f.Close();
        std::string expected = c.fixture ? ReadAll(Fixture(c.fixture)) : std::string(c.expected);
        EXPECT_EQ(expected, ReadAll(path)) << n;
    }
}

// A text of 2 KB for a table of just over a million cells (1,000 rows in
// the first column, then 1,001 columns) is refused before any cell is made, and
// the import says so; an empty text is no refusal.
TEST(StringTableImport, RefusalIsToldAndCostsNoCells)
{
    // The first \x07 ends the name and the other 1,000 end cells, so there are 1,000 rows. The
    // 1,001 column ends give as many columns, which makes 1,001,000 cells out of 2,003 characters.
    std::string narrow = "a" + std::string(1001, '\x07') + std::string(1001, '\x0b');
    std::wstring wide = L"a" + std::wstring(1001, L'\x07');
    for (int i = 0; i < 1001; ++i)
        wide += L"\x0bx";
    // The limit is static and another test may have changed it. The sizes below make sense just
    // for the default, so the test stops here if it differs.
    ASSERT_EQ((size_t)CNoxStringTable::DEFAULT_IMPORT_CELL_LIMIT, CNoxStringTable::GetImportCellLimit());
    // Counted as the import counts: no cell may be made on the way.
    CNoxStringTable nox;
    EXPECT_FALSE(nox.ImportFromString(CNoxString(narrow.c_str())));
    EXPECT_EQ(0, nox.GetColCount());
    EXPECT_EQ(0, nox.GetRowCount());
    CQORStringTable qor;
    EXPECT_FALSE(qor.ImportFromString(CString(wide.c_str())));
    EXPECT_EQ(0, qor.GetColCount());

    // One column fewer fits the limit exactly.
    std::string fits = "a" + std::string(1001, '\x07') + std::string(1000, '\x0b');
    // The same object that was refused before takes 1,000 x 1,000 cells now, so a refusal leaves
    // nothing behind that blocks the next import.
    EXPECT_TRUE(nox.ImportFromString(CNoxString(fits.c_str())));
    EXPECT_EQ(1000, nox.GetColCount());
    EXPECT_EQ(1000, nox.GetRowCount());
    // An empty text counts as success and still clears the table filled before.
    EXPECT_TRUE(nox.ImportFromString(CNoxString("")));
    EXPECT_EQ(0, nox.GetColCount());
    EXPECT_TRUE(qor.ImportFromString(CString(L"")));
    EXPECT_TRUE(qor.ImportFromString(L"a\x07" L"1\x07\x0b"));
    EXPECT_EQ(CString(L"1"), qor.GetValue(0, 0));
}

TEST(StringTableImport, TextForATableOverTheCellLimitLeavesItEmpty)
{
    // 4,000 rows in the first column, then 4,000 more columns: 16 million
    // cells from 8 KB of text.
    std::string narrow(4000, '\x07');
    narrow += std::string(4001, '\x0b');
    std::wstring wide(4000, L'\x07');
    for (int i = 0; i < 4000; ++i)
        wide += L"\x0bx"; // line ends and the column end count as blanks here
    CNoxStringTable::SetImportCellLimit(100000);
    CNoxStringTable nox;
    nox.ImportFromString(CNoxString(narrow.c_str()));
    EXPECT_EQ(0, nox.GetColCount());
    EXPECT_EQ(0, nox.GetRowCount());
    CQORStringTable qor;
    qor.ImportFromString(CString(wide.c_str()));
    EXPECT_EQ(0, qor.GetColCount());

    // Within a lower limit a small table still imports; the limit comes back.
    CNoxStringTable::SetImportCellLimit(6);
    // 2 columns by 3 rows are 6 cells, exactly the limit. The second column has one value but
    // counts with all three rows.
    nox.ImportFromString(CNoxString("a\x07" "1\x07" "2\x07" "3\x07\x0b" "b\x07" "4\x07\x0b"));
    EXPECT_EQ(2, nox.GetColCount());
    EXPECT_EQ(3, nox.GetRowCount());
    EXPECT_EQ(CNoxString("4"), nox.GetValue(1, 0));
    // 3 x 3 = 9 cells exceed the limit of 6. The refusal also clears what the previous import had
    // put into the table.
    nox.ImportFromString(CNoxString("a\x07" "1\x07" "2\x07" "3\x07\x0b" "b\x07\x0b" "c\x07\x0b"));
    EXPECT_EQ(0, nox.GetColCount());
    qor.ImportFromString(L" a \x07 1\x07" L"2\x07\x0b b\x07 4 \x07\x0b");
    EXPECT_EQ(2, qor.GetColCount());
    EXPECT_EQ(CString(L"4"), qor.GetValue(1, 0));
    EXPECT_EQ(CString(L"a"), qor.GetColName(0));
    // 0 brings back the default. The limit outlives this test, so leaving this out would affect
    // later imports in the same run.
    CNoxStringTable::SetImportCellLimit(0);
    EXPECT_EQ((size_t)CNoxStringTable::DEFAULT_IMPORT_CELL_LIMIT, CNoxStringTable::GetImportCellLimit());
}

namespace {
// The records of a CSV text as a reader of quoted fields takes them: a
// field in double quotes runs across separators and line breaks, a doubled
// quote in it is one quote; outside quotes CR LF ends a record.
std::vector<std::vector<std::string>> ReadQuotedRecords(const std::string& bytes)
{
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> record;
    std::string field;
    bool quoted = false;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (quoted) {
            // Has to be tested before the single quote, which would end the field. The extra step
            // skips the second quote, so "a""b" in quotes is read as a"b.
            if (c == '"' && i + 1 < bytes.size() && bytes[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"' && field.empty()) {
            quoted = true;
        } else if (c == ';') {
            record.push_back(field);
            // A field is stored when its separator arrives, so a separator right before the line
            // end leaves one more, empty field.
            field.clear();
        } else if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            record.push_back(field);
            records.push_back(record);
            record.clear();
            field.clear();
            ++i;
        } else {
            // A single CR or LF outside quotes ends up here as text and does not end the record.
            field += c;
        }
    }
    // An open quote or a last line without CR LF adds a marker record, so that the comparison
    // fails instead of passing over the remainder.
    if (quoted || !field.empty() || !record.empty())
        records.push_back({"<unterminated>"});
    return records;
}
} // namespace

// Line breaks and the marks of line formats in a column name or a value:
// both tables' CSV keep them inside their quoted fields, so that no line
// starts from a value and a reader of quoted fields gets every text back.
TEST(QORStringTable, NoCsvValueStartsALineOfItsOwn)
{
    const char* texts[] = {"\r", "\n", "\r\n", "[Abschnitt]", "EOF", ";", "\"", "a\r\nEOF", "\r\n;x;\"y\"",
                           "Ende\n[2]\r;Kommentar", "\r\n\r\n"};
    for (const char* text : texts) {
        // Adds the current text to each failure message in this round of the loop.
        SCOPED_TRACE(text);
        const CString wide(text);
        CQORStringTable q;
        q.AddCol(L"Name");
        q.AddCol(wide);
        q.InsertRow();
        q.SetValue(0, 0, L"Feld");
        q.SetValue(1, 0, wide);
        // The text is used once as a column name and once as a value, so the header line and the
        // data line are both checked.
        const std::vector<std::vector<std::string>> qor = {{"Name", text}, {"Feld", text}};
        EXPECT_EQ(qor, ReadQuotedRecords(Ansi(q.ExportToCsv(';'))));

        CNoxStringTable n;
        n.AddCol("Name");
        n.AddCol(text);
        n.InsertRow();
        n.SetValue(0, 0, "Feld");
        n.SetValue(1, 0, text);
        // every field stands before its separator
        const std::vector<std::vector<std::string>> nox = {{"Name", text, ""}, {"Feld", text, ""}};
        EXPECT_EQ(nox, ReadQuotedRecords(std::string(n.ExportToCsv(';', true).c_str())));
    }
}
