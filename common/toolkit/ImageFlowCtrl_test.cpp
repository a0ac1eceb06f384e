/*
 * Checks the bitmap view through a real child window: centring, scroll bars, clamped positions and
 * fit-to-width scaling. Each test creates the view inside the fixture's popup parent, then
 * compares its reported state with pixels that I_Render draws into a memory bitmap. Reading from
 * memory keeps other windows on the screen from changing a result. The test bitmap's red left
 * half, green right half and blue top row tell which part of the picture a pixel came from.
 */
#include <gtest/gtest.h>
#include "ImageFlowCtrl.h"
#include "TestMsgSequence.h"

namespace {

class CExposedFlow : public CImageFlowCtrl
{
public:
    CSize Displayed() const { return CSize(m_nDisplayWidth, m_nDisplayHeight); }
    double Scale() const { return m_dScale; }
    // The view as painted, into a memory device context.
    COLORREF PixelAt(int x, int y)
    {
        CClientDC screen(this);
        CRect client;
        GetClientRect(&client);
        CDC dc;
        dc.CreateCompatibleDC(&screen);
        // A new memory device context holds a 1 by 1 monochrome bitmap, so without this
        // client-sized colour bitmap there would be no pixel to read at x, y.
        CBitmap picture;
        picture.CreateCompatibleBitmap(&screen, client.Width(), client.Height());
        CBitmap* old = dc.SelectObject(&picture);
        I_Render(&dc);
        COLORREF c = dc.GetPixel(x, y);
        // GDI cannot delete a bitmap while it is selected, and picture is destroyed before dc.
        dc.SelectObject(old);
        return c;
    }
};

// A bitmap of the size, left half red, right half green, a blue top row.
void MakeBitmap(CBitmap& bitmap, int w, int h)
{
    HDC screen = ::GetDC(nullptr);
    CDC* sdc = CDC::FromHandle(screen);
    // Made compatible with the screen, not with the new memory context, which would give a
    // monochrome bitmap.
    bitmap.CreateCompatibleBitmap(sdc, w, h);
    CDC dc;
    dc.CreateCompatibleDC(sdc);
    CBitmap* old = dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, w / 2, h, RGB(255, 0, 0));
    // The right part takes the odd column: a width of 5 gives 2 red and 3 green.
    dc.FillSolidRect(w / 2, 0, w - w / 2, h, RGB(0, 255, 0));
    // Drawn last, so that it covers the top row of both halves.
    dc.FillSolidRect(0, 0, w, 1, RGB(0, 0, 255));
    dc.SelectObject(old);
    ::ReleaseDC(nullptr, screen);
}

class ImageFlowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here makes gtest skip the test body, so no test runs without a parent
        // window.
        ASSERT_TRUE(m_Parent.CreateEx(0, nullptr, L"Bild", WS_POPUP | WS_VISIBLE, CRect(50, 50, 450, 450), nullptr, 0));
    }
    void TearDown() override
    {
        // The child goes first, because destroying the parent would take the child's window with
        // it.
        m_View.DestroyWindow();
        m_Parent.DestroyWindow();
    }
    CWnd m_Parent;
    CExposedFlow m_View;
};

} // namespace

// The 40 by 20 bitmap starts at x (200 - 40) / 2 = 80 and y (100 - 20) / 2 = 40 of the client
// area.
TEST_F(ImageFlowTest, ASmallImageShowsCentredWithoutBars)
{
    CBitmap bitmap;
    MakeBitmap(bitmap, 40, 20);
    ASSERT_TRUE(m_View.Create(&m_Parent, CRect(0, 0, 200, 100), 5, WS_CHILD | WS_VISIBLE, &bitmap));
    EXPECT_EQ(0u, m_View.GetStyle() & WS_HSCROLL) << "no bar: the bitmap fits";
    EXPECT_EQ(0u, m_View.GetStyle() & WS_VSCROLL);
    CRect client;
    m_View.GetClientRect(&client);
    EXPECT_EQ(CSize(200, 100), client.Size());
    // With nothing to scroll the range is empty, so both values fall back to 0.
    m_View.SetScrollPos(30, 30);
    EXPECT_EQ(CPoint(0, 0), m_View.GetScrollPosition());
    // Centred: left half red from x 80, right half green up to x 119.
    EXPECT_EQ(0x808080u, m_View.PixelAt(79, 50));
    EXPECT_EQ(RGB(255, 0, 0), m_View.PixelAt(80, 50));
    EXPECT_EQ(RGB(0, 255, 0), m_View.PixelAt(119, 50));
    EXPECT_EQ(0x808080u, m_View.PixelAt(120, 50));
    EXPECT_EQ(RGB(0, 0, 255), m_View.PixelAt(100, 40));
    m_View.SetBkColor(RGB(1, 2, 3));
    EXPECT_EQ(RGB(1, 2, 3), m_View.PixelAt(5, 5));
}

TEST_F(ImageFlowTest, ScrollPositionsAreClampedToTheBitmap)
{
    CBitmap bitmap;
    MakeBitmap(bitmap, 600, 500);
    ASSERT_TRUE(m_View.Create(&m_Parent, CRect(0, 0, 200, 150), 5, WS_CHILD | WS_VISIBLE, &bitmap));
    CRect client;
    m_View.GetClientRect(&client);
    // A bar takes its room from the client area, so the client is smaller than the window.
    ASSERT_LT(client.Width(), 200) << "both bars shown";
    ASSERT_LT(client.Height(), 150);
    SCROLLINFO h = {sizeof(h), SIF_ALL}, v = {sizeof(v), SIF_ALL};
    ASSERT_TRUE(m_View.GetScrollInfo(SB_HORZ, &h));
    ASSERT_TRUE(m_View.GetScrollInfo(SB_VERT, &v));
    EXPECT_EQ(600, h.nMax);
    EXPECT_EQ((UINT)client.Width(), h.nPage);
    EXPECT_EQ(500, v.nMax);
    EXPECT_EQ((UINT)client.Height(), v.nPage);

    // One value below and one above the range: the first becomes 0, the second the bitmap height
    // less the visible height.
    m_View.SetScrollPos(-5, 99999);
    CPoint expected(0, 500 - client.Height());
    EXPECT_EQ(expected, m_View.GetScrollPosition());
    m_View.SetScrollPos(CPoint(99999, -5));
    EXPECT_EQ(CPoint(600 - client.Width(), 0), m_View.GetScrollPosition());
    // Asks the bar itself, so the thumb and the stored offset must agree.
    EXPECT_EQ(600 - client.Width(), m_View.CWnd::GetScrollPos(SB_HORZ));
    // The right edge of the bitmap at the right of the view.
    EXPECT_EQ(RGB(0, 255, 0), m_View.PixelAt(client.Width() - 1, 50));

    // Line, page, top and bottom steps through the bar messages.
    struct
    {
        // Each step starts where the one before ended: a line moves 10 pixels, a page one client
        // height, and steps past either end change nothing.
        UINT code;
        int y;
    } steps[] = {{SB_TOP, 0}, {SB_LINEDOWN, 10}, {SB_LINEDOWN, 20}, {SB_PAGEDOWN, 20 + client.Height()},
                 {SB_LINEUP, 10 + client.Height()}, {SB_PAGEUP, 10}, {SB_LINEUP, 0},
                 {SB_LINEUP, 0}, {SB_BOTTOM, 500 - client.Height()}, {SB_LINEDOWN, 500 - client.Height()}};
    for (const auto& s : steps) {
        m_View.SendMessage(WM_VSCROLL, MAKEWPARAM(s.code, 0), 0);
        EXPECT_EQ(s.y, m_View.GetScrollPosition().y) << "code " << s.code;
    }
    m_View.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 123), 0);
    EXPECT_EQ(123, m_View.GetScrollPosition().x);
}

// Fitting 400 pixels into 200 gives the scale 0.5 and the height 50, so the picture starts at y
// (200 - 50) / 2 = 75.
TEST_F(ImageFlowTest, FitWidthScalesToTheClientWidth)
{
    CBitmap bitmap;
    MakeBitmap(bitmap, 400, 100);
    ASSERT_TRUE(m_View.Create(&m_Parent, CRect(0, 0, 200, 200), 5, WS_CHILD | WS_VISIBLE, &bitmap));
    EXPECT_NE(0u, m_View.GetStyle() & WS_HSCROLL);
    m_View.SetFitWidth(true);
    EXPECT_EQ(0u, m_View.GetStyle() & WS_HSCROLL);
    EXPECT_DOUBLE_EQ(0.5, m_View.Scale());
    EXPECT_EQ(CSize(200, 50), m_View.Displayed());
    // Half as high, centred from y 75: red left, green right.
    EXPECT_EQ(0x808080u, m_View.PixelAt(50, 70));
    EXPECT_EQ(RGB(255, 0, 0), m_View.PixelAt(20, 100));
    EXPECT_EQ(RGB(0, 255, 0), m_View.PixelAt(180, 100));
    m_View.SetFitWidth(false);
    EXPECT_DOUBLE_EQ(1.0, m_View.Scale());
    EXPECT_EQ(CSize(400, 100), m_View.Displayed());
}
