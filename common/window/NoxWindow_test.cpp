/*
 * Drives framework windows with real Win32 messages and compares the events they report with an
 * expected list. A probe window turns handler calls into text lines in one shared log; a test
 * empties the log, sends or posts messages, then matches the lines in order. Sent messages have
 * run their handlers when the call returns, while posted ones need the message loop pumped first.
 * The log, the destruction count and the callback's globals outlive a test, so a test that relies
 * on them sets them itself. Probes adopted by a parent live on the heap and are freed by it; the
 * others belong to their test.
 */
#include <gtest/gtest.h>
#include "NoxWindow.h"
#include "NoxScrollbar.h"
#include "TestMsgSequence.h"
#include <string>

namespace {

TestMsgSequence g_seq;
int g_destroyed = 0;

// Copies the text into a std::string, so that EXPECT_EQ compares characters and the result
// outlives the parameter.
std::string WindowS(CNoxString s) { return s.c_str(); }

// A framework window that records its events as "<name>:<event>".
class CProbe : public CNoxWindow
{
public:
    explicit CProbe(const char* name) : m_Name(name) {}
    ~CProbe() override { ++g_destroyed; }

    // Serves as the log prefix, as the window text and as part of the class name that GetClass
    // reports.
    std::string m_Name;
    // Answer of both the notification and the button-click handler: true stops the event there,
    // false lets it travel on.
    bool m_bConsume = false;
    bool m_bTimerResult = false;
    bool m_bConsumesTab = false;
    int m_nPaints = 0;

    // Only creates the window under the parent. Ownership is a separate step, Adopt, so a probe on
    // the stack can be a child window without being deleted by its parent.
    bool CreateChild(CNoxWindow* parent, CNoxRect rect, DWORD id)
    {
        return Create(CNoxString(m_Name.c_str()), rect, WS_CHILD | WS_VISIBLE, parent->GetHWnd(), id, 0, nullptr,
                      CNoxString("Nox Window"), nullptr, nullptr);
    }
    bool CreateTop(CNoxRect rect)
    {
        return Create(CNoxString(m_Name.c_str()), rect, WS_POPUP | WS_VISIBLE, nullptr, 0, 0, nullptr,
                      CNoxString("Nox Window"), nullptr, nullptr);
    }
    // Hands the child over to this window, whose Destroy deletes it. The child must therefore come
    // from new and must not be deleted by the test as well.
    void Adopt(CNoxWindow* child, bool tabStop)
    {
        child->SetTabCtrl(tabStop);
        m_TemplateChildren.Add(child);
    }
    void SetDialogMode(bool on) { m_dwDialogFlags = on ? (m_dwDialogFlags | DLGF_DIALOGMODE) : 0; }
    // Builds a fresh record for each call and passes it towards the parent, by SendMessage style
    // delivery when send is true and through the queue otherwise. For a sent one the result is the
    // consumer's answer: 1 from a handler that returned true, or the callback's nResult.
    LRESULT Notify(UINT code, bool send, INT_PTR value)
    {
        NoxNotification* r = _I_MakeNotify_Default(code);
        r->nValue = value;
        return _I_NotifyParent(code, r, send, nullptr);
    }
    // Sets the bar pointer without a Create call; the client rectangle test relies on that being
    // enough for the bar's width to be taken off.
    void AddBar(bool horizontal)
    {
        (horizontal ? m_pHScroll : m_pVScroll) = new CNoxScrollbar;
    }

    void Add(const std::string& what) { g_seq.Add(m_Name + ":" + what); }

    bool EventHandler_NoxEvent(NoxNotification& n) override
    {
        char text[160];
        // The value is widened to long long so that %lld fits on 32-bit and 64-bit builds alike,
        // whatever the size of INT_PTR. A longer text would be cut to the buffer, not overrun it.
        snprintf(text, sizeof(text), "NoxEvent %04X from %s value %lld", n.nCode, n.SourceClass.c_str(),
                 (long long)n.nValue);
        Add(text);
        return m_bConsume;
    }
    // Differs from probe to probe, so the source named in a record shows which window it began at,
    // even after it has bubbled through others.
    CNoxString GetClass() override { return CNoxString(("Probe_" + m_Name).c_str()); }
    void EventHandler_Mouse(CNoxMouseEvent& e) override
    {
        Add("Mouse " + std::to_string(e.GetEventType()) + " button " + std::to_string(e.GetButton()) + " at " +
            std::to_string(e.GetEventPos().x) + "," + std::to_string(e.GetEventPos().y) + " ticks " +
            std::to_string(e.GetWheelTicks()));
    }
    void EventHandler_ContextMenu() override { Add("ContextMenu"); }
    bool EventHandler_Move(CNoxPoint p) override
    {
        Add("Move " + std::to_string(p.x) + "," + std::to_string(p.y));
        return true;
    }
    bool EventHandler_Size(CNoxSize s) override
    {
        Add("Size " + std::to_string(s.cx) + "x" + std::to_string(s.cy));
        return true;
    }
    bool EventHandler_Timer(UINT id) override
    {
        Add("Timer " + std::to_string(id));
        return m_bTimerResult;
    }
    bool EventHandler_ButtonClick(UINT id) override
    {
        Add("ButtonClick " + std::to_string(id));
        return m_bConsume;
    }
    bool EventHandler_MenuItem(UINT id) override
    {
        Add("MenuItem " + std::to_string(id));
        return false;
    }
    bool EventHandler_MenuCommand(UINT code, HWND, UINT id) override
    {
        Add("MenuCommand " + std::to_string(code) + " " + std::to_string(id));
        return false;
    }
    // Logs before calling the base, because the base handler destroys the window: the expected
    // order is Close, then Destroy.
    bool EventHandler_Close() override
    {
        Add("Close");
        return CNoxWindow::EventHandler_Close();
    }
    void EventHandler_Destroy() override { Add("Destroy"); }
    void Eventhandler_DialogOK() override
    {
        Add("DialogOK");
        CNoxWindow::Eventhandler_DialogOK();
    }
    void Eventhandler_DialogCancel() override
    {
        Add("DialogCancel");
        CNoxWindow::Eventhandler_DialogCancel();
    }
    void EventHandler_KeyEvent(KeyEvent& e) override
    {
        // Character events arrive with no virtual key, so the character code is printed instead.
        // Return and Escape give 13 and 27 either way, which is why both kinds of event look alike
        // in the log.
        Add(std::string("Key ") + (e.bDown ? "down " : "up ") + std::to_string(e.nVirtKey ? e.nVirtKey : e.nChar));
    }
    // Lets the base paint first, so that the test's own shapes land on top of it. Paints are
    // counted, not logged, because their number depends on the system and would upset the exact
    // matches.
    void EventHandler_Paint(bool erase, CNoxCanvas& canvas, CNoxRect& update) override
    {
        ++m_nPaints;
        CNoxWindow::EventHandler_Paint(erase, canvas, update);
        // Framework drawing: a blue bar, a red frame and a gradient.
        CNoxSize s = canvas.GetBitmapSize();
        canvas.FillRect(10, 10, 60, 20, RGB(0, 0, 255));
        canvas.FrameRect(5, 5, s.cx - 10, s.cy - 10, RGB(255, 0, 0));
        canvas.FillGradient(10, 40, 100, 20, RGB(0, 0, 0), RGB(0, 255, 0), true);
    }

protected:
    bool _I_GetConsumesTab() override { return m_bConsumesTab; }
};

bool g_callbackConsumes = false;
std::string g_callbackSaw;
// The second argument is the pointer registered with the callback, here a C string. The 5 left in
// nResult becomes the sender's return value when the callback consumes, which sets it apart from
// the plain 1 of a handler.
bool Callback(NoxNotification* record, void* value)
{
    g_callbackSaw = std::string((const char*)value) + " " + std::to_string(record->nCode);
    record->nResult = 5;
    return g_callbackConsumes;
}

// The condition is never true, so the loop runs for its whole time limit. It suits checks that
// nothing further arrives, where there is no event to wait for.
void Pump() { PumpUntil([] { return false; }, 100); }

// Records what reaches a plain Win32 parent window.
LRESULT CALLBACK ForeignProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    // The low word of wParam is the command id; the high word, a notification code, is left out of
    // the log.
    if (m == WM_COMMAND)
        g_seq.Add("foreign:WM_COMMAND " + std::to_string(LOWORD(w)));
    // Covers the framework's notification codes, up to NOXN_LAST at 0xBF20. The logged wParam is
    // the marker, which tells a posted notification from a sent one.
    if (m >= 0xBF00 && m <= 0xBF20)
        g_seq.Add("foreign:notification " + std::to_string(w));
    return DefWindowProcW(h, m, w, l);
}

} // namespace

TEST(NoxWindow, FreshObjectHasNoWindow)
{
    CProbe w("w");
    CNoxWindow plain;
    EXPECT_EQ("CNoxWindow", WindowS(plain.GetClass()));
    EXPECT_EQ(CNoxRect(), plain.GetWindowRect(true));
    EXPECT_EQ(CNoxRect(), plain.GetClientRect(false));
    EXPECT_FALSE(plain.IsVisible());
    EXPECT_EQ(0, plain.GetLastError());
    EXPECT_EQ(nullptr, plain.GetScrollbar(true));
    EXPECT_EQ(nullptr, plain.GetScrollbar(false));
    EXPECT_EQ("CNoxWindow => Handle: 0x00000000   Text= \"\"", WindowS(plain.ToString()));
    EXPECT_EQ(0xF2FFFFu, plain.GetThemeSettings()->Get(0));
    EXPECT_EQ(0xA04040u, plain.GetThemeSettings()->Get(28));
    // Called without a window, so only the stored result can change: 1 and 2, the values of IDOK
    // and IDCANCEL.
    plain.Eventhandler_DialogOK();
    EXPECT_EQ(1u, plain.GetDialogResult());
    plain.Eventhandler_DialogCancel();
    EXPECT_EQ(2u, plain.GetDialogResult());
}

TEST(NoxWindow, ThreeLevelTreeCreatesAndFreesItsChildren)
{
    // The count runs on through the whole program, so it has to start from zero here for the exact
    // figure below.
    g_destroyed = 0;
    CProbe top("top");
    ASSERT_TRUE(top.CreateTop(CNoxRect(50, 50, 350, 250)));
    EXPECT_FALSE(top.CreateTop(CNoxRect(0, 0, 10, 10))); // one window per object
    CFont font;
    // The size is in tenths of a point, so 90 means 9 points. The font must be set on the top
    // window before the middle one is created, as the child takes it over from its parent.
    ASSERT_TRUE(font.CreatePointFont(90, L"Arial"));
    ::SendMessageW(top.GetHWnd(), WM_SETFONT, (WPARAM)(HFONT)font, 0);

    CProbe* middle = new CProbe("middle");
    ASSERT_TRUE(middle->CreateChild(&top, CNoxRect(10, 10, 210, 160), 11));
    top.Adopt(middle, true);
    CProbe* leaf = new CProbe("leaf");
    ASSERT_TRUE(leaf->CreateChild(middle, CNoxRect(5, 5, 105, 55), 12));
    middle->Adopt(leaf, true);
    EXPECT_EQ((HFONT)font, middle->GetFont()); // the parent's font
    EXPECT_EQ(middle->GetHWnd(), leaf->GetParent());
    // With false the rectangle is relative to the parent, so it equals the one passed at creation
    // although the window lies elsewhere on the screen.
    EXPECT_EQ(CNoxRect(5, 5, 105, 55), leaf->GetWindowRect(false));
    EXPECT_EQ("leaf", WindowS(leaf->GetWindowTextW()));
    // For a child window Win32 keeps the control id in the place of the menu handle.
    EXPECT_EQ((HMENU)12, ::GetMenu(leaf->GetHWnd()));
    // Saved now, because the leaf object no longer exists once the tree has been destroyed.
    HWND leafHwnd = leaf->GetHWnd();

    middle->AddBar(false);
    CNoxRect full = middle->GetClientRect(false);
    CNoxRect inner = middle->GetClientRect(true);
    EXPECT_EQ(full.Width() - ::GetSystemMetrics(SM_CXVSCROLL), inner.Width());
    EXPECT_EQ(full.Height(), inner.Height());

    // The first argument is removed and the second added. 0x00800000 is WS_BORDER, so the next
    // call undoes this one and the other style bits must come through unchanged.
    top.ModifyStyle(0, WS_BORDER);
    top.ModifyStyle(0x00800000, 0);
    EXPECT_EQ((DWORD)(WS_POPUP | WS_VISIBLE), top.GetStyle() & (WS_POPUP | WS_VISIBLE | WS_BORDER));

    EXPECT_TRUE(top.Destroy());
    EXPECT_EQ(2, g_destroyed); // middle and, through it, leaf
    EXPECT_FALSE(::IsWindow(leafHwnd));
    EXPECT_EQ(nullptr, top.GetHWnd());
    EXPECT_TRUE(top.Destroy()); // nothing more to do
    EXPECT_TRUE(top.CreateTop(CNoxRect(0, 0, 50, 50))); // can be created again
    top.Destroy();
}

TEST(NoxWindow, NotificationsSentBubbleWithTheirMarker)
{
    // Locals are destroyed in reverse order, leaf first and top last, so a child's object is gone
    // before its parent's. None of them is adopted, so nothing is deleted twice.
    CProbe top("top"), middle("middle"), leaf("leaf");
    ASSERT_TRUE(top.CreateTop(CNoxRect(0, 0, 300, 200)));
    ASSERT_TRUE(middle.CreateChild(&top, CNoxRect(0, 0, 200, 100), 1));
    ASSERT_TRUE(leaf.CreateChild(&middle, CNoxRect(0, 0, 100, 50), 2));
    top.m_bConsume = true;
    g_seq.Clear();
    // The leaf's own handler is not asked; the record starts at its parent. Middle answers false,
    // so it goes on to top with source and value unchanged, and top's true comes back as 1.
    EXPECT_EQ(1, leaf.Notify(NOXN_BUTTON_CLICKED, true, 77));
    EXPECT_TRUE(g_seq.Matches({"middle:NoxEvent BF0B from Probe_leaf value 77",
                               "top:NoxEvent BF0B from Probe_leaf value 77"}));
    // Consumed by the middle window: the top sees nothing.
    middle.m_bConsume = true;
    g_seq.Clear();
    leaf.Notify(NOXN_LIST_SELCHANGE, true, 1);
    EXPECT_TRUE(g_seq.Matches({"middle:NoxEvent BF00 from Probe_leaf value 1"}));
    // The callback sees it first; consuming, it keeps it from the parent.
    leaf.SetNotificationCallback(reinterpret_cast<void*>(reinterpret_cast<INT_PTR>(&Callback)), (void*)"cb");
    g_callbackConsumes = true;
    g_seq.Clear();
    EXPECT_EQ(5, leaf.Notify(NOXN_CHECKBOX_CLICKED, true, 0));
    EXPECT_EQ("cb " + std::to_string(NOXN_CHECKBOX_CLICKED), g_callbackSaw);
    EXPECT_TRUE(g_seq.Matches({}));
    leaf.SetNotificationCallback(nullptr, nullptr);
}

TEST(NoxWindow, PostedNotificationsTravelOnTheirOwnRecord)
{
    CProbe top("top"), middle("middle"), leaf("leaf");
    ASSERT_TRUE(top.CreateTop(CNoxRect(0, 0, 300, 200)));
    ASSERT_TRUE(middle.CreateChild(&top, CNoxRect(0, 0, 200, 100), 1));
    ASSERT_TRUE(leaf.CreateChild(&middle, CNoxRect(0, 0, 100, 50), 2));
    top.m_bConsume = true;
    g_seq.Clear();
    // Two posts before either is read: each keeps its own value.
    leaf.Notify(NOXN_TAB_CLICKED, false, 1);
    // Nothing has been read from the queue yet, so a record shared by both posts would show the
    // value 2 twice.
    leaf.Notify(NOXN_TAB_CLICKED, false, 2);
    // Only the notifications count: the pointer of the shared test screen may
    // pass over the windows meanwhile.
    auto notifications = [] {
        std::vector<std::string> seen;
        for (const std::string& e : g_seq.Entries())
            if (e.find(":NoxEvent ") != std::string::npos)
                seen.push_back(e);
        return seen;
    };
    ASSERT_TRUE(PumpUntil([&] { return notifications().size() >= 4; }));
    // The order follows from the queue. Middle reads value 1 and passes it on by posting, which
    // puts it behind value 2, already waiting; so both reach middle before either reaches top.
    EXPECT_EQ((std::vector<std::string>{"middle:NoxEvent BF19 from Probe_leaf value 1",
                                        "middle:NoxEvent BF19 from Probe_leaf value 2",
                                        "top:NoxEvent BF19 from Probe_leaf value 1",
                                        "top:NoxEvent BF19 from Probe_leaf value 2"}),
              notifications());
}

TEST(NoxWindow, ForeignRecordsAreNotRead)
{
    CProbe top("top");
    ASSERT_TRUE(top.CreateTop(CNoxRect(0, 0, 100, 100)));
    top.m_bConsume = true;
    g_seq.Clear();
    // An address that no framework sender handed out: not dereferenced.
    LRESULT r = ::SendMessageW(top.GetHWnd(), NOXN_EDIT_CHANGE, NOXN_MARKER_SENT, (LPARAM)0x12345678);
    // The message still counts as a notification: the window gets a substitute record naming its
    // own class, with the wParam as value, and its true answer gives 1.
    EXPECT_EQ(1, r);
    r = ::SendMessageW(top.GetHWnd(), NOXN_LAST, NOXN_MARKER_SENT, 0);
    EXPECT_EQ(1, r);
    EXPECT_TRUE(g_seq.Matches({"top:NoxEvent BF01 from Probe_top value " + std::to_string(NOXN_MARKER_SENT),
                               "top:NoxEvent BF20 from Probe_top value " + std::to_string(NOXN_MARKER_SENT)}));
    // Outside the range or without the marker: no notification.
    g_seq.Clear();
    ::SendMessageW(top.GetHWnd(), 0xBF21, NOXN_MARKER_POSTED, 0);
    ::SendMessageW(top.GetHWnd(), 0xBF05, 0x1234, 0);
    // 0xBF21 lies one past the last code, and 0xBF05 is within the range but carries 0x1234, which
    // is neither marker.
    EXPECT_TRUE(g_seq.Matches({}));
    EXPECT_FALSE(NoxNotificationRecords::IsKnown((void*)0x12345678));
}

TEST(NoxWindow, EventsReachTheirHandlers)
{
    CProbe top("top");
    ASSERT_TRUE(top.CreateTop(CNoxRect(0, 0, 200, 150)));
    HWND h = top.GetHWnd();
    // Lets the messages left over from creation run out, so that the log then holds only what the
    // test sends.
    Pump();
    g_seq.Clear();
    ::SendMessageW(h, WM_MOVE, 0, MAKELPARAM((WORD)-10, (WORD)-10));
    ::SendMessageW(h, WM_SIZE, 0, MAKELPARAM(300, 200));
    ::SendMessageW(h, WM_MOUSEMOVE, 0, MAKELPARAM(7, 8));
    ::SendMessageW(h, WM_MOUSEMOVE, 0, MAKELPARAM(7, 8)); // same place: nothing
    ::SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(7, 8));
    ::SendMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(7, 8));
    ::SendMessageW(h, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(9, 9)); // another button: no double click
    ::SendMessageW(h, WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)-240), MAKELPARAM(100, 100));
    ::SendMessageW(h, WM_MOUSEWHEEL, MAKEWPARAM(0, 119), MAKELPARAM(100, 100));
    // The cursor message names another window, so it must give 0 and leave no line in the log.
    EXPECT_EQ(0, ::SendMessageW(h, WM_SETCURSOR, (WPARAM)::GetDesktopWindow(), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
    // Wheel ticks are whole steps of 120: -240 gives 2 ticks as type 5, and 119 gives 0 ticks as
    // type 4. The second move to 7,8 has no line, and the context menu comes before the right
    // press.
    EXPECT_TRUE(g_seq.Matches({
        "top:Move -10,-10",
        "top:Size 300x200",
        "top:Mouse 6 button 0 at 7,8 ticks 0",
        "top:Mouse 1 button 1 at 7,8 ticks 0",
        "top:Mouse 2 button 1 at 7,8 ticks 0",
        "top:ContextMenu",
        "top:Mouse 1 button 2 at 9,9 ticks 0",
        "top:Mouse 5 button 4 at 100,100 ticks 2",
        "top:Mouse 4 button 4 at 100,100 ticks 0",
    }));
    // The length of "top", the probe's name, which was given as window text.
    EXPECT_EQ(3, (int)::SendMessageW(h, WM_GETTEXTLENGTH, 0, 0));
}

// A press is the second half of a double click only when it is the same
// button as the press before, within the system's double-click rectangle
// (centred on the first press) and time; the press after a double click
// begins a new one.
TEST(NoxWindow, DoubleClickIsTheSameButtonNearbyAndSoon)
{
    CProbe top("top");
    ASSERT_TRUE(top.CreateTop(CNoxRect(0, 0, 300, 200)));
    HWND h = top.GetHWnd();
    Pump();
    // Half the system's rectangle each way. If it is 4 by 4, both are 2: the first press at 50,50
    // pairs with 52,48. The third press restarts at 52,48, so x = 55 is 3 away and just too far;
    // from 55,48 the press at 55,51 is again 3 away.
    const int cx = ::GetSystemMetrics(SM_CXDOUBLECLK) / 2, cy = ::GetSystemMetrics(SM_CYDOUBLECLK) / 2;
    // The rows depend on each other, since each press is judged against the one before it. Moving
    // or inserting a row changes what the following ones should give.
    const struct
    {
        UINT down;
        int x, y;
        const char* event; // "1" press, "3" double click
    } presses[] = {
        {WM_LBUTTONDOWN, 50, 50, "1"},
        {WM_LBUTTONDOWN, 50 + cx, 50 - cy, "3"},   // at the rectangle's corner
        {WM_LBUTTONDOWN, 50 + cx, 50 - cy, "1"},   // a third press begins anew
        {WM_LBUTTONDOWN, 50 + 2 * cx + 1, 50 - cy, "1"}, // beyond the rectangle across
        {WM_LBUTTONDOWN, 50 + 2 * cx + 1, 50 + 1, "1"},  // beyond it down
        {WM_RBUTTONDOWN, 50 + 2 * cx + 1, 50 + 1, "1"},  // another button
        {WM_LBUTTONDOWN, 50 + 2 * cx + 1, 50 + 1, "1"},  // left after right
        {WM_MBUTTONDOWN, 120, 120, "1"},
        {WM_MBUTTONDOWN, 121, 121, "3"},
    };
    int n = 0;
    for (const auto& p : presses) {
        g_seq.Clear();
        ::SendMessageW(h, p.down, 0, MAKELPARAM(p.x, p.y));
        std::string button = p.down == WM_LBUTTONDOWN ? "1" : p.down == WM_RBUTTONDOWN ? "2" : "3";
        std::string want = std::string("top:Mouse ") + p.event + " button " + button + " at " + std::to_string(p.x) +
                           "," + std::to_string(p.y) + " ticks 0";
        // Keeps only mouse lines, as a right press also reports a context menu. The compared
        // prefix is exactly 10 characters long.
        std::vector<std::string> got;
        for (const std::string& e : g_seq.Entries())
            if (e.compare(0, 10, "top:Mouse ") == 0)
                got.push_back(e);
        EXPECT_EQ(std::vector<std::string>{want}, got) << "press " << n;
        ++n;
    }
    // After the double-click time the same place is a new first press.
    ::SendMessageW(h, WM_LBUTTONDOWN, 0, MAKELPARAM(200, 100));
    // Taken after the first press, so the wait covers the full double-click time. The unsigned
    // subtraction stays right even if the tick count wraps to zero meanwhile.
    DWORD start = ::GetTickCount();
    PumpUntil([&] { return ::GetTickCount() - start > ::GetDoubleClickTime() + 20; }, 5000);
    g_seq.Clear();
    ::SendMessageW(h, WM_LBUTTONDOWN, 0, MAKELPARAM(200, 100));
    EXPECT_TRUE(g_seq.Matches({"top:Mouse 1 button 1 at 200,100 ticks 0"}));
}

TEST(NoxWindow, TimersCommandsAndDialogKeys)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = &ForeignProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"ForeignParent";
    ::RegisterClassW(&wc);
    HWND foreign = ::CreateWindowExW(0, L"ForeignParent", L"", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr,
                                     wc.hInstance, nullptr);
    ASSERT_NE(nullptr, foreign);
    CProbe child("child");
    ASSERT_TRUE(child.Create(CNoxString("child"), CNoxRect(0, 0, 50, 50), WS_CHILD, foreign, 3, 0, nullptr,
                             CNoxString("Nox Window"), nullptr, nullptr));
    HWND h = child.GetHWnd();
    g_seq.Clear();
    // A command nobody takes goes on to the parent unchanged.
    ::SendMessageW(h, WM_COMMAND, MAKEWPARAM(4711, 0), 0);
    Pump();
    // Each handler answers false, so the next is tried: button click, menu item, menu command with
    // code 0 and id 4711, and at last the parent.
    EXPECT_TRUE(g_seq.Matches({"child:ButtonClick 4711", "child:MenuItem 4711", "child:MenuCommand 0 4711",
                               "foreign:WM_COMMAND 4711"}));
    // A timer whose handler answers false is stopped after its first tick.
    g_seq.Clear();
    child.StartTimer(9, 10);
    // 300 ms leaves room for many ticks of a 10 ms timer, so a single line shows that it was
    // really stopped.
    PumpUntil([] { return false; }, 300);
    EXPECT_TRUE(g_seq.Matches({"child:Timer 9"}));
    // Return in dialog mode: OK on the way down and on the way up.
    child.SetDialogMode(true);
    g_seq.Clear();
    ::SendMessageW(h, WM_KEYDOWN, VK_RETURN, 0x001C0001);
    ::SendMessageW(h, WM_KEYUP, VK_RETURN, (LPARAM)0xC01C0001);
    ::SendMessageW(h, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
    // The characters the dispatcher's own translation posts come after.
    Pump();
    // The last two lines are the characters for Return and Escape. They are posted, so they follow
    // all the sent keys, even though Return was translated before Escape was sent.
    EXPECT_TRUE(g_seq.Matches({"child:DialogOK", "child:Key down 13", "child:DialogOK", "child:Key up 13",
                               "child:DialogCancel", "child:Key down 27", "child:Key down 13",
                               "child:Key down 27"}));
    // A posted notification reaching a window outside the framework: the
    // window gets it; the record stays known for it.
    g_seq.Clear();
    child.Notify(NOXN_BUTTON_CLICKED, false, 3);
    Pump();
    EXPECT_TRUE(g_seq.Matches({"foreign:notification " + std::to_string(NOXN_MARKER_POSTED)}));
    child.Destroy();
    ::DestroyWindow(foreign);
}

TEST(NoxWindow, TabMovesTheFocusAmongTabStops)
{
    CProbe dlg("dlg");
    ASSERT_TRUE(dlg.CreateTop(CNoxRect(0, 0, 300, 200)));
    dlg.SetDialogMode(true);
    CProbe* a = new CProbe("a");
    CProbe* b = new CProbe("b");
    CProbe* c = new CProbe("c");
    ASSERT_TRUE(a->CreateChild(&dlg, CNoxRect(0, 0, 50, 20), 1));
    ASSERT_TRUE(b->CreateChild(&dlg, CNoxRect(0, 30, 50, 50), 2));
    ASSERT_TRUE(c->CreateChild(&dlg, CNoxRect(0, 60, 50, 80), 3));
    dlg.Adopt(a, true);
    dlg.Adopt(b, false); // no tab stop: skipped
    dlg.Adopt(c, true);
    ::SetActiveWindow(dlg.GetHWnd());
    a->SetFocus();
    // A precondition for the rest: switching starts from the focused control, so without the focus
    // on a the next checks would mean nothing.
    ASSERT_EQ(a->GetHWnd(), ::GetFocus());
    ::SendMessageW(dlg.GetHWnd(), NOXM_SWITCHTAB, 0, 0);
    EXPECT_EQ(c->GetHWnd(), ::GetFocus());
    ::SendMessageW(dlg.GetHWnd(), NOXM_SWITCHTAB, 0, 0);
    EXPECT_EQ(a->GetHWnd(), ::GetFocus()); // wraps round
    a->m_bConsumesTab = true;
    ::SendMessageW(dlg.GetHWnd(), NOXM_SWITCHTAB, 0, 0);
    EXPECT_EQ(a->GetHWnd(), ::GetFocus()); // the control keeps Tab
    dlg.Destroy();
}

TEST(NoxWindow, CloseEndsOnlyThatWindow)
{
    CProbe top("top"), other("other");
    ASSERT_TRUE(top.CreateTop(CNoxRect(0, 0, 100, 100)));
    ASSERT_TRUE(other.CreateTop(CNoxRect(0, 0, 100, 100)));
    Pump();
    g_seq.Clear();
    ::SendMessageW(top.GetHWnd(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(g_seq.Matches({"top:Close", "top:Destroy"}));
    EXPECT_EQ(nullptr, top.GetHWnd());
    EXPECT_TRUE(other.IsVisible());
    MSG msg;
    // Only looks for a quit message and leaves the queue as it was; closing one window must not
    // end the message loop.
    EXPECT_FALSE(::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE)); // the program goes on
    other.Destroy();
}

TEST(NoxWindow, PaintGoesThroughTheBackBuffer)
{
    CProbe top("top");
    ASSERT_TRUE(top.CreateTop(CNoxRect(0, 0, 160, 100)));
    HDC screen = ::GetDC(nullptr);
    HDC mem = ::CreateCompatibleDC(screen);
    // Made from the screen DC, because a new memory DC holds a 1 by 1 monochrome bitmap and would
    // give a monochrome one.
    HBITMAP bmp = ::CreateCompatibleBitmap(screen, 160, 100);
    HGDIOBJ old = ::SelectObject(mem, bmp);
    ::SendMessageW(top.GetHWnd(), WM_PRINTCLIENT, (WPARAM)mem, PRF_CLIENT | PRF_ERASEBKGND);
    ::SelectObject(mem, old);
    ::DeleteDC(mem);
    ::DeleteObject(bmp);
    ::ReleaseDC(nullptr, screen);
    top.RedrawWindow();
    // A lower bound only, since the system may ask for further paints of its own.
    EXPECT_GE(top.m_nPaints, 1);
    top.Destroy();
}

// Posts to a window that is destroyed before it reads them: their records
// go with the window (by Destroy and by the object's destructor alike).
TEST(NoxWindow, PostsToADestroyedWindowLeaveNoRecord)
{
    // Compared with a starting figure, not zero, because earlier tests may leave records behind,
    // such as the one posted to a foreign window.
    int before = NoxNotificationRecords::PostedCount();
    for (int round = 0; round < 10; ++round) {
        CProbe* top = new CProbe("top");
        CProbe* leaf = new CProbe("leaf");
        ASSERT_TRUE(top->CreateTop(CNoxRect(0, 0, 100, 100)));
        ASSERT_TRUE(leaf->CreateChild(top, CNoxRect(0, 0, 50, 50), 2));
        for (int i = 0; i < 1000; ++i)
            leaf->Notify(NOXN_TAB_CLICKED, false, i);
        // No messages are pumped in the loop, so all 1000 records are still waiting for top, the
        // parent they were posted to.
        EXPECT_EQ(before + 1000, NoxNotificationRecords::PostedCount());
        // Odd rounds call Destroy first; even rounds leave the clean-up to the destructors. Both
        // must bring the count back to where it began.
        if (round % 2)
            top->Destroy();
        delete leaf;
        delete top;
        EXPECT_EQ(before, NoxNotificationRecords::PostedCount()) << "round " << round;
    }
    // A post that is read is freed as before.
    CProbe top("top"), leaf("leaf");
    ASSERT_TRUE(top.CreateTop(CNoxRect(0, 0, 100, 100)));
    ASSERT_TRUE(leaf.CreateChild(&top, CNoxRect(0, 0, 50, 50), 2));
    // Consuming at top ends the journey there, so the record can be freed once it has been read.
    top.m_bConsume = true;
    leaf.Notify(NOXN_TAB_CLICKED, false, 1);
    EXPECT_TRUE(PumpUntil([&] { return NoxNotificationRecords::PostedCount() == before; }));
}

namespace {
// A window object that deletes itself from its mouse handler, on pages of
// its own that are given back when it goes: any later read of its members
// faults at once.
class CGoneOnClick : public CNoxWindow
{
public:
    static void* operator new(size_t size)
    {
        // VirtualAlloc hands out whole pages, so the object shares its memory with nothing else
        // and can be unmapped alone.
        return ::VirtualAlloc(nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    }
    // MEM_RELEASE requires a size of 0 and gives back the whole reservation.
    static void operator delete(void* p) { ::VirtualFree(p, 0, MEM_RELEASE); }
    // Static, since the object that counts is gone by the time the test reads the figure.
    static int s_Deleted;
    void EventHandler_Mouse(CNoxMouseEvent& event) override
    {
        // Moves and wheel events must not delete the object; the test counts on exactly one
        // deletion per message. Nothing may touch a member after the delete.
        if (event.IsButtonDown() || event.IsButtonUp()) {
            ++s_Deleted;
            delete this;
        }
    }
    void EventHandler_ContextMenu() override
    {
        ++s_Deleted;
        delete this;
    }
};
int CGoneOnClick::s_Deleted = 0;
} // namespace

TEST(NoxWindow, HandlerThatDeletesItsObjectEndsTheMouseDispatch)
{
    const UINT messages[] = {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
    for (UINT message : messages) {
        CGoneOnClick* window = new CGoneOnClick;
        ASSERT_TRUE(window->Create(CNoxString("weg"), CNoxRect(0, 0, 100, 100), WS_POPUP | WS_VISIBLE, nullptr, 0, 0,
                                   nullptr, CNoxString("Nox Window"), nullptr, nullptr));
        // Kept apart from the object, whose pointer is dangling after the message below.
        HWND hwnd = window->GetHWnd();
        ::SetCapture(hwnd); // the path that forwards to the bars reads the object
        int deleted = CGoneOnClick::s_Deleted;
        ::SendMessageW(hwnd, message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(5, 5));
        // Exactly one more: a second handler call on the deleted object would raise the count
        // again or fault on the released pages.
        EXPECT_EQ(deleted + 1, CGoneOnClick::s_Deleted) << message;
        EXPECT_FALSE(::IsWindow(hwnd)) << message;
        ::ReleaseCapture();
    }
}
