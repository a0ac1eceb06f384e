/*
 * Tests the CANopen EDS reader and writer against project dictionaries. One direction parses EDS
 * text into a CCanOpen model, checks its objects, numbers and access codes, and merges the model
 * into a project block. The other builds a block with the BLOCK helper, copies it through
 * FromProject into a dictionary, writes that with WriteEDS, and inspects the text with Key or
 * reads it back. Imported models hold EDS codes while project blocks hold the program's own, so
 * comparisons convert one side first. Texts with $NODEID need nodeId set before ReadEDS.
 */
#include "AfxCodePage.h"
#include "CanOpen.h"
#include "ProjectTestUtil.h"
#include <functional>

using namespace projtest;

namespace {

typedef CProjectFile::CANOPEN::DICTIONARY_ENTRY PENTRY;
typedef PENTRY::DICTIONARY_ELEMENT PELEMENT;

// Decodes the bytes as code page 1252, so an umlaut in a fixture becomes one wide character.
// Narrow is the way back, for messages and written files.
CString ReadText(const CString& path)
{
    std::string bytes = ReadAll(path);
    return CString(AfxCodePageToWide(bytes.data(), (int)bytes.size(), 1252).c_str());
}

std::string Narrow(const CString& text)
{
    return text.ToNarrow(1252);
}

// The value of key in section name of an EDS text; "<none>" when missing.
std::string Key(const CString& eds, const CString& section, const CString& key)
{
    // The header has to match exactly, with its closing bracket and CR LF, so "1018" does not stop
    // at "[1018sub0]". The search is case-sensitive, which is why callers spell names as the
    // writer does.
    int at = eds.Find(L"[" + section + L"]\r\n");
    if (at < 0)
        return "<no section>";
    // The next section is a bracket at the start of a line. The export puts an empty line between
    // sections, so the cut falls on that empty line and the last key keeps its own CR LF, which
    // the final Find below relies on.
    int end = eds.Find(L"\r\n[", at + 1);
    CString body = end < 0 ? eds.Mid(at) : eds.Mid(at, end - at);
    int k = body.Find(L"\r\n" + key + L"=");
    if (k < 0)
        return "<none>";
    // k points at the CR LF ahead of the key, so the value starts after those two characters, the
    // key and the equals sign: for "DataType" at k + 2 + 8 + 1 = k + 11.
    int start = k + 2 + key.GetLength() + 1;
    return Narrow(body.Mid(start, body.Find(L"\r\n", start) - start));
}

struct BLOCK
{
    CProjectFile::CANOPEN block;
    // kind is the program's own code: 0 for a single value, 1 for an array, 2 for a record. The
    // returned pointer is the object the dictionary holds, so a test can go on adding elements or
    // change fields through it.
    PENTRY* Entry(WORD index, const wchar_t* name, int kind, bool enabled)
    {
        PENTRY* e = new PENTRY();
        e->EntryID = index;
        e->EntryName = name;
        e->ObjectType = kind;
        e->Enabled = enabled;
        block.Dictionary.Add(e);
        return e;
    }
    // number is stored beside value without a check that they agree, so the caller has to pass
    // what the text stands for: "$NODEID+0x600" goes with 0x605, worked out for node 5. Elements
    // are appended in call order, and sub is a field, not a position.
    static void Element(PENTRY* e, BYTE sub, const wchar_t* name, BYTE type, BYTE access, const wchar_t* value,
                        ULONGLONG number, BYTE pdo = 0)
    {
        PELEMENT el;
        el.SubID = sub;
        el.ElementName = name;
        el.Type = type;
        el.Access = access;
        el.Value = value;
        el.NumValue = number;
        el.PDO = pdo;
        e->Elements.Add(el);
    }
};

SYSTEMTIME At(int year, int month, int day, int hour, int minute)
{
    SYSTEMTIME t = {};
    t.wYear = (WORD)year;
    t.wMonth = (WORD)month;
    t.wDay = (WORD)day;
    t.wHour = (WORD)hour;
    t.wMinute = (WORD)minute;
    return t;
}

// A project dictionary with the program's own codes in every form the
// export writes: single elements, records with sub-index gaps, $NODEID
// values, every access kind, PDO flags and a value above 0x7FFFFFFF.
void SampleProject(BLOCK& b)
{
    CProjectFile::CANOPEN& c = b.block;
    c.Filename = L"sample.eds";
    c.Fileversion = L"3";
    c.Creator = L"Vandrel";
    c.Modificator = L"Vandrel";
    c.Comments = L"Automatic generated EDS by Vandrel";
    c.VendorName = L"Vandrel";
    c.ProductName = L"Pumpe";
    c.ProductNumber = L"1";
    c.RevisionNumber = L"1";
    c.SupportedBaudRate = 0x10;
    BLOCK::Element(b.Entry(0x1000, L"Device type", 0, true), 0, L"Device type", 14, 1, L"401", 401);
    BLOCK::Element(b.Entry(0x1001, L"Error register", 0, true), 0, L"Error register", 5, 1, L"0", 0, 1);
    BLOCK::Element(b.Entry(0x1017, L"Producer heartbeat time", 0, true), 0, L"Heartbeat", 8, 3, L"500", 500);
    PENTRY* identity = b.Entry(0x1018, L"Identity", 2, true);
    BLOCK::Element(identity, 0, L"Count", 5, 0, L"4", 4);
    BLOCK::Element(identity, 1, L"Vendor", 14, 1, L"171", 171);
    // 4026531841 is 0xF0000001, which a signed 32-bit number cannot hold. Sub-indexes 2 and 3 are
    // left out, so sub-index 4 sits at position 2.
    BLOCK::Element(identity, 4, L"Serial", 14, 1, L"4026531841", 4026531841ULL);
    PENTRY* sdo = b.Entry(0x1200, L"SDO server", 2, true);
    BLOCK::Element(sdo, 0, L"Count", 5, 1, L"2", 2);
    BLOCK::Element(sdo, 1, L"Rx", 14, 1, L"$NODEID+0x600", 0x605);
    BLOCK::Element(sdo, 2, L"Tx", 14, 1, L"$NODEID+0x580", 0x585);
    PENTRY* tpdo = b.Entry(0x1800, L"TPDO 1", 2, true);
    BLOCK::Element(tpdo, 0, L"Count", 5, 1, L"5", 5);
    BLOCK::Element(tpdo, 1, L"COB-ID", 14, 3, L"$NODEID+0x180", 0x185);
    BLOCK::Element(tpdo, 10, L"Event", 8, 3, L"100", 100);
    // The one disabled entry, without elements. The round-trip test takes its disabled branch here
    // and compares the other eight.
    b.Entry(0x1A00, L"Disabled mapping", 2, false);
    PENTRY* outputs = b.Entry(0x2000, L"Ausg\u00e4nge & Eing\u00e4nge", 1, true);
    BLOCK::Element(outputs, 0, L"Count", 5, 0, L"3", 3);
    BLOCK::Element(outputs, 1, L"Relais", 0, 3, L"1", 1, 1);
    // The number is -5 widened to 64 unsigned bits, 0xFFFFFFFFFFFFFFFB; the round trip compares it
    // with what the reader makes of the text "-5".
    BLOCK::Element(outputs, 2, L"Temperatur", 29, 1, L"-5", (ULONGLONG)-5LL, 1);
    BLOCK::Element(outputs, 3, L"Name", 36, 2, L"Pumpe", 0);
    BLOCK::Element(b.Entry(0x2001, L"Zaehler", 0, true), 0, L"Zaehler", 32, 3, L"100000", 100000, 1);
}

} // namespace

TEST(CanOpenEds, ThirdPartyFileImports)
{
    CCanOpen model;
    // Has to be set before reading, because the numbers are resolved during the import. The values
    // checked below contain it, such as 0x605 = 0x600 + 5.
    model.nodeId = 5;
    model.ReadEDS(ReadText(Fixture(L"eds/io_module.eds")));
    EXPECT_EQ(CString(L"IO-16"), model.productName);
    // 0x38 is 0x08 + 0x10 + 0x20, one bit for each supported rate; ImportEdgeCases gets 0x08 from
    // BaudRate_125 alone.
    EXPECT_EQ(0x38, model.baudRates);   // "01" is not "1"
    std::vector<int> indexes;
    for (int i = 0; i < model.dictionary.GetSize(); ++i)
        indexes.push_back(model.dictionary[i]->index);
    EXPECT_EQ((std::vector<int>{0x1000, 0x1001, 0x1017, 0x1018, 0x1200, 0x1400, 0x1800, 0x1A00, 0x2000}), indexes);

    CANOPEN_DICTIONARY_ENTRY* type = model.FindEntry(0x1000);
    ASSERT_NE(nullptr, type);
    EXPECT_EQ(CString(L"Device Type"), type->name);
    // The model keeps the EDS codes as read: 7 for a single variable and, further down, 9 for a
    // record, where a project block would hold 0 and 2.
    EXPECT_EQ(7, type->objectType);
    ASSERT_EQ(1, type->elements.GetSize());
    // The default is kept twice, as a number and as decimal text: 0x30191 is 3 * 65536 + 401 =
    // 197009.
    EXPECT_EQ(0x00030191u, type->elements[0].value);
    EXPECT_EQ(CString(L"197009"), type->elements[0].defaultValue);
    EXPECT_EQ(7, type->elements[0].dataType);
    EXPECT_EQ(1, type->elements[0].access);

    EXPECT_EQ(1, model.FindEntry(0x1001)->elements[0].pdoMapping);
    EXPECT_EQ(0u, model.FindEntry(0x1001)->elements[0].value);

    CANOPEN_DICTIONARY_ENTRY* identity = model.FindEntry(0x1018);
    ASSERT_EQ(4, identity->elements.GetSize());
    EXPECT_EQ(9, identity->objectType);
    // Position 3 holds sub-index 4. Elements are packed without room for missing sub-indexes, so a
    // position cannot stand in for a sub-index.
    EXPECT_EQ(4, identity->elements[3].subIndex);
    EXPECT_EQ(0xF0000001ULL, identity->elements[3].value);
    EXPECT_EQ(CString(L"4026531841"), identity->elements[3].defaultValue);

    CANOPEN_DICTIONARY_ENTRY* sdo = model.FindEntry(0x1200);
    ASSERT_EQ(3, sdo->elements.GetSize());
    EXPECT_EQ(0x605u, sdo->elements[1].value);
    EXPECT_EQ(0x585u, sdo->elements[2].value);
    EXPECT_EQ(0x205u, model.FindEntry(0x1400)->elements[1].value);

    CANOPEN_DICTIONARY_ENTRY* tpdo = model.FindEntry(0x1800);
    ASSERT_EQ(2, tpdo->elements.GetSize());
    EXPECT_EQ(5, tpdo->elements[1].subIndex);
    CANOPEN_DICTIONARY_ENTRY* mapping = model.FindEntry(0x1A00);
    ASSERT_EQ(2, mapping->elements.GetSize());
    EXPECT_EQ(10, mapping->elements[1].subIndex);
    EXPECT_EQ(0x60000108u, mapping->elements[1].value);

    CANOPEN_DICTIONARY_ENTRY* outputs = model.FindEntry(0x2000);
    ASSERT_EQ(3, outputs->elements.GetSize());
    EXPECT_EQ(0, outputs->elements[0].access);   // const
    EXPECT_EQ(0x23, outputs->elements[1].access);   // rww: read, write and mapped to the process output
    EXPECT_EQ(2, outputs->elements[2].access);   // wo
    EXPECT_EQ(1, outputs->elements[2].pdoMapping);
}

TEST(CanOpenEds, ImportEdgeCases)
{
    CCanOpen model;
    model.nodeId = 5;
    // Packs several odd cases into one text: a key ahead of the first section, an object listed
    // twice, sub-sections named by hexadecimal digits, and numbers written as 0x1A, 1000h and
    // $NODEID with and without an offset.
    model.ReadEDS(L"Stray=1\r\n[deviceinfo]\r\nBaudRate_125=1\r\n"
                  L"[OptionalObjects]\r\nSupportedObjects=3\r\n1=0x1400\r\n2=0x1018\r\n3=0x1400\r\n"
                  L"[1400]\r\nSubNumber=3\r\nObjectType=9\r\n[1400sub0]\r\nDefaultValue=0x1A\r\n"
                  L"[1400sub1]\r\nDefaultValue=$NODEID+0x180\r\n[1400sub2]\r\nDefaultValue=$NODEID\r\n"
                  L"[1018]\r\nParameterName=Identity\r\nSubNumber=3\r\n[1018sub0]\r\nDefaultValue=2\r\n"
                  L"[1018subA]\r\nDefaultValue=10\r\n[1018subB]\r\nDefaultValue=1000h\r\n");
    EXPECT_EQ(0x08, model.baudRates);   // section names are not case-sensitive
    // Three list keys give two objects, because the repeated 0x1400 is taken once. The dictionary
    // is sorted by index, so 0x1018 comes first although the list names 0x1400 before it.
    ASSERT_EQ(2, model.dictionary.GetSize());
    EXPECT_EQ(0x1018, model.dictionary[0]->index);
    EXPECT_EQ(0x1400, model.dictionary[1]->index);
    CANOPEN_DICTIONARY_ENTRY* pdo = model.FindEntry(0x1400);
    ASSERT_EQ(3, pdo->elements.GetSize());
    EXPECT_EQ(26u, pdo->elements[0].value);
    EXPECT_EQ(CString(L"26"), pdo->elements[0].defaultValue);
    EXPECT_EQ(0x185u, pdo->elements[1].value);
    EXPECT_EQ(5u, pdo->elements[2].value);
    CANOPEN_DICTIONARY_ENTRY* identity = model.FindEntry(0x1018);
    ASSERT_EQ(3, identity->elements.GetSize());
    EXPECT_EQ(10, identity->elements[1].subIndex);
    EXPECT_EQ(11, identity->elements[2].subIndex);

    EXPECT_EQ(0x1000u, model.ParseEdsNumber(L"1000h"));
    EXPECT_EQ(0x85u, model.ParseEdsNumber(L"$NODEID+0x80"));

    // A text without sections changes nothing.
    model.ReadEDS(L"; nothing\r\nKey=1\r\n");
    EXPECT_EQ(2, model.dictionary.GetSize());

    CANOPEN_DICTIONARY_ELEMENT element;
    const struct
    {
        const wchar_t* text;
        int access;
    } access[] = {{L"ro", 1}, {L"wo", 2}, {L"wr", 3}, {L"rw", 3}, {L"rwr", 0x13}, {L"rww", 0x23}, {L"RWW", 0x23}, {L"const", 0}};
    for (const auto& a : access) {
        // One element serves all cases, so each parse has to replace the whole access value: const
        // after RWW must give 0 and not leave 0x23 behind. Values 1 and 2 stand for read and
        // write; rwr adds 0x10 to 3 and rww adds 0x20.
        element.ParseAccessType(a.text);
        EXPECT_EQ(a.access, element.access) << Narrow(a.text);
    }
}

// Every entry of a model, for comparing two imports.
std::string Describe(CCanOpen& model)
{
    // Builds one line per object with its elements in dictionary order, so two models compare as
    // text and a failed test prints the object that differs.
    std::string out = Narrow(model.productName) + " baud " + std::to_string(model.baudRates) + "\n";
    for (int i = 0; i < model.dictionary.GetSize(); ++i) {
        CANOPEN_DICTIONARY_ENTRY* e = model.dictionary[i];
        out += std::to_string(e->index) + " " + Narrow(e->name) + " " + std::to_string(e->objectType) + ":";
        for (int k = 0; k < e->elements.GetSize(); ++k) {
            const CANOPEN_DICTIONARY_ELEMENT& el = e->elements[k];
            out += " [" + std::to_string(el.subIndex) + " " + Narrow(el.name) + " " + std::to_string(el.dataType) +
                   " " + std::to_string(el.access) + " " + std::to_string(el.pdoMapping) + " " +
                   std::to_string(el.value) + " " + Narrow(el.defaultValue) + "]";
        }
        out += "\n";
    }
    return out;
}

// EDS keys and section names are not case-sensitive: a file with every key
// and section name in lower case imports the same objects as its twin.
TEST(CanOpenEds, KeysAndSectionsInAnyCase)
{
    CString text = ReadText(Fixture(L"eds/io_module.eds"));
    CString lower;
    int start = 0;
    while (start < text.GetLength()) {
        // Only the LF is cut off and added again; the CR of a CR LF pair stays in the line and is
        // copied with it. A last line without LF gets one.
        int end = text.Find(L'\n', start);
        if (end < 0)
            end = text.GetLength();
        CString line = text.Mid(start, end - start);
        start = end + 1;
        int equals = line.Find(L'=');
        // Headers are lowered whole, other lines only up to the equals sign. Names and other
        // values must stay as they are, or the two models could not describe the same.
        if (line.Left(1) == L"[")
            line.MakeLower();
        else if (equals > 0)
            line = line.Left(equals).MakeLower() + line.Mid(equals);
        lower += line + L"\n";
    }
    // If the lowering changed nothing, the comparison below would pass without having tested
    // anything.
    ASSERT_NE(text, lower);
    CCanOpen upperModel, lowerModel;
    upperModel.nodeId = lowerModel.nodeId = 5;
    upperModel.ReadEDS(text);
    lowerModel.ReadEDS(lower);
    EXPECT_EQ(9, upperModel.dictionary.GetSize());
    EXPECT_EQ(Describe(upperModel), Describe(lowerModel));

    CCanOpen small;
    // Here the header keeps its spelling and only the count key is lower case. 0x2100 has no
    // section of its own, yet the listed object is still created.
    small.ReadEDS(L"[OptionalObjects]\r\nsupportedobjects=1\r\n1=0x2100\r\n");
    ASSERT_EQ(1, small.dictionary.GetSize());
    EXPECT_EQ(0x2100, small.dictionary[0]->index);
}

// An object list is read by the keys it holds: a huge count in a tiny file
// reads at once, only numbered keys up to the count (and 0xFFFF) count, and
// the last of a key given twice holds.
TEST(CanOpenEds, ObjectListsWalkTheirKeys)
{
    // With a count of 2, key 3 lies beyond it, x is no number and 01 is not key 1: read as 1, its
    // 0x1803 would replace 0x1800, since the last of a repeated key holds. Key 70000 is below the
    // huge count but above 0xFFFF.
    struct CASE
    {
        const wchar_t* text;
        std::vector<int> indexes;
    } cases[] = {
        {L"[OptionalObjects]\nSupportedObjects=2147483647\n", {}},
        {L"[OptionalObjects]\nSupportedObjects=2147483647\n1=0x1400\n70000=0x1500\n", {0x1400}},
        {L"[OptionalObjects]\nSupportedObjects=2\n2=0x1801\n1=0x1800\n3=0x1802\n01=0x1803\nx=0x1804\n",
         {0x1800, 0x1801}},
        {L"[OptionalObjects]\nSupportedObjects=1\n1=0x1400\n1=0x1500\n", {0x1500}},
        {L"[MandatoryObjects]\nSupportedObjects=-5\n1=0x1000\n", {}},
    };
    for (const CASE& c : cases) {
        // Each case needs a new model, since a read can leave earlier objects in place, as
        // ImportEdgeCases shows for a text without sections.
        CCanOpen model;
        model.ReadEDS(c.text);
        std::vector<int> indexes;
        for (int i = 0; i < model.dictionary.GetSize(); ++i)
            indexes.push_back(model.dictionary[i]->index);
        EXPECT_EQ(c.indexes, indexes) << Narrow(c.text);
    }
}

TEST(CanOpenEds, MergeIntoProjectConvertsCodes)
{
    CCanOpen model;
    model.nodeId = 5;
    model.ReadEDS(ReadText(Fixture(L"eds/io_module.eds")));
    BLOCK b;
    // The project already has this object, switched off and with names of its own. The merge has
    // to switch it on, take the values from the file, keep the project's names and append the two
    // elements it lacks.
    PENTRY* known = b.Entry(0x1018, L"Identity (project)", 2, false);
    BLOCK::Element(known, 0, L"Count", 5, 1, L"4", 4);
    BLOCK::Element(known, 1, L"Vendor (project)", 14, 1, L"0", 0);
    model.MergeInto(b.block);
    EXPECT_TRUE(known->Enabled);
    ASSERT_EQ(4, known->Elements.GetSize());
    EXPECT_EQ(CString(L"Vendor (project)"), known->Elements[1].ElementName);
    EXPECT_EQ(171u, known->Elements[1].NumValue);
    EXPECT_EQ(4, known->Elements[3].SubID);
    // Project codes again: EDS type 7, UNSIGNED32, is 14 here.
    EXPECT_EQ(14, known->Elements[3].Type);
    // Eight of the nine imported objects are new and are added behind 0x1018 in index order:
    // 0x1000 at position 1, 0x1001 at 2, 0x1017 at 3, up to 0x2000 at 8.
    ASSERT_EQ(9, b.block.Dictionary.GetSize());
    PENTRY* last = b.block.Dictionary[8];
    EXPECT_EQ(0x2000, last->EntryID);
    EXPECT_TRUE(last->Enabled);
    EXPECT_EQ(1, last->ObjectType);
    EXPECT_EQ(5, last->Elements[1].Type);
    EXPECT_EQ(0x1001, b.block.Dictionary[2]->EntryID);
    EXPECT_FALSE(b.block.Dictionary[2]->Enabled);   // new below 0x2000
    EXPECT_EQ(5, b.block.Dictionary[2]->Elements[0].Type);   // UNSIGNED8
    EXPECT_EQ(8, b.block.Dictionary[3]->Elements[0].Type);   // 0x1017 UNSIGNED16
}

TEST(CanOpenEds, ExportListsAndSections)
{
    BLOCK b;
    BLOCK::Element(b.Entry(0x1000, L"Device type", 0, true), 0, L"Device type", 14, 1, L"0", 0);
    b.Entry(0x1018, L"Identity", 2, false);
    b.Entry(0x1400, L"RPDO", 2, true);
    b.Entry(0x1800, L"TPDO", 2, true);
    PENTRY* user = b.Entry(0x2000, L"User", 2, true);
    BLOCK::Element(user, 0, L"Count", 5, 0, L"1", 1);
    BLOCK::Element(user, 10, L"Value", 26, 3, L"7", 7, 1);
    CANOPEN_DICTIONARY dictionary;
    CCanOpen::FromProject(b.block, dictionary);
    SYSTEMTIME t = At(2021, 3, 7, 12, 30);
    CString eds = CCanOpen::WriteEDS(&dictionary, &b.block, &t);
    EXPECT_EQ("1", Key(eds, L"DeviceInfo", L"NrOfRxPDO"));
    EXPECT_EQ("1", Key(eds, L"DeviceInfo", L"NrOfTxPDO"));
    EXPECT_GE(eds.Find(L"[MandatoryObjects]\r\nSupportedObjects=2\r\n1=0x1000\r\n2=0x1018\r\n\r\n"), 0);
    EXPECT_GE(eds.Find(L"[ManufacturerObjects]\r\nSupportedObjects=1\r\n1=0x2000\r\n\r\n"), 0);
    EXPECT_GE(eds.Find(L"[OptionalObjects]\r\nSupportedObjects=2\r\n1=0x1400\r\n2=0x1800\r\n\r\n"), 0);
    // A mandatory object is listed and described even when disabled.
    EXPECT_EQ("Identity", Key(eds, L"1018", L"ParameterName"));
    // An entry without elements still gets its section, with a SubNumber of 0.
    EXPECT_EQ("0", Key(eds, L"1400", L"SubNumber"));
    EXPECT_EQ("7", Key(eds, L"1000", L"DataType"));
    EXPECT_EQ("ro", Key(eds, L"1000", L"AccessType"));
    // SubNumber counts the elements, 2, and is not the highest sub-index, 10, whose section name
    // is hexadecimal: 2000subA.
    EXPECT_EQ("2", Key(eds, L"2000", L"SubNumber"));
    EXPECT_EQ("const", Key(eds, L"2000sub0", L"AccessType"));
    EXPECT_EQ("rw", Key(eds, L"2000subA", L"AccessType"));
    EXPECT_EQ("2", Key(eds, L"2000subA", L"DataType"));
    EXPECT_EQ("1", Key(eds, L"2000subA", L"PDOMapping"));
    EXPECT_EQ("12:30PM", Key(eds, L"FileInfo", L"CreationTime"));
    EXPECT_EQ("03-07-2021", Key(eds, L"FileInfo", L"CreationDate"));
    EXPECT_EQ("03-07-2021", Key(eds, L"FileInfo", L"ModificationDate"));
    EXPECT_EQ("0", Key(eds, L"DummyUsage", L"Dummy0007"));
    CCanOpen::FreeDictionary(dictionary);

    // A twelve-hour clock: hours 0 and 12 are both written as 12, and from noon on the suffix is
    // PM, so 23:00 becomes 11:00PM.
    const struct
    {
        int hour, minute;
        const char* text;
    } times[] = {{0, 5, "12:05AM"}, {11, 59, "11:59AM"}, {12, 5, "12:05PM"}, {23, 0, "11:00PM"}};
    CANOPEN_DICTIONARY empty;
    for (const auto& k : times) {
        SYSTEMTIME at = At(2021, 3, 7, k.hour, k.minute);
        EXPECT_EQ(k.text, Key(CCanOpen::WriteEDS(&empty, &b.block, &at), L"FileInfo", L"CreationTime"));
    }
    // An empty dictionary still yields the object lists with a count of 0, while a null dictionary
    // or block yields an empty text.
    CString none = CCanOpen::WriteEDS(&empty, &b.block, &t);
    EXPECT_GE(none.Find(L"[OptionalObjects]\r\nSupportedObjects=0\r\n\r\n"), 0);
    EXPECT_TRUE(CCanOpen::WriteEDS(nullptr, &b.block).IsEmpty());
    EXPECT_TRUE(CCanOpen::WriteEDS(&empty, nullptr).IsEmpty());

    // Several program codes share one EDS code, such as 24 and 26 for 2 or 30 and 32 for 4, so the
    // conversion cannot be undone exactly. The round-trip test therefore converts the original
    // before it compares types.
    const struct
    {
        int code, eds;
    } types[] = {{0, 1}, {2, 1}, {4, 5}, {8, 6}, {14, 7}, {24, 2}, {26, 2}, {27, 3}, {29, 3}, {30, 4}, {32, 4},
                 {36, 9}};
    for (const auto& k : types)
        EXPECT_EQ(k.eds, CCanOpen::ToEdsDataType((BYTE)k.code)) << k.code;
}

TEST(CanOpenEds, ExportThenImportGivesTheSameModel)
{
    BLOCK b;
    SampleProject(b);
    CANOPEN_DICTIONARY dictionary;
    CCanOpen::FromProject(b.block, dictionary);
    CString eds = CCanOpen::WriteEDS(&dictionary, &b.block);
    CCanOpen model;
    model.nodeId = 5;
    model.ReadEDS(eds);
    EXPECT_EQ(CString(L"Pumpe"), model.productName);
    EXPECT_EQ(0x10, model.baudRates);

    int compared = 0;
    for (int i = 0; i < dictionary.GetSize(); ++i) {
        CANOPEN_DICTIONARY_ENTRY* original = dictionary[i];
        CANOPEN_DICTIONARY_ENTRY* read = model.FindEntry(original->index);
        // A disabled object may be absent after the import or present without elements; both are
        // accepted.
        if (!original->enabled) {
            if (read) {
                EXPECT_EQ(0, read->elements.GetSize()) << original->index;
            }
            continue;
        }
        ASSERT_NE(nullptr, read) << original->index;
        ++compared;
        EXPECT_EQ(original->name, read->name);
        // The two sides use different codes: original holds the program's, read the EDS one, so
        // the read side is converted back.
        EXPECT_EQ(original->objectType, CCanOpen::FromEdsObjectType(read->objectType));
        ASSERT_EQ(original->elements.GetSize(), read->elements.GetSize()) << original->index;
        for (int k = 0; k < original->elements.GetSize(); ++k) {
            const CANOPEN_DICTIONARY_ELEMENT& o = original->elements[k];
            const CANOPEN_DICTIONARY_ELEMENT& r = read->elements[k];
            SCOPED_TRACE(std::to_string(original->index) + " sub " + std::to_string(o.subIndex));
            EXPECT_EQ(o.subIndex, r.subIndex);
            // A single value is written with one ParameterName, the object's own. Its element name
            // is lost: "Heartbeat" under "Producer heartbeat time" cannot come back.
            if (original->elements.GetSize() > 1) {
                EXPECT_EQ(o.name, r.name);
            }
            EXPECT_EQ(CCanOpen::ToEdsDataType(o.dataType), r.dataType);
            EXPECT_EQ(o.access, r.access);
            EXPECT_EQ(o.pdoMapping, r.pdoMapping);
            EXPECT_EQ(o.value, r.value);
            EXPECT_EQ(o.defaultValue, r.defaultValue);
        }
    }
    // All nine sample entries but the disabled one. Without this count, a loop that wrongly
    // skipped objects would still pass.
    EXPECT_EQ(8, compared);
    CCanOpen::FreeDictionary(dictionary);
}

// An array or a record keeps its SubNumber and sub-sections also with a
// single sub-object left, and rww and rwr are written as they were read:
// the export reads back without a problem.
TEST(CanOpenEds, ExportKeepsSubObjectsAndAccessKinds)
{
    BLOCK b;
    BLOCK::Element(b.Entry(0x1000, L"Device type", 0, true), 0, L"Device type", 14, 1, L"0", 0);
    // Kind and element count together decide the form. A record or array with one element keeps
    // ObjectType 9 or 8 and SubNumber 1; a kind 0 entry is written as 7 with one element and as 9
    // with two, as 0x2002 has.
    BLOCK::Element(b.Entry(0x2000, L"Record", 2, true), 0, L"Count", 5, 0, L"0", 0);
    BLOCK::Element(b.Entry(0x2001, L"Array", 1, true), 0, L"Count", 5, 0, L"0", 0);
    PENTRY* two = b.Entry(0x2002, L"Two values", 0, true);
    BLOCK::Element(two, 0, L"Count", 5, 1, L"1", 1);
    BLOCK::Element(two, 1, L"Value", 8, 3, L"7", 7);
    BLOCK::Element(b.Entry(0x2003, L"Sent", 0, true), 0, L"Sent", 8, 0x13, L"1", 1, 1);
    BLOCK::Element(b.Entry(0x2004, L"Received", 0, true), 0, L"Received", 8, 0x23, L"2", 2, 1);
    CANOPEN_DICTIONARY dictionary;
    CCanOpen::FromProject(b.block, dictionary);
    CString eds = CCanOpen::WriteEDS(&dictionary, &b.block);
    // The text is a string of its own, so the dictionary can be released before the checks.
    CCanOpen::FreeDictionary(dictionary);
    const struct
    {
        const wchar_t* section;
        const wchar_t* key;
        const char* value;
    } keys[] = {
        {L"2000", L"ObjectType", "9"},   {L"2000", L"SubNumber", "1"},     {L"2000", L"DataType", "<none>"},
        {L"2000sub0", L"DataType", "5"}, {L"2001", L"ObjectType", "8"},    {L"2001", L"SubNumber", "1"},
        {L"2002", L"ObjectType", "9"},   {L"2002", L"SubNumber", "2"},     {L"1000", L"ObjectType", "7"},
        {L"2003", L"AccessType", "rwr"}, {L"2004", L"AccessType", "rww"},
    };
    for (const auto& k : keys)
        EXPECT_EQ(k.value, Key(eds, k.section, k.key)) << Narrow(k.section) << " " << Narrow(k.key);
    CCanOpen model;
    EXPECT_TRUE(model.ReadEDS(eds)) << (model.problems.GetSize() ? Narrow(model.problems[0]) : "");
    EXPECT_EQ(0, model.skipped.GetSize());
    EXPECT_EQ(0x13, model.FindEntry(0x2003)->elements[0].access);
    EXPECT_EQ(0x23, model.FindEntry(0x2004)->elements[0].access);
    ASSERT_EQ(1, model.FindEntry(0x2000)->elements.GetSize());
}

// The exported sample for python's configparser on the Linux side.
TEST(CanOpenEdsSample, Write)
{
    char target[MAX_PATH] = {};
    // The call returns 0 when the variable is not set, so an ordinary test run skips the sample.
    if (!GetEnvironmentVariableA("KELMIO_EDS_SAMPLE", target, MAX_PATH))
        GTEST_SKIP() << "KELMIO_EDS_SAMPLE not set";
    // The second sample has mandatory objects switched off: they are still
    // listed, so they must still have their sections.
    for (LPCWSTR name : {L"sample.eds", L"disabled_mandatory.eds"}) {
        BLOCK b;
        SampleProject(b);
        if (CString(name) != L"sample.eds")
            for (int i = 0; i < b.block.Dictionary.GetSize(); ++i)
                if (b.block.Dictionary[i]->EntryID == 0x1017 || b.block.Dictionary[i]->EntryID == 0x1018)
                    b.block.Dictionary[i]->Enabled = false;
        CANOPEN_DICTIONARY dictionary;
        CCanOpen::FromProject(b.block, dictionary);
        CString eds = CCanOpen::WriteEDS(&dictionary, &b.block);
        CCanOpen::FreeDictionary(dictionary);
        // Written as code page 1252 bytes, the encoding that ReadText decodes, so an umlaut takes
        // one byte.
        ASSERT_TRUE(WriteAll(CString(target) + L"\\" + name, Narrow(eds)));
    }
}

// Every text of the export that a project, an imported file or the user
// sets, carrying a line break and the format's own markers: the file keeps
// its sections and keys, and each text comes back on its one line.
TEST(CanOpenEds, LineBreaksInTextsStartNoLineOfTheirOwn)
{
    // set puts a text into one field of a new block or of its 0x2000 entry; section and key say
    // where the export must show it. A further text field of the export is covered only once it
    // has a row here.
    struct FIELD
    {
        const char* name;
        std::function<void(BLOCK&, PENTRY*, const CString&)> set;
        const wchar_t *section, *key;
    };
    const FIELD fields[] = {
        {"ProductName", [](BLOCK& b, PENTRY*, const CString& t) { b.block.ProductName = t; }, L"DeviceInfo",
         L"ProductName"},
        {"VendorName", [](BLOCK& b, PENTRY*, const CString& t) { b.block.VendorName = t; }, L"DeviceInfo",
         L"VendorName"},
        {"VendorNumber", [](BLOCK& b, PENTRY*, const CString& t) { b.block.VendorNumber = t; }, L"DeviceInfo",
         L"VendorNumber"},
        {"ProductNumber", [](BLOCK& b, PENTRY*, const CString& t) { b.block.ProductNumber = t; }, L"DeviceInfo",
         L"ProductNumber"},
        {"RevisionNumber", [](BLOCK& b, PENTRY*, const CString& t) { b.block.RevisionNumber = t; }, L"DeviceInfo",
         L"RevisionNumber"},
        {"OrderCode", [](BLOCK& b, PENTRY*, const CString& t) { b.block.OrderCode = t; }, L"DeviceInfo",
         L"OrderCode"},
        {"Filename", [](BLOCK& b, PENTRY*, const CString& t) { b.block.Filename = t; }, L"FileInfo", L"FileName"},
        {"Fileversion", [](BLOCK& b, PENTRY*, const CString& t) { b.block.Fileversion = t; }, L"FileInfo",
         L"FileVersion"},
        {"Creator", [](BLOCK& b, PENTRY*, const CString& t) { b.block.Creator = t; }, L"FileInfo", L"CreatedBy"},
        {"Modificator", [](BLOCK& b, PENTRY*, const CString& t) { b.block.Modificator = t; }, L"FileInfo",
         L"ModifiedBy"},
        {"Comments", [](BLOCK& b, PENTRY*, const CString& t) { b.block.Comments = t; }, L"Comments", L"Line1"},
        {"object name", [](BLOCK&, PENTRY* user, const CString& t) { user->EntryName = t; }, L"2000",
         L"ParameterName"},
        {"element name", [](BLOCK&, PENTRY* user, const CString& t) { user->Elements[1].ElementName = t; },
         L"2000sub1", L"ParameterName"},
        {"element value", [](BLOCK&, PENTRY* user, const CString& t) { user->Elements[1].Value = t; },
         L"2000sub1", L"DefaultValue"},
        {"single value", [](BLOCK& b, PENTRY*, const CString& t) { b.block.Dictionary[0]->Elements[0].Value = t; },
         L"1000", L"DefaultValue"},
    };
    // A CR LF pair, a lone CR and a lone LF each become one space, while brackets and semicolons
    // stay, even at the start of the text.
    const struct
    {
        const wchar_t* text;
        const char* expected;
    } texts[] = {
        {L"Demo\r\n[1000]\r\nParameterName=Injected\r\n[Extra]\r\nX=1", "Demo [1000] ParameterName=Injected [Extra] X=1"},
        {L"Demo\n[Extra]", "Demo [Extra]"},
        {L"Demo\r[Extra]", "Demo [Extra]"},
        {L"Demo\r\n;comment\r\nEOF", "Demo ;comment EOF"},
        {L"[Extra]", "[Extra]"},
        {L";x", ";x"},
    };
    SYSTEMTIME t = At(2021, 3, 7, 12, 30);
    for (const FIELD& f : fields)
        for (const auto& k : texts) {
            BLOCK b;
            BLOCK::Element(b.Entry(0x1000, L"Device type", 0, true), 0, L"Device type", 14, 1, L"0", 0);
            PENTRY* user = b.Entry(0x2000, L"User", 2, true);
            BLOCK::Element(user, 0, L"Count", 5, 0, L"1", 1);
            BLOCK::Element(user, 1, L"Value", 5, 3, L"7", 7);
            // Set ahead of f.set, so that the ProductName row can still replace it.
            b.block.ProductName = L"Demo";
            f.set(b, user, k.text);
            CANOPEN_DICTIONARY dictionary;
            CCanOpen::FromProject(b.block, dictionary);
            CString eds = CCanOpen::WriteEDS(&dictionary, &b.block, &t);
            CCanOpen::FreeDictionary(dictionary);
            SCOPED_TRACE(std::string(f.name) + ": " + Narrow(k.text));
            EXPECT_EQ(k.expected, Key(eds, f.section, f.key));
            // Every line is a section of the export, a key or empty.
            int sections = 0;
            for (int start = 0; start < eds.GetLength();) {
                int end = eds.Find(L"\r\n", start);
                // Has to be an ASSERT: with end at -1, start would jump back to 1 and the loop
                // would run forever.
                ASSERT_GE(end, 0) << "the text ends without CR LF";
                CString line = eds.Mid(start, end - start);
                start = end + 2;
                EXPECT_EQ(-1, line.Find(L'\r')) << Narrow(line);
                EXPECT_EQ(-1, line.Find(L'\n')) << Narrow(line);
                if (line.IsEmpty())
                    continue;
                if (line.GetAt(0) == L'[') {
                    ++sections;
                    EXPECT_EQ(-1, line.Find(L"Extra")) << Narrow(line);
                    continue;
                }
                // -1 would be a line without a key, such as the rest of a broken text, and 0 a
                // line whose key is empty.
                EXPECT_GT(line.Find(L'='), 0) << Narrow(line);
            }
            // Seven fixed sections (FileInfo, DeviceInfo, DummyUsage, Comments and the three
            // object lists) plus 1000, 2000, 2000sub0 and 2000sub1. A [1000] header coming out of
            // a text would make 12, which the search for Extra does not notice.
            EXPECT_EQ(11, sections);
            // A default value that is no number is the reader's own refusal.
            CCanOpen model;
            const bool number = CString(f.key) == L"DefaultValue";
            // The refused value makes ReadEDS return false, yet both objects are still imported
            // and none is counted as skipped, so the checks below hold for every row.
            EXPECT_EQ(!number, model.ReadEDS(eds));
            ASSERT_TRUE(model.FindEntry(0x1000) != nullptr);
            EXPECT_TRUE(model.FindEntry(0x2000) != nullptr);
            EXPECT_EQ(0, model.skipped.GetSize());
        }
}
