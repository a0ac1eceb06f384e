// The main window's ECU service commands of the menus "Projekt" and
// "Hardware" (CAN configuration, ProgID and bit rate of the unit, the page
// export, the link test) and the help menu's help, operating-system history
// and service mail.
#include "EcuServiceText.h"
#include "HelpSystem.h"
#include "MFCApplication1Dlg.h"
#include "ProgIdDialogs.h"
#include "QorWorkIndicator.h"
#include "SingleTextlineDlg.h"
#include "StringHelper.h"
#include "ToolMemoryEditor.h"
#include "XFile.h"
#include <memory>
#include <shellapi.h>
#include <string>

namespace {

// These handlers drive m_BusCom to read and write pages of the connected unit, with project checks
// before and message boxes after. The two change commands share one path: ReadEcuInfo settles the
// address, a whole page is read, PutSlot patches one slot, and WritePages sends the page back, so
// the untouched slots survive only if the read succeeded. Commands meant for one particular unit
// set m_nTargetProgId and m_nTargetProgId2 first and put both back to -1 at the end. The help and
// mail commands run without a project.
const int kCanConfigPage = 0xA000;
const int kProgIdPage = 0xA800;

// An erased page of the size the link reads and writes.
struct CErasedPage
{
    // The buffer is tied to the object's lifetime, so each early return in the handlers below
    // releases it. Copying is barred because the buffer must have a single owner that calls Free.
    CErasedPage() { page.Allocate(DATAPAGE_BYTES); }
    ~CErasedPage() { page.Free(); }
    CErasedPage(const CErasedPage&) = delete;
    CErasedPage& operator=(const CErasedPage&) = delete;
    BYTE* Data() { return page.pBuffer; }
    DATAPAGE page;
};

// The address reported by the unit counts only when both flags are set; otherwise nCanFirst is not
// used and the fixed page applies. OnFlashCanEeprom makes the same test but falls back to the
// address of its first generated page.
int CanConfigAddress(const ECU_INFO& info)
{
    return info.bValid && info.bReadInfoWords ? (int)info.nCanFirst : kCanConfigPage;
}

// One instruction slot of a page: three bytes, low byte first.
void PutSlot(BYTE* page, int slot, DWORD value)
{
    // Slots are four bytes apart and the fourth byte is left as it was. Slot 3 with value 0x012345
    // puts 0x45 in page[12], 0x23 in page[13] and 0x01 in page[14]; page[15] keeps its content.
    // Bits above the 24th are dropped, and the slot number is not checked against the page size.
    page[slot * 4] = (BYTE)(value & 0xFF);
    page[slot * 4 + 1] = (BYTE)((value >> 8) & 0xFF);
    page[slot * 4 + 2] = (BYTE)((value >> 16) & 0xFF);
}

} // namespace

// Translation comes before the [br] marks are replaced, because the lookup uses the text exactly
// as the caller wrote it. With line breaks already in it, the text would be a different key.
void CMFCApplication1Dlg::ReportService(const CString& text, UINT icon)
{
    CString shown = Translate(text);
    shown.Replace(L"[br]", L"\n");
    ShowMessage(shown, CString(), icon);
}

// The box is shown without a cancel button, and any answer other than IDYES counts as no. The
// marks are replaced after translation, as in ReportService.
bool CMFCApplication1Dlg::AskServiceQuestion(const CString& text)
{
    CString shown = Translate(text);
    shown.Replace(L"[br]", L"\n");
    return AskYesNoCancel(this, shown, CString(), false) == IDYES;
}

// Reports the missing project itself, so callers just return on false. After true they use
// GetActiveProject() without a further null test.
bool CMFCApplication1Dlg::RequireProject()
{
    if (GetActiveProject())
        return true;
    ReportService(L"Bitte öffnen Sie zuerst ein Projekt.", MB_ICONEXCLAMATION);
    return false;
}

void CMFCApplication1Dlg::OnEditCanVariables()
{
    if (!RequireProject())
        return;
    CProjectMainFrame* project = GetActiveProject();
    // A project may have no CAN library; the command then ends without a message.
    if (project->m_pCanLib)
        project->m_pCanLib->OpenBusEditor();
}

void CMFCApplication1Dlg::OnFlashCanEeprom()
{
    if (!RequireProject())
        return;
    CProjectMainFrame* project = GetActiveProject();
    // Both entries are marked unused before generation, so that the count below can tell which
    // pages GenerateCanConfig filled. The buffers are freed by hand on both ways out of this
    // method, and a new return needs the same two Free calls.
    DATAPAGE pages[2];
    pages[0].nPageAddress = pages[1].nPageAddress = DATAPAGE_UNUSED;
    bool ok = false;
    {
        // The indicator lives in this inner block, so it is gone before the result is reported.
        // The failure branch resets it by hand for the same reason, since its message appears
        // inside the block.
        auto busy = std::make_unique<CQorWorkIndicator>(project->m_hWnd ? (CWnd*)project : (CWnd*)this,
                                                        CQorWorkIndicator::INDICATOR_DOTS12, 40, 40, true);
        if (!project->GenerateCanConfig(pages)) {
            busy.reset();
            ReportService(L"Es konnten keine CAN-Eprom daten generiert werden.", MB_ICONEXCLAMATION);
            pages[0].Free();
            pages[1].Free();
            return;
        }
        // A page counts when it has both an address and a buffer. The write loop then takes the
        // first count entries, so the filled pages have to stand at the front of the array.
        int count = 0;
        for (DATAPAGE& page : pages)
            if (page.nPageAddress != DATAPAGE_UNUSED && page.pBuffer)
                ++count;
        ECU_INFO info;
        m_BusCom.ReadEcuInfo(info);
        // Nothing to write counts as a failure. After that ok also ends the loop, so a failed
        // first page keeps the second from being sent.
        ok = count > 0;
        for (int j = 1; j <= count && ok; ++j) {
            m_BusCom.m_nTargetProgId = m_BusCom.m_nTargetProgId2 = project->GetGlobalProgId();
            // Pages follow each other at steps of 0x400 from one base. With a base of 0xA000 the
            // first page goes to 0xA000 and the second to 0xA400; the second page's own
            // nPageAddress is not used for this.
            int address = (info.bValid && info.bReadInfoWords ? (int)info.nCanFirst : pages[0].nPageAddress) +
                          0x400 * (j - 1);
            ok = m_BusCom.WritePages(address, pages[j - 1].pBuffer, true, 'y', j, count, true, 0, true);
        }
    }
    // The frame is repainted at once, before the message box opens over it.
    if (project->m_hWnd) {
        project->Invalidate(TRUE);
        project->UpdateWindow();
    }
    if (ok)
        ReportService(L"Das Flashen des CAN-Eproms war erfolgreich.", MB_ICONINFORMATION);
    else
        ReportService(L"Das Flashen des CAN-Eproms ist fehlgeschlagen.", MB_ICONERROR);
    // Ends the addressing of the project's unit, after success and failure alike, so that later
    // transfers do not inherit it.
    m_BusCom.m_nTargetProgId = m_BusCom.m_nTargetProgId2 = -1;
    pages[0].Free();
    pages[1].Free();
}

CString CMFCApplication1Dlg::AskFilePath(bool open, CString defaultExtension, CString fileName, CString filter,
                                         DWORD flags)
{
    return CXFile::GetLoadSaveFile(open, defaultExtension, fileName, filter, flags, this);
}

void CMFCApplication1Dlg::OnExportPages()
{
    CString path = AskFilePath(false, L"QHX", L"ExportECU", L"*.QHX|*.QHX||", OFN_OVERWRITEPROMPT);
    if (path.IsEmpty())
        return;
    // Without a dot ReverseFind gives -1 and Mid(0) returns the whole path, hence the separate
    // test below. The upper-case copy serves the comparison only: "dump.qhx" stays as typed, while
    // "dump.bin" becomes "dump.bin.QHX". A dot in a folder name does no harm, as "v1.2\dump"
    // yields "2\DUMP" and gets the extension.
    CString extension = path.Mid(path.ReverseFind(L'.') + 1);
    extension.Trim();
    extension.MakeUpper();
    if (path.ReverseFind(L'.') < 0 || extension != L"QHX")
        path += L".QHX";
    ExportPages(path);
}

void CMFCApplication1Dlg::OnReadProgId()
{
    CWaitCursor wait;
    BYTE* buffer = m_BusCom.GetPageBuffer();
    if (m_BusCom.Open())
        m_BusCom.ReadPage(kProgIdPage, buffer, 0);
    m_BusCom.Close();
}

// Both fields start with the low byte of the global ID, so 261 would show as 5. False means either
// that the dialog was cancelled or that both IDs are equal; in both cases there is nothing to
// change on the unit.
bool CMFCApplication1Dlg::AskNewProgId(int globalProgId, BYTE& oldProgId, BYTE& newProgId)
{
    CNewProgIdDialog dialog(this, this);
    dialog.m_nNewProgId = dialog.m_nOldProgId = (BYTE)globalProgId;
    if (dialog.DoModal() != IDOK)
        return false;
    oldProgId = dialog.m_nOldProgId;
    newProgId = dialog.m_nNewProgId;
    return oldProgId != newProgId;
}

void CMFCApplication1Dlg::OnChangeProgId()
{
    if (!RequireProject())
        return;
    CProjectMainFrame* project = GetActiveProject();
    CErasedPage page;
    BYTE oldProgId = 0, newProgId = 0;
    if (!AskNewProgId(project->GetGlobalProgId(), oldProgId, newProgId))
        return;
    // From here on the unit is addressed by its old ID, which ReadEcuInfo and the transfers below
    // rely on. All early returns lie before this line; one added after it would have to set both
    // members back to -1.
    m_BusCom.m_nTargetProgId = m_BusCom.m_nTargetProgId2 = oldProgId;
    ECU_INFO info;
    m_BusCom.ReadEcuInfo(info);
    int address = CanConfigAddress(info);
    // ReadPage runs only if Open succeeded, while Close runs in both cases. A failed read is
    // reported but does not end the command: the ReadMemory call below decides whether it goes on.
    bool read = m_BusCom.Open() && m_BusCom.ReadPage(address, page.Data(), 0);
    m_BusCom.Close();
    if (!read)
        ReportService(L"Das Lesen der Seite ist fehlgeschlagen.[br]Sie müssen die derzeitige ProgID der Baugruppe "
                      L"manuell eintragen.[br]Der Vorgang kann nur fortgesetzt werden, wenn Sie die aktuelle ProgID "
                      L"kennen.",
                      MB_ICONEXCLAMATION);
    {
        CWaitCursor wait;
        // This read supplies the content that is written back. Since WritePages sends the whole
        // page, patching slot 0 without a successful read would overwrite the other settings on
        // it.
        if (!m_BusCom.ReadMemory(address, page.Data(), 0)) {
            ReportService(L"Der Zugriff auf die Baugruppe ist fehlgeschlagen.", MB_ICONEXCLAMATION);
        } else {
            // The ID takes slot 0, bytes 0 to 2 of the page, with byte 0 holding the value and the
            // other two becoming zero.
            PutSlot(page.Data(), 0, newProgId);
            if (!m_BusCom.WritePages(address, page.Data(), true, 'y', 1, 1, true, 0, true)) {
                ReportService(L"Das Schreiben der Seite ist fehlgeschlagen.", MB_ICONEXCLAMATION);
            } else {
                // The unit already has its new ID here, so a no to either question leaves the unit
                // as it is. The project's configuration and the active ID are separate values and
                // are asked for separately.
                if (AskServiceQuestion(L"Die ProgID der Baugruppe wurde erfolgreich geändert.[br]Wollen Sie das "
                                       L"Projekt automatisch anpassen?")) {
                    // The project now differs from its saved state and from its last compilation,
                    // so both flags change together with the ID.
                    project->m_Project.config.ProgId = newProgId;
                    project->m_bModified = true;
                    project->m_bCompiled = false;
                }
                if (AskServiceQuestion(L"Wollen Sie die aktive ProgID anpassen?"))
                    project->SetGlobalProgId(newProgId);
            }
        }
    }
    m_BusCom.m_nTargetProgId = m_BusCom.m_nTargetProgId2 = -1;
}

void CMFCApplication1Dlg::OnChangeEcuBaudrate(UINT id)
{
    CProjectFile::CAN_Baudrates rates;
    // The menu IDs of the bit rates are consecutive and in the order of rates.Items:
    // ID_ECU_BAUD_FIRST + 2 selects Items[2].
    int row = (int)id - ID_ECU_BAUD_FIRST;
    CProjectFile::CAN_Baudrates::BAUDRATE_ITEM rate;
    if (row >= 0 && row < rates.Items.GetSize())
        rate = rates.Items[row];
    CWaitCursor wait;
    CErasedPage page;
    ECU_INFO info;
    m_BusCom.ReadEcuInfo(info);
    int address = CanConfigAddress(info);
    bool read = m_BusCom.Open() && m_BusCom.ReadPage(address, page.Data(), 0);
    m_BusCom.Close();
    // Unlike the change of the ProgID, a failed read ends the command here, because the page
    // buffer would lack the unit's other settings.
    if (!read) {
        ReportService(L"Das Lesen der Seite ist fehlgeschlagen.", MB_ICONEXCLAMATION);
        return;
    }
    // The prescaler goes to slot 3, bytes 12 to 14, and the ID in slot 0 is written back as read.
    PutSlot(page.Data(), 3, (DWORD)rate.Prescaler);
    if (!m_BusCom.WritePages(address, page.Data(), true, 'y', 1, 1, true, 0, true)) {
        ReportService(L"Das Schreiben der Seite ist fehlgeschlagen.", MB_ICONEXCLAMATION);
        return;
    }
    Sleep(100);
    // The text is translated here rather than by ReportService because the chosen rate is appended
    // afterwards. With the rate inside the text, the lookup would need an entry for each rate.
    CString text = Translate(L"Das Ändern der Baudrate ist abgeschlossen.[br]Bitte stellen Sie die Baudrate des "
                             L"CAN-Tranceivers ebenfalls um,[br]um weiterhin mit der Baugruppe Kontakt aufnehmen zu "
                             L"können.");
    text.Replace(L"[br]", L"\n");
    ShowMessage(text + L"\nBaudrate = " + rate.Text, CString(), MB_ICONEXCLAMATION);
}

// ---- help menu

CString CMFCApplication1Dlg::GetHelpFilePath()
{
    // Stays empty when there is no language list or the current index lies outside it, which leads
    // to the German file below.
    CString language;
    int current = m_TranslateMatrix.GetCurLanguage();
    CNoxArray<CNoxString, const CNoxString&>* languages = m_TranslateMatrix.GetAvailableLanguages();
    if (languages && current >= 0 && current < languages->GetSize())
    {
        CNoxString name = (*languages)[current];
        language = CString(name.c_str());
    }
    language.MakeUpper();
    // Help is looked for in two languages, so any other choice falls back to German. With a share
    // path of "C:\Share" and the language "English" the result is "C:\Share\ENGLISH.qhf".
    if (language != L"ENGLISH")
        language = L"GERMAN";
    return CStringHelper::Format(L"%s\\%s.qhf", (LPCTSTR)m_AppSettings.Get(L"Path_Share").GetString(),
                                 (LPCTSTR)language);
}

// Also reached through F1 in OnKeyShortcut. The file is tested first because RunHelpWindow shows
// nothing and says nothing when loading fails.
void CMFCApplication1Dlg::ShowHelp()
{
    CString path = GetHelpFilePath();
    if (!CXFile::IsFileAccessable(path)) {
        ShowMessage(Translate(L"Das Hilfesystem ist nicht verfügbar. Bitte prüfen Sie die Installation."),
                    Translate(L"Hilfe"), MB_ICONINFORMATION);
        return;
    }
    RunHelpWindow(path);
}

void CMFCApplication1Dlg::RunHelpWindow(const CString& path)
{
    CHelpSystem help(nullptr);
    help.SetTitle(Translate(L"Hilfe"));
    if (help.LoadFromFile(path))
        help.Start();
}

void CMFCApplication1Dlg::OnOsVersionHistory()
{
    ShowMessage(L"J4: version before 2024 \n"
                L"K0:\n"
                L"- Add support of CANOpen\n"
                L"- Add support of SAEJ1939\n"
                L"- Correct bug in the timing of the Tx messages\n"
                L"- Optimization of the scale and calibration of the output current\n"
                L"- Add a user EEPROM of 16x16bits available in the standart librairy\n"
                L"- Add a counter of minuts of works and number of starts\n",
                L"Tolvane Version", MB_ICONINFORMATION);
}

// The text works both ways: it fills the edit field at the start and is overwritten only after OK,
// so a cancelled dialog leaves the caller's string unchanged.
bool CMFCApplication1Dlg::AskServiceRequest(const CString& title, const CString& prompt, CString& text)
{
    CSingleTextlineDlg dlg(title, prompt, text, this, true);
    dlg.SetMultiLine();
    if (dlg.DoModal() != IDOK)
        return false;
    text = dlg.GetText();
    return true;
}

// Without an open project the mail is built from a default PROJECTCONFIG and an empty project
// name.
void CMFCApplication1Dlg::SendServiceRequest()
{
    CProjectMainFrame* project = GetActiveProject();
    CProjectFile::PROJECTCONFIG config;
    CString projectName;
    if (project) {
        config = project->m_Project.config;
        projectName = project->m_Project.info.Name;
    }
    SERVICEMAILDATA data;
    data.interfaceText = ServiceInterfaceText(config.ProgInterface);
    data.protocolText = ServiceProtocolText(config.CanProtocol);
    CString receiver = ReadRegistryValue(L"Contact_1");
    // Takes bits 8 to 15 of the device number: 0x1234 gives 0x12.
    BYTE hardware = (BYTE)((CStringHelper::ToInt(config.DeviceId) >> 8) & 0xFF);
    CString pathValue;
    // The first call returns the needed size including the terminating zero, the second the length
    // without it. For "C:\A" n is 5 and got is 4, so the string is built without the terminator.
    // If the variable is missing, n is 0 and pathValue stays empty.
    DWORD n = GetEnvironmentVariableW(L"PATH", nullptr, 0);
    if (n > 0) {
        std::wstring buffer(n, L'\0');
        DWORD got = GetEnvironmentVariableW(L"PATH", &buffer[0], n);
        pathValue = CString(buffer.c_str(), (int)got);
    }
    data.compilerPaths = ServiceCompilerPaths(pathValue);
    // Checked before the question, so that the user does not type a request that has no receiver.
    if (receiver.IsEmpty()) {
        ShowMessage(L"No valid receiver could be found. Please reinstall the software.", L"Mailing error",
                    MB_ICONERROR);
        return;
    }
    data.date = CStringHelper::FormDate(COleDateTime::GetCurrentTime(), L"DD.MM.YYYY HH:mm");
    CProjectFile::GetAppVersion(data.appVersion);
    data.windowsVersion = CStringHelper::GetWindowsVersion();
    data.projectName = projectName;
    data.hardwareName = GetHardwareTypeName(m_Flags.IsSet(FLAG_ALT_APPNAME), hardware);
    data.progId = config.ProgId;
    CProjectFile::CAN_Baudrates rates;
    // The first entry with the configured prescaler supplies the text; without a match baudText is
    // not set here.
    for (int i = 0; i < rates.Items.GetSize(); ++i)
        if (rates.Items[i].Prescaler == config.EcuBaudCode) {
            data.baudText = rates.Items[i].Text;
            break;
        }
    CString request;
    if (!AskServiceRequest(Translate(L"Serviceanfrage"),
                           Translate(L"Bitte formulieren Sie kurz, wie oder wobei wir Ihnen helfen können. Wir werden "
                                     L"dann baldmöglichst Kontakt mit Ihnen aufnehmen."),
                           request))
        return;
    data.request = request;
    CString link = BuildServiceMailLink(receiver, L"Kelmio VERSION 2: Service request", BuildServiceMailBody(data));
    // The returned HINSTANCE is a status number and not a real handle, hence the cast before the
    // comparison. Success means that the link was handed to the program registered for mail, not
    // that a mail has left.
    HINSTANCE result = ShellExecuteW(m_hWnd, L"Open", link, nullptr, nullptr, SW_SHOWNORMAL);
    if ((INT_PTR)result < 32)
        ShowMessage(L"The operation \"mailto\" could not be finished successfully.", L"Mailing error", MB_ICONERROR);
    else
        ShowMessage(Translate(L"Serviceanfrage wurde gesendet."), L"Mailing service", MB_ICONINFORMATION);
}

void CMFCApplication1Dlg::OnMemoryEditor()
{
    if (!RequireProject())
        return;
    RunMemoryEditor();
}
// Makes no project check of its own; OnMemoryEditor does that before calling.
void CMFCApplication1Dlg::RunMemoryEditor()
{
    CToolMemoryEditor editor(this, this);
    editor.DoModal();
}
