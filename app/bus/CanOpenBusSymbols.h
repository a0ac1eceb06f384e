// CCanOpenBusSymbols: the bus symbols of a CANopen project's pane lines,
// without a window. A line of the CAN pane (CCanOpenPaneItems) names a
// dictionary object or a protocol service by its "INDEX", "SUB" and
// "ACCESS" attributes; the generator looks the object up in the project's
// CANopen block and fills a symbol container with name, ports, C code,
// help text, properties (dictionary objects only) and drawing.
//
// Dictionary objects read or write the unit's CANopen pointer table
// (os_CanOpenPointer) through the element's slot (PointerNumber, as the
// pane's fill numbered it); code generation later rewrites the slot from
// the symbol's "ID" and "SubID" properties. Protocol symbols drive the
// runtime's records sendNMT, Emergency_send, error_ctrl, Emergency_received,
// SDO_Write and SDO_Read.
//
// How the pane uses it:
//   CPaneCanLib::BeginDragCanOpen(x, y): reset the pane's symbol, then
//     if (CCanOpenBusSymbols::CreateFromLine(grid.GetUserAttrib(y, 0, L"INDEX"),
//             grid.GetUserAttrib(y, 0, L"SUB"), grid.GetUserAttrib(y, 0, L"ACCESS"),
//             project->m_Project.canOpen, m_Symbol))
//         show m_Symbol in the property pane;
//     else clear the property pane.
//   CPaneCanLib::CreateCanOpenSymbol(index, sub, write):
//     CCanOpenBusSymbols::Create(project->m_Project.canOpen, index, sub, write, m_Symbol).
// The container is expected reset; nothing is added to it when the lookup
// fails.
#pragma once
#include "Afx.h"
#include "ProjectFile.h"
#include "SymbolContainer.h"

class CCanOpenBusSymbols
{
public:
    // The element type codes told apart by the generator; every other code
    // is handled as a 16-bit value.
    enum
    {
        TYPE_UINT8 = 5,
        TYPE_UINT16 = 8,
        TYPE_UINT32 = 0x0E,
        TYPE_INT8 = 0x1A,
        TYPE_INT16 = 0x1D,
        TYPE_INT32 = 0x20,
    };

    // From the line's attributes as the pane stored them: all three set,
    // INDEX and SUB numbers (decimal, or hexadecimal with "0x"; INDEX cut
    // to 16 bits), write access unless ACCESS is "READ". True when a
    // symbol was made.
    static bool CreateFromLine(const CString& index, const CString& sub, const CString& access,
                               CProjectFile::CANOPEN& block, CSymbolContainer& symbol);

    // The lookup and dispatch: the last entry of the index (enabled or not),
    // its last element of the sub-index; then the protocol symbol of the
    // index (0x1000, 0x1014, 0x1016, 0x1028, 0x1280 to 0x1284) or the
    // dictionary-object symbol. True when a symbol was made.
    static bool Create(CProjectFile::CANOPEN& block, WORD index, int sub, bool write, CSymbolContainer& symbol);

    // The symbols themselves (the lookup done).
    static void DictionaryObject(const CProjectFile::CANOPEN::DICTIONARY_ENTRY& entry,
                                 const CProjectFile::CANOPEN::DICTIONARY_ENTRY::DICTIONARY_ELEMENT& element, int sub,
                                 bool write, CSymbolContainer& symbol);
    static void SendNmt(CSymbolContainer& symbol);
    static void SendEmergency(CSymbolContainer& symbol);
    // n from 1: the consumer's number; its record is error_ctrl[n - 1].
    static void HeartbeatConsumer(int n, CSymbolContainer& symbol);
    // n from 1; its record is Emergency_received[n - 1].
    static void EmergencyConsumer(int n, CSymbolContainer& symbol);
    // n from 1; its record is SDO_Write[n - 1] or SDO_Read[n - 1].
    static void SdoClient(int n, bool write, CSymbolContainer& symbol);

    // The C template of a dictionary object by type and direction, "%d"
    // standing for the slot.
    static CString ObjectTemplate(BYTE type, bool write);
};
