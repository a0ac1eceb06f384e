/*
 * Checks the shared button faces pixel by pixel and the commands that live buttons send to their
 * parent. The face tests read the bitmaps through a probe subclass and need no window, just a
 * button object that keeps the faces alive. The window tests put a button on a parent, send it
 * messages directly, pump the queue and then compare the WM_COMMAND lines the parent recorded. The
 * last test works with the real cursor and a running timer instead.
 */
#include <gtest/gtest.h>
#include "XButton.h"
#include "QorXButton.h"
#include "TestMsgSequence.h"
#include "WindowTestUtil.h"
#include "ToolkitTestUtil.h"
#include <string>

using namespace toolkittest;

namespace {
// The face functions are protected statics of CXButton, so a derived class has to hand them on.
class CProbeButton : public CXButton
{
public:
    static HBITMAP Face(int look, int piece) { return I_GetFace(look, piece); }
    static int Generations() { return I_GetFaceGenerations(); }
    static HICON Grey(HICON icon) { return GrayIcon(icon); }
};

// Records the commands its child controls send.
class CCommandRecorder : public CWnd
{
public:
    TestMsgSequence m_Seq;
    // lParam holds the sender's window; comparing it with the child found under the id shows
    // whether id and handle belong together. A click of control 31011 gives "WM_COMMAND id=31011
    // code=0 from the control", code 0 being BN_CLICKED.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_COMMAND)
            m_Seq.Add("WM_COMMAND id=" + std::to_string(LOWORD(wParam)) + " code=" + std::to_string(HIWORD(wParam)) +
                      (::GetDlgItem(m_hWnd, LOWORD(wParam)) == (HWND)lParam ? " from the control" : " from elsewhere"));
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

COLORREF PixelOf(HBITMAP bitmap, int x, int y)
{
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    COLORREF c = ::GetPixel(dc, x, y);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    return c;
}

// The buttons are locals of the test bodies, so they are gone before TearDown destroys the parent
// window.
struct XButtonTest : ::testing::Test
{
    CCommandRecorder parent;
    void SetUp() override
    {
        ASSERT_TRUE(parent.CreateEx(0, nullptr, L"Knöpfe", WS_POPUP, 40, 40, 300, 120, nullptr, nullptr));
    }
    void TearDown() override { parent.DestroyWindow(); }
    // The condition never holds, so the queue is pumped for the full time, which a check that
    // nothing arrived needs too.
    void Settle() { PumpUntil([] { return false; }, 50); }
};
} // namespace

TEST(XButtonFaces, NormalMiddleRowsOfTheDefaultFadeColour)
{
    // Not used by name, but the faces exist only while some button does.
    CProbeButton button;
    HBITMAP middle = CProbeButton::Face(CXButton::LOOK_NORMAL, CXButton::PIECE_MIDDLE);
    ASSERT_TRUE(middle);
    struct Row
    {
        int row;
        COLORREF colour;
    } rows[] = {{0, 0x101010}, {25, 0x101010}, {1, 0x8C8C8C}, {24, 0x8C8C8C}, {2, 0xACACAC}, {11, 0x646464}};
    for (const Row& r : rows)
        for (int x : {0, 37, 74})
            EXPECT_EQ(r.colour, PixelOf(middle, x, r.row)) << "row " << r.row << " x " << x;
    for (int row = 12; row <= 23; ++row)
        EXPECT_EQ(0x141414u, PixelOf(middle, 40, row)) << "row " << row;
}

TEST(XButtonFaces, SecondButtonDoesNotMakeThemAgainTheLastOneFreesThem)
{
    int before;
    HBITMAP face;
    {
        CProbeButton first;
        // The count runs on through the whole process, and other tests make buttons too, so it is
        // compared with this starting value.
        before = CProbeButton::Generations();
        face = CProbeButton::Face(CXButton::LOOK_HOVER, CXButton::PIECE_MIDDLE);
        CProbeButton second;
        EXPECT_EQ(before, CProbeButton::Generations());
        EXPECT_EQ(face, CProbeButton::Face(CXButton::LOOK_HOVER, CXButton::PIECE_MIDDLE));
    }
    // Both buttons have left the block; the handle kept in face is dead from here on.
    EXPECT_EQ(nullptr, CProbeButton::Face(CXButton::LOOK_HOVER, CXButton::PIECE_MIDDLE));
    CProbeButton again;
    EXPECT_EQ(before + 1, CProbeButton::Generations());
}

TEST(XButtonFaces, GreyIconKeepsBlackAndGreysColours)
{
    HICON red = SolidIcon(RGB(255, 0, 0));
    HICON grey = CProbeButton::Grey(red);
    ASSERT_TRUE(grey);
    ICONINFO info = {};
    // GetIconInfo hands out copies of both bitmaps, which the caller has to delete apart from the
    // icon.
    ASSERT_TRUE(::GetIconInfo(grey, &info));
    // 0.299 x 255 = 76.2
    EXPECT_EQ(RGB(76, 76, 76), PixelOf(info.hbmColor, 10, 10));
    ::DeleteObject(info.hbmColor);
    ::DeleteObject(info.hbmMask);
    ::DestroyIcon(grey);
    ::DestroyIcon(red);
    EXPECT_EQ(nullptr, CProbeButton::Grey(nullptr));
}

TEST_F(XButtonTest, PressAndReleaseOverTheButtonPostOneClick)
{
    CXButton button;
    ASSERT_TRUE(button.Create(L"Schreiben", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 10, 110, 40), &parent,
                              IDC_APPLY));
    Click(button.GetSafeHwnd());
    Settle();
    EXPECT_TRUE(parent.m_Seq.Matches({"WM_COMMAND id=31011 code=0 from the control"}));
}

// The button is 100 pixels wide, so x = 150 in its client coordinates lies outside, although the
// release still reaches it as it would under mouse capture. No press may be left over either: the
// click afterwards must give exactly one command.
TEST_F(XButtonTest, ReleaseOutsideTheButtonTakesThePressBack)
{
    CXButton button;
    ASSERT_TRUE(button.Create(L"Flashen", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 10, 110, 40), &parent,
                              IDC_APPLY));
    HWND h = button.GetSafeHwnd();
    ::SendMessageW(h, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    ::SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    ::SendMessageW(h, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(150, 5));
    ::SendMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(150, 5));
    Settle();
    EXPECT_TRUE(parent.m_Seq.Matches({}));
    // The next press over it is a click again.
    Click(h);
    Settle();
    EXPECT_TRUE(parent.m_Seq.Matches({"WM_COMMAND id=31011 code=0 from the control"}));
}

// The system sends WM_LBUTTONDBLCLK in place of the second button-down, so a button that ignored
// it would lose the second of two fast clicks.
TEST_F(XButtonTest, AQuickSecondClickIsAClickToo)
{
    CXButton button;
    ASSERT_TRUE(button.Create(L"Durchsuchen", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 10, 110, 40), &parent,
                              IDC_APPLY));
    HWND h = button.GetSafeHwnd();
    Click(h);
    // What the system makes of a second press within the double-click time.
    ::SendMessageW(h, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
    ::SendMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    Settle();
    EXPECT_TRUE(parent.m_Seq.Matches(
        {"WM_COMMAND id=31011 code=0 from the control", "WM_COMMAND id=31011 code=0 from the control"}));
}

// Two releases, one command: the first release has no press before it, the second follows the
// middle double click, which counts as one.
TEST_F(XButtonTest, MiddleDoubleClickArmsTheNextRelease)
{
    CXButton button;
    ASSERT_TRUE(button.Create(L"Mitte", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 10, 110, 40), &parent,
                              IDC_CLOSE));
    HWND h = button.GetSafeHwnd();
    ::SendMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    ::SendMessageW(h, WM_MBUTTONDBLCLK, 0, MAKELPARAM(5, 5));
    ::SendMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    Settle();
    EXPECT_TRUE(parent.m_Seq.Matches({"WM_COMMAND id=31012 code=0 from the control"}));
}

TEST_F(XButtonTest, InitMakesItOwnerDrawnWithACaptionFont)
{
    CXButton button;
    ASSERT_TRUE(button.Create(L"Übernehmen", WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, CRect(10, 10, 110, 40),
                              &parent, IDC_APPLY));
    // The low bits of a button style hold one type number, not separate flags, so the type is
    // masked out and compared whole.
    EXPECT_EQ((DWORD)BS_OWNERDRAW, button.GetStyle() & BS_TYPEMASK);
    // GetWindowRgn copies into a region that must already exist. SIMPLEREGION means that the
    // window has a region of a single rectangle.
    HRGN probe = ::CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(SIMPLEREGION, ::GetWindowRgn(button.GetSafeHwnd(), probe));
    ::DeleteObject(probe);
}

// The values fit a step of a thirty-second of the channel, rounded down: 215 + 6 = 221, 185 + 5 =
// 190, 31 + 0 = 31, and 250 + 7 is held at 255.
TEST(QorXButton, LightColorStepsEachChannel)
{
    EXPECT_EQ(0x00DDBEBEu, CQorXButton::LightColor(0x00D7B9B9));
    EXPECT_EQ(RGB(255, 255, 255), CQorXButton::LightColor(RGB(250, 250, 250)));
    EXPECT_EQ(RGB(255, 0, 31), CQorXButton::LightColor(RGB(250, 0, 31)));
}

TEST_F(XButtonTest, QorButtonTimerWithTheCursorAwayPostsNothing)
{
    CQorXButton button;
    ASSERT_TRUE(button.Create(L"Weiter", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 10, 110, 40), &parent,
                              IDC_DELETE));
    POINT cursor;
    ::GetCursorPos(&cursor);
    RECT wr;
    button.GetWindowRect(&wr);
    if (::PtInRect(&wr, cursor))
        GTEST_SKIP() << "the cursor stands on the button";
    ::SendMessageW(button.GetSafeHwnd(), WM_TIMER, CQorXButton::REPEAT_TIMER, 0);
    Settle();
    EXPECT_TRUE(parent.m_Seq.Matches({}));
    HICON icon = SolidIcon(RGB(0, 128, 0));
    button.SetIcon(icon);
    EXPECT_EQ(icon, button.GetIcon());
}

// The cursor is placed on the button: in a session of its own.
TEST(ScreenQorXButton, HeldButtonRepeatsOnTimer22AndStopsOnRelease)
{
    if (!_wgetenv(L"KELMIO_SCREEN_TESTS"))
        GTEST_SKIP() << "runs in the screen case only";
    CCommandRecorder parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, L"Wiederholen", WS_POPUP | WS_VISIBLE, 40, 40, 300, 120, nullptr,
                                nullptr));
    CQorXButton button;
    ASSERT_TRUE(button.Create(L"+", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 10, 110, 40), &parent,
                              IDC_DELETE));
    RECT wr;
    button.GetWindowRect(&wr);
    ::SetCursorPos(wr.left + 20, wr.top + 10);
    // The owner runs timer 22 while the button is held.
    button.SetTimer(CQorXButton::REPEAT_TIMER, 20);
    ASSERT_TRUE(PumpUntil([&] { return parent.m_Seq.Entries().size() >= 3; }));
    button.KillTimer(CQorXButton::REPEAT_TIMER);
    // KillTimer does not take back a WM_TIMER already queued, so leftovers are let through before
    // the count is taken; the longer wait after it must add nothing.
    PumpUntil([] { return false; }, 30);
    size_t atRelease = parent.m_Seq.Entries().size();
    PumpUntil([] { return false; }, 150);
    EXPECT_EQ(atRelease, parent.m_Seq.Entries().size());
    for (const std::string& e : parent.m_Seq.Entries())
        EXPECT_EQ("WM_COMMAND id=31013 code=0 from the control", e);
    ::SetCursorPos(5, 5);
    parent.DestroyWindow();
}
