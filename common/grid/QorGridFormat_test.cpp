// The money form of number cells, without any window.
#include "QorGridFormat.h"
#include <gtest/gtest.h>

namespace {

TEST(GridMoney, RoundsHalfAwayFromZeroAtTwoDecimals)
{
    struct Case
    {
        double value;
        const wchar_t* text;
    } cases[] = {
        {1234.5, L"1234.50"}, {1.2349, L"1.23"},  {-0.125, L"-0.13"},  {0.125, L"0.13"},
        {1.005, L"1.01"},     {-1.005, L"-1.01"}, {2.675, L"2.68"},    {-0.004, L"0.00"},
        {0.0, L"0.00"},       {99.995, L"100.00"}, {-99.994, L"-99.99"}, {123456789.125, L"123456789.13"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QorGridRoundMoney(c.value), CString(c.text)) << c.value;
}

TEST(GridMoney, TextWithDecimalCharacterAndCurrency)
{
    const CString euro(L"\u20AC");
    EXPECT_EQ(QorGridMoneyText(L"1234,5", L",", euro, true, false), CString(L"1234,50 \u20AC"));
    EXPECT_EQ(QorGridMoneyText(L"1234,5", L",", euro, true, true), CString(L"\u20AC 1234,50"));
    EXPECT_EQ(QorGridMoneyText(L"1,2349", L",", euro, false, false), CString(L"1,23"));
    EXPECT_EQ(QorGridMoneyText(L"-0,125", L",", euro, false, false), CString(L"-0,13"));
    // A point typed in a grid with the decimal comma is read as the decimal
    // point too; the shown text uses the grid's character.
    EXPECT_EQ(QorGridMoneyText(L"7.5", L",", euro, false, false), CString(L"7,50"));
    EXPECT_EQ(QorGridMoneyText(L"7,5", L".", euro, false, false), CString(L"7.50"));
    // Text that is no number shows as zero.
    EXPECT_EQ(QorGridMoneyText(L"abc", L",", euro, false, false), CString(L"0,00"));
}

} // namespace
