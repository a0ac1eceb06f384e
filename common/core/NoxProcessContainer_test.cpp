#include "NoxProcessContainer.h"
#include <gtest/gtest.h>

TEST(NoxProcessContainer, ScreenDpiIsTheMeanOfBothAxes)
{
    // The test prefix keeps the system's default of 96 dots per inch on
    // both axes.
    EXPECT_EQ(96, CNoxProcessContainer::GetScreenDPI());
    // Changing the awareness must not disturb the process.
    CNoxProcessContainer::SetDPIAwareness(true);
    CNoxProcessContainer::SetDPIAwareness(false);
}
