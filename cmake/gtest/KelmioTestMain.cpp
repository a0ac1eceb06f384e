// Entry point of every test program. A run counts as passed only when the
// last line below is printed: GoogleTest finished and every test passed. A
// crash ends the program at once with the running test's name instead of
// waiting in a debugger or a message box.
#include <gtest/gtest.h>
#include <windows.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

void WriteRaw(const char* text)
{
    DWORD written = 0;
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (out != nullptr && out != INVALID_HANDLE_VALUE)
        WriteFile(out, text, (DWORD)strlen(text), &written, nullptr);
}

void ReportCrash(const char* what, unsigned long code)
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    char line[512];
    if (test != nullptr)
        snprintf(line, sizeof(line), "\n[  CRASHED ] %s.%s: %s (0x%08lX)\n",
                 test->test_suite_name(), test->name(), what, code);
    else
        snprintf(line, sizeof(line), "\n[  CRASHED ] outside a test: %s (0x%08lX)\n", what, code);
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
    ReportCrash(what, code);
    TerminateProcess(GetCurrentProcess(), code);
    return EXCEPTION_EXECUTE_HANDLER;
}

void OnAbort(int)
{
    ReportCrash("abort", 3);
    TerminateProcess(GetCurrentProcess(), 3);
}

} // namespace

int main(int argc, char** argv)
{
    // Output reaches the pipe as it is written, so that nothing is lost when
    // the program ends abruptly.
    setvbuf(stdout, nullptr, _IONBF, 0);
    setvbuf(stderr, nullptr, _IONBF, 0);
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    // Room for the handler after a stack overflow.
    ULONG guarantee = 64 * 1024;
    SetThreadStackGuarantee(&guarantee);
    SetUnhandledExceptionFilter(OnUnhandledException);
    signal(SIGABRT, OnAbort);

    ::testing::InitGoogleTest(&argc, argv);
    int result = RUN_ALL_TESTS();
    if (result == 0 && !::testing::GTEST_FLAG(list_tests))
        printf("[ FINISHED ] all tests passed, the program ended its run cleanly\n");
    fflush(stdout);
    return result;
}
