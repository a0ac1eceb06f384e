#include "TextDB.h"
#include "NoxDataStream.h"
#include "TextDBTestUtil.h"
#include <gtest/gtest.h>
#include <string.h>
#include <string>
#include <vector>

using namespace dbtest;

namespace {

// Copies a fixture into the scratch folder and opens it.
void OpenCopy(CTextDB& db, TempDir& dir, LPCWSTR fixture, CString& path)
{
    path = dir.File(fixture);
    ASSERT_TRUE(WriteAll(path, FixtureBytes(fixture)));
    ASSERT_TRUE(db.OpenDB(path, false)) << CString(fixture).ToNarrow();
}

} // namespace

TEST(TextDBImage, OneTableOneRowIsExactlyTheFormat)
{
    TempDir dir;
    CString path;
    CTextDB db;
    OpenCopy(db, dir, L"one_row.db", path);
    EXPECT_EQ(CString(L"T:n"), Catalogue(db));
    EXPECT_EQ(FDB_TYPE_NUMBER, db.GetRowType(L"n", L"T"));
    EXPECT_EQ(1, db.GetLineCount(L"T"));
    CTextDB::FDB_TABLEITEMDESC* n = db.GetRefRow(CString(L"n"), db.GetRefTable(CString(L"T")));
    ASSERT_NE(nullptr, n);
    long long value = 0;
    ASSERT_EQ(8, n->GetLength(0));
    memcpy(&value, n->GetValue(0), 8);
    EXPECT_EQ(5, value);
    // Two zero bytes follow every loaded value.
    EXPECT_EQ(0, n->GetValue(0)[8]);
    EXPECT_EQ(0, n->GetValue(0)[9]);

    ASSERT_TRUE(db.SQL(L"commit"));
    EXPECT_EQ(FixtureBytes(L"one_row.db"), ReadAll(path));
    EXPECT_EQ(34u, ReadAll(path).size());
    EXPECT_EQ(FixtureBytes(L"one_row.db"), ReadAll(path + L".bkp"));
}

TEST(TextDBImage, EmptyFileIsDatabaseWithoutTables)
{
    TempDir dir;
    CString path;
    CTextDB db;
    OpenCopy(db, dir, L"empty.db", path);
    EXPECT_EQ(CString(), Catalogue(db));
    EXPECT_EQ(4ull, db.I_GetImageSize());
    ASSERT_TRUE(db.SQL(L"commit"));
    EXPECT_EQ(std::string(4, '\0'), ReadAll(path));
    EXPECT_EQ(std::string(), ReadAll(path + L".bkp"));
    ASSERT_TRUE(db.CloseDB());
    ASSERT_TRUE(db.OpenDB(path, false));
    EXPECT_EQ(CString(), Catalogue(db));
}

TEST(TextDBImage, CreatedTablesGiveTheExpectedImage)
{
    TempDir dir;
    CString path = dir.File(L"schema.db");
    CTextDB db;
    ASSERT_TRUE(db.CreateDB(path));
    ASSERT_TRUE(db.OpenDB(path, false));
    ASSERT_TRUE(db.SQL(L"create table Person rows ID number primary_key, Code text fixlength 20, "
                       L"Born date stamp_insert"));
    ASSERT_TRUE(db.SQL(L"create table Empty rows"));
    ASSERT_TRUE(db.SQL(L"create table Caf\u00e9 rows Gr\u00f6\u00dfe word"));
    ASSERT_TRUE(db.SQL(L"commit"));
    EXPECT_EQ(FixtureBytes(L"schema.db"), ReadAll(path));

    // Read back: the suffix gives the fixed length, the flag byte stays.
    CTextDB again;
    ASSERT_TRUE(again.OpenDB(path, true));
    EXPECT_EQ(CString(L"Person:ID,Code,Born;Empty:;Caf\u00e9:Gr\u00f6\u00dfe"), Catalogue(again));
    CTextDB::FDB_TABLEITEMDESC* code = again.GetRefRow(CString(L"Code"), again.GetRefTable(CString(L"Person")));
    ASSERT_NE(nullptr, code);
    EXPECT_EQ(20, code->nFixLength);
    EXPECT_EQ(FDB_FLAG_FIXLENGTH, code->nFlags);
    EXPECT_EQ(CString(L"Code|FL=20"), code->GetStoredName());
}

TEST(TextDBImage, EveryTypeSurvivesOpenAndCommit)
{
    TempDir dir;
    CString path;
    CTextDB db;
    OpenCopy(db, dir, L"all_types.db", path);
    EXPECT_EQ(CString(L"Types:b,f,n,dw,w,t,d,dt,u"), Catalogue(db));
    EXPECT_EQ(2, db.GetLineCount(L"Types"));
    CTextDB::FDB_TABLEINFO* table = db.GetRefTable(CString(L"Types"));
    CTextDB::FDB_TABLEITEMDESC* t = db.GetRefRow(CString(L"t"), table);
    ASSERT_NE(nullptr, t);
    EXPECT_EQ(4, t->nFixLength);
    EXPECT_STREQ("abcd", (const char*)t->GetValue(0));
    CTextDB::FDB_TABLEITEMDESC* d = db.GetRefRow(CString(L"d"), table);
    EXPECT_EQ(0, d->GetLength(1));
    CTextDB::FDB_TABLEITEMDESC* u = db.GetRefRow(CString(L"u"), table);
    EXPECT_STREQ(L"A\u00e4B", (LPCWSTR)u->GetValue(0));
    EXPECT_EQ(0x06, db.GetRefRow(CString(L"n"), table)->nFlags);

    ASSERT_TRUE(db.SQL(L"commit"));
    EXPECT_EQ(FixtureBytes(L"all_types.db"), ReadAll(path));

    CNoxDataStream stream;
    db.I_WriteImage(stream);
    int length = 0;
    BYTE* image = stream.ToBuffer(false, &length);
    EXPECT_EQ(FixtureBytes(L"all_types.db"), std::string((const char*)image, (size_t)length));
    EXPECT_EQ((unsigned long long)length, db.I_GetImageSize());
}

TEST(TextDBImage, NamesOutsideAsciiUseCodePage1252BothWays)
{
    TempDir dir;
    CString path = dir.File(L"cp.db");
    CTextDB db;
    ASSERT_TRUE(db.CreateDB(path));
    ASSERT_TRUE(db.OpenDB(path, false));
    ASSERT_TRUE(db.SQL(L"create table \u20acuro rows \u00e9t\u00e9 text"));
    ASSERT_TRUE(db.SQL(L"commit"));
    std::string bytes = ReadAll(path);
    EXPECT_NE(std::string::npos, bytes.find("\x80uro"));
    EXPECT_NE(std::string::npos, bytes.find("\xe9t\xe9"));
    ASSERT_TRUE(db.SQL(L"rollback"));
    EXPECT_EQ(CString(L"\u20acuro:\u00e9t\u00e9"), Catalogue(db));
}

TEST(TextDBImage, DamagedOrForeignFilesAreRefusedAndLeftAlone)
{
    const wchar_t* damaged[] = {L"truncated.db", L"huge_count.db", L"trailing.db", L"foreign.db",
                                L"long_name.db"};
    for (const wchar_t* name : damaged) {
        TempDir dir;
        CString path = dir.File(name);
        std::string content = FixtureBytes(name);
        ASSERT_FALSE(content.empty());
        ASSERT_TRUE(WriteAll(path, content));
        ASSERT_TRUE(WriteAll(path + L".bkp", FixtureBytes(L"one_row.db")));

        CTextDB db;
        EXPECT_FALSE(db.OpenDB(path, false)) << CString(name).ToNarrow();
        EXPECT_EQ(53u, db.GetLastError(nullptr));
        EXPECT_EQ(CString(L"Error reading data from DB File"), LastErrorText(db));
        EXPECT_FALSE(db.GetDBOpen());
        EXPECT_EQ(CString(), Catalogue(db));
        EXPECT_FALSE(db.SQL(L"commit"));
        EXPECT_EQ(content, ReadAll(path));
        EXPECT_EQ(FixtureBytes(L"one_row.db"), ReadAll(path + L".bkp"));
    }
}

TEST(TextDBImage, CutAtAnyByteIsRefused)
{
    std::string full = FixtureBytes(L"all_types.db");
    TempDir dir;
    CString path = dir.File(L"cut.db");
    for (size_t n = 1; n < full.size(); ++n) {
        ASSERT_TRUE(WriteAll(path, full.substr(0, n)));
        CTextDB db;
        EXPECT_FALSE(db.OpenDB(path, false)) << n;
        EXPECT_EQ(53u, db.GetLastError(nullptr)) << n;
    }
}

TEST(TextDBImage, RollbackOfDamagedFileFailsAndKeepsTables)
{
    TempDir dir;
    CString path;
    CTextDB db;
    OpenCopy(db, dir, L"one_row.db", path);
    ASSERT_TRUE(db.SQL(L"create table X rows a text"));
    ASSERT_TRUE(WriteAll(path, FixtureBytes(L"truncated.db")));
    EXPECT_FALSE(db.SQL(L"rollback"));
    EXPECT_EQ(53u, db.GetLastError(nullptr));
    EXPECT_EQ(CString(L"T:n;X:a"), Catalogue(db));
}

TEST(TextDBImage, CommitRefusesNamesTheReaderWouldRefuse)
{
    // Written back with its "|FL=" suffix the name would pass the limit:
    // the commit fails and the file and its backup stay readable.
    TempDir dir;
    CString path;
    CTextDB db;
    OpenCopy(db, dir, L"fixlength_long_name.db", path);
    EXPECT_FALSE(db.SQL(L"commit"));
    EXPECT_EQ(54u, db.GetLastError(nullptr));
    EXPECT_EQ(FixtureBytes(L"fixlength_long_name.db"), ReadAll(path));
    db.ClearError();
    EXPECT_FALSE(db.SQL(L"commit"));
    ASSERT_TRUE(db.CloseDB());
    EXPECT_TRUE(db.OpenDB(path, false));
}

TEST(TextDBImage, StoredNameWithAZeroByteKeepsItsBytes)
{
    TempDir dir;
    CString path;
    CTextDB db;
    OpenCopy(db, dir, L"zero_in_name.db", path);
    ASSERT_TRUE(db.SQL(L"commit"));
    EXPECT_EQ(FixtureBytes(L"zero_in_name.db"), ReadAll(path));
}

namespace {

// The file image of one table, encoded here from the format: the expected
// bytes of a commit, made without the engine's writer.
struct MODELCOLUMN
{
    std::string storedName;
    BYTE type;
    BYTE flags;
    std::vector<std::string> values;
};

void PutU32(std::string& out, DWORD v)
{
    out.append((const char*)&v, 4);
}

std::string ModelImage(const std::string& table, const std::vector<MODELCOLUMN>& columns)
{
    std::string out;
    PutU32(out, 1);
    PutU32(out, (DWORD)table.size());
    out += table;
    PutU32(out, (DWORD)columns.size());
    for (const MODELCOLUMN& c : columns) {
        PutU32(out, (DWORD)c.storedName.size());
        out += c.storedName;
        out += (char)c.type;
        out += (char)c.flags;
        PutU32(out, (DWORD)c.values.size());
        for (const std::string& v : c.values) {
            WORD n = (WORD)v.size();
            out.append((const char*)&n, 2);
            out += v;
        }
    }
    return out;
}

template <typename T> std::string TextDBImageRaw(T v)
{
    return std::string((const char*)&v, sizeof(v));
}

} // namespace

TEST(TextDBImage, LargeImageOfMixedValuesIsExactlyTheFormat)
{
    // Large enough that the image reaches the file in many pieces, with
    // values of the longest length on the way; then rows are changed and
    // removed until the column storage is rebuilt, and written again.
    TempDir dir;
    CString path = dir.File(L"large.db");
    CTextDB db;
    ASSERT_TRUE(db.CreateDB(path));
    ASSERT_TRUE(db.OpenDB(path, false));
    ASSERT_TRUE(db.SQL(L"create table M rows a number, b text, c float, d dword, e date, f word, g bool, "
                       L"u unicode, x data, t text fixlength 5"));
    std::vector<MODELCOLUMN> model = {
        {"a", FDB_TYPE_NUMBER, 0, {}}, {"b", FDB_TYPE_TEXT, 0, {}},    {"c", FDB_TYPE_FLOAT, 0, {}},
        {"d", FDB_TYPE_DWORD, 0, {}},  {"e", FDB_TYPE_DATE, 0, {}},    {"f", FDB_TYPE_WORD, 0, {}},
        {"g", FDB_TYPE_BOOL, 0, {}},   {"u", FDB_TYPE_UNICODE, 0, {}}, {"x", FDB_TYPE_DATA, 0, {}},
        {"t|FL=5", FDB_TYPE_TEXT, FDB_FLAG_FIXLENGTH, {}},
    };
    std::string big(65535, '\0');
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = (char)(i * 7 + 3);
    CTextDB::FDB_BINARYVALUES binary;
    binary.Add(CTextDB::FDB_BINARYVALUE{(const BYTE*)big.data(), (DWORD)big.size()});
    const int rows = 12000;
    for (int i = 0; i < rows; ++i) {
        long long a = (long long)i * 1000003 - 5000000000LL;
        std::string b = i % 997 == 0 ? std::string(3000, (char)('a' + i % 26)) : "row " + std::to_string(i);
        std::string bLiteral = b;
        if (i % 101 == 0) {
            bLiteral += "\t!";
            b += "    !";
        }
        DWORD d = (DWORD)((unsigned long long)i * 2654435761u);
        double e = 45000 + (i % 64) * 0.015625;
        bool useBig = i % 500 == 7;
        CString s;
        s.Format(L"insert into M (a, b, c, d, e, f, g, u, x, t) values (%I64d, '%S', %d.%02d, %d, %.6f, %d, %d, "
                 L"'A\\x00e4%d', %s, '%S')",
                 a, bLiteral.c_str(), i / 4, (i % 4) * 25, (int)d, e, i % 65536, i % 2, i % 10,
                 useBig ? L"bin" : (i % 2 ? L"'0a,ff'" : L"''"), i % 3 ? "abcdefg" : "ab");
        ASSERT_TRUE(useBig ? db.SQL(s, binary) : db.SQL(s)) << s.ToNarrow() << LastErrorText(db).ToNarrow();
        model[0].values.push_back(TextDBImageRaw(a));
        model[1].values.push_back(b + '\0');
        model[2].values.push_back(TextDBImageRaw(i * 0.25));
        model[3].values.push_back(TextDBImageRaw(d));
        model[4].values.push_back(TextDBImageRaw(e));
        model[5].values.push_back(TextDBImageRaw((WORD)i));
        model[6].values.push_back(std::string(1, (char)(i % 2)));
        model[7].values.push_back(std::string("A\0\xe4\0", 4) + (char)('0' + i % 10) + std::string(3, '\0'));
        model[8].values.push_back(useBig ? big : (i % 2 ? std::string("\x0a\xff", 2) : std::string()));
        model[9].values.push_back(i % 3 ? std::string("abcde\0", 6) : std::string("ab\0\0\0\0", 6));
    }
    ASSERT_TRUE(db.SQL(L"commit"));
    std::string expected = ModelImage("M", model);
    ASSERT_GT(expected.size(), 1000000u);
    EXPECT_TRUE(expected == ReadAll(path));
    BYTE* exported = nullptr;
    int length = db.ExportToDataStream(&exported);
    EXPECT_TRUE(expected == std::string((const char*)exported, (size_t)length));
    delete[] exported;

    // Every text value replaced three times over and a third of the rows
    // removed: the storage of those columns is rebuilt on the way.
    for (int round = 0; round < 3; ++round) {
        CString s;
        s.Format(L"update table M set b = 'round %d', t = 'xyzxyz%d' where g = 1", round, round);
        ASSERT_TRUE(db.SQL(s)) << LastErrorText(db).ToNarrow();
        for (int i = 0; i < rows; ++i) {
            if (i % 2) {
                model[1].values[(size_t)i] = "round " + std::to_string(round) + '\0';
                model[9].values[(size_t)i] = std::string("xyzxy\0", 6);
            }
        }
    }
    ASSERT_TRUE(db.SQL(L"delete from M where f < 4000"));
    for (MODELCOLUMN& c : model) {
        std::vector<std::string> kept;
        for (int i = 0; i < rows; ++i)
            if (i % 65536 >= 4000)
                kept.push_back(c.values[(size_t)i]);
        c.values.swap(kept);
    }
    ASSERT_TRUE(db.SQL(L"commit"));
    EXPECT_TRUE(ModelImage("M", model) == ReadAll(path));
    // The file opens again to the same image.
    ASSERT_TRUE(db.CloseDB());
    ASSERT_TRUE(db.OpenDB(path, false));
    ASSERT_TRUE(db.SQL(L"commit"));
    EXPECT_TRUE(ModelImage("M", model) == ReadAll(path));
}

namespace {

// The rows that both sides of the in-place cases start from: every type,
// values left out (zero values), an empty and a long text, quotes, tabs,
// fixed-length texts and a unicode text.
const wchar_t* const INPLACE_ROWS[] = {
    L"create table T rows ID number, Name text, Code text fixlength 4, Wide unicode, Blob data, Flags dword, "
    L"Small word, Yes bool, Due date, Value float",
    L"insert into T (ID, Name, Code, Wide, Blob, Flags, Small, Yes, Due, Value) values "
    L"(1, 'erste Zeile', 'AB', '\\x00e4x', '0102ff', 7, 3, 1, '2027-03-16 10:30:00', 1.5)",
    L"insert into T (ID, Name) values (2, 'It''s\tquoted')",
    L"insert into T (ID, Name, Code, Flags) values (3, '', 'ABCDEFG', 5)",
    L"insert into T (ID, Wide, Value) values (4, 'wxyz', -2.25)",
    L"insert into T (ID, Name, Due) values (5, '" L"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
    L"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx', '1899-12-30 00:00:00')",
    // A number without a zero byte, read as a text after a type change.
    L"insert into T (ID, Name) values (72340172838076673, 'eins')",
    L"create table U rows Code text unique, N number",
    L"insert into U (Code, N) values ('K1', 1)",
    L"insert into U (Code, N) values ('K2', 2)",
};

// Every field of the rest of the result: its text, its size and its bytes.
CString ResultDump(CTextDB& db)
{
    CString out;
    CStringArray names;
    db.GetResultFieldNames(&names);
    for (; db.HasData(); db.NextDataSet()) {
        for (INT_PTR i = 0; i < names.GetSize(); ++i) {
            int size = db.I_GetFieldSize(names[i]);
            const BYTE* value = (const BYTE*)db.GetDataPointer(names[i]);
            CString field;
            field.Format(L"%s<%d:", db.GetField(names[i]).GetString(), size);
            for (int b = 0; value && b < size; ++b)
                field.AppendFormat(L"%02x", (int)value[b]);
            out += (i ? L"|" : L"") + field + L">";
        }
        out += L";\n";
    }
    return out;
}

CString RunAll(CTextDB& db, const std::vector<CString>& statements)
{
    CString out;
    for (const CString& statement : statements) {
        if (!db.SQL(statement))
            return out + L"FAILED " + statement + L": " + LastErrorText(db);
        out += statement + L"\n" + ResultDump(db);
    }
    return out;
}

} // namespace

// A database opened from its file reads its values where the file image
// holds them; every statement after the open must see what it sees on the
// same rows made in memory, and the commit must write the same bytes.
TEST(TextDBImage, ValuesReadInPlaceGiveWhatCopiedValuesGive)
{
    std::vector<std::vector<CString>> cases = {
        {L"select * from T", L"select * from U"},
        {L"select ID, Name from T order by Name", L"select * from T where Name like '%quot%'",
         L"select * from T where Value < 0", L"select * from T order by Flags, Name"},
        // Changes right after the open, each followed by what it left.
        {L"update table T set Name = 'neu', Flags = 9 where ID = 2", L"select * from T"},
        {L"delete from T where ID = 3", L"insert into T (ID, Name, Code) values (6, 'sechs', 'XY')",
         L"select * from T"},
        {L"insert into U (Code, N) values ('K3', 3)", L"select * from U"},
        {L"insert into U (Code, N) values ('K2', 4)", L"select * from U"},
        {L"update table U set Code = 'K1' where N = 2", L"select * from U"},
        // A type change reads the old bytes with the new type's width.
        {L"alter table T modify ID = text", L"select * from T", L"alter table T modify Name = number",
         L"select * from T order by Name"},
        {L"alter table T modify Flags = number, Small = dword", L"select * from T"},
        {L"alter table T insert Later text, More number", L"update table T set Later = 'spät' where ID = 4",
         L"select * from T"},
        // A result read from the tables, then a change before it is used up.
        {L"delete from T where ID = 1", L"select * from T where ID > 2", L"delete from T where ID = 4",
         L"select * from T"},
        // Deletes right after the open move the values together in place;
        // changes after them, and deletes after changes.
        {L"delete from T where ID > 4", L"delete from T where ID = 2", L"select * from T",
         L"update table T set Name = 'x', Due = '2030-01-01 00:00:00' where ID = 1",
         L"select * from T order by Name"},
        {L"update table T set Name = 'a' where ID > 2", L"delete from T where ID = 4",
         L"update table T set Name = 'bb' where ID > 2", L"insert into T (ID, Name) values (8, 'acht')",
         L"delete from T where Name = 'bb'", L"insert into T (ID, Name) values (9, 'neun')",
         L"update table T set Flags = 2 where ID > 7", L"select * from T"},
        {L"delete from T where ID > 0", L"select * from T", L"insert into T (ID, Name) values (1, 'wieder')",
         L"select * from T"},
        {L"delete from T where ID = 2", L"update table T set Flags = 4 where ID = 3",
         L"alter table T modify Flags = number, Name = unicode", L"select * from T"},
        {L"delete from U where N = 1", L"insert into U (Code, N) values ('K1', 5)",
         L"update table U set Code = 'K2' where N = 5", L"update table U set Code = 'K9' where N = 5",
         L"select * from U"},
    };
    // One value replaced again and again: the replaced values' storage is
    // taken back while the rest still lies in the file image.
    {
        std::vector<CString> again;
        for (int i = 0; i < 60; ++i) {
            CString update;
            update.Format(L"update table T set Name = '%03d%s' where ID = 5", i, CString(L'y', 150).GetString());
            again.push_back(update);
        }
        again.push_back(L"delete from T where ID = 3");
        again.push_back(L"select * from T");
        cases.push_back(again);
    }
    TempDir dir;
    CString file = dir.File(L"inplace.db");
    {
        CTextDB db;
        ASSERT_TRUE(db.CreateDB(file));
        ASSERT_TRUE(db.OpenDB(file, false));
        for (const wchar_t* row : INPLACE_ROWS)
            ASSERT_TRUE(db.SQL(row)) << CString(row).ToNarrow() << ": " << LastErrorText(db).ToNarrow();
        ASSERT_TRUE(db.SQL(L"commit"));
    }
    const std::string image = ReadAll(file);
    for (size_t k = 0; k < cases.size(); ++k) {
        CString made = dir.File(L"made.db"), read = dir.File(L"read.db");
        DeleteFileW(made);
        DeleteFileW(made + L".bkp");
        DeleteFileW(read + L".bkp");
        ASSERT_TRUE(WriteAll(read, image));
        CTextDB inMemory, fromFile;
        ASSERT_TRUE(inMemory.CreateDB(made));
        ASSERT_TRUE(inMemory.OpenDB(made, false));
        for (const wchar_t* row : INPLACE_ROWS)
            ASSERT_TRUE(inMemory.SQL(row));
        ASSERT_TRUE(fromFile.OpenDB(read, false));
        CString expected = RunAll(inMemory, cases[k]);
        EXPECT_EQ(expected, RunAll(fromFile, cases[k])) << "case " << k;
        EXPECT_EQ(inMemory.I_GetImageSize(), fromFile.I_GetImageSize()) << "case " << k;
        ASSERT_TRUE(inMemory.SQL(L"commit"));
        ASSERT_TRUE(fromFile.SQL(L"commit"));
        EXPECT_EQ(ReadAll(made), ReadAll(read)) << "case " << k;
        if (k == 0) {
            EXPECT_EQ(image, ReadAll(read));
        }
        // Read once more, the written file gives the same rows.
        ASSERT_TRUE(fromFile.CloseDB());
        ASSERT_TRUE(fromFile.OpenDB(read, true));
        EXPECT_EQ(RunAll(inMemory, {L"select * from T", L"select * from U"}),
                  RunAll(fromFile, {L"select * from T", L"select * from U"}))
            << "case " << k;
    }
}

// The values live in the engine's memory, not in the file: another writer
// replacing the file changes nothing the open database shows or commits.
TEST(TextDBImage, ValuesStayWhenTheFileChangesOnDisk)
{
    TempDir dir;
    CString path = dir.File(L"shared.db");
    {
        CTextDB db;
        ASSERT_TRUE(db.CreateDB(path));
        ASSERT_TRUE(db.OpenDB(path, false));
        for (const wchar_t* row : INPLACE_ROWS)
            ASSERT_TRUE(db.SQL(row));
        ASSERT_TRUE(db.SQL(L"commit"));
    }
    const std::string before = ReadAll(path);
    CTextDB first;
    ASSERT_TRUE(first.OpenDB(path, false));
    ASSERT_TRUE(first.SQL(L"select * from T"));
    const CString rows = ResultDump(first);
    {
        CTextDB other;
        ASSERT_TRUE(other.OpenDB(path, false));
        ASSERT_TRUE(other.SQL(L"update table T set Name = 'anders', Flags = 1 where ID > 0"));
        ASSERT_TRUE(other.SQL(L"delete from T where ID = 1"));
        ASSERT_TRUE(other.SQL(L"commit"));
    }
    ASSERT_NE(before, ReadAll(path));
    // Overwritten in place as well, byte by byte.
    ASSERT_TRUE(WriteAll(path, std::string(before.size(), '\x7f')));
    ASSERT_TRUE(first.SQL(L"select * from T"));
    EXPECT_EQ(rows, ResultDump(first));
    ASSERT_TRUE(first.SQL(L"commit"));
    EXPECT_EQ(before, ReadAll(path));
}

// Values of a foreign or damaged file that do not end as the engine's own
// do (a text without its zero byte, a number of four bytes, a unicode text
// of odd length) are copied with zeros behind them; their neighbours in the
// same file stay in place, and the commit writes every byte back.
TEST(TextDBImage, ValuesThatEndShortAreReadWithZerosBehind)
{
    std::string image;
    auto u32 = [&](DWORD v) { image.append((const char*)&v, 4); };
    auto name = [&](const char* text) {
        u32((DWORD)strlen(text));
        image += text;
    };
    auto value = [&](const std::string& bytes) {
        WORD n = (WORD)bytes.size();
        image.append((const char*)&n, 2);
        image += bytes;
    };
    u32(1);
    name("X");
    u32(4);
    name("t");
    image += (char)FDB_TYPE_TEXT;
    image += '\0';
    u32(2);
    value(std::string("ab", 2)); // no zero byte
    value(std::string("cd\0", 3));
    name("n");
    image += (char)FDB_TYPE_NUMBER;
    image += '\0';
    u32(2);
    value(std::string("\x05\x00\x00\x00", 4)); // four bytes of eight
    value(std::string("\x06\x00\x00\x00\x00\x00\x00\x00", 8));
    name("u");
    image += (char)FDB_TYPE_UNICODE;
    image += '\0';
    u32(2);
    value(std::string("A\0B", 3)); // odd length
    value(std::string("C\0\0\0", 4));
    name("g");
    image += (char)FDB_TYPE_TEXT;
    image += '\0';
    u32(2);
    value(std::string("gut\0", 4));
    value(std::string("ok\0", 3));

    TempDir dir;
    CString path = dir.File(L"short.db");
    ASSERT_TRUE(WriteAll(path, image));
    CTextDB db;
    ASSERT_TRUE(db.OpenDB(path, false));
    ASSERT_TRUE(db.SQL(L"select * from X"));
    // All rows come last to first.
    EXPECT_EQ(CString(L"cd<3:636400>|6<8:0600000000000000>|C<4:43000000>|ok<3:6f6b00>;\n"
                      L"ab<2:6162>|5<4:05000000>|AB<3:410042>|gut<4:67757400>;\n"),
              ResultDump(db));
    ASSERT_TRUE(db.SQL(L"select n from X where n = 5"));
    EXPECT_EQ(1, db.GetDatasetCount());
    ASSERT_TRUE(db.SQL(L"select t from X order by t desc"));
    EXPECT_EQ(CString(L"cd<3:636400>;\nab<2:6162>;\n"), ResultDump(db));
    ASSERT_TRUE(db.SQL(L"commit"));
    EXPECT_EQ(image, ReadAll(path));
}
