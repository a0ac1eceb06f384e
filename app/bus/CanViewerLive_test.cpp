// The CAN monitor on a running bus (sim/canbus), python-can sending from the
// Linux side (app/bus/canmon_live.py). The suites whose names begin with
// "Live" run only inside that driver, which hands over the bus address in
// KELMIO_CANBUS and a folder for the results in KELMIO_CANMON_OUT.
#include "CanViewerTestUtil.h"
#include <stdio.h>

using namespace cantest;
using canview::CCanViewer;
typedef CCanComunication CC;

namespace {

// The monitor on the first stand-in adapter library, its receive callback
// handing frames to the monitor's queue.
struct LiveMonitor
{
    FakeHost host;
    CCanViewer viewer{&host};
    CC can{devtest::BinDir() + L"\\CADLL"};
    bool Start()
    {
        for (DWORD id = 0x181; id <= 0x185; ++id)
            host.vars.push_back(Var(L"Wert", id, 0, 16, true));
        if (!viewer.CreateViewer(nullptr))
            return false;
        viewer.EnableCyclicSend(true);
        viewer.ShowWindow(SW_SHOW);
        // the callback before opening: opening starts the receive thread
        can.SetReceiverCallback(&CCanViewer::ReceiveCallback, &viewer);
        if (!can.Open(CC::PCAN_USB))
            return false;
        CC::CanMessage ready = devtest::MakeFrame(READY_ID, false, {1});
        return can.Send(ready);
    }
    // Pumps until the peer's end frame has arrived and every frame before
    // it is through the queue.
    bool WaitForEnd(DWORD timeoutMs)
    {
        return PumpUntil([&] { return IsCandidate(viewer, END_ID); }, timeoutMs);
    }
    void WriteCounts(const CString& path)
    {
        FILE* f = _wfopen(path, L"wb");
        if (!f)
            return;
        for (int i = 0; i < viewer.m_RxMessages.GetSize(); ++i)
            fprintf(f, "%X %u\n", (unsigned)viewer.m_RxMessages[i].Id, (unsigned)viewer.m_RxMessages[i].Count);
        fclose(f);
    }
    ~LiveMonitor()
    {
        can.EnableCallback(false);
        can.Close();
    }
};

} // namespace

// python-can sends 10,000 frames over five identifiers as fast as it can,
// then 30 s at the pace of a 1 Mbit/s bus; the driver compares the counts
// and the saved log with what it sent.
TEST(LiveCanMonitor, FullSpeedNoFrameLost)
{
    KELMIO_REQUIRE_CANMON_BUS();
    LiveMonitor m;
    ASSERT_TRUE(m.Start()) << m.can.GetLastErrorText(false).ToNarrow();
    ASSERT_TRUE(m.WaitForEnd(240000)) << "no end frame from the peer";
    m.WriteCounts(OutDir() + L"\\counts.txt");
    ASSERT_TRUE(m.viewer.SaveLogTo(OutDir() + L"\\full_log.txt"));
    EXPECT_EQ(5, m.viewer.m_RxMessages.GetSize());
}

// The same traffic while the window resets, resizes and saves its log in a
// loop; every saved log must be well formed (checked by the driver).
TEST(LiveCanMonitor, StressResetResizeSave)
{
    KELMIO_REQUIRE_CANMON_BUS();
    LiveMonitor m;
    ASSERT_TRUE(m.Start()) << m.can.GetLastErrorText(false).ToNarrow();
    CRect r;
    m.viewer.GetWindowRect(&r);
    int round = 0;
    bool ended = false;
    DWORD start = GetTickCount();
    while (!ended && GetTickCount() - start < 120000) {
        PumpFor(20);
        ended = IsCandidate(m.viewer, END_ID);
        switch (round % 3) {
        case 0:
            m.viewer.ResetContent();
            break;
        case 1:
            m.viewer.SetWindowPos(nullptr, 0, 0, r.Width() + (round % 7) * 30, r.Height() + (round % 5) * 20,
                                  SWP_NOMOVE | SWP_NOZORDER);
            break;
        default: {
            CString path;
            path.Format(L"%s\\stress_log_%d.txt", (LPCTSTR)OutDir(), (round / 3) % 20);
            EXPECT_TRUE(m.viewer.SaveLogTo(path));
        }
        }
        ++round;
    }
    EXPECT_TRUE(ended) << "no end frame from the peer";
    EXPECT_GE(round, 9) << "each of the three steps at least three times";
}

namespace {

void SetTxCell(CCanViewer& v, DWORD id, int column, const wchar_t* text)
{
    CString idText = canview::IdText(id, id > 0x7FF);
    for (int y = 1; y < v.TxGrid().GetRows(); ++y) {
        if (Cell(v.TxGrid(), 0, y) == idText) {
            v.TxGrid().SetCellText(column, y, text);
            if (column == 3)
                v.OnTxDataEdited(3, y);
            return;
        }
    }
    ADD_FAILURE() << "no Tx line " << id;
}

void PressSend(CCanViewer& v, DWORD id)
{
    CString idText = canview::IdText(id, id > 0x7FF);
    for (int y = 1; y < v.TxGrid().GetRows(); ++y)
        if (Cell(v.TxGrid(), 0, y) == idText)
            return v.OnSendButton(y);
    ADD_FAILURE() << "no Tx line " << id;
}

CString TxCell(CCanViewer& v, DWORD id, int column)
{
    CString idText = canview::IdText(id, id > 0x7FF);
    for (int y = 1; y < v.TxGrid().GetRows(); ++y)
        if (Cell(v.TxGrid(), 0, y) == idText)
            return Cell(v.TxGrid(), column, y);
    return CString();
}

DWORD TxCount(CCanViewer& v, DWORD id)
{
    for (int i = 0; i < v.m_TxMessages.GetSize(); ++i)
        if (v.m_TxMessages[i].Id == id)
            return v.m_TxMessages[i].Count;
    return 0;
}

} // namespace

// The transmit list on the bus, python-can receiving (canmon_live.py tx):
// single frames with edited data and variables, one line every 100 ms for
// 10 s, five lines every 10 ms, and nothing after Stop or closing. The
// driver compares what arrived with the counts written here.
TEST(LiveCanMonitorTx, SendsOnceCyclicallyAndStops)
{
    KELMIO_REQUIRE_CANMON_BUS();
    FakeHost host;
    host.vars = {Var(L"A", 0x201, 0, 8, false),     Var(L"Nibble", 0x202, 4, 4, false),
                 Var(L"Licht", 0x202, 9, 1, false), Var(L"Weit", 0x800, 0, 8, false),
                 Var(L"Takt", 0x210, 0, 8, false)};
    for (DWORD id = 0x220; id <= 0x224; ++id)
        host.vars.push_back(Var(L"Schnell", id, 0, 8, false));
    CCanViewer viewer(&host);
    CC can(devtest::BinDir() + L"\\CADLL");
    host.can = &can;
    ASSERT_TRUE(viewer.CreateViewer(nullptr));
    viewer.EnableCyclicSend(true);
    viewer.ShowWindow(SW_SHOW);
    ASSERT_TRUE(can.Open(CC::PCAN_USB)) << can.GetLastErrorText(false).ToNarrow();
    auto marker = [&](DWORD id) {
        CC::CanMessage m = devtest::MakeFrame(id, false, {1});
        EXPECT_TRUE(can.Send(m));
    };
    marker(READY_ID);
    PumpFor(500);

    // single frames
    SetTxCell(viewer, 0x201, 4, L"");
    SetTxCell(viewer, 0x201, 3, L"1 2 0x3");
    PressSend(viewer, 0x201);
    SetTxCell(viewer, 0x201, 3, L"256 7");
    PressSend(viewer, 0x201);
    EXPECT_EQ(2u, TxCount(viewer, 0x201));
    SetTxCell(viewer, 0x202, 4, L"");
    SetTxCell(viewer, 0x202, 3, L"0x05 0xA8");
    {
        CListGrid& g = viewer.TxVarGrid();
        for (int y = 1; y < g.GetRows(); ++y) {
            if (Cell(g, 0, y) == L"Nibble") {
                g.SetCellText(1, y, L"0x1F");
                viewer.OnTxVarEdited(1, y);
                EXPECT_EQ(CString(L"0x000F"), Cell(g, 1, y));
            } else if (Cell(g, 0, y) == L"Licht") {
                g.SetCurSel(1, y, 1);
                viewer.OnTxVarChoice(1, y, 1);
            }
        }
    }
    PressSend(viewer, 0x202);
    SetTxCell(viewer, 0x800, 4, L"");
    PressSend(viewer, 0x800);
    EXPECT_EQ(1u, TxCount(viewer, 0x800));
    PumpFor(200);

    // one line every 100 ms for 10 s, the first after one period
    marker(0x7FC);
    PressSend(viewer, 0x210);
    EXPECT_EQ(CString(L"Stop"), TxCell(viewer, 0x210, 6));
    PumpFor(10000);
    PressSend(viewer, 0x210);
    EXPECT_EQ(CString(L"Send"), TxCell(viewer, 0x210, 6));
    DWORD slow = TxCount(viewer, 0x210);
    EXPECT_GE(slow, 50u);
    // five lines every 10 ms
    for (DWORD id = 0x220; id <= 0x224; ++id) {
        SetTxCell(viewer, id, 4, L"10");
        PressSend(viewer, id);
    }
    PumpFor(3000);
    for (DWORD id = 0x220; id <= 0x224; ++id)
        PressSend(viewer, id);
    EXPECT_EQ(0, viewer.TxTimerIds().GetSize());
    PumpFor(300);
    marker(0x7FB); // everything stopped
    PumpFor(500);
    // running again, then the window closes: sending ends with it
    PressSend(viewer, 0x210);
    PumpFor(600);
    viewer.SendMessage(WM_CLOSE);
    DWORD restart = TxCount(viewer, 0x210) - slow;
    EXPECT_EQ(0, viewer.TxTimerIds().GetSize());
    PumpFor(1000);
    EXPECT_EQ(restart, TxCount(viewer, 0x210) - slow) << "no frame after closing";

    FILE* f = _wfopen(OutDir() + L"\\tx_counts.txt", L"wb");
    ASSERT_TRUE(f != nullptr);
    fprintf(f, "210 %u\n", (unsigned)slow);
    for (DWORD id = 0x220; id <= 0x224; ++id)
        fprintf(f, "%X %u\n", (unsigned)id, (unsigned)TxCount(viewer, id));
    fprintf(f, "restart %u\n", (unsigned)restart);
    fclose(f);
    CC::CanMessage end = devtest::MakeFrame(END_ID, true, {1});
    EXPECT_TRUE(can.Send(end));
    PumpFor(300);
    can.Close();
}

// A line sending every 50 ms when the bus drops the monitor's connection
// (canmon_live.py txerr, at the marker 0x7FA): the adapter refuses the
// frames, the count cell reads "ERR" and the count stays; Stop ends the
// timer. The driver compares what python-can saw with the counts written
// here.
TEST(LiveCanMonitorTx, RefusedSendShowsErr)
{
    KELMIO_REQUIRE_CANMON_BUS();
    FakeHost host;
    host.vars = {Var(L"Puls", 0x230, 0, 8, false)};
    CCanViewer viewer(&host);
    CC can(devtest::BinDir() + L"\\CADLL");
    host.can = &can;
    ASSERT_TRUE(viewer.CreateViewer(nullptr));
    viewer.EnableCyclicSend(true);
    viewer.ShowWindow(SW_SHOW);
    ASSERT_TRUE(can.Open(CC::PCAN_USB)) << can.GetLastErrorText(false).ToNarrow();
    CC::CanMessage ready = devtest::MakeFrame(READY_ID, false, {1});
    ASSERT_TRUE(can.Send(ready));
    PumpFor(500);

    SetTxCell(viewer, 0x230, 4, L"50");
    PressSend(viewer, 0x230);
    EXPECT_EQ(CString(L"Stop"), TxCell(viewer, 0x230, 6));
    PumpFor(1000);
    const DWORD beforeDrop = TxCount(viewer, 0x230);
    EXPECT_GE(beforeDrop, 5u);
    CC::CanMessage drop = devtest::MakeFrame(0x7FA, false, {1});
    ASSERT_TRUE(can.Send(drop));
    EXPECT_TRUE(PumpUntil([&] { return TxCell(viewer, 0x230, 5) == L"ERR"; }, 10000))
        << "count cell " << Narrow(TxCell(viewer, 0x230, 5));
    const DWORD atErr = TxCount(viewer, 0x230);
    PumpFor(500);
    EXPECT_EQ(atErr, TxCount(viewer, 0x230)) << "refused frames are not counted";
    EXPECT_EQ(CString(L"ERR"), TxCell(viewer, 0x230, 5)) << "every tick is refused";
    EXPECT_EQ(1, viewer.TxTimerIds().GetSize()) << "the line keeps running until Stop";
    PressSend(viewer, 0x230);
    EXPECT_EQ(CString(L"Send"), TxCell(viewer, 0x230, 6));
    EXPECT_EQ(0, viewer.TxTimerIds().GetSize());

    FILE* f = _wfopen(OutDir() + L"\\txerr_counts.txt", L"wb");
    ASSERT_TRUE(f != nullptr);
    fprintf(f, "before %u\nsent %u\n", (unsigned)beforeDrop, (unsigned)atErr);
    fclose(f);
    viewer.SendMessage(WM_CLOSE);
    can.Close();
}
