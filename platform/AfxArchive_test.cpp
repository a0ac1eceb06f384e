/*
 * Checks that the archive and its stream deliver bytes complete and in order, and that failures
 * keep the promised form. The tests that look at the result write a temporary file, read it back
 * with ReadBack and remove it. Write failures come from CFullFile, which needs no full disk.
 */
#include "Afx.h"
#include "TestTempName.h"
#include <gtest/gtest.h>
#include <string>

namespace {

CString TempName(LPCWSTR name)
{
    return TestTempName(L"afxarchive", name);
}

std::string ReadBack(const CString& path)
{
    CFile f;
    // The marker differs from the empty string, so a missing file cannot pass for an empty one.
    if (!f.Open(path, CFile::modeRead | CFile::typeBinary))
        return "<none>";
    std::string data((size_t)f.GetLength(), '\0');
    if (!data.empty())
        f.Read(&data[0], (UINT)data.size());
    return data;
}

// A file whose medium is full: every write raises.
class CFullFile : public CFile
{
public:
    void Write(const void*, UINT) override { AfxThrowFileException(CFileException::diskFull, ERROR_DISK_FULL); }
};

} // namespace

// Around the buffer's size: nothing is lost or doubled when writes cross it.
TEST(AfxArchive, StreamWritesReachTheFileAroundTheBufferSize)
{
    // 4096 fills the buffer exactly, 4097 passes it by one byte, and 9000 is two full buffers and
    // 808 bytes.
    for (UINT size : {1u, 4095u, 4096u, 4097u, 9000u}) {
        SCOPED_TRACE(size);
        CString path = TempName(L"a.bin");
        std::string data;
        for (UINT i = 0; i < size; ++i)
            data += (char)('a' + i % 26);
        CFile file(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
        {
            CArchive ar(&file, CArchive::store, 4096);
            CArchiveStream stream(&ar);
            ULONG written = 0;
            EXPECT_EQ(S_OK, stream.Write(data.data(), 1, &written));
            // The single byte before shifts this write, so at 4097 it has to be split into 4095
            // and 1. At size 1 it has no bytes and must still succeed.
            EXPECT_EQ(S_OK, stream.Write(data.data() + 1, size - 1, &written));
            EXPECT_EQ(size - 1, written);
            ULARGE_INTEGER at;
            LARGE_INTEGER zero = {};
            EXPECT_EQ(S_OK, stream.Seek(zero, STREAM_SEEK_CUR, &at));
            EXPECT_EQ(size, at.QuadPart);
            EXPECT_EQ(STG_E_INVALIDFUNCTION, stream.Seek(zero, STREAM_SEEK_SET, &at));
            EXPECT_TRUE(ar.IsStoring());
            ar.Close();
            EXPECT_EQ(nullptr, ar.GetFile());
        }
        file.Close();
        EXPECT_EQ(data, ReadBack(path));
        CFile::Remove(path);
    }
}

TEST(AfxArchive, DestructorFlushesAndAbortDrops)
{
    CString path = TempName(L"b.bin");
    {
        CFile file(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
        // Declared after the file and so destroyed first, while the file can still take the flush.
        CArchive ar(&file, CArchive::store);
        ar.Write("kept", 4);
    }
    EXPECT_EQ("kept", ReadBack(path));
    {
        // modeCreate drops the earlier text, so an empty result shows that Abort discarded the
        // bytes.
        CFile file(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
        CArchive ar(&file, CArchive::store);
        ar.Write("lost", 4);
        ar.Abort();
    }
    EXPECT_EQ("", ReadBack(path));
    CFile::Remove(path);
}

// A refusing file gives the stream's writer an error code, never an exception.
TEST(AfxArchive, FailedWritesAnswerWriteFault)
{
    CFullFile file;
    CArchive ar(&file, CArchive::store, 16);
    CArchiveStream stream(&ar);
    ULONG written = 99;
    EXPECT_EQ(S_OK, stream.Write("0123456789", 10, &written)); // still in the buffer
    EXPECT_EQ(10u, written);
    // Only 6 more bytes fit into 16; the flush then needed raises, and the count is reset to 0.
    EXPECT_EQ(STG_E_WRITEFAULT, stream.Write("0123456789", 10, &written));
    EXPECT_EQ(0u, written);
    EXPECT_EQ(STG_E_WRITEFAULT, stream.Commit(STGC_DEFAULT));
    EXPECT_EQ(STG_E_WRITEFAULT, stream.Write("x", 1, &written)); // bytes were lost: no later success
    ar.Abort();
}

TEST(AfxArchive, LoadingIsNotSupported)
{
    CFile file;
    bool raised = false;
    try {
        CArchive ar(&file, CArchive::load);
    } catch (CException* e) {
        raised = true;
        e->Delete();
    }
    EXPECT_TRUE(raised);
}
