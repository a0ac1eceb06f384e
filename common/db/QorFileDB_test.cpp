/*
 * Exercises the database facade against files in temporary folders: prompts after failed
 * statements, catalogue queries, typed and raw getters, lists, quote masks, dates and file images.
 * The database tests create a file and then open it, since creating alone leaves the facade
 * closed, and commit before the file is read back or compared. Prompts are caught by a guard that
 * swaps the process-wide prompt for a recorder filling a shared vector. The list splitter is also
 * tested directly, without a database.
 */
#include "QorFileDB.h"
#include "FieldList.h"
#include "NoxDataStream.h"
#include "TextDBTestUtil.h"
#include <gtest/gtest.h>
#include <vector>

using namespace dbtest;

namespace {

std::vector<CString> g_prompts;

int RecordPrompt(LPCWSTR text)
{
    g_prompts.push_back(text);
    // The facade ignores the answer; the value only satisfies the signature.
    return IDOK;
}

// Records prompts instead of showing them, for the life of the guard.
class PromptGuard
{
public:
    // Emptying the vector here lets each guarded test count its prompts from zero.
    PromptGuard() : m_prev(CQorFileDB::SetPromptProc(RecordPrompt)) { g_prompts.clear(); }
    // Runs also when an ASSERT leaves the test early, so the recorder does not stay installed for
    // later tests.
    ~PromptGuard() { CQorFileDB::SetPromptProc(m_prev); }

private:
    CQorFileDB::PROMPTPROC m_prev;
};

} // namespace

TEST(QorFileDB, FreshFacadeIsClosedWithoutError)
{
    CQorFileDB db;
    EXPECT_FALSE(db.GetDBOpen());
    EXPECT_FALSE(db.HasData());
    EXPECT_EQ(0, db.GetDatasetCount());
    // Filled beforehand, so that the empty text below proves GetLastError overwrites it.
    CString text = L"x";
    EXPECT_EQ(0u, db.GetLastError(&text));
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_EQ(nullptr, db.GetDataPointer(L"A"));
    EXPECT_EQ(0, db.GetNumberField(L"A"));
    EXPECT_DOUBLE_EQ(0.0, db.GetDateField(L"A").m_dt);
    // GetDateField forces the status, so it cannot tell a missing date from a stored day 0.
    EXPECT_EQ(COleDateTime::valid, db.GetDateField(L"A").GetStatus());
}

TEST(QorFileDB, FailedStatementPromptsOnceWhenAsked)
{
    PromptGuard guard;
    TempDir dir;
    CQorFileDB db;
    ASSERT_TRUE(db.CreateDB(dir.File(L"p.db")));
    ASSERT_TRUE(db.OpenDB(dir.File(L"p.db")));

    // Prompting is off in a new facade: the statement fails silently.
    EXPECT_FALSE(db.SQL(L"frobnicate everything"));
    EXPECT_TRUE(g_prompts.empty());

    db.SetPromptErrors(true);
    EXPECT_TRUE(db.SQL(L"create table T rows A number"));
    EXPECT_TRUE(g_prompts.empty());
    EXPECT_FALSE(db.SQL(L"drop table Missing"));
    ASSERT_EQ(1u, g_prompts.size());
    CString text;
    // Prompting does not use up the error; code and text can still be fetched afterwards.
    EXPECT_EQ(13u, db.GetLastError(&text));
    EXPECT_EQ(text, g_prompts[0]);
    EXPECT_EQ(CString(L"Unknown table : Missing"), g_prompts[0]);

    CTextDB::FDB_BINARYVALUES none;
    // The overload with binary values passes through the same prompt, which brings the count to 2.
    EXPECT_FALSE(db.SQL(L"frobnicate", none));
    EXPECT_EQ(2u, g_prompts.size());
    db.ClearError();
    // A null pointer is accepted when only the code is wanted.
    EXPECT_EQ(0u, db.GetLastError(nullptr));
    db.SetPromptErrors(false);
    EXPECT_FALSE(db.SQL(L"frobnicate"));
    EXPECT_EQ(2u, g_prompts.size());
}

TEST(QorFileDB, CatalogueThroughTheOwnedDatabase)
{
    TempDir dir;
    CString path = dir.File(L"p.db");
    {
        CQorFileDB db;
        ASSERT_TRUE(db.CreateDB(path));
        // CreateDB makes the file but does not open it, so OpenDB has to follow.
        EXPECT_FALSE(db.GetDBOpen());
        ASSERT_TRUE(db.OpenDB(path));
        EXPECT_TRUE(db.GetDBOpen());
        ASSERT_TRUE(db.SQL(L"create table Symbols rows ID number primary_key, Name text, Flags dword"));
        // Puts the table into the file, from which the second facade below reads it back.
        ASSERT_TRUE(db.SQL(L"commit"));
    }
    CQorFileDB db;
    ASSERT_TRUE(db.OpenDB(path, true));
    CStringArray names;
    db.GetAvailableTables(&names);
    ASSERT_EQ(1, names.GetSize());
    EXPECT_EQ(CString(L"Symbols"), names[0]);
    // Reuses the filled array: 3 names and not 4 show that the call replaces the old content. The
    // "rows" here are the table's columns.
    db.GetRowsInTable(&names, L"Symbols");
    ASSERT_EQ(3, names.GetSize());
    EXPECT_EQ(CString(L"Flags"), names[2]);
    EXPECT_EQ(FDB_TYPE_NUMBER, db.GetRowType(L"ID", L"Symbols"));
    EXPECT_EQ(FDB_TYPE_DWORD, db.GetRowType(L"Flags", L"Symbols"));
    EXPECT_EQ(-1, db.GetRowType(L"Nope", L"Symbols"));
    EXPECT_EQ(-1, db.GetRowType(L"ID", L"Nope"));
    EXPECT_EQ(0, db.GetLineCount(L"Symbols"));
    // An unknown table gives -1, which keeps it apart from an existing table with 0 lines.
    EXPECT_EQ(-1, db.GetLineCount(L"Nope"));
    EXPECT_TRUE(db.CloseDB());
    EXPECT_FALSE(db.GetDBOpen());
}

TEST(QorFileDB, EveryEngineMemberActsOnTheOwnedDatabase)
{
    TempDir dir;
    CString path = dir.File(L"f.db");
    CQorFileDB db;
    ASSERT_TRUE(db.CreateDB(path));
    ASSERT_TRUE(db.OpenDB(path));
    db.SetThreadCommit(true);
    EXPECT_TRUE(db.GetThreadCommit());
    ASSERT_TRUE(db.SQL(L"create table T rows n number, d date, s text"));
    ASSERT_TRUE(db.SQL(L"insert into T (n, d, s) values (7, '2023-12-24 18:30:00', 'abcd')"));
    ASSERT_TRUE(db.SQL(L"commit"));
    ASSERT_TRUE(db.SQL(L"select * from T"));
    EXPECT_TRUE(db.GetCommitThreadEnded());
    db.SetThreadCommit(false);
    EXPECT_FALSE(db.GetThreadCommit());

    // A temporary does not bind to a plain CString reference, so these calls pick the const
    // overloads of GetRefTable and GetRefRow.
    CTextDB::FDB_TABLEINFO* table = db.GetRefTable(CString(L"T"));
    ASSERT_NE(table, nullptr);
    EXPECT_NE(db.GetRefRow(CString(L"s"), table), nullptr);
    EXPECT_EQ(db.GetRefTable(CString(L"Nope")), nullptr);
    ASSERT_TRUE(db.HasData());
    COleDateTime when = db.GetOleDateTimeField(L"d");
    EXPECT_EQ(2023, when.GetYear());
    EXPECT_EQ(18, when.GetHour());
    EXPECT_EQ(5, db.I_GetFieldSize(L"s")); // the text and its zero byte

    CTextDB plain;
    // A plain engine on the same file supplies the expected version, so no version text is fixed
    // in the test.
    ASSERT_TRUE(plain.OpenDB(path, true));
    EXPECT_EQ(plain.GetDBVersion(), db.GetDBVersion());
    EXPECT_LT(db.GetPerformanceTime(), 60000u);
}

TEST(QorFileDB, QuoteMasksRoundTrip)
{
    // The last text has braces of its own, which must survive because only the whole
    // three-character mask is turned back.
    const wchar_t* texts[] = {L"", L"plain", L"it's", L"''", L"a'b'c {x}"};
    for (const wchar_t* t : texts) {
        CString text = t;
        CQorFileDB::MaskQuotes(text);
        // With no quote left, the masked text can stand between single quotes in a statement.
        EXPECT_EQ(-1, text.Find(L'\'')) << t;
        CQorFileDB::UnmaskQuotes(text);
        EXPECT_EQ(CString(t), text);
    }
    CString text = L"it's";
    CQorFileDB::MaskQuotes(text);
    // Each quote grows to three characters: 4 become 6 here.
    EXPECT_EQ(CString(L"it{\u00B4}s"), text);
    text = L"it's";
    // The engine's own encoding writes the accent without braces. UnmaskQuotes does not recognise
    // that form, so the two must not be mixed if the quote is to come back.
    CTextDB::EncodeDBString(text);
    EXPECT_EQ(CString(L"it\u00B4s"), text);
    CQorFileDB::UnmaskQuotes(text);
    EXPECT_EQ(CString(L"it\u00B4s"), text);
}

TEST(QorFileDB, MakeDateSetsInvalidDates)
{
    CQorFileDB db;
    COleDateTime date;
    date.SetStatus(COleDateTime::invalid);
    // MakeDate also writes through its pointer: the caller's invalid date becomes 1900-01-01 and
    // valid, as the next two checks show.
    EXPECT_EQ(CString(L"1900-01-01 00:00:00"), db.MakeDate(&date));
    EXPECT_EQ(COleDateTime::valid, date.GetStatus());
    EXPECT_EQ(1900, date.GetYear());
    COleDateTime given(2024, 12, 31, 23, 5, 9);
    EXPECT_EQ(CString(L"2024-12-31 23:05:09"), db.MakeDate(&given));
    // The text is a day number with the time as its fraction, so .5 is noon.
    COleDateTime read = CTextDB::MakeOleDateTime(L"45000.5");
    EXPECT_DOUBLE_EQ(45000.5, read.m_dt);
    EXPECT_EQ(COleDateTime::valid, read.GetStatus());
}

TEST(FieldList, SplitsNumbersAndTexts)
{
    CNoxArray<int, int> n;
    // Blanks around the items are dropped, while order and duplicates stay; the result is the size
    // of the list.
    EXPECT_EQ(4, I_FieldList::Split(L" 3, 1, 3, 2 ", n, L",", true, false, false));
    EXPECT_EQ(3, n[0]);
    EXPECT_EQ(1, n[1]);
    EXPECT_EQ(3, n[2]);
    EXPECT_EQ(2, n[3]);
    // The first of equal items keeps its place: 3,1,3,2 becomes 3,1,2.
    EXPECT_EQ(3, I_FieldList::Split(L"3,1,3,2", n, L",", true, true, false));
    EXPECT_EQ(2, n[2]);
    // Sorting the unique items gives 1,2,3, the content the next call appends to.
    EXPECT_EQ(3, I_FieldList::Split(L"3,1,3,2", n, L",", true, true, true));
    EXPECT_EQ(1, n[0]);
    EXPECT_EQ(3, n[2]);
    // Appended behind existing items, then the whole list sorted.
    EXPECT_EQ(5, I_FieldList::Split(L"0x10;0b11", n, L";", false, false, true));
    // The prefixes select hexadecimal and binary, so 16 and 3 join 1,2,3. Sorted, that is
    // 1,2,3,3,16; the second 3 stays because unique is false.
    EXPECT_EQ(16, n[4]);
    EXPECT_EQ(3, n[2]);
    // A blank text adds no item, not even a 0, and without clear the five earlier ones remain.
    EXPECT_EQ(5, I_FieldList::Split(L"   ", n, L",", false, false, false));

    CNoxArray<CString, CString> t;
    EXPECT_EQ(3, I_FieldList::Split(L"a; ;b", t, L";", true, false, false));
    EXPECT_EQ(CString(L"a"), t[0]);
    // A blank item between separators is kept as an empty text, so the positions of later items
    // hold.
    EXPECT_EQ(CString(), t[1]);
    EXPECT_EQ(CString(L"b"), t[2]);
    // Comparison respects case: B and b are different items, only the second b is dropped, and
    // capitals sort before small letters.
    EXPECT_EQ(3, I_FieldList::Split(L"b;B;a;b", t, L";", true, true, true));
    EXPECT_EQ(CString(L"B"), t[0]);
    EXPECT_EQ(CString(L"a"), t[1]);
    EXPECT_EQ(CString(L"b"), t[2]);
    // Without a separator the whole text is one item.
    EXPECT_EQ(1, I_FieldList::Split(L"a,b", t, L"", true, false, false));
    EXPECT_EQ(CString(L"a,b"), t[0]);
}

TEST(QorFileDB, ProjectLikeDatabaseRoundTrip)
{
    TempDir dir;
    CString path = dir.File(L"project.kpr");
    {
        CQorFileDB db;
        ASSERT_TRUE(db.CreateDB(path));
        ASSERT_TRUE(db.OpenDB(path));
        ASSERT_TRUE(db.SQL(L"create table tPrivate rows ID number primary_key, Item text, Value text"));
        ASSERT_TRUE(db.SQL(L"create table Symbols rows ID number primary_key, Name text, Kind byte, "
                           L"Pins word, Flags dword, Size number, Scale float, Made date, "
                           L"Title unicode, Inputs text, Enabled bool"));
        // ID is left out of the inserts; the engine numbers the rows from 0, which the queries on
        // ID = 0 and ID = 1 below rely on.
        ASSERT_TRUE(db.SQL(L"insert into tPrivate (Item, Value) values ('DB-Version', '3')"));
        CString name = L"Tim's AND";
        // Must happen before Format, because the name lands between single quotes in the
        // statement.
        CQorFileDB::MaskQuotes(name);
        CString insert;
        // The values sit where a wrong width or sign would show: 200 exceeds a signed byte, 65535
        // fills a word, 5000000000 needs more than 32 bits. -1294967296 is the signed form of the
        // dword 3000000000, since 4294967296 - 1294967296 = 3000000000. The doubled backslash
        // leaves one for the engine, which reads \x00e4 as one character.
        insert.Format(L"insert into Symbols (Name, Kind, Pins, Flags, Size, Scale, Made, Title, "
                      L"Inputs, Enabled) values ('%s', 200, 65535, -1294967296, 5000000000, 2.5, "
                      L"'2024-03-05 13:14:15', 'A\\x00e4B', '3, 1, 3, 2', 1)",
                      name.GetString());
        ASSERT_TRUE(db.SQL(insert));
        ASSERT_TRUE(db.SQL(L"insert into Symbols (Name, Inputs) values ('OR', 'b; ;a')"));
        // No CreateSequence is needed first: a new name starts at 1, and advancing returns the
        // value before stepping on.
        EXPECT_EQ(1, db.GetSequence(L"Symbol", true));
        EXPECT_EQ(2, db.GetSequence(L"Symbol", true));
        ASSERT_TRUE(db.SQL(L"commit"));
        BYTE* image = nullptr;
        int length = db.ExportToDataStream(&image);
        // The exported image equals the file only because the commit above has written the
        // changes.
        EXPECT_EQ(ReadAll(path), std::string((const char*)image, (size_t)length));
        // The export allocates the buffer with new[] and leaves it to the caller to free.
        delete[] image;
    }

    CQorFileDB db;
    ASSERT_TRUE(db.OpenDB(path));
    // The counter survived the reopening. Without advance the call shows the next value, 3 after 1
    // and 2 were taken, and does not use it up.
    EXPECT_EQ(3, db.GetSequence(L"Symbol", false));
    ASSERT_TRUE(db.SQL(L"select Value from tPrivate where Item = 'DB-Version'"));
    // The value is stored as text, so it needs the parsing getter and not a raw one.
    EXPECT_EQ(3, db.GetIntField(L"Value"));

    ASSERT_TRUE(db.SQL(L"select Name, Kind, Pins, Flags, Size, Scale, Made, Title, Inputs, Enabled "
                       L"from Symbols where ID = 0"));
    ASSERT_TRUE(db.HasData());
    EXPECT_EQ(1, db.GetDatasetCount());
    CStringArray names;
    db.GetResultFieldNames(&names);
    ASSERT_EQ(10, names.GetSize());
    EXPECT_EQ(CString(L"Made"), names[6]);
    CString name = db.GetField(L"Name");
    CQorFileDB::UnmaskQuotes(name);
    EXPECT_EQ(CString(L"Tim's AND"), name);
    EXPECT_EQ(200, db.GetByteField(L"Kind"));
    // For a byte column the parsed text and the raw byte agree.
    EXPECT_EQ(200, db.GetIntField(L"Kind"));
    EXPECT_EQ(65535, db.GetWordField(L"Pins"));
    EXPECT_EQ(3000000000u, db.GetDWordField(L"Flags"));
    EXPECT_EQ(5000000000LL, db.GetNumberField(L"Size"));
    EXPECT_DOUBLE_EQ(2.5, db.GetFloatField(L"Scale"));
    EXPECT_TRUE(db.GetBoolField(L"Enabled"));
    COleDateTime made = db.GetDateField(L"Made");
    EXPECT_EQ(COleDateTime::valid, made.GetStatus());
    EXPECT_EQ(2024, made.GetYear());
    EXPECT_EQ(15, made.GetSecond());
    // The getter returns a pointer to the value in the current row; the CString takes a copy of
    // it.
    EXPECT_EQ(CString(L"A\u00E4B"), CString(db.GetUnicodeField(L"Title")));
    // An unknown column reads as 0 and raises no failure, so a misspelt name is not noticed here.
    EXPECT_EQ(0, db.GetNumberField(L"Missing"));

    CNoxArray<int, int> numbers;
    EXPECT_EQ(4, db.GetList(L"Inputs", numbers, L",", true, false, false));
    EXPECT_EQ(3, numbers[2]);
    EXPECT_EQ(2, numbers[3]);
    EXPECT_EQ(3, db.GetList(L"Inputs", numbers, L",", true, true, false));
    EXPECT_EQ(2, numbers[2]);
    EXPECT_EQ(3, db.GetList(L"Inputs", numbers, L",", true, true, true));
    EXPECT_EQ(1, numbers[0]);
    // The unknown column adds nothing, and the 3 is the size of the list kept from the call
    // before.
    EXPECT_EQ(3, db.GetList(L"Missing", numbers, L",", false, false, false));

    ASSERT_TRUE(db.SQL(L"select Inputs, Enabled from Symbols where ID = 1"));
    CNoxArray<CString, CString> texts;
    EXPECT_EQ(3, db.GetList(L"Inputs", texts, L";", true, false, false));
    EXPECT_EQ(CString(L"b"), texts[0]);
    EXPECT_EQ(CString(), texts[1]);
    EXPECT_EQ(CString(L"a"), texts[2]);
    // The second insert gave no value for Enabled, which reads as false.
    EXPECT_FALSE(db.GetBoolField(L"Enabled"));
    // Just one row matched; stepping past it fails and leaves no current row, so the getter below
    // falls back to 0.
    EXPECT_FALSE(db.NextDataSet());
    EXPECT_FALSE(db.HasData());
    EXPECT_EQ(0, db.GetIntField(L"Inputs"));

    ASSERT_TRUE(db.SQL(L"update table Symbols set Name = 'XOR' where ID = 1"));
    ASSERT_TRUE(db.SQL(L"delete from Symbols where ID = 0"));
    // Two rows inserted, one deleted. The count already reflects the delete, though no commit has
    // followed.
    EXPECT_EQ(1, db.GetLineCount(L"Symbols"));
    db.ClearDataSet();
    EXPECT_FALSE(db.HasData());
    EXPECT_TRUE(db.CloseDB());
}

TEST(QorFileDB, RawGettersReadNoFurtherThanTheValue)
{
    TempDir dir;
    CQorFileDB db;
    ASSERT_TRUE(db.CreateDB(dir.File(L"r.db")));
    ASSERT_TRUE(db.OpenDB(dir.File(L"r.db")));
    ASSERT_TRUE(db.SQL(L"create table R rows K byte, W word"));
    // 258 is 0x0102 and lies in memory as the bytes 2 and 1, which tells a short read from a full
    // one below.
    ASSERT_TRUE(db.SQL(L"insert into R (K, W) values (255, 258)"));
    ASSERT_TRUE(db.SQL(L"select K, W from R"));
    // One stored byte goes into an eight-byte result; the other seven must be zero and not come
    // from neighbouring data.
    EXPECT_EQ(255, db.GetNumberField(L"K"));
    EXPECT_EQ(258u, db.GetDWordField(L"W"));
    // The opposite case: a getter narrower than the column takes just the first byte, 2.
    EXPECT_EQ(2, db.GetByteField(L"W"));
}

namespace {

class StringSink : public CXFile::CSink
{
public:
    bool Write(const BYTE* data, size_t length) override
    {
        // Appends, so an image that arrives in several pieces is still collected whole.
        text.append((const char*)data, length);
        return true;
    }
    std::string text;
};

} // namespace

TEST(QorFileDB, ImageHelpersActOnTheOpenDatabase)
{
    TempDir dir;
    CString path = dir.File(L"image.kpr");
    CQorFileDB db;
    ASSERT_TRUE(db.CreateDB(path));
    ASSERT_TRUE(db.OpenDB(path));
    ASSERT_TRUE(db.SQL(L"create table t rows a number, b text"));
    ASSERT_TRUE(db.SQL(L"insert into t (a, b) values (7, 'x')"));
    ASSERT_TRUE(db.SQL(L"commit"));
    // The committed file is the yardstick for all the ways of getting the image below.
    const std::string file = ReadAll(path);
    // Keeps the comparisons from passing merely because both sides are empty.
    ASSERT_GT(file.size(), 4u);

    std::vector<BYTE> built = db.I_BuildImage();
    EXPECT_EQ(file, std::string(built.begin(), built.end()));
    EXPECT_EQ((unsigned long long)file.size(), db.I_GetImageSize());
    CNoxDataStream stream;
    db.I_WriteImage(stream);
    int length = 0;
    BYTE* bytes = stream.ToBuffer(false, &length);
    EXPECT_EQ(file, std::string((const char*)bytes, (size_t)length));
    StringSink sink;
    // The argument type selects the overload: the sink version reports success, the stream version
    // above returns nothing.
    EXPECT_TRUE(db.I_WriteImage(sink));
    EXPECT_EQ(file, sink.text);
}
