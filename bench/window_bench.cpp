// The window benchmark's two halves (bench/window_bench.py runs them):
//
//   window_bench.exe --make FILE n   writes a project of n gates on 100
//                                    pages, wired in rows, as drawn symbols
//                                    are (a body and port stubs)
//   window_bench.exe --load FILE     loads it headless and prints the time
//                                    (the best of three)
//   window_bench.exe --drive FILE K  is the user of the running
//                                    Kelmio_Core.exe: opens FILE from the
//                                    menu, switches pages, zooms to 50 % and
//                                    back ("Ansicht", "Zoom"), drags a gate
//                                    (the last step of the drag timed) and
//                                    undoes it (the toolbar), K
//                                    times each (the open once), with real
//                                    input only, and prints the time from
//                                    each input to the finished picture
//
// The finished picture: the sheet's area is grabbed again and again from the
// input on; once it has changed, the first of two equal pictures in a row is
// the end. KELMIO_ROAD_DIR names the folder for the pictures and steps.txt.
#include "BenchClock.h"
#include "ProjectFile.h"
#include "ProjectSections.h"
#include "StringHelper.h"
#include "SymbolContainer.h"
#include "VectorGraphItem.h"
#include "WindowUserTestUtil.h"
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <algorithm>
#include <string>
#include <vector>

namespace {

using bench::Now;
using namespace winuser;

const int PAGES = 100;
// The toolbar's "Rückgängig" (after new, open, save, print and a separator).
const int TB_UNDO = 5;
const int COLUMNS = 10;
const int GROUP = 10;

// Where gate k of a page stands: ten to a row, 150 units apart, the rows
// 110 units apart.
POINT Place(int k) { return POINT{60 + 150 * (k % COLUMNS), 60 + 110 * (k / COLUMNS)}; }

// A gate as the symbol library draws one: a filled box of 50 x 60 item
// units, inputs A and B on its left, output Q on its right.
CSymbolContainer* NewGate(const CString& name, bool a, bool b, bool q)
{
    auto* symbol = new CSymbolContainer;
    symbol->SetName(name);
    auto add = [symbol](int type, POINT p1, POINT p2, const wchar_t* title, COLORREF fill) {
        VECTORGRAPH_ITEM item;
        item.Type = type;
        item.Col1 = 0;
        item.Col2 = fill;
        item.Titel = title;
        item.Pos1 = p1;
        item.Pos2 = p2;
        symbol->AddGfxItem(false).Assign(item);
    };
    add(VECTORGRAPH_ITEM::S_BOX, {0, 0}, {50, 60}, L"", RGB(255, 255, 200));
    if (a) {
        symbol->AddPort(L"A", CSymbolContainer::PORT_INT, CSymbolContainer::KIND_IN);
        add(VECTORGRAPH_ITEM::PORTI, {-20, 5}, {0, 25}, L"A", 0);
    }
    if (b) {
        symbol->AddPort(L"B", CSymbolContainer::PORT_INT, CSymbolContainer::KIND_IN);
        add(VECTORGRAPH_ITEM::PORTI, {-20, 35}, {0, 55}, L"B", 0);
    }
    if (q) {
        symbol->AddPort(L"Q", CSymbolContainer::PORT_INT, CSymbolContainer::KIND_OUT);
        add(VECTORGRAPH_ITEM::PORTO, {50, 5}, {70, 25}, L"Q", 0);
    }
    symbol->SetBodyCode(q ? L"Q = 0;" : L"");
    return symbol;
}

void Wire(CProjectSections& p, int start, int end, const wchar_t* in)
{
    CProjectFile::WIREDATA w;
    w.StartSymbolLID = start;
    w.OutName = L"Q";
    w.EndSymbolLID = end;
    w.InName = in;
    p.wires.Add(w);
}

// n gates on 100 pages; each row of ten is a source, eight gates taking the
// two before them (the first gate only the source) and a sink.
void Fill(CProjectSections& p, int n)
{
    p.info.Name = L"Fensterbench";
    p.info.Date = COleDateTime(2026, 1, 1, 12, 0, 0);
    for (int page = 0; page < PAGES; ++page)
        p.info.Pages.Add(CStringHelper::Format(L"Seite %d", page + 1));
    const int perPage = (n + PAGES - 1) / PAGES;
    for (int i = 0; i < n; ++i) {
        const int page = i / perPage, k = i % perPage, inGroup = k % GROUP;
        const int lid = i + 1;
        const bool last = inGroup == GROUP - 1 || k == perPage - 1 || i == n - 1;
        CSymbolContainer* s = nullptr;
        // The page's number in the names, so that no two pages look alike.
        if (inGroup == 0) {
            s = NewGate(CStringHelper::Format(L"Quelle S%d", page + 1), false, false, true);
        } else if (last) {
            s = NewGate(CStringHelper::Format(L"Senke S%d", page + 1), true, false, false);
            Wire(p, lid - 1, lid, L"A");
        } else {
            s = NewGate(CStringHelper::Format(L"Gatter%d S%d", inGroup, page + 1), true, true, true);
            Wire(p, lid - 1, lid, L"A");
            if (inGroup >= 2)
                Wire(p, lid - 2, lid, L"B");
        }
        s->SetLocalID(lid);
        CProjectFile::SYMBOLPAGEREF place;
        const POINT at = Place(k);
        place.X = at.x;
        place.Y = at.y;
        place.PageRef = -1;
        place.BelongsToPage = page;
        p.symbols.Add(s);
        p.localIds.Add(lid);
        p.placements.Add(place);
        auto* flags = new CProjectFile::PORTNEGATIONS();
        for (int port = 0; port < s->m_Ports.GetSize(); ++port) {
            auto* flag = new CProjectFile::PORTNEGATION();
            flag->IsInput = s->m_Ports[port].Kind == CSymbolContainer::KIND_IN;
            flag->Name = s->m_Ports[port].Name;
            flags->Add(flag);
        }
        p.portFlags.Add(flags);
    }
}

int Make(const CString& path, int n)
{
    CProjectSections project;
    Fill(project, n);
    ::DeleteFileW(path);
    CProjectFile file;
    if (!file.Open(path, false) || !project.Save(file)) {
        printf("could not write %ls\n", path.GetString());
        return 1;
    }
    file.Close();
    printf("made %ls: %d symbols, %d wires\n", path.GetString(), n, (int)project.wires.GetSize());
    return 0;
}

int Load(const CString& path)
{
    double best = 1e300;
    int symbols = 0;
    for (int run = 0; run < 3; ++run) {
        CProjectSections project;
        const double t0 = Now();
        CProjectFile file;
        if (!file.Open(path, true) || !project.Load(file)) {
            printf("could not load %ls\n", path.GetString());
            return 1;
        }
        file.Close();
        best = std::min(best, Now() - t0);
        symbols = (int)project.symbols.GetSize();
    }
    printf("headless load %d symbols: %.1f ms\n", symbols, best);
    return 0;
}

// ---- the user -------------------------------------------------------------------

void Keys(std::initializer_list<WORD> keys)
{
    for (WORD k : keys) {
        KeyReal(k);
        ::Sleep(60);
    }
}

bool HasInk(const Picture& p)
{
    size_t dark = 0;
    for (COLORREF c : p.pixels)
        if (GetRValue(c) < 60 && GetGValue(c) < 60 && GetBValue(c) < 60)
            ++dark;
    return dark > 200;
}

// Milliseconds from t0 to the finished picture of area: the first of two
// equal pictures in a row once the area differs from before (and ready
// holds); -1 when that does not come within the time.
double Settle(const RECT& area, const Picture& before, double t0, const std::function<bool(const Picture&)>& ready,
              double timeoutMs = 60000)
{
    bool changed = false;
    Picture last;
    double lastAt = 0;
    for (;;) {
        const double at = Now();
        if (at - t0 > timeoutMs)
            return -1;
        Picture now = Grab(area);
        if (!changed) {
            if (now.pixels != before.pixels && (!ready || ready(now))) {
                changed = true;
                last = std::move(now);
                lastAt = at;
            } else
                ::Sleep(2);
            continue;
        }
        if (now.pixels == last.pixels)
            return lastAt - t0;
        last = std::move(now);
        lastAt = at;
    }
}

// Holds until the area shows the same picture twice, 100 ms apart.
Picture Still(const RECT& area)
{
    Picture last = Grab(area);
    for (int i = 0; i < 100; ++i) {
        ::Sleep(100);
        Picture now = Grab(area);
        if (now.pixels == last.pixels)
            return now;
        last = std::move(now);
    }
    return last;
}

RECT TabRect(HWND tabs, DWORD pid, int index)
{
    RemoteBuffer remote(pid, sizeof(RECT));
    RECT r = {0, 0, 0, 0};
    DWORD_PTR ok = 0;
    if (!::SendMessageTimeoutW(tabs, TCM_GETITEMRECT, index, (LPARAM)remote.Address(), SMTO_ABORTIFHUNG, 2000,
                               &ok) ||
        !ok || !remote.Read(&r, sizeof(r)))
        return RECT{0, 0, 0, 0};
    POINT a = {r.left, r.top}, b = {r.right, r.bottom};
    ::ClientToScreen(tabs, &a);
    ::ClientToScreen(tabs, &b);
    return RECT{a.x, a.y, b.x, b.y};
}

struct Row
{
    std::string action;
    std::vector<double> ms;
};

void Print(const std::vector<Row>& rows)
{
    for (const Row& row : rows) {
        printf("action %s:", row.action.c_str());
        for (double t : row.ms)
            printf(" %.1f", t);
        printf("\n");
    }
    fflush(stdout);
}

int Drive(const CString& path, int repeat)
{
    ProgramUser user;
    if (!user.FindMain()) {
        printf("no main window\n");
        return 1;
    }
    WaitFor([&] { return !ListBoxLines(user.Output()).empty(); }, 20000);
    ::Sleep(500);
    const RECT mainRect = RectOf(user.main);
    ClickAt(POINT{mainRect.left + 60, mainRect.top + 60});
    WaitFor([&] { return ::GetForegroundWindow() == user.main; }, 5000);
    std::vector<Row> rows;

    // ---- open: "Datei", "Öffnen...", the file's name and Enter ----------------------
    CString stem = path.Mid(path.ReverseFind(L'\\') + 1);
    stem = stem.Left(stem.ReverseFind(L'.'));
    KeyStateReal(VK_MENU, true);
    KeyReal('D');
    KeyStateReal(VK_MENU, false);
    ::Sleep(300);
    KeyReal('F');
    HWND dialog = user.WaitDialog([](HWND w) { return ClassOf(w) == L"#32770" && ::GetWindow(w, GW_OWNER); }, 20000);
    if (!dialog) {
        user.log.Line("open", L"no file dialog from the menu");
        printf("no file dialog from the menu\n");
        return 1;
    }
    WaitForNameField(dialog);
    TypeReal((LPCWSTR)path);
    ::Sleep(300);
    // The whole client area of the main window: the sheet's place is known
    // only once the project window stands.
    RECT client = mainRect;
    Picture before = Grab(client);
    double t0 = Now();
    KeyReal(VK_RETURN);
    // The wait cursor of the open is the case MainRoad.Window_waitCursor's:
    // a cursor handle of another process never equals one of ours.
    auto opened = [&](const Picture&) {
        if (TextOf(user.main).find((LPCWSTR)stem) == std::wstring::npos)
            return false;
        const RECT sheet = user.Sheet();
        return sheet.right - sheet.left > 200 && HasInk(Grab(sheet));
    };
    double open = Settle(client, before, t0, opened, 120000);
    rows.push_back({"open", {open}});
    const RECT sheet = user.Sheet();
    SaveScreenBmp(user.Artefact("opened.bmp").c_str(), mainRect);
    if (open < 0) {
        Print(rows);
        return 1;
    }

    auto settle = [&](const char* name, const Picture& before, double t0,
                      const std::function<bool(const Picture&)>& ready = nullptr) {
        double ms = Settle(sheet, before, t0, ready, 20000);
        for (Row& r : rows)
            if (r.action == name) {
                r.ms.push_back(ms);
                return ms;
            }
        rows.push_back({name, {ms}});
        return ms;
    };

    // ---- page switches: pages 2, 3, ... each shown for the first time --------------
    HWND tabs = FindChild(user.main, kPageTabsId, L"SysTabControl32");
    for (int k = 1; k <= repeat && tabs; ++k) {
        RECT tab = TabRect(tabs, user.pid, k);
        if (tab.right <= tab.left)
            break;
        Picture shown = Still(sheet);
        const POINT at = Centre(tab);
        MoveMouseTo(at.x, at.y);
        ::Sleep(30);
        const double t = Now();
        Button(MOUSEEVENTF_LEFTDOWN);
        Button(MOUSEEVENTF_LEFTUP);
        settle("page switch", shown, t);
    }
    SaveScreenBmp(user.Artefact("page.bmp").c_str(), mainRect);

    // ---- zoom 50 % and back to 100 %, from "Ansicht", "Zoom" -------------------------
    for (int k = 0; k < repeat; ++k) {
        for (int down : {0, 2}) {
            // The menu gone and the sheet at the old zoom again is no end:
            // the picture must be another one than before the menu.
            const Picture shown = Still(sheet);
            auto zoomed = [&](const Picture& now) { return now.pixels != shown.pixels; };
            KeyStateReal(VK_MENU, true);
            KeyReal('A');
            KeyStateReal(VK_MENU, false);
            ::Sleep(200);
            KeyReal(VK_RIGHT);
            ::Sleep(200);
            for (int d = 0; d < down; ++d)
                Keys({VK_DOWN});
            // The picture with the menu open.
            Picture menu = Still(sheet);
            if (k == 0)
                SaveScreenBmp(user.Artefact(down ? "menu100.bmp" : "menu50.bmp").c_str(), mainRect);
            const double t = Now();
            KeyReal(VK_RETURN);
            settle(down ? "zoom 100 %" : "zoom 50 %", menu, t, zoomed);
            if (k == 0 && !down)
                SaveScreenBmp(user.Artefact("zoom50.bmp").c_str(), mainRect);
        }
    }

    // ---- drag a gate down by 50 units, then undo it ----------------------------------
    const POINT gate = Place(3);
    const POINT from = {sheet.left + gate.x + 15, sheet.top + gate.y + 18};
    for (int k = 0; k < repeat; ++k) {
        Still(sheet);
        MoveMouseTo(from.x, from.y);
        ::Sleep(50);
        Button(MOUSEEVENTF_LEFTDOWN);
        ::Sleep(50);
        for (int i = 1; i <= 6; ++i) {
            MoveMouseTo(from.x, from.y + 5 * i);
            ::Sleep(30);
        }
        // Timed: the last step of the drag, 20 units further, until the
        // sheet shows the gate there with its wires.
        Picture dragged = Still(sheet);
        const double t = Now();
        MoveMouseTo(from.x, from.y + 50);
        settle("drag", dragged, t);
        Button(MOUSEEVENTF_LEFTUP);
        user.WaitNoCapture();
        Still(sheet);
        if (k == 0)
            SaveScreenBmp(user.Artefact("dragged.bmp").c_str(), mainRect);
        // "Rückgängig" in the toolbar.
        const POINT undo = user.ToolbarCellCentre(TB_UNDO);
        MoveMouseTo(undo.x, undo.y);
        Picture moved = Still(sheet);
        const double t2 = Now();
        Button(MOUSEEVENTF_LEFTDOWN);
        Button(MOUSEEVENTF_LEFTUP);
        settle("undo", moved, t2);
    }
    SaveScreenBmp(user.Artefact("undone.bmp").c_str(), mainRect);
    Print(rows);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 4 && strcmp(argv[1], "--make") == 0)
        return Make(CString(argv[2]), atoi(argv[3]));
    if (argc >= 3 && strcmp(argv[1], "--load") == 0)
        return Load(CString(argv[2]));
    if (argc >= 3 && strcmp(argv[1], "--drive") == 0)
        return Drive(CString(argv[2]), argc >= 4 ? std::max(1, atoi(argv[3])) : 5);
    printf("usage: window_bench.exe --make FILE n | --load FILE | --drive FILE [K]\n");
    return 2;
}
