/*
 * Checks the static conversions of CQorConvert with fixed inputs and exact results: word
 * splitting, hexadecimal and base-2 texts, units, slots in a memory image and paper sizes. The
 * tests share no state, so they can run alone and in any order. Many inputs sit at an edge, where
 * digits overflow, a character is no digit or a format is out of range.
 */
#include "QorConvert.h"
#include <gtest/gtest.h>

TEST(QorConvert, BytesAndWords)
{
    EXPECT_EQ(0x34, CQorConvert::LoByte(0x1234));
    EXPECT_EQ(0x12, CQorConvert::HiByte(0x1234));
    EXPECT_EQ(0x5678, CQorConvert::LoWord(0x12345678));
    EXPECT_EQ(0x1234, CQorConvert::HiWord(0x12345678));
}

TEST(QorConvert, HexTexts)
{
    // Overflow keeps the low 32 bits: each new digit shifts the value by four bits, so of nine
    // digits the last eight remain. "1F4H" is read as 1F40, which is 8000.
    struct Case
    {
        LPCWSTR text;
        DWORD value;
    } cases[] = {
        {L"0x1f4", 500},         {L"1F4", 500},        {L"x1F4", 500},
        {L"1F4H", 8000},         // the H counts as a zero digit
        {L" 1F", 31},            // so does a leading blank
        {L"123456789", 0x23456789}, // the ninth digit pushes the first out
        {L"", 0},                {L"0X0x10", 16},      {L"ffffffff", 0xFFFFFFFF},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value, CQorConvert::HexToDWord(c.text)) << c.text;
    // The shorter forms keep the low part of the value instead of limiting it: 0x1FF becomes 0xFF,
    // not the largest byte by saturation.
    EXPECT_EQ(0xFF, CQorConvert::HexToByte(L"1FF"));
    EXPECT_EQ(0x2345, CQorConvert::HexToWord(L"12345"));

    EXPECT_STREQ(L"0xFF", CQorConvert::DWordToHex(255, true).GetString());
    // Zero still gives one digit, and no text is padded to eight digits.
    EXPECT_STREQ(L"0", CQorConvert::DWordToHex(0, false).GetString());
    EXPECT_STREQ(L"ABCDEF01", CQorConvert::DWordTohex(0xABCDEF01, false).GetString());
    EXPECT_STREQ(L"42", CQorConvert::DWordToText(42).GetString());
    EXPECT_STREQ(L"-1", CQorConvert::DWordToText(0xFFFFFFFF).GetString()); // "%d" of the value

    CArray<BYTE, BYTE> bytes;
    // The byte put in beforehand must be gone afterwards: the call replaces the list and does not
    // append to it.
    bytes.Add(0x99);
    CQorConvert::GetDataBytes(bytes, L"  0A ff   1 ");
    ASSERT_EQ(3, (int)bytes.GetSize());
    EXPECT_EQ(0x0A, bytes[0]);
    EXPECT_EQ(0xFF, bytes[1]);
    EXPECT_EQ(0x01, bytes[2]);
    CQorConvert::GetDataBytes(bytes, L"   ");
    EXPECT_EQ(0, (int)bytes.GetSize());
    // A number too large for a byte keeps its low eight bits, and a prefix is accepted in each
    // number of the list.
    CQorConvert::GetDataBytes(bytes, L"1FF 0x20");
    ASSERT_EQ(2, (int)bytes.GetSize());
    EXPECT_EQ(0xFF, bytes[0]);
    EXPECT_EQ(0x20, bytes[1]);
}

TEST(QorConvert, BinaryTexts)
{
    EXPECT_STREQ(L"0101", CQorConvert::BinaryCode64(5, 4).GetString());
    EXPECT_STREQ(L"", CQorConvert::BinaryCode64(5, 0).GetString());
    EXPECT_STREQ(L"", CQorConvert::BinaryCode64(5, -3).GetString());
    // A width above 64 is cut to 64 digits; zero and negative widths give an empty text.
    CString all = CQorConvert::BinaryCode64(1, 70);
    EXPECT_EQ(64, all.GetLength());
    EXPECT_STREQ((CString(L'0', 63) + L"1").GetString(), all.GetString());
    EXPECT_STREQ((L"1" + CString(L'0', 63)).GetString(), CQorConvert::BinaryCode64(LLONG_MIN, 64).GetString());
    EXPECT_STREQ(L"00000000000000001000000000000001", CQorConvert::DWordToBinary(0x8001).GetString());
    EXPECT_STREQ(L"1000000000000001", CQorConvert::WordToBinary(0x8001).GetString());
    EXPECT_STREQ(L"10100101", CQorConvert::BYTEToBinary(0xA5).GetString());

    EXPECT_EQ(10, CQorConvert::BinaryToUINT64(L"1010"));
    EXPECT_EQ(5, CQorConvert::BinaryToUINT64(L"0b101")); // the b counts as a zero digit
    // Nine digits make 257, of which the byte keeps 1. The longer texts below lose their upper
    // digits in the same way.
    EXPECT_EQ(1, CQorConvert::BinaryToByte(L"100000001"));
    EXPECT_EQ(0x8001, CQorConvert::BinaryToWord(L"11000000000000001"));
    EXPECT_EQ(0xFFFFFFFFu, CQorConvert::BinaryToDWord(CString(L'1', 40)));
    // The result is signed, so 64 ones read as -1.
    EXPECT_EQ(-1, CQorConvert::BinaryToUINT64(CString(L'1', 64)));
}

TEST(QorConvert, Units)
{
    EXPECT_DOUBLE_EQ(212.0, CQorConvert::CelsiusToFahrenheit(100));
    EXPECT_DOUBLE_EQ(100.0, CQorConvert::FahrenheitToCelsius(212));
    EXPECT_DOUBLE_EQ(25.4, CQorConvert::InchToMM(1));
    // The factors are rounded ones (0.03937, 3.2808, 0.62137), and EXPECT_DOUBLE_EQ tolerates only
    // a few units in the last place. A more exact factor such as 1 / 25.4 would fail here.
    EXPECT_DOUBLE_EQ(0.03937 * 10, CQorConvert::MMToInch(10));
    EXPECT_DOUBLE_EQ(3.2808, CQorConvert::MeterToFeet(1));
    EXPECT_DOUBLE_EQ(1.0, CQorConvert::FeetToMeter(3.2808));
    EXPECT_DOUBLE_EQ(0.62137, CQorConvert::KMToMile(1));
    EXPECT_DOUBLE_EQ(1.0, CQorConvert::MileToKM(0.62137));
}

TEST(QorConvert, ECU24BitSlots)
{
    BYTE image[16];
    // The filler shows which bytes a call leaves untouched, before, between and behind the slots.
    memset(image, 0xEE, sizeof(image));
    DWORD pos = 8;
    // The cast picks the overload: a plain int literal would be ambiguous between DWORD and WORD.
    CQorConvert::ECU_24_SetData(image, pos, (DWORD)0x123456);
    EXPECT_EQ(12u, pos);
    EXPECT_EQ(0x56, image[8]);
    EXPECT_EQ(0x34, image[9]);
    EXPECT_EQ(0x12, image[10]);
    EXPECT_EQ(0xEE, image[11]); // the fourth byte of the slot is left alone
    CQorConvert::ECU_24_SetData(image, pos, (WORD)0xABCD);
    EXPECT_EQ(16u, pos);
    EXPECT_EQ(0xCD, image[12]);
    EXPECT_EQ(0xAB, image[13]);
    EXPECT_EQ(0x00, image[14]);
    EXPECT_EQ(0xEE, image[15]);
    EXPECT_EQ(0xEE, image[7]);
}

TEST(QorConvert, PaperSizes)
{
    // The format is an int so that the rows can also hold 7 and -1, which lie outside the
    // enumeration. Each longer side equals the shorter side of the format before it.
    struct Case
    {
        int format, cx, cy;
    } cases[] = {{0, 841, 1189}, {1, 594, 841}, {2, 420, 594}, {3, 297, 420}, {4, 210, 297},
                 {5, 148, 210},  {6, 105, 148}, {7, 0, 0},     {-1, 0, 0}};
    for (const Case& c : cases) {
        CSize size = CQorConvert::GetSizeInMM((CQorConvert::Formats)c.format);
        EXPECT_EQ(c.cx, size.cx) << c.format;
        EXPECT_EQ(c.cy, size.cy) << c.format;
    }
}
