// The CAN monitor on the screen: a picture with received lines, the
// colour of a decoded one-bit cell, resizing, and the placement saved on
// closing.
#include "CanViewerTestUtil.h"
#include "ScreenBmpTestUtil.h"

using namespace cantest;
using canview::CCanViewer;

namespace {

// A parent that takes the monitor's closing message as the main window does.
class ClosedProbe : public CWnd
{
public:
    int closed = 0;
    bool Make()
    {
        return CreateEx(0, AfxRegisterWndClass(0), L"probe", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0) != FALSE;
    }
    LRESULT WindowProc(UINT message, WPARAM w, LPARAM l) override
    {
        if (message == CCanViewer::WM_VIEWER_CLOSED)
            ++closed;
        return CWnd::WindowProc(message, w, l);
    }
};

} // namespace

TEST(ScreenCanMonitor, PictureWithReceivedLinesAndPlacementSaved)
{
    // It reads the screen's pixels: another program's window over it in a
    // parallel run would hide them.
    if (!_wgetenv(L"KELMIO_SCREEN_TESTS"))
        GTEST_SKIP() << "runs in the screen case only";
    BusTestApp();
    FakeHost host;
    host.vars = {Var(L"Zündung", 0x181, 0, 1, true), Var(L"Drehzahl", 0x181, 8, 16, true),
                 Var(L"Öldruck", 0x182, 0, 8, true), Var(L"Sollwert", 0x201, 0, 16, false),
                 Var(L"Lüfter", 0x201, 16, 1, false)};
    ClosedProbe parent;
    ASSERT_TRUE(parent.Make());
    CCanViewer viewer(&host);
    ASSERT_TRUE(viewer.CreateViewer(&parent));
    viewer.EnableCyclicSend(true);
    viewer.SetWindowPos(nullptr, 30, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    viewer.ShowWindow(SW_SHOW);
    Deliver(viewer, {Frame(0x181, {0x01, 0x34, 0x12}, 1000), Frame(0x182, {0x2A}, 1001),
                     Frame(0x181, {0x01, 0x34, 0x12}, 1010), Frame(0x585, {1, 2, 3, 4, 5, 6, 7, 8}, 1012)});
    PumpUntil([] { return false; }, 400);
    CListGrid& rx = viewer.RxVarGrid();
    int bit = -1;
    for (int y = 1; y < rx.GetRows(); ++y)
        if (Cell(rx, 0, y) == L"Zündung")
            bit = y;
    ASSERT_GT(bit, 0);
    ASSERT_EQ(CString(L"true"), Cell(rx, 1, bit));
    viewer.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpUntil([] { return false; }, 300);
    CRect r;
    viewer.GetWindowRect(&r);
    ASSERT_TRUE(SaveScreenBmp("can_monitor.bmp", r));

    // the "true" cell: light green inside, found by scanning the value
    // column of the variable list at the line's height
    CRect grid;
    rx.GetWindowRect(&grid);
    int top = grid.top;
    for (int y = 0; y < bit; ++y)
        top += rx.GetCellHeight(y);
    int mid = top + rx.GetCellHeight(bit) / 2;
    HDC screen = ::GetDC(nullptr);
    int green = 0;
    for (int x = grid.left + 101; x < grid.right - 2; x += 4)
        if (::GetPixel(screen, x, mid) == 0x00A0FFA0)
            ++green;
    COLORREF name = ::GetPixel(screen, grid.left + 4, mid);
    ::ReleaseDC(nullptr, screen);
    EXPECT_GE(green, 5) << "the value cell of the one-bit variable is light green";
    EXPECT_NE((COLORREF)0x00A0FFA0, name);

    // bigger: the Data columns widen, the variable lists keep their width
    CRect before, after, varBefore, varAfter;
    viewer.RxGrid().GetWindowRect(&before);
    rx.GetWindowRect(&varBefore);
    viewer.SetWindowPos(nullptr, 0, 0, r.Width() + 200, r.Height() + 100, SWP_NOMOVE | SWP_NOZORDER);
    PumpUntil([] { return false; }, 200);
    viewer.RxGrid().GetWindowRect(&after);
    rx.GetWindowRect(&varAfter);
    EXPECT_GE(after.Width(), before.Width() + 150);
    EXPECT_EQ(varBefore.Width(), varAfter.Width());
    EXPECT_GE(varAfter.Height(), varBefore.Height() + 80);
    // never smaller than at creation
    viewer.SetWindowPos(nullptr, 0, 0, 100, 100, SWP_NOMOVE | SWP_NOZORDER);
    CRect small;
    viewer.GetWindowRect(&small);
    EXPECT_GE(small.Width(), r.Width() - 1);

    // closing: the placement is saved and the parent told; the lists stay
    viewer.SendMessage(WM_CLOSE);
    PumpUntil([&] { return parent.closed > 0; }, 2000);
    EXPECT_EQ(1, parent.closed);
    EXPECT_TRUE(::IsWindow(viewer.m_hWnd));
    EXPECT_EQ(CString(L"true"), Cell(rx, 1, bit));
    CString saved = BusTestApp()->GetProfileString(AfxGetAppName(), L"Kelmio2_CanViewer", L"");
    EXPECT_FALSE(saved.IsEmpty());
    parent.DestroyWindow();
}

// At the window's opening size every column of both lists is wide enough
// for its widest value in the grid's font: counts of five digits and more,
// eight data bytes, extended identifiers. The picture is kept as
// can_monitor_columns.bmp.
TEST(ScreenCanMonitor, ColumnsShowTheirWholeValuesAtTheOpeningSize)
{
    if (!_wgetenv(L"KELMIO_SCREEN_TESTS"))
        GTEST_SKIP() << "runs in the screen case only";
    BusTestApp();
    FakeHost host;
    host.vars = {Var(L"Drehzahl", 0x181, 8, 16, true), Var(L"Sollwert", 0x1ABCDEF0, 0, 16, false)};
    ClosedProbe parent;
    ASSERT_TRUE(parent.Make());
    CCanViewer viewer(&host);
    ASSERT_TRUE(viewer.CreateViewer(&parent));
    viewer.EnableCyclicSend(true);
    viewer.SetWindowPos(nullptr, 30, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    viewer.ShowWindow(SW_SHOW);
    std::vector<CCanComunication::CanMessage> frames;
    for (int i = 0; i < 16286; ++i)
        frames.push_back(Frame(0x181, {0xff, 0xfe, 0xfd, 0xfc, 0xfb, 0xfa, 0xf9, 0xf8}, (DWORD)(i * 100000)));
    Deliver(viewer, frames);
    PumpUntil([] { return false; }, 300);
    viewer.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpUntil([] { return false; }, 300);
    CRect r;
    viewer.GetWindowRect(&r);
    ASSERT_TRUE(SaveScreenBmp("can_monitor_columns.bmp", r));

    int line = RxLineOf(viewer, L"0x181");
    ASSERT_GT(line, 0);
    EXPECT_EQ(CString(L"16286"), Cell(viewer.RxGrid(), 5, line));
    EXPECT_EQ(CString(L"0xff 0xfe 0xfd 0xfc 0xfb 0xfa 0xf9 0xf8 "), Cell(viewer.RxGrid(), 3, line));
    for (CListGrid* grid : {&viewer.RxGrid(), &viewer.TxGrid()}) {
        CClientDC dc(grid);
        CFont* old = dc.SelectObject(grid->GetCellStdFont());
        for (int y = 0; y < grid->GetRows(); ++y)
            for (int x = 0; x < grid->GetCols(); ++x) {
                CString text = Cell(*grid, x, y);
                if (text.IsEmpty())
                    continue;
                // In the cell's own font.
                LOGFONTW lf = grid->GetCellFont(x, y);
                CFont font;
                font.CreateFontIndirect(&lf);
                dc.SelectObject(&font);
                int need = dc.GetTextExtent(text).cx;
                dc.SelectObject(grid->GetCellStdFont());
                EXPECT_LE(need + 4, grid->GetCellWidth(x))
                    << (grid == &viewer.RxGrid() ? "Rx" : "Tx") << " column " << x << " line " << y << ": "
                    << Narrow(text);
            }
        // The widest values the columns must hold, in the lines' font.
        LOGFONTW lf = grid->GetCellFont(0, 1);
        CFont lineFont;
        lineFont.CreateFontIndirect(&lf);
        dc.SelectObject(&lineFont);
        for (const auto& c : {std::make_pair(5, L"4294967295"), std::make_pair(4, L"4294967295"),
                              std::make_pair(0, L"0x1FFFFFFF"),
                              std::make_pair(3, L"0xff 0xff 0xff 0xff 0xff 0xff 0xff 0xff")})
            EXPECT_LE(dc.GetTextExtent(c.second).cx + 4, grid->GetCellWidth(c.first)) << "column " << c.first;
        dc.SelectObject(old);
    }
    viewer.DestroyWindow();
    parent.DestroyWindow();
}
