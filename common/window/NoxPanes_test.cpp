// The docking panes: layout, content, close button, the content request and
// the drop indicator's window without input; in the serial screen case the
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
        if (n.nCode == NOXN_PANES_REQUESTCONTENT && n.nValue) {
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

void Pump(unsigned ms) { PumpUntil([] { return false; }, ms); }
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
    Pump(600); // not a double click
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
