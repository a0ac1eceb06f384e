// Tests on a running CAN bus (sim/canbus). The suites whose names begin
// with "Live" are run by the bus driver scripts, which start a bus and hand
// its address over in KELMIO_CANBUS; without it they skip.
#include "CanComunication.h"
#include "DevicesTestUtil.h"
#include <gtest/gtest.h>
#include <stdio.h>
#include <string>
#include <vector>

using devtest::BinDir;
using devtest::MakeFrame;
using devtest::PollFor;
using devtest::RecordLines;
using devtest::ScopedEnv;
// Drives CCanComunication against a running bus and checks it from two sides. Some tests point
// KELMIO_CANSTANDIN_LOG at a file, open an adapter and compare the library calls recorded there.
// Others pair two adapter objects, send from one and read the other's FIFO, by polling or through
// Collector, which a receive thread fills. A record that must hold the closing calls is read after
// the adapter's destructor has run. The last two tests exchange frames with a script through text
// files.
typedef CCanComunication CC;

// GTEST_SKIP returns from the enclosing function, so this has to stand in the test body itself;
// inside a helper it would leave just the helper. The semicolon comes from the place of use.
#define REQUIRE_BUS()                                                                                                  \
    if (devtest::BusAddress().IsEmpty())                                                                               \
    GTEST_SKIP() << "no bus (KELMIO_CANBUS)"

namespace {

// Reaches m_hThread through inheritance, so that a test can watch the receive thread from outside.
class ProbeCan : public CCanComunication
{
public:
    using CCanComunication::CCanComunication;
    // Returns a second handle to the receive thread, or null when there is none. It stays valid
    // after Close has given up the adapter's own handle, and the caller has to close it.
    HANDLE DuplicateThread() const
    {
        HANDLE dup = nullptr;
        if (m_hThread)
            DuplicateHandle(GetCurrentProcess(), m_hThread, GetCurrentProcess(), &dup, 0, FALSE,
                            DUPLICATE_SAME_ACCESS);
        return dup;
    }
};

// Frames collected by a receive callback, with the threads it ran on.
struct Collector
{
    // Guards the collected frames, which the receive thread appends while the test thread waits
    // for them.
    CRITICAL_SECTION cs;
    std::vector<CC::CanMessage> frames;
    // Zero until the first callback; Windows gives no thread the id 0, so a test can tell that a
    // callback ran.
    DWORD thread = 0;
    // Counts callback runs, not frames: one run empties the FIFO and may collect several.
    int calls = 0;
    Collector() { InitializeCriticalSection(&cs); }
    ~Collector() { DeleteCriticalSection(&cs); }
    // Registered with the Collector's address as user pointer. It holds the lock over the whole
    // drain, so Count sees a batch either complete or not at all.
    static void Callback(CCanComunication* can, void* user)
    {
        Collector* self = static_cast<Collector*>(user);
        EnterCriticalSection(&self->cs);
        self->thread = GetCurrentThreadId();
        ++self->calls;
        // Takes everything waiting, because a single call can stand for several frames.
        while (can->GetReceivedCount() > 0)
            self->frames.push_back(can->GetReceivedMessage());
        LeaveCriticalSection(&self->cs);
    }
    size_t Count()
    {
        EnterCriticalSection(&cs);
        size_t n = frames.size();
        LeaveCriticalSection(&cs);
        return n;
    }
    // Polls until at least n frames are there; more than n also counts as success. Returns false
    // once timeoutMs has passed.
    bool WaitFor(size_t n, DWORD timeoutMs)
    {
        DWORD start = GetTickCount();
        while (Count() < n) {
            // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFF0 to
            // 0x10 it gives 0x20, that is 32 ms.
            if (GetTickCount() - start > timeoutMs)
                return false;
            Sleep(1);
        }
        return true;
    }
};

bool HasLine(const std::vector<std::string>& lines, const std::string& line)
{
    for (const std::string& l : lines)
        if (l == line)
            return true;
    return false;
}

// Covers the edges of both identifier ranges and of the payload: 0x000 and 0x7FF are the lowest
// and highest 11-bit identifiers, 0x800 is the first that needs 29 bits, and the lengths run from
// 0 to 8. Receivers are compared index by index, so the order counts.
std::vector<CC::CanMessage> SampleFrames()
{
    return {MakeFrame(0x123, false, {0x11, 0x22}),
            MakeFrame(0x7FF, false, {}),
            MakeFrame(0x000, false, {0x00}),
            MakeFrame(0x800, true, {1, 2, 3, 4, 5, 6, 7, 8}),
            MakeFrame(0x1ABCDE0F, true, {0xFF, 0x38, 0x55}),
            MakeFrame(0x005, true, {0x7A}), // extended below 0x800 stays extended
            MakeFrame(0x605, false, {0xFF, 0x31, 0x00, 0x5C, 0xA5, 0x5A, 0xC3, 0x3C})};
}

// Compares all 8 data bytes whatever the length, so the bytes behind a short payload have to match
// too. A size mismatch ends this helper but not the calling test.
void ExpectSameFrames(const std::vector<CC::CanMessage>& sent, const std::vector<CC::CanMessage>& got)
{
    ASSERT_EQ(sent.size(), got.size());
    for (size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(sent[i].Id, got[i].Id) << i;
        EXPECT_EQ(sent[i].Extended, got[i].Extended) << i;
        EXPECT_EQ(sent[i].Length, got[i].Length) << i;
        EXPECT_EQ(0, memcmp(sent[i].Data, got[i].Data, 8)) << i << ": " << devtest::FrameText(got[i]);
    }
}

// Asks for the count before each read, since reading an empty FIFO yields a record rather than a
// failure.
std::vector<CC::CanMessage> Drain(CC& can)
{
    std::vector<CC::CanMessage> out;
    while (can.GetReceivedCount() > 0)
        out.push_back(can.GetReceivedMessage());
    return out;
}

} // namespace

TEST(LiveCanBus, PCanOpensAtTheTableCodes)
{
    REQUIRE_BUS();
    coretest::TempDir tmp(L"kelmio_pcan_rates");
    struct Case
    {
        int kbit;
        const char* code;
    } cases[] = {{5, "0x7F7F"}, {33, "0x8B2F"}, {47, "0x1414"}, {95, "0xC34E"}, {250, "0x011C"}, {1000, "0x0014"}};
    for (const Case& c : cases) {
        CString record;
        // One record per rate, so that the exact line count below is not disturbed by the previous
        // case.
        record.Format(L"%s\\pcan_%d.txt", tmp.Path().GetString(), c.kbit);
        ScopedEnv log(L"KELMIO_CANSTANDIN_LOG", record);
        {
            // Lives in its own block: the destructor has to close the channel before the record is
            // read, or the CAN_Uninitialize line would be missing.
            CC can(BinDir() + L"\\CADLL");
            can.SetBaud(c.kbit);
            ASSERT_TRUE(can.Open(CC::PCAN_USB)) << c.kbit << ": " << can.GetLastErrorText(false).ToNarrow();
            EXPECT_EQ(CC::PCAN_USB, can.GetAdapterKind());
        }
        std::vector<std::string> lines = RecordLines(record);
        // Stops the test before the indexing below if a call is missing, and also catches an extra
        // one.
        ASSERT_EQ(3u, lines.size()) << c.kbit;
        // For 250 kbit/s the whole line reads "CAN_Initialize 0x51 0x011C 1 0x100 3".
        EXPECT_EQ(std::string("CAN_Initialize 0x51 ") + c.code + " 1 0x100 3", lines[0]);
        EXPECT_EQ("CAN_SetValue 0x51 0x07 1 4", lines[1]);
        EXPECT_EQ("CAN_Uninitialize 0x51", lines[2]);
    }
}

TEST(LiveCanBus, PCanTakesTheFirstAvailableChannel)
{
    REQUIRE_BUS();
    coretest::TempDir tmp(L"kelmio_pcan_channel");
    CString record = tmp.File(L"calls.txt");
    ScopedEnv log(L"KELMIO_CANSTANDIN_LOG", record);
    // The lower channel is listed second on purpose: 0x52 must win over 0x54, so the adapter's own
    // search order decides and not the order of this list.
    ScopedEnv avail(L"KELMIO_PCAN_AVAILABLE", L"0x54,0x52");
    {
        CC can(BinDir() + L"\\CADLL");
        ASSERT_TRUE(can.Open(CC::PCAN_USB));
    }
    std::vector<std::string> lines = RecordLines(record);
    ASSERT_FALSE(lines.empty());
    // No rate was set, and 0x011C is the code of the 250 row in the test above, so a new object
    // starts at 250 kbit/s.
    EXPECT_EQ("CAN_Initialize 0x52 0x011C 1 0x100 3", lines[0]);
}

TEST(LiveCanBus, GinkgoOpensBothChannelsAtTheTableTiming)
{
    REQUIRE_BUS();
    coretest::TempDir tmp(L"kelmio_ginkgo_rates");
    struct Case
    {
        int kbit;
        // A CAN bit lasts 1 + bs1 + bs2 quanta of prescaler ticks. The 250 row gives 8 x 18 = 144
        // ticks a bit and the 20 row 8 x 225 = 1800, which is 12.5 times as long for a rate 12.5
        // times lower.
        const char* timing;
    } cases[] = {{666, "prescaler=6 sjw=1 bs1=7 bs2=1"},
                 {250, "prescaler=18 sjw=1 bs1=6 bs2=1"},
                 {800, "prescaler=3 sjw=1 bs1=10 bs2=4"},
                 {20, "prescaler=225 sjw=1 bs1=6 bs2=1"}};
    for (const Case& c : cases) {
        CString record;
        record.Format(L"%s\\ginkgo_%d.txt", tmp.Path().GetString(), c.kbit);
        ScopedEnv log(L"KELMIO_CANSTANDIN_LOG", record);
        {
            CC can(BinDir() + L"\\CADLL");
            can.SetBaud(c.kbit);
            ASSERT_TRUE(can.Open(CC::GINKGO_VTG203B)) << c.kbit << ": " << can.GetLastErrorText(false).ToNarrow();
        }
        std::string options = " mode=0 abom=0 nart=1 rflm=0 txfp=1 relay=0";
        // The complete call sequence, compared as a whole, so a missing, extra or reordered call
        // fails. Both channels get the same timing and options, while the filters and the start go
        // to channel 0.
        std::vector<std::string> expected = {"VCI_ScanDevice 1", "VCI_OpenDevice 3 0 0",
                                             std::string("VCI_InitCANEx 3 0 0 ") + c.timing + options,
                                             std::string("VCI_InitCANEx 3 0 1 ") + c.timing + options};
        // Banks 0 to 13 make fourteen filter lines.
        for (int bank = 0; bank <= 13; ++bank)
            expected.push_back("VCI_SetFilter 3 0 0 enable=1 bank=" + std::to_string(bank) + " mode=0");
        expected.push_back("VCI_StartCAN 3 0 0");
        // From here on the calls come from the destructor: the receive callback is logged out
        // before the channel is reset and the device closed.
        expected.push_back("VCI_LogoutReceiveCallback 0");
        expected.push_back("VCI_ResetCAN 3 0 0");
        expected.push_back("VCI_CloseDevice 3 0");
        EXPECT_EQ(expected, RecordLines(record)) << c.kbit;
    }
}

TEST(LiveCanBus, GinkgoWithoutInitCanOpens)
{
    REQUIRE_BUS();
    // Loads from a different library folder than the other tests; just the result of Open is
    // checked, as no record is kept.
    CC can(BinDir() + L"\\CADLL_partial");
    EXPECT_TRUE(can.Open(CC::GINKGO_VTG203B)) << can.GetLastErrorText(false).ToNarrow();
}

TEST(LiveCanBus, FramesBetweenTheTwoAdapters)
{
    REQUIRE_BUS();
    CC pcan(BinDir() + L"\\CADLL"), ginkgo(BinDir() + L"\\CADLL");
    ASSERT_TRUE(pcan.Open(CC::PCAN_USB));
    ASSERT_TRUE(ginkgo.Open(CC::GINKGO_VTG203B));
    std::vector<CC::CanMessage> frames = SampleFrames();
    // Send takes a non-const reference, hence the non-const loop variable.
    for (CC::CanMessage& m : frames)
        ASSERT_TRUE(pcan.Send(m));
    // Neither object has a callback, so the frames reach the FIFO through the polling done here.
    ASSERT_TRUE(PollFor(ginkgo, (int)frames.size(), 5000)) << ginkgo.GetReceivedCount();
    ExpectSameFrames(frames, Drain(ginkgo));

    for (CC::CanMessage& m : frames)
        ASSERT_TRUE(ginkgo.Send(m));
    ASSERT_TRUE(PollFor(pcan, (int)frames.size(), 5000)) << pcan.GetReceivedCount();
    ExpectSameFrames(frames, Drain(pcan));
    // Nothing more arrives, and the empty FIFO hands out the empty record.
    Sleep(50);
    EXPECT_EQ(0, pcan.PollReceivedMessages());
    // A full frame has length 8 as well, so Length cannot tell an empty FIFO; GetReceivedCount has
    // to be asked.
    EXPECT_EQ(8, pcan.GetReceivedMessage().Length);
}

TEST(LiveCanBus, CallbacksRunOnTheReceiveThreads)
{
    REQUIRE_BUS();
    // Each adapter kind takes one turn as receiver, with the other kind sending.
    for (CC::CAN_ADAPTER kind : {CC::PCAN_USB, CC::GINKGO_VTG203B}) {
        // Declared before the adapter, so it is destroyed after it; the receive thread must not
        // outlive the object it writes to.
        Collector got;
        CC rx(BinDir() + L"\\CADLL");
        // Has to come before Open, which starts the receive thread when a callback is registered.
        rx.SetReceiverCallback(Collector::Callback, &got);
        ASSERT_TRUE(rx.Open(kind));
        CC tx(BinDir() + L"\\CADLL");
        ASSERT_TRUE(tx.Open(kind == CC::PCAN_USB ? CC::GINKGO_VTG203B : CC::PCAN_USB));
        std::vector<CC::CanMessage> frames = SampleFrames();
        for (CC::CanMessage& m : frames)
            ASSERT_TRUE(tx.Send(m));
        ASSERT_TRUE(got.WaitFor(frames.size(), 5000)) << kind << ": " << got.Count();
        ExpectSameFrames(frames, got.frames);
        EXPECT_NE(0u, got.thread);
        EXPECT_NE(GetCurrentThreadId(), got.thread);

        // Disabled: the frames wait for the owner's own poll.
        rx.EnableCallback(false);
        EXPECT_FALSE(rx.GetCallbackEnabled());
        int calls = got.calls;
        for (CC::CanMessage& m : frames)
            ASSERT_TRUE(tx.Send(m));
        ASSERT_TRUE(PollFor(rx, (int)frames.size(), 5000));
        // Leaves time for a callback that should not run to show itself in the count.
        Sleep(20);
        EXPECT_EQ(calls, got.calls);
        ExpectSameFrames(frames, Drain(rx));
        rx.EnableCallback(true);
        CC::CanMessage one = frames[0];
        ASSERT_TRUE(tx.Send(one));
        // The Collector holds the first batch of 7 and this frame makes 8; the second batch went
        // to Drain and never reached it.
        EXPECT_TRUE(got.WaitFor(frames.size() + 1, 5000)) << kind;
    }
}

TEST(LiveCanBus, NoCallbackNoThreadAndCloseEndsTheThread)
{
    REQUIRE_BUS();
    {
        ProbeCan can(BinDir() + L"\\CADLL");
        ASSERT_TRUE(can.Open(CC::PCAN_USB));
        // Without a callback the owner polls, so Open must not start a thread.
        EXPECT_EQ(nullptr, can.DuplicateThread());
    }
    Collector got;
    ProbeCan can(BinDir() + L"\\CADLL");
    can.SetReceiverCallback(Collector::Callback, &got);
    ASSERT_TRUE(can.Open(CC::PCAN_USB));
    // Duplicated before Close, because the thread's end can be checked afterwards just through a
    // handle of our own.
    HANDLE thread = can.DuplicateThread();
    ASSERT_NE(nullptr, thread);
    // A zero timeout asks for the state without waiting; WAIT_TIMEOUT means that the thread is
    // still running.
    EXPECT_EQ((DWORD)WAIT_TIMEOUT, WaitForSingleObject(thread, 0));
    can.Close();
    // Again no waiting: the thread must have ended by the time Close returns, not merely been told
    // to stop.
    EXPECT_EQ((DWORD)WAIT_OBJECT_0, WaitForSingleObject(thread, 0));
    // Starts at 1, so a failing GetExitCodeThread cannot pass for a clean exit with 0.
    DWORD code = 1;
    GetExitCodeThread(thread, &code);
    EXPECT_EQ(0u, code);
    CloseHandle(thread);
    EXPECT_FALSE(can.GetOpen());
    EXPECT_EQ(CC::CAN_ADAPTER_NONE, can.GetAdapterKind());
}

TEST(LiveCanBus, SecondOpenFailsAndKeepsTheFirst)
{
    REQUIRE_BUS();
    CC can(BinDir() + L"\\CADLL"), peer(BinDir() + L"\\CADLL");
    ASSERT_TRUE(can.Open(CC::PCAN_USB));
    EXPECT_FALSE(can.Open(CC::GINKGO_VTG203B));
    EXPECT_TRUE(can.GetOpen());
    EXPECT_EQ(CC::PCAN_USB, can.GetAdapterKind());
    ASSERT_TRUE(peer.Open(CC::GINKGO_VTG203B));
    // A frame that arrives at the peer proves that the refused Open left the first link working,
    // beyond what the getters report.
    CC::CanMessage m = MakeFrame(0x321, false, {9});
    EXPECT_TRUE(can.Send(m));
    EXPECT_TRUE(PollFor(peer, 1, 5000));
}

TEST(LiveCanBus, GinkgoFailedTransmitResetsTheChannel)
{
    REQUIRE_BUS();
    coretest::TempDir tmp(L"kelmio_ginkgo_tx");
    CString record = tmp.File(L"calls.txt");
    ScopedEnv log(L"KELMIO_CANSTANDIN_LOG", record);
    CC can(BinDir() + L"\\CADLL");
    ASSERT_TRUE(can.Open(CC::GINKGO_VTG203B));
    // Lines written by Open are counted out, so that the check below sees just what the failed
    // Send caused.
    size_t before = RecordLines(record).size();
    {
        // Set while the device is already open, and gone again before the second Send.
        ScopedEnv fail(L"KELMIO_GINKGO_FAILTX", L"1");
        CC::CanMessage m = MakeFrame(0x100, false, {1});
        EXPECT_FALSE(can.Send(m));
    }
    std::vector<std::string> lines = RecordLines(record);
    // One more line means that the reset was the single recorded call.
    ASSERT_EQ(before + 1, lines.size());
    EXPECT_EQ("VCI_ResetCAN 3 0 0", lines.back());
    EXPECT_TRUE(can.GetOpen());
    CC::CanMessage m = MakeFrame(0x100, false, {1});
    // Sending works again without a new Open.
    EXPECT_TRUE(can.Send(m));
}

TEST(LiveCanBus, BusStatus)
{
    REQUIRE_BUS();
    {
        CC can(BinDir() + L"\\CADLL");
        ASSERT_TRUE(can.Open(CC::PCAN_USB));
        EXPECT_EQ(0, can.GetCanStatus().BusOff);
        {
            // 0x10 must raise BusOff alone and 0x08 further down BusHeavy alone, so the two bits
            // are not mixed up.
            ScopedEnv st(L"KELMIO_PCAN_STATUS", L"0x10");
            CC::CanStatus s = can.GetCanStatus();
            EXPECT_EQ(1, s.BusOff);
            EXPECT_EQ(0, s.BusHeavy);
        }
        ScopedEnv st(L"KELMIO_PCAN_STATUS", L"0x08");
        CC::CanStatus s = can.GetCanStatus();
        EXPECT_EQ(0, s.BusOff);
        EXPECT_EQ(1, s.BusHeavy);
    }
    // 0x33 is 0011 0011 in binary. The low three bits, 011, give warning and passive but not
    // bus-off; the next field, (0x33 >> 4) & 7 = 3, is the last error code and selects the
    // acknowledge error.
    ScopedEnv esr(L"KELMIO_GINKGO_ESR", L"0x33");
    ScopedEnv tsr(L"KELMIO_GINKGO_TSR", L"0x1C");
    ScopedEnv rxb(L"KELMIO_GINKGO_RXBUF", L"5");
    CC can(BinDir() + L"\\CADLL");
    ASSERT_TRUE(can.Open(CC::GINKGO_VTG203B));
    CC::CanStatus s = can.GetCanStatus();
    EXPECT_EQ(1, s.ErrorWarning);
    EXPECT_EQ(1, s.ErrorPassive);
    EXPECT_EQ(3u, s.LastErrorCode);
    EXPECT_EQ(1, s.AckError);
    // One error code may set one flag, so the other five have to add up to zero.
    EXPECT_EQ(0, s.StuffError + s.FormError + s.BitRecessiveError + s.BitDominantError + s.CrcError);
    EXPECT_EQ(0x1Cu, s.TxStatus);
    EXPECT_EQ(5u, s.RxBufferSize);
    EXPECT_EQ(0, s.BusOff);
}

// ------------------------------------------------------------------------
// The Windows side of the python-can checks (can_interop.py): the script
// writes the frames to send, or reads back what was received.

namespace {

// Falls back to def when the variable is unset, empty or too long for the buffer.
CString Env(LPCWSTR name, LPCWSTR def = L"")
{
    wchar_t buf[1024];
    DWORD n = GetEnvironmentVariableW(name, buf, 1024);
    // For a value that does not fit, the API returns the needed size, which is 1024 or more, and
    // leaves no usable text in buf.
    return n > 0 && n < 1024 ? CString(buf) : CString(def);
}

CC::CAN_ADAPTER InteropKind() { return (CC::CAN_ADAPTER)_wtoi(Env(L"KELMIO_INTEROP_KIND", L"1")); }

} // namespace

// Needs the adapter kind as well as the bus, so a plain bus run without the script skips these
// tests.
#define REQUIRE_INTEROP()                                                                                              \
    if (devtest::BusAddress().IsEmpty() || Env(L"KELMIO_INTEROP_KIND").IsEmpty())                                      \
    GTEST_SKIP() << "run by can_interop.py"

// Sends the frames listed in KELMIO_INTEROP_IN ("ext id len hexdata" a line).
TEST(LiveInterop, Send)
{
    REQUIRE_INTEROP();
    std::vector<std::string> lines = RecordLines(Env(L"KELMIO_INTEROP_IN"));
    CC can(BinDir() + L"\\CADLL");
    can.SetBaud(_wtoi(Env(L"KELMIO_INTEROP_BAUD", L"250")));
    ASSERT_TRUE(can.Open(InteropKind())) << can.GetLastErrorText(false).ToNarrow();
    int sent = 0;
    for (const std::string& line : lines) {
        unsigned ext = 0, id = 0;
        int len = 0;
        char hex[32] = {};
        // Three fields are enough, because a frame of length 0 has no hex data: "0 7FF 0" is
        // complete.
        if (sscanf(line.c_str(), "%u %x %d %31s", &ext, &id, &len, hex) < 3)
            continue;
        BYTE data[8] = {};
        for (int i = 0; i < len && i < 8; ++i) {
            unsigned b = 0;
            // Two digits a byte: "0 123 2 1122" yields 0x11 from offset 0 and 0x22 from offset 2.
            // Where digits are missing, b keeps its 0.
            sscanf(hex + 2 * i, "%2x", &b);
            data[i] = (BYTE)b;
        }
        CC::CanMessage m;
        m.Id = id;
        m.Extended = (BYTE)ext;
        m.Length = len;
        m.SetData(data);
        ASSERT_TRUE(can.Send(m)) << line;
        ++sent;
    }
    // A line skipped above as unreadable shows up here as a difference.
    EXPECT_EQ((int)lines.size(), sent);
    Sleep(200); // let the bus pass the last frames before the link closes
}

// Announces itself with the frame 0x7FD, then receives through the FIFO
// (KELMIO_INTEROP_MODE=queue) or the callback (callback) until the frame
// 0x1FFFFFFE, and writes what came to KELMIO_INTEROP_OUT, with the
// performance-counter times of the first and last frame.
TEST(LiveInterop, Receive)
{
    REQUIRE_INTEROP();
    bool callback = Env(L"KELMIO_INTEROP_MODE", L"queue") == L"callback";
    Collector got;
    CC can(BinDir() + L"\\CADLL");
    if (callback)
        can.SetReceiverCallback(Collector::Callback, &got);
    ASSERT_TRUE(can.Open(InteropKind())) << can.GetLastErrorText(false).ToNarrow();
    CC::CanMessage ready = MakeFrame(0x7FD, false, {'R'});
    // Sent after Open succeeded, so frames sent in answer meet a receiver that is already
    // listening.
    ASSERT_TRUE(can.Send(ready));

    LARGE_INTEGER freq, first = {}, last = {};
    QueryPerformanceFrequency(&freq);
    std::vector<CC::CanMessage> frames;
    DWORD start = GetTickCount();
    bool done = false;
    size_t seen = 0;
    while (!done && GetTickCount() - start < 60000) {
        if (callback) {
            Sleep(1);
            EnterCriticalSection(&got.cs);
            // The Collector's list just grows, so equal sizes mean nothing new and the copy can be
            // left out.
            if (got.frames.size() != frames.size())
                frames.assign(got.frames.begin() + 0, got.frames.end());
            LeaveCriticalSection(&got.cs);
        } else {
            // Sleeps only when nothing came, so a burst is taken without pauses.
            if (can.PollReceivedMessages() == 0)
                Sleep(1);
            while (can.GetReceivedCount() > 0)
                frames.push_back(can.GetReceivedMessage());
        }
        // One time stamp covers all frames found in this pass, so the times are as fine as the
        // loop, not as the single frame.
        if (frames.size() > seen) {
            LARGE_INTEGER now;
            QueryPerformanceCounter(&now);
            if (seen == 0)
                first = now;
            last = now;
            seen = frames.size();
            // Looks at the newest frame alone, so the end frame has to be the last one sent.
            done = frames.back().Id == 0x1FFFFFFE;
        }
    }
    can.Close();
    EXPECT_TRUE(done) << frames.size() << " frames, no end frame";
    std::string out;
    for (const CC::CanMessage& m : frames) {
        char line[64];
        // Writes the layout that the Send test reads: 0x123 with two bytes becomes "0 123 2 1122".
        // n is the offset at which the next byte is appended.
        int n = sprintf(line, "%u %X %d ", m.Extended, (unsigned)m.Id, m.Length);
        for (int i = 0; i < m.Length && i < 8; ++i)
            n += sprintf(line + n, "%02X", m.Data[i]);
        out += line;
        out += "\n";
    }
    char times[96];
    // Ticks divided by the counter frequency are seconds. If no frame came, both times are 0.
    sprintf(times, "T %.6f %.6f\n", (double)first.QuadPart / freq.QuadPart, (double)last.QuadPart / freq.QuadPart);
    out += times;
    // Also reached after a timeout, so the script gets the frames that did arrive.
    ASSERT_TRUE(coretest::WriteAll(Env(L"KELMIO_INTEROP_OUT"), out));
}
