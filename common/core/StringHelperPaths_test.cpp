/*
 * Checks how CStringHelper splits, joins and converts Windows paths, using fixed texts for all but
 * the last test. The splitting and joining cases record what comes back when a separator, name or
 * extension is absent. Relative and qualified paths are tested from tables and then as a round
 * trip, since the two conversions must undo each other. The last test asks Windows for the running
 * program's path and therefore depends on the name of the test executable.
 */
#include "StringHelper.h"
#include <gtest/gtest.h>

typedef CStringHelper SH;

TEST(StringHelperPaths, SplitTable)
{
    EXPECT_EQ(L"C:\\dir\\", SH::GetFilePath(L"C:\\dir\\a.txt").Std());
    EXPECT_EQ(L"dir/sub/", SH::GetFilePath(L"dir/sub/a.txt").Std());
    EXPECT_EQ(L"", SH::GetFilePath(L"a.txt").Std());
    EXPECT_EQ(L"C:\\", SH::GetFilePath(L"C:\\x/y.txt").Std());

    EXPECT_EQ(L"a.txt", SH::GetFileName(L"C:\\dir\\a.txt").Std());
    // A bare name has no separator to cut at, so the result is empty.
    EXPECT_EQ(L"", SH::GetFileName(L"a.txt").Std());
    EXPECT_EQ(L"", SH::GetFileName(L"C:\\dir\\").Std());

    EXPECT_EQ(L"archive.tar", SH::GetFileTitle(L"C:\\dir\\archive.tar.gz").Std());
    EXPECT_EQ(L"", SH::GetFileTitle(L"C:\\dir\\README").Std());

    EXPECT_EQ(L"TXT", SH::GetFileExt(L"C:\\dir\\a.TXT").Std());
    EXPECT_EQ(L"txt", SH::GetFileExt(L"a.txt ").Std());
    EXPECT_EQ(L"gz", SH::GetFileExt(L"C:\\v1.0\\a.tar.gz").Std());
    // A point in a folder name is no extension.
    EXPECT_EQ(L"", SH::GetFileExt(L"C:\\ver1.2\\readme").Std());
    EXPECT_EQ(L"", SH::GetFileExt(L"dir.d/readme").Std());
    EXPECT_EQ(L"", SH::GetFileExt(L"C:\\dir\\").Std());
}

TEST(StringHelperPaths, JoinTable)
{
    EXPECT_EQ(L"C:\\dir\\a.txt", SH::MakePath(L"C:\\dir", L"a.txt").Std());
    EXPECT_EQ(L"C:\\dir\\a.txt", SH::MakePath(L"C:\\dir\\", L"a.txt").Std());
    EXPECT_EQ(L"\\a.txt", SH::MakePath(L"", L"a.txt").Std());

    // The text ends in two backslashes and CheckPath removes one of them.
    CString p = L"C:\\dir\\\\";
    EXPECT_EQ(L"C:\\dir\\", SH::CheckPath(p, false).Std());
    p = L"C:\\dir";
    EXPECT_EQ(L"C:\\dir\\", SH::CheckPath(p, true).Std());
    EXPECT_EQ(L"C:\\dir\\", SH::CheckPath(p, true).Std());
    p = L"";
    EXPECT_EQ(L"", SH::CheckPath(p, false).Std());

    EXPECT_EQ(L"dir\\sub", SH::MakePlainPath(L"\\dir\\sub\\").Std());
    EXPECT_EQ(L"\\dir", SH::MakePlainPath(L"\\\\dir").Std());

    EXPECT_EQ(L"C:\\d\\new.txt", SH::RenameFileNameInPath(L"C:\\d\\old.txt", L"new").Std());
    // The point is written even when the old name had no extension.
    EXPECT_EQ(L"C:\\d\\new.", SH::RenameFileNameInPath(L"C:\\d\\old", L"new").Std());
    EXPECT_EQ(L"C:\\v1.2\\new.", SH::RenameFileNameInPath(L"C:\\v1.2\\old", L"new").Std());
}

TEST(StringHelperPaths, RelativeAndQualifiedTable)
{
    struct Case
    {
        // The third text is the expected result. Letter case and a trailing backslash of the base
        // make no difference, and a path on another drive or without one is not made relative.
        const wchar_t *path, *base, *relative;
    } relative[] = {
        {L"C:\\Work\\Proj\\a.txt", L"c:\\work", L".\\Proj\\a.txt"},
        {L"C:\\Work\\\\Proj\\a.txt", L"c:\\work\\", L".\\Proj\\a.txt"},
        {L"C:\\Work\\Lib\\x.lib", L"C:\\Work\\Proj", L"..\\Lib\\x.lib"},
        {L"C:\\a\\b\\c.txt", L"C:\\x\\y\\z\\", L"..\\..\\..\\a\\b\\c.txt"},
        {L"C:\\Work\\a.txt", L"C:\\Work\\Proj\\Sub", L"..\\..\\a.txt"},
        {L"D:\\x", L"C:\\y", L"D:\\x"},
        {L"\\\\server\\share\\f.txt", L"C:\\y", L"\\server\\share\\f.txt"},
        {L"rel\\f.txt", L"C:\\y", L"rel\\f.txt"},
        {L"C:", L"C:\\y", L"C:"},
    };
    for (const Case& c : relative)
        EXPECT_EQ(c.relative, SH::MakeRelativPath(c.path, c.base).Std()) << c.path << L" | " << c.base;

    struct Qualified
    {
        // Here the expected result is the last text. Only a leading ".\" or "..\" is resolved, so
        // "x.txt" comes back without the base.
        const wchar_t *relative, *base, *path;
    } qualified[] = {
        {L"..\\lib\\x.lib", L"C:\\work\\proj\\", L"C:\\work\\lib\\x.lib"},
        {L".\\a.txt", L"C:\\work", L"C:\\work\\a.txt"},
        {L"x.txt", L"C:\\work", L"x.txt"},
        {L"..\\..\\x", L"C:\\a", L"x"},
        {L"..\\..\\a.txt", L"C:\\Work\\Proj\\Sub", L"C:\\Work\\a.txt"},
        {L"..\\x\\..\\y", L"C:\\a\\b", L"C:\\a\\x\\..\\y"},
    };
    for (const Qualified& q : qualified)
        EXPECT_EQ(q.path, SH::MakeQualifiedPath(q.relative, q.base).Std()) << q.relative << L" | " << q.base;

    // A relative path made from a base resolves back against the same base.
    CString base = L"C:\\Work\\Proj\\Sub";
    // Path and base share C:\Work, so the step between is "..\Lib\x.lib", and climbing out of Sub
    // and Proj needs two levels: "..\..\Lib\x.lib".
    CString path = L"C:\\Work\\Lib\\x.lib";
    EXPECT_EQ(path.Std(), SH::MakeQualifiedPath(SH::MakeRelativPath(path, base), base).Std());
}

TEST(StringHelperPaths, ExePathIsFolderOfTheProgram)
{
    CString folder = SH::GetExePath(nullptr);
    ASSERT_FALSE(folder.IsEmpty());
    EXPECT_EQ(L'\\', folder.GetAt(folder.GetLength() - 1));
    wchar_t name[MAX_PATH] = {0};
    GetModuleFileNameW(nullptr, name, MAX_PATH);
    // Position 0 means that the folder is the beginning of the full module name.
    EXPECT_EQ(0, CString(name).Find(folder));
    EXPECT_EQ(L"core_tests.exe", SH::GetFileName(name).MakeLower().Std());
}
