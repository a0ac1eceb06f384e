// The grid printed on the default printer through the standard print job:
// the PDF queue of the print check (print_check.py starts the private CUPS
// daemon and reads the PDF back with pdftotext -layout).
#include "CoreTestUtil.h"
#include "GridTestUtil.h"
#include "QorGrid.h"
#include <gtest/gtest.h>

namespace {
CString LiveEnv(const wchar_t* name)
{
    const wchar_t* value = _wgetenv(name);
    return value ? CString(value) : CString();
}

// The date line at a fixed time, and the job named for the check.
class CLivePrintGrid : public CQorGrid
{
public:
    void GetPrintTime(SYSTEMTIME& time) override { time = SYSTEMTIME{2024, 3, 4, 7, 9, 5, 0, 0}; }
    void SetDocumentName(const CString& name) { m_strPrintDocument = name; }
    CSize RealSize = CSize(0, 0);
    void InformRealPrintSize(CSize size) override { RealSize = size; }
};
} // namespace

// Two rows of 200 fitted to nine tenths of the page width, five lines of
// 400: one line a page on A4, five pages, each with the header, the footer
// text, "n / 5" and the date line; on the default printer and on the
// printer of the confirmed print dialog. A cancelled dialog prints nothing.
TEST(LiveGridPrint, HeaderFooterDateAndPageOfTotal)
{
    const CString queue = LiveEnv(L"KELMIO_PRINT_QUEUE"), doc = LiveEnv(L"KELMIO_PRINT_DOC");
    if (queue.IsEmpty() || doc.IsEmpty())
        GTEST_SKIP() << "run by print_check.py";
    gridtest::HiddenHost host;
    CLivePrintGrid grid;
    ASSERT_TRUE(host.Attach(grid));
    grid.CreateTable(2, 5);
    for (int x = 0; x < 2; ++x)
        grid.SetCellWidth(x, 200);
    for (int y = 0; y < 5; ++y) {
        grid.SetCellHeight(y, 400);
        CString name, value;
        name.Format(L"Messstelle %d", y + 1);
        value.Format(L"Wert %d,5 bar", y + 1);
        grid.SetCellText(0, y, name);
        grid.SetCellText(1, y, value);
    }
    grid.Redraw();
    CFont font;
    ASSERT_TRUE(font.CreatePointFont(100, L"Arial"));
    grid.SetHeader(true, L"Messwerte Öldruck", &font, 0x800);
    grid.SetFooter(true, L"Gitterdruck Prüfstand", &font, 0, true, true);
    grid.PrintDate(true, false, 0x1000, L"'Stand: 'DD.MM.YYYY hh:mm");
    grid.SetDocumentName(doc + L"_cancel");
    {
        coretest::DialogPresser presser(GetCurrentThreadId(), IDCANCEL);
        grid.StandardPrintGrid(true, true, 1);
        presser.Join();
        EXPECT_TRUE(presser.Pressed());
    }
    EXPECT_EQ(grid.RealSize.cx, 0) << "a cancelled dialog makes no printer context";
    EXPECT_EQ(grid.GetPrintStruct()->nPageCount, 0);

    grid.SetDocumentName(doc + L"_grid");
    grid.StandardPrintGrid(false, true, 1);
    ASSERT_GT(grid.RealSize.cx, 0) << "no printer context";
    GRIDPRINTSTRUCT* pr = grid.GetPrintStruct();
    EXPECT_EQ(pr->nPageCount, 5);
    EXPECT_EQ(pr->nPageWidth, grid.RealSize.cx);
    EXPECT_NEAR(pr->dScale, (grid.RealSize.cx - grid.RealSize.cx / 10) / 400.0, 1e-9);
    EXPECT_FALSE(grid.GetPrintState());

    grid.RealSize = CSize(0, 0);
    grid.SetDocumentName(doc + L"_dialog");
    {
        coretest::DialogPresser presser(GetCurrentThreadId(), IDOK);
        grid.StandardPrintGrid(true, true, 1);
        presser.Join();
        EXPECT_TRUE(presser.Pressed());
    }
    EXPECT_GT(grid.RealSize.cx, 0);
    EXPECT_EQ(grid.GetPrintStruct()->nPageCount, 5);
}
