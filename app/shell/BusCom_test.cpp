#include "BusCom.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace {

struct BusComLines : IOutputSink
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

// The link with the unit played in the test: every frame the link sends is
// recorded and handed to the play, which queues the unit's answer frames,
// each due after its delay.
class PlayedUnit : public CBusCom
{
public:
    typedef CCanComunication::CanMessage Frame;
    std::vector<Frame> sent;
    std::function<void(const Frame&)> play;

    PlayedUnit()
    {
        m_Config.ProgInterface = 2;
        m_Config.ProgId = 5;
        m_pAppCan = &m_Can; // never opened: the play stands in for it
        m_pActiveConfig = &m_Config;
    }
    void Answer(DWORD delayMs, std::vector<BYTE> bytes)
    {
        Frame f;
        f.Id = 0x585;
        f.Length = (int)bytes.size();
        for (size_t i = 0; i < bytes.size() && i < 8; ++i)
            f.Data[i] = bytes[i];
        DWORD at = GetTickCount() + delayMs;
        auto pos = m_Due.begin();
        while (pos != m_Due.end() && pos->first <= at)
            ++pos;
        m_Due.insert(pos, std::make_pair(at, f));
    }
    int Sent(BYTE command) const
    {
        int n = 0;
        for (const Frame& f : sent)
            n += f.Data[1] == command;
        return n;
    }
    CBusCom::CONFIG m_Config;

protected:
    bool I_SendToAdapter(Frame& frame) override
    {
        sent.push_back(frame);
        if (play)
            play(frame);
        return true;
    }
    bool I_TakeFromAdapter(Frame& frame) override
    {
        if (m_Due.empty() || (LONG)(GetTickCount() - m_Due.front().first) < 0)
            return false;
        frame = m_Due.front().second;
        m_Due.pop_front();
        return true;
    }

private:
    CCanComunication m_Can;
    std::deque<std::pair<DWORD, Frame>> m_Due;
};

// The information value a played unit gives for a request code and
// sub-index: distinct for every word.
WORD InfoValue(BYTE code, BYTE sub) { return (WORD)(0x1000 + code * 0x100 + sub * 0x11); }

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
        BusComLines log;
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

// Answers 80 ms late: the link asks again after 50 ms, and the answer to
// the first send is taken; the answer to the second send comes while the
// next word is asked and belongs to the earlier question. The range words
// share their request code, so only the order of the questions tells them
// apart.
TEST(BusComMatching, LateAnswerOfAnEarlierQuestionIsDropped)
{
    PlayedUnit link;
    link.play = [&link](const PlayedUnit::Frame& f) {
        if (f.Data[1] == '8')
            link.Answer(80, {0xFF, '8', f.Data[2], (BYTE)(InfoValue(f.Data[2], f.Data[3]) >> 8),
                             (BYTE)(InfoValue(f.Data[2], f.Data[3]) & 0xFF)});
    };
    link.Open();
    for (int index : {6, 7, 8, 9, 0, 1})
        EXPECT_EQ(index >= 6 ? InfoValue(10, (BYTE)(index - 6)) : InfoValue((BYTE)index, 0), link.ReadInfoWord(index))
            << index;
    EXPECT_GE(link.GetDroppedAnswers(), 1);
    // One answer to each asking: no second answer.
    EXPECT_FALSE(link.AnsweredTwice());
    link.Close();
}

// A unit that sends every information answer a second time, unasked and
// late: the copy never counts for a later word.
TEST(BusComMatching, UnaskedCopyOfAnAnswerDoesNotShiftTheWords)
{
    for (DWORD copyDelay : {4, 9, 20, 45, 70}) {
        PlayedUnit link;
        link.play = [&link, copyDelay](const PlayedUnit::Frame& f) {
            if (f.Data[1] != '8')
                return;
            WORD v = InfoValue(f.Data[2], f.Data[3]);
            std::vector<BYTE> answer = {0xFF, '8', f.Data[2], (BYTE)(v >> 8), (BYTE)(v & 0xFF)};
            link.Answer(5, answer);
            link.Answer(5 + copyDelay, answer);
        };
        ECU_INFO info;
        link.ReadEcuInfo(info);
        EXPECT_EQ(1, info.bReadInfoWords) << copyDelay;
        EXPECT_EQ(InfoValue(0, 0), info.nWord0);
        EXPECT_EQ(((DWORD)InfoValue(15, 0) << 16) | InfoValue(16, 0), info.nLogicVersion);
        EXPECT_EQ(0u, link.GetFailedInfoWords() & ~0x3FFC0u) << copyDelay; // only range words may fail
        // A range word is right, or marked as failed; never another word's.
        const DWORD* firsts[6] = {&info.nOsFirst, &info.nLogicFirst, &info.nCanFirst, &info.nCEepromFirst,
                                  &info.nUEepromFirst, &info.nBootloaderFirst};
        const DWORD* lasts[6] = {&info.nOsLast, &info.nLogicLast, &info.nCanLast, &info.nCEepromLast,
                                 &info.nUEepromLast, &info.nBootloaderLast};
        for (int r = 0; r < 6; ++r) {
            if (!(link.GetFailedInfoWords() & (1ul << (6 + 2 * r)))) {
                EXPECT_EQ(InfoValue(10, (BYTE)(2 * r)) * 256u, *firsts[r]) << copyDelay << " range " << r;
            }
            if (!(link.GetFailedInfoWords() & (1ul << (7 + 2 * r)))) {
                EXPECT_EQ(InfoValue(10, (BYTE)(2 * r + 1)) * 256u + 0x3FF, *lasts[r]) << copyDelay << " range " << r;
            }
        }
        EXPECT_GT(link.GetDroppedAnswers(), 0) << copyDelay;
        // The copy is one answer more than the questions asked, as a second
        // unit at the ProgID would give.
        EXPECT_TRUE(link.AnsweredTwice()) << copyDelay;
    }
}

// Answers that belong to no question end the operation with its error
// code: the information is not taken, and a page is not written.
TEST(BusComMatching, WrongAnswerEndsTheOperationWithoutAWrite)
{
    {
        PlayedUnit link;
        // An answer frame of a command never sent, carrying what the word
        // would hold.
        link.play = [&link](const PlayedUnit::Frame& f) {
            if (f.Data[1] == '8')
                link.Answer(0, {0xFF, 'q', f.Data[2], 0x05, 0xC0});
        };
        ECU_INFO info;
        link.ReadEcuInfo(info);
        EXPECT_EQ(0, info.bValid);
        EXPECT_EQ(CBusCom::ERR_UNEXPECTED_ANSWER, link.GetErrorCode());
        EXPECT_EQ(0, link.Sent('1')) << "no page is read after a wrong answer";
    }
    {
        PlayedUnit link;
        BusComLines log;
        link.m_pOutput = &log;
        // The write access is answered by an information answer of a code
        // never asked, whose value byte reads as the access's echo.
        link.play = [&link](const PlayedUnit::Frame& f) {
            if (f.Data[1] == '|' && f.Data[2] == 0 && f.Data[4] == 0)
                link.Answer(0, {0xFF, '8', 0x2A, 0x00, '|'});
        };
        std::vector<BYTE> page(2048, 0x11);
        EXPECT_FALSE(link.WritePages(0x6000, page.data(), true, 'z', 1, 1, true, 0, true));
        EXPECT_EQ(CBusCom::ERR_WRITE_ACCESS, link.GetErrorCode());
        EXPECT_EQ(1, link.Sent('|')) << "only the access, no page data";
        EXPECT_NE(log.lines.end(), std::find(log.lines.begin(), log.lines.end(),
                                             std::wstring(L"ERROR: (6) RECEIVED nonexpected answer")));
    }
    {
        // A page-data frame of a page never asked for, while the write's
        // checksum is awaited; its bytes would read as checksum (the page
        // sums to 0) and acknowledge.
        PlayedUnit link;
        link.play = [&link](const PlayedUnit::Frame& f) {
            if (f.Data[1] == '|' && f.Data[2] == 0 && f.Data[4] == 0 && f.Data[5] == 0)
                link.Answer(0, {0xFF, '|'});
            else if (f.Data[1] == '|' && link.Sent('|') == 513)
                link.Answer(0, {0xFF, '1', 0x00, 0x70, 0x00, 0x55, 0x00, 0x55});
        };
        BusComLines log;
        link.m_pOutput = &log;
        std::vector<BYTE> page(2048, 0x11);
        EXPECT_FALSE(link.WritePages(0x6000, page.data(), true, 'z', 1, 1, true, 0, true));
        EXPECT_EQ(CBusCom::ERR_CHECKSUM, link.GetErrorCode());
        EXPECT_EQ(0, link.Sent('z')) << "the page is not finished";
        // The text names the operation that failed: a write, not a read.
        EXPECT_EQ(CString(L"Checksum error. Write failed."), link.GetErrorText());
        EXPECT_NE(log.lines.end(), std::find(log.lines.begin(), log.lines.end(),
                                             std::wstring(L"ERROR: (11) Checksum error. Write failed.")));
    }
}
