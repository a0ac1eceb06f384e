// The wire side of the stand-in adapter libraries: one socketcand raw-mode
// connection to a CAN bus, a reader thread that queues received frames, the
// stand-in's settings and its call record.
#pragma once
#include <windows.h>
#include <deque>
#include <string>

struct BusFrame
{
    unsigned id = 0;
    bool extended = false;
    unsigned char length = 0;
    unsigned char data[8] = {};
    unsigned timeUs = 0; // receive time on the stand-in's clock, microseconds
};

// Settings of a stand-in: the environment variable KELMIO_<name> wins, then
// the key <name> of section [standin] of the ini file beside the DLL
// (<dll name>.ini), then the default.
std::string StandinSetting(HMODULE self, const char* name, const char* def);
int StandinSettingInt(HMODULE self, const char* name, int def);

// Appends one line to the call record (setting CANSTANDIN_LOG), so that a
// test can see how the adapter class drove the library.
void StandinRecord(HMODULE self, const char* fmt, ...);

class BusLink
{
public:
    typedef void (*Notify)(void* user, unsigned count);

    BusLink();
    ~BusLink();

    // Connects to the bus named by the settings CANBUS ("host:port") and
    // CANBUS_NAME and runs the raw-mode handshake; false when unreachable.
    bool Connect(HMODULE self);
    void Disconnect();
    bool IsConnected() const { return m_Socket != INVALID_SOCKET_VALUE; }
    // True once the bus ended the connection (as a USB adapter pulled out
    // loses its bus): nothing goes out or comes in any more, until the
    // link is made anew.
    bool IsLost() const { return m_Lost != 0; }

    bool Send(const BusFrame& frame);
    // Takes up to max frames, oldest first.
    unsigned Take(BusFrame* out, unsigned max);
    unsigned Waiting();
    void Clear();

    // Called on the reader thread after each batch of received frames; the
    // set-up waits until a call under way has ended, so after SetNotify(0)
    // no call runs any more.
    void SetNotify(Notify fn, void* user);

private:
    static DWORD WINAPI ReaderThread(LPVOID self);
    void ReadLoop();
    bool ParseMessage(const std::string& msg, BusFrame& frame);
    // The receive time of a frame the bus stamped "SECS.USECS", on the
    // stand-in's clock (microseconds since the link was made).
    unsigned ReceiveTime(const char* stamp);

    // Reads that bring at least this many frames are followed by a pause
    // of a packet's time.
    static const unsigned BUSY_READ_FRAMES = 4;
    static const DWORD PACKET_MS = 5;
    bool ReadHandshakeOk(DWORD timeoutMs);

    static const UINT_PTR INVALID_SOCKET_VALUE = ~(UINT_PTR)0;
    UINT_PTR m_Socket;
    HMODULE m_Self;
    volatile LONG m_Lost;
    volatile LONG m_Closing;
    HANDLE m_hThread;
    CRITICAL_SECTION m_csQueue;
    CRITICAL_SECTION m_csNotify;
    CRITICAL_SECTION m_csSend;
    std::deque<BusFrame> m_Queue;
    std::string m_Pending;
    Notify m_Notify;
    void* m_NotifyUser;
    ULONGLONG m_StartCounter;
    ULONGLONG m_Frequency;
    long long m_StampOffset;
    bool m_bStampOffset;
    long long m_LastTimeUs;
};
