// The two USB-CAN adapters driven through their makers' libraries.
#include "CanComunication.h"
#include <string.h>
#include <vector>

namespace {

// The device names that I_Error puts into its texts, such as "The requested Device PEAK PCan
// cannot be opened". The tests compare those texts letter for letter, so a changed name changes
// them too.
const LPCWSTR kPCanDevice = L"PEAK PCan";
const LPCWSTR kGinkoDevice = L"GinkoVGT203B";

// PCAN-Basic values the adapter class relies on.
const DWORD PCAN_ERROR_OK = 0x00;
const DWORD PCAN_ERROR_BUSHEAVY = 0x08;
const DWORD PCAN_ERROR_BUSOFF = 0x10;
// Results that speak of the bus or the queues, not of the adapter itself:
// the transmit and receive queue bits, the bus states and bus-passive.
const DWORD PCAN_ERROR_BUS_OR_QUEUE = 0xFF | 0x40000;
// The next two are parameter numbers for CAN_SetValue and CAN_GetValue, not status results like
// the values above.
const BYTE PCAN_BUSOFF_AUTORESET = 0x07;
const BYTE PCAN_CHANNEL_CONDITION = 0x0D;
const DWORD PCAN_CHANNEL_AVAILABLE = 1;
const BYTE PCAN_MESSAGE_STANDARD = 0x00;
const BYTE PCAN_MESSAGE_RTR = 0x01;
const BYTE PCAN_MESSAGE_EXTENDED = 0x02;
const BYTE PCAN_TYPE_ISA = 0x01;

// Ginkgo driver: device type 3, device index 0.
const DWORD GINKO_DEVTYPE = 3;
const DWORD GINKO_DEVINDEX = 0;

struct PCanRate
{
    int kbit;
    WORD code; // BTR0 in the high byte, BTR1 in the low byte
};
// The rates are whole kbit, so 47 stands for 47.619. With the controller's 8 MHz clock, 0x001C
// gives a prescaler of 1 and 1 + 13 + 2 = 16 time quanta per bit: 8000 / 16 = 500 kbit. No row
// holds the code 0, which lets I_OpenPCan use 0 for "rate not found".
const PCanRate kPCanRates[] = {{5, 0x7F7F},   {10, 0x672F},  {20, 0x532F},  {33, 0x8B2F},  {47, 0x1414},
                               {50, 0x472F},  {83, 0x852B},  {95, 0xC34E},  {100, 0x432F}, {125, 0x031C},
                               {250, 0x011C}, {500, 0x001C}, {800, 0x0016}, {1000, 0x0014}};

struct GinkoRate
{
    // Whole kbit, matched exactly against m_nBaud. The 666 row really gives 36000 / (6 x 9) =
    // 666.67, so a caller has to ask for 666, not 667.
    int kbit;
    WORD prescaler;
    BYTE sjw, bs1, bs2;
};
// Each row gives rate = 36 MHz / (prescaler x (SJW + BS1 + BS2)).
const GinkoRate kGinkoRates[] = {
    {20, 225, 1, 6, 1},  {30, 150, 1, 6, 1},  {40, 100, 1, 7, 1}, {50, 90, 1, 6, 1},  {60, 75, 1, 6, 1},
    {75, 60, 1, 6, 1},   {80, 75, 1, 4, 1},   {90, 50, 1, 6, 1},  {100, 45, 1, 6, 1}, {120, 20, 1, 12, 2},
    {125, 36, 1, 6, 1},  {144, 50, 1, 3, 1},  {150, 30, 1, 6, 1}, {160, 15, 1, 12, 2}, {200, 10, 1, 15, 2},
    {225, 20, 1, 6, 1},  {250, 18, 1, 6, 1},  {300, 15, 1, 6, 1}, {400, 10, 1, 7, 1}, {500, 12, 1, 4, 1},
    {600, 12, 1, 3, 1},  {666, 6, 1, 7, 1},   {800, 3, 1, 10, 4}, {900, 5, 1, 5, 2},  {1000, 9, 1, 2, 1}};

// The driver's receive callback brings no user pointer, so the object it serves is kept here, one
// for the whole process. The adapter opened last takes the place. It is atomic because a driver
// thread reads it while another thread opens or closes.
std::atomic<CCanComunication*>& GinkoAdapter()
{
    static std::atomic<CCanComunication*> adapter{nullptr};
    return adapter;
}

template <class F>
bool Bind(HMODULE library, const char* name, F& entry)
{
    // FARPROC to the entry's own type: one function pointer to another.
    entry = reinterpret_cast<F>(GetProcAddress(library, name));
    // A missing export leaves the entry null, and callers test the pointer before they use it.
    return entry != nullptr;
}

CString IntText(int value)
{
    CString s;
    s.Format(L"%d", value);
    return s;
}

} // namespace

// ---------------------------------------------------------------- PCAN-Basic

bool CCanComunication::I_OpenPCan()
{
    // The receive thread reads the channel and the CAN_Read pointer, so it has to be finished
    // before the code below replaces either of them.
    I_WaitReceiveThread();
    CString path;
    if (!I_LoadLibrary(L"PCANBasic.dll", path))
        return false;
    // With &= every Bind call runs even after one has failed, so each pointer is set from this
    // library or to null, and none keeps an older value.
    bool bound = true;
    bound &= Bind(m_hLibrary, "CAN_Initialize", m_pCAN_Initialize);
    bound &= Bind(m_hLibrary, "CAN_Uninitialize", m_pCAN_Uninitialize);
    bound &= Bind(m_hLibrary, "CAN_Reset", m_pCAN_Reset);
    bound &= Bind(m_hLibrary, "CAN_GetStatus", m_pCAN_GetStatus);
    bound &= Bind(m_hLibrary, "CAN_Read", m_pCAN_Read);
    bound &= Bind(m_hLibrary, "CAN_Write", m_pCAN_Write);
    bound &= Bind(m_hLibrary, "CAN_FilterMessages", m_pCAN_FilterMessages);
    bound &= Bind(m_hLibrary, "CAN_GetValue", m_pCAN_GetValue);
    bound &= Bind(m_hLibrary, "CAN_SetValue", m_pCAN_SetValue);
    bound &= Bind(m_hLibrary, "CAN_GetErrorText", m_pCAN_GetErrorText);
    if (!bound) {
        // Nothing was initialised: a partly bound library is not driven.
        m_pCAN_Uninitialize = nullptr;
        return I_Error(ERR_DLL_FUNCTIONS, path, CString());
    }

    // Tries the handles 0x51 to 0x58 and takes the first that reports itself available. If 0x51
    // and 0x52 are in use and 0x53 is free, the loop ends with 0x53. The value 0 serves both as
    // the loop's "still searching" and as "none found" below.
    m_nPCanChannel = 0;
    for (int n = 1; n <= 8 && !m_nPCanChannel; ++n) {
        DWORD condition = 0;
        if (m_pCAN_GetValue((WORD)(0x50 + n), PCAN_CHANNEL_CONDITION, &condition, sizeof(condition)) ==
                PCAN_ERROR_OK &&
            condition == PCAN_CHANNEL_AVAILABLE)
            m_nPCanChannel = (BYTE)(0x50 + n);
    }
    // This way out sets no error text, unlike the others. Clearing CAN_Uninitialize keeps
    // I_ClosePCan from releasing a channel that was never initialised; the two failures below do
    // the same for the same reason.
    if (!m_nPCanChannel) {
        m_pCAN_Uninitialize = nullptr;
        return false;
    }

    WORD code = 0;
    for (const PCanRate& r : kPCanRates)
        if (r.kbit == m_nBaud)
            code = r.code;
    if (!code) {
        m_pCAN_Uninitialize = nullptr;
        return I_Error(ERR_BAUDRATE, kPCanDevice, IntText(m_nBaud));
    }
    if (m_pCAN_Initialize(m_nPCanChannel, code, PCAN_TYPE_ISA, 0x100, 3) != PCAN_ERROR_OK) {
        m_pCAN_Uninitialize = nullptr;
        return I_Error(ERR_INITIALIZE, kPCanDevice, CString());
    }
    // With this set, the driver resets the controller by itself after a bus-off. The result is not
    // looked at, so the open does not depend on it.
    DWORD autoReset = 1;
    m_pCAN_SetValue(m_nPCanChannel, PCAN_BUSOFF_AUTORESET, &autoReset, sizeof(autoReset));
    // Started last, since the thread reads from the channel at once. Without a callback no thread
    // runs, and frames arrive only when someone polls.
    if (m_pCallback)
        I_StartReceiveThread(PCanReceiveThread);
    return true;
}

void CCanComunication::I_ClosePCan()
{
    // The thread goes first: it would otherwise go on reading from a channel that is being
    // released.
    I_WaitReceiveThread();
    if (m_pCAN_Uninitialize)
        m_pCAN_Uninitialize(m_nPCanChannel);
}

// Empties the driver's queue into the received list. The loop ends at the first result other than
// OK, which an empty queue gives as well. True means that at least one frame was added, and
// PCanReceiveThread calls the callback only then.
bool CCanComunication::I_PollPCan()
{
    if (!m_pCAN_Read)
        return false;
    bool added = false;
    tagPEAKTPCANMsg msg;
    tagPEAKTPCANTimestamp stamp;
    for (;;) {
        // Cleared on each turn, so that no bytes of the frame before show up behind a shorter one.
        memset(&msg, 0, sizeof(msg));
        memset(&stamp, 0, sizeof(stamp));
        if (m_pCAN_Read(m_nPCanChannel, &msg, &stamp) != PCAN_ERROR_OK)
            break;
        CanMessage frame;
        frame.Remote = (msg.MSGTYPE & PCAN_MESSAGE_RTR) ? 1 : 0;
        frame.Extended = (msg.MSGTYPE & PCAN_MESSAGE_EXTENDED) ? 1 : 0;
        frame.Id = msg.ID;
        // A frame holds 8 data bytes, so a larger length code is cut: 15 becomes 8.
        frame.Length = msg.LEN > 8 ? 8 : msg.LEN;
        frame.SetData(msg.DATA);
        frame.TimeStamp = stamp.millis;
        I_AddReceived(frame);
        added = true;
    }
    return added;
}

bool CCanComunication::I_SendPCan(CanMessage& frame)
{
    if (!m_pCAN_Write)
        return false;
    tagPEAKTPCANMsg msg;
    memset(&msg, 0, sizeof(msg));
    msg.MSGTYPE = frame.Extended ? PCAN_MESSAGE_EXTENDED : PCAN_MESSAGE_STANDARD;
    msg.ID = frame.Id;
    // Held to 0 to 8: -1 becomes 0 and 12 becomes 8. The copy below takes all 8 bytes whatever the
    // length says.
    msg.LEN = (BYTE)(frame.Length < 0 ? 0 : frame.Length > 8 ? 8 : frame.Length);
    memcpy(msg.DATA, frame.Data, 8);
    // Two answers come from one result. 0x10 (bus off) lies within the mask 0x400FF, so the send
    // fails but the adapter counts as present. 0x200 lies outside it, so m_bAdapterGone is set as
    // well. This method never clears that flag.
    const DWORD result = m_pCAN_Write(m_nPCanChannel, &msg);
    // An adapter pulled out answers with a hardware or channel error.
    if ((result & ~PCAN_ERROR_BUS_OR_QUEUE) != 0)
        m_bAdapterGone = true;
    return result == PCAN_ERROR_OK;
}

CCanComunication::CanStatus CCanComunication::I_GetStatusPCan()
{
    // Goes back as constructed when the library is not bound. Otherwise only BusOff and BusHeavy
    // are filled in from this adapter.
    CanStatus status;
    if (!m_pCAN_GetStatus)
        return status;
    DWORD result = m_pCAN_GetStatus(m_nPCanChannel);
    status.BusOff = result == PCAN_ERROR_BUSOFF ? 1 : 0;
    status.BusHeavy = result == PCAN_ERROR_BUSHEAVY ? 1 : 0;
    return status;
}

// Polls until m_bRun goes false. The callback runs on this thread and inside m_csPoll, once per
// batch of frames, not once per frame. It must not wait for another thread that needs the same
// lock.
DWORD WINAPI CCanComunication::PCanReceiveThread(LPVOID adapter)
{
    CCanComunication* self = static_cast<CCanComunication*>(adapter);
    while (self->m_bRun) {
        EnterCriticalSection(&self->m_csPoll);
        // The order matters: while callbacks are disabled nothing is polled, so the frames stay in
        // the driver's queue.
        if (!self->m_bCallbackDisabled && self->I_PollPCan() && self->m_pCallback)
            self->m_pCallback(self, self->m_pCallbackUser);
        LeaveCriticalSection(&self->m_csPoll);
        // The pause lies outside the lock, which gives other threads a chance to take m_csPoll.
        Sleep(2);
    }
    return 0;
}

// ------------------------------------------------------------------- Ginkgo

bool CCanComunication::I_OpenGinko()
{
    CString path;
    if (!I_LoadLibrary(L"Ginkgo_Driver.dll", path))
        return false;
    bool bound = true;
    bound &= Bind(m_hLibrary, "VCI_ScanDevice", m_pVCI_ScanDevice);
    bound &= Bind(m_hLibrary, "VCI_OpenDevice", m_pVCI_OpenDevice);
    bound &= Bind(m_hLibrary, "VCI_CloseDevice", m_pVCI_CloseDevice);
    bound &= Bind(m_hLibrary, "VCI_ResetCAN", m_pVCI_ResetCAN);
    bound &= Bind(m_hLibrary, "VCI_InitCANEx", m_pVCI_InitCANEx);
    bound &= Bind(m_hLibrary, "VCI_SetFilter", m_pVCI_SetFilter);
    Bind(m_hLibrary, "VCI_InitCAN", m_pVCI_InitCAN); // bound, never called, not required
    bound &= Bind(m_hLibrary, "VCI_RegisterReceiveCallback", m_pVCI_RegisterReceiveCallback);
    bound &= Bind(m_hLibrary, "VCI_LogoutReceiveCallback", m_pVCI_LogoutReceiveCallback);
    bound &= Bind(m_hLibrary, "VCI_StartCAN", m_pVCI_StartCAN);
    bound &= Bind(m_hLibrary, "VCI_ReadCANStatus", m_pVCI_ReadCANStatus);
    bound &= Bind(m_hLibrary, "VCI_GetReceiveNum", m_pVCI_GetReceiveNum);
    bound &= Bind(m_hLibrary, "VCI_Receive", m_pVCI_Receive);
    bound &= Bind(m_hLibrary, "VCI_Transmit", m_pVCI_Transmit);
    if (!bound) {
        // Nothing was opened: the close calls stay away from the library.
        m_pVCI_LogoutReceiveCallback = nullptr;
        m_pVCI_ResetCAN = nullptr;
        m_pVCI_CloseDevice = nullptr;
        return I_Error(ERR_DLL_FUNCTIONS, path, CString());
    }
    // The scan gives the number of devices found; zero or less ends the open here.
    if (m_pVCI_ScanDevice(1) <= 0)
        return I_Error(ERR_DEVICE_NOT_PRESENT, kGinkoDevice, CString());
    // Failures from here on leave the close pointers set, so that I_CloseGinko can still reset and
    // close the opened device.
    if (m_pVCI_OpenDevice(GINKO_DEVTYPE, GINKO_DEVINDEX, 0) == 0)
        return I_Error(ERR_DEVICE_OPEN, kGinkoDevice, CString());

    _INIT_CONFIG_EX config;
    const GinkoRate* rate = nullptr;
    for (const GinkoRate& r : kGinkoRates)
        if (r.kbit == m_nBaud)
            rate = &r;
    // The rate is checked only after the device is open, so a missing device is reported before an
    // unsupported rate.
    if (!rate)
        return I_Error(ERR_BAUDRATE, kGinkoDevice, IntText(m_nBaud));
    config.Prescaler = rate->prescaler;
    config.SJW = rate->sjw;
    config.BS1 = rate->bs1;
    config.BS2 = rate->bs2;
    // Both channels get the same timing, but only channel 0 is filtered, started, read and written
    // in this class.
    if (m_pVCI_InitCANEx(GINKO_DEVTYPE, GINKO_DEVINDEX, 0, &config) == 0 ||
        m_pVCI_InitCANEx(GINKO_DEVTYPE, GINKO_DEVINDEX, 1, &config) == 0)
        return I_Error(ERR_INITIALIZE, kGinkoDevice, CString());
    // Sets up all fourteen filter banks, 0 to 13, on channel 0. A single refusal fails the open.
    for (BYTE bank = 0; bank <= 13; ++bank) {
        _VCI_FILTER_CONFIG filter;
        filter.FilterIndex = bank;
        if (m_pVCI_SetFilter(GINKO_DEVTYPE, GINKO_DEVINDEX, 0, &filter) == 0)
            return I_Error(ERR_FILTER, kGinkoDevice, CString());
    }
    // Must come before the registration and the start: a notification that finds no object here
    // returns without fetching its frames.
    GinkoAdapter() = this;
    if (m_pCallback)
        m_pVCI_RegisterReceiveCallback(GINKO_DEVINDEX, I_GINKO_DataCallback);
    if (m_pVCI_StartCAN(GINKO_DEVTYPE, GINKO_DEVINDEX, 0) == 0)
        return I_Error(ERR_START_CAN, kGinkoDevice, CString());
    return true;
}

void CCanComunication::I_CloseGinko()
{
    if (!m_hLibrary)
        return;
    // The notification is logged out first, so that no driver thread still
    // reaches this object while the device closes.
    if (m_pVCI_LogoutReceiveCallback)
        m_pVCI_LogoutReceiveCallback(GINKO_DEVINDEX);
    if (m_pVCI_ResetCAN)
        m_pVCI_ResetCAN(GINKO_DEVTYPE, GINKO_DEVINDEX, 0);
    if (m_pVCI_CloseDevice)
        m_pVCI_CloseDevice(GINKO_DEVTYPE, GINKO_DEVINDEX);
    // compare_exchange_strong writes the current value into its first argument when the two
    // differ, so it needs a variable of its own. The place is emptied only if it still holds this
    // object: when B was opened after A, closing A leaves B in it.
    CCanComunication* self = this;
    GinkoAdapter().compare_exchange_strong(self, nullptr);
}

bool CCanComunication::I_PollGinko()
{
    if (!m_pVCI_GetReceiveNum || !m_pVCI_Receive)
        return false;
    // The count sizes the buffer. Anything above 0x100000 is not believed: 0xFFFFFFFF would
    // otherwise ask for more than four billion records.
    DWORD n = m_pVCI_GetReceiveNum(GINKO_DEVTYPE, GINKO_DEVINDEX, 0);
    if (n == 0 || n > 0x100000)
        return false;
    std::vector<_VCI_CAN_OBJ> buffer(n);
    memset(buffer.data(), 0, n * sizeof(_VCI_CAN_OBJ));
    DWORD k = m_pVCI_Receive(GINKO_DEVTYPE, GINKO_DEVINDEX, 0, buffer.data(), n, -1);
    // Keeps the loop inside the buffer whatever number the driver returns.
    if (k > n)
        k = n;
    for (DWORD i = 0; i < k; ++i) {
        const _VCI_CAN_OBJ& o = buffer[i];
        CanMessage frame;
        frame.Remote = o.RemoteFlag ? 1 : 0;
        frame.Extended = o.ExternFlag ? 1 : 0;
        frame.Id = o.ID;
        frame.Length = o.DataLen > 8 ? 8 : o.DataLen;
        frame.SetData(o.Data);
        // Integer division drops the remainder: 12345 becomes 1234.
        frame.TimeStamp = o.TimeStamp / 10;
        I_AddReceived(frame);
    }
    return true;
}

bool CCanComunication::I_SendGinko(CanMessage& frame)
{
    if (!m_pVCI_Transmit)
        return false;
    _VCI_CAN_OBJ o;
    memset(&o, 0, sizeof(o));
    o.ID = frame.Id;
    o.RemoteFlag = frame.Remote ? 1 : 0;
    o.ExternFlag = frame.Extended ? 1 : 0;
    o.DataLen = (BYTE)(frame.Length < 0 ? 0 : frame.Length > 8 ? 8 : frame.Length);
    memcpy(o.Data, frame.Data, 8);
    // The driver returns the number of frames sent, so 0 means this one failed. The channel is
    // then reset, but the frame is not sent again; that is left to the caller, who gets false.
    if (m_pVCI_Transmit(GINKO_DEVTYPE, GINKO_DEVINDEX, 0, &o, 1) == 0) {
        if (m_pVCI_ResetCAN)
            m_pVCI_ResetCAN(GINKO_DEVTYPE, GINKO_DEVINDEX, 0);
        return false;
    }
    return true;
}

CCanComunication::CanStatus CCanComunication::I_GetStatusGinko()
{
    CanStatus status;
    _VCI_CAN_STATUS raw;
    memset(&raw, 0, sizeof(raw));
    // A missing entry point or a failed read gives the record as constructed, not a half-filled
    // one.
    if (!m_pVCI_ReadCANStatus || m_pVCI_ReadCANStatus(GINKO_DEVTYPE, GINKO_DEVINDEX, 0, &raw) == 0)
        return status;
    status.RxBufferSize = raw.BufferSize;
    // Example: regESR 0x33 has bits 0 and 1 set, so warning and passive are both 1, and (0x33 >>
    // 4) & 7 = 3 sets AckError. The codes 0 and 7 set none of the six error flags below.
    status.ErrorWarning = (raw.regESR & 0x01) ? 1 : 0;
    status.ErrorPassive = (raw.regESR & 0x02) ? 1 : 0;
    status.LastErrorCode = (raw.regESR >> 4) & 0x07;
    status.StuffError = status.LastErrorCode == 1;
    status.FormError = status.LastErrorCode == 2;
    status.AckError = status.LastErrorCode == 3;
    status.BitRecessiveError = status.LastErrorCode == 4;
    status.BitDominantError = status.LastErrorCode == 5;
    status.CrcError = status.LastErrorCode == 6;
    status.TxStatus = raw.regTSR;
    return status;
}

// Called by the driver, and its three arguments are not used: the object comes from GinkoAdapter
// and the frames from I_PollGinko. The first look at m_bCallbackDisabled avoids waiting for the
// lock.
void __stdcall CCanComunication::I_GINKO_DataCallback(UINT, UINT, UINT)
{
    CCanComunication* self = GinkoAdapter();
    if (!self || self->m_bCallbackDisabled)
        return;
    EnterCriticalSection(&self->m_csPoll);
    // Asked again under the lock, because the flag may have been set while this thread waited. The
    // user's callback then runs whether or not the poll brought any frames.
    if (!self->m_bCallbackDisabled) {
        self->I_PollGinko();
        if (self->m_pCallback)
            self->m_pCallback(self, self->m_pCallbackUser);
    }
    LeaveCriticalSection(&self->m_csPoll);
}
