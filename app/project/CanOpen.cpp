/*
 * Reads an EDS text into an object dictionary, writes a dictionary as EDS text and exchanges
 * dictionaries with the project's CANopen block. For an import, ReadEDS fills the member
 * dictionary and the lists problems and skipped, and MergeInto carries the result into the block.
 * For an export, FromProject builds the dictionary that WriteEDS takes. The element types differ:
 * ReadEDS leaves EDS numbers, FromProject the editor's codes, and MergeInto and WriteEDS convert
 * accordingly. Dictionaries hold raw pointers and own their entries. nodeId has to be set before
 * ReadEDS, which resolves $NODEID with it.
 */
#include "CanOpen.h"
#include "StringHelper.h"
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Sub-index 0 of an array or a record: its count, an UNSIGNED8 to read.
void SetCountElement(CANOPEN_DICTIONARY_ELEMENT& element, LPCWSTR name, int count)
{
    element.name = name;
    element.dataType = 5;
    element.access = CANOPEN_DICTIONARY_ELEMENT::ACCESS_READ;
    element.value = (ULONGLONG)count;
    element.defaultValue = CStringHelper::Format(L"%d", count);
    element.subIndex = 0;
}

const struct
{
    BYTE bit;
    LPCWSTR key;
} BAUD_KEYS[] = {
    {CCanOpen::BAUD_10, L"BaudRate_10"},   {CCanOpen::BAUD_20, L"BaudRate_20"},   {CCanOpen::BAUD_50, L"BaudRate_50"},
    {CCanOpen::BAUD_125, L"BaudRate_125"}, {CCanOpen::BAUD_250, L"BaudRate_250"}, {CCanOpen::BAUD_500, L"BaudRate_500"},
    {CCanOpen::BAUD_800, L"BaudRate_800"}, {CCanOpen::BAUD_1000, L"BaudRate_1000"},
};

// Decides two things in WriteEDS: which objects go into the [MandatoryObjects] list, and which are
// written even when they are disabled. The indexes stay below 0x2000, so that an object cannot
// fall into the manufacturer list as well.
const WORD MANDATORY[] = {0x1000, 0x1001, 0x1017, 0x1018, 0x1200};

bool IsMandatory(WORD index)
{
    for (WORD m : MANDATORY)
        if (m == index)
            return true;
    return false;
}

int HexDigit(wchar_t c)
{
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    return -1;
}

// The number of an object list's key ("1", "2", ... in decimal without
// leading zeros); -1 for any other key.
int _I_ListNumber(const CString& key)
{
    // At most five digits, so number stays at 99999 or less and cannot overflow. A leading zero is
    // refused, so "1" and "01" do not count as the same list entry.
    int length = key.GetLength();
    if (length == 0 || length > 5 || key.GetAt(0) == L'0')
        return -1;
    int number = 0;
    for (int i = 0; i < length; ++i) {
        wchar_t c = key.GetAt(i);
        if (c < L'0' || c > L'9')
            return -1;
        number = number * 10 + (c - L'0');
    }
    return number;
}

CString Trimmed(CString text)
{
    text.Trim();
    return text;
}

// An EDS value is one line after its key: a line break inside a name or a
// remark would end it and make the rest a section or a key of its own.
// Each CR, LF or CR LF becomes one blank; a "[" or ";" after the key's "="
// starts nothing.
CString _I_EdsValue(const CString& text)
{
    // CR LF is replaced first: with the single characters first, "a\r\nb" would get two blanks
    // instead of one.
    CString value = text;
    value.Replace(L"\r\n", L" ");
    value.Replace(L'\r', L' ');
    value.Replace(L'\n', L' ');
    return value;
}

} // namespace

// ---- Sections and elements ----------------------------------------------------

CString CANOPEN_EDS_SECTION::GetValue(CString key)
{
    // Searched from the end, so the last of several equal keys counts. A missing key and an empty
    // value both come back as an empty string.
    for (int i = entries.GetSize() - 1; i >= 0; --i) {
        CANOPEN_EDS_SECTIONENTRY& entry = entries[i];
        if (entry.key.CompareNoCase(key) != 0)   // keys are not case-sensitive in an EDS
            continue;
        CString upper = Trimmed(entry.value);
        upper.MakeUpper();
        if (upper.Left(2) != L"0X")
            return entry.value;
        // Only a plain hexadecimal number is converted; other forms such as
        // "0x180+$NODEID" stay as they are for the number parser. 64 bits
        // unsigned, so that values of 0x80000000 and above survive.
        CString digits = upper.Mid(2);
        if (digits.IsEmpty())
            return entry.value;
        ULONGLONG value = 0;
        for (int k = 0; k < digits.GetLength(); ++k) {
            int d = HexDigit(digits.GetAt(k));
            if (d < 0)
                return entry.value;
            value = (value << 4) | (ULONGLONG)d;
        }
        // The decimal text replaces the value in the section itself: "0x1F" becomes "31", and
        // later calls return that. Callers can therefore pass the result to a decimal parser, and
        // messages show the converted number.
        entry.value.Format(L"%llu", value);
        return entry.value;
    }
    return CString();
}

// Builds the flags from the letters: "ro" gives read, "wo" write, "rw" both. "const" contains none
// of r, w and m and ends with 0, which AccessText turns back into "const".
void CANOPEN_DICTIONARY_ELEMENT::ParseAccessType(CString accessType)
{
    accessType.MakeLower();
    access = 0;
    // "rwr" and "rww" need a comparison of the whole word, because the letter tests below see just
    // r and w and would treat them like "rw".
    if (Trimmed(accessType) == L"rwr")
        access |= ACCESS_MT;
    else if (Trimmed(accessType) == L"rww")
        access |= ACCESS_MR;
    if (accessType.Find(L'r') >= 0)
        access |= ACCESS_READ;
    if (accessType.Find(L'w') >= 0)
        access |= ACCESS_WRITE;
    if (accessType.Find(L'm') >= 0)
        access |= ACCESS_MAPPABLE;
}

// Appends a blank element and returns a pointer into the array. The entry keeps ownership, so the
// caller fills the element but does not delete it.
CANOPEN_DICTIONARY_ELEMENT* CANOPEN_DICTIONARY_ENTRY::AddElement()
{
    int at = elements.Add(CANOPEN_DICTIONARY_ELEMENT());
    return elements.GetPtrAt(at);
}

// ---- The device model ---------------------------------------------------------------

CCanOpen::CCanOpen()
    : nodeId(0), baudRates(0xFF), productName(L"Ostan"), text1(L"0x00"), text2(L"0x00"),
      deviceTypeValue(0x01940002), startTick(GetTickCount()), counterFrequency(0), ownerWindow(nullptr)
{
    for (DWORD& c : counters)
        c = 0;
    LARGE_INTEGER frequency;
    if (QueryPerformanceFrequency(&frequency))
        counterFrequency = frequency.QuadPart;
    ownerMessages[0] = 1114;
    ownerMessages[1] = 1115;
    ownerMessages[2] = 1116;
    InitPdoParameters();
}

CCanOpen::~CCanOpen()
{
    ClearDictionary();
}

void CCanOpen::ClearDictionary()
{
    FreeDictionary(dictionary);
}

// Deletes the entries and then empties the list, so that no pointer to a freed entry stays in it.
// Pointers obtained earlier, from FindEntry for instance, are invalid afterwards. Null slots do no
// harm, as delete ignores them.
void CCanOpen::FreeDictionary(CANOPEN_DICTIONARY& entries)
{
    for (int i = 0; i < entries.GetSize(); ++i)
        delete entries[i];
    entries.RemoveAll();
}

void CCanOpen::InitPdoParameters()
{
    // Each record is replaced by a blank one before its indexes are set, so values from an earlier
    // use do not survive. Record n gets the index pairs 0x1800 + n with 0x1A00 + n for sending and
    // 0x1400 + n with 0x1600 + n for receiving.
    for (int n = 0; n < PDO_RECORDS; ++n) {
        txPdo[n] = PDOPARAMETER();
        txPdo[n].communicationIndex = (WORD)(0x1800 + n);
        txPdo[n].mappingIndex = (WORD)(0x1A00 + n);
        rxPdo[n] = PDOPARAMETER();
        rxPdo[n].communicationIndex = (WORD)(0x1400 + n);
        rxPdo[n].mappingIndex = (WORD)(0x1600 + n);
    }
}

// Clears the counters and the PDO records; the dictionary, the node id and the baud rates stay as
// they are.
int CCanOpen::ResetNode()
{
    for (DWORD& c : counters)
        c = 0;
    InitPdoParameters();
    return 0;
}

// SendMessageW returns after the window has handled the message, so data has to stay valid just
// for the duration of this call. Without an owner window the result is 0.
LRESULT CCanOpen::NotifyOwner(void* data)
{
    return ownerWindow ? SendMessageW(ownerWindow, ownerMessages[1], 0, (LPARAM)data) : 0;
}

DWORD CCanOpen::NotifyOwnerFrame(WORD identifier, BYTE length)
{
    // The window gets the address of this local structure and may write answer into it. That works
    // because the call below waits for the window; a posted message would arrive after the
    // structure is gone. The receiver reads the fields by their layout, so their order and types
    // must match on both sides. An untouched answer stays 0.
    struct FRAME
    {
        WORD identifier;
        BYTE length;
        DWORD answer;
    } frame = {identifier, length, 0};
    if (!ownerWindow)
        return 0;
    SendMessageW(ownerWindow, ownerMessages[1], 0, (LPARAM)&frame);
    return frame.answer;
}

CANOPEN_DICTIONARY_ENTRY* CCanOpen::FindEntry(WORD index)
{
    for (int i = dictionary.GetSize() - 1; i >= 0; --i)
        if (dictionary[i] && dictionary[i]->index == index)
            return dictionary[i];
    return nullptr;
}

// Keeps the dictionary ascending and an index unique: with 0x1000 and 0x1018 present, 0x1017 goes
// between them. An index that is already there keeps its entry and its name, and the new name is
// dropped.
void CCanOpen::AddDictionaryEntry(WORD index, CString name)
{
    if (FindEntry(index))
        return;
    CANOPEN_DICTIONARY_ENTRY* entry = new CANOPEN_DICTIONARY_ENTRY();
    entry->index = index;
    entry->name = name;
    for (int i = 0; i < dictionary.GetSize(); ++i)
        if (dictionary[i]->index > index) {
            dictionary.InsertAt(i, entry);
            return;
        }
    dictionary.Add(entry);
}

unsigned int CCanOpen::ParseEdsNumber(CString text)
{
    // Tested before MakeLower, because the search is case-sensitive and lower-casing would hide
    // the token.
    bool relative = text.Find(L"$NODEID") >= 0;
    text.Replace(L"$NODEID", L"");
    text.Remove(L'+');
    text.MakeLower();
    unsigned int value = 0;
    // With nodeId 5, "$NODEID+0x180" is reduced to "0x180", then to "180", read as 384, and ends
    // as 389 after the node id is added. An "h" marks hexadecimal too.
    if (text.Find(L"0x") >= 0 || text.Find(L'h') >= 0) {
        text.Replace(L"0x", L"");
        text.Remove(L'h');
        text.Trim();
        for (int i = 0; i < text.GetLength(); ++i) {
            int d = HexDigit(text.GetAt(i));
            value = (value << 4) | (unsigned int)(d < 0 ? 0 : d);
        }
    } else {
        value = (unsigned int)CStringHelper::ToULONGLONG(Trimmed(text));
    }
    if (relative)
        value += nodeId;
    return value;
}

namespace {

// An EDS integer: decimal with an optional sign, "0x" or a trailing "h"
// for hexadecimal; false for anything else.
bool _I_ParseInteger(CString text, LONGLONG& value, bool& hex)
{
    text.Trim();
    bool negative = false;
    if (!text.IsEmpty() && (text.GetAt(0) == L'-' || text.GetAt(0) == L'+')) {
        negative = text.GetAt(0) == L'-';
        text = Trimmed(text.Mid(1));
    }
    CString lower = text;
    lower.MakeLower();
    hex = false;
    CString digits = lower;
    if (lower.Left(2) == L"0x") {
        hex = true;
        digits = lower.Mid(2);
    } else if (lower.Right(1) == L"h") {
        hex = true;
        digits = lower.Left(lower.GetLength() - 1);
    }
    // An empty rest, as in "0x" or "-", is no number. The limit of 16 digits also keeps the
    // multiplication below from wrapping: before the 16th hexadecimal digit the magnitude is below
    // 2 to the power of 60, and times 16 it still fits 64 bits. Leading zeros count as digits.
    if (digits.IsEmpty() || digits.GetLength() > 16)
        return false;
    ULONGLONG magnitude = 0;
    for (int i = 0; i < digits.GetLength(); ++i) {
        int d = hex ? HexDigit(digits.GetAt(i)) : (digits.GetAt(i) >= L'0' && digits.GetAt(i) <= L'9')
                                                     ? digits.GetAt(i) - L'0'
                                                     : -1;
        if (d < 0)
            return false;
        ULONGLONG next = magnitude * (hex ? 16 : 10) + (ULONGLONG)d;
        // The limit is the largest LONGLONG, so that the cast and the change of sign below are
        // defined. "0x8000000000000000" is refused for this reason.
        if (next < magnitude || next > 0x7FFFFFFFFFFFFFFFULL)
            return false;
        magnitude = next;
    }
    // value is written just on success; ReadEDS relies on this where it presets a default, such as
    // the object type 7.
    value = negative ? -(LONGLONG)magnitude : (LONGLONG)magnitude;
    return true;
}

// The range of a default value of the integer data types (CiA 301
// numbering); false for the types whose values are not integers. Signed
// types may be written in hexadecimal as their bit pattern.
bool _I_IntegerRange(int dataType, LONGLONG& low, LONGLONG& high, LONGLONG& hexHigh)
{
    // A false result ends the default value check in checkValue, so strings, floating-point types
    // and a missing DataType get no range test.
    switch (dataType) {
    case 1: low = 0, high = 1, hexHigh = 1; return true;
    case 2: low = -128, high = 127, hexHigh = 0xFF; return true;
    case 3: low = -32768, high = 32767, hexHigh = 0xFFFF; return true;
    case 4: low = -2147483648LL, high = 2147483647LL, hexHigh = 0xFFFFFFFFLL; return true;
    case 5: low = 0, high = 0xFF, hexHigh = 0xFF; return true;
    case 6: low = 0, high = 0xFFFF, hexHigh = 0xFFFF; return true;
    case 7: low = 0, high = 0xFFFFFFFFLL, hexHigh = 0xFFFFFFFFLL; return true;
    default: return false;
    }
}

const wchar_t* const ACCESS_TYPES[] = {L"ro", L"wo", L"rw", L"rwr", L"rww", L"const"};

// "[2000]" or "[2000sub3]": the object index of a section that describes an
// object (also its "Name" and "Value" lists of compact storage); -1 for
// any other section.
int _I_ObjectOfSection(const CString& name)
{
    if (name.GetLength() < 4)
        return -1;
    // The first four characters have to be hexadecimal digits. "2000sub1F" and "2000Value" give
    // 0x2000; "FileInfo" fails at its second character.
    int index = 0;
    for (int i = 0; i < 4; ++i) {
        int d = HexDigit(name.GetAt(i));
        if (d < 0)
            return -1;
        index = index * 16 + d;
    }
    CString rest = name.Mid(4);
    rest.MakeLower();
    if (rest.IsEmpty() || rest == L"name" || rest == L"value")
        return index;
    // One or two digits after "sub", as a sub-index is one byte.
    if (rest.Left(3) != L"sub" || rest.GetLength() < 4 || rest.GetLength() > 5)
        return -1;
    for (int i = 3; i < rest.GetLength(); ++i)
        if (HexDigit(rest.GetAt(i)) < 0)
            return -1;
    return index;
}

} // namespace

// Works in stages: split the text into sections, collect the indexes of the three object lists,
// fill one entry per index from its sections, then report what was left over. problems holds
// reasons to refuse the file, skipped holds notes about parts that were left out; just the former
// makes the result false. The dictionary is cleared and filled before that verdict, so after false
// it can hold a partly read file, and the caller has to check the result before using it.
bool CCanOpen::ReadEDS(CString text)
{
    problems.RemoveAll();
    skipped.RemoveAll();
    CNoxArray<CANOPEN_EDS_SECTION> sections;
    CANOPEN_EDS_SECTION* current = nullptr;
    int start = 0;
    // The comparison includes the end so that a last line without a line feed is read. Trimming
    // removes the CR of a CR LF.
    while (start <= text.GetLength()) {
        int end = text.Find(L'\n', start);
        if (end < 0)
            end = text.GetLength();
        CString line = Trimmed(text.Mid(start, end - start));
        start = end + 1;
        if (line.IsEmpty() || line.GetAt(0) == L';')
            continue;
        if (line.GetAt(0) == L'[' && line.GetAt(line.GetLength() - 1) == L']') {
            CANOPEN_EDS_SECTION section;
            section.name = line.Mid(1, line.GetLength() - 2);
            // The pointer is taken anew after the Add, and entries go just to the newest section,
            // so current does not keep pointing to storage that the array has given up.
            current = sections.GetPtrAt(sections.Add(section));
            continue;
        }
        int equals = line.Find(L'=');
        if (equals < 0 || !current) {
            // A line that is neither a section, a key nor a comment: the
            // file was cut or damaged there.
            if (current || line.GetAt(0) == L'[')
                problems.Add(CStringHelper::Format(L"[%s]: Zeile \"%s\" ist weder Abschnitt noch Schl\u00fcssel",
                                                   current ? current->name.GetString() : L"", line.GetString()));
            continue;
        }
        CANOPEN_EDS_SECTIONENTRY entry;
        entry.key = Trimmed(line.Left(equals));
        entry.value = Trimmed(line.Mid(equals + 1));
        current->entries.Add(entry);
    }
    // Without a section nothing has been changed yet: the old dictionary stays, and an empty text
    // or one of comments alone counts as read.
    if (sections.GetSize() == 0)
        return problems.GetSize() == 0;

    ClearDictionary();
    InitPdoParameters();
    // The file's rates replace the constructor's 0xFF; a rate whose key is missing, or a file
    // without [DeviceInfo], leaves the bit cleared.
    baudRates = 0;
    for (int i = 0; i < sections.GetSize(); ++i) {
        if (sections[i].name.CompareNoCase(L"DeviceInfo") != 0)
            continue;
        productName = sections[i].GetValue(L"ProductName");
        for (const auto& baud : BAUD_KEYS)
            if (sections[i].GetValue(baud.key) == L"1")
                baudRates |= baud.bit;
        break;
    }

    CANOPEN_EDS_SECTION* lists[3] = {nullptr, nullptr, nullptr};
    for (int i = 0; i < sections.GetSize(); ++i) {
        const CString& n = sections[i].name;
        if (n.CompareNoCase(L"MandatoryObjects") == 0 && !lists[0])
            lists[0] = sections.GetPtrAt(i);
        else if (n.CompareNoCase(L"OptionalObjects") == 0 && !lists[1])
            lists[1] = sections.GetPtrAt(i);
        else if (n.CompareNoCase(L"ManufacturerObjects") == 0)
            lists[2] = sections.GetPtrAt(i);
    }
    // The dictionary is empty here: the listed indexes, ascending and each
    // once, are what adding them one by one gives, without the search per
    // object. Each keeps the list line that named it, for the messages.
    std::map<WORD, CString> indexes;
    for (CANOPEN_EDS_SECTION* list : lists) {
        if (!list)
            continue;
        // The keys that the section holds are walked, not the count it
        // claims: a count of 2147483647 in a small file must not take
        // minutes. An index names at most 0xFFFF objects.
        CString countText = list->GetValue(L"SupportedObjects");
        LONGLONG claimed = 0;
        bool hex = false;
        if (!_I_ParseInteger(countText, claimed, hex) || claimed < 0)
            problems.Add(CStringHelper::Format(L"[%s] SupportedObjects: \"%s\" ist keine Anzahl",
                                               list->name.GetString(), countText.GetString()));
        int count = CStringHelper::ToInt(countText);
        if (count > 0xFFFF)
            count = 0xFFFF;
        // The map puts the entries in the order of their numbers and drops keys that are no number
        // or lie above the claimed count. With SupportedObjects=2 the keys "1" and "2" count in
        // either order, and "3" is passed over.
        std::map<int, int> listed;   // number -> the entry with that key (the last one, as GetValue)
        for (int k = 0; k < list->entries.GetSize(); ++k) {
            int number = _I_ListNumber(list->entries[k].key);
            if (number >= 1 && number <= count)
                listed[number] = k;
        }
        if (count > 0 && (int)listed.size() < count && (int)listed.size() < 0xFFFF)
            skipped.Add(CStringHelper::Format(L"[%s]: SupportedObjects=%d, aber nur %d Eintr\u00e4ge",
                                              list->name.GetString(), count, (int)listed.size()));
        for (const auto& item : listed) {
            const CANOPEN_EDS_SECTIONENTRY& line = list->entries[item.second];
            CString where = CStringHelper::Format(L"[%s] %s=%s", list->name.GetString(), line.key.GetString(),
                                                  line.value.GetString());
            LONGLONG index = 0;
            // The range test makes the cast to WORD below exact. An index relative to the node id
            // is refused, since the list has to name a fixed object.
            if (line.value.Find(L"$NODEID") >= 0 || !_I_ParseInteger(line.value, index, hex) || index < 1 ||
                index > 0xFFFF) {
                problems.Add(where + L": kein Objektindex von 0x0001 bis 0xFFFF");
                continue;
            }
            indexes.emplace((WORD)index, where);
        }
    }
    // The map runs in ascending order, which gives the dictionary the order that
    // AddDictionaryEntry would keep.
    for (const auto& item : indexes) {
        CANOPEN_DICTIONARY_ENTRY* entry = new CANOPEN_DICTIONARY_ENTRY();
        entry->index = item.first;
        dictionary.Add(entry);
    }

    // Section names upper-cased, the first of each name.
    std::map<std::wstring, int> byName;
    for (int i = 0; i < sections.GetSize(); ++i) {
        CString upper = sections[i].name;
        upper.MakeUpper();
        byName.emplace(std::wstring(upper.GetString()), i);
    }
    std::set<int> used;   // sections taken over
    // Returns null for an unknown name. The pointers stay valid because sections no longer grows
    // from here on.
    auto findSection = [&](CString name) -> CANOPEN_EDS_SECTION* {
        name.MakeUpper();
        auto found = byName.find(std::wstring(name.GetString()));
        return found == byName.end() ? nullptr : sections.GetPtrAt(found->second);
    };
    // Turns the pointer into a section number by subtraction, so it must point into sections and
    // not to a section built locally, such as the one made for compact values below.
    auto use = [&](CANOPEN_EDS_SECTION* section) { used.insert((int)(section - sections.GetPtrAt(0))); };

    // The keys that a section describing one value must have, and values
    // that its data type can hold.
    auto checkValue = [&](CANOPEN_EDS_SECTION& section) {
        for (LPCWSTR key : {L"ParameterName", L"DataType", L"AccessType"})
            if (section.GetValue(key).IsEmpty())
                problems.Add(CStringHelper::Format(L"[%s] %s fehlt", section.name.GetString(), key));
        LONGLONG type = 0;
        bool hex = false;
        CString typeText = section.GetValue(L"DataType");
        if (!typeText.IsEmpty() && (!_I_ParseInteger(typeText, type, hex) || type < 1 || type > 0xFFFF))
            problems.Add(CStringHelper::Format(L"[%s] DataType: \"%s\" ist kein Datentyp", section.name.GetString(),
                                               typeText.GetString()));
        CString access = section.GetValue(L"AccessType");
        bool known = false;
        for (LPCWSTR a : ACCESS_TYPES)
            known = known || access.CompareNoCase(a) == 0;
        if (!access.IsEmpty() && !known)
            problems.Add(CStringHelper::Format(L"[%s] AccessType: \"%s\" ist keine Zugriffsart",
                                               section.name.GetString(), access.GetString()));
        LONGLONG low, high, hexHigh;
        CString value = section.GetValue(L"DefaultValue");
        if (!_I_IntegerRange((int)type, low, high, hexHigh) || value.IsEmpty())
            return;
        CString number = value;
        bool relative = number.Find(L"$NODEID") >= 0;
        // GetValue leaves texts with "$NODEID" unconverted, so the offset is cut out here.
        // "$NODEID+0x600" leaves "0x600"; "$NODEID" alone leaves nothing and counts as offset 0.
        if (relative) {
            number.Replace(L"$NODEID", L"");
            number.Remove(L'+');
            number.Trim();
            if (number.IsEmpty())
                number = L"0";
        }
        LONGLONG n = 0;
        if (!_I_ParseInteger(number, n, hex) || (relative && n < 0)) {
            problems.Add(CStringHelper::Format(L"[%s] DefaultValue: \"%s\" ist keine Zahl", section.name.GetString(),
                                               value.GetString()));
            return;
        }
        // The node id is added before the range test: offset 248 with node id 10 gives 258, too
        // much for an UNSIGNED8.
        if (relative)
            n += nodeId;
        if (n < low || n > (hex ? hexHigh : high))
            problems.Add(CStringHelper::Format(L"[%s] DefaultValue: %s liegt nicht im Bereich %lld bis %lld",
                                               section.name.GetString(), value.GetString(), low, high));
    };

    // Copies one described value into an element. defaultValue keeps the text with $NODEID in it,
    // while value gets the number worked out with the present nodeId; changing the node id later
    // does not update it.
    auto fill = [this](CANOPEN_DICTIONARY_ELEMENT* element, CANOPEN_EDS_SECTION& section) {
        element->name = section.GetValue(L"ParameterName");
        element->defaultValue = section.GetValue(L"DefaultValue");
        element->dataType = (BYTE)(CStringHelper::ToInt(section.GetValue(L"DataType")) & 0xFF);
        element->ParseAccessType(section.GetValue(L"AccessType"));
        element->pdoMapping = CStringHelper::ToInt(section.GetValue(L"PDOMapping")) != 0 ? 1 : 0;
        CString value = element->defaultValue;
        if (value.Find(L"$NODEID") >= 0) {
            // "$NODEID+n" and "n+$NODEID" alike.
            value.Replace(L"$NODEID", L"");
            value.Remove(L'+');
            value.Trim();
            element->value = (value.IsEmpty() ? 0 : CStringHelper::ToULONGLONG(value)) + nodeId;
        } else {
            element->value = CStringHelper::ToULONGLONG(value);
        }
    };

    std::vector<CString> missing;   // list entries without a section, last object first
    // Runs backwards so that RemoveAt moves just entries that are already done.
    for (int e = dictionary.GetSize() - 1; e >= 0; --e) {
        CANOPEN_DICTIONARY_ENTRY* entry = dictionary[e];
        if (entry->index == 0x1010 || entry->index == 0x1011) {
            // Storing and restoring parameters is the unit's own business.
            skipped.Add(CStringHelper::Format(L"[%.4X]: Parameter speichern und laden verwaltet das Steuerger\u00e4t "
                                              L"selbst",
                                              (unsigned)entry->index));
            // Marks the object's sections as used, otherwise the closing report would name them a
            // second time.
            for (int i = 0; i < sections.GetSize(); ++i)
                if (_I_ObjectOfSection(sections[i].name) == entry->index)
                    used.insert(i);
            delete entry;
            dictionary.RemoveAt(e);
            continue;
        }
        CString sectionName;
        sectionName.Format(L"%.4X", (unsigned)entry->index);
        CANOPEN_EDS_SECTION* section = findSection(sectionName);
        if (!section) {
            // A list entry without its section describes nothing: the
            // object stays without elements and is named, and the rest of
            // the file counts.
            missing.push_back(indexes[entry->index] + L": Abschnitt [" + sectionName + L"] fehlt");
            continue;
        }
        use(section);
        entry->name = section->GetValue(L"ParameterName");
        CString kindText = section->GetValue(L"ObjectType");
        // Preset to 7, a variable, which holds when ObjectType is missing or unreadable.
        LONGLONG kind = 7;
        bool hex = false;
        if (!kindText.IsEmpty() && !_I_ParseInteger(kindText, kind, hex))
            problems.Add(CStringHelper::Format(L"[%s] ObjectType: \"%s\" ist keine Objektart",
                                               section->name.GetString(), kindText.GetString()));
        entry->objectType = CStringHelper::ToInt(kindText);
        const bool composite = kind == 8 || kind == 9;
        CString subText = section->GetValue(L"SubNumber");
        int subNumber = CStringHelper::ToInt(subText);
        int compact = kind == 8 ? CStringHelper::ToInt(section->GetValue(L"CompactSubObj")) : 0;
        CANOPEN_DICTIONARY_ELEMENT* first = entry->AddElement();
        if (compact > 0) {
            // Compact storage: one description for the sub-indexes 1 to n,
            // sub-index 0 their number; names and values that differ stand
            // in the object's "Name" and "Value" lists.
            checkValue(*section);
            // Sub-indexes 1 to 255: stacks' own files describe the error
            // history 0x1003 with CompactSubObj=255.
            if (compact > 255)
                problems.Add(CStringHelper::Format(L"[%s] CompactSubObj: %d Unterobjekte sind mehr als 255",
                                                   section->name.GetString(), compact));
            SetCountElement(*first, L"NrOfObjects", compact);
            CANOPEN_EDS_SECTION* names = findSection(sectionName + L"Name");
            CANOPEN_EDS_SECTION* values = findSection(sectionName + L"Value");
            if (names)
                use(names);
            if (values)
                use(values);
            // The second bound keeps the sub-index within its byte when the file claims more; that
            // claim is already among the problems.
            for (int s = 1; s <= compact && s <= 255; ++s) {
                CANOPEN_DICTIONARY_ELEMENT* element = entry->AddElement();
                fill(element, *section);
                element->subIndex = (BYTE)s;
                CString key = CStringHelper::Format(L"%d", s);
                CString name = names ? names->GetValue(key) : CString();
                // Without an entry in the name list, the number is appended to the common name:
                // "Feld" and 3 give "Feld3".
                element->name = name.IsEmpty() ? section->GetValue(L"ParameterName") + key : name;
                CString value = values ? values->GetValue(key) : CString();
                if (!value.IsEmpty()) {
                    // A value of its own is wrapped in a temporary section with the common type
                    // and access, so that it passes the same checkValue and fill as a fully
                    // described one. It carries the name of the value list, so messages point
                    // there, and the element's name, since fill writes the name again.
                    CANOPEN_EDS_SECTION one;
                    one.name = values->name;
                    one.entries.Add({L"DataType", section->GetValue(L"DataType")});
                    one.entries.Add({L"ParameterName", element->name});
                    one.entries.Add({L"AccessType", section->GetValue(L"AccessType")});
                    one.entries.Add({L"PDOMapping", section->GetValue(L"PDOMapping")});
                    one.entries.Add({L"DefaultValue", value});
                    checkValue(one);
                    fill(element, one);
                }
            }
            continue;
        }
        // No sub-objects: the object's own section describes the single value. An array or a
        // record must have a SubNumber; there checkValue is left out, so a missing name is added
        // to that message.
        if (subNumber <= 0) {
            if (composite)
                problems.Add(CStringHelper::Format(L"[%s] SubNumber fehlt", section->name.GetString()) +
                             (entry->name.IsEmpty() ? L", ParameterName fehlt" : L""));
            else
                checkValue(*section);
            fill(first, *section);
            first->subIndex = 0;
            continue;
        }
        if (entry->name.IsEmpty())
            problems.Add(CStringHelper::Format(L"[%s] ParameterName fehlt", section->name.GetString()));
        if (subNumber > 255)
            problems.Add(CStringHelper::Format(L"[%s] SubNumber: %d Unterobjekte sind mehr als 255",
                                               section->name.GetString(), subNumber));
        first->value = (ULONGLONG)subNumber;
        int found = 0, highest = 0;
        bool countDescribed = false;
        // SubNumber counts the sections and is not the highest sub-index, so gaps are stepped
        // over: with SubNumber=3 and the sub-indexes 0, 1 and 5, the loop ends after 5.
        for (int s = 0; s < 255 && found < subNumber; ++s) {
            CString subName;
            subName.Format(L"%.4Xsub%X", (unsigned)entry->index, (unsigned)s);
            CANOPEN_EDS_SECTION* sub = findSection(subName);
            if (!sub)
                continue;
            use(sub);
            ++found;
            highest = s;
            countDescribed = countDescribed || s == 0;
            checkValue(*sub);
            CANOPEN_DICTIONARY_ELEMENT* element =
                s == 0 ? entry->elements.GetPtrAt(0) : entry->AddElement();
            fill(element, *sub);
            element->subIndex = (BYTE)s;
        }
        if (found < subNumber)
            problems.Add(CStringHelper::Format(L"[%s] SubNumber=%d, aber nur %d Abschnitte der Unterobjekte",
                                               section->name.GetString(), subNumber, found));
        if (!countDescribed) {
            // Sub-index 0 of an array or a record is its highest sub-index,
            // an UNSIGNED8 to read: files that leave its section out still
            // describe it.
            SetCountElement(*first, L"Highest sub-index supported", highest);
        }
    }
    // What describes objects and was not taken over: per object, once.
    std::map<int, std::pair<CString, int>> left;   // index -> first section name, further sections
    std::map<int, std::pair<CString, int>> twice;   // the same, for the second sections of one name
    for (int i = 0; i < sections.GetSize(); ++i) {
        int index = _I_ObjectOfSection(sections[i].name);
        if (index < 0 || used.count(i))
            continue;
        CString upper = sections[i].name;
        upper.MakeUpper();
        const bool repeated = byName[std::wstring(upper.GetString())] != i;
        std::map<int, std::pair<CString, int>>& into = repeated ? twice : left;
        auto at = into.find(index);
        if (at == into.end()) {
            into.emplace(index, std::make_pair(sections[i].name, 0));
            continue;
        }
        ++at->second.second;
    }
    // A section of a listed object that none of its counted sub-indexes
    // takes (a sub-index beyond SubNumber) is a malformed object: the file
    // is refused whole with it.
    for (const auto& item : left) {
        // Also reached by sub-objects whose main section is missing: their index is listed, but no
        // entry took them over. Their file is refused, and the missing section is then named among
        // the reasons below.
        if (!indexes.count((WORD)item.first))
            continue;
        CString line = L"[" + item.second.first + L"]";
        if (item.second.second)
            line += CStringHelper::Format(L" und %d weitere Abschnitte", item.second.second);
        problems.Add(line + L": geh\u00f6rt zu keinem Unterobjekt, das SubNumber z\u00e4hlt");
    }
    // A damaged file is refused whole, and the missing sections are part of
    // its reasons; otherwise only their objects are left out.
    for (const CString& line : missing)
        if (problems.GetSize())
            problems.Add(line);
        else
            skipped.Add(line + L"; das Objekt wurde nicht importiert");

    for (const auto& item : twice) {
        CString line = L"[" + item.second.first + L"]";
        if (item.second.second)
            line += CStringHelper::Format(L" und %d weitere Abschnitte", item.second.second);
        skipped.Add(line + L": steht mehr als einmal in der Datei; es gilt der erste Abschnitt dieses Namens");
    }
    for (const auto& item : left) {
        if (indexes.count((WORD)item.first))
            continue;
        CString line = L"[" + item.second.first + L"]";
        if (item.second.second)
            line += CStringHelper::Format(L" und %d weitere Abschnitte", item.second.second);
        skipped.Add(line + L": steht in keiner Objektliste (MandatoryObjects, OptionalObjects, ManufacturerObjects)");
    }
    return problems.GetSize() == 0;
}

// ---- Export -------------------------------------------------------------------

BYTE CCanOpen::ToEdsDataType(BYTE code)
{
    // Tested by upper bounds from low to high, so the order of the tests matters. Several codes
    // share one EDS type: 9 to 14 all become 7.
    if (code <= 2)
        return 1;    // BOOLEAN
    if (code <= 5)
        return 5;    // UNSIGNED8
    if (code <= 8)
        return 6;    // UNSIGNED16
    if (code <= 14)
        return 7;    // UNSIGNED32
    // The signed ranges as the CANopen editor names them: 24-26 INT8,
    // 27-29 INT16, 30-32 INT32.
    if (code <= 26)
        return 2;    // INTEGER8
    if (code <= 29)
        return 3;    // INTEGER16
    if (code <= 35)
        return 4;    // INTEGER32
    return 9;        // VISIBLE_STRING
}

// Picks one editor code for an EDS type, so that ToEdsDataType gives the same type back: 7 becomes
// 14, and 14 becomes 7 again. BOOLEAN has no case of its own: it becomes 0, which is written as 1.
BYTE CCanOpen::FromEdsDataType(BYTE edsType)
{
    switch (edsType) {
    case 2: return 26;
    case 3: return 29;
    case 4: return 32;
    case 5: return 5;
    case 6: return 8;
    case 7: return 14;
    case 9: return 36;
    default: return 0;
    }
}

// The project's numbers: 1 for an array (8), 2 for a record (9), 0 for the rest. WriteEDS maps
// them back.
int CCanOpen::FromEdsObjectType(int edsType)
{
    return edsType == 8 ? 1 : edsType == 9 ? 2 : 0;
}

bool CCanOpen::IsMandatoryObject(WORD index)
{
    return IsMandatory(index);
}

// The reverse of ParseAccessType. The flags for "rwr" and "rww" count just when both read and
// write are set; the mappable flag has no part in the text.
CString CCanOpen::AccessText(BYTE access)
{
    switch (access & (CANOPEN_DICTIONARY_ELEMENT::ACCESS_READ | CANOPEN_DICTIONARY_ELEMENT::ACCESS_WRITE)) {
    case 0: return L"const";
    case CANOPEN_DICTIONARY_ELEMENT::ACCESS_READ: return L"ro";
    case CANOPEN_DICTIONARY_ELEMENT::ACCESS_WRITE: return L"wo";
    default: return (access & CANOPEN_DICTIONARY_ELEMENT::ACCESS_MT)   ? L"rwr"
                    : (access & CANOPEN_DICTIONARY_ELEMENT::ACCESS_MR) ? L"rww"
                                                                       : L"rw";
    }
}

// Expects the elements with the editor's type codes, as FromProject leaves them; a dictionary
// straight from ReadEDS would come out with other types, 7 (UNSIGNED32) as 6 for example. Returns
// an empty text when entries or device is null. A time passed in now replaces the clock, which
// gives repeatable output.
CString CCanOpen::WriteEDS(CANOPEN_DICTIONARY* entries, CProjectFile::CANOPEN* device, const SYSTEMTIME* now)
{
    if (!entries || !device)
        return CString();
    SYSTEMTIME t;
    if (now)
        t = *now;
    else
        GetLocalTime(&t);
    // CiA 306: hh:mm(AM|PM) on a 12-hour clock, and mm-dd-yyyy.
    int hour12 = t.wHour % 12 == 0 ? 12 : t.wHour % 12;
    // 00:05 is written as 12:05AM, 12:30 as 12:30PM and 13:05 as 01:05PM.
    CString timeText, dateText;
    timeText.Format(L"%.2d:%.2d%s", hour12, (int)t.wMinute, t.wHour < 12 ? L"AM" : L"PM");
    dateText.Format(L"%.2d-%.2d-%.4d", (int)t.wMonth, (int)t.wDay, (int)t.wYear);

    CString out, part;
    // The texts pass through _I_EdsValue so that a line break inside one cannot start a line of
    // its own in the file. One moment serves as the time of creation and of change.
    part.Format(L"[FileInfo]\r\nFileName=%s\r\nFileVersion=%s\r\nFileRevision=1\r\nEDSVersion=4.0\r\n"
                L"Description=EDS\r\nCreationTime=%s\r\nCreationDate=%s\r\nModificationTime=%s\r\n"
                L"ModificationDate=%s\r\nCreatedBy=%s\r\nModifiedBy=%s\r\n\r\n",
                _I_EdsValue(device->Filename).GetString(), _I_EdsValue(device->Fileversion).GetString(), timeText.GetString(),
                dateText.GetString(), timeText.GetString(), dateText.GetString(), _I_EdsValue(device->Creator).GetString(),
                _I_EdsValue(device->Modificator).GetString());
    out += part;
    part.Format(L"[Comments]\r\nLines=1\r\nLine1=%s\r\n\r\n", _I_EdsValue(device->Comments).GetString());
    out += part;
    part.Format(L"[DeviceInfo]\r\nVendorName=%s\r\nVendorNumber=%s\r\nProductName=%s\r\nProductNumber=%s\r\n"
                L"RevisionNumber=%s\r\nOrderCode=%s\r\n",
                _I_EdsValue(device->VendorName).GetString(), _I_EdsValue(device->VendorNumber).GetString(), _I_EdsValue(device->ProductName).GetString(),
                _I_EdsValue(device->ProductNumber).GetString(), _I_EdsValue(device->RevisionNumber).GetString(),
                _I_EdsValue(device->OrderCode).GetString());
    out += part;
    for (const auto& baud : BAUD_KEYS) {
        part.Format(L"%s=%d\r\n", baud.key, (device->SupportedBaudRate & baud.bit) ? 1 : 0);
        out += part;
    }
    // The PDOs are counted by their communication objects; the mapping objects from 0x1600 and
    // 0x1A00 lie outside both ranges, so a PDO does not count twice.
    int rxPdos = 0, txPdos = 0;
    for (int i = 0; i < entries->GetSize(); ++i) {
        CANOPEN_DICTIONARY_ENTRY* e = (*entries)[i];
        if (!e || !e->enabled)
            continue;
        if (e->index >= 0x1400 && e->index <= 0x15FF)
            ++rxPdos;
        if (e->index >= 0x1800 && e->index <= 0x19FF)
            ++txPdos;
    }
    part.Format(L"NrOfRxPDO=%d\r\nNrOfTxPDO=%d\r\nSimpleBootupSlave=1\r\nSimpleBootupMaster=0\r\nLSS_Supported=0\r\n"
                L"Granularity=1\r\nDynamicChannelsSupported=0\r\nGroupMessaging=0\r\n\r\n",
                rxPdos, txPdos);
    out += part;
    out += L"[DummyUsage]\r\nDummy0001=0\r\nDummy0002=0\r\nDummy0003=0\r\nDummy0004=0\r\nDummy0005=0\r\n"
           L"Dummy0006=0\r\nDummy0007=0\r\n\r\n";

    // The three conditions exclude each other, so an object stands in one list at most. The lines
    // are collected first, since the count has to precede them. Numbering runs from 1 without
    // gaps, which gives the keys that ReadEDS looks for.
    auto writeList = [&](LPCWSTR header, int kind) {
        CString lines;
        int count = 0;
        for (int i = 0; i < entries->GetSize(); ++i) {
            CANOPEN_DICTIONARY_ENTRY* e = (*entries)[i];
            if (!e)
                continue;
            bool member = kind == 0   ? IsMandatory(e->index)
                          : kind == 1 ? e->enabled && e->index >= 0x2000
                                      : e->enabled && e->index < 0x2000 && !IsMandatory(e->index);
            if (!member)
                continue;
            CString line;
            line.Format(L"%d=0x%.4X\r\n", ++count, (unsigned)e->index);
            lines += line;
        }
        CString list;
        list.Format(L"%sSupportedObjects=%d\r\n%s\r\n", header, count, lines.GetString());
        out += list;
    };
    writeList(L"[MandatoryObjects]\r\n", 0);
    writeList(L"[ManufacturerObjects]\r\n", 1);
    writeList(L"[OptionalObjects]\r\n", 2);

    for (int i = 0; i < entries->GetSize(); ++i) {
        CANOPEN_DICTIONARY_ENTRY* e = (*entries)[i];
        // A mandatory object is listed whether enabled or not, and every
        // listed object is described: a reader looks its section up.
        if (!e || (!e->enabled && !IsMandatory(e->index)))
            continue;
        // An array or a record keeps its sub-objects also when only one is
        // left; a variable of more or fewer than one value is written as a
        // record, the form a reader takes.
        const bool single = e->elements.GetSize() == 1 && e->objectType != 1 && e->objectType != 2;
        const int kind = single ? 7 : e->objectType == 1 ? 8 : 9;
        part.Format(L"[%.4X]\r\nParameterName=%s\r\nObjectType=%d\r\n", (unsigned)e->index, _I_EdsValue(e->name).GetString(),
                    kind);
        out += part;
        if (single) {
            CANOPEN_DICTIONARY_ELEMENT& el = e->elements[0];
            part.Format(L"DataType=%d\r\nAccessType=%s\r\nPDOMapping=%d\r\nDefaultValue=%s\r\n\r\n",
                        (int)ToEdsDataType(el.dataType), AccessText(el.access).GetString(), el.pdoMapping ? 1 : 0,
                        _I_EdsValue(el.defaultValue).GetString());
            out += part;
            continue;
        }
        // The number of elements, not the highest sub-index: elements 0, 1 and 5 give 3, the count
        // at which ReadEDS stops its search.
        part.Format(L"SubNumber=%d\r\n\r\n", e->elements.GetSize());
        out += part;
        for (int k = 0; k < e->elements.GetSize(); ++k) {
            CANOPEN_DICTIONARY_ELEMENT& el = e->elements[k];
            // The sub-index is hexadecimal without leading zeros, 10 as "subA", the form in which
            // ReadEDS builds the name it looks up.
            part.Format(L"[%.4Xsub%X]\r\nParameterName=%s\r\nObjectType=7\r\nDataType=%d\r\nAccessType=%s\r\n"
                        L"PDOMapping=%d\r\nDefaultValue=%s\r\n\r\n",
                        (unsigned)e->index, (unsigned)el.subIndex, _I_EdsValue(el.name).GetString(),
                        (int)ToEdsDataType(el.dataType), AccessText(el.access).GetString(), el.pdoMapping ? 1 : 0,
                        _I_EdsValue(el.defaultValue).GetString());
            out += part;
        }
    }
    return out;
}

// ---- Exchange with the project's block --------------------------------------------

void CCanOpen::FromProject(CProjectFile::CANOPEN& block, CANOPEN_DICTIONARY& out)
{
    // out must own its entries: what it holds is deleted before the copy. The copy keeps the order
    // of the block and consists of entries of its own.
    FreeDictionary(out);
    for (int i = 0; i < block.Dictionary.GetSize(); ++i) {
        CProjectFile::CANOPEN::DICTIONARY_ENTRY* source = block.Dictionary[i];
        if (!source)
            continue;
        CANOPEN_DICTIONARY_ENTRY* entry = new CANOPEN_DICTIONARY_ENTRY();
        entry->index = source->EntryID;
        entry->name = source->EntryName;
        entry->objectType = source->ObjectType;
        entry->enabled = source->Enabled ? 1 : 0;
        for (int k = 0; k < source->Elements.GetSize(); ++k) {
            const CProjectFile::CANOPEN::DICTIONARY_ENTRY::DICTIONARY_ELEMENT& s = source->Elements[k];
            CANOPEN_DICTIONARY_ELEMENT* element = entry->AddElement();
            element->value = s.NumValue;
            element->access = s.Access;
            element->name = s.ElementName;
            element->dataType = s.Type;
            element->subIndex = s.SubID;
            element->defaultValue = s.Value;
            element->pdoMapping = s.PDO;
        }
        out.Add(entry);
    }
}

// Matches objects by index and sub-objects by sub-index. What the block has and the dictionary
// lacks stays; nothing is removed. New entries are built for the block, so the dictionary can be
// cleared afterwards.
void CCanOpen::MergeInto(CProjectFile::CANOPEN& block)
{
    typedef CProjectFile::CANOPEN::DICTIONARY_ENTRY TARGET;
    auto convert = [](const CANOPEN_DICTIONARY_ELEMENT& s) {
        TARGET::DICTIONARY_ELEMENT element;
        element.Access = s.access;
        element.ElementName = s.name;
        element.NumValue = s.value;
        element.Value = s.defaultValue;
        element.SubID = s.subIndex;
        element.PDO = s.pdoMapping;
        element.Type = FromEdsDataType(s.dataType);
        return element;
    };
    for (int i = 0; i < dictionary.GetSize(); ++i) {
        CANOPEN_DICTIONARY_ENTRY* object = dictionary[i];
        TARGET* known = nullptr;
        for (int e = 0; e < block.Dictionary.GetSize() && !known; ++e)
            if (block.Dictionary[e] && block.Dictionary[e]->EntryID == object->index)
                known = block.Dictionary[e];
        if (known) {
            // An object the project already has is switched on whatever its index, unlike a new
            // one below.
            known->Enabled = true;
            for (int k = 0; k < object->elements.GetSize(); ++k) {
                const CANOPEN_DICTIONARY_ELEMENT& s = object->elements[k];
                TARGET::DICTIONARY_ELEMENT* same = nullptr;
                for (int m = 0; m < known->Elements.GetSize() && !same; ++m)
                    if (known->Elements[m].SubID == s.subIndex)
                        same = known->Elements.GetPtrAt(m);
                if (same) {
                    // Just the number and its text are taken over; name, access and type of a
                    // known sub-object remain those of the project.
                    same->NumValue = s.value;
                    same->Value = s.defaultValue;
                } else {
                    known->Elements.Add(convert(s));
                }
            }
            continue;
        }
        TARGET* entry = new TARGET();
        entry->EntryID = object->index;
        entry->EntryName = object->name;
        entry->ObjectType = FromEdsObjectType(object->objectType);
        // New objects from 0x2000 up start enabled, lower ones disabled: 0x2100 is written by the
        // next export, 0x1016 waits until someone enables it.
        entry->Enabled = object->index >= 0x2000;
        for (int k = 0; k < object->elements.GetSize(); ++k)
            entry->Elements.Add(convert(object->elements[k]));
        // The block takes over the entry. It goes to the end, so the block's list is not kept in
        // index order.
        block.Dictionary.Add(entry);
    }
}
