// Times the MFC-style grid on many lines: filling, sorting by number and a
// full redraw, at 10,000 and 100,000 lines; sort and redraw should stay well
// under a second at 100,000 lines, and grow about ten times with ten times
// the lines. Also checks that after the sort every line is shown once.
// First (while the process's heap is fresh, as when a user opens a list) a
// grid of 100,000 cells (10 columns of 10,000 lines), each with a text, in
// the standard list look, filled and shown in a window on the screen: from
// the first cell to the painted window, within a second. The memory the
// process took for it is printed beside: on a busy machine, touching fresh
// memory is much of the time.
#include "QorGrid.h"
#include "BenchClock.h"
#include <psapi.h>
#include <stdio.h>
#include <vector>

namespace {

using bench::Now;

void Report(const char* step, int n, double ms) { printf("%-36s %8d %10.2f ms\n", step, n, ms); }

// The process's working set in MB.
double WorkingSetMB()
{
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof(counters);
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters)))
        return 0.0;
    return (double)counters.WorkingSetSize / (1024.0 * 1024.0);
}

// Fills a grid of cols x lines cells in the standard list look and shows it;
// true when it was filled and shown within the limit.
bool FillAndShow(int cols, int lines, double limitMs)
{
    const int cells = cols * lines;
    CWnd parent;
    if (!parent.CreateEx(0, nullptr, L"Liste", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr))
        return false;
    parent.UpdateWindow();
    CQorGrid grid;
    if (!grid.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 780, 560), &parent, 4712))
        return false;
    const double memory = WorkingSetMB();
    const double t0 = Now();
    grid.LockUpdate(true);
    grid.CreateTable(cols, lines);
    Report("list grid: CreateTable", cells, Now() - t0);
    for (int y = 0; y < lines; ++y)
        for (int x = 0; x < cols; ++x) {
            CString text;
            if (y == 0)
                text.Format(L"Spalte %d", x + 1);
            else
                text.Format(L"Zeile %d, %d", y, x + 1);
            grid.SetCellText(x, y, text);
        }
    const double filled = Now();
    grid.ModifyToStandardListGrid();
    grid.LockUpdate(false);
    grid.Redraw();
    // The window painted on the screen: its paint message handled.
    grid.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    const double shown = Now();
    Report("list grid: SetCellText of every cell", cells, filled - t0);
    Report("list grid: list look, Redraw, paint", cells, shown - filled);
    Report("list grid: filled and shown", cells, shown - t0);
    printf("%-36s %8d %7.1f MB\n", "list grid: working set grown by", cells, WorkingSetMB() - memory);
    const bool ok = shown - t0 < limitMs;
    printf("%-36s %8d %10s\n", "filled and shown within 1 s", cells, ok ? "yes" : "NO");
    grid.DestroyWindow();
    parent.DestroyWindow();
    return ok;
}

} // namespace

int main()
{
    printf("%-36s %8s %10s\n", "step", "lines", "time");
    bool ok = FillAndShow(10, 10000, 1000.0);
    for (int n : {10000, 100000}) {
        CWnd parent;
        if (!parent.CreateEx(0, nullptr, L"Gitter", WS_OVERLAPPEDWINDOW, 0, 0, 600, 400, nullptr, nullptr))
            return 2;
        CQorGrid grid;
        if (!grid.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 580, 380), &parent, 4711))
            return 2;
        double t0 = Now();
        grid.LockUpdate(true);
        grid.CreateTable(2, n);
        Report("CQorGrid::CreateTable", n, Now() - t0);
        for (int y = 0; y < n; ++y) {
            CString text;
            // Descending numbers with the German decimal comma.
            text.Format(L"%d,%d", (n - y) / 10, (n - y) % 10);
            grid.SetCellText(0, y, text);
        }
        grid.LockUpdate(false);
        Report("CreateTable and SetCellText", n, Now() - t0);
        grid.SetDecimalChar(L",");

        t0 = Now();
        grid.Redraw();
        const double first = Now() - t0;
        Report("CQorGrid::Redraw", n, first);
        if (n == 100000) {
            printf("%-36s %8d %10s\n", "first redraw within 1 s", n, first < 1000.0 ? "yes" : "NO");
            ok = ok && first < 1000.0;
        }

        t0 = Now();
        grid.Sort(0, true, true);
        Report("CQorGrid::Sort by number (with redraw)", n, Now() - t0);

        t0 = Now();
        grid.Redraw();
        Report("CQorGrid::Redraw after sort", n, Now() - t0);

        CDWordArray order;
        grid.GetYCellOrder(&order);
        std::vector<int> seen((size_t)n, 0);
        bool sorted = order.GetSize() == n;
        for (INT_PTR p = 0; sorted && p < order.GetSize(); ++p) {
            const int y = (int)order.GetAt(p);
            sorted = y >= 0 && y < n && ++seen[(size_t)y] == 1 && y == n - 1 - (int)p;
        }
        printf("%-36s %8d %10s\n", "every line once, in number order", n, sorted ? "yes" : "NO");
        ok = ok && sorted;
        grid.DestroyWindow();
        parent.DestroyWindow();
    }
    return ok ? 0 : 1;
}
