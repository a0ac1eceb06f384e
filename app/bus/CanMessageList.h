// CCanMessageList: the working lists of the standard CAN message editor.
// One list of variables (both directions) and one list of messages per
// direction, read from the project's CAN message rows, changed by the
// editor, checked and written back as rows in one pass. The row format
// written here is the one every other reader of the rows relies on:
//
//   Tx message row: Name "", Type 0, ID, Length 0, Offset 0,
//                   CycleTime = cycle (bits 0-11) | data length << 12,
//                   Flags 4, or 5 for an extended identifier;
//   variable row:   Name, Type 1..4, ID, bit size, start bit,
//                   CycleTime as above, Flags 2 (Rx) or 4 (Tx), bit 0 set
//                   for an extended identifier.
//
// Received messages get no row of their own. Every reader tests single
// flag bits.
#pragma once
#include "NoxArray.h"
#include "ProjectFile.h"
#include <functional>

class CCanMessageList
{
public:
    struct CANMSG
    {
        BYTE Tx = 0;
        DWORD ID = 0;
        BYTE Extended = 0;
        DWORD CycleTime = 0;
        DWORD Length = 8;
    };
    struct CANVAR
    {
        DWORD ID = 0;
        BYTE Extended = 0;
        BYTE Tx = 0;
        int Offset = 0;
        int Length = 0;
        DWORD CycleTime = 0;
        int Type = 0;
        CString Name;
    };
    enum
    {
        TYPE_MESSAGE = 0,
        TYPE_INT = 1,
        TYPE_CHAR = 2,
        TYPE_BOOL = 3,
        TYPE_FLEX = 4,
        TYPE_ENTRIES = 19,
        STARTBIT_ENTRIES = 64,
        FLAG_EXTENDED = 1,
        FLAG_RX = 2,
        FLAG_TX = 4,
    };

    // The name a new variable has until the user names it.
    static const wchar_t* const NEW_NAME;
    // The only characters a variable name may hold.
    static const wchar_t* const NAME_CHARACTERS;

    // ---- reading and writing the project's rows ----------------------------
    // The Tx message rows first (in row order), then the messages that the
    // variables imply and that have no row (for Rx every message).
    void LoadFromProject(CProjectFile::CANMESSAGES& rows);
    // The first failure's text (translated, formatted) in message; true
    // when every check passes.
    bool Validate(CString& message);
    // Empties rows and writes the lists; true when a Tx variable reaches
    // beyond its message's data length (stored all the same).
    bool CheckAndStore(CProjectFile::CANMESSAGES& rows);

    // ---- the lists ---------------------------------------------------------
    CNoxArray<CANMSG>& Messages(bool tx) { return tx ? m_TxMessages : m_RxMessages; }
    // Index of the message with that identifier in the direction's list, -1 none.
    int FindMessage(bool tx, DWORD id);
    // Appends the message; false (nothing added) when its identifier is
    // already in its direction's list.
    bool AddMessage(const CANMSG& message);
    // The message at index takes the values (identifier, extended, cycle,
    // length) and its variables follow; false when another message of the
    // list has the identifier.
    bool ChangeMessage(bool tx, int index, const CANMSG& values);
    // The message and its variables.
    void DeleteMessage(bool tx, int index);
    void DeleteVariable(int index);
    // A new variable "VAR_NAME" (bool) in the message at the next free
    // start bit; its index, or -1 without such a message.
    int NewVariable(bool tx, DWORD id);
    // The start bit after the message's variables (0 when that is beyond 63).
    int NextFreeStartBit(bool tx, DWORD id);
    // A combo of a variable row changed: column 1 the data type, any other
    // the start bit.
    void SetComboSelection(int variable, int column, int selection);
    // True and renamed when the name holds only allowed characters.
    bool RenameVariable(int variable, const CString& name);
    // A variable taken from a CAN library, with its message when the list
    // has none (cycle 100 ms, length 8).
    void AddLibraryVariable(const CString& name, DWORD id, bool extended, int offset, int length, bool tx);
    int VariableIndex(int index) const { return index >= 0 && index < m_Vars.GetSize() ? index : -1; }

    // ---- types and texts ---------------------------------------------------
    static int BitSize(const CANVAR& v);
    static int ComboIndexOfType(int type, int length);
    static void TypeOfComboIndex(int selection, int& type, int& length);
    static CString TypeEntry(int index);
    static CString StartBitEntry(int bit);
    static bool IsValidName(const CString& name);
    // "0x" and 8 (extended) or 3 hexadecimal digits, upper case.
    static CString FormatId(DWORD id, bool extended);

    CNoxArray<CANVAR> m_Vars;
    CNoxArray<CANMSG> m_TxMessages;
    CNoxArray<CANMSG> m_RxMessages;
    // The translation of the check's texts; unset or empty, German stays.
    std::function<CString(const CString&)> m_Translate;

private:
    CString I_Translate(const CString& text) const;
    static WORD I_CycleWord(DWORD cycle, DWORD length);
};
