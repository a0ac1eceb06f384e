// CQorPrintHelper: a printer device context prepared for one print job and
// carried through its pages, either through the print dialog (or the default
// printer) or through a printer the caller picked from the installed ones,
// the PDF printer among them. QOR_PRINTER_INFO is one installed printer.
#pragma once
#include "CmnDefs.h"

struct CMN_API QOR_PRINTER_INFO
{
    CString strPrinterName;
    CString strDriverName;
    CString strPortName;
    DEVMODEW DevMode; // the fixed public part only
    CString strPrintProcessor;
    CString strDataType;
    CString strParameters;
    DWORD dwAttributes;

    QOR_PRINTER_INFO() : dwAttributes(0) { memset(&DevMode, 0, sizeof(DevMode)); }
};

class CMN_API CQorPrintHelper
{
public:
    CQorPrintHelper();
    ~CQorPrintHelper();

    // Ends an open document and releases the context and the user printer.
    void Reset();

    // The dialog path: the print dialog, or the default printer without it.
    // True when a device context with a started document exists.
    bool PreparePrint(bool showDialog, CString documentName, bool keepOrientation, bool landscape);
    // The user-printer path: the printer of the record, opened by its name.
    bool PreparePrint(QOR_PRINTER_INFO* printer, CString documentName, bool flag);
    // The last local printer named like the PDF printer (or containing
    // printerNamePart), printing into outputFile (empty: the printer's own
    // output).
    bool PreparePdfPrint(CString outputFile, CString documentName, bool flag, CString printerNamePart);
    void GetInstalledPrinters(CArray<QOR_PRINTER_INFO>& list, bool local, bool network);

    CRect GetPrintRect() { return m_PrintRect; }
    // The printable area of the printer with its current settings; leaves
    // the printer open as the user printer.
    CRect GetPrintRect(QOR_PRINTER_INFO* printer);

    bool BeginPage()
    {
        if (m_hUserPrinter)
            return BeginUserPage();
        if (!m_pDC)
            return false;
        m_pDC->FillSolidRect(0, 0, m_PrintRect.Width(), m_PrintRect.Height(), RGB(255, 255, 255));
        return m_pDC->StartPage() >= 0;
    }
    bool EndPage()
    {
        if (m_hUserPrinter)
            return EndUserPage();
        return m_pDC && m_pDC->EndPage() >= 0;
    }
    // Ends the document; false when there was none to end or the spooler
    // refused it (the job is then lost).
    bool EndJob();

    DOCINFOW* GetDocInfo() { return &m_DocInfo; }
    CWordArray* GetPagesToPrint() { return m_PagesToPrint.GetSize() ? &m_PagesToPrint : nullptr; }
    void SetPageRange(int first, int last)
    {
        m_nFirstPage = first;
        m_nLastPage = last;
    }
    void SetCopyCount(int count) { m_nCopyCount = count; }
    void SetOutputFileName(CString name) { m_strOutputFileName = name; }
    CString GetPrinterName() { return m_strPrinterName; }
    bool IsOrientationLandScape() { return m_bLandscape; }
    CString GetVersion() { return L"V 1.0.0.2"; }
    CDC* GetDC() { return m_pDC; }
    int GetJobId() { return m_nJobId; }
    bool IsUserPrinterOpen() { return m_hUserPrinter != nullptr; }

protected:
    CSize GetExt(CDC* dc);
    bool BeginUserPage();
    bool EndUserPage();
    bool EndUserJob();
    void CloseUserPrinter();
    void ExportDevMode(DEVMODEW* mode);

    DWORD m_dwPrintDlgFlags;
    CDC* m_pDC;
    int m_nFirstPage;
    int m_nLastPage;
    int m_nJobId;
    int m_nCopyCount;
    CWordArray m_PagesToPrint;
    DOCINFOW m_DocInfo;
    CRect m_PrintRect;
    HANDLE m_hUserPrinter;
    bool m_bUserPrinterPrepared;
    bool m_bLandscape;
    DEVMODEW* m_pDevModeBuffer;
    CString m_strPrinterName;
    CString m_strOutputFileName;

private:
    void I_DeleteDC();
    void I_FreeDevMode();
    // Reads the printer's current settings into the settings buffer.
    bool I_ReadDevMode(LPCWSTR printerName);
    void I_SetupContext();

    // The texts the document information points to.
    CString m_strDocName;
    CString m_strDocOutput;

    CQorPrintHelper(const CQorPrintHelper&) = delete;
    CQorPrintHelper& operator=(const CQorPrintHelper&) = delete;
};
