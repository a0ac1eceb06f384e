/*
 * Exercises CXMemFile as a growing byte buffer whose writes append at the end while reads move a
 * separate position. Expected bytes come from fixture files, which pins the stored layout apart
 * from the code that reads it back; the loading cases make further files in temporary directories.
 * Numeric reads that lack bytes must give zero and leave the position alone, and failed loads must
 * leave the object empty. Each test builds its own objects, so the tests need no order among
 * themselves.
 */
#include "XMemFile.h"
#include "CoreTestUtil.h"
#include <gtest/gtest.h>

using namespace coretest;

namespace {

// Takes the length from GetBufferSize, so zero bytes are kept, and leaves the read position alone.
std::string Content(CXMemFile& m) { return std::string((const char*)m.GetBuffer(), (size_t)m.GetBufferSize()); }

// Appends to what m already holds. The cast drops const because Write takes a plain pointer.
void Fill(CXMemFile& m, const std::string& bytes) { m.Write((unsigned char*)bytes.data(), (int)bytes.size()); }

// A file of the given size without writing every byte.
bool MakeSized(const CString& path, long long size)
{
    HANDLE h = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER pos;
    pos.QuadPart = size;
    // SetEndOfFile sets the size at the current file pointer, so the pointer has to move first.
    // The bytes in between are unspecified, and callers may rely on the size alone.
    BOOL ok = SetFilePointerEx(h, pos, nullptr, FILE_BEGIN) && SetEndOfFile(h);
    // The handle was opened with share mode 0, so a later Load could not open the file until it is
    // closed.
    CloseHandle(h);
    return ok;
}

} // namespace

TEST(XMemFile, NewFileIsEmpty)
{
    CXMemFile m;
    EXPECT_EQ(0, m.GetBufferSize());
    EXPECT_TRUE(m.GetEOF());
    EXPECT_EQ(0, m.ReadInt());
    EXPECT_STREQ(L"", m.ReadLine().GetString());
    // Size 0 still comes with a zeroed buffer of the full starting capacity.
    EXPECT_EQ(0, m.GetBuffer()[XMEMFILE_START_SIZE - 1]);
}

TEST(XMemFile, TypedWritesMatchFixture)
{
    CXMemFile m;
    // The casts in this test pick the Write overload and with it the number of bytes stored.
    m.Write((unsigned char)1);
    m.Write((short)-2);
    m.Write((unsigned short)0xABCD);
    m.Write((int)-3);
    m.Write((unsigned long)0xDEADBEEF);
    m.WriteInt(7);
    m.Write(2.5f);
    m.Write(-0.25);
    m.Write((long long)-5);
    m.Write((unsigned long long)0x1122334455667788ULL);
    m.Write((unsigned char*)"xyz", 3);
    EXPECT_EQ(ReadAll(Fixture(L"memfile_typed.bin")), Content(m));
    EXPECT_EQ(0, m.GetFilePos()); // writes leave the read position
}

TEST(XMemFile, TypedReadsOfFixture)
{
    CXMemFile m;
    ASSERT_TRUE(m.Load(Fixture(L"memfile_typed.bin")));
    // The bytes carry no type marks, so the reads must follow the order of the writes in
    // TypedWritesMatchFixture.
    EXPECT_EQ(1, m.ReadByte());
    EXPECT_EQ(-2, m.ReadInt16());
    EXPECT_EQ(0xABCD, m.ReadWORD());
    EXPECT_EQ(-3, m.ReadInt32());
    EXPECT_EQ(0xDEADBEEFUL, m.ReadDWORD());
    EXPECT_EQ(7, m.ReadInt());
    EXPECT_EQ(2.5f, m.ReadFloat());
    EXPECT_EQ(-0.25, m.ReadDouble());
    EXPECT_EQ(-5, m.ReadInt64());
    EXPECT_EQ(0x1122334455667788ULL, m.ReadULONGLONG());
    unsigned char buf[4] = {0, 0, 0, 0};
    // Three bytes remain and four are asked for: ReadBuffer copies nothing and does not move, so
    // the read of three below still succeeds.
    EXPECT_FALSE(m.ReadBuffer(buf, 4));
    EXPECT_EQ(0, buf[0]);
    EXPECT_TRUE(m.ReadBuffer(buf, 3));
    EXPECT_EQ(0, memcmp(buf, "xyz", 3));
    EXPECT_TRUE(m.GetEOF());
}

TEST(XMemFile, ShortReadsLeaveThePosition)
{
    CXMemFile m;
    Fill(m, Bytes({0x11, 0x22, 0x33}));
    // Three bytes are too few for any of the four- and eight-byte reads here, so position 0 must
    // survive them all.
    EXPECT_EQ(0, m.ReadInt());
    EXPECT_EQ(0u, m.ReadDWORD());
    EXPECT_EQ(0.0f, m.ReadFloat());
    EXPECT_EQ(0.0, m.ReadDouble());
    EXPECT_EQ(0, m.ReadInt64());
    EXPECT_EQ(0u, m.ReadULONGLONG());
    EXPECT_EQ(0, m.GetFilePos());
    EXPECT_EQ(0x11, m.ReadByte());
    // Low byte first: 0x22 then 0x33 gives 0x3322, and the position reaches the end at 3.
    EXPECT_EQ(0x3322, m.ReadWORD());
    EXPECT_EQ(0, m.ReadWORD());
    EXPECT_EQ(0, m.ReadInt16());
    EXPECT_EQ(0, m.ReadByte());
    EXPECT_EQ(3, m.GetFilePos());
    unsigned char b;
    // A negative length is refused even though it is less than what remains.
    EXPECT_FALSE(m.ReadBuffer(&b, -1));
}

TEST(XMemFile, GrowthDoublesAndKeepsBytes)
{
    CXMemFile m;
    // One byte more than the starting capacity forces the first growth.
    for (int i = 0; i < XMEMFILE_START_SIZE + 1; ++i)
        m.Write((unsigned char)(i & 0xFF));
    EXPECT_EQ(XMEMFILE_START_SIZE + 1, m.GetBufferSize());
    bool same = true;
    for (int i = 0; i < XMEMFILE_START_SIZE + 1; ++i)
        same = same && m.GetBuffer()[i] == (unsigned char)(i & 0xFF);
    EXPECT_TRUE(same);
    // The new capacity of 204,800 bytes is zeroed beyond the content.
    EXPECT_EQ(0, m.GetBuffer()[2 * XMEMFILE_START_SIZE - 1]);
}

TEST(XMemFile, GrowthStopsAtTheSizeLimit)
{
    CXMemFile m;
    // Four quarters fill the file to the limit exactly; the assertion after the loop would catch a
    // limit that does not divide by 4.
    std::string block(XMEMFILE_MAX_SIZE / 4, 'a');
    for (int i = 0; i < 4; ++i)
        Fill(m, block);
    ASSERT_EQ(XMEMFILE_MAX_SIZE, m.GetBufferSize());
    m.Write((unsigned char)1); // one byte more is refused
    m.WritePrefixString(L"x");
    m.Write((unsigned char*)"abc", 3);
    // A refused write adds nothing at all, neither a part of "abc" nor the count in front of "x".
    EXPECT_EQ(XMEMFILE_MAX_SIZE, m.GetBufferSize());
    m.Reset();
    EXPECT_EQ(0, m.GetBufferSize());
    // Reaching the limit is not a lasting state: after Reset the object accepts writes again.
    m.Write((unsigned char)1);
    EXPECT_EQ(1, m.GetBufferSize());
}

TEST(XMemFile, LoadLimitExactlyAndOneByteMore)
{
    TempDir dir;
    CString exact = dir.File(L"exact.bin");
    CString over = dir.File(L"over.bin");
    ASSERT_TRUE(MakeSized(exact, XMEMFILE_MAX_SIZE));
    // The LL suffix makes the sum 64 bits wide, like the size parameter.
    ASSERT_TRUE(MakeSized(over, XMEMFILE_MAX_SIZE + 1LL));
    CXMemFile m;
    EXPECT_TRUE(m.Load(exact));
    EXPECT_EQ(XMEMFILE_MAX_SIZE, m.GetBufferSize());
    // The object still holds the exact-size file here, so the checks below show that a failed load
    // drops earlier content.
    EXPECT_FALSE(m.Load(over));
    EXPECT_EQ(0, m.GetBufferSize());
    EXPECT_EQ(0, m.GetFilePos());
}

TEST(XMemFile, LoadEmptyMissingAndAgain)
{
    TempDir dir;
    CString empty = dir.File(L"empty.bin");
    ASSERT_TRUE(WriteAll(empty, ""));
    CXMemFile m;
    Fill(m, "old");
    // Moves the position off 0, so that the check after Load shows it being set back.
    m.ReadByte();
    EXPECT_TRUE(m.Load(empty));
    EXPECT_TRUE(m.GetEOF());
    EXPECT_EQ(0, m.GetFilePos());
    EXPECT_STREQ(L"", m.ReadLine().GetString());
    EXPECT_EQ(0, m.GetBuffer()[0]);

    Fill(m, "old");
    EXPECT_FALSE(m.Load(dir.File(L"missing.bin")));
    EXPECT_EQ(0, m.GetBufferSize());
    EXPECT_FALSE(m.Load(dir.Path())); // a folder
}

TEST(XMemFile, LoadFailsWhileAWriterHoldsTheFileWithoutSharing)
{
    TempDir dir;
    CString path = dir.File(L"held.bin");
    ASSERT_TRUE(WriteAll(path, "abc"));
    // The zero share mode is what keeps Load out; the handle itself asks for read access only.
    HANDLE h = CreateFileW(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    CXMemFile m;
    EXPECT_FALSE(m.Load(path));
    CloseHandle(h);
    EXPECT_TRUE(m.Load(path));
    EXPECT_EQ("abc", Content(m));
}

TEST(XMemFile, ReadLineWithTheThreeLineEnds)
{
    CXMemFile m;
    ASSERT_TRUE(m.Load(Fixture(L"lines_mixed.txt")));
    // Lines end at LF; CR is dropped wherever it stands.
    EXPECT_STREQ(L"a", m.ReadLine().GetString());
    EXPECT_STREQ(L"b", m.ReadLine().GetString());
    EXPECT_STREQ(L"cd", m.ReadLine().GetString());
    EXPECT_TRUE(m.GetEOF());

    CXMemFile n;
    Fill(n, "a\r\nb");
    EXPECT_STREQ(L"a", n.ReadLine().GetString());
    // The last line needs no LF; the end of the content closes it.
    EXPECT_STREQ(L"b", n.ReadLine().GetString());
    EXPECT_TRUE(n.GetEOF());
    CXMemFile k;
    Fill(k, "hello\xE4");
    EXPECT_STREQ(L"hello\u00E4", k.ReadLine().GetString()); // bytes widened, no code page
}

TEST(XMemFile, PrefixStringsMatchFixture)
{
    CXMemFile m;
    m.WritePrefixString(L"Ma\u00DF");
    m.WritePrefixString(L"");
    m.WritePrefixString(L"\u0100A"); // the high byte is lost
    EXPECT_EQ(ReadAll(Fixture(L"memfile_prefix.bin")), Content(m));
    m.Seek(0);
    EXPECT_STREQ(L"Ma\u00DF", m.ReadPrefixString().GetString());
    EXPECT_STREQ(L"", m.ReadPrefixString().GetString());
    CString lost = m.ReadPrefixString();
    // U+0100 keeps only its low byte, 0, which a plain string comparison would take for the end.
    // Length and characters are therefore checked one by one.
    ASSERT_EQ(2, lost.GetLength());
    EXPECT_EQ(0, lost[0]);
    EXPECT_EQ(L'A', lost[1]);
    EXPECT_TRUE(m.GetEOF());
}

TEST(XMemFile, PrefixLengthBeyondTheContentIsNotTrusted)
{
    CXMemFile m;
    int huge = 0x7FFFFFFF;
    m.Write((unsigned char*)&huge, 4);
    Fill(m, "abc");
    // The count claims 2147483647 characters but three bytes follow, so the read is cut to those
    // three.
    EXPECT_STREQ(L"abc", m.ReadPrefixString().GetString());
    EXPECT_TRUE(m.GetEOF());

    CXMemFile n;
    Fill(n, Bytes({5, 0, 0}));
    EXPECT_STREQ(L"", n.ReadPrefixString().GetString()); // no count: ReadString(0) takes nothing
    EXPECT_EQ(0, n.GetFilePos());
}

TEST(XMemFile, StringReads)
{
    CXMemFile m;
    Fill(m, Bytes({0x41, 0x42, 0x00, 0x43, 0x44}));
    // The text stops at the zero byte, yet all five bytes are consumed.
    EXPECT_STREQ(L"AB", m.ReadStringFixLength(5).GetString());
    EXPECT_EQ(5, m.GetFilePos());
    EXPECT_STREQ(L"", m.ReadStringFixLength(2).GetString());

    m.Seek(0);
    // Takes 0x41, 0x42, 0x00 and 0x43, which leaves only the D for the read with -1, meaning the
    // rest.
    CString s = m.ReadString(4);
    ASSERT_EQ(4, s.GetLength());
    EXPECT_EQ(0, s[2]); // zero bytes are taken like any other
    EXPECT_STREQ(L"", m.ReadString(0).GetString());
    EXPECT_STREQ(L"D", m.ReadString(-1).GetString());

    m.Seek(0);
    EXPECT_STREQ(L"AB", m.ReadStringZeroTerminated().GetString());
    // The terminator at index 2 is consumed but not returned. The next string has none and ends
    // with the content.
    EXPECT_EQ(3, m.GetFilePos());
    EXPECT_STREQ(L"CD", m.ReadStringZeroTerminated().GetString());
    EXPECT_TRUE(m.GetEOF());

    m.Seek(1);
    // With -1 the field runs to the end: B is returned, and the bytes after the zero are skipped.
    EXPECT_STREQ(L"B", m.ReadStringFixLength(-1).GetString());
    EXPECT_TRUE(m.GetEOF());
}

TEST(XMemFile, SeekClampsAndResetKeepsPosition)
{
    CXMemFile m;
    Fill(m, "abcdef");
    m.Seek(-3);
    EXPECT_EQ(0, m.GetFilePos());
    // Six bytes are held, so 100 is cut to 6, the position just past the last byte.
    m.Seek(100);
    EXPECT_EQ(6, m.GetFilePos());
    EXPECT_TRUE(m.GetEOF());
    m.Seek(2);
    EXPECT_EQ('c', m.ReadByte());
    m.Reset();
    EXPECT_EQ(0, m.GetBufferSize());
    // The buffer stays readable after Reset, and the old 'a' is gone from it.
    EXPECT_EQ(0, m.GetBuffer()[0]);
}

TEST(XMemFile, CopyIsIndependent)
{
    CXMemFile m;
    Fill(m, "abc");
    CXMemFile c(m);
    // Would show up in m as well if the two objects shared one buffer.
    c.Write((unsigned char)'d');
    EXPECT_EQ("abc", Content(m));
    EXPECT_EQ("abcd", Content(c));
    m = c;
    EXPECT_EQ("abcd", Content(m));
}
