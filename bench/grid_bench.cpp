// Times the MFC-style grid on many lines: filling, sorting by number and a
// full redraw, at 10,000 and 100,000 lines; sort and redraw should stay well
// under a second at 100,000 lines, and grow about ten times with ten times
// the lines. Also checks that after the sort every line is shown once.
#include "QorGrid.h"
#include "BenchClock.h"
#include <stdio.h>
#include <vector>

namespace {

using bench::Now;

void Report(const char* step, int n, double ms) { printf("%-36s %8d %10.2f ms\n", step, n, ms); }

} // namespace

int main()
{
    printf("%-36s %8s %10s\n", "step", "lines", "time");
    bool ok = true;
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
        Report("CQorGrid::Redraw", n, Now() - t0);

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
