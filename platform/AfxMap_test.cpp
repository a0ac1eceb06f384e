/*
 * Tests the text map in two ways: single operations on a few keys, and a walk over hundreds of
 * entries crowded into seven buckets. The second test keeps a std::map beside it as the reference
 * for content and count.
 */
#include <gtest/gtest.h>
#include "Afx.h"
#include <map>
#include <string>

namespace {
// Gives the tests a type that compares by content and can serve as a std::map key.
std::wstring W(const CString& s) { return std::wstring(s.GetString()); }
}

TEST(AfxMapStringToString, SetLookupReplaceAndRemove)
{
    CMapStringToString map(10);
    EXPECT_TRUE(map.IsEmpty());
    CString value;
    EXPECT_FALSE(map.Lookup(L"Breite", value));
    map.SetAt(L"Breite", L"0");
    map.SetAt(L"Höhe", L"1");
    map.SetAt(L"breite", L"2"); // keys are case-sensitive
    EXPECT_EQ(3, map.GetCount());
    ASSERT_TRUE(map.Lookup(L"Breite", value));
    EXPECT_EQ(L"0", W(value));
    map.SetAt(L"Breite", L"7"); // replaces
    // Works on the stored value through the returned reference: "1" becomes "15", and no entry is
    // added.
    map[L"Höhe"] += L"5";
    EXPECT_EQ(3, map.GetCount());
    ASSERT_TRUE(map.Lookup(L"Breite", value));
    EXPECT_EQ(L"7", W(value));
    ASSERT_TRUE(map.Lookup(L"Höhe", value));
    EXPECT_EQ(L"15", W(value));
    EXPECT_EQ(L"", W(map[L""])); // operator[] adds an empty value
    EXPECT_EQ(4, map.GetCount());
    EXPECT_TRUE(map.RemoveKey(L"breite"));
    EXPECT_FALSE(map.RemoveKey(L"breite"));
    EXPECT_FALSE(map.Lookup(L"breite", value));
    map.RemoveAll();
    EXPECT_TRUE(map.IsEmpty());
    EXPECT_EQ(nullptr, map.GetStartPosition());
}

// Many keys over a small table: every entry is found again and walked once.
TEST(AfxMapStringToString, WalkVisitsEveryEntryOnce)
{
    CMapStringToString map;
    map.InitHashTable(7);
    EXPECT_EQ(7u, map.GetHashTableSize());
    std::map<std::wstring, std::wstring> expected;
    for (int i = 0; i < 500; ++i) {
        // 37 and 1000 share no factor, so the 500 keys are all different; i = 28 gives 1036 % 1000
        // = 36. With 7 buckets, chains hold about 71 entries on average, so the walk must follow
        // links as well as change buckets.
        std::wstring key = L"Attribut" + std::to_wstring(i * 37 % 1000);
        map.SetAt(key.c_str(), std::to_wstring(i).c_str());
        expected[key] = std::to_wstring(i);
    }
    map.InitHashTable(101); // not after the first entry
    EXPECT_EQ(7u, map.GetHashTableSize());
    EXPECT_EQ((INT_PTR)expected.size(), map.GetCount());
    std::map<std::wstring, std::wstring> seen;
    for (POSITION p = map.GetStartPosition(); p;) {
        CString key, value;
        map.GetNextAssoc(p, key, value);
        // emplace reports false for a key already seen, which exposes a repeated visit.
        EXPECT_TRUE(seen.emplace(W(key), W(value)).second) << "twice: " << key.ToNarrow(CP_UTF8);
    }
    EXPECT_EQ(expected, seen);
    // Removes the keys of the 250 even i. The second walk then shows that the chains are still
    // whole after unlinking.
    for (int i = 0; i < 500; i += 2)
        map.RemoveKey((L"Attribut" + std::to_wstring(i * 37 % 1000)).c_str());
    int left = 0;
    for (POSITION p = map.GetStartPosition(); p; ++left) {
        CString key, value;
        map.GetNextAssoc(p, key, value);
    }
    EXPECT_EQ(250, left);
    EXPECT_EQ(250, map.GetCount());
}
