// The form script without a window: the reader (blocks, keys, declared
// numbers), the layout on label/value column pairs, the check and combo
// texts, and the statements that load and save fields, with what they
// refuse to splice.
#include "FormularScript.h"
#include <gtest/gtest.h>
#include <fstream>
#include <sstream>
#include <string>

using namespace FormularScript;

namespace {

// Converts to UTF-8 so that gtest can compare and print the text. The first call only measures,
// the second fills the buffer; as the length is passed explicitly, no terminator is counted.
std::string FormularScriptText(const CString& s)
{
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, (LPCWSTR)s, s.GetLength(), nullptr, 0, nullptr, nullptr);
    std::string out((size_t)n, '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, (LPCWSTR)s, s.GetLength(), &out[0], n, nullptr, nullptr);
    return out;
}

CString FormularScriptFixture(const char* name)
{
    // Binary mode keeps the line ends of the file as they are, so Clean has to deal with them. A
    // file that cannot be opened yields an empty script, which then fails on the field count of
    // the test.
    std::ifstream in(std::string(KELMIO_TESTDATA "/grid/") + name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string utf8 = bytes.str();
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), (int)utf8.size(), nullptr, 0);
    std::wstring wide((size_t)n, L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), (int)utf8.size(), &wide[0], n);
    return CString(wide.c_str());
}

// Every member the script sets, as one line.
std::string Describe(CFormularFieldInfo& f)
{
    char buffer[160];
    // Only the numbers go through the fixed buffer; the texts are joined as strings. A "+" after
    // the position marks a half step.
    sprintf(buffer, " type=%d pos=%d,%d%s con=%d,%d size=%d,%d kind=%d lcw=%d st=%X sx=%llX", f.type, f.x, f.y,
            f.halfStep ? "+" : "", f.connectX, f.connectY, f.width, f.height, f.valueKind, f.labelColWidth,
            f.extraStyle, (unsigned long long)f.extraStyleEx);
    return FormularScriptText(f.name + L"|" + f.database + L"|" + f.table + L"|" + f.field + L"|" + f.list + L"|" + f.extra +
                L"|" + f.userValue + L"|" + f.script) +
           buffer;
}

} // namespace

TEST(FormularScriptRead, MessyScriptReadsLikeItsCleanForm)
{
    Parsed clean, messy;
    Parse(FormularScriptFixture("form_ecu.txt"), clean);
    Parse(FormularScriptFixture("form_ecu_messy.txt"), messy);
    // An ASSERT, since the loop and the checks below index the fields and must not run on a
    // shorter list.
    ASSERT_EQ(clean.fields.GetSize(), 7);
    ASSERT_EQ(messy.fields.GetSize(), clean.fields.GetSize());
    for (int i = 0; i < clean.fields.GetSize(); ++i)
        EXPECT_EQ(Describe(messy.fields[i]), Describe(clean.fields[i])) << i;
    ASSERT_EQ(messy.filters.GetSize(), 1);
    // Filter names are stored as written, unlike the DB of a field, so the messy script has to
    // spell these in upper case itself.
    EXPECT_EQ(FormularScriptText(messy.filters[0].database + L"." + messy.filters[0].table + L"." + messy.filters[0].filterField),
              "WERKSTATT.ECU.ID");
    EXPECT_EQ(clean.unresolved.GetSize(), 0);
    // What the clean one says, field by field.
    EXPECT_EQ(Describe(clean.fields[1]),
              "Bezeichnung|WERKSTATT|ECU|NAME|||| type=0 pos=1,2 con=0,0 size=220,22 kind=0 lcw=-1 st=0 sx=0");
    // The count is in bytes: "ä" takes two in UTF-8, so "Länge" is 6 and the text up to the fourth
    // bar after LEN is 28. The numbers behind it are checked singly.
    EXPECT_EQ(Describe(clean.fields[2]).substr(0, 28), "Länge|WERKSTATT|ECU|LEN||||");
    EXPECT_EQ(clean.fields[2].valueKind, 4);
    EXPECT_EQ(clean.fields[2].type, TypeEditNum);
    EXPECT_EQ(clean.fields[3].x, 2); // COL2
    EXPECT_EQ(FormularScriptText(clean.fields[4].list), "ja:nein");
    EXPECT_EQ(clean.fields[5].valueKind, 1);
    EXPECT_EQ(FormularScriptText(clean.fields[6].list), "SAVE");
}

TEST(FormularScriptRead, BlocksOpenOnlyOnABraceLineAfterTheirKeyword)
{
    Parsed p;
    // "FIELD {" is not a bare brace and only becomes pending, to be replaced by the next line.
    // "Field" does meet its brace but matches no keyword, so NAME = B is read outside any block.
    // The remark is skipped before it can replace the third FIELD, and the last block never
    // reaches the closing brace that would store it.
    Parse(L"FIELD {\nNAME = A\n}\n"              // keyword and brace on one line: no block
          L"Field\n{\nNAME = B\n}\n"             // keyword not in upper case: no block
          L"FIELD\n# remark\n{\nNAME = C\nPOS = 2,3\n}\n"
          L"FIELD\n{\nNAME = never closed\n",
          p);
    ASSERT_EQ(p.fields.GetSize(), 1);
    EXPECT_EQ(FormularScriptText(p.fields[0].name), "C");
    EXPECT_EQ(p.fields[0].x, 2);
    EXPECT_EQ(p.fields[0].y, 3);
}

TEST(FormularScriptRead, KeysValuesAndSizes)
{
    Parsed p;
    // Keys are written in mixed case because the reader folds them, unlike block keywords. SCRIPT
    // without "=" is a key with an empty value, and UNKNOWN is passed over without a report.
    Parse(L"FIELD\n{\ntype = edit.ro\nName = a = b\nDB = werk\nfield = datetime:STAMP\nSIZE = 0,40\n"
          L"CURSOR = hand\nLABLECOLWIDTH = 64\nTYPE = SOMETHING\nUNKNOWN = 1\nSCRIPT\n}\n"
          L"FIELD\n{\nSIZE = 30,40\nFIELD = WEIRD:X:Y\nCURSOR = Cross\n}\n",
          p);
    ASSERT_EQ(p.fields.GetSize(), 2);
    CFormularFieldInfo& a = p.fields[0];
    EXPECT_EQ(a.type, TypeEditRO); // an unknown TYPE leaves the type
    // The first "=" ends the key; the second belongs to the value.
    EXPECT_EQ(FormularScriptText(a.name), "a = b");
    EXPECT_EQ(FormularScriptText(a.database), "WERK");
    EXPECT_EQ(FormularScriptText(a.field), "STAMP");
    EXPECT_EQ(a.valueKind, 2);
    // SIZE = 0,40 is ignored: both numbers must be non-zero.
    EXPECT_EQ(a.width, 120);
    EXPECT_EQ(a.height, 20);
    EXPECT_EQ(a.extraStyleEx, 0x800);
    EXPECT_EQ(a.labelColWidth, 64);
    CFormularFieldInfo& b = p.fields[1];
    EXPECT_EQ(b.width, 30);
    EXPECT_EQ(b.height, 40);
    // WEIRD is no known kind, yet it is cut off with its colon; the second colon stays in the
    // field name.
    EXPECT_EQ(FormularScriptText(b.field), "X:Y");
    EXPECT_EQ(b.valueKind, 0);
    EXPECT_EQ(b.extraStyle, 0x80000000u);
}

TEST(FormularScriptRead, DeclaredNumbersAndUndeclaredNames)
{
    Parsed p;
    // 0x2 works in a declaration because that value goes straight to ToDWord, while the parts of
    // POS and SIZE pass the number test in NumVal first. "row+" loses its "+" and is then found as
    // ROW, giving 2.
    Parse(L"NUMDECLARE\n{\ncol2 = 3\nROW = 0x2\n}\nFIELD\n{\nPOS = col2, row+\nCONNECT = NOPE,4\nSIZE = 0x10,30\n}\n", p);
    ASSERT_EQ(p.fields.GetSize(), 1);
    EXPECT_EQ(p.fields[0].x, 3);
    EXPECT_EQ(p.fields[0].y, 2);
    EXPECT_TRUE(p.fields[0].halfStep);
    // An undeclared name counts as 1 and is reported once.
    EXPECT_EQ(p.fields[0].connectX, 1);
    EXPECT_EQ(p.fields[0].connectY, 4);
    // Digits only count as a number: 0x10 is looked up as a name as well.
    EXPECT_EQ(p.fields[0].width, 1);
    // The entries come in the order of reading, CONNECT before SIZE, and in upper case whatever
    // the script wrote.
    ASSERT_EQ(p.unresolved.GetSize(), 2);
    EXPECT_EQ(FormularScriptText(p.unresolved[0]), "NOPE");
    EXPECT_EQ(FormularScriptText(p.unresolved[1]), "0X10");
}

TEST(FormularScriptLayout, ColumnPairsSpacerLinesAndWidths)
{
    Parsed p;
    Parse(L"NUMDECLARE\n{\nCOL2 = 3\n}\n"
          L"FIELD\n{\nTYPE = EDIT\nPOS = COL2,1\nSIZE = 200,30\n}\n"
          L"FIELD\n{\nTYPE = EDIT\nPOS = 1,1+\n}\n"
          L"FIELD\n{\nTYPE = BUTTON\nPOS = 2,2\n}\n"
          L"FIELD\n{\nTYPE = EDIT\nPOS = 1,3\nCONNECT = 1,4\n}\n",
          p);
    CNoxArray<int> widths, heights;
    Layout(p.fields, 25, widths, heights);
    // Script column 3: label in grid column 5, value in 6.
    EXPECT_EQ(p.fields[0].x, 6);
    EXPECT_EQ(p.fields[0].y, 1);
    // The "+" puts the field on the spacer line below line 1.
    EXPECT_EQ(p.fields[1].x, 2);
    EXPECT_EQ(p.fields[1].y, 2);
    // A button sits in the label column itself.
    EXPECT_EQ(p.fields[2].x, 3);
    EXPECT_EQ(p.fields[2].y, 3);
    // CONNECT 1,4: its end moves to the value column with the field.
    EXPECT_EQ(p.fields[3].connectX, 2);
    EXPECT_EQ(p.fields[3].connectY, 7);
    // Seven columns, because the largest index is the value column 6 of the first field.
    ASSERT_EQ(widths.GetSize(), 7);
    // No field uses column 0, so it keeps the starting width of 20.
    EXPECT_EQ(widths[0], 20);
    // Set by the two fields in script column 1, whose values sit in column 2.
    EXPECT_EQ(widths[1], 150);
    EXPECT_EQ(widths[2], 120);
    EXPECT_EQ(widths[3], 120); // the button's own column
    EXPECT_EQ(widths[5], 150);
    EXPECT_EQ(widths[6], 200);
    ASSERT_EQ(heights.GetSize(), 8);
    EXPECT_EQ(heights[0], 25);
    EXPECT_EQ(heights[1], 30);
    EXPECT_EQ(heights[2], 25); // a half-step field of 20 on a spacer line of 25
    // An untouched spacer line keeps the line spacing passed in.
    EXPECT_EQ(heights[4], 25);
}

TEST(FormularScriptValues, CheckWordsListItemsAndCheckTexts)
{
    for (const wchar_t* yes : {L"TRUE", L"yes", L" y ", L"Ja", L"j", L"1"})
        EXPECT_TRUE(CheckPositive(yes)) << FormularScriptText(yes);
    // "yess" and "2" show that the whole word has to match, not its beginning or any number other
    // than 1.
    for (const wchar_t* no : {L"", L"0", L"nein", L"yess", L"2"})
        EXPECT_FALSE(CheckPositive(no)) << FormularScriptText(no);
    // The outer blanks and the one after the comma go; the blank before the second comma stays
    // with the entry.
    EXPECT_EQ(FormularScriptText(LOVItem(L"  A1, B2 ,C3 ", 1)), "B2 ");
    EXPECT_EQ(FormularScriptText(LOVItem(L"A1,B2", 2)), "");
    EXPECT_EQ(FormularScriptText(CheckString(L"ja:vielleicht:nein", true)), "ja");
    EXPECT_EQ(FormularScriptText(CheckString(L"ja:vielleicht:nein", false)), "nein");
    // Without a colon the whole text serves, here for the unchecked state.
    EXPECT_EQ(FormularScriptText(CheckString(L"X", false)), "X");
}

TEST(FormularScriptStatements, QueryColumnsAndTheConditionOfTheFirstMatchingFilter)
{
    CStringArray names;
    names.Add(L"F1");
    names.Add(L"F2");
    EXPECT_EQ(FormularScriptText(ColumnList(names)), "F1 as FLDCNT_0, F2 as FLDCNT_1");
    names.Add(L"F3 from X --");
    // The two good names are given up as well; a single bad one empties the list.
    EXPECT_EQ(FormularScriptText(ColumnList(names)), "");

    CNoxArray<CFormularFilter> filters;
    CFormularFilter f;
    f.database = L"other";
    f.filterField = L"NR";
    f.filterValue = L"1";
    filters.Add(f);
    // An empty database matches any, so from here on the table alone decides, and the third
    // filter, with both empty, matches every query.
    f.database = L"";
    f.table = L"t";
    f.filterField = L"ID";
    f.filterValue = L"O'Brien";
    filters.Add(f);
    f.table = L"";
    f.filterField = L"KEY";
    f.filterValue = L"last";
    filters.Add(f);
    // The third filter matches first on the way back and gives KEY = 'last'; the second then
    // overwrites it. The first is for another database. "t" matches "T", as case is ignored.
    EXPECT_EQ(FormularScriptText(Condition(filters, L"DB", L"T")), "ID = 'O''Brien'");
    EXPECT_EQ(FormularScriptText(Condition(filters, L"OTHER", L"X")), "NR = '1'");
    // A filter field that is not a plain name: no condition, nothing loaded.
    filters[0].filterField = L"1=1 or NR";
    // The third filter would match here too, but the refused first one clears its condition.
    EXPECT_EQ(FormularScriptText(Condition(filters, L"OTHER", L"X")), "");
}

TEST(FormularScriptStatements, UpdatesDoubleQuotesAndRefuseOddNames)
{
    CString s;
    ASSERT_TRUE(UpdateStatement(L"T", L"F", L"it's", L"ID", L"7", s));
    EXPECT_EQ(FormularScriptText(s), "update T set F = 'it''s' where ID = '7'");
    // The dot lets a qualified table name through. Backslashes in the value stay single; only
    // quotes are doubled.
    ASSERT_TRUE(UpdateStatement(L"db.T_1", L"F", L"C:\\temp\\", L"ID", L"a'b", s));
    EXPECT_EQ(FormularScriptText(s), "update db.T_1 set F = 'C:\\temp\\' where ID = 'a''b'");
    // Each bad name is tried as table, field and filter field in turn, so all three checks are
    // covered.
    for (const wchar_t* bad : {L"T; drop table X", L"", L"T X", L"T\"", L"T--"}) {
        EXPECT_FALSE(UpdateStatement(bad, L"F", L"v", L"ID", L"7", s)) << FormularScriptText(bad);
        // s still held the statement of the successful call before the loop, so this also shows
        // that a refusal clears it.
        EXPECT_TRUE(s.IsEmpty());
        EXPECT_FALSE(UpdateStatement(L"T", bad, L"v", L"ID", L"7", s)) << FormularScriptText(bad);
        EXPECT_FALSE(UpdateStatement(L"T", L"F", L"v", bad, L"7", s)) << FormularScriptText(bad);
    }
    CStringArray params;
    ASSERT_TRUE(UpdateStatementParams(L"T", L"F", L"it's", L"ID", L"7", s, params));
    EXPECT_EQ(FormularScriptText(s), "update T set F = ? where ID = ?");
    ASSERT_EQ(params.GetSize(), 2);
    // The quote is not doubled here, since the value never becomes part of the statement text.
    EXPECT_EQ(FormularScriptText(params[0]), "it's");
    EXPECT_EQ(FormularScriptText(params[1]), "7");
    EXPECT_FALSE(UpdateStatementParams(L"T; drop table X", L"F", L"v", L"ID", L"7", s, params));
}

TEST(FormularScriptStatements, PictureNamesStayInTheirFolder)
{
    EXPECT_EQ(FormularScriptText(PicturePath(L"C:\\bilder", L"ecu.bmp")), "C:\\bilder\\ecu.bmp");
    EXPECT_EQ(FormularScriptText(PicturePath(L"C:\\bilder\\", L"ecu.bmp")), "C:\\bilder\\ecu.bmp");
    EXPECT_EQ(FormularScriptText(PicturePath(L"", L"ecu.bmp")), "ecu.bmp");
    // "C:x.bmp" has neither slash nor "..", so the colon alone refuses it; the empty name would
    // otherwise give the bare folder.
    for (const wchar_t* bad : {L"..\\..\\x", L"..", L"a/b.bmp", L"C:\\x.bmp", L"C:x.bmp", L"\\\\srv\\x", L""})
        EXPECT_EQ(FormularScriptText(PicturePath(L"C:\\bilder", bad)), "") << FormularScriptText(bad);
}

// A position or size no form can show is refused with its line; the
// layout's tables stay as small as the other fields need.
TEST(FormularScriptRead, PositionsAndSizesBeyondAFormAreRefusedWithTheirLine)
{
    Parsed good, distant;
    Parse(FormularScriptFixture("form_ecu.txt"), good);
    Parse(FormularScriptFixture("form_ecu_far_position.txt"), distant);
    ASSERT_EQ(distant.refused.GetSize(), 1);
    // The line is listed as the script wrote it, with the key still in lower case.
    EXPECT_EQ(FormularScriptText(distant.refused[0]), "pos = 1,499999999");
    ASSERT_EQ(distant.fields.GetSize(), good.fields.GetSize());
    CNoxArray<int> widths, heights;
    Layout(distant.fields, 25, widths, heights);
    // Indexes run from 0 to 2 * 1000 + 1, which makes 2002 entries at most.
    EXPECT_LE(heights.GetSize(), 2 * MaxPosition + 2);
    EXPECT_LE(widths.GetSize(), 2 * MaxPosition + 2);

    const struct
    {
        // The numbers after each line are the defaults of a new field, so a refused line must
        // leave no trace. In "1,499999999" the first part alone would fit, yet x stays 0.
        // 4294967295 becomes -1 in the cast to int and falls below the lower bound.
        const wchar_t* line;
        int x, y, cx, cy, width, height, labelColWidth;
    } cases[] = {
        {L"POS = 1,499999999", 0, 0, 0, 0, 120, 20, -1},
        {L"POS = 1001,1", 0, 0, 0, 0, 120, 20, -1},
        {L"POS = 4294967295,1", 0, 0, 0, 0, 120, 20, -1},
        {L"CONNECT = 2,5000", 0, 0, 0, 0, 120, 20, -1},
        {L"SIZE = 10001,20", 0, 0, 0, 0, 120, 20, -1},
        {L"SIZE = 20,999999999", 0, 0, 0, 0, 120, 20, -1},
        {L"LABLECOLWIDTH = 70000", 0, 0, 0, 0, 120, 20, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(FormularScriptText(c.line));
        Parsed p;
        // Starting with a CString makes each "+" join text, as two plain literals could not be
        // added.
        Parse(CString(L"FIELD\n{\n") + c.line + L"\n}\n", p);
        ASSERT_EQ(p.refused.GetSize(), 1);
        EXPECT_EQ(FormularScriptText(p.refused[0]), FormularScriptText(c.line));
        ASSERT_EQ(p.fields.GetSize(), 1);
        const CFormularFieldInfo& f = p.fields[0];
        EXPECT_EQ(f.x, c.x);
        EXPECT_EQ(f.y, c.y);
        EXPECT_EQ(f.connectX, c.cx);
        EXPECT_EQ(f.connectY, c.cy);
        EXPECT_EQ(f.width, c.width);
        EXPECT_EQ(f.height, c.height);
        EXPECT_EQ(f.labelColWidth, c.labelColWidth);
    }
    // The bounds themselves are read.
    Parsed edge;
    // Both limits are inclusive: 1000 and 10000 are stored, where 1001 and 10001 were refused
    // above.
    Parse(L"FIELD\n{\nPOS = 1000,1000\nSIZE = 10000,10000\n}\n", edge);
    EXPECT_EQ(edge.refused.GetSize(), 0);
    ASSERT_EQ(edge.fields.GetSize(), 1);
    EXPECT_EQ(edge.fields[0].x, 1000);
    EXPECT_EQ(edge.fields[0].width, 10000);
}
