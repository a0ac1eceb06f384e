// The programming back ends without any tool: the entry's text form, the
// command lines of the external tools and the option-byte files.
#include "ProgrammerClassic.h"
#include "ProgrammerTestUtil.h"
#include <gtest/gtest.h>

using coretest::TempDir;
using progtest::Host;

// Each row is one entry line with the fields it must give. The odd rows fix the edge cases: "|"
// wins over a tab, only the first "|" splits, a missing "}" gives an empty value, and a tag whose
// own "}" is missing runs on to the next one, as in "18F67K22{OPTBT:".
TEST(ProgrammerEntry, TextFormGivesFileToolTagsAndOptionBytes)
{
    struct Case
    {
        LPCWSTR line;
        LPCWSTR file, programmer, adapter, cpu, voltage, cgConfig;
        int byte0, byte1;
    } cases[] = {
        {L"C:\\Images\\Board.hex|Microchip PM3 {ADAPTER:}{CPU:24hj256gp610}{VOLTAGE:3.3}", L"C:\\Images\\Board.hex",
         L"MICROCHIP PM3", L"", L"24HJ256GP610", L"3.3", L"", 0, 0},
        {L"Board.hex", L"Board.hex", L"", L"", L"", L"", L"", 0, 0},
        {L"Board.hex\tST RLINK{ADAPTER:}{CPU:st7flite05}", L"Board.hex", L"ST RLINK", L"", L"ST7FLITE05", L"", L"", 0,
         0},
        // Without the adapter tag the whole rest names the tool.
        {L"Board.hex\tST RLINK{CPU:st7flite05}", L"Board.hex", L"ST RLINK{CPU:ST7FLITE05}", L"", L"ST7FLITE05", L"",
         L"", 0, 0},
        {L"b.hex|ST RLINK {ADAPTER: usb1 }{CPU:st7flite05}{OPTBT:A5F0}", L"b.hex", L"ST RLINK", L"USB1", L"ST7FLITE05",
         L"", L"", 0xF0, 0xA5},
        {L"a|b.osw|Pevrin Vandrel {ADAPTER:}{CGCFG: -cfg x }", L"a", L"B.OSW|PEVRIN VANDREL", L"", L"", L"", L"-CFG X",
         0, 0},
        {L"x.hex|PM3 {ADAPTER:}{CPU:18f67k22{OPTBT:}", L"x.hex", L"PM3", L"", L"18F67K22{OPTBT:", L"", L"", 0, 0},
        {L"x.hex|PM3 {ADAPTER:}{VOLTAGE:5", L"x.hex", L"PM3", L"", L"", L"", L"", 0, 0},
    };
    for (const Case& c : cases) {
        PROGRAMMER_SOFT_DATA d;
        // A value other than the default, so that the last check proves the parser itself sets the
        // index back to -1.
        d.AdapterIndex = 7;
        ParsePSoft(c.line, &d);
        // Names the line in the failure message, since all rows share the same checks.
        SCOPED_TRACE(c.line);
        EXPECT_EQ(c.file, d.File.Std());
        EXPECT_EQ(c.programmer, d.Programmer.Std());
        EXPECT_EQ(c.adapter, d.Adapter.Std());
        EXPECT_EQ(c.cpu, d.Cpu.Std());
        EXPECT_EQ(c.voltage, d.Voltage.Std());
        EXPECT_EQ(c.cgConfig, d.CgConfig.Std());
        EXPECT_EQ(c.byte0, d.OptionByte0);
        EXPECT_EQ(c.byte1, d.OptionByte1);
        EXPECT_EQ(-1, d.AdapterIndex);
    }
}

// Two different starting points: a PickItConfig made on its own has all options off, while the one
// shared by the process starts with all four on.
TEST(ProgrammerEntry, PickItOptionsStartAllSetAndRecordsStartEmpty)
{
    PickItConfig fresh;
    EXPECT_EQ(0, fresh.BlankCheck + fresh.Erase + fresh.Verify + fresh.AskAgain);
    PickItConfig& process = ProgrammerPickItConfig();
    // The same address twice shows that callers share one object and do not get copies.
    EXPECT_EQ(&process, &ProgrammerPickItConfig());
    // The sum is 4 only because each option starts as exactly 1; another non-zero value would mean
    // the same to the code but fail here.
    EXPECT_EQ(4, process.BlankCheck + process.Erase + process.Verify + process.AskAgain);
    PROGRAMMER_SOFT_DATA d;
    EXPECT_EQ(-1, d.AdapterIndex);
    EXPECT_EQ(0, d.OptionByte0 + d.OptionByte1);
}

namespace {

// An entry whose file exists, with the host's answers for every tool.
struct ProgrammerClassicTest : ::testing::Test
{
    TempDir dir{L"kelmio_prog"};
    CString file;
    Host host;
    progtest::LogWindow log;

    void SetUp() override
    {
        // The blank in the name is deliberate: together with the blanks in the tool paths below it
        // shows whether the command lines are quoted correctly.
        file = dir.File(L"Board 1.hex");
        // The file has to exist, or the entry counts as unusable. Its content is just the end
        // record of an Intel HEX file.
        coretest::WriteAll(file, ":00000001FF\r\n");
        // Ends in a backslash, as the host's contract for this folder asks; the program name is
        // put directly behind it.
        host.flasherDir = L"C:\\Tools\\Seg ger\\";
        host.vandrelPath = L"C:\\Program Files\\Pevrin\\vandrel.exe";
        host.javaPath = L"C:\\Program Files\\Java\\bin\\java.exe";
        host.ipePath = L"C:\\Program Files\\Microchip\\MPLABX\\mplab_ipe\\ipecmd.jar";
        progtest::ResetPickItConfig();
    }
    // The options belong to the process and outlive the fixture, so they are reset here too and no
    // later test sees a changed set.
    void TearDown() override { progtest::ResetPickItConfig(); }

    // Fills the record directly instead of parsing a line, so tool and processor must be given in
    // upper case, the form ParsePSoft would deliver.
    PROGRAMMER_SOFT_DATA Entry(LPCWSTR programmer, LPCWSTR cpu = L"24HJ256GP610", LPCWSTR voltage = L"3.3")
    {
        PROGRAMMER_SOFT_DATA d;
        d.File = file;
        d.Programmer = programmer;
        d.Cpu = cpu;
        d.Voltage = voltage;
        return d;
    }
};

// The chooser is a plain function without a user pointer, so its answer and what it was asked
// travel through these globals.
CString g_ChooserTitle, g_ChooserText, g_ChooserAnswer;
std::vector<std::wstring> g_ChooserValues;
bool g_ChooserConfirms = true;
int g_ChooserCalls = 0;

// Stands in for the selection dialog. It notes title, text and values, and writes the prepared
// answer even when it reports a cancel, so a caller that ignores the return value would be
// noticed.
bool TestChooser(CWnd*, const CString& title, const CString& text, const CStringArray& values, CString& chosen)
{
    ++g_ChooserCalls;
    g_ChooserTitle = title;
    g_ChooserText = text;
    g_ChooserValues.clear();
    for (INT_PTR i = 0; i < values.GetSize(); ++i)
        g_ChooserValues.push_back(values[i].Std());
    chosen = g_ChooserAnswer;
    return g_ChooserConfirms;
}

// Installs the test chooser for one block and puts the previous one back at its end, also when an
// ASSERT leaves the test early. The call counter starts at 0 for each scope.
struct ChooserScope
{
    CProgrammerClassic::PFN_CHOOSEPROCESSOR previous;
    ChooserScope(LPCWSTR answer, bool confirms)
    {
        g_ChooserAnswer = answer;
        g_ChooserConfirms = confirms;
        g_ChooserCalls = 0;
        previous = CProgrammerClassic::SetProcessorChooser(&TestChooser);
    }
    ~ChooserScope() { CProgrammerClassic::SetProcessorChooser(previous); }
};

} // namespace

// Builds one programmer object per tool name and compares the full command, the shorter display
// text, the name left in the entry and the questions put to the host. The constructor writes to
// the entry: "MICROCHIP PM3" is stored as "PM3", while "PICKIT 3" stays as it is.
TEST_F(ProgrammerClassicTest, EachToolGivesItsCodeAndCommandLine)
{
    // The quoted file path closes most of the expected lines; the flasher's command does not name
    // the file at all.
    const CString q = L"\"" + file + L"\"";
    struct Case
    {
        LPCWSTR programmer;
        CString command, display, storedProgrammer;
        std::vector<int> events;
    } cases[] = {
        {L"SEGGER UM05003_ST7", L"\"C:\\Tools\\Seg ger\\Flasher.exe\" -clearall -program -exit", L"",
         L"SEGGER UM05003_ST7", {PRG_CB_GET_FLASHER_DIR}},
        {L"MICROCHIP PM3",
         L"\"C:\\Program Files\\Java\\bin\\java.exe\" -jar \"C:\\Program Files\\Microchip\\MPLABX\\mplab_ipe\\ipecmd.jar\""
         L" -E -W -C -Y -TPPM3 -P24HJ256GP610 -M -F" + q,
         L"-jar \"ipecmd.jar\" -E -W -C -Y -TPPM3 -P24HJ256GP610 -M -F" + q, L"PM3",
         {PRG_CB_GET_PICKIT_CONFIG, PRG_CB_GET_JAVA_PATH, PRG_CB_GET_IPE_PATH}},
        {L"MICROCHIP REAL ICE",
         L"\"C:\\Program Files\\Java\\bin\\java.exe\" -jar \"C:\\Program Files\\Microchip\\MPLABX\\mplab_ipe\\ipecmd.jar\""
         L" -E -W -C -Y -TPRICE -P24HJ256GP610 -M -F" + q,
         L"-jar \"ipecmd.jar\" -E -W -C -Y -TPRICE -P24HJ256GP610 -M -F" + q, L"REAL ICE",
         {PRG_CB_GET_PICKIT_CONFIG, PRG_CB_GET_JAVA_PATH, PRG_CB_GET_IPE_PATH}},
        {L"MICROCHIP ICD 3",
         L"\"C:\\Program Files\\Java\\bin\\java.exe\" -jar \"C:\\Program Files\\Microchip\\MPLABX\\mplab_ipe\\ipecmd.jar\""
         L" -E -W -C -Y -TPICD3 -P24HJ256GP610 -M -F" + q,
         L"-jar \"ipecmd.jar\" -E -W -C -Y -TPICD3 -P24HJ256GP610 -M -F" + q, L"ICD 3",
         {PRG_CB_GET_PICKIT_CONFIG, PRG_CB_GET_JAVA_PATH, PRG_CB_GET_IPE_PATH}},
        {L"PICKIT 3",
         L"\"C:\\Program Files\\Microchip\\MPLABX\\mplab_ipe\\pk3cmd.exe\" -E -C -Y -V3.3 -P24HJ256GP610 -M -F" + q,
         L"pk3cmd -E -C -Y -V3.3 -P24HJ256GP610 -M -F" + q, L"PICKIT 3",
         {PRG_CB_GET_PICKIT_CONFIG, PRG_CB_GET_JAVA_PATH, PRG_CB_GET_IPE_PATH}},
        {L"ICD3",
         L"\"C:\\Program Files\\Java\\bin\\java.exe\" -jar \"C:\\Program Files\\Microchip\\MPLABX\\mplab_ipe\\ipecmd.jar\""
         L" -E -W -C -Y -TPICD3 -P24HJ256GP610 -M -F" + q,
         L"-jar \"ipecmd.jar\" -E -W -C -Y -TPICD3 -P24HJ256GP610 -M -F" + q, L"ICD3",
         {PRG_CB_GET_PICKIT_CONFIG, PRG_CB_GET_JAVA_PATH, PRG_CB_GET_IPE_PATH}},
        // Any other text, the empty one too, is the PICkit 3 with pk3cmd.
        {L"",
         L"\"C:\\Program Files\\Microchip\\MPLABX\\mplab_ipe\\pk3cmd.exe\" -E -C -Y -V3.3 -P24HJ256GP610 -M -F" + q,
         L"pk3cmd -E -C -Y -V3.3 -P24HJ256GP610 -M -F" + q, L"",
         {PRG_CB_GET_PICKIT_CONFIG, PRG_CB_GET_JAVA_PATH, PRG_CB_GET_IPE_PATH}},
        {L"PEVRIN VANDREL", L"\"C:\\Program Files\\Pevrin\\vandrel.exe\" -open" + q + L" -prog",
         L"vandrel.exe -open" + q + L" -prog ", L"PEVRIN VANDREL", {PRG_CB_GET_VANDREL_PATH}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.programmer);
        // The options are asked for only once per process. Without this reset, the rows after the
        // first Microchip tool would miss the PRG_CB_GET_PICKIT_CONFIG event they expect.
        progtest::ResetPickItConfig();
        host.events.clear();
        PROGRAMMER_SOFT_DATA d = Entry(c.programmer);
        CProgrammerClassic p(log.Wnd(), &d, &Host::Callback, &host);
        ASSERT_TRUE(p.IsValid());
        // Must be an ASSERT: the next lines read element 0.
        ASSERT_EQ(1, p.GetCommands().GetSize());
        EXPECT_EQ(c.command.Std(), p.GetCommands()[0].Std());
        EXPECT_EQ(c.display.Std(), p.GetDisplayTexts()[0].Std());
        EXPECT_EQ(c.storedProgrammer.Std(), d.Programmer.Std());
        // Compares the order as well as the set of questions. The Java path is asked for even
        // where pk3cmd.exe is run without Java.
        EXPECT_EQ(c.events, host.events);
    }
}

// Checks how the option bytes and the voltage become arguments, and that the host's answer is
// remembered for the next entry.
TEST_F(ProgrammerClassicTest, CommandLineProgrammerArgumentsFollowTheOptions)
{
    // The blanks are part of the expectation: "-E " and "-C " bring their own, "-Y" and the
    // voltage are each followed by one whether present or not. With everything off, two blanks
    // remain before "-P"; with only the blank check and 5 V it reads "-C  -V5 -P".
    struct Case
    {
        BYTE blank, erase, verify;
        LPCWSTR voltage;
        LPCWSTR arguments;
    } cases[] = {
        {1, 1, 1, L"3.3", L"-E -C -Y -V3.3 -P24HJ256GP610 -M -F"},
        {0, 0, 0, L"", L"  -P24HJ256GP610 -M -F"},
        {1, 0, 0, L"5", L"-C  -V5 -P24HJ256GP610 -M -F"},
        {0, 1, 1, L"", L"-E -Y  -P24HJ256GP610 -M -F"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        progtest::ResetPickItConfig();
        // Lets the host answer the options question with newConfig instead of leaving the options
        // as they are.
        host.changeConfig = true;
        host.newConfig.BlankCheck = c.blank;
        host.newConfig.Erase = c.erase;
        host.newConfig.Verify = c.verify;
        // Off, because AskAgain would have the host asked before the second entry too, and the
        // check below expects no such question.
        host.newConfig.AskAgain = 0;
        PROGRAMMER_SOFT_DATA d = Entry(L"MICROCHIP PICKIT 3", L"24HJ256GP610", c.voltage);
        CProgrammerClassic p(log.Wnd(), &d, &Host::Callback, &host);
        ASSERT_TRUE(p.IsValid());
        CString expected = CString(L"pk3cmd ") + c.arguments + L"\"" + file + L"\"";
        EXPECT_EQ(expected.Std(), p.GetDisplayTexts()[0].Std());
        // The answer is kept for the process: no question for the next entry.
        EXPECT_EQ(c.erase, ProgrammerPickItConfig().Erase);
        host.events.clear();
        // Another name for the same tool: "PK3" is no name with a code of its own, so it must give
        // the same command as "MICROCHIP PICKIT 3".
        PROGRAMMER_SOFT_DATA d2 = Entry(L"PK3", L"24HJ256GP610", c.voltage);
        CProgrammerClassic again(log.Wnd(), &d2, &Host::Callback, &host);
        // The paths are asked for again with each entry; only the options question is gone.
        EXPECT_EQ((std::vector<int>{PRG_CB_GET_JAVA_PATH, PRG_CB_GET_IPE_PATH}), host.events);
        EXPECT_EQ(p.GetCommands()[0].Std(), again.GetCommands()[0].Std());
    }
}

// The extra arguments follow "-prog", and an .osw file adds "-noprotect" at the end. The mixed
// case of "Image.Osw" shows that the extension is compared without regard to case.
TEST_F(ProgrammerClassicTest, VandrelEntryTakesConfigurationAndNoProtectForOsw)
{
    CString osw = dir.File(L"Image.Osw");
    coretest::WriteAll(osw, "x");
    PROGRAMMER_SOFT_DATA d = Entry(L"PEVRIN VANDREL");
    d.File = osw;
    d.CgConfig = L"-CFG 2";
    CProgrammerClassic p(log.Wnd(), &d, &Host::Callback, &host);
    ASSERT_TRUE(p.IsValid());
    EXPECT_EQ((L"\"C:\\Program Files\\Pevrin\\vandrel.exe\" -open\"" + osw + L"\" -prog -CFG 2 -noprotect").Std(),
              p.GetCommands()[0].Std());
    EXPECT_EQ((L"vandrel.exe -open\"" + osw + L"\" -prog -CFG 2 -noprotect").Std(), p.GetDisplayTexts()[0].Std());
}

// An entry that cannot be used must stay invalid, and Run must return 1 for it.
TEST_F(ProgrammerClassicTest, UnusableEntriesDoNotRun)
{
    {
        // A file that is not there: no box, no question.
        PROGRAMMER_SOFT_DATA d = Entry(L"SEGGER UM05003_ST7");
        d.File = dir.File(L"missing.hex");
        // Created before the programmer object, so that it also sees a box opened by the
        // constructor.
        progtest::BoxWatcher boxes;
        CProgrammerClassic p(log.Wnd(), &d, &Host::Callback, &host);
        EXPECT_FALSE(p.IsValid());
        EXPECT_EQ(1, p.Run());
        // The file is checked before the host is asked anything, so even the flasher folder is not
        // requested.
        EXPECT_TRUE(host.events.empty());
        EXPECT_TRUE(boxes.Texts().empty());
    }
    {
        host.vandrelPath.Empty();
        PROGRAMMER_SOFT_DATA d = Entry(L"PEVRIN VANDREL");
        progtest::BoxWatcher boxes;
        CProgrammerClassic p(log.Wnd(), &d, &Host::Callback, &host);
        EXPECT_FALSE(p.IsValid());
        EXPECT_EQ(1, p.Run());
        // The list holds exactly one text, so constructor and Run together show the message once
        // and not twice.
        EXPECT_EQ((std::vector<std::wstring>{L"Es ist kein Aufrufpfad für Pevrin Vandrel hinterlegt. Bitte wenden Sie "
                                             L"sich an Ihren Administrator."}),
                  boxes.Texts());
    }
}

// Three outcomes of the processor question: chosen, cancelled, and confirmed without a choice.
// Only the last one shows a message.
TEST_F(ProgrammerClassicTest, MissingProcessorIsAskedOnceAndKeptInTheEntry)
{
    {
        ChooserScope chooser(L"18F67K22", true);
        PROGRAMMER_SOFT_DATA d = Entry(L"PM3", L"");
        CProgrammerClassic p(log.Wnd(), &d, &Host::Callback, &host);
        EXPECT_TRUE(p.IsValid());
        EXPECT_EQ(1, g_ChooserCalls);
        EXPECT_EQ(L"Prozessor", g_ChooserTitle.Std());
        EXPECT_EQ(L"Bitte wählen Sie den zu programmierenden Prozessor aus.", g_ChooserText.Std());
        // The order is part of the check, as the values reach the chooser as a list.
        EXPECT_EQ((std::vector<std::wstring>{L"24HJ64GP504", L"24HJ256GP610", L"24HJ256GP610A", L"18F67K22"}),
                  g_ChooserValues);
        EXPECT_EQ(L"18F67K22", d.Cpu.Std());
        // The blank after the name makes sure the whole processor name is matched and not just the
        // start of a longer one.
        EXPECT_NE(-1, p.GetCommands()[0].Find(L"-P18F67K22 "));
        // Built from the same entry, whose Cpu is now filled, so the chooser's counter stays at 1.
        CProgrammerClassic next(log.Wnd(), &d, &Host::Callback, &host);
        EXPECT_EQ(1, g_ChooserCalls);
    }
    {
        // The chooser still writes a processor here, but cancels; the entry must stay without one.
        ChooserScope chooser(L"24HJ64GP504", false);
        PROGRAMMER_SOFT_DATA d = Entry(L"PM3", L"");
        progtest::BoxWatcher boxes;
        CProgrammerClassic p(log.Wnd(), &d, &Host::Callback, &host);
        EXPECT_FALSE(p.IsValid());
        EXPECT_TRUE(d.Cpu.IsEmpty());
        EXPECT_TRUE(boxes.Texts().empty());
    }
    {
        // Confirmed, but with an empty answer: this is treated as a mistake of the user and
        // reported.
        ChooserScope chooser(L"", true);
        PROGRAMMER_SOFT_DATA d = Entry(L"PM3", L"");
        progtest::BoxWatcher boxes;
        CProgrammerClassic p(log.Wnd(), &d, &Host::Callback, &host);
        EXPECT_FALSE(p.IsValid());
        EXPECT_EQ((std::vector<std::wstring>{L"Sie müssen einen Prozessor zur Programmierung auswählen."}),
                  boxes.Texts());
    }
}

// Fixes the addresses of both option bytes and the mask for each processor text. The comparison is
// exact in case: "st72f324" gets the defaults, just like an empty name.
TEST(ProgrammerOptionBytes, AddressesAndMaskByProcessor)
{
    struct Case
    {
        LPCWSTR cpu;
        WORD a0, a1;
        BYTE mask;
    } cases[] = {
        {L"ST7FLITE02/05", 0xFA0F, 0xFA10, 0x02},
        // The flasher compares the entry's own Cpu text, and entries name the
        // part ST7FLITE05: the default addresses, unlike the toolkit back end.
        {L"ST7FLITE05", 0xE00F, 0xE010, 0x02},
        {L"ST72F324", 0xA020, 0xA030, 0x00},
        {L"ST72F324x6", 0xA020, 0xA030, 0x00},
        {L"st72f324", 0xE00F, 0xE010, 0x02},
        {L"", 0xE00F, 0xE010, 0x02},
    };
    for (const Case& c : cases) {
        WORD a0 = 0, a1 = 0;
        // Starts with all bits set, so that an expected mask of 0x00 proves the function wrote it.
        BYTE mask = 0xFF;
        CProgrammerClassic::GetOptionByteAddresses(c.cpu, a0, a1, mask);
        EXPECT_EQ(c.a0, a0) << c.cpu;
        EXPECT_EQ(c.a1, a1) << c.cpu;
        EXPECT_EQ(c.mask, mask) << c.cpu;
    }
}

// Compares the S-record files byte for byte, including the zero byte after the last record. A
// record's checksum is the complement of the low byte of its sum: for S104E00F02, 04+E0+0F+02 is
// F5, which gives 0A.
TEST(ProgrammerOptionBytes, FilesHoldTwoRecordsTerminationAndOneZeroByte)
{
    TempDir dir(L"kelmio_srec");
    PROGRAMMER_SOFT_DATA d;
    d.OptionByte0 = 0x00;
    d.OptionByte1 = 0x00;
    // The folder is passed with its closing backslash, because the file names are put directly
    // behind it.
    ASSERT_TRUE(CProgrammerClassic::WriteOptionByteFiles(dir.Path() + L"\\", d));
    EXPECT_EQ(std::string("S104E00F020A\r\nS104E010000B\r\nS9030000FC") + '\0',
              coretest::ReadAll(dir.File(L"RPON.s19")));
    EXPECT_EQ(std::string("S104E00F000C\r\nS104E010000B\r\nS9030000FC") + '\0',
              coretest::ReadAll(dir.File(L"RPOFF.s19")));

    // Mask bits set and cleared, the second byte always as given.
    d.Cpu = L"ST7FLITE02/05";
    // With mask 0x02, F1 becomes F3 in RPON.s19 and stays F1 in RPOFF.s19, where the bit is
    // already clear. For this value RPRES.s19 therefore equals RPOFF.s19.
    d.OptionByte0 = 0xF1;
    d.OptionByte1 = 0xA5;
    ASSERT_TRUE(CProgrammerClassic::WriteOptionByteFiles(dir.Path() + L"\\", d));
    EXPECT_EQ(std::string("S104FA0FF3FF\r\nS104FA10A54C\r\nS9030000FC") + '\0',
              coretest::ReadAll(dir.File(L"RPON.s19")));
    EXPECT_EQ(std::string("S104FA0FF101\r\nS104FA10A54C\r\nS9030000FC") + '\0',
              coretest::ReadAll(dir.File(L"RPOFF.s19")));
    EXPECT_EQ(std::string("S104FA0FF101\r\nS104FA10A54C\r\nS9030000FC") + '\0',
              coretest::ReadAll(dir.File(L"RPRES.s19")));

    // A missing folder is reported as a failure and not created.
    EXPECT_FALSE(CProgrammerClassic::WriteOptionByteFiles(dir.File(L"no such folder\\"), d));
}

// Writes option-byte files for a few processors and bytes into the folder
// that KELMIO_SREC_SAMPLES names, for the S-record tools to read.
TEST(ProgrammerOptionBytesSamples, WriteSamples)
{
    // Null when the variable is not set; the test then skips itself, so a normal run leaves no
    // files behind.
    const wchar_t* folder = _wgetenv(L"KELMIO_SREC_SAMPLES");
    if (!folder)
        GTEST_SKIP() << "runs in the S-record check only";
    struct Case
    {
        LPCWSTR name, cpu;
        BYTE b0, b1;
    } cases[] = {
        {L"default_00", L"", 0x00, 0x00},
        {L"lite_f1a5", L"ST7FLITE02/05", 0xF1, 0xA5},
        {L"f324_ff7e", L"ST72F324x6", 0xFF, 0x7E},
    };
    for (const Case& c : cases) {
        CString sub = CString(folder) + L"\\" + c.name;
        // The result is not checked: the folder may remain from an earlier run, and if it cannot
        // be created, writing the files fails and the ASSERT below reports it.
        CreateDirectoryW(sub, nullptr);
        PROGRAMMER_SOFT_DATA d;
        d.Cpu = c.cpu;
        d.OptionByte0 = c.b0;
        d.OptionByte1 = c.b1;
        ASSERT_TRUE(CProgrammerClassic::WriteOptionByteFiles(sub + L"\\", d)) << c.name;
    }
}
