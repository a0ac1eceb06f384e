/*
 * Opens a COM port for overlapped input and output and turns each transfer into a call that waits
 * for its end. Send and Read start the operation with an OVERLAPPED of their own and hand the
 * outcome to I_Complete, which waits for it or cancels it after the time limit. Read first asks
 * GetBytesPending how much has arrived, and TimeoutReceive polls the same count. m_hPort and
 * m_bOpen change together, at the end of a successful Open and in Close.
 */
#include "NoxSerialPort.h"
#include <string.h>

CNoxSerialPort::CNoxSerialPort()
    : m_hPort(nullptr), m_bOpen(false), m_nPort(1), m_nBaud(9600), m_nDataBits(8), m_nStopBits(1)
{
    memset(&m_ovRead, 0, sizeof(m_ovRead));
    memset(&m_ovWrite, 0, sizeof(m_ovWrite));
}

// The delegated constructor first puts handle, events and flag into the closed state, because the
// assignment touches nothing but the four settings.
CNoxSerialPort::CNoxSerialPort(const CNoxSerialPort& other) : CNoxSerialPort()
{
    *this = other;
}

CNoxSerialPort& CNoxSerialPort::operator=(const CNoxSerialPort& other)
{
    if (this != &other) {
        m_nPort = other.m_nPort;
        m_nBaud = other.m_nBaud;
        m_nDataBits = other.m_nDataBits;
        m_nStopBits = other.m_nStopBits;
    }
    return *this;
}

CNoxSerialPort::~CNoxSerialPort() { Close(); }

CNoxString CNoxSerialPort::ToString()
{
    return CNoxString::FormatDirect("CNoxSerialPort: %s, Port %d, %d Baud, %d Databits, %d StopBits",
                                    m_bOpen ? "OPEN" : "CLOSED", m_nPort, m_nBaud, m_nDataBits, m_nStopBits);
}

CNoxString CNoxSerialPort::GetClass() { return CNoxString("CNoxSerialPort"); }

CString CNoxSerialPort::GetDeviceName(int port)
{
    CString name;
    // The short form works for COM1 to COM9 only; from 10 on Windows needs the device prefix.
    if (port < 10)
        name.Format(L"COM%d:", port);
    else
        name.Format(L"\\\\.\\COM%d", port);
    return name;
}

bool CNoxSerialPort::Open(BYTE port, int baud, int dataBits, int stopBits)
{
    if (m_bOpen)
        return false;
    // The settings are stored before the port is tried, so after a failed Open GetSettings reports
    // the values of that attempt.
    m_nPort = port;
    m_nBaud = baud;
    m_nDataBits = dataBits;
    m_nStopBits = stopBits;

    // Serial ports must be opened with share mode 0 and OPEN_EXISTING. The overlapped flag is what
    // lets I_Complete limit the waiting time.
    HANDLE h = CreateFileW(GetDeviceName(port), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           FILE_FLAG_OVERLAPPED, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    COMMTIMEOUTS to;
    memset(&to, 0, sizeof(to));
    to.ReadIntervalTimeout = MAXDWORD; // a read returns at once with what is there
    // Longer than the 1000 ms that Send waits, so the limit in I_Complete takes effect first.
    to.WriteTotalTimeoutConstant = 5000;
    SetCommTimeouts(h, &to);

    memset(&m_ovRead, 0, sizeof(m_ovRead));
    memset(&m_ovWrite, 0, sizeof(m_ovWrite));
    // Manual-reset events, initially not signalled: they stay set after a wait, hence the
    // ResetEvent before each transfer.
    m_ovRead.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    m_ovWrite.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);

    DCB dcb;
    memset(&dcb, 0, sizeof(dcb));
    dcb.DCBlength = sizeof(dcb);
    // Fills the fields that are not set below with the driver's current values.
    GetCommState(h, &dcb);
    dcb.BaudRate = (DWORD)baud;
    dcb.fBinary = TRUE;
    dcb.fParity = TRUE;
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDtrControl = DTR_CONTROL_DISABLE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fErrorChar = FALSE;
    dcb.fNull = FALSE;
    dcb.fRtsControl = RTS_CONTROL_DISABLE;
    dcb.ByteSize = (BYTE)dataBits;
    dcb.Parity = NOPARITY;
    dcb.StopBits = stopBits == 1 ? ONESTOPBIT : stopBits == 2 ? TWOSTOPBITS : ONE5STOPBITS;
    // m_hPort and m_bOpen are not set yet, so Close would do nothing here; events and handle have
    // to be released on the spot.
    if (!m_ovRead.hEvent || !m_ovWrite.hEvent || !SetCommState(h, &dcb)) {
        if (m_ovRead.hEvent)
            CloseHandle(m_ovRead.hEvent);
        if (m_ovWrite.hEvent)
            CloseHandle(m_ovWrite.hEvent);
        m_ovRead.hEvent = m_ovWrite.hEvent = nullptr;
        CloseHandle(h);
        return false;
    }
    m_hPort = h;
    m_bOpen = true;
    return true;
}

void CNoxSerialPort::Close()
{
    if (!m_bOpen)
        return;
    // A null OVERLAPPED cancels reads and writes alike, whichever is pending on the handle.
    CancelIoEx(m_hPort, nullptr);
    CloseHandle(m_ovRead.hEvent);
    CloseHandle(m_ovWrite.hEvent);
    CloseHandle(m_hPort);
    m_ovRead.hEvent = m_ovWrite.hEvent = nullptr;
    m_hPort = nullptr;
    m_bOpen = false;
}

void CNoxSerialPort::GetSettings(int& port, int& baud, int& dataBits, int& stopBits) const
{
    port = m_nPort;
    baud = m_nBaud;
    dataBits = m_nDataBits;
    stopBits = m_nStopBits;
}

bool CNoxSerialPort::I_Complete(OVERLAPPED& ov, BOOL started, DWORD timeoutMs, DWORD& transferred)
{
    if (started)
        return GetOverlappedResult(m_hPort, &ov, &transferred, FALSE) != FALSE;
    // GetLastError must be asked before another API call can replace the code that WriteFile or
    // ReadFile left. Anything but "pending" means that the operation never started.
    if (GetLastError() != ERROR_IO_PENDING)
        return false;
    if (WaitForSingleObject(ov.hEvent, timeoutMs) == WAIT_OBJECT_0)
        return GetOverlappedResult(m_hPort, &ov, &transferred, FALSE) != FALSE;
    CancelIoEx(m_hPort, &ov);
    // TRUE waits until the cancelled operation has really ended; until then the driver still uses
    // ov and the caller's buffer. The result is false even if some bytes were transferred.
    GetOverlappedResult(m_hPort, &ov, &transferred, TRUE);
    return false;
}

bool CNoxSerialPort::Send(const void* buffer, int length)
{
    if (!m_bOpen)
        return false;
    if (length < 1)
        return true;
    ResetEvent(m_ovWrite.hEvent);
    DWORD written = 0;
    BOOL done = WriteFile(m_hPort, buffer, (DWORD)length, &written, &m_ovWrite);
    if (!I_Complete(m_ovWrite, done, 1000, written))
        return false;
    return written == (DWORD)length;
}

bool CNoxSerialPort::Send(BYTE value) { return Send(&value, 1); }
// The bytes go out in memory order, low byte first: 0x1234 is sent as 34 12.
bool CNoxSerialPort::Send(WORD value) { return Send(&value, 2); }
bool CNoxSerialPort::Send(DWORD value) { return Send(&value, 4); }
bool CNoxSerialPort::Send(CNoxString text) { return Send(text.c_str(), text.GetLength()); }

int CNoxSerialPort::Read(void* buffer, int maxLength)
{
    if (!m_bOpen || !buffer || maxLength < 1)
        return 0;
    int waiting = GetBytesPending();
    if (waiting <= 0)
        return 0;
    // Asking for no more than what waits lets the read finish without waiting for further input:
    // with 3 bytes waiting and room for 8, want is 3.
    DWORD want = (DWORD)(waiting < maxLength ? waiting : maxLength);
    ResetEvent(m_ovRead.hEvent);
    DWORD got = 0;
    BOOL done = ReadFile(m_hPort, buffer, want, &got, &m_ovRead);
    if (!I_Complete(m_ovRead, done, 2000, got))
        return 0;
    return (int)got;
}

bool CNoxSerialPort::Read(BYTE& value) { return Read(&value, 1) > 0; }
bool CNoxSerialPort::Read(WORD& value) { return Read(&value, 2) > 0; }
bool CNoxSerialPort::Read(DWORD& value) { return Read(&value, 4) > 0; }

int CNoxSerialPort::GetBytesPending()
{
    if (!m_bOpen)
        return 0;
    // ClearCommError is called for the queue length in stat; it also resets the driver's error
    // state, and the error bits are dropped here.
    DWORD errors = 0;
    COMSTAT stat;
    memset(&stat, 0, sizeof(stat));
    if (!ClearCommError(m_hPort, &errors, &stat))
        return 0;
    return (int)stat.cbInQue;
}

bool CNoxSerialPort::ClearRxBuffer()
{
    if (!m_hPort)
        return false;
    return PurgeComm(m_hPort, PURGE_RXABORT | PURGE_RXCLEAR) != FALSE;
}

bool CNoxSerialPort::ClearTxBuffer()
{
    if (!m_hPort)
        return false;
    return PurgeComm(m_hPort, PURGE_TXABORT | PURGE_TXCLEAR) != FALSE;
}

void CNoxSerialPort::ClearBuffers()
{
    ClearRxBuffer();
    ClearTxBuffer();
}

bool CNoxSerialPort::TimeoutReceive(unsigned ms)
{
    if (!m_bOpen)
        return true;
    DWORD start = GetTickCount();
    for (;;) {
        // The poll comes before the time check, so even ms = 0 looks at the queue once.
        if (GetBytesPending() > 0)
            return false;
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // gives 0x20, that is 32 ms.
        if (GetTickCount() - start >= ms)
            return true;
        Sleep(1);
    }
}
