// The plot of a tracked variable fed from a second thread while the window
// thread replaces it: run with Wine's heap checks by its own ctest case
// (VarTracking.StressHeapChecked); alone the suite skips, since showing each
// new window takes Wine about two seconds.
#include "CanViewerTestUtil.h"
#include <atomic>
#include <thread>

using namespace cantest;
using canview::CCanViewer;
using canview::CVarTrackingViewer;

TEST(StressVarTracking, FedAt1kHzWhileReplacedAHundredTimes)
{
    wchar_t flag[8] = {};
    if (!GetEnvironmentVariableW(L"KELMIO_VARTRACK_STRESS", flag, 8))
        GTEST_SKIP() << "run by VarTracking.StressHeapChecked";
    BusTestApp();
    FakeHost host;
    CCanViewer viewer(&host);
    ASSERT_TRUE(viewer.CreateViewer(nullptr));
    std::atomic<bool> stop(false);
    std::atomic<int> fed(0);
    std::thread feeder([&] {
        WORD v = 0;
        while (!stop) {
            viewer.FeedTracking(v += 37);
            ++fed;
            Sleep(1);
        }
    });
    for (int i = 0; i < 100; ++i) {
        viewer.SetTrackingWindow(new CVarTrackingViewer(L"Drehzahl", &viewer));
        ASSERT_TRUE(viewer.TrackingWindow() != nullptr);
        PumpUntil([] { return false; }, 15);
        if (i % 2)
            viewer.SetTrackingWindow(nullptr);
    }
    viewer.SetTrackingWindow(nullptr);
    stop = true;
    feeder.join();
    EXPECT_GT(fed.load(), 100) << "the feeder ran alongside";
}
