/*
 * Checks the printed sheet in two ways: the title block drawn onto a memory canvas and compared
 * pixel by pixel, and a whole print job sent through the print dialog. The title block tests fill
 * the model, let the view draw, then render the expected text themselves and compare the two
 * canvases. The print job runs on a live sheet whose PreparePrinter has the dialog confirmed for
 * it, and it is skipped unless the environment names a queue and a document.
 */
#include <gtest/gtest.h>
#include "CoreTestUtil.h"
#include "DrawCanvas.h"
#include "PaneProjectView.h"
#include "ProjectTestUtil.h"
#include "QorPrintHelper.h"
#include "SheetTestUtil.h"
#include <string>

using namespace sheettest;

namespace {

struct SheetTitleBlock : SheetFixture
{
    CDrawCanvas block;
    void SetUp() override
    {
        SheetFixture::SetUp();
        // The sheet starts with one page, so two more give the three pages that the texts ending
        // in "/3" count.
        view->AddPage();
        view->AddPage();
        CProjectSections& project = model.m_Project;
        project.info.Name = L"Förderband";
        project.info.Info = L"Steuerung der Bänder";
        project.config.Name = L"ECU-4";
        project.config.EcuBaudCode = 3;
        project.config.ProgInterface = 0;
        view->m_dZoom = 100;
        CClientDC screen(view.get());
        ASSERT_TRUE(block.Create(&screen, CSize(841, 210)) != nullptr);
    }
    // The cell (left, top, right, bottom) as the title block draws one line
    // of text in it: framed black, shrunk by the padding, the text centred.
    bool CellReads(CRect cell, const CString& text)
    {
        CSize size = block.GetDCSize();
        int pad = size.cy / 64;
        CDrawCanvas expected;
        CClientDC screen(view.get());
        EXPECT_TRUE(expected.Create(&screen, size) != nullptr);
        expected.FillSolidRect(0, 0, size.cx, size.cy, RGB(255, 255, 255));
        {
            CCanvasFont font(&expected, L"Arial", -14, FW_NORMAL);
            expected.SetBkMode(TRANSPARENT);
            expected.SetTextColor(RGB(0, 0, 0));
            CRect inner = cell;
            inner.DeflateRect(pad, pad);
            expected.DrawText(text, &inner, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        }
        // Shrinking by the padding, 210 / 64 = 3 pixels, leaves the cell's frame out of the
        // comparison. The expected canvas has no frame, so comparing the full cell would fail even
        // with the right text.
        cell.DeflateRect(pad, pad);
        for (int y = cell.top; y < cell.bottom; ++y)
            for (int x = cell.left; x < cell.right; ++x)
                if (block.GetPixel(x, y) != expected.GetPixel(x, y))
                    return false;
        return true;
    }
};

} // namespace

TEST_F(SheetTitleBlock, TheCellsHoldTheProjectsData)
{
    // The page argument counts from 0, so index 1 of 3 reads as "2/3".
    view->DrawTitleBlock(block, 1, 3);
    int w = 841, h = 210;
    // Integer division fixes the edges: with 841 by 210 the columns start at 0, 210, 420 and 630,
    // and the rows at 105 and 157. A cell that is one pixel off would centre its text differently.
    CRect page(3 * w / 4, 3 * h / 4, w, h), link(w / 4, 3 * h / 4, w / 2, h), name(0, h / 2, w / 2, 3 * h / 4),
        hardware(0, 3 * h / 4, w / 4, h);
    EXPECT_TRUE(CellReads(page, L"Seite: 2/3   (Seite 2)"));
    EXPECT_FALSE(CellReads(page, L"Seite: 2/3")) << "the probe tells the texts apart";
    EXPECT_FALSE(CellReads(page, L"Seite: 3/3   (Seite 3)"));
    EXPECT_TRUE(CellReads(link, L"Seriell, 100 KBit/s")) << "bit-rate code 3";
    EXPECT_TRUE(CellReads(name, L"Projektname: Förderband"));
    EXPECT_TRUE(CellReads(hardware, L"HW: ECU-4"));

    model.m_Project.config.ProgInterface = 1;
    model.m_Project.config.ProgId = 0x2A;
    model.m_Project.config.EcuBaudCode = 5;
    model.m_Project.info.Pages[2] = L"";
    // Drawn over the same canvas on purpose: a leftover of the first texts would make the
    // comparisons below fail.
    view->DrawTitleBlock(block, 2, 3);
    EXPECT_TRUE(CellReads(link, L"CAN, 125 KBit/s, ProgID: 0x2a"));
    EXPECT_TRUE(CellReads(page, L"Seite: 3/3")) << "a page without a name";

    // No logo: the top-left quarter is framed and empty.
    for (int x = 0; x < w / 2; x += 7) {
        EXPECT_EQ(RGB(0, 0, 0), block.GetPixel(x, 0));
        EXPECT_EQ(RGB(0, 0, 0), block.GetPixel(x, h / 2 - 1));
    }
    // Starting 2 pixels in keeps the samples clear of the frame lines at rows 0 and 104.
    for (int y = 2; y < h / 2 - 2; y += 5)
        for (int x = 2; x < w / 2 - 2; x += 5)
            ASSERT_EQ(RGB(255, 255, 255), block.GetPixel(x, y)) << x << ", " << y;
}

TEST_F(SheetTitleBlock, TheHistoryShowsTheFirstEntriesThatFit)
{
    CProjectFile::PROJECTHISTORY& history = model.m_Project.history;
    // Forty entries are far more than the 105 pixel high top half can show, so the drawing has to
    // stop early.
    for (int i = 0; i < 40; ++i) {
        CString n;
        n.Format(L"%d", i);
        history.Name.Add(L"Ute");
        history.Version.Add(L"1." + n);
        history.Date.Add(L"01.02.2026");
        history.ChangeName.Add(L"Änderung " + n);
    }
    view->DrawTitleBlock(block, 0, 3);
    int w = 841, h = 210, pad = h / 64;
    // Ink in the first line's band, none below the top half.
    bool first = false;
    for (int x = w / 2 + pad; x < w - pad && !first; ++x)
        for (int y = pad; y < pad + 10 && !first; ++y)
            first = block.GetPixel(x, y) == RGB(0, 0, 0);
    EXPECT_TRUE(first);
    // With h = 210 and pad = 3 this is row 103 alone, just above row 104, where the frame of the
    // logo cell runs. A history line cut off at the edge would leave ink here.
    for (int x = w / 2 + 2; x < w - 2; x += 3)
        for (int y = h / 2 - pad + 1; y < h / 2 - 1; ++y)
            ASSERT_EQ(RGB(255, 255, 255), block.GetPixel(x, y)) << x << ", " << y;
}

namespace {

CString PrintEnv(const wchar_t* name)
{
    // An unset variable gives null and becomes an empty string, so the caller tests for unset and
    // empty in one way.
    const wchar_t* value = _wgetenv(name);
    return value ? CString(value) : CString();
}

// A sheet whose print dialog is confirmed as it comes up; the job gets the
// name the print check looks for.
class CPrintingSheet : public CPaneProjectView
{
public:
    CPrintingSheet(CQorAppSettings* settings, CProjectMainFrameModel* model, CWnd* parent)
        : CPaneProjectView(settings, model, parent)
    {
    }
    CString document;
    CSize printable;

protected:
    bool PreparePrinter(CQorPrintHelper& printer, const CString& title) override
    {
        EXPECT_EQ(CString(L": Förderband"), title) << "no main window: no application name";
        // Must exist before the base call, which does not return until the dialog is closed; Join
        // then waits for the presser, so that Pressed can be read.
        coretest::DialogPresser presser(::GetCurrentThreadId(), IDOK);
        bool ok = CPaneProjectView::PreparePrinter(printer, document);
        presser.Join();
        EXPECT_TRUE(presser.Pressed());
        printable = printer.GetPrintRect().Size();
        return ok;
    }
};

struct LiveSheetPrint : SheetFixture
{
    // The same object that view owns, kept under its own type to reach document and printable; it
    // must not be deleted here.
    CPrintingSheet* sheet = nullptr;
    void CreateView() override
    {
        sheet = new CPrintingSheet(&settings, &model, &host);
        view.reset(sheet);
        ASSERT_TRUE(view->GetSafeHwnd() != nullptr);
        view->MoveWindow(0, 0, 900, 700);
    }
};

} // namespace

// Three pages into the PDF queue of the print check (sheet_print_check.py
// reads the PDF back): a project of three pages, saved and loaded again
// through the project file, with symbols on the first page only and the
// title block on every page; page 2's block is read back by OCR.
TEST_F(LiveSheetPrint, EveryPageWithItsTitleBlock)
{
    CString queue = PrintEnv(L"KELMIO_PRINT_QUEUE"), doc = PrintEnv(L"KELMIO_PRINT_DOC");
    if (queue.IsEmpty() || doc.IsEmpty())
        GTEST_SKIP() << "run by sheet_print_check.py";
    // Must be set before PrintProject, because PreparePrinter passes this name on in place of the
    // title it is given.
    sheet->document = doc + L"_sheet";
    view->AddPage();
    view->AddPage();
    model.m_Project.info.Name = L"Förderband";
    model.m_Project.config.Name = L"ECU-4";
    model.m_Project.config.EcuBaudCode = 3;
    model.m_Project.config.ProgInterface = 0;
    int a = AddGate(100, 100), b = AddGate(400, 100);
    AddWire(a, L"Q", b, L"A");

    // The print shows what the project file brings back.
    projtest::TempDir dir;
    CString path = dir.File(L"foerderband.vdp");
    {
        // The block ends the life of this file object before the same path is opened again for
        // loading.
        CProjectFile file;
        ASSERT_TRUE(file.Open(path, false));
        ASSERT_TRUE(model.m_Project.Save(file));
        file.Close();
    }
    model.ClearProject();
    // A value other than the saved 3, so that the 3 checked after loading can only come from the
    // file.
    model.m_Project.config.EcuBaudCode = 7;
    {
        CProjectFile file;
        ASSERT_TRUE(file.Open(path, true));
        ASSERT_TRUE(model.m_Project.Load(file));
        file.Close();
    }
    // Load fills the project sections alone; the loaded flag, the symbol index and the view's
    // pages are brought in line by hand before the view is used.
    model.m_bLoaded = true;
    model.RebuildSymbolIndex();
    view->ResetPages();
    ASSERT_EQ(3, view->GetPageCount());
    ASSERT_EQ(CString(L"Seite 2"), view->GetPageName(1));
    ASSERT_EQ(3, model.m_Project.config.EcuBaudCode) << "the bit-rate code as stored";
    ASSERT_EQ(2, model.m_Project.symbols.GetSize());
    ASSERT_EQ(1, model.m_Project.wires.GetSize());

    // Zoom 75 and page 1 differ from the starting state, so the checks after printing notice a job
    // that leaves its own zoom or page behind.
    view->m_dZoom = 75;
    view->ReleaseBackBuffer();
    ShowPage(1);
    view->PrintProject();
    EXPECT_GT(sheet->printable.cx, sheet->printable.cy) << "landscape";
    EXPECT_DOUBLE_EQ(75, view->m_dZoom) << "the zoom is as before";
    EXPECT_EQ(1, view->m_nCurrentPage) << "and the page";
    EXPECT_EQ(1, view->m_Tabs.GetCurSel());
    // The full sheet is 1682 by 1190 pixels at 100 %; times 0.75 that is 1261.5 by 892.5, cut to
    // whole pixels.
    EXPECT_EQ(CSize(1261, 892), view->GetBackBuffer().GetDCSize());
    EXPECT_FALSE(view->GetBackBuffer().GetSafeHdc() == nullptr);
}
