// The main window's commands on the control unit's memory: the page export,
// the serial number and the wipe of memory bank 1, all through m_BusCom;
// and the bench power supply's tool window.
#include "MFCApplication1Dlg.h"
#include "ImageFiles.h"
#include "NoxMessageBox.h"
#include "SingleTextlineDlg.h"
#include "StringHelper.h"
#include "XFile.h"
#include <algorithm>
#include <vector>

namespace {

// Runs operator commands against the control unit over the shared link m_BusCom and reports the
// outcome in boxes or in the output pane. Export reads the unit's information first, picks the
// page addresses from it and writes each page that holds data as a text block. The serial number
// command keeps a target override on the link for its whole run, dialog included. ShowMessage and
// AskTextLine are the only ways these commands talk to the user, so a derived window can replace
// them. The power supply window is separate state, held in m_pPowerSupply, which is null while
// none is open.
const int kPageBytes = DATAPAGE_BYTES;

// The erased pattern is FF FF FF 00 in each group of four bytes. One differing byte makes the page
// count as data, so a page filled with FF throughout is exported, not skipped.
bool IsErasedPage(const BYTE* page)
{
    for (int i = 0; i < kPageBytes; i += 4)
        if (page[i] != 0xFF || page[i + 1] != 0xFF || page[i + 2] != 0xFF || page[i + 3] != 0x00)
            return false;
    return true;
}

// The target ProgID override of the window's link for one command; back to
// none on every way out.
class CTargetOverride
{
public:
    CTargetOverride(CBusCom& link, int progId) : m_Link(link)
    {
        m_Link.m_nTargetProgId = m_Link.m_nTargetProgId2 = progId;
    }
    ~CTargetOverride() { m_Link.m_nTargetProgId = m_Link.m_nTargetProgId2 = -1; }
    // A copy's destructor would set the link back to -1 while the first object still needs its
    // target.
    CTargetOverride(const CTargetOverride&) = delete;
    CTargetOverride& operator=(const CTargetOverride&) = delete;

private:
    CBusCom& m_Link;
};

} // namespace

UINT CMFCApplication1Dlg::ShowMessage(const CString& text, const CString& caption, UINT flags)
{
    return MsgBox(m_hWnd, CNoxString((LPCTSTR)text, CP_ACP), CNoxString((LPCTSTR)caption, CP_ACP), flags);
}

// The caller's text is the initial value and changes only on OK; after Cancel it still holds what
// was passed in.
bool CMFCApplication1Dlg::AskTextLine(const CString& title, const CString& prompt, CString& text)
{
    CSingleTextlineDlg dlg(title, prompt, text, this, true);
    if (dlg.DoModal() != IDOK)
        return false;
    text = dlg.GetText();
    return true;
}

void CMFCApplication1Dlg::ExportPages(CString path)
{
    CXFile file;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary)) {
        ShowMessage(CStringHelper::Format(L"Failed to open File:\n\n%s", (LPCTSTR)path), L"File open error",
                    MB_ICONERROR);
        return;
    }
    ECU_INFO info;
    m_BusCom.ReadEcuInfo(info);

    std::vector<int> pages;
    if (info.bValid && info.bReadInfoWords) {
        // Both range ends are inclusive page addresses: with 0x5C00 to 0x97FF and steps of 0x400
        // the last page is 0x9400.
        for (DWORD a = info.nLogicFirst; a <= info.nLogicLast; a += DATAPAGE_WORDS)
            pages.push_back((int)a);
        for (DWORD a = info.nCanFirst; a <= info.nCanLast; a += DATAPAGE_WORDS)
            pages.push_back((int)a);
    } else {
        for (int a = 0x5C00; a <= 0xA000; a += DATAPAGE_WORDS)
            pages.push_back(a);
    }

    int written = 0;
    std::vector<BYTE> buffer(kPageBytes);
    for (int address : pages) {
        I_AddLine(CStringHelper::Format(L"Exporting Page 0x%.6x ...", address));
        std::fill(buffer.begin(), buffer.end(), 0);
        CWaitCursor wait;
        bool read = false;
        for (int attempt = 1; attempt <= 5 && !read; ++attempt) {
            if (attempt > 1)
                I_AddLine(CStringHelper::Format(L"   ...Failed. Trying again. Try: %d", attempt));
            // Each attempt opens and closes the link itself, so a retry starts on a fresh
            // connection.
            m_BusCom.Open();
            read = m_BusCom.ReadPage(address, buffer.data(), 0);
            m_BusCom.Close();
        }
        if (!read) {
            // The file is closed before it is deleted, because Windows does not delete a file that
            // this handle still holds open without delete sharing. No partial export stays behind.
            file.Close();
            CXFile::Delete(path);
            I_AddLine(L"Export failed.");
            return;
        }
        if (IsErasedPage(buffer.data())) {
            I_AddLine(L"   ...Skipped (Empty page)");
        } else {
            DATAPAGE page;
            page.nPageAddress = address;
            page.pBuffer = buffer.data();
            page.nSize = kPageBytes;
            CString block = FormatPageTextBlock(page, address);
            // The block ends with its empty line; WriteLine adds the last CR LF.
            file.WriteLine(block.Left(block.GetLength() - 2));
            ++written;
        }
        Sleep(100);
        I_AddLine(L"    ... succeeded.");
    }
    file.WriteLine(L"EOF");
    file.Close();
    I_AddLine(CStringHelper::Format(L"Export successfull (%d pages) to File \"%s\"", written, (LPCTSTR)path));
}

int CMFCApplication1Dlg::GetActiveGlobalProgId()
{
    CProjectMainFrame* project = GetActiveProject();
    // Without an active project the commands address ProgID 254.
    return project ? project->GetGlobalProgId() : 254;
}

void CMFCApplication1Dlg::SetEcuSerialNumber()
{
    // Must live until the end of the method: reading, editing and writing all go to this ProgID,
    // and the early returns restore -1 through the destructor.
    CTargetOverride target(m_BusCom, GetActiveGlobalProgId());
    ECU_INFO info;
    m_BusCom.ReadEcuInfo(info);
    if (!info.bValid || !info.bReadInfoWords) {
        ShowMessage(L"Unable to set serial number.\n\nEither the ECU is not present or\nthe OS does not support "
                    L"this function.",
                    L"Set serial number", MB_ICONINFORMATION);
        return;
    }
    CString text = CStringHelper::Format(L"%u", (unsigned)info.nSerialNumber);
    if (!AskTextLine(L"Serial number", L"Please modify the serial number", text))
        return;
    bool ok = m_BusCom.WriteSerialNumber(CStringHelper::ToDWord(text));
    ShowMessage(ok ? L"The operation succeeded." : L"The operation failed!", L"Set serial number",
                MB_ICONINFORMATION);
}

void CMFCApplication1Dlg::WipeMemoryBank()
{
    if (ShowMessage(L"Wollen Sie die Speicherbank 1 wirklich wipen? Die Baugruppe reagiert danach ggf. nicht mehr?",
                    L"Wipen", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    std::vector<BYTE> page(kPageBytes, 0xFF);
    bool ok = true;
    {
        CWaitCursor wait;
        // Covers 64 pages, 0x10000 to 0x1FC00 in steps of 0x400. The first failed page ends the
        // loop, and the pages before it stay wiped.
        for (int address = 0x10000; address <= 0x1FC00 && ok; address += DATAPAGE_WORDS) {
            // WritePages may work in the buffer; every page gets the full one.
            std::fill(page.begin(), page.end(), 0xFF);
            ok = m_BusCom.WritePages(address, page.data(), true, 0, 1, 1, true, 0, true);
        }
    }
    ShowMessage(ok ? L"Speicherbank 1 wurde gelöscht." : L"Es ist ein Fehler aufgetreten.", L"Fehler", MB_OK);
}

void CMFCApplication1Dlg::OnPowerSupply(UINT id)
{
    CWaitCursor wait;
    int kind = CProgPowerSupply().GetSupplyInfo((int)id - ID_POWERSUPPLY_FIRST).kind;
    if (m_pPowerSupply) {
        // Choosing the supply that is already active keeps its window and its connection as they
        // are.
        if (m_pPowerSupply->GetSupply().GetActiveSupply().kind == kind)
            return;
        delete m_pPowerSupply; // switches that supply off
        m_pPowerSupply = nullptr;
    }
    m_pPowerSupply = new CPowerSupplyHolder;
    if (!m_pPowerSupply->CreateSupplyWindow(m_hWnd ? CWnd::FromHandle(m_hWnd) : nullptr, kind)) {
        // A holder whose window failed must not stay in m_pPowerSupply, or the next choice would
        // treat it as an open supply.
        delete m_pPowerSupply;
        m_pPowerSupply = nullptr;
        ShowMessage(Translate(L"Das gewählte Netzteil konnte nicht angebunden werden."), L"", MB_ICONEXCLAMATION);
    }
}

void CMFCApplication1Dlg::OnClosePowerSupply()
{
    delete m_pPowerSupply;
    m_pPowerSupply = nullptr;
}
