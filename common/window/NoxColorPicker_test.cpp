// The colour picker: its script, the colour boxes, the colour edits, the
// transparent choice and how the dialog ends, driven by window messages
// while the dialog runs; the hue field, the boxes on the screen, a paste
// and a picture in the screen case.
#include <gtest/gtest.h>
#include "NoxColorPicker.h"
#include "NoxButton.h"
#include "NoxCheckbox.h"
#include "NoxEdit.h"
#include "NoxStatic.h"
#include "TestMsgSequence.h"
#include "WindowTestUtil.h"
#include <functional>
#include <string.h>
#include <string>

namespace {
std::string S(const CNoxString& s) { return std::string(s.c_str(), (size_t)s.GetLength()); }

// Acts on the picker from a thread timer once its dialog is open.
std::function<void(HWND)> g_act;
void CALLBACK ActTimer(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND box = ThreadNoxDialog();
    if (!box || !CNoxWindow::FromHandle(box))
        return; // not open yet: the timer comes again
    ::KillTimer(nullptr, id);
    if (g_act)
        g_act(box);
}

// A dialog that the test's actions could not end is ended by Escape after
// a while, and the test fails instead of holding the run.
bool g_timedOut = false;
void CALLBACK WatchdogTimer(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(nullptr, id);
    HWND box = ThreadNoxDialog();
    if (box) {
        g_timedOut = true;
        ::PostMessageW(box, WM_KEYDOWN, VK_ESCAPE, 1);
    }
}

bool OpenWith(CNoxColorPicker& picker, COLORREF colour, unsigned long long options, std::function<void(HWND)> act,
              HWND parent = nullptr, const char* title = "")
{
    g_act = act;
    g_timedOut = false;
    ::SetTimer(nullptr, 0, 30, &ActTimer);
    UINT_PTR watchdog = ::SetTimer(nullptr, 0, 15000, &WatchdogTimer);
    bool ok = picker.Open(parent, CNoxPoint(0, 0), colour, options, CNoxString(title));
    ::KillTimer(nullptr, watchdog);
    g_act = nullptr;
    EXPECT_FALSE(g_timedOut) << "the dialog did not end by the test's actions";
    return ok;
}

// The dialog's control of this id and kind; a missing one fails the test
// (and a control without window stands in for it).
template <class T = CNoxWindow> T* Item(HWND box, DWORD id)
{
    T* item = dynamic_cast<T*>(CNoxWindow::FromHandle(box)->GetDlgitem(id));
    EXPECT_TRUE(item) << "no control " << id;
    static T none;
    return item ? item : &none;
}
CNoxEdit* EditOf(HWND box, DWORD id) { return Item<CNoxEdit>(box, id); }

// Replaces the edit's text by typing (all selected, then one character
// message per character), as a user would.
void TypeInto(HWND box, DWORD id, const char* text)
{
    CNoxEdit* edit = EditOf(box, id);
    edit->SetSelection(0, edit->GetText().GetLength());
    for (const char* c = text; *c; ++c)
        ::SendMessageW(edit->GetHWnd(), WM_CHAR, (WPARAM)(unsigned char)*c, 1);
}

void PressAt(HWND box, int x, int y)
{
    ::SendMessageW(box, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    ::SendMessageW(box, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

void ClickOk(HWND box) { Click(Item(box, CNoxColorPicker::ID_OK)->GetHWnd()); }
void ClickCancel(HWND box) { Click(Item(box, CNoxColorPicker::ID_CANCEL)->GetHWnd()); }

std::string Edits(HWND box)
{
    return S(EditOf(box, 1004)->GetText()) + "," + S(EditOf(box, 1005)->GetText()) + "," +
           S(EditOf(box, 1006)->GetText());
}
} // namespace

TEST(NoxColorPicker, DefaultsTextsAndUserColours)
{
    CNoxColorPicker picker;
    const char* texts[] = {"Farbauswahl", "OK", "Abbrechen", "Transparent", "Rot:", "Gr\xfcn:", "Blau:", "Alt:",
                           "New:"};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(texts[i], S(picker.GetText((CNoxColorPicker::translate_id)i))) << i;
    EXPECT_EQ("", S(picker.GetText((CNoxColorPicker::translate_id)9)));
    picker.SetText((CNoxColorPicker::translate_id)9, CNoxString("x"));
    EXPECT_EQ("", S(picker.GetText((CNoxColorPicker::translate_id)9)));
    const COLORREF boxes[16] = {0xFFFFFF, 0xE0E0E0, 0xC0C0C0, 0xA0A0A0, 0x808080, 0x606060, 0x404040, 0x202020,
                                0x000000, 0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF, 0xFFFF00, 0x008080};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(boxes[i], picker.GetUserColor(i)) << i;
    picker.SetUserColor(16, 0x123456);
    picker.SetUserColor(-1, 0x123456);
    picker.SetUserColor(15, 0x123456);
    EXPECT_EQ(0x123456u, picker.GetUserColor(15));
    EXPECT_TRUE(picker.IsTabCtrl());
}

TEST(NoxColorPicker, ScriptGivesOkOneAndCancelTwoAndQuotesTexts)
{
    CNoxColorPicker picker;
    std::string script = S(picker.MakeScript(CNoxString()));
    EXPECT_NE(std::string::npos, script.find("BUTTON [\"OK\"],\t(140, 175, 215, 195),\ttrue,\t1001,\t1;"));
    EXPECT_NE(std::string::npos, script.find("BUTTON [\"Abbrechen\"],\t(220, 175, 295, 195),\ttrue,\t1002,\t2;"));
    EXPECT_NE(std::string::npos, script.find("TITLE [\"Farbauswahl\"];"));
    EXPECT_EQ(std::string::npos, script.find("txt_"));
    EXPECT_EQ(std::string::npos, script.find("id_"));
    picker.SetText(CNoxColorPicker::txt_OK, CNoxString("O;K \"x\""));
    script = S(picker.MakeScript(CNoxString("Farbe; \"Text\"")));
    EXPECT_NE(std::string::npos, script.find("BUTTON [\"O;K \"\"x\"\"\"],"));
    EXPECT_NE(std::string::npos, script.find("TITLE [\"Farbe; \"\"Text\"\"\"];"));
}

TEST(NoxColorPicker, TitleAndTranslatedTextsShowAsTheyAre)
{
    CNoxColorPicker picker;
    std::string title, ok, alpha, green;
    picker.SetText(CNoxColorPicker::txt_OK, CNoxString("Ja; \"gut\""));
    OpenWith(picker, 0, 1, [&](HWND box) {
        title = S(CNoxWindow::FromHandle(box)->GetWindowTextW());
        ok = S(Item<CNoxButton>(box, 1001)->GetText());
        alpha = S(Item<CNoxCheckbox>(box, 1003)->GetText());
        ClickCancel(box);
    });
    EXPECT_EQ("Farbauswahl", title); // empty title: text 0
    EXPECT_EQ("Ja; \"gut\"", ok);
    EXPECT_EQ("Transparent", alpha);
    OpenWith(
        picker, 0, 1, [&](HWND box) {
            title = S(CNoxWindow::FromHandle(box)->GetWindowTextW());
            ClickCancel(box);
        },
        nullptr, "Text: Schriftfarbe");
    EXPECT_EQ("Text: Schriftfarbe", title);
}

TEST(NoxColorPicker, OkReturnsTrueAndCancelFalse)
{
    CNoxColorPicker picker;
    EXPECT_TRUE(OpenWith(picker, 0x336699, 0, [](HWND box) { ClickOk(box); }));
    EXPECT_EQ(0x336699u, picker.GetColor());
    EXPECT_FALSE(OpenWith(picker, 0x336699, 0, [](HWND box) { ClickCancel(box); }));
    // The buttons' own return values end the dialog as well: a button
    // command without its notification, Enter and Escape.
    EXPECT_TRUE(OpenWith(picker, 0x336699, 0, [](HWND box) {
        ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(CNoxColorPicker::ID_OK, 0), 0);
    }));
    EXPECT_FALSE(OpenWith(picker, 0x336699, 0, [](HWND box) {
        ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(CNoxColorPicker::ID_CANCEL, 0), 0);
    }));
    EXPECT_TRUE(OpenWith(picker, 0x336699, 0, [](HWND box) { ::PostMessageW(box, WM_KEYDOWN, VK_RETURN, 1); }));
    EXPECT_FALSE(OpenWith(picker, 0x336699, 0, [](HWND box) { ::PostMessageW(box, WM_KEYDOWN, VK_ESCAPE, 1); }));
}

TEST(NoxColorPicker, TransparentComesBackUnchangedWithoutEdits)
{
    CNoxColorPicker picker;
    std::string edits;
    bool checked = false, shown = false;
    EXPECT_TRUE(OpenWith(picker, 0xFF000000, 1, [&](HWND box) {
        edits = Edits(box);
        CNoxCheckbox* alpha = Item<CNoxCheckbox>(box, 1003);
        checked = alpha->GetSelected();
        shown = alpha->IsVisible();
        ClickOk(box);
    }));
    EXPECT_EQ(0xFF000000u, picker.GetColor());
    EXPECT_EQ("0,0,0", edits);
    EXPECT_TRUE(checked);
    EXPECT_TRUE(shown);
    // A plain colour fills the edits with its bytes and stays as well.
    EXPECT_TRUE(OpenWith(picker, RGB(12, 34, 56), 1, [&](HWND box) {
        edits = Edits(box);
        checked = Item<CNoxCheckbox>(box, 1003)->GetSelected();
        ClickOk(box);
    }));
    EXPECT_EQ((COLORREF)RGB(12, 34, 56), picker.GetColor());
    EXPECT_EQ("12,34,56", edits);
    EXPECT_FALSE(checked);
}

TEST(NoxColorPicker, TypedValuesAreClampedAndMakeTheColour)
{
    struct Case
    {
        DWORD id;
        const char* typed;
        COLORREF colour;
    } cases[] = {{1004, "300", RGB(255, 20, 30)}, {1004, "-5", RGB(0, 20, 30)}, {1005, "128", RGB(10, 128, 30)},
                 {1006, "255", RGB(10, 20, 255)}, {1006, "0", RGB(10, 20, 0)}};
    for (const Case& c : cases) {
        CNoxColorPicker picker;
        std::string text;
        EXPECT_TRUE(OpenWith(picker, RGB(10, 20, 30), 1, [&](HWND box) {
            TypeInto(box, c.id, c.typed);
            text = S(EditOf(box, c.id)->GetText());
            ClickOk(box);
        }));
        EXPECT_EQ(c.colour, picker.GetColor()) << c.typed;
        EXPECT_EQ(c.typed, text); // the edit keeps what was typed
    }
    // A typed value replaces a transparent colour.
    CNoxColorPicker picker;
    EXPECT_TRUE(OpenWith(picker, 0xFF000000, 1, [&](HWND box) {
        TypeInto(box, 1005, "7");
        ClickOk(box);
    }));
    EXPECT_EQ((COLORREF)RGB(0, 7, 0), picker.GetColor());
}

TEST(NoxColorPicker, ColourBoxesAreHitWithTheirEdges)
{
    CNoxColorPicker picker;
    struct Case
    {
        int x, y;
        COLORREF colour; // after the press
    } cases[] = {{117, 155, 0x123456}, {118, 150, 0x0000FF}, {15, 155, 0xFFFFFF}, {128, 160, 0x0000FF},
                 {129, 155, 0x0000FF}, {15, 161, 0x0000FF},  {190, 155, 0x008080}, {250, 150, 0x008080}};
    std::string got, edits;
    EXPECT_FALSE(OpenWith(picker, 0x123456, 0, [&](HWND box) {
        for (const Case& c : cases) {
            PressAt(box, c.x, c.y);
            if (picker.GetColor() != c.colour)
                got += "(" + std::to_string(c.x) + "," + std::to_string(c.y) + ") ";
        }
        PressAt(box, 123, 155);
        edits = Edits(box);
        ClickCancel(box);
    }));
    EXPECT_EQ("", got) << "presses that gave another colour";
    EXPECT_EQ("255,0,0", edits);
    // After Cancel the colour last picked stays readable.
    EXPECT_EQ(0x0000FFu, picker.GetColor());
}

TEST(NoxColorPicker, HueFieldPicksWhileTheButtonIsHeld)
{
    CNoxColorPicker picker;
    COLORREF first = 0, dragged = 0, outside = 0, back = 0, afterUp = 0;
    OpenWith(picker, 0, 0, [&](HWND box) {
        // Field pixel (x - 10, y - 10): row 0 of band 0 at k = 5 is (255, 40, 0).
        ::SendMessageW(box, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(16, 11));
        first = picker.GetColor();
        // Band 2 (green to cyan) at k = 4, row 0: (0, 255, 32).
        ::SendMessageW(box, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(10 + 69, 11));
        dragged = picker.GetColor();
        // Outside the pick area (and outside the window) the colour stays;
        // back in the area the picking goes on.
        ::SendMessageW(box, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(250, 11));
        ::SendMessageW(box, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(-40, 60));
        outside = picker.GetColor();
        ::SendMessageW(box, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(11, 139));
        back = picker.GetColor();
        ::SendMessageW(box, WM_LBUTTONUP, 0, MAKELPARAM(250, 11));
        ::SendMessageW(box, WM_MOUSEMOVE, 0, MAKELPARAM(16, 11));
        afterUp = picker.GetColor();
        ClickCancel(box);
    });
    EXPECT_EQ(0x0028FFu, first);
    EXPECT_EQ((COLORREF)RGB(0, 255, 32), dragged);
    EXPECT_EQ(dragged, outside);
    // Field pixel (1, 129) is the bottom frame: black.
    EXPECT_EQ(0u, back);
    EXPECT_EQ(back, afterUp);
}

TEST(NoxColorPicker, TransparentCheckBoxAlwaysMakesTransparent)
{
    CNoxColorPicker picker;
    std::string edits1, edits2;
    bool checked1 = false, checked2 = true;
    EXPECT_TRUE(OpenWith(picker, RGB(1, 2, 3), 1, [&](HWND box) {
        HWND alpha = Item(box, 1003)->GetHWnd();
        Click(alpha);
        PumpUntil([] { return false; }, 50);
        edits1 = Edits(box);
        checked1 = Item<CNoxCheckbox>(box, 1003)->GetSelected();
        // Checked or not, a click gives transparent again, also the second
        // half of a quick pair.
        Click(alpha);
        PumpUntil([] { return false; }, 50);
        edits2 = Edits(box);
        checked2 = Item<CNoxCheckbox>(box, 1003)->GetSelected();
        ClickOk(box);
    }));
    EXPECT_EQ(0xFF000000u, picker.GetColor());
    EXPECT_EQ("0,0,0", edits1);
    EXPECT_EQ("0,0,0", edits2);
    EXPECT_TRUE(checked1);
    EXPECT_TRUE(checked2);
    // Without the option the box is not shown.
    bool shown = true;
    OpenWith(picker, RGB(1, 2, 3), 0, [&](HWND box) {
        shown = Item(box, 1003)->IsVisible();
        ClickCancel(box);
    });
    EXPECT_FALSE(shown);
}

namespace {
// The picker's parent: records the notifications that reach it.
class CRecorder : public CNoxWindow
{
public:
    TestMsgSequence seq;
    bool EventHandler_NoxEvent(NoxNotification& n) override
    {
        const char* name = n.nCode == NOXN_EDIT_CHANGE          ? "EDIT_CHANGE"
                           : n.nCode == NOXN_CHECKBOX_CLICKED   ? "CHECKBOX_CLICKED"
                           : n.nCode == NOXN_BUTTON_CLICKED     ? "BUTTON_CLICKED"
                           : n.nCode == NOXN_EDIT_PASTE         ? "EDIT_PASTE"
                                                                : "other";
        seq.Add(std::string(name) + " " + std::to_string((UINT)(UINT_PTR)n.hMenu));
        return true;
    }
};
} // namespace

TEST(NoxColorPicker, NotificationsReachingTheParent)
{
    CRecorder parent;
    ASSERT_TRUE(parent.Create(CNoxString("parent"), CNoxRect(10, 10, 110, 60), WS_POPUP, nullptr, 0, 0, nullptr,
                              CNoxString("Nox Window"), nullptr, nullptr));
    CNoxColorPicker picker;
    COLORREF afterTyping = 0;
    EXPECT_TRUE(OpenWith(
        picker, 0xFF000000, 1,
        [&](HWND box) {
            // The template's filling of the edits has come by already.
            PumpUntil([] { return false; }, 50);
            parent.seq.Add("--");
            TypeInto(box, 1004, "9");
            PumpUntil([] { return false; }, 50);
            afterTyping = picker.GetColor();
            Click(Item(box, 1003)->GetHWnd());
            ClickOk(box);
        },
        parent.GetHWnd()));
    PumpUntil([] { return false; }, 100);
    // Edit changes go on to the parent; the check box and the buttons are
    // the picker's own.
    EXPECT_TRUE(parent.seq.Matches(
        {"EDIT_CHANGE 1004", "EDIT_CHANGE 1005", "EDIT_CHANGE 1006", "--", "EDIT_CHANGE 1004"}));
    EXPECT_EQ((COLORREF)RGB(9, 0, 0), afterTyping);
    EXPECT_EQ(0xFF000000u, picker.GetColor());
    parent.Destroy();
}

// ---- On the screen -------------------------------------------------------------------------------------

TEST(ScreenNoxColorPicker, HueFieldBoxesPictureAndPaste)
{
    WINDOW_REQUIRE_SCREEN();
    CNoxColorPicker picker;
    COLORREF hue = 0, corner = 0, box9 = 0, newBox = 0, oldBox = 0;
    bool saved = false;
    EXPECT_TRUE(OpenWith(picker, RGB(0, 128, 0), 1, [&](HWND box) {
        ::SetWindowPos(box, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        ::RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        PumpUntil([] { return false; }, 300);
        RECT r;
        ::GetWindowRect(box, &r);
        saved = SaveScreenBmp("..\\window_color_picker.bmp", r);
        POINT p = {0, 0};
        ::ClientToScreen(box, &p);
        HDC screen = ::GetDC(nullptr);
        hue = ::GetPixel(screen, p.x + 10 + 6, p.y + 10 + 1);
        corner = ::GetPixel(screen, p.x + 10, p.y + 10);
        box9 = ::GetPixel(screen, p.x + 123, p.y + 155);
        oldBox = ::GetPixel(screen, p.x + 270, p.y + 140);
        ::ReleaseDC(nullptr, screen);
        // A real click on box 9, then "255" pasted into green.
        ClickReal(box, 120, 152);
        PumpUntil([] { return false; }, 200);
        screen = ::GetDC(nullptr);
        newBox = ::GetPixel(screen, p.x + 230, p.y + 140);
        ::ReleaseDC(nullptr, screen);
        CNoxEdit* green = EditOf(box, 1005);
        CNoxString("255").ToClipboard(box);
        ClickReal(green->GetHWnd(), 20, 10);
        PumpUntil([] { return false; }, 200);
        green->SetSelection(0, green->GetText().GetLength());
        green->SetCurPos(0);
        // Ctrl stays down until the edit has read the V: it asks the key's
        // state at that time.
        INPUT ctrl = {};
        ctrl.type = INPUT_KEYBOARD;
        ctrl.ki.wVk = VK_CONTROL;
        ::SendInput(1, &ctrl, sizeof(INPUT));
        KeyReal('V');
        PumpUntil([&] { return picker.GetColor() != 0x0000FF; }, 2000);
        ctrl.ki.dwFlags = KEYEVENTF_KEYUP;
        ::SendInput(1, &ctrl, sizeof(INPUT));
        PumpUntil([] { return false; }, 100);
        ClickReal(Item(box, 1001)->GetHWnd(), 20, 10);
    }));
    EXPECT_TRUE(saved);
    EXPECT_EQ(0x0028FFu, hue);
    EXPECT_EQ(0u, corner); // the field's black frame
    EXPECT_EQ(0x0000FFu, box9);
    EXPECT_EQ((COLORREF)RGB(0, 128, 0), oldBox);
    EXPECT_EQ(0x0000FFu, newBox);
    // Red from box 9, the pasted green (typed over the 0 before it).
    EXPECT_EQ((COLORREF)RGB(255, 255, 0), picker.GetColor());
}
