// Test programs that misbehave on purpose, run by ctest cases that expect
// them to be reported as failed (and quickly): the harness's own tests.
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <windows.h>

namespace {

volatile int* g_nowhere = nullptr;
bool g_crashAtExit = false;

struct CrashAtExit
{
    ~CrashAtExit()
    {
        if (g_crashAtExit)
            *g_nowhere = 1;
    }
} g_crashAtExitGuard;

// The stack overflow is what the harness must report: the recursion never
// ends on purpose, so its warning is off here alone.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winfinite-recursion"
int Recurse(volatile int depth)
{
    volatile char frame[4096];
    frame[0] = (char)depth;
    return Recurse(depth + 1) + frame[0];
}
#pragma GCC diagnostic pop

} // namespace

TEST(Printers, CStringShowsTheTextAsUtf8)
{
    EXPECT_EQ(::testing::PrintToString(CString(L"Gr\u00fc\u00dfe \"x\"\t\u20ac")),
              "L\"Gr\xc3\xbc\xc3\x9f" "e \\\"x\\\"\\x09\xe2\x82\xac\"");
}

TEST(Crash, Passes) {}

TEST(Crash, FailedExpectation) { EXPECT_EQ(1, 2); }

// What a second run of the program started by a test passes on: its own
// clean-finish line, ahead of this run's failure.
TEST(Crash, FailedAfterAChildsFinishLine)
{
    printf("[ FINISHED ] all tests passed, the program ended its run cleanly\n");
    fflush(stdout);
    EXPECT_EQ(1, 2);
}

TEST(Crash, AccessViolation) { *g_nowhere = 1; }

TEST(Crash, StackOverflow) { EXPECT_NE(Recurse(0), 0); }

TEST(Crash, Abort) { abort(); }

TEST(Crash, ExitsWithZeroInTheMiddle) { exit(0); }

TEST(Crash, AtExitAfterAllPassed) { g_crashAtExit = true; }

TEST(Skips, Passes) {}

TEST(Skips, SkipsItself) { GTEST_SKIP() << "nothing to do here"; }

TEST(Skips, SkipsItselfToo) { GTEST_SKIP() << "nor here"; }
