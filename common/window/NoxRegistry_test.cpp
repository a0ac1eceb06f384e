/*
 * Tests the registry class against the real registry under HKEY_CURRENT_USER. Each test sets the
 * fixture's key as master key, then checks round trips, defaults, the size limit or a missing key.
 * The fixture deletes the key afterwards, so no test sees values left by another.
 */
#include "NoxRegistry.h"
#include <gtest/gtest.h>
#include <string>

namespace
{
// A scratch key of its own per process, removed afterwards.
class RegistryTest : public ::testing::Test
{
protected:
    CString key;
    // The process id keeps test programs running at the same time out of each other's keys.
    void SetUp() override { key.Format(L"software\\KelmioTest\\Registry_%lu", GetCurrentProcessId()); }
    void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, key); }
};
} // namespace

TEST_F(RegistryTest, TextsWrittenReadBackTheSame)
{
    CNoxRegistry reg;
    ASSERT_TRUE(reg.SetMasterKey(key, false));
    for (const wchar_t* text : {L"", L"x", L"C:\\Kelmio\\Shared", L"Gr\u00fc\u00dfe \u20ac"}) {
        ASSERT_TRUE(reg.WriteKey(L"Value", CString(text)));
        EXPECT_STREQ(text, (LPCTSTR)reg.ReadTextKey(L"Value", L"default"));
    }
    EXPECT_EQ(0u, reg.GetLastError());
}

TEST_F(RegistryTest, MissingValuesGiveTheDefaultOtherTypesAnEmptyText)
{
    CNoxRegistry reg;
    ASSERT_TRUE(reg.SetMasterKey(key, false));
    EXPECT_STREQ(L"default", (LPCTSTR)reg.ReadTextKey(L"Missing", L"default"));
    EXPECT_EQ(77u, reg.ReadDWORDKey(L"Missing", 77));
    ASSERT_TRUE(reg.WriteKey(L"Number", (DWORD)0x12345678));
    EXPECT_EQ(0x12345678u, reg.ReadDWORDKey(L"Number", 0));
    // The value exists but is not REG_SZ, so the result is empty and not the default.
    EXPECT_STREQ(L"", (LPCTSTR)reg.ReadTextKey(L"Number", L"default"));
}

TEST_F(RegistryTest, DataOfExactly1024BytesAreReadLongerOnesGiveTheDefault)
{
    CNoxRegistry reg;
    ASSERT_TRUE(reg.SetMasterKey(key, false));
    // At two bytes a character, 512 make exactly 1024 bytes, while 513 make 1026 and fill the read
    // buffer. The last one is a letter and not a zero, so it counts as data.
    CString full(std::wstring(512, L'a').c_str());
    CString longer(std::wstring(513, L'b').c_str());
    ASSERT_TRUE(reg.WriteKey(L"Full", full));
    ASSERT_TRUE(reg.WriteKey(L"Long", longer));
    EXPECT_EQ(512, reg.ReadTextKey(L"Full", L"d").GetLength());
    EXPECT_STREQ(L"d", (LPCTSTR)reg.ReadTextKey(L"Long", L"d"));
}

TEST_F(RegistryTest, WritingUnderAMissingKeyFailsAndCreatesNothing)
{
    CNoxRegistry reg;
    // the master key is only set, not made: a failing create leaves it missing
    reg.SetMasterKey(key, false);
    // The copy carries only path and root, no open handle, so deleting the key leaves it pointing
    // at nothing.
    CNoxRegistry other = reg;
    RegDeleteTreeW(HKEY_CURRENT_USER, key);
    EXPECT_FALSE(other.WriteKey(L"Number", (DWORD)1));
    EXPECT_FALSE(other.WriteKey(L"Text", CString(L"t")));
    HKEY h = nullptr;
    EXPECT_NE(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_READ, &h));
    EXPECT_EQ(7u, other.ReadDWORDKey(L"Number", 7));
}
