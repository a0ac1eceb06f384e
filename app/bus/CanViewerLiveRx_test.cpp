// The CAN monitor's receive view on a running bus (sim/canbus), python-can
// sending from the Linux side (app/bus/canmon_live.py rx): a few frames the
// view is checked against, then a burst and a paced run over five
// identifiers with a tracked variable on a sixth; the driver compares the
// counts written here with what it sent.
#include "CanViewerTestUtil.h"
#include "StringHelper.h"
#include <stdio.h>

using namespace cantest;
using canview::CCanViewer;
typedef CCanComunication CC;

namespace {

const DWORD CHECKED_ID = 0x7F0; // the monitor has checked the first frames
const DWORD TRACK_ID = 0x186;

} // namespace

TEST(LiveCanMonitorRx, ReceivesWhatPythonCanSends)
{
    KELMIO_REQUIRE_CANMON_BUS();
    FakeHost host;
    host.vars = {Var(L"Schalter", 0x181, 0, 1, true), Var(L"Drehzahl", 0x181, 8, 16, true),
                 Var(L"Weit", 0x800, 0, 8, true),     Var(L"Spur", TRACK_ID, 0, 16, true),
                 Var(L"Soll16", 0x201, 0, 16, false), Var(L"Soll8", 0x201, 16, 8, false),
                 Var(L"Modus3", 0x202, 0, 3, false),  Var(L"Freigabe", 0x202, 3, 1, false)};
    for (DWORD id = 0x182; id <= 0x185; ++id)
        host.vars.push_back(Var(L"Wert", id, 0, 16, true));
    host.vars.push_back(Var(L"Weg64", 0x187, 0, 64, true));
    CCanViewer viewer(&host);
    CC can(devtest::BinDir() + L"\\CADLL");
    host.can = &can;
    ASSERT_TRUE(viewer.CreateViewer(nullptr));
    viewer.EnableCyclicSend(true);
    viewer.ShowWindow(SW_SHOW);

    // Before any frame: the unit's answer line ProgID + 0x580 and the Tx
    // variables' initial texts by their widths.
    bool answer = false;
    for (int i = 0; i < viewer.m_ShownRxIds.GetSize(); ++i)
        answer = answer || viewer.m_ShownRxIds[i] == 0x585;
    EXPECT_TRUE(answer) << "ProgID 5 + 0x580";
    CListGrid& tx = viewer.TxVarGrid();
    EXPECT_EQ(CString(L"0x0000"), Cell(tx, 1, VarLine(tx, L"Soll16")));
    EXPECT_EQ(CString(L"0x00"), Cell(tx, 1, VarLine(tx, L"Soll8")));
    EXPECT_EQ(CString(L"0x0"), Cell(tx, 1, VarLine(tx, L"Modus3")));
    EXPECT_EQ(CString(L"  false"), Cell(tx, 1, VarLine(tx, L"Freigabe")));
    CListGrid& rx = viewer.RxVarGrid();
    viewer.OnRxVarDoubleClick(0, VarLine(rx, L"Spur"));
    ASSERT_TRUE(viewer.GetTrackedVar() != nullptr);

    can.SetReceiverCallback(&CCanViewer::ReceiveCallback, &viewer);
    ASSERT_TRUE(can.Open(CC::PCAN_USB)) << Narrow(can.GetLastErrorText(false));
    CC::CanMessage ready = devtest::MakeFrame(READY_ID, false, {1});
    ASSERT_TRUE(can.Send(ready));

    // First frames: 0x181 with 11h 22h 33h, 0x800 (extended at the bus
    // server), the candidates 0x301 to 0x303. After the monitor's
    // CHECKED_ID the peer sends 0x301 to 0x303 again (04h), the burst and
    // the paced run, and before its end frame 0x301 to 0x303 once more (05h).
    ASSERT_TRUE(PumpUntil(
        [&] { return viewer.m_ExtraRxCandidates.GetSize() >= 3 && RxLineOf(viewer, L"0x00000800") > 0; }, 30000))
        << "the first frames did not arrive";
    PumpFor(200);
    int line = RxLineOf(viewer, L"0x181");
    ASSERT_GT(line, 0);
    EXPECT_EQ(CString(L"0x11 0x22 0x33 "), Cell(viewer.RxGrid(), 3, line));
    EXPECT_EQ(CString(L"3"), Cell(viewer.RxGrid(), 1, line));
    EXPECT_EQ(CString(L"0x3322"), Cell(rx, 1, VarLine(rx, L"Drehzahl")));
    EXPECT_EQ(CString(L"true"), Cell(rx, 1, VarLine(rx, L"Schalter")));
    int ext = RxLineOf(viewer, L"0x00000800");
    EXPECT_TRUE(viewer.RxGrid().GetCheckboxCheck(2, ext));
    EXPECT_EQ(CString(L"3\nweitere Rx"), viewer.Frame().GetMenu()->GetItemText(CCanViewer::ID_EXTRA_RX));
    // 0x301 and 0x303 taken into the view; 0x301 removed again by its click.
    host.extraChoice = {0, 2};
    viewer.SelectExtraRxMessages();
    ASSERT_EQ(3, host.lastExtraItems.GetSize());
    EXPECT_EQ(CString(L"0x301"), host.lastExtraItems[0]);
    EXPECT_EQ(CString(L"1\nweitere Rx"), viewer.Frame().GetMenu()->GetItemText(CCanViewer::ID_EXTRA_RX));
    CC::CanMessage checked = devtest::MakeFrame(CHECKED_ID, false, {1});
    ASSERT_TRUE(can.Send(checked));
    ASSERT_TRUE(PumpUntil([&] { return RxLineOf(viewer, L"0x301") > 0 && RxLineOf(viewer, L"0x303") > 0; }, 30000));
    LISTGRID_BUTTONEVENT click;
    click.grid = &viewer.RxGrid();
    click.x = 6;
    click.y = RxLineOf(viewer, L"0x301");
    viewer.SendMessage(WM_LISTGRID_LBUTTONDOWN, 0, (LPARAM)&click);
    EXPECT_LT(RxLineOf(viewer, L"0x301"), 0);

    // The burst and the paced run; the peer's end frame comes after them.
    ASSERT_TRUE(PumpUntil([&] { return IsCandidate(viewer, END_ID); }, 240000)) << "no end frame from the peer";
    EXPECT_LT(RxLineOf(viewer, L"0x301"), 0) << "a removed line stays away";
    EXPECT_LT(RxLineOf(viewer, L"0x302"), 0) << "not chosen";
    EXPECT_EQ(CString(L"0x05 "), Cell(viewer.RxGrid(), 3, RxLineOf(viewer, L"0x303")));
    // One tracking sample per frame of the tracked variable: 0 to 499.
    const std::vector<WORD>& samples = viewer.TrackingSamples();
    ASSERT_EQ(500u, samples.size());
    for (WORD k = 0; k < 500; ++k)
        ASSERT_EQ(k, samples[k]) << "sample " << k;
    // Decimal for all variables, the last value of 0x181 shown so.
    int word = VarLine(rx, L"Drehzahl");
    const CString hexText = Cell(rx, 1, word);
    viewer.OnToggleAllHexDec();
    CString decimal;
    decimal.Format(L"%u", (unsigned)wcstoul(hexText.GetString() + 2, nullptr, 16));
    EXPECT_EQ(decimal, Cell(rx, 1, word)) << Narrow(hexText);
    EXPECT_EQ(CString(L"0"), Cell(tx, 1, VarLine(tx, L"Soll16")));

    // A 64-bit variable and a frame of length 9, as an adapter may report
    // it, fed to the view directly.
    canview::CCanBatch batch;
    CC::CanMessage wide = Frame(0x187, {0x78, 0x56, 0x34, 0x12, 0xFF, 0xFF, 0xFF, 0xFF}, 1);
    wide.Length = 9;
    batch.Frames.push_back(wide);
    batch.Counts.push_back(1);
    viewer.UpdateView(batch);
    EXPECT_EQ(CString(L"8"), Cell(viewer.RxGrid(), 1, RxLineOf(viewer, L"0x187")));
    EXPECT_EQ(CString(L"305419896"), Cell(rx, 1, VarLine(rx, L"Weg64"))) << "decimal, the low 32 bits";

    FILE* f = _wfopen(OutDir() + L"\\rx_counts.txt", L"wb");
    ASSERT_TRUE(f != nullptr);
    for (int i = 0; i < viewer.m_RxMessages.GetSize(); ++i)
        fprintf(f, "%X %u\n", (unsigned)viewer.m_RxMessages[i].Id, (unsigned)viewer.m_RxMessages[i].Count);
    fclose(f);
    can.EnableCallback(false);
    can.Close();
}

namespace {

// Counts what the monitor reports as dropped.
class DropCountingHost : public FakeHost
{
public:
    long long dropped = 0;
    int portions = 0;
    void BatchesProcessed(int n) override
    {
        dropped += n;
        ++portions;
    }
};

} // namespace

// python-can sends at the pace of a full 1 Mbit/s bus over five identifiers
// with the export files on (canmon_live.py export): every file must hold
// exactly the frames of its identifier in the order sent, and the tracked
// variable one sample per frame; the driver compares what is written here
// with what it sent.
TEST(LiveCanMonitorExport, EveryFrameInItsFileAndOneSampleEach)
{
    KELMIO_REQUIRE_CANMON_BUS();
    DropCountingHost host;
    host.exportOn = true;
    host.workPath = OutDir();
    for (DWORD id = 0x181; id <= 0x185; ++id)
        host.vars.push_back(Var(CStringHelper::Format(L"Wert%X", (unsigned)id).GetString(), id, 0, 16, true));
    CCanViewer viewer(&host);
    CC can(devtest::BinDir() + L"\\CADLL");
    host.can = &can;
    ASSERT_TRUE(viewer.CreateViewer(nullptr));
    viewer.EnableCyclicSend(true);
    viewer.ShowWindow(SW_SHOW);
    CListGrid& rx = viewer.RxVarGrid();
    int tracked = VarLine(rx, L"Wert181");
    ASSERT_GT(tracked, 0);
    viewer.OnRxVarDoubleClick(0, tracked);
    ASSERT_TRUE(viewer.GetTrackedVar() != nullptr);
    const DWORD trackedId = viewer.GetTrackedVar()->MsgId;

    can.SetReceiverCallback(&CCanViewer::ReceiveCallback, &viewer);
    ASSERT_TRUE(can.Open(CC::PCAN_USB)) << Narrow(can.GetLastErrorText(false));
    CC::CanMessage ready = devtest::MakeFrame(READY_ID, false, {1});
    ASSERT_TRUE(can.Send(ready));
    ASSERT_TRUE(PumpUntil([&] { return IsCandidate(viewer, END_ID); }, 240000)) << "no end frame from the peer";
    PumpFor(200);

    EXPECT_EQ(0, host.dropped) << "nothing dropped, so no banner";
    EXPECT_GT(host.portions, 0);
    EXPECT_EQ(5u, viewer.ExportFiles().size());
    FILE* f = _wfopen(OutDir() + L"\\export_result.txt", L"wb");
    ASSERT_TRUE(f != nullptr);
    fprintf(f, "tracked %X\n", (unsigned)trackedId);
    for (int i = 0; i < viewer.m_RxMessages.GetSize(); ++i)
        fprintf(f, "count %X %u\n", (unsigned)viewer.m_RxMessages[i].Id, (unsigned)viewer.m_RxMessages[i].Count);
    for (const CString& file : viewer.ExportFiles())
        fprintf(f, "file %s\n", Narrow(file).c_str());
    for (WORD sample : viewer.TrackingSamples())
        fprintf(f, "sample %u\n", (unsigned)sample);
    fclose(f);
    can.EnableCallback(false);
    can.Close();
}
