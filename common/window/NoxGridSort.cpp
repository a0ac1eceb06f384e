// Sorting the grid's rows by one column (text, number or date keys) and
// printing the grid in pages.
#include "NoxGrid.h"
#include "NoxTime.h"
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <algorithm>
#include <string>
#include <vector>

// ---- Sort methods ------------------------------------------------------------------------------

void CNoxGrid::SetColSortMethod_Alpha(int col)
{
    if (col >= 0 && col < m_Cols.GetSize())
        m_Cols[col]->m_SortMethod = CNoxString("[A]");
}

void CNoxGrid::SetColSortMethod_Number(int col)
{
    if (col >= 0 && col < m_Cols.GetSize())
        m_Cols[col]->m_SortMethod = CNoxString("[N]");
}

void CNoxGrid::SetColSortMethod_Date(int col, CNoxString format)
{
    if (col >= 0 && col < m_Cols.GetSize())
        m_Cols[col]->m_SortMethod = CNoxString("[D]") + format;
}

CNoxString CNoxGrid::GetColSortMethod(int col)
{
    return (col >= 0 && col < m_Cols.GetSize()) ? m_Cols[col]->m_SortMethod : CNoxString();
}

bool CNoxGrid::GetColSortedAscending(int col)
{
    return (col >= 0 && col < m_Cols.GetSize()) ? m_Cols[col]->m_bSortAscending : true;
}

bool CNoxGrid::_I_IsSortCell(CNoxPoint pos)
{
    if (pos.x < 0 || pos.y < 0 || pos.x >= m_ColOrder.GetSize() || pos.y >= m_RowOrder.GetSize())
        return false;
    if (m_RowOrder[pos.y] != 0)
        return false;
    int col = m_ColOrder[pos.x];
    return col < m_Cols.GetSize() && !m_Cols[col]->m_SortMethod.IsEmpty();
}

// ---- Sorting -------------------------------------------------------------------------------------

void CNoxGrid::SortCol(int col, bool ascending)
{
    if (col < 0 || col >= m_Cols.GetSize())
        return;
    CNoxGridCol* column = m_Cols[col];
    column->m_bSortAscending = ascending;
    const std::string method = column->m_SortMethod.c_str();
    if (method.empty())
        return;
    size_t open = method.find('['), close = method.rfind(']');
    std::string kind = (open != std::string::npos && close != std::string::npos && close > open)
                           ? method.substr(open + 1, close - open - 1)
                           : std::string();
    CNoxString format(close != std::string::npos ? method.substr(close + 1).c_str() : "");
    const int first = m_Frozen.cy, rows = m_GridSize.cy;
    if (first >= rows) {
        Redraw();
        return;
    }
    const int count = rows - first;
    // One key per row: the text the comparator sees, ended by a zero, then
    // "\a" and the storage row. The comparators compare only the part
    // before the zero: a locale's collation ignores control characters, so
    // a row index after the bell would run into the text under it.
    std::vector<std::string> keys;
    keys.reserve(count);
    char buffer[64];
    // Number keys: a single thousands group ("5.944") counts as one when the
    // column's numbers all group; the key is the value in the C form.
    bool columnGroups = false;
    if (kind == "N") {
        bool otherwise = false;
        for (int r = first; r < rows && !otherwise; ++r) {
            const int use = _I_GroupUse(column->m_Cells[r]->GetText().c_str(), 0);
            columnGroups = columnGroups || use > 0;
            otherwise = use < 0;
        }
        columnGroups = columnGroups && !otherwise;
    }
    for (int r = first; r < rows; ++r) {
        CNoxString text = column->m_Cells[r]->GetText();
        std::string sortText;
        if (kind == "N") {
            snprintf(buffer, sizeof(buffer), "%.17g", _I_ReadNumber(text.c_str(), 0, columnGroups));
            for (char* c = buffer; *c; ++c)
                if (*c == ',')
                    *c = '.';
            sortText = buffer;
        } else if (kind == "D") {
            // Text order is date order: the seconds as a fixed-width
            // unsigned number (the sign bit flipped, so that dates before
            // 1970 come first). A text that is no date under the format
            // counts as the earliest date of all, 0.
            CNoxTime time;
            unsigned long long seconds = 0;
            if (time.FromString(text, format))
                seconds = (unsigned long long)time.GetUnixTime() ^ 0x8000000000000000ULL;
            snprintf(buffer, sizeof(buffer), "%020llu", seconds);
            sortText = buffer;
        } else
            sortText = text.c_str();
        snprintf(buffer, sizeof(buffer), "\a%d", r);
        keys.push_back(sortText + std::string(1, '\0') + buffer);
    }
    // The keys in the order the rows are shown now; equal keys keep that
    // order in either direction.
    std::vector<const char*> order;
    order.reserve(count);
    // Each row once: the rows shown below the frozen ones in their order,
    // then those shown nowhere there (one pass, not a search per row).
    std::vector<char> taken((size_t)count, 0);
    for (int i = first; i < rows && i < m_RowOrder.GetSize(); ++i) {
        int r = m_RowOrder[i];
        if (r >= first && r < rows && !taken[(size_t)(r - first)]) {
            taken[(size_t)(r - first)] = 1;
            order.push_back(keys[r - first].c_str());
        }
    }
    for (int r = first; r < rows; ++r)
        if (!taken[(size_t)(r - first)])
            order.push_back(keys[r - first].c_str());
    int (*compare)(const void*, const void*) =
        kind == "N" ? &CNoxGrid::_I_compareNumber : (kind == "D" ? &CNoxGrid::_I_compareDate : &CNoxGrid::_I_compareText);
    std::stable_sort(order.begin(), order.end(), [compare, ascending](const char* a, const char* b) {
        return ascending ? compare(&a, &b) < 0 : compare(&b, &a) < 0;
    });
    if (m_RowOrder.GetSize() > 0)
        m_RowOrder[0] = 0;
    for (int i = first; i < rows && i < m_RowOrder.GetSize() && i - first < (int)order.size(); ++i) {
        const char* key = order[i - first];
        const char* row = key + strlen(key) + 1; // "\a" and the storage row
        m_RowOrder[i] = atoi(row + 1);
    }
    Redraw();
}

// ---- Printing ------------------------------------------------------------------------------------

HFONT CNoxGrid::_I_PrintFont(HFONT font)
{
    if (!m_bPrinting)
        return font;
    if (m_hPrintFont)
        ::DeleteObject(m_hPrintFont);
    m_hPrintFont = nullptr;
    LOGFONTW lf = {};
    if (!font || !::GetObjectW(font, sizeof(lf), &lf))
        return font;
    lf.lfHeight = (LONG)(lf.lfHeight * m_dPrintScale);
    lf.lfWidth = (LONG)(lf.lfWidth * m_dPrintScale);
    m_hPrintFont = ::CreateFontIndirectW(&lf);
    return m_hPrintFont ? m_hPrintFont : font;
}

void CNoxGrid::_I_CellClip(CNoxCanvas* canvas, CNoxRect r)
{
    if (!m_bPrinting || !m_hPrintClip) {
        canvas->Clip(r);
        return;
    }
    POINT origin = {0, 0};
    ::GetViewportOrgEx(canvas->GetDC(), &origin);
    HRGN region = ::CreateRectRgn(r.left + origin.x, r.top + origin.y, r.right + origin.x, r.bottom + origin.y);
    ::CombineRgn(region, region, m_hPrintClip, RGN_AND);
    ::SelectClipRgn(canvas->GetDC(), region);
    ::DeleteObject(region);
}

void CNoxGrid::_I_CellUnclip(CNoxCanvas* canvas)
{
    if (!m_bPrinting || !m_hPrintClip) {
        canvas->Clip();
        return;
    }
    ::SelectClipRgn(canvas->GetDC(), m_hPrintClip);
}

namespace {
// Where the pages start: the first scrollable index, then every index
// whose extent no longer fits beside the frozen part on the page so far.
std::vector<int> PageStarts(int frozen, int count, int room, const std::vector<int>& extents)
{
    std::vector<int> starts;
    int sum = 0;
    for (int i = frozen; i < count; ++i) {
        int e = extents[i];
        if (starts.empty()) {
            starts.push_back(i);
            sum = e;
            continue;
        }
        sum += e;
        if (sum > room) {
            starts.push_back(i);
            sum = e;
        }
    }
    if (starts.empty())
        starts.push_back(frozen < count ? frozen : count);
    starts.push_back(count);
    return starts;
}
} // namespace

bool CNoxGrid::Print(PRINTINFO_GRID& info)
{
    if (m_GridSize.cx < 1 || m_GridSize.cy < 1)
        return false;
    const bool pdf = !info.job.outputFile.IsEmpty();
    if (!pdf && info.printerName.IsEmpty())
        return false;
    CNoxPrint print;
    bool prepared = pdf ? print.PreparePrintPdf(info.job, CNoxString()) : print.PreparePrint(info.printerName, info.job);
    if (!prepared) {
        print.Close();
        return false;
    }
    CNoxRect page = print.GetPrintRect();
    CNoxRect area = page;
    if (info.left != info.right || info.top != info.bottom)
        area = CNoxRect((int)(page.Width() * info.left / 100.0), (int)(page.Height() * info.top / 100.0),
                        (int)(page.Width() * info.right / 100.0), (int)(page.Height() * info.bottom / 100.0));
    _I_CalcExtents();
    double scale = info.scale;
    if (scale <= 0.0) {
        int client = m_hWnd ? GetClientRect(false).Width() : 0;
        if (client <= 0)
            client = m_TotalExtent.cx > 0 ? m_TotalExtent.cx : 1;
        scale = (double)area.Width() / client;
        info.scale = scale;
    }
    const int cols = m_ColOrder.GetSize(), rows = m_RowOrder.GetSize();
    const int fc = m_Frozen.cx < cols ? m_Frozen.cx : cols, fr = m_Frozen.cy < rows ? m_Frozen.cy : rows;
    std::vector<int> widths(cols), heights(rows);
    for (int i = 0; i < cols; ++i)
        widths[i] = (int)(GetWidth(_I_ColAt(i)) * scale);
    for (int i = 0; i < rows; ++i)
        heights[i] = (int)(GetHeight(_I_RowAt(i)) * scale);
    std::vector<int> across = PageStarts(fc, cols, area.Width() - (int)(m_FrozenExtent.cx * scale), widths);
    std::vector<int> down = PageStarts(fr, rows, area.Height() - (int)(m_FrozenExtent.cy * scale), heights);
    const int pagesAcross = (int)across.size() - 1, pagesDown = (int)down.size() - 1;
    const int pages = pagesAcross * pagesDown;

    m_dPrintScale = scale;
    m_bPrinting = true;
    CNoxCanvas* canvas = print.GetPrintCanvas();
    HDC dc = canvas->GetDC();
    bool started = false;
    for (int n = 1; n <= pages; ++n) {
        int a = (n - 1) % pagesAcross, d = (n - 1) / pagesAcross;
        if (!print.BeginPage())
            continue;
        started = true;
        canvas->FillRect(page, 0xFFFFFF);
        m_hPrintClip = ::CreateRectRgn(area.left, area.top, area.right, area.bottom);
        ::SelectClipRgn(dc, m_hPrintClip);
        CNoxRect range(across[a], down[d], across[a + 1], down[d + 1]);
        _I_PrintPage(canvas, area, range);
        ::SelectClipRgn(dc, nullptr);
        ::DeleteObject(m_hPrintClip);
        m_hPrintClip = nullptr;
        EventHandler_PrintPage(n, pages, canvas, CNoxSize(page.Width(), page.Height()), area, range);
        print.EndPage();
    }
    if (started)
        print.EndJob();
    print.Close();
    m_bPrinting = false;
    if (m_hPrintFont)
        ::DeleteObject(m_hPrintFont);
    m_hPrintFont = nullptr;
    return true;
}

// One page: the frozen columns and rows, then the page's range. Each cell
// is drawn straight onto the page at its place (the viewport origin moved
// there), so that the printer gets texts as texts; the layout starts at
// the printable area's top left.
void CNoxGrid::_I_PrintPage(CNoxCanvas* canvas, CNoxRect area, CNoxRect range)
{
    const int fc = m_Frozen.cx < m_ColOrder.GetSize() ? m_Frozen.cx : m_ColOrder.GetSize();
    const int fr = m_Frozen.cy < m_RowOrder.GetSize() ? m_Frozen.cy : m_RowOrder.GetSize();
    std::vector<int> cols, rows;
    for (int i = 0; i < fc; ++i)
        cols.push_back(i);
    for (int i = range.left; i < range.right; ++i)
        cols.push_back(i);
    for (int i = 0; i < fr; ++i)
        rows.push_back(i);
    for (int i = range.top; i < range.bottom; ++i)
        rows.push_back(i);
    HDC dc = canvas->GetDC();
    const double s = m_dPrintScale;
    int x = 0;
    for (int c : cols) {
        int sc = _I_ColAt(c);
        int y = 0;
        for (int r : rows) {
            int sr = _I_RowAt(r);
            CNoxSize size = GetCellSize(sc, sr);
            size.Set((int)(size.cx * s), (int)(size.cy * s));
            if (size.cx > 0 && size.cy > 0) {
                POINT old;
                ::SetViewportOrgEx(dc, area.left + x, area.top + y, &old);
                _I_DrawCell(canvas, size, GetCell(sc, sr), CNoxPoint(c, r));
                ::SetViewportOrgEx(dc, old.x, old.y, nullptr);
            }
            y += (int)(GetHeight(sr) * s);
        }
        x += (int)(GetWidth(sc) * s);
    }
}
