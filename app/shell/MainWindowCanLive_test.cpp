// The main window's CAN receive dispatch on a running bus: the window
// starts with the stand-in PCAN library and the stored adapter and bit
// rate, python-can sends batches of frames (can_receive_check.py), and the
// CAN monitor counts every frame of its identifiers, in batches of at most
// 21; a full batch loses nothing and brings no overload banner. Run by that
// script; alone the suite skips.
#include "DevicesTestUtil.h"
#include "MainWindowTestUtil.h"
#include "ShellTestUtil.h"
#include <algorithm>
#include <gtest/gtest.h>

using namespace mainwndtest;

namespace
{
CString EnvText(const wchar_t* name)
{
    wchar_t buf[MAX_PATH] = {};
    return GetEnvironmentVariableW(name, buf, MAX_PATH) ? CString(buf) : CString();
}

// Project frames and other frames of each batch, as the script sends them.
struct BATCH
{
    int project;
    int other;
};
const BATCH kBatches[] = {{25, 0}, {25, 0}, {3, 2}, {25, 0}, {3, 0}, {21, 0}};

class CQuietWindow : public CMFCApplication1Dlg
{
public:
    void ShowRegistryError() override {}
    UINT ShowMessage(const CString& text, const CString&, UINT) override
    {
        m_Messages.push_back(text.Std());
        return IDOK;
    }
    std::vector<std::wstring> m_Messages;
};
} // namespace

TEST(LiveMainWindowCan, EveryFrameReachesTheMonitorWithoutABanner)
{
    CString folder = EnvText(L"KELMIO_CANRX_DIR");
    if (EnvText(L"KELMIO_CANBUS").IsEmpty() || folder.IsEmpty())
        GTEST_SKIP() << "run by can_receive_check.py";
    StartSetup setup;
    {
        CMFCApplication1Dlg probe;
        probe.WriteRegistryValue(L"SharedPath", devtest::BinDir());
        probe.WriteRegistryValue(L"CAN_Baud", L"1");
        probe.WriteRegistryValue(L"CanAdapterSelected", L"PEAK PCan USB");
    }
    CQuietWindow window;
    shelltest::LineRecorder lines;
    window.SetOutputSink(&lines);
    const std::wstring banner = L"!!! CAN-Viewer !!! Too many messages received. Data presentation cut off !!!";
    auto banners = [&]() {
        std::vector<std::wstring> all = lines.Lines();
        return (int)std::count(all.begin(), all.end(), banner);
    };
    auto taken = [&]() {
        int sum = 0;
        for (int i = 0; i < window.m_CanViewer.m_RxMessages.GetSize(); ++i)
            sum += (int)window.m_CanViewer.m_RxMessages[i].Count;
        return sum;
    };

    size_t batch = 0;
    DWORD sentAt = 0, enabledAt = 0;
    int expectedTaken = 0;
    // One batch: announce it, wait until the script has sent it and every
    // frame is at the adapter, hand them to the dispatch at once and wait
    // until the monitor has counted every project frame.
    auto batchStep = [&]() -> bool {
        CString sent = folder + CStringHelper::Format(L"\\sent_%d", (int)batch);
        const BATCH& b = kBatches[batch];
        if (enabledAt != 0) {
            if (taken() < expectedTaken + b.project && ::GetTickCount() - enabledAt < 20000)
                return false;
            expectedTaken += b.project;
            // A batch of the monitor holds at most 21 accepted frames; one
            // that filled it dropped nothing, so no banner comes.
            EXPECT_EQ(expectedTaken, taken()) << "batch " << batch << ": no frame dropped";
            EXPECT_EQ(0, banners()) << "batch " << batch << "\n" << lines.Dump();
            EXPECT_FALSE(window.m_Flags.IsSet(CMFCApplication1Dlg::FLAG_CAN_OVERFLOW)) << "batch " << batch;
            enabledAt = 0;
            sentAt = 0;
            ++batch;
            return true;
        }
        if (sentAt == 0) {
            if (!Exists(sent)) {
                CString ready = folder + CStringHelper::Format(L"\\ready_%d", (int)batch);
                if (!Exists(ready))
                    coretest::WriteAll(ready, "go");
                return false;
            }
            sentAt = ::GetTickCount();
            return false;
        }
        // The stand-in library reads the bus on a thread of its own, which a
        // loaded machine may starve: a batch taken while it is still coming
        // in splits into portions that fit, and each of those ends an
        // overload. So the frames are fetched (as the owner may while the
        // callback is off) until the whole batch is at the adapter, and then
        // handed on at once, as the receive thread's callback does.
        window.m_CanCom.PollReceivedMessages();
        if (window.m_CanCom.GetReceivedCount() < b.project + b.other && ::GetTickCount() - sentAt < 20000)
            return false;
        EXPECT_EQ(b.project + b.other, window.m_CanCom.GetReceivedCount()) << "batch " << batch;
        enabledAt = ::GetTickCount();
        CMFCApplication1Dlg::CanReceiveCallback(&window.m_CanCom, &window);
        return false;
    };

    INT_PTR result = RunWindow(window, {
        [&]() {
            if (!::IsWindowVisible(window.GetSafeHwnd()))
                return false;
            EXPECT_TRUE(window.m_CanCom.GetOpen());
            EXPECT_TRUE(lines.Has(L"CAN-Adapter: Started [PEAK PCan USB] @ 500 KBit/s")) << lines.Dump();
            CNoxMenu* menu = window.m_MainAppWindow.GetMenu();
            for (UINT id = 20210; id <= 20216; ++id)
                EXPECT_EQ(id == 20215, menu->IsItemChecked(id)) << id;
            EXPECT_TRUE(menu->IsItemChecked(20201));
            EXPECT_TRUE(window.m_Messages.empty());
            // The monitor is shown and shows five further identifiers.
            window.OnCanViewer();
            EXPECT_TRUE(window.m_CanViewer.IsActive());
            EXPECT_TRUE(::IsWindowVisible(window.m_CanViewer.GetSafeHwnd()));
            for (int id = 0x181; id <= 0x185; ++id) {
                window.m_CanViewer.m_ExtraRxIds.Add(id);
                window.m_CanViewer.m_ShownRxIds.Add(id);
            }
            window.m_CanCom.EnableCallback(false);
            return true;
        },
        batchStep, batchStep, batchStep, batchStep, batchStep, batchStep,
        [&]() {
            EXPECT_EQ(sizeof(kBatches) / sizeof(kBatches[0]), batch);
            {
                EXPECT_EQ(5, window.m_CanViewer.m_RxMessages.GetSize());
                EXPECT_EQ(1, window.m_CanViewer.m_ExtraRxCandidates.GetSize()) << "each other identifier once";
                if (window.m_CanViewer.m_ExtraRxCandidates.GetSize() > 0) {
                    EXPECT_EQ(0x700, window.m_CanViewer.m_ExtraRxCandidates[0]);
                }
                EXPECT_EQ(expectedTaken, window.m_CanViewer.LogRing().GetIndex());
                // The last frame of 0x181 came in the last batch: its data
                // carries its batch and its place there.
                int row = -1;
                for (int i = 0; i < window.m_CanViewer.m_RxMessages.GetSize(); ++i)
                    if (window.m_CanViewer.m_RxMessages[i].Id == 0x181)
                        row = i;
                EXPECT_GE(row, 0);
                if (row >= 0) {
                    EXPECT_EQ(5, window.m_CanViewer.m_RxMessages[row].Data[0]);
                }
            }
            EXPECT_EQ(0, banners()) << lines.Dump();
            // The monitor closes: it becomes inactive and hidden.
            window.OnCanViewer();
            EXPECT_TRUE(window.m_CanViewer.IsActive());
            window.PostMessage(WM_USER + 0x153);
            return true;
        },
        [&]() {
            EXPECT_FALSE(window.m_CanViewer.IsActive());
            EXPECT_FALSE(::IsWindowVisible(window.m_CanViewer.GetSafeHwnd()));
            window.PostMessage(WM_CLOSE);
            return true;
        },
    });
    EXPECT_EQ(IDOK, result);
    EXPECT_EQ(9u, g_step);
    window.SetOutputSink(nullptr);
}

// Frames the monitor's queue had to drop: the banner says how many, once
// until a portion comes without loss.
TEST(MainWindowCan, BannerOnlyWhenFramesWereDropped)
{
    CQuietWindow window;
    shelltest::LineRecorder lines;
    window.SetOutputSink(&lines);
    const std::wstring bar(76, L'!');
    canview::ICanViewerHost& host = window.m_CanHost;
    host.BatchesProcessed(0);
    EXPECT_TRUE(lines.Lines().empty());
    host.BatchesProcessed(17);
    host.BatchesProcessed(4);
    EXPECT_EQ((std::vector<std::wstring>{bar,
                                         L"!!! CAN-Viewer !!! Too many messages received. Data presentation cut off !!!",
                                         L"!!! CAN-Viewer !!! 17 messages dropped !!!", bar}),
              lines.Lines());
    EXPECT_TRUE(window.m_Flags.IsSet(CMFCApplication1Dlg::FLAG_CAN_OVERFLOW));
    host.BatchesProcessed(0);
    EXPECT_FALSE(window.m_Flags.IsSet(CMFCApplication1Dlg::FLAG_CAN_OVERFLOW));
    host.BatchesProcessed(2);
    ASSERT_EQ(8u, lines.Lines().size());
    EXPECT_EQ(L"!!! CAN-Viewer !!! 2 messages dropped !!!", lines.Lines()[6]);
    window.SetOutputSink(nullptr);
}
