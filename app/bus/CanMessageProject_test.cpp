// The editor's rows on the product's main road: entered into the working
// lists, stored, saved in a project file and loaded again, then turned into
// the unit's standard CAN page and the generated C by the code generator.
// The page and the C are written for the checks on the Linux side
// (testdata/bus/check_canmsg_page.py, the host compiler).
#include "BusTestUtil.h"
#include "CanMessageList.h"
#include "CodeGenContext.h"
#include "EcuRecords.h"
#include "ProjectSections.h"
#include "StringHelper.h"
#include "SymbolContainer.h"

using namespace bustest;

namespace {

typedef CCanMessageList::CANMSG PROJECT_MSG;

PROJECT_MSG ProjectMessage(bool tx, DWORD id, DWORD cycle, DWORD length, bool extended)
{
    PROJECT_MSG m;
    m.Tx = tx;
    m.ID = id;
    m.CycleTime = cycle;
    m.Length = length;
    m.Extended = extended;
    return m;
}

void Variable(CCanMessageList& list, bool tx, DWORD id, int typeSelection, int offset, LPCWSTR name)
{
    int v = list.NewVariable(tx, id);
    ASSERT_GE(v, 0);
    list.SetComboSelection(v, 1, typeSelection);
    list.SetComboSelection(v, 2, offset);
    ASSERT_TRUE(list.RenameVariable(v, name));
}

// What the user enters (the Linux-side check knows the same list):
//   Tx 0x10, 4 bytes, 50 ms: Rpm char at bit 8
//   Tx 0x20, 8 bytes, 100 ms: no variables
//   Tx 0x123 extended, 8 bytes, 10 ms: Lamp bool at bit 3
//   Rx 0x300: Temp int at bit 0, Door Flex 4 bits at bit 16
//   Rx 0x18FF0001 extended: Gear char at bit 0
void Enter(CCanMessageList& list)
{
    ASSERT_TRUE(list.AddMessage(ProjectMessage(true, 0x10, 50, 4, false)));
    ASSERT_TRUE(list.AddMessage(ProjectMessage(true, 0x20, 100, 8, false)));
    ASSERT_TRUE(list.AddMessage(ProjectMessage(true, 0x123, 10, 8, true)));
    ASSERT_TRUE(list.AddMessage(ProjectMessage(false, 0x300, 0, 8, false)));
    ASSERT_TRUE(list.AddMessage(ProjectMessage(false, 0x18FF0001, 0, 8, true)));
    Variable(list, true, 0x10, 1, 8, L"Rpm");
    Variable(list, true, 0x123, 0, 3, L"Lamp");
    Variable(list, false, 0x300, 2, 0, L"Temp");
    Variable(list, false, 0x300, 6, 16, L"Door");
    Variable(list, false, 0x18FF0001, 1, 0, L"Gear");
}

// A placed CAN symbol as the sheet holds it.
void PlaceCanSymbol(CProjectSections& project, int localId, bool rx, LPCWSTR id, int startBit, LPCWSTR body)
{
    CSymbolContainer* s = new CSymbolContainer();
    s->SetName(rx ? L"CanRx" : L"CanTx");
    if (rx)
        s->AddOutputPort(L"Out", 2);
    else
        s->AddInputPort(L"In", 2);
    s->SetBodyCode(body);
    struct
    {
        LPCWSTR name;
        int type, value;
        LPCWSTR text, desc;
    } properties[] = {
        {L"INTERN", 1, 1, L"", L"CAN_MSG"},
        {L"ID", 0, 0, id, L""},
        {L"Startbit", 2, startBit, L"", L""},
        {L"Direction", 0, 0, rx ? L"Rx" : L"Tx", L""},
    };
    for (const auto& p : properties) {
        CSymbolContainer::PROPERTY& property = s->AddProperty();
        property.Name = p.name;
        property.Type = p.type;
        property.Value = p.value;
        property.Static = true;
        property.TextValue = p.text;
        property.Desc = p.desc;
    }
    project.symbols.Add(s);
    project.localIds.Add(localId);
    project.placements.Add(CProjectFile::SYMBOLPAGEREF());
    project.portFlags.Add(new CProjectFile::PORTNEGATIONS());
}

std::string Bytes(const DATAPAGE& page)
{
    return page.pBuffer ? std::string((const char*)page.pBuffer, (size_t)page.nSize) : std::string();
}

struct MAINROAD
{
    CProjectSections loaded;
    CProjectFile::CODEGEN_CONTEXT context;
    DATAPAGE pages[2];
    CString source;
    std::vector<CString> alerts;
    ~MAINROAD()
    {
        pages[0].Free();
        pages[1].Free();
    }

    void Run(const TempDir& dir)
    {
        CProjectSections project;
        project.config.CanProtocol = 0;
        project.config.ProgId = 0x21;
        project.config.EcuBaudCode = 3;
        CCanMessageList list;
        Enter(list);
        CString message;
        ASSERT_TRUE(list.Validate(message)) << Narrow(message);
        EXPECT_FALSE(list.CheckAndStore(project.messages));
        PlaceCanSymbol(project, 1001, false, L"0x123", 3, L"_iaTxVarValue_os[0] = In;");
        PlaceCanSymbol(project, 1002, true, L"0x300", 16, L"Out = os_iaRxVarValue[0];");
        const CString path = dir.File(L"canmsg.vdp");
        {
            CProjectFile file;
            ASSERT_TRUE(file.Open(path, false));
            ASSERT_TRUE(project.Save(file));
            file.Close();
        }
        {
            CProjectFile file;
            ASSERT_TRUE(file.Open(path, true));
            ASSERT_TRUE(loaded.Load(file));
            file.Close();
        }
        CProjectFile::CODEGEN_CONTEXT::SYMBOLINFOLIST records;
        for (INT_PTR i = 0; i < loaded.symbols.GetSize(); ++i) {
            CProjectFile::SYMBOLINFO record;
            record.symbol = loaded.symbols[i];
            record.LocalID = loaded.localIds[i];
            record.placement = &loaded.placements[i];
            record.portFlags = loaded.portFlags[i];
            records.Add(record);
        }
        context.m_Alert = [this](const CString& line) { alerts.push_back(line); };
        ASSERT_TRUE(context.GenerateLogicCode(&loaded.config, &loaded.j1939, &records, &loaded.messages,
                                              &loaded.canOpen, &loaded.wires, source));
        // The messages sent are those placed symbols use: the symbols' and
        // the one of a control symbol for 0x10 and 0x20.
        context.m_CanIds.Add(0x10);
        context.m_CanIds.Add(0x20);
        ASSERT_TRUE(context.GenerateCanConfig(&loaded.config, &loaded.canOpen, &loaded.messages, pages));
        ASSERT_NE(nullptr, pages[0].pBuffer);
    }
};

int Word(const DATAPAGE& page, int offset)
{
    const BYTE* b = page.pBuffer + offset;
    return b[0] | (b[1] << 8);
}

} // namespace

TEST(CanMessageMainRoad, StoredRowsSurviveTheProjectFileAndReachThePage)
{
    TempDir dir;
    MAINROAD road;
    road.Run(dir);
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(road.alerts.empty());
    // The editor opens the saved project with the messages entered.
    CCanMessageList again;
    again.LoadFromProject(road.loaded.messages);
    ASSERT_EQ(3, again.m_TxMessages.GetSize());
    EXPECT_EQ(0x20u, again.m_TxMessages[1].ID);
    EXPECT_EQ(1, again.m_TxMessages[2].Extended);
    // Received messages come from their variables, the last one's first.
    ASSERT_EQ(2, again.m_RxMessages.GetSize());
    EXPECT_EQ(0x18FF0001u, again.m_RxMessages[0].ID);
    EXPECT_EQ(1, again.m_RxMessages[0].Extended);
    EXPECT_EQ(5, again.m_Vars.GetSize());
    // Transmitted messages at 0x300 (identifier, high word, info): the
    // extended one marked in bit 31.
    EXPECT_EQ(0x0010, Word(road.pages[0], 0x300));
    EXPECT_EQ(0x4032, Word(road.pages[0], 0x308));
    EXPECT_EQ(0x8064, Word(road.pages[0], 0x308 + 12));
    EXPECT_EQ(0x0123, Word(road.pages[0], 0x300 + 24));
    EXPECT_EQ(0x8000, Word(road.pages[0], 0x304 + 24));
    // The placed symbols read their variables' positions.
    EXPECT_NE(-1, road.source.Find(L"_iaTxVarValue_os[1]"));
    EXPECT_NE(-1, road.source.Find(L"os_iaRxVarValue[1]"));
}

// The page and the C for the Linux side.
TEST(CanMessageMainRoadSample, Write)
{
    char target[MAX_PATH] = {};
    if (!GetEnvironmentVariableA("KELMIO_CANMSG_SAMPLE", target, MAX_PATH))
        GTEST_SKIP() << "KELMIO_CANMSG_SAMPLE not set";
    TempDir dir;
    MAINROAD road;
    road.Run(dir);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(coretest::WriteAll(CString(target) + L"\\canmsg_editor.page0", Bytes(road.pages[0])));
    ASSERT_TRUE(coretest::WriteAll(CString(target) + L"\\canmsg_editor.c", road.source.ToNarrow(CP_UTF8)));
}
