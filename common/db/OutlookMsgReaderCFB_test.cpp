#include "OutlookMsgReader.h"
#include <gtest/gtest.h>
#include <string>

namespace {
std::string OutlookMsgReaderCFBN(const CString& s) { return s.ToNarrow(CP_UTF8); }

CString MsgFixture(LPCWSTR name)
{
    CString path = CString(KELMIO_TESTDATA "/db/msg/") + name;
    path.Replace(L'/', L'\\');
    return path;
}

// Opens the compound-file layer without the message steps, keeping the
// buffers for stream reads.
class CompoundProbe : public COutlookMsgReader
{
public:
    using COutlookMsgReader::FindStream;
    using COutlookMsgReader::FindStreams;
    using COutlookMsgReader::IsStreamAnsi;
    using COutlookMsgReader::ReadDataStream;
    using COutlookMsgReader::ReadStream;
    bool Load(LPCWSTR name) { return I_LoadCompoundFile(MsgFixture(name)); }
    CNoxArray<DirEntry>& Directory() { return m_Directory; }
    int FileSize() { return m_File.GetBufferSize(); }
};

TEST(MsgCompoundFile, ReadsStreamsFromMiniStreamAndRegularSectors)
{
    CompoundProbe probe;
    ASSERT_TRUE(probe.Load(L"sample.msg"));
    // Lower-case names found by the upper-case property prefix.
    COutlookMsgReader::DirEntry* subject = probe.FindStream(L"__SUBSTG1.0_0037");
    ASSERT_NE(nullptr, subject);
    EXPECT_EQ("__substg1.0_0037001F", OutlookMsgReaderCFBN(subject->strName));
    EXPECT_EQ("Angebot Nr. 42", OutlookMsgReaderCFBN(probe.ReadStream(subject)));
    EXPECT_EQ("<42@example.com>", OutlookMsgReaderCFBN(probe.ReadStream(probe.FindStream(L"__SUBSTG1.0_1035"))));

    // Exactly the cutoff size: kept in regular sectors.
    COutlookMsgReader::DirEntry* data = probe.FindStream(L"__SUBSTG1.0_3701");
    ASSERT_NE(nullptr, data);
    BYTE* bytes = nullptr;
    ASSERT_EQ(4096, probe.ReadDataStream(data, &bytes));
    bool same = true;
    for (int i = 0; i < 4096; ++i)
        same = same && bytes[i] == (BYTE)((i * 7 + 3) % 256);
    delete[] bytes;
    EXPECT_TRUE(same);
    EXPECT_EQ(nullptr, probe.FindStream(L"__SUBSTG1.0_9999"));
    EXPECT_EQ("", OutlookMsgReaderCFBN(probe.ReadStream(nullptr)));
}

TEST(MsgCompoundFile, OrdersStoragesEachFollowedByItsStreams)
{
    CompoundProbe probe;
    ASSERT_TRUE(probe.Load(L"sample.msg"));
    CNoxArray<COutlookMsgReader::DirEntry>& dir = probe.Directory();
    ASSERT_EQ(22, dir.GetSize()); // root, 3 storages, 18 streams
    EXPECT_EQ("Root Entry", OutlookMsgReaderCFBN(dir[0].strName));
    int storage = -1;
    for (int i = 0; i < dir.GetSize(); ++i) {
        if (dir[i].nChild >= 0)
            storage = dir[i].nPosition;
        else
            EXPECT_EQ(storage, dir[i].nParent) << OutlookMsgReaderCFBN(dir[i].strName);
    }
    CNoxArray<COutlookMsgReader::DirEntry> found;
    EXPECT_EQ(4, probe.FindStreams(L"__properties_version1.0", found, true)); // message, 2 recipients, attachment
    // Descending directory order: the last recipient's stream comes first.
    EXPECT_EQ(2, probe.FindStreams(L"__SUBSTG1.0_3001", found, true));
    EXPECT_EQ("Carl Dorn", OutlookMsgReaderCFBN(probe.ReadStream(found.GetPtrAt(0))));
    EXPECT_EQ("Anna Berg", OutlookMsgReaderCFBN(probe.ReadStream(found.GetPtrAt(1))));
}

TEST(MsgCompoundFile, TellsStringKindsByTheNameSuffix)
{
    CompoundProbe probe;
    COutlookMsgReader::DirEntry entry;
    entry.strName = L"__substg1.0_1035001e";
    EXPECT_TRUE(probe.IsStreamAnsi(&entry));
    entry.strName = L"__substg1.0_1035001F";
    EXPECT_FALSE(probe.IsStreamAnsi(&entry));
    entry.strName = L"__properties_001E";
    EXPECT_FALSE(probe.IsStreamAnsi(&entry));
    EXPECT_FALSE(probe.IsStreamAnsi(nullptr));
}

TEST(MsgCompoundFile, RefusesFilesOfAnotherFormat)
{
    // Short file, other signature, byte order FF FE, version 4, no file.
    for (LPCWSTR name : {L"truncated.msg", L"badsig.msg", L"byteorder.msg", L"version4.msg", L"missing.msg"}) {
        CompoundProbe probe;
        EXPECT_FALSE(probe.Load(name)) << OutlookMsgReaderCFBN(name);
        COutlookMsgReader reader;
        EXPECT_FALSE(reader.OpenEmail(MsgFixture(name))) << OutlookMsgReaderCFBN(name);
    }
}

TEST(MsgCompoundFile, HostileFilesEndCleanly)
{
    {
        // The first directory sector names itself: only its 4 entries count.
        CompoundProbe probe;
        ASSERT_TRUE(probe.Load(L"dirloop.msg"));
        EXPECT_LE(probe.Directory().GetSize(), 4);
    }
    {
        // Sizes of 4 GB are cut to what the file holds.
        CompoundProbe probe;
        ASSERT_TRUE(probe.Load(L"hugesize.msg"));
        COutlookMsgReader::DirEntry* data = probe.FindStream(L"__SUBSTG1.0_3701");
        ASSERT_NE(nullptr, data);
        BYTE* bytes = nullptr;
        int n = probe.ReadDataStream(data, &bytes);
        EXPECT_GT(n, 0);
        EXPECT_LE(n, probe.FileSize());
        EXPECT_EQ(3, bytes[0]);
        delete[] bytes;
    }
    {
        // Sibling links back to the root and to the entry itself.
        CompoundProbe probe;
        ASSERT_TRUE(probe.Load(L"cycle.msg"));
        EXPECT_LE(probe.Directory().GetSize(), 20);
    }
}
} // namespace
