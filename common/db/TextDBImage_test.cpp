#include "TextDB.h"
#include "NoxDataStream.h"
#include "TextDBTestUtil.h"
#include <gtest/gtest.h>
#include <string.h>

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
