/*
 * Brings the placed bus symbols back in line with the CAN, CANopen and J1939 tables of the
 * project. The three Set functions share one pattern: walk the symbols from last to first, skip
 * other bus kinds, find the configured item a symbol stands for, delete the symbol if there is
 * none, and otherwise copy the item's values into its properties. Find reads the first property of
 * a name, while the two SetEvery helpers write to all of that name. Two flags collect what
 * happened, and I_Finish acts on them once at the end of a pass.
 */
#include "ProjectBusSync.h"
#include "StringHelper.h"

namespace {

// Returns the first property with exactly this name, or null if there is none. The pointer aims
// into m_Properties, so adding or removing properties can leave it dangling; use it up before the
// array changes its size. s must not be null.
CSymbolContainer::PROPERTY* Find(CSymbolContainer* s, LPCWSTR name)
{
    for (int i = 0; i < s->m_Properties.GetSize(); ++i)
        if (s->m_Properties[i].Name == name)
            return &s->m_Properties[i];
    return nullptr;
}

// Writes to all properties of this name, duplicates included. Without a match nothing happens; no
// property is created.
void SetEveryValue(CSymbolContainer* s, LPCWSTR name, int value)
{
    for (int i = 0; i < s->m_Properties.GetSize(); ++i)
        if (s->m_Properties[i].Name == name)
            s->m_Properties[i].Value = value;
}

void SetEveryText(CSymbolContainer* s, const CString& name, const CString& text)
{
    for (int i = 0; i < s->m_Properties.GetSize(); ++i)
        if (s->m_Properties[i].Name == name)
            s->m_Properties[i].TextValue = text;
}

// Maps a symbol's type text to the number a dictionary element holds in Type: "UInt8" gives 5,
// "Int32" gives 32. The comparison is exact, and a text outside the table gets 8, the same code as
// "UInt16".
int TypeCode(const CString& type)
{
    static const struct
    {
        LPCWSTR name;
        int code;
    } codes[] = {{L"Int8", 26}, {L"Int16", 29}, {L"Int32", 32}, {L"UInt8", 5}, {L"UInt16", 8}, {L"UInt32", 14}};
    for (auto& c : codes)
        if (type == c.name)
            return c.code;
    return 8;
}

} // namespace

// Value changes alone keep the snapshots, so undo still works after them; a deletion empties them.
// With both flags false neither the model nor the sheet is touched.
void CProjectBusSync::I_Finish(bool changed, bool deleted)
{
    if (deleted)
        m_Model.ClearSnapshots();
    if (changed || deleted) {
        m_Model.m_bModified = true;
        OnSheetChanged();
    }
}

void CProjectBusSync::SetCanMsgProperties()
{
    CProjectSections& p = m_Model.m_Project;
    CProjectFile::CANMESSAGES& rows = p.messages;
    bool changed = false, deleted = false;
    // Backwards, because DeleteSymbol(i) takes an entry out of the array: just the indexes already
    // handled move, and i stays right for the rest.
    for (int i = (int)p.symbols.GetSize() - 1; i >= 0; --i) {
        CSymbolContainer* s = p.symbols[i];
        if (!s || s->GetBusKind() != L"CAN_MSG")
            continue;
        CSymbolContainer::PROPERTY* cycle = Find(s, L"Cycle (ms)");
        CSymbolContainer::PROPERTY* direction = Find(s, L"Direction");
        CSymbolContainer::PROPERTY* length = Find(s, L"Length");
        CSymbolContainer::PROPERTY* startBit = Find(s, L"Startbit");
        CSymbolContainer::PROPERTY* id = Find(s, L"ID");
        // A symbol without a Direction property counts as transmitted.
        bool transmitted = !direction || direction->TextValue == L"Tx";
        long long identifier = id ? (long long)CStringHelper::FromHex(id->TextValue) : -1;
        int offset = startBit ? startBit->Value : 0;
        int row = -1;
        // A row fits when its Type is not 0, the flag of value 4 agrees with the direction, and ID
        // and start bit are both equal. The search starts at the end, so the last of several equal
        // rows wins.
        for (int r = (int)rows.Name.GetSize() - 1; r >= 0; --r)
            if (rows.Type[r] != 0 && ((rows.Flags[r] & 4) != 0) == transmitted && rows.ID[r] == identifier &&
                rows.Offset[r] == offset) {
                row = r;
                break;
            }
        if (row < 0) {
            m_Model.DeleteSymbol(i, false);
            deleted = true;
            continue;
        }
        // Types 3, 2 and 1 have fixed widths of 1, 8 and 16 bits; other types take the row's own
        // Length. A row with Type 2 and Length 0 therefore gives 8.
        int bits = rows.Type[row] == 3 ? 1 : rows.Type[row] == 2 ? 8 : rows.Type[row] == 1 ? 16 : rows.Length[row];
        int oldBits = length ? length->Value : 0;
        if (oldBits != bits) {
            SetEveryValue(s, L"Length", bits);
            changed = true;
            // Going from 1 to 8 bits or back enters here; going from 8 to 16 does not, so its port
            // and wires stay.
            if (oldBits == 1 || bits == 1) {
                // Between a bit and a number: the port changes its type and
                // its wires no longer fit.
                CSymbolContainer::PORTVAR* port =
                    s->GetPort(transmitted ? CSymbolContainer::KIND_IN : CSymbolContainer::KIND_OUT, 0);
                if (port)
                    port->Type = bits == 1 ? 1 : 2;
                // Wires name their symbols by local ID, not by index; localIds runs parallel to
                // symbols. The direction picks the wire end to compare, so wires on the symbol's
                // other side survive.
                int lid = p.localIds[i];
                for (int w = (int)p.wires.GetSize() - 1; w >= 0; --w)
                    if ((transmitted ? p.wires[w].EndSymbolLID : p.wires[w].StartSymbolLID) == lid)
                        p.wires.RemoveAt(w);
            }
        }
        if (cycle && cycle->Value != rows.CycleTime[row]) {
            SetEveryValue(s, L"Cycle (ms)", rows.CycleTime[row]);
            changed = true;
        }
    }
    I_Finish(changed, deleted);
}

void CProjectBusSync::SetCanOpenProperties()
{
    CProjectSections& p = m_Model.m_Project;
    // The property's name is itself a translated text, so the lookup needs the translation; an
    // empty one falls back to the untranslated name.
    CString nameProperty = Translate(L"CANOpen Nachricht");
    if (nameProperty.IsEmpty())
        nameProperty = L"CANOpen Nachricht";
    bool changed = false, deleted = false;
    for (int i = (int)p.symbols.GetSize() - 1; i >= 0; --i) {
        CSymbolContainer* s = p.symbols[i];
        if (!s || s->GetBusKind() != L"CANOPEN")
            continue;
        CSymbolContainer::PROPERTY* direction = Find(s, L"Direction");
        CSymbolContainer::PROPERTY* type = Find(s, L"Type");
        CSymbolContainer::PROPERTY* pdo = Find(s, L"PDO");
        // Without a Direction the mask is 0, which fails the access test further down and removes
        // the symbol.
        int access = direction ? GetCanOpenAccessBit(direction->TextValue) : 0;
        int index = GetCanOpenPropertyNumber(s, L"ID", -1);
        int subIndex = GetCanOpenPropertyNumber(s, L"SubID", -1);
        CProjectFile::CANOPEN::DICTIONARY_ENTRY* entry = nullptr;
        // A missing ID reads as -1 and skips the search, so entry stays null and the symbol is
        // deleted.
        if (index >= 0)
            for (int e = (int)p.canOpen.Dictionary.GetSize() - 1; e >= 0; --e)
                if (p.canOpen.Dictionary[e] && p.canOpen.Dictionary[e]->EntryID == index) {
                    entry = p.canOpen.Dictionary[e];
                    break;
                }
        if (!entry) {
            m_Model.DeleteSymbol(i, false);
            deleted = true;
            continue;
        }
        CProjectFile::CANOPEN::DICTIONARY_ENTRY::DICTIONARY_ELEMENT element = entry->GetElement((BYTE)subIndex);
        CString text = entry->EntryName + L" \\ " + element.ElementName;
        if (s->GetName() != text) {
            s->SetName(text);
            changed = true;
        }
        SetEveryText(s, nameProperty, text);
        SetEveryText(s, L"Default value", element.Value);
        // The object must still allow the symbol's direction and have its type. With Access 1 and
        // a symbol bit of 2, 1 & 2 is 0 and the symbol goes. A symbol without a Type property goes
        // too.
        if ((element.Access & access) == 0 || !type || TypeCode(type->TextValue) != element.Type) {
            m_Model.DeleteSymbol(i, false);
            deleted = true;
            continue;
        }
        bool mappable = element.PDO != 0;
        if (pdo && (pdo->TextValue == L"True") != mappable) {
            SetEveryText(s, L"PDO", mappable ? L"True" : L"False");
            changed = true;
        }
    }
    I_Finish(changed, deleted);
}

void CProjectBusSync::SetJ1939MsgProperties()
{
    CProjectSections& p = m_Model.m_Project;
    const CString varName = Translate(L"SAE-J1939 Nachricht");
    bool changed = false, deleted = false;
    for (int i = (int)p.symbols.GetSize() - 1; i >= 0; --i) {
        CSymbolContainer* s = p.symbols[i];
        if (!s || s->GetBusKind() != L"J1939_MSG")
            continue;
        // Two sorts of symbol share this bus kind. One with a "PGN controller" property mirrors a
        // whole PGN with its SDN list; one without it stands for a single SDN.
        bool controller = Find(s, L"PGN controller") != nullptr;
        CSymbolContainer::PROPERTY* direction = Find(s, L"Direction");
        bool transmitted = !direction || direction->TextValue == L"Tx";
        long long pgn = -1;
        for (int k = s->m_Properties.GetSize() - 1; k >= 0 && pgn < 0; --k)
            if (s->m_Properties[k].Name == L"PGN controller" || s->m_Properties[k].Name == L"PGN")
                pgn = (long long)CStringHelper::FromHex(s->m_Properties[k].TextValue);
        CProjectFile::SAEJ1939::SAEJ1939_PGN* record = nullptr;
        // PGN and direction must both match, since the same number may be configured once for
        // sending and once for receiving.
        for (int r = (int)p.j1939.PGNs.GetSize() - 1; r >= 0 && !record; --r)
            if (p.j1939.PGNs[r] && (long long)p.j1939.PGNs[r]->PGN == pgn && p.j1939.PGNs[r]->bTX == transmitted)
                record = p.j1939.PGNs[r];
        if (!record) {
            m_Model.DeleteSymbol(i, false);
            deleted = true;
            continue;
        }
        if (controller) {
            // Backwards, so that RemoveAt skips no neighbour. Properties with other names are
            // dropped, among them the old SDN lines, which are added anew from the record below.
            for (int k = s->m_Properties.GetSize() - 1; k >= 0; --k) {
                CSymbolContainer::PROPERTY& property = s->m_Properties[k];
                if (property.Name == L"Priority")
                    property.Value = record->Priority;
                else if (property.Name == L"Cycle time (ms)")
                    property.Value = record->Cycle_time;
                else if (property.Name == L"Inhibit time (ms)")
                    property.Value = record->Inhibit_time;
                else if (property.Name == L"INTERN")
                    property.Value = 1;
                else if (property.Name == L"PGN controller")
                    property.Static = true;
                else
                    s->m_Properties.RemoveAt(k);
            }
            for (int v = 0; v < record->SDNs.GetSize(); ++v) {
                CSymbolContainer::PROPERTY sdn;
                sdn.Name = CStringHelper::Format(L"SDN %d", (int)record->SDNs[v].Message_number);
                sdn.Type = 0;
                sdn.Static = true;
                sdn.TextValue = record->SDNs[v].VarName;
                s->m_Properties.Add(sdn);
            }
            // Set without comparing old and new values, so one surviving controller is enough to
            // mark the model modified.
            changed = true;
            continue;
        }
        CSymbolContainer::PROPERTY* name = Find(s, varName);
        CSymbolContainer::PROPERTY* number = Find(s, L"SDN Number");
        long long sdnNumber = number ? (long long)CStringHelper::FromHex(number->TextValue) : -1;
        const CProjectFile::SAEJ1939::SAEJ1939_PGN::SEAJ1939_SDN* sdn = nullptr;
        // Name and number must both match; renaming or renumbering an SDN in the configuration
        // thus removes the variable placed for it.
        for (int v = record->SDNs.GetSize() - 1; v >= 0 && !sdn; --v)
            if (name && record->SDNs[v].VarName == name->TextValue && record->SDNs[v].Message_number == sdnNumber)
                sdn = &record->SDNs[v];
        if (!sdn) {
            m_Model.DeleteSymbol(i, false);
            deleted = true;
            continue;
        }
        SetEveryValue(s, L"Cycle time (ms)", record->Cycle_time);
        SetEveryValue(s, L"Inhibit time (ms)", record->Inhibit_time);
        SetEveryValue(s, L"Priority", record->Priority);
        SetEveryValue(s, L"Length", sdn->length);
        SetEveryValue(s, L"Startbit", sdn->Offset);
        changed = true;
    }
    I_Finish(changed, deleted);
}
