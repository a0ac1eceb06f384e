/*
 * Checks the mask rules of CNoxFlags, then its text form and copying.
 */
#include "NoxFlags.h"
#include "NoxString.h"
#include <gtest/gtest.h>

TEST(NoxFlags, MasksAndModify)
{
    CNoxFlags flags;
    EXPECT_TRUE(flags.IsClear(1));
    EXPECT_TRUE(flags.IsSet(0));
    flags.Set(0x3);
    EXPECT_TRUE(flags.IsSet(0x3));
    EXPECT_FALSE(flags.IsSet(0x7));
    EXPECT_TRUE(flags.IsAnySet(0x6));
    // Of the two bits in 0x6 only one is on, so IsAnySet and IsClear are both true.
    EXPECT_TRUE(flags.IsClear(0x6));
    EXPECT_FALSE(flags.IsClear(0x1));
    flags.Modify(0x1, 0x1);
    EXPECT_TRUE(flags.IsSet(0x1));
    flags.Set(0x1, false);
    EXPECT_FALSE(flags.IsAnySet(0x1));
    flags.Reset();
    EXPECT_EQ(0ull, flags.GetFlags());
}

TEST(NoxFlags, TextForm)
{
    CNoxFlags flags;
    // A bit above 32 shows that the upper half is printed too.
    flags.SetFlags((1ull << 1) | (1ull << 60));
    EXPECT_STREQ("CNoxFlag: 0x1000000000000002", flags.ToString().GetAnsiBuffer());
    EXPECT_STREQ("CNoxFlags", flags.GetClass().GetAnsiBuffer());
    CNoxFlags copy(flags);
    EXPECT_EQ(flags.GetFlags(), copy.GetFlags());
}
