// The help window on the fixture testdata/toolkit/help_window.qhf: the
// topic tree, the text view, the cell data at full pointer width, the
// minimum size, the placement, and (alone on the screen) a picture of a
// topic's formatted text.
#include <gtest/gtest.h>
#include "HelpSystem.h"
#include "WindowPositionManager.h"
#include "ToolkitTestUtil.h"
#include "ScreenBmpTestUtil.h"
#include "WindowTestUtil.h"
#include "TestMsgSequence.h"
#include "CoreTestUtil.h"
#include <functional>
#include <new>
#include <string>
#include <vector>

namespace {

CString WindowFixture()
{
    CString path = CString(KELMIO_TESTDATA "/toolkit/help_window.qhf");
    path.Replace(L'/', L'\\');
    return path;
}

// The help window without its modal loop.
struct OpenHelp
{
    CHelpSystem help;
    bool Open(bool visible = false)
    {
        toolkittest::TestApp();
        if (!help.LoadFromFile(WindowFixture()) || !help.Create(CHelpSystem::IDD, nullptr))
            return false;
        if (visible) {
            ::SetWindowPos(help.GetSafeHwnd(), HWND_TOPMOST, 60, 60, 640, 420, SWP_SHOWWINDOW);
            PumpUntil([] { return false; }, 300);
        }
        return true;
    }
    ~OpenHelp()
    {
        if (help.GetSafeHwnd())
            help.DestroyWindow();
    }
    CString Shown() { return CString(help.GetContentView()->GetEditor()->GetText().c_str()); }
    int LineOf(const wchar_t* title)
    {
        CListGrid* grid = help.GetTopicGrid();
        for (int y = 1; y < grid->GetRows(); y++)
            if (grid->GetTreeItem(0, y).text == title)
                return y;
        return -1;
    }
    // What the list grid posts for a press on line y.
    void Choose(int y)
    {
        static LISTGRID_BUTTONEVENT record;
        record = LISTGRID_BUTTONEVENT();
        record.x = 0;
        record.y = y;
        record.grid = help.GetTopicGrid();
        help.PostMessage(WM_LISTGRID_LBUTTONDOWN, 0, (LPARAM)&record);
        PumpUntil([] { return false; }, 100);
    }
};

} // namespace

TEST(HelpWindow, TopicsAreSortedAtEveryLevel)
{
    OpenHelp h;
    ASSERT_TRUE(h.Open());
    CListGrid* grid = h.help.GetTopicGrid();
    std::vector<std::wstring> titles;
    std::vector<int> levels;
    for (int y = 1; y < grid->GetRows(); y++) {
        GRIDTREEITEM item = grid->GetTreeItem(0, y);
        titles.push_back(item.text.GetString());
        levels.push_back(item.level);
    }
    std::vector<std::wstring> expected = {L"Anlasser", L"Motor",  L"Drehzahl", L"K\u00FChlung",
                                          L"L\u00FCfter", L"Wasser", L"\u00D6l",    L"Z\u00FCndung"};
    EXPECT_EQ(expected, titles);
    EXPECT_EQ((std::vector<int>{0, 0, 1, 1, 2, 2, 1, 0}), levels);
    EXPECT_EQ(CString(L"Themen:"), grid->GetCellString(0, 0));
    // With neither entry topic nor entry id the first topic of the tree shows.
    EXPECT_EQ(CString(L"Anlasser."), h.Shown().Trim());
}

TEST(HelpWindow, TheFirstTopicByTitleOrId)
{
    struct Case
    {
        const wchar_t* title;
        int id;
        const wchar_t* shown;
    } cases[] = {
        {L"K\u00FChlung", CHelpSystem::NO_ENTRY_ID, L"K\u00FChlwasser nachf\u00FCllen.\n"},
        {nullptr, 321, L"Wasser.\n"},
        // A title that matches nothing: the id is not tried.
        {L"Nichts", 321, L""},
    };
    for (const Case& c : cases) {
        OpenHelp h;
        if (c.title)
            h.help.SetEntryTopic(c.title);
        h.help.SetEntryId(c.id);
        ASSERT_TRUE(h.Open());
        EXPECT_EQ(CString(c.shown).Trim(), h.Shown().Trim()) << c.id;
    }
}

TEST(HelpWindow, ChoosingALineShowsItsTopic)
{
    OpenHelp h;
    h.help.SetTopicHeader(L"Inhalt");
    ASSERT_TRUE(h.Open());
    EXPECT_EQ(CString(L"Inhalt"), h.help.GetTopicGrid()->GetCellString(0, 0));
    h.Choose(h.LineOf(L"Anlasser"));
    EXPECT_EQ(CString(L"Anlasser.\n\n\n"), h.Shown());
    // The title line holds no topic: nothing changes.
    h.Choose(0);
    EXPECT_EQ(CString(L"Anlasser.\n\n\n"), h.Shown());
}

TEST(HelpWindow, ATopicAddressAboveFourGiBSurvivesItsCell)
{
    // A topic placed above 4 GiB, hung in among the file's topics.
    void* memory = nullptr;
    for (ULONG_PTR at = 0x300000000ULL; !memory && at < 0x7F0000000000ULL; at *= 2)
        memory = ::VirtualAlloc((void*)at, 65536, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    ASSERT_TRUE(memory);
    ASSERT_GT((ULONG_PTR)memory, 0xFFFFFFFFULL);
    CHelpSystem::CTopic* high = new (memory) CHelpSystem::CTopic();
    high->m_sTitle = L"Hoch";
    high->m_sText = L"Oben im Speicher.\r\n";
    high->m_nId = 99;
    {
        OpenHelp h;
        toolkittest::TestApp();
        ASSERT_TRUE(h.help.LoadFromFile(WindowFixture()));
        h.help.GetRoot()->m_Children.Add(high);
        ASSERT_TRUE(h.help.Create(CHelpSystem::IDD, nullptr));
        int line = h.LineOf(L"Hoch");
        ASSERT_GT(line, 0);
        EXPECT_EQ((void*)high, h.help.GetTopicGrid()->GetCellData(0, line));
        h.Choose(line);
        EXPECT_EQ(CString(L"Oben im Speicher.\n\n\n"), h.Shown());
        // Not the window's to delete.
        CNoxArray<CHelpSystem::CTopic*>& top = h.help.GetRoot()->m_Children;
        for (int i = top.GetSize() - 1; i >= 0; i--)
            if (top[i] == high)
                top.RemoveAt(i);
    }
    high->~CTopic();
    ::VirtualFree(memory, 0, MEM_RELEASE);
}

TEST(HelpWindow, MinimumSize)
{
    OpenHelp h;
    ASSERT_TRUE(h.Open());
    MINMAXINFO info = {};
    h.help.SendMessage(WM_GETMINMAXINFO, 0, (LPARAM)&info);
    EXPECT_EQ(300, info.ptMinTrackSize.x);
    EXPECT_EQ(300, info.ptMinTrackSize.y);
}

// The placement that the registry check on the Linux side compares with
// `wine reg query` (KELMIO_PLACEMENT_OUT names the file).
TEST(HelpWindow, PlacementRecordForQuery)
{
    const wchar_t* out = _wgetenv(L"KELMIO_PLACEMENT_OUT");
    if (!out)
        GTEST_SKIP() << "runs in the registry check only";
    OpenHelp h;
    ASSERT_TRUE(h.Open());
    h.help.SetWindowPos(nullptr, 70, 80, 500, 400, SWP_NOZORDER);
    WINDOWPLACEMENT p = {sizeof(p)};
    ASSERT_TRUE(::GetWindowPlacement(h.help.GetSafeHwnd(), &p));
    h.help.SendMessage(WM_CLOSE);
    FILE* f = _wfopen(out, L"w");
    ASSERT_TRUE(f);
    fprintf(f, "%u;%u;%ld;%ld;%ld;%ld;%ld;%ld;%ld;%ld\n", p.flags, p.showCmd, p.ptMinPosition.x, p.ptMinPosition.y,
            p.ptMaxPosition.x, p.ptMaxPosition.y, p.rcNormalPosition.left, p.rcNormalPosition.top,
            p.rcNormalPosition.right, p.rcNormalPosition.bottom);
    fclose(f);
}

namespace {

// Rows of the screen rectangle with dark pixels, grouped into bands of
// consecutive rows: the dark-pixel count of each band.
std::vector<int> DarkBands(const RECT& r)
{
    std::vector<int> bands;
    HDC screen = ::GetDC(nullptr);
    bool inBand = false;
    for (int y = r.top; y < r.bottom; y++) {
        int dark = 0;
        for (int x = r.left; x < r.right; x++) {
            COLORREF c = ::GetPixel(screen, x, y);
            if (GetRValue(c) < 90 && GetGValue(c) < 90 && GetBValue(c) < 90)
                dark++;
        }
        if (dark && !inBand)
            bands.push_back(0);
        if (dark)
            bands.back() += dark;
        inBand = dark > 0;
    }
    ::ReleaseDC(nullptr, screen);
    return bands;
}

} // namespace

TEST(ScreenHelpWindow, ATopicShowsItsRunFormats)
{
    WINDOW_REQUIRE_SCREEN();
    OpenHelp h;
    ASSERT_TRUE(h.Open(true));
    h.Choose(h.LineOf(L"Z\u00FCndung"));
    PumpUntil([] { return false; }, 300);
    CRect window;
    h.help.GetWindowRect(&window);
    EXPECT_TRUE(SaveScreenBmp("help_window.bmp", window));
    // The first line is bold, the second the same letters in normal weight.
    CRect view;
    h.help.GetContentView()->GetWindowRect(&view);
    view.DeflateRect(4, 2);
    std::vector<int> bands = DarkBands(view);
    ASSERT_GE(bands.size(), 3u);
    EXPECT_GT(bands[0], bands[1] * 5 / 4) << bands[0] << " " << bands[1];
}

namespace {

// The help window run modally (Start) while a timer script of the same
// thread gives real input; a window still open after 30 s is ended with -1,
// so the test fails instead of hanging.
struct ModalHelp
{
    CHelpSystem help;
    static ModalHelp*& Running()
    {
        static ModalHelp* running = nullptr;
        return running;
    }
    static void CALLBACK Deadline(HWND, UINT, UINT_PTR, DWORD)
    {
        if (ModalHelp* m = Running())
            if (m->help.GetSafeHwnd())
                m->help.EndDialog(-1);
    }
    UINT_PTR timer = 0;
    ModalHelp()
    {
        Running() = this;
        timer = ::SetTimer(nullptr, 0, 30000, &ModalHelp::Deadline);
    }
    ~ModalHelp()
    {
        ::KillTimer(nullptr, timer);
        Running() = nullptr;
    }
    bool Shown()
    {
        HWND w = help.GetSafeHwnd();
        if (!w || !::IsWindowVisible(w) || !help.GetContentView()->GetEditor()->GetHWnd())
            return false;
        ::SetForegroundWindow(w);
        return ::GetForegroundWindow() == w;
    }
    CString Text() { return CString(help.GetContentView()->GetEditor()->GetText().c_str()).Trim(); }
    // A real click in the middle of tree line y.
    void ClickLine(int y)
    {
        CListGrid* grid = help.GetTopicGrid();
        CRect cell = grid->GetVisualCellRect(0, y);
        ClickReal(grid->GetSafeHwnd(), cell.left + cell.Width() / 2, cell.top + cell.Height() / 2);
    }
};

} // namespace

// A click into the text gives it the keyboard; Escape then still closes
// the window, as it does before any click.
TEST(ScreenHelpWindow, EscapeClosesAfterAClickIntoTheText)
{
    WINDOW_REQUIRE_SCREEN();
    toolkittest::TestApp();
    ModalHelp m;
    ASSERT_TRUE(m.help.LoadFromFile(WindowFixture()));
    m.help.SetEntryTopic(L"Z\u00FCndung");
    HWND editor = nullptr;
    TestTimerScript script({
        [&] { return m.Shown(); },
        [&] {
            editor = m.help.GetContentView()->GetEditor()->GetHWnd();
            CRect r;
            ::GetClientRect(editor, &r);
            ClickReal(editor, r.Width() / 2, 20);
            return true;
        },
        [&] { return ::GetFocus() == editor; },
        [&] {
            CRect window;
            m.help.GetWindowRect(&window);
            SaveScreenBmp("help_window_text_clicked.bmp", window);
            KeyReal(VK_ESCAPE);
            return true;
        },
    });
    const int result = m.help.Start();
    EXPECT_EQ(IDCANCEL, result) << "Escape after a click into the text did not close the window";
    EXPECT_GE(script.Next(), 4u);
}

// Up and Down in the topic tree move its selection, and the text shows
// the topic of the line chosen.
TEST(ScreenHelpWindow, ArrowKeysInTheTreeChangeTheTopic)
{
    WINDOW_REQUIRE_SCREEN();
    toolkittest::TestApp();
    ModalHelp m;
    ASSERT_TRUE(m.help.LoadFromFile(WindowFixture()));
    std::vector<CString> seen;
    auto shows = [&](const wchar_t* text) {
        return [&m, &seen, text] {
            if (m.Text() != text)
                return false;
            seen.push_back(m.Text());
            return true;
        };
    };
    // The collapsed tree: "Anlasser", "Motor", "Zündung".
    TestTimerScript script({
        [&] { return m.Shown(); },
        [&] {
            m.ClickLine(2);
            return true;
        },
        shows(L"Der Motor."),
        [&] {
            KeyReal(VK_UP);
            return true;
        },
        shows(L"Anlasser."),
        [&] {
            KeyReal(VK_DOWN);
            return true;
        },
        shows(L"Der Motor."),
        [&] {
            CRect window;
            m.help.GetWindowRect(&window);
            SaveScreenBmp("help_window_arrows.bmp", window);
            KeyReal(VK_ESCAPE);
            return true;
        },
    });
    EXPECT_EQ(IDCANCEL, m.help.Start());
    EXPECT_EQ(3u, seen.size()) << "the topic after the click, Up and Down; script stopped at step "
                               << script.Next();
}

// Escape is the same close as the title bar's: the window's placement is
// kept for the next opening, wherever the keyboard was (the tree after a
// click on a line, the text after a click into it).
TEST(ScreenHelpWindow, EscapeKeepsThePlacement)
{
    WINDOW_REQUIRE_SCREEN();
    toolkittest::TestApp();
    struct Case
    {
        const char* where;
        int left, top;
    };
    const Case cases[] = {{"tree", 90, 70}, {"text", 130, 110}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        ASSERT_TRUE(AfxGetApp()->WriteProfileString(L"QOR-Helpsystem", L"MainWindow", L""));
        ModalHelp m;
        ASSERT_TRUE(m.help.LoadFromFile(WindowFixture()));
        m.help.SetEntryTopic(L"Z\u00FCndung");
        const bool inText = std::string(c.where) == "text";
        HWND target = nullptr;
        TestTimerScript script({
            [&] { return m.Shown(); },
            [&] {
                ::SetWindowPos(m.help.GetSafeHwnd(), nullptr, c.left, c.top, 620, 430, SWP_NOZORDER);
                return true;
            },
            [&] {
                CRect r;
                m.help.GetWindowRect(&r);
                return r.left == c.left && r.top == c.top;
            },
            [&] {
                if (inText) {
                    target = m.help.GetContentView()->GetEditor()->GetHWnd();
                    CRect r;
                    ::GetClientRect(target, &r);
                    ClickReal(target, r.Width() / 2, 20);
                } else {
                    target = m.help.GetTopicGrid()->GetSafeHwnd();
                    m.ClickLine(1);
                }
                return true;
            },
            [&] { return ::GetFocus() == target || ::IsChild(target, ::GetFocus()); },
            [&] {
                KeyReal(VK_ESCAPE);
                return true;
            },
        });
        EXPECT_EQ(IDCANCEL, m.help.Start()) << "Escape did not close the window";
        ASSERT_GE(script.Next(), 6u) << "the script stopped early";
        WINDOWPLACEMENT kept = {sizeof(kept)};
        ASSERT_TRUE(CWindowPositionManager::ReadPlacement(
            AfxGetApp()->GetProfileString(L"QOR-Helpsystem", L"MainWindow", L""), kept))
            << "no placement kept";
        EXPECT_EQ(c.left, kept.rcNormalPosition.left);
        EXPECT_EQ(c.top, kept.rcNormalPosition.top);
        EXPECT_EQ(620, kept.rcNormalPosition.right - kept.rcNormalPosition.left);
    }
}

namespace {

// The topic tree filled into a grid one item at a time, as the help window
// once did it: each topic inserted directly below its parent's line, its
// children in descending order, and each collapsed after its children.
void FillOneByOne(CListGrid& grid, CHelpSystem::CTopic* root, COLORREF background)
{
    struct STEP
    {
        CHelpSystem::CTopic* topic;
        UINT parentId;
        bool close;
        UINT id;
    };
    for (int top = 0; top < root->m_Children.GetSize(); top++) {
        std::vector<STEP> pending{{root->m_Children[top], (UINT)-1, false, 0}};
        while (!pending.empty()) {
            STEP step = pending.back();
            pending.pop_back();
            if (step.close) {
                grid.SetCellBkColor(0, grid.FindTreeLine(step.id), background);
                grid.CollapsItem(step.id, true);
                continue;
            }
            int line = grid.InsertTreeItem(step.topic->m_sTitle, step.parentId, true);
            ASSERT_GE(line, 0);
            UINT id = grid.GetTreeItem(0, line).id;
            grid.SetCellData(0, line, step.topic);
            step.topic->SortChildren(false);
            pending.push_back({step.topic, 0, true, id});
            for (int i = step.topic->m_Children.GetSize() - 1; i >= 0; i--)
                pending.push_back({step.topic->m_Children[i], id, false, 0});
        }
    }
}

// One line of a topic grid as it is drawn: title, level, the line of its
// parent, expanded or not, height, colour, topic.
std::string LineState(CListGrid& grid, int y)
{
    GRIDTREEITEM item = grid.GetTreeItem(0, y);
    const int parentLine = item.parentId == (UINT)-1 ? 0 : grid.FindTreeLine(item.parentId);
    char buffer[160];
    snprintf(buffer, sizeof(buffer), "%d:%ls level %d parent %d %s height %d colour %06lx data %p", y,
             item.text.GetString(), item.level, parentLine, item.expanded ? "open" : "closed",
             grid.GetCellHeight(y), (unsigned long)grid.GetCellBkColor(0, y), grid.GetCellData(0, y));
    return buffer;
}

} // namespace

// The help window appends its whole topic tree at once: the grid's lines
// are those the filling one item at a time gives, on a tree with equal
// titles, several levels and a chain.
TEST(HelpWindow, TopicLinesAsFilledOneByOne)
{
    toolkittest::TestApp();
    std::string data;
    unsigned state = 77;
    auto next = [&state](unsigned range) {
        state = state * 1103515245u + 12345u;
        return (state >> 16) % range;
    };
    for (int id = 1; id <= 300; id++) {
        const int parent = id <= 5 ? 0 : (int)(1 + next((unsigned)id - 1));
        data += "#ENTRY:" + std::to_string(parent) + ":" + std::to_string(id) + ":T" +
                std::to_string(next(40)) + "\nText " + std::to_string(id) + "\n#ENDENTRY\n";
    }
    for (int id = 301; id <= 400; id++)
        data += "#ENTRY:" + std::to_string(id - 1) + ":" + std::to_string(id) + ":K\n#ENDENTRY\n";
    coretest::TempDir dir(L"kelmio_help");
    CString path = dir.File(L"lines.qhf");
    ASSERT_TRUE(coretest::WriteAll(path, data));

    CHelpSystem help;
    ASSERT_TRUE(help.LoadFromFile(path));
    ASSERT_TRUE(help.Create(CHelpSystem::IDD, nullptr));
    CListGrid* shown = help.GetTopicGrid();

    CListGrid reference;
    CStringArray titles;
    titles.Add(L"Themen:");
    ASSERT_TRUE(reference.Create(CRect(0, 0, 10, 10), &help, 4711, titles, false));
    reference.SetAutoSortRows(false);
    reference.ModifyToStandardTreeGrid();
    reference.SetSolidTreeLines(true);
    reference.LockUpdate(true);
    // The window sorted the tree; sorting it again changes nothing.
    help.GetRoot()->SortChildren(true);
    FillOneByOne(reference, help.GetRoot(), shown->GetMasterBkColor());
    reference.LockUpdate(false);

    ASSERT_EQ(reference.GetRows(), shown->GetRows());
    EXPECT_EQ(401, shown->GetRows());
    for (int y = 1; y < shown->GetRows(); y++)
        ASSERT_EQ(LineState(reference, y), LineState(*shown, y));
    reference.DestroyWindow();
    help.DestroyWindow();
}
