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
    g_owner.Clear();
    ::SendMessageW(b, WM_CHAR, 13, 1);
    ::SendMessageW(b, WM_CHAR, 13, 1);
    pump();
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
