#include <gtest/gtest.h>
#include "NoxButton.h"
#include "NoxStatic.h"
#include "TestMsgSequence.h"
#include "WindowTestUtil.h"
#include <functional>
#include <string>

namespace {

std::string S(CNoxString s) { return s.c_str(); }

// A framework window that builds itself from scripts, with its template
// children open to the test.
class CHost : public CNoxWindow
{
public:
    bool CreateFramed(DWORD style)
    {
        return Create(CNoxString("host"), CNoxRect(0, 0, 100, 100), style, nullptr, 0, 0, nullptr,
                      CNoxString("Nox Window"), nullptr, nullptr);
    }
    int Children() const { return m_TemplateChildren.GetSize(); }
    CNoxWindow* Child(int i) { return m_TemplateChildren[i]; }
    int InitialFocus() const { return m_nInitialFocusID; }
};

// The step a running dialog takes from a thread timer of the test.
std::function<void()> g_step;
CNoxWindow* g_dialog = nullptr;
void CALLBACK StepTimer(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(nullptr, id);
    if (g_step)
        g_step();
}

UINT RunWith(CNoxWindow& dialog, const char* script, std::function<void()> step)
{
    g_dialog = &dialog;
    g_step = step;
    ::SetTimer(nullptr, 0, 50, &StepTimer);
    UINT r = dialog.RunDialog(nullptr, CNoxPoint(0, 0), CNoxString(script), WS_POPUP | WS_CAPTION, nullptr, false);
    g_step = nullptr;
    return r;
}

HWND ButtonWindow(UINT id) { return g_dialog->GetDlgitem(id)->GetHWnd(); }


const char* kTwoButtons = "POS (0, 0, 300, 120), TRUE;"
                          "TITLE [\"Frage\"];"
                          "BUTTON [\"Ja\"], (10, 80, 90, 105), TRUE, 101, 6;"
                          "BUTTON [\"Nein\"], (100, 80, 180, 105), TRUE, 102, 7;"
                          "SETFOCUS 101;";

} // namespace

TEST(NoxTemplate, LogWindowScriptSizesTitlesAndKeepsPosition)
{
    CHost host;
    ASSERT_TRUE(host.CreateFramed(WS_POPUP | WS_CAPTION | WS_SYSMENU));
    host.ContentFromTemplate(CNoxString("Pos (0, 0, 600, 300), FALSE;\nTitle [\"Log\"];"));
    CNoxRect r = host.GetWindowRect(true);
    int f = ::GetSystemMetrics(SM_CXFIXEDFRAME);
    int c = ::GetSystemMetrics(SM_CYCAPTION) + ::GetSystemMetrics(SM_CXPADDEDBORDER) + ::GetSystemMetrics(SM_CYSIZEFRAME);
    EXPECT_EQ(CNoxRect(0, 0, 600 + 5 * f, 300 + c + 4 * f), r);
    EXPECT_EQ("Log", S(host.GetWindowTextW()));
    char text[16] = {};
    ::GetWindowTextA(host.GetHWnd(), text, 16);
    EXPECT_STREQ("Log", text);
    EXPECT_TRUE(host.IsVisible());
    EXPECT_EQ(-1, host.InitialFocus()); // no SETFOCUS: unchanged
    host.Destroy();
}

TEST(NoxTemplate, ColoursButtonsStaticsAndLayoutGroups)
{
    CHost host;
    ASSERT_TRUE(host.CreateFramed(WS_POPUP));
    host.ContentFromTemplate(CNoxString(
        "COLOR BK (255, 255, 255), TEXT (0, 0, 128);"
        "color bk (1, 2, 3);"
        "BUTTON [\"Ohne\"], (1, 2, 50, 20), TRUE, 11;"
        "BUTTON [\"Mit\"], (1, 30, 50, 50), FALSE, 0x0C, 5, (10, 20, 30, 40);"
        "STATIC [\"a;b \"\"c\"\"] d\"], (0, 60, 90, 80), 0x800, 13;"
        "UNKNOWN x;"
        "STATIC [\"zweimal\"], (0, 0, 5, 5), 0, 13;"
        "SETFOCUS 0"));
    EXPECT_EQ(0xFFFFFFu, host.GetThemeSettings()->Get(0));
    EXPECT_EQ(0x800000u, host.GetThemeSettings()->Get(2)); // lower-case names change nothing
    ASSERT_EQ(4, host.Children());
    CNoxButton* plain = (CNoxButton*)host.Child(0);
    CNoxButton* dyn = (CNoxButton*)host.Child(1);
    EXPECT_EQ("CNoxButton", S(plain->GetClass()));
    EXPECT_EQ(0u, plain->GetDialogReturnValue());
    EXPECT_TRUE(plain->IsEnabled());
    EXPECT_EQ(5u, dyn->GetDialogReturnValue());
    EXPECT_FALSE(dyn->IsEnabled());
    EXPECT_EQ((HMENU)12, ::GetMenu(dyn->GetHWnd()));
    CNoxWindow::DynParam d = dyn->GetDynParameters();
    EXPECT_EQ(CNoxPoint(10, 20), d.Move);
    EXPECT_EQ(CNoxPoint(30, 40), d.Grow);
    EXPECT_EQ(CNoxPoint(0, 0), plain->GetDynParameters().Move);
    EXPECT_EQ(CNoxRect(1, 30, 50, 50), dyn->GetWindowRect(false));
    // A text holds ";", quotes and "]" verbatim.
    CNoxStatic* label = (CNoxStatic*)host.Child(2);
    EXPECT_EQ("a;b \"c\"] d", S(label->GetText()));
    EXPECT_EQ(label->GetStaticStyle(), 0x800u);
    // Two controls of one id: the later one is found.
    EXPECT_EQ(host.Child(3), host.GetDlgitem(13));
    EXPECT_EQ(nullptr, host.GetDlgitem(99));
    EXPECT_EQ(-1, host.InitialFocus());
    host.Destroy();
}

TEST(NoxTemplate, StatementWithoutTextMarkUsesEverythingUp)
{
    CHost host;
    ASSERT_TRUE(host.CreateFramed(WS_POPUP));
    host.ContentFromTemplate(CNoxString("BUTTON Ohne Marke, (5, 5, 50, 50), TRUE, 7;"));
    ASSERT_EQ(1, host.Children());
    EXPECT_EQ(CNoxRect(0, 0, 0, 0), host.Child(0)->GetWindowRect(false));
    EXPECT_EQ((HMENU)0, ::GetMenu(host.Child(0)->GetHWnd()));
    host.Destroy();
}

TEST(NoxDialog, ClickedButtonEndsTheDialogWithItsValue)
{
    CNoxWindow dialog;
    UINT r = RunWith(dialog, kTwoButtons, [] { Click(ButtonWindow(102)); });
    EXPECT_EQ(7u, r); // "Nein"
    EXPECT_EQ(nullptr, dialog.GetHWnd());
    EXPECT_EQ(0u, dialog.GetDialogFlags() & CNoxWindow::DLGF_DIALOGMODE);
}

TEST(NoxDialog, KeysFromTheDialogsOwnMessages)
{
    struct Case
    {
        WPARAM key;
        UINT expected;
    };
    for (Case c : {Case{VK_RETURN, 1u}, Case{VK_ESCAPE, 2u}}) {
        CNoxWindow dialog;
        UINT r = RunWith(dialog, kTwoButtons, [c] {
            HWND focus = ButtonWindow(101);
            // An auto-repeat of a key held before is no press.
            ::PostMessageW(focus, WM_KEYDOWN, c.key, 0x40000001);
            ::PostMessageW(focus, WM_KEYDOWN, c.key, 0x00000001);
        });
        EXPECT_EQ(c.expected, r) << c.key;
    }
}

TEST(NoxDialog, QuitEndsTheDialogAndIsHandedOn)
{
    CNoxWindow dialog;
    UINT r = RunWith(dialog, kTwoButtons, [] { ::PostQuitMessage(3); });
    EXPECT_EQ(0u, r);
    MSG msg;
    ASSERT_TRUE(::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(3u, msg.wParam);
}

TEST(NoxDialog, NoMessageIsLostWhenTheDialogEnds)
{
    CNoxWindow dialog;
    UINT r = RunWith(dialog, kTwoButtons, [] {
        HWND d = g_dialog->GetHWnd();
        ::PostMessageW(d, WM_COMMAND, MAKEWPARAM(101, 0), (LPARAM)ButtonWindow(101));
        ::PostThreadMessageW(::GetCurrentThreadId(), WM_APP + 7, 1, 2);
    });
    EXPECT_EQ(6u, r);
    MSG msg;
    ASSERT_TRUE(::PeekMessageW(&msg, nullptr, WM_APP + 7, WM_APP + 7, PM_REMOVE));
    EXPECT_EQ(2, msg.lParam);
}

TEST(NoxDialog, CloseCancelsOnlyTheDialog)
{
    CNoxWindow dialog;
    UINT r = RunWith(dialog, kTwoButtons, [] { ::PostMessageW(g_dialog->GetHWnd(), WM_CLOSE, 0, 0); });
    EXPECT_EQ(2u, r);
    MSG msg;
    EXPECT_FALSE(::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
}

TEST(NoxDialog, CenterKeepsTheWindowOnTheScreen)
{
    CHost host;
    ASSERT_TRUE(host.CreateFramed(WS_POPUP));
    host.SetWindowSize(300, 100);
    host.Center(nullptr, true);
    EXPECT_EQ((1280 >> 1) - 150, host.GetWindowRect(true).left);
    host.SetWindowSize(2000, 100);
    host.Center(nullptr, true);
    EXPECT_EQ(0, host.GetWindowRect(true).left);
    host.Destroy();
}

namespace {
TestMsgSequence g_owner;
// The owner of a button records what reaches it.
class COwner : public CHost
{
public:
    bool EventHandler_NoxEvent(NoxNotification& n) override
    {
        g_owner.Add("NoxEvent " + std::to_string(n.nCode) + " from " + S(n.SourceClass));
        return true;
    }
    bool EventHandler_ButtonClick(UINT id) override
    {
        g_owner.Add("WM_COMMAND " + std::to_string(id));
        return true;
    }
};
bool SuppressCommand(NoxNotification* record, void*)
{
    record->bFlag = true;
    return false;
}
} // namespace

TEST(NoxButton, ClicksAndTheMessagesTheOwnerReceives)
{
    COwner owner;
    ASSERT_TRUE(owner.CreateFramed(WS_POPUP | WS_VISIBLE));
    CNoxButton button;
    ASSERT_TRUE(button.Create(&owner, CNoxRect(10, 10, 90, 40), 0, 21, CNoxString("Los")));
    EXPECT_FALSE(button.Create(&owner, CNoxRect(0, 0, 1, 1), 0, 22, CNoxString()));
    EXPECT_TRUE(button.IsTabCtrl());
    HWND b = button.GetHWnd();
    auto pump = [] { PumpUntil([] { return false; }, 60); };

    // Press on the button, move off, release: no click, the hot face shows.
    g_owner.Clear();
    ::SendMessageW(b, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    ::SendMessageW(b, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    ::SendMessageW(b, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(200, 5));
    EXPECT_EQ(1, button.GetDrawState());
    ::SendMessageW(b, WM_LBUTTONUP, 0, MAKELPARAM(200, 5));
    pump();
    EXPECT_TRUE(g_owner.Matches({}));

    // A release over the button clicks: the notification, then the command.
    Click(b);
    pump();
    EXPECT_TRUE(g_owner.Matches({"NoxEvent 48907 from CNoxButton", "WM_COMMAND 21"}));

    // Enter typed on the focused button clicks; a second within 10 ms does not.
    // On a loaded machine the two may lie further apart: such a pair is sent
    // again (after a pause longer than the 10 ms). The button reads the same
    // tick count between our two readings, so a pair we measured under 10 ms
    // is one it counts as close as well.
    bool close = false;
    for (int attempt = 0; attempt < 50 && !close; ++attempt) {
        ::Sleep(20);
        g_owner.Clear();
        const DWORD first = ::GetTickCount();
        ::SendMessageW(b, WM_CHAR, 13, 1);
        ::SendMessageW(b, WM_CHAR, 13, 1);
        close = ::GetTickCount() - first < 10;
        pump();
    }
    ASSERT_TRUE(close) << "no two keys within 10 ms";
    EXPECT_TRUE(g_owner.Matches({"NoxEvent 48907 from CNoxButton", "WM_COMMAND 21"}));

    // A callback that sets the record's flag keeps the command back.
    ::Sleep(20);
    g_owner.Clear();
    button.SetNotificationCallback(reinterpret_cast<void*>(reinterpret_cast<INT_PTR>(&SuppressCommand)), nullptr);
    Click(b);
    pump();
    EXPECT_TRUE(g_owner.Matches({"NoxEvent 48907 from CNoxButton"}));
    owner.Destroy();
}

TEST(NoxButton, ColourMixing)
{
    COLORREF c = 0xFFFFFF;
    CNoxButton::_I_AC(c, 0, 50);
    EXPECT_EQ(RGB(127, 127, 127), c);
    c = RGB(10, 20, 30);
    CNoxButton::_I_AC(c, 0xFFFFFF, 0);
    EXPECT_EQ(RGB(10, 20, 30), c);
    CNoxButton::_I_AC(c, RGB(1, 2, 3), 100);
    EXPECT_EQ(RGB(1, 2, 3), c);
    EXPECT_EQ(RGB(255, 40, 0), CNoxButton::_I_FCP(RGB(200, 20, 0), 200));
}

namespace {
// Paints the window and its children now and lets the queue run dry.
void PaintNow(CNoxWindow& host)
{
    ::RedrawWindow(host.GetHWnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}
} // namespace

// A rectangle of six numbers once shifted the later values and made the
// button more than 300,000 pixels high: the statement is refused with its
// line, and nothing of it is built.
TEST(NoxTemplate, StatementWithTooManyValuesIsRefusedWithItsLine)
{
    struct Case
    {
        const char* script;
        const char* refusal; // the start of the refusal, or null when built
        int children;
    } cases[] = {
        {"BUTTON [\"Nein\"], (-0, 11, 162, 31, 81, 35), TRUE, 3152, 6;SETFOCUS 3152;", "Zeile 1: ", 0},
        {"POS (0, 0, 200, 100), FALSE;\n\nSTATIC [\"x\"], (1, 2, 3, 4), 0, 5, (1, 2, 3, 4, 5);", "Zeile 3: ", 0},
        {"STATIC [\"x\"], (1, 2, 3, 4), 0, 5;\nEDIT [\"(1, 2, 3, 4, 5)\"], (1, 2, 30, 20), 0, TRUE, 6, (0, 0, 0, 0), 7;",
         "Zeile 2: ", 1},
        {"PROGRESS (0, 0, 50, 10, 5), 0, TRUE, 7;", "Zeile 1: ", 0},
        // Missing values and texts with commas and parentheses stay allowed.
        {"BUTTON [\"a, (b, c, d, e, f)\"], (1, 2, 3);STATIC [\"s\"], (0, 0, 9, 9);", nullptr, 2},
        {"CHECKBOX [\"c\"], (0, 0, 50, 20), TRUE, 0, TRUE, 8, (0, 0, 100, 0),;", nullptr, 1},
    };
    for (const Case& c : cases) {
        CHost host;
        ASSERT_TRUE(host.CreateFramed(WS_POPUP));
        DWORD start = ::GetTickCount();
        host.ContentFromTemplate(CNoxString(c.script));
        PaintNow(host);
        EXPECT_LT(::GetTickCount() - start, 5000u) << c.script;
        EXPECT_EQ(c.children, host.Children()) << c.script;
        std::string refusal = S(host.GetTemplateRefusal());
        if (c.refusal)
            EXPECT_EQ(0u, refusal.find(c.refusal)) << c.script << " -> " << refusal;
        else
            EXPECT_EQ("", refusal) << c.script;
        host.Destroy();
    }
    // The refusal names the statement it refused.
    CHost host;
    ASSERT_TRUE(host.CreateFramed(WS_POPUP));
    host.ContentFromTemplate(CNoxString(cases[0].script));
    EXPECT_NE(std::string::npos, S(host.GetTemplateRefusal()).find("BUTTON [\"Nein\"]"));
    EXPECT_EQ(nullptr, host.GetDlgitem(3152));
    host.Destroy();
}

// A focused button far larger than its dialog is drawn only as far as the
// dialog shows it.
TEST(NoxTemplate, OversizedFocusedButtonIsDrawnWithinTheWindow)
{
    CHost host;
    ASSERT_TRUE(host.CreateFramed(WS_POPUP));
    DWORD start = ::GetTickCount();
    host.ContentFromTemplate(
        CNoxString("POS (0, 0, 200, 100), FALSE;BUTTON [\"Nein\"], (0, 11, 162, 318135), TRUE, 3152, 6;SETFOCUS 3152;"));
    CNoxWindow* button = host.GetDlgitem(3152);
    ASSERT_NE(nullptr, button);
    EXPECT_EQ(button->GetHWnd(), ::GetFocus());
    for (int i = 0; i < 3; ++i)
        PaintNow(host);
    EXPECT_LT(::GetTickCount() - start, 5000u);
    // The visible part is drawn: the button's frame colour at its left edge.
    HDC dc = ::GetDC(button->GetHWnd());
    COLORREF edge = ::GetPixel(dc, 0, 40);
    ::ReleaseDC(button->GetHWnd(), dc);
    EXPECT_EQ(button->GetThemeSettings()->Get(21), edge);
    host.Destroy();
}

// With the bitmap style a static's text names a bitmap object; only one
// that lives in this process is shown, any other number shows nothing.
TEST(NoxTemplate, StaticTakesOnlyALiveBitmap)
{
    CNoxBitmap live;
    HDC screen = ::GetDC(nullptr);
    ASSERT_TRUE(live.CreateCompatible(screen, 20, 20));
    ::ReleaseDC(nullptr, screen);
    unsigned long long goneAddress = 0;
    {
        CNoxBitmap gone;
        goneAddress = (unsigned long long)(UINT_PTR)&gone;
    }
    CHost host;
    ASSERT_TRUE(host.CreateFramed(WS_POPUP));
    CNoxString script("POS (0, 0, 300, 200), FALSE;");
    script += "STATIC [\"305419896\"], (5, 5, 100, 60), 129, 12;";
    script += CNoxString::FormatDirect("STATIC [\"%llu\"], (5, 70, 100, 120), 129, 13;",
                                       (unsigned long long)(UINT_PTR)&live);
    if (goneAddress != (unsigned long long)(UINT_PTR)&live)
        script += CNoxString::FormatDirect("STATIC [\"%llu\"], (105, 5, 200, 60), 129, 14;", goneAddress);
    host.ContentFromTemplate(script);
    PaintNow(host); // no fault
    CNoxStatic* number = (CNoxStatic*)host.GetDlgitem(12);
    CNoxStatic* named = (CNoxStatic*)host.GetDlgitem(13);
    ASSERT_NE(nullptr, number);
    ASSERT_NE(nullptr, named);
    EXPECT_EQ(nullptr, number->GetBitmap());
    EXPECT_EQ("", S(number->GetText()));
    EXPECT_EQ(&live, named->GetBitmap());
    if (CNoxStatic* freed = (CNoxStatic*)host.GetDlgitem(14)) {
        EXPECT_EQ(nullptr, freed->GetBitmap());
    }
    EXPECT_EQ(&live, CNoxBitmap::FromAddress((unsigned long long)(UINT_PTR)&live));
    EXPECT_EQ(nullptr, CNoxBitmap::FromAddress(0));
    host.Destroy();
}
