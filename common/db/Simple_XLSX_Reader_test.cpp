/*
 * Checks the workbook reader on three kinds of input: small packages zipped from hand-written XML,
 * files made by the writer, and stored fixtures. MakeWorkbook puts cell XML into a package on
 * disk, Read fills the sheet records from it, and Cell turns a table entry back into wide text to
 * compare. Text decoding and cell addresses are also tested directly through static functions,
 * with no file. One test lowers the cell limit held by the string tables, which is not part of any
 * reader, so it must set it again before later tests run.
 */
#include "Simple_XLSX_Reader.h"
#include "QorZipArchive.h"
#include "Simple_XLSX_Writer.h"
#include "StringHelper.h"
#include "TextDBTestUtil.h"
#include <gtest/gtest.h>

using namespace dbtest;

namespace {

// Narrow form of a path for the writer, whose Write takes 8-bit names; a character outside the
// system's ANSI code page would not survive this.
CNoxString A(const CString& path) { return CNoxString(path.ToNarrow(CP_ACP).c_str()); }

// A cell as wide text (the tables hold code page 1252).
CString Cell(CSimple_XLSX_Reader::SHEET* sheet, int col, int row)
{
    CNoxString v = sheet->values.GetValue(col, row);
    // The code page is fixed at 1252 rather than the system's, so byte 0x80 compares as the euro
    // sign on any machine. The length is passed along instead of being taken from a terminator.
    return CStringHelper::FromAnsi(v.c_str(), v.GetLength(), 1252);
}

// A workbook of one sheet and, when given, a shared-string part, packed as
// the format lays it out (the parts written here by hand).
bool MakeWorkbook(const CString& path, const std::string& sheetData, const std::string& dimension,
                  const std::string& strings = std::string())
{
    const std::string ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    // The sheet's r:id and the relationship's Id must both be rId1: the workbook part names the
    // sheet but not its member, and the link between them runs through this id.
    std::string workbook = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<workbook xmlns=\"" + ns +
                           "\" xmlns:r=\"" + rel + "\"><sheets><sheet name=\"T\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
    // The target is relative to xl/, so worksheets/sheet1.xml means the member
    // xl/worksheets/sheet1.xml added below; change one and the other has to follow.
    std::string rels = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Relationships xmlns=\"http://schemas.openxmlformats.org/"
                       "package/2006/relationships\"><Relationship Id=\"rId1\" Type=\"" + rel +
                       "/worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>";
    // An empty dimension leaves the element out altogether, so the reader has the cell addresses
    // alone to size the sheet by.
    std::string sheet = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<worksheet xmlns=\"" + ns + "\">" +
                        (dimension.empty() ? std::string() : "<dimension ref=\"" + dimension + "\"/>") +
                        "<sheetData>" + sheetData + "</sheetData></worksheet>";
    CQorZipArchive zip;
    bool ok = zip.Create(path) && zip.AddData(workbook.data(), workbook.size(), L"xl/workbook.xml") &&
              zip.AddData(rels.data(), rels.size(), L"xl/_rels/workbook.xml.rels") &&
              zip.AddData(sheet.data(), sheet.size(), L"xl/worksheets/sheet1.xml");
    // The shared strings get no entry in the relationships part, so tests that pass strings also
    // rely on the reader finding this member without one.
    if (ok && !strings.empty()) {
        std::string sst = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<sst xmlns=\"" + ns + "\">" + strings + "</sst>";
        ok = zip.AddData(sst.data(), sst.size(), L"xl/sharedStrings.xml");
    }
    // Close stands first so that it runs even when an earlier step failed; with the operands
    // swapped, a false ok would skip it.
    return zip.Close() && ok;
}

} // namespace

// Cells A1 and XFD1048576 (8 KB of workbook) would make a table of 17
// billion cells: the sheet is refused, and nothing that big is made. A
// dimension alone does not size the tables beyond the limit; the cells do.
TEST(Simple_XLSX_Reader, TablesAreSizedByTheCellsWithinALimit)
{
    TempDir dir;
    const std::string farCells = "<row r=\"1\"><c r=\"A1\" t=\"str\"><v>first</v></c></row>"
                            "<row r=\"1048576\"><c r=\"XFD1048576\" t=\"str\"><v>last</v></c></row>";
    const std::string nearCells = "<row r=\"1\"><c r=\"A1\" t=\"str\"><v>a</v></c></row>"
                             "<row r=\"2\"><c r=\"B2\" t=\"str\"><v>b</v></c></row>";
    const struct
    {
        const char* what;
        std::string cells, dimension;
        bool tooLarge;
        // Expected table size. A dimension within the limit can enlarge the tables: A1:D5 gives 4
        // by 5 although the cells reach only B2. One beyond the limit is ignored and the cells
        // give 2 by 2. A refused sheet has 0 by 0.
        int cols, rows;
    } cases[] = {
        {"far apart, with dimension", farCells, "A1:XFD1048576", true, 0, 0},
        {"far apart, no dimension", farCells, "", true, 0, 0},
        {"near, huge dimension", nearCells, "A1:XFD1048576", false, 2, 2},
        {"near, small dimension", nearCells, "A1:D5", false, 4, 5},
        {"near, no dimension", nearCells, "", false, 2, 2},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(MakeWorkbook(dir.File(L"t.xlsx"), c.cells, c.dimension)) << c.what;
        CSimple_XLSX_Reader r;
        ASSERT_TRUE(r.Read(dir.File(L"t.xlsx"))) << c.what;
        // Has to be an assertion that ends the test: GetSheet returns null for an index out of
        // range, and the lines below dereference its result.
        ASSERT_EQ(1, r.GetSheetCount()) << c.what;
        CSimple_XLSX_Reader::SHEET* s = r.GetSheet(0);
        EXPECT_EQ(c.tooLarge, s->tooLarge) << c.what;
        EXPECT_EQ(c.cols, s->values.GetColCount()) << c.what;
        EXPECT_EQ(c.rows, s->values.GetRowCount()) << c.what;
        if (!c.tooLarge) {
            EXPECT_STREQ(L"a", Cell(s, 0, 0).GetString()) << c.what;
            EXPECT_STREQ(L"b", Cell(s, 1, 1).GetString()) << c.what;
            EXPECT_STREQ("str", s->types.GetValue(1, 1).c_str()) << c.what;
        }
    }
    // The limit is the string tables' import limit.
    CNoxStringTable::SetImportCellLimit(3);
    CSimple_XLSX_Reader r;
    ASSERT_TRUE(MakeWorkbook(dir.File(L"t.xlsx"), nearCells, ""));
    ASSERT_TRUE(r.Read(dir.File(L"t.xlsx")));
    // The span counts, not the number of filled cells: A1 and B2 are two cells but span 2 by 2,
    // and 4 is more than 3.
    EXPECT_TRUE(r.GetSheet(0)->tooLarge);
    // The limit outlives this test, and later ones need tables of more than 3 cells. Zero does not
    // mean a limit of no cells, as those tests still expect filled tables.
    CNoxStringTable::SetImportCellLimit(0);
}

// Texts marked xml:space="preserve" keep their blanks; the escapes _xHHHH_
// of string texts are read back (_x005F_ being the underscore), in shared
// strings, rich-text runs and inline strings alike.
TEST(Simple_XLSX_Reader, KeepsPreservedBlanksAndReadsEscapes)
{
    TempDir dir;
    // The position of an item is its index, counted from zero, so the order here must match the
    // numbers in the cells below.
    const std::string strings = "<si><t xml:space=\"preserve\">  two blanks  </t></si>"
                                "<si><t>  trimmed  </t></si>"
                                "<si><t>a_x0001_b_x000D__x001b_c_x005F_x0041_</t></si>"
                                "<si><r><t xml:space=\"preserve\">rich </t></r><r><t xml:space=\"preserve\"> run</t></r></si>"
                                "<si><t>_x00B4_ &#180; _xZZZZ_ _x41_</t></si>";
    // A1 to E1 hold indexes into the shared strings; F1 carries its own text and so tests the
    // inline path without an index.
    const std::string cells = "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
                              "<c r=\"C1\" t=\"s\"><v>2</v></c><c r=\"D1\" t=\"s\"><v>3</v></c>"
                              "<c r=\"E1\" t=\"s\"><v>4</v></c>"
                              "<c r=\"F1\" t=\"inlineStr\"><is><t xml:space=\"preserve\"> in_x0009_line </t></is></c></row>";
    ASSERT_TRUE(MakeWorkbook(dir.File(L"p.xlsx"), cells, "A1:F1", strings));
    CSimple_XLSX_Reader r;
    ASSERT_TRUE(r.Read(dir.File(L"p.xlsx")));
    ASSERT_EQ(1, r.GetSheetCount());
    CSimple_XLSX_Reader::SHEET* s = r.GetSheet(0);
    EXPECT_STREQ(L"  two blanks  ", Cell(s, 0, 0).GetString());
    // Same kind of text as the item before but without xml:space, so the blanks at both ends are
    // dropped.
    EXPECT_STREQ(L"trimmed", Cell(s, 1, 0).GetString());
    // The literal is split because a hex escape takes in all hex digits after it: \x01 followed by
    // b would be read as one character. In the source text, _x005F_ becomes an underscore and
    // reading goes on behind it, so x0041_ stays plain text instead of forming a second escape
    // that would give A.
    EXPECT_STREQ(L"a\x01" L"b\r\x1B" L"c_x0041_", Cell(s, 2, 0).GetString());
    // The runs are joined with nothing between them: the two blanks are the end of the first run
    // and the start of the second.
    EXPECT_STREQ(L"rich  run", Cell(s, 3, 0).GetString());
    // An escape needs exactly four hex digits: ZZZZ are not hex and 41 is too short, so both stay
    // as written. The numeric reference &#180; and _x00B4_ give the same character.
    EXPECT_STREQ(L"\u00B4 \u00B4 _xZZZZ_ _x41_", Cell(s, 4, 0).GetString());
    EXPECT_STREQ(L" in\tline ", Cell(s, 5, 0).GetString());
}

// Every character 0x01-0xFF, with blanks at both ends, written by the
// writer comes back from the reader as it was; the shared strings hold no
// raw control character (another program refuses such a part).
TEST(Simple_XLSX_Reader, EveryCharacterRoundTrips)
{
    TempDir dir;
    std::vector<std::string> texts;
    std::string all;
    // Starts at 1 because the texts go to the writer as C strings, where a zero byte would end
    // them. Character c lands in row c - 1.
    for (int c = 1; c <= 0xFF; ++c) {
        texts.push_back(std::string(" ") + (char)c + "x" + (char)c + " ");
        all += (char)c;
    }
    texts.push_back(all);
    // Text that already looks like an escape: unless the writer escapes its underscore, _x0041_
    // would come back as A. The final _x is an escape that is never completed.
    texts.push_back("  _x0041_ and _x005F_ and _x ");
    CSimple_XLSX_Writer w;
    for (size_t i = 0; i < texts.size(); ++i)
        w.SetCellValue(0, (int)i, texts[i].c_str());
    ASSERT_TRUE(w.Write(A(dir.File(L"chars.xlsx"))));

    // The package is inspected directly, before the reader sees it, since a raw control character
    // might pass through writer and reader unchanged and go unnoticed in the comparison below.
    CQorZipArchive zip;
    ASSERT_TRUE(zip.Open(dir.File(L"chars.xlsx")));
    for (int i = 0; i < zip.GetMemberCount(); ++i) {
        std::string bytes;
        ASSERT_TRUE(zip.ReadMember(i, bytes));
        // Unsigned, because UTF-8 bytes from 0x80 up would be negative as signed char and fail the
        // comparison with 0x20.
        for (unsigned char b : bytes)
            EXPECT_TRUE(b >= 0x20 || b == '\t' || b == '\n' || b == '\r')
                << zip.GetMemberName(i).ToNarrow(CP_UTF8) << " holds " << (int)b;
    }
    zip.Close();

    CSimple_XLSX_Reader r;
    ASSERT_TRUE(r.Read(dir.File(L"chars.xlsx")));
    ASSERT_EQ(1, r.GetSheetCount());
    CSimple_XLSX_Reader::SHEET* s = r.GetSheet(0);
    ASSERT_EQ((int)texts.size(), s->values.GetRowCount());
    for (size_t i = 0; i < texts.size(); ++i) {
        CNoxString got = s->values.GetValue(0, (int)i);
        // Compares the table's bytes with no conversion, so bytes that code page 1252 leaves
        // unassigned, such as 0x81, must come back too.
        EXPECT_EQ(texts[i], std::string(got.c_str(), (size_t)got.GetLength())) << "row " << i;
    }
}

// Column letters count in base 26 with A as 1, less one at the end: AA is 26 + 1 - 1 = 26, ZZ is
// 26 * 26 + 26 - 1 = 701. Lower case counts the same. A missing part gives -1 for that part and
// leaves the other valid.
TEST(Simple_XLSX_Reader, CellReferences)
{
    struct Case
    {
        const char* ref;
        int col, row;
    } cases[] = {{"C10", 2, 9}, {"AA1", 26, 0}, {"A1", 0, 0}, {"zz3", 701, 2}, {"XFD1048576", 16383, 1048575},
                 {"10", -1, 9},  {"B", 1, -1}};
    for (const Case& c : cases) {
        CNoxSize at = CSimple_XLSX_Reader::I_ResolveCell(c.ref);
        EXPECT_EQ(c.col, at.cx) << c.ref;
        EXPECT_EQ(c.row, at.cy) << c.ref;
    }
}

// Decoding is a single pass, so &amp;amp; gives &amp; and not a bare ampersand. Unknown entities
// and a lone ampersand stay as they are; references to zero or to half of a surrogate pair become
// U+FFFD. 128512 is 0x1F600, the same character as the four-byte UTF-8 sequence.
TEST(Simple_XLSX_Reader, DecodesUtf8EntitiesAndReferences)
{
    struct Case
    {
        const char* raw;
        LPCWSTR text;
    } cases[] = {
        {"A &amp; B", L"A & B"},
        {"&lt;tag&gt; &quot;x&quot; &apos;y&apos;", L"<tag> \"x\" 'y'"},
        {"&#228;&#xFC;&#x20AC;", L"\u00E4\u00FC\u20AC"},
        {"\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", L"\u00E9 \u20AC \U0001F600"},
        {"&#128512;", L"\U0001F600"},
        {"&amp;amp; &unknown; & alone", L"&amp; &unknown; & alone"},
        {"&#0; &#xD800;", L"\uFFFD \uFFFD"},
        {"", L""},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.text, CSimple_XLSX_Reader::I_DecodeText(c.raw).GetString()) << c.raw;
}

TEST(Simple_XLSX_Reader, ReadsWhatTheWriterWrote)
{
    TempDir dir;
    CSimple_XLSX_Writer w;
    w.SetSheetName("Blatt & <1>");
    w.SetCellValue(0, 0, "A & B");
    w.SetCellValue(1, 0, "3.5", "type=n");
    // Split after \xDF because the following e is a hex digit and would be taken into the escape.
    w.SetCellValue(2, 0, "Gr\xFC\xDF" "e \x80 <x>");
    w.SetCellValue(0, 2, "A & B");
    // The farthest cell, column 2 and row 3, makes the tables 3 by 4; the cells skipped on the way
    // read as empty texts.
    w.SetCellValue(2, 3, "1", "type=b");
    ASSERT_TRUE(w.Write(A(dir.File(L"round.xlsx"))));

    CSimple_XLSX_Reader r;
    ASSERT_TRUE(r.Read(dir.File(L"round.xlsx")));
    ASSERT_EQ(1, r.GetSheetCount());
    CSimple_XLSX_Reader::SHEET* s = r.GetSheet(0);
    EXPECT_EQ(1, s->id);
    EXPECT_STREQ(L"Blatt & <1>", s->name.GetString());
    EXPECT_EQ(3, s->values.GetColCount());
    EXPECT_EQ(4, s->values.GetRowCount());
    EXPECT_STREQ(L"A & B", Cell(s, 0, 0).GetString());
    EXPECT_STREQ("s", s->types.GetValue(0, 0).c_str());
    EXPECT_STREQ(L"3.5", Cell(s, 1, 0).GetString());
    EXPECT_STREQ("n", s->types.GetValue(1, 0).c_str());
    EXPECT_STREQ(L"Gr\u00FC\u00DFe \u20AC <x>", Cell(s, 2, 0).GetString());
    EXPECT_STREQ(L"A & B", Cell(s, 0, 2).GetString());
    EXPECT_STREQ(L"1", Cell(s, 2, 3).GetString());
    EXPECT_STREQ(L"", Cell(s, 1, 2).GetString());
    EXPECT_EQ(nullptr, r.GetSheet(1));
    EXPECT_EQ(nullptr, r.GetSheet(-1));

    // The copy must carry the sheet records with it, not just their number.
    CSimple_XLSX_Reader copy(r);
    ASSERT_EQ(1, copy.GetSheetCount());
    EXPECT_STREQ(L"Blatt & <1>", copy.GetSheet(0)->name.GetString());
}

TEST(Simple_XLSX_Reader, ReadsAWorkbookOfLibreOffice)
{
    CSimple_XLSX_Reader r;
    ASSERT_TRUE(r.Read(Fixture(L"xlsx_libreoffice.xlsx")));
    ASSERT_EQ(2, r.GetSheetCount());
    CSimple_XLSX_Reader::SHEET* a = r.GetSheet(0);
    CSimple_XLSX_Reader::SHEET* b = r.GetSheet(1);
    EXPECT_STREQ(L"Tabelle A", a->name.GetString());
    EXPECT_STREQ(L"Tabelle B", b->name.GetString());
    EXPECT_EQ(1, a->id);
    EXPECT_EQ(2, b->id);
    EXPECT_STREQ(L"Artikel", Cell(a, 0, 0).GetString());
    EXPECT_STREQ(L"Preis", Cell(a, 1, 0).GetString());
    EXPECT_STREQ(L"Gr\u00FC\u00DFe & K\u00FCsse", Cell(a, 0, 1).GetString());
    EXPECT_STREQ(L"19.99", Cell(a, 1, 1).GetString());
    EXPECT_STREQ(L"45356", Cell(a, 0, 2).GetString()); // 2024-03-05 as its serial number
    EXPECT_STREQ(L"-3", Cell(a, 1, 2).GetString());
    EXPECT_STREQ(L"Artikel", Cell(b, 0, 0).GetString()); // one shared string for both sheets
    EXPECT_STREQ(L"<\u20AC>", Cell(b, 1, 0).GetString());
    // A loose bound on an unsigned value: a duration that wrapped below zero would be huge and
    // fail here.
    EXPECT_LT(r.GetImportDurationMs(), 60000u);
}

TEST(Simple_XLSX_Reader, ReadsAWorkbookOfOpenpyxl)
{
    CSimple_XLSX_Reader r;
    ASSERT_TRUE(r.Read(Fixture(L"xlsx_openpyxl.xlsx")));
    ASSERT_EQ(2, r.GetSheetCount());
    CSimple_XLSX_Reader::SHEET* a = r.GetSheet(0);
    CSimple_XLSX_Reader::SHEET* b = r.GetSheet(1);
    EXPECT_STREQ(L"Erste", a->name.GetString());
    EXPECT_STREQ(L"Zweite", b->name.GetString());
    EXPECT_STREQ(L"Name", Cell(a, 0, 0).GetString());
    EXPECT_STREQ(L"\u00C4pfel & Birnen", Cell(a, 0, 1).GetString());
    EXPECT_STREQ(L"12", Cell(a, 1, 1).GetString());
    EXPECT_STREQ(L"<Grad 5\u00B0 \u20AC>", Cell(a, 0, 2).GetString());
    EXPECT_STREQ(L"2.5", Cell(a, 1, 2).GetString());
    EXPECT_STREQ(L"1", Cell(a, 2, 2).GetString());
    // A boolean's value is just 1, so the type is what tells it from the number 1.
    EXPECT_STREQ("b", a->types.GetValue(2, 2).c_str());
    EXPECT_STREQ(L"45356", Cell(a, 0, 3).GetString());
    // This sheet has nothing in A1, yet its table still starts there: B2 is at (1, 1) and C10 at
    // (2, 9), not moved to the first filled cell.
    EXPECT_STREQ(L"Name", Cell(b, 1, 1).GetString());
    EXPECT_STREQ(L"-7", Cell(b, 2, 9).GetString());
    EXPECT_STREQ(L"", Cell(b, 0, 0).GetString());
}

TEST(Simple_XLSX_Reader, RefusesBombsClimbersAndNonArchives)
{
    TempDir dir;
    // One reader serves all the reads below, so each Read has to begin by dropping what the one
    // before left.
    CSimple_XLSX_Reader r;
    // A part that would unpack to 40 MiB is skipped; the workbook still opens.
    ASSERT_TRUE(r.Read(Fixture(L"zip_bomb.zip")));
    EXPECT_EQ(0, r.GetSheetCount());
    // A member named outside the package is not taken.
    ASSERT_TRUE(r.Read(Fixture(L"xlsx_traversal.xlsx")));
    EXPECT_EQ(0, r.GetSheetCount());

    // Fills the reader with two sheets first; without this, the zero count after the failed read
    // would prove nothing.
    ASSERT_TRUE(r.Read(Fixture(L"xlsx_openpyxl.xlsx")));
    WriteAll(dir.File(L"plain.xlsx"), "no archive");
    EXPECT_FALSE(r.Read(dir.File(L"plain.xlsx")));
    EXPECT_EQ(0, r.GetSheetCount()); // the records of the earlier read are gone
    EXPECT_EQ(0u, r.GetImportDurationMs());
    EXPECT_FALSE(r.Read(dir.File(L"missing.xlsx")));
}

// A1 and XFD1048576, one a shared string: no table is made that big, but
// both cells come back from the sparse list, at their addresses.
TEST(Simple_XLSX_Reader, SparseSheetKeepsItsCellsWhateverTheirAddresses)
{
    CSimple_XLSX_Reader r;
    ASSERT_TRUE(r.Read(Fixture(L"xlsx_sparse_far_cells.xlsx")));
    ASSERT_EQ(1, r.GetSheetCount());
    CSimple_XLSX_Reader::SHEET* s = r.GetSheet(0);
    EXPECT_TRUE(s->tooLarge);
    ASSERT_EQ(2, s->cells.GetSize());
    const CSimple_XLSX_Reader::CELL* first = s->FindCell(0, 0);
    const CSimple_XLSX_Reader::CELL* last = s->FindCell(16383, 1048575);
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, last);
    EXPECT_STREQ("first", first->value.c_str());
    // The value is already the text from the shared strings, while the type remains the s of the
    // sheet.
    EXPECT_STREQ("s", first->type.c_str());
    EXPECT_STREQ("last", last->value.c_str());
    EXPECT_STREQ("str", last->type.c_str());
    // Neighbours of the two stored cells. Both searches end at index 1, the far cell, and it is
    // the final comparison of the address that turns this into null.
    EXPECT_EQ(nullptr, s->FindCell(1, 0));
    EXPECT_EQ(nullptr, s->FindCell(16383, 1048574));

    // A sheet within the limit has the same cells in both forms.
    TempDir dir;
    // B2 is written before A2 on purpose. FindCell halves the list and relies on its order: left
    // as B2, A2, a search for A2 would end at index 0, find B2 there and return null.
    ASSERT_TRUE(MakeWorkbook(dir.File(L"t.xlsx"),
                             "<row r=\"2\"><c r=\"B2\" t=\"str\"><v>b</v></c><c r=\"A2\" t=\"str\"><v>a</v></c></row>",
                             ""));
    CSimple_XLSX_Reader nearby;
    ASSERT_TRUE(nearby.Read(dir.File(L"t.xlsx")));
    CSimple_XLSX_Reader::SHEET* n = nearby.GetSheet(0);
    ASSERT_FALSE(n->tooLarge);
    ASSERT_EQ(2, n->cells.GetSize());
    EXPECT_EQ(0, n->cells[0].col) << "by row, then column";
    EXPECT_STREQ("a", n->FindCell(0, 1)->value.c_str());
    EXPECT_STREQ("b", n->FindCell(1, 1)->value.c_str());
    EXPECT_STREQ(n->values.GetValue(1, 1).c_str(), n->FindCell(1, 1)->value.c_str());
}
