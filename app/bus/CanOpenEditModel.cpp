/*
 * Edits the CANopen settings block that lives inside the project, with no buffer in between:
 * lookups return pointers into that block, so a stored edit changes the project at once. Undo
 * therefore depends on TakeCopy running before the first edit, since RestoreCopy writes that
 * snapshot back over the block. BuildWorkingCopy derives a second, separate dictionary from the
 * block, with cleaned enable flags and data types. The edit methods find an element by object
 * index and array position, check the input, store it and set m_bModified, while refused or
 * unchanged input leaves the flag alone.
 */
#include "CanOpenEditModel.h"
#include "CanOpenDefaults.h"
#include "ProjectMainFrameModel.h"
#include "StringHelper.h"

namespace {

CString Decimal(LONGLONG value)
{
    CString text;
    text.Format(L"%lld", value);
    return text;
}

} // namespace

// Block() reads through m_pProject, so the pointer has to be set in the initializer list and must
// not be null when the body runs.
CCanOpenEditModel::CCanOpenEditModel(CProjectMainFrameModel* project) : m_pProject(project)
{
    m_strDeviceName = Block().DeviceName;
    m_wHeartbeat = Block().HeartbeatTimer;
}

CCanOpenEditModel::~CCanOpenEditModel()
{
    // The working dictionary holds raw entry pointers, so they have to be released explicitly
    // here.
    CCanOpen::FreeDictionary(m_aWorkDictionary);
}

CProjectFile::CANOPEN& CCanOpenEditModel::Block()
{
    return m_pProject->m_Project.canOpen;
}

bool CCanOpenEditModel::IsMaster() const
{
    return m_pProject->m_Project.config.ConfigFlags.IsSet(1);
}

int CCanOpenEditModel::GetNodeId() const
{
    return m_pProject->m_nGlobalProgId;
}

// Makes a deep copy: each dictionary entry is allocated anew, so later edits to one block do not
// show up in the other. Null slots are dropped, so positions in the target dictionary can be lower
// than in the source.
void CCanOpenEditModel::CopyBlock(const CProjectFile::CANOPEN& source, CProjectFile::CANOPEN& to)
{
    // Without this check, copying a block onto itself would reset the source before it was read.
    if (&source == &to)
        return;
    // The arrays have no const access.
    CProjectFile::CANOPEN& from = const_cast<CProjectFile::CANOPEN&>(source);
    to.Reset();
    to.DeviceName = from.DeviceName;
    to.HeartbeatTimer = from.HeartbeatTimer;
    to.Filename = from.Filename;
    to.Fileversion = from.Fileversion;
    to.Creator = from.Creator;
    to.Modificator = from.Modificator;
    to.Comments = from.Comments;
    to.VendorName = from.VendorName;
    to.VendorNumber = from.VendorNumber;
    to.ProductName = from.ProductName;
    to.ProductNumber = from.ProductNumber;
    to.RevisionNumber = from.RevisionNumber;
    to.OrderCode = from.OrderCode;
    to.SupportedBaudRate = from.SupportedBaudRate;
    to.VersionSoft = from.VersionSoft;
    to.VersionHard = from.VersionHard;
    for (int i = 0; i < from.Dictionary.GetSize(); ++i) {
        ENTRY* original = from.Dictionary.GetAt(i);
        if (!original)
            continue;
        ENTRY* entry = new ENTRY();
        entry->EntryID = original->EntryID;
        entry->EntryName = original->EntryName;
        entry->ObjectType = original->ObjectType;
        entry->Enabled = original->Enabled;
        for (int k = 0; k < original->Elements.GetSize(); ++k)
            entry->Elements.Add(original->Elements.GetAt(k));
        // From here on the target dictionary holds the only pointer to the new entry.
        to.Dictionary.Add(entry);
    }
}

void CCanOpenEditModel::TakeCopy()
{
    CopyBlock(Block(), m_Copy);
}

void CCanOpenEditModel::RestoreCopy()
{
    // Entries are rebuilt as new objects, so ENTRY and ELEMENT pointers fetched before this call
    // must not be used afterwards.
    CopyBlock(m_Copy, Block());
}

void CCanOpenEditModel::FillDefaultDictionary(bool keepDevice)
{
    CCanOpenDefaults::Fill(Block(), IsMaster(), GetNodeId(), keepDevice);
}

// Indices from 0x2000 upwards are all accepted; below that only the listed objects pass.
// BuildWorkingCopy uses the answer to disable the rest.
bool CCanOpenEditModel::IsSupported(WORD index)
{
    if (index >= 0x2000)
        return true;
    if (index == 0x1000 || index == 0x1001 || index == 0x1014 || index == 0x1028 || index == 0x102A ||
        index == 0x1200)
        return true;
    if ((index >= 0x1005 && index <= 0x100A) || (index >= 0x1016 && index <= 0x1019) ||
        (index >= 0x1280 && index <= 0x1284))
        return true;
    // Each base covers ten consecutive objects, for example 0x1400 to 0x1409; 0x140A is rejected.
    for (WORD base : {0x1400, 0x1600, 0x1800, 0x1A00})
        if (index >= base && index <= base + 9)
            return true;
    return false;
}

bool CCanOpenEditModel::IsMandatory(WORD index)
{
    return CCanOpen::IsMandatoryObject(index);
}

void CCanOpenEditModel::BuildWorkingCopy()
{
    CCanOpen::FreeDictionary(m_aWorkDictionary);
    // An empty project dictionary is filled with defaults first, which changes the project block
    // itself and not just the working copy.
    if (Block().Dictionary.GetSize() == 0)
        FillDefaultDictionary(true);
    CCanOpen::FromProject(Block(), m_aWorkDictionary);
    for (int i = 0; i < m_aWorkDictionary.GetSize(); ++i) {
        CANOPEN_DICTIONARY_ENTRY* entry = m_aWorkDictionary[i];
        // The maximum is only ever raised in this loop, so a value from an earlier build stays if
        // the new dictionary ends lower.
        if (entry->index > m_wHighestIndex)
            m_wHighestIndex = entry->index;
        if (IsMandatory(entry->index))
            entry->enabled = 1;
        // Runs after the mandatory check on purpose of order: an index below 0x2000 that is both
        // mandatory and unsupported ends up disabled.
        if (entry->index < 0x2000 && !IsSupported(entry->index))
            entry->enabled = 0;
        // The returned text is ignored; the call matters because it rewrites dataType, passed by
        // reference, to its canonical code.
        for (int k = 0; k < entry->elements.GetSize(); ++k)
            GetCanOpenDataTypeText(entry->elements[k].dataType);
    }
    for (int i = 0; i < Block().Dictionary.GetSize(); ++i)
        if (ENTRY* entry = Block().Dictionary[i])
            for (int k = 0; k < entry->Elements.GetSize(); ++k)
                entry->Elements[k].PointerNumber = 0xFFFF;
}

CString CCanOpenEditModel::GetCanOpenAccessText(BYTE access)
{
    bool read = (access & 0x01) != 0, write = (access & 0x02) != 0;
    if (read && write)
        return L"read, write";
    if (read)
        return L"read";
    if (write)
        return L"write";
    return L"n.a.";
}

// Returns the display name and also changes the argument: a code inside a band is replaced by the
// band's canonical code, so 12 becomes 14 and yields UINT32. Codes in the gaps, such as 9, stay
// unchanged and are reported as unsupported.
CString CCanOpenEditModel::GetCanOpenDataTypeText(BYTE& type)
{
    const struct
    {
        BYTE low, high, canonical;
        LPCWSTR text;
    } BANDS[] = {
        {0, 2, 1, L"Boolean"},  {3, 5, 5, L"UINT8"},   {6, 8, 8, L"UINT16"},  {10, 14, 14, L"UINT32"},
        {24, 26, 26, L"INT8"},  {27, 29, 29, L"INT16"}, {30, 32, 32, L"INT32"}, {36, 36, 36, L"STRING"},
    };
    for (const auto& band : BANDS)
        if (type >= band.low && type <= band.high) {
            type = band.canonical;
            return band.text;
        }
    return L"Unsupported data type";
}

// Expects canonical codes. Anything not listed, including 8 for UINT16, gets 0 to 65535.
CCanOpenEditModel::RANGE CCanOpenEditModel::GetValueRange(BYTE type)
{
    switch (type) {
    case 5: return {0, 255};
    case 14: return {0, 4294967295LL};
    case 26: return {-128, 127};
    case 29: return {-32768, 32767};
    case 32: return {-2147483648LL, 2147483647LL};
    default: return {0, 65535};
    }
}

// Returns 0 for types without a fixed length here, such as Boolean and STRING; ApplyMapping relies
// on that to refuse them.
int CCanOpenEditModel::GetBitLength(BYTE type)
{
    switch (type) {
    case 5:
    case 26: return 8;
    case 8:
    case 29: return 16;
    case 14:
    case 32: return 32;
    default: return 0;
    }
}

bool CCanOpenEditModel::IsMappingObject(WORD index)
{
    return (index >= 0x1600 && index <= 0x17FF) || (index >= 0x1A00 && index <= 0x1BFF);
}

bool CCanOpenEditModel::IsReceiveMapping(WORD index)
{
    return index >= 0x1600 && index <= 0x17FF;
}

// Searches linearly, skips null slots and returns the first match, or null if the index is absent.
CCanOpenEditModel::ENTRY* CCanOpenEditModel::FindEntry(WORD index)
{
    for (int i = 0; i < Block().Dictionary.GetSize(); ++i)
        if (Block().Dictionary[i] && Block().Dictionary[i]->EntryID == index)
            return Block().Dictionary[i];
    return nullptr;
}

// The position is the place in the Elements array, not the element's SubID.
CCanOpenEditModel::ELEMENT* CCanOpenEditModel::FindElement(WORD index, int position)
{
    ENTRY* entry = FindEntry(index);
    if (!entry || position < 0 || position >= entry->Elements.GetSize())
        return nullptr;
    return entry->Elements.GetPtrAt(position);
}

// The kind selects which field is written. An unknown kind or missing element gives RESULT_NONE,
// and message and caption are filled only on refusal.
CCanOpenEditModel::EnResult CCanOpenEditModel::EditValue(const CString& text, const CString& kind, WORD index,
                                                         int position, CString& message, CString& caption)
{
    ELEMENT* element = FindElement(index, position);
    if (!element)
        return RESULT_NONE;
    if (kind == L"ENTRY_TITLE") {
        element->ElementName = text;
    } else if (kind == L"ENTRY_PDO") {
        element->PDO = (BYTE)CStringHelper::ToDWord(text);
    } else if (kind == L"ENTRY_VALUE") {
        LONGLONG number;
        int at = text.Find(L"$NODEID");
        if (at < 0) {
            number = (LONGLONG)CStringHelper::ToULONGLONG(text);
        } else {
            // A node-relative value is resolved before the range check: with node ID 5,
            // "$NODEID+384" gives 389.
            number = GetNodeId();
            int plus = text.Find(L'+', at);
            if (plus >= 0)
                number += (LONGLONG)CStringHelper::ToULONGLONG(text.Mid(plus + 1));
        }
        RANGE range = GetValueRange(element->Type);
        if (number < range.smallest || number > 0xFFFFFFFFLL || (number >= 0 && number > range.largest)) {
            // The temporary strings from Decimal live until Format returns, so passing their
            // buffers is valid.
            message.Format(L"%s <= Value <= %s", Decimal(range.smallest).GetString(),
                           Decimal(range.largest).GetString());
            caption = L"Wrong value";
            return RESULT_REFUSED;
        }
        // The number is the resolved value, while the text keeps what was typed, including any
        // $NODEID.
        element->NumValue = (ULONGLONG)number;
        element->Value = text;
    } else {
        return RESULT_NONE;
    }
    m_bModified = true;
    return RESULT_STORED;
}

void CCanOpenEditModel::GetMappingCandidates(bool receive, std::vector<MAPPING_CANDIDATE>& candidates)
{
    candidates.clear();
    // A received PDO writes into the object, so it needs the write bit; a transmitted one needs
    // the read bit.
    const BYTE needed = receive ? 0x02 : 0x01;
    for (int i = 0; i < Block().Dictionary.GetSize(); ++i) {
        ENTRY* entry = Block().Dictionary[i];
        if (!entry)
            continue;
        for (int k = 0; k < entry->Elements.GetSize(); ++k) {
            const ELEMENT& element = entry->Elements[k];
            if (!element.PDO || !(element.Access & needed))
                continue;
            MAPPING_CANDIDATE c;
            c.index = entry->EntryID;
            c.subIndex = element.SubID;
            c.type = element.Type;
            c.bits = GetBitLength(element.Type);
            c.text.Format(L"%s  ->  %s (ID: 0x%.4X / SubID: %d)", entry->EntryName.GetString(),
                          element.ElementName.GetString(), (unsigned)entry->EntryID, (int)element.SubID);
            c.value.Format(L"0x%.4X%.2X%.2X", (unsigned)c.index, (unsigned)c.subIndex, (unsigned)c.bits);
            // Packs index, sub-index and bit length in the same layout as the text above: index
            // 0x2000, sub-index 1 and 16 bits give 0x20000110.
            c.number = ((ULONGLONG)c.index << 16) | ((ULONGLONG)c.subIndex << 8) | (ULONGLONG)c.bits;
            candidates.push_back(c);
        }
    }
}

// Element 0 holds the number of active mappings, and the low byte of each following one is its bit
// length. With a count of 2, 0x20000110 and 0x20010008 add up to 16 + 8 = 24. The second loop
// bound covers a count larger than the array.
int CCanOpenEditModel::GetMappedBits(WORD index)
{
    ENTRY* entry = FindEntry(index);
    if (!entry || entry->Elements.GetSize() == 0)
        return 0;
    int count = (int)entry->Elements[0].NumValue;
    int bits = 0;
    for (int p = 1; p <= count && p < entry->Elements.GetSize(); ++p)
        bits += (int)(entry->Elements[p].NumValue & 0xFF);
    return bits;
}

// Position 0 is the count and cannot be mapped, so valid positions start at 1. An object without a
// fixed length is refused before anything changes, whereas exceeding 64 bits is reported only
// after the mapping has been stored.
CCanOpenEditModel::EnResult CCanOpenEditModel::ApplyMapping(WORD index, int position,
                                                            const MAPPING_CANDIDATE& candidate, CString& message,
                                                            CString& caption)
{
    ENTRY* entry = FindEntry(index);
    if (!entry || !IsMappingObject(index) || position < 1 || position >= entry->Elements.GetSize())
        return RESULT_NONE;
    caption = L"PDO Mapping";
    if (candidate.bits == 0) {
        message.Format(L"Das Objekt 0x%.4X / SubID %d hat keine feste Bitl\u00e4nge (Datentyp Boolean, STRING oder "
                       L"nicht unterst\u00fctzt) und kann nicht in ein PDO gemappt werden.",
                       (unsigned)candidate.index, (int)candidate.subIndex);
        return RESULT_REFUSED;
    }
    ELEMENT& element = entry->Elements[position];
    element.Value = candidate.value;
    element.NumValue = candidate.number;
    element.ElementName.Format(L"Mapping Entry %d [%s]", position, candidate.text.GetString());
    ELEMENT& count = entry->Elements[0];
    // The count is raised but never lowered: mapping position 3 while the count is 1 makes it 3,
    // which also activates position 2.
    if (count.NumValue < (ULONGLONG)position) {
        count.NumValue = (ULONGLONG)position;
        count.Value.Format(L"%d", position);
    }
    m_bModified = true;
    // Must follow the count update, otherwise a newly activated position would be missing from the
    // sum. Four 16-bit objects fill the 64 bits exactly; another 8-bit one gives 72 and the
    // warning.
    int bits = GetMappedBits(index);
    if (bits > 64) {
        message.Format(L"Die gemappten Objekte von 0x%.4X umfassen %d Bit; ein PDO \u00fcbertr\u00e4gt h\u00f6chstens "
                       L"64 Bit.",
                       (unsigned)index, bits);
        return RESULT_STORED_WARNING;
    }
    return RESULT_STORED;
}

// Only objects from 0x2000 upwards can be changed. False also covers an unchanged value, so
// m_bModified is set only by a real change.
bool CCanOpenEditModel::SetAccess(WORD index, int position, BYTE access)
{
    ELEMENT* element = index >= 0x2000 ? FindElement(index, position) : nullptr;
    if (!element || element->Access == access)
        return false;
    element->Access = access;
    m_bModified = true;
    return true;
}

// Maps a selection number to a canonical type code; 4 and any number outside 0 to 5 give 8,
// UINT16.
BYTE CCanOpenEditModel::TypeOfChoice(int choice)
{
    switch (choice) {
    case 0: return 26;
    case 1: return 29;
    case 2: return 32;
    case 3: return 5;
    case 5: return 14;
    default: return 8;
    }
}

bool CCanOpenEditModel::SetTypeByChoice(WORD index, int position, int choice)
{
    ENTRY* entry = index >= 0x2000 ? FindEntry(index) : nullptr;
    // Entries with ObjectType 1 keep their type, as do those below 0x2000, for which no lookup is
    // made.
    if (!entry || entry->ObjectType == 1 || position < 0 || position >= entry->Elements.GetSize())
        return false;
    BYTE type = TypeOfChoice(choice);
    if (entry->Elements[position].Type == type)
        return false;
    entry->Elements[position].Type = type;
    m_bModified = true;
    return true;
}
