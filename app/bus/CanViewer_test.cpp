// The CAN monitor window with a stand-in host: filling from the project,
// the receive view, candidates, removal, hex/dec, tracking, the log and the
// export files.
#include "CanViewerTestUtil.h"
#include <regex>

using namespace cantest;
using canview::CCanViewer;
typedef CCanComunication::CanMessage CanMessage;

namespace {

// Fills only the host in SetUp and leaves building the viewer to Open, so that a test can first
// change the variables, the project flag or the export settings. A test that changes them after
// Open would find the lists already filled.
class CanViewerWindow : public ::testing::Test
{
protected:
    FakeHost host;
    std::unique_ptr<CCanViewer> viewer;

    void SetUp() override
    {
        // Schalter (bit 0) and Drehzahl (bits 8 to 23) share 0x181, so one frame changes both;
        // Weg64 takes up a whole frame of eight bytes.
        host.vars = {Var(L"Schalter", 0x181, 0, 1, true),  Var(L"Drehzahl", 0x181, 8, 16, true),
                     Var(L"Weg64", 0x182, 0, 64, true),    Var(L"Soll16", 0x201, 0, 16, false),
                     Var(L"Soll8", 0x201, 16, 8, false),   Var(L"Modus3", 0x202, 0, 3, false),
                     Var(L"Freigabe", 0x202, 3, 1, false)};
    }
    void Open()
    {
        viewer.reset(new CCanViewer(&host));
        ASSERT_TRUE(viewer->CreateViewer(nullptr));
        viewer->EnableCyclicSend(true);
    }
};


// A receive thread of its own: `total` frames of 0x181 (byte 0 the number's
// lowest bit, bytes 1-2 the number, time stamps from 1000), eight a
// millisecond at most, as a busy 1 Mbit/s bus brings them.
class FrameFeed
{
public:
    // Starts the thread in the constructor body, when the pointer, the total and the default
    // values of m_thread and m_done are already set. Run may therefore use them from its first
    // instruction.
    FrameFeed(CCanViewer* viewer, int total) : m_viewer(viewer), m_total(total)
    {
        m_thread = CreateThread(nullptr, 0, &FrameFeed::Run, this, 0, nullptr);
    }
    // Joins here as well, for a test that leaves through a failed ASSERT before its own call of
    // Join. The feed is local to the test body and so goes before the fixture's viewer, into which
    // the thread pushes.
    ~FrameFeed() { Join(); }
    bool Started() const { return m_thread != nullptr; }
    // Turns true after the last push. A caller waiting for an empty queue has to ask this first
    // and the queue second: in the other order a frame could arrive between the two questions and
    // be missed.
    bool Done() const { return m_done != 0; }
    // May be called twice: the handle is set to null after closing, so the destructor's call does
    // nothing after an explicit one.
    void Join()
    {
        if (m_thread) {
            WaitForSingleObject(m_thread, 10000);
            CloseHandle(m_thread);
            m_thread = nullptr;
        }
    }

private:
    static DWORD WINAPI Run(LPVOID p)
    {
        FrameFeed* f = (FrameFeed*)p;
        for (int i = 0; i < f->m_total; ++i) {
            // For i = 300 the bytes are 0x00, 0x2C, 0x01 and the time stamp is 1300. Schalter then
            // reads 0 and Drehzahl 0x012C, which is 300 again, so a lost or swapped frame shows up
            // in the decoded values.
            f->m_viewer->PushReceived(Frame(0x181, {(BYTE)(i & 1), (BYTE)i, (BYTE)(i >> 8)}, (DWORD)(1000 + i)));
            if (i % 8 == 7)
                Sleep(1);
        }
        // Set after the loop, and interlocked because the test thread reads it while this one
        // runs.
        InterlockedExchange(&f->m_done, 1);
        return 0;
    }
    CCanViewer* m_viewer;
    int m_total;
    HANDLE m_thread = nullptr;
    volatile LONG m_done = 0;
};
} // namespace

TEST_F(CanViewerWindow, FillsListsFromTheProjectWithDirectionInverted)
{
    Open();
    // The flag true in the project puts a variable on the monitor's receive side: three of the
    // seven have it, four do not.
    EXPECT_EQ(3, viewer->m_RxVars.GetSize());
    EXPECT_EQ(4, viewer->m_TxVars.GetSize());
    // receive identifiers once each, then the unit's answer ProgID + 0x580
    ASSERT_EQ(3, viewer->m_ShownRxIds.GetSize());
    EXPECT_EQ(0x181, viewer->m_ShownRxIds[0]);
    EXPECT_EQ(0x182, viewer->m_ShownRxIds[1]);
    EXPECT_EQ(0x585, viewer->m_ShownRxIds[2]);
    CListGrid& tx = viewer->TxVarGrid();
    // The start value has one hex digit per four bits, rounded up: 16 bits give four digits, 8
    // give two and 3 give one.
    EXPECT_EQ(CString(L"0x0000"), Cell(tx, 1, VarLine(tx, L"Soll16")));
    EXPECT_EQ(CString(L"0x00"), Cell(tx, 1, VarLine(tx, L"Soll8")));
    EXPECT_EQ(CString(L"0x0"), Cell(tx, 1, VarLine(tx, L"Modus3")));
    // The choice cell on the transmit side carries two leading blanks; the receive side shows the
    // bare word.
    EXPECT_EQ(CString(L"  false"), Cell(tx, 1, VarLine(tx, L"Freigabe")));
    EXPECT_EQ(0, tx.GetCurSel(1, VarLine(tx, L"Freigabe")));
    // one Tx line per transmit message
    ASSERT_EQ(3, viewer->TxGrid().GetRows());
    EXPECT_EQ(CString(L"0x201"), Cell(viewer->TxGrid(), 0, 1));
    EXPECT_EQ(CString(L"0x202"), Cell(viewer->TxGrid(), 0, 2));
    CListGrid& rx = viewer->RxVarGrid();
    int bit = VarLine(rx, L"Schalter");
    EXPECT_EQ(CString(L"false"), Cell(rx, 1, bit));
    // the plain RGB value: no palette flag in the high byte
    EXPECT_EQ((COLORREF)0x00A0A0FF, rx.GetCellBkColor(1, bit));
}

TEST_F(CanViewerWindow, WithoutProjectOnlyTheChosenIdentifiersAreShown)
{
    // The variables stay in the host, yet neither receive identifiers nor transmit lines come from
    // them; the one row left is the header.
    host.hasProject = false;
    Open();
    EXPECT_EQ(0, viewer->m_ShownRxIds.GetSize());
    EXPECT_EQ(1, viewer->TxGrid().GetRows());
}

TEST_F(CanViewerWindow, CountCycleDataAndExtendedFlag)
{
    Open();
    Deliver(*viewer, {Frame(0x181, {0, 0x34, 0x12}, 990)});
    int line = RxLineOf(*viewer, L"0x181");
    ASSERT_GT(line, 0);
    EXPECT_EQ(CString(L"0"), Cell(viewer->RxGrid(), 4, line)) << "a new line: cycle 0";
    EXPECT_EQ(CString(L"1"), Cell(viewer->RxGrid(), 5, line));
    EXPECT_EQ(CString(L"3"), Cell(viewer->RxGrid(), 1, line));
    // The stamps go on from 990 in steps of 10, so the cycle reads 10 whether it is taken within
    // this batch or from the frame before it. The count goes from 1 to 4.
    Deliver(*viewer, {Frame(0x181, {0x11, 0x22, 0x33}, 1000), Frame(0x181, {0x11, 0x22, 0x33}, 1010),
                      Frame(0x181, {0x11, 0x22, 0x33}, 1020)});
    EXPECT_EQ(CString(L"4"), Cell(viewer->RxGrid(), 5, line));
    EXPECT_EQ(CString(L"10"), Cell(viewer->RxGrid(), 4, line));
    // The receive line ends its data with a blank, unlike the transmit line; the comparison
    // depends on it.
    EXPECT_EQ(CString(L"0x11 0x22 0x33 "), Cell(viewer->RxGrid(), 3, line));

    // The two identifiers lie on either side of the 11-bit limit. They are added to the viewer's
    // own list, and the reset that follows lets the view take them up.
    viewer->m_ExtraRxIds.Add(0x800);
    viewer->m_ExtraRxIds.Add(0x7FF);
    viewer->ResetContent();
    Deliver(*viewer, {Frame(0x800, {1}, 5), Frame(0x7FF, {}, 6)});
    int ext = RxLineOf(*viewer, L"0x00000800");
    ASSERT_GT(ext, 0);
    EXPECT_TRUE(viewer->RxGrid().GetCheckboxCheck(2, ext));
    int std11 = RxLineOf(*viewer, L"0x7FF");
    ASSERT_GT(std11, 0);
    EXPECT_FALSE(viewer->RxGrid().GetCheckboxCheck(2, std11));
    // A frame of length 0 still gets its line, with an empty data cell.
    EXPECT_EQ(CString(), Cell(viewer->RxGrid(), 3, std11));
}

TEST_F(CanViewerWindow, DecodesBitAndWordVariables)
{
    Open();
    CListGrid& rx = viewer->RxVarGrid();
    int bit = VarLine(rx, L"Schalter"), word = VarLine(rx, L"Drehzahl");
    // Byte 0 carries Schalter in its lowest bit; bytes 1 and 2 are 0x34 and 0x12, low byte first,
    // and read 0x1234.
    Deliver(*viewer, {Frame(0x181, {0x01, 0x34, 0x12}, 1)});
    EXPECT_EQ(CString(L"true"), Cell(rx, 1, bit));
    EXPECT_EQ((COLORREF)0x00A0FFA0, rx.GetCellBkColor(1, bit));
    EXPECT_EQ(CString(L"0x1234"), Cell(rx, 1, word));
    // Only byte 0 differs, so the colour and the text must follow the bit while the word next to
    // it stays.
    Deliver(*viewer, {Frame(0x181, {0x00, 0x34, 0x12}, 2)});
    EXPECT_EQ(CString(L"false"), Cell(rx, 1, bit));
    EXPECT_EQ((COLORREF)0x00A0A0FF, rx.GetCellBkColor(1, bit));
}

TEST_F(CanViewerWindow, SixtyFourBitVariableAndOverlongFrameDecodeWithoutFault)
{
    Open();
    // Built by hand and passed straight to UpdateView, past the queue. Counts runs parallel to
    // Frames and must get one number for each frame.
    canview::CCanBatch batch;
    CanMessage f = Frame(0x182, {0x78, 0x56, 0x34, 0x12, 0xFF, 0xFF, 0xFF, 0xFF}, 1);
    // A classic CAN frame carries at most eight bytes; the view is expected to show 8 and eight
    // bytes, not to read a ninth.
    f.Length = 9; // as an adapter may report it
    batch.Frames.push_back(f);
    batch.Counts.push_back(1);
    viewer->UpdateView(batch);
    int line = RxLineOf(*viewer, L"0x182");
    ASSERT_GT(line, 0);
    EXPECT_EQ(CString(L"8"), Cell(viewer->RxGrid(), 1, line));
    EXPECT_EQ(CString(L"0x78 0x56 0x34 0x12 0xff 0xff 0xff 0xff "), Cell(viewer->RxGrid(), 3, line));
    // The variable is 64 bits wide, but the cell shows its low 16 bits: bytes 0x78 and 0x56 make
    // 0x5678.
    EXPECT_EQ(CString(L"0x5678"), Cell(viewer->RxVarGrid(), 1, VarLine(viewer->RxVarGrid(), L"Weg64")));
}

TEST_F(CanViewerWindow, CandidatesSelectionAndRemoval)
{
    Open();
    // Four frames but three identifiers: 0x300 comes twice and counts once as a candidate.
    Deliver(*viewer, {Frame(0x300, {1}, 1), Frame(0x301, {1}, 2), Frame(0x300, {1}, 3), Frame(0x302, {1}, 4)});
    EXPECT_EQ(CString(L"3\nweitere Rx"), viewer->Frame().GetMenu()->GetItemText(CCanViewer::ID_EXTRA_RX));
    EXPECT_EQ(1, viewer->RxGrid().GetRows()) << "no line for identifiers not shown";
    // Positions in the list offered, not identifiers: 0 and 2 pick 0x300 and 0x302, which leaves
    // 0x301 as the one candidate in the menu text.
    host.extraChoice = {0, 2};
    viewer->SelectExtraRxMessages();
    ASSERT_EQ(3, host.lastExtraItems.GetSize());
    EXPECT_EQ(CString(L"0x300"), host.lastExtraItems[0]);
    EXPECT_EQ(CString(L"1\nweitere Rx"), viewer->Frame().GetMenu()->GetItemText(CCanViewer::ID_EXTRA_RX));
    Deliver(*viewer, {Frame(0x181, {1}, 5), Frame(0x300, {1}, 6), Frame(0x302, {1}, 7), Frame(0x301, {1}, 8)});
    EXPECT_GT(RxLineOf(*viewer, L"0x300"), 0);
    EXPECT_GT(RxLineOf(*viewer, L"0x302"), 0);
    EXPECT_LT(RxLineOf(*viewer, L"0x301"), 0);
    // the choice survives a reset
    viewer->ResetContent();
    Deliver(*viewer, {Frame(0x300, {1}, 9), Frame(0x181, {2}, 10), Frame(0x302, {1}, 11)});
    // The header and three lines: 0x300 and 0x302 from the choice, 0x181 from the project.
    ASSERT_EQ(4, viewer->RxGrid().GetRows());
    // the removal click on the picture column of the first line
    int removed = RxLineOf(*viewer, L"0x300");
    // Both lines are noted before the click, because removing one shifts those below it.
    int below = RxLineOf(*viewer, L"0x302");
    LISTGRID_BUTTONEVENT ev;
    ev.grid = &viewer->RxGrid();
    ev.x = 6;
    ev.y = removed;
    // SendMessage returns after the handler has run, so a record on the stack is enough. The
    // message is the one the grid sends for a mouse press, with column 6 as the picture column.
    viewer->SendMessage(WM_LISTGRID_LBUTTONDOWN, 0, (LPARAM)&ev);
    EXPECT_LT(RxLineOf(*viewer, L"0x300"), 0);
    // 0x302 moves up by one only if it stood below the removed line; above it, its number stays.
    EXPECT_EQ(below - (below > removed ? 1 : 0), RxLineOf(*viewer, L"0x302"));
    // The removed identifier must not bring its line back, and the new data of 0x302 must land in
    // the line it has moved to.
    Deliver(*viewer, {Frame(0x300, {1}, 12), Frame(0x302, {5}, 13)});
    EXPECT_LT(RxLineOf(*viewer, L"0x300"), 0);
    EXPECT_EQ(CString(L"1\nweitere Rx"), viewer->Frame().GetMenu()->GetItemText(CCanViewer::ID_EXTRA_RX));
    EXPECT_EQ(CString(L"0x05 "), Cell(viewer->RxGrid(), 3, RxLineOf(*viewer, L"0x302")));
}

TEST_F(CanViewerWindow, HexDecToggleForAllVariables)
{
    Open();
    Deliver(*viewer, {Frame(0x181, {0, 0x34, 0x12}, 1)});
    CListGrid& rx = viewer->RxVarGrid();
    CListGrid& tx = viewer->TxVarGrid();
    // Goes through the window's command routing, while the second switch calls the method
    // directly; both are expected to do the same. 0x1234 is 4660 in decimal.
    viewer->SendMessage(WM_COMMAND, CCanViewer::ID_HEXDEC, 0);
    EXPECT_EQ(CString(L"4660"), Cell(rx, 1, VarLine(rx, L"Drehzahl")));
    EXPECT_EQ(CString(L"0"), Cell(tx, 1, VarLine(tx, L"Soll16")));
    EXPECT_EQ(CString(L"0"), Cell(tx, 1, VarLine(tx, L"Modus3")));
    EXPECT_EQ(CString(L"false"), Cell(rx, 1, VarLine(rx, L"Schalter"))) << "one-bit variables keep their text";
    viewer->OnToggleAllHexDec();
    EXPECT_EQ(CString(L"0x1234"), Cell(rx, 1, VarLine(rx, L"Drehzahl")));
    EXPECT_EQ(CString(L"0x0000"), Cell(tx, 1, VarLine(tx, L"Soll16")));
    // a single variable by double click on its value, then all again
    viewer->OnRxVarDoubleClick(1, VarLine(rx, L"Drehzahl"));
    // At this point Drehzahl alone is decimal and the transmit values are still hex. Both are hex
    // after the next switch, so it sets one common format; turning each variable round on its own
    // would make Soll16 decimal.
    EXPECT_EQ(CString(L"4660"), Cell(rx, 1, VarLine(rx, L"Drehzahl")));
    viewer->OnToggleAllHexDec(); // the first receive variable decides: now hex again for all
    EXPECT_EQ(CString(L"0x1234"), Cell(rx, 1, VarLine(rx, L"Drehzahl")));
    EXPECT_EQ(CString(L"0x0000"), Cell(tx, 1, VarLine(tx, L"Soll16")));
}

TEST_F(CanViewerWindow, TrackedVariableGetsOneSamplePerFrame)
{
    Open();
    CListGrid& rx = viewer->RxVarGrid();
    viewer->OnRxVarDoubleClick(0, VarLine(rx, L"Drehzahl"));
    ASSERT_TRUE(viewer->GetTrackedVar() != nullptr);
    // the value never changes: a sample all the same for every frame
    for (int i = 0; i < 5; ++i)
        Deliver(*viewer, {Frame(0x181, {0, 0x34, 0x12}, (DWORD)i)});
    // The count is what matters: a sample taken only on a change of value would leave one instead
    // of five.
    EXPECT_EQ(5u, viewer->TrackingSamples().size());
    EXPECT_EQ(0x1234, viewer->TrackingSamples().back());
}

TEST_F(CanViewerWindow, QueueDeliversEveryFrameInBatchesOfTwentyOne)
{
    Open();
    std::vector<CanMessage> frames;
    // 1000 frames make 47 batches of 21 and a last one of 13, so an incomplete batch has to be
    // delivered too. The stamps are 2 apart, which is the cycle expected below.
    for (int i = 0; i < 1000; ++i)
        frames.push_back(Frame(0x181, {(BYTE)i}, (DWORD)(i * 2)));
    Deliver(*viewer, frames);
    int line = RxLineOf(*viewer, L"0x181");
    EXPECT_EQ(CString(L"1000"), Cell(viewer->RxGrid(), 5, line)) << "none lost";
    EXPECT_EQ(CString(L"2"), Cell(viewer->RxGrid(), 4, line)) << "cycle per batch of 21";
}

TEST_F(CanViewerWindow, SavedLogLinesOldestFirstWithoutZero)
{
    coretest::TempDir dir(L"kelmio_canlog");
    // 0x123 is given a variable on each side, so that frames received with it are shown and logged
    // and it also counts as a transmit identifier.
    host.vars.push_back(Var(L"TxWort", 0x123, 0, 16, false));
    host.vars.push_back(Var(L"RxWort", 0x123, 0, 16, true));
    Open();
    Deliver(*viewer, {Frame(0x123, {1, 2, 3, 4, 5, 6, 7, 8}, 0)});
    host.logPath = dir.File(L"one.txt");
    viewer->SendMessage(WM_COMMAND, CCanViewer::ID_EXPORT, 0);
    // An unbroken record with all eight bytes, closed by a line end. This run holds a single
    // frame, far below the size of the ring.
    EXPECT_EQ("Rx => Timestamp: 00000000\tMSG: 0x123\t\tData: 0x01 0x02 0x03 0x04 0x05 0x06 0x07 0x08\r\n",
              coretest::ReadAll(host.logPath));
    std::vector<CanMessage> frames;
    // With the frame of stamp 0 from before, 1005 frames have arrived. The ring keeps 1000, so
    // stamps 0 to 4 drop out and the first saved line has to be 5.
    for (int i = 1; i < 1005; ++i)
        frames.push_back(Frame(i % 2 ? 0x181 : 0x123, {(BYTE)i}, (DWORD)i));
    Deliver(*viewer, frames);
    ASSERT_TRUE(viewer->SaveLogTo(dir.File(L"all.txt")));
    std::string all = coretest::ReadAll(dir.File(L"all.txt"));
    std::regex line("(Rx|Tx) => Timestamp: ([0-9a-f]{8})\tMSG: 0x(123|181)\t\tData:( 0x[0-9a-f]{2}){8}\r\n");
    int n = 0, expected = 5;
    for (std::sregex_iterator it(all.begin(), all.end(), line), end; it != end; ++it, ++n, ++expected) {
        ASSERT_EQ(expected, (int)strtoul((*it)[2].str().c_str(), nullptr, 16));
        // Both identifiers arrived as received frames, yet 0x181 is expected as Tx and 0x123 as
        // Rx. The label therefore does not state the monitor's own direction.
        EXPECT_EQ((*it)[3].str() == "123" ? "Rx" : "Tx", (*it)[1].str());
    }
    EXPECT_EQ(1000, n);
    // Each line is 85 characters long, line end included, and 1000 lines make 85000. The regex
    // search would pass over stray text between two matches; this size would not.
    EXPECT_EQ(85000u, all.size());
}

TEST_F(CanViewerWindow, ExportFilesFollowTheirIdentifier)
{
    coretest::TempDir dir(L"kelmio_canexp");
    host.exportOn = true;
    host.workPath = dir.Path();
    host.vars.push_back(Var(L"A", 0x18, 0, 8, true));
    host.vars.push_back(Var(L"B", 0x18, 8, 1, true));
    Open();
    Deliver(*viewer, {Frame(0x18, {7, 1}, 100), Frame(0x181, {1, 2, 3}, 101), Frame(0x182, {9}, 102)});
    ASSERT_EQ(3u, viewer->ExportFiles().size());
    // Identifiers in file names have at least three hex digits, so 0x18 appears as 0x018.
    std::regex name(".*\\\\[0-9]{4}_[0-9]{2}_[0-9]{2}_[0-9]{2}_[0-9]{2}_[0-9]{2}_Export_TX_0x(018|181|182)\\.txt");
    CString file18;
    for (const CString& f : viewer->ExportFiles()) {
        std::string s = Narrow(f);
        EXPECT_TRUE(std::regex_match(s, name)) << s;
        if (s.find("0x018") != std::string::npos)
            file18 = f;
    }
    // Each record starts with the line end instead of closing with one, so the file ends right
    // after the last value. B stands before A, the reverse of the order in which the host got
    // them; A is byte 0 (7) and B is bit 8 (1).
    EXPECT_EQ("Timestamp Byte0 Byte1   B A\r\n100 0x07 0x01  1 7", coretest::ReadAll(file18));
    // remove the top line: the lines below move up, the files stay with
    // their identifiers
    ASSERT_EQ(1, RxLineOf(*viewer, L"0x182"));
    viewer->RemoveRxLine(1);
    // Sent after the removal, when line numbers no longer match those at which the files were
    // opened. A file looked up by line would now get another identifier's record.
    Deliver(*viewer, {Frame(0x181, {4, 5, 6}, 200), Frame(0x18, {0, 0}, 201)});
    for (const CString& f : viewer->ExportFiles()) {
        std::string text = coretest::ReadAll(f);
        std::string s = Narrow(f);
        if (s.find("0x181") != std::string::npos) {
            // Drehzahl is bytes 1 and 2, low byte first: 0x0302 is 770 and 0x0605 is 1541.
            // Schalter is the lowest bit of byte 0, 1 for 0x01 and 0 for 0x04.
            EXPECT_EQ("Timestamp Byte0 Byte1 Byte2  Drehzahl Schalter\r\n101 0x01 0x02 0x03  770 1\r\n200 0x04 0x05 0x06  1541 0", text);
        }
        if (s.find("0x182") != std::string::npos) {
            // Still the one record from before its line was removed; nothing more was sent for
            // 0x182.
            EXPECT_EQ("Timestamp Byte0   Weg64\r\n102 0x09  9", text);
        }
        if (s.find("0x018") != std::string::npos) {
            EXPECT_EQ("Timestamp Byte0 Byte1   B A\r\n100 0x07 0x01  1 7\r\n201 0x00 0x00  0 0", text);
        }
    }
}

// Frames of one identifier arriving faster than the view shows them: the
// list shows the latest, the export file holds every frame in order and the
// tracked variable gets one sample per frame.
TEST_F(CanViewerWindow, ExportFileAndTrackingTakeEveryFrame)
{
    coretest::TempDir dir(L"kelmio_canexp_all");
    host.exportOn = true;
    host.workPath = dir.Path();
    Open();
    viewer->OnRxVarDoubleClick(0, VarLine(viewer->RxVarGrid(), L"Drehzahl"));
    ASSERT_TRUE(viewer->GetTrackedVar() != nullptr);
    std::vector<CanMessage> frames;
    // The expected file is built up along with the frames, so it holds the order in which they are
    // delivered.
    std::string expected = "Timestamp Byte0 Byte1 Byte2  Drehzahl Schalter";
    for (int i = 0; i < 500; ++i) {
        frames.push_back(Frame(0x181, {(BYTE)(i & 1), (BYTE)i, (BYTE)(i >> 8)}, (DWORD)(1000 + i)));
        char record[80];
        // For i = 300 this is "1300 0x00 0x2c 0x01  300 0": stamp, three bytes, then Drehzahl and
        // Schalter.
        sprintf(record, "\r\n%d 0x%.2x 0x%.2x 0x%.2x  %d %d", 1000 + i, i & 1, i & 0xFF, i >> 8, i, i & 1);
        expected += record;
        // Another identifier in between, shown but not tracked.
        if (i % 7 == 0)
            frames.push_back(Frame(0x182, {(BYTE)i}, (DWORD)(1000 + i)));
    }
    Deliver(*viewer, frames);
    EXPECT_EQ(CString(L"500"), Cell(viewer->RxGrid(), 5, RxLineOf(*viewer, L"0x181")));
    CString file181;
    for (const CString& f : viewer->ExportFiles())
        if (Narrow(f).find("0x181") != std::string::npos)
            file181 = f;
    ASSERT_FALSE(file181.IsEmpty());
    EXPECT_EQ(expected, coretest::ReadAll(file181));
    // 500 stays below the 1000 samples that are kept, so here the first sample is still there and
    // position i must hold i.
    ASSERT_EQ(500u, viewer->TrackingSamples().size());
    for (int i = 0; i < 500; ++i)
        ASSERT_EQ((WORD)i, viewer->TrackingSamples()[(size_t)i]) << i;
}

// Frames that keep coming, as from a receive thread: the window takes them
// in portions, at most one a period however many arrive, and every frame is
// still counted, logged, exported in order and sampled for the tracked
// variable.
TEST_F(CanViewerWindow, AStreamOfFramesIsTakenInPortionsAndEveryFrameKept)
{
    coretest::TempDir dir(L"kelmio_canexp_stream");
    host.exportOn = true;
    host.workPath = dir.Path();
    Open();
    viewer->OnRxVarDoubleClick(0, VarLine(viewer->RxVarGrid(), L"Drehzahl"));
    ASSERT_TRUE(viewer->GetTrackedVar() != nullptr);
    const int total = 4000;
    // Pushes from its own thread while this one runs the message loop, the arrangement in which
    // frames can arrive in the middle of a portion.
    FrameFeed feed(viewer.get(), total);
    ASSERT_TRUE(feed.Started());
    const DWORD start = GetTickCount();
    // The messages have to be pumped here, or the window would get no chance to take the frames.
    // Done is asked before the queue, so an empty queue then really is the end.
    const bool taken = PumpUntil([&] { return feed.Done() && viewer->QueuedFrames() == 0; }, 60000);
    // Measured before Join: the limit for the number of portions below is worked out from the time
    // spent pumping.
    const DWORD took = GetTickCount() - start;
    feed.Join();
    ASSERT_TRUE(taken) << viewer->QueuedFrames() << " frames left in the queue";

    EXPECT_EQ(CString(L"4000"), Cell(viewer->RxGrid(), 5, RxLineOf(*viewer, L"0x181")));
    EXPECT_GE(host.portions, 1);
    // One portion per period, give or take a late timer tick.
    EXPECT_LE(host.portions, (int)(took / (CCanViewer::PORTION_PERIOD * 4 / 5)) + 2)
        << host.portions << " portions in " << took << " ms";
    std::string expected = "Timestamp Byte0 Byte1 Byte2  Drehzahl Schalter";
    for (int i = 0; i < total; ++i) {
        char record[80];
        sprintf(record, "\r\n%d 0x%.2x 0x%.2x 0x%.2x  %d %d", 1000 + i, i & 1, i & 0xFF, (i >> 8) & 0xFF,
                i & 0xFFFF, i & 1);
        expected += record;
    }
    // The feed sends a single identifier, so there is one file, and it has to hold all 4000
    // records.
    ASSERT_EQ(1u, viewer->ExportFiles().size());
    EXPECT_EQ(expected, coretest::ReadAll(viewer->ExportFiles()[0]));
    // The log ring holds the last 1000 frames, oldest first.
    EXPECT_TRUE(viewer->LogRing().GetWrapped());
    // Once the ring has wrapped, its index points at the slot to be written next, which is also
    // the oldest. Counting on from there, modulo the size, gives the frames in order; with 1000
    // slots the first stamp is 1000 + 4000 - 1000 = 4000.
    for (int k = 0; k < canview::LOG_SIZE; ++k) {
        const int slot = (viewer->LogRing().GetIndex() + k) % canview::LOG_SIZE;
        ASSERT_EQ((DWORD)(1000 + total - canview::LOG_SIZE + k), viewer->LogRing().Slot(slot).TimeStamp) << k;
    }
    // The tracked variable: one sample per frame, the last 1000 kept.
    ASSERT_EQ(1000u, viewer->TrackingSamples().size());
    for (int k = 0; k < 1000; ++k)
        ASSERT_EQ((WORD)(total - 1000 + k), viewer->TrackingSamples()[(size_t)k]) << k;
}

// A window of the monitor's thread that never stops asking to be painted,
// as one resized without pause: the thread gets no WM_TIMER at all then, yet
// the frames that keep coming are taken, each counted.
TEST_F(CanViewerWindow, FramesAreTakenWhileAWindowOfTheThreadKeepsRepainting)
{
    Open();
    WNDCLASSW wc = {};
    // Returning 0 without BeginPaint leaves the window invalid, so Windows produces WM_PAINT again
    // and again. WM_TIMER ranks below WM_PAINT and is not delivered as long as that lasts.
    wc.lpfnWndProc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        return m == WM_PAINT ? 0 : DefWindowProcW(w, m, wp, lp); // never validated
    };
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"KelmioEverInvalid";
    RegisterClassW(&wc);
    HWND ever = CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP | WS_VISIBLE, 0, 0, 40, 40, nullptr, nullptr,
                                wc.hInstance, nullptr);
    ASSERT_TRUE(ever != nullptr);
    const int total = 2000;
    FrameFeed feed(viewer.get(), total);
    ASSERT_TRUE(feed.Started());
    // One message at a time: the endless WM_PAINT never lets a peek loop end.
    const DWORD start = GetTickCount();
    bool taken = false;
    // The assignment inside the condition keeps the reason for leaving: taken is true if the queue
    // ran empty and false after 30 seconds. The condition is tested again after each single
    // message.
    while (!(taken = feed.Done() && viewer->QueuedFrames() == 0) && GetTickCount() - start < 30000) {
        MSG msg;
        if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        } else {
            // Sleeps until something arrives, for 5 ms at most, so an empty message queue does not
            // turn into a busy loop.
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
        }
    }
    feed.Join();
    // The window and its class are removed before the ASSERT on the result, so a failed run leaves
    // neither behind for the tests that follow.
    DestroyWindow(ever);
    UnregisterClassW(wc.lpszClassName, wc.hInstance);
    ASSERT_TRUE(taken) << viewer->QueuedFrames() << " frames left in the queue";
    EXPECT_EQ(CString(L"2000"), Cell(viewer->RxGrid(), 5, RxLineOf(*viewer, L"0x181")));
}

TEST_F(CanViewerWindow, ExportOffWritesNoFile)
{
    coretest::TempDir dir(L"kelmio_canexp_off");
    // The folder is set but exportOn is left alone, so a file could be written if the switch were
    // ignored. The viewer's list and the folder itself are both looked at.
    host.workPath = dir.Path();
    Open();
    Deliver(*viewer, {Frame(0x181, {1}, 1)});
    EXPECT_TRUE(viewer->ExportFiles().empty());
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW(dir.File(L"*.txt"), &fd);
    EXPECT_EQ(INVALID_HANDLE_VALUE, h);
    if (h != INVALID_HANDLE_VALUE)
        FindClose(h);
}

// A saved log for the Linux-side check (CanMonitor.LogOnLinux): 1005
// received frames, the last one 0x123, the identifier of a Tx line, with the
// bytes 01 to 08; the frames before it count up in their first two bytes.
TEST(CanMonitorLogSample, Write)
{
    char target[MAX_PATH] = {};
    // Returns 0 when the variable is not set, and the test is then skipped: it writes a sample for
    // another check and has no purpose without a target.
    if (!GetEnvironmentVariableA("KELMIO_CANLOG_SAMPLE", target, MAX_PATH))
        GTEST_SKIP() << "KELMIO_CANLOG_SAMPLE not set";
    FakeHost host;
    host.vars = {Var(L"Drehzahl", 0x181, 0, 16, true), Var(L"Soll", 0x123, 0, 8, false)};
    CCanViewer viewer(&host);
    ASSERT_TRUE(viewer.CreateViewer(nullptr));
    viewer.EnableCyclicSend(true);
    // 0x123 belongs to a transmit variable, so the project does not bring it into the receive
    // view; added here, its frame gets a receive line of its own.
    viewer.m_ShownRxIds.Add(0x123);
    std::vector<CanMessage> frames;
    for (int i = 0; i < 1004; ++i)
        frames.push_back(Frame(0x181, {(BYTE)(i & 0xFF), (BYTE)(i >> 8), 0xE4, 0xDF}, (DWORD)(0x10000 + i)));
    frames.push_back(Frame(0x123, {1, 2, 3, 4, 5, 6, 7, 8}, 0));
    Deliver(viewer, frames);
    // The sum of both entries, 1004 and 1, because the order of the two identifiers in the list
    // does not matter here.
    ASSERT_EQ(1005, (int)(viewer.m_RxMessages[0].Count + viewer.m_RxMessages[1].Count));
    ASSERT_TRUE(viewer.SaveLogTo(CString(target)));
}
