// The info box: splitting long rows, the picture's measure and alignment,
// staying on the screen, closing by the mouse and by its timing thread, and
// a box destroyed while its thread runs.
#include "InfoBox.h"
#include "TestMsgSequence.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Counts the closings.
class CCountingBox : public CInfoBox
{
public:
    // Counts calls of the virtual InfoBoxClosed; the destructor does not go through it, so
    // destroying a box adds nothing.
    int closed = 0;
    void InfoBoxClosed() override
    {
        ++closed;
        CInfoBox::InfoBoxClosed();
    }
    // The tests move relative to the position the box stored at its pop-up, wherever the real
    // mouse is.
    CPoint PopCursor() const { return CPoint(m_PopCursor.x, m_PopCursor.y); }
};

// With the desktop as parent, Arrange uses the box rectangle as it is, without mapping it into
// client coordinates.
CWnd* Desktop()
{
    return CWnd::FromHandle(::GetDesktopWindow());
}

std::vector<std::wstring> Rows(const CInfoBox& box)
{
    std::vector<std::wstring> rows;
    for (int i = 0; i < box.GetRowCount(); ++i)
        rows.push_back((LPCWSTR)box.GetRow(i));
    return rows;
}

// Width of a text in the box's normal font, measured on a screen DC.
int StatusFontWidth(const wchar_t* text)
{
    // Follows the font choice of the CInfoBox constructor step by step and must change along with
    // it. There is no fallback font here: a failed query gives -1.
    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = sizeof(metrics);
    if (!::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0))
        return -1;
    LOGFONTW font = metrics.lfStatusFont;
    font.lfWeight = FW_NORMAL;
    font.lfItalic = font.lfUnderline = font.lfStrikeOut = FALSE;
    font.lfEscapement = font.lfOrientation = 0;
    HDC dc = ::CreateCompatibleDC(nullptr);
    HFONT f = ::CreateFontIndirectW(&font);
    HGDIOBJ old = ::SelectObject(dc, f);
    SIZE size = {};
    ::GetTextExtentPoint32W(dc, text, (int)wcslen(text), &size);
    ::SelectObject(dc, old);
    ::DeleteObject(f);
    ::DeleteDC(dc);
    return size.cx;
}

} // namespace

// The boxes are never created as windows: Add and the row getters need just the arrays. Each case
// gives the cut-off length, the text and the rows expected from it.
TEST(InfoBoxRows, CutOffSplitsAtSpaces)
{
    struct Case
    {
        UINT length;
        const wchar_t* text;
        std::vector<std::wstring> rows;
    } cases[] = {
        {10, L"aaa bbb ccc ddd", {L"aaa bbb ", L"ccc ddd"}},
        {5, L"abcdefgh ij", {L"abcdefgh", L" ij"}},
        {5, L"abcdefghij", {L"abcdefghij"}},
        {2, L"aa bb cc dd", {L"aa bb cc dd"}},
        {10, L"kurz", {L"kurz"}},
        {4, L"Öl Maß", {L"Öl ", L"Maß"}},
    };
    for (const Case& c : cases) {
        CInfoBox box;
        box.EnableCutOff(1, c.length);
        // Both format bits must turn up on each piece of a split text, not just on the first.
        box.Add(c.text, IBF_BOLD | IBF_LEFT);
        EXPECT_EQ(Rows(box), c.rows) << c.length << " " << std::wstring(c.text).size();
        for (int i = 0; i < box.GetRowCount(); ++i)
            EXPECT_EQ(box.GetRowFormat(i), IBF_BOLD | IBF_LEFT);
    }
    // Switched off, nothing is split.
    CInfoBox box;
    box.EnableCutOff(0, 5);
    box.Add(L"aaa bbb ccc", 0);
    EXPECT_EQ(box.GetRowCount(), 1);
}

TEST(InfoBoxPicture, AmpersandIsShownAndRowsAreAligned)
{
    CCountingBox box;
    ASSERT_TRUE(box.Create(Desktop(), 0));
    box.Add(L"A & B", IBF_LEFT);
    box.MousePopUp(40, 40, 5);
    // The measure holds the ampersand: it is no mnemonic prefix.
    EXPECT_EQ(box.GetPictureSize().cx, StatusFontWidth(L"A & B") + 10);

    // Left, right and centred rows in one picture.
    box.DeleteAll();
    // The long row sets the picture's width and so gives the three short ones room to show their
    // alignment.
    box.Add(L"Breite Zeile zum Messen", 0);
    box.Add(L"Ll", IBF_LEFT);
    box.Add(L"Rr", IBF_RIGHT);
    box.Add(L"Cc", 0);
    // The box still holds the mouse from the first pop-up; popping up again redraws the picture
    // with the new rows.
    box.MousePopUp(40, 40, 5);
    const CSize size = box.GetPictureSize();
    ASSERT_GT(size.cx, 60);
    // Undoes the measure in Arrange: the 10 extra pixels are taken off, and the four rows are
    // equally high because all use the normal font.
    const int rowHeight = (size.cy - 10) / 4;
    HDC dc = box.GetMemoryDC();
    // Finds the leftmost and rightmost black pixel of a row, or -1 for both if there is none.
    // Black is the default text colour; the outermost columns are left out because the frame is
    // drawn there.
    auto inkSpan = [&](int row, int& first, int& last) {
        first = -1;
        last = -1;
        // Rows start at 2, as in Arrange: with a row height of 15, row 1 covers y from 17 to 31.
        const int y0 = 2 + row * rowHeight, y1 = y0 + rowHeight;
        for (int x = 1; x < size.cx - 1; ++x)
            for (int y = y0; y < y1; ++y)
                if (::GetPixel(dc, x, y) == RGB(0, 0, 0)) {
                    if (first < 0)
                        first = x;
                    last = x;
                }
    };
    int first, last;
    inkSpan(1, first, last);
    EXPECT_GE(first, 5);
    // The text rectangle starts at 5; the few pixels of play allow for the blank edge of the first
    // letter.
    EXPECT_LT(first, 9) << "left row";
    inkSpan(2, first, last);
    EXPECT_GT(last, size.cx - 6) << "right row";
    inkSpan(3, first, last);
    // The row's rectangle runs from 5 to the right edge, so its middle is not that of the picture:
    // a width of 165 gives 85. The play of 3 covers rounding and uneven letter edges.
    const int middle = (first + last) / 2, centre = 5 + (size.cx - 5) / 2;
    EXPECT_NEAR(middle, centre, 3) << "centred row";
    // The background colour and the dark one-pixel frame.
    EXPECT_EQ(::GetPixel(dc, 2, size.cy - 3), RGB(240, 220, 30));
    EXPECT_EQ(::GetPixel(dc, 0, 0), ::GetSysColor(COLOR_3DDKSHADOW));
    box.Hide();
}

TEST(InfoBoxPicture, StaysOnTheScreen)
{
    CInfoBox box;
    ASSERT_TRUE(box.Create(Desktop(), IBF_FRAME));
    box.Add(L"Unten rechts", 0);
    const int bottom = ::GetSystemMetrics(SM_YVIRTUALSCREEN) + ::GetSystemMetrics(SM_CYVIRTUALSCREEN);
    const int right = ::GetSystemMetrics(SM_XVIRTUALSCREEN) + ::GetSystemMetrics(SM_CXVIRTUALSCREEN);
    // Only 5 pixels remain to the corner, less than the box needs, so it has to be shifted in both
    // directions.
    box.MousePopUp(right - 5, bottom - 5, 5);
    EXPECT_EQ(box.GetBoxRect().bottom, bottom);
    EXPECT_EQ(box.GetBoxRect().right, right);
    // The frame makes the box wider than its picture.
    EXPECT_EQ(box.GetBoxRect().Width(), box.GetPictureSize().cx + 2 * ::GetSystemMetrics(SM_CXDLGFRAME));
    // The limit rectangle pulls it further up and left.
    box.SetRect(0, 0, 300, 200);
    // From 290, 190 the box would pass 300 and 200; it is moved until its right and bottom edges
    // lie exactly on the limit.
    box.MousePopUp(290, 190, 5);
    EXPECT_EQ(box.GetBoxRect().bottom, 200);
    EXPECT_EQ(box.GetBoxRect().right, 300);
    box.Hide();
}

TEST(InfoBoxClosing, MouseBoundBoxKeepsItsToleranceAndClosesBeyond)
{
    CCountingBox box;
    ASSERT_TRUE(box.Create(Desktop(), 0));
    box.Add(L"Drehzahl", 0);
    box.MousePopUp(100, 100, 5);
    ASSERT_TRUE(box.GetVisibleWindow()->IsWindowVisible());
    // A mouse-bound box is visible but starts no timing thread, and this query reports timed boxes
    // alone.
    EXPECT_FALSE(CInfoBox::IsInfoboxOpen());
    // Sends the move straight to the box's window, in the client coordinates that a real move
    // would carry, so the real pointer stays where it is.
    auto moveTo = [&](int dx, int dy) {
        CPoint p = box.PopCursor() + CPoint(dx, dy);
        box.ScreenToClient(&p);
        box.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
    };
    // Exactly 5 pixels, in either direction and on either axis, is still within the tolerance; 6
    // is the first distance that closes.
    moveTo(5, 0);
    moveTo(0, -5);
    EXPECT_EQ(box.closed, 0);
    EXPECT_TRUE(box.GetVisibleWindow()->IsWindowVisible());
    moveTo(6, 0);
    EXPECT_EQ(box.closed, 1);
    EXPECT_FALSE(box.GetVisibleWindow()->IsWindowVisible());
    EXPECT_NE(::GetCapture(), box.GetSafeHwnd());
}

// A press while the box holds the mouse closes it and reaches the window
// under the pointer at the same place, so that a click on the cell below
// the tip is not lost; a double click arrives there as a press.
TEST(InfoBoxClosing, APressClosesTheBoxAndReachesTheWindowBelow)
{
    // Records the button messages it gets together with their client coordinates, so that both the
    // kind of message and the place can be checked.
    class CPressed : public CWnd
    {
    public:
        std::vector<std::string> got;
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
        {
            if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_LBUTTONDBLCLK)
                got.push_back(std::to_string(message) + " at " + std::to_string((short)LOWORD(lParam)) + "," +
                              std::to_string((short)HIWORD(lParam)));
            return CWnd::WindowProc(message, wParam, lParam);
        }
    } below;
    // A pop-up window without a border has its client origin at 300, 300. The point 350, 340 must
    // therefore arrive as 50, 40.
    ASSERT_TRUE(below.CreateEx(WS_EX_TOPMOST, nullptr, L"Zelle", WS_POPUP | WS_VISIBLE, 300, 300, 200, 100, nullptr,
                               nullptr));
    const struct
    {
        UINT message;
        UINT arrives;
    } presses[] = {{WM_LBUTTONDOWN, WM_LBUTTONDOWN}, {WM_RBUTTONDOWN, WM_RBUTTONDOWN},
                   {WM_LBUTTONDBLCLK, WM_LBUTTONDOWN}};
    for (const auto& p : presses) {
        CCountingBox box;
        ASSERT_TRUE(box.Create(Desktop(), 0));
        box.Add(L"0x00FA (250)", 0);
        box.MousePopUp(330, 330, 5);
        // The press is handed on just while the box holds the mouse, so the test is pointless
        // without the capture.
        ASSERT_EQ(box.GetSafeHwnd(), ::GetCapture());
        below.got.clear();
        CPoint at(350, 340);
        box.ScreenToClient(&at);
        box.SendMessage(p.message, MK_LBUTTON, MAKELPARAM(at.x, at.y));
        EXPECT_EQ(1, box.closed);
        EXPECT_FALSE(box.GetVisibleWindow()->IsWindowVisible());
        EXPECT_NE(box.GetSafeHwnd(), ::GetCapture());
        // The box posts the press and does not send it, so it arrives once messages are pumped,
        // after the box has already closed.
        PumpUntil([&] { return !below.got.empty(); }, 2000);
        EXPECT_EQ(std::vector<std::string>{std::to_string(p.arrives) + " at 50,40"}, below.got);
    }
    below.DestroyWindow();
}

TEST(InfoBoxClosing, TimedBoxClosesOnTheUiThreadAfterItsTime)
{
    CCountingBox box;
    ASSERT_TRUE(box.Create(Desktop(), 0));
    box.Add(L"Zeitlich", 0);
    const DWORD start = ::GetTickCount();
    box.TimePopUp(60, 60, 150);
    EXPECT_TRUE(CInfoBox::IsInfoboxOpen());
    EXPECT_TRUE(box.GetVisibleWindow()->IsWindowVisible());
    // The closing arrives as a message: the thread itself touches no window.
    ::Sleep(400);
    // The thread has ended and cleared the open flag, but no message was pumped during the sleep.
    // The box is therefore still visible and no closing has been counted.
    EXPECT_FALSE(CInfoBox::IsInfoboxOpen());
    EXPECT_EQ(box.closed, 0);
    EXPECT_TRUE(box.GetVisibleWindow()->IsWindowVisible());
    ASSERT_TRUE(PumpUntil([&] { return box.closed > 0; }, 3000));
    EXPECT_GE(::GetTickCount() - start, 140u);
    EXPECT_EQ(box.closed, 1);
    EXPECT_FALSE(CInfoBox::IsInfoboxOpen());
    EXPECT_FALSE(box.GetVisibleWindow()->IsWindowVisible());
    // Handling the posted closing also waits for the thread and closes its handle.
    EXPECT_EQ(box.GetTimingThread(), nullptr);
}

TEST(InfoBoxClosing, ZeroTimeStaysUntilHideAndRearmingWaitsForTheThread)
{
    CCountingBox box;
    ASSERT_TRUE(box.Create(Desktop(), 0));
    box.Add(L"Bleibt", 0);
    box.TimePopUp(60, 60, 0);
    // The condition is never met, so messages are pumped for the full time; a closing posted by
    // mistake would be seen here.
    PumpUntil([] { return false; }, 250);
    EXPECT_EQ(box.closed, 0);
    EXPECT_TRUE(CInfoBox::IsInfoboxOpen());
    HANDLE first = nullptr;
    // The box closes its own handle when it stops the thread. The duplicate stays valid and can
    // still be asked afterwards.
    ASSERT_TRUE(::DuplicateHandle(::GetCurrentProcess(), box.GetTimingThread(), ::GetCurrentProcess(), &first, 0,
                                  FALSE, DUPLICATE_SAME_ACCESS));
    // A new pop-up ends the old thread before it starts the next one.
    box.TimePopUp(80, 80, 0);
    // A wait of 0 ms does not wait at all: the old thread must have ended by the time TimePopUp
    // returns.
    EXPECT_EQ(::WaitForSingleObject(first, 0), WAIT_OBJECT_0);
    ::CloseHandle(first);
    EXPECT_TRUE(CInfoBox::IsInfoboxOpen());
    box.Hide();
    EXPECT_FALSE(CInfoBox::IsInfoboxOpen());
    EXPECT_EQ(box.GetTimingThread(), nullptr);
    // Just Hide counts. Ending the first thread for the second pop-up is no closing of the box.
    EXPECT_EQ(box.closed, 1);
    // A stale closing of the old thread does not close anything later.
    box.MousePopUp(60, 60, 5);
    // Gives the messages of both earlier threads time to arrive. The mouse-bound box has no thread
    // handle, so WindowProc drops them.
    PumpUntil([] { return false; }, 100);
    EXPECT_EQ(box.closed, 1);
    box.Hide();
}

TEST(InfoBoxClosing, DestroyedWhileItsThreadRunsLeavesNoThread)
{
    HANDLE thread = nullptr;
    {
        CCountingBox* box = new CCountingBox;
        ASSERT_TRUE(box->Create(Desktop(), 0));
        box->Add(L"Weg damit", 0);
        // With a time of 0 the thread cannot end by itself, so its end can come from the
        // destructor alone.
        box->TimePopUp(60, 60, 0);
        ASSERT_NE(box->GetTimingThread(), nullptr);
        ASSERT_TRUE(::DuplicateHandle(::GetCurrentProcess(), box->GetTimingThread(), ::GetCurrentProcess(), &thread,
                                      0, FALSE, DUPLICATE_SAME_ACCESS));
        delete box;
    }
    // Signalled without waiting: the destructor returned after the thread had ended.
    EXPECT_EQ(::WaitForSingleObject(thread, 0), WAIT_OBJECT_0);
    ::CloseHandle(thread);
    EXPECT_FALSE(CInfoBox::IsInfoboxOpen());
    // Its posted closing finds no box any more.
    PumpUntil([] { return false; }, 100);
}

TEST(InfoBoxClosing, WithoutParentNothingShows)
{
    CInfoBox box;
    // A child window cannot be created without a parent, so Create fails before it builds the
    // visible window.
    EXPECT_FALSE(box.Create(nullptr, 0));
    box.Add(L"x", 0);
    // Arrange returns at its first test, as there is no visible window. Nothing is measured, which
    // leaves the picture size at 0 by 0.
    box.PopUp(10, 10);
    EXPECT_EQ(box.GetVisibleWindow(), nullptr);
    EXPECT_EQ(box.GetPictureSize(), CSize(0, 0));
}
