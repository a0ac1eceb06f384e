// The main window's commands on the control unit's memory: the page export,
// the serial number and the wipe of memory bank 1, all through m_BusCom;
// and the bench power supply's tool window.
#include "MFCApplication1Dlg.h"
#include "ImageFiles.h"
#include "NoxMessageBox.h"
#include "StringHelper.h"
#include "XFile.h"
#include <algorithm>
#include <vector>

namespace {

const int kPageBytes = DATAPAGE_BYTES;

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
    CTargetOverride(const CTargetOverride&) = delete;
    CTargetOverride& operator=(const CTargetOverride&) = delete;

private:
    CBusCom& m_Link;
};

// The one-line input as a dialog built in memory: prompt, edit field, OK
// and Cancel.
struct TEXTLINEDLG
{
    CString prompt;
    CString text;
};

const int kIdPrompt = 100;
const int kIdEdit = 101;

INT_PTR CALLBACK TextLineProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    TEXTLINEDLG* data = (TEXTLINEDLG*)GetWindowLongPtrW(dlg, DWLP_USER);
    switch (message) {
    case WM_INITDIALOG:
        data = (TEXTLINEDLG*)lParam;
        SetWindowLongPtrW(dlg, DWLP_USER, (LONG_PTR)data);
        SetDlgItemTextW(dlg, kIdPrompt, data->prompt);
        SetDlgItemTextW(dlg, kIdEdit, data->text);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK && data) {
            HWND edit = GetDlgItem(dlg, kIdEdit);
            int n = GetWindowTextLengthW(edit);
            std::vector<wchar_t> buffer((size_t)n + 1);
            GetWindowTextW(edit, buffer.data(), n + 1);
            data->text = buffer.data();
            EndDialog(dlg, IDOK);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dlg, IDCANCEL);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

void AppendText(std::vector<WORD>& t, const wchar_t* text)
{
    for (; *text; ++text)
        t.push_back(*text);
    t.push_back(0);
}

void AppendItem(std::vector<WORD>& t, DWORD style, short x, short y, short cx, short cy, WORD id, WORD atom,
                const wchar_t* text)
{
    if (t.size() % 2)
        t.push_back(0); // items start on a DWORD
    DLGITEMTEMPLATE item = {};
    item.style = style | WS_CHILD | WS_VISIBLE;
    item.x = x;
    item.y = y;
    item.cx = cx;
    item.cy = cy;
    item.id = id;
    const WORD* raw = (const WORD*)&item;
    t.insert(t.end(), raw, raw + sizeof(item) / sizeof(WORD));
    t.push_back(0xFFFF);
    t.push_back(atom);
    AppendText(t, text);
    t.push_back(0); // no creation data
}

} // namespace

UINT CMFCApplication1Dlg::ShowMessage(const CString& text, const CString& caption, UINT flags)
{
    return MsgBox(m_hWnd, CNoxString((LPCTSTR)text, CP_ACP), CNoxString((LPCTSTR)caption, CP_ACP), flags);
}

bool CMFCApplication1Dlg::AskTextLine(const CString& title, const CString& prompt, CString& text)
{
    std::vector<WORD> t;
    DLGTEMPLATE head = {};
    head.style = DS_MODALFRAME | DS_SETFONT | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    head.cdit = 4;
    head.cx = 200;
    head.cy = 62;
    const WORD* raw = (const WORD*)&head;
    t.insert(t.end(), raw, raw + sizeof(head) / sizeof(WORD));
    t.push_back(0); // no menu
    t.push_back(0); // standard class
    AppendText(t, title);
    t.push_back(8);
    AppendText(t, L"MS Shell Dlg");
    AppendItem(t, SS_LEFT, 7, 7, 186, 10, kIdPrompt, 0x0082, L"");
    AppendItem(t, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 7, 20, 186, 14, kIdEdit, 0x0081, L"");
    AppendItem(t, BS_DEFPUSHBUTTON | WS_TABSTOP, 89, 41, 50, 14, IDOK, 0x0080, L"OK");
    AppendItem(t, BS_PUSHBUTTON | WS_TABSTOP, 143, 41, 50, 14, IDCANCEL, 0x0080, L"Cancel");
    TEXTLINEDLG data;
    data.prompt = prompt;
    data.text = text;
    INT_PTR result = DialogBoxIndirectParamW(GetModuleHandleW(nullptr), (LPCDLGTEMPLATEW)t.data(), m_hWnd,
                                             TextLineProc, (LPARAM)&data);
    if (result != IDOK)
        return false;
    text = data.text;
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
            m_BusCom.Open();
            read = m_BusCom.ReadPage(address, buffer.data(), 0);
            m_BusCom.Close();
        }
        if (!read) {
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

void CMFCApplication1Dlg::SetEcuSerialNumber()
{
    CTargetOverride target(m_BusCom, m_nActiveGlobalProgId);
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
        if (m_pPowerSupply->GetSupply().GetActiveSupply().kind == kind)
            return;
        delete m_pPowerSupply; // switches that supply off
        m_pPowerSupply = nullptr;
    }
    m_pPowerSupply = new CPowerSupplyHolder;
    if (!m_pPowerSupply->CreateSupplyWindow(m_hWnd ? CWnd::FromHandle(m_hWnd) : nullptr, kind)) {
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
