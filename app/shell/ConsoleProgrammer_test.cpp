/*
 * Drives whole console runs against a fake unit link and checks the printed lines, the pages
 * written and the exit code. ConsoleRun hands the fakes to the application object; a test sets
 * their fields, calls Go with a file and then reads what they recorded. Project runs pass through
 * the build as well, and the resulting image holds the source text packed as instructions, so
 * written pages can be compared with the code. Tests that clear the project pointer use the
 * program's own project model in place of the fake one.
 */
#include "ImageFiles.h"
#include "MFCApplication1App.h"
#include "QorFileDB.h"
#include "ShellTestUtil.h"
#include <shlobj.h>
#include <gtest/gtest.h>

using shelltest::BuildSetup;
using shelltest::LineRecorder;

namespace
{
// One recorded WritePages call. Memory bank and bootloader protection have no field because
// FakeLink checks them during the call.
struct WRITE
{
    int address;
    // A copy made during the call, since the programmer frees its page buffers after writing;
    // empty when the pointer was null.
    std::vector<BYTE> data;
    bool finish;
    BYTE command;
    int number, count;
    bool leaveOs;
};

// The ECU link as the console programmer sees it; failWrite names the call
// (from 1) that fails.
class FakeLink : public IConsoleLink
{
public:
    bool openOk = true;
    // Zero makes no write fail, because the count it is compared with is at least 1 by then.
    int failWrite = 0;
    CONSOLE_ECUINFO ecu;
    std::vector<WRITE> writes;
    CString libraryPath;
    CONSOLECONFIG config;
    // Stays true after the first close even if the adapter is opened again; the present state is
    // in open.
    bool closed = false;
    CProcessorTypeArray types;
    // Takes the program's own processor table, so the default flag page and the page size in these
    // runs are the real ones.
    FakeLink() { InitProcessorTypes(types); }

    void SetLibraryPath(CString path) override { libraryPath = path; }
    bool OpenAdapter() override
    {
        open = openOk;
        return openOk;
    }
    void CloseAdapter() override
    {
        closed = true;
        open = false;
    }
    void SetConfig(const CONSOLECONFIG& c) override { config = c; }
    CONSOLE_ECUINFO ReadEcuInfo() override
    {
        // Noted at the time of the call, so a test can tell how often the unit was asked and
        // whether the adapter was open then.
        readsWhileOpen.push_back(open);
        return ecu;
    }
    bool open = false;
    std::vector<bool> readsWhileOpen;
    // The index goes straight to the table; the programmer asks for 0 and PROCESORTYPE_DEFAULT.
    const PROCESORTYPE& GetProcessorType(int index) override { return types[index]; }
    bool WritePages(int address, BYTE* data, bool finish, BYTE command, int number, int count, bool leaveOs, int bank,
                    bool protect) override
    {
        // The preparation, the image pages and the CAN pages are all written to bank 0 with the
        // bootloader protected, so the check sits here for every test.
        EXPECT_EQ(0, bank);
        EXPECT_TRUE(protect);
        // Reads 2048 bytes from the buffer, so a page handed in must be at least that long.
        writes.push_back({address, data ? std::vector<BYTE>(data, data + 2048) : std::vector<BYTE>(), finish, command,
                          number, count, leaveOs});
        // The call is recorded before its result is worked out, so writes.size() is its number
        // counted from 1. With failWrite 3 two calls succeed and the third fails, yet three are in
        // the list.
        return (int)writes.size() != failWrite && (int)writes.size() != twiceAt && data != nullptr;
    }
    // Gives 6 while the write numbered twiceAt is the latest one, otherwise 5. GetErrorText
    // follows the same condition, so code and text in a FAIL line belong together.
    int GetErrorCode() override { return twiceAt && (int)writes.size() == twiceAt ? 6 : 5; }
    CString GetErrorText() override
    {
        return twiceAt && (int)writes.size() == twiceAt ? L"RECEIVED nonexpected answer" : L"RECEIVED timeout";
    }
    // A second unit answers: the information read (twiceAt 0 with
    // twiceInfo), or the write of that number (from 1), which then fails.
    bool twiceInfo = false;
    int twiceAt = 0;
    bool AnsweredTwice() override
    {
        // A nonzero twiceAt overrides twiceInfo. With twiceAt 1 the answer after the information
        // read is false, as nothing has been written yet, and true right after the first write, so
        // the run gets as far as the preparation.
        return twiceAt ? (int)writes.size() == twiceAt : twiceInfo && writes.empty();
    }
};

// A project with fixed code and up to two CAN pages, so that a test knows beforehand which bytes
// must reach the unit.
class FakeProject : public IConsoleProject
{
public:
    bool openOk = true;
    // This text goes through the compile step; a test puts an #error line here to make the build
    // fail.
    std::string code = "int main(void)\r\n{\r\n    return 1;\r\n}\r\n";
    // 0 links against the standard definition, 1 against the CanOpen one, which places the logic
    // at 0x10400.
    int protocol = 0;
    bool canPage = true;
    bool secondCanPage = false; // the two pages of a CANopen or SAE J1939 configuration
    bool closed = false;
    bool Open(CString) override { return openOk; }
    // Sets no ProgID, so the configuration keeps its default; the second-unit test finds it as 254
    // in the message.
    bool ReadSections(CONSOLECONFIG& config) override
    {
        config.nProgInterface = 2;
        config.nCanProtocol = protocol;
        return true;
    }
    CONSOLE_ECUINFO given;
    // The pages belong to the application, which frees them when the project run ends, so the fake
    // allocates them and keeps no pointer.
    CString GenerateCode(const CONSOLE_ECUINFO& ecu, DATAPAGE pages[2], CStringArray&) override
    {
        given = ecu;
        if (canPage) {
            // This address counts only while the unit told no CAN range; otherwise the programmer
            // works out the place from the start of the range.
            pages[0].nPageAddress = secondCanPage ? 0x14000 : 0xA000;
            pages[0].Allocate(2048);
            pages[0].pBuffer[0] = 0x42;
        }
        if (canPage && secondCanPage) {
            // A page of 2048 bytes spans 0x400 addresses, two bytes to an address, so the second
            // page follows the first at 0x14400.
            pages[1].nPageAddress = 0x14400;
            pages[1].Allocate(2048);
            pages[1].pBuffer[0] = 0x43;
        }
        return CString(code.c_str());
    }
    void Close() override { closed = true; }
};

// The members are destroyed in reverse order, so app, being last, goes before the recorder and the
// fakes it points to. Keep it last.
struct ConsoleRun
{
    BuildSetup setup;
    LineRecorder lines;
    FakeLink link;
    FakeProject project;
    CMFCApplication1App app;
    ConsoleRun()
    {
        app.m_pConsoleCapture = &lines;
        app.m_pConsoleLink = &link;
        app.m_pConsoleProject = &project;
    }
    int Go(const CString& file)
    {
        app.m_strOpenFile = file;
        app.m_Flags |= APPFLAG_PROG;
        app.RunConsoleProgrammer();
        // RunConsoleProgrammer returns nothing; the code it left in the application comes out
        // here, as it does at the end of the program.
        return app.ExitInstance();
    }
    // An Intel HEX image with the given pages, each page's first byte its index.
    CString Image(LPCWSTR name, const std::vector<int>& pages)
    {
        std::string hex;
        for (size_t i = 0; i < pages.size(); ++i) {
            // The file counts bytes, two for each address of the unit: page 0x5C00 lies at byte
            // 0xB800.
            int byte = pages[i] * 2;
            char rec[64];
            // An extended address record carries the upper 16 bits of the byte address, and its
            // checksum is the negated sum of its bytes. For 0xB800 the upper half is 0, the sum 2
            // + 4 = 6 and the checksum FA.
            int sum = 2 + 4 + ((byte >> 24) & 0xFF) + ((byte >> 16) & 0xFF);
            snprintf(rec, sizeof rec, ":02000004%04X%02X\r\n", (byte >> 16) & 0xFFFF, (-sum) & 0xFF);
            hex += rec;
            // A data record of a single byte, the page's index counted from 1. For the first page
            // at 0xB800 the sum is 1 + B8 + 0 + 1 = BA, the checksum 46 and the record
            // :01B800000146.
            sum = 1 + ((byte >> 8) & 0xFF) + (byte & 0xFF) + (int)(i + 1);
            snprintf(rec, sizeof rec, ":01%04X00%02X%02X\r\n", byte & 0xFFFF, (int)(i + 1), (-sum) & 0xFF);
            hex += rec;
        }
        hex += ":00000001FF\r\n";
        CString path = setup.work.File(name);
        coretest::WriteAll(path, hex);
        return path;
    }
};

const std::wstring kBanner = L"Kelmio programmer V 0.0.0.0";
} // namespace

// Each block has its own ConsoleRun, because printed lines, writes and the exit code stay in the
// objects after a run.
TEST(ConsoleProgrammer, StoppingFailuresHaveTheirOwnExitCodes)
{
    {
        ConsoleRun r;
        // The file is looked for before its type is judged, so a missing file with a known
        // extension ends with 244 and not with a type error.
        EXPECT_EQ(EXIT_MISSING_FILE, r.Go(r.setup.work.File(L"none.hex")));
        EXPECT_EQ(std::vector<std::wstring>({kBanner, L"... missing or inaccessable hex-file!", L"EXIT-CODE: 244"}),
                  r.lines.Lines());
    }
    {
        ConsoleRun r;
        coretest::WriteAll(r.setup.work.File(L"notes.txt"), "x");
        EXPECT_EQ(EXIT_UNSUPPORTED_TYPE, r.Go(r.setup.work.File(L"notes.txt")));
        EXPECT_EQ(std::vector<std::wstring>({kBanner, L"... unsupported file type", L"EXIT-CODE: 245"}), r.lines.Lines());
    }
    {
        ConsoleRun r;
        // The line about reading the ECU information is printed before the adapter is opened, so
        // it appears even though no unit is asked.
        r.link.openOk = false;
        EXPECT_EQ(241, r.Go(r.Image(L"a.hex", {0x5C00})));
        EXPECT_EQ(std::vector<std::wstring>({kBanner, L"... open comunication interface and initialize tranceiver",
                                             L"... reading ECU information",
                                             L"Error: Failed to open programming interface (HW)", L"EXIT-CODE: 241"}),
                  r.lines.Lines());
    }
    {
        ConsoleRun r;
        // An empty shared path stops the run before the adapter is opened. The code 241 is the
        // same as for an adapter that fails; the printed line tells the two apart.
        CMFCApplication1Dlg().WriteRegistryValue(L"SharedPath", L"");
        EXPECT_EQ(241, r.Go(r.Image(L"a.hex", {0x5C00})));
        EXPECT_TRUE(r.lines.Has(L"Error: Kelmio shared path not set"));
        EXPECT_TRUE(r.link.writes.empty());
    }
    {
        // a CEP file yields no pages
        ConsoleRun r;
        // CEP is among the types flashed directly, so the run opens the adapter and reads the
        // file, and stops when no page comes out of it.
        coretest::WriteAll(r.setup.work.File(L"can.cep"), "x");
        EXPECT_EQ(EXIT_NO_PAGES, r.Go(r.setup.work.File(L"can.cep")));
        EXPECT_TRUE(r.lines.Has(L"... read HEX-FILE"));
        EXPECT_TRUE(r.link.closed);
    }
}

TEST(ConsoleProgrammer, ImagePagesAreWrittenOneTransferEach)
{
    ConsoleRun r;
    // Without this a directly flashed file is sent to ProgID 254.
    r.app.m_nSetProgId = 25;
    // the bootloader page and one below 0x4C00 are not written from a HEX image
    EXPECT_EQ(0, r.Go(r.Image(L"logic.HEX", {0x400, 0x4800, 0x5C00, 0x6000, 0x9400})));
    // The list ends with OK and no EXIT-CODE line, since that line is printed by I_Stop, which a
    // successful run doesn't call. There is no CAN step either, as a plain image brings no CAN
    // pages.
    EXPECT_EQ(std::vector<std::wstring>({kBanner, L"... open comunication interface and initialize tranceiver",
                                         L"... reading ECU information", L"... read HEX-FILE",
                                         L"Preparing ECU, clearing logik OK flags.", L"flash page 1/3", L"OK",
                                         L"flash page 2/3", L"OK", L"flash page 3/3", L"OK"}),
              r.lines.Lines());
    ASSERT_EQ(4u, r.link.writes.size());
    // preparation: an erased page at the default logic-flag page
    EXPECT_EQ(0x9400, r.link.writes[0].address);
    EXPECT_EQ(0, r.link.writes[0].command);
    EXPECT_EQ(1, r.link.writes[0].number);
    EXPECT_EQ(2, r.link.writes[0].count);
    // Byte 3 is the fourth byte of an instruction and is 0 even in an erased page; byte 4 starts
    // the next instruction and is 0xFF.
    EXPECT_EQ(0x00, r.link.writes[0].data[3]);
    EXPECT_EQ(0xFF, r.link.writes[0].data[4]);
    const int pages[] = {0x5C00, 0x6000, 0x9400};
    for (int i = 0; i < 3; ++i) {
        const WRITE& w = r.link.writes[(size_t)i + 1];
        EXPECT_EQ(pages[i], w.address);
        EXPECT_EQ('z', w.command);
        EXPECT_EQ(i + 1, w.number);
        EXPECT_EQ(3, w.count);
        EXPECT_TRUE(w.finish && w.leaveOs);
        // The image numbers its pages from 1, and pages 1 and 2 (0x400 and 0x4800) were dropped,
        // so the first page written carries a 3.
        EXPECT_EQ(i + 3, w.data[0]); // the image's own byte
    }
    EXPECT_EQ(2, r.link.config.nProgInterface);
    // Layout 1 is what a directly flashed file gets unless APPFLAG_OLDLOGIC is set, which makes it
    // 0.
    EXPECT_EQ(1, r.link.config.nMemoryLayout);
    EXPECT_EQ(25, r.link.config.nProgId);
    // The programmer adds the backslash after the shared folder itself before it appends the
    // library folder.
    EXPECT_STREQ((LPCTSTR)(r.setup.shared.Path() + L"\\CADLL\\"), (LPCTSTR)r.link.libraryPath);
}

TEST(ConsoleProgrammer, FailedWritesEndWith243Or111)
{
    {
        ConsoleRun r;
        // Write 1 is the preparation, so image page 2 is write 3.
        r.link.failWrite = 3; // the second image page
        EXPECT_EQ(243, r.Go(r.Image(L"logic.hex", {0x5C00, 0x6000, 0x6400})));
        std::vector<std::wstring> l = r.lines.Lines();
        EXPECT_EQ(std::vector<std::wstring>({L"flash page 1/3", L"OK", L"flash page 2/3",
                                             L"FAIL: Errorcode 5: RECEIVED timeout", L"EXIT-CODE: 243"}),
                  std::vector<std::wstring>(l.end() - 5, l.end()));
        // The loop ends at the first failure: the failed write is the third one recorded, and page
        // 0x6400 is not tried.
        EXPECT_EQ(3u, r.link.writes.size());
    }
    {
        // OSW keeps the pages below 0x4C00; the unit's range places the flag page
        ConsoleRun r;
        r.link.failWrite = 1;
        r.link.ecu.bValid = true;
        // The flag page is the one that holds the end of the logic range: 0x97FF & ~0x3FF =
        // 0x9400.
        r.link.ecu.nLogicRangeEnd = 0x97FF;
        EXPECT_EQ(111, r.Go(r.Image(L"os.osw", {0x1800, 0x5C00})));
        // A failed preparation sets the code 111 directly and not through I_Stop, so the FAIL line
        // is the last one and no EXIT-CODE line follows.
        EXPECT_EQ(L"FAIL: Errorcode 5: RECEIVED timeout", r.lines.Lines().back());
        ASSERT_EQ(1u, r.link.writes.size());
        EXPECT_EQ(0x9400, r.link.writes[0].address);
    }
}

TEST(ConsoleProgrammer, AProjectIsBuiltWithTheStandInsAndFlashed)
{
    ConsoleRun r;
    // The file just has to exist with the right extension; the fake project doesn't read it.
    coretest::WriteAll(r.setup.work.File(L"Demo.vdp"), "project");
    r.project.protocol = 0;
    EXPECT_EQ(0, r.Go(r.setup.work.File(L"Demo.vdp"))) << r.lines.Dump();
    std::vector<std::wstring> l = r.lines.Lines();
    EXPECT_EQ(kBanner, l[0]);
    EXPECT_EQ(L"... open project: " + std::wstring((LPCTSTR)r.setup.work.File(L"Demo.vdp")), l[1]);
    EXPECT_EQ(L"... import project data", l[2]);
    EXPECT_EQ(L"... compiling code", l[3]);
    EXPECT_TRUE(r.lines.Has(L"Linking against standard definition...")) << r.lines.Dump();
    for (const wchar_t* line : {L"*** SUCCESS. ***", L"Preparing ECU, clearing logik OK flags.", L"flash page 1/1",
                                L"Flash CAN-Eprom"})
        EXPECT_TRUE(r.lines.Has(line)) << line << "\n" << r.lines.Dump();
    EXPECT_EQ(L"OK", l.back());
    // preparation, the one image page, the CAN page
    ASSERT_EQ(3u, r.link.writes.size()) << r.lines.Dump();
    EXPECT_EQ(0x5C00, r.link.writes[1].address);
    // The code packed as it should stand in the image. The comparison covers its length and leaves
    // the rest of the page aside.
    std::vector<BYTE> want = shelltest::PackedCode(r.project.code);
    EXPECT_EQ(want, std::vector<BYTE>(r.link.writes[1].data.begin(), r.link.writes[1].data.begin() + want.size()));
    // The unit told no ranges here, so the CAN page goes to the address the project gave it.
    EXPECT_EQ(0xA000, r.link.writes[2].address);
    EXPECT_EQ('y', r.link.writes[2].command);
    EXPECT_EQ(0x42, r.link.writes[2].data[0]);
    EXPECT_TRUE(r.project.closed);
    // The build's output is copied to the run's temporary image and then deleted, so it must be
    // gone after the run.
    EXPECT_FALSE(CXFile::Exists(r.setup.work.File(L"CompiledLogic.kmw")));
    EXPECT_TRUE(r.app.m_bFlashResult);
}

TEST(ConsoleProgrammer, ACanOpenProjectLinksAndFlashesItsOwnRange)
{
    ConsoleRun r;
    coretest::WriteAll(r.setup.work.File(L"Demo.vdp"), "project");
    r.project.protocol = 1;
    // Without a CAN page two writes remain, the preparation and one image page, and the CAN step
    // is skipped along with its heading line.
    r.project.canPage = false;
    EXPECT_EQ(0, r.Go(r.setup.work.File(L"Demo.vdp"))) << r.lines.Dump();
    EXPECT_TRUE(r.lines.Has(L"Linking against CanOpen definition...")) << r.lines.Dump();
    ASSERT_EQ(2u, r.link.writes.size()) << r.lines.Dump();
    // With protocol 1 the programmer loads the image from 0x10400 up to 0x14000; the default limit
    // of 0xAFFF would leave this page out.
    EXPECT_EQ(0x10400, r.link.writes[1].address);
    EXPECT_EQ(1, r.link.config.nCanProtocol);
    EXPECT_FALSE(r.lines.Has(L"Flash CAN-Eprom"));
}

TEST(ConsoleProgrammer, ProjectFailuresStopBeforeFlashing)
{
    {
        ConsoleRun r;
        coretest::WriteAll(r.setup.work.File(L"Demo.vdp"), "project");
        // An image left by an earlier build must not be taken for the result when the new build
        // fails.
        coretest::WriteAll(r.setup.work.File(L"CompiledLogic.kmw"), "older image");
        r.project.code = "#error broken\r\n";
        EXPECT_EQ(EXIT_BUILD_FAILED, r.Go(r.setup.work.File(L"Demo.vdp")));
        // The EXIT-CODE line comes last, so the failure stands one line before it.
        EXPECT_EQ(L"... FAILED", r.lines.Lines()[r.lines.Lines().size() - 2]) << r.lines.Dump();
        EXPECT_TRUE(r.link.writes.empty());
    }
    {
        ConsoleRun r;
        coretest::WriteAll(r.setup.work.File(L"Demo.vdp"), "project");
        r.project.openOk = false;
        EXPECT_EQ(EXIT_PROJECT_FAILED, r.Go(r.setup.work.File(L"Demo.vdp")));
        EXPECT_TRUE(r.lines.Has(L"... FAILED"));
    }
    {
        ConsoleRun r;
        coretest::WriteAll(r.setup.work.File(L"Demo.vdp"), "project");
        // The compiler is looked for before the project's sections are read, so its absence is
        // reported with a code of its own.
        r.setup.HideCompiler();
        EXPECT_EQ(EXIT_NO_COMPILER, r.Go(r.setup.work.File(L"Demo.vdp")));
        EXPECT_TRUE(r.lines.Has(L"...No compiler installed/found"));
    }
}

TEST(ConsoleProgrammer, TheProjectModelOfTheProgramGeneratesWhatIsFlashed)
{
    ConsoleRun r;
    // With a null pointer the run creates its own CConsoleProject, while the link is still the
    // fake one.
    r.app.m_pConsoleProject = nullptr; // the program's own
    CString path = r.setup.work.File(L"Demo project.vdp");
    shelltest::WriteDemoProject(path);
    EXPECT_EQ(0, r.Go(path)) << r.lines.Dump();
    // the project's configuration reaches the link
    EXPECT_EQ(5, r.link.config.nProgId);
    EXPECT_EQ(2, r.link.config.nProgInterface);
    EXPECT_EQ(1, r.link.config.nMemoryLayout);
    // How many image pages there are depends on the length of the generated code, so just a lower
    // limit is checked. It must hold before the writes are indexed below.
    ASSERT_GE(r.link.writes.size(), 2u) << r.lines.Dump();
    EXPECT_EQ(0x5C00, r.link.writes[1].address);
    // the image pages hold the generated code, packed as instructions
    std::string text;
    // Starts at 1 to pass over the preparation. Of every four bytes the first three are text and
    // the fourth is filler. The CAN page's bytes end up behind the code, where they don't disturb
    // the searches.
    for (size_t w = 1; w < r.link.writes.size(); ++w)
        for (size_t i = 0; i < r.link.writes[w].data.size(); ++i)
            if (i % 4 != 3)
                text.push_back((char)r.link.writes[w].data[i]);
    EXPECT_EQ(0u, text.find("// CodeTimestamp:")) << text.substr(0, 40);
    EXPECT_NE(std::string::npos, text.find("Out_5 = Out_5 + 1;"));
    // The run switches its open file to the temporary image and deletes that one afterwards; the
    // project file must survive.
    EXPECT_TRUE(CXFile::Exists(path));
    // the CAN configuration page comes last, at the unit's default place
    EXPECT_EQ(0xA000, r.link.writes.back().address);
    EXPECT_EQ('y', r.link.writes.back().command);
    EXPECT_EQ(5, r.link.writes.back().data[0]);
}

TEST(ConsoleProgrammer, ADatabaseErrorIsALineNotABox)
{
    ConsoleRun r;
    r.app.m_pConsoleProject = nullptr;
    // a text database with the project's first table only: the next
    // section's statement fails, which the window would show in a box
    CString path = r.setup.work.File(L"Partial.vdp");
    {
        // The block closes and destroys the database before the run opens the same file.
        CQorFileDB db;
        ASSERT_TRUE(db.CreateDB(path));
        ASSERT_TRUE(db.OpenDB(path));
        ASSERT_TRUE(db.SQL(L"create table tPrivate rows ID number primary_key, Item text, Value text"));
        ASSERT_TRUE(db.SQL(L"commit"));
        db.CloseDB();
    }
    EXPECT_EQ(EXIT_PROJECT_FAILED, r.Go(path)) << r.lines.Dump();
    std::vector<std::wstring> l = r.lines.Lines();
    ASSERT_GE(l.size(), 5u);
    EXPECT_EQ(L"... import project data", l[2]);
    // The console's prompt handler puts ERROR: before the library's text, and the line comes out
    // before the run reports its own failure.
    EXPECT_EQ(0u, l[3].find(L"ERROR: ")) << r.lines.Dump();
    EXPECT_EQ(L"... FAILED", l[l.size() - 2]);
    EXPECT_EQ(L"EXIT-CODE: 246", l.back());
    EXPECT_TRUE(r.link.writes.empty());
}

TEST(ConsoleProgrammer, AGenerationFailureIsPrintedWithItsReason)
{
    ConsoleRun r;
    r.app.m_pConsoleProject = nullptr;
    CString path = r.setup.work.File(L"Broken.vdp");
    // The last argument is the text that makes the generation refuse the project.
    shelltest::WriteDemoProject(path, 5, 1, L"<html>");
    EXPECT_EQ(EXIT_PROJECT_FAILED, r.Go(path)) << r.lines.Dump();
    std::vector<std::wstring> l = r.lines.Lines();
    // Banner, open, import, reason, FAILED and exit code: exactly six lines, so the reason is
    // printed once and the compile step isn't reached.
    ASSERT_EQ(6u, l.size()) << r.lines.Dump();
    EXPECT_EQ(0u, l[3].find(L"ERROR: ")) << r.lines.Dump();
    EXPECT_NE(std::wstring::npos, l[3].find(L"begins with \"<\""));
    EXPECT_EQ(L"... FAILED", l[4]);
    EXPECT_EQ(L"EXIT-CODE: 246", l[5]);
    EXPECT_TRUE(r.link.writes.empty());
}

TEST(ConsoleProgrammer, AnotherRunsTemporaryImageIsLeftAlone)
{
    // the image another console run has just built lies in the documents
    // folder under the fixed name of older versions
    wchar_t documents[MAX_PATH] = {};
    ASSERT_TRUE(SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_PERSONAL | CSIDL_FLAG_CREATE, nullptr, 0, documents)));
    CString other = CString(documents) + L"\\kmhfp1.hex";
    coretest::WriteAll(other, ":00000001FF\r\n");
    ConsoleRun r;
    r.app.m_pConsoleProject = nullptr;
    CString path = r.setup.work.File(L"Demo.vdp");
    shelltest::WriteDemoProject(path);
    EXPECT_EQ(0, r.Go(path)) << r.lines.Dump();
    // Unchanged content shows that the run neither built into this file nor deleted it.
    EXPECT_EQ(":00000001FF\r\n", coretest::ReadAll(other));
    CXFile::Delete(other);
    // the run's own image is gone afterwards
    CString own;
    // Puts the name together as the run does: the prefix, the process id and the extension, in the
    // documents folder.
    own.Format(L"%s\\kmhfp%lu.hex", documents, GetCurrentProcessId());
    EXPECT_FALSE(CXFile::Exists(own));
}

TEST(ConsoleProgrammer, TheUnitsRecordReachesTheCodeGeneration)
{
    // The unit is asked while the adapter is open, and the generation gets
    // the whole record it gave.
    ConsoleRun r;
    coretest::WriteAll(r.setup.work.File(L"Demo.vdp"), "project");
    r.link.ecu.bValid = true;
    r.link.ecu.record.bValid = 1;
    r.link.ecu.record.bReadInfoWords = 1;
    r.link.ecu.record.nWord0 = 0x05C0;
    r.link.ecu.record.nSerialNumber = 74565;
    r.link.ecu.nCanRangeStart = 0xA000;
    // The range 0xA000 to 0xA3FF holds one page, just enough for the single CAN page of the fake
    // project, so the run isn't stopped by the range check.
    r.link.ecu.nCanRangeEnd = 0xA3FF;
    r.link.ecu.nLogicRangeEnd = 0x97FF;
    EXPECT_EQ(0, r.Go(r.setup.work.File(L"Demo.vdp"))) << r.lines.Dump();
    // The unit is asked twice, first for the code generation and then by the flash step, which
    // opens the adapter anew.
    ASSERT_EQ(2u, r.link.readsWhileOpen.size());
    EXPECT_TRUE(r.link.readsWhileOpen[0]);
    EXPECT_TRUE(r.project.given.bValid);
    EXPECT_EQ(1, r.project.given.record.bValid);
    EXPECT_EQ(0x05C0u, r.project.given.record.nWord0);
    EXPECT_EQ(74565u, r.project.given.record.nSerialNumber);

    // An adapter that does not open: the generation goes on with an
    // invalid record, the flash step reports the adapter.
    ConsoleRun closed;
    coretest::WriteAll(closed.setup.work.File(L"Demo.vdp"), "project");
    closed.link.openOk = false;
    // The link would give a valid record if it were asked, so the invalid one checked below shows
    // that the generation ran without the unit's answer.
    closed.link.ecu = r.link.ecu;
    // The project is still generated and built; 241 comes from the flash step, which can't do
    // without the adapter.
    EXPECT_EQ(241, closed.Go(closed.setup.work.File(L"Demo.vdp")));
    EXPECT_TRUE(closed.link.readsWhileOpen.empty());
    EXPECT_EQ(0, closed.project.given.record.bValid);
}

namespace
{
// The unit's information as read through the information words, with its
// CAN range.
CONSOLE_ECUINFO UnitWithCanRange(DWORD first, DWORD last)
{
    CONSOLE_ECUINFO ecu;
    ecu.bValid = true;
    ecu.record.bValid = ecu.record.bReadInfoWords = 1;
    ecu.nLogicRangeEnd = 0x97FF;
    ecu.nCanRangeStart = first;
    ecu.nCanRangeEnd = last;
    return ecu;
}

// Gives the last n lines, or the whole list if it is shorter, so that a run with too few lines
// fails the comparison and doesn't reach before the beginning.
std::vector<std::wstring> Tail(const std::vector<std::wstring>& lines, size_t n)
{
    return std::vector<std::wstring>(lines.end() - (lines.size() < n ? lines.size() : n), lines.end());
}
} // namespace

// The CAN configuration goes into the unit whole, each page at its place in
// the unit's CAN range, or not at all: a configuration of more pages than
// the range holds stops the run before anything is written.
TEST(ConsoleProgrammer, TheCanConfigurationIsWrittenWholeOrNotAtAll)
{
    struct CASE
    {
        const char* name;
        bool twoPages;
        bool unitTold; // the unit told its ranges
        // The range starts at 0x14000 and its pages are counted as (last & ~0x3FF - first) / 1024
        // + 1: 0x143FF gives 1, 0x147FF gives 0x400 / 1024 + 1 = 2, and 0x14BFF gives 3. Not used
        // when the unit told no range.
        DWORD rangeLast;
        int exitCode;
        // Where the CAN pages must land, in the order written; empty for a run that is stopped.
        std::vector<int> canAddresses;
        std::vector<std::wstring> tail;
    } cases[] = {
        {"two pages, a range of one", true, true, 0x143FF, EXIT_CAN_RANGE, {},
         {L"... read HEX-FILE", L"Error: CAN configuration needs 2 pages, the ECU's CAN range holds 1",
          L"EXIT-CODE: 250"}},
        {"two pages, a range of two", true, true, 0x147FF, 0, {0x14000, 0x14400},
         {L"Flash CAN-Eprom", L"Flash CAN-Eprom 1/2", L"Flash CAN-Eprom 2/2", L"OK"}},
        {"two pages, a range of three", true, true, 0x14BFF, 0, {0x14000, 0x14400},
         {L"Flash CAN-Eprom", L"Flash CAN-Eprom 1/2", L"Flash CAN-Eprom 2/2", L"OK"}},
        {"one page, a range of two", false, true, 0x147FF, 0, {0x14000}, {L"OK", L"Flash CAN-Eprom", L"OK"}},
        {"two pages, no range told", true, false, 0, 0, {0x14000, 0x14400},
         {L"Flash CAN-Eprom", L"Flash CAN-Eprom 1/2", L"Flash CAN-Eprom 2/2", L"OK"}},
    };
    for (const CASE& c : cases) {
        ConsoleRun r;
        coretest::WriteAll(r.setup.work.File(L"Demo.vdp"), "project");
        r.project.secondCanPage = c.twoPages;
        if (c.unitTold)
            r.link.ecu = UnitWithCanRange(0x14000, c.rangeLast);
        EXPECT_EQ(c.exitCode, r.Go(r.setup.work.File(L"Demo.vdp"))) << c.name << "\n" << r.lines.Dump();
        EXPECT_EQ(c.tail, Tail(r.lines.Lines(), c.tail.size())) << c.name << "\n" << r.lines.Dump();
        EXPECT_FALSE(r.lines.Has(L"FAIL")) << c.name;
        if (c.exitCode) {
            // The size check comes before the preparation, so not even the flag page has been
            // erased and the logic in the unit is untouched.
            EXPECT_TRUE(r.link.writes.empty()) << c.name;
            continue;
        }
        // preparation, the image page, then the CAN pages
        ASSERT_EQ(2 + c.canAddresses.size(), r.link.writes.size()) << c.name << "\n" << r.lines.Dump();
        int count = (int)c.canAddresses.size();
        for (int k = 1; k <= count; ++k) {
            // Index 0 is the preparation and index 1 the image page, so CAN page 1 is found at
            // index 2.
            const WRITE& w = r.link.writes[(size_t)k + 1];
            EXPECT_EQ(c.canAddresses[(size_t)k - 1], w.address) << c.name << " page " << k;
            // The fake project marks its pages 0x42 and 0x43, which is 0x41 + k, so swapped pages
            // would show.
            EXPECT_EQ(0x41 + k, w.data[0]) << c.name << " page " << k;
            EXPECT_EQ('y', w.command) << c.name;
            EXPECT_EQ(k, w.number) << c.name;
            EXPECT_EQ(count, w.count) << c.name;
            // The first CAN page is sent with leaveOs set and a second one without it, unlike the
            // image pages, which all carry it.
            EXPECT_EQ(k == 1, w.leaveOs) << c.name;
        }
    }
}

// A failed preparation ends what is written to the unit: neither the image
// nor the CAN configuration follows.
TEST(ConsoleProgrammer, AFailedPreparationWritesNothingMore)
{
    ConsoleRun r;
    coretest::WriteAll(r.setup.work.File(L"Demo.vdp"), "project");
    r.link.failWrite = 1;
    EXPECT_EQ(111, r.Go(r.setup.work.File(L"Demo.vdp"))) << r.lines.Dump();
    EXPECT_EQ(std::vector<std::wstring>({L"Preparing ECU, clearing logik OK flags.", L"FAIL: Errorcode 5: RECEIVED timeout"}),
              Tail(r.lines.Lines(), 2));
    EXPECT_EQ(1u, r.link.writes.size());
    EXPECT_FALSE(r.lines.Has(L"Flash CAN-Eprom"));
    // The result is set to true before the preparation starts, so a failed preparation has to take
    // it back.
    EXPECT_FALSE(r.app.m_bFlashResult);
}

// Two units answer at the ProgID: the run stops before anything is written,
// whether the information read or the preparation's write access shows it.
TEST(ConsoleProgrammer, ASecondUnitAtTheProgIdStopsTheRun)
{
    {
        ConsoleRun r;
        r.link.twiceInfo = true;
        // The record itself is valid and has a CAN range, so the second answer alone is what stops
        // this run.
        r.link.ecu = UnitWithCanRange(0xA000, 0xA3FF);
        r.app.m_nSetProgId = 5;
        EXPECT_EQ(EXIT_SECOND_UNIT, r.Go(r.Image(L"logic.hex", {0x5C00})));
        EXPECT_EQ(std::vector<std::wstring>({L"... reading ECU information",
                                             L"Error: more than one ECU answers at ProgID 5", L"EXIT-CODE: 251"}),
                  Tail(r.lines.Lines(), 3));
        EXPECT_TRUE(r.link.writes.empty());
    }
    {
        ConsoleRun r;
        coretest::WriteAll(r.setup.work.File(L"Demo.vdp"), "project");
        // The information read raises no alarm here; the preparation's write fails and reveals the
        // second unit.
        r.link.twiceAt = 1;
        EXPECT_EQ(EXIT_SECOND_UNIT, r.Go(r.setup.work.File(L"Demo.vdp"))) << r.lines.Dump();
        // The write's own error is printed first, then the second unit is named, and the run ends
        // with 251 in place of the 111 of an ordinary failed preparation.
        EXPECT_EQ(std::vector<std::wstring>({L"Preparing ECU, clearing logik OK flags.",
                                             L"FAIL: Errorcode 6: RECEIVED nonexpected answer",
                                             L"Error: more than one ECU answers at ProgID 254", L"EXIT-CODE: 251"}),
                  Tail(r.lines.Lines(), 4));
        EXPECT_EQ(1u, r.link.writes.size()); // the refused write access, no page data
        EXPECT_FALSE(r.lines.Has(L"Flash CAN-Eprom"));
    }
}
