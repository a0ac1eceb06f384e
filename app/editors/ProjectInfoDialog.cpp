/*
 * Shows and edits a project's name, history, hardware and bus settings in one dialog. OnInitDialog
 * fills the lists and ShowValues selects the stored values; while the dialog is open, edits live
 * in the controls and in m_PendingRows. The caller's structures are written when OK runs
 * StoreValues, which checks the ProgID before it writes anything, so Cancel leaves the project as
 * it was. Three flags tell the caller what kind of change was made. The link of the chosen
 * hardware template is painted by the dialog itself and opened by a hit test on the painted text.
 */
#include "ProjectInfoDialog.h"
#include "DialogSeam.h"
#include "HistoryItemDialog.h"
#include "MainWindow.h"
#include "NoxSettings.h"
#include "ProgIdDialogs.h"
#include "StringHelper.h"
#include <shellapi.h>

namespace {

// A grid colour with this value counts as not set, and the grid keeps its own.
const COLORREF kNoColour = 0xFF000000;
// The highest ProgID a CANopen node may have.
const int kCanOpenMaxProgId = 0x7F;
// Mask for ConfigFlags: set means master, clear means slave.
const ULONGLONG kMasterFlag = 1;
// Serves both as a CanProtocol value and as a position in the protocol list, so the list order has
// to keep CANopen at 1.
const int kProtocolCanOpen = 1;

// One opener shared by all dialogs, held in a function static and returned by reference so that it
// can be both replaced and called. While it is empty, ClickLink uses the shell.
std::function<void(const CString&)>& LinkOpener()
{
    static std::function<void(const CString&)> opener;
    return opener;
}

} // namespace

BEGIN_MESSAGE_MAP(CProjectInfoDialog, CColorBkDialog)
ON_BN_CLICKED(CProjectInfoDialog::IDC_VERSION_BUTTON, OnVersionButton)
ON_WM_PAINT()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_CBN_SELCHANGE(CProjectInfoDialog::IDC_HARDWARE, OnSelchangeHardware)
ON_CBN_SELCHANGE(CProjectInfoDialog::IDC_INTERFACE, OnSelchangeInterface)
ON_CBN_SELCHANGE(CProjectInfoDialog::IDC_ROLE, OnSelchangeMasterSlave)
ON_CBN_SELCHANGE(CProjectInfoDialog::IDC_PROTOCOL, OnSelchangeProtocol)
END_MESSAGE_MAP()

CProjectInfoDialog::CProjectInfoDialog(CProjectFile::PROJECTINFO* info, CProjectFile::PROJECTHISTORY* history,
                                       CProjectFile::PROJECTCONFIG* config, CWnd* parent, IMainWindow* main)
    : CColorBkDialog(IDD, parent), m_bModified(false), m_bHardwareChanged(false), m_bBusChanged(false),
      m_pTemplates(main ? main->GetHardwareTemplates() : nullptr), m_pInfo(info), m_pHistoryBlock(history),
      m_pConfig(config), m_pMain(main), m_LinkRect(0, 0, 0, 0), m_nShownInterface(-1), m_bOverLink(false)
{
}

// The handle is null if the dialog was never shown or the bitmap failed to load.
CProjectInfoDialog::~CProjectInfoDialog()
{
    if (m_Logo.GetSafeHandle())
        m_Logo.DeleteObject();
}

// Runs the dialog modally and hands back its result and flags. After Cancel the flags are all
// false, because StoreValues sets none before its checks have passed. A new hardware template is
// reported in hardwareChanged and does not set modified by itself, so a caller has to look at
// both.
int CProjectInfoDialog::Run(CProjectFile::PROJECTINFO& info, CProjectFile::PROJECTHISTORY& history,
                            CProjectFile::PROJECTCONFIG& config, CWnd* parent, bool& modified, bool& hardwareChanged,
                            bool& busChanged)
{
    CProjectInfoDialog dialog(&info, &history, &config, parent, IMainWindow::Get());
    const int result = (int)dialog.DoModal();
    modified = dialog.m_bModified;
    hardwareChanged = dialog.m_bHardwareChanged;
    busChanged = dialog.m_bBusChanged;
    return result;
}

void CProjectInfoDialog::SetLinkOpener(std::function<void(const CString&)> opener) { LinkOpener() = opener; }

bool CProjectInfoDialog::IsWebAddress(const CString& url)
{
    CString text = url;
    text.Trim();
    text.MakeLower();
    return (text.Left(7) == L"http://" && text.GetLength() > 7) || (text.Left(8) == L"https://" && text.GetLength() > 8);
}

// Attaches the control objects to their windows and moves no values; ShowValues and StoreValues do
// that. The controls can be used once the base class's OnInitDialog has run this.
void CProjectInfoDialog::DoDataExchange(CDataExchange* dx)
{
    CColorBkDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_NAME, m_Name);
    DDX_Control(dx, IDC_INFO, m_Info);
    DDX_Control(dx, IDC_HISTORY_PLACE, m_HistoryPlace);
    DDX_Control(dx, IDC_VERSION_BUTTON, m_VersionButton);
    DDX_Control(dx, IDC_HARDWARE, m_Hardware);
    DDX_Control(dx, IDC_HARDWARE_INFO, m_HardwareInfo);
    DDX_Control(dx, IDC_LINK, m_LinkPlace);
    DDX_Control(dx, IDC_INTERFACE, m_Interface);
    DDX_Control(dx, IDC_BAUDRATE, m_Baudrate);
    DDX_Control(dx, IDC_PROTOCOL, m_Protocol);
    DDX_Control(dx, IDC_ROLE, m_Role);
    DDX_Control(dx, IDC_PROGID, m_ProgId);
    DDX_Control(dx, IDC_MEMORY, m_Memory);
    DDX_Control(dx, IDOK, m_OK);
    DDX_Control(dx, IDCANCEL, m_Cancel);
}

// Falls back to the given text when there is no main window or the translation is empty, so a
// label does not end up blank.
CString CProjectInfoDialog::I_Translate(const CString& text)
{
    if (!m_pMain)
        return text;
    CString translated = m_pMain->Translate(text);
    return translated.IsEmpty() ? text : translated;
}

// The order matters: the base class attaches the controls first, then header, grid and lists are
// set up, and ShowValues comes last because it selects entries in lists that must already be
// filled.
BOOL CProjectInfoDialog::OnInitDialog()
{
    CColorBkDialog::OnInitDialog();
    if (m_pMain)
        m_pMain->TranslateWindow(this);

    // The header band over the top of the dialog, the caption as its text.
    CNoxSettings look;
    SetDialogBkColor(look.Col_MainBackground);
    CNoxSettings* settings = m_Frame.GetSettings();
    if (!m_Logo.GetSafeHandle())
        m_Logo.LoadBitmap(IDB_LOGO);
    if (m_Logo.GetSafeHandle()) {
        // The frame keeps a pointer to the bitmap, which is why the logo is a member and not a
        // local variable.
        settings->pLogoBitmap = &m_Logo;
        settings->B_bLogoTrans = true;
        // The logo is drawn on pure green, the band's transparent colour.
        settings->Col_LogoTransColor = RGB(0, 255, 0);
    }
    settings->Col_LogoBackground = RGB(0x13, 0x65, 0xC9);
    settings->N_cyHeader = FRAME_HEIGHT;
    m_Frame.Startup(this);
    m_Frame.SetMenuOnly(true);
    CRect client;
    GetClientRect(&client);
    m_Frame.SetWindowPos(nullptr, 0, 0, client.Width(), FRAME_HEIGHT, SWP_NOZORDER | SWP_NOACTIVATE);
    CString caption;
    GetWindowText(caption);
    m_Frame.SetStatustext(caption);
    for (CXButton* button : {&m_VersionButton, &m_OK, &m_Cancel})
        button->SetBkColor(look.Col_MainBackground);

    // The history grid; the date column has no title.
    CStringArray titles;
    // The texts are looked up with their colon, as the translation keys have it; the colon is cut
    // off afterwards. The empty title skips the lookup.
    const wchar_t* const columnTitles[] = {L"", L"Version:", L"Freigabe durch:", L"Bemerkung:"};
    for (const wchar_t* title : columnTitles) {
        CString text = *title ? I_Translate(title) : CString();
        text.Replace(L":", L"");
        titles.Add(text);
    }
    // If the grid cannot be created the dialog still works; code that fills it checks its window
    // first.
    if (m_History.Create(&m_HistoryPlace, IDC_HISTORY, titles, false)) {
        m_History.SetAutoSortRows(false);
        m_History.SetColorSheme(&look);
        if (look.Col_GridSelColor != kNoColour)
            m_History.SetSelectionColor(true, look.Col_GridSelColor);
        if (look.Col_GridSelTextColor != kNoColour)
            m_History.SetSelectionTextColor(true, look.Col_GridSelTextColor);
        // "Freigabe durch" needs more than 80 pixels; the remark takes the
        // rest of the width, so no line scrolls sideways.
        const int widths[] = {70, 60, 95, 150};
        for (int i = 0; i < 4; ++i)
            m_History.SetCellWidth(i, widths[i]);
        m_History.Resize(&m_HistoryPlace, 3);
        m_History.EnableToolTips(1);
        m_History.SetToolTipMode(2);
    }

    m_HardwareInfo.SetEditReadOnly(true);
    m_HardwareInfo.SetReadOnly(TRUE);
    // The position in this list is later used as the index into m_pTemplates, so the entries must
    // stand in template order.
    if (m_pTemplates)
        for (INT_PTR i = 0; i < m_pTemplates->GetSize(); ++i)
            m_Hardware.AddString(m_pTemplates->GetAt(i).name);
    // The position, 0 to 2, is the number stored as MemoryLayout.
    for (const wchar_t* memory : {L"0x4c00", L"0x5c00", L"0x6000"})
        m_Memory.AddString(memory);
    m_Memory.SetCurSel(-1);
    // Position 0 is serial and 1 is CAN; the code that enables the bus controls and the code that
    // stores the interface rely on this order.
    m_Interface.AddString(I_Translate(L"Seriell"));
    m_Interface.AddString(I_Translate(L"CAN"));
    m_Interface.SetCurSel(-1);

    for (CQorEdit* edit : {&m_Name, &m_Info}) {
        CString label = I_Translate(edit == &m_Name ? L"Projektname:" : L"Allgemeine Information:");
        label.Replace(L":", L"");
        edit->SetPrompt(label);
    }

    // Added in table order, because the list position is used as an index into m_Baudrates.Items.
    for (INT_PTR i = 0; i < m_Baudrates.Items.GetSize(); ++i)
        m_Baudrate.AddString(m_Baudrates.Items[i].Text);
    // The position is also the CanProtocol number. OnSelchangeProtocol reads it from the item
    // data, whereas StoreValues takes the position itself, so both must stay equal.
    const wchar_t* const protocols[] = {L"CAN", L"CAN Open", L"SAE-J1939"};
    for (int i = 0; i < 3; ++i)
        m_Protocol.SetItemData(m_Protocol.AddString(protocols[i]), (DWORD_PTR)i);
    // Master has to be entry 0, as I_RoleIsMaster tests for it. The box starts as slave and hidden
    // until ShowValues knows the protocol.
    m_Role.AddString(L"Master");
    m_Role.AddString(L"Slave");
    m_Role.SetCurSel(1);
    m_Role.ShowWindow(SW_HIDE);

    ShowValues();
    return TRUE;
}

// Appends one line to the grid without redrawing it, which is left to the caller. Without a grid
// window it does nothing, and a pending row is still stored on OK.
void CProjectInfoDialog::I_AddHistoryLine(const CString& date, const CString& version, const CString& name,
                                          const CString& remark)
{
    if (!m_History.GetSafeHwnd())
        return;
    const int line = m_History.InsertDataLine(-1);
    m_History.SetCellTextQ(0, line, date);
    m_History.SetCellTextQ(1, line, version);
    m_History.SetCellTextQ(2, line, name);
    m_History.SetCellTextQ(3, line, remark);
}

// Loads the controls from the project. Lines added in this dialog but not yet stored are shown
// again after the stored ones, so a repeated call does not lose them from view.
void CProjectInfoDialog::ShowValues()
{
    m_Name.SetText(m_pInfo->Name);
    m_Info.SetText(m_pInfo->Info);
    // The text is remembered so that StoreValues can tell an untouched field from an edited one.
    m_strShownProgId = CStringHelper::ToHex((BYTE)(m_pConfig->ProgId & 0xFF), true);
    m_ProgId.SetText(m_strShownProgId);

    if (m_History.GetSafeHwnd()) {
        m_History.LockUpdate(true);
        m_History.ResetContent();
        const CProjectFile::PROJECTHISTORY& h = *m_pHistoryBlock;
        // The history is four parallel arrays and Date sets the number of lines. If another array
        // is shorter, its missing cells are shown empty.
        for (INT_PTR i = 0; i < h.Date.GetSize(); ++i)
            I_AddHistoryLine(h.Date[i], i < h.Version.GetSize() ? h.Version[i] : CString(),
                             i < h.Name.GetSize() ? h.Name[i] : CString(),
                             i < h.ChangeName.GetSize() ? h.ChangeName[i] : CString());
        for (INT_PTR i = 0; i < m_PendingRows.GetSize(); ++i)
            I_AddHistoryLine(m_PendingRows[i].Date, m_PendingRows[i].Version, m_PendingRows[i].Name,
                             m_PendingRows[i].Remark);
        m_History.LockUpdate(false);
        m_History.Redraw();
    }

    // Of two templates with the same name the later one.
    int hardware = -1;
    if (m_pTemplates)
        for (INT_PTR i = m_pTemplates->GetSize() - 1; i >= 0 && hardware < 0; --i)
            if (m_pTemplates->GetAt(i).name == m_pConfig->Name)
                hardware = (int)i;
    m_Hardware.SetCurSel(hardware);

    const int memory = m_pConfig->MemoryLayout;
    // A number outside 0 to 2 selects nothing, and StoreValues then keeps the stored number
    // because it skips a position of -1.
    m_Memory.SetCurSel(memory >= 0 && memory < 3 ? memory : -1);
    // The programming interface box (1) goes over CAN as well.
    const int iface = m_pConfig->ProgInterface;
    // The shown position is kept for comparison on OK. A stored 1 and a stored 2 both appear as
    // CAN, position 1; if the user leaves it alone, the stored number is not rewritten. Other
    // numbers show no selection.
    m_nShownInterface = iface == 0 ? 0 : (iface == 1 || iface == 2) ? 1 : -1;
    m_Interface.SetCurSel(m_nShownInterface);

    int rate = -1;
    // Searches by code, not by position; a code missing from the table leaves rate at -1 and the
    // box empty.
    for (INT_PTR i = m_Baudrates.Items.GetSize() - 1; i >= 0 && rate < 0; --i)
        if (m_Baudrates.Items[i].Code == m_pConfig->EcuBaudCode)
            rate = (int)i;
    m_Baudrate.SetCurSel(rate);
    const int protocol = m_pConfig->CanProtocol;
    m_Protocol.SetCurSel(protocol >= 0 && protocol < 3 ? protocol : -1);

    ShowHardwareInfo();
    I_EnableBusControls();
    m_Role.SetCurSel(m_pConfig->ConfigFlags.IsSet(kMasterFlag) ? 0 : 1);
    m_Role.ShowWindow(protocol == kProtocolCanOpen ? SW_SHOW : SW_HIDE);
}

// Shows the description and link of the selected template, or clears both when the selection is
// none or out of range. "[br]" in a description becomes a line break.
void CProjectInfoDialog::ShowHardwareInfo()
{
    const int sel = m_Hardware.GetCurSel();
    if (m_pTemplates && sel >= 0 && sel < m_pTemplates->GetSize()) {
        const CHardwareConfig& t = m_pTemplates->GetAt(sel);
        CString description = t.description;
        description.Replace(L"[br]", L"\r\n");
        m_HardwareInfo.SetText(description);
        m_strLink = t.url;
    } else {
        m_HardwareInfo.SetText(L"");
        m_strLink.Empty();
    }
    // The link is no control but is drawn in OnPaint, so the dialog must be repainted for a new
    // link to appear and for m_LinkRect to follow it.
    if (GetSafeHwnd())
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void CProjectInfoDialog::I_EnableBusControls()
{
    // Any position except 0 counts as CAN, including -1 for no selection. StoreValues uses the
    // same test for its ProgID question.
    const BOOL overCan = m_Interface.GetCurSel() != 0;
    m_ProgId.EnableWindow(overCan);
    m_Baudrate.EnableWindow(overCan);
    m_Protocol.EnableWindow(overCan);
}

bool CProjectInfoDialog::I_RoleIsMaster() const { return m_Role.GetCurSel() == 0; }

void CProjectInfoDialog::OnSelchangeHardware() { ShowHardwareInfo(); }

void CProjectInfoDialog::OnSelchangeInterface() { I_EnableBusControls(); }

// Shows the role for CANopen alone. Hiding the box does not change its selection, so a role chosen
// earlier is still there when the user comes back.
void CProjectInfoDialog::OnSelchangeProtocol()
{
    const int sel = m_Protocol.GetCurSel();
    const bool canOpen = sel >= 0 && m_Protocol.GetItemData(sel) == (DWORD_PTR)kProtocolCanOpen;
    m_Role.ShowWindow(canOpen ? SW_SHOW : SW_HIDE);
}

void CProjectInfoDialog::OnSelchangeMasterSlave()
{
    // The role is a value of the project like the others: it is written
    // with OK only, so Cancel keeps the stored one.
}

// Asks for one history entry. The three strings are written after OK; on Cancel they stay as they
// were and the result is false.
bool CProjectInfoDialog::AskHistoryItem(CString& version, CString& name, CString& remark)
{
    CHistoryItemDialog dialog(m_pMain, this);
    if (dialog.DoModal() != IDOK)
        return false;
    version = dialog.m_strVersion;
    name = dialog.m_strName;
    remark = dialog.m_strRemark;
    return true;
}

// The new line appears in the grid at once but waits in m_PendingRows. It reaches the project
// through StoreValues, so cancelling the main dialog drops it.
void CProjectInfoDialog::OnVersionButton()
{
    HISTORY row;
    if (!AskHistoryItem(row.Version, row.Name, row.Remark))
        return;
    row.Date = CStringHelper::FormDate(COleDateTime::GetCurrentTime(), L"YYYY-MM-DD");
    m_PendingRows.Add(row);
    I_AddHistoryLine(row.Date, row.Version, row.Name, row.Remark);
    if (m_History.GetSafeHwnd())
        m_History.Redraw();
}

// Closes the dialog itself instead of calling the base class, because a refused ProgID has to
// leave it open with the input intact.
void CProjectInfoDialog::OnOK()
{
    if (StoreValues())
        EndDialog(IDOK);
}

// Writes the controls back into the project and sets a flag for each kind of change. Both ways to
// return false come before the first write, so a refusal leaves the project untouched. Each value
// is compared first, so pressing OK without an edit does not mark the project modified.
bool CProjectInfoDialog::StoreValues()
{
    const bool overCan = m_Interface.GetCurSel() != 0;
    const bool canOpen = m_Protocol.GetCurSel() == kProtocolCanOpen;

    // 1. ProgID: a unit answers under 0x01 to 0xFE only. An untouched text
    //    that is no such number (a stored value out of range) stays stored.
    const CString typed = m_ProgId.GetText();
    int progId = 0;
    const bool valid = ParseProgId(typed, progId);
    // An invalid text passes only if it is exactly the one ShowValues put there. The number is
    // then left alone, so other settings can be edited despite an odd stored ProgID.
    const bool keepStored = !valid && typed == m_strShownProgId;
    if (!valid && !keepStored) {
        CDialogSeam::MsgBox(this, I_Translate(L"Bitte geben Sie eine ProgID von 0x01 bis 0xFE an."), L"",
                            MB_ICONEXCLAMATION);
        m_ProgId.SetFocus();
        return false;
    }
    // Asked just for CANopen over CAN. For a typed 0x90, Yes stores 0x90, No stores 0x7F and
    // Cancel returns to the dialog. A kept stored value is not valid here and raises no question.
    if (valid && progId > kCanOpenMaxProgId && canOpen && overCan) {
        UINT answer = CDialogSeam::MsgBoxButtons(
            this,
            I_Translate(L"Die Prog-ID darf für CANOpen nur im Bereich zwischen 0x00 und 0x7F liegen. Sind Sie "
                        L"sicher, dass Sie den angegebenen Wert setzen wollen? Wenn Sie 'Nein' wählen, wird die "
                        L"ID auf 0x7F zurückgesetzt."),
            L"", MB_ICONEXCLAMATION, {I_Translate(L"Ja"), I_Translate(L"Nein"), I_Translate(L"Abbrechen")},
            {IDYES, IDNO, IDCANCEL});
        if (answer == IDCANCEL)
            return false;
        if (answer == IDNO)
            progId = kCanOpenMaxProgId;
    }

    // 2. ProgID.
    if (!keepStored && progId != m_pConfig->ProgId) {
        m_bModified = true;
        m_pConfig->ProgId = progId;
    }
    // 3. Name and information.
    const CString name = m_Name.GetText();
    if (name != m_pInfo->Name) {
        m_bModified = true;
        m_pInfo->Name = name;
    }
    const CString info = m_Info.GetText();
    if (info != m_pInfo->Info) {
        m_bModified = true;
        m_pInfo->Info = info;
    }
    // 4. The new history lines, in the order added.
    if (m_PendingRows.GetSize() > 0)
        m_bModified = true;
    // All four arrays grow by one for each row; the history is read by a common index, so leaving
    // one out would shift its later entries.
    for (INT_PTR i = 0; i < m_PendingRows.GetSize(); ++i) {
        const HISTORY& row = m_PendingRows[i];
        m_pHistoryBlock->Date.Add(row.Date);
        m_pHistoryBlock->Version.Add(row.Version);
        m_pHistoryBlock->Name.Add(row.Name);
        m_pHistoryBlock->ChangeName.Add(row.Remark);
    }
    // Emptied so that a second call does not store the same lines again.
    m_PendingRows.RemoveAll();
    // 5. Hardware: another template rebuilds the hardware part.
    const int hardware = m_Hardware.GetCurSel();
    // Compared by name: choosing a template with the stored name rebuilds nothing, so the
    // project's present port lists stay.
    if (m_pTemplates && hardware >= 0 && hardware < m_pTemplates->GetSize() &&
        m_pTemplates->GetAt(hardware).name != m_pConfig->Name)
        ApplyHardwareTemplate(m_pTemplates->GetAt(hardware));
    // 6. Memory layout.
    const int memory = m_Memory.GetCurSel();
    if (memory >= 0 && memory != m_pConfig->MemoryLayout) {
        m_bModified = true;
        m_pConfig->MemoryLayout = memory;
    }
    // 7. Interface, only when the user chose another one: "CAN" also stands
    //    for the programming interface box (1), which stays as it is.
    const int iface = m_Interface.GetCurSel();
    if (iface >= 0 && iface != m_nShownInterface) {
        // Choosing CAN stores 2 and choosing serial stores 0; the box number 1 is never written
        // here. A project on 0 that is switched to CAN gets 2.
        const int value = iface == 1 ? 2 : 0;
        if (value != m_pConfig->ProgInterface) {
            m_bModified = true;
            m_bBusChanged = true;
            m_pConfig->ProgInterface = value;
        }
    }
    // 8. Bit rate, by its code.
    const int rate = m_Baudrate.GetCurSel();
    // No selection, as with a stored code missing from the table, leaves that code as it is.
    if (rate >= 0 && rate < m_Baudrates.Items.GetSize() && m_Baudrates.Items[rate].Code != m_pConfig->EcuBaudCode) {
        m_bModified = true;
        m_pConfig->EcuBaudCode = m_Baudrates.Items[rate].Code;
    }
    // 9. Protocol.
    const int protocol = m_Protocol.GetCurSel();
    if (protocol >= 0 && protocol != m_pConfig->CanProtocol) {
        m_bModified = true;
        m_bBusChanged = true;
        m_pConfig->CanProtocol = protocol;
    }
    // 10. CANopen role (configuration flag bit 0); the CAN pane of a
    //     CANopen project depends on it.
    const int role = m_Role.GetCurSel();
    if (role >= 0 && I_RoleIsMaster() != m_pConfig->ConfigFlags.IsSet(kMasterFlag)) {
        m_bModified = true;
        // This reads the protocol already updated in step 9, so the two steps must stay in this
        // order. With another protocol the role is stored too, but it does not count as a bus
        // change.
        if (m_pConfig->CanProtocol == kProtocolCanOpen)
            m_bBusChanged = true;
        m_pConfig->ConfigFlags.Set(kMasterFlag, I_RoleIsMaster());
    }
    return true;
}

// Replaces the hardware part of the configuration by the template: flags, texts and the three port
// lists. Interface, bit rate, protocol and ProgID are not touched. The values are copied into the
// configuration, so the project carries its own port lists.
void CProjectInfoDialog::ApplyHardwareTemplate(const CHardwareConfig& t)
{
    m_bHardwareChanged = true;
    CProjectFile::PROJECTCONFIG& c = *m_pConfig;
    // Starts from a fixed text, so flags set earlier are dropped. A template with data logging
    // ends up with "VALID;NEW_LOGIC;CAN_LOG_DATA;".
    c.FlagsText = L"VALID;NEW_LOGIC;";
    if (t.dataLog)
        c.FlagsText += L"CAN_LOG_DATA;";
    c.Name = t.name;
    c.Description = t.description;
    c.Version = t.version;
    c.Date = CStringHelper::FormDate(t.date, L"YYYY/MM/DD");
    c.DeviceId = CStringHelper::ToHex((WORD)t.id, true);
    // Emptied first, as the loop below appends; otherwise the old hardware's ports would remain in
    // front of the new ones.
    c.Inputs.RemoveAll();
    c.Outputs.RemoveAll();
    c.Modules.RemoveAll();
    // One row per port list, so a single loop can copy all three. Each row holds the source, its
    // count, the flag that marks the entry's kind (1 input, 2 output, 4 module) and the target
    // list.
    struct LIST
    {
        const CHardwareConfig::PORTENTRY* ports;
        int count;
        WORD flags;
        CArray<CProjectFile::PROJECTCONFIG::MODULE, const CProjectFile::PROJECTCONFIG::MODULE&>* target;
    } lists[] = {{t.inputs, t.inputCount, 1, &c.Inputs},
                 {t.outputs, t.outputCount, 2, &c.Outputs},
                 {t.modules, t.moduleCount, 4, &c.Modules}};
    for (const LIST& list : lists) {
        // Limits the count to 0 to MAX_ENTRIES, so that a wrong number in a template cannot lead
        // the loop past the entries.
        const int count = list.count < 0 ? 0 : list.count > CHardwareConfig::MAX_ENTRIES ? CHardwareConfig::MAX_ENTRIES
                                                                                          : list.count;
        for (int i = 0; i < count; ++i) {
            const CHardwareConfig::PORTENTRY& port = list.ports[i];
            CProjectFile::PROJECTCONFIG::MODULE m;
            m.Flags = list.flags;
            m.Name = port.symbol;
            m.SymbolName = port.name;
            const int mutes = port.muteCount < 0                           ? 0
                              : port.muteCount > CHardwareConfig::MAX_MUTES ? CHardwareConfig::MAX_MUTES
                                                                           : port.muteCount;
            // Joins the mutes with semicolons between them and none at the ends: A, B and C give
            // "A;B;C", and no mutes leave the text empty.
            for (int k = 0; k < mutes; ++k) {
                if (k)
                    m.MuteModules += L";";
                m.MuteModules += port.mutes[k];
            }
            list.target->Add(m);
        }
    }
}

// Draws the link text in place of the m_LinkPlace control and records the area it covers for mouse
// hits.
void CProjectInfoDialog::OnPaint()
{
    // Must be created even if nothing is drawn: it validates the window's update region, and
    // without that Windows would keep sending WM_PAINT.
    CPaintDC dc(this);
    if (!m_LinkPlace.GetSafeHwnd())
        return;
    CRect place;
    // GetWindowRect gives screen coordinates, while drawing and mouse points use the dialog's
    // client area.
    m_LinkPlace.GetWindowRect(&place);
    ScreenToClient(&place);
    CNoxSettings look;
    // Clears the old link first, since the text is drawn transparently and a shorter one would
    // leave remains.
    dc.FillSolidRect(&place, look.Col_MainBackground);
    CFont* old = dc.SelectObject(GetFont());
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(LINK_COLOUR);
    dc.TextOut(place.left, place.top, m_strLink);
    CSize extent = m_strLink.IsEmpty() ? CSize(0, 0) : dc.GetTextExtent(m_strLink);
    // Covers the text as drawn, not the whole placeholder, so clicks beside it do nothing. An
    // empty link gives an empty rectangle that contains no point. The extent is measured while the
    // dialog font is selected.
    m_LinkRect = CRect(place.TopLeft(), extent);
    // The dialog font belongs to the window, so the DC's own font goes back in before the DC is
    // destroyed.
    dc.SelectObject(old);
}

// The hand cursor appears under the same conditions as ClickLink opens a link, so text that is no
// web address does not look clickable. Default passes the message on with its original parameters.
void CProjectInfoDialog::OnMouseMove(UINT flags, CPoint point)
{
    if (!m_strLink.IsEmpty() && IsWebAddress(m_strLink) && m_LinkRect.PtInRect(point))
        ::SetCursor(::LoadCursorW(nullptr, IDC_HAND));
    (void)flags;
    Default();
}

// Opens the link if the point lies on its text, and returns true if an address was handed on. With
// no link, a point beside it or another kind of address it returns false and opens nothing.
bool CProjectInfoDialog::ClickLink(CPoint point)
{
    if (m_strLink.IsEmpty() || !m_LinkRect.PtInRect(point))
        return false;
    // Templates are shared between installations: only web addresses go
    // to the shell, never a file or a program.
    if (!IsWebAddress(m_strLink))
        return false;
    // IsWebAddress trims just its own copy, so the spaces must be removed here before the address
    // is passed on.
    CString url = m_strLink;
    url.Trim();
    // A set opener replaces the shell call entirely, so that a link can be followed without
    // starting a browser.
    if (LinkOpener())
        LinkOpener()(url);
    else
        ::ShellExecuteW(GetSafeHwnd(), L"open", url, nullptr, nullptr, SW_SHOWNORMAL);
    return true;
}

// The result of ClickLink is not needed: the click goes on to the default handling whether or not
// a link was opened.
void CProjectInfoDialog::OnLButtonDown(UINT flags, CPoint point)
{
    ClickLink(point);
    (void)flags;
    Default();
}
