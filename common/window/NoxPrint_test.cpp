#include <gtest/gtest.h>
#include "NoxPrint.h"
#include <string>

namespace {

CNoxString Env(const wchar_t* name)
{
    const wchar_t* value = _wgetenv(name);
    return value ? CNoxString(value, 0) : CNoxString();
}

CNoxPrint::JobInfo Job(CNoxString name, bool landscape = false)
{
    CNoxPrint::JobInfo job;
    job.documentName = name;
    job.landscape = landscape;
    return job;
}

// One line of text with umlauts on each of two pages, drawn through the
// print canvas.
void PrintTwoPages(CNoxPrint& print, const char* label)
{
    CNoxRect area = print.GetPrintRect();
    HFONT font = ::CreateFontW(-area.Height() / 40, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0,
                               L"Arial");
    for (int page = 1; page <= 2; page++) {
        ASSERT_TRUE(print.BeginPage()) << page;
        CNoxCanvas* canvas = print.GetPrintCanvas();
        CNoxString text = CNoxString::FormatDirect("%s Seite %d Gr\xfc\xdf" "e", label, page);
        EXPECT_TRUE(canvas->TextOutW(text, area.Width() / 10, area.Height() / 10, font)) << page;
        canvas->FrameRect(area.Width() / 10, area.Height() / 5, area.Width() / 2, area.Height() / 10, 0x000000);
        ASSERT_TRUE(print.EndPage()) << page;
    }
    ::DeleteObject(font);
}

} // namespace

TEST(NoxPrint, NothingPreparedNothingRuns)
{
    CNoxPrint print;
    EXPECT_FALSE(print.BeginPage());
    EXPECT_FALSE(print.EndPage());
    EXPECT_FALSE(print.EndJob());
    EXPECT_FALSE(print.Abort());
    EXPECT_EQ(0, print.GetJobID());
    EXPECT_EQ(0, print.GetPrintRect().Width());
    EXPECT_EQ(nullptr, print.GetPrintCanvas()->GetDC());
    CNoxPrint::PrinterInfo none = print.GetPrinterInfo(-1);
    EXPECT_TRUE(none.name.IsEmpty());
    EXPECT_EQ(0u, none.attributes);
    EXPECT_EQ(0, none.devMode.dmSize);

    CNoxPrint::JobInfo job;
    EXPECT_EQ(1, job.count);
    EXPECT_FALSE(job.landscape);
    EXPECT_FALSE(print.PreparePrint(0, job)) << "an empty list";
    EXPECT_FALSE(print.PreparePrint(CNoxString("Kein Drucker 4711"), job));
    EXPECT_FALSE(print.PreparePrintPdf(job, CNoxString("Kein Drucker 4711")));
    print.Close();
    EXPECT_FALSE(print.EndJob());
}

TEST(NoxPrint, RecordsAreCopiedFieldByField)
{
    CNoxPrint::JobInfo job = Job(CNoxString("Bericht"), true);
    job.outputFile = "C:\\out.pdf";
    job.count = 3;
    job.range = CNoxRange(2, 5);
    job.list.Add(7);
    CNoxPrint::JobInfo copy(job);
    EXPECT_EQ(CNoxString("Bericht"), copy.documentName);
    EXPECT_EQ(CNoxString("C:\\out.pdf"), copy.outputFile);
    EXPECT_TRUE(copy.landscape);
    EXPECT_EQ(3, copy.count);
    EXPECT_TRUE(copy.range == CNoxRange(2, 5));
    ASSERT_EQ(1, copy.list.GetSize());
    EXPECT_EQ(7, copy.list[0]);
}

// Against the cups-pdf queue that print_check.py sets up; the script reads
// the PDFs back with pdfinfo and pdftotext.
TEST(LiveNoxPrint, JobsToThePdfQueue)
{
    CNoxString queue = Env(L"KELMIO_PRINT_QUEUE"), doc = Env(L"KELMIO_PRINT_DOC");
    if (queue.IsEmpty() || doc.IsEmpty())
        GTEST_SKIP() << "run by print_check.py";
    CNoxPrint print;
    int index = -1;
    std::string names;
    // The queue was just made; give the spooler a moment to list it.
    for (int attempt = 0; attempt < 20 && index < 0; attempt++) {
        if (attempt)
            ::Sleep(250);
        int count = print.GetInstalledPrinters(true, false);
        names.clear();
        for (int i = 0; i < count; i++) {
            names += std::string(print.GetPrinterInfo(i).name.c_str()) + ";";
            if (print.GetPrinterInfo(i).name == queue)
                index = i;
        }
    }
    ASSERT_GE(index, 0) << queue.c_str() << " not among " << names;
    EXPECT_FALSE(print.GetPrinterInfo(index).driver.IsEmpty());

    // Refused: an index past the list, an unknown name, a job without pages.
    CNoxPrint::JobInfo refused = Job(doc + "_refused");
    EXPECT_FALSE(print.PreparePrint(print.GetPrinterCount(), refused));
    EXPECT_FALSE(print.PreparePrint(queue + "_nicht", refused));
    EXPECT_FALSE(print.PreparePrint(queue.Left(queue.GetLength() - 1), refused)) << "a part of the name";
    refused.count = 0;
    EXPECT_FALSE(print.PreparePrint(index, refused));
    EXPECT_EQ(0, print.GetJobID());
    EXPECT_EQ(nullptr, print.GetPrintCanvas()->GetDC());

    // The PDF printer by its alternative name: a part of the queue's name in
    // other letters' case (the Windows PDF printer does not exist here).
    CNoxString alternative = queue.Mid(2, queue.GetLength());
    alternative.ToLower();
    CNoxPrint::JobInfo pdf = Job(doc + "_pdf");
    ASSERT_TRUE(print.PreparePrintPdf(pdf, alternative));
    EXPECT_GT(print.GetJobID(), 0);
    EXPECT_EQ(doc + "_pdf", print.GetCurJob()->documentName);
    CNoxRect area = print.GetPrintRect();
    EXPECT_GT(area.Height(), area.Width()) << "portrait";
    // A second job is refused and leaves the running one as it is.
    EXPECT_FALSE(print.PreparePrint(index, pdf)) << "one job at a time";
    EXPECT_EQ(area.Width(), print.GetPrintRect().Width());
    EXPECT_EQ(area.Height(), print.GetPrintRect().Height());
    PrintTwoPages(print, "PDF-Drucker");
    EXPECT_TRUE(print.EndJob());
    EXPECT_FALSE(print.EndJob()) << "nothing left to end";
    print.Close();
    EXPECT_FALSE(print.EndJob());

    // By index, in landscape.
    CNoxPrint::JobInfo wide = Job(doc + "_index", true);
    ASSERT_TRUE(print.PreparePrint(index, wide));
    area = print.GetPrintRect();
    EXPECT_GT(area.Width(), area.Height()) << "landscape";
    PrintTwoPages(print, "Querformat");
    EXPECT_TRUE(print.EndJob());
    print.Close();

    // By name in other letters' case; Close ends the open document.
    CNoxString upper = queue;
    upper.ToUpper();
    CNoxPrint::JobInfo named = Job(doc + "_name");
    ASSERT_TRUE(print.PreparePrint(upper, named));
    PrintTwoPages(print, "Nach Namen");
    print.Close();
    EXPECT_EQ(0, print.GetJobID());
}
