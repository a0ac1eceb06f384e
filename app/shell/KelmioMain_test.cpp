#include "Afx.h"
#include "CoreTestUtil.h"
#include "MFCApplication1Dlg.h"
#include <gtest/gtest.h>
#include <vector>

namespace
{
// Asks every top-level window of the process to close, as a user would.
BOOL CALLBACK CloseWindowsOf(HWND window, LPARAM processId)
{
    DWORD owner = 0;
    ::GetWindowThreadProcessId(window, &owner);
    if (owner == (DWORD)processId && ::IsWindowVisible(window))
        ::PostMessageW(window, WM_CLOSE, 0, 0);
    return TRUE;
}
} // namespace

// The program starts beside the class library, shows its main window and
// ends cleanly when that is closed. Its windows are on the display and it
// writes the prefix's settings: it runs in the screen case.
TEST(ScreenKelmioCore, StartsAndEndsWithExitCodeZero)
{
    if (!_wgetenv(L"KELMIO_SCREEN_TESTS"))
        GTEST_SKIP() << "runs in the screen case only";
    wchar_t cmd[] = L"Kelmio_Core.exe";
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    ASSERT_TRUE(AfxStartProcess(nullptr, cmd, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    DWORD wait = WAIT_TIMEOUT;
    for (int i = 0; i < 60 && wait == WAIT_TIMEOUT; ++i) {
        wait = WaitForSingleObject(pi.hProcess, 1000);
        if (wait == WAIT_TIMEOUT)
            ::EnumWindows(&CloseWindowsOf, (LPARAM)pi.dwProcessId);
    }
    ASSERT_EQ(WAIT_OBJECT_0, wait);
    DWORD code = 99;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    EXPECT_EQ(0u, code);
}

namespace
{
struct CAPTION_SEARCH
{
    DWORD processId;
    CString part;
    HWND found;
};

BOOL CALLBACK FindCaptionOf(HWND window, LPARAM data)
{
    CAPTION_SEARCH* s = (CAPTION_SEARCH*)data;
    DWORD owner = 0;
    ::GetWindowThreadProcessId(window, &owner);
    wchar_t caption[1024] = {};
    ::GetWindowTextW(window, caption, 1024);
    if (owner == s->processId && ::IsWindowVisible(window) && CString(caption).Find(s->part) >= 0) {
        s->found = window;
        return FALSE;
    }
    return TRUE;
}

// The application's registry value for the time of a test, put back after.
class CRegistryValue
{
public:
    CRegistryValue(const wchar_t* name, const CString& value) : m_strName(name)
    {
        m_strOld = m_Probe.ReadRegistryValue(name);
        m_Probe.WriteRegistryValue(name, value);
    }
    ~CRegistryValue() { m_Probe.WriteRegistryValue(m_strName, m_strOld); }

private:
    CMFCApplication1Dlg m_Probe;
    CString m_strName;
    CString m_strOld;
};
} // namespace

// Started with a project's name alone, relative to the folder it starts
// in and in quotes (as the shell and the console pass it), the program
// opens that project as the menu does: its caption names the full path.
TEST(ScreenKelmioCore, OpensTheProjectNamedOnTheCommandLine)
{
    if (!_wgetenv(L"KELMIO_SCREEN_TESTS"))
        GTEST_SKIP() << "runs in the screen case only";
    coretest::TempDir folder(L"command_line");
    coretest::TempDir templates(L"command_line_templates");
    CString fixture = CString(KELMIO_TESTDATA "/project/");
    fixture.Replace(L'/', L'\\');
    ASSERT_TRUE(::CopyFileW(fixture + L"project_v7.vdp", folder.File(L"Start.vdp"), FALSE));
    ASSERT_TRUE(::CopyFileW(fixture + L"templates\\plain.exf", templates.File(L"plain.exf"), FALSE));
    CRegistryValue control(L"ControlPath", templates.Path());

    wchar_t exe[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, exe, MAX_PATH);
    CString program = exe;
    program = program.Left(program.ReverseFind(L'\\') + 1) + L"Kelmio_Core.exe";
    CString line = L"\"" + program + L"\" \"Start.vdp\"";
    std::vector<wchar_t> cmd(line.GetString(), line.GetString() + line.GetLength() + 1);
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    ASSERT_TRUE(::CreateProcessW(program, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.Path(), &si, &pi));
    CAPTION_SEARCH search = {pi.dwProcessId, L": " + folder.File(L"Start.vdp"), nullptr};
    for (int i = 0; i < 600 && !search.found; ++i) {
        if (::WaitForSingleObject(pi.hProcess, 100) != WAIT_TIMEOUT)
            break;
        ::EnumWindows(&FindCaptionOf, (LPARAM)&search);
    }
    EXPECT_NE(nullptr, search.found) << "no main window with the project's path in its caption";
    DWORD wait = WAIT_TIMEOUT;
    for (int i = 0; i < 60 && wait == WAIT_TIMEOUT; ++i) {
        ::EnumWindows(&CloseWindowsOf, (LPARAM)pi.dwProcessId);
        wait = ::WaitForSingleObject(pi.hProcess, 1000);
    }
    EXPECT_EQ(WAIT_OBJECT_0, wait);
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
}
