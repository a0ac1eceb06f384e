/*
 * Turns the project's CAN message rows into editable lists, changes and checks them, and writes
 * them back as rows. Variables are not nested in their messages: a variable belongs to the message
 * with the same direction and identifier, so changing an identifier or deleting a message also
 * walks m_Vars. Messages() picks the Tx or Rx list for nearly every operation, and FindMessage
 * keeps identifiers unique within each. CheckAndStore does not call Validate, so names and
 * overlaps are checked only if the caller runs Validate first.
 */
#include "CanMessageList.h"
#include "StringHelper.h"

const wchar_t* const CCanMessageList::NEW_NAME = L"VAR_NAME";
const wchar_t* const CCanMessageList::NAME_CHARACTERS =
    L"abcdefghijklmnopqrstuvwxyz0123456789_ABCDEFGHIJKLMNOPQRSTUVWXYZ";

namespace {

// These German texts are both the keys handed to m_Translate and the format strings, so a
// translation has to keep the same placeholders in the same order.
const wchar_t* const TEXT_DUPLICATE = L"Der folgende Variablenname kommt mehrfach vor: %s";
// The text spells out the default name, so it has to change together with NEW_NAME.
const wchar_t* const TEXT_NO_NAME = L"Mindestens eine Variable hat keinen g\u00fcltigen Namen. Bitte ersetzen Sie die "
                                    L"Vorgaben 'VAR_NAME' durch einen g\u00fcltigen Namen.";
const wchar_t* const TEXT_OVERLAP = L"Der datenbereich der variable %s \u00fcberschneiden sich mit anderen Daten.";
const wchar_t* const TEXT_BEYOND =
    L"Die Daten der Variable %s passen vom Offset %d her nicht in das 64 Bit Datenfeld.";
const wchar_t* const TEXT_BAD_CHARACTER = L"Der Variablenname darf nur Buchstaben und Ziffern enthalten. Keine "
                                          L"Sonderzeichen, Umlaute oder Leerzeichen.";

// The data bits a variable occupies, bit 0 lowest: offset 8 with 8 bits gives 0xFF00. Bits past 63
// drop out of the shift, so 16 bits at 56 mark only the top 8; Validate tests the end position
// separately.
ULONGLONG MaskOf(int offset, int bits)
{
    if (bits <= 0 || offset < 0 || offset >= 64)
        return 0;
    // Shifting a 64-bit value by 64 is undefined in C++, so a full-width variable gets its mask
    // without the shift.
    ULONGLONG ones = bits >= 64 ? ~0ULL : ((1ULL << bits) - 1);
    return ones << offset;
}

} // namespace

CString CCanMessageList::I_Translate(const CString& text) const
{
    CString translated = m_Translate ? m_Translate(text) : CString();
    return translated.IsEmpty() ? text : translated;
}

// Packs both values into one word: cycle 100 and length 8 give 0x8064. Masking the cycle also
// strips the length nibble that a loaded variable still carries in CycleTime, so the length passed
// in decides.
WORD CCanMessageList::I_CycleWord(DWORD cycle, DWORD length)
{
    return (WORD)(((cycle & 0x0FFF) | (length << 12)) & 0xFFFF);
}

// ---- reading and writing ------------------------------------------------------

void CCanMessageList::LoadFromProject(CProjectFile::CANMESSAGES& rows)
{
    m_Vars.RemoveAll();
    m_TxMessages.RemoveAll();
    m_RxMessages.RemoveAll();
    const int count = rows.Name.GetSize();
    // The Name column sets the row count; a shorter column reads as 0 for its missing entries.
    auto at = [](auto& list, int i) { return i < list.GetSize() ? list[i] : 0; };
    // Tx message rows are read in a pass of their own, so the variable pass can find its message
    // wherever the rows stand.
    for (int r = 0; r < count; ++r) {
        const BYTE type = (BYTE)at(rows.Type, r);
        if (type != TYPE_MESSAGE)
            continue;
        const BYTE flags = (BYTE)at(rows.Flags, r);
        if (!(flags & FLAG_TX))
            continue;
        CANMSG m;
        m.Tx = 1;
        m.ID = (DWORD)at(rows.ID, r);
        // Rows of older versions carry no extended mark on the message row.
        m.Extended = (flags & FLAG_EXTENDED) || m.ID > 0x7FF ? 1 : 0;
        // The word 0x2019 splits into cycle 0x019 = 25 and length 2.
        const WORD cycle = (WORD)at(rows.CycleTime, r);
        m.CycleTime = cycle & 0x0FFF;
        m.Length = (cycle >> 12) & 0xF;
        // A length nibble of 0 is read as the full 8 bytes.
        if (m.Length == 0)
            m.Length = 8;
        // With two message rows for one identifier, the first one is kept.
        if (FindMessage(true, m.ID) < 0)
            m_TxMessages.Add(m);
    }
    for (int r = 0; r < count; ++r) {
        const BYTE type = (BYTE)at(rows.Type, r);
        if (type == TYPE_MESSAGE)
            continue;
        const BYTE flags = (BYTE)at(rows.Flags, r);
        CANVAR v;
        v.ID = (DWORD)at(rows.ID, r);
        v.Extended = flags & FLAG_EXTENDED ? 1 : 0;
        v.Tx = flags & FLAG_TX ? 1 : 0;
        v.Offset = (int)(WORD)at(rows.Offset, r);
        v.Length = (int)(BYTE)at(rows.Length, r);
        // The whole word is kept, length nibble included, because the last pass may need it to
        // build a message for this variable.
        v.CycleTime = (WORD)at(rows.CycleTime, r);
        v.Type = type;
        v.Name = rows.Name[r];
        m_Vars.Add(v);
        // The extended mark of an older Tx message row stood on its variables.
        if (v.Tx && v.Extended) {
            int m = FindMessage(true, v.ID);
            if (m >= 0)
                m_TxMessages[m].Extended = 1;
        }
    }
    // Builds the messages that no row supplied, which includes every Rx message. Walking backwards
    // means the last variable of such a message sets its cycle and length, and the last variable's
    // message comes first in the list.
    for (int i = m_Vars.GetSize() - 1; i >= 0; --i) {
        CANVAR& v = m_Vars[i];
        if (FindMessage(v.Tx != 0, v.ID) >= 0)
            continue;
        CANMSG m;
        m.Tx = v.Tx;
        m.ID = v.ID;
        m.Extended = v.Extended;
        m.CycleTime = v.CycleTime & 0x0FFF;
        m.Length = (v.CycleTime >> 12) & 0xF;
        if (m.Length == 0)
            m.Length = 8;
        Messages(v.Tx != 0).Add(m);
    }
}

// Stops at the first failure, in a fixed order: characters, duplicate names, then missing names,
// overlap and range while going through the messages, Tx before Rx.
bool CCanMessageList::Validate(CString& message)
{
    message.Empty();
    // Names reach the generated C: the same characters as an edited name.
    for (int i = 0; i < m_Vars.GetSize(); ++i)
        if (!IsValidName(m_Vars[i].Name)) {
            message = I_Translate(TEXT_BAD_CHARACTER);
            return false;
        }
    for (int i = 0; i < m_Vars.GetSize(); ++i) {
        const CString a = m_Vars[i].Name;
        // Unnamed variables are passed over here, so two that still hold the default name are
        // reported as lacking a name and not as duplicates.
        if (a.IsEmpty() || a == NEW_NAME)
            continue;
        for (int j = i + 1; j < m_Vars.GetSize(); ++j)
            if (m_Vars[j].Name == a) {
                message = CStringHelper::Format(I_Translate(TEXT_DUPLICATE).GetString(), a.GetString());
                return false;
            }
    }
    for (bool tx : {true, false}) {
        CNoxArray<CANMSG>& list = Messages(tx);
        for (int m = 0; m < list.GetSize(); ++m) {
            ULONGLONG used = 0;
            for (int i = 0; i < m_Vars.GetSize(); ++i) {
                CANVAR& v = m_Vars[i];
                // This stands before the message filter, so an unnamed Rx variable is already
                // reported while the first Tx message is being checked.
                if (v.Name.IsEmpty() || v.Name == NEW_NAME) {
                    message = I_Translate(TEXT_NO_NAME);
                    return false;
                }
                if ((v.Tx != 0) != tx || v.ID != list[m].ID)
                    continue;
                const int bits = BitSize(v);
                const ULONGLONG mask = MaskOf(v.Offset, bits);
                const CString label = CStringHelper::Format(L"%s (%s ID: 0x%x)", v.Name.GetString(),
                                                            v.Tx ? L"Tx" : L"Rx", (unsigned)v.ID);
                // Overlap is tested before range, so a variable failing both is reported as
                // overlapping.
                if (mask & used) {
                    message = CStringHelper::Format(I_Translate(TEXT_OVERLAP).GetString(), label.GetString());
                    return false;
                }
                used |= mask;
                // The mask has lost the bits past 63, so the end is computed: 56 + 16 = 72 fails,
                // 63 + 1 = 64 fits. An offset of 64 or more has an empty mask and is caught here
                // too.
                if (v.Offset + bits > 64) {
                    message = CStringHelper::Format(I_Translate(TEXT_BEYOND).GetString(), label.GetString(), v.Offset);
                    return false;
                }
            }
        }
    }
    return true;
}

bool CCanMessageList::CheckAndStore(CProjectFile::CANMESSAGES& rows)
{
    rows.Reset();
    bool beyond = false;
    auto add = [&rows](const CString& name, BYTE type, DWORD id, BYTE length, WORD offset, WORD cycle, BYTE flags) {
        rows.Name.Add(name);
        rows.Type.Add(type);
        rows.ID.Add((int)id);
        rows.Length.Add(length);
        rows.Offset.Add(offset);
        rows.CycleTime.Add(cycle);
        rows.Flags.Add(flags);
    };
    for (bool tx : {true, false}) {
        CNoxArray<CANMSG>& list = Messages(tx);
        for (int m = 0; m < list.GetSize(); ++m) {
            CANMSG& msg = list[m];
            if (tx)
                add(CString(), TYPE_MESSAGE, msg.ID, 0, 0, I_CycleWord(msg.CycleTime, msg.Length),
                    (BYTE)(FLAG_TX | (msg.Extended ? FLAG_EXTENDED : 0)));
            for (int i = 0; i < m_Vars.GetSize(); ++i) {
                CANVAR& v = m_Vars[i];
                if ((v.Tx != 0) != tx || v.ID != msg.ID)
                    continue;
                const int bits = BitSize(v);
                // The row gets the effective size from BitSize, so a bool is stored as 1 although
                // its Length may be 0. The length nibble comes from the message, not from the
                // variable.
                add(v.Name, (BYTE)v.Type, v.ID, (BYTE)bits, (WORD)v.Offset, I_CycleWord(v.CycleTime, msg.Length),
                    (BYTE)((tx ? FLAG_TX : FLAG_RX) | (v.Extended ? FLAG_EXTENDED : 0)));
                // A 2-byte message has 16 bits, so a bool at bit 16 ends at 17 and sets the
                // result. Rx variables do not affect it.
                if (tx && v.Offset + bits > (int)msg.Length * 8)
                    beyond = true;
            }
        }
    }
    return beyond;
}

// ---- the lists -------------------------------------------------------------------

int CCanMessageList::FindMessage(bool tx, DWORD id)
{
    CNoxArray<CANMSG>& list = Messages(tx);
    // Only the number is compared; a standard and an extended message with the same number count
    // as one.
    for (int i = 0; i < list.GetSize(); ++i)
        if (list[i].ID == id)
            return i;
    return -1;
}

bool CCanMessageList::AddMessage(const CANMSG& message)
{
    if (FindMessage(message.Tx != 0, message.ID) >= 0)
        return false;
    Messages(message.Tx != 0).Add(message);
    return true;
}

bool CCanMessageList::ChangeMessage(bool tx, int index, const CANMSG& values)
{
    CNoxArray<CANMSG>& list = Messages(tx);
    if (index < 0 || index >= list.GetSize())
        return false;
    // Finding the message itself is fine, which lets the cycle or length change under an unchanged
    // identifier.
    const int other = FindMessage(tx, values.ID);
    if (other >= 0 && other != index)
        return false;
    // The variables still carry the old identifier once the message has the new one, so it is
    // saved first to find them.
    const DWORD old = list[index].ID;
    CANMSG& m = list[index];
    m.ID = values.ID;
    m.Extended = values.Extended ? 1 : 0;
    m.CycleTime = values.CycleTime;
    m.Length = values.Length;
    for (int i = 0; i < m_Vars.GetSize(); ++i) {
        CANVAR& v = m_Vars[i];
        if ((v.Tx != 0) != tx || v.ID != old)
            continue;
        v.Extended = m.Extended;
        v.CycleTime = m.CycleTime;
        v.ID = m.ID;
    }
    return true;
}

void CCanMessageList::DeleteMessage(bool tx, int index)
{
    CNoxArray<CANMSG>& list = Messages(tx);
    if (index < 0 || index >= list.GetSize())
        return;
    const DWORD id = list[index].ID;
    // Runs backwards so that removing an entry does not make the loop skip its neighbour.
    for (int i = m_Vars.GetSize() - 1; i >= 0; --i)
        if ((m_Vars[i].Tx != 0) == tx && m_Vars[i].ID == id)
            m_Vars.RemoveAt(i);
    list.RemoveAt(index);
}

void CCanMessageList::DeleteVariable(int index)
{
    if (VariableIndex(index) >= 0)
        m_Vars.RemoveAt(index);
}

int CCanMessageList::NextFreeStartBit(bool tx, DWORD id)
{
    int candidate = 0;
    for (int i = m_Vars.GetSize() - 1; i >= 0; --i) {
        CANVAR& v = m_Vars[i];
        if ((v.Tx != 0) != tx || v.ID != id)
            continue;
        // For variables that do not overlap this ends up behind the highest one: a char at 0 and a
        // bool at 8 give 9. Gaps in between are not filled.
        if (v.Offset >= candidate)
            candidate = v.Offset + BitSize(v);
    }
    return candidate <= 63 ? candidate : 0;
}

int CCanMessageList::NewVariable(bool tx, DWORD id)
{
    const int m = FindMessage(tx, id);
    if (m < 0)
        return -1;
    const CANMSG& msg = Messages(tx)[m];
    CANVAR v;
    v.ID = id;
    v.Tx = tx ? 1 : 0;
    v.Extended = msg.Extended;
    v.CycleTime = msg.CycleTime;
    v.Name = NEW_NAME;
    v.Type = TYPE_BOOL;
    // BitSize takes a bool's size from the type, so Length stays 0.
    v.Length = 0;
    v.Offset = NextFreeStartBit(tx, id);
    return (int)m_Vars.Add(v);
}

void CCanMessageList::SetComboSelection(int variable, int column, int selection)
{
    if (VariableIndex(variable) < 0)
        return;
    CANVAR& v = m_Vars[variable];
    if (column == 1)
        TypeOfComboIndex(selection, v.Type, v.Length);
    else
        v.Offset = selection;
}

bool CCanMessageList::RenameVariable(int variable, const CString& name)
{
    // An empty name passes IsValidName and is accepted here; Validate refuses it later.
    if (VariableIndex(variable) < 0 || !IsValidName(name))
        return false;
    m_Vars[variable].Name = name;
    return true;
}

void CCanMessageList::AddLibraryVariable(const CString& name, DWORD id, bool extended, int offset, int length,
                                         bool tx)
{
    CANVAR v;
    v.ID = id;
    v.Extended = extended ? 1 : 0;
    v.Tx = tx ? 1 : 0;
    v.Offset = offset;
    v.Name = name;
    v.CycleTime = 100;
    // Lengths 1, 8 and 16 become the fixed types with Length 0; 12, for example, becomes Flex and
    // keeps its 12.
    v.Type = length == 1 ? TYPE_BOOL : length == 8 ? TYPE_CHAR : length == 16 ? TYPE_INT : TYPE_FLEX;
    v.Length = v.Type == TYPE_FLEX ? length : 0;
    const int m = FindMessage(tx, id);
    if (m < 0) {
        CANMSG msg;
        msg.Tx = v.Tx;
        msg.ID = id;
        msg.Extended = v.Extended;
        msg.CycleTime = 100;
        msg.Length = 8;
        Messages(tx).Add(msg);
    } else {
        v.CycleTime = Messages(tx)[m].CycleTime;
    }
    m_Vars.Add(v);
}

// ---- types and texts ---------------------------------------------------------------

int CCanMessageList::BitSize(const CANVAR& v)
{
    switch (v.Type) {
    case TYPE_BOOL: return 1;
    case TYPE_CHAR: return 8;
    case TYPE_INT: return 16;
    default: return v.Length;
    }
}

int CCanMessageList::ComboIndexOfType(int type, int length)
{
    switch (type) {
    case TYPE_BOOL: return 0;
    case TYPE_CHAR: return 1;
    case TYPE_INT: return 2;
    // Flex sizes follow the three fixed types, 1 bit at index 3, so 12 bits sit at index 14.
    // TypeOfComboIndex and TypeEntry rely on the same shift of 2.
    default: return length + 2;
    }
}

void CCanMessageList::TypeOfComboIndex(int selection, int& type, int& length)
{
    length = selection >= 3 ? selection - 2 : 0;
    type = selection == 0 ? TYPE_BOOL : selection == 1 ? TYPE_CHAR : selection == 2 ? TYPE_INT : TYPE_FLEX;
}

CString CCanMessageList::TypeEntry(int index)
{
    switch (index) {
    case 0: return L"bool (1 Bit)";
    case 1: return L"char (8 Bit)";
    case 2: return L"int (16 Bit)";
    default: return CStringHelper::Format(L"Flex. %d Bit", index - 2);
    }
}

CString CCanMessageList::StartBitEntry(int bit)
{
    return CStringHelper::Format(L"%d (Byte %d Bit %d)", bit, bit / 8, bit % 8);
}

bool CCanMessageList::IsValidName(const CString& name)
{
    // wcschr also matches the terminating null of the character list, so a null inside the name
    // needs its own test.
    for (int i = 0; i < name.GetLength(); ++i)
        if (!wcschr(NAME_CHARACTERS, name[i]) || name[i] == 0)
            return false;
    return true;
}

CString CCanMessageList::FormatId(DWORD id, bool extended)
{
    return CStringHelper::ToHex((ULONGLONG)id, extended ? 8 : 3, true);
}
