// The external-tools back end against the stand-in tools of
// sim/programmers: the arguments each tool receives, its output in the log
// and the results.
#include "ProgrammerClassic.h"
#include "ProgrammerTestUtil.h"
#include "CommonPaths.h"
#include <gtest/gtest.h>
#include <thread>

using coretest::TempDir;
using devtest::BinDir;
using devtest::ScopedEnv;
using progtest::Host;

namespace {

// Runs RunProcess directly, with any command.
class DirectClassic : public CProgrammerClassic
{
public:
    using CProgrammerClassic::CProgrammerClassic;
    using CProgrammerClassic::RunProcess;
};

// The argument log is UTF-8, while the expected arguments are wide texts. As the length is passed
// explicitly, no terminator is counted or written, and an empty text stays empty.
std::wstring Wide(const std::string& utf8)
{
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), (int)utf8.size(), nullptr, 0);
    std::wstring w((size_t)n, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), (int)utf8.size(), &w[0], n);
    return w;
}

// The records of the argument log: program name, then its arguments.
std::vector<std::vector<std::wstring>> Records(const CString& path)
{
    std::vector<std::vector<std::wstring>> records;
    std::vector<std::wstring> current;
    // A record is a line with the program name, one line "argv[n]=value" for each argument, and
    // "end". Only "end" stores it, so a record broken off in the middle is not returned.
    for (const std::string& line : devtest::RecordLines(path)) {
        if (line == "end") {
            records.push_back(current);
            current.clear();
        } else if (line.compare(0, 5, "argv[") == 0) {
            // Takes everything after the first "]=". In "argv[0]=-prog" that is found at 6, so the
            // value starts at 8; a further "]=" inside the value is kept.
            current.push_back(Wide(line.substr(line.find("]=") + 2)));
        } else if (!line.empty()) {
            current.push_back(Wide(line));
        }
    }
    return records;
}

// Installs the stand-in tools under a folder with blanks in "C:\Program
// Files", and the decoy C:\Program.exe that an unquoted path would start.
struct ProgrammerToolsTest : ::testing::Test
{
    CString root, tools, ipeDir;
    TempDir work{L"kelmio_progtools"};
    CString file, argLog;
    Host host;
    progtest::LogWindow log;

    void SetUp() override
    {
        // The process number keeps test runs at the same time apart. The blanks in the path are
        // essential, since they make missing quotes visible. The process needs the right to write
        // here and to the root of C:.
        root.Format(L"C:\\Program Files\\Kelmio Test %lu", GetCurrentProcessId());
        tools = root + L"\\Tools";
        ipeDir = root + L"\\MPLAB IPE";
        CreateDirectoryW(root, nullptr);
        CreateDirectoryW(tools, nullptr);
        CreateDirectoryW(ipeDir, nullptr);
        CString from = BinDir() + L"\\programmers\\tools\\";
        // A failed ASSERT in SetUp skips the test body, but TearDown still runs and removes what
        // was already copied.
        for (LPCWSTR name : {L"Flasher.exe", L"java.exe", L"vandrel.exe"})
            ASSERT_TRUE(CopyFileW(from + name, tools + L"\\" + name, FALSE)) << name;
        // The host names only ipecmd.jar. The PICKIT 3 entry is expected to find pk3cmd.exe in the
        // same folder, so it has to lie there and not with the other tools.
        ASSERT_TRUE(CopyFileW(from + L"pk3cmd.exe", ipeDir + L"\\pk3cmd.exe", FALSE));
        ASSERT_TRUE(CopyFileW(from + L"Program.exe", L"C:\\Program.exe", FALSE));
        // The blank in the name tests the quotes around the file argument as well. The content is
        // a lone end record of the Intel HEX format.
        file = work.File(L"Board 1.hex");
        coretest::WriteAll(file, ":00000001FF\r\n");
        argLog = work.File(L"argv.log");
        // The flasher is given as a folder with its closing backslash, the other tools as complete
        // file paths.
        host.flasherDir = tools + L"\\";
        host.vandrelPath = tools + L"\\vandrel.exe";
        host.javaPath = tools + L"\\java.exe";
        host.ipePath = ipeDir + L"\\ipecmd.jar";
        // These options belong to the process, so values changed by one test would alter the
        // arguments expected in the next.
        progtest::ResetPickItConfig();
        SetEnvironmentVariableW(L"KELMIO_PROG_LOG", argLog);
    }
    void TearDown() override
    {
        SetEnvironmentVariableW(L"KELMIO_PROG_LOG", nullptr);
        // Left behind, it could be started by any program on this machine that calls a path under
        // "C:\Program Files" without quotes.
        DeleteFileW(L"C:\\Program.exe");
        TempDir::RemoveTree(root);
        progtest::ResetPickItConfig();
    }

    PROGRAMMER_SOFT_DATA Entry(LPCWSTR programmer)
    {
        PROGRAMMER_SOFT_DATA d;
        d.File = file;
        d.Programmer = programmer;
        d.Cpu = L"24HJ256GP610";
        d.Voltage = L"3.3";
        return d;
    }

    // A file of output bytes for the stand-in.
    CString Output(const std::string& bytes)
    {
        // The name is the same for each call, so only the latest output exists. A test with
        // several cases has to write it anew for each one.
        CString path = work.File(L"output.bin");
        coretest::WriteAll(path, bytes);
        return path;
    }
};

} // namespace

// The records hold the arguments as the tool received them, after the quotes were resolved: "-F"
// and a path with blanks arrive as one argument, while "-CFG 2" from the entry arrives as two. Cpu
// and Voltage show up as -P24HJ256GP610 and -V3.3.
TEST_F(ProgrammerToolsTest, EachToolReceivesItsArgumentsThroughQuotedPaths)
{
    const std::wstring f = file.Std();
    struct Case
    {
        LPCWSTR programmer, cgConfig;
        std::vector<std::wstring> record;
    } cases[] = {
        {L"SEGGER UM05003_ST7", L"", {L"Flasher.exe", L"-clearall", L"-program", L"-exit"}},
        {L"PEVRIN VANDREL", L"-CFG 2", {L"vandrel.exe", L"-open" + f, L"-prog", L"-CFG", L"2"}},
        {L"MICROCHIP PM3", L"", {L"java.exe", L"-jar", (ipeDir + L"\\ipecmd.jar").Std(), L"-E", L"-W", L"-C", L"-Y",
                                 L"-TPPM3", L"-P24HJ256GP610", L"-M", L"-F" + f}},
        {L"MICROCHIP PICKIT 3", L"", {L"pk3cmd.exe", L"-E", L"-C", L"-Y", L"-V3.3", L"-P24HJ256GP610", L"-M",
                                      L"-F" + f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.programmer);
        DeleteFileW(argLog);
        progtest::ResetPickItConfig();
        PROGRAMMER_SOFT_DATA d = Entry(c.programmer);
        d.CgConfig = c.cgConfig;
        // The commands are built here from the host's answers, so the paths in host must be set
        // before.
        CProgrammerClassic p(log.Wnd(), &d, &Host::Callback, &host);
        ASSERT_TRUE(p.IsValid());
        EXPECT_EQ(0, p.Run());
        // One record: the tool's, never the decoy's.
        EXPECT_EQ((std::vector<std::vector<std::wstring>>{c.record}), Records(argLog));
    }
}

TEST_F(ProgrammerToolsTest, LogShowsCallOutputAndExitCode)
{
    ScopedEnv out(L"KELMIO_PROG_OUTPUT", Output("Flashing...\r\nBlock 1 ok\r\n"));
    PROGRAMMER_SOFT_DATA d = Entry(L"PEVRIN VANDREL");
    CProgrammerClassic p(log.Wnd(), &d, &Host::Callback, &host);
    ASSERT_EQ(0, p.Run());
    // The log shows the tool by its name without the folder and keeps the quotes. The blank at the
    // end stands before the additional arguments, which are empty in this entry.
    CString display = L"vandrel.exe -open\"" + file + L"\" -prog ";
    EXPECT_EQ((std::vector<std::wstring>{L"-- Aufruf:   ------------------\n", display.Std(),
                                         L"-- Ausgabe:   -----------------\n", L"Flashing...", L"Block 1 ok",
                                         L"--------", L"EXIT-CODE: 0"}),
              log.Texts());
}

TEST_F(ProgrammerToolsTest, OutputLinesAndReportedExitCodes)
{
    struct Case
    {
        // Raw bytes, written to the pipe unchanged. One literal is split after \xfc because the
        // following "f" would otherwise be read as another hex digit.
        std::string output;
        LPCWSTR exitCode;
        int result;
        std::vector<std::wstring> lines; // between the call header and "--------"
    } cases[] = {
        // A reported code replaces the process's exit code.
        {"working\r\nEXIT-CODE: 3\r\n", L"0", 3, {L"working", L"EXIT-CODE: 3"}},
        {"EXIT-CODE: 0\r\n", L"9", 0, {L"EXIT-CODE: 0"}},
        {"failed\n", L"4", 4, {L"failed"}},
        // The last line without line end counts, a code in it too.
        {"step\r\nEXIT-CODE: 5", L"0", 5, {L"step", L"EXIT-CODE: 5"}},
        // Text in the ANSI code page; empty lines are dropped.
        {"Pr\xfc" "fung \xe4\xf6\xdf ok\r\n\r\n\r\nletzte Zeile \xc4", L"0", 0,
         {L"Pr\u00fcfung \u00e4\u00f6\u00df ok", L"letzte Zeile \u00c4"}},
        // Longer than the reads of the pipe, CR LF cut by their border.
        {std::string(19, 'a') + "\r\n" + std::string(45, 'b'), L"0", 0, {std::wstring(19, L'a'), std::wstring(45, L'b')}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        ScopedEnv out(L"KELMIO_PROG_OUTPUT", Output(c.output));
        ScopedEnv code(L"KELMIO_PROG_EXIT", c.exitCode);
        log.Clear();
        PROGRAMMER_SOFT_DATA d = Entry(L"PEVRIN VANDREL");
        CProgrammerClassic p(log.Wnd(), &d, &Host::Callback, &host);
        EXPECT_EQ(c.result, p.Run());
        std::vector<std::wstring> texts = log.Texts();
        ASSERT_GE(texts.size(), 5u);
        // Cuts off the three header lines and the two closing ones. In the first case 7 texts
        // leave the positions 3 and 4, "working" and "EXIT-CODE: 3". With fewer than 5 texts the
        // range would be reversed, hence the ASSERT before it.
        std::vector<std::wstring> lines(texts.begin() + 3, texts.end() - 2);
        EXPECT_EQ(c.lines, lines);
        // The closing line repeats the code that counts, not that of the process: with a reported
        // 0 and a process code of 9 it reads 0.
        EXPECT_EQ(L"EXIT-CODE: " + std::to_wstring(c.result), texts.back());
    }
}

TEST_F(ProgrammerToolsTest, StandardErrorReachesTheLogToo)
{
    ScopedEnv err(L"KELMIO_PROG_STDERR", L"Warnung: Spannung niedrig");
    PROGRAMMER_SOFT_DATA d = Entry(L"PEVRIN VANDREL");
    CProgrammerClassic p(log.Wnd(), &d, &Host::Callback, &host);
    EXPECT_EQ(0, p.Run());
    EXPECT_TRUE(log.Has(L"Warnung: Spannung niedrig"));
}

TEST_F(ProgrammerToolsTest, IgnoredErrorsGiveZero)
{
    ScopedEnv code(L"KELMIO_PROG_EXIT", L"7");
    // The marker is part of the path setting and has to be removed before the tool is started; the
    // single record in the argument log proves that it was.
    host.vandrelPath = L"{IGNORE_ERROR}" + tools + L"\\vandrel.exe";
    PROGRAMMER_SOFT_DATA d = Entry(L"PEVRIN VANDREL");
    CProgrammerClassic p(log.Wnd(), &d, &Host::Callback, &host);
    ASSERT_EQ(1, p.GetCommands().GetSize());
    EXPECT_EQ(0, p.Run());
    std::vector<std::wstring> texts = log.Texts();
    ASSERT_GE(texts.size(), 2u);
    // The real code stays readable in the log, although Run returns 0.
    EXPECT_EQ(L"EXIT-CODE: 7", texts[texts.size() - 2]);
    EXPECT_EQ(L"Any errors are ignored and set to EXIT-CODE: 0", texts.back());
    EXPECT_EQ(1u, Records(argLog).size());

    // Without the prefix the same tool fails the entry.
    log.Clear();
    // The commands of p were built with the old path, so a new back end is needed for the change
    // to take effect.
    host.vandrelPath = tools + L"\\vandrel.exe";
    CProgrammerClassic failing(log.Wnd(), &d, &Host::Callback, &host);
    EXPECT_EQ(7, failing.Run());
    EXPECT_FALSE(log.Has(L"Any errors are ignored and set to EXIT-CODE: 0"));
}

TEST_F(ProgrammerToolsTest, ToolThatCannotStartGivesFFFF)
{
    host.vandrelPath = tools + L"\\missing.exe";
    PROGRAMMER_SOFT_DATA d = Entry(L"PEVRIN VANDREL");
    CProgrammerClassic p(log.Wnd(), &d, &Host::Callback, &host);
    // A missing program is not noticed when the commands are built, only when the tool is started.
    ASSERT_TRUE(p.IsValid());
    EXPECT_EQ(0xFFFF, p.Run());
    std::vector<std::wstring> texts = log.Texts();
    ASSERT_FALSE(texts.empty());
    // Code 2 is the system's "file not found".
    EXPECT_EQ(L"Der Vorgang konnte nicht durchgeführt werden.\n Fehlercode: 00000002", texts.back());
    EXPECT_TRUE(Records(argLog).empty());
}

TEST_F(ProgrammerToolsTest, RunProcessStartsTheCommandAsGiven)
{
    ScopedEnv code(L"KELMIO_PROG_EXIT", L"12");
    PROGRAMMER_SOFT_DATA d = Entry(L"PEVRIN VANDREL");
    DirectClassic p(log.Wnd(), &d, &Host::Callback, &host);
    CString command = L"\"" + tools + L"\\Flasher.exe\" a \"b c\"";
    // True although the tool ends with 12: the return value does not report the tool's exit code,
    // which has to be read through GetResultCode.
    EXPECT_TRUE(p.RunProcess(command, L"shown"));
    EXPECT_EQ(12, p.GetResultCode());
    EXPECT_EQ((std::vector<std::vector<std::wstring>>{{L"Flasher.exe", L"a", L"b c"}}), Records(argLog));
    EXPECT_EQ(L"shown", log.Texts()[1]);
}

TEST_F(ProgrammerToolsTest, AbortEndsTheHangingTool)
{
    ScopedEnv hang(L"KELMIO_PROG_HANG", L"1");
    ScopedEnv out(L"KELMIO_PROG_OUTPUT", Output("waiting for the device\r\n"));
    PROGRAMMER_SOFT_DATA d = Entry(L"SEGGER UM05003_ST7");
    CProgrammerClassic p(log.Wnd(), &d, &Host::Callback, &host);
    // Marks "no result yet"; it differs from the code expected after an abort.
    std::atomic<int> result{-2};
    // Run has to leave this thread, which owns the log window and must keep handling messages
    // while the worker sends its lines.
    std::thread worker([&] { result = p.Run(); });
    // The output proves that the tool is running. An earlier Abort would not test the ending of a
    // hanging process.
    bool started = progtest::PumpUntil([&] { return log.Has(L"waiting for the device"); }, 20000);
    EXPECT_TRUE(started);
    EXPECT_EQ(1, p.Run()); // already running
    p.Abort();
    // Keeps handling messages, because the worker still logs its closing lines and cannot finish
    // while one of them waits for this thread.
    bool ended = progtest::PumpUntil([&] { return result != -2; }, 20000);
    EXPECT_TRUE(ended);
    if (!ended) {
        // Do not leave the tool behind.
        SetEnvironmentVariableW(L"KELMIO_PROG_HANG", nullptr);
    }
    // The worker uses p and result by reference, so it must have ended before they are destroyed.
    worker.join();
    EXPECT_EQ(0xFFF0, result.load());
    EXPECT_EQ(L"EXIT-CODE: 65520", log.Texts().back());
}

// The flasher's option-byte files live in the documents folder, which every
// flasher entry of this suite shares (the suite runs in one process).
TEST_F(ProgrammerToolsTest, FlasherEntryWritesItsFilesIntoTheDocumentsFolder)
{
    PROGRAMMER_SOFT_DATA d = Entry(L"SEGGER UM05003_ST7");
    d.Cpu = L"ST72F324x6";
    d.OptionByte0 = 0x11;
    CProgrammerClassic p(log.Wnd(), &d, &Host::Callback, &host);
    ASSERT_TRUE(p.IsValid());
    CString docs = CCommonPaths::GetMyDocuments();
    // The constructor alone writes the file. In the first record 04+A0+20+11 gives D5, and FF
    // minus D5 is the checksum 2A; in the second, D4 leads to 2B. A single zero byte follows the
    // text.
    EXPECT_EQ(std::string("S104A020112A\r\nS104A030002B\r\nS9030000FC") + '\0', coretest::ReadAll(docs + L"RPON.s19"));
}

TEST_F(ProgrammerToolsTest, FlasherFilesThatCannotBeWrittenLeaveTheEchoLine)
{
    // A folder in the place of one file: that file cannot be created.
    CString blocker = CCommonPaths::GetMyDocuments() + L"RPOFF.s19";
    // An earlier flasher entry may have left a file of this name, and the folder could not be
    // created beside it.
    DeleteFileW(blocker);
    ASSERT_TRUE(CreateDirectoryW(blocker, nullptr));
    PROGRAMMER_SOFT_DATA d = Entry(L"SEGGER UM05003_ST7");
    CProgrammerClassic p(log.Wnd(), &d, &Host::Callback, &host);
    // Removed before the first check, so that a failing ASSERT cannot leave the folder behind and
    // disturb later flasher entries.
    RemoveDirectoryW(blocker);
    ASSERT_TRUE(p.IsValid());
    const CString echo = L"echo \"Fehler beim Erstellen der notwendigen temporären Dateien.\"";
    ASSERT_EQ(1, p.GetCommands().GetSize());
    EXPECT_EQ(echo.Std(), p.GetCommands()[0].Std());
    // Started like any other command; there is no such program here.
    EXPECT_EQ(0xFFFF, p.Run());
    std::vector<std::wstring> texts = log.Texts();
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(echo.Std(), texts[1]);
    EXPECT_TRUE(Records(argLog).empty());
}
