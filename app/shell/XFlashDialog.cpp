// The extended flashing dialog (see the header).
#include "XFlashDialog.h"
#include "BusCom.h"
#include "ImageFiles.h"
#include "MFCApplication1Dlg.h"
#include "NoxMessageBox.h"
#include "NoxSettings.h"
#include "PageWriteOutput.h"
#include "QorAppSettings.h"
#include "StringHelper.h"
#include "XFile.h"

// Drives a complete flashing run from one modal dialog: pick a hex file, choose the target ProgID,
// load the file into data pages and write them to the ECU through the main window's bus link.
// Flash is the core; it reads EEPROM pages from the ECU, stores them in a backup file, erases,
// writes the image and then puts the saved pages back. The loaded image, the file extension and
// path, the saved pages with their flags and the last status text are members shared between these
// steps, so loading must come before flashing. Everything runs synchronously in the dialog's own
// thread, and progress is painted directly.
const wchar_t* const CXFlashDialog::BACKUP_FILE = L"XFlash_EEPROM_Backup.QHX";

namespace {

// ReadMemory receives only a pointer and no length, so each save buffer must be at least as large
// as what one read stores.
const int kSaveBytes = 4096;
// The order here is shared with m_Saved, m_bSaved and the address tables in Flash: index 0 is
// calibration, 1 OS, 2 user. The leading space lets the text be appended to a verb such as
// "Lesen".
const wchar_t* const kSuffix[CXFlashDialog::EEPROM_PAGES] = {L" Calibration EEPROM", L" OS EEPROM", L" User EEPROM"};
const wchar_t* const kNoAnswer = L"Keine Antwort. Falsche ProgID? ECU kein Strom?";
// Used as a format string after translation, so a translation must keep both %d in the order page,
// total.
const wchar_t* const kWriteFailed = L"Fehler beim Schreiben der Seite %d/%d";
const wchar_t* const kBootloaderMark = L"SW_BL_MC_CAN";

enum
{
    ICON_READ = CFlashDeviceDialog::ICON_READ,
    ICON_PAGE = CFlashDeviceDialog::ICON_PAGE,
    ICON_SUCCESS = CFlashDeviceDialog::ICON_SUCCESS,
};

// Picks the command byte that Flash hands to each image and write-back page. The comparison is
// case-sensitive and relies on LoadHexFile having upper-cased the extension: "OSW" gives 'r',
// "CEP" gives 'y', and others such as "QHX" or an empty string give 'z'.
BYTE FinishingCommandOf(const CString& extension)
{
    if (extension == L"OSW")
        return 'r';
    if (extension == L"CEP")
        return 'y';
    return 'z';
}

} // namespace

BEGIN_MESSAGE_MAP(CXFlashDialog, CColorBkDialog)
    ON_WM_PAINT()
    ON_BN_CLICKED(IDC_BROWSE, OnBrowse)
    ON_BN_CLICKED(IDC_FLASH, OnFlashClicked)
    ON_BN_CLICKED(IDC_SCAN, OnScanClicked)
END_MESSAGE_MAP()

CXFlashDialog::CXFlashDialog(CMFCApplication1Dlg* mainWindow)
    : CColorBkDialog(IDD, mainWindow && mainWindow->GetSafeHwnd() ? mainWindow : nullptr),
      m_pMainWindow(mainWindow), m_pSettings(mainWindow ? mainWindow->m_pAppSettings : nullptr),
      m_pLink(mainWindow ? &mainWindow->m_BusCom : nullptr), m_nIconPosition(ICON_SUCCESS),
      m_crBackground(RGB(255, 255, 255)), m_IconPoint(0, 0)
{
    m_IconStrip.LoadBitmap(133);
    for (bool& saved : m_bSaved)
        saved = false;
}

CXFlashDialog::~CXFlashDialog()
{
    FreeImage();
    m_IconStrip.DeleteObject();
}

void CXFlashDialog::DoDataExchange(CDataExchange* dx)
{
    CColorBkDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_PATH, m_Path);
    DDX_Control(dx, IDC_BROWSE, m_Browse);
    DDX_Control(dx, IDC_CPU, m_Cpu);
    DDX_Control(dx, IDC_PROGID, m_ProgId);
    DDX_Control(dx, IDC_SCAN, m_Scan);
    DDX_Control(dx, IDC_ICON_PLACE, m_IconPlace);
    DDX_Control(dx, IDC_STATUS, m_Status);
    DDX_Control(dx, IDC_FOOTER, m_Footer);
    DDX_Control(dx, IDOK, m_OK);
    DDX_Control(dx, IDC_FLASH, m_FlashButton);
    DDX_Control(dx, IDCANCEL, m_Close);
}

CString CXFlashDialog::I_Translate(const CString& text)
{
    return m_pMainWindow ? m_pMainWindow->Translate(text) : text;
}

// Takes colours from the stored settings object, or from a default one on the stack when none is
// stored; the colours are copied out, so nothing may keep the look pointer after this method
// returns.
BOOL CXFlashDialog::OnInitDialog()
{
    CColorBkDialog::OnInitDialog();
    if (m_pMainWindow)
        m_pMainWindow->TranslateWindow(this);
    CNoxSettings own;
    CNoxSettings* look = nullptr;
    if (m_pSettings)
        look = (CNoxSettings*)m_pSettings->Get(L"NoxSettings").GetLPVOID(L"CNoxSettings");
    if (!look)
        look = &own;
    SetDialogBkColor(look->Col_MainBackground);
    m_crBackground = look->Col_MainBackground;
    m_Footer.SetColor(look->Col_ClientBackground);
    for (CXButton* button : {&m_OK, &m_FlashButton, &m_Close}) {
        button->SetBkColor(look->Col_ClientBackground);
        button->SetGeneralBkColor(look->Col_ClientBackground);
    }
    // The placeholder control only marks where the icon goes. Its rectangle arrives in screen
    // coordinates and must be converted, because DrawStatusIcon draws in client coordinates.
    CRect place;
    m_IconPlace.GetWindowRect(&place);
    ScreenToClient(&place);
    m_IconPoint = place.TopLeft();

    m_Path.SetReadOnly(TRUE);
    if (m_pSettings) {
        RyVariant last = m_pSettings->Get(L"XFLASH_FILE");
        if (last.GetType() == RyVariant::TypeString)
            m_Path.SetWindowText(last.GetString());
    }
    CProcessorTypeArray types;
    CBusCom::InitProcessorTypes(types);
    // Flash uses the selected index directly as an index into a newly built type array, so the
    // list must keep the array's order.
    for (int i = 0; i < types.GetSize(); ++i)
        m_Cpu.AddString(types[i].strName);
    m_Cpu.SetCurSel(PROCESORTYPE_DEFAULT);
    SetStatus(ICON_SUCCESS, I_Translate(L"Bereit"));
    CProjectMainFrame* project = m_pMainWindow ? m_pMainWindow->GetActiveProject() : nullptr;
    // Only the low byte is shown, matching the limit of 255 checked in OnFlashClicked; a ProgId of
    // 0x112 appears as 0x12.
    if (project)
        m_ProgId.SetWindowText(CStringHelper::Format(L"0x%.2X", (unsigned)(project->m_Project.config.ProgId & 0xFF)));
    return TRUE;
}

// Stores the text as well as showing it, because I_FailAfterErase later quotes the last status as
// the cause of the failure. UpdateWindow paints at once, since no messages are dispatched while a
// flash run occupies the thread.
void CXFlashDialog::SetStatus(int iconPosition, CString text)
{
    m_strStatus = text;
    m_nIconPosition = iconPosition;
    if (m_Status.GetSafeHwnd()) {
        m_Status.SetWindowText(text);
        m_Status.UpdateWindow();
    }
    DrawStatusIcon();
}

void CXFlashDialog::DrawStatusIcon()
{
    if (!GetSafeHwnd())
        return;
    CClientDC dc(this);
    DrawStripIcon(&dc, m_IconStrip, m_nIconPosition, m_IconPoint, m_crBackground);
}

void CXFlashDialog::OnPaint()
{
    {
        CPaintDC paint(this);
    }
    DrawStatusIcon();
    for (CXButton* button : {&m_FlashButton, &m_Close, &m_Scan})
        if (button->GetSafeHwnd())
            button->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CXFlashDialog::OnBrowse()
{
    CString filter = I_Translate(
        L"OS (*.osw)|*.osw|Logik + EEPROM (*.QHX)|*.QHX|Logik (*.kmw)|*.kmw|EEP (*.sxw)|*.sxw|CAN EEp (*.cep)|*.cep|"
        L"Unterstützte Dateien (*.osw;*.QHX;*.kmw;*.sxw;*.cep)|*.osw;*.QHX;*.kmw;*.sxw;*.cep|Alle Dateien (*.*)|*.*||");
    CString path = CXFile::GetLoadSaveFile(true, L"osw", CString(), filter, OFN_HIDEREADONLY, this);
    if (path.IsEmpty())
        return;
    m_Path.SetWindowText(path);
    if (m_pSettings)
        m_pSettings->Set(L"XFLASH_FILE", RyVariant().Set(path));
}

void CXFlashDialog::FreeImage() { FreeDataPages(m_Image); }

// Returns an empty string when no work path is configured. I_SaveBackup treats that as a failure,
// which stops a run that needs a backup before anything is erased.
CString CXFlashDialog::GetBackupPath()
{
    CString work = m_pMainWindow ? m_pMainWindow->ReadRegistryValue(L"WorkPath") : CString();
    work.Trim();
    if (work.IsEmpty())
        return CString();
    return CStringHelper::MakePath(work, BACKUP_FILE);
}

bool CXFlashDialog::AskWriteBack(const CString& text)
{
    return MsgBox(m_hWnd, CNoxString((LPCTSTR)text, CP_ACP), CNoxString(L"", CP_ACP), MB_YESNO | MB_ICONQUESTION) ==
           IDYES;
}

// Discards queued messages for the dialog and its child controls without dispatching them, so
// clicks made during a long step do not act afterwards. The limit of 51 is needed because
// PeekMessage does not remove a WM_PAINT with a pending update region, and the loop could
// otherwise spin forever.
void CXFlashDialog::I_DropPendingMessages()
{
    MSG msg;
    for (int i = 0; i < 51 && GetSafeHwnd() && ::PeekMessageW(&msg, m_hWnd, 0, 0, PM_REMOVE); ++i) {
    }
}

// Releases the previous image, then runs load and flash with the link aimed at the entered ProgID.
// Values of 256 and above return silently, before the link is touched. When a step fails, its own
// status text stays visible.
void CXFlashDialog::OnFlashClicked()
{
    FreeImage();
    CString path, progIdText;
    m_Path.GetWindowText(path);
    m_ProgId.GetWindowText(progIdText);
    DWORD progId = CStringHelper::ToDWord(progIdText);
    if (progId >= 256 || !m_pLink)
        return;
    m_pLink->m_nTargetProgId = m_pLink->m_nTargetProgId2 = (int)progId;
    if (LoadHexFile(path) && Flash())
        SetStatus(ICON_SUCCESS, I_Translate(L"Vorgang erfolgreich abgeschlossen"));
    // Reached after success and failure alike, so the chosen target does not outlive the run.
    m_pLink->m_nTargetProgId = m_pLink->m_nTargetProgId2 = -1;
}

// Fills m_Image and also sets m_strExtension and m_strPath, which Flash reads for the finishing
// command and the bootloader check. Returns true only if pages were reported and the image is not
// empty.
bool CXFlashDialog::LoadHexFile(CString path)
{
    if (path.IsEmpty()) {
        SetStatus(ICON_SUCCESS, I_Translate(L"Kein Hex-File ausgewählt."));
        return false;
    }
    m_strExtension = CStringHelper::GetFileExt(path);
    m_strExtension.Trim();
    m_strExtension.MakeUpper();
    m_strPath = path;
    SetStatus(ICON_SUCCESS, I_Translate(L"Lese Datei"));
    Sleep(100);
    CProcessorTypeArray types;
    CBusCom::InitProcessorTypes(types);
    int protocol = m_pMainWindow ? m_pMainWindow->m_nActiveCanProtocol : 0;
    // The mark is searched case-sensitively in the whole path, so a folder name containing it
    // counts too. Flash repeats the same test on m_strPath.
    bool bootloader = path.Find(kBootloaderMark) >= 0;
    int pages = ::LoadHexFile(m_Image, types[PROCESORTYPE_DEFAULT], protocol, path, 0, 0x3AFFF, !bootloader);
    if (pages <= 0 || m_Image.GetSize() == 0)
        SetStatus(ICON_SUCCESS, I_Translate(L"Keine Daten oder nicht unterstützte/defekte HEX-Datei"));
    I_DropPendingMessages();
    return pages > 0 && m_Image.GetSize() > 0;
}

// Writes the pages flagged in m_bSaved to the backup file, labelled with the addresses they were
// read from. The page entries only borrow the buffers of m_Saved, so they must never be freed
// through this array.
bool CXFlashDialog::I_SaveBackup(const int addresses[EEPROM_PAGES])
{
    CString path = GetBackupPath();
    CDataPageArray pages;
    for (int k = 0; k < EEPROM_PAGES; ++k) {
        if (!m_bSaved[k])
            continue;
        DATAPAGE page;
        page.nPageAddress = addresses[k];
        page.pBuffer = m_Saved[k].data();
        page.nSize = DATAPAGE_BYTES;
        pages.Add(page);
    }
    bool ok = !path.IsEmpty() && WritePageTextFile(path, pages, CString(), true);
    pages.RemoveAll(); // the buffers are the dialog's
    if (!ok) {
        SetStatus(ICON_SUCCESS, I_Translate(L"EEPROM-Sicherung konnte nicht geschrieben werden:") + L" " + path);
        return false;
    }
    SetStatus(ICON_READ, I_Translate(L"EEPROM gesichert in") + L" " + path);
    return true;
}

// Writes the flagged pages to the given places and stops at the first error, leaving later ones
// unwritten. Numbers advance only for flagged pages, so the progress shown has no gaps.
bool CXFlashDialog::I_WriteBack(const int places[EEPROM_PAGES], int firstNumber, int total, BYTE finish)
{
    int number = firstNumber;
    for (int k = 0; k < EEPROM_PAGES; ++k) {
        if (!m_bSaved[k])
            continue;
        SetStatus(ICON_PAGE, I_Translate(L"Schreiben") + kSuffix[k]);
        if (!CPageWriteOutput::WritePages(*m_pLink, places[k], m_Saved[k].data(), true, finish, number, total, false,
                                          0, true)) {
            SetStatus(ICON_PAGE, CStringHelper::Format(I_Translate(kWriteFailed), number, total));
            return false;
        }
        ++number;
    }
    return true;
}

// Offers to restore the saved pages after a run has failed. Callers must set the failure status
// first, as it becomes part of the question. The result is false on every path, even after a
// successful restore, so callers can return it directly as the outcome of the flash.
bool CXFlashDialog::I_FailAfterErase(const int places[EEPROM_PAGES], BYTE finish)
{
    int count = 0;
    for (bool saved : m_bSaved)
        count += saved ? 1 : 0;
    if (count == 0)
        return false;
    // Copied now because I_WriteBack overwrites m_strStatus with its progress texts.
    CString failure = m_strStatus;
    CString text = failure + L"\n\n" +
                   I_Translate(L"Sollen die gesicherten EEPROM-Seiten jetzt zurückgeschrieben werden?") + L"\n" +
                   I_Translate(L"Sicherung:") + L" " + GetBackupPath();
    if (!AskWriteBack(text))
        return false;
    if (I_WriteBack(places, 1, count, finish))
        SetStatus(ICON_SUCCESS, failure + L" - " + I_Translate(L"EEPROM zurückgeschrieben"));
    return false;
}

bool CXFlashDialog::Flash()
{
    if (!m_pLink || m_Image.GetSize() == 0)
        return false;
    CProcessorTypeArray types;
    CBusCom::InitProcessorTypes(types);
    int cpu = m_Cpu.GetSafeHwnd() ? m_Cpu.GetCurSel() : PROCESORTYPE_DEFAULT;
    if (cpu < 0 || cpu >= types.GetSize())
        cpu = PROCESORTYPE_DEFAULT;
    const PROCESORTYPE& type = types[cpu];
    int n = m_Image.GetSize();
    // The outer array entries stand for the lowest and highest address, so the range decisions
    // below depend on pages being in ascending order.
    int first = m_Image[0].nPageAddress;
    int last = m_Image[n - 1].nPageAddress;
    CString pageText = I_Translate(L"Schreibe Seite %d/%d");
    BYTE finish = FinishingCommandOf(m_strExtension);
    // Clears the results of an earlier run; otherwise its pages could be written back into a
    // different ECU.
    for (int k = 0; k < EEPROM_PAGES; ++k) {
        m_Saved[k].assign(kSaveBytes, 0xFF);
        m_bSaved[k] = false;
    }
    SetStatus(ICON_SUCCESS, I_Translate(L"ECU vorbereiten"));

    DATAPAGE work;
    // Scratch page used for the erase calls. Each return between here and the end of the erase
    // phase has to free it.
    work.Allocate(type.GetPageByteSize() > 0 ? type.GetPageByteSize() : DATAPAGE_BYTES);
    ECU_INFO info;
    m_pLink->ReadEcuInfo(info);
    bool byWords = info.bValid && info.bReadInfoWords;
    bool highEeprom = info.bValid && info.nCEepromFirst > 0x10000;
    // Read addresses follow the layout the ECU reports now, whereas backAt follows the new image,
    // so a page may return to a different address than it came from.
    const int readAt[EEPROM_PAGES] = {info.bValid ? (int)info.nCEepromFirst : 0xA400, highEeprom ? 0x15000 : 0x9800,
                                      highEeprom ? 0x14C00 : 0x9C00};
    // Clearing the low ten bits rounds the last address down to its 1024-byte boundary: 0x97FF
    // becomes 0x9400.
    int lastLogic = byWords ? (int)(info.nLogicLast & ~0x3FFul) : (int)type.nValue[15];
    if (!byWords && lastLogic == 0)
        lastLogic = 0x9400;
    int lastOs = byWords ? (int)(info.nOsLast & ~0x3FFul) : 0x5800;
    // An image ending at 0xA800 sends the calibration page back to 0xA400; one ending at 0x14400
    // sends it to 0x14800.
    bool high = last > 0xABFF;
    const int backAt[EEPROM_PAGES] = {high ? 0x14800 : 0xA400, high ? 0x15000 : 0x9800, high ? 0x14C00 : 0x9C00};

    // Save phase: the pages an operating-system image would overwrite.
    bool save = first < 0x5400 && info.nWord1 != 0;
    for (int k = 0; save && k < EEPROM_PAGES; ++k) {
        SetStatus(ICON_READ, I_Translate(L"Lesen") + kSuffix[k]);
        // The address is split into a 16-bit offset and a bank byte: 0x15000 is read as offset
        // 0x5000 in bank 1.
        if (!m_pLink->ReadMemory(readAt[k] & 0xFFFF, m_Saved[k].data(), (readAt[k] >> 16) & 0xFF)) {
            SetStatus(ICON_SUCCESS, I_Translate(kNoAnswer));
            work.Free();
            return false;
        }
        m_bSaved[k] = true;
        Sleep(100);
    }
    // Only what was read is written back; the pages of a run without the
    // save phase carry the finishing command themselves.
    int total = save ? n + EEPROM_PAGES : n;
    // The saved pages go to a file before anything is erased, so that a run
    // that fails on the way loses none of them.
    if (save && !I_SaveBackup(readAt)) {
        work.Free();
        return false;
    }

    // Logic goes before OS, and the OS step is skipped if the first fails. From here on the ECU
    // may already be changed, so later failures of such images go through I_FailAfterErase.
    if (first < 0x5800) {
        SetStatus(ICON_PAGE, I_Translate(L"Löschen") + L" Logic");
        bool ok = CPageWriteOutput::WritePages(*m_pLink, lastLogic, work.pBuffer, true, 0, 1, 2, true, 0, true);
        if (ok) {
            SetStatus(ICON_PAGE, I_Translate(L"Löschen") + L" OS");
            ok = CPageWriteOutput::WritePages(*m_pLink, lastOs, work.pBuffer, true, 0, 1, 2, false, 0, true);
        }
        if (!ok) {
            SetStatus(ICON_SUCCESS, I_Translate(kNoAnswer));
            work.Free();
            return I_FailAfterErase(backAt, finish);
        }
    }
    work.Free();

    bool bootloader = m_strPath.Find(kBootloaderMark) >= 0;
    // The high byte of nWord0 must be 1: 0x0123 passes, 0x0223 is refused, and so is an ECU
    // without valid info.
    if (bootloader && !(info.bValid && ((info.nWord0 >> 8) & 0xFF) == 1)) {
        SetStatus(ICON_SUCCESS, I_Translate(L"The Bootloader OS has to be flashed before to program a new bootloader"));
        return first < 0x5800 ? I_FailAfterErase(backAt, finish) : false;
    }
    // The flag after total is true only for the first page of a non-bootloader image starting at
    // 0x5800 or above; for lower images the logic erase call has already passed true.
    for (int i = 1; i <= n; ++i) {
        SetStatus(ICON_PAGE, CStringHelper::Format(pageText, i, total));
        const DATAPAGE& page = m_Image[i - 1];
        bool ok = bootloader ? CPageWriteOutput::WritePages(*m_pLink, page.nPageAddress, page.pBuffer, true, finish,
                                                            i, total, false, 0, false)
                             : CPageWriteOutput::WritePages(*m_pLink, page.nPageAddress, page.pBuffer, true, finish,
                                                            i, total, i == 1 && first >= 0x5800, 0, true);
        if (!ok) {
            SetStatus(ICON_PAGE, CStringHelper::Format(I_Translate(kWriteFailed), i, total));
            return first < 0x5800 ? I_FailAfterErase(backAt, finish) : false;
        }
        I_DropPendingMessages();
    }
    // Numbering continues after the image: with 100 image pages and three saved ones, these are
    // pages 101 to 103 of 103.
    if (save && !I_WriteBack(backAt, n + 1, total, finish))
        return false;
    return true;
}

// Lends the link a local list for the duration of one 't' command and then offers the found IDs in
// the ProgID box, selecting the first.
void CXFlashDialog::ScanBus()
{
    if (!m_pLink)
        return;
    SetStatus(ICON_SUCCESS, I_Translate(L"Scanne Can-Bus nach verfügbaren ECUs (per Heartbeat)"));
    CNoxArray<BYTE, BYTE> found;
    // Must be set before the command is sent and cleared before returning, because the list lives
    // on this stack frame and the link's pointer would dangle.
    m_pLink->m_pScanList = &found;
    m_pLink->Open();
    m_pLink->SendCommand('t');
    m_pLink->Close();
    m_pLink->m_pScanList = nullptr;
    SetStatus(ICON_SUCCESS, CStringHelper::Format(I_Translate(L"Scan beendet. %d ECU(s) gefunden."), found.GetSize()));
    // ResetContent also empties the edit field, so the typed ID is kept and restored when no ECU
    // was found.
    CString remembered;
    m_ProgId.GetWindowText(remembered);
    m_ProgId.ResetContent();
    if (found.GetSize() == 0) {
        m_ProgId.SetWindowText(remembered);
        return;
    }
    for (int i = 0; i < found.GetSize(); ++i)
        m_ProgId.AddString(CStringHelper::Format(L"0x%.2X", (unsigned)found[i]));
    m_ProgId.SetCurSel(0);
}
