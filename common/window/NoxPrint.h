// CNoxPrint: the print spooler for the framework. It lists the installed
// printers, prepares a job on a printer chosen by index, by name or as the
// PDF printer, hands out a canvas on the printer's DC with the printable
// rectangle and runs the page and document calls.
//
// Order of calls: PreparePrint or PreparePrintPdf; for every page BeginPage,
// drawing on GetPrintCanvas() inside GetPrintRect(), EndPage; then EndJob and
// Close. A failed preparation after the printer was opened keeps it open
// until Close (or the destructor); PreparePrint refuses until then.
#pragma once
#include "CmnDefs.h"
#include "NoxArray.h"
#include "NoxCanvas.h"
#include "NoxGeometry.h"
#include "NoxString.h"

class CMN_API CNoxPrint
{
public:
    struct CMN_API PrinterInfo
    {
        PrinterInfo();
        CNoxString name;
        CNoxString driver;
        CNoxString port;
        DEVMODEW devMode; // the fixed part; all zero when the printer gives none
        CNoxString printProcessor;
        CNoxString dataType;
        CNoxString parameters;
        DWORD attributes;
        int reserved;
    };

    struct CMN_API JobInfo
    {
        JobInfo();
        CNoxString documentName;
        CNoxString outputFile; // empty: the printer's own output
        bool landscape;
        int count; // above 0 for a job to be prepared
        CNoxRange range;              // carried for the caller
        CNoxArray<int, int> list;     // carried for the caller
    };

    CNoxPrint();
    CNoxPrint(const CNoxPrint& other);
    CNoxPrint& operator=(const CNoxPrint& other);
    ~CNoxPrint();

    int GetInstalledPrinters(bool local, bool network);
    PrinterInfo GetPrinterInfo(int index);
    int GetPrinterCount() const { return m_Printers.GetSize(); }
    bool PreparePrint(int index, JobInfo& job);
    // The last listed printer whose name equals the given one in any letter case.
    bool PreparePrint(CNoxString name, JobInfo& job);
    // The last local printer whose name holds the Windows PDF printer's name
    // or, when given, the alternative (in any letter case).
    bool PreparePrintPdf(JobInfo& job, CNoxString alternative);

    CNoxCanvas* GetPrintCanvas() { return &m_PrintCanvas; }
    CNoxRect GetPrintRect() const { return m_PrintRect; }
    JobInfo* GetCurJob() { return &m_CurJob; }
    int GetJobID() const { return m_nJobID; }

    bool BeginPage();
    bool EndPage();
    bool EndJob();
    bool Abort();
    void Close();

protected:
    bool _I_PrepareLast(JobInfo& job, bool (*matches)(const CNoxString& upperName, const CNoxString& wanted),
                        CNoxString wanted);

    CNoxArray<PrinterInfo> m_Printers;
    HANDLE m_hPrinter;
    JobInfo m_CurJob;
    PrinterInfo m_CurPrinter;
    DEVMODEW* m_pDevMode;
    CNoxCanvas m_PrintCanvas;
    CNoxRect m_PrintRect;
    int m_nJobID;
};
