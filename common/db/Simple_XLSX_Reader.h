// CSimple_XLSX_Reader: the cell texts of every worksheet of a spreadsheet
// workbook (".xlsx") into string tables, one record per worksheet, with the
// sheet names of the workbook and the shared strings put in place of their
// indexes. Values only: no formulas, styles or number formats (a date is its
// serial number, a boolean 0 or 1). Parts are unpacked into memory, read as
// UTF-8 with their entity and character references decoded; the tables hold
// the texts in code page 1252.
#pragma once
#include "NoxGeometry.h"
#include "NoxStringTable.h"
#include "NoxXML.h"

class CMN_API CSimple_XLSX_Reader
{
public:
    // One cell as the sheet holds it (zero-based address), its shared
    // string in place of the index.
    struct CELL
    {
        int col = 0, row = 0;
        CNoxString value, type;
    };
    struct SHEET
    {
        SHEET() : id(-1), tooLarge(false) {}
        int id;
        CString name;
        CNoxStringTable values; // by (column, row), zero-based
        CNoxStringTable types;  // the cells' t attributes as written
        // The sheet's cells span more than kMaxCells: its tables stay empty;
        // the cells are still in cells.
        bool tooLarge;
        // Every cell that holds a value, by row, then column, whatever the
        // span of the sheet: a sparse sheet is read sparsely.
        CNoxArray<CELL, const CELL&> cells;
        // The cell at the address, or null when the sheet holds none there.
        const CELL* FindCell(int col, int row) const
        {
            int low = 0, high = cells.GetSize();
            CNoxArray<CELL, const CELL&>& all = const_cast<CNoxArray<CELL, const CELL&>&>(cells);
            while (low < high) {
                int mid = low + (high - low) / 2;
                const CELL& c = all[mid];
                if (c.row < row || (c.row == row && c.col < col))
                    low = mid + 1;
                else
                    high = mid;
            }
            return low < cells.GetSize() && all[low].row == row && all[low].col == col ? &all[low] : nullptr;
        }
    };

    CSimple_XLSX_Reader();
    CSimple_XLSX_Reader(const CSimple_XLSX_Reader& other);
    CSimple_XLSX_Reader& operator=(const CSimple_XLSX_Reader& other);
    virtual ~CSimple_XLSX_Reader();

    // True when the file opened as a zip archive, whatever it held.
    bool Read(CString path);
    int GetSheetCount() { return sheets.GetSize(); }
    SHEET* GetSheet(int index) { return sheets.GetPtrAt(index); }
    DWORD GetImportDurationMs() { return importDurationMs; }

    // A part that unpacks to more is skipped (a zip bomb).
    static const unsigned long long kMaxPartSize = 32ULL * 1024 * 1024;
    // The tables of a sheet are as big as the cells it holds span (and its
    // dimension, when that is no bigger); a sheet spanning more cells than
    // this is refused (SHEET::tooLarge). The string tables' import limit.
    static size_t GetMaxCells() { return CNoxStringTable::GetImportCellLimit(); }

    // The UTF-8 bytes of a part text as wide text, with the five predefined
    // entities and numeric character references decoded.
    static CString I_DecodeText(const CNoxString& raw);
    // The escapes of SpreadsheetML string texts: _xHHHH_ is the character
    // HHHH (so _x005F_ an underscore).
    static CString I_DecodeEscapes(const CString& text);
    static CNoxSize I_ResolveCell(CNoxString reference);

private:
    struct SHEETENTRY
    {
        CNoxString name;
        int number = -1;
        CNoxString relationId;
    };

    void I_ProcessXLSX_XML_SHEET(CNoxString& part, const CNoxString& member);
    void I_ProcessXLSX_XML_STRINGTABLE(CNoxString& part, CNoxArray<CNoxString, const CNoxString&>& strings);
    void I_ProcessXLSX_XML_WORKBOOK(CNoxString& part, CNoxArray<SHEETENTRY, const SHEETENTRY&>& entries);
    void I_ProcessRelationships(CNoxString& part);
    void I_MapStringTableToTable(CNoxArray<CNoxString, const CNoxString&>& strings);
    // The 8-bit table text of a decoded part text.
    static CNoxString I_ToTable(const CNoxString& raw, bool escapes = false);
    // The texts of the t elements below a record (a string item or an
    // inline string): direct ones and those of rich-text runs, in order.
    static CNoxString I_CollectText(CNoxXML& xml, int item);

    CNoxArray<SHEET, const SHEET&> sheets;
    DWORD importDurationMs;

    // While reading: the member of each sheet record and the workbook's
    // relationships (id and target).
    CNoxArray<CNoxString, const CNoxString&> m_SheetMembers;
    CNoxArray<CNoxString, const CNoxString&> m_RelationIds;
    CNoxArray<CNoxString, const CNoxString&> m_RelationTargets;
};
