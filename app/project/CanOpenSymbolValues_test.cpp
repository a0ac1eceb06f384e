/*
 * Checks how a CANopen property of a symbol container becomes a number, and which access bit a
 * text such as "Write / Rx" yields. The number cases pair a stored value with its text, so a
 * container whose value is 0 after a reload still gives the number its text spells.
 */
#include "CodeGenContext.h"
#include "SymbolContainer.h"
#include <gtest/gtest.h>

namespace {

void AddProperty(CSymbolContainer& s, LPCWSTR name, int value, LPCWSTR text)
{
    CSymbolContainer::PROPERTY p;
    p.Name = name;
    p.Value = value;
    p.TextValue = text;
    s.m_Properties.Add(p);
}

} // namespace

TEST(CanOpenSymbolValues, NumberComesFromTheTextAfterAReload)
{
    struct
    {
        int value;
        const wchar_t* text;
        int expected;
    } cases[] = {
        {0x2001, L"0x2001", 0x2001}, // as created
        {0, L"0x2001", 0x2001},      // after a reload only the text is kept
        {0, L"2001", 0x2001},        // the text is hexadecimal
        {0, L"", 0},
        {3, L"", 3},
    };
    for (auto& c : cases) {
        CSymbolContainer s;
        AddProperty(s, L"Type", 0, L"UInt8");
        AddProperty(s, L"ID", c.value, c.text);
        EXPECT_EQ(c.expected, GetCanOpenPropertyNumber(&s, L"ID", -1)) << c.value;
    }
    // The third argument is the fallback: a container without the property gives it back
    // unchanged, -1 or 0 here.
    CSymbolContainer none;
    EXPECT_EQ(-1, GetCanOpenPropertyNumber(&none, L"ID", -1));
    EXPECT_EQ(0, GetCanOpenPropertyNumber(&none, L"SubID", 0));
}

TEST(CanOpenSymbolValues, AccessBitByTheLeadingWord)
{
    EXPECT_EQ(2, GetCanOpenAccessBit(L"Write / Rx"));
    EXPECT_EQ(1, GetCanOpenAccessBit(L"Read / Tx"));
    EXPECT_EQ(2, GetCanOpenAccessBit(L"Write"));
    EXPECT_EQ(1, GetCanOpenAccessBit(L"Read"));
    EXPECT_EQ(0, GetCanOpenAccessBit(L"Tx"));
    EXPECT_EQ(0, GetCanOpenAccessBit(L""));
}
