/*
 * Drives a project sheet in a real window with mouse messages, key moves and menus, and checks the
 * project model, the snapshots and pixels read from the screen. CEditSheet replaces the sheet's
 * outward calls with a switch and a log, and ScreenSheetEdit turns canvas points into window
 * messages. A test typically adds gates, redraws so that port rectangles and wire routes exist,
 * sends the mouse steps, then reads the model. Points taken from ports or routes must therefore be
 * fetched after a Redraw. MenuReader reads a popup menu from a timer while the menu is open.
 */
#include <gtest/gtest.h>
#include "DialogSeamTestUtil.h"
#include "PaneProjectView.h"
#include "SheetTestUtil.h"
#include "TestMsgSequence.h"
#include "ScreenBmpTestUtil.h"
#include "WindowTestUtil.h"
#include <algorithm>

using namespace sheettest;

namespace {

// A sheet whose wiring mode a test switches (in the program it is the main
// window's flag) and which notes what it shows in the other panes.
class CEditSheet : public CPaneProjectView
{
public:
    CEditSheet(CQorAppSettings* settings, CProjectMainFrameModel* model, CWnd* parent)
        : CPaneProjectView(settings, model, parent)
    {
    }
    // False by default, so a test that needs wiring mode sets it before its first mouse message.
    bool wiring = false;
    // Filled by the two overrides below with texts such as "property AND" or "info none"; Shown()
    // searches them.
    TestMsgSequence shown;
    bool IsWiringMode() override { return wiring; }

protected:
    void ShowInPropertyPane(CSymbolContainer* symbol) override
    {
        // A null symbol is noted as "property none", so clearing the pane leaves an entry too.
        shown.Add(symbol ? "property " + A(symbol->GetName()) : std::string("property none"));
    }
    void ShowSymbolInfo(CSymbolContainer* symbol) override
    {
        shown.Add("info " + (symbol ? A(symbol->GetName()) : std::string("none")));
    }
};

// A box with the INT input N on its left.
CSymbolContainer* NewIntSink()
{
    auto* symbol = new CSymbolContainer;
    symbol->SetName(L"SINK");
    symbol->AddPort(L"N", CSymbolContainer::PORT_INT, CSymbolContainer::KIND_IN);
    CSymbolContainer::GFXITEM& box = symbol->AddGfxItem(false);
    box.Type = VECTORGRAPH_ITEM::S_BOX;
    box.Pos1 = {0, 0};
    box.Pos2 = {50, 60};
    box.Col2 = RGB(255, 255, 255);
    CSymbolContainer::GFXITEM& port = symbol->AddGfxItem(false);
    port.Type = VECTORGRAPH_ITEM::PORTI;
    // The stub spans x -20 to 0 and so ends at the box's left edge; Titel carries the same N as
    // the port added above.
    port.Pos1 = {-20, 5};
    port.Pos2 = {0, 25};
    port.Titel = L"N";
    return symbol;
}

// A box whose drawing is 100 x 50 page units (167 x 0.6 and 84 x 0.6, truncated).
CSymbolContainer* NewWideBox()
{
    auto* symbol = new CSymbolContainer;
    symbol->SetName(L"WIDE");
    CSymbolContainer::GFXITEM& box = symbol->AddGfxItem(false);
    box.Type = VECTORGRAPH_ITEM::S_BOX;
    box.Pos1 = {0, 0};
    // The arrow key test asserts the drawn size of 100 x 50 before it relies on the page limits
    // derived from it.
    box.Pos2 = {167, 84};
    box.Col2 = RGB(255, 255, 255);
    return symbol;
}

// Fixture with a visible sheet of 900 x 700 and helpers that speak in canvas points, so tests
// needn't know where the drawing area lies in the window.
struct ScreenSheetEdit : SheetFixture
{
    CEditSheet* sheet = nullptr;
    void SetUp() override
    {
        // Comes before the base set-up, so the screen requirement is dealt with before any window
        // is made.
        WINDOW_REQUIRE_SCREEN();
        SheetFixture::SetUp();
        host.ShowWindow(SW_SHOW);
        view->UpdateWindow();
        // The condition never comes true, so this pumps messages for its whole time limit and lets
        // the window appear before a test reads pixels.
        PumpUntil([] { return false; }, 200);
    }
    void CreateView() override
    {
        // The same object as view, which owns it; sheet only gives access to wiring and shown
        // without a cast.
        sheet = new CEditSheet(&settings, &model, &host);
        view.reset(sheet);
        ASSERT_TRUE(view->GetSafeHwnd() != nullptr);
        view->MoveWindow(0, 0, 900, 700);
    }
    // Mouse messages at canvas points (the view is not scrolled).
    LPARAM At(CPoint canvas)
    {
        // Adds the drawing area's offset and takes off the scroll position: with m_nScrollX at 70,
        // canvas x 100 becomes area.left + 30. The scroll is read at the time of the call, which
        // matters while panning.
        CRect area = view->GetDrawingArea();
        return MAKELPARAM(canvas.x + area.left - view->m_nScrollX, canvas.y + area.top - view->m_nScrollY);
    }
    // Sent, not posted, so the handler has finished when the call returns and the model can be
    // checked at once.
    void Down(CPoint p, WPARAM keys = MK_LBUTTON) { view->SendMessage(WM_LBUTTONDOWN, keys, At(p)); }
    void Move(CPoint p, WPARAM keys = MK_LBUTTON) { view->SendMessage(WM_MOUSEMOVE, keys, At(p)); }
    void Up(CPoint p) { view->SendMessage(WM_LBUTTONUP, 0, At(p)); }
    // Goes through the middle point first, so the sheet gets two moves with the button held before
    // the release.
    void Drag(CPoint from, CPoint to)
    {
        Down(from);
        Move(CPoint((from.x + to.x) / 2, (from.y + to.y) / 2));
        Move(to);
        Up(to);
    }
    // Returns a pointer into the symbol's own m_PortRects, or null when no port has that name.
    // Fetch it again after a redraw rather than keeping it.
    CSymbolContainer::PORTRECTINFO* Port(int index, const wchar_t* name)
    {
        CNoxArray<CSymbolContainer::PORTRECTINFO>& ports = model.m_Project.symbols[index]->m_PortRects;
        for (int k = 0; k < ports.GetSize(); ++k)
            if (ports[k].Name == name)
                return &ports[k];
        return nullptr;
    }
    // Canvas pixel of a port's stub, a quarter in from its outer end.
    CPoint Stub(int index, const wchar_t* name)
    {
        CSymbolContainer::PORTRECTINFO* port = Port(index, name);
        if (!port) {
            // Marks the test as failed but doesn't stop it; the caller goes on with the point (-1,
            // -1).
            ADD_FAILURE() << "no port " << A(name);
            return CPoint(-1, -1);
        }
        // An input's outer end is its left one, an output's its right one. A rectangle from 80 to
        // 100 has a quarter of 5, giving x 85 for an input and 95 for an output.
        int quarter = (port->Rect.right - port->Rect.left) / 4;
        return CPoint(port->IsInput ? port->Rect.left + quarter : port->Rect.right - quarter, port->Rect.top);
    }
    COLORREF ScreenPixel(CPoint canvas)
    {
        // The casts to short bring back the sign that packing into 16-bit halves loses, as for
        // points left of or above the window.
        POINT p = {(short)LOWORD(At(canvas)), (short)HIWORD(At(canvas))};
        view->ClientToScreen(&p);
        // Reads the desktop, not the back buffer, so the result is what is really visible,
        // including any window lying on top.
        HDC screen = ::GetDC(nullptr);
        COLORREF colour = ::GetPixel(screen, p.x, p.y);
        ::ReleaseDC(nullptr, screen);
        return colour;
    }
    // Looks for the whole text anywhere in the log; neither order nor number of entries matters.
    bool Shown(const std::string& entry)
    {
        const std::vector<std::string>& all = sheet->shown.Entries();
        return std::find(all.begin(), all.end(), entry) != all.end();
    }
    // Flag 1 is the selection mark that the tests also set and clear directly.
    bool Selected(int index) { return model.m_Project.symbols[index]->GetFlags().IsSet(1); }
};

} // namespace

// The band around a stub is half open: at zoom 100 it runs from 5 above the line to 4 below, and 5
// below is already outside. At zoom 200 both margins double.
TEST_F(ScreenSheetEdit, PortHitMarginsGrowWithTheZoom)
{
    struct CASE
    {
        double zoom;
        int above, side;
    } cases[] = {{100, 5, 20}, {200, 10, 40}};
    AddGate(100, 100);
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.zoom);
        view->m_dZoom = c.zoom;
        // The zoom is written straight into the member, so the buffer is dropped and the sheet
        // redrawn before port rectangles are read.
        view->ReleaseBackBuffer();
        view->Redraw(true);
        CSymbolContainer::PORTRECTINFO* a = Port(0, L"A");
        ASSERT_NE(nullptr, a);
        // The stub's line lies at Rect.top, so the vertical margins are measured from there.
        int mid = a->Rect.top, x = (a->Rect.left + a->Rect.right) / 2;
        EXPECT_EQ(a, view->HitTestPort(CPoint(x, mid - c.above))) << "above";
        EXPECT_EQ(a, view->HitTestPort(CPoint(x, mid + c.above - 1))) << "below";
        EXPECT_EQ(nullptr, view->HitTestPort(CPoint(x, mid - c.above - 1)));
        EXPECT_EQ(nullptr, view->HitTestPort(CPoint(x, mid + c.above)));
        // The same through the mouse: the hovered port.
        Move(CPoint(x, mid + c.above - 1), 0);
        // Compares pointers, so the hovered port must be the very element in the symbol's array.
        EXPECT_EQ(a, view->m_pHoveredPort);
        Move(CPoint(x, mid + c.above), 0);
        EXPECT_EQ(nullptr, view->m_pHoveredPort);
        // Beyond the symbol's sides: a stub longer than the margin is hit
        // only within the margin.
        int left = model.m_Project.symbols[0]->m_DrawnExtent.left;
        // Lengthens the stub to three margins so that its own end can't be the limit. With left at
        // 100 and a margin of 20 it starts at 40, yet x 80 hits and 79 doesn't.
        a->Rect.left = left - 3 * c.side;
        EXPECT_EQ(a, view->HitTestPort(CPoint(left - c.side, mid)));
        EXPECT_EQ(nullptr, view->HitTestPort(CPoint(left - c.side - 1, mid)));
    }
}

// Each case presses one key twice from a chosen place: the first press moves to the grid of 10,
// the second shows that the edge holds.
TEST_F(ScreenSheetEdit, ArrowKeysMoveOnTheGridWithinThePage)
{
    struct CASE
    {
        UINT key;
        CPoint from;
        // Expected place after each press. From x 1560 a step right is allowed, as 1560 is below
        // 1562, and gives 1570; there the next press does nothing. From x 25 a step left gives 15,
        // cut to 10 on the grid.
        std::vector<CPoint> steps;
    } cases[] = {
        // A step right needs x below 1662 - 100.
        {VK_RIGHT, {1560, 500}, {{1570, 500}, {1570, 500}}},
        {VK_LEFT, {25, 500}, {{10, 500}, {10, 500}}},
        {VK_UP, {500, 15}, {{500, 0}, {500, 0}}},
        // 50 high: a step down needs y below 1170 - 50.
        {VK_DOWN, {500, 1110}, {{500, 1120}, {500, 1120}}},
    };
    Add(NewWideBox(), 0, 0);
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.key);
        // Sets the start directly in the model; the redraw below then brings the symbol's drawn
        // extent in line.
        model.m_Project.placements[0].X = c.from.x;
        model.m_Project.placements[0].Y = c.from.y;
        view->Redraw(true);
        const RECT& drawn = model.m_Project.symbols[0]->m_DrawnExtent;
        // The limits 1562 and 1120 hold only for this size, so a different drawn size stops the
        // test here.
        ASSERT_EQ(100, drawn.right - drawn.left);
        ASSERT_EQ(50, drawn.bottom - drawn.top);
        model.m_Project.symbols[0]->GetFlags().Set(1);
        for (const CPoint& expected : c.steps) {
            view->MoveSelection(c.key);
            EXPECT_EQ(expected, CPoint(model.m_Project.placements[0].X, model.m_Project.placements[0].Y));
        }
    }
    EXPECT_EQ(0, model.GetSnapshotCount()) << "arrow moves take no snapshot";
    // Other keys and an empty selection move nothing.
    view->MoveSelection(VK_HOME);
    // VK_HOME was tried with the symbol still selected; now an arrow key is tried with nothing
    // selected.
    model.m_Project.symbols[0]->GetFlags().Clear(1);
    view->MoveSelection(VK_UP);
    // Still the end point of the last case, VK_DOWN.
    EXPECT_EQ(CPoint(500, 1120), CPoint(model.m_Project.placements[0].X, model.m_Project.placements[0].Y));
}

// Separates a click from a drag: small movement with the button held must change neither the place
// nor the undo list.
TEST_F(ScreenSheetEdit, AClickWithoutMovingSelectsAndLeavesNoSnapshot)
{
    AddGate(100, 100);
    AddGate(300, 100);
    view->Redraw(true);
    CPoint inside(115, 115);
    Down(inside);
    // 4 across and 3 down stay below the 5 pixels that start a drag.
    Move(CPoint(119, 118));
    Up(CPoint(119, 118));
    EXPECT_TRUE(Selected(0));
    EXPECT_FALSE(Selected(1));
    EXPECT_EQ(0, model.GetSnapshotCount());
    EXPECT_EQ(CPoint(100, 100), CPoint(model.m_Project.placements[0].X, model.m_Project.placements[0].Y));

    // A drag of 5 pixels and more moves it on the grid, with one snapshot.
    Down(inside);
    // Exactly 5 pixels across, the smallest movement that counts as a drag.
    Move(CPoint(120, 115));
    Move(CPoint(148, 123));
    Up(CPoint(148, 123));
    EXPECT_EQ(1, model.GetSnapshotCount());
    // The pointer went 33 right and 8 down from the press: 133 and 108, cut to the grid of 10,
    // give 130 and 100.
    EXPECT_EQ(CPoint(130, 100), CPoint(model.m_Project.placements[0].X, model.m_Project.placements[0].Y));

    // Ctrl adds the second symbol; a click on the first alone selects it alone.
    Down(CPoint(315, 115), MK_LBUTTON | MK_CONTROL);
    Up(CPoint(315, 115));
    EXPECT_TRUE(Selected(0));
    EXPECT_TRUE(Selected(1));
    // The first gate now stands 30 further right, so its inside point has moved from 115 to 145.
    Down(CPoint(145, 115));
    Up(CPoint(145, 115));
    EXPECT_TRUE(Selected(0));
    EXPECT_FALSE(Selected(1));
    EXPECT_TRUE(Shown("property AND"));
}

TEST_F(ScreenSheetEdit, ARubberBandSelectsOnlyWhatItHoldsWhole)
{
    AddGate(100, 100);
    AddGate(300, 100);
    view->Redraw(true);
    // A reference to the live extent; it is used again below for the start of the second band.
    const RECT& second = model.m_Project.symbols[1]->m_DrawnExtent;
    // From the empty page above the left of the first to the middle of the second.
    CPoint from(60, 60), to((second.left + second.right) / 2, second.bottom + 20);
    Down(from);
    Move(to);
    EXPECT_TRUE(view->m_DragMode.IsSet(CPaneProjectView::DRAG_BAND));
    // The band on the screen: framed red, the page darkened within.
    PumpUntil([] { return false; }, 200);
    // Painted directly after the pump, so the band is on the screen when the picture is saved and
    // pixels are read.
    view->Paint();
    CRect shot;
    view->GetWindowRect(&shot);
    EXPECT_TRUE(SaveScreenBmp("sheet_rubber_band.bmp", shot));
    // Two samples, the middle of the left edge and the middle of the top edge, both taken while
    // the button is still down.
    EXPECT_EQ(RGB(255, 0, 0), ScreenPixel(CPoint(from.x, (from.y + to.y) / 2)));
    EXPECT_EQ(RGB(255, 0, 0), ScreenPixel(CPoint((from.x + to.x) / 2, from.y)));
    COLORREF inside = ScreenPixel(CPoint(from.x + 20, from.y + 20));
    EXPECT_LT(GetRValue(inside), 240) << "darkened";
    // Equal red and blue tell the darkened page from the red frame.
    EXPECT_EQ(GetRValue(inside), GetBValue(inside)) << "grey";
    Up(to);
    EXPECT_FALSE(view->m_DragMode.IsSet(CPaneProjectView::DRAG_BAND));
    EXPECT_TRUE(Selected(0));
    EXPECT_FALSE(Selected(1)) << "cut by the band";
    EXPECT_EQ(0, model.GetSnapshotCount());
    // The other way round the band holds both.
    Down(CPoint(second.right + 40, second.bottom + 40));
    // Drawn from the lower right to the upper left, so this also checks that the band's corners
    // may come in either order.
    Move(from);
    Up(from);
    EXPECT_TRUE(Selected(0));
    EXPECT_TRUE(Selected(1));
}

TEST_F(ScreenSheetEdit, ABoolOutputDraggedOntoAnIntInputIsRefused)
{
    sheet->wiring = true;
    AddGate(100, 100);
    Add(NewIntSink(), 400, 100);
    view->Redraw(true);
    seamtest::DialogScript script;
    // The script stands in for the user: it expects this text and answers OK, so the drag isn't
    // held up by a real box.
    script.Box(L"Sie können Analog- und Digitalports nicht direkt miteinander verbinden.", IDOK);
    Drag(Stub(0, L"Q"), Stub(1, L"N"));
    EXPECT_TRUE(script.Done());
    ASSERT_EQ(1u, script.asked.size());
    EXPECT_EQ(CString(), script.asked[0].strCaption);
    // Masked, because nFlags also carries the button bits.
    EXPECT_EQ((UINT)MB_ICONERROR, script.asked[0].nFlags & MB_ICONMASK);
    EXPECT_EQ(0, model.m_Project.wires.GetSize()) << "the wire is gone";
    EXPECT_EQ(0, model.GetSnapshotCount()) << "undone to the snapshot of the drag";
    EXPECT_FALSE(view->m_DragMode.IsSet(CPaneProjectView::DRAG_WIRE_END));
}

TEST_F(ScreenSheetEdit, WiresConnectOutputsToFreeInputsOnly)
{
    sheet->wiring = true;
    int a = AddGate(100, 100), b = AddGate(100, 300), c = AddGate(400, 100);
    view->Redraw(true);
    {
        // A script without boxes: a permitted connection must ask nothing.
        seamtest::DialogScript none;
        // From an input to an output works as well: the ends change places.
        Drag(Stub(2, L"A"), Stub(0, L"Q"));
    }
    ASSERT_EQ(1, model.m_Project.wires.GetSize());
    // A reference into the wire array, read only before later drags add further wires.
    const CProjectFile::WIREDATA& first = model.m_Project.wires[0];
    // The drag began at the input of c, but the wire is stored from output to input, so a is the
    // start.
    EXPECT_EQ(a, first.StartSymbolLID);
    EXPECT_EQ(CString(L"Q"), first.OutName);
    EXPECT_EQ(c, first.EndSymbolLID);
    EXPECT_EQ(CString(L"A"), first.InName);
    EXPECT_EQ(1, model.GetSnapshotCount());
    view->Redraw(true);

    // from and to are indexes into the symbol array, not the local ids in a, b and c.
    struct CASE
    {
        int from;
        const wchar_t *out, *in;
        int to;
        const wchar_t* message;
    } refused[] = {
        {1, L"Q", L"A", 2, L"Es ist nicht zulässig, einen Eingang mehrfach zu verbinden."},
        {1, L"Q", L"Q", 0,
         L"Sie versuchen zwei Eingangs- oder Ausgangsports miteinander zu verbinden.\nDies ist nicht zulässig. "
         L"Die Verbindung wird aufgehoben.\n\nBitte denken Sie daran, dass Verbindungen bei gedrückter Maustaste "
         L"gezogen werden müssen."},
    };
    for (const CASE& r : refused) {
        SCOPED_TRACE(A(r.message));
        seamtest::DialogScript script;
        script.Box(r.message, IDOK);
        Drag(Stub(r.from, r.out), Stub(r.to, r.in));
        EXPECT_TRUE(script.Done());
        // The first wire and its single snapshot remain after each refusal, so a refused drag
        // leaves nothing behind to undo.
        EXPECT_EQ(1, model.m_Project.wires.GetSize());
        EXPECT_EQ(1, model.GetSnapshotCount());
        view->Redraw(true);
    }
    // The free input B takes the second gate's output.
    {
        seamtest::DialogScript none;
        Drag(Stub(1, L"Q"), Stub(2, L"B"));
    }
    ASSERT_EQ(2, model.m_Project.wires.GetSize());
    EXPECT_EQ(b, model.m_Project.wires[1].StartSymbolLID);
    EXPECT_EQ(c, model.m_Project.wires[1].EndSymbolLID);
    EXPECT_EQ(CString(L"B"), model.m_Project.wires[1].InName);

    // Dropped on the empty page the end stays loose there, on the grid.
    {
        seamtest::DialogScript none;
        Drag(Stub(2, L"Q"), CPoint(617, 453));
    }
    ASSERT_EQ(3, model.m_Project.wires.GetSize());
    EXPECT_EQ(c, model.m_Project.wires[2].StartSymbolLID);
    // 0 stands for no symbol at this end. The drop at (617, 453) is cut to the grid of 10, which
    // gives (610, 450).
    EXPECT_EQ(0, model.m_Project.wires[2].EndSymbolLID);
    EXPECT_EQ(CPoint(610, 450), CPoint(model.m_Project.wires[2].EndPoint));
}

// wiring stays false here, so pressing a connected input takes hold of the wire's end instead of
// starting a new wire.
TEST_F(ScreenSheetEdit, APortPressOutsideWiringModePullsItsWireOff)
{
    int a = AddGate(100, 100), c = AddGate(400, 100);
    AddWire(a, L"Q", c, L"A");
    view->Redraw(true);
    CPoint target(600, 300);
    Down(Stub(1, L"A"));
    // The snapshot is taken at the press, before any movement, so undo can bring back the
    // connection.
    EXPECT_EQ(1, model.GetSnapshotCount());
    EXPECT_TRUE(view->m_DragMode.IsSet(CPaneProjectView::DRAG_WIRE_END));
    Move(target);
    Up(target);
    ASSERT_EQ(1, model.m_Project.wires.GetSize());
    EXPECT_EQ(a, model.m_Project.wires[0].StartSymbolLID);
    EXPECT_EQ(0, model.m_Project.wires[0].EndSymbolLID);
    // The port name is cleared together with the symbol id, while the start of the wire stays on
    // a.
    EXPECT_EQ(CString(), model.m_Project.wires[0].InName);
    EXPECT_EQ(CPoint(600, 300), CPoint(model.m_Project.wires[0].EndPoint));
    // The loose end is taken up again and dropped on the input.
    view->Redraw(true);
    // target lies on the grid, so the loose end is exactly where it was dropped and can be grasped
    // there.
    Drag(target, Stub(1, L"B"));
    EXPECT_EQ(c, model.m_Project.wires[0].EndSymbolLID);
    EXPECT_EQ(CString(L"B"), model.m_Project.wires[0].InName);
}

TEST_F(ScreenSheetEdit, DeleteAndUndo)
{
    int a = AddGate(100, 100), c = AddGate(400, 100);
    AddWire(a, L"Q", c, L"A");
    view->Redraw(true);
    // A click on the wire selects it; Delete removes it.
    const CProjectFile::WIREDATA& wire = model.m_Project.wires[0];
    // The middle of the first leg is computed next and needs two route points.
    ASSERT_GE(wire.RouteCount, 2);
    CPoint onWire((wire.Route[0].x + wire.Route[1].x) / 2, (wire.Route[0].y + wire.Route[1].y) / 2);
    Down(onWire);
    Up(onWire);
    EXPECT_EQ(0, view->m_nSelectedWire);
    EXPECT_EQ(1, model.m_Project.wires[0].Selected);
    view->DeleteSelection();
    EXPECT_EQ(0, model.m_Project.wires.GetSize());
    EXPECT_EQ(1, model.GetSnapshotCount());
    // The selected symbol goes before any wire.
    Down(CPoint(115, 115));
    Up(CPoint(115, 115));
    view->DeleteSelection();
    ASSERT_EQ(1, model.m_Project.symbols.GetSize());
    // The first gate is gone and c has moved up to index 0, so symbols must be told apart by local
    // id, not by index.
    EXPECT_EQ(c, model.m_Project.localIds[0]);
    // Undo runs backwards: first the symbol returns, then the wire, and a third call with no
    // snapshot left changes nothing.
    view->Undo();
    EXPECT_EQ(2, model.m_Project.symbols.GetSize());
    EXPECT_FALSE(Selected(0)) << "undo deselects";
    view->Undo();
    EXPECT_EQ(1, model.m_Project.wires.GetSize());
    EXPECT_EQ(0, model.GetSnapshotCount());
    view->Undo();
    EXPECT_EQ(2, model.m_Project.symbols.GetSize()) << "nothing left to undo";
}

// A wire taken back by Ctrl+Z is drawn at once, also one that was stored
// unrouted with a route text of many legs (as a loaded project keeps it).
TEST_F(ScreenSheetEdit, UndoDrawsTheRestoredWires)
{
    int a = AddGate(100, 100), c = AddGate(400, 300);
    AddWire(a, L"Q", c, L"A");
    view->Redraw(true);
    CProjectFile::WIREDATA& wire = model.m_Project.wires[0];
    ASSERT_GE(wire.RouteCount, 2);
    wire.RoutingInfo = L"0:H40|V20|H20|V20|H20|V20|H20|V20|H20|V20|H40";
    // Zero points mark the wire as not routed. This and the text must be set before TakeSnapshot,
    // as undo brings back what the snapshot holds.
    wire.RouteCount = 0;
    model.TakeSnapshot();
    model.m_Project.wires.RemoveAt(0);
    // Draws the sheet without the wire, so it can be seen at the end only if undo has drawn it.
    view->Redraw(true);
    view->Undo();
    ASSERT_EQ(1, model.m_Project.wires.GetSize());
    const CProjectFile::WIREDATA& back = model.m_Project.wires[0];
    ASSERT_GE(back.RouteCount, 2) << "routed again";
    // The same route a change of page gives, and on the screen.
    std::vector<std::pair<int, int>> route;
    // Copied out, because the reset below discards the points in the model.
    for (int i = 0; i < back.RouteCount; ++i)
        route.push_back({back.Route[i].x, back.Route[i].y});
    view->ResetWireRoutes();
    view->Redraw(true);
    std::vector<std::pair<int, int>> page;
    for (int i = 0; i < model.m_Project.wires[0].RouteCount; ++i)
        page.push_back({model.m_Project.wires[0].Route[i].x, model.m_Project.wires[0].Route[i].y});
    EXPECT_EQ(page, route);
    PumpUntil([] { return false; }, 100);
    const CPoint p0(back.Route[0]), p1(back.Route[1]);
    CPoint mid((p0.x + p1.x) / 2, (p0.y + p1.y) / 2);
    // The pixel 30 below the leg's middle serves as the background to compare with.
    EXPECT_NE(ScreenPixel(CPoint(mid.x, mid.y + 30)), ScreenPixel(mid)) << "the wire is on the screen";
}

TEST_F(ScreenSheetEdit, ADoubleClickShowsTheSymbolsInformation)
{
    AddGate(100, 100);
    view->Redraw(true);
    Down(CPoint(115, 115));
    Up(CPoint(115, 115));
    // Windows reports a double click after a first press and release, so the same order is kept
    // here.
    view->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, At(CPoint(115, 115)));
    EXPECT_TRUE(Shown("info AND"));
}

TEST_F(ScreenSheetEdit, CtrlDragPansTheView)
{
    AddGate(100, 100);
    view->Redraw(true);
    // With Ctrl on the empty page the drag pans; on a symbol Ctrl adds to the selection instead.
    Down(CPoint(400, 400), MK_LBUTTON | MK_CONTROL);
    EXPECT_TRUE(view->m_DragMode.IsSet(CPaneProjectView::DRAG_PAN));
    Move(CPoint(330, 350));
    // The pointer went 70 left and 50 up, and the scroll position grows by the same amounts.
    EXPECT_EQ(70 , view->m_nScrollX);
    EXPECT_EQ(50, view->m_nScrollY);
    EXPECT_EQ(70, view->m_HScroll.GetScrollPos());
    // Not beyond the start.
    view->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(600, 600));
    EXPECT_EQ(0, view->m_nScrollX);
    EXPECT_EQ(0, view->m_nScrollY);
    Up(CPoint(400, 400));
    EXPECT_FALSE(view->m_DragMode.IsSet(CPaneProjectView::DRAG_PAN));
}

namespace {

// Reads the items of the popup menu that comes up next (with its submenus),
// then closes it with Escape.
struct MenuReader
{
    // Static, because a timer callback gets no pointer to an object; the test and the callback
    // meet here.
    static std::vector<std::string>& Items()
    {
        static std::vector<std::string> items;
        return items;
    }
    // Goes depth first, so a submenu's items follow their parent with two more spaces of indent.
    // An entry reads "id text", and a separator comes out as "0 ".
    static void Read(HMENU menu, const std::string& prefix)
    {
        // A null menu ends the loop at once, and so does the count of -1 that Windows gives on
        // failure.
        for (int i = 0; menu && i < ::GetMenuItemCount(menu); ++i) {
            char text[80] = "";
            ::GetMenuStringA(menu, (UINT)i, text, 80, MF_BYPOSITION);
            HMENU sub = ::GetSubMenu(menu, i);
            // Windows gives no usable id for an item that opens a submenu, so 0 is noted instead.
            UINT id = sub ? 0 : ::GetMenuItemID(menu, i);
            Items().push_back(prefix + std::to_string((int)id) + " " + text);
            if (sub)
                Read(sub, prefix + "  ");
        }
    }
    // An open popup menu runs its own message loop, which still delivers timers; this is how code
    // gets to run while the menu is up. Until a menu is visible the timer just fires again.
    static void CALLBACK Look(HWND, UINT, UINT_PTR timer, DWORD)
    {
        HWND popup = ::FindWindowW(L"#32768", nullptr);
        if (!popup || !::IsWindowVisible(popup))
            return;
        ::KillTimer(nullptr, timer);
        // Read after the timer is stopped, so one menu is noted only once.
        Read((HMENU)::SendMessageW(popup, 0x01E1, 0, 0), ""); // MN_GETHMENU
        KeyReal(VK_ESCAPE);
        KeyReal(VK_ESCAPE);
    }
};

} // namespace

TEST_F(ScreenSheetEdit, TheRightButtonOpensTheMenuOfWhatLiesBelow)
{
    int a = AddGate(100, 100), c = AddGate(400, 100);
    AddWire(a, L"Q", c, L"A");
    view->AddPage();
    view->SetTabText(1, L"Ausgänge");
    ShowPage(0);
    const CProjectFile::WIREDATA& wire = model.m_Project.wires[0];
    // Half way along the first leg, at the height of its start.
    CPoint onWire((wire.Route[0].x + wire.Route[1].x) / 2, wire.Route[0].y);
    struct CASE
    {
        CPoint at;
        std::vector<std::string> items;
    } cases[] = {
        {{115, 115},
         {"32781 Symbol entfernen", "32782 Symbol Umbenennen", "32818 Exportieren", "0 ", "32783 Info"}},
        {Stub(1, L"A"), {"32780 Port negieren", "19900 Verbindung(en) entfernen"}},
        {Stub(1, L"B"), {"32780 Port negieren"}},
        {onWire, {"32779 Verbindung entfernen"}},
        {{700, 500},
         {"32787 Symbol importieren", "0 ", "0 Seitenverweis einf\xFCgen", "  19800 Seite 1",
          "  19801 Ausg\xE4nge"}},
    };
    // c hides the gate's local id of the same name inside the loop.
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.items[0]);
        // Must be empty before the click, since the pump below waits for the first entry to
        // appear.
        MenuReader::Items().clear();
        UINT_PTR timer = ::SetTimer(nullptr, 0, 50, &MenuReader::Look);
        // Posted, so the menu opens from within the pump below and not inside this call.
        view->PostMessage(WM_RBUTTONDOWN, MK_RBUTTON, At(c.at));
        EXPECT_TRUE(PumpUntil([] { return !MenuReader::Items().empty(); }));
        ::KillTimer(nullptr, timer);
        // Gives the Escape keys time to close the menu before the next case opens another.
        PumpUntil([] { return false; }, 200);
        EXPECT_EQ(c.items, MenuReader::Items());
    }
    EXPECT_EQ(0, view->m_nContextItem) << "the wire";
    // Left by the last case, in canvas coordinates, the form in which the point was given to At().
    EXPECT_EQ(CPoint(700, 500), view->m_ptContext);
}

TEST_F(ScreenSheetEdit, ADroppedSymbolLandsAtTheMouseCursor)
{
    // Remains owned by the test, which frees it at the end, so the sheet must not keep this very
    // object.
    std::unique_ptr<CSymbolContainer> source(new CSymbolContainer);
    CSymbolContainer::GFXITEM& box = source->AddGfxItem(false);
    box.Type = VECTORGRAPH_ITEM::S_BOX;
    box.Pos1 = {0, 0};
    box.Pos2 = {100, 50};
    POINT cursor = {(short)LOWORD(At(CPoint(203, 300))), (short)HIWORD(At(CPoint(203, 300)))};
    view->ClientToScreen(&cursor);
    ::SetCursorPos(cursor.x, cursor.y);
    PumpUntil([] { return false; }, 100);
    EXPECT_TRUE(view->IsPointOnCanvas(cursor.x, cursor.y));
    CRect area;
    view->GetDlgItem(CPaneProjectView::IDC_AREA)->GetWindowRect(&area);
    // The right edge of a window rectangle is exclusive, so that pixel is already outside.
    EXPECT_FALSE(view->IsPointOnCanvas(area.right, area.top)) << "right edge outside";
    EXPECT_FALSE(view->IsPointOnCanvas(area.left - 1, area.top));
    view->InsertSymbol(source.get(), false, 0, 0);
    ASSERT_EQ(1, model.m_Project.symbols.GetSize());
    // The box is drawn at 0.6, so 60 x 30, and centred on the cursor: 203 - 30 = 173 and 300 - 15
    // = 285, cut to the grid as 170 and 280.
    EXPECT_EQ(170, model.m_Project.placements[0].X);
    EXPECT_EQ(280, model.m_Project.placements[0].Y);
    view->ShowWindow(SW_HIDE);
    EXPECT_FALSE(view->IsPointOnCanvas(cursor.x, cursor.y)) << "a hidden sheet";
}
