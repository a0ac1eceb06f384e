/*
 * Drives the console run from a project file to the generated C text and CAN pages, and compares
 * the text with what the project window's model builds from the same file. Tests that generate
 * code first put a project into a temporary directory, then call Open, ReadSections and
 * GenerateCode in that order, because generation gives an empty text until the sections have been
 * read. Other tests cover refused files and the callback that hands out the unit's record. The
 * last one runs the J1939 slots at and just past their limit.
 */
#include "ConsoleProject.h"
#include "ProjectMainFrameModel.h"
#include "ProjectSections.h"
#include "StringHelper.h"
#include "SymbolContainer.h"
#include "ShellTestUtil.h"
#include <gtest/gtest.h>

using shelltest::WriteDemoProject;

TEST(ConsoleProject, ReadsTheSectionsAndGeneratesTheLogic)
{
    coretest::TempDir dir{L"kelmio console project"};
    CString path = dir.File(L"Demo.vdp");
    WriteDemoProject(path, 0x25, 0);
    CConsoleProject project;
    ASSERT_TRUE(project.Open(path));
    CONSOLECONFIG config;
    ASSERT_TRUE(project.ReadSections(config));
    EXPECT_EQ(2, config.nProgInterface);
    EXPECT_EQ(0x25, config.nProgId);
    EXPECT_EQ(0, config.nMemoryLayout);
    EXPECT_EQ(0, config.nCanProtocol);
    // the symbols know their local ids, as after loading in the window
    ASSERT_EQ(2, (int)project.GetSections().symbols.GetSize());
    EXPECT_EQ(6, project.GetSections().symbols[1]->GetLocalID());

    CONSOLE_ECUINFO ecu;
    DATAPAGE pages[2];
    // Both pages go in marked as unused, so the checks below can tell the page that was filled
    // from the one left alone.
    pages[0].nPageAddress = pages[1].nPageAddress = DATAPAGE_UNUSED;
    CStringArray alerts;
    CString code = project.GenerateCode(ecu, pages, alerts);
    EXPECT_EQ(0, (int)alerts.GetSize());
    EXPECT_EQ(0, code.Find(L"// CodeTimestamp:"));
    // the sink comes after what feeds it
    int counter = code.Find(L"Out_5 = Out_5 + 1;");
    int lamp = code.Find(L"Lit_6 = In_6 > 100;");
    EXPECT_GE(counter, 0) << code.ToNarrow();
    // Find gives -1 for a missing text, so this also fails when the lamp line is absent, not just
    // when it stands before the counter.
    EXPECT_GT(lamp, counter);
    EXPECT_GE(code.Find(L"In_6 \t= Out_5;"), 0);
    // programming over CAN: the standard CAN configuration page
    EXPECT_EQ(0xA000, pages[0].nPageAddress);
    ASSERT_NE(nullptr, pages[0].pBuffer);
    EXPECT_EQ(0x25, pages[0].pBuffer[0]); // the node
    EXPECT_EQ(DATAPAGE_UNUSED, pages[1].nPageAddress);
    project.Close();
    // The page buffers belong to the caller and outlive Close, which clears the project's own
    // state, so they are freed here.
    for (DATAPAGE& p : pages)
        p.Free();
    // closing writes nothing back
    CConsoleProject again;
    ASSERT_TRUE(again.Open(path));
    EXPECT_TRUE(again.ReadSections(config));
}

TEST(ConsoleProject, FilesThatAreNoProjectAreRefused)
{
    coretest::TempDir dir{L"kelmio console project"};
    coretest::WriteAll(dir.File(L"Text.vdp"), "this is no project file");
    CConsoleProject project;
    CONSOLECONFIG config;
    EXPECT_FALSE(project.Open(dir.File(L"Missing.vdp")));
    // ReadSections returns false before it copies a value into config, and m_bRead stays false for
    // the generation below.
    EXPECT_FALSE(project.ReadSections(config));
    EXPECT_FALSE(project.Open(dir.File(L"Text.vdp")));
    CStringArray alerts;
    DATAPAGE pages[2];
    // With nothing read, GenerateCode returns before it uses the pages, which is why they get no
    // address here.
    EXPECT_TRUE(project.GenerateCode(CONSOLE_ECUINFO(), pages, alerts).IsEmpty());
}

TEST(ConsoleProject, TheGenerationAsksForTheUnitsRecord)
{
    ECU_INFO record;
    record.bValid = 1;
    record.nWord0 = 0x05A0;
    record.nCanFirst = 0x14000;
    CProjectFile::CODEGEN_CONTEXT context;
    {
        // The inner block ends the life of gone before the callback runs. The lambda captured the
        // record by value; with a capture by reference the calls below would read a dead object.
        ECU_INFO gone = record;
        CConsoleProject::AttachEcuInfo(context, gone);
    }
    ASSERT_TRUE((bool)context.m_ReadEcuInfo);
    ECU_INFO asked;
    EXPECT_EQ(&asked, context.m_ReadEcuInfo(&asked));
    EXPECT_EQ(1, asked.bValid);
    EXPECT_EQ(0x05A0u, asked.nWord0);
    EXPECT_EQ(0x14000u, asked.nCanFirst);
    // A null target skips the copy and comes back as null.
    EXPECT_EQ(nullptr, context.m_ReadEcuInfo(nullptr));
}

// The project window's model generates the code the console run builds.
namespace {

// The C text without its time-stamp line.
CString WithoutTimestampLine(CString code)
{
    int start = code.Find(L"// CodeTimestamp:");
    if (start >= 0) {
        // The stamp goes together with its line break: with the stamp at 0 and the break at 30, 30
        // - 0 + 1 = 31 characters are deleted. Without a break, everything from the stamp on goes.
        int end = code.Find(L'\n', start);
        code.Delete(start, end < 0 ? code.GetLength() - start : end - start + 1);
    }
    return code;
}

// Keeps the lines the model reports, so that the test can require that there are none.
struct ModelOutputRecorder : IOutputSink
{
    CStringArray lines;
    void AddLine(const CString& line) override { lines.Add(line); }
};

} // namespace

TEST(ConsoleProject, TheProjectWindowsModelGeneratesTheSameCodeAndAsksTheUnitOnce)
{
    coretest::TempDir dir{L"kelmio_editors"};
    CString path = dir.File(L"Demo.vdp");
    WriteDemoProject(path, 0x25, 0);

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
    // The generation below works on the loaded sections, with the file already closed.
    file.Close();
    model.RebuildSymbolIndex();
    // The same number as the project's ProgID, which the console side hands over as m_nNodeId. The
    // two must agree for the texts to be comparable wherever the node enters the code.
    model.m_nGlobalProgId = 0x25;
    int asked = 0;
    ECU_INFO unit = ecu.record;
    // Counts its calls and answers with the record the console run was given, so both generations
    // see the same unit.
    model.m_ReadEcuInfo = [&](ECU_INFO* target) {
        ++asked;
        if (target)
            *target = unit;
        return target;
    };
    ModelOutputRecorder output;
    model.m_pOutput = &output;
    CString code;
    EXPECT_EQ(&code, &model.GenerateLogicCode(code));
    // The two runs may carry different stamps, so that line is cut from both texts before they are
    // compared.
    EXPECT_EQ(WithoutTimestampLine(expected), WithoutTimestampLine(code));
    EXPECT_EQ(0, (int)output.lines.GetSize());

    DATAPAGE pages[2];
    pages[0].nPageAddress = pages[1].nPageAddress = DATAPAGE_UNUSED;
    EXPECT_TRUE(model.GenerateCanConfig(pages));
    // The counter started before GenerateLogicCode, so zero here covers the logic generation as
    // well.
    EXPECT_EQ(0, asked) << "standard CAN pages need nothing of the unit";
    // The CANopen pages ask the unit once through the window's link.
    model.m_Project.config.CanProtocol = 1;
    pages[0].nPageAddress = pages[1].nPageAddress = DATAPAGE_UNUSED;
    model.GenerateCanConfig(pages);
    // The counter was not reset, so 1 is the total over all the model's generations in this test.
    EXPECT_EQ(1, asked);
}

// The console's generation of a J1939 file whose stored SDN pointer numbers
// are not the running ones (testdata/project/canpages/canpages_j1939.vdp,
// 54 variables) ties the variables to their running numbers, the slots the
// CAN pane's symbols address; a placed J1939 symbol whose slot the pages do
// not hold fails the generation with a message, and no pages are left.
TEST(ConsoleProject, J1939SymbolsAndPagesAgreeOnTheSlots)
{
    // 54 variables give the slots 0 to 53: the first and the last must generate, and 54 is the
    // first one past the end.
    const struct
    {
        int slot;
        bool generated;
    } cases[] = {{0, true}, {53, true}, {54, false}};
    CString fixture = CString(KELMIO_TESTDATA "/project/canpages/canpages_j1939.vdp");
    fixture.Replace(L'/', L'\\');
    for (const auto& k : cases) {
        SCOPED_TRACE(k.slot);
        coretest::TempDir dir{L"kelmio console j1939"};
        const CString path = dir.File(L"J1939.vdp");
        {
            // The fixture is loaded, extended by one symbol and saved under the temporary path, so
            // each case starts from the same source.
            CProjectSections sections;
            CProjectFile file;
            ASSERT_TRUE(file.Open(fixture, true));
            ASSERT_TRUE(sections.Load(file, false));
            file.Close();
            CSymbolContainer* symbol = new CSymbolContainer;
            symbol->SetName(L"Temp");
            symbol->AddOutputPort(L"Out", CSymbolContainer::PORT_INT);
            symbol->SetBodyCode(CStringHelper::Format(L"Out = os_SAEJ1939Pointer[%d]; \r\n", k.slot));
            CSymbolContainer::PROPERTY& marker = symbol->AddProperty();
            marker.Name = L"INTERN";
            marker.Desc = L"J1939_MSG";
            marker.Value = 1;
            // The four lists grow together, because ReadSections refuses a project whose list
            // lengths differ.
            sections.symbols.Add(symbol);
            sections.localIds.Add(7);
            sections.placements.Add(CProjectFile::SYMBOLPAGEREF());
            sections.portFlags.Add(new CProjectFile::PORTNEGATIONS);
            CProjectFile out;
            ASSERT_TRUE(out.Open(path, false));
            ASSERT_TRUE(sections.Save(out));
            out.Close();
        }
        CConsoleProject project;
        ASSERT_TRUE(project.Open(path));
        CONSOLECONFIG config;
        ASSERT_TRUE(project.ReadSections(config));
        // One symbol in total shows that the fixture brings none of its own, so the slot written
        // above is the one under test.
        ASSERT_EQ(1, (int)project.GetSections().symbols.GetSize());
        CONSOLE_ECUINFO ecu;
        DATAPAGE pages[2];
        pages[0].nPageAddress = pages[1].nPageAddress = DATAPAGE_UNUSED;
        CStringArray alerts;
        CString code = project.GenerateCode(ecu, pages, alerts);
        if (k.generated) {
            EXPECT_EQ(0, (int)alerts.GetSize());
            EXPECT_GE(code.Find(CStringHelper::Format(L"os_SAEJ1939Pointer[%d]", k.slot)), 0) << code.ToNarrow();
            ASSERT_NE(nullptr, pages[1].pBuffer);
            // The pointer words of the variable entries, gap entries
            // (0xFFFF) left out: the running numbers, in order.
            std::vector<int> pointers;
            // Each of the 160 entries takes four bytes from 0x1C0 on, so entry 1 starts at 0x1C4.
            // Its first two bytes are the pointer, low byte first: 0x35 0x00 gives 53.
            for (int s = 0; s < 160; ++s) {
                const BYTE* word = pages[1].pBuffer + 0x1C0 + 4 * s;
                int value = word[0] | (word[1] << 8);
                // A third byte of 0xFF also marks an entry to leave out, whatever its pointer
                // says.
                if (word[2] == 0xFF || value == 0xFFFF)
                    continue;
                pointers.push_back(value);
            }
            std::vector<int> running(54);
            for (int i = 0; i < 54; ++i)
                running[i] = i;
            // Comparing whole vectors checks count, order and values at once: a missing, doubled
            // or swapped pointer fails.
            EXPECT_EQ(running, pointers);
        } else {
            // The empty text is the failure signal, and the reason arrives through alerts.
            EXPECT_TRUE(code.IsEmpty());
            ASSERT_EQ(1, (int)alerts.GetSize());
            EXPECT_EQ(CString(L"Das J1939-Symbol \"Temp\" verwendet den Zeiger 54, den die CAN-Konfiguration keiner "
                              L"Variablen zuordnet. Bitte ziehen Sie das Symbol neu aus der CAN-Liste."),
                      alerts[0]);
            EXPECT_EQ(nullptr, pages[0].pBuffer);
            EXPECT_EQ(nullptr, pages[1].pBuffer);
        }
        project.Close();
        for (DATAPAGE& p : pages)
            p.Free();
    }
}
