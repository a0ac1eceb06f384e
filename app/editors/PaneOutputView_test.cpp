#include <gtest/gtest.h>
#include "CoreTestUtil.h"
#include "DialogSeamTestUtil.h"
#include "ScreenBmpTestUtil.h"
#include "PaneOutputView.h"
#include "QorAppSettings.h"
#include "TestMsgSequence.h"
#include <algorithm>
#include <atomic>

namespace {

// An output pane on a hidden host window, registered in its own store.
struct OutputPaneTest : ::testing::Test
{
    CWnd host;
    CQorAppSettings settings;
    CPaneOutputView pane{nullptr};
    void SetUp() override
    {
        ASSERT_TRUE(host.CreateEx(0, L"STATIC", L"", WS_POPUP, 0, 0, 400, 300, nullptr, 0));
        pane.m_pSettings = &settings;
        ASSERT_TRUE(pane.Create(CPaneOutputView::IDD, &host));
        pane.InitPane();
    }
    void TearDown() override
    {
        pane.DestroyWindow();
        host.DestroyWindow();
    }
    CString Line(int i)
    {
        CString text;
        pane.m_List.GetText(i, text);
        return text;
    }
};

CString Numbered(int i)
{
    CString text;
    text.Format(L"line %05d", i);
    return text;
}

} // namespace

TEST_F(OutputPaneTest, KeepsTheNewest1001LinesInArrivalOrder)
{
    // Descending texts: a sorting list would turn them round.
    for (int i = 1002; i >= 1; --i)
        pane.AddLine(Numbered(i));
    ASSERT_EQ(1001, pane.m_List.GetCount());
    EXPECT_EQ(Numbered(1001), Line(0)); // line 1002, the oldest, is gone
    EXPECT_EQ(Numbered(1), Line(1000));
    EXPECT_EQ(LB_ERR, pane.m_List.GetCurSel());
    CRect client;
    pane.m_List.GetClientRect(&client);
    int visible = client.Height() / std::max(1, pane.m_List.GetItemHeight(0));
    EXPECT_GE(pane.m_List.GetTopIndex() + visible, 1000) << "the newest line is scrolled into view";
}

TEST_F(OutputPaneTest, ClearThenAddShowsThatLineAlone)
{
    pane.AddLine(L"b");
    pane.AddLine(L"a");
    pane.SendMessage(WM_COMMAND, CPaneOutputView::ID_CLEAR);
    EXPECT_EQ(0, pane.m_List.GetCount());
    pane.AddLine(L"neu");
    ASSERT_EQ(1, pane.m_List.GetCount());
    EXPECT_EQ(CString(L"neu"), Line(0));
}

TEST_F(OutputPaneTest, ExportWritesCodePage1252WithCrLf)
{
    coretest::TempDir dir(L"kelmio_editors");
    pane.AddLine(L"Ä");
    pane.AddLine(L"Übertragung: 100 %");
    ASSERT_TRUE(pane.ExportTo(dir.File(L"out.txt")));
    EXPECT_EQ(std::string("\xC4\r\n\xDC" "bertragung: 100 %\r\n"), coretest::ReadAll(dir.File(L"out.txt")));

    pane.OnClear();
    ASSERT_TRUE(pane.ExportTo(dir.File(L"empty.txt")));
    EXPECT_EQ(0u, coretest::ReadAll(dir.File(L"empty.txt")).size());
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(dir.File(L"empty.txt")));
}

TEST_F(OutputPaneTest, ExportIntoAMissingFolderWritesNothing)
{
    coretest::TempDir dir(L"kelmio_editors");
    pane.AddLine(L"x");
    EXPECT_FALSE(pane.ExportTo(dir.File(L"missing\\out.txt")));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(dir.File(L"missing\\out.txt")));
}

// The context menu's Export asks for the file through the dialog seam: a
// save dialog for ".txt" that asks before overwriting; cancel writes nothing.
TEST_F(OutputPaneTest, ExportCommandAsksForTheFileAndWritesIt)
{
    coretest::TempDir dir(L"kelmio_editors");
    pane.AddLine(L"Größe");
    pane.AddLine(L"fertig");
    CString target = dir.File(L"ausgabe.txt");
    {
        seamtest::DialogScript script;
        script.File(target);
        pane.SendMessage(WM_COMMAND, CPaneOutputView::ID_EXPORT);
        ASSERT_EQ(1u, script.asked.size());
        const CDialogSeam::QUESTION& q = script.asked[0];
        EXPECT_FALSE(q.bOpen);
        EXPECT_EQ(CString(L".txt"), q.strDefaultExtension);
        EXPECT_EQ(CString(), q.strText);
        EXPECT_EQ(CString(L"*.*|*.*||"), q.strFilter);
        EXPECT_TRUE(q.nFlags & OFN_OVERWRITEPROMPT);
    }
    EXPECT_EQ(std::string("Gr\xF6\xDF" "e\r\nfertig\r\n"), coretest::ReadAll(target));

    {
        seamtest::DialogScript script;
        script.File(CString());
        pane.SendMessage(WM_COMMAND, CPaneOutputView::ID_EXPORT);
        EXPECT_TRUE(script.Done());
    }
    EXPECT_EQ(2, pane.m_List.GetCount()) << "the export leaves the lines";
}

TEST_F(OutputPaneTest, LogReachesTheRegisteredPaneOnly)
{
    CPaneOutputView::Log(&settings, L"über den Speicher");
    ASSERT_EQ(1, pane.m_List.GetCount());
    EXPECT_EQ(CString(L"über den Speicher"), Line(0));

    CQorAppSettings empty;
    CPaneOutputView::Log(&empty, L"verloren");
    CPaneOutputView::Log((CQorAppSettings*)nullptr, L"verloren");
    EXPECT_EQ(1, pane.m_List.GetCount());
}

// A worker writes while the pane's thread is busy: the worker finishes
// without waiting for it, and the lines then arrive whole and in order.
TEST_F(OutputPaneTest, WorkerLinesArriveInOrderWithoutWaitingForTheWindow)
{
    const int total = 10000;
    std::atomic<bool> done{false};
    struct Args
    {
        CPaneOutputView* pane;
        std::atomic<bool>* done;
        int total;
    } args{&pane, &done, total};
    HANDLE worker = CreateThread(
        nullptr, 0,
        [](LPVOID p) -> DWORD {
            Args* a = (Args*)p;
            for (int i = 0; i < a->total; ++i)
                a->pane->AddLine(Numbered(i));
            *a->done = true;
            return 0;
        },
        &args, 0, nullptr);
    ASSERT_NE(nullptr, worker);
    // The pane's thread pumps nothing meanwhile.
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(worker, 20000)) << "the worker waited for the window";
    CloseHandle(worker);
    EXPECT_TRUE(done);
    EXPECT_EQ(0, pane.m_List.GetCount());

    pane.AddLine(L"the pane's own line");
    EXPECT_TRUE(PumpUntil([&] { return pane.m_List.GetCount() == 1001; }));
    ASSERT_EQ(1001, pane.m_List.GetCount());
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(Numbered(total - 1000 + i), Line(i)) << i;
    EXPECT_EQ(CString(L"the pane's own line"), Line(1000));
}

// The export of one line "Ä", read back on the Linux side (Tests.cmake).
struct OutputPaneSample : OutputPaneTest
{
};

TEST_F(OutputPaneSample, Write)
{
    char target[MAX_PATH] = {};
    if (!GetEnvironmentVariableA("KELMIO_OUTPUT_SAMPLE", target, MAX_PATH))
        GTEST_SKIP() << "KELMIO_OUTPUT_SAMPLE not set";
    pane.AddLine(L"Ä");
    ASSERT_TRUE(pane.ExportTo(CString(target) + L"\\umlaut.txt"));
    pane.OnClear();
    ASSERT_TRUE(pane.ExportTo(CString(target) + L"\\empty.txt"));
}

// The pane on screen: its lines in the list font, the newest at the bottom.
// It reads the screen, so it runs in the screen case.
struct ScreenOutputPane : OutputPaneTest
{
};

TEST_F(ScreenOutputPane, PictureShowsTheLines)
{
    if (!_wgetenv(L"KELMIO_SCREEN_TESTS"))
        GTEST_SKIP() << "runs in the screen case only";
    pane.m_Font.CreateFont(-10, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, L"Consolas");
    pane.m_List.SetFont(&pane.m_Font, TRUE);
    host.SetWindowPos(nullptr, 40, 40, 420, 160, SWP_NOZORDER | SWP_SHOWWINDOW);
    pane.SetWindowPos(nullptr, 0, 0, 420, 160, SWP_NOZORDER | SWP_SHOWWINDOW);
    for (int i = 0; i < 30; ++i)
        pane.AddLine(Numbered(i));
    pane.AddLine(L"INFO: Übertragung läuft, Größe 4 KB");
    pane.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpUntil([] { return false; }, 300);
    CRect r;
    pane.m_List.GetWindowRect(&r);
    ASSERT_TRUE(SaveScreenBmp("output_pane.bmp", r));
    // Ink of the newest line near the bottom, plain background above the
    // first line's text on the left.
    HDC screen = ::GetDC(nullptr);
    CRect item;
    pane.m_List.GetItemRect(pane.m_List.GetCount() - 1, &item);
    pane.m_List.ClientToScreen(&item);
    int ink = 0;
    for (int x = item.left; x < item.left + 200; ++x)
        for (int y = item.top; y < item.bottom; ++y)
            ink += ::GetPixel(screen, x, y) != ::GetSysColor(COLOR_WINDOW);
    COLORREF corner = ::GetPixel(screen, r.right - 30, r.top + 3);
    ::ReleaseDC(nullptr, screen);
    EXPECT_GT(ink, 20);
    EXPECT_EQ(::GetSysColor(COLOR_WINDOW), corner);
}
