/*
 * Lists the spooler's printers and runs one print job at a time on a printer's device context. The
 * choosers by name and for PDF refresh the list, find an index and hand it to the index form of
 * PreparePrint, which opens the printer, fetches its device mode, creates the DC and starts the
 * document. Page calls then work on the DC held by the canvas. The printer handle doubles as the
 * busy mark: Close clears it and has to run before the next job.
 */
#include "CmnPch.h"
#include "NoxPrint.h"
#include <string.h>
#include <string>
#include <vector>
#include <winspool.h>

namespace {
const char* const PDF_PRINTER = "MICROSOFT PRINT TO PDF";

// Spooler texts are kept in the ANSI code page; they go back the same way.
CNoxString FromWide(const wchar_t* text) { return text ? CNoxString(text, 0) : CNoxString(); }

std::wstring ToWide(const CNoxString& text)
{
    int n = ::MultiByteToWideChar(CP_ACP, 0, text.c_str(), text.GetLength(), nullptr, 0);
    std::wstring wide((size_t)(n > 0 ? n : 0), L'\0');
    if (n > 0)
        ::MultiByteToWideChar(CP_ACP, 0, text.c_str(), text.GetLength(), &wide[0], n);
    return wide;
}

// EnumPrintersW into a zero-filled global block; null when nothing is listed.
BYTE* Enumerate(DWORD flags, DWORD level, DWORD& returned)
{
    // The first call has no buffer and only reports the bytes needed. The second fills the block,
    // in which the records' strings lie too, so a caller has to finish reading before GlobalFree.
    DWORD needed = 0;
    returned = 0;
    ::EnumPrintersW(flags, nullptr, level, nullptr, 0, &needed, &returned);
    if (!needed)
        return nullptr;
    BYTE* block = (BYTE*)::GlobalAlloc(GPTR, needed);
    if (!block)
        return nullptr;
    if (!::EnumPrintersW(flags, nullptr, level, block, needed, &needed, &returned)) {
        ::GlobalFree(block);
        returned = 0;
        return nullptr;
    }
    return block;
}

bool EqualName(const CNoxString& lowerName, const CNoxString& wanted) { return lowerName == wanted; }

bool HoldsPdfName(const CNoxString& upperName, const CNoxString& alternative)
{
    if (upperName.Find(PDF_PRINTER) >= 0)
        return true;
    return !alternative.IsEmpty() && upperName.Find(alternative) >= 0;
}
} // namespace

CNoxPrint::PrinterInfo::PrinterInfo() : devMode(), attributes(0), reserved(0) {}

CNoxPrint::JobInfo::JobInfo() : landscape(false), count(1) {}

CNoxPrint::CNoxPrint() : m_hPrinter(nullptr), m_pDevMode(nullptr), m_nJobID(0) {}

// A copy takes the list, the job and the printer record; it starts idle,
// since the printer handle, the device mode and the DC stay with their owner.
CNoxPrint::CNoxPrint(const CNoxPrint& other)
    : m_Printers(other.m_Printers), m_hPrinter(nullptr), m_CurJob(other.m_CurJob),
      m_CurPrinter(other.m_CurPrinter), m_pDevMode(nullptr), m_PrintRect(other.m_PrintRect), m_nJobID(0)
{
}

CNoxPrint& CNoxPrint::operator=(const CNoxPrint& other)
{
    if (this != &other) {
        // Close comes first because it ends a started document through the DC that the canvas
        // still holds; deleting the canvas before it would leave that document unended. The
        // destructor keeps the same order.
        Close();
        m_PrintCanvas.Delete();
        m_Printers = other.m_Printers;
        m_CurJob = other.m_CurJob;
        m_CurPrinter = other.m_CurPrinter;
        m_PrintRect = other.m_PrintRect;
    }
    return *this;
}

CNoxPrint::~CNoxPrint()
{
    Close();
    m_PrintCanvas.Delete();
}

// Rebuilds the list, so indexes from an earlier call may name other printers. Local printers are
// asked at level 2 with driver, port and device mode; the network pass asks level 1 and fills in
// the name alone. Nothing removes a printer that turns up in both passes.
int CNoxPrint::GetInstalledPrinters(bool local, bool network)
{
    m_Printers.RemoveAll();
    DWORD count = 0;
    if (local) {
        if (BYTE* block = Enumerate(PRINTER_ENUM_LOCAL, 2, count)) {
            PRINTER_INFO_2W* info = (PRINTER_INFO_2W*)block;
            for (DWORD i = 0; i < count; ++i) {
                PrinterInfo record;
                record.name = FromWide(info[i].pPrinterName);
                record.driver = FromWide(info[i].pDriverName);
                record.port = FromWide(info[i].pPortName);
                if (info[i].pDevMode)
                    memcpy(&record.devMode, info[i].pDevMode, sizeof(DEVMODEW));
                record.printProcessor = FromWide(info[i].pPrintProcessor);
                record.dataType = FromWide(info[i].pDatatype);
                record.parameters = FromWide(info[i].pParameters);
                record.attributes = info[i].Attributes;
                m_Printers.Add(record);
            }
            ::GlobalFree(block);
        }
    }
    if (network) {
        if (BYTE* block = Enumerate(PRINTER_ENUM_NETWORK | PRINTER_ENUM_CONNECTIONS, 1, count)) {
            PRINTER_INFO_1W* info = (PRINTER_INFO_1W*)block;
            for (DWORD i = 0; i < count; ++i) {
                PrinterInfo record;
                record.name = FromWide(info[i].pName);
                m_Printers.Add(record);
            }
            ::GlobalFree(block);
        }
    }
    return m_Printers.GetSize();
}

CNoxPrint::PrinterInfo CNoxPrint::GetPrinterInfo(int index)
{
    if (index < 0 || index >= m_Printers.GetSize())
        return PrinterInfo();
    return m_Printers[index];
}

bool CNoxPrint::PreparePrint(int index, JobInfo& job)
{
    if (index < 0 || index >= m_Printers.GetSize() || job.count <= 0)
        return false;
    // A job is prepared and not closed: refused before anything of the
    // running job (its print rectangle) is touched.
    if (m_hPrinter)
        return false;
    m_PrintRect = CNoxRect();
    m_CurJob = job;
    // A copy, so setting the orientation below leaves the listed record as it was, and a refreshed
    // list does not change the current printer.
    m_CurPrinter = m_Printers[index];
    std::wstring name = ToWide(m_CurPrinter.name);
    if (!::OpenPrinterW(&name[0], &m_hPrinter, nullptr)) {
        m_hPrinter = nullptr;
        return false;
    }
    // Mode 0 asks for the size alone. It covers the driver's private data behind the fixed
    // DEVMODEW, so the block is allocated by that size. If this fails, the record from the listing
    // serves instead.
    LONG size = ::DocumentPropertiesW(nullptr, m_hPrinter, &name[0], nullptr, nullptr, 0);
    if (size > 0) {
        m_pDevMode = (DEVMODEW*)::HeapAlloc(::GetProcessHeap(), HEAP_ZERO_MEMORY | HEAP_GENERATE_EXCEPTIONS,
                                            (SIZE_T)size);
        if (m_pDevMode && ::DocumentPropertiesW(nullptr, m_hPrinter, &name[0], m_pDevMode, nullptr,
                                                DM_OUT_BUFFER) < 0) {
            ::HeapFree(::GetProcessHeap(), 0, m_pDevMode);
            m_pDevMode = nullptr;
        }
    }
    DEVMODEW* mode = m_pDevMode ? m_pDevMode : &m_CurPrinter.devMode;
    // Set after the driver has filled the buffer, since that call would overwrite it; the value
    // counts only with DM_ORIENTATION in dmFields.
    mode->dmOrientation = job.landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    // The stored fixed part may be all zero; then it tells nothing.
    if (!m_pDevMode && mode->dmSize == 0)
        mode = nullptr;
    else
        mode->dmFields |= DM_ORIENTATION;
    HDC dc = ::CreateDCW(L"WINSPOOL", name.c_str(), nullptr, mode);
    if (!dc)
        return false;
    m_PrintCanvas.Delete();
    m_PrintCanvas.Attach(dc);
    if (!m_PrintCanvas.GetCurBitmap())
        return false;
    m_PrintRect = CNoxRect(0, 0, ::GetDeviceCaps(dc, HORZRES), ::GetDeviceCaps(dc, VERTRES));
    ::SetStretchBltMode(dc, HALFTONE);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetBkColor(dc, 0xFFFFFF);
    ::SetTextColor(dc, 0x000000);

    // DOCINFOW only points to these strings, so they have to live until StartDocW returns.
    std::wstring document = ToWide(job.documentName), output = ToWide(job.outputFile);
    DOCINFOW info = {};
    info.cbSize = sizeof(DOCINFOW);
    info.lpszDocName = document.c_str();
    // An empty output name is passed as it is: the printer's own output.
    info.lpszOutput = output.empty() ? nullptr : output.c_str();
    m_nJobID = ::StartDocW(dc, &info);
    if (m_nJobID < 1) {
        // Zeroed so that Close does not end a document that was not started. Close frees the
        // printer too, so another try is possible at once.
        m_nJobID = 0;
        Close();
        return false;
    }
    return true;
}

// The loop runs on after a match: hits at 1 and 4 give 4. matches is a plain function pointer, so
// the callers' lambdas cannot capture and get the text through wanted, already in the letter case
// they compare in.
bool CNoxPrint::_I_PrepareLast(JobInfo& job, bool (*matches)(const CNoxString&, const CNoxString&),
                               CNoxString wanted)
{
    int found = -1;
    for (int i = 0; i < m_Printers.GetSize(); ++i)
        if (matches(m_Printers[i].name, wanted))
            found = i;
    return found >= 0 && PreparePrint(found, job);
}

bool CNoxPrint::PreparePrint(CNoxString name, JobInfo& job)
{
    GetInstalledPrinters(true, true);
    name.ToLower();
    return _I_PrepareLast(
        job, [](const CNoxString& listed, const CNoxString& wanted) {
            CNoxString lower = listed;
            lower.ToLower();
            return EqualName(lower, wanted);
        },
        name);
}

// Both names compete equally: with the Windows PDF printer at index 0 and a printer holding the
// alternative at index 3, index 3 is taken.
bool CNoxPrint::PreparePrintPdf(JobInfo& job, CNoxString alternative)
{
    GetInstalledPrinters(true, false);
    alternative.ToUpper();
    return _I_PrepareLast(
        job, [](const CNoxString& listed, const CNoxString& wanted) {
            CNoxString upper = listed;
            upper.ToUpper();
            return HoldsPdfName(upper, wanted);
        },
        alternative);
}

bool CNoxPrint::BeginPage()
{
    HDC dc = m_PrintCanvas.GetDC();
    if (!m_hPrinter || !dc || ::StartPage(dc) < 1)
        return false;
    m_PrintCanvas.FillRect(m_PrintRect, 0xFFFFFF);
    return true;
}

bool CNoxPrint::EndPage()
{
    HDC dc = m_PrintCanvas.GetDC();
    if (!m_hPrinter || !dc)
        return false;
    return ::EndPage(dc) > 0;
}

bool CNoxPrint::EndJob()
{
    HDC dc = m_PrintCanvas.GetDC();
    if (!m_hPrinter || !dc || m_nJobID < 1)
        return false;
    int result = ::EndDoc(dc);
    // Cleared whatever EndDoc returns, so neither a second EndJob nor Close ends the document
    // again. The printer stays open until Close.
    m_nJobID = 0;
    return result > 0;
}

bool CNoxPrint::Abort()
{
    HDC dc = m_PrintCanvas.GetDC();
    if (!dc)
        return false;
    return ::AbortDoc(dc) > 0;
}

// Ends a document still open before the printer handle goes, then clears the members, so a
// repeated call does nothing. List, job record, print rectangle and canvas DC remain.
void CNoxPrint::Close()
{
    if (m_nJobID >= 1 && m_hPrinter) {
        if (HDC dc = m_PrintCanvas.GetDC())
            ::EndDoc(dc);
        m_nJobID = 0;
    }
    if (m_pDevMode)
        ::HeapFree(::GetProcessHeap(), 0, m_pDevMode);
    if (m_hPrinter)
        ::ClosePrinter(m_hPrinter);
    m_pDevMode = nullptr;
    m_hPrinter = nullptr;
    m_nJobID = 0;
}
