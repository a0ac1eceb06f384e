// The serial links: converter datagrams without a port, and the converter
// and the programming box on pseudo-terminals (suites LiveConverter, run by
// sim/canuart/canuart.py, and LiveSerialBox, run by
// sim/serialline/serial_peer.py).
#include "CanComunication.h"
#include "DevicesTestUtil.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using devtest::BinDir;
using devtest::MakeFrame;
using devtest::PollFor;
// Checks the converter's byte format without a port, then both serial links on a real port number
// taken from the environment. SerialProbeCan encodes frames directly and feeds bytes into the same
// m_ByteFifo that the port reader fills, so splitting, noise and false starts can be staged
// exactly. The live converter tests put a PCAN adapter on the bus side and compare frames in both
// directions. The box tests need a peer that echoes. A port number of 0 means that no script
// started the run, and the live tests skip.
typedef CCanComunication CC;

namespace {

// Makes the datagram methods and the byte FIFO reachable for the tests; no port is opened.
class SerialProbeCan : public CCanComunication
{
public:
    using CCanComunication::CCanComunication;
    // Returns just the Count bytes that would go to the port, not the whole buffer.
    std::vector<BYTE> Encode(const CanMessage& m)
    {
        Datagram d;
        I_CanMsgToDatagram(m, d);
        return std::vector<BYTE>(d.Bytes, d.Bytes + d.Count);
    }
    // Appends behind bytes still waiting, so a frame can be fed in pieces over several calls.
    void Push(std::vector<BYTE> bytes)
    {
        for (BYTE b : bytes)
            m_ByteFifo.Add(b);
    }
    // Frames the reader takes out of the bytes pushed so far.
    std::vector<CanMessage> Take()
    {
        std::vector<CanMessage> out;
        Datagram d;
        // Ends when the FIFO holds no complete datagram; an unfinished one stays and can be
        // completed by a later Push.
        while (I_TakeDatagram(d)) {
            CanMessage m;
            if (I_DatagramToCanMsg(d, m))
                out.push_back(m);
        }
        return out;
    }
    // Counts bytes, not frames; 0 shows that the reader left nothing behind.
    int Pending() { return m_ByteFifo.GetSize(); }
};

// Gives 0 for a variable that is unset, empty, too long or not a number. The skip macros read 0 as
// "no port".
int EnvInt(LPCWSTR name)
{
    wchar_t buf[32];
    DWORD n = GetEnvironmentVariableW(name, buf, 32);
    return n > 0 && n < 32 ? _wtoi(buf) : 0;
}

CString EnvText(LPCWSTR name)
{
    wchar_t buf[1024];
    DWORD n = GetEnvironmentVariableW(name, buf, 1024);
    // Unset gives n = 0, and a value too long for the buffer gives a needed size of 1024 or more;
    // both end as an empty string.
    return n > 0 && n < 1024 ? CString(buf) : CString();
}

// Checks all 8 data bytes: those past the expected payload must be 0, which catches leftovers of
// an earlier frame.
void ExpectFrame(const CC::CanMessage& m, DWORD id, bool ext, std::vector<BYTE> data)
{
    EXPECT_EQ(id, m.Id) << devtest::FrameText(m);
    EXPECT_EQ(ext ? 1 : 0, m.Extended) << devtest::FrameText(m);
    EXPECT_EQ((int)data.size(), m.Length) << devtest::FrameText(m);
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(i < data.size() ? data[i] : 0, m.Data[i]) << i << ": " << devtest::FrameText(m);
}

} // namespace

TEST(UConvDatagram, Encode)
{
    SerialProbeCan can;
    CC::CanMessage remote = MakeFrame(0x100, false, {});
    // MakeFrame is not given the remote flag, so it is set by hand. It adds 0x10 to the
    // information byte: 0xC0 becomes 0xD0.
    remote.Remote = 1;
    // The 0x800 row is not marked extended but exceeds 0x7FF, so it must come out as 0xE0 with
    // four identifier bytes, 00 08 00 00. Its neighbour 0x7FF still fits the two-byte form.
    struct Case
    {
        CC::CanMessage frame;
        std::vector<BYTE> bytes;
    } cases[] = {
        {MakeFrame(0x123, false, {0x11, 0x22}), {0xAA, 0xC2, 0x23, 0x01, 0x11, 0x22, 0x55}},
        {MakeFrame(0x7FF, false, {}), {0xAA, 0xC0, 0xFF, 0x07, 0x55}},
        {MakeFrame(0x800, false, {}), {0xAA, 0xE0, 0x00, 0x08, 0x00, 0x00, 0x55}},
        {remote, {0xAA, 0xD0, 0x00, 0x01, 0x55}},
        // The extended flag makes a small identifier extended too.
        {MakeFrame(0x005, true, {0x7A}), {0xAA, 0xE1, 0x05, 0x00, 0x00, 0x00, 0x7A, 0x55}},
        {MakeFrame(0x1ABCDE0F, true, {1, 2, 3, 4, 5, 6, 7, 8}),
         {0xAA, 0xE8, 0x0F, 0xDE, 0xBC, 0x1A, 1, 2, 3, 4, 5, 6, 7, 8, 0x55}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.bytes, can.Encode(c.frame)) << devtest::FrameText(c.frame);
}

// Each block has its own probe, so bytes left in one FIFO cannot influence the next case.
TEST(UConvDatagram, ReaderTakesFramesOutOfTheStream)
{
    {
        SerialProbeCan can; // noise before the start byte is dropped
        can.Push({0x00, 0x13, 0xAA, 0xC1, 0x05, 0x00, 0x7A, 0x55});
        std::vector<CC::CanMessage> got = can.Take();
        ASSERT_EQ(1u, got.size());
        ExpectFrame(got[0], 5, false, {0x7A});
        // Noise and frame are both gone from the FIFO, not just skipped over.
        EXPECT_EQ(0, can.Pending());
    }
    {
        SerialProbeCan can; // a frame split across two polls comes with the second
        can.Push({0xAA, 0xC2, 0x23});
        // 0xC2 announces 7 bytes and 3 are there, so nothing may be taken or thrown away yet.
        EXPECT_TRUE(can.Take().empty());
        can.Push({0x01, 0x11, 0x22, 0x55});
        std::vector<CC::CanMessage> got = can.Take();
        ASSERT_EQ(1u, got.size());
        ExpectFrame(got[0], 0x123, false, {0x11, 0x22});
    }
    {
        SerialProbeCan can; // bytes of 0x55 inside a frame are data, not its end
        // 0xC4 gives 2 + 2 + 4 + 1 = 9 bytes, so the first frame ends at the ninth byte, after
        // four earlier 0x55 bytes. The remaining 6 bytes are the second frame, as 0xC1 gives 2 + 2
        // + 1 + 1.
        can.Push({0xAA, 0xC4, 0x55, 0x05, 0x55, 0x55, 0x10, 0x55, 0x55, 0xAA, 0xC1, 0x55, 0x00, 0x55, 0x55});
        std::vector<CC::CanMessage> got = can.Take();
        ASSERT_EQ(2u, got.size());
        ExpectFrame(got[0], 0x555, false, {0x55, 0x55, 0x10, 0x55});
        ExpectFrame(got[1], 0x055, false, {0x55});
    }
    {
        SerialProbeCan can; // extended frames carry the flag
        // 0xE3 gives 2 + 4 + 3 + 1 = 10 bytes: the first 0x55 at the end is the third data byte,
        // the second one is the end byte.
        can.Push({0xAA, 0xE3, 0x0F, 0xDE, 0xBC, 0x1A, 0xFF, 0x38, 0x55, 0x55});
        std::vector<CC::CanMessage> got = can.Take();
        ASSERT_EQ(1u, got.size());
        ExpectFrame(got[0], 0x1ABCDE0F, true, {0xFF, 0x38, 0x55});
    }
    {
        SerialProbeCan can; // a length field of 12 gives at most 8 data bytes
        // The low four bits of 0xCC are 12. The size is worked out with 8 instead: 2 + 2 + 8 + 1 =
        // 13 bytes, which is what is pushed.
        can.Push({0xAA, 0xCC, 0x23, 0x01, 1, 2, 3, 4, 5, 6, 7, 8, 0x55});
        std::vector<CC::CanMessage> got = can.Take();
        ASSERT_EQ(1u, got.size());
        ExpectFrame(got[0], 0x123, false, {1, 2, 3, 4, 5, 6, 7, 8});
    }
    {
        SerialProbeCan can; // a start byte whose frame does not end in 0x55 was noise
        // The first 0xC1 claims 6 bytes, but the sixth is 0x33. The reader drops that start byte,
        // runs over the following bytes to the next 0xAA and finds the real frame there.
        can.Push({0xAA, 0xC1, 0x01, 0x00, 0x02, 0x33, 0xAA, 0xC1, 0x05, 0x00, 0x7A, 0x55});
        std::vector<CC::CanMessage> got = can.Take();
        ASSERT_EQ(1u, got.size());
        ExpectFrame(got[0], 5, false, {0x7A});
    }
    {
        SerialProbeCan can; // a 20-byte fixed frame
        // Byte 19 stays 0, so this also shows that the fixed form needs no 0x55 at its end.
        std::vector<BYTE> fixed(20, 0);
        fixed[0] = 0xAA;
        fixed[1] = 0x55;
        fixed[4] = 0x02; // remote
        // The identifier has its low byte first: F5 03 00 00 is 0x3F5.
        fixed[5] = 0xF5;
        fixed[6] = 0x03;
        // The length has a byte of its own here, and the data starts at byte 10.
        fixed[9] = 2;
        fixed[10] = 0x55;
        fixed[11] = 0x66;
        can.Push(fixed);
        std::vector<CC::CanMessage> got = can.Take();
        ASSERT_EQ(1u, got.size());
        ExpectFrame(got[0], 0x3F5, false, {0x55, 0x66});
        EXPECT_EQ(1, got[0].Remote);
    }
}

TEST(UConvDatagram, PortsThatCannotOpen)
{
    CC conv;
    // A port number that is expected not to exist; it has to stay below 256, because it is passed
    // to the port as a BYTE.
    conv.SetUartSettings(251, 115200, 8, 1, 2000);
    EXPECT_FALSE(conv.Open(CC::UART_CONVERTER));
    // The error names the port, not a library.
    EXPECT_EQ(L"The requested Device CAN-UART interface (COM251) cannot be opened", conv.GetLastErrorText(true).Std());
    CC box;
    box.SetUartSettings(251, 115200, 8, 1, 2000);
    for (CC::CAN_ADAPTER kind : {CC::LINKPOD_CAN, CC::LINKPOD_UART}) {
        EXPECT_FALSE(box.Open(kind));
        // Opening the box fails without setting an error, unlike the converter above.
        EXPECT_EQ(L"", box.GetLastErrorText(true).Std());
        EXPECT_FALSE(box.GetOpen());
    }
}

// ------------------------------------------------------------------------

#define REQUIRE_CONVERTER()                                                                                            \
    if (!EnvInt(L"KELMIO_UCONV_PORT"))                                                                                 \
    GTEST_SKIP() << "run by canuart.py"

// Opens the converter at several rates and compares the setup datagram that the peer wrote down.
// An unsupported rate must fail without sending one.
TEST(LiveConverter, SetupFrameAtOpen)
{
    REQUIRE_CONVERTER();
    // The last byte is the sum of bytes 2 to 18: for 1000 kbit/s 12 + 01 + 01 + 01 = 15, for 125
    // kbit/s 12 + 07 + 01 + 01 = 1B, all in hex.
    struct Case
    {
        int kbit;
        const char* setup; // empty: refused
    } cases[] = {{250, "AA55120501000000000000000000010000000019"},
                 {1000, "AA55120101000000000000000000010000000015"},
                 {47, ""},
                 {125, "AA5512070100000000000000000001000000001B"}};
    // The peer's record grows over all cases, so the expected count is carried along; the refused
    // rate adds no line.
    size_t expectedLines = 0;
    for (const Case& c : cases) {
        CC can;
        can.SetUartSettings(EnvInt(L"KELMIO_UCONV_PORT"), 115200, 8, 1, 2000);
        can.SetBaud(c.kbit);
        bool opened = can.Open(CC::UART_CONVERTER);
        EXPECT_EQ(*c.setup != 0, opened) << c.kbit;
        // Holds for the refused rate too: it is reported by the return value alone.
        EXPECT_EQ(L"", can.GetLastErrorText(true).Std());
        can.Close();
        if (*c.setup) {
            ++expectedLines;
            std::vector<std::string> lines;
            // The peer writes its record in its own time, so the file is read again for up to 200
            // x 10 ms, about 2 s.
            for (int i = 0; i < 200 && lines.size() < expectedLines; ++i) {
                Sleep(10);
                lines = devtest::RecordLines(EnvText(L"KELMIO_UCONV_SETUP"));
            }
            ASSERT_EQ(expectedLines, lines.size()) << c.kbit;
            EXPECT_EQ(c.setup, lines.back());
        }
    }
}

TEST(LiveConverter, FramesBothWays)
{
    REQUIRE_CONVERTER();
    // The same exchange runs twice, first with the owner polling and then with the receive thread.
    for (bool callback : {false, true}) {
        // Just counts and leaves the frames in the FIFO, so the loop below can collect them the
        // same way in both modes.
        struct Got
        {
            static void Callback(CCanComunication*, void* user) { ++*static_cast<int*>(user); }
        };
        // Declared before the converter object, so it still exists while the receive thread can
        // count into it.
        int calls = 0;
        CC conv;
        conv.SetUartSettings(EnvInt(L"KELMIO_UCONV_PORT"), 115200, 8, 1, 2000);
        if (callback)
            conv.SetReceiverCallback(Got::Callback, &calls);
        ASSERT_TRUE(conv.Open(CC::UART_CONVERTER));
        CC pcan(BinDir() + L"\\CADLL");
        ASSERT_TRUE(pcan.Open(CC::PCAN_USB));
        Sleep(100);

        // Several payloads contain 0x55, the end byte of the datagrams, so a reader that stopped
        // at the first one would fail here.
        std::vector<CC::CanMessage> frames = {MakeFrame(0x123, false, {0x11, 0x22}),
                                              MakeFrame(0x555, false, {0x55, 0x55, 0x55}),
                                              MakeFrame(0x7FF, false, {}),
                                              MakeFrame(0x005, true, {0x7A}),
                                              MakeFrame(0x1ABCDE0F, true, {1, 0x55, 3, 4, 5, 6, 7, 0x55})};
        for (CC::CanMessage& m : frames)
            ASSERT_TRUE(conv.Send(m));
        ASSERT_TRUE(PollFor(pcan, (int)frames.size(), 5000)) << pcan.GetReceivedCount();
        for (const CC::CanMessage& m : frames) {
            CC::CanMessage got = pcan.GetReceivedMessage();
            ExpectFrame(got, m.Id, m.Extended != 0, std::vector<BYTE>(m.Data, m.Data + m.Length));
        }

        // The five frames return with three more behind them, so 8 are expected, in the order
        // sent.
        std::vector<CC::CanMessage> back = frames;
        back.push_back(MakeFrame(0x3F5, false, {0xAB, 0x55}));    // comes as a fixed frame
        back.push_back(MakeFrame(0x3E0, false, {0x01}));          // behind noise bytes
        back.push_back(MakeFrame(0x3E1, false, {1, 2, 3, 4, 5})); // in two parts
        for (CC::CanMessage& m : back)
            ASSERT_TRUE(pcan.Send(m));
        std::vector<CC::CanMessage> got;
        DWORD start = GetTickCount();
        while (got.size() < back.size() && GetTickCount() - start < 5000) {
            // With a callback the receive thread does the polling, and this loop must not do its
            // work for it.
            if (!callback)
                conv.PollReceivedMessages();
            while (conv.GetReceivedCount() > 0)
                got.push_back(conv.GetReceivedMessage());
            Sleep(2);
        }
        ASSERT_EQ(back.size(), got.size()) << callback;
        // The fixed form carries no extended flag into the decoded frame, so an identifier above
        // 0x7FF is expected as extended in any case.
        for (size_t i = 0; i < back.size(); ++i)
            ExpectFrame(got[i], back[i].Id, back[i].Extended != 0 || back[i].Id > 0x7FF,
                        std::vector<BYTE>(back[i].Data, back[i].Data + back[i].Length));
        if (callback) {
            // No exact number is expected, because one call can announce several frames.
            EXPECT_GT(calls, 0);
        }
        EXPECT_EQ(0u, conv.GetCanStatus().RxBufferSize);
    }
}

// Uses a variable other than the converter's, so each script runs just its own suite.
#define REQUIRE_ECHO_PORT()                                                                                            \
    if (!EnvInt(L"KELMIO_COMPORT"))                                                                                    \
    GTEST_SKIP() << "run by serial_peer.py"

TEST(LiveSerialBox, HandshakeOpensTheBox)
{
    REQUIRE_ECHO_PORT();
    // Both kinds use the same port one after the other, which works because each pass closes it.
    for (CC::CAN_ADAPTER kind : {CC::LINKPOD_CAN, CC::LINKPOD_UART}) {
        CC box;
        box.SetUartSettings(EnvInt(L"KELMIO_COMPORT"), 38400, 8, 1, 1000);
        ASSERT_TRUE(box.Open(kind)) << kind;
        EXPECT_TRUE(box.GetPevrinAdapterSelected());
        // The second data byte, 0x7F, is what lets this frame through; the other frame differs
        // there (0x31) and is refused.
        CC::CanMessage leave = MakeFrame(0x605, false, {0xFF, 0x7F, 0, 0, 0, 0, 0, 0});
        EXPECT_TRUE(box.Send(leave));
        CC::CanMessage other = MakeFrame(0x605, false, {0xFF, 0x31, 0, 0, 0, 0, 0, 0});
        EXPECT_FALSE(box.Send(other));
        Sleep(50);
        EXPECT_EQ(0, box.PollReceivedMessages()); // the box has no receive path
        EXPECT_EQ(0, box.GetCanStatus().BusOff);
        box.Close();
        EXPECT_FALSE(box.GetOpen());
    }
}

TEST(LiveSerialBox, RefusedRateAndSilentBox)
{
    REQUIRE_ECHO_PORT();
    CC box;
    box.SetUartSettings(EnvInt(L"KELMIO_COMPORT"), 38400, 8, 1, 300);
    // 47 is not in the box's rate table, so Open fails before it touches the port.
    box.SetBaud(47);
    EXPECT_FALSE(box.Open(CC::LINKPOD_CAN));
    box.SetBaud(250);
    {
        // The peer stops answering for 3 s: the first echo does not come.
        CNoxSerialPort port;
        // A direct connection, closed at the end of the block, so that the box can open the same
        // port afterwards.
        ASSERT_TRUE(port.Open((BYTE)EnvInt(L"KELMIO_COMPORT"), 38400, 8, 1));
        ASSERT_TRUE(port.Send("HOLD", 4));
        Sleep(200);
    }
    DWORD t0 = GetTickCount();
    EXPECT_FALSE(box.Open(CC::LINKPOD_CAN));
    // The handshake stops at the first missing echo, after the 300 ms set above, so 2 s leaves
    // ample room; waiting out the 3 s silence would fail.
    EXPECT_LT(GetTickCount() - t0, 2000u);
    EXPECT_FALSE(box.GetOpen());
    // Longer than the peer's 3 s of silence, so it answers again.
    Sleep(3200);
    // The same object opens after a failed attempt, which needs the port left open by that attempt
    // to be released first.
    EXPECT_TRUE(box.Open(CC::LINKPOD_CAN));
}
