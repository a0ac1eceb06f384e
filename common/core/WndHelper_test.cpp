/*
 * Tests the window helpers on real windows, and with them the menu's text translation, the message
 * queue and the date control's brush. Family builds a parent with three buttons and a grandchild,
 * which the helper and translation tests share as their fixture. The parent answers translation
 * requests only after IsOwnRecordMessage accepts them, so the tests can tell a request that never
 * arrived from one that arrived and was refused. The remaining tests create their own window or
 * control.
 */
#include <gtest/gtest.h>
#include "WndHelper.h"
#include "MessageQueue.h"
#include "QorContextMenu.h"
#include "ColorDateTimeCtrl.h"
#include <memory>
#include <vector>

namespace {

// A parent that translates texts it is asked for, when the request is its own thread's.
class CTranslatingParent : public CWnd
{
public:
    bool translate = true;
    int asked = 0;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_QOR_TRANSLATESTRING && translate) {
            // Counted before the ownership check, so a refused request shows up here too.
            ++asked;
            if (CWndHelper::IsOwnRecordMessage(lParam)) {
                CString* text = (CString*)lParam;
                if (*text == L"Open")
                    *text = L"\x00D6" L"ffnen";
            }
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

struct Family
{
    CTranslatingParent parent;
    CWnd buttons[3];
    CWnd grandchild;

    Family()
    {
        // A popup without border: its client area is the full 400 x 300 and starts at screen
        // (100,100), which the rectangle test relies on.
        parent.CreateEx(0, nullptr, L"parent", WS_POPUP | WS_VISIBLE, 100, 100, 400, 300, nullptr, nullptr);
        for (int i = 0; i < 3; ++i)
            buttons[i].CreateEx(0, L"BUTTON", L"b", WS_CHILD | WS_VISIBLE, 10 + 100 * i, 20, 80, 30, parent.m_hWnd,
                                (HMENU)(INT_PTR)(100 + i));
        grandchild.CreateEx(0, L"STATIC", L"g", WS_CHILD | WS_VISIBLE, 2, 2, 10, 10, buttons[0].m_hWnd, nullptr);
    }
    // Destroying the parent destroys its descendants too, while the CWnd members attached to them
    // still exist.
    ~Family() { parent.DestroyWindow(); }
};

TEST(WndHelper, EnableAndShowAllChildrenButTheExceptions)
{
    Family f;
    CNoxArray<CWnd*> except;
    except.Add(&f.buttons[1]);
    f.buttons[1].EnableWindow(TRUE);
    CWndHelper::EnableAllChildwindows(&f.parent, false, &except);
    EXPECT_FALSE(f.buttons[0].IsWindowEnabled());
    EXPECT_TRUE(f.buttons[1].IsWindowEnabled());
    EXPECT_FALSE(f.buttons[2].IsWindowEnabled());
    EXPECT_TRUE(f.grandchild.IsWindowEnabled()) << "grandchildren are not touched";
    CWndHelper::EnableAllChildwindows(&f.parent, true, nullptr);
    for (CWnd& b : f.buttons)
        EXPECT_TRUE(b.IsWindowEnabled());

    CWndHelper::ShowAllChildwindows(&f.parent, false, &except);
    // The style bit is read because it belongs to the window alone. IsWindowVisible also looks at
    // the ancestors and would report the grandchild hidden along with buttons[0].
    EXPECT_FALSE(f.buttons[0].GetStyle() & WS_VISIBLE);
    EXPECT_TRUE(f.buttons[1].GetStyle() & WS_VISIBLE);
    EXPECT_FALSE(f.buttons[2].GetStyle() & WS_VISIBLE);
    EXPECT_TRUE(f.grandchild.GetStyle() & WS_VISIBLE);
    CWndHelper::ShowAllChildwindows(&f.parent, true, nullptr);
    EXPECT_TRUE(f.buttons[0].GetStyle() & WS_VISIBLE);

    CWndHelper::EnableAllChildwindows(nullptr, false, nullptr);
    CWndHelper::ShowAllChildwindows(nullptr, false, nullptr);
}

TEST(WndHelper, RectanglesAndSizes)
{
    Family f;
    CRect inParent = CWndHelper::GetWindowRect(&f.buttons[2], &f.parent);
    // Button 2 starts at 10 + 100 * 2 = 210 and is 80 x 30, so it ends at 290 and 50.
    EXPECT_EQ(CRect(210, 20, 290, 50), inParent);
    CRect onScreen = CWndHelper::GetWindowRect(&f.buttons[2], nullptr);
    RECT r;
    ::GetWindowRect(f.buttons[2].m_hWnd, &r);
    EXPECT_EQ(CRect(r), onScreen);
    EXPECT_EQ(CSize(80, 30), CWndHelper::GetWindowSize(&f.buttons[2]));
    EXPECT_EQ(CSize(80, 30), CWndHelper::GetClientSize(&f.buttons[2]));
    EXPECT_EQ(CSize(400, 300), CWndHelper::GetClientSize(&f.parent)) << "a popup without border";
    EXPECT_EQ(CRect(0, 0, 80, 30), CWndHelper::GetClientRect(&f.buttons[2]));

    // Without a window the result stays zero and is not mapped, even though relativeTo is given.
    EXPECT_EQ(CRect(0, 0, 0, 0), CWndHelper::GetWindowRect(nullptr, &f.parent));
    EXPECT_EQ(CRect(0, 0, 0, 0), CWndHelper::GetClientRect(nullptr));
    EXPECT_EQ(CSize(0, 0), CWndHelper::GetWindowSize(nullptr));
    EXPECT_EQ(CSize(0, 0), CWndHelper::GetClientSize(nullptr));
}

TEST(QorContextMenu, TranslateStringThroughTheParent)
{
    Family f;
    EXPECT_EQ(CString(L"\x00D6" L"ffnen"), CQorContextMenu::TranslateString(&f.buttons[0], L"Open"));
    EXPECT_EQ(CString(L"Close"), CQorContextMenu::TranslateString(&f.buttons[0], L"Close"));
    // Both requests reached the parent; "Close" was accepted but has no translation there.
    EXPECT_EQ(2, f.parent.asked);
    // A parent that does not handle the message leaves the text as it is.
    f.parent.translate = false;
    EXPECT_EQ(CString(L"Open"), CQorContextMenu::TranslateString(&f.buttons[0], L"Open"));
    // No window, or no parent: nothing is sent.
    f.parent.translate = true;
    EXPECT_EQ(CString(L"Open"), CQorContextMenu::TranslateString(nullptr, L"Open"));
    EXPECT_EQ(CString(L"Open"), CQorContextMenu::TranslateString(&f.parent, L"Open"));
    EXPECT_EQ(2, f.parent.asked);
}

TEST(QorContextMenu, TranslateRequestsFromAnotherThreadAreRefused)
{
    Family f;
    struct Args
    {
        HWND child;
        // Starts at -1 so that the 0 expected later must come from SendRecordMessage.
        LRESULT sent;
        CString text;
    } args = {f.buttons[0].m_hWnd, -1, L"Open"};
    HANDLE thread = CreateThread(
        nullptr, 0,
        [](LPVOID p) -> DWORD {
            Args* a = (Args*)p;
            // The helper does not send across threads at all ...
            a->sent = CWndHelper::SendRecordMessage(::GetParent(a->child), WM_QOR_TRANSLATESTRING, 0, &a->text);
            // ... and a plain send from here is not acted on.
            DWORD_PTR result = 0;
            // The parent's procedure runs on the test thread, where InSendMessage is true for this
            // call, so the text is left alone.
            SendMessageTimeoutW(::GetParent(a->child), WM_QOR_TRANSLATESTRING, 0, (LPARAM)&a->text, SMTO_NORMAL,
                                5000, &result);
            return 0;
        },
        &args, 0, nullptr);
    // The test thread owns the parent and must keep receiving while it waits, or the worker's send
    // would block until its 5000 ms timeout. The wait wakes for sent messages, and PeekMessageW
    // delivers them although it removes nothing from the queue. 500 rounds of up to 10 ms bound
    // the wait to about 5 seconds.
    for (int i = 0; i < 500 && WaitForSingleObject(thread, 0) == WAIT_TIMEOUT; ++i) {
        MsgWaitForMultipleObjects(1, &thread, FALSE, 10, QS_SENDMESSAGE);
        MSG msg;
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
    }
    CloseHandle(thread);
    EXPECT_EQ(0, args.sent);
    // One request, not two: the plain send arrived, the helper's did not.
    EXPECT_EQ(1, f.parent.asked);
    EXPECT_EQ(CString(L"Open"), args.text);
}

// Counts the clicks that reach the window.
class CClickCounter : public CWnd
{
public:
    int downs = 0;
    int ups = 0;
    int others = 0;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_LBUTTONDOWN)
            ++downs;
        else if (message == WM_LBUTTONUP)
            ++ups;
        else if (message == WM_USER + 3)
            ++others;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

TEST(MessageQueue, OneMessagePerCallAndClicksAreDispatched)
{
    CClickCounter w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, L"q", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr));
    MSG msg;
    // Empties the queue of anything left from creation, since the test counts one message per
    // Clear.
    while (PeekMessageW(&msg, w.m_hWnd, 0, 0, PM_REMOVE)) {
    }
    w.PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    w.PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(6, 6));
    w.PostMessage(WM_USER + 3);
    w.PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(6, 6));

    // The queue holds down, down, WM_USER + 3, up. Four calls are expected to take them in that
    // order, the third without dispatching its message.
    CMessageQueue::Clear(&w);
    EXPECT_EQ(1, w.downs);
    EXPECT_TRUE(PeekMessageW(&msg, w.m_hWnd, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_NOREMOVE))
        << "the second click is still waiting";
    CMessageQueue::Clear(w.m_hWnd);
    EXPECT_EQ(2, w.downs);
    CMessageQueue::Clear(&w);
    EXPECT_EQ(0, w.others) << "other messages are dropped";
    CMessageQueue::Clear(&w);
    EXPECT_EQ(1, w.ups);
    EXPECT_FALSE(PeekMessageW(&msg, w.m_hWnd, 0, 0, PM_NOREMOVE));
    CMessageQueue::Clear(&w); // empty queue
    // The cast picks the CWnd* overload; a bare nullptr would fit the HWND one equally well.
    CMessageQueue::Clear((CWnd*)nullptr);
    w.DestroyWindow();
}

TEST(ColorDateTimeCtrl, BackgroundBrushFollowsTheColour)
{
    CColorDateTimeCtrl ctrl;
    EXPECT_EQ(0u, ctrl.GetBkColor());
    EXPECT_EQ(0u, ctrl.GetTextColor());
    // No brush exists until a background colour is set, although the colour already reads 0.
    EXPECT_EQ(nullptr, ctrl.GetBkBrush());
    ctrl.SetBkColor(RGB(10, 20, 30));
    HBRUSH first = ctrl.GetBkBrush();
    ASSERT_NE(nullptr, first);
    LOGBRUSH lb;
    // GetObjectW returns the number of bytes stored, so the full size shows that the handle is a
    // live brush.
    ASSERT_EQ((int)sizeof(lb), GetObjectW(first, sizeof(lb), &lb));
    EXPECT_EQ(RGB(10, 20, 30), lb.lbColor);
    EXPECT_EQ((UINT)BS_SOLID, lb.lbStyle);
    ctrl.SetBkColor(RGB(200, 100, 0));
    EXPECT_EQ(RGB(200, 100, 0), ctrl.GetBkColor());
    ASSERT_EQ((int)sizeof(lb), GetObjectW(ctrl.GetBkBrush(), sizeof(lb), &lb));
    EXPECT_EQ(RGB(200, 100, 0), lb.lbColor);
    // GetObjectW gives 0 for a handle that no longer names an object. A brush from GetBkBrush must
    // therefore not be kept across a SetBkColor that changes the colour.
    EXPECT_EQ(0, GetObjectW(first, sizeof(lb), &lb)) << "the old brush was deleted";
}

} // namespace
