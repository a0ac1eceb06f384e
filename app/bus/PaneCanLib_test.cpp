// The CAN pane with a project window of the test's own (the model alone,
// no window): the tree lines it lists for standard CAN and SAE J1939 items
// with their attributes and the J1939 pointer numbering; the bus symbols it
// generates, compared as text dumps with golden files written by hand
// (testdata/bus/canpane); the bodies and a generated project written for
// the checks on the Linux side.
#include "BusTestUtil.h"
#include "CodeGenContext.h"
#include "EcuRecords.h"
#include "OutputSink.h"
#include "PaneCanLib.h"
#include "ProjectSections.h"
#include "StringHelper.h"
#include "VectorGraphItem.h"
#include <fstream>
#include <sstream>

using namespace bustest;

namespace {

// Builds project models by hand, lets CPaneCanLib work on them and compares the outcome as text.
// The tree tests run FillTree on a real window and flatten the grid with Lines; the symbol tests
// mostly use the windowless fixture, where a Create call leaves its result in the pane's single
// generated symbol, so a case has to read it before the next call. TriggerRoad carries one such
// symbol on through code generation to a source text and a configuration page. Helpers that use
// ASSERT return only from themselves on failure, so the callers of Run ask HasFatalFailure before
// they read its results.
typedef CProjectFile::SAEJ1939::SAEJ1939_PGN PGN_;
typedef PGN_::SEAJ1939_SDN SDN_;

// Appends one row to the message list, which is kept as parallel arrays: each call must add to all
// seven, or the same index would no longer name the same row in all of them. A row with an empty
// name stands for the message itself, a named row for a variable carried in the message with that
// id.
void PaneCanLibAddRow(CProjectFile::CANMESSAGES& m, LPCWSTR name, int type, int id, int length, int offset, int cycle, int flags)
{
    m.Name.Add(name);
    m.Type.Add((BYTE)type);
    m.ID.Add(id);
    m.Length.Add((BYTE)length);
    m.Offset.Add((WORD)offset);
    // The word packs two values: the top hex digit is the message's byte count, the rest the cycle
    // in milliseconds. 0x1064 is 1 byte every 100 ms (0x064), 0x800A is 8 bytes every 10 ms.
    m.CycleTime.Add((WORD)cycle);
    // In the rows of these tests 4 marks a transmitted row and 2 a received one; the rows with the
    // long id 0x18FF0001 have the lowest bit set as well, giving 5 and 3.
    m.Flags.Add((BYTE)flags);
}

// A PGN record owned by the project's block (the model frees it).
PGN_* AddPgn(CProjectFile::SAEJ1939& block, DWORD number, bool tx, std::initializer_list<LPCWSTR> names)
{
    auto* p = new PGN_;
    p->PGN = number;
    p->bTX = tx;
    p->Priority = 6;
    p->Cycle_time = 100;
    p->Inhibit_time = 10;
    // The variables are laid end to end, 8 bits each: three names get the offsets 0, 8 and 16 and
    // the message numbers 100, 108 and 116. Tests that need other lengths or offsets change the
    // returned record afterwards.
    int offset = 0;
    for (LPCWSTR name : names) {
        SDN_ s;
        s.VarName = name;
        s.Offset = (BYTE)offset;
        s.length = 8;
        s.Message_number = (WORD)(100 + offset);
        // The record is not in the list yet, so the list's size is the index it is about to get.
        // Adding the PGN to the block before this loop would make the reference one too high.
        s.MsgRefId = (BYTE)block.PGNs.GetSize();
        offset += 8;
        p->SDNs.Add(s);
    }
    block.PGNs.Add(p);
    return p;
}

// Makes line breaks visible, so that a body of many lines stays on one line of the dump and a
// changed CR or LF shows up as a difference from the golden file.
std::string Escape(const CString& text)
{
    std::string out;
    for (char c : Narrow(text)) {
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

// The symbol as text: one line per field and per list entry. A text item's
// second point is its text's extent on this screen: written as "ext" and
// checked to lie right of and below the first point.
std::string Dump(CSymbolContainer& s)
{
    // Takes the container by reference and changes nothing in it. The closing bars after the name,
    // the body and the list fields make trailing blanks visible in a comparison.
    std::ostringstream out;
    out << "name " << Escape(s.GetName()) << "|\n";
    out << "desc " << Escape(s.GetDescription()) << "\n";
    out << "init " << Escape(s.GetInitCode()) << "\n";
    out << "body " << Escape(s.GetBodyCode()) << "|\n";
    for (int i = 0; i < s.m_Ports.GetSize(); ++i)
        out << "port " << Narrow(s.m_Ports[i].Name) << " type " << s.m_Ports[i].Type << " kind " << s.m_Ports[i].Kind
            << "\n";
    for (int i = 0; i < s.m_Properties.GetSize(); ++i) {
        auto& p = s.m_Properties[i];
        out << "prop " << Narrow(p.Name) << "|desc " << Narrow(p.Desc) << "|type " << p.Type << "|value " << p.Value
            << "|text " << Narrow(p.TextValue) << "|static " << (p.Static ? 1 : 0) << "\n";
    }
    for (int i = 0; i < s.m_GfxItems.GetSize(); ++i) {
        auto& g = s.m_GfxItems[i];
        out << "gfx " << VECTORGRAPH_ITEM::GetTypeName(g.Type).ToNarrow(CP_UTF8) << " (" << g.Pos1.x << "," << g.Pos1.y
            << ") ";
        if (g.Type == VECTORGRAPH_ITEM::TEXT) {
            out << "ext";
            // The extent depends on the fonts of the machine, so its numbers cannot stand in a
            // golden file. EXPECT is used because ASSERT does not compile in a function that
            // returns a value.
            EXPECT_GT(g.Pos2.x, g.Pos1.x) << "text item " << i;
            EXPECT_GT(g.Pos2.y, g.Pos1.y) << "text item " << i;
        } else {
            out << "(" << g.Pos2.x << "," << g.Pos2.y << ")";
        }
        // The text needs 23 characters and the closing zero: two colours of 10 characters each and
        // three blanks.
        char colours[40];
        snprintf(colours, sizeof(colours), " 0x%08X 0x%08X ", (unsigned)g.Col1, (unsigned)g.Col2);
        out << colours << Narrow(g.Titel) << "|" << Narrow(g.FontFace) << "|" << g.FontSize << "|" << g.FontFlags
            << "|" << g.LineWeight << "\n";
    }
    return out.str();
}

std::string ReadGolden(const char* name)
{
    // Binary mode keeps the bytes as they are, so a golden file must end its lines with a bare LF,
    // as Dump does. A missing file reads as an empty string, which can never match because a dump
    // starts with "name ".
    std::ifstream in(std::string(KELMIO_TESTDATA "/bus/canpane/") + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Keeps the lines the program would show in its output window, so a test can check both that a
// message came and that none did.
struct OutputRecorder : IOutputSink
{
    std::vector<CString> lines;
    void AddLine(const CString& line) override { lines.push_back(line); }
};

// The pane on a project of the test's own; the generators need no window.
struct PaneCanLibFixture : ::testing::Test
{
    CProjectMainFrame project{0, nullptr};
    OutputRecorder output;
    // Declared last, so it is destroyed first, while the project and the output it works with
    // still exist.
    std::unique_ptr<CPaneCanLib> pane;
    void SetUp() override
    {
        project.m_pOutput = &output;
        // The tests switch buses with these two values: ProgInterface 0 is the serial line and 1
        // is CAN; with CAN, CanProtocol 0 is standard CAN, 1 CANopen and 2 SAE J1939.
        project.m_Project.config.ProgInterface = 1;
        project.m_Project.config.CanProtocol = 0;
        // The second argument is the parent window. Null leaves the pane without a window, which
        // is enough for the symbol generators but not for the tree.
        pane.reset(new CPaneCanLib(nullptr, nullptr, &project));
    }
    // Refers to the pane's own symbol and not to a copy: the next Create call or a press in the
    // tree changes what it shows.
    CSymbolContainer& Symbol() { return pane->GetGeneratedSymbol(); }
};

// The pane's window on a hidden host, for the tree.
struct PaneCanLibTree : PaneCanLibFixture
{
    CWnd host;
    void SetUp() override
    {
        // The base class sets up the project and a windowless pane; that pane is replaced below by
        // one created on the host, working on the same project.
        PaneCanLibFixture::SetUp();
        ASSERT_TRUE(host.CreateEx(0, L"STATIC", L"Projekt", WS_POPUP, 0, 0, 300, 400, nullptr, 0));
        pane.reset(new CPaneCanLib(nullptr, &host, &project));
        ASSERT_NE(nullptr, pane->GetSafeHwnd()) << "template 148";
    }
    void TearDown() override
    {
        // The pane goes before its host, because Windows destroys child windows together with
        // their parent and the pane object would outlive its window. TearDown also runs after a
        // failed SetUp, so the host may not exist.
        pane.reset();
        if (host.GetSafeHwnd())
            host.DestroyWindow();
    }
    // Every item line: "group|text|attributes".
    std::vector<std::string> Lines(std::initializer_list<LPCWSTR> keys)
    {
        std::vector<std::string> lines;
        CListGrid& tree = pane->GetTree();
        for (int y = 1; y < tree.GetGridLines(); ++y) {
            UINT parent = tree.GetParentItem(tree.GetItemID(y));
            // The extra test for a parent other than 0 matters when the pane has no groups: their
            // ids are then 0, and a line at the root, whose parent is also 0, would pass for a Tx
            // item.
            std::string group = parent == pane->GetGroupId(0) && parent ? "Tx"
                                : parent == pane->GetGroupId(1) && parent ? "Rx"
                                : parent == pane->GetGroupId(2) && parent ? "Ctrl"
                                                                          : "root";
            if (group == "root")
                continue;
            std::string line = group + "|" + Narrow(tree.GetTreeItem(0, y).text);
            for (LPCWSTR key : keys)
                line += "|" + Narrow(tree.GetUserAttrib(0, y, key));
            lines.push_back(line);
        }
        return lines;
    }
};

} // namespace

// ---- the tree -------------------------------------------------------------------

TEST_F(PaneCanLibTree, StandardCanLinesByKindWithTheirListIndex)
{
    // An unnamed row gets a control line only if it is transmitted and has a cycle. A named row
    // goes to Tx or Rx by its flags, and its type number picks the text in brackets; type 5 is
    // unknown and shows question marks.
    struct
    {
        LPCWSTR name;
        int type, id, length, cycle, flags;
        const char* line;   // nullptr: no line
    } cases[] = {
        {L"", 0, 0x123, 0, 0x1064, 4, "Ctrl|0x123   (100 ms, 1 Byte)"},
        {L"", 0, 0x124, 0, 0, 4, nullptr},          // no cycle: nothing to block
        {L"", 0, 0x125, 0, 0x1064, 2, nullptr},     // received
        {L"", 0, 0x18FF0001, 0, 0x800A, 5, "Ctrl|0x18FF0001   (10 ms, 8 Byte)"},
        {L"Speed", 4, 0x200, 12, 0, 2, "Rx|Speed     [Flex. (12 bit)]"},
        {L"Speed", 5, 0x200, 12, 0, 2, "Rx|Speed     [??? (??? bit)]"},
        {L"Lamp", 3, 0x123, 1, 0x1064, 4, "Tx|Lamp     [bool (1 bit)]"},
        {L"Gear", 2, 0x123, 8, 0x1064, 4, "Tx|Gear     [char (8 bit)]"},
        {L"Rpm", 1, 0x300, 16, 0, 2, "Rx|Rpm     [int (16 bit)]"},
    };
    std::vector<std::string> expected;
    int index = 0;
    for (const auto& c : cases) {
        PaneCanLibAddRow(project.m_Project.messages, c.name, c.type, c.id, c.length, 0, c.cycle, c.flags);
        if (c.line)
            expected.push_back(std::string(c.line) + "|" + std::to_string(index));
        // Counts the rows without a line too, since CAN_ITEM_ID is the index in the message list
        // and not in the tree. "Lamp" is the first Tx line but carries 6.
        ++index;
    }
    pane->FillTree();
    std::vector<std::string> lines = Lines({L"CAN_ITEM_ID"});
    // The tree lists the groups in the order Tx, Rx, control.
    std::stable_sort(expected.begin(), expected.end(), [](const std::string& a, const std::string& b) {
        auto rank = [](const std::string& s) { return s[0] == 'T' ? 0 : s[0] == 'R' ? 1 : 2; };
        return rank(a) < rank(b);
    });
    EXPECT_EQ(expected, lines);
    CListGrid& tree = pane->GetTree();
    for (int kind = 0; kind < 3; ++kind) {
        const int line = tree.FindTreeLine(pane->GetGroupId(kind));
        ASSERT_GE(line, 1);
        EXPECT_EQ(Narrow(CPaneCanLib::GetGroupTitle(kind)), Narrow(tree.GetTreeItem(0, line).text));
        EXPECT_EQ("", Narrow(tree.GetUserAttrib(0, line, L"CAN_ITEM_ID"))) << "a group cannot be dragged";
    }
    EXPECT_EQ("Tx Variablen (Schreiben)", Narrow(CPaneCanLib::GetGroupTitle(0)));
    EXPECT_EQ("Rx Variablen (Lesen)", Narrow(CPaneCanLib::GetGroupTitle(1)));
    EXPECT_EQ("Steuerblock Tx Nachrichten", Narrow(CPaneCanLib::GetGroupTitle(2)));
    // There are three kinds, 0 to 2; a number past them gives an empty title.
    EXPECT_EQ("", Narrow(CPaneCanLib::GetGroupTitle(3)));
}

TEST_F(PaneCanLibTree, J1939LinesAndPointerIndexesAcrossTheList)
{
    project.m_Project.config.CanProtocol = 2;
    CProjectFile::SAEJ1939& block = project.m_Project.j1939;
    PGN_* tx = AddPgn(block, 0xFEC1, true, {L"a", L"b", L"c"});
    PGN_* rx = AddPgn(block, 0xFEF1, false, {L"d", L"e"});
    // Stale numbers in two of the five records: FillTree has to write over them and not just fill
    // in missing ones.
    for (SDN_* s : {&tx->SDNs[0], &rx->SDNs[1]})
        s->PointerIndex = 77;
    pane->FillTree();
    std::vector<int> indexes;
    for (PGN_* p : {tx, rx})
        for (int i = 0; i < p->SDNs.GetSize(); ++i)
            indexes.push_back(p->SDNs[i].PointerIndex);
    // The numbering runs on from one PGN to the next, transmitted and received together: a, b, c
    // get 0 to 2, and d, e go on with 3 and 4.
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4}), indexes);
    // PGN_ID is the index in the block's list, SDN_ID the index within that PGN, so d starts again
    // at 0. The control line belongs to the whole PGN and leaves SDN_ID empty; the received PGN
    // has none.
    std::vector<std::string> expected = {
        "Tx|a (PGN:0x0fec1)|VAR|0|0", "Tx|b (PGN:0x0fec1)|VAR|0|1", "Tx|c (PGN:0x0fec1)|VAR|0|2",
        "Rx|d (PGN:0x0fef1)|VAR|1|0", "Rx|e (PGN:0x0fef1)|VAR|1|1", "Ctrl|PGN:0x0fec1|TX_CTRL|0|",
    };
    EXPECT_EQ(expected, Lines({L"TYPE", L"PGN_ID", L"SDN_ID"}));
}

TEST_F(PaneCanLibTree, SerialLineAndCanOpenShowNoGroups)
{
    PaneCanLibAddRow(project.m_Project.messages, L"Lamp", 3, 0x123, 1, 0, 0x1064, 4);
    pane->FillTree();
    // Shows that the groups did exist, so the zeros checked at the end prove that a later fill
    // clears the ids of the earlier one.
    EXPECT_NE(0u, pane->GetGroupId(0));
    // A serial-line project: an empty tree.
    project.m_Project.config.ProgInterface = 0;
    pane->FillTree();
    EXPECT_EQ(1, pane->GetTree().GetGridLines());
    // Switched to CANopen: the three group ids stay 0.
    project.m_Project.config.ProgInterface = 1;
    project.m_Project.config.CanProtocol = 1;
    pane->FillTree();
    for (int kind = 0; kind < 3; ++kind)
        EXPECT_EQ(0u, pane->GetGroupId(kind));
}

TEST_F(PaneCanLibTree, ItemLinesAndSeparatorsForTheCanOpenFill)
{
    // The calls a CANopen fill is made of: a group gives an id, an item under it gives its line
    // number, and the attributes are read back by that line. Parent 0 is refused with -1, since it
    // is the value for no group.
    UINT group = pane->AddGroupLine(L"Objekte");
    ASSERT_NE(0u, group);
    int line = pane->AddItemLine(group, L"0x2000 Drehzahl", {{L"INDEX", L"0x2000"}, {L"SUB", L"0"}, {L"ACCESS", L"READ"}});
    ASSERT_GE(line, 1);
    EXPECT_EQ(group, pane->GetTree().GetParentItem(pane->GetTree().GetItemID(line)));
    EXPECT_EQ("0x2000", Narrow(pane->GetLineAttrib(line, L"INDEX")));
    EXPECT_EQ("READ", Narrow(pane->GetLineAttrib(line, L"ACCESS")));
    EXPECT_EQ(-1, pane->AddItemLine(0, L"lost", {}));
    const int before = pane->GetTree().GetGridLines();
    pane->AddSeparatorLine();
    EXPECT_EQ(before + 1, pane->GetTree().GetGridLines());
}

// A CANopen project: the pane lists the dictionary's object lines at the
// root as the CANopen fill builds them, and a press on a line generates the
// object's symbol from the pane's own project.
TEST_F(PaneCanLibTree, CanOpenObjectLinesAndTheirSymbols)
{
    project.m_Project.config.CanProtocol = 1;
    typedef CProjectFile::CANOPEN::DICTIONARY_ENTRY ENTRY;
    auto* entry = new ENTRY();
    entry->EntryID = 0x2001;
    entry->EntryName = L"Motor";
    entry->Enabled = true;
    ENTRY::DICTIONARY_ELEMENT element;
    element.ElementName = L"Speed";
    element.SubID = 1;
    // Both directions are allowed, so this one element is listed twice, once as a READ line and
    // once as a WRITE line.
    element.Access = 3;
    element.Type = 6;
    entry->Elements.Add(element);
    project.m_Project.canOpen.Dictionary.Add(entry);
    pane->FillTree();

    CListGrid& tree = pane->GetTree();
    std::vector<std::string> items;
    int rxLine = -1, txLine = -1;
    for (int y = 1; y < tree.GetGridLines(); ++y) {
        // Only object lines carry ACCESS, which tells them from the titles and separators that
        // also stand at the root.
        CString access = tree.GetUserAttrib(0, y, L"ACCESS");
        if (access.IsEmpty())
            continue;
        // INDEX holds the entry's number as decimal text: 0x2001 is 8193.
        items.push_back(Narrow(tree.GetCellString(0, y)) + "|" + Narrow(tree.GetUserAttrib(0, y, L"INDEX")) + "|" +
                        Narrow(tree.GetUserAttrib(0, y, L"SUB")) + "|" + Narrow(access));
        (access == L"READ" ? rxLine : txLine) = y;
    }
    EXPECT_EQ((std::vector<std::string>{"Motor \\ Speed|8193|1|READ", "Motor \\ Speed|8193|1|WRITE"}), items);
    for (int kind = 0; kind < 3; ++kind)
        EXPECT_EQ(0u, pane->GetGroupId(kind));

    ASSERT_GE(txLine, 1);
    // The WRITE line gives a symbol that takes a value in through its port "In" and stores it
    // through the pointer table; the READ line further down gives one that sets "Out".
    pane->OnTreeLButtonDown(0, txLine);
    EXPECT_EQ("Motor \\ Speed", Narrow(Symbol().GetName()));
    EXPECT_NE(-1, Symbol().GetBodyCode().Find(L"os_CanOpenPointer[0]")) << Narrow(Symbol().GetBodyCode());
    EXPECT_NE(-1, Symbol().GetBodyCode().Find(L"= In;"));
    ASSERT_GE(rxLine, 1);
    pane->OnTreeLButtonDown(0, rxLine);
    EXPECT_NE(-1, Symbol().GetBodyCode().Find(L"Out = ")) << Narrow(Symbol().GetBodyCode());
    // A separator or title line generates nothing.
    pane->OnTreeLButtonDown(0, 1);
    // The press has to clear the symbol of the READ line before it. Were it left there, a drag
    // from a title would carry the last object.
    EXPECT_EQ("", Narrow(Symbol().GetName()));
    ::ReleaseCapture();
}

// ---- the symbols ----------------------------------------------------------------

TEST_F(PaneCanLibFixture, CanSymbolsMatchTheirGoldenDumps)
{
    CProjectFile::CANMESSAGES& m = project.m_Project.messages;
    PaneCanLibAddRow(m, L"", 0, 0x123, 0, 0, 0x1064, 4);          // 0
    PaneCanLibAddRow(m, L"Lamp", 3, 0x123, 1, 3, 0x1064, 4);      // 1
    PaneCanLibAddRow(m, L"Temp", 1, 0x300, 16, 8, 0, 2);          // 2
    PaneCanLibAddRow(m, L"", 0, 0x800, 0, 0, 0x8064, 4);          // 3
    PaneCanLibAddRow(m, L"Door", 4, 0x18FF0001, 1, 16, 0, 3);     // 4
    PaneCanLibAddRow(m, L"Level", 4, 0x301, 12, 4, 0x8032, 4);    // 5
    // The index is the row's number in the list above. The rows 0 and 3 have no name and go
    // through CreateCanCtrlSymbol, the named ones through CreateCanSymbol.
    struct
    {
        int index;
        bool control;
        const char* golden;
    } cases[] = {
        {1, false, "can_tx_lamp.txt"},   {2, false, "can_rx_temp.txt"},    {3, true, "can_ctrl_800.txt"},
        {0, true, "can_ctrl_123.txt"},   {4, false, "can_rx_door_ext.txt"}, {5, false, "can_tx_level_flex.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.golden);
        // Starts each case from an empty symbol, so ports, properties or graphics of the case
        // before cannot get into the dump.
        Symbol().Reset();
        EXPECT_TRUE(c.control ? pane->CreateCanCtrlSymbol(c.index) : pane->CreateCanSymbol(c.index));
        EXPECT_EQ(ReadGolden(c.golden), Dump(Symbol()));
    }
    // The bus kinds the rest of the program reads.
    Symbol().Reset();
    pane->CreateCanSymbol(1);
    EXPECT_EQ("CAN_MSG", Narrow(Symbol().GetBusKind()));
    Symbol().Reset();
    pane->CreateCanCtrlSymbol(3);
    EXPECT_EQ("CAN_CTRL", Narrow(Symbol().GetBusKind()));
}

TEST_F(PaneCanLibFixture, IndexesThatDoNotFitTheProjectGenerateNothing)
{
    CProjectFile::CANMESSAGES& m = project.m_Project.messages;
    PaneCanLibAddRow(m, L"", 0, 0x123, 0, 0, 0x1064, 4);
    PaneCanLibAddRow(m, L"Lamp", 3, 0x123, 1, 3, 0x1064, 4);
    AddPgn(project.m_Project.j1939, 0xFEC1, true, {L"a"});
    struct
    {
        const char* what;
        // The J1939 call takes the variable's index first and the PGN's second: (0, 1) asks for a
        // PGN that is not there, (1, 0) for a second variable in a PGN that has one. Rows are also
        // refused by the wrong generator: a message is no variable, and a variable has no control
        // symbol.
        std::function<bool()> run;
    } cases[] = {
        {"variable past the end", [&] { return pane->CreateCanSymbol(2); }},
        {"variable below 0", [&] { return pane->CreateCanSymbol(-1); }},
        {"message as a variable", [&] { return pane->CreateCanSymbol(0); }},
        {"variable as a message", [&] { return pane->CreateCanCtrlSymbol(1); }},
        {"control past the end", [&] { return pane->CreateCanCtrlSymbol(5); }},
        {"PGN past the end", [&] { return pane->CreateJ1939Symbol(0, 1); }},
        {"SDN past the end", [&] { return pane->CreateJ1939Symbol(1, 0); }},
        {"controller of no PGN", [&] { return pane->CreateJ1939Symbol(-1, -1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Gives the symbol a name to lose: a refused call must return false and also empty the
        // symbol, so that no caller can place the one generated before.
        Symbol().SetName(L"left over");
        EXPECT_FALSE(c.run());
        EXPECT_EQ("", Narrow(Symbol().GetName()));
        EXPECT_EQ(0, (int)Symbol().m_Properties.GetSize());
    }
}

TEST_F(PaneCanLibFixture, J1939SymbolsMatchTheirGoldenDumps)
{
    CProjectFile::SAEJ1939& block = project.m_Project.j1939;
    PGN_* engine = AddPgn(block, 0xFEC1, true, {L"EngSpeed", L"Lamp"});
    engine->SDNs[0].length = 24;
    // FillTree normally hands out the pointer indexes. It does not run here, so they are set by
    // hand to numbers that can be recognised in the generated bodies.
    engine->SDNs[0].PointerIndex = 7;
    engine->SDNs[0].Message_number = 190;
    engine->SDNs[1].Offset = 24;
    engine->SDNs[1].length = 1;
    engine->SDNs[1].PointerIndex = 8;
    engine->SDNs[1].Message_number = 513;
    // A PGN without variables: its control symbol must still be generated.
    AddPgn(block, 0xFEC2, true, {});
    PGN_* rx = AddPgn(block, 0xFEF1, false, {L"Oil"});
    PGN_* rx2 = AddPgn(block, 0x18F00, false, {L"Odo", L"Fuel"});
    rx->SDNs[0].PointerIndex = 9;
    rx2->SDNs[0].length = 20;
    rx2->SDNs[0].PointerIndex = 10;
    rx2->SDNs[1].PointerIndex = 11;
    struct
    {
        // A variable index of -1 asks for the control symbol of the PGN. The project stays at
        // CanProtocol 0 throughout, and the J1939 generator still works, from the block alone.
        int sdn, pgn;
        const char* golden;
    } cases[] = {
        {0, 0, "j1939_tx_engspeed24.txt"}, {1, 0, "j1939_tx_lamp1.txt"},     {-1, 0, "j1939_ctrl_fec1.txt"},
        {-1, 1, "j1939_ctrl_fec2.txt"},    {0, 2, "j1939_rx_oil.txt"},       {0, 3, "j1939_rx_odo20.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.golden);
        Symbol().Reset();
        EXPECT_TRUE(pane->CreateJ1939Symbol(c.sdn, c.pgn));
        EXPECT_EQ(ReadGolden(c.golden), Dump(Symbol()));
        EXPECT_EQ("J1939_MSG", Narrow(Symbol().GetBusKind()));
    }
    EXPECT_TRUE(output.lines.empty());
}

TEST_F(PaneCanLibFixture, J1939MasksByLength)
{
    PGN_* p = AddPgn(project.m_Project.j1939, 0xFEC1, true, {L"v"});
    // The mask has as many low bits set as the variable is long: 17 bits give 0x0001FFFF. Up to 16
    // bits the first port is "In", of type 1 for a single bit and type 2 otherwise; from 17 on the
    // value no longer fits one 16-bit port and the first one is "LSB".
    struct
    {
        int length;
        const char* port;
        int type;
        const char* mask;
    } cases[] = {
        {1, "In", 1, "0x00000001"},  {8, "In", 2, "0x000000FF"},   {16, "In", 2, "0x0000FFFF"},
        {17, "LSB", 2, "0x0001FFFF"}, {24, "LSB", 2, "0x00FFFFFF"}, {32, "LSB", 2, "0xFFFFFFFF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        p->SDNs[0].length = (BYTE)c.length;
        Symbol().Reset();
        ASSERT_TRUE(pane->CreateJ1939Symbol(0, 0));
        EXPECT_EQ(c.port, Narrow(Symbol().m_Ports[0].Name));
        EXPECT_EQ(c.type, Symbol().m_Ports[0].Type);
        // With the semicolon and line end the search matches the mask at the end of a statement,
        // not the same digits elsewhere in the body.
        EXPECT_NE(-1, Symbol().GetBodyCode().Find(CString(c.mask) + L";\r\n"));
    }
}

// The flag-word bits count the PGNs of each direction apart, whatever the
// order of the list.
TEST_F(PaneCanLibFixture, J1939FlagBitsCountEachDirection)
{
    // In "RTRT" the PGN at index 3 is the second T and the one at index 2 the second R, so both
    // get bit 1, which is 0x00000002, each in the flag word of its own direction.
    struct
    {
        const char* list;   // T transmit, R receive
        int pgn;
        const char* bit;
    } cases[] = {
        {"TTRR", 1, "0x00000002"}, {"TTRR", 3, "0x00000002"}, {"TTRR", 2, "0x00000001"},
        {"RRTT", 0, "0x00000001"}, {"RRTT", 3, "0x00000002"}, {"RTRT", 3, "0x00000002"},
        {"RTRT", 2, "0x00000002"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.list) + " " + std::to_string(c.pgn));
        CProjectFile::SAEJ1939& block = project.m_Project.j1939;
        // The list holds plain pointers, so emptying it would not free the records. It must be
        // emptied after the deletes, or the model would free them a second time.
        for (int i = 0; i < block.PGNs.GetSize(); ++i)
            delete block.PGNs[i];
        block.PGNs.RemoveAll();
        for (const char* k = c.list; *k; ++k)
            AddPgn(block, 0xFE00 + (DWORD)(k - c.list), *k == 'T', {L"v"});
        Symbol().Reset();
        const bool tx = c.list[c.pgn] == 'T';
        // The transmit bit is set by the PGN's control symbol, the receive bit is read by the
        // symbol of a variable, hence -1 for T and 0 for R.
        ASSERT_TRUE(pane->CreateJ1939Symbol(tx ? -1 : 0, c.pgn));
        CString expected = tx ? CString(L"if(In) os_SAEJ_TX |= ") + CString(c.bit) + L";"
                              : CString(L"(os_SAEJ_RX & ") + CString(c.bit) + L")";
        EXPECT_NE(-1, Symbol().GetBodyCode().Find(expected)) << Narrow(Symbol().GetBodyCode());
    }
}

TEST_F(PaneCanLibFixture, J1939PgnPastTheFlagWordGetsNoBitAndALine)
{
    CProjectFile::SAEJ1939& block = project.m_Project.j1939;
    // The flag word has 32 bits: index 31 gets the last one, 0x80000000, and index 32 has none
    // left.
    for (int i = 0; i < 33; ++i)
        AddPgn(block, 0xFE00 + (DWORD)i, true, {L"v"});
    ASSERT_TRUE(pane->CreateJ1939Symbol(-1, 31));
    EXPECT_NE(-1, Symbol().GetBodyCode().Find(L"|= 0x80000000;"));
    EXPECT_TRUE(output.lines.empty());
    Symbol().Reset();
    // The call still succeeds. The symbol gets a mask of 0, which sets nothing, and the user is
    // told by one output line naming the PGN: 0xFE00 + 32 is 0xFE20.
    ASSERT_TRUE(pane->CreateJ1939Symbol(-1, 32));
    EXPECT_NE(-1, Symbol().GetBodyCode().Find(L"|= 0x00000000;"));
    ASSERT_EQ(1u, output.lines.size());
    EXPECT_NE(-1, output.lines[0].Find(L"0x0FE20"));
}

// ---- the Linux side's samples -----------------------------------------------------

namespace {

// Makes every port an int16_t parameter, whatever its type or kind, so that the body can use the
// port names directly. A symbol without ports gets "void".
std::string PortList(CSymbolContainer& s)
{
    std::string list;
    for (int i = 0; i < s.m_Ports.GetSize(); ++i)
        list += std::string(list.empty() ? "" : ", ") + "int16_t " + Narrow(s.m_Ports[i].Name);
    return list.empty() ? "void" : list;
}

// A project whose second transmitted message 0x20 carries the variable
// "Lamp": the pane's symbol for it placed and the project generated.
struct TriggerRoad
{
    CProjectMainFrame project{0, nullptr};
    CProjectFile::CODEGEN_CONTEXT context;
    DATAPAGE pages[2];
    CString source;
    ~TriggerRoad()
    {
        // Freed here and not in Run, since a failed ASSERT leaves Run early and the pages are read
        // after it returns.
        pages[0].Free();
        pages[1].Free();
    }
    void Run()
    {
        CProjectSections& p = project.m_Project;
        p.config.ProgInterface = 1;
        p.config.CanProtocol = 0;
        p.config.ProgId = 0x21;
        p.config.EcuBaudCode = 3;
        // Two messages with one variable each, all transmitted. As the message rows count too,
        // "Lamp" is row 3 of the list but the second variable, and its message is the second
        // message; the test checks that these numbers are not mixed up.
        PaneCanLibAddRow(p.messages, L"", 0, 0x10, 0, 0, 0x4032, 4);
        PaneCanLibAddRow(p.messages, L"Rpm", 2, 0x10, 8, 8, 0x4032, 4);
        PaneCanLibAddRow(p.messages, L"", 0, 0x20, 0, 0, 0x8064, 4);
        PaneCanLibAddRow(p.messages, L"Lamp", 3, 0x20, 1, 3, 0x8064, 4);
        CPaneCanLib pane(nullptr, nullptr, &project);
        ASSERT_TRUE(pane.CreateCanSymbol(3));
        auto* placed = new CSymbolContainer;
        // The project needs a symbol of its own: the generated one belongs to the pane, which is
        // gone when Run returns.
        placed->Copy(pane.GetGeneratedSymbol());
        CProjectFile::SYMBOLINFO info;
        info.symbol = placed;
        info.LocalID = project.NextLocalId();
        project.AddSymbol(info);
        CProjectFile::CODEGEN_CONTEXT::SYMBOLINFOLIST records;
        // Puts the project's parallel lists together again as one record per symbol, the form the
        // generator takes. The placement is a pointer into the project's list, so no symbol may be
        // added while the records are in use.
        for (INT_PTR i = 0; i < p.symbols.GetSize(); ++i) {
            CProjectFile::SYMBOLINFO record;
            record.symbol = p.symbols[i];
            record.LocalID = p.localIds[i];
            record.placement = &p.placements[i];
            record.portFlags = p.portFlags[i];
            records.Add(record);
        }
        ASSERT_TRUE(context.GenerateLogicCode(&p.config, &p.j1939, &records, &p.messages, &p.canOpen, &p.wires,
                                              source));
        // The ids are listed in the order of the messages, 0x10 before 0x20, and must be there
        // before the configuration page is generated.
        context.m_CanIds.Add(0x10);
        context.m_CanIds.Add(0x20);
        ASSERT_TRUE(context.GenerateCanConfig(&p.config, &p.canOpen, &p.messages, pages));
        ASSERT_NE(nullptr, pages[0].pBuffer);
    }
};

// Reads a 16-bit value stored low byte first: the bytes 20 00 give 0x0020.
int Word(const DATAPAGE& page, int offset)
{
    const BYTE* b = page.pBuffer + offset;
    return b[0] | (b[1] << 8);
}

} // namespace

TEST(PaneCanLibTrigger, GeneratedTxSymbolTriggersItsMessage)
{
    TriggerRoad road;
    road.Run();
    // An ASSERT that failed inside Run ended only Run; without this check the test would go on and
    // read a page that may have no buffer.
    if (::testing::Test::HasFatalFailure())
        return;
    // The second transmitted message on the page is 0x20, and the placed
    // symbol's trigger names that message (the ports carry the symbol's
    // local id).
    EXPECT_EQ(0x20, Word(road.pages[0], 0x300 + 12));
    EXPECT_NE(-1, road.source.Find(L"os_F_TriggerTx_os._F_TRIGGER_TX[1] = Trigger")) << Narrow(road.source);
    // Index 1 because "Rpm" is the first transmitted variable and "Lamp" the second, although it
    // is row 3 of the message list.
    EXPECT_NE(-1, road.source.Find(L"_iaTxVarValue_os[1] = In"));
}

// The bodies of every generated symbol as C functions over their ports, and
// the generated project with its page, for the Linux side.
TEST(PaneCanLibSample, Write)
{
    char target[MAX_PATH] = {};
    // Writes files for another build, so it runs only when the variable names a directory and is
    // otherwise reported as skipped, not as passed.
    if (!GetEnvironmentVariableA("KELMIO_CANPANE_SAMPLE", target, MAX_PATH))
        GTEST_SKIP() << "KELMIO_CANPANE_SAMPLE not set";
    CProjectMainFrame project(0, nullptr);
    project.m_Project.config.ProgInterface = 1;
    CProjectFile::CANMESSAGES& m = project.m_Project.messages;
    PaneCanLibAddRow(m, L"", 0, 0x123, 0, 0, 0x1064, 4);
    PaneCanLibAddRow(m, L"Lamp", 3, 0x123, 1, 3, 0x1064, 4);
    PaneCanLibAddRow(m, L"Temp", 1, 0x300, 16, 8, 0, 2);
    PaneCanLibAddRow(m, L"Level", 4, 0x301, 12, 4, 0x8032, 4);
    PaneCanLibAddRow(m, L"Door", 4, 0x301, 1, 16, 0, 2);
    CProjectFile::SAEJ1939& block = project.m_Project.j1939;
    PGN_* tx = AddPgn(block, 0xFEC1, true, {L"EngSpeed", L"Rate", L"Flag"});
    tx->SDNs[0].length = 24;
    tx->SDNs[2].length = 1;
    PGN_* rx = AddPgn(block, 0xFEF1, false, {L"Oil", L"Odo", L"Bit"});
    rx->SDNs[1].length = 32;
    rx->SDNs[2].length = 1;
    CPaneCanLib pane(nullptr, nullptr, &project);
    std::string c = "/* The CAN pane's generated bus symbols, one function each. */\n"
                    "#include \"PJT_CAN_defines.h\"\n#include \"PJT_globals.h\"\n"
                    "#include \"PJT_globals_SAEJ1939.h\"\n";
    int n = 0;
    // Turns the symbol just made into one numbered function and resets it for the next call. The
    // numbers follow the order of the calls: four CAN variables are symbol_0 to symbol_3, the
    // control symbol is symbol_4, and the J1939 symbols run from symbol_5 to symbol_11.
    auto add = [&](bool made) {
        ASSERT_TRUE(made);
        CSymbolContainer& s = pane.GetGeneratedSymbol();
        // The control symbol's block 0 is a placeholder that code
        // generation always replaces; the unit knows the blocks from 1 on.
        if (s.GetBusKind() == L"CAN_CTRL")
            s.MapTxBlocks(1);
        c += "void symbol_" + std::to_string(n++) + "(" + PortList(s) + ")\n{\n" + Narrow(s.GetBodyCode()) + "\n}\n";
        s.Reset();
    };
    // Row 0 is the message and not a variable; it comes next as the control symbol.
    for (int i = 1; i < 5; ++i)
        add(pane.CreateCanSymbol(i));
    add(pane.CreateCanCtrlSymbol(0));
    // For s = -1 this asks for the control symbol, which is wanted just for the transmitted PGN 0;
    // PGN 1 is received and gives its three variables only.
    for (int p = 0; p < 2; ++p)
        for (int s = -1; s < 3; ++s)
            if (s >= 0 || p == 0)
                add(pane.CreateJ1939Symbol(s, p));
    ASSERT_TRUE(coretest::WriteAll(CString(target) + L"\\canpane_bodies.c", c));
    TriggerRoad road;
    road.Run();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    ASSERT_TRUE(coretest::WriteAll(CString(target) + L"\\canpane_trigger.c", road.source.ToNarrow(CP_UTF8)));
    // The page is binary, so its length is passed along: without it the string would end at the
    // first zero byte.
    ASSERT_TRUE(coretest::WriteAll(CString(target) + L"\\canpane_trigger.page0",
                                   std::string((const char*)road.pages[0].pBuffer, (size_t)road.pages[0].nSize)));
}

// After a language change the project window has the groups titled anew; a
// CANopen tree has no groups of these, so nothing is titled.
TEST_F(PaneCanLibTree, RetranslateTitlesTheThreeGroups)
{
    PaneCanLibAddRow(project.m_Project.messages, L"Lamp", 3, 0x123, 1, 0, 0x1064, 4);
    pane->FillTree();
    CListGrid& tree = pane->GetTree();
    for (int kind = 0; kind < 3; ++kind) {
        // Looked up by id, the item brings its identity along, so writing it back changes the text
        // of the same line. The false title makes sure that a correct one afterwards comes from
        // Retranslate and not from the fill.
        GRIDTREEITEM item = tree.GetTreeItem(pane->GetGroupId(kind));
        item.text = L"alt";
        tree.SetTreeItem(item);
    }
    pane->Retranslate();
    for (int kind = 0; kind < 3; ++kind)
        EXPECT_EQ(Narrow(CPaneCanLib::GetGroupTitle(kind)), Narrow(tree.GetTreeItem(pane->GetGroupId(kind)).text));
    // A missing button gives an empty string, so the comparison fails with a message instead of
    // the test crashing on a null pointer.
    EXPECT_EQ("Bearbeiten", Narrow(pane->GetDlgItem(CPaneCanLib::IDC_EDIT) ? [&] {
        CString text;
        pane->GetDlgItem(CPaneCanLib::IDC_EDIT)->GetWindowText(text);
        return text;
    }() : CString()));
    project.m_Project.config.CanProtocol = 1;
    pane->FillTree();
    // In a CANopen tree the three group ids are 0. Retranslate must cope with that and neither add
    // a line nor remove one.
    const int lines = tree.GetGridLines();
    pane->Retranslate();
    EXPECT_EQ(lines, tree.GetGridLines());
}
