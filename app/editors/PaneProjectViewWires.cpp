// The wires of the logic sheet: routing around the symbols of the page on
// the occupancy map, the removal of detours, the spreading of wires of
// neighbouring ports, the drawing, and the queries of hit testing.
#include "PaneProjectView.h"
#include <algorithm>
#include <cstring>
#include <vector>

namespace {

int _I_Round10(int v)
{
    // A remainder of 5 or more rounds up (also below zero: -5 goes to 0).
    int r = ((v % 10) + 10) % 10;
    return r >= 5 ? v - r + 10 : v - r;
}

bool _I_Blocked(const BYTE* map, int column, int row)
{
    if (column < 0 || row < 0 || column >= CPaneProjectView::MAP_COLUMNS || row >= CPaneProjectView::MAP_ROWS)
        return false;
    return map[row * CPaneProjectView::MAP_COLUMNS + column] != 0;
}

// What a symbol covers on the router's map, in page units as at zoom 1: its
// drawn body and its ports' stubs, which stand out beyond the body; empty
// (left above right) when it was never drawn.
RECT _I_MapExtent(CSymbolContainer& symbol)
{
    RECT r = symbol.m_PageExtent;
    if (r.right < r.left)
        return r;
    for (int k = 0; k < symbol.m_PortRects.GetSize(); ++k) {
        const RECT& stub = symbol.m_PortRects[k].PageRect;
        r.left = std::min<LONG>(r.left, std::min(stub.left, stub.right));
        r.right = std::max<LONG>(r.right, std::max(stub.left, stub.right));
        r.top = std::min<LONG>(r.top, stub.top);
        r.bottom = std::max<LONG>(r.bottom, stub.bottom);
    }
    return r;
}

} // namespace

void CPaneProjectView::ResetWireRoutes()
{
    if (!m_pModel)
        return;
    CProjectFile::WIRELIST& wires = m_pModel->m_Project.wires;
    for (INT_PTR i = 0; i < wires.GetSize(); ++i)
        wires[i].RouteCount = 0;
}

void CPaneProjectView::ResetPageWireRoutes(int page)
{
    if (!m_pModel)
        return;
    LOCALIDPAGES pages;
    I_MapLocalIdPages(pages);
    CProjectFile::WIRELIST& wires = m_pModel->m_Project.wires;
    for (INT_PTR i = 0; i < wires.GetSize(); ++i)
        if (I_IsWireOnPage(wires[i], pages, page))
            wires[i].RouteCount = 0;
}

void CPaneProjectView::I_MapLocalIdPages(LOCALIDPAGES& pages)
{
    pages.clear();
    if (!m_pModel)
        return;
    CProjectSections& project = m_pModel->m_Project;
    pages.reserve((size_t)project.localIds.GetSize());
    for (INT_PTR i = 0; i < project.localIds.GetSize() && i < project.placements.GetSize(); ++i)
        if (project.localIds[i] != 0)
            pages[project.localIds[i]] = std::make_pair((int)i, project.placements[i].BelongsToPage);
}

bool CPaneProjectView::I_IsWireOnPage(const WIREDATA& wire, const LOCALIDPAGES& pages, int page)
{
    if (wire.StartSymbolLID == 0 && wire.EndSymbolLID == 0)
        return true;
    // Of the two ends, the symbol placed later decides (the one a search
    // from the back of the list meets first).
    int at = -1, found = -1;
    for (int id : {wire.StartSymbolLID, wire.EndSymbolLID}) {
        auto it = id != 0 ? pages.find(id) : pages.end();
        if (it != pages.end() && it->second.first > at) {
            at = it->second.first;
            found = it->second.second;
        }
    }
    return at >= 0 && found == page;
}

CPoint CPaneProjectView::I_PortPoint(const PORTRECTINFO& port) const
{
    // In page units as drawn at zoom 1, so that no route depends on the zoom.
    return CPoint((port.PageRect.left + port.PageRect.right) / 2, (port.PageRect.top + port.PageRect.bottom) / 2);
}

// The port at one end by its name alone: the first output (start) or input
// (end) port of that name of the symbol with the end's local id.
// The placed symbol of that local id is its last placement, which the map of
// local ids holds.
CPaneProjectView::PORTRECTINFO* CPaneProjectView::I_FindEndPort(const WIREDATA& wire, bool atStart,
                                                                const LOCALIDPAGES& pages)
{
    if (!m_pModel)
        return nullptr;
    CProjectSections& project = m_pModel->m_Project;
    int id = atStart ? wire.StartSymbolLID : wire.EndSymbolLID;
    const CString& name = atStart ? wire.OutName : wire.InName;
    auto it = id != 0 ? pages.find(id) : pages.end();
    if (it == pages.end())
        return nullptr;
    const INT_PTR i = it->second.first;
    if (i < 0 || i >= project.symbols.GetSize() || !project.symbols[i])
        return nullptr;
    CNoxArray<PORTRECTINFO>& ports = project.symbols[i]->m_PortRects;
    for (int k = ports.GetSize() - 1; k >= 0; --k)
        if (ports[k].IsInput != atStart && ports[k].Name == name)
            return &ports[k];
    return nullptr;
}

int CPaneProjectView::I_PortIndex(const PORTRECTINFO* port)
{
    if (!port || !port->Symbol)
        return -1;
    CNoxArray<PORTRECTINFO>& ports = port->Symbol->m_PortRects;
    for (int k = 0; k < ports.GetSize(); ++k)
        if (&ports[k] == port)
            return k;
    return -1;
}

void CPaneProjectView::I_BuildMap()
{
    if (!m_pMap)
        m_pMap = new BYTE[MAP_COLUMNS * MAP_ROWS];
    memset(m_pMap, 0, MAP_COLUMNS * MAP_ROWS);
    if (!m_pModel)
        return;
    CProjectSections& project = m_pModel->m_Project;
    for (INT_PTR i = 0; i < project.symbols.GetSize(); ++i) {
        CSymbolContainer* symbol = project.symbols[i];
        if (!symbol || project.placements[i].BelongsToPage != m_nCurrentPage)
            continue;
        // The symbol's body and port stubs in page units (as at zoom 1): the
        // map is the same at every zoom.
        const RECT drawn = _I_MapExtent(*symbol);
        if (drawn.right < drawn.left)
            continue;
        int left = drawn.left, top = drawn.top, right = drawn.right, bottom = drawn.bottom;
        // One free column more on either side keeps other wires off the
        // port stubs.
        for (int row = top / 10; row <= bottom / 10; ++row)
            for (int column = left / 10 - 1; column <= right / 10 + 1; ++column)
                if (column >= 0 && row >= 0 && column < MAP_COLUMNS && row < MAP_ROWS)
                    m_pMap[row * MAP_COLUMNS + column] = 1;
    }
}

int CPaneProjectView::StepsToRoute(POINT* route, POINT first, POINT last,
                                   CNoxArray<CPathFinderAStar::DIRECTION>& steps)
{
    static const int dx[4] = {10, 0, -10, 0}, dy[4] = {0, 10, 0, -10};
    int count = 0;
    route[count++] = first;
    int direction = -1;
    for (int i = 0; i < steps.GetSize(); ++i) {
        int step = (int)steps[i] & 3;
        if (step != direction) {
            direction = step;
            route[count] = route[count - 1];
            ++count;
            // Start, 17 runs and the corner of an 18th leave room for the end.
            if (count >= MAX_ROUTE - 1)
                break;
        }
        route[count - 1].x += dx[step];
        route[count - 1].y += dy[step];
    }
    route[count++] = last;
    return count;
}

void CPaneProjectView::SimplifyRoute(WIREDATA& wire, const BYTE* map)
{
    for (int pass = 0; pass < 2 && map; ++pass) {
        bool vertical = pass == 0;
        if (wire.RouteCount <= 3)
            continue;
        for (int j = wire.RouteCount - 3; j >= 1; --j) {
            if (j + 2 >= wire.RouteCount)
                continue;
            const POINT& a = wire.Route[j - 1];
            const POINT& b = wire.Route[j + 2];
            if (vertical ? a.x != b.x : a.y != b.y)
                continue;
            bool free = true;
            if (vertical) {
                int column = b.x / 10, from = std::min(a.y, b.y) / 10, to = std::max(a.y, b.y) / 10;
                for (int row = from + 1; row < to && free; ++row)
                    free = !_I_Blocked(map, column, row);
            } else {
                int row = b.y / 10, from = std::min(a.x, b.x) / 10, to = std::max(a.x, b.x) / 10;
                for (int column = from + 1; column < to && free; ++column)
                    free = !_I_Blocked(map, column, row);
            }
            if (!free)
                continue;
            for (int k = j; k + 2 < wire.RouteCount; ++k)
                wire.Route[k] = wire.Route[k + 2];
            wire.RouteCount -= 2;
        }
    }
}

void CPaneProjectView::SpreadRoute(WIREDATA& wire, int p, int q)
{
    int last = wire.RouteCount - 1;
    if (p != 0 && wire.RouteCount > 2) {
        for (int j = 1; j + 1 < last; ++j)
            if (wire.Route[j].y == wire.Route[j + 1].y) {
                wire.Route[j].y += 3 * p;
                wire.Route[j + 1].y += 3 * p;
                ++j;
            }
        for (int j = 0; j + 1 < last - 1; ++j)
            if (wire.Route[j].x == wire.Route[j + 1].x) {
                wire.Route[j].x += 3 * p;
                wire.Route[j + 1].x += 3 * p;
                ++j;
            }
    }
    if (q != 0 && wire.RouteCount > 3 && wire.Route[last - 2].x == wire.Route[last - 1].x) {
        wire.Route[last - 2].x -= 3 * q;
        wire.Route[last - 1].x -= 3 * q;
    }
}

void CPaneProjectView::I_RouteWire(WIREDATA& wire, bool reroute, bool noSnap, const LOCALIDPAGES& pages)
{
    PORTRECTINFO* startPort = I_FindEndPort(wire, true, pages);
    PORTRECTINFO* endPort = I_FindEndPort(wire, false, pages);
    CPoint start = startPort ? I_PortPoint(*startPort) : CPoint(wire.StartPoint);
    CPoint end = endPort ? I_PortPoint(*endPort) : CPoint(wire.EndPoint);

    CNoxArray<POINT> stored;
    wire.ParseRouteText(stored, start.x, start.y);
    wire.RouteCount = 0;
    if (stored.GetSize() < 9) {
        for (int i = 0; i < stored.GetSize(); ++i)
            wire.Route[wire.RouteCount++] = stored[i];
        wire.Route[wire.RouteCount++] = end;
    }
    if (!reroute)
        return;
    // A stored route text only serves a drawing without rerouting; a routing
    // pass lays the wire anew on the grid.
    wire.RouteCount = 0;
    CPoint roundedStart = start, roundedEnd = end;
    if (!noSnap) {
        roundedStart = CPoint(_I_Round10(start.x), _I_Round10(start.y));
        roundedEnd = CPoint(_I_Round10(end.x), _I_Round10(end.y));
    }
    CPoint startCell = wire.StartSymbolLID ? CPoint(roundedStart.x / 10, roundedStart.y / 10)
                                           : CPoint(start.x / 10 - 1, start.y / 10);
    CPoint endCell = wire.EndSymbolLID ? CPoint(roundedEnd.x / 10 - 1, roundedEnd.y / 10)
                                       : CPoint(end.x / 10 - 1, end.y / 10);
    // The ports' own stubs and the free columns beside them lie on the map:
    // the walk starts in the first free column right of the start symbol's
    // place and ends in the first free column left of the end symbol's.
    if (_I_Blocked(m_pMap, startCell.x, startCell.y)) {
        ++startCell.x;
        if (startPort && startPort->Symbol && _I_Blocked(m_pMap, startCell.x, startCell.y))
            startCell.x = std::max<LONG>(startCell.x, _I_MapExtent(*startPort->Symbol).right / 10 + 2);
    }
    if (_I_Blocked(m_pMap, endCell.x, endCell.y)) {
        --endCell.x;
        if (endPort && endPort->Symbol && _I_Blocked(m_pMap, endCell.x, endCell.y))
            endCell.x = std::min<LONG>(endCell.x, _I_MapExtent(*endPort->Symbol).left / 10 - 2);
    }
    int n = m_Finder.FindRouteTurn90(m_pMap, CSize(MAP_COLUMNS, MAP_ROWS), startCell, endCell);
    if (n == 0) {
        wire.Route[0] = start;
        wire.Route[1] = end;
        wire.RouteCount = 2;
    } else {
        // From a port the route first runs right to the cell the walk
        // started in, so that it follows the walk's cells.
        CNoxArray<CPathFinderAStar::DIRECTION>& walked = m_Finder.GetRoute();
        CNoxArray<CPathFinderAStar::DIRECTION> steps;
        const int lead = startPort ? (int)startCell.x - roundedStart.x / 10 : 0;
        for (int i = 0; i < lead; ++i)
            steps.Add((CPathFinderAStar::DIRECTION)0);
        for (int i = 0; i < walked.GetSize(); ++i)
            steps.Add(walked[i]);
        wire.RouteCount = StepsToRoute(wire.Route, startPort ? roundedStart : start, endPort ? roundedEnd : end,
                                       steps);
    }
    SimplifyRoute(wire, m_pMap);
    wire.RouterData[0] = wire.Route[0].x;
    wire.RouterData[1] = wire.Route[0].y;
    if (n > 0)
        SpreadRoute(wire, I_PortIndex(startPort), I_PortIndex(endPort));
}

void CPaneProjectView::DrawPage(CDC* dc, bool reroute, bool noSnap)
{
    if (!m_pModel)
        return;
    if (reroute || !m_pMap)
        I_BuildMap();
    // Only the wires of this page are routed, on this page's map; the
    // others keep their routes for their own pages.
    LOCALIDPAGES pages;
    I_MapLocalIdPages(pages);
    CProjectFile::WIRELIST& wires = m_pModel->m_Project.wires;
    std::vector<WIREDATA*> shown;
    for (INT_PTR i = wires.GetSize() - 1; i >= 0; --i) {
        WIREDATA& wire = wires[i];
        if (!I_IsWireOnPage(wire, pages, m_nCurrentPage))
            continue;
        if (wire.RouteCount == 0)
            I_RouteWire(wire, reroute, noSnap, pages);
        if (wire.RouteCount > 0)
            shown.push_back(&wire);
    }
    if (!dc)
        return;
    // Drawn once the page is routed, so that the dots where the wires of a
    // port part come from the page's wires alone, not a search of all.
    STARTWIRES starts;
    for (WIREDATA* wire : shown)
        if (wire->StartSymbolLID != 0)
            starts[wire->StartSymbolLID].push_back(wire);
    for (WIREDATA* wire : shown)
        I_DrawWire(dc, *wire, starts);
}

void CPaneProjectView::I_DrawWire(CDC* dc, const WIREDATA& wire, const STARTWIRES& starts)
{
    double zoom = m_dZoomFactor > 0 ? m_dZoomFactor : 1.0;
    bool loose = wire.StartSymbolLID == 0 || wire.EndSymbolLID == 0;
    bool selected = wire.Selected != 0;
    CPen pen(loose ? PS_DOT : PS_SOLID, selected ? 3 : 1, selected ? RGB(255, 0, 0) : RGB(0, 0, 0));
    int saved = dc->SaveDC();
    dc->SelectObject(&pen);
    dc->SetBkMode(TRANSPARENT);
    int count = wire.RouteCount;
    POINT anchor = {wire.RouterData[0], wire.RouterData[1]};
    if (anchor.x < 1 && anchor.y < 1)
        anchor = wire.Route[0];
    auto at = [zoom](int v) { return (int)(v * zoom); };
    dc->MoveTo(at(anchor.x), at(anchor.y));
    for (int k = 0; k < count; ++k) {
        POINT p = wire.Route[k];
        // The last run is drawn horizontal; the stored route keeps its point.
        if (k == count - 2)
            p.y = wire.Route[count - 1].y;
        dc->LineTo(at(p.x), at(p.y));
    }
    CPen frame(PS_SOLID, 1, RGB(0, 0, 0));
    dc->SelectObject(&frame);
    CBrush white(RGB(255, 255, 255));
    dc->SelectObject(&white);
    if (wire.StartSymbolLID == 0)
        dc->Rectangle(at(wire.StartPoint.x) - 4, at(wire.StartPoint.y) - 4, at(wire.StartPoint.x) + 5,
                      at(wire.StartPoint.y) + 5);
    if (wire.EndSymbolLID == 0)
        dc->Rectangle(at(wire.EndPoint.x) - 4, at(wire.EndPoint.y) - 4, at(wire.EndPoint.x) + 5,
                      at(wire.EndPoint.y) + 5);
    dc->RestoreDC(saved);
    if (selected)
        return;
    PORTRECTINFO* port = FindWirePort(wire, true);
    if (!port || port->IsInput)
        return;
    auto from = starts.find(port->LocalID);
    if (from == starts.end())
        return;
    std::vector<const WIREDATA*> net;
    for (const WIREDATA* other : from->second)
        if (other->OutName == port->Name)
            net.push_back(other);
    for (size_t i = 0; i < net.size(); ++i)
        for (size_t j = i + 1; j < net.size(); ++j) {
            CPoint branch = GetBranchPoint(*net[i], *net[j], 0);
            if (branch.x == -99999)
                continue;
            dc->FillSolidRect(at(branch.x) - 2, at(branch.y) - 2, 5, 5, RGB(0, 0, 0));
        }
}

bool CPaneProjectView::IsWireOnPage(const WIREDATA& wire)
{
    LOCALIDPAGES pages;
    I_MapLocalIdPages(pages);
    return I_IsWireOnPage(wire, pages, m_nCurrentPage);
}

CPaneProjectView::PORTRECTINFO* CPaneProjectView::FindWirePort(const WIREDATA& wire, bool atStart)
{
    if (!m_pModel)
        return nullptr;
    double zoom = m_dZoomFactor > 0 ? m_dZoomFactor : 1.0;
    CProjectSections& project = m_pModel->m_Project;
    int id = atStart ? wire.StartSymbolLID : wire.EndSymbolLID;
    const CString& name = atStart ? wire.OutName : wire.InName;
    bool routed = wire.RouteCount > 0;
    POINT end = routed ? wire.Route[atStart ? 0 : wire.RouteCount - 1] : POINT{0, 0};
    int px = (int)(end.x * zoom), py = (int)(end.y * zoom);
    for (INT_PTR i = project.symbols.GetSize() - 1; i >= 0; --i) {
        if (project.localIds[i] != id || !project.symbols[i])
            continue;
        CNoxArray<PORTRECTINFO>& ports = project.symbols[i]->m_PortRects;
        for (int k = ports.GetSize() - 1; k >= 0; --k) {
            PORTRECTINFO& port = ports[k];
            if (port.IsInput == atStart)
                continue;
            if (!name.IsEmpty() && name == port.Name)
                return &port;
            if (routed && px >= port.Rect.left && px <= port.Rect.right && py >= port.Rect.top - 2 &&
                py <= port.Rect.bottom + 2)
                return &port;
        }
    }
    return nullptr;
}

CNoxArray<CProjectFile::WIREDATA*> CPaneProjectView::GetPortWires(const PORTRECTINFO* port)
{
    CNoxArray<WIREDATA*> found;
    if (!m_pModel || !port)
        return found;
    CProjectFile::WIRELIST& wires = m_pModel->m_Project.wires;
    for (INT_PTR i = wires.GetSize() - 1; i >= 0; --i) {
        WIREDATA& wire = wires[i];
        if (wire.RouteCount == 0)
            continue;
        bool match = port->IsInput ? wire.EndSymbolLID == port->LocalID && wire.InName == port->Name
                                   : wire.StartSymbolLID == port->LocalID && wire.OutName == port->Name;
        if (match)
            found.Add(&wire);
    }
    return found;
}

CPoint CPaneProjectView::GetBranchPoint(const WIREDATA& a, const WIREDATA& b, int i)
{
    for (;; ++i) {
        if (i < 0 || i + 1 >= a.RouteCount || i + 1 >= b.RouteCount)
            return CPoint(-99999, -99999);
        const POINT &a0 = a.Route[i], &a1 = a.Route[i + 1], &b0 = b.Route[i], &b1 = b.Route[i + 1];
        bool vertical = a1.y != a0.y;
        // Along the run of a's segment: y for a vertical one, x otherwise.
        int across1 = vertical ? a1.x : a1.y, acrossB = vertical ? b1.x : b1.y;
        if (acrossB != across1)
            return CPoint(a0);
        int da = vertical ? a1.y - a0.y : a1.x - a0.x;
        int db = vertical ? b1.y - b0.y : b1.x - b0.x;
        if ((da < 0 && db > 0) || (da > 0 && db < 0))
            return CPoint(a0);
        if (da != db) {
            int along = std::abs(da) < std::abs(db) ? da : db;
            return vertical ? CPoint(a0.x, a0.y + along) : CPoint(a0.x + along, a0.y);
        }
    }
}
