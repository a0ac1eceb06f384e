// The project window without a window (the model with its panes' hooks):
// who writes the modified and the compiled flag, and the bus-symbol update
// as the frame runs it after a bus edit.
#include "DialogSeamTestUtil.h"
#include "EditorsTestUtil.h"
#include "ProjectMainFrame.h"
#include "ProjectTestUtil.h"
#include <functional>
#include <map>
#include <string>
#include <vector>

using seamtest::DialogScript;

namespace {

// The main window as the frame sees it: a translation table, the caption
// and the recent files, all kept here.
struct ProjectMainFrameFakeHost : IProjectFrameHost
{
    std::map<std::wstring, std::wstring> words;
    CString caption;
    std::vector<CString> recent;
    CString Translate(const CString& text) override
    {
        auto it = words.find((LPCWSTR)text);
        return it == words.end() ? text : CString(it->second.c_str());
    }
    CString GetAppName() override { return L"Kelmio Core"; }
    void SetMainCaption(const CString& text) override { caption = text; }
    void AutosaveProject() override {}
    void AddRecentFile(const CString& path) override { recent.push_back(path); }
};

// A frame without a window whose information dialog answers from the test
// and whose sheet redraws are recorded (true: with routing).
class CRecordingFrame : public CProjectMainFrame
{
public:
    explicit CRecordingFrame(IProjectFrameHost* host) : CProjectMainFrame(0, nullptr, nullptr, host) {}
    PROJECTINFO_RESULT info;
    std::vector<bool> redraws;

protected:
    void RunProjectInfoDialog(int& result, PROJECTINFO_RESULT& out) override
    {
        result = IDOK;
        out = info;
    }
    void SheetRedraw(bool reroute) override { redraws.push_back(reroute); }
};

using edtest::AddProperty;

void ProjectMainFramePlace(CProjectMainFrameModel& model, CSymbolContainer* s, int page = 0)
{
    CProjectFile::SYMBOLINFO info;
    info.symbol = s;
    info.LocalID = model.NextLocalId();
    CProjectFile::SYMBOLPAGEREF placement;
    placement.BelongsToPage = page;
    info.placement = &placement;
    model.AddSymbol(info);
}

CSymbolContainer* Block()
{
    auto* s = new CSymbolContainer();
    s->SetName(L"Block");
    s->AddInputPort(L"In", CSymbolContainer::PORT_BOOL);
    s->AddOutputPort(L"Out", CSymbolContainer::PORT_BOOL);
    return s;
}

// A received CAN variable of one byte (ID 0x100, start bit 0, 100 ms) and
// its row of the message list.
void PlaceCanVariable(CProjectMainFrameModel& model)
{
    auto* s = new CSymbolContainer();
    s->SetName(L"Rx 0x100");
    s->AddOutputPort(L"Q", CSymbolContainer::PORT_INT);
    AddProperty(s, L"Direction", 0, L"Rx", L"CAN_MSG");
    AddProperty(s, L"ID", 0, L"0x100");
    AddProperty(s, L"Startbit", 0, L"");
    AddProperty(s, L"Length", 8, L"");
    AddProperty(s, L"Cycle (ms)", 100, L"");
    ProjectMainFramePlace(model, s);
    CProjectFile::CANMESSAGES& m = model.m_Project.messages;
    m.Name.Add(L"Rx 0x100");
    m.Type.Add(2);
    m.ID.Add(0x100);
    m.Length.Add(0);
    m.Offset.Add(0);
    m.CycleTime.Add(100);
    m.Flags.Add(0);
}

// A J1939 SDN variable of PGN 0xFEF1 as received; the PGN record beside it.
void PlaceJ1939Variable(CProjectMainFrameModel& model)
{
    auto* pgn = new CProjectFile::SAEJ1939::SAEJ1939_PGN;
    pgn->PGN = 0xFEF1;
    pgn->bTX = false;
    pgn->Priority = 6;
    pgn->Cycle_time = 100;
    pgn->Inhibit_time = 10;
    CProjectFile::SAEJ1939::SAEJ1939_PGN::SEAJ1939_SDN sdn;
    sdn.VarName = L"Geschwindigkeit";
    sdn.Message_number = 84;
    sdn.length = 16;
    sdn.Offset = 8;
    pgn->SDNs.Add(sdn);
    model.m_Project.j1939.PGNs.Add(pgn);
    auto* s = new CSymbolContainer();
    s->SetName(L"Geschwindigkeit");
    s->AddOutputPort(L"Q", CSymbolContainer::PORT_INT);
    AddProperty(s, L"PGN", 0, L"0xFEF1", L"J1939_MSG");
    AddProperty(s, L"Direction", 0, L"Rx");
    AddProperty(s, L"SDN Number", 0, L"0x54");
    AddProperty(s, L"SAE-J1939 Nachricht", 0, L"Geschwindigkeit");
    AddProperty(s, L"Length", 16, L"");
    AddProperty(s, L"Startbit", 8, L"");
    ProjectMainFramePlace(model, s);
}

CString TextOf(CSymbolContainer* s, LPCWSTR name)
{
    for (int i = 0; i < s->m_Properties.GetSize(); ++i)
        if (s->m_Properties[i].Name == name)
            return s->m_Properties[i].TextValue;
    return L"(none)";
}

class ProjectFrameModel : public projtest::PromptCountingTest
{
};

} // namespace

// The table of who writes the two flags, row by row, each row from both
// starting states, so that "unchanged" is seen as such. The autosave writes
// a copy and leaves both flags, so that the user's own file is still asked
// for when the program closes.
TEST_F(ProjectFrameModel, ModifiedAndCompiledFlagsRowByRow)
{
    projtest::TempDir dir;
    // A project of one page with a block on page 3: its load asks and moves it.
    CString stray = dir.File(L"stray.vdp");
    CString plain = dir.File(L"plain.vdp");
    {
        ProjectMainFrameFakeHost host;
        CRecordingFrame writer(&host);
        writer.m_Project.info.Pages.Add(L"Seite 1");
        ProjectMainFramePlace(writer, Block());
        ASSERT_TRUE(writer.SaveProject(plain, false));
        ProjectMainFramePlace(writer, Block(), 3);
        ASSERT_TRUE(writer.SaveProject(stray, false));
    }
    enum { KEEP = -1 };
    const struct
    {
        const char* event;
        std::function<void(CRecordingFrame&, DialogScript&)> run;
        int modified, compiled; // 0, 1 or KEEP
    } rows[] = {
        {"snapshot before an edit", [](CRecordingFrame& f, DialogScript&) { f.TakeSnapshot(); }, 1, 0},
        {"undo step restored",
         [](CRecordingFrame& f, DialogScript&) {
             f.TakeSnapshot();
             f.m_bModified = !f.m_bModified;
             f.m_bCompiled = !f.m_bCompiled;
             ASSERT_TRUE(f.RestoreSnapshot());
         },
         1, 0},
        {"project loaded", [&](CRecordingFrame& f, DialogScript&) { ASSERT_TRUE(f.LoadProject(plain)); }, 0, 0},
        {"load moved symbols onto a page",
         [&](CRecordingFrame& f, DialogScript& script) {
             script.Box(2); // "Seite 1"
             ASSERT_TRUE(f.LoadProject(stray));
         },
         1, 0},
        {"information dialog reports a change",
         [](CRecordingFrame& f, DialogScript&) {
             f.info.bModified = true;
             f.EditProjectInfo();
         },
         1, 0},
        {"bus update changed a symbol",
         [](CRecordingFrame& f, DialogScript&) {
             PlaceJ1939Variable(f);
             f.SetJ1939MsgProperties();
         },
         1, KEEP},
        {"save", [&](CRecordingFrame& f, DialogScript&) { ASSERT_TRUE(f.SaveProject(dir.File(L"s.vdp"), false)); },
         0, KEEP},
        {"autosave (a copy)",
         [&](CRecordingFrame& f, DialogScript&) {
             ASSERT_TRUE(f.SaveProject(dir.File(L"ProjectAutosave.vdp"), false, true));
         },
         KEEP, KEEP},
        {"new project", [](CRecordingFrame& f, DialogScript&) { f.NewProject(false); }, 0, 0},
        {"compiled image set",
         [](CRecordingFrame& f, DialogScript&) { f.SetCompiledLogicFile(L"C:\\work\\logic.hex"); }, KEEP, 1},
        {"compiled image cleared", [](CRecordingFrame& f, DialogScript&) { f.SetCompiledLogicFile(CString()); },
         KEEP, 0},
    };
    for (const auto& row : rows) {
        for (bool start : {false, true}) {
            SCOPED_TRACE(std::string(row.event) + (start ? " from modified" : " from compiled"));
            ProjectMainFrameFakeHost host;
            CRecordingFrame frame(&host);
            frame.m_Project.info.Pages.Add(L"Seite 1");
            ProjectMainFramePlace(frame, Block());
            // Start: either modified and not compiled, or the other way.
            frame.m_bModified = start;
            frame.m_bCompiled = !start;
            const bool startModified = frame.m_bModified, startCompiled = frame.m_bCompiled;
            {
                DialogScript script;
                row.run(frame, script);
            }
            EXPECT_EQ(row.modified == KEEP ? startModified : row.modified == 1, frame.m_bModified);
            EXPECT_EQ(row.compiled == KEEP ? startCompiled : row.compiled == 1, frame.m_bCompiled);
        }
    }
}

// The frame's bus update: a symbol whose values already match changes
// nothing and draws nothing; a change marks the project modified and
// redraws without routing; a symbol that goes also takes the undo steps.
TEST_F(ProjectFrameModel, CanUpdateRedrawsOnlyAfterAChange)
{
    ProjectMainFrameFakeHost host;
    CRecordingFrame frame(&host);
    PlaceCanVariable(frame);
    ProjectMainFramePlace(frame, Block());
    frame.m_bModified = false;
    frame.m_bCompiled = true;
    frame.TakeSnapshot();
    frame.m_bModified = false;
    frame.m_bCompiled = true;
    frame.redraws.clear();

    frame.SetCanMsgProperties();
    EXPECT_TRUE(frame.redraws.empty());
    EXPECT_FALSE(frame.m_bModified);
    EXPECT_EQ(1, frame.GetSnapshotCount());

    frame.m_Project.messages.CycleTime[0] = 250;
    frame.SetCanMsgProperties();
    EXPECT_EQ((std::vector<bool>{false}), frame.redraws);
    EXPECT_TRUE(frame.m_bModified);
    EXPECT_TRUE(frame.m_bCompiled) << "the update leaves the compiled flag";
    EXPECT_EQ(1, frame.GetSnapshotCount()) << "nothing went, the undo steps stay";
    ASSERT_EQ(2, frame.m_SymbolIndex.GetSize());
    CSymbolContainer::PROPERTY* cycle = nullptr;
    for (int i = 0; i < frame.m_SymbolIndex[0].symbol->m_Properties.GetSize(); ++i)
        if (frame.m_SymbolIndex[0].symbol->m_Properties[i].Name == L"Cycle (ms)")
            cycle = &frame.m_SymbolIndex[0].symbol->m_Properties[i];
    ASSERT_NE(nullptr, cycle);
    EXPECT_EQ(250, cycle->Value);

    // The message is gone: so is its variable, and undo cannot bring it back.
    frame.m_Project.messages.Flags[0] = 4; // now transmitted
    frame.SetCanMsgProperties();
    ASSERT_EQ(1, frame.m_SymbolIndex.GetSize());
    EXPECT_EQ(L"Block", frame.m_SymbolIndex[0].symbol->GetName());
    EXPECT_EQ(0, frame.GetSnapshotCount());
    EXPECT_FALSE(frame.RestoreSnapshot());
    EXPECT_EQ(2u, frame.redraws.size());
}

// The CANopen update reads the name property in the main window's
// language; every J1939 symbol that is found counts as changed.
TEST_F(ProjectFrameModel, CanOpenAndJ1939UpdatesOfTheFrame)
{
    ProjectMainFrameFakeHost host;
    host.words[L"CANOpen Nachricht"] = L"CANopen message";
    CRecordingFrame frame(&host);
    auto* entry = new CProjectFile::CANOPEN::DICTIONARY_ENTRY;
    entry->EntryID = 0x2001;
    entry->EntryName = L"Drehzahl";
    CProjectFile::CANOPEN::DICTIONARY_ENTRY::DICTIONARY_ELEMENT element;
    element.ElementName = L"Soll";
    element.SubID = 1;
    element.Access = 1;
    element.Type = 5;
    element.Value = L"7";
    entry->Elements.Add(element);
    frame.m_Project.canOpen.Dictionary.Add(entry);
    auto* s = new CSymbolContainer();
    s->SetName(L"Drehzahl \\ Ist");
    s->AddOutputPort(L"Q", CSymbolContainer::PORT_INT);
    AddProperty(s, L"Direction", 0, L"Read / Tx", L"CANOPEN");
    AddProperty(s, L"ID", 0, L"0x2001");
    AddProperty(s, L"SubID", 0, L"0x01");
    AddProperty(s, L"Type", 0, L"UInt8");
    AddProperty(s, L"PDO", 0, L"False");
    AddProperty(s, L"CANopen message", 0, L"Drehzahl \\ Ist");
    AddProperty(s, L"CANOpen Nachricht", 0, L"unber\u00fchrt");
    AddProperty(s, L"Default value", 0, L"0");
    ProjectMainFramePlace(frame, s);
    frame.m_bModified = false;

    frame.SetCanOpenProperties();
    ASSERT_EQ(1, frame.m_SymbolIndex.GetSize());
    EXPECT_EQ(L"Drehzahl \\ Soll", s->GetName());
    EXPECT_EQ(L"Drehzahl \\ Soll", TextOf(s, L"CANopen message"));
    EXPECT_EQ(L"unber\u00fchrt", TextOf(s, L"CANOpen Nachricht")) << "the German name is not the translated one";
    EXPECT_EQ(L"7", TextOf(s, L"Default value"));
    EXPECT_TRUE(frame.m_bModified);
    EXPECT_EQ((std::vector<bool>{false}), frame.redraws);

    // Nothing differs any more: no redraw.
    frame.m_bModified = false;
    frame.SetCanOpenProperties();
    EXPECT_EQ(1u, frame.redraws.size());
    EXPECT_FALSE(frame.m_bModified);

    // A found J1939 symbol is always redrawn.
    PlaceJ1939Variable(frame);
    frame.SetJ1939MsgProperties();
    EXPECT_EQ(2u, frame.redraws.size());
    EXPECT_EQ(2, frame.m_SymbolIndex.GetSize());
}
