/*
 * Checks the page buffer's fill and release, the emptying of an image, and the processor-type
 * table's contents and order. Each test builds its own objects, so they can run in any order.
 */
#include "BusComTypes.h"
#include <gtest/gtest.h>

TEST(DataPage, AllocateFillsTheErasedPatternAndFreeForgetsTheBuffer)
{
    DATAPAGE page;
    page.Allocate(DATAPAGE_BYTES);
    // ASSERT ends the test here on a null buffer, before the loop reads through it.
    ASSERT_NE(nullptr, page.pBuffer);
    ASSERT_EQ(DATAPAGE_BYTES, page.nSize);
    for (int i = 0; i < DATAPAGE_BYTES; ++i)
        ASSERT_EQ((i % 4) == 3 ? 0x00 : 0xFF, page.pBuffer[i]) << "offset " << i;
    page.Free();
    EXPECT_EQ(nullptr, page.pBuffer);
    EXPECT_EQ(0, page.nSize);
    page.Fill(); // nothing to fill
}

TEST(DataPage, FreeDataPagesEmptiesTheImage)
{
    CDataPageArray image;
    for (int i = 0; i < 3; ++i) {
        DATAPAGE page;
        page.nPageAddress = i * DATAPAGE_WORDS;
        page.Allocate(DATAPAGE_BYTES);
        image.Add(page);
    }
    FreeDataPages(image);
    EXPECT_EQ(0, image.GetSize());
}

TEST(ProcessorTypes, ThreeRecordsInOrderWithThePageSizeAndEepromPage)
{
    CProcessorTypeArray types;
    InitProcessorTypes(types);
    InitProcessorTypes(types); // a second call replaces, not appends
    // Must hold before the loop indexes three records; appending on the second call would give 6.
    ASSERT_EQ(3, types.GetSize());
    // v4, v8 and v10 are checked against nValue[4], [8] and [10], where the 144-pin row differs:
    // 13 instead of 14, 2048 instead of 1024, 0x6000 instead of 0x5C00.
    const struct { const wchar_t* name; DWORD pins; DWORD v4; DWORD v8; DWORD v10; BYTE flag; } want[] = {
        {L"Microchip 44 pin", 44, 14, 1024, 0x5C00, 0},
        {L"Microchip 100 pin", 100, 14, 1024, 0x5C00, 1},
        {L"Microchip 144 pin", 144, 13, 2048, 0x6000, 0},
    };
    for (int i = 0; i < 3; ++i) {
        const PROCESORTYPE& t = types[i];
        EXPECT_STREQ(want[i].name, (LPCTSTR)t.strName);
        EXPECT_EQ(want[i].pins, t.nValue[PROCESORTYPE::PINS]);
        EXPECT_EQ(2048, t.GetPageByteSize());
        EXPECT_EQ(0xA400u, t.nValue[PROCESORTYPE::EEPROM_PAGE]);
        EXPECT_EQ(want[i].v4, t.nValue[4]);
        EXPECT_EQ(want[i].v8, t.nValue[8]);
        EXPECT_EQ(want[i].v10, t.nValue[10]);
        EXPECT_EQ(0x15800u, t.nValue[3]);
        EXPECT_EQ(want[i].flag, t.nFlag);
    }
    // Ties the default index to the 100-pin row, so reordering the table fails here.
    EXPECT_EQ(100u, types[PROCESORTYPE_DEFAULT].nValue[PROCESORTYPE::PINS]);
}
