#include "Simple_XLSX_Reader.h"
#include "Simple_XLSX_Writer.h"
#include "StringHelper.h"
#include "TextDBTestUtil.h"
#include <gtest/gtest.h>

using namespace dbtest;

namespace {

CNoxString A(const CString& path) { return CNoxString(path.ToNarrow(CP_ACP).c_str()); }

// A cell as wide text (the tables hold code page 1252).
CString Cell(CSimple_XLSX_Reader::SHEET* sheet, int col, int row)
{
    CNoxString v = sheet->values.GetValue(col, row);
    return CStringHelper::FromAnsi(v.c_str(), v.GetLength(), 1252);
}

} // namespace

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
    w.SetCellValue(2, 0, "Gr\xFC\xDF" "e \x80 <x>");
    w.SetCellValue(0, 2, "A & B");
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
    EXPECT_STREQ("b", a->types.GetValue(2, 2).c_str());
    EXPECT_STREQ(L"45356", Cell(a, 0, 3).GetString());
    EXPECT_STREQ(L"Name", Cell(b, 1, 1).GetString());
    EXPECT_STREQ(L"-7", Cell(b, 2, 9).GetString());
    EXPECT_STREQ(L"", Cell(b, 0, 0).GetString());
}

TEST(Simple_XLSX_Reader, RefusesBombsClimbersAndNonArchives)
{
    TempDir dir;
    CSimple_XLSX_Reader r;
    // A part that would unpack to 40 MiB is skipped; the workbook still opens.
    ASSERT_TRUE(r.Read(Fixture(L"zip_bomb.zip")));
    EXPECT_EQ(0, r.GetSheetCount());
    // A member named outside the package is not taken.
    ASSERT_TRUE(r.Read(Fixture(L"xlsx_traversal.xlsx")));
    EXPECT_EQ(0, r.GetSheetCount());

    ASSERT_TRUE(r.Read(Fixture(L"xlsx_openpyxl.xlsx")));
    WriteAll(dir.File(L"plain.xlsx"), "no archive");
    EXPECT_FALSE(r.Read(dir.File(L"plain.xlsx")));
    EXPECT_EQ(0, r.GetSheetCount()); // the records of the earlier read are gone
    EXPECT_EQ(0u, r.GetImportDurationMs());
    EXPECT_FALSE(r.Read(dir.File(L"missing.xlsx")));
}
