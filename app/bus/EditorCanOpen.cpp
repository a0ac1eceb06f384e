/*
 * Lets the user edit a CANopen object dictionary as a tree: entries, their sub-entries, and five
 * property lines below each of those. The data lives in m_Model, and the grid is a view that
 * FillDictionary rebuilds from the model's working copy. Text attributes written on each line then
 * lead from a click, an edit or a menu command back to the entry and the element. The handlers
 * change the model at once and afterwards either update single cells or rebuild the tree. The
 * constructor therefore has to take a copy before the first change, which cancelling puts back.
 * Indices from 0x2000 up are user entries, and most editing is limited to them.
 */
#include "EditorCanOpen.h"
#include "DialogSeam.h"
#include "QorContextMenu.h"
#include "XFile.h"
#include "DrawTools.h"
#include "ListGridNotify.h"
#include "MainWindow.h"
#include "ProjectMainFrameModel.h"
#include "QorAppSettings.h"
#include "QorGridBits.h"
#include "QorGridCell.h"
#include "QorWorkIndicator.h"
#include "StringHelper.h"
#include "ValueListDialog.h"
#include "AfxWin.h"

namespace {

// The key colour that stands for transparent in the logo and in the delete symbol.
const COLORREF GREEN = RGB(0, 255, 0);
const COLORREF NO_COLOUR = 0xFF000000;
const COLORREF FRAME_COLOUR = 0xE0E0E0;
const COLORREF SUB_COLOUR = 0xA0A0A0;
const COLORREF PROPERTY_COLOUR = 0xC0C0C0;
const COLORREF BLACK = RGB(0, 0, 0);

// Writes the numbers kept in line attributes. The Find methods compare those attributes as text,
// so they must use this same form.
CString Number(int value)
{
    CString text;
    text.Format(L"%d", value);
    return text;
}

// An empty text counts as a missing attribute. "0" is not empty, so the sub-entry at position 0 is
// found like the others.
bool HasAttrib(CListGrid& grid, int line, LPCWSTR key, CString& value)
{
    value = grid.GetUserAttrib(0, line, key);
    return !value.IsEmpty();
}

} // namespace

BEGIN_MESSAGE_MAP(CEditorCanOpen, CColorBkDialog)
    ON_MESSAGE(WM_LISTGRID_LBUTTONDOWN, OnGridLButtonDownMsg)
    ON_MESSAGE(WM_LISTGRID_CONTROLCELL, OnGridControlCellMsg)
    ON_MESSAGE(WM_LISTGRID_BUTTONCLICK, OnGridButtonClickMsg)
    ON_MESSAGE(WM_LISTGRID_RBUTTONDOWN, OnGridRButtonDownMsg)
    ON_COMMAND(ID_EDIT_ENTRY, EditEntry)
    ON_COMMAND(ID_EDIT_SUBENTRY, EditSubEntry)
    ON_COMMAND(ID_IMPORT_EDS, ImportEds)
    ON_COMMAND(ID_EXPORT_EDS, ExportEds)
    ON_WM_GETMINMAXINFO()
    ON_WM_SIZE()
    ON_WM_PAINT()
END_MESSAGE_MAP()

CEditorCanOpen::CEditorCanOpen(CProjectMainFrameModel* project, CQorAppSettings* settings, CWnd* parent)
    : CColorBkDialog(IDD, parent), m_pSettings(settings), m_Model(project)
{
    m_strDeviceName = m_Model.Block().DeviceName;
    m_wHeartbeat = m_Model.Block().HeartbeatTimer;
    // Must come before any change: the editor works directly in the model, and OnCancel goes back
    // to this copy.
    m_Model.TakeCopy();
    HINSTANCE instance = AfxGetInstanceHandle();
    // Loaded without LR_SHARED, so the two icons belong to this object and the destructor has to
    // release them.
    m_hEntryIcon = (HICON)::LoadImageW(instance, MAKEINTRESOURCEW(IDI_ENTRY), IMAGE_ICON, 16, 16, 0);
    m_hSubIcon = (HICON)::LoadImageW(instance, MAKEINTRESOURCEW(IDI_SUB), IMAGE_ICON, 16, 16, 0);
    m_strTitleCaption = Translate(L"Titel");
    m_strAccessCaption = Translate(L"Zugriff");
    m_strTypeCaption = Translate(L"Datentyp");
    m_strValueCaption = Translate(L"Wert");
    m_strPdoCaption = L"PDO Mapping";
    m_bmpDelete.LoadBitmap(IDB_DELETE);
}

// A handle is null if its icon could not be loaded, hence the tests.
CEditorCanOpen::~CEditorCanOpen()
{
    if (m_hEntryIcon)
        DestroyIcon(m_hEntryIcon);
    if (m_hSubIcon)
        DestroyIcon(m_hSubIcon);
}

void CEditorCanOpen::DoDataExchange(CDataExchange* dx)
{
    CColorBkDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_GRIDFRAME, m_GridFrame);
}

// Falls back to the text as given when there are no settings or no main window, so the editor also
// runs without either.
CString CEditorCanOpen::Translate(const CString& text)
{
    if (m_pSettings)
        if (IMainWindow* mainWindow = IMainWindow::Get(m_pSettings))
            return mainWindow->Translate(text);
    return text;
}

void CEditorCanOpen::ShowMessage(const CString& text, const CString& caption, UINT flags)
{
    CDialogSeam::MsgBox(this, text, caption, flags);
}

// False means cancelled, and chosen is then left as it was. True does not promise a choice: in a
// single-choice list with nothing selected chosen comes back empty, so callers who need one item
// also check its size.
bool CEditorCanOpen::ChooseFromList(const CString& prompt, CStringArray& items, bool multiple,
                                    CWordArray& preselected, CWordArray& chosen)
{
    CValueListDialog dialog(L"", prompt, items, this, m_Frame.GetSettings(), multiple);
    dialog.SetSelectedItems(preselected);
    if (dialog.DoModal() != IDOK)
        return false;
    chosen.RemoveAll();
    if (multiple)
        dialog.GetSelectedItems(chosen);
    else if (dialog.GetSelection() >= 0)
        chosen.Add((WORD)dialog.GetSelection());
    return true;
}

BOOL CEditorCanOpen::OnInitDialog()
{
    // The base class has to run first, since its data exchange attaches m_GridFrame, which is
    // measured further down.
    CColorBkDialog::OnInitDialog();
    if (m_pSettings)
        if (IMainWindow* mainWindow = IMainWindow::Get(m_pSettings))
            mainWindow->TranslateWindow(this);
    // The size from the resource, taken before the window can be resized; OnGetMinMaxInfo uses it
    // as the smallest size allowed.
    GetWindowRect(&m_rcInitial);

    m_bmpLogo.LoadBitmap(IDB_LOGO);
    CNoxSettings* look = m_Frame.GetSettings();
    if (m_bmpLogo.GetSafeHandle()) {
        look->pLogoBitmap = &m_bmpLogo;
        look->B_bLogoTrans = true;
        look->Col_LogoTransColor = GREEN;
    }
    look->Col_LogoBackground = 0xFE7E3E;
    SetDialogBkColor(look->Col_MainBackground);
    m_btnCancel.SubclassDlgItem(IDCANCEL, this);
    m_btnOK.SubclassDlgItem(IDOK, this);
    for (CXButton* b : {&m_btnCancel, &m_btnOK})
        b->SetBkColor(look->Col_MainBackground);

    // The header height is set before Startup, and the frame window is then given the same height,
    // so the menu bar fills it.
    look->N_cyHeader = FRAME_HEIGHT;
    m_Frame.Startup(this);
    m_Frame.SetMenuOnly(true);
    CRect client;
    GetClientRect(&client);
    // SWP_NOMOVE makes the two zeros meaningless; only the width and the height apply.
    m_Frame.SetWindowPos(nullptr, 0, 0, client.Width(), FRAME_HEIGHT, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_Frame.ModifyStyle(0, WS_CLIPCHILDREN);
    const struct
    {
        LPCWSTR text;
        UINT id;
    } items[] = {{L"EDS Daten importieren", ID_IMPORT_EDS}, {L"EDS Daten exportieren", ID_EXPORT_EDS}};
    for (const auto& i : items) {
        CNoxMenu::CNoxMenuItem item;
        item.csText = Translate(i.text);
        item.nID = i.id;
        item.hIcon = (HICON)::LoadImageW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(IDI_MENU), IMAGE_ICON, 32, 32, 0);
        m_Frame.GetMenu()->AddMenuItem(item);
    }
    m_Frame.Update();

    const LPCWSTR names[] = {L"INT8", L"INT16", L"INT32", L"UINT8", L"UINT16", L"UINT32", L"STRING"};
    // Runs parallel to the names: the same position holds a type's name and its code. STRING has
    // to stay last, because EditProperty leaves the last name out of its list.
    const WORD codes[] = {26, 29, 32, 5, 8, 14, 36};
    m_aTypeNames.RemoveAll();
    m_aTypeCodes.RemoveAll();
    for (int i = 0; i < 7; ++i) {
        m_aTypeNames.Add(names[i]);
        m_aTypeCodes.Add(codes[i]);
    }
    CRect place;
    m_GridFrame.GetWindowRect(&place);
    ScreenToClient(&place);
    // Only right and bottom are used: the space between the tree's place and the lower right
    // corner of the dialog, which OnSize keeps constant.
    m_rcGridMargins = CRect(0, 0, client.right - place.right, client.bottom - place.bottom);
    // Position 0 is Cancel and 1 is OK; OnSize walks through the two in the same order and would
    // swap the buttons otherwise.
    for (int i = 0; i < 2; ++i) {
        CWnd* button = i == 0 ? (CWnd*)&m_btnCancel : (CWnd*)&m_btnOK;
        CRect r;
        button->GetWindowRect(&r);
        ScreenToClient(&r);
        // Distance from the button's upper left corner to the lower right corner of the dialog.
        // With a client width of 600 and a button at 500 this is 100, and at a width of 800 OnSize
        // puts the button at 700.
        m_ptButtonOffsets[i] = CPoint(client.right - r.left, client.bottom - r.top);
    }
    // Comes after the measuring. Until the grid exists, OnSize returns early, so no size message
    // uses margins that are not set yet.
    CreateGrid();
    return TRUE;
}

void CEditorCanOpen::CreateGrid()
{
    CNoxSettings* look = m_Frame.GetSettings();
    CStringArray titles;
    titles.Add(Translate(L"CANopen Ger\u00e4tekonfiguration"));
    // Three empty titles make up four columns: name, value, delete symbol and check box. The
    // header cells are joined into one further down.
    for (int i = 0; i < 3; ++i)
        titles.Add(L"");
    m_Grid.Create(&m_GridFrame, IDC_GRID, titles, false);
    m_Grid.SetMasterBkColor(look->Col_ClientBackground);
    m_Grid.SetHeaderDesign(2);
    m_Grid.SetColorSheme(look->Col_MenuHighlightColor, look->Col_GridSelColor, look->Col_GridSelTextColor, NO_COLOUR);

    CRect place;
    m_GridFrame.GetClientRect(&place);
    // Room for the vertical scroll bar is left free from the start, so the columns still fit when
    // it appears.
    int w = place.Width() - GetSystemMetrics(SM_CXVSCROLL);
    // The first two columns give up 20 pixels each for the two narrow ones. With w = 402 they are
    // 200 and 160 wide, and with 20 and 20 that adds up to 400.
    m_Grid.SetCellWidth(0, (int)(0.55 * (w - 2)) - 20);
    m_Grid.SetCellWidth(1, (int)(0.45 * (w - 2)) - 20);
    m_Grid.SetCellWidth(2, 20);
    m_Grid.SetCellWidth(3, 20);
    // Sorting would undo the order that FillDictionary produces by its way of inserting.
    m_Grid.SetAutoSortRows(false);
    m_Grid.ModifyToStandardTreeGrid();
    m_Grid.SetTreeGridInstantRedraw(false);
    m_Grid.SetSolidTreeLines(true);
    m_Grid.SetTreeLineColor(FRAME_COLOUR);
    m_Grid.EnableSelection(false);
    m_Grid.ConnectCells(0, 0, 3, 0);
    m_Grid.SwapRow(2, 3);

    CFont* font = GetFont();
    int general = m_Grid.InsertTreeItem(Translate(L"Allgemein"), (UINT)-1, false);
    // The item id is kept, not the line: lines move as soon as something is inserted above them.
    m_nGeneralItem = m_Grid.GetItemID(general);
    int dictionary = m_Grid.InsertTreeItem(Translate(L"Dictionary"), (UINT)-1, false);
    m_nDictionaryItem = m_Grid.GetItemID(dictionary);
    for (int line : {general, dictionary})
        m_Grid.SetCellFont(0, line, font);
    // This cell works as a button: OnGridLButtonDown takes a click in column 1 of this line as the
    // wish for a new entry.
    m_Grid.SetCellText(1, dictionary, Translate(L"<Neuer Eintrag>"));
    m_Grid.SetCellTextColor(1, dictionary, look->Col_HighlightTextColor);
    m_Grid.ExpandItem(m_nGeneralItem, true);
    m_Grid.ExpandItem(m_nDictionaryItem, true);
    for (int line = 1; line < m_Grid.GetRows(); ++line) {
        m_Grid.ModifyCellStyle(1, line, 0, 0x10);
        m_Grid.SetCellFrameColor(1, line, FRAME_COLOUR);
    }
    m_Grid.Redraw();
    FillDictionary();
}

// Rebuilds both groups from the model. Any change that adds, removes or reorders lines ends here;
// line numbers found before the call are no longer valid after it.
void CEditorCanOpen::FillDictionary()
{
    CQorWorkIndicator busy(&m_Grid, CQorWorkIndicator::INDICATOR_DOTS12, 40, 40, true);
    CNoxSettings* look = m_Frame.GetSettings();
    // Has to come before m_aWorkDictionary is read below. The model's flag is looked at
    // afterwards, so a change made while building the copy is noted as well.
    m_Model.BuildWorkingCopy();
    // Joined with the old value, so a change noted earlier is not lost when the model reports
    // none.
    m_bModified = m_bModified || m_Model.m_bModified;

    // Holds back drawing until the tree is complete; the matching call with false follows after
    // the loops.
    m_Grid.LockUpdate(true);
    // Only the children go. The two group lines stay, and with them the item ids stored by
    // CreateGrid.
    for (UINT group : {m_nDictionaryItem, m_nGeneralItem}) {
        CDWordArray children;
        m_Grid.GetDirectChildItems(group, &children);
        for (INT_PTR i = children.GetSize() - 1; i >= 0; --i)
            m_Grid.DeleteItem(children[i]);
    }

    CANOPEN_DICTIONARY& work = m_Model.m_aWorkDictionary;
    // Runs backwards because an inserted child lands at the top of its group: 0x2001 goes in
    // first, then 0x2000 pushes it down, and the order is right in the end.
    for (int i = work.GetSize() - 1; i >= 0; --i) {
        CANOPEN_DICTIONARY_ENTRY* entry = work[i];
        const WORD index = entry->index;
        const bool user = index >= 0x2000;
        CString text;
        // A user entry also shows its kind, such as "0x2001 : Name  [Array]"; object type 1 is an
        // array, 2 a structure and anything else a plain variable.
        if (user)
            text.Format(L"0x%.4X : %s  [%s]", (unsigned)index, entry->name.GetString(),
                        entry->objectType == 1 ? L"Array" : entry->objectType == 2 ? L"Struc" : L"Var");
        else
            text.Format(L"0x%.4X : %s", (unsigned)index, entry->name.GetString());
        int line = m_Grid.InsertTreeItem(text, user ? m_nDictionaryItem : m_nGeneralItem, true);
        UINT item = m_Grid.GetItemID(line);
        // Entries below 0x2000 get no delete symbol; the click handler checks the index as well.
        if (user) {
            m_Grid.SetCellBitmap(2, line, &m_bmpDelete, 0);
            m_Grid.SetCellTransColor(2, line, GREEN);
        }
        // A mandatory entry gets no check box, so it cannot be switched off here.
        if (!CCanOpenEditModel::IsMandatory(index)) {
            m_Grid.ModifyCellStyle(3, line, 0, QGS_CHECKBOX);
            m_Grid.SetCheckboxCheck(3, line, entry->enabled != 0);
        }
        // Has to follow the step above, because it takes away the check box that may just have
        // been added. The third argument of ModifyCellStyle removes style bits, the fourth adds
        // them.
        if (!user && !CCanOpenEditModel::IsSupported(index)) {
            for (int x = 0; x < 4; ++x)
                m_Grid.SetCellBkColor(x, line, UNSUPPORTED_COLOUR);
            m_Grid.ModifyCellStyle(3, line, QGS_CHECKBOX, 0);
        }
        m_Grid.SetUserAttrib(0, line, L"TYPE", L"DIC");
        // ENTRY_ID stands on entry lines alone; sub-entries and properties carry SUB_ENTRY_ID. The
        // click handler tells the lines apart by this.
        m_Grid.SetUserAttrib(0, line, L"ENTRY_ID", Number(index));
        m_Grid.SetTreeIcons(item, m_hEntryIcon, m_hEntryIcon);
        // A plain variable (type 0) offers no new sub-entry; arrays and structures do.
        if (user && entry->objectType != 0) {
            m_Grid.SetCellText(1, line, Translate(L"<Neuer Untereintrag>"));
            m_Grid.SetCellTextColor(1, line, look->Col_HighlightTextColor);
        }

        for (int p = entry->elements.GetSize() - 1; p >= 0; --p) {
            CANOPEN_DICTIONARY_ELEMENT& element = entry->elements[p];
            CString sub;
            sub.Format(L"Sub %d", (int)element.subIndex);
            int subLine = m_Grid.InsertTreeItem(sub, item, true);
            UINT subItem = m_Grid.GetItemID(subLine);
            m_Grid.SetTreeIcons(subItem, m_hSubIcon, m_hSubIcon);
            for (int x = 0; x < 2; ++x) {
                m_Grid.SetCellBkColor(x, subLine, SUB_COLOUR);
                m_Grid.SetCellTextColor(x, subLine, BLACK);
            }
            m_Grid.SetUserAttrib(0, subLine, L"TYPE", L"SUB");
            // The position in the entry's element list, not the sub-index shown in the text. The
            // two can differ, since EditSubEntry lets the user change the sub-index, and the model
            // is asked by position.
            m_Grid.SetUserAttrib(0, subLine, L"SUB_ID", Number(p));
            m_Grid.SetUserAttrib(0, subLine, L"SUB_ENTRY_ID", Number(index));
            // The first element has no delete symbol, and DeleteSubEntry refuses position 0 too.
            if (user && p != 0) {
                m_Grid.SetCellBitmap(2, subLine, &m_bmpDelete, 0);
                m_Grid.SetCellTransColor(2, subLine, GREEN);
            }

            BYTE type = element.dataType;
            CString typeText = CCanOpenEditModel::GetCanOpenDataTypeText(type);
            // Concerns user entries only: the type keeps its name with a note, and its line gets
            // the warning colour further down.
            bool unsupportedType = user && (typeText == L"Boolean" || typeText == L"STRING");
            if (unsupportedType)
                typeText += L" (Not supported)";
            CString pdo;
            pdo.Format(L"%d", (int)element.pdoMapping);
            // key names the property for EditProperty, which offers lists; txt names it for
            // EditValue, which takes typed text, and is null where there is nothing to type. The
            // default value can be edited in entries below 0x2000 too, title and PDO mapping only
            // in user entries.
            const struct
            {
                CString caption, value;
                LPCWSTR key, txt;
                bool editable;
            } props[] = {
                {m_strTitleCaption, element.name, L"TITLE", L"ENTRY_TITLE", user},
                {m_strAccessCaption, CCanOpenEditModel::GetCanOpenAccessText(element.access), L"ACCESS", nullptr, false},
                {m_strTypeCaption, typeText, L"TYPE", nullptr, false},
                {m_strValueCaption, element.defaultValue, L"VALUE", L"ENTRY_VALUE", true},
                {m_strPdoCaption, pdo, L"PDO", L"ENTRY_PDO", user},
            };
            // Each child goes directly below its parent: the last one first.
            for (int k = 4; k >= 0; --k) {
                const auto& prop = props[k];
                int propLine = m_Grid.InsertTreeItem(prop.caption, subItem, true);
                m_Grid.SetCellText(1, propLine, prop.value);
                for (int x = 0; x < 2; ++x) {
                    m_Grid.SetCellBkColor(x, propLine, PROPERTY_COLOUR);
                    m_Grid.SetCellTextColor(x, propLine, BLACK);
                }
                // 2 is the place of the data type in the table above; a new row before it would
                // colour the wrong line.
                if (k == 2 && unsupportedType)
                    for (int x = 0; x < 2; ++x)
                        m_Grid.SetCellBkColor(x, propLine, UNSUPPORTED_COLOUR);
                m_Grid.SetUserAttrib(0, propLine, L"ENTRY", prop.key);
                if (prop.txt)
                    m_Grid.SetUserAttrib(0, propLine, L"TXT", prop.txt);
                m_Grid.SetUserAttrib(0, propLine, L"SUB_ID", Number(p));
                m_Grid.SetUserAttrib(0, propLine, L"SUB_ENTRY_ID", Number(index));
                if (prop.editable)
                    m_Grid.MakeEditCell(1, propLine, true);
            }
            m_Grid.ExpandItem(subItem, true);
        }
        // The sub-entries are open but the entry is closed, so opening an entry shows its
        // properties at once.
        m_Grid.CollapsItem(item, true);
    }
    m_Grid.ExpandItem(m_nDictionaryItem, true);
    m_Grid.CollapsItem(m_nGeneralItem, true);
    m_Grid.LockUpdate(false);
    CFont* font = GetFont();
    // Fonts, style and frames go to new lines as well as old ones, because the lines inserted
    // above start without them. Row 0 is the header and is left out.
    for (int line = 1; line < m_Grid.GetRows(); ++line) {
        m_Grid.SetCellFont(0, line, font);
        m_Grid.SetCellFont(1, line, font);
        m_Grid.ModifyCellStyle(1, line, 0, 0x10);
        m_Grid.SetCellFrameColor(1, line, FRAME_COLOUR);
    }
    m_Grid.Redraw();
}

// Returns -1 when the index is not in the tree. The TYPE test comes first, as property and
// sub-entry lines have no ENTRY_ID to compare.
int CEditorCanOpen::FindEntryLine(WORD index)
{
    for (int line = 1; line < m_Grid.GetRows(); ++line)
        if (m_Grid.GetUserAttrib(0, line, L"TYPE") == L"DIC" && m_Grid.GetUserAttrib(0, line, L"ENTRY_ID") == Number(index))
            return line;
    return -1;
}

// Takes the position in the element list, as stored in SUB_ID, and not the sub-index the user
// sees.
int CEditorCanOpen::FindSubLine(WORD index, int position)
{
    for (int line = 1; line < m_Grid.GetRows(); ++line)
        if (m_Grid.GetUserAttrib(0, line, L"TYPE") == L"SUB" &&
            m_Grid.GetUserAttrib(0, line, L"SUB_ENTRY_ID") == Number(index) &&
            m_Grid.GetUserAttrib(0, line, L"SUB_ID") == Number(position))
            return line;
    return -1;
}

// The key is the ENTRY attribute, such as TITLE or VALUE. The -1 for a line not found can go
// straight to I_SetValueCell, which ignores it.
int CEditorCanOpen::FindPropertyLine(WORD index, int position, const CString& key)
{
    for (int line = 1; line < m_Grid.GetRows(); ++line)
        if (m_Grid.GetUserAttrib(0, line, L"ENTRY") == key &&
            m_Grid.GetUserAttrib(0, line, L"SUB_ENTRY_ID") == Number(index) &&
            m_Grid.GetUserAttrib(0, line, L"SUB_ID") == Number(position))
            return line;
    return -1;
}

// Does nothing for the header and for lines outside the grid, so callers can pass the result of a
// search without checking it.
void CEditorCanOpen::I_SetValueCell(int line, const CString& text)
{
    if (line > 0 && line < m_Grid.GetRows())
        m_Grid.SetCellText(1, line, text);
}

// ---- grid events ----------------------------------------------------------------------

LRESULT CEditorCanOpen::OnGridLButtonDownMsg(WPARAM, LPARAM lParam)
{
    if (auto* record = (LISTGRID_BUTTONEVENT*)lParam)
        OnGridLButtonDown(record->x, record->y);
    return 0;
}

LRESULT CEditorCanOpen::OnGridControlCellMsg(WPARAM, LPARAM lParam)
{
    if (auto* record = (LISTGRID_CONTROLCELL*)lParam)
        OnGridControlCell(record->x, record->y, record->text, record->edited);
    return 0;
}

LRESULT CEditorCanOpen::OnGridButtonClickMsg(WPARAM, LPARAM lParam)
{
    if (auto* record = (LISTGRID_BUTTONCLICK*)lParam)
        OnGridButtonClick(record->x, record->y, record->checkBox);
    return 0;
}

// Decides by column. Column 1 adds an entry on the dictionary line, adds a sub-entry on an entry
// line and opens a list on a property line; column 2 deletes.
void CEditorCanOpen::OnGridLButtonDown(int x, int y)
{
    if (y <= 0 || y >= m_Grid.GetRows())
        return;
    // Recognised by its item id, since this group line carries no attributes. It returns for the
    // other columns too, so nothing below treats it as an entry.
    if (m_Grid.GetItemID(y) == m_nDictionaryItem) {
        if (x == 1)
            AddEntry();
        return;
    }
    if (x == 2) {
        CString type = m_Grid.GetUserAttrib(0, y, L"TYPE");
        int index = CStringHelper::ToInt(m_Grid.GetUserAttrib(0, y, L"ENTRY_ID"));
        if (type == L"SUB") {
            // Only a sub-entry that shows the delete symbol; its entry is the
            // nearest line above with an index.
            index = 0;
            // The symbol decides here, because FillDictionary gives it only to user sub-entries
            // after the first. Without it index stays 0 and the test below ends the matter.
            CQorGridCell* cell = m_Grid.GetCellPointer(2, y);
            if (cell && cell->GetBitmapPointer())
                for (int up = y - 1; up >= 1 && index == 0; --up)
                    index = CStringHelper::ToInt(m_Grid.GetUserAttrib(0, up, L"ENTRY_ID"));
        }
        // Entries below 0x2000 cannot be deleted, whatever was clicked.
        if (index >= 0x2000) {
            if (type == L"DIC")
                DeleteEntry(y, (WORD)index);
            else if (type == L"SUB")
                DeleteSubEntry(y);
        }
        return;
    }
    if (x == 1) {
        CString index;
        if (HasAttrib(m_Grid, y, L"ENTRY_ID", index)) {
            CCanOpenEditModel::ENTRY* entry = m_Model.FindEntry((WORD)CStringHelper::ToInt(index));
            // A plain variable has no place for further elements, and entries below 0x2000 are not
            // extended here.
            if (entry && entry->ObjectType != 0 && entry->EntryID >= 0x2000)
                AddSubEntry(entry->EntryID);
        } else if (!m_Grid.GetUserAttrib(0, y, L"ENTRY").IsEmpty()) {
            EditProperty(y);
        }
    }
}

LRESULT CEditorCanOpen::OnGridRButtonDownMsg(WPARAM, LPARAM lParam)
{
    if (auto* record = (LISTGRID_BUTTONEVENT*)lParam)
        OnGridRButtonDown(record->x, record->y);
    return 0;
}

void CEditorCanOpen::OnGridRButtonDown(int x, int y)
{
    if (x != 0 || y <= 0 || y >= m_Grid.GetRows())
        return;
    CString type = m_Grid.GetUserAttrib(0, y, L"TYPE");
    // The index stands under a different key depending on the kind of line, so the type has to be
    // known first.
    int index = CStringHelper::ToInt(m_Grid.GetUserAttrib(0, y, type == L"SUB" ? L"SUB_ENTRY_ID" : L"ENTRY_ID"));
    if (index < 0x2000 || (type != L"DIC" && type != L"SUB"))
        return;
    // The menu commands arrive without a position, so the line is kept for EditEntry and
    // EditSubEntry. It must be set before the menu opens.
    m_nMenuLine = y;
    OpenContextMenu(type == L"DIC" ? MENU_ENTRY : MENU_SUBENTRY);
}

void CEditorCanOpen::OpenContextMenu(int subMenu)
{
    CQorContextMenu::Open(this, IDR_CONTEXT, subMenu, 2);
}

// Receives each report on a cell's edit control but acts only once the text was edited. The three
// attributes say what was typed and where it belongs; lines without TXT are passed over.
void CEditorCanOpen::OnGridControlCell(int x, int y, const CString& text, bool edited)
{
    if (!edited || y <= 0 || y >= m_Grid.GetRows())
        return;
    (void)x;
    CString kind = m_Grid.GetUserAttrib(0, y, L"TXT");
    CString index = m_Grid.GetUserAttrib(0, y, L"SUB_ENTRY_ID");
    CString position = m_Grid.GetUserAttrib(0, y, L"SUB_ID");
    if (!kind.IsEmpty() && !index.IsEmpty() && !position.IsEmpty())
        EditValue(text, kind, (WORD)CStringHelper::ToInt(index), CStringHelper::ToInt(position), y);
}

void CEditorCanOpen::OnGridButtonClick(int x, int y, bool checkBox)
{
    // Column 3 holds the check boxes that switch entries on and off.
    if (!checkBox || x != 3 || y <= 0 || y >= m_Grid.GetRows())
        return;
    CString index;
    if (!HasAttrib(m_Grid, y, L"ENTRY_ID", index))
        return;
    if (CCanOpenEditModel::ENTRY* entry = m_Model.FindEntry((WORD)CStringHelper::ToInt(index))) {
        // Takes the state from the grid, which has already turned the box, so the model follows
        // the display.
        entry->Enabled = m_Grid.GetCheckboxCheck(3, y);
        m_Model.m_bModified = m_bModified = true;
    }
}

// Lets the model judge the text and store it. Only a refusal needs work on the grid, because in
// the other case the cell already shows what was typed.
void CEditorCanOpen::EditValue(CString text, CString kind, WORD index, int position, int line)
{
    CString message, caption;
    CCanOpenEditModel::EnResult result = m_Model.EditValue(text, kind, index, position, message, caption);
    m_bModified = m_bModified || m_Model.m_bModified;
    if (result == CCanOpenEditModel::RESULT_REFUSED) {
        ShowMessage(message, caption, MB_OK | MB_ICONHAND);
        // Looked up after the call, so the cell goes back to what the model really holds for this
        // element.
        if (CCanOpenEditModel::ELEMENT* element = m_Model.FindElement(index, position))
            I_SetValueCell(line, element->Value);
        m_Grid.Redraw();
    }
}

// Opens a choice list for the property on this line. There are two cases: the value of a mapping
// object, allowed at any index, and the access or type of a user entry. Titles, PDO flags and
// ordinary values are typed in the cell and match none of the branches.
void CEditorCanOpen::EditProperty(int line)
{
    CString subText, indexText;
    if (!HasAttrib(m_Grid, line, L"SUB_ID", subText) || !HasAttrib(m_Grid, line, L"SUB_ENTRY_ID", indexText))
        return;
    const WORD index = (WORD)CStringHelper::ToInt(indexText);
    const int position = CStringHelper::ToInt(subText);
    CCanOpenEditModel::ENTRY* entry = m_Model.FindEntry(index);
    CCanOpenEditModel::ELEMENT* element = m_Model.FindElement(index, position);
    // The attributes may name something the model no longer has; nothing is then opened.
    if (!entry || !element)
        return;
    const CString key = m_Grid.GetUserAttrib(0, line, L"ENTRY");

    // Position 0 is left out: it is not a mapping itself, and its value is refreshed below after a
    // mapping has changed.
    if (CCanOpenEditModel::IsMappingObject(index) && position >= 1 && key == L"VALUE") {
        const bool receive = CCanOpenEditModel::IsReceiveMapping(index);
        std::vector<CCanOpenEditModel::MAPPING_CANDIDATE> candidates;
        m_Model.GetMappingCandidates(receive, candidates);
        CStringArray texts;
        CWordArray all, chosen;
        for (size_t i = 0; i < candidates.size(); ++i) {
            texts.Add(candidates[i].text);
            all.Add((WORD)i);
        }
        // Cancelled, nothing picked, or a number past the end of the candidates: each leaves the
        // mapping as it is.
        if (!ChooseFromList(receive ? L"RPDO" : L"TPDO", texts, false, all, chosen) || chosen.GetSize() == 0 ||
            chosen[0] >= candidates.size())
            return;
        CString message, caption;
        CCanOpenEditModel::EnResult result =
            m_Model.ApplyMapping(index, position, candidates[chosen[0]], message, caption);
        m_bModified = m_bModified || m_Model.m_bModified;
        if (result == CCanOpenEditModel::RESULT_REFUSED) {
            ShowMessage(Translate(message), caption, MB_OK | MB_ICONHAND);
            return;
        }
        // One choice changes three cells: the value, the title of this element and the value of
        // element 0. They are updated singly, which keeps the tree open as the user left it.
        I_SetValueCell(line, element->Value);
        I_SetValueCell(FindPropertyLine(index, position, L"TITLE"), element->ElementName);
        I_SetValueCell(FindPropertyLine(index, 0, L"VALUE"), entry->Elements[0].Value);
        m_Grid.Redraw();
        // The mapping is already stored and shown at this point; the message is only a warning.
        if (result == CCanOpenEditModel::RESULT_STORED_WARNING)
            ShowMessage(Translate(message), caption, MB_OK | MB_ICONWARNING);
        return;
    }
    // From here on only user entries can be changed.
    if (index < 0x2000)
        return;
    if (key == L"ACCESS") {
        CStringArray items;
        items.Add(L"read");
        items.Add(L"write");
        CWordArray preselected, chosen;
        // Bit 0x01 is reading and item 0, bit 0x02 is writing and item 1.
        if (element->Access & 0x01)
            preselected.Add(0);
        if (element->Access & 0x02)
            preselected.Add(1);
        if (!ChooseFromList(m_strAccessCaption, items, true, preselected, chosen))
            return;
        // Built anew from the choice: both items give 0x03, and none gives 0, which is passed on
        // to the model as well.
        BYTE access = 0;
        for (INT_PTR i = 0; i < chosen.GetSize(); ++i)
            access |= chosen[i] == 0 ? 0x01 : chosen[i] == 1 ? 0x02 : 0;
        if (m_Model.SetAccess(index, position, access)) {
            m_bModified = true;
            I_SetValueCell(line, CCanOpenEditModel::GetCanOpenAccessText(access));
            m_Grid.Redraw();
        }
    } else if (key == L"TYPE") {
        // Refused before the list opens: the type of a single array element cannot be changed.
        if (entry->ObjectType == 1) {
            ShowMessage(Translate(L"Type von Array kann nicht ge\u00e4ndert werden."), L"Array type",
                        MB_OK | MB_ICONHAND);
            return;
        }
        CStringArray items;
        // Stops one before the end, so six of the seven names are offered and STRING is not.
        for (INT_PTR i = 0; i + 1 < m_aTypeNames.GetSize(); ++i)
            items.Add(m_aTypeNames[i]);
        CWordArray preselected, chosen;
        if (!ChooseFromList(m_strTypeCaption, items, false, preselected, chosen) || chosen.GetSize() == 0)
            return;
        // The model gets the position in the list, not the type code; the order of the names
        // therefore must not change on its own.
        if (m_Model.SetTypeByChoice(index, position, chosen[0])) {
            m_bModified = true;
            I_SetValueCell(line, items[chosen[0]]);
            m_Grid.Redraw();
        }
    }
}

// ---- entries and sub-entries ------------------------------------------------------

bool CEditorCanOpen::RunAddEntryDialog(WORD index, const CCanOpenAddEntryDlg::ENTRY_VALUES& preset,
                                       CCanOpenEditModel::ENTRY_VALUES& result)
{
    // The dialog and the model each have an ENTRY_VALUES type of their own, so the result is
    // copied field by field. After a cancel, result stays as it was.
    CCanOpenAddEntryDlg dialog(index, preset, this, m_pSettings);
    if (dialog.DoModal() != IDOK)
        return false;
    result.index = dialog.m_nResultIndex;
    result.name = dialog.m_strResultName;
    result.type = (BYTE)dialog.m_wResultType;
    result.count = dialog.m_nResultCount;
    result.kind = dialog.m_nResultKind;
    return true;
}

// Marks the line so that the user sees what the question is about. No and Cancel count alike and
// take the marking away again; after a yes the callers rebuild the tree when the deletion
// succeeds.
bool CEditorCanOpen::AskDelete(int line)
{
    m_Grid.SelectLine(line, true, true);
    bool yes = CDialogSeam::AskYesNoCancel(this, Translate(L"Wollen Sie den ausgewählten Eintrag wirklich löschen?"),
                                           L"", false) == IDYES;
    if (!yes) {
        m_Grid.ClearSelection();
        m_Grid.Redraw();
    }
    return yes;
}

// The suggested index is only a preset; the model decides on the values that come back. If it
// refuses, the tree is not rebuilt.
void CEditorCanOpen::AddEntry()
{
    CCanOpenAddEntryDlg::ENTRY_VALUES preset;
    preset.name = Translate(L"Name");
    CCanOpenEditModel::ENTRY_VALUES values;
    if (!RunAddEntryDialog(m_Model.SuggestIndex(), preset, values))
        return;
    CString message, caption;
    if (m_Model.AddEntry(values, message, caption) == CCanOpenEditModel::RESULT_REFUSED) {
        // An empty caption is passed on as it is and not looked up for translation.
        ShowMessage(Translate(message), caption.IsEmpty() ? caption : Translate(caption), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    m_bModified = true;
    FillDictionary();
}

// The line serves only to mark the entry for the question; the deletion goes by index. An index
// the model does not know ends here before the user is asked.
void CEditorCanOpen::DeleteEntry(int line, WORD index)
{
    if (!m_Model.FindEntry(index) || !AskDelete(line))
        return;
    if (m_Model.DeleteEntry(index)) {
        m_bModified = true;
        FillDictionary();
    }
}

void CEditorCanOpen::AddSubEntry(WORD index)
{
    if (m_Model.AddSubEntry(index)) {
        m_bModified = true;
        FillDictionary();
    }
}

// Works from the attributes of the clicked line, as the model needs the entry's index and the
// element's position.
void CEditorCanOpen::DeleteSubEntry(int line)
{
    CString position, index;
    if (!HasAttrib(m_Grid, line, L"SUB_ID", position) || !HasAttrib(m_Grid, line, L"SUB_ENTRY_ID", index))
        return;
    CCanOpenEditModel::ENTRY* entry = m_Model.FindEntry((WORD)CStringHelper::ToInt(index));
    int p = CStringHelper::ToInt(position);
    // Position 0 cannot be deleted. The question comes last in the condition, so it is put only
    // when the deletion is possible at all.
    if (!entry || p <= 0 || p >= entry->Elements.GetSize() || !AskDelete(line))
        return;
    if (m_Model.DeleteSubEntry(entry->EntryID, p)) {
        m_bModified = true;
        FillDictionary();
    }
}

void CEditorCanOpen::EditEntry()
{
    int line = m_nMenuLine;
    // Checked again, since the command itself says nothing about a line and the stored number may
    // no longer fit the tree.
    if (line <= 0 || line >= m_Grid.GetRows() || m_Grid.GetUserAttrib(0, line, L"TYPE") != L"DIC")
        return;
    WORD index = (WORD)CStringHelper::ToInt(m_Grid.GetUserAttrib(0, line, L"ENTRY_ID"));
    if (index < 0x2000) {
        ShowMessage(Translate(L"Sie können nur benutzerdefinierte Einträge ab ID 0x2000 bearbeiten."), L"",
                    MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    CCanOpenEditModel::ENTRY* entry = m_Model.FindEntry(index);
    if (!entry)
        return;
    CCanOpenAddEntryDlg::ENTRY_VALUES preset;
    preset.name = entry->EntryName;
    preset.kind = entry->ObjectType;
    // The first element stands for the whole entry in the dialog; an entry without elements gets
    // type 0.
    preset.type = entry->Elements.GetSize() ? entry->Elements[0].Type : 0;
    preset.count = entry->Elements.GetSize();
    CCanOpenEditModel::ENTRY_VALUES values;
    if (!RunAddEntryDialog(index, preset, values))
        return;
    CString message, caption;
    // The old index goes along with the new values, because the dialog may return another one. A
    // refusal leaves the tree and the modified flag alone.
    if (m_Model.EditEntry(index, values, message, caption) == CCanOpenEditModel::RESULT_REFUSED) {
        ShowMessage(Translate(message), caption.IsEmpty() ? caption : Translate(caption), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    m_bModified = true;
    FillDictionary();
}

void CEditorCanOpen::EditSubEntry()
{
    int line = m_nMenuLine;
    if (line <= 0 || line >= m_Grid.GetRows())
        return;
    WORD index = (WORD)CStringHelper::ToInt(m_Grid.GetUserAttrib(0, line, L"SUB_ENTRY_ID"));
    if (index < 0x2000) {
        ShowMessage(Translate(L"Sie können nur benutzerdefinierte Einträge ab ID 0x2000 bearbeiten."), L"",
                    MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // Property lines carry SUB_ENTRY_ID too and would pass the check of the index, so the kind of
    // line has to be tested separately.
    if (m_Grid.GetUserAttrib(0, line, L"TYPE") != L"SUB")
        return;
    int position = CStringHelper::ToInt(m_Grid.GetUserAttrib(0, line, L"SUB_ID"));
    CCanOpenEditModel::ELEMENT* element = m_Model.FindElement(index, position);
    if (!element)
        return;
    CString text;
    // Shows the sub-index the user knows, while position is used to address the element.
    text.Format(L"%d", (int)element->SubID);
    if (!CDialogSeam::AskTextLine(this, Translate(L"SubID ändern"), L"SubID", text) || text.IsEmpty())
        return;
    CString message, caption;
    CCanOpenEditModel::EnResult result =
        m_Model.SetSubIndex(index, position, (BYTE)CStringHelper::ToDWord(text), message, caption);
    if (result == CCanOpenEditModel::RESULT_REFUSED) {
        ShowMessage(Translate(message), caption, MB_OK | MB_ICONHAND);
    } else if (result == CCanOpenEditModel::RESULT_STORED) {
        m_bModified = true;
        FillDictionary();
    }
}

// ---- EDS files -----------------------------------------------------------------------

CString CEditorCanOpen::ReadEdsLine(CXFile& file, bool* end)
{
    // The bytes are collected first and converted together, so a character of more than one byte
    // is not torn apart.
    std::string bytes;
    *end = false;
    for (;;) {
        char c = 0;
        // The end of the file also closes the last line: what was read up to there is still
        // returned, and the flag tells the caller to stop.
        if (file.Read(&c, 1) != 1) {
            *end = true;
            break;
        }
        // Either character ends a line, so a file with both gives an empty line in between:
        // "a\r\nb" comes back as "a", "" and "b".
        if (c == '\r' || c == '\n')
            break;
        bytes += c;
    }
    int n = MultiByteToWideChar(CP_ACP, 0, bytes.data(), (int)bytes.size(), nullptr, 0);
    CString line;
    // An empty line converts to length 0 and leaves the string empty.
    if (n > 0) {
        MultiByteToWideChar(CP_ACP, 0, bytes.data(), (int)bytes.size(), line.GetBuffer(n), n);
        // The length is given because the conversion writes no terminating zero for a counted
        // input.
        line.ReleaseBuffer(n);
    }
    return line;
}

void CEditorCanOpen::ImportEds()
{
    const CString filter = L"EDS-Files|*.eds|All Files|*.*||";
    CString path = CDialogSeam::GetLoadSaveFile(true, L"", L"", filter, 0x1000, this);
    if (path.IsEmpty())
        return;
    CXFile file;
    if (!file.Open(path, CFile::modeRead | CFile::typeBinary | CFile::shareDenyNone)) {
        CString message;
        message.Format(Translate(L"Die Datei %s kann nicht geöffnet werden; das Dictionary bleibt unverändert."),
                       path.GetString());
        ShowMessage(message, L"EDS Import", MB_OK | MB_ICONHAND);
        return;
    }
    CString text;
    // The flag is tested after the line has been added, so the last line counts even without a
    // line end, and an empty file gives one empty line.
    for (bool end = false; !end;)
        text += ReadEdsLine(file, &end) + L"\r\n";
    file.Close();
    CWaitCursor wait;
    CString message;
    CCanOpenEditModel::EnResult result = m_Model.ImportEdsText(text, message);
    // A refused file does not reach the rebuild, so the tree keeps showing what it had.
    if (result == CCanOpenEditModel::RESULT_REFUSED) {
        ShowMessage(Translate(message), L"EDS Import", MB_OK | MB_ICONHAND);
        return;
    }
    m_bModified = true;
    FillDictionary();
    // Comes after the rebuild: the data has been taken over, and the user sees it behind the
    // message.
    if (result == CCanOpenEditModel::RESULT_STORED_WARNING)
        ShowMessage(message, L"EDS Import", MB_OK | MB_ICONEXCLAMATION);
}

void CEditorCanOpen::ExportEds()
{
    const CString filter = L"EDS-Files|*.eds|All Files|*.*||";
    CString path =
        CDialogSeam::GetLoadSaveFile(false, L"eds", m_Model.m_pProject->m_Project.info.Name, filter, 2, this);
    if (path.IsEmpty())
        return;
    CXFile file;
    // modeCreate empties an existing file of that name at once.
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary)) {
        CString message;
        message.Format(Translate(L"Die Datei %s kann nicht angelegt werden."), path.GetString());
        ShowMessage(message, L"EDS Export", MB_OK | MB_ICONHAND);
        return;
    }
    // Called for its side effect: it has the model build its working copy anew before the text is
    // made.
    FillDictionary();
    CString text = m_Model.ExportEdsText(CXFile::GetFileName(path));
    // The ANSI copy in code page 1252 belongs to this method and is released with delete[] below.
    // A null result counts as length 0 and ends as a failed write.
    char* ansi = CStringHelper::MakeAnsi(text, true, 1252);
    int length = ansi ? (int)strlen(ansi) : 0;
    bool written = ansi && file.Write(ansi, length);
    delete[] ansi;
    file.Close();
    // Reported after the buffer is released and the file is closed, so the message box does not
    // hold either of them.
    if (!written) {
        CString message;
        message.Format(Translate(L"Die Datei %s konnte nicht geschrieben werden."), path.GetString());
        ShowMessage(message, L"EDS Export", MB_OK | MB_ICONHAND);
    }
}

// ---- closing and sizing -------------------------------------------------------------

void CEditorCanOpen::OnOK()
{
    // Nothing has to be written back: the changes went into the model when they were made.
    CColorBkDialog::OnOK();
}

void CEditorCanOpen::OnCancel()
{
    // Everything done while the editor was open goes back.
    m_Model.RestoreCopy();
    CColorBkDialog::OnCancel();
}

void CEditorCanOpen::OnGetMinMaxInfo(MINMAXINFO* info)
{
    // This message already arrives while the window is being created, before OnInitDialog has
    // stored the size. The rectangle is still empty then, and the system's limits stay.
    if (m_rcInitial.right > m_rcInitial.left) {
        info->ptMinTrackSize.x = m_rcInitial.right - m_rcInitial.left;
        info->ptMinTrackSize.y = m_rcInitial.bottom - m_rcInitial.top;
    }
}

void CEditorCanOpen::OnSize(UINT type, int cx, int cy)
{
    CColorBkDialog::OnSize(type, cx, cy);
    // Size messages also come before the controls and the grid exist; there is nothing to arrange
    // yet.
    if (!m_GridFrame.GetSafeHwnd() || !m_Grid.GetSafeHwnd())
        return;
    m_Frame.Update();
    m_Frame.SetWindowPos(nullptr, 0, 0, cx, FRAME_HEIGHT, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The tree's place grows with the window; the buttons keep their
    // distance to the lower right corner.
    if (m_rcGridMargins.right >= 0) {
        CRect place;
        m_GridFrame.GetWindowRect(&place);
        ScreenToClient(&place);
        // The upper left corner stays, and the lower right follows the dialog at the stored
        // distance. FALSE puts off the painting, since the grid is redrawn at the end.
        m_GridFrame.MoveWindow(place.left, place.top, cx - m_rcGridMargins.right - place.left,
                               cy - m_rcGridMargins.bottom - place.top, FALSE);
        for (int i = 0; i < 2; ++i) {
            CWnd* button = i == 0 ? (CWnd*)&m_btnCancel : (CWnd*)&m_btnOK;
            CRect r;
            button->GetWindowRect(&r);
            // Only the position changes; SWP_NOSIZE makes the two zeros for the size meaningless.
            button->SetWindowPos(nullptr, cx - m_ptButtonOffsets[i].x, cy - m_ptButtonOffsets[i].y, 0, 0,
                                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    // The grid is fitted to its place after that has moved, and the column widths below are then
    // taken from the new size.
    m_Grid.Resize(&m_GridFrame, -1);
    CRect place;
    m_GridFrame.GetClientRect(&place);
    // 40 is the width of the two narrow columns set below.
    int w = place.Width() - GetSystemMetrics(SM_CXVSCROLL) - 40;
    int first = (int)(w * 0.55);
    m_Grid.SetCellWidth(0, first);
    // The second column takes the rest, so no pixel is lost in rounding: with w = 301 the first
    // gets 165 and the second 136.
    m_Grid.SetCellWidth(1, w - first);
    m_Grid.SetCellWidth(2, 20);
    m_Grid.SetCellWidth(3, 20);
    m_Grid.Redraw();
}

void CEditorCanOpen::OnPaint()
{
    // Not used by name, but needed: it validates the window, and without it WM_PAINT would come
    // again without end.
    CPaintDC dc(this);
    CDrawTools::RedrawWindow(this, false);
}
