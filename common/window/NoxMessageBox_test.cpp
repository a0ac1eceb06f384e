#include <gtest/gtest.h>
#include "NoxMessageBox.h"
#include "NoxStatic.h"
#include "TestMsgSequence.h"
#include "WindowTestUtil.h"
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::map<std::string, std::string> Golden()
{
    std::ifstream in(KELMIO_TESTDATA "/window/messagebox_scripts.txt", std::ios::binary);
    std::map<std::string, std::string> cases;
    std::string line, name, body;
    while (std::getline(in, line)) {
        if (line.rfind("== ", 0) == 0) {
            if (!name.empty())
                cases[name] = body.substr(0, body.size() - 1);
            name = line.substr(3);
            body.clear();
        } else
            body += line + "\n";
    }
    if (!name.empty())
        cases[name] = body.substr(0, body.size() - 1);
    return cases;
}

std::string Build(unsigned long long flags, CNoxMessageBoxExtraInfo* extra = nullptr, const char* caption = "Titel")
{
    return CNoxMessageBox::BuildScript(nullptr, CNoxString("\n"), CNoxString(caption), flags, extra, nullptr, nullptr,
                                       nullptr)
        .c_str();
}

} // namespace

TEST(NoxMessageBox, ScriptsForTheFlagSets)
{
    std::map<std::string, std::string> golden = Golden();
    ASSERT_EQ(16u, golden.size());
    struct Case
    {
        const char* name;
        unsigned long long flags;
    };
    const Case plain[] = {{"ok", 0},
                          {"okcancel_hand", 0x11},
                          {"abort_retry_ignore_exclamation", 0x32},
                          {"yesnocancel_question", 0x23},
                          {"yesnocancel_second_default", 0x103},
                          {"yesnocancel_fourth_default", 0x303},
                          {"yesno_question", 0x24},
                          {"retrycancel_asterisk", 0x45},
                          {"shield", 0x10000000},
                          {"icon_combination_is_none", 0x10000010}};
    for (const Case& c : plain)
        EXPECT_EQ(golden[c.name], Build(c.flags)) << c.name;

    CNoxMessageBoxExtraInfo custom;
    custom.ButtonTexts.Add(CNoxString("Speichern"));
    custom.ButtonTexts.Add(CNoxString("Verwerfen"));
    custom.ButtonTexts.Add(CNoxString("Zur\xfc" "ck"));
    custom.ButtonValues.Add(10);
    custom.ButtonValues.Add(11);
    custom.ButtonValues.Add(12);
    EXPECT_EQ(golden["custom_buttons"], Build(0, &custom));
    custom.ButtonValues.RemoveAt(2); // counts differ: the flag buttons
    EXPECT_EQ(golden["custom_buttons_mismatch"], Build(4, &custom));

    CNoxMessageBoxExtraInfo colours;
    colours.bOwnColors = true;
    colours.crBackground = RGB(255, 255, 255);
    colours.crText = RGB(0, 0, 128);
    colours.nTextAlign = 2;
    EXPECT_EQ(golden["colours_right_aligned"], Build(0, &colours));

    CNoxMessageBoxExtraInfo check;
    check.bCheckBox = true;
    check.bChecked = true;
    check.CheckBoxText = "Nicht mehr fragen";
    EXPECT_EQ(golden["check_box"], Build(1, &check));

    CNoxString::SetCommonText(0, CNoxString("Okay"));
    std::string replaced = Build(1);
    CNoxString::SetCommonText(0, CNoxString("OK"));
    EXPECT_EQ(golden["common_text_replaced"], replaced);

    EXPECT_EQ(golden["caption_with_semicolon_and_quotes"], Build(0, nullptr, "Datei \"a;b\".txt"));
}

namespace {
// Acts on the box from a thread timer once it is open.
std::function<void(HWND)> g_act;
void CALLBACK ActTimer(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND box = ::FindWindowA("Nox Dialog", nullptr);
    if (!box || !CNoxWindow::FromHandle(box) || !::IsWindowVisible(box))
        return; // not open yet: the timer comes again
    ::KillTimer(nullptr, id);
    if (g_act)
        g_act(box);
}
UINT ShowWith(const char* text, unsigned long long flags, std::function<void(HWND)> act)
{
    g_act = act;
    ::SetTimer(nullptr, 0, 30, &ActTimer);
    UINT r = MsgBox(nullptr, CNoxString(text), CNoxString("Kelmio"), flags);
    g_act = nullptr;
    return r;
}
HWND MessageBoxItem(HWND box, DWORD id) { return CNoxWindow::FromHandle(box)->GetDlgitem(id)->GetHWnd(); }
void Key(HWND box, WPARAM key) { ::PostMessageW(::GetFocus() ? ::GetFocus() : box, WM_KEYDOWN, key, 1); }

} // namespace

TEST(NoxMessageBox, ButtonsAnswerClicks)
{
    // Yes/No/Cancel with a question icon: icon 3150, text 3151, then the
    // buttons from the right: Abbrechen 3152, Nein 3153, Ja 3154.
    EXPECT_EQ(7u, ShowWith("Speichern?", 0x23, [](HWND box) { Click(MessageBoxItem(box, 3153)); }));
    EXPECT_EQ(6u, ShowWith("Speichern?", 0x23, [](HWND box) { Click(MessageBoxItem(box, 3154)); }));
    EXPECT_EQ(2u, ShowWith("Speichern?", 0x23, [](HWND box) { Click(MessageBoxItem(box, 3152)); }));
}

TEST(NoxMessageBox, EnterGivesTheDefaultButtonAndEscapeTheCancelButton)
{
    // Second button default: Enter answers "Nein".
    EXPECT_EQ(7u, ShowWith("Speichern?", 0x123, [](HWND box) { Key(box, VK_RETURN); }));
    EXPECT_EQ(2u, ShowWith("Speichern?", 0x23, [](HWND box) { Key(box, VK_ESCAPE); }));
    // Yes/No has no cancel-like button: Escape does nothing, a click answers.
    EXPECT_EQ(6u, ShowWith("Weiter?", 0x24, [](HWND box) {
        Key(box, VK_ESCAPE);
        ::PostMessageW(MessageBoxItem(box, 3153), WM_CHAR, 13, 1); // Enter typed on "Ja"
    }));
    EXPECT_EQ(1u, ShowWith("Fertig.", 0, [](HWND box) { Key(box, VK_RETURN); }));
}

namespace {
// Tab (with Shift when back) on the focused control, handled at once.
void Tab(bool back)
{
    BYTE keys[256];
    ::GetKeyboardState(keys);
    BYTE shift = keys[VK_SHIFT];
    keys[VK_SHIFT] = back ? 0x80 : 0;
    ::SetKeyboardState(keys);
    HWND focus = ::GetFocus();
    ::SendMessageW(focus, WM_KEYDOWN, VK_TAB, 0x000F0001);
    ::SendMessageW(focus, WM_KEYUP, VK_TAB, (LPARAM)0xC00F0001);
    keys[VK_SHIFT] = shift;
    ::SetKeyboardState(keys);
}
} // namespace

// Every form of question the program asks: Tab goes from the focused button
// to the next on its right (round to the first), Shift+Tab back, and Enter
// takes the button that has the focus then, whichever was default.
TEST(NoxMessageBox, EnterTakesTheFocusedButtonAndTabGoesLeftToRight)
{
    CNoxMessageBoxExtraInfo extraButtons;
    extraButtons.ButtonTexts.Add(CNoxString("Speichern"));
    extraButtons.ButtonTexts.Add(CNoxString("Verwerfen"));
    extraButtons.ButtonTexts.Add(CNoxString("Zur\xfc" "ck"));
    extraButtons.ButtonValues.Add(10);
    extraButtons.ButtonValues.Add(11);
    extraButtons.ButtonValues.Add(12);
    CNoxMessageBoxExtraInfo checkBox;
    checkBox.bCheckBox = true;
    checkBox.CheckBoxText = "Nicht mehr fragen";
    struct Form
    {
        const char* name;
        unsigned long long flags;
        CNoxMessageBoxExtraInfo* extra;
        std::vector<UINT> ring; // from the left; 0 is the check box above the buttons
        int focused;            // the default button's place in the ring
    };
    const Form forms[] = {
        {"OK/Abbrechen", 0x11, nullptr, {1, 2}, 0},
        {"Ja/Nein", 0x24, nullptr, {6, 7}, 0},
        {"Ja/Nein, Nein default", 0x124, nullptr, {6, 7}, 1},
        {"Ja/Nein/Abbrechen", 0x23, nullptr, {6, 7, 2}, 0},
        {"Ja/Nein/Abbrechen, Nein default", 0x123, nullptr, {6, 7, 2}, 1},
        {"Abbrechen/Wiederholen/Ignorieren", 0x32, nullptr, {3, 4, 5}, 0},
        {"Wiederholen/Abbrechen", 0x45, nullptr, {4, 2}, 0},
        {"extra buttons, third default", 0x200, &extraButtons, {10, 11, 12}, 2},
        {"OK/Abbrechen with a check box", 0x1, &checkBox, {0, 1, 2}, 1},
    };
    for (const Form& f : forms) {
        const int n = (int)f.ring.size();
        const UINT defaultValue = f.ring[(size_t)f.focused];
        for (int back = 0; back < 2; ++back)
            for (int presses = 0; presses <= n; ++presses) {
                SCOPED_TRACE(std::string(f.name) + (back ? ", Shift+Tab x" : ", Tab x") + std::to_string(presses));
                int at = ((f.focused + (back ? -presses : presses)) % n + n) % n;
                // Enter on the check box takes the default button.
                UINT expected = f.ring[(size_t)at] ? f.ring[(size_t)at] : defaultValue;
                g_act = [&](HWND box) {
                    for (int i = 0; i < presses; ++i)
                        Tab(back != 0);
                    Key(box, VK_RETURN);
                };
                ::SetTimer(nullptr, 0, 30, &ActTimer);
                UINT answer = MsgBox(nullptr, CNoxString("Speichern?"), CNoxString("Kelmio"), f.flags, f.extra);
                g_act = nullptr;
                EXPECT_EQ(expected, answer);
            }
    }
}

TEST(NoxMessageBox, TextWithSemicolonAndQuotesShowsAsItIs)
{
    std::string shown, title;
    const char* text = "Datei \"C:\\a;b\\c\".txt fehlt; [\"x\"] bleibt";
    UINT r = ShowWith(text, 0, [&](HWND box) {
        CNoxWindow* w = CNoxWindow::FromHandle(box);
        shown = static_cast<CNoxStatic*>(w->GetDlgitem(3150))->GetText().c_str();
        title = w->GetWindowTextW().c_str();
        Click(MessageBoxItem(box, 3151));
    });
    EXPECT_EQ(1u, r);
    EXPECT_EQ(std::string(text) + "\n", shown);
    EXPECT_EQ("Kelmio", title);
}

TEST(NoxMessageBox, ScreenshotOfAYesNoCancelBox)
{
    bool saved = false;
    COLORREF background = 0;
    UINT r = ShowWith("\xc4nderungen an \"Projekt 1\" speichern?", 0x23, [&](HWND box) {
        ::RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        PumpUntil([] { return false; }, 200);
        RECT r;
        ::GetWindowRect(box, &r);
        saved = SaveScreenBmp("..\\messagebox_yesnocancel.bmp", r);
        // The box's own surface: a window of another program over it on the
        // display does not change what its DC reads.
        HDC own = ::GetDC(box);
        background = ::GetPixel(own, 2 + 200, 2 + 2);
        ::ReleaseDC(box, own);
        Click(MessageBoxItem(box, 3152));
    });
    EXPECT_EQ(2u, r);
    EXPECT_TRUE(saved);
    EXPECT_EQ(RGB(0xFF, 0xFF, 0xF2), background); // the box's look value 0
}

TEST(NoxMessageBox, CheckBoxStateComesBack)
{
    CNoxMessageBoxExtraInfo extra;
    extra.bCheckBox = true;
    extra.CheckBoxText = "Nicht mehr fragen";
    g_act = [](HWND box) {
        // OK/Cancel: icon none, text 3150, Abbrechen 3151, OK 3152, check box 3153.
        HWND check = MessageBoxItem(box, 3153);
        ::SendMessageW(check, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
        Click(MessageBoxItem(box, 3152));
    };
    ::SetTimer(nullptr, 0, 30, &ActTimer);
    UINT r = MsgBox(nullptr, CNoxString("Weiter?"), CNoxString("Kelmio"), 1, &extra);
    g_act = nullptr;
    EXPECT_EQ(1u, r);
    EXPECT_TRUE(extra.bChecked);
}

namespace {
// The rectangle of the statement that starts with the prefix, in the script.
CNoxRect RectOf(const std::string& script, const std::string& prefix)
{
    size_t at = script.find(prefix);
    if (at == std::string::npos)
        return CNoxRect(-1, -1, -1, -1);
    size_t end = script.find(';', at);
    size_t open = script.rfind('(', end);
    int l = 0, t = 0, r = 0, b = 0;
    sscanf(script.c_str() + open, "(%d, %d, %d, %d)", &l, &t, &r, &b);
    return CNoxRect(l, t, r, b);
}
} // namespace

// Measured as the static draws it: a word longer than a line is broken
// within it, so 3,000 characters without a blank fill the tallest text
// instead of one cut line.
TEST(NoxMessageBox, WordLongerThanALineIsMeasuredBroken)
{
    CNoxFont font;
    ASSERT_TRUE(font.Create("Arial", FW_NORMAL, -13));
    std::string word(3000, 'x');
    std::string script = CNoxMessageBox::BuildScript(nullptr, CNoxString((word + "\n").c_str()), CNoxString("Titel"), 0,
                                                     nullptr, font.GetHandle(), nullptr, nullptr)
                             .c_str();
    CNoxRect text = RectOf(script, "STATIC [\"x");
    EXPECT_EQ(570, text.Height()); // cut to the tallest text only
    EXPECT_LE(text.Width(), 490); // the widest text
    EXPECT_GT(text.Width(), 400);
    // A path of 150 characters takes lines enough for all of it.
    std::string path = "C:\\" + std::string(146, 'a') + ".vdp";
    script = CNoxMessageBox::BuildScript(nullptr, CNoxString((path + "\n").c_str()), CNoxString("Titel"), 0, nullptr,
                                         font.GetHandle(), nullptr, nullptr)
                 .c_str();
    CNoxClientCanvas canvas(nullptr);
    int line = canvas.GetTextExtent(CNoxString("Tp"), font.GetHandle(), DT_SINGLELINE, 0).cy;
    CNoxSize all = canvas.GetTextExtent(CNoxString(path.c_str()), font.GetHandle(), DT_SINGLELINE, 0);
    int lines = (all.cx + 489) / 490;
    EXPECT_GE(RectOf(script, "STATIC [\"C:").Height(), lines * line);
}

// A box is as wide as its check box's caption and its buttons; a button as
// wide as its caption, 76 pixels at the least.
TEST(NoxMessageBox, BoxAndButtonsAreWideEnoughForTheirCaptions)
{
    CNoxFont font;
    ASSERT_TRUE(font.Create("Arial", FW_NORMAL, -20));
    CNoxClientCanvas canvas(nullptr);
    auto width = [&](const char* s) {
        return canvas.GetTextExtent(CNoxString(s), font.GetHandle(), DT_SINGLELINE, 0).cx;
    };
    CNoxMessageBoxExtraInfo custom;
    const char* captions[] = {"\xdc" "bernehmen", "Verwerfen", "Sp\xe4ter", "OK"};
    for (int i = 0; i < 4; ++i) {
        custom.ButtonTexts.Add(CNoxString(captions[i]));
        custom.ButtonValues.Add(20 + i);
    }
    std::string script = CNoxMessageBox::BuildScript(nullptr, CNoxString("Ja.\n"), CNoxString("Titel"), 0, &custom,
                                                     font.GetHandle(), nullptr, nullptr)
                             .c_str();
    int right = 1 << 30;
    for (int i = 3; i >= 0; --i) {
        CNoxRect b = RectOf(script, std::string("BUTTON [\"") + captions[i]);
        EXPECT_GE(b.Width(), 76) << captions[i];
        EXPECT_GE(b.Width(), width(captions[i]) + 8) << captions[i];
        EXPECT_LE(b.right, right - 5) << captions[i]; // 5 apart, from the right
        right = b.left;
    }
    EXPECT_GE(right, 5);
    // The check box's caption fits beside its box.
    CNoxMessageBoxExtraInfo check;
    check.bCheckBox = true;
    check.CheckBoxText = "Diese Meldung nicht mehr anzeigen";
    script = CNoxMessageBox::BuildScript(nullptr, CNoxString("Fertig.\n"), CNoxString("Titel"), 0, &check,
                                         font.GetHandle(), nullptr, nullptr)
                 .c_str();
    CNoxRect box = RectOf(script, "CHECKBOX [");
    EXPECT_GE(box.Width() - 15, width("Diese Meldung nicht mehr anzeigen"));
    CNoxRect pos = RectOf(script, "POS (");
    EXPECT_GE(pos.right, box.right);
}
