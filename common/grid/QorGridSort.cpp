// CQorGrid: sorting the lines by the text of one row, as text, as numbers
// or as dates; the auto-sort title cells with their method and icon, and
// the sort of a range of lines. The lines get new tops; the stored tables
// stay as they are.
#include "QorGrid.h"
#include "DateTimeConverter.h"
#include "NoxGrid.h"
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {
// The title cell attribute that names the sort method of its row.
const wchar_t* const kSortMethodKey = L"__|AUTOSORT|__";
const wchar_t* const kMethodAlpha = L"Alpha";
const wchar_t* const kMethodNumber = L"Number";
const wchar_t* const kMethodDate = L"Date";

// The cell's text lines joined without separator.
CString JoinedText(CQorGridCell* cell)
{
    CString joined;
    CStringArray* text = cell->GetCellText();
    for (INT_PTR i = 0; i < text->GetSize(); ++i)
        joined += text->GetAt(i);
    return joined;
}

// In the thread's ANSI code page, which the comparators' collation reads.
std::string Ansi(const CString& text)
{
    std::string out;
    const int size = ::WideCharToMultiByte(CP_THREAD_ACP, 0, text, text.GetLength(), nullptr, 0, nullptr, nullptr);
    if (size > 0) {
        out.resize((size_t)size);
        ::WideCharToMultiByte(CP_THREAD_ACP, 0, text, text.GetLength(), &out[0], size, nullptr, nullptr);
    }
    return out;
}

// A key text; behind the terminator the line index in digits digits, which
// the comparators do not see.
std::string SortKey(const CString& text, int line, int digits)
{
    std::string key = Ansi(text);
    char index[16];
    snprintf(index, sizeof(index), "%0*d", digits, line);
    key += '\0';
    key += index;
    return key;
}

// The grid's decimal character as the number reader takes it (0: the
// user's locale's).
char DecimalOf(const CString& decimal)
{
    const std::string separator = decimal.IsEmpty() ? std::string() : Ansi(decimal.Left(1));
    return separator.size() == 1 ? separator[0] : 0;
}

// A number key in the comparators' plain form ("." as the separator), read
// with the grid's decimal character; "1,5" in a German grid is one and a half.
CString NumberText(const CString& text, const CString& decimal, bool columnGroups)
{
    const double value = CNoxGrid::_I_ReadNumber(Ansi(text).c_str(), DecimalOf(decimal), columnGroups);
    char number[40];
    snprintf(number, sizeof(number), "%.17g", value);
    for (char* c = number; *c; ++c)
        if (*c == ',')
            *c = '.';
    return CString(number);
}

// Whether the numbers of the texts all group: one in thousands groups
// ("5.944") and none with the group separator elsewhere ("1.5").
bool AllGroup(const std::vector<std::string>& texts, char decimal)
{
    bool grouped = false;
    for (const std::string& text : texts) {
        const int use = CNoxGrid::_I_GroupUse(text.c_str(), decimal);
        if (use < 0)
            return false;
        grouped = grouped || use > 0;
    }
    return grouped;
}

int LineOfKey(const char* key)
{
    return atoi(key + strlen(key) + 1);
}
} // namespace

void CQorGrid::Sort(int x, bool numeric, bool ascending)
{
    I_SortLines(x, numeric ? I_SORTKEY_NUMBER : I_SORTKEY_TEXT, ascending);
}

void CQorGrid::DateSort(int x, bool ascending)
{
    if (m_strDateSortFormat.IsEmpty())
        return;
    I_SortLines(x, I_SORTKEY_DATE, ascending);
}

void CQorGrid::I_SortLines(int x, EnSortKey kind, bool ascending)
{
    CDateTimeConverter dates;
    dates.SetFormat(m_strDateSortFormat);
    const int n = GetRows();
    const int digits = (int)std::to_string(n).size();
    const int frozen = std::max(0, std::min(m_nFrozenLines, n));
    if (n > frozen && (x < 0 || x >= GetCols()))
        AfxThrowInvalidArgException();

    std::vector<std::string> keys;
    // Numbers are read once per line and sorted as numbers, in the order of
    // the number comparator; a line's place among equal numbers is kept.
    std::vector<std::pair<double, int>> numbers;
    const char decimal = DecimalOf(m_strDecimal);
    std::vector<bool> chained((size_t)n, false);
    std::map<int, std::vector<int>> groups;
    // Number texts first, for the column's use of the group separator.
    std::vector<std::string> numberTexts;
    std::vector<int> numberLines;
    for (int y = frozen; y < n; ++y) {
        // A line without a cell in the sort row takes no part and keeps its place.
        CQorGridCell* cell = GetStoredCell(x, y);
        if (!cell)
            continue;
        // Dates as "YYYY.MM.DD-hh:mm:ss": their text order is date order.
        const CString text = JoinedText(cell);
        if (kind == I_SORTKEY_NUMBER) {
            numberTexts.push_back(Ansi(text));
            numberLines.push_back(y);
        } else
            keys.push_back(SortKey(kind == I_SORTKEY_DATE ? dates.ConvertToReverse(text) : text, y, digits));
        const int target = cell->GetChainTarget();
        if (target >= 0) {
            chained[(size_t)y] = true;
            groups[target].push_back(y);
        }
    }
    const bool columnGroups = kind == I_SORTKEY_NUMBER && AllGroup(numberTexts, decimal);
    for (size_t i = 0; i < numberTexts.size(); ++i)
        numbers.emplace_back(CNoxGrid::_I_ReadNumber(numberTexts[i].c_str(), decimal, columnGroups), numberLines[i]);
    std::vector<int> lines;
    if (kind == I_SORTKEY_NUMBER) {
        std::stable_sort(numbers.begin(), numbers.end(),
                         [](const std::pair<double, int>& a, const std::pair<double, int>& b) { return a.first < b.first; });
        for (const auto& number : numbers)
            lines.push_back(number.second);
    } else {
        std::vector<const char*> order;
        for (const std::string& key : keys)
            order.push_back(key.c_str());
        if (!order.empty())
            qsort(order.data(), order.size(), sizeof(const char*), &CNoxGrid::_I_compareText);
        for (const char* key : order)
            lines.push_back(LineOfKey(key));
    }

    std::vector<int> sorted;
    for (const int y : lines) {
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

// ---- auto-sort titles, method and icon --------------------------------------------

void CQorGrid::SetAutoSortRows(bool on)
{
    m_bAutoSortRows = on;
    for (int x = 0; x < GetCols(); ++x) {
        CQorGridCell* title = GetCellPointer(x, 0);
        if (!title)
            continue;
        title->SetSortable(on);
        title->SetFlag(QGF_CHANGED, true);
        if (title->GetSortable()) {
            title->SetSortMode(0);
            title->DrawCellQuick();
        }
        // Whatever method the row held: callers set others afterwards.
        title->SetAttrib(kSortMethodKey, kMethodAlpha);
    }
    m_nSortDirection = 1;
    m_nLastSortedRow = -1;
}

void CQorGrid::SetSortMethod(int x, int method)
{
    CQorGridCell* title = GetCellPointer(x, 0);
    if (!title)
        return;
    title->SetAttrib(kSortMethodKey, method == 1 ? kMethodNumber : method == 2 ? kMethodDate : kMethodAlpha);
}

int CQorGrid::GetSortMethod(int x)
{
    CQorGridCell* title = GetCellPointer(x, 0);
    if (!title)
        return -1;
    // Exact words only: "number" is no method.
    const CString method = title->GetAttrib(kSortMethodKey);
    if (method == kMethodNumber)
        return 1;
    if (method == kMethodAlpha)
        return 0;
    if (method == kMethodDate)
        return 2;
    return -1;
}

void CQorGrid::SetSortIcon(int x, int value)
{
    CQorGridCell* title = GetCellPointer(x, 0);
    if (!title)
        return;
    // The cell takes it only with the sortable bit and exchanges 1 and 2.
    title->SetSortMode(value);
    title->DrawCellQuick();
}

int CQorGrid::GetSortIcon(int x)
{
    CQorGridCell* title = GetCellPointer(x, 0);
    return title ? title->GetSortMode() : 0;
}

void CQorGrid::EraseSortIcons()
{
    for (int x = 0; x < GetCols(); ++x) {
        CQorGridCell* title = GetCellPointer(x, 0);
        if (!title || title->GetSortMode() == 0)
            continue;
        title->SetSortMode(0);
        title->DrawCellQuick();
    }
}

void CQorGrid::AutoSort(int x, bool explicitDirection, bool ascending)
{
    if (explicitDirection) {
        m_nSortDirection = ascending ? 1 : 2;
    } else {
        // The same title again turns round; another title keeps the
        // direction and takes the icon over.
        if (x == m_nLastSortedRow)
            m_nSortDirection = m_nSortDirection == 1 ? 2 : 1;
        if (m_nLastSortedRow >= 0 && m_nLastSortedRow < GetCols())
            if (CQorGridCell* last = GetCellPointer(m_nLastSortedRow, 0)) {
                last->SetSortMode(0);
                last->DrawCellQuick();
            }
        m_nLastSortedRow = x;
    }
    SetSortIcon(x, m_nSortDirection);

    CString method;
    if (CQorGridCell* title = GetCellPointer(x, 0)) {
        method = title->GetAttrib(kSortMethodKey);
        if (method.IsEmpty()) {
            method = kMethodAlpha;
            title->SetAttrib(kSortMethodKey, method);
        }
    }
    if (method == kMethodDate)
        DateSort(x, m_nSortDirection == 1);
    else
        Sort(x, method == kMethodNumber, m_nSortDirection == 1);
}

// ---- a range of lines ---------------------------------------------------------------

void CQorGrid::RangeSort(int x, int y1, int y2, int method, bool ascending, bool displayPositions)
{
    if (y1 > y2)
        std::swap(y1, y2);
    if (x < 0 || x >= GetCols() || y1 < 0 || y2 >= GetRows())
        return;
    if (method == 2 && m_strDateSortFormat.IsEmpty())
        return;
    if (displayPositions)
        GetYCellOrder(nullptr);
    std::vector<int> lines;
    for (int y = y1; y <= y2; ++y)
        lines.push_back(displayPositions ? MapDisplayLine(y) : y);

    std::vector<int> sorted;
    if (method == 2) {
        // Kept in descending order of the plain characters; a key goes before
        // the first smaller one, so equal dates stay in range order.
        CDateTimeConverter dates;
        dates.SetFormat(m_strDateSortFormat);
        std::vector<std::pair<std::string, int>> list;
        for (int y : lines) {
            CString first;
            if (CQorGridCell* cell = GetStoredCell(x, y))
                if (cell->GetCellText()->GetSize() > 0)
                    first = cell->GetCellText()->GetAt(0);
            std::pair<std::string, int> key(Ansi(dates.ConvertToReverse(first)), y);
            auto at = std::find_if(list.begin(), list.end(), [&key](const std::pair<std::string, int>& k) {
                return strcmp(k.first.c_str(), key.first.c_str()) < 0;
            });
            list.insert(at, key);
        }
        for (auto& key : list)
            sorted.push_back(key.second);
        if (ascending)
            std::reverse(sorted.begin(), sorted.end());
    } else {
        const int digits = (int)std::to_string(GetRows()).size();
        std::vector<CString> texts;
        std::vector<std::string> numberTexts;
        for (int y : lines) {
            CQorGridCell* cell = GetStoredCell(x, y);
            texts.push_back(cell ? JoinedText(cell) : CString());
            if (method == 1)
                numberTexts.push_back(Ansi(texts.back()));
        }
        const bool columnGroups = method == 1 && AllGroup(numberTexts, DecimalOf(m_strDecimal));
        std::vector<std::string> keys;
        for (size_t i = 0; i < lines.size(); ++i)
            keys.push_back(SortKey(method == 1 ? NumberText(texts[i], m_strDecimal, columnGroups) : texts[i], lines[i],
                                   digits));
        std::vector<const char*> order;
        for (const std::string& key : keys)
            order.push_back(key.c_str());
        qsort(order.data(), order.size(), sizeof(const char*),
              method == 1 ? &CNoxGrid::_I_compareNumber : &CNoxGrid::_I_compareText);
        for (const char* key : order)
            sorted.push_back(LineOfKey(key));
        if (!ascending)
            std::reverse(sorted.begin(), sorted.end());
    }

    // Each line to its display place in turn; the exchange refuses frozen
    // lines, so these never move.
    for (size_t i = 0; i < sorted.size(); ++i) {
        GetYCellOrder(nullptr);
        const int shown = MapDisplayLine(y1 + (int)i);
        if (shown != sorted[i])
            SwapLine(sorted[i], shown);
    }
    Update();
}
