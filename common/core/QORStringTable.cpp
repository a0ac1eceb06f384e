/*
 * Holds a table as a list of heap-allocated columns, each with its name and its cell texts, plus
 * one row count for the whole table. AddCol and InsertRow grow the columns together, and the
 * readers and exports index cells up to that count. The exchange text goes out column by column
 * through ExportToString and comes back through ImportFromString, which measures the text before
 * it builds anything. CSV and fixed-width text are written row by row and have no way back in
 * here. The table owns its columns, and Reset frees them.
 */
#include "QORStringTable.h"
#include "CsvField.h"
#include "XFile.h"
#include "StringHelper.h"
#include <string.h>
#include <algorithm>
#include "NoxStringTable.h"

namespace {
// Both marks end an item instead of standing between items: a column "A" with the values 1 and 2
// is written as A, 07, 1, 07, 2, 07, 0B. An empty cell is therefore just one more 07 and is still
// counted on import.
const wchar_t kValueEnd = 0x07;
const wchar_t kColumnEnd = 0x0B;
} // namespace

CQORStringTable::CQORStringTable() : m_nRows(0) {}

CQORStringTable::~CQORStringTable() { Reset(); }

int CQORStringTable::AddCol(CString name)
{
    StringTableCol* col = new StringTableCol;
    col->name = name;
    // A column added late is filled with empty cells up to the current row count, because the
    // exports index its cells without a check.
    for (int r = 0; r < m_nRows; ++r)
        col->values.Add(CString());
    return (int)m_Cols.Add(col);
}

int CQORStringTable::InsertRow()
{
    for (INT_PTR c = 0; c < m_Cols.GetSize(); ++c)
        m_Cols[c]->values.Add(CString());
    return m_nRows++;
}

// A position outside the table is ignored. ImportFromString relies on this for columns longer than
// the first.
void CQORStringTable::SetValue(int col, int row, CString text)
{
    if (col < 0 || col >= GetColCount() || row < 0 || row >= m_nRows)
        return;
    m_Cols[col]->values.SetAt(row, text);
}

CString CQORStringTable::GetValue(int col, int row)
{
    if (col < 0 || col >= GetColCount() || row < 0 || row >= m_nRows)
        return CString();
    return m_Cols[col]->values.GetAt(row);
}

CString CQORStringTable::GetColName(int col)
{
    if (col < 0 || col >= GetColCount())
        return CString();
    return m_Cols[col]->name;
}

void CQORStringTable::SetColname(int col, CString name)
{
    if (col >= 0 && col < GetColCount())
        m_Cols[col]->name = name;
}

void CQORStringTable::Reset()
{
    // The array holds plain pointers, so the columns must be deleted before it is emptied.
    for (INT_PTR c = 0; c < m_Cols.GetSize(); ++c)
        delete m_Cols[c];
    m_Cols.RemoveAll();
    m_nRows = 0;
}

void CQORStringTable::CreateTable(int cols, int rows)
{
    Reset();
    for (int c = 0; c < cols; ++c)
        AddCol(CString());
    for (int r = 0; r < rows; ++r)
        InsertRow();
}

void CQORStringTable::DeleteRow(int row)
{
    if (row < 0 || row >= m_nRows)
        return;
    for (INT_PTR c = 0; c < m_Cols.GetSize(); ++c)
        m_Cols[c]->values.RemoveAt(row);
    --m_nRows;
}

// The copy is a new column owned by the destination. The destination's row count then drops to its
// shortest column, so that each row below the count has a cell in each column: a column of 3 rows
// copied into a table of 5 rows leaves 3 rows.
void CQORStringTable::CopyColumn(int col, CQORStringTable& destination)
{
    if (col >= 0 && col < GetColCount()) {
        StringTableCol* copy = new StringTableCol;
        copy->name = m_Cols[col]->name;
        for (int r = 0; r < m_nRows; ++r)
            copy->values.Add(m_Cols[col]->values.GetAt(r));
        destination.m_Cols.Add(copy);
    }
    int rows = m_nRows;
    for (INT_PTR c = 0; c < destination.m_Cols.GetSize(); ++c)
        if ((int)destination.m_Cols[c]->values.GetSize() < rows)
            rows = (int)destination.m_Cols[c]->values.GetSize();
    destination.m_nRows = rows;
}

CString CQORStringTable::ExportToString()
{
    CString out;
    for (INT_PTR c = 0; c < m_Cols.GetSize(); ++c) {
        out += m_Cols[c]->name;
        out += kValueEnd;
        for (int r = 0; r < m_nRows; ++r) {
            out += m_Cols[c]->values.GetAt(r);
            out += kValueEnd;
        }
        out += kColumnEnd;
    }
    return out;
}

bool CQORStringTable::ImportFromString(CString text)
{
    Reset();
    // One walk over the text with the cuts of GetToken (token and rest both
    // trimmed), without copying the rest at every cut. The first walk only
    // counts the columns and the rows of the first column, so that a text
    // for too big a table is refused before a cell is made.
    const std::wstring& s = text.Std();
    const size_t limit = CNoxStringTable::GetImportCellLimit();
    // The cut of a token: [tb, te) is the token, b the rest's beginning.
    auto cut = [&](const std::wstring& t, size_t& b, size_t& e, wchar_t separator, size_t& tb, size_t& te) {
        size_t at = t.find(separator, b);
        // The search runs over the whole text, so it can hit a separator that belongs to a later
        // column; anything past the range counts as not found.
        if (at == std::wstring::npos || at > e)
            at = e;
        tb = b;
        te = at;
        while (tb < te && iswspace(t[tb]))
            ++tb;
        while (te > tb && iswspace(t[te - 1]))
            --te;
        if (at == e) {
            b = e;
        } else {
            b = at + 1;
            while (b < e && iswspace(t[b]))
                ++b;
            while (e > b && iswspace(t[e - 1]))
                --e;
        }
    };
    // These outlive the first pass: rows is the number of values in the first column, cols the
    // number of blocks.
    size_t cols = 0, rows = 0;
    for (int pass = 0; pass < 2; ++pass) {
        const bool build = pass == 1;
        size_t pos = 0, end = s.size();
        while (pos < end) {
            size_t bb, be;
            // After this cut [bb, be) is one column's block and pos stands at the next one, so the
            // inner cuts can use up the block without disturbing the outer walk.
            cut(s, pos, end, kColumnEnd, bb, be);
            // The block is cut the same way, from its own range.
            size_t b = bb, e = be, tb, te;
            cut(s, b, e, kValueEnd, tb, te);
            if (!build) {
                size_t values = 0;
                for (; b < e; ++values)
                    cut(s, b, e, kValueEnd, tb, te);
                if (cols++ == 0)
                    rows = values;
                continue;
            }
            int col = AddCol(CString(s.substr(tb, te - tb)));
            // Rows come from the first column; later columns fill what exists.
            for (int row = 0; b < e; ++row) {
                cut(s, b, e, kValueEnd, tb, te);
                // While column 0 is read, each value beyond the current count makes a row. A later
                // column with 3 values in a table of 2 rows loses its third, and one with 1 value
                // keeps the empty second cell from AddCol.
                if (col == 0 && row >= m_nRows)
                    InsertRow();
                SetValue(col, row, CString(s.substr(tb, te - tb)));
            }
        }
        // Dividing the limit avoids a product of rows and cols that could overflow. With a limit
        // of 100 and 30 rows, 100 / 30 gives 3, so 3 columns pass and 4 are refused. The test for
        // rows above 0 also guards the division.
        if (!build && rows > 0 && (rows > limit || cols > limit / rows))
            return false;
    }
    return true;
}

CString CQORStringTable::ExportToCsv(char separator)
{
    // The step through unsigned char stops a separator above 0x7F from being sign-extended where
    // char is signed: 0xA7 stays 0x00A7 and does not become 0xFFA7.
    wchar_t sep = (wchar_t)(unsigned char)separator;
    CString out;
    // Row -1 stands for the line of column names, so names and cells share the same quoting.
    for (int r = -1; r < m_nRows; ++r) {
        for (int c = 0; c < GetColCount(); ++c) {
            if (c > 0)
                out += sep;
            const CString& item = r < 0 ? m_Cols[c]->name : m_Cols[c]->values.GetAt(r);
            out += CString(CsvField(item.Std(), sep));
        }
        out += L"\r\n";
    }
    return out;
}

void CQORStringTable::ExportToTextFile(CXFile* file, int width, bool header, bool rowLines)
{
    if (!file)
        return;
    int cols = GetColCount();
    std::vector<int> widths((size_t)cols, width);
    // With a negative width each column takes its longest text, name included, so FitCol has
    // nothing to shorten.
    if (width < 0) {
        for (int c = 0; c < cols; ++c) {
            int w = m_Cols[c]->name.GetLength();
            for (int r = 0; r < m_nRows; ++r)
                if (m_Cols[c]->values.GetAt(r).GetLength() > w)
                    w = m_Cols[c]->values.GetAt(r).GetLength();
            widths[(size_t)c] = w;
        }
    }
    CString rule;
    for (int c = 0; c < cols; ++c)
        rule += CString(L'-', widths[(size_t)c]) + L" ";

    auto cells = [&](int row) {
        CString line;
        for (int c = 0; c < cols; ++c)
            line += FitCol(row < 0 ? m_Cols[c]->name : m_Cols[c]->values.GetAt(row), widths[(size_t)c]) + L" ";
        return line;
    };
    auto put = [&](const CString& line) {
        CString text = line + L"\r\n";
        // The converted buffer belongs to this lambda and is freed after the write. strlen leaves
        // out the closing zero, so the lines follow each other in the file without zero bytes
        // between them.
        char* ansi = CStringHelper::MakeAnsi(text, true, 1252);
        file->Write(ansi, (int)strlen(ansi));
        delete[] ansi;
    };

    // The three positions before row 0 are the upper rule, the names and the lower rule. With a
    // header and no row lines this gives rule, names, rule, then the bare rows.
    for (int pos = -3; pos < m_nRows; ++pos) {
        if (pos == -3 || pos == -1) {
            if (header || rowLines)
                put(rule);
        } else if (pos == -2) {
            if (header)
                put(cells(-1));
            else if (rowLines)
                put(rule);
        } else {
            put(cells(pos));
            if (rowLines)
                put(rule);
        }
    }
}

// Pads with blanks or shortens to the width. At width 10 an 11-character "Temperature" keeps 6
// characters and gets the 4 of "... ", so it becomes "Temper... ".
CString CQORStringTable::FitCol(CString text, int width)
{
    int len = text.GetLength();
    if (len < width)
        return text + CString(L' ', width - len);
    if (len > width)
        return text.Left(width - 4) + L"... ";
    return text;
}

CString CQORStringTable::GetToken(CString& text, wchar_t separator)
{
    CString token;
    int at = text.Find(separator);
    if (at < 0) {
        token = text;
        text.Empty();
    } else {
        token = text.Left(at);
        text = text.Mid(at + 1);
    }
    token.Trim();
    text.Trim();
    return token;
}
