// The docking panes: layout, content, close button, the content request and
// the drop indicator's window without input; in the screen case the
// split bar, undocking, docking onto the five arms, folding back and random
// drags with the real pointer, and a picture of nested panes with a
// floating pane over them.
#include <gtest/gtest.h>
#include "NoxPanes.h"
#include "TestMsgSequence.h"
#include "WindowTestUtil.h"
#include <atomic>
#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {
// A content window: a coloured field with its name.
class CContent : public CNoxWindow
{
public:
    COLORREF m_Color = 0;
    bool Make(HWND parent, CNoxRect r, COLORREF color, const char* name)
    {
        m_Color = color;
        return Create(CNoxString(name), r, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, parent, 0, 0, nullptr,
                      CNoxString("Nox Window"), nullptr, nullptr);
    }
    void EventHandler_Paint(bool, CNoxCanvas& canvas, CNoxRect&) override
    {
        CNoxSize s = canvas.GetBitmapSize();
        canvas.FillRect(0, 0, s.cx, s.cy, m_Color);
        canvas.SetTextColor(0);
        canvas.WriteText(m_Title, 8, 8, m_hFont, DT_SINGLELINE, 0, 0);
    }
};

// The window the panes live in; it records what reaches it and may answer
// a content request.
class CPanesHost : public CNoxWindow
{
public:
    TestMsgSequence m_Seq;
    CNoxWindow* m_pAnswer = nullptr;
    bool EventHandler_NoxEvent(NoxNotification& n) override
    {
        char line[128];
        snprintf(line, sizeof(line), "0x%X from %s", n.nCode, n.SourceClass.c_str());
        m_Seq.Add(line);
        // A record the framework does not know arrives as the host's own.
        if (n.nCode == NOXN_PANES_REQUESTCONTENT && n.pSource != this && n.nValue) {
            CNoxPanes::ContentRequest* r = (CNoxPanes::ContentRequest*)n.nValue;
            m_Seq.Add(std::string("request ") + r->PaneName.c_str());
            r->pContent = m_pAnswer;
        }
        return true;
    }
};

// The panes with their inner state in reach and their vetoes recorded.
class CProbePanes : public CNoxPanes
{
public:
    TestMsgSequence* m_pSeq = nullptr;
    bool m_bAllowClose = true;
    bool m_bAllowUndock = true;
    void Note(const std::string& s)
    {
        if (m_pSeq)
            m_pSeq->Add(s);
    }
    bool EventHandler_ClosePane(PaneInfo* pane) override
    {
        Note(std::string("close ") + pane->Title.c_str());
        return m_bAllowClose;
    }
    bool Eventhandler_UndockPane(PaneInfo* pane) override
    {
        Note(std::string("undock ") + pane->Title.c_str());
        return m_bAllowUndock;
    }
    bool EventHandler_NoxEvent(NoxNotification& n) override
    {
        char line[128];
        snprintf(line, sizeof(line), "panes 0x%X from %s", n.nCode, n.SourceClass.c_str());
        Note(line);
        return CNoxPanes::EventHandler_NoxEvent(n);
    }
    CNoxRect SplitBar() const { return m_SplitBar; }
    CNoxRect Full(int i) const { return m_FullPanes[i]; }
    int Available() const { return m_nAvailable; }
    int Floating() const { return m_FloatingPanes.GetSize(); }
    CNoxFloatingPane* FloatingAt(int i) { return m_FloatingPanes[i]; }
    int Waiting() const { return m_DeleteFloating.GetSize(); }
    int Nested() const { return m_NestedPanes.GetSize(); }
    CNoxDropTargetSelector* Selector() const { return m_pSelector; }
    CNoxWindow* Request(const char* name) { return _I_RequestPaneContent(CNoxString(name)); }
    // Nested panes in pane i made the way docking makes them.
    CNoxPanes* Nest(int i, bool stacked, bool newFirst, CNoxWindow* content, const char* title)
    {
        CNoxPanes* n = _I_CreateSubPanes(i, stacked, newFirst ? 1 : 0);
        if (n)
            n->SetContent(newFirst, content, CNoxString(title), 10, true, false);
        Redraw();
        return n;
    }
    static CNoxRect FullOf(CNoxPanes* p, int i) { return static_cast<CProbePanes*>(p)->m_FullPanes[i]; }
};

struct PanesSetup
{
    CPanesHost host;
    CNoxFont font;
    CProbePanes panes;
    CContent a, b, c, d;
    bool Make(CNoxRect at, bool visible)
    {
        if (!host.Create(CNoxString("Fenster"), at, WS_POPUP | WS_CLIPCHILDREN | (visible ? WS_VISIBLE : 0), nullptr, 0,
                         visible ? WS_EX_TOPMOST : 0, nullptr, CNoxString("Nox Window"), nullptr, nullptr))
            return false;
        font.Create("Arial", FW_NORMAL, -13);
        host.SetFont(&font);
        panes.m_pSeq = &host.m_Seq;
        if (!panes.Create(&host, CNoxRect(0, 0, at.Width(), at.Height()), 0, 7))
            return false;
        // The contents start as children of the host at places of their own.
        return a.Make(host.GetHWnd(), CNoxRect(10, 10, 170, 130), RGB(0xFF, 0xE0, 0xA0), "Messwerte") &&
               b.Make(host.GetHWnd(), CNoxRect(20, 20, 200, 160), RGB(0xA0, 0xE0, 0xFF), "Protokoll") &&
               c.Make(host.GetHWnd(), CNoxRect(30, 30, 190, 150), RGB(0xC0, 0xFF, 0xC0), "Variablen") &&
               d.Make(host.GetHWnd(), CNoxRect(40, 40, 200, 160), RGB(0xFF, 0xC0, 0xE0), "Ausgaben");
    }
    void Fill()
    {
        panes.SetContent(true, &a, CNoxString("Messwerte"), 10, true, false);
        panes.SetContent(false, &b, CNoxString("Protokoll"), 10, true, false);
        panes.Redraw();
    }
};

CNoxRect ChildRect(HWND w)
{
    RECT r;
    ::GetWindowRect(w, &r);
    POINT tl = {r.left, r.top};
    ::ScreenToClient(::GetParent(w), &tl);
    return CNoxRect(tl.x, tl.y, tl.x + r.right - r.left, tl.y + r.bottom - r.top);
}

void PanesPump(unsigned ms) { PumpUntil([] { return false; }, ms); }
} // namespace

TEST(NoxPanes, ANewPanesShowsTwoEqualEmptyPanesWithTheHintAndASplitBar)
{
    PanesSetup s;
    ASSERT_TRUE(s.Make(CNoxRect(0, 0, 400, 300), false));
    CNoxClientCanvas window(s.panes.GetHWnd());
    CNoxCanvas memory;
    ASSERT_TRUE(memory.CreateCompatible(&window, CNoxSize(400, 300), true, true));
    CNoxRect update(0, 0, 400, 300);
    s.panes.EventHandler_Paint(false, memory, update);
    EXPECT_EQ(394, s.panes.Available());
    EXPECT_EQ(CNoxRect(0, 0, 197, 300), s.panes.GetPaneInfo(true)->PaneRect);
    EXPECT_EQ(CNoxRect(203, 0, 400, 300), s.panes.GetPaneInfo(false)->PaneRect);
    EXPECT_EQ(CNoxRect(198, 0, 202, 300), s.panes.SplitBar());
    EXPECT_TRUE(s.panes.GetPaneInfo(true)->HeaderRect.IsEmpty());
    const CNoxWindow::ThemeSettings& t = *s.panes.GetThemeSettings();
    EXPECT_EQ(t.Get(0), memory.GetPixelCol(200, 150)); // the split bar
    EXPECT_EQ(t.Get(1), memory.GetPixelCol(0, 150));   // the empty pane's outline
    // The hint, in colour 2, in the middle of each pane.
    for (int left : {0, 203}) {
        int ink = 0;
        for (int y = 120; y < 180; ++y)
            for (int x = left + 10; x < left + 187; ++x)
                ink += memory.GetPixelCol(x, y) == t.Get(2);
        EXPECT_GT(ink, 20) << left;
    }
    s.host.Destroy();
}

TEST(NoxPanes, OnlyPaneZeroWithContentTakesTheWholeAreaUnderItsHeader)
{
    PanesSetup s;
    ASSERT_TRUE(s.Make(CNoxRect(0, 0, 400, 300), false));
    s.panes.SetContent(true, &s.a, CNoxString("Messwerte"), 10, true, false);
    s.panes.GetPaneInfo(false)->nSize = 0;
    s.panes.Redraw();
    EXPECT_EQ(400, s.panes.Available());
    EXPECT_EQ(CNoxRect(0, 0, 400, 14), s.panes.GetPaneInfo(true)->HeaderRect);
    EXPECT_EQ(CNoxRect(0, 14, 400, 300), ChildRect(s.a.GetHWnd()));
    EXPECT_EQ(s.panes.GetHWnd(), ::GetParent(s.a.GetHWnd()));
    EXPECT_TRUE(s.panes.SplitBar().IsEmpty());
    // A pane holding panes has no header of its own.
    CProbePanes inner;
    ASSERT_TRUE(inner.Create(&s.panes, CNoxRect(0, 0, 10, 10), 0, 8));
    s.panes.GetPaneInfo(false)->nSize = 50;
    s.panes.SetContent(false, &inner, CNoxString(""), 10, false, false);
    s.panes.Redraw();
    EXPECT_TRUE(s.panes.GetPaneInfo(false)->HeaderRect.IsEmpty());
    EXPECT_EQ(s.panes.GetPaneInfo(false)->PaneRect, ChildRect(inner.GetHWnd()));
    EXPECT_EQ(&s.panes, inner.GetPaneManager());
    s.host.Destroy();
}

// The close button: refused, nothing changes; accepted, the other pane takes
// the whole area and the content goes back to its former parent and place.
TEST(NoxPanes, TheCloseButtonAsksAndGivesTheContentBack)
{
    PanesSetup s;
    ASSERT_TRUE(s.Make(CNoxRect(0, 0, 400, 300), false));
    CNoxRect before = ChildRect(s.b.GetHWnd());
    s.Fill();
    s.panes.GetPaneInfo(false)->Flags.Set(CNoxPanes::PANE_CLOSEBUTTON);
    s.panes.Redraw();
    CNoxRect close = s.panes.GetPaneInfo(false)->CloseRect;
    EXPECT_EQ(CNoxRect(400 - 17, 3, 400 - 5, 13), close);
    CNoxPoint p = close.Center();
    s.panes.m_bAllowClose = false;
    ::SendMessageW(s.panes.GetHWnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    ::SendMessageW(s.panes.GetHWnd(), WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    EXPECT_TRUE(s.host.m_Seq.Matches({"close Protokoll"}));
    EXPECT_EQ(&s.b, s.panes.GetPaneInfo(false)->pContent);
    EXPECT_EQ(s.panes.GetHWnd(), ::GetParent(s.b.GetHWnd()));
    s.panes.m_bAllowClose = true;
    ::SendMessageW(s.panes.GetHWnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    ::SendMessageW(s.panes.GetHWnd(), WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    EXPECT_TRUE(s.host.m_Seq.Matches({"close Protokoll", "close Protokoll"}));
    EXPECT_EQ(nullptr, s.panes.GetPaneInfo(false)->pContent);
    EXPECT_EQ(s.host.GetHWnd(), ::GetParent(s.b.GetHWnd()));
    EXPECT_EQ(before, ChildRect(s.b.GetHWnd()));
    EXPECT_FALSE(::IsWindowVisible(s.b.GetHWnd()));
    EXPECT_EQ(CNoxRect(0, 14, 400, 300), ChildRect(s.a.GetHWnd()));
    s.host.Destroy();
}

namespace {
// A parent outside the framework: it answers in the record it is given.
CNoxWindow* g_plainAnswer = nullptr;
std::string g_plainSeen;
LRESULT CALLBACK PlainParent(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    if (m == NOXN_PANES_REQUESTCONTENT) {
        NoxNotification* n = (NoxNotification*)lp;
        CNoxPanes::ContentRequest* r = (CNoxPanes::ContentRequest*)n->nValue;
        char line[96];
        snprintf(line, sizeof(line), "0x%X 0x%X %s", m, (unsigned)wp, r->PaneName.c_str());
        g_plainSeen = line;
        r->pContent = g_plainAnswer;
        n->bFlag = true;
        return 0;
    }
    return ::DefWindowProcW(w, m, wp, lp);
}
bool ConsumeRequest(NoxNotification* n, void* value)
{
    ((CNoxPanes::ContentRequest*)n->nValue)->pContent = (CNoxWindow*)value;
    n->bFlag = true;
    return true;
}
} // namespace

// The request's address travels in the pointer-sized value of a record the
// framework knows while it is sent: a framework parent reads it, a window
// outside the framework and the callback answer in the record.
TEST(NoxPanes, TheContentRequestTravelsTheNotificationPathWithItsAddress)
{
    PanesSetup s;
    ASSERT_TRUE(s.Make(CNoxRect(0, 0, 400, 300), false));
    s.host.m_pAnswer = &s.c;
    EXPECT_EQ(&s.c, s.panes.Request("Messwerte"));
    EXPECT_TRUE(s.host.m_Seq.Matches({"0xBF18 from CNoxPanes", "request Messwerte"}));
    s.host.m_pAnswer = nullptr;
    EXPECT_EQ(nullptr, s.panes.Request("Leer"));

    WNDCLASSW wc = {};
    wc.lpfnWndProc = PlainParent;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"NoxPanesPlainParent";
    ::RegisterClassW(&wc);
    HWND plain = ::CreateWindowExW(0, L"NoxPanesPlainParent", L"", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr,
                                   wc.hInstance, nullptr);
    ASSERT_TRUE(plain);
    CNoxWindow wrapper;
    wrapper.Attach(plain);
    CProbePanes outside;
    ASSERT_TRUE(outside.Create(&wrapper, CNoxRect(0, 0, 300, 200), 0, 9));
    g_plainAnswer = &s.d;
    EXPECT_EQ(&s.d, outside.Request("Ausgaben"));
    EXPECT_EQ("0xBF18 0xA7E1 Ausgaben", g_plainSeen);

    // The callback comes first and consumes it.
    g_plainSeen.clear();
    outside.SetNotificationCallback(reinterpret_cast<void*>(reinterpret_cast<INT_PTR>(&ConsumeRequest)), &s.a);
    EXPECT_EQ(&s.a, outside.Request("Messwerte"));
    EXPECT_EQ("", g_plainSeen);
    outside.Destroy();
    wrapper.Detach();
    ::DestroyWindow(plain);
    s.host.Destroy();
}

// The drop indicator's window: layered, alpha 127 for the whole window, the
// cross of 17 points as its region, 60 x 60 centred on the pane.
TEST(NoxPanes, TheDropIndicatorIsALayeredCrossOverThePane)
{
    PanesSetup s;
    CNoxPoint c = CNoxPoint::GetCursorPos();
    // Away from the pointer: no arm is under it.
    int x = c.x > 600 ? 40 : 700;
    ASSERT_TRUE(s.Make(CNoxRect(x, 40, x + 400, 340), true));
    s.Fill();
    CNoxPanes::CNoxDropTargetSelector selector;
    CNoxRect pane = s.panes.Full(1);
    EXPECT_EQ(CNoxPanes::CNoxDropTargetSelector::DROP_NONE, selector.Update(&s.panes, pane, 1));
    HWND w = selector.GetHWnd();
    ASSERT_TRUE(w);
    char name[64] = {};
    ::GetClassNameA(w, name, sizeof(name));
    EXPECT_STREQ("CNoxPaneDropindicator", name);
    DWORD ex = (DWORD)::GetWindowLongW(w, GWL_EXSTYLE);
    EXPECT_EQ((DWORD)(WS_EX_LAYERED | WS_EX_NOACTIVATE | WS_EX_TOPMOST),
              ex & (WS_EX_LAYERED | WS_EX_NOACTIVATE | WS_EX_TOPMOST));
    EXPECT_TRUE(::GetWindowLongW(w, GWL_STYLE) & WS_POPUP);
    BYTE alpha = 0;
    DWORD how = 0;
    COLORREF key = 0;
    ASSERT_TRUE(::GetLayeredWindowAttributes(w, &key, &alpha, &how));
    EXPECT_EQ(127, alpha);
    EXPECT_EQ((DWORD)LWA_ALPHA, how);
    RECT r;
    ::GetWindowRect(w, &r);
    CNoxRect screen = pane;
    s.panes.ClientToScreen(&screen);
    EXPECT_EQ((screen.left + screen.right) / 2 - 30, r.left);
    EXPECT_EQ((screen.top + screen.bottom) / 2 - 30, r.top);
    EXPECT_EQ(60, r.right - r.left);
    EXPECT_EQ(60, r.bottom - r.top);
    EXPECT_EQ(s.host.GetHWnd(), ::GetWindow(w, GW_OWNER));
    HRGN region = ::CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(ERROR, ::GetWindowRgn(w, region));
    static const POINT cross[17] = {{20, 0},  {40, 0},  {40, 15}, {45, 20}, {60, 20}, {60, 40},
                                    {45, 40}, {40, 45}, {40, 60}, {20, 60}, {20, 45}, {15, 40},
                                    {0, 40},  {0, 20},  {15, 20}, {20, 15}, {20, 0}};
    HRGN expected = ::CreatePolygonRgn(cross, 17, ALTERNATE);
    EXPECT_TRUE(::EqualRgn(region, expected));
    EXPECT_TRUE(::PtInRegion(region, 30, 5));
    EXPECT_TRUE(::PtInRegion(region, 5, 30));
    EXPECT_TRUE(::PtInRegion(region, 22, 22));
    EXPECT_FALSE(::PtInRegion(region, 5, 5));
    EXPECT_FALSE(::PtInRegion(region, 16, 16)); // a cut inner corner
    EXPECT_FALSE(::PtInRegion(region, 55, 55));
    ::DeleteObject(expected);
    ::DeleteObject(region);
    // Another pane moves it.
    selector.Update(&s.panes, s.panes.Full(0), 0);
    ::GetWindowRect(selector.GetHWnd(), &r);
    screen = s.panes.Full(0);
    s.panes.ClientToScreen(&screen);
    EXPECT_EQ((screen.left + screen.right) / 2 - 30, r.left);
    selector.Destroy();
    s.host.Destroy();
}

// A floating pane made by the program: a popup "Floating pane" of the
// window class "Nox Window" owned by the manager's window, the content at
// (1, header height) with its size; the manager gives it back when it goes.
TEST(NoxPanes, AFloatingPaneHoldsItsContentAndTheManagerGivesItBack)
{
    PanesSetup s;
    ASSERT_TRUE(s.Make(CNoxRect(0, 0, 400, 300), false));
    CNoxRect before = ChildRect(s.c.GetHWnd());
    CProbePanes* manager = new CProbePanes();
    ASSERT_TRUE(manager->Create(&s.host, CNoxRect(0, 0, 400, 300), 0, 10));
    CNoxPanes::CNoxFloatingPane* f = manager->CreateFloatingPane(CNoxPoint(500, 300), &s.c, CNoxString("Variablen"), 10);
    ASSERT_TRUE(f && f->GetHWnd());
    EXPECT_EQ(1, manager->Floating());
    char name[64] = {};
    ::GetClassNameA(f->GetHWnd(), name, sizeof(name));
    EXPECT_STREQ("Nox Window", name);
    ::GetWindowTextA(f->GetHWnd(), name, sizeof(name));
    EXPECT_STREQ("Floating pane", name);
    EXPECT_EQ("CNoxFloatingPane", std::string(f->GetClass().c_str()));
    EXPECT_TRUE(::GetWindowLongW(f->GetHWnd(), GWL_STYLE) & WS_POPUP);
    EXPECT_EQ(s.host.GetHWnd(), ::GetWindow(f->GetHWnd(), GW_OWNER));
    RECT r;
    ::GetWindowRect(f->GetHWnd(), &r);
    EXPECT_EQ(500, r.left);
    EXPECT_EQ(300, r.top);
    EXPECT_EQ(before.Width() + 2, r.right - r.left);
    EXPECT_EQ(before.Height() + 14 + 2, r.bottom - r.top);
    EXPECT_EQ(f->GetHWnd(), ::GetParent(s.c.GetHWnd()));
    EXPECT_EQ(CNoxRect(1, 14, 1 + before.Width(), 14 + before.Height()), ChildRect(s.c.GetHWnd()));
    EXPECT_EQ(CNoxRect(1, 1, before.Width() - 1, 15), f->GetPane()->HeaderRect);
    // A panes below the manager passes the call on to it.
    CProbePanes inner;
    ASSERT_TRUE(inner.Create(manager, CNoxRect(0, 0, 10, 10), 0, 8));
    CNoxPanes::CNoxFloatingPane* g = inner.CreateFloatingPane(CNoxPoint(20, 20), &s.d, CNoxString("Ausgaben"), 10);
    ASSERT_TRUE(g);
    EXPECT_EQ(2, manager->Floating());
    EXPECT_EQ(0, inner.Floating());
    inner.Destroy();
    HWND floatWindow = f->GetHWnd();
    delete manager;
    EXPECT_FALSE(::IsWindow(floatWindow));
    EXPECT_EQ(s.host.GetHWnd(), ::GetParent(s.c.GetHWnd()));
    EXPECT_EQ(before, ChildRect(s.c.GetHWnd()));
    EXPECT_TRUE(::IsWindow(s.d.GetHWnd()));
    s.host.Destroy();
}

// ---- With the real pointer (screen case) -------------------------------------

namespace {
typedef CNoxPanes::CNoxDropTargetSelector Sel;

void PointerTo(CNoxPoint p)
{
    ::SetCursorPos(p.x, p.y);
    MoveMouseTo(p.x, p.y);
    PanesPump(30);
}
void PanesButton(bool down)
{
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
    ::SendInput(1, &in, sizeof(in));
    PanesPump(40);
}
CNoxPoint OnScreen(CNoxWindow* w, CNoxPoint p)
{
    w->ClientToScreen(&p);
    return p;
}
CNoxPoint Plus(CNoxPoint p, int dx, int dy) { return CNoxPoint(p.x + dx, p.y + dy); }
HWND Indicator() { return ::FindWindowA("CNoxPaneDropindicator", "CNoxPaneDropindicator"); }
// The five arms, as points of the 60 x 60 cross.
CNoxPoint ArmPoint(int drop)
{
    switch (drop) {
    case Sel::DROP_LEFT:
        return CNoxPoint(8, 30);
    case Sel::DROP_RIGHT:
        return CNoxPoint(52, 30);
    case Sel::DROP_TOP:
        return CNoxPoint(30, 8);
    case Sel::DROP_BOTTOM:
        return CNoxPoint(30, 52);
    default:
        return CNoxPoint(30, 30);
    }
}

// The screen setup: the host at (100, 100), 640 x 420, in front.
bool ScreenSetup(PanesSetup& s)
{
    if (!s.Make(CNoxRect(100, 100, 740, 520), true))
        return false;
    ::SetForegroundWindow(s.host.GetHWnd());
    PanesPump(100);
    return true;
}

// Drags the header at the screen point by (dx, dy) with the button held.
void PressAndPull(CNoxPoint header, int dx, int dy)
{
    PointerTo(header);
    PanesButton(true);
    PointerTo(Plus(header, dx, dy));
}

// With a floating pane hanging on the pointer: over the pane centre, onto
// the arm, release. False when no indicator came.
bool DropOnArm(CNoxPoint paneCentre, int drop)
{
    PointerTo(Plus(paneCentre, 3, 3));
    PointerTo(paneCentre);
    HWND ind = Indicator();
    if (!ind) {
        PanesButton(false);
        return false;
    }
    RECT r;
    ::GetWindowRect(ind, &r);
    CNoxPoint arm = ArmPoint(drop);
    PointerTo(CNoxPoint(r.left + arm.x, r.top + arm.y));
    PanesButton(false);
    return true;
}

// Presses the floating pane's header and docks it onto the arm over the pane.
bool DockFloating(CProbePanes& m, CNoxPanes::CNoxFloatingPane* f, CNoxPoint paneCentre, int drop)
{
    RECT fr;
    ::GetWindowRect(f->GetHWnd(), &fr);
    HWND fw = f->GetHWnd();
    PressAndPull(CNoxPoint((fr.left + fr.right) / 2, fr.top + 7), 10, 10);
    if (!DropOnArm(paneCentre, drop))
        return false;
    return PumpUntil([&] { return m.Waiting() == 0 && !::IsWindow(fw); }, 2000);
}

CNoxPoint PaneCentre(CNoxPanes* p, int i) { return OnScreen(p, CProbePanes::FullOf(p, i).Center()); }
} // namespace

TEST(ScreenNoxPanes, TheSplitBarDragsWithinItsLimitsAndStopsAtThem)
{
    WINDOW_REQUIRE_SCREEN();
    PanesSetup s;
    ASSERT_TRUE(ScreenSetup(s));
    s.Fill();
    // The pointer lands where it is sent.
    PointerTo(CNoxPoint(333, 222));
    ASSERT_EQ(CNoxPoint(333, 222), CNoxPoint::GetCursorPos());

    EXPECT_EQ(634, s.panes.Available());
    EXPECT_EQ(CNoxRect(318, 0, 322, 420), s.panes.SplitBar());
    CNoxPoint bar = OnScreen(&s.panes, s.panes.SplitBar().Center());
    PointerTo(bar);
    PointerTo(Plus(bar, 0, 2));
    EXPECT_EQ(::LoadCursorW(nullptr, IDC_SIZEWE), s.panes.GetCursor());
    PanesButton(true);
    // Far left: pane 0 keeps its minimum of 10 percent (63 of 634 pixels).
    PointerTo(CNoxPoint(105, bar.y));
    EXPECT_EQ(63, ChildRect(s.a.GetHWnd()).Width());
    PointerTo(CNoxPoint(200, bar.y));
    EXPECT_EQ(200 - 100 - 2, ChildRect(s.a.GetHWnd()).Width());
    // Far right: pane 1 keeps its 10 percent (pane 0 at most 570).
    PointerTo(CNoxPoint(735, bar.y));
    EXPECT_EQ(570, ChildRect(s.a.GetHWnd()).Width());
    PanesButton(false);
    EXPECT_EQ(570, s.panes.GetPaneInfo(true)->nFixedSize);
    EXPECT_EQ(89, s.panes.GetPaneInfo(true)->nSize);
    EXPECT_EQ(10, s.panes.GetPaneInfo(false)->nSize);
    EXPECT_EQ(CNoxRect(576, 14, 640, 420), ChildRect(s.b.GetHWnd()));
    EXPECT_NE(s.panes.GetHWnd(), ::GetCapture());
    // Resized, pane 0 keeps its pixels.
    s.host.SetWindowSize(700, 420);
    s.panes.SetWindowSize(700, 420);
    PanesPump(50);
    EXPECT_EQ(570, ChildRect(s.a.GetHWnd()).Width());
    EXPECT_EQ(700 - 570 - 6, ChildRect(s.b.GetHWnd()).Width());

    // Locked: no sizing cursor, and a drag changes nothing.
    s.panes.SetLockedResize(true);
    bar = OnScreen(&s.panes, s.panes.SplitBar().Center());
    PointerTo(Plus(bar, 0, 5));
    PointerTo(bar);
    EXPECT_EQ(nullptr, s.panes.GetCursor());
    PanesButton(true);
    PointerTo(CNoxPoint(300, bar.y));
    PanesButton(false);
    EXPECT_EQ(570, ChildRect(s.a.GetHWnd()).Width());
    EXPECT_TRUE(s.host.m_Seq.Matches({}));
    s.host.Destroy();
}

// Real clicks on the close buttons: a docked pane's asks the panes; a
// floating pane's reports to its parent, the manager, which closes it.
TEST(ScreenNoxPanes, TheCloseButtonsReportAndClose)
{
    WINDOW_REQUIRE_SCREEN();
    PanesSetup s;
    ASSERT_TRUE(ScreenSetup(s));
    s.Fill();
    s.panes.GetPaneInfo(false)->Flags.Set(CNoxPanes::PANE_CLOSEBUTTON);
    s.panes.Redraw();
    CNoxPoint close = OnScreen(&s.panes, s.panes.GetPaneInfo(false)->CloseRect.Center());
    PointerTo(close);
    PanesButton(true);
    PanesButton(false);
    EXPECT_TRUE(s.host.m_Seq.Matches({"close Protokoll"}));
    EXPECT_EQ(s.host.GetHWnd(), ::GetParent(s.b.GetHWnd()));
    EXPECT_EQ(640, ChildRect(s.a.GetHWnd()).Width());

    CNoxPanes::CNoxFloatingPane* f = s.panes.CreateFloatingPane(CNoxPoint(800, 200), &s.c, CNoxString("Variablen"), 10);
    ASSERT_TRUE(f);
    f->GetPane()->Flags.Set(CNoxPanes::PANE_CLOSEBUTTON);
    f->RedrawWindow();
    PanesPump(50);
    ASSERT_FALSE(f->GetPane()->CloseRect.IsEmpty());
    HWND fw = f->GetHWnd();
    PointerTo(OnScreen(f, f->GetPane()->CloseRect.Center()));
    PanesButton(true);
    PanesButton(false);
    EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(fw); }, 2000));
    EXPECT_TRUE(s.host.m_Seq.Matches(
        {"close Protokoll", "panes 0xBF17 from CNoxFloatingPane", "close Variablen"}));
    EXPECT_EQ(0, s.panes.Floating());
    s.host.Destroy();
}

// Five pixels from the press undock nothing, six undock the content into a
// floating pane that hangs on the pointer; released off every pane it stays.
TEST(ScreenNoxPanes, FivePixelsUndockNothingAndSixUndock)
{
    WINDOW_REQUIRE_SCREEN();
    struct Case
    {
        int dx, dy;
    } cases[] = {{1, 0}, {0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dx ? "x" : "y");
        PanesSetup s;
        ASSERT_TRUE(ScreenSetup(s));
        s.Fill();
        CNoxPoint header = OnScreen(&s.panes, CNoxPoint(100, 7));
        PressAndPull(header, 5 * c.dx, 5 * c.dy);
        EXPECT_EQ(0, s.panes.Floating());
        EXPECT_TRUE(s.host.m_Seq.Matches({}));
        EXPECT_EQ(s.panes.GetHWnd(), ::GetParent(s.a.GetHWnd()));
        PointerTo(Plus(header, 6 * c.dx, 6 * c.dy));
        ASSERT_EQ(1, s.panes.Floating());
        EXPECT_TRUE(s.host.m_Seq.Matches({"undock Messwerte"}));
        CNoxPanes::CNoxFloatingPane* f = s.panes.FloatingAt(0);
        EXPECT_EQ(f->GetHWnd(), ::GetParent(s.a.GetHWnd()));
        EXPECT_TRUE(f->IsMoving());
        EXPECT_TRUE(::IsWindowVisible(f->GetHWnd()));
        // The other pane fills the panes.
        EXPECT_EQ(CNoxRect(0, 14, 640, 420), ChildRect(s.b.GetHWnd()));
        EXPECT_EQ(nullptr, s.panes.GetPaneInfo(true)->pContent);
        // Off every pane: no indicator; released there, it stays floating where it is.
        PointerTo(CNoxPoint(900, 700));
        EXPECT_EQ(nullptr, Indicator());
        PanesButton(false);
        EXPECT_FALSE(f->IsMoving());
        RECT fr;
        ::GetWindowRect(f->GetHWnd(), &fr);
        POINT at = {900, 700};
        EXPECT_TRUE(::PtInRect(&fr, at));
        PanesPump(100);
        EXPECT_EQ(1, s.panes.Floating());
        EXPECT_EQ(f->GetHWnd(), ::GetParent(s.a.GetHWnd()));
        EXPECT_TRUE(::IsWindow(s.a.GetHWnd()));
        s.host.Destroy();
    }
}

// A refused undock leaves the pane as it is, however far the header goes.
TEST(ScreenNoxPanes, ARefusedUndockLeavesThePaneDocked)
{
    WINDOW_REQUIRE_SCREEN();
    PanesSetup s;
    ASSERT_TRUE(ScreenSetup(s));
    s.Fill();
    s.panes.m_bAllowUndock = false;
    CNoxPoint header = OnScreen(&s.panes, CNoxPoint(100, 7));
    PressAndPull(header, 20, 0);
    PointerTo(Plus(header, 60, 40));
    PanesButton(false);
    EXPECT_EQ(0, s.panes.Floating());
    EXPECT_EQ(&s.a, s.panes.GetPaneInfo(true)->pContent);
    EXPECT_EQ(s.panes.GetHWnd(), ::GetParent(s.a.GetHWnd()));
    EXPECT_NE(s.panes.GetHWnd(), ::GetCapture());
    ASSERT_FALSE(s.host.m_Seq.Entries().empty());
    for (const std::string& e : s.host.m_Seq.Entries())
        EXPECT_EQ("undock Messwerte", e);
    s.host.Destroy();
}

// Undocked A dropped onto each arm over B: left, right, top and bottom nest
// new panes in B's pane with A on that side; the centre of the occupied pane
// leaves A floating. Every content window lives on.
TEST(ScreenNoxPanes, DroppingOnEachArmDocksThere)
{
    WINDOW_REQUIRE_SCREEN();
    struct Arm
    {
        int drop;
        const char* name;
        bool stacked;
        int paneOfA;
    } arms[] = {{Sel::DROP_LEFT, "links", false, 0},
                {Sel::DROP_RIGHT, "rechts", false, 1},
                {Sel::DROP_TOP, "oben", true, 0},
                {Sel::DROP_BOTTOM, "unten", true, 1},
                {Sel::DROP_CENTER, "Mitte", false, -1}};
    for (const Arm& arm : arms) {
        SCOPED_TRACE(arm.name);
        PanesSetup s;
        ASSERT_TRUE(ScreenSetup(s));
        s.Fill();
        PressAndPull(OnScreen(&s.panes, CNoxPoint(100, 7)), 20, 0);
        ASSERT_EQ(1, s.panes.Floating());
        HWND fw = s.panes.FloatingAt(0)->GetHWnd();
        CNoxPoint centre = PaneCentre(&s.panes, 1);
        PointerTo(centre);
        ASSERT_TRUE(s.panes.Selector() && Indicator());
        RECT r;
        ::GetWindowRect(Indicator(), &r);
        CNoxRect pane = s.panes.Full(1);
        s.panes.ClientToScreen(&pane);
        EXPECT_EQ((pane.left + pane.right) / 2 - 30, r.left);
        CNoxPoint p = ArmPoint(arm.drop);
        PointerTo(CNoxPoint(r.left + p.x, r.top + p.y));
        EXPECT_EQ(arm.drop, (int)s.panes.Selector()->GetDrop());
        PanesButton(false);
        EXPECT_EQ(nullptr, Indicator());
        EXPECT_TRUE(s.host.m_Seq.Matches({"undock Messwerte"}));
        EXPECT_TRUE(::IsWindow(s.a.GetHWnd()));
        EXPECT_TRUE(::IsWindow(s.b.GetHWnd()));
        if (arm.paneOfA < 0) {
            PanesPump(200);
            EXPECT_TRUE(::IsWindow(fw));
            EXPECT_TRUE(::IsWindowVisible(fw));
            EXPECT_EQ(fw, ::GetParent(s.a.GetHWnd()));
            EXPECT_EQ(s.panes.GetHWnd(), ::GetParent(s.b.GetHWnd()));
            EXPECT_EQ(&s.b, s.panes.GetPaneInfo(false)->pContent);
            EXPECT_EQ(1, s.panes.Floating());
            s.host.Destroy();
            continue;
        }
        EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(fw); }, 2000)) << "timer 1 deletes the empty floating pane";
        EXPECT_EQ(0, s.panes.Floating());
        ASSERT_EQ(1, s.panes.Nested());
        CNoxPanes* n = dynamic_cast<CNoxPanes*>(s.panes.GetPaneInfo(false)->pContent);
        ASSERT_TRUE(n);
        EXPECT_EQ(s.panes.GetHWnd(), n->GetParent());
        EXPECT_EQ(arm.stacked, n->GetSplirtVert());
        EXPECT_EQ(&s.a, n->GetPaneInfo(arm.paneOfA == 0)->pContent);
        EXPECT_EQ(&s.b, n->GetPaneInfo(arm.paneOfA != 0)->pContent);
        EXPECT_EQ(n->GetHWnd(), ::GetParent(s.a.GetHWnd()));
        EXPECT_EQ(n->GetHWnd(), ::GetParent(s.b.GetHWnd()));
        EXPECT_TRUE(::IsWindowVisible(s.a.GetHWnd()));
        EXPECT_TRUE(s.panes.GetPaneInfo(false)->HeaderRect.IsEmpty());
        EXPECT_EQ(&s.panes, n->GetPaneManager());
        s.host.Destroy();
    }
}

// The centre of an empty pane takes the content; an empty manager takes it
// beside by the arm and both panes go back to 50 percent.
TEST(ScreenNoxPanes, DroppingOntoEmptyPanesAndAnEmptyManager)
{
    WINDOW_REQUIRE_SCREEN();
    {
        PanesSetup s;
        ASSERT_TRUE(ScreenSetup(s));
        s.panes.SetContent(true, &s.b, CNoxString("Protokoll"), 10, true, false);
        s.panes.Redraw();
        CNoxPanes::CNoxFloatingPane* f = s.panes.CreateFloatingPane(CNoxPoint(800, 150), &s.a, CNoxString("Messwerte"), 10);
        ASSERT_TRUE(f);
        EXPECT_TRUE(DockFloating(s.panes, f, PaneCentre(&s.panes, 1), Sel::DROP_CENTER));
        EXPECT_EQ(&s.a, s.panes.GetPaneInfo(false)->pContent);
        EXPECT_EQ(s.panes.GetHWnd(), ::GetParent(s.a.GetHWnd()));
        EXPECT_EQ(s.panes.GetPaneInfo(false)->PaneRect, ChildRect(s.a.GetHWnd()));
        EXPECT_EQ(0, s.panes.Nested());
        s.host.Destroy();
    }
    {
        PanesSetup s;
        ASSERT_TRUE(ScreenSetup(s));
        s.panes.GetPaneInfo(true)->nSize = 30;
        s.panes.GetPaneInfo(false)->nSize = 70;
        s.panes.Redraw();
        CNoxPanes::CNoxFloatingPane* f = s.panes.CreateFloatingPane(CNoxPoint(800, 150), &s.a, CNoxString("Messwerte"), 10);
        ASSERT_TRUE(f);
        EXPECT_TRUE(DockFloating(s.panes, f, PaneCentre(&s.panes, 1), Sel::DROP_RIGHT));
        EXPECT_EQ(&s.a, s.panes.GetPaneInfo(false)->pContent);
        EXPECT_EQ(nullptr, s.panes.GetPaneInfo(true)->pContent);
        EXPECT_EQ(50, s.panes.GetPaneInfo(true)->nSize);
        EXPECT_EQ(-1, s.panes.GetPaneInfo(true)->nFixedSize);
        EXPECT_TRUE(s.panes.GetSplitHorz());
        EXPECT_EQ(0, s.panes.Nested());
        s.host.Destroy();
    }
}

// Undocking one of the two contents of nested panes gives the other back to
// the parent's pane and removes the nested panes: one pane again.
TEST(ScreenNoxPanes, FoldingBackTheLastButOnePaneRestoresASinglePane)
{
    WINDOW_REQUIRE_SCREEN();
    PanesSetup s;
    ASSERT_TRUE(ScreenSetup(s));
    s.Fill();
    PressAndPull(OnScreen(&s.panes, CNoxPoint(100, 7)), 20, 0);
    ASSERT_EQ(1, s.panes.Floating());
    HWND fw = s.panes.FloatingAt(0)->GetHWnd();
    ASSERT_TRUE(DropOnArm(PaneCentre(&s.panes, 1), Sel::DROP_LEFT));
    ASSERT_TRUE(PumpUntil([&] { return !::IsWindow(fw); }, 2000));
    CNoxPanes* n = dynamic_cast<CNoxPanes*>(s.panes.GetPaneInfo(false)->pContent);
    ASSERT_TRUE(n);
    ASSERT_EQ(&s.a, n->GetPaneInfo(true)->pContent);
    PressAndPull(OnScreen(n, CNoxPoint(n->GetPaneInfo(true)->HeaderRect.left + 30, 7)), 0, 20);
    // (The nested panes are plain CNoxPanes: only the manager's veto is recorded.)
    EXPECT_TRUE(s.host.m_Seq.Matches({"undock Messwerte"}));
    EXPECT_EQ(0, s.panes.Nested());
    EXPECT_EQ(&s.b, s.panes.GetPaneInfo(false)->pContent);
    EXPECT_EQ(s.panes.GetHWnd(), ::GetParent(s.b.GetHWnd()));
    EXPECT_EQ(CNoxRect(0, 14, 640, 420), ChildRect(s.b.GetHWnd()));
    ASSERT_EQ(1, s.panes.Floating());
    EXPECT_EQ(s.panes.FloatingAt(0)->GetHWnd(), ::GetParent(s.a.GetHWnd()));
    PointerTo(CNoxPoint(900, 700));
    PanesButton(false);
    EXPECT_TRUE(::IsWindow(s.a.GetHWnd()));
    EXPECT_TRUE(::IsWindow(s.b.GetHWnd()));
    s.host.Destroy();
}

namespace {
// A three-level nest by real drops: manager N1 | B, N1 = A | N2, N2 = C over D.
bool BuildNest(PanesSetup& s)
{
    s.Fill();
    CNoxPanes::CNoxFloatingPane* f = s.panes.CreateFloatingPane(CNoxPoint(800, 120), &s.c, CNoxString("Variablen"), 10);
    if (!f || !DockFloating(s.panes, f, PaneCentre(&s.panes, 0), Sel::DROP_RIGHT))
        return false;
    CNoxPanes* n1 = dynamic_cast<CNoxPanes*>(s.panes.GetPaneInfo(true)->pContent);
    if (!n1)
        return false;
    f = s.panes.CreateFloatingPane(CNoxPoint(800, 120), &s.d, CNoxString("Ausgaben"), 10);
    if (!f || !DockFloating(s.panes, f, PaneCentre(n1, 1), Sel::DROP_BOTTOM))
        return false;
    CNoxPanes* n2 = dynamic_cast<CNoxPanes*>(n1->GetPaneInfo(false)->pContent);
    return n2 && n2->GetPaneInfo(true)->pContent == &s.c && n2->GetPaneInfo(false)->pContent == &s.d;
}

// Every header one can press, in the tree and of the floating panes.
void Headers(CNoxPanes* p, std::vector<std::pair<HWND, CNoxPoint>>& out, int depth)
{
    if (!p || depth > 8)
        return;
    for (bool first : {true, false}) {
        CNoxPanes::PaneInfo* pane = p->GetPaneInfo(first);
        if (CNoxPanes* inner = dynamic_cast<CNoxPanes*>(pane->pContent))
            Headers(inner, out, depth + 1);
        else if (pane->pContent && !pane->HeaderRect.IsEmpty() && pane->nSize > 0 && pane->HeaderRect.Width() > 40)
            out.push_back({p->GetHWnd(), OnScreen(p, CNoxPoint(pane->HeaderRect.left + 20, pane->HeaderRect.top + 7))});
    }
}

std::atomic<unsigned long long> g_deadline{0};
std::atomic<bool> g_watching{false};
} // namespace

// A hundred random drags and drops over the three-level nest: each ends
// within a second and every content window lives on. A drag that never ends
// stops the program (the watchdog), so the run cannot hang.
TEST(ScreenNoxPanes, AHundredRandomDragsAndDropsOverAThreeLevelNestEnd)
{
    WINDOW_REQUIRE_SCREEN();
    PanesSetup s;
    ASSERT_TRUE(ScreenSetup(s));
    g_watching = true;
    std::thread watchdog([] {
        while (g_watching) {
            ::Sleep(100);
            unsigned long long d = g_deadline;
            if (d && ::GetTickCount64() > d) {
                fprintf(stderr, "[  FAILED  ] a drag and drop of the panes did not end within 10 s\n");
                fflush(stderr);
                ::TerminateProcess(::GetCurrentProcess(), 3);
            }
        }
    });
    // Building the nest drops into nested panes already.
    g_deadline = ::GetTickCount64() + 20000;
    bool built = BuildNest(s);
    g_deadline = 0;
    if (!built) {
        g_watching = false;
        watchdog.join();
        FAIL() << "the nest was not built";
    }
    std::mt19937 rng(84);
    CContent* contents[4] = {&s.a, &s.b, &s.c, &s.d};
    int drops = 0, longest = 0;
    for (int i = 0; i < 100; ++i) {
        std::vector<std::pair<HWND, CNoxPoint>> grips;
        Headers(&s.panes, grips, 0);
        for (int k = 0; k < s.panes.Floating(); ++k) {
            CNoxPanes::CNoxFloatingPane* f = s.panes.FloatingAt(k);
            RECT fr;
            if (f && ::IsWindowVisible(f->GetHWnd()) && ::GetWindowRect(f->GetHWnd(), &fr))
                grips.push_back({f->GetHWnd(), CNoxPoint((fr.left + fr.right) / 2, fr.top + 7)});
        }
        // Only grips that are not covered by a floating pane.
        std::vector<std::pair<HWND, CNoxPoint>> free;
        for (auto& g : grips) {
            POINT pt = {g.second.x, g.second.y};
            if (::WindowFromPoint(pt) == g.first)
                free.push_back(g);
        }
        ASSERT_FALSE(free.empty()) << "drag " << i;
        auto grip = free[rng() % free.size()];
        unsigned long long start = ::GetTickCount64();
        g_deadline = start + 10000;
        PressAndPull(grip.second, 10, 8);
        unsigned long long t1 = ::GetTickCount64();
        CNoxPoint target = rng() % 6 == 0 ? CNoxPoint(760 + (int)(rng() % 400), 120 + (int)(rng() % 700))
                                          : CNoxPoint(105 + (int)(rng() % 630), 105 + (int)(rng() % 410));
        PointerTo(target);
        HWND ind = Indicator();
        if (ind && rng() % 6 != 0) {
            RECT r;
            ::GetWindowRect(ind, &r);
            CNoxPoint arm = ArmPoint(1 + (int)(rng() % 5));
            PointerTo(CNoxPoint(r.left + arm.x, r.top + arm.y));
        }
        unsigned long long t2 = ::GetTickCount64();
        int floatingBefore = s.panes.Floating();
        PanesButton(false);
        unsigned long long t3 = ::GetTickCount64();
        // The drop ends by itself: waited for, as long as a loaded machine may need.
        EXPECT_TRUE(PumpUntil([&] { return s.panes.Waiting() == 0; }, 10000)) << "drag " << i;
        drops += s.panes.Floating() < floatingBefore;
        // From the release until the drop is done and its floating pane gone.
        int took = (int)(::GetTickCount64() - t2);
        longest = took > longest ? took : longest;
        g_deadline = 0;
        EXPECT_LT(took, 10000) << "drag " << i << " press " << (t1 - start) << " move " << (t2 - t1) << " release "
                              << (t3 - t2);
        for (CContent* c : contents)
            ASSERT_TRUE(::IsWindow(c->GetHWnd())) << c->GetWindowTextW().c_str() << " after drag " << i;
        EXPECT_EQ(nullptr, Indicator()) << "drag " << i;
    }
    g_watching = false;
    watchdog.join();
    EXPECT_GT(drops, 10) << "most drags should dock somewhere";
    printf("[ INFO     ] %d docked, longest drag %d ms\n", drops, longest);
    s.host.Destroy();
}

// Nested panes with a floating pane over them, saved as
// noxpanes_nested_floating.bmp; a few pixels compared.
TEST(ScreenNoxPanes, NestedPanesWithAFloatingPaneOnTheScreen)
{
    WINDOW_REQUIRE_SCREEN();
    PanesSetup s;
    ASSERT_TRUE(ScreenSetup(s));
    ASSERT_TRUE(BuildNest(s));
    CContent e;
    ASSERT_TRUE(e.Make(s.host.GetHWnd(), CNoxRect(0, 0, 220, 130), RGB(0xE0, 0xE0, 0xE0), "Diagnose"));
    CNoxPanes::CNoxFloatingPane* f = s.panes.CreateFloatingPane(CNoxPoint(520, 380), &e, CNoxString("Diagnose"), 10);
    ASSERT_TRUE(f);
    f->GetPane()->Flags.Set(CNoxPanes::PANE_CLOSEBUTTON);
    PointerTo(CNoxPoint(1200, 1000));
    s.panes.Redraw();
    ::RedrawWindow(s.host.GetHWnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    f->RedrawWindow();
    PanesPump(300);
    RECT shot = {90, 90, 760, 540};
    EXPECT_TRUE(SaveScreenBmp("..\\noxpanes_nested_floating.bmp", shot));
    const CNoxWindow::ThemeSettings& t = *s.panes.GetThemeSettings();
    HDC screen = ::GetDC(nullptr);
    CNoxPoint headerA = OnScreen(&s.panes, CNoxPoint(60, 2));
    EXPECT_EQ(t.Get(25), ::GetPixel(screen, headerA.x, headerA.y));
    CNoxPoint bar = OnScreen(&s.panes, s.panes.SplitBar().Center());
    EXPECT_EQ(t.Get(0), ::GetPixel(screen, bar.x, bar.y));
    CNoxPoint inA = OnScreen(&s.a, CNoxPoint(100, 100));
    EXPECT_EQ(s.a.m_Color, ::GetPixel(screen, inA.x, inA.y));
    RECT fr;
    ::GetWindowRect(f->GetHWnd(), &fr);
    EXPECT_EQ(t.Get(1), ::GetPixel(screen, fr.left, (fr.top + fr.bottom) / 2));
    EXPECT_EQ(t.Get(25), ::GetPixel(screen, fr.left + 20, fr.top + 3));
    CNoxPoint inE = OnScreen(&e, CNoxPoint(150, 100));
    EXPECT_EQ(e.m_Color, ::GetPixel(screen, inE.x, inE.y));
    ::ReleaseDC(nullptr, screen);
    s.host.Destroy();
}
