/*
 * Tests three toolkit windows through real window handles: a progress window, a splash window and
 * a modal print and save list. A recording window acts as parent or receiver and collects one
 * watched message number, so the order and parameters of the notifications can be compared
 * afterwards. Posted messages arrive only while the queue is pumped, so those tests pump before
 * they compare. The modal list is driven by steps handed to RunModal, as the test itself cannot go
 * on while the dialog is open. The Screen tests read pixels back from the desktop and need the
 * window painted before each sample.
 */
#include <gtest/gtest.h>
#include "ProgressWindow.h"
#include "PrintSaveListDlg.h"
#include "SplashWnd.h"
#include "StockDialogTestUtil.h"
#include "CoreTestUtil.h"
#include <thread>

using namespace stockdialogtest;

namespace {

// Records the messages WM_APP + 1 ... of the tests, and the progress
// window's cancel message.
class CRecorder : public CWnd
{
public:
    // One entry per watched message, number and wParam in decimal: message 1124 with wParam 0
    // becomes "1124 0".
    TestMsgSequence m_Seq;
    // The lParam values, in the same order as the entries of m_Seq.
    std::vector<LPARAM> m_Params;
    // 0 is also the number of WM_NULL, so a recorder left at 0 records those messages.
    UINT m_nWatched = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The watched message ends here with result 0; CWnd sees only the others.
        if (message == m_nWatched) {
            m_Seq.Add(std::to_string(message) + " " + std::to_string(wParam));
            m_Params.push_back(lParam);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    bool Make()
    {
        // A popup without WS_VISIBLE: it can receive messages but does not appear on the screen.
        return CreateEx(0, AfxRegisterWndClass(0), L"Empfänger", WS_POPUP, 0, 0, 200, 150, nullptr, nullptr) != FALSE;
    }
};

// The condition never holds, so the pumping runs until its limit of 150. This gives unwanted
// messages time to arrive before a test claims there are none.
void Settle() { PumpUntil([] { return false; }, 150); }

RECT ScreenRect(HWND window)
{
    RECT r;
    ::GetWindowRect(window, &r);
    return r;
}

} // namespace

// ---- the progress window -------------------------------------------------

TEST(ProgressWindow, OpensShownWithItsTextsAndCutAboveTheHiddenCancelButton)
{
    CRecorder parent;
    ASSERT_TRUE(parent.Make());
    // Declared after its parent, so it is destroyed first and the parent outlives it.
    CProgressWindow progress(&parent, L"Übertragung", L"Bitte warten ...");
    ASSERT_TRUE(progress.GetSafeHwnd());
    EXPECT_TRUE(::IsWindowVisible(progress.GetSafeHwnd()));
    EXPECT_EQ(RGB(255, 255, 255), progress.GetDialogBkColor());
    EXPECT_EQ(L"Übertragung", Text(Item(progress, CProgressWindow::IDC_TITLE)));
    EXPECT_EQ(L"Bitte warten ...", Text(Item(progress, CProgressWindow::IDC_INFO)));
    HWND cancel = Item(progress, CProgressWindow::IDC_CANCEL);
    EXPECT_FALSE(Visible(cancel));
    EXPECT_FALSE(::IsWindowEnabled(cancel));
    CRect window;
    progress.GetWindowRect(&window);
    // The window ends 2 pixels above the hidden button: with the button's top at 92 the height has
    // to be 90.
    EXPECT_EQ(ClientRect(cancel).top - 2, window.Height());
    // The busy indicator's host sits where the hidden picture frame was.
    HWND host = Item(progress, CProgressWindow::IDC_INDICATOR_HOST);
    ASSERT_TRUE(host);
    EXPECT_TRUE(Visible(host));
    EXPECT_FALSE(Visible(Item(progress, CProgressWindow::IDC_PICTURE)));
    EXPECT_EQ(ClientRect(Item(progress, CProgressWindow::IDC_PICTURE)).left, ClientRect(host).left);
    EXPECT_FALSE(progress.GetCancelled());
}

TEST(ProgressWindow, RangeProgressAndInfoText)
{
    CProgressWindow progress(nullptr, L"T", L"I");
    // Start values that differ from the expected 0 and 100, so a GetRange that leaves its
    // arguments alone is noticed.
    int low = -1, high = -1;
    progress.GetRange(low, high);
    EXPECT_EQ(0, low);
    EXPECT_EQ(100, high);
    // The third argument is the position, read back below as 15.
    progress.SetRange(10, 20, 15);
    progress.GetRange(low, high);
    EXPECT_EQ(10, low);
    EXPECT_EQ(20, high);
    EXPECT_EQ(15, progress.GetProgress());
    progress.SetProgress(18, L"Block 3 von 4");
    EXPECT_EQ(18, progress.GetProgress());
    EXPECT_EQ(L"Block 3 von 4", Text(Item(progress, CProgressWindow::IDC_INFO)));
    progress.Show(false);
    EXPECT_FALSE(::IsWindowVisible(progress.GetSafeHwnd()));
}

TEST(ProgressWindow, CancelPostsItsMessageToTheParentOrTheChosenReceiver)
{
    CRecorder parent, other;
    ASSERT_TRUE(parent.Make());
    ASSERT_TRUE(other.Make());
    // 1124 is what a progress window posts as long as no receiver has been chosen.
    parent.m_nWatched = other.m_nWatched = 1124;
    {
        CProgressWindow progress(&parent, L"T", L"I");
        ::SendMessageW(progress.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(CProgressWindow::IDC_CANCEL, BN_CLICKED),
                       (LPARAM)Item(progress, CProgressWindow::IDC_CANCEL));
        // The flag is already set when SendMessageW returns; it does not wait for the parent to
        // handle the posted message.
        EXPECT_TRUE(progress.GetCancelled());
        // Posted, not sent.
        EXPECT_TRUE(parent.m_Seq.Entries().empty());
        EXPECT_TRUE(PumpUntil([&] { return !parent.m_Seq.Entries().empty(); }, 2000));
        EXPECT_TRUE(parent.m_Seq.Matches({"1124 0"}));
        ASSERT_EQ(1u, parent.m_Params.size());
        // The lParam is the address of the progress object, which tells the receiver which window
        // was cancelled.
        EXPECT_EQ((LPARAM)&progress, parent.m_Params[0]);
    }
    parent.m_Seq.Clear();
    // The parent goes on watching 1124, so a message still sent the default way would show up
    // there.
    other.m_nWatched = WM_APP + 3;
    {
        CProgressWindow progress(&parent, L"T", L"I");
        progress.SetCancelMsgReceiver(&other, WM_APP + 3);
        ::SendMessageW(progress.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(CProgressWindow::IDC_CANCEL, BN_CLICKED),
                       (LPARAM)Item(progress, CProgressWindow::IDC_CANCEL));
        EXPECT_TRUE(PumpUntil([&] { return !other.m_Seq.Entries().empty(); }, 2000));
        // The expected message has arrived; pumping on gives a second one, or one to the parent,
        // the chance to be recorded before the checks.
        Settle();
        EXPECT_TRUE(other.m_Seq.Matches({std::to_string(WM_APP + 3) + " 0"}));
        EXPECT_TRUE(parent.m_Seq.Entries().empty());
    }
}

// Read back from the screen: in a session of its own (see the splash).
TEST(ScreenProgressWindow, TheOwnersPumpBetweenStepsRepaintsTheBar)
{
    KELMIO_REQUIRE_SCREEN();
    CProgressWindow progress(nullptr, L"Übertragung läuft", L"Schritt 0");
    ::SetWindowPos(progress.GetSafeHwnd(), HWND_TOPMOST, 80, 60, 0, 0, SWP_NOSIZE);
    // Paints the bar at its start position, so that the colour sampled below is that of the empty
    // bar.
    progress.PumpMessages();
    HWND bar = Item(progress, CProgressWindow::IDC_PROGRESS);
    RECT barRect = ScreenRect(bar);
    const int y = (barRect.top + barRect.bottom) / 2;
    // Three quarters along the bar: edges at 100 and 300 give x = 250. The last step, at 100 of
    // 100, fills past this point.
    const int x = barRect.left + (barRect.right - barRect.left) * 3 / 4;
    // Has to be read before the first step, as it is the reference for the comparison after the
    // loop.
    const COLORREF empty = ScreenPixel(x, y);
    // The work steps: the window is only painted by the owner's pump.
    for (int step = 1; step <= 4; ++step) {
        // The steps give 25, 50, 75 and 100 in the default range of 0 to 100.
        progress.SetProgress(step * 25, L"Schritt " + CString(std::to_wstring(step).c_str()));
        progress.PumpMessages();
    }
    EXPECT_EQ(100, progress.GetProgress());
    // Only a change of colour is asked for, so the test does not depend on how the bar is drawn.
    EXPECT_NE(empty, ScreenPixel(x, y));
    EXPECT_EQ(L"Schritt 4", Text(Item(progress, CProgressWindow::IDC_INFO)));
    EXPECT_TRUE(SaveScreenBmp("..\\progress_window.bmp", ScreenRect(progress.GetSafeHwnd())));
}

TEST(ProgressWindow, ThreadPumpsOnlyOnTheOwningThread)
{
    CProgressWindow progress(nullptr, L"T", L"I");
    // 99 is neither of the expected results, so it would show that the call never stored one.
    UINT foreign = 99;
    std::thread other([&] { foreign = CProgressWindow::Thread(&progress); });
    // Joined before foreign is read, so the two threads do not touch it at the same time.
    other.join();
    EXPECT_EQ(1u, foreign);
    // The same call on the thread that created the window gives 0; a foreign thread and a null
    // pointer both give 1.
    EXPECT_EQ(0u, CProgressWindow::Thread(&progress));
    EXPECT_EQ(1u, CProgressWindow::Thread(nullptr));
}

// ---- the splash window ---------------------------------------------------

namespace {

// A 40 x 30 picture: a green border of 3 pixels around red.
void MakeBorderedBitmap(CBitmap& bitmap)
{
    CClientDC screen(nullptr);
    // Made compatible with the screen and not with the memory DC, whose initial bitmap is
    // monochrome and would lead to a monochrome picture.
    bitmap.CreateCompatibleBitmap(&screen, 40, 30);
    CDC dc;
    dc.CreateCompatibleDC(&screen);
    CBitmap* old = dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, 40, 30, RGB(0, 255, 0));
    // 40 - 2 * 3 = 34 and 30 - 2 * 3 = 24. Columns 0 to 2 and 37 to 39 and rows 0 to 2 and 27 to
    // 29 stay green.
    dc.FillSolidRect(3, 3, 34, 24, RGB(200, 0, 0));
    // The picture must be out of the DC before another DC can select it.
    dc.SelectObject(old);
}

} // namespace

TEST(SplashWnd, AShapedSplashLeavesOutTheGreenBorder)
{
    CBitmap bitmap;
    MakeBorderedBitmap(bitmap);
    CSplashWnd splash(nullptr, &bitmap, true, L"", CRect(0, 0, 40, 30), RGB(0, 0, 0), nullptr);
    ASSERT_TRUE(splash.GetSafeHwnd());
    EXPECT_EQ(CSplashWnd::IDC_SPLASH, ::GetDlgCtrlID(splash.GetSafeHwnd()));
    EXPECT_FALSE(splash.GetStyle() & WS_BORDER);
    EXPECT_FALSE(::IsWindowVisible(splash.GetSafeHwnd()));
    // GetWindowRgn copies into an existing region, so one is created first; the test owns it and
    // deletes it at the end.
    HRGN region = ::CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(ERROR, ::GetWindowRgn(splash.GetSafeHwnd(), region));
    // Points on both sides of the edge. Red covers x 3 to 36 and y 3 to 26, so (3,3) and (36,26)
    // are its outermost corners and (37,15) is the first column outside.
    struct
    {
        int x, y;
        bool inside;
    } cases[] = {{0, 0, false}, {2, 15, false}, {20, 1, false}, {39, 29, false}, {37, 15, false},
                 {3, 3, true},  {20, 15, true}, {36, 26, true}};
    for (auto& c : cases)
        EXPECT_EQ(c.inside, ::PtInRegion(region, c.x, c.y) != FALSE) << c.x << "," << c.y;
    ::DeleteObject(region);
}

TEST(SplashWnd, AnUnshapedSplashHasAThinBorderAndNoRegion)
{
    CBitmap bitmap;
    MakeBorderedBitmap(bitmap);
    CSplashWnd splash(nullptr, &bitmap, false, L"", CRect(0, 0, 40, 30), RGB(0, 0, 0), nullptr);
    ASSERT_TRUE(splash.GetSafeHwnd());
    EXPECT_TRUE(splash.GetStyle() & WS_BORDER);
    HRGN region = ::CreateRectRgn(0, 0, 0, 0);
    // GetWindowRgn answers ERROR for a window that has no region set.
    EXPECT_EQ(ERROR, ::GetWindowRgn(splash.GetSafeHwnd(), region));
    ::DeleteObject(region);
}

TEST(SplashWnd, ColouredSplashClipsItsTextRect)
{
    // The text rectangle reaches beyond the window on the left, the right and at the bottom.
    CSplashWnd splash(nullptr, CSize(240, 90), L"Grüße aus der Werkstatt", CRect(-10, 10, 500, 400),
                      RGB(20, 40, 120), RGB(255, 255, 0), nullptr);
    ASSERT_TRUE(splash.GetSafeHwnd());
    CRect client;
    splash.GetClientRect(&client);
    // Left -10 becomes 0, right 500 and bottom 400 become the client size, and top 10 stays
    // because it already lies inside.
    EXPECT_EQ(CRect(0, 10, client.Width(), client.Height()), splash.GetTextRect());
}

// Its pixels read back from the screen: in a session of its own, where no
// window of another test program can lie over it.
TEST(ScreenSplashWnd, ColouredSplashShowsTheTextInItsColours)
{
    KELMIO_REQUIRE_SCREEN();
    CSplashWnd splash(nullptr, CSize(240, 90), L"Grüße aus der Werkstatt", CRect(-10, 10, 500, 400),
                      RGB(20, 40, 120), RGB(255, 255, 0), nullptr);
    ASSERT_TRUE(splash.GetSafeHwnd());
    splash.Show();
    ::SetWindowPos(splash.GetSafeHwnd(), HWND_TOPMOST, 80, 60, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    // Lets the splash paint before its pixels are read.
    Settle();
    EXPECT_TRUE(::IsWindowVisible(splash.GetSafeHwnd()));
    POINT origin = {0, 0};
    ::ClientToScreen(splash.GetSafeHwnd(), &origin);
    // A point to the right of and below the area searched for text, where the plain background is
    // expected.
    EXPECT_EQ(RGB(20, 40, 120), ScreenPixel(origin.x + 200, origin.y + 70));
    // Some pixel of the text line is yellow.
    bool yellow = false;
    // Searches rows 10 to 25, from the top of the text rectangle down, and stops at the first hit.
    // The colour must match exactly, so blended edge pixels of the letters do not count.
    for (int x = 0; x < 200 && !yellow; ++x)
        for (int y = 10; y < 26 && !yellow; ++y)
            yellow = ScreenPixel(origin.x + x, origin.y + y) == RGB(255, 255, 0);
    EXPECT_TRUE(yellow);
    EXPECT_TRUE(SaveScreenBmp("..\\splash_window.bmp", ScreenRect(splash.GetSafeHwnd())));
}

// ---- the print and save list ---------------------------------------------

namespace {

const UINT LIST_MESSAGE = WM_APP + 21;

// Notes, while the fill message is being handled, whether the dialog's list window already exists,
// as a receiver needs it to insert rows.
class CListReceiver : public CRecorder
{
public:
    // Set by the test once the dialog is constructed; while it is null the list is not looked at.
    CPrintSaveListDlg* m_pDialog = nullptr;
    // Stays false when no fill message arrives, so the test fails in that case too.
    bool m_bListAtFill = false;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == LIST_MESSAGE && wParam == CPrintSaveListDlg::NOTIFY_FILL && m_pDialog) {
            CListGrid* list = m_pDialog->GetList();
            m_bListAtFill = list->GetSafeHwnd() != nullptr;
        }
        // The base class still gets the message, so the fill also appears in the recorded
        // sequence.
        return CRecorder::WindowProc(message, wParam, lParam);
    }
};

} // namespace

TEST(PrintSaveListDlg, SendsFillPrintSaveAndSizeToTheReceiver)
{
    CListReceiver receiver;
    ASSERT_TRUE(receiver.Make());
    receiver.m_nWatched = LIST_MESSAGE;
    CPrintSaveListDlg dlg(L"Fehlerspeicher", L"Einträge des Steuergeräts", true, true, LIST_MESSAGE, &receiver,
                          nullptr);
    receiver.m_pDialog = &dlg;
    bool done = false;
    CRect opening;
    // The first step holds back the others until the fill message has been recorded. The later
    // steps do their work and return true at once.
    RunModal(dlg,
             {[&] { return !receiver.m_Seq.Entries().empty(); },
              [&] {
                  EXPECT_EQ(L"Fehlerspeicher", Text(dlg.GetSafeHwnd()));
                  EXPECT_EQ(L"Einträge des Steuergeräts", Text(Item(dlg, CPrintSaveListDlg::IDC_TEXT)));
                  EXPECT_TRUE(Visible(Item(dlg, CPrintSaveListDlg::IDC_PRINT)));
                  EXPECT_TRUE(Visible(Item(dlg, CPrintSaveListDlg::IDC_SAVE)));
                  EXPECT_TRUE(Snapshot(dlg, "printsavelist_dialog.bmp"));
                  // Taken before the first resize, as the reference for both size changes that
                  // follow.
                  dlg.GetWindowRect(&opening);
                  Press(dlg, CPrintSaveListDlg::IDC_PRINT);
                  Press(dlg, CPrintSaveListDlg::IDC_SAVE);
                  return true;
              },
              [&] {
                  dlg.SetWindowPos(nullptr, 0, 0, opening.Width() + 60, opening.Height() + 40,
                                   SWP_NOMOVE | SWP_NOZORDER);
                  return true;
              },
              [&] {
                  // Not smaller than it opened.
                  dlg.SetWindowPos(nullptr, 0, 0, 100, 80, SWP_NOMOVE | SWP_NOZORDER);
                  CRect now;
                  dlg.GetWindowRect(&now);
                  // The request for 100 x 80 ends at the opening size. Coming from the enlarged
                  // window this is still a change, so it brings the second size message.
                  EXPECT_EQ(opening.Width(), now.Width());
                  EXPECT_EQ(opening.Height(), now.Height());
                  return true;
              },
              [&] {
                  Press(dlg, IDOK);
                  return true;
              }},
             &done);
    EXPECT_TRUE(done);
    EXPECT_TRUE(receiver.m_bListAtFill);
    const std::string m = std::to_string(LIST_MESSAGE) + " ";
    // 0 is the fill, 1 print, 2 save, and 3 comes twice, once for growing and once for shrinking.
    EXPECT_TRUE(receiver.m_Seq.Matches({m + "0", m + "1", m + "2", m + "3", m + "3"}));
    for (LPARAM p : receiver.m_Params)
        EXPECT_EQ((LPARAM)&dlg, p);
}

TEST(PrintSaveListDlg, MessageZeroSendsNothingAndHiddenButtonsDoNotNotify)
{
    CListReceiver receiver;
    ASSERT_TRUE(receiver.Make());
    // Watches number 0, so a dialog that sent its message number unchecked would be recorded.
    // WM_NULL from elsewhere may be recorded too, which is why the check below looks at the lParam
    // and not for an empty sequence.
    receiver.m_nWatched = 0;
    CPrintSaveListDlg silent(L"C", L"T", true, true, 0, &receiver, nullptr);
    bool done = false;
    RunModal(silent,
             {[&] {
                  Press(silent, CPrintSaveListDlg::IDC_PRINT);
                  silent.SetWindowPos(nullptr, 0, 0, 900, 700, SWP_NOMOVE | SWP_NOZORDER);
                  return true;
              },
              [&] {
                  Press(silent, IDOK);
                  return true;
              }},
             &done);
    EXPECT_TRUE(done);
    // Nothing with message 0 either (that would be WM_NULL carrying the dialog).
    for (LPARAM p : receiver.m_Params)
        EXPECT_NE((LPARAM)&silent, p);
    // Leftover entries would satisfy the first step of the next dialog before its own fill message
    // has come.
    receiver.m_Seq.Clear();
    receiver.m_Params.clear();

    receiver.m_nWatched = LIST_MESSAGE;
    CPrintSaveListDlg bare(L"C", L"T", false, false, LIST_MESSAGE, &receiver, nullptr);
    RunModal(bare, {[&] { return !receiver.m_Seq.Entries().empty(); },
                    [&] {
                        EXPECT_FALSE(Visible(Item(bare, CPrintSaveListDlg::IDC_PRINT)));
                        EXPECT_FALSE(Visible(Item(bare, CPrintSaveListDlg::IDC_SAVE)));
                        Press(bare, CPrintSaveListDlg::IDC_PRINT);
                        Press(bare, CPrintSaveListDlg::IDC_SAVE);
                        return true;
                    },
                    [&] {
                        Press(bare, IDOK);
                        return true;
                    }},
             &done);
    EXPECT_TRUE(done);
    const std::string m = std::to_string(LIST_MESSAGE) + " ";
    // The fill alone: pressing the two hidden buttons added neither 1 nor 2.
    EXPECT_TRUE(receiver.m_Seq.Matches({m + "0"}));
}
