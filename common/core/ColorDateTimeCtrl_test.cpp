/*
 * Checks the painted control pixel by pixel. The derived class opens up the protected render and
 * sends key and mouse messages straight to PreTranslateMessage, so no message loop is needed. The
 * fixture builds a visible parent and child with a fixed format, date and colours. A test paints
 * into a memory bitmap first, which also makes the control record its field rectangles, then
 * compares those rectangles, the pixel counts inside them and the selected field.
 */
#include "CmnPch.h"
#include "ColorDateTimeCtrl.h"
#include <gtest/gtest.h>

namespace {

// Counts go by exact colour, and smoothed glyph edges may match neither, so the tests ask for
// minimum counts of text and background pixels.
const COLORREF kText = RGB(0xF0, 0xF0, 0x20);
const COLORREF kBack = RGB(0x20, 0x30, 0x60);

class CExposedDateTime : public CColorDateTimeCtrl
{
public:
    // The control as it paints itself, into a memory bitmap of its size.
    struct Picture
    {
        CDC dc;
        CBitmap bitmap;
        CBitmap* old = nullptr;
        // The bitmap must be deselected before it is deleted. This body runs ahead of the member
        // destructors, and dc, declared first, is destroyed last.
        ~Picture()
        {
            if (old)
                dc.SelectObject(old);
        }
        // Pixels of the colour inside the rectangle.
        int Count(const CRect& r, COLORREF c)
        {
            int n = 0;
            for (int y = r.top; y < r.bottom; y++)
                for (int x = r.left; x < r.right; x++)
                    n += dc.GetPixel(x, y) == c;
            return n;
        }
    };
    void Paint(Picture& p)
    {
        CClientDC screen(this);
        CRect client;
        GetClientRect(&client);
        p.dc.CreateCompatibleDC(&screen);
        // Made from the screen DC: a fresh memory DC holds a monochrome bitmap, and one compatible
        // with it would have no colours.
        p.bitmap.CreateCompatibleBitmap(&screen, client.Width(), client.Height());
        p.old = p.dc.SelectObject(&p.bitmap);
        I_Render(&p.dc);
    }
    bool Key(UINT key)
    {
        MSG msg = {GetSafeHwnd(), WM_KEYDOWN, key, 1};
        return PreTranslateMessage(&msg) != FALSE;
    }
    void Press(CPoint p)
    {
        MSG msg = {GetSafeHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y)};
        PreTranslateMessage(&msg);
    }
};

class ColorDateTimeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Parent.CreateEx(0, nullptr, L"Datum", WS_POPUP | WS_VISIBLE, CRect(600, 40, 900, 140), nullptr,
                                      0));
        ASSERT_TRUE(m_Ctrl.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | DTS_SHORTDATEFORMAT, CRect(10, 10, 210, 40),
                                  &m_Parent, 300));
        // A fixed format keeps the text, and with it the number of fields, independent of the
        // user's locale.
        m_Ctrl.SetFormat(L"dd.MM.yyyy");
        m_Ctrl.SetTime(COleDateTime(2024, 12, 24, 0, 0, 0));
        m_Ctrl.SetTextColor(kText);
        m_Ctrl.SetBkColor(kBack);
    }
    void TearDown() override
    {
        m_Ctrl.DestroyWindow();
        m_Parent.DestroyWindow();
    }
    CWnd m_Parent;
    CExposedDateTime m_Ctrl;
};

} // namespace

TEST_F(ColorDateTimeTest, TheDateHasThreeFieldsInOrder)
{
    CString text;
    m_Ctrl.GetWindowText(text);
    EXPECT_EQ(CString(L"24.12.2024"), text);
    CExposedDateTime::Picture p;
    m_Ctrl.Paint(p);
    for (int i = 0; i < 3; i++) {
        CRect r = m_Ctrl.GetFieldRect(i);
        EXPECT_GT(r.Width(), 0) << "field " << i;
        EXPECT_EQ(2, r.top);
        EXPECT_GT(r.Height(), 6);
        if (i > 0) {
            EXPECT_GT(r.left, m_Ctrl.GetFieldRect(i - 1).right) << "a dot lies between";
        }
    }
    EXPECT_EQ(2, m_Ctrl.GetFieldRect(0).left);
    for (int i = 3; i < CColorDateTimeCtrl::MAX_FIELDS; i++)
        EXPECT_TRUE(m_Ctrl.GetFieldRect(i).IsRectEmpty()) << "field " << i;
    // The year is twice as wide as the day.
    EXPECT_NEAR(m_Ctrl.GetFieldRect(2).Width(), 2 * m_Ctrl.GetFieldRect(0).Width(), 2);
    // Without the focus nothing is highlighted: the text on the background.
    EXPECT_EQ(-1, m_Ctrl.GetSelectedField());
    for (int i = 0; i < 3; i++) {
        CRect r = m_Ctrl.GetFieldRect(i);
        EXPECT_EQ(0, p.Count(r, ::GetSysColor(COLOR_HIGHLIGHT)));
        EXPECT_GT(p.Count(r, kText), 4);
        EXPECT_GT(p.Count(r, kBack), r.Width() * r.Height() / 3);
    }
    // The drop-down mark at the right edge: the calendar's frame is black.
    CRect client;
    m_Ctrl.GetClientRect(&client);
    // These offsets mirror I_Render: the frame covers columns w - 35 to w - 20 and the triangle
    // starts at w - 18, so column w - 19 stays background.
    EXPECT_EQ(0u, p.dc.GetPixel(client.Width() - 35, client.Height() / 2 - 8));
    EXPECT_EQ(0u, p.dc.GetPixel(client.Width() - 18, client.Height() / 2 - 4)) << "the triangle's top row";
    EXPECT_EQ(kBack, p.dc.GetPixel(client.Width() - 19, client.Height() / 2 - 4));
}

TEST_F(ColorDateTimeTest, RightFromTheYearSelectsTheDay)
{
    {
        // OnSetFocus and Press pick fields from the recorded rectangles, so one paint has to come
        // first.
        CExposedDateTime::Picture p;
        m_Ctrl.Paint(p);
    }
    m_Ctrl.SetFocus();
    ASSERT_EQ(m_Ctrl.GetSafeHwnd(), ::GetFocus());
    CRect year = m_Ctrl.GetFieldRect(2);
    m_Ctrl.Press(year.CenterPoint());
    EXPECT_EQ(2, m_Ctrl.GetSelectedField());

    // Starts from field 2. The first and the last Right wrap from 2 to 0, and the third Left wraps
    // from 0 to 2.
    struct
    {
        UINT key;
        int selected;
    } steps[] = {{VK_RIGHT, 0}, {VK_RIGHT, 1}, {VK_RIGHT, 2}, {VK_LEFT, 1}, {VK_LEFT, 0}, {VK_LEFT, 2}, {VK_RIGHT, 0}};
    for (const auto& s : steps) {
        EXPECT_FALSE(m_Ctrl.Key(s.key)) << "the control still sees the key";
        EXPECT_EQ(s.selected, m_Ctrl.GetSelectedField()) << "after key " << s.key;
        CExposedDateTime::Picture p;
        m_Ctrl.Paint(p);
        // The selected field in the highlight colours, the others in the control's.
        for (int i = 0; i < 3; i++) {
            CRect r = m_Ctrl.GetFieldRect(i);
            int area = r.Width() * r.Height();
            if (i == s.selected) {
                EXPECT_GT(p.Count(r, ::GetSysColor(COLOR_HIGHLIGHT)), area / 3) << "field " << i;
                EXPECT_GT(p.Count(r, ::GetSysColor(COLOR_HIGHLIGHTTEXT)), 4) << "field " << i;
                // The highlight fills the field's whole rectangle before the text is drawn again,
                // so no background pixel may remain.
                EXPECT_EQ(0, p.Count(r, kBack)) << "field " << i;
            } else {
                EXPECT_EQ(0, p.Count(r, ::GetSysColor(COLOR_HIGHLIGHT))) << "field " << i;
                EXPECT_GT(p.Count(r, kBack), area / 3) << "field " << i;
                EXPECT_GT(p.Count(r, kText), 4) << "field " << i;
            }
        }
    }
    // A click beside the fields selects none; losing the focus as well.
    m_Ctrl.Press(CPoint(m_Ctrl.GetFieldRect(2).right + 20, 5));
    EXPECT_EQ(-1, m_Ctrl.GetSelectedField());
    // Selects a field again, so that the focus loss below has something to clear.
    m_Ctrl.Press(m_Ctrl.GetFieldRect(1).CenterPoint());
    EXPECT_EQ(1, m_Ctrl.GetSelectedField());
    // SetFocus delivers WM_KILLFOCUS before it returns, so the result can be read at once.
    m_Parent.SetFocus();
    EXPECT_EQ(-1, m_Ctrl.GetSelectedField());
    // Without the focus the keys leave the fields alone.
    m_Ctrl.Key(VK_RIGHT);
    EXPECT_EQ(-1, m_Ctrl.GetSelectedField());
}
