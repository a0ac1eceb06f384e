#include "TextDB.h"
#include "TextDBStore.h"
#include "TextDBTestUtil.h"
#include "StringHelper.h"
#include <vector>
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

namespace {

// The new-file leftovers beside a database: "<path>.~n<process id>_<n>".
std::vector<CString> Leftovers(const CString& path, DWORD owner)
{
    std::vector<CString> names;
    CString pattern;
    pattern.Format(L"%s.~n%lu_*", path.GetString(), owner);
    WIN32_FIND_DATAW found = {};
    HANDLE search = FindFirstFileW(pattern, &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do
        names.push_back(found.cFileName);
    while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

// commit_child.exe beside this program, started on the database: it commits
// and stays in the middle of writing the new file. Returns once it holds
// that file (its marker is there), or once it ended.
PROCESS_INFORMATION StartHeldCommit(const TempDir& dir, const CString& path, LPCWSTR marker)
{
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    CString exe = self;
    exe = exe.Left(exe.ReverseFind(L'\\') + 1) + L"commit_child.exe";
    const CString markerPath = dir.File(marker);
    CString command;
    command.Format(L"\"%s\" \"%s\" \"%s\"", exe.GetString(), path.GetString(), markerPath.GetString());
    HANDLE change = FindFirstChangeNotificationW(dir.Path(), FALSE, FILE_NOTIFY_CHANGE_FILE_NAME);
    STARTUPINFOW start = {};
    start.cb = sizeof(start);
    PROCESS_INFORMATION child = {};
    std::vector<wchar_t> line(command.GetString(), command.GetString() + command.GetLength() + 1);
    if (!CreateProcessW(exe, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start, &child)) {
        ADD_FAILURE() << "commit_child.exe does not start: " << GetLastError();
        if (change != INVALID_HANDLE_VALUE)
            FindCloseChangeNotification(change);
        return child;
    }
    while (GetFileAttributesW(markerPath) == INVALID_FILE_ATTRIBUTES) {
        HANDLE both[2] = {child.hProcess, change};
        DWORD woke = WaitForMultipleObjects(change != INVALID_HANDLE_VALUE ? 2 : 1, both, FALSE, INFINITE);
        if (woke == WAIT_OBJECT_0) {
            ADD_FAILURE() << "commit_child.exe ended before its commit";
            break;
        }
        FindNextChangeNotification(change);
    }
    if (change != INVALID_HANDLE_VALUE)
        FindCloseChangeNotification(change);
    return child;
}

void Kill(PROCESS_INFORMATION& child)
{
    if (!child.hProcess)
        return;
    TerminateProcess(child.hProcess, 9);
    WaitForSingleObject(child.hProcess, INFINITE);
    CloseHandle(child.hProcess);
    CloseHandle(child.hThread);
    child = PROCESS_INFORMATION();
}

} // namespace

// A program ended in the middle of a commit leaves its half-written new
// file; the next open and the next commit of any process remove it, while
// the new file of a process that still writes stays.
TEST(TextDBStore, ACommitOfAnEndedProcessLeavesNothingBehind)
{
    TempDir dir;
    const CString path = dir.File(L"large.db");
    {
        ASSERT_TRUE(WriteAll(path, FixtureBytes(L"all_types.db")));
        CTextDB db;
        ASSERT_TRUE(db.OpenDB(path, false));
        ASSERT_TRUE(db.SQL(L"create table Lines rows a text fixlength 40, b number"));
        for (int i = 0; i < 2000; ++i)
            ASSERT_TRUE(db.SQL(CStringHelper::Format(L"insert into Lines (a, b) values ('Zeile %d', %d)", i, i)));
        ASSERT_TRUE(db.SQL(L"commit"));
    }
    const std::string committed = ReadAll(path);

    PROCESS_INFORMATION writing = StartHeldCommit(dir, path, L"writing.mark");
    PROCESS_INFORMATION killed = StartHeldCommit(dir, path, L"killed.mark");
    // No child outlives the test, whatever fails.
    struct ENDER
    {
        PROCESS_INFORMATION *a, *b;
        ~ENDER()
        {
            Kill(*a);
            Kill(*b);
        }
    } ender{&writing, &killed};
    ASSERT_TRUE(writing.hProcess && killed.hProcess);
    const DWORD writer = writing.dwProcessId, dead = killed.dwProcessId;
    ASSERT_EQ(1u, Leftovers(path, writer).size());
    ASSERT_EQ(1u, Leftovers(path, dead).size());
    Kill(killed);
    ASSERT_EQ(1u, Leftovers(path, dead).size()) << "the ended commit's new file";

    // The next open removes it; the running commit keeps its file.
    CTextDB db;
    ASSERT_TRUE(db.OpenDB(path, false));
    EXPECT_EQ(0u, Leftovers(path, dead).size());
    EXPECT_EQ(1u, Leftovers(path, writer).size());

    // One more ended while this process has the database open: its commit
    // removes that one too, and leaves none of its own.
    killed = StartHeldCommit(dir, path, L"killed2.mark");
    ASSERT_TRUE(killed.hProcess);
    const DWORD dead2 = killed.dwProcessId;
    ASSERT_EQ(1u, Leftovers(path, dead2).size());
    Kill(killed);
    ASSERT_TRUE(db.SQL(L"insert into Lines (a, b) values ('neu', 1)"));
    ASSERT_TRUE(db.SQL(L"commit"));
    EXPECT_EQ(0u, Leftovers(path, dead2).size());
    EXPECT_EQ(0u, Leftovers(path, GetCurrentProcessId()).size());
    EXPECT_EQ(1u, Leftovers(path, writer).size());
    EXPECT_NE(committed, ReadAll(path));
    ASSERT_TRUE(db.CloseDB());
    EXPECT_TRUE(IsWholeDatabase(path));

    Kill(writing);
}
