#include "NoxProcessContainer.h"
#include <gtest/gtest.h>

TEST(NoxProcessContainer, ScreenDpiIsTheMeanOfBothAxes)
{
    HDC dc = GetDC(nullptr);
    int expected = (GetDeviceCaps(dc, LOGPIXELSX) + GetDeviceCaps(dc, LOGPIXELSY)) / 2;
    ReleaseDC(nullptr, dc);
    EXPECT_EQ(expected, CNoxProcessContainer::GetScreenDPI());
    EXPECT_GT(expected, 0);
    // Changing the awareness must not disturb the process.
    CNoxProcessContainer::SetDPIAwareness(true);
    CNoxProcessContainer::SetDPIAwareness(false);
}
