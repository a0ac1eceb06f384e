#include "Afx.h"
#include <gtest/gtest.h>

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
// writes the prefix's settings: it runs in the serial screen case.
TEST(ScreenKelmioCore, StartsAndEndsWithExitCodeZero)
{
    if (!_wgetenv(L"KELMIO_SCREEN_TESTS"))
        GTEST_SKIP() << "runs in the serial screen case only";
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
