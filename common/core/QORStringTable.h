// CQORStringTable: table of wide texts (CString cells), organised by column
// and addressed by (column, row), both zero-based; with the same exchange
// text as CNoxStringTable, a CSV export and a fixed-width text export.
#pragma once
#include "CmnDefs.h"

class CXFile;

class CMN_API CQORStringTable
{
public:
    struct StringTableCol
    {
        CString name;
        CStringArray values;
    };

    CQORStringTable();
    ~CQORStringTable();

    int AddCol(CString name);
    int InsertRow(); // raises the row count also without columns
    void SetValue(int col, int row, CString text);
    CString GetValue(int col, int row);
    CString GetColName(int col);
    void SetColname(int col, CString name);
    int GetColCount() const { return (int)m_Cols.GetSize(); }
    int GetRowCount() const { return m_nRows; }
    void Reset();
    void CreateTable(int cols, int rows);
    void DeleteRow(int row);
    void CopyColumn(int col, CQORStringTable& destination);

    CString ExportToString();
    // Names and values lose leading and trailing blanks on the way in. False
    // (and an empty table) for a text over the import limit, as
    // CNoxStringTable::ImportFromString.
    bool ImportFromString(CString text);
    // Items separated by the separator; values holding the separator, a
    // double quote or a line break are quoted.
    CString ExportToCsv(char separator);
    // Lines of cells fitted to the width (a negative width: each column as
    // wide as its longest text), written in code page 1252.
    void ExportToTextFile(CXFile* file, int width, bool header, bool rowLines);

private:
    CQORStringTable(const CQORStringTable&) = delete;
    CQORStringTable& operator=(const CQORStringTable&) = delete;

    CString FitCol(CString text, int width);
    CString GetToken(CString& text, wchar_t separator);

    CArray<StringTableCol*, StringTableCol*> m_Cols;
    int m_nRows;
};
