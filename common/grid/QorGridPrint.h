// The grid's print record and the plain text tools of its print decorations
// and CSV export: the date line's format and one CSV field.
#pragma once
#include "CmnDefs.h"

// The pagination of a grid (CQorGrid::PreparePrinting): the printable rows
// packed into horizontal bands, the printable lines into vertical bands, one
// page per pair. Indexes are display positions; a scaled value is the screen
// value times the print scale, truncated.
struct GRIDPRINTSTRUCT
{
    int nHeaderHeight = 0;
    int nFooterHeight = 0;
    int nPageCount = 0;
    CWordArray RowBandStart, RowBandEnd;
    CWordArray LineBandStart, LineBandEnd;
    CWordArray RowsLeftOut, LinesLeftOut;
    bool bLeaveOutEmptyRows = false;
    bool bLeaveOutEmptyLines = false;
    int nFixedRows = 0;
    int nFixedLines = 0;
    int nFixedWidth = 0;  // not scaled
    int nFixedHeight = 0; // not scaled
    int nPageLeft = 0;
    int nPageTop = 0;
    int nPageWidth = 0;
    int nPrintableHeight = 0; // the page less header and footer
    int nPageWidth2 = 0;
    int nPageHeight = 0;
    bool bPlain = false;
    bool bCenterH = false;
    bool bCenterV = false;
    int nCurrentPage = 0; // 1-based
    bool bHeader = false;
    bool bFooter = false;
    double dScale = 1.0;
    int nFirstRow = 0, nLastRow = -1, nFirstLine = 0, nLastLine = -1;
    bool bPrintOrder = false; // true: across the row bands first
};

// The date line: D, M, h, m and s each take themselves and the next
// character and give day, month, hour, minute, second in two digits; a run
// of Y gives the year in four digits at least, or its last two digits when
// the run is shorter than three; text between single quotes is copied
// without the quotes; any other character is copied.
CMN_API CString QorGridFormatDateTime(const CString& format, const SYSTEMTIME& time);

// One CSV field: in double quotes with its quotes doubled when it holds the
// separator, a double quote, CR or LF; otherwise as it is.
CMN_API CString QorGridCsvField(const CString& text, const CString& separator);
