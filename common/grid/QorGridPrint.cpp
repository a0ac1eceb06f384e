// Grid printing: pagination into row and line bands, one page into a device
// context with header, footer, page number and date line, the standard
// print job; the print decorations and the print selection.
#include "CmnPch.h"
#include "QorGrid.h"
#include "AfxPrintDialog.h"
#include <algorithm>
#include <functional>

// ---- the date line ---------------------------------------------------------------

CString QorGridFormatDateTime(const CString& format, const SYSTEMTIME& time)
{
    // Turns a pattern into text one character at a time. D, M, h, m and s become two digits, a run
    // of Y becomes the year, and whatever else remains is copied. With 5 March 2024, 09:07,
    // "DD.MM.YYYY hh:mm" gives "05.03.2024 09:07".
    CString out;
    bool literal = false;
    const int n = format.GetLength();
    for (int i = 0; i < n; ++i) {
        const wchar_t c = format[i];
        if (c == L'\'') {
            // A quote only switches literal mode and is never copied itself. Text between quotes
            // keeps letters such as D or m unchanged, and a quote that is not closed makes the
            // rest of the pattern literal.
            literal = !literal;
            continue;
        }
        if (literal) {
            out += c;
            continue;
        }
        // -1 means "no number letter", because 0 is a valid hour, minute or second and must still
        // print as "00".
        int value = -1;
        switch (c) {
        case L'D': value = time.wDay; break;
        case L'M': value = time.wMonth; break;
        case L'h': value = time.wHour; break;
        case L'm': value = time.wMinute; break;
        case L's': value = time.wSecond; break;
        default: break;
        }
        if (value >= 0) {
            CString two;
            two.Format(L"%02d", value);
            out += two;
            ++i; // the letter takes the next character with it
            continue;
        }
        if (c == L'Y') {
            int run = 1;
            while (i + run < n && format[i + run] == L'Y')
                ++run;
            // Steps to the last Y of the run; the loop's own ++i then moves past it. One or two Y
            // print 2024 as "24", three or more as "2024".
            i += run - 1;
            CString year;
            if (run < 3)
                year.Format(L"%02d", time.wYear % 100);
            else
                year.Format(L"%04d", time.wYear);
            out += year;
            continue;
        }
        out += c;
    }
    return out;
}

// The clock is read here alone, so the rest of the date line depends only on the time this method
// hands back.
void CQorGrid::GetPrintTime(SYSTEMTIME& time) { ::GetLocalTime(&time); }

// PrintPage calls this anew for each page with a date line, so a long job can show different times
// on its pages.
CString CQorGrid::GetFormatedDateTime()
{
    SYSTEMTIME now = {};
    GetPrintTime(now);
    return QorGridFormatDateTime(m_strDateFormat, now);
}

// ---- decorations ------------------------------------------------------------------

void CQorGrid::SetHeader(bool show, CString text, CFont* font, UINT align)
{
    // Only the pointer to the font is kept. The caller's font has to live until the last page is
    // printed, since PreparePrinting and PrintPage both make scaled copies from it.
    m_bHeader = show;
    m_strHeader = text;
    m_pHeaderFont = font;
    m_nHeaderAlign = align;
}

void CQorGrid::SetFooter(bool show, CString text, CFont* font, UINT align, bool pageNumbers, bool pageOfTotal)
{
    // As with the header, the font stays the caller's. The page number is an extra line of the
    // footer, so pageNumbers has no effect while show is false; pageOfTotal chooses "2 / 7"
    // instead of "2".
    m_bFooter = show;
    m_strFooter = text;
    m_pFooterFont = font;
    m_nFooterAlign = align;
    m_bPageNumbers = pageNumbers;
    m_bPageOfTotal = pageOfTotal;
}

void CQorGrid::PrintDate(bool show, bool inHeader, UINT align, CString format)
{
    // The date line is independent of the header and footer texts: it takes the outermost line at
    // the top or bottom of the page and borrows the header's or the footer's font.
    m_bPrintDate = show;
    m_bDateInHeader = inHeader;
    m_nDateAlign = align;
    m_strDateFormat = format;
}

// ---- print selection --------------------------------------------------------------

void CQorGrid::SetPrintSelection(CWordArray* lines)
{
    CWaitCursor wait;
    // Lines that are not in the list are hidden by setting their height to 0, and their old
    // heights are noted for ClearPrintSelection. Call that method before choosing another
    // selection: these lists are emptied here, and a line still hidden would be noted with height
    // 0. A null list hides all lines.
    m_PrintHiddenLines.RemoveAll();
    m_PrintHiddenHeights.RemoveAll();
    for (int y = 0; y < GetRows(); ++y) {
        bool listed = false;
        for (INT_PTR i = 0; lines && i < lines->GetSize() && !listed; ++i)
            listed = lines->GetAt(i) == y;
        if (listed)
            continue;
        // Line number and height go into two arrays at the same index; ClearPrintSelection relies
        // on that pairing. The height must be read before it is set to 0.
        m_PrintHiddenLines.Add((WORD)y);
        m_PrintHiddenHeights.Add((WORD)GetCellHeight(y));
        SetCellHeight(y, 0);
    }
}

void CQorGrid::ClearPrintSelection()
{
    // Heights go back by line number, so lines must not be inserted, removed or moved between
    // SetPrintSelection and this call. Emptying the lists afterwards makes a second call do
    // nothing.
    CWaitCursor wait;
    for (INT_PTR i = 0; i < m_PrintHiddenLines.GetSize(); ++i)
        SetCellHeight(m_PrintHiddenLines.GetAt(i), m_PrintHiddenHeights.GetAt(i));
    m_PrintHiddenLines.RemoveAll();
    m_PrintHiddenHeights.RemoveAll();
}

// ---- pagination -------------------------------------------------------------------

namespace {
// The text lines of a header or footer: split at "\n", a last line without
// "\n" only when it is not empty.
void SplitPrintLines(const CString& text, CStringArray& lines)
{
    // "A\n\nB" gives "A", "" and "B", so blank lines keep their place; "A\n" gives only "A", and
    // an empty text gives no lines.
    lines.RemoveAll();
    int start = 0;
    for (int i = 0; i < text.GetLength(); ++i)
        if (text[i] == L'\n') {
            lines.Add(text.Mid(start, i - start));
            start = i + 1;
        }
    if (start < text.GetLength())
        lines.Add(text.Mid(start));
}

// A copy of the font with height and width times the scale; false (and no
// font) without a source.
bool ScaledFont(CFont* source, double scale, CFont& copy)
{
    LOGFONTW lf;
    if (!source || !source->GetSafeHandle() || !source->GetLogFont(&lf))
        return false;
    // The cast cuts towards zero: -13 times 1.5 is -19.5 and becomes -19. The sign survives, which
    // matters because a negative height means character height and a positive one cell height. A
    // width of 0 stays 0 and leaves the choice of width to the font mapper.
    lf.lfHeight = (LONG)(lf.lfHeight * scale);
    lf.lfWidth = (LONG)(lf.lfWidth * scale);
    return copy.CreateFontIndirect(&lf) != FALSE;
}

// The height of "Tp" in the font (the device's current font without one).
int TextLineHeight(CDC* dc, CFont* font)
{
    // The old font is selected back before returning, because the caller's scaled copy is a local
    // object that must not be deleted while a device context still holds it.
    CFont* old = font ? dc->SelectObject(font) : nullptr;
    const int height = dc->GetTextExtent(L"Tp", 2).cy;
    if (old)
        dc->SelectObject(old);
    return height;
}

bool Listed(const CWordArray& list, int value)
{
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        if (list.GetAt(i) == value)
            return true;
    return false;
}

// Packs positions first..last into bands of at most room (less the fixed
// extent); a position that alone does not fit forms a band of its own.
void PackBands(int first, int last, int fixedCount, int fixedExtent, int room, const CWordArray& leftOut,
               const std::function<int(int, int)>& space, CWordArray& starts, CWordArray& ends)
{
    // start is -1 while no band is open. used counts the frozen extent from the beginning, since
    // the frozen part is repeated on each page. With room 100, fixed extent 20 and sizes 30, 30,
    // 30, used goes 50, 80, then 110 would not fit: the first two form one band and the third
    // opens the next.
    int start = -1, end = -1, used = fixedExtent;
    for (int p = first; p <= last; ++p) {
        if (p < fixedCount || Listed(leftOut, p))
            continue;
        const int size = space(p, used);
        // The comparison is strict: a band that would fill the room exactly is closed, and the
        // position moves on to the next one.
        if (start >= 0 && used + size < room) {
            used += size;
            end = p;
            continue;
        }
        if (start >= 0) {
            starts.Add((WORD)start);
            ends.Add((WORD)end);
        }
        start = end = p;
        used = fixedExtent + size;
        // An oversized position is written out at once and the band closed, so nothing is packed
        // behind it. If the room is zero or negative, each position ends up in a band of its own
        // this way.
        if (size >= room - fixedExtent) {
            starts.Add((WORD)p);
            ends.Add((WORD)p);
            start = -1;
            used = fixedExtent;
        }
    }
    // The last band runs to last even if the positions at its end are left out. That is harmless
    // because PrintPage checks the left-out lists again inside a band.
    if (start >= 0) {
        starts.Add((WORD)start);
        ends.Add((WORD)last);
    }
}
} // namespace

int CQorGrid::PreparePrinting(CRect page, double scale, CRect range, bool leaveOutEmptyRows,
                              bool leaveOutEmptyLines, bool plain, bool centreHorizontally, bool centreVertically)
{
    // Works out the pages and keeps the result in m_Print, which PrintPage reads; it must run
    // before the first page and again after a change of texts, sizes or frozen cells. Returns the
    // number of pages, 0 for an empty grid. The lists are cleared first, since PackBands only
    // appends.
    GRIDPRINTSTRUCT& pr = m_Print;
    pr.nHeaderHeight = pr.nFooterHeight = pr.nPageCount = 0;
    pr.RowBandStart.RemoveAll();
    pr.RowBandEnd.RemoveAll();
    pr.LineBandStart.RemoveAll();
    pr.LineBandEnd.RemoveAll();
    pr.RowsLeftOut.RemoveAll();
    pr.LinesLeftOut.RemoveAll();
    pr.bLeaveOutEmptyRows = leaveOutEmptyRows;
    pr.bLeaveOutEmptyLines = leaveOutEmptyLines;
    pr.bPlain = plain;
    pr.bCenterH = centreHorizontally;
    pr.bCenterV = centreVertically;
    pr.nPageLeft = page.left;
    pr.nPageTop = page.top;
    pr.nPageWidth = pr.nPageWidth2 = page.Width();
    pr.nPageHeight = page.Height();
    pr.dScale = scale;
    // Here a row runs down the page and is counted by GetCols, while a line runs across it and is
    // counted by GetRows. p stands for rows and q for lines throughout.
    const int rows = GetCols(), lines = GetRows();
    // With 10 rows, a first index of -1 becomes 0 and 25 becomes 9.
    auto clampFirst = [](int v, int count) { return v < 0 ? 0 : std::min(v, std::max(count - 1, 0)); };
    // A negative or too large last index means "to the end": with 10 rows both -1 and 25 become 9.
    auto clampLast = [](int v, int count) { return v < 0 || v >= count ? count - 1 : v; };
    pr.nFirstRow = clampFirst(range.left, rows);
    pr.nLastRow = clampLast(range.right, rows);
    pr.nFirstLine = clampFirst(range.top, lines);
    pr.nLastLine = clampLast(range.bottom, lines);
    pr.nCurrentPage = 0;
    pr.bHeader = m_bHeader;
    pr.bFooter = m_bFooter;
    pr.bPrintOrder = m_bPrintOrder;
    // Leaves with nPageCount still 0, so PrintPage refuses any page number.
    if (rows <= 0 || lines <= 0)
        return 0;

    // p and q are display positions, mapped to the stored ones on each access, so pages follow the
    // order seen on screen.
    auto cellAt = [this](int p, int q) { return GetCellPointer(MapDisplayRow(p), MapDisplayLine(q)); };
    auto flags = [&](int p, int q) -> DWORD {
        CQorGridCell* cell = cellAt(p, q);
        return cell ? cell->GetFlags() : 0;
    };
    // A row (line) that shows something: a text cell outside the frozen
    // bands, or a bitmap cell.
    auto showsContent = [&](CQorGridCell* cell) {
        if (!cell)
            return false;
        if (cell->GetStyle() & QGS_BITMAP)
            return true;
        return cell->GetCellText()->GetSize() > 0 && !(cell->GetFlags() & (QGF_FIXED_X | QGF_FIXED_Y));
    };
    if (leaveOutEmptyRows)
        for (int p = 0; p < rows; ++p) {
            if (!cellAt(p, 0))
                continue;
            bool leave = true;
            if ((flags(p, 0) & QGF_FIXED_X) || I_RowSize(p) != 0)
                for (int q = 0; q < lines && leave; ++q)
                    leave = !showsContent(cellAt(p, q));
            if (leave)
                pr.RowsLeftOut.Add((WORD)p);
        }
    // The same test turned round: the cell in row 0 decides whether the line is frozen, and the
    // cells across all rows decide whether it shows something.
    if (leaveOutEmptyLines)
        for (int q = 0; q < lines; ++q) {
            if (!cellAt(0, q))
                continue;
            bool leave = true;
            if ((flags(0, q) & QGF_FIXED_Y) || I_LineSize(q) != 0)
                for (int p = 0; p < rows && leave; ++p)
                    leave = !showsContent(cellAt(p, q));
            if (leave)
                pr.LinesLeftOut.Add((WORD)q);
        }

    // Frozen rows and lines are counted from the edge and end at the first cell without the flag.
    // The extents are summed unscaled; the scale is applied where they are used.
    pr.nFixedRows = pr.nFixedLines = pr.nFixedWidth = pr.nFixedHeight = 0;
    while (pr.nFixedRows < rows && (flags(pr.nFixedRows, 0) & QGF_FIXED_X))
        pr.nFixedWidth += I_RowSize(pr.nFixedRows++);
    while (pr.nFixedLines < lines && (flags(0, pr.nFixedLines) & QGF_FIXED_Y))
        pr.nFixedHeight += I_LineSize(pr.nFixedLines++);

    // The texts are split here and not in SetHeader or SetFooter, so a new text reaches the pages
    // only after another PreparePrinting.
    if (m_bHeader || m_bFooter) {
        SplitPrintLines(m_strHeader, m_HeaderLines);
        SplitPrintLines(m_strFooter, m_FooterLines);
        CClientDC screen(nullptr);
        CFont header, footer;
        const bool scaledHeader = ScaledFont(m_pHeaderFont, scale, header);
        const bool scaledFooter = ScaledFont(m_pFooterFont, scale, footer);
        int headerLine = TextLineHeight(&screen, scaledHeader ? &header : nullptr);
        int footerLine = TextLineHeight(&screen, scaledFooter ? &footer : nullptr);
        // Without a font of its own the line was measured in the screen's unscaled default font,
        // so the scale is applied to the height instead.
        if (!scaledHeader)
            headerLine = (int)(headerLine * scale);
        if (!scaledFooter)
            footerLine = (int)(footerLine * scale);
        const bool dateTop = m_bPrintDate && m_bDateInHeader, dateBottom = m_bPrintDate && !m_bDateInHeader;
        // Two header lines with the date on top reserve three line heights; in the footer the page
        // number counts as a line as well.
        const int headerCount = (m_bHeader ? (int)m_HeaderLines.GetSize() : 0) + (dateTop ? 1 : 0);
        const int footerCount =
            (m_bFooter ? (int)m_FooterLines.GetSize() + (m_bPageNumbers ? 1 : 0) : 0) + (dateBottom ? 1 : 0);
        pr.nHeaderHeight = headerLine * headerCount;
        pr.nFooterHeight = footerLine * footerCount;
    }
    pr.nPrintableHeight = pr.nPageHeight - pr.nHeaderHeight - pr.nFooterHeight;

    // A merged cell wider (taller) than its row (line) takes its own size
    // when that still fits beside what is used.
    auto rowSpace = [&](int p, int used) {
        // Example: a row 40 wide holds a merged cell of 90 on a page of 200. With 50 used, 140
        // fits and the row counts as 90, which keeps the merged cell on one page; with 120 used,
        // 210 does not fit and the row counts as 40.
        const int own = (int)(I_RowSize(p) * scale);
        int widest = own;
        for (int q = 0; q < lines; ++q)
            if (CQorGridCell* cell = cellAt(p, q))
                if ((cell->GetFlags() & QGF_SHOWN) && (int)(cell->GetWidth() * scale) > widest)
                    widest = (int)(cell->GetWidth() * scale);
        return widest > own && used + widest < pr.nPageWidth ? widest : own;
    };
    auto lineSpace = [&](int q, int used) {
        const int own = (int)(I_LineSize(q) * scale);
        int tallest = own;
        for (int p = 0; p < rows; ++p)
            if (CQorGridCell* cell = cellAt(p, q))
                if ((cell->GetFlags() & QGF_SHOWN) && (int)(cell->GetHeight() * scale) > tallest)
                    tallest = (int)(cell->GetHeight() * scale);
        return tallest > own && used + tallest < pr.nPrintableHeight ? tallest : own;
    };
    PackBands(pr.nFirstRow, pr.nLastRow, pr.nFixedRows, (int)(pr.nFixedWidth * scale), pr.nPageWidth,
              pr.RowsLeftOut, rowSpace, pr.RowBandStart, pr.RowBandEnd);
    PackBands(pr.nFirstLine, pr.nLastLine, pr.nFixedLines, (int)(pr.nFixedHeight * scale), pr.nPrintableHeight,
              pr.LinesLeftOut, lineSpace, pr.LineBandStart, pr.LineBandEnd);
    // Each band of rows is combined with each band of lines: 2 row bands and 3 line bands give 6
    // pages. If either list is empty there are none.
    pr.nPageCount = (int)(pr.RowBandStart.GetSize() * pr.LineBandStart.GetSize());
    return pr.nPageCount;
}

// ---- one page ---------------------------------------------------------------------

void CQorGrid::I_PrintTextLine(CDC* dc, const CString& text, CFont* font, UINT align, int top, int height)
{
    // Draws one line across the full page width. Bit 0x800 centres and wins over 0x1000, which
    // aligns right; with neither the text starts at the left. DT_NOPREFIX keeps "&" as a
    // character, and DT_NOCLIP lets long text run past the rectangle.
    CFont* old = font ? dc->SelectObject(font) : nullptr;
    UINT format = DT_SINGLELINE | DT_TOP | DT_NOPREFIX | DT_NOCLIP;
    format |= (align & 0x800) ? DT_CENTER : (align & 0x1000) ? DT_RIGHT : DT_LEFT;
    CRect rect(m_Print.nPageLeft, top, m_Print.nPageLeft + m_Print.nPageWidth, top + height);
    dc->DrawText(text, &rect, format);
    if (old)
        dc->SelectObject(old);
}

int CQorGrid::PrintPage(int page, CDC* dc)
{
    // Draws page 1 to nPageCount from the bands in m_Print and returns 1, or 0 if there is no
    // device context or no such page. m_bPrinting is true only during the call and has to be reset
    // on each way out.
    GRIDPRINTSTRUCT& pr = m_Print;
    m_bPrinting = true;
    // This check also protects the divisions below: a valid page number implies that both band
    // lists have entries.
    if (!dc || page < 1 || page > pr.nPageCount) {
        m_bPrinting = false;
        return 0;
    }
    const double scale = pr.dScale;
    CFont headerCopy, footerCopy;
    CFont* header = ScaledFont(m_pHeaderFont, scale, headerCopy) ? &headerCopy : nullptr;
    CFont* footer = ScaledFont(m_pFooterFont, scale, footerCopy) ? &footerCopy : nullptr;

    pr.nCurrentPage = page;
    const int rowBands = (int)pr.RowBandStart.GetSize(), lineBands = (int)pr.LineBandStart.GetSize();
    // Without bPrintOrder the pages run down first, then across; with it, across first. For 2 row
    // bands and 3 line bands, page 4 (k = 3) is row band 1, line band 0 without it, and row band
    // 1, line band 1 with it.
    const int k = page - 1;
    int rowBand, lineBand;
    if (!pr.bPrintOrder) {
        rowBand = k / lineBands;
        lineBand = k % lineBands;
    } else {
        lineBand = k / rowBands;
        rowBand = k % rowBands;
    }
    const int rows = GetCols(), lines = GetRows();
    // A band end beyond the table is the last index.
    const int firstRow = pr.RowBandStart.GetAt(rowBand);
    const int lastRow = std::min<int>(pr.RowBandEnd.GetAt(rowBand), rows - 1);
    const int firstLine = pr.LineBandStart.GetAt(lineBand);
    const int lastLine = std::min<int>(pr.LineBandEnd.GetAt(lineBand), lines - 1);
    auto cellAt = [this](int p, int q) { return GetCellPointer(MapDisplayRow(p), MapDisplayLine(q)); };
    auto width = [&](int p) { return (int)(I_RowSize(p) * scale); };
    auto height = [&](int q) { return (int)(I_LineSize(q) * scale); };
    auto rowPrinted = [&](int p) { return !Listed(pr.RowsLeftOut, p); };
    auto linePrinted = [&](int q) { return !Listed(pr.LinesLeftOut, q); };
    const DWORD corner = QGF_FIXED_X | QGF_FIXED_Y;
    // Leading cells frozen in both directions form the corner. Its size is where the frozen lines
    // start horizontally and the frozen rows start vertically, so they do not run into it.
    int edgeW = 0, edgeH = 0;
    for (int p = 0; p < rows; ++p) {
        CQorGridCell* cell = cellAt(p, 0);
        if (!cell || (cell->GetFlags() & corner) != corner)
            break;
        edgeW += width(p);
    }
    for (int q = 0; q < lines; ++q) {
        CQorGridCell* cell = cellAt(0, q);
        if (!cell || (cell->GetFlags() & corner) != corner)
            break;
        edgeH += height(q);
    }
    int bandWidth = 0, bandHeight = 0;
    for (int p = firstRow; p <= lastRow; ++p)
        if (rowPrinted(p))
            bandWidth += width(p);
    for (int q = firstLine; q <= lastLine; ++q)
        if (linePrinted(q))
            bandHeight += height(q);
    // The free width is split evenly: a page of 1000 with a corner of 100 and a band of 500 moves
    // the grid 200 to the right.
    const int offX = pr.bCenterH ? (pr.nPageWidth - edgeW - bandWidth) / 2 : 0;
    const int offY =
        pr.bCenterV ? (pr.nPrintableHeight - edgeH - bandHeight) / 2 + (pr.nHeaderHeight - pr.nFooterHeight) / 2 : 0;

    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(RGB(0, 0, 0));
    const bool dateTop = m_bPrintDate && m_bDateInHeader, dateBottom = m_bPrintDate && !m_bDateInHeader;
    const int headerLine = TextLineHeight(dc, header), footerLine = TextLineHeight(dc, footer);
    if (pr.bHeader) {
        // The date, if it is on top, takes the first line and pushes the header text down by one.
        int top = pr.nPageTop + (dateTop ? headerLine : 0);
        for (INT_PTR i = 0; i < m_HeaderLines.GetSize(); ++i, top += headerLine)
            I_PrintTextLine(dc, m_HeaderLines.GetAt(i), header, m_nHeaderAlign, top, headerLine);
    }
    const int pageBottom = pr.nPageTop + pr.nPageHeight;
    if (pr.bFooter) {
        // The number goes into a local copy, because m_FooterLines is shared by all pages and
        // would otherwise gain a line with each one.
        CStringArray footerLines;
        footerLines.Append(m_FooterLines);
        if (m_bPageNumbers) {
            CString number;
            if (m_bPageOfTotal)
                number.Format(L"%d / %d", page, pr.nPageCount);
            else
                number.Format(L"%d", page);
            footerLines.Add(number);
        }
        // The footer is stacked upwards from the page bottom, last line first. With the texts "A"
        // and "B", a page number and the date below, the order from the bottom is date, number, B,
        // A.
        int bottom = pageBottom - (dateBottom ? footerLine : 0);
        for (INT_PTR i = footerLines.GetSize() - 1; i >= 0; --i, bottom -= footerLine)
            I_PrintTextLine(dc, footerLines.GetAt(i), footer, m_nFooterAlign, bottom - footerLine, footerLine);
    }
    if (m_bPrintDate) {
        if (dateTop)
            I_PrintTextLine(dc, GetFormatedDateTime(), header, m_nDateAlign, pr.nPageTop, headerLine);
        else
            I_PrintTextLine(dc, GetFormatedDateTime(), footer, m_nDateAlign, pageBottom - footerLine, footerLine);
    }

    const int left = pr.nPageLeft + offX, top = pr.nPageTop + pr.nHeaderHeight + offY;
    auto print = [&](int p, int q, int x, int y) {
        CQorGridCell* cell = cellAt(p, q);
        // Cells not marked as shown, and cells in a row or line of size 0, are skipped. The loops
        // below advance by the row or line size regardless, so skipped cells keep their space.
        if (cell && (cell->GetFlags() & QGF_SHOWN) && I_RowSize(p) > 0 && I_LineSize(q) > 0)
            cell->PrintCell(dc, x, y, scale, pr.bPlain);
    };
    const int fixedW = (int)(pr.nFixedWidth * scale), fixedH = (int)(pr.nFixedHeight * scale);
    // The frozen rows beside the band's lines.
    for (int p = 0, x = 0; p < pr.nFixedRows; x += width(p), ++p)
        for (int q = firstLine, y = edgeH; q <= lastLine; ++q)
            if (linePrinted(q)) {
                print(p, q, left + x, top + y);
                y += height(q);
            }
    // The frozen lines above the band's rows.
    for (int q = 0, y = 0; q < pr.nFixedLines; y += height(q), ++q)
        for (int p = firstRow, x = edgeW; p <= lastRow; ++p)
            if (rowPrinted(p)) {
                print(p, q, left + x, top + y);
                x += width(p);
            }
    // The corner.
    for (int p = 0, x = 0; p < pr.nFixedRows; x += width(p), ++p)
        for (int q = 0, y = 0; q < pr.nFixedLines; y += height(q), ++q)
            print(p, q, left + x, top + y);
    // The band.
    for (int p = firstRow, x = fixedW; p <= lastRow; ++p) {
        // A left-out row draws nothing and does not advance x, so its neighbours close up, in step
        // with the frozen lines above, which skip the same rows.
        if (!rowPrinted(p))
            continue;
        for (int q = firstLine, y = fixedH; q <= lastLine; ++q)
            if (linePrinted(q)) {
                print(p, q, left + x, top + y);
                y += height(q);
            }
        x += width(p);
    }
    m_bPrinting = false;
    return 1;
}

// ---- the standard print job ----------------------------------------------------------

void CQorGrid::StandardPrintGrid(bool showDialog, bool fitWidth, int factor)
{
    // No selection, no page numbers, copies and collation from the settings,
    // no print-to-file box.
    CPrintDialog dialog(FALSE, 0x0014000C);
    if (showDialog) {
        if (dialog.DoModal() != IDOK)
            return;
    } else if (!dialog.GetDefaults()) {
        // Without the dialog the system's default printer is used; if none can be read, the job
        // ends silently.
        return;
    }
    HDC hdc = dialog.GetPrinterDC();
    if (!hdc)
        hdc = dialog.CreatePrinterDC();
    if (!hdc)
        return;
    CDC dc;
    // dc takes over the handle, so the DeleteDC at the end releases it; no early return may be
    // added in between without that call.
    dc.Attach(hdc);
    CRect page(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
    dc.DPtoLP(&page);
    // Called before the scale, range and origin are read from m_Print, so print settings changed
    // inside it still count for this job.
    InformRealPrintSize(page.Size());
    GRIDPRINTSTRUCT& pr = m_Print;
    double scale = pr.dScale;
    if (fitWidth) {
        const int last = pr.nLastRow < 0 || pr.nLastRow >= GetCols() ? GetCols() - 1 : pr.nLastRow;
        int sum = 0;
        for (int p = std::max(pr.nFirstRow, 0); p <= last; ++p)
            sum += I_RowSize(p);
        // Nine tenths of the page width are shared among the rows: 4800 wide with rows adding up
        // to 960 gives 4320 / 960 = 4.5, times factor. Without fitWidth the scale from m_Print
        // stays and factor is not used.
        if (sum > 0)
            scale = (double)(page.Width() - page.Width() / 10) / sum * factor;
    }
    // PreparePrinting sets the origin to that of the page rectangle, which is 0, 0 here. The
    // origin set earlier is saved and put back afterwards, so that PrintPage still starts from it.
    const int pageLeft = pr.nPageLeft, pageTop = pr.nPageTop;
    PreparePrinting(page, scale, CRect(pr.nFirstRow, pr.nFirstLine, pr.nLastRow, pr.nLastLine),
                    pr.bLeaveOutEmptyRows, pr.bLeaveOutEmptyLines, pr.bPlain, pr.bCenterH, pr.bCenterV);
    pr.nPageLeft = pageLeft;
    pr.nPageTop = pageTop;
    DOCINFOW info = {};
    info.cbSize = sizeof(info);
    info.lpszDocName = m_strPrintDocument;
    // StartDoc gives a value of 0 or less on failure, for instance when the job is cancelled; then
    // no page is drawn, but the device context is still released below.
    if (dc.StartDoc(&info) > 0) {
        for (int i = 1; i <= pr.nPageCount; ++i) {
            dc.StartPage();
            PrintPage(i, &dc);
            dc.EndPage();
        }
        dc.EndDoc();
    }
    dc.DeleteDC();
}
