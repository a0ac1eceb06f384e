/*
 * Tests the zip class against prepared fixture archives and against archives it writes itself. The
 * fixtures cover storage methods, damage, oversized members and names that climb out of a folder,
 * while the last test sends data through Create, the add calls and Close and reads it back with
 * Open. Files made during a test go into a TempDir.
 */
#include "QorZipArchive.h"
#include "TextDBTestUtil.h"
#include <gtest/gtest.h>
#include <map>

using namespace dbtest;

namespace {

// Keyed by the decoded name, so a repeated name would keep the later member. A failed read is
// reported with the member's name and the loop goes on.
std::map<std::wstring, std::string> ReadAllMembers(CQorZipArchive& zip)
{
    std::map<std::wstring, std::string> out;
    for (int i = 0; i < zip.GetMemberCount(); ++i) {
        std::string bytes;
        EXPECT_TRUE(zip.ReadMember(i, bytes)) << zip.GetMemberName(i).ToNarrow(CP_UTF8);
        out[zip.GetMemberName(i).GetString()] = bytes;
    }
    return out;
}

// Gives -1 for an unknown name. GetMemberSize answers that with 0, so a missing member shows up as
// a failed comparison.
int IndexOf(CQorZipArchive& zip, LPCWSTR name)
{
    for (int i = 0; i < zip.GetMemberCount(); ++i)
        if (zip.GetMemberName(i) == name)
            return i;
    return -1;
}

} // namespace

TEST(QorZipArchive, ReadsStoredDeflatedAndDescribedMembers)
{
    CQorZipArchive zip;
    ASSERT_TRUE(zip.Open(Fixture(L"zip_members.zip")));
    ASSERT_EQ(4, zip.GetMemberCount());
    auto members = ReadAllMembers(zip);
    EXPECT_EQ("stored bytes\r\n", members[L"stored.txt"]);
    std::string lines;
    // 2000 times the 5 bytes of "line\n" make the 10000 bytes expected from GetMemberSize below.
    for (int i = 0; i < 2000; ++i)
        lines += "line\n";
    EXPECT_EQ(lines, members[L"deflated/lines.txt"]);
    EXPECT_EQ("\xC3\xA4\xC3\xB6\xC3\xBC", members[L"gr\u00FC\u00DFe.txt"]); // a UTF-8 name
    EXPECT_EQ("", members[L"empty.txt"]);
    EXPECT_EQ(10000u, zip.GetMemberSize(IndexOf(zip, L"deflated/lines.txt")));
    std::string none;
    // With four members, 4 is the first index past the end; it and -1 test both edges of the range
    // check.
    EXPECT_FALSE(zip.ReadMember(4, none));
    EXPECT_FALSE(zip.ReadMember(-1, none));
    EXPECT_TRUE(zip.GetMemberName(9).IsEmpty());
}

TEST(QorZipArchive, RefusesWhatIsNoArchive)
{
    TempDir dir;
    CQorZipArchive zip;
    EXPECT_FALSE(zip.Open(dir.File(L"missing.zip")));
    // At 40 bytes this text is long enough for an end record, so it is refused for the missing
    // signature. The empty file below fails earlier, on its length.
    WriteAll(dir.File(L"text.zip"), "this is no zip archive at all, just text");
    EXPECT_FALSE(zip.Open(dir.File(L"text.zip")));
    WriteAll(dir.File(L"empty.zip"), "");
    EXPECT_FALSE(zip.Open(dir.File(L"empty.zip")));
    EXPECT_FALSE(zip.Open(Fixture(L"zip_truncated.zip")));
    // A failed Open leaves no members behind.
    EXPECT_EQ(0, zip.GetMemberCount());
}

TEST(QorZipArchive, CapsUnpackedSizes)
{
    CQorZipArchive zip;
    ASSERT_TRUE(zip.Open(Fixture(L"zip_bomb.zip")));
    ASSERT_EQ(1, zip.GetMemberCount());
    // The cap is looked up when a member is read, so setting it after Open still takes effect.
    zip.SetMaxMemberSize(32 * 1024 * 1024);
    std::string bytes;
    EXPECT_FALSE(zip.ReadMember(0, bytes));
    EXPECT_TRUE(bytes.empty());

    // A member that unpacks to more than its directory entry says is refused.
    ASSERT_TRUE(zip.Open(Fixture(L"zip_liar.zip")));
    // The cap outlives Open. It is put back to the default so that the low value from above is not
    // what refuses this member.
    zip.SetMaxMemberSize(CQorZipArchive::kDefaultMaxMemberSize);
    EXPECT_FALSE(zip.ReadMember(0, bytes));
}

TEST(QorZipArchive, MemberNamesNeverLeaveTheBaseFolder)
{
    struct Case
    {
        LPCWSTR name;
        bool safe;
    } cases[] = {
        {L"ok/good.txt", true},      {L"a.txt", true},          {L"[Content_Types].xml", true},
        {L"../evil.txt", false},     {L"a/../../b.txt", false}, {L"C:/drive.txt", false},
        {L"/root.txt", false},       {L"..\\back.txt", false},  {L"\\\\server\\x", false},
        {L"", false},                {L"a//b", false},          {L"a/.../b", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.safe, CQorZipArchive::IsSafeMemberName(c.name)) << CString(c.name).ToNarrow(CP_UTF8);

    TempDir dir;
    // The base is a folder inside the temporary one, so a name that climbs one level would land in
    // dir, where the checks at the end look for it.
    CString base = dir.File(L"base");
    CreateDirectoryW(base, nullptr);
    CQorZipArchive zip;
    ASSERT_TRUE(zip.Open(Fixture(L"zip_traversal.zip")));
    zip.SetBaseFolder(base);
    int extracted = 0;
    for (int i = 0; i < zip.GetMemberCount(); ++i)
        if (zip.ExtractMember(i, zip.GetMemberName(i)))
            ++extracted;
    // Only ok/good.txt may come out, whatever else the fixture holds.
    EXPECT_EQ(1, extracted);
    EXPECT_EQ("x", ReadAll(base + L"\\ok\\good.txt"));
    EXPECT_FALSE(Exists(dir.File(L"evil.txt")));
    EXPECT_FALSE(Exists(dir.File(L"b.txt")));
    EXPECT_FALSE(Exists(dir.File(L"back.txt")));
}

TEST(QorZipArchive, WritesWhatItReadsBack)
{
    TempDir dir;
    CString path = dir.File(L"out.zip");
    WriteAll(dir.File(L"disk.bin"), std::string(5000, '\x01') + "end");
    std::string big;
    // The values run from 0 to 250. At 70000 bytes the member exceeds the 65536-byte output
    // buffer, so reading it takes at least two rounds.
    for (int i = 0; i < 70000; ++i)
        big.push_back((char)(i * 7919 % 251)); // more than one inflate block
    {
        CQorZipArchive zip;
        ASSERT_TRUE(zip.Create(path));
        EXPECT_TRUE(zip.AddData("hello", 5, L"a.txt"));
        EXPECT_TRUE(zip.AddData("", 0, L"folder\\empty.txt"));
        EXPECT_TRUE(zip.AddData(big.data(), big.size(), L"big.bin"));
        EXPECT_TRUE(zip.AddFile(dir.File(L"disk.bin"), L"from/disk.bin"));
        // A file that cannot be opened adds nothing and does not spoil the archive: Close still
        // succeeds, and five members are counted below.
        EXPECT_FALSE(zip.AddFile(dir.File(L"missing.bin"), L"missing.bin"));
        EXPECT_TRUE(zip.AddData("\xC3\xA4", 2, L"\u00E4.txt"));
        EXPECT_TRUE(zip.Close());
    }
    CQorZipArchive zip;
    ASSERT_TRUE(zip.Open(path));
    ASSERT_EQ(5, zip.GetMemberCount());
    auto members = ReadAllMembers(zip);
    EXPECT_EQ("hello", members[L"a.txt"]);
    EXPECT_EQ("", members[L"folder/empty.txt"]);
    EXPECT_EQ(big, members[L"big.bin"]);
    EXPECT_EQ(std::string(5000, '\x01') + "end", members[L"from/disk.bin"]);
    EXPECT_EQ("\xC3\xA4", members[L"\u00E4.txt"]);

    // Writing to a full device fails at the latest when the directory is written.
    CQorZipArchive full;
    // This path reaches the device /dev/full only where drive Z: stands for a Unix root, as Wine
    // sets it up.
    ASSERT_TRUE(full.Create(L"Z:\\dev\\full"));
    // The result is not checked, because stdio buffering decides whether the error shows here or
    // only at the flush in Close.
    full.AddData(big.data(), big.size(), L"big.bin");
    EXPECT_FALSE(full.Close());
}
