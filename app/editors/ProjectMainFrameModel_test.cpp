/*
 * Checks the project model without a window: the fixture puts a fake sheet behind the model, and
 * each test places symbols or changes state and compares what is left. Symbols go in through
 * AddSymbol, wires straight into the wire array, and most results are read back through the
 * derived symbol index. The fake sheet answers from that same index, so model and sheet have to be
 * linked before a delete asks for pairs or port rectangles. Symbols come from new and belong to
 * the model once added, so no test deletes one.
 */
#include <gtest/gtest.h>
#include "ProjectMainFrameModel.h"
#include <map>
#include <vector>

namespace {

typedef CSymbolContainer::PORTRECTINFO PORTRECT;

// Kind 1 stands for an input and 2 for an output, which is how the default port flags sort them
// later. The caller owns the result until it hands it to the model.
CSymbolContainer* NewSymbol(CString name, std::initializer_list<std::pair<LPCWSTR, int>> ports)
{
    auto* symbol = new CSymbolContainer;
    symbol->SetName(name);
    for (const auto& p : ports) {
        CSymbolContainer::PORTVAR port;
        port.Name = p.first;
        port.Kind = p.second;
        port.Type = 1;
        symbol->m_Ports.Add(port);
    }
    return symbol;
}

// Each property gets the same name, so a test that expects a symbol to be removed depends on the
// description, such as CAN_MSG or TEMPLATE.
void AddProperty(CSymbolContainer* symbol, LPCWSTR desc)
{
    CSymbolContainer::PROPERTY property;
    property.Name = L"Tag";
    property.Desc = desc;
    property.Static = true;
    symbol->m_Properties.Add(property);
}

// A logic sheet that reports fixed pairs and port rectangles.
struct FakeSheet : IProjectSheet
{
    CProjectMainFrameModel* model = nullptr;
    // Id 0 means unpaired. Otherwise the whole index is scanned: with id 7 at indexes 1 and 3,
    // first becomes 1 and second 3. A lone member leaves second at -1 and gives false.
    bool GetPageRefPair(int index, int& first, int& second) override
    {
        int id = model->m_SymbolIndex[index].placement->PageRefId;
        if (id == 0)
            return false;
        first = second = -1;
        for (int i = 0; i < model->m_SymbolIndex.GetSize(); ++i)
            if (model->m_SymbolIndex[i].placement->PageRefId == id)
                (first < 0 ? first : second) = i;
        return first >= 0 && second >= 0;
    }
    // Keyed by local id because an index shifts when an earlier symbol is deleted. A symbol
    // without an entry reports no ports, since the map creates an empty list for it.
    std::map<int, std::vector<PORTRECT>> ports; // by local id
    void GetPortRects(int index, CNoxArray<PORTRECT>& out) override
    {
        for (const PORTRECT& p : ports[model->m_SymbolIndex[index].LocalID])
            out.Add(p);
    }
};

struct ModelTest : ::testing::Test
{
    CProjectMainFrameModel model;
    FakeSheet sheet;
    void SetUp() override
    {
        sheet.model = &model;
        model.m_pSheet = &sheet;
    }
    // A localId of 0 takes the next free one. The placement is a local variable, so the pointer in
    // info is good for the duration of the AddSymbol call and no longer.
    int Add(CSymbolContainer* symbol, int localId = 0, int pageRefId = 0)
    {
        CProjectFile::SYMBOLINFO info;
        info.symbol = symbol;
        info.LocalID = localId ? localId : model.NextLocalId();
        CProjectFile::SYMBOLPAGEREF placement;
        placement.PageRefId = pageRefId;
        placement.PageRef = -1;
        info.placement = &placement;
        model.AddSymbol(info);
        return info.LocalID;
    }
    // An AND gate with inputs A, B and output Q.
    int AddGate(int localId = 0) { return Add(NewSymbol(L"AND", {{L"A", 1}, {L"Q", 2}, {L"B", 1}}), localId); }
    // Local ids in index order, so a comparison checks both which symbols survived and their
    // sequence.
    std::vector<int> Ids()
    {
        std::vector<int> ids;
        for (int i = 0; i < model.m_SymbolIndex.GetSize(); ++i)
            ids.push_back(model.m_SymbolIndex[i].LocalID);
        return ids;
    }
    // Bypasses the model's methods and sets no end points. A local id of 0 with an empty port name
    // makes a loose end.
    void Wire(int from, LPCWSTR out, int to, LPCWSTR in)
    {
        CProjectFile::WIREDATA wire;
        wire.StartSymbolLID = from;
        wire.OutName = out;
        wire.EndSymbolLID = to;
        wire.InName = in;
        model.m_Project.wires.Add(wire);
    }
};

} // namespace

TEST_F(ModelTest, LocalIdsStartAt1001AndFollowTheLargest)
{
    EXPECT_EQ(1001, model.NextLocalId());
    AddGate(1001);
    AddGate(1005);
    EXPECT_EQ(1006, model.NextLocalId());
    // The argument is an index, not a local id: index 1 is symbol 1005. With it gone the largest
    // id is 1001, so 1002 is handed out next and freed ids can return.
    model.DeleteSymbol(1, true);
    EXPECT_EQ(1002, model.NextLocalId());
}

TEST_F(ModelTest, DefaultPortFlagsListInputsFirstThenOutputs)
{
    AddGate();
    ASSERT_EQ(1, model.m_SymbolIndex.GetSize());
    CProjectFile::PORTNEGATIONS* flags = model.m_SymbolIndex[0].portFlags;
    ASSERT_NE(nullptr, flags);
    ASSERT_EQ(3, flags->GetSize());
    // The gate declares its ports as A, Q, B; the flag list has to regroup them as A, B, Q while
    // keeping the inputs in their declared order.
    const struct { LPCWSTR name; bool input; } expected[] = {{L"A", true}, {L"B", true}, {L"Q", false}};
    for (int i = 0; i < 3; ++i) {
        const CProjectFile::PORTNEGATION& entry = *flags->GetAt(i);
        EXPECT_EQ(CString(expected[i].name), entry.Name) << i;
        EXPECT_EQ(expected[i].input, entry.IsInput) << i;
        EXPECT_FALSE(entry.Negated);
        EXPECT_FALSE(entry.WireFix);
        EXPECT_EQ(0, entry.WireInit);
    }
    EXPECT_EQ(1001, model.m_SymbolIndex[0].symbol->GetLocalID());
    EXPECT_EQ(-1, model.m_SymbolIndex[0].ExecutionPosition);
}

TEST_F(ModelTest, ANullSymbolIsIgnored)
{
    CProjectFile::SYMBOLINFO info;
    model.AddSymbol(info);
    EXPECT_EQ(0, model.m_SymbolIndex.GetSize());
    EXPECT_EQ(0, (int)model.m_Project.localIds.GetSize());
}

TEST_F(ModelTest, DeletingAWiredSymbolLeavesLooseEndsAtItsPortCentres)
{
    int left = AddGate();
    int gate = AddGate();
    int right = AddGate();
    PORTRECT a;
    a.Name = L"A";
    a.IsInput = true;
    // The centre is (100 + 111) / 2 = 105.5, cut to 105; the equal top and bottom give y = 41.
    a.Rect = {100, 41, 111, 41};
    PORTRECT q;
    q.Name = L"Q";
    // A negative sum shows the rounding direction: (-7 + 0) / 2 is -3 when truncated, where
    // rounding down would give -4.
    q.Rect = {-7, 60, 0, 60};
    PORTRECT b;
    b.Name = L"B";
    b.IsInput = true;
    b.Rect = {100, 80, 110, 80};
    sheet.ports[gate] = {a, q, b};
    Wire(left, L"Q", gate, L"A");   // into the deleted gate
    Wire(gate, L"Q", right, L"B");  // out of it
    Wire(gate, L"Q", gate, L"B");   // both ends on it: goes
    Wire(left, L"Q", right, L"A");  // elsewhere: stays as it is
    model.DeleteSymbol(1, true);

    // Four wires less the one with both ends on the gate. The others keep their order, so the
    // untouched fourth wire is now at index 2.
    ASSERT_EQ(3, (int)model.m_Project.wires.GetSize());
    const CProjectFile::WIREDATA& in = model.m_Project.wires[0];
    EXPECT_EQ(left, in.StartSymbolLID);
    EXPECT_EQ(0, in.EndSymbolLID);
    EXPECT_EQ(CString(), in.InName);
    EXPECT_EQ(105, in.EndPoint.x);
    EXPECT_EQ(41, in.EndPoint.y);
    const CProjectFile::WIREDATA& out = model.m_Project.wires[1];
    EXPECT_EQ(0, out.StartSymbolLID);
    EXPECT_EQ(CString(), out.OutName);
    EXPECT_EQ(-3, out.StartPoint.x) << "halved with truncation toward zero";
    EXPECT_EQ(60, out.StartPoint.y);
    EXPECT_EQ(right, out.EndSymbolLID);
    EXPECT_EQ(left, model.m_Project.wires[2].StartSymbolLID);
    EXPECT_EQ(right, model.m_Project.wires[2].EndSymbolLID);
    EXPECT_EQ((std::vector<int>{left, right}), Ids());
}

TEST_F(ModelTest, DeletingOneMemberOfAPageReferenceRemovesBoth)
{
    int before = AddGate();
    int in = Add(NewSymbol(L"=> Seite 2", {{L"I", 1}}), 0, 7);
    int middle = AddGate();
    Add(NewSymbol(L"Seite 1 =>", {{L"O", 2}}), 0, 7);
    int after = AddGate();
    (void)in;
    // Index 3 is the second member of the pair with id 7; its partner sits at index 1, before it,
    // so removing one shifts the position of the other.
    model.DeleteSymbol(3, true);
    EXPECT_EQ((std::vector<int>{before, middle, after}), Ids());

    // Without partner only the one goes.
    Add(NewSymbol(L"=> Seite 2", {{L"I", 1}}), 0, 8);
    int out = Add(NewSymbol(L"Seite 1 =>", {{L"O", 2}}), 0, 8);
    // The new pair occupies indexes 3 and 4 behind the three gates, so this removes the first
    // member and the second has to stay.
    model.DeleteSymbol(3, false);
    EXPECT_EQ((std::vector<int>{before, middle, after, out}), Ids());
}

// Row by row: who writes the modified and the compiled flag.
TEST_F(ModelTest, ModifiedAndCompiledFlags)
{
    // Both flags start opposite to the expected result, so the check fails unless the call writes
    // them. The same reset precedes the undo below, which uses up the step taken here.
    model.m_bModified = false;
    model.m_bCompiled = true;
    model.TakeSnapshot();
    EXPECT_TRUE(model.m_bModified);
    EXPECT_FALSE(model.m_bCompiled);

    model.m_bModified = false;
    model.m_bCompiled = true;
    EXPECT_TRUE(model.RestoreSnapshot());
    EXPECT_TRUE(model.m_bModified);
    EXPECT_FALSE(model.m_bCompiled);

    model.m_bModified = false;
    model.SetCompiledLogicFile(L"C:\\work\\logic.hex");
    EXPECT_TRUE(model.m_bCompiled);
    EXPECT_FALSE(model.m_bModified) << "unchanged";
    EXPECT_EQ(CString(L"C:\\work\\logic.hex"), model.m_strCompiledFile);
    model.m_bModified = true;
    model.SetCompiledLogicFile(CString());
    EXPECT_FALSE(model.m_bCompiled);
    EXPECT_TRUE(model.m_bModified) << "unchanged";
}

TEST_F(ModelTest, ClearProjectEmptiesTheModelAndKeepsPathFlagsAndProgId)
{
    AddGate();
    model.m_Project.info.Name = L"Kran";
    model.m_Project.info.Pages.Add(L"Seite 1");
    model.m_Project.history.Name.Add(L"Meier");
    model.m_Project.config.CanProtocol = 2;
    Wire(1001, L"Q", 0, L"");
    model.TakeSnapshot();
    model.m_strProjectPath = L"C:\\p.vdp";
    model.m_nGlobalProgId = 17;
    model.ClearProject();
    EXPECT_EQ(0, model.m_SymbolIndex.GetSize());
    EXPECT_EQ(0, (int)model.m_Project.symbols.GetSize());
    EXPECT_EQ(0, (int)model.m_Project.portFlags.GetSize());
    EXPECT_EQ(0, (int)model.m_Project.wires.GetSize());
    EXPECT_EQ(0, model.GetSnapshotCount());
    EXPECT_EQ(CString(), model.m_Project.info.Name);
    EXPECT_EQ(0, (int)model.m_Project.info.Pages.GetSize());
    EXPECT_EQ(0, (int)model.m_Project.history.Name.GetSize());
    // Compared with a freshly constructed configuration, so the test does not depend on what the
    // default protocol is.
    EXPECT_EQ(CProjectFile::PROJECTCONFIG().CanProtocol, model.m_Project.config.CanProtocol);
    EXPECT_EQ(CString(L"C:\\p.vdp"), model.m_strProjectPath);
    // TakeSnapshot set this flag earlier; ClearProject leaves it as it was.
    EXPECT_TRUE(model.m_bModified);
    EXPECT_EQ(17, model.m_nGlobalProgId);
    EXPECT_EQ(1001, model.NextLocalId());
}

TEST_F(ModelTest, ForeignBusSymbolsGoOrdinaryOnesStay)
{
    model.m_Project.config.ProgInterface = 1;
    model.m_Project.config.CanProtocol = 0;
    int gate = AddGate();
    CSymbolContainer* message = NewSymbol(L"CAN RX", {{L"D", 2}});
    AddProperty(message, L"CAN_MSG");
    int can = Add(message);
    CSymbolContainer* control = NewSymbol(L"CAN CTRL", {{L"E", 1}});
    AddProperty(control, L"CAN_CTRL");
    Add(control);
    CSymbolContainer* pgn = NewSymbol(L"PGN", {{L"P", 2}});
    AddProperty(pgn, L"J1939_MSG");
    Add(pgn);
    model.RemoveForeignBusSymbols();
    // Of gate, message, control and PGN, the PGN symbol is the one that goes: four become three.
    EXPECT_EQ(3u, Ids().size()) << "standard CAN keeps its own symbols, drops J1939 ones";

    model.m_Project.config.CanProtocol = 2;
    model.RemoveForeignBusSymbols();
    EXPECT_EQ((std::vector<int>{gate}), Ids());
    (void)can;
}

TEST_F(ModelTest, UndoAfterDeletingForeignBusSymbolsGivesFalse)
{
    model.m_Project.config.ProgInterface = 1;
    model.m_Project.config.CanProtocol = 2;
    AddGate();
    // This step holds the gate alone, from before the CAN symbol was placed. Removing foreign
    // symbols discards it all the same, so the undo below has nothing to restore.
    model.TakeSnapshot();
    CSymbolContainer* message = NewSymbol(L"CAN RX", {{L"D", 2}});
    AddProperty(message, L"CAN_MSG");
    Add(message);
    model.RemoveForeignBusSymbols();
    EXPECT_EQ(1u, Ids().size());
    EXPECT_FALSE(model.RestoreSnapshot());
    EXPECT_EQ(1u, Ids().size());
}

TEST_F(ModelTest, ChangedHardwareDropsTemplateSymbolsAndTheUndoSteps)
{
    AddGate();
    CSymbolContainer* input = NewSymbol(L"DI1", {{L"Q", 2}});
    AddProperty(input, L"TEMPLATE");
    Add(input);
    model.TakeSnapshot();
    EXPECT_TRUE(model.RemoveTemplateSymbols());
    EXPECT_EQ((std::vector<int>{1001}), Ids());
    EXPECT_FALSE(model.RestoreSnapshot());
    // No template symbol is left from the first call, so the second one reports that it removed
    // nothing.
    EXPECT_FALSE(model.RemoveTemplateSymbols());
}

TEST_F(ModelTest, TwentyFiveEditsThenTwentyFiveUndos)
{
    for (int edit = 1; edit <= 25; ++edit) {
        // The snapshot comes before the gate, so step n holds n - 1 gates. With room for 20 steps,
        // those of edits 6 to 25 remain, and the oldest, step 6, holds five gates.
        model.TakeSnapshot();
        AddGate();
    }
    int restored = 0, refused = 0;
    for (int undo = 0; undo < 25; ++undo)
        (model.RestoreSnapshot() ? restored : refused)++;
    EXPECT_EQ(20, restored);
    EXPECT_EQ(5, refused);
    // The sheet after edit 5: five gates.
    EXPECT_EQ((std::vector<int>{1001, 1002, 1003, 1004, 1005}), Ids());
}

TEST_F(ModelTest, UndoGivesBackThePortFlagsOfSnapshotTime)
{
    AddGate();
    Wire(1001, L"Q", 0, L"");
    // Entry 1 is input B, because the default list puts both inputs ahead of Q.
    model.m_SymbolIndex[0].portFlags->GetAt(1)->Negated = true;
    model.TakeSnapshot();
    model.m_SymbolIndex[0].portFlags->GetAt(1)->Negated = false;
    model.m_SymbolIndex[0].portFlags->GetAt(0)->WireFix = true;
    model.m_Project.wires.RemoveAll();
    AddGate();
    ASSERT_TRUE(model.RestoreSnapshot());
    ASSERT_EQ(1, model.m_SymbolIndex.GetSize());
    // Read again after the undo, because the restored list comes from the snapshot's own copy and
    // an earlier pointer need not be valid.
    CProjectFile::PORTNEGATIONS* flags = model.m_SymbolIndex[0].portFlags;
    EXPECT_TRUE(flags->GetAt(1)->Negated);
    EXPECT_FALSE(flags->GetAt(0)->WireFix);
    EXPECT_EQ(CString(L"B"), flags->GetAt(1)->Name);
    ASSERT_EQ(1, (int)model.m_Project.wires.GetSize());
    EXPECT_EQ(1001, model.m_Project.wires[0].StartSymbolLID);
    EXPECT_EQ(CString(L"AND"), model.m_SymbolIndex[0].symbol->GetName());
}

TEST_F(ModelTest, FreeSnapshotIgnoresNull)
{
    model.FreeSnapshot(nullptr);
    EXPECT_FALSE(model.RestoreSnapshot());
}
