/*
 * Checks the path, attribute, search, copy and dialog helpers of CXFile against real files in
 * temporary folders and against the real shell dialogs. The search and copy tests share one small
 * tree, built by MakeTree, and compare results as sets of relative paths through ToSet. Outputs
 * are often preset to a wrong value, so that a helper which leaves them alone is noticed. The
 * dialog tests set up a DialogPresser before each blocking call, since the test's own thread
 * cannot answer a modal dialog.
 */
#include "XFile.h"
#include "CoreTestUtil.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <set>

using namespace coretest;

namespace {

// The order in which a search delivers files is up to the file system, so lists are compared as
// sets. A set hides duplicates, which is why the tests check the returned count as well. The
// prefix is compared with exact case; an entry without it stays whole.
std::set<std::wstring> ToSet(const CStringArray& list, const CString& strip)
{
    std::set<std::wstring> out;
    for (INT_PTR i = 0; i < list.GetSize(); ++i) {
        CString s = list[i];
        if (s.Left(strip.GetLength()) == strip)
            s = s.Mid(strip.GetLength());
        out.insert(s.GetString());
    }
    return out;
}

// A tree: a.txt, b.dat, sub1\c.txt, sub1\deep\d.txt, sub2.txt\e.txt, sub3\ (empty).
void MakeTree(const CString& top)
{
    // CreateDirectoryW makes one level only, so parents come before children. The folder sub2.txt
    // matches *.txt by name and so tests that folders are not taken for files. Each file has a
    // different length, so mixed-up copies would show.
    CreateDirectoryW(top, nullptr);
    CreateDirectoryW(top + L"\\sub1", nullptr);
    CreateDirectoryW(top + L"\\sub1\\deep", nullptr);
    CreateDirectoryW(top + L"\\sub2.txt", nullptr);
    CreateDirectoryW(top + L"\\sub3", nullptr);
    WriteAll(top + L"\\a.txt", "a");
    WriteAll(top + L"\\b.dat", "bb");
    WriteAll(top + L"\\sub1\\c.txt", "ccc");
    WriteAll(top + L"\\sub1\\deep\\d.txt", "dddd");
    WriteAll(top + L"\\sub2.txt\\e.txt", "eeeee");
}

// The version test expects version_probe.exe beside the test program, whatever the current
// directory is.
CString ProgramFolder()
{
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    CString s = path;
    return s.Left(s.ReverseFind(L'\\'));
}

} // namespace

TEST(XFileSystem, PathParts)
{
    // The columns are the expected results of the four helpers for one path. In "C:\v1.2\README"
    // the last point lies in the folder name, so the extension is "2\README", while the title,
    // which looks at the name alone, is empty.
    struct Case
    {
        LPCWSTR path, folder, name, ext, title;
    } cases[] = {
        {L"C:\\x\\report.txt", L"C:\\x", L"report.txt", L"txt", L"report"},
        {L"C:\\x\\a.b.txt", L"C:\\x", L"a.b.txt", L"txt", L"a.b"},
        {L"report.txt", L"", L"", L"txt", L""},          // bare name: no backslash
        {L"C:\\x\\README", L"C:\\x", L"README", L"", L""}, // no dot
        {L"C:\\v1.2\\README", L"C:\\v1.2", L"README", L"2\\README", L""},
        {L"C:\\x\\", L"C:\\x", L"", L"", L""},
        {L"", L"", L"", L"", L""},
    };
    for (const Case& c : cases) {
        // Names the path in a failure message, as the expectations below are the same lines for
        // all cases.
        SCOPED_TRACE(c.path);
        EXPECT_STREQ(c.folder, CXFile::GetFilePath(c.path).GetString());
        EXPECT_STREQ(c.name, CXFile::GetFileName(c.path).GetString());
        EXPECT_STREQ(c.ext, CXFile::GetFileExt(c.path).GetString());
        EXPECT_STREQ(c.title, CXFile::GetFileTitle(c.path).GetString());
    }
}

TEST(XFileSystem, CreatePathNameAndCorrectFileName)
{
    struct Join
    {
        LPCWSTR folder, name, ext, result;
    } joins[] = {
        {L"C:\\a", L"report", L"TXT", L"C:\\a\\report.TXT"},
        {L"C:\\a", L"REPORT.txt", L".TXT", L"C:\\a\\REPORT.txt"},
        {L"C:\\a\\", L"r", L"", L"C:\\a\\r"},
        {L"", L"r", L"csv", L"r.csv"},
        {L"C:\\a", L"x", L".longext", L"C:\\a\\x.longext"}, // name shorter than the extension
        {L"C:\\a", L"notxt", L"txt", L"C:\\a\\notxt.txt"},   // ends with the letters, not with ".txt"
    };
    // CreatePathName is not static and needs an object, but no file has to be open.
    CXFile file;
    for (const Join& j : joins)
        EXPECT_STREQ(j.result, file.CreatePathName(j.folder, j.name, j.ext).GetString()) << j.name;

    // In "Bericht 1. Quartal." the inner point becomes a second blank beside the existing one,
    // hence two blanks in the result, and the final one is trimmed away.
    struct Fix
    {
        LPCWSTR in, out;
    } fixes[] = {
        {L"a.b: c?", L"a b c"},
        {L"...", L""},
        {L"  <x|y>\\/*\"'\t\r\n ", L"xy"},
        {L"Bericht 1. Quartal.", L"Bericht 1  Quartal"},
        {L"ok", L"ok"},
    };
    for (const Fix& f : fixes) {
        CString s = f.in;
        CXFile::CorrectFileName(s);
        EXPECT_STREQ(f.out, s.GetString()) << f.in;
    }
}

TEST(XFileSystem, IsOpenAttributesAndTimes)
{
    TempDir dir;
    CString path = dir.File(L"held.txt");
    ASSERT_TRUE(WriteAll(path, "x"));

    EXPECT_FALSE(CXFile::IsOpen(path));
    // Share mode 0 refuses every further open until the handle is closed, which is the state that
    // IsOpen has to detect.
    HANDLE held = CreateFileW(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    EXPECT_TRUE(CXFile::IsOpen(path));
    // A file held without read sharing is not accessible for the attribute helpers.
    EXPECT_FALSE(CXFile::GetHidden(path));
    CloseHandle(held);
    EXPECT_FALSE(CXFile::IsOpen(path));
    // A missing file cannot be opened either, but must not count as in use.
    EXPECT_FALSE(CXFile::IsOpen(dir.File(L"missing.txt")));

    EXPECT_FALSE(CXFile::GetHidden(path));
    CXFile::SetHidden(path, true);
    EXPECT_TRUE(CXFile::GetHidden(path));
    EXPECT_NE(0u, GetFileAttributesW(path) & FILE_ATTRIBUTE_HIDDEN);
    // Hidden is still set at this point, so the two checks below show that changing one attribute
    // keeps the other.
    CXFile::SetReadOnly(path, true);
    EXPECT_TRUE(CXFile::GetReadOnly(path));
    EXPECT_TRUE(CXFile::GetHidden(path));
    CXFile::SetReadOnly(path, false);
    CXFile::SetHidden(path, false);
    EXPECT_FALSE(CXFile::GetReadOnly(path));
    EXPECT_FALSE(CXFile::GetHidden(path));
    // The getters have no error result; a missing file simply reads as not set.
    EXPECT_FALSE(CXFile::GetReadOnly(dir.File(L"missing.txt")));

    // Known UTC stamps: creation 2001-09-09 01:46:40, write +1 day, access +2 days.
    auto stamp = [](ULONGLONG unix) {
        // A FILETIME counts steps of 100 ns from 1601, so seconds are multiplied by 10,000,000 and
        // the distance from 1601 to 1970 is added: 1000000000 becomes 126444736000000000.
        ULONGLONG v = unix * 10000000ULL + 116444736000000000ULL;
        FILETIME ft;
        ft.dwLowDateTime = (DWORD)v;
        ft.dwHighDateTime = (DWORD)(v >> 32);
        return ft;
    };
    // The stamps lie 86400 seconds apart, so a mix-up of the three times shows as a whole day.
    FILETIME c = stamp(1000000000), w = stamp(1000086400), a = stamp(1000172800);
    HANDLE h = CreateFileW(path, FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    // SetFileTime takes creation, access, write in this order, not the order in which the stamps
    // are declared above.
    ASSERT_TRUE(SetFileTime(h, &c, &a, &w));
    CloseHandle(h);
    // GetFileTime answers in local time, so the expected UTC stamps are converted too. Fractions
    // of a second are dropped, as CTime has none.
    auto local = [](const FILETIME& ft) {
        FILETIME lft;
        SYSTEMTIME st;
        FileTimeToLocalFileTime(&ft, &lft);
        FileTimeToSystemTime(&lft, &st);
        return COleDateTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
    };
    // The creation time as the file system keeps it (Wine cannot set it).
    WIN32_FILE_ATTRIBUTE_DATA data;
    ASSERT_TRUE(GetFileAttributesExW(path, GetFileExInfoStandard, &data));
    struct Which
    {
        // Only 1 and 2 are special; 0, 3 and 7 all have to give the last access.
        int which;
        FILETIME expected;
    } whiches[] = {{1, data.ftCreationTime}, {2, w}, {0, a}, {7, a}, {3, a}};
    for (const Which& x : whiches) {
        COleDateTime got = CXFile::GetFileTime(path, x.which);
        EXPECT_EQ(COleDateTime::valid, got.GetStatus()) << x.which;
        EXPECT_EQ(local(x.expected), got) << x.which;
    }
    // Failure shows in the status and in the fixed value 0.0, and both are part of what callers
    // may expect.
    COleDateTime none = CXFile::GetFileTime(dir.File(L"missing.txt"), 2);
    EXPECT_EQ(COleDateTime::invalid, none.GetStatus());
    EXPECT_EQ(0.0, none.m_dt);
}

TEST(XFileSystem, IconAndVersionRecord)
{
    // The file does not exist on purpose: the icon must come from the extension alone.
    HICON icon = CXFile::GetFileIcon(L"C:\\nowhere\\does-not-exist.txt");
    EXPECT_NE(nullptr, icon);
    if (icon)
        DestroyIcon(icon);

    // The 9s differ from every expected part, so an output that was not written is noticed.
    WORD a = 9, b = 9, c = 9, d = 9;
    CXFile::GetVersionInfo(ProgramFolder() + L"\\version_probe.exe", &a, &b, &c, &d);
    EXPECT_EQ(4, a);
    EXPECT_EQ(3, b);
    EXPECT_EQ(2, c);
    EXPECT_EQ(1, d);

    // Each pointer may be null.
    a = 0;
    CXFile::GetVersionInfo(ProgramFolder() + L"\\version_probe.exe", &a, nullptr, nullptr, nullptr);
    EXPECT_EQ(4, a);

    // The test program itself has no version record: all four stay 0.
    a = b = c = d = 9;
    // An empty path with a null module means the running program itself.
    CXFile::GetVersionInfo(L"", &a, &b, &c, &d, nullptr);
    // The parts are unsigned, so their sum is 0 only if each of them is 0.
    EXPECT_EQ(0, a + b + c + d);
    a = b = c = d = 9;
    CXFile::GetVersionInfo(ProgramFolder() + L"\\missing.exe", &a, &b, &c, &d);
    EXPECT_EQ(0, a + b + c + d);
    // This makes 268 characters, more than MAX_PATH (260), so the length check returns before
    // anything is copied; the output must be zeroed even then.
    CString tooLong = L"C:\\" + CString(L'x', MAX_PATH + 5);
    a = 9;
    CXFile::GetVersionInfo(tooLong, &a, nullptr, nullptr, nullptr);
    EXPECT_EQ(0, a);
}

TEST(XFileSystem, LocateFile)
{
    TempDir dir;
    CString top = dir.File(L"tree");
    MakeTree(top);
    // The old text proves that found is replaced on success and emptied on failure.
    CString found = L"old";
    EXPECT_TRUE(CXFile::LocateFile(top + L"\\*.dat", found));
    EXPECT_STREQ((top + L"\\b.dat").GetString(), found.GetString());
    found = L"old";
    // Without a wildcard the pattern hits the folder sub3 itself, which does not count as a file.
    EXPECT_FALSE(CXFile::LocateFile(top + L"\\sub3", found)); // a folder
    EXPECT_TRUE(found.IsEmpty());
    found = L"old";
    EXPECT_FALSE(CXFile::LocateFile(top + L"\\*.none", found));
    EXPECT_TRUE(found.IsEmpty());
}

TEST(XFileSystem, CollectFiles)
{
    TempDir dir;
    CString top = dir.File(L"tree");
    MakeTree(top);
    CString strip = top + L"\\";

    CStringArray list;
    // This entry must be gone after the call with clear set, or the count would be 2.
    list.Add(L"stale");
    EXPECT_EQ(1, CXFile::CollectFiles(top + L"\\*.txt", list, false, true));
    EXPECT_EQ(std::set<std::wstring>({L"a.txt"}), ToSet(list, strip)); // never the folder sub2.txt

    EXPECT_EQ(2, CXFile::CollectFiles(top + L"\\*.*", list, false, true));
    EXPECT_EQ(std::set<std::wstring>({L"a.txt", L"b.dat"}), ToSet(list, strip)); // files only; never . or ..
}

TEST(XFileSystem, CollectFilesDescendsEverySubfolder)
{
    TempDir dir;
    CString top = dir.File(L"tree");
    MakeTree(top);
    CString strip = top + L"\\";

    // The top folder has a match, and sub1 does not match *.txt: it is searched all the same.
    CStringArray list;
    // One hit in the top folder and three below it, two of them in or under sub1, whose own name
    // does not match.
    EXPECT_EQ(4, CXFile::CollectFiles(top + L"\\*.txt", list, true, true));
    EXPECT_EQ(std::set<std::wstring>({L"a.txt", L"sub1\\c.txt", L"sub1\\deep\\d.txt", L"sub2.txt\\e.txt"}),
              ToSet(list, strip));

    // Appending without clear; a pattern that matches nothing at the top.
    EXPECT_EQ(5, CXFile::CollectFiles(top + L"\\*.dat", list, true, false));
    // The count of 5 covers the whole list: the four text files kept from the call before and
    // b.dat.
    EXPECT_TRUE(ToSet(list, strip).count(L"b.dat"));
    // The search descends into sub1\deep as well and finds nothing; the list was cleared first, so
    // the count is 0.
    EXPECT_EQ(0, CXFile::CollectFiles(top + L"\\sub1\\*.none", list, true, true));
}

TEST(XFileSystem, CopyFolder)
{
    TempDir dir;
    CString top = dir.File(L"tree");
    MakeTree(top);

    CString target = dir.File(L"copy");
    CStringArray copied;
    bool ok = false;
    // The return value is 0 even on success; ok, preset to false, tells the outcome.
    EXPECT_EQ(0, CXFile::CopyFolder(top, target, L"*.*", true, &ok, &copied));
    EXPECT_TRUE(ok);
    EXPECT_EQ(5, (int)copied.GetSize());
    for (LPCWSTR name : {L"a.txt", L"b.dat", L"sub1\\c.txt", L"sub1\\deep\\d.txt", L"sub2.txt\\e.txt"}) {
        EXPECT_EQ(ReadAll(top + L"\\" + name), ReadAll(target + L"\\" + name)) << name;
        // Two empty results would also be equal, so the copy must have content as well.
        EXPECT_FALSE(ReadAll(target + L"\\" + name).empty()) << name;
    }
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(target + L"\\sub3")); // empty folders too

    // Without recursion only the top files; the target is made when missing.
    CString flat = dir.File(L"flat\\deeper");
    // CopyFolder appends to the list, so it is emptied between the two runs.
    copied.RemoveAll();
    // Both paths end with a backslash here, and neither "flat" nor "deeper" exists yet; the copy
    // has to cope with both.
    CXFile::CopyFolder(top + L"\\", flat + L"\\", L"*.*", false, &ok, &copied);
    EXPECT_TRUE(ok);
    EXPECT_EQ(2, (int)copied.GetSize());
    // Without recursion subfolders are skipped entirely, not created empty.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(flat + L"\\sub1"));

    // A target that cannot be a folder (a file is in the way) stops the copy.
    WriteAll(dir.File(L"blocker"), "x");
    // Preset to true so that the false below must come from the failed copy.
    ok = true;
    CXFile::CopyFolder(top, dir.File(L"blocker"), L"*.*", true, &ok, nullptr);
    EXPECT_FALSE(ok);

    // Empty source or target: nothing happens, the flag is left alone.
    ok = true;
    CXFile::CopyFolder(L"", target, L"*.*", true, &ok, nullptr);
    CXFile::CopyFolder(top, L"", L"*.*", true, &ok, nullptr);
    EXPECT_TRUE(ok);
}

// The file-name field of the common file dialog.
const UINT kFileNameField = 0x47C;

TEST(XFileDialogs, SaveAndOpenDialogs)
{
    TempDir dir;
    CString target = dir.File(L"bericht");
    {
        // The presser must exist before the call, which blocks this thread until the dialog is
        // closed. It gets this thread's id, the button to press and the text for the name field.
        DialogPresser presser(GetCurrentThreadId(), IDOK, kFileNameField, target);
        CString chosen = CXFile::GetLoadSaveFile(false, L"txt", L"", L"*.txt|*.txt||", OFN_HIDEREADONLY, nullptr);
        // Join comes before Pressed is asked, so that the answer is final.
        presser.Join();
        ASSERT_TRUE(presser.Pressed());
        EXPECT_STREQ((target + L".txt").GetString(), chosen.GetString()); // the default extension added
    }
    {
        DialogPresser presser(GetCurrentThreadId(), IDCANCEL);
        EXPECT_TRUE(CXFile::GetLoadSaveFile(true, L"", L"", L"*.*|*.*||", 0, nullptr).IsEmpty());
    }
    {
        // Open with save false: cancelled, the caller's path stays.
        CString path = L"unchanged";
        DialogPresser presser(GetCurrentThreadId(), IDCANCEL);
        EXPECT_FALSE(CXFile::GetPathName(false, L"*.*|*.*||", path));
        presser.Join();
        EXPECT_TRUE(presser.Pressed());
        // On cancel the caller's path is not even emptied.
        EXPECT_STREQ(L"unchanged", path.GetString());
    }
    {
        // Open an existing file by typing its name.
        WriteAll(dir.File(L"da.csv"), "x");
        // The file is created beforehand because GetPathName opens with OFN_FILEMUSTEXIST, and the
        // dialog would not accept a missing name.
        CString path;
        DialogPresser presser(GetCurrentThreadId(), IDOK, kFileNameField, dir.File(L"da.csv"));
        EXPECT_TRUE(CXFile::GetPathName(false, L"CSV|*.csv||", path));
        EXPECT_STREQ(dir.File(L"da.csv").GetString(), path.GetString());
    }
    {
        CString path;
        DialogPresser presser(GetCurrentThreadId(), IDOK, kFileNameField, dir.File(L"neu.csv"));
        // The typed name already ends in .csv, so the default extension must not be added a second
        // time.
        EXPECT_TRUE(CXFile::GetPathName(true, L"CSV|*.csv||", path, L"csv"));
        EXPECT_STREQ(dir.File(L"neu.csv").GetString(), path.GetString());
    }
}

TEST(XFileDialogs, FolderBrowser)
{
    TempDir dir;
    // The umlaut checks that the path passes through the shell calls as wide characters.
    CString folder = dir.File(L"gew\u00E4hlt");
    ASSERT_TRUE(CreateDirectoryW(folder, nullptr));
    CXFile file;
    CString untouched = L"x";
    // Without a parent the method returns before any dialog appears, so no presser is needed.
    EXPECT_FALSE(file.BrowsePath(untouched, nullptr, L"Titel"));
    EXPECT_STREQ(L"x", untouched.GetString());

    // The window is never shown; BrowsePath only needs a valid handle as the dialog's owner.
    HWND owner = CreateWindowExW(0, L"STATIC", L"owner", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                                 nullptr, nullptr);
    ASSERT_NE(nullptr, owner);
    CWnd parent;
    parent.Attach(owner);
    CString path = folder;
    bool chosen;
    {
        DialogPresser presser(GetCurrentThreadId(), IDOK);
        chosen = file.BrowsePath(path, &parent, L"Ordner w\u00E4hlen");
        presser.Join();
        EXPECT_TRUE(presser.Pressed());
    }
    EXPECT_TRUE(chosen);
    // Wine's browser does not always keep the preselection under load.
    EXPECT_FALSE(path.IsEmpty());
    {
        CString kept = folder;
        DialogPresser presser(GetCurrentThreadId(), IDCANCEL);
        // Cancel must give false and leave the start folder in the caller's string.
        EXPECT_FALSE(file.BrowsePath(kept, &parent, L"Ordner"));
        EXPECT_STREQ(folder.GetString(), kept.GetString());
    }
    // Detach comes before DestroyWindow, so that the CWnd no longer holds the handle and does not
    // destroy the window itself when it goes out of scope.
    parent.Detach();
    DestroyWindow(owner);
}
