// The link to a control unit's boot loader and operating system: a small
// byte-command protocol in CAN frames through the shared adapter, or byte by
// byte over the serial line, and on it page reads and writes with
// checksums, the serial number and the unit's information words.
#pragma once
#include "BusComTypes.h"
#include "CanComunication.h"
#include "ConsoleServices.h"
#include "EcuRecords.h"
#include "NoxRingBuffer.h"
#include "NoxSerialPort.h"
#include "ProjectFile.h"
#include "QorAppSettings.h"
#include <deque>
#include <functional>

// The module name of a hardware-type code; the alternative names serve the
// program under its alternative name.
CString GetHardwareTypeName(bool alternativeName, BYTE code);

class CBusCom
{
public:
    typedef ::PROCESORTYPE PROCESORTYPE;

    enum ERRORCODE
    {
        ERR_OK = 0,
        ERR_CONFIG = 1,
        ERR_NO_TRANSCEIVER = 2,
        ERR_LOGIC_ADDRESS = 3,
        ERR_SEND = 4,
        ERR_RECEIVE_TIMEOUT = 5,
        ERR_UNEXPECTED_ANSWER = 6,
        ERR_SET_MODE = 7,
        ERR_SET_ADDRESS = 8,
        ERR_READPAGE_TIMEOUT = 9,
        ERR_CHECKSUM_TIMEOUT = 10,
        ERR_CHECKSUM = 11,
        ERR_INVALID_PAGE = 12,
        ERR_PROTECTED = 13,
        ERR_READ_ACCESS = 14,
        ERR_WRITE_ACCESS = 15,
        ERR_ACK_TIMEOUT = 16,
        ERR_NO_ACK = 17,
        ERR_LEAVE_OS = 18,
        ERR_UART_OPEN = 19,
        ERR_UART_SEND = 20,
        ERR_TARGET = 21,
        ERR_VERSION = 22,
    };

    // The project configuration; the link reads its programming interface
    // (0 serial line), ProgID, CAN protocol and memory layout.
    typedef CProjectFile::PROJECTCONFIG CONFIG;

    // Constants of the protocol shared by the link and the units; the
    // defaults are the ones the units are built with.
    struct PROTOCOL
    {
        BYTE Guard[4] = {0x5A, 0xA5, 0x3C, 0xC3};       // bytes 4 to 7 of every command frame
        BYTE ScanAnswer[3] = {0x4B, 0x4D, 0x53};        // a unit's announcement: bytes 0, 1, 2 (and 0, 1 again in 6, 7)
        BYTE BoxRelease[4] = {0x52, 0x4C, 0x53, 0x45};  // wakes the programming box's pass-through
    };

    CBusCom();
    virtual ~CBusCom();
    CBusCom(const CBusCom&) = delete;
    CBusCom& operator=(const CBusCom&) = delete;

    static void InitProcessorTypes(CProcessorTypeArray& types) { ::InitProcessorTypes(types); }

    bool Open();
    void Close();
    // text: the message in place of the table's text of the code.
    bool SetError(int code, bool close, LPCWSTR text = nullptr);
    void LogOutput(const CString& text);

    bool SendCommand(BYTE command);
    bool SendUart(BYTE value);
    bool SendProgId();
    bool SendCommandAck(BYTE command);
    void BuildFrame(BYTE* frame, BYTE command, BYTE p1, BYTE p2);
    bool Receive(DWORD timeoutMs, int dropCount);
    BYTE PopByte();
    void PushByte(BYTE value);
    bool WaitForAck();
    // A wrong checksum is error 11 whichever way the page went; the text
    // says whether it was read or written.
    bool WaitForChecksum(BYTE expected, DWORD timeoutMs, bool pageWrite = false);
    bool CheckLogicAddress();
    bool ScanDevices();

    BYTE* GetPageBuffer();
    bool ReadPage(int pageAddress, BYTE* buffer, int memoryBank);
    bool ReadMemory(int pageAddress, BYTE* buffer, int memoryBank);
    bool WritePages(int address, BYTE* data, bool finish, BYTE finishCommand, int pageNumber, int pageCount,
                    bool leaveOs, int memoryBank, bool protectBootloader);
    bool WriteSerialNumber(DWORD value);
    DWORD ReadInfoWord(int index);
    ECU_INFO ReadEcuInfo(ECU_INFO& info);

    bool OpenUart();
    void CloseUart();
    bool WriteUart(BYTE value);

    int GetErrorCode() const { return m_nErrorCode; }
    CString GetErrorText() const { return m_strErrorText; }
    const ECU_INFO& GetLastEcuInfo() const { return m_LastEcuInfo; }
    static CString GetErrorTextOf(int code);
    // Answers that came for an earlier question and were dropped, since
    // the link was constructed.
    int GetDroppedAnswers() const { return m_nDroppedAnswers; }
    // Bit i set: information word i got no matching answer in the last
    // ReadEcuInfo (its field holds what the word's -1 gives).
    DWORD GetFailedInfoWords() const { return m_nFailedInfoWords; }
    // A question of the last information read, or the write access of the
    // first page of the last page transfer, got one answer more than it
    // was asked: a second unit answers at the ProgID.
    bool AnsweredTwice() const { return m_bAnsweredTwice; }

    // Set by callers before they use the link (see the members below).
    CCanComunication* m_pCallerCan;      // when set, used instead of the application's adapter
    const CONFIG* m_pCallerConfig;       // when set, used instead of the active project's
    int m_nTargetProgId;                 // -1: none; otherwise replaces the node in the identifiers
    int m_nTargetProgId2;                // the copy Open reads; callers set both
    CNoxArray<BYTE, BYTE>* m_pScanList;  // receives the nodes the scan finds
    PROTOCOL m_Protocol;

    // The application's side: its adapter, settings store ("UART_Timing",
    // "UART_Port"), project configuration and output; used when no
    // caller's adapter is set.
    CCanComunication* m_pAppCan;
    CQorAppSettings* m_pAppSettings;
    const CONFIG* m_pActiveConfig;
    // Without m_pActiveConfig, asked at every Open for the configuration of
    // the project active at that moment: the application's projects are
    // opened, activated and closed while the link lives.
    std::function<const CONFIG*()> m_ActiveConfigSource;
    IOutputSink* m_pOutput;
    bool m_bWindowShown;
    int m_nUartPort; // serial port without a settings store

protected:
    // What the next Receive takes as the answer: a single byte (command 0),
    // or a frame whose header carries the command and, where given (0 or
    // more), the request code or address bytes 2 and 3.
    struct EXPECTED
    {
        BYTE command = 0;
        int p1 = -1;
        int p2 = -1;
    };
    // A question sent to the unit whose answer frame carries a header
    // ('1' with its address, '8' with its request code).
    struct QUESTION
    {
        BYTE command = 0;
        BYTE p1 = 0;
        BYTE p2 = 0;
        int serial = 0;     // the question it belongs to; resends share it
        DWORD answerId = 0; // only that unit's frames answer it
        DWORD tick = 0;
        bool pending = false; // its answer has not come yet
    };
    enum ANSWERMATCH
    {
        ANSWER_TAKEN,
        ANSWER_DROPPED, // belongs to an earlier question
        ANSWER_WRONG,   // belongs to no question
    };

    // The adapter's side of the link; tests play the unit here.
    virtual bool I_SendToAdapter(CCanComunication::CanMessage& frame);
    virtual bool I_TakeFromAdapter(CCanComunication::CanMessage& frame);

    void I_Expect(BYTE command, int p1 = -1, int p2 = -1);
    void I_Asked(BYTE command, BYTE p1, BYTE p2, bool newQuestion);
    int I_MatchAnswer(const CCanComunication::CanMessage& frame);
    bool I_AskedBefore(BYTE command, BYTE p1, BYTE p2, bool matchP2);
    void I_DrainAdapter();
    bool I_TakeLineByte(BYTE& value);
    // Over the serial line: drops what the line has brought, and with a
    // quiet time what comes on until the line has been quiet that long.
    void I_DropLine(DWORD quietMs);
    void I_SendFrame(BYTE command, BYTE p1, BYTE p2, bool& sent);
    bool I_ReceiveBytes(int count, DWORD timeoutMs, int dropCount);
    BYTE I_FinishingCommand(int fullAddress, int pageAddress);
    bool I_OpenPageAccess(int pageAddress, BYTE access, int accessError, DWORD pauseBeforeAccess);
    bool I_ReadInfoValue(BYTE code, BYTE subIndex, DWORD& value);
    bool I_AskInfo(BYTE code, BYTE subIndex, DWORD& value, bool& wrong);
    // Takes what answers come within ms while nothing is awaited, marking
    // second answers.
    void I_ListenForSecondAnswers(DWORD ms);
    // Whether a single-byte answer comes within ms while none is awaited.
    bool I_SecondSingleAnswer(DWORD ms);

    CCanComunication* m_pCan;
    CProcessorTypeArray m_ProcessorTypes;
    BYTE* m_pPageBuffer;
    int m_nPageBufferSize;
    BYTE m_nNode;
    BYTE m_nLastCommand;
    BYTE m_nCommandMode;
    BYTE m_Frame[8];
    BYTE m_nLastByte;
    DWORD m_nAnswerTimeout;
    int m_nParamCounter;
    int m_nProcessorType;
    BYTE m_nTarget;
    int m_nErrorCode;
    int m_nMemoryProcessor;
    CQorAppSettings* m_pSettings;
    const CONFIG* m_pConfig;
    CCanComunication::CanMessage m_LastAnswer;
    CCanComunication::CanMessage m_TxMessage;
    CNoxRingBuffer<BYTE> m_Ring;
    WORD m_nSetAddress;
    DWORD m_nAnswerId;
    bool m_bUartMode;
    bool m_bLogging;
    CString m_strErrorText;
    CNoxSerialPort m_Serial;
    // How long a page read waits for each byte after its first; an answer
    // that has begun gets as long for its rest.
    enum { NEXT_BYTE_MS = 200 };
    // How long an information answer is awaited before the question is
    // asked again.
    enum { INFO_ANSWER_MS = 50 };
    ECU_INFO m_LastEcuInfo;
    // Answer matching: what the current step waits for, the recent
    // questions, the answers dropped, and whether the last Receive stopped
    // at an answer of no question.
    EXPECTED m_Expected;
    enum { QUESTION_MEMORY = 256 };
    QUESTION m_Questions[QUESTION_MEMORY];
    int m_nQuestionCount;
    int m_nQuestionSerial;
    int m_nDroppedAnswers;
    bool m_bWrongAnswer;
    bool m_bInfoWrong;
    DWORD m_nFailedInfoWords;
    bool m_bAnsweredTwice;
    // Bytes read from the serial line that no step has taken yet.
    std::deque<BYTE> m_Line;
};
