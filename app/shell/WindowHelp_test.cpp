// The help of a fresh installation in the running program: Kelmio_Core.exe
// started as run.sh starts it (by app/shell/help_window.py, from the user
// installation of tools/setup.sh), and this test as its user, in a process
// of its own, with real input only. F1 on the main window opens the help
// window with its topic tree and the first topic drawn; the user clicks
// the tree's first line and walks the whole tree with Right (open a topic's
// children) and Down, each step drawing the next topic. Each topic's
// picture is kept (topic_NN.bmp) with the title the tree must show there
// (topics.txt), for the script to read the headings off the pictures.
//
// KELMIO_WINDOW_HELP: the installed help file; KELMIO_ROAD_DIR: the bench
// folder.
#include "HelpSystem.h"
#include "WindowUserTestUtil.h"
#include <gtest/gtest.h>

using namespace winuser;

namespace {

const int kTopicGridId = 80000;
const int kContentId = 8001;

// The titles in the order the tree shows them with every topic open: by
// title at every level, each topic above its children.
void Walk(CHelpSystem::CTopic* topic, std::vector<std::wstring>& out)
{
    topic->SortChildren(true);
    for (int i = 0; i < topic->m_Children.GetSize(); i++) {
        out.push_back(topic->m_Children[i]->m_sTitle.Std());
        Walk(topic->m_Children[i], out);
    }
}

bool IsInk(COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 110; }

int Ink(const Picture& p)
{
    int n = 0;
    for (COLORREF c : p.pixels)
        n += IsInk(c) ? 1 : 0;
    return n;
}

// The bands of rows with dark pixels in the picture, top to bottom.
std::vector<std::pair<int, int>> InkBands(const Picture& p)
{
    std::vector<std::pair<int, int>> bands;
    int start = -1;
    for (int y = 0; y <= p.Height(); ++y) {
        bool ink = false;
        for (int x = 0; y < p.Height() && x < p.Width() && !ink; ++x)
            ink = IsInk(p.At(x, y));
        if (ink && start < 0)
            start = y;
        if (!ink && start >= 0) {
            bands.push_back({start, y});
            start = -1;
        }
    }
    return bands;
}


} // namespace

TEST(WindowHelp, F1OpensTheHelpAndEveryTopicCanBeReached)
{
    const std::wstring file = Env(L"KELMIO_WINDOW_HELP");
    if (file.empty())
        GTEST_SKIP() << "run by help_window.py beside the running program";
    CHelpSystem installed;
    ASSERT_TRUE(installed.LoadFromFile(file.c_str())) << "the installation has no help file";
    std::vector<std::wstring> titles;
    Walk(installed.GetRoot(), titles);
    ASSERT_FALSE(titles.empty());

    ProgramUser user;
    ASSERT_TRUE(user.FindMain()) << "no main window of Kelmio_Core.exe within 180 s";
    WaitFor([&] { return !ListBoxLines(user.Output()).empty(); }, 20000);
    // The user clicks on the main window's frame beside the menu titles,
    // which gives the window the keyboard, and presses F1.
    const RECT mainRect = RectOf(user.main);
    ClickAt(POINT{mainRect.right - 40, mainRect.bottom - 8});
    WaitFor([&] { return ::GetForegroundWindow() == user.main; }, 5000);
    user.log.Line("focus before F1", ClassOf(FocusOf(user.main)) + L" " + std::to_wstring(::GetDlgCtrlID(FocusOf(user.main))));
    KeyReal(VK_F1);
    HWND help = user.WaitDialog([](HWND w) { return TextOf(w) == L"Hilfe" && FindChild(w, kTopicGridId); }, 60000);
    ASSERT_NE(nullptr, help) << "F1 opened no help window; "
                             << Utf8(AllTexts(user.TopDialog() ? user.TopDialog() : user.main));
    HWND grid = FindChild(help, kTopicGridId);
    HWND content = FindChild(help, kContentId);
    ASSERT_NE(nullptr, grid);
    ASSERT_NE(nullptr, content);

    // The tree and the first topic are drawn without a click.
    ASSERT_TRUE(WaitFor([&] { return Ink(Grab(RectOf(content))) > 200 && InkBands(Grab(RectOf(grid))).size() >= 4; },
                        30000))
        << "the help window shows no tree or no topic";
    WaitForChange(Grab(RectOf(content)), 1000); // drawing may still go on
    EXPECT_TRUE(SaveScreenBmp(user.Artefact("help_window.bmp").c_str(), RectOf(help)));
    std::vector<std::pair<int, int>> lines = InkBands(Grab(RectOf(grid)));
    user.log.Line("tree lines", std::to_wstring(lines.size()));

    std::ofstream list(user.Artefact("topics.txt"), std::ios::binary);
    auto keep = [&](size_t i) {
        char name[32];
        snprintf(name, sizeof(name), "topic_%02u.bmp", (unsigned)i);
        EXPECT_TRUE(SaveScreenBmp(user.Artefact(name).c_str(), RectOf(content)));
        list << name << "\t" << Utf8(titles[i]) << "\n";
        list.flush();
    };
    keep(0);

    // The tree's first line (below the header): the first topic again.
    const RECT gridRect = RectOf(grid);
    ASSERT_GE(lines.size(), 2u);
    ClickAt(POINT{gridRect.left + 40, gridRect.top + (lines[1].first + lines[1].second) / 2});
    WaitUntilIdle(user.pid, help);
    for (size_t i = 1; i < titles.size(); i++) {
        Picture before = Grab(RectOf(content));
        KeyReal(VK_RIGHT);
        KeyReal(VK_DOWN);
        ASSERT_TRUE(WaitForChange(before, 30000)) << "Down showed no topic after " << Utf8(titles[i - 1]);
        keep(i);
    }
    list.close();
    user.log.Line("topics walked", std::to_wstring(titles.size()));

    // Escape closes the help; the main window is the user's again.
    KeyReal(VK_ESCAPE);
    EXPECT_TRUE(WaitFor([&] { return !::IsWindow(help) || !::IsWindowVisible(help); }, 30000));
    ::SetForegroundWindow(user.main);
    AltF4();
    EXPECT_TRUE(WaitFor([&] { return !::IsWindow(user.main); }, 60000));
}
