/*
 * Compares the image that ExportToDataStream builds from the tables in memory with the bytes that
 * commit puts in the file. The helper copies the image into a string, which the tests hold against
 * the file before and after commit, drop and rollback.
 */
#include "TextDB.h"
#include "TextDBTestUtil.h"
#include <gtest/gtest.h>

using namespace dbtest;

namespace {

std::string Export(CTextDB& db)
{
    BYTE* image = nullptr;
    int length = db.ExportToDataStream(&image);
    std::string bytes;
    if (image && length > 0)
        bytes.assign((const char*)image, (size_t)length);
    // The caller owns the exported buffer; bytes has its own copy.
    delete[] image;
    return bytes;
}

} // namespace

TEST(TextDBExport, ClosedDatabaseGivesZeroTables)
{
    CTextDB db;
    // Just the 32-bit table count, zero.
    EXPECT_EQ(std::string(4, '\0'), Export(db));
}

// The 34 bytes of one_row.db: table count 4, name T with its length 5, column count 4, name n 5,
// type and flags 2, value count 4, value with its length 10.
TEST(TextDBExport, ImageEqualsTheFileThatCommitWrites)
{
    const wchar_t* fixtures[] = {L"one_row.db", L"schema.db", L"all_types.db", L"inserted.db"};
    for (const wchar_t* name : fixtures) {
        SCOPED_TRACE(name);
        std::string golden = FixtureBytes(name);
        ASSERT_FALSE(golden.empty());
        TempDir dir;
        CString path = dir.File(L"x.db");
        ASSERT_TRUE(WriteAll(path, golden));
        CTextDB db;
        ASSERT_TRUE(db.OpenDB(path));
        std::string exported = Export(db);
        EXPECT_EQ(golden, exported);
        ASSERT_TRUE(db.SQL(L"commit"));
        EXPECT_EQ(exported, ReadAll(path));
        // The export changes nothing.
        EXPECT_EQ(exported, Export(db));
    }
    // One table T, one number column n, one row holding 5.
    EXPECT_EQ(34u, FixtureBytes(L"one_row.db").size());
}

TEST(TextDBExport, ImageOfStatementsEqualsCommittedFile)
{
    TempDir dir;
    CString path = dir.File(L"x.db");
    CTextDB db;
    ASSERT_TRUE(db.CreateDB(path));
    ASSERT_TRUE(db.OpenDB(path));
    ASSERT_TRUE(db.SQL(L"create table A rows ID number primary_key, Name text fixlength 20, U unicode"));
    ASSERT_TRUE(db.SQL(L"create table B rows D date stamp_insert"));
    ASSERT_TRUE(db.SQL(L"commit"));
    EXPECT_EQ(ReadAll(path), Export(db));
    // Uncommitted changes are in the export, not in the file.
    ASSERT_TRUE(db.SQL(L"drop table B"));
    std::string changed = Export(db);
    EXPECT_NE(ReadAll(path), changed);
    ASSERT_TRUE(db.SQL(L"rollback"));
    EXPECT_EQ(ReadAll(path), Export(db));
}
