// The ECU link against the simulated unit (sim/ecusim/ecusim.py), over CAN
// through the stand-in PCAN library and over the serial line through the
// simulated programming box. Run by the simulator's driver; without it the
// suites skip.
#include "BusCom.h"
#include "DevicesTestUtil.h"
#include "EcuSimTestUtil.h"
#include <gtest/gtest.h>
#include <stdio.h>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using devtest::BinDir;
using devtest::ScopedEnv;
using ecutest::ClearUnitLog;
using ecutest::Env;
using ecutest::Erased;
using ecutest::Pattern;
using ecutest::UnitLog;

namespace {

struct Lines : IOutputSink
{
    std::vector<std::wstring> lines;
    void AddLine(const CString& line) override { lines.push_back(line.Std()); }
    bool Has(const std::wstring& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
    std::string Text() const
    {
        std::string s;
        for (const std::wstring& l : lines)
            s += CString(l.c_str()).ToNarrow() + "\n";
        return s;
    }
};

class EcuLink : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!ecutest::Simulated())
            GTEST_SKIP() << "run by ecusim.py";
        m_nNode = _wtoi(Env(L"KELMIO_ECU_NODE"));
        ASSERT_TRUE(ecutest::AttachToUnit(m_Link, m_Can, m_Settings, m_Config, &m_Log, 2000));
        Switches("");
        ClearUnitLog();
    }
    void TearDown() override
    {
        if (ecutest::Simulated())
            Switches("");
    }

    void UseSerialLine(int memoryLayout = 0)
    {
        m_Config.ProgInterface = 0;
        m_Config.MemoryLayout = memoryLayout;
    }
    void AnswerTimeout(int ms) { m_Settings.Set(L"UART_Timing", RyVariant().Set(ms)); }

    void Switches(const std::string& text) { ASSERT_TRUE(ecutest::Switches(text)); }
    bool Write(int address, const std::vector<BYTE>& page, int number, int count, BYTE finishCommand = 0,
               bool leave = false)
    {
        std::vector<BYTE> copy = page;
        return m_Link.WritePages(address, copy.data(), true, finishCommand, number, count, leave, 0, true);
    }

    int m_nNode = 0;
    CCanComunication m_Can;
    CQorAppSettings m_Settings;
    CBusCom::CONFIG m_Config;
    CBusCom m_Link;
    Lines m_Log;
};

void ExpectRead(CBusCom& link, int address, const std::vector<BYTE>& expected, int bank = 0)
{
    std::vector<BYTE> got(2048, 0xEE);
    link.Open();
    ASSERT_TRUE(link.ReadPage(address, got.data(), bank)) << link.GetErrorCode();
    link.Close();
    EXPECT_EQ(0, link.GetErrorCode());
    EXPECT_TRUE(expected == got) << "page 0x" << std::hex << address;
}

// The information words the simulated unit gives by default, as the record
// holds them.
void ExpectTheUnitsWords(const ECU_INFO& info)
{
    EXPECT_EQ(0x05C0u, info.nWord0);
    EXPECT_EQ(0x4B05u, info.nWord1);
    EXPECT_EQ(3u, info.nWord2);
    EXPECT_EQ(0x00012345u, info.nSerialNumber);
    EXPECT_EQ(0x4C02u, info.nBootloaderVersion);
    EXPECT_EQ(2u, info.nMemoryBanks);
    EXPECT_EQ(0x0000u, info.nOsFirst);
    EXPECT_EQ(0x57FFu, info.nOsLast);
    EXPECT_EQ(0x5C00u, info.nLogicFirst);
    EXPECT_EQ(0x97FFu, info.nLogicLast);
    EXPECT_EQ(0xA000u, info.nCanFirst);
    EXPECT_EQ(0xA3FFu, info.nCanLast);
    EXPECT_EQ(0x0000u, info.nBootloaderFirst);
    EXPECT_EQ(0x03FFu, info.nBootloaderLast);
    EXPECT_EQ(1234u, info.nOperatingMinutes);
    EXPECT_EQ(56u, info.nStarts);
    EXPECT_EQ(7u, info.nLogicVersion);
    EXPECT_EQ(0, info.bHighMemory);
}

// The bytes the programming box got on the serial line (the unit's log
// with record=1), in order.
std::vector<BYTE> LineBytes()
{
    std::vector<BYTE> got;
    for (const std::string& l : UnitLog())
        if (l.rfind("GOT ", 0) == 0)
            for (size_t i = 4; i + 1 < l.size(); i += 3)
                got.push_back((BYTE)strtoul(l.substr(i, 2).c_str(), nullptr, 16));
    return got;
}

// Where the bytes got on the serial line leave its protocol: the box's
// wake-up (FF FE) and release (7E and the four release bytes), and the
// boot loader's 'n' with two address bytes, '1', '|' with a page of data
// and 0x7F. Empty when every byte fits.
std::string OutsideTheSerialProtocol(const std::vector<BYTE>& got, const BYTE release[4])
{
    size_t i = 0;
    while (i < got.size()) {
        size_t length = 0;
        switch (got[i]) {
        case 0xFF:
            if (i + 7 <= got.size() && got[i + 1] == 0xFE && got[i + 2] == 0x7E &&
                std::equal(release, release + 4, got.begin() + (long)i + 3))
                length = 7;
            break;
        case 'n': length = 3; break;
        case '|': length = 1 + 2048; break;
        case '1':
        case 0x7F: length = 1; break;
        default: break;
        }
        if (!length || i + length > got.size()) {
            char text[96];
            snprintf(text, sizeof text, "byte %02X at offset %u of %u", got[i], (unsigned)i, (unsigned)got.size());
            return text;
        }
        i += length;
    }
    return std::string();
}

// Over the serial line the unit is described by its two pages, as a unit
// in its boot loader is over CAN: the serial boot loader's protocol has no
// information request. Nothing but that protocol reaches the line.
void ExpectTheSerialRead(CBusCom& link)
{
    ECU_INFO info;
    link.ReadEcuInfo(info);
    EXPECT_EQ(1, info.bValid);
    EXPECT_EQ(0, info.bReadInfoWords);
    EXPECT_EQ(0x05C0u, info.nWord0);
    EXPECT_EQ(3u, info.nWord2);
    EXPECT_EQ(0x4B05u, info.nWord1);
    EXPECT_EQ(0, link.GetErrorCode());
    std::vector<std::string> log = UnitLog();
    EXPECT_NE(log.end(), std::find(log.begin(), log.end(), "READ 0 A800"));
    EXPECT_NE(log.end(), std::find(log.begin(), log.end(), "READ 0 5800"));
    for (const std::string& l : log)
        EXPECT_NE(0u, l.rfind("INFO ", 0)) << l;
    std::vector<BYTE> got = LineBytes();
    EXPECT_FALSE(got.empty());
    EXPECT_EQ("", OutsideTheSerialProtocol(got, link.m_Protocol.BoxRelease));
}

} // namespace

TEST_F(EcuLink, ReadsTheInformationWords)
{
    ECU_INFO info;
    m_Link.ReadEcuInfo(info);
    EXPECT_EQ(1, info.bValid);
    EXPECT_EQ(1, info.bReadInfoWords);
    ExpectTheUnitsWords(info);
    EXPECT_EQ(1, m_Link.GetLastEcuInfo().bValid);
    EXPECT_FALSE(m_Link.AnsweredTwice());

    UseSerialLine();
    Switches("record=1");
    ClearUnitLog();
    ExpectTheSerialRead(m_Link);
}

// A unit whose serial answers come late or in pieces (a case of its own
// beside the other link cases: the waits they cause take their time).
class EcuLinkLateLine : public EcuLink
{
};

// The serial line carries no information question, also to a unit that
// would answer one in pieces: the second byte of every information answer
// 120 ms after the first.
TEST_F(EcuLinkLateLine, AnswerInPiecesReadsWhole)
{
    UseSerialLine();
    Switches("split=120\nrecord=1");
    ClearUnitLog();
    ExpectTheSerialRead(m_Link);
}

// A unit that answers 80 ms late: the pages describe it all the same, and
// nothing but the serial protocol reaches the line.
TEST_F(EcuLinkLateLine, LateAnswersDoNotShiftTheWords)
{
    UseSerialLine();
    Switches("late=80\nrecord=1");
    ClearUnitLog();
    ExpectTheSerialRead(m_Link);
}

// A second unit at the ProgID answers every question as well: the
// information read notices it, and a page write stops at the write access,
// before any page data reach the units.
TEST_F(EcuLink, ASecondUnitAtTheProgIdIsNoticed)
{
    Switches("twin=1");
    ECU_INFO info;
    m_Link.ReadEcuInfo(info);
    EXPECT_TRUE(m_Link.AnsweredTwice());
    ClearUnitLog();
    std::vector<BYTE> page = Pattern(31);
    EXPECT_FALSE(Write(0x6000, page, 1, 1, 'z', true));
    EXPECT_EQ(CBusCom::ERR_UNEXPECTED_ANSWER, m_Link.GetErrorCode());
    EXPECT_TRUE(m_Link.AnsweredTwice());
    for (const std::string& l : UnitLog())
        EXPECT_NE(0u, l.rfind("WRITE ", 0)) << l;
    // One unit again: the flag goes with the next read.
    Switches("");
    m_Link.ReadEcuInfo(info);
    EXPECT_EQ(1, info.bReadInfoWords);
    EXPECT_FALSE(m_Link.AnsweredTwice());
    EXPECT_TRUE(Write(0x6000, page, 1, 1, 'z', true)) << m_Log.Text();
    EXPECT_FALSE(m_Link.AnsweredTwice());
}

TEST_F(EcuLink, MissingWordAndFallbackPages)
{
    Switches("lose=info21\nword.18=1");
    ECU_INFO info;
    m_Link.ReadEcuInfo(info);
    EXPECT_EQ(1, info.bValid);
    EXPECT_EQ(1, info.bReadInfoWords);
    EXPECT_EQ(0xFFFFFFFFu, info.nLogicVersion);
    EXPECT_EQ(1, info.bHighMemory);

    // A unit in its boot loader answers no information request: the words
    // come from the pages 0xA800 and 0x5800.
    Switches("bootloader=1");
    ClearUnitLog();
    m_Link.ReadEcuInfo(info);
    EXPECT_EQ(1, info.bValid);
    EXPECT_EQ(0, info.bReadInfoWords);
    EXPECT_EQ(0x05C0u, info.nWord0);
    EXPECT_EQ(3u, info.nWord2);
    EXPECT_EQ(0x4B05u, info.nWord1);
    EXPECT_EQ(0u, info.nLogicFirst);
    EXPECT_EQ(0u, info.nSerialNumber);
    std::vector<std::string> log = UnitLog();
    EXPECT_NE(log.end(), std::find(log.begin(), log.end(), "READ 0 A800"));
    EXPECT_NE(log.end(), std::find(log.begin(), log.end(), "READ 0 5800"));
    EXPECT_EQ(0, m_Link.GetErrorCode());
}

TEST_F(EcuLink, NoUnitLeavesTheRecordInvalid)
{
    m_Config.ProgId = m_nNode + 1; // nobody answers there
    AnswerTimeout(200);
    ECU_INFO info;
    m_Link.ReadEcuInfo(info);
    EXPECT_EQ(0, info.bValid);
    EXPECT_EQ(9, m_Link.GetErrorCode()); // the failed page read
}

TEST_F(EcuLink, WritesPagesInOrderAndFinishes)
{
    for (bool serial : {false, true}) {
        if (serial)
            UseSerialLine();
        ClearUnitLog();
        std::vector<BYTE> pages[3] = {Pattern(1), Pattern(2), Pattern(3)};
        ASSERT_TRUE(Write(0x5C00, pages[0], 1, 3, 0, true)) << m_Log.Text();
        ASSERT_TRUE(Write(0x6000, pages[1], 2, 3)) << m_Log.Text();
        ASSERT_TRUE(Write(0x6400, pages[2], 3, 3)) << m_Log.Text();
        EXPECT_EQ(0, m_Link.GetErrorCode());
        std::vector<std::string> expected;
        char sums[3][32];
        for (int i = 0; i < 3; ++i) {
            BYTE s = 0;
            for (BYTE b : pages[i])
                s = (BYTE)(s + b);
            sprintf(sums[i], "WRITE 0 %04X %02X", 0x5C00 + 0x400 * i, s);
        }
        if (serial) // the target selection does not travel on the line
            expected = {"LEAVE", sums[0], sums[1], sums[2], "FINISH z", "LEAVE", "LEAVE"};
        else
            expected = {"LEAVE",          "TARGET 0", sums[0],    "TARGET 0", sums[1],
                        "TARGET 0",       sums[2],    "FINISH z", "LEAVE",    "LEAVE"};
        EXPECT_EQ(expected, UnitLog()) << serial;
        EXPECT_TRUE(m_Log.Has(L"Write: 0x005c00")) << m_Log.Text();
        ExpectRead(m_Link, 0x6000, pages[1]);
        ExpectRead(m_Link, 0x8C00, Erased());
    }
    EXPECT_TRUE(m_Log.Has(L"UART: (Linkpod) Ready")) << m_Log.Text();
}

TEST_F(EcuLink, FinishingCommandByRegion)
{
    struct Case
    {
        int protocol;
        int address;
        std::vector<std::string> tail;
    } cases[] = {
        {0, 0x5800, {"FINISH r", "LEAVE", "LEAVE"}},  {0, 0x9C00, {"FINISH y", "LEAVE", "LEAVE"}},
        {0, 0xA400, {"FINISH x", "LEAVE", "LEAVE"}},  {0, 0xA800, {"FINISH s", "LEAVE", "LEAVE"}},
        {1, 0x10800, {"FINISH z", "LEAVE", "LEAVE"}}, {1, 0x10000, {"FINISH r", "LEAVE", "LEAVE"}},
        {1, 0x14C00, {"FINISH x", "LEAVE", "LEAVE"}},
        // The last region leaves for the boot loader, which answers nothing.
        {1, 0x15800, {"LEAVE", "LEAVE", "LEAVE"}},
    };
    for (const Case& c : cases) {
        m_Config.CanProtocol = c.protocol;
        ClearUnitLog();
        DWORD t0 = GetTickCount();
        EXPECT_TRUE(Write(c.address, Pattern(c.address), 1, 1)) << std::hex << c.address << "\n" << m_Log.Text();
        EXPECT_LT(GetTickCount() - t0, 3000u) << std::hex << c.address;
        std::vector<std::string> log = UnitLog();
        ASSERT_GE(log.size(), 3u);
        EXPECT_EQ(c.tail, std::vector<std::string>(log.end() - 3, log.end())) << std::hex << c.address;
    }
    ExpectRead(m_Link, 0x10800, Pattern(0x10800));
}

TEST_F(EcuLink, ProtectionAndBanks)
{
    std::vector<BYTE> page = Pattern(9);
    EXPECT_FALSE(Write(0x1000, page, 1, 1));
    EXPECT_EQ(13, m_Link.GetErrorCode());
    ClearUnitLog();
    EXPECT_TRUE(Write(0x11000, page, 1, 1));
    std::vector<std::string> log = UnitLog();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ("TARGET 1", log[0]);
    EXPECT_EQ(0u, log[1].rfind("WRITE 1 1000 ", 0)) << log[1];
    ExpectRead(m_Link, 0x1000, page, 1);
    ExpectRead(m_Link, 0x11000, page);
    // Leaving the operating system first keeps the bank of the page.
    ClearUnitLog();
    EXPECT_TRUE(Write(0x11400, page, 1, 1, 0, true));
    log = UnitLog();
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ("LEAVE", log[0]);
    EXPECT_EQ("TARGET 1", log[1]);
    EXPECT_EQ(0u, log[2].rfind("WRITE 1 1400 ", 0)) << log[2];
}

TEST_F(EcuLink, TargetOverride)
{
    m_Config.ProgId = m_nNode + 2;
    m_Link.m_nTargetProgId = m_Link.m_nTargetProgId2 = m_nNode;
    ExpectRead(m_Link, 0x8C00, Erased());
    m_Link.m_nTargetProgId = m_Link.m_nTargetProgId2 = -1;
    AnswerTimeout(200);
    std::vector<BYTE> got(2048);
    m_Link.Open();
    EXPECT_FALSE(m_Link.ReadPage(0x6000, got.data(), 0));
    EXPECT_EQ(9, m_Link.GetErrorCode());
}

TEST_F(EcuLink, SerialNumber)
{
    EXPECT_TRUE(m_Link.WriteSerialNumber(0xCAFE1234));
    std::vector<std::string> log = UnitLog();
    EXPECT_EQ((std::vector<std::string>{"SERIAL 6 1234", "SERIAL 5 CAFE"}), log);
    ECU_INFO info;
    m_Link.ReadEcuInfo(info);
    EXPECT_EQ(0xCAFE1234u, info.nSerialNumber);
    Switches("corrupt=serial");
    EXPECT_FALSE(m_Link.WriteSerialNumber(1));
    Switches("lose=serial");
    EXPECT_FALSE(m_Link.WriteSerialNumber(1));
    EXPECT_EQ(9, m_Link.GetErrorCode());
}

TEST_F(EcuLink, ScanFindsTheUnitOnce)
{
    Switches("announce=1");
    CNoxArray<BYTE, BYTE> found;
    m_Link.m_pScanList = &found;
    m_Link.Open();
    EXPECT_TRUE(m_Link.SendCommand('t'));
    m_Link.Close();
    ASSERT_EQ(1, found.GetSize());
    EXPECT_EQ(m_nNode, found[0]);
    // Announcements are no answers: a page read goes through beside them.
    ExpectRead(m_Link, 0x8C00, Erased());
}

// Each fault of the unit shows as its error code, with the texts logged.
TEST_F(EcuLink, FaultsBecomeTheirErrors)
{
    struct Case
    {
        const char* switches;
        bool write;
        bool serial;
        int code;
        std::vector<int> logged;
    } cases[] = {
        {"lose=pipe", true, false, 15, {5, 15}},
        {"corrupt=pipe", true, false, 15, {6, 15}},
        {"lose=writechecksum,ack", true, false, 10, {10}},
        {"corrupt=writechecksum", true, false, 11, {11}},
        {"lose=ack", true, false, 16, {16}},
        {"refuse=1", true, false, 17, {17}},
        {"lose=finishack", true, false, 16, {16}},
        {"lose=page", false, false, 9, {9}},
        {"lose=checksum", false, false, 10, {10}},
        {"corrupt=checksum", false, false, 11, {11}},
        {"late=1500", false, false, 9, {9}},
        {"lose=echo-n", false, true, 7, {5, 7}},
        {"lose=echo-addr", false, true, 8, {5, 8}},
        {"lose=echo-1", false, true, 14, {6, 14}}, // page data come instead of the echo
        {"corrupt=checksum", false, true, 11, {11}},
        {"refuse=1", true, true, 17, {17}},
        // The line hangs up in the middle of the page data.
        {"cut=pipe", true, true, 20, {20}},
    };
    for (const Case& c : cases) {
        m_Config.ProgInterface = c.serial ? 0 : 2;
        AnswerTimeout(300);
        Switches(c.switches);
        m_Log.lines.clear();
        std::vector<BYTE> page = Pattern(4);
        DWORD t0 = GetTickCount();
        bool ok;
        if (c.write) {
            ok = Write(0x6000, page, 1, 1);
        } else {
            m_Link.Open();
            ok = m_Link.ReadPage(0x6000, page.data(), 0);
        }
        EXPECT_FALSE(ok) << c.switches;
        EXPECT_EQ(c.code, m_Link.GetErrorCode()) << c.switches << (c.serial ? " (serial)" : "");
        // A wrong checksum names the operation: the table's text is the read's.
        auto text = [&c](int code) {
            return code == CBusCom::ERR_CHECKSUM && c.write ? std::wstring(L"Checksum error. Write failed.")
                                                            : CBusCom::GetErrorTextOf(code).Std();
        };
        EXPECT_EQ(text(c.code), m_Link.GetErrorText().Std());
        EXPECT_LT(GetTickCount() - t0, 12000u) << c.switches;
        for (int code : c.logged) {
            std::wstring line = L"ERROR: (" + std::to_wstring(code) + L") " + text(code);
            EXPECT_TRUE(m_Log.Has(line)) << c.switches << ": " << code << "\n" << m_Log.Text();
        }
        // The link is closed after the failure, and the unit serves the next one.
        Switches("");
        Sleep(c.write ? 100 : 2200); // a cut-off page read is still on its way
        m_Can.PollReceivedMessages();
        while (m_Can.GetReceivedCount() > 0)
            m_Can.GetReceivedMessage();
    }
    // Late answers within the time-out are fine.
    AnswerTimeout(2000);
    m_Config.ProgInterface = 2;
    Switches("late=300");
    ExpectRead(m_Link, 0x8C00, Erased());
}

TEST_F(EcuLink, AdapterAndLineFaults)
{
    BYTE page[2048] = {};
    {
        // The adapter refuses to send: the target selection fails.
        ScopedEnv fail(L"KELMIO_GINKGO_FAILTX", L"1");
        CCanComunication ginkgo(BinDir() + L"\\CADLL");
        ASSERT_TRUE(ginkgo.Open(CCanComunication::GINKGO_VTG203B));
        m_Link.m_pAppCan = &ginkgo;
        m_Link.Open();
        EXPECT_FALSE(m_Link.ReadPage(0x6000, page, 0));
        EXPECT_EQ(21, m_Link.GetErrorCode());
        EXPECT_TRUE(m_Log.Has(L"ERROR: (4) SEND failed")) << m_Log.Text();
        EXPECT_FALSE(m_Link.WritePages(0x6000, page, true, 0, 1, 1, true, 0, true));
        EXPECT_EQ(18, m_Link.GetErrorCode());
        EXPECT_TRUE(m_Log.Has(L"ERROR: (18) Leave OS to FLB for writeaccess")) << m_Log.Text();
        m_Link.m_pAppCan = &m_Can;
    }
    {
        UseSerialLine(2); // a memory layout the serial line does not serve
        m_Link.Open();
        EXPECT_FALSE(m_Link.ReadPage(0x6000, page, 0));
        EXPECT_EQ(3, m_Link.GetErrorCode());
    }
    {
        UseSerialLine();
        m_Link.m_nUartPort = 251; // no such port
        m_Link.Open();
        EXPECT_FALSE(m_Link.ReadPage(0x6000, page, 0));
        EXPECT_EQ(19, m_Link.GetErrorCode());
        EXPECT_TRUE(m_Log.Has(L"ERROR: (19) UART: Unable to establish communication")) << m_Log.Text();
    }
}

// The adapter's bus goes away and comes back, as when the USB adapter is
// pulled out and plugged in again (the simulated unit keeps its own
// connection): a case of its own.
class EcuLinkReplug : public EcuLink
{
protected:
    void SetUp() override
    {
        EcuLink::SetUp();
        m_Record = m_Tmp.File(L"calls.txt");
        m_pRecord.reset(new ScopedEnv(L"KELMIO_CANSTANDIN_LOG", m_Record));
    }
    static bool WaitFor(const std::function<bool()>& done, DWORD ms = 10000)
    {
        const DWORD start = GetTickCount();
        while (!done()) {
            if (GetTickCount() - start > ms)
                return false;
            Sleep(5);
        }
        return true;
    }
    static bool UnitLogged(const std::string& prefix)
    {
        for (const std::string& l : devtest::RecordLines(Env(L"KELMIO_ECU_LOG")))
            if (l.rfind(prefix, 0) == 0)
                return true;
        return false;
    }
    int Recorded(const std::string& prefix) const
    {
        int n = 0;
        for (const std::string& l : devtest::RecordLines(m_Record))
            n += l.rfind(prefix, 0) == 0;
        return n;
    }
    // The bus drops the adapter's connection, and the stand-in has seen it.
    void Unplug()
    {
        ClearUnitLog();
        Switches("unplugged=1");
        ASSERT_TRUE(WaitFor([] { return UnitLogged("UNPLUGGED 1"); })) << "the bus did not drop the adapter";
        ASSERT_TRUE(WaitFor([this] { return Recorded("BUS LOST") > 0; })) << "the stand-in did not lose its bus";
    }
    void PlugIn()
    {
        ClearUnitLog();
        Switches("");
        ASSERT_TRUE(WaitFor([] { return UnitLogged("PLUGGED"); })) << "the bus did not come back";
    }
    std::vector<std::wstring> Errors() const
    {
        std::vector<std::wstring> out;
        for (const std::wstring& l : m_Log.lines)
            if (l.rfind(L"ERROR", 0) == 0 || l.rfind(L"CAN-Adapter", 0) == 0)
                out.push_back(l);
        return out;
    }

    coretest::TempDir m_Tmp{L"kelmio_replug"};
    CString m_Record;
    std::unique_ptr<ScopedEnv> m_pRecord;
};

const wchar_t kAdapterLost[] =
    L"CAN-Adapter getrennt: Adapter anstecken bzw. CAN-Bus prüfen, dann den Befehl wiederholen";

TEST_F(EcuLinkReplug, BackBeforeTheNextCommandIsOpenedAgainByItsFirstSend)
{
    ECU_INFO info;
    m_Link.ReadEcuInfo(info);
    ASSERT_EQ(1, info.bValid);
    ASSERT_NO_FATAL_FAILURE(Unplug());
    ASSERT_NO_FATAL_FAILURE(PlugIn());
    const int opens = Recorded("CAN_Initialize");
    m_Log.lines.clear();
    m_Link.ReadEcuInfo(info);
    EXPECT_EQ(1, info.bValid);
    ExpectTheUnitsWords(info);
    EXPECT_TRUE(Errors().empty()) << m_Log.Text();
    EXPECT_EQ(1, Recorded("CAN_Uninitialize"));
    EXPECT_EQ(opens + 1, Recorded("CAN_Initialize"));
    EXPECT_TRUE(m_Can.GetOpen());
    EXPECT_FALSE(m_Can.GetLost());
}

TEST_F(EcuLinkReplug, GoneTheCommandsSaySoAndWorkOnceItIsBack)
{
    ASSERT_NO_FATAL_FAILURE(Unplug());
    BYTE page[2048] = {};
    for (int command = 0; command < 2; ++command) {
        SCOPED_TRACE(command);
        m_Log.lines.clear();
        ECU_INFO info;
        m_Link.ReadEcuInfo(info);
        EXPECT_EQ(0, info.bValid);
        EXPECT_EQ((std::vector<std::wstring>{L"ERROR: (4) SEND failed", kAdapterLost}), Errors()) << m_Log.Text();
        EXPECT_TRUE(m_Can.GetOpen());
        EXPECT_TRUE(m_Can.GetLost());
    }
    m_Log.lines.clear();
    m_Link.Open();
    EXPECT_FALSE(m_Link.ReadPage(0x6000, page, 0));
    EXPECT_EQ((std::vector<std::wstring>{L"ERROR: (4) SEND failed", kAdapterLost}), Errors()) << m_Log.Text();
    // Nothing reached the unit meanwhile.
    EXPECT_FALSE(UnitLogged("INFO"));
    EXPECT_FALSE(UnitLogged("READ"));

    ASSERT_NO_FATAL_FAILURE(PlugIn());
    m_Log.lines.clear();
    ECU_INFO info;
    m_Link.ReadEcuInfo(info);
    EXPECT_EQ(1, info.bValid);
    ExpectTheUnitsWords(info);
    EXPECT_TRUE(Errors().empty()) << m_Log.Text();
    EXPECT_FALSE(m_Can.GetLost());
    ExpectRead(m_Link, 0x6000, Erased());
}

TEST_F(EcuLink, SixtyFourPagesThroughput)
{
    // Memory bank 1 in full, as the wipe writes it: every page opens and
    // closes the link and ends with its region's finishing command.
    for (int kbit : {250, 1000}) {
        m_Can.Close();
        m_Can.SetBaud(kbit);
        ASSERT_TRUE(m_Can.Open(CCanComunication::PCAN_USB));
        std::vector<BYTE> page = Pattern(kbit);
        DWORD t0 = GetTickCount();
        int written = 0;
        for (int i = 0; i < 64; ++i) {
            int address = 0x10000 + 0x400 * i;
            if (!Write(address, page, i + 1, 64))
                break;
            ++written;
        }
        double seconds = (GetTickCount() - t0) / 1000.0;
        EXPECT_EQ(64, written) << m_Log.Text();
        // A standard frame with 8 data bytes is at least 111 bits (more with
        // stuff bits) and carries 4 page bytes here.
        double limit = kbit * 1000.0 / 111.0 * 4.0;
        printf("64 pages (%d bytes) in %.2f s: %.0f bytes/s; a %d kbit/s bus carries at most %.0f page bytes/s "
               "in the link's data frames\n",
               64 * 2048, seconds, 64 * 2048 / seconds, kbit, limit);
        fflush(stdout);
    }
    ExpectRead(m_Link, 0x10000 + 0x400 * 63, Pattern(1000));
}

// The programming box on the serial line: the link wakes it as the box
// expects (the box's own answers are never written by the link; the
// simulator fails the run when they are) and flashes as the console
// programmer does: the erased logic-flag page, the image pages each
// finished with 'z', the CAN page finished with 'y'.
class EcuLinkBox : public EcuLink
{
};

TEST_F(EcuLinkBox, FlashesOverTheProgrammingBox)
{
    UseSerialLine();
    struct Page
    {
        int address;
        std::vector<BYTE> data;
        BYTE finish;
        int number, count;
    } pages[] = {{0x9400, Erased(), 0, 1, 2},          {0x5C00, Pattern(21), 'z', 1, 3},
                 {0x6000, Pattern(22), 'z', 2, 3},      {0x6400, Pattern(23), 'z', 3, 3},
                 {0xA000, Pattern(24), 'y', 1, 1}};
    for (Page& p : pages) {
        std::vector<BYTE> copy = p.data;
        // Page numbers and counts as the console writes them.
        ASSERT_TRUE(m_Link.WritePages(p.address, copy.data(), true, p.finish, p.number, p.count, true, 0, true))
            << std::hex << p.address << "\n"
            << m_Log.Text();
    }
    EXPECT_TRUE(m_Log.Has(L"UART: (Linkpod) Ready")) << m_Log.Text();
    for (Page& p : pages)
        ExpectRead(m_Link, p.address, p.data);
    std::vector<std::string> log = UnitLog();
    int writes = 0;
    for (const std::string& l : log) {
        writes += l.rfind("WRITE 0 ", 0) == 0;
        EXPECT_NE(0u, l.rfind("BOXFAULT", 0)) << l;
    }
    EXPECT_EQ(5, writes);
}
