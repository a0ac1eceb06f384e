// The mouse and key editing of the logic sheet: selecting by click, Ctrl+click
// and rubber band, moving the selection by dragging or with the arrow keys on
// the 10-unit grid, panning, drawing and pulling wires with the connection
// rules, deleting and undo. Every change of the model but the arrow moves is
// preceded by an undo snapshot of the project window.
#include "PaneProjectView.h"
#include "DialogSeam.h"
#include "PanePropertyView.h"
#include "QorAppSettings.h"
#include "DrawTools.h"
#include "MainWindow.h"
#include <algorithm>
#include <cstdlib>

namespace {

// A point in a rectangle: left and top edges in, right and bottom out.
bool _I_Contains(const RECT& r, CPoint p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

} // namespace

// Without a main window the sheet is not in wiring mode, and a press on a port then detaches a
// wire instead of starting one.
bool CPaneProjectView::IsWiringMode()
{
    return m_pMainWindow && m_pMainWindow->IsWiringMode();
}

// A true result also guarantees that m_pModel is set and the index is valid. Callers use both
// without a further test.
bool CPaneProjectView::I_IsWireGrabbed() const
{
    return m_pModel && m_nGrabbedWire >= 0 && m_nGrabbedWire < m_pModel->m_Project.wires.GetSize();
}

// The port rectangles belong to the placed symbols: a restored snapshot
// replaces them.
void CPaneProjectView::I_ForgetPorts()
{
    m_pHoveredPort = m_pLastHoveredPort = m_pContextPort = nullptr;
}

// ---- selection ------------------------------------------------------------------

int CPaneProjectView::SelectSymbolAt(CPoint point)
{
    if (!m_pModel)
        return -1;
    CProjectSections& project = m_pModel->m_Project;
    // Goes from the last symbol to the first, so where two overlap the one later in the list is
    // hit.
    for (INT_PTR i = project.symbols.GetSize() - 1; i >= 0; --i) {
        CSymbolContainer* symbol = project.symbols[i];
        if (!symbol || project.placements[i].BelongsToPage != m_nCurrentPage)
            continue;
        if (!_I_Contains(symbol->m_DrawnExtent, point))
            continue;
        ShowInPropertyPane(symbol);
        // Flag 1 is the selection mark. It is added to whatever is selected already; a caller
        // wanting a single selection calls DeselectAll first.
        symbol->GetFlags().Set(1);
        return (int)i;
    }
    return -1;
}

// The flags on the symbols are the real selection; this collects their indices from all pages. The
// indices come out in descending order and are appended, so the caller passes an empty list. A
// null list just counts.
int CPaneProjectView::GetSelectedSymbols(CNoxArray<int>* list)
{
    if (!m_pModel)
        return 0;
    CProjectSections& project = m_pModel->m_Project;
    int count = 0;
    for (INT_PTR i = project.symbols.GetSize() - 1; i >= 0; --i) {
        if (!project.symbols[i] || !project.symbols[i]->GetFlags().IsSet(1))
            continue;
        ++count;
        if (list)
            list->Add((int)i);
    }
    return count;
}

// Clears the symbols only; wires have their own mark and DeselectWires. It redraws even when
// nothing was selected.
void CPaneProjectView::DeselectAll()
{
    if (m_pModel) {
        CProjectSections& project = m_pModel->m_Project;
        for (INT_PTR i = 0; i < project.symbols.GetSize(); ++i)
            if (project.symbols[i])
                project.symbols[i]->GetFlags().Clear(1);
    }
    Redraw(false);
}

// Does not redraw; the caller has to do that when the change should be seen.
void CPaneProjectView::DeselectWires()
{
    if (!m_pModel)
        return;
    CProjectFile::WIRELIST& wires = m_pModel->m_Project.wires;
    for (INT_PTR i = 0; i < wires.GetSize(); ++i)
        wires[i].Selected = 0;
}

// The settings hold the pane as an untyped pointer, so what is stored there must really be a
// CPanePropertyView. Without settings or pane nothing happens. A null symbol empties the pane.
void CPaneProjectView::ShowInPropertyPane(CSymbolContainer* symbol)
{
    if (!m_pSettings)
        return;
    auto* pane = (CPanePropertyView*)m_pSettings->Get(L"PropertyView").GetLPVOID(L"CPanePropertyView");
    if (pane)
        pane->ShowSymbol(symbol, false);
}

void CPaneProjectView::ClearPropertyView()
{
    ShowInPropertyPane(nullptr);
}

// ---- hit tests --------------------------------------------------------------------

CPaneProjectView::PORTRECTINFO* CPaneProjectView::HitTestPort(CPoint point)
{
    if (!m_pModel)
        return nullptr;
    // Ports stick out to the left and right of a symbol, so its extent is widened by 20 units at
    // the current zoom before its ports are tried.
    int side = (int)(m_dZoomFactor * 20), half = (int)(m_dZoomFactor * 5);
    CProjectSections& project = m_pModel->m_Project;
    for (INT_PTR i = project.symbols.GetSize() - 1; i >= 0; --i) {
        CSymbolContainer* symbol = project.symbols[i];
        if (!symbol || project.placements[i].BelongsToPage != m_nCurrentPage)
            continue;
        RECT wide = symbol->m_DrawnExtent;
        wide.left -= side;
        wide.right += side;
        if (!_I_Contains(wide, point))
            continue;
        CNoxArray<PORTRECTINFO>& ports = symbol->m_PortRects;
        for (int k = ports.GetSize() - 1; k >= 0; --k) {
            PORTRECTINFO& port = ports[k];
            // The hit height is cut to a narrow strip around the middle. At zoom 1 and a middle of
            // 100, y from 95 to 104 counts. The middle stays the same when the rectangle is shrunk
            // below, so a repeated test gives the same answer.
            int mid = (port.Rect.top + port.Rect.bottom) / 2;
            if (point.x < port.Rect.left || point.x >= port.Rect.right || point.y < mid - half ||
                point.y >= mid + half)
                continue;
            // It keeps this height until its symbol is drawn again.
            port.Rect.top = mid - half;
            port.Rect.bottom = mid + half;
            return &port;
        }
    }
    return nullptr;
}

// Has two results. The return value is the index of a wire hit on its route. A free end under the
// mouse returns -1 instead and is reported in m_nGrabbedWire and m_bGrabbedEnd. Earlier grabs and
// wire selections are dropped in each call, so it must run before a new grab is set.
int CPaneProjectView::HitTestWire(int x, int y)
{
    m_nGrabbedWire = -1;
    m_bGrabbedEnd = false;
    DeselectWires();
    if (!m_pModel)
        return -1;
    double zoom = m_dZoomFactor;
    CProjectFile::WIRELIST& wires = m_pModel->m_Project.wires;
    auto nearEnd = [&](const POINT& p) {
        // Wire points are in page units and the mouse is in canvas pixels. An end at 200 with zoom
        // 0.5 lies at 100 and is caught from 96 to 103.
        int px = (int)(p.x * zoom), py = (int)(p.y * zoom);
        return x >= px - 4 && x <= px + 3 && y >= py - 4 && y <= py + 3;
    };
    LOCALIDPAGES pages;
    I_MapLocalIdPages(pages);
    for (INT_PTR i = wires.GetSize() - 1; i >= 0; --i) {
        WIREDATA& wire = wires[i];
        if (!I_IsWireOnPage(wire, pages, m_nCurrentPage))
            continue;
        // Only an end without a symbol can be grabbed this way; an attached one is pulled off
        // through its port.
        if (wire.StartSymbolLID == 0 && nearEnd(wire.StartPoint)) {
            m_nGrabbedWire = (int)i;
            m_bGrabbedEnd = false;
            return -1;
        }
        if (wire.EndSymbolLID == 0 && nearEnd(wire.EndPoint)) {
            m_nGrabbedWire = (int)i;
            m_bGrabbedEnd = true;
            return -1;
        }
        for (int k = 0; k + 1 < wire.RouteCount; ++k) {
            const POINT& a = wire.Route[k];
            const POINT& b = wire.Route[k + 1];
            // The segment's bounding box grows by one pixel on each side, or a level line would
            // have no height to hit. From x 100 to 300 on y 200 at zoom 0.5, the box is 49 to 151
            // by 99 to 101.
            int x1 = (int)(std::min(a.x, b.x) * zoom) - 1, x2 = (int)(std::max(a.x, b.x) * zoom) + 1;
            int y1 = (int)(std::min(a.y, b.y) * zoom) - 1, y2 = (int)(std::max(a.y, b.y) * zoom) + 1;
            if (x < x1 || x > x2 || y < y1 || y > y2)
                continue;
            // The whole net of the wire's output is shown selected.
            if (PORTRECTINFO* port = FindWirePort(wire, true)) {
                CNoxArray<WIREDATA*> net = GetPortWires(port);
                for (int n = 0; n < net.GetSize(); ++n)
                    net[n]->Selected = 1;
            }
            // Set separately, because a wire without an output port has no net and would stay
            // unmarked.
            wire.Selected = 1;
            return (int)i;
        }
    }
    return -1;
}

// ---- the left button ------------------------------------------------------------------

void CPaneProjectView::OnLButtonDown(UINT flags, CPoint point)
{
    (void)flags;
    Default();
    // The main window's key handling (Delete, Ctrl+Z, arrows) needs its focus.
    if (CWnd* area = m_pMainWindow ? m_pMainWindow->GetAppArea() : nullptr)
        if (area->GetSafeHwnd())
            ::SetFocus(area->GetSafeHwnd());
    if (!m_pModel)
        return;
    bool ctrl = (flags & MK_CONTROL) != 0 || (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
    CPoint area = I_AreaPoint(point), canvas = I_CanvasPoint(point);
    CProjectSections& project = m_pModel->m_Project;

    // Symbols come first: ports and wires are tested only if no symbol lies under the mouse.
    int hit = SelectSymbolAt(canvas);
    if (hit == -1) {
        ClearPropertyView();
        DeselectAll();
        PORTRECTINFO* port = HitTestPort(canvas);
        // This resets the grabbed wire, so it has to come before DetachWire and before the new
        // wire below, which both set it.
        int w = HitTestWire(canvas.x, canvas.y);
        if (!port) {
            if (w != m_nSelectedWire)
                Redraw(false);
            m_nSelectedWire = w;
        } else if (!IsWiringMode()) {
            DetachWire(port);
        } else {
            // Taken before the wire is added, so that the Undo of a refused connection removes the
            // wire as well.
            m_pModel->TakeSnapshot();
            WIREDATA wire;
            CPoint at = I_PortPoint(*port);
            // The pressed port fixes one end by local id and name. The other end starts at the
            // port's point and is the one that follows the mouse.
            if (!port->IsInput) {
                wire.StartSymbolLID = port->LocalID;
                wire.OutName = port->Name;
                wire.EndPoint = at;
                m_bGrabbedEnd = true;
            } else {
                wire.EndSymbolLID = port->LocalID;
                wire.InName = port->Name;
                wire.StartPoint = at;
                m_bGrabbedEnd = false;
            }
            project.wires.Add(wire);
            m_nGrabbedWire = (int)project.wires.GetSize() - 1;
            m_DragMode.Set(DRAG_WIRE_END);
            SetCapture();
            Redraw(true);
        }
    }
    // A plain press reduces the selection to the symbol hit. With Ctrl the others stay selected,
    // which is how several symbols are dragged together.
    if (hit != -1 && !ctrl) {
        ClearPropertyView();
        DeselectAll();
        SelectSymbolAt(canvas);
    }
    m_nClickedSymbol = hit;
    // Emptied first, because GetSelectedSymbols appends.
    m_Selection.RemoveAll();
    GetSelectedSymbols(&m_Selection);

    if (hit == -1) {
        // Three cases on empty ground: a plain press draws a band, Ctrl pans, and a grabbed wire
        // goes ahead of both. The wire may come from a free end, from DetachWire or from wiring
        // mode.
        if (!I_IsWireGrabbed() && !ctrl) {
            ClearPropertyView();
            DeselectAll();
            m_rcBand = CRect(area, area);
            m_DragMode.Set(DRAG_BAND);
            SetCapture();
        } else if (!I_IsWireGrabbed()) {
            m_ptDragOrigin = area;
            // Panning is worked out from this saved position and the press point, not from the
            // last mouse move.
            m_ptSavedScroll = CPoint(m_nScrollX, m_nScrollY);
            m_DragMode.Set(DRAG_PAN);
            SetCapture();
            ::SetCursor(::LoadCursorW(nullptr, IDC_SIZEALL));
        } else {
            project.wires[m_nGrabbedWire].Selected = 0;
            m_ptDragOrigin = area;
            m_DragMode.Set(DRAG_WIRE_END);
            SetCapture();
            Redraw(false);
        }
        return;
    }
    m_ptDragOrigin = area;
    // The press alone moves nothing. The started flag follows once the mouse has gone far enough,
    // so a simple click costs no snapshot.
    m_DragMode.Clear(DRAG_MOVE_STARTED);
    m_DragMode.Set(DRAG_MOVE);
    SetCapture();
    // Runs parallel to m_Selection: entry i is where symbol m_Selection[i] stood at the press.
    m_StartPositions.RemoveAll();
    for (int i = 0; i < m_Selection.GetSize(); ++i) {
        const CProjectFile::SYMBOLPAGEREF& placement = project.placements[m_Selection[i]];
        m_StartPositions.Add(CPoint(placement.X, placement.Y));
    }
    Redraw(false);
}

// Pulls a wire off the port and makes its loose end the one being dragged. It stops at the first
// match from the end of the list, so an output with several wires gives up the one listed last. A
// port without wires changes nothing.
void CPaneProjectView::DetachWire(PORTRECTINFO* port)
{
    if (!m_pModel || !port)
        return;
    CProjectFile::WIRELIST& wires = m_pModel->m_Project.wires;
    for (INT_PTR i = wires.GetSize() - 1; i >= 0; --i) {
        WIREDATA& wire = wires[i];
        bool attached = port->IsInput ? wire.EndSymbolLID == port->LocalID && wire.InName == port->Name
                                      : wire.StartSymbolLID == port->LocalID && wire.OutName == port->Name;
        if (!attached)
            continue;
        m_pModel->TakeSnapshot();
        WIREDATA& detached = m_pModel->m_Project.wires[i];
        // The end loses its symbol and so needs a point of its own; it starts where the port is.
        CPoint at = I_PortPoint(*port);
        detached.Selected = 1;
        if (port->IsInput) {
            detached.EndSymbolLID = 0;
            detached.InName.Empty();
            detached.EndPoint = at;
        } else {
            detached.StartSymbolLID = 0;
            detached.OutName.Empty();
            detached.StartPoint = at;
        }
        m_ptDragOrigin = at;
        m_nGrabbedWire = (int)i;
        m_bGrabbedEnd = port->IsInput;
        m_DragMode.Set(DRAG_WIRE_END);
        SetCapture();
        Redraw(false);
        return;
    }
}

void CPaneProjectView::OnMouseMove(UINT flags, CPoint point)
{
    (void)flags;
    Default();
    CPoint area = I_AreaPoint(point), canvas = I_CanvasPoint(point);
    PORTRECTINFO* port = HitTestPort(canvas);
    if (m_DragMode.IsSet(DRAG_PAN)) {
        auto clamp = [](CScrollBar& bar, int value) {
            SCROLLINFO info = {sizeof(info), SIF_ALL};
            bar.GetScrollInfo(&info, SIF_ALL);
            // The last position is the one where the page still fills the bar: with nMax 2000 and
            // nPage 800 that is 1200. The outer max keeps the result at 0 or more when the page
            // exceeds the range.
            return std::max(0, std::min(value, info.nMax - (int)info.nPage));
        };
        // The content follows the mouse, so a move to the right lowers the scroll position.
        m_nScrollX = clamp(m_HScroll, m_ptSavedScroll.x + m_ptDragOrigin.x - area.x);
        m_nScrollY = clamp(m_VScroll, m_ptSavedScroll.y + m_ptDragOrigin.y - area.y);
        m_HScroll.SetScrollPos(m_nScrollX);
        m_VScroll.SetScrollPos(m_nScrollY);
        Paint();
    }
    if (m_DragMode.IsSet(DRAG_WIRE_END) && I_IsWireGrabbed()) {
        m_pHoveredPort = port;
        double zoom = m_dZoomFactor > 0 ? m_dZoomFactor : 1.0;
        // Back from pixels to page units, then down to the grid. With a step of 10 and zoom 0.5,
        // pixel 187 gives 374 and then 370.
        CPoint page((int)(canvas.x / zoom), (int)(canvas.y / zoom));
        page.x -= page.x % m_nGridStep;
        page.y -= page.y % m_nGridStep;
        WIREDATA& wire = m_pModel->m_Project.wires[m_nGrabbedWire];
        (m_bGrabbedEnd ? wire.EndPoint : wire.StartPoint) = page;
        // The old route ends at the former point, so it is dropped and laid again by the redraw.
        wire.RouteCount = 0;
        ResetPageWireRoutes(m_nCurrentPage);
        Redraw(true);
    }
    if (m_DragMode.IsSet(DRAG_BAND)) {
        m_rcBand.right = area.x;
        m_rcBand.bottom = area.y;
        Paint();
    }
    if (m_DragMode.IsSet(DRAG_MOVE))
        DragSelection(area);
    // Repaints only when the mouse enters or leaves a port, not on each move.
    if (port != m_pLastHoveredPort) {
        m_pHoveredPort = m_pLastHoveredPort = port;
        Paint();
    }
}

// Moves the selection in two stages. Until the threshold is passed it only watches the distance;
// the move that passes it takes the snapshot, and the following ones shift the symbols. The whole
// drag is therefore one undo step.
void CPaneProjectView::DragSelection(CPoint areaPoint)
{
    if (!m_pModel)
        return;
    if (!m_DragMode.IsSet(DRAG_MOVE_STARTED)) {
        if (std::abs(areaPoint.x - m_ptDragOrigin.x) >= MOVE_THRESHOLD ||
            std::abs(areaPoint.y - m_ptDragOrigin.y) >= MOVE_THRESHOLD) {
            m_pModel->TakeSnapshot();
            m_DragMode.Set(DRAG_MOVE_STARTED);
        }
        return;
    }
    double zoom = m_dZoomFactor > 0 ? m_dZoomFactor : 1.0;
    int dx = (int)((areaPoint.x - m_ptDragOrigin.x) / zoom), dy = (int)((areaPoint.y - m_ptDragOrigin.y) / zoom);
    CProjectSections& project = m_pModel->m_Project;
    for (int i = m_Selection.GetSize() - 1; i >= 0; --i) {
        int index = m_Selection[i];
        if (index < 0 || index >= project.placements.GetSize() || i >= m_StartPositions.GetSize())
            continue;
        // Starts from the saved position, so rounding does not add up over many moves. With a step
        // of 10 and zoom 0.5, a start at 100 and 37 pixels give 100 + 74 = 174, placed at 170.
        int x = m_StartPositions[i].x + dx, y = m_StartPositions[i].y + dy;
        project.placements[index].X = x - x % m_nGridStep;
        project.placements[index].Y = y - y % m_nGridStep;
    }
    ResetPageWireRoutes(m_nCurrentPage);
    Redraw(true);
}

// Ends whichever drag is active. The drag flag is cleared before the capture is released, and the
// work that remains is done after that.
void CPaneProjectView::OnLButtonUp(UINT flags, CPoint point)
{
    CColorBkDialog::OnLButtonUp(flags, point);
    CPoint canvas = I_CanvasPoint(point);
    if (m_DragMode.IsSet(DRAG_PAN)) {
        m_DragMode.Clear(DRAG_PAN);
        ::ReleaseCapture();
    }
    if (m_DragMode.IsSet(DRAG_WIRE_END)) {
        // The mouse goes free before a connection rule's box can come up:
        // with the capture still here, its OK button would not get the
        // first click.
        m_DragMode.Clear(DRAG_WIRE_END);
        ::ReleaseCapture();
        // Needs m_bGrabbedEnd to know which end was dragged, so the grab is reset only afterwards.
        ConnectPorts(m_bGrabbedEnd == false, canvas);
        m_nGrabbedWire = -1;
        m_bGrabbedEnd = false;
    }
    if (m_DragMode.IsSet(DRAG_BAND)) {
        m_DragMode.Clear(DRAG_BAND);
        ::ReleaseCapture();
        CRect band(m_rcBand);
        // The band is kept in area coordinates while m_DrawnExtent is on the canvas, so the scroll
        // position is added. Dragged from 300 back to 100 with a scroll of 50, it becomes 350 to
        // 150, and normalizing turns that into 150 to 350.
        band.OffsetRect(m_nScrollX, m_nScrollY);
        band.NormalizeRect();
        if (m_pModel) {
            CProjectSections& project = m_pModel->m_Project;
            for (INT_PTR i = 0; i < project.symbols.GetSize(); ++i) {
                CSymbolContainer* symbol = project.symbols[i];
                if (!symbol || project.placements[i].BelongsToPage != m_nCurrentPage)
                    continue;
                const RECT& r = symbol->m_DrawnExtent;
                // A symbol must lie wholly inside the band; touching it is not enough.
                if (r.left >= band.left && r.top >= band.top && r.right <= band.right && r.bottom <= band.bottom)
                    symbol->GetFlags().Set(1);
            }
        }
        Redraw(false);
    }
    if (m_DragMode.IsSet(DRAG_MOVE)) {
        ::ReleaseCapture();
        m_DragMode.Clear(DRAG_MOVE | DRAG_MOVE_STARTED);
        ResetPageWireRoutes(m_nCurrentPage);
        Redraw(true);
    }
}

void CPaneProjectView::OnLButtonDblClk(UINT flags, CPoint point)
{
    (void)flags;
    (void)point;
    Default();
    // Uses the symbol remembered by the preceding press. It is checked against the list again,
    // which may have changed since.
    if (m_pModel && m_nClickedSymbol >= 0 && m_nClickedSymbol < m_pModel->m_Project.symbols.GetSize())
        ShowSymbolInfo(m_pModel->m_Project.symbols[m_nClickedSymbol]);
}

// ---- connecting ---------------------------------------------------------------------

void CPaneProjectView::ConnectPorts(bool grabbedStart, CPoint point)
{
    if (!I_IsWireGrabbed())
        return;
    CProjectFile::WIRELIST& wires = m_pModel->m_Project.wires;
    // Attached means that at least one end sits on a port. A wire with two loose ends has no
    // direction yet and may be turned round below.
    bool attached = wires[m_nGrabbedWire].StartSymbolLID != 0 || wires[m_nGrabbedWire].EndSymbolLID != 0;
    PORTRECTINFO* port = HitTestPort(point);
    // Released away from a port, the wire stays as it is, with its loose end at the last dragged
    // point.
    if (!port)
        return;
    auto refuse = [this](const wchar_t* text) {
        CDialogSeam::MsgBox(this, I_Translate(text), CString(), MB_OK | MB_ICONERROR);
        // Puts the model back to the last snapshot. The wire list is restored by that, so callers
        // return at once and do not touch their wire reference again.
        Undo();
    };
    const wchar_t* twoOfAKind =
        L"Sie versuchen zwei Eingangs- oder Ausgangsports miteinander zu verbinden.\n"
        L"Dies ist nicht zulässig. Die Verbindung wird aufgehoben.\n\n"
        L"Bitte denken Sie daran, dass Verbindungen bei gedrückter Maustaste gezogen werden müssen.";
    if (attached) {
        WIREDATA& wire = wires[m_nGrabbedWire];
        // An input can only be a wire's end and an output only its start. If that side is taken,
        // two ports of one kind would be joined. Pressing and releasing on the same port in wiring
        // mode ends here too, hence the text's hint about holding the button.
        if (port->IsInput) {
            if (wire.EndSymbolLID != 0) {
                refuse(twoOfAKind);
                return;
            }
            // An input takes one wire at most; an output has no such limit.
            if (GetPortWires(port).GetSize() > 0) {
                refuse(L"Es ist nicht zulässig, einen Eingang mehrfach zu verbinden.");
                return;
            }
        } else if (wire.StartSymbolLID != 0) {
            refuse(twoOfAKind);
            return;
        }
        // Looks up the port at the end that was not dragged: digital and analog must match. If no
        // port is found there, the check is left out.
        PORTRECTINFO* other = FindWirePort(wire, !grabbedStart);
        if (other && other->IsBool != port->IsBool) {
            refuse(L"Sie können Analog- und Digitalports nicht direkt miteinander verbinden.");
            return;
        }
    }
    WIREDATA& wire = wires[m_nGrabbedWire];
    // A loose wire whose start was dropped on an input, or whose end was dropped on an output, is
    // turned round. The points are swapped and the dragged side changes name, so signals still run
    // from start to end.
    if (!attached && (grabbedStart == port->IsInput)) {
        std::swap(wire.StartPoint, wire.EndPoint);
        grabbedStart = !grabbedStart;
        m_bGrabbedEnd = !grabbedStart;
    }
    if (grabbedStart) {
        wire.StartSymbolLID = port->LocalID;
        wire.OutName = port->Name;
        // From here on the port gives the position, so the free point is cleared.
        wire.StartPoint = POINT{0, 0};
    } else {
        wire.EndSymbolLID = port->LocalID;
        wire.InName = port->Name;
        wire.EndPoint = POINT{0, 0};
    }
    wire.Selected = 0;
    wire.RouteCount = 0;
    Redraw(true);
}

// ---- keys ---------------------------------------------------------------------------

void CPaneProjectView::Undo()
{
    // The pane and the port pointers may refer to symbols that the restore replaces, so both are
    // let go beforehand. The wire indices are dropped for the same reason.
    ClearPropertyView();
    I_ForgetPorts();
    m_nGrabbedWire = -1;
    m_nSelectedWire = -1;
    if (m_pModel)
        m_pModel->RestoreSnapshot();
    else if (m_RestoreSnapshot)
        m_RestoreSnapshot();
    // Clears selection marks on the symbols now in the model, so nothing is selected after an
    // undo.
    DeselectAll();
    // The restored wires are laid anew over the restored symbols, as a
    // change of page lays them: a route kept from the snapshot may no
    // longer fit, and an unrouted long one would not be drawn at all.
    ResetWireRoutes();
    Redraw(true);
}

// Selected symbols go first; the selected wire is removed only when no symbol is selected. Either
// way one snapshot covers the whole deletion.
void CPaneProjectView::DeleteSelection()
{
    if (!m_pModel)
        return;
    CProjectSections& project = m_pModel->m_Project;
    CNoxArray<int> selected;
    if (GetSelectedSymbols(&selected) == 0) {
        if (m_nSelectedWire < 0 || m_nSelectedWire >= project.wires.GetSize())
            return;
        m_pModel->TakeSnapshot();
        m_pModel->m_Project.wires.RemoveAt(m_nSelectedWire);
        m_nSelectedWire = -1;
        ResetPageWireRoutes(m_nCurrentPage);
        Redraw(true);
        return;
    }
    ClearPropertyView();
    m_pModel->TakeSnapshot();
    // The port pointers lead into symbols that are about to be deleted.
    I_ForgetPorts();
    // Pointers are collected instead of indices, because each deletion shifts the indices behind
    // it.
    CNoxArray<CSymbolContainer*> symbols;
    for (int i = 0; i < selected.GetSize(); ++i)
        symbols.Add(project.symbols[selected[i]]);
    // A page reference takes its partner along: look each one up again.
    for (int s = 0; s < symbols.GetSize(); ++s) {
        // The pointers are only compared, not followed. A symbol that already went along with its
        // partner is not found any more and is skipped.
        for (INT_PTR i = project.symbols.GetSize() - 1; i >= 0; --i)
            if (project.symbols[i] == symbols[s]) {
                m_pModel->DeleteSymbol((int)i, true);
                break;
            }
    }
    m_nClickedSymbol = -1;
    m_Selection.RemoveAll();
    ResetPageWireRoutes(m_nCurrentPage);
    Redraw(true);
}

// Moves each selected symbol one step of 10 by arrow key. No snapshot is taken here, so an undo
// goes back to the state before the last recorded change.
void CPaneProjectView::MoveSelection(UINT virtualKey)
{
    // The four arrow codes follow one another from VK_LEFT to VK_DOWN, so one range test covers
    // them.
    if (virtualKey < VK_LEFT || virtualKey > VK_DOWN || !m_pModel)
        return;
    CProjectSections& project = m_pModel->m_Project;
    CNoxArray<int> selected;
    GetSelectedSymbols(&selected);
    double zoom = m_dZoomFactor > 0 ? m_dZoomFactor : 1.0;
    for (int i = selected.GetSize() - 1; i >= 0; --i) {
        CSymbolContainer* symbol = project.symbols[selected[i]];
        CProjectFile::SYMBOLPAGEREF& placement = project.placements[selected[i]];
        // The drawn extent is in pixels at the current zoom; dividing gives page units for the
        // limits at the right and lower edges.
        int w = (int)((symbol->m_DrawnExtent.right - symbol->m_DrawnExtent.left) / zoom);
        int h = (int)((symbol->m_DrawnExtent.bottom - symbol->m_DrawnExtent.top) / zoom);
        int& x = placement.X;
        int& y = placement.Y;
        switch (virtualKey) {
        case VK_LEFT:
            // On the grid the symbol stops at 10. One that stands off the grid is also brought
            // onto it: 25 becomes 15 and then 10.
            if (x > 10)
                x -= 10;
            x = x / 10 * 10;
            break;
        case VK_RIGHT:
            // Keeps the symbol's width and 20 units free at the right edge. At the limit only the
            // rounding to the grid remains.
            if (x < PAGE_WIDTH - 20 - w)
                x += 10;
            x = x / 10 * 10;
            break;
        case VK_UP:
            if (y > 10)
                y -= 10;
            y = y / 10 * 10;
            break;
        case VK_DOWN:
            if (y < PAGE_HEIGHT - 20 - h)
                y += 10;
            y = y / 10 * 10;
            break;
        }
    }
    ResetPageWireRoutes(m_nCurrentPage);
    Redraw(true);
}

void CPaneProjectView::DrawRubberBand(CDC* dc)
{
    if (!dc)
        return;
    // Works on a copy, since m_rcBand must keep its fixed and moving corners in order while the
    // drag goes on.
    CRect band(m_rcBand);
    // From area coordinates to those of the window. The scroll position plays no part, as the band
    // is kept relative to the visible area.
    band.OffsetRect(m_rcArea.left, m_rcArea.top);
    band.NormalizeRect();
    CDrawTools::FillTransparentRect(dc, band, RGB(0, 0, 0), 50);
    CBrush red(RGB(255, 0, 0));
    dc->FrameRect(&band, &red);
}
