// A COM port of the Windows serial driver with overlapped input and output
// and small blocking helpers: send bytes, read what has arrived, wait for
// input.
#pragma once
#include "NoxObject.h"
#include "NoxString.h"

class CMN_API CNoxSerialPort : public CNoxObject
{
public:
    CNoxSerialPort();
    // Copies take the settings only: the port handle belongs to one object.
    CNoxSerialPort(const CNoxSerialPort& other);
    CNoxSerialPort& operator=(const CNoxSerialPort& other);
    ~CNoxSerialPort();

    CNoxString ToString() override;
    CNoxString GetClass() override;

    // Stop bits: 1 one, 2 two, any other value one and a half.
    bool Open(BYTE port, int baud, int dataBits, int stopBits);
    void Close();
    bool GetOpen() const { return m_bOpen; }
    void GetSettings(int& port, int& baud, int& dataBits, int& stopBits) const;

    bool Send(const void* buffer, int length);
    bool Send(BYTE value);
    bool Send(WORD value);
    bool Send(DWORD value);
    bool Send(CNoxString text);

    // Reads what is waiting, at most maxLength bytes; 0 when nothing waits.
    int Read(void* buffer, int maxLength);
    bool Read(BYTE& value);
    bool Read(WORD& value);
    bool Read(DWORD& value);

    int GetBytesPending();
    bool ClearRxBuffer();
    bool ClearTxBuffer();
    void ClearBuffers();
    // True when ms milliseconds pass without a byte waiting (at once when closed).
    bool TimeoutReceive(unsigned ms);

    // The device name of a port number: "COM3:" below 10, "\\.\COM12" from 10 on.
    static CString GetDeviceName(int port);

protected:
    // Waits up to timeoutMs for an overlapped operation; one that does not
    // complete is cancelled and waited for, so that the driver never writes
    // into a buffer the caller has given back.
    bool I_Complete(OVERLAPPED& ov, BOOL started, DWORD timeoutMs, DWORD& transferred);

    HANDLE m_hPort;
    OVERLAPPED m_ovRead;
    OVERLAPPED m_ovWrite;
    bool m_bOpen;
    int m_nPort;
    int m_nBaud;
    int m_nDataBits;
    int m_nStopBits;
};
