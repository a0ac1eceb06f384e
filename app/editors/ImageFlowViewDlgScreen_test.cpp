#include "CoreTestUtil.h"
#include "ImageFlowViewDlg.h"
#include "ScreenBmpTestUtil.h"
#include "TestMsgSequence.h"
#include "WindowTestUtil.h"
#include <winspool.h>
// The spooler's AddPort macro would rename the symbol container's AddPort in
// the test sources compiled after this one in the same batch.
#undef AddPort

namespace {

// Bands of 100 rows in colours of their own, so that a row of the picture
// tells where it came from.
COLORREF BandColour(int row)
{
    int band = row / 100;
    return RGB(40 + (band * 53) % 200, 40 + (band * 97) % 200, 40 + (band * 31) % 200);
}

CBitmap* MakeBands(int width, int height)
{
    HDC screen = ::GetDC(nullptr);
    CDC dc;
    dc.CreateCompatibleDC(CDC::FromHandle(screen));
    CBitmap* bitmap = new CBitmap();
    bitmap->CreateCompatibleBitmap(CDC::FromHandle(screen), width, height);
    ::ReleaseDC(nullptr, screen);
    CBitmap* old = dc.SelectObject(bitmap);
    for (int y = 0; y < height; y += 100)
        dc.FillSolidRect(0, y, width, 100, BandColour(y));
    dc.SelectObject(old);
    return bitmap;
}

// The dialog open without its modal loop, the picture set as the opener
// sets it.
struct OpenView
{
    CImageFlowViewDlg dlg{nullptr};
    std::unique_ptr<CBitmap> bitmap;
    OpenView(int width, int height) : bitmap(MakeBands(width, height))
    {
        dlg.m_pBitmap = bitmap.get();
        dlg.m_nImageWidth = width;
        dlg.m_nImageHeight = height;
        EXPECT_TRUE(dlg.Create(CImageFlowViewDlg::IDD, nullptr));
        dlg.ShowWindow(SW_SHOW);
        PumpUntil([] { return false; }, 200);
    }
    ~OpenView()
    {
        if (dlg.GetSafeHwnd())
            dlg.DestroyWindow();
    }
    int Pos() { return dlg.m_ScrollBar.GetScrollPos(); }
    SCROLLINFO Info()
    {
        SCROLLINFO info = {sizeof(info)};
        info.fMask = SIF_ALL;
        dlg.m_ScrollBar.GetScrollInfo(&info, SIF_ALL);
        return info;
    }
};

} // namespace

TEST(ScreenImageFlowView, ScaledToTheWidthAndScrolled)
{
    WINDOW_REQUIRE_SCREEN();
    OpenView view(600, 3000);
    CImageFlowViewDlg& dlg = view.dlg;
    CRect window;
    dlg.GetWindowRect(&window);
    EXPECT_EQ(1024, window.Width());
    EXPECT_EQ(800, window.Height());
    CRect client;
    dlg.GetClientRect(&client);
    EXPECT_EQ(client.Width() - ::GetSystemMetrics(SM_CXVSCROLL), dlg.m_rcView.Width());
    EXPECT_EQ(client.Height() - 47, dlg.m_rcView.Height());
    EXPECT_DOUBLE_EQ((double)dlg.m_rcView.Width() / 600, dlg.m_dZoom);
    const int scaled = (int)(3000 * dlg.m_dZoom), page = dlg.m_rcView.Height();
    EXPECT_EQ(scaled, dlg.m_nViewImageHeight);
    SCROLLINFO info = view.Info();
    EXPECT_EQ(0, info.nMin);
    EXPECT_EQ(scaled, info.nMax);
    EXPECT_EQ((UINT)page, info.nPage);

    struct
    {
        UINT code;
        UINT pos;
        int expected;
    } steps[] = {
        {SB_LINEDOWN, 0, 10},
        {SB_LINEDOWN, 0, 20},
        {SB_LINEUP, 0, 10},
        {SB_PAGEDOWN, 0, 10 + page},
        {SB_PAGEUP, 0, 10},
        {SB_PAGEUP, 0, 0},
        {SB_LINEUP, 0, 0},
        {SB_THUMBTRACK, 333, 333},
        {SB_THUMBPOSITION, 30000, scaled - page},
        {SB_TOP, 0, 0},
        {SB_BOTTOM, 0, scaled - page},
        {SB_LINEDOWN, 0, scaled - page},
        {SB_PAGEDOWN, 0, scaled - page},
        {SB_ENDSCROLL, 0, scaled - page},
    };
    for (auto& s : steps) {
        dlg.SendMessage(WM_VSCROLL, MAKEWPARAM(s.code, s.pos), (LPARAM)dlg.m_ScrollBar.GetSafeHwnd());
        EXPECT_EQ(s.expected, view.Pos()) << s.code << " " << s.pos;
    }
    // The wheel: one line per message whatever its delta.
    dlg.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 500), (LPARAM)dlg.m_ScrollBar.GetSafeHwnd());
    CPoint centre = window.CenterPoint();
    struct
    {
        short delta;
        int expected;
    } wheel[] = {{-120, 510}, {-360, 520}, {120, 510}, {0, 500}, {240, 490}};
    for (auto& w : wheel) {
        dlg.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)w.delta), MAKELPARAM(centre.x, centre.y));
        EXPECT_EQ(w.expected, view.Pos()) << w.delta;
    }

    // The top row of the view shows the picture row of the position.
    dlg.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 700), (LPARAM)dlg.m_ScrollBar.GetSafeHwnd());
    dlg.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpUntil([] { return false; }, 300);
    EXPECT_TRUE(SaveScreenBmp("image_flow_view.bmp", window));
    const int row = (int)(700 / dlg.m_dZoom);
    CPoint top(dlg.m_rcView.Width() / 2, 1);
    dlg.ClientToScreen(&top);
    HDC screen = ::GetDC(nullptr);
    COLORREF seen = ::GetPixel(screen, top.x, top.y);
    ::ReleaseDC(nullptr, screen);
    if (row % 100 > 2 && row % 100 < 97) {
        EXPECT_EQ(BandColour(row), seen) << row;
    }

    // A narrower window: the same picture row stays at the top.
    dlg.SetWindowPos(nullptr, 0, 0, 800, 700, SWP_NOMOVE | SWP_NOZORDER);
    PumpUntil([] { return false; }, 100);
    EXPECT_DOUBLE_EQ((double)dlg.m_rcView.Width() / 600, dlg.m_dZoom);
    EXPECT_EQ((int)(row * dlg.m_dZoom), view.Pos());
    EXPECT_EQ((int)(3000 * dlg.m_dZoom), view.Info().nMax);
}

TEST(ScreenImageFlowView, ShortPictureDoesNotScroll)
{
    WINDOW_REQUIRE_SCREEN();
    OpenView view(2000, 300);
    CImageFlowViewDlg& dlg = view.dlg;
    const int scaled = (int)(300 * dlg.m_dZoom);
    ASSERT_LT(scaled, dlg.m_rcView.Height());
    for (UINT code : {SB_LINEDOWN, SB_PAGEDOWN, SB_BOTTOM}) {
        dlg.SendMessage(WM_VSCROLL, MAKEWPARAM(code, 0), (LPARAM)dlg.m_ScrollBar.GetSafeHwnd());
        EXPECT_EQ(0, view.Pos()) << code;
    }
    dlg.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpUntil([] { return false; }, 300);
    // White below the picture, a black line one row under it.
    CPoint below(dlg.m_rcView.Width() / 2, (scaled + dlg.m_rcView.Height()) / 2), line(40, scaled + 1);
    dlg.ClientToScreen(&below);
    dlg.ClientToScreen(&line);
    HDC screen = ::GetDC(nullptr);
    EXPECT_EQ(RGB(255, 255, 255), ::GetPixel(screen, below.x, below.y));
    EXPECT_EQ(RGB(0, 0, 0), ::GetPixel(screen, line.x, line.y));
    ::ReleaseDC(nullptr, screen);
}

// The smallest size is the one the window had when it was first asked:
// later answers report it, and a smaller size is not taken.
TEST(ScreenImageFlowView, MinimumSize)
{
    WINDOW_REQUIRE_SCREEN();
    OpenView view(600, 3000);
    CImageFlowViewDlg& dlg = view.dlg;
    ASSERT_NE(0, dlg.m_MinTrackSize.cx);
    const CSize minimum = dlg.m_MinTrackSize;
    MINMAXINFO info = {};
    dlg.SendMessage(WM_GETMINMAXINFO, 0, (LPARAM)&info);
    EXPECT_EQ(minimum.cx, info.ptMinTrackSize.x);
    EXPECT_EQ(minimum.cy, info.ptMinTrackSize.y);
    dlg.SetWindowPos(nullptr, 0, 0, 1200, 900, SWP_NOMOVE | SWP_NOZORDER);
    dlg.SendMessage(WM_GETMINMAXINFO, 0, (LPARAM)&info);
    EXPECT_EQ(minimum.cx, info.ptMinTrackSize.x) << "taken once";
    dlg.SetWindowPos(nullptr, 0, 0, 50, 40, SWP_NOMOVE | SWP_NOZORDER);
    CRect window;
    dlg.GetWindowRect(&window);
    EXPECT_GE(window.Width(), minimum.cx);
    EXPECT_GE(window.Height(), minimum.cy);
}

TEST(ImageFlowView, PrintPagesBySlices)
{
    struct
    {
        int width, height;
        CRect page;
        int rows, pages;
    } cases[] = {
        // x0 = 4800 / 16 = 300, width 4500 for 900 picture pixels: 5 device
        // pixels a row, 1360 rows on 6800.
        {900, 2720, CRect(0, 0, 4800, 6800), 1360, 2},
        {900, 2721, CRect(0, 0, 4800, 6800), 1360, 3},
        {900, 1360, CRect(0, 0, 4800, 6800), 1360, 1},
        {900, 100, CRect(0, 0, 4800, 6800), 1360, 1},
        {900, 0, CRect(0, 0, 4800, 6800), 1360, 1},
        // The left margin is a sixteenth of the page from its left edge.
        {1024, 4000, CRect(100, 50, 1700, 2050), 1365, 3},
        // A picture row taller than the page still prints one row a page.
        {1, 3, CRect(0, 0, 4800, 1000), 1, 3},
    };
    for (auto& c : cases) {
        int rows = 0;
        EXPECT_EQ(c.pages, CImageFlowViewDlg::CountPrintPages(c.width, c.height, c.page, rows))
            << c.width << "x" << c.height;
        EXPECT_EQ(c.rows, rows) << c.width << "x" << c.height;
    }
    EXPECT_STREQ(L"Kelmio Symbol datasheet", CImageFlowViewDlg::DOCUMENT_NAME);
}

// A card exactly two pages high, printed through the confirmed print
// dialog on the default printer: the PDF queue of the print check
// (print_check.py starts the private CUPS daemon and counts the PDF's
// portrait pages with pdfinfo).
TEST(LiveDataSheetPrint, TwoPagesHigh)
{
    const wchar_t* queue = _wgetenv(L"KELMIO_PRINT_QUEUE");
    const wchar_t* doc = _wgetenv(L"KELMIO_PRINT_DOC");
    if (!queue || !doc)
        GTEST_SKIP() << "run by print_check.py";
    // The page of the default printer as the print helper measures it.
    wchar_t name[256] = {};
    DWORD size = 256;
    ASSERT_TRUE(::GetDefaultPrinterW(name, &size));
    HDC printer = ::CreateDCW(L"WINSPOOL", name, nullptr, nullptr);
    ASSERT_NE(nullptr, printer);
    CRect page(0, 0, ::GetDeviceCaps(printer, HORZRES), ::GetDeviceCaps(printer, VERTRES));
    ::DeleteDC(printer);
    ASSERT_GT(page.Height(), page.Width()) << "portrait";
    int rows = 0;
    CImageFlowViewDlg::CountPrintPages(1024, 1, page, rows);
    OpenView view(1024, 2 * rows);
    int check = 0;
    ASSERT_EQ(2, CImageFlowViewDlg::CountPrintPages(1024, 2 * rows, page, check));
    view.dlg.m_strDocumentName = CString(doc) + L"_sheet";
    // Hidden, so that the presser finds the print dialog as the thread's
    // only visible dialog.
    view.dlg.ShowWindow(SW_HIDE);
    {
        coretest::DialogPresser presser(GetCurrentThreadId(), IDOK);
        EXPECT_TRUE(view.dlg.PrintDataSheet());
        presser.Join();
        EXPECT_TRUE(presser.Pressed());
    }
}
