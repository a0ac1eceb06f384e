// The J1939 editor's hand-over on the product's main road: a list accepted
// by the checks, saved in a project file and loaded again, turned into the
// unit's J1939 pages; the pages are written for the decoder on the Linux side
// (testdata/bus/check_j1939_pages.py).
#include "BusTestUtil.h"
#include "CodeGenContext.h"
#include "EcuRecords.h"
#include "J1939Config.h"
#include "J1939TestUtil.h"
#include "ProjectSections.h"
#include "StringHelper.h"

using namespace bustest;

namespace {

using j1939test::PGN;

// What the user enters (the Linux-side check knows the same list):
//   Tx 0x0FEC0, cycle 100, inhibit 10, priority 6: Rpm 0..15 (SDN 1), Gear 16..19 (SDN 2)
//   Tx 0x0FEF1, cycle 50, priority 3: Speed 8..23 (SDN 5), a gap before it
//   Rx 0x18FEE, cycle 0, priority 7: Temp 0..7 (SDN 9), Oil 32..39 (SDN 10)
void Enter(CNoxArray<PGN*>& list)
{
    struct VAR
    {
        const wchar_t* name;
        int offset, length, number;
    };
    struct DEF
    {
        DWORD pgn;
        bool tx;
        int cycle, inhibit, priority;
        std::vector<VAR> vars;
    } defs[] = {
        {0x0FEC0, true, 100, 10, 6, {{L"Rpm", 0, 16, 1}, {L"Gear", 16, 4, 2}}},
        {0x0FEF1, true, 50, 0, 3, {{L"Speed", 8, 16, 5}}},
        {0x18FEE, false, 0, 0, 7, {{L"Temp", 0, 8, 9}, {L"Oil", 32, 8, 10}}},
    };
    // Groups are added in table order, and the test relies on it: index 2 is the Rx group.
    for (const DEF& d : defs) {
        PGN* p = j1939test::Pgn(d.pgn, d.tx, {}, d.cycle, d.priority);
        // The helper takes no inhibit time, so it is set on the finished record.
        p->Inhibit_time = (WORD)d.inhibit;
        for (const VAR& v : d.vars)
            p->SDNs.Add(j1939test::Sdn(v.name, v.offset, v.length, v.number));
        list.Add(p);
    }
}

// Runs the whole way from entered values to finished pages and keeps the results for the tests.
// The context holds a pointer into the loaded project, so both live in the same object; the
// destructor frees the two page buffers.
struct J1939ROAD
{
    CProjectSections loaded;
    CProjectFile::CODEGEN_CONTEXT context;
    DATAPAGE pages[2];
    std::vector<CString> alerts;
    ~J1939ROAD()
    {
        pages[0].Free();
        pages[1].Free();
    }
    // The ASSERT macros only leave this method, not the test that called it. Callers must check
    // HasFatalFailure() before they touch the loaded project or the pages.
    void Run(const TempDir& dir)
    {
        CProjectSections project;
        project.config.CanProtocol = 2;
        project.config.ProgId = 0x21;
        project.config.EcuBaudCode = 3;
        CProjectFile::SAEJ1939 work;
        // The values go in as the text a user would type into the rows, so the parsing is tested
        // too.
        CJ1939Config::ReadNameValue(work, CJ1939Config::ROW_IDENTITY, L"12345");
        CJ1939Config::ReadNameValue(work, CJ1939Config::ROW_MANUFACTURER, L"7FF");
        CJ1939Config::ReadNameValue(work, CJ1939Config::ROW_INDUSTRY_GROUP, L"12");
        CJ1939Config::ReadNameValue(work, CJ1939Config::ROW_START_ADDRESS, L"80");
        CJ1939Config::ReadNameValue(work, CJ1939Config::ROW_ADDRESS_CLAIMING, L"", true);
        CNoxArray<PGN*> staging;
        Enter(staging);
        CJ1939Config config;
        CString message;
        bool changed = false;
        ASSERT_TRUE(config.Apply(project.j1939, work, staging, message, changed)) << Narrow(message);
        EXPECT_TRUE(changed);
        // Saving and loading use separate file and project objects, so nothing in the loaded
        // project can be left over from memory. The first file is closed before the path is opened
        // again.
        const CString path = dir.File(L"j1939.vdp");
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
        context.m_Alert = [this](const CString& line) { alerts.push_back(line); };
        // The J1939 block reaches the generator through this pointer, while the other blocks are
        // passed as arguments, so it must be set before the call.
        context.m_pJ1939 = &loaded.j1939;
        ASSERT_TRUE(context.GenerateCanConfig(&loaded.config, &loaded.canOpen, &loaded.messages, pages));
        ASSERT_NE(nullptr, pages[0].pBuffer);
        ASSERT_NE(nullptr, pages[1].pBuffer);
    }
};

std::string Bytes(const DATAPAGE& page)
{
    // The size is passed explicitly because a page is binary, and a zero byte would otherwise cut
    // the string short.
    return std::string((const char*)page.pBuffer, (size_t)page.nSize);
}

} // namespace

TEST(J1939MainRoad, AcceptedListSurvivesTheProjectFileAndFitsThePages)
{
    TempDir dir;
    J1939ROAD road;
    road.Run(dir);
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(road.alerts.empty());
    ASSERT_EQ(3, road.loaded.j1939.PGNs.GetSize());
    // The row was given "12". The block holds 2, which is the low three bits of 0x12.
    EXPECT_EQ(2, road.loaded.j1939.IndustryGroup);
    EXPECT_EQ(0x80, road.loaded.j1939.StartAddress);
    // Oil is the fifth variable over all groups (Rpm 0, Gear 1, Speed 2, Temp 3, Oil 4), so its
    // running number is 4. MsgRefId 2 is the position of its group in the list.
    EXPECT_EQ(4, road.loaded.j1939.PGNs[2]->SDNs[1].PointerIndex);
    EXPECT_EQ(2, road.loaded.j1939.PGNs[2]->SDNs[1].MsgRefId);
}

TEST(J1939MainRoadSample, Write)
{
    char target[MAX_PATH] = {};
    // Without the variable there is no folder to write to, so the test is skipped and does not
    // fail.
    if (!GetEnvironmentVariableA("KELMIO_CANMSG_SAMPLE", target, MAX_PATH))
        GTEST_SKIP() << "KELMIO_CANMSG_SAMPLE not set";
    TempDir dir;
    J1939ROAD road;
    road.Run(dir);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(road.alerts.empty());
    ASSERT_TRUE(coretest::WriteAll(CString(target) + L"\\j1939_editor.page0", Bytes(road.pages[0])));
    ASSERT_TRUE(coretest::WriteAll(CString(target) + L"\\j1939_editor.page1", Bytes(road.pages[1])));
}
