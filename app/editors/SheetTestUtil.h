// Test-only helpers of the logic sheet's tests: a sheet on a project model
// in a plain host window of its own, gate symbols (inputs A and B, output
// Q) placed on it, and wires between them.
#pragma once
#include "PaneProjectView.h"
#include "QorAppSettings.h"
#include "VectorGraphItem.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

// Points print as (x, y) in failures.
inline void PrintTo(const CPoint& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }

namespace sheettest {

// Closes the popup menu that the next right click on the sheet opens, as
// soon as it is up, without keys (a thread timer runs in the menu's loop).
class CloseNextMenu
{
public:
    CloseNextMenu() : m_Timer(::SetTimer(nullptr, 0, 30, &Look)) {}
    ~CloseNextMenu() { ::KillTimer(nullptr, m_Timer); }
    CloseNextMenu(const CloseNextMenu&) = delete;
    CloseNextMenu& operator=(const CloseNextMenu&) = delete;

private:
    static void CALLBACK Look(HWND, UINT, UINT_PTR, DWORD)
    {
        HWND popup = ::FindWindowW(L"#32768", nullptr);
        if (popup && ::IsWindowVisible(popup))
            ::EndMenu();
    }
    UINT_PTR m_Timer;
};

// The text in code page 1252, for messages and recorded sequences.
inline std::string A(const CString& text)
{
    int n = ::WideCharToMultiByte(1252, 0, text, text.GetLength(), nullptr, 0, nullptr, nullptr);
    std::string out(n, '\0');
    ::WideCharToMultiByte(1252, 0, text, text.GetLength(), &out[0], n, nullptr, nullptr);
    return out;
}

// A box of 50 x 60 item units with A and B on its left and Q on its right.
// Its port rectangles are listed Q, B, A (the drawing goes from the last
// item to the first).
inline CSymbolContainer* NewGate(CString name = L"AND")
{
    auto* symbol = new CSymbolContainer;
    symbol->SetName(name);
    symbol->AddPort(L"A", CSymbolContainer::PORT_BOOL, CSymbolContainer::KIND_IN);
    symbol->AddPort(L"B", CSymbolContainer::PORT_BOOL, CSymbolContainer::KIND_IN);
    symbol->AddPort(L"Q", CSymbolContainer::PORT_BOOL, CSymbolContainer::KIND_OUT);
    auto add = [symbol](int type, POINT a, POINT b, const wchar_t* title, COLORREF fill) {
        VECTORGRAPH_ITEM item;
        item.Type = type;
        item.Col1 = 0;
        item.Col2 = fill;
        item.Titel = title;
        item.Pos1 = a;
        item.Pos2 = b;
        symbol->AddGfxItem(false).Assign(item);
    };
    add(VECTORGRAPH_ITEM::S_BOX, {0, 0}, {50, 60}, L"", RGB(255, 255, 200));
    add(VECTORGRAPH_ITEM::PORTI, {-20, 5}, {0, 25}, L"A", 0);
    add(VECTORGRAPH_ITEM::PORTI, {-20, 35}, {0, 55}, L"B", 0);
    add(VECTORGRAPH_ITEM::PORTO, {50, 5}, {70, 25}, L"Q", 0);
    return symbol;
}

struct SheetFixture : ::testing::Test
{
    CWnd host;
    CQorAppSettings settings;
    CProjectMainFrameModel model;
    std::unique_ptr<CPaneProjectView> view;

    void SetUp() override
    {
        ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0, ::LoadCursorW(nullptr, IDC_ARROW), (HBRUSH)(COLOR_WINDOW + 1)), L"", WS_POPUP | WS_CLIPCHILDREN, 0, 0, 900, 700, nullptr, 0));
        CreateView();
    }
    virtual void CreateView()
    {
        view.reset(new CPaneProjectView(&settings, &model, &host));
        ASSERT_TRUE(view->GetSafeHwnd() != nullptr);
        view->MoveWindow(0, 0, 900, 700);
    }
    void TearDown() override
    {
        view.reset();
        host.DestroyWindow();
    }
    // Places the symbol at (x, y) of page; returns its local id.
    int Add(CSymbolContainer* symbol, int x, int y, int page = 0)
    {
        CProjectFile::SYMBOLINFO info;
        info.symbol = symbol;
        info.LocalID = model.NextLocalId();
        CProjectFile::SYMBOLPAGEREF placement;
        placement.X = x;
        placement.Y = y;
        placement.PageRef = -1;
        placement.BelongsToPage = page;
        info.placement = &placement;
        model.AddSymbol(info);
        return info.LocalID;
    }
    int AddGate(int x, int y, int page = 0) { return Add(NewGate(), x, y, page); }
    // A wire from the output of one symbol to the input of another; an id of
    // 0 leaves that end loose.
    CProjectFile::WIREDATA& AddWire(int from, const wchar_t* out, int to, const wchar_t* in)
    {
        CProjectFile::WIREDATA wire;
        wire.StartSymbolLID = from;
        wire.OutName = out;
        wire.EndSymbolLID = to;
        wire.InName = in;
        model.m_Project.wires.Add(wire);
        return model.m_Project.wires[model.m_Project.wires.GetSize() - 1];
    }
    CProjectFile::WIREDATA& AddLooseWire(POINT start, POINT end)
    {
        CProjectFile::WIREDATA& wire = AddWire(0, L"", 0, L"");
        wire.StartPoint = start;
        wire.EndPoint = end;
        return wire;
    }
    // The centre of a port of the symbol at index as the last drawing left it
    // (page units at 100 %).
    CPoint PortCentre(int index, const wchar_t* name)
    {
        CNoxArray<CSymbolContainer::PORTRECTINFO>& ports = model.m_Project.symbols[index]->m_PortRects;
        for (int k = 0; k < ports.GetSize(); ++k)
            if (ports[k].Name == name)
                return CPoint((ports[k].Rect.left + ports[k].Rect.right) / 2,
                              (ports[k].Rect.top + ports[k].Rect.bottom) / 2);
        ADD_FAILURE() << "no port " << A(name).c_str();
        return CPoint(-1, -1);
    }
    // Two pages of wiring cases: "Bus", where the wire from the receiver
    // comes down past the output stub of the transmitter below it, and
    // "Lamps", two switches, a gate and two lamps with a long wire from the
    // first switch to the second lamp. Their tabs are named.
    void AddBusAndLampsPages()
    {
        view->AddPage();
        view->SetTabText(0, L"Bus");
        view->SetTabText(1, L"Lamps");
        const int rx = Add(NewGate(L"CanRx"), 100, 100), tx = Add(NewGate(L"CanTx"), 105, 140);
        const int scale = Add(NewGate(L"Scale"), 100, 300);
        AddWire(rx, L"Q", scale, L"A");
        AddWire(scale, L"Q", tx, L"A");
        const int s1 = Add(NewGate(L"Schalter1"), 100, 100, 1), s2 = Add(NewGate(L"Schalter2"), 100, 220, 1);
        const int both = Add(NewGate(L"Und"), 300, 160, 1);
        const int l1 = Add(NewGate(L"Lampe1"), 505, 100, 1), l2 = Add(NewGate(L"Lampe2"), 500, 260, 1);
        AddWire(s1, L"Q", both, L"A");
        AddWire(s2, L"Q", both, L"B");
        AddWire(both, L"Q", l1, L"A");
        AddWire(both, L"Q", l2, L"A");
        AddWire(s1, L"Q", l2, L"B");
    }
    // The page shown as a change of tab shows it: that page's routes reset
    // and rerouted.
    void ShowPage(int page)
    {
        view->m_nCurrentPage = page;
        view->m_Tabs.SetCurSel(page);
        view->ResetPageWireRoutes(page);
        view->Redraw(true);
    }
};

// The runs of a wire as the sheet draws them (page units): from the anchor
// through the route, the last run horizontal.
inline std::vector<std::pair<POINT, POINT>> DrawnRuns(const CProjectFile::WIREDATA& wire)
{
    std::vector<std::pair<POINT, POINT>> runs;
    const int n = wire.RouteCount;
    if (n < 1)
        return runs;
    POINT at = {wire.RouterData[0], wire.RouterData[1]};
    if (at.x < 1 && at.y < 1)
        at = wire.Route[0];
    for (int k = 0; k < n; ++k) {
        POINT p = wire.Route[k];
        if (k == n - 2)
            p.y = wire.Route[n - 1].y;
        runs.push_back({at, p});
        at = p;
    }
    return runs;
}

// What the routed wires of the page shown come too close to: a symbol's body
// they run through, or a port stub of a symbol other than their two ends
// they pass nearer than a free column (10 units). One line per fault.
inline std::vector<std::string> WiresTooClose(CPaneProjectView& view, CProjectSections& project)
{
    std::vector<std::string> faults;
    auto gap = [](LONG a1, LONG a2, LONG b1, LONG b2) {
        return std::max<LONG>(0, std::max(std::min(b1, b2) - std::max(a1, a2), std::min(a1, a2) - std::max(b1, b2)));
    };
    for (INT_PTR w = 0; w < project.wires.GetSize(); ++w) {
        const CProjectFile::WIREDATA& wire = project.wires[w];
        if (!view.IsWireOnPage(wire) || wire.RouteCount == 0)
            continue;
        for (const auto& run : DrawnRuns(wire)) {
            for (INT_PTR i = 0; i < project.symbols.GetSize(); ++i) {
                CSymbolContainer* symbol = project.symbols[i];
                if (!symbol || project.placements[i].BelongsToPage != view.m_nCurrentPage)
                    continue;
                const int id = project.localIds[i];
                std::string where = "wire " + std::to_string(w) + " run (" + std::to_string(run.first.x) + "," +
                                    std::to_string(run.first.y) + ")-(" + std::to_string(run.second.x) + "," +
                                    std::to_string(run.second.y) + ") ";
                const RECT& body = symbol->m_PageExtent;
                const bool across = std::max(run.first.x, run.second.x) > body.left &&
                                    std::min(run.first.x, run.second.x) < body.right &&
                                    std::max(run.first.y, run.second.y) > body.top &&
                                    std::min(run.first.y, run.second.y) < body.bottom;
                if (across)
                    faults.push_back(where + "through the body of " + A(symbol->GetName()));
                if (id == wire.StartSymbolLID || id == wire.EndSymbolLID)
                    continue;
                for (int k = 0; k < symbol->m_PortRects.GetSize(); ++k) {
                    const RECT& stub = symbol->m_PortRects[k].PageRect;
                    const LONG dx = gap(run.first.x, run.second.x, stub.left, stub.right);
                    const LONG dy = gap(run.first.y, run.second.y, stub.top, stub.bottom);
                    if (dx * dx + dy * dy < 100)
                        faults.push_back(where + "at the stub " + A(symbol->GetName()) + "." +
                                         A(symbol->m_PortRects[k].Name));
                }
            }
        }
    }
    return faults;
}

// The pair that the command for page 3 gives after a click at (123, 47) of
// page 1, with pages "Seite 1" to "Seite 3".
inline void ExpectPageReferencePair(CProjectSections& project)
{
    ASSERT_EQ(2, project.symbols.GetSize());
    const wchar_t* names[2] = {L"=> Seite 3", L"Seite 1 =>"};
    const wchar_t* ports[2] = {L"IN", L"OUT"};
    int ids[2] = {1001, 1002}, xs[2] = {120, 195}, pages[2] = {0, 2};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i == 0 ? "IN symbol" : "OUT symbol");
        const CProjectFile::SYMBOLPAGEREF& placement = project.placements[i];
        EXPECT_EQ(ids[i], project.localIds[i]);
        EXPECT_EQ(1001, placement.PageRefId);
        EXPECT_EQ(CString(L"Seite 1 => Seite 3 (ID1001)"), placement.PageRefName);
        EXPECT_EQ(xs[i], placement.X);
        EXPECT_EQ(40, placement.Y);
        EXPECT_EQ(2, placement.PageRef);
        EXPECT_EQ(pages[i], placement.BelongsToPage);
        CSymbolContainer* symbol = project.symbols[i];
        ASSERT_NE(nullptr, symbol);
        EXPECT_EQ(CString(names[i]), symbol->GetName());
        ASSERT_EQ(1, symbol->m_Ports.GetSize());
        EXPECT_EQ(CString(ports[i]), symbol->m_Ports[0].Name);
        EXPECT_EQ(1, symbol->m_Ports[0].Type);
        EXPECT_EQ(i == 0 ? 1 : 2, symbol->m_Ports[0].Kind);
        ASSERT_EQ(5, symbol->m_GfxItems.GetSize());
        EXPECT_EQ(VECTORGRAPH_ITEM::TEXT, symbol->m_GfxItems[0].Type);
        EXPECT_EQ(i == 0 ? VECTORGRAPH_ITEM::PORTI : VECTORGRAPH_ITEM::PORTO, symbol->m_GfxItems[4].Type);
        EXPECT_EQ((DWORD)(i == 0 ? 0x00FFFF : 0xFFFFFF), symbol->m_GfxItems[2].Col2);
        ASSERT_NE(nullptr, project.portFlags[i]);
        ASSERT_EQ(1, project.portFlags[i]->GetSize());
        EXPECT_EQ(CString(ports[i]), project.portFlags[i]->GetAt(0)->Name);
        EXPECT_EQ(i == 0, project.portFlags[i]->GetAt(0)->IsInput);
    }
}

} // namespace sheettest
