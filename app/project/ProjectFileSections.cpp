// The project file's bus sections (CAN messages, CANopen, SAE J1939) and its
// placed symbols and wires.
#include "ProjectFile.h"
#include "DBStatement.h"
#include "StringHelper.h"
#include "SymbolBatch.h"
#include "SymbolContainer.h"
#include "TextDB.h"
#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

namespace {
// Build escapes plain text arguments in this mode. A text that needs another form is wrapped in
// CDBStatement::Text with its own mode, as the CANopen values and the port names are.
const CDBStatement::ESCAPE PRJ = CDBStatement::ESCAPE_PROJECT;

// A text as the engine compares it in a condition: its low 8 bits per
// character.
std::string StoredBytes(const CString& text)
{
    std::string bytes;
    bytes.reserve((size_t)text.GetLength());
    // Characters above 0xFF lose their high bits, so different texts can become equal: U+0141
    // turns into 0x41, the same byte as 'A'.
    for (int i = 0; i < text.GetLength(); ++i)
        bytes += (char)(text[i] & 0xFF);
    return bytes;
}

// Per port of the symbol, the flags that its row of the project file
// takes: those of the last entry of the port's name and direction, as the
// statements "update table tPorts set Negated = .., WireFix = ..,
// WireInit = .. where SymbolIndex = .. and Name = '..' and Port = '..'",
// one per entry in entry order, would leave them.
std::vector<CSymbolBatch::PORTFLAGS> PortRowFlags(CSymbolContainer& symbol, CProjectFile::PORTNEGATIONS* flags)
{
    // One row per port, in the order of m_Ports. A port that no entry matches keeps the default
    // PORTFLAGS, and without a flag list all of them do.
    std::vector<CSymbolBatch::PORTFLAGS> rows((size_t)symbol.m_Ports.GetSize());
    if (!flags)
        return rows;
    // The port names are escaped and cut to bytes once, before the loop over the entries. The
    // comparison then works on the form the table holds rather than on the text in memory.
    std::vector<std::string> names;
    for (int p = 0; p < symbol.m_Ports.GetSize(); ++p)
        names.push_back(StoredBytes(CDBStatement::Escape(symbol.m_Ports[p].Name, CDBStatement::ESCAPE_SYMBOL)));
    for (INT_PTR k = 0; k < flags->GetSize(); ++k) {
        const CProjectFile::PORTNEGATION* flag = flags->GetAt(k);
        if (!flag)
            continue;
        std::string name = StoredBytes(CDBStatement::Escape(flag->Name, CDBStatement::ESCAPE_SYMBOL));
        CString kind = flag->IsInput ? L"IN" : L"OUT";
        // The search does not stop at the first hit, so two ports with the same name and direction
        // both take the flags. A later entry overwrites an earlier one: "A" IN negated followed by
        // "A" IN not negated leaves the port not negated.
        for (int p = 0; p < symbol.m_Ports.GetSize(); ++p) {
            // An entry knows only the directions IN and OUT, so a port whose kind has another name
            // never matches.
            if (names[(size_t)p] != name || CSymbolContainer::PortKindName(symbol.m_Ports[p].Kind) != kind)
                continue;
            CSymbolBatch::PORTFLAGS& row = rows[(size_t)p];
            row.set = true;
            row.negated = flag->Negated;
            row.wireFix = flag->WireFix;
            row.wireInit = flag->WireInit;
        }
    }
    return rows;
}

} // namespace

// ---- CAN messages ----------------------------------------------------------

void CProjectFile::CANMESSAGES::Reset()
{
    // The seven lists run in parallel, one element per message, and have to be emptied together or
    // their indexes no longer belong to the same message.
    Name.RemoveAll();
    Type.RemoveAll();
    ID.RemoveAll();
    Length.RemoveAll();
    Offset.RemoveAll();
    CycleTime.RemoveAll();
    Flags.RemoveAll();
}

// Name alone decides how many messages are written. The first failing insert ends the method with
// false, and nothing here takes back the rows inserted before it.
bool CProjectFile::WriteCanMessages(CANMESSAGES& m)
{
    // A list shorter than Name gives 0 through its default element.
    for (int i = 0; i < m.Name.GetSize(); ++i)
        if (!I_SQL(CDBStatement::Build(PRJ,
                                       L"insert into tCanMsgs (Name, Type, ID, Length, Offset, CycleTime, Flags) "
                                       L"values ('%s', %d, %d, %d, %d, %d, %d)",
                                       {m.Name[i], (int)m.Type[i], m.ID[i], (int)m.Length[i], (int)m.Offset[i],
                                        (int)m.CycleTime[i], (int)m.Flags[i]})))
            return false;
    return true;
}

// Reading by ascending id restores the list order of the writer. Each row adds one element to all
// seven lists, which keeps them equally long.
bool CProjectFile::ReadCanMessages(CANMESSAGES& m)
{
    m.Reset();
    if (!SQL(L"select Name, Type, ID, Length, Offset, CycleTime, Flags from tCanMsgs order by id asc"))
        return false;
    for (; HasData(); NextDataSet()) {
        m.Name.Add(UnmaskQuotes(GetField(L"Name")));
        // The fields are narrowed to the width of their lists: Type, Length and Flags keep 8 bits,
        // Offset and CycleTime 16. A stored CycleTime of 70000 would arrive as 4464.
        m.Type.Add((BYTE)GetIntField(L"Type"));
        m.ID.Add(GetIntField(L"ID"));
        m.Length.Add((BYTE)GetIntField(L"Length"));
        m.Offset.Add((WORD)GetIntField(L"Offset"));
        m.CycleTime.Add((WORD)GetIntField(L"CycleTime"));
        m.Flags.Add((BYTE)GetIntField(L"Flags"));
    }
    return true;
}

// ---- CANopen ------------------------------------------------------------------

void CProjectFile::CANOPEN::Reset()
{
    DeviceName.Empty();
    HeartbeatTimer = 0;
    Filename.Empty();
    Fileversion.Empty();
    Creator.Empty();
    Modificator.Empty();
    Comments.Empty();
    VendorName.Empty();
    VendorNumber.Empty();
    ProductName.Empty();
    ProductNumber.Empty();
    RevisionNumber.Empty();
    OrderCode.Empty();
    SupportedBaudRate = 0;
    VersionSoft.Empty();
    VersionHard.Empty();
    // The dictionary owns its entries, so they are deleted before the pointers are dropped. Empty
    // slots are allowed: the check protects the access to Elements, and deleting a null pointer
    // does nothing.
    for (int i = Dictionary.GetSize() - 1; i >= 0; --i) {
        if (Dictionary[i])
            Dictionary[i]->Elements.RemoveAll();
        delete Dictionary[i];
    }
    Dictionary.RemoveAll();
}

// Searches from the back, so of several elements with the same sub index the one added last is
// found. The result is a copy, and changing it does not change the dictionary. If nothing matches,
// the caller gets an element with the requested SubID and a NumValue of 0xFFFFFFFF instead of an
// error.
CProjectFile::CANOPEN::DICTIONARY_ENTRY::DICTIONARY_ELEMENT
CProjectFile::CANOPEN::DICTIONARY_ENTRY::GetElement(BYTE subIndex)
{
    for (int i = Elements.GetSize() - 1; i >= 0; --i)
        if (Elements[i].SubID == subIndex)
            return Elements[i];
    DICTIONARY_ELEMENT missing;
    missing.NumValue = 0xFFFFFFFFull;
    missing.SubID = subIndex;
    return missing;
}

namespace {

// Ties an item name in tPrivate to the member that holds its text. WriteCanOpen and ReadCanOpen
// both go through the table, so a text added here is saved and loaded without further code.
struct CANOPEN_ITEM
{
    const wchar_t* item;
    // A null pointer sends the item to code that goes by its name. The writer treats each such
    // item other than the heartbeat timer as the baud rate, so a further number needs its own case
    // in the writer and in the reader.
    CString CProjectFile::CANOPEN::*text;   // null for the two numbers
};

const CANOPEN_ITEM CANOPEN_ITEMS[] = {
    {L"CAN_OPEN_DeviceName", &CProjectFile::CANOPEN::DeviceName},
    {L"CAN_OPEN_HeartbeatTimer", nullptr},
    {L"CAN_OPEN_Filename", &CProjectFile::CANOPEN::Filename},
    {L"CAN_OPEN_Fileversion", &CProjectFile::CANOPEN::Fileversion},
    {L"CAN_OPEN_Creator", &CProjectFile::CANOPEN::Creator},
    {L"CAN_OPEN_Modificator", &CProjectFile::CANOPEN::Modificator},
    {L"CAN_OPEN_Comments", &CProjectFile::CANOPEN::Comments},
    {L"CAN_OPEN_VendorName", &CProjectFile::CANOPEN::VendorName},
    {L"CAN_OPEN_VendorNumber", &CProjectFile::CANOPEN::VendorNumber},
    {L"CAN_OPEN_ProductName", &CProjectFile::CANOPEN::ProductName},
    {L"CAN_OPEN_ProductNumber", &CProjectFile::CANOPEN::ProductNumber},
    {L"CAN_OPEN_OrderCode", &CProjectFile::CANOPEN::OrderCode},
    {L"CAN_OPEN_SupportedBaudRate", nullptr},
    {L"CAN_OPEN_VersionSoft", &CProjectFile::CANOPEN::VersionSoft},
    {L"CAN_OPEN_VersionHard", &CProjectFile::CANOPEN::VersionHard},
};

} // namespace

// Writes the single values to tPrivate and then the dictionary to tCanopenDictionary. There each
// entry has one row of its own, followed directly by the rows of its elements; ReadCanOpen
// rebuilds the nesting from this order alone.
bool CProjectFile::WriteCanOpen(CANOPEN& c)
{
    for (const CANOPEN_ITEM& item : CANOPEN_ITEMS) {
        CString statement;
        // The numbers are quoted too, because Value is read back as text and converted with ToInt.
        if (item.text)
            statement = CDBStatement::Build(PRJ, L"insert into tPrivate (Item, Value) values ('%s', '%s')",
                                            {item.item, c.*item.text});
        else
            statement = CDBStatement::Build(
                PRJ, L"insert into tPrivate (Item, Value) values ('%s', '%d')",
                {item.item, wcscmp(item.item, L"CAN_OPEN_HeartbeatTimer") == 0 ? (int)c.HeartbeatTimer
                                                                                : (int)c.SupportedBaudRate});
        if (!I_SQL(statement))
            return false;
    }
    for (int i = 0; i < c.Dictionary.GetSize(); ++i) {
        CANOPEN::DICTIONARY_ENTRY* entry = c.Dictionary[i];
        if (!entry)
            continue;
        // This row has to come before the element rows. Its EntryName must not be empty, since a
        // filled name is what tells the reader that a new entry begins.
        if (!I_SQL(CDBStatement::Build(
                PRJ, L"insert into tCanopenDictionary (EntryName, EntryID, ObjectType, Enabled) values ('%s', %d, %d, %d)",
                {entry->EntryName, (int)entry->EntryID, entry->ObjectType, entry->Enabled ? 1 : 0})))
            return false;
        for (int k = 0; k < entry->Elements.GetSize(); ++k) {
            const CANOPEN::DICTIONARY_ENTRY::DICTIONARY_ELEMENT& e = entry->Elements[k];
            // An element row names no EntryName and repeats the EntryID of its entry, which the
            // reader checks. Value has its quotes doubled instead of being escaped like the other
            // texts, and ReadCanOpen undoes exactly that.
            if (!I_SQL(CDBStatement::Build(PRJ,
                                           L"insert into tCanopenDictionary (EntryID, ElementName, Value, Access, Type, "
                                           L"SubID, PDO) values (%d, '%s', '%s', %d, %d, %d, %d)",
                                           {(int)entry->EntryID, e.ElementName,
                                            CDBStatement::Text(e.Value, CDBStatement::ESCAPE_DOUBLED), (int)e.Access,
                                            (int)e.Type, (int)e.SubID, (int)e.PDO})))
                return false;
        }
    }
    return true;
}

// Clears the target first, then reads the single values and the dictionary. After a failure the
// entries read so far remain in the dictionary, which still owns them, so the next Reset frees
// them.
bool CProjectFile::ReadCanOpen(CANOPEN& c)
{
    c.Reset();
    if (!SQL(L"select Item, Value from tPrivate where Item like 'CAN_OPEN_%' order by Item asc"))
        return false;
    for (; HasData(); NextDataSet()) {
        CString item = GetField(L"Item");
        CString value = GetField(L"Value");
        // The two numbers are recognised by name, all other items through the table. An item that
        // the table does not know is ignored, and one that is absent from the file keeps its value
        // from Reset.
        if (item == L"CAN_OPEN_HeartbeatTimer") {
            c.HeartbeatTimer = (WORD)CStringHelper::ToInt(value);
        } else if (item == L"CAN_OPEN_SupportedBaudRate") {
            c.SupportedBaudRate = (BYTE)CStringHelper::ToInt(value);
        } else {
            for (const CANOPEN_ITEM& known : CANOPEN_ITEMS)
                if (known.text && item == known.item)
                    c.*known.text = UnmaskQuotes(value);
        }
    }
    // Files from version 7 on carry SubID, Enabled and PDO; older ones may
    // too, which the catalogue tells without a failing select.
    bool extra = m_FileVersion >= 7 || I_HasColumns(L"tCanopenDictionary", {L"SubID", L"Enabled", L"PDO"});
    CString select = L"select EntryName, EntryID, ObjectType, ElementName, Value, Access, Type";
    if (extra)
        select += L", SubID, Enabled, PDO";
    if (!SQL(select + L" from tCanopenDictionary order by id asc"))
        return false;
    // Enabled and SubID are taken from the rows only from version 4 on, even if the columns exist.
    // A version 3 file with the columns gives PDO from the row, but its entries keep the default
    // of Enabled and its elements are numbered by position.
    bool rowFlags = extra && m_FileVersion >= 4;
    CANOPEN::DICTIONARY_ENTRY* current = nullptr;
    int currentId = -1;
    for (; HasData(); NextDataSet()) {
        CString name = GetField(L"EntryName");
        int id = GetIntField(L"EntryID");
        // A filled EntryName opens a new entry, and the rows after it belong to that entry until
        // the next filled name.
        if (!name.IsEmpty()) {
            CANOPEN::DICTIONARY_ENTRY* entry = new CANOPEN::DICTIONARY_ENTRY();
            entry->EntryID = (WORD)id;
            entry->EntryName = UnmaskQuotes(name);
            entry->ObjectType = GetIntField(L"ObjectType");
            if (rowFlags)
                entry->Enabled = GetIntField(L"Enabled") != 0;
            // The entry goes into the dictionary before its elements are read, so it has an owner
            // if a later row ends the method.
            c.Dictionary.Add(entry);
            current = entry;
            currentId = entry->EntryID;
            continue;
        }
        // An element row before the first entry, or with an EntryID other than that of the entry
        // above it, fails the whole load rather than being attached to the wrong entry.
        if (!current || id != currentId)
            return false;
        CANOPEN::DICTIONARY_ENTRY::DICTIONARY_ELEMENT e;
        e.ElementName = UnmaskQuotes(GetField(L"ElementName"));
        // The writer doubles quotes; halving them keeps a value from growing
        // at every save.
        e.Value = CDBStatement::Unescape(GetField(L"Value"), CDBStatement::ESCAPE_DOUBLED);
        // NumValue has no column of its own; it is worked out from the text at each load.
        e.NumValue = CStringHelper::ToULONGLONG(e.Value);
        e.Access = (BYTE)GetIntField(L"Access");
        e.Type = (BYTE)GetIntField(L"Type");
        // Without a usable SubID the element gets its position in the entry. The size is taken
        // before the Add, so the first element gets 0, the second 1 and so on.
        e.SubID = rowFlags ? (BYTE)GetIntField(L"SubID") : (BYTE)current->Elements.GetSize();
        e.PDO = extra ? (BYTE)GetIntField(L"PDO") : 0;
        current->Elements.Add(e);
    }
    return true;
}

// ---- Placed symbols and wires ---------------------------------------------------

CProjectFile::PORTNEGATIONS::~PORTNEGATIONS()
{
    // The list owns its entries, so whoever deletes a PORTNEGATIONS must not keep pointers to the
    // flags in it.
    for (INT_PTR i = GetSize() - 1; i >= 0; --i)
        delete GetAt(i);
    RemoveAll();
}

bool CProjectFile::WriteSymbols(SYMBOLLIST& symbols, LOCALIDLIST& localIds, PLACEMENTLIST& placements,
                                PORTFLAGLIST& portFlags)
{
    INT_PTR n = symbols.GetSize();
    // The four lists run in parallel, and position i is also the key under which the rows of the
    // symbol are stored. Lists of different length are refused before anything is written.
    if (localIds.GetSize() != n || placements.GetSize() != n || portFlags.GetSize() != n)
        return false;
    // The keys the symbol tables hold are read once, so that clearing a
    // symbol before writing it costs no statement when it has no rows; the
    // port flags go into the ports' rows as they are written.
    CSymbolBatch batch;
    CSymbolContainer::ReadBatchKeys(this, batch);
    // The rows that the symbols add, so that the tables grow once.
    int ports = 0, properties = 0, items = 0, placed = 0;
    // Empty slots add no symbol rows but still get a row in tLocalIDs. Three slots of which one is
    // empty give placed = 2, so room is made for 12 rows in tInfo, 4 in tCode and 3 in tLocalIDs.
    for (int i = 0; i < (int)n; ++i)
        if (symbols[i]) {
            ++placed;
            ports += symbols[i]->m_Ports.GetSize();
            properties += symbols[i]->m_Properties.GetSize();
            items += symbols[i]->m_GfxItems.GetSize();
        }
    ReserveRows(L"tInfo", 6 * placed);
    ReserveRows(L"tPorts", ports);
    ReserveRows(L"tProperties", properties);
    ReserveRows(L"tGfx", items);
    ReserveRows(L"tCode", 2 * placed);
    ReserveRows(L"tLocalIDs", (int)n);
    for (int i = 0; i < (int)n; ++i) {
        if (symbols[i]) {
            // Has to be set before SaveToDB, which writes the port rows with these flags. It is
            // replaced for each symbol, so the flags of the one before do not reach the next.
            batch.portFlags = PortRowFlags(*symbols[i], portFlags[i]);
            if (!symbols[i]->SaveToDB(this, i, CString(), false, &batch))
                return false;
        }
        const SYMBOLPAGEREF& place = placements[i];
        // Both coordinates share one text column: X = 120 and Y = -40 are stored as "120|-40", and
        // ReadSymbols splits the text at the bar.
        CString position;
        position.Format(L"%d|%d", place.X, place.Y);
        if (!I_SQL(CDBStatement::Build(PRJ,
                                       L"insert into tLocalIDs (SymbolID, LocalID, PageRefId, PageRefName, PageRef , "
                                       L"Position, BelongsToPage) values (%d, %d, %d, '%s', %d, '%s', %d)",
                                       {i, localIds[i], place.PageRefId, place.PageRefName, place.PageRef, position,
                                        place.BelongsToPage})))
            return false;
        // Without a symbol, rows of an earlier save may still be there.
        PORTNEGATIONS* flags = symbols[i] || !batch.MayHoldKey(L"tPorts", i) ? nullptr : portFlags[i];
        // For a slot with a symbol, flags is null and the loop does not run, because the port rows
        // already carry the values. Otherwise there is one update per entry, and the last one for
        // a name and direction wins, the same result that PortRowFlags works out in memory.
        for (INT_PTR k = 0; flags && k < flags->GetSize(); ++k) {
            const PORTNEGATION* flag = flags->GetAt(k);
            if (!flag)
                continue;
            // The port name is a text of the symbol tables and escaped as they do.
            if (!I_SQL(CDBStatement::Build(
                    PRJ,
                    L"update table tPorts set Negated = '%s', WireFix = '%s', WireInit = %d "
                    L"where SymbolIndex = %d and Name = '%s' and Port = '%s'",
                    {flag->Negated ? L"Y" : L"N", flag->WireFix ? L"Y" : L"N", flag->WireInit, i,
                     CDBStatement::Text(flag->Name, CDBStatement::ESCAPE_SYMBOL), flag->IsInput ? L"IN" : L"OUT"})))
                return false;
        }
    }
    return true;
}

// Fills the four lists in parallel, in ascending order of the stored keys. The keys themselves do
// not become positions: the keys 0, 2 and 5 end up at the positions 0, 1 and 2.
bool CProjectFile::ReadSymbols(SYMBOLLIST& symbols, LOCALIDLIST& localIds, PLACEMENTLIST& placements,
                               PORTFLAGLIST& portFlags)
{
    symbols.RemoveAll();
    localIds.RemoveAll();
    placements.RemoveAll();
    portFlags.RemoveAll();
    // The keys as "select distinct SymbolIndex from tInfo" gives them; the
    // engine's distinct compares every row with every other, so the rows
    // are made distinct here.
    if (!SQL(L"select SymbolIndex from tInfo"))
        return false;
    std::vector<int> indexes;
    {
        // The type of the column decides whether keys are compared as numbers or as texts. In both
        // sets the insert reports true only for a value not seen before, so just the first row of
        // a symbol adds its key.
        bool number = GetRowType(L"SymbolIndex", L"tInfo") == FDB_TYPE_NUMBER;
        std::unordered_set<long long> numbers;
        std::unordered_set<std::wstring> texts;
        for (; HasData(); NextDataSet()) {
            bool first = number ? numbers.insert(GetNumberField(L"SymbolIndex")).second
                                : texts.insert(std::wstring(GetField(L"SymbolIndex").GetString())).second;
            if (first)
                indexes.push_back(GetIntField(L"SymbolIndex"));
        }
    }
    // In the order they were written (the select lists them last first):
    // the execution order and the generated code depend on it.
    std::sort(indexes.begin(), indexes.end());
    // Room for every symbol at once (the lists keep it when they shrink).
    localIds.SetSize((INT_PTR)indexes.size());
    localIds.SetSize(0);
    symbols.SetSize((INT_PTR)indexes.size());
    symbols.SetSize(0);
    placements.SetSize((INT_PTR)indexes.size());
    placements.SetSize(0);
    portFlags.SetSize((INT_PTR)indexes.size());
    portFlags.SetSize(0);
    // Each table is read once for all symbols.
    const wchar_t* placeColumns = m_FileVersion >= 2
                                      ? L"LocalID, PageRefId, PageRefName, PageRef , Position, BelongsToPage"
                                      : L"LocalID, PageRefId, PageRefName, PageRef , Position";
    const wchar_t* flagColumns = L"Negated, WireFix, WireInit, Name, Port";
    CSymbolBatch batch;
    CSymbolContainer::ReadBatchRows(this, batch);
    // The first name is the slot in the batch, the second the table. The flag columns of tPorts
    // are kept under the slot tPortFlags, and a later Select has to use the slot name.
    batch.Read(*this, L"tLocalIDs", L"tLocalIDs", placeColumns, L"SymbolID");
    batch.Read(*this, L"tPortFlags", L"tPorts", flagColumns, L"SymbolIndex");
    // Gives the rows of one symbol from the batch if the slot was read, and otherwise runs a
    // select for this id. In the second case the cursor reads from the project file's own result,
    // so the rows have to be used up before the next statement runs on the file.
    auto select = [&](LPCWSTR slot, LPCWSTR columns, LPCWSTR table, LPCWSTR key, int id, CSymbolBatch::CURSOR& rows) {
        if (batch.Has(slot))
            return batch.Select(slot, id, rows);
        CString format = CString(L"select ") + columns + L" from " + table + L" where " + key + L" = %d";
        if (!I_SQL(CDBStatement::Build(PRJ, format, {id})))
            return false;
        rows = CSymbolBatch::CURSOR(this);
        return true;
    };
    for (int k : indexes) {
        CSymbolContainer* symbol = new CSymbolContainer();
        if (!symbol->LoadFromDB(this, k, &batch)) {
            // This symbol is not in the list yet and is deleted on its own. The ones loaded before
            // it are deleted one by one before the list is emptied.
            delete symbol;
            for (INT_PTR i = 0; i < symbols.GetSize(); ++i)
                delete symbols[i];
            symbols.RemoveAll();
            return false;
        }
        symbols.Add(symbol);
        int id = symbol->GetSymbolID();
        CSymbolBatch::CURSOR rows;
        if (!select(L"tLocalIDs", placeColumns, L"tLocalIDs", L"SymbolID", id, rows))
            return false;
        SYMBOLPAGEREF place;
        int localId = 0;
        // A symbol without a row in tLocalIDs is kept, with local id 0 and a default placement, so
        // the lists stay equally long.
        if (rows.HasData()) {
            localId = rows.GetIntField(L"LocalID");
            place.PageRefId = rows.GetIntField(L"PageRefId");
            place.PageRefName = UnmaskQuotes(rows.GetField(L"PageRefName"));
            place.PageRef = rows.GetIntField(L"PageRef");
            // The column is selected only from version 2 on, so asking an older file for it here
            // would name a field that the result does not have.
            if (m_FileVersion >= 2)
                place.BelongsToPage = rows.GetIntField(L"BelongsToPage");
            CString position = rows.GetField(L"Position");
            int bar = position.Find(L'|');
            // At least one character has to stand before the bar. For "120|-40" the bar is at 3,
            // which gives X from "120" and Y from "-40"; a text without a bar, or one starting
            // with it, leaves the default position.
            if (bar > 0) {
                place.X = CStringHelper::ToInt(position.Left(bar));
                place.Y = CStringHelper::ToInt(position.Mid(bar + 1));
            }
        }
        localIds.Add(localId);
        placements.Add(place);
        // Each symbol gets a flag list even if it has no ports, because WriteSymbols expects one
        // element per symbol.
        PORTNEGATIONS* flags = new PORTNEGATIONS();
        portFlags.Add(flags);
        if (!select(L"tPortFlags", flagColumns, L"tPorts", L"SymbolIndex", id, rows))
            return false;
        for (; rows.HasData(); rows.NextDataSet()) {
            CString port = rows.GetField(L"Port");
            // Rows of other port kinds carry no flags for this list and are passed over.
            if (port != L"IN" && port != L"OUT")
                continue;
            PORTNEGATION* flag = new PORTNEGATION();
            flag->IsInput = port == L"IN";
            flag->Negated = rows.GetField(L"Negated") == L"Y";
            flag->WireFix = rows.GetField(L"WireFix") == L"Y";
            // Port names are escaped in the manner of the symbol tables, so UnmaskQuotes, which
            // serves the project's own texts, is not used here.
            flag->Name = CDBStatement::Unescape(rows.GetField(L"Name"), CDBStatement::ESCAPE_SYMBOL);
            flag->WireInit = rows.GetIntField(L"WireInit");
            flags->Add(flag);
        }
    }
    return true;
}

// Inserts the wires in list order; ReadWires sorts by id and so returns them in the same order.
bool CProjectFile::WriteWires(WIRELIST& wires)
{
    ReserveRows(L"tWireData", (int)wires.GetSize());
    for (INT_PTR i = 0; i < wires.GetSize(); ++i) {
        const WIREDATA& w = wires[i];
        if (!I_SQL(CDBStatement::Build(PRJ,
                                       L"insert into tWireData (StartSymbolLID, OutName, EndSymbolLID, InName, "
                                       L"RoutingInfo) values (%d, '%s', %d, '%s', '%s')",
                                       {w.StartSymbolLID, w.OutName, w.EndSymbolLID, w.InName, w.RoutingInfo})))
            return false;
    }
    return true;
}

bool CProjectFile::ReadWires(WIRELIST& wires)
{
    wires.RemoveAll();
    if (!SQL(L"SELECT StartSymbolLID, OutName, EndSymbolLID, InName, RoutingInfo from tWireData order by id asc"))
        return false;
    // The list is made at its size at once and filled in place: a wire's
    // record is large, and growing the list step by step copies them all.
    INT_PTR count = GetDatasetCount();
    wires.SetSize(count);
    INT_PTR n = 0;
    // The second condition keeps the loop inside the list even if more rows come than were
    // counted. The list is not resized in here, so the reference w stays valid for the whole pass.
    for (; HasData() && n < count; NextDataSet(), ++n) {
        WIREDATA& w = wires[n];
        w.StartSymbolLID = GetIntField(L"StartSymbolLID");
        w.EndSymbolLID = GetIntField(L"EndSymbolLID");
        w.OutName = UnmaskQuotes(GetField(L"OutName"));
        w.InName = UnmaskQuotes(GetField(L"InName"));
        w.RoutingInfo = UnmaskQuotes(GetField(L"RoutingInfo"));
    }
    // Cuts off the records that were not filled if fewer rows came than were counted.
    wires.SetSize(n);
    return true;
}

// ---- SAE J1939 ------------------------------------------------------------------

namespace {

// The position in this list is the only link between a name and its value: WriteJ1939 fills its
// array in this order and ReadJ1939 takes it apart by the same indexes. The names are keys in
// saved files, so their spelling, "Adress" included, has to stay. A new item also means raising
// the 10 in both methods.
const wchar_t* const J1939_ITEMS[] = {
    L"SAE-J1939-Address_ArbitraryAdressCompatible", L"SAE-J1939-Address_IndustryGroup",
    L"SAE-J1939-Address_VehicleSystemInstance",     L"SAE-J1939-Address_VehicleSystem",
    L"SAE-J1939-Address_Function",                  L"SAE-J1939-Address_FunctionInstance",
    L"SAE-J1939-Address_ECU_Instance",              L"SAE-J1939-Address_ManufacturerCode",
    L"SAE-J1939-Address_IdentifyNumber",            L"SAE-J1939-Address_StartAddress",
};

} // namespace

// Stores the ten address values as hex texts in tPrivate and the messages in tSAEJ1939Dict. There
// a PGN row is followed by one row per SDN: PGN 61444 with two SDNs gives three rows, all with
// 61444 in the column PGN.
bool CProjectFile::WriteJ1939(SAEJ1939& b)
{
    CString values[10] = {
        CStringHelper::ToHex((BYTE)(b.ArbitraryAddressCompatible ? 1 : 0), true),
        CStringHelper::ToHex(b.IndustryGroup, true),
        CStringHelper::ToHex(b.VehicleSystemInstance, true),
        CStringHelper::ToHex(b.VehicleSystem, true),
        CStringHelper::ToHex(b.Function, true),
        CStringHelper::ToHex(b.FunctionInstance, true),
        CStringHelper::ToHex(b.ECU_Instance, true),
        CStringHelper::ToHex(b.ManufacturerCode, true),
        CStringHelper::ToHex(b.IdentifyNumber, true),
        CStringHelper::ToHex(b.StartAddress, true),
    };
    for (int i = 0; i < 10; ++i)
        if (!I_SQL(CDBStatement::Build(PRJ, L"insert into tPrivate (Item, Value) values ('%s', '%s')",
                                       {J1939_ITEMS[i], values[i]})))
            return false;
    for (int i = 0; i < b.PGNs.GetSize(); ++i) {
        SAEJ1939::SAEJ1939_PGN* pgn = b.PGNs[i];
        if (!pgn)
            continue;
        // VarName is left out here, and the reader takes a row without it as the start of a new
        // PGN.
        if (!I_SQL(CDBStatement::Build(PRJ,
                                       L"insert into tSAEJ1939Dict (PGN, Priority, DataSize, bTX,Cycle_time,Inhibit_time) "
                                       L"values (%d, %d, %d, %d, %d, %d)",
                                       {(int)pgn->PGN, (int)pgn->Priority, (int)pgn->DataSize, pgn->bTX ? 1 : 0,
                                        (int)pgn->Cycle_time, (int)pgn->Inhibit_time})))
            return false;
        for (int k = 0; k < pgn->SDNs.GetSize(); ++k) {
            const SAEJ1939::SAEJ1939_PGN::SEAJ1939_SDN& v = pgn->SDNs[k];
            // The PGN number is repeated so that the reader can match the row to its PGN. VarName
            // must not be empty, or the row would count as a PGN of its own.
            if (!I_SQL(CDBStatement::Build(PRJ,
                                           L"insert into tSAEJ1939Dict (PGN,VarName, MsgRefId, Offset, length,PointerIndex,"
                                           L"Message_number) values (%d, '%s', %d, %d, %d, %d, %d)",
                                           {(int)pgn->PGN, v.VarName, (int)v.MsgRefId, (int)v.Offset, (int)v.length,
                                            (int)v.PointerIndex, (int)v.Message_number})))
                return false;
        }
    }
    return true;
}

// Resets the fields first, so nothing from an earlier load remains in them. Only a failing select
// on tSAEJ1939Dict makes the method return false.
bool CProjectFile::ReadJ1939(SAEJ1939& b)
{
    b.ArbitraryAddressCompatible = false;
    b.IndustryGroup = b.VehicleSystemInstance = b.VehicleSystem = b.Reserved = 0;
    b.Function = b.FunctionInstance = b.ECU_Instance = b.StartAddress = 0;
    b.ManufacturerCode = 0;
    b.IdentifyNumber = 0;
    b.PGNs.RemoveAll();
    int values[10] = {};
    // An item that is not in the file, or whose select fails, leaves its value at 0 and does not
    // stop the load.
    for (int i = 0; i < 10; ++i)
        if (I_SQL(CDBStatement::Build(PRJ, L"select Value from tPrivate where Item = '%s'", {J1939_ITEMS[i]})) &&
            HasData())
            values[i] = CStringHelper::ToInt(GetField(L"Value"));
    b.ArbitraryAddressCompatible = values[0] != 0;
    b.IndustryGroup = (BYTE)values[1];
    b.VehicleSystemInstance = (BYTE)values[2];
    b.VehicleSystem = (BYTE)values[3];
    b.Function = (BYTE)values[4];
    b.FunctionInstance = (BYTE)values[5];
    b.ECU_Instance = (BYTE)values[6];
    b.ManufacturerCode = (WORD)values[7];
    b.IdentifyNumber = (DWORD)values[8];
    b.StartAddress = (BYTE)values[9];
    // For files before version 7 the table of the messages is not queried. They load successfully
    // with the address values and an empty PGN list.
    if (m_FileVersion < 7)
        return true;
    if (!SQL(L"select PGN, Priority, DataSize,  bTX,Cycle_time,Inhibit_time,VarName, MsgRefId, Offset, "
             L"length,PointerIndex,Message_number from tSAEJ1939Dict order by id asc"))
        return false;
    SAEJ1939::SAEJ1939_PGN* current = nullptr;
    DWORD currentNumber = 0;
    for (; HasData(); NextDataSet()) {
        DWORD n = (DWORD)GetIntField(L"PGN");
        CString name = GetField(L"VarName");
        // Rows come in the order they were written, so an empty VarName begins a PGN and the named
        // rows after it are its SDNs.
        if (name.IsEmpty()) {
            SAEJ1939::SAEJ1939_PGN* pgn = new SAEJ1939::SAEJ1939_PGN();
            pgn->bTX = GetIntField(L"bTX") != 0;
            pgn->Cycle_time = (WORD)GetIntField(L"Cycle_time");
            pgn->DataSize = (BYTE)GetIntField(L"DataSize");
            pgn->Inhibit_time = (WORD)GetIntField(L"Inhibit_time");
            pgn->PGN = n;
            pgn->Priority = (BYTE)GetIntField(L"Priority");
            b.PGNs.Add(pgn);
            current = pgn;
            currentNumber = n;
        } else if (current && n == currentNumber) {
            // Reached only if the number matches the PGN above. A named row with another number,
            // or one before the first PGN, is skipped and reading goes on, whereas ReadCanOpen
            // fails in that case.
            SAEJ1939::SAEJ1939_PGN::SEAJ1939_SDN v;
            v.VarName = UnmaskQuotes(name);
            v.length = (BYTE)GetIntField(L"length");
            v.Message_number = (WORD)GetIntField(L"Message_number");
            v.MsgRefId = (BYTE)GetIntField(L"MsgRefId");
            v.Offset = (BYTE)GetIntField(L"Offset");
            v.PointerIndex = (BYTE)GetIntField(L"PointerIndex");
            current->SDNs.Add(v);
        }
    }
    return true;
}
