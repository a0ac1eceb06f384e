/*
 * Runs whole builds through the main window class and checks the lines they write and the files
 * they leave behind. The BuildPipeline tests use a window object that was never created on screen,
 * so errors arrive as output lines, and they wait on the calling thread until the worker reports
 * its end. The MainWindowCompile tests start the real window and post the compile command to it,
 * then watch the result from steps run while the window is up. The folders and tool settings come
 * from the registry and the environment, so a test has to set them before it starts a build.
 */
#include "ImageFiles.h"
#include "XFile.h"
#include "MFCApplication1Dlg.h"
#include "MainWindowTestUtil.h"
#include "ShellTestUtil.h"
#include <gtest/gtest.h>
#include <mutex>

using shelltest::BuildSetup;
using shelltest::LineRecorder;

namespace
{
const std::string kCode = "/* logic */\r\nint main(void)\r\n{\r\n    return 0;\r\n}\r\n";
// As long as a banner: 4 + 25 + 16 + 32 + 4 = 81 characters.
const std::wstring kRule(81, L'=');
// Spelled out here because the pipeline's own Banner() is local to its file; a change of spacing
// there has to be repeated here.
const std::wstring kStarted = L"====" + std::wstring(25, L' ') + L"COMPILER STARTED" + std::wstring(32, L' ') + L"====";
const std::wstring kStopped = L"====" + std::wstring(25, L' ') + L"COMPILER STOPPED" + std::wstring(32, L' ') + L"====";

// The recorder is declared before the window, so it is destroyed after it and the window's sink
// pointer stays valid for the window's whole life.
struct Build
{
    LineRecorder lines;
    CMFCApplication1Dlg window;
    CString image;
    Build() { window.SetOutputSink(&lines); }
    // True means that the build was started and waited for, not that it succeeded: a failing tool
    // still gives true, and the outcome has to be read from the lines and from m_strCompiledImage.
    // False comes from StartCompile refusing before a worker exists.
    bool Run(const std::string& code, CONSOLECONFIG* config = nullptr)
    {
        if (!window.StartCompile(CString(code.c_str()), &image, nullptr, config))
            return false;
        // Two minutes at most. Running out of time is recorded as a failure, but the test goes on.
        EXPECT_TRUE(window.WaitForCompile(120000)) << lines.Dump();
        return true;
    }
};
} // namespace

TEST(BuildPipeline, SuccessfulBuildMakesTheImageAndCopiesItBesideTheProject)
{
    BuildSetup setup;
    coretest::TempDir project{L"kelmio_project"};
    Build b;
    b.window.m_strProjectPath = project.File(L"Demo.vdp");
    ASSERT_TRUE(b.Run(kCode));
    std::vector<std::wstring> l = b.lines.Lines();
    // An ASSERT, because the slices below take four lines from each end and would run out of
    // bounds on a short list.
    ASSERT_GE(l.size(), 12u) << b.lines.Dump();
    EXPECT_EQ(std::vector<std::wstring>({L"", kRule, kStarted, kRule}), std::vector<std::wstring>(l.begin(), l.begin() + 4));
    EXPECT_EQ(std::vector<std::wstring>({kRule, kStopped, kRule, L""}), std::vector<std::wstring>(l.end() - 4, l.end()));
    // the order of the steps' own lines
    int last = -1;
    // Each search begins after the previous hit, so tool output may stand in between but the order
    // is fixed. The comparison is case-sensitive: "*** Success. ***" is written per tool, "***
    // SUCCESS. ***" once for the finished image.
    for (const wchar_t* step : {L"*** Success. ***", L"Choosing linker files...", L"Linking against standard definition...",
                                L"Generate HEX-File...", L"Generate KMW", L"*** SUCCESS. ***"}) {
        int at = -1;
        for (int i = last + 1; i < (int)l.size() && at < 0; ++i)
            if (l[(size_t)i] == step)
                at = i;
        EXPECT_GT(at, last) << step << "\n" << b.lines.Dump();
        last = at;
    }
    int successes = 0;
    for (const auto& line : l)
        successes += line == L"*** Success. ***";
    // One each for the compiler, the linker and the HEX converter.
    EXPECT_EQ(3, successes);

    CString image = setup.work.File(L"CompiledLogic.kmw");
    // The first path is handed out by StartCompile before the tools have finished; the second is
    // set only after the HEX file was renamed to the image, so it is the one that proves success.
    EXPECT_STREQ((LPCTSTR)image, (LPCTSTR)b.image);
    EXPECT_STREQ((LPCTSTR)image, (LPCTSTR)b.window.m_strCompiledImage);
    EXPECT_FALSE(CXFile::Exists(setup.work.File(L"CompileLogic.c")));
    EXPECT_TRUE(CXFile::Exists(setup.work.File(L"CompiledLogic.elf")));
    EXPECT_TRUE(CXFile::Compare(image, project.File(L"Demo.kmw")));

    CDataPageArray pages;
    CProcessorTypeArray types;
    InitProcessorTypes(types);
    ASSERT_EQ(1, LoadHexFile(pages, types[1], 0, image, 0, 0, true)) << (LPCTSTR)GetHexFileError();
    EXPECT_EQ(0x5C00, pages[0].nPageAddress);
    std::vector<BYTE> want = shelltest::PackedCode(kCode);
    EXPECT_EQ(want, std::vector<BYTE>(pages[0].pBuffer, pages[0].pBuffer + want.size()));
    FreeDataPages(pages);
}

TEST(BuildPipeline, TheProtocolChoosesTheLinkerFiles)
{
    BuildSetup setup;
    const struct
    {
        int protocol;
        const wchar_t* line;
        // Address of the first page in the image. It differs between the linker scripts, so a
        // wrong script shows in the result even if the logged line is right.
        int page;
    } cases[] = {
        {1, L"Linking against CanOpen definition...", 0x10400},
        {2, L"Linking against SAEJ1939 definition...", 0x10800},
        {0, L"Linking against standard definition...", 0x5C00},
        {3, L"Linking against standard definition...", 0x5C00},
    };
    CProcessorTypeArray types;
    InitProcessorTypes(types);
    for (const auto& c : cases) {
        Build b;
        // The worker reads this through a pointer when it reaches the link step, so it must live
        // until Run has returned.
        CONSOLECONFIG config;
        config.nCanProtocol = c.protocol;
        ASSERT_TRUE(b.Run(kCode, &config));
        EXPECT_TRUE(b.lines.Has(c.line)) << b.lines.Dump();
        CDataPageArray pages;
        ASSERT_EQ(1, LoadHexFile(pages, types[1], c.protocol, b.window.m_strCompiledImage, 0, 0, true));
        EXPECT_EQ(c.page, pages[0].nPageAddress);
        FreeDataPages(pages);
    }
    // without a configuration the open project's protocol counts
    Build b;
    b.window.m_nActiveCanProtocol = 2;
    ASSERT_TRUE(b.Run(kCode));
    EXPECT_TRUE(b.lines.Has(L"Linking against SAEJ1939 definition...")) << b.lines.Dump();
}

TEST(BuildPipeline, AFailedToolEndsTheBuildWithItsCode)
{
    BuildSetup setup;
    // Only the last step deletes an existing image, so a build that fails earlier must leave this
    // one untouched.
    coretest::WriteAll(setup.work.File(L"CompiledLogic.kmw"), "older image");
    const struct
    {
        const wchar_t* fail;
        std::string code;
        // The exit code is printed unsigned: -1073741819 becomes 4294967296 - 1073741819 =
        // 3221225477.
        const wchar_t* result;
        // The line is written before the linker starts, so it also appears when the linker itself
        // fails.
        bool linked;
    } cases[] = {
        {nullptr, kCode + "#error stopped here\r\n", L"Process terminated with Code 1.", false},
        {nullptr, kCode + "{\r\n", L"Process terminated with Code 1.", false},
        {L"link:3", kCode, L"Process terminated with Code 3.", true},
        {L"bin2hex", kCode, L"Process terminated with Code 1.", true},
        {L"compile:-1073741819", kCode, L"Process terminated with Code 3221225477.", false},
    };
    for (const auto& c : cases) {
        // Set before the build because the tools inherit the environment when they are started. A
        // null value removes the variable, so the first two rows fail through their source alone.
        SetEnvironmentVariableW(L"KELMIO_XC16_FAIL", c.fail);
        Build b;
        ASSERT_TRUE(b.Run(c.code));
        std::vector<std::wstring> l = b.lines.Lines();
        EXPECT_TRUE(b.lines.Has(c.result)) << b.lines.Dump();
        EXPECT_EQ(c.linked, b.lines.Has(L"Choosing linker files...")) << b.lines.Dump();
        // The stop banner ends with its text, a rule and an empty line, which puts the text third
        // from the end.
        EXPECT_EQ(kStopped, l[l.size() - 3]);
        EXPECT_FALSE(b.lines.Has(L"*** SUCCESS. ***"));
        EXPECT_TRUE(b.window.m_strCompiledImage.IsEmpty());
        EXPECT_FALSE(CXFile::Exists(setup.work.File(L"CompileLogic.c")));
        EXPECT_EQ("older image", coretest::ReadAll(setup.work.File(L"CompiledLogic.kmw")));
    }
    // the compiler's own line came through before the result
    SetEnvironmentVariableW(L"KELMIO_XC16_FAIL", nullptr);
    Build b;
    ASSERT_TRUE(b.Run(kCode + "#error stopped here\r\n"));
    int error = -1;
    std::vector<std::wstring> l = b.lines.Lines();
    for (size_t i = 0; i < l.size(); ++i)
        if (l[i].find(L"CompileLogic.c:6:2: error: #error stopped here") != std::wstring::npos)
            error = (int)i;
    EXPECT_GE(error, 0) << b.lines.Dump();
    // A tool's output is read to its end before its exit code is reported, so the error stands
    // directly above the result.
    EXPECT_EQ(error + 1, b.lines.Index(L"Process terminated with Code 1."));
}

TEST(BuildPipeline, NoCodeNoWorkFolderAndNoCompiler)
{
    BuildSetup setup;
    {
        Build b;
        EXPECT_FALSE(b.window.StartCompile(CString(), &b.image, nullptr, nullptr));
        // Empty code is refused before the running state is set, hence no banners.
        EXPECT_EQ(std::vector<std::wstring>({L"INFO: No code availble, compilation cancelled!"}), b.lines.Lines());
        EXPECT_TRUE(b.window.m_bCompileDone);
    }
    {
        CMFCApplication1Dlg().WriteRegistryValue(L"WorkPath", setup.work.File(L"missing\\folder"));
        Build b;
        EXPECT_FALSE(b.Run(kCode));
        std::vector<std::wstring> l = b.lines.Lines();
        EXPECT_EQ(std::vector<std::wstring>({L"", kRule, kStarted, kRule, L"ERROR: Outputfile (.c) could not be generated",
                                             kRule, kStopped, kRule, L""}),
                  l);
        // Put back because the blocks below share this setup and read the same setting.
        CMFCApplication1Dlg().WriteRegistryValue(L"WorkPath", setup.work.Path());
    }
    {
        CMFCApplication1Dlg().WriteRegistryValue(L"SharedPath", setup.shared.Path() + L"\" -o evil.o");
        Build b;
        EXPECT_FALSE(b.Run(kCode));
        EXPECT_TRUE(b.lines.Has(L"ERROR: SharedPath holds a double quote, compilation cancelled!")) << b.lines.Dump();
        // The folder is checked before the source file is created, so a refused build leaves
        // nothing to delete.
        EXPECT_FALSE(CXFile::Exists(setup.work.File(L"CompileLogic.c")));
        CMFCApplication1Dlg().WriteRegistryValue(L"SharedPath", setup.shared.Path());
    }
    {
        setup.HideCompiler();
        Build b;
        // Still true: the worker is started even if the compiler could not be, and it ends the
        // build as failed.
        ASSERT_TRUE(b.Run(kCode));
        std::vector<std::wstring> l = b.lines.Lines();
        // Four lines of start banner, the reason at index 4, and four lines of stop banner.
        ASSERT_GE(l.size(), 9u);
        // the system's reason, as a line since no window shows a box
        EXPECT_EQ(0u, l[4].find(L"ERROR: ")) << b.lines.Dump();
        EXPECT_EQ(kStopped, l[l.size() - 3]);
        EXPECT_FALSE(CXFile::Exists(setup.work.File(L"CompileLogic.c")));
    }
}

// ---- the compile command of the started window ------------------------------

namespace
{
// The output pane's lines, with the compile command's state in the menu
// and on the toolbar at the moment each banner is written, and the state
// of a neighbouring command beside it.
class BannerStates : public LineRecorder
{
public:
    CMFCApplication1Dlg* window = nullptr;
    // Called on the window's thread for the start banner and on the worker for the stop banner,
    // hence the lock. The commands are switched before the banner is written, so the state read
    // here is already the new one.
    void AddLine(const CString& line) override
    {
        std::wstring text = line.Std();
        if (window && (text == kStarted || text == kStopped)) {
            CNoxMenu* menu = window->m_MainAppWindow.GetMenu();
            std::string state = text == kStarted ? "started" : "stopped";
            state += " toolbar " + std::to_string(window->m_Toolbar.GetEnabled(20124));
            state += " menu " + std::to_string(menu->IsItemEnabled(20124));
            state += " flash " + std::to_string(window->m_Toolbar.GetEnabled(20253)) +
                     std::to_string(menu->IsItemEnabled(20253));
            std::lock_guard<std::mutex> lock(m_Lock);
            m_States.push_back(state);
        }
        // Passed on last, so whoever sees the stop banner in the lines also finds its state
        // stored.
        LineRecorder::AddLine(line);
    }
    std::vector<std::string> States()
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        return m_States;
    }

private:
    std::mutex m_Lock;
    std::vector<std::string> m_States;
};
} // namespace

// "Compilieren" as the toolbar posts it, in the window as it starts with a
// project opened: the project's code is built into the image, the project
// counts as compiled, and only the compile command is grey between the
// banners.
TEST(MainWindowCompile, ToolbarCommandBuildsTheProjectWithTheCommandGreyMeanwhile)
{
    mainwndtest::StartSetup setup;
    CString path = setup.build.work.File(L"Demo.vdp");
    shelltest::WriteDemoProject(path);
    CMFCApplication1Dlg window;
    BannerStates lines;
    lines.window = &window;
    window.SetOutputSink(&lines);
    CString image = setup.build.work.File(L"CompiledLogic.kmw");
    INT_PTR result = mainwndtest::RunWindow(window, {
        [&]() {
            if (!::IsWindowVisible(window.GetSafeHwnd()))
                return false;
            EXPECT_TRUE(window.m_Flags.IsSet(CMFCApplication1Dlg::FLAG_COMPILER)) << "the stand-ins are on the path";
            window.OpenProject(path);
            EXPECT_EQ(path, window.m_strProjectPath);
            EXPECT_TRUE(window.m_Toolbar.GetEnabled(20124));
            ::PostMessageW(window.GetSafeHwnd(), WM_COMMAND, 20124, 0);
            return true;
        },
        [&]() {
            // Both conditions are needed. m_bCompileDone is also true before the build starts, and
            // the stop banner is written before the image is copied beside the project.
            if (!lines.Has(kStopped) || !window.m_bCompileDone)
                return false;
            EXPECT_TRUE(lines.Has(L"*** SUCCESS. ***")) << lines.Dump();
            CProjectMainFrame* project = window.GetActiveProject();
            // Set as soon as the build has started, so the image file is checked separately below.
            EXPECT_TRUE(project->m_bCompiled);
            EXPECT_EQ(image, project->m_strCompiledFile);
            EXPECT_TRUE(CXFile::Exists(image));
            EXPECT_TRUE(CXFile::Exists(setup.build.work.File(L"Demo.kmw"))) << "the copy beside the project";
            EXPECT_EQ((std::vector<std::string>{"started toolbar 0 menu 0 flash 11", "stopped toolbar 1 menu 1 flash 11"}),
                      lines.States());
            EXPECT_TRUE(window.m_Toolbar.GetEnabled(20124));
            EXPECT_TRUE(window.m_MainAppWindow.GetMenu()->IsItemEnabled(20124));
            window.PostMessage(WM_CLOSE);
            return true;
        },
    });
    EXPECT_EQ(IDOK, result);
    EXPECT_EQ(2u, mainwndtest::g_step);
    // The recorder is declared after the window and destroyed before it, so the window must let go
    // of it first.
    window.SetOutputSink(nullptr);
}

// "Compilieren" without a compiler: the box that says so belongs to the
// window and holds its input until it is answered. A box without owner
// left the window usable behind it, and a "Datei" -> "Beenden" taken
// there only marked the window ended under the box's own loop: the window
// stayed on the screen until the unseen box was answered.
TEST(MainWindowCompile, WithoutACompilerTheBoxBelongsToTheWindow)
{
    mainwndtest::StartSetup setup;
    CString path = setup.build.work.File(L"Demo.vdp");
    shelltest::WriteDemoProject(path);
    CMFCApplication1Dlg window;
    HWND box = nullptr;
    INT_PTR result = mainwndtest::RunWindow(window, {
        [&]() {
            if (!::IsWindowVisible(window.GetSafeHwnd()))
                return false;
            window.OpenProject(path);
            // Cleared only after the start, so the command takes the path without a compiler
            // whatever was found on this machine.
            window.m_Flags.Clear(CMFCApplication1Dlg::FLAG_COMPILER);
            ::PostMessageW(window.GetSafeHwnd(), WM_COMMAND, 20124, 0);
            return true;
        },
        [&]() {
            box = mainwndtest::OpenBox();
            if (!box)
                return false;
            EXPECT_EQ(window.GetSafeHwnd(), ::GetWindow(box, GW_OWNER)) << "the box has no owner";
            EXPECT_FALSE(::IsWindowEnabled(window.GetSafeHwnd())) << "the window takes input under the box";
            ::SetForegroundWindow(box);
            KeyReal(VK_RETURN);
            return true;
        },
        [&]() {
            // Waits until the box is gone, as its owner takes input again only then.
            if (mainwndtest::OpenBox())
                return false;
            EXPECT_TRUE(::IsWindowEnabled(window.GetSafeHwnd()));
            window.PostMessage(WM_CLOSE);
            return true;
        },
    });
    EXPECT_EQ(IDOK, result);
    // All three steps were completed, so the window did not close before the box was seen and
    // answered.
    EXPECT_EQ(3u, mainwndtest::g_step);
}
