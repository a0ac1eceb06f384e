// The CAN monitor's transmit list without a bus: the cells of a Tx line,
// the data cell and the transmit variables written into the frame's bits,
// refused cycle times, "ERR" without an adapter, the timer ids, and the
// plot window of a tracked variable.
#include "CanViewerTestUtil.h"
#include "QorGridBits.h"
#include <set>

using namespace cantest;
using canview::CCanViewer;

namespace {

class CanViewerTx : public ::testing::Test
{
protected:
    // Declared before the viewer, which gets its address: members are destroyed in reverse order,
    // so the host outlives the viewer.
    FakeHost host;
    std::unique_ptr<CCanViewer> viewer;

    void SetUp() override
    {
        BusTestApp();
        host.vars = {Var(L"Drehzahl", 0x181, 8, 16, true), Var(L"Soll16", 0x201, 0, 16, false),
                     Var(L"Soll8", 0x201, 16, 8, false),    Var(L"Nibble", 0x202, 4, 4, false),
                     Var(L"Licht", 0x202, 9, 1, false),     Var(L"Weit", 0x800, 0, 8, false)};
        viewer.reset(new CCanViewer(&host));
        ASSERT_TRUE(viewer->CreateViewer(nullptr));
        viewer->EnableCyclicSend(true);
    }
    int TxLine(const wchar_t* id) { return Line(viewer->TxGrid(), id); }
    int VarLine(const wchar_t* name) { return Line(viewer->TxVarGrid(), name); }
    // Searches column 0 from row 1, since row 0 is the header. A text not found gives -1, which is
    // why callers test for a line above 0.
    static int Line(CListGrid& g, const wchar_t* text)
    {
        for (int y = 1; y < g.GetRows(); ++y)
            if (Cell(g, 0, y) == text)
                return y;
        return -1;
    }
    // Returns a reference into the viewer's own list. For an unknown identifier it records a
    // failure and hands back a static empty entry, because ASSERT cannot be used in a function
    // that returns a value.
    const canview::MSG_ENTRY& Entry(DWORD id)
    {
        for (int i = 0; i < viewer->m_TxMessages.GetSize(); ++i)
            if (viewer->m_TxMessages[i].Id == id)
                return viewer->m_TxMessages[i];
        static canview::MSG_ENTRY none;
        ADD_FAILURE() << "no Tx entry " << id;
        return none;
    }
    // Does what an edit in the grid amounts to: the text goes into the value cell first, then the
    // handler reads it from there. A failed ASSERT leaves only this helper; the test itself goes
    // on.
    void EditVar(const wchar_t* name, const wchar_t* text)
    {
        int y = VarLine(name);
        ASSERT_GT(y, 0) << name;
        viewer->TxVarGrid().SetCellText(1, y, text);
        viewer->OnTxVarEdited(1, y);
    }
    void EditData(const wchar_t* id, const wchar_t* text)
    {
        int y = TxLine(id);
        ASSERT_GT(y, 0) << id;
        viewer->TxGrid().SetCellText(3, y, text);
        viewer->OnTxDataEdited(3, y);
    }
};

} // namespace

TEST_F(CanViewerTx, LinesStartWithZerosCycle100AndSend)
{
    CListGrid& g = viewer->TxGrid();
    // Soll16 and Soll8 share 0x201, so five variables make three lines; the header is the fourth
    // row.
    ASSERT_EQ(4, g.GetRows()) << "one line per transmit message";
    const struct
    {
        const wchar_t* id;
        // 0x7FF is the largest 11-bit identifier, so 0x800 needs the extended format: box ticked
        // and eight hex digits.
        bool ext;
    } lines[] = {{L"0x201", false}, {L"0x202", false}, {L"0x00000800", true}};
    for (const auto& l : lines) {
        int y = TxLine(l.id);
        ASSERT_GT(y, 0) << l.id;
        EXPECT_EQ(CString(L"8"), Cell(g, 1, y));
        EXPECT_EQ(l.ext, g.GetCheckboxCheck(2, y)) << l.id;
        EXPECT_EQ(CString(L"0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00"), Cell(g, 3, y));
        EXPECT_EQ(CString(L"100"), Cell(g, 4, y));
        EXPECT_EQ(CString(L""), Cell(g, 5, y));
        EXPECT_EQ(CString(L"Send"), Cell(g, 6, y));
        EXPECT_TRUE(g.GetCellStyle(3, y) & QGS_EDIT);
        EXPECT_TRUE(g.GetCellStyle(4, y) & QGS_EDIT);
        EXPECT_TRUE(g.GetCellStyle(6, y) & QGS_BUTTON);
    }
}

TEST_F(CanViewerTx, DataCellTokensBecomeBytes)
{
    EditData(L"0x201", L"1 2 0x3");
    EXPECT_EQ(CString(L"0x01 0x02 0x03 0x00 0x00 0x00 0x00 0x00"), Cell(viewer->TxGrid(), 3, TxLine(L"0x201")));
    const BYTE want[8] = {1, 2, 3, 0, 0, 0, 0, 0};
    EXPECT_EQ(0, memcmp(want, Entry(0x201).Data, 8));
    // the variables keep what they showed
    EXPECT_EQ(CString(L"0x0000"), Cell(viewer->TxVarGrid(), 1, VarLine(L"Soll16")));
    EditData(L"0x201", L"256 9");
    // 256 is 0x100, whose low eight bits are 0. Byte 0 held 1 before, so the 0 proves that it was
    // written.
    EXPECT_EQ(0, Entry(0x201).Data[0]);
    EXPECT_EQ(9, Entry(0x201).Data[1]);
}

TEST_F(CanViewerTx, VariablesWriteTheirBitsAndShowTheCutValue)
{
    EditData(L"0x202", L"0x05 0xA8 0x77");
    // 0x1F cut to four bits is 0xF. Shifted to bit 4 and joined with the old low nibble of 0x05 it
    // gives 0xF5.
    EditVar(L"Nibble", L"0x1F");
    EXPECT_EQ(CString(L"0x000F"), Cell(viewer->TxVarGrid(), 1, VarLine(L"Nibble")));
    EXPECT_EQ(0xF5, Entry(0x202).Data[0]) << "bits 4 to 7 of byte 0, the low nibble kept";
    EXPECT_EQ(0xA8, Entry(0x202).Data[1]);
    // "true" for the one-bit variable at bit 9: bit 1 of byte 1
    int y = VarLine(L"Licht");
    viewer->TxVarGrid().SetCurSel(1, y, 1);
    viewer->OnTxVarChoice(1, y, 1);
    // Bit 9 has the value 0x02 in byte 1, so 0xA8 becomes 0xAA while the bytes around it stay.
    const BYTE want[8] = {0xF5, 0xAA, 0x77, 0, 0, 0, 0, 0};
    EXPECT_EQ(0, memcmp(want, Entry(0x202).Data, 8));
    EXPECT_EQ(CString(L"0xf5 0xaa 0x77 0x00 0x00 0x00 0x00 0x00"), Cell(viewer->TxGrid(), 3, TxLine(L"0x202")));
    // a double click on the name switches the choice back
    viewer->OnTxVarDoubleClick(0, y);
    EXPECT_EQ(0, viewer->TxVarGrid().GetCurSel(1, y));
    EXPECT_EQ(0xA8, Entry(0x202).Data[1]);
    // decimal text stays decimal, cut to the width
    EditVar(L"Soll8", L"300");
    // 300 is 0x12C; the low eight bits 0x2C are 44. Bit 16 is the start of byte 2.
    EXPECT_EQ(CString(L"44"), Cell(viewer->TxVarGrid(), 1, VarLine(L"Soll8")));
    EXPECT_EQ(44, Entry(0x201).Data[2]);
}

TEST_F(CanViewerTx, WithoutAdapterTheCountReadsErr)
{
    int y = TxLine(L"0x201");
    viewer->TxGrid().SetCellText(4, y, L"");
    viewer->OnSendButton(y);
    EXPECT_EQ(CString(L"ERR"), Cell(viewer->TxGrid(), 5, y));
    EXPECT_EQ(CString(L"Send"), Cell(viewer->TxGrid(), 6, y)) << "an empty cycle sends once";
    EXPECT_EQ(0u, Entry(0x201).Count);
    EXPECT_EQ(0, viewer->LogRing().GetIndex()) << "a refused frame is not logged";
    EXPECT_EQ(0, viewer->TxTimerIds().GetSize());
}

TEST_F(CanViewerTx, CyclesThatAreNoPositiveNumberAreRefused)
{
    int y = TxLine(L"0x201");
    // "12x" is in the list because a leading number must not be enough.
    for (const wchar_t* cycle : {L"-5", L"0", L"x", L"12x"}) {
        // Cleared on each round, so that the count below stands for one message per refused cycle.
        host.messages.clear();
        viewer->TxGrid().SetCellText(4, y, cycle);
        viewer->OnSendButton(y);
        EXPECT_EQ(1u, host.messages.size()) << cycle;
        EXPECT_EQ(CString(L"Send"), Cell(viewer->TxGrid(), 6, y)) << cycle;
        EXPECT_EQ(0, viewer->TxTimerIds().GetSize()) << cycle;
    }
}

TEST_F(CanViewerTx, StartAndStopTurnTheButtonAndLockTheCycle)
{
    int y = TxLine(L"0x202");
    CListGrid& g = viewer->TxGrid();
    // The cycle cell still holds the default 100, so this click starts cyclic sending instead of
    // sending once.
    viewer->OnSendButton(y);
    EXPECT_EQ(CString(L"Stop"), Cell(g, 6, y));
    EXPECT_FALSE(g.GetCellStyle(4, y) & QGS_EDIT) << "the cycle is locked while it runs";
    ASSERT_EQ(1, viewer->TxTimerIds().GetSize());
    EXPECT_EQ(100u, viewer->TxTimerIds()[0]);
    // The two lists run in parallel: the same position holds the timer id and the message it
    // sends.
    EXPECT_EQ(0x202, viewer->TxTimerMsgIds()[0]);
    viewer->OnSendButton(y);
    EXPECT_EQ(CString(L"Send"), Cell(g, 6, y));
    EXPECT_TRUE(g.GetCellStyle(4, y) & QGS_EDIT);
    EXPECT_EQ(0, viewer->TxTimerIds().GetSize());
    // deactivating stops every line and restarts the ids
    viewer->OnSendButton(y);
    viewer->OnSendButton(TxLine(L"0x201"));
    EXPECT_EQ(2, viewer->TxTimerIds().GetSize());
    viewer->EnableCyclicSend(false);
    EXPECT_EQ(0, viewer->TxTimerIds().GetSize());
    EXPECT_EQ(100, viewer->NextTimerId());
}

TEST_F(CanViewerTx, ManyStartsNeverHandOutTheRefreshTimerId)
{
    int y = TxLine(L"0x201");
    std::set<UINT> ids;
    for (int i = 0; i < 1300; ++i) {
        viewer->OnSendButton(y);
        ASSERT_EQ(1, viewer->TxTimerIds().GetSize());
        ids.insert(viewer->TxTimerIds()[0]);
        viewer->OnSendButton(y);
    }
    // 1300 different ids from 100 upwards must reach at least 1399, so a refresh id within that
    // stretch would have been met.
    EXPECT_EQ(1300u, ids.size()) << "every start its own id";
    EXPECT_EQ(0u, ids.count((UINT)CCanViewer::TIMER_REFRESH));
    EXPECT_EQ(100u, *ids.begin());
}

TEST_F(CanViewerTx, TrackingWindowFollowsTheTrackedVariable)
{
    CListGrid& rx = viewer->RxVarGrid();
    int y = Line(rx, L"Drehzahl");
    ASSERT_GT(y, 0);
    viewer->OnRxVarDoubleClick(0, y);
    canview::CVarTrackingViewer* plot = viewer->TrackingWindow();
    ASSERT_TRUE(plot != nullptr);
    EXPECT_TRUE(::IsWindow(plot->GetSafeHwnd()));
    CString caption;
    plot->GetWindowText(caption);
    EXPECT_EQ(CString(L"Drehzahl"), caption);
    // Bytes 1 and 2 hold Drehzahl, low byte first: 0x10 and 0x12 make 0x1210, and the third frame
    // makes 0x1212.
    for (int i = 0; i < 3; ++i)
        Deliver(*viewer, {Frame(0x181, {0, (BYTE)(0x10 + i), 0x12}, (DWORD)i)});
    std::vector<WORD> s = plot->Samples();
    ASSERT_EQ(3u, s.size());
    EXPECT_EQ(0x1210, s[0]);
    EXPECT_EQ(0x1212, s[2]);
    // the same variable again keeps the window; a reset ends it
    viewer->OnRxVarDoubleClick(0, y);
    EXPECT_EQ(plot, viewer->TrackingWindow());
    viewer->ResetContent();
    EXPECT_TRUE(viewer->TrackingWindow() == nullptr);
    viewer->FeedTracking(5); // no window: nothing happens
}
