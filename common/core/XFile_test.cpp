/*
 * Runs CXFile against real files on disk, pinning its byte formats, its error texts and what it
 * gives back on short or missing data. Most tests build their input in a temporary folder through
 * the fixture class, run one CXFile through open, use and close, then check the result with
 * helpers that read the file independently of CXFile. Stored fixture files fix the written bytes,
 * so a writer and a reader that changed together would still be noticed. The order of calls inside
 * a test matters, because the reads share one file position and fetching the last error empties
 * it.
 */
#include "XFile.h"
#include "CoreTestUtil.h"
#include <gtest/gtest.h>
#include <shlobj.h>

using namespace coretest;

namespace {

const UINT kCreateWrite = 0x9001;
const UINT kReadShared = 0x8040;

// The test framework builds a new object of this class for each test, so each one starts with its
// own TempDir and no file names carry over between tests.
class XFileTest : public ::testing::Test
{
protected:
    TempDir dir;

    // Checks with EXPECT_TRUE because the ASSERT macros return without a value and so cannot be
    // used in a function that returns a CString.
    CString Make(LPCWSTR name, const std::string& bytes)
    {
        CString path = dir.File(name);
        EXPECT_TRUE(WriteAll(path, bytes));
        return path;
    }
};

} // namespace

// Writes one value of each kind in a fixed order and compares the whole file with the fixture.
// TypedReadsOfFixture reads the same values back in the same order, so a change to this sequence
// needs a new fixture and a matching change there.
TEST_F(XFileTest, TypedWritesMatchFixture)
{
    CString path = dir.File(L"typed.bin");
    CXFile f;
    ASSERT_TRUE(f.Open(path, kCreateWrite));
    f.WriteByte(0x12);
    f.WriteWORD(0xFEDC);
    f.WriteDWORD(0x89ABCDEF);
    f.WriteUll(0x0102030405060708ULL);
    // 1.5 has an exact binary form, so the reading test can compare it with plain equality.
    f.WriteFloat(1.5f);
    f.WriteString(L"Ma\u00DF");
    f.WriteString(L"");
    f.WriteString(L"\u0416"); // outside code page 1252
    f.WriteLine(L"Gr\u00FC\u00DFe");
    f.WriteLine(L"");
    f.WriteLogFile(L"einger\u00FCckt", 2, false);
    f.WriteLogFile(L"x", 0, false);
    // Only the low byte of each argument is expected in the file: 0x101 gives 01, 0xFF gives FF
    // and -1 gives FF. The first argument is the number of values that follow.
    f.WriteSequence(3, 0x101, 0xFF, -1);
    f.Close();
    EXPECT_EQ(ReadAll(Fixture(L"xfile_typed.bin")), ReadAll(path));
}

// Each read starts where the one before it stopped, so a single read of the wrong width shifts all
// later values.
TEST_F(XFileTest, TypedReadsOfFixture)
{
    CXFile f;
    ASSERT_TRUE(f.Open(Fixture(L"xfile_typed.bin"), kReadShared));
    EXPECT_EQ(0x12, f.ReadByte());
    EXPECT_EQ(0xFEDC, f.ReadWORD());
    EXPECT_EQ(0x89ABCDEFUL, f.ReadDWORD());
    EXPECT_EQ(0x0102030405060708ULL, f.ReadUll());
    EXPECT_EQ(1.5f, f.ReadFloat());
    EXPECT_STREQ(L"Ma\u00DF", f.ReadString().GetString());
    EXPECT_STREQ(L"", f.ReadString().GetString());
    // The character outside the code page was stored as a question mark, so the original cannot be
    // recovered on reading.
    EXPECT_STREQ(L"?", f.ReadString().GetString());
    EXPECT_STREQ(L"Gr\u00FC\u00DFe", f.ReadLine(false, nullptr, 13).GetString());
    EXPECT_STREQ(L"", f.ReadLine(false, nullptr, 13).GetString());
    // Passing true trims the blanks that the indent level 2 put in front of the text. The next
    // line was written with level 0 and needs no trimming.
    EXPECT_STREQ(L"einger\u00FCckt", f.ReadLine(true, nullptr, 13).GetString());
    EXPECT_STREQ(L"x", f.ReadLine(false, nullptr, 13).GetString());
    EXPECT_EQ(10, f.ReadByte()); // a line ends at its CR; the LF is still there
    // The expected values are cut to their low byte as well: 0x1FF matches the stored FF.
    EXPECT_TRUE(f.ReadSequence(3, 1, 0xFF, 0x1FF));
    // Shows that the reads consumed the fixture to its last byte, with nothing left over.
    EXPECT_EQ(f.GetLength(), f.GetPosition());
}

// A number that the file cannot supply whole comes back as 0, yet the bytes that were there are
// used up. CXMemFile differs here: its position stays put after a failed read.
TEST_F(XFileTest, ShortReadsGiveNeutralValues)
{
    CXFile f;
    ASSERT_TRUE(f.Open(Make(L"one.bin", Bytes({0x7F})), kReadShared));
    EXPECT_EQ(0, f.ReadWORD());
    EXPECT_EQ(1u, f.GetPosition()); // the byte stays consumed
    EXPECT_EQ(0, f.ReadByte());
    f.Close();

    ASSERT_TRUE(f.Open(Make(L"ffff.bin", Bytes({0xFF, 0xFF})), kReadShared));
    // Two bytes FF FF are enough for -1, so ReadInt takes a signed 16-bit value.
    // CXMemFile::ReadInt takes four bytes, so the two are not interchangeable.
    EXPECT_EQ(-1, f.ReadInt());
    f.SeekToBegin();
    EXPECT_EQ(65535, f.ReadWORD());
    f.SeekToBegin();
    EXPECT_EQ(0u, f.ReadDWORD());
    f.SeekToBegin();
    EXPECT_EQ(0u, f.ReadUll());
    f.SeekToBegin();
    EXPECT_EQ(0.0f, f.ReadFloat());
    // There is no seek before this call: the failed ReadFloat has already consumed both bytes.
    EXPECT_STREQ(L"", f.ReadString().GetString()); // at the end
}

TEST_F(XFileTest, ReadBufferZeroFillsAndReportsShortReads)
{
    CXFile f;
    ASSERT_TRUE(f.Open(Make(L"abc.bin", "abc"), kReadShared));
    unsigned char buf[5];
    // The filler makes the zero fill visible. After the short read the last two bytes must be 0,
    // not 0xEE.
    memset(buf, 0xEE, sizeof(buf));
    EXPECT_FALSE(f.ReadBuffer(buf, 5));
    EXPECT_EQ(0, memcmp(buf, "abc\0\0", 5));
    f.SeekToBegin();
    EXPECT_TRUE(f.ReadBuffer(buf, 3));
    f.SeekToBegin();
    char raw[8];
    // Read returns the number of bytes it got, 3 of the 8 asked for, where ReadBuffer only tells
    // whether the request was met in full.
    EXPECT_EQ(3, f.Read(raw, 8));
}

// Every call here must be harmless on an object that never opened a file: reads give zero or empty
// text, and writes and seeks do nothing.
TEST_F(XFileTest, WithoutFileEverythingIsNeutral)
{
    CXFile f;
    EXPECT_FALSE(f.IsOpen());
    EXPECT_EQ(0, f.ReadByte());
    EXPECT_EQ(0, f.ReadWORD());
    EXPECT_EQ(0, f.ReadInt());
    EXPECT_EQ(0u, f.ReadDWORD());
    EXPECT_EQ(0u, f.ReadUll());
    EXPECT_EQ(0.0f, f.ReadFloat());
    char buf[4] = {1, 2, 3, 4};
    EXPECT_EQ(0, f.Read(buf, 4));
    EXPECT_FALSE(f.ReadBuffer((unsigned char*)buf, 4));
    // Unlike a short read from an open file, a read without a file does not zero the buffer.
    EXPECT_EQ(1, buf[0]); // left untouched
    EXPECT_STREQ(L"", f.ReadString().GetString());
    bool eof = false;
    EXPECT_STREQ(L"", f.ReadLine(false, &eof, 13).GetString());
    EXPECT_FALSE(eof); // not touched without a file
    CString text = L"old";
    f.ReadTextFile(text);
    EXPECT_TRUE(text.IsEmpty());
    f.WriteByte(1);
    f.WriteString(L"x");
    f.WriteLine(L"x");
    f.WriteLogFile(L"x", 1, true);
    f.WriteSequence(1, 1);
    f.WriteBuffer((unsigned char*)buf, 4);
    f.Seek(3, CFile::begin);
    f.SeekToEnd();
    EXPECT_EQ(0u, f.GetLength());
    EXPECT_EQ(0u, f.GetPosition());
    EXPECT_FALSE(f.IsEqualTo(L"C:\\nothing"));
    EXPECT_STREQ(L"", f.GetLastError().GetString()); // only Write records
    EXPECT_FALSE(f.Write(buf, 4));
    EXPECT_STREQ(L"Code 3: File not open", f.GetLastError().GetString());
}

// Callers may compare these texts, so they are pinned letter by letter, spelling included.
TEST_F(XFileTest, ErrorTextsAndCodes)
{
    CXFile f;
    EXPECT_FALSE(f.Open(dir.File(L"missing.bin"), kReadShared));
    EXPECT_STREQ(L"Code 200: File not accessable", f.GetLastError().GetString());
    // Fetching the error also clears it, so a second call gives an empty text. Code that needs the
    // text twice has to keep it.
    EXPECT_STREQ(L"", f.GetLastError().GetString());

    EXPECT_FALSE(f.ReadSequence(1, 0));
    EXPECT_STREQ(L"Code 4: File not open", f.GetLastError().GetString());
    // The file "a" does not exist either, but the code is 11 and not 10: the check for an open
    // target comes before the one for the source.
    EXPECT_FALSE(f.CopyFrom(dir.File(L"a")));
    EXPECT_STREQ(L"Code 11: File not open", f.GetLastError().GetString());
    EXPECT_FALSE(f.CopyTo(dir.File(L"a")));
    EXPECT_STREQ(L"Code 21: File not open", f.GetLastError().GetString());

    CString first = Make(L"first.bin", "1");
    ASSERT_TRUE(f.Open(first, kReadShared));
    // Opening while a file is open fails and leaves the first file in use; it is not closed or
    // swapped.
    EXPECT_FALSE(f.Open(Make(L"second.bin", "2"), kReadShared));
    EXPECT_STREQ(L"Code 1: ", f.GetLastError().GetString());
    EXPECT_TRUE(f.IsOpen());
    EXPECT_EQ('1', f.ReadByte()); // still the first file

    EXPECT_FALSE(f.CopyFrom(dir.File(L"missing.bin")));
    EXPECT_STREQ(L"Code 10: Sourcefile not accasseable", f.GetLastError().GetString());
    EXPECT_FALSE(f.CopyTo(dir.File(L"no\\such\\folder.bin")));
    EXPECT_STREQ(L"Code 20: Targetfile not accasseable", f.GetLastError().GetString());
    // A null buffer writes nothing and is no error.
    EXPECT_TRUE(f.Write(nullptr, 4));
}

TEST_F(XFileTest, ReadSequenceResults)
{
    CXFile f;
    ASSERT_TRUE(f.Open(Make(L"seq3.bin", Bytes({1, 2, 3})), kReadShared));
    EXPECT_TRUE(f.ReadSequence(3, 1, 2, 3));
    // Zero values always match, even here, where the position is already at the end of the file.
    EXPECT_TRUE(f.ReadSequence(0));
    f.Close();

    ASSERT_TRUE(f.Open(Make(L"seq2.bin", Bytes({1, 2})), kReadShared));
    // Running out of data and finding a different byte are told apart. Two bytes cannot supply
    // three values, which gives code 5; below, the second byte is 2 and not 9, which gives code 6.
    EXPECT_FALSE(f.ReadSequence(3, 1, 2, 3));
    EXPECT_STREQ(L"Code 5: EOF", f.GetLastError().GetString());
    EXPECT_STREQ(L"", f.GetLastError().GetString());
    f.SeekToBegin();
    EXPECT_FALSE(f.ReadSequence(2, 1, 9));
    EXPECT_STREQ(L"Code 6: FAIL", f.GetLastError().GetString());
}

TEST_F(XFileTest, ReadLineWithTheThreeLineEnds)
{
    CXFile f;
    // CR LF, a lone LF and a lone CR: lines end at CR, every LF is skipped.
    ASSERT_TRUE(f.Open(Fixture(L"lines_mixed.txt"), kReadShared));
    // Starts as true so that the false expected below proves that ReadLine writes the flag on an
    // ordinary line too.
    bool eof = true;
    EXPECT_STREQ(L"a", f.ReadLine(false, &eof, 13).GetString());
    EXPECT_FALSE(eof);
    // The LF left over from the first line, then "b", a lone LF and "c" are read up to the next
    // CR. Both LFs are dropped, which joins the two letters.
    EXPECT_STREQ(L"bc", f.ReadLine(false, &eof, 13).GetString());
    EXPECT_FALSE(eof);
    EXPECT_STREQ(L"d", f.ReadLine(false, &eof, 13).GetString());
    EXPECT_TRUE(eof);
    f.SeekToBegin();
    // With the end character 10 lines end at line feeds.
    EXPECT_STREQ(L"a\r", f.ReadLine(false, &eof, 10).GetString());
    EXPECT_STREQ(L"b", f.ReadLine(false, &eof, 10).GetString());
    EXPECT_STREQ(L"c\rd", f.ReadLine(false, &eof, 10).GetString());
    EXPECT_TRUE(eof);
}

TEST_F(XFileTest, ReadLineCases)
{
    CXFile f;
    ASSERT_TRUE(f.Open(Make(L"l.txt", "ab\r\ncd"), kReadShared));
    bool eof = true;
    EXPECT_STREQ(L"ab", f.ReadLine(false, &eof, 13).GetString());
    EXPECT_FALSE(eof);
    // The LF after "ab" is still unread at this point and is skipped. The flag turns true because
    // the data ends before another CR is found.
    EXPECT_STREQ(L"cd", f.ReadLine(false, &eof, 13).GetString());
    EXPECT_TRUE(eof);
    EXPECT_STREQ(L"", f.ReadLine(false, &eof, 13).GetString());
    EXPECT_TRUE(eof);
    f.Close();

    ASSERT_TRUE(f.Open(Make(L"t.txt", "  x  \r"), kReadShared));
    // Trimming removes blanks on both sides of the text.
    EXPECT_STREQ(L"x", f.ReadLine(true, nullptr, 13).GetString());
}

// Each line gets CR LF appended, whether or not it had an end in the file. In "a\r\n" the first
// line ends at the CR; the LF that remains yields one more, empty line, hence the second CR LF.
// The second call also shows that the old text is replaced, not extended.
TEST_F(XFileTest, ReadTextFileAddsLineEnds)
{
    CXFile f;
    ASSERT_TRUE(f.Open(Make(L"t1.txt", "a\r\nb"), kReadShared));
    CString text;
    f.ReadTextFile(text);
    EXPECT_STREQ(L"a\r\nb\r\n", text.GetString());
    f.Close();
    ASSERT_TRUE(f.Open(Make(L"t2.txt", "a\r\n"), kReadShared));
    f.ReadTextFile(text);
    EXPECT_STREQ(L"a\r\n\r\n", text.GetString());
}

TEST_F(XFileTest, LogLineWithTimeStamp)
{
    CString path = dir.File(L"trace.txt");
    CXFile f;
    ASSERT_TRUE(f.Open(path, 0x9041));
    // The clock may move to the next second during the call, so the stamp may match the time taken
    // before or the one taken after.
    SYSTEMTIME before;
    GetLocalTime(&before);
    f.WriteLogFile(L"Start \u00FC", 1, true);
    SYSTEMTIME after;
    GetLocalTime(&after);
    f.Close();

    std::string line = ReadAll(path);
    // "[DD.MM.YYYY HH:mm:ss]: " + four blanks + text + CR LF
    ASSERT_EQ(23u + 4u + 7u + 2u, line.size()) << line;
    EXPECT_EQ('[', line[0]);
    EXPECT_EQ("]: ", line.substr(20, 3));
    // The u umlaut is the single byte FC, which is why the text counts as 7 bytes in the length
    // above.
    EXPECT_EQ("    Start \xFC\r\n", line.substr(23));
    char expectA[32], expectB[32];
    wsprintfA(expectA, "[%02d.%02d.%04d %02d:%02d:%02d]", before.wDay, before.wMonth, before.wYear, before.wHour,
              before.wMinute, before.wSecond);
    wsprintfA(expectB, "[%02d.%02d.%04d %02d:%02d:%02d]", after.wDay, after.wMonth, after.wYear, after.wHour,
              after.wMinute, after.wSecond);
    // The bracketed part is 21 characters long: two brackets, ten for the date, one blank and
    // eight for the time.
    std::string stamp = line.substr(0, 21);
    EXPECT_TRUE(stamp == expectA || stamp == expectB) << stamp;
}

// CopyFrom overwrites from the start and does not shorten the target. Ten source bytes replace "a"
// to "j", the position ends at 10, and "k" to "t" remain.
TEST_F(XFileTest, CopyFromKeepsTheTail)
{
    std::string source = "0123456789";
    std::string target = "abcdefghijklmnopqrst";
    CString src = Make(L"src.bin", source);
    CString dst = Make(L"dst.bin", target);
    CXFile f;
    ASSERT_TRUE(f.Open(dst, 0x8042));
    EXPECT_TRUE(f.CopyFrom(src));
    EXPECT_EQ(10u, f.GetPosition());
    f.Close();
    EXPECT_EQ(source + target.substr(10), ReadAll(dst));
}

TEST_F(XFileTest, CopyToCompareAndBlockEdges)
{
    // Sizes around the copy block of 1024 bytes.
    for (int size : {0, 1, 1023, 1024, 1025, 3000}) {
        std::string data;
        for (int i = 0; i < size; ++i)
            data.push_back((char)(i * 7 + size));
        CString src = Make(L"c_src.bin", data);
        CString dst = dir.File(L"c_dst.bin");
        // Longer than any tested size, so a copy that failed to empty the target would leave
        // trailing z characters.
        WriteAll(dst, std::string(5000, 'z')); // emptied by the copy
        EXPECT_TRUE(CXFile::Copy(src, dst)) << size;
        EXPECT_EQ(data, ReadAll(dst)) << size;
        EXPECT_TRUE(CXFile::Compare(src, dst)) << size;
        if (size > 0) {
            std::string changed = data;
            // Changes one bit of the last byte. With 1025 bytes that byte is alone in the second
            // block, so a comparison that stopped after the first block would miss it.
            changed[(size_t)size - 1] ^= 1;
            WriteAll(dst, changed);
            EXPECT_FALSE(CXFile::Compare(src, dst)) << size;
        }
    }
    CString a = Make(L"a.bin", "abc");
    // The shorter file is a prefix of the longer one, so only the length tells them apart.
    EXPECT_FALSE(CXFile::Compare(a, Make(L"b.bin", "abcd")));
    EXPECT_FALSE(CXFile::Compare(a, dir.File(L"missing.bin")));
    EXPECT_FALSE(CXFile::Copy(dir.File(L"missing.bin"), dir.File(L"x.bin")));
}

TEST_F(XFileTest, CreatePathBuildsChains)
{
    CString deep = dir.File(L"x\\y\\z");
    // Three missing levels are created in one call, and the two trailing backslashes are
    // tolerated.
    EXPECT_TRUE(CXFile::CreatePath(deep + L"\\\\"));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(deep));
    EXPECT_TRUE(CXFile::CreatePath(deep)); // exists already
}

TEST_F(XFileTest, CreatePathIsFalseWithoutAFolder)
{
    // A file where the folder should be: the system says "exists", but no
    // folder is there afterwards.
    CString file = Make(L"plain.txt", "x");
    EXPECT_FALSE(CXFile::CreatePath(file));
    EXPECT_FALSE(CXFile::CreatePath(file + L"\\sub"));
    // An invalid name fails with an error other than "path not found".
    EXPECT_FALSE(CXFile::CreatePath(dir.File(L"bad<name>")));
    EXPECT_FALSE(CXFile::CreatePath(L""));
}

// The names are Cyrillic, so a conversion to a code page without these letters would lose them and
// the lookups would fail.
TEST_F(XFileTest, ExistsFindsNamesOutsideTheAnsiCodePage)
{
    CString folder = dir.File(L"\u041F\u0430\u043F\u043A\u0430"); // Cyrillic
    ASSERT_TRUE(CreateDirectoryW(folder, nullptr)) << ::GetLastError();
    EXPECT_TRUE(CXFile::Exists(folder));
    CString file = folder + L"\\\u0444\u0430\u0439\u043B.txt";
    ASSERT_TRUE(WriteAll(file, "x"));
    EXPECT_TRUE(CXFile::Exists(file));
    EXPECT_FALSE(CXFile::Exists(folder + L"\\missing.txt"));
    EXPECT_FALSE(CXFile::IsFileAccessable(folder)); // folders are no files
    EXPECT_TRUE(CXFile::IsFileAccessable(file));
    // A folder written with a trailing separator is still that folder; a
    // file so written is not.
    EXPECT_TRUE(CXFile::Exists(folder + L"\\"));
    EXPECT_TRUE(CXFile::Exists(folder + L"/"));
    EXPECT_TRUE(CXFile::Exists(dir.Path() + L"\\"));
    EXPECT_FALSE(CXFile::Exists(file + L"\\"));
    EXPECT_FALSE(CXFile::Exists(folder + L"\\missing\\"));
}

TEST_F(XFileTest, RenameDeleteAndLength)
{
    CString a = Make(L"r1.bin", "12345");
    EXPECT_EQ(5u, CXFile::GetFileLength(a));
    // A missing file gives 0, the same as an empty one; Exists or IsFileAccessable tells them
    // apart.
    EXPECT_EQ(0u, CXFile::GetFileLength(dir.File(L"none")));
    CString b = dir.File(L"r2.bin");
    EXPECT_TRUE(CXFile::Rename(a, b));
    EXPECT_FALSE(CXFile::Exists(a));
    EXPECT_FALSE(CXFile::Rename(a, b));
    EXPECT_TRUE(CXFile::Delete(b));
    EXPECT_FALSE(CXFile::Delete(b));
    // Delete is for files only and refuses a folder.
    EXPECT_FALSE(CXFile::Delete(dir.Path()));
}

TEST_F(XFileTest, CreateFileIfNotExists)
{
    CXFile f;
    // A name without a backslash has no folder part and is refused.
    EXPECT_FALSE(f.CreateFileIfNotExists(L"nobackslash.txt", false));
    CString path = dir.File(L"new\\sub\\file.txt");
    // Both missing folders are created along with the file. The second argument decides whether
    // the file stays open in the object afterwards.
    EXPECT_TRUE(f.CreateFileIfNotExists(path, false));
    EXPECT_FALSE(f.IsOpen());
    EXPECT_TRUE(CXFile::IsFileAccessable(path));

    WriteAll(path, "keep");
    EXPECT_TRUE(f.CreateFileIfNotExists(path, true));
    EXPECT_TRUE(f.IsOpen());
    EXPECT_EQ(4u, f.GetLength()); // opened, not emptied
    f.Close();
    EXPECT_TRUE(f.CreateFileIfNotExists(path, false));
    EXPECT_FALSE(f.IsOpen());
    EXPECT_EQ("keep", ReadAll(path)); // an existing file stays as it is
}

// CreateTempFile works in the user's documents folder and not in the test's own one, so the files
// have to be deleted at the end. The only fatal check stands before the first file is created, so
// a failed expectation does not skip that cleanup.
TEST_F(XFileTest, CreateTempFileNamesAndNeverTruncates)
{
    wchar_t docs[MAX_PATH];
    ASSERT_TRUE(SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_PERSONAL | CSIDL_FLAG_CREATE, nullptr, 0, docs)));
    CString folder = docs;
    if (folder.Right(1) != L"\\")
        folder += L"\\";
    CString prefix;
    // The process id keeps two test runs at the same time from using the same names.
    prefix.Format(L"kelmio_tmp_%lu_", GetCurrentProcessId());

    CXFile f;
    // The number -1 leaves the number out of the name. Blanks and dots around the extension are
    // dropped, and its letter case is kept.
    CString name = f.CreateTempFile(-1, prefix, L" .TXT. ");
    EXPECT_STREQ((folder + prefix + L".TXT").GetString(), name.GetString());
    EXPECT_TRUE(f.IsOpen());
    f.WriteLine(L"content");
    f.Close();

    CXFile g;
    // An empty extension becomes "dat", and the number 3 follows the prefix directly.
    CString numbered = g.CreateTempFile(3, prefix, L"");
    EXPECT_STREQ((folder + prefix + L"3.dat").GetString(), numbered.GetString());
    g.Close();

    // The same arguments name the same file again, created anew: no free
    // name is searched.
    CXFile h;
    CString again = h.CreateTempFile(-1, prefix, L"TXT");
    h.Close();
    EXPECT_STREQ(name.GetString(), again.GetString());
    EXPECT_EQ("", ReadAll(name));
    CXFile k;
    CString again3 = k.CreateTempFile(3, prefix, L"dat");
    k.Close();
    EXPECT_STREQ(numbered.GetString(), again3.GetString());

    // A prefix that is a path keeps only its last name component.
    CXFile m;
    // Both kinds of slash count as separators, so the parent steps are dropped and the file stays
    // in the documents folder.
    CString outside = m.CreateTempFile(-1, L"..\\sub/..\\" + prefix + L"up", L"txt");
    m.Close();
    EXPECT_STREQ((folder + prefix + L"up.txt").GetString(), outside.GetString());

    for (const CString& n : {name, numbered, outside})
        DeleteFileW(n);
}

TEST_F(XFileTest, SaveReplacingKeepsTheOldOrTheNewFileAndABackup)
{
    CString path = dir.File(L"saved.bin");
    CString backup = path + L".bkp";
    const BYTE first[] = {1, 2, 3};
    const BYTE second[] = {4, 5};
    ASSERT_TRUE(CXFile::SaveReplacing(path, first, 3, backup));
    EXPECT_EQ(std::string("\x01\x02\x03", 3), ReadAll(path));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(backup)); // nothing to back up yet
    ASSERT_TRUE(CXFile::SaveReplacing(path, second, 2, backup));
    EXPECT_EQ(std::string("\x04\x05", 2), ReadAll(path));
    EXPECT_EQ(std::string("\x01\x02\x03", 3), ReadAll(backup));
    // Only one generation is kept: the backup now holds the second content, and the first backup
    // is gone.
    ASSERT_TRUE(CXFile::SaveReplacing(path, first, 3, backup));
    EXPECT_EQ(std::string("\x04\x05", 2), ReadAll(backup));
    EXPECT_EQ(std::string("\x01\x02\x03", 3), ReadAll(path));

    // A writer that fails leaves the file, the backup and the folder as they were.
    auto failing = [](const CString& p, const BYTE* d, size_t n) {
        // Writes one of the two bytes and then reports failure, so a partial file exists that
        // SaveReplacing has to remove.
        return CXFile::WriteNewFile(p, d, n / 2) && false;
    };
    EXPECT_FALSE(CXFile::SaveReplacing(path, second, 2, backup, failing));
    EXPECT_EQ(std::string("\x01\x02\x03", 3), ReadAll(path));
    EXPECT_EQ(std::string("\x04\x05", 2), ReadAll(backup));
    int files = 0;
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW(dir.File(L"*"), &fd);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    do {
        // The search also returns the entries "." and "..", which are folders and must not count.
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            ++files;
    } while (FindNextFileW(h, &fd));
    FindClose(h);
    // Just the saved file and its backup; a leftover partial file would make it three.
    EXPECT_EQ(2, files);

    // A missing target folder is an error here and is not created.
    EXPECT_FALSE(CXFile::SaveReplacing(dir.File(L"no\\such\\folder.bin"), first, 3));
}

// A copied or assigned object starts closed, and the source keeps its file, so two objects never
// work on or close the same handle.
TEST_F(XFileTest, CopiesNeverShareTheFile)
{
    CXFile f;
    ASSERT_TRUE(f.Open(Make(L"c.bin", "x"), kReadShared));
    CXFile copy(f);
    EXPECT_FALSE(copy.IsOpen());
    CXFile assigned;
    assigned = f;
    EXPECT_FALSE(assigned.IsOpen());
    EXPECT_TRUE(f.IsOpen());
}

TEST_F(XFileTest, DateTimesAsTheirDouble)
{
    CString path = dir.File(L"dates.bin");
    CXFile f;
    ASSERT_TRUE(f.Open(path, kCreateWrite));
    f.WriteDateTime(COleDateTime(2024, 2, 29, 13, 45, 30));
    // Carries both a value and the status invalid, to show that only the eight bytes of the value
    // reach the file.
    COleDateTime invalid(-1.5);
    invalid.SetStatus(COleDateTime::invalid);
    f.WriteDateTime(invalid);
    f.Close();
    EXPECT_EQ(ReadAll(Fixture(L"xfile_date.bin")), ReadAll(path));

    ASSERT_TRUE(f.Open(path, kReadShared));
    COleDateTime a = f.ReadDateTime();
    EXPECT_EQ(COleDateTime::valid, a.GetStatus());
    EXPECT_EQ(2024, a.GetYear());
    EXPECT_EQ(30, a.GetSecond());
    COleDateTime b = f.ReadDateTime();
    EXPECT_EQ(COleDateTime::valid, b.GetStatus()); // the status is not stored
    EXPECT_EQ(-1.5, b.m_dt);
    COleDateTime end = f.ReadDateTime();
    // At the end of the file all eight bytes are missing, which gives 0.0 with a valid status.
    EXPECT_EQ(0.0, end.m_dt);
    EXPECT_EQ(COleDateTime::valid, end.GetStatus());
    f.Close();

    // A short read keeps the bytes it got; the missing ones are zero.
    std::string half = ReadAll(path).substr(0, 4);
    ASSERT_TRUE(f.Open(Make(L"half.bin", half), kReadShared));
    COleDateTime partial = f.ReadDateTime();
    double expected = 0.0;
    // Builds the expected value as the read should: the first four bytes from the file, the other
    // four zero. This differs from ReadFloat, which drops a partial value altogether.
    memcpy(&expected, half.data(), 4);
    EXPECT_EQ(expected, partial.m_dt);
    EXPECT_EQ(COleDateTime::valid, partial.GetStatus());
}
