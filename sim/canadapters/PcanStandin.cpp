// Stand-in for the PCAN-Basic library: the exports, argument types, result
// codes and bit-rate codes of the published interface as the adapter class
// uses them, carried over a socketcand bus (BusLink).
//
// Settings (see BusLink.h for where they come from):
//   PCAN_AVAILABLE  channel handles reported as available, comma-separated
//                   (default "0x51"); every other USB channel reads occupied
//   PCAN_STATUS     the value CAN_GetStatus returns (default 0)
#include "BusLink.h"
#include <stdlib.h>
#include <string.h>
#include <string>

typedef WORD TPCANHandle;
typedef DWORD TPCANStatus;
typedef BYTE TPCANParameter;
typedef WORD TPCANBaudrate;
typedef BYTE TPCANType;
typedef BYTE TPCANMode;

#pragma pack(push, 8)
// The members take 14 bytes; the alignment of ID rounds the record up to 16.
struct TPCANMsg
{
    DWORD ID;
    BYTE MSGTYPE;
    BYTE LEN;
    BYTE DATA[8];
};
struct TPCANTimestamp
{
    DWORD millis;
    WORD millis_overflow;
    WORD micros;
};
#pragma pack(pop)

static const TPCANStatus ERR_OK = 0x00000;
static const TPCANStatus ERR_QRCVEMPTY = 0x00020;
static const TPCANStatus ERR_ILLHW = 0x01400;
static const TPCANStatus ERR_ILLPARAMTYPE = 0x04000;
static const TPCANStatus ERR_ILLPARAMVAL = 0x08000;
static const TPCANStatus ERR_INITIALIZE = 0x40000;
static const TPCANStatus ERR_ILLOPERATION = 0x80000;

static const BYTE MSGTYPE_EXTENDED = 0x02;
static const BYTE MSGTYPE_RTR = 0x01;
static const TPCANParameter PARAM_BUSOFF_AUTORESET = 0x07;
static const TPCANParameter PARAM_CHANNEL_CONDITION = 0x0D;

static HMODULE g_Self;
static BusLink* g_Link;
// Meaningful only while g_Link is set; CAN_Uninitialize leaves the old value behind.
static TPCANHandle g_Channel;

// CAN_Initialize refuses a code outside this list with ERR_ILLPARAMVAL. An accepted code is not
// passed on to the link.
static bool KnownBitRate(WORD code)
{
    static const WORD codes[] = {0x7F7F, 0x672F, 0x532F, 0x8B2F, 0x1414, 0x472F, 0x852B,
                                 0xC34E, 0x432F, 0x031C, 0x011C, 0x001C, 0x0016, 0x0014};
    for (WORD c : codes)
        if (c == code)
            return true;
    return false;
}

// Reads the setting afresh on each call, so a change shows without reloading. Base 0 lets strtoul
// accept hex and decimal alike: "0x51,82" makes 0x51 and 0x52 available.
static bool ChannelAvailable(TPCANHandle ch)
{
    std::string list = StandinSetting(g_Self, "PCAN_AVAILABLE", "0x51");
    size_t pos = 0;
    // The end position is allowed too: after "0x51," pos equals the size, substr gives an empty
    // item, and the loop ends.
    while (pos <= list.size()) {
        size_t comma = list.find(',', pos);
        std::string item = list.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
        // Without the test for an empty item, strtoul would turn it into 0 and channel 0 would
        // count as available.
        if (!item.empty() && (TPCANHandle)strtoul(item.c_str(), nullptr, 0) == ch)
            return true;
        if (comma == std::string::npos)
            break;
        pos = comma + 1;
    }
    return false;
}

// The test of g_Link matters after CAN_Uninitialize, when g_Channel still holds the old handle.
static bool Ours(TPCANHandle ch) { return g_Link && g_Channel == ch; }

// A channel whose bus ended the connection answers as one whose USB
// adapter was pulled out: with a hardware error, until it is uninitialized
// and initialized anew (which fails while the bus is not back).
static bool Lost() { return g_Link && g_Link->IsLost(); }

extern "C" {

__declspec(dllexport) TPCANStatus __stdcall CAN_Initialize(TPCANHandle Channel, TPCANBaudrate Btr0Btr1,
                                                            TPCANType HwType, DWORD IOPort, WORD Interrupt)
{
    StandinRecord(g_Self, "CAN_Initialize 0x%02X 0x%04X %u 0x%X %u", Channel, Btr0Btr1, HwType, (unsigned)IOPort,
                  Interrupt);
    // One link serves the whole library, so a second channel is refused as well, and a lost one
    // must be uninitialized before it can be opened again.
    if (g_Link)
        return ERR_INITIALIZE;
    if (!ChannelAvailable(Channel))
        return ERR_ILLHW;
    if (!KnownBitRate(Btr0Btr1))
        return ERR_ILLPARAMVAL;
    // The link is held locally until Connect succeeds. After a failure g_Link is still null, so
    // the next CAN_Initialize is not refused as already initialized.
    BusLink* link = new BusLink;
    if (!link->Connect(g_Self)) {
        delete link;
        return ERR_ILLHW;
    }
    g_Link = link;
    g_Channel = Channel;
    return ERR_OK;
}

__declspec(dllexport) TPCANStatus __stdcall CAN_Uninitialize(TPCANHandle Channel)
{
    StandinRecord(g_Self, "CAN_Uninitialize 0x%02X", Channel);
    if (!Ours(Channel))
        return ERR_INITIALIZE;
    delete g_Link;
    g_Link = nullptr;
    return ERR_OK;
}

__declspec(dllexport) TPCANStatus __stdcall CAN_Reset(TPCANHandle Channel)
{
    StandinRecord(g_Self, "CAN_Reset 0x%02X", Channel);
    if (!Ours(Channel))
        return ERR_INITIALIZE;
    g_Link->Clear();
    return ERR_OK;
}

__declspec(dllexport) TPCANStatus __stdcall CAN_GetStatus(TPCANHandle Channel)
{
    if (!Ours(Channel))
        return ERR_INITIALIZE;
    // Loss of the bus takes precedence over whatever PCAN_STATUS says.
    if (Lost())
        return ERR_ILLHW;
    return (TPCANStatus)StandinSettingInt(g_Self, "PCAN_STATUS", 0);
}

__declspec(dllexport) TPCANStatus __stdcall CAN_Read(TPCANHandle Channel, TPCANMsg* MessageBuffer,
                                                      TPCANTimestamp* TimestampBuffer)
{
    if (!Ours(Channel))
        return ERR_INITIALIZE;
    if (!MessageBuffer)
        return ERR_ILLPARAMVAL;
    BusFrame f;
    // The queue is asked first and the state of the bus only when it gives nothing, so a frame
    // that can still be taken is delivered before the hardware error shows.
    if (g_Link->Take(&f, 1) == 0)
        return Lost() ? ERR_ILLHW : ERR_QRCVEMPTY;
    MessageBuffer->ID = f.id;
    MessageBuffer->MSGTYPE = f.extended ? MSGTYPE_EXTENDED : 0;
    MessageBuffer->LEN = f.length;
    memcpy(MessageBuffer->DATA, f.data, 8);
    if (TimestampBuffer) {
        // The time is split into whole milliseconds and the rest: 1234567 us gives millis 1234 and
        // micros 567.
        unsigned long long ms = f.timeUs / 1000ULL;
        TimestampBuffer->millis = (DWORD)ms;
        TimestampBuffer->millis_overflow = 0;
        TimestampBuffer->micros = (WORD)(f.timeUs % 1000);
    }
    return ERR_OK;
}

__declspec(dllexport) TPCANStatus __stdcall CAN_Write(TPCANHandle Channel, TPCANMsg* MessageBuffer)
{
    if (!Ours(Channel))
        return ERR_INITIALIZE;
    // A length above 8 is an error here and is not shortened.
    if (!MessageBuffer || MessageBuffer->LEN > 8)
        return ERR_ILLPARAMVAL;
    // Checked before sending, so a lost bus reports ERR_ILLHW; ERR_ILLOPERATION is left for a send
    // that fails on a bus not known to be lost.
    if (Lost())
        return ERR_ILLHW;
    BusFrame f;
    f.id = MessageBuffer->ID;
    // Only this bit is tested, so type 0x03 still goes out as an extended frame.
    f.extended = (MessageBuffer->MSGTYPE & MSGTYPE_EXTENDED) != 0;
    f.length = MessageBuffer->LEN;
    memcpy(f.data, MessageBuffer->DATA, 8);
    // The raw mode has no remote frames: an RTR goes out as a data frame.
    return g_Link->Send(f) ? ERR_OK : ERR_ILLOPERATION;
}

// The range is recorded but not applied: CAN_Read goes on delivering every identifier.
__declspec(dllexport) TPCANStatus __stdcall CAN_FilterMessages(TPCANHandle Channel, DWORD FromID, DWORD ToID,
                                                                TPCANMode Mode)
{
    StandinRecord(g_Self, "CAN_FilterMessages 0x%02X 0x%X 0x%X %u", Channel, (unsigned)FromID, (unsigned)ToID,
                  Mode);
    return Ours(Channel) ? ERR_OK : ERR_INITIALIZE;
}

__declspec(dllexport) TPCANStatus __stdcall CAN_GetValue(TPCANHandle Channel, TPCANParameter Parameter, void* Buffer,
                                                          DWORD BufferLength)
{
    if (!Buffer)
        return ERR_ILLPARAMVAL;
    // The condition can be asked for without CAN_Initialize, so a caller can look for a free
    // channel first.
    if (Parameter == PARAM_CHANNEL_CONDITION) {
        // The answer is written as a DWORD, which needs four bytes.
        if (BufferLength < 4)
            return ERR_ILLPARAMVAL;
        // With the default setting and nothing initialized, 0x51 gives 1 (available), 0x52 gives 2
        // (occupied) and 0x20 gives 0. Once 0x51 is initialized, it gives 2 as well.
        DWORD cond = 0; // unavailable
        if (Ours(Channel))
            cond = 2; // occupied (by us)
        else if (Channel >= 0x51 && Channel <= 0x58)
            cond = ChannelAvailable(Channel) ? 1 : 2;
        *(DWORD*)Buffer = cond;
        return ERR_OK;
    }
    return ERR_ILLPARAMTYPE;
}

__declspec(dllexport) TPCANStatus __stdcall CAN_SetValue(TPCANHandle Channel, TPCANParameter Parameter, void* Buffer,
                                                          DWORD BufferLength)
{
    // The value is read only from a buffer of at least four bytes; otherwise the record shows 0.
    StandinRecord(g_Self, "CAN_SetValue 0x%02X 0x%02X %u %u", Channel, Parameter,
                  Buffer && BufferLength >= 4 ? (unsigned)*(DWORD*)Buffer : 0u, (unsigned)BufferLength);
    if (!Ours(Channel))
        return ERR_INITIALIZE;
    // The one accepted parameter is acknowledged without keeping its value.
    return Parameter == PARAM_BUSOFF_AUTORESET ? ERR_OK : ERR_ILLPARAMTYPE;
}

#ifndef STANDIN_OMIT_CAN_GetErrorText
// Needs no initialized channel. The caller's buffer must hold 23 bytes, the longest text with its
// closing zero.
__declspec(dllexport) TPCANStatus __stdcall CAN_GetErrorText(TPCANStatus Error, WORD Language, LPSTR Buffer)
{
    (void)Language;
    if (!Buffer)
        return ERR_ILLPARAMVAL;
    const char* text = Error == ERR_OK ? "No error" : Error == ERR_QRCVEMPTY ? "Receive queue is empty"
                                                                             : "Error";
    strcpy(Buffer, text);
    return ERR_OK;
}
#endif

} // extern "C"

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    // The settings, the records and Connect all take this handle, so it is stored at load time.
    if (reason == DLL_PROCESS_ATTACH)
        g_Self = instance;
    return TRUE;
}
