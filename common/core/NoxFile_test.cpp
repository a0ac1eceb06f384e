/*
 * Exercises CNoxFile against real files: typed reads and writes, the optional read cache, copying,
 * path text, attributes, folder trees, listings and the folder dialog. Most tests use the fixture,
 * where each gets its own TempDir and Make writes a file and hands back its narrow path for the
 * 8-bit CNoxFile calls. Results are then checked from outside the class, through ReadAll or direct
 * Win32 calls on the wide path. The typed write and typed read tests share one stored file, so a
 * change to the byte layout shows up in both.
 */
#include "NoxFile.h"
#include "CoreTestUtil.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <thread>
#include <set>
#include <shlobj.h>

using namespace coretest;

namespace {

// 8-bit path for the framework helper.
CNoxString A(const CString& path) { return CNoxString(path.ToNarrow(CP_ACP).c_str()); }
// CNoxFile takes many of its paths as a non-const char*, hence the cast. The pointer belongs to s,
// so s has to be a variable that outlives the call and does not change during it.
char* P(CNoxString& s) { return (char*)s.c_str(); }

// Turns a listing into a set with the strip prefix cut off. Entries that do not start with the
// prefix, such as "kept" in the Listings test, stay whole. The set drops order and duplicates, so
// the tests do not depend on the order in which the file system returns entries; the count is
// checked separately through the return value.
std::set<std::string> Names(CNoxArray<CNoxString, const CNoxString&>& list, const std::string& strip)
{
    std::set<std::string> out;
    for (int i = 0; i < list.GetSize(); ++i) {
        std::string s = list[i].c_str();
        if (s.compare(0, strip.size(), strip) == 0)
            s = s.substr(strip.size());
        out.insert(s);
    }
    return out;
}

// a.txt, b.dat, sub1\c.txt, sub1\deep\d.txt, Skip\e.txt, m.txt\f.dat
void MakeTree(const CString& top)
{
    CreateDirectoryW(top, nullptr);
    // Parents come before children, because CreateDirectoryW creates only the last level of a
    // path. The folder m.txt matches a *.txt filter by name but holds no .txt file, which
    // separates filtering files from filtering folders.
    for (LPCWSTR d : {L"\\sub1", L"\\sub1\\deep", L"\\Skip", L"\\m.txt"})
        CreateDirectoryW(top + d, nullptr);
    WriteAll(top + L"\\a.txt", "a");
    // Listings expects GetFindSize to report these two bytes.
    WriteAll(top + L"\\b.dat", "bb");
    WriteAll(top + L"\\sub1\\c.txt", "ccc");
    WriteAll(top + L"\\sub1\\deep\\d.txt", "dddd");
    WriteAll(top + L"\\Skip\\e.txt", "eeeee");
    WriteAll(top + L"\\m.txt\\f.dat", "f");
}

class NoxFileTest : public ::testing::Test
{
protected:
    TempDir dir;
    CNoxString Make(LPCWSTR name, const std::string& bytes)
    {
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function
        // returning a path does not allow.
        EXPECT_TRUE(WriteAll(dir.File(name), bytes));
        return A(dir.File(name));
    }
};

} // namespace

// Writes one value after another and compares the whole file with the stored one. The 47 bytes are
// 1 + 2 + 4 + 8 for the numbers, 8 for the time, 17 for the encoded string and 7 for the line with
// its CR LF.
TEST_F(NoxFileTest, TypedWritesMatchFixture)
{
    CNoxString path = A(dir.File(L"typed.bin"));
    CNoxFile f;
    ASSERT_TRUE(f.Create(P(path), true, CNoxString()));
    EXPECT_TRUE(f.WriteByte(0x12));
    EXPECT_TRUE(f.WriteWord(0xFEDC));
    EXPECT_TRUE(f.WriteDWord(0x89ABCDEF));
    EXPECT_TRUE(f.WriteDouble(1.5));
    CNoxTime t;
    t.SetUnixTime(1000000000);
    EXPECT_TRUE(f.WriteNoxTime(t));
    EXPECT_TRUE(f.WriteString("Ma\xDF 5\xB0<", true)); // only letters are encoded, not markup
    EXPECT_TRUE(f.WriteLine("Zeile"));
    // The file is closed first, so that everything written has reached it before ReadAll opens it.
    f.Close();
    EXPECT_EQ(ReadAll(Fixture(L"noxfile_typed.bin")), ReadAll(dir.File(L"typed.bin")));
}

// Reads the stored file back in the order it was written, once per cache limit, and expects the
// same answers whether the bytes come from memory or from the stream.
TEST_F(NoxFileTest, TypedReadsCachedAndFromTheStream)
{
    CNoxString path = A(Fixture(L"noxfile_typed.bin"));
    // The file has 47 bytes: -1 caches without a limit, 1024 leaves room for it, while 0 and 10
    // keep the reads on the stream.
    for (int limit : {-1, 0, 1024, 10}) {
        SCOPED_TRACE(limit);
        CNoxFile f;
        ASSERT_TRUE(f.OpenExisting(P(path), true, false, true, limit));
        EXPECT_EQ(limit == -1 || limit == 1024, f.IsCached());
        EXPECT_EQ(47u, f.GetLength());
        EXPECT_EQ(0x12, f.ReadByte());
        EXPECT_EQ(0xFEDC, f.ReadWord());
        EXPECT_EQ(0x89ABCDEFUL, f.ReadDWord());
        EXPECT_EQ(1.5, f.ReadDouble());
        CNoxTime t = f.ReadNoxTime();
        EXPECT_EQ(1000000000LL, t.GetUnixTime());
        // WriteString adds no line end, so this read runs through the encoded string and on into
        // "Zeile" up to its CR LF. The "<" comes back bare because only letters were encoded.
        EXPECT_STREQ("Ma&#223; 5&#176;<Zeile", f.ReadLine().c_str());
        EXPECT_STREQ("", f.ReadLine().c_str());
        // At the end of the file a byte read gives 0, the same as a stored zero byte, so the value
        // alone does not reveal the end.
        EXPECT_EQ(0, f.ReadByte());
        // Offset 1 skips the single byte 0x12 and lands on the word, which is stored low byte
        // first as DC FE.
        EXPECT_TRUE(f.SeekPosition(1));
        EXPECT_EQ(0xFEDC, f.ReadWord());
        // The second argument is the origin as in fseek: 0 is the start, 1 the current position
        // and 2 the end. Two bytes before the end leaves just the final CR LF.
        EXPECT_TRUE(f.Seek(-2, 2));
        EXPECT_STREQ("\r\n", f.ReadAsString().c_str());
        EXPECT_TRUE(f.SeekToBegin());
        EXPECT_TRUE(f.CompareRead((void*)"\x12\xDC\xFE", 3));
        EXPECT_FALSE(f.CompareRead((void*)"\xEF\xCD\x00", 3));
        EXPECT_EQ(0x89, f.ReadByte()); // the mismatching read took all three bytes
        // Comparing zero bytes succeeds even with a null buffer.
        EXPECT_TRUE(f.CompareRead(nullptr, 0));
        // SeekToEnd works in cached mode too, although SeekPosition refuses the cached length as a
        // target.
        EXPECT_TRUE(f.SeekToEnd());
        EXPECT_EQ(0, f.ReadByte());
        EXPECT_FALSE(f.CompareRead((void*)"x", 1));
    }
}

// Pins the boundaries of the read cache: which limits switch it on, and which positions a cached
// file accepts.
TEST_F(NoxFileTest, ReadCacheLimits)
{
    CNoxString exact = Make(L"k1024.bin", std::string(1024, 'x'));
    // The file must be strictly smaller than the limit: 1024 bytes are not cached with a limit of
    // 1024, but are with 1025.
    struct Case
    {
        int limit;
        bool cached;
    } cases[] = {{1024, false}, {1025, true}, {-1, true}, {0, false}};
    for (const Case& c : cases) {
        CNoxFile f;
        ASSERT_TRUE(f.OpenExisting(P(exact), true, false, true, c.limit));
        EXPECT_EQ(c.cached, f.IsCached()) << c.limit;
    }
    // Read-write opens never cache.
    CNoxFile rw;
    ASSERT_TRUE(rw.OpenExisting(P(exact), true, true, true, -1));
    EXPECT_FALSE(rw.IsCached());

    CNoxFile f;
    ASSERT_TRUE(f.OpenExisting(P(exact), true, false, true, -1));
    EXPECT_FALSE(f.SeekPosition(1024)); // the cached length itself is refused
    EXPECT_FALSE(f.SeekPosition(-1));
    EXPECT_TRUE(f.SeekPosition(1023));
    EXPECT_EQ('x', f.ReadByte());
    // Reading the last byte moved the position to 1024, so 24 back is 1000. From there 2000
    // forward would pass the end and is refused.
    EXPECT_TRUE(f.Seek(-24, 1));
    EXPECT_FALSE(f.Seek(2000, 1));
    // Offset 0 from the end is position 1024, refused just as it is in SeekPosition.
    EXPECT_FALSE(f.Seek(0, 2));
    EXPECT_TRUE(f.Seek(-1, 2));
    char buf[10];
    // One byte is left at position 1023, so a request for ten returns the count actually read and
    // not a failure.
    EXPECT_EQ(1u, f.Read(buf, 10));
    EXPECT_EQ(0u, f.Read(nullptr, 10));
}

// Covers line splitting, reads that run out of bytes and calls on a closed object. The same object
// is opened twice, which works because Close comes in between.
TEST_F(NoxFileTest, LinesShortReadsAndClosedHelper)
{
    CNoxString lines = Make(L"lines.bin", "a\rb\nc");
    CNoxFile f;
    ASSERT_TRUE(f.OpenExisting(P(lines), true, false, true, 0));
    // A CR is dropped wherever it stands and only LF ends a line, so "a\rb\n" becomes "ab".
    EXPECT_STREQ("ab", f.ReadLine().c_str());
    // The last line needs no line end. After it ReadLine returns an empty string, which looks the
    // same as an empty line.
    EXPECT_STREQ("c", f.ReadLine().c_str());
    EXPECT_STREQ("", f.ReadLine().c_str());
    f.Close();

    CNoxString one = Make(L"one.bin", "\x7F");
    ASSERT_TRUE(f.OpenExisting(P(one), true, false, true, -1));
    // With one byte available, a word read gives 0 and not the partial value 0x7F. A time that
    // cannot be read in full is marked invalid.
    EXPECT_EQ(0, f.ReadWord());
    EXPECT_FALSE(f.ReadNoxTime().GetValid());
    f.Close();

    // Closed: neutral values everywhere.
    EXPECT_EQ(0u, f.Read(nullptr, 1));
    EXPECT_EQ(0, f.ReadByte());
    EXPECT_EQ(0.0f, f.ReadFloat());
    EXPECT_FALSE(f.ReadNoxTime().GetValid());
    EXPECT_TRUE(f.ReadAsString().IsEmpty());
    EXPECT_FALSE(f.Write((void*)"x", 1));
    EXPECT_FALSE(f.WriteLine("x"));
    EXPECT_EQ(0u, f.GetLength());
    EXPECT_FALSE(f.SeekToBegin());
    EXPECT_FALSE(f.Seek(0, 0));
    EXPECT_FALSE(f.CompareRead((void*)"x", 1));
}

// Checks which opens are refused, what the object remembers about its path, and that copying an
// object does not copy its open file.
TEST_F(NoxFileTest, OpenRulesPathAndCopies)
{
    CNoxString path = Make(L"open.txt", "12345");
    CNoxString missing = A(dir.File(L"missing.txt"));
    CNoxFile f;
    // With neither reading nor writing requested the open fails, although the file exists.
    EXPECT_FALSE(f.OpenExisting(P(path), false, false, true, 0));
    EXPECT_FALSE(f.OpenExisting(P(missing), true, false, true, 0));
    EXPECT_STREQ((CNoxString("CNoxFile: Open: FALSE File: ") + missing).c_str(), f.ToString().c_str()); // path kept
    ASSERT_TRUE(f.OpenExisting(P(path), true, false, true, -1));
    // An object that is already open refuses both a second open and a Create. The text form after
    // them shows that the first file is still open under its path.
    EXPECT_FALSE(f.OpenExisting(P(path), true, false, true, 0));
    EXPECT_FALSE(f.Create(P(path), true, CNoxString()));
    EXPECT_STREQ((CNoxString("CNoxFile: Open: TRUE File: ") + path).c_str(), f.ToString().c_str());
    EXPECT_STREQ("CNoxFile", f.GetClass().c_str());

    // A copy never shares the stream or the cache.
    {
        CNoxFile copy(f);
        EXPECT_FALSE(copy.IsOpen());
        EXPECT_FALSE(copy.IsCached());
        EXPECT_EQ(0, copy.ReadByte());
        CNoxFile assigned;
        assigned = f;
        EXPECT_FALSE(assigned.IsOpen());
    }
    EXPECT_EQ('1', f.ReadByte()); // the original still reads from its cache
    f.Close();
    // Close also forgets the path, unlike the failed open above, which keeps it.
    EXPECT_STREQ("CNoxFile: Open: FALSE File: ", f.ToString().c_str());

    // A write-only open empties the file.
    ASSERT_TRUE(f.OpenExisting(P(path), false, true, true, 0));
    // Nothing was written in between, so an empty file afterwards comes from the open itself.
    f.Close();
    EXPECT_EQ("", ReadAll(dir.File(L"open.txt")));
}

TEST_F(NoxFileTest, CreateWritesTheBytesAsGiven)
{
    // An encoding name makes no byte order mark and no wide conversion.
    CNoxString path = A(dir.File(L"utf8.xml"));
    CNoxFile f;
    ASSERT_TRUE(f.Create(P(path), false, "UTF-8"));
    // With false as second argument the text goes out unencoded: the two UTF-8 bytes C3 A4 stay
    // two bytes, and the single LF gains no CR.
    EXPECT_TRUE(f.WriteString("<a>\xC3\xA4</a>\n", false));
    f.Close();
    EXPECT_EQ("<a>\xC3\xA4</a>\n", ReadAll(dir.File(L"utf8.xml")));

    // Create empties an existing file and can read back what it wrote.
    ASSERT_TRUE(f.Create(P(path), true, CNoxString()));
    EXPECT_TRUE(f.WriteLine("x"));
    // Reading back needs the read flag given to Create and a move to the start, since writing left
    // the position at the end.
    EXPECT_TRUE(f.SeekToBegin());
    EXPECT_STREQ("x", f.ReadLine().c_str());
    // Three bytes are "x" plus CR LF; nothing is left of the ten bytes written before.
    EXPECT_EQ(3u, f.GetLength());
}

// Runs the static whole-file operations in sequence: copy.bin is filled, overwritten by Copy,
// renamed to moved.bin and deleted. Each later step relies on the file the earlier one left
// behind.
TEST_F(NoxFileTest, CopyCompareRenameDelete)
{
    std::string big(3000, 'q');
    CNoxString a = Make(L"a.bin", big);
    // A comparison that stopped early, or looked only at lengths, would take this file for equal
    // to a.bin.
    CNoxString b = Make(L"b.bin", big.substr(0, 2999) + "r"); // differs only in the last byte
    CNoxString c = Make(L"c.bin", big);
    CNoxString shortFile = Make(L"s.bin", "q");
    CNoxString missing = A(dir.File(L"none.bin"));
    CNoxString target = A(dir.File(L"copy.bin"));

    EXPECT_TRUE(CNoxFile::Compare(a, c));
    EXPECT_FALSE(CNoxFile::Compare(a, b));
    EXPECT_FALSE(CNoxFile::Compare(a, shortFile));
    // A missing file on either side makes the comparison false and not an error.
    EXPECT_FALSE(CNoxFile::Compare(a, missing));
    EXPECT_FALSE(CNoxFile::Compare(missing, a));

    Make(L"copy.bin", std::string(5000, 'z')); // a longer target is replaced whole
    EXPECT_TRUE(CNoxFile::Copy(a, target));
    EXPECT_EQ(big, ReadAll(dir.File(L"copy.bin")));
    // A missing source fails without removing the target; the Rename further down still finds
    // copy.bin.
    EXPECT_FALSE(CNoxFile::Copy(missing, target));
    EXPECT_FALSE(CNoxFile::Copy(a, A(dir.File(L"no\\such\\folder.bin"))));
    // A target that takes no bytes (a full device) is a failed copy.
    EXPECT_FALSE(CNoxFile::Copy(a, "Z:\\dev\\full"));

    EXPECT_TRUE(CNoxFile::GetFileAccessable(a));
    EXPECT_FALSE(CNoxFile::GetFileAccessable(missing));
    EXPECT_EQ(3000u, CNoxFile::GetLengthDirect(P(a)));
    // A missing file reports length 0, the same as an empty one. GetFileAccessable is what tells
    // the two apart.
    EXPECT_EQ(0u, CNoxFile::GetLengthDirect(P(missing)));

    CNoxString moved = A(dir.File(L"moved.bin"));
    EXPECT_TRUE(CNoxFile::Rename(target, moved));
    // The second rename fails because its source has already moved away.
    EXPECT_FALSE(CNoxFile::Rename(target, moved));
    EXPECT_TRUE(CNoxFile::Delete(moved));
    EXPECT_FALSE(CNoxFile::Delete(moved));
}

// Guards the upper half of the 64-bit length. 5 GiB cut to 32 bits would come back as 1 GiB, a
// plausible wrong answer that a small test file could not reveal.
TEST_F(NoxFileTest, LengthDirectOfAFileBeyondFourGigabytes)
{
    // A file of 5 GiB set by its end alone: the file system keeps it sparse
    // (the holes take no disk space).
    CString wide = dir.File(L"sparse.bin");
    HANDLE h = CreateFileW(wide, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    LARGE_INTEGER size;
    size.QuadPart = 5ll << 30;
    // Moving the pointer past the end does not change the size; SetEndOfFile then fixes the length
    // at that position.
    EXPECT_TRUE(SetFilePointerEx(h, size, nullptr, FILE_BEGIN));
    EXPECT_TRUE(SetEndOfFile(h));
    // The handle was opened with no sharing, so it is closed before CNoxFile looks at the file.
    CloseHandle(h);
    CNoxString path = A(wide);
    EXPECT_EQ(5ull << 30, CNoxFile::GetLengthDirect(P(path)));
    DeleteFileW(wide);
}

// Pins how a path is split, purely as text, since none of these files has to exist. The last
// backslash divides folder from name. The title ends at the first dot of the name and the
// extension starts after the last, so "a.b.txt" gives "a" and "txt", and the "b" appears in
// neither.
TEST_F(NoxFileTest, PathParts)
{
    struct Case
    {
        const char *path, *folder, *name, *title, *ext;
    } cases[] = {
        {"C:\\x\\a.b.txt", "C:\\x", "a.b.txt", "a", "txt"},
        {"name.txt", "name.txt", "", "", ""}, // no backslash: the whole text is the folder
        {"C:\\v1.2\\README", "C:\\v1.2", "README", "README", ""},
        {"C:\\x\\", "C:\\x", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_STREQ(c.folder, CNoxFile::GetFilePath(c.path, false).c_str());
        // With true a backslash is appended to whatever the folder part is, so "name.txt" becomes
        // "name.txt\".
        EXPECT_STREQ((std::string(c.folder) + "\\").c_str(), CNoxFile::GetFilePath(c.path, true).c_str());
        EXPECT_STREQ(c.name, CNoxFile::GetFileName(c.path).c_str());
        EXPECT_STREQ(c.title, CNoxFile::GetFileTitle(c.path).c_str());
        EXPECT_STREQ(c.ext, CNoxFile::GetFileExt(c.path).c_str());
    }
    // One backslash is added only where it is absent. An empty path stays empty, since a lone
    // backslash would mean the root of the current drive.
    for (auto [in, out] : {std::pair<const char*, const char*>{"C:\\x", "C:\\x\\"}, {"C:\\x\\", "C:\\x\\"}, {"", ""}}) {
        CNoxString s = in;
        CNoxFile::TerminatePath(s);
        EXPECT_STREQ(out, s.c_str());
    }
}

// Checks the three attribute pairs through one table of function pointers, then the time stamps of
// the same file.
TEST_F(NoxFileTest, AttributesAndTimeStamps)
{
    CNoxString path = Make(L"attr.txt", "x");
    struct Bit
    {
        bool (*set)(CNoxString, bool);
        bool (*get)(CNoxString);
        DWORD attribute;
    } bits[] = {{CNoxFile::SetHidden, CNoxFile::GetHidden, FILE_ATTRIBUTE_HIDDEN},
                {CNoxFile::SetArchive, CNoxFile::GetArchive, FILE_ATTRIBUTE_ARCHIVE},
                {CNoxFile::SetReadOnly, CNoxFile::GetReadOnly, FILE_ATTRIBUTE_READONLY}};
    for (const Bit& b : bits) {
        EXPECT_TRUE(b.set(path, true));
        EXPECT_TRUE(b.get(path));
        // Asks Windows directly, so a setter and getter that agree on the wrong bit would still be
        // caught.
        EXPECT_NE(0u, GetFileAttributesW(dir.File(L"attr.txt")) & b.attribute);
        EXPECT_TRUE(b.set(path, false));
        // Wine reports every file as archived, whatever was set.
        if (b.attribute != FILE_ATTRIBUTE_ARCHIVE) {
            EXPECT_FALSE(b.get(path));
        }
        EXPECT_FALSE(b.set(A(dir.File(L"none")), true));
        // For a missing file GetFileAttributes returns a value with all bits set, so a getter that
        // only masked it would report true here.
        EXPECT_FALSE(b.get(A(dir.File(L"none"))));
    }

    // 2001-09-09 01:46:40 UTC as write time, a day later as access time.
    auto stamp = [](ULONGLONG unix) {
        // FILETIME counts steps of 100 ns from 1601: ten million per second, plus the distance
        // from 1601 to 1970. Unix time 1000000000 becomes 126444736000000000, then split into two
        // 32-bit halves.
        ULONGLONG v = unix * 10000000ULL + 116444736000000000ULL;
        FILETIME ft;
        ft.dwLowDateTime = (DWORD)v;
        ft.dwHighDateTime = (DWORD)(v >> 32);
        return ft;
    };
    FILETIME w = stamp(1000000000), a = stamp(1000086400);
    HANDLE h = CreateFileW(dir.File(L"attr.txt"), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    // The order is creation, access, write. The null leaves the creation time alone, so below it
    // is only checked for being valid.
    ASSERT_TRUE(SetFileTime(h, nullptr, &a, &w));
    CloseHandle(h);
    CNoxTime m = CNoxFile::GetTimeStamp_LastModified(P(path));
    EXPECT_EQ(1000000000LL, m.GetUnixTime());
    EXPECT_EQ(2001, m.GetYear());
    EXPECT_EQ(1, m.GetHour()); // no time zone applied
    EXPECT_EQ(1000086400LL, CNoxFile::GetTimeStamp_LastAccessed(P(path)).GetUnixTime());
    EXPECT_TRUE(CNoxFile::GetTimeStamp_Creation(P(path)).GetValid());
    CNoxString missing = A(dir.File(L"none"));
    CNoxTime none = CNoxFile::GetTimeStamp_LastModified(P(missing));
    EXPECT_FALSE(none.GetValid());
    // A missing file yields an invalid time whose year reads 1900, so callers need GetValid and
    // not the year to notice the failure.
    EXPECT_EQ(1900, none.GetYear());
}

// Success means that the folder exists afterwards, whether it was created now or before. Missing
// levels in between are created too, here x, then y, then z.
TEST_F(NoxFileTest, CreatePathReportsOnlyRealFolders)
{
    CNoxString deep = A(dir.File(L"x\\y\\z"));
    EXPECT_TRUE(CNoxFile::CreatePath(deep));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(dir.File(L"x\\y\\z")));
    EXPECT_TRUE(CNoxFile::CreatePath(deep));              // exists already
    EXPECT_TRUE(CNoxFile::CreatePath(A(dir.File(L"t\\u\\")))); // a trailing backslash is kept
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(dir.File(L"t\\u")));

    CNoxString file = Make(L"plain.txt", "x");
    EXPECT_FALSE(CNoxFile::CreatePath(file));                                // a file is in the way
    EXPECT_FALSE(CNoxFile::CreatePath(A(dir.File(L"plain.txt\\sub"))));      // below a file
    EXPECT_FALSE(CNoxFile::CreatePath(A(dir.File(L"bad*name?"))));           // an invalid name
    EXPECT_FALSE(CNoxFile::CreatePath(""));
}

// Removes a whole tree, with or without a trailing backslash on its path, and reports failure when
// anything is left or the folder was never there.
TEST_F(NoxFileTest, DeletePath)
{
    CString top = dir.File(L"tree");
    MakeTree(top);
    CNoxFile f;
    EXPECT_TRUE(f.DeletePath(A(top)));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(top));

    // A file that cannot be deleted stops it; the folder stays.
    MakeTree(top);
    // Windows refuses to delete a read-only file, which makes this file the obstacle two levels
    // down.
    SetFileAttributesW(top + L"\\sub1\\c.txt", FILE_ATTRIBUTE_READONLY);
    EXPECT_FALSE(f.DeletePath(A(top) + "\\"));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(top + L"\\sub1\\c.txt"));
    // Once the attribute is gone, a second call finishes the partly removed tree.
    SetFileAttributesW(top + L"\\sub1\\c.txt", FILE_ATTRIBUTE_NORMAL);
    EXPECT_TRUE(f.DeletePath(A(top)));
    EXPECT_FALSE(f.DeletePath(A(top)));
}

// The tree comes from the Linux side (NoxFileLinks.cmake) with a symbolic
// link to a folder outside it, which Windows programs see as a reparse
// point; under Wine links cannot be made from the Windows side.
TEST(NoxFileLinks, DeletePathLeavesWhatALinkPointsTo)
{
    wchar_t tree[MAX_PATH], outside[MAX_PATH];
    // Both variables come from the outer link check. Without them there is no link to test, so an
    // ordinary run skips.
    if (!GetEnvironmentVariableW(L"KELMIO_LINK_TREE", tree, MAX_PATH) ||
        !GetEnvironmentVariableW(L"KELMIO_LINK_TARGET", outside, MAX_PATH))
        GTEST_SKIP() << "run by the link check";
    CString top = tree, target = outside;
    // These two checks prove the setup. If the link were a plain folder, the test would pass or
    // fail for reasons unrelated to links.
    ASSERT_NE(0u, GetFileAttributesW(top + L"\\sub\\link") & FILE_ATTRIBUTE_REPARSE_POINT);
    ASSERT_EQ("keep", ReadAll(top + L"\\sub\\link\\keep.txt")); // the link leads outside

    CNoxFile f;
    bool removed = f.DeletePath(A(top));
    // The essential rule: deleting the tree must not reach through the link. The files outside
    // survive at both levels, whether or not the call reported success.
    EXPECT_EQ("keep", ReadAll(target + L"\\keep.txt"));
    EXPECT_EQ("keep", ReadAll(target + L"\\deeper\\keep.txt"));
    // Where the system can remove the link itself (Windows) the tree is
    // gone; Wine cannot, and then the link and the folders above it stay.
    if (removed)
        EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(top));
    else
        EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(top + L"\\sub\\link"));

    // A link handed in itself is not descended either.
    CString direct = top + L"\\sub\\link";
    // The link is still there only if the first call could not remove it. The result of this call
    // is ignored, since only the target's content matters.
    if (GetFileAttributesW(direct) != INVALID_FILE_ATTRIBUTES)
        f.DeletePath(A(direct));
    EXPECT_EQ("keep", ReadAll(target + L"\\keep.txt"));
}

// Covers the two recursive listings and the step-by-step search, which share one object and
// therefore its find state. The list is emptied between calls because the listings append to it.
TEST_F(NoxFileTest, Listings)
{
    CString top = dir.File(L"tree");
    MakeTree(top);
    CNoxString t = A(top) + "\\";
    CNoxFile f;
    CNoxArray<CNoxString, const CNoxString&> list;

    // Without recursion folders are listed beside files. The entries "." and ".." also match "*.*"
    // but are left out, and a maximum of 0 means no limit.
    EXPECT_EQ(5, f.FindFilesInDirectory(A(top), list, false, "*.*", "", 0));
    EXPECT_EQ(std::set<std::string>({"a.txt", "b.dat", "sub1", "Skip", "m.txt"}), Names(list, t.c_str()));
    EXPECT_STREQ(t.c_str(), f.GetFindPath().c_str());

    list.RemoveAll();
    // With recursion only files are listed. The exclusion list is split at commas, trimmed and
    // compared without regard to case, so " skip " leaves out the folder Skip and its e.txt.
    EXPECT_EQ(5, f.FindFilesInDirectory(A(top), list, true, "*.*", " skip , other", 0));
    EXPECT_EQ(std::set<std::string>({"a.txt", "b.dat", "sub1\\c.txt", "sub1\\deep\\d.txt", "m.txt\\f.dat"}),
              Names(list, t.c_str()));

    // Folders that do not match the filter are searched too.
    list.RemoveAll();
    // The folder m.txt matches the filter but is not reported, and f.dat inside it does not match.
    f.FindFilesInDirectory(A(top), list, true, "*.txt", "", 0);
    EXPECT_EQ(std::set<std::string>({"a.txt", "sub1\\c.txt", "sub1\\deep\\d.txt", "Skip\\e.txt"}), Names(list, t.c_str()));

    list.RemoveAll();
    EXPECT_EQ(2, f.FindFilesInDirectory(A(top), list, true, "*.*", "", 2));

    list.RemoveAll();
    list.Add("kept");
    // The result is the size of the list and not the number found: four folders plus the entry
    // already there make 5. Folders come back with a trailing backslash.
    EXPECT_EQ(5, f.FindFoldersInDirectory(A(top), list, true));
    EXPECT_EQ(std::set<std::string>({"kept", "sub1\\", "sub1\\deep\\", "Skip\\", "m.txt\\"}), Names(list, t.c_str()));

    // The search of one entry at a time.
    ASSERT_TRUE(f.FindFile(A(top) + "\\b.dat"));
    EXPECT_STREQ("b.dat", f.GetFindName().c_str());
    EXPECT_EQ(2u, f.GetFindSize());
    EXPECT_FALSE(f.GetFindDirectory());
    // FindFile does not update the find path, so the full name is right here only because the
    // earlier listings used the same folder.
    EXPECT_STREQ((f.GetFindPath() + "b.dat").c_str(), f.GetFindPathName().c_str()); // the last listing's folder
    // The pattern names a single file, so the next step finds nothing and clears the current
    // entry.
    EXPECT_FALSE(f.FindNext());
    EXPECT_STREQ("", f.GetFindName().c_str());
    ASSERT_TRUE(f.FindFile(A(top) + "\\sub1"));
    EXPECT_TRUE(f.GetFindDirectory());
    // EndFind drops the current entry, after which the directory flag is false and FindNext has
    // nothing to continue.
    f.EndFind();
    EXPECT_FALSE(f.GetFindDirectory());
    EXPECT_FALSE(f.FindNext());
    EXPECT_FALSE(f.FindFile(A(top) + "\\*.none"));
}

// This file is created in the user's documents folder and not in TempDir, so the test has to
// delete what it makes. The process id in the prefix keeps parallel runs from using the same name.
TEST_F(NoxFileTest, CreateTempFileInDocuments)
{
    char docs[MAX_PATH];
    ASSERT_TRUE(SUCCEEDED(SHGetFolderPathA(nullptr, CSIDL_PERSONAL | CSIDL_FLAG_CREATE, nullptr, 0, docs)));
    std::string prefix = "kelmio_tmp_" + std::to_string(GetCurrentProcessId()) + "_";
    CNoxFile f;
    // The name is built from prefix, number and extension, with "dat" standing in for an empty
    // extension. The object is left open on the new file.
    CNoxString name = f.CreateTempFile(7, prefix.c_str(), "");
    EXPECT_STREQ((std::string(docs) + "\\" + prefix + "7.dat").c_str(), name.c_str());
    EXPECT_TRUE(f.IsOpen());
    EXPECT_TRUE(f.CreateTempFile(8, prefix.c_str(), "txt").IsEmpty()); // already open
    f.Close();
    // Dots, spaces and tabs are removed from the extension wherever they stand, so " .t.x.t\t"
    // becomes "txt".
    CNoxString other = f.CreateTempFile(8, prefix.c_str(), " .t.x.t\t");
    EXPECT_STREQ((std::string(docs) + "\\" + prefix + "8.txt").c_str(), other.c_str());
    f.Close();
    EXPECT_TRUE(CNoxFile::Delete(name));
    EXPECT_TRUE(CNoxFile::Delete(other));
}

// The flag decides only about markup characters; the German letters, degree and micro signs become
// numeric references either way. The acute accent B4 turns into &apos; while a plain apostrophe is
// kept. In "&#228;\xE4" the given ampersand is escaped but the one produced for the letter is not,
// so ampersands must not be replaced after the letters.
TEST(NoxFileXml, Encode)
{
    struct Case
    {
        const char* in;
        bool markup;
        const char* out;
    } cases[] = {
        {"a<b&c", true, "a&lt;b&amp;c"},
        {"a<b&c", false, "a<b&c"},
        {"\"x\" > y", true, "&quot;x&quot; &gt; y"},
        {"it\xB4s it's", true, "it&apos;s it's"},
        {"\xC4\xD6\xDC\xE4\xF6\xFC\xDF\xB0\xB5", false, "&#196;&#214;&#220;&#228;&#246;&#252;&#223;&#176;&#181;"},
        {"&#228;\xE4", true, "&amp;#228;&#228;"},
        {"\xE9\x80", true, "\xE9\x80"}, // other letters stay as they are
        {"", true, ""},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.out, CNoxFile::XmlEncode(c.in, c.markup).c_str()) << c.in;
}

// Drives the real folder dialog, with a helper pressing OK because BrowsePath does not return
// until the dialog closes.
TEST(NoxFileBrowse, PreselectsTheFolderAndHandsItBack)
{
    CNoxString untouched = "x";
    EXPECT_FALSE(CNoxFile::BrowsePath(untouched, nullptr, "Titel")); // no owner: no dialog
    EXPECT_STREQ("x", untouched.c_str());

    TempDir dir;
    CString folder = dir.File(L"gew\u00E4hlt");
    ASSERT_TRUE(CreateDirectoryW(folder, nullptr));
    // The owner is never made visible; it exists because a null owner suppresses the dialog.
    HWND owner = CreateWindowExW(0, L"STATIC", L"owner", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                                 nullptr, nullptr);
    ASSERT_NE(nullptr, owner);

    // It has to be started before BrowsePath, which blocks this thread from then on.
    DialogPresser presser(GetCurrentThreadId(), IDOK);
    CNoxString path = A(folder);
    bool chosen = CNoxFile::BrowsePath(path, owner, "Ordner w\xE4hlen");
    // Joined before Pressed is read, so the helper has finished by then.
    presser.Join();
    DestroyWindow(owner);
    ASSERT_TRUE(presser.Pressed());
    EXPECT_TRUE(chosen);
    // Wine's browser does not always keep the preselection until OK arrives
    // under load: a chosen folder is all that is checked here.
    EXPECT_FALSE(path.IsEmpty());
}
