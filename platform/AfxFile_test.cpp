/*
 * Checks CFile on real files: flag values, reading and writing, sharing between open files, and
 * how failures are reported. The hex numbers passed to Open are sums of such flags. Open reports
 * failure by its result and an optional exception object, while Remove, Rename and the opening
 * constructor throw a CFileException pointer that the catcher releases with Delete.
 */
#include "Afx.h"
#include "TestTempName.h"
#include <gtest/gtest.h>

namespace {

CString FileTempName(LPCWSTR name)
{
    return TestTempName(L"afxfile", name);
}

} // namespace

TEST(AfxFile, FlagValuesAreMfcs)
{
    // typeBinary 0x8000 and shareDenyNone 0x40 add up to 0x8040, as modeRead is 0.
    EXPECT_EQ(0x8040u, (UINT)(CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary));
    EXPECT_EQ(0x9001u, (UINT)(CFile::modeCreate | CFile::modeWrite | CFile::typeBinary));
    EXPECT_EQ(0x8042u, (UINT)(CFile::modeReadWrite | CFile::shareDenyNone | CFile::typeBinary));
    EXPECT_EQ(0x1001u, (UINT)(CFile::modeCreate | CFile::modeWrite));
    EXPECT_EQ(0, (int)CFile::begin);
    EXPECT_EQ(1, (int)CFile::current);
    EXPECT_EQ(2, (int)CFile::end);
}

TEST(AfxFile, WriteReadSeekAndLength)
{
    CString path = FileTempName(L"rw.bin");
    {
        CFile f;
        ASSERT_TRUE(f.Open(path, 0x9001));
        f.Write("hello world", 11);
        EXPECT_EQ(11u, f.GetLength());
        EXPECT_EQ(11u, f.GetPosition());
        // Five back from the end of 11 bytes is 6, the start of world, which the next write
        // replaces in place.
        EXPECT_EQ(6u, f.Seek(-5, CFile::end));
        f.Write("WORLD", 5);
        f.SeekToBegin();
        EXPECT_EQ(0u, f.GetPosition());
        // Cuts the file to its first five bytes, hello, which the reads below expect.
        f.SetLength(5);
        EXPECT_EQ(5u, f.SeekToEnd());
        f.Close();
        EXPECT_EQ(INVALID_HANDLE_VALUE, f.m_hFile);
    }
    CFile r;
    ASSERT_TRUE(r.Open(path, 0x8040));
    char buf[16] = {0};
    EXPECT_EQ(5u, r.Read(buf, 16));
    EXPECT_STREQ("hello", buf);
    EXPECT_EQ(0u, r.Read(buf, 16));
    r.Close();
    // modeNoTruncate keeps the content.
    ASSERT_TRUE(r.Open(path, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite));
    EXPECT_EQ(5u, r.GetLength());
    r.Close();
    CFile::Remove(path);
}

TEST(AfxFile, NoShareFlagIsExclusive)
{
    CString path = FileTempName(L"ex.bin");
    CFile a;
    ASSERT_TRUE(a.Open(path, 0x9041)); // shared for readers
    CFile b;
    EXPECT_TRUE(b.Open(path, 0x8040));
    b.Close();
    CFileException error;
    // 0x8000 has no share flag and so asks for sole use, which fails while a is open.
    EXPECT_FALSE(b.Open(path, 0x8000)); // exclusive while another holds it
    a.Close();
    EXPECT_TRUE(b.Open(path, 0x8000));
    CFile c;
    // Here c would share, but b, open without a share flag, does not.
    EXPECT_FALSE(c.Open(path, 0x8040, &error));
    EXPECT_EQ(CFileException::sharingViolation, error.m_cause);
    b.Close();
    CFile::Remove(path);
}

TEST(AfxFile, FailuresRaiseFileExceptions)
{
    CString missing = FileTempName(L"missing.bin");
    CFileException error;
    CFile f;
    EXPECT_FALSE(f.Open(missing, 0x8040, &error));
    EXPECT_EQ(CFileException::fileNotFound, error.m_cause);
    EXPECT_EQ((LONG)ERROR_FILE_NOT_FOUND, error.m_lOsError);
    wchar_t text[1024];
    EXPECT_TRUE(error.GetErrorMessage(text, 1024));
    EXPECT_NE(nullptr, wcsstr(text, L"kelmio_afxfile_"));

    bool raised = false;
    try {
        CFile::Remove(missing);
    } catch (CFileException* e) {
        raised = e->m_cause == CFileException::fileNotFound;
        e->Delete();
    }
    EXPECT_TRUE(raised);

    raised = false;
    try {
        CFile::Rename(missing, FileTempName(L"other.bin"));
    } catch (CFileException* e) {
        raised = true;
        e->Delete();
    }
    EXPECT_TRUE(raised);

    raised = false;
    try {
        // A constructor has no result to return, so a failed open has to throw.
        CFile g(missing, 0x8040);
    } catch (CFileException* e) {
        raised = true;
        e->Delete();
    }
    EXPECT_TRUE(raised);
}
