// The help window on a chain of topics, each the child of the one before:
// from its creation until it is drawn (every window of it painted and no
// message left), for depths of 5,000 to 50,000; beside it the read alone of
// a 100,000-deep chain, the linear reading it is measured against. Needs a
// display. Start: help_window_bench.exe [depth ...]
#include "HelpSystem.h"
#include "BenchClock.h"
#include <psapi.h>
#include <stdio.h>
#include <stdlib.h>
#include <string>
#include <vector>

namespace {

using bench::Now;

CString ChainFile(int depth)
{
    wchar_t base[MAX_PATH];
    GetTempPathW(MAX_PATH, base);
    CString path = CString(base) + L"bench_help_chain.qhf";
    std::string data;
    for (int i = 1; i <= depth; ++i)
        data += "#ENTRY:" + std::to_string(i - 1) + ":" + std::to_string(i) + ":T" + std::to_string(i) +
                "\nText " + std::to_string(i) + "\n#ENDENTRY\n";
    HANDLE h = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    WriteFile(h, data.data(), (DWORD)data.size(), &written, nullptr);
    CloseHandle(h);
    return path;
}

BOOL CALLBACK AnyUpdate(HWND window, LPARAM flag)
{
    if (::GetUpdateRect(window, nullptr, FALSE))
        *(bool*)flag = true;
    return TRUE;
}

// Every message handled and no window of the dialog left to paint.
void PumpUntilDrawn(HWND dialog)
{
    for (;;) {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        bool pending = ::GetUpdateRect(dialog, nullptr, FALSE) != FALSE;
        ::EnumChildWindows(dialog, AnyUpdate, (LPARAM)&pending);
        if (!pending)
            return;
        ::RedrawWindow(dialog, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    }
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<int> depths;
    for (int i = 1; i < argc; ++i)
        depths.push_back(atoi(argv[i]));
    if (depths.empty())
        depths = {5000, 10000, 50000};
    CWinApp* app = AfxGetApp();
    if (!app)
        app = new CWinApp(L"HelpWindowBench");
    app->SetRegistryKey(L"KelmioHelpWindowBench");

    {
        CString path = ChainFile(100000);
        CHelpSystem help;
        double t = Now();
        help.LoadFromFile(path);
        printf("%-44s %10.1f ms\n", "read of a 100,000-deep chain", Now() - t);
        DeleteFileW(path);
    }
    for (int depth : depths) {
        CString path = ChainFile(depth);
        CHelpSystem help;
        help.LoadFromFile(path);
        DeleteFileW(path);
        double t = Now();
        if (!help.Create(CHelpSystem::IDD, nullptr)) {
            printf("help window not created\n");
            return 1;
        }
        ::SetWindowPos(help.GetSafeHwnd(), HWND_TOP, 40, 40, 640, 420, SWP_SHOWWINDOW);
        PumpUntilDrawn(help.GetSafeHwnd());
        char step[64];
        snprintf(step, sizeof(step), "help window, %d-deep chain, drawn", depth);
        printf("%-44s %10.1f ms  (%d lines)\n", step, Now() - t, help.GetTopicGrid()->GetRows() - 1);
        fflush(stdout);
        help.DestroyWindow();
    }
    return 0;
}
