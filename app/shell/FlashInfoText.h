// Texts and pages of the flashing dialogs as plain functions: the five
// fields of the hardware-information dialog, the header lines of the page
// text copy the flash-device dialog writes, the unit's protocol and the
// time-stamp page.
#pragma once
#include "BusComTypes.h"

// The five fields of the hardware-information dialog.
struct HARDWAREINFOTEXTS
{
    CString hardware; // module type and bus interfaces
    CString versions; // operating system, boot loader, logic
    CString serial;
    CString banks;
    CString memory;   // memory map, minutes of work and starts (CR LF lines)
};

// The bus interfaces of the low byte of information word 0, as the
// hardware line ends: "CAN  ", "CAN  SAE-J 1939", "CanOpen", "UART  " or
// "UART  LIN".
CString FormatBusInterfaces(BYTE lowByte);
// The fields of a unit's record; alternativeName chooses the module names
// of the program's alternative name.
HARDWAREINFOTEXTS FormatHardwareInfo(const ECU_INFO& info, bool alternativeName);

// The CAN protocol a unit reports in the low byte of information word 0:
// 1 CANopen (0x20), 2 SAE J1939 (0x40), 0 standard CAN (0x80), otherwise
// the byte itself.
int UnitProtocolOf(DWORD word0);

// What the header of the page text copy says of a project.
struct PAGETEXTHEADER
{
    CString project;
    int timestamp = 0;
    bool hasHistory = false;      // the four history lines stay blank without
    CString date;
    CString version;
    bool released = false;
    CString remarks;
    CString device;
    CString deviceId;             // hexadecimal text; its bits 8-15 are the hardware type
    int prescaler = 3;            // bit-rate prescaler of the unit
    int protocol = 0;             // 0 standard CAN, 1 CANopen, 2 SAE J1939
    int progId = 0;
};

// "1M", "500k", "125k", "100k", "50k", "33k" or "250k" for any other code.
CString BaudRateText(int prescaler);
// "STD_CAN", "CANOPEN", "SAEJ1939"; empty for another protocol.
CString ProtocolText(int protocol);
// The eleven header lines, CR LF separated (no empty line after them); each
// text kept to its line by EscapePageTextLine.
CString FormatPageTextHeader(const PAGETEXTHEADER& header);

// The page that marks a programmed logic: erased, and from byte 0x7F4 the
// high and the low half of the stamp and the end mark 0xCCCC, one
// instruction slot each (low byte, high byte, 0xFF, 0x00).
void MakeTimeStampPage(DATAPAGE& page, DWORD stamp, int address, int pageBytes = DATAPAGE_BYTES);
