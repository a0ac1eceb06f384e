/*
 * Checks file status, time conversion and folder search, mostly against real files on disk. The
 * tests that need files build a folder of their own under the temp path, fill it with Touch and
 * delete it at the end; a failed ASSERT leaves the test early, so the folder can then stay behind.
 * The expected local time is worked out with the same Windows calls, so the result does not depend
 * on the machine's time zone.
 */
#include "Afx.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

namespace {

// A scratch folder of its own, removed by the test.
CString ScratchFolder(LPCWSTR name)
{
    wchar_t base[MAX_PATH];
    GetTempPathW(MAX_PATH, base);
    CString path;
    path.Format(L"%skelmio_afxstatus_%lu_%s", base, GetCurrentProcessId(), name);
    // The process id in the name keeps parallel runs apart; a folder that is already there is used
    // as it is.
    CreateDirectoryW(path, nullptr);
    return path;
}

void Touch(const CString& path, const char* content)
{
    // CREATE_ALWAYS empties an existing file. Just strlen bytes are written, without the closing
    // zero, so 12345 makes five bytes.
    HANDLE h = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    DWORD n = 0;
    WriteFile(h, content, (DWORD)strlen(content), &n, nullptr);
    CloseHandle(h);
}

} // namespace

TEST(AfxFileStatus, StatusOfFileAndFolder)
{
    CString dir = ScratchFolder(L"status");
    CString file = dir + L"\\a.txt";
    Touch(file, "12345");
    __time64_t now = _time64(nullptr);

    CFileStatus st;
    ASSERT_TRUE(CFile::GetStatus(file, st));
    EXPECT_EQ(5u, st.m_size);
    EXPECT_EQ(0, st.m_attribute & (CFile::directory | CFile::hidden | CFile::readOnly));
    EXPECT_LE(std::llabs(st.m_mtime.GetTime() - now), 5);
    EXPECT_STREQ(file.GetString(), st.m_szFullName);

    ASSERT_TRUE(CFile::GetStatus(dir, st));
    EXPECT_NE(0, st.m_attribute & CFile::directory);

    // st still holds the folder's data here; the failed call has to clear it.
    EXPECT_FALSE(CFile::GetStatus(dir + L"\\missing.txt", st));
    EXPECT_EQ(0u, st.m_size);

    DeleteFileW(file);
    RemoveDirectoryW(dir);
}

TEST(AfxFileStatus, SetStatusWritesAttributesAndTimes)
{
    CString dir = ScratchFolder(L"setstatus");
    CString file = dir + L"\\b.txt";
    Touch(file, "x");

    CFileStatus st;
    ASSERT_TRUE(CFile::GetStatus(file, st));
    // Read-only is set in the same call as the time, so SetStatus must write the stamp before the
    // flag takes hold.
    st.m_attribute |= CFile::hidden | CFile::readOnly;
    st.m_mtime = CTime((__time64_t)1000000000); // 2001-09-09 01:46:40 UTC
    CFile::SetStatus(file, st);

    CFileStatus back;
    ASSERT_TRUE(CFile::GetStatus(file, back));
    EXPECT_NE(0, back.m_attribute & CFile::hidden);
    EXPECT_NE(0, back.m_attribute & CFile::readOnly);
    EXPECT_EQ((__time64_t)1000000000, back.m_mtime.GetTime());

    // Times of a read-only file can still be changed, and the flag cleared.
    back.m_attribute &= ~(CFile::hidden | CFile::readOnly);
    back.m_mtime = CTime((__time64_t)1200000000);
    CFile::SetStatus(file, back);
    ASSERT_TRUE(CFile::GetStatus(file, st));
    EXPECT_EQ(0, st.m_attribute & (CFile::hidden | CFile::readOnly));
    EXPECT_EQ((__time64_t)1200000000, st.m_mtime.GetTime());

    bool raised = false;
    try {
        CFile::SetStatus(dir + L"\\missing.txt", st);
    } catch (CFileException* e) {
        raised = e->m_cause == CFileException::fileNotFound;
        e->Delete();
    }
    EXPECT_TRUE(raised);

    // DeleteFileW refuses a read-only file, so this relies on the flag cleared above.
    DeleteFileW(file);
    RemoveDirectoryW(dir);
}

TEST(AfxFileStatus, TimeConversions)
{
    // 2001-09-09 01:46:40 UTC as a file time.
    FILETIME ft;
    // Whole seconds, so the way back through CTime must give both halves unchanged.
    ULONGLONG v = 1000000000ULL * 10000000ULL + 116444736000000000ULL;
    ft.dwLowDateTime = (DWORD)v;
    ft.dwHighDateTime = (DWORD)(v >> 32);
    CTime t(ft);
    EXPECT_EQ((__time64_t)1000000000, t.GetTime());
    FILETIME back;
    ASSERT_TRUE(t.GetAsFileTime(back));
    EXPECT_EQ(ft.dwLowDateTime, back.dwLowDateTime);
    EXPECT_EQ(ft.dwHighDateTime, back.dwHighDateTime);

    SYSTEMTIME local;
    ASSERT_TRUE(t.GetAsSystemTime(local));
    FILETIME lft;
    ASSERT_TRUE(FileTimeToLocalFileTime(&ft, &lft));
    SYSTEMTIME expected;
    FileTimeToSystemTime(&lft, &expected);
    EXPECT_EQ(expected.wYear, local.wYear);
    EXPECT_EQ(expected.wHour, local.wHour);
    EXPECT_EQ(expected.wSecond, local.wSecond);
}

TEST(AfxFileFind, WalksMatchesInTurn)
{
    CString dir = ScratchFolder(L"find");
    Touch(dir + L"\\one.txt", "1");
    Touch(dir + L"\\two.txt", "22");
    Touch(dir + L"\\three.dat", "333");
    // A folder whose name fits the pattern is reported like a file, while three.dat is left out:
    // three matches in all.
    CreateDirectoryW(dir + L"\\sub.txt", nullptr);

    CFileFind find;
    std::vector<std::wstring> names;
    BOOL more = find.FindFile(dir + L"\\*.txt");
    EXPECT_TRUE(more);
    while (more) {
        // The result tells of the match after this one, so the loop body still handles the last
        // match when more is already FALSE.
        more = find.FindNextFile();
        names.push_back(find.GetFileName().GetString());
        EXPECT_STREQ((dir + L"\\" + find.GetFileName()).GetString(), find.GetFilePath().GetString());
        if (find.GetFileName() == L"two.txt") {
            EXPECT_EQ(2u, find.GetLength());
            EXPECT_FALSE(find.IsDirectory());
            EXPECT_STREQ(L"two", find.GetFileTitle().GetString());
        }
        if (find.GetFileName() == L"sub.txt") {
            EXPECT_TRUE(find.IsDirectory());
            EXPECT_FALSE(find.IsDots());
        }
    }
    // The order of matches is up to the file system, so the names are sorted before comparing.
    std::sort(names.begin(), names.end());
    ASSERT_EQ(3u, names.size());
    EXPECT_EQ(L"one.txt", names[0]);
    EXPECT_EQ(L"sub.txt", names[1]);
    EXPECT_EQ(L"two.txt", names[2]);
    EXPECT_STREQ(dir.GetString(), find.GetRoot().GetString());

    // The dots of a folder listing.
    int dots = 0;
    more = find.FindFile(dir + L"\\*.*");
    while (more) {
        more = find.FindNextFile();
        // Listing a folder with *.* also yields . and .., which makes two.
        if (find.IsDots())
            ++dots;
    }
    EXPECT_EQ(2, dots);

    find.Close();
    EXPECT_FALSE(find.FindNextFile());
    EXPECT_TRUE(find.GetFileName().IsEmpty());
    EXPECT_FALSE(find.FindFile(dir + L"\\*.none"));

    DeleteFileW(dir + L"\\one.txt");
    DeleteFileW(dir + L"\\two.txt");
    DeleteFileW(dir + L"\\three.dat");
    // RemoveDirectoryW takes only empty folders, so the files and sub.txt go before dir.
    RemoveDirectoryW(dir + L"\\sub.txt");
    RemoveDirectoryW(dir);
}
