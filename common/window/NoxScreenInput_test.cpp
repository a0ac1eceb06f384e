// The controls and the message box through the real input path and on the
// screen: clicks and keys with SendInput, screenshots with pixel checks.
// Only in the screen case (window/Tests.cmake).
#include <gtest/gtest.h>
#include "NoxCheckbox.h"
#include "NoxEdit.h"
#include "NoxList.h"
#include "NoxMessageBox.h"
#include "NoxStatic.h"
#include "TestMsgSequence.h"
#include "WindowTestUtil.h"
#include <functional>
#include <string>

namespace {
std::function<void(HWND)> g_onOpen;
// The act again while the box stays open: the first input after a display
// came up is now and then lost on the way to the window, and a box that
// nobody answers would hold the whole run.
std::function<void(HWND)> g_again;
UINT_PTR g_againTimer = 0;
int g_tries = 0;
void CALLBACK AgainTimer(HWND, UINT, UINT_PTR, DWORD)
{
    HWND box = ::FindWindowA("Nox Dialog", nullptr);
    if (!box || !CNoxWindow::FromHandle(box) || !::IsWindowVisible(box) || !g_again)
        return;
    if (++g_tries > 3) {
        // The input stays lost: Escape by a window message ends the box with
        // its cancel answer, which the test then reports as wrong.
        ::PostMessageW(::GetFocus() ? ::GetFocus() : box, WM_KEYDOWN, VK_ESCAPE, 1);
        return;
    }
    ::SetForegroundWindow(box);
    g_again(box);
}
void CALLBACK OpenTimer(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND box = ::FindWindowA("Nox Dialog", nullptr);
    if (!box || !CNoxWindow::FromHandle(box) || !::IsWindowVisible(box))
        return; // not open yet: the timer comes again
    ::KillTimer(nullptr, id);
    auto act = g_onOpen;
    g_onOpen = nullptr;
    if (act) {
        g_again = act;
        g_tries = 0;
        g_againTimer = ::SetTimer(nullptr, 0, 2000, &AgainTimer);
        act(box);
    }
}
UINT ShowBox(const char* text, unsigned long long flags, CNoxMessageBoxExtraInfo* extra, std::function<void(HWND)> act)
{
    g_onOpen = act;
    ::SetTimer(nullptr, 0, 50, &OpenTimer);
    UINT r = MsgBox(nullptr, CNoxString(text), CNoxString("Kelmio"), flags, extra);
    g_onOpen = nullptr;
    if (g_againTimer)
        ::KillTimer(nullptr, g_againTimer);
    g_againTimer = 0;
    g_again = nullptr;
    return r;
}
CNoxWindow* Item(HWND box, DWORD id) { return CNoxWindow::FromHandle(box)->GetDlgitem(id); }

void Settle(HWND window)
{
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpUntil([] { return false; }, 300);
}

// The screen pixels of a window's client area, as a memory canvas.
bool Capture(HWND window, CNoxCanvas& out)
{
    RECT r;
    ::GetClientRect(window, &r);
    POINT origin = {0, 0};
    ::ClientToScreen(window, &origin);
    HDC screen = ::GetDC(nullptr);
    bool ok = false;
    {
        CNoxCanvas screenCanvas(screen);
        ok = out.CreateCompatible(&screenCanvas, CNoxSize(r.right, r.bottom), true, true) &&
             ::BitBlt(out.GetDC(), 0, 0, r.right, r.bottom, screen, origin.x, origin.y, SRCCOPY);
        screenCanvas.Detach();
    }
    ::ReleaseDC(nullptr, screen);
    return ok;
}

bool SaveWindowShot(HWND window, const char* name)
{
    RECT r;
    ::GetWindowRect(window, &r);
    return SaveScreenBmp((std::string("..\\") + name).c_str(), r);
}

int Distance(COLORREF a, COLORREF b)
{
    return abs(GetRValue(a) - GetRValue(b)) + abs(GetGValue(a) - GetGValue(b)) + abs(GetBValue(a) - GetBValue(b));
}

// The rightmost column in [x0, x1) of rows [y0, y1) with a pixel near the
// ink colour (within 200 of 765), -1 for none.
int RightmostInk(CNoxCanvas& c, int x0, int x1, int y0, int y1, COLORREF ink, int within = 200)
{
    for (int x = x1 - 1; x >= x0; --x)
        for (int y = y0; y < y1; ++y)
            if (Distance(c.GetPixelCol(x, y), ink) < within)
                return x;
    return -1;
}
int LowestInk(CNoxCanvas& c, int x0, int x1, int y0, int y1, COLORREF ink)
{
    for (int y = y1 - 1; y >= y0; --y)
        for (int x = x0; x < x1; ++x)
            if (Distance(c.GetPixelCol(x, y), ink) < 200)
                return y;
    return -1;
}

// The text as a static of this size draws it, on a canvas high enough for
// all of it and without clipping.
void Reference(CNoxCanvas& like, CNoxCanvas& out, CNoxString text, HFONT font, UINT format, int x, int width,
               int height, COLORREF back, COLORREF ink)
{
    out.CreateCompatible(&like, CNoxSize(x + width + 200, height + 400), true, true);
    out.FillRect(CNoxRect(0, 0, x + width + 200, height + 400), back);
    out.SetBkColor(back);
    out.SetTextColor(ink);
    HGDIOBJ old = ::SelectObject(out.GetDC(), font);
    RECT r = {x, 0, x + width, height + 400};
    ::DrawTextA(out.GetDC(), text.c_str(), text.GetLength(), &r, format | DT_NOCLIP);
    ::SelectObject(out.GetDC(), old);
}
} // namespace

TEST(ScreenControls, MessageBoxButtonsAnswerRealClicks)
{
    WINDOW_REQUIRE_SCREEN();
    // Yes/No/Cancel: Abbrechen 3152, Nein 3153, Ja 3154 (icon 3150, text 3151).
    EXPECT_EQ(7u, ShowBox("Speichern?", 0x23, nullptr, [](HWND box) { ClickReal(Item(box, 3153)->GetHWnd(), 20, 10); }));
    EXPECT_EQ(6u, ShowBox("Speichern?", 0x23, nullptr, [](HWND box) { ClickReal(Item(box, 3154)->GetHWnd(), 20, 10); }));
    // The default button answers Enter typed on the keyboard.
    EXPECT_EQ(6u, ShowBox("Speichern?", 0x23, nullptr, [](HWND) { KeyReal(VK_RETURN); }));
    CNoxMessageBoxExtraInfo extra;
    extra.bCheckBox = true;
    extra.CheckBoxText = "Nicht mehr fragen";
    // OK/Cancel: text 3150, Abbrechen 3151, OK 3152, check box 3153.
    EXPECT_EQ(1u, ShowBox("Weiter?", 1, &extra, [](HWND box) {
        ClickReal(Item(box, 3153)->GetHWnd(), 6, 8);
        PumpUntil([] { return false; }, 200);
        ClickReal(Item(box, 3152)->GetHWnd(), 20, 10);
    }));
    EXPECT_TRUE(extra.bChecked);
}

namespace {
class CForm : public CNoxWindow
{
public:
    int Children() const { return m_TemplateChildren.GetSize(); }
};
} // namespace

TEST(ScreenControls, CheckBoxEditAndListTakeRealClicksAndKeys)
{
    WINDOW_REQUIRE_SCREEN();
    CForm form;
    ASSERT_TRUE(form.Create(CNoxString("Formular"), CNoxRect(100, 100, 500, 400), WS_POPUP | WS_VISIBLE, nullptr, 0,
                            WS_EX_TOPMOST, nullptr, CNoxString("Nox Window"), nullptr, nullptr));
    CNoxFont font;
    font.Create("Arial", FW_NORMAL, -13);
    form.SetFont(&font);
    form.ContentFromTemplate(CNoxString("POS (100, 100, 500, 400), FALSE;"
                                        "CHECKBOX [\"Aktiv\"], (10, 10, 200, 30), FALSE, 0, TRUE, 21;"
                                        "EDIT [\"\"], (10, 40, 300, 62), 0, TRUE, 22;"
                                        "LIST [\"eins, zwei, drei, vier\"], (10, 80, 300, 250), 0, TRUE, 23;"));
    ::SetForegroundWindow(form.GetHWnd());
    Settle(form.GetHWnd());
    CNoxCheckbox* check = (CNoxCheckbox*)form.GetDlgitem(21);
    CNoxEdit* edit = (CNoxEdit*)form.GetDlgitem(22);
    CNoxList* list = (CNoxList*)form.GetDlgitem(23);
    ASSERT_TRUE(check && edit && list);

    ClickReal(check->GetHWnd(), 6, 8);
    EXPECT_TRUE(PumpUntil([&] { return check->GetSelected(); }, 3000));
    ClickReal(edit->GetHWnd(), 20, 10);
    EXPECT_TRUE(PumpUntil([&] { return ::GetFocus() == edit->GetHWnd(); }, 3000));
    TypeReal(L"Wert 17");
    EXPECT_TRUE(PumpUntil([&] { return std::string(edit->GetText().c_str()) == "Wert 17"; }, 3000))
        << edit->GetText().c_str();
    // The second item, then the caret one down and Space selects there.
    CNoxClientCanvas c(list->GetHWnd());
    int itemHeight = c.GetTextExtent(CNoxString("Tp"), list->GetFont(), DT_SINGLELINE, 0).cy;
    ClickReal(list->GetHWnd(), 30, itemHeight + itemHeight / 2);
    EXPECT_TRUE(PumpUntil([&] { return list->GetCurSel() == 1; }, 3000)) << list->GetCurSel();
    KeyReal(VK_DOWN);
    EXPECT_TRUE(PumpUntil([&] { return list->GetCarret() == 2; }, 3000)) << list->GetCarret();
    KeyReal(VK_SPACE);
    EXPECT_TRUE(PumpUntil([&] { return list->GetCurSel() == 2; }, 3000)) << list->GetCurSel();
    form.Destroy();
}

// Three boxes as users meet them, saved as pictures beside the test
// programs: a text with a 150-character path, a check box with a long
// caption under a one-word text, and three custom buttons. Every character
// shows: the text and captions end on screen where they end when drawn
// without any limit.
TEST(ScreenMessageBoxes, LongPathCheckBoxAndCustomButtonsShowEveryCharacter)
{
    WINDOW_REQUIRE_SCREEN();
    // Its file name alone is longer than a line and has no place to break.
    std::string path = "C:\\Projekte\\Steuerger\xe4te\\Logik_der_Abschaltung_mit_R\xfc" "ckmeldung_und_Verriegelung_"
                       "der_Zusatzheizung_Variante_Nord_Pr\xfc" "fstand_7_Messreihe_2026_final_\xfc" "berarbeitet_"
                       "und_freigegeben_fuer_die_Serie.vdp";
    path = path.substr(0, 146) + ".vdp";
    ASSERT_EQ(150u, path.size());
    std::string text = "Die Datei " + path + " kann nicht ge\xf6" "ffnet werden.";

    // 1. The path: the text static holds every line of it.
    bool saved = false;
    int shownRight = -2, shownBottom = -2, refRight = -1, refBottom = -1, refBeyond = -1;
    UINT r = ShowBox(text.c_str(), 0x10, nullptr, [&](HWND box) {
        Settle(box);
        saved = SaveWindowShot(box, "messagebox_long_path.bmp");
        CNoxStatic* label = (CNoxStatic*)Item(box, 3151);
        CNoxCanvas shown, ref;
        if (label && Capture(label->GetHWnd(), shown)) {
            CNoxSize s = shown.GetBitmapSize();
            COLORREF back = label->GetThemeSettings()->Get(0), ink = label->GetThemeSettings()->Get(2);
            Reference(shown, ref, label->GetText(), label->GetFont(), CNoxStatic::TEXT_FORMAT, 0, s.cx, s.cy, back, ink);
            shownRight = RightmostInk(shown, 0, s.cx, 0, s.cy, ink);
            shownBottom = LowestInk(shown, 0, s.cx, 0, s.cy, ink);
            refRight = RightmostInk(ref, 0, s.cx + 200, 0, s.cy, ink);
            refBottom = LowestInk(ref, 0, s.cx, 0, s.cy, ink);
            refBeyond = LowestInk(ref, 0, s.cx + 200, s.cy, s.cy + 400, ink);
        }
        ClickReal(Item(box, 3152)->GetHWnd(), 20, 10);
    });
    EXPECT_EQ(1u, r);
    EXPECT_TRUE(saved);
    EXPECT_EQ(-1, refBeyond) << "text below the static";
    EXPECT_EQ(refRight, shownRight);
    EXPECT_EQ(refBottom, shownBottom);
    EXPECT_GT(refBottom, 20); // the path takes more than one line

    // 2. The check box's caption under a one-word text.
    CNoxMessageBoxExtraInfo extra;
    extra.bCheckBox = true;
    extra.CheckBoxText = "Diese Meldung nicht mehr anzeigen";
    saved = false;
    int captionShown = -2, captionRef = -1, boxWidth = 0;
    r = ShowBox("Fertig.", 0, &extra, [&](HWND box) {
        Settle(box);
        saved = SaveWindowShot(box, "messagebox_check_box.bmp");
        // OK: text 3150, OK 3151, check box 3152.
        CNoxCheckbox* check = (CNoxCheckbox*)Item(box, 3152);
        CNoxCanvas shown, ref;
        if (check && Capture(check->GetHWnd(), shown)) {
            CNoxSize s = shown.GetBitmapSize();
            boxWidth = s.cx;
            COLORREF back = check->GetThemeSettings()->Get(0), ink = check->GetThemeSettings()->Get(2);
            Reference(shown, ref, check->GetText(), check->GetFont(), 0, 12 + 3, s.cx - 15, s.cy, back, ink);
            captionShown = RightmostInk(shown, 15, s.cx, 0, s.cy, ink);
            captionRef = RightmostInk(ref, 15, s.cx + 200, 0, s.cy, ink);
        }
        ClickReal(Item(box, 3151)->GetHWnd(), 20, 10);
    });
    EXPECT_EQ(1u, r);
    EXPECT_TRUE(saved);
    EXPECT_LT(captionRef, boxWidth);
    EXPECT_EQ(captionRef, captionShown);

    // 3. Custom buttons: each caption ends where it ends drawn alone.
    CNoxMessageBoxExtraInfo custom;
    const char* captions[] = {"\xdc" "bernehmen", "Verwerfen", "Sp\xe4ter"};
    for (int i = 0; i < 3; ++i) {
        custom.ButtonTexts.Add(CNoxString(captions[i]));
        custom.ButtonValues.Add(20 + i);
    }
    saved = false;
    std::vector<int> shownRights, refRights, widths;
    r = ShowBox("Die \xc4nderungen sind noch nicht gespeichert.", 0x30, &custom, [&](HWND box) {
        Settle(box);
        saved = SaveWindowShot(box, "messagebox_custom_buttons.bmp");
        // Icon 3150, text 3151, buttons from the right: Später 3152, Verwerfen 3153, Übernehmen 3154.
        for (int i = 0; i < 3; ++i) {
            CNoxWindow* button = Item(box, 3154 - i);
            CNoxCanvas shown, ref;
            if (!button || !Capture(button->GetHWnd(), shown))
                continue;
            CNoxSize s = shown.GetBitmapSize();
            COLORREF ink = button->GetThemeSettings()->Get(22);
            // The caption is centred in the button.
            CNoxClientCanvas measure(button->GetHWnd());
            int tw = measure.GetTextExtent(CNoxString(captions[i]), button->GetFont(), DT_SINGLELINE, 0).cx;
            // On the opposite of the caption's colour; only strong ink counts,
            // the button's own gradient is never that near to it.
            COLORREF back = GetRValue(ink) + GetGValue(ink) + GetBValue(ink) > 384 ? RGB(0, 0, 0) : RGB(255, 255, 255);
            Reference(shown, ref, CNoxString(captions[i]), button->GetFont(), DT_SINGLELINE, (s.cx - tw) / 2, tw + 40, s.cy,
                      back, ink);
            widths.push_back(s.cx);
            shownRights.push_back(RightmostInk(shown, 2, s.cx - 2, 2, s.cy - 2, ink, 90));
            refRights.push_back(RightmostInk(ref, 0, s.cx + 200, 0, s.cy, ink, 90));
        }
        ClickReal(Item(box, 3153)->GetHWnd(), 20, 10);
    });
    EXPECT_EQ(21u, r);
    EXPECT_TRUE(saved);
    ASSERT_EQ(3u, shownRights.size());
    for (int i = 0; i < 3; ++i) {
        EXPECT_GE(widths[i], 76) << captions[i];
        EXPECT_LT(refRights[i], widths[i] - 2) << captions[i];
        EXPECT_NEAR(refRights[i], shownRights[i], 2) << captions[i];
    }
}
