// The grid's CSV export: the bytes written for plain, combo, merged and
// quoted cells, hidden lines, and the failures; and the sample that the
// Linux side reads back (grid_csv_check.py).
#include "GridTestUtil.h"
#include "QorGrid.h"
#include "TestTempName.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
std::string ReadBytes(const CString& path)
{
    std::string bytes;
    FILE* f = _wfopen(path, L"rb");
    if (!f)
        return "<missing>";
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), f)) > 0)
        bytes.append(buffer, n);
    fclose(f);
    return bytes;
}

struct CsvGrid
{
    gridtest::HiddenHost host;
    CQorGrid grid;
    CString path;
    bool Open(int rows, int lines)
    {
        path = TestTempName(L"gridcsv", L"export.csv");
        if (!host.Attach(grid))
            return false;
        grid.CreateTable(rows, lines);
        grid.Redraw();
        return true;
    }
    ~CsvGrid() { ::DeleteFileW(path); }
    std::string Export(const wchar_t* separator = L";", bool visibleOnly = false)
    {
        if (!grid.ExportCsv(path, separator, visibleOnly))
            return "<false>";
        return ReadBytes(path);
    }
};
} // namespace

TEST(GridCsv, LeadingSeparatorAndCrLf)
{
    CsvGrid g;
    ASSERT_TRUE(g.Open(2, 1));
    g.grid.SetCellText(0, 0, L"a");
    g.grid.SetCellText(1, 0, L"b");
    EXPECT_EQ(g.Export(), std::string("\x3B\x61\x3B\x62\x0D\x0A"));
    EXPECT_EQ(g.Export(L", "), std::string(", a, b\r\n")) << "a separator of two characters";
}

TEST(GridCsv, ComboSelectionAndMergedRange)
{
    CsvGrid g;
    ASSERT_TRUE(g.Open(3, 2));
    g.grid.SetCellStyle(0, 0, QGS_STANDARD | QGS_COMBO);
    for (const wchar_t* entry : {L"A", L"B", L"C"})
        g.grid.AddCellText(0, 0, entry);
    g.grid.SetCurSel(0, 0, 1);
    g.grid.SetCellText(1, 0, L"Öl");
    g.grid.SetCellText(2, 0, L"5 €");
    g.grid.SetCellText(0, 1, L"Summe");
    g.grid.SetCellText(1, 1, L"verdeckt");
    g.grid.ConnectCells(0, 1, 1, 1);
    g.grid.SetCellText(2, 1, L"x");
    EXPECT_EQ(g.Export(), std::string(";B;\xD6l;5 \x80\r\n;Summe;;x\r\n"));
    g.grid.SetCurSel(0, 0, -1);
    EXPECT_EQ(g.Export().substr(0, 5), std::string(";;\xD6l;"));
}

namespace {
// Supplies a cell with text for every virtual position.
class CVirtualTextGrid : public CQorGrid
{
public:
    CQorGridCell* OnInitVirtualCell(int x, int y) override
    {
        m_Cell.GetCellText()->RemoveAll();
        m_Cell.GetCellText()->Add(L"virtuell");
        (void)x;
        (void)y;
        return &m_Cell;
    }
    CQorGridCell m_Cell;
};
} // namespace

// A virtual cell gives an empty field, whatever the hook supplies.
TEST(GridCsv, VirtualCellsAreEmptyFields)
{
    gridtest::HiddenHost host;
    CVirtualTextGrid grid;
    ASSERT_TRUE(host.Attach(grid));
    grid.CreateTable(3, 1);
    grid.SetCellText(0, 0, L"a");
    grid.SetCellText(2, 0, L"c");
    grid.VirtualizeCell(1, 0);
    ASSERT_TRUE(grid.IsCellVirtual(1, 0));
    const CString path = TestTempName(L"gridcsv", L"virtual.csv");
    ASSERT_TRUE(grid.ExportCsv(path, L";", false));
    EXPECT_EQ(ReadBytes(path), std::string(";a;;c\r\n"));
    ::DeleteFileW(path);
}

// A field holding the separator, a quote or a line break is quoted with
// its quotes doubled; every other field stays as it is.
TEST(GridCsv, QuotesOnlyWhereNeeded)
{
    CsvGrid g;
    ASSERT_TRUE(g.Open(5, 1));
    g.grid.SetCellText(0, 0, L"x;y");
    g.grid.SetCellText(1, 0, L"zwei\nZeilen");
    g.grid.SetCellText(2, 0, L"Zoll 3\"");
    g.grid.SetCellText(3, 0, L"a, b 'c'");
    g.grid.SetCellText(4, 0, L" ");
    EXPECT_EQ(g.Export(), std::string(";\"x;y\";\"zwei\r\nZeilen\";\"Zoll 3\"\"\";a, b 'c'; \r\n"));
    EXPECT_EQ(QorGridCsvField(L"x;y", L"|"), CString(L"x;y"));
    EXPECT_EQ(QorGridCsvField(L"a||b", L"||"), CString(L"\"a||b\""));
    EXPECT_EQ(QorGridCsvField(L"", L";"), CString(L""));
}

namespace {
// The records of an export as a reader of quoted fields takes them: a
// field in double quotes runs across separators and line breaks, a doubled
// quote in it is one quote; outside quotes CR LF ends a record. Every
// record starts with the separator ";".
std::vector<std::vector<std::string>> ReadQuotedRecords(const std::string& bytes)
{
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> record;
    std::string field;
    bool quoted = false, started = false;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (quoted) {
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
            if (started)
                record.push_back(field);
            field.clear();
            started = true;
        } else if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            record.push_back(field);
            records.push_back(record);
            record.clear();
            field.clear();
            started = false;
            ++i;
        } else {
            field += c;
        }
    }
    if (started || !field.empty())
        records.push_back({"<unterminated>"});
    return records;
}
} // namespace

// Line breaks and the marks of line formats in any cell: no line of the
// file starts from a value, and a reader of quoted fields gets the grid's
// texts back, record by record.
TEST(GridCsv, NoValueStartsALineOfItsOwn)
{
    const char* texts[] = {"\r", "\n", "\r\n", "[Abschnitt]", "EOF", ";", "\"", "a\r\nEOF", "\r\n;x;\"y\"",
                           "Ende\n[2]\r;Kommentar", "\r\n\r\n"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        CsvGrid g;
        ASSERT_TRUE(g.Open(3, 2));
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                g.grid.SetCellText(x, y, x == 1 ? CString(text) : CString(L"Feld"));
        const std::string bytes = g.Export();
        // every line of the file starts a record with the separator
        size_t lines = 0;
        for (size_t at = 0; at < bytes.size(); ++lines) {
            size_t end = bytes.find('\n', at);
            std::string line = bytes.substr(at, end == std::string::npos ? std::string::npos : end - at);
            at = end == std::string::npos ? bytes.size() : end + 1;
            if (line.find("\"") == std::string::npos) {
                EXPECT_EQ(0u, line.find(';')) << line;
            }
        }
        const auto records = ReadQuotedRecords(bytes);
        ASSERT_EQ(2u, records.size()) << bytes;
        for (int y = 0; y < 2; ++y) {
            ASSERT_EQ(3u, records[y].size()) << bytes;
            for (int x = 0; x < 3; ++x) {
                // the texts are ASCII: one byte a character
                const CString cell = g.grid.GetCellStringQ(x, y);
                std::string expected;
                for (int i = 0; i < cell.GetLength(); ++i)
                    expected += (char)cell[i];
                EXPECT_EQ(expected, records[y][x]) << x << "," << y;
            }
        }
    }
}

TEST(GridCsv, VisibleOnlySkipsHiddenLines)
{
    CsvGrid g;
    ASSERT_TRUE(g.Open(1, 3));
    for (int y = 0; y < 3; ++y)
        g.grid.SetCellText(0, y, CString(L"Zeile ") + (wchar_t)(L'1' + y));
    CWordArray keep;
    keep.Add(0);
    keep.Add(2);
    g.grid.SetPrintSelection(&keep);
    EXPECT_EQ(g.Export(L";", true), std::string(";Zeile 1\r\n;Zeile 3\r\n"));
    EXPECT_EQ(g.Export(L";", false), std::string(";Zeile 1\r\n;Zeile 2\r\n;Zeile 3\r\n"));
    g.grid.ClearPrintSelection();
}

TEST(GridCsv, FailuresGiveFalse)
{
    CsvGrid g;
    ASSERT_TRUE(g.Open(1, 1));
    g.grid.SetCellText(0, 0, L"a");
    EXPECT_FALSE(g.grid.ExportCsv(L"", L";", false));
    EXPECT_FALSE(g.grid.ExportCsv(L"Z:\\kein\\solcher\\ordner\\x.csv", L";", false));
    // A read-only file.
    ASSERT_EQ(g.Export(), std::string(";a\r\n"));
    ASSERT_TRUE(::SetFileAttributesW(g.path, FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(g.grid.ExportCsv(g.path, L";", false));
    ::SetFileAttributesW(g.path, FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(ReadBytes(g.path), std::string(";a\r\n")) << "left as it was";
    // A device that takes no byte: the open succeeds, the write fails.
    EXPECT_FALSE(g.grid.ExportCsv(L"Z:\\dev\\full", L";", false));
}

// The sample that grid_csv_check.py reads back with Python's csv module and
// with LibreOffice: written to the path in KELMIO_GRID_CSV.
TEST(GridCsvSample, Write)
{
    wchar_t target[MAX_PATH] = {};
    if (!::GetEnvironmentVariableW(L"KELMIO_GRID_CSV", target, MAX_PATH))
        GTEST_SKIP() << "run by the CSV check";
    gridtest::HiddenHost host;
    CQorGrid grid;
    ASSERT_TRUE(host.Attach(grid));
    grid.CreateTable(3, 3);
    const wchar_t* cells[3][3] = {
        {L"Name", L"Wert", L"Notiz"},
        {L"x;y", L"zwei\nZeilen", L"Zoll 3\" \"lang\""},
        {L"Öldruck", L"5 €", L"a, b 'c'"},
    };
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            grid.SetCellText(x, y, cells[y][x]);
    EXPECT_TRUE(grid.ExportCsv(target, L";", false));
}
