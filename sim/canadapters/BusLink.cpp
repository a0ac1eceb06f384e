/*
 * Links a program to a CAN bus over TCP, with frames travelling as text in angle brackets. Connect
 * does the handshake on the caller's thread and then starts a reader thread, which cuts the byte
 * stream into messages, parses and time-stamps the frames, queues them and calls the notify
 * function. Callers empty the queue with Take and write with Send from their own threads. Queue,
 * notify pair and sending each have their own lock; the unparsed text and the clock state have
 * none, because the handshake is over before the reader starts.
 */
#include <winsock2.h>
#include <ws2tcpip.h>
#include "BusLink.h"
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

std::string ModulePath(HMODULE self)
{
    char path[MAX_PATH] = {};
    GetModuleFileNameA(self, path, MAX_PATH);
    return path;
}

std::string IniPath(HMODULE self)
{
    std::string p = ModulePath(self);
    size_t dot = p.rfind('.');
    if (dot != std::string::npos)
        p.erase(dot);
    return p + ".ini";
}

} // namespace

std::string StandinSetting(HMODULE self, const char* name, const char* def)
{
    std::string env = std::string("KELMIO_") + name;
    char buf[1024];
    DWORD n = GetEnvironmentVariableA(env.c_str(), buf, sizeof(buf));
    // A result of sizeof(buf) or more means the value did not fit and buf holds nothing usable.
    // Such a value, like an empty one, falls through to the ini file.
    if (n > 0 && n < sizeof(buf))
        return std::string(buf, n);
    n = GetPrivateProfileStringA("standin", name, "", buf, sizeof(buf), IniPath(self).c_str());
    if (n > 0)
        return std::string(buf, n);
    return def;
}

int StandinSettingInt(HMODULE self, const char* name, int def)
{
    std::string v = StandinSetting(self, name, "");
    if (v.empty())
        return def;
    // Base 0 accepts "0x10" as 16 and "010" as 8. Text that is no number gives 0, not def.
    return (int)strtol(v.c_str(), nullptr, 0);
}

void StandinRecord(HMODULE self, const char* fmt, ...)
{
    std::string path = StandinSetting(self, "CANSTANDIN_LOG", "");
    if (path.empty())
        return;
    char line[512];
    va_list ap;
    va_start(ap, fmt);
    // _vsnprintf writes no terminator when the text fills the count, so the zero set below ends a
    // line cut at 510 characters.
    _vsnprintf(line, sizeof(line) - 2, fmt, ap);
    va_end(ap);
    line[sizeof(line) - 2] = 0;
    static CRITICAL_SECTION cs;
    static LONG init = 0;
    // init goes from 0 (untouched) to 1 (being set up) to 2 (ready). One caller wins the exchange
    // and creates the lock; the others wait for 2, since entering a half-made critical section
    // would fail. The reader thread records too, so first calls can coincide.
    if (InterlockedCompareExchange(&init, 1, 0) == 0) {
        InitializeCriticalSection(&cs);
        InterlockedExchange(&init, 2);
    }
    while (init != 2)
        Sleep(0);
    EnterCriticalSection(&cs);
    FILE* f = fopen(path.c_str(), "ab");
    if (f) {
        fprintf(f, "%s\n", line);
        fclose(f);
    }
    LeaveCriticalSection(&cs);
}

BusLink::BusLink()
    : m_Socket(INVALID_SOCKET_VALUE), m_Self(nullptr), m_Lost(0), m_Closing(0), m_hThread(nullptr), m_Notify(nullptr), m_NotifyUser(nullptr),
      m_StampOffset(0), m_bStampOffset(false), m_LastTimeUs(0)
{
    InitializeCriticalSection(&m_csQueue);
    InitializeCriticalSection(&m_csNotify);
    InitializeCriticalSection(&m_csSend);
    LARGE_INTEGER f, c;
    // Time zero of the receive clock is the construction of the object; Connect does not move it.
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&c);
    m_Frequency = (ULONGLONG)f.QuadPart;
    m_StartCounter = (ULONGLONG)c.QuadPart;
}

BusLink::~BusLink()
{
    // Must come first: it stops the reader thread, which uses the locks deleted below.
    Disconnect();
    DeleteCriticalSection(&m_csSend);
    DeleteCriticalSection(&m_csNotify);
    DeleteCriticalSection(&m_csQueue);
}

// Runs before the reader thread exists, so it may use m_Pending freely. Bytes after the accepted
// message stay there, and ReadLoop carries on with them. The time is checked between reads, so a
// blocking recv can overrun timeoutMs by up to the socket's own receive time-out.
bool BusLink::ReadHandshakeOk(DWORD timeoutMs)
{
    // Reads messages until "< ok >"; "< hi >" is skipped, anything else fails.
    DWORD start = GetTickCount();
    while (GetTickCount() - start < timeoutMs) {
        size_t a = m_Pending.find('<');
        size_t b = a == std::string::npos ? std::string::npos : m_Pending.find('>', a);
        if (b != std::string::npos) {
            std::string msg = m_Pending.substr(a + 1, b - a - 1);
            m_Pending.erase(0, b + 1);
            if (msg.find("ok") != std::string::npos)
                return true;
            if (msg.find("hi") != std::string::npos)
                continue;
            return false;
        }
        char buf[512];
        int n = recv((SOCKET)m_Socket, buf, sizeof(buf), 0);
        if (n <= 0)
            return false;
        m_Pending.append(buf, (size_t)n);
    }
    return false;
}

bool BusLink::Connect(HMODULE self)
{
    // A lost link still counts as connected, because the socket is kept until Disconnect. After a
    // loss, call Disconnect before Connect.
    if (IsConnected())
        return true;
    m_Self = self;
    m_Lost = 0;
    m_Closing = 0;
    WSADATA wsa;
    if (WSAStartup(MAKEWORD(2, 2), &wsa) != 0)
        return false;
    std::string addr = StandinSetting(self, "CANBUS", "127.0.0.1:29536");
    std::string bus = StandinSetting(self, "CANBUS_NAME", "can0");
    std::string host = addr, port = "29536";
    // The last colon splits host from port: "buspc:3000" gives "buspc" and "3000". Without a colon
    // the whole text is the host and the port stays 29536.
    size_t colon = addr.rfind(':');
    if (colon != std::string::npos) {
        host = addr.substr(0, colon);
        port = addr.substr(colon + 1);
    }
    addrinfo hints = {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* res = nullptr;
    if (getaddrinfo(host.c_str(), port.c_str(), &hints, &res) != 0 || !res) {
        WSACleanup();
        return false;
    }
    SOCKET s = socket(res->ai_family, res->ai_socktype, res->ai_protocol);
    bool ok = s != INVALID_SOCKET && connect(s, res->ai_addr, (int)res->ai_addrlen) == 0;
    freeaddrinfo(res);
    if (!ok) {
        if (s != INVALID_SOCKET)
            closesocket(s);
        WSACleanup();
        return false;
    }
    BOOL nodelay = TRUE;
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, (const char*)&nodelay, sizeof(nodelay));
    DWORD tmo = 2000;
    setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, (const char*)&tmo, sizeof(tmo));
    m_Socket = (UINT_PTR)s;
    m_Pending.clear();
    std::string open = "< open " + bus + " >";
    bool hand = send(s, open.c_str(), (int)open.size(), 0) == (int)open.size() && ReadHandshakeOk(2000);
    if (hand) {
        const char* raw = "< rawmode >";
        hand = send(s, raw, (int)strlen(raw), 0) == (int)strlen(raw) && ReadHandshakeOk(2000);
    }
    if (!hand) {
        closesocket(s);
        m_Socket = INVALID_SOCKET_VALUE;
        WSACleanup();
        return false;
    }
    // Zero removes the handshake's time-out. Otherwise a bus silent for two seconds would make
    // recv fail and ReadLoop report the link as lost.
    tmo = 0;
    setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, (const char*)&tmo, sizeof(tmo));
    m_hThread = CreateThread(nullptr, 0, ReaderThread, this, 0, nullptr);
    return true;
}

void BusLink::Disconnect()
{
    // Waits for a notify call under way, so the caller must not hold a lock that the callback
    // needs. Nor may the callback itself call Disconnect, which would then wait for its own
    // thread.
    SetNotify(nullptr, nullptr);
    if (!IsConnected())
        return;
    // Set before the shutdown, so that the reader takes the end of recv as intended and does not
    // record a loss. The shutdown wakes the blocked recv, and the socket is closed after the wait
    // for the thread.
    InterlockedExchange(&m_Closing, 1);
    shutdown((SOCKET)m_Socket, SD_BOTH);
    if (m_hThread) {
        WaitForSingleObject(m_hThread, 5000);
        CloseHandle(m_hThread);
        m_hThread = nullptr;
    }
    closesocket((SOCKET)m_Socket);
    m_Socket = INVALID_SOCKET_VALUE;
    WSACleanup();
    Clear();
}

bool BusLink::Send(const BusFrame& frame)
{
    if (!IsConnected() || IsLost() || frame.length > 8)
        return false;
    char msg[96];
    // The digit count carries the frame type: eight for extended, three for standard. Id 0x123
    // with bytes 0A FF becomes "< send 123 2 0A FF >".
    int n = frame.extended ? sprintf(msg, "< send %08X %u", frame.id & 0x1FFFFFFF, frame.length)
                           : sprintf(msg, "< send %03X %u", frame.id & 0x7FF, frame.length);
    for (unsigned i = 0; i < frame.length; ++i)
        n += sprintf(msg + n, " %02X", frame.data[i]);
    n += sprintf(msg + n, " >");
    // Keeps messages from several threads from mixing on the wire. True means that the socket took
    // the whole text, not that the frame reached the bus.
    EnterCriticalSection(&m_csSend);
    int sent = send((SOCKET)m_Socket, msg, n, 0);
    LeaveCriticalSection(&m_csSend);
    return sent == n;
}

unsigned BusLink::Take(BusFrame* out, unsigned max)
{
    EnterCriticalSection(&m_csQueue);
    unsigned n = 0;
    while (n < max && !m_Queue.empty()) {
        out[n++] = m_Queue.front();
        m_Queue.pop_front();
    }
    LeaveCriticalSection(&m_csQueue);
    return n;
}

unsigned BusLink::Waiting()
{
    EnterCriticalSection(&m_csQueue);
    unsigned n = (unsigned)m_Queue.size();
    LeaveCriticalSection(&m_csQueue);
    return n;
}

void BusLink::Clear()
{
    EnterCriticalSection(&m_csQueue);
    m_Queue.clear();
    LeaveCriticalSection(&m_csQueue);
}

void BusLink::SetNotify(Notify fn, void* user)
{
    EnterCriticalSection(&m_csNotify);
    m_Notify = fn;
    m_NotifyUser = user;
    LeaveCriticalSection(&m_csNotify);
}

DWORD WINAPI BusLink::ReaderThread(LPVOID self)
{
    static_cast<BusLink*>(self)->ReadLoop();
    return 0;
}

static int HexNibble(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool BusLink::ParseMessage(const std::string& msg, BusFrame& frame)
{
    // "frame ID SECS.USECS DATA"; DATA joined hex, possibly missing.
    char word[16] = {}, id[16] = {}, stamp[32] = {}, data[64] = {};
    int k = sscanf(msg.c_str(), " %15s %15s %31s %63s", word, id, stamp, data);
    if (k < 3 || strcmp(word, "frame") != 0)
        return false;
    size_t idLen = strlen(id);
    frame.id = (unsigned)strtoul(id, nullptr, 16);
    // Width decides as well as value: "00000123" is extended, "123" is standard.
    frame.extended = idLen == 8 || frame.id > 0x7FF;
    size_t dataLen = k >= 4 ? strlen(data) : 0;
    if (dataLen % 2 != 0 || dataLen > 16)
        return false;
    frame.length = (unsigned char)(dataLen / 2);
    memset(frame.data, 0, sizeof(frame.data));
    for (size_t i = 0; i < frame.length; ++i) {
        int hi = HexNibble(data[2 * i]), lo = HexNibble(data[2 * i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        frame.data[i] = (unsigned char)(hi * 16 + lo);
    }
    // Called last, so that a refused message leaves the clock untouched.
    frame.timeUs = ReceiveTime(stamp);
    return true;
}

unsigned BusLink::ReceiveTime(const char* stamp)
{
    // The bus stamps each frame as it passes, as an adapter's controller
    // does: the stand-in's clock follows those stamps, so that frames read
    // in one piece keep the spacing they had on the bus. The offset to the
    // stand-in's clock is the smallest seen (the frame that came fastest),
    // and the time never runs backwards.
    LARGE_INTEGER c;
    QueryPerformanceCounter(&c);
    const long long now = (long long)(((ULONGLONG)c.QuadPart - m_StartCounter) * 1000000ULL / m_Frequency);
    long long us = now;
    const char* dot = strchr(stamp, '.');
    // Six digits are required because the fraction is read as whole microseconds: "5.25" would
    // count as 25, not 250000. Other stamps fall back to the local arrival time.
    if (dot && dot > stamp && strlen(dot + 1) == 6) {
        char* end = nullptr;
        const long long secs = _strtoi64(stamp, &end, 10);
        const long long micros = _strtoi64(dot + 1, nullptr, 10);
        if (end == dot && secs >= 0 && micros >= 0) {
            const long long bus = secs * 1000000LL + micros;
            // With an offset of -94999890, a frame stamped 100.000400 and read at 5000600 has a
            // difference of -94999800. That is larger, so the offset stays and the frame gets
            // 5000510, which removes its 90 microseconds of extra delay.
            if (!m_bStampOffset || now - bus < m_StampOffset) {
                m_StampOffset = now - bus;
                m_bStampOffset = true;
            }
            us = bus + m_StampOffset;
        }
    }
    // A newly lowered offset can put a frame before its predecessor; it then gets the
    // predecessor's time.
    if (us < m_LastTimeUs)
        us = m_LastTimeUs;
    m_LastTimeUs = us;
    return (unsigned)us;
}

void BusLink::ReadLoop()
{
    char buf[16384];
    for (;;) {
        int n = recv((SOCKET)m_Socket, buf, sizeof(buf), 0);
        if (n <= 0) {
            if (!m_Closing) {
                InterlockedExchange(&m_Lost, 1);
                StandinRecord(m_Self, "BUS LOST");
            }
            break;
        }
        m_Pending.append(buf, (size_t)n);
        unsigned added = 0;
        for (;;) {
            size_t a = m_Pending.find('<');
            if (a == std::string::npos) {
                m_Pending.clear();
                break;
            }
            // A message may be split over two reads. The part from '<' on is kept until a later
            // read brings its '>'.
            size_t b = m_Pending.find('>', a);
            if (b == std::string::npos) {
                m_Pending.erase(0, a);
                break;
            }
            BusFrame f;
            if (ParseMessage(m_Pending.substr(a + 1, b - a - 1), f)) {
                EnterCriticalSection(&m_csQueue);
                m_Queue.push_back(f);
                LeaveCriticalSection(&m_csQueue);
                ++added;
            }
            m_Pending.erase(0, b + 1);
        }
        if (added) {
            // The queue lock is already released and the frames are queued, so the callback can
            // call Take. The lock held here is what makes SetNotify wait for a running call.
            EnterCriticalSection(&m_csNotify);
            if (m_Notify)
                m_Notify(m_NotifyUser, added);
            LeaveCriticalSection(&m_csNotify);
        }
        // A busy bus is read in packets, as an adapter hands its frames to
        // the host: after a read that brought several frames the next one
        // waits a packet's time, so that what comes meanwhile is read in
        // one piece instead of frame by frame. Single answers, as a
        // request and its reply bring, are read at once.
        if (added >= BUSY_READ_FRAMES)
            Sleep(PACKET_MS);
    }
}
