// Stand-in for the Ginkgo USB-CAN adapter driver: the exports, records and
// results of the published interface as the adapter class uses them, with
// one device (index 0) whose channel 0 joins a socketcand bus (BusLink) when
// it starts.
// Channel 1 can be initialised but carries nothing.
//
// Settings (see BusLink.h for where they come from):
//   GINKGO_DEVICES  the number VCI_ScanDevice reports (default 1)
//   GINKGO_FAILTX   1: every VCI_Transmit fails (default 0)
//   GINKGO_ESR, GINKGO_TSR, GINKGO_RXBUF  what VCI_ReadCANStatus reports
#include "BusLink.h"
#include <string.h>

#pragma pack(push, 4)
// With 4-byte packing the nine single bytes are followed by three bytes of padding, so reserved
// starts at offset 16 and the record is 20 bytes long.
struct INIT_CONFIG_EX
{
    DWORD prescaler;
    BYTE sjw, bs1, bs2, mode, abom, nart, rflm, txfp, relay;
    DWORD reserved;
};
struct FILTER_CONFIG
{
    BYTE enable, bankIndex, mode, frameKind;
    DWORD idCode, ideCode, rtrCode, idMask, ideMask, rtrMask, reserved;
};
// The size is 24 bytes without padding: 8 for id and timeStamp, 5 for the flags and length, 8 for
// data, 3 reserved. VCI_Receive and VCI_Transmit step through caller arrays by this size, so a
// changed field shifts every record after the first.
struct CAN_OBJ
{
    UINT id;
    UINT timeStamp;
    BYTE timeFlag, sendType, remoteFlag, externFlag, dataLen;
    BYTE data[8];
    BYTE reserved[3];
};
struct CAN_STATUS
{
    BYTE errInterrupt, regMode, regStatus, regALCapture, regECCapture, regEWLimit, regRECounter, regTECounter;
    DWORD regESR, regTSR, bufferSize, reserved;
};
struct INIT_CONFIG
{
    DWORD accCode, accMask, reserved;
    BYTE filter, timing0, timing1, mode;
};
#pragma pack(pop)

typedef void(__stdcall* ReceiveCallback)(UINT devIndex, UINT canIndex, UINT len);

static const DWORD DEVTYPE = 3;
static HMODULE g_Self;
// Created by VCI_OpenDevice and deleted by VCI_CloseDevice, so it is non-null exactly while g_Open
// is true.
static BusLink* g_Link;
static bool g_Open;
// Concerns channel 0 only: true once the link is connected, and required for receiving and
// transmitting.
static bool g_Started;
static ReceiveCallback g_Callback;

// The gate of the exports that take a device type. Once it returns true, g_Link may be
// dereferenced without a test of its own.
static bool Device(DWORD type, DWORD index) { return g_Open && type == DEVTYPE && index == 0; }

static void OnFrames(void*, unsigned count)
{
    // The pointer is read once, so the test and the call use the same value even if g_Callback
    // changes in between.
    ReceiveCallback cb = g_Callback;
    if (cb)
        cb(0, 0, count);
}

extern "C" {

__declspec(dllexport) int __stdcall VCI_ScanDevice(BYTE NeedInit)
{
    StandinRecord(g_Self, "VCI_ScanDevice %u", NeedInit);
    return StandinSettingInt(g_Self, "GINKGO_DEVICES", 1);
}

__declspec(dllexport) DWORD __stdcall VCI_OpenDevice(DWORD DevType, DWORD DevIndex, DWORD Reserved)
{
    StandinRecord(g_Self, "VCI_OpenDevice %u %u %u", (unsigned)DevType, (unsigned)DevIndex, (unsigned)Reserved);
    if (DevType != DEVTYPE || DevIndex != 0 || StandinSettingInt(g_Self, "GINKGO_DEVICES", 1) < 1)
        return 0;
    // Opening again succeeds but is not counted: the existing link stays, and a single
    // VCI_CloseDevice ends it.
    if (g_Open)
        return 1;
    // The link is only created here; it joins the bus in VCI_StartCAN.
    g_Link = new BusLink;
    g_Open = true;
    g_Started = false;
    return 1;
}

__declspec(dllexport) DWORD __stdcall VCI_CloseDevice(DWORD DevType, DWORD DevIndex)
{
    StandinRecord(g_Self, "VCI_CloseDevice %u %u", (unsigned)DevType, (unsigned)DevIndex);
    if (!Device(DevType, DevIndex))
        return 0;
    // g_Callback is kept, so after a reopen VCI_StartCAN attaches the same callback to the new
    // link.
    delete g_Link;
    g_Link = nullptr;
    g_Open = false;
    g_Started = false;
    return 1;
}

__declspec(dllexport) DWORD __stdcall VCI_ResetCAN(DWORD DevType, DWORD DevIndex, DWORD CANIndex)
{
    StandinRecord(g_Self, "VCI_ResetCAN %u %u %u", (unsigned)DevType, (unsigned)DevIndex, (unsigned)CANIndex);
    if (!Device(DevType, DevIndex) || CANIndex > 1)
        return 0;
    // g_Started is left as it was, so a running channel keeps running and needs no new
    // VCI_StartCAN.
    if (CANIndex == 0)
        g_Link->Clear();
    return 1;
}


// Checks the configuration but stores none of it, so the timing has no effect on the bus.
// Prescaler 6 with sjw 1, bs1 3 and bs2 2 returns 1; prescaler 0, or three zero segments, returns
// 0. The bytes are added as int, so the sum cannot wrap to zero.
__declspec(dllexport) DWORD __stdcall VCI_InitCANEx(DWORD DevType, DWORD DevIndex, DWORD CANIndex,
                                                    INIT_CONFIG_EX* Config)
{
    // Must come before the record, which reads the fields; a null Config therefore leaves no line
    // in the record.
    if (!Config)
        return 0;
    StandinRecord(g_Self, "VCI_InitCANEx %u %u %u prescaler=%u sjw=%u bs1=%u bs2=%u mode=%u abom=%u nart=%u "
                          "rflm=%u txfp=%u relay=%u",
                  (unsigned)DevType, (unsigned)DevIndex, (unsigned)CANIndex, (unsigned)Config->prescaler,
                  Config->sjw, Config->bs1, Config->bs2, Config->mode, Config->abom, Config->nart, Config->rflm,
                  Config->txfp, Config->relay);
    if (!Device(DevType, DevIndex) || CANIndex > 1)
        return 0;
    // A timing without time quanta cannot run the controller.
    return Config->prescaler != 0 && Config->sjw + Config->bs1 + Config->bs2 != 0 ? 1 : 0;
}

__declspec(dllexport) DWORD __stdcall VCI_SetFilter(DWORD DevType, DWORD DevIndex, DWORD CANIndex,
                                                    FILTER_CONFIG* Filter)
{
    if (!Filter)
        return 0;
    StandinRecord(g_Self, "VCI_SetFilter %u %u %u enable=%u bank=%u mode=%u", (unsigned)DevType,
                  (unsigned)DevIndex, (unsigned)CANIndex, Filter->enable, Filter->bankIndex, Filter->mode);
    // Banks 0 to 13 are accepted. The filter is not stored, so it holds back no frames.
    return Device(DevType, DevIndex) && CANIndex <= 1 && Filter->bankIndex <= 13 ? 1 : 0;
}

#ifndef STANDIN_OMIT_VCI_InitCAN
__declspec(dllexport) DWORD __stdcall VCI_InitCAN(DWORD DevType, DWORD DevIndex, DWORD CANIndex, INIT_CONFIG* Config)
{
    StandinRecord(g_Self, "VCI_InitCAN %u %u %u", (unsigned)DevType, (unsigned)DevIndex, (unsigned)CANIndex);
    return Config && Device(DevType, DevIndex) && CANIndex <= 1 ? 1 : 0;
}
#endif

// Works before the device is open: the callback is then only stored, and VCI_StartCAN attaches it
// later. A null callback detaches the notification.
__declspec(dllexport) DWORD __stdcall VCI_RegisterReceiveCallback(DWORD DevIndex, ReceiveCallback Callback)
{
    StandinRecord(g_Self, "VCI_RegisterReceiveCallback %u", (unsigned)DevIndex);
    if (DevIndex != 0)
        return 0;
    g_Callback = Callback;
    if (g_Link)
        g_Link->SetNotify(Callback ? OnFrames : nullptr, nullptr);
    return 1;
}

__declspec(dllexport) DWORD __stdcall VCI_LogoutReceiveCallback(DWORD DevIndex)
{
    StandinRecord(g_Self, "VCI_LogoutReceiveCallback %u", (unsigned)DevIndex);
    if (DevIndex != 0)
        return 0;
    // Detaching comes before the pointer is cleared, so a notification still running finds its
    // callback intact.
    if (g_Link)
        g_Link->SetNotify(nullptr, nullptr); // waits for a notification under way
    g_Callback = nullptr;
    return 1;
}

__declspec(dllexport) DWORD __stdcall VCI_StartCAN(DWORD DevType, DWORD DevIndex, DWORD CANIndex)
{
    StandinRecord(g_Self, "VCI_StartCAN %u %u %u", (unsigned)DevType, (unsigned)DevIndex, (unsigned)CANIndex);
    if (!Device(DevType, DevIndex) || CANIndex > 1)
        return 0;
    // A repeated start returns 1 without connecting again. If Connect fails, g_Started stays false
    // and the caller can try once more.
    if (CANIndex == 0 && !g_Started) {
        // Channel 0 joins the bus when it starts.
        if (!g_Link->Connect(g_Self))
            return 0;
        // Picks up a callback registered while there was no link to attach it to.
        g_Link->SetNotify(g_Callback ? OnFrames : nullptr, nullptr);
        g_Started = true;
    }
    return 1;
}

__declspec(dllexport) DWORD __stdcall VCI_ReadCANStatus(DWORD DevType, DWORD DevIndex, DWORD CANIndex,
                                                        CAN_STATUS* Status)
{
    if (!Status || !Device(DevType, DevIndex) || CANIndex > 1)
        return 0;
    memset(Status, 0, sizeof(*Status));
    Status->regESR = (DWORD)StandinSettingInt(g_Self, "GINKGO_ESR", 0);
    Status->regTSR = (DWORD)StandinSettingInt(g_Self, "GINKGO_TSR", 0);
    // The real queue length is only the fallback: a set GINKGO_RXBUF replaces it, on both
    // channels. Channel 1 falls back to 0.
    Status->bufferSize = (DWORD)StandinSettingInt(g_Self, "GINKGO_RXBUF", CANIndex == 0 ? (int)g_Link->Waiting() : 0);
    return 1;
}

__declspec(dllexport) DWORD __stdcall VCI_GetReceiveNum(DWORD DevType, DWORD DevIndex, DWORD CANIndex)
{
    if (!Device(DevType, DevIndex) || CANIndex != 0 || !g_Started)
        return 0;
    return g_Link->Waiting();
}

// Never waits: WaitTime is ignored, and the call returns the number of frames copied, 0 when none
// are queued.
__declspec(dllexport) DWORD __stdcall VCI_Receive(DWORD DevType, DWORD DevIndex, DWORD CANIndex, CAN_OBJ* Receive,
                                                  DWORD Len, INT WaitTime)
{
    (void)WaitTime;
    if (!Receive || !Device(DevType, DevIndex) || CANIndex != 0 || !g_Started)
        return 0;
    DWORD n = 0;
    BusFrame f;
    // n is tested first, so a full buffer, or Len 0, takes no further frame off the queue that
    // would then be lost.
    while (n < Len && g_Link->Take(&f, 1) == 1) {
        CAN_OBJ& o = Receive[n++];
        memset(&o, 0, sizeof(o));
        o.id = f.id;
        // For example, 12345 us becomes 123.
        o.timeStamp = f.timeUs / 100; // units of 100 us
        o.timeFlag = 1;
        o.externFlag = f.extended ? 1 : 0;
        o.dataLen = f.length;
        // All eight bytes are copied whatever the length; dataLen tells how many count.
        memcpy(o.data, f.data, 8);
    }
    return n;
}

// Returns how many frames went out, stopping at the first that fails: with Len 3 and a failing
// second frame the result is 1, and the third is not tried.
__declspec(dllexport) DWORD __stdcall VCI_Transmit(DWORD DevType, DWORD DevIndex, DWORD CANIndex, CAN_OBJ* Send,
                                                   DWORD Len)
{
    if (!Send || !Device(DevType, DevIndex) || CANIndex != 0 || !g_Started)
        return 0;
    if (StandinSettingInt(g_Self, "GINKGO_FAILTX", 0) != 0)
        return 0;
    DWORD n = 0;
    for (; n < Len; ++n) {
        BusFrame f;
        f.id = Send[n].id;
        f.extended = Send[n].externFlag != 0;
        // A larger length is cut to the eight bytes a frame can hold, so 12 is sent as 8.
        f.length = Send[n].dataLen > 8 ? 8 : Send[n].dataLen;
        memcpy(f.data, Send[n].data, 8);
        // The raw mode has no remote frames: an RTR goes out as a data frame.
        if (!g_Link->Send(f))
            break;
    }
    return n;
}

} // extern "C"

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    // The exports pass this handle along with each setting and record, so it has to be set before
    // the first of them runs.
    if (reason == DLL_PROCESS_ATTACH)
        g_Self = instance;
    return TRUE;
}
