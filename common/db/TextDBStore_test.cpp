#include "TextDB.h"
#include "TextDBStore.h"
#include "TextDBTestUtil.h"
#include <gtest/gtest.h>

using namespace dbtest;

namespace {

// A write layer that stops for good once its byte budget is used up, as a
// crash or a full disk would: the bytes written so far stay in the file.
long long g_budget = 0;

bool BudgetWriter(const CString& path, const BYTE* data, int length)
{
    long long take = length < g_budget ? length : (g_budget > 0 ? g_budget : 0);
    g_budget -= take;
    std::string part((const char*)data, (size_t)take);
    WriteAll(path, part);
    return take == length;
}

bool IsWholeDatabase(const CString& path)
{
    CTextDB db;
    return db.OpenDB(path, true);
}

} // namespace

TEST(TextDBStore, InterruptedCommitLeavesOldOrNewDatabase)
{
    TempDir dir;
    CString path = dir.File(L"crash.db");
    CString backup = CTextDBStore::GetBackupPath(path);
    const std::string older(4, '\0');
    const std::string old = FixtureBytes(L"all_types.db");

    // The image the commit writes, made once without interruption.
    std::string fresh;
    {
        ASSERT_TRUE(WriteAll(path, old));
        CTextDB db;
        ASSERT_TRUE(db.OpenDB(path, false));
        ASSERT_TRUE(db.SQL(L"create table Added rows a text fixlength 9, b number"));
        ASSERT_TRUE(db.SQL(L"alter table Types remove f"));
        ASSERT_TRUE(db.SQL(L"commit"));
        fresh = ReadAll(path);
        ASSERT_NE(old, fresh);
    }

    CTextDB db;
    ASSERT_TRUE(WriteAll(path, old));
    ASSERT_TRUE(db.OpenDB(path, false));
    ASSERT_TRUE(db.SQL(L"create table Added rows a text fixlength 9, b number"));
    ASSERT_TRUE(db.SQL(L"alter table Types remove f"));

    CTextDBStore::PFN_WRITEFILE previous = CTextDBStore::SetWriter(BudgetWriter);
    long long total = (long long)(old.size() + fresh.size());
    for (long long budget = 0; budget <= total; ++budget) {
        ASSERT_TRUE(WriteAll(path, old));
        ASSERT_TRUE(WriteAll(backup, older));
        g_budget = budget;
        bool ok = db.SQL(L"commit");

        std::string now = ReadAll(path);
        EXPECT_TRUE(now == old || now == fresh) << budget;
        EXPECT_EQ(ok, now == fresh) << budget;
        std::string bkp = ReadAll(backup);
        EXPECT_TRUE(bkp == older || bkp == old) << budget;
        EXPECT_TRUE(IsWholeDatabase(backup)) << budget;
        if (!ok) {
            EXPECT_EQ(54u, db.GetLastError(nullptr)) << budget;
        }
        db.ClearError();
    }
    CTextDBStore::SetWriter(previous);
    EXPECT_EQ(fresh, ReadAll(path));
    EXPECT_EQ(old, ReadAll(backup));
    EXPECT_FALSE(Exists(path + L".~tmp"));
    EXPECT_FALSE(Exists(backup + L".~tmp"));
}

TEST(TextDBStore, SaveReplacesAndKeepsBackup)
{
    TempDir dir;
    CString path = dir.File(L"s.bin");
    const BYTE first[] = {1, 2, 3};
    const BYTE second[] = {4, 5};
    ASSERT_TRUE(CTextDBStore::Save(path, first, 3));
    EXPECT_EQ(std::string("\x01\x02\x03", 3), ReadAll(path));
    EXPECT_FALSE(Exists(path + L".bkp"));
    ASSERT_TRUE(CTextDBStore::Save(path, second, 2));
    EXPECT_EQ(std::string("\x04\x05", 2), ReadAll(path));
    EXPECT_EQ(std::string("\x01\x02\x03", 3), ReadAll(path + L".bkp"));
    EXPECT_FALSE(CTextDBStore::Save(dir.File(L"no\\such\\folder.bin"), first, 3));
}
