// The logic memory layout through the project file: the three layouts keep
// their index over a save and a load, and older texts read as before.
#include "ProjectFile.h"
#include "ProjectSections.h"
#include "ProjectTestUtil.h"
#include "StringHelper.h"

using namespace projtest;

namespace {

bool SaveWithMemory(const CString& path, int memory)
{
    CProjectSections project;
    project.info.Name = L"Speicher";
    project.config.MemoryLayout = memory;
    CProjectFile file;
    if (!file.Open(path, false))
        return false;
    return project.Save(file);
}

CString StoredMemoryText(const CString& path)
{
    CProjectFile file;
    if (!file.Open(path, true) || !file.SQL(L"select Value from tPrivate where Item = 'P_CONF_MEMORY'") ||
        !file.HasData())
        return L"<none>";
    return file.GetField(L"Value");
}

} // namespace

TEST(ProjectFileMemory, EveryLayoutSurvivesSaveAndLoad)
{
    struct CASE
    {
        int index;
        const wchar_t* text;
    } cases[] = {{0, L"0x4c00"}, {1, L"0x5c00"}, {2, L"0x6000"}};
    TempDir dir;
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.index);
        CString path = dir.File(CStringHelper::Format(L"memory%d.vdp", c.index));
        ASSERT_TRUE(SaveWithMemory(path, c.index));
        EXPECT_EQ(CString(c.text), StoredMemoryText(path));
        CProjectSections loaded;
        CProjectFile file;
        ASSERT_TRUE(file.Open(path, true));
        ASSERT_TRUE(loaded.Load(file));
        EXPECT_EQ(c.index, loaded.config.MemoryLayout);
    }
}

// Database prompts are counted, not shown.
class ProjectFileMemoryText : public PromptCountingTest
{
};

TEST_F(ProjectFileMemoryText, TextsReadAsTheirLayout)
{
    // Only the exact texts name a layout; anything else is the default 1.
    struct CASE
    {
        const wchar_t* text;
        int index;
    } cases[] = {{L"0x4c00", 0}, {L"0x5c00", 1}, {L"0x6000", 2}, {L"0x4C00", 1}, {L"0x6000 ", 1}, {L"1", 1}};
    int n = 0;
    for (const CASE& c : cases) {
        SCOPED_TRACE(CString(c.text).ToNarrow(CP_UTF8));
        CString path = m_Dir.File(CStringHelper::Format(L"text%d.vdp", n++));
        {
            CProjectFile file;
            ASSERT_TRUE(file.Open(path, false));
            ASSERT_TRUE(file.SQL(CStringHelper::Format(
                L"insert into tPrivate (Item, Value) values ('P_CONF_MEMORY', '%s')", c.text)));
        }
        CProjectFile file;
        ASSERT_TRUE(file.Open(path, true));
        CProjectFile::PROJECTCONFIG config;
        ASSERT_TRUE(file.ReadConfig(config));
        EXPECT_EQ(c.index, config.MemoryLayout);
    }
    EXPECT_EQ(0, g_nPrompts);
}

// Three projects with the layouts 0, 1 and 2 for the reader on the Linux
// side (KELMIO_MEMORY_SAMPLE: the folder).
TEST(ProjectMemorySample, Write)
{
    wchar_t folder[MAX_PATH] = {};
    if (!GetEnvironmentVariableW(L"KELMIO_MEMORY_SAMPLE", folder, MAX_PATH))
        GTEST_SKIP() << "KELMIO_MEMORY_SAMPLE not set";
    for (int index = 0; index < 3; ++index) {
        CString path = CString(folder) + CStringHelper::Format(L"\\memory%d.vdp", index);
        DeleteFileW(path);
        ASSERT_TRUE(SaveWithMemory(path, index));
    }
}
