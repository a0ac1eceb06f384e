// Cell tool tips on the display: the balloon's text read back from the tool
// tip control, its picture saved as grid_balloon.bmp in the build folder,
// and the info box of tip mode 3. A Screen suite: it moves the cursor.
#include "GridTestUtil.h"
#include "InfoBox.h"
#include "NoxMessageBox.h"
#include "QorGrid.h"
#include "TestMsgSequence.h"
#include "WindowTestUtil.h"
#include "ScreenBmpTestUtil.h"
#include <gtest/gtest.h>
#include <commctrl.h>
#include <vector>

namespace {
class TipHost
{
public:
    TipHost()
    {
        parent.CreateEx(WS_EX_TOPMOST, nullptr, L"Gitter", WS_POPUP | WS_VISIBLE, 80, 80, 400, 200, nullptr,
                        nullptr);
        grid.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 200), &parent, 4711);
        grid.CreateTable(3, 3);
        grid.Redraw();
        grid.EnableToolTips(1);
        ::GetCursorPos(&saved);
    }
    ~TipHost()
    {
        grid.CloseToolTip();
        ::SetCursorPos(saved.x, saved.y);
        parent.DestroyWindow();
    }
    // The mouse rests over the cell until the tip timer fires.
    void HoverAndWait(int x, int y, CPoint offset = CPoint(0, 0))
    {
        CPoint at = grid.GetVisualCellRect(x, y).CenterPoint() + offset;
        grid.EventMouseMove(0, at);
        grid.GetGridWnd()->ClientToScreen(&at);
        ::SetCursorPos(at.x, at.y);
        grid.SendMessage(WM_TIMER, 33, 0);
    }
    CString BalloonText()
    {
        wchar_t text[256] = {};
        TTTOOLINFOW tool = {};
        tool.cbSize = TTTOOLINFOW_V2_SIZE;
        tool.hwnd = grid.GetSafeHwnd();
        tool.lpszText = text;
        ::SendMessageW(grid.GetBalloonWindow(), TTM_GETTEXTW, 256, (LPARAM)&tool);
        return text;
    }
    CWnd parent;
    CQorGrid grid;
    POINT saved;
};
} // namespace

// The balloon shows the text without markup; "&" is no mnemonic prefix.
TEST(ScreenGridTips, BalloonTextWithoutMarkupAndPrefix)
{
    GRID_REQUIRE_SCREEN();
    TipHost h;
    ASSERT_TRUE(h.grid.GetSafeHwnd());
    h.grid.SetUseBalloonToolTips(true);
    h.grid.SetToolTip(1, 1, L"|L|abc");
    h.grid.SetToolTip(2, 2, L"|b|Öl & Wasser|n|\n|r|Grenze 5 bar");
    h.HoverAndWait(1, 1);
    ASSERT_NE(h.grid.GetBalloonWindow(), nullptr);
    EXPECT_EQ(h.BalloonText(), CString(L"abc"));
    h.grid.CloseToolTip();
    EXPECT_EQ(h.grid.GetBalloonWindow(), nullptr);

    h.HoverAndWait(2, 2);
    HWND balloon = h.grid.GetBalloonWindow();
    ASSERT_NE(balloon, nullptr);
    EXPECT_EQ(h.BalloonText(), CString(L"Öl & Wasser\nGrenze 5 bar"));
    const LONG style = ::GetWindowLongW(balloon, GWL_STYLE);
    EXPECT_EQ(style & (TTS_ALWAYSTIP | TTS_NOPREFIX | TTS_BALLOON), TTS_ALWAYSTIP | TTS_NOPREFIX | TTS_BALLOON);
    ASSERT_TRUE(PumpUntil([&] { return ::IsWindowVisible(balloon) != FALSE; }, 3000));
    PumpUntil([] { return false; }, 300);
    CRect r;
    ::GetWindowRect(balloon, &r);
    EXPECT_GT(r.Width(), 40);
    CRect shot = r;
    shot.UnionRect(&shot, CRect(80, 80, 480, 280));
    ASSERT_TRUE(SaveScreenBmp("..\\grid_balloon.bmp", shot));
    // The picture: dark text on the balloon's light background, the cell
    // under it white.
    BmpFile bmp;
    ASSERT_TRUE(bmp.Read("..\\grid_balloon.bmp"));
    int dark = 0, light = 0;
    for (int y = r.top + 4; y < r.bottom - 4; ++y)
        for (int x = r.left + 4; x < r.right - 4; ++x) {
            const COLORREF c = bmp.At(x - shot.left, y - shot.top);
            const int sum = GetRValue(c) + GetGValue(c) + GetBValue(c);
            dark += sum < 200;
            light += sum > 600;
        }
    EXPECT_GT(dark, 40) << "the text";
    EXPECT_GT(light, dark * 3) << "the background";
    CRect cell = h.grid.GetVisualCellRect(0, 0);
    h.grid.GetGridWnd()->ClientToScreen(&cell);
    EXPECT_EQ(bmp.At(cell.left + 10 - shot.left, cell.top + 10 - shot.top), RGB(255, 255, 255));
}

// Mode 3: a cell with text lines shows its own text behind its alignment
// tag; a cell without text lines shows its tool tip text.
TEST(ScreenGridTips, ModeThreeFallsBackToTheToolTipText)
{
    GRID_REQUIRE_SCREEN();
    TipHost h;
    ASSERT_TRUE(h.grid.GetSafeHwnd());
    EXPECT_EQ(h.grid.SetToolTipMode(3), 1);
    h.grid.ClearCellText(1, 1);
    h.grid.SetToolTip(1, 1, L"|b|Leer");
    h.HoverAndWait(1, 1);
    CInfoBox* box = h.grid.GetInfoBox();
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->GetRowCount(), 1);
    EXPECT_EQ(box->GetRow(0), CString(L"Leer"));
    EXPECT_EQ(box->GetRowFormat(0), 0x10u);

    h.grid.SetCellText(2, 1, L"Zeile eins\nZeile zwei");
    h.grid.SetCellStyle(2, 1, QGS_STANDARD);
    h.grid.SetToolTip(2, 1, L"nicht gezeigt");
    h.HoverAndWait(2, 1);
    box = h.grid.GetInfoBox();
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->GetRowCount(), 2);
    EXPECT_EQ(box->GetRow(0), CString(L"Zeile eins"));
    EXPECT_EQ(box->GetRowFormat(0), 0x2u) << "|L| of the left-aligned cell";
    EXPECT_EQ(box->GetRow(1), CString(L"Zeile zwei"));
}

namespace {
bool TipShows(CQorGrid& grid)
{
    CInfoBox* box = grid.GetInfoBox();
    CWnd* shown = box ? box->GetVisibleWindow() : nullptr;
    return shown && shown->GetSafeHwnd() && shown->IsWindowVisible();
}
} // namespace

// A cell's tip does not outlive what it describes: a question box over the
// grid's window closes it, and so does an edit beginning in the grid; what
// was under the tip shows again, pixel for pixel.
TEST(ScreenGridTips, TheTipGoesWithAQuestionBoxAndWithAnEdit)
{
    GRID_REQUIRE_SCREEN();
    TipHost h;
    ASSERT_TRUE(h.grid.GetSafeHwnd());
    ::SetForegroundWindow(h.parent.GetSafeHwnd());
    h.grid.SetToolTip(1, 1, L"0x00FA (250)");
    PumpUntil([] { return false; }, 200);
    // Where the tip opens: beside the pointer over the cell.
    CPoint centre = h.grid.GetVisualCellRect(1, 1).CenterPoint();
    h.grid.GetGridWnd()->ClientToScreen(&centre);
    const CRect place(centre.x + 10, centre.y + 10, centre.x + 80, centre.y + 30);
    const std::vector<COLORREF> before = ScreenPixels(place);

    h.HoverAndWait(1, 1);
    ASSERT_TRUE(PumpUntil([&] { return TipShows(h.grid); }, 2000));
    PumpUntil([] { return false; }, 100);
    EXPECT_NE(before, ScreenPixels(place)) << "the tip shows";
    bool goneWhileAsked = false;
    TestTimerScript script({
        [&] {
            HWND box = ThreadNoxDialog();
            if (!box)
                return false;
            goneWhileAsked = PumpUntil([&] { return !TipShows(h.grid); }, 2000);
            // Escape answers with the box's cancel button.
            ::PostMessageW(box, WM_KEYDOWN, VK_ESCAPE, 1);
            return true;
        },
    });
    MsgBox(h.parent.GetSafeHwnd(), CNoxString("Wert wirklich \xfc" "bernehmen?"), CNoxString("Frage"),
           MB_OKCANCEL | MB_ICONQUESTION);
    EXPECT_TRUE(script.Done());
    EXPECT_TRUE(goneWhileAsked);
    PumpUntil([] { return false; }, 200);
    EXPECT_FALSE(TipShows(h.grid));
    CRect shot = place;
    shot.InflateRect(100, 60);
    EXPECT_TRUE(SaveScreenBmp("..\\grid_tip_after_box.bmp", shot));
    EXPECT_EQ(before, ScreenPixels(place)) << "no tip left on the screen";

    // The tip again, then the cell's editor opens.
    ::SetForegroundWindow(h.parent.GetSafeHwnd());
    h.grid.SetToolTip(1, 1, L"0x0005 (5)");
    h.HoverAndWait(1, 1, CPoint(1, 0));
    ASSERT_TRUE(PumpUntil([&] { return TipShows(h.grid); }, 2000));
    h.grid.SetInEdit(true);
    EXPECT_TRUE(PumpUntil([&] { return !TipShows(h.grid); }, 2000));
    h.grid.SetInEdit(false);
    PumpUntil([] { return false; }, 200);
    EXPECT_EQ(before, ScreenPixels(place)) << "no tip left on the screen";
}
