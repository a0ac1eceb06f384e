#include "CmnPch.h"
#include "QorPrintHelper.h"
#include "CoreTestUtil.h"
#include <gtest/gtest.h>

namespace {

CString Env(LPCWSTR name)
{
    const wchar_t* value = _wgetenv(name);
    return value ? CString(value) : CString();
}

// One line of text on each of two pages.
void PrintTwoPages(CQorPrintHelper& helper, const CString& label)
{
    for (int page = 1; page <= 2; page++) {
        ASSERT_TRUE(helper.BeginPage()) << page;
        CString text;
        text.Format(L"%s Seite %d Gr\u00fc\u00dfe", label.GetString(), page);
        CFont font;
        font.CreateFont(-helper.GetPrintRect().Height() / 40, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0,
                        0, L"Arial");
        CFont* old = helper.GetDC()->SelectObject(&font);
        helper.GetDC()->TextOut(helper.GetPrintRect().Width() / 10, helper.GetPrintRect().Height() / 10, text);
        helper.GetDC()->SelectObject(old);
        ASSERT_TRUE(helper.EndPage()) << page;
    }
}

} // namespace

TEST(QorPrintHelper, WithoutAContext)
{
    CQorPrintHelper helper;
    EXPECT_FALSE(helper.BeginPage());
    EXPECT_FALSE(helper.EndPage());
    EXPECT_FALSE(helper.EndJob());
    EXPECT_EQ(helper.GetPagesToPrint(), nullptr);
    EXPECT_TRUE(helper.GetPrintRect().IsRectNull());
    EXPECT_EQ(helper.GetJobId(), -1);
    EXPECT_EQ(helper.GetVersion(), CString(L"V 1.0.0.2"));
    CArray<QOR_PRINTER_INFO> list;
    list.Add(QOR_PRINTER_INFO());
    helper.GetInstalledPrinters(list, false, false);
    EXPECT_EQ(list.GetSize(), 0);
    QOR_PRINTER_INFO missing;
    missing.strPrinterName = L"Kein Drucker 4711";
    EXPECT_FALSE(helper.PreparePrint(&missing, L"doc", false));
    EXPECT_FALSE(helper.IsUserPrinterOpen());
    helper.SetOutputFileName(L"C:\\keep.pdf");
    EXPECT_FALSE(helper.PreparePdfPrint(L"C:\\other.pdf", L"doc", false, L"Kein Drucker 4711"));
}

// Against the PDF queue that print_check.py sets up (CUPS with cups-pdf);
// the script checks the PDFs with pdfinfo and pdftotext.
TEST(LivePrintHelper, TwoPagesToThePdfQueue)
{
    CString queue = Env(L"KELMIO_PRINT_QUEUE"), doc = Env(L"KELMIO_PRINT_DOC");
    if (queue.IsEmpty() || doc.IsEmpty())
        GTEST_SKIP() << "run by print_check.py";
    CQorPrintHelper helper;
    CArray<QOR_PRINTER_INFO> list;
    INT_PTR found = -1;
    std::string names;
    // The queue was just made; give the spooler a moment to list it.
    for (int attempt = 0; attempt < 20 && found < 0; attempt++) {
        if (attempt)
            Sleep(250);
        helper.GetInstalledPrinters(list, true, false);
        names.clear();
        for (INT_PTR i = 0; i < list.GetSize(); i++) {
            names += list[i].strPrinterName.ToNarrow(CP_UTF8) + ";";
            if (list[i].strPrinterName == queue)
                found = i;
        }
    }
    ASSERT_GE(found, 0) << queue.ToNarrow(CP_UTF8) << " not among " << names;
    EXPECT_FALSE(helper.GetPrintRect(&list[found]).IsRectEmpty());
    helper.Reset();

    // The user-printer path through the PDF printer's name.
    helper.SetOutputFileName(L"");
    ASSERT_TRUE(helper.PreparePdfPrint(L"", doc + L"_user", false, queue.Mid(2)));
    EXPECT_TRUE(helper.IsUserPrinterOpen());
    EXPECT_GT(helper.GetJobId(), 0);
    EXPECT_FALSE(helper.GetPrintRect().IsRectEmpty());
    EXPECT_FALSE(helper.PreparePrint(&list[found], L"second", false)); // one printer at a time
    PrintTwoPages(helper, L"Benutzerdrucker");
    EXPECT_TRUE(helper.EndJob());
    EXPECT_TRUE(helper.IsUserPrinterOpen()); // ending the job keeps the printer
    EXPECT_FALSE(helper.EndJob());           // nothing left to end
    helper.Reset();
    EXPECT_FALSE(helper.IsUserPrinterOpen());

    // The dialog path without the dialog: the default printer.
    ASSERT_TRUE(helper.PreparePrint(false, doc + L"_default", true, false));
    EXPECT_EQ(helper.GetPagesToPrint(), nullptr);
    PrintTwoPages(helper, L"Standarddrucker");
    EXPECT_TRUE(helper.EndJob());
    EXPECT_EQ(helper.GetDC(), nullptr);

    // The dialog, confirmed: the page list follows the range.
    helper.SetPageRange(2, 5);
    {
        coretest::DialogPresser presser(GetCurrentThreadId(), IDOK);
        ASSERT_TRUE(helper.PreparePrint(true, doc + L"_dialog", false, false));
        presser.Join();
        EXPECT_TRUE(presser.Pressed());
    }
    ASSERT_NE(helper.GetPagesToPrint(), nullptr);
    EXPECT_EQ(helper.GetPagesToPrint()->GetSize(), 5);
    EXPECT_EQ(helper.GetPagesToPrint()->GetAt(0), 1);
    EXPECT_FALSE(helper.IsOrientationLandScape());
    EXPECT_EQ(helper.GetPrinterName(), queue);
    PrintTwoPages(helper, L"Dialog");
    EXPECT_TRUE(helper.EndJob());

    // A cancelled dialog leaves no context.
    {
        coretest::DialogPresser presser(GetCurrentThreadId(), IDCANCEL);
        EXPECT_FALSE(helper.PreparePrint(true, doc + L"_cancel", false, false));
    }
    EXPECT_EQ(helper.GetDC(), nullptr);
}
