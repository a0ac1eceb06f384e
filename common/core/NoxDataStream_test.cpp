/*
 * Checks the byte stream's contents, its ignored writes and the independence of copies and
 * handed-out blocks.
 */
#include "NoxDataStream.h"
#include <gtest/gtest.h>
#include <string.h>

TEST(NoxDataStream, WriteToBufferAndTexts)
{
    CNoxDataStream s;
    EXPECT_STREQ("CNoxDataStream", s.GetClass().c_str());
    // Starts at -1 so that the 0 checked below must come from ToBuffer.
    int len = -1;
    BYTE* empty = s.ToBuffer(false, &len);
    EXPECT_NE(nullptr, empty);
    EXPECT_EQ(0, len);

    s.Write((void*)"abc", 3);
    // A zero count and a null source both add nothing, so the length stays 3.
    s.Write((void*)"zz", 0);
    s.Write(nullptr, 5);
    BYTE* block = s.ToBuffer(true, &len);
    ASSERT_EQ(3, len);
    EXPECT_EQ(0, memcmp(block, "abc", 3));
    EXPECT_STREQ("CNoxDataStream: Length = 3 bytes", s.ToString().c_str());

    // Reset leaves the handed-out block in place.
    s.Reset();
    EXPECT_EQ(0, s.GetLength());
    EXPECT_EQ(0, memcmp(block, "abc", 3));
    EXPECT_NE(nullptr, s.ToBuffer(false, nullptr));
}

TEST(NoxDataStream, ManyBytesAndCopies)
{
    CNoxDataStream s;
    std::string data;
    for (int i = 0; i < 5000; ++i)
        data.push_back((char)(i * 31));
    s.Write((void*)data.data(), (int)data.size());
    // Copied before the extra byte is written: the copy must stay at 5000 while the later
    // assignment sees 5001.
    CNoxDataStream copy(s);
    s.Write((void*)"x", 1);
    int len = 0;
    BYTE* block = copy.ToBuffer(false, &len);
    ASSERT_EQ(5000, len);
    EXPECT_EQ(0, memcmp(block, data.data(), 5000));
    CNoxDataStream assigned;
    assigned = s;
    EXPECT_EQ(5001, assigned.GetLength());
}
