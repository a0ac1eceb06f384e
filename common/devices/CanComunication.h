// One door to a CAN bus: USB-CAN adapters through their makers' libraries
// (loaded at run time), the serial CAN-UART converter and the programming
// box, behind one small interface with a receive FIFO that the owner polls
// or that a receive thread (or the vendor driver's thread) hands to a
// callback.
#pragma once
#include "CmnDefs.h"
#include "NoxArray.h"
#include "NoxSerialPort.h"
#include <atomic>

class CMN_API CCanComunication
{
public:
    enum CAN_ADAPTER
    {
        CAN_ADAPTER_NONE = 0,
        PCAN_USB = 1,
        GINKGO_VTG203B = 2,
        UART_CONVERTER = 3,
        LINKPOD_CAN = 4,
        LINKPOD_UART = 5,
    };

    enum ErrorCode
    {
        ERR_NONE = 0,
        ERR_LOAD_DLL = 1,
        ERR_DLL_FUNCTIONS = 2,
        ERR_DEVICE_NOT_PRESENT = 3,
        ERR_DEVICE_OPEN = 4,
        ERR_BAUDRATE = 5,
        ERR_INITIALIZE = 6,
        ERR_FILTER = 7,
        ERR_INIT_CAN = 8,
        ERR_START_CAN = 9,
    };

    // One CAN frame, copied by value.
    struct CMN_API CanMessage
    {
        BYTE Remote;    // 1 = remote transmission request
        BYTE Extended;  // 1 = 29-bit identifier
        DWORD Id;
        int Length;     // 0 to 8
        BYTE Data[8];   // bytes beyond Length are 0
        DWORD TimeStamp; // milliseconds of the adapter's clock, 0 where it gives none

        CanMessage();
        void SetData(const BYTE data[8]);
    };

    // Bus status; fields stay 0 where the adapter does not report them.
    struct CMN_API CanStatus
    {
        DWORD RxBufferSize;
        DWORD Reserved;
        BYTE ErrorWarning;
        BYTE ErrorPassive;
        BYTE BusOff;
        DWORD LastErrorCode;
        BYTE StuffError;
        BYTE FormError;
        BYTE AckError;
        BYTE BitRecessiveError;
        BYTE BitDominantError;
        BYTE CrcError;
        DWORD TxStatus;
        BYTE BusHeavy;

        CanStatus();
    };

    // One converter datagram in memory.
    struct CMN_API Datagram
    {
        BYTE Bytes[20];
        DWORD Count;
        Datagram();
    };

    typedef void (*ReceiveCallback)(CCanComunication* adapter, void* user);

    explicit CCanComunication(CString libraryPath = CString());
    ~CCanComunication();
    CCanComunication(const CCanComunication&) = delete;
    CCanComunication& operator=(const CCanComunication&) = delete;

    void SetLibraryPath(CString directory);
    CString GetLibraryPath() const { return m_strLibraryPath; }
    void SetBaud(int kbit) { m_nBaud = kbit; }
    int GetBaud() const { return m_nBaud; }
    void SetUartSettings(int port, int baud, int dataBits, int stopBits, int timeoutMs);
    int GetUartBaud() const { return m_nUartBaud; }
    int GetUartTimeout() const { return m_nUartTimeout; }
    void SetReceiverCallback(ReceiveCallback callback, void* user);
    void EnableCallback(bool enable);
    bool GetCallbackEnabled() const { return !m_bCallbackDisabled; }

    bool Open(CAN_ADAPTER kind);
    void Close();
    bool GetOpen() const { return m_bOpen; }
    // True while the open USB adapter has dropped off (pulled out, its bus
    // gone) and could not be opened again: the choice stands, and every
    // Send tries to open it again first. Close ends it.
    bool GetLost() const { return m_bLost; }
    CAN_ADAPTER GetAdapterKind() const { return m_eAdapter; }

    bool Send(CanMessage& frame);
    int PollReceivedMessages();
    CanMessage GetReceivedMessage();
    int GetReceivedCount();
    CanStatus GetCanStatus();

    CString GetLastErrorText(bool clear);
    static void GetSupportedDevices(CStringArray& names);
    static CAN_ADAPTER GetAdapter(CString name);
    bool GetPevrinAdapterSelected() const { return m_eAdapter == LINKPOD_CAN || m_eAdapter == LINKPOD_UART; }

    // Vendor records as the libraries define them.
#pragma pack(push, 8)
    struct tagPEAKTPCANMsg
    {
        DWORD ID;
        BYTE MSGTYPE;
        BYTE LEN;
        BYTE DATA[8];
    };
    struct tagPEAKTPCANTimestamp
    {
        DWORD millis;
        WORD millis_overflow;
        WORD micros;
    };
#pragma pack(pop)
#pragma pack(push, 4)
    struct _INIT_CONFIG_EX
    {
        DWORD Prescaler;
        BYTE SJW, BS1, BS2, Mode, ABOM, NART, RFLM, TXFP, Relay;
        DWORD Reserved;
        _INIT_CONFIG_EX();
    };
    struct _VCI_FILTER_CONFIG
    {
        BYTE Enable, FilterIndex, FilterMode, ExtFrame;
        DWORD IdStdExt, IdIDE, IdRTR, MaskStdExt, MaskIDE, MaskRTR, Reserved;
        _VCI_FILTER_CONFIG();
    };
    struct _VCI_CAN_OBJ
    {
        UINT ID;
        UINT TimeStamp; // units of 100 microseconds
        BYTE TimeFlag, SendType, RemoteFlag, ExternFlag, DataLen;
        BYTE Data[8];
        BYTE Reserved[3];
    };
    struct _VCI_CAN_STATUS
    {
        BYTE ErrInterrupt, regMode, regStatus, regALCapture, regECCapture, regEWLimit, regRECounter,
            regTECounter;
        DWORD regESR, regTSR, BufferSize, Reserved;
    };
#pragma pack(pop)

protected:
    bool I_Error(ErrorCode code, CString a1, CString a2);
    void I_Reset();
    void I_AddReceived(const CanMessage& frame);
    bool I_LoadLibrary(LPCWSTR fileName, CString& fullPath);
    bool I_SendByKind(CanMessage& frame);
    // Closes what is left of a dropped adapter and opens the same kind with
    // the same settings; false (and lost) when it is not back.
    bool I_Reopen();
    void I_WaitReceiveThread();
    bool I_StartReceiveThread(LPTHREAD_START_ROUTINE routine);

    bool I_OpenPCan();
    void I_ClosePCan();
    bool I_PollPCan();
    bool I_SendPCan(CanMessage& frame);
    CanStatus I_GetStatusPCan();
    static DWORD WINAPI PCanReceiveThread(LPVOID adapter);

    bool I_OpenGinko();
    void I_CloseGinko();
    bool I_PollGinko();
    bool I_SendGinko(CanMessage& frame);
    CanStatus I_GetStatusGinko();
    static void __stdcall I_GINKO_DataCallback(UINT devIndex, UINT canIndex, UINT length);

    // Serial links: the CAN-UART converter and the programming box.
    bool I_OpenUConv();
    void I_CloseUConv();
    bool I_SendUConv(CanMessage& frame);
    bool I_PollUConv();
    static DWORD WINAPI UConvReceiveThread(LPVOID adapter);
    bool I_CanMsgToDatagram(const CanMessage& frame, Datagram& datagram);
    bool I_DatagramToCanMsg(const Datagram& datagram, CanMessage& frame);
    bool I_SendDatagram(const Datagram& datagram);
    bool I_ReadUartDatagram(Datagram& datagram);
    bool I_TakeDatagram(Datagram& datagram);
    bool I_OpenPEVRIN_CAN();
    bool I_OpenPEVRIN_UART();
    void I_CloseUART();
    bool I_SendPEVRIN_CAN(CanMessage& frame);
    bool I_SendPevrin(CanMessage& frame, bool flag);
    bool I_InitUART();
    bool I_SendUARTBytes(const BYTE* bytes, int count);
    bool I_SendUARTByte(BYTE value);
    int I_ReadUArtBytes(BYTE* buffer, int maxCount);
    int I_GetUARTReceivebuffer();
    bool I_TimeoutReceive(int ms);
    bool I_SendCheckUart(BYTE value);
    void I_ClearUartBuffers();
    void I_ClearUartRxBuffer();
    void I_ClearUartTxBuffer();

    ReceiveCallback m_pCallback;
    void* m_pCallbackUser;
    CString m_strLibraryPath;
    CString m_strLastError;
    HMODULE m_hLibrary;
    CAN_ADAPTER m_eAdapter;
    int m_nBaud;
    std::atomic<bool> m_bRun;
    bool m_bOpen;
    std::atomic<bool> m_bCallbackDisabled;
    bool m_bSerialOpen;
    bool m_bLost;
    // Set by a send whose adapter reported that its hardware or channel is
    // gone (not a full queue or a bus error): worth opening it again.
    bool m_bAdapterGone;
    CNoxArray<CanMessage> m_Fifo;
    HANDLE m_hThread;
    int m_nUartPort;
    int m_nUartBaud;
    int m_nUartDataBits;
    int m_nUartStopBits;
    int m_nUartTimeout;

    // Ginkgo entry points, in binding order.
    int(__stdcall* m_pVCI_ScanDevice)(BYTE);
    DWORD(__stdcall* m_pVCI_OpenDevice)(DWORD, DWORD, DWORD);
    DWORD(__stdcall* m_pVCI_CloseDevice)(DWORD, DWORD);
    DWORD(__stdcall* m_pVCI_ResetCAN)(DWORD, DWORD, DWORD);
    DWORD(__stdcall* m_pVCI_InitCANEx)(DWORD, DWORD, DWORD, _INIT_CONFIG_EX*);
    DWORD(__stdcall* m_pVCI_SetFilter)(DWORD, DWORD, DWORD, _VCI_FILTER_CONFIG*);
    DWORD(__stdcall* m_pVCI_InitCAN)(DWORD, DWORD, DWORD, void*);
    DWORD(__stdcall* m_pVCI_RegisterReceiveCallback)(DWORD, void(__stdcall*)(UINT, UINT, UINT));
    DWORD(__stdcall* m_pVCI_LogoutReceiveCallback)(DWORD);
    DWORD(__stdcall* m_pVCI_StartCAN)(DWORD, DWORD, DWORD);
    DWORD(__stdcall* m_pVCI_ReadCANStatus)(DWORD, DWORD, DWORD, _VCI_CAN_STATUS*);
    DWORD(__stdcall* m_pVCI_GetReceiveNum)(DWORD, DWORD, DWORD);
    DWORD(__stdcall* m_pVCI_Receive)(DWORD, DWORD, DWORD, _VCI_CAN_OBJ*, DWORD, INT);
    DWORD(__stdcall* m_pVCI_Transmit)(DWORD, DWORD, DWORD, _VCI_CAN_OBJ*, DWORD);

    // PCAN-Basic channel and entry points, in binding order.
    BYTE m_nPCanChannel;
    DWORD(__stdcall* m_pCAN_Initialize)(WORD, WORD, BYTE, DWORD, WORD);
    DWORD(__stdcall* m_pCAN_Uninitialize)(WORD);
    DWORD(__stdcall* m_pCAN_Reset)(WORD);
    DWORD(__stdcall* m_pCAN_GetStatus)(WORD);
    DWORD(__stdcall* m_pCAN_Read)(WORD, tagPEAKTPCANMsg*, tagPEAKTPCANTimestamp*);
    DWORD(__stdcall* m_pCAN_Write)(WORD, tagPEAKTPCANMsg*);
    DWORD(__stdcall* m_pCAN_FilterMessages)(WORD, DWORD, DWORD, BYTE);
    DWORD(__stdcall* m_pCAN_GetValue)(WORD, BYTE, void*, DWORD);
    DWORD(__stdcall* m_pCAN_SetValue)(WORD, BYTE, void*, DWORD);
    DWORD(__stdcall* m_pCAN_GetErrorText)(DWORD, WORD, LPSTR);

    // Serial port of the converter and the box, and the bytes of a
    // converter frame not yet complete.
    CNoxSerialPort m_Serial;
    CNoxArray<BYTE, BYTE> m_ByteFifo;

    // The FIFO lock, and the poll lock that keeps a receive-thread poll and
    // its callback apart from the owner's own polling.
    CRITICAL_SECTION m_csFifo;
    CRITICAL_SECTION m_csPoll;
};
