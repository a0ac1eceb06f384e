// The bus symbols of CANopen pane lines: dictionary objects by type and
// direction, and the protocol services, as text dumps against golden files
// written by hand (testdata/bus/canopen_symbols) and field by field.
// CanOpenTemplatesSample.Write leaves the C of the templates for the Linux
// side, which compiles and runs them (testdata/bus/canopen_templates.c).
#include <gtest/gtest.h>
#include "BusTestUtil.h"
#include "CanOpenBusSymbols.h"
#include "CoreTestUtil.h"
#include "ProjectMainFrameModel.h"
#include "ProjectTestUtil.h"
#include "VectorGraphItem.h"
#include <string>
#include <vector>

namespace {

typedef CProjectFile::CANOPEN::DICTIONARY_ENTRY ENTRY;
typedef ENTRY::DICTIONARY_ELEMENT ELEMENT;

// One row per element for AddEntry. The slot goes to PointerNumber, the number that the generated
// code puts between the brackets of os_CanOpenPointer, so a test can tell by it which element a
// symbol was made from.
struct ELEMENT_ROW
{
    LPCWSTR name;
    BYTE sub;
    BYTE type;
    int slot;
};

// The dictionary stores the pointer itself, so the caller may go on changing the entry through the
// returned pointer, as FillBlock does with the value of Speed. An index that is already there is
// not refused: two calls with one index give two entries, which the lookup test relies on.
ENTRY* AddEntry(CProjectFile::CANOPEN& block, WORD id, LPCWSTR name, std::initializer_list<ELEMENT_ROW> elements,
                bool enabled = true)
{
    ENTRY* entry = new ENTRY();
    entry->EntryID = id;
    entry->EntryName = name;
    entry->Enabled = enabled;
    for (const ELEMENT_ROW& row : elements) {
        ELEMENT element;
        element.ElementName = row.name;
        element.SubID = row.sub;
        element.Type = row.type;
        element.PointerNumber = row.slot;
        element.Access = 3;
        entry->Elements.Add(element);
    }
    block.Dictionary.Add(entry);
    return entry;
}

// The sample project's dictionary: a user object and the protocol objects.
void FillBlock(CProjectFile::CANOPEN& block)
{
    // 0x2001 is 8193 in decimal, the index the pane-line tests pass as text. In the same way
    // 0x1000 is 4096, 0x1016 is 4118, 0x1028 is 4136, 0x1281 is 4737 and 0x1284 is 4740.
    ENTRY* motor = AddEntry(block, 0x2001, L"Motor", {{L"Anzahl", 0, 5, 2}, {L"Speed", 1, 8, 3}});
    motor->Elements[1].Value = L"1500";
    motor->Elements[1].PDO = 1;
    AddEntry(block, 0x1000, L"Device type", {{L"Device type", 0, 7, 0}});
    AddEntry(block, 0x1014, L"COB-ID EMCY", {{L"COB-ID EMCY", 0, 7, 0}});
    AddEntry(block, 0x1016, L"Consumer heartbeat time",
             {{L"Anzahl", 0, 5, 0}, {L"HB 1", 1, 7, 0}, {L"HB 2", 2, 7, 0}, {L"HB 3", 3, 7, 0}});
    AddEntry(block, 0x1028, L"Emergency consumer", {{L"Anzahl", 0, 5, 0}, {L"EC 1", 1, 7, 0}});
    // Clients 2 and 5 without client 1: the client number is the index minus 0x127F, and
    // NothingIsMadeWithoutEntryOrElement needs 0x1280 to be absent from this block.
    AddEntry(block, 0x1281, L"SDO client 2", {{L"Anzahl", 0, 5, 0}, {L"COB-ID", 1, 7, 0}});
    AddEntry(block, 0x1284, L"SDO client 5", {{L"Anzahl", 0, 5, 0}, {L"COB-ID", 1, 7, 0}});
}

// The symbol as the lines of Describe, with carriage returns, line feeds
// and tabs inside the texts written as \r, \n and \t, and the end points of
// text items (their text's extent on this screen) as "~".
std::string Dump(CSymbolContainer& symbol)
{
    // The escaping has to come before the split into lines below, since a line break inside a text
    // would otherwise be taken for the end of a line of the dump.
    std::string text = projtest::Describe(symbol);
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // A carriage return counts just together with the line feed after it; a line feed alone is
        // the line end of Describe and passes through. The extra step over i keeps that line feed
        // from being copied as well.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            out += "\\r\\n";
            ++i;
        } else if (c == '\t') {
            out += "\\t";
        } else {
            out += c;
        }
    }
    std::string result;
    size_t from = 0;
    while (from < out.size()) {
        size_t end = out.find('\n', from);
        std::string line = out.substr(from, end - from);
        // With "gfx 5 10,20 60,35 Name" the search from 6 skips the prefix, start is the blank
        // before 60,35 and stop the one after it, which leaves "gfx 5 10,20 ~ Name". Something has
        // to follow the second point, because substr throws when stop is npos.
        if (line.compare(0, 6, "gfx 5 ") == 0) {
            size_t start = line.find(' ', 6);          // after the first point
            size_t stop = line.find(' ', start + 1);   // after the second one
            line = line.substr(0, start) + " ~" + line.substr(stop);
        }
        // Puts a line feed after the last line too, so a golden file has to end with one.
        result += line + "\n";
        from = end == std::string::npos ? out.size() : end + 1;
    }
    return result;
}

std::string Golden(LPCWSTR name)
{
    CString path = bustest::Fixture(CString(L"canopen_symbols/") + name);
    path.Replace(L'/', L'\\');
    return coretest::ReadAll(path);
}

// Every text item ends where the extent of its text in its font puts it.
void ExpectTextExtents(CSymbolContainer& symbol)
{
    // Covers what Dump leaves out: the end points it writes as "~" depend on the fonts of the
    // machine, so they are measured here again instead of standing in the golden files.
    for (int i = 0; i < symbol.m_GfxItems.GetSize(); ++i) {
        const CSymbolContainer::GFXITEM& g = symbol.m_GfxItems[i];
        if (g.Type != VECTORGRAPH_ITEM::TEXT)
            continue;
        VECTORGRAPH_ITEM item = g.ToVectorItem();
        SIZE extent = item.GetTextExtent();
        EXPECT_GT(extent.cx, 0);
        EXPECT_EQ(g.Pos2.x, g.Pos1.x + extent.cx) << i;
        EXPECT_EQ(g.Pos2.y, g.Pos1.y + extent.cy) << i;
    }
}

// Takes the path of a pane line, numbers as decimal text, and compares the whole symbol with a
// dump. For the SDO clients the sub-index selects the service: 4737 with 1 is the write symbol of
// client 2, 4740 with 0 the read symbol of client 5.
TEST(CanOpenBusSymbols, SymbolsMatchTheirGoldenDumps)
{
    const struct
    {
        LPCWSTR index;
        LPCWSTR sub;
        LPCWSTR access;
        LPCWSTR golden;
    } cases[] = {
        {L"8193", L"1", L"WRITE", L"motor_speed_tx.txt"},
        {L"8193", L"1", L"READ", L"motor_speed_rx.txt"},
        {L"4096", L"0", L"WRITE", L"send_nmt.txt"},
        {L"4118", L"3", L"READ", L"cons_hb_3.txt"},
        {L"4136", L"1", L"READ", L"cons_emcy_1.txt"},
        {L"4737", L"1", L"WRITE", L"sdo_write_2.txt"},
        {L"4740", L"0", L"READ", L"sdo_read_5.txt"},
    };
    CProjectMainFrameModel project;
    FillBlock(project.m_Project.canOpen);
    for (const auto& c : cases) {
        CSymbolContainer symbol;
        ASSERT_TRUE(CCanOpenBusSymbols::CreateFromLine(c.index, c.sub, c.access, project.m_Project.canOpen, symbol))
            << bustest::Narrow(c.golden);
        std::string expected = Golden(c.golden);
        ASSERT_FALSE(expected.empty()) << bustest::Narrow(c.golden);
        EXPECT_EQ(Dump(symbol), expected) << bustest::Narrow(c.golden);
        ExpectTextExtents(symbol);
        // Turning one side into a CString makes this a comparison of text; two LPCWSTR would be
        // compared by address. Of the objects here just Motor has a bus kind, the protocol
        // services leave it empty.
        EXPECT_EQ(symbol.GetBusKind(), CString(c.index == CString(L"8193") ? L"CANOPEN" : L""))
            << bustest::Narrow(c.golden);
    }
}

// Ports, port items, "Type" text and slots by type code and direction.
TEST(CanOpenBusSymbols, DictionaryObjectsByTypeAndDirection)
{
    // The signed types have a Neg port beside the value, and the 32-bit types split the value into
    // MSB and LSB. Reading a signed type uses its slot more often than writing it, for Int32 four
    // times against two. The codes 0x01 and 0x24 fall back to the UInt16 port and text but get no
    // port item.
    const struct
    {
        BYTE type;
        bool write;
        const char* ports;      // name:type:kind ...
        const char* items;      // name@x,y ...
        const char* typeText;
        int slots;              // "%d" places of the template
    } cases[] = {
        {0x1A, true, "In:2:1 Neg:1:1", "Neg@-20,5 In@-20,35", "Int8", 1},
        {0x1D, true, "In:2:1 Neg:1:1", "Neg@-20,5 In@-20,35", "Int16", 1},
        {0x20, true, "MSB:2:1 LSB:2:1 Neg:1:1", "Neg@-20,5 MSB@-20,35 LSB@-20,65", "Int32", 2},
        {0x0E, true, "MSB:2:1 LSB:2:1", "MSB@-20,35 LSB@-20,65", "UInt32", 2},
        {0x05, true, "In:2:1", "In@-20,35", "UInt8", 1},
        {0x08, true, "In:2:1", "In@-20,35", "UInt16", 1},
        {0x01, true, "In:2:1", "", "UInt16", 1},
        {0x24, true, "In:2:1", "", "UInt16", 1},
        {0x1A, false, "Out:2:2 Neg:1:2", "Neg@220,5 Out@220,35", "Int8", 3},
        {0x1D, false, "Out:2:2 Neg:1:2", "Neg@220,5 Out@220,35", "Int16", 3},
        {0x20, false, "MSB:2:2 LSB:2:2 Neg:1:2", "Neg@220,5 MSB@220,35 LSB@220,65", "Int32", 4},
        {0x0E, false, "MSB:2:2 LSB:2:2", "MSB@220,35 LSB@220,65", "UInt32", 2},
        {0x05, false, "Out:2:2", "Out@220,35", "UInt8", 1},
        {0x08, false, "Out:2:2", "Out@220,35", "UInt16", 1},
        {0x01, false, "Out:2:2", "", "UInt16", 1},
    };
    for (const auto& c : cases) {
        CProjectFile::CANOPEN block;
        // Slot 17 differs from the sub-index 4 and from the index, so neither can be mistaken for
        // the slot in the generated text.
        AddEntry(block, 0x2005, L"Objekt", {{L"Wert", 4, c.type, 17}});
        CSymbolContainer symbol;
        ASSERT_TRUE(CCanOpenBusSymbols::Create(block, 0x2005, 4, c.write, symbol));
        std::string what = "type " + std::to_string(c.type) + (c.write ? " write" : " read");

        std::string ports;
        for (int i = 0; i < symbol.m_Ports.GetSize(); ++i)
            ports += (i ? " " : "") + bustest::Narrow(symbol.m_Ports[i].Name) + ":" +
                     std::to_string(symbol.m_Ports[i].Type) + ":" + std::to_string(symbol.m_Ports[i].Kind);
        EXPECT_EQ(ports, c.ports) << what;

        std::string items;
        // The port items start at index 3. For the rows that expect no port item a list of fewer
        // than three items would otherwise pass unnoticed, since the loop would not run and ""
        // would match.
        ASSERT_GE(symbol.m_GfxItems.GetSize(), 3) << what;
        for (int i = 3; i < symbol.m_GfxItems.GetSize(); ++i) {
            const CSymbolContainer::GFXITEM& g = symbol.m_GfxItems[i];
            EXPECT_EQ(g.Type, c.write ? VECTORGRAPH_ITEM::PORTI : VECTORGRAPH_ITEM::PORTO) << what;
            EXPECT_EQ(g.Pos2.x - g.Pos1.x, 20) << what;
            EXPECT_EQ(g.Pos2.y - g.Pos1.y, 20) << what;
            EXPECT_EQ(g.FontSize, 126) << what;
            items += (i > 3 ? " " : "") + bustest::Narrow(g.Titel) + "@" + std::to_string(g.Pos1.x) + "," +
                     std::to_string(g.Pos1.y);
        }
        EXPECT_EQ(items, c.items) << what;

        ASSERT_EQ(symbol.m_Properties.GetSize(), 9) << what;
        EXPECT_EQ(bustest::Narrow(symbol.m_Properties[4].TextValue), c.typeText) << what;
        EXPECT_EQ(symbol.m_Properties[7].TextValue, CString(L"17")) << what;

        // Every slot of the template is the element's; no other number is.
        CString body = symbol.GetBodyCode();
        int places = 0;
        // "os_CanOpenPointer[" has 18 characters; the 21 taken by Mid add the two digits of 17 and
        // the closing bracket. A slot with another number of digits needs another length.
        for (int p = body.Find(L"os_CanOpenPointer["); p >= 0; p = body.Find(L"os_CanOpenPointer[", p + 1)) {
            ++places;
            EXPECT_EQ(body.Mid(p, 21), CString(L"os_CanOpenPointer[17]")) << what;
        }
        EXPECT_EQ(places, c.slots) << what;
        EXPECT_EQ(body.Find(L"%d"), -1) << what;
        // Builds the expected code from the template itself, which shows that Create changes
        // nothing in it but the slot number.
        EXPECT_EQ(body, [&] {
            CString t = CCanOpenBusSymbols::ObjectTemplate(c.type, c.write);
            t.Replace(L"%d", L"17");
            return t;
        }()) << what;
        EXPECT_TRUE(symbol.GetInitCode().IsEmpty());
        EXPECT_TRUE(symbol.GetDescription().IsEmpty());
    }
}

// Three elements match 0x2000 with sub-index 1, and they have the slots 1, 2 and 5. The expected
// slot 5 is the last element of the entry added last, although that entry is added with enabled
// false.
TEST(CanOpenBusSymbols, LookupTakesTheLaterEntryAndElementAndIgnoresEnabled)
{
    CProjectFile::CANOPEN block;
    AddEntry(block, 0x2000, L"Alt", {{L"Wert", 1, 8, 1}});
    ENTRY* later = AddEntry(block, 0x2000, L"Neu", {{L"Erster", 1, 8, 2}, {L"Zweiter", 1, 8, 5}}, false);
    later->Elements[1].PDO = 0;
    CSymbolContainer symbol;
    ASSERT_TRUE(CCanOpenBusSymbols::Create(block, 0x2000, 1, true, symbol));
    EXPECT_EQ(symbol.GetName(), CString(L"Neu \\ Zweiter"));
    EXPECT_EQ(symbol.GetBodyCode(), CString(L"((uint16_t *)(&os_CanOpenPointer[5]))[0] = In;\r\n"));
    EXPECT_EQ(symbol.m_Properties[6].TextValue, CString(L"False"));
}

TEST(CanOpenBusSymbols, NothingIsMadeWithoutEntryOrElement)
{
    CProjectFile::CANOPEN block;
    FillBlock(block);
    // 8194 is 0x2002, one past Motor. 257 is 0x101: cut to a byte it would be 1 and hit Speed, so
    // the sub-index has to be compared at full width.
    const struct
    {
        LPCWSTR index;
        LPCWSTR sub;
        LPCWSTR access;
    } cases[] = {
        {L"8194", L"0", L"READ"},    // no such entry
        {L"8193", L"2", L"WRITE"},   // no such sub-index
        {L"8193", L"257", L"WRITE"}, // a sub-index never matches above 255
        {L"4118", L"4", L"READ"},    // heartbeat consumer 4 has no element
        {L"4736", L"0", L"READ"},    // SDO client 1 not in the dictionary
        {L"8193", L"", L"WRITE"},    // attributes missing: a group line
        {L"", L"1", L"WRITE"},
        {L"8193", L"1", L""},
    };
    for (const auto& c : cases) {
        CSymbolContainer symbol;
        EXPECT_FALSE(CCanOpenBusSymbols::CreateFromLine(c.index, c.sub, c.access, block, symbol))
            << bustest::Narrow(c.index) << "/" << bustest::Narrow(c.sub);
        EXPECT_TRUE(symbol.GetName().IsEmpty());
        EXPECT_EQ(symbol.m_Ports.GetSize(), 0);
        EXPECT_EQ(symbol.m_GfxItems.GetSize(), 0);
        EXPECT_EQ(symbol.m_Properties.GetSize(), 0);
        EXPECT_TRUE(symbol.GetBodyCode().IsEmpty());
    }

    // The senders need an element of sub-index 0.
    CProjectFile::CANOPEN noZero;
    // Both entries exist, with sub-index 1 as their one element, so the refusal comes from the
    // missing sub-index 0 and not from a missing entry.
    AddEntry(noZero, 0x1000, L"NMT", {{L"x", 1, 7, 0}});
    AddEntry(noZero, 0x1014, L"EMCY", {{L"x", 1, 7, 0}});
    CSymbolContainer symbol;
    EXPECT_FALSE(CCanOpenBusSymbols::Create(noZero, 0x1000, 0, true, symbol));
    EXPECT_FALSE(CCanOpenBusSymbols::Create(noZero, 0x1014, 0, true, symbol));
    EXPECT_TRUE(symbol.GetName().IsEmpty());
}

TEST(CanOpenBusSymbols, AttributeNumbersReadAsThePaneWritesThemOrInHex)
{
    CProjectFile::CANOPEN block;
    FillBlock(block);
    CSymbolContainer a, b, c;
    ASSERT_TRUE(CCanOpenBusSymbols::CreateFromLine(L"0x2001", L"0x1", L"READ", block, a));
    EXPECT_EQ(a.GetName(), CString(L"Motor \\ Speed"));
    EXPECT_EQ(a.GetPortCount(CSymbolContainer::KIND_OUT), 1);
    // Any access text other than "READ" writes; the index is cut to 16 bits.
    ASSERT_TRUE(CCanOpenBusSymbols::CreateFromLine(L"73729", L"1", L"read", block, b));
    // 73729 is 0x12001, of which the low 16 bits 0x2001 remain; the lower-case "read" does not
    // equal "READ", hence the input port.
    EXPECT_EQ(b.GetPortCount(CSymbolContainer::KIND_IN), 1);
    // For an SDO client the selector decides, not the access.
    ASSERT_TRUE(CCanOpenBusSymbols::CreateFromLine(L"4737", L"0", L"WRITE", block, c));
    EXPECT_EQ(c.GetName(), CString(L"SDO READ 2"));
}

TEST(CanOpenBusSymbols, EmergencySenderAndProtocolSymbolsHaveNoProperties)
{
    CProjectFile::CANOPEN block;
    FillBlock(block);
    CSymbolContainer symbol;
    ASSERT_TRUE(CCanOpenBusSymbols::Create(block, 0x1014, 0, true, symbol));
    EXPECT_EQ(symbol.GetName(), CString(L"SEND EMCY"));
    EXPECT_EQ(symbol.GetBodyCode(),
              CString(L"if(Send_EMCY)\r\n{\r\n\tEmergency_send.send = 1;\r\n\tEmergency_send.Error_Code = "
                      L"ErrorCode;\r\n\tEmergency_send.AdditionalByte[0] = AddByte0;\r\n\tEmergency_send."
                      L"AdditionalByte[1] = AddByte1;\r\n\tEmergency_send.AdditionalByte[2] = AddByte2;\r\n\t"
                      L"Emergency_send.AdditionalByte[3] = AddByte3;\r\n\tEmergency_send.AdditionalByte[4] = "
                      L"AddByte4;\r\n}\r\nelse\r\n{\r\n\tEmergency_send.send = 0;\r\n}"));
    // One port for each input the code above names: Send_EMCY, ErrorCode and AddByte0 to AddByte4.
    // The size is asserted because index 6 is read below.
    ASSERT_EQ(symbol.m_Ports.GetSize(), 7);
    EXPECT_EQ(symbol.m_Ports[0].Name, CString(L"Send_EMCY"));
    EXPECT_EQ(symbol.m_Ports[0].Type, (int)CSymbolContainer::PORT_BOOL);
    EXPECT_EQ(symbol.m_Ports[6].Name, CString(L"AddByte4"));
    ASSERT_EQ(symbol.m_GfxItems.GetSize(), 9);
    EXPECT_EQ(symbol.m_GfxItems[1].Pos2.x, 180);
    EXPECT_EQ(symbol.m_GfxItems[1].Pos2.y, 250);
    EXPECT_EQ(symbol.m_GfxItems[8].Pos1.y, 220);
    EXPECT_EQ(symbol.m_Properties.GetSize(), 0);
    EXPECT_TRUE(symbol.GetBusKind().IsEmpty());
}

// The C of the templates for the Linux-side check: one file per template,
// slot 5, and the SDO clients 1.
TEST(CanOpenTemplatesSample, Write)
{
    char target[MAX_PATH];
    // The variable names the folder to write to; the call returns 0 when it is not set, and the
    // skip then ends the test before a file is written.
    if (!GetEnvironmentVariableA("KELMIO_CANOPEN_TEMPLATES", target, MAX_PATH))
        GTEST_SKIP() << "KELMIO_CANOPEN_TEMPLATES not set";
    const CString folder(target);
    CProjectFile::CANOPEN block;
    const struct
    {
        BYTE type;
        const char* name;
    } types[] = {{0x1A, "int8"}, {0x1D, "int16"}, {0x20, "int32"}, {0x05, "uint8"}, {0x08, "uint16"},
                 {0x0E, "uint32"}};
    WORD index = 0x2000;
    for (const auto& t : types) {
        AddEntry(block, index, L"Objekt", {{L"Wert", 0, t.type, 5}});
        for (bool write : {true, false}) {
            CSymbolContainer symbol;
            ASSERT_TRUE(CCanOpenBusSymbols::Create(block, index, 0, write, symbol));
            std::string file = std::string(write ? "write_" : "read_") + t.name + ".inc";
            ASSERT_TRUE(coretest::WriteAll(folder + L"\\" + CString(file.c_str()), bustest::Narrow(symbol.GetBodyCode())));
        }
        ++index;
    }
    AddEntry(block, 0x1280, L"SDO client 1", {{L"Anzahl", 0, 5, 0}, {L"COB-ID", 1, 7, 0}});
    // The sub-index selects read (0) or write (1), so the write argument stays false for both.
    for (int sub : {0, 1}) {
        CSymbolContainer symbol;
        ASSERT_TRUE(CCanOpenBusSymbols::Create(block, 0x1280, sub, false, symbol));
        ASSERT_TRUE(coretest::WriteAll(folder + (sub ? L"\\sdo_write.inc" : L"\\sdo_read.inc"),
                                       bustest::Narrow(symbol.GetBodyCode())));
    }
}

} // namespace
