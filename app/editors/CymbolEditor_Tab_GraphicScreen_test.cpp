// The symbol editor's graphic page inside the editor over a fixture
// library: creating items with snap, dragging ports and lines, z-order
// with Page Up, rotation steps, the property reference, the font dialog's
// round trips (answered by the test) and the tools.
#include "DialogSeamTestUtil.h"
#include "SymbolEditorTestUtil.h"
#include "TestMsgSequence.h"
#include <algorithm>

using namespace symedtest;

// Drives a real editor window through its page object and checks the stored items, the selection
// and the frames drawn on the canvas. SetUp builds a library in a temporary directory and opens
// the window, and each test then loads one symbol into it. Item numbers and drawn-rectangle
// numbers are separate: m_nSelected indexes m_ClickRects, while GetSelectedItem gives the index in
// m_GfxItems that items() uses. Most mouse work calls the page's press, drag and release methods
// directly, so those tests need no real pointer. Tests that concern message routing send window
// messages instead.
class ScreenSymbolEditorGraphic : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp here, so no library or window exists. The test body is
        // then not run, but TearDown still is.
        if (!_wgetenv(L"KELMIO_SCREEN_TESTS"))
            GTEST_SKIP() << "runs in the screen case only";
        path = dir.File(L"SymbolLibrary.lib");
        ASSERT_TRUE(MakeFixtureLibrary(path));
        ASSERT_TRUE(OpenLibrary(library, path));
        ASSERT_TRUE(editor.Create(CSymbolEditor_Main::IDD, nullptr));
        editor.ShowWindow(SW_SHOW);
        // The condition is never true, so messages are pumped until the limit of 50 runs out,
        // which gives the new window time to paint.
        PumpUntil([] { return false; }, 50);
    }
    void TearDown() override
    {
        // The window is missing when SetUp skipped or stopped at a failed assertion, so the handle
        // is checked before it is destroyed.
        if (editor.GetSafeHwnd())
            editor.DestroyWindow();
        library.GetLibraryDB()->CloseDB();
    }
    CymbolEditor_Tab_Graphic& page() { return editor.m_Graphic; }
    CNoxArray<CSymbolContainer::GFXITEM>& items() { return editor.m_pSymbol->m_GfxItems; }
    // Gives the first item of the type in list order, or -1 when the symbol has none.
    int IndexOf(int type)
    {
        for (INT_PTR i = 0; i < items().GetSize(); ++i)
            if (items()[i].Type == type)
                return (int)i;
        return -1;
    }
    // Selects the item by a press in the middle of its drawn rectangle.
    CPoint Select(int itemIndex)
    {
        // The rectangle list has its own order, so the item is found by its stored index and not
        // by position. Another item drawn over the centre can take the press, which is why several
        // tests check GetSelectedItem afterwards.
        for (INT_PTR k = 0; k < page().m_ClickRects.GetSize(); ++k)
            if (page().m_ClickRects[k].index == itemIndex) {
                CPoint centre = page().m_ClickRects[k].Rect().CenterPoint();
                page().CanvasButtonDown(centre);
                page().EndDrag();
                return centre;
            }
        ADD_FAILURE() << "item " << itemIndex << " not drawn";
        return CPoint(0, 0);
    }
    // The whole distance arrives in a single move. The press must come first because it decides
    // what is grabbed, an item or a size handle, and where.
    void Drag(CPoint from, CPoint to)
    {
        page().CanvasButtonDown(from);
        page().DragTo(to);
        page().EndDrag();
    }
    // Members are built in this order and destroyed in reverse. The editor holds a pointer to the
    // library, so the library must be declared before it, and the directory outlives both.
    projtest::TempDir dir;
    CString path;
    CSymbolContainer library;
    TestEditor editor{&library};
};

TEST_F(ScreenSymbolEditorGraphic, PressWithSnapCreatesItemOnTheGrid)
{
    ASSERT_TRUE(editor.Load(L"AndGate"));
    const INT_PTR before = items().GetSize();
    // The tool number is the command less ID_TOOL_FIRST: 20002 - 20000 = 2, the box.
    page().OnTool(20002);
    EXPECT_EQ(2, page().m_nTool);
    EXPECT_TRUE(page().m_Toolbar.GetSwitch(20002));
    // 7 x 1.666666667 is 11.67, truncated to 11 and snapped to 10. Drawn again at 0.6 that is
    // canvas 6, hence the empty drag rectangle at (6, 6).
    page().CanvasButtonDown(CPoint(7, 7));
    ASSERT_EQ(before + 1, items().GetSize());
    // A new item goes in at index 0, ahead of the existing ones.
    const CSymbolContainer::GFXITEM& g = items()[0];
    EXPECT_EQ(VECTORGRAPH_ITEM::BOX, g.Type);
    EXPECT_EQ((std::vector<long>{10, 10, 10, 10}), (std::vector<long>{g.Pos1.x, g.Pos1.y, g.Pos2.x, g.Pos2.y}));
    EXPECT_EQ(CRect(6, 6, 6, 6), page().m_DragRect);
    EXPECT_EQ(0, page().GetSelectedItem());
    // One use: the tool is released and its button off.
    EXPECT_EQ(-1, page().m_nTool);
    EXPECT_FALSE(page().m_Toolbar.GetSwitch(20002));
    // Drawn out to (67, 43), one pixel off the corner it was pressed at:
    // (66, 42) x 1.666666667 = (110, 70) in symbol units.
    page().DragTo(CPoint(67, 43));
    page().EndDrag();
    EXPECT_EQ((std::vector<long>{10, 10, 110, 70}),
              (std::vector<long>{items()[0].Pos1.x, items()[0].Pos1.y, items()[0].Pos2.x, items()[0].Pos2.y}));
    EXPECT_TRUE(editor.m_bModified);

    // Clicking the active tool again releases it without creating anything.
    page().OnTool(20004);
    page().OnTool(20004);
    EXPECT_EQ(-1, page().m_nTool);
    // With no tool active, a press on the canvas must not add an item.
    page().CanvasButtonDown(CPoint(200, 200));
    EXPECT_EQ(before + 1, items().GetSize());
}

TEST_F(ScreenSymbolEditorGraphic, DraggedPortStaysTwentyWide)
{
    ASSERT_TRUE(editor.Load(L"AndGate"));
    const int port = IndexOf(VECTORGRAPH_ITEM::PORTI);
    const CPoint at = Select(port);
    ASSERT_EQ(port, page().GetSelectedItem());
    EXPECT_FALSE(page().m_bSelectionResizable);
    // A grid step of 10 units is 6 canvas pixels, and none of these distances is a multiple of 6,
    // so the alignment checked below has to come from snapping.
    for (CPoint step : {CPoint(13, 7), CPoint(29, 31), CPoint(50, 4)}) {
        // The start is read afresh each round because the port has moved, while the targets are
        // all measured from its first centre.
        Drag(page().m_ClickRects[page().m_nSelected].Rect().CenterPoint(), at + step);
        const CSymbolContainer::GFXITEM& g = items()[port];
        EXPECT_EQ(20, g.Pos2.x - g.Pos1.x) << step.x;
        EXPECT_EQ(0, g.Pos1.x % 10);
        EXPECT_EQ(0, g.Pos1.y % 10);
    }
    // The Delete key leaves a port item alone.
    const INT_PTR count = items().GetSize();
    page().DeleteSelected();
    EXPECT_EQ(count, items().GetSize());
}

TEST_F(ScreenSymbolEditorGraphic, MovedRisingLineStillRises)
{
    ASSERT_TRUE(editor.Load(L"AndGate"));
    const int line = IndexOf(VECTORGRAPH_ITEM::LINE);
    CSymbolContainer::GFXITEM& g = items()[line];
    // Rising on the screen: the second point is higher (smaller y).
    g.Pos1 = {100, 200};
    g.Pos2 = {200, 150};
    // The points were written straight into the item, so the click rectangles are stale until this
    // redraw. The line now runs from canvas (60, 120) to (120, 90), and Select needs that frame to
    // hit it.
    page().RedrawAll();
    const CPoint at = Select(line);
    ASSERT_EQ(line, page().GetSelectedItem());
    // A frame knows just left, top, right and bottom. Writing its top-left to Pos1 and its
    // bottom-right to Pos2 would turn this line into a falling one, so the checks compare the
    // order of the points and not their exact values.
    Drag(at, at + CPoint(30, 12));
    EXPECT_LT(g.Pos1.x, g.Pos2.x);
    EXPECT_GT(g.Pos1.y, g.Pos2.y);
    // Resized by its bottom-right handle: still the same corners.
    const CRect frame = page().m_ClickRects[page().m_nSelected].Rect();
    // The line is still selected, so a press on the frame's corner takes the size handle instead
    // of moving the line.
    Drag(frame.BottomRight(), frame.BottomRight() + CPoint(30, 30));
    EXPECT_LT(g.Pos1.x, g.Pos2.x);
    EXPECT_GT(g.Pos1.y, g.Pos2.y);
    // A falling line stays falling.
    g.Pos1 = {100, 150};
    g.Pos2 = {200, 200};
    page().RedrawAll();
    const CPoint again = Select(line);
    Drag(again, again + CPoint(20, 20));
    EXPECT_LT(g.Pos1.x, g.Pos2.x);
    EXPECT_LT(g.Pos1.y, g.Pos2.y);
}

TEST_F(ScreenSymbolEditorGraphic, PageUpAtTheFrontChangesNothing)
{
    ASSERT_TRUE(editor.Load(L"AndGate"));
    // The symbol as text, so that any changed item or order shows up in one comparison.
    const std::string before = projtest::Describe(*editor.m_pSymbol);
    Select(0);
    ASSERT_EQ(0, page().GetSelectedItem());
    page().OneToFront();
    EXPECT_EQ(0, page().GetSelectedItem());
    EXPECT_EQ(before, projtest::Describe(*editor.m_pSymbol));
    // Index 0 is the front and the last index the back. Moving the item to the end shifts the
    // others up by one, and ToFront undoes exactly that, so the text matches again.
    page().ToBack();
    EXPECT_EQ((int)items().GetSize() - 1, page().GetSelectedItem());
    EXPECT_EQ(VECTORGRAPH_ITEM::S_BOX, items()[items().GetSize() - 1].Type);
    page().ToFront();
    EXPECT_EQ(0, page().GetSelectedItem());
    EXPECT_EQ(before, projtest::Describe(*editor.m_pSymbol));
}

TEST_F(ScreenSymbolEditorGraphic, HalfCircleTurnsByQuarters)
{
    ASSERT_TRUE(editor.Load(L"AndGate"));
    const int half = IndexOf(VECTORGRAPH_ITEM::HCIRC);
    Select(half);
    ASSERT_EQ(half, page().GetSelectedItem());
    CString shown;
    page().m_Angle.GetWindowText(shown);
    EXPECT_EQ("0", seamtest::U8(shown));
    // The spin's notification, as the control sends it.
    NMUPDOWN change = {};
    change.hdr.hwndFrom = page().GetDlgItem(CymbolEditor_Tab_Graphic::IDC_SPIN)->GetSafeHwnd();
    change.hdr.idFrom = CymbolEditor_Tab_Graphic::IDC_SPIN;
    change.hdr.code = UDN_DELTAPOS;
    change.iDelta = 1;
    // A result of 0 lets the spin control accept the change.
    EXPECT_EQ(0, page().SendMessage(WM_NOTIFY, CymbolEditor_Tab_Graphic::IDC_SPIN, (LPARAM)&change));
    // A positive step turns backwards and wraps: 0 - 90 becomes 270. The two negative steps below
    // then go through 0 to 90.
    EXPECT_EQ(270.0, items()[half].Orientation);
    page().m_Angle.GetWindowText(shown);
    EXPECT_EQ("270", seamtest::U8(shown));
    page().OnRotate(-1);
    page().OnRotate(-1);
    EXPECT_EQ(90.0, items()[half].Orientation);
    // Other items turn by one degree a step.
    const int box = IndexOf(VECTORGRAPH_ITEM::S_BOX);
    Select(box);
    page().OnRotate(1);
    EXPECT_EQ(359.0, items()[box].Orientation);
}

TEST_F(ScreenSymbolEditorGraphic, PropertyReferenceOffersBoolAndIntThatAreNotStatic)
{
    ASSERT_TRUE(editor.Load(L"Timer'On"));
    seamtest::DialogScript script;
    // The answer is queued beforehand because the call below does not return until its dialog has
    // been answered. Row 0 is "Enabled".
    script.Pick(0);
    page().OnPropertyReference();
    ASSERT_EQ(1u, script.asked.size());
    // "Delay" is static and "Label" a text.
    EXPECT_EQ(std::vector<CString>{L"Enabled"}, script.asked[0].Rows);
    EXPECT_EQ("Property Referenz", seamtest::U8(script.asked[0].strCaption));
    const CSymbolContainer::GFXITEM& tag = items()[0];
    EXPECT_EQ(VECTORGRAPH_ITEM::TAG, tag.Type);
    EXPECT_EQ("Enabled", seamtest::U8(tag.UTag));
    EXPECT_EQ("{Value}", seamtest::U8(tag.UValue));
    EXPECT_EQ((std::vector<long>{20, 50}), (std::vector<long>{tag.Pos1.x, tag.Pos1.y}));
    EXPECT_EQ("Arial", seamtest::U8(tag.FontFace));
    EXPECT_EQ(120, tag.FontSize);
    EXPECT_TRUE(editor.m_bModified);
}

TEST_F(ScreenSymbolEditorGraphic, FontSizeSurvivesFiveDialogRoundTrips)
{
    ASSERT_TRUE(editor.Load(L"Root"));
    const int text = IndexOf(VECTORGRAPH_ITEM::TEXT);
    ASSERT_GE(text, 0);
    ASSERT_EQ(120, items()[text].FontSize);
    int answered = 0;
    // Each round starts from the size the previous one stored, so a rounding loss between item
    // size and dialog font would add up.
    for (int round = 0; round < 5; ++round) {
        // The text dialog answers OK with the font and the text it was given.
        TestTimerScript steps({[&] {
            // EditText blocks in its modal dialog, so the answer comes from a timer step.
            // Returning false while the dialog is not yet visible leaves the step to be tried
            // again.
            HWND dialog = ::FindWindowW(L"#32770", L"Texteingabe");
            if (!dialog || !::IsWindowVisible(dialog))
                return false;
            ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            ++answered;
            return true;
        }});
        page().EditText(text);
        EXPECT_TRUE(steps.Done());
        EXPECT_EQ(120, items()[text].FontSize) << "round " << round;
        EXPECT_EQ("Arial", seamtest::U8(items()[text].FontFace));
        EXPECT_EQ("Hallo Äpfel", seamtest::U8(items()[text].Titel));
    }
    // Guards against rounds that pass because no dialog was ever answered.
    EXPECT_EQ(5, answered);
}

TEST_F(ScreenSymbolEditorGraphic, PaletteAndLineWeightRestyleTheSelection)
{
    ASSERT_TRUE(editor.Load(L"AndGate"));
    const int box = IndexOf(VECTORGRAPH_ITEM::S_BOX);
    Select(box);
    ASSERT_EQ(64, page().m_Palette.GetSize());
    EXPECT_EQ(RGB(255, 255, 255), page().m_Palette[0].colour);
    EXPECT_EQ(RGB(31, 31, 31), page().m_Palette[7].colour);
    EXPECT_TRUE(page().m_Palette[63].user);
    // Row 0, column 2 as fill (left button) on the palette canvas.
    const CRect palette = page().GetCanvasRect(CymbolEditor_Tab_Graphic::CANVAS_PALETTE);
    // The message goes to the page, so the canvas origin is added. x = 2 x 19 + 5 = 43 falls in
    // column 2, whose grey is 255 - 2 x 32 = 191.
    page().SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(palette.left + 2 * 19 + 5, palette.top + 5));
    EXPECT_EQ((DWORD)RGB(191, 191, 191), items()[box].Col2);
    // The right button sets the line colour, Col1, and leaves the fill alone.
    page().SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(palette.left + 4 * 19 + 5, palette.top + 5));
    EXPECT_EQ((DWORD)RGB(127, 127, 127), items()[box].Col1);
    const CRect style = page().GetCanvasRect(CymbolEditor_Tab_Graphic::CANVAS_STYLE);
    // These rectangles are relative to the style canvas, so its origin is added below. Index 2
    // stands for weight 3.
    const CRect heavy = page().m_LineWeightRect[2];
    page().SendMessage(WM_LBUTTONDOWN, 0,
                       MAKELPARAM(style.left + heavy.CenterPoint().x, style.top + heavy.CenterPoint().y));
    EXPECT_EQ(3, items()[box].LineWeight);
    EXPECT_EQ(3, page().m_nLineWeight);
}

TEST_F(ScreenSymbolEditorGraphic, CentreMovesEveryItemAlike)
{
    ASSERT_TRUE(editor.Load(L"AndGate"));
    std::vector<CPoint> before;
    for (INT_PTR i = 0; i < items().GetSize(); ++i)
        before.push_back(items()[i].Pos1);
    page().OnCenter();
    const CPoint shift(items()[0].Pos1.x - before[0].x, items()[0].Pos1.y - before[0].y);
    // Without this check, a command that moved nothing would pass the loop below with a shift of
    // zero.
    EXPECT_NE(CPoint(0, 0), shift);
    for (INT_PTR i = 0; i < items().GetSize(); ++i)
        EXPECT_EQ(shift, CPoint(items()[i].Pos1.x - before[i].x, items()[i].Pos1.y - before[i].y)) << i;
    // The drawing now sits in the middle of the canvas, to the grid.
    CRect box(10000, 10000, -10000, -10000);
    for (INT_PTR k = 0; k < page().m_ClickRects.GetSize(); ++k) {
        const CRect r = page().m_ClickRects[k].Rect();
        box.SetRect(std::min(box.left, r.left), std::min(box.top, r.top), std::max(box.right, r.right),
                    std::max(box.bottom, r.bottom));
    }
    const CRect canvas = page().GetCanvasRect(CymbolEditor_Tab_Graphic::CANVAS_SYMBOL);
    // Compares the left margin with the right one. Moving the drawing by one grid step of 6 pixels
    // changes their difference by 12, so 14 allows for the grid and a little rounding.
    EXPECT_LE(std::abs(box.left - (canvas.Width() - box.right)), 14);
    EXPECT_LE(std::abs(box.top - (canvas.Height() - box.bottom)), 14);
    EXPECT_TRUE(editor.m_bModified);
}

TEST_F(ScreenSymbolEditorGraphic, SideWheelStepsThroughTheItems)
{
    ASSERT_TRUE(editor.Load(L"AndGate"));
    const int count = (int)page().m_ClickRects.GetSize();
    ASSERT_EQ(items().GetSize(), count);
    EXPECT_EQ(-1, page().m_nSelected);
    std::vector<int> seen;
    // One turn more than there are items, to show the wrap from the last back to 0.
    for (int i = 0; i <= count; ++i) {
        // The wheel distance sits in the high word. Its sign alternates, yet the selection is
        // expected to step forward each time.
        page().SendMessage(WM_MOUSEHWHEEL, MAKEWPARAM(0, (WORD)(i % 2 ? 120 : -120)), 0);
        seen.push_back(page().m_nSelected);
    }
    std::vector<int> expected;
    for (int i = 0; i < count; ++i)
        expected.push_back(i);
    expected.push_back(0);
    EXPECT_EQ(expected, seen);
    // Ports come last in the list: a press finds them first.
    for (int k = count - 3; k < count; ++k) {
        const int type = items()[page().m_ClickRects[k].index].Type;
        EXPECT_TRUE(type == VECTORGRAPH_ITEM::PORTI || type == VECTORGRAPH_ITEM::PORTO) << k;
    }
}
