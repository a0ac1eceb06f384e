// The monitor's window-free parts: decoding, texts, the cycle arithmetic,
// the log ring and its text, the export files, the batching and the
// hand-off queue between the receive thread and the window thread.
#include "CanViewerCore.h"
#include "CoreTestUtil.h"
#include "DevicesTestUtil.h"
#include <gtest/gtest.h>
#include <regex>

using namespace canview;
using devtest::MakeFrame;
typedef CCanComunication::CanMessage CanMessage;

// Checks FrameData64 and DecodeValue as a pair: the eight bytes become one 64-bit value once, and
// each case then cuts its variable out of that value.
TEST(CanViewerDecode, ValuesFromStartBitAndLength)
{
    // Byte 0 is the least significant, so 0x34, 0x12 read as 0x1234, and the 0xF0 in byte 7 lands
    // in bits 56 to 63 with only bits 60 to 63 set.
    BYTE data[8] = {0x34, 0x12, 0x01, 0x80, 0, 0, 0, 0xF0};
    ULONGLONG v = FrameData64(data);
    EXPECT_EQ(0xF000000080011234ULL, v);
    // Start 31 and 30 look at the two top bits of byte 3 (0x80), one set and one clear. Start 32
    // with 64 bits shifts the upper half down, which leaves 0xF0000000 with zeros above it.
    const struct
    {
        int start, bits;
        DWORD expected;
    } cases[] = {
        {0, 16, 0x1234},     {0, 24, 0x011234}, {8, 8, 0x12},        {31, 1, 1},   {30, 1, 0},
        {60, 4, 0xF},        {0, 32, 0x80011234},
        // 64 bits: all bits kept, the value cut to its low 32 bits
        {0, 64, 0x80011234}, {32, 64, 0xF0000000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, DecodeValue(v, c.start, c.bits)) << c.start << "/" << c.bits;
}

TEST(CanViewerDecode, TextsOfIdentifiersDataAndValues)
{
    EXPECT_EQ(CString(L"0x7FF"), IdText(0x7FF, false));
    EXPECT_EQ(CString(L"0x00000800"), IdText(0x800, true));
    BYTE data[8] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
    EXPECT_EQ(CString(L"0x11 0x22 0x33 "), DataText(data, 3));
    EXPECT_EQ(CString(), DataText(data, 0));
    // an adapter reporting more than 8 bytes: the 8 there are
    EXPECT_EQ(CString(L"0x11 0x22 0x33 0x44 0x55 0x66 0x77 0x88 "), DataText(data, 9));
    // The export's record gets the same text behind what it holds, for
    // every byte value.
    for (int b = 0; b < 256; ++b) {
        // The value b, its complement and b ^ 0x5A run through all 256 byte values, while the
        // fixed bytes hold a leading zero digit and letter digits in both places.
        const BYTE bytes[8] = {(BYTE)b, (BYTE)(255 - b), 0, 0xF0, 0x0F, 0x9A, 0xA9, (BYTE)(b ^ 0x5A)};
        // The lengths -1 and 9 lie outside 0 to 8: ClampLength brings them to 0 and 8, so neither
        // function may read before or past the eight bytes.
        for (int length : {-1, 0, 1, 8, 9}) {
            CString expected;
            for (int i = 0; i < ClampLength(length); ++i) {
                CString part;
                part.Format(L"0x%.2x ", bytes[i]);
                expected += part;
            }
            EXPECT_EQ(expected, DataText(bytes, length)) << b << "/" << length;
            // The record starts with text in it, so a version that overwrites instead of appending
            // fails the comparison.
            std::string record = "\r\n12 ", narrow = record;
            for (int i = 0; i < expected.GetLength(); ++i)
                narrow += (char)expected[i];
            AppendDataText(record, bytes, length);
            EXPECT_EQ(narrow, record) << b << "/" << length;
        }
    }
    EXPECT_EQ(8, ClampLength(15));
    // The digit count is bits / 4, plus one when bits is not a multiple of 8: 12 bits give 3 + 1 =
    // 4 digits, 4 bits give 1 + 1 = 2, and 3 bits give 0 + 1 = 1.
    EXPECT_EQ(CString(L"0x0000"), InitialValueText(16));
    EXPECT_EQ(CString(L"0x0000"), InitialValueText(12));
    EXPECT_EQ(CString(L"0x00"), InitialValueText(8));
    EXPECT_EQ(CString(L"0x00"), InitialValueText(4));
    EXPECT_EQ(CString(L"0x0"), InitialValueText(3));
    EXPECT_EQ(CString(L"0x0"), InitialValueText(2));
    // Hex shows the low 16 bits only, so 0x011234 loses its leading 1, while decimal keeps the
    // whole value: 65536 + 4660 = 70196.
    EXPECT_EQ(CString(L"0x1234"), ValueText(0x011234, true));
    EXPECT_EQ(CString(L"70196"), ValueText(0x011234, false));
    EXPECT_EQ(CString(L"-1"), ValueText(0xFFFFFFFF, false));
}

TEST(CanViewerCycle, CountRisesByBatchCountAndCycleIsMeanInterval)
{
    MSG_ENTRY e;
    CanMessage f = MakeFrame(0x181, false, {1});
    f.TimeStamp = 990;
    e.LastTimeStamp = 990; // a new entry starts at its first frame's time
    // The interval is 990 - 990 = 0, divided by one frame. Without the preset time stamp above,
    // the first cycle would be the adapter's clock reading.
    EXPECT_EQ(0u, ApplyBatchRecord(e, f, 1)) << "a new line shows cycle 0";
    EXPECT_EQ(1u, e.Count);
    f.TimeStamp = 1020; // the latest of 1000, 1010, 1020
    f.Data[0] = 7;
    // The three frames span 1020 - 990 = 30 ms, so the mean cycle is 30 / 3 = 10. The count passed
    // in must be the number of frames the record stands for, or the cycle comes out wrong.
    EXPECT_EQ(10u, ApplyBatchRecord(e, f, 3));
    EXPECT_EQ(4u, e.Count);
    EXPECT_EQ(1020u, e.LastTimeStamp);
    EXPECT_EQ(7, e.Data[0]);
    // the adapter's clock wraps: unsigned arithmetic keeps the interval
    e.LastTimeStamp = 0xFFFFFFF0u;
    // From 0xFFFFFFF0 to 0x10 the unsigned difference is 0x20 = 32, and 32 / 2 frames gives 16.
    f.TimeStamp = 0x10;
    EXPECT_EQ(16u, ApplyBatchRecord(e, f, 2));
}

namespace {
// Builds a frame that carries its own sequence number: n is the time stamp and its low 16 bits
// fill data bytes 0 and 1. The identifiers cycle through 0x100 to 0x104, so five frames in a row
// have five different ones, and the tests below rely on both.
CanMessage Numbered(int n)
{
    CanMessage f = MakeFrame(0x100 + (n % 5), false, {(BYTE)n, (BYTE)(n >> 8), 3, 4, 5, 6, 7, 8});
    f.TimeStamp = (DWORD)n;
    return f;
}
} // namespace

TEST(CanViewerLog, LineFormatNamesOwnTxIdentifiersRx)
{
    std::string text;
    CanMessage f = MakeFrame(0x123, false, {1, 2, 3, 4, 5, 6, 7, 8});
    // 0x123 is in the list of transmit identifiers, so the line says "Rx": the unit receives what
    // the monitor side sends. The search must go past the first list entry to find it.
    CCanLogRing::FormatLogLine(text, f, {0x200, 0x123});
    EXPECT_EQ("Rx => Timestamp: 00000000\tMSG: 0x123\t\tData: 0x01 0x02 0x03 0x04 0x05 0x06 0x07 0x08\r\n", text);
    text.clear();
    CanMessage g = MakeFrame(0x1ABCDE0F, true, {0xAB, 0xCD});
    g.TimeStamp = 0x1F2E;
    CCanLogRing::FormatLogLine(text, g, {0x123});
    // The time stamp and data use lower-case hex digits, the identifier upper-case ones. All eight
    // data bytes are printed although the frame was made from two.
    EXPECT_EQ("Tx => Timestamp: 00001f2e\tMSG: 0x1ABCDE0F\t\tData: 0xab 0xcd 0x00 0x00 0x00 0x00 0x00 0x00\r\n", text);
}

TEST(CanViewerLog, RingKeepsTheLastThousandOldestFirst)
{
    // The pattern accepts three identifier digits only, which fits the standard identifiers that
    // Numbered produces.
    std::regex line("(Rx|Tx) => Timestamp: ([0-9a-f]{8})\tMSG: 0x[0-9A-F]{3}\t\tData:( 0x[0-9a-f]{2}){8}\r\n");
    const struct
    {
        // The cases sit around the wrap: 999 frames leave one slot free, 1000 fill the ring
        // exactly with frame 0 still the oldest, 1005 overwrite the first five, and 2500 go round
        // more than twice, leaving 1500 to 2499.
        int appended;
        size_t lines;
        int first;
    } cases[] = {{0, 0, 0}, {5, 5, 0}, {999, 999, 0}, {1000, 1000, 0}, {1005, 1000, 5}, {2500, 1000, 1500}};
    for (const auto& c : cases) {
        CCanLogRing ring;
        for (int i = 0; i < c.appended; ++i)
            ring.Append(Numbered(i));
        std::string text = ring.BuildText({});
        EXPECT_EQ(std::string::npos, text.find('\0')) << c.appended;
        size_t n = 0;
        int expected = c.first;
        // The time stamp is printed in hex, hence base 16. It equals the frame number, so counting
        // up from c.first proves both the order and that no frame is missing.
        for (std::sregex_iterator it(text.begin(), text.end(), line), end; it != end; ++it, ++n, ++expected)
            ASSERT_EQ(expected, (int)strtoul((*it)[2].str().c_str(), nullptr, 16)) << c.appended << " line " << n;
        EXPECT_EQ(c.lines, n) << c.appended;
        // A line with a three-digit identifier has 85 characters including CR LF. The search skips
        // text that does not match, so only the total size shows that nothing stands between the
        // lines.
        EXPECT_EQ(c.lines * 85, text.size()) << "only whole lines";
    }
}

TEST(CanViewerLog, ResetStartsAtSlotZero)
{
    CCanLogRing ring;
    // 1200 frames wrap the ring, so Reset has to clear the wrapped flag as well as the index. With
    // the flag left set, BuildText would return the old slots.
    for (int i = 0; i < 1200; ++i)
        ring.Append(Numbered(i));
    ring.Reset();
    EXPECT_EQ("", ring.BuildText({}));
    ring.Append(Numbered(7));
    // One line only: the old frames still lie in the other slots but must not show up again.
    EXPECT_EQ(85u, ring.BuildText({}).size());
}

TEST(CanViewerExport, NameHeaderAndRecords)
{
    SYSTEMTIME t = {};
    t.wYear = 2026;
    t.wMonth = 3;
    t.wDay = 4;
    t.wHour = 5;
    t.wMinute = 6;
    t.wSecond = 7;
    // Date and time parts are padded to two digits, and the identifier to at least three
    // lower-case hex digits; a longer one, as in the next case, is not cut.
    EXPECT_EQ(CString(L"C:\\work\\2026_03_04_05_06_07_Export_TX_0x018.txt"), ExportFileName(L"C:\\work", t, 0x18));
    EXPECT_EQ(CString(L"C:\\w\\2026_03_04_05_06_07_Export_TX_0x1abcd.txt"), ExportFileName(L"C:\\w", t, 0x1ABCD));
    // For one or two bytes the prefix ends in two blanks, from three bytes on in one. The expected
    // texts keep this difference, so it is part of the file format.
    EXPECT_EQ(CString(L"Timestamp Byte0  "), ExportHeaderPrefix(1));
    EXPECT_EQ(CString(L"Timestamp Byte0 Byte1  "), ExportHeaderPrefix(2));
    EXPECT_EQ(CString(L"Timestamp Byte0 Byte1 Byte2 "), ExportHeaderPrefix(3));
    EXPECT_EQ(CString(L"Timestamp Byte0 Byte1 Byte2 Byte3 Byte4 Byte5 Byte6 Byte7 "), ExportHeaderPrefix(8));
    EXPECT_EQ(CString(), ExportHeaderPrefix(0));
    coretest::TempDir dir(L"kelmio_canexport");
    CString path = dir.Path() + L"\\x.txt";
    ASSERT_TRUE(CreateExportFile(path, 2, {L"B", L"Ä"}));
    // The header ends without a line break, so each record brings its own CR LF in front.
    ASSERT_TRUE(AppendExportText(path, "\r\n100 0x01 0x02  1 513"));
    // Each variable name follows a blank, which makes three blanks before B. The Ä is written as
    // the single byte 0xC4, not as two UTF-8 bytes.
    EXPECT_EQ("Timestamp Byte0 Byte1   B \xC4\r\n100 0x01 0x02  1 513", coretest::ReadAll(path));
    // created again: emptied
    ASSERT_TRUE(CreateExportFile(path, 1, {}));
    EXPECT_EQ("Timestamp Byte0  ", coretest::ReadAll(path));
    // The folder must exist already: a missing one is not created, and the call reports false.
    EXPECT_FALSE(CreateExportFile(dir.Path() + L"\\missing\\x.txt", 1, {}));
}

TEST(CanViewerBatch, AtMostTwentyOneFramesOneRecordPerIdentifier)
{
    CCanBatcher b;
    int full = -1;
    for (int i = 0; i < 21; ++i)
        if (b.Accept(Numbered(i)) && full < 0)
            full = i;
    // Index 20 is the 21st frame: the frame that fills the batch is itself accepted, and the
    // caller has to process the batch and call Clear after it.
    EXPECT_EQ(20, full);
    ASSERT_EQ(5u, b.Batch().Frames.size());
    int total = 0;
    for (size_t i = 0; i < 5; ++i) {
        // Frame 20 has identifier 0x100 again, so the counts are 5, 4, 4, 4 and 4.
        total += b.Batch().Counts[i];
        // the latest frame of its identifier
        EXPECT_EQ(0x100u + (DWORD)i, b.Batch().Frames[i].Id);
        // The last frames of the five identifiers are numbers 20, 16, 17, 18 and 19, so a record
        // that kept an earlier frame falls below 16.
        EXPECT_GE(b.Batch().Frames[i].TimeStamp, 16u);
    }
    EXPECT_EQ(21, total);
    b.Clear();
    EXPECT_TRUE(b.Empty());
    EXPECT_EQ(0, b.Accepted());
}

TEST(CanViewerQueue, ManyThreadsPushOneNotificationNoFrameLost)
{
    // a message-only window on this thread counts the notifications
    static int notifications = 0;
    // The counter is static because a window procedure cannot capture locals. It keeps its value
    // between runs of the test in one process, so it starts from zero here.
    notifications = 0;
    WNDCLASSW wc = {};
    wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_APP + 7)
            ++notifications;
        return DefWindowProcW(h, m, w, l);
    };
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"KelmioCanQueueProbe";
    RegisterClassW(&wc);
    HWND wnd = CreateWindowW(wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    ASSERT_TRUE(wnd != nullptr);
    CCanReceiveQueue q;
    q.SetTarget(wnd, WM_APP + 7);
    struct Arg
    {
        CCanReceiveQueue* q;
        int base;
    };
    // The bases lie 10000 apart and each thread pushes 5000 frames, so the ranges never overlap
    // and time stamp / 10000 gives the thread.
    Arg args[4] = {{&q, 0}, {&q, 10000}, {&q, 20000}, {&q, 30000}};
    HANDLE threads[4];
    for (int t = 0; t < 4; ++t)
        threads[t] = CreateThread(
            nullptr, 0,
            [](LPVOID p) -> DWORD {
                Arg* a = (Arg*)p;
                for (int i = 0; i < 5000; ++i)
                    a->q->Push(Numbered(a->base + i));
                return 0;
            },
            &args[t], 0, nullptr);
    WaitForMultipleObjects(4, threads, TRUE, 20000);
    for (HANDLE h : threads)
        CloseHandle(h);
    MSG msg;
    // This thread owns the window and handles no messages while the others push, so everything
    // posted is still waiting here and can be counted.
    while (PeekMessageW(&msg, wnd, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
    EXPECT_EQ(1, notifications) << "one message until the window thread takes the frames";
    std::vector<CanMessage> got;
    q.TakeAll(got);
    ASSERT_EQ(20000u, got.size());
    // each thread's frames in the order it pushed them
    int last[4] = {-1, -1, -1, -1};
    for (const CanMessage& f : got) {
        int t = (int)f.TimeStamp / 10000;
        // How the threads' frames interleave is left open; only the order within one thread is
        // fixed.
        EXPECT_GT((int)f.TimeStamp, last[t]);
        last[t] = (int)f.TimeStamp;
    }
    // a portion at a time: the notification stays pending until the last
    for (int i = 0; i < 5; ++i)
        q.Push(Numbered(i));
    // TakeAll has re-armed the notification, so the first of the five pushes posted again. Two
    // frames are left, which makes the result true.
    EXPECT_TRUE(q.TakeSome(got, 3));
    ASSERT_EQ(3u, got.size());
    EXPECT_EQ(2u, got[2].TimeStamp);
    EXPECT_FALSE(q.TakeSome(got, 3));
    // The vector holds two frames, not five: each take replaces what the caller's vector held
    // before.
    ASSERT_EQ(2u, got.size());
    EXPECT_EQ(4u, got[1].TimeStamp);
    while (PeekMessageW(&msg, wnd, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
    // The first message came from the threads, the second from the five pushes. TakeSome posts
    // nothing itself when frames are left over; that is up to its caller.
    EXPECT_EQ(2, notifications);
    q.Push(Numbered(1));
    while (PeekMessageW(&msg, wnd, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
    EXPECT_EQ(3, notifications) << "taking re-arms the notification";
    DestroyWindow(wnd);
}

// Portions taken on the window thread's own time: the notification stays
// pending while frames are found, so the receive side posts nothing more,
// and only a call that finds the queue empty lets the next frame post.
TEST(CanViewerQueue, PortionsKeepTheNotificationPendingUntilTheQueueIsFoundEmpty)
{
    static int notifications = 0;
    notifications = 0;
    WNDCLASSW wc = {};
    wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_APP + 8)
            ++notifications;
        return DefWindowProcW(h, m, w, l);
    };
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"KelmioCanPortionProbe";
    RegisterClassW(&wc);
    HWND wnd = CreateWindowW(wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    ASSERT_TRUE(wnd != nullptr);
    auto pump = [&] {
        MSG msg;
        while (PeekMessageW(&msg, wnd, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
    };
    CCanReceiveQueue q;
    q.SetTarget(wnd, WM_APP + 8);
    std::vector<CanMessage> got;
    // A call on an empty queue must leave the notification armed, or the pushes that follow would
    // post nothing.
    EXPECT_FALSE(q.TakePortion(got, 10)) << "nothing queued";
    for (int i = 0; i < 5; ++i)
        q.Push(Numbered(i));
    pump();
    EXPECT_EQ(1, notifications);
    // a portion smaller than the queue, then the rest: oldest first
    EXPECT_TRUE(q.TakePortion(got, 3));
    ASSERT_EQ(3u, got.size());
    EXPECT_EQ(0u, got[0].TimeStamp);
    EXPECT_EQ(2u, got[2].TimeStamp);
    // This call empties the queue and still returns true, unlike TakeSome. Only a later call that
    // finds nothing returns false, so a caller polling on a timer needs that one extra call.
    EXPECT_TRUE(q.TakePortion(got, 3));
    ASSERT_EQ(2u, got.size());
    EXPECT_EQ(4u, got[1].TimeStamp);
    // frames that come while the portions are taken post nothing
    q.Push(Numbered(5));
    pump();
    EXPECT_EQ(1, notifications);
    EXPECT_TRUE(q.TakePortion(got, 3));
    ASSERT_EQ(1u, got.size());
    EXPECT_EQ(5u, got[0].TimeStamp);
    // found empty: re-armed, the next frame posts once
    EXPECT_FALSE(q.TakePortion(got, 3));
    EXPECT_TRUE(got.empty());
    q.Push(Numbered(6));
    q.Push(Numbered(7));
    pump();
    // Two pushes after the re-arming call add just one message to the first.
    EXPECT_EQ(2, notifications);
    EXPECT_TRUE(q.TakePortion(got, 3));
    EXPECT_EQ(2u, got.size());
    DestroyWindow(wnd);
}

// ---- the transmit side's texts and bits ---------------------------------

TEST(CanViewerTxData, CellTextToBytes)
{
    const struct
    {
        // Among the cases, 256 is 0x100 and keeps 0x00, 10h is 16, 0b101 is 5, x is no number and
        // gives 0, and -1 keeps its low byte 0xFF.
        const wchar_t* text;
        BYTE want[8];
    } cases[] = {
        {L"1 2 0x3", {1, 2, 3, 0, 0, 0, 0, 0}},
        {L"256 7", {0, 7, 0, 0, 0, 0, 0, 0}},              // the low 8 bits
        {L"1  2", {1, 0, 2, 0, 0, 0, 0, 0}},               // two blanks: an empty token
        {L"0xff 10h 0b101 x -1", {0xFF, 0x10, 5, 0, 0xFF, 0, 0, 0}},
        {L"1 2 3 4 5 6 7 8 9", {1, 2, 3, 4, 5, 6, 7, 8}},  // a ninth token is ignored
        {L"", {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        BYTE data[8];
        // The bytes start as 0xEE, so one that ParseTxData fails to write for a missing token is
        // noticed.
        memset(data, 0xEE, 8);
        canview::ParseTxData(c.text, data);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(c.want[i], data[i]) << c.text << " byte " << i;
    }
    BYTE d[8] = {1, 2, 3, 0, 0, 0, 0, 0xAB};
    // Unlike DataText, this text has no blank at its end.
    EXPECT_EQ(CString(L"0x01 0x02 0x03 0x00 0x00 0x00 0x00 0xab"), canview::TxDataText(d));
}

TEST(CanViewerTxData, CycleTimesAboveZeroOnly)
{
    const struct
    {
        // Blanks around the number are accepted, but a unit behind it, a bare "0x" and a number
        // too large for an int are refused.
        const wchar_t* text;
        bool ok;
        int ms;
    } cases[] = {
        {L"100", true, 100}, {L" 10 ", true, 10}, {L"0x64", true, 100}, {L"1", true, 1},
        {L"-5", false, 0},   {L"0", false, 0},    {L"x", false, 0},     {L"", false, 0},
        {L"10ms", false, 0}, {L"0x", false, 0},   {L"99999999999", false, 0},
    };
    for (const auto& c : cases) {
        int ms = -7;
        EXPECT_EQ(c.ok, canview::ParseCycle(c.text, ms)) << c.text;
        // The content of ms after a refusal is not checked, so callers should use it only when the
        // result is true.
        if (c.ok) {
            EXPECT_EQ(c.ms, ms) << c.text;
        }
    }
}

TEST(CanViewerTxData, VariablesWrittenIntoTheirBitsOnly)
{
    const struct
    {
        // Bit 9 is byte 9 / 8 = 1, bit 1, mask 0x02: setting it turns 0x80 into 0x82, clearing it
        // turns 0xFF into 0xFD. Twelve bits from bit 8 cover byte 1 and the low nibble of byte 2.
        // Eight bits from bit 60 have room for four, so 0x01 becomes 0xF1.
        int start, bits;
        LONGLONG value;
        BYTE before[8];
        BYTE after[8];
    } cases[] = {
        // 4 bits at bit 4, value cut to 0xF, the low nibble and byte 1 kept
        {4, 4, 0x1F, {0x05, 0xAA, 0, 0, 0, 0, 0, 0}, {0xF5, 0xAA, 0, 0, 0, 0, 0, 0}},
        // one bit at bit 9: bit 1 of byte 1
        {9, 1, 1, {0x11, 0x80, 0x22, 0, 0, 0, 0, 0x33}, {0x11, 0x82, 0x22, 0, 0, 0, 0, 0x33}},
        {9, 1, 0, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, {0xFF, 0xFD, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        // a negative value fills its width only
        {8, 12, -1, {0, 0, 0, 0, 0, 0, 0, 0}, {0, 0xFF, 0x0F, 0, 0, 0, 0, 0}},
        // 64 bits: the whole frame
        {0, 64, 0x0807060504030201LL, {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}, {1, 2, 3, 4, 5, 6, 7, 8}},
        // bits beyond the frame are dropped
        {60, 8, 0xFF, {0, 0, 0, 0, 0, 0, 0, 0x01}, {0, 0, 0, 0, 0, 0, 0, 0xF1}},
    };
    for (const auto& c : cases) {
        BYTE data[8];
        memcpy(data, c.before, 8);
        canview::WriteBits(data, c.start, c.bits, c.value);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(c.after[i], data[i]) << "start " << c.start << " bits " << c.bits << " byte " << i;
    }
}

// A queue at its bound drops the frames beyond it and counts them, once.
TEST(CanViewerQueue, FullQueueCountsWhatItDrops)
{
    canview::CCanReceiveQueue queue;
    // The small bound must be set before the pushes. No target window is given, so the test needs
    // no message handling.
    queue.SetCapacity(3);
    CCanComunication::CanMessage f;
    for (int i = 0; i < 5; ++i) {
        f.Id = (DWORD)(0x100 + i);
        queue.Push(f);
    }
    EXPECT_EQ(3u, queue.Size());
    EXPECT_EQ(2u, queue.TakeDropped());
    // Reading the number also resets it, so a caller that reports drops has to add the results up.
    EXPECT_EQ(0u, queue.TakeDropped());
    std::vector<CCanComunication::CanMessage> out;
    queue.TakeAll(out);
    ASSERT_EQ(3u, out.size());
    // The oldest frames stay and the newcomers are dropped: 0x100 to 0x102 are kept, 0x103 and
    // 0x104 are lost.
    EXPECT_EQ(0x102u, out[2].Id);
}
