/*
 * Builds controls on a small host popup and checks what they hold, draw and report: a list, combo,
 * edit and progress bar made from template text, the bar's position, range and worker thread, and
 * the layout of the status window. The host turns notifications into text entries in g_seq, which
 * the template test clears before it builds its controls and compares at the end. Each test
 * creates and destroys a host of its own. The windows are real, so some results exist only once
 * messages are pumped or a drawing has taken place.
 */
#include <gtest/gtest.h>
#include "NoxCombo.h"
#include "NoxEdit.h"
#include "NoxList.h"
#include "NoxProgressbar.h"
#include "TestMsgSequence.h"
#include <string>

namespace {
TestMsgSequence g_seq;

class CHost : public CNoxWindow
{
public:
    bool CreateTop()
    {
        return Create(CNoxString("host"), CNoxRect(0, 0, 100, 100), WS_POPUP, nullptr, 0, 0, nullptr,
                      CNoxString("Nox Window"), nullptr, nullptr);
    }
    int Children() const { return m_TemplateChildren.GetSize(); }
    CNoxWindow* Child(int i) { return m_TemplateChildren[i]; }
    // Keeps the code and the sender's class, so code 0xBF01 from an edit becomes the entry "BF01
    // from CNoxEdit". Longer text is cut to the 63 characters the buffer holds.
    bool EventHandler_NoxEvent(NoxNotification& n) override
    {
        char text[64];
        snprintf(text, sizeof(text), "%04X from %s", n.nCode, n.SourceClass.c_str());
        g_seq.Add(text);
        return true;
    }
};

std::string S(CNoxString s) { return s.c_str(); }
} // namespace

TEST(NoxTemplate, ListComboEditAndProgressStatements)
{
    CHost host;
    ASSERT_TRUE(host.CreateTop());
    g_seq.Clear();
    // Six statements give five children, as POS makes no control. The fields after a control's
    // text are its rectangle, style, enabled state and ID; the first list adds a group of four
    // numbers, whose 100 comes back as Grow.x.
    host.ContentFromTemplate(CNoxString("POS (0, 0, 400, 300), FALSE;"
                                        "LIST [\" a , b,c\"], (5, 5, 195, 95), 1, TRUE, 700, (0, 0, 100, 100);"
                                        "COMBO [\"x,,y,\"], (200, 5, 395, 95), 4, FALSE, 701;"
                                        "EDIT [\"Wert; 1, \"\"2\"\"\"], (5, 100, 195, 120), 0, TRUE, 702;"
                                        "PROGRESS (5, 130, 195, 150), 2, TRUE, 703;"
                                        "LIST [\"\"], (200, 130, 395, 200), 0, TRUE, 704;"));
    ASSERT_EQ(5, host.Children());
    CNoxList* list = static_cast<CNoxList*>(host.GetDlgitem(700));
    ASSERT_NE(nullptr, list);
    EXPECT_EQ("CNoxList", S(list->GetClass()));
    // Blanks around an item are dropped: " a , b,c" gives a, b and c.
    ASSERT_EQ(3, list->GetItemCount());
    EXPECT_EQ("a", S(list->GetString(0)));
    EXPECT_EQ("b", S(list->GetString(1)));
    EXPECT_EQ("c", S(list->GetString(2)));
    EXPECT_EQ(CNoxRect(5, 5, 195, 95), list->GetWindowRect(false));
    EXPECT_EQ(100, list->GetDynParameters().Grow.x);
    EXPECT_TRUE(list->IsEnabled());
    EXPECT_NE(0u, host.Child(0)->GetDialogFlags() & CNoxWindow::DLGF_TABTOPARENT);

    CNoxCombo* combo = static_cast<CNoxCombo*>(host.GetDlgitem(701));
    ASSERT_NE(nullptr, combo);
    ASSERT_EQ(3, combo->GetItemCount()); // empty item between two commas, none after the last
    EXPECT_EQ("x", S(combo->GetItem(0)->GetText()));
    EXPECT_EQ("", S(combo->GetItem(1)->GetText()));
    EXPECT_EQ("y", S(combo->GetItem(2)->GetText()));
    EXPECT_FALSE(combo->IsEnabled());
    EXPECT_TRUE(combo->GetEditCtrl()->IsVisible()); // style 4: editable

    CNoxEdit* edit = static_cast<CNoxEdit*>(host.GetDlgitem(702));
    ASSERT_NE(nullptr, edit);
    // Between the quotes a semicolon or comma is plain text, and a doubled quote stands for one,
    // so ""2"" arrives as "2".
    EXPECT_EQ("Wert; 1, \"2\"", S(edit->GetText()));
    CNoxProgressbar* bar = static_cast<CNoxProgressbar*>(host.GetDlgitem(703));
    ASSERT_NE(nullptr, bar);
    EXPECT_TRUE(bar->GetFlat());
    // An empty text means no items, unlike the empty piece between two commas, which the combo
    // counts as one.
    EXPECT_EQ(0, static_cast<CNoxList*>(host.GetDlgitem(704))->GetItemCount());
    // The edit reports its text as if typed.
    PumpUntil([] { return !g_seq.Entries().empty(); }, 1000);
    EXPECT_TRUE(g_seq.Matches({"BF01 from CNoxEdit"}));
    host.Destroy();
}

TEST(NoxProgressbar, PositionRangeAndPercentage)
{
    CHost host;
    ASSERT_TRUE(host.CreateTop());
    host.ShowWindow(true);
    CNoxProgressbar bar;
    ASSERT_TRUE(bar.Create(&host, CNoxRect(0, 0, 104, 20), CNoxProgressbar::NPB_FLAT | CNoxProgressbar::NPB_PERCENT, 5));
    EXPECT_EQ((HMENU)5, ::GetMenu(bar.GetHWnd()));
    bar.SetPos(150);
    EXPECT_EQ(100, bar.GetPos());
    bar.SetPos(-5);
    EXPECT_EQ(0, bar.GetPos());
    bar.SetPos(50);
    bar.RedrawWindow();
    EXPECT_EQ("50 %", S(bar.GetPercentText()));
    EXPECT_EQ(50, bar.GetBarLength()); // half of the inner 100
    bar.SetRange(CNoxRange(100, 200));
    EXPECT_EQ(50, bar.GetPos()); // not re-clamped
    // Halfway between 100 and 200, so the bar must be 50 long again. The WM_TIMER is sent
    // directly, so the test need not wait for a real timer.
    bar.SetPos(150);
    ::SendMessageW(bar.GetHWnd(), WM_TIMER, 1, 0);
    EXPECT_EQ(50, bar.GetBarLength());
    // With both ends equal there is no span to divide by, so length and percentage must both come
    // out as 0.
    bar.SetRange(CNoxRange(7, 7));
    ::SendMessageW(bar.GetHWnd(), WM_TIMER, 1, 0);
    EXPECT_EQ(0, bar.GetBarLength()); // an empty range shows an empty bar
    EXPECT_EQ("0 %", S(bar.GetPercentText()));
    bar.SetVertcial(true);
    EXPECT_TRUE(bar.GetVertical());
    bar.SetDisplayPercent(false);
    EXPECT_FALSE(bar.GetDisplayPercent());
    host.Destroy();
}

TEST(NoxProgressbar, AnimatedBarIsRedrawnByItsWorker)
{
    CHost host;
    ASSERT_TRUE(host.CreateTop());
    host.ShowWindow(true);
    CNoxProgressbar* bar = new CNoxProgressbar;
    ASSERT_TRUE(bar->Create(&host, CNoxRect(0, 0, 20, 84), CNoxProgressbar::NPB_VERTICAL, 5));
    bar->SetPos(25);
    // No message is pumped: only the worker draws.
    DWORD start = ::GetTickCount();
    // The length follows the drawing, so reaching 20 shows that the worker drew. The unsigned
    // difference stays right when the tick counter wraps, and after 2 seconds a stuck worker fails
    // the check below instead of hanging the test.
    while (bar->GetBarLength() != 20 && ::GetTickCount() - start < 2000)
        ::Sleep(5);
    EXPECT_EQ(20, bar->GetBarLength()); // a quarter of the inner 80
    EXPECT_FALSE(bar->StartThread(CNoxProgressbar::ANIMATION_THREAD, 40, true)); // it runs
    delete bar; // ends the worker first
    host.Destroy();
}

namespace {
class CCountedBar : public CNoxProgressbar
{
public:
    int Phase() const { return m_nPhase; }
};

// Sums kernel and user time over the whole process, so the worker's share is included whichever
// thread asks.
unsigned long long ProcessCpuMs()
{
    FILETIME created, exited, kernel, user;
    ::GetProcessTimes(::GetCurrentProcess(), &created, &exited, &kernel, &user);
    // A FILETIME counts steps of 100 ns, so 10000 of them make 1 ms: 7500000 becomes 750.
    auto ms = [](const FILETIME& f) { return ((unsigned long long)f.dwHighDateTime << 32 | f.dwLowDateTime) / 10000; };
    return ms(kernel) + ms(user);
}
} // namespace

// The animation's worker sleeps between its 40 ms steps, and the bar still
// moves at each interval. A worker that spun between its steps would take a
// whole core; the bound leaves room for what drawing and Wine's own threads
// take on a loaded machine (up to about 7 % seen), far from that.
TEST(NoxProgressbar, AnimatedBarSleepsBetweenItsSteps)
{
    CHost host;
    ASSERT_TRUE(host.CreateTop());
    host.ShowWindow(true);
    CCountedBar* bar = new CCountedBar;
    ASSERT_TRUE(bar->Create(&host, CNoxRect(0, 0, 84, 20), 0, 5));
    bar->SetPos(60);
    ::Sleep(200); // the start is not measured
    int phase0 = bar->Phase();
    unsigned long long cpu0 = ProcessCpuMs();
    DWORD start = ::GetTickCount();
    // The wait blocks between messages, because a polling loop would add its own processor time to
    // the total measured. The queue is then emptied completely, as MsgWaitForMultipleObjects does
    // not wake again for messages already seen.
    while (::GetTickCount() - start < 3000) {
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 3000 - (::GetTickCount() - start), QS_ALLINPUT);
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            ::DispatchMessageW(&msg);
    }
    unsigned long long cpu = ProcessCpuMs() - cpu0;
    DWORD elapsed = ::GetTickCount() - start;
    int steps = bar->Phase() - phase0;
    EXPECT_LT(cpu, elapsed / 4) << "processor time of the process in ms over " << elapsed << " ms";
    // 75 steps of 40 ms in 3 s (the phase counts the drawings, up to 180).
    EXPECT_GE(steps, 45);
    EXPECT_LE(steps, 80);
    DWORD endStart = ::GetTickCount();
    delete bar; // the worker ends on its event, not after its interval
    EXPECT_LT(::GetTickCount() - endStart, 1000u);
    host.Destroy();
}

TEST(NoxStatusWindow, TextBoxStripAndIcon)
{
    CHost host;
    ASSERT_TRUE(host.CreateTop());
    HICON icon = ::LoadIconW(nullptr, MAKEINTRESOURCEW(32516));
    // A progress of -1 means no strip, and the text ends 5 above the bottom (50 gives 45). From 0
    // on the strip takes 10 more (60 gives 45, 80 gives 65). The icon shows in the cases whose
    // text reaches down to 45, so 50/49 and 60/59 lie on either side of the limit.
    struct Case
    {
        int height;
        int progress;
        bool iconShown;
        int textBottom;
    } cases[] = {
        {50, -1, true, 45},  {49, -1, false, 44}, {60, 0, true, 45},
        {59, 30, false, 44}, {80, 150, true, 65},
    };
    for (const Case& c : cases) {
        CNoxStatusWindow status;
        ASSERT_TRUE(status.Create(&host, CNoxRect(100, 100, 300, 100 + c.height), CNoxStatusWindow::SWS_FRAME,
                                  CNoxString("Programmiere ...")));
        status.SetStatus(CNoxString("Programmiere ..."), c.progress);
        status.SetIcon(icon);
        EXPECT_EQ(c.iconShown ? 45 : 5, status.GetTextRect().left) << c.height;
        EXPECT_EQ(c.textBottom, status.GetTextRect().bottom) << c.height;
        // The status window is an owned top-level window, not a child, so the host's area of 100
        // by 100 does not clip it.
        EXPECT_EQ(0, (int)(::GetWindowLongW(status.GetHWnd(), GWL_STYLE) & WS_CHILD));
        EXPECT_EQ(host.GetHWnd(), ::GetWindow(status.GetHWnd(), GW_OWNER));
        status.Destroy();
    }
    CNoxStatusWindow none;
    EXPECT_FALSE(none.Create(nullptr, CNoxRect(0, 0, 10, 10), 0, CNoxString()));
    host.Destroy();
}
