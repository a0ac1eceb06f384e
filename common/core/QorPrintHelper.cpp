/*
 * Prints through GDI by one of two routes that share the context m_pDC, the job number m_nJobId
 * and the area m_PrintRect. The dialog or default-printer route leaves m_hUserPrinter null; the
 * route for a named printer sets it, and the page and ending calls branch on that handle. A
 * PreparePrint call has to succeed first, since it creates the context and starts the document;
 * pages follow, then EndJob. EndJob drops the context on the dialog route but keeps context and
 * printer open on the other, where Reset releases them.
 */
#include "CmnPch.h"
#include "QorPrintHelper.h"
#include "AfxPrintDialog.h"
#include <winspool.h>

// m_nJobId carries the state of the document: -1 before one is started, 0 once it has been ended,
// above 0 while it is open. EndDoc is called only for a value above 0.
CQorPrintHelper::CQorPrintHelper()
    : m_dwPrintDlgFlags(0x0030010C), m_pDC(nullptr), m_nFirstPage(0), m_nLastPage(0), m_nJobId(-1),
      m_nCopyCount(0), m_PrintRect(0, 0, 0, 0), m_hUserPrinter(nullptr), m_bUserPrinterPrepared(false),
      m_bLandscape(false), m_pDevModeBuffer(nullptr)
{
    memset(&m_DocInfo, 0, sizeof(m_DocInfo));
}

// Reset ends a document that is still open, so a helper destroyed in the middle of a job does not
// leave it hanging.
CQorPrintHelper::~CQorPrintHelper()
{
    Reset();
    m_PagesToPrint.RemoveAll();
}

// Deletes the device context together with its CDC wrapper. It neither ends a document nor changes
// m_nJobId, so a caller with an open document calls EndDoc first.
void CQorPrintHelper::I_DeleteDC()
{
    if (!m_pDC)
        return;
    m_pDC->DeleteDC();
    delete m_pDC;
    m_pDC = nullptr;
}

void CQorPrintHelper::I_FreeDevMode()
{
    if (m_pDevModeBuffer)
        ::HeapFree(::GetProcessHeap(), 0, m_pDevModeBuffer);
    // With the pointer cleared a second call does nothing, and the code that creates contexts sees
    // that no settings are held.
    m_pDevModeBuffer = nullptr;
}

// Needs m_hUserPrinter to be open already. DocumentPropertiesW is called twice, first for the size
// and then for the data. On failure the buffer stays null and the callers use the DEVMODE of the
// printer record instead.
bool CQorPrintHelper::I_ReadDevMode(LPCWSTR printerName)
{
    I_FreeDevMode();
    LONG size = ::DocumentPropertiesW(nullptr, m_hUserPrinter, (LPWSTR)printerName, nullptr, nullptr, 0);
    if (size <= 0)
        return false;
    // The size comes from the driver, because its private data follows the public DEVMODEW;
    // sizeof(DEVMODEW) would be too small for such a driver.
    m_pDevModeBuffer = (DEVMODEW*)::HeapAlloc(::GetProcessHeap(), HEAP_ZERO_MEMORY, (SIZE_T)size);
    if (!m_pDevModeBuffer)
        return false;
    if (::DocumentPropertiesW(nullptr, m_hUserPrinter, (LPWSTR)printerName, m_pDevModeBuffer, nullptr,
                              DM_OUT_BUFFER) < 0) {
        I_FreeDevMode();
        return false;
    }
    return true;
}

// Requires m_pDC. HALFTONE averages pixels when bitmaps are scaled, and the transparent mode keeps
// text from painting a box behind itself.
void CQorPrintHelper::I_SetupContext()
{
    m_pDC->SetStretchBltMode(HALFTONE);
    m_pDC->SetBkMode(TRANSPARENT);
    m_pDC->SetBkColor(RGB(255, 255, 255));
    m_pDC->SetTextColor(RGB(0, 0, 0));
}

// Only the dialog route is wound up here. With a user printer open, the document and context are
// left to CloseUserPrinter, which must release them before the printer handle.
void CQorPrintHelper::Reset()
{
    if (m_pDC && !m_hUserPrinter) {
        if (m_nJobId != 0) {
            if (m_nJobId > 0)
                m_pDC->EndDoc();
            m_nJobId = 0;
        }
        I_DeleteDC();
    }
    I_FreeDevMode();
    CloseUserPrinter();
}

bool CQorPrintHelper::PreparePrint(bool showDialog, CString documentName, bool keepOrientation, bool landscape)
{
    // What an earlier job left behind goes first, so that a cancelled dialog ends with no context,
    // an empty page list and job number -1.
    m_PrintRect.SetRectEmpty();
    memset(&m_DocInfo, 0, sizeof(m_DocInfo));
    m_PagesToPrint.RemoveAll();
    if (m_pDC) {
        if (m_nJobId > 0)
            m_pDC->EndDoc();
        I_DeleteDC();
    }
    m_nJobId = -1;

    if (showDialog) {
        CPrintDialog dialog(FALSE, m_dwPrintDlgFlags);
        // The range is preset only when both ends are nonzero. SetPageRange(2, 5) opens the dialog
        // on pages 2 to 5 and lets the user choose from 1 to 5.
        if (m_nFirstPage != 0 && m_nLastPage != 0) {
            dialog.m_pd.nFromPage = (WORD)m_nFirstPage;
            dialog.m_pd.nMinPage = 1;
            dialog.m_pd.nMaxPage = (WORD)m_nLastPage;
            dialog.m_pd.nToPage = (WORD)m_nLastPage;
        }
        if (dialog.DoModal() != IDOK)
            return false;
        m_strPrinterName = dialog.GetDeviceName();
        LPDEVMODEW mode = dialog.GetDevMode();
        // With keepOrientation the user's choice in the dialog stands; otherwise the landscape
        // argument replaces it.
        if (mode && !keepOrientation)
            mode->dmOrientation = landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
        // Read after the replacement above, so the flag tells the orientation the job is given;
        // without a DEVMODE it is false.
        m_bLandscape = mode && mode->dmOrientation == DMORIENT_LANDSCAPE;
        HDC hdc = dialog.GetPrinterDC();
        // The orientation chosen here must reach the context.
        if (hdc && mode && !keepOrientation)
            ::ResetDCW(hdc, mode);
        if (hdc) {
            m_pDC = new CDC;
            m_pDC->Attach(hdc);
        }
        DWORD flags = dialog.m_pd.Flags;
        // Neither a range nor a selection means the whole document, counted from 1 and not from
        // m_nFirstPage: a range of 2 to 5 lists 1, 2, 3, 4, 5. For a selection nothing is added,
        // and GetPagesToPrint returns null.
        if (!(flags & (PD_PAGENUMS | PD_SELECTION))) {
            for (int page = 1; page <= m_nLastPage; page++)
                m_PagesToPrint.Add((WORD)page);
        } else if (flags & PD_PAGENUMS) {
            // The chosen range is clipped to the document: 4 to 9 with m_nLastPage 5 lists 4 and
            // 5.
            for (int page = dialog.GetFromPage(); page <= dialog.GetToPage(); page++)
                if (page >= 1 && page <= m_nLastPage)
                    m_PagesToPrint.Add((WORD)page);
        }
    } else {
        // Without the dialog the default printer is used. The page list stays empty and the
        // orientation arguments have no effect on this branch.
        CPrintDialog dialog(FALSE, 0x0014000C);
        if (!dialog.GetDefaults())
            return false;
        HDC hdc = dialog.GetPrinterDC() ? dialog.GetPrinterDC() : dialog.CreatePrinterDC();
        if (hdc) {
            m_pDC = new CDC;
            m_pDC->Attach(hdc);
        }
    }

    if (!m_pDC)
        return false;
    I_SetupContext();
    // m_DocInfo holds bare pointers and GetDocInfo hands it out after this call has returned.
    // Copies in members keep the texts alive, which the by-value parameter could not.
    m_strDocName = documentName;
    m_strDocOutput = m_strOutputFileName;
    m_DocInfo.cbSize = sizeof(m_DocInfo);
    m_DocInfo.lpszDocName = m_strDocName;
    // No output name prints to the printer itself.
    m_DocInfo.lpszOutput = m_strDocOutput.IsEmpty() ? nullptr : m_strDocOutput.GetString();
    m_PrintRect.SetRect(0, 0, m_pDC->GetDeviceCaps(HORZRES), m_pDC->GetDeviceCaps(VERTRES));
    // The device capabilities are in pixels, while drawing calls take logical units.
    m_pDC->DPtoLP(&m_PrintRect);
    m_nJobId = m_pDC->StartDoc(&m_DocInfo);
    // The context is dropped when the document cannot start, so the page calls then return false
    // instead of drawing without a document.
    if (m_nJobId < 0) {
        I_DeleteDC();
        return false;
    }
    return m_pDC != nullptr;
}

bool CQorPrintHelper::PreparePrint(QOR_PRINTER_INFO* printer, CString documentName, bool /*flag*/)
{
    // Only one user printer can be open. Since EndJob keeps it open, a further job on this route
    // needs Reset first.
    if (m_hUserPrinter || !printer)
        return false;
    HANDLE handle = nullptr;
    if (!::OpenPrinterW((LPWSTR)printer->strPrinterName.GetString(), &handle, nullptr) || !handle)
        return false;
    // The handle is stored before I_ReadDevMode, which uses it. The flag set with it makes
    // CloseUserPrinter free the settings buffer as well.
    m_hUserPrinter = handle;
    m_bUserPrinterPrepared = true;
    if (I_ReadDevMode(printer->strPrinterName))
        ExportDevMode(m_pDevModeBuffer);

    // The driver's full current settings are preferred; the record holds just the public part and
    // serves when they could not be read.
    HDC hdc = ::CreateDCW(L"WINSPOOL", printer->strPrinterName, nullptr,
                          m_pDevModeBuffer ? m_pDevModeBuffer : &printer->DevMode);
    if (!hdc)
        return false;
    I_DeleteDC();
    m_pDC = new CDC;
    m_pDC->Attach(hdc);

    if (!::GetCurrentObject(m_pDC->m_hAttribDC, OBJ_BITMAP)) {
        m_PrintRect.SetRectEmpty();
        return false;
    }
    m_PrintRect.SetRect(0, 0, m_pDC->GetDeviceCaps(HORZRES), m_pDC->GetDeviceCaps(VERTRES));
    I_SetupContext();

    // A local structure is enough because its texts only have to last through StartDoc. m_DocInfo
    // is not filled on this route.
    DOCINFOW info = {};
    info.cbSize = sizeof(info);
    info.lpszDocName = documentName;
    info.lpszOutput = m_strOutputFileName.IsEmpty() ? nullptr : m_strOutputFileName.GetString();
    m_nJobId = m_pDC->StartDoc(&info);
    if (m_nJobId <= 0) {
        // Zero marks that there is no document, so CloseUserPrinter releases the context and the
        // handle without calling EndDoc.
        m_nJobId = 0;
        CloseUserPrinter();
        return false;
    }
    return true;
}

bool CQorPrintHelper::PreparePdfPrint(CString outputFile, CString documentName, bool flag, CString printerNamePart)
{
    CArray<QOR_PRINTER_INFO> list;
    GetInstalledPrinters(list, true, false);
    CString part = printerNamePart;
    part.MakeUpper();
    INT_PTR match = -1;
    // The search runs backwards and stops at its first hit, which gives the last match. With
    // "Microsoft Print to PDF" at 0, "Laser" at 1 and "PDF-X" at 2, the part "pdf" picks 2, while
    // an empty part picks 0. The empty part is tested separately because Find would report it in
    // any name.
    for (INT_PTR i = list.GetSize() - 1; i >= 0 && match < 0; i--) {
        CString name = list[i].strPrinterName;
        name.MakeUpper();
        if (name.Find(L"MICROSOFT PRINT TO PDF") >= 0 || (!part.IsEmpty() && name.Find(part) >= 0))
            match = i;
    }
    if (match < 0)
        return false;
    // PreparePrint takes the output file from this member, so it is exchanged for the one call and
    // put back whether or not that succeeds. A name set through SetOutputFileName is kept.
    CString previous = m_strOutputFileName;
    m_strOutputFileName = outputFile;
    bool ok = PreparePrint(&list[match], documentName, flag);
    m_strOutputFileName = previous;
    return ok;
}

// The list is emptied even when both flags are false. With both set, network printers follow the
// local ones, and no check for duplicates is made.
void CQorPrintHelper::GetInstalledPrinters(CArray<QOR_PRINTER_INFO>& list, bool local, bool network)
{
    list.RemoveAll();
    if (local) {
        DWORD needed = 0, count = 0;
        ::EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &count);
        if (needed) {
            // The strings of the enumerated records lie in this same block, so it is freed only
            // after they have been copied into the list.
            HGLOBAL block = ::GlobalAlloc(GPTR, needed);
            if (block && ::EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, (LPBYTE)block, needed, &needed, &count)) {
                PRINTER_INFO_2W* info = (PRINTER_INFO_2W*)block;
                for (DWORD i = 0; i < count; i++) {
                    QOR_PRINTER_INFO record;
                    record.strPrinterName = info[i].pPrinterName;
                    record.strDriverName = info[i].pDriverName;
                    record.strPortName = info[i].pPortName;
                    // A printer without settings keeps the zeroed DevMode from the constructor.
                    // Private driver data behind the public part is not copied.
                    if (info[i].pDevMode)
                        memcpy(&record.DevMode, info[i].pDevMode, sizeof(DEVMODEW));
                    record.strPrintProcessor = info[i].pPrintProcessor;
                    record.strDataType = info[i].pDatatype;
                    record.strParameters = info[i].pParameters;
                    record.dwAttributes = info[i].Attributes;
                    list.Add(record);
                }
            }
            if (block)
                ::GlobalFree(block);
        }
    }
    if (network) {
        DWORD needed = 0, count = 0;
        DWORD flags = PRINTER_ENUM_CONNECTIONS | PRINTER_ENUM_NETWORK;
        ::EnumPrintersW(flags, nullptr, 1, nullptr, 0, &needed, &count);
        if (needed) {
            HGLOBAL block = ::GlobalAlloc(GPTR, needed);
            // Level 1 supplies the name but no driver, port or settings, so the other fields of
            // these records stay empty or zero.
            if (block && ::EnumPrintersW(flags, nullptr, 1, (LPBYTE)block, needed, &needed, &count)) {
                PRINTER_INFO_1W* info = (PRINTER_INFO_1W*)block;
                for (DWORD i = 0; i < count; i++) {
                    QOR_PRINTER_INFO record;
                    record.strPrinterName = info[i].pName;
                    list.Add(record);
                }
            }
            if (block)
                ::GlobalFree(block);
        }
    }
}

// Measures through a temporary context and leaves m_pDC and m_PrintRect alone; a failure gives an
// empty rectangle. As the printer stays open, PreparePrint with a record returns false until Reset
// is called.
CRect CQorPrintHelper::GetPrintRect(QOR_PRINTER_INFO* printer)
{
    CRect result(0, 0, 0, 0);
    if (!printer)
        return result;
    HANDLE handle = nullptr;
    if (!::OpenPrinterW((LPWSTR)printer->strPrinterName.GetString(), &handle, nullptr) || !handle)
        return result;
    m_hUserPrinter = handle;
    I_ReadDevMode(printer->strPrinterName);
    HDC hdc = ::CreateDCW(L"WINSPOOL", printer->strPrinterName, nullptr,
                          m_pDevModeBuffer ? m_pDevModeBuffer : &printer->DevMode);
    if (!hdc)
        return result;
    if (::GetCurrentObject(hdc, OBJ_BITMAP))
        result.SetRect(0, 0, ::GetDeviceCaps(hdc, HORZRES), ::GetDeviceCaps(hdc, VERTRES));
    ::DeleteDC(hdc);
    return result;
}

bool CQorPrintHelper::EndJob()
{
    if (m_hUserPrinter)
        return EndUserJob();
    if (!m_pDC)
        return false;
    bool ok = true;
    // A job number below 0 gives false without EndDoc; above 0, the spooler's answer decides.
    if (m_nJobId != 0) {
        ok = m_nJobId > 0 && m_pDC->EndDoc() >= 0;
        m_nJobId = 0;
    }
    I_DeleteDC();
    CloseUserPrinter();
    return ok;
}

// Gives the size of the bitmap selected into the attribute context, or (-1, -1) when there is no
// context or no bitmap.
CSize CQorPrintHelper::GetExt(CDC* dc)
{
    if (!dc)
        return CSize(-1, -1);
    HGDIOBJ bitmap = ::GetCurrentObject(dc->m_hAttribDC, OBJ_BITMAP);
    BITMAP info = {};
    if (!bitmap || !::GetObjectW(bitmap, sizeof(info), &info))
        return CSize(-1, -1);
    return CSize(info.bmWidth, info.bmHeight);
}

bool CQorPrintHelper::BeginUserPage()
{
    if (!m_hUserPrinter || !m_pDC)
        return false;
    int started = m_pDC->StartPage();
    m_pDC->FillSolidRect(0, 0, m_PrintRect.Width(), m_PrintRect.Height(), RGB(255, 255, 255));
    // The result reports StartPage alone; the white fill over the area measured during preparation
    // is not checked.
    return started >= 0;
}

bool CQorPrintHelper::EndUserPage()
{
    return m_pDC && m_pDC->EndPage() >= 0;
}

// Context and printer stay open here. Setting the job number to 0 makes a second call return false
// instead of ending the document twice.
bool CQorPrintHelper::EndUserJob()
{
    if (!m_pDC || m_nJobId == 0)
        return false;
    bool ok = m_nJobId > 0 && m_pDC->EndDoc() >= 0;
    m_nJobId = 0;
    return ok;
}

// The order matters: the document is ended while its context exists, the context is deleted, and
// the printer handle is closed last. Without a user printer it returns at once, leaving a dialog
// job untouched.
void CQorPrintHelper::CloseUserPrinter()
{
    if (!m_hUserPrinter)
        return;
    if (m_nJobId != 0 && m_pDC) {
        if (m_nJobId > 0)
            m_pDC->EndDoc();
        m_nJobId = 0;
    }
    I_DeleteDC();
    ::ClosePrinter(m_hUserPrinter);
    m_hUserPrinter = nullptr;
    if (m_bUserPrinterPrepared)
        I_FreeDevMode();
    m_bUserPrinterPrepared = false;
}

// Receives the settings just read, before the context is created from them, and does nothing with
// them.
void CQorPrintHelper::ExportDevMode(DEVMODEW* /*mode*/) {}
