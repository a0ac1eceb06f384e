/*
 * Runs the statements that define tables (create, drop, alter, desc, list) against a real database
 * file and checks the lookups and text helpers beneath them. SetUp gives a test a fresh file,
 * statements go in through SQL, and the outcome is read back from the columns in memory, from the
 * result set or from Catalogue, which prints the schema as table:column,column. Failures are
 * compared by code and full message. Within a test, later checks build on the schema left by
 * earlier statements, so their order matters.
 */
#include "TextDB.h"
#include "TextDBTestUtil.h"
#include <gtest/gtest.h>
#include <string.h>

using namespace dbtest;

namespace {

class TextDBDefine : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Path = m_Dir.File(L"def.db");
        // Creating the file does not open it, so both calls are needed. A failed assertion here
        // makes gtest skip the test body.
        ASSERT_TRUE(m_Db.CreateDB(m_Path));
        ASSERT_TRUE(m_Db.OpenDB(m_Path, false));
    }

    // Looks the column up afresh, so a test need not keep a pointer across an alter statement. An
    // unknown column gives null.
    CTextDB::FDB_TABLEITEMDESC* Column(LPCWSTR table, LPCWSTR column)
    {
        return m_Db.GetRefRow(CString(column), m_Db.GetRefTable(CString(table)));
    }

    // Gives every column of the table the same number of zero rows.
    void AddRows(LPCWSTR table, int rows)
    {
        // The table must exist, since the pointer is used unchecked.
        CTextDB::FDB_TABLEINFO* info = m_Db.GetRefTable(CString(table));
        // Values are stored per column, not per row, so a row exists only when the columns have
        // equally many values. This bypasses SQL and its checks on flags such as not_null.
        for (int c = 0; c < info->GetColumnCount(); ++c)
            for (int r = 0; r < rows; ++r)
                info->GetColumn(c)->AddValue(nullptr, info->GetColumn(c)->GetZeroSize());
    }

    void ExpectError(LPCWSTR statement, DWORD code, const CString& text)
    {
        // Without this, a code left by an earlier expected failure could satisfy the checks below.
        m_Db.ClearError();
        EXPECT_FALSE(m_Db.SQL(statement)) << CString(statement).ToNarrow();
        EXPECT_EQ(code, m_Db.GetLastError(nullptr)) << CString(statement).ToNarrow();
        EXPECT_EQ(text, LastErrorText(m_Db)) << CString(statement).ToNarrow();
    }

    // The rows of the current result as "field=value|field=value" lines.
    CString ResultRows(LPCWSTR first, LPCWSTR second = nullptr)
    {
        // A row comes out as first=second; or, without a second field, as first; alone. The loop
        // uses up the result: afterwards the cursor stands behind the last row.
        CString out;
        while (m_Db.HasData()) {
            out += m_Db.GetField(first);
            if (second)
                out += L"=" + m_Db.GetField(second);
            out += L";";
            m_Db.NextDataSet();
        }
        return out;
    }

    // Members are destroyed in reverse order, so the database goes before the directory that holds
    // its file.
    TempDir m_Dir;
    CString m_Path;
    CTextDBProbe m_Db;
};

} // namespace

TEST_F(TextDBDefine, CreateTableMakesColumnsWithTypesAndFlags)
{
    // The mixed case of Number and NOT_NULL shows that keywords ignore case, and the unknown word
    // after x's fixlength is skipped without an error.
    ASSERT_TRUE(m_Db.SQL(L"create table T rows a text, b Number NOT_NULL, k dword primary_key unique, "
                         L"c text fixlength 20, s date stamp_insert, u date stamp_update, "
                         L"x unicode fixlength 255 whatever, y bool, z byte, f float, d data, w word"));
    struct EXPECTED { const wchar_t* name; int type; int flags; int fix; };
    // Flags are bits that add up: not_null 0x01, primary_key 0x06 (it includes unique), fixlength
    // 0x08, stamp_insert 0x10, stamp_update 0x20. Column s has 0x11 because stamp_insert brings
    // not_null along, while stamp_update does not. bool and byte share type 1, and a column
    // without fixlength has a fix length of 1.
    const EXPECTED expected[] = {
        {L"a", 6, 0, 1}, {L"b", 3, 0x01, 1}, {L"k", 4, 0x06, 1}, {L"c", 6, 0x08, 20},
        {L"s", 8, 0x11, 1}, {L"u", 8, 0x20, 1}, {L"x", 9, 0x08, 255}, {L"y", 1, 0, 1},
        {L"z", 1, 0, 1}, {L"f", 2, 0, 1}, {L"d", 7, 0, 1}, {L"w", 5, 0, 1},
    };
    CTextDB::FDB_TABLEINFO* table = m_Db.GetRefTable(CString(L"T"));
    ASSERT_NE(nullptr, table);
    ASSERT_EQ(12, table->GetColumnCount());
    for (int i = 0; i < 12; ++i) {
        CTextDB::FDB_TABLEITEMDESC* column = table->GetColumn(i);
        EXPECT_EQ(CString(expected[i].name), column->strName);
        EXPECT_EQ(expected[i].type, column->nType) << i;
        EXPECT_EQ(expected[i].flags, column->nFlags) << i;
        EXPECT_EQ(expected[i].fix, column->nFixLength) << i;
        EXPECT_EQ(expected[i].type, m_Db.GetRowType(expected[i].name, L"T"));
    }
    EXPECT_EQ(0, m_Db.GetLineCount(L"T"));

    // An empty column list is valid. Its line count is 0, which differs from the -1 of an unknown
    // table.
    ASSERT_TRUE(m_Db.SQL(L"create table Empty rows"));
    EXPECT_EQ(0, m_Db.GetRefTable(CString(L"Empty"))->GetColumnCount());
    EXPECT_EQ(0, m_Db.GetLineCount(L"Empty"));
    // Two definitions of one name in one statement both become columns.
    ASSERT_TRUE(m_Db.SQL(L"create table Twice rows a text, a word"));
    // Lookup by name finds the later definition: 5 is word, whereas the first a was text, 6.
    EXPECT_EQ(5, m_Db.GetRowType(L"a", L"Twice"));
}

TEST_F(TextDBDefine, CreateTableErrors)
{
    ASSERT_TRUE(m_Db.SQL(L"create table T rows a text"));
    // One character over the limit of 1000.
    CString longName(L'n', 1001);
    struct CASE { CString statement; DWORD code; CString text; };
    // The codes index the message table, and the text shows what was put in for its placeholder.
    // Several cases have a valid first column and fail on the second, which proves that create is
    // all or nothing.
    const CASE cases[] = {
        {L"create table", 7, L"Missing table name"},
        {L"create table T rows b text", 8, L"Table T already exists"},
        {L"create table U columns a text", 20, L"missing statement 'rows' in create table"},
        {L"create table U", 20, L"missing statement 'rows' in create table"},
        {L"create table " + longName + L" rows a text", 50, L"Tablename exceeds 1000 characters"},
        {L"create table U rows a text, " + longName + L" text", 51,
         L"Rowname exceeds 1000 characters : " + longName},
        {L"create table U rows a text, , b text", 9, L"Missing rowname for table"},
        {L"create table U rows a text, b", 10, L"Missing rowtype for table (row : b)"},
        {L"create table U rows a texts", 11, L"Unknown rowtype for table (a -> texts)"},
        {L"create table U rows a text fixlength 300", 46,
         L"Fixed length requires a length value between 1 and 255 : a"},
        {L"create table U rows a text fixlength 0", 46,
         L"Fixed length requires a length value between 1 and 255 : a"},
        {L"create table U rows a text fixlength", 46,
         L"Fixed length requires a length value between 1 and 255 : a"},
        {L"create table U rows n number fixlength 4", 45,
         L"Fixed length is only valid for rows of type text and unicode : n"},
        {L"create table U rows f float primary_key", 43,
         L"The primary key row type is only allowed to be an integer type"},
        {L"create table U rows k1 number primary_key, k2 word primary_key", 39,
         L"Primary key already set. Review rowspecs for k2."},
        {L"create table U rows t text stamp_insert", 47, L"Autostamp requires a row of type date : t"},
        {L"create table U rows t word stamp_update", 47, L"Autostamp requires a row of type date : t"},
    };
    // The cases share one database and reuse the name U. If a failing case did create U, the next
    // one would report code 8 instead of its own error.
    for (const CASE& c : cases)
        ExpectError(c.statement, c.code, c.text);
    // No failing statement left a table behind.
    EXPECT_EQ(CString(L"T:a"), Catalogue(m_Db));
}

TEST_F(TextDBDefine, DropTable)
{
    ASSERT_TRUE(m_Db.SQL(L"create table A rows a text"));
    ASSERT_TRUE(m_Db.SQL(L"create table B rows b text"));
    ExpectError(L"drop table A now", 12, L"Unknown statement following delete table");
    ExpectError(L"drop table X", 13, L"Unknown table : X");
    // Table names are case-sensitive, unlike keywords.
    ExpectError(L"drop table a", 13, L"Unknown table : a");
    EXPECT_EQ(CString(L"A:a;B:b"), Catalogue(m_Db));
    ASSERT_TRUE(m_Db.SQL(L"drop table A"));
    EXPECT_EQ(CString(L"B:b"), Catalogue(m_Db));
    EXPECT_EQ(-1, m_Db.GetLineCount(L"A"));
}

TEST_F(TextDBDefine, AlterInsertFillsExistingRows)
{
    ASSERT_TRUE(m_Db.SQL(L"create table T rows a number"));
    // The rows must be there before the alter, because the test checks that new columns are filled
    // up to the existing row count.
    AddRows(L"T", 3);
    ASSERT_TRUE(m_Db.SQL(L"alter table T insert w word, t text fixlength 5, u unicode fixlength 3, d data"));
    // Sizes are in bytes: a fixlength counts characters, so text of 5 takes 5 bytes and unicode of
    // 3 takes 3 * 2 = 6. A data column gets a single zero byte.
    struct { const wchar_t* name; WORD size; } sizes[] = {{L"w", 2}, {L"t", 5}, {L"u", 6}, {L"d", 1}};
    for (auto& s : sizes) {
        CTextDB::FDB_TABLEITEMDESC* column = Column(L"T", s.name);
        ASSERT_NE(nullptr, column);
        ASSERT_EQ(3, column->GetCount());
        for (int r = 0; r < 3; ++r) {
            EXPECT_EQ(s.size, column->GetLength(r));
            // Eight bytes cover the largest size compared, which is 6.
            BYTE zero[8] = {0};
            EXPECT_EQ(0, memcmp(zero, column->GetValue(r), s.size));
        }
    }
    EXPECT_EQ(3, m_Db.GetLineCount(L"T"));

    // A failing definition keeps the columns before it.
    ExpectError(L"alter table T insert x word, a text", 22, L"Row a already exists and cannot be recreated");
    EXPECT_EQ(CString(L"T:a,w,t,u,d,x"), Catalogue(m_Db));
    ExpectError(L"alter table T insert y blob", 11, L"Unknown rowtype for table (y -> blob)");
    EXPECT_EQ(CString(L"T:a,w,t,u,d,x"), Catalogue(m_Db));
    // Only the statement's own definitions count for the primary key.
    ASSERT_TRUE(m_Db.SQL(L"alter table T insert k1 number primary_key"));
    ASSERT_TRUE(m_Db.SQL(L"alter table T insert k2 number primary_key"));
    ExpectError(L"alter table T insert k3 number primary_key, k4 word primary_key", 39,
                L"Primary key already set. Review rowspecs for k4.");
}

TEST_F(TextDBDefine, AlterRemoveRenameAndSubCommands)
{
    ASSERT_TRUE(m_Db.SQL(L"create table T rows a text, b word, c word, d date"));
    AddRows(L"T", 2);
    ASSERT_TRUE(m_Db.SQL(L"alter table T remove b, d"));
    EXPECT_EQ(CString(L"T:a,c"), Catalogue(m_Db));
    // Names are removed from left to right, so c is already gone when x fails. An error from alter
    // does not mean that the table is unchanged.
    ExpectError(L"alter table T remove c, x", 17, L"Row x not known in this table");
    EXPECT_EQ(CString(L"T:a"), Catalogue(m_Db));
    EXPECT_EQ(2, m_Db.GetLineCount(L"T"));

    ASSERT_TRUE(m_Db.SQL(L"alter table T rename a = b"));
    EXPECT_EQ(CString(L"T:b"), Catalogue(m_Db));
    // One list can mix both kinds of rename: a pair renames a column, a single name renames the
    // table.
    ASSERT_TRUE(m_Db.SQL(L"alter table T rename b=c, Other"));
    EXPECT_EQ(CString(L"Other:c"), Catalogue(m_Db));
    // When the left side is no column, the right side becomes the table's name.
    ASSERT_TRUE(m_Db.SQL(L"alter table Other rename nocolumn = Third"));
    EXPECT_EQ(CString(L"Third:c"), Catalogue(m_Db));
    ExpectError(L"alter table Third rename = x", 9, L"Missing rowname for table");
    ExpectError(L"alter table Third rename c = " + CString(L'r', 1001), 51,
                L"Rowname exceeds 1000 characters : c");
    // The same overlong name gives code 50 here and 51 above: q is no column, so the name is
    // checked as a table name.
    ExpectError(L"alter table Third rename q = " + CString(L'r', 1001), 50,
                L"Tablename exceeds 1000 characters");

    // An unknown subcommand succeeds and changes nothing, whereas a missing one is an error.
    EXPECT_TRUE(m_Db.SQL(L"alter table Third shuffle c"));
    EXPECT_EQ(CString(L"Third:c"), Catalogue(m_Db));
    ExpectError(L"alter table Third", 21, L"missing command in statement");
    ExpectError(L"alter table Nowhere insert a text", 13, L"Unknown table : Nowhere");
    // An empty remove list is accepted as well.
    EXPECT_TRUE(m_Db.SQL(L"alter table Third remove"));
}

TEST_F(TextDBDefine, AlterModifyChangesTypeAndValues)
{
    ASSERT_TRUE(m_Db.SQL(L"create table T rows n number, m number, t text fixlength 7, k word primary_key"));
    AddRows(L"T", 3);
    long long five = 5;
    // Gives row 1 a recognisable bit pattern, to be followed through the type change below.
    Column(L"T", L"m")->SetValue(1, (const BYTE*)&five, 8);

    ASSERT_TRUE(m_Db.SQL(L"alter table T modify n = word, m = float not_null"));
    CTextDB::FDB_TABLEITEMDESC* n = Column(L"T", L"n");
    EXPECT_EQ(FDB_TYPE_WORD, n->nType);
    // Going from number to word shrinks the stored values from 8 bytes to 2.
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(2, n->GetLength(r));
    CTextDB::FDB_TABLEITEMDESC* m = Column(L"T", L"m");
    EXPECT_EQ(FDB_TYPE_FLOAT, m->nType);
    EXPECT_EQ(FDB_FLAG_NOT_NULL, m->nFlags);
    EXPECT_EQ(8, m->GetLength(1));
    // Number and float are both 8 bytes wide, and the value is kept byte for byte: the integer 5
    // is not converted to 5.0.
    EXPECT_EQ(0, memcmp(&five, m->GetValue(1), 8));

    // The fixed length stays when no fixlength is given; values are kept.
    ASSERT_TRUE(m_Db.SQL(L"alter table T modify t = unicode"));
    CTextDB::FDB_TABLEITEMDESC* t = Column(L"T", L"t");
    EXPECT_EQ(FDB_TYPE_UNICODE, t->nType);
    // The fixlength flag 0x08 is dropped because the new definition does not name it, although the
    // length itself stays.
    EXPECT_EQ(0, t->nFlags);
    EXPECT_EQ(7, t->nFixLength);
    EXPECT_EQ(7, t->GetLength(0));

    ExpectError(L"alter table T modify n = dword primary_key", 39,
                L"Primary key already set. Review rowspecs for n.");
    // A failing item leaves its column as it was.
    EXPECT_EQ(FDB_TYPE_WORD, Column(L"T", L"n")->nType);
    // The primary key check leaves out the column being modified, so k may be declared as the key
    // again while n may not.
    EXPECT_TRUE(m_Db.SQL(L"alter table T modify k = dword primary_key"));
    EXPECT_EQ(0x06, Column(L"T", L"k")->nFlags);
    ExpectError(L"alter table T modify x = word", 17, L"Row x not known in this table");
    // Modify reports just the column name, where insert reports the name and the type, as in y ->
    // blob.
    ExpectError(L"alter table T modify n = blob", 11, L"Unknown rowtype for table (n)");
    ExpectError(L"alter table T modify n =", 10, L"Missing rowtype for table (row : n)");
    ExpectError(L"alter table T modify = word", 9, L"Missing rowname for table");
    ExpectError(L"alter table T modify n = word fixlength 3", 45,
                L"Fixed length is only valid for rows of type text and unicode : n");
    ExpectError(L"alter table T modify t = text fixlength 256", 46,
                L"Fixed length requires a length value between 1 and 255 : t");
    ExpectError(L"alter table T modify n = word stamp_insert", 47,
                L"Autostamp requires a row of type date : n");
    ASSERT_TRUE(m_Db.SQL(L"alter table T modify t = text fixlength 3"));
    EXPECT_EQ(0x08, Column(L"T", L"t")->nFlags);
    EXPECT_EQ(3, Column(L"T", L"t")->nFixLength);
    // A new fixlength does not cut stored values: they keep their 7 bytes although the limit is
    // now 3.
    EXPECT_EQ(7, Column(L"T", L"t")->GetLength(0));
}

TEST_F(TextDBDefine, DescAndListTables)
{
    ASSERT_TRUE(m_Db.SQL(L"list tables"));
    CStringArray names;
    m_Db.GetResultFieldNames(&names);
    ASSERT_EQ(1, (int)names.GetSize());
    EXPECT_EQ(CString(L"TableName"), names[0]);
    // With no tables the result still has its field name, but no row.
    EXPECT_FALSE(m_Db.HasData());

    ASSERT_TRUE(m_Db.SQL(L"create table tPrivate rows ID number primary_key, Item text, Value text"));
    ASSERT_TRUE(m_Db.SQL(L"create table tStamp rows Born date stamp_insert, Seen date stamp_update not_null, "
                         L"Code text fixlength 20 unique, Flag bool"));
    ASSERT_TRUE(m_Db.SQL(L"desc tPrivate"));
    EXPECT_EQ(3, m_Db.GetDatasetCount());
    EXPECT_EQ(CString(L"ID=number primary_key unique;Item=text;Value=text;"), ResultRows(L"FieldName", L"FieldType"));

    // Words after the table name are ignored.
    ASSERT_TRUE(m_Db.SQL(L"desc tStamp trailing words"));
    m_Db.GetResultFieldNames(&names);
    ASSERT_EQ(2, (int)names.GetSize());
    EXPECT_EQ(CString(L"FieldType"), names[1]);
    // The description is built from type and flags, not from the statement's text. So bool comes
    // back as byte, and the flags appear in a fixed order: Seen was declared stamp_update not_null
    // and is listed the other way round.
    EXPECT_EQ(CString(L"Born=date not_null stamp_insert;Seen=date not_null stamp_update;"
                      L"Code=text unique fixlength 20;Flag=byte;"),
              ResultRows(L"FieldName", L"FieldType"));

    ASSERT_TRUE(m_Db.SQL(L"list tables"));
    ASSERT_TRUE(m_Db.HasData());
    // Field names are case-sensitive, and an unknown one gives an empty text rather than an error.
    EXPECT_EQ(CString(), m_Db.GetField(L"tablename"));
    EXPECT_NE(nullptr, m_Db.GetDataPointer(L"TableName"));
    EXPECT_EQ(nullptr, m_Db.GetDataPointer(L"Other"));
    EXPECT_EQ(CString(L"tPrivate;tStamp;"), ResultRows(L"TableName"));
    // ResultRows has already moved the cursor past the last row.
    EXPECT_FALSE(m_Db.NextDataSet());
    EXPECT_EQ(nullptr, m_Db.GetDataPointer(L"TableName"));

    // A failed desc leaves the previous result.
    ASSERT_TRUE(m_Db.SQL(L"list tables"));
    ExpectError(L"desc Nowhere", 13, L"Unknown table : Nowhere");
    EXPECT_EQ(2, m_Db.GetDatasetCount());
    // The first call moves from row one to row two, the second one runs off the end.
    EXPECT_TRUE(m_Db.NextDataSet());
    EXPECT_FALSE(m_Db.NextDataSet());
    m_Db.ClearDataSet();
    m_Db.GetResultFieldNames(&names);
    EXPECT_EQ(0, (int)names.GetSize());
}

TEST_F(TextDBDefine, CatalogueGetters)
{
    ASSERT_TRUE(m_Db.SQL(L"create table T rows a text, b word"));
    ASSERT_TRUE(m_Db.SQL(L"create table Empty rows"));
    CStringArray list;
    // The getter must empty the list even when the table is unknown.
    list.Add(L"stale");
    m_Db.GetRowsInTable(&list, L"Nowhere");
    EXPECT_EQ(0, (int)list.GetSize());
    // The lookup records the name for a later message but sets no error code by itself.
    EXPECT_EQ(CString(L"Nowhere"), m_Db.m_strErrorSubject);
    EXPECT_EQ(0u, m_Db.GetLastError(nullptr));
    m_Db.GetRowsInTable(&list, L"T");
    ASSERT_EQ(2, (int)list.GetSize());
    EXPECT_EQ(CString(L"b"), list[1]);
    m_Db.GetAvailableTables(&list);
    ASSERT_EQ(2, (int)list.GetSize());
    EXPECT_EQ(CString(L"Empty"), list[1]);

    EXPECT_EQ(-1, m_Db.GetLineCount(L"Nowhere"));
    EXPECT_EQ(0, m_Db.GetLineCount(L"Empty"));
    EXPECT_EQ(-1, m_Db.GetRowType(L"c", L"T"));
    EXPECT_EQ(-1, m_Db.GetRowType(L"a", L"Nowhere"));
    EXPECT_EQ(-1, m_Db.GetRowType(L"A", L"T"));
    // Just the first word of either argument is used.
    EXPECT_EQ(6, m_Db.GetRowType(L"a extra", L"T trailing"));
    AddRows(L"T", 4);
    EXPECT_EQ(4, m_Db.GetLineCount(L"T"));

    // A renamed table can share a name; lookups find the later table.
    ASSERT_TRUE(m_Db.SQL(L"alter table Empty rename T"));
    EXPECT_EQ(0, m_Db.GetLineCount(L"T"));
    // The drop hits the later, empty table, so the original T with its 4 rows becomes visible
    // again.
    ASSERT_TRUE(m_Db.SQL(L"drop table T"));
    EXPECT_EQ(4, m_Db.GetLineCount(L"T"));
}

TEST_F(TextDBDefine, WordListAndColumnReaders)
{
    CString text(L"Word  rest of it"), word;
    // Moves the first word out of text and strips the blanks after it. The flag asks for lower
    // case, yet a word with nothing behind it keeps its case, as Single shows.
    m_Db.GetStatement(word, text, true);
    EXPECT_EQ(CString(L"word"), word);
    EXPECT_EQ(CString(L"rest of it"), text);
    text = L"Single";
    m_Db.GetStatement(word, text, true);
    EXPECT_EQ(CString(L"Single"), word);
    EXPECT_TRUE(text.IsEmpty());

    text = L"a b , c,d";
    // Splits at the first separator and trims the blanks around it; later separators stay in the
    // rest.
    m_Db.GetDefinition(word, text, L',');
    EXPECT_EQ(CString(L"a b"), word);
    EXPECT_EQ(CString(L"c,d"), text);
    text = L" no separator ";
    // Without a separator the whole text is the definition, outer blanks included.
    m_Db.GetDefinition(word, text, L',');
    EXPECT_EQ(CString(L" no separator "), word);
    EXPECT_TRUE(text.IsEmpty());

    ASSERT_TRUE(m_Db.SQL(L"create table T rows a text, b word"));
    CTextDB::FDB_TABLEINFO* table = m_Db.GetRefTable(CString(L"T"));
    text = L"a, b";
    // GetRefRow also consumes the name and its comma, so a caller can loop over a column list.
    EXPECT_EQ(table->GetColumn(0), m_Db.GetRefRow(text, table));
    EXPECT_EQ(CString(L"b"), text);
    // A comma between quotes belongs to the value: the column ends at the blank.
    text = L"b = 'x,y'";
    EXPECT_EQ(table->GetColumn(1), m_Db.GetRefRow(text, table));
    EXPECT_EQ(CString(L"= 'x,y'"), text);
    text = L"b,";
    EXPECT_EQ(table->GetColumn(1), m_Db.GetRefRow(text, table));
    text = L"zz, a";
    EXPECT_EQ(nullptr, m_Db.GetRefRow(text, table));
    EXPECT_EQ(CString(L"zz"), m_Db.m_strErrorSubject);
    EXPECT_EQ(nullptr, m_Db.GetRefRow(text, nullptr));
}

TEST(TextDBText, QuotesAndCodePage)
{
    CString text(L"it's 'quoted'");
    // The quote delimits values in statements, so it is replaced by the acute accent U+00B4. The
    // change is lossy: nothing turns it back here.
    CTextDB::EncodeDBString(text);
    EXPECT_EQ(CString(L"it\u00B4s \u00B4quoted\u00B4"), text);

    // The stored bytes are Windows-1252: the euro sign is 0x80, which Latin-1 does not have.
    EXPECT_EQ(std::string("Caf\xE9 \x80", 6), CTextDB::I_ToDBText(L"Caf\u00E9 \u20AC"));
    const BYTE bytes[] = {'G', 'r', 0xF6, 0xDF, 0x80};
    EXPECT_EQ(CString(L"Gr\u00F6\u00DF\u20AC"), CTextDB::I_FromDBText(bytes, 5));
}
