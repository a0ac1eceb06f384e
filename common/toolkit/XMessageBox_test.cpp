/*
 * Opens real message boxes and checks their texts, icons, button results and the "don't show
 * again" flag. Most tests go through RunShow, which prepares a list of steps, calls the blocking
 * Show and lets the steps find, read and close the box meanwhile. What they saw comes back in a
 * ShowRun and is checked after the box is gone. The last test builds its box itself, because Show
 * cannot be called without a flag.
 */
#include <gtest/gtest.h>
#include "XMessageBox.h"
#include "StockDialogTestUtil.h"

using namespace stockdialogtest;

namespace {

// CXMessageBox::Show builds its box on the stack: the test finds it as the
// thread's visible dialog with the check box.
HWND ThreadMessageBox()
{
    // Stays null while no such box is up, which the first step in RunShow takes as "not yet".
    HWND found = nullptr;
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND w, LPARAM out) -> BOOL {
            // Other top-level windows of the thread are passed over: only a visible one that has
            // the check box counts.
            if (!::IsWindowVisible(w) || !::GetDlgItem(w, CXMessageBox::IDC_DONTSHOW))
                return TRUE;
            *reinterpret_cast<HWND*>(out) = w;
            // FALSE ends the enumeration at the first match.
            return FALSE;
        },
        (LPARAM)&found);
    return found;
}

// A snapshot taken while the box is open, since its windows no longer exist once Show has
// returned. The defaults are values a good run replaces: -1 is not the id of a button, and done
// stays false if the steps did not get through.
struct ShowRun
{
    HWND box = nullptr;
    std::wstring caption, message, button1, button2, check;
    bool button1Visible = false, button2Visible = false;
    HICON icon = nullptr;
    bool flagAfterCheck = false;
    bool done = false;
    int result = -1;
};

// Show with the style; the check box clicked first when asked, then the
// given action ends the box.
ShowRun RunShow(UINT style, bool& flag, bool clickCheck, std::function<void(HWND)> end)
{
    ShowRun run;
    // The steps capture run and flag by reference; both outlive them, because Show returns before
    // this function does.
    std::vector<std::function<bool()>> steps = {
        [&] { return (run.box = ThreadMessageBox()) != nullptr; },
        [&] {
            run.caption = Text(run.box);
            run.message = Text(::GetDlgItem(run.box, CXMessageBox::IDC_MESSAGE));
            run.button1 = Text(::GetDlgItem(run.box, IDOK));
            run.button2 = Text(::GetDlgItem(run.box, IDCANCEL));
            run.check = Text(::GetDlgItem(run.box, CXMessageBox::IDC_DONTSHOW));
            run.button1Visible = Visible(::GetDlgItem(run.box, IDOK));
            run.button2Visible = Visible(::GetDlgItem(run.box, IDCANCEL));
            run.icon = (HICON)::SendDlgItemMessageW(run.box, CXMessageBox::IDC_MSGICON, STM_GETICON, 0, 0);
            if (clickCheck) {
                Click(::GetDlgItem(run.box, CXMessageBox::IDC_DONTSHOW));
                // Read while the box is still open, so a flag written only at closing would show
                // up as false here.
                run.flagAfterCheck = flag;
            }
            return true;
        },
        [&] {
            end(run.box);
            return true;
        },
    };
    // Has to exist before Show is called: Show comes back only when a step has ended the box.
    TestTimerScript script(steps);
    run.result = CXMessageBox::Show(L"Die Datei wurde geändert.", L"Hinweis", style, flag, nullptr);
    run.done = script.Done();
    return run;
}

void ClickButton(HWND box, int id) { Click(::GetDlgItem(box, id)); }

// The keys are posted, not sent, so that they pass through the box's message loop, where a dialog
// turns Esc into IDCANCEL. They go to the focused control of the box, or to the box itself when
// the focus is nowhere or outside it.
void PressEscape(HWND box)
{
    HWND focus = ::GetFocus();
    if (!focus || !::IsChild(box, focus))
        focus = box;
    ::PostMessageW(focus, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
    ::PostMessageW(focus, WM_KEYUP, VK_ESCAPE, 0xC0010001);
}

} // namespace

TEST(XMessageBox, OkOnlyShowsOneOkButtonAndTheExclamationIcon)
{
    bool flag = false;
    // The click goes to IDCANCEL because that is the button OnInitDialog relabels "OK"; IDOK is
    // hidden.
    ShowRun run = RunShow(MB_OK | MB_ICONEXCLAMATION, flag, false, [](HWND b) { ClickButton(b, IDCANCEL); });
    ASSERT_TRUE(run.done);
    EXPECT_EQ(IDOK, run.result);
    EXPECT_EQ(L"Hinweis", run.caption);
    EXPECT_EQ(L"Die Datei wurde geändert.", run.message);
    EXPECT_EQ(L"Diese Nachricht nicht mehr anzeigen", run.check);
    EXPECT_FALSE(run.button1Visible);
    EXPECT_TRUE(run.button2Visible);
    EXPECT_EQ(L"OK", run.button2);
    // System icons are shared, so loading the same one again gives the same handle and the handles
    // can be compared.
    EXPECT_EQ(::LoadIconW(nullptr, IDI_EXCLAMATION), run.icon);
    EXPECT_FALSE(flag);
}

// Esc arrives as IDCANCEL, and OnCancel turns it into IDOK when there is only the OK button.
TEST(XMessageBox, OkOnlyGivesOkOnEscape)
{
    bool flag = false;
    ShowRun run = RunShow(MB_OK | MB_ICONEXCLAMATION, flag, false, PressEscape);
    ASSERT_TRUE(run.done);
    EXPECT_EQ(IDOK, run.result);
}

TEST(XMessageBox, ButtonKindsTextsAndResults)
{
    // The button to click, the two texts expected and the result. For OK/Cancel the texts are
    // those of the dialog template, since OnInitDialog sets texts only for the other two kinds.
    struct Case
    {
        UINT style;
        int button;
        const wchar_t* text1;
        const wchar_t* text2;
        int result;
    } cases[] = {
        {MB_YESNO | MB_ICONQUESTION, IDOK, L"Ja", L"Nein", IDYES},
        {MB_YESNO | MB_ICONQUESTION, IDCANCEL, L"Ja", L"Nein", IDNO},
        {MB_OKCANCEL, IDOK, L"OK", L"Cancel", IDOK},
        {MB_OKCANCEL, IDCANCEL, L"OK", L"Cancel", IDCANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style << " button " << c.button);
        bool flag = false;
        ShowRun run = RunShow(c.style, flag, false, [&](HWND b) { ClickButton(b, c.button); });
        ASSERT_TRUE(run.done);
        EXPECT_TRUE(run.button1Visible);
        EXPECT_EQ(c.text1, run.button1);
        EXPECT_EQ(c.text2, run.button2);
        EXPECT_EQ(c.result, run.result);
    }
}

TEST(XMessageBox, YesNoEndsWithNoOnEscape)
{
    bool flag = false;
    ShowRun run = RunShow(MB_YESNO, flag, false, PressEscape);
    ASSERT_TRUE(run.done);
    EXPECT_EQ(IDNO, run.result);
}

// The answer and the flag are independent: "Nein" ends the box with IDNO and leaves the flag set
// by the earlier click.
TEST(XMessageBox, CheckBoxReachesTheFlagAtOnceEvenWhenTheAnswerIsNo)
{
    bool flag = false;
    ShowRun run = RunShow(MB_YESNO | MB_ICONQUESTION, flag, true, [](HWND b) { ClickButton(b, IDCANCEL); });
    ASSERT_TRUE(run.done);
    EXPECT_TRUE(run.flagAfterCheck);
    EXPECT_TRUE(flag);
    EXPECT_EQ(IDNO, run.result);
}

TEST(XMessageBox, CheckBoxStartsFromTheFlagAndClearsIt)
{
    bool flag = true;
    int before = -1;
    ShowRun run = RunShow(MB_OK, flag, false, [&](HWND b) {
        // The state is read before the click, so it shows what OnInitDialog took from the flag;
        // the click then clears both.
        before = (int)::SendDlgItemMessageW(b, CXMessageBox::IDC_DONTSHOW, BM_GETCHECK, 0, 0);
        Click(::GetDlgItem(b, CXMessageBox::IDC_DONTSHOW));
        ClickButton(b, IDCANCEL);
    });
    ASSERT_TRUE(run.done);
    EXPECT_EQ(BST_CHECKED, before);
    EXPECT_FALSE(flag);
    // No style icon bits: the application icon of the system.
    EXPECT_EQ(::LoadIconW(nullptr, IDI_WINLOGO), run.icon);
}

TEST(XMessageBox, WithoutAFlagTheCheckBoxStartsClear)
{
    // The default constructor passes a null flag. The box must start unchecked, and the click on
    // the check box must get by without a flag to write to.
    CXMessageBox box;
    box.SetCaption(L"Frage");
    box.SetMessage(L"Weiter?");
    box.SetIcon(MB_YESNO | MB_ICONHAND);
    int check = -1;
    HICON icon = nullptr;
    bool done = false;
    RunModal(box,
             {[&] {
                  check = (int)::SendDlgItemMessageW(box.GetSafeHwnd(), CXMessageBox::IDC_DONTSHOW, BM_GETCHECK, 0, 0);
                  icon = (HICON)::SendDlgItemMessageW(box.GetSafeHwnd(), CXMessageBox::IDC_MSGICON, STM_GETICON, 0, 0);
                  Click(Item(box, CXMessageBox::IDC_DONTSHOW));
                  Click(Item(box, IDOK));
                  return true;
              }},
             &done);
    EXPECT_TRUE(done);
    EXPECT_EQ(BST_UNCHECKED, check);
    EXPECT_EQ(::LoadIconW(nullptr, IDI_HAND), icon);
    // IDOK was clicked, and in a yes/no box OnOK answers IDYES.
    EXPECT_EQ(IDYES, box.getRetVal());
}
