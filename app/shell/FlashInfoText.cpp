// Texts and pages of the flashing dialogs (see the header).
#include "FlashInfoText.h"
#include "BusCom.h"
#include "ImageFiles.h"
#include "StringHelper.h"

// Bit 0x80 separates CAN from UART and is tested first, so 0x20 without it plainly reads "UART  ".
// Under CAN, 0x40 goes before 0x20: 0xE0 gives "CAN  SAE-J 1939", 0xA0 gives "CanOpen".
CString FormatBusInterfaces(BYTE lowByte)
{
    if (lowByte & 0x80) {
        if (lowByte & 0x40)
            return L"CAN  SAE-J 1939";
        if (lowByte & 0x20)
            return L"CanOpen";
        return L"CAN  ";
    }
    return (lowByte & 0x40) ? L"UART  LIN" : L"UART  ";
}

namespace {

CString CharOf(DWORD code)
{
    // Only the low byte counts, so 0x4B gives "K". A zero byte gives an empty text, and the number
    // then follows "OS: " directly.
    wchar_t c[2] = {(wchar_t)(code & 0xFF), 0};
    return c[0] ? CString(c) : CString();
}

} // namespace

HARDWAREINFOTEXTS FormatHardwareInfo(const ECU_INFO& info, bool alternativeName)
{
    HARDWAREINFOTEXTS t;
    // Word 0 carries the module type in its high byte and the interfaces in its low byte: 0x05A0
    // is type 5 with "CanOpen".
    t.hardware = GetHardwareTypeName(alternativeName, (BYTE)((info.nWord0 >> 8) & 0xFF)) + L"   Com.:" +
                 FormatBusInterfaces((BYTE)(info.nWord0 & 0xFF));
    if (info.nWord1 == 0) {
        t.versions = L"OS: no OS";
    } else {
        // Only a whole word of ones counts as unanswered and shows 0; a low byte of 0xFF in
        // another word shows 255. The letter is not replaced, so 0xFFFF still prints the character
        // 0xFF.
        int minor = info.nWord1 == 0xFFFF ? 0 : (int)(info.nWord1 & 0xFF);
        int hpl = info.nWord2 == 0xFFFF ? 0 : (int)info.nWord2;
        t.versions = CStringHelper::Format(L"OS: %s%d (HPL: %d)", (LPCTSTR)CharOf(info.nWord1 >> 8), minor, hpl);
    }
    // Without the information words, the version line ends after the HPL number and the other
    // three fields read "n.a.".
    if (info.bReadInfoWords) {
        t.versions += CStringHelper::Format(L"  -  BL: %s%d", (LPCTSTR)CharOf(info.nBootloaderVersion >> 8),
                                            (int)(info.nBootloaderVersion & 0xFF));
        if (info.nLogicVersion != 0xFFFFFFFFu)
            t.versions += CStringHelper::Format(L"  -  Logic: %d", (int)info.nLogicVersion);
        t.banks = CStringHelper::Format(L"%d", (int)info.nMemoryBanks);
        // Printed unsigned, so that a number above 0x7FFFFFFF does not turn negative.
        t.serial = info.nSerialNumber == 0xFFFFFFFFu ? CString(L"not defined")
                                                     : CStringHelper::Format(L"%u", (unsigned)info.nSerialNumber);
        // The arguments are matched to the format by position alone: six first/last pairs in the
        // order of the labels, then minutes and starts.
        t.memory = CStringHelper::Format(
            L"BL:     0x%.6x - 0x%.06x\r\nOS:     0x%.6x - 0x%.6x\r\nLogic:  0x%.6x - 0x%.6x\r\n"
            L"CAN:    0x%.6x - 0x%.6x\r\nC-EEP:  0x%.6x - 0x%.6x\r\nU-EEP:  0x%.6x - 0x%.6x\r\n"
            L"%d minuts of work\r\n%d start of the module",
            (unsigned)info.nBootloaderFirst, (unsigned)info.nBootloaderLast, (unsigned)info.nOsFirst,
            (unsigned)info.nOsLast, (unsigned)info.nLogicFirst, (unsigned)info.nLogicLast, (unsigned)info.nCanFirst,
            (unsigned)info.nCanLast, (unsigned)info.nCEepromFirst, (unsigned)info.nCEepromLast,
            (unsigned)info.nUEepromFirst, (unsigned)info.nUEepromLast, (int)info.nOperatingMinutes,
            (int)info.nStarts);
    } else {
        t.serial = L"n.a.";
        t.banks = L"n.a.";
        t.memory = L"BL:     n.a.\r\nOS:     n.a.\r\nLogic:  n.a.\r\nCAN:    n.a.\r\nC-EEP:  n.a.\r\nU-EEP:  n.a.";
    }
    return t;
}

int UnitProtocolOf(DWORD word0)
{
    // Here 0x20 wins over 0x40, the reverse of FormatBusInterfaces: 0xE0 gives 1. The last return
    // is reached only with values from 0 to 0x1F.
    int low = (int)(word0 & 0xFF);
    if (low & 0x20)
        return 1;
    if (low & 0x40)
        return 2;
    if (low & 0x80)
        return 0;
    return low;
}

CString BaudRateText(int prescaler)
{
    // The rate is 1M divided by prescaler + 1: 7 gives 125k, 29 gives about 33k. The default
    // covers 3, the regular code for 250k, as well as unknown codes.
    switch (prescaler) {
    case 0: return L"1M";
    case 1: return L"500k";
    case 7: return L"125k";
    case 9: return L"100k";
    case 19: return L"50k";
    case 29: return L"33k";
    default: return L"250k";
    }
}

CString ProtocolText(int protocol)
{
    switch (protocol) {
    case 0: return L"STD_CAN";
    case 1: return L"CANOPEN";
    case 2: return L"SAEJ1939";
    default: return CString();
    }
}

CString FormatPageTextHeader(const PAGETEXTHEADER& h)
{
    // Stays empty without a history, so that an unknown state is not shown as "Nein".
    CString released;
    if (h.hasHistory)
        released = h.released ? L"Ja" : L"Nein";
    DWORD deviceId = CStringHelper::ToDWord(h.deviceId);
    // LoadPageTextFile recognises the header by "PROJECT  : " on the first line and "PROG_ID  : "
    // on the last. Both labels must keep their place and their blanks.
    CString lines[] = {
        L"PROJECT  : " + h.project,
        CStringHelper::Format(L"TIMESTAMP: %d", h.timestamp),
        L"DATE     : " + (h.hasHistory ? h.date : CString()),
        L"VERSION  : " + (h.hasHistory ? h.version : CString()),
        L"RELEASED : " + released,
        L"REMARKS  : " + (h.hasHistory ? h.remarks : CString()),
        L"DEVICE   : " + h.device,
        CStringHelper::Format(L"DEVICE_ID: 0x%.2X", (unsigned)((deviceId & 0xFFFF) >> 8)),
        L"BAUD_RATE: " + BaudRateText(h.prescaler) + L"bits/s",
        L"PROTOCOLE: " + ProtocolText(h.protocol),
        CStringHelper::Format(L"PROG_ID  : 0x%X", (unsigned)h.progId),
    };
    CString text;
    for (size_t i = 0; i < sizeof(lines) / sizeof(lines[0]); ++i) {
        // The break goes before each line but the first, so the text ends without one;
        // WritePageTextFile adds it.
        if (i)
            text += L"\r\n";
        // A name or a remark holding line breaks stays on its line.
        text += EscapePageTextLine(lines[i]);
    }
    return text;
}

void MakeTimeStampPage(DATAPAGE& page, DWORD stamp, int address, int pageBytes)
{
    page.Allocate(pageBytes);
    page.nPageAddress = address;
    // Three slots of four bytes from 0x7F4 end exactly at 0x800, so the page needs at least 2048
    // bytes.
    BYTE* p = page.pBuffer + 0x7F4;
    // Stamp 0x12345678 is stored as 34 12 FF 00, 78 56 FF 00, followed by CC CC FF 00.
    const WORD halves[3] = {(WORD)(stamp >> 16), (WORD)(stamp & 0xFFFF), 0xCCCC};
    for (WORD half : halves) {
        p[0] = (BYTE)(half & 0xFF);
        p[1] = (BYTE)(half >> 8);
        p[2] = 0xFF;
        p[3] = 0x00;
        p += 4;
    }
}
