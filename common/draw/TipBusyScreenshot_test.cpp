#include <gtest/gtest.h>
#include "ColorDateTimeCtrl.h"
#include "QorToolTip.h"
#include "QorWorkIndicator.h"
#include "TestMsgSequence.h"
#include "ToolkitInputTestUtil.h"
#include "WindowTestUtil.h"
#include <math.h>
#include <stdio.h>
#include <vector>

namespace {

const COLORREF kWindowColour = RGB(0x38, 0x48, 0x58);
const COLORREF kTipBusyScreenshotHostColour = RGB(0xFF, 0xFF, 0xFF);
const COLORREF kDateText = RGB(0xFF, 0xFF, 0xFF);
const COLORREF kDateBack = RGB(0x20, 0x30, 0x60);
const COLORREF kTipBack = RGB(0xFF, 0xF8, 0xD0);

class CShowcaseWnd : public CWnd
{
public:
    bool Make(CRect rect, COLORREF colour)
    {
        LPCWSTR cls =
            AfxRegisterWndClass(0, ::LoadCursorW(nullptr, IDC_ARROW), ::CreateSolidBrush(colour), nullptr);
        return CreateEx(0, cls, L"Arbeitsanzeige", WS_POPUP | WS_VISIBLE | WS_BORDER, rect, nullptr, 0) != FALSE;
    }
    bool MakeChild(CRect rect, COLORREF colour, CWnd* parent)
    {
        LPCWSTR cls =
            AfxRegisterWndClass(0, ::LoadCursorW(nullptr, IDC_ARROW), ::CreateSolidBrush(colour), nullptr);
        return CreateEx(0, cls, L"", WS_CHILD | WS_VISIBLE, rect, parent, 81) != FALSE;
    }
};

// A 24-bit bottom-up BMP as SaveScreenBmp writes it, read back.
struct CBmpPicture : BmpFile
{
    int Count(CRect r, COLORREF c) const
    {
        int n = 0;
        for (int y = r.top; y < r.bottom; y++)
            for (int x = r.left; x < r.right; x++)
                n += At(x, y) == c;
        return n;
    }
};

bool TipBusyScreenshotIsGrey(COLORREF c) { return GetRValue(c) == GetGValue(c) && GetGValue(c) == GetBValue(c); }

} // namespace

// The busy indicator running in its host, the balloon tip open and the
// coloured date control with the day highlighted after Right from the year;
// the picture goes into the build folder as the test's artefact.
TEST(ScreenTipBusyShowcase, BusyIndicatorBalloonTipAndDateControl)
{
    WINDOW_REQUIRE_SCREEN();
    CShowcaseWnd window, host;
    ASSERT_TRUE(window.Make(CRect(120, 120, 600, 400), kWindowColour));
    ::SetWindowPos(window.GetSafeHwnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    ASSERT_TRUE(host.MakeChild(CRect(20, 20, 140, 140), kTipBusyScreenshotHostColour, &window));
    CColorDateTimeCtrl date;
    ASSERT_TRUE(date.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(180, 20, 400, 46), &window, 82));
    date.SendMessage(WM_SETFONT, (WPARAM)::GetStockObject(DEFAULT_GUI_FONT), TRUE);
    date.SetFormat(L"dd.MM.yyyy");
    date.SetTime(COleDateTime(2024, 12, 24, 0, 0, 0));
    date.SetTextColor(kDateText);
    date.SetBkColor(kDateBack);
    ::SetForegroundWindow(window.GetSafeHwnd());
    window.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Settle(200);

    // Real input: a click on the year, then Right, through the owner's loop.
    ::SetCursorPos(300, 300);
    CRect year = date.GetFieldRect(2);
    ASSERT_GT(year.Width(), 0);
    ClickReal(date.GetSafeHwnd(), year.CenterPoint().x, year.CenterPoint().y);
    PumpTranslated([&] { return date.GetSelectedField() == 2; }, 2000);
    EXPECT_EQ(2, date.GetSelectedField());
    KeyReal(VK_RIGHT);
    PumpTranslated([&] { return date.GetSelectedField() == 0; }, 2000);
    EXPECT_EQ(0, date.GetSelectedField()) << "Right from the year selects the day";
    // The pointer away from the window, so that no hover changes the picture.
    MoveMouseTo(700, 500);
    ::SetCursorPos(700, 500);
    Settle(200);

    CQorToolTip tip;
    tip.SetUserColorsEnabled(true);
    tip.SetUserColors(RGB(0, 0, 0), kTipBack);
    CRect dateRect;
    date.GetWindowRect(&dateRect);
    tip.OpenTip(&window, CPoint(dateRect.CenterPoint().x, dateRect.bottom + 4),
                L"Die Berechnung l\u00e4uft noch, bitte warten \u2026", false, L"Hinweis", true, TTI_INFO);
    ASSERT_TRUE(tip.IsOpen());
    Settle(300);

    CRect all, tipRect;
    window.GetWindowRect(&all);
    ::GetWindowRect(tip.GetTipWindow(), &tipRect);
    all.UnionRect(&all, &tipRect);
    CRect hostRect;
    host.GetWindowRect(&hostRect);
    CPoint centre = hostRect.CenterPoint() - all.TopLeft();
    CRect day = date.GetFieldRect(0), month = date.GetFieldRect(1);
    day.OffsetRect(dateRect.TopLeft() - all.TopLeft());
    month.OffsetRect(dateRect.TopLeft() - all.TopLeft());
    tipRect.OffsetRect(-all.TopLeft());
    {
        CQorWorkIndicator indicator(&host, CQorWorkIndicator::INDICATOR_DOTS12, 40, 60, true);
        indicator.SetProgressThickness(6);
        indicator.SetProgressColors(RGB(0x50, 0x80, 0xF0), RGB(0xD0, 0xD0, 0xD0));
        indicator.SetProgress(60);
        // The owner is busy now; only the indicator's thread draws.
        ::Sleep(400);
        ASSERT_TRUE(SaveScreenBmp("..\\tipbusy_showcase.bmp", all));
    }
    CBmpPicture picture;
    ASSERT_TRUE(picture.Read("..\\tipbusy_showcase.bmp"));
    ASSERT_EQ(all.Width(), picture.width);
    // Twelve dots of radius 7 on the circle of radius 30, the middle free.
    for (int i = 0; i < 12; i++) {
        double a = i * 30 * 0.01745327;
        COLORREF c = picture.At(centre.x + (int)floor(sin(a) * 30 + 0.5), centre.y + (int)floor(cos(a) * 30 + 0.5));
        EXPECT_TRUE(TipBusyScreenshotIsGrey(c) && c != kTipBusyScreenshotHostColour) << "dot " << i;
    }
    EXPECT_EQ(kTipBusyScreenshotHostColour, picture.At(centre.x, centre.y));
    // The progress ring (radius 30 - 3 - 7 - 2 = 18): done at the right, grey at the left.
    EXPECT_EQ(RGB(0x50, 0x80, 0xF0), picture.At(centre.x + 18, centre.y));
    EXPECT_EQ(RGB(0xD0, 0xD0, 0xD0), picture.At(centre.x - 18, centre.y));
    // The day in the highlight colours, the month in the control's.
    int dayArea = day.Width() * day.Height(), monthArea = month.Width() * month.Height();
    EXPECT_GT(picture.Count(day, ::GetSysColor(COLOR_HIGHLIGHT)), dayArea / 3);
    EXPECT_GT(picture.Count(month, kDateBack), monthArea / 3);
    EXPECT_GT(picture.Count(month, kDateText), 4);
    // The balloon in its colour.
    EXPECT_GT(picture.Count(tipRect, kTipBack), tipRect.Width() * tipRect.Height() / 4);
    // An empty corner of the window.
    CRect windowRect;
    window.GetWindowRect(&windowRect);
    EXPECT_EQ(kWindowColour, picture.At(windowRect.right - 10 - all.left, windowRect.bottom - 10 - all.top));
    tip.CloseTip();
    date.DestroyWindow();
    host.DestroyWindow();
    window.DestroyWindow();
}
