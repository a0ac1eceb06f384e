// CNoxStringTable: the framework's table of 8-bit texts, organised by column
// and addressed by (column, row), both zero-based. Every row exists in every
// column. Exchange text: per column the name, BEL, each value followed by
// BEL, then VT.
#pragma once
#include "NoxObject.h"
#include "NoxArray.h"
#include "NoxString.h"

class CMN_API CNoxStringTable : public CNoxObject
{
public:
    struct StringTableCol
    {
        CNoxString name;
        CNoxArray<CNoxString, const CNoxString&> values;
    };

    CNoxStringTable();
    CNoxStringTable(const CNoxStringTable& other);
    CNoxStringTable& operator=(const CNoxStringTable& other);
    ~CNoxStringTable();

    CNoxString ToString() override;
    CNoxString GetClass() override;

    int AddCol(CNoxString name);
    int InsertRow(); // -1 on a table without columns
    // With grow, missing columns (empty names) and rows are added first.
    void SetValue(int col, int row, CNoxString text, bool grow = false);
    CNoxString GetValue(int col, int row);
    CNoxString GetColName(int col);
    void SetColname(int col, CNoxString name);
    int GetColCount() const { return m_Cols.GetSize(); }
    int GetRowCount() const { return m_nRows; }
    void Reset();
    void CreateTable(int cols, int rows);
    void DeleteRow(int row);
    void CopyColumn(int col, CNoxStringTable& destination);

    CNoxString ExportToString();
    // A text that would make a table of more cells than the import limit
    // (both string tables) leaves the table empty instead and gives false;
    // it is refused before any cell is made. True for every other text, an
    // empty one included.
    bool ImportFromString(CNoxString text);
    // The import limit in cells (columns times rows); the default is
    // DEFAULT_IMPORT_CELL_LIMIT, 0 restores it.
    enum { DEFAULT_IMPORT_CELL_LIMIT = 1000000 };
    static void SetImportCellLimit(size_t cells);
    static size_t GetImportCellLimit();
    // Every item is followed by the separator; values holding the separator,
    // a double quote or a line break are quoted.
    CNoxString ExportToCsv(char separator, bool header);

private:
    CNoxString FitCol(CNoxString text, int width);
    CNoxString GetToken(CNoxString& text, char separator);
    void _I_CopyFrom(const CNoxStringTable& other);

    CNoxArray<StringTableCol*, StringTableCol*> m_Cols;
    int m_nRows;
};
