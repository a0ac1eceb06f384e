// The adapters on a serial port: the CAN-UART converter, which carries CAN
// frames in byte datagrams, and the programming box, woken by an echo
// handshake and then driven by single command bytes.
#include "CanComunication.h"
#include <string.h>

namespace {

// Implements two links over the one port object m_Serial. For the converter, opening sends a setup
// datagram and sending encodes a frame into bytes; receiving runs from the port into m_ByteFifo,
// from there into whole datagrams, and then as decoded frames to the receive FIFO. The owner's
// poll or, with a callback registered, a receive thread drives that path. The box has no such
// path: each checked handshake byte must come back before the next goes out, and afterwards one
// command byte can be sent.
const LPCWSTR kUConvDevice = L"CAN-UART interface";
const BYTE kStart = 0xAA;
const BYTE kEnd = 0x55;

// Matches the rate exactly, without rounding: 250 gives 5, while 47 gives -1 and makes the open
// fail.
int UConvSpeedCode(int kbit)
{
    static const int table[][2] = {{1000, 1}, {800, 2}, {500, 3}, {400, 4}, {250, 5},  {200, 6},
                                   {125, 7},  {100, 8}, {50, 9},  {20, 10}, {10, 11},  {5, 12}};
    for (const auto& row : table)
        if (row[0] == kbit)
            return row[1];
    return -1;
}

// Numbered differently from the converter: 250 is 2 here and 5 there. 0 is a valid code (1000
// kbit/s), so callers have to test for a negative value.
int BoxSpeedCode(int kbit)
{
    static const int table[][2] = {{1000, 0}, {500, 1}, {250, 2}, {100, 3}, {33, 4}, {125, 5}, {50, 6}};
    for (const auto& row : table)
        if (row[0] == kbit)
            return row[1];
    return -1;
}

} // namespace

// The setup datagram relies on these zeros: bytes it does not set are still sent and summed.
CCanComunication::Datagram::Datagram() : Count(0)
{
    memset(Bytes, 0, sizeof(Bytes));
}

// ------------------------------------------------------------ the converter

bool CCanComunication::I_OpenUConv()
{
    if (!m_Serial.Open((BYTE)m_nUartPort, m_nUartBaud, m_nUartDataBits, m_nUartStopBits)) {
        // The port is named: the converter has no library of its own.
        CString device;
        device.Format(L"%s (COM%d)", kUConvDevice, m_nUartPort);
        return I_Error(ERR_DEVICE_OPEN, device, CString());
    }
    int code = UConvSpeedCode(m_nBaud);
    // The port is already open at this point, so an unsupported rate has to close it again. No
    // error text is set.
    if (code < 0) {
        m_Serial.ClearBuffers();
        m_Serial.Close();
        return false;
    }
    Datagram setup;
    setup.Bytes[0] = 0xAA;
    setup.Bytes[1] = 0x55;
    setup.Bytes[2] = 0x12;
    setup.Bytes[3] = (BYTE)code;
    setup.Bytes[4] = 0x01;
    setup.Bytes[14] = 0x01;
    BYTE sum = 0;
    // The checksum leaves out the two header bytes and wraps at 256. For 250 kbit/s it is 0x12 +
    // 0x05 + 0x01 + 0x01 = 0x19.
    for (int i = 2; i <= 18; ++i)
        sum = (BYTE)(sum + setup.Bytes[i]);
    setup.Bytes[19] = sum;
    setup.Count = 20;
    if (!I_SendDatagram(setup)) {
        m_Serial.Close();
        return I_Error(ERR_INIT_CAN, kUConvDevice, CString());
    }
    // Started last, once the setup has gone out. Without a callback there is no thread and the
    // owner has to poll.
    if (m_pCallback)
        I_StartReceiveThread(UConvReceiveThread);
    return true;
}

void CCanComunication::I_CloseUConv()
{
    // The thread reads from m_Serial, so it must have ended before the port is closed.
    I_WaitReceiveThread();
    m_Serial.Close();
}

bool CCanComunication::I_SendDatagram(const Datagram& datagram)
{
    if (!m_Serial.GetOpen())
        return false;
    return m_Serial.Send(datagram.Bytes, (int)datagram.Count);
}

// Builds start byte, information byte, identifier with the low byte first, data and end byte: 5
// bytes for an empty standard frame, 15 for a full extended one. Always returns true.
bool CCanComunication::I_CanMsgToDatagram(const CanMessage& frame, Datagram& datagram)
{
    // Extended when the frame says so or the identifier needs 29 bits.
    bool extended = frame.Extended || frame.Id > 0x7FF;
    int length = frame.Length < 0 ? 0 : frame.Length > 8 ? 8 : frame.Length;
    DWORD n = 0;
    datagram.Bytes[n++] = kStart;
    // The length, at most 8, fits in the low four bits below the flags: a standard frame with 2
    // bytes gives 0xC2, an extended one with 8 gives 0xE8.
    datagram.Bytes[n++] = (BYTE)(0xC0 | (frame.Remote ? 0x10 : 0) | (extended ? 0x20 : 0) | length);
    datagram.Bytes[n++] = (BYTE)(frame.Id & 0xFF);
    if (extended) {
        datagram.Bytes[n++] = (BYTE)((frame.Id >> 8) & 0xFF);
        datagram.Bytes[n++] = (BYTE)((frame.Id >> 16) & 0xFF);
        // Keeps 29 bits in all: three full bytes and 5 bits here.
        datagram.Bytes[n++] = (BYTE)((frame.Id >> 24) & 0x1F);
    } else {
        datagram.Bytes[n++] = (BYTE)((frame.Id >> 8) & 0x07);
    }
    for (int i = 0; i < length; ++i)
        datagram.Bytes[n++] = frame.Data[i];
    datagram.Bytes[n++] = kEnd;
    datagram.Count = n;
    return true;
}

bool CCanComunication::I_SendUConv(CanMessage& frame)
{
    Datagram d;
    I_CanMsgToDatagram(frame, d);
    return I_SendDatagram(d);
}

// Moves the first complete datagram out of m_ByteFifo and leaves what follows it. On false, the
// bytes of an unfinished datagram stay for the next call.
bool CCanComunication::I_TakeDatagram(Datagram& datagram)
{
    // A data frame's size follows from its information byte, so identifier,
    // data and checksum bytes of 0x55 do not end it early; a start byte
    // whose frame does not end in 0x55 was noise and is dropped.
    for (;;) {
        while (m_ByteFifo.GetSize() > 0 && m_ByteFifo[0] != kStart)
            m_ByteFifo.RemoveAt(0);
        if (m_ByteFifo.GetSize() < 2)
            return false;
        BYTE info = m_ByteFifo[1];
        int size;
        bool fixed = info == 0x55;
        if (fixed) {
            size = 20;
        } else if ((info & 0xC0) == 0xC0) {
            int length = info & 0x0F;
            if (length > 8)
                length = 8;
            // Start and information byte, identifier, data, end byte: 0xC2 gives 2 + 2 + 2 + 1 = 7
            // and 0xE8 gives 2 + 4 + 8 + 1 = 15.
            size = 2 + ((info & 0x20) ? 4 : 2) + length + 1;
        } else {
            // Drops the start byte alone, since the byte after it may itself be the start of a
            // frame.
            m_ByteFifo.RemoveAt(0);
            continue;
        }
        if (m_ByteFifo.GetSize() < size)
            return false; // the rest comes with a later poll
        // The fixed form is not held to the end byte; in the setup datagram, for one, its last
        // byte is a checksum.
        if (!fixed && m_ByteFifo[size - 1] != kEnd) {
            m_ByteFifo.RemoveAt(0);
            continue;
        }
        for (int i = 0; i < size; ++i)
            datagram.Bytes[i] = m_ByteFifo[i];
        datagram.Count = (DWORD)size;
        for (int i = 0; i < size; ++i)
            m_ByteFifo.RemoveAt(0);
        return true;
    }
}

// Empties the port into the FIFO, then takes out one datagram. Further calls return the remaining
// ones even if the port has nothing new.
bool CCanComunication::I_ReadUartDatagram(Datagram& datagram)
{
    BYTE buffer[256];
    int n;
    while ((n = m_Serial.Read(buffer, sizeof(buffer))) > 0)
        for (int i = 0; i < n; ++i)
            m_ByteFifo.Add(buffer[i]);
    return I_TakeDatagram(datagram);
}

// Decodes both forms. The frame is reset first, so after a false return it is an empty message and
// not a half-filled one.
bool CCanComunication::I_DatagramToCanMsg(const Datagram& datagram, CanMessage& frame)
{
    frame = CanMessage();
    const BYTE* b = datagram.Bytes;
    // 20 bytes can only be the fixed form, as the variable one ends at 15.
    if (datagram.Count == 20 || (datagram.Count >= 2 && b[1] == 0x55)) {
        frame.Remote = (b[4] & 0x02) ? 1 : 0;
        frame.Id = (DWORD)b[5] | ((DWORD)b[6] << 8) | ((DWORD)b[7] << 16) | ((DWORD)b[8] << 24);
        // Here the identifier's size decides, so one up to 0x7FF comes out as standard.
        frame.Extended = frame.Id > 0x7FF ? 1 : 0;
        // Limited before the copy, which would otherwise overrun data.
        frame.Length = b[9] > 8 ? 8 : b[9];
        BYTE data[8] = {};
        memcpy(data, b + 10, (size_t)frame.Length);
        frame.SetData(data);
        return true;
    }
    if (datagram.Count < 5 || b[0] != kStart || b[datagram.Count - 1] != kEnd)
        return false;
    BYTE info = b[1];
    bool extended = (info & 0x20) != 0;
    int length = info & 0x0F;
    if (length > 8)
        length = 8;
    int idBytes = extended ? 4 : 2;
    // Checks the size again, so that a datagram shorter than its information byte claims is
    // refused.
    if ((int)datagram.Count < 2 + idBytes + length + 1)
        return false;
    DWORD id = 0;
    // Goes from the highest byte down: 0x23 0x01 gives 0x01 first, then 0x0123.
    for (int i = idBytes - 1; i >= 0; --i)
        id = (id << 8) | b[2 + i];
    frame.Remote = (info & 0x10) ? 1 : 0;
    frame.Extended = extended ? 1 : 0;
    frame.Id = extended ? (id & 0x1FFFFFFF) : (id & 0x7FF);
    frame.Length = length;
    BYTE data[8] = {};
    memcpy(data, b + 2 + idBytes, (size_t)length);
    frame.SetData(data);
    return true;
}

// Takes at most 20 datagrams a call; the rest wait in m_ByteFifo. A datagram that does not decode
// is skipped without ending the poll.
bool CCanComunication::I_PollUConv()
{
    bool added = false;
    for (int i = 0; i < 20; ++i) {
        Datagram d;
        if (!I_ReadUartDatagram(d))
            break;
        CanMessage frame;
        if (I_DatagramToCanMsg(d, frame)) {
            I_AddReceived(frame);
            added = true;
        }
    }
    return added;
}

// Polls until m_bRun is cleared. The user's callback runs on this thread with m_csPoll held, so a
// long callback keeps out others who need that section.
DWORD WINAPI CCanComunication::UConvReceiveThread(LPVOID adapter)
{
    CCanComunication* self = static_cast<CCanComunication*>(adapter);
    while (self->m_bRun) {
        EnterCriticalSection(&self->m_csPoll);
        // The flag is tested first: while callbacks are disabled nothing is read here, and the
        // bytes stay for the owner's poll.
        if (!self->m_bCallbackDisabled && self->I_PollUConv() && self->m_pCallback)
            self->m_pCallback(self, self->m_pCallbackUser);
        LeaveCriticalSection(&self->m_csPoll);
        // Sleeps outside the section, so that another thread can enter it.
        Sleep(2);
    }
    return 0;
}

// ---------------------------------------------------------- the programming box

bool CCanComunication::I_InitUART()
{
    // A failed handshake leaves the port open, so a new attempt has to release it first.
    m_Serial.Close();
    m_bSerialOpen = m_Serial.Open((BYTE)m_nUartPort, m_nUartBaud, m_nUartDataBits, m_nUartStopBits);
    return m_bSerialOpen;
}

void CCanComunication::I_CloseUART()
{
    if (m_bSerialOpen)
        m_Serial.Close();
    m_bSerialOpen = false;
}

bool CCanComunication::I_SendUARTBytes(const BYTE* bytes, int count)
{
    if (!m_bSerialOpen)
        return false;
    return m_Serial.Send(bytes, count);
}

bool CCanComunication::I_SendUARTByte(BYTE value) { return I_SendUARTBytes(&value, 1); }

int CCanComunication::I_ReadUArtBytes(BYTE* buffer, int maxCount)
{
    if (!m_bSerialOpen || !buffer)
        return 0;
    return m_Serial.Read(buffer, maxCount);
}

int CCanComunication::I_GetUARTReceivebuffer() { return m_Serial.GetBytesPending(); }

bool CCanComunication::I_TimeoutReceive(int ms) { return m_Serial.TimeoutReceive(ms < 0 ? 0u : (unsigned)ms); }

void CCanComunication::I_ClearUartBuffers() { m_Serial.ClearBuffers(); }
void CCanComunication::I_ClearUartRxBuffer() { m_Serial.ClearRxBuffer(); }
void CCanComunication::I_ClearUartTxBuffer() { m_Serial.ClearTxBuffer(); }

// Sends one byte and succeeds only if the same byte comes back within m_nUartTimeout.
bool CCanComunication::I_SendCheckUart(BYTE value)
{
    // A byte left over from earlier would otherwise be read as the echo.
    I_ClearUartBuffers();
    if (!I_SendUARTByte(value))
        return false;
    // True means that the time ran out.
    if (I_TimeoutReceive(m_nUartTimeout))
        return false;
    BYTE answer = 0;
    if (I_ReadUArtBytes(&answer, 1) != 1)
        return false;
    return answer == value;
}

bool CCanComunication::I_OpenPEVRIN_CAN()
{
    // The rate is checked before the port is touched, so a refusal has nothing to close.
    int code = BoxSpeedCode(m_nBaud);
    if (code < 0)
        return false;
    if (!I_InitUART())
        return false;
    // A box that echoed every step of its handshake is open.
    if (!I_SendCheckUart(0xFE))
        return false;
    Sleep(100);
    if (!I_SendCheckUart(0xFF))
        return false;
    Sleep(100);
    if (!I_SendCheckUart(0x6F))
        return false;
    // The rate code is the last step, and its echo decides the result: 250 kbit/s sends 2.
    return I_SendCheckUart((BYTE)code);
}

// Starts with the same two bytes as the CAN variant but in reverse order, and does not use the CAN
// rate.
bool CCanComunication::I_OpenPEVRIN_UART()
{
    if (!I_InitUART())
        return false;
    if (!I_SendCheckUart(0xFF))
        return false;
    Sleep(100);
    if (!I_SendCheckUart(0xFE))
        return false;
    Sleep(100);
    // Sent without waiting for an echo, so success here means just that the byte went out.
    return I_SendUARTByte(0x7E);
}

// Looks at the second data byte alone, not at identifier or length: FF 7F sends the single byte
// 0x7F, FF 31 sends nothing and returns false.
bool CCanComunication::I_SendPEVRIN_CAN(CanMessage& frame)
{
    // Only the command that leaves the operating system for the flash boot
    // loader travels through the box.
    if (frame.Data[1] != 0x7F)
        return false;
    return I_SendUARTByte(0x7F);
}

bool CCanComunication::I_SendPevrin(CanMessage& frame, bool) { return I_SendPEVRIN_CAN(frame); }
