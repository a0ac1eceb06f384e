#include <gtest/gtest.h>
#include "ConsoleProject.h"
#include "EcuRecords.h"
#include "ProjectMainFrameModel.h"
#include "ShellTestUtil.h"

namespace {

// The C text without its time-stamp line.
CString WithoutTimestamp(CString code)
{
    int start = code.Find(L"// CodeTimestamp:");
    if (start >= 0) {
        int end = code.Find(L'\n', start);
        code.Delete(start, end < 0 ? code.GetLength() - start : end - start + 1);
    }
    return code;
}

struct Recorder : IOutputSink
{
    CStringArray lines;
    void AddLine(const CString& line) override { lines.Add(line); }
};

} // namespace

TEST(ProjectModelGenerate, GivesTheConsoleBuildsCodeAndAsksTheUnitOnce)
{
    coretest::TempDir dir{L"kelmio_editors"};
    CString path = dir.File(L"Demo.vdp");
    shelltest::WriteDemoProject(path, 0x25, 0);

    CConsoleProject console;
    ASSERT_TRUE(console.Open(path));
    CONSOLECONFIG config;
    ASSERT_TRUE(console.ReadSections(config));
    CONSOLE_ECUINFO ecu;
    DATAPAGE consolePages[2];
    consolePages[0].nPageAddress = consolePages[1].nPageAddress = DATAPAGE_UNUSED;
    CStringArray alerts;
    CString expected = console.GenerateCode(ecu, consolePages, alerts);
    ASSERT_FALSE(expected.IsEmpty());

    CProjectMainFrameModel model;
    CProjectFile file;
    ASSERT_TRUE(file.Open(path, true));
    ASSERT_TRUE(model.m_Project.Load(file));
    file.Close();
    model.RebuildSymbolIndex();
    model.m_nGlobalProgId = 0x25;
    int asked = 0;
    ECU_INFO unit = ecu.record;
    model.m_ReadEcuInfo = [&](ECU_INFO* target) {
        ++asked;
        if (target)
            *target = unit;
        return target;
    };
    Recorder output;
    model.m_pOutput = &output;
    CString code;
    EXPECT_EQ(&code, &model.GenerateLogicCode(code));
    EXPECT_EQ(WithoutTimestamp(expected), WithoutTimestamp(code));
    EXPECT_EQ(0, (int)output.lines.GetSize());

    DATAPAGE pages[2];
    pages[0].nPageAddress = pages[1].nPageAddress = DATAPAGE_UNUSED;
    EXPECT_TRUE(model.GenerateCanConfig(pages));
    EXPECT_EQ(0, asked) << "standard CAN pages need nothing of the unit";
    // The CANopen pages ask the unit once through the window's link.
    model.m_Project.config.CanProtocol = 1;
    pages[0].nPageAddress = pages[1].nPageAddress = DATAPAGE_UNUSED;
    model.GenerateCanConfig(pages);
    EXPECT_EQ(1, asked);
}

TEST(ProjectModelGenerate, AGeneratorAlertArrivesAsOutputLines)
{
    CProjectMainFrameModel model;
    model.m_Project.config.ProgInterface = 2;
    model.m_Project.config.CanProtocol = 2;
    for (int i = 0; i < 300; ++i) {
        auto* pgn = new CProjectFile::SAEJ1939::SAEJ1939_PGN();
        pgn->PGN = 0xFF00 + i;
        pgn->DataSize = 8;
        pgn->bTX = (i & 1) != 0;
        model.m_Project.j1939.PGNs.Add(pgn);
    }
    Recorder output;
    model.m_pOutput = &output;
    DATAPAGE pages[2];
    pages[0].nPageAddress = pages[1].nPageAddress = DATAPAGE_UNUSED;
    model.GenerateCanConfig(pages);
    bool alert = false;
    for (int i = 0; i < output.lines.GetSize(); ++i)
        alert = alert || output.lines[i].Find(L"ALERT") >= 0;
    EXPECT_TRUE(alert) << output.lines.GetSize();
}
