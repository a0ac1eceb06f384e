// The texts of the hardware-information fields, the page text copy's
// header, the unit's protocol and the time-stamp page.
#include "BusCom.h"
#include "FlashInfoText.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// A complete record in which the twelve range limits all differ, so two swapped arguments in the
// memory text would show up.
ECU_INFO RecordFromWords()
{
    ECU_INFO info;
    info.bValid = 1;
    info.bReadInfoWords = 1;
    info.nWord0 = 0x05A0;
    // High byte 0x4B is the letter K and low byte 5 the number, shown as "K5"; the boot loader's
    // 0x4C02 becomes "L2" in the same way.
    info.nWord1 = 0x4B05;
    info.nWord2 = 3;
    info.nBootloaderVersion = 0x4C02;
    info.nLogicVersion = 7;
    info.nSerialNumber = 74565;
    info.nMemoryBanks = 2;
    info.nBootloaderFirst = 0x400;
    info.nBootloaderLast = 0x13FF;
    info.nOsFirst = 0x1400;
    info.nOsLast = 0x57FF;
    info.nLogicFirst = 0x5C00;
    info.nLogicLast = 0x97FF;
    info.nCanFirst = 0xA000;
    info.nCanLast = 0xA3FF;
    info.nCEepromFirst = 0xA400;
    info.nCEepromLast = 0xA7FF;
    info.nUEepromFirst = 0x9C00;
    info.nUEepromLast = 0x9FFF;
    info.nOperatingMinutes = 1234;
    info.nStarts = 56;
    return info;
}

// As std::wstring the texts compare by content with wide literals.
std::wstring W(const CString& s) { return s.Std(); }

} // namespace

TEST(FlashInfoText, BusInterfacesOfTheLowByte)
{
    // The cases fix the order in which the bits are tested: 0xE0 has both protocol bits and reads
    // as SAE J1939, and 0x20 without 0x80 stays a plain UART.
    struct Case
    {
        BYTE low;
        const wchar_t* text;
    } cases[] = {
        {0xA0, L"CanOpen"},   {0xC0, L"CAN  SAE-J 1939"}, {0x40, L"UART  LIN"}, {0x80, L"CAN  "},
        {0xE0, L"CAN  SAE-J 1939"}, {0x00, L"UART  "},    {0x20, L"UART  "},
    };
    for (const Case& c : cases) {
        ECU_INFO info;
        // The high byte 5 is the module type, the low byte the case under test.
        info.nWord0 = 0x0500 | c.low;
        HARDWAREINFOTEXTS t = FormatHardwareInfo(info, false);
        // The module name is asked from the same function the code uses, so this checks how the
        // line is put together and not the table of names.
        EXPECT_EQ(W(GetHardwareTypeName(false, 5)) + L"   Com.:" + c.text, W(t.hardware)) << (int)c.low;
    }
}

TEST(FlashInfoText, FieldsOfARecordReadThroughTheWords)
{
    ECU_INFO info = RecordFromWords();
    HARDWAREINFOTEXTS t = FormatHardwareInfo(info, false);
    EXPECT_EQ(L"OS: K5 (HPL: 3)  -  BL: L2  -  Logic: 7", W(t.versions));
    EXPECT_EQ(L"74565", W(t.serial));
    EXPECT_EQ(L"2", W(t.banks));
    EXPECT_EQ(L"BL:     0x000400 - 0x0013ff\r\nOS:     0x001400 - 0x0057ff\r\nLogic:  0x005c00 - 0x0097ff\r\n"
              L"CAN:    0x00a000 - 0x00a3ff\r\nC-EEP:  0x00a400 - 0x00a7ff\r\nU-EEP:  0x009c00 - 0x009fff\r\n"
              L"1234 minuts of work\r\n56 start of the module",
              W(t.memory));

    // No logic version, a serial number of all ones, no operating system.
    info.nLogicVersion = 0xFFFFFFFF;
    // The record is changed in place, so the boot loader version stays and must still follow "OS:
    // no OS", while the logic part disappears.
    info.nSerialNumber = 0xFFFFFFFF;
    info.nWord1 = 0;
    t = FormatHardwareInfo(info, false);
    EXPECT_EQ(L"OS: no OS  -  BL: L2", W(t.versions));
    EXPECT_EQ(L"not defined", W(t.serial));
}

TEST(FlashInfoText, FieldsOfARecordFromTheFixedPages)
{
    ECU_INFO info = RecordFromWords();
    // The other fields keep their values, which proves that this flag alone decides between
    // numbers and "n.a.".
    info.bReadInfoWords = 0;
    HARDWAREINFOTEXTS t = FormatHardwareInfo(info, false);
    EXPECT_EQ(L"OS: K5 (HPL: 3)", W(t.versions));
    EXPECT_EQ(L"n.a.", W(t.serial));
    EXPECT_EQ(L"n.a.", W(t.banks));
    EXPECT_EQ(L"BL:     n.a.\r\nOS:     n.a.\r\nLogic:  n.a.\r\nCAN:    n.a.\r\nC-EEP:  n.a.\r\nU-EEP:  n.a.",
              W(t.memory));
    // Unanswered words read as all ones count as 0.
    info.nWord1 = 0xFFFF;
    info.nWord2 = 0xFFFF;
    // The letter comes from the high byte 0xFF and is printed as it is; only the two numbers are
    // replaced by 0.
    EXPECT_EQ(L"OS: \u00ff0 (HPL: 0)", W(FormatHardwareInfo(info, false).versions));
}

TEST(FlashInfoText, UnitProtocolOfWordZero)
{
    EXPECT_EQ(1, UnitProtocolOf(0x05A0));
    // With all three bits set 0x20 wins, although the hardware line shows SAE J1939 for the same
    // byte.
    EXPECT_EQ(1, UnitProtocolOf(0x05E0));
    EXPECT_EQ(2, UnitProtocolOf(0x05C0));
    EXPECT_EQ(0, UnitProtocolOf(0x0580));
    // None of the three bits is set in 0x11, so the byte itself comes back.
    EXPECT_EQ(0x11, UnitProtocolOf(0x0511));
}

TEST(FlashInfoText, PageTextHeader)
{
    // hasHistory is left at false, so the date, version, release and remark lines must consist of
    // their labels only.
    PAGETEXTHEADER h;
    h.project = L"Pr\u00fcfstand";
    h.timestamp = 0x12345678;
    h.device = L"ECU 5";
    // Bits 8-15 of 0x0512 are 0x05; the low byte 0x12 must not appear in the DEVICE_ID line.
    h.deviceId = L"0x0512";
    h.prescaler = 1;
    h.protocol = 2;
    h.progId = 0x2A;
    EXPECT_EQ(L"PROJECT  : Pr\u00fcfstand\r\nTIMESTAMP: 305419896\r\nDATE     : \r\nVERSION  : \r\nRELEASED : \r\n"
              L"REMARKS  : \r\nDEVICE   : ECU 5\r\nDEVICE_ID: 0x05\r\nBAUD_RATE: 500kbits/s\r\n"
              L"PROTOCOLE: SAEJ1939\r\nPROG_ID  : 0x2A",
              W(FormatPageTextHeader(h)));
    h.hasHistory = true;
    h.date = L"16.12.2026";
    h.version = L"1.2";
    h.released = true;
    h.remarks = L"Serie";
    // The time stamp is printed signed, so a negative value keeps its minus sign.
    h.timestamp = -2;
    std::wstring text = W(FormatPageTextHeader(h));
    EXPECT_NE(std::wstring::npos, text.find(L"TIMESTAMP: -2\r\nDATE     : 16.12.2026\r\nVERSION  : 1.2\r\n"
                                            L"RELEASED : Ja\r\nREMARKS  : Serie\r\n"));

    // 3 and -1 both end in the default branch: the first is the regular code for 250k, the second
    // stands for unknown codes.
    struct Rate
    {
        int prescaler;
        const wchar_t* text;
    } rates[] = {{0, L"1M"},  {1, L"500k"}, {3, L"250k"}, {7, L"125k"}, {9, L"100k"},
                 {19, L"50k"}, {29, L"33k"}, {-1, L"250k"}};
    for (const Rate& r : rates)
        EXPECT_EQ(r.text, W(BaudRateText(r.prescaler))) << r.prescaler;
    EXPECT_EQ(L"STD_CAN", W(ProtocolText(0)));
    EXPECT_EQ(L"CANOPEN", W(ProtocolText(1)));
    EXPECT_EQ(L"", W(ProtocolText(3)));
}

TEST(FlashInfoText, TimeStampPage)
{
    DATAPAGE page;
    MakeTimeStampPage(page, 0x12345678, 0x13C00);
    // Asserted before the buffer is compared, because the checks below read up to byte 0x800.
    ASSERT_EQ(2048, page.nSize);
    EXPECT_EQ(0x13C00, page.nPageAddress);
    // High half, low half and end mark, each with its low byte first and closed by 0xFF, 0x00.
    const BYTE tail[12] = {0x34, 0x12, 0xFF, 0x00, 0x78, 0x56, 0xFF, 0x00, 0xCC, 0xCC, 0xFF, 0x00};
    EXPECT_EQ(std::vector<BYTE>(tail, tail + 12), std::vector<BYTE>(page.pBuffer + 0x7F4, page.pBuffer + 0x800));
    // Everything before the stamp must still be erased. An erased slot is FF FF FF 00 and not four
    // times FF, so the bytes are checked in steps of four.
    for (int i = 0; i < 0x7F4; i += 4)
        ASSERT_TRUE(page.pBuffer[i] == 0xFF && page.pBuffer[i + 1] == 0xFF && page.pBuffer[i + 2] == 0xFF &&
                    page.pBuffer[i + 3] == 0)
            << i;
    // The buffer made by MakeTimeStampPage is released by the caller.
    page.Free();
}
