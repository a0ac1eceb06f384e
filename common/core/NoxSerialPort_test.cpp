/*
 * Tests the serial port on two levels. The NoxSerialPort tests need no device: they check a closed
 * object, the device names and a failing Open. The LiveSerialPort tests take their port number
 * from the environment and skip themselves without it; they send through an echoing peer and
 * compare what comes back, using ReadN to collect replies that arrive in pieces.
 */
#include "NoxSerialPort.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

// The suite LiveSerialPort runs under sim/serialline/serial_peer.py, which
// links echoing pseudo-terminals as COM ports and names them in
// KELMIO_COMPORT (from 10 on) and KELMIO_COMPORT_LOW (below 10).

namespace {

int EnvPort(LPCWSTR name)
{
    wchar_t buf[32];
    // The call returns the length without the zero on success, but the needed size when buf is too
    // small, so 32 or more means that buf holds no usable text. Unset, too long and non-numeric
    // values all end as 0, which the tests take as "no port".
    DWORD n = GetEnvironmentVariableW(name, buf, 32);
    return n > 0 && n < 32 ? _wtoi(buf) : 0;
}

// Reads until n bytes came or timeoutMs passed.
std::string ReadN(CNoxSerialPort& port, size_t n, DWORD timeoutMs = 3000)
{
    std::string got;
    DWORD start = GetTickCount();
    while (got.size() < n && GetTickCount() - start < timeoutMs) {
        char buf[256];
        // Asks for the missing rest only, so bytes beyond n stay in the queue for the next read.
        int k = port.Read(buf, (int)std::min<size_t>(sizeof(buf), n - got.size()));
        if (k > 0)
            got.append(buf, (size_t)k);
        else
            Sleep(1);
    }
    return got;
}

} // namespace

TEST(NoxSerialPort, ClosedPort)
{
    CNoxSerialPort port;
    EXPECT_STREQ("CNoxSerialPort", port.GetClass().c_str());
    EXPECT_STREQ("CNoxSerialPort: CLOSED, Port 1, 9600 Baud, 8 Databits, 1 StopBits", port.ToString().c_str());
    int p = 0, b = 0, d = 0, s = 0;
    port.GetSettings(p, b, d, s);
    EXPECT_EQ(1, p);
    EXPECT_EQ(9600, b);
    EXPECT_EQ(8, d);
    EXPECT_EQ(1, s);
    EXPECT_FALSE(port.GetOpen());
    EXPECT_FALSE(port.Send("x", 1));
    EXPECT_FALSE(port.Send((BYTE)1));
    char buf[4];
    EXPECT_EQ(0, port.Read(buf, 4));
    EXPECT_EQ(0, port.GetBytesPending());
    EXPECT_TRUE(port.TimeoutReceive(1000)); // at once when closed
    EXPECT_FALSE(port.ClearRxBuffer());
    EXPECT_FALSE(port.ClearTxBuffer());
}

TEST(NoxSerialPort, DeviceNames)
{
    EXPECT_EQ(L"COM3:", CNoxSerialPort::GetDeviceName(3).Std());
    EXPECT_EQ(L"COM9:", CNoxSerialPort::GetDeviceName(9).Std());
    EXPECT_EQ(L"\\\\.\\COM10", CNoxSerialPort::GetDeviceName(10).Std());
    EXPECT_EQ(L"\\\\.\\COM12", CNoxSerialPort::GetDeviceName(12).Std());
}

TEST(NoxSerialPort, MissingPortDoesNotOpen)
{
    CNoxSerialPort port;
    EXPECT_FALSE(port.Open(251, 38400, 8, 1));
    EXPECT_FALSE(port.GetOpen());
    int p = 0, b = 0, d = 0, s = 0;
    port.GetSettings(p, b, d, s);
    // The failed Open has still replaced the default settings.
    EXPECT_EQ(251, p);
    EXPECT_EQ(38400, b);
}

TEST(LiveSerialPort, SendAndReadThroughTheEcho)
{
    for (LPCWSTR env : {L"KELMIO_COMPORT", L"KELMIO_COMPORT_LOW"}) {
        int number = EnvPort(env);
        if (!number)
            GTEST_SKIP() << "run by serial_peer.py";
        CNoxSerialPort port;
        ASSERT_TRUE(port.Open((BYTE)number, 38400, 8, 1)) << number;
        // Opening an open port is refused before the settings are stored, so the text below must
        // still show 38400 Baud.
        EXPECT_FALSE(port.Open((BYTE)number, 9600, 8, 1));
        CNoxString expected = CNoxString::FormatDirect(
            "CNoxSerialPort: OPEN, Port %d, 38400 Baud, 8 Databits, 1 StopBits", number);
        EXPECT_STREQ(expected.c_str(), port.ToString().c_str());

        // Nothing waits: Read returns at once, TimeoutReceive(0) after one poll.
        char buf[8];
        DWORD t0 = GetTickCount();
        EXPECT_EQ(0, port.Read(buf, 8));
        EXPECT_TRUE(port.TimeoutReceive(0));
        EXPECT_LT(GetTickCount() - t0, 500u);
        // A length below 1 counts as sent without a call to the driver.
        EXPECT_TRUE(port.Send(buf, 0));

        EXPECT_TRUE(port.Send("hello", 5));
        EXPECT_FALSE(port.TimeoutReceive(3000));
        EXPECT_EQ("hello", ReadN(port, 5));
        EXPECT_TRUE(port.Send((WORD)0x1234));
        EXPECT_TRUE(port.Send((DWORD)0xA1B2C3D4));
        EXPECT_TRUE(port.Send((BYTE)0x55));
        EXPECT_TRUE(port.Send(CNoxString("ab")));
        // The echo holds 2 + 4 + 1 + 2 = 9 bytes, numbers with the low byte first. The literal is
        // split before "ab" because a and b would otherwise be read as further hex digits of \x55.
        EXPECT_EQ(std::string("\x34\x12\xD4\xC3\xB2\xA1\x55" "ab", 9), ReadN(port, 9));
        EXPECT_TRUE(port.Send((WORD)0xBEEF));
        ASSERT_FALSE(port.TimeoutReceive(3000));
        // TimeoutReceive returns at the first byte, and Read takes just what is waiting. The pause
        // lets the second byte of the WORD arrive.
        Sleep(50);
        WORD w = 0;
        EXPECT_TRUE(port.Read(w));
        EXPECT_EQ(0xBEEF, w);
        port.Close();
        EXPECT_FALSE(port.GetOpen());
    }
}

TEST(LiveSerialPort, CopiesTakeTheSettingsOnly)
{
    int number = EnvPort(L"KELMIO_COMPORT");
    if (!number)
        GTEST_SKIP() << "run by serial_peer.py";
    CNoxSerialPort port;
    ASSERT_TRUE(port.Open((BYTE)number, 19200, 8, 2));
    {
        // The inner block makes both closed objects run their destructors while port is still
        // open.
        CNoxSerialPort copy(port);
        EXPECT_FALSE(copy.GetOpen());
        int p = 0, b = 0, d = 0, s = 0;
        copy.GetSettings(p, b, d, s);
        EXPECT_EQ(number, p);
        EXPECT_EQ(19200, b);
        EXPECT_EQ(2, s);
        CNoxSerialPort assigned;
        assigned = port;
        EXPECT_FALSE(assigned.GetOpen());
    } // the copies end without touching the original's handle
    EXPECT_TRUE(port.Send("ok", 2));
    EXPECT_EQ("ok", ReadN(port, 2));
}

TEST(LiveSerialPort, WriteTimeOutIsCancelledAndThePortStaysUsable)
{
    int number = EnvPort(L"KELMIO_COMPORT");
    if (!number)
        GTEST_SKIP() << "run by serial_peer.py";
    CNoxSerialPort port;
    ASSERT_TRUE(port.Open((BYTE)number, 38400, 8, 1));
    ASSERT_TRUE(port.Send("HOLD", 4)); // the peer stops reading for 3 s
    Sleep(200);
    port.ClearRxBuffer();
    // More than the pseudo-terminal buffers: the write cannot complete.
    std::vector<char> big(256 * 1024, 'x');
    DWORD t0 = GetTickCount();
    bool sent = true;
    // A Send that cannot finish gives up after about 1000 ms, and the first failure ends the loop.
    // Up to 4 x 256 KiB = 1 MiB is offered to fill the buffers.
    for (int i = 0; i < 4 && sent; ++i)
        sent = port.Send(big.data(), (int)big.size());
    EXPECT_FALSE(sent);
    EXPECT_LT(GetTickCount() - t0, 6000u);
    // Writing to the buffer is allowed again because Send returns only after the cancelled write
    // has ended.
    big.assign(big.size(), 0); // the buffer is ours again
    // Outlasts the 3 s pause of the peer. The queues are then emptied, and once more after 500 ms
    // for late echoes, so that "back" is read first.
    Sleep(3500);
    port.ClearBuffers();
    Sleep(500);
    port.ClearRxBuffer();
    EXPECT_TRUE(port.Send("back", 4));
    std::string got = ReadN(port, 4);
    EXPECT_NE(std::string::npos, got.find("back")) << got;
}
