/*
 * Checks the bus sync on small models built by hand, without a sheet or bus dialogs. The helpers
 * build symbols, wires and dictionary entries whose texts and numbers match each other; a test
 * then changes the bus side, runs one Set function and looks at the symbols, wires and snapshots
 * left. Two tests first save and reload the project, because number properties of CANopen symbols
 * must still be understood when they come back as texts.
 */
#include "DialogSeamTestUtil.h"
#include "EditorsTestUtil.h"
#include "ProjectBusSync.h"
#include "ProjectStorage.h"
#include "ProjectTestUtil.h"

namespace {

using edtest::AddProperty;

// Adds a symbol under the given local ID, the number by which wires refer to it. The tests create
// symbols with new and do not delete them after this call.
void Place(CProjectMainFrameModel& model, CSymbolContainer* s, int lid)
{
    CProjectFile::SYMBOLINFO info;
    info.symbol = s;
    info.LocalID = lid;
    model.AddSymbol(info);
}

// Builds a wire from an output port to an input port, each end given by the symbol's local ID and
// the port's name.
CProjectFile::WIREDATA Wire(int from, LPCWSTR out, int to, LPCWSTR in)
{
    CProjectFile::WIREDATA w;
    w.StartSymbolLID = from;
    w.OutName = out;
    w.EndSymbolLID = to;
    w.InName = in;
    return w;
}

// A received CAN variable of 1 bit (ID 0x100, start bit 8) wired on both
// sides, and a plain block it feeds.
void CanFixture(CProjectMainFrameModel& model)
{
    CSymbolContainer* var = new CSymbolContainer();
    var->SetName(L"Rx 0x100");
    var->AddInputPort(L"En", CSymbolContainer::PORT_BOOL);
    var->AddOutputPort(L"Q", CSymbolContainer::PORT_BOOL);
    AddProperty(var, L"Direction", 0, L"Rx", L"CAN_MSG");
    AddProperty(var, L"ID", 0, L"0x100");
    AddProperty(var, L"Startbit", 8, L"");
    AddProperty(var, L"Length", 1, L"");
    AddProperty(var, L"Cycle (ms)", 100, L"");
    Place(model, var, 1001);
    // The block is no bus symbol, so the sync must pass over it; it also gives the variable's
    // wires a far end.
    CSymbolContainer* block = new CSymbolContainer();
    block->SetName(L"Block");
    block->AddInputPort(L"In", CSymbolContainer::PORT_BOOL);
    block->AddOutputPort(L"Out", CSymbolContainer::PORT_BOOL);
    Place(model, block, 1002);
    // One wire leaves the variable and one enters it, so a test can tell which side the sync cuts.
    model.m_Project.wires.Add(Wire(1001, L"Q", 1002, L"In"));
    model.m_Project.wires.Add(Wire(1002, L"Out", 1001, L"En"));
    CProjectFile::CANMESSAGES& m = model.m_Project.messages;
    m.Name.Add(L"Rx 0x100");
    m.Type.Add(2); // 8 bits
    m.ID.Add(0x100);
    // Has no effect here: Type 2 already fixes the width at 8 bits.
    m.Length.Add(0);
    m.Offset.Add(8);
    m.CycleTime.Add(100);
    m.Flags.Add(0); // received
}

// Reads the first "Length" value; -1 stands for a symbol without that property, which no expected
// width can equal.
int Length(CSymbolContainer* s)
{
    for (int i = 0; i < s->m_Properties.GetSize(); ++i)
        if (s->m_Properties[i].Name == L"Length")
            return s->m_Properties[i].Value;
    return -1;
}

// Makes an object with a single element at subindex 1. The tests use access 1 for reading, 2 for
// writing and 3 for both. The entry is allocated here and handed over by adding it to a
// dictionary.
CProjectFile::CANOPEN::DICTIONARY_ENTRY* NewEntry(WORD index, BYTE access)
{
    auto* entry = new CProjectFile::CANOPEN::DICTIONARY_ENTRY;
    entry->EntryID = index;
    entry->EntryName = L"Drehzahl";
    CProjectFile::CANOPEN::DICTIONARY_ENTRY::DICTIONARY_ELEMENT element;
    element.ElementName = L"Ist";
    element.SubID = 1;
    element.Access = access;
    element.Type = 5; // UInt8
    element.Value = L"0";
    entry->Elements.Add(element);
    return entry;
}

// Makes a symbol that fits NewEntry(0x2001, ...): same index and subindex, type text "UInt8" for
// code 5, and the name joined from "Drehzahl" and "Ist". Just the direction varies, so access
// alone decides whether it survives.
CSymbolContainer* CanOpenSymbol(LPCWSTR direction)
{
    CSymbolContainer* s = new CSymbolContainer();
    s->SetName(L"Drehzahl \\ Ist");
    s->AddOutputPort(L"Q", CSymbolContainer::PORT_INT);
    AddProperty(s, L"Direction", 0, direction, L"CANOPEN");
    // Text properties: the symbol tables keep only these texts.
    AddProperty(s, L"ID", 0, L"0x2001");
    AddProperty(s, L"SubID", 0, L"0x01");
    AddProperty(s, L"Type", 0, L"UInt8");
    AddProperty(s, L"PDO", 0, L"False");
    AddProperty(s, L"CANOpen Nachricht", 0, L"Drehzahl \\ Ist");
    AddProperty(s, L"Default value", 0, L"0");
    return s;
}

class ProjectBusSync : public projtest::PromptCountingTest
{
};

} // namespace

// Takes one received variable through three edits: 1 to 8 bits, 8 to 16 bits, and a message that
// no longer exists.
TEST_F(ProjectBusSync, CanVariableFollowsItsLength)
{
    CProjectMainFrameModel model;
    CanFixture(model);
    // Gives the undo stack one entry, so the test can see that a length change keeps it and a
    // deletion clears it.
    model.TakeSnapshot();
    CProjectBusSync sync(model);
    sync.SetCanMsgProperties();
    CSymbolContainer* var = model.m_Project.symbols[0];
    EXPECT_EQ(8, Length(var));
    EXPECT_EQ(2, var->GetPort(CSymbolContainer::KIND_OUT, 0)->Type);
    ASSERT_EQ(1, model.m_Project.wires.GetSize()) << "the wire of its output goes";
    EXPECT_EQ(1001, model.m_Project.wires[0].EndSymbolLID);
    EXPECT_EQ(1, model.GetSnapshotCount()) << "nothing was deleted";

    // 8 to 16 bits: only the length.
    model.m_Project.messages.Type[0] = 1;
    // Puts back the wire cut by the first step, to show that a change between two numeric widths
    // leaves both wires alone.
    model.m_Project.wires.Add(Wire(1001, L"Q", 1002, L"In"));
    sync.SetCanMsgProperties();
    EXPECT_EQ(16, Length(var));
    EXPECT_EQ(2, var->GetPort(CSymbolContainer::KIND_OUT, 0)->Type);
    EXPECT_EQ(2, model.m_Project.wires.GetSize());

    // The message is gone: the symbol goes, its wires stay loose, no undo.
    model.m_Project.messages.ID[0] = 0x200;
    // The variable still carries ID 0x100, which no row has now, so it is deleted.
    sync.SetCanMsgProperties();
    ASSERT_EQ(1, model.m_Project.symbols.GetSize());
    EXPECT_EQ(L"Block", model.m_Project.symbols[0]->GetName());
    EXPECT_EQ(0, model.GetSnapshotCount());
    EXPECT_FALSE(model.RestoreSnapshot());
}

// The inner scope destroys the first model before loading, so everything checked afterwards comes
// from the file.
TEST_F(ProjectBusSync, CanOpenSymbolSurvivesReloadAndGoesWithItsAccess)
{
    projtest::TempDir dir;
    CString path = dir.File(L"canopen.vdp");
    {
        CProjectMainFrameModel model;
        model.m_Project.info.Pages.Add(L"Seite 1");
        model.m_Project.canOpen.Dictionary.Add(NewEntry(0x2001, 1));
        // Both symbols point to the same object, which has access 1 for reading.
        Place(model, CanOpenSymbol(L"Read / Tx"), 1001);
        Place(model, CanOpenSymbol(L"Write / Rx"), 1002);
        CProjectStorage storage(model);
        ASSERT_TRUE(storage.SaveProject(path, false));
    }
    CProjectMainFrameModel model;
    CProjectStorage storage(model);
    ASSERT_TRUE(storage.LoadProject(path));
    ASSERT_EQ(2, model.m_Project.symbols.GetSize());
    ASSERT_EQ(1, model.m_Project.canOpen.Dictionary.GetSize());
    model.TakeSnapshot();
    CProjectBusSync sync(model);
    sync.SetCanOpenProperties();
    // The read object keeps its reading symbol; the writing one goes.
    ASSERT_EQ(1, model.m_Project.symbols.GetSize());
    EXPECT_EQ(1001, model.m_Project.localIds[0]);
    EXPECT_EQ(L"Drehzahl \\ Ist", model.m_Project.symbols[0]->GetName());
    EXPECT_EQ(0, model.GetSnapshotCount());

    // Write access only: the reading symbol goes as well.
    model.m_Project.canOpen.Dictionary[0]->Elements[0].Access = 2;
    // With access 2 the read bit no longer matches: 2 & 1 is 0.
    sync.SetCanOpenProperties();
    EXPECT_EQ(0, model.m_Project.symbols.GetSize());
}

// The controller starts with outdated values, a foreign property "Alt" and an old SDN line. After
// the sync the known properties keep their places, "Alt" and "SDN 1" are gone, and the SDNs follow
// at the end.
TEST_F(ProjectBusSync, J1939ControllerIsRebuiltWithItsSdnsInPgnOrder)
{
    CProjectMainFrameModel model;
    auto* pgn = new CProjectFile::SAEJ1939::SAEJ1939_PGN;
    pgn->PGN = 0xFEF1;
    pgn->bTX = true;
    pgn->Priority = 6;
    pgn->Cycle_time = 100;
    pgn->Inhibit_time = 10;
    // 84 stands before 70 on purpose: the expected list keeps the record's order, and sorting by
    // number would fail the test.
    for (auto& d : {std::make_pair(L"Geschwindigkeit", 84), std::make_pair(L"Bremse", 70)}) {
        CProjectFile::SAEJ1939::SAEJ1939_PGN::SEAJ1939_SDN sdn;
        sdn.VarName = d.first;
        sdn.Message_number = (WORD)d.second;
        pgn->SDNs.Add(sdn);
    }
    model.m_Project.j1939.PGNs.Add(pgn);
    CSymbolContainer* ctrl = new CSymbolContainer();
    ctrl->SetName(L"PGN 0xFEF1");
    AddProperty(ctrl, L"PGN controller", 0, L"0xFEF1", L"J1939_MSG");
    AddProperty(ctrl, L"Priority", 3, L"");
    AddProperty(ctrl, L"Alt", 1, L"weg");
    AddProperty(ctrl, L"SDN 1", 0, L"alt");
    AddProperty(ctrl, L"Cycle time (ms)", 50, L"");
    Place(model, ctrl, 1001);
    CSymbolContainer* other = new CSymbolContainer();
    // No record has PGN 0xFEF2, so this controller must disappear. Neither symbol has a Direction,
    // so both count as transmitted, which fits bTX of the record.
    AddProperty(other, L"PGN controller", 0, L"0xFEF2", L"J1939_MSG");
    Place(model, other, 1002);

    CProjectBusSync sync(model);
    sync.SetJ1939MsgProperties();
    ASSERT_EQ(1, model.m_Project.symbols.GetSize()) << "a PGN that is gone takes its controller";
    std::vector<std::string> names;
    for (int i = 0; i < ctrl->m_Properties.GetSize(); ++i)
        names.push_back(seamtest::U8(ctrl->m_Properties[i].Name + L"=" + ctrl->m_Properties[i].TextValue));
    EXPECT_EQ((std::vector<std::string>{"PGN controller=0xFEF1", "Priority=", "Cycle time (ms)=",
                                        "SDN 84=Geschwindigkeit", "SDN 70=Bremse"}),
              names);
    // Values live apart from the texts compared above: priority goes from 3 to 6 and cycle time
    // from 50 to 100.
    EXPECT_EQ(6, ctrl->m_Properties[1].Value);
    EXPECT_EQ(100, ctrl->m_Properties[2].Value);
    EXPECT_TRUE(ctrl->m_Properties[0].Static);
    EXPECT_TRUE(ctrl->m_Properties[3].Static);
    EXPECT_TRUE(model.m_bModified);
}

// The object's number and subindex are texts in the stored symbol: after a
// reload the generated C still finds the object and addresses its slot,
// also after the slot moved because an object was put before it.
TEST_F(ProjectBusSync, GeneratedCodeAddressesTheSlotAfterAReload)
{
    projtest::TempDir dir;
    CString path = dir.File(L"slot.vdp");
    {
        CProjectMainFrameModel model;
        model.m_Project.info.Pages.Add(L"Seite 1");
        model.m_Project.config.CanProtocol = 1;
        model.m_Project.canOpen.Dictionary.Add(NewEntry(0x2001, 1));
        CSymbolContainer* s = CanOpenSymbol(L"Read / Tx");
        // Index 9 is deliberately wrong for a dictionary with one element; finding 0 in the
        // generated code proves that the index was worked out afresh.
        s->SetBodyCode(L"Q = os_CanOpenPointer[9];");
        Place(model, s, 1001);
        CProjectStorage storage(model);
        ASSERT_TRUE(storage.SaveProject(path, false));
    }
    CProjectMainFrameModel model;
    CProjectStorage storage(model);
    ASSERT_TRUE(storage.LoadProject(path));
    ASSERT_EQ(1, model.m_Project.symbols.GetSize());
    ASSERT_EQ(1, model.m_Project.config.CanProtocol);
    CString code;
    model.GenerateLogicCode(code);
    EXPECT_NE(-1, code.Find(L"os_CanOpenPointer[0]")) << seamtest::U8(code);
    EXPECT_EQ(-1, code.Find(L"os_CanOpenPointer[9]"));

    // An object with two entries before it: its slot becomes 2.
    auto* before = NewEntry(0x2000, 3);
    before->Elements.Add(before->Elements[0]);
    before->Elements[1].SubID = 2;
    // The two elements of 0x2000 take slots 0 and 1, which moves the element of 0x2001 from 0 to
    // 2.
    model.m_Project.canOpen.Dictionary.InsertAt(0, before);
    CProjectBusSync sync(model);
    sync.SetCanOpenProperties();
    ASSERT_EQ(1, model.m_Project.symbols.GetSize()) << "the reading symbol stays";
    model.GenerateLogicCode(code);
    EXPECT_NE(-1, code.Find(L"os_CanOpenPointer[2]")) << seamtest::U8(code);
    EXPECT_EQ(-1, code.Find(L"os_CanOpenPointer[0]"));
}
