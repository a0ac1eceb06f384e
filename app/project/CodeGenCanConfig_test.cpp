/*
 * Checks how a project's CAN settings become the two flash pages that GenerateCanConfig fills.
 * CANCONFIG builds a small model in memory, runs the generation and keeps the alert lines, and
 * PAGES reads the result back word by word. The first tests cover the message tables of protocols
 * 0 and 3, the next the CANopen pages (protocol 1) and the J1939 pages (protocol 2). The fixture
 * tests take the longer path: load a project, generate its logic, add the symbol ids, build the
 * pages and compare them byte for byte with stored ones.
 */
#include "CodeGenContext.h"
#include "EcuRecords.h"
#include "ProjectSections.h"
#include "ProjectTestUtil.h"
#include "SymbolContainer.h"
#include <algorithm>

using namespace projtest;

namespace {

typedef CProjectFile::CANOPEN::DICTIONARY_ENTRY ENTRY;
typedef ENTRY::DICTIONARY_ELEMENT ELEMENT;

// Holds the two result pages of one generation and frees them at the end of the test, so the
// buffers live exactly as long as the fixture that contains them.
struct PAGES
{
    DATAPAGE page[2];
    ~PAGES()
    {
        page[0].Free();
        page[1].Free();
    }
    // The 16-bit value of the program word at a byte offset; -1 when the
    // word is erased, -2 when its third byte or phantom byte is not 0.
    int Word(int p, int offset) const
    {
        // A program word takes four buffer bytes: low, high, third and phantom. Offsets are
        // therefore multiples of 4, and the page must have been built, as pBuffer is used
        // unchecked. A stored 0xFFFF has a third byte of 0 and comes back as 65535, which keeps it
        // apart from the -1 of an erased word.
        const BYTE* b = page[p].pBuffer + offset;
        if (b[0] == 0xFF && b[1] == 0xFF && b[2] == 0xFF && b[3] == 0x00)
            return -1;
        if (b[2] != 0 || b[3] != 0)
            return -2;
        return b[0] | (b[1] << 8);
    }
    // Takes a half-open byte range: the word at "to" is not looked at. A word that returns -2
    // counts as not erased.
    bool Erased(int p, int from, int to) const
    {
        for (int o = from; o < to; o += 4)
            if (Word(p, o) != -1)
                return false;
        return true;
    }
};

// A hand-made model with the context that generates from it. The context keeps a pointer into the
// model and its alert sink captures this object, so an instance has to stay where it was
// constructed.
struct CANCONFIG
{
    CProjectSections model;
    CProjectFile::CODEGEN_CONTEXT context;
    PAGES pages;
    std::vector<std::wstring> alerts;

    CANCONFIG(int protocol)
    {
        model.config.CanProtocol = protocol;
        // Program id and baud code get values that are easy to recognise in the page header: 0x21
        // at offset 0x000 and 3 at 0x00C.
        model.config.ProgId = 0x21;
        model.config.EcuBaudCode = 3;
        context.m_Alert = [this](const CString& line) { alerts.push_back(line.GetString()); };
        // GenerateCanConfig has no parameter for the J1939 model, so the context must be given it
        // beforehand.
        context.m_pJ1939 = &model.j1939;
    }
    // The message list is a set of parallel arrays, so one call adds exactly one element to each
    // and index i stays the same row in all of them. In these tests Type 0 is a message and the
    // other types are variables; flag 4 goes with sending, 2 with receiving and 1 with a 29-bit
    // id.
    void Row(BYTE type, int id, BYTE length, WORD offset, WORD cycle, BYTE flags)
    {
        CProjectFile::CANMESSAGES& m = model.messages;
        m.Name.Add(L"row");
        m.Type.Add(type);
        m.ID.Add(id);
        m.Length.Add(length);
        m.Offset.Add(offset);
        m.CycleTime.Add(cycle);
        m.Flags.Add(flags);
    }
    // The dictionary stores the pointer itself, so a test can go on adding elements through the
    // returned entry after this call.
    ENTRY* Entry(WORD index, bool enabled = true, int objectType = 7)
    {
        ENTRY* e = new ENTRY();
        e->EntryID = index;
        e->Enabled = enabled;
        e->ObjectType = objectType;
        model.canOpen.Dictionary.Add(e);
        return e;
    }
    // With an empty text the page takes the number given in value; a text such as "$NODEID+0x100"
    // is evaluated during the generation and replaces it.
    static void Element(ENTRY* e, BYTE sub, ULONGLONG value, BYTE type = 0x07, CString text = CString())
    {
        ELEMENT el;
        el.SubID = sub;
        el.NumValue = value;
        el.Type = type;
        el.Value = text;
        e->Elements.Add(el);
    }
    bool Run() { return context.GenerateCanConfig(&model.config, &model.canOpen, &model.messages, pages.page); }
    // Searches every line for the table name, for tests in which several alerts arrive together
    // and fixed indexes would say little.
    bool AlertNames(const wchar_t* table) const
    {
        for (const std::wstring& line : alerts)
            if (line.find(table) != std::wstring::npos)
                return true;
        return false;
    }
};

} // namespace

TEST(CanConfigPage, NullModelLeavesThePagesAlone)
{
    CANCONFIG c(0);
    // A marker address that no generation would produce: if it is still there after the three
    // refused calls, the pages were not even reset.
    c.pages.page[0].nPageAddress = 0x1234;
    EXPECT_FALSE(c.context.GenerateCanConfig(&c.model.config, nullptr, &c.model.messages, c.pages.page));
    EXPECT_FALSE(c.context.GenerateCanConfig(nullptr, &c.model.canOpen, &c.model.messages, c.pages.page));
    EXPECT_FALSE(c.context.GenerateCanConfig(&c.model.config, &c.model.canOpen, nullptr, c.pages.page));
    EXPECT_EQ(0x1234, c.pages.page[0].nPageAddress);
}

TEST(CanConfigPage, EmptyMessageListGivesHeaderAndEndMark)
{
    // Protocols 0 and 3 must give the same page, including the 0 at offset 0x010.
    for (int protocol : {0, 3}) {
        CANCONFIG c(protocol);
        ASSERT_TRUE(c.Run());
        // 2048 bytes are 512 program words. The end mark sits in the last but one, at 0x7F8, and
        // the last stays erased.
        ASSERT_EQ(2048, c.pages.page[0].nSize);
        EXPECT_EQ(0xA000, c.pages.page[0].nPageAddress);
        EXPECT_EQ(DATAPAGE_UNUSED, c.pages.page[1].nPageAddress);
        EXPECT_EQ(nullptr, c.pages.page[1].pBuffer);
        EXPECT_EQ(0x21, c.pages.Word(0, 0x000));
        EXPECT_EQ(1, c.pages.Word(0, 0x004));
        EXPECT_EQ(0xFF, c.pages.Word(0, 0x008));
        EXPECT_EQ(3, c.pages.Word(0, 0x00C));
        EXPECT_EQ(0, c.pages.Word(0, 0x010));
        EXPECT_TRUE(c.pages.Erased(0, 0x014, 0x7F8));
        EXPECT_EQ(0xCCCC, c.pages.Word(0, 0x7F8));
        EXPECT_EQ(-1, c.pages.Word(0, 0x7FC));
    }
}

TEST(CanConfigPage, MessagesVariablesAndNumbers)
{
    CANCONFIG c(0);
    c.Row(0, 0x181, 8, 0, 100, 4);         // tx message, used
    c.Row(0, 0x182, 8, 0, 0x2032, 4);      // tx message, not used by any symbol
    c.Row(0, 0x300, 8, 0, 0, 2);           // rx message row without variables
    c.Row(3, 0x201, 0, 0, 0, 2);           // rx variables of three messages
    c.Row(2, 0x202, 0, 8, 0, 2);
    c.Row(3, 0x203, 0, 12, 0, 2);
    c.Row(1, 0x182, 0, 16, 0, 4 | 1);      // 29-bit tx variable of the unused message
    c.Row(4, 0x181, 5, 3, 0, 4);
    // Only ids listed here count as used by a symbol. 0x182 is left out on purpose, so its message
    // is blanked below.
    c.context.m_CanIds.Add(0x181);
    ASSERT_TRUE(c.Run());
    const PAGES& p = c.pages;
    // Offset 0x010 is 0 only for an empty message list; as soon as there are rows it stays erased.
    EXPECT_EQ(-1, p.Word(0, 0x010));
    // Received messages come from the variable rows only.
    EXPECT_EQ(0x201, p.Word(0, 0x200));
    // A received id takes two words, low half first, so message n starts at 0x200 + 8 * n: 0x203
    // is the third and stands at 0x210. A pair of 0xFFFF ends the list. Id 0x300 appears nowhere,
    // because its row has no variable.
    EXPECT_EQ(0x0000, p.Word(0, 0x204));
    EXPECT_EQ(0x203, p.Word(0, 0x210));
    EXPECT_EQ(0xFFFF, p.Word(0, 0x218));
    EXPECT_EQ(0xFFFF, p.Word(0, 0x21C));
    // Transmitted messages; the unused one keeps its place, empty.
    EXPECT_EQ(0x181, p.Word(0, 0x300));
    // A transmitted message takes three words: id low, id high, and a word that carries the cycle
    // time, here 100 as the low byte 0x64 of 0x8064.
    EXPECT_EQ(0, p.Word(0, 0x304));
    EXPECT_EQ(0x8064, p.Word(0, 0x308));
    // Removing the unused message would shift the indexes of those after it, and the variable
    // words refer to messages by index. It therefore stays as 0xFFFF, 0xFFFF, 0, and its cycle
    // time 0x2032 is not written.
    EXPECT_EQ(0xFFFF, p.Word(0, 0x30C));
    EXPECT_EQ(0xFFFF, p.Word(0, 0x310));
    EXPECT_EQ(0x0000, p.Word(0, 0x314));
    // Variables: Type 3 at offset 12 in the third message.
    EXPECT_EQ(0x0001, p.Word(0, 0x400));
    // A variable is one word: offset << 10 | (bits - 1) << 6 | message << 1 | 1. For 8 bits at
    // offset 8 in message 1 that is 0x2000 + 0x1C0 + 2 + 1 = 0x21C3.
    EXPECT_EQ(0x21C3, p.Word(0, 0x404));   // 8 bits at 8, message 1
    // One bit at offset 12 in message 2: 0x3000 + 0 + 4 + 1 = 0x3005. The 0 in the next word ends
    // the list, which no variable can be mistaken for, as its lowest bit is set.
    EXPECT_EQ(0x3005, p.Word(0, 0x408));
    EXPECT_EQ(0x0000, p.Word(0, 0x40C));
    // Transmitted variables start at 0x540 with the same layout: 0x4000 + 0x3C0 + 2 + 1 = 0x43C3.
    // The variable is written although its message is blanked, and index 1 still fits because the
    // message kept its place.
    EXPECT_EQ(0x43C3, p.Word(0, 0x540));   // 16 bits at 16, message 1
    // The Type 4 row gives its own length: 3 << 10 is 0xC00, 4 << 6 is 0x100, and message 0 adds
    // only the lowest bit, which makes 0x0D01.
    EXPECT_EQ(0x0D01, p.Word(0, 0x544));   // 5 bits at 3, message 0
    EXPECT_EQ(0xCCCC, p.Word(0, 0x7F8));
    EXPECT_TRUE(c.alerts.empty());
}

TEST(CanConfigPage, ExtendedTransmitVariableMarksItsMessage)
{
    CANCONFIG c(0);
    // The message row itself lacks flag 1; only the variable row below has it. The mark is bit 15
    // of the high id word, so 0x18FF becomes 0x98FF.
    c.Row(0, 0x18FF0001, 8, 0, 50, 4);
    c.Row(2, 0x18FF0001, 0, 0, 0, 4 | 1);
    c.context.m_CanIds.Add(0x18FF0001);
    ASSERT_TRUE(c.Run());
    EXPECT_EQ(0x0001, c.pages.Word(0, 0x300));
    EXPECT_EQ(0x98FF, c.pages.Word(0, 0x304));
}

TEST(CanConfigPage, CapacitiesAlertThroughTheSink)
{
    // One table at its limit or one row beyond it. A null table means the rows fit exactly and no
    // alert may come.
    struct CASE
    {
        BYTE type, flags;
        int rows;
        bool distinctIds;
        const wchar_t* table;
        int capacity;
    };
    // Distinct ids make every row a message of its own, so 21 received rows overflow the 20
    // messages but not the 50 variables. With one shared id, 51 rows are a single message and only
    // the variable table overflows. Each case thus triggers one alert at most.
    const CASE cases[] = {
        {0, 4, 10, true, nullptr, 10},
        {0, 4, 11, true, L"Tx-Nachrichten", 10},
        {2, 2, 21, true, L"Rx-Nachrichten", 20},
        {2, 2, 51, false, L"Rx Variablen (Lesen)", 50},
        {2, 4, 41, false, L"Tx Variablen (Schreiben)", 40},
    };
    for (const CASE& k : cases) {
        CANCONFIG c(0);
        for (int i = 0; i < k.rows; ++i)
            c.Row(k.type, k.distinctIds ? 0x100 + i : 0x100, 0, 0, 10, k.flags);
        // All ids are marked as used, so no message is blanked and the tenth can be checked at
        // 0x300 + 12 * 9.
        for (int i = 0; i < k.rows; ++i)
            c.context.m_CanIds.Add(0x100 + i);
        // An overflow is no failure: the generation still succeeds and the end mark is still
        // written.
        ASSERT_TRUE(c.Run());
        if (!k.table) {
            EXPECT_TRUE(c.alerts.empty());
            EXPECT_EQ(0x109, c.pages.Word(0, 0x300 + 12 * 9));
            continue;
        }
        // One alert is five lines, with the message itself in the fourth. Exactly five lines also
        // proves that no second table complained.
        ASSERT_EQ(5u, c.alerts.size()) << k.rows;
        EXPECT_EQ(std::wstring(33, L'!'), c.alerts[0]);
        EXPECT_EQ(L"!! ALERT  ALERT  ALERT  ALERT  !!", c.alerts[1]);
        CString expected;
        expected.Format(L"Sie haben mehr als die maximal unterst\u00fctzen %s in Verwendung. Es werden nur die ersten "
                        L"%d verwendet. Es kann zu Fehlfunktionen kommen!",
                        k.table, k.capacity);
        EXPECT_EQ(std::wstring(expected.GetString()), c.alerts[3]);
        EXPECT_EQ(0xCCCC, c.pages.Word(0, 0x7F8));
    }
}

TEST(CanConfigPage, AlertTextsAreTranslated)
{
    CANCONFIG c(0);
    for (int i = 0; i < 11; ++i)
        c.Row(0, 0x100 + i, 0, 0, 10, 4);
    // The table name and the sentence are translated separately; afterwards [T] is replaced by the
    // translated name and [C] by the capacity. Other texts get an empty string from this hook, and
    // the alert must keep its five lines all the same.
    c.context.m_Translate = [](const CString& text) {
        if (text == L"Tx-Nachrichten")
            return CString(L"Tx messages");
        if (text.Find(L"[T]") >= 0)
            return CString(L"More [T] than [C]");
        return CString();
    };
    ASSERT_TRUE(c.Run());
    ASSERT_EQ(5u, c.alerts.size());
    EXPECT_EQ(L"More Tx messages than 10", c.alerts[3]);
}

TEST(CanOpenPages, EmptyDictionary)
{
    CANCONFIG c(1);
    ASSERT_TRUE(c.Run());
    // The second page follows the first directly: 512 words at two address units each are 0x400.
    EXPECT_EQ(0x14000, c.pages.page[0].nPageAddress);
    EXPECT_EQ(0x14400, c.pages.page[1].nPageAddress);
    EXPECT_EQ(1, c.pages.Word(0, 0x010));
    EXPECT_EQ(0, c.pages.Word(0, 0x014));
    EXPECT_EQ(0, c.pages.Word(0, 0x018));
    // With two pages the first has no end mark; 0xCCCC stands only in the last two words of the
    // second.
    EXPECT_TRUE(c.pages.Erased(0, 0x01C, 0x800));
    for (int o = 0; o < 0x1C; o += 4)
        EXPECT_EQ(0, c.pages.Word(1, o));
    EXPECT_TRUE(c.pages.Erased(1, 0x01C, 0x7F8));
    EXPECT_EQ(0xCCCC, c.pages.Word(1, 0x7F8));
    EXPECT_EQ(0xCCCC, c.pages.Word(1, 0x7FC));
}

TEST(CanOpenPages, ToAnsiBufferCutsAndPads)
{
    BYTE buffer[40] = {};
    int position = 0;
    // Two characters share one program word, the first in the high byte, so "AB" is stored as
    // 0x42, 0x41, 0, 0. A field of 20 characters therefore fills 40 bytes, whatever the length of
    // the text.
    CProjectFile::CODEGEN_CONTEXT::ToAnsiBuffer(buffer, &position, L"ABCD", 20);
    EXPECT_EQ(40, position);
    EXPECT_EQ(0x42, buffer[0]);
    EXPECT_EQ(0x41, buffer[1]);
    EXPECT_EQ(0x44, buffer[4]);
    EXPECT_EQ(0x43, buffer[5]);
    for (int i = 8; i < 40; ++i)
        EXPECT_EQ(0, buffer[i]);
    position = 0;
    CProjectFile::CODEGEN_CONTEXT::ToAnsiBuffer(buffer, &position, L"ABCDEFGHIJKLMNOPQRSTUVWXY", 20);
    // Of 25 characters only 19 are kept: 'S', the 19th, is in the high byte of the last word, and
    // the low byte, the place of the 20th, stays 0 so that the text is terminated.
    EXPECT_EQ('S', buffer[36 + 1]);
    EXPECT_EQ(0, buffer[36]);
}

TEST(CanOpenPages, ManufacturerTypesAreNormalisedOnThePageOnly)
{
    CANCONFIG c(1);
    ENTRY* e = c.Entry(0x2000);
    // The three stored types are ones the page does not use as they stand: 0x04 is counted as
    // UINT8, 0x24 and 0x01 as UINT32.
    CANCONFIG::Element(e, 0, 2, 0x04);
    CANCONFIG::Element(e, 1, 0x12345678, 0x24);
    CANCONFIG::Element(e, 2, 1, 0x01);
    e->Elements[1].PDO = 1;
    e->Elements[1].Access = 2;
    c.Entry(0x2001, false)->Elements.Add(ELEMENT());   // disabled: no slot
    c.Entry(0x2002);                                   // no elements: no slot
    ASSERT_TRUE(c.Run());
    EXPECT_EQ(1, c.pages.Word(1, 0x000));
    EXPECT_EQ(1, c.pages.Word(1, 0x004));   // UINT8
    EXPECT_EQ(2, c.pages.Word(1, 0x00C));   // UINT32 (STRING, Boolean)
    EXPECT_EQ(0x2000, c.pages.Word(1, 0x020));
    EXPECT_EQ(3, c.pages.Word(1, 0x110));
    EXPECT_EQ(0x05, c.pages.Word(1, 0x274));
    EXPECT_EQ(0x0E, c.pages.Word(1, 0x278));
    EXPECT_EQ(0x0A, c.pages.Word(1, 0x364));
    // A value takes two words with the high half first, starting at 0x538 + 8 * e for element e.
    // The second element is thus at 0x540 and 0x544.
    EXPECT_EQ(0x1234, c.pages.Word(1, 0x540));
    EXPECT_EQ(0x5678, c.pages.Word(1, 0x544));
    // The types in the model must be the same as before, so the conversion may not be written back
    // to the elements.
    EXPECT_EQ(0x04, e->Elements[0].Type);
    EXPECT_EQ(0x24, e->Elements[1].Type);
    EXPECT_EQ(0x01, e->Elements[2].Type);
}

TEST(CanOpenPages, TooManyObjectsAndElementsAlert)
{
    CANCONFIG c(1);
    // 31 objects of two elements each exceed both tables at once.
    for (int o = 0; o < 31; ++o) {
        ENTRY* e = c.Entry((WORD)(0x2000 + o));
        CANCONFIG::Element(e, 0, o, 0x07);
        CANCONFIG::Element(e, 1, o, 0x07);
    }
    ASSERT_TRUE(c.Run());
    EXPECT_EQ(30, c.pages.Word(1, 0x000));
    // The 31st object is dropped with its elements, which leaves 30 * 2 = 60 in the counter. The
    // element table at 0x188 ends earlier: the word after its fiftieth is still erased.
    EXPECT_EQ(60, c.pages.Word(1, 0x008));
    EXPECT_EQ(0x201D, c.pages.Word(1, 0x020 + 4 * 29));
    EXPECT_EQ(-1, c.pages.Word(1, 0x188 + 4 * 50));
    EXPECT_TRUE(c.AlertNames(L"CANopen-Objekte"));
    EXPECT_TRUE(c.AlertNames(L"CANopen-Elemente"));
}

TEST(J1939Pages, GapsEntriesAndCounts)
{
    CANCONFIG c(2);
    CProjectFile::SAEJ1939::SAEJ1939_PGN& pgn = *new CProjectFile::SAEJ1939::SAEJ1939_PGN();
    c.model.j1939.PGNs.Add(&pgn);
    pgn.PGN = 0x18FEF1;
    pgn.bTX = true;
    pgn.Priority = 6;
    pgn.Cycle_time = 100;
    CProjectFile::SAEJ1939::SAEJ1939_PGN::SEAJ1939_SDN sdn;
    sdn.Offset = 0;
    sdn.length = 8;
    sdn.PointerIndex = 1;
    sdn.Message_number = 11;
    pgn.SDNs.Add(sdn);
    // The first variable covers bits 0 to 7 and the second starts at 16, which leaves a gap of 8
    // bits between them.
    sdn.Offset = 16;
    sdn.PointerIndex = 2;
    sdn.Message_number = 12;
    pgn.SDNs.Add(sdn);
    ASSERT_TRUE(c.Run());
    EXPECT_EQ(2, c.pages.Word(0, 0x010));
    EXPECT_EQ(1, c.pages.Word(0, 0x040));
    EXPECT_EQ(2, c.pages.Word(0, 0x044));
    EXPECT_EQ(0x0018, c.pages.Word(0, 0x060));
    EXPECT_EQ(0xFEF1, c.pages.Word(0, 0x064));
    EXPECT_EQ(0x0100, c.pages.Word(0, 0x1A0));
    EXPECT_EQ(0x0000, c.pages.Word(0, 0x4C0));
    EXPECT_EQ(11, c.pages.Word(0, 0x4C4));
    // The gap gets an entry of its own between the two variables: 0x8000 instead of 0, with the
    // message number of the variable that follows it. The second variable itself comes next, at
    // 0x4D0.
    EXPECT_EQ(0x8000, c.pages.Word(0, 0x4C8));
    EXPECT_EQ(12, c.pages.Word(0, 0x4CC));
    EXPECT_EQ(0x0000, c.pages.Word(0, 0x4D0));
    // The pointer words are the running numbers, not the stored 1 and 2.
    EXPECT_EQ(0, c.pages.Word(1, 0x1C0));
    // The gap has the same index 1 in the tables of the second page: no pointer (0xFFFF) and, at
    // 0x444, its length of 16 - 8 = 8 bits. It uses up no running number, so the next variable
    // gets 1.
    EXPECT_EQ(0xFFFF, c.pages.Word(1, 0x1C4));
    EXPECT_EQ(1, c.pages.Word(1, 0x1C8));
    EXPECT_EQ(8, c.pages.Word(1, 0x444));
    EXPECT_EQ(0xCCCC, c.pages.Word(1, 0x7FC));
}

namespace {

typedef CProjectFile::SAEJ1939::SAEJ1939_PGN J1939PGN;
typedef J1939PGN::SEAJ1939_SDN J1939SDN;

// A J1939 model of a transmitted PGN with the variables A and B and a
// received one with C, D and E, each PGN's variables back to back, with
// the pointer numbers a file stored: 5, 7 | 0, 2, 9.
void StoredJ1939(CANCONFIG& c)
{
    const struct
    {
        DWORD pgn;
        bool tx;
        std::vector<std::pair<const wchar_t*, BYTE>> sdns; // name, stored pointer
    } pgns[] = {{0xFEF1, true, {{L"A", 5}, {L"B", 7}}}, {0x18FF00, false, {{L"C", 0}, {L"D", 2}, {L"E", 9}}}};
    for (const auto& p : pgns) {
        J1939PGN* pgn = new J1939PGN();
        pgn->PGN = p.pgn;
        pgn->bTX = p.tx;
        BYTE offset = 0;
        // Message numbers start again at 1 in each PGN, while the running pointer numbers go on
        // across PGNs.
        WORD number = 1;
        for (const auto& v : p.sdns) {
            J1939SDN sdn;
            sdn.VarName = v.first;
            sdn.Offset = offset;
            sdn.length = 8;
            sdn.PointerIndex = v.second;
            sdn.Message_number = number++;
            offset += 8;
            pgn->SDNs.Add(sdn);
        }
        c.model.j1939.PGNs.Add(pgn);
    }
}

} // namespace

// Every generation numbers the variables as the CAN pane does for the
// symbols it makes: the page ties variable s to slot s, whatever the file
// stored, and the model holds the same numbers afterwards.
TEST(J1939Pages, PointerWordsAreTheRunningNumbers)
{
    CANCONFIG c(2);
    StoredJ1939(c);
    ASSERT_TRUE(c.Run());
    // The variables lie back to back, so there are no gap entries and table index and variable
    // number agree: all first words are 0 and pointer word s is s.
    for (int s = 0; s < 5; ++s) {
        EXPECT_EQ(0x0000, c.pages.Word(0, 0x4C0 + 8 * s)) << s;
        EXPECT_EQ(s, c.pages.Word(1, 0x1C0 + 4 * s)) << s;
    }
    EXPECT_EQ(-1, c.pages.Word(1, 0x1C0 + 4 * 5));
    std::vector<int> numbers;
    for (int p = 0; p < c.model.j1939.PGNs.GetSize(); ++p)
        for (int v = 0; v < c.model.j1939.PGNs[p]->SDNs.GetSize(); ++v)
            numbers.push_back(c.model.j1939.PGNs[p]->SDNs[v].PointerIndex);
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4}), numbers);
    EXPECT_TRUE(c.alerts.empty());
}

// A placed J1939 symbol addresses its slot in its code. A slot the pages
// give no variable (the symbol made from another list, or its variable
// left out of a full table) fails the generation: no pages, and a message
// that names the symbol and the slot.
TEST(J1939Pages, SymbolsAddressingASlotThePagesDoNotHoldFail)
{
    // Slots 0 to 4 exist with the five stored variables, so 4 is the last that builds and 5 the
    // first that fails. The case with 3 and 9 shows that every pointer in a code is checked, not
    // just the first. With 96 more variables there are 101, and slot 99 is the last one held.
    const struct
    {
        const wchar_t* code;
        int sdns; // of the received PGN beyond the five
        bool built;
        const wchar_t* slot;
    } cases[] = {
        {L"os_SAEJ1939Pointer[0] = In & 0x000000FF;\r\n", 0, true, L""},
        {L"Out = os_SAEJ1939Pointer[4]; \r\nTrigger = (os_SAEJ_RX & 0x00000001) ? 1 : 0;\r\n ", 0, true, L""},
        {L"Out = os_SAEJ1939Pointer[5]; \r\nTrigger = (os_SAEJ_RX & 0x00000001) ? 1 : 0;\r\n ", 0, false, L"5"},
        {L"LSB = os_SAEJ1939Pointer[3] & 0x0000FFFF;\r\nMSB = (os_SAEJ1939Pointer[9] >> 16) & 0x0000FFFF;\r\n", 0,
         false, L"9"},
        // 100 variables fill the table: the 101st (slot 100) is left out.
        {L"Out = os_SAEJ1939Pointer[99];", 96, true, L""},
        {L"Out = os_SAEJ1939Pointer[100];", 96, false, L"100"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(CString(k.code).ToNarrow(CP_UTF8));
        CANCONFIG c(2);
        StoredJ1939(c);
        for (int v = 0; v < k.sdns; ++v) {
            J1939SDN sdn;
            sdn.VarName = L"More";
            // The stored E ends at bit 24 and each added variable is one bit long, so they
            // continue without a gap and no gap entry takes a place in the table. The largest
            // offset, 24 + 95 = 119, fits a BYTE.
            sdn.Offset = (BYTE)(24 + v);
            sdn.length = 1;
            c.model.j1939.PGNs[1]->SDNs.Add(sdn);
        }
        CSymbolContainer symbol;
        symbol.SetName(L"Drehzahl");
        symbol.SetBodyCode(k.code);
        // This property is what makes the symbol a J1939 symbol; its code text alone does not.
        CSymbolContainer::PROPERTY& marker = symbol.AddProperty();
        marker.Name = L"INTERN";
        marker.Desc = L"J1939_MSG";
        // A symbol of another kind with the same text is no J1939 symbol.
        CSymbolContainer other;
        other.SetBodyCode(L"x = os_SAEJ1939Pointer[77];");
        CProjectFile::CODEGEN_CONTEXT::SYMBOLINFOLIST symbols;
        CProjectFile::SYMBOLINFO record;
        record.symbol = &other;
        symbols.Add(record);
        record.symbol = &symbol;
        symbols.Add(record);
        // The symbols have to be handed over before Run, which compares the slots they address
        // with the pages it builds.
        c.context.CollectCanVarIds(&symbols);
        EXPECT_EQ(k.built, c.Run());
        if (k.built) {
            EXPECT_NE(nullptr, c.pages.page[1].pBuffer);
            EXPECT_TRUE(c.context.GetFailure().IsEmpty());
            continue;
        }
        // A failure must not leave a half-built result: both pages are unused and without a
        // buffer.
        for (const DATAPAGE& page : c.pages.page) {
            EXPECT_EQ(DATAPAGE_UNUSED, page.nPageAddress);
            EXPECT_EQ(nullptr, page.pBuffer);
        }
        const CString message = CString(L"Das J1939-Symbol \"Drehzahl\" verwendet den Zeiger ") + k.slot +
                                L", den die CAN-Konfiguration keiner Variablen zuordnet. Bitte ziehen Sie das "
                                L"Symbol neu aus der CAN-Liste.";
        EXPECT_EQ(message, c.context.GetFailure());
        // The failure text also goes to the alert sink. It is searched for because a full table
        // can put lines of its own there.
        EXPECT_NE(c.alerts.end(), std::find(c.alerts.begin(), c.alerts.end(), message.GetString()));
    }
}

// "CAN-Eprom flashen" builds the CANopen pages of a project without a
// logic generation before it: the "$NODEID" values take the node id and
// the manufacturer elements their pointer numbers all the same, as the
// logic generation gives them.
TEST(CanOpenPages, NodeIdsAndPointerNumbersWithoutALogicGeneration)
{
    CANCONFIG c(1);
    c.context.m_nNodeId = 0x2A;
    ENTRY* heartbeat = c.Entry(0x1017);
    // The stored number is 0, so 0x12A can only come from the text: node id 0x2A + 0x100.
    CANCONFIG::Element(heartbeat, 0, 0, 0x06, L"$NODEID+0x100");
    ENTRY* first = c.Entry(0x2000);
    CANCONFIG::Element(first, 0, 0, 0x07, L"3");
    CANCONFIG::Element(first, 1, 0, 0x07, L"$NODEID");
    ENTRY* second = c.Entry(0x2001);
    CANCONFIG::Element(second, 0, 0, 0x07, L"0x10");
    ASSERT_TRUE(c.Run());
    EXPECT_EQ(0x12Aull, heartbeat->Elements[0].NumValue);
    EXPECT_EQ(0x2Aull, first->Elements[1].NumValue);
    std::vector<int> numbers = {first->Elements[0].PointerNumber, first->Elements[1].PointerNumber,
                                second->Elements[0].PointerNumber};
    // Numbering starts at the manufacturer objects: 0x1017 comes first in the dictionary but takes
    // no number, and the count runs on from 0x2000 into 0x2001.
    EXPECT_EQ((std::vector<int>{0, 1, 2}), numbers);
    // The page's pointer and value words of the three elements.
    for (int e = 0; e < 3; ++e) {
        EXPECT_EQ(e, c.pages.Word(1, 0x44C + 4 * e)) << e;
    }
    // The low value word of the second element; its high half is in the word before.
    EXPECT_EQ(0x002A, c.pages.Word(1, 0x538 + 8 * 1 + 4));
}

namespace {

// Base names: each fixture has a project (.vdp), a list of used ids (.ids) and its expected pages
// (.page0, .page1).
const wchar_t* const PAGE_FIXTURES[] = {L"canpages_std", L"canpages_canopen", L"canpages_j1939"};

// A fixture project loaded as the console build loads it, its logic
// generated with node id 5 (which fixes "$NODEID" values and pointer
// numbers), and its configuration pages built.
struct FIXTUREPAGES
{
    CProjectSections model;
    CProjectFile::CODEGEN_CONTEXT context;
    PAGES pages;
    std::vector<std::wstring> alerts;

    // Returns false at the first step that fails, and the pages then have no result to compare.
    // The order matters: the logic generation is given the J1939 model, and the page generation
    // follows on the same context.
    bool Build(const CString& name)
    {
        CString base = Fixture(L"canpages/") + name;
        CProjectFile file;
        if (!file.Open(base + L".vdp", true))
            return false;
        bool loaded = model.Load(file, false);
        file.Close();
        if (!loaded)
            return false;
        CProjectFile::CODEGEN_CONTEXT::SYMBOLINFOLIST none;
        CString source;
        context.m_nNodeId = 5;
        context.m_Alert = [this](const CString& line) { alerts.push_back(line.GetString()); };
        if (!context.GenerateLogicCode(&model.config, &model.j1939, &none, &model.messages, &model.canOpen,
                                       &model.wires, source))
            return false;
        // The ids that the placed bus symbols of the project would use.
        std::string ids = ReadAll(base + L".ids");
        // One decimal id per line. The last line may lack its newline, as substr then takes the
        // rest. Every line must begin with a number, because stoul throws otherwise.
        for (size_t at = 0; at < ids.size();) {
            size_t end = ids.find('\n', at);
            context.m_CanIds.Add((int)std::stoul(ids.substr(at, end - at)));
            at = end == std::string::npos ? ids.size() : end + 1;
        }
        return context.GenerateCanConfig(&model.config, &model.canOpen, &model.messages, pages.page);
    }
    // A page that was not built gives an empty string, which matches an empty expected file.
    std::string Bytes(int p) const
    {
        const DATAPAGE& page = pages.page[p];
        return page.pBuffer ? std::string((const char*)page.pBuffer, (size_t)page.nSize) : std::string();
    }
};

// The first differing program word, for a readable failure.
std::string FirstDifference(const std::string& actual, const std::string& expected)
{
    if (actual.size() != expected.size())
        return "size " + std::to_string(actual.size()) + " instead of " + std::to_string(expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        if (actual[i] != expected[i]) {
            char text[80];
            // Rounds down to the start of the program word, for example 0x206 to 0x204. The
            // phantom byte is not printed, so if only that byte differs, both triples look the
            // same.
            size_t word = i & ~(size_t)3;
            snprintf(text, sizeof(text), "offset 0x%03X: %02X %02X %02X instead of %02X %02X %02X", (unsigned)word,
                     (BYTE)actual[word], (BYTE)actual[word + 1], (BYTE)actual[word + 2], (BYTE)expected[word],
                     (BYTE)expected[word + 1], (BYTE)expected[word + 2]);
            return text;
        }
    return "equal";
}

} // namespace

TEST(CanPageFixtures, PagesMatchTheIndependentEncoder)
{
    for (const wchar_t* name : PAGE_FIXTURES) {
        SCOPED_TRACE(CString(name).ToNarrow(CP_UTF8));
        FIXTUREPAGES f;
        ASSERT_TRUE(f.Build(name));
        CString base = Fixture(L"canpages/") + name;
        std::string page0 = ReadAll(base + L".page0");
        std::string page1 = ReadAll(base + L".page1");
        ASSERT_EQ(2048u, page0.size());
        EXPECT_EQ(page0, f.Bytes(0)) << FirstDifference(f.Bytes(0), page0);
        // An empty second file stands for a project with a single page, which goes to 0xA000
        // instead of the address pair of the two-page protocols.
        if (page1.empty()) {
            EXPECT_EQ(0xA000, f.pages.page[0].nPageAddress);
            EXPECT_EQ(DATAPAGE_UNUSED, f.pages.page[1].nPageAddress);
            EXPECT_EQ(nullptr, f.pages.page[1].pBuffer);
        } else {
            EXPECT_EQ(0x14000, f.pages.page[0].nPageAddress);
            EXPECT_EQ(0x14400, f.pages.page[1].nPageAddress);
            EXPECT_EQ(page1, f.Bytes(1)) << FirstDifference(f.Bytes(1), page1);
        }
        EXPECT_TRUE(f.alerts.empty());
    }
}

TEST(CanPageFixtures, UserDataTypesSurviveGeneration)
{
    FIXTUREPAGES f;
    ASSERT_TRUE(f.Build(L"canpages_canopen"));
    // Here the stored types have passed through both the logic and the page generation, not the
    // page generation alone.
    std::vector<int> types;
    for (int i = 0; i < f.model.canOpen.Dictionary.GetSize(); ++i)
        if (f.model.canOpen.Dictionary[i]->EntryID == 0x2000)
            for (int k = 0; k < f.model.canOpen.Dictionary[i]->Elements.GetSize(); ++k)
                types.push_back(f.model.canOpen.Dictionary[i]->Elements[k].Type);
    EXPECT_EQ((std::vector<int>{0x04, 0x24, 0x01}), types);
}

// The pages of the fixtures for the decoder on the Linux side.
TEST(CanPageSample, Write)
{
    char target[MAX_PATH] = {};
    // The call returns 0 when the variable is not set, so an ordinary test run writes no files.
    if (!GetEnvironmentVariableA("KELMIO_CANPAGE_SAMPLE", target, MAX_PATH))
        GTEST_SKIP() << "KELMIO_CANPAGE_SAMPLE not set";
    for (const wchar_t* name : PAGE_FIXTURES) {
        FIXTUREPAGES f;
        ASSERT_TRUE(f.Build(name));
        // A project with a single page produces only a .page0 file.
        for (int p = 0; p < 2; ++p)
            if (f.pages.page[p].pBuffer) {
                ASSERT_TRUE(WriteAll(CString(target) + L"\\" + name + (p ? L".page1" : L".page0"), f.Bytes(p)));
            }
    }
}
