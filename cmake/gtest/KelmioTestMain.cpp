// Entry point of every test program. A run counts as passed only when the
// last line below is printed: GoogleTest finished, at least one test ran and
// every test that ran passed. A run whose tests all skipped themselves says so
// and ends with its own exit code, which ctest reports as skipped. A crash
// ends the program at once with the running test's name instead of waiting in
// a debugger or a message box; so does an exit in the middle of the run.
#include <gtest/gtest.h>
#include <windows.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

// The exit code of a run whose tests all skipped themselves (ctest's
// SKIP_RETURN_CODE, see cmake/GTest.cmake).
const int kAllSkippedExitCode = 77;
// A program that has not ended this long after its run is stopped.
#define KELMIO_EXIT_WATCH_TEXT "20"
const DWORD kExitWatchSeconds = 20;
const DWORD kExitTooLateCode = ERROR_TIMEOUT;

// What the program is doing, for the crash line: the running test's
// "Suite.Name" or where the program is outside the tests. Written only by the
// test event listener below, read by the crash handlers; a plain buffer that
// is never destroyed, so that a crash while static objects are being
// destroyed (GoogleTest's among them) still finds it. The last byte stays 0.
char g_doing[512] = "before the first test";
// True from the start of the run until GoogleTest returns: an exit then is
// one in the middle of the run.
volatile LONG g_running = 0;

// Parts joined into g_doing; the buffer always ends in a zero.
void SetDoing(std::initializer_list<const char*> parts)
{
    char text[sizeof(g_doing)];
    size_t n = 0;
    for (const char* part : parts)
        for (const char* p = part; p && *p && n + 1 < sizeof(text); ++p)
            text[n++] = *p;
    text[n] = 0;
    memcpy(g_doing, text, n + 1);
}

class RecordRunningTest : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo& test) override
    {
        SetDoing({test.test_suite_name(), ".", test.name()});
    }
    void OnTestEnd(const ::testing::TestInfo& test) override
    {
        SetDoing({"between tests, after ", test.test_suite_name(), ".", test.name()});
    }
    void OnTestProgramEnd(const ::testing::UnitTest&) override { SetDoing({"after the last test"}); }
};

// Output without the C runtime: its locks and buffers may be gone or held.
void WriteRaw(const char* text)
{
    DWORD written = 0;
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (out != nullptr && out != INVALID_HANDLE_VALUE)
        WriteFile(out, text, (DWORD)strlen(text), &written, nullptr);
}

// The thread that runs the tests, to tell its crashes from other threads'.
DWORD g_mainThread = 0;

void AddHex(char* line, size_t& n, size_t size, unsigned long long value, int digits)
{
    for (int i = digits - 1; i >= 0 && n + 1 < size; --i)
        line[n++] = "0123456789ABCDEF"[(value >> (4 * i)) & 0xF];
}

// "\n[  CRASHED ] <doing>: <what> (0x<code>)[ at <module>+0x<offset>], in
// the test thread | in another thread\n", put together by hand.
void ReportCrash(const char* what, unsigned long code, bool withCode = true, const void* address = nullptr)
{
    char line[sizeof(g_doing) + 400];
    size_t n = 0;
    auto add = [&](const char* s) {
        for (; *s && n + 1 < sizeof(line); ++s)
            line[n++] = *s;
    };
    add("\n[  CRASHED ] ");
    char doing[sizeof(g_doing)];
    memcpy(doing, g_doing, sizeof(doing));
    doing[sizeof(doing) - 1] = 0;
    add(doing);
    add(": ");
    add(what);
    if (withCode) {
        char hex[] = " (0x00000000)";
        for (int i = 0; i < 8; ++i)
            hex[4 + i] = "0123456789ABCDEF"[(code >> (28 - 4 * i)) & 0xF];
        add(hex);
    }
    if (address) {
        HMODULE module = nullptr;
        char path[MAX_PATH] = "";
        if (GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                               (LPCSTR)address, &module) &&
            GetModuleFileNameA(module, path, MAX_PATH)) {
            const char* name = path;
            for (const char* p = path; *p; ++p)
                if (*p == '\\' || *p == '/')
                    name = p + 1;
            add(" at ");
            add(name);
            add("+0x");
            AddHex(line, n, sizeof(line), (unsigned long long)((const char*)address - (const char*)module), 8);
        } else {
            add(" at 0x");
            AddHex(line, n, sizeof(line), (unsigned long long)address, 16);
        }
    }
    add(GetCurrentThreadId() == g_mainThread ? ", in the test thread" : ", in another thread");
    add("\n");
    line[n] = 0;
    WriteRaw(line);
}

LONG WINAPI OnUnhandledException(EXCEPTION_POINTERS* info)
{
    unsigned long code = info->ExceptionRecord->ExceptionCode;
    const char* what = "unhandled exception";
    switch (code) {
    case EXCEPTION_ACCESS_VIOLATION: what = "access violation"; break;
    case EXCEPTION_STACK_OVERFLOW: what = "stack overflow"; break;
    case EXCEPTION_INT_DIVIDE_BY_ZERO: what = "division by zero"; break;
    case EXCEPTION_ILLEGAL_INSTRUCTION: what = "illegal instruction"; break;
    default: break;
    }
    ReportCrash(what, code, true, info->ExceptionRecord->ExceptionAddress);
    TerminateProcess(GetCurrentProcess(), code);
    return EXCEPTION_EXECUTE_HANDLER;
}

void OnAbort(int)
{
    ReportCrash("abort", 3);
    TerminateProcess(GetCurrentProcess(), 3);
}

// exit() called by a test: the run did not finish, whatever the exit code.
void OnExitDuringRun()
{
    if (g_running) {
        ReportCrash("the program ended in the middle of its run", 0, false);
        TerminateProcess(GetCurrentProcess(), 1);
    }
}

// Started when GoogleTest has returned: a program that is still there after
// kExitWatchSeconds hangs in its static destructors or the runtime's exit.
DWORD WINAPI WatchTheExit(void*)
{
    Sleep(kExitWatchSeconds * 1000);
    ReportCrash("the program did not end within " KELMIO_EXIT_WATCH_TEXT " s of its run", kExitTooLateCode);
    TerminateProcess(GetCurrentProcess(), kExitTooLateCode);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Output reaches the pipe as it is written, so that nothing is lost when
    // the program ends abruptly.
    g_mainThread = GetCurrentThreadId();
    setvbuf(stdout, nullptr, _IONBF, 0);
    setvbuf(stderr, nullptr, _IONBF, 0);
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    // Room for the handler after a stack overflow.
    ULONG guarantee = 64 * 1024;
    SetThreadStackGuarantee(&guarantee);
    SetUnhandledExceptionFilter(OnUnhandledException);
    signal(SIGABRT, OnAbort);

    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    unit.listeners().Append(new RecordRunningTest);
    // Registered last, so that it runs before the destructors of what is
    // there already (GoogleTest's own objects among them).
    atexit(OnExitDuringRun);
    InterlockedExchange(&g_running, 1);
    int result = RUN_ALL_TESTS();
    InterlockedExchange(&g_running, 0);
    HANDLE watch = CreateThread(nullptr, 64 * 1024, WatchTheExit, nullptr, 0, nullptr);
    if (watch)
        CloseHandle(watch);
    if (!::testing::GTEST_FLAG(list_tests)) {
        if (result == 0 && unit.test_to_run_count() == 0) {
            printf("[  FAILED  ] no test matched the filter\n");
            result = 1;
        } else if (result == 0 && unit.successful_test_count() == 0) {
            printf("[ FINISHED ] every test skipped itself, the program ended its run cleanly\n");
            result = kAllSkippedExitCode;
        } else if (result == 0) {
            printf("[ FINISHED ] all tests passed, the program ended its run cleanly\n");
        }
    }
    fflush(stdout);
    return result;
}
