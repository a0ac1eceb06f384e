/*
 * Checks how the sheet view routes, stores, draws and hit-tests wires, and how its pages and page
 * references behave. Plain tests hand fixed points or step lists to the route helpers and compare
 * the exact result. Fixture tests put symbols and wires into model.m_Project, let the view redraw,
 * switch pages or take window messages, then read back the routes, the back buffer or the symbol
 * list. The project is shared state: the view writes Route and RouteCount into the same wire
 * records the test reads, so a route is checked only after the redraw or page switch that lays it.
 */
#include <gtest/gtest.h>
#include "PaneProjectView.h"
#include "ProjectTestUtil.h"
#include "QorAppSettings.h"
#include "SheetTestUtil.h"
#include <algorithm>
#include <vector>

using namespace sheettest;

namespace {

typedef CProjectFile::WIREDATA WIREDATA;

// POINT has no operator==, which EXPECT_EQ needs to compare two vectors, so the points are copied
// into CPoint, which has one.
std::vector<CPoint> Points(CNoxArray<POINT>& points)
{
    std::vector<CPoint> out;
    for (int i = 0; i < points.GetSize(); ++i)
        out.push_back(CPoint(points[i]));
    return out;
}

} // namespace

// Whatever stands before the first colon is skipped; the rest is cut at '|'. An H token of either
// case adds its signed number to x, another token adds its number to y, and each adds one point
// after the start. From (100, 100), H40 gives (140, 100), V20 then (140, 120) and H10 (150, 120).
// The token "y:H10" has no number after its first letter and counts as 0, so the start appears
// twice.
TEST(WireRouteText, TokensMoveAlongXForHAndAlongYOtherwise)
{
    struct CASE
    {
        const wchar_t* text;
        std::vector<CPoint> expected;
    } cases[] = {
        {L"A:H40|V20|H10", {{100, 100}, {140, 100}, {140, 120}, {150, 120}}},
        {L"H40|V20|H10", {{100, 100}}},   // without a colon nothing follows
        {L"x:h-30|v5", {{100, 100}, {70, 100}, {70, 105}}},
        {L"x:y:H10", {{100, 100}, {100, 100}}},   // only the first colon cuts: "y:H10" is a y token
        {L"", {{100, 100}}},
    };
    for (const CASE& c : cases) {
        WIREDATA wire;
        wire.RoutingInfo = c.text;
        CNoxArray<POINT> points;
        wire.ParseRouteText(points, 100, 100);
        EXPECT_EQ(c.expected, Points(points)) << A(c.text).c_str();
    }
}

// Directions 0 to 3 are right, down, left and up. Equal steps in a row make one run, and each run
// gives one corner: 0,0 leads to (120, 100), 1,1,1 to (120, 130), 2 to (110, 130) and 3 to (110,
// 120). The end is then added as given, off the grid and not in line with the last corner.
TEST(WireRoute, TheFinderStepsBecomeCornersTenUnitsAStep)
{
    CNoxArray<CPathFinderAStar::DIRECTION> steps;
    for (int d : {0, 0, 1, 1, 1, 2, 3})
        steps.Add((CPathFinderAStar::DIRECTION)d);
    POINT route[20];
    int n = CPaneProjectView::StepsToRoute(route, {100, 100}, {115, 133}, steps);
    std::vector<CPoint> got(route, route + n);
    EXPECT_EQ((std::vector<CPoint>{{100, 100}, {120, 100}, {120, 130}, {110, 130}, {110, 120}, {115, 133}}), got);
}

TEST(WireRoute, MoreThan17RunsKeep17ThenTheLastCornerOnceMoreThenTheEnd)
{
    // 25 runs of one step, right and down in turn.
    CNoxArray<CPathFinderAStar::DIRECTION> steps;
    for (int i = 0; i < 25; ++i)
        steps.Add((CPathFinderAStar::DIRECTION)(i % 2));
    // 20 places are just enough for the longest route: the start, 17 corners, the repeated corner
    // and the end. A change to the limit of 17 must change this size too.
    POINT route[20];
    int n = CPaneProjectView::StepsToRoute(route, {100, 100}, {400, 400}, steps);
    ASSERT_EQ(20, n);
    // Run k (1..17) ends at point k.
    for (int k = 1; k <= 17; ++k) {
        // Odd runs go right and even ones down, so after run k the rights lead by one at most. Run
        // 3 gives right 2 and down 1, the point (120, 110); run 17 gives 9 and 8, the point (190,
        // 180).
        int right = (k + 1) / 2, down = k / 2;
        EXPECT_EQ(CPoint(100 + 10 * right, 100 + 10 * down), CPoint(route[k])) << "run " << k;
    }
    EXPECT_EQ(CPoint(route[17]), CPoint(route[18])) << "the last corner once more";
    EXPECT_EQ(CPoint(400, 400), CPoint(route[19]));

    // Exactly 17 runs fit without the repeated corner.
    steps.RemoveAll();
    // One run fewer than the cut-off needs no filler: the start, 17 corners and the end make 19
    // points, with the end at index 18.
    for (int i = 0; i < 17; ++i)
        steps.Add((CPathFinderAStar::DIRECTION)(i % 2));
    n = CPaneProjectView::StepsToRoute(route, {100, 100}, {400, 400}, steps);
    EXPECT_EQ(19, n);
    EXPECT_EQ(CPoint(400, 400), CPoint(route[18]));
}

// SpreadRoute shifts the inner runs by 3 units for each port index, so that wires leaving
// neighbouring ports do not lie on top of each other. It changes the wire in place, hence a fresh
// copy of the route for each call.
TEST(WireRoute, WiresFromPorts0And2RunSixUnitsApart)
{
    // The same route leaving port 0 and port 2 of a symbol.
    auto make = [](WIREDATA& wire) {
        // Runs between horizontal and vertical in turn: points 1 and 2 share x 150, points 2 and 3
        // share y 200, points 3 and 4 share x 250. Both points of a run must move together or the
        // run turns slanted.
        POINT points[] = {{100, 100}, {150, 100}, {150, 200}, {250, 200}, {250, 300}, {300, 300}};
        for (const POINT& p : points)
            wire.Route[wire.RouteCount++] = p;
    };
    WIREDATA first, third;
    make(first);
    make(third);
    CPaneProjectView::SpreadRoute(first, 0, 0);
    CPaneProjectView::SpreadRoute(third, 2, 0);
    // Port 0 means no shift, so the first wire keeps its 200 and serves as the base for the
    // differences below.
    EXPECT_EQ(200, first.Route[2].y);
    EXPECT_EQ(6, third.Route[2].y - first.Route[2].y) << "the horizontal run in the middle";
    EXPECT_EQ(third.Route[2].y, third.Route[3].y) << "still horizontal";
    EXPECT_EQ(6, third.Route[1].x - first.Route[1].x) << "the first vertical run";
    EXPECT_EQ(CPoint(first.Route[0]), CPoint(third.Route[0])) << "the port end stays";
    EXPECT_EQ(CPoint(first.Route[5]), CPoint(third.Route[5])) << "the far end stays";

    // Into port 3 of the end symbol: the last vertical run moves left by 9.
    WIREDATA into;
    make(into);
    CPaneProjectView::SpreadRoute(into, 0, 3);
    // The end port counts the other way: 3 ports of 3 units each take 250 down to 241. Both points
    // of the run are checked, which shows it is still vertical.
    EXPECT_EQ(241, into.Route[3].x);
    EXPECT_EQ(241, into.Route[4].x);
}

TEST_F(SheetFixture, PortsOnOneGridLineGiveThreePointsOnThatLine)
{
    int a = AddGate(100, 100), b = AddGate(400, 100);
    AddWire(a, L"Q", b, L"A");
    view->Redraw(true);
    const WIREDATA& wire = model.m_Project.wires[0];
    ASSERT_EQ(3, wire.RouteCount);
    CPoint start = PortCentre(0, L"Q"), end = PortCentre(1, L"A");
    ASSERT_EQ(start.y, end.y);
    // Rounds to the nearest multiple of 10, with 5 going up: 104 gives 100 and 105 gives 110.
    // Integer division does the cutting, so this holds for coordinates that are not negative.
    int line = (start.y + 5) / 10 * 10;
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(line, wire.Route[k].y) << "point " << k;
    EXPECT_EQ((start.x + 5) / 10 * 10, wire.Route[0].x) << "the rounded start";
    EXPECT_EQ((end.x + 5) / 10 * 10, wire.Route[2].x) << "the rounded end";
    EXPECT_LT(wire.Route[0].x, wire.Route[1].x);
    EXPECT_LE(wire.Route[1].x, wire.Route[2].x);
}

// Without steps the route is just start and end as the wire holds them. A RouteCount of 2
// therefore tells a wire without a path from one routed along the grid, which has three points
// even when straight.
TEST_F(SheetFixture, NoPathGivesTheTwoUnroundedEnds)
{
    // Both loose ends fall into one grid cell: the finder finds no steps.
    AddLooseWire({101, 103}, {105, 104});
    view->Redraw(true);
    const WIREDATA& wire = model.m_Project.wires[0];
    ASSERT_EQ(2, wire.RouteCount);
    EXPECT_EQ(CPoint(101, 103), CPoint(wire.Route[0]));
    EXPECT_EQ(CPoint(105, 104), CPoint(wire.Route[1]));
}

TEST_F(SheetFixture, AStoredRouteTextServesARedrawWithoutRerouting)
{
    AddLooseWire({100, 100}, {160, 130}).RoutingInfo = L"Plan:H40|V20|H10";
    view->Redraw(false);
    const WIREDATA& wire = model.m_Project.wires[0];
    // The text gives four points, (100, 100), (140, 100), (140, 120) and (150, 120); the wire's
    // own end point makes the fifth.
    ASSERT_EQ(5, wire.RouteCount);
    EXPECT_EQ(CPoint(150, 120), CPoint(wire.Route[3]));
    EXPECT_EQ(CPoint(160, 130), CPoint(wire.Route[4])) << "the end point appended";

    // Routed anew, the wire keeps its text for later drawings.
    view->ResetWireRoutes();
    // The old route is dropped first, so this redraw has to lay a new one. Only its two ends are
    // checked, as the corners are then the finder's choice and no longer those of the text.
    view->Redraw(true);
    EXPECT_EQ(CString(L"Plan:H40|V20|H10"), wire.RoutingInfo);
    EXPECT_EQ(CPoint(100, 100), CPoint(wire.Route[0]));
    EXPECT_EQ(CPoint(160, 130), CPoint(wire.Route[wire.RouteCount - 1]));
}

// Two routes from one port run together as long as both go the same way, so they part at the end
// of the shorter first leg: with legs of 10 and 30 units to the right of (100, 100) that is (110,
// 100). Legs in opposite directions part at the port itself. A route of a single point has no
// direction, and the answer is then (-99999, -99999), which callers must not take for a place on
// the sheet.
TEST(WireBranch, TwoRoutesFromOnePortPartTenUnitsFromIt)
{
    auto wire = [](std::initializer_list<POINT> points) {
        WIREDATA w;
        for (const POINT& p : points)
            w.Route[w.RouteCount++] = p;
        return w;
    };
    CPaneProjectView view;
    struct CASE
    {
        const char* what;
        WIREDATA a, b;
        CPoint expected;
    } cases[] = {
        {"together right, then up and down", wire({{100, 100}, {110, 100}, {110, 50}}),
         wire({{100, 100}, {110, 100}, {110, 150}}), {110, 100}},
        {"right, one 10 and one 30 units", wire({{100, 100}, {110, 100}, {110, 50}}),
         wire({{100, 100}, {130, 100}, {130, 150}}), {110, 100}},
        {"left, 30 and 10 units", wire({{100, 100}, {70, 100}, {70, 50}}),
         wire({{100, 100}, {90, 100}, {90, 150}}), {90, 100}},
        {"down together, then left and right", wire({{100, 100}, {100, 110}, {50, 110}}),
         wire({{100, 100}, {100, 110}, {150, 110}}), {100, 110}},
        {"at once apart: the port itself", wire({{100, 100}, {110, 100}}), wire({{100, 100}, {90, 100}}),
         {100, 100}},
        {"one route too short", wire({{100, 100}}), wire({{100, 100}, {110, 100}}), {-99999, -99999}},
    };
    for (const CASE& c : cases)
        EXPECT_EQ(c.expected, view.GetBranchPoint(c.a, c.b, 0)) << c.what;
}

TEST_F(SheetFixture, ABranchDotWhereTwoRoutesPart)
{
    int a = AddGate(100, 100);
    // An end symbol of 0 with an empty port name leaves that end loose, at the wire's EndPoint.
    AddWire(a, L"Q", 0, L"");
    AddWire(a, L"Q", 0, L"");
    view->Redraw(false);
    CPoint port = PortCentre(0, L"Q");
    // Laid by hand: together 10 units to the right, then up and down.
    WIREDATA* wires[2] = {&model.m_Project.wires[0], &model.m_Project.wires[1]};
    int dy[2] = {-40, 40};
    for (int i = 0; i < 2; ++i) {
        WIREDATA& w = *wires[i];
        w.EndPoint = {port.x + 10, port.y + dy[i]};
        // The first redraw may have left points behind. Counting from 0 again makes the appended
        // points the whole route.
        w.RouteCount = 0;
        w.Route[w.RouteCount++] = {port.x, port.y};
        w.Route[w.RouteCount++] = {port.x + 10, port.y};
        w.Route[w.RouteCount++] = {port.x + 10, port.y + dy[i]};
        w.Route[w.RouteCount++] = {port.x + 30, port.y + dy[i]};
        w.RouterData[0] = port.x;
        w.RouterData[1] = port.y;
    }
    view->Redraw(false);
    CDC& buffer = view->GetBackBuffer();
    // The dot's centre is (port.x + 10, port.y), so it covers 8 to 12 across and -2 to 2 down. The
    // two corners probed lie beside both routes, so black there comes from the dot and not from a
    // wire.
    EXPECT_EQ(RGB(0, 0, 0), buffer.GetPixel(port.x + 12, port.y + 2)) << "the dot, 5 x 5 about the parting point";
    EXPECT_EQ(RGB(0, 0, 0), buffer.GetPixel(port.x + 8, port.y - 2));
    EXPECT_EQ(RGB(255, 255, 255), buffer.GetPixel(port.x + 13, port.y)) << "the dot is 5 pixels wide";
}

// A wire belongs to the page of a symbol it is attached to. With no symbol at either end it has no
// page of its own and counts on each one; a single loose end is not enough for that.
TEST_F(SheetFixture, AWireWithBothEndsLooseIsOnEveryPage)
{
    view->AddPage();
    view->AddPage();
    int onSecond = Add(NewGate(), 300, 300, 1);
    AddLooseWire({200, 200}, {260, 200});
    WIREDATA& attached = AddWire(onSecond, L"Q", 0, L"");
    attached.EndPoint = {600, 600};
    for (int page = 0; page < 3; ++page) {
        ShowPage(page);
        EXPECT_TRUE(view->IsWireOnPage(model.m_Project.wires[0])) << "page " << page;
        EXPECT_EQ(page == 1, view->IsWireOnPage(model.m_Project.wires[1])) << "page " << page;
        // The loose wire's squares: a black frame about a white inside.
        CDC& buffer = view->GetBackBuffer();
        // The squares reach 4 pixels from the wire's ends: 196 is the left edge about x 200, and
        // (264, 204) the lower right corner about (260, 200). The white pixel between proves the
        // square is drawn over, not filled black.
        EXPECT_EQ(RGB(0, 0, 0), buffer.GetPixel(196, 200)) << "page " << page;
        EXPECT_EQ(RGB(255, 255, 255), buffer.GetPixel(198, 202)) << "page " << page;
        EXPECT_EQ(RGB(0, 0, 0), buffer.GetPixel(264, 204)) << "page " << page;
    }
    // A wire whose symbols are gone counts on no page.
    WIREDATA stray;
    // An ID that matches no symbol is not a loose end. Were it treated as one, the stray wire
    // would show on each page.
    stray.StartSymbolLID = 4711;
    EXPECT_FALSE(view->IsWireOnPage(stray));
}

TEST_F(SheetFixture, PortWiresAndTheWirePortOfARoutedWire)
{
    int a = AddGate(100, 100), b = AddGate(400, 100), c = AddGate(400, 300);
    AddWire(a, L"Q", b, L"A");
    AddWire(a, L"Q", c, L"B");
    AddWire(b, L"Q", c, L"A");
    view->Redraw(true);
    CSymbolContainer::PORTRECTINFO* q = view->FindWirePort(model.m_Project.wires[0], true);
    ASSERT_NE(nullptr, q);
    EXPECT_EQ(CString(L"Q"), q->Name);
    EXPECT_EQ(a, q->LocalID);
    // The wires of a port are found by symbol and port name together: the third wire also starts
    // at a port Q, but on symbol b, and must stay out.
    CNoxArray<WIREDATA*> net = view->GetPortWires(q);
    ASSERT_EQ(2, net.GetSize());
    EXPECT_EQ(&model.m_Project.wires[1], net[0]) << "from the last wire to the first";
    EXPECT_EQ(&model.m_Project.wires[0], net[1]);
    CSymbolContainer::PORTRECTINFO* in = view->FindWirePort(model.m_Project.wires[1], false);
    ASSERT_NE(nullptr, in);
    EXPECT_EQ(c, in->LocalID);
    EXPECT_EQ(CString(L"B"), in->Name);
    // Symbol c takes two wires, one at A and one at B, so a count by symbol alone would give 2
    // here.
    EXPECT_EQ(1, view->GetPortWires(in).GetSize());
}

TEST_F(SheetFixture, ALoadedProjectWithFewerPagesShowsItsLastPage)
{
    view->AddPage();
    view->AddPage();
    view->AddPage();
    ShowPage(3);
    // The page list shrinks from four to two while the view still shows index 3. ResetPages must
    // rebuild the tabs and bring the current page back into range, here to index 1.
    model.m_Project.info.Pages.RemoveAll();
    model.m_Project.info.Pages.Add(L"Eingänge");
    model.m_Project.info.Pages.Add(L"Ausgänge");
    model.m_bLoaded = true;
    view->ResetPages();
    // Two pages and the closing tab for a new page, which is a tab but has no page behind it.
    ASSERT_EQ(3, view->m_Tabs.GetItemCount());
    EXPECT_EQ(CString(L"Ausgänge"), view->GetTabText(1));
    EXPECT_EQ(CString(L"<Neue Seite>"), view->GetTabText(2));
    EXPECT_EQ(1, view->m_nCurrentPage);
    EXPECT_EQ(1, view->m_Tabs.GetCurSel());
}

// ---- page references ------------------------------------------------------------

TEST_F(SheetFixture, PageReferenceFromTheFirstToTheThirdPage)
{
    view->AddPage();
    view->AddPage();
    ShowPage(0);
    ASSERT_EQ(CString(L"Seite 3"), view->GetPageName(2));
    EXPECT_EQ(CString(), view->GetPageName(3)) << "the tab <Neue Seite> is no page";
    EXPECT_EQ(CString(), view->GetPageName(-1));
    CRect area = view->GetDrawingArea();
    {
        // The click on the empty page opens its menu; the command comes after.
        CloseNextMenu closer;
        view->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(area.left + 123, area.top + 47));
    }
    // The command ID carries the target page: its distance from ID_PAGEREF_FIRST is the page
    // index, so 2 means the third page. The page shown is the source.
    view->SendMessage(WM_COMMAND, CPaneProjectView::ID_PAGEREF_FIRST + 2, 0);
    ASSERT_EQ(2, model.m_Project.symbols.GetSize());
    // Both symbols of the pair come under one snapshot, so a single undo takes back the pair and
    // leaves no half of it.
    EXPECT_EQ(1, model.GetSnapshotCount()) << "one undo step before the change";
    ExpectPageReferencePair(model.m_Project);

    // Through the project file and back.
    projtest::TempDir dir;
    CString path = dir.File(L"seiten.vdp");
    {
        CProjectFile file;
        ASSERT_TRUE(file.Open(path, false));
        ASSERT_TRUE(model.m_Project.Save(file));
        // Closed before the same path is opened again for reading, so that what was saved is on
        // disk and the file is free.
        file.Close();
    }
    CProjectSections loaded;
    {
        CProjectFile file;
        ASSERT_TRUE(file.Open(path, true));
        ASSERT_TRUE(loaded.Load(file));
        file.Close();
    }
    ExpectPageReferencePair(loaded);
}

TEST_F(SheetFixture, PageReferenceCommandsBeyondThePagesDoNothing)
{
    view->AddPage();
    // With two pages the valid indices are 0 and 1. Index 2 is the first one beyond them, the
    // place of the tab for a new page. The command must be turned down before a snapshot is taken,
    // or undo would gain an empty step.
    view->SendMessage(WM_COMMAND, CPaneProjectView::ID_PAGEREF_FIRST + 2, 0);
    view->SendMessage(WM_COMMAND, CPaneProjectView::ID_PAGEREF_FIRST + 5, 0);
    EXPECT_EQ(0, model.m_Project.symbols.GetSize());
    EXPECT_EQ(0, model.GetSnapshotCount());
}

TEST_F(SheetFixture, APageReferencePairIsFoundFromEitherMember)
{
    view->AddPage();
    ShowPage(1);
    model.CreatePageReference(model.NextLocalId(), 1, 1, 300, 200);
    // GetPageRefPair takes and returns indices into the symbol array, not local IDs. It puts the
    // OUT member first whichever member is asked about. The start value -1 is no index, so a
    // result left unset would fail the checks.
    int first = -1, second = -1;
    ASSERT_TRUE(view->GetPageRefPair(1, first, second));
    EXPECT_EQ(1, first) << "the OUT member";
    EXPECT_EQ(0, second) << "the IN member";
    ASSERT_TRUE(view->GetPageRefPair(0, first, second));
    model.DeleteSymbol(0, true);
    EXPECT_EQ(0, model.m_Project.symbols.GetSize()) << "deleted with its partner";
}

TEST_F(SheetFixture, APortOnlySymbolIsHitSelectedAndWiredByItsPorts)
{
    // The symbol editor's first ports, no body drawn yet.
    auto* symbol = new CSymbolContainer;
    symbol->SetName(L"Neu");
    symbol->AddInputPort(L"A", CSymbolContainer::PORT_BOOL);
    symbol->AddOutputPort(L"Q", CSymbolContainer::PORT_BOOL);
    auto port = [symbol](int type, POINT a, POINT b, const wchar_t* name) {
        // The item's Titel repeats the name of a port added above, which is what ties the drawn
        // stub to that port.
        CSymbolContainer::GFXITEM& item = symbol->AddGfxItem(false);
        item.Type = type;
        item.Pos1 = a;
        item.Pos2 = b;
        item.Titel = name;
    };
    port(VECTORGRAPH_ITEM::PORTI, {10, 10}, {30, 30}, L"A");
    port(VECTORGRAPH_ITEM::PORTO, {550, 10}, {570, 30}, L"Q");
    Add(symbol, 100, 200);
    view->Redraw(true);
    // The extent is filled in by the redraw. With no body it has to come from the stubs alone, and
    // an empty rectangle could not be hit anywhere.
    const RECT& drawn = symbol->m_DrawnExtent;
    ASSERT_LT(drawn.left, drawn.right);
    ASSERT_LT(drawn.top, drawn.bottom);

    // Between the two stubs the symbol itself is hit and selected.
    EXPECT_EQ(0, view->SelectSymbolAt(CPoint(250, 215)));
    EXPECT_TRUE(symbol->GetFlags().IsSet(1));
    // As usual for a RECT, the bottom edge lies outside: a click at y equal to bottom misses.
    EXPECT_EQ(-1, view->SelectSymbolAt(CPoint(250, drawn.bottom)));
    // Each stub is a port to start or end a wire at.
    const CPoint a = PortCentre(0, L"A"), q = PortCentre(0, L"Q");
    CSymbolContainer::PORTRECTINFO* hit = view->HitTestPort(a);
    ASSERT_NE(nullptr, hit);
    EXPECT_EQ(CString(L"A"), hit->Name);
    EXPECT_TRUE(hit->IsInput);
    // The hit area ends 4 units below the centre; the fifth already misses, as the last check
    // shows.
    hit = view->HitTestPort(CPoint(q.x, q.y + 4));
    ASSERT_NE(nullptr, hit);
    EXPECT_EQ(CString(L"Q"), hit->Name);
    EXPECT_EQ(nullptr, view->HitTestPort(CPoint(q.x, q.y + 5)));
}

// A page switch routes the page shown on its own map and leaves the other
// pages' routes as they were; a page's routes are those of a fresh routing
// of that page alone. The second page's gate stands right on the first
// page's wire: routed on the wrong map, that wire would go round it.
TEST_F(SheetFixture, APageSwitchRoutesOnlyThePageShown)
{
    view->AddPage();
    int a = AddGate(100, 100), b = AddGate(500, 100);
    int c = AddGate(300, 100, 1), d = AddGate(300, 300, 1);
    AddWire(a, L"Q", b, L"A");
    AddWire(c, L"Q", d, L"A");
    // Copies the points out, since the next page switch may write the wire's route anew and a
    // reference would then compare it with itself.
    auto route = [&](int i) {
        const WIREDATA& w = model.m_Project.wires[i];
        return std::vector<POINT>(w.Route, w.Route + w.RouteCount);
    };
    auto same = [](const std::vector<POINT>& x, const std::vector<POINT>& y) {
        return x.size() == y.size() &&
               std::equal(x.begin(), x.end(), y.begin(), [](POINT p, POINT q) { return p.x == q.x && p.y == q.y; });
    };
    ShowPage(0);
    const std::vector<POINT> first = route(0);
    // Three points are the straight case. A way round the second page's gate at (300, 100) would
    // need more corners, so this route shows which map was used.
    ASSERT_EQ(3u, first.size()) << "a straight run on the first page";
    ShowPage(1);
    EXPECT_TRUE(same(first, route(0))) << "the first page's wire kept its route";
    const std::vector<POINT> second = route(1);
    ASSERT_FALSE(second.empty());
    ShowPage(0);
    EXPECT_TRUE(same(first, route(0))) << "routed afresh on its own page";
    EXPECT_TRUE(same(second, route(1))) << "the second page's wire kept its route";
    // The second page alone: its gates and wire on the first page of a
    // project of their own route the same.
    struct Alone : SheetFixture
    {
        // testing::Test leaves TestBody pure virtual, so a fixture made by hand needs one, even if
        // empty.
        void TestBody() override {}
    } alone;
    // GoogleTest calls SetUp and TearDown only for tests it runs itself. For this second fixture
    // both must be called here, SetUp before a symbol is added and TearDown at the end.
    alone.SetUp();
    int c2 = alone.AddGate(300, 100), d2 = alone.AddGate(300, 300);
    alone.AddWire(c2, L"Q", d2, L"A");
    alone.ShowPage(0);
    const WIREDATA& w = alone.model.m_Project.wires[0];
    EXPECT_TRUE(same(second, std::vector<POINT>(w.Route, w.Route + w.RouteCount)))
        << "the same as a fresh routing of that page alone";
    alone.TearDown();
}

// Routes are laid in page units: the same page routed at 50, 100 and 200 %
// gives the same routes, also round a symbol standing in the way.
TEST_F(SheetFixture, RoutesDoNotDependOnTheZoom)
{
    // Symbol c stands on the straight line from a to b, so the first wire has to go round it, and
    // the map's obstacles are tested at each zoom as well.
    int a = AddGate(100, 100), b = AddGate(500, 100), c = AddGate(300, 100);
    int d = AddGate(170, 260), e = AddGate(430, 330);
    AddWire(a, L"Q", b, L"A");
    AddWire(d, L"Q", e, L"B");
    AddWire(c, L"Q", e, L"A");
    (void)c;
    std::vector<std::vector<POINT>> at100;
    // The first pass at 100 % is the standard for the others. The second 100 at the end shows that
    // nothing remains from the zooms between.
    for (double zoom : {100.0, 50.0, 200.0, 75.0, 100.0}) {
        SCOPED_TRACE(zoom);
        view->m_dZoom = zoom;
        // Without this the redraw could keep the routes of the zoom before, and the comparison
        // would pass without any routing at the new one.
        view->ResetWireRoutes();
        view->Redraw(true);
        std::vector<std::vector<POINT>> routes;
        for (INT_PTR i = 0; i < model.m_Project.wires.GetSize(); ++i) {
            const WIREDATA& w = model.m_Project.wires[i];
            routes.emplace_back(w.Route, w.Route + w.RouteCount);
        }
        if (at100.empty()) {
            at100 = routes;
            continue;
        }
        for (size_t i = 0; i < routes.size(); ++i) {
            SCOPED_TRACE(i);
            // The sizes must agree before the points are compared by index, or the loop could read
            // beyond the end of the shorter route.
            ASSERT_EQ(at100[i].size(), routes[i].size());
            for (size_t k = 0; k < routes[i].size(); ++k)
                EXPECT_EQ(CPoint(at100[i][k]), CPoint(routes[i][k])) << "point " << k;
        }
    }
}

// The router's map holds each symbol's port stubs with its body, and a free
// column beyond them: no wire runs through a body or passes a port stub of
// a symbol it does not connect, at any zoom. On "Bus" the wire from CanRx
// came down right across the output stub of CanTx below it.
TEST_F(SheetFixture, WiresKeepAFreeColumnFromForeignStubs)
{
    AddBusAndLampsPages();
    for (double zoom : {100.0, 50.0, 200.0}) {
        for (int page : {0, 1}) {
            SCOPED_TRACE(std::string(page ? "Lamps" : "Bus") + " at " + std::to_string((int)zoom) + " %");
            // The zoom is set before the page is shown, because ShowPage draws and routes with the
            // zoom in force at that moment.
            view->m_dZoom = zoom;
            ShowPage(page);
            for (INT_PTR i = 0; i < model.m_Project.wires.GetSize(); ++i)
                if (view->IsWireOnPage(model.m_Project.wires[i])) {
                    // Two points are what a wire gets when the finder has no path. Such a wire
                    // runs straight from end to end without regard to symbols, so it fails here on
                    // its own account.
                    EXPECT_GT(model.m_Project.wires[i].RouteCount, 2) << "wire " << i << " routed round the symbols";
                }
            // Each entry is reported as a failure of its own, so one run lists the faults of every
            // page and zoom instead of stopping at the first.
            for (const std::string& fault : WiresTooClose(*view, model.m_Project))
                ADD_FAILURE() << fault;
        }
    }
}
