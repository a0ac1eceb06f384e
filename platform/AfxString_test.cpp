#include "Afx.h"
#include <gtest/gtest.h>

TEST(AfxString, FormatFollowsWindowsRules)
{
    CString s;
    s.Format(L"%s|%I64d|%S|%d", L"wide", 1LL << 40, "narrow", -7);
    EXPECT_STREQ(L"wide|1099511627776|narrow|-7", s.GetString());
}
