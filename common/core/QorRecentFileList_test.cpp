/*
 * Checks the recent file list in two groups. The plain tests work in memory with invented paths
 * and cover order, duplicates, limits and copying. The fixture tests use a real registry key and
 * real files, because Read drops paths that cannot be opened. They write values through the class
 * or directly into the key, then compare what the other side sees.
 */
#include <gtest/gtest.h>
#include "QorRecentFileList.h"
#include "CoreTestUtil.h"
#include <algorithm>
#include <vector>

namespace {

// Builds numbered paths that need not exist, since AddEntry does not look at the disk.
CString Path(int i)
{
    CString p;
    p.Format(L"C:\\Projekte\\Anlage_%d.vdl", i);
    return p;
}

// A registry key of the test's own and a few existing files, both removed
// again afterwards.
class RecentFileListRegistry : public ::testing::Test
{
protected:
    // Tests run in parallel processes: each has its own key and files.
    void SetUp() override
    {
        // The name of the running test becomes part of the key, which keeps parallel tests apart.
        // It has to match the key the class builds from listName.
        listName = CString(L"KelmioTest_") + CString(::testing::UnitTest::GetInstance()->current_test_info()->name());
        listKey = CString(L"software\\qor_mru\\") + listName;
        // Removes what an aborted earlier run may have left; tests rely on the key being absent at
        // the start.
        RegDeleteTreeW(HKEY_CURRENT_USER, listKey);
        for (int i = 0; i < 6; ++i) {
            CString name;
            name.Format(L"Projekt_%d.txt", i);
            CString p = dir.File(name);
            HANDLE h = CreateFileW(p, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
            ASSERT_NE(INVALID_HANDLE_VALUE, h);
            CloseHandle(h);
            files.push_back(p);
        }
        // Only the path is formed and no file is created, so that Read has something it cannot
        // open.
        missing = dir.File(L"fehlt.txt");
    }
    void TearDown() override
    {
        RegDeleteTreeW(HKEY_CURRENT_USER, listKey);
    }

    // Creates the key when it is absent, so values can be stored before the class has written
    // anything. The caller closes the handle.
    HKEY OpenKey()
    {
        HKEY key = nullptr;
        EXPECT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, listKey, 0, nullptr, 0, KEY_ALL_ACCESS,
                                                 nullptr, &key, nullptr));
        return key;
    }
    // Stores a well-formed text, counting the terminating zero in its size as Write does.
    void Store(const wchar_t* valueName, const CString& text)
    {
        HKEY key = OpenKey();
        RegSetValueExW(key, valueName, 0, REG_SZ, (const BYTE*)text.GetString(),
                       (DWORD)((text.GetLength() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
    }
    // Stores type and bytes exactly as given, for values that Write would not produce.
    void StoreRaw(const wchar_t* valueName, DWORD type, const void* data, DWORD bytes)
    {
        HKEY key = OpenKey();
        RegSetValueExW(key, valueName, 0, type, (const BYTE*)data, bytes);
        RegCloseKey(key);
    }
    // Names of all values of the key, in sorted order.
    std::vector<CString> ValueNames()
    {
        std::vector<CString> names;
        HKEY key = OpenKey();
        wchar_t name[256];
        for (DWORD i = 0;; ++i) {
            DWORD chars = 256;
            if (RegEnumValueW(key, i, name, &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
                break;
            names.push_back(CString(name));
        }
        RegCloseKey(key);
        // The registry promises no order of enumeration, so the names are sorted before they are
        // compared.
        std::sort(names.begin(), names.end());
        return names;
    }
    // Reads through GetEntry, so entries beyond the maximum would come out empty. The fixture
    // tests stay below the default of 10.
    std::vector<CString> Entries(CQorRecentFileList& list)
    {
        std::vector<CString> out;
        for (int i = 0; i < list.GetEntryCount(); ++i)
            out.push_back(list.GetEntry(i));
        return out;
    }

    coretest::TempDir dir;
    CString listName;
    CString listKey;
    std::vector<CString> files;
    CString missing;
};
} // namespace

TEST(QorRecentFileList, NewListIsEmpty)
{
    CQorRecentFileList list;
    EXPECT_EQ(10, list.GetMaxEntries());
    EXPECT_EQ(0, list.GetEntryCount());
    EXPECT_TRUE(list.GetEntry(0).IsEmpty());
    EXPECT_TRUE(list.GetEntry(-1).IsEmpty());
}

TEST(QorRecentFileList, DuplicatesAreFoundWithoutRegardToCase)
{
    CQorRecentFileList list;
    list.AddEntry(L"C:\\a.vdl");
    list.AddEntry(L"C:\\Projekt\\Anlage.vdl");
    list.AddEntry(L"C:\\b.vdl");
    // The count stays 3 because the differently spelled path replaces the middle entry and moves
    // to the top.
    EXPECT_EQ(3, list.AddEntry(L"c:\\PROJEKT\\anlage.VDL"));
    EXPECT_EQ(CString(L"c:\\PROJEKT\\anlage.VDL"), list.GetEntry(0));
    EXPECT_EQ(CString(L"C:\\b.vdl"), list.GetEntry(1));
    EXPECT_EQ(CString(L"C:\\a.vdl"), list.GetEntry(2));
}

TEST(QorRecentFileList, HoldsTwentyNewestFirst)
{
    CQorRecentFileList list;
    // One path more than fits: Path(1) is pushed out by Path(21).
    for (int i = 1; i <= 21; ++i)
        list.AddEntry(Path(i));
    ASSERT_EQ(20, list.GetEntryCount());
    // Raised from the default of 10, as GetEntry would otherwise return empty strings from index
    // 10 on.
    list.SetMaxEntries(20);
    // Index 0 holds Path(21) and index 19 holds Path(2).
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(Path(21 - i), list.GetEntry(i)) << i;
}

TEST(QorRecentFileList, MaximumLimitsWhatIsHandedOut)
{
    CQorRecentFileList list;
    for (int i = 1; i <= 15; ++i)
        list.AddEntry(Path(i));
    EXPECT_EQ(15, list.GetEntryCount());
    // Newest first, index 9 of 15 entries is Path(15 - 9), and it is the last one the default
    // maximum hands out.
    EXPECT_EQ(Path(6), list.GetEntry(9));
    EXPECT_TRUE(list.GetEntry(12).IsEmpty());
    EXPECT_TRUE(list.GetEntry(10).IsEmpty());

    // 0 and 21 lie just outside the permitted range on either side; the former maximum has to
    // remain.
    const int ignored[] = {0, 21, -3};
    for (int value : ignored) {
        list.SetMaxEntries(value);
        EXPECT_EQ(10, list.GetMaxEntries()) << value;
    }
    list.SetMaxEntries(1);
    EXPECT_EQ(1, list.GetMaxEntries());
    EXPECT_TRUE(list.GetEntry(1).IsEmpty());
    list.SetMaxEntries(20);
    // The oldest entry was hidden by the lower maximum but never dropped.
    EXPECT_EQ(Path(1), list.GetEntry(14));
}

TEST(QorRecentFileList, RemoveEntryAndCopies)
{
    CQorRecentFileList list;
    for (int i = 1; i <= 3; ++i)
        list.AddEntry(Path(i));
    // Index 3 is one past the end and -1 lies before the start; both leave the three entries in
    // place.
    EXPECT_EQ(3, list.RemoveEntry(3));
    EXPECT_EQ(3, list.RemoveEntry(-1));
    // The order is Path(3), Path(2), Path(1), so index 1 removes Path(2).
    EXPECT_EQ(2, list.RemoveEntry(1));
    EXPECT_EQ(Path(3), list.GetEntry(0));
    EXPECT_EQ(Path(1), list.GetEntry(1));

    list.SetMaxEntries(5);
    CQorRecentFileList copy(list);
    // Adding to the copy must not show in the source, which still counts 2 below.
    copy.AddEntry(Path(9));
    EXPECT_EQ(5, copy.GetMaxEntries());
    EXPECT_EQ(3, copy.GetEntryCount());
    EXPECT_EQ(2, list.GetEntryCount());
    CQorRecentFileList assigned;
    assigned = copy;
    EXPECT_EQ(Path(9), assigned.GetEntry(0));
    EXPECT_EQ(5, assigned.GetMaxEntries());
}

TEST_F(RecentFileListRegistry, EmptyNameAndMissingKeyFail)
{
    CQorRecentFileList list;
    list.AddEntry(files[0]);
    EXPECT_FALSE(list.Write(L""));
    EXPECT_FALSE(list.Read(L""));
    // The failed Read above has already emptied the list. A new entry is needed to show that a
    // missing key empties it too.
    list.AddEntry(files[0]);
    EXPECT_FALSE(list.Read(listName));
    EXPECT_EQ(0, list.GetEntryCount());
}

TEST_F(RecentFileListRegistry, WritesNumberedValuesAndReadsThemBack)
{
    CQorRecentFileList list;
    // Added in reverse, so that files[0] ends on top and is stored as MRU_1.
    for (int i = 2; i >= 0; --i)
        list.AddEntry(files[i]);
    ASSERT_TRUE(list.Write(listName));
    std::vector<CString> expected = {L"MRU_1", L"MRU_2", L"MRU_3"};
    EXPECT_EQ(expected, ValueNames());

    // Looks at the raw value without the class, so that an error made alike in Write and Read
    // would still be noticed.
    HKEY key = OpenKey();
    wchar_t buffer[MAX_PATH + 1] = {};
    DWORD type = 0, bytes = sizeof(buffer);
    ASSERT_EQ(ERROR_SUCCESS, RegQueryValueExW(key, L"MRU_1", nullptr, &type, (BYTE*)buffer, &bytes));
    RegCloseKey(key);
    EXPECT_EQ((DWORD)REG_SZ, type);
    EXPECT_EQ((DWORD)((files[0].GetLength() + 1) * sizeof(wchar_t)), bytes); // with its zero
    EXPECT_EQ(files[0], CString(buffer));

    CQorRecentFileList back;
    ASSERT_TRUE(back.Read(listName));
    EXPECT_EQ(Entries(list), Entries(back));
}

TEST_F(RecentFileListRegistry, ShorterListLeavesNoValueAboveItsCount)
{
    CQorRecentFileList longList;
    // Five values are written first; the list of three below has to remove MRU_4 and MRU_5.
    for (int i = 4; i >= 0; --i)
        longList.AddEntry(files[i]);
    ASSERT_TRUE(longList.Write(listName));
    ASSERT_EQ(5u, ValueNames().size());
    Store(L"mru_7", files[5]); // value names match without regard to case
    Store(L"MRU_x", files[5]); // not one of the list's values

    CQorRecentFileList shortList;
    shortList.AddEntry(files[4]);
    shortList.AddEntry(files[0]);
    shortList.AddEntry(files[2]);
    ASSERT_TRUE(shortList.Write(listName));
    // "mru_7" counts as position 7, above the count of 3, and goes. "MRU_x" has no number and
    // stays.
    std::vector<CString> expected = {L"MRU_1", L"MRU_2", L"MRU_3", L"MRU_x"};
    EXPECT_EQ(expected, ValueNames());

    CQorRecentFileList back;
    ASSERT_TRUE(back.Read(listName));
    // The path added last comes first, so the order is the reverse of the AddEntry calls.
    std::vector<CString> entries = {files[2], files[0], files[4]};
    EXPECT_EQ(entries, Entries(back));

    // Writing an empty list succeeds and clears the numbered values, leaving the foreign one.
    CQorRecentFileList none;
    ASSERT_TRUE(none.Write(listName));
    EXPECT_EQ(std::vector<CString>{L"MRU_x"}, ValueNames());
}

TEST_F(RecentFileListRegistry, ReadStopsAtGapAndSkipsBadValues)
{
    Store(L"MRU_1", files[0]);
    Store(L"MRU_2", missing);                           // file gone
    StoreRaw(L"MRU_3", REG_DWORD, "\x01\0\0\0", 4);     // not a text
    // The 8 bytes are exactly the four characters, so no zero lies within the data.
    StoreRaw(L"MRU_4", REG_SZ, L"C:\\x", 8);            // no terminating zero
    Store(L"MRU_5", files[0]);                          // same text again
    CString otherCase(files[1]);
    otherCase.MakeUpper();
    Store(L"MRU_6", files[1]);
    Store(L"MRU_7", otherCase);                         // differs in case only: kept
    StoreRaw(L"MRU_8", REG_EXPAND_SZ, L"C:\\", 8);      // not REG_SZ
    Store(L"MRU_9", files[2]);
    Store(L"MRU_11", files[3]);                         // behind the gap
    CQorRecentFileList list;
    // This entry must vanish, which shows that Read replaces the list and does not add to it.
    list.AddEntry(files[5]);
    ASSERT_TRUE(list.Read(listName));
    // Values 2, 3, 4, 5 and 8 are skipped and reading goes on; the missing MRU_10 ends it, so
    // MRU_11 is not reached.
    std::vector<CString> expected = {files[0], files[1], otherCase, files[2]};
    EXPECT_EQ(expected, Entries(list));
}

TEST_F(RecentFileListRegistry, ValueLargerThanBufferEndsTheList)
{
    Store(L"MRU_1", files[0]);
    // Larger than the 4096 bytes Read provides, so the query itself fails. That ends the loop as a
    // gap would, and MRU_3 is not read although its file exists.
    CString huge(L'x', 3000); // 6002 bytes with its zero
    Store(L"MRU_2", huge);
    Store(L"MRU_3", files[1]);
    CQorRecentFileList list;
    ASSERT_TRUE(list.Read(listName));
    EXPECT_EQ(std::vector<CString>{files[0]}, Entries(list));
}
