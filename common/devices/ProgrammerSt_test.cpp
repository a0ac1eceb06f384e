// The toolkit back end against the stand-in libraries of sim/programmers:
// the calls it makes in order, the result codes of every failure, and a
// binding that cannot complete.
#include "ProgrammerSt.h"
#include "ProgrammerClassic.h"
#include "ProgrammerTestUtil.h"
#include <gtest/gtest.h>

using coretest::TempDir;
using devtest::BinDir;
using devtest::ScopedEnv;
using progtest::Host;

namespace {

// Each test starts and ends without a library binding, because the binding belongs to the process
// and not to one back end object. The tests steer the libraries through environment variables:
// KELMIO_ST_LOG names the file that receives their calls, KELMIO_ST_FAIL the calls that have to
// fail. What a run shows the user arrives separately, in the log window.
struct ProgrammerStTest : ::testing::Test
{
    TempDir work{L"kelmio_progst"};
    CString file, callLog;
    Host host;
    progtest::LogWindow log;

    void SetUp() override
    {
        // A binding left by earlier code in the process would keep its old folder, and the
        // constructor would not ask this host for its own. BindingOncePerProcessWithThePathInFront
        // also relies on starting unbound.
        CProgrammerSt::UnloadLibraries();
        file = work.File(L"Board.s19");
        // A lone S9 end record: length 03, address 0000, checksum FC (FF minus 03). It carries no
        // data, so the program memory is expected as one unbroken run of FF in the EProgAll(1)
        // lines.
        coretest::WriteAll(file, "S9030000FC\r\n");
        callLog = work.File(L"calls.log");
        host.stLibDir = BinDir() + L"\\programmers\\STLIB";
        SetEnvironmentVariableW(L"KELMIO_ST_LOG", callLog);
    }
    void TearDown() override
    {
        CProgrammerSt::UnloadLibraries();
        SetEnvironmentVariableW(L"KELMIO_ST_LOG", nullptr);
        SetEnvironmentVariableW(L"KELMIO_ST_FAIL", nullptr);
    }

    // The default 0xC2 has bit 1 set, the bit by which C2 and C0 differ in the expected
    // EProgAll(2) lines. The call log therefore shows directly whether a step wrote the protection
    // or cleared it.
    PROGRAMMER_SOFT_DATA Entry(LPCWSTR cpu, BYTE byte0 = 0xC2, BYTE byte1 = 0x3C)
    {
        PROGRAMMER_SOFT_DATA d;
        d.Programmer = L"ST RLINK";
        d.File = file;
        d.Cpu = cpu;
        d.OptionByte0 = byte0;
        d.OptionByte1 = byte1;
        return d;
    }

    // The programming core's calls (lines starting with "E") since the log was emptied.
    std::vector<std::string> CoreCalls()
    {
        std::vector<std::string> calls;
        // Names such as CSetWorkingDir and LSetErrorCallBack begin with other letters and drop out
        // here. A sequence therefore compares equal whether or not the run also had to bind the
        // libraries.
        for (const std::string& l : devtest::RecordLines(callLog))
            if (!l.empty() && l[0] == 'E')
                calls.push_back(l);
        return calls;
    }

    // The back end is destroyed before this returns, so a call log read afterwards is complete up
    // to the closing of the connection. The entry is passed by address and has to outlive the run,
    // which is why the caller owns it.
    int RunEntry(PROGRAMMER_SOFT_DATA& d)
    {
        CProgrammerSt p(log.Wnd(), &d, &Host::Callback, &host);
        return p.Run();
    }
};

// The libraries log paths as narrow text, so expected paths need the same conversion. The explicit
// length leaves the terminator out of n, and the result has exactly the converted bytes; an empty
// text gives an empty string.
std::string Ansi(const CString& s)
{
    int n = WideCharToMultiByte(CP_ACP, 0, s, s.GetLength(), nullptr, 0, nullptr, nullptr);
    std::string a((size_t)n, '\0');
    WideCharToMultiByte(CP_ACP, 0, s, s.GetLength(), &a[0], n, nullptr, nullptr);
    return a;
}

} // namespace

// Compares the whole call sequence, not just the result, because the order decides what is left in
// the device. For ST7FLITE05 the first option byte goes C2, C0, C2 around the programming of the
// memory. With mask 0 there is no bit to clear, so ST72F324 gets C2 twice and no third write.
TEST_F(ProgrammerStTest, SequencesOfBothFamiliesProtectionOnOffProgramOnAgain)
{
    const std::string f = "\"" + Ansi(file) + "\"";
    struct Case
    {
        LPCWSTR cpu;
        std::vector<std::string> calls;
        std::vector<std::wstring> protections;
    } cases[] = {
        {L"ST7FLITE05",
         {"ESelectHard(\"RLINK\", \"ICP OPT Disable\", 0) = 1", "ESetPreferences(1, 0) = 1",
          "ESelectDevice(\"ST7FLITE02/05\") = 1", "ESelectPort(\"USB\") = 1",
          "ESetProtection(\"READOUT PROTECTION\", 1) = 1", "EGetId(\"OPTION BYTE\") = 1", "EGetId(\"OPTION BYTE\") = 1",
          "EGetImagePtr(2) = image", "EGetId(\"PROGRAM MEMORY\") = 1", "EGetId(\"PROGRAM MEMORY\") = 1",
          "EGetImagePtr(1) = image", "ELoadFile(" + f + ", 1) = 1",
          // protection on
          "EGetImagePtr(2) = image", "EGetImagePtr(2) = image", "EProgAll(2) = 1 [FA0F=C2 FA10=3C]",
          // off
          "EGetImagePtr(2) = image", "EGetImagePtr(2) = image", "EProgAll(2) = 1 [FA0F=C0 FA10=3C]",
          // program
          "EProgAll(1) = 1 [FC00-FFFF=FF]",
          // on again
          "EGetImagePtr(2) = image", "EGetImagePtr(2) = image", "EProgAll(2) = 1 [FA0F=C2 FA10=3C]",
          "ECloseComm()"},
         {L"-- Aktiviere Schutz: READOUT PROTECTION"}},
        {L"STM8S6223A",
         {"ESelectHard(\"RLINK\", \"SWIM\", 0) = 1", "ESetPreferences(1, 0) = 1", "ESelectDevice(\"STM8S6223A\") = 1",
          "ESelectPort(\"USB\") = 1", "ESetProtection(\"UBC PROTECTION\", 1) = 1",
          "ESetProtection(\"ROP PROTECTION\", 1) = 1", "EGetId(\"OPTION BYTE\") = 1", "EGetId(\"OPTION BYTE\") = 1",
          "EGetImagePtr(2) = image", "EGetId(\"PROGRAM MEMORY\") = 1", "EGetId(\"PROGRAM MEMORY\") = 1",
          "EGetImagePtr(1) = image", "ELoadFile(" + f + ", 1) = 1", "EGetImagePtr(2) = image",
          "EGetImagePtr(2) = image", "EProgAll(2) = 1 [E00F=C2 E010=3C]", "EGetImagePtr(2) = image",
          "EGetImagePtr(2) = image", "EProgAll(2) = 1 [E00F=C0 E010=3C]", "EProgAll(1) = 1 [8000-9FFF=FF]",
          "EGetImagePtr(2) = image", "EGetImagePtr(2) = image", "EProgAll(2) = 1 [E00F=C2 E010=3C]", "ECloseComm()"},
         {L"-- Aktiviere Schutz: UBC PROTECTION", L"-- Aktiviere Schutz: ROP PROTECTION"}},
        // Mask 0: the option bytes go unchanged twice, never a third time.
        {L"ST72F324",
         {"ESelectHard(\"RLINK\", \"ICP OPT Disable\", 0) = 1", "ESetPreferences(1, 0) = 1",
          "ESelectDevice(\"ST72F324x2\") = 1", "ESelectPort(\"USB\") = 1", "EGetId(\"OPTION BYTE\") = 1",
          "EGetId(\"OPTION BYTE\") = 1", "EGetImagePtr(2) = image", "EGetId(\"PROGRAM MEMORY\") = 1",
          "EGetId(\"PROGRAM MEMORY\") = 1", "EGetImagePtr(1) = image", "ELoadFile(" + f + ", 1) = 1",
          "EGetImagePtr(2) = image", "EGetImagePtr(2) = image", "EProgAll(2) = 1 [A020=C2 A021-A02F=FF A030=3C]",
          "EGetImagePtr(2) = image", "EGetImagePtr(2) = image", "EProgAll(2) = 1 [A020=C2 A021-A02F=FF A030=3C]",
          "EProgAll(1) = 1 [E000-FFFF=FF]", "ECloseComm()"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cpu);
        // Without this, CoreCalls would also return the calls of the cases before. The libraries
        // stay bound from the first case on.
        DeleteFileW(callLog);
        log.Clear();
        PROGRAMMER_SOFT_DATA d = Entry(c.cpu);
        EXPECT_EQ(0, RunEntry(d));
        EXPECT_EQ(c.calls, CoreCalls());
        std::vector<std::wstring> texts = log.Texts();
        std::vector<std::wstring> protections;
        // The prefix is exactly 20 characters long and ends with the colon, so "-- Aktiviere
        // Schreibschutz..." does not match. Shorter lines are compared as they are and do not
        // throw.
        for (const std::wstring& t : texts)
            if (t.compare(0, 20, L"-- Aktiviere Schutz:") == 0)
                protections.push_back(t);
        EXPECT_EQ(c.protections, protections);
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(L"Finished!", texts.back());
        bool reenabled = std::find(texts.begin(), texts.end(), L"Reenabling RP") != texts.end();
        // The line belongs to the third option byte write, so it has to be missing for the one
        // device with mask 0. The wstring makes this a comparison of texts instead of pointers.
        EXPECT_EQ(std::wstring(c.cpu) != L"ST72F324", reenabled);
    }
}

TEST_F(ProgrammerStTest, LogLinesOfARunAndTheLibrariesTexts)
{
    // Option bytes of 0x00 ask for no protection. The run still switches it on and off, but ends
    // after programming without "Reenabling RP", unlike a run with the default 0xC2.
    PROGRAMMER_SOFT_DATA d = Entry(L"STM8S6223A", 0x00, 0x00);
    EXPECT_EQ(0, RunEntry(d));
    EXPECT_EQ((std::vector<std::wstring>{L"-- Initialisiere Verbindung...", L"-- Aktiviere Schutz: UBC PROTECTION",
                                         L"-- Aktiviere Schutz: ROP PROTECTION", L"-- Initialisiere Speicherbereiche!",
                                         L"Load File", (L"-- Lade Programmdatei: " + file).Std(), L"Done.",
                                         L"Enable RP", L"-- Aktiviere Schreibschutz...", L"OPTION BYTE programmiert",
                                         L"Done.", L"Disable RP", L"-- Deaktiviere Schreibschutz...",
                                         L"OPTION BYTE programmiert", L"Done.", L"Program",
                                         L"-- Programmiere PROGRAM MEMORY", L"PROGRAM MEMORY programmiert", L"Done.",
                                         L"Finished!"}),
              log.Texts());
    // The warning arrives as its own message, in the ANSI code page; the
    // progress report is not shown.
    std::vector<std::wstring> warnings;
    // Lines is used here because Texts passes on plain log messages only; a warning or a progress
    // text under another message would go unnoticed there.
    for (const auto& l : log.Lines()) {
        if (l.message == WM_PROGRAMMER_WARNING)
            warnings.push_back(l.text.Std());
        EXPECT_NE(L"100%", l.text.Std());
    }
    EXPECT_EQ((std::vector<std::wstring>{L"Firmware des Adapters nicht geprüft"}), warnings);
}

// A number after # selects the nth call of that function in the run, and the sequence gives its
// meaning. EGetImagePtr is called once for each of the two areas (1, 2), then twice each for
// protection on (3, 4), off (5, 6) and on again (7, 8). So #5 gives 20, #6 gives 21 and #7 gives
// 40. EProgAll counts on, off, program, on again, hence 22 for #2 and 30 for #3. An added or
// removed call shifts these numbers.
TEST_F(ProgrammerStTest, EveryFailureGivesItsResultCode)
{
    struct Case
    {
        // Several calls can be named, separated by commas; an empty text lets every call succeed,
        // and the device itself then causes the failure. With EGetId#1 and EGetId#3 together the
        // result is 3: the first failing area does not end the step, and the later code replaces
        // the earlier one.
        LPCWSTR fail, cpu;
        int result;
        LPCWSTR lastLine;
    } cases[] = {
        {L"ESelectHard", L"ST7FLITE05", 0xFFFF, L"### Fehler bei der Initialisierung!"},
        {L"ESetPreferences", L"ST7FLITE05", 0xFFFF, L"### Fehler bei der Initialisierung!"},
        {L"ESelectDevice", L"ST7FLITE05", 0xFFFF, L"### Fehler bei der Initialisierung!"},
        {L"ESelectPort", L"ST7FLITE05", 0xFFFF, L"### Fehler bei der Initialisierung!"},
        {L"ESetProtection", L"ST7FLITE05", 0xFFFF, L"### Fehler bei der Aktivierung!"},
        {L"EGetId#1", L"ST7FLITE05", 1, L"### Fehler bei der Initialisierung der Speicherbereiche!"},
        {L"EGetId#2", L"ST7FLITE05", 2, L"### Fehler bei der Initialisierung der Speicherbereiche!"},
        {L"EGetImagePtr#1", L"ST7FLITE05", 2, L"### Fehler bei der Initialisierung der Speicherbereiche!"},
        {L"EGetId#3", L"ST7FLITE05", 3, L"### Fehler bei der Initialisierung der Speicherbereiche!"},
        {L"EGetId#4", L"ST7FLITE05", 4, L"### Fehler bei der Initialisierung der Speicherbereiche!"},
        {L"EGetImagePtr#2", L"ST7FLITE05", 4, L"### Fehler bei der Initialisierung der Speicherbereiche!"},
        {L"EGetId#1,EGetId#3", L"ST7FLITE05", 3, L"### Fehler bei der Initialisierung der Speicherbereiche!"},
        {L"", L"ST7OPTNOBLANK", 2, L"### Fehler bei der Initialisierung der Speicherbereiche!"},
        {L"", L"ST7NOBLANK", 4, L"### Fehler bei der Initialisierung der Speicherbereiche!"},
        {L"", L"ST7BADBLANK", 4, L"### Fehler bei der Initialisierung der Speicherbereiche!"},
        {L"ELoadFile", L"ST7FLITE05", 0xFFFF, L"### Programmdatei konnte nicht geladen werden!"},
        // Setting the protection first may fail: logged and ignored.
        {L"EGetImagePtr#3", L"ST7FLITE05", 0, L"Finished!"},
        {L"EGetImagePtr#4", L"ST7FLITE05", 0, L"Finished!"},
        {L"EProgAll#1", L"ST7FLITE05", 0, L"Finished!"},
        {L"EGetImagePtr#5", L"ST7FLITE05", 20, L"### Fehler beim Deaktivieren vom Schreibschutz!"},
        {L"EGetImagePtr#6", L"ST7FLITE05", 21, L"### Fehler beim Deaktivieren vom Schreibschutz!"},
        {L"EProgAll#2", L"ST7FLITE05", 22, L"### Fehler beim Deaktivieren vom Schreibschutz!"},
        {L"EProgAll#3", L"ST7FLITE05", 30, L"### Fehler beim Programmieren!"},
        {L"EGetImagePtr#7", L"ST7FLITE05", 40, L"### Fehler beim Reaktivieren vom Schreibschutz!"},
        {L"EGetImagePtr#8", L"ST7FLITE05", 41, L"### Fehler beim Reaktivieren vom Schreibschutz!"},
        {L"EProgAll#4", L"ST7FLITE05", 42, L"### Fehler beim Reaktivieren vom Schreibschutz!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::wstring(c.fail) + L" " + c.cpu);
        ScopedEnv fail(L"KELMIO_ST_FAIL", c.fail);
        log.Clear();
        PROGRAMMER_SOFT_DATA d = Entry(c.cpu);
        EXPECT_EQ(c.result, RunEntry(d));
        std::vector<std::wstring> texts = log.Texts();
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(c.lastLine, texts.back());
        bool ignored = std::find(texts.begin(), texts.end(),
                                 L"### Fehler beim Aktivieren vom Schreibschutz, wird ignoriert!") != texts.end();
        // Checked in both directions: the line has to appear in the three cases that end with 0,
        // and must not appear when a later step fails.
        EXPECT_EQ(c.result == 0, ignored);
    }
    // A failing call reports its error through the library's callback.
    ScopedEnv fail(L"KELMIO_ST_FAIL", L"ESelectPort");
    log.Clear();
    PROGRAMMER_SOFT_DATA d = Entry(L"ST7FLITE05");
    // The result is not checked again, as the table already covers this failure. Only the message
    // sent by the callback matters here.
    RunEntry(d);
    bool reported = false;
    for (const auto& l : log.Lines())
        reported = reported || (l.message == WM_PROGRAMMER_ERROR && l.text == L"ESelectPort failed");
    EXPECT_TRUE(reported);
}

TEST_F(ProgrammerStTest, MissingFileEndsBeforeTheMemoryAreas)
{
    PROGRAMMER_SOFT_DATA d = Entry(L"ST7FLITE05");
    d.File.Empty();
    EXPECT_EQ(0xFFFF, RunEntry(d));
    // As the last line it shows that nothing was logged after the missing file was noticed,
    // neither loading nor programming.
    EXPECT_EQ(L"### Programmdatei nicht angegeben!", log.Texts().back());
}

TEST_F(ProgrammerStTest, BindingOncePerProcessWithThePathInFront)
{
    EXPECT_FALSE(CProgrammerSt::IsLoaded());
    PROGRAMMER_SOFT_DATA d = Entry(L"ST7FLITE05");
    {
        CProgrammerSt p(log.Wnd(), &d, &Host::Callback, &host);
        // The constructor asks for the folder, and asks nothing else. No call of Run is needed for
        // the binding.
        EXPECT_EQ((std::vector<int>{PRG_CB_GET_ST_LIB_DIR}), host.events);
    }
    // The binding outlives the back end that made it; the destructor of p has already run here.
    EXPECT_TRUE(CProgrammerSt::IsLoaded());
    wchar_t path[8192];
    GetEnvironmentVariableW(L"PATH", path, 8192);
    // Position 0 means that the folder stands in front of all other entries, so its libraries are
    // found before others of the same name.
    EXPECT_EQ(0, CString(path).Find(host.stLibDir + L";"));
    std::vector<std::string> lines = devtest::RecordLines(callLog);
    // Captures lines by reference, so the counts after the second reading of the log use the new
    // content.
    auto count = [&](const std::string& s) { return std::count(lines.begin(), lines.end(), s); };
    EXPECT_EQ(1, count("CSetWorkingDir(\"" + Ansi(host.stLibDir) + "\")"));
    EXPECT_EQ(1, count("LSetErrorCallBack(callback)"));
    EXPECT_EQ(1, count("LSetProgressCallBack(callback)"));
    {
        // A second back end of the process binds nothing again.
        CProgrammerSt p(log.Wnd(), &d, &Host::Callback, &host);
        EXPECT_EQ(0, p.Run());
    }
    lines = devtest::RecordLines(callLog);
    // The log was not emptied in between. Still one entry means that the second back end, although
    // it ran completely, added none.
    EXPECT_EQ(1, count("CSetWorkingDir(\"" + Ansi(host.stLibDir) + "\")"));
    // Unloaded and bound again: PATH holds the folder only once.
    CProgrammerSt::UnloadLibraries();
    EXPECT_FALSE(CProgrammerSt::IsLoaded());
    CProgrammerSt again(log.Wnd(), &d, &Host::Callback, &host);
    GetEnvironmentVariableW(L"PATH", path, 8192);
    // Mid(1) cuts off the first character, so the entry at the front can no longer match. Any hit
    // would be a second copy of the folder.
    EXPECT_EQ(-1, CString(path).Mid(1).Find(host.stLibDir + L";"));
}

// The Cpu text is first translated into the toolkit's device name, and the addresses follow from
// that device. They are the FA0F and FA10 seen in the EProgAll(2) lines. The flasher looks up the
// untranslated text and arrives at E00F and E010, so the two tables must not be merged.
TEST_F(ProgrammerStTest, ToolkitAndFlasherPlaceTheSmallPartsOptionBytesDifferently)
{
    PROGRAMMER_SOFT_DATA d = Entry(L"ST7FLITE05");
    CProgrammerSt p(log.Wnd(), &d, &Host::Callback, &host);
    EXPECT_EQ(L"ST7FLITE02/05", p.GetDeviceName().Std());
    EXPECT_EQ(0xFA0F, p.GetOptionByteAddress(0));
    EXPECT_EQ(0xFA10, p.GetOptionByteAddress(1));
    // The flasher keeps the default addresses for this Cpu text (its own table).
    WORD a0, a1;
    BYTE mask;
    CProgrammerClassic::GetOptionByteAddresses(d.Cpu, a0, a1, mask);
    EXPECT_EQ(0xE00F, a0);
    EXPECT_EQ(0xE010, a1);
}

TEST_F(ProgrammerStTest, MissingLibraryOrExportFailsTheFirstStep)
{
    struct Case
    {
        CString folder;
        size_t boxCount; // the system's text and the path, or the missing name
        std::wstring lastBox;
    } cases[] = {
        {work.Path() + L"\\empty", 2, (L"Cannot load " + work.Path() + L"\\empty\\eprcore60.dll").Std()},
        {BinDir() + L"\\programmers\\STLIB_partial", 1, L"Bad eprcore60.dll DLL : cannot find \"EVerifyArea\"."},
    };
    CreateDirectoryW(work.Path() + L"\\empty", nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder.Std());
        // A failed binding counts as tried and is not repeated. Without this call the second
        // folder would never be looked at.
        CProgrammerSt::UnloadLibraries();
        host.stLibDir = c.folder;
        log.Clear();
        std::vector<std::wstring> boxes;
        PROGRAMMER_SOFT_DATA d = Entry(L"ST7FLITE05");
        {
            // Has to exist before the back end: the boxes appear while the constructor runs and
            // block this thread, so another thread must answer them.
            progtest::BoxWatcher watcher;
            CProgrammerSt p(log.Wnd(), &d, &Host::Callback, &host);
            EXPECT_TRUE(CProgrammerSt::IsLoaded());
            EXPECT_EQ(0xFFFF, p.Run());
            // The watcher stores a text before it presses the button. Once the constructor has
            // returned, the texts of the answered boxes are therefore present.
            boxes = watcher.Texts();
        }
        ASSERT_EQ(c.boxCount, boxes.size());
        EXPECT_EQ(c.lastBox, boxes.back());
        EXPECT_EQ(L"### Fehler bei der Initialisierung!", log.Texts().back());
    }
}

// The request is made before the run even starts, the earliest moment possible, and the sequence
// still reaches its last line with result 0.
TEST_F(ProgrammerStTest, AbortDoesNotInterruptTheSequence)
{
    PROGRAMMER_SOFT_DATA d = Entry(L"ST7FLITE05");
    CProgrammerSt p(log.Wnd(), &d, &Host::Callback, &host);
    p.Abort();
    EXPECT_EQ(0, p.Run());
    EXPECT_EQ(L"Finished!", log.Texts().back());
}
