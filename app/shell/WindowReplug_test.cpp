// The CAN adapter's bus goes away and comes back while the running program
// works with it (Kelmio_Core.exe started as run.sh starts it, by
// sim/ecusim/window_replug.py beside the simulated unit, and this test as
// its user in a process of its own, with real input only): "HW
// Informationen auslesen" works, the bus drops, the command says in
// "Ausgabe" that the adapter is gone, the bus comes back and the same
// command works again without the adapter being chosen anew. What the user
// saw goes into steps.txt and pictures for the script's checks.
//
// KELMIO_WINDOW_ROAD: "replug"; KELMIO_ROAD_DIR: the bench folder;
// KELMIO_ECU_CTRL, KELMIO_ECU_LOG: the unit's switch file and log;
// KELMIO_CANSTANDIN_LOG: the stand-in adapter's call record.
#include "WindowUserTestUtil.h"
#include <gtest/gtest.h>
#include <fstream>
#include <sstream>

using namespace winuser;

namespace
{
std::vector<std::string> FileLines(const std::wstring& path)
{
    std::vector<std::string> lines;
    std::ifstream in(Utf8(path).c_str());
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

bool HasLineStarting(const std::wstring& path, const std::string& start)
{
    for (const std::string& l : FileLines(path))
        if (l.compare(0, start.size(), start) == 0)
            return true;
    return false;
}

// The unit's switch file, read again by the simulator whenever it changes.
bool Switches(const std::string& text)
{
    static int generation = 0;
    std::ofstream out(Utf8(Env(L"KELMIO_ECU_CTRL")).c_str(), std::ios::binary | std::ios::trunc);
    out << text << "\n#" << ++generation << "\n";
    return out.good();
}

void ClearFile(const std::wstring& path) { std::ofstream(Utf8(path).c_str(), std::ios::trunc); }
} // namespace

TEST(WindowReplug, HardwareInfoSaysTheAdapterIsGoneAndWorksOnceItIsBack)
{
    if (Env(L"KELMIO_WINDOW_ROAD") != L"replug")
        GTEST_SKIP() << "run by window_replug.py beside the running program";
    ProgramUser road;
    const std::wstring unitLog = Env(L"KELMIO_ECU_LOG");
    const std::wstring record = Env(L"KELMIO_CANSTANDIN_LOG");
    ASSERT_FALSE(unitLog.empty());
    ASSERT_FALSE(record.empty());
    ASSERT_TRUE(road.FindMain()) << "no main window of Kelmio_Core.exe within 180 s";
    ASSERT_TRUE(WaitFor([&] { return TextOf(road.main).find(L"Replugdemo") != std::wstring::npos; }, 60000))
        << "title: " << Utf8(TextOf(road.main));
    auto outputFrom = [&](size_t from) {
        std::vector<std::wstring> lines = ListBoxLines(road.Output());
        return std::vector<std::wstring>(lines.begin() + (ptrdiff_t)std::min(from, lines.size()), lines.end());
    };
    auto logOutput = [&](const std::string& key, size_t from) {
        std::vector<std::wstring> lines = outputFrom(from);
        for (const std::wstring& l : lines)
            road.log.Line(key, l);
        return lines;
    };
    WaitFor([&] { return !ListBoxLines(road.Output()).empty(); }, 20000);
    logOutput("start-output", 0);
    RECT mainRect = RectOf(road.main);
    ClickAt(POINT{mainRect.left + 60, mainRect.top + 60});
    WaitFor([&] { return ::GetForegroundWindow() == road.main; }, 5000);

    // ---- with the bus: the unit's information --------------------------------------------
    size_t before = ListBoxLines(road.Output()).size();
    road.Toolbar(TB_HARDWARE_INFO);
    road.AnswerBox("info-before", 60000);
    logOutput("output-before", before);
    EXPECT_TRUE(road.NoDialog());

    // ---- the bus goes away: the adapter's connection ends --------------------------------
    ClearFile(unitLog);
    ASSERT_TRUE(Switches("announce=1\nword.0=0x0580\nunplugged=1"));
    ASSERT_TRUE(WaitFor([&] { return HasLineStarting(unitLog, "UNPLUGGED"); }, 20000)) << "the bus stayed";
    ASSERT_TRUE(WaitFor([&] { return HasLineStarting(record, "BUS LOST"); }, 20000))
        << "the stand-in adapter did not lose its bus";
    road.log.Line("bus", L"gone");
    before = ListBoxLines(road.Output()).size();
    road.Toolbar(TB_HARDWARE_INFO);
    road.AnswerBox("info-gone", 60000);
    std::vector<std::wstring> gone = logOutput("output-gone", before);
    SaveScreenBmp(road.Artefact("replug_gone.bmp").c_str(), RectOf(road.main));
    SaveScreenBmp(road.Artefact("replug_gone_output.bmp").c_str(), RectOf(road.Output()));
    EXPECT_TRUE(road.NoDialog());

    // ---- the bus is back: the same command, the adapter not chosen again -------------------
    ClearFile(unitLog);
    ASSERT_TRUE(Switches("announce=1\nword.0=0x0580"));
    ASSERT_TRUE(WaitFor([&] { return HasLineStarting(unitLog, "PLUGGED"); }, 20000)) << "the bus did not come back";
    road.log.Line("bus", L"back");
    before = ListBoxLines(road.Output()).size();
    road.Toolbar(TB_HARDWARE_INFO);
    road.AnswerBox("info-back", 60000);
    logOutput("output-back", before);
    SaveScreenBmp(road.Artefact("replug_back.bmp").c_str(), RectOf(road.main));
    EXPECT_TRUE(road.NoDialog());

    // ---- the end: Alt+F4, the program's process ends ---------------------------------------
    const HWND main = road.main;
    HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, road.pid);
    EXPECT_NE(nullptr, process) << "the program's process cannot be watched";
    ::SetForegroundWindow(main);
    EXPECT_TRUE(WaitFor([&] { return ::GetForegroundWindow() == main; }, 10000));
    AltF4();
    road.log.Line("exit", L"Alt+F4");
    EXPECT_TRUE(WaitFor([&] { return !::IsWindow(main); }, 30000)) << "the window did not close";
    if (process) {
        const bool ended = ::WaitForSingleObject(process, 60000) == WAIT_OBJECT_0;
        EXPECT_TRUE(ended) << "the program's process did not end";
        ::CloseHandle(process);
        if (!ended)
            return;
    }
    road.log.Line("end", L"closed");
}
