/*
 * Edits a project's J1939 settings in two grids: the fields of the device NAME, and a tree of PGNs
 * with their variables under a Tx and an Rx root. While the dialog is open the grids themselves
 * hold the data: a PGN's numbers are kept as text attributes on its line, a variable's in its
 * cells. Adding, editing and deleting therefore change grid lines only, and the project block is
 * just read. OK rebuilds a PGN list and a NAME from the grids and hands both to the
 * configuration's Apply, which accepts or refuses them as a whole. The grids must be built before
 * they are filled, because filling relies on the line numbers and root item IDs recorded while
 * building.
 */
#include "EditorJ1939Vars.h"
#include "BusEditorText.h"
#include "DialogSeam.h"
#include "J1939PgnEditor.h"
#include "ListGridNotify.h"
#include "QorAppSettings.h"
#include "QorGridBits.h"
#include "StringHelper.h"
#include "AfxWin.h"
#include <shellapi.h>

// Key under which OnRequestSaeName looks up the web address in the program settings.
const wchar_t* const CEditorJ1939Vars::SETTING_NAME_URL = L"Url_J1939NameRequest";

namespace {

// Attribute on column 0 that tells what a tree line is: ROOT for the Tx and Rx heads, MSG for a
// PGN, VAR for a variable. Button clicks, the context menu and BuildList decide by this text, so a
// new kind of line needs its own value.
const wchar_t* const ATTR_TYPE = L"TYPE";
// TX or RX, set on root, PGN and variable lines alike, so the direction can be read from a line
// without walking up the tree.
const wchar_t* const ATTR_GROUP = L"GROUP";
// COLORREF holds its bytes as blue, green, red, so 0xE0F0F0 has red F0, green F0 and blue E0, a
// pale yellow.
const COLORREF PGN_BACK = 0xE0F0F0;
const COLORREF VAR_BACK = 0xD0FED0;
// Columns of the variable grid: tree, SDN number, name, offset, length, button. The titles and the
// width table in BuildVariableGrid must agree with it.
const int COLUMNS = 6;

// Formats the numbers put into line attributes; ReadPgnLine turns them back with
// CStringHelper::ToInt, so the two have to stay compatible.
CString Hex(DWORD value, int digits)
{
    return CStringHelper::ToHex((ULONGLONG)value, digits, true);
}

// Loaded without LR_SHARED, so the caller owns the icon and has to destroy it. The result is null
// when the resource can't be loaded, which is why the handles are tested before use.
HICON LoadIcon32(UINT id)
{
    return (HICON)::LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id), IMAGE_ICON, 32, 32, 0);
}

} // namespace

// ID_EDIT_PGN comes from the context menu and carries no line; the right-click handler stores the
// line first.
BEGIN_MESSAGE_MAP(CEditorJ1939Vars, CColorBkDialog)
    ON_COMMAND(ID_REQUEST_NAME, OnRequestSaeNameCommand)
    ON_MESSAGE(WM_LISTGRID_BUTTONCLICK, OnGridButtonClickMsg)
    ON_MESSAGE(WM_LISTGRID_RBUTTONDOWN, OnGridRButtonDownMsg)
    ON_COMMAND(ID_EDIT_PGN, OnEditPgnCommand)
END_MESSAGE_MAP()

CEditorJ1939Vars::CEditorJ1939Vars(CProjectFile::SAEJ1939& block, CQorAppSettings* settings, CWnd*)
    : CColorBkDialog(IDD, nullptr),
      m_bChanged(false),
      m_J1939(block),
      m_pSettings(settings),
      m_nTxItem(0),
      m_nRxItem(0),
      m_nContextLine(-1)
{
    // -1 marks a NAME row that has no grid line; filling and reading skip such rows.
    for (int& line : m_nNameRows)
        line = -1;
    m_hIconGroup = LoadIcon32(IDI_GROUP);
    m_hIconPgn = LoadIcon32(IDI_PGN);
    m_hIconVar = LoadIcon32(IDI_VAR);
    // Lets the configuration code translate its texts through the same function as the dialog.
    m_Config.m_Translate = [](const CString& text) { return busedit::Translate(text); };
}

CEditorJ1939Vars::~CEditorJ1939Vars()
{
    // Counterpart of LoadIcon32: the dialog owns the three icons, and any of them may be null.
    for (HICON icon : {m_hIconGroup, m_hIconPgn, m_hIconVar})
        if (icon)
            ::DestroyIcon(icon);
}

CString CEditorJ1939Vars::T(const CString& text)
{
    return busedit::Translate(text);
}

void CEditorJ1939Vars::DoDataExchange(CDataExchange* dx)
{
    CColorBkDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_NAMEPLACE, m_NamePlace);
    DDX_Control(dx, IDC_VARPLACE, m_VarPlace);
}

BOOL CEditorJ1939Vars::OnInitDialog()
{
    // The base class goes first: both grids are created on the placeholder controls attached in
    // DoDataExchange.
    CColorBkDialog::OnInitDialog();
    busedit::TranslateWindow(this);
    m_OK.SubclassDlgItem(IDOK, this);
    m_Cancel.SubclassDlgItem(IDCANCEL, this);
    m_Logo.LoadBitmap(IDB_LOGO);
    CNoxSettings* look = m_AppArea.GetSettings();
    // The settings keep a pointer to the member bitmap, so it has to live as long as the header
    // area; a bitmap that failed to load is passed as null.
    look->pLogoBitmap = m_Logo.GetSafeHandle() ? &m_Logo : nullptr;
    look->Col_LogoBackground = 0xFE7E3E;
    SetDialogBkColor(look->Col_MainBackground);
    m_OK.SetBkColor(look->Col_MainBackground);
    m_Cancel.SetBkColor(look->Col_MainBackground);
    m_AppArea.Startup(this);
    CNoxMenu::CNoxMenuItem request;
    request.csText = T(L"SAE Name beantragen");
    request.nID = ID_REQUEST_NAME;
    m_AppArea.GetMenu()->AddMenuItem(request);
    // The area keeps to its header: the grids below it stay free.
    m_AppArea.SetMenuOnly(true);
    CRect client;
    GetClientRect(&client);
    // SWP_NOMOVE makes the two zeros meaningless: only the size changes, to the full client width
    // and the height of the band.
    m_AppArea.SetWindowPos(nullptr, 0, 0, client.Width(), BAND_HEIGHT, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

    BuildNameGrid();
    FillNameGrid();
    BuildVariableGrid();
    // The root lines must exist by now, as AddPgnLine hangs each PGN below one of them. The order
    // of the project's list doesn't matter, because AddPgnLine sorts by PGN.
    for (int p = 0; p < m_J1939.PGNs.GetSize(); ++p)
        AddPgnLine(m_J1939.PGNs[p], false);
    m_VarGrid.ExpandItem(m_nTxItem, true);
    m_VarGrid.ExpandItem(m_nRxItem, true);
    m_VarGrid.Redraw();
    return TRUE;
}

// ---- the NAME grid -----------------------------------------------------------------

void CEditorJ1939Vars::BuildNameGrid()
{
    CNoxSettings* look = m_AppArea.GetSettings();
    m_aTitles.RemoveAll();
    m_aTitles.Add(T(L"Eigenschaften"));
    m_aTitles.Add(T(L"Wert"));
    m_NameGrid.Create(&m_NamePlace, IDC_NAMEGRID, m_aTitles, false);
    m_NameGrid.SetColorSheme(look->Col_MenuHighlightColor, look->Col_GridSelColor, look->Col_GridSelTextColor,
                             look->Col_MainBackground);
    m_NameGrid.SetCellWidth(0, 195);
    m_NameGrid.SetCellWidth(1, 80);
    m_NameGrid.SetToolTipMode(1);
    for (int row = 0; row < CJ1939Config::NAME_ROWS; ++row) {
        const int line = m_NameGrid.InsertDataLine(-1);
        // Remembers which grid line shows this NAME row, so later code never assumes that row and
        // line numbers match.
        m_nNameRows[row] = line;
        if (line < 0)
            continue;
        m_NameGrid.SetCellText(0, line, CJ1939Config::NameRowLabel(row));
        m_NameGrid.SetToolTip(0, line, CJ1939Config::NameRowTip(row));
    }
    for (int y = 1; y < m_NameGrid.GetRows(); ++y) {
        m_NameGrid.SetCellBkColor(0, y, 0xA0A0A0);
        m_NameGrid.ModifyCellStyleEx(0, y, 0, 0x400000);
        // Address claiming is a yes/no value and gets a check box; the other rows are edited as
        // text.
        if (y == m_nNameRows[CJ1939Config::ROW_ADDRESS_CLAIMING]) {
            m_NameGrid.ModifyCellStyle(1, y, 0, QGS_CHECKBOX);
        } else {
            m_NameGrid.ModifyCellStyle(1, y, 0, QGS_EDIT);
            m_NameGrid.ModifyCellStyleEx(1, y, 0, 0x2);
        }
        m_NameGrid.ModifyCellStyle(1, y, 0xC00, 0x1000);
    }
    m_NameGrid.Redraw();
}

// Shows the project's NAME in the grid. It needs the line numbers stored by BuildNameGrid.
void CEditorJ1939Vars::FillNameGrid()
{
    for (int row = 0; row < CJ1939Config::NAME_ROWS; ++row) {
        const int line = m_nNameRows[row];
        if (line < 0)
            continue;
        if (row == CJ1939Config::ROW_ADDRESS_CLAIMING)
            m_NameGrid.SetCheckboxCheck(1, line, m_J1939.ArbitraryAddressCompatible);
        else
            m_NameGrid.SetCellText(1, line, CJ1939Config::FormatNameValue(m_J1939, row));
    }
    m_NameGrid.Redraw();
}

void CEditorJ1939Vars::ReadNameGrid(CProjectFile::SAEJ1939& work)
{
    // Starts from the project's values, so a row without a grid line keeps what the project has
    // instead of a default.
    CJ1939Config::CopyName(m_J1939, work);
    for (int row = 0; row < CJ1939Config::NAME_ROWS; ++row) {
        const int line = m_nNameRows[row];
        if (line < 0)
            continue;
        // Text and check state are both passed for every row, so the loop needs no special case
        // for the check box row.
        CJ1939Config::ReadNameValue(work, row, m_NameGrid.GetCellString(1, line),
                                    m_NameGrid.GetCheckboxCheck(1, line));
    }
}

// ---- the variable grid --------------------------------------------------------------

void CEditorJ1939Vars::BuildVariableGrid()
{
    CNoxSettings* look = m_AppArea.GetSettings();
    m_aTitles.RemoveAll();
    m_aTitles.Add(T(L"Nachrichten"));
    m_aTitles.Add(L"SDN");
    m_aTitles.Add(T(L"Name"));
    m_aTitles.Add(T(L"Offset"));
    m_aTitles.Add(T(L"L\u00e4nge"));
    m_aTitles.Add(L"");
    m_VarGrid.Create(&m_VarPlace, IDC_VARGRID, m_aTitles, false);
    m_VarGrid.ModifyToStandardTreeGrid();
    m_VarGrid.SetColorSheme(look->Col_MenuHighlightColor, look->Col_GridSelColor, look->Col_GridSelTextColor,
                            look->Col_MainBackground);
    m_VarGrid.SetSolidTreeLines(true);
    m_VarGrid.SetTreeLineColor(look->Col_InactiveArea);
    m_VarGrid.EnableSelection(false);
    const int widths[COLUMNS] = {150, 115, 145, 110, 70, 20};
    for (int x = 0; x < COLUMNS; ++x)
        m_VarGrid.SetCellWidth(x, widths[x]);
    // Tx is inserted before Rx; BuildList starts at the Tx root and walks down, so this order also
    // puts the Tx messages first in the saved list.
    for (bool tx : {true, false}) {
        const int line = m_VarGrid.InsertTreeItem(T(tx ? L"Tx (Schreiben)" : L"Rx (Lesen)"), (UINT)-1, false);
        if (line < 0)
            continue;
        (tx ? m_nTxItem : m_nRxItem) = m_VarGrid.GetItemID(line);
        m_VarGrid.SetUserAttrib(0, line, ATTR_GROUP, tx ? L"TX" : L"RX");
        m_VarGrid.SetUserAttrib(0, line, ATTR_TYPE, L"ROOT");
        m_VarGrid.ModifyCellStyleEx(0, line, 0, 0x600000);
        for (int x = 0; x < COLUMNS; ++x)
            m_VarGrid.SetCellBkColor(x, line, look->Col_MenuHighlightColor);
        // The plus button of a root line adds a new PGN in that direction, see OnGridButtonClick.
        m_VarGrid.ModifyCellStyle(5, line, 0, QGS_BUTTON);
        m_VarGrid.SetCellText(5, line, L"+");
        if (m_hIconGroup)
            m_VarGrid.SetTreeIcon(0, line, m_hIconGroup, m_hIconGroup);
    }
    m_VarGrid.Redraw();
}

// Puts a PGN and its variables into the tree and returns the new item's ID, or 0 when pgn is null,
// the user cancels or the grid refuses the line. With askUser the values are zeroed and asked for
// first. The object is only read to fill the lines and no pointer to it is kept, so callers may
// pass a local one.
UINT CEditorJ1939Vars::AddPgnLine(CJ1939Config::PGN* pgn, bool askUser)
{
    if (!pgn)
        return 0;
    if (askUser) {
        pgn->PGN = 0;
        pgn->Cycle_time = 0;
        pgn->Inhibit_time = 0;
        pgn->Priority = 0;
        if (!EditPgnValues(*pgn))
            return 0;
    }
    const CString group = pgn->bTX ? L"TX" : L"RX";
    // Finds the last PGN line of the same direction with a smaller number. With 0xF000 and 0xF004
    // present, a new 0xF002 stops at the line of 0xF000 and is inserted relative to it. If none is
    // smaller, before stays -1 and the line goes in as a child of the root. An equal PGN doesn't
    // count as smaller.
    int before = -1;
    for (int y = 1; y < m_VarGrid.GetRows(); ++y)
        if (GetAttrib(y, ATTR_TYPE) == L"MSG" && GetAttrib(y, ATTR_GROUP) == group &&
            (DWORD)CStringHelper::ToInt(GetAttrib(y, L"PGN")) < pgn->PGN)
            before = y;
    const CString label = L"PGN: " + Hex(pgn->PGN, 5);
    const int line = before >= 0 ? m_VarGrid.InsertTreeItem(label, m_VarGrid.GetItemID(before), false, false)
                                 : m_VarGrid.InsertTreeItem(label, pgn->bTX ? m_nTxItem : m_nRxItem, true, false);
    if (line < 0)
        return 0;
    const UINT id = m_VarGrid.GetItemID(line);
    m_VarGrid.SetUserAttrib(0, line, ATTR_TYPE, L"MSG");
    m_VarGrid.SetUserAttrib(0, line, ATTR_GROUP, group);
    // These attributes are the only place the grid keeps the PGN's numbers; the text in column 1
    // is for display and is never parsed. Change both together.
    m_VarGrid.SetUserAttrib(0, line, L"PGN", Hex(pgn->PGN, 8));
    m_VarGrid.SetUserAttrib(0, line, L"INH", Hex(pgn->Inhibit_time, 4));
    m_VarGrid.SetUserAttrib(0, line, L"CYC", Hex(pgn->Cycle_time, 4));
    m_VarGrid.SetUserAttrib(0, line, L"PRIO", Hex(pgn->Priority, 2));
    m_VarGrid.ModifyCellStyleEx(0, line, 0, 0x400000);
    m_VarGrid.SetCellText(1, line, CStringHelper::Format(L"Cyc: %dms; Inh: %dms; Prio: %d", (int)pgn->Cycle_time,
                                                         (int)pgn->Inhibit_time, (int)pgn->Priority));
    m_VarGrid.ModifyCellStyle(1, line, 0, QGS_READONLY);
    // Joins columns 1 to 3 so the summary has room; variable lines use the same columns
    // separately.
    m_VarGrid.ConnectCells(1, line, 3, line);
    m_VarGrid.ModifyCellStyle(4, line, 0, QGS_BUTTON);
    m_VarGrid.SetCellText(4, line, T(L"L\u00f6schen"));
    m_VarGrid.ModifyCellStyle(5, line, 0, QGS_BUTTON);
    m_VarGrid.SetCellText(5, line, L"+");
    for (int x = 0; x < COLUMNS; ++x) {
        m_VarGrid.SetCellBkColor(x, line, PGN_BACK);
        m_VarGrid.SetCellTextColor(x, line, 0x000000);
    }
    if (m_hIconPgn)
        m_VarGrid.SetTreeIcon(0, line, m_hIconPgn, m_hIconPgn);
    // isNew is false here, so the variables keep their stored number, name and offset.
    for (int v = 0; v < pgn->SDNs.GetSize(); ++v)
        AddVariableLine(&pgn->SDNs[v], id, false);
    m_VarGrid.ExpandItem(id, true);
    m_VarGrid.Redraw();
    return id;
}

// Adds a variable line below the PGN item. For a new variable it first writes the number, name and
// offset into sdn, derived from the line's position, so the PGN must be expanded and the line
// inserted before these are worked out.
void CEditorJ1939Vars::AddVariableLine(CJ1939Config::SDN* sdn, UINT pgnItem, bool isNew)
{
    if (!sdn)
        return;
    const int line = m_VarGrid.InsertTreeItem(L"SDN", pgnItem, true, true);
    if (line < 0)
        return;
    const int pgnLine = m_VarGrid.FindTreeLine(pgnItem);
    if (isNew) {
        sdn->Message_number = (WORD)(line - pgnLine - 1);
        sdn->VarName = CStringHelper::Format(L"SDN_%d", (int)sdn->Message_number);
        const int above = line - 1;
        // The line above is the PGN itself when this is its first variable, which then starts at
        // bit 0.
        if (GetAttrib(above, ATTR_TYPE) != L"VAR")
            sdn->Offset = 0;
        else
            sdn->Offset = (BYTE)(m_VarGrid.GetCurSel(3, above) + m_VarGrid.GetCurSel(4, above) + 1);
    }
    m_VarGrid.SetUserAttrib(0, line, ATTR_GROUP, GetAttrib(pgnLine, ATTR_GROUP));
    m_VarGrid.SetUserAttrib(0, line, ATTR_TYPE, L"VAR");
    m_VarGrid.SetUserAttrib(0, line, L"PARENT_ID", CStringHelper::Format(L"%u", (unsigned)(pgnItem & 0xFFFF)));
    // Enter ends the edit of a number or a name, as in the standard CAN editor.
    m_VarGrid.ModifyCellStyle(1, line, 0, QGS_EDIT);
    m_VarGrid.ModifyCellStyleEx(1, line, 0, (__int64)QGSX_SINGLELINE);
    m_VarGrid.SetCellText(1, line, CStringHelper::Format(L"%d", (int)sdn->Message_number));
    m_VarGrid.ModifyCellStyle(2, line, 0, QGS_EDIT);
    m_VarGrid.ModifyCellStyleEx(2, line, 0, (__int64)(0x400000 | QGSX_SINGLELINE));
    m_VarGrid.SetCellText(2, line, sdn->VarName);
    // Entries of the two drop-down lists, separated by line breaks. The offset list covers the 64
    // bits of 8 data bytes and its index is the offset itself: index 10 reads "Bit 10 (Byte 1)".
    // The length list runs from 1 to 32, so its index is one less than the length.
    CString bits, lengths;
    for (int b = 0; b < 64; ++b)
        bits += (b ? L"\n" : L"") + CStringHelper::Format(L"Bit %d (Byte %d)", b, b / 8);
    for (int n = 1; n <= 32; ++n)
        lengths += (n > 1 ? L"\n" : L"") + CStringHelper::Format(L"%d Bits", n);
    m_VarGrid.ModifyCellStyle(3, line, 0, QGS_COMBO);
    m_VarGrid.SetCellText(3, line, bits);
    // The entries have to be set before one is selected. An offset above 63 has no entry, and the
    // first one is selected.
    m_VarGrid.SetCurSel(3, line, sdn->Offset <= 63 ? sdn->Offset : 0);
    m_VarGrid.ModifyCellStyle(4, line, 0, QGS_COMBO);
    m_VarGrid.SetCellText(4, line, lengths);
    // Length 16 selects index 15; a length outside 1 to 32 selects the first entry, 1 bit. Code
    // reading the cell adds the 1 back.
    m_VarGrid.SetCurSel(4, line, sdn->length >= 1 && sdn->length <= 32 ? sdn->length - 1 : 0);
    m_VarGrid.ModifyCellStyle(5, line, 0, QGS_BUTTON);
    m_VarGrid.SetCellText(5, line, L"-");
    for (int x = 0; x < COLUMNS; ++x) {
        m_VarGrid.SetCellBkColor(x, line, VAR_BACK);
        m_VarGrid.SetCellTextColor(x, line, 0x000000);
    }
    if (m_hIconVar)
        m_VarGrid.SetTreeIcon(0, line, m_hIconVar, m_hIconVar);
}

// Rebuilds a PGN from the attributes AddPgnLine wrote. The variables are not included: both
// callers collect them from the lines below.
void CEditorJ1939Vars::ReadPgnLine(int line, CJ1939Config::PGN& pgn)
{
    pgn.bTX = GetAttrib(line, ATTR_GROUP) == L"TX";
    pgn.PGN = (DWORD)CStringHelper::ToInt(GetAttrib(line, L"PGN"));
    pgn.Inhibit_time = (WORD)CStringHelper::ToInt(GetAttrib(line, L"INH"));
    pgn.Cycle_time = (WORD)CStringHelper::ToInt(GetAttrib(line, L"CYC"));
    pgn.Priority = (BYTE)CStringHelper::ToInt(GetAttrib(line, L"PRIO"));
    // The grid has no field for the data size; it is set to 8 bytes, matching the 64 bits of the
    // offset list.
    pgn.DataSize = 8;
}

// ---- the grid's reports and the commands ------------------------------------------

LRESULT CEditorJ1939Vars::OnGridButtonClickMsg(WPARAM, LPARAM lParam)
{
    const auto* click = (const LISTGRID_BUTTONCLICK*)lParam;
    // The dialog holds two grids, and only buttons of the variable grid mean anything here.
    if (click && click->grid == &m_VarGrid)
        OnGridButtonClick(click->x, click->y);
    return 0;
}

LRESULT CEditorJ1939Vars::OnGridRButtonDownMsg(WPARAM, LPARAM lParam)
{
    const auto* event = (const LISTGRID_BUTTONEVENT*)lParam;
    if (!event || event->grid != &m_VarGrid || GetAttrib(event->y, ATTR_TYPE) != L"MSG")
        return 0;
    // Kept for OnEditPgnCommand, which gets no position with the menu command.
    m_nContextLine = event->y;
    CMenu menu;
    if (!menu.LoadMenu(IDM_PANES))
        return 0;
    CMenu* sub = menu.GetSubMenu(SUBMENU_EDIT);
    if (!sub)
        return 0;
    CPoint cursor;
    ::GetCursorPos(&cursor);
    // TrackPopupMenu expects screen coordinates, which is what GetCursorPos delivers.
    sub->TrackPopupMenu(TPM_RIGHTBUTTON, cursor.x, cursor.y, this);
    return 0;
}

void CEditorJ1939Vars::OnEditPgnCommand()
{
    OnEditPgn(m_nContextLine);
}

// Handles the buttons of the variable grid by line type and column: plus on a root adds a PGN,
// column 4 of a PGN deletes it, column 5 adds a variable, and the button of a variable deletes it.
void CEditorJ1939Vars::OnGridButtonClick(int x, int y)
{
    if (y <= 0 || y >= m_VarGrid.GetRows())
        return;
    const CString type = GetAttrib(y, ATTR_TYPE);
    if (type == L"ROOT") {
        m_VarGrid.ExpandItem(m_VarGrid.GetItemID(y), true);
        // A temporary is enough, because AddPgnLine copies the values into the grid. Only the
        // direction is set here; the rest comes from the message dialog, and a cancel there adds
        // no line.
        CJ1939Config::PGN pgn;
        pgn.bTX = GetAttrib(y, ATTR_GROUP) == L"TX";
        AddPgnLine(&pgn, true);
        m_VarGrid.Redraw();
    } else if (type == L"MSG" && x == 4) {
        CString text = T(L"Wollen Sie die PGN [$PGN$] inklusive aller Variablen wirklich l\u00f6schen?");
        text.Replace(L"[$PGN$]", GetAttrib(y, L"PGN"));
        if (CDialogSeam::AskYesNoCancel(this, text, L"Delete PGN?", false) != IDYES)
            return;
        m_VarGrid.DeleteItem(m_VarGrid.GetItemID(y));
        m_VarGrid.Redraw();
    } else if (type == L"MSG" && x == 5) {
        const UINT id = m_VarGrid.GetItemID(y);
        if (!id)
            return;
        // Expanded first, because AddVariableLine derives the new number from the distance between
        // the two lines.
        m_VarGrid.ExpandItem(id, true);
        CJ1939Config::SDN sdn;
        AddVariableLine(&sdn, id, true);
        m_VarGrid.Redraw();
    } else if (type == L"VAR") {
        // No column test is needed: column 5 holds the only button on a variable line. The parent
        // line is looked up just to name the PGN in the question.
        const int parent = m_VarGrid.FindTreeLine(m_VarGrid.GetParentItem(m_VarGrid.GetItemID(y)));
        CString text = T(L"Wollen Sie die Variable \"[$VN$]\" der PGN [$PGN$] wirklich l\u00f6schen?");
        text.Replace(L"[$VN$]", m_VarGrid.GetCellString(2, y));
        text.Replace(L"[$PGN$]", parent >= 0 ? GetAttrib(parent, L"PGN") : CString());
        if (CDialogSeam::AskYesNoCancel(this, text, L"Delete variable?", false) != IDYES)
            return;
        m_VarGrid.DeleteItem(m_VarGrid.GetItemID(y));
        m_VarGrid.Redraw();
    }
}

// Edits a PGN by replacing its line: the values and variables are read into a temporary, the old
// item is deleted and a new one inserted. This way a changed PGN number also moves to its sorted
// place. The line is checked again because it may come from the stored context menu position.
void CEditorJ1939Vars::OnEditPgn(int line)
{
    if (line <= 0 || line >= m_VarGrid.GetRows() || GetAttrib(line, ATTR_TYPE) != L"MSG")
        return;
    CJ1939Config::PGN pgn;
    ReadPgnLine(line, pgn);
    // The variables stand directly below their PGN, so the first line of another type ends the
    // list.
    for (int y = line + 1; y < m_VarGrid.GetRows() && GetAttrib(y, ATTR_TYPE) == L"VAR"; ++y) {
        CJ1939Config::SDN sdn;
        sdn.VarName = m_VarGrid.GetCellString(2, y);
        sdn.Offset = (BYTE)m_VarGrid.GetCurSel(3, y);
        sdn.length = (BYTE)(m_VarGrid.GetCurSel(4, y) + 1);
        sdn.Message_number = (WORD)CStringHelper::ToInt(m_VarGrid.GetCellString(1, y));
        pgn.SDNs.Add(sdn);
    }
    // Must come before the delete: on cancel the old line is still there untouched.
    if (!EditPgnValues(pgn))
        return;
    m_VarGrid.DeleteItem(m_VarGrid.GetItemID(line));
    AddPgnLine(&pgn, false);
    m_VarGrid.Redraw();
}

// Opens the message dialog with the PGN's values. The values are written back only after OK, so
// pgn is unchanged when this returns false.
bool CEditorJ1939Vars::EditPgnValues(CJ1939Config::PGN& pgn)
{
    CJ1939PgnEditor dlg(pgn.PGN, pgn.Cycle_time, pgn.Inhibit_time, pgn.Priority, this);
    if (dlg.DoModal() != IDOK)
        return false;
    pgn.PGN = dlg.m_nPgn;
    pgn.Cycle_time = (WORD)dlg.m_nCycleTime;
    pgn.Inhibit_time = (WORD)dlg.m_nInhibitTime;
    pgn.Priority = (BYTE)dlg.m_nPriority;
    return true;
}

void CEditorJ1939Vars::OnRequestSaeNameCommand()
{
    OnRequestSaeName();
}

void CEditorJ1939Vars::OnRequestSaeName()
{
    if (CDialogSeam::AskYesNoCancel(this, T(L"Sie werden zum Download mit einer externen Website verbunden. Wollen Sie "
                                            L"fortfahren?"),
                                    L"", false) == IDNO)
        return;
    // Without settings the address is empty and fails the prefix test below, so nothing is opened.
    const CString address = m_pSettings ? m_pSettings->Get(SETTING_NAME_URL).GetString() : CString();
    // Only a web address goes to the shell: a path or a program never starts.
    const CString lower = CString(address).MakeLower();
    if (lower.Left(7) != L"http://" && lower.Left(8) != L"https://")
        return;
    OpenAddress(address);
}

void CEditorJ1939Vars::OpenAddress(const CString& address)
{
    ::ShellExecuteW(nullptr, L"open", address, nullptr, nullptr, SW_SHOWNORMAL);
}

// ---- OK --------------------------------------------------------------------------------

void CEditorJ1939Vars::BuildList(CNoxArray<CJ1939Config::PGN*>& list)
{
    // The PGN that following variable lines belong to. Root lines match neither branch and are
    // passed over.
    CJ1939Config::PGN* current = nullptr;
    const int first = m_VarGrid.FindTreeLine(m_nTxItem);
    // Starts at the Tx root, or at the first line below the titles if that root isn't found.
    for (int y = first > 0 ? first : 1; y < m_VarGrid.GetRows(); ++y) {
        const CString type = GetAttrib(y, ATTR_TYPE);
        if (type == L"MSG") {
            // Allocated here and owned by the list; OnOK releases it through FreeList.
            current = new CJ1939Config::PGN();
            ReadPgnLine(y, *current);
            list.Add(current);
        } else if (type == L"VAR" && current) {
            CJ1939Config::SDN sdn;
            // Index of the owning PGN in the list, which was added just before: variables of the
            // second PGN get 2 - 1 = 1.
            sdn.MsgRefId = (BYTE)(list.GetSize() - 1);
            sdn.Message_number = (WORD)CStringHelper::ToInt(m_VarGrid.GetCellString(1, y));
            sdn.VarName = m_VarGrid.GetCellString(2, y);
            sdn.Offset = (BYTE)m_VarGrid.GetCurSel(3, y);
            sdn.length = (BYTE)(m_VarGrid.GetCurSel(4, y) + 1);
            current->SDNs.Add(sdn);
        }
    }
    // Runs last, when the list is complete and no further entry will be added.
    CJ1939Config::BLOCK::NumberPointers(list);
}

void CEditorJ1939Vars::OnOK()
{
    // The new state is gathered in staging and work, apart from the project, so that Apply can
    // refuse it without leaving half of it stored.
    CNoxArray<CJ1939Config::PGN*> staging;
    BuildList(staging);
    CProjectFile::SAEJ1939 work;
    ReadNameGrid(work);
    CString message;
    bool changed = false;
    const bool ok = m_Config.Apply(m_J1939, work, staging, message, changed);
    // A refused list stays the staging list's: nothing of the project changed.
    CJ1939Config::FreeList(staging);
    if (!ok) {
        CDialogSeam::MsgBox(this, message, L"", MB_OK | MB_ICONEXCLAMATION);
        // Returns without EndDialog, so the dialog stays open with the user's input still in the
        // grids and m_bChanged untouched.
        return;
    }
    // OK closes the dialog with IDOK even if nothing differs; callers learn from this flag whether
    // Apply reported a change.
    m_bChanged = changed;
    EndDialog(IDOK);
}
