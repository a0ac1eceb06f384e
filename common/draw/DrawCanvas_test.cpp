/*
 * Each test draws solid colour fields on a canvas and checks the result through GDI itself: pixels
 * read back, the size of the selected bitmap, the device context's current objects. Most expected
 * values follow from field borders, so a picture shifted or scaled by a pixel or two can show up
 * as a wrong colour. The helpers in the unnamed namespace supply the screen's device context,
 * sizes, ready bitmaps and file paths. The clipboard check needs two processes: one test puts a
 * picture on the clipboard and starts this executable again for the reader test, which hands its
 * findings back in a file.
 */
#include <gtest/gtest.h>
#include "DrawCanvas.h"
#include "DrawTools.h"
#include "CoreTestUtil.h"
#include <memory>
#include <string>

namespace {

// The screen's device context for one test.
struct Screen
{
    // A device context from GetDC must go back through ReleaseDC, not DeleteDC. The tests declare
    // the Screen first, so it outlives the canvases made from it.
    HDC hdc = ::GetDC(nullptr);
    ~Screen() { ::ReleaseDC(nullptr, hdc); }
    // The wrapper is a temporary one kept by MFC; the caller must not delete it.
    CDC* dc() { return CDC::FromHandle(hdc); }
};

// Asks the device context for its bitmap instead of the canvas for its stored width and height, so
// a test can notice when the two disagree.
CSize SelectedBitmapSize(CDC* dc)
{
    BITMAP info = {};
    ::GetObjectW(::GetCurrentObject(dc->GetSafeHdc(), OBJ_BITMAP), sizeof(info), &info);
    return CSize(info.bmWidth, info.bmHeight);
}

// Zeroed beforehand, the size reads 0 x 0 when GetBitmap fails. The pointer itself must not be
// null.
CSize BitmapSize(CBitmap* bitmap)
{
    BITMAP info = {};
    bitmap->GetBitmap(&info);
    return CSize(info.bmWidth, info.bmHeight);
}

// The caller owns the result. It is a copy, so it outlives the local canvas it was drawn on.
CBitmap* SolidBitmap(int w, int h, COLORREF color)
{
    Screen screen;
    CDrawCanvas canvas;
    canvas.Create(screen.dc(), CSize(w, h));
    canvas.FillSolidRect(0, 0, w, h, color);
    return canvas.GetBitmapCopy();
}

CString Testdata(LPCWSTR name)
{
    // The macro must be a string literal, since it is joined to "/" by the preprocessor's
    // neighbour rule for literals. The slashes are turned afterwards for the Windows file
    // functions.
    CString path = CString(KELMIO_TESTDATA "/") + name;
    path.Replace(L'/', L'\\');
    return path;
}

} // namespace

TEST(DrawCanvas, CreateAndReset)
{
    Screen screen;
    CDrawCanvas canvas;
    EXPECT_EQ(nullptr, canvas.GetDC());
    EXPECT_EQ(CSize(0, 0), canvas.GetDCSize());
    // A CDC object without a handle is not a null pointer but must be refused too. The refusal
    // leaves no half-made canvas behind, or the next Create would return early without the 30 x 20
    // picture.
    CDC noHandle;
    EXPECT_EQ(nullptr, canvas.Create(&noHandle, CSize(10, 10)));
    ASSERT_EQ(&canvas, canvas.Create(screen.dc(), CSize(30, 20)));
    EXPECT_EQ(CSize(30, 20), canvas.GetDCSize());
    // The last pixel of a 30 x 20 picture; white here means the fill reaches the far corner.
    EXPECT_EQ(RGB(255, 255, 255), canvas.GetPixel(29, 19));
    EXPECT_EQ(TRANSPARENT, canvas.GetBkMode());
    EXPECT_EQ(HALFTONE, ::GetStretchBltMode(canvas.GetSafeHdc()));
    // An existing canvas is returned unchanged, whatever size is asked.
    canvas.FillSolidRect(0, 0, 30, 20, RGB(1, 2, 3));
    EXPECT_EQ(&canvas, canvas.Create(screen.dc(), CSize(200, 200)));
    EXPECT_EQ(CSize(30, 20), canvas.GetDCSize());
    EXPECT_EQ(RGB(1, 2, 3), canvas.GetPixel(5, 5));
    canvas.Reset();
    EXPECT_EQ(nullptr, canvas.GetDC());
    EXPECT_EQ(CSize(0, 0), canvas.GetDCSize());
    EXPECT_FALSE(canvas.Rescale(50.0, true));
    EXPECT_EQ(nullptr, canvas.GetBitmapCopy());
}

TEST(DrawCanvas, RescaleEnlargeAndCopies)
{
    Screen screen;
    CDrawCanvas canvas;
    ASSERT_TRUE(canvas.Create(screen.dc(), CSize(101, 99)));
    canvas.FillSolidRect(0, 0, 101, 99, RGB(0, 0, 200));
    ASSERT_TRUE(canvas.Rescale(50.0, true));
    // Half of 101 x 99 is 50.5 x 49.5; the fractions are dropped, not rounded up.
    EXPECT_EQ(CSize(50, 49), canvas.GetDCSize());
    EXPECT_EQ(CSize(50, 49), SelectedBitmapSize(&canvas));
    EXPECT_EQ(RGB(0, 0, 200), canvas.GetPixel(25, 25));
    ASSERT_TRUE(canvas.Rescale(CSize(20, 10), false));
    EXPECT_EQ(CSize(20, 10), SelectedBitmapSize(&canvas));

    // The old picture stays at the top left and the new space is added right and below: 20 + 5 by
    // 10 + 3 gives 25 x 13. Pixel (19, 9) is the last old one, column 20 and row 10 are the first
    // filled ones.
    canvas.Enlarge(5, 3, RGB(0, 255, 0));
    EXPECT_EQ(CSize(25, 13), canvas.GetDCSize());
    EXPECT_EQ(RGB(0, 0, 200), canvas.GetPixel(19, 9));
    EXPECT_EQ(RGB(0, 255, 0), canvas.GetPixel(20, 9));
    EXPECT_EQ(RGB(0, 255, 0), canvas.GetPixel(3, 10));

    std::unique_ptr<CBitmap> copy(canvas.GetBitmapCopy());
    ASSERT_TRUE(copy);
    EXPECT_EQ(CSize(25, 13), BitmapSize(copy.get()));
    EXPECT_EQ(RGB(0, 255, 0), CDrawTools::GetPixelColor(copy.get(), 24, 12));

    CDrawCanvas second;
    // The argument's type picks the CDrawCanvas overload. The target does not exist yet, so the
    // copy has to create it.
    second.Copy(&canvas);
    ASSERT_TRUE(second.GetDC());
    EXPECT_EQ(CSize(25, 13), second.GetDCSize());
    EXPECT_EQ(RGB(0, 0, 200), second.GetPixel(2, 2));

    // Drawn out, plain and leaving a colour out.
    CDrawCanvas target;
    ASSERT_TRUE(target.Create(screen.dc(), CSize(60, 40)));
    canvas.Draw(&target, 10, 10);
    EXPECT_EQ(RGB(0, 0, 200), target.GetPixel(10, 10));
    EXPECT_EQ(RGB(255, 255, 255), target.GetPixel(9, 10));
    target.FillSolidRect(0, 0, 60, 40, RGB(9, 9, 9));
    // Columns 20 to 24 of the picture are green and are left out, so (22, 1) keeps the grey of the
    // target.
    canvas.DrawTrans(&target, 0, 0, RGB(0, 255, 0));
    EXPECT_EQ(RGB(0, 0, 200), target.GetPixel(1, 1));
    EXPECT_EQ(RGB(9, 9, 9), target.GetPixel(22, 1));
    // 50 x 26 is twice 25 x 13, so target column 47 comes from source column 23, inside the green
    // strip.
    canvas.Draw(&target, CRect(0, 0, 50, 26));
    EXPECT_EQ(RGB(0, 255, 0), target.GetPixel(47, 2));
}

TEST(DrawCanvas, BitmapChain)
{
    Screen screen;
    CDrawCanvas empty;
    EXPECT_FALSE(empty.CreateNewBackBufferInChain(false));
    CDrawCanvas canvas;
    // An empty size still makes a canvas. A back buffer cannot take its size from it and becomes
    // 100 x 100 instead.
    ASSERT_TRUE(canvas.Create(screen.dc(), CSize(0, 0)));
    ASSERT_TRUE(canvas.CreateNewBackBufferInChain(false));
    ASSERT_TRUE(canvas.GetBufferBitmap(0));
    EXPECT_EQ(CSize(100, 100), BitmapSize(canvas.GetBufferBitmap(0)));
    canvas.ResetBitmapBuffer();
    EXPECT_EQ(nullptr, canvas.GetBufferBitmap(0));
    // Without this the next Create would return the existing canvas and ignore the 8 x 8.
    canvas.Reset();

    ASSERT_TRUE(canvas.Create(screen.dc(), CSize(8, 8)));
    // Only this one differs in size from the canvas, so the rotation must also change the canvas's
    // width and height. The chain takes over the three bitmaps; the test does not delete them.
    CBitmap* a = SolidBitmap(12, 6, RGB(255, 0, 0));
    CBitmap* b = SolidBitmap(8, 8, RGB(0, 255, 0));
    CBitmap* c = SolidBitmap(8, 8, RGB(0, 0, 255));
    canvas.AddBitmapToBuffer(a);
    canvas.AddBitmapToBuffer(b);
    canvas.AddBitmapToBuffer(c);
    // The first entry goes to the end and its picture becomes the canvas's: a, b, c turns into b,
    // c, a, with the canvas showing the 12 x 6 red of a.
    canvas.RotateBitmapBuffer();
    EXPECT_EQ(b, canvas.GetBufferBitmap(0));
    EXPECT_EQ(c, canvas.GetBufferBitmap(1));
    EXPECT_EQ(a, canvas.GetBufferBitmap(2));
    EXPECT_EQ(nullptr, canvas.GetBufferBitmap(3));
    EXPECT_EQ(CSize(12, 6), canvas.GetDCSize());
    EXPECT_EQ(RGB(255, 0, 0), canvas.GetPixel(11, 5));

    // A copy of the picture replaces a chain bitmap; the canvas is rebuilt
    // from another, which stays in the chain.
    canvas.FillSolidRect(0, 0, 12, 6, RGB(7, 7, 7));
    // The entry is replaced by a new bitmap, so the pointer c is not used from here on; the entry
    // is read through its index.
    ASSERT_TRUE(canvas.CopyToBitmapBuffer(1));
    EXPECT_EQ(RGB(7, 7, 7), CDrawTools::GetPixelColor(canvas.GetBufferBitmap(1), 3, 3));
    ASSERT_TRUE(canvas.CopyFromBitmapBuffer(0));
    EXPECT_EQ(RGB(0, 255, 0), canvas.GetPixel(3, 3));
    EXPECT_EQ(CSize(8, 8), canvas.GetDCSize());
    EXPECT_FALSE(canvas.CopyFromBitmapBuffer(5));
    // Inserted at the front, the new bitmap moves the others up by one: b is now at 1 and a at 3.
    ASSERT_TRUE(canvas.CreateNewBackBufferInChain(true));
    EXPECT_EQ(CSize(8, 8), BitmapSize(canvas.GetBufferBitmap(0)));
    EXPECT_EQ(b, canvas.GetBufferBitmap(1));
    // The entry leaves the chain and the unique_ptr deletes it. Three entries remain, so index 3
    // is null afterwards.
    std::unique_ptr<CBitmap> mine(canvas.GetBitmapBufferOwnership(3));
    EXPECT_EQ(a, mine.get());
    EXPECT_EQ(nullptr, canvas.GetBufferBitmap(3));
}

TEST(DrawCanvas, AlphablendOntoADeviceContextTakesItsBitmapSize)
{
    Screen screen;
    CDrawCanvas canvas;
    ASSERT_TRUE(canvas.Create(screen.dc(), CSize(60, 40)));
    canvas.FillSolidRect(0, 0, 30, 40, RGB(0, 0, 255));
    canvas.FillSolidRect(30, 0, 30, 40, RGB(0, 255, 0));
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(screen.dc()));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(screen.dc(), 30, 20));
    CBitmap* old = dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, 30, 20, RGB(255, 0, 0));
    // (x, y, -1, -1): the whole picture squeezed into the 30 x 20 bitmap.
    canvas.Alphablend(&dc, 0, 0, 255);
    // 60 columns are squeezed into 30, so column 5 shows source column 10 (blue) and column 25
    // shows source column 50 (green).
    EXPECT_EQ(RGB(0, 0, 255), dc.GetPixel(5, 10));
    EXPECT_EQ(RGB(0, 255, 0), dc.GetPixel(25, 10));
    dc.FillSolidRect(0, 0, 30, 20, RGB(255, 0, 0));
    canvas.Alphablend(&dc, CRect(0, 0, 10, 10), 128);
    COLORREF half = dc.GetPixel(2, 2);
    // Alpha 128 of 255 mixes blue over red: red keeps 255 * 127 / 255 = 127, blue gets 128. The
    // tolerance allows for rounding.
    EXPECT_NEAR(127, GetRValue(half), 2);
    EXPECT_NEAR(128, GetBValue(half), 2);
    EXPECT_EQ(RGB(255, 0, 0), dc.GetPixel(12, 2));
    // The bitmap is destroyed before dc, and GDI does not delete a bitmap that is still selected.
    dc.SelectObject(old);

    CDrawCanvas target;
    ASSERT_TRUE(target.Create(screen.dc(), CSize(20, 20)));
    // Here the size comes from the canvas, 20 x 20: column 2 shows source column 6, column 17
    // shows column 51.
    canvas.Alphablend(&target, 0, 0, 255);
    EXPECT_EQ(RGB(0, 0, 255), target.GetPixel(2, 10));
    EXPECT_EQ(RGB(0, 255, 0), target.GetPixel(17, 10));
}

TEST(DrawCanvas, ScopedObjectsGiveBackThePreviousOnes)
{
    Screen screen;
    CDrawCanvas canvas;
    ASSERT_TRUE(canvas.Create(screen.dc(), CSize(40, 40)));
    HDC hdc = canvas.GetSafeHdc();
    HGDIOBJ pen0 = ::GetCurrentObject(hdc, OBJ_PEN), brush0 = ::GetCurrentObject(hdc, OBJ_BRUSH),
            font0 = ::GetCurrentObject(hdc, OBJ_FONT);
    // The handles are kept outside the scopes so that they can be checked after their owners have
    // ended.
    HGDIOBJ pen = nullptr, brush = nullptr, font = nullptr;
    {
        CCanvasPen p(&canvas, RGB(255, 0, 0), PS_SOLID, 3);
        pen = p.GetSafeHandle();
        EXPECT_EQ(pen, ::GetCurrentObject(hdc, OBJ_PEN));
        {
            CCanvasBrush b(&canvas, RGB(0, 0, 255));
            brush = b.GetSafeHandle();
            EXPECT_EQ(brush, ::GetCurrentObject(hdc, OBJ_BRUSH));
            {
                CCanvasFont f(&canvas, L"Arial", -20, FW_BOLD, false, false, 0, false);
                font = f.GetFont()->GetSafeHandle();
                EXPECT_EQ(font, ::GetCurrentObject(hdc, OBJ_FONT));
                EXPECT_GT(f.GetFontHeight(), 15);
                EXPECT_GT(f.GetTextWidth(L"Größe"), f.GetTextWidth(L"Gr"));
                // Measured while f is selected, so both extents use the same font. With an angle
                // of 0 the turned vector must equal the plain one, but for rounding.
                CSize plain = canvas.GetTextExtent(CString(L"Spannung"));
                CSize turned = f.GetTextExtentOrientated(L"Spannung");
                EXPECT_NEAR(plain.cx, turned.cx, 1);
                EXPECT_NEAR(plain.cy, turned.cy, 1);
            }
            EXPECT_EQ(font0, ::GetCurrentObject(hdc, OBJ_FONT));
            canvas.Rectangle(5, 5, 30, 30);
        }
        EXPECT_EQ(brush0, ::GetCurrentObject(hdc, OBJ_BRUSH));
        // The brush and the font have ended, yet the pen is still selected; a line to its own
        // start leaves a dot.
        p.Draw(35, 35);
        EXPECT_EQ(RGB(255, 0, 0), canvas.GetPixel(35, 35));
    }
    EXPECT_EQ(pen0, ::GetCurrentObject(hdc, OBJ_PEN));
    EXPECT_EQ(RGB(0, 0, 255), canvas.GetPixel(15, 15));
    EXPECT_EQ(RGB(255, 0, 0), canvas.GetPixel(5, 15));
    // Their own objects are gone.
    EXPECT_EQ(0u, ::GetObjectType(pen));
    // GetObjectType returns 0 for a handle that is no longer valid. The check comes before new
    // objects are made, since GDI may give a freed handle value out again.
    EXPECT_EQ(0u, ::GetObjectType(brush));
    EXPECT_EQ(0u, ::GetObjectType(font));

    // A pattern pen, and a pen that holds one already takes no second.
    CCanvasPen dashed;
    DWORD pattern[2] = {4, 4};
    ASSERT_TRUE(dashed.CreatePattern(&canvas, 1, RGB(0, 128, 0), pattern, 2));
    // Accepting a second pen would lose track of the first one and of the pen to be selected back.
    EXPECT_FALSE(dashed.Create(&canvas, PS_SOLID, 1, RGB(1, 1, 1)));
    canvas.FillSolidRect(0, 0, 40, 40, RGB(255, 255, 255));
    dashed.MoveTo(0, 2);
    dashed.LineTo(16, 2);
    int on = 0;
    for (int x = 0; x < 16; ++x)
        on += canvas.GetPixel(x, 2) == RGB(0, 128, 0);
    // 16 pixels hold two periods of 4 drawn and 4 left out, so 8 are green.
    EXPECT_EQ(8, on);
    dashed.Delete();
    EXPECT_EQ(pen0, ::GetCurrentObject(hdc, OBJ_PEN));

    // The canvas font is replaced and given back on Reset.
    canvas.SetFont(L"Arial", -12);
    HGDIOBJ canvasFont = ::GetCurrentObject(hdc, OBJ_FONT);
    EXPECT_NE(font0, canvasFont);
    canvas.SetFont(L"Arial", -16);
    // Setting a new font deletes the one set before, instead of leaving it until Reset.
    EXPECT_EQ(0u, ::GetObjectType(canvasFont));
    EXPECT_EQ(font0 == nullptr, false);
}

TEST(DrawCanvas, ColorRegionSelectsTheAskedColour)
{
    Screen screen;
    std::unique_ptr<CBitmap> picture(CDrawTools::LoadBitmapFromFile(Testdata(L"window/red_over_blue.bmp")));
    ASSERT_TRUE(picture);
    CDrawCanvas canvas;
    ASSERT_TRUE(canvas.FromBitmap(screen.dc(), picture.get()));
    ASSERT_EQ(CSize(4, 2), canvas.GetDCSize());
    // Fixes which way up the picture is: red in row 0, blue in row 1. The region checks below rely
    // on it.
    ASSERT_EQ(RGB(255, 0, 0), canvas.GetPixel(0, 0));
    CRgn red, blue, green;
    canvas.CreateColorRgn(RGB(255, 0, 0), &red);
    canvas.CreateColorRgn(RGB(0, 0, 255), &blue);
    canvas.CreateColorRgn(RGB(0, 255, 0), &green);
    for (int x = 0; x < 4; ++x) {
        EXPECT_TRUE(red.PtInRegion(x, 0)) << x;
        EXPECT_FALSE(red.PtInRegion(x, 1)) << x;
        EXPECT_TRUE(blue.PtInRegion(x, 1)) << x;
        EXPECT_FALSE(blue.PtInRegion(x, 0)) << x;
    }
    CRect box;
    // A colour that does not occur still gives a valid, empty region; a region without a handle
    // would return ERROR here.
    EXPECT_EQ(NULLREGION, green.GetRgnBox(&box));
    EXPECT_EQ(SIMPLEREGION, red.GetRgnBox(&box));
    // One full row makes a single rectangle, and its right and bottom lie just outside: 4 columns,
    // 1 row.
    EXPECT_EQ(CRect(0, 0, 4, 1), box);
    // A bitmap of another depth gives an empty region; null arguments nothing.
    CBitmap mono;
    mono.CreateBitmap(8, 8, 1, 1, nullptr);
    // red already holds a region, so this also shows that the old one is replaced and not left in
    // place.
    CDrawCanvas::CreateColorRgn(&mono, RGB(0, 0, 0), &red);
    EXPECT_EQ(NULLREGION, red.GetRgnBox(&box));
    CDrawCanvas::CreateColorRgn(nullptr, RGB(0, 0, 0), &red);
    CDrawCanvas::CreateColorRgn(&mono, RGB(0, 0, 0), nullptr);
}

TEST(DrawCanvas, MaskAndChartField)
{
    Screen screen;
    CDrawCanvas canvas;
    ASSERT_TRUE(canvas.Create(screen.dc(), CSize(20, 10)));
    canvas.FillSolidRect(0, 0, 10, 10, RGB(255, 0, 255));
    canvas.FillSolidRect(10, 0, 10, 10, RGB(10, 200, 30));
    canvas.Mask(RGB(255, 0, 255), RGB(1, 2, 3), false);
    EXPECT_EQ(RGB(255, 0, 255), canvas.GetPixel(2, 2));
    EXPECT_EQ(RGB(0, 0, 0), canvas.GetPixel(12, 2));
    // The first Mask turned this half black, so it needs its colour again before the inverted
    // call. The left half still has the mask colour.
    canvas.FillSolidRect(10, 0, 10, 10, RGB(10, 200, 30));
    canvas.Mask(RGB(255, 0, 255), 0, true);
    EXPECT_EQ(RGB(0, 0, 0), canvas.GetPixel(2, 2));
    EXPECT_EQ(RGB(10, 200, 30), canvas.GetPixel(12, 2));

    CDrawCanvas chart;
    ASSERT_TRUE(chart.Create(screen.dc(), CSize(40, 40)));
    // Bottom left, bottom right, top right, top left, as y grows downwards. The order matters:
    // points 0 to 1 get the line width, 1 to 2 the side width.
    CPoint field[4] = {{5, 30}, {30, 30}, {30, 10}, {5, 10}};
    HGDIOBJ pen0 = ::GetCurrentObject(chart.GetSafeHdc(), OBJ_PEN);
    chart.FillChartField(field, RGB(0, 0, 200), RGB(200, 0, 0), true, 1, 3, false);
    EXPECT_EQ(RGB(0, 0, 200), chart.GetPixel(15, 20));
    EXPECT_EQ(RGB(200, 0, 0), chart.GetPixel(15, 30)); // point 0 to point 1
    // The side runs along x = 30; 3 pixels wide it covers 29 to 31, while a line of width 1 would
    // leave column 31 untouched.
    EXPECT_EQ(RGB(200, 0, 0), chart.GetPixel(31, 20)); // the wide side 1 to 2
    EXPECT_EQ(pen0, ::GetCurrentObject(chart.GetSafeHdc(), OBJ_PEN));
    // Drawn with the pen current in the device context, here still the default black one.
    chart.DrawLine(CPoint(0, 0), CPoint(0, 5));
    EXPECT_EQ(RGB(0, 0, 0), chart.GetPixel(0, 3));
}

// Run by the clipboard test below in a second process: writes the size and
// three pixels of the clipboard's bitmap to the file it is given.
TEST(CanvasClipboardReader, WritesWhatItReads)
{
    wchar_t out[MAX_PATH];
    // In an ordinary run the variable is not set and the test skips itself; only the started
    // process inherits it.
    if (!GetEnvironmentVariableW(L"KELMIO_CLIPBOARD_READER", out, MAX_PATH))
        GTEST_SKIP() << "started by ScreenDrawCanvas.ClipboardReadByAnotherProcess";
    // Stays when the clipboard cannot be opened or holds no bitmap, so the other process compares
    // a readable answer instead of missing a file.
    std::string text = "none";
    if (::OpenClipboard(nullptr)) {
        // The clipboard owns this handle: it must not be deleted, and it is read before
        // CloseClipboard.
        HBITMAP handle = (HBITMAP)::GetClipboardData(CF_BITMAP);
        if (handle) {
            CBitmap* bitmap = CBitmap::FromHandle(handle);
            CSize size = BitmapSize(bitmap);
            char line[200];
            snprintf(line, sizeof(line), "%ld %ld %06lx %06lx %06lx", size.cx, size.cy,
                     CDrawTools::GetPixelColor(bitmap, 0, 0), CDrawTools::GetPixelColor(bitmap, 20, 5),
                     CDrawTools::GetPixelColor(bitmap, 20, 15));
            text = line;
        }
        ::CloseClipboard();
    }
    ASSERT_TRUE(coretest::WriteAll(out, text));
}

TEST(ScreenDrawCanvas, ClipboardReadByAnotherProcess)
{
    KELMIO_REQUIRE_SCREEN();
    Screen screen;
    CDrawCanvas canvas;
    ASSERT_TRUE(canvas.Create(screen.dc(), CSize(31, 17)));
    // Rows 0 to 9 are blue and 10 to 16 orange, so the reader's samples at y 0, 5 and 15 give
    // blue, blue, orange.
    canvas.FillSolidRect(0, 0, 31, 10, RGB(0, 0, 255));
    canvas.FillSolidRect(0, 10, 31, 7, RGB(255, 128, 0));
    ASSERT_TRUE(canvas.ToClipboard(nullptr));
    CDrawCanvas none;
    EXPECT_FALSE(none.ToClipboard(nullptr));

    coretest::TempDir dir(L"kelmio_canvas");
    CString file = dir.File(L"clipboard.txt");
    wchar_t exe[MAX_PATH];
    ::GetModuleFileNameW(nullptr, exe, MAX_PATH);
    CString command;
    // The quotes keep a path with spaces together; the filter limits the second process to the
    // reader test.
    command.Format(L"\"%s\" --gtest_filter=CanvasClipboardReader.WritesWhatItReads", exe);
    ::SetEnvironmentVariableW(L"KELMIO_CLIPBOARD_READER", file);
    STARTUPINFOW si = {sizeof(si)};
    PROCESS_INFORMATION pi = {};
    // CreateProcessW may write into its command line, so it gets a modifiable buffer.
    std::wstring line(command.GetString());
    // With no environment block given, the child inherits this process's variables. The path is
    // therefore set before the call and removed right after it, ahead of the assertion that could
    // leave the test.
    BOOL started = ::CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi);
    ::SetEnvironmentVariableW(L"KELMIO_CLIPBOARD_READER", nullptr);
    ASSERT_TRUE(started);
    // The wait is limited to a minute so that a hanging reader fails the test instead of blocking
    // it.
    EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(pi.hProcess, 60000));
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    // COLORREF 0x00BBGGRR: blue is ff0000, orange 0080ff.
    EXPECT_EQ("31 17 ff0000 ff0000 0080ff", coretest::ReadAll(file));

    // The canvas takes the clipboard's picture over.
    CDrawCanvas back;
    // The tiny size makes it plain that the size checked below comes from the clipboard's bitmap.
    ASSERT_TRUE(back.Create(screen.dc(), CSize(1, 1)));
    ASSERT_TRUE(back.FromClipboard());
    EXPECT_EQ(CSize(31, 17), back.GetDCSize());
    EXPECT_EQ(RGB(255, 128, 0), back.GetPixel(30, 16));
}

TEST(DrawCanvas, PicturesFromResources)
{
    Screen screen;
    CDrawCanvas canvas;
    EXPECT_FALSE(canvas.LoadBitmapW(31100)); // no canvas yet
    EXPECT_FALSE(canvas.FromResourceBitmap(nullptr, 31100));
    // An unknown id must leave no canvas behind, otherwise the next call would be refused.
    EXPECT_FALSE(canvas.FromResourceBitmap(screen.dc(), 31999));
    ASSERT_TRUE(canvas.FromResourceBitmap(screen.dc(), 31100));
    EXPECT_EQ(CSize(4, 2), canvas.GetDCSize());
    EXPECT_EQ(RGB(255, 0, 0), canvas.GetPixel(3, 0));
    EXPECT_EQ(RGB(0, 0, 255), canvas.GetPixel(0, 1));
    // Only without a canvas.
    EXPECT_FALSE(canvas.FromResourceBitmap(screen.dc(), 31100));

    CDrawCanvas other;
    ASSERT_TRUE(other.Create(screen.dc(), CSize(30, 30)));
    // LoadBitmapW works the other way round from FromResourceBitmap: it needs an existing canvas.
    // When it fails, the old picture stays, still 30 x 30.
    EXPECT_FALSE(other.LoadBitmapW(31999));
    EXPECT_EQ(CSize(30, 30), other.GetDCSize());
    ASSERT_TRUE(other.LoadBitmapW(31100));
    EXPECT_EQ(CSize(4, 2), other.GetDCSize());
    EXPECT_EQ(RGB(0, 0, 255), other.GetPixel(3, 1));
}
