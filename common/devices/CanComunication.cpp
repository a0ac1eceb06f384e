/*
 * Opens one of five CAN adapter kinds, sends frames through it and queues received ones, picking
 * the routine for the kind by a switch on m_eAdapter. Open runs the kind's opener and, when that
 * fails, cleans up through Close, so both ways out release the adapter, the receive thread and the
 * library in the same order. Send reopens a dropped adapter through I_Reopen before giving up.
 * Received frames enter m_Fifo through I_AddReceived and leave through GetReceivedMessage, both
 * under m_csFifo; m_csPoll is held around each poll made by PollReceivedMessages.
 */
#include "CanComunication.h"
#include <string.h>

namespace {

// Selectable names of the kinds 1 to 5, exact and case-sensitive.
const LPCWSTR kAdapterNames[] = {L"PEAK PCan USB", L"Ginko VTG203 B", L"UART Converter", L"PV-Linkpod CAN",
                                 L"PV-Linkpod UART"};

// Indexed by ErrorCode, so the order must follow the enum: ERR_BAUDRATE is 5 and picks the baud
// rate text. I_Error fills in [A1] and [A2].
const LPCWSTR kErrorTexts[] = {
    L"",
    L"Failed to load the DLL \"[A1]\"\nErrorCode: [A2]\n\nMaybe you need to install the driver.",
    L"Failed to access one or more interface functions in the DLL \"[A1]\"",
    L"The requested Device [A1] is not present or not accessible",
    L"The requested Device [A1] cannot be opened",
    L"The requested Device [A1] does not support a Baud rate of [A2] KBit",
    L"The requested Device [A1] failed to initilaized",
    L"The requested Device [A1] failed to set the filter",
    L"The requested Device [A1] failed to initialize CAN",
    L"The requested Device [A1] failed to start CAN",
};

} // namespace

CCanComunication::CanMessage::CanMessage() : Remote(0), Extended(0), Id(0), Length(8), TimeStamp(0)
{
    memset(Data, 0, sizeof(Data));
}

// Copies all 8 bytes whatever Length says and leaves Length alone; the caller sets Length and
// zeroes the unused bytes.
void CCanComunication::CanMessage::SetData(const BYTE data[8])
{
    memcpy(Data, data, sizeof(Data));
}

CCanComunication::CanStatus::CanStatus()
{
    // Clears the whole object in one go, which works only while the struct holds plain data and no
    // virtual functions.
    memset(this, 0, sizeof(*this));
}

CCanComunication::_INIT_CONFIG_EX::_INIT_CONFIG_EX()
    : Prescaler(1), SJW(1), BS1(1), BS2(1), Mode(0), ABOM(0), NART(1), RFLM(0), TXFP(1), Relay(0), Reserved(0)
{
}

CCanComunication::_VCI_FILTER_CONFIG::_VCI_FILTER_CONFIG()
    : Enable(1), FilterIndex(0), FilterMode(0), ExtFrame(0), IdStdExt(0), IdIDE(0), IdRTR(0), MaskStdExt(0),
      MaskIDE(0), MaskRTR(0), Reserved(0)
{
}

CCanComunication::CCanComunication(CString libraryPath)
    : m_pCallback(nullptr), m_pCallbackUser(nullptr), m_hLibrary(nullptr), m_eAdapter(CAN_ADAPTER_NONE), m_nBaud(250),
      m_bRun(false), m_bOpen(false), m_bCallbackDisabled(false), m_bSerialOpen(false), m_bLost(false),
      m_bAdapterGone(false), m_hThread(nullptr),
      m_nUartPort(1), m_nUartBaud(9600), m_nUartDataBits(8), m_nUartStopBits(1), m_nUartTimeout(2000)
{
    // The locks come first because I_Reset already enters m_csFifo.
    InitializeCriticalSection(&m_csFifo);
    InitializeCriticalSection(&m_csPoll);
    I_Reset();
    SetLibraryPath(libraryPath);
}

CCanComunication::~CCanComunication()
{
    // Close still uses m_csFifo and ends the receive thread, so it must run before the locks are
    // deleted.
    Close();
    DeleteCriticalSection(&m_csPoll);
    DeleteCriticalSection(&m_csFifo);
}

void CCanComunication::SetLibraryPath(CString directory)
{
    // I_LoadLibrary appends the file name directly, so "C:\Can" becomes "C:\Can\". An empty path
    // stays empty and leaves the search to Windows.
    if (!directory.IsEmpty() && directory[directory.GetLength() - 1] != L'\\')
        directory += L'\\';
    m_strLibraryPath = directory;
}

void CCanComunication::SetUartSettings(int port, int baud, int dataBits, int stopBits, int timeoutMs)
{
    m_nUartPort = port;
    m_nUartBaud = baud;
    m_nUartDataBits = dataBits;
    m_nUartStopBits = stopBits;
    m_nUartTimeout = timeoutMs;
}

void CCanComunication::SetReceiverCallback(ReceiveCallback callback, void* user)
{
    m_pCallback = callback;
    m_pCallbackUser = user;
    // Setting a callback also enables it again, undoing an earlier EnableCallback(false).
    m_bCallbackDisabled = false;
}

void CCanComunication::EnableCallback(bool enable)
{
    // Set before the wait below, so that a poll starting after the wait already finds the callback
    // disabled.
    m_bCallbackDisabled = !enable;
    if (!enable) {
        // A receive-thread poll (and its callback) under way ends before the
        // owner goes on to poll for itself.
        EnterCriticalSection(&m_csPoll);
        LeaveCriticalSection(&m_csPoll);
    }
}

bool CCanComunication::Open(CAN_ADAPTER kind)
{
    // A second Open is refused and leaves the current connection as it is; Close has to come
    // first.
    if (m_bOpen)
        return false;
    m_eAdapter = kind;
    bool ok = false;
    switch (kind) {
    case PCAN_USB:
        ok = I_OpenPCan();
        break;
    case GINKGO_VTG203B:
        ok = I_OpenGinko();
        break;
    case UART_CONVERTER:
        ok = I_OpenUConv();
        break;
    case LINKPOD_CAN:
        ok = I_OpenPEVRIN_CAN();
        break;
    case LINKPOD_UART:
        ok = I_OpenPEVRIN_UART();
        break;
    default:
        break;
    }
    if (ok) {
        m_bOpen = true;
        return true;
    }
    // Undo what the attempt acquired.
    m_bOpen = true;
    Close();
    return false;
}

// Ends the connection and drops frames not yet fetched. Path, baud rate, UART settings and
// callback survive, so a later Open can use them again.
void CCanComunication::Close()
{
    if (m_bOpen) {
        // The kind's own close routine runs first, while m_eAdapter, the library and its entry
        // points are still in place; I_Reset wipes them all.
        switch (m_eAdapter) {
        case PCAN_USB:
            I_ClosePCan();
            break;
        case GINKGO_VTG203B:
            I_CloseGinko();
            break;
        case UART_CONVERTER:
            I_CloseUConv();
            break;
        case LINKPOD_CAN:
        case LINKPOD_UART:
            I_CloseUART();
            break;
        default:
            break;
        }
        // The thread may be running code of the library, so it is waited for before the library is
        // unloaded.
        I_WaitReceiveThread();
        if (m_hLibrary) {
            FreeLibrary(m_hLibrary);
            m_hLibrary = nullptr;
        }
        I_Reset();
        m_bOpen = false;
    }
    m_bLost = false;
    m_eAdapter = CAN_ADAPTER_NONE;
}

bool CCanComunication::Send(CanMessage& frame)
{
    if (!m_bOpen)
        return false;
    // A USB adapter that was pulled out and plugged in again, or whose bus
    // went away and came back, keeps refusing until its channel is set up
    // anew: that is done here, so that the user need not choose it again.
    if (m_bLost && !I_Reopen())
        return false;
    // Cleared so that only the attempt below can ask for a reopen. A refusal for another reason,
    // such as a full queue, returns false without one.
    m_bAdapterGone = false;
    if (I_SendByKind(frame))
        return true;
    if (!m_bAdapterGone || !I_Reopen())
        return false;
    // One retry on the fresh channel; its result is final for this call.
    return I_SendByKind(frame);
}

bool CCanComunication::I_Reopen()
{
    // Saved because Close resets m_eAdapter to CAN_ADAPTER_NONE.
    const CAN_ADAPTER kind = m_eAdapter;
    Close();
    if (Open(kind))
        return true;
    // The choice stands; the library is unloaded and nothing is polled
    // until a later send finds the adapter back.
    m_eAdapter = kind;
    // Open together with lost is the waiting state: Send passes its open check and then tries
    // I_Reopen first.
    m_bOpen = true;
    m_bLost = true;
    return false;
}

bool CCanComunication::I_SendByKind(CanMessage& frame)
{
    switch (m_eAdapter) {
    case PCAN_USB:
        return I_SendPCan(frame);
    case GINKGO_VTG203B:
        return I_SendGinko(frame);
    case UART_CONVERTER:
        return I_SendUConv(frame);
    case LINKPOD_CAN:
    case LINKPOD_UART:
        return I_SendPEVRIN_CAN(frame);
    default:
        return false;
    }
}

// Fetches what the adapter holds and returns the number of queued frames. The Linkpod kinds have
// no poll routine here, so for them, as when closed, only the queue is counted.
int CCanComunication::PollReceivedMessages()
{
    if (m_bOpen) {
        EnterCriticalSection(&m_csPoll);
        switch (m_eAdapter) {
        case PCAN_USB:
            I_PollPCan();
            break;
        case GINKGO_VTG203B:
            I_PollGinko();
            break;
        case UART_CONVERTER:
            I_PollUConv();
            break;
        default:
            break;
        }
        LeaveCriticalSection(&m_csPoll);
    }
    return GetReceivedCount();
}

// Takes the oldest frame. On an empty queue it returns a default frame (Id 0, Length 8, zero data)
// that looks like a real one, so check the count first.
CCanComunication::CanMessage CCanComunication::GetReceivedMessage()
{
    CanMessage frame;
    EnterCriticalSection(&m_csFifo);
    if (m_Fifo.GetSize() > 0) {
        frame = m_Fifo[0];
        m_Fifo.RemoveAt(0);
    }
    LeaveCriticalSection(&m_csFifo);
    return frame;
}

int CCanComunication::GetReceivedCount()
{
    EnterCriticalSection(&m_csFifo);
    int n = m_Fifo.GetSize();
    LeaveCriticalSection(&m_csFifo);
    return n;
}

// An all-zero status also comes back when nothing is open or the kind has no status routine.
CCanComunication::CanStatus CCanComunication::GetCanStatus()
{
    if (m_bOpen) {
        if (m_eAdapter == PCAN_USB)
            return I_GetStatusPCan();
        if (m_eAdapter == GINKGO_VTG203B)
            return I_GetStatusGinko();
    }
    return CanStatus();
}

CString CCanComunication::GetLastErrorText(bool clear)
{
    CString text = m_strLastError;
    if (clear)
        m_strLastError.Empty();
    return text;
}

void CCanComunication::GetSupportedDevices(CStringArray& names)
{
    names.RemoveAll();
    // Only the first three names are offered, though GetAdapter recognises all five.
    for (int i = 0; i < 3; ++i)
        names.Add(kAdapterNames[i]);
}

CCanComunication::CAN_ADAPTER CCanComunication::GetAdapter(CString name)
{
    for (int i = 0; i < 5; ++i)
        if (name == kAdapterNames[i])
            return (CAN_ADAPTER)(i + 1);
    return CAN_ADAPTER_NONE;
}

// Returns true only for ERR_NONE, so a caller can end with "return I_Error(...)". ERR_NONE leaves
// the earlier text standing.
bool CCanComunication::I_Error(ErrorCode code, CString a1, CString a2)
{
    if (code == ERR_NONE)
        return true;
    if (code >= ERR_LOAD_DLL && code <= ERR_START_CAN) {
        // The system error code replaces whatever a2 was passed, and must be read before another
        // call changes it.
        if (code == ERR_LOAD_DLL)
            a2.Format(L"%d", (int)GetLastError());
        m_strLastError = kErrorTexts[code];
    }
    m_strLastError.Replace(L"[A1]", a1);
    m_strLastError.Replace(L"[A2]", a2);
    return false;
}

// Forgets the handles and entry points without releasing them, so Close frees the library
// beforehand. m_bOpen and m_bLost are left to the callers.
void CCanComunication::I_Reset()
{
    EnterCriticalSection(&m_csFifo);
    m_Fifo.RemoveAll();
    LeaveCriticalSection(&m_csFifo);
    m_ByteFifo.RemoveAll();
    m_hLibrary = nullptr;
    m_eAdapter = CAN_ADAPTER_NONE;
    m_pVCI_ScanDevice = nullptr;
    m_pVCI_OpenDevice = nullptr;
    m_pVCI_CloseDevice = nullptr;
    m_pVCI_ResetCAN = nullptr;
    m_pVCI_InitCANEx = nullptr;
    m_pVCI_SetFilter = nullptr;
    m_pVCI_InitCAN = nullptr;
    m_pVCI_RegisterReceiveCallback = nullptr;
    m_pVCI_LogoutReceiveCallback = nullptr;
    m_pVCI_StartCAN = nullptr;
    m_pVCI_ReadCANStatus = nullptr;
    m_pVCI_GetReceiveNum = nullptr;
    m_pVCI_Receive = nullptr;
    m_pVCI_Transmit = nullptr;
    m_nPCanChannel = 0;
    m_pCAN_Initialize = nullptr;
    m_pCAN_Uninitialize = nullptr;
    m_pCAN_Reset = nullptr;
    m_pCAN_GetStatus = nullptr;
    m_pCAN_Read = nullptr;
    m_pCAN_Write = nullptr;
    m_pCAN_FilterMessages = nullptr;
    m_pCAN_GetValue = nullptr;
    m_pCAN_SetValue = nullptr;
    m_pCAN_GetErrorText = nullptr;
}

void CCanComunication::I_AddReceived(const CanMessage& frame)
{
    // Frames can arrive on the receive thread or a driver's thread while the owner reads the
    // queue.
    EnterCriticalSection(&m_csFifo);
    m_Fifo.Add(frame);
    LeaveCriticalSection(&m_csFifo);
}

bool CCanComunication::I_LoadLibrary(LPCWSTR fileName, CString& fullPath)
{
    fullPath = m_strLibraryPath + fileName;
    // Lets Windows find further DLLs that the library needs in the same folder. The setting holds
    // for the whole process; nullptr restores the default search order.
    SetDllDirectoryW(m_strLibraryPath.IsEmpty() ? nullptr : m_strLibraryPath.GetString());
    m_hLibrary = LoadLibraryW(fullPath);
    if (!m_hLibrary) {
        DWORD err = GetLastError();
        CString path = fullPath, none;
        SetLastError(err); // I_Error reports the load's own error code
        return I_Error(ERR_LOAD_DLL, path, none);
    }
    return true;
}

bool CCanComunication::I_StartReceiveThread(LPTHREAD_START_ROUTINE routine)
{
    // Raised before the thread exists, so that its loop cannot start out seeing a stop request.
    m_bRun = true;
    m_hThread = CreateThread(nullptr, 0, routine, this, 0, nullptr);
    if (!m_hThread) {
        m_bRun = false;
        return false;
    }
    return true;
}

// Asks the thread to stop and waits for it. The handle is cleared afterwards, so a repeated call,
// or one without a thread, returns at once.
void CCanComunication::I_WaitReceiveThread()
{
    m_bRun = false;
    if (!m_hThread)
        return;
    // The thread sleeps 2 ms between polls, so it leaves its loop at once;
    // the bound only keeps a stuck driver from hanging Close for ever.
    WaitForSingleObject(m_hThread, 5000);
    CloseHandle(m_hThread);
    m_hThread = nullptr;
}
