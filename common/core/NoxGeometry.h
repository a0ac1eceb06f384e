// Small value types in pixels: size, point, integer range and rectangle.
// Implemented here in the header, so the program compiles the same members
// into itself. Screen convention: y grows downwards.
#pragma once
#include "NoxString.h"

// A width and height pair, used by CNoxRect for its extent. Nothing checks the values, so negative
// sizes are kept and calculated with like others.
class CNoxSize : public CNoxObject
{
public:
    int cx;
    int cy;

    CNoxSize(int cx_ = 0, int cy_ = 0) : cx(cx_), cy(cy_) {}
    // Only the two numbers are taken over; the base object is constructed anew.
    CNoxSize(const CNoxSize& o) : CNoxObject(), cx(o.cx), cy(o.cy) {}

    CNoxString ToString() override { return CNoxString::FormatDirect("CNoxSize: cx = %d; cy = %d", cx, cy); }
    CNoxString GetClass() override { return CNoxString("CNoxSize"); }

    void Set(int a, int b) { cx = a; cy = b; }
    // Both values must be 0. A size of 0 x 5 covers no area but is not empty here.
    bool IsEmpty() const { return cx == 0 && cy == 0; }
    // The shift rounds down and not towards zero: 5 gives 2, while -5 gives -3.
    CNoxSize HalfSize() const { return CNoxSize(cx >> 1, cy >> 1); }
    void Swap() { int t = cx; cx = cy; cy = t; }
    void Reset() { cx = cy = 0; }
    CNoxSize& operator+=(const CNoxSize& o) { cx += o.cx; cy += o.cy; return *this; }
    CNoxSize& operator-=(const CNoxSize& o) { cx -= o.cx; cy -= o.cy; return *this; }
    CNoxSize& operator=(const CNoxSize& o) { cx = o.cx; cy = o.cy; return *this; }
    bool operator==(const CNoxSize& o) const { return cx == o.cx && cy == o.cy; }
    bool operator!=(const CNoxSize& o) const { return !(*this == o); }
};

// A position with the same arithmetic as CNoxSize, but a separate type, because CNoxRect moves by
// a point and resizes by a size.
class CNoxPoint : public CNoxObject
{
public:
    int x;
    int y;

    CNoxPoint(int x_ = 0, int y_ = 0) : x(x_), y(y_) {}
    CNoxPoint(const CNoxPoint& o) : CNoxObject(), x(o.x), y(o.y) {}

    CNoxString ToString() override { return CNoxString::FormatDirect("CNoxPoint: x = %d; y = %d", x, y); }
    CNoxString GetClass() override { return CNoxString("CNoxPoint"); }

    void Set(int a, int b) { x = a; y = b; }
    // The origin is a real position yet counts as empty, so this cannot tell a default point from
    // one set to 0, 0.
    bool IsEmpty() const { return x == 0 && y == 0; }
    CNoxPoint HalfSize() const { return CNoxPoint(x >> 1, y >> 1); }
    void Swap() { int t = x; x = y; y = t; }
    void Reset() { x = y = 0; }
    CNoxPoint& operator+=(const CNoxPoint& o) { x += o.x; y += o.y; return *this; }
    CNoxPoint& operator-=(const CNoxPoint& o) { x -= o.x; y -= o.y; return *this; }
    CNoxPoint& operator=(const CNoxPoint& o) { x = o.x; y = o.y; return *this; }
    bool operator==(const CNoxPoint& o) const { return x == o.x && y == o.y; }
    bool operator!=(const CNoxPoint& o) const { return !(*this == o); }

    // Mouse cursor, screen coordinates.
    void FromCursorPos()
    {
        // Zeroed first, so the point becomes 0, 0 if the cursor position cannot be read.
        POINT p = {0, 0};
        ::GetCursorPos(&p);
        x = p.x;
        y = p.y;
    }
    static CNoxPoint GetCursorPos()
    {
        CNoxPoint p;
        p.FromCursorPos();
        return p;
    }
    // Const because it moves the system's mouse cursor and not this point.
    void SetCursorToPoint() const { ::SetCursorPos(x, y); }
};

// A closed interval: both Low and High belong to it. The bounds are not ordered on assignment, so
// Low may be greater than High.
class CNoxRange : public CNoxObject
{
public:
    int Low;
    int High;

    CNoxRange(int low = 0, int high = 0) : Low(low), High(high) {}
    CNoxRange(const CNoxRange& o) : CNoxObject(), Low(o.Low), High(o.High) {}

    CNoxString ToString() override { return CNoxString::FormatDirect("CNoxRange: Low = %d; High = %d", Low, High); }
    CNoxString GetClass() override { return CNoxString("CNoxRange"); }

    void Set(int low, int high) { Low = low; High = high; }
    // An inverted range such as 10 to 5 contains no value at all.
    bool IsInRange(int v) const { return Low <= v && v <= High; }
    // The lower bound is tested first, so an inverted range yields Low.
    int Range(int v) const { return v < Low ? Low : (v > High ? High : v); }
    // The distance between the bounds, not the number of values: 3 to 7 gives 4, although five
    // integers lie in range.
    int GetRange() const { return High - Low; }
    // 0 to 0 stands for "not set", so a range holding just the value 0 cannot be expressed as set.
    bool IsSet() const { return Low != 0 || High != 0; }
    void Reset() { Low = High = 0; }
    CNoxRange& operator=(const CNoxRange& o) { Low = o.Low; High = o.High; return *this; }
    bool operator==(const CNoxRange& o) const { return Low == o.Low && High == o.High; }
    bool operator!=(const CNoxRange& o) const { return !(*this == o); }
};

// A rectangle held as four edges, with the extent always derived as right - left and bottom - top.
// No member orders the edges, so width and height can become negative. PointInRect includes all
// four edges, so a rectangle from 0 to 10 has width 10 but accepts eleven x positions.
class CNoxRect : public CNoxObject
{
public:
    // Stored left, right, top, bottom; constructor and SetRect take
    // left, top, right, bottom.
    int left;
    int right;
    int top;
    int bottom;

    // The initializers follow the order of the fields, not that of the parameters. CNoxRect(1, 2,
    // 11, 22) has left 1, right 11, top 2, bottom 22.
    CNoxRect(int l = 0, int t = 0, int r = 0, int b = 0) : left(l), right(r), top(t), bottom(b) {}
    CNoxRect(const CNoxRect& o) : CNoxObject(), left(o.left), right(o.right), top(o.top), bottom(o.bottom) {}

    CNoxString ToString() override
    {
        return CNoxString::FormatDirect("CNoxRect: TopLeft(%d; %d) - BottomRight(%d; %d) Extent: %d x %d",
                                        left, top, right, bottom, right - left, bottom - top);
    }
    CNoxString GetClass() override { return CNoxString("CNoxRect"); }

    void SetRect(const CNoxRect& o) { *this = o; }
    void SetRect(int l, int t, int r, int b) { left = l; top = t; right = r; bottom = b; }
    void SetRect(const CNoxPoint& topLeft, const CNoxSize& size)
    {
        left = topLeft.x;
        top = topLeft.y;
        right = topLeft.x + size.cx;
        bottom = topLeft.y + size.cy;
    }
    void Reset() { left = right = top = bottom = 0; }

    CNoxPoint TopLeft() const { return CNoxPoint(left, top); }
    CNoxPoint TopRight() const { return CNoxPoint(right, top); }
    CNoxPoint BottomLeft() const { return CNoxPoint(left, bottom); }
    CNoxPoint BottomRight() const { return CNoxPoint(right, bottom); }
    // Adds half the extent to the near edge, which avoids the overflow that left + right could
    // cause with large coordinates. 10 to 15 gives 12.
    CNoxPoint Center() const { return CNoxPoint(left + ((right - left) >> 1), top + ((bottom - top) >> 1)); }
    CNoxSize Size() const { return CNoxSize(right - left, bottom - top); }
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }

    void Move(int dx, int dy) { left += dx; right += dx; top += dy; bottom += dy; }
    void Move(const CNoxPoint& d) { Move(d.x, d.y); }
    // Expressed as a move, so the extent is kept: with edges 10 and 30, SetPos to x = 25 moves by
    // 15 and gives 25 and 45.
    void SetPos(int x, int y) { Move(x - left, y - top); }
    void SetPos(const CNoxPoint& p) { SetPos(p.x, p.y); }
    // The top left corner stays fixed; only right and bottom change.
    void Resize(int cx, int cy) { right = left + cx; bottom = top + cy; }
    void Resize(const CNoxSize& s) { Resize(s.cx, s.cy); }
    void SetSize(int cx, int cy) { Resize(cx, cy); }
    void SetSize(const CNoxSize& s) { Resize(s); }
    void Inflate(int n) { Inflate(n, n, n, n); }
    // Each amount pushes its own edge outwards, so Inflate(2) widens the rectangle by 4. Negative
    // amounts pull inwards without a stop: Deflate(3) on a width of 4 leaves -2.
    void Inflate(int l, int t, int r, int b) { left -= l; top -= t; right += r; bottom += b; }
    void Deflate(int n) { Inflate(-n); }
    void Deflate(int l, int t, int r, int b) { Inflate(-l, -t, -r, -b); }

    // All four edges count as inside.
    bool PointInRect(const CNoxPoint& p) const { return left <= p.x && p.x <= right && top <= p.y && p.y <= bottom; }
    // Only a single point is empty.
    bool IsEmpty() const { return left == right && top == bottom; }

    // The window's outer rectangle in screen coordinates, or with client set
    // the same rectangle relative to the window's own client area.
    void FromWindow(HWND window, bool client)
    {
        // A null window means the desktop.
        if (!window)
            window = ::GetDesktopWindow();
        // Zeroed so that a failed GetWindowRect leaves zeros and not random edges.
        RECT r = {0, 0, 0, 0};
        ::GetWindowRect(window, &r);
        if (!client) {
            SetRect(r.left, r.top, r.right, r.bottom);
            return;
        }
        // Only the top left corner is converted and the extent is added back. For a window with
        // frame and caption the result usually starts at negative coordinates, since 0, 0 is the
        // corner of the client area inside the frame.
        POINT tl = {r.left, r.top};
        ::ScreenToClient(window, &tl);
        SetRect(tl.x, tl.y, tl.x + (r.right - r.left), tl.y + (r.bottom - r.top));
    }

    // Adds edge to edge. This is neither a union of the two rectangles nor a move, unless all four
    // values of o describe one.
    CNoxRect& operator+=(const CNoxRect& o) { left += o.left; right += o.right; top += o.top; bottom += o.bottom; return *this; }
    CNoxRect& operator-=(const CNoxRect& o) { left -= o.left; right -= o.right; top -= o.top; bottom -= o.bottom; return *this; }
    CNoxRect& operator=(const CNoxRect& o) { left = o.left; right = o.right; top = o.top; bottom = o.bottom; return *this; }
    bool operator==(const CNoxRect& o) const { return left == o.left && right == o.right && top == o.top && bottom == o.bottom; }
    bool operator!=(const CNoxRect& o) const { return !(*this == o); }
    // A point shifts the rectangle and keeps its extent, in contrast to the size overloads below.
    CNoxRect& operator+=(const CNoxPoint& p) { Move(p.x, p.y); return *this; }
    CNoxRect& operator-=(const CNoxPoint& p) { Move(-p.x, -p.y); return *this; }
    // Sets the extent (not a move).
    CNoxRect& operator+=(const CNoxSize& s) { right = left + s.cx; bottom = top + s.cy; return *this; }
    CNoxRect& operator-=(const CNoxSize& s) { right = left - s.cx; bottom = top - s.cy; return *this; }
};
