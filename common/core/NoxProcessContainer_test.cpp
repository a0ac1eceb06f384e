#include "NoxProcessContainer.h"
#include <gtest/gtest.h>

namespace {

// A screen whose axes differ and whose resolution follows the awareness the
// process asked for last, as a system-aware process sees the real
// resolution and an unaware one the scaled 96.
HANDLE g_context = nullptr;
int g_contextCalls = 0;

BOOL WINAPI FakeSetContext(HANDLE context)
{
    g_context = context;
    ++g_contextCalls;
    return TRUE;
}

int WINAPI FakeDeviceCaps(HDC, int index)
{
    bool aware = g_context == (HANDLE)(INT_PTR)-2;
    if (index == LOGPIXELSX)
        return aware ? 144 : 96;
    if (index == LOGPIXELSY)
        return aware ? 121 : 100;
    return 0;
}

class FakeScreen
{
public:
    FakeScreen() : m_before(CNoxProcessContainer::SetSystemCalls({FakeDeviceCaps, FakeSetContext})) {}
    ~FakeScreen() { CNoxProcessContainer::SetSystemCalls(m_before); }

private:
    CNoxProcessContainer::SystemCalls m_before;
};

} // namespace

TEST(NoxProcessContainer, ScreenDpiIsTheMeanOfBothAxes)
{
    // The test prefix keeps the system's default of 96 dots per inch on
    // both axes.
    EXPECT_EQ(96, CNoxProcessContainer::GetScreenDPI());

    FakeScreen screen;
    g_context = nullptr;
    g_contextCalls = 0;
    // System-aware: (144 + 121) / 2, rounded down.
    CNoxProcessContainer::SetDPIAwareness(true);
    EXPECT_EQ((HANDLE)(INT_PTR)-2, g_context);
    EXPECT_EQ(132, CNoxProcessContainer::GetScreenDPI());
    // Unaware: (96 + 100) / 2.
    CNoxProcessContainer::SetDPIAwareness(false);
    EXPECT_EQ((HANDLE)(INT_PTR)-1, g_context);
    EXPECT_EQ(98, CNoxProcessContainer::GetScreenDPI());
    EXPECT_EQ(2, g_contextCalls);
}

TEST(NoxProcessContainer, ChangingTheAwarenessKeepsTheProcessWorking)
{
    // The system's own call: the first one may set the awareness, later
    // ones are refused; neither disturbs the process.
    CNoxProcessContainer::SetDPIAwareness(true);
    CNoxProcessContainer::SetDPIAwareness(false);
    EXPECT_EQ(96, CNoxProcessContainer::GetScreenDPI());
}
