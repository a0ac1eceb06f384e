// The hardware-template editor's two port grids: the components grid with
// the inputs, outputs and modules under their group lines, and beside it
// the exclusions grid with the same lines and a check box each, showing
// which ports the use of the port selected on the left excludes. Both
// grids have the control id 80021; the notification's grid pointer tells
// them apart.
#include "ToolTemplateEditor.h"
#include "DialogSeam.h"
#include "DrawTools.h"
#include "QorContextMenu.h"
#include "QorGridBits.h"
#include "StringHelper.h"
#include "ToolTemplateEditorModulCOnfigDlg.h"

namespace {

// These texts are stored in the grid lines and compared again by ListOf, GetLinePort and
// I_RemovePort, so a changed text must be changed there too. kTitles runs in the same order, as
// ShowTemplatePorts reads both with one index.
const wchar_t* const kKinds[] = {L"INPUT", L"OUTPUT", L"MODUL"};
const wchar_t* const kTitles[] = {L"Inputs", L"Outputs", L"Module"};

// The list and the count of a kind; null for another text.
CHardwareConfig::PORTENTRY* ListOf(CHardwareConfig* t, const CString& kind, int** count)
{
    // On a null result the count pointer is left untouched; callers start it at null and test the
    // returned list before they use it.
    if (!t)
        return nullptr;
    if (kind == L"INPUT") {
        *count = &t->inputCount;
        return t->inputs;
    }
    if (kind == L"OUTPUT") {
        *count = &t->outputCount;
        return t->outputs;
    }
    if (kind == L"MODUL") {
        *count = &t->moduleCount;
        return t->modules;
    }
    return nullptr;
}

// Accepts plain decimal digits only: "12" gives 12, while "-1", "1a" and an empty text return
// false and leave index unchanged.
bool ParseIndex(const CString& text, int& index)
{
    if (text.IsEmpty())
        return false;
    for (int i = 0; i < text.GetLength(); ++i)
        if (text[i] < L'0' || text[i] > L'9')
            return false;
    index = _wtoi(text);
    return true;
}

} // namespace

// Builds the two grids with mirrored columns: the components grid has its text in column 0 and its
// button in column 1, the exclusions grid its check box in column 0 and the name in column 1. The
// narrow column is 20 wide in both.
void CToolTemplateEditor::CreatePortGrids()
{
    struct
    {
        CListGrid* grid;
        CStatic* place;
        const wchar_t* title;
    } grids[] = {{&m_Components, &m_ComponentsPlace, L"Komponenten:"},
                 {&m_Exclusions, &m_ExclusionsPlace, L"Benutzung schließt aus:"}};
    for (auto& g : grids) {
        CStringArray titles;
        titles.Add(I_Translate(g.title));
        titles.Add(L"");
        // A grid that could not be created has no window; the GetSafeHwnd tests below and in
        // ShowTemplatePorts then pass it over.
        if (!g.grid->Create(g.place, IDC_PORT_GRID, titles, false))
            continue;
        g.grid->SetAutoSortRows(false);
        g.grid->SetColorSheme(&m_Look);
        g.grid->ConnectCells(0, 0, 1, 0);
    }
    if (m_Components.GetSafeHwnd()) {
        m_Components.SetCellWidth(1, 20);
        m_Components.Resize(&m_ComponentsPlace, 0);
    }
    if (m_Exclusions.GetSafeHwnd()) {
        m_Exclusions.SetCellWidth(0, 20);
        m_Exclusions.Resize(&m_ExclusionsPlace, 1);
        m_Exclusions.EnableSelection(false);
    }
}

// Rebuilds both grids from the template, which is the way every change to the port lists reaches
// the screen. With a null template the three group lines still appear, but no ports below them.
void CToolTemplateEditor::ShowTemplatePorts(CHardwareConfig* t)
{
    if (!m_Components.GetSafeHwnd() || !m_Exclusions.GetSafeHwnd())
        return;
    // The flag and both update locks are released only at the end of the method, so a return added
    // in between would leave them set.
    m_bSuppressSelChange = true;
    m_Components.LockUpdate(true);
    m_Exclusions.LockUpdate(true);
    m_Components.ResetContent();
    m_Exclusions.ResetContent();
    // Line numbers change with a refill, so the old selection could point to another port. All
    // ticks are off until a port is clicked again.
    m_nSelPortLine = -1;
    const CString folder = t ? CStringHelper::GetFilePath(t->filePath) : CString();
    for (int k = 0; k < 3; ++k) {
        const CString kind = kKinds[k];
        AddGroupLine(kind, I_Translate(kTitles[k]));
        int* count = nullptr;
        CHardwareConfig::PORTENTRY* list = ListOf(t, kind, &count);
        if (!list)
            continue;
        for (int i = 0; i < *count && i < CHardwareConfig::MAX_ENTRIES; ++i) {
            const int line = AddPortLine(list[i].name, list[i].symbol, i, kind);
            // The folder ends with its separator already.
            if (::GetFileAttributesW(folder + list[i].symbol + L".sym") == INVALID_FILE_ATTRIBUTES) {
                // A port whose symbol file is not found in the template's folder stands out in
                // italics and the highlight colour.
                m_Components.SetCellTextColor(0, line, m_Look.Col_HighlightTextColor);
                m_Components.ModifyCellStyleEx(0, line, 0, QGSX_ITALIC);
            }
        }
    }
    m_Components.LockUpdate(false);
    m_Exclusions.LockUpdate(false);
    m_Components.Redraw();
    m_Exclusions.Redraw();
    m_bSuppressSelChange = false;
}

// Adds the heading of one kind to both grids and returns its line in the components grid. Only
// headings carry the attribute "ID"; port lines carry "GROUP" and "INDEX" instead, and the click
// handlers tell the two sorts apart by this.
int CToolTemplateEditor::AddGroupLine(CString kind, CString title)
{
    const int line = m_Components.InsertDataLine(-1);
    // The colour of an ordinary line is kept here, because I_ShowExclusions and OnExclusionToggled
    // need it to reset lines that are not excluded.
    m_crLineBk = m_Components.GetCellBkColor(0, line);
    m_Components.SetUserAttrib(0, line, L"ID", kind);
    m_Components.SetCellTextQ(0, line, title);
    m_Components.SetCellStyleEx(0, line, QGSX_OWNERDRAWN);
    m_Components.SetCellTextQ(1, line, L"+");
    m_Components.SetCellStyleEx(1, line, QGSX_BOLD | QGSX_HANDCURSOR);

    const int other = m_Exclusions.InsertDataLine(-1);
    m_Exclusions.SetUserAttrib(0, other, L"ID", kind);
    m_Exclusions.SetCellTextQ(0, other, title);
    m_Exclusions.SetCellStyleEx(0, other, QGSX_OWNERDRAWN);
    m_Exclusions.ConnectCells(0, other, 1, other);
    return line;
}

int CToolTemplateEditor::AddPortLine(CString name, CString symbol, int index, CString kind)
{
    CString number;
    // The index counts from zero within the port's own kind: the second output gets "GROUP" OUTPUT
    // and "INDEX" 1, whatever its line in the grid.
    number.Format(L"%d", index);
    const int line = m_Components.InsertDataLine(-1);
    m_Components.SetUserAttrib(0, line, L"INDEX", number);
    m_Components.SetUserAttrib(0, line, L"GROUP", kind);
    CString text;
    text.Format(L"%s     (File: \"%s.sym\")", (LPCWSTR)name, (LPCWSTR)symbol);
    m_Components.SetCellTextQ(0, line, text);
    m_Components.SetCellStyle(1, line, QGS_BITMAP | QGS_BITMAP_TRANSPARENT);
    m_Components.SetCellStyleEx(1, line, QGSX_HANDCURSOR);
    if (m_PortBitmap.GetSafeHandle())
        m_Components.SetCellBitmap(1, line, &m_PortBitmap, 0);
    // Pure green is the colour treated as transparent in the button's bitmap.
    m_Components.SetCellTransColor(1, line, RGB(0, 255, 0));

    const int other = m_Exclusions.InsertDataLine(-1);
    m_Exclusions.SetUserAttrib(0, other, L"INDEX", number);
    m_Exclusions.SetUserAttrib(0, other, L"GROUP", kind);
    m_Exclusions.SetUserAttrib(0, other, L"FILE", symbol);
    // An exclusion names the other entry's symbol file: an entry without
    // one cannot be excluded and offers no check box.
    if (!symbol.IsEmpty())
        m_Exclusions.ModifyCellStyle(0, other, 0, QGS_CHECKBOX);
    m_Exclusions.SetCheckboxCheck(0, other, false);
    m_Exclusions.SetCellTextQ(1, other, name);
    return line;
}

// Translates a grid line back into the selected template's port. The result refers to the
// template's own data, so fetch it anew after ports have been removed or moved rather than keeping
// it.
CHardwareConfig::PORTENTRY* CToolTemplateEditor::GetLinePort(int y)
{
    if (y <= 0 || y >= m_Components.GetRows() || !m_Components.GetUserAttrib(0, y, L"ID").IsEmpty())
        return nullptr;
    const CString kind = m_Components.GetUserAttrib(0, y, L"GROUP");
    int index = -1;
    if (kind.IsEmpty() || !ParseIndex(m_Components.GetUserAttrib(0, y, L"INDEX"), index))
        return nullptr;
    CHardwareConfig* t = GetSelectedTemplate();
    if (!t)
        return nullptr;
    return kind == L"INPUT" ? t->GetInput(index) : kind == L"OUTPUT" ? t->GetOutput(index)
                                               : kind == L"MODUL"    ? t->GetModule(index)
                                                                      : nullptr;
}

// Ticks and colours the lines whose symbol file is among the port's exclusions. A null port clears
// every tick, since the search loop is then never entered.
void CToolTemplateEditor::I_ShowExclusions(CHardwareConfig::PORTENTRY* port)
{
    for (int y = 1; y < m_Exclusions.GetRows(); ++y) {
        if (m_Exclusions.GetUserAttrib(0, y, L"GROUP").IsEmpty())
            continue;
        const CString file = m_Exclusions.GetUserAttrib(0, y, L"FILE");
        bool set = false;
        // The search is bounded by the stored count as well as by the array size, and it ends at
        // the first match.
        for (int m = 0; port && m < port->muteCount && m < CHardwareConfig::MAX_MUTES && !set; ++m)
            set = port->mutes[m] == file;
        m_Exclusions.SetCheckboxCheck(0, y, set);
        const COLORREF background = set ? m_Look.Col_ActiveArea : m_crLineBk;
        m_Exclusions.SetCellBkColor(0, y, background);
        m_Exclusions.SetCellBkColor(1, y, background);
    }
    m_Exclusions.Redraw();
}

void CToolTemplateEditor::OnPortLineClick(int x, int y)
{
    if (y <= 0 || y >= m_Components.GetRows())
        return;
    // Column 1 holds the plus sign or the port's button. A click there adds or deletes and does
    // not select the line for the exclusions grid.
    if (x == 1) {
        OnPortButton(y);
        return;
    }
    if (x != 0 || !GetSelectedTemplate())
        return;
    CHardwareConfig::PORTENTRY* port = GetLinePort(y);
    if (!port)
        return;
    m_nSelPortLine = y;
    I_ShowExclusions(port);
}

// Carries a changed tick over to the port selected on the left. The check box already shows its
// new state when this runs, so a tick that cannot be stored has to be taken back here.
void CToolTemplateEditor::OnExclusionToggled(int y)
{
    if (m_nSelPortLine < 0 || y <= 0 || y >= m_Exclusions.GetRows())
        return;
    const CString file = m_Exclusions.GetUserAttrib(0, y, L"FILE");
    CHardwareConfig* t = GetSelectedTemplate();
    CHardwareConfig::PORTENTRY* port = GetLinePort(m_nSelPortLine);
    if (file.IsEmpty() || m_Components.GetUserAttrib(0, m_nSelPortLine, L"GROUP").IsEmpty() || !t || !port) {
        // Nothing to store: no tick stays that the template would not keep.
        if (m_Exclusions.GetCheckboxCheck(0, y)) {
            m_Exclusions.SetCheckboxCheck(0, y, false);
            m_Exclusions.Redraw();
        }
        return;
    }
    const bool checked = m_Exclusions.GetCheckboxCheck(0, y);
    // With 50 exclusions stored, the next tick is undone before the message appears and the
    // template is not marked modified.
    if (checked && port->muteCount >= CHardwareConfig::MAX_MUTES) {
        // The template holds fifty exclusions per port.
        m_Exclusions.SetCheckboxCheck(0, y, false);
        m_Exclusions.Redraw();
        CDialogSeam::MsgBox(this, I_Translate(L"Ein Eintrag kann höchstens 50 andere Einträge ausschließen."), L"",
                            MB_ICONEXCLAMATION);
        return;
    }
    I_MarkChanged(t);
    const COLORREF background = checked ? m_Look.Col_ActiveArea : m_crLineBk;
    m_Exclusions.SetCellBkColor(0, y, background);
    m_Exclusions.SetCellBkColor(1, y, background);
    m_Exclusions.Redraw();
    if (checked) {
        // The new file goes into the first free slot, which is the one at the old count; the test
        // above guarantees that this slot exists.
        port->mutes[port->muteCount++] = file;
        return;
    }
    // Removal closes the gap to keep the used slots contiguous. With A, B, C and a count of 3,
    // unticking B finds m = 1, moves C to slot 1, empties slot 2 and leaves a count of 2.
    for (int m = std::min(port->muteCount, (int)CHardwareConfig::MAX_MUTES) - 1; m >= 0; --m) {
        if (port->mutes[m] != file)
            continue;
        for (int k = m; k < port->muteCount - 1; ++k)
            port->mutes[k] = port->mutes[k + 1];
        port->mutes[port->muteCount - 1].Empty();
        --port->muteCount;
        break;
    }
}

void CToolTemplateEditor::I_RemovePort(CHardwareConfig* t, const CString& kind, int index)
{
    if (!t)
        return;
    if (kind == L"INPUT")
        t->RemoveInput(index);
    else if (kind == L"OUTPUT")
        t->RemoveOutput(index);
    else if (kind == L"MODUL")
        t->RemoveModule(index);
}

// Handles the button column: on a heading it adds a port of that kind, on a port line it deletes
// the port after a question. Any answer but yes leaves the template alone.
void CToolTemplateEditor::OnPortButton(int y)
{
    CHardwareConfig* t = GetSelectedTemplate();
    if (!t || y <= 0 || y >= m_Components.GetRows())
        return;
    const CString group = m_Components.GetUserAttrib(0, y, L"ID");
    if (!group.IsEmpty()) {
        AddPort(group);
        return;
    }
    if (!GetLinePort(y))
        return;
    if (CDialogSeam::AskYesNoCancel(this, I_Translate(L"Wollen Sie den ausgewählten Eintrag wirklich löschen?"), L"",
                                    false) != IDYES)
        return;
    // The kind and index must be read before ShowTemplatePorts discards the lines. GetLinePort has
    // already checked that the index is a number.
    I_RemovePort(t, m_Components.GetUserAttrib(0, y, L"GROUP"), _wtoi(m_Components.GetUserAttrib(0, y, L"INDEX")));
    I_MarkChanged(t);
    ShowTemplatePorts(t);
}

// Appends an empty entry to the template before the dialog opens, so that the dialog can edit it
// in place. EditPort removes it again if the user cancels. A full list or an unknown kind does
// nothing.
void CToolTemplateEditor::AddPort(CString kind)
{
    CHardwareConfig* t = GetSelectedTemplate();
    int* count = nullptr;
    CHardwareConfig::PORTENTRY* list = ListOf(t, kind, &count);
    if (!list || *count >= CHardwareConfig::MAX_ENTRIES)
        return;
    CHardwareConfig::PORTENTRY* entry = &list[*count];
    // The slot behind the last port may still hold old values, so it is cleared before the count
    // takes it in.
    entry->Clear();
    ++*count;
    EditPort(entry, kind, true);
}

// Runs the dialog on a port for both new and existing entries. After OK the template is marked and
// the grids are rebuilt; after a cancel an existing port needs no undoing, because the dialog
// writes only on OK.
void CToolTemplateEditor::EditPort(CHardwareConfig::PORTENTRY* entry, CString kind, bool isNew)
{
    CHardwareConfig* t = GetSelectedTemplate();
    if (!entry || !t)
        return;
    const bool wasChanged = m_bChanged;
    if (RunModuleDialog(entry, t) == IDOK) {
        I_MarkChanged(t);
        ShowTemplatePorts(t);
        return;
    }
    if (isNew) {
        int* count = nullptr;
        // The new port was appended by AddPort and is therefore the last of its kind, at count -
        // 1.
        if (ListOf(t, kind, &count))
            I_RemovePort(t, kind, *count - 1);
        m_bChanged = wasChanged;
    }
}

INT_PTR CToolTemplateEditor::RunModuleDialog(CHardwareConfig::PORTENTRY* entry, CHardwareConfig* t)
{
    CToolTemplateEditorModulCOnfigDlg dialog(entry, t, this);
    return dialog.DoModal();
}

// Opens the dialog for a double-clicked port line; headings and lines without a usable index are
// ignored. A null port from GetLinePort is caught by EditPort.
void CToolTemplateEditor::OnPortDblClk(int y)
{
    if (y <= 0 || y >= m_Components.GetRows())
        return;
    int index = -1;
    const CString kind = m_Components.GetUserAttrib(0, y, L"GROUP");
    if (!m_Components.GetUserAttrib(0, y, L"ID").IsEmpty() || kind.IsEmpty() ||
        !ParseIndex(m_Components.GetUserAttrib(0, y, L"INDEX"), index) || index > CHardwareConfig::MAX_ENTRIES - 1)
        return;
    EditPort(GetLinePort(y), kind, false);
}

// Remembers the port's kind and index for the order command, which arrives later and carries no
// line of its own. Only the text column of a port line opens the menu.
void CToolTemplateEditor::ShowPortMenu(int x, int y)
{
    if (x != 0 || y <= 0 || !GetLinePort(y))
        return;
    m_Components.SelectLine(y, true, true);
    m_Components.Redraw();
    m_strMenuPortKind = m_Components.GetUserAttrib(0, y, L"GROUP");
    m_nMenuPortIndex = _wtoi(m_Components.GetUserAttrib(0, y, L"INDEX"));
    CQorContextMenu::Open(this, IDR_CONTEXT, CONTEXT_ORDER, 2);
}

void CToolTemplateEditor::OnOrderCommand(UINT id)
{
    // The steps follow the order of the command ids, which must stay consecutive: ID_ORDER_DOWN is
    // 32815, minus 32813 gives position 2 and so the step 1.
    const int steps[] = {-2, -1, 1, 2};
    if (id >= ID_ORDER_TOP && id <= ID_ORDER_BOTTOM)
        MovePort(steps[id - ID_ORDER_TOP]);
}

// Moves the port remembered by ShowPortMenu and marks the template only if MovePort reports
// success.
void CToolTemplateEditor::MovePort(int step)
{
    CHardwareConfig* t = GetSelectedTemplate();
    if (t && m_nMenuPortIndex >= 0 && !m_strMenuPortKind.IsEmpty()) {
        if (t->MovePort(m_strMenuPortKind, m_nMenuPortIndex, step))
            I_MarkChanged(t);
        ShowTemplatePorts(t);
    }
    // The remembered port is used up by one command; a further one without a new menu finds index
    // -1 and moves nothing.
    m_nMenuPortIndex = -1;
    m_strMenuPortKind = L"";
}

// Paints the group headings of both grids, with a gradient, centred text and a border. Coordinates
// start at 0,0, so the device context must have its origin at the cell's corner.
void CToolTemplateEditor::OnOwnerDrawCell(const LISTGRID_OWNERDRAWCELL* cell)
{
    if (!cell || !cell->dc || !cell->grid)
        return;
    CDC* dc = cell->dc;
    CRect r(0, 0, cell->width, cell->height);
    CDrawTools::DrawGradient(dc, r, true, m_Look.Col_MainBackground,
                             CDrawTools::DimColor(m_Look.Col_MainBackground, 0.75));
    CFont* font = cell->grid->GetListFont() ? cell->grid->GetListFont() : cell->grid->GetCellStdFont();
    CFont* oldFont = dc->SelectObject(font);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const COLORREF oldText = dc->SetTextColor(m_Look.Col_TextColor);
    CString text = cell->grid->GetCellString(cell->x, cell->y);
    dc->DrawText(text, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    // The device context is the grid's, so text colour, background mode and font are put back for
    // whatever is drawn next.
    dc->SetTextColor(oldText);
    dc->SetBkMode(oldMode);
    dc->SelectObject(oldFont);
    dc->Draw3dRect(&r, m_Look.Col_BorderColor, m_Look.Col_BorderColor);
}

// ---- the grids' notifications -------------------------------------------------

LRESULT CToolTemplateEditor::OnGridLButtonDown(WPARAM, LPARAM lParam)
{
    // Clicks in the exclusions grid are ignored here; its ticks arrive through OnGridButtonClick.
    const LISTGRID_BUTTONEVENT* ev = reinterpret_cast<const LISTGRID_BUTTONEVENT*>(lParam);
    if (ev && ev->grid == &m_Components)
        OnPortLineClick(ev->x, ev->y);
    return 0;
}

LRESULT CToolTemplateEditor::OnGridDblClk(WPARAM, LPARAM lParam)
{
    const LISTGRID_BUTTONEVENT* ev = reinterpret_cast<const LISTGRID_BUTTONEVENT*>(lParam);
    if (ev && ev->grid == &m_Components)
        OnPortDblClk(ev->y);
    return 0;
}

LRESULT CToolTemplateEditor::OnGridRButtonUp(WPARAM, LPARAM lParam)
{
    const LISTGRID_BUTTONEVENT* ev = reinterpret_cast<const LISTGRID_BUTTONEVENT*>(lParam);
    if (ev && ev->grid == &m_Components)
        ShowPortMenu(ev->x, ev->y);
    return 0;
}

LRESULT CToolTemplateEditor::OnGridButtonClick(WPARAM wParam, LPARAM lParam)
{
    const LISTGRID_BUTTONCLICK* ev = reinterpret_cast<const LISTGRID_BUTTONCLICK*>(lParam);
    // Only check boxes of the exclusions grid count here. The plus sign and port buttons of the
    // components grid are handled by OnPortLineClick on the mouse press.
    if (ev && wParam == 1 && ev->checkBox && ev->grid == &m_Exclusions)
        OnExclusionToggled(ev->y);
    return 0;
}

LRESULT CToolTemplateEditor::OnGridOwnerDraw(WPARAM, LPARAM lParam)
{
    const LISTGRID_OWNERDRAWCELL* cell = reinterpret_cast<const LISTGRID_OWNERDRAWCELL*>(lParam);
    // Cells of other grids, such as the property grid, are not painted here.
    if (cell && (cell->grid == &m_Components || cell->grid == &m_Exclusions))
        OnOwnerDrawCell(cell);
    return 0;
}
