/*
 * Checks that a new item is enabled, unselected and without data, that Reset empties text and
 * pointer but keeps the flags, and that the text ends at its first zero byte.
 */
#include <gtest/gtest.h>
#include "NoxDataObject.h"

TEST(NoxDataObject, StateFlagsAndReset)
{
    CNoxDataObject item;
    EXPECT_TRUE(item.IsEnabled());
    EXPECT_FALSE(item.IsSelected());
    EXPECT_FALSE(item.IsUnselectable());
    EXPECT_FALSE(item.IsValid());
    int value = 3;
    item.Set("Eintrag", &value);
    EXPECT_TRUE(item.IsValid());
    item.SetSelected(true);
    item.SetEnabled(false);
    EXPECT_FALSE(item.IsEnabled());
    item.Reset();
    EXPECT_TRUE(item.IsSelected()); // the state stays
    EXPECT_FALSE(item.IsValid());
    EXPECT_TRUE(item.GetText().IsEmpty());
    EXPECT_STREQ("CNoxDataObject", item.GetClass().c_str());
}

TEST(NoxDataObject, TextUpToTheFirstZeroByte)
{
    CNoxString text("vorne");
    text += '\0';
    text += "hinten";
    int data = 1;
    CNoxDataObject item(text, &data);
    EXPECT_STREQ("vorne", item.GetText().c_str());
    // Five characters for "vorne"; the zero byte and the "hinten" behind it were dropped by the
    // constructor.
    EXPECT_EQ(5, item.GetText().GetLength());
    EXPECT_STREQ(item.GetText().c_str(), item.ToString().c_str());
    CNoxDataObject copy(item);
    EXPECT_EQ(&data, copy.GetData());
}
