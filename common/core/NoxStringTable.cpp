/*
 * Keeps a table as an array of column objects that the table owns, each with a name and its cells,
 * plus a row count shared by all columns. Rows can exist only where there is a column, so growing,
 * creating and importing add columns first. Import and export use a text with one end byte for
 * values and one for columns; import reads it in two walks, the first to measure and the second to
 * build through AddCol, InsertRow and SetValue.
 */
#include "NoxStringTable.h"
#include "CsvField.h"
#include <string>
#include <algorithm>
#include <atomic>

namespace {
// Neither byte is escaped on export, so names and values must not contain them if the text is to
// read back the same.
const char kValueEnd = 0x07;
const char kColumnEnd = 0x0B;
} // namespace

CNoxStringTable::CNoxStringTable() : m_nRows(0) {}

CNoxStringTable::CNoxStringTable(const CNoxStringTable& other) : CNoxObject(other), m_nRows(0)
{
    _I_CopyFrom(other);
}

CNoxStringTable& CNoxStringTable::operator=(const CNoxStringTable& other)
{
    // Without this test a self-assignment would delete the columns it is about to copy.
    if (this != &other) {
        Reset();
        _I_CopyFrom(other);
    }
    return *this;
}

CNoxStringTable::~CNoxStringTable() { Reset(); }

// Appends to m_Cols, so the caller must start with an empty table. Each column becomes a new
// object because both tables delete their own in Reset.
void CNoxStringTable::_I_CopyFrom(const CNoxStringTable& other)
{
    CNoxStringTable& src = const_cast<CNoxStringTable&>(other);
    for (int c = 0; c < src.m_Cols.GetSize(); ++c)
        m_Cols.Add(new StringTableCol(*src.m_Cols[c]));
    m_nRows = other.m_nRows;
}

CNoxString CNoxStringTable::ToString()
{
    return CNoxString::FormatDirect("CNoxStringTable Cols x Rows = (%d x %d)", m_Cols.GetSize(), m_nRows);
}

CNoxString CNoxStringTable::GetClass() { return CNoxString("CNoxStringTable"); }

int CNoxStringTable::AddCol(CNoxString name)
{
    StringTableCol* col = new StringTableCol;
    col->name = name;
    // The new column is filled with empty cells up to the current row count, so that a row index
    // accepted by GetValue exists in it too.
    for (int r = 0; r < m_nRows; ++r)
        col->values.Add(CNoxString());
    return m_Cols.Add(col);
}

int CNoxStringTable::InsertRow()
{
    for (int c = 0; c < m_Cols.GetSize(); ++c)
        m_Cols[c]->values.Add(CNoxString());
    m_nRows = m_Cols.GetSize() > 0 ? m_Cols[0]->values.GetSize() : 0;
    return m_nRows - 1;
}

void CNoxStringTable::SetValue(int col, int row, CNoxString text, bool grow)
{
    // Columns come before rows: without a column InsertRow leaves m_nRows at 0 and the row loop
    // would not end. On an empty table, (2, 1) makes three columns and two rows.
    if (grow && col >= 0 && row >= 0) {
        while (col >= m_Cols.GetSize())
            AddCol(CNoxString());
        while (row >= m_nRows)
            InsertRow();
    }
    if (col < 0 || col >= m_Cols.GetSize() || row < 0 || row >= m_nRows)
        return;
    m_Cols[col]->values.SetAt(row, text, false);
}

CNoxString CNoxStringTable::GetValue(int col, int row)
{
    if (col < 0 || col >= m_Cols.GetSize() || row < 0 || row >= m_nRows)
        return CNoxString();
    return m_Cols[col]->values[row];
}

CNoxString CNoxStringTable::GetColName(int col)
{
    if (col < 0 || col >= m_Cols.GetSize())
        return CNoxString();
    return m_Cols[col]->name;
}

void CNoxStringTable::SetColname(int col, CNoxString name)
{
    if (col >= 0 && col < m_Cols.GetSize())
        m_Cols[col]->name = name;
}

void CNoxStringTable::Reset()
{
    for (int c = 0; c < m_Cols.GetSize(); ++c)
        delete m_Cols[c];
    m_Cols.RemoveAll();
    m_nRows = 0;
}

void CNoxStringTable::CreateTable(int cols, int rows)
{
    Reset();
    for (int c = 0; c < cols; ++c)
        AddCol(CNoxString());
    for (int r = 0; r < rows; ++r)
        InsertRow();
}

void CNoxStringTable::DeleteRow(int row)
{
    if (row < 0 || row >= m_nRows)
        return;
    for (int c = 0; c < m_Cols.GetSize(); ++c)
        m_Cols[c]->values.RemoveAt(row);
    --m_nRows;
}

void CNoxStringTable::CopyColumn(int col, CNoxStringTable& destination)
{
    if (col >= 0 && col < m_Cols.GetSize()) {
        StringTableCol* copy = new StringTableCol;
        copy->name = m_Cols[col]->name;
        for (int r = 0; r < m_nRows; ++r)
            copy->values.Add(m_Cols[col]->values[r]);
        destination.m_Cols.Add(copy);
    }
    int rows = m_nRows;
    // The smallest count wins: three rows copied into a table of five leave three.
    for (int c = 0; c < destination.m_Cols.GetSize(); ++c)
        if (destination.m_Cols[c]->values.GetSize() < rows)
            rows = destination.m_Cols[c]->values.GetSize();
    destination.m_nRows = rows;
}

CNoxString CNoxStringTable::ExportToString()
{
    std::string out;
    for (int c = 0; c < m_Cols.GetSize(); ++c) {
        out += m_Cols[c]->name.c_str();
        out += kValueEnd;
        for (int r = 0; r < m_nRows; ++r) {
            out += m_Cols[c]->values[r].c_str();
            out += kValueEnd;
        }
        out += kColumnEnd;
    }
    return CNoxString(out.c_str());
}

namespace {
std::atomic<size_t> s_ImportCellLimit(CNoxStringTable::DEFAULT_IMPORT_CELL_LIMIT);
}

void CNoxStringTable::SetImportCellLimit(size_t cells)
{
    s_ImportCellLimit = cells ? cells : (size_t)DEFAULT_IMPORT_CELL_LIMIT;
}

size_t CNoxStringTable::GetImportCellLimit() { return s_ImportCellLimit; }

bool CNoxStringTable::ImportFromString(CNoxString text)
{
    Reset();
    // One walk over the text (up to its first zero byte, as the tokens see
    // it): no copy of the rest at every cut. The first walk only counts the
    // columns and the rows of the first column, so that a text for too big a
    // table is refused before a cell is made.
    const std::string s(text.c_str());
    const size_t limit = GetImportCellLimit();
    size_t cols = 0, rows = 0;
    for (int pass = 0; pass < 2; ++pass) {
        const bool build = pass == 1;
        size_t pos = 0;
        while (pos < s.size()) {
            size_t blockEnd = s.find(kColumnEnd, pos);
            if (blockEnd == std::string::npos)
                blockEnd = s.size();
            size_t b = pos;
            // A VT at the very end finishes the loop without starting an empty column; a last
            // block without its VT runs to the end of the text.
            pos = blockEnd == s.size() ? s.size() : blockEnd + 1;
            // Takes the piece from b up to the next BEL and moves b behind it. Both the search and
            // b stop at blockEnd when the BEL is missing, so a piece cannot reach into the next
            // column.
            auto next = [&](bool take) {
                size_t at = (size_t)(std::find(s.begin() + (ptrdiff_t)b, s.begin() + (ptrdiff_t)blockEnd, kValueEnd) -
                                     s.begin());
                CNoxString value;
                if (take)
                    value = CNoxString(s.substr(b, at - b).c_str());
                b = at == blockEnd ? blockEnd : at + 1;
                return value;
            };
            if (!build) {
                next(false);
                size_t values = 0;
                // A, BEL, 1, BEL, 2, BEL counts two values: the last BEL brings b to blockEnd and
                // starts no empty value.
                while (b < blockEnd) {
                    next(false);
                    ++values;
                }
                if (cols++ == 0)
                    rows = values;
                continue;
            }
            int col = AddCol(next(true));
            // Rows come from the first column; later columns fill what exists.
            for (int row = 0; b < blockEnd; ++row) {
                CNoxString value = next(true);
                if (col == 0 && row >= m_nRows)
                    InsertRow();
                // SetValue does not grow here and ignores a row past the end. After a first column
                // of two values, a third value in the next column is dropped, and a missing second
                // one stays empty.
                SetValue(col, row, value);
            }
        }
        // Dividing avoids an overflow of cols times rows. With a limit of 1000000 and 3 rows,
        // 333333 columns pass and 333334 are refused. Zero rows make no cells and must not become
        // the divisor.
        if (!build && rows > 0 && (rows > limit || cols > limit / rows))
            return false;
    }
    return true;
}

CNoxString CNoxStringTable::ExportToCsv(char separator, bool header)
{
    std::string out;
    if (header) {
        for (int c = 0; c < m_Cols.GetSize(); ++c) {
            out += CsvField(std::string(m_Cols[c]->name.c_str()), separator);
            out += separator;
        }
        out += "\r\n";
    }
    for (int r = 0; r < m_nRows; ++r) {
        for (int c = 0; c < m_Cols.GetSize(); ++c) {
            out += CsvField(std::string(m_Cols[c]->values[r].c_str()), separator);
            // With ';' the names A and B give "A;B;" before the line break.
            out += separator;
        }
        out += "\r\n";
    }
    return CNoxString(out.c_str());
}

CNoxString CNoxStringTable::FitCol(CNoxString text, int width)
{
    std::string s = text.c_str();
    if ((int)s.size() < width)
        s.append((size_t)(width - (int)s.size()), ' ');
    else if ((int)s.size() > width)
        s = s.substr(0, width > 4 ? (size_t)(width - 4) : 0) + "... ";
    return CNoxString(s.c_str());
}

CNoxString CNoxStringTable::GetToken(CNoxString& text, char separator)
{
    std::string s = text.c_str();
    size_t at = s.find(separator);
    if (at == std::string::npos) {
        text.Clear();
        return CNoxString(s.c_str());
    }
    text = CNoxString(s.substr(at + 1).c_str());
    return CNoxString(s.substr(0, at).c_str());
}
