/*
 * Tests the text form of a splitter layout: panes, nested splitters, tab groups and floating panes
 * are written to text, read back and compared, both directly and by way of the registry. The
 * fixture owns a hidden parent window, the pane windows and the splitters. When a layout is read,
 * the splitter asks the parent for pane windows by name, and the parent answers from a map that
 * the fixture fills. Expected texts come from typed fixture files or stand in the tests, and
 * damaged texts must be refused without changing the splitter. Floating panes outlive a single
 * splitter, so teardown follows a fixed order. The last tests cover the facade classes that wrap
 * the splitter.
 */
#include <gtest/gtest.h>
#include "NoxPaneManager.h"
#include "SplitterTestUtil.h"
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <type_traits>

using namespace splittertest;

namespace {
// Tests that plant a raw value write it here and then call LoadLayout, so this has to be the key,
// under HKEY_CURRENT_USER, that the splitter itself uses.
const wchar_t* const kKey = L"Software\\QorPaneManager";

// The layout texts under testdata/toolkit, typed by hand from the format.
std::wstring Golden(const char* name)
{
    // KELMIO_TESTDATA has to be a string literal, because it is joined to the next literal at
    // compile time.
    std::string path = std::string(KELMIO_TESTDATA "/toolkit/") + name;
    // Binary mode keeps the control characters and line ends of the fixture as they are; the texts
    // are compared character by character.
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::string s = bytes.str();
    // Each byte becomes one wide character without decoding, so these fixtures have to be plain
    // ASCII. A file that cannot be opened gives an empty text.
    return std::wstring(s.begin(), s.end());
}

// The texts of a listing under testdata/toolkit: one a line in UTF-8, "#"
// lines left out, BEL, VT and TAB written as \a, \v and \t.
std::vector<std::wstring> Listing(const char* name)
{
    std::ifstream in(std::string(KELMIO_TESTDATA "/toolkit/") + name, std::ios::binary);
    std::vector<std::wstring> texts;
    std::string line;
    while (std::getline(in, line)) {
        // The stream is binary, so a CR before the line feed is still there and would otherwise
        // end up in the layout text.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Besides skipping comments, this keeps empty lines from the conversion below, which fails
        // for a length of 0.
        if (line.empty() || line[0] == '#')
            continue;
        // The first call only measures. The length is passed explicitly, so no terminating zero is
        // counted or written.
        int n = ::MultiByteToWideChar(CP_UTF8, 0, line.data(), (int)line.size(), nullptr, 0);
        std::wstring wide((size_t)n, L'\0');
        ::MultiByteToWideChar(CP_UTF8, 0, line.data(), (int)line.size(), &wide[0], n);
        std::wstring text;
        for (size_t i = 0; i < wide.size(); ++i) {
            // A backslash as the last character has nothing to escape and is kept by the other
            // branch.
            if (wide[i] == L'\\' && i + 1 < wide.size()) {
                const wchar_t c = wide[++i];
                // An escape other than the three gives the character itself, so a doubled
                // backslash yields one. For example, 0\aG becomes "0", BEL, "G".
                text += c == L'a' ? L'\a' : c == L'v' ? L'\v' : c == L't' ? L'\t' : c;
            } else {
                text += wide[i];
            }
        }
        texts.push_back(text);
    }
    return texts;
}

std::wstring Text(const CString& s)
{
    // Copies by length, not up to the first zero character, so a stray zero inside a text would
    // show up in a comparison.
    return std::wstring((LPCWSTR)s, (size_t)s.GetLength());
}

// A missing key or value is passed over quietly, so this serves both to clean up after a test and
// to make sure beforehand that a value is absent.
void DeleteValue(LPCWSTR name)
{
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
        ::RegDeleteValueW(key, name);
        ::RegCloseKey(key);
    }
}

// A receiver that also hands out the pane windows by name (event 256).
class CSupplyingReceiver : public CPaneReceiver
{
public:
    // Borrowed pointers: the fixture's list of windows owns the objects, so this map has to be
    // emptied whenever that list is.
    std::map<std::wstring, CWnd*> windows;
    // Makes a window for a name it does not know yet (when set).
    std::function<CWnd*(LPCWSTR)> make;
    // Fills in the wanted window before passing the message on, so the base class still sees this
    // event like the others. A name that is neither in the map nor made on demand leaves pWnd as
    // it came.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // For this event lParam carries the address of a PANEINFO, and the answer goes back to the
        // splitter through that same structure.
        if (message == SPLITTER_MSG_NOTIFY && wParam == CSplitter::EVT_PANEWANTED) {
            auto* info = reinterpret_cast<CSplitter::PANEINFO*>(lParam);
            auto it = windows.find(Text(info->strName));
            if (it != windows.end())
                info->pWnd = it->second;
            else if (make && !info->strName.IsEmpty())
                info->pWnd = make(info->strName);
        }
        return CPaneReceiver::WindowProc(message, wParam, lParam);
    }
};

// Sets three fields and leaves the rest at the defaults of PANEINFO. With a header, pane A is
// therefore written as A|1011|200x200|0.
CSplitter::PANEINFO Pane(LPCWSTR name, CWnd* wnd, bool header)
{
    CSplitter::PANEINFO p;
    p.strName = name;
    p.pWnd = wnd;
    p.bHeader = header;
    return p;
}

// Owns what a test builds. Pointers returned by the helpers are borrowed and end with the
// container that holds the object; a helper that returns null has failed, so tests assert on the
// result before using it.
struct LayoutTest : ::testing::Test
{
    CSupplyingReceiver receiver;
    std::vector<std::unique_ptr<CStatic>> windows;
    std::vector<std::unique_ptr<CSplitter>> splitters;

    void SetUp() override
    {
        // Created without WS_VISIBLE, so the parent stays hidden. Its client area has the 600 by
        // 400 size that the splitters are given.
        ASSERT_TRUE(receiver.CreateEx(0, nullptr, L"Projekt", WS_POPUP | WS_CLIPCHILDREN, 0, 0, 600, 400, nullptr,
                                      nullptr));
    }
    void TearDown() override
    {
        // The splitters are children of the receiver and go first, then the floating panes, and
        // the receiver's window last.
        splitters.clear();
        CSplitter fresh; // the floater list is process-wide
        // A splitter that was never created can do this, since the list is shared. Without it,
        // floating panes of one test would turn up in the layout text of the next.
        fresh.CleanUp();
        if (receiver.GetSafeHwnd())
            receiver.DestroyWindow();
    }
    // Creates a pane window as a child of the receiver and registers it under its name. A second
    // call with the same name redirects the map to the new window, while the older one stays alive
    // in the list.
    CStatic* Window(LPCWSTR name)
    {
        windows.push_back(std::make_unique<CStatic>());
        CStatic* s = windows.back().get();
        s->Create(name, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &receiver);
        receiver.windows[name] = s;
        return s;
    }
    // A splitter over the receiver; a base one is its own base.
    CSplitter* Splitter(DWORD flags, bool base, LPCWSTR name = L"Projekt")
    {
        // Stored before Create is tried, so an object whose creation fails is still owned and goes
        // with the next clear.
        splitters.push_back(std::make_unique<CSplitter>());
        CSplitter* s = splitters.back().get();
        if (!s->Create(&receiver, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, flags, CRect(0, 0, 600, 400), 100, name))
            return nullptr;
        if (base) {
            s->SetBase();
            // Pane 1 is given no window, so tests start from an empty pane whichever kind of
            // splitter they asked for.
            s->SetPaneWindow(CSplitter::PANE_1, nullptr);
        }
        // Makes the receiver the one that is asked for pane windows during a load.
        s->SetNotificationFilter(&receiver, 0);
        return s;
    }
    // Two panes A and B with their headers, flags 2, share 33.3333, minimum 100.
    CSplitter* TwoPanes(bool base)
    {
        CSplitter* s = Splitter(CSplitter::SPLITTER_VERT, base);
        if (!s)
            return nullptr;
        // More decimals than the text keeps: this share is written as D:33.33.
        s->SetPane1Percent(33.3333);
        s->SetMinPanePixel(100);
        CSplitter::PANEINFO a = Pane(L"A", Window(L"A"), true), b = Pane(L"B", Window(L"B"), true);
        s->SetPaneInfo(CSplitter::PANE_1, &a);
        s->SetPaneInfo(CSplitter::PANE_2, &b);
        return s;
    }
    // Floats a new window of the given name with its corner at a screen position. The values below
    // give the record 0010|140x90|0 that the round trip test looks for.
    CFloatingPane* Float(CSplitter* s, LPCWSTR name, CPoint at)
    {
        CSplitter::PANEINFO p = Pane(name, Window(name), false);
        p.nFloatingWidth = 140;
        p.nFloatingHeight = 90;
        p.bResizable = false; // no sizing frame: quick to take down on a bare display
        return s->CreateFloatingPane(at, &p);
    }
    // Screen coordinates, the same ones that a floating pane is created with and that its text
    // records.
    static CPoint TopLeftOf(CWnd* wnd)
    {
        CRect r;
        wnd->GetWindowRect(&r);
        return r.TopLeft();
    }
    // A base splitter side by side: A | (B with tab G over C, stacked), and
    // E and F floating.
    CSplitter* Tree()
    {
        CSplitter* s = Splitter(CSplitter::SPLITTER_HORZ, true);
        if (!s)
            return nullptr;
        s->SetPane1Percent(40.0);
        s->SetMinPanePixel(50);
        CSplitter::PANEINFO a = Pane(L"A", Window(L"A"), true);
        s->SetPaneInfo(CSplitter::PANE_1, &a);
        // The nested splitter takes the place of a window in pane 2. Its share of 62.5 and minimum
        // of 40 differ from the outer 40 and 50, so mixing up the two levels would show.
        CSplitter* sub =
            s->InsertSubSplitter(CSplitter::PANE_2, CSplitter::SPLITTER_VERT, CSplitter::PANE_NONE, 62.5, 40);
        if (!sub)
            return nullptr;
        CSplitter::PANEINFO b = Pane(L"B", Window(L"B"), false), c = Pane(L"C", Window(L"C"), true);
        c.nTabPosition = 1;
        c.bCloseButton = true;
        sub->SetPaneInfo(CSplitter::PANE_1, &b);
        sub->SetPaneInfo(CSplitter::PANE_2, &c);
        // G is floated first because docking works on a floating pane. Dropped on the centre of
        // the pane that holds B, it joins B there as a second tab.
        CFloatingPane* g = Float(s, L"G", CPoint(50, 50));
        if (!g)
            return nullptr;
        // DockPane gets the address of the pointer, and g is not used after this call.
        CSplitter::DockPane(&g, sub, CSplitter::PANE_1, CSplitter::POS_CENTER);
        if (sub->GetTabCount(CSplitter::PANE_1) != 2)
            return nullptr;
        // Selects B and lets Update apply it, so the tree has a known state whatever tab docking
        // left in front: index 0 selected, B shown, G hidden.
        sub->GetTabControl(CSplitter::PANE_1)->SetCurSel(0);
        sub->Update();
        // The order matters: the text lists E before F, and a test compares that beginning
        // literally.
        if (!Float(s, L"E", CPoint(310, 220)) || !Float(s, L"F", CPoint(530, 140)))
            return nullptr;
        return s;
    }
    // Takes the tree down and builds an empty base splitter of the same name.
    CSplitter* Fresh()
    {
        // Pointers from Tree are invalid after this, which is why callers take the layout text
        // first. The pane windows remain in the fixture, so the receiver can hand out the same
        // ones when the text is loaded.
        splitters.clear();
        return Splitter(CSplitter::SPLITTER_HORZ, true);
    }
    // Compares live windows and settings with what Tree built, which equal texts alone would not
    // prove. An ASSERT that fails here leaves this helper only; the calling test runs on.
    void ExpectTree(CSplitter* s)
    {
        EXPECT_EQ(CPoint(310, 220), TopLeftOf(s->FindFloatingPane(L"E")));
        EXPECT_EQ(CPoint(530, 140), TopLeftOf(s->FindFloatingPane(L"F")));
        EXPECT_EQ(receiver.windows[L"A"], s->GetPaneWindow(CSplitter::PANE_1));
        CSplitter* sub = s->GetSubSplitter(CSplitter::PANE_2);
        ASSERT_NE(nullptr, sub);
        EXPECT_EQ((DWORD)CSplitter::SPLITTER_VERT, sub->GetFlags());
        // 62.5 needs no more than two decimals, so it comes back from the text exactly.
        EXPECT_DOUBLE_EQ(62.5, sub->GetPane1Percent());
        EXPECT_EQ(40, sub->GetMinPanePixel());
        ASSERT_EQ(2, sub->GetTabCount(CSplitter::PANE_1));
        ASSERT_NE(nullptr, sub->GetTabControl(CSplitter::PANE_1));
        EXPECT_EQ(0, sub->GetTabControl(CSplitter::PANE_1)->GetCurSel());
        EXPECT_TRUE(Shown(receiver.windows[L"B"]));
        EXPECT_FALSE(Shown(receiver.windows[L"G"]));
        // The unselected tab's window is hidden but must still be a child of the nested splitter,
        // not of the receiver or of a floating frame.
        EXPECT_EQ(sub->GetSafeHwnd(), ::GetParent(receiver.windows[L"G"]->GetSafeHwnd()));
        CSplitter::PANEINFO c = sub->GetPaneInfo(CSplitter::PANE_2);
        EXPECT_TRUE(c.bHeader && c.bCloseButton);
        EXPECT_EQ(1, c.nTabPosition);
        EXPECT_EQ(receiver.windows[L"C"], c.pWnd);
    }
};

// Top-level windows of this thread with the given title.
std::vector<HWND> ThreadWindowsTitled(LPCWSTR title)
{
    struct Find
    {
        LPCWSTR title;
        std::vector<HWND> found;
    } find{title, {}};
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND wnd, LPARAM data) -> BOOL {
            auto* f = reinterpret_cast<Find*>(data);
            wchar_t text[64] = {};
            ::GetWindowTextW(wnd, text, 64);
            if (wcscmp(text, f->title) == 0)
                f->found.push_back(wnd);
            // Keeps the enumeration going after a match, since callers need to notice duplicates.
            return TRUE;
        },
        (LPARAM)&find);
    return find.found;
}
} // namespace

// Checks the writer against texts typed by hand. A round trip would not notice a mistake that
// writer and reader have in common.
TEST_F(LayoutTest, WritesTheTypedTexts)
{
    CSplitter* plain = TwoPanes(false);
    ASSERT_NE(nullptr, plain);
    EXPECT_EQ(Golden("layout_two_panes.txt"), Text(plain->GetLayoutData()));
    splitters.clear();

    CSplitter* base = TwoPanes(true);
    ASSERT_NE(nullptr, base);
    EXPECT_EQ(Golden("layout_base_two_panes.txt"), Text(base->GetLayoutData()));
    splitters.clear();

    // A pane that holds a nested splitter has an empty name and the defaults.
    CSplitter* outer = Splitter(CSplitter::SPLITTER_HORZ, false);
    ASSERT_NE(nullptr, outer);
    CSplitter::PANEINFO a = Pane(L"A", Window(L"A"), false);
    outer->SetPaneInfo(CSplitter::PANE_1, &a);
    CSplitter* sub =
        outer->InsertSubSplitter(CSplitter::PANE_2, CSplitter::SPLITTER_VERT, CSplitter::PANE_NONE, 50.0, 30);
    ASSERT_NE(nullptr, sub);
    CSplitter::PANEINFO c = Pane(L"C", Window(L"C"), true), d = Pane(L"D", Window(L"D"), false);
    sub->SetPaneInfo(CSplitter::PANE_1, &c);
    sub->SetPaneInfo(CSplitter::PANE_2, &d);
    EXPECT_EQ(Golden("layout_nested.txt"), Text(outer->GetLayoutData()));
}

// Reads each fixture into a new splitter and demands the same text back. The splitter starts with
// SPLITTER_HORZ although the two pane text says F:2, so a match shows that the flags came from the
// text.
TEST_F(LayoutTest, ReadsTheTypedTextsBack)
{
    for (const char* file : {"layout_two_panes.txt", "layout_base_two_panes.txt", "layout_nested.txt"}) {
        SCOPED_TRACE(file);
        std::wstring golden = Golden(file);
        // Registered before the load, because the splitter asks for its pane windows while it
        // reads.
        for (LPCWSTR name : {L"A", L"B", L"C", L"D"})
            Window(name);
        // The prefix LFP: marks the text of a base splitter; rfind with position 0 tests only the
        // beginning.
        CSplitter* s = Splitter(CSplitter::SPLITTER_HORZ, golden.rfind(L"LFP:", 0) == 0);
        ASSERT_NE(nullptr, s);
        EXPECT_TRUE(s->FromLayoutData(CString(golden.c_str())));
        EXPECT_EQ(golden, Text(s->GetLayoutData()));
        EXPECT_EQ(receiver.windows[L"A"], s->GetPaneWindow(CSplitter::PANE_1));
        // Loading has to move the window from the receiver, where Window created it, into the
        // splitter.
        EXPECT_EQ(s->GetSafeHwnd(), ::GetParent(receiver.windows[L"A"]->GetSafeHwnd()));
        splitters.clear();
    }
}

// A pane record is read only as the writer writes it: a looser one would
// come back as a different text, so the whole layout is refused and the
// splitter keeps what it had.
TEST_F(LayoutTest, PaneRecordsAreReadOnlyAsWritten)
{
    // Refused records list just the text and false; the remaining members are zero and are not
    // looked at.
    struct Case
    {
        LPCWSTR record;
        bool read;
        // Same order as the four digits in the record, so 0100 means a close button and nothing
        // else.
        bool header, close, tabTarget, resizable;
        int width, height, tabPosition;
    } cases[] = {
        {L"X|0100|320x90|2", true, false, true, false, false, 320, 90, 2},
        {L"Größe Ω|1000|50x60|3", true, true, false, false, false, 50, 60, 3},
        {L"X|11|200x200|0", false},     // fewer than four flags
        {L"X|11110|200x200|0", false},  // more than four
        {L"X|1201|200x200|0", false},   // a flag neither 0 nor 1
        {L"X|1111|200|0", false},       // no "x"
        {L"X|1111|0200x200|0", false},  // a leading zero
        {L"X|1111|+200x200|0", false},  // a sign of its own
        {L"X|1111|200x200 |0", false},  // a blank after the number
        {L"X|1111|300x100|7", false},   // a strip position above 3
        {L"X|1111|300x100|-1", false},  // and below 0
        {L"Größe Ω|1000|50x60", false}, // no strip position
        {L"X|1111|300x100|0|1", false}, // a field more
        {L"X", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.record));
        CSplitter* s = Splitter(CSplitter::SPLITTER_HORZ, false);
        ASSERT_NE(nullptr, s);
        // A recognisable old record: if the text is refused it must still be there, and if it is
        // taken it must be gone.
        CSplitter::PANEINFO before = Pane(L"Vorher", nullptr, true);
        s->SetPaneInfo(CSplitter::PANE_1, &before);
        CString text;
        // The rest of the text is well formed, so the inserted record alone decides whether it is
        // read.
        text.Format(L"[F:1|D:50.00|M:100|P1:{%s}|P2:{B|1011|200x200|0}|S1:{}|S2:{}\vT1:{}\t-1\vT2:{}\t-1]", c.record);
        // No window is registered in this test. A text is still read when nobody supplies a window
        // for its names.
        EXPECT_EQ(c.read, s->FromLayoutData(text));
        CSplitter::PANEINFO p = s->GetPaneInfo(CSplitter::PANE_1);
        if (!c.read) {
            EXPECT_EQ(L"Vorher", Text(p.strName)) << "the pane keeps its record";
            EXPECT_TRUE(p.bHeader);
            // The continue skips the clear at the end of the loop, so it has to happen here as
            // well.
            splitters.clear();
            continue;
        }
        EXPECT_TRUE(text == s->GetLayoutData()) << "written back as read";
        // Takes the characters before the first bar: one for X|0100, seven for the name with
        // umlauts.
        std::wstring name(c.record, wcscspn(c.record, L"|"));
        EXPECT_EQ(name, Text(p.strName));
        EXPECT_EQ(c.header, p.bHeader);
        EXPECT_EQ(c.close, p.bCloseButton);
        EXPECT_EQ(c.tabTarget, p.bTabTarget);
        EXPECT_EQ(c.resizable, p.bResizable);
        EXPECT_EQ(c.width, p.nFloatingWidth);
        EXPECT_EQ(c.height, p.nFloatingHeight);
        EXPECT_EQ(c.tabPosition, p.nTabPosition);
        // The record has no field for the minimum width, so it has to stay at -1 after reading.
        EXPECT_EQ(-1, p.nMinWidth);
        EXPECT_EQ(L"B", Text(s->GetPaneInfo(CSplitter::PANE_2).strName));
        splitters.clear();
    }
}

// Every text of the listing and of the typed fixtures is taken and written
// back as the same text, with every pane, tab and floating pane supplied.
TEST_F(LayoutTest, EveryAcceptedTextIsWrittenBackAsRead)
{
    std::vector<std::wstring> texts = Listing("layout_read_and_written.txt");
    // A missing listing gives an empty vector, and the loop would then pass without testing any of
    // its texts.
    ASSERT_GE(texts.size(), 9u);
    for (const char* file : {"layout_two_panes.txt", "layout_base_two_panes.txt", "layout_nested.txt"})
        texts.push_back(Golden(file));
    // Names are not known in advance here, so windows are made when asked for. Window also
    // registers the name, so a second request for it gets the same window.
    receiver.make = [this](LPCWSTR name) { return Window(name); };
    for (const std::wstring& text : texts) {
        SCOPED_TRACE(Narrow(text.substr(0, 100).c_str()));
        CSplitter* s = Splitter(CSplitter::SPLITTER_HORZ, text.rfind(L"LFP:", 0) == 0);
        ASSERT_NE(nullptr, s);
        ASSERT_TRUE(s->FromLayoutData(CString(text.c_str(), (int)text.size())));
        EXPECT_EQ(text, Text(s->GetLayoutData()));
        // Taken down as the project window does before it reads again.
        s->CleanUp();
        // The splitters go before the windows they hold. The map is cleared too, as it would
        // otherwise hand out pointers to deleted windows for the next text.
        splitters.clear();
        windows.clear();
        receiver.windows.clear();
    }
}

TEST_F(LayoutTest, MalformedBlocksGiveFalse)
{
    // In order: no enclosing brackets, no number after F:, a text that breaks off inside a pane
    // record, an empty text, and a base prefix with no splitter block after it.
    const LPCWSTR texts[] = {
        L"F:1|D:50.00|M:100|P1:{A|1011|200x200|0}|P2:{B|1011|200x200|0}|S1:{}|S2:{}\vT1:{}\t-1\vT2:{}\t-1",
        L"[F:|D:50.00|M:100|P1:{A|1011|200x200|0}|P2:{B|1011|200x200|0}|S1:{}|S2:{}\vT1:{}\t-1\vT2:{}\t-1]",
        L"[F:1|D:50.00|M:100|P1:{A|1011|200x200|0]",
        L"",
        L"LFP:~",
    };
    for (LPCWSTR t : texts) {
        SCOPED_TRACE(Narrow(t));
        CSplitter* s = Splitter(CSplitter::SPLITTER_HORZ, false);
        ASSERT_NE(nullptr, s);
        EXPECT_FALSE(s->FromLayoutData(t));
        splitters.clear();
    }
    // The share is read with a point and kept to two decimals.
    CSplitter* s = Splitter(CSplitter::SPLITTER_HORZ, false);
    ASSERT_NE(nullptr, s);
    s->SetPane1Percent(66.6666);
    CString text = s->GetLayoutData();
    EXPECT_NE(-1, text.Find(L"|D:66.67|"));
    CSplitter* back = Splitter(CSplitter::SPLITTER_HORZ, false);
    ASSERT_TRUE(back->FromLayoutData(text));
    // The rounding happens when the text is written, so the value read is 66.67 and not 66.6666.
    // Writing it again gives the same text.
    EXPECT_DOUBLE_EQ(66.67, back->GetPane1Percent());
}

TEST_F(LayoutTest, TreeWithTabsAndFloatersRoundTripsThroughTheText)
{
    CSplitter* s = Tree();
    ASSERT_NE(nullptr, s);
    CString text = s->GetLayoutData();
    // Floating panes stand before the ~, each with its pane record and its top left corner; the
    // main splitter's block follows.
    EXPECT_EQ(0, text.Find(L"LFP:{P:{E|0010|140x90|0}|C:{310|220}}{P:{F|0010|140x90|0}|C:{530|140}}~["));
    // BEL separates the tabs of a group, and the number after the TAB is the selected index, here
    // 0 for B.
    EXPECT_NE(-1, text.Find(L"T1:{B|0011|200x200|0\aG|0010|140x90|0}\t0"));

    CSplitter* again = Fresh();
    ASSERT_NE(nullptr, again);
    EXPECT_TRUE(again->FromLayoutData(text));
    EXPECT_EQ(Text(text), Text(again->GetLayoutData()));
    ExpectTree(again);
}

TEST_F(LayoutTest, TreeRoundTripsThroughTheRegistry)
{
    CSplitter* s = Tree();
    ASSERT_NE(nullptr, s);
    CString text = s->GetLayoutData();
    // The text is taken above, while the splitter still exists; Fresh destroys it before the value
    // is loaded.
    ASSERT_TRUE(s->SaveLayout(L"KelmioTestBaum"));
    EXPECT_FALSE(s->SaveLayout(L""));

    CSplitter* again = Fresh();
    ASSERT_NE(nullptr, again);
    EXPECT_TRUE(again->LoadLayout(L"KelmioTestBaum"));
    EXPECT_EQ(Text(text), Text(again->GetLayoutData()));
    ExpectTree(again);
    DeleteValue(L"KelmioTestBaum");
}

TEST_F(LayoutTest, WideNamesAndLongLayoutsRoundTripThroughTheRegistry)
{
    // Characters beyond the ANSI code page and a value far above 10240 bytes.
    CString longName;
    // Each turn adds 12 characters, so the name has 10800 and takes 21600 bytes as wide text,
    // about twice the size the test has to exceed.
    for (int i = 0; i < 900; ++i)
        longName.AppendFormat(L"Größe Ω %03d ", i);
    CSplitter* s = Splitter(CSplitter::SPLITTER_HORZ, true);
    ASSERT_NE(nullptr, s);
    CSplitter::PANEINFO a = Pane(L"Größe Ω", Window(L"Größe Ω"), true);
    CSplitter::PANEINFO b = Pane(longName, Window(longName), false);
    s->SetPaneInfo(CSplitter::PANE_1, &a);
    s->SetPaneInfo(CSplitter::PANE_2, &b);
    CString text = s->GetLayoutData();
    // GetLength counts characters, and the limit is in bytes, hence the factor of 2.
    ASSERT_GT(text.GetLength() * 2, 10240);
    ASSERT_TRUE(s->SaveLayout(L"KelmioTestGroß"));

    CSplitter* again = Fresh();
    ASSERT_NE(nullptr, again);
    EXPECT_TRUE(again->LoadLayout(L"KelmioTestGroß"));
    // Compared whole, not printed: the text runs to some 11000 characters.
    EXPECT_TRUE(Text(text) == Text(again->GetLayoutData()));
    EXPECT_EQ(L"Größe Ω", Text(again->GetPaneInfo(CSplitter::PANE_1).strName));
    // The long name also has to work as a lookup key: a shortened or altered one would not find
    // its window.
    EXPECT_EQ(receiver.windows[Text(longName)], again->GetPaneWindow(CSplitter::PANE_2));
    DeleteValue(L"KelmioTestGroß");
}

TEST_F(LayoutTest, ValueInTheOldAnsiFormReadsThroughTheWidePath)
{
    // The earlier form: the thread's ANSI code page, no terminating zero.
    CString text = L"LFP:~[F:1|D:40.00|M:50|P1:{Größe|1011|200x200|0}|P2:{Maße|0011|200x200|0}|S1:{}|S2:{}"
                   L"\vT1:{}\t-1\vT2:{}\t-1]";
    char ansi[512] = {};
    BOOL lossy = FALSE;
    // Passing the length leaves the terminating zero out of n. The last argument reports whether a
    // character had to be replaced by a default one.
    int n = ::WideCharToMultiByte(CP_ACP, 0, text, text.GetLength(), ansi, sizeof(ansi), nullptr, &lossy);
    ASSERT_GT(n, 0);
    ASSERT_FALSE(lossy) << "the ANSI code page lacks the umlauts";
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                               nullptr));
    // The ANSI call makes Windows convert the bytes to wide text when it stores a REG_SZ value.
    // Since n counts no terminator, LoadLayout has to cope with a value that does not end in zero.
    ASSERT_EQ(ERROR_SUCCESS, ::RegSetValueExA(key, "KelmioTestAlt", 0, REG_SZ, (const BYTE*)ansi, (DWORD)n));
    ::RegCloseKey(key);

    Window(L"Größe");
    Window(L"Maße");
    CSplitter* s = Splitter(CSplitter::SPLITTER_HORZ, true);
    ASSERT_NE(nullptr, s);
    EXPECT_TRUE(s->LoadLayout(L"KelmioTestAlt"));
    EXPECT_EQ(Text(text), Text(s->GetLayoutData()));
    EXPECT_EQ(receiver.windows[L"Maße"], s->GetPaneWindow(CSplitter::PANE_2));
    DeleteValue(L"KelmioTestAlt");
}

TEST_F(LayoutTest, LoadingANameNeverSavedLeavesTheFloatersAlone)
{
    CSplitter* s = Splitter(CSplitter::SPLITTER_HORZ, true);
    ASSERT_NE(nullptr, s);
    CFloatingPane* e = Float(s, L"E", CPoint(310, 220));
    ASSERT_NE(nullptr, e);
    // Removes a value that an earlier run might have left, so that the load below really finds
    // nothing.
    DeleteValue(L"never");
    EXPECT_FALSE(s->LoadLayout(L"never"));
    EXPECT_FALSE(s->LoadLayout(L""));
    // The same object must still be listed, with its window alive, its pane window inside and its
    // position unchanged. A load that cleared the floating panes before it had a text to read
    // would fail here.
    EXPECT_EQ(e, s->FindFloatingPane(L"E"));
    ASSERT_TRUE(::IsWindow(e->GetSafeHwnd()));
    EXPECT_EQ(e->GetSafeHwnd(), ::GetParent(receiver.windows[L"E"]->GetSafeHwnd()));
    EXPECT_EQ(CPoint(310, 220), TopLeftOf(e));
}

// Damaged values from the registry: refused whole, before a pane or
// floater is touched, so that the caller builds its default layout; the
// texts that are read are exactly the texts the writer writes.
TEST_F(LayoutTest, DamagedOrTooDeepTextsAreRefusedWhole)
{
    const char* const fixtures[] = {
        "layout_comment_run_in_tabs.txt", // a run of "<!--" in the outer tab list
        "layout_deep_1000.txt",           // 1,000 splitters, one inside the other
    };
    std::vector<std::wstring> texts;
    for (const char* f : fixtures)
        texts.push_back(Golden(f));
    const std::wstring two = Golden("layout_two_panes.txt");
    // Returns a copy of the valid two pane text with the first match exchanged. If the pattern is
    // not found the valid text comes back, so the expectation inside reports that the case tests
    // nothing.
    auto replaced = [&](const wchar_t* from, const wchar_t* to) {
        std::wstring t = two;
        size_t at = t.find(from);
        EXPECT_NE(std::wstring::npos, at) << Narrow(from);
        return at == std::wstring::npos ? t : t.replace(at, wcslen(from), to);
    };
    // Numbers and tab selections that the writer never writes: read back
    // they would come out different.
    texts.push_back(replaced(L"F:2|", L"F:02|"));
    texts.push_back(replaced(L"D:33.33|", L"D:33.3|"));
    texts.push_back(replaced(L"M:100|", L"M:+100|"));
    // Selects tab 0 in an empty list; without tabs the writer gives -1.
    texts.push_back(replaced(L"T1:{}\t-1", L"T1:{}\t0"));
    // The same tab twice in one group.
    texts.push_back(replaced(L"T1:{}\t-1", L"T1:{A|1011|200x200|0\aA|1011|200x200|0}\t0"));
    // Index 2 with two tabs, where 0 and 1 are the possible choices.
    texts.push_back(replaced(L"T1:{}\t-1", L"T1:{A|1011|200x200|0\aB|1011|200x200|0}\t2"));
    texts.push_back(replaced(L"T1:{}\t-1", L"T1:{A|1011|200x200|0\a<!--<!--}\t0"));
    texts.push_back(two + L"]");
    // Tab groups, shares, nested panes and floating panes the writer never
    // writes: one tab, no tab selected, the pane's own tab unlike the pane.
    texts.push_back(replaced(L"T1:{}\t-1", L"T1:{A|1011|200x200|0}\t0"));
    texts.push_back(replaced(L"T1:{}\t-1", L"T1:{A|1011|200x200|0\aB|1011|200x200|0}\t-1"));
    texts.push_back(replaced(L"T1:{}\t-1", L"T1:{A|0011|200x200|0\aC|1011|200x200|0}\t0"));
    texts.push_back(replaced(L"D:33.33|", L"D:150.00|"));
    texts.push_back(replaced(L"D:33.33|", L"D:-5.00|"));
    // A pane that holds a nested splitter is written with an empty name and default values,
    // |0011|200x200|0. This one has other flags, size and strip position.
    texts.push_back(replaced(L"P1:{A|1011|200x200|0}|P2:{B|1011|200x200|0}|S1:{}",
                             (L"P1:{|1111|300x300|2}|P2:{B|1011|200x200|0}|S1:{" + two + L"}").c_str()));
    texts.push_back(L"LFP:{P:{E|0010|140x90|0}|C:{310|220}}{P:{E|0010|140x90|0}|C:{10|20}}~" + two);
    texts.push_back(L"LFP:{P:{E|0010|140x90|0}|C:{99999|220}}~" + two);
    for (const std::wstring& text : texts) {
        SCOPED_TRACE(Narrow(text.substr(0, 80).c_str()));
        for (LPCWSTR name : {L"A", L"B", L"C", L"D"})
            Window(name);
        CSplitter* s = TwoPanes(false);
        ASSERT_NE(nullptr, s);
        // The state to compare with after both refusals, the direct one and the one through the
        // registry.
        CString before = s->GetLayoutData();
        EXPECT_FALSE(s->FromLayoutData(CString(text.c_str(), (int)text.size())));
        EXPECT_EQ(Text(before), Text(s->GetLayoutData())) << "nothing was changed";

        // From the registry: LoadLayout says so, and the splitter stays usable.
        HKEY key = nullptr;
        ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                                   &key, nullptr));
        // The size is in bytes and includes the terminating zero, so the value is a proper string
        // and only its content is damaged.
        ASSERT_EQ(ERROR_SUCCESS, ::RegSetValueExW(key, L"KelmioTestDamaged", 0, REG_SZ, (const BYTE*)text.c_str(),
                                                  (DWORD)((text.size() + 1) * sizeof(wchar_t))));
        ::RegCloseKey(key);
        EXPECT_FALSE(s->LoadLayout(L"KelmioTestDamaged"));
        EXPECT_EQ(Text(before), Text(s->GetLayoutData()));
        // A valid text must still load after the refusals, which shows that they left no half
        // finished state behind.
        EXPECT_TRUE(s->FromLayoutData(CString(two.c_str())));
        EXPECT_EQ(two, Text(s->GetLayoutData()));
        DeleteValue(L"KelmioTestDamaged");
        splitters.clear();
    }
}

// A few levels are read; one more than the limit is not.
TEST_F(LayoutTest, NestingIsReadUpToItsLimit)
{
    // Builds the text from the inside out: the innermost splitter has panes A and B, and each turn
    // puts the text so far into pane 1 of a new one. For 1 level the loop does not run; for 3 it
    // runs twice.
    auto nested = [](int levels) {
        std::wstring text = L"[F:2|D:50.00|M:30|P1:{A|1011|200x200|0}|P2:{B|0011|200x200|0}|S1:{}|S2:{}\vT1:{}\t-1"
                            L"\vT2:{}\t-1]";
        for (int n = 1; n < levels; ++n)
            text = L"[F:2|D:50.00|M:30|P1:{|0011|200x200|0}|P2:{C|0011|200x200|0}|S1:{" + text +
                   L"}|S2:{}\vT1:{}\t-1\vT2:{}\t-1]";
        return text;
    };
    // Both sides of the limit are tried: the deepest text that is still read and the one a level
    // deeper.
    for (int levels : {1, 2, (int)CSplitter::kMaxLayoutDepth, (int)CSplitter::kMaxLayoutDepth + 1}) {
        SCOPED_TRACE(levels);
        for (LPCWSTR name : {L"A", L"B", L"C"})
            Window(name);
        CSplitter* s = Splitter(CSplitter::SPLITTER_HORZ, false);
        ASSERT_NE(nullptr, s);
        std::wstring text = nested(levels);
        bool read = s->FromLayoutData(CString(text.c_str()));
        EXPECT_EQ(levels <= CSplitter::kMaxLayoutDepth, read);
        if (read) {
            EXPECT_TRUE(text == Text(s->GetLayoutData())) << "read and written, the same text";
        }
        splitters.clear();
    }
}

// Loads a layout while the floating panes it describes are still open. They have to be replaced,
// not doubled, and no frame may stay behind without its pane window.
TEST_F(LayoutTest, NoEmptyFloatingWindowIsLeftAfterLoading)
{
    CSplitter* s = Tree();
    ASSERT_NE(nullptr, s);
    ASSERT_TRUE(s->SaveLayout(L"KelmioTestSchwebend"));
    // Loaded again over the live floating panes: each one is there once, with
    // its pane window inside.
    EXPECT_TRUE(s->LoadLayout(L"KelmioTestSchwebend"));
    for (LPCWSTR name : {L"E", L"F"}) {
        SCOPED_TRACE(Narrow(name));
        std::vector<HWND> found = ThreadWindowsTitled(name);
        // Exactly one: none would mean that the pane was lost, two that the earlier frame was left
        // over.
        ASSERT_EQ(1u, found.size());
        EXPECT_EQ(found[0], ::GetParent(receiver.windows[name]->GetSafeHwnd()));
        EXPECT_EQ(found[0], s->FindFloatingPane(name)->GetSafeHwnd());
    }
    // G floated briefly while the tree was built and is now a tab, so no top-level window may
    // still carry its name.
    EXPECT_TRUE(ThreadWindowsTitled(L"G").empty());
    DeleteValue(L"KelmioTestSchwebend");
}

// The text that the registry check on the Linux side compares with
// `wine reg query` (KELMIO_LAYOUT_OUT names the file).
TEST_F(LayoutTest, RegistryRecordForQuery)
{
    const char* out = std::getenv("KELMIO_LAYOUT_OUT");
    if (!out)
        GTEST_SKIP() << "runs in the registry check only";
    CSplitter* s = Tree();
    ASSERT_NE(nullptr, s);
    // This value is not deleted afterwards, because the query from outside has to find it.
    ASSERT_TRUE(s->SaveLayout(L"L1"));
    CString text = s->GetLayoutData();
    std::ofstream file(out, std::ios::binary);
    // Writes one byte per character, which is enough because the names in Tree are plain ASCII.
    for (int i = 0; i < text.GetLength(); ++i)
        file.put((char)text[i]);
    ASSERT_TRUE(file.good());
}

// Calls on a manager without a window must do nothing and give empty rectangles. The
// static_asserts below fix parts of the interface at compile time, and the calls inside decltype
// are not executed.
TEST(PaneManagerFacade, WithoutAWindowGivesEmptyRectangles)
{
    CNoxPaneManager m;
    EXPECT_FALSE(m.IsCreated());
    EXPECT_EQ(nullptr, m.GetHwnd());
    m.SetWindowpos(10, 20, 300, 200);
    m.SetWindowpos(10, 20);
    m.SetWindowSize(300, 200);
    EXPECT_EQ(CRect(0, 0, 0, 0), m.GetWindowRect());
    EXPECT_EQ(CRect(0, 0, 0, 0), m.GetClientRect());
    EXPECT_FALSE(m.IsCreated());
    static_assert(std::is_void<decltype(m.ShowPane(CString()))>::value, "ShowPane gives no result");
    static_assert(std::is_same<decltype(m.FindFloatingPane(CString())), CNoxFloatingPane*>::value, "");
    static_assert(std::is_same<CNoxPaneManager::PanePosition, CSplitter::PanePosition>::value, "");
}

TEST(PaneManagerFacade, ForwardsToItsSplitter)
{
    CPaneReceiver receiver;
    // A popup without border or caption, so its client area begins at (100, 100) on the screen;
    // the expected rectangles below build on that.
    ASSERT_TRUE(receiver.CreateEx(0, nullptr, L"Projekt", WS_POPUP, 100, 100, 500, 400, nullptr, nullptr));
    {
        // The inner block destroys the manager before its parent window is destroyed.
        CNoxPaneManager m;
        ASSERT_TRUE(m.CreatePaneManager(&receiver, WS_CHILD | WS_VISIBLE, CSplitter::SPLITTER_HORZ,
                                        CRect(5, 5, 405, 305), 100, L"Fassade"));
        EXPECT_TRUE(m.IsCreated());
        EXPECT_EQ(m.GetWnd()->GetSafeHwnd(), m.GetHwnd());
        // The size of the rectangle passed at creation: 405 - 5 by 305 - 5.
        EXPECT_EQ(CRect(0, 0, 400, 300), m.GetClientRect());
        m.SetWindowpos(10, 20, 300, 200);
        // Positions are relative to the parent, results are on the screen: 100 + 10 and 100 + 20
        // give the corner, and 300 by 200 more gives (410, 320).
        EXPECT_EQ(CRect(110, 120, 410, 320), m.GetWindowRect());
        // Without a size only the position changes, so the width of 300 and the height of 200
        // remain.
        m.SetWindowpos(30, 40);
        EXPECT_EQ(CRect(130, 140, 430, 340), m.GetWindowRect());
        // The reverse case: the corner stays at (130, 140), and 130 + 250 and 140 + 150 give the
        // new right and bottom edges.
        m.SetWindowSize(250, 150);
        EXPECT_EQ(CRect(130, 140, 380, 290), m.GetWindowRect());
        EXPECT_EQ(L"Fassade", Text(m.GetName()));
        EXPECT_DOUBLE_EQ(100.0, m.GetPane1Percent());
        m.SetSplitbarWidth(15);
        EXPECT_EQ(15, m.GetSplitbarWidth());
        // Only the beginning of the text is compared. Nothing stands between LFP: and ~, so a new
        // manager is a base splitter without floating panes, with pane 1 named MASTERPANE.
        EXPECT_EQ(0, Text(m.GetLayoutData()).rfind(L"LFP:~[F:17|D:100.00|M:0|P1:{MASTERPANE|0011|200x200|0}", 0));
    }
    receiver.DestroyWindow();
}

// None of these objects gets a window. The test checks the stored minimum size, the class
// relations that RUNTIME_CLASS reports, and that a floating pane has no manager at first.
TEST(PaneManagerFacade, CompanionClasses)
{
    CNoxBasePaneWnd pane(31001, nullptr);
    EXPECT_EQ(CSize(0, 0), pane.GetMinTrackSize());
    pane.SetMinTrackSize(CSize(120, 80));
    EXPECT_EQ(CSize(120, 80), pane.GetMinTrackSize());
    CNoxSplitterTab tab;
    EXPECT_TRUE(tab.IsKindOf(RUNTIME_CLASS(CSplitterTab)));
    CNoxFloatingPane floater;
    EXPECT_TRUE(floater.IsKindOf(RUNTIME_CLASS(CFloatingPane)));
    EXPECT_EQ(nullptr, floater.GetBaseManager());
}
