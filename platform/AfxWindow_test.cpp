/*
 * Drives real windows, dialogs and GDI objects through the MFC-style wrappers and checks what a
 * program would observe. A modal test picks a Scenario; the dialog posts itself a start message
 * from OnInitDialog, acts the scenario out inside its own message loop, keeps its findings in
 * members and ends with a result code that the test compares. Handlers of the dialog and its edit
 * control write to one shared log, so a test that compares the log clears it first. Other tests
 * use a modeless dialog, bare windows and a memory bitmap, and the last ones count temporary
 * wrappers per thread.
 */
#include <gtest/gtest.h>
#include "Afx.h"
#include "TestMsgSequence.h"
#include <string>
#include <thread>
#include <vector>

// These numbers must agree with the dialog template in the program's resources, because
// DDX_Control, GetDlgItem and the message map find the controls by them.
#define IDD_TEST 100
#define IDC_EDIT 1001
#define IDC_COMBO 1002
#define IDC_BUTTON 1003
#define IDC_LIST 1004
#define IDC_STRETCH 1005

// Both messages are posted, not sent, so their handlers run from the dialog's message loop after
// whatever was queued before them.
#define WM_TEST_START (WM_APP + 1)
#define WM_TEST_END (WM_APP + 2)

namespace {

// The test program's application object, as a program has one.
class CTestApp : public CWinApp
{
};
CTestApp theApp;

// Shared by CTestEdit and CTestDialog, whose entries interleave in call order. Scenarios whose
// tests ignore the log may still add to it, hence the Clear before each comparison.
TestMsgSequence g_seq;

std::string Narrow(const CString& s) { return s.ToNarrow(CP_UTF8); }

// An edit control that logs a key at two stages, before dispatch and on arrival, and its own
// notifications when they are reflected back to it.
class CTestEdit : public CEdit
{
    // Gives the class its own runtime name; without it GetRuntimeClass would report the nearest
    // base that has one.
    DECLARE_DYNAMIC(CTestEdit)
public:
    // Answer of the EN_CHANGE handler: FALSE lets the notification go on to the dialog, TRUE keeps
    // it here.
    BOOL m_consumeChange = FALSE;
    // Borrowed handle: whoever sets it keeps the brush alive and resets this to null before the
    // brush goes.
    HBRUSH m_brush = nullptr;

    BOOL PreTranslateMessage(MSG* msg) override
    {
        // Called by the message loop before dispatch, so this entry comes ahead of the one
        // WindowProc writes. The base call still decides whether the message is dispatched.
        if (msg->message == WM_KEYDOWN)
            g_seq.Add("edit:PreTranslateMessage WM_KEYDOWN");
        return CEdit::PreTranslateMessage(msg);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_KEYDOWN)
            g_seq.Add("edit:WM_KEYDOWN " + std::to_string(wParam));
        return CEdit::WindowProc(message, wParam, lParam);
    }

protected:
    DECLARE_MESSAGE_MAP()
    afx_msg BOOL OnReflectChange()
    {
        g_seq.Add("edit:reflected EN_CHANGE");
        return m_consumeChange;
    }
    afx_msg void OnReflectUpdate() { g_seq.Add("edit:reflected EN_UPDATE"); }
    afx_msg HBRUSH CtlColor(CDC*, UINT) { return m_brush; }
};
IMPLEMENT_DYNAMIC(CTestEdit, CEdit)
BEGIN_MESSAGE_MAP(CTestEdit, CEdit)
    ON_CONTROL_REFLECT_EX(EN_CHANGE, OnReflectChange)
    ON_CONTROL_REFLECT(EN_UPDATE, OnReflectUpdate)
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

enum class Scenario
{
    // The button's handler ends the dialog with 42; WM_TEST_END is not used.
    ClickButton,
    // Ends with 7 from OnInitDialog, so WM_TEST_START is never posted.
    EndInInit,
    Reflection,
    Keys,
    Worker,
    Layout,
};

// One dialog class serves all scenarios. Results are copied into members because the tests read
// them after DoModal, when the windows no longer exist.
class CTestDialog : public CDialog
{
public:
    explicit CTestDialog(Scenario s) : CDialog(IDD_TEST), m_scenario(s) {}

    Scenario m_scenario;
    CTestEdit m_edit;
    CComboBox m_combo;
    CListBox m_list;
    std::vector<std::string> m_comboItems;
    bool m_shown = false;
    CString m_workerText;
    // Stays -1 if OnEnd never ran, which cannot be mistaken for an empty list.
    int m_workerCount = -1;
    // Index 0 is the button, 1 the stretching static and 2 the OK button, all in the dialog's
    // client coordinates.
    CRect m_before[3], m_after[3];
    LRESULT m_ctlColorResult = 0;
    // Settled while the brush still exists, since its handle means nothing after the scenario.
    bool m_ctlColorIsControlBrush = false;

    BOOL PreTranslateMessage(MSG* msg) override
    {
        // The key is addressed to the edit, yet it passes here too because the walk goes from the
        // target window up through its parents. The handle check keeps keys for other controls out
        // of the log.
        if (msg->message == WM_KEYDOWN && msg->hwnd == m_edit.m_hWnd)
            g_seq.Add("dialog:PreTranslateMessage WM_KEYDOWN");
        return CDialog::PreTranslateMessage(msg);
    }

protected:
    DECLARE_MESSAGE_MAP()

    void DoDataExchange(CDataExchange* dx) override
    {
        CDialog::DoDataExchange(dx);
        // Binding the edit window to m_edit is what lets its messages and reflected notifications
        // reach CTestEdit.
        DDX_Control(dx, IDC_EDIT, m_edit);
        DDX_Control(dx, IDC_COMBO, m_combo);
        DDX_Control(dx, IDC_LIST, m_list);
    }

    BOOL OnInitDialog() override
    {
        // Must come first: it runs the data exchange that binds m_combo, and the loop below reads
        // the combo through that object.
        CDialog::OnInitDialog();
        for (int i = 0; i < m_combo.GetCount(); ++i) {
            CString item;
            m_combo.GetLBText(i, item);
            m_comboItems.push_back(Narrow(item));
        }
        if (m_scenario == Scenario::EndInInit) {
            EndDialog(7);
            return TRUE;
        }
        // Posting lets OnInitDialog return first, so the scenario runs from the modal loop and not
        // in the middle of the dialog's creation.
        PostMessage(WM_TEST_START);
        return TRUE;
    }

    afx_msg void OnShowWindow(BOOL show, UINT)
    {
        if (show)
            m_shown = true;
    }

    afx_msg LRESULT OnStart(WPARAM, LPARAM)
    {
        switch (m_scenario) {
        case Scenario::ClickButton:
            ::PostMessageW(::GetDlgItem(m_hWnd, IDC_BUTTON), BM_CLICK, 0, 0);
            break;
        case Scenario::Reflection: {
            // Setting the text sends the notifications before the call returns, so the "--" entry
            // cleanly separates the two rounds. The first round runs with m_consumeChange FALSE
            // and logs four entries; the second logs three, as the dialog's EN_CHANGE is missing.
            m_edit.SetWindowText(L"eins");
            g_seq.Add("--");
            m_edit.m_consumeChange = TRUE;
            m_edit.SetWindowText(L"zwei");
            CBrush brush(RGB(1, 2, 3));
            m_edit.m_brush = brush;
            CClientDC dc(&m_edit);
            // Plays the edit's own request for a background brush to its parent. The dialog offers
            // it back to the control, whose CtlColor returns m_brush, and that handle becomes the
            // message result.
            m_ctlColorResult = SendMessage(WM_CTLCOLOREDIT, (WPARAM)dc.m_hDC, (LPARAM)m_edit.m_hWnd);
            m_ctlColorIsControlBrush = m_ctlColorResult == (LRESULT)(HBRUSH)brush;
            // The brush is destroyed at the end of this block while the edit lives on and may ask
            // for its colour again.
            m_edit.m_brush = nullptr;
            PostMessage(WM_TEST_END);
            break;
        }
        // The key has to be posted: a sent message goes straight to the window procedure and skips
        // PreTranslateMessage. WM_TEST_END is queued behind it, so all key entries are logged
        // before the dialog ends.
        case Scenario::Keys:
            ::PostMessageW(m_edit.m_hWnd, WM_KEYDOWN, 'A', 1);
            PostMessage(WM_TEST_END);
            break;
        case Scenario::Worker:
            AfxBeginThread(&CTestDialog::Worker, this);
            break;
        case Scenario::Layout: {
            HWND items[3] = {::GetDlgItem(m_hWnd, IDC_BUTTON), ::GetDlgItem(m_hWnd, IDC_STRETCH),
                             ::GetDlgItem(m_hWnd, IDOK)};
            for (int i = 0; i < 3; ++i) {
                // Screen rectangles are turned into client ones, so that before and after compare
                // relative to the dialog. The same conversion follows the resize.
                CWnd::FromHandle(items[i])->GetWindowRect(&m_before[i]);
                ScreenToClient(&m_before[i]);
            }
            CRect r;
            GetWindowRect(&r);
            // The frame keeps its thickness, so the client area also grows by exactly 100 by 60.
            // The size message is handled inside this call, so the controls can be measured right
            // after it.
            SetWindowPos(nullptr, 0, 0, r.Width() + 100, r.Height() + 60, SWP_NOMOVE | SWP_NOZORDER);
            for (int i = 0; i < 3; ++i) {
                CWnd::FromHandle(items[i])->GetWindowRect(&m_after[i]);
                ScreenToClient(&m_after[i]);
            }
            PostMessage(WM_TEST_END);
            break;
        }
        default:
            break;
        }
        return 0;
    }

    static UINT Worker(LPVOID param)
    {
        // Plain message wrappers: the dialog's thread does the work.
        CTestDialog* self = (CTestDialog*)param;
        // Each call waits until the dialog's loop has handled the message, so the text and both
        // items are in place before WM_TEST_END is posted. The dialog's thread must keep pumping
        // messages meanwhile; if it waited for this worker, both would hang.
        self->m_edit.SetWindowText(L"vom Thread");
        self->m_list.AddString(L"eins");
        self->m_list.AddString(L"zwei");
        // Last use of self: once this message is handled the dialog ends and the object may go out
        // of scope.
        self->PostMessage(WM_TEST_END);
        return 0;
    }

    afx_msg LRESULT OnEnd(WPARAM, LPARAM)
    {
        // Runs for every scenario that posts WM_TEST_END, though only the worker test looks at
        // these two values. They must be read before EndDialog, while the controls exist.
        m_edit.GetWindowText(m_workerText);
        m_workerCount = m_list.GetCount();
        EndDialog(5);
        return 0;
    }

    afx_msg void OnButton() { EndDialog(42); }
    afx_msg void OnEditChange() { g_seq.Add("dialog:EN_CHANGE"); }
    afx_msg void OnEditUpdate() { g_seq.Add("dialog:EN_UPDATE"); }
};

BEGIN_MESSAGE_MAP(CTestDialog, CDialog)
    ON_MESSAGE(WM_TEST_START, OnStart)
    ON_MESSAGE(WM_TEST_END, OnEnd)
    ON_BN_CLICKED(IDC_BUTTON, OnButton)
    ON_EN_CHANGE(IDC_EDIT, OnEditChange)
    ON_CONTROL(EN_UPDATE, IDC_EDIT, OnEditUpdate)
    ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

} // namespace

TEST(AfxApp, OneApplicationObjectPerProcess)
{
    EXPECT_EQ(&theApp, AfxGetApp());
    EXPECT_STREQ(L"platform_tests", AfxGetAppName());
    // CTestApp declares no runtime class of its own, so the name of its base is reported.
    EXPECT_STREQ("CWinApp", theApp.GetRuntimeClass()->m_lpszClassName);
    EXPECT_EQ(GetModuleHandleW(nullptr), AfxGetInstanceHandle());
    EXPECT_EQ(GetModuleHandleW(nullptr), AfxFindResourceHandle(MAKEINTRESOURCEW(IDD_TEST), (LPCWSTR)RT_DIALOG));
}

TEST(AfxDialog, ModalDialogFromTemplateReturnsItsResult)
{
    CTestDialog dlg(Scenario::ClickButton);
    theApp.m_pMainWnd = &dlg;
    EXPECT_EQ(42, dlg.DoModal());
    // The application object outlives the dialog on the stack, so the pointer is cleared before
    // dlg goes.
    theApp.m_pMainWnd = nullptr;
    EXPECT_TRUE(dlg.m_shown);
    // No code of the dialog adds these items; they come with the dialog resource and must be in
    // the combo once CDialog::OnInitDialog returns.
    EXPECT_EQ((std::vector<std::string>{"Master", "Slave"}), dlg.m_comboItems);
    EXPECT_EQ(nullptr, dlg.m_hWnd);
    EXPECT_EQ(nullptr, dlg.m_edit.m_hWnd); // bound controls let go with their window
}

TEST(AfxDialog, EndDialogInsideOnInitDialogEndsBeforeShowing)
{
    CTestDialog dlg(Scenario::EndInInit);
    EXPECT_EQ(7, dlg.DoModal());
    EXPECT_FALSE(dlg.m_shown);
}

TEST(AfxDialog, ReflectedNotificationsReachTheControlThenTheParent)
{
    g_seq.Clear();
    CTestDialog dlg(Scenario::Reflection);
    EXPECT_EQ(5, dlg.DoModal());
    // Plain reflection and an _EX handler answering FALSE let the parent go
    // on; an _EX handler answering TRUE keeps the notification.
    EXPECT_TRUE(g_seq.Matches({"edit:reflected EN_UPDATE", "dialog:EN_UPDATE", "edit:reflected EN_CHANGE",
                               "dialog:EN_CHANGE", "--", "edit:reflected EN_UPDATE", "dialog:EN_UPDATE",
                               "edit:reflected EN_CHANGE"}));
    EXPECT_TRUE(dlg.m_ctlColorIsControlBrush); // the control's own brush answered the colour request
}

TEST(AfxDialog, PreTranslateMessageSeesKeysBeforeTheControl)
{
    g_seq.Clear();
    CTestDialog dlg(Scenario::Keys);
    EXPECT_EQ(5, dlg.DoModal());
    // The walk starts at the target and moves to its parent; only then is the key dispatched. 65
    // is the code of 'A'.
    EXPECT_TRUE(g_seq.Matches({"edit:PreTranslateMessage WM_KEYDOWN", "dialog:PreTranslateMessage WM_KEYDOWN",
                               "edit:WM_KEYDOWN 65"}));
}

TEST(AfxDialog, WorkerThreadCallsWindowMembers)
{
    CTestDialog dlg(Scenario::Worker);
    EXPECT_EQ(5, dlg.DoModal());
    EXPECT_STREQ(L"vom Thread", dlg.m_workerText);
    EXPECT_EQ(2, dlg.m_workerCount);
}

TEST(AfxDialog, DynamicLayoutFromTheTemplate)
{
    CTestDialog dlg(Scenario::Layout);
    EXPECT_EQ(5, dlg.DoModal());
    // The button moves with the width, the static grows by half the width
    // and the full height, OK moves with both.
    EXPECT_EQ(dlg.m_before[0].left + 100, dlg.m_after[0].left);
    EXPECT_EQ(dlg.m_before[0].top, dlg.m_after[0].top);
    EXPECT_EQ(dlg.m_before[1].left, dlg.m_after[1].left);
    // With 100 more width and 60 more height, a static of 80 by 40 would become 130 by 100 while
    // its top left corner stays put.
    EXPECT_EQ(dlg.m_before[1].Width() + 50, dlg.m_after[1].Width());
    EXPECT_EQ(dlg.m_before[1].Height() + 60, dlg.m_after[1].Height());
    EXPECT_EQ(dlg.m_before[2].left + 100, dlg.m_after[2].left);
    EXPECT_EQ(dlg.m_before[2].top + 60, dlg.m_after[2].top);
}

namespace {
// A dialog without a message map or runtime class of its own, used modeless so that the test can
// inspect its handles while it is open.
class CProbeDialog : public CDialog
{
public:
    CProbeDialog() : CDialog(IDD_TEST) {}
    CTestEdit m_edit;
    CComboBox m_combo;
    void DoDataExchange(CDataExchange* dx) override
    {
        DDX_Control(dx, IDC_EDIT, m_edit);
        DDX_Control(dx, IDC_COMBO, m_combo);
    }
};
} // namespace

TEST(AfxWnd, PermanentMapGivesTheExactClassName)
{
    CProbeDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_TEST));
    HWND combo = ::GetDlgItem(dlg.m_hWnd, IDC_COMBO);
    HWND edit = ::GetDlgItem(dlg.m_hWnd, IDC_EDIT);
    HWND button = ::GetDlgItem(dlg.m_hWnd, IDC_BUTTON);
    // Fatal on failure, because the following lines dereference what the map returns.
    ASSERT_EQ(&dlg.m_combo, CWnd::FromHandlePermanent(combo));
    EXPECT_STREQ("CComboBox", CWnd::FromHandlePermanent(combo)->GetRuntimeClass()->m_lpszClassName);
    EXPECT_STREQ("CTestEdit", CWnd::FromHandlePermanent(edit)->GetRuntimeClass()->m_lpszClassName);
    EXPECT_TRUE(CWnd::FromHandlePermanent(edit)->IsKindOf(RUNTIME_CLASS(CEdit)));
    EXPECT_FALSE(CWnd::FromHandlePermanent(combo)->IsKindOf(RUNTIME_CLASS(CEdit)));
    // CProbeDialog has no runtime class, so the nearest base name appears, unlike CTestEdit above.
    EXPECT_STREQ("CDialog", CWnd::FromHandlePermanent(dlg.m_hWnd)->GetRuntimeClass()->m_lpszClassName);
    // A control without object: no permanent entry, one lasting temporary wrapper.
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(button));
    CWnd* temp = CWnd::FromHandle(button);
    ASSERT_NE(nullptr, temp);
    EXPECT_EQ(temp, CWnd::FromHandle(button));
    EXPECT_EQ(IDC_BUTTON, temp->GetDlgCtrlID());
    EXPECT_EQ(&dlg, dlg.m_edit.GetParent());
    EXPECT_TRUE(dlg.DestroyWindow());
    // Destroying the dialog destroys its children too. Their entries must go with them, since
    // Windows may hand the same handle value to a new window.
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(combo));
    EXPECT_EQ(nullptr, dlg.m_combo.m_hWnd);
}

namespace {
// A plain window of MFC's default class whose handlers record their
// cracked arguments.
class CProbeWnd : public CWnd
{
public:
    // One entry per handler call, so its size also shows whether a handler ran once, twice or not
    // at all.
    std::vector<std::string> got;

protected:
    DECLARE_MESSAGE_MAP()
    afx_msg int OnCreate(LPCREATESTRUCT cs)
    {
        got.push_back("create " + std::to_string(cs->cx));
        // Zero lets creation continue; -1 would make CreateEx fail.
        return 0;
    }
    afx_msg void OnSize(UINT type, int cx, int cy)
    {
        got.push_back("size " + std::to_string(type) + " " + std::to_string(cx) + "x" + std::to_string(cy));
    }
    afx_msg void OnMove(int x, int y) { got.push_back("move " + std::to_string(x) + "," + std::to_string(y)); }
    afx_msg void OnLButtonDown(UINT flags, CPoint p)
    {
        got.push_back("lbuttondown " + std::to_string(flags) + " " + std::to_string(p.x) + "," + std::to_string(p.y));
    }
    afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint)
    {
        got.push_back("wheel " + std::to_string(flags) + " " + std::to_string(delta));
        // This TRUE is the result of 1 that the wheel case expects from SendMessage.
        return TRUE;
    }
    afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags)
    {
        got.push_back("keydown " + std::to_string(key) + " " + std::to_string(repeat) + " " + std::to_string(flags));
    }
    afx_msg void OnTimer(UINT_PTR id) { got.push_back("timer " + std::to_string(id)); }
    afx_msg LRESULT OnPrivate(WPARAM w, LPARAM l)
    {
        got.push_back("private " + std::to_string(w) + " " + std::to_string(l));
        return 77;
    }
    // One handler serves the whole range and learns from its argument which command came.
    afx_msg void OnRange(UINT id) { got.push_back("command " + std::to_string(id)); }
    afx_msg void OnContextMenu(CWnd*, CPoint p)
    {
        got.push_back("contextmenu " + std::to_string(p.x) + "," + std::to_string(p.y));
    }
};
BEGIN_MESSAGE_MAP(CProbeWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_MOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEWHEEL()
    ON_WM_KEYDOWN()
    ON_WM_TIMER()
    ON_MESSAGE(0x553, OnPrivate)
    ON_COMMAND_RANGE(20008, 20017, OnRange)
    ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()
} // namespace

TEST(AfxWnd, MessageMapCracksTheParameters)
{
    CProbeWnd wnd;
    // The null class name selects the default window class. Without WS_VISIBLE the popup never
    // appears on screen.
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, L"Probe", WS_POPUP, 10, 10, 120, 80, nullptr, nullptr));
    // Creation already sends messages to the handlers; their entries are dropped here.
    wnd.got.clear();
    struct Case
    {
        UINT message;
        WPARAM w;
        LPARAM l;
        LRESULT result;
        const char* expected;
    };
    // Negative values check sign extension: (WORD)-10 is 0xFFF6 and must arrive as -10, not 65526.
    // For the key, the low word 3 is the repeat count and the high word 0x3C arrives as flags 60.
    // The wheel packs MK_SHIFT, 4, in the low word and -240 in the high one.
    const Case cases[] = {
        {WM_SIZE, SIZE_RESTORED, MAKELPARAM(300, 200), 0, "size 0 300x200"},
        {WM_MOVE, 0, MAKELPARAM((WORD)-10, (WORD)-20), 0, "move -10,-20"},
        {WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, (WORD)-3), 0, "lbuttondown 1 5,-3"},
        {WM_MOUSEWHEEL, MAKEWPARAM(MK_SHIFT, (WORD)-240), 0, 1, "wheel 4 -240"},
        {WM_KEYDOWN, VK_F2, MAKELPARAM(3, 0x3C), 0, "keydown 113 3 60"},
        {WM_TIMER, 33, 0, 0, "timer 33"},
        {0x553, 4, 9, 77, "private 4 9"},
        {WM_COMMAND, 20012, 0, 0, "command 20012"},
        {WM_CONTEXTMENU, 0, MAKELPARAM(40, 50), 0, "contextmenu 40,50"},
    };
    for (const Case& c : cases) {
        wnd.got.clear();
        // A send within the same thread calls the window procedure directly, so the entry is there
        // when it returns.
        LRESULT r = wnd.SendMessage(c.message, c.w, c.l);
        ASSERT_EQ(1u, wnd.got.size()) << c.expected;
        EXPECT_EQ(c.expected, wnd.got[0]);
        EXPECT_EQ(c.result, r) << c.expected;
    }
    // An id outside the command range reaches no handler.
    wnd.got.clear();
    // One past the upper bound: the range 20008 to 20017 includes both ends.
    wnd.SendMessage(WM_COMMAND, 20018, 0);
    EXPECT_TRUE(wnd.got.empty());
    EXPECT_STREQ("CWnd", wnd.GetRuntimeClass()->m_lpszClassName);
    EXPECT_TRUE(wnd.DestroyWindow());
    EXPECT_EQ(nullptr, wnd.m_hWnd);
}

TEST(AfxWnd, SubclassedControlKeepsItsDefaultHandling)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, L"Parent", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr));
    // Created with the plain API, so no object is attached until SubclassWindow. For a child
    // window the menu argument carries the control id, here 5.
    HWND edit = ::CreateWindowExW(0, L"EDIT", L"", WS_CHILD, 0, 0, 100, 20, parent.m_hWnd, (HMENU)5, nullptr, nullptr);
    CEdit wrapper;
    ASSERT_TRUE(wrapper.SubclassWindow(edit));
    wrapper.SetWindowText(L"Hallo Welt");
    // The selection is kept by the edit's original procedure, so reading back 0 to 5, the word
    // "Hallo", shows that unhandled messages still get there.
    wrapper.SetSel(0, 5);
    int s = 0, e = 0;
    wrapper.GetSel(s, e);
    EXPECT_EQ(0, s);
    EXPECT_EQ(5, e);
    CString text;
    wrapper.GetWindowText(text);
    EXPECT_STREQ(L"Hallo Welt", text);
    // Only the object lets go; the edit window lives on until its parent is destroyed.
    EXPECT_EQ(edit, wrapper.UnsubclassWindow());
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(edit));
    parent.DestroyWindow();
}

TEST(AfxGdi, DeviceContextDrawsIntoAMemoryBitmap)
{
    CClientDC screen(nullptr);
    CDC mem;
    ASSERT_TRUE(mem.CreateCompatibleDC(&screen));
    CBitmap bitmap;
    // Made compatible with the screen and not with mem, because a fresh memory DC holds a
    // monochrome bitmap and would yield one without colours.
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&screen, 20, 10));
    CBitmap* old = mem.SelectObject(&bitmap);
    ASSERT_NE(nullptr, old);
    mem.FillSolidRect(0, 0, 20, 10, RGB(255, 255, 255));
    // The first colour paints the top and left edges, the second the bottom and right ones, so
    // pixel (0,0) is red and (19,9) blue.
    mem.Draw3dRect(0, 0, 20, 10, RGB(255, 0, 0), RGB(0, 0, 255));
    CPen pen(PS_SOLID, 1, RGB(0, 128, 0));
    CPen* oldPen = mem.SelectObject(&pen);
    mem.MoveTo(2, 5);
    // LineTo leaves out its end point: the pixels from x 2 to 9 turn green in row 5, and row 3
    // stays white.
    mem.LineTo(10, 5);
    // The pen must leave the DC before it is deleted, and it is destroyed before mem because it
    // was declared later. The same holds for the bitmap further down.
    mem.SelectObject(oldPen);
    EXPECT_EQ(RGB(255, 0, 0), mem.GetPixel(0, 0));
    EXPECT_EQ(RGB(0, 0, 255), mem.GetPixel(19, 9));
    EXPECT_EQ(RGB(0, 128, 0), mem.GetPixel(5, 5));
    EXPECT_EQ(RGB(255, 255, 255), mem.GetPixel(5, 3));
    EXPECT_EQ(old, CBitmap::FromHandle((HBITMAP)old->m_hObject)); // the same lasting wrapper
    mem.SelectObject(old);
    CRgn rgn;
    ASSERT_TRUE(rgn.CreateRoundRectRgn(0, 0, 50, 50, 25, 25));
    EXPECT_TRUE(rgn.PtInRegion(25, 25));
    // The corner lies outside the rounding ellipse, 25 wide and 25 high, and so outside the
    // region.
    EXPECT_FALSE(rgn.PtInRegion(0, 0));
}

namespace {
// A modal dialog that asks for 10,000 window wrappers at its start and
// reads the thread's temporary map once its loop has been idle.
class CIdleDialog : public CDialog
{
public:
    CIdleDialog() : CDialog(IDD_TEST) {}
    INT_PTR m_atStart = -1, m_afterIdle = -1;
    BOOL m_sameWrapper = FALSE;

    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        HWND button = ::GetDlgItem(m_hWnd, IDC_BUTTON);
        CWnd* first = CWnd::FromHandle(button);
        // Makes 9,999 wrappers, which with the button's gives the 10,000 the test expects. Steps
        // of 16 keep the values distinct.
        for (UINT_PTR i = 1; i < 10000; ++i)
            CWnd::FromHandle((HWND)(0x40000000 + i * 16)); // handle values without windows count alike
        m_sameWrapper = CWnd::FromHandle(button) == first;
        m_atStart = AfxGetTempWndCount();
        // The count cannot be read here, as the loop has not been idle yet; the timer brings
        // control back later.
        SetTimer(1, 200, nullptr);
        return TRUE;
    }
    int m_nTicks = 0;
    afx_msg void OnTimer(UINT_PTR)
    {
        // A tick comes from the queue like any message; the loop is idle
        // before one of the next ticks (a loaded machine may keep it busy
        // past the first).
        m_afterIdle = AfxGetTempWndCount();
        // Ends at once when the map is empty. Otherwise it waits for up to 25 ticks of 200 ms,
        // about five seconds, and then reports the count it found, so a failure cannot hang the
        // test.
        if (m_afterIdle != 0 && ++m_nTicks < 25)
            return;
        KillTimer(1);
        EndDialog(3);
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CIdleDialog, CDialog)
    ON_WM_TIMER()
END_MESSAGE_MAP()
} // namespace

// Temporary wrappers belong to the thread that asked for them and are
// freed when its message loop is idle; another thread's stay.
TEST(AfxWnd, TemporaryWrappersAreFreedAtTheThreadsIdleTime)
{
    HWND desktop = ::GetDesktopWindow();
    // This thread runs no message loop during the test, so its wrapper stays valid until
    // AfxUnlockTempMaps below.
    CWnd* mine = CWnd::FromHandle(desktop);
    INT_PTR before = AfxGetTempWndCount();
    INT_PTR atStart = -1, afterIdle = -1, leftOver = -1;
    BOOL same = FALSE;
    INT_PTR result = 0;
    // The dialog is created and pumped on the worker, so the idle step works on that thread's map.
    // The results are captured by reference and read only after the join.
    std::thread worker([&] {
        CIdleDialog dlg;
        result = dlg.DoModal();
        atStart = dlg.m_atStart;
        afterIdle = dlg.m_afterIdle;
        same = dlg.m_sameWrapper;
        leftOver = AfxGetTempWndCount();
    });
    worker.join();
    EXPECT_EQ(3, result);
    EXPECT_EQ(10000, atStart);
    EXPECT_TRUE(same); // until the idle time one handle keeps its wrapper
    EXPECT_EQ(0, afterIdle);
    // At most one wrapper may remain, as closing the dialog can ask for one after the last idle
    // time.
    EXPECT_GE(1, leftOver);
    EXPECT_EQ(before, AfxGetTempWndCount());
    EXPECT_EQ(mine, CWnd::FromHandle(desktop));
    // Frees this thread's wrappers, so mine must not be used from here on.
    AfxUnlockTempMaps();
    EXPECT_EQ(0, AfxGetTempWndCount());
}

// A std::thread that asked for temporary wrappers and ended without a message
// loop gives them back when it ends; threads that end one after the other
// and side by side leave the heap sound (the heap-checked run of this suite
// has Wine check every block), and the asking thread's own wrappers stay.
TEST(AfxWndThreadEnd, WrappersOfAnEndedStdThreadAreGivenBack)
{
    HWND desktop = ::GetDesktopWindow();
    CWnd* mine = CWnd::FromHandle(desktop);
    INT_PTR before = AfxGetTempWndCount();
    for (int round = 0; round < 4; ++round) {
        std::vector<std::thread> workers;
        // Sized before the threads start, so each thread writes only its own slot and nothing is
        // reallocated under them.
        std::vector<INT_PTR> counts(8, -1);
        std::vector<CWnd*> theirs(8, nullptr);
        for (int i = 0; i < 8; ++i)
            workers.emplace_back([&, i] {
                // Kept only to compare addresses; the wrapper is gone once its thread has ended
                // and must not be dereferenced.
                theirs[i] = CWnd::FromHandle(desktop);
                for (UINT_PTR h = 1; h <= 200; ++h)
                    CWnd::FromHandle((HWND)(0x50000000 + h * 16 + i));
                counts[i] = AfxGetTempWndCount();
            });
        for (auto& w : workers)
            w.join();
        for (int i = 0; i < 8; ++i) {
            // 200 made-up handles plus the desktop's. Adding i, which stays below the step of 16,
            // gives every thread its own values.
            EXPECT_EQ(201, counts[i]) << "thread " << i;
            EXPECT_NE(mine, theirs[i]) << "a wrapper of another thread";
        }
    }
    // A thread that never asked has nothing to give back.
    std::thread([] { EXPECT_EQ(0, AfxGetTempWndCount()); }).join();
    EXPECT_EQ(before, AfxGetTempWndCount());
    EXPECT_EQ(mine, CWnd::FromHandle(desktop));
    // Checks the whole process heap, where damage from a wrapper freed twice could show up.
    EXPECT_TRUE(::HeapValidate(::GetProcessHeap(), 0, nullptr));
}
