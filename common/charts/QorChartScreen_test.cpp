// The chart on the screen and on the clipboard: in a session of its own, in
// the screen case of charts_tests (charts/Tests.cmake).
#include <gtest/gtest.h>
#include "ChartTestUtil.h"
#include "CoreTestUtil.h"
#include "WindowTestUtil.h"
#include <stdio.h>

using namespace charttest;

namespace {
// A handle that GetObject can't read gives 0 by 0, which a comparison of sizes then shows as a
// mismatch.
CSize BitmapSize(HBITMAP bitmap)
{
    BITMAP info = {};
    if (!::GetObjectW(bitmap, sizeof(info), &info))
        return CSize(0, 0);
    return CSize(info.bmWidth, info.bmHeight);
}

COLORREF BitmapPixel(HBITMAP bitmap, int x, int y)
{
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    // A bitmap can be selected into only one device context at a time, so it is taken out again
    // before the context is deleted.
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    COLORREF c = ::GetPixel(dc, x, y);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    ::ReleaseDC(nullptr, screen);
    return c;
}

// What a second process finds on the clipboard: this program once more,
// running only ChartClipboardReader.WritesWhatItReads.
std::string ClipboardBitmapOfASecondProcess()
{
    // The child gets the name of a temporary file through an environment variable and writes its
    // findings there. Failures come back as texts in brackets, so they show up in the caller's
    // comparison instead of needing a check of their own.
    wchar_t exe[MAX_PATH], temp[MAX_PATH], file[MAX_PATH];
    if (!::GetModuleFileNameW(nullptr, exe, MAX_PATH) || !::GetTempPathW(MAX_PATH, temp) ||
        !::GetTempFileNameW(temp, L"chb", 0, file))
        return "(no process)";
    CString command;
    command.Format(L"\"%s\" --gtest_filter=ChartClipboardReader.WritesWhatItReads", exe);
    ::SetEnvironmentVariableW(L"KELMIO_CHART_CLIPBOARD_READER", file);
    STARTUPINFOW si = {sizeof(si)};
    PROCESS_INFORMATION pi = {};
    // CreateProcessW may write into its command line, so it needs a buffer of its own and not a
    // constant string.
    std::wstring line(command.GetString());
    // The null environment makes the child inherit this process's variables. The file name must
    // therefore be set before the call, and it can be removed right after it.
    BOOL started = ::CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi);
    ::SetEnvironmentVariableW(L"KELMIO_CHART_CLIPBOARD_READER", nullptr);
    if (!started)
        return "(not started)";
    // The wait has a timeout of 0 and only polls, so messages for this thread's windows are still
    // handled while the child reads the clipboard.
    PumpUntil([&] { return ::WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0; }, 60000);
    // Starting at 1 makes a failed query count as a failure. A child that still runs after the
    // minute reports STILL_ACTIVE, which is not 0 either.
    DWORD code = 1;
    ::GetExitCodeProcess(pi.hProcess, &code);
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    std::string text = code == 0 ? coretest::ReadAll(file) : "(reader failed)";
    ::DeleteFileW(file);
    return text;
}
} // namespace

// In a normal run the variable is not set and the test skips itself. In the child it writes width,
// height, corner pixel and middle pixel, or "none" if the clipboard can't be opened or holds no
// bitmap.
TEST(ChartClipboardReader, WritesWhatItReads)
{
    wchar_t out[MAX_PATH];
    if (!GetEnvironmentVariableW(L"KELMIO_CHART_CLIPBOARD_READER", out, MAX_PATH))
        GTEST_SKIP() << "started by ScreenChartClipboard.BitmapOfTheClientSize";
    std::string text = "none";
    if (::OpenClipboard(nullptr)) {
        // The handle belongs to the clipboard: it is read before CloseClipboard and not deleted
        // here.
        if (HBITMAP handle = (HBITMAP)::GetClipboardData(CF_BITMAP)) {
            CSize size = BitmapSize(handle);
            char line[200];
            snprintf(line, sizeof(line), "%ld %ld %06lx %06lx", size.cx, size.cy, BitmapPixel(handle, 0, 0),
                     BitmapPixel(handle, size.cx / 2, size.cy / 2));
            text = line;
        }
        ::CloseClipboard();
    }
    ASSERT_TRUE(coretest::WriteAll(out, text));
}

// Reading the bitmap in a second process shows that it is usable outside the program that copied
// it, which a check in this process could not tell.
TEST(ScreenChartClipboard, BitmapOfTheClientSize)
{
    WINDOW_REQUIRE_SCREEN();
    CHostWindow host;
    ASSERT_TRUE(host.Open(60, 60, 320, 240));
    CQorChart chart;
    ASSERT_TRUE(chart.CreateChart(10, 10, 300, 200, WS_CHILD | WS_VISIBLE, &host, 100));
    // Red 0xFF and green 0xEE read as 00eeff in a COLORREF, and the pure blue of the text as
    // ff0000, so swapped channels would be noticed.
    chart.SetChartBkColor(RGB(0xFF, 0xEE, 0x00));
    chart.SetChartTextColor(RGB(0x00, 0x00, 0xFF));
    chart.DrawChart(true);
    ASSERT_TRUE(chart.CopyChartToClipboard());
    // COLORREF 0x00BBGGRR: the border blue, the middle the background.
    EXPECT_EQ("300 200 ff0000 00eeff", ClipboardBitmapOfASecondProcess());

    // While another window holds the clipboard open the copy fails.
    ASSERT_TRUE(::OpenClipboard(host.GetSafeHwnd()));
    EXPECT_FALSE(chart.CopyChartToClipboard());
    ::CloseClipboard();
    // After the clipboard is free the same call works again, so the refused copy left nothing
    // open.
    EXPECT_TRUE(chart.CopyChartToClipboard());
}

// Draws two numeric series and then checks single pixels of the real screen, so the window has to
// be visible and uncovered.
TEST(ScreenChartPicture, TwoSeriesOnTheScreen)
{
    WINDOW_REQUIRE_SCREEN();
    CHostWindow host;
    ASSERT_TRUE(host.Open(100, 100, 400, 300));
    CChartProbe chart;
    ASSERT_TRUE(chart.CreateChart(0, 0, 400, 300, WS_CHILD | WS_VISIBLE, &host, 100));
    const COLORREF ink = RGB(0, 0, 0), paper = RGB(255, 255, 255);
    chart.SetChartBkColor(paper);
    chart.SetChartTextColor(ink);
    CFont font;
    ASSERT_TRUE(font.CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma"));
    chart.SetChartFont(&font);
    chart.SetTitelFont(&font);
    chart.SetChartTitel(L"Temperaturen");
    chart.SetChartStyles(0xC11);
    CChartContent* a = AddSeries(chart, L"Vorlauf", L"VL");
    CChartContent* b = AddSeries(chart, L"Rücklauf", L"RL");
    // The second series falls from 20 to -10 and gets a scale from -50 to 50, so its negative
    // values have room.
    b->SetScalaBottom(-50.0);
    b->SetScalaTop(50.0);
    for (int i = 0; i <= 10; ++i) {
        a->InsertValue(i * 10.0, 50.0 + i * 4.0, 0.0);
        b->InsertValue(i * 10.0, 20.0 - i * 3.0, 0.0);
    }
    chart.SetScalaSource(0, 1);
    chart.SetIndexHelper(true, true);
    chart.DrawChart(true);
    ::SetWindowPos(host.GetSafeHwnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    chart.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    // The condition is never true, so the full 400 ms pass, giving the desktop time to show the
    // window before its pixels are read.
    PumpUntil([] { return false; }, 400);
    CRect r;
    chart.GetWindowRect(&r);
    // The picture goes into the build folder as the test's artefact.
    ASSERT_TRUE(SaveScreenBmp("..\\chart_two_series.bmp", r));

    HDC screen = ::GetDC(nullptr);
    // Positions are relative to the chart's window; r holds its place on the screen.
    auto at = [&](int x, int y) { return ::GetPixel(screen, r.left + x, r.top + y); };
    CRect plot = chart.PlotRect();
    // The outer border in the text colour, the background inside.
    EXPECT_EQ(ink, at(0, 0));
    // With a width of 400 the last column is 399.
    EXPECT_EQ(ink, at(399, 150));
    EXPECT_EQ(paper, at(5, 150));
    // The left axis and a labelled tick at the bottom of the left scale.
    EXPECT_EQ(ink, at(plot.left - 1, plot.top + 10));
    EXPECT_EQ(ink, at(plot.left - 4, plot.bottom));
    EXPECT_EQ(ink, at(plot.right + 4, plot.bottom));
    // The X axis under the plot, an X tick below it.
    EXPECT_EQ(ink, at(plot.left + 20, plot.bottom + 1));
    EXPECT_EQ(ink, at(plot.left, plot.bottom + 5));
    // Ink in the label "0.0" left of the bottom tick, none right below it.
    int inked = 0;
    // The columns end at plot.left - 7, short of the tick checked above at plot.left - 4, so the
    // tick can't count as part of the label. Only pure text colour counts, not the blended edges
    // of smoothed letters.
    for (int y = plot.bottom - 8; y <= plot.bottom + 8; ++y)
        for (int x = plot.left - 40; x < plot.left - 6; ++x)
            inked += at(x, y) == ink;
    EXPECT_GT(inked, 5);
    // Grid lines of the index helper in the background dimmed to 90 %.
    int grid = 0;
    // A single column just inside the plot crosses each horizontal grid line. 90 percent of 255 is
    // 229.5, cut to 229.
    for (int y = plot.top; y < plot.bottom; ++y)
        grid += at(plot.left + 3, y) == RGB(229, 229, 229);
    EXPECT_GT(grid, 3);
    ::ReleaseDC(nullptr, screen);
}

// Checks positions on a time axis of twelve hours by calculating the expected pixel of known
// values and reading it from the screen.
TEST(ScreenChartPicture, TimeAxisWithBandMarkersAndRuler)
{
    WINDOW_REQUIRE_SCREEN();
    CHostWindow host;
    ASSERT_TRUE(host.Open(100, 100, 520, 340));
    CChartProbe chart;
    ASSERT_TRUE(chart.CreateChart(0, 0, 520, 340, WS_CHILD | WS_VISIBLE, &host, 100));
    const COLORREF ink = RGB(0, 0, 0), paper = RGB(255, 255, 255);
    const COLORREF blue = RGB(0, 0, 200), red = RGB(200, 0, 0);
    chart.SetChartBkColor(paper);
    chart.SetChartTextColor(ink);
    CFont font;
    ASSERT_TRUE(font.CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma"));
    chart.SetChartFont(&font);
    chart.SetTitelFont(&font);
    chart.SetChartTitel(L"Kessel: Tagesverlauf");
    chart.SetChartStyles(0x1 | 0x4 | 0x10 | 0x400 | 0x80);
    chart.SetTimeFormat(L"hh:mm");
    chart.SetScalaRange(CString(L"20261216060000"), CString(L"20261216180000"));
    chart.SetIndexHelper(true, false);
    chart.SetRulerPosPercent(25.0);

    CChartContent* a = AddSeries(chart, L"Vorlauf", L"VL");
    a->SetHiValShort(L"max");
    a->SetLoValShort(L"min");
    a->SetChartStyle(0x04 | 0x10 | 0x01);
    a->SetPatternColor(RGB(190, 210, 255));
    a->SetPenColor(blue);
    a->SetDotColor(blue);
    a->SetDotStyle(1);
    a->SetDotWidth(7);
    CChartContent* b = AddSeries(chart, L"Rücklauf Öl", L"RL");
    b->SetHiValShort(L"°C");
    b->SetChartStyle(0x10);
    b->SetPenColor(red);
    b->SetPenWidth(2);
    b->SetDotColor(red);
    b->SetDotStyle(4);
    b->SetDotWidth(9);
    // One value per hour from 06:00 to 18:00. The first series peaks with 81 at index 6, which is
    // 12:00, and the second stays at 30 up to index 3.
    const double upper[13] = {62, 66, 71, 75, 78, 80, 81, 80, 77, 73, 69, 65, 63};
    const double back[13] = {30, 30, 30, 30, 34, 40, 46, 50, 52, 50, 47, 42, 38};
    for (int h = 0; h < 13; ++h) {
        CString stamp;
        stamp.Format(L"20261216%02d0000", 6 + h);
        // The lower value lies 18 below the upper one and spans the band; the second series passes
        // the same value twice and so has no height between its curves.
        a->InsertValue(stamp, upper[h], upper[h] - 18);
        b->InsertValue(stamp, back[h], back[h]);
    }
    chart.SetScalaSource(0, 1);
    chart.DrawChart(true);
    ::SetWindowPos(host.GetSafeHwnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    chart.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    PumpUntil([] { return false; }, 400);
    CRect r;
    chart.GetWindowRect(&r);
    ASSERT_TRUE(SaveScreenBmp("..\\chart_time_curves.bmp", r));

    HDC screen = ::GetDC(nullptr);
    auto at = [&](int x, int y) { return ::GetPixel(screen, r.left + x, r.top + y); };
    CRect plot = chart.PlotRect();
    // The axis covers 43200 seconds. In a plot 432 pixels wide one pixel is 100 seconds, so 1.5
    // hours lie 54 pixels from the left edge.
    auto px = [&](double hours) { return plot.left + (int)(hours * 3600 / (43200.0 / plot.Width())); };
    // The scale is taken as 0 to 100: at a height of 200 the value 30 lies 60 pixels above the
    // bottom.
    auto py = [&](double v) { return plot.bottom - (int)(v / (100.0 / plot.Height())); };
    // The return line runs flat at 30 from 06:00 to 09:00.
    EXPECT_EQ(red, at(px(1.5), py(30)));
    EXPECT_EQ(red, at(px(2.5), py(30)));
    EXPECT_EQ(paper, at(px(1.5), py(30) + 6));
    // The square marker of the supply's 12:00 value, 6 pixels wide, and the
    // band under it.
    EXPECT_EQ(blue, at(px(6) - 3, py(81) - 3));
    EXPECT_EQ(blue, at(px(6) + 2, py(81) + 2));
    // At 12:00 the band reaches from 63 to 81, and 72 is its middle, clear of both markers.
    EXPECT_EQ(RGB(190, 210, 255), at(px(6), py(72)));
    // The lower curve's markers: bit 0x01 gives them squares too.
    EXPECT_EQ(blue, at(px(6) - 3, py(63) + 2));
    // The ruler at 25 % and its handle above the plot.
    int rx = plot.left - 1 + (int)(25.0 / (100.0 / plot.Width()));
    EXPECT_EQ(rx, chart.RulerX());
    EXPECT_EQ(ink, at(rx, plot.top + 3));
    EXPECT_EQ(ink, at(rx, plot.top - 16));
    ::ReleaseDC(nullptr, screen);
}
