/*
 * Checks that a project written to a database file by CProjectFile reads back the same, and how
 * files of older layouts are read and upgraded. The round trips build a PROJECT with Fill, Save it
 * through an open CProjectFile, Load it again and compare the two Describe texts. Where the stored
 * form matters, Column reads the raw table values as well. A new file is committed when its
 * CProjectFile is closed or destroyed, so the writing object often sits in a block of its own
 * before the path is opened again or read as bytes. The second argument of Open is false to create
 * a file and true to open an existing one.
 */
#include "ProjectFile.h"
#include "ProjectSections.h"
#include "DBStatement.h"
#include "ProjectTestUtil.h"
#include "StringHelper.h"

using namespace projtest;

namespace {

// Failed statements are counted instead of shown.
class ProjectFileTest : public PromptCountingTest
{
};

// All eight sections of a project, with a text holding a quote wherever
// the sections store texts.
struct PROJECT : public CProjectSections
{
    // Works on freshly constructed sections: the lists are appended to, so a second call would
    // double them. Neighbouring fields and rows get different values where possible, so that a
    // swapped column or row shows up in Describe.
    void Fill()
    {
        info.Version = 12;
        // A single quote ends a text literal in SQL, so a text that reached a statement unmasked
        // would break it or be cut off.
        info.Name = L"O'Neil";
        info.Info = L"Pump's control";
        // The seconds stay 0 because the stored PRO_DATE ends at the minute while Describe prints
        // seconds; other seconds would be missing from the stored text.
        info.Date.SetDateTime(2024, 3, 5, 14, 7, 0);
        // Twelve pages reach two-digit numbers. Sorted as text, "Page 10's" would come before
        // "Page 2's", so a reader that orders pages by text is noticed.
        for (int i = 0; i < 12; ++i)
            info.Pages.Add(CStringHelper::Format(L"Page %d's", i));
        info.AppVersion = L"1.0.0.10";
        history.Loaded = true;
        for (int i = 0; i < 2; ++i) {
            history.Name.Add(CStringHelper::Format(L"Release %d", i));
            history.Version.Add(CStringHelper::Format(L"1.%d", i));
            history.Date.Add(L"01.02.2024");
            history.ChangeName.Add(L"Jack's fix");
        }
        config.FlagsText = L"F1;F2";
        config.Name = L"Unit's name";
        config.Description = L"Desc";
        config.Version = L"V2";
        config.Date = L"2024";
        config.DeviceId = L"ID'7";
        // The highest and the lowest of 64 bits are set. The decimal form 9223372036854775809 lies
        // above the signed maximum 9223372036854775807, so a signed conversion on the way would
        // spoil it.
        config.ConfigFlags.SetFlags(0x8000000000000001ull);
        // Interface, baud code, program id and memory layout differ from the defaults of
        // PROJECTCONFIG (2, 3, 254 and 1), so a value that is not stored or not read cannot pass
        // as a default.
        config.ProgInterface = 1;
        config.EcuBaudCode = 5;
        config.ProgId = 17;
        config.CanProtocol = 1;
        config.MemoryLayout = 0;
        // One record is changed and added again, which works because the arrays keep copies. The
        // lists end up with one input, two outputs and one module.
        CProjectFile::PROJECTCONFIG::MODULE m;
        m.Flags = 0xFFFF;
        m.Name = L"In'1";
        m.SymbolFile = L"a.sym";
        m.SymbolName = L"S";
        m.RefID = -3;
        m.MuteModules = L"x";
        m.AlternateNames = L"y";
        m.AlternateSymbols = L"z";
        config.Inputs.Add(m);
        m.Name = L"Out1";
        config.Outputs.Add(m);
        config.Outputs.Add(m);
        m.Name = L"Mod";
        config.Modules.Add(m);

        const wchar_t* names[] = {L"Msg'1", L"Var1"};
        for (int i = 0; i < 2; ++i) {
            messages.Name.Add(names[i]);
            messages.Type.Add((BYTE)i);
            // One large positive and one negative ID: the sign has to survive the way through the
            // database.
            messages.ID.Add(i ? -5 : 0x18FF0001);
            messages.Length.Add(8);
            messages.Offset.Add((WORD)(16 * i));
            // 0x8064 is 32868 and has bit 15 set; read as a signed 16-bit number it would become
            // -32668.
            messages.CycleTime.Add(0x8064);
            messages.Flags.Add(5);
        }

        canOpen.DeviceName = L"Dev'ice";
        canOpen.HeartbeatTimer = 1000;
        canOpen.Filename = L"f.eds";
        canOpen.Fileversion = L"1";
        canOpen.Creator = L"me";
        canOpen.Modificator = L"you";
        canOpen.Comments = L"c";
        canOpen.VendorName = L"v";
        canOpen.VendorNumber = L"0x12";
        canOpen.ProductName = L"p";
        canOpen.ProductNumber = L"7";
        canOpen.OrderCode = L"oc";
        canOpen.SupportedBaudRate = 0x7F;
        canOpen.VersionSoft = L"s1";
        canOpen.VersionHard = L"h1";
        // The dictionary holds pointers, so the entry can still be filled through this pointer
        // before it is added.
        auto* entry = new CProjectFile::CANOPEN::DICTIONARY_ENTRY();
        entry->EntryID = 0x1017;
        entry->EntryName = L"Producer's heartbeat";
        entry->ObjectType = 2;
        entry->Enabled = true;
        for (int i = 0; i < 2; ++i) {
            CProjectFile::CANOPEN::DICTIONARY_ENTRY::DICTIONARY_ELEMENT e;
            e.ElementName = CStringHelper::Format(L"Sub'%d", i);
            // The second value is an expression and the first a plain hexadecimal number. After
            // loading, NumValue is 31 for 0x1F and 0 for the expression, while Value keeps the
            // text of both.
            e.Value = i ? L"$NODEID+0x180" : L"0x1F";
            e.Access = 1;
            e.Type = 6;
            // Sub-indexes 4 and 5 differ from the positions 0 and 1, so a reader that merely
            // counts the elements does not pass.
            e.SubID = (BYTE)(i + 4);
            e.PDO = 1;
            entry->Elements.Add(e);
        }
        canOpen.Dictionary.Add(entry);
        // An entry without elements has to come back as an entry with an empty list, not vanish
        // and not take over elements of the entry before it.
        auto* empty = new CProjectFile::CANOPEN::DICTIONARY_ENTRY();
        empty->EntryID = 0x2000;
        empty->EntryName = L"Empty";
        canOpen.Dictionary.Add(empty);

        // The symbols and the three lists beside them run in parallel: index i in localIds,
        // placements and portFlags belongs to symbol i. Each pass therefore has to add exactly one
        // item to all four.
        for (int i = 0; i < 3; ++i) {
            CSymbolContainer* s = new CSymbolContainer();
            FillSample(*s);
            s->SetName(CStringHelper::Format(L"Symbol %c", L'A' + i));
            symbols.Add(s);
            localIds.Add(100 + i);
            CProjectFile::SYMBOLPAGEREF place;
            place.PageRefId = i;
            place.PageRefName = L"Ref'" + CStringHelper::ToText(i);
            // X takes the values -5, 5 and 15, so that a negative coordinate is stored too.
            place.X = 10 * i - 5;
            place.Y = 20 * i;
            place.PageRef = 1;
            place.BelongsToPage = i;
            placements.Add(place);
            // Three flags per symbol cover an input with a fixed wire value, a negated output and
            // an input left at its defaults. In is negated for symbol 1 alone, which ties the
            // flags to the right symbol.
            auto* flags = new CProjectFile::PORTNEGATIONS();
            auto* in = new CProjectFile::PORTNEGATION();
            in->IsInput = true;
            in->Negated = i == 1;
            in->WireFix = true;
            in->Name = L"In";
            in->WireInit = i;
            flags->Add(in);
            auto* out = new CProjectFile::PORTNEGATION();
            out->Name = L"Out";
            out->Negated = true;
            flags->Add(out);
            auto* reset = new CProjectFile::PORTNEGATION();
            reset->IsInput = true;
            reset->Name = L"Reset";
            flags->Add(reset);
            portFlags.Add(flags);
        }
        for (int i = 0; i < 2; ++i) {
            CProjectFile::WIREDATA w;
            // The wires join 100 to 101 and 101 to 102, which are the local ids given to the three
            // symbols above.
            w.StartSymbolLID = 100 + i;
            w.EndSymbolLID = 101 + i;
            w.OutName = L"Out";
            w.InName = L"In";
            w.RoutingInfo = L"10,20;30,40";
            // RouteCount is not restored by loading. The value 3 is set here so that the round
            // trip can show it coming back as 0.
            w.RouteCount = 3;
            wires.Add(w);
        }

        j1939.ArbitraryAddressCompatible = true;
        // The address parts run from 2 to 7, so two items exchanged in writing or reading change
        // the description.
        j1939.IndustryGroup = 2;
        j1939.VehicleSystemInstance = 3;
        j1939.VehicleSystem = 4;
        j1939.Function = 5;
        j1939.FunctionInstance = 6;
        j1939.ECU_Instance = 7;
        j1939.ManufacturerCode = 0x123;
        j1939.IdentifyNumber = 0x1ABCD;
        j1939.StartAddress = 0x80;
        for (int i = 0; i < 2; ++i) {
            auto* pgn = new CProjectFile::SAEJ1939::SAEJ1939_PGN();
            pgn->PGN = 0xFEF1 + i;
            pgn->Priority = 6;
            pgn->DataSize = 8;
            pgn->bTX = i == 0;
            pgn->Cycle_time = 100;
            pgn->Inhibit_time = 10;
            // The first PGN gets two variables and the second none, which checks that variables
            // stay with their own PGN and that an empty one survives.
            for (int k = 0; k < (i ? 0 : 2); ++k) {
                CProjectFile::SAEJ1939::SAEJ1939_PGN::SEAJ1939_SDN v;
                v.VarName = CStringHelper::Format(L"Speed%d", k);
                v.MsgRefId = 1;
                v.Offset = (BYTE)(8 * k);
                v.length = 16;
                v.PointerIndex = (BYTE)k;
                // 300 does not fit into a byte; cut to eight bits it would come back as 44.
                v.Message_number = 300;
                pgn->SDNs.Add(v);
            }
            j1939.PGNs.Add(pgn);
        }
    }

    // Every stored field, one line each.
    std::string Describe()
    {
        // The whole project becomes one text, so a single comparison covers it and a failure shows
        // the differing lines. A new field has to be added here and in Fill, or the round trips do
        // not notice its loss. AppVersion, RouteCount and NumValue are left out, and tests check
        // them directly.
        std::string out;
        auto n = [](const CString& t) { return t.ToNarrow(CP_UTF8); };
        auto add = [&out](const std::string& s) { out += s + "\n"; };
        add("info " + std::to_string(info.Version) + "|" + n(info.Name) + "|" + n(info.Info) + "|" +
            n(CStringHelper::FormDate(info.Date, L"DD.MM.YYYY HH:mm:ss")));
        for (INT_PTR i = 0; i < info.Pages.GetSize(); ++i)
            add("page " + n(info.Pages[i]));
        add("history " + std::to_string(history.Loaded));
        for (INT_PTR i = 0; i < history.Name.GetSize(); ++i)
            add(n(history.Name[i] + L"|" + history.Version[i] + L"|" + history.Date[i] + L"|" + history.ChangeName[i]));
        add("config " + n(config.FlagsText + L"|" + config.Name + L"|" + config.Description + L"|" + config.Version +
                          L"|" + config.Date + L"|" + config.DeviceId) +
            "|" + std::to_string(config.ConfigFlags.GetFlags()) + "|" + std::to_string(config.ProgInterface) + "|" +
            std::to_string(config.EcuBaudCode) + "|" + std::to_string(config.ProgId) + "|" +
            std::to_string(config.CanProtocol) + "|" + std::to_string(config.MemoryLayout));
        // The three lists share one element type, so one loop describes them, in the order inputs,
        // outputs, modules.
        CArray<CProjectFile::PROJECTCONFIG::MODULE, const CProjectFile::PROJECTCONFIG::MODULE&>* lists[] = {
            &config.Inputs, &config.Outputs, &config.Modules};
        for (auto* list : lists)
            for (INT_PTR i = 0; i < list->GetSize(); ++i) {
                auto& m = list->GetAt(i);
                add("module " + std::to_string(m.Flags) + "|" +
                    n(m.Name + L"|" + m.SymbolFile + L"|" + m.SymbolName + L"|" + m.MuteModules + L"|" +
                      m.AlternateNames + L"|" + m.AlternateSymbols) +
                    "|" + std::to_string(m.RefID));
            }
        for (int i = 0; i < messages.Name.GetSize(); ++i)
            add("msg " + n(messages.Name[i]) + "|" + std::to_string(messages.Type[i]) + "|" +
                std::to_string(messages.ID[i]) + "|" + std::to_string(messages.Length[i]) + "|" +
                std::to_string(messages.Offset[i]) + "|" + std::to_string(messages.CycleTime[i]) + "|" +
                std::to_string(messages.Flags[i]));
        add("canopen " + n(canOpen.DeviceName + L"|" + canOpen.Filename + L"|" + canOpen.Fileversion + L"|" +
                           canOpen.Creator + L"|" + canOpen.Modificator + L"|" + canOpen.Comments + L"|" +
                           canOpen.VendorName + L"|" + canOpen.VendorNumber + L"|" + canOpen.ProductName + L"|" +
                           canOpen.ProductNumber + L"|" + canOpen.OrderCode + L"|" + canOpen.VersionSoft + L"|" +
                           canOpen.VersionHard) +
            "|" + std::to_string(canOpen.HeartbeatTimer) + "|" + std::to_string(canOpen.SupportedBaudRate));
        for (int i = 0; i < canOpen.Dictionary.GetSize(); ++i) {
            auto* e = canOpen.Dictionary[i];
            add("entry " + std::to_string(e->EntryID) + "|" + n(e->EntryName) + "|" + std::to_string(e->ObjectType) +
                "|" + std::to_string(e->Enabled));
            for (int k = 0; k < e->Elements.GetSize(); ++k) {
                auto& el = e->Elements[k];
                add("element " + n(el.ElementName + L"|" + el.Value) + "|" + std::to_string(el.Access) + "|" +
                    std::to_string(el.Type) + "|" + std::to_string(el.SubID) + "|" + std::to_string(el.PDO));
            }
        }
        // The index runs over the symbols but also reads localIds, placements and portFlags, so
        // these must be at least as long as symbols.
        for (INT_PTR i = 0; i < symbols.GetSize(); ++i) {
            auto& p = placements[i];
            add("placed " + std::to_string(localIds[i]) + "|" + std::to_string(p.PageRefId) + "|" + n(p.PageRefName) +
                "|" + std::to_string(p.X) + "|" + std::to_string(p.Y) + "|" + std::to_string(p.PageRef) + "|" +
                std::to_string(p.BelongsToPage));
            // The namespace has to be named: inside this struct the member Describe hides the
            // function of the same name, in spite of the using directive.
            out += projtest::Describe(*symbols[i]);
            for (INT_PTR k = 0; k < portFlags[i]->GetSize(); ++k) {
                auto* f = portFlags[i]->GetAt(k);
                // The three switches are written without separators. The In flag of symbol 1 gives
                // "flag 111|In|1", its Reset flag starts with "flag 100|Reset".
                add("flag " + std::to_string(f->IsInput) + std::to_string(f->Negated) + std::to_string(f->WireFix) +
                    "|" + n(f->Name) + "|" + std::to_string(f->WireInit));
            }
        }
        for (INT_PTR i = 0; i < wires.GetSize(); ++i)
            add("wire " + std::to_string(wires[i].StartSymbolLID) + "|" + n(wires[i].OutName) + "|" +
                std::to_string(wires[i].EndSymbolLID) + "|" + n(wires[i].InName) + "|" + n(wires[i].RoutingInfo));
        add("j1939 " + std::to_string(j1939.ArbitraryAddressCompatible) + "|" + std::to_string(j1939.IndustryGroup) +
            "|" + std::to_string(j1939.VehicleSystemInstance) + "|" + std::to_string(j1939.VehicleSystem) + "|" +
            std::to_string(j1939.Function) + "|" + std::to_string(j1939.FunctionInstance) + "|" +
            std::to_string(j1939.ECU_Instance) + "|" + std::to_string(j1939.ManufacturerCode) + "|" +
            std::to_string(j1939.IdentifyNumber) + "|" + std::to_string(j1939.StartAddress));
        for (int i = 0; i < j1939.PGNs.GetSize(); ++i) {
            auto* p = j1939.PGNs[i];
            add("pgn " + std::to_string(p->PGN) + "|" + std::to_string(p->Priority) + "|" + std::to_string(p->DataSize) +
                "|" + std::to_string(p->bTX) + "|" + std::to_string(p->Cycle_time) + "|" +
                std::to_string(p->Inhibit_time));
            for (int k = 0; k < p->SDNs.GetSize(); ++k) {
                auto& v = p->SDNs[k];
                add("sdn " + n(v.VarName) + "|" + std::to_string(v.MsgRefId) + "|" + std::to_string(v.Offset) + "|" +
                    std::to_string(v.length) + "|" + std::to_string(v.PointerIndex) + "|" +
                    std::to_string(v.Message_number));
            }
        }
        return out;
    }
};

// Runs a statement and joins the values of one column with "|", in the order the rows arrive. A
// failed statement gives "<failed>" and a result without rows an empty text, so the two can be
// told apart. An open CProjectFile can be passed as well as a plain database.
CString Column(CQorFileDB& db, const CString& statement, LPCWSTR column)
{
    CString out;
    if (!db.SQL(statement))
        return L"<failed>";
    // The separator depends on first and not on out being empty, so empty values keep their place:
    // the rows Y, empty and N give "Y||N".
    for (bool first = true; db.HasData(); db.NextDataSet(), first = false)
        out += (first ? L"" : L"|") + db.GetField(column);
    return out;
}

} // namespace

// The path already holds bytes that are no database, so creating a project has to replace the old
// content instead of trying to open it.
TEST_F(ProjectFileTest, NewFileHasEighteenTablesAndVersionSeven)
{
    CString path = m_Dir.File(L"new.vdp");
    ASSERT_TRUE(WriteAll(path, "not a database"));
    {
        CProjectFile file;
        // The object starts at version 4 before a file is open; creating a file raises it to 7.
        EXPECT_EQ(4, file.m_FileVersion);
        ASSERT_TRUE(file.Open(path, false));
        EXPECT_EQ(7, file.m_FileVersion);
        EXPECT_TRUE(file.m_NewFile);
        // Closed before the same path is opened as a plain database, which then sees what really
        // reached the disk.
        file.Close();
    }
    CQorFileDB db;
    ASSERT_TRUE(db.OpenDB(path, true));
    // The names are compared as one text, so their order counts too: adding, renaming or
    // reordering a table means changing this list.
    EXPECT_EQ(CString(L"tPrivate,tSymbolIndex,tInfo,tPorts,tProperties,tGfx,tBinary,tCode,tUserObjects,tHistory,"
                      L"tConfigModul,tCanMsgs,tCanopenDictionary,tLocalIDs,tWireData,tSAEJ1939Dict,tSAEJ1939Msgs,"
                      L"tSAEJ1939Vars"),
              Tables(db));
    // A result without a separator means a single row: a new file has just the version item among
    // the rows with an ID from 0 up.
    EXPECT_EQ(CString(L"GLOBAL_PROJECT_VERSION"), Column(db, L"select Item from tPrivate where ID >= 0", L"Item"));
    EXPECT_EQ(CString(L"7"), Column(db, L"select Value from tPrivate where ID >= 0", L"Value"));
    CStringArray columns;
    db.GetRowsInTable(&columns, L"tPorts");
    EXPECT_EQ(8, (int)columns.GetSize());
    // Zero means that no statement failed on the way, including those whose result the test does
    // not look at.
    EXPECT_EQ(0, g_nPrompts);
}

// Create mode is the critical case, because it replaces an existing file. A refused name must
// leave notes.txt as it was and must not leave an empty other.doc behind.
TEST_F(ProjectFileTest, ExtensionIsCheckedBeforeTheFileIsTouched)
{
    CString text = m_Dir.File(L"notes.txt");
    ASSERT_TRUE(WriteAll(text, "keep me"));
    CProjectFile file;
    EXPECT_FALSE(file.Open(text, true));
    EXPECT_FALSE(file.Open(text, false));
    EXPECT_EQ(std::string("keep me"), ReadAll(text));
    EXPECT_FALSE(file.Open(m_Dir.File(L"other.doc"), false));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(m_Dir.File(L"other.doc")));
    EXPECT_FALSE(file.Open(m_Dir.File(L"old.exf"), true));
    // Letter case does not count.
    ASSERT_TRUE(file.Open(m_Dir.File(L"Mixed.VdP"), false));
    file.Close();
    // The same object is opened a second time after Close, now on the existing file, so the
    // version 7 has to hold for a reopened file as well.
    EXPECT_TRUE(file.Open(m_Dir.File(L"Mixed.VdP"), true));
    EXPECT_EQ(7, file.m_FileVersion);
}

TEST_F(ProjectFileTest, FullRoundTripFieldByField)
{
    CString path = m_Dir.File(L"full.vdp");
    PROJECT saved;
    saved.Fill();
    {
        CProjectFile file;
        ASSERT_TRUE(file.Open(path, false));
        ASSERT_TRUE(saved.Save(file));
        // No Close: the destructor commits a new file.
    }
    EXPECT_EQ(CString(L"1.0.0.10/0.0.0.0"), saved.info.AppVersion);
    PROJECT loaded;
    CProjectFile file;
    ASSERT_TRUE(file.Open(path, true));
    ASSERT_TRUE(loaded.Load(file));
    EXPECT_EQ(saved.Describe(), loaded.Describe());
    EXPECT_EQ(saved.info.AppVersion, loaded.info.AppVersion);
    EXPECT_EQ(0, loaded.wires[0].RouteCount);
    // 0x1F is 31; the value with $NODEID is no plain number and gives 0.
    EXPECT_EQ(31ull, loaded.canOpen.Dictionary[0]->Elements[0].NumValue);
    EXPECT_EQ(0ull, loaded.canOpen.Dictionary[0]->Elements[1].NumValue);

    // Stored forms: the quote substitute, the symbols' escape on port names.
    EXPECT_EQ(CString(L"O~\u00B4Neil"), Column(file, L"select Value from tPrivate where Item = 'PRO_NAME'", L"Value"));
    EXPECT_EQ(CString(L"Ref~\u00B40"), Column(file, L"select PageRefName from tLocalIDs where SymbolID = 0", L"PageRefName"));
    // Symbol 1 has In and Out negated and Reset not, which gives Y, Y and N. The empty item is a
    // row with no value in this column.
    EXPECT_EQ(CString(L"Y|Y||N"), Column(file, L"select Negated from tPorts where SymbolIndex = 1", L"Negated"));
    EXPECT_EQ(CString(L"05.03.2024 14:07"), Column(file, L"select Value from tPrivate where Item = 'PRO_DATE'", L"Value"));
    // The layout is stored as a hexadecimal text and not as its index: index 0 from Fill becomes
    // 0x4c00.
    EXPECT_EQ(CString(L"0x4c00"), Column(file, L"select Value from tPrivate where Item = 'P_CONF_MEMORY'", L"Value"));
    EXPECT_EQ(CString(L"9223372036854775809"),
              Column(file, L"select Value from tPrivate where Item = 'P_CONF_CONFIGFLAGS'", L"Value"));
    // The J1939 address items are hexadecimal texts padded to a width of their own: 2 becomes
    // 0x02, 0x123 becomes 0x0123 and 0x1ABCD becomes 0x0001ABCD.
    EXPECT_EQ(CString(L"0x02"), Column(file, L"select Value from tPrivate where Item = 'SAE-J1939-Address_IndustryGroup'", L"Value"));
    EXPECT_EQ(CString(L"0x0123"), Column(file, L"select Value from tPrivate where Item = 'SAE-J1939-Address_ManufacturerCode'", L"Value"));
    EXPECT_EQ(CString(L"0x0001ABCD"), Column(file, L"select Value from tPrivate where Item = 'SAE-J1939-Address_IdentifyNumber'", L"Value"));
    EXPECT_EQ(0, g_nPrompts);
}

TEST_F(ProjectFileTest, TextsHoldingTheQuoteSubstituteComeBackUnchanged)
{
    CString path = m_Dir.File(L"substitute.vdp");
    PROJECT saved;
    saved.Fill();
    // The name already holds the two characters that replace a quote in the file. If reading
    // simply turned them back, the text would return as "Motor ' Pump".
    saved.info.Name = L"Motor ~\u00B4 Pump";
    // A tilde before another character and a tilde before a real quote, where the replaced quote
    // brings a second tilde next to the first, plus a tab.
    saved.info.Info = L"a\tb ~{ ~'";
    {
        CProjectFile file;
        ASSERT_TRUE(file.Open(path, false));
        ASSERT_TRUE(saved.Save(file));
    }
    PROJECT loaded;
    CProjectFile file;
    ASSERT_TRUE(file.Open(path, true));
    ASSERT_TRUE(loaded.Load(file));
    EXPECT_EQ(CString(L"Motor ~\u00B4 Pump"), loaded.info.Name);
    EXPECT_EQ(CString(L"a\tb ~{ ~'"), loaded.info.Info);
    EXPECT_EQ(saved.Describe(), loaded.Describe());
}

// Opening and loading must not write anything: the file is compared byte for byte, so even an
// unchanged value written again could show.
TEST_F(ProjectFileTest, OpenedAndClosedFileIsUnchanged)
{
    CString path = m_Dir.File(L"same.vdp");
    PROJECT saved;
    saved.Fill();
    {
        CProjectFile file;
        ASSERT_TRUE(file.Open(path, false));
        ASSERT_TRUE(saved.Save(file));
        file.Close();
    }
    // Read after the block has ended, when the writing object is closed and the file is complete.
    std::string before = ReadAll(path);
    {
        CProjectFile file;
        ASSERT_TRUE(file.Open(path, true));
        PROJECT loaded;
        ASSERT_TRUE(loaded.Load(file));
        file.Close();
    }
    EXPECT_EQ(before, ReadAll(path));
}

TEST_F(ProjectFileTest, SavedTwiceStaysTheSame)
{
    // Load and save again: quotes of CANopen values, pages beyond 100 and
    // the version history come back as they were.
    PROJECT project;
    project.Fill();
    // The text begins and ends with a quote, so a reader that strips enclosing quotes as
    // delimiters would lose them.
    project.canOpen.Dictionary[0]->Elements[0].Value = L"'quoted'";
    project.info.Pages.RemoveAll();
    for (int i = 0; i < 105; ++i)
        project.info.Pages.Add(CStringHelper::Format(L"P%d", i));
    std::string first;
    // The same PROJECT is saved and loaded three times, so Load has to replace the old content: if
    // it appended, the 105 pages would become 210. The description after the first load is the
    // measure for the later two rounds.
    for (int round = 0; round < 3; ++round) {
        CString path = m_Dir.File(CStringHelper::Format(L"round%d.vdp", round));
        {
            CProjectFile file;
            ASSERT_TRUE(file.Open(path, false));
            ASSERT_TRUE(project.Save(file));
        }
        CProjectFile file;
        ASSERT_TRUE(file.Open(path, true));
        ASSERT_TRUE(project.Load(file));
        if (round == 0)
            first = project.Describe();
        else
            EXPECT_EQ(first, project.Describe()) << round;
    }
    EXPECT_EQ(CString(L"'quoted'"), project.canOpen.Dictionary[0]->Elements[0].Value);
    ASSERT_EQ(105, (int)project.info.Pages.GetSize());
    for (int i = 0; i < 105; ++i)
        EXPECT_EQ(CStringHelper::Format(L"P%d", i), project.info.Pages[i]);
    EXPECT_EQ(CString(L"1.0.0.10/0.0.0.0"), project.info.AppVersion);
    // Placed symbols in their stored order.
    EXPECT_EQ(CString(L"Symbol A"), project.symbols[0]->GetName());
    EXPECT_EQ(CString(L"Symbol C"), project.symbols[2]->GetName());
    EXPECT_EQ(102, project.localIds[2]);
}

TEST_F(ProjectFileTest, AppVersionItems)
{
    struct
    {
        const wchar_t* history;
        const wchar_t* current;
        const wchar_t* want;
    } cases[] = {
        {L"", L"2.1.0.5", L"2.1.0.5"},
        {L"2.1.0.5", L"2.2.0.0", L"2.1.0.5/2.2.0.0"},
        {L"2.1.0.5/2.2.0.0", L"2.1.0.5", L"2.1.0.5/2.2.0.0"},
        {L"1.0.0.10", L"1.0.0.1", L"1.0.0.10/1.0.0.1"},
        {L"11.0.0.1", L"1.0.0.1", L"11.0.0.1/1.0.0.1"},
    };
    for (auto& c : cases)
        EXPECT_EQ(CString(c.want), CProjectFile::AppendAppVersion(c.history, c.current)) << CString(c.current).ToNarrow();
}

TEST_F(ProjectFileTest, DefaultsAndSmallRecords)
{
    CProjectFile::PROJECTCONFIG config;
    EXPECT_EQ(2, config.ProgInterface);
    EXPECT_EQ(3, config.EcuBaudCode);
    EXPECT_EQ(254, config.ProgId);
    EXPECT_EQ(1, config.MemoryLayout);
    CProjectFile::CAN_Baudrates rates;
    // An ASSERT, because the loop below reads seven items by index.
    ASSERT_EQ(7, rates.Items.GetSize());
    for (int i = 0; i < 7; ++i) {
        // Rate and prescaler are tied by integer division of 1000: the 100 kBit expected for code
        // 3 belongs to prescaler 9, as 1000 / (9 + 1) = 100.
        EXPECT_EQ(1000 / (rates.Items[i].Prescaler + 1), rates.Items[i].KBit);
        EXPECT_EQ(10, rates.Items[i].Text.GetLength());
    }
    ASSERT_NE(nullptr, rates.FindCode(config.EcuBaudCode));
    EXPECT_EQ(100, rates.FindCode(config.EcuBaudCode)->KBit);
    // An unknown code gives a null pointer, so callers have to check the result before using it.
    EXPECT_EQ(nullptr, rates.FindCode(9));
    CProjectFile::CANOPEN::DICTIONARY_ENTRY entry;
    // Asking an entry for an element it does not have gives a filled element and no error: it
    // carries the wanted sub-index 5, and NumValue has all 32 low bits set (4294967295).
    auto missing = entry.GetElement(5);
    EXPECT_EQ(4294967295ull, missing.NumValue);
    EXPECT_EQ(3, missing.Access);
    EXPECT_EQ(5, missing.SubID);
    CProjectFile::PROJECTINFO info;
    // A project without a date is recognised by the status of Date, so code that shows or stores
    // the date has to ask for the status first.
    EXPECT_NE(COleDateTime::valid, info.Date.GetStatus());
    EXPECT_EQ(CString(L"a~\u00B4b"), CProjectFile::MaskQuotes(L"a'b"));
}

TEST_F(ProjectFileTest, WriteSymbolsChecksListsAndNullEntries)
{
    CString path = m_Dir.File(L"lists.vdp");
    CProjectFile file;
    ASSERT_TRUE(file.Open(path, false));
    CProjectFile::SYMBOLLIST symbols;
    CProjectFile::LOCALIDLIST ids;
    CProjectFile::PLACEMENTLIST places;
    CProjectFile::PORTFLAGLIST flags;
    symbols.Add(nullptr);
    // One symbol stands against three empty lists. Lists of unequal length are refused, since the
    // index is what connects them.
    EXPECT_FALSE(file.WriteSymbols(symbols, ids, places, flags));
    CSymbolContainer b;
    b.SetName(L"B");
    // The null entry stays at index 0, so B is at index 1 and has to get id 2 and X 8. The other
    // values, 1 and 7, belong to the null entry.
    symbols.Add(&b);
    ids.Add(1);
    ids.Add(2);
    CProjectFile::SYMBOLPAGEREF p;
    p.X = 7;
    places.Add(p);
    p.X = 8;
    places.Add(p);
    // A null flag list is accepted in writing; reading gives an empty list in its place and not a
    // null pointer.
    flags.Add(nullptr);
    flags.Add(nullptr);
    ASSERT_TRUE(file.WriteSymbols(symbols, ids, places, flags));
    PROJECT loaded;
    ASSERT_TRUE(file.ReadSymbols(loaded.symbols, loaded.localIds, loaded.placements, loaded.portFlags));
    // The null entry is skipped and leaves no row, yet B keeps the values of its own index and not
    // those of the first one.
    ASSERT_EQ(1, (int)loaded.symbols.GetSize());
    EXPECT_EQ(CString(L"B"), loaded.symbols[0]->GetName());
    EXPECT_EQ(2, loaded.localIds[0]);
    EXPECT_EQ(8, loaded.placements[0].X);
    EXPECT_EQ(0, (int)loaded.portFlags[0]->GetSize());
}

TEST_F(ProjectFileTest, VersionGatesOfOlderFiles)
{
    // What the reader takes from a file depends on its version. The cases show the page assignment
    // at 0 for version 1 and read from version 3, stored sub-indexes, switches and PDO flags from
    // version 6, and J1939 messages from version 7. Where sub-indexes are not read, the elements
    // are numbered 0, 1 in their order.
    struct CASE
    {
        int version;
        int belongsToPage;
        const wchar_t* subIds;   // of the two elements
        bool enabled;
        const wchar_t* pdos;
        int pgns;
    } cases[] = {
        {1, 0, L"0,1", false, L"0,0", 0},
        {3, 1, L"0,1", false, L"0,0", 0},
        // Versions 4 to 6 that carry the columns keep sub-indexes and flags.
        {6, 1, L"7,9", true, L"1,0", 0},
        {7, 1, L"7,9", true, L"1,0", 1},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.version);
        CString name = CStringHelper::Format(L"project_v%d.vdp", c.version);
        CString path = m_Dir.File(name);
        std::string original = ReadAll(Fixture(name));
        ASSERT_FALSE(original.empty());
        // The test works on a copy, so the fixture keeps its content whatever Open does.
        ASSERT_TRUE(WriteAll(path, original));
        PROJECT p;
        {
            CProjectFile file;
            ASSERT_TRUE(file.Open(path, true));
            EXPECT_EQ(c.version, file.m_FileVersion);
            ASSERT_TRUE(p.Load(file));
        }
        // Opening and loading an older file leaves it byte for byte as it was; the upgrade waits
        // for the first save.
        EXPECT_EQ(original, ReadAll(path));
        EXPECT_EQ(CStringHelper::Format(L"O'Neil v%d", c.version), p.info.Name);
        EXPECT_EQ(CString(L"05.03.2024 14:07:00"), CStringHelper::FormDate(p.info.Date, L"DD.MM.YYYY HH:mm:ss"));
        // Loading does not append the version of the running program; that happens in saving.
        EXPECT_EQ(CString(L"1.2.3.4"), p.info.AppVersion);
        ASSERT_EQ(2, (int)p.info.Pages.GetSize());
        EXPECT_EQ(CString(L"Outputs"), p.info.Pages[1]);
        EXPECT_TRUE(p.history.Loaded);
        EXPECT_EQ(32, p.config.ProgId);
        EXPECT_EQ(1, p.config.MemoryLayout);
        EXPECT_EQ(3, p.config.EcuBaudCode);
        EXPECT_EQ(1, (int)p.config.Inputs.GetSize());
        EXPECT_EQ(0, (int)p.config.Outputs.GetSize());
        EXPECT_EQ(1, p.messages.Name.GetSize());
        EXPECT_EQ(100, p.canOpen.HeartbeatTimer);
        ASSERT_EQ(1, p.canOpen.Dictionary.GetSize());
        auto* entry = p.canOpen.Dictionary[0];
        EXPECT_EQ(c.enabled, entry->Enabled);
        ASSERT_EQ(2, entry->Elements.GetSize());
        EXPECT_EQ(CString(c.subIds),
                  CStringHelper::Format(L"%d,%d", entry->Elements[0].SubID, entry->Elements[1].SubID));
        EXPECT_EQ(CString(c.pdos), CStringHelper::Format(L"%d,%d", entry->Elements[0].PDO, entry->Elements[1].PDO));
        EXPECT_EQ(31ull, entry->Elements[0].NumValue);
        ASSERT_EQ(2, (int)p.symbols.GetSize());
        EXPECT_EQ(CString(L"And"), p.symbols[0]->GetName());
        EXPECT_EQ(CString(L"Not"), p.symbols[1]->GetName());
        EXPECT_EQ(CString(L"Out = !In; // it's Not"), p.symbols[1]->GetBodyCode());
        EXPECT_EQ(CString(), p.symbols[1]->GetInitCode());
        EXPECT_EQ(5, p.localIds[0]);
        EXPECT_EQ(6, p.localIds[1]);
        EXPECT_EQ(31, p.placements[1].X);
        EXPECT_EQ(40, p.placements[1].Y);
        EXPECT_EQ(c.belongsToPage, p.placements[1].BelongsToPage);
        ASSERT_EQ(2, (int)p.portFlags[0]->GetSize());
        EXPECT_TRUE(p.portFlags[0]->GetAt(0)->Negated);
        EXPECT_EQ(1, p.portFlags[0]->GetAt(0)->WireInit);
        EXPECT_FALSE(p.portFlags[0]->GetAt(1)->Negated);
        ASSERT_EQ(1, (int)p.wires.GetSize());
        EXPECT_EQ(6, p.wires[0].EndSymbolLID);
        EXPECT_EQ(7, p.j1939.IndustryGroup);
        EXPECT_EQ(0x1ABCDu, p.j1939.IdentifyNumber);
        // An ASSERT, because the block below reads the first PGN. The address items above are
        // expected from the older versions too, the messages just from version 7.
        ASSERT_EQ(c.pgns, p.j1939.PGNs.GetSize());
        if (c.pgns) {
            EXPECT_EQ(0xFEF1u, p.j1939.PGNs[0]->PGN);
            ASSERT_EQ(1, p.j1939.PGNs[0]->SDNs.GetSize());
            EXPECT_EQ(CString(L"Speed"), p.j1939.PGNs[0]->SDNs[0].VarName);
        }
    }
    EXPECT_EQ(0, g_nPrompts);
}

namespace {

// Opens an older project file at path, changes the body code of its second
// symbol and saves it through the sections; the project as it was meant to
// be saved goes to expected.
void UpgradeByOneChange(const CString& path, std::string& expected)
{
    // Nothing is closed explicitly: file is destroyed at the end of the function, so callers look
    // at path after the return. A failing ASSERT leaves this helper alone; the calling test goes
    // on, with expected still empty.
    PROJECT p;
    CProjectFile file;
    ASSERT_TRUE(file.Open(path, true));
    ASSERT_LT(file.m_FileVersion, 7);
    ASSERT_TRUE(p.Load(file));
    p.symbols[1]->SetBodyCode(L"Out = !In; // changed");
    ASSERT_TRUE(p.Save(file));
    // The object changes to version 7 during Save and goes on as an opened file, not as a new one.
    EXPECT_EQ(7, file.m_FileVersion);
    EXPECT_FALSE(file.m_NewFile);
    expected = p.Describe();
}

} // namespace

TEST_F(ProjectFileTest, OlderFileIsUpgradedOnItsFirstSave)
{
    for (int version : {1, 3}) {
        SCOPED_TRACE(version);
        CString name = CStringHelper::Format(L"project_v%d.vdp", version);
        CString path = m_Dir.File(name);
        std::string original = ReadAll(Fixture(name));
        ASSERT_TRUE(WriteAll(path, original));
        std::string expected;
        UpgradeByOneChange(path, expected);
        // The old file stands beside it as the newest numbered backup.
        EXPECT_EQ(original, ReadAll(path + L".bk0"));
        // The names used while upgrading must be gone after success; a leftover would mean that
        // the exchange of the files did not finish.
        EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(path + L".tmp"));
        EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(path + L".tmp.bkp"));

        PROJECT reopened;
        CProjectFile file;
        ASSERT_TRUE(file.Open(path, true));
        EXPECT_EQ(7, file.m_FileVersion);
        ASSERT_TRUE(reopened.Load(file));
        EXPECT_EQ(CString(L"Out = !In; // changed"), reopened.symbols[1]->GetBodyCode());
        // The J1939 rows that the old version did not read are kept.
        ASSERT_EQ(1, reopened.j1939.PGNs.GetSize());
        EXPECT_EQ(0xFEF1u, reopened.j1939.PGNs[0]->PGN);
        ASSERT_EQ(1, reopened.j1939.PGNs[0]->SDNs.GetSize());
        EXPECT_EQ(CString(L"Speed"), reopened.j1939.PGNs[0]->SDNs[0].VarName);
        // expected comes from sections loaded under the old version, which had no PGNs, so the
        // kept one is taken out before comparing. The list holds a plain pointer: the entry is
        // deleted first, then removed so that nothing refers to it any more.
        delete reopened.j1939.PGNs[0];
        reopened.j1939.PGNs.RemoveAll();
        EXPECT_EQ(expected, reopened.Describe());
        file.Close();
    }
    EXPECT_EQ(0, g_nPrompts);
}

// Writes upgraded copies of the older fixtures for the Linux-side check that
// compares them table by table with their originals (failed statements are
// counted, not shown).
class ProjectUpgradeSample : public PromptCountingTest
{
};

TEST_F(ProjectUpgradeSample, Write)
{
    char target[MAX_PATH] = {};
    // The result is 0 if the variable is missing or empty, so an ordinary test run skips this test
    // and writes nothing.
    if (!GetEnvironmentVariableA("KELMIO_UPGRADE_SAMPLE", target, MAX_PATH))
        GTEST_SKIP() << "KELMIO_UPGRADE_SAMPLE not set";
    CString folder(target);
    for (int version : {1, 3}) {
        CString name = CStringHelper::Format(L"project_v%d.vdp", version);
        CString path = folder + L"\\" + name;
        // Results of an earlier run are removed first, so that .bk0 is the backup made in this
        // run. A file that does not exist is no problem, as the result is not looked at.
        DeleteFileW(path);
        DeleteFileW(path + L".bk0");
        ASSERT_TRUE(WriteAll(path, ReadAll(Fixture(name))));
        std::string expected;
        UpgradeByOneChange(path, expected);
    }
    EXPECT_EQ(0, g_nPrompts);
}

TEST_F(ProjectFileTest, DamagedDictionaryAndJ1939Rows)
{
    CString path = m_Dir.File(L"rows.vdp");
    CProjectFile file;
    ASSERT_TRUE(file.Open(path, false));
    // The rows are damaged on purpose and their order matters. Element b0 names entry 2, which
    // does not exist. Variable early comes before the first head row of PGN 5, other names PGN 6
    // without a head row, and PGN 5 has two head rows.
    const wchar_t* rows[] = {
        L"insert into tCanopenDictionary (EntryName, EntryID, ObjectType) values ('A', 1, 0)",
        L"insert into tCanopenDictionary (EntryID, ElementName, Value) values (1, 'a0', '1')",
        L"insert into tCanopenDictionary (EntryID, ElementName, Value) values (2, 'b0', '2')",
        L"insert into tSAEJ1939Dict (PGN, VarName) values (5, 'early')",
        L"insert into tSAEJ1939Dict (PGN, Priority) values (5, 3)",
        L"insert into tSAEJ1939Dict (PGN, VarName) values (6, 'other')",
        L"insert into tSAEJ1939Dict (PGN, Priority) values (5, 4)",
        L"insert into tSAEJ1939Dict (PGN, VarName) values (5, 'second')",
    };
    for (const wchar_t* row : rows)
        ASSERT_TRUE(file.SQL(row)) << CString(row).ToNarrow();
    CProjectFile::CANOPEN canOpen;
    // The element without an entry makes the result false, but what could be read stays: entry 1
    // with its single element.
    EXPECT_FALSE(file.ReadCanOpen(canOpen));
    ASSERT_EQ(1, canOpen.Dictionary.GetSize());
    EXPECT_EQ(1, canOpen.Dictionary[0]->Elements.GetSize());
    PROJECT p;
    // J1939 reading is more tolerant and succeeds. The variables early and other are dropped, the
    // two head rows of PGN 5 become two PGNs, and second goes to the later one, which stands
    // directly before it.
    ASSERT_TRUE(file.ReadJ1939(p.j1939));
    ASSERT_EQ(2, p.j1939.PGNs.GetSize());
    EXPECT_EQ(0, p.j1939.PGNs[0]->SDNs.GetSize());
    ASSERT_EQ(1, p.j1939.PGNs[1]->SDNs.GetSize());
    EXPECT_EQ(CString(L"second"), p.j1939.PGNs[1]->SDNs[0].VarName);
}
