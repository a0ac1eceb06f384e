#include "BusCom.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct Lines : IOutputSink
{
    std::vector<std::wstring> lines;
    void AddLine(const CString& line) override { lines.push_back(line.Std()); }
};

class ProbeLink : public CBusCom
{
public:
    using CBusCom::BuildFrame;
    using CBusCom::m_Ring;
};

} // namespace

TEST(EcuInfo, ConstructedAndReset)
{
    ECU_INFO info;
    EXPECT_EQ(0, info.bValid);
    EXPECT_EQ(0, info.bReadInfoWords);
    EXPECT_EQ(0, info.bHighMemory);
    EXPECT_EQ(0xFFFFu, info.nWord0);
    EXPECT_EQ(0xFFFFu, info.nWord1);
    EXPECT_EQ(0xFFFFu, info.nWord2);
    EXPECT_EQ(0u, info.nSerialNumber);
    EXPECT_EQ(0u, info.nLogicVersion);
    info.bValid = 1;
    info.nWord0 = 5;
    info.nStarts = 9;
    info.Reset();
    EXPECT_EQ(0, info.bValid);
    EXPECT_EQ(0xFFFFu, info.nWord0);
    EXPECT_EQ(0u, info.nStarts);
}

TEST(EcuInfo, HardwareTypeNames)
{
    EXPECT_EQ(L"no OS", GetHardwareTypeName(false, 0).Std());
    EXPECT_EQ(L"OS Bootloader", GetHardwareTypeName(true, 1).Std());
    EXPECT_EQ(L"Unknown", GetHardwareTypeName(false, 2).Std());
    EXPECT_EQ(L"Unknown", GetHardwareTypeName(true, 2).Std());
    EXPECT_EQ(L"Unknown", GetHardwareTypeName(true, 118).Std());
    EXPECT_NE(GetHardwareTypeName(true, 5).Std(), GetHardwareTypeName(false, 5).Std());
    EXPECT_EQ(GetHardwareTypeName(true, 97).Std(), GetHardwareTypeName(false, 97).Std());
    for (int code : {3, 4, 5, 6, 7, 8, 19, 35, 36, 72, 80, 85, 96, 97, 100, 117})
        EXPECT_NE(L"Unknown", GetHardwareTypeName(false, (BYTE)code).Std()) << code;
}

TEST(BusCom, ErrorTexts)
{
    struct Case
    {
        int code;
        LPCWSTR text;
    } cases[] = {{0, L""},
                 {1, L"Config or COM error"},
                 {2, L"No CAN tranceiver found"},
                 {5, L"RECEIVED timeout"},
                 {7, L"    => Set Mode: Set Address"},
                 {8, L"    => Set Adress hi/lo"},
                 {11, L"Checksum error. Read failed."},
                 {12, L"PageRead: Requested invalid page address"},
                 {13, L"PageWrite: Requested memory is protected"},
                 {18, L"Leave OS to FLB for writeaccess"},
                 {20, L"UART: Unable to send correct number of bytes"},
                 {21, L""},
                 {22, L"OS/BL version lower than K or false ProgID"},
                 {23, L""}};
    for (const Case& c : cases) {
        CBusCom link;
        Lines log;
        link.m_pOutput = &log;
        CCanComunication can; // closed: the leave command goes nowhere
        CBusCom::CONFIG config;
        link.m_pAppCan = &can;
        link.m_pActiveConfig = &config;
        link.Open();
        EXPECT_EQ(c.code == 0, link.SetError(c.code, true)) << c.code;
        EXPECT_EQ(c.code, link.GetErrorCode());
        EXPECT_EQ(c.text, link.GetErrorText().Std()) << c.code;
        // Codes with an empty text log nothing; the others log their line.
        if (*c.text && c.code)
            EXPECT_EQ(std::vector<std::wstring>{L"ERROR: (" + std::to_wstring(c.code) + L") " + c.text}, log.lines);
        else
            EXPECT_TRUE(log.lines.empty()) << c.code;
    }
}

TEST(BusCom, FramesAndRing)
{
    ProbeLink link;
    BYTE frame[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    link.BuildFrame(frame, '1', 0x00, 0x5C);
    const BYTE expected[8] = {0xFF, '1', 0x00, 0x5C, 0x5A, 0xA5, 0x3C, 0xC3};
    EXPECT_EQ(0, memcmp(expected, frame, 8));
    BYTE data[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    link.BuildFrame(data, '|', 1, 2); // the data mode keeps its data bytes
    const BYTE expectedData[8] = {0xFF, '|', 9, 9, 9, 9, 9, 9};
    EXPECT_EQ(0, memcmp(expectedData, data, 8));
    EXPECT_EQ(0, link.PopByte()); // empty ring
    link.PushByte(0x31);
    link.PushByte(0x32);
    EXPECT_EQ(0x31, link.PopByte());
    EXPECT_EQ(0x32, link.PopByte());
    EXPECT_EQ(0, link.PopByte());
    EXPECT_EQ(10240, link.m_Ring.GetCapacity());
}

TEST(BusCom, PageBufferIsZeroedOnEveryCall)
{
    CBusCom link;
    BYTE* page = link.GetPageBuffer();
    ASSERT_NE(nullptr, page);
    memset(page, 0xAB, 2048);
    BYTE* again = link.GetPageBuffer();
    EXPECT_EQ(page, again);
    for (int i = 0; i < 2048; ++i)
        ASSERT_EQ(0, again[i]) << i;
}

TEST(BusCom, RefusalsBeforeAnyTraffic)
{
    CCanComunication closedCan;
    CBusCom::CONFIG config;
    BYTE page[2048] = {};
    {
        CBusCom link; // no adapter at all
        link.m_pActiveConfig = &config;
        EXPECT_FALSE(link.WritePages(0x6000, page, true, 0, 1, 1, false, 0, false));
        EXPECT_EQ(1, link.GetErrorCode());
        EXPECT_FALSE(link.ReadMemory(0x6000, page, 0));
        EXPECT_EQ(1, link.GetErrorCode());
        EXPECT_EQ((DWORD)-1, link.ReadInfoWord(0));
    }
    CBusCom link;
    link.m_pAppCan = &closedCan;
    link.m_pActiveConfig = &config;
    link.Open();
    EXPECT_FALSE(link.ReadPage(0x5C10, page, 0));
    EXPECT_EQ(12, link.GetErrorCode());
    link.Open();
    EXPECT_FALSE(link.ReadPage(0x5C00, page, 0)); // the adapter is not open
    EXPECT_EQ(2, link.GetErrorCode());
    EXPECT_FALSE(link.WritePages(0x1000, page, true, 0, 1, 1, false, 0, true));
    EXPECT_EQ(13, link.GetErrorCode());
    EXPECT_FALSE(link.WritePages(0x6010, page, true, 0, 1, 1, false, 0, true));
    EXPECT_EQ(12, link.GetErrorCode());
    EXPECT_FALSE(link.WritePages(0x6000, nullptr, true, 0, 1, 1, false, 0, true));
    link.Open();
    EXPECT_EQ((DWORD)-1, link.ReadInfoWord(22));
    // Without a configuration there is no node to address.
    CBusCom bare;
    bare.m_pAppCan = &closedCan;
    EXPECT_FALSE(bare.Open());
    EXPECT_EQ(1, bare.GetErrorCode());
}

TEST(BusCom, ScanNeedsAList)
{
    CCanComunication can;
    CBusCom::CONFIG config;
    CBusCom link;
    link.m_pAppCan = &can;
    link.m_pActiveConfig = &config;
    link.Open();
    DWORD t0 = GetTickCount();
    EXPECT_FALSE(link.ScanDevices());
    EXPECT_LT(GetTickCount() - t0, 100u);
}
