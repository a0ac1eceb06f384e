#include <gtest/gtest.h>
#include "NoxGridTestUtil.h"
#include <string>
#include <vector>

namespace {
CNoxString PrintEnv(const wchar_t* name)
{
    const wchar_t* value = _wgetenv(name);
    return value ? CNoxString(value, 0) : CNoxString();
}

// A grid that notes every printed page's count, area and range.
class CPageGrid : public CNoxGrid
{
public:
    struct Page
    {
        int page, pages;
        CNoxRect area, range;
    };
    std::vector<Page> Pages;
    void EventHandler_PrintPage(int page, int pages, CNoxCanvas*, CNoxSize, CNoxRect area, CNoxRect range) override
    {
        Pages.push_back({page, pages, area, range});
    }
};
} // namespace

// A grid wider and taller than one page into the PDF queue of the print
// check (print_check.py reads the PDF back): the frozen column "Nr." and
// five columns of 100 pixels in a client 400 pixels wide, the header row
// and ten rows of 85 pixels. Fitted to the page width, a page takes three
// columns beside the frozen one (60 + 300 of 400) and six rows below the
// header (20 + 6 x 85 = 530 of the A4 area's 400 x 1.41 = 565): two pages
// across, two down, left to right first.
TEST(LiveNoxGridPrint, PagesAcrossAndDown)
{
    CNoxString queue = PrintEnv(L"KELMIO_PRINT_QUEUE"), doc = PrintEnv(L"KELMIO_PRINT_DOC");
    if (queue.IsEmpty() || doc.IsEmpty())
        GTEST_SKIP() << "run by print_check.py";
    CGridHost host;
    ASSERT_TRUE(host.Open());
    CPageGrid grid;
    ASSERT_TRUE(grid.Create(&host, CNoxRect(0, 0, 400, 300), NOXGO_NOAUTOSCROLLBARS, 5));
    ASSERT_TRUE(grid.CreateGrid(6, 11, 100, 85));
    grid.SetWidth(0, 60);
    grid.SetHeight(0, 20);
    grid.GetCell(0, 0)->SetText("Nr.");
    for (int x = 1; x < 6; ++x)
        grid.GetCell(x, 0)->SetText(CNoxString::FormatDirect("Gr\xf6\xdf" "e %c", 'A' + x));
    for (int y = 1; y < 11; ++y) {
        grid.GetCell(0, y)->SetText(CNoxString::FormatDirect("Zeile %02d", y));
        for (int x = 1; x < 6; ++x)
            grid.GetCell(x, y)->SetText(CNoxString::FormatDirect("Wert %c%02d", 'A' + x, y));
    }
    grid.MakeListGrid(nullptr);
    grid.SetFrozenCols(1);

    CNoxGrid::PRINTINFO_GRID info;
    info.printerName = queue;
    info.job.documentName = doc + "_grid";
    info.job.count = 1;
    ASSERT_TRUE(grid.Print(info));
    ASSERT_EQ(4u, grid.Pages.size());
    const CNoxRect area = grid.Pages[0].area;
    ASSERT_GT(area.Width(), 0);
    double ratio = (double)area.Height() / area.Width();
    // The pagination above holds for area shapes from 1.325 to 1.5375.
    ASSERT_GT(ratio, 1.33);
    ASSERT_LT(ratio, 1.53);
    EXPECT_DOUBLE_EQ((double)area.Width() / 400, info.scale) << "the fitted scale is written back";
    const int ranges[4][4] = {{1, 1, 4, 7}, {4, 1, 6, 7}, {1, 7, 4, 11}, {4, 7, 6, 11}};
    for (int i = 0; i < 4; ++i) {
        const CPageGrid::Page& p = grid.Pages[i];
        EXPECT_EQ(i + 1, p.page);
        EXPECT_EQ(4, p.pages);
        EXPECT_EQ(ranges[i][0], p.range.left) << "page " << i + 1;
        EXPECT_EQ(ranges[i][1], p.range.top) << "page " << i + 1;
        EXPECT_EQ(ranges[i][2], p.range.right) << "page " << i + 1;
        EXPECT_EQ(ranges[i][3], p.range.bottom) << "page " << i + 1;
    }
    host.Destroy();
}
