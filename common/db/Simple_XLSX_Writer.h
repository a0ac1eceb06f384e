// CSimple_XLSX_Writer: one table as a spreadsheet workbook (SpreadsheetML in
// a zip package, ".xlsx") with exactly one worksheet. The caller fills the
// sheet cell by cell with texts and attribute texts ("type=n;style=2;"),
// defines cell styles, column widths, frozen header rows and the sheet name,
// then calls Write. Texts are 8-bit (code page 1252) and leave as UTF-8.
#pragma once
#include "NoxFile.h"
#include "NoxStringTable.h"

class CMN_API CSimple_XLSX_Writer
{
public:
    struct SHEET
    {
        SHEET() : name("Table 1"), frozenHeaderLines(0) {}
        CNoxString name;
        CNoxStringTable values;
        CNoxStringTable attributes;
        int frozenHeaderLines;
        CNoxArray<double, double> colWidths;
    };

    struct CELLSTYLE
    {
        enum BorderStyle
        {
            BORDER_NONE = 0,
            BORDER_HAIR = 1,
            BORDER_MEDIUM = 2,
            BORDER_THICK = 3,
            BORDER_DOTTED = 4,
            BORDER_DASHED = 5,
            BORDER_DOUBLE = 6
        };
        CELLSTYLE()
            : backColor(0xFFFFFF), textColor(0), fontName("Calibri"), bold(false), italic(false), underline(false),
              borderTop(BORDER_NONE), borderBottom(BORDER_NONE), borderLeft(BORDER_NONE), borderRight(BORDER_NONE)
        {
        }
        DWORD backColor; // COLORREF 0x00BBGGRR
        DWORD textColor;
        CNoxString fontName;
        bool bold;
        bool italic;
        bool underline;
        BorderStyle borderTop;
        BorderStyle borderBottom;
        BorderStyle borderLeft;
        BorderStyle borderRight;
    };

    CSimple_XLSX_Writer();
    // Copies take the sheet, the styles and the shared strings; the list of
    // sheets being written belongs to a running Write and is not copied.
    CSimple_XLSX_Writer(const CSimple_XLSX_Writer& other);
    CSimple_XLSX_Writer& operator=(const CSimple_XLSX_Writer& other);
    ~CSimple_XLSX_Writer();

    void Reset();
    void SetSheetName(CNoxString name);
    void SetColWidth(int column, double width);
    void SetFrozenHeaderLines(int count);
    void SetCellValue(int column, int row, CNoxString value, CNoxString attributes = CNoxString(), int style = -1);
    int AddCellStyle(CELLSTYLE style);
    CELLSTYLE GetCellStyle(int index);
    void ResetCellStyles();
    // Writes <folder>\<title>.xlsx (any extension replaced); false when a
    // part or the archive could not be written, and then nothing of the
    // attempt is left behind.
    bool Write(CNoxString fileName);

    // The A1 name of a zero-based column: A..Z, AA..ZZ, AAA...
    static CNoxString GetColumnName(int column);

protected:
    bool Write(CNoxString fileName, SHEET& sheetRecord);
    void I_WriteHeader();
    void I_WriteSheet(SHEET* sheetRecord);
    void I_WriteTable(SHEET* sheetRecord);
    void I_WriteStringTable();
    void I_WriteWorkbook();
    void I_WriteWorkbooRels();
    void I_WriteXlRels();
    void I_WriteContentType();
    void I_WriteStylesFile();
    CNoxString I_GetCellRGB(DWORD color);
    CNoxString I_GetBorderStyleName(CELLSTYLE::BorderStyle style);

private:
    // One line to the current part; failures are remembered for the part.
    void I_Line(const CNoxString& line);
    // Markup and the letters of the entity encoder escaped, then the
    // code-page-1252 text as UTF-8.
    static CNoxString I_Text(const CNoxString& text);
    // A cell text: I_Text after SpreadsheetML's _xHHHH_ escapes (control
    // characters, "_x"), which the reader takes back; the acute accent as a
    // character reference.
    static CNoxString I_CellText(const CNoxString& text);
    bool I_BeginPart(CNoxFile& file, const CNoxString& path, const char* encoding);
    bool I_EndPart(CNoxFile& file);

    CNoxFile* outputFile;
    CNoxArray<CNoxString, const CNoxString&> sharedStrings;
    CNoxArray<SHEET*, SHEET*> sheets;
    SHEET* currentSheet;
    SHEET sheet;
    CNoxArray<CELLSTYLE, const CELLSTYLE&> cellStyles;

    bool m_bPartFailed;
    unsigned long long m_nPartBytes;
    bool m_bWithSharedStrings;
};
