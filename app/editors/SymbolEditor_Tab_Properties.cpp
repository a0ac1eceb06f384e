/*
 * Runs the dialog page that lists a symbol's properties in a grid and edits the chosen one in a
 * set of fields. Init creates the window and the grid but leaves the list empty, so the owner
 * calls RefreshList afterwards. A grid click sets m_pSelected and m_nSelectedLine, ShowProperty
 * fills the fields, and the change handlers check the input and pass it to StoreFields, which
 * writes all fields back at once. m_bLoading holds the handlers off while the program fills the
 * fields. Adding or deleting a property ends in RefreshList, because the grid lines hold indices
 * and addresses of the symbol's array elements.
 */
#include "SymbolEditor_Tab_Properties.h"
#include "DialogSeam.h"
#include "MainWindow.h"
#include "NoxSettings.h"
#include "StringHelper.h"

IMPLEMENT_DYNAMIC(CSymbolEditor_Tab_Properties, CColorBkDialog)

BEGIN_MESSAGE_MAP(CSymbolEditor_Tab_Properties, CColorBkDialog)
    ON_BN_CLICKED(IDC_NEW, OnNewClicked)
    ON_CBN_SELCHANGE(IDC_TYPE, OnTypeChange)
    ON_CBN_SELCHANGE(IDC_BOOL_INIT, OnFieldChange)
    ON_EN_CHANGE(IDC_DESC, OnFieldChange)
    ON_EN_CHANGE(IDC_INIT_VALUE, OnInitValueChange)
    ON_EN_CHANGE(IDC_MIN, OnMinChange)
    ON_EN_CHANGE(IDC_MAX, OnMaxChange)
    ON_MESSAGE(WM_LISTGRID_LBUTTONDOWN, OnGridClick)
END_MESSAGE_MAP()

namespace {
// The colour treated as transparent in the rename and delete pictures.
const COLORREF kTransparent = RGB(0, 255, 0);
// The characters a property name may consist of. Position does not matter, so a name may begin
// with a digit or an underscore.
const wchar_t* const kNameLetters = L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_0123456789";
// The largest value a range field takes.
const int kRangeTop = 65535;
} // namespace

CSymbolEditor_Tab_Properties::CSymbolEditor_Tab_Properties()
    : CColorBkDialog(IDD, nullptr), m_pSymbol(nullptr), m_pModified(nullptr), m_pMain(nullptr), m_pSelected(nullptr),
      m_nSelectedLine(-1), m_bLoading(false)
{
}

CSymbolEditor_Tab_Properties::~CSymbolEditor_Tab_Properties()
{
    // Done here because the member controls and the grid are destroyed after this body and must
    // still exist while their windows go.
    if (GetSafeHwnd())
        DestroyWindow();
}

void CSymbolEditor_Tab_Properties::DoDataExchange(CDataExchange* dx)
{
    CColorBkDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_GRID_HOST, m_GridHost);
    DDX_Control(dx, IDC_NEW, m_New);
    DDX_Control(dx, IDC_TYPE, m_Type);
    DDX_Control(dx, IDC_BOOL_INIT, m_BoolInit);
    DDX_Control(dx, IDC_INIT_VALUE, m_InitValue);
    DDX_Control(dx, IDC_MIN, m_Min);
    DDX_Control(dx, IDC_MAX, m_Max);
    DDX_Control(dx, IDC_DESC, m_Desc);
}

// Without a main window the German source text is used as it is.
CString CSymbolEditor_Tab_Properties::I_Translate(const CString& text)
{
    return m_pMain ? m_pMain->Translate(text) : text;
}

// A symbol with an empty name counts as none: nothing is listed, added or enabled for it.
bool CSymbolEditor_Tab_Properties::I_HasSymbol() const
{
    return m_pSymbol && !m_pSymbol->GetName().IsEmpty();
}

// Keeps the low 16 bits and writes four digits with the prefix: 100 becomes "0x0064".
CString CSymbolEditor_Tab_Properties::I_Hex(int value)
{
    return CStringHelper::ToHex((ULONGLONG)(value & 0xFFFF), 4, true);
}

BOOL CSymbolEditor_Tab_Properties::Init(CWnd* parent, CSymbolContainer* symbol, bool* modified)
{
    m_pSymbol = symbol;
    m_pModified = modified;
    if (!m_pMain)
        m_pMain = IMainWindow::Get();
    // Filling the fields from the template stores nothing.
    m_bLoading = true;
    BOOL created = Create(IDD, parent);
    m_bLoading = false;
    if (!created)
        return FALSE;
    ShowWindow(SW_HIDE);
    if (m_pMain)
        m_pMain->TranslateWindow(this);
    CNoxSettings look;
    SetDialogBkColor(look.Col_MainBackground);
    for (CQorEdit* edit : {&m_Max, &m_InitValue, &m_Min})
        edit->SetAutoHex(true, 4);
    m_bLoading = true;
    m_Type.SetCurSel(0);
    m_BoolInit.SetCurSel(0);
    m_bLoading = false;
    // The bool choice is moved onto the initial value's edit, as UpdateFields shows one or the
    // other. GetWindowRect gives screen coordinates while SetWindowPos expects those of the page,
    // hence the conversion.
    CRect at;
    m_InitValue.GetWindowRect(&at);
    ScreenToClient(&at);
    m_BoolInit.SetWindowPos(nullptr, at.left, at.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);

    // The bitmaps are members because the grid cells are given their addresses in RefreshList.
    m_bmpRename.LoadBitmap(IDB_RENAME);
    m_bmpDelete.LoadBitmap(IDB_DELETE);
    CStringArray titles;
    // Three columns: the name, then rename and delete without a title. OnGridClick relies on this
    // order.
    titles.Add(I_Translate(L"Eigenschaften"));
    titles.Add(L"");
    titles.Add(L"");
    if (m_Grid.Create(&m_GridHost, IDC_GRID, titles, false)) {
        m_Grid.SetColorSheme(&look);
        m_Grid.SetCellWidth(1, 20);
        m_Grid.SetCellWidth(2, 20);
        // The grid takes its size from the list box before that placeholder is hidden.
        m_Grid.Resize(&m_GridHost, 0);
        m_GridHost.ShowWindow(SW_HIDE);
    }
    // Nothing is chosen yet, so this switches the fields off and empties them.
    UpdateFields();
    return TRUE;
}

// Resets the two selection members and nothing else; the fields follow at the next UpdateFields.
void CSymbolEditor_Tab_Properties::SelectNone()
{
    m_pSelected = nullptr;
    m_nSelectedLine = -1;
}

void CSymbolEditor_Tab_Properties::UpdateFields()
{
    if (!GetSafeHwnd())
        return;
    // The type comes from the combo box and not from the property, so OnTypeChange can call this
    // before the new type is stored. Entry 0 is bool.
    const int t = m_Type.GetCurSel();
    m_InitValue.ShowWindow(t != 0 ? SW_SHOW : SW_HIDE);
    m_BoolInit.ShowWindow(t == 0 ? SW_SHOW : SW_HIDE);
    const bool usable = I_HasSymbol() && m_pSelected;
    m_Type.EnableWindow(usable);
    m_InitValue.EnableWindow(usable);
    m_BoolInit.EnableWindow(usable);
    m_Desc.EnableWindow(usable);
    m_Min.EnableWindow(usable && t != 0);
    m_Max.EnableWindow(usable && t != 0);
    // With no property chosen, the change notifications caused by this clearing end at the
    // m_pSelected checks and store nothing. While a property is usable the texts stay, even in
    // disabled fields.
    if (!usable) {
        for (CQorEdit* edit : {&m_Max, &m_InitValue, &m_Min, &m_Desc})
            edit->SetWindowText(L"");
    }
}

void CSymbolEditor_Tab_Properties::RefreshList()
{
    if (!m_Grid.GetSafeHwnd())
        return;
    m_Grid.ClearListContent();
    // m_pSelected points into m_Properties, whose elements may have changed since the click, so it
    // is dropped before the list is rebuilt.
    SelectNone();
    if (I_HasSymbol()) {
        for (int i = 0; i < m_pSymbol->m_Properties.GetSize(); ++i) {
            CSymbolContainer::PROPERTY& property = m_pSymbol->m_Properties[i];
            const int line = m_Grid.InsertDataLine(-1);
            if (line < 0)
                continue;
            CString id;
            id.Format(L"%d", i);
            m_Grid.SetCellText(0, line, property.Name);
            // The array index is kept as text for OnDelete, because line and index differ.
            m_Grid.SetUserAttrib(0, line, L"ID", id);
            // OnGridClick reads this address back as m_pSelected. It is valid for the array as it
            // stands now, so a change to the array calls for a new fill.
            m_Grid.SetCellData(0, line, &property);
            m_Grid.SetCellBitmap(1, line, &m_bmpRename, 0);
            m_Grid.SetCellBitmap(2, line, &m_bmpDelete, 0);
            for (int x : {1, 2}) {
                m_Grid.ModifyCellStyle(x, line, 0, 0x28000000);
                m_Grid.SetCellTransColor(x, line, kTransparent);
            }
        }
    }
    m_Grid.Redraw();
    // Without a chosen property the fields are off and empty.
    UpdateFields();
}

void CSymbolEditor_Tab_Properties::ShowProperty()
{
    if (!m_pSelected || !GetSafeHwnd())
        return;
    // Without the flag, setting the first field would run StoreFields and write the previous
    // property's remaining texts into this one.
    m_bLoading = true;
    // Every type other than PORT_BOOL is shown as int, and StoreFields turns it into PORT_INT at
    // the next change.
    const bool isBool = m_pSelected->Type == CSymbolContainer::PORT_BOOL;
    m_Type.SetCurSel(isBool ? 0 : 1);
    // Any value other than 0 shows as "true", so an int's 0x20 appears as true once the type is
    // switched to bool.
    m_BoolInit.SetCurSel(m_pSelected->vInit != 0 ? 1 : 0);
    if (!isBool) {
        m_Min.SetWindowText(I_Hex(m_pSelected->vMin));
        m_Max.SetWindowText(I_Hex(m_pSelected->vMax));
        m_InitValue.SetWindowText(I_Hex(m_pSelected->vInit));
    } else {
        for (CQorEdit* edit : {&m_Min, &m_Max, &m_InitValue})
            edit->SetWindowText(L"");
    }
    m_Desc.SetWindowText(m_pSelected->Desc);
    // Cleared before UpdateFields, which needs no protection here: the property is usable and its
    // texts are left alone.
    m_bLoading = false;
    UpdateFields();
}

void CSymbolEditor_Tab_Properties::StoreFields()
{
    if (!m_pSelected)
        return;
    // Set on every call with a chosen property, without comparing old and new values.
    if (m_pModified)
        *m_pModified = true;
    CString text;
    // The type is recognised by the entry's text, so the combo box must hold exactly "bool"; the
    // initial value below depends on "true" in the same way.
    m_Type.GetWindowText(text);
    const bool isBool = text == L"bool";
    m_pSelected->Type = isBool ? CSymbolContainer::PORT_BOOL : CSymbolContainer::PORT_INT;
    m_Desc.GetWindowText(text);
    text.Replace(L"'", L"\u00B4");
    m_pSelected->Desc = text;
    // The same reading as the range checks.
    m_Min.GetWindowText(text);
    m_pSelected->vMin = CStringHelper::ToInt(text);
    m_Max.GetWindowText(text);
    m_pSelected->vMax = CStringHelper::ToInt(text);
    if (isBool) {
        m_BoolInit.GetWindowText(text);
        m_pSelected->vInit = text == L"true" ? 1 : 0;
    } else {
        m_InitValue.GetWindowText(text);
        m_pSelected->vInit = CStringHelper::ToInt(text);
    }
    // The current value follows the initial one, so any stored edit resets it.
    m_pSelected->Value = m_pSelected->vInit;
}

void CSymbolEditor_Tab_Properties::OnTypeChange()
{
    if (m_bLoading)
        return;
    // The controls are switched first. The range texts survive this, so StoreFields still reads
    // the old minimum and maximum after a change to bool.
    UpdateFields();
    StoreFields();
}

void CSymbolEditor_Tab_Properties::OnFieldChange()
{
    if (!m_bLoading)
        StoreFields();
}

void CSymbolEditor_Tab_Properties::I_RangeMessage(int low, int high)
{
    CString text;
    text.Format(I_Translate(L"G\u00FCltig von: %d - %d"), low, high);
    CDialogSeam::MsgBox(this, text, L"", MB_ICONINFORMATION);
}

// Both bounds are allowed values. With a range of 16 to 32, typing 0x0030 (48) brings the message
// "16 - 32" and puts 0x0010 into the edit. That replacement raises its own change notification,
// passes the check and is stored as 16.
void CSymbolEditor_Tab_Properties::OnInitValueChange()
{
    if (m_bLoading || !m_pSelected)
        return;
    CString text;
    m_InitValue.GetWindowText(text);
    const int value = CStringHelper::ToInt(text);
    if (value < m_pSelected->vMin || value > m_pSelected->vMax) {
        // Copied before the message box opens, so the text shown and the value put back agree.
        const int low = m_pSelected->vMin, high = m_pSelected->vMax;
        I_RangeMessage(low, high);
        m_InitValue.SetWindowText(I_Hex(low));
        return;
    }
    StoreFields();
}

void CSymbolEditor_Tab_Properties::OnMinChange()
{
    if (m_bLoading || !m_pSelected)
        return;
    CString text;
    m_Min.GetWindowText(text);
    const int value = CStringHelper::ToInt(text);
    if (value < 0 || value > kRangeTop) {
        I_RangeMessage(0, kRangeTop);
        // The stored minimum returns to the field: after 65536 is entered over a stored 5, the
        // edit shows 0x0005 again. The notification this raises passes the check.
        m_Min.SetWindowText(I_Hex(m_pSelected->vMin));
        return;
    }
    StoreFields();
}

void CSymbolEditor_Tab_Properties::OnMaxChange()
{
    if (m_bLoading || !m_pSelected)
        return;
    CString text;
    m_Max.GetWindowText(text);
    const int value = CStringHelper::ToInt(text);
    if (value < 0 || value > kRangeTop) {
        I_RangeMessage(0, kRangeTop);
        // As for the minimum, the last stored value replaces the refused one, and vMax itself
        // never takes a value outside 0 to 65535 from here.
        m_Max.SetWindowText(I_Hex(m_pSelected->vMax));
        return;
    }
    StoreFields();
}

// The first rule that fails supplies the warning. Names are compared with the texts in the grid,
// so the list has to match the symbol when this is called.
bool CSymbolEditor_Tab_Properties::I_CheckName(const CString& name, int skipLine)
{
    CString warning;
    if (name.IsEmpty()) {
        warning = I_Translate(L"Der Name darf nicht leer sein.");
    } else if (name.SpanIncluding(kNameLetters) != name) {
        warning = I_Translate(L"Der Variablenname darf nur Buchstaben und Ziffern enthalten. Keine Sonderzeichen, "
                              L"Umlaute oder Leerzeichen.");
    } else {
        for (int line = 1; line < m_Grid.GetRows(); ++line) {
            // The comparison respects case: "delay" is accepted beside "Delay". A skipLine of -1
            // equals no line, so a new name is compared with all of them.
            if (line != skipLine && m_Grid.GetCellString(0, line) == name) {
                warning.Format(I_Translate(L"Der Propertyname \"%s\" kommt mehrfach vor. Bitte pr\u00FCfen Sie die "
                                           L"Eingaben."),
                               (LPCWSTR)name);
                break;
            }
        }
    }
    if (warning.IsEmpty())
        return true;
    CDialogSeam::MsgBox(this, warning, L"", MB_ICONWARNING);
    return false;
}

void CSymbolEditor_Tab_Properties::OnNewClicked()
{
    OnNew();
}

void CSymbolEditor_Tab_Properties::OnNew()
{
    if (!I_HasSymbol())
        return;
    CString name;
    if (!CDialogSeam::AskTextLine(this, L"", I_Translate(L"Eigenschaftsname"), name))
        return;
    // A refused name ends the action; the user has to press the button again.
    if (!I_CheckName(name, -1))
        return;
    CSymbolContainer::PROPERTY& property = m_pSymbol->AddProperty();
    property.Name = name;
    property.Type = CSymbolContainer::PORT_INT;
    property.vInit = 0;
    property.vMin = 0;
    // The full 16-bit range, 0 to 65535, the same top as kRangeTop.
    property.vMax = 0xFFFF;
    property.Value = 0;
    if (m_pModified)
        *m_pModified = true;
    // Gives the new property its line and leaves nothing chosen, the new property included.
    RefreshList();
}

void CSymbolEditor_Tab_Properties::OnRename()
{
    if (!m_pSelected || m_nSelectedLine < 1)
        return;
    // The old name is offered as the starting text.
    CString name = m_pSelected->Name;
    if (!CDialogSeam::AskTextLine(this, L"", I_Translate(L"Eigenschaftsname"), name))
        return;
    // The property's own line is skipped, so confirming an unchanged name passes.
    if (!I_CheckName(name, m_nSelectedLine))
        return;
    m_pSelected->Name = name;
    if (m_pModified)
        *m_pModified = true;
    // One cell is enough here: the array keeps its order, so the indices, addresses and the
    // selection remain valid.
    m_Grid.SetCellText(0, m_nSelectedLine, name);
    m_Grid.Redraw();
}

void CSymbolEditor_Tab_Properties::OnDelete()
{
    if (!m_pSelected || m_nSelectedLine < 1 || !m_pSymbol)
        return;
    CString question;
    question.Format(I_Translate(L"Wollen Sie die Eigenschaft [%s] wirklich l\u00F6schen?"),
                    (LPCWSTR)m_pSelected->Name);
    if (CDialogSeam::AskYesNoCancel(this, question, L"", false) == IDNO)
        return;
    if (m_pModified)
        *m_pModified = true;
    // The index comes from the line's ID. A missing ID gives -1, which the bounds check below
    // turns away.
    const CString id = m_Grid.GetUserAttrib(0, m_nSelectedLine, L"ID");
    const int index = id.IsEmpty() ? -1 : CStringHelper::ToInt(id);
    if (index >= 0 && index < m_pSymbol->m_Properties.GetSize())
        m_pSymbol->m_Properties.RemoveAt(index);
    // Later properties have moved down by one, so their IDs and addresses must be renewed. The
    // refill also clears m_pSelected, which pointed at the removed element.
    RefreshList();
}

LRESULT CSymbolEditor_Tab_Properties::OnGridClick(WPARAM, LPARAM lParam)
{
    const auto* event = reinterpret_cast<const LISTGRID_BUTTONEVENT*>(lParam);
    // A message that names another grid is ignored; one that names no grid is accepted.
    if (!event || (event->grid && event->grid != &m_Grid))
        return 0;
    const int x = event->x, y = event->y;
    m_nSelectedLine = y;
    // The title line holds no property. m_nSelectedLine is then below 1, which OnRename and
    // OnDelete refuse.
    if (y < 1)
        return 0;
    m_pSelected = (CSymbolContainer::PROPERTY*)m_Grid.GetCellData(0, y);
    // The property is chosen and shown before the column is examined, because OnRename and
    // OnDelete work on the current selection.
    ShowProperty();
    if (x == 2)
        OnDelete();
    else if (x == 1)
        OnRename();
    return 0;
}
