#include <gtest/gtest.h>
#include "DrawTools.h"
#include "Clipboard.h"
#include "CoreTestUtil.h"
#include "WindowTestUtil.h"
#include <set>
#include <string>
#include <utility>

using coretest::TempDir;

namespace {

// A memory DC over the screen with a bitmap of w x h, filled with a colour.
struct MemDC
{
    CDC dc;
    CBitmap bitmap;
    CBitmap* old = nullptr;
    MemDC(int w, int h, COLORREF fill = RGB(255, 255, 255))
    {
        CDC* screen = CDC::FromHandle(::GetDC(nullptr));
        EXPECT_TRUE(dc.CreateCompatibleDC(screen));
        EXPECT_TRUE(bitmap.CreateCompatibleBitmap(screen, w, h));
        ::ReleaseDC(nullptr, screen->GetSafeHdc());
        old = dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, w, h, fill);
    }
    ~MemDC() { dc.SelectObject(old); }
    COLORREF At(int x, int y) const { return dc.GetPixel(x, y); }
};

// A screen-compatible bitmap whose pixel (x, y) is Pattern(x, y).
COLORREF Pattern(int x, int y) { return RGB((x * 16) & 0xFF, (y * 32) & 0xFF, ((x + y) * 8) & 0xFF); }

CBitmap* PatternBitmap(int w, int h)
{
    MemDC m(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            m.dc.SetPixel(x, y, Pattern(x, y));
    m.dc.SelectObject(m.old);
    m.old = nullptr;
    CBitmap* b = new CBitmap;
    b->Attach(m.bitmap.Detach());
    return b;
}

CBitmap* DrawToolsSolidBitmap(int w, int h, COLORREF color)
{
    MemDC m(w, h, color);
    m.dc.SelectObject(m.old);
    m.old = nullptr;
    CBitmap* b = new CBitmap;
    b->Attach(m.bitmap.Detach());
    return b;
}

CString DrawToolsTestdata(LPCWSTR name)
{
    CString path = CString(KELMIO_TESTDATA "/toolkit/") + name;
    path.Replace(L'/', L'\\');
    return path;
}

// The 128-byte AND and XOR masks of a cursor, as GetIconInfo gives them.
bool CursorMasks(HCURSOR cursor, std::string& andMask, std::string& xorMask)
{
    ICONINFO info = {};
    if (!::GetIconInfo(cursor, &info))
        return false;
    BITMAP bm = {};
    ::GetObjectW(info.hbmMask, sizeof(bm), &bm);
    std::string bits(256, '\0');
    bool ok = bm.bmWidth == 32 && bm.bmHeight == 64 && info.hbmColor == nullptr &&
              ::GetBitmapBits(info.hbmMask, 256, &bits[0]) == 256;
    ::DeleteObject(info.hbmMask);
    if (info.hbmColor)
        ::DeleteObject(info.hbmColor);
    andMask = bits.substr(0, 128);
    xorMask = bits.substr(128);
    return ok;
}

std::string Hex(const std::string& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string s;
    for (unsigned char c : bytes) {
        s.push_back(digits[c >> 4]);
        s.push_back(digits[c & 15]);
    }
    return s;
}

} // namespace

TEST(DrawToolsColors, StandardColoursAndNames)
{
    struct Case
    {
        int index;
        COLORREF color;
        LPCWSTR name;
    };
    const Case cases[] = {
        {0, 0x008AB502, L"Bermudablau"},      {27, 0x00995800, L"Blaubeere"},
        {28, 0x007CA201, L"Bermudablau 1"},   {56, 0x006E9001, L"Bermudablau 2"},
        {16, 0x000182FF, L"K\u00fcrbisgelb"}, {7 + 28, 0x002CA28B, L"Gr\u00fcner Apfel 1"},
        {-3, 0x008AB502, L"Bermudablau"},
    };
    for (const Case& c : cases) {
        CString name;
        EXPECT_EQ(c.color, CDrawTools::GetStdColor(c.index, &name)) << c.index;
        EXPECT_EQ(CString(c.name), name) << c.index;
        EXPECT_EQ(c.color, CDrawTools::GetStdColor(c.index)) << c.index;
    }
    // Cycle 10 and later: every channel at zero per cent or below.
    EXPECT_EQ(0u, CDrawTools::GetStdColor(280));
}

TEST(DrawToolsColors, DimAndFade)
{
    EXPECT_EQ(RGB(75, 150, 191), CDrawTools::DimColor(RGB(100, 200, 255), 0.75));
    EXPECT_EQ(RGB(200, 255, 255), CDrawTools::DimColor(RGB(100, 200, 255), 2.0));
    EXPECT_EQ(RGB(50, 100, 127), CDrawTools::DimColor(RGB(100, 200, 255), 50));
    EXPECT_EQ(RGB(150, 255, 255), CDrawTools::DimColor(RGB(100, 200, 255), 150));
    EXPECT_EQ(RGB(127, 127, 127), CDrawTools::FadeColor(RGB(0, 0, 0), RGB(255, 255, 255), 50));
    EXPECT_EQ(RGB(200, 100, 0), CDrawTools::FadeColor(RGB(200, 100, 0), RGB(0, 0, 0), 0));
}

TEST(DrawToolsShapes, GradientStripsAndEmptyRect)
{
    MemDC m(10, 4, RGB(1, 2, 3));
    // Vertical over 4 rows from black to (100, 200, 40): steps of 25, 50, 10.
    CDrawTools::DrawGradient(&m.dc, CRect(0, 0, 10, 4), true, RGB(0, 0, 0), RGB(100, 200, 40));
    const COLORREF rows[4] = {RGB(0, 0, 0), RGB(25, 50, 10), RGB(50, 100, 20), RGB(75, 150, 30)};
    for (int y = 0; y < 4; ++y)
        for (int x : {0, 9})
            EXPECT_EQ(rows[y], m.At(x, y)) << x << "," << y;
    // Horizontal over 3 columns: 255 / 3 per column, truncated.
    CDrawTools::DrawGradient(&m.dc, CRect(0, 0, 3, 4), false, RGB(0, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(RGB(0, 0, 0), m.At(0, 3));
    EXPECT_EQ(RGB(85, 0, 0), m.At(1, 3));
    EXPECT_EQ(RGB(170, 0, 0), m.At(2, 0));
    EXPECT_EQ(RGB(25, 50, 10), m.At(3, 1));
    // Height 0: nothing at all.
    MemDC e(4, 4, RGB(1, 2, 3));
    CDrawTools::DrawGradient(&e.dc, CRect(0, 2, 4, 2), true, RGB(255, 255, 255), RGB(0, 0, 0));
    for (int y = 0; y < 4; ++y)
        EXPECT_EQ(RGB(1, 2, 3), e.At(1, y));
    CDrawTools::DrawGradient(nullptr, CRect(0, 0, 4, 4), true, 0, 0);
}

TEST(DrawToolsShapes, ArrowsAreTrianglesOfBaseTwiceTheSize)
{
    struct Case
    {
        bool up;
        int baseRow, step;
    };
    // Size 4 at (20, 20): the base row of 8 pixels lies at 22 pointing up
    // (rows narrow upward) and at 18 pointing down.
    for (Case c : {Case{true, 22, -1}, Case{false, 18, 1}}) {
        MemDC m(40, 40);
        CDrawTools::DrawArrow(&m.dc, 20, 20, c.up, 4, RGB(0, 0, 0));
        std::set<std::pair<int, int>> expected;
        for (int row = 0; row < 4; ++row)
            for (int x = 16 + row; x < 24 - row; ++x)
                expected.insert({x, c.baseRow + c.step * row});
        EXPECT_EQ(20u, expected.size());
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                EXPECT_EQ(expected.count({x, y}) ? RGB(0, 0, 0) : RGB(255, 255, 255), m.At(x, y))
                    << (c.up ? "up " : "down ") << x << "," << y;
    }
}

TEST(DrawToolsShapes, DiamondRoundRectStripesAndTranslucentFill)
{
    MemDC m(60, 60);
    CDrawTools::DrawDiamond(&m.dc, 10, 10, 20, 20, RGB(0, 0, 255), 1, true, RGB(255, 0, 0));
    EXPECT_EQ(RGB(255, 0, 0), m.At(20, 20));   // centre filled
    EXPECT_EQ(RGB(255, 255, 255), m.At(11, 11)); // corner of the box outside
    int framed = 0;
    for (int y = 9; y < 32; ++y)
        framed += m.At(20, y) == RGB(0, 0, 255);
    EXPECT_EQ(2, framed); // the frame crosses the middle column at the top and bottom points

    MemDC r(40, 40);
    CDrawTools::DrawRoundRect(&r.dc, CRect(5, 5, 35, 35), 10, RGB(0, 255, 0), 1, RGB(0, 0, 0));
    EXPECT_EQ(RGB(0, 255, 0), r.At(20, 20));
    EXPECT_EQ(RGB(0, 0, 0), r.At(20, 5));
    EXPECT_EQ(RGB(255, 255, 255), r.At(5, 5)); // the rounded corner left out

    // Stripes over the current content: some pixels striped, the rest kept.
    MemDC s(40, 20, RGB(10, 20, 30));
    CDrawTools::DrawStripes(&s.dc, CRect(0, 0, 40, 20), RGB(255, 255, 0), 2, 6, 10);
    int striped = 0, kept = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) {
            COLORREF c = s.At(x, y);
            striped += c == RGB(255, 255, 0);
            kept += c == RGB(10, 20, 30);
        }
    EXPECT_GT(striped, 100);
    EXPECT_GT(kept, 300);
    EXPECT_EQ(800, striped + kept);

    MemDC t(10, 10, RGB(0, 0, 0));
    CRect half(0, 0, 5, 10);
    CDrawTools::FillTransparentRect(&t.dc, half, RGB(255, 255, 255), 128);
    COLORREF blended = t.At(2, 5);
    EXPECT_NEAR(128, GetRValue(blended), 2);
    EXPECT_NEAR(128, GetBValue(blended), 2);
    EXPECT_EQ(RGB(0, 0, 0), t.At(7, 5));
}

TEST(DrawToolsBitmaps, ScaledBitmapKeepsItsAspectCentred)
{
    std::unique_ptr<CBitmap> wide(DrawToolsSolidBitmap(200, 100, RGB(255, 0, 0)));
    MemDC m(100, 100, RGB(0, 255, 0));
    CDrawTools::DrawBitmapScaled(&m.dc, CSize(100, 100), wide.get(), RGB(0, 0, 255));
    // 100 x 50 at (0, 25) over the blue background.
    for (int x : {0, 50, 99}) {
        EXPECT_EQ(RGB(0, 0, 255), m.At(x, 24)) << x;
        EXPECT_EQ(RGB(255, 0, 0), m.At(x, 25)) << x;
        EXPECT_EQ(RGB(255, 0, 0), m.At(x, 74)) << x;
        EXPECT_EQ(RGB(0, 0, 255), m.At(x, 75)) << x;
    }
    // Inside a rectangle, the transparent colour left out: nothing filled.
    std::unique_ptr<CBitmap> tall(DrawToolsSolidBitmap(10, 40, RGB(255, 0, 255)));
    {
        MemDC b(10, 40, RGB(255, 0, 255));
        b.dc.FillSolidRect(0, 0, 10, 20, RGB(0, 0, 0));
        b.dc.SelectObject(b.old);
        b.old = nullptr;
        tall.reset(new CBitmap);
        tall->Attach(b.bitmap.Detach());
    }
    MemDC t(60, 60, RGB(0, 255, 0));
    CDrawTools::DrawBitmapScaled(&t.dc, CRect(10, 10, 30, 50), tall.get(), RGB(0, 0, 255), true, RGB(255, 0, 255));
    EXPECT_EQ(RGB(0, 0, 0), t.At(15, 15));     // the black top half
    EXPECT_EQ(RGB(0, 255, 0), t.At(15, 40));   // the transparent lower half
    EXPECT_EQ(RGB(0, 255, 0), t.At(12, 15));   // beside the centred picture
}

TEST(DrawToolsBitmaps, CopyResizeRotateAndGrey)
{
    std::unique_ptr<CBitmap> source(PatternBitmap(8, 4));
    MemDC m(1, 1);
    std::unique_ptr<CBitmap> copy(CDrawTools::CopyBitmap(&m.dc, source.get()));
    ASSERT_TRUE(copy);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(Pattern(x, y), CDrawTools::GetPixelColor(copy.get(), CPoint(x, y)));
    EXPECT_EQ(0u, CDrawTools::GetPixelColor(nullptr, 0, 0));

    ASSERT_TRUE(CDrawTools::ResizeBitmap(copy.get(), 16, 8));
    BITMAP bm = {};
    copy->GetBitmap(&bm);
    EXPECT_EQ(16, bm.bmWidth);
    EXPECT_EQ(8, bm.bmHeight);

    // 90 degrees counter-clockwise: 8 x 4 becomes 4 x 8, the top right
    // corner goes to the top left.
    std::unique_ptr<CBitmap> turned(CDrawTools::RotateBitmap(source.get(), 90, RGB(0, 0, 0)));
    ASSERT_TRUE(turned);
    turned->GetBitmap(&bm);
    EXPECT_EQ(4, bm.bmWidth);
    EXPECT_EQ(8, bm.bmHeight);
    EXPECT_EQ(Pattern(7, 0), CDrawTools::GetPixelColor(turned.get(), 0, 0));
    EXPECT_EQ(Pattern(0, 0), CDrawTools::GetPixelColor(turned.get(), 0, 7));
    EXPECT_EQ(Pattern(0, 3), CDrawTools::GetPixelColor(turned.get(), 3, 7));

    std::unique_ptr<CBitmap> grey(CDrawTools::CopyBitmap(&m.dc, source.get()));
    CDrawTools::GrayScale(grey.get(), true, Pattern(1, 1));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) {
            COLORREF p = Pattern(x, y);
            int g = (int)(0.299 * GetRValue(p) + 0.587 * GetGValue(p) + 0.114 * GetBValue(p));
            EXPECT_EQ(x == 1 && y == 1 ? p : RGB(g, g, g), CDrawTools::GetPixelColor(grey.get(), x, y))
                << x << "," << y;
        }
}

TEST(DrawToolsBitmaps, RotateDeviceContextClockwise)
{
    std::unique_ptr<CBitmap> source(PatternBitmap(6, 3));
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    // The DC takes the bitmap; the turn replaces (and deletes) it.
    HGDIOBJ old = ::SelectObject(dc.GetSafeHdc(), source->Detach());
    CSize size(6, 3);
    CDrawTools::RotateDC90(&dc, &size, true);
    EXPECT_EQ(CSize(3, 6), size);
    // Pixel (x, y) is at (h - 1 - y, x).
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(Pattern(x, y), dc.GetPixel(2 - y, x)) << x << "," << y;
    ::DeleteObject(::SelectObject(dc.GetSafeHdc(), old));
}

TEST(DrawToolsBitmaps, PackedDibBothWays)
{
    std::unique_ptr<CBitmap> source(PatternBitmap(5, 3));
    HANDLE dib = CDrawTools::MakeDIB(source.get());
    ASSERT_TRUE(dib);
    BITMAPINFOHEADER* bi = (BITMAPINFOHEADER*)::GlobalLock(dib);
    ASSERT_TRUE(bi);
    EXPECT_EQ(40u, bi->biSize);
    EXPECT_EQ(5, bi->biWidth);
    EXPECT_EQ(3, bi->biHeight);
    EXPECT_GE(bi->biBitCount, 24);
    EXPECT_GE(::GlobalSize(dib), 40 + bi->biSizeImage);
    CBitmap back;
    back.CreateBitmap(1, 1, 1, 1, nullptr); // replaced by the conversion
    EXPECT_TRUE(CDrawTools::MakeDDB(bi, &back));
    ::GlobalUnlock(dib);
    ::GlobalFree(dib);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(Pattern(x, y), CDrawTools::GetPixelColor(&back, x, y)) << x << "," << y;
    EXPECT_EQ(nullptr, CDrawTools::MakeDIB(nullptr));
    EXPECT_FALSE(CDrawTools::MakeDDB(nullptr, &back));
}

TEST(DrawToolsBitmaps, SaveAndLoadByExtension)
{
    TempDir dir(L"drawtools");
    std::unique_ptr<CBitmap> source(PatternBitmap(12, 7));
    for (LPCWSTR name : {L"pattern.png", L"pattern.bmp"}) {
        ASSERT_TRUE(CDrawTools::SaveBitmap(source.get(), dir.File(name))) << (int)(name[8] == L'p');
        std::unique_ptr<CBitmap> loaded(CDrawTools::LoadBitmapFromFile(dir.File(name)));
        ASSERT_TRUE(loaded);
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 12; ++x)
                EXPECT_EQ(Pattern(x, y), CDrawTools::GetPixelColor(loaded.get(), x, y)) << x << "," << y;
    }
    // The source keeps its bitmap.
    EXPECT_EQ(Pattern(3, 2), CDrawTools::GetPixelColor(source.get(), 3, 2));
    CBitmap empty;
    EXPECT_FALSE(CDrawTools::SaveBitmap(nullptr, dir.File(L"x.png")));
    EXPECT_FALSE(CDrawTools::SaveBitmap(&empty, dir.File(L"x.png")));
    EXPECT_FALSE(CDrawTools::SaveBitmap(source.get(), CString()));
    EXPECT_FALSE(CDrawTools::SaveBitmap(source.get(), dir.File(L"missing\\x.png")));
    EXPECT_EQ(nullptr, CDrawTools::LoadBitmapFromFile(dir.File(L"nothing.png")));
    EXPECT_EQ(nullptr, CDrawTools::LoadBitmapFromFile(CString()));
}

TEST(DrawToolsBitmaps, FailedSaveLeavesTheEarlierFileWhole)
{
    TempDir dir(L"drawtools");
    const std::string earlier = "an earlier picture that must stay as it is";
    // A format the image class cannot write, and a target held open by
    // another writer: both fail, and the earlier file is untouched.
    std::unique_ptr<CBitmap> source(PatternBitmap(4, 4));
    CString unknown = dir.File(L"picture.xyz");
    ASSERT_TRUE(coretest::WriteAll(unknown, earlier));
    EXPECT_FALSE(CDrawTools::SaveBitmap(source.get(), unknown));
    EXPECT_EQ(earlier, coretest::ReadAll(unknown));

    // The image class of the test platform opens the file and then fails to
    // encode a one-bit picture as GIF: the earlier file must survive that.
    CBitmap mono;
    ASSERT_TRUE(mono.CreateBitmap(16, 16, 1, 1, nullptr));
    CString gif = dir.File(L"picture.gif");
    ASSERT_TRUE(coretest::WriteAll(gif, earlier));
    if (CDrawTools::SaveBitmap(&mono, gif))
        EXPECT_EQ(0u, coretest::ReadAll(gif).find("GIF8")); // a platform that can: a whole new file
    else
        EXPECT_EQ(earlier, coretest::ReadAll(gif));

    CString locked = dir.File(L"picture.png");
    ASSERT_TRUE(coretest::WriteAll(locked, earlier));
    HANDLE holder = ::CreateFileW(locked, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, holder);
    EXPECT_FALSE(CDrawTools::SaveBitmap(source.get(), locked));
    ::CloseHandle(holder);
    EXPECT_EQ(earlier, coretest::ReadAll(locked));
    // Nothing is left beside the file.
    WIN32_FIND_DATAW fd;
    HANDLE find = ::FindFirstFileW(dir.Path() + L"\\*", &fd);
    int files = 0;
    if (find != INVALID_HANDLE_VALUE) {
        do
            files += (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
        while (::FindNextFileW(find, &fd));
        ::FindClose(find);
    }
    EXPECT_EQ(3, files);
}

TEST(DrawToolsBitmaps, IconBitmapAndPreviewImage)
{
    CBitmap bitmap;
    HICON icon = ::LoadIconW(nullptr, IDI_APPLICATION);
    CDrawTools::MakeIconBitmap(icon, bitmap, 32, RGB(0, 128, 0));
    BITMAP bm = {};
    ASSERT_TRUE(bitmap.GetBitmap(&bm));
    EXPECT_EQ(32, bm.bmWidth);
    EXPECT_EQ(32, bm.bmHeight);
    // A missing icon resource still gives the background picture.
    CBitmap fromId;
    EXPECT_TRUE(CDrawTools::LoadBitmapFromIcon(&fromId, 54321, nullptr, RGB(0, 128, 0), 16));
    EXPECT_EQ(RGB(0, 128, 0), CDrawTools::GetPixelColor(&fromId, 8, 8));
    EXPECT_FALSE(CDrawTools::LoadBitmapFromIcon(nullptr, 1, nullptr, 0, 16));

    // The shell of the test platform has no thumbnail extractors: the
    // failure path, and the bitmap keeps its picture.
    TempDir dir(L"drawtools");
    std::unique_ptr<CBitmap> source(PatternBitmap(8, 8));
    ASSERT_TRUE(CDrawTools::SaveBitmap(source.get(), dir.File(L"thumb.bmp")));
    bool preview = CDrawTools::GetFilePreviewImage(dir.File(L"thumb.bmp"), fromId, 32);
    if (!preview)
        printf("[   INFO   ] GetFilePreviewImage: the shell gave no thumbnail (failure path taken)\n");
    EXPECT_FALSE(preview);
    EXPECT_EQ(RGB(0, 128, 0), CDrawTools::GetPixelColor(&fromId, 8, 8));
    EXPECT_FALSE(CDrawTools::GetFilePreviewImage(L"no-folder.bmp", fromId, 32));
}

TEST(DrawToolsText, TrimPathAndAlignedText)
{
    MemDC m(200, 40);
    CString path = L"x\\y\\z\\file.txt";
    CDrawTools::TrimPathToLength(&m.dc, 2, path, nullptr);
    EXPECT_EQ(CString(L"...\\file.txt"), path);
    // Wide enough: untouched; no backslash: untouched.
    CString fits = L"a\\b.txt";
    CDrawTools::TrimPathToLength(&m.dc, 1000, fits, nullptr);
    EXPECT_EQ(CString(L"a\\b.txt"), fits);
    CString bare = L"file.txt";
    CDrawTools::TrimPathToLength(&m.dc, 1, bare, nullptr);
    EXPECT_EQ(CString(L"file.txt"), bare);
    // At exactly the whole width the path is shortened until it is narrower,
    // keeping the front of the folder.
    CString longer = L"abcdefghijklmnop\\file.txt";
    int whole = m.dc.GetTextExtent(longer).cx;
    CDrawTools::TrimPathToLength(&m.dc, whole, longer, nullptr);
    EXPECT_LT(m.dc.GetTextExtent(longer).cx, whole);
    EXPECT_EQ(0, longer.Find(L"abcd"));
    EXPECT_EQ(longer.GetLength() - 12, longer.Find(L"...\\file.txt"));

    CString text = L"Wg";
    CSize extent = m.dc.GetTextExtent(text);
    struct Case
    {
        UINT align;
        int x, y;
    };
    CRect box(10, 5, 110, 35);
    const Case cases[] = {
        {CDrawTools::ALIGN_LEFT | CDrawTools::ALIGN_TOP, 10, 5},
        {CDrawTools::ALIGN_RIGHT | CDrawTools::ALIGN_BOTTOM, 110 - extent.cx, 35 - extent.cy},
        {CDrawTools::ALIGN_HCENTER | CDrawTools::ALIGN_VCENTER, 10 + (100 - extent.cx) / 2, 5 + (30 - extent.cy) / 2},
        {CDrawTools::ALIGN_LEFT | CDrawTools::ALIGN_RIGHT, 10, 3}, // left wins; y stays
    };
    for (const Case& c : cases) {
        CRect r = box;
        CDrawTools::TextOutW(&m.dc, 7, 3, text, nullptr, c.align | CDrawTools::ALIGN_RETURNRECT, &r);
        EXPECT_EQ(CRect(c.x, c.y, c.x + extent.cx, c.y + extent.cy), r) << c.align;
    }
}

TEST(DrawToolsWindows, FitRectToDesktop)
{
    RECT desk;
    ::GetWindowRect(::GetDesktopWindow(), &desk);
    CRect inside(desk.left + 10, desk.top + 10, desk.left + 60, desk.top + 40);
    CRect before = inside;
    EXPECT_FALSE(CDrawTools::FitRectToDesktop(inside, false));
    EXPECT_EQ(before, inside);
    // Past the right and bottom edges: shifted back, no correction reported.
    CRect over(desk.right - 20, desk.bottom - 10, desk.right + 30, desk.bottom + 20);
    EXPECT_FALSE(CDrawTools::FitRectToDesktop(over, false));
    EXPECT_EQ(CRect(desk.right - 50, desk.bottom - 30, desk.right, desk.bottom), over);
    // Before the left edge: moved, or with clip shrunk.
    CRect left(desk.left - 15, desk.top + 5, desk.left + 35, desk.top + 25);
    CRect clipped = left;
    EXPECT_TRUE(CDrawTools::FitRectToDesktop(left, false));
    EXPECT_EQ(CRect(desk.left, desk.top + 5, desk.left + 50, desk.top + 25), left);
    EXPECT_TRUE(CDrawTools::FitRectToDesktop(clipped, true));
    EXPECT_EQ(CRect(desk.left, desk.top + 5, desk.left + 35, desk.top + 25), clipped);
}

TEST(DrawToolsWindows, PlaceCtrlAndHyperlinkHit)
{
    HWND parent = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 100, 100, 300, 200, nullptr, nullptr, nullptr,
                                    nullptr);
    ASSERT_TRUE(parent);
    HWND child = ::CreateWindowExW(0, L"STATIC", L"Link", WS_CHILD | WS_VISIBLE, 10, 10, 200, 20, parent, nullptr,
                                   nullptr, nullptr);
    ASSERT_TRUE(child);
    CWnd* p = CWnd::FromHandle(parent);
    CWnd* c = CWnd::FromHandle(child);
    auto at = [&] {
        RECT r;
        ::GetWindowRect(child, &r);
        ::MapWindowPoints(nullptr, parent, (LPPOINT)&r, 2);
        return CPoint(r.left, r.top);
    };
    struct Case
    {
        UINT flags;
        int margin, px, py;
        CPoint expected;
    };
    const Case cases[] = {
        {CDrawTools::PLACE_BOTTOM | CDrawTools::PLACE_RIGHT, 5, 0, 0, CPoint(95, 175)},
        {CDrawTools::PLACE_XPERCENT | CDrawTools::PLACE_YPERCENT, 0, 50, 25, CPoint(150, 50)},
        {CDrawTools::PLACE_YPERCENT, 0, 0, 33, CPoint(150, 66)}, // x stays where it was
    };
    for (const Case& k : cases) {
        CDrawTools::PlaceCtrl(c, p, k.flags, k.margin, k.px, k.py);
        EXPECT_EQ(k.expected, at()) << k.flags;
    }
    RECT size;
    ::GetWindowRect(child, &size);
    EXPECT_EQ(200, size.right - size.left); // position only
    // Beside the parent (a top-level window: screen coordinates).
    CDrawTools::PlaceCtrl(c, p, CDrawTools::PLACE_RIGHTOF, 7);
    RECT r;
    ::GetWindowRect(child, &r);
    // 400 + 7 in the parent's parent's (the screen's) coordinates, which
    // SetWindowPos takes as the parent's client coordinates of the child.
    EXPECT_EQ(100 + 407, r.left);
    EXPECT_EQ(100 + 100, r.top);
    ::SetWindowPos(child, nullptr, 10, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);

    // The text "Link" in the control's font from its top left corner.
    CPoint onText(12, 12), pastText(180, 12), outside(5, 5);
    EXPECT_TRUE(CDrawTools::HyperlinkHit(p, c, onText));
    EXPECT_FALSE(CDrawTools::HyperlinkHit(p, c, pastText));
    EXPECT_FALSE(CDrawTools::HyperlinkHit(p, c, outside));
    EXPECT_FALSE(CDrawTools::HyperlinkHit(nullptr, c, onText));
    ::DestroyWindow(parent);
}

TEST(DrawToolsCursors, CustomCursorMasksFromThePicture)
{
    CString empty;
    HCURSOR cursor = CDrawTools::CreateCustomCursor(CPoint(3, 4), empty);
    ASSERT_TRUE(cursor);
    std::string andMask, xorMask;
    ASSERT_TRUE(CursorMasks(cursor, andMask, xorMask));
    EXPECT_EQ(std::string(128, '\xFF'), andMask);
    EXPECT_EQ(std::string(128, '\0'), xorMask);
    ICONINFO info = {};
    ASSERT_TRUE(::GetIconInfo(cursor, &info));
    EXPECT_EQ(3u, info.xHotspot);
    EXPECT_EQ(4u, info.yHotspot);
    ::DeleteObject(info.hbmMask);
    ::DestroyCursor(cursor);

    // The pictures and masks their script (make_cursor_masks.py) writes.
    std::string table = coretest::ReadAll(DrawToolsTestdata(L"cursor_masks.txt"));
    ASSERT_FALSE(table.empty());
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = table.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(table.substr(start, end - start));
    ASSERT_EQ(9u, lines.size());
    EXPECT_EQ(1030u, lines[0].size());
    for (size_t i = 0; i + 2 < lines.size(); i += 3) {
        CString picture(lines[i].c_str());
        HCURSOR c = CDrawTools::CreateCustomCursor(CPoint(0, 0), picture);
        ASSERT_TRUE(c);
        ASSERT_TRUE(CursorMasks(c, andMask, xorMask));
        EXPECT_EQ(lines[i + 1], Hex(andMask)) << "picture " << i / 3;
        EXPECT_EQ(lines[i + 2], Hex(xorMask)) << "picture " << i / 3;
        ::DestroyCursor(c);
    }
}

// The files that the Linux-side checks read (check_bitmap_samples.py,
// pngcheck, compare): a packed DIB written with a file header, and the same
// pattern saved as PNG and BMP, into the folder KELMIO_DRAWTOOLS_SAMPLE names.
TEST(DrawToolsSample, Write)
{
    wchar_t folder[MAX_PATH];
    if (!GetEnvironmentVariableW(L"KELMIO_DRAWTOOLS_SAMPLE", folder, MAX_PATH))
        GTEST_SKIP() << "KELMIO_DRAWTOOLS_SAMPLE not set";
    CString dir(folder);
    std::unique_ptr<CBitmap> pattern(PatternBitmap(12, 7));
    HANDLE dib = CDrawTools::MakeDIB(pattern.get());
    ASSERT_TRUE(dib);
    const BYTE* packed = (const BYTE*)::GlobalLock(dib);
    const BITMAPINFOHEADER* bi = (const BITMAPINFOHEADER*)packed;
    DWORD table = bi->biBitCount <= 8 ? (1u << bi->biBitCount) * 4 : 0;
    DWORD bytes = bi->biSize + table + bi->biSizeImage;
    BITMAPFILEHEADER file = {};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof(file) + bi->biSize + table;
    file.bfSize = sizeof(file) + bytes;
    std::string data((const char*)&file, sizeof(file));
    data.append((const char*)packed, bytes);
    ::GlobalUnlock(dib);
    ::GlobalFree(dib);
    ASSERT_TRUE(coretest::WriteAll(dir + L"\\dib.bmp", data));
    ASSERT_TRUE(CDrawTools::SaveBitmap(pattern.get(), dir + L"\\saved.png"));
    ASSERT_TRUE(CDrawTools::SaveBitmap(pattern.get(), dir + L"\\saved.bmp"));
}

namespace {
// The showcase window paints the helpers' shapes and bitmaps.
int s_nShowcasePaints = 0;

LRESULT CALLBACK ShowcaseProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg != WM_PAINT)
        return ::DefWindowProcW(hwnd, msg, wp, lp);
    PAINTSTRUCT ps;
    HDC hdc = ::BeginPaint(hwnd, &ps);
    CDC* dc = CDC::FromHandle(hdc);
    dc->FillSolidRect(0, 0, 320, 120, RGB(255, 255, 255));
    CDrawTools::DrawGradient(dc, CRect(0, 0, 60, 40), true, RGB(0, 0, 0), RGB(0, 0, 200));
    CDrawTools::DrawArrow(dc, 80, 20, true, 6, RGB(0, 0, 0));
    CDrawTools::DrawArrow(dc, 100, 20, false, 6, RGB(255, 0, 0));
    CDrawTools::DrawDiamond(dc, 120, 0, 40, 40, RGB(0, 0, 0), 1, true, RGB(0, 160, 0));
    dc->FillSolidRect(170, 0, 60, 40, RGB(200, 200, 255));
    CDrawTools::DrawStripes(dc, CRect(170, 0, 230, 40), RGB(0, 0, 128), 2, 6, 12);
    std::unique_ptr<CBitmap> wide(DrawToolsSolidBitmap(40, 20, RGB(255, 128, 0)));
    {
        CDC mem;
        mem.CreateCompatibleDC(dc);
        CBitmap* old = mem.SelectObject(wide.get());
        mem.FillSolidRect(10, 5, 20, 10, RGB(255, 0, 255));
        mem.SelectObject(old);
    }
    // Scaled into 60 x 60: 60 x 30 at (0, 15) of the area at (0, 50).
    CRect scaled(0, 50, 60, 110);
    CDrawTools::DrawBitmapScaled(dc, scaled, wide.get(), RGB(128, 128, 128), false, 0);
    CDrawTools::DrawBitmapTrans(wide.get(), dc, 80, 60, RGB(255, 0, 255));
    ::EndPaint(hwnd, &ps);
    ++s_nShowcasePaints;
    return 0;
}

COLORREF BmpPixel(const std::string& bmp, int x, int y)
{
    const BITMAPFILEHEADER* file = (const BITMAPFILEHEADER*)bmp.data();
    const BITMAPINFOHEADER* info = (const BITMAPINFOHEADER*)(bmp.data() + sizeof(BITMAPFILEHEADER));
    int stride = ((info->biWidth * 3 + 3) / 4) * 4;
    const BYTE* p = (const BYTE*)bmp.data() + file->bfOffBits + (size_t)(info->biHeight - 1 - y) * stride + x * 3;
    return RGB(p[2], p[1], p[0]);
}
} // namespace

TEST(ScreenDrawTools, ShowcaseOnTheScreen)
{
    KELMIO_REQUIRE_SCREEN();
    WNDCLASSW wc = {};
    wc.lpfnWndProc = ShowcaseProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"DrawToolsShowcase";
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    ::RegisterClassW(&wc);
    HWND hwnd = ::CreateWindowExW(WS_EX_TOPMOST, L"DrawToolsShowcase", L"Showcase", WS_POPUP | WS_VISIBLE, 100, 100,
                                  320, 120, nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_TRUE(hwnd);
    ::UpdateWindow(hwnd);
    DWORD until = ::GetTickCount() + 3000;
    MSG msg;
    while (::GetTickCount() < until) {
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            ::DispatchMessageW(&msg);
        if (s_nShowcasePaints > 0 && ::GetTickCount() + 2700 > until)
            break;
        ::Sleep(20);
    }
    ASSERT_GT(s_nShowcasePaints, 0);
    RECT r = {100, 100, 420, 220};
    // The picture goes into the build folder as the test's artefact.
    ASSERT_TRUE(SaveScreenBmp("..\\drawtools_showcase.bmp", r));
    ::DestroyWindow(hwnd);
    std::string shot = coretest::ReadAll(L"..\\drawtools_showcase.bmp");
    ASSERT_GT(shot.size(), 54u);
    EXPECT_EQ(RGB(0, 0, 0), BmpPixel(shot, 30, 0));      // gradient start
    EXPECT_EQ(RGB(0, 0, 100), BmpPixel(shot, 30, 20));   // half way: 20 steps of 5
    EXPECT_EQ(RGB(0, 0, 0), BmpPixel(shot, 75, 23));     // up arrow's base row (y + 3)
    EXPECT_EQ(RGB(255, 255, 255), BmpPixel(shot, 75, 22 - 5)); // above its narrower rows
    EXPECT_EQ(RGB(255, 0, 0), BmpPixel(shot, 95, 17));   // down arrow's base row (y - 3)
    EXPECT_EQ(RGB(0, 160, 0), BmpPixel(shot, 140, 20));  // diamond's fill
    EXPECT_EQ(RGB(255, 255, 255), BmpPixel(shot, 122, 2)); // outside its corner
    EXPECT_EQ(RGB(128, 128, 128), BmpPixel(shot, 30, 55)); // above the scaled picture
    EXPECT_EQ(RGB(255, 128, 0), BmpPixel(shot, 3, 70));  // the scaled picture
    EXPECT_EQ(RGB(255, 128, 0), BmpPixel(shot, 82, 62)); // the transparent bitmap
    EXPECT_EQ(RGB(255, 255, 255), BmpPixel(shot, 100, 70)); // its hole shows the window
    int stripe = 0, between = 0;
    for (int x = 170; x < 230; ++x) {
        stripe += BmpPixel(shot, x, 20) == RGB(0, 0, 128);
        between += BmpPixel(shot, x, 20) == RGB(200, 200, 255);
    }
    EXPECT_GE(stripe, 10); // a stripe of 2 pixels every 8
    EXPECT_GE(between, 30);
    EXPECT_EQ(60, stripe + between);
}

TEST(ScreenDrawTools, BitmapThroughTheClipboard)
{
    KELMIO_REQUIRE_SCREEN();
    std::unique_ptr<CBitmap> source(PatternBitmap(9, 5));
    EXPECT_FALSE(CDrawTools::ToClipboard(nullptr, source.get()));
    HWND owner = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(owner);
    ASSERT_TRUE(CDrawTools::ToClipboard(CWnd::FromHandle(owner), source.get()));
    CBitmap back;
    ASSERT_TRUE(CDrawTools::FromClipboard(&back));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 9; ++x)
            EXPECT_EQ(Pattern(x, y), CDrawTools::GetPixelColor(&back, x, y)) << x << "," << y;
    // Text on the clipboard: no bitmap comes back.
    CClipboard::CopyToClipboardW(L"kein Bild");
    CBitmap none;
    EXPECT_FALSE(CDrawTools::FromClipboard(&none));
    ::DestroyWindow(owner);
}
