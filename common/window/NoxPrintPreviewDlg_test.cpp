/*
 * Checks the sheet geometry by numbers and then the real dialog on the desktop with mouse,
 * keyboard and screen pixels. DoModal blocks, so the steps have to run from timers inside its
 * message loop: RunPreview puts steps and dialog into globals, RunSteps waits until the window
 * shows and calls them, and the steps have to end the dialog or DoModal would not return. The
 * keyboard test uses TestTimerScript instead. Pixel checks take their points from GetSheetRect and
 * GetViewRect, the functions the dialog itself draws by.
 */
#include <gtest/gtest.h>
#include "NoxPrintPreviewDlg.h"
#include "TestMsgSequence.h"
#include "WindowTestUtil.h"
#include <functional>
#include <memory>
#include <vector>

// The sheet in the page view: A-series proportions (k = 1 / 1.414), limited
// by the view's width or height, centred with integer halves (the top with
// 3 pixels instead of 5).
TEST(NoxPrintPreviewSheet, SheetGeometryForPortraitAndLandscape)
{
    // The last case traced: w = 788 and h = 551; the height 788 / 1.414 = 557 is too much, s = 551
    // / 557 gives 779 x 551. The left is (788 - 779) / 2 + 5 = 9 with the half cut from 4.5 to 4,
    // the top 0 + 3, so the sheet is (9, 3, 788, 554).
    struct Case
    {
        int cx, cy;
        bool landscape;
        CRect sheet;
    } cases[] = {
        {600, 500, false, CRect(127, 3, 473, 493)}, // height-limited portrait
        {300, 900, false, CRect(5, 243, 295, 653)}, // narrow, tall: limited by the width
        {1000, 300, false, CRect(397, 3, 602, 293)},
        {600, 600, true, CRect(5, 89, 595, 506)},  // width-limited landscape
        {700, 400, true, CRect(74, 3, 626, 393)},  // wide, low: limited by the height
        {900, 500, true, CRect(103, 3, 796, 493)},
        {798, 561, true, CRect(9, 3, 788, 554)},
    };
    for (const Case& c : cases) {
        CRect got = CNoxPrintPreviewDlg::GetSheetRect(CSize(c.cx, c.cy), c.landscape);
        EXPECT_EQ(c.sheet, got) << c.cx << " x " << c.cy << (c.landscape ? " landscape" : " portrait") << ": "
                                << got.left << "," << got.top << "," << got.right << "," << got.bottom;
    }
}

TEST(NoxPrintPreviewSheet, ConstructionAndPages)
{
    CNoxPrintPreviewDlg dlg;
    EXPECT_FALSE(dlg.GetResult()->bPrint);
    EXPECT_TRUE(dlg.GetResult()->bSecond);
    EXPECT_EQ(0, dlg.GetResult()->Words.GetSize());
    dlg.AddPage(nullptr);
    EXPECT_EQ(0, dlg.GetPageCount());
    CBitmap page;
    dlg.AddPage(&page);
    EXPECT_EQ(1, dlg.GetPageCount());
    EXPECT_EQ(0, dlg.GetCurrentPage());
}

namespace {

void PrintPreviewDlgPump(DWORD ms)
{
    DWORD start = ::GetTickCount();
    // The unsigned difference also holds when the tick count wraps: from 0xFFFFFFF0 to 0x10 it is
    // 32 ms.
    PumpUntil([&] { return ::GetTickCount() - start >= ms; }, ms + 1000);
}

void ClickScreen(POINT p)
{
    ::SetCursorPos(p.x, p.y);
    MoveMouseTo(p.x, p.y);
    PrintPreviewDlgPump(80);
    INPUT in = {};
    in.type = INPUT_MOUSE;
    // No move flag and no coordinates: the button goes down where the cursor already is. The
    // pauses pump messages, because this code runs on the dialog's own thread, which could not
    // handle the click if it merely slept.
    in.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    ::SendInput(1, &in, sizeof(in));
    PrintPreviewDlgPump(80);
    in.mi.dwFlags = MOUSEEVENTF_LEFTUP;
    ::SendInput(1, &in, sizeof(in));
    PrintPreviewDlgPump(120);
}

// A page of one colour with a dark band at its top, portrait shaped.
std::unique_ptr<CBitmap> Page(COLORREF colour)
{
    std::unique_ptr<CBitmap> page(new CBitmap);
    HDC screen = ::GetDC(nullptr);
    // 210 x 297 has the sheet's portrait proportions almost exactly, so on a portrait sheet it
    // fills nearly everything, while on a landscape one it leaves white at the sides.
    page->Attach(::CreateCompatibleBitmap(screen, 210, 297));
    HDC dc = ::CreateCompatibleDC(screen);
    HGDIOBJ old = ::SelectObject(dc, (HBITMAP)page->GetSafeHandle());
    RECT all = {0, 0, 210, 297}, band = {0, 0, 210, 30};
    HBRUSH fill = ::CreateSolidBrush(colour), dark = ::CreateSolidBrush(0x202020);
    ::FillRect(dc, &all, fill);
    ::FillRect(dc, &band, dark);
    ::DeleteObject(fill);
    ::DeleteObject(dark);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    ::ReleaseDC(nullptr, screen);
    return page;
}

// A fine black and white checker, 1000 x 1414 pixels: shrunk into the sheet
// it must come out an even grey (the average over a few pixels, within a
// few steps), wherever the program runs.
std::unique_ptr<CBitmap> CheckerPage()
{
    const int w = 1000, h = 1414;
    std::vector<unsigned int> bits((size_t)w * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            bits[(size_t)y * w + x] = ((x + y) & 1) ? 0xFFFFFF : 0;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    // Negative height: the first row in memory is the top one. At 32 bits a row needs no padding,
    // so the vector's w * h values fit as they are.
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    HDC screen = ::GetDC(nullptr);
    std::unique_ptr<CBitmap> page(new CBitmap);
    page->Attach(::CreateDIBitmap(screen, &info.bmiHeader, CBM_INIT, bits.data(), &info, DIB_RGB_COLORS));
    ::ReleaseDC(nullptr, screen);
    return page;
}

// The test's steps run from a timer inside the dialog's modal loop.
std::function<void(CNoxPrintPreviewDlg*)> g_steps;
CNoxPrintPreviewDlg* g_dialog = nullptr;
bool g_stepsDone = false;

// Runs the steps once: the timer is killed first, so the pumping inside them cannot start them a
// second time. A timer without a window gets its id from the system, so the id passed in is the
// one to kill. While the dialog is not visible yet, a fresh timer tries again after 50 ms.
void CALLBACK RunSteps(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(nullptr, id);
    if (!g_dialog->GetSafeHwnd() || !::IsWindowVisible(g_dialog->GetSafeHwnd())) {
        ::SetTimer(nullptr, 0, 50, RunSteps);
        return;
    }
    ::SetWindowPos(g_dialog->GetSafeHwnd(), HWND_TOPMOST, 60, 40, 1000, 700, SWP_SHOWWINDOW);
    ::SetForegroundWindow(g_dialog->GetSafeHwnd());
    PrintPreviewDlgPump(200);
    g_steps(g_dialog);
    g_stepsDone = true;
}

INT_PTR RunPreview(CNoxPrintPreviewDlg& dlg, std::function<void(CNoxPrintPreviewDlg*)> steps)
{
    g_steps = steps;
    g_dialog = &dlg;
    g_stepsDone = false;
    ::SetTimer(nullptr, 0, 100, RunSteps);
    INT_PTR result = dlg.DoModal();
    g_dialog = nullptr;
    return result;
}

std::vector<bool> Disabled(CNoxPrintPreviewDlg* dlg)
{
    std::vector<bool> states;
    CNoxMenu* menu = dlg->GetFrame()->GetMenu();
    for (int i = 0; i < menu->GetItemCount(); ++i)
        states.push_back((menu->GetMenuItem(i)->nState & CNoxMenu::STATE_DISABLED) != 0);
    return states;
}

// The screen point at the middle of menu item i.
POINT ItemPoint(CNoxPrintPreviewDlg* dlg, int i)
{
    // The cell is relative to the menu bar and the bar to the frame's client area, so both are
    // added up before the change to screen coordinates. The height is a fixed 16 pixels below the
    // bar's top.
    CNoxMainAppWindow* frame = dlg->GetFrame();
    CRect bar = frame->GetMenuRect();
    CRect cell = frame->GetMenu()->GetMenuItem(i)->rcCell;
    POINT p = {bar.left + cell.CenterPoint().x, bar.top + 16};
    ::ClientToScreen(frame->GetSafeHwnd(), &p);
    return p;
}

// A point of the page view (view coordinates) on the screen.
POINT ViewPoint(CNoxPrintPreviewDlg* dlg, int x, int y)
{
    // View coordinates equal canvas coordinates, so points from GetSheetRect can be passed as they
    // are: (10, 20) becomes (11, 76) in the client area when the view starts at (1, 56).
    CRect view = dlg->GetViewRect();
    POINT p = {view.left + x, view.top + y};
    ::ClientToScreen(dlg->GetSafeHwnd(), &p);
    return p;
}

COLORREF ScreenPixel(POINT p)
{
    // The desktop's DC yields what is really shown, including a window lying on top, so the dialog
    // has to stay uncovered; RunSteps makes it topmost.
    HDC screen = ::GetDC(nullptr);
    COLORREF c = ::GetPixel(screen, p.x, p.y);
    ::ReleaseDC(nullptr, screen);
    return c;
}

void ClickItem(CNoxPrintPreviewDlg* dlg, int i) { ClickScreen(ItemPoint(dlg, i)); }

} // namespace

class ScreenNoxPrintPreview : public ::testing::Test
{
protected:
    void SetUp() override { WINDOW_REQUIRE_SCREEN(); }
};

TEST_F(ScreenNoxPrintPreview, NavigationDisablesTheItemsAtTheEndsAndPrintEndsWithIdok)
{
    std::unique_ptr<CBitmap> pages[3] = {Page(0x3060C0), Page(0x40A040), Page(0xC06030)};
    CNoxPrintPreviewDlg dlg;
    for (auto& p : pages)
        dlg.AddPage(p.get());
    dlg.SetLandscape(true);
    INT_PTR result = RunPreview(dlg, [&](CNoxPrintPreviewDlg* d) {
        using V = std::vector<bool>;
        ASSERT_EQ(5, d->GetFrame()->GetMenu()->GetItemCount());
        EXPECT_EQ(CNoxPrintPreviewDlg::ID_FIRSTPAGE, d->GetFrame()->GetMenu()->GetMenuItem(0)->nID);
        EXPECT_EQ(CNoxPrintPreviewDlg::ID_PRINT, d->GetFrame()->GetMenu()->GetMenuItem(2)->nID);
        EXPECT_EQ((V{true, true, false, false, false}), Disabled(d)) << "page 0";

        // Previous on page 0 is disabled: nothing happens.
        ClickItem(d, 1);
        EXPECT_EQ(0, d->GetCurrentPage());
        ClickItem(d, 3);
        PumpUntil([&] { return d->GetCurrentPage() == 1; }, 2000);
        EXPECT_EQ(1, d->GetCurrentPage());
        EXPECT_EQ((V{false, false, false, false, false}), Disabled(d)) << "page 1";

        ClickItem(d, 4);
        PumpUntil([&] { return d->GetCurrentPage() == 2; }, 2000);
        EXPECT_EQ(2, d->GetCurrentPage());
        EXPECT_EQ((V{false, false, false, true, true}), Disabled(d)) << "the last page";
        ClickItem(d, 3);
        EXPECT_EQ(2, d->GetCurrentPage()) << "next is disabled on the last page";

        ClickItem(d, 1);
        PumpUntil([&] { return d->GetCurrentPage() == 1; }, 2000);
        EXPECT_EQ(1, d->GetCurrentPage());
        PrintPreviewDlgPump(150);

        // The landscape sheet of page 2 (index 1) as the test's picture.
        RECT shot;
        ::GetWindowRect(d->GetSafeHwnd(), &shot);
        EXPECT_TRUE(SaveScreenBmp("..\\print_preview_landscape.bmp", shot));
        CRect view = d->GetViewRect();
        // Portrait pages on a landscape sheet leave white at the sides. On a sheet of 779 x 551
        // the page is 210 * 551 / 297 = 389 wide with 195 pixels free left and right, so 4 pixels
        // in from the edge is bare sheet.
        CRect sheet = CNoxPrintPreviewDlg::GetSheetRect(view.Size(), true);
        int mid = sheet.top + sheet.Height() / 2;
        EXPECT_EQ((COLORREF)0xFFFFFF, ScreenPixel(ViewPoint(d, sheet.left + 4, mid))) << "sheet";
        // right and bottom are exclusive: right - 1 is the outline, and right to right + 2 are the
        // 3 shadow columns.
        EXPECT_EQ((COLORREF)0xC0C0C0, ScreenPixel(ViewPoint(d, sheet.right + 1, mid))) << "shadow";
        EXPECT_EQ((COLORREF)0xC0C0C0, ScreenPixel(ViewPoint(d, sheet.left + 20, sheet.bottom + 1))) << "shadow";
        EXPECT_EQ((COLORREF)0x000000, ScreenPixel(ViewPoint(d, sheet.left, mid))) << "outline";
        EXPECT_EQ((COLORREF)0x000000, ScreenPixel(ViewPoint(d, sheet.right - 1, mid))) << "outline";
        EXPECT_EQ((COLORREF)0x000000, ScreenPixel(ViewPoint(d, sheet.left + 20, sheet.top))) << "outline";
        EXPECT_EQ((COLORREF)0x40A040, ScreenPixel(ViewPoint(d, sheet.CenterPoint().x, mid))) << "the page";
        // The page touches the sheet's top and bottom and is centred across.
        EXPECT_EQ((COLORREF)0x202020, ScreenPixel(ViewPoint(d, sheet.CenterPoint().x, sheet.top + 2)));
        EXPECT_EQ((COLORREF)0x40A040, ScreenPixel(ViewPoint(d, sheet.CenterPoint().x, sheet.bottom - 2)));

        ClickItem(d, 0);
        PumpUntil([&] { return d->GetCurrentPage() == 0; }, 2000);
        EXPECT_EQ((V{true, true, false, false, false}), Disabled(d)) << "back on page 0";
        EXPECT_EQ((COLORREF)0x3060C0, ScreenPixel(ViewPoint(d, sheet.CenterPoint().x, mid)));

        // Ends the dialog, so it comes last. DoModal returns only after this callback has, so the
        // pumping in the click still finds the dialog object.
        ClickItem(d, 2);
    });
    EXPECT_TRUE(g_stepsDone);
    EXPECT_EQ(IDOK, result);
    EXPECT_TRUE(dlg.GetResult()->bPrint);
}

TEST_F(ScreenNoxPrintPreview, ClosingTheWindowEndsWithIdcancelAndNoPrintFlag)
{
    std::unique_ptr<CBitmap> page = CheckerPage();
    CNoxPrintPreviewDlg dlg;
    dlg.AddPage(page.get());
    INT_PTR result = RunPreview(dlg, [&](CNoxPrintPreviewDlg* d) {
        EXPECT_EQ((std::vector<bool>{true, true, false, true, true}), Disabled(d)) << "one page";
        MINMAXINFO info = {};
        d->SendMessage(WM_GETMINMAXINFO, 0, (LPARAM)&info);
        EXPECT_EQ(800, info.ptMinTrackSize.x);
        EXPECT_EQ(640, info.ptMinTrackSize.y);
        // A portrait sheet in the view.
        CRect sheet = CNoxPrintPreviewDlg::GetSheetRect(d->GetViewRect().Size(), false);
        EXPECT_GT(sheet.Height(), sheet.Width());
        PrintPreviewDlgPump(100);
        CPoint c = sheet.CenterPoint();
        // 25 points, 20 pixels apart, around the middle. Equal black and white average 127.5, so
        // 122 to 134 passes; picking single source pixels instead of averaging would give 0 or
        // 255.
        for (int dy = -40; dy <= 40; dy += 20)
            for (int dx = -40; dx <= 40; dx += 20) {
                COLORREF grey = ScreenPixel(ViewPoint(d, c.x + dx, c.y + dy));
                EXPECT_NEAR(128, GetRValue(grey), 6) << dx << "," << dy;
                EXPECT_NEAR(128, GetGValue(grey), 6) << dx << "," << dy;
            }
        // Posted, so that the steps return before the window closes. DefWindowProc turns SC_CLOSE
        // into WM_CLOSE, as for the close box, and that reaches OnClose.
        d->PostMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    });
    EXPECT_TRUE(g_stepsDone);
    EXPECT_EQ(IDCANCEL, result);
    EXPECT_FALSE(dlg.GetResult()->bPrint);
}

TEST_F(ScreenNoxPrintPreview, WithoutPagesEveryItemIsDisabled)
{
    CNoxPrintPreviewDlg dlg;
    INT_PTR result = RunPreview(dlg, [&](CNoxPrintPreviewDlg* d) {
        // Index 0 counts as the start and, with 0 >= -1, as the end too; print needs a page.
        EXPECT_EQ((std::vector<bool>{true, true, true, true, true}), Disabled(d));
        ClickItem(d, 2);
        PrintPreviewDlgPump(100);
        EXPECT_TRUE(d->GetSafeHwnd() && ::IsWindowVisible(d->GetSafeHwnd())) << "print is disabled";
        // The empty sheet is white.
        CRect sheet = CNoxPrintPreviewDlg::GetSheetRect(d->GetViewRect().Size(), false);
        EXPECT_EQ((COLORREF)0xFFFFFF, ScreenPixel(ViewPoint(d, sheet.CenterPoint().x, sheet.CenterPoint().y)));
        d->PostMessage(WM_CLOSE);
    });
    EXPECT_EQ(IDCANCEL, result);
    EXPECT_FALSE(dlg.GetResult()->bPrint);
}

// The paging keys, given on the real keyboard and taken in the dialog's own
// loop: each key's page, the page shown on the sheet at the end.
TEST_F(ScreenNoxPrintPreview, PagingKeysTurnThePages)
{
    std::unique_ptr<CBitmap> pages[3] = {Page(0x3060C0), Page(0x40A040), Page(0xC06030)};
    CNoxPrintPreviewDlg dlg;
    for (auto& p : pages)
        dlg.AddPage(p.get());
    // Each key with the page expected after it, starting from page 0 of three. The second Page
    // Down stays on 2 because OnNextPage stops at the end, and the last key leaves page 1, whose
    // colour is then looked for on the sheet.
    const struct
    {
        WORD key;
        int page;
    } keys[] = {{VK_NEXT, 1}, {VK_END, 2}, {VK_NEXT, 2}, {VK_PRIOR, 1}, {VK_LEFT, 0}, {VK_RIGHT, 1},
                {VK_UP, 0},   {VK_DOWN, 1}, {VK_HOME, 0}, {VK_DOWN, 1}};
    size_t next = 0;
    std::vector<int> seen;
    const DWORD start = ::GetTickCount();
    TestTimerScript script({
        [&] {
            if (!dlg.GetSafeHwnd() || !::IsWindowVisible(dlg.GetSafeHwnd()))
                return false;
            ::SetWindowPos(dlg.GetSafeHwnd(), HWND_TOPMOST, 60, 40, 1000, 700, SWP_SHOWWINDOW);
            ::SetForegroundWindow(dlg.GetSafeHwnd());
            return true;
        },
        [&] {
            // Real keys go to the window in front, so nothing is sent until that is the dialog.
            if (::GetForegroundWindow() != dlg.GetSafeHwnd())
                return false;
            // Each key once the one before it has been taken (its page shows).
            if (next > 0 && dlg.GetCurrentPage() != keys[next - 1].page && ::GetTickCount() - start < 15000)
                return false;
            if (next > 0)
                seen.push_back(dlg.GetCurrentPage());
            // Reached after the tenth key's page has been noted, so seen then holds ten entries.
            // Once 15 seconds have passed, the wait above is given up and whatever page shows is
            // noted, so a lost key fails the comparison at the end.
            if (next == sizeof(keys) / sizeof(keys[0]))
                return true;
            KeyReal(keys[next++].key);
            return false;
        },
        [&] {
            CRect sheet = CNoxPrintPreviewDlg::GetSheetRect(dlg.GetViewRect().Size(), false);
            EXPECT_EQ((COLORREF)0x40A040,
                      ScreenPixel(ViewPoint(&dlg, sheet.CenterPoint().x, sheet.CenterPoint().y)));
            dlg.PostMessage(WM_CLOSE);
            return true;
        },
    });
    dlg.DoModal();
    EXPECT_TRUE(script.Done());
    std::vector<int> want;
    for (const auto& k : keys)
        want.push_back(k.page);
    EXPECT_EQ(want, seen);
}
