// Grid printing: pagination into row and line bands, the pages drawn into
// an enhanced metafile and read back as the texts drawn with their places,
// header, footer, page number and date line, the date format and the print
// selection.
#include "GridTestUtil.h"
#include "QorGrid.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>

namespace {
// A grid with a fixed clock for the date line.
class CPrintGrid : public CQorGrid
{
public:
    SYSTEMTIME Now = {2024, 3, 4, 7, 9, 5, 0, 0};
    std::vector<bool> StateWhileDrawn;
    void GetPrintTime(SYSTEMTIME& time) override { time = Now; }
    CString DateLine() { return GetFormatedDateTime(); }
    void OwnerdrawnCell(int x, int y, CDC* dc, CSize size, double zoom, bool selected, bool printing) override
    {
        StateWhileDrawn.push_back(GetPrintState());
        CQorGrid::OwnerdrawnCell(x, y, dc, size, zoom, selected, printing);
    }
};

class CDateGrid : public CQorGrid
{
public:
    CString DateLine() { return GetFormatedDateTime(); }
};

struct Drawn
{
    std::wstring text;
    int x, y;
};

int CALLBACK CollectTexts(HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM data)
{
    if (record->iType == EMR_EXTTEXTOUTW) {
        const EMREXTTEXTOUTW* t = (const EMREXTTEXTOUTW*)record;
        const wchar_t* s = (const wchar_t*)((const BYTE*)record + t->emrtext.offString);
        if (t->emrtext.nChars > 0)
            ((std::vector<Drawn>*)data)
                ->push_back({std::wstring(s, t->emrtext.nChars), (int)t->emrtext.ptlReference.x,
                             (int)t->emrtext.ptlReference.y});
    }
    return 1;
}

// One page printed into a metafile: the result and the texts drawn, top
// to bottom.
std::vector<Drawn> PrintToMetafile(CQorGrid& grid, int page, int* result = nullptr)
{
    HDC meta = ::CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
    CDC dc;
    dc.Attach(meta);
    const int r = grid.PrintPage(page, &dc);
    if (result)
        *result = r;
    dc.Detach();
    HENHMETAFILE emf = ::CloseEnhMetaFile(meta);
    std::vector<Drawn> texts;
    ::EnumEnhMetaFile(nullptr, emf, CollectTexts, &texts, nullptr);
    ::DeleteEnhMetaFile(emf);
    std::stable_sort(texts.begin(), texts.end(), [](const Drawn& a, const Drawn& b) { return a.y < b.y; });
    return texts;
}

std::vector<std::wstring> Texts(const std::vector<Drawn>& drawn)
{
    std::vector<std::wstring> out;
    for (const Drawn& d : drawn)
        out.push_back(d.text);
    std::sort(out.begin(), out.end());
    return out;
}

const Drawn* Find(const std::vector<Drawn>& drawn, const wchar_t* text)
{
    for (const Drawn& d : drawn)
        if (d.text == text)
            return &d;
    return nullptr;
}

struct PrintGrid
{
    gridtest::HiddenHost host;
    CPrintGrid grid;
    // rows x lines cells "Z x/y", every row 100 wide, every line 80 high.
    bool Open(int rows, int lines, int width = 100, int height = 80)
    {
        if (!host.Attach(grid))
            return false;
        grid.CreateTable(rows, lines);
        for (int x = 0; x < rows; ++x)
            grid.SetCellWidth(x, width);
        for (int y = 0; y < lines; ++y)
            grid.SetCellHeight(y, height);
        for (int x = 0; x < rows; ++x)
            for (int y = 0; y < lines; ++y) {
                CString text;
                text.Format(L"Z %d/%d", x, y);
                grid.SetCellText(x, y, text);
            }
        grid.Redraw();
        return true;
    }
    int Prepare(CRect page, CRect range = CRect(0, 0, -1, -1), bool leaveOutRows = false)
    {
        return grid.PreparePrinting(page, 1.0, range, leaveOutRows, false, true, false, false);
    }
};

std::vector<int> Bands(const CWordArray& starts, const CWordArray& ends)
{
    std::vector<int> out;
    for (INT_PTR i = 0; i < starts.GetSize(); ++i) {
        out.push_back(starts[i]);
        out.push_back(ends[i]);
    }
    return out;
}
} // namespace

// Six rows of 100 on a page 300 wide: a band holds two (the third reaches
// the width); four lines of 80 on 200: two lines a band.
TEST(GridPrint, ThreeRowBandsTimesTwoLineBands)
{
    PrintGrid g;
    ASSERT_TRUE(g.Open(6, 4));
    EXPECT_EQ(g.Prepare(CRect(0, 0, 300, 200)), 6);
    GRIDPRINTSTRUCT* pr = g.grid.GetPrintStruct();
    EXPECT_EQ(Bands(pr->RowBandStart, pr->RowBandEnd), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(Bands(pr->LineBandStart, pr->LineBandEnd), (std::vector<int>{0, 1, 2, 3}));

    // Down the line bands first: page 4 is row band 2 with line band 2.
    int result = 0;
    std::vector<Drawn> page = PrintToMetafile(g.grid, 4, &result);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(pr->nCurrentPage, 4);
    EXPECT_EQ(Texts(page), (std::vector<std::wstring>{L"Z 2/2", L"Z 2/3", L"Z 3/2", L"Z 3/3"}));
    const Drawn* first = Find(page, L"Z 2/2");
    const Drawn* right = Find(page, L"Z 3/3");
    ASSERT_TRUE(first && right);
    EXPECT_LT(first->x, 50) << "the band's first row at the page's left edge";
    EXPECT_LT(first->y, 80);
    EXPECT_GE(right->x, 100);
    EXPECT_GE(right->y, 80);

    // Across the row bands first: page 4 is row band 1 with line band 2.
    g.grid.SetPrintOrder(true);
    EXPECT_EQ(g.Prepare(CRect(0, 0, 300, 200)), 6);
    EXPECT_EQ(Texts(PrintToMetafile(g.grid, 4)), (std::vector<std::wstring>{L"Z 0/2", L"Z 0/3", L"Z 1/2", L"Z 1/3"}));
}

TEST(GridPrint, PagesOutsideTheCountPrintNothing)
{
    PrintGrid g;
    ASSERT_TRUE(g.Open(6, 4));
    g.grid.SetCellStyle(0, 0, QGS_STANDARD);
    g.grid.GetCellPointer(0, 0)->SetStyleEx(QGSX_OWNERDRAWN);
    const int count = g.Prepare(CRect(0, 0, 300, 200));
    ASSERT_EQ(count, 6);
    for (int page : {0, count + 1, -3}) {
        int result = -1;
        EXPECT_TRUE(PrintToMetafile(g.grid, page, &result).empty());
        EXPECT_EQ(result, 0) << page;
        EXPECT_FALSE(g.grid.GetPrintState()) << page;
    }
    EXPECT_TRUE(g.grid.StateWhileDrawn.empty());
    // The print state holds while a page is drawn, and only then.
    EXPECT_FALSE(PrintToMetafile(g.grid, 1).empty());
    ASSERT_EQ(g.grid.StateWhileDrawn.size(), 1u);
    EXPECT_TRUE(g.grid.StateWhileDrawn[0]);
    EXPECT_FALSE(g.grid.GetPrintState());
}

// Header above, footer below: the footer's lines, the page number "2 / 5"
// as its last line, the date line at the bottom of the page.
TEST(GridPrint, HeaderFooterPageOfTotalAndDate)
{
    PrintGrid g;
    ASSERT_TRUE(g.Open(1, 5, 200, 150));
    CFont font;
    ASSERT_TRUE(font.CreatePointFont(100, L"Arial"));
    g.grid.SetHeader(true, L"Messwerte Öldruck", &font, 0x800);
    g.grid.SetFooter(true, L"Prüfstand 3", &font, 0x800, true, true);
    g.grid.PrintDate(true, false, 0x1000, L"DD.MM.YYYY hh:mm");
    const CRect paper(0, 0, 400, 300);
    ASSERT_EQ(g.Prepare(paper), 5);
    GRIDPRINTSTRUCT* pr = g.grid.GetPrintStruct();
    EXPECT_GT(pr->nHeaderHeight, 0);
    EXPECT_EQ(pr->nFooterHeight, 3 * pr->nHeaderHeight) << "footer line, page number, date";
    EXPECT_EQ(pr->nPrintableHeight, 300 - 4 * pr->nHeaderHeight);

    std::vector<Drawn> page = PrintToMetafile(g.grid, 2);
    ASSERT_EQ(page.size(), 5u);
    EXPECT_EQ(page[0].text, L"Messwerte Öldruck");
    EXPECT_EQ(page[1].text, L"Z 0/1");
    EXPECT_EQ(page[2].text, L"Prüfstand 3");
    EXPECT_EQ(page[3].text, L"2 / 5");
    EXPECT_EQ(page[4].text, L"07.03.2024 09:05");
    EXPECT_GE(page[1].y, pr->nHeaderHeight) << "the cells below the header";
    // Centred texts start inside the page, the right-aligned date ends at
    // its right edge.
    EXPECT_GT(page[0].x, 50);
    EXPECT_LT(page[0].x, 200);
    EXPECT_GT(page[3].x, 150);
    EXPECT_LT(page[3].x, 250);
    EXPECT_GT(page[4].x, 250);
    EXPECT_LT(page[4].y, 300);
    EXPECT_GT(page[4].y, page[3].y);

    // Without the total only the page number; the date into the header,
    // left-aligned, above the header lines.
    g.grid.SetFooter(true, L"", nullptr, 0, true, false);
    g.grid.PrintDate(true, true, 0, L"'Datum: 'DD.MM.YY");
    ASSERT_GT(g.Prepare(paper), 0);
    page = PrintToMetafile(g.grid, 3);
    ASSERT_GE(page.size(), 3u);
    EXPECT_EQ(page.front().text, L"Datum: 07.03.24");
    EXPECT_LT(page.front().x, 10);
    EXPECT_EQ(page[1].text, L"Messwerte Öldruck");
    EXPECT_EQ(page.back().text, L"3");
}

TEST(GridPrint, FrozenRowsAndLinesOnEveryPage)
{
    PrintGrid g;
    ASSERT_TRUE(g.Open(5, 5));
    g.grid.SetFrozen(1, 1);
    g.grid.Redraw();
    // 100 of the 301 go to the frozen row: two more rows a band, rows 1-2
    // and 3-4; lines likewise on 241.
    ASSERT_EQ(g.Prepare(CRect(0, 0, 301, 241)), 4);
    GRIDPRINTSTRUCT* pr = g.grid.GetPrintStruct();
    EXPECT_EQ(pr->nFixedRows, 1);
    EXPECT_EQ(pr->nFixedLines, 1);
    EXPECT_EQ(Bands(pr->RowBandStart, pr->RowBandEnd), (std::vector<int>{1, 2, 3, 4}));
    std::vector<Drawn> page = PrintToMetafile(g.grid, 4);
    EXPECT_EQ(Texts(page), (std::vector<std::wstring>{L"Z 0/0", L"Z 0/3", L"Z 0/4", L"Z 3/0", L"Z 3/3", L"Z 3/4",
                                                      L"Z 4/0", L"Z 4/3", L"Z 4/4"}));
    const Drawn* corner = Find(page, L"Z 0/0");
    const Drawn* band = Find(page, L"Z 3/3");
    ASSERT_TRUE(corner && band);
    EXPECT_LT(corner->x, 50);
    EXPECT_LT(corner->y, 80);
    EXPECT_GE(band->x, 100);
    EXPECT_GE(band->y, 80);
}

// A row wider than the page less the frozen rows gets a band of its own;
// the rows after it go on in the next band.
TEST(GridPrint, WideRowHasABandOfItsOwn)
{
    PrintGrid g;
    ASSERT_TRUE(g.Open(5, 1));
    g.grid.SetCellWidth(1, 400);
    g.grid.Redraw();
    ASSERT_EQ(g.Prepare(CRect(0, 0, 300, 200)), 4);
    GRIDPRINTSTRUCT* pr = g.grid.GetPrintStruct();
    EXPECT_EQ(Bands(pr->RowBandStart, pr->RowBandEnd), (std::vector<int>{0, 0, 1, 1, 2, 3, 4, 4}));
    EXPECT_EQ(Texts(PrintToMetafile(g.grid, 2)), (std::vector<std::wstring>{L"Z 1/0"}));
}

// Ranges: a negative last index means the last one; with leave-out, a
// hidden row (width 0) and a row without text are never printed.
TEST(GridPrint, RangesAndLeftOutRows)
{
    PrintGrid g;
    ASSERT_TRUE(g.Open(4, 2));
    ASSERT_EQ(g.Prepare(CRect(0, 0, 1000, 1000), CRect(1, 0, -1, -1)), 1);
    EXPECT_EQ(Texts(PrintToMetafile(g.grid, 1)),
              (std::vector<std::wstring>{L"Z 1/0", L"Z 1/1", L"Z 2/0", L"Z 2/1", L"Z 3/0", L"Z 3/1"}));
    ASSERT_EQ(g.Prepare(CRect(0, 0, 1000, 1000), CRect(0, 1, 1, 9)), 1);
    EXPECT_EQ(Texts(PrintToMetafile(g.grid, 1)), (std::vector<std::wstring>{L"Z 0/1", L"Z 1/1"}));

    g.grid.SetCellWidth(1, 0);
    g.grid.ClearCellText(2, 0);
    g.grid.ClearCellText(2, 1);
    g.grid.Redraw();
    ASSERT_EQ(g.Prepare(CRect(0, 0, 1000, 1000), CRect(0, 0, -1, -1), true), 1);
    GRIDPRINTSTRUCT* pr = g.grid.GetPrintStruct();
    EXPECT_EQ(Bands(pr->RowsLeftOut, pr->RowsLeftOut), (std::vector<int>{1, 1, 2, 2}));
    std::vector<Drawn> page = PrintToMetafile(g.grid, 1);
    EXPECT_EQ(Texts(page), (std::vector<std::wstring>{L"Z 0/0", L"Z 0/1", L"Z 3/0", L"Z 3/1"}));
    const Drawn* last = Find(page, L"Z 3/0");
    ASSERT_NE(last, nullptr);
    EXPECT_LT(last->x, 200) << "left-out rows take no space";
}

// ---- the date line -------------------------------------------------------------------

TEST(GridPrintDate, FormatGrammar)
{
    const SYSTEMTIME t = {2024, 3, 4, 7, 9, 5, 0, 0};
    const struct
    {
        const wchar_t* format;
        const wchar_t* text;
    } cases[] = {
        {L"DD.MM.YYYY hh:mm", L"07.03.2024 09:05"},
        {L"'Date: 'DD.MM.YY", L"Date: 07.03.24"},
        {L"YYY", L"2024"},
        {L"D.M.Y", L"070324"},
        {L"YYYY-MM-DD", L"2024-03-07"},
        {L"hh:mm:ss", L"09:05:00"},
        {L"'DD' = DD", L"DD = 07"},
        {L"Stand: DD.MM.", L"Stand: 07.03."},
        {L"", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QorGridFormatDateTime(c.format, t), CString(c.text)) << (LPCWSTR)CString(c.format);
    const SYSTEMTIME early = {987, 12, 0, 31, 23, 59, 58, 0};
    EXPECT_EQ(QorGridFormatDateTime(L"YYYY|YY|ss", early), CString(L"0987|87|58"));
}

TEST(GridPrintDate, TheGridFormatsItsClock)
{
    CPrintGrid grid;
    grid.PrintDate(true, false, 0, L"DD.MM.YYYY hh:mm");
    EXPECT_EQ(grid.DateLine(), CString(L"07.03.2024 09:05"));
    // Without a clock put in: the local time.
    CDateGrid plain;
    plain.PrintDate(true, true, 0, L"YYYY-MM-DD hh:mm");
    SYSTEMTIME before, after;
    ::GetLocalTime(&before);
    const CString line = plain.DateLine();
    ::GetLocalTime(&after);
    EXPECT_TRUE(line == QorGridFormatDateTime(L"YYYY-MM-DD hh:mm", before) ||
                line == QorGridFormatDateTime(L"YYYY-MM-DD hh:mm", after))
        << (LPCWSTR)CString(line);
}

// ---- print selection ---------------------------------------------------------------------

TEST(GridPrintSelection, HidesTheOtherLinesAndClearBringsThemBack)
{
    PrintGrid g;
    ASSERT_TRUE(g.Open(2, 5));
    g.grid.SetCellHeight(4, 55);
    CWordArray keep;
    keep.Add(1);
    keep.Add(3);
    g.grid.SetPrintSelection(&keep);
    const int hidden[] = {0, 80, 0, 80, 0};
    for (int y = 0; y < 5; ++y)
        EXPECT_EQ(g.grid.GetCellHeight(y), hidden[y]) << y;
    ASSERT_EQ(g.Prepare(CRect(0, 0, 1000, 1000)), 1);
    EXPECT_EQ(Texts(PrintToMetafile(g.grid, 1)), (std::vector<std::wstring>{L"Z 0/1", L"Z 0/3", L"Z 1/1", L"Z 1/3"}));
    g.grid.ClearPrintSelection();
    const int shown[] = {80, 80, 80, 80, 55};
    for (int y = 0; y < 5; ++y)
        EXPECT_EQ(g.grid.GetCellHeight(y), shown[y]) << y;

    CWordArray none;
    g.grid.SetPrintSelection(&none);
    for (int y = 0; y < 5; ++y)
        EXPECT_EQ(g.grid.GetCellHeight(y), 0) << y;
    g.grid.ClearPrintSelection();
    EXPECT_EQ(g.grid.GetCellHeight(4), 55);
}

// Centred horizontally the band sits in the middle of the page width;
// centred vertically in the middle of the printable height.
TEST(GridPrint, CentredBands)
{
    PrintGrid g;
    ASSERT_TRUE(g.Open(2, 2));
    ASSERT_EQ(g.grid.PreparePrinting(CRect(0, 0, 600, 400), 1.0, CRect(0, 0, -1, -1), false, false, true, true,
                                     true),
              1);
    const Drawn* first = Find(PrintToMetafile(g.grid, 1), L"Z 0/0");
    ASSERT_NE(first, nullptr);
    // (600 - 200) / 2 and (400 - 160) / 2, plus the cell's text inset.
    EXPECT_GE(first->x, 200);
    EXPECT_LT(first->x, 220);
    EXPECT_GE(first->y, 120);
    EXPECT_LT(first->y, 160);
    ASSERT_EQ(g.Prepare(CRect(0, 0, 600, 400)), 1);
    first = Find(PrintToMetafile(g.grid, 1), L"Z 0/0");
    ASSERT_NE(first, nullptr);
    EXPECT_LT(first->x, 20);
    EXPECT_LT(first->y, 40);
}

TEST(GridPrint, LeftOutEmptyLines)
{
    PrintGrid g;
    ASSERT_TRUE(g.Open(2, 4));
    g.grid.ClearCellText(0, 1);
    g.grid.ClearCellText(1, 1);
    g.grid.SetCellHeight(2, 0);
    g.grid.Redraw();
    ASSERT_EQ(g.grid.PreparePrinting(CRect(0, 0, 1000, 1000), 1.0, CRect(0, 0, -1, -1), false, true, true, false,
                                     false),
              1);
    GRIDPRINTSTRUCT* pr = g.grid.GetPrintStruct();
    EXPECT_EQ(Bands(pr->LinesLeftOut, pr->LinesLeftOut), (std::vector<int>{1, 1, 2, 2}));
    std::vector<Drawn> page = PrintToMetafile(g.grid, 1);
    EXPECT_EQ(Texts(page), (std::vector<std::wstring>{L"Z 0/0", L"Z 0/3", L"Z 1/0", L"Z 1/3"}));
    const Drawn* last = Find(page, L"Z 0/3");
    ASSERT_NE(last, nullptr);
    EXPECT_LT(last->y, 160) << "the left-out lines take no space";
}

// The header and footer lines are measured in fonts scaled with the print:
// at scale 3 a header line is three times as high; a cell is printed three
// times as large.
TEST(GridPrint, DecorationsScaleWithThePrint)
{
    PrintGrid g;
    ASSERT_TRUE(g.Open(3, 3));
    CFont font;
    ASSERT_TRUE(font.CreatePointFont(120, L"Arial"));
    g.grid.SetHeader(true, L"Kopf\nZweite Zeile\n", &font, 0);
    g.grid.SetFooter(true, L"Fuß", nullptr, 0, false, false);
    ASSERT_EQ(g.grid.PreparePrinting(CRect(0, 0, 3000, 3000), 1.0, CRect(0, 0, -1, -1), false, false, true, false,
                                     false),
              1);
    const int header1 = g.grid.GetPrintStruct()->nHeaderHeight, footer1 = g.grid.GetPrintStruct()->nFooterHeight;
    ASSERT_GT(header1, 0);
    ASSERT_GT(footer1, 0);
    ASSERT_EQ(g.grid.PreparePrinting(CRect(0, 0, 3000, 3000), 3.0, CRect(0, 0, -1, -1), false, false, true, false,
                                     false),
              1);
    EXPECT_NEAR(g.grid.GetPrintStruct()->nHeaderHeight, 3 * header1, 6);
    EXPECT_EQ(g.grid.GetPrintStruct()->nFooterHeight, (int)(footer1 * 3.0)) << "the device's font times the scale";
    std::vector<Drawn> page = PrintToMetafile(g.grid, 1);
    const Drawn* head = Find(page, L"Zweite Zeile");
    const Drawn* cell = Find(page, L"Z 2/2");
    ASSERT_TRUE(head && cell);
    EXPECT_GE(cell->x, 2 * 300);
    EXPECT_GE(cell->y, g.grid.GetPrintStruct()->nHeaderHeight + 2 * 240);
}
