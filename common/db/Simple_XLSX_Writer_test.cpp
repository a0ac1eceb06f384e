/*
 * Writes workbooks into temporary folders, opens them again as zip archives and compares the XML
 * text of the parts with literal fragments. Members turns an archive into a map from member name
 * to bytes, and FillSample supplies a table with styles, numbers, markup characters and
 * code-page-1252 letters. Further tests call the small helpers directly and check that failed
 * writes leave the folder as it was. The last test runs only when an environment variable names a
 * target, and produces files for checks by other programs.
 */
#include "QorZipArchive.h"
#include "Simple_XLSX_Writer.h"
#include "TextDBTestUtil.h"
#include <gtest/gtest.h>
#include <map>

using namespace dbtest;

namespace {

// Write takes 8-bit paths and hands them to ANSI system calls, so the wide test path is converted
// with the ANSI code page.
CNoxString SimpleXLSXWriterA(const CString& path) { return CNoxString(path.ToNarrow(CP_ACP).c_str()); }

// An archive that cannot be opened gives an empty map. Looking up a part then yields an empty
// string, so a check for contained text fails instead of crashing.
std::map<std::string, std::string> Members(const CString& path)
{
    std::map<std::string, std::string> out;
    CQorZipArchive zip;
    if (!zip.Open(path))
        return out;
    for (int i = 0; i < zip.GetMemberCount(); ++i) {
        std::string bytes;
        // EXPECT rather than ASSERT, because an ASSERT can only be used in a function that returns
        // void.
        EXPECT_TRUE(zip.ReadMember(i, bytes));
        out[zip.GetMemberName(i).ToNarrow(CP_UTF8)] = bytes;
    }
    return out;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The cells of the sample that the Linux-side checks read back.
void FillSample(CSimple_XLSX_Writer& w)
{
    CSimple_XLSX_Writer::CELLSTYLE header;
    header.bold = true;
    // A COLORREF with red in the lowest byte, expected as FFFF0000 in the styles part.
    header.backColor = 0x0000FF;
    header.fontName = "Arial & <Co>";
    header.borderBottom = CSimple_XLSX_Writer::CELLSTYLE::BORDER_THICK;
    int style = w.AddCellStyle(header);
    w.SetSheetName("Blatt & <1>");
    w.SetFrozenHeaderLines(1);
    w.SetColWidth(0, 20.5);
    // Column 1 is left out, so the width list gets a 0 there.
    w.SetColWidth(2, 30);
    // The bytes are code page 1252; \x80 is the euro sign. The literal is split after \xDC because
    // the following "be" would otherwise be read as more hex digits.
    const char* rows[][3] = {
        {"Name", "Wert", "Text"},
        {"A & B", "3.5", "<tag>"},
        {"\xE9 und \x80", "42", "\xC4pfel \xD6l \xDC" "bel \xE4\xF6\xFC \xDF"},
        {"Grad 5\xB0", "-1.25", "\xB5-Wert"},
        {"A & B", "", "a'b\"c"},
    };
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 3; ++c) {
            // Only the middle column of rows 1 to 3 holds numbers. Its heading and the empty cell
            // in row 4 stay strings.
            bool number = c == 1 && r > 0 && r < 4;
            // The blanks and the capital N check that attributes are trimmed and put in lower
            // case. Only the heading row gets the style.
            w.SetCellValue(c, r, rows[r][c], number ? " type=N " : "", r == 0 ? style : -1);
        }
}

} // namespace

TEST(Simple_XLSX_Writer, ColumnNamesColoursAndBorders)
{
    // The pairs 25/26 and 701/702 are the places where a name gains a letter.
    struct Case
    {
        int column;
        const char* name;
    } cases[] = {{0, "A"}, {25, "Z"}, {26, "AA"}, {701, "ZZ"}, {702, "AAA"}, {-1, ""}};
    for (const Case& c : cases)
        EXPECT_STREQ(c.name, CSimple_XLSX_Writer::GetColumnName(c.column).c_str()) << c.column;

    // The helpers are protected; the using declarations make them public in this derived type.
    struct Probe : CSimple_XLSX_Writer
    {
        using CSimple_XLSX_Writer::I_GetBorderStyleName;
        using CSimple_XLSX_Writer::I_GetCellRGB;
    } p;
    EXPECT_STREQ("FFFFFFFF", p.I_GetCellRGB(0x00FFFFFF).c_str());
    EXPECT_STREQ("FF785634", p.I_GetCellRGB(0x12345678).c_str());
    EXPECT_STREQ("FFFF0000", p.I_GetCellRGB(0x000000FF).c_str());
    EXPECT_STREQ(" style=\"thick\"", p.I_GetBorderStyleName(CSimple_XLSX_Writer::CELLSTYLE::BORDER_THICK).c_str());
    EXPECT_STREQ(" style=\"double\"", p.I_GetBorderStyleName(CSimple_XLSX_Writer::CELLSTYLE::BORDER_DOUBLE).c_str());
    // The value 7 has no enumerator but still lies in the range of the enumeration, which needs
    // three bits for 6, so the cast is well defined and reaches the default branch.
    EXPECT_STREQ("", p.I_GetBorderStyleName((CSimple_XLSX_Writer::CELLSTYLE::BorderStyle)7).c_str());
    EXPECT_STREQ("", p.I_GetBorderStyleName(CSimple_XLSX_Writer::CELLSTYLE::BORDER_NONE).c_str());
}

TEST(Simple_XLSX_Writer, RecordSetters)
{
    CSimple_XLSX_Writer w;
    EXPECT_STREQ("Calibri", w.GetCellStyle(0).fontName.c_str()); // the default for a bad index
    CSimple_XLSX_Writer::CELLSTYLE s;
    s.italic = true;
    EXPECT_EQ(0, w.AddCellStyle(s));
    EXPECT_EQ(1, w.AddCellStyle(s));
    EXPECT_TRUE(w.GetCellStyle(1).italic);
    w.ResetCellStyles();
    EXPECT_FALSE(w.GetCellStyle(0).italic);

    TempDir dir;
    // Ignored, so the workbook part below must still show "Table 1".
    w.SetSheetName("");
    // Style 2 is expected as s="3", since entry 0 of the cell formats is the default. The text
    // stays "x" although the type is n.
    w.SetCellValue(0, 0, "x", " type=N ", 2);
    // Together with the cell at column 2 this makes a table of three columns and two rows, A1:C2,
    // with B1, A2 and C2 never set.
    w.SetCellValue(1, 1, "y", "", -1);
    w.SetCellValue(2, 0, "z", "style=1", 4); // the later style item wins
    // A negative column must leave the width list unchanged.
    w.SetColWidth(-1, 5);
    w.SetColWidth(1, 12.5);
    // The title ends at the first dot, so "2024" is dropped together with the extension.
    ASSERT_TRUE(w.Write(SimpleXLSXWriterA(dir.File(L"list.2024.txt"))));
    EXPECT_TRUE(Exists(dir.File(L"list.xlsx")));
    auto m = Members(dir.File(L"list.xlsx"));
    // The reference stays valid while m[...] adds further entries, as a map does not move its
    // elements.
    const std::string& sheet = m["xl/worksheets/sheet1.xml"];
    EXPECT_TRUE(Contains(m["xl/workbook.xml"], "<sheet name=\"Table 1\" sheetId=\"1\" r:id=\"rId1\"/>\n"));
    EXPECT_TRUE(Contains(sheet, "    <dimension ref=\"A1:C2\"/>\n"));
    EXPECT_TRUE(Contains(sheet, "<c r=\"A1\" s=\"3\" t=\"n\">\n                <v>x</v>\n"));
    // Strings are numbered row by row. A1 is a number, so the empty B1 gets 0, "z" in C1 gets 1,
    // the empty A2 is 0 again and "y" in B2 gets 2.
    EXPECT_TRUE(Contains(sheet, "<c r=\"B2\" t=\"s\">\n                <v>2</v>\n")); // after "" of B1
    EXPECT_TRUE(Contains(sheet, "<c r=\"C1\" s=\"5\" t=\"s\">"));
    EXPECT_TRUE(Contains(sheet, "spans=\"1:3\""));
    EXPECT_TRUE(Contains(sheet, "    <cols>\n        <col min=\"2\" max=\"2\" width=\"12.500000\" customWidth=\"1\"/>\n    </cols>\n"));
    EXPECT_FALSE(Contains(sheet, "<sheetViews>"));
    // Five of the six cells are strings, but the three empty ones share an entry, which leaves "",
    // "z" and "y".
    EXPECT_TRUE(Contains(m["xl/sharedStrings.xml"], "count=\"3\" uniqueCount=\"3\""));
    EXPECT_TRUE(Contains(m["xl/sharedStrings.xml"], "    <si><t></t></si>\n")); // empty cells share one entry

    // Reset keeps the styles; the sheet is back to its defaults.
    w.AddCellStyle(s);
    w.Reset();
    EXPECT_TRUE(w.GetCellStyle(0).italic);
    ASSERT_TRUE(w.Write(SimpleXLSXWriterA(dir.File(L"a.b.c"))));
    EXPECT_TRUE(Exists(dir.File(L"a.xlsx")));
    EXPECT_TRUE(Contains(Members(dir.File(L"a.xlsx"))["xl/worksheets/sheet1.xml"], "<dimension ref=\"A1\"/>"));
}

TEST(Simple_XLSX_Writer, PackagePartsAndEscaping)
{
    TempDir dir;
    // Bears the start of the work folder's name without the numbers. Neither it nor its content
    // may be used or removed by Write.
    CreateDirectoryW(dir.File(L"tmpWrkBk_XLSX"), nullptr);
    WriteAll(dir.File(L"tmpWrkBk_XLSX\\user.txt"), "mine"); // a folder of the user's
    CSimple_XLSX_Writer w;
    FillSample(w);
    ASSERT_TRUE(w.Write(SimpleXLSXWriterA(dir.File(L"report.txt"))));
    EXPECT_EQ("mine", ReadAll(dir.File(L"tmpWrkBk_XLSX\\user.txt")));

    // Nothing of the work folder is left.
    WIN32_FIND_DATAW fd;
    int entries = 0;
    HANDLE h = FindFirstFileW(dir.File(L"*"), &fd);
    // A failed search gives no turn of the loop, so the count stays 0 and the check below fails.
    for (BOOL more = h != INVALID_HANDLE_VALUE; more; more = FindNextFileW(h, &fd))
        ++entries;
    FindClose(h);
    EXPECT_EQ(4, entries); // ., .., tmpWrkBk_XLSX, report.xlsx

    auto m = Members(dir.File(L"report.xlsx"));
    // The worksheet, the workbook and the shared strings, plus the four parts written from the
    // table in Write.
    ASSERT_EQ(7u, m.size());
    for (const char* name : {"xl/worksheets/sheet1.xml", "xl/workbook.xml", "xl/sharedStrings.xml", "_rels/.rels",
                             "[Content_Types].xml", "xl/_rels/workbook.xml.rels", "xl/styles.xml"})
        EXPECT_EQ(1u, m.count(name)) << name; // spelled as the relationships name them
    // Found at position 0 means that nothing, not even a byte order mark, stands before the XML
    // declaration.
    for (auto& [name, text] : m)
        EXPECT_EQ(0u, text.find("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n")) << name;

    const std::string& strings = m["xl/sharedStrings.xml"];
    EXPECT_TRUE(Contains(strings, "<si><t>A &amp; B</t></si>"));
    EXPECT_TRUE(Contains(strings, "<si><t>&lt;tag&gt;</t></si>"));
    EXPECT_TRUE(Contains(strings, "<si><t>\xC3\xA9 und \xE2\x82\xAC</t></si>")); // UTF-8
    // The markup encoding writes these letters as character references, while the é and the euro
    // sign above leave as UTF-8 bytes. Both forms read back as the same text.
    EXPECT_TRUE(Contains(strings, "&#196;pfel &#214;l &#220;bel &#228;&#246;&#252; &#223;"));
    EXPECT_TRUE(Contains(strings, "a'b&quot;c"));
    // Of 15 cells 3 are numbers, which leaves 12 strings; with "A & B" used twice, 11 entries
    // remain. The empty cell counts as one.
    EXPECT_TRUE(Contains(strings, "count=\"11\" uniqueCount=\"11\"")); // "A & B" once
    EXPECT_TRUE(Contains(m["xl/workbook.xml"], "<sheet name=\"Blatt &amp; &lt;1&gt;\" sheetId=\"1\" r:id=\"rId1\"/>"));
    EXPECT_TRUE(Contains(m["xl/styles.xml"], "<name val=\"Arial &amp; &lt;Co&gt;\"/>"));
    EXPECT_TRUE(Contains(m["xl/styles.xml"], "<fgColor rgb=\"FFFF0000\"/>"));
    EXPECT_TRUE(Contains(m["xl/styles.xml"], "\t\t\t<b/>\n            <sz val=\"11\"/>\n            <color rgb=\"FF000000\"/>"));
    EXPECT_TRUE(Contains(m["xl/styles.xml"], "            <left/>\n            <right/>\n            <top/>\n            <bottom style=\"thick\"/>\n        </border>"));
    // The sample's only style has index 0 and so takes cell format 1, with fill 2 behind the two
    // fixed patterns.
    EXPECT_TRUE(Contains(m["xl/styles.xml"], "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"2\" borderId=\"1\" xfId=\"0\" applyFont=\"1\" applyFill=\"1\" applyBorder=\"1\"/>"));
    EXPECT_TRUE(Contains(m["xl/worksheets/sheet1.xml"], "<pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" state=\"frozen\"/>"));
    EXPECT_TRUE(Contains(m["xl/worksheets/sheet1.xml"], "<c r=\"B2\" t=\"n\">\n                <v>3.5</v>"));
    EXPECT_TRUE(Contains(m["xl/_rels/workbook.xml.rels"], "Target=\"sharedStrings.xml\""));
    EXPECT_TRUE(Contains(m["[Content_Types].xml"], "PartName=\"/xl/sharedStrings.xml\""));
}

TEST(Simple_XLSX_Writer, NoSharedStringPartWithoutStrings)
{
    TempDir dir;
    CSimple_XLSX_Writer w;
    w.SetCellValue(0, 0, "1", "type=n");
    w.SetCellValue(1, 0, "2", "type=n");
    ASSERT_TRUE(w.Write(SimpleXLSXWriterA(dir.File(L"numbers.xlsx"))));
    auto m = Members(dir.File(L"numbers.xlsx"));
    // One part fewer than in the sample. The count also shows that the archive was read, since the
    // EXPECT_FALSE checks below would hold for an empty map too.
    EXPECT_EQ(6u, m.size());
    EXPECT_EQ(0u, m.count("xl/sharedStrings.xml"));
    EXPECT_FALSE(Contains(m["xl/_rels/workbook.xml.rels"], "sharedStrings"));
    EXPECT_FALSE(Contains(m["[Content_Types].xml"], "sharedStrings"));
    // A style-less writer has only the default entries.
    const std::string& styles = m["xl/styles.xml"];
    EXPECT_TRUE(Contains(styles, "<fonts count=\"1\" x14ac:knownFonts=\"1\">"));
    EXPECT_TRUE(Contains(styles, "<fills count=\"2\">"));
    EXPECT_TRUE(Contains(styles, "<borders count=\"1\">"));
    EXPECT_TRUE(Contains(styles, "<cellXfs count=\"1\">"));
}

// Covers both ends of Write: a failure before the work folder exists, and one at the final move,
// when the whole package has been built.
TEST(Simple_XLSX_Writer, FailedWritesLeaveNothingBehind)
{
    TempDir dir;
    CSimple_XLSX_Writer w;
    w.SetCellValue(0, 0, "x");
    // No such folder.
    EXPECT_FALSE(w.Write(SimpleXLSXWriterA(dir.File(L"missing\\out.xlsx"))));
    EXPECT_FALSE(Exists(dir.File(L"missing")));
    // The target is a folder: the archive cannot take its place.
    CreateDirectoryW(dir.File(L"taken.xlsx"), nullptr);
    // Here the parts and the archive are complete and only the move over the target fails, so this
    // exercises the removal of a full work folder.
    EXPECT_FALSE(w.Write(SimpleXLSXWriterA(dir.File(L"taken.xlsx"))));
    WIN32_FIND_DATAW fd;
    int entries = 0;
    HANDLE h = FindFirstFileW(dir.File(L"*"), &fd);
    for (BOOL more = h != INVALID_HANDLE_VALUE; more; more = FindNextFileW(h, &fd))
        ++entries;
    FindClose(h);
    EXPECT_EQ(3, entries); // ., .., taken.xlsx
}

// Writes the sample for the checks on the Linux side (unzip, xmllint,
// openpyxl, LibreOffice) to the path in KELMIO_XLSX_SAMPLE.
TEST(XlsxSample, Write)
{
    wchar_t target[MAX_PATH];
    // Without the variable the call returns 0 and the test is skipped, so an ordinary run writes
    // nothing.
    if (!GetEnvironmentVariableW(L"KELMIO_XLSX_SAMPLE", target, MAX_PATH))
        GTEST_SKIP() << "run by the XLSX script checks";
    CSimple_XLSX_Writer w;
    FillSample(w);
    ASSERT_TRUE(w.Write(SimpleXLSXWriterA(target)));

    // Beside it, characters.xlsx: one cell per character 0x01-0xFF between
    // blanks (" c" "x" "c "), then all of them in one cell, then literal
    // escapes; xlsx_check.py builds the same texts.
    CString characters = target;
    characters = characters.Left(characters.ReverseFind(L'\\') + 1) + L"characters.xlsx";
    CSimple_XLSX_Writer chars;
    std::string all;
    // Starts at 1, because the texts are passed as C strings and a zero byte would end them.
    for (int c = 1; c <= 0xFF; ++c) {
        // The blanks at both ends need xml:space="preserve" to survive. The "x" behind the
        // character matters for the underscore, which is escaped only before an "x".
        chars.SetCellValue(0, c - 1, (std::string(" ") + (char)c + "x" + (char)c + " ").c_str());
        all += (char)c;
    }
    // The single characters fill rows 0 to 254, so this is the next free row.
    chars.SetCellValue(0, 0xFF, all.c_str());
    // Must read back literally: without the escaped underscore a reader would turn "_x0041_" into
    // "A".
    chars.SetCellValue(0, 0x100, "  _x0041_ and _x ");
    ASSERT_TRUE(chars.Write(SimpleXLSXWriterA(characters)));
}
