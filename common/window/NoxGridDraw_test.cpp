#include <gtest/gtest.h>
#include "NoxGridTestUtil.h"
#include "NoxScrollbar.h"
#include <functional>

namespace {
const COLORREF kGridDrawLine = 0x000000, kBack = 0xE0E0E0;

// A hidden host with a grid of 3 x 3 cells; cells are drawn one at a time
// into a canvas of their size.
struct DrawFixture
{
    CGridHost host;
    CTestGrid grid;
    CNoxGridCellDesign design;
    CNoxCanvas canvas;
    bool Make(unsigned long long options = 0)
    {
        design.BackgroundColor = kBack;
        return host.Open() && grid.Create(&host, CNoxRect(0, 0, 300, 200), options, 3) &&
               grid.CreateGrid(3, 3, 60, 24);
    }
    // Cell (x, y) with the fixture's design of the given style, drawn at
    // its display position into a w x h canvas.
    CNoxGridCell* Draw(unsigned long long style, int w = 60, int h = 24, int x = 1, int y = 1)
    {
        design.Style.SetFlags(style);
        CNoxGridCell* cell = grid.GetCell(x, y);
        cell->SetDesign(&design);
        canvas.Delete();
        if (!MakeCanvas(canvas, w, h))
            return nullptr;
        grid.DrawCell(&canvas, CNoxSize(w, h), cell, CNoxPoint(x, y));
        return cell;
    }
    void Redraw(CNoxGridCell* cell, int w, int h, CNoxPoint pos)
    {
        canvas.Delete();
        MakeCanvas(canvas, w, h);
        grid.DrawCell(&canvas, CNoxSize(w, h), cell, pos);
    }
    COLORREF At(int x, int y) { return canvas.GetPixelCol(x, y); }
};

std::string Hex(COLORREF c)
{
    char s[16];
    snprintf(s, sizeof(s), "%06X", (unsigned)c);
    return s;
}
} // namespace

TEST(NoxGridDraw, BackgroundSelectionAndGradients)
{
    DrawFixture f;
    ASSERT_TRUE(f.Make());
    CNoxGridCell* cell = f.Draw(NOXGS_FRAME_RIGHT | NOXGS_FRAME_BOTTOM);
    ASSERT_NE(nullptr, cell);
    EXPECT_EQ(kBack, f.At(10, 10));
    cell->SetSelected(true);
    f.Draw(NOXGS_FRAME_RIGHT | NOXGS_FRAME_BOTTOM);
    EXPECT_EQ((COLORREF)0x606080, f.At(10, 10));
    // Gradients ignore the selection.
    f.design.GradientColor = 0x000000;
    f.Draw(NOXGS_GRADIENT_VERT);
    EXPECT_EQ(kBack, f.At(10, 0));
    EXPECT_TRUE(IsDark(f.At(10, 23)));
    EXPECT_EQ(f.At(2, 12), f.At(50, 12));
    f.Draw(NOXGS_GRADIENT_HORZ);
    EXPECT_EQ(kBack, f.At(0, 10));
    EXPECT_TRUE(IsDark(f.At(59, 10)));
    EXPECT_EQ(f.At(30, 2), f.At(30, 20));
    f.host.Destroy();
}

// Thin, thick and inner frames; thick left and right bring no thick top
// along, and the top's own bit draws only the top.
TEST(NoxGridDraw, FramesThinThickAndInner)
{
    DrawFixture f;
    ASSERT_TRUE(f.Make());
    struct Case
    {
        const char* name;
        unsigned long long style;
        std::vector<std::pair<int, int>> line, back;
        int textLeft, textTop;
    } cases[] = {
        {"thin all", NOXGS_FRAME_LEFT | NOXGS_FRAME_RIGHT | NOXGS_FRAME_TOP | NOXGS_FRAME_BOTTOM,
         {{0, 12}, {59, 12}, {30, 0}, {30, 23}}, {{1, 12}, {58, 12}, {30, 1}, {30, 22}}, 7, 5},
        {"thick left and right", NOXGS_BOLDFRAME_LEFT | NOXGS_BOLDFRAME_RIGHT,
         {{0, 12}, {2, 12}, {57, 12}, {59, 12}}, {{3, 12}, {56, 12}, {30, 0}, {30, 1}, {30, 23}}, 9, 2},
        {"thick top alone", NOXGS_BOLDFRAME_TOP, {{30, 0}, {30, 2}, {0, 0}, {59, 0}},
         {{30, 3}, {0, 12}, {59, 12}, {30, 23}}, 4, 7},
        {"thick bottom", NOXGS_BOLDFRAME_BOTTOM, {{30, 21}, {30, 23}}, {{30, 20}, {30, 0}, {0, 12}}, 4, 2},
        {"inner left of thin", NOXGS_FRAME_LEFT | NOXGS_INNER_LEFT, {{0, 12}, {3, 12}}, {{1, 12}, {2, 12}, {4, 12}},
         7, 2},
        {"inner left of thick", NOXGS_BOLDFRAME_LEFT | NOXGS_INNER_LEFT, {{2, 12}, {5, 12}}, {{3, 12}, {4, 12}, {6, 12}},
         9, 2},
        {"inner top and bottom", NOXGS_FRAME_TOP | NOXGS_FRAME_BOTTOM | NOXGS_INNER_TOP | NOXGS_INNER_BOTTOM,
         {{30, 3}, {30, 21}}, {{30, 2}, {30, 4}, {30, 20}, {30, 22}}, 4, 5},
        {"none", 0, {}, {{0, 0}, {59, 23}, {0, 23}, {59, 0}}, 4, 2},
    };
    for (const Case& c : cases) {
        f.Draw(c.style);
        for (auto& p : c.line)
            EXPECT_EQ(kGridDrawLine, f.At(p.first, p.second)) << c.name << " line at " << p.first << "," << p.second;
        for (auto& p : c.back)
            EXPECT_EQ(kBack, f.At(p.first, p.second)) << c.name << " background at " << p.first << "," << p.second;
        EXPECT_EQ(c.textLeft, f.grid.TextRect().left) << c.name;
        EXPECT_EQ(c.textTop, f.grid.TextRect().top) << c.name;
    }
    f.host.Destroy();
}

TEST(NoxGridDraw, DiagonalsAndCornerMarks)
{
    DrawFixture f;
    ASSERT_TRUE(f.Make());
    f.Draw(NOXGS_DIAGONAL_DOWN, 40, 40);
    EXPECT_EQ(kGridDrawLine, f.At(10, 10));
    EXPECT_EQ(kGridDrawLine, f.At(30, 30));
    EXPECT_EQ(kBack, f.At(30, 10));
    f.Draw(NOXGS_DIAGONAL_UP, 40, 40);
    EXPECT_EQ(kGridDrawLine, f.At(30, 10));
    EXPECT_EQ(kBack, f.At(10, 10));
    f.design.CornerColorTL = 0x0000FF;
    f.design.CornerColorBR = 0x00FF00;
    f.Draw(NOXGS_CORNER_TL | NOXGS_CORNER_BR, 40, 40);
    EXPECT_EQ((COLORREF)0x0000FF, f.At(3, 3));
    EXPECT_EQ((COLORREF)0x00FF00, f.At(36, 36));
    EXPECT_EQ(kBack, f.At(20, 20));
    EXPECT_EQ(kBack, f.At(36, 3)); // no top-right mark
    EXPECT_EQ(kBack, f.At(12, 3)); // past the leg of 10
    f.design.CornerSize = 20;
    f.Draw(NOXGS_CORNER_TR, 40, 40);
    EXPECT_EQ((COLORREF)0x0000FF, f.At(30, 5));
    EXPECT_EQ(kBack, f.At(3, 3));
    f.host.Destroy();
}

TEST(NoxGridDraw, CheckBoxCells)
{
    DrawFixture f;
    ASSERT_TRUE(f.Make());
    const unsigned long long style = NOXGS_FRAME_RIGHT | NOXGS_FRAME_BOTTOM | NOXGS_CHECKBOX;
    // Without text the box (12 x 12) is centred in the cell's text area:
    // x 23..34, y 5..16 in a 60 x 24 cell.
    CNoxGridCell* cell = f.Draw(style);
    EXPECT_EQ((COLORREF)0x1E1E1E, f.At(23, 10));
    EXPECT_EQ((COLORREF)0x1E1E1E, f.At(34, 10));
    EXPECT_EQ((COLORREF)0x1E1E1E, f.At(28, 5));
    EXPECT_EQ((COLORREF)0xFFFFFF, f.At(26, 13));
    EXPECT_EQ(kBack, f.At(21, 10));
    cell->SetChecked(true);
    f.Draw(style);
    EXPECT_EQ((COLORREF)0x1E1E1E, f.At(26, 13)); // the mark
    EXPECT_EQ((COLORREF)0xFFFFFF, f.At(31, 14));
    cell->SetEnabled(false);
    f.Draw(style);
    EXPECT_EQ((COLORREF)0x808080, f.At(26, 13));
    EXPECT_EQ((COLORREF)0xB0B0B0, f.At(31, 14));
    // With text the box sits left and the text starts 16 pixels right of
    // the text area's left edge.
    cell->SetEnabled(true);
    cell->SetText("Ja");
    f.Draw(style);
    EXPECT_EQ((COLORREF)0x1E1E1E, f.At(5, 10));
    EXPECT_EQ(20, f.grid.TextRect().left);
    CNoxRect text = DarkBox(f.canvas, CNoxRect(18, 2, 55, 20));
    EXPECT_GE(text.left, 20);
    EXPECT_LE(text.left, 23);
    f.host.Destroy();
}

TEST(NoxGridDraw, ComboCells)
{
    DrawFixture f;
    ASSERT_TRUE(f.Make());
    const int a = ::GetSystemMetrics(SM_CXVSCROLL);
    const int x0 = 95 - a - 1; // 100 x 24 cell: text area 4..95 after widening
    const unsigned long long style = NOXGS_FRAME_RIGHT | NOXGS_FRAME_BOTTOM | NOXGS_COMBO;
    CNoxArray<CNoxDataObject> items;
    items.Add(CNoxDataObject(CNoxString("Alpha"), nullptr));
    items.Add(CNoxDataObject(CNoxString("Beta"), nullptr));
    // No item list: an empty box with its arrow.
    CNoxGridCell* cell = f.Draw(style, 100, 24);
    EXPECT_EQ((COLORREF)0xA9E2F8, f.At(x0 + 2, 4));
    EXPECT_EQ((COLORREF)0xB0B0B0, f.At(x0, 10));
    EXPECT_EQ((COLORREF)0x1E1E1E, f.At(4, 10));
    EXPECT_TRUE(HasDark(f.canvas, CNoxRect(x0 + 1, 4, 94, 19)));
    EXPECT_FALSE(HasDark(f.canvas, CNoxRect(6, 4, x0 - 3, 19)));
    EXPECT_EQ((COLORREF)0xFFFFFF, f.At(10, 10));
    f.grid.SetCellData(1, 1, &items);
    cell->SetSelItem(1);
    f.Draw(style, 100, 24);
    CNoxRect text = DarkBox(f.canvas, CNoxRect(6, 4, x0 - 1, 19));
    EXPECT_GE(text.left, 7);
    EXPECT_LE(text.left, 9);
    EXPECT_LT(text.right, x0 - 1);
    // An index past the list shows nothing; the text step never runs.
    cell->SetSelItem(2);
    cell->SetText("Zelltext");
    f.Draw(style, 100, 24);
    EXPECT_FALSE(HasDark(f.canvas, CNoxRect(6, 4, x0 - 3, 19)));
    cell->SetEnabled(false);
    f.Draw(style, 100, 24);
    EXPECT_EQ((COLORREF)0xB0B0B0, f.At(10, 10));
    EXPECT_EQ((COLORREF)0xB0B0B0, f.At(x0 + 2, 4));
    f.host.Destroy();
}

TEST(NoxGridDraw, ProgressCells)
{
    DrawFixture f;
    ASSERT_TRUE(f.Make());
    const COLORREF green = 0x1ED800;
    const unsigned long long style = NOXGS_FRAME_RIGHT | NOXGS_FRAME_BOTTOM | NOXGS_PROGRESS;
    // 100 x 24: bar area 7..91 x 5..17, its frame one pixel outside.
    CNoxGridCell* cell = f.grid.GetCell(1, 1);
    cell->SetProgressPercent(0);
    f.Draw(style, 100, 24);
    EXPECT_EQ((COLORREF)0x1E1E1E, f.At(6, 10));
    EXPECT_EQ((COLORREF)0x1E1E1E, f.At(92, 10));
    EXPECT_NE(green, f.At(8, 10));
    cell->SetProgressPercent(100);
    f.Draw(style, 100, 24);
    EXPECT_EQ(green, f.At(7, 10));
    EXPECT_EQ(green, f.At(91, 17));
    cell->SetProgressPercent(50);
    f.Draw(style, 100, 24);
    EXPECT_EQ(green, f.At(30, 10));
    EXPECT_EQ(green, f.At(48, 10));
    EXPECT_NE(green, f.At(50, 10));
    // The green of the bar is not as dark as the black of the text.
    EXPECT_FALSE(HasDark(f.canvas, CNoxRect(8, 6, 90, 17), 150));
    f.Draw(style | NOXGS_PROGRESS_TEXT, 100, 24);
    CNoxRect text = DarkBox(f.canvas, CNoxRect(8, 6, 90, 17), 150);
    ASSERT_LE(text.left, text.right);
    EXPECT_NEAR(49, (text.left + text.right) / 2, 4);
    f.host.Destroy();
}

TEST(NoxGridDraw, ButtonCells)
{
    DrawFixture f;
    ASSERT_TRUE(f.Make());
    const unsigned long long style = NOXGS_FRAME_RIGHT | NOXGS_FRAME_BOTTOM | NOXGS_BUTTON;
    CNoxGridCell* cell = f.grid.GetCell(1, 1);
    cell->SetText("OK");
    f.Draw(style, 100, 24);
    EXPECT_EQ((COLORREF)0xB0B0B0, f.At(10, 10));
    EXPECT_EQ((COLORREF)0x101010, f.At(4, 10));
    EXPECT_EQ((COLORREF)0x101010, f.At(94, 10));
    CNoxRect text = DarkBox(f.canvas, CNoxRect(6, 4, 92, 19));
    ASSERT_LE(text.left, text.right);
    EXPECT_NEAR(49, (text.left + text.right) / 2, 4);
    EXPECT_NEAR(11, (text.top + text.bottom) / 2, 3);
    cell->SetButtonStatePressed(true);
    f.Draw(style, 100, 24);
    EXPECT_EQ((COLORREF)0x40A0FF, f.At(10, 10));
    cell->SetEnabled(false);
    f.Draw(style, 100, 24);
    EXPECT_EQ((COLORREF)0x808080, f.At(10, 10));
    f.host.Destroy();
}

TEST(NoxGridDraw, TextAlignment)
{
    DrawFixture f;
    ASSERT_TRUE(f.Make());
    CNoxGridCell* cell = f.grid.GetCell(1, 1);
    cell->SetText("Mitte");
    CNoxRect all(0, 0, 120, 40);
    struct Case
    {
        const char* name;
        unsigned long long style;
        std::function<void(const CNoxRect&)> check;
    } cases[] = {
        {"left top", 0, [](const CNoxRect& b) {
             EXPECT_LE(b.left, 6);
             EXPECT_GE(b.left, 4);
             EXPECT_LE(b.top, 6);
         }},
        {"right", NOXGS_ALIGN_RIGHT, [](const CNoxRect& b) {
             EXPECT_GE(b.right, 112);
             EXPECT_LE(b.right, 115);
         }},
        {"right wins over centre", NOXGS_ALIGN_RIGHT | NOXGS_ALIGN_CENTER, [](const CNoxRect& b) {
             EXPECT_GE(b.right, 112);
         }},
        {"centre", NOXGS_ALIGN_CENTER, [](const CNoxRect& b) { EXPECT_NEAR(60, (b.left + b.right) / 2, 3); }},
        {"vertical centre", NOXGS_VALIGN_CENTER, [](const CNoxRect& b) { EXPECT_NEAR(20, (b.top + b.bottom) / 2, 3); }},
        {"bottom", NOXGS_VALIGN_BOTTOM, [](const CNoxRect& b) {
             EXPECT_GE(b.bottom, 33);
             EXPECT_LE(b.bottom, 38);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.Draw(c.style, 120, 40);
        CNoxRect b = DarkBox(f.canvas, all);
        ASSERT_LE(b.left, b.right);
        c.check(b);
    }
    // Masked text: as many marks as letters, none of the letters.
    f.grid.SetPasswordChar('#');
    f.Draw(0, 120, 40);
    int plainWidth = DarkBox(f.canvas, all).right;
    f.Draw(NOXGS_PASSWORD, 120, 40);
    EXPECT_NE(plainWidth, DarkBox(f.canvas, all).right);
    f.host.Destroy();
}

// The hover frame (three pixels) on the hovered cell outside the frozen
// part; the focus frame one pixel in.
TEST(NoxGridDraw, HoverAndFocusFrames)
{
    DrawFixture f;
    ASSERT_TRUE(f.Make(NOXGO_MOUSETRACKING | NOXGO_SHOWCELLFOCUS));
    const COLORREF hover = 0x569EF7, focus = 0xEF7060;
    CTestGrid& g = f.grid;
    g.SetFrozen(1, 0);
    // The mouse over cell (1, 1) makes it the hover cell.
    ::SendMessageW(g.GetHWnd(), WM_MOUSEMOVE, 0, MAKELPARAM(70, 30));
    EXPECT_EQ(CNoxPoint(1, 1), g.GetHoverCell());
    f.Draw(0);
    EXPECT_EQ(hover, f.At(0, 10));
    EXPECT_EQ(hover, f.At(2, 10));
    EXPECT_EQ(hover, f.At(30, 21));
    EXPECT_EQ(kBack, f.At(3, 10));
    // Hover in the frozen column: no frame.
    g.SetHover(0, 1);
    f.Draw(0, 60, 24, 0, 1);
    EXPECT_EQ(kBack, f.At(0, 10));
    // Without tracking nothing either.
    g.SetHover(1, 1);
    g.SetMouseTrackingEnabled(false);
    f.Draw(0);
    EXPECT_EQ(kBack, f.At(0, 10));
    g.SetLogicFocusedCell(1, 1, false);
    f.Draw(0);
    EXPECT_EQ(focus, f.At(1, 10));
    EXPECT_EQ(focus, f.At(58, 10));
    EXPECT_EQ(kBack, f.At(0, 10));
    EXPECT_EQ(kBack, f.At(2, 10));
    g.SetShowCellFocus(false);
    f.Draw(0);
    EXPECT_EQ(kBack, f.At(1, 10));
    f.host.Destroy();
}

namespace {
int g_OwnerDraws = 0;
bool g_Claim = false;
bool OwnerCallback(NoxNotification* n, void*)
{
    if (n->nCode != NOXN_GRID_OWNERDRAWCELL)
        return false;
    ++g_OwnerDraws;
    auto* r = (CNoxGrid::DRAWRECORD*)n->nValue;
    // The owner paints the cell red, or a green dot after the grid drew it.
    if (r->pCell->GetDesign() && r->pCell->GetDesign()->Style.IsSet(NOXGS_ADDITIONALDRAW))
        r->pCanvas->FillRect(20, 8, 4, 4, 0x00FF00);
    else
        r->pCanvas->FillRect(0, 0, r->Size.cx, r->Size.cy, 0x0000FF);
    n->bFlag = g_Claim;
    n->nResult = 1;
    return true;
}
} // namespace

TEST(NoxGridDraw, OwnerDrawnAndAdditionallyDrawnCells)
{
    DrawFixture f;
    ASSERT_TRUE(f.Make(NOXGO_SHOWCELLFOCUS));
    CTestGrid& g = f.grid;
    g.SetNotificationCallback(reinterpret_cast<void*>(reinterpret_cast<INT_PTR>(&OwnerCallback)), nullptr);
    g.SetLogicFocusedCell(1, 1, false);
    // Claimed: only what the owner drew, no frames, no focus frame.
    g_Claim = true;
    f.Draw(NOXGS_FRAME_RIGHT | NOXGS_OWNERDRAW);
    EXPECT_EQ((COLORREF)0x0000FF, f.At(59, 10));
    EXPECT_EQ((COLORREF)0x0000FF, f.At(1, 10));
    // Not claimed: drawn over as usual.
    g_Claim = false;
    f.Draw(NOXGS_FRAME_RIGHT | NOXGS_OWNERDRAW);
    EXPECT_EQ(kGridDrawLine, f.At(59, 10));
    EXPECT_EQ(kBack, f.At(30, 10));
    // After the drawing, before the focus frame.
    f.Draw(NOXGS_FRAME_RIGHT | NOXGS_ADDITIONALDRAW);
    EXPECT_EQ((COLORREF)0x00FF00, f.At(21, 9));
    EXPECT_EQ(kGridDrawLine, f.At(59, 10));
    EXPECT_EQ((COLORREF)0xEF7060, f.At(1, 10));
    f.host.Destroy();
}

// Locked updates keep Redraw from painting, not a paint the system asks for.
TEST(NoxGridDraw, LockedUpdatesSuppressRedrawNotPaint)
{
    DrawFixture f;
    ASSERT_TRUE(f.Make());
    CTestGrid& g = f.grid;
    g.SetNotificationCallback(reinterpret_cast<void*>(reinterpret_cast<INT_PTR>(&OwnerCallback)), nullptr);
    f.design.Style.SetFlags(NOXGS_OWNERDRAW);
    g.SetGlobalDesign(&f.design);
    g_OwnerDraws = 0;
    g.LockUpdate(true);
    g.Redraw();
    EXPECT_EQ(0, g_OwnerDraws);
    CNoxCanvas canvas;
    ASSERT_TRUE(MakeCanvas(canvas, 300, 200));
    CNoxRect update(0, 0, 300, 200);
    g.EventHandler_Paint(false, canvas, update);
    EXPECT_EQ(9, g_OwnerDraws);
    g.LockUpdate(false);
    g_OwnerDraws = 0;
    g.Redraw();
    EXPECT_EQ(9, g_OwnerDraws);
    f.host.Destroy();
}

namespace {
COLORREF CellColour(int x, int y) { return RGB(20 + x * 20, 20 + y * 15, 128); }
} // namespace

// A frozen header row and first column stay while the rest scrolls; a
// merged block spans its columns without their frame lines.
TEST(NoxGridDraw, FrozenPartsStayWhileTheRestScrolls)
{
    CGridHost host;
    ASSERT_TRUE(host.Open());
    CTestGrid g;
    ASSERT_TRUE(g.Create(&host, CNoxRect(0, 0, 300, 200), 0, 3));
    ASSERT_TRUE(g.CreateGrid(10, 12, 60, 24));
    std::vector<CNoxGridCellDesign> designs(120);
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 12; ++y) {
            CNoxGridCellDesign& d = designs[x * 12 + y];
            d.Style.SetFlags(0);
            d.BackgroundColor = CellColour(x, y);
            g.SetCellDesign(x, y, &d);
        }
    designs[1 * 12 + 1].Style.SetFlags(NOXGS_FRAME_RIGHT);
    designs[2 * 12 + 1].Style.SetFlags(NOXGS_FRAME_RIGHT);
    ASSERT_TRUE(g.Connect(1, 1, 1, 0));
    g.SetFrozen(1, 1);
    CNoxCanvas canvas;
    auto paint = [&] {
        canvas.Delete();
        ASSERT_TRUE(MakeCanvas(canvas, 300, 200));
        CNoxRect update(0, 0, 300, 200);
        g.EventHandler_Paint(false, canvas, update);
    };
    auto at = [&](int x, int y) { return Hex(canvas.GetPixelCol(x, y)); };
    paint();
    EXPECT_EQ(Hex(CellColour(0, 0)), at(30, 10));
    EXPECT_EQ(Hex(CellColour(1, 0)), at(90, 10));
    EXPECT_EQ(Hex(CellColour(0, 3)), at(30, 80));
    EXPECT_EQ(Hex(CellColour(1, 1)), at(119, 36)); // inside the merged block
    EXPECT_EQ(Hex(CellColour(1, 1)), at(125, 36));
    EXPECT_EQ(Hex(0), at(179, 36)); // its right frame
    EXPECT_EQ(Hex(CellColour(2, 2)), at(150, 60));
    // Scroll bars beside the scrollable part only.
    ASSERT_NE(nullptr, g.GetScrollbar(true));
    ASSERT_NE(nullptr, g.GetScrollbar(false));
    EXPECT_EQ(CNoxSize(540, 264), g.GetScrollRange());
    RECT bar;
    ::GetWindowRect(g.GetScrollbar(true)->GetHWnd(), &bar);
    POINT tl = {bar.left, bar.top};
    ::ScreenToClient(g.GetHWnd(), &tl);
    const int t = ::GetSystemMetrics(SM_CYHSCROLL);
    EXPECT_EQ(60, tl.x);
    EXPECT_EQ(200 - t, tl.y);
    EXPECT_EQ(300 - 60 - t, bar.right - bar.left);
    ::GetWindowRect(g.GetScrollbar(false)->GetHWnd(), &bar);
    tl = {bar.left, bar.top};
    ::ScreenToClient(g.GetHWnd(), &tl);
    EXPECT_EQ(300 - t, tl.x);
    EXPECT_EQ(24, tl.y);

    // Half a column to the right: the merged block is cut at the frozen
    // column, which stays.
    CNoxWindow::ScrollEvent e = {};
    e.nPos = 30;
    e.pBar = g.GetScrollbar(true);
    EXPECT_TRUE(g.EventHandler_Scroll(e));
    paint();
    EXPECT_EQ(Hex(CellColour(0, 1)), at(30, 36));
    EXPECT_EQ(Hex(CellColour(1, 1)), at(62, 36));
    EXPECT_EQ(Hex(CellColour(2, 0)), at(100, 10));
    // Two columns right and two rows down.
    e.nPos = 120;
    EXPECT_TRUE(g.EventHandler_Scroll(e));
    e.nPos = 48;
    e.pBar = g.GetScrollbar(false);
    EXPECT_TRUE(g.EventHandler_Scroll(e));
    EXPECT_EQ(CNoxPoint(120, 48), g.GetScrollPosition());
    paint();
    EXPECT_EQ(Hex(CellColour(0, 0)), at(30, 10));
    EXPECT_EQ(Hex(CellColour(0, 3)), at(30, 40));
    EXPECT_EQ(Hex(CellColour(3, 0)), at(90, 10));
    EXPECT_EQ(Hex(CellColour(3, 3)), at(90, 40));
    EXPECT_EQ(Hex(CellColour(4, 4)), at(150, 60));
    EXPECT_EQ(CNoxPoint(3, 3), g.GetLogicCellByPoint(CNoxPoint(90, 40)));
    EXPECT_EQ(CNoxPoint(0, 0), g.GetLogicCellByPoint(CNoxPoint(30, 10)));
    // The window's frame with the frame option.
    g.SetFrameEnabled(true);
    paint();
    EXPECT_EQ(Hex(0x1E1E1E), at(0, 100));
    host.Destroy();
}
