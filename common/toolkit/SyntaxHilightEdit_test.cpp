// The code editor: its layout and rules through direct calls and window
// messages, then keys, clicks and the clipboard through the real input path
// (Screen... suites, in the screen case), and a picture of the
// editor beside the filtering combo's open list.
#include <gtest/gtest.h>
#include "SyntaxHilightEdit.h"
#include "QorComboBox.h"
#include "Clipboard.h"
#include "TestMsgSequence.h"
#include "WindowTestUtil.h"
#include "ToolkitTestUtil.h"
#include "ToolkitInputTestUtil.h"
#include <string>
#include <vector>

namespace {

// Opens the editor's internals to the tests, and counts the undo characters
// it was offered.
class CTestEdit : public CSyntaxHilightEdit
{
public:
    using CSyntaxHilightEdit::AddUndo;
    using CSyntaxHilightEdit::GetCursorRect;
    using CSyntaxHilightEdit::HandleKeys;
    using CSyntaxHilightEdit::Render;
    using CSyntaxHilightEdit::SetCursorPos;
    int m_nUndoChars = 0, m_nCopyChars = 0;
    INT_PTR UndoSteps() { return m_UndoTexts.GetSize(); }
    INT_PTR Lines() { return m_LineInfos.GetSize(); }
    SHL_WORDINFO* Line(int i) { return m_LineInfos[i]; }
    int BraceDepth() { return m_nBraceDepth; }
    // The cell of a character index in text coordinates, from any line.
    CRect Cell(int index)
    {
        for (INT_PTR i = m_LineInfos.GetSize() - 1; i >= 0; --i) {
            SHL_WORDINFO* l = m_LineInfos[i];
            if (l->nFirstChar <= index) {
                int c = index - l->nFirstChar;
                return CRect(l->LetterPos(c) - m_nXOffset, l->nTop - m_nYOffset,
                             l->LetterPos(c) + l->LetterSize(c) - m_nXOffset, l->nTop + l->nHeight - m_nYOffset);
            }
        }
        return CRect();
    }
    BOOL PreTranslateMessage(MSG* msg) override
    {
        if (msg->hwnd == m_hWnd && msg->message == WM_CHAR && msg->wParam == 26)
            ++m_nUndoChars;
        if (msg->hwnd == m_hWnd && msg->message == WM_CHAR && msg->wParam == 3)
            ++m_nCopyChars;
        return CSyntaxHilightEdit::PreTranslateMessage(msg);
    }
};

CString Text(CSyntaxHilightEdit& e) { return e.GetText(); }

std::string SyntaxHilightEditNarrow(const CString& s)
{
    std::string out;
    for (int i = 0; i < s.GetLength(); ++i)
        out += s[i] < 128 ? (char)s[i] : '?';
    return out;
}

CHARFORMATW Format(COLORREF colour, DWORD effects)
{
    CHARFORMATW f = {};
    f.cbSize = sizeof(f);
    f.dwMask = CFM_COLOR | CFM_BOLD;
    f.dwEffects = effects;
    f.crTextColor = colour;
    wcscpy(f.szFaceName, L"Arial");
    return f;
}

// A character or key as the owner's message loop offers it.
BOOL Offer(CSyntaxHilightEdit& e, UINT message, WPARAM wParam)
{
    MSG m = {e.GetSafeHwnd(), message, wParam, 0, 0, {0, 0}};
    return e.PreTranslateMessage(&m);
}

// The editor in a popup of its own (not shown outside the screen case).
struct EditTest : ::testing::Test
{
    CWnd host;
    CTestEdit edit;
    void SetUp() override
    {
        ASSERT_TRUE(host.CreateEx(0, nullptr, L"Code", WS_POPUP, 0, 0, 420, 220, nullptr, nullptr));
        ASSERT_TRUE(edit.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 200), &host, 101));
    }
    void TearDown() override { host.DestroyWindow(); }
};

} // namespace

TEST(SyntaxHilightWordInfo, CellsAndTheirBounds)
{
    SHL_WORDINFO info;
    info.AddLetterPos(0, 7);
    info.AddLetterPos(7, 5);
    EXPECT_EQ(2, info.LetterPosSize());
    EXPECT_EQ(7, info.LetterPos(1));
    EXPECT_EQ(5, info.LetterSize(1));
    EXPECT_THROW(info.LetterPos(2), CInvalidArgException*);
    EXPECT_THROW(info.LetterSize(-1), CInvalidArgException*);
    info.ResetLetterPos();
    EXPECT_EQ(0, info.LetterPosSize());
    EXPECT_EQ(5, info.LetterSize(1)) << "only the positions are emptied";
}

TEST_F(EditTest, EveryLineHasACellForItsBreakAndTrailingEmptyLinesNone)
{
    struct Case
    {
        const wchar_t* text;
        std::vector<int> firstChars, cells;
    } cases[] = {
        {L"", {}, {}},
        {L"ab", {0}, {3}},
        {L"ab\n", {0}, {3}},
        {L"ab\n\n", {0}, {3}},
        {L"\nab", {0, 1}, {1, 3}},
        {L"if(x)\n  y;\nz", {0, 6, 11}, {6, 5, 2}},
    };
    for (const Case& c : cases) {
        edit.SetText(c.text);
        ASSERT_EQ((INT_PTR)c.firstChars.size(), edit.Lines()) << SyntaxHilightEditNarrow(c.text);
        for (size_t i = 0; i < c.firstChars.size(); ++i) {
            EXPECT_EQ(c.firstChars[i], edit.Line((int)i)->nFirstChar) << SyntaxHilightEditNarrow(c.text) << " line " << i;
            EXPECT_EQ(c.cells[i], edit.Line((int)i)->LetterPosSize()) << SyntaxHilightEditNarrow(c.text) << " line " << i;
            EXPECT_EQ((int)i, edit.Line((int)i)->nLine);
        }
    }
    edit.SetText(L"a\r\nb");
    EXPECT_STREQ(L"a\nb", Text(edit));
}

TEST_F(EditTest, CaretRectangleAtTextEndAndOnAnEmptyText)
{
    edit.SetText(L"");
    EXPECT_EQ(CRect(0, 0, 1, 20), edit.GetCursorRect());
    EXPECT_EQ(CRect(0, 0, 0, 20), edit.GetLetterOffset(0));
    edit.SetText(L"ab\n");
    SHL_WORDINFO* line = edit.Line(0);
    int lfRight = line->LetterPos(2) + line->LetterSize(2);
    edit.SetCursorpos(1);
    EXPECT_EQ(CRect(line->LetterPos(1), 0, line->LetterPos(1) + 1, line->nHeight), edit.GetCursorRect());
    // Behind the LF there is no line: the caret stands at the right edge of
    // the line break's cell.
    edit.SetCursorpos(3);
    EXPECT_EQ(CRect(lfRight, 0, lfRight + 1, line->nHeight), edit.GetCursorRect());
}

TEST_F(EditTest, LetterIndexOfPointsAndCaretOfLinesAndColumns)
{
    edit.SetText(L"abc\ndefgh");
    SHL_WORDINFO* first = edit.Line(0);
    SHL_WORDINFO* second = edit.Line(1);
    int h = first->nHeight;
    EXPECT_EQ(0, edit.GetLetterIndex(CPoint(5, -3))) << "above the window";
    EXPECT_EQ(1, edit.GetLetterIndex(CPoint(first->LetterPos(1) + 1, 2)));
    EXPECT_EQ(4 + 2, edit.GetLetterIndex(CPoint(second->LetterPos(2) + 1, h + 2)));
    EXPECT_EQ(4 + 5, edit.GetLetterIndex(CPoint(390, h + 2))) << "right of a line: its last cell";
    EXPECT_EQ(4 + 6, edit.GetLetterIndex(CPoint(5, 150))) << "below the lines: every cell";
    edit.SetCursorPos(1, second->LetterPos(3) + 1);
    EXPECT_EQ(4 + 3, edit.GetCursorPos());
    edit.SetCursorPos(0, 1000);
    EXPECT_EQ(3, edit.GetCursorPos());
    edit.SetCursorPos(-1, 0);
    EXPECT_EQ(0, edit.GetCursorPos());
    edit.SetCursorPos(5, 0);
    EXPECT_EQ(9, edit.GetCursorPos());
}

TEST_F(EditTest, DoubleClickSelectsTheWordAroundThePoint)
{
    edit.SetText(L"alpha beta\ngamma");
    struct Case
    {
        int cell, line, start, end;
    } cases[] = {{1, 0, 0, 5}, {7, 0, 6, 10}, {2, 1, 11, 16}};
    for (const Case& c : cases) {
        // Every drawing lays the lines out anew.
        SHL_WORDINFO* l = edit.Line(c.line);
        CPoint p(l->LetterPos(c.cell) + 1, l->nTop + l->nHeight / 2);
        edit.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(p.x, p.y));
        int start = -2, end = -2;
        edit.GetSel(start, end);
        EXPECT_EQ(c.start, start) << c.cell << "/" << c.line;
        EXPECT_EQ(c.end, end) << c.cell << "/" << c.line;
    }
}

// Modifier keys as the thread's key state holds them while a key is handled.
void HoldModifiers(bool ctrl, bool shift)
{
    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    keys[VK_CONTROL] = ctrl ? 0x80 : 0;
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    ::SetKeyboardState(keys);
}

TEST_F(EditTest, NavigationKeysMoveTheCaretAndShiftSelects)
{
    const CString text = L"abc def\nxy\n0123456789";
    struct Case
    {
        int caret;
        WORD key;
        bool ctrl;
        int expected;
    } cases[] = {
        {2, VK_RIGHT, false, 3},  {21, VK_RIGHT, false, 21}, {1, VK_RIGHT, true, 4},  {4, VK_RIGHT, true, 8},
        {0, VK_LEFT, false, 0},   {6, VK_LEFT, true, 4},     {4, VK_LEFT, true, 0},   {5, VK_HOME, false, 0},
        {9, VK_HOME, false, 8},   {5, VK_END, false, 7},     {5, VK_END, true, 21},   {15, VK_HOME, true, 0},
        {0, VK_DOWN, false, 8},   {8, VK_UP, false, 0},      {0, VK_NEXT, false, 21}, {15, VK_PRIOR, false, 0},
    };
    for (const Case& c : cases) {
        edit.SetText(text);
        edit.SetCursorpos(c.caret);
        HoldModifiers(c.ctrl, false);
        MSG key = {edit.GetSafeHwnd(), WM_KEYDOWN, c.key, 0, 0, {0, 0}};
        EXPECT_TRUE(edit.HandleKeys(&key)) << c.caret << " key " << c.key;
        EXPECT_EQ(c.expected, edit.GetCursorPos()) << c.caret << " key " << c.key << (c.ctrl ? " with Ctrl" : "");
        int start = 0, end = 0;
        edit.GetSel(start, end);
        EXPECT_EQ(-1, start) << "without Shift the selection goes";
    }
    // With Shift the selection follows the caret.
    edit.SetText(text);
    edit.SetSel(-1, -1);
    edit.SetCursorpos(2);
    HoldModifiers(false, true);
    MSG right = {edit.GetSafeHwnd(), WM_KEYDOWN, VK_RIGHT, 0, 0, {0, 0}};
    edit.HandleKeys(&right);
    edit.HandleKeys(&right);
    HoldModifiers(false, false);
    int start = 0, end = 0;
    edit.GetSel(start, end);
    EXPECT_EQ(2, start);
    EXPECT_EQ(4, end);
    // Backspace and Delete remove one character each; the C key is not a key of its own.
    edit.SetSel(-1, -1);
    edit.SetCursorpos(3);
    MSG back = {edit.GetSafeHwnd(), WM_KEYDOWN, VK_BACK, 0, 0, {0, 0}};
    EXPECT_TRUE(edit.HandleKeys(&back));
    MSG del = {edit.GetSafeHwnd(), WM_KEYDOWN, VK_DELETE, 0, 0, {0, 0}};
    EXPECT_TRUE(edit.HandleKeys(&del));
    EXPECT_STREQ(L"abdef\nxy\n0123456789", Text(edit));
    EXPECT_EQ(2, edit.GetCursorPos());
    MSG c = {edit.GetSafeHwnd(), WM_KEYDOWN, 'C', 0, 0, {0, 0}};
    EXPECT_FALSE(edit.HandleKeys(&c));
}

TEST_F(EditTest, TypingPushesTwoUndoStepsAndTwentyAreKept)
{
    edit.SetText(L"");
    // A typed character: one step before and one in the removal of the
    // selection, so the second undo shows no change.
    Offer(edit, WM_CHAR, L'a');
    EXPECT_EQ(2, edit.UndoSteps());
    Offer(edit, WM_CHAR, L'b');
    EXPECT_STREQ(L"ab", Text(edit));
    edit.Undo();
    EXPECT_STREQ(L"a", Text(edit));
    edit.Undo();
    EXPECT_STREQ(L"a", Text(edit));
    for (int i = 0; i < 11; ++i)
        Offer(edit, WM_CHAR, L'0' + i);
    EXPECT_EQ(20, edit.UndoSteps());
    for (int i = 0; i < 25; ++i)
        edit.Undo();
    // The oldest 4 steps went: the earliest text left is "a" and the first
    // character typed after it.
    EXPECT_STREQ(L"a0", Text(edit));
}

TEST_F(EditTest, ClosingBraceTakesBackOneIndentationStep)
{
    edit.SetText(L"");
    Offer(edit, WM_CHAR, L'{');
    Offer(edit, WM_CHAR, L'{');
    EXPECT_EQ(2, edit.BraceDepth());
    MSG enter = {edit.GetSafeHwnd(), WM_KEYDOWN, VK_RETURN, 0, 0, {0, 0}};
    EXPECT_TRUE(edit.HandleKeys(&enter));
    // At the end of the text one blank follows the indentation.
    EXPECT_STREQ(L"{{\n         ", Text(edit));
    EXPECT_EQ(11, edit.GetCursorPos());
    Offer(edit, WM_CHAR, L'}');
    EXPECT_STREQ(L"{{\n    } ", Text(edit));
    // Without C mode nothing is indented or taken back.
    edit.SetText(L"{");
    edit.SetCConform(false);
    edit.SetCursorpos(1);
    edit.Render();
    EXPECT_TRUE(edit.HandleKeys(&enter));
    EXPECT_STREQ(L"{\n ", Text(edit));
}

TEST_F(EditTest, ScrollBarsFollowTheWidestLineAndTheLastLine)
{
    CTestEdit bars;
    ASSERT_TRUE(bars.Create(nullptr, L"", WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL, CRect(0, 0, 120, 60),
                            &host, 102));
    CString text;
    for (int i = 0; i < 12; ++i)
        text += L"Zeile mit etwas mehr Text\n";
    bars.SetText(text);
    SCROLLINFO si = {sizeof(si), SIF_ALL};
    ASSERT_TRUE(bars.GetScrollInfo(SB_VERT, &si));
    SHL_WORDINFO* last = bars.Line((int)bars.Lines() - 1);
    EXPECT_EQ(last->nTop + last->nHeight, si.nMax);
    CRect client;
    bars.GetClientRect(&client);
    EXPECT_EQ((UINT)client.Height(), si.nPage);
    ASSERT_TRUE(bars.GetScrollInfo(SB_HORZ, &si));
    EXPECT_GT(si.nMax, client.Width());
    // A page down moves by the page, the end key of the bar to the last page.
    bars.SendMessage(WM_VSCROLL, SB_PAGEDOWN, 0);
    ASSERT_TRUE(bars.GetScrollInfo(SB_VERT, &si));
    EXPECT_EQ(client.Height(), si.nPos);
    bars.SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
    ASSERT_TRUE(bars.GetScrollInfo(SB_VERT, &si));
    EXPECT_EQ(si.nMax - (int)si.nPage, si.nPos);
    bars.SendMessage(WM_VSCROLL, SB_TOP, 0);
    ASSERT_TRUE(bars.GetScrollInfo(SB_VERT, &si));
    EXPECT_EQ(0, si.nPos);
    // The wheel steps by the default format's height, 20 pixels without one.
    bars.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)-WHEEL_DELTA), 0);
    ASSERT_TRUE(bars.GetScrollInfo(SB_VERT, &si));
    EXPECT_EQ(20, si.nPos);
    bars.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
    bars.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
    ASSERT_TRUE(bars.GetScrollInfo(SB_VERT, &si));
    EXPECT_EQ(0, si.nPos) << "not above the top";
    bars.DestroyWindow();
}

// ---- through the real input path --------------------------------------------

namespace {


// The editor on the screen, in a popup at the top.
struct ScreenEdit
{
    CWnd host;
    CTestEdit edit;
    bool Open(DWORD style = 0)
    {
        if (!host.CreateEx(WS_EX_TOPMOST, nullptr, L"Code", WS_POPUP | WS_VISIBLE | WS_BORDER, 80, 80, 440, 240,
                           nullptr, nullptr) ||
            !edit.Create(nullptr, L"", WS_CHILD | WS_VISIBLE | style, CRect(10, 10, 420, 220), &host, 101))
            return false;
        ::SetForegroundWindow(host.GetSafeHwnd());
        Settle();
        return true;
    }
    // A click into the editor gives it the focus; a first input lost on the
    // way is given again.
    bool Focus()
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            ClickReal(edit.GetSafeHwnd(), 200, 150);
            if (PumpTranslated([&] { return ::GetFocus() == edit.GetSafeHwnd(); }, 1500))
                return true;
        }
        return false;
    }
    ~ScreenEdit() { host.DestroyWindow(); }
};

int Distance(COLORREF a, COLORREF b)
{
    return abs(GetRValue(a) - GetRValue(b)) + abs(GetGValue(a) - GetGValue(b)) + abs(GetBValue(a) - GetBValue(b));
}

// The ink of a cell on the screen: the pixel farthest from the background.
COLORREF Ink(HWND window, CRect cell, COLORREF background)
{
    POINT origin = {0, 0};
    ::ClientToScreen(window, &origin);
    HDC screen = ::GetDC(nullptr);
    COLORREF ink = background;
    int best = -1;
    for (int y = cell.top; y < cell.bottom; ++y)
        for (int x = cell.left; x < cell.right; ++x) {
            COLORREF c = ::GetPixel(screen, origin.x + x, origin.y + y);
            if (Distance(c, background) > best) {
                best = Distance(c, background);
                ink = c;
            }
        }
    ::ReleaseDC(nullptr, screen);
    return ink;
}

} // namespace

// Run by ClipboardOfASecondProcess: the clipboard's text into the file it names.
TEST(ClipboardReader, WriteText)
{
    const wchar_t* out = _wgetenv(L"KELMIO_CLIPBOARD_READ_TO");
    if (!out)
        GTEST_SKIP() << "started by the clipboard tests of the code editor only";
    CString text = CClipboard::GetTextFromClipboard();
    FILE* f = _wfopen(out, L"wb");
    ASSERT_NE(nullptr, f);
    fwrite(text.GetString(), sizeof(wchar_t), (size_t)text.GetLength(), f);
    fclose(f);
}

TEST(ScreenSyntaxHilightEdit, TabFillsUpToTheNextStepOfFour)
{
    WINDOW_REQUIRE_SCREEN();
    ScreenEdit s;
    ASSERT_TRUE(s.Open());
    ASSERT_TRUE(s.Focus());
    s.edit.SetText(L"abcde\nx");
    s.edit.SetCursorpos(5);
    KeyReal(VK_TAB);
    EXPECT_TRUE(PumpTranslated([&] { return s.edit.GetText().GetLength() > 7; }));
    EXPECT_STREQ(L"abcde   \nx", Text(s.edit)) << "column 5: three blanks";
    EXPECT_EQ(8, s.edit.GetCursorPos());
    s.edit.SetCursorpos(9);
    KeyReal(VK_TAB);
    EXPECT_TRUE(PumpTranslated([&] { return s.edit.GetText().GetLength() > 10; }));
    EXPECT_STREQ(L"abcde   \n    x", Text(s.edit)) << "column 0: four blanks";
    EXPECT_EQ(13, s.edit.GetCursorPos());
}

TEST(ScreenSyntaxHilightEdit, EnterIndentsInsideBracesAndTheClosingBraceStepsBack)
{
    WINDOW_REQUIRE_SCREEN();
    ScreenEdit s;
    ASSERT_TRUE(s.Open());
    ASSERT_TRUE(s.Focus());
    s.edit.SetText(L"");
    TypeReal(L"{{");
    ASSERT_TRUE(PumpTranslated([&] { return s.edit.GetText() == L"{{"; })) << SyntaxHilightEditNarrow(s.edit.GetText());
    KeyReal(VK_RETURN);
    ASSERT_TRUE(PumpTranslated([&] { return s.edit.GetText().GetLength() > 2; }));
    // LF and 8 blanks; at the end of the text one more blank follows.
    EXPECT_STREQ(L"{{\n         ", Text(s.edit));
    EXPECT_EQ(11, s.edit.GetCursorPos());
    TypeReal(L"}");
    ASSERT_TRUE(PumpTranslated([&] { return s.edit.GetText().Find(L'}') >= 0; }));
    EXPECT_STREQ(L"{{\n    } ", Text(s.edit)) << "four blanks are left";
    EXPECT_EQ(8, s.edit.GetCursorPos());
}

TEST(ScreenSyntaxHilightEdit, SyntaxWordsTakeTheirFormatAndCommentsStartOnlyAtATokenStart)
{
    WINDOW_REQUIRE_SCREEN();
    ScreenEdit s;
    ASSERT_TRUE(s.Open());
    const COLORREF blue = RGB(0, 0, 255), back = RGB(255, 255, 255), black = RGB(0, 0, 0);
    s.edit.SetBkColor(back);
    CHARFORMATW normal = s.edit.GetDefaultFormat();
    normal.crTextColor = black;
    normal.yHeight = 18;
    s.edit.SetDefaultFormat(normal);
    CHARFORMATW word = Format(blue, CFE_BOLD);
    word.yHeight = 18;
    s.edit.AddSyntax(L"if", word);
    // "if" at the start of "if(x)" is a token of its own; "/*" inside "a/*b"
    // starts no comment, "/*d" at a token's start does; a string is coloured
    // up to its closing quote or the end of its line.
    s.edit.SetText(L"if(x)\n\"s\" t\n\"o\nu\na/*b /*d");
    s.edit.SetSel(-1, -1);
    HWND w = s.edit.GetSafeHwnd();
    Settle(300);
    s.edit.Render();
    struct Case
    {
        int index;
        const char* what;
        COLORREF ink;
    } cases[] = {
        {0, "i of if", blue},          {1, "f of if", blue},          {3, "x", black},
        {7, "s in quotes", 0xFF8080},  {10, "t after the string", black}, {13, "o in an open string", 0xFF8080},
        {15, "u: the line end closed the string", black}, {17, "a", black},
        {20, "b after a/*", black},    {24, "d after /*", 0xB0B0B0},
    };
    for (const Case& c : cases) {
        COLORREF ink = Ink(w, s.edit.Cell(c.index), back);
        EXPECT_LT(Distance(ink, c.ink), 90) << c.what << ": ink " << std::hex << ink << " expected " << c.ink;
    }
}

TEST(ScreenSyntaxHilightEdit, DraggingWithTheMouseSelects)
{
    WINDOW_REQUIRE_SCREEN();
    ScreenEdit s;
    ASSERT_TRUE(s.Open());
    ASSERT_TRUE(s.Focus());
    s.edit.SetText(L"Sollwert Istwert");
    s.edit.SetSel(-1, -1);
    SHL_WORDINFO* line = s.edit.Line(0);
    CPoint from(line->LetterPos(2) + 1, line->nHeight / 2), to(line->LetterPos(11) + 1, line->nHeight / 2);
    s.edit.ClientToScreen(&from);
    s.edit.ClientToScreen(&to);
    MoveMouseTo(from.x, from.y);
    INPUT press = {};
    press.type = INPUT_MOUSE;
    press.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    ::SendInput(1, &press, sizeof(INPUT));
    Settle(100);
    MoveMouseTo((from.x + to.x) / 2, to.y);
    Settle(50);
    MoveMouseTo(to.x, to.y);
    Settle(100);
    press.mi.dwFlags = MOUSEEVENTF_LEFTUP;
    ::SendInput(1, &press, sizeof(INPUT));
    int start = 0, end = 0;
    EXPECT_TRUE(PumpTranslated([&] {
        s.edit.GetSel(start, end);
        return start == 2 && end == 11 && ::GetCapture() == nullptr;
    })) << start << ".." << end;
    EXPECT_EQ(11, s.edit.GetCursorPos());
}

TEST(ScreenSyntaxHilightEdit, UndoGoesBackTwentyStepsAndNoFurther)
{
    WINDOW_REQUIRE_SCREEN();
    ScreenEdit s;
    ASSERT_TRUE(s.Open());
    ASSERT_TRUE(s.Focus());
    const CString letters = L"abcdefghijklmnopqrstuvwxy";
    s.edit.SetText(letters);
    s.edit.SetSel(-1, -1);
    s.edit.SetCursorpos(letters.GetLength());
    // 25 single steps: Backspace keeps one undo step each.
    for (int i = 1; i <= 25; ++i) {
        KeyReal(VK_BACK);
        ASSERT_TRUE(PumpTranslated([&] { return s.edit.GetText().GetLength() == 25 - i; })) << i;
    }
    std::vector<int> lengths;
    for (int i = 1; i <= 21; ++i) {
        ChordReal(VK_CONTROL, 'Z');
        ASSERT_TRUE(PumpTranslated([&] { return s.edit.m_nUndoChars == i; })) << i;
        lengths.push_back(s.edit.GetText().GetLength());
    }
    std::vector<int> expected;
    for (int i = 1; i <= 20; ++i)
        expected.push_back(i);
    expected.push_back(20);
    EXPECT_EQ(expected, lengths);
    EXPECT_STREQ(letters.Left(20), Text(s.edit));
}

TEST(ScreenSyntaxHilightEdit, TypedCKeepsTheClipboardAndCutPutsTheSelectionOnIt)
{
    WINDOW_REQUIRE_SCREEN();
    ScreenEdit s;
    ASSERT_TRUE(s.Open());
    ASSERT_TRUE(s.Focus());
    CClipboard::CopyToClipboardW(L"vorher");
    ASSERT_EQ(L"vorher", ClipboardOfASecondProcess());

    // The C key over a selection types a c and nothing else.
    s.edit.SetText(L"abc def ghi");
    s.edit.SetSel(0, 3);
    KeyReal('C');
    ASSERT_TRUE(PumpTranslated([&] { return s.edit.GetText() == L"c def ghi"; })) << SyntaxHilightEditNarrow(s.edit.GetText());
    EXPECT_EQ(L"vorher", ClipboardOfASecondProcess());
    // Delete alone removes the selection and leaves the clipboard.
    s.edit.SetSel(8, 9);
    KeyReal(VK_DELETE);
    ASSERT_TRUE(PumpTranslated([&] { return s.edit.GetText() == L"c def gh"; })) << SyntaxHilightEditNarrow(s.edit.GetText());
    EXPECT_EQ(L"vorher", ClipboardOfASecondProcess());

    // Ctrl+X: on the clipboard, out of the text.
    s.edit.SetSel(2, 5);
    ChordReal(VK_CONTROL, 'X');
    ASSERT_TRUE(PumpTranslated([&] { return s.edit.GetText() == L"c  gh"; })) << SyntaxHilightEditNarrow(s.edit.GetText());
    EXPECT_EQ(L"def", ClipboardOfASecondProcess());
    // Shift+Delete cuts as well.
    s.edit.SetSel(3, 5);
    ChordReal(VK_SHIFT, VK_DELETE);
    ASSERT_TRUE(PumpTranslated([&] { return s.edit.GetText() == L"c  "; })) << SyntaxHilightEditNarrow(s.edit.GetText());
    EXPECT_EQ(L"gh", ClipboardOfASecondProcess());
    int start = 0, end = 0;
    s.edit.GetSel(start, end);
    EXPECT_EQ(-1, start);
    // Ctrl+C copies, Ctrl+V replaces the selection by the clipboard's text.
    s.edit.SetText(L"eins zwei");
    s.edit.SetSel(0, 4);
    ChordReal(VK_CONTROL, 'C');
    ASSERT_TRUE(PumpTranslated([&] { return s.edit.m_nCopyChars == 1; }));
    EXPECT_EQ(L"eins", ClipboardOfASecondProcess());
    EXPECT_STREQ(L"eins zwei", Text(s.edit));
    s.edit.SetSel(5, 9);
    ChordReal(VK_CONTROL, 'V');
    ASSERT_TRUE(PumpTranslated([&] { return s.edit.GetText() == L"eins eins"; })) << SyntaxHilightEditNarrow(s.edit.GetText());
    EXPECT_EQ(9, s.edit.GetCursorPos());
}

// ---- the picture ------------------------------------------------------------

namespace {
// A pixel of a 24-bit bottom-up BMP as SaveScreenBmp writes it.
struct Bmp : BmpFile
{
    // The pixel of the rectangle farthest from the background.
    COLORREF Ink(CRect r, COLORREF background) const
    {
        COLORREF ink = background;
        int best = -1;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (Distance(At(x, y), background) > best) {
                    best = Distance(At(x, y), background);
                    ink = At(x, y);
                }
        return ink;
    }
};
} // namespace

// The editor with a few lines of C, its words, comments and strings coloured,
// beside the filtering combo with its list open after "al": saved into the
// build folder as code_editor.bmp and read back from the file.
TEST(ScreenCodeEditorPicture, HighlightedCodeAndTheFilteredList)
{
    WINDOW_REQUIRE_SCREEN();
    CWnd host;
    ASSERT_TRUE(host.CreateEx(WS_EX_TOPMOST, nullptr, L"Code", WS_POPUP | WS_VISIBLE | WS_BORDER, 60, 60, 700, 330,
                              nullptr, nullptr));
    CTestEdit edit;
    ASSERT_TRUE(edit.Create(nullptr, L"", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_HSCROLL,
                            CRect(10, 10, 470, 320), &host, 101));
    CQorComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWN | CBS_NOINTEGRALHEIGHT,
                             CRect(480, 10, 690, 200), &host, 102));
    combo.SetFont(CFont::FromHandle((HFONT)::GetStockObject(DEFAULT_GUI_FONT)));
    combo.MakeSearchCombo();
    for (const wchar_t* item : {L"Alpha", L"alpine", L"Beta"})
        combo.InsertString(-1, item);

    const COLORREF back = RGB(255, 255, 255), keyword = RGB(0, 0, 192), call = RGB(160, 0, 0);
    edit.SetBkColor(back);
    CHARFORMATW normal = edit.GetDefaultFormat();
    normal.crTextColor = RGB(0, 0, 0);
    normal.yHeight = 17;
    wcscpy(normal.szFaceName, L"Courier New");
    normal.bPitchAndFamily = FIXED_PITCH | FF_MODERN;
    edit.SetDefaultFormat(normal);
    CHARFORMATW kw = normal;
    kw.crTextColor = keyword;
    kw.dwEffects = CFE_BOLD;
    for (const wchar_t* w : {L"int", L"if", L"return", L"else"})
        edit.AddSyntax(w, kw);
    CHARFORMATW fn = normal;
    fn.crTextColor = call;
    edit.AddSyntax(L"printf", fn);
    edit.SetCStringColor(RGB(0, 128, 0));
    edit.SetCCommentColor(RGB(128, 128, 128));
    edit.SetText(L"/* Abschaltung der Zusatzheizung */\n"
                 L"int Regelung(int x)\n"
                 L"{\n"
                 L"    if(x > 10)\n"
                 L"    {\n"
                 L"        printf(\"Grenze erreicht\");\n"
                 L"        return 1;\n"
                 L"    }\n"
                 L"    // sonst weiter\n"
                 L"    return 0;\n"
                 L"}\n");
    edit.SetSel(-1, -1);
    ::SetForegroundWindow(host.GetSafeHwnd());
    Settle(300);

    // "al" typed into the combo opens its list with two items.
    COMBOBOXINFO info = {};
    info.cbSize = sizeof(info);
    ASSERT_TRUE(combo.GetComboBoxInfo(&info));
    bool focused = false;
    for (int attempt = 0; attempt < 3 && !focused; ++attempt) {
        ClickReal(info.hwndItem, 10, 5);
        focused = PumpTranslated([&] { return ::GetFocus() == info.hwndItem; }, 1500);
    }
    ASSERT_TRUE(focused);
    TypeReal(L"al");
    ASSERT_TRUE(PumpTranslated([&] {
        CString typed;
        combo.GetWindowText(typed);
        return typed == L"al" && combo.GetCount() == 2 && combo.GetDroppedState();
    }));
    Settle(400);
    edit.Render();

    CRect window, list;
    host.GetWindowRect(&window);
    ::GetWindowRect(info.hwndList, &list);
    CRect shot;
    shot.UnionRect(&window, &list);
    ASSERT_TRUE(SaveScreenBmp("..\\code_editor.bmp", shot));

    Bmp bmp;
    ASSERT_TRUE(bmp.Read("..\\code_editor.bmp"));
    EXPECT_EQ(shot.Width(), bmp.width);
    CPoint origin(0, 0);
    edit.ClientToScreen(&origin);
    auto cell = [&](int index) {
        CRect c = edit.Cell(index);
        c.OffsetRect(origin.x - shot.left, origin.y - shot.top);
        return c;
    };
    const CString text = edit.GetText();
    struct Case
    {
        int index;
        const char* what;
        COLORREF ink;
    } cases[] = {
        {text.Find(L"Abschaltung"), "comment", RGB(128, 128, 128)},
        {text.Find(L"int"), "int", keyword},
        {text.Find(L"Regelung"), "plain name", RGB(0, 0, 0)},
        {text.Find(L"printf"), "printf", call},
        {text.Find(L"Grenze"), "string", RGB(0, 128, 0)},
        {text.Find(L"sonst"), "line comment", RGB(128, 128, 128)},
    };
    for (const Case& c : cases)
        EXPECT_LT(Distance(bmp.Ink(cell(c.index), back), c.ink), 90) << c.what;
    // The open list: as high as its two items and four edges, its first
    // line with dark text on the list's background.
    int items = combo.GetItemHeight(0) + combo.GetItemHeight(1);
    EXPECT_EQ(items + 4 * ::GetSystemMetrics(SM_CYEDGE), list.Height());
    CRect first(list.left + 3 - shot.left, list.top + 2 - shot.top, list.right - 20 - shot.left,
                list.top + combo.GetItemHeight(0) - shot.top);
    COLORREF listBack = bmp.At(list.right - 22 - shot.left, list.bottom - 4 - shot.top);
    EXPECT_GT(Distance(bmp.Ink(first, listBack), listBack), 200) << "the first item";
    first.OffsetRect(0, combo.GetItemHeight(0));
    EXPECT_GT(Distance(bmp.Ink(first, listBack), listBack), 200) << "the second item's text";
    KeyReal(VK_ESCAPE);
    Settle();
    host.DestroyWindow();
}
