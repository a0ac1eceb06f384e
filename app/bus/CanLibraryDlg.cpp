/*
 * Shows a CAN message library in one grid that holds either the list of groups or the variables of
 * one group. m_nView picks the page, ShowView rebuilds it from the database, and a TYPE text on
 * column 0 tells the click handlers what a line stands for. In store mode OnOK writes the messages
 * in m_aMessages into the chosen group; otherwise it fills m_aMessages from the ticked variables.
 * Renaming and deleting act on the file at once, so Cancel does not take them back.
 */
#include "CanLibraryDlg.h"
#include "CanExfImport.h"
#include "DialogSeam.h"
#include "ListGridNotify.h"
#include "MainWindow.h"
#include "QorAppSettings.h"
#include "StringHelper.h"
#include "AfxWin.h"

namespace {

const wchar_t* const SETTING_PATH = L"Path_CanLib";
const wchar_t* const FILTER_LIB = L"CAN Libs|*.kcl||";
const wchar_t* const TYPE = L"TYPE";
// Handed to the grid as the transparent colour of the cells with the edit and delete bitmaps.
const COLORREF GREEN = RGB(0, 255, 0);
// Stands for a colour that the look leaves unset. An RGB value has 0 in its top byte, so no real
// colour equals it.
const COLORREF NO_COLOUR = 0xFF000000;

CString _I_Replaced(CString text, LPCWSTR key, const CString& value)
{
    text.Replace(key, value);
    return text;
}

} // namespace

BEGIN_MESSAGE_MAP(CCanLibraryDlg, CColorBkDialog)
    ON_BN_CLICKED(IDC_NEW, CreateLibrary)
    ON_BN_CLICKED(IDC_OPEN, OpenLibrary)
    ON_BN_CLICKED(IDC_IMPORT, ImportExf)
    ON_MESSAGE(WM_LISTGRID_LBUTTONDOWN, OnGridLButtonDownMsg)
    ON_MESSAGE(WM_LISTGRID_LBUTTONDBLCLK, OnGridLButtonDblClkMsg)
    ON_MESSAGE(WM_LISTGRID_RBUTTONUP, OnGridRButtonUpMsg)
END_MESSAGE_MAP()

CCanLibraryDlg::CCanLibraryDlg(CQorAppSettings* settings, CWnd* parent)
    : CColorBkDialog(IDD, parent), m_pSettings(settings)
{
    // Translate reads m_pSettings, which the initialiser list has set by now.
    m_strNewLine = L"<" + Translate(L"Neu") + L">";
    m_strUpLine = L"<" + Translate(L"CAN-Bibliothek") + L">";
}

CCanLibraryDlg::~CCanLibraryDlg()
{
    m_DB.Close();
}

void CCanLibraryDlg::DoDataExchange(CDataExchange* dx)
{
    CColorBkDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_PATH, m_Path);
    DDX_Control(dx, IDC_GRIDPLACE, m_GridPlace);
    DDX_Control(dx, IDC_HINT, m_Hint);
}

// Without settings or a main window the text comes back as it was given.
CString CCanLibraryDlg::Translate(const CString& text)
{
    if (m_pSettings) {
        IMainWindow* mainWindow = IMainWindow::Get(m_pSettings);
        if (mainWindow)
            return mainWindow->Translate(text);
    }
    return text;
}

bool CCanLibraryDlg::AskText(const CString& title, const CString& prompt, CString& text)
{
    return CDialogSeam::AskTextLine(this, title, prompt, text);
}

bool CCanLibraryDlg::AskYesNo(const CString& text)
{
    const std::vector<CString> buttons = {Translate(L"Ja"), Translate(L"Nein")};
    return CDialogSeam::MsgBoxButtons(this, text, L"", MB_ICONQUESTION, buttons, {IDYES, IDNO}) != IDNO;
}

void CCanLibraryDlg::ShowMessage(const CString& text, const CString& caption, UINT icon)
{
    CDialogSeam::MsgBox(this, text, caption, MB_OK | icon);
}

CString CCanLibraryDlg::AskFile(bool open, const CString& extension, const CString& filter, DWORD flags)
{
    return CDialogSeam::GetLoadSaveFile(open, extension, L"", filter, flags, this);
}

BOOL CCanLibraryDlg::OnInitDialog()
{
    // Has to come first: it runs DoDataExchange, which attaches the path, hint and grid
    // placeholder controls used below.
    CColorBkDialog::OnInitDialog();
    if (m_pSettings)
        if (IMainWindow* mainWindow = IMainWindow::Get(m_pSettings))
            mainWindow->TranslateWindow(this);
    SetDialogBkColor(m_Look.Col_MainBackground);
    struct { CXButton* button; int id; } buttons[] = {
        {&m_Open, IDC_OPEN}, {&m_Cancel, IDCANCEL}, {&m_OK, IDOK}, {&m_New, IDC_NEW}, {&m_Import, IDC_IMPORT}};
    for (auto& b : buttons) {
        b.button->SubclassDlgItem(b.id, this);
        b.button->SetBkColor(m_Look.Col_MainBackground);
    }
    m_bmpDelete.LoadBitmap(IDB_DELETE);
    m_bmpEdit.LoadBitmap(IDB_EDIT);

    m_strLibPath = m_pSettings ? m_pSettings->Get(SETTING_PATH).GetString() : CString();
    // A stored path that does not open is cleared here and in the settings, so the dialog starts
    // without a library and does not try that file again next time.
    if (m_strLibPath.IsEmpty() || !m_DB.Open(m_strLibPath)) {
        m_strLibPath.Empty();
        if (m_pSettings)
            m_pSettings->Set(SETTING_PATH, RyVariant().Set(CString()));
    }

    CRect place;
    m_GridPlace.GetClientRect(&place);
    // Keeps room for a vertical scroll bar and two more pixels: a place 400 wide with a bar of 17
    // leaves 381.
    m_nNameWidth = place.Width() - GetSystemMetrics(SM_CXVSCROLL) - 2;
    m_aTitles.RemoveAll();
    m_aTitles.Add(Translate(L"CAN-Bibliothek"));
    m_Grid.Create(&m_GridPlace, IDC_GRID, m_aTitles, false);
    m_Grid.SetHeaderDesign(2);
    // Where the look has no selection colours, its highlight and text colours take their place.
    m_Grid.SetColorSheme(m_Look.Col_MenuHighlightColor,
                         m_Look.Col_GridSelColor == NO_COLOUR ? m_Look.Col_MenuHighlightColor : m_Look.Col_GridSelColor,
                         m_Look.Col_GridSelTextColor == NO_COLOUR ? m_Look.Col_TextColor : m_Look.Col_GridSelTextColor,
                         m_Look.Col_MainBackground);
    m_Grid.ModifyToStandardTreeGrid();
    m_Grid.EnableSelection(false);
    m_Grid.SetTreeLinesAtRoot(false);
    m_Grid.SetTreeLineColor(m_Look.Col_ActiveArea);
    m_Grid.SetCellWidth(0, m_nNameWidth);
    m_Grid.Redraw();
    // Comes last, as it fills the grid that the lines above set up.
    RefreshLibrary();
    return TRUE;
}

// Starts over with the group list after the open library has changed. The version read here
// decides in ShowView whether a list or the request to choose a library appears.
void CCanLibraryDlg::RefreshLibrary()
{
    m_Path.SetWindowText(m_strLibPath);
    m_nView = 0;
    m_nVersion = m_DB.IsOpen() ? m_DB.GetVersion() : 0;
    // No open library: nothing to import into.
    if (CWnd* import = GetDlgItem(IDC_IMPORT))
        import->EnableWindow(m_DB.IsOpen());
    ShowView();
}

void CCanLibraryDlg::ShowView()
{
    CWaitCursor wait;
    if (m_nVersion > 0 && m_DB.IsOpen()) {
        if (m_nView == 0)
            m_Hint.SetWindowText(Translate(L"Bitte w\u00e4hlen Sie eine CAN-Nachrichtengruppe aus oder erstellen eine."));
        else
            m_Hint.SetWindowText(m_bStoreMode ? CString() : Translate(L"Bitte w\u00e4hlen Sie die zu importierende Variable aus."));
        // The grid is locked while its lines are replaced and released before Redraw, so the
        // half-built list is not painted.
        m_Grid.LockUpdate(true);
        m_Grid.ResetContent();
        // View 0 is the group list; otherwise the variables of m_strGroup are shown, so that has
        // to be set before the view changes.
        if (m_nView == 0)
            FillGroupList();
        else
            FillGroupContent();
        m_Grid.LockUpdate(false);
    } else {
        m_Hint.SetWindowText(Translate(L"Bitte erstellen oder w\u00e4hlen Sie zun\u00e4chst eine Bibliothek."));
    }
    m_Grid.Redraw();
}

void CCanLibraryDlg::FillGroupList()
{
    m_Grid.EnableSelection(true);
    std::vector<CCanLibrary::GROUP> groups;
    if (!m_DB.ListGroups(groups))
        return;
    // Store mode needs the three columns even in an empty library, because the line for a new
    // group is joined across them.
    if (!groups.empty() || m_bStoreMode) {
        m_aTitles.RemoveAll();
        m_aTitles.Add(Translate(L"CAN-Bibliothek"));
        m_aTitles.Add(L"");
        m_aTitles.Add(L"");
        m_Grid.ResetContent(m_aTitles);
        // The two icon columns take their 40 pixels from the name column, so a total of 381 splits
        // into 341, 20 and 20.
        m_Grid.SetCellWidth(0, m_nNameWidth - 40);
        m_Grid.SetCellWidth(1, 20);
        m_Grid.SetCellWidth(2, 20);
    }
    for (const auto& group : groups) {
        // -1 asks for a line at the end; a negative answer means there is no line to fill, and the
        // group is left out.
        int line = m_Grid.InsertDataLine(-1);
        if (line < 0)
            continue;
        m_Grid.SetCellText(0, line, group.Name);
        m_Grid.SetCellTextColor(0, line, m_Look.Col_HighlightTextColor);
        m_Grid.ModifyCellStyleEx(0, line, 0, 0x800);
        // The click handlers read the type from column 0 whichever column was hit, so it is set
        // there alone.
        m_Grid.SetUserAttrib(0, line, TYPE, L"PATH");
        // Column 1 renames and column 2 deletes; OnGridLButtonDown tests for these numbers, so
        // both places have to change together.
        m_Grid.SetCellBitmap(2, line, &m_bmpDelete, 0);
        m_Grid.SetCellBitmap(1, line, &m_bmpEdit, 0);
        for (int x : {1, 2}) {
            m_Grid.ModifyCellStyle(x, line, 0, 0x28000000);
            m_Grid.SetCellTransColor(x, line, GREEN);
        }
    }
    // Messages to be stored may need a group that does not exist yet, so store mode ends the list
    // with a line that creates one.
    if (m_bStoreMode) {
        int line = m_Grid.InsertDataLine(-1);
        if (line >= 0) {
            m_Grid.ConnectCells(0, line, 2, line);
            m_Grid.SetCellText(0, line, m_strNewLine);
            m_Grid.SetCellTextColor(0, line, m_Look.Col_HighlightTextColor);
            m_Grid.ModifyCellStyle(0, line, 0x1400, 0x2800);
            m_Grid.ModifyCellStyleEx(0, line, 0, 0x800);
            m_Grid.SetUserAttrib(0, line, TYPE, L"NEW");
        }
    }
}

// Three hex digits hold the 11 bits of a standard identifier, eight the 29 of an extended one: 291
// shows as 0x123, and 18 as an extended identifier as 0x00000012. CollectSelection reads this text
// back as a number.
CString CCanLibraryDlg::FormatId(DWORD id, bool extended)
{
    return CStringHelper::ToHex((ULONGLONG)id, extended ? 8 : 3, true);
}

void CCanLibraryDlg::FillGroupContent()
{
    std::vector<CCanLibrary::VARIABLE> variables;
    // If the query fails, the grid stays as empty as ShowView has made it.
    bool listed = m_DB.ListVariables(m_strGroup, variables);
    if (listed) {
        m_aTitles.RemoveAll();
        // The heading "X" of the tick column is a mark and not a word, so it is not sent to
        // translation.
        for (LPCWSTR title : {L"X", L"Variablenname", L"ID", L"Offset", L"L\u00e4nge", L"Erweitert"})
            m_aTitles.Add(title[0] == L'X' && title[1] == 0 ? CString(title) : Translate(title));
        m_aTitles.Add(L"");
        m_aTitles.Add(L"");
        // Kept in members for OnGridLButtonDown; they have to match the last two of the eight
        // columns.
        m_nEditCol = 6;
        m_nDeleteCol = 7;
        m_Grid.ResetContent(m_aTitles);
        // The identifier column holds "0x" and eight digits.
        const int widths[] = {30, 100, 80, 50, 50, 70, 20, 20};
        for (int x = 0; x < 8; ++x)
            m_Grid.SetCellWidth(x, widths[x]);
        // Inserted before the variables are looked at, so an empty group still offers the way back
        // to the list.
        int line = m_Grid.InsertDataLine(-1);
        if (line >= 0) {
            m_Grid.ConnectCells(0, line, 7, line);
            m_Grid.SetCellText(0, line, m_strUpLine);
            m_Grid.SetCellTextColor(0, line, m_Look.Col_HighlightTextColor);
            m_Grid.ModifyCellStyle(0, line, 0x1400, 0x2800);
            m_Grid.ModifyCellStyleEx(0, line, 0, 0x800);
            m_Grid.SetUserAttrib(0, line, TYPE, L"UPLINK");
        }
        // Both headings first; a Tx variable goes directly above the Rx
        // heading, an Rx variable at the end, so that each set keeps its
        // name order under its heading.
        m_nRxHeadLine = -1;
        // An empty group gets no headings, and m_nRxHeadLine stays at -1.
        if (!variables.empty())
            AddDirectionHeadings();
        for (const auto& v : variables) {
            line = m_Grid.InsertDataLine(v.IsTx && m_nRxHeadLine >= 0 ? m_nRxHeadLine : -1);
            if (line < 0)
                continue;
            // Counted after the check above, so the heading's position moves on only when a line
            // really went in.
            if (v.IsTx && m_nRxHeadLine >= 0)
                ++m_nRxHeadLine;
            m_Grid.ModifyCellStyleEx(0, line, 0, 0x400000);
            m_Grid.SetCellStyle(0, line, m_Grid.GetCellStyle(0, line) | QGS_CHECKBOX);
            m_Grid.SetCheckboxCheck(0, line, false);
            m_Grid.SetCellText(1, line, v.VarName);
            m_Grid.SetCellText(2, line, FormatId(v.MsgID, v.Extended));
            // CollectSelection takes its numbers from these cell texts, so a new wording must
            // still contain just the one number.
            m_Grid.SetCellText(3, line, CStringHelper::Format(L"Bit %d", v.Offset));
            m_Grid.SetCellText(4, line, CStringHelper::Format(L"%d Bits", v.Length));
            m_Grid.SetCellText(5, line, v.Extended ? L"X" : L"-");
            m_Grid.ModifyCellStyle(5, line, 0x1400, 0x800);
            // A name can occur once as Tx and once as Rx, so renaming and deleting need the
            // direction from here to hit the right row.
            m_Grid.SetUserAttrib(0, line, TYPE, v.IsTx ? L"TX" : L"RX");
            m_Grid.SetCellBitmap(m_nDeleteCol, line, &m_bmpDelete, 0);
            m_Grid.SetCellBitmap(m_nEditCol, line, &m_bmpEdit, 0);
            for (int x : {m_nEditCol, m_nDeleteCol}) {
                m_Grid.ModifyCellStyle(x, line, 0, 0x28000000);
                m_Grid.SetCellTransColor(x, line, GREEN);
            }
        }
        // The Tx lines went in above the Rx heading: its merged cells name
        // their first cell by position, so they are joined again where the
        // heading now stands.
        if (m_nRxHeadLine >= 0)
            m_Grid.ConnectCells(0, m_nRxHeadLine, 7, m_nRxHeadLine);
    }
    m_Grid.EnableSelection(false);
}

// Appends the Tx heading and then the Rx heading, and records where the Rx one stands. The
// headings get no TYPE, so clicks and CollectSelection pass them by. If a line cannot be inserted,
// m_nRxHeadLine stays at -1 and the variables are simply appended.
void CCanLibraryDlg::AddDirectionHeadings()
{
    for (bool tx : {true, false}) {
        const CString text =
            Translate(tx ? L"Tx Variablen (Schreiben)" : L"Rx Variablen (Lesen)") + L"   " + m_strGroup;
        int line = m_Grid.InsertDataLine(-1);
        if (line < 0)
            return;
        m_Grid.ConnectCells(0, line, 7, line);
        m_Grid.SetCellText(0, line, text);
        m_Grid.SetCellTextColor(0, line, m_Look.Col_TextColor);
        m_Grid.SetCellBkColor(0, line, m_Look.Col_MainBackground);
        m_Grid.SetCellFrameColor(0, line, m_Look.Col_BorderColor);
        m_Grid.ModifyCellStyle(0, line, 0, 0x3C);
        m_Grid.ModifyCellStyleEx(0, line, 0, 0x400000);
        if (!tx)
            m_nRxHeadLine = line;
    }
}

// Takes the first text of the cell; a cell without texts gives an empty string.
CString CCanLibraryDlg::GetCell(int x, int y)
{
    CStringArray* texts = m_Grid.GetCellText(x, y);
    return texts && texts->GetSize() ? texts->GetAt(0) : CString();
}

CString CCanLibraryDlg::GetLineType(int y)
{
    return m_Grid.GetUserAttrib(0, y, TYPE);
}

LRESULT CCanLibraryDlg::OnGridLButtonDownMsg(WPARAM, LPARAM lParam)
{
    if (const auto* event = (const LISTGRID_BUTTONEVENT*)lParam)
        OnGridLButtonDown(event->x, event->y);
    return 0;
}

LRESULT CCanLibraryDlg::OnGridLButtonDblClkMsg(WPARAM, LPARAM lParam)
{
    if (const auto* event = (const LISTGRID_BUTTONEVENT*)lParam)
        OnGridLButtonDblClk(event->x, event->y);
    return 0;
}

void CCanLibraryDlg::OnGridLButtonDown(int x, int y)
{
    if (y < 1 || y >= m_Grid.GetRows())
        return;
    const CString type = GetLineType(y);
    if (type == L"NEW") {
        if (CreateGroup())
            ShowView();
    } else if (type == L"PATH") {
        if (x == 2) {
            DeleteGroup(y);
        } else if (x == 1) {
            RenameGroup(y);
        } else {
            // In store mode a click just marks the group as the target and the list stays;
            // otherwise it opens the group.
            m_strGroup = GetCell(0, y);
            if (!m_bStoreMode) {
                m_nView = 1;
                ShowView();
            }
        }
    } else if (type == L"UPLINK") {
        m_nView = 0;
        ShowView();
    } else if (type == L"TX" || type == L"RX") {
        // Both columns are set by FillGroupContent, which also makes the TX and RX lines, so they
        // are valid whenever such a line exists.
        if (x == m_nEditCol)
            RenameVariable(y);
        else if (x == m_nDeleteCol)
            DeleteVariable(y);
    }
}

void CCanLibraryDlg::OnGridLButtonDblClk(int x, int y)
{
    (void)x;
    if (y < 1 || y >= m_Grid.GetRows())
        return;
    const CString type = GetLineType(y);
    // Works as choosing the group and pressing OK in one step.
    if (type == L"PATH" && m_bStoreMode) {
        m_strGroup = GetCell(0, y);
        OnOK();
    } else if (type == L"TX" || type == L"RX") {
        // Ticks the line first, so that OnOK collects it along with the variables ticked before.
        m_Grid.SetCheckboxCheck(0, y, true);
        OnOK();
    }
}

bool CCanLibraryDlg::CreateGroup()
{
    CString name;
    if (!AskText(Translate(L"CAN-Bibliothek"), Translate(L"Name der neuen Gruppe"), name))
        return false;
    // Masked before the check and the message, so the user reads the name as it would be stored.
    name = CCanLibrary::Mask(name);
    if (m_DB.GroupExists(name)) {
        ShowMessage(_I_Replaced(Translate(L"Die Gruppe [$GROUP$] existiert bereits in der Bibliothek."), L"$GROUP$", name),
                    L"", MB_ICONINFORMATION);
        return false;
    }
    return m_DB.AddGroup(name);
}

void CCanLibraryDlg::RenameGroup(int line)
{
    // The grid shows names in their stored form, so this text finds the row in the database again.
    const CString old = GetCell(0, line);
    CString name = old;
    if (!AskText(Translate(L"CAN-Bibliothek"), Translate(L"Name der neuen Gruppe"), name))
        return;
    name = CCanLibrary::Mask(name);
    if (m_DB.GroupExists(name)) {
        ShowMessage(_I_Replaced(Translate(L"Die Gruppe [$GROUP$] existiert bereits in der Bibliothek."), L"$GROUP$", name),
                    L"", MB_ICONINFORMATION);
        return;
    }
    if (m_DB.RenameGroup(name, old)) {
        // The chosen group follows its new name; otherwise OnOK would store under a name that no
        // longer has a group row.
        if (m_strGroup == old)
            m_strGroup = name;
        ShowView();
    }
}

void CCanLibraryDlg::DeleteGroup(int line)
{
    const CString name = GetCell(0, line);
    if (!AskYesNo(_I_Replaced(Translate(L"Wollen Sie die Gruppe [$GROUP$] wirklich l\u00f6schen?"), L"$GROUP$", name)))
        return;
    if (m_DB.DeleteGroup(name)) {
        // With the chosen group gone, OnOK in store mode asks for another one instead of storing
        // under the deleted name.
        if (m_strGroup == name)
            m_strGroup.Empty();
        ShowView();
    }
}

void CCanLibraryDlg::RenameVariable(int line)
{
    const bool isTx = GetLineType(line) == L"TX";
    const CString old = GetCell(1, line);
    CString name = old;
    if (!AskText(Translate(L"CAN Nachricht"), Translate(L"Neuer Name der Nachricht"), name))
        return;
    name = CCanLibrary::Mask(name);
    // Looks in this direction alone, so a Tx variable may take a name that an Rx variable of the
    // group has.
    if (m_DB.VariableExists(m_strGroup, name, isTx)) {
        ShowMessage(_I_Replaced(Translate(L"Die Nachricht [$NAME$] existiert bereits in der Gruppe."), L"$NAME$", name),
                    L"", MB_ICONINFORMATION);
        return;
    }
    if (m_DB.RenameVariable(m_strGroup, isTx, name, old))
        ShowView();
}

void CCanLibraryDlg::DeleteVariable(int line)
{
    const bool isTx = GetLineType(line) == L"TX";
    const CString name = GetCell(1, line);
    if (!AskYesNo(_I_Replaced(Translate(L"Wollen Sie die Nachricht [$NAME$] wirklich l\u00f6schen?"), L"$NAME$", name)))
        return;
    if (m_DB.DeleteVariable(m_strGroup, isTx, name))
        ShowView();
}

void CCanLibraryDlg::OnOK()
{
    if (m_bStoreMode) {
        // Variables under no group would stand in the file where no group
        // lists them.
        if (m_strGroup.IsEmpty() || !m_DB.IsOpen()) {
            // Returning before EndDialog keeps the dialog open, so the user can still choose a
            // group.
            ShowMessage(Translate(L"Bitte w\u00e4hlen Sie zuerst eine Gruppe aus."), L"", MB_ICONINFORMATION);
            return;
        }
        StoreMessages();
    } else {
        CollectSelection();
    }
    EndDialog(IDOK);
}

// Reads the selection back from the cells, not from the database: "0x012" gives identifier 18,
// "Bit 8" offset 8 and "16 Bits" length 16. The list is emptied first, so with nothing ticked the
// caller gets no messages. Lines of other types, such as the headings and the way back, are passed
// over.
void CCanLibraryDlg::CollectSelection()
{
    m_aMessages.RemoveAll();
    for (int y = 1; y < m_Grid.GetRows(); ++y) {
        const CString type = GetLineType(y);
        if ((type != L"TX" && type != L"RX") || !m_Grid.GetCheckboxCheck(0, y))
            continue;
        LIB_CAN_MSG message;
        message.VarName = GetCell(1, y);
        message.MsgID = (DWORD)CStringHelper::FromHex(GetCell(2, y));
        message.Offset = CStringHelper::ToInt(CStringHelper::MakeNumber(GetCell(3, y), false, false));
        message.Length = CStringHelper::ToInt(CStringHelper::MakeNumber(GetCell(4, y), false, false));
        message.Extended = GetCell(5, y) == L"X";
        message.IsTx = type == L"TX";
        m_aMessages.Add(message);
    }
}

// Adds the given messages to the chosen group and reports the outcome. A name that the group holds
// in either direction is refused and counted: of five messages with two names already taken, three
// are stored and the report says 3 and 2.
void CCanLibraryDlg::StoreMessages()
{
    CWaitCursor wait;
    int stored = 0;
    int refused = 0;
    for (int i = 0; i < m_aMessages.GetSize(); ++i) {
        CCanLibrary::VARIABLE variable;
        variable.VarName = CCanLibrary::Mask(m_aMessages[i].VarName);
        if (m_DB.VariableExists(m_strGroup, variable.VarName)) {
            ++refused;
            continue;
        }
        variable.IsTx = m_aMessages[i].IsTx;
        variable.MsgID = m_aMessages[i].MsgID;
        variable.Offset = m_aMessages[i].Offset;
        variable.Length = m_aMessages[i].Length;
        variable.Extended = m_aMessages[i].Extended;
        if (m_DB.AddVariable(m_strGroup, variable))
            ++stored;
    }
    // The inserts do not commit by themselves, so one commit here covers them all; with nothing
    // stored there is nothing to commit.
    if (stored > 0)
        m_DB.Commit();
    CString text = Translate(L"Ergebnis des Imports:\n\n$COUNT_OK$ Nachrichten erfolgreich importiert.\n"
                             L"$COUNT_FAIL$ Nachrichten wegen doppelten Namen nicht importiert.");
    text.Replace(L"$COUNT_OK$", CStringHelper::Format(L"%d", stored));
    text.Replace(L"$COUNT_FAIL$", CStringHelper::Format(L"%d", refused));
    ShowMessage(text, L"", MB_ICONINFORMATION);
}

void CCanLibraryDlg::CreateLibrary()
{
    CString path = AskFile(false, L"kcl", FILTER_LIB, OFN_OVERWRITEPROMPT);
    if (path.IsEmpty())
        return;
    // A failed Create goes back to the library that was open before, so the path, the setting and
    // the view stay untouched.
    if (m_DB.Create(path))
        UseLibrary(path);
}

void CCanLibraryDlg::OpenLibrary()
{
    CString path = AskFile(true, L"kcl", FILTER_LIB, OFN_FILEMUSTEXIST);
    if (path.IsEmpty())
        return;
    // As with Create, a file that is turned away leaves the dialog on its earlier library.
    if (m_DB.Open(path))
        UseLibrary(path);
}

// Called once m_DB has the file open. The saved path is the one OnInitDialog opens the next time.
void CCanLibraryDlg::UseLibrary(const CString& path)
{
    m_strLibPath = path;
    if (m_pSettings)
        m_pSettings->Set(SETTING_PATH, RyVariant().Set(path));
    RefreshLibrary();
}

void CCanLibraryDlg::ImportExf()
{
    // Leaves before a file is asked for, as there would be no library to take the group.
    if (!m_DB.IsOpen())
        return;
    CString path = AskFile(true, L"exf", L"LibFiles (*.exf)|*.exf||", OFN_FILEMUSTEXIST);
    if (path.IsEmpty())
        return;
    CString group;
    CCanExfImport::RESULT result = CCanExfImport::Import(m_DB, path, &group);
    UINT icon = 0;
    CString text = CCanExfImport::GetMessage(result, group, &icon);
    // A successful import has no text; the new group in the list is its sign.
    if (!text.IsEmpty()) {
        if (result == CCanExfImport::GROUP_FAILED) {
            ShowMessage(text, L"Error", icon);
            // No group was added, so the view can stay as it is.
            return;
        }
        ShowMessage(Translate(text), L"", icon);
    }
    // Goes back to the group list even from inside a group, since that is where an imported group
    // appears.
    m_nView = 0;
    ShowView();
}
