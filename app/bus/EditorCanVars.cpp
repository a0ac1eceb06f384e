/*
 * Edits a project's CAN messages and the variables packed into them, with Tx and Rx on two tabs
 * that share one grid. m_Lists is the working copy: OnInitDialog loads it from m_Rows, the grid
 * handlers change it, and FillGrid rebuilds the lines from it. Lines carry attributes that tell
 * their kind and the list position or CAN ID behind them, and the handlers find their target
 * through these. Positions shift when something is added or deleted, so such changes are followed
 * by a refill. m_Rows is written in OnOK, after the lists have passed validation.
 */
#include "EditorCanVars.h"
#include "BusEditorText.h"
#include "CanMsgEditorDlg.h"
#include "DialogSeam.h"
#include "ListGridNotify.h"
#include "QorGridBits.h"
#include "StringHelper.h"
#include "AfxWin.h"

namespace {

// The background colour of the symbols' bitmaps, given to the grid as the transparent one.
const COLORREF GREEN = RGB(0, 255, 0);
const COLORREF NO_COLOUR = 0xFF000000;
// Kind of a line: "M" for a message, "V" for a variable, "N" for the line that adds a variable.
const wchar_t* const ATTR_TYPE = L"TYPE";
const wchar_t* const ATTR_DIR = L"DIR";
// What the number means depends on the kind: for "M" the position in the current tab's message
// list, for "V" the position in m_Vars, for "N" the CAN ID itself.
const wchar_t* const ATTR_ID = L"ID";
const wchar_t* const TEXT_ID_EXISTS = L"Die CAN-Msg ID ist bereits vorhanden";

} // namespace

BEGIN_MESSAGE_MAP(CEditorCanVars, CColorBkDialog)
    ON_NOTIFY(TCN_SELCHANGE, IDC_TAB, OnTabSelChange)
    ON_BN_CLICKED(IDC_NEW_MESSAGE, OnNewMessage)
    ON_MESSAGE(WM_LISTGRID_LBUTTONUP, OnGridLButtonUpMsg)
    ON_MESSAGE(WM_LISTGRID_COMBOCHANGE, OnGridComboChangeMsg)
    ON_MESSAGE(WM_LISTGRID_CONTROLCELL, OnGridControlCellMsg)
    ON_BN_CLICKED(IDC_LIBRARY, OnCanLibrary)
END_MESSAGE_MAP()

CEditorCanVars::CEditorCanVars(CProjectFile::CANMESSAGES& rows, CQorAppSettings* settings, CWnd* parent)
    : CColorBkDialog(IDD, parent), m_bChanged(0), m_Rows(rows), m_pSettings(settings), m_nColumns(0)
{
    m_strExtended = T(L"Erweitert");
    m_strCycle = T(L"Cyclus (ms)");
    m_strYes = T(L"Ja");
    m_strNo = T(L"Nein");
    m_strNewTx = T(L"Neu Tx");
    m_strNewRx = T(L"Neu Rx");
    m_strNewVariable = T(L"Neue Variable");
    m_bmpDelete.LoadBitmap(IDB_DELETE);
    m_bmpEdit.LoadBitmap(IDB_EDIT);
    m_bmpStore.LoadBitmap(IDB_STORE);
    // Gives m_Lists the same translation as the dialog. OnOK relies on it, showing the text from
    // Validate without passing it through T.
    m_Lists.m_Translate = [](const CString& text) { return busedit::Translate(text); };
}

CEditorCanVars::~CEditorCanVars() {}

CString CEditorCanVars::T(const CString& text)
{
    return busedit::Translate(text);
}

// Takes the German text and translates it itself, unlike ShowMessage, whose callers pass text that
// is already translated. The buttons return 6 and 7, the values of IDYES and IDNO.
bool CEditorCanVars::AskYesNo(const CString& text)
{
    return CDialogSeam::MsgBoxButtons(this, T(text), L"", MB_ICONQUESTION, {m_strYes, m_strNo}, {6, 7}) != 7;
}

void CEditorCanVars::ShowMessage(const CString& text, UINT icon)
{
    CDialogSeam::MsgBox(this, text, L"", MB_OK | icon);
}

void CEditorCanVars::DoDataExchange(CDataExchange* dx)
{
    CColorBkDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_GRIDPLACE, m_GridPlace);
    DDX_Control(dx, IDC_TAB, m_Tab);
}

BOOL CEditorCanVars::OnInitDialog()
{
    // The base class runs the data exchange, which attaches m_GridPlace and m_Tab; the code below
    // needs both.
    CColorBkDialog::OnInitDialog();
    busedit::TranslateWindow(this);
    m_bmpLogo.LoadBitmap(IDB_LOGO);

    CNoxSettings* look = m_Band.GetSettings();
    SetDialogBkColor(look->Col_MainBackground);
    // Without a loaded bitmap the band gets null and not a pointer to an empty CBitmap.
    look->pLogoBitmap = m_bmpLogo.GetSafeHandle() ? &m_bmpLogo : nullptr;
    look->Col_LogoBackground = 0xFE7E3E;
    m_Band.Startup(this);
    // The band keeps to its header: the controls below it stay free.
    m_Band.SetMenuOnly(true);
    CRect client;
    GetClientRect(&client);
    m_Band.SetWindowPos(nullptr, 0, 0, client.Width(), BAND_HEIGHT, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CString caption;
    GetWindowText(caption);
    m_Band.SetStatustext(caption);
    struct { CXButton* button; int id; } buttons[] = {
        {&m_Cancel, IDCANCEL}, {&m_OK, IDOK}, {&m_NewMessage, IDC_NEW_MESSAGE}, {&m_Library, IDC_LIBRARY}};
    for (auto& b : buttons) {
        b.button->SubclassDlgItem(b.id, this);
        b.button->SetBkColor(look->Col_MainBackground);
    }

    m_aTitles.RemoveAll();
    for (LPCWSTR title : {L"Variablenname", L"Datentyp", L"Startbit"})
        m_aTitles.Add(T(title));
    // The last two columns have no title; they hold the symbols for edit or store and for delete.
    m_aTitles.Add(L"");
    m_aTitles.Add(L"");
    m_Grid.Create(&m_GridPlace, IDC_GRID, m_aTitles, false);
    m_Grid.EnableSelection(false);
    m_Grid.SetAutoSortRows(false);
    m_Grid.SetColorSheme(look->Col_MenuHighlightColor, look->Col_GridSelColor, look->Col_GridSelTextColor, NO_COLOUR);
    CRect place;
    m_GridPlace.GetClientRect(&place);
    // 260 is the sum of the four fixed columns, 100 + 100 + 30 + 30, and the scroll bar's width is
    // kept free as well. With a place of 700 pixels and a scroll bar of 17 the name column gets
    // 423.
    m_Grid.SetCellWidth(0, place.Width() - GetSystemMetrics(SM_CXVSCROLL) - 260);
    m_Grid.SetCellWidth(1, 100);
    m_Grid.SetCellWidth(2, 100);
    m_Grid.SetCellWidth(3, 30);
    m_Grid.SetCellWidth(4, 30);
    m_Grid.Redraw();
    // Must be set before the first FillGrid: the row methods reckon the symbol columns back from
    // it, m_nColumns - 1 for delete and m_nColumns - 2 for edit or store.
    m_nColumns = COLUMNS;

    m_Tab.SetBkColor(look->Col_MainBackground);
    m_Tab.InsertItem(0, T(L"Tx Variablen (Schreiben)"));
    m_Tab.InsertItem(1, T(L"Rx Variablen (Lesen)"));
    m_Tab.SetCurSel(0);

    // Comes after the tab has its selection, since FillGrid shows the list of the selected tab.
    m_Lists.LoadFromProject(m_Rows);
    FillGrid();
    return TRUE;
}

int CEditorCanVars::GetSelectedTab()
{
    // Before the tab control has a window the answer is 0, the Tx tab.
    return m_Tab.GetSafeHwnd() ? m_Tab.GetCurSel() : 0;
}

bool CEditorCanVars::CurrentTx()
{
    return GetSelectedTab() == 0;
}

void CEditorCanVars::SelectTab(int tab)
{
    // SetCurSel sends no TCN_SELCHANGE, so the grid has to be filled here as well as in
    // OnTabSelChange.
    m_Tab.SetCurSel(tab);
    FillGrid();
}

void CEditorCanVars::OnTabSelChange(NMHDR*, LRESULT* result)
{
    if (result)
        *result = 0;
    FillGrid();
}

CString CEditorCanVars::GetCell(int x, int y)
{
    // A cell that is missing or has no text gives an empty string.
    CStringArray* texts = m_Grid.GetCellText(x, y);
    return texts && texts->GetSize() ? texts->GetAt(0) : CString();
}

// ---- the grid ------------------------------------------------------------------

CString CEditorCanVars::MessageRowText(const CCanMessageList::CANMSG& m)
{
    const CString id = CCanMessageList::FormatId(m.ID, m.Extended != 0);
    const CString& yesNo = m.Extended ? m_strYes : m_strNo;
    // Length and cycle time are shown for sent messages only; a received one gets just its ID and
    // the extended flag. A Tx line ends for example in "Cyclus (ms): 100 ms".
    if (m.Tx)
        return CStringHelper::Format(L"MsgID: %s (Len: %d)     %s: %s      %s: %d ms", id.GetString(), (int)m.Length,
                                     m_strExtended.GetString(), yesNo.GetString(), m_strCycle.GetString(),
                                     (int)m.CycleTime);
    return CStringHelper::Format(L"MsgID: %s      %s: %s", id.GetString(), m_strExtended.GetString(), yesNo.GetString());
}

// Rebuilds the whole grid from m_Lists and renames the button for the tab shown. Does nothing
// while the grid has no window. Attributes written by an earlier fill are gone afterwards, so a
// line number must not be kept across the call.
void CEditorCanVars::FillGrid()
{
    if (!m_Grid.GetSafeHwnd())
        return;
    CWaitCursor wait;
    m_Grid.ResetContent();
    m_Grid.Redraw();
    // Holds back painting while the lines go in; the lock has to be released before the final
    // Redraw.
    m_Grid.LockUpdate(true);
    const bool tx = CurrentTx();
    m_NewMessage.SetWindowText(tx ? m_strNewTx : m_strNewRx);
    m_NewMessage.RedrawWindow();
    CNoxArray<CCanMessageList::CANMSG>& list = m_Lists.Messages(tx);
    for (int i = 0; i < list.GetSize(); ++i)
        AddMessageRow(list[i], i);
    m_Grid.LockUpdate(false);
    m_Grid.Redraw();
}

// Writes the block of one message: its own line, the lines of its variables, and the line for
// adding another. The index must be the position in the list of the current tab, as a click uses
// it to find the message again.
void CEditorCanVars::AddMessageRow(const CCanMessageList::CANMSG& m, int index)
{
    CNoxSettings* look = m_Band.GetSettings();
    const int line = m_Grid.InsertDataLine(-1);
    if (line < 0)
        return;
    // Joins columns 0 to m_nColumns - 3 for the long text, which leaves the last two free for the
    // symbols.
    m_Grid.ConnectCells(0, line, m_nColumns - 3, line);
    m_Grid.SetCellText(0, line, MessageRowText(m));
    m_Grid.ModifyCellStyle(0, line, 0, 12);
    m_Grid.SetCellFrameColor(0, line, look->Col_BorderColor);
    m_Grid.SetCellBkColor(0, line, look->Col_MenuHighlightColor);
    m_Grid.SetCellTextColor(0, line, look->Col_TextColor);
    m_Grid.ModifyCellStyleEx(0, line, 0, 0x400000);
    m_Grid.SetUserAttrib(0, line, ATTR_TYPE, L"M");
    m_Grid.SetUserAttrib(0, line, ATTR_DIR, m.Tx ? L"Tx" : L"Rx");
    m_Grid.SetUserAttrib(0, line, ATTR_ID, CStringHelper::Format(L"%d", index));
    m_Grid.SetCellBitmap(m_nColumns - 1, line, &m_bmpDelete, 0);
    m_Grid.SetCellBitmap(m_nColumns - 2, line, &m_bmpEdit, 0);
    for (int x : {m_nColumns - 2, m_nColumns - 1}) {
        m_Grid.ModifyCellStyle(x, line, 0, 0x28000000);
        m_Grid.SetCellTransColor(x, line, GREEN);
    }
    for (int j = 0; j < m_Lists.m_Vars.GetSize(); ++j) {
        const CCanMessageList::CANVAR& v = m_Lists.m_Vars[j];
        // Direction and ID have to match together, since one ID may stand in the Tx and in the Rx
        // list without the two sharing variables.
        if (v.Tx == m.Tx && v.ID == m.ID)
            AddVariableRow(v, j);
    }
    AddNewVariableRow(m.ID);
}

// The index counts through m_Vars, which holds the variables of both directions; it is not the
// position below the message.
void CEditorCanVars::AddVariableRow(const CCanMessageList::CANVAR& v, int index)
{
    const int line = m_Grid.InsertDataLine(-1);
    if (line < 0)
        return;
    m_Grid.SetCellText(0, line, v.Name);
    m_Grid.ModifyCellStyle(0, line, 0, QGS_EDIT);
    m_Grid.SetUserAttrib(0, line, ATTR_TYPE, L"V");
    m_Grid.SetUserAttrib(0, line, ATTR_DIR, v.Tx ? L"Tx" : L"Rx");
    m_Grid.SetUserAttrib(0, line, ATTR_ID, CStringHelper::Format(L"%d", index));
    CString types, bits;
    // A combo cell takes its entries as one text separated by line breaks, so the first entry gets
    // none in front: "A", then "A\nB".
    for (int k = 0; k < CCanMessageList::TYPE_ENTRIES; ++k)
        types += (k ? L"\n" : L"") + T(CCanMessageList::TypeEntry(k));
    for (int k = 0; k < CCanMessageList::STARTBIT_ENTRIES; ++k)
        bits += (k ? L"\n" : L"") + CCanMessageList::StartBitEntry(k);
    m_Grid.ModifyCellStyle(1, line, 0, QGS_COMBO);
    m_Grid.SetCellText(1, line, types);
    // The entry depends on type and length together, not on the type alone.
    m_Grid.SetCurSel(1, line, CCanMessageList::ComboIndexOfType(v.Type, v.Length));
    m_Grid.ModifyCellStyle(2, line, 0, QGS_COMBO);
    m_Grid.SetCellText(2, line, bits);
    // The offset serves directly as the position in the list, so the start-bit entries must stay
    // in bit order from 0 without gaps.
    m_Grid.SetCurSel(2, line, v.Offset);
    m_Grid.SetCellBitmap(m_nColumns - 1, line, &m_bmpDelete, 0);
    // This column carries the store symbol here and the edit symbol on a message line;
    // OnGridLButtonUp tells the two apart by the line's kind.
    m_Grid.SetCellBitmap(m_nColumns - 2, line, &m_bmpStore, 0);
    for (int x : {m_nColumns - 2, m_nColumns - 1}) {
        m_Grid.ModifyCellStyle(x, line, 0, 0x28000000);
        m_Grid.SetCellTransColor(x, line, GREEN);
    }
}

// Carries the CAN ID instead of a list position, because there is no variable yet. The direction
// is taken from the current tab when the line is clicked.
void CEditorCanVars::AddNewVariableRow(DWORD id)
{
    const int line = m_Grid.InsertDataLine(-1);
    if (line < 0)
        return;
    m_Grid.ConnectCells(0, line, m_nColumns - 1, line);
    m_Grid.SetCellText(0, line, L"<" + m_strNewVariable + L">");
    m_Grid.ModifyCellStyle(0, line, 0x1400, 0x2800);
    m_Grid.ModifyCellStyleEx(0, line, 0, 0x800);
    m_Grid.SetCellTextColor(0, line, m_Band.GetSettings()->Col_HighlightTextColor);
    m_Grid.SetUserAttrib(0, line, ATTR_TYPE, L"N");
    m_Grid.SetUserAttrib(0, line, ATTR_ID, CStringHelper::Format(L"%u", (unsigned)id));
}

// ---- the grid's reports --------------------------------------------------------------

LRESULT CEditorCanVars::OnGridLButtonUpMsg(WPARAM, LPARAM lParam)
{
    // LParam points to the grid's event data; a null pointer is ignored. The two handlers below do
    // the same with their own structures.
    if (const auto* event = (const LISTGRID_BUTTONEVENT*)lParam)
        OnGridLButtonUp(event->x, event->y);
    return 0;
}

LRESULT CEditorCanVars::OnGridComboChangeMsg(WPARAM, LPARAM lParam)
{
    if (const auto* change = (const LISTGRID_COMBOCHANGE*)lParam)
        OnGridComboChange(change->x, change->y, change->curSel);
    return 0;
}

LRESULT CEditorCanVars::OnGridControlCellMsg(WPARAM, LPARAM lParam)
{
    if (const auto* cell = (const LISTGRID_CONTROLCELL*)lParam)
        OnGridControlCell(cell->x, cell->y, cell->edited, cell->text);
    return 0;
}

// Chooses the action from the line's kind and the column. Cancelled questions and dialogs leave
// m_Lists and the grid as they are.
void CEditorCanVars::OnGridLButtonUp(int x, int y)
{
    if (y <= 0 || y >= m_Grid.GetRows())
        return;
    const CString type = GetAttrib(y, ATTR_TYPE);
    const CString dir = GetAttrib(y, ATTR_DIR);
    // A list position on message and variable lines, a CAN ID on the line for a new variable; each
    // branch reads it in its own way.
    const DWORD id = CStringHelper::ToDWord(GetAttrib(y, ATTR_ID));
    const bool tx = CurrentTx();
    CNoxArray<CCanMessageList::CANMSG>& list = m_Lists.Messages(tx);
    const int last = m_nColumns - 1;

    // Column 0 of a message does nothing. The last column deletes, and any other opens the
    // message's values.
    if (type == L"M" && x != 0) {
        const int index = (int)id;
        if (index < 0 || index >= list.GetSize())
            return;
        if (x == last) {
            if (!AskYesNo(L"Wollen Sie wirklich die ausgew\u00e4hlte Nachricht l\u00f6schen?"))
                return;
            m_Lists.DeleteMessage(tx, index);
            FillGrid();
            return;
        }
        // Works on a copy, so that neither a cancelled dialog nor a refused ID touches the entry
        // in the list.
        CCanMessageList::CANMSG values = list[index];
        if (!EditMessageValues(values))
            return;
        if (!m_Lists.ChangeMessage(tx, index, values)) {
            ShowMessage(T(TEXT_ID_EXISTS), MB_ICONINFORMATION);
            return;
        }
        FillGrid();
    } else if (type == L"V") {
        // A negative result means that the line no longer refers to a variable.
        const int index = m_Lists.VariableIndex((int)id);
        if (index < 0)
            return;
        if (x == last) {
            // (The question's spelling is the one users know.)
            if (!AskYesNo(L"Wollen Sie wirklich die ausgew\u00e4hle Variable l\u00f6schen?"))
                return;
            m_Lists.DeleteVariable(index);
            FillGrid();
        } else if (x == 3) {
            const CCanMessageList::CANVAR& v = m_Lists.m_Vars[index];
            CCanLibraryDlg::LIB_CAN_MSG entry;
            entry.VarName = v.Name;
            entry.MsgID = v.ID;
            entry.Extended = v.Extended != 0;
            entry.Offset = v.Offset;
            // The library entry gets the size in bits as worked out by BitSize, not the variable's
            // Length field.
            entry.Length = CCanMessageList::BitSize(v);
            entry.IsTx = v.Tx != 0;
            StoreLibraryVariable(entry);
        }
    } else if (type == L"N" && x == 0) {
        // A negative result means that nothing was added; the grid then needs no refill.
        if (m_Lists.NewVariable(tx, id) >= 0)
            FillGrid();
    }
    (void)dir;
}

void CEditorCanVars::OnGridComboChange(int x, int y, int selection)
{
    if (y <= 0 || y >= m_Grid.GetRows() || GetAttrib(y, ATTR_TYPE) != L"V")
        return;
    // X tells which of the two lists was used, 1 for the type and 2 for the start bit. The cell
    // already shows the choice, so the grid is not filled again.
    m_Lists.SetComboSelection(m_Lists.VariableIndex((int)CStringHelper::ToDWord(GetAttrib(y, ATTR_ID))), x,
                              selection);
}

void CEditorCanVars::OnGridControlCell(int x, int y, bool edited, const CString& text)
{
    // Reports without an edit are ignored, as are those from cells other than a variable's name.
    if (!edited || x != 0 || y <= 0 || y >= m_Grid.GetRows() || GetAttrib(y, ATTR_TYPE) != L"V")
        return;
    const int index = m_Lists.VariableIndex((int)CStringHelper::ToDWord(GetAttrib(y, ATTR_ID)));
    if (index < 0)
        return;
    if (!m_Lists.RenameVariable(index, text)) {
        ShowMessage(T(L"Der Variablenname darf nur Buchstaben und Ziffern enthalten. Keine Sonderzeichen, Umlaute "
                      L"oder Leerzeichen."),
                    MB_ICONEXCLAMATION);
        // The cell still shows the refused input, while the list kept the old name; writing that
        // back brings the two into line again.
        m_Grid.SetCellText(0, y, m_Lists.m_Vars[index].Name);
        m_Grid.Redraw();
    }
}

// ---- buttons -------------------------------------------------------------------------

bool CEditorCanVars::EditMessageValues(CCanMessageList::CANMSG& message)
{
    // Fills the dialog from the message and writes the four values back after OK only, so callers
    // can drop the message when false is returned. The direction goes in but is not changed.
    CCanMsgEditorDlg dlg(message.Tx != 0, message.ID, message.Extended, message.CycleTime, message.Length);
    if (dlg.DoModal() != IDOK)
        return false;
    message.ID = dlg.m_nMsgID;
    message.Extended = dlg.m_bExtended ? 1 : 0;
    message.CycleTime = dlg.m_nCycle;
    message.Length = dlg.m_nLength;
    return true;
}

bool CEditorCanVars::PickLibraryVariables(CNoxArray<CCanLibraryDlg::LIB_CAN_MSG>& picked)
{
    CCanLibraryDlg dlg(m_pSettings, this);
    if (dlg.DoModal() != IDOK)
        return false;
    // An earlier content of picked is replaced on OK and kept on cancel. The entries are copied
    // out because the dialog and its array end with this method.
    picked.RemoveAll();
    for (int i = 0; i < dlg.m_aMessages.GetSize(); ++i)
        picked.Add(dlg.m_aMessages[i]);
    return true;
}

void CEditorCanVars::StoreLibraryVariable(const CCanLibraryDlg::LIB_CAN_MSG& variable)
{
    CCanLibraryDlg dlg(m_pSettings, this);
    // The variable and the store mode have to be set before DoModal, which is what then shows
    // them. Its result is not needed, since nothing in this dialog depends on it.
    dlg.m_aMessages.Add(variable);
    dlg.m_bStoreMode = true;
    dlg.DoModal();
}

void CEditorCanVars::OnNewMessage()
{
    CCanMessageList::CANMSG m;
    m.Tx = CurrentTx() ? 1 : 0;
    m.ID = 0;
    m.Extended = 0;
    // Starting values for the dialog: a sent message begins with a cycle of 100 ms, a received one
    // with 0, and both with a length of 8.
    m.CycleTime = m.Tx ? 100 : 0;
    m.Length = 8;
    if (!EditMessageValues(m))
        return;
    // False means that the ID is taken. The entered values are then dropped, and the user has to
    // begin again with the button.
    if (!m_Lists.AddMessage(m)) {
        ShowMessage(T(TEXT_ID_EXISTS), MB_ICONINFORMATION);
        return;
    }
    FillGrid();
}

void CEditorCanVars::OnCanLibrary()
{
    CNoxArray<CCanLibraryDlg::LIB_CAN_MSG> picked;
    if (!PickLibraryVariables(picked))
        return;
    for (int i = 0; i < picked.GetSize(); ++i) {
        const CCanLibraryDlg::LIB_CAN_MSG& p = picked[i];
        // The direction comes from the library entry and not from the open tab, so a picked Rx
        // variable can land on the tab that is not showing.
        m_Lists.AddLibraryVariable(p.VarName, p.MsgID, p.Extended, p.Offset, p.Length, p.IsTx);
    }
    FillGrid();
}

// Closes the dialog through EndDialog after the checks and not through the base class, so a failed
// validation keeps it open with m_Rows untouched.
void CEditorCanVars::OnOK()
{
    CString message;
    if (!m_Lists.Validate(message)) {
        ShowMessage(message, MB_ICONEXCLAMATION);
        return;
    }
    // Stores the rows and also reports whether a variable reaches past the end of its message, for
    // example offset 60 plus 8 bits in a message of 8 bytes, 68 against 64. That is a warning: the
    // data is stored already and the dialog closes all the same.
    const bool beyond = m_Lists.CheckAndStore(m_Rows);
    // Set on every accepted OK, even when nothing was edited.
    m_bChanged = 1;
    if (beyond)
        ShowMessage(T(L"Mindestens eine Variable \u00fcberschreitet seine Nachrichtenl\u00e4nge. (Offset + L\u00e4nge)"),
                    MB_ICONEXCLAMATION);
    EndDialog(IDOK);
}
