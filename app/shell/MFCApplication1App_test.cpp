/*
 * Tests the application object at three levels. The command line tests feed text to the parser and
 * read back the flags, values and file it stored, without a window. The console test starts the
 * built program and compares its piped output and exit code. The last two watch the debug log,
 * which closes with the object, and the main window, which a timed step inspects and closes while
 * InitInstance blocks.
 */
#include "MFCApplication1App.h"
#include "MainWindowTestUtil.h"
#include "ShellTestUtil.h"
#include "TestMsgSequence.h"
#include <gtest/gtest.h>

TEST(CommandLine, SwitchesStandAtTokenStartsOutsideQuotes)
{
    const struct
    {
        const wchar_t* line;
        unsigned long long set;
        unsigned long long clear;
    } cases[] = {
        {L"-prog -open\"x.hex\"", APPFLAG_PROG, APPFLAG_CAN},
        {L"-canspd500", 0, APPFLAG_CAN},                     // no longer sets -can
        {L"-progid0x1F", 0, APPFLAG_PROG},
        {L"-oldlogic -can_only", APPFLAG_OLDLOGIC | APPFLAG_CAN_ONLY, APPFLAG_CAN},
        {L"-cp_open -pcan -can", APPFLAG_CP_OPEN | APPFLAG_PCAN | APPFLAG_CAN, APPFLAG_PROG},
        {L"\"C:\\-prog\\x.vdp\"", 0, APPFLAG_PROG},          // inside quotes
        {L"-open\"C:\\a -prog b\\x.hex\"", 0, APPFLAG_PROG},
    };
    for (const auto& c : cases) {
        // Parsing adds flags to m_Flags and does not reset them, so each case needs its own
        // object.
        CMFCApplication1App app;
        app.ParseProgrammerSwitches(c.line);
        EXPECT_EQ(c.set, app.m_Flags & c.set) << (LPCTSTR)CString(c.line);
        // The flags share the high bit 0x1000000000000000, so without the 0xFF mask any set flag
        // would count as a hit. For -prog against APPFLAG_CAN the masked test is 4 & 2 = 0.
        EXPECT_FALSE(c.clear & 0xFF & app.m_Flags) << (LPCTSTR)CString(c.line);
    }
}

TEST(CommandLine, ValuesFollowTheirSwitch)
{
    CMFCApplication1App a;
    // Switches match at token starts, so -progid is not found inside -cep_set_progid. The 25 may
    // stand after a blank because _wtoi gets the rest of the line and skips leading blanks.
    a.ParseProgrammerSwitches(L"-pid1234 -cep_set_progid 25 -cep_set_canspd7 -progid0x1F -canspd500 -cep_address1Fh");
    EXPECT_EQ(1234, a.m_nParentProcessId);
    EXPECT_EQ(25, a.m_nSetProgId);
    EXPECT_EQ(7, a.m_nSetCanSpeed);
    EXPECT_EQ(0x1Fu, a.m_nProgId);
    EXPECT_EQ(500u, a.m_nCanSpeed);
    EXPECT_EQ(0x1Fu, a.m_nCepAddress);
    CMFCApplication1App b;
    b.ParseProgrammerSwitches(L"-pid 1234 -progid0b101 -cep_set_progid25");
    // The text of -pid ends at the next blank, so here it is empty and converts to 0, which
    // replaces the default -1.
    EXPECT_EQ(0, b.m_nParentProcessId);
    EXPECT_EQ(5u, b.m_nProgId);
    EXPECT_EQ(25, b.m_nSetProgId);
    CMFCApplication1App c;
    c.ParseProgrammerSwitches(L"-prog");
    EXPECT_EQ(-1, c.m_nParentProcessId);
    EXPECT_EQ(3u, c.m_nCanSpeed);
    EXPECT_EQ(0xFEu, c.m_nProgId);
    EXPECT_EQ(-1, c.m_nSetProgId);
    EXPECT_EQ(0xFFFFFFFFu, c.m_nCepAddress);
}

TEST(CommandLine, TheFileAndWhetherTheConsoleRuns)
{
    const struct
    {
        const wchar_t* line;
        bool console;
        const wchar_t* file;
    } cases[] = {
        {L"-prog -open\"C:\\images\\logic.kmw\"", true, L"C:\\images\\logic.kmw"},
        {L"-open\"C:\\images\\logic.kmw\" -prog", true, L"C:\\images\\logic.kmw"},
        {L"-prog", false, L""},
        {L"-open\"C:\\p\\demo.vdp\"", false, L"C:\\p\\demo.vdp"},
        {L"\"C:\\projects\\Demo.VdP\"", false, L"C:\\projects\\Demo.VdP"},
        {L"\"C:\\projects\\Demo.txt\"", false, L""},
        {L"\"C:\\a.vdp\"", false, L"C:\\a.vdp"},   // short names are projects too
        {L"\"file.vdp\"", false, L"file.vdp"},       // as typed; the window makes it full
        {L"Z:\\work\\Demo.vdp", false, L"Z:\\work\\Demo.vdp"}, // bare, as Wine and a console pass it
        {L"Z:\\work\\Demo.vdp -can", false, L""},   // a switch beside it: no lone file
        {L"-prog \"C:\\projects\\Demo.vdp\"", false, L""}, // the console run takes only -open
        {L"-prog -open\"unterminated", false, L""},
    };
    for (const auto& c : cases) {
        CMFCApplication1App app;
        EXPECT_EQ(c.console, app.ParseProgrammerSwitches(c.line)) << (LPCTSTR)CString(c.line);
        EXPECT_STREQ(c.file, (LPCTSTR)app.m_strOpenFile) << (LPCTSTR)CString(c.line);
    }
}

TEST(CommandLine, ExitCodeIsTheConsoleRunsWhenAboveZero)
{
    CMFCApplication1App app;
    EXPECT_EQ(0, app.ExitInstance());
    app.m_nExitCode = 111;
    EXPECT_EQ(111, app.ExitInstance());
    app.m_nExitCode = 0;
    EXPECT_EQ(0, app.ExitInstance());
}

namespace
{
// Runs Kelmio_Core.exe as a production tool would, with its output in a
// pipe; returns the exit code and the lines.
DWORD RunProgram(const CString& arguments, std::vector<std::string>& lines)
{
    SECURITY_ATTRIBUTES sa = {sizeof(sa), nullptr, TRUE};
    HANDLE read = nullptr, write = nullptr;
    EXPECT_TRUE(CreatePipe(&read, &write, &sa, 0));
    SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    // With a pipe as standard output the program writes straight to it instead of attaching to a
    // console.
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = write;
    si.hStdError = write;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION pi = {};
    CString command = L"Kelmio_Core.exe " + arguments;
    BOOL ok = AfxStartProcess(nullptr, command.GetBuffer(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
    command.ReleaseBuffer();
    // Must come before reading: while this process holds a write end, the pipe never reports its
    // end and the loop below would hang.
    CloseHandle(write);
    EXPECT_TRUE(ok);
    std::string text;
    char buf[4096];
    DWORD got = 0;
    // Reads until the child's end closes, and before waiting for the process: a child blocked on a
    // full pipe would not exit.
    while (ok && ReadFile(read, buf, sizeof buf, &got, nullptr) && got > 0)
        text.append(buf, got);
    CloseHandle(read);
    // Stays 999 when the program did not start, which matches none of the exit codes expected
    // below.
    DWORD code = 999;
    if (ok) {
        EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(pi.hProcess, 60000));
        GetExitCodeProcess(pi.hProcess, &code);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
    lines.clear();
    size_t start = 0;
    // Splits at CR LF, two characters. For "a", CR LF, "b" start stops at 3 while the size is 4,
    // so the check below reports the remainder "b".
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(text.size(), start) << "an unterminated line: " << text.substr(start);
    return code;
}
} // namespace

TEST(ConsoleProcess, RunsWithoutWindowAndEndsWithTheRunsExitCode)
{
    coretest::TempDir dir{L"kelmio_console"};
    coretest::WriteAll(dir.File(L"notes.txt"), "x");
    coretest::WriteAll(dir.File(L"logic.hex"), ":00000001FF\r\n");
    std::vector<std::string> lines;
    EXPECT_EQ(244u, RunProgram(L"-prog -open\"" + dir.File(L"none.hex") + L"\"", lines));
    EXPECT_EQ(std::vector<std::string>({"Kelmio programmer V 1.0.0.0", "... missing or inaccessable hex-file!",
                                        "EXIT-CODE: 244"}),
              lines);
    EXPECT_EQ(245u, RunProgram(L"-open\"" + dir.File(L"notes.txt") + L"\" -prog", lines));
    EXPECT_EQ(std::vector<std::string>({"Kelmio programmer V 1.0.0.0", "... unsupported file type", "EXIT-CODE: 245"}),
              lines);
    // no unit can be reached here: the adapter step stops the run
    EXPECT_EQ(241u, RunProgram(L"-prog -cep_set_progid 25 -open\"" + dir.File(L"logic.hex") + L"\"", lines));
    ASSERT_EQ(5u, lines.size());
    EXPECT_EQ("... open comunication interface and initialize tranceiver", lines[1]);
    EXPECT_EQ("... reading ECU information", lines[2]);
    EXPECT_EQ(0u, lines[3].find("Error: "));
    EXPECT_EQ("EXIT-CODE: 241", lines[4]);
    // "-?" and "-prog" together: the help, then the run without a file
    EXPECT_EQ(244u, RunProgram(L"-? -prog", lines));
    // Five help lines, then the run's three: title, message and exit code. So index 3 is the
    // switch line and index 6 the message.
    ASSERT_EQ(8u, lines.size());
    EXPECT_EQ("Switches: -?                         Help", lines[3]);
    EXPECT_EQ("... missing or inaccessable hex-file!", lines[6]);
}

TEST(DebugLog, TheApplicationObjectOpensItAtOnce)
{
    CString path;
    {
        CMFCApplication1App app;
        path = app.m_strLogPath;
        // The file name has 17 characters, so this holds when the path ends with it.
        EXPECT_EQ(path.GetLength() - 17, path.Find(L"KM_DebugTrace.txt"));
        EXPECT_TRUE(GetDebugTrace()->IsOpen());
    }
    // The destructor writes the closing line and closes the log, so the text read next is
    // complete.
    EXPECT_FALSE(GetDebugTrace()->IsOpen());
    std::string text = coretest::ReadAll(path);
    EXPECT_NE(std::string::npos, text.find("]: Opened Logfile.")) << text;
    EXPECT_NE(std::string::npos, text.find("]: Kelmio version: 0.0.0.0"));
    EXPECT_NE(std::string::npos, text.find("]: Closed Logfile."));
}

// The program's application object is the framework's: the main window that
// it shows is the one that AfxGetMainWnd hands to the editors and dialogs
// (the project information dialog and the hardware-template editor take
// the hardware templates from it).
TEST(ApplicationObject, ItsMainWindowIsTheOneTheEditorsReach)
{
    mainwndtest::StartSetup setup;
    CMFCApplication1App app;
    EXPECT_EQ((void*)&app, (void*)AfxGetApp());
    bool mainFound = false;
    std::vector<std::string> templates;
    CMFCApplication1Dlg* window = nullptr;
    const DWORD start = ::GetTickCount();
    // Must be set up before InitInstance, which blocks in the window's modal loop. The step leaves
    // its results in the locals above, captured by reference.
    TestTimerScript steps({
        [&] {
            // The shown window, found by its caption.
            HWND shown = ::FindWindowW(nullptr, L"Kelmio Prüfstand: ");
            // Not shown yet: false asks for another try, and true after 30 seconds ends the
            // waiting.
            if (!shown || !::IsWindowVisible(shown))
                return ::GetTickCount() - start > 30000;
            window = dynamic_cast<CMFCApplication1Dlg*>(CWnd::FromHandle(shown));
            // As the editors reach it.
            CMFCApplication1Dlg* main = dynamic_cast<CMFCApplication1Dlg*>(AfxGetMainWnd());
            mainFound = main != nullptr && main == window;
            for (int i = 0; main && i < main->m_HardwareTemplates.GetSize(); ++i)
                templates.push_back(main->m_HardwareTemplates[i].name.ToNarrow(CP_UTF8));
            if (window)
                window->EndDialog(IDCANCEL);
            return true;
        },
    });
    // False is the normal result: the modal loop was the whole run, so no message loop is to
    // follow.
    EXPECT_FALSE(app.InitInstance(L""));
    EXPECT_TRUE(steps.Done());
    // The window was a local of InitInstance and is destroyed by now, so the pointer may be
    // compared with null but not followed.
    EXPECT_NE(nullptr, window);
    EXPECT_TRUE(mainFound) << "AfxGetMainWnd is not the shown main window";
    EXPECT_EQ(std::vector<std::string>{"Plain"}, templates);
    // InitInstance puts back the previous main window, null here, so no pointer to the destroyed
    // one stays behind.
    EXPECT_EQ(nullptr, AfxGetMainWnd());
}
