#include "NoxGeometry.h"
#include <gtest/gtest.h>
#include <string>

namespace {
std::string S(CNoxString s) { return s.c_str(); }
}

TEST(NoxGeometry, TextsAndClassNames)
{
    CNoxSize s(3, 4);
    CNoxPoint p(-1, 2);
    CNoxRange r(5, 9);
    CNoxRect rc(1, 2, 3, 4);
    EXPECT_EQ("CNoxSize: cx = 3; cy = 4", S(s.ToString()));
    EXPECT_EQ("CNoxPoint: x = -1; y = 2", S(p.ToString()));
    EXPECT_EQ("CNoxRange: Low = 5; High = 9", S(r.ToString()));
    EXPECT_EQ("CNoxRect: TopLeft(1; 2) - BottomRight(3; 4) Extent: 2 x 2", S(rc.ToString()));
    EXPECT_EQ("CNoxSize", S(s.GetClass()));
    EXPECT_EQ("CNoxPoint", S(p.GetClass()));
    EXPECT_EQ("CNoxRange", S(r.GetClass()));
    EXPECT_EQ("CNoxRect", S(rc.GetClass()));
    // Through the root's virtual operations.
    CNoxObject* o = &rc;
    EXPECT_EQ("CNoxRect", S(o->GetClass()));
}

TEST(NoxGeometry, SizeAndPointMembers)
{
    CNoxSize s(-3, 7);
    EXPECT_EQ(CNoxSize(-2, 3), s.HalfSize()); // arithmetic shift
    s.Swap();
    EXPECT_EQ(CNoxSize(7, -3), s);
    s += CNoxSize(1, 1);
    EXPECT_EQ(CNoxSize(8, -2), s);
    s -= CNoxSize(8, -2);
    EXPECT_TRUE(s.IsEmpty());
    CNoxPoint p(1, 2);
    EXPECT_FALSE(p.IsEmpty());
    EXPECT_TRUE(p != CNoxPoint(2, 1));
    p.Reset();
    EXPECT_TRUE(p.IsEmpty());
    p.Set(7, -3);
    EXPECT_EQ(CNoxPoint(3, -2), p.HalfSize());
}

TEST(NoxGeometry, RangeClampsLowFirst)
{
    CNoxRange inverted(10, 5);
    EXPECT_EQ(10, inverted.Range(7));
    EXPECT_EQ(10, inverted.Range(3));
    EXPECT_EQ(5, inverted.Range(11));
    CNoxRange r(0, 10);
    EXPECT_TRUE(r.IsInRange(0));
    EXPECT_TRUE(r.IsInRange(10));
    EXPECT_FALSE(r.IsInRange(11));
    EXPECT_EQ(10, r.GetRange());
    EXPECT_FALSE(CNoxRange(0, 0).IsSet());
    EXPECT_TRUE(CNoxRange(0, 1).IsSet());
    r.Reset();
    EXPECT_FALSE(r.IsSet());
}

TEST(NoxGeometry, RectFieldsAndArgumentOrder)
{
    CNoxRect r(1, 2, 3, 4); // left, top, right, bottom
    EXPECT_EQ(1, r.left);
    EXPECT_EQ(2, r.top);
    EXPECT_EQ(3, r.right);
    EXPECT_EQ(4, r.bottom);
    EXPECT_EQ(CNoxPoint(3, 2), r.TopRight());
    EXPECT_EQ(CNoxPoint(1, 4), r.BottomLeft());
    EXPECT_EQ(CNoxSize(2, 2), r.Size());
    r.SetRect(CNoxPoint(10, 20), CNoxSize(5, 6));
    EXPECT_EQ(CNoxRect(10, 20, 15, 26), r);
}

TEST(NoxGeometry, RectEmptinessAndHitTest)
{
    EXPECT_FALSE(CNoxRect(5, 0, 5, 10).IsEmpty()); // a line is not empty
    EXPECT_TRUE(CNoxRect(5, 5, 5, 5).IsEmpty());
    CNoxRect r(0, 0, 10, 10);
    EXPECT_TRUE(r.PointInRect(CNoxPoint(10, 10)));
    EXPECT_TRUE(r.PointInRect(CNoxPoint(0, 5)));
    EXPECT_FALSE(r.PointInRect(CNoxPoint(11, 5)));
    EXPECT_FALSE(r.PointInRect(CNoxPoint(5, -1)));
}

TEST(NoxGeometry, RectMovesAndExtents)
{
    CNoxRect r(10, 10, 100, 100);
    CNoxRect a(r);
    a += CNoxSize(5, 5); // sets the extent, not a move
    EXPECT_EQ(CNoxRect(10, 10, 15, 15), a);
    CNoxRect b(r);
    b -= CNoxSize(5, 5);
    EXPECT_EQ(5, b.right);
    EXPECT_EQ(5, b.bottom);
    CNoxRect c(r);
    c += CNoxPoint(1, 2);
    EXPECT_EQ(CNoxRect(11, 12, 101, 102), c);
    c -= CNoxPoint(1, 2);
    EXPECT_EQ(r, c);
    c.SetPos(0, 0);
    EXPECT_EQ(CNoxRect(0, 0, 90, 90), c);
    c.Resize(CNoxSize(4, 3));
    EXPECT_EQ(CNoxRect(0, 0, 4, 3), c);
    c.Inflate(1);
    EXPECT_EQ(CNoxRect(-1, -1, 5, 4), c);
    c.Deflate(1);
    EXPECT_EQ(CNoxRect(0, 0, 4, 3), c);
    c.Inflate(1, 2, 3, 4);
    EXPECT_EQ(CNoxRect(-1, -2, 7, 7), c);
    c.Deflate(1, 2, 3, 4);
    EXPECT_EQ(CNoxRect(0, 0, 4, 3), c);
    CNoxRect d(1, 1, 1, 1);
    d += CNoxRect(1, 2, 3, 4);
    EXPECT_EQ(CNoxRect(2, 3, 4, 5), d);
    d -= CNoxRect(1, 2, 3, 4);
    EXPECT_EQ(CNoxRect(1, 1, 1, 1), d);
    EXPECT_EQ(CNoxPoint(2, 1), CNoxRect(0, 0, 5, 3).Center());
    EXPECT_EQ(CNoxPoint(-3, -2), CNoxRect(0, 0, -5, -3).Center());
}

TEST(NoxGeometry, RectFromWindow)
{
    CNoxRect desktop;
    desktop.FromWindow(nullptr, false);
    RECT expected;
    GetWindowRect(GetDesktopWindow(), &expected);
    EXPECT_EQ(CNoxRect(expected.left, expected.top, expected.right, expected.bottom), desktop);

    HWND w = CreateWindowExW(0, L"STATIC", L"probe", WS_OVERLAPPEDWINDOW, 100, 120, 300, 200,
                             nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(nullptr, w);
    CNoxRect screen, client;
    screen.FromWindow(w, false);
    client.FromWindow(w, true);
    EXPECT_EQ(screen.Width(), client.Width());
    EXPECT_EQ(screen.Height(), client.Height());
    POINT origin = {0, 0};
    ClientToScreen(w, &origin);
    EXPECT_EQ(screen.left - origin.x, client.left); // relative to the client area
    EXPECT_EQ(screen.top - origin.y, client.top);
    EXPECT_LE(client.left, 0);
    EXPECT_LT(client.top, 0); // the caption lies above the client area
    DestroyWindow(w);
}

TEST(NoxGeometry, CursorPosition)
{
    CNoxPoint target(40, 50);
    target.SetCursorToPoint();
    CNoxPoint now = CNoxPoint::GetCursorPos();
    EXPECT_EQ(target, now);
    CNoxPoint p;
    p.FromCursorPos();
    EXPECT_EQ(target, p);
}
