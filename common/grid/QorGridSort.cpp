// CQorGrid: sorting the lines by the text of one row, as text or as
// numbers. The lines get new tops; the stored tables stay as they are.
#include "QorGrid.h"
#include "NoxGrid.h"
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {
// The cell's text lines joined without separator, in the thread's ANSI code
// page; behind the terminator the line index in digits digits.
std::string SortKey(CQorGridCell* cell, int line, int digits)
{
    CString joined;
    CStringArray* text = cell->GetCellText();
    for (INT_PTR i = 0; i < text->GetSize(); ++i)
        joined += text->GetAt(i);
    std::string key;
    const int size = ::WideCharToMultiByte(CP_THREAD_ACP, 0, joined, joined.GetLength(), nullptr, 0, nullptr, nullptr);
    if (size > 0) {
        key.resize((size_t)size);
        ::WideCharToMultiByte(CP_THREAD_ACP, 0, joined, joined.GetLength(), &key[0], size, nullptr, nullptr);
    }
    char index[16];
    snprintf(index, sizeof(index), "%0*d", digits, line);
    key += '\0';
    key += index;
    return key;
}

int LineOfKey(const char* key)
{
    return atoi(key + strlen(key) + 1);
}
} // namespace

void CQorGrid::Sort(int x, bool numeric, bool ascending)
{
    const int n = GetRows();
    const int digits = (int)std::to_string(n).size();
    const int frozen = std::max(0, std::min(m_nFrozenLines, n));
    if (n > frozen && (x < 0 || x >= GetCols()))
        AfxThrowInvalidArgException();

    std::vector<std::string> keys;
    std::vector<bool> chained((size_t)n, false);
    std::map<int, std::vector<int>> groups;
    for (int y = frozen; y < n; ++y) {
        // A line without a cell in the sort row takes no part and keeps its place.
        CQorGridCell* cell = GetStoredCell(x, y);
        if (!cell)
            continue;
        keys.push_back(SortKey(cell, y, digits));
        const int target = cell->GetChainTarget();
        if (target >= 0) {
            chained[(size_t)y] = true;
            groups[target].push_back(y);
        }
    }
    std::vector<const char*> order;
    for (const std::string& key : keys)
        order.push_back(key.c_str());
    if (!order.empty())
        qsort(order.data(), order.size(), sizeof(const char*),
              numeric ? &CNoxGrid::_I_compareNumber : &CNoxGrid::_I_compareText);

    std::vector<int> sorted;
    for (const char* key : order) {
        const int y = LineOfKey(key);
        if (chained[(size_t)y])
            continue;
        sorted.push_back(y);
        auto group = groups.find(y);
        if (group != groups.end())
            sorted.insert(sorted.end(), group->second.begin(), group->second.end());
    }
    if (!ascending)
        std::reverse(sorted.begin(), sorted.end());

    // The sorted lines take the display places the same lines held; every
    // other line (no cell, chained to a line never placed) keeps its place.
    GetYCellOrder(nullptr);
    std::vector<bool> placed((size_t)n, false);
    for (int y : sorted)
        placed[(size_t)y] = true;
    std::vector<int> display;
    for (int q = 0; q < n; ++q)
        display.push_back(MapDisplayLine(q));
    size_t next = 0;
    for (int q = frozen; q < n; ++q)
        if (placed[(size_t)display[(size_t)q]])
            display[(size_t)q] = sorted[next++];
    int top = 0;
    for (int q = 0; q < frozen; ++q)
        top += m_Heights.GetAt(display[(size_t)q]);
    for (int q = frozen; q < n; ++q) {
        const int y = display[(size_t)q];
        for (int r = 0; r < GetCols(); ++r)
            if (CQorGridCell* cell = GetStoredCell(r, y))
                cell->SetCellPosY(top);
        top += m_Heights.GetAt(y);
    }
    GetYCellOrder(nullptr);
    Redraw();
}

void CQorGrid::SetRowSortable(int x, bool sortable)
{
    if (CQorGridCell* cell = GetCellPointer(x, 0)) {
        cell->SetSortable(sortable);
        cell->SetFlag(QGF_CHANGED, true);
    }
}
