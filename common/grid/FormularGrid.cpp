// CFormularGrid: the form built from its script, loading through the query
// callback, change tracking, saving through the SQL or script callback, and
// the click actions.
#include "FormularGrid.h"
#include "DBResultTable.h"
#include "NoxSettings.h"
#include "DrawTools.h"
#include "XFile.h"
#include "StringHelper.h"
#include "Clipboard.h"
#include <algorithm>

using namespace FormularScript;

IMPLEMENT_DYNAMIC(CFormularGrid, CListGrid)

namespace {
// kVAlign and kHAlign are passed to ModifyCellStyle as the bits to remove, so that a cell never
// keeps two alignments of one direction when a new one is set.
constexpr UINT kVAlign = QGS_ALIGN_TOP | QGS_ALIGN_BOTTOM | QGS_ALIGN_VCENTER;
constexpr UINT kHAlign = QGS_ALIGN_LEFT | QGS_ALIGN_CENTER | QGS_ALIGN_RIGHT;
constexpr UINT kFrames = QGS_FRAME_BOTTOM | QGS_FRAME_TOP | QGS_FRAME_LEFT | QGS_FRAME_RIGHT;

// Tells which field types UpdateChanges() may save; read-only edits, buttons, headlines and labels
// are passed over there.
bool HasData(int type)
{
    return type == TypeEdit || type == TypeCombo || type == TypeCheck || type == TypeBitmap || type == TypeEditNum;
}
} // namespace

CFormularGrid::CFormularGrid()
{
    m_HeadlineFont.CreateFont(-30, 0, 0, 0, 700, 0, 0, 0, 0, 0, 0, 0, 0, L"Arial");
}

CFormularGrid::~CFormularGrid()
{
    I_CleanupData();
}

// The pointer leads into m_Fields, so it must not be kept across CreateFromScript, which replaces
// the array. An index out of range gives nullptr.
CFormularGrid::FIELDINFO* CFormularGrid::GetItem(int index)
{
    return (index >= 0 && index < m_Fields.GetSize()) ? &m_Fields[index] : nullptr;
}

void CFormularGrid::I_ShowMessage(CString text, CString caption, UINT flags)
{
    ::MessageBoxW(GetSafeHwnd(), text, caption, flags);
}

// Resolves against the names declared by the last script. An unknown name is reported in a box,
// but the result of NumVal is still returned, so the caller gets a number either way.
int CFormularGrid::I_GetNumVal(CString& text)
{
    bool resolved = true;
    int value = NumVal(text, m_DeclaredNames, m_DeclaredValues, resolved);
    if (!resolved) {
        CString part = text;
        part.Trim();
        part.MakeUpper();
        CString message;
        message.Format(L"The Numdeclaration for\n\n%s\n\ncould not be found/resolved.", (LPCWSTR)part);
        I_ShowMessage(message, L"Script error", 0x30);
    }
    return value;
}

// Parses the script, reports what could not be used, computes the layout, creates the window in
// the placeholder's place, builds the cells, fits them and blanks them. Returns false without a
// placeholder window, without a single field, or when the window cannot be created. It may be
// called again for another script: the existing window is kept and its cells are rebuilt.
bool CFormularGrid::CreateFromScript(CWnd* placeholder, UINT id, CString script, bool useColourProfile)
{
    if (!placeholder || !placeholder->GetSafeHwnd())
        return false;
    placeholder->ShowWindow(SW_HIDE);
    SetConnectedGridClickLogic(true);
    // Has to run before the lists are emptied, because it finds the pictures to delete through
    // m_Fields.
    I_CleanupData();
    m_Fields.RemoveAll();
    m_Filters.RemoveAll();
    m_DeclaredNames.RemoveAll();
    m_DeclaredValues.RemoveAll();
    m_pPlaceholder = placeholder;
    SetToolTipMode(1);
    EnableToolTips(1);

    Parsed parsed;
    Parse(script, parsed);
    // Unresolved names and refused lines are reported one box each but do not stop the build; the
    // form is made from the fields that remain.
    for (INT_PTR i = 0; i < parsed.unresolved.GetSize(); ++i) {
        CString message;
        message.Format(L"The Numdeclaration for\n\n%s\n\ncould not be found/resolved.",
                       (LPCWSTR)parsed.unresolved.GetAt(i));
        I_ShowMessage(message, L"Script error", 0x30);
    }
    for (INT_PTR i = 0; i < parsed.refused.GetSize(); ++i) {
        CString message;
        message.Format(L"The position or size in the line\n\n%s\n\nis beyond what the form can show; the line "
                       L"was ignored.",
                       (LPCWSTR)parsed.refused.GetAt(i));
        I_ShowMessage(message, L"Script error", 0x30);
    }
    m_Fields = parsed.fields;
    m_Filters = parsed.filters;
    m_DeclaredNames = parsed.names;
    m_DeclaredValues = parsed.values;
    if (m_Fields.GetSize() == 0)
        return false;

    CNoxArray<int> widths, heights;
    Layout(m_Fields, m_nLineSpacing, widths, heights);

    CWnd* parent = placeholder->GetParent();
    m_pMessageReceiver = parent;
    m_pMsgParent = parent;
    CRect rect;
    // GetWindowRect delivers screen coordinates, while a child window is placed in the client
    // coordinates of its parent.
    placeholder->GetWindowRect(&rect);
    if (parent)
        parent->ScreenToClient(&rect);
    if (!GetSafeHwnd()) {
        if (!CreateEx(0, nullptr, L"", 0x50800000, rect, parent, id))
            return false;
    }
    if (parent && parent->GetSafeHwnd())
        m_pListFont = CFont::FromHandle((HFONT)parent->SendMessage(WM_GETFONT));
    I_BuildCells(useColourProfile, widths, heights);
    EnableToolTips(0);
    EnableSelection(false);
    Resize();
    ResetFields();
    return true;
}

// Turns the parsed fields into cells. A field's own cell is at x, y and its caption goes into the
// cell to the left, so a field in column 0 has no caption.
void CFormularGrid::I_BuildCells(bool useColourProfile, CNoxArray<int>& widths, CNoxArray<int>& heights)
{
    CNoxSettings look;
    // Chooses between the profile's colour and the Windows one. The frame colour below does not go
    // through it and comes from the profile in both cases.
    auto pick = [&](COLORREF profile, int system) { return useColourProfile ? profile : ::GetSysColor(system); };
    const COLORREF background = pick(look.Col_MainBackground, COLOR_BTNFACE);
    const COLORREF text = pick(look.Col_TextColor, COLOR_WINDOWTEXT);
    const COLORREF editBk = pick(look.Col_ClientBackground, COLOR_WINDOW);
    const COLORREF roBk = pick(look.Col_Pending, COLOR_WINDOW);
    const COLORREF pictureBk = pick(look.Col_InactiveArea, COLOR_BTNFACE);
    const COLORREF headline = pick(look.Col_HighlightTextColor, COLOR_WINDOWTEXT);
    const COLORREF frame = look.Col_BorderColor;
    SetMasterBkColor(background);
    m_crLine = background;
    SetCellStandard(QGS_ALIGN_LEFT, background, background, text);
    SetSelectionColor(true, pick(look.Col_GridSelColor, COLOR_HIGHLIGHT));
    SetSelectionTextColor(true, pick(look.Col_GridSelTextColor, COLOR_HIGHLIGHTTEXT));
    SetCreationHeight(20);
    SetScrollSpeed(20);

    // One spare column and line are added behind the layout; Resize later stretches or shrinks
    // them to fill the window. A layout of 4 columns thus makes a table of 5, and lastCol is 4.
    widths.Add(20);
    heights.Add(20);
    CreateTable(widths.GetSize(), heights.GetSize());
    for (int x = 0; x < widths.GetSize(); ++x)
        SetCellWidth(x, widths[x]);
    for (int y = 0; y < heights.GetSize(); ++y)
        SetCellHeight(y, heights[y]);
    for (int y = 0; y < heights.GetSize(); ++y)
        for (int x = 0; x < widths.GetSize(); ++x)
            SetCellFont(x, y, m_pListFont);

    const int lastCol = GetCols() - 1;
    for (int i = 0; i < m_Fields.GetSize(); ++i) {
        FIELDINFO& f = m_Fields[i];
        const int x = f.x, y = f.y;
        const CString label = L"  " + f.name + L":";
        SetCellFrameColor(x, y, frame);
        if ((f.connectX > 0 || f.connectY > 0) && f.connectX >= x && f.connectY >= y)
            ConnectCells(x, y, f.connectX, f.connectY);
        auto writeLabel = [&]() {
            if (x < 1)
                return;
            SetCellText(x - 1, y, label);
            SetToolTip(x - 1, y, label);
        };
        switch (f.type) {
        case TypeEdit:
        case TypeEditNum:
            writeLabel();
            SetCellText(x, y, f.value);
            SetCellBkColor(x, y, editBk);
            ModifyCellStyle(x, y, 0, QGS_EDIT | kFrames);
            ModifyCellStyleEx(x, y, 0, QGSX_EDIT_TRIPLECLICK);
            if (f.type == TypeEdit)
                ModifyCellStyleEx2(x, y, 0, 0x1);
            if (f.type == TypeEditNum || f.valueKind == 4)
                ModifyCellStyle(x, y, kHAlign, QGS_ALIGN_RIGHT);
            if (f.type == TypeEditNum)
                ModifyCellStyleEx(x, y, 0, QGSX_DECIMAL);
            break;
        case TypeEditRO:
            writeLabel();
            SetCellText(x, y, f.value);
            SetCellBkColor(x, y, roBk);
            ModifyCellStyle(x, y, 0, kFrames);
            break;
        case TypeCombo: {
            writeLabel();
            ModifyCellStyle(x, y, 0, QGS_COMBO);
            // Works on a copy, since GetToken takes the entries off the string; f.list must stay
            // whole for ResetFields, which fills the combo from it again.
            CString list = f.list;
            int selected = -1, n = 0;
            while (!list.IsEmpty()) {
                CString entry = CStringHelper::GetToken(list, L',');
                entry.Trim();
                AddCellText(x, y, entry);
                if (entry.CompareNoCase(f.value) == 0)
                    selected = n;
                ++n;
            }
            // A preset value that the list lacks is added behind it and selected: list "A,B" with
            // value "C" gives a third entry, and n is 2 at that point. With an empty value that
            // matches no entry, selected stays -1 and nothing is chosen.
            if (selected < 0 && !f.value.IsEmpty()) {
                AddCellText(x, y, f.value);
                selected = n;
            }
            SetCurSel(x, y, selected);
            break;
        }
        case TypeButton:
            ModifyCellStyle(x, y, kVAlign, QGS_BUTTON | QGS_ALIGN_VCENTER);
            SetCellText(x, y, f.name);
            break;
        case TypeCheck:
            ModifyCellStyle(x, y, 0, QGS_CHECKBOX);
            SetCellText(x, y, f.name);
            SetCheckboxCheck(x, y, I_CheckPositive(f.value));
            break;
        case TypeBitmap:
            writeLabel();
            SetCellBkColor(x, y, pictureBk);
            ModifyCellStyle(x, y, 0, QGS_BITMAP | kFrames);
            ModifyCellStyleEx(x, y, 0, QGSX_BITMAP_FIT);
            I_LoadBitmap(&f);
            I_SetCellBitmap(x, y, f.bitmap);
            break;
        case TypeHeadline:
            if (x >= 1) {
                SetCellText(x - 1, y, f.name);
                SetCellFont(x - 1, y, &m_HeadlineFont);
                SetCellTextColor(x - 1, y, headline);
                ModifyCellStyle(x - 1, y, kVAlign, QGS_ALIGN_VCENTER);
                // The headline runs from the caption cell across to the spare last column, so its
                // text is not cut at the width of the caption column.
                ConnectCells(x - 1, y, lastCol, y);
            }
            break;
        case TypeLabel:
        case TypeLabelBold:
            if (x >= 1) {
                SetCellText(x - 1, y, f.name);
                if (f.type == TypeLabelBold)
                    ModifyCellStyleEx(x - 1, y, 0, QGSX_BOLD);
            }
            break;
        }
        const bool topLabel = f.type == TypeEdit || f.type == TypeEditRO || f.type == TypeEditNum ||
                              f.type == TypeCombo || f.type == TypeBitmap || f.type == TypeButton;
        // The button is missing here, unlike in topLabel, because its case above has centred its
        // own cell and this step would move it to the top.
        const bool topValue = f.type == TypeEdit || f.type == TypeEditRO || f.type == TypeEditNum ||
                              f.type == TypeCombo;
        if (topLabel && x >= 1)
            ModifyCellStyle(x - 1, y, kVAlign, QGS_ALIGN_TOP);
        if (topValue)
            ModifyCellStyle(x, y, kVAlign, QGS_ALIGN_TOP);
        // The width applies to the whole caption column, so among several fields in one column the
        // last one with a width of 0 or more decides.
        if (f.labelColWidth >= 0 && x >= 1)
            SetCellWidth(x - 1, f.labelColWidth);
        // The script's own styles come last and are only added; they remove nothing that the field
        // type has set.
        ModifyCellStyle(x, y, 0, f.extraStyle);
        ModifyCellStyleEx(x, y, 0, f.extraStyleEx);
    }
}

// Takes position and size from the hidden placeholder. To move the form, move the placeholder
// first and then call this.
void CFormularGrid::Resize()
{
    if (!GetSafeHwnd())
        return;
    if (m_pPlaceholder && m_pPlaceholder->GetSafeHwnd()) {
        CRect rect;
        m_pPlaceholder->GetWindowRect(&rect);
        if (CWnd* parent = m_pPlaceholder->GetParent())
            parent->ScreenToClient(&rect);
        SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // The last column and line take what the others leave inside the frame,
    // so that a form that fits shows no scroll bars.
    const int cols = GetCols(), lines = GetRows();
    if (cols > 0 && lines > 0) {
        CRect client, table;
        GetClientRect(&client);
        int others = 0;
        for (int x = 0; x + 1 < cols; ++x)
            others += GetCellWidth(x);
        // With a client width of 400 and 310 for the other columns the last one gets 90. With 395
        // only 5 would be left, so the minimum of 20 applies and the table becomes wider than the
        // window.
        SetCellWidth(cols - 1, std::max(20, client.Width() - others));
        others = 0;
        for (int y = 0; y + 1 < lines; ++y)
            others += GetCellHeight(y);
        SetCellHeight(lines - 1, std::max(20, client.Height() - others));
        // Measures the real table again, as it may be larger than the sum of its cells. A table of
        // 404 in a client of 400 takes 4 off the last column, 90 becoming 86, but again not below
        // 20.
        GetGridRect(table);
        if (table.Width() > client.Width())
            SetCellWidth(cols - 1, std::max(20, GetCellWidth(cols - 1) - (table.Width() - client.Width())));
        if (table.Height() > client.Height())
            SetCellHeight(lines - 1, std::max(20, GetCellHeight(lines - 1) - (table.Height() - client.Height())));
    }
    Redraw();
}

// Hands over a bare pointer: the picture belongs to the field, and the code that deletes it sets
// the cell to nullptr beforehand.
void CFormularGrid::I_SetCellBitmap(int x, int y, CBitmap* bitmap)
{
    if (CQorGridCell* cell = GetCellPointer(x, y))
        cell->SetBitmapPointer(bitmap);
}

// Searches from the end, so of two fields on one cell the later one in the script is found. With
// remember set, the index is kept for GetActionCallItem; if nothing is found the old index stays,
// which is why the click hooks reset it first.
CFormularGrid::FIELDINFO* CFormularGrid::I_GetField(int x, int y, bool remember)
{
    for (int i = m_Fields.GetSize() - 1; i >= 0; --i)
        if (m_Fields[i].x == x && m_Fields[i].y == y) {
            if (remember)
                m_nActionCallItem = i;
            return &m_Fields[i];
        }
    return nullptr;
}

// Finds the filter that supplies the condition for saving this field. Database and table must
// match exactly, case included, and a field that lacks database, table or column name has no
// filter.
CFormularGrid::FILTER* CFormularGrid::I_GetFilter(FIELDINFO* field)
{
    if (!field || field->database.IsEmpty() || field->field.IsEmpty() || field->table.IsEmpty())
        return nullptr;
    for (int i = m_Filters.GetSize() - 1; i >= 0; --i)
        if (m_Filters[i].database == field->database && m_Filters[i].table == field->table)
            return &m_Filters[i];
    return nullptr;
}

void CFormularGrid::I_LoadBitmap(FIELDINFO* field)
{
    // A picture that is already loaded is not replaced. For a new value the old one has to be
    // deleted and the pointer cleared first, as SetValues does.
    if (!field || field->bitmap || field->value.IsEmpty())
        return;
    // Only a plain file name inside the folder: a value from the database
    // must not reach other files.
    const CString path = PicturePath(field->extra, field->value);
    if (path.IsEmpty() || !CXFile::IsFileAccessable(path))
        return;
    field->bitmap = CDrawTools::LoadBitmapFromFile(path);
}

// Takes each picture out of its cell before deleting it, so that the grid cannot draw a deleted
// one. Without a window, as may be the case in the destructor, only the deletion is left to do.
// The cleared pointers let a second call pass without deleting twice.
void CFormularGrid::I_CleanupData()
{
    for (int i = 0; i < m_Fields.GetSize(); ++i) {
        FIELDINFO& f = m_Fields[i];
        if (f.bitmap) {
            if (GetSafeHwnd())
                I_SetCellBitmap(f.x, f.y, nullptr);
            delete f.bitmap;
            f.bitmap = nullptr;
        }
    }
}

// ---- values -------------------------------------------------------------------

bool CFormularGrid::GetChanged()
{
    for (int i = 0; i < m_Fields.GetSize(); ++i)
        if (m_Fields[i].changed)
            return true;
    return false;
}

bool CFormularGrid::GetChanged(int index)
{
    FIELDINFO* f = GetItem(index);
    return f && f->changed;
}

// Drops the kept values along with the flags while the cells go on showing theirs. The next input
// is therefore compared with an empty value until SetValues loads again.
void CFormularGrid::ClearChangeflags()
{
    for (int i = 0; i < m_Fields.GetSize(); ++i) {
        m_Fields[i].changed = false;
        m_Fields[i].value.Empty();
    }
}

// Can be read once per click: the index is handed out and replaced by -1, which also stands for a
// click that hit no field.
int CFormularGrid::GetActionCallItem()
{
    int item = m_nActionCallItem;
    m_nActionCallItem = -1;
    return item;
}

// An empty database or table matches any, and an empty field leaves the filter's column as it is.
// Value "42" with only table "ORDERS" given goes to the filters for ORDERS in all databases. It
// takes effect with the next load or save, as nothing is queried here.
void CFormularGrid::SetFilterValue(CString value, CString database, CString table, CString field)
{
    for (int i = m_Filters.GetSize() - 1; i >= 0; --i) {
        FILTER& f = m_Filters[i];
        if (!database.IsEmpty() && f.database.CompareNoCase(database) != 0)
            continue;
        if (!table.IsEmpty() && f.table.CompareNoCase(table) != 0)
            continue;
        f.filterValue = value;
        if (!field.IsEmpty())
            f.filterField = field;
    }
}

// Blanks the cells only; value, changed and the loaded pictures in m_Fields stay untouched.
void CFormularGrid::ResetFields()
{
    for (int i = m_Fields.GetSize() - 1; i >= 0; --i) {
        FIELDINFO& f = m_Fields[i];
        switch (f.type) {
        case TypeCheck:
            SetCheckboxCheck(f.x, f.y, false);
            break;
        case TypeEdit:
        case TypeEditRO:
        case TypeEditNum:
            SetCellTextQuick(f.x, f.y, CString());
            break;
        case TypeBitmap:
            I_SetCellBitmap(f.x, f.y, nullptr);
            break;
        case TypeCombo: {
            // Clearing removes the entries as well, so the list is filled again from the script.
            // Values that I_SetValue had added to it are gone afterwards.
            ClearCellText(f.x, f.y);
            SetCurSel(f.x, f.y, -1);
            CStringArray entries;
            CStringHelper::UncoilList(entries, f.list, L",", false);
            for (INT_PTR k = 0; k < entries.GetSize(); ++k)
                AddCellText(f.x, f.y, entries.GetAt(k));
            break;
        }
        default:
            break;
        }
        Redraw();
    }
}

// Loads the form with one query for each pair of database and table. Fields 0 and 2 on CUSTOMER
// and field 1 on ORDERS, all in one database, make two groups with the indices 0, 2 and 1. Changes
// not yet saved are lost, because values and flags are cleared before the queries run.
void CFormularGrid::SetValues()
{
    CWaitCursor wait;
    ResetFields();
    struct Group {
        CString database, table;
        CStringArray names;
        CNoxArray<int> indices;
    };
    CNoxArray<CString> keys;
    std::vector<Group> groups;
    for (int i = 0; i < m_Fields.GetSize(); ++i) {
        FIELDINFO& f = m_Fields[i];
        if (f.bitmap) {
            I_SetCellBitmap(f.x, f.y, nullptr);
            delete f.bitmap;
        }
        f.bitmap = nullptr;
        f.value.Empty();
        f.changed = false;
        if (f.database.IsEmpty() || f.table.IsEmpty() || f.field.IsEmpty())
            continue;
        CString key;
        key.Format(L"%s.%s", (LPCWSTR)f.database, (LPCWSTR)f.table);
        int g = 0;
        // keys and groups grow together, so g is the position in both; reaching the end of keys
        // means that the pair is new.
        while (g < keys.GetSize() && keys[g] != key)
            ++g;
        if (g == keys.GetSize()) {
            keys.Add(key);
            groups.push_back(Group());
            groups.back().database = f.database;
            groups.back().table = f.table;
        }
        groups[g].names.Add(f.field);
        groups[g].indices.Add(i);
    }
    for (Group& group : groups) {
        const CString columns = ColumnList(group.names);
        const CString condition = Condition(m_Filters, group.database, group.table);
        // A refused name or no filter value: this group stays empty.
        if (columns.IsEmpty() || condition.IsEmpty() || !IsIdentifier(group.table))
            continue;
        CDBResultTable table(columns, group.table, condition, CString(), CString(), -1);
        if (!m_fnQuery)
            continue;
        const bool ran = m_fnQuery(this, &table, group.database, m_pQueryUser);
        // No row counts as a failure too. The error is shown and copied to the clipboard, and the
        // break leaves the remaining groups empty, while groups loaded before keep their values.
        if (!ran || !table.GetQueryOK() || table.GetRowCount() < 1) {
            I_ShowMessage(table.GetError(), L"SQL-Fehler", 0x10);
            Redraw();
            CClipboard::CopyToClipboardA(table.GetError());
            break;
        }
        // names and indices were filled in step, so result column k belongs to field indices[k].
        for (int k = 0; k < group.indices.GetSize(); ++k) {
            CString value = table.GetField(k);
            I_SetValue(&m_Fields[group.indices[k]], value);
        }
    }
    Redraw();
}

// Shows a loaded value and keeps it in the field as the base for change tracking. For dates the
// text is rewritten in place, so the caller's string changes as well.
void CFormularGrid::I_SetValue(FIELDINFO* field, CString& value)
{
    // Kind 1 is shown as a date, 3 as a time and 2 as both. The formatted text is also what is
    // kept; otherwise it would differ from the cell's text at the first edit and count as a
    // change.
    if (field->valueKind >= 1 && field->valueKind <= 3) {
        COleDateTime date = CStringHelper::ToDate(value);
        if (date.GetStatus() != COleDateTime::valid)
            value = L"-/-";
        else
            value = CStringHelper::FormDate(date, field->valueKind == 1   ? m_strDateForm
                                                  : field->valueKind == 3 ? m_strTimeForm
                                                                          : m_strDateTimeForm);
    }
    const int x = field->x, y = field->y;
    switch (field->type) {
    case TypeEdit:
    case TypeEditRO:
    case TypeEditNum:
        SetCellTextQ(x, y, value);
        field->value = value;
        break;
    case TypeCombo: {
        CStringArray* entries = GetCellText(x, y);
        int index = -1;
        const int count = entries ? (int)entries->GetSize() : 0;
        for (int k = count - 1; k >= 0 && index < 0; --k)
            if (entries->GetAt(k).CompareNoCase(value) == 0)
                index = k;
        // A value missing from the list is added at the end and selected, so loading does not lose
        // it. The entries are then fetched again, since the index has to come from the longer
        // list.
        if (index < 0) {
            AddCellTextQ(x, y, value);
            entries = GetCellText(x, y);
            index = entries ? (int)entries->GetSize() - 1 : -1;
        }
        entries = GetCellText(x, y);
        SetCurSel(x, y, (entries && index < (int)entries->GetSize()) ? index : -1);
        // Kept, so that a later choice is compared with what was loaded.
        field->value = value;
        break;
    }
    case TypeCheck: {
        // The loaded word is reduced to "1" or "0", so "ja" is kept as "1". When saving through
        // SQL, I_GetCheckString supplies the text to write.
        CString upper = value;
        upper.MakeUpper();
        const bool positive = upper == L"TRUE" || upper == L"YES" || upper == L"Y" || upper == L"JA" ||
                              upper == L"J" || upper == L"1";
        SetCheckboxCheck(x, y, positive);
        // Kept, so that clearing a box loaded set counts as a change.
        field->value = positive ? L"1" : L"0";
        break;
    }
    case TypeBitmap:
        // Relies on SetValues having cleared field->bitmap. If no picture can be loaded the
        // pointer stays null and the cell is left without one.
        field->value = value;
        I_LoadBitmap(field);
        I_SetCellBitmap(x, y, field->bitmap);
        break;
    default:
        break;
    }
}

// Writes the field's value or picture to its cell again. Combos and check boxes are not written,
// and an index out of range still leads to the new arrangement and drawing.
void CFormularGrid::UpdateItem(int index)
{
    if (FIELDINFO* f = GetItem(index)) {
        if (f->type == TypeEdit || f->type == TypeEditRO || f->type == TypeEditNum)
            SetCellTextQuick(f->x, f->y, f->value);
        else if (f->type == TypeBitmap)
            I_SetCellBitmap(f->x, f->y, f->bitmap);
    }
    ArangeContent();
    OnFinishDraw();
}

// ---- changes and saving ------------------------------------------------------

void CFormularGrid::I_ChangeCellContent(int x, int y)
{
    // Goes through all fields on this cell, unlike I_GetField, which stops at the first hit.
    for (int i = m_Fields.GetSize() - 1; i >= 0; --i) {
        FIELDINFO& f = m_Fields[i];
        if (f.x != x || f.y != y)
            continue;
        CString text = GetCellStringQ(x, y);
        const bool checked = GetCheckboxCheck(x, y);
        const int selection = GetCurSel(x, y);
        switch (f.type) {
        case TypeCombo: {
            CStringArray* entries = GetCellText(x, y);
            // For a combo the selected entry counts instead of the cell's text; no selection is
            // treated as an empty value.
            text = (entries && selection >= 0 && selection < (int)entries->GetSize()) ? entries->GetAt(selection)
                                                                                       : CString();
            if (f.value != text) {
                f.value = text;
                f.changed = true;
            }
            break;
        }
        case TypeEdit:
        case TypeEditNum:
            // The comparison is with the last value taken over, not with the one loaded. After
            // "A", "B" and again "A" the flag therefore remains set, unless an instant save has
            // cleared it.
            if (f.value != text) {
                f.value = text;
                f.changed = true;
            }
            break;
        case TypeCheck:
            if (I_CheckPositive(f.value) != checked) {
                f.value = checked ? L"1" : L"0";
                f.changed = true;
            }
            break;
        default:
            break;
        }
        // If the save fails the flag stays, so that the next input in this cell or UpdateChanges()
        // tries again.
        if (m_bInstantSave && f.changed && UpdateChanges(i))
            f.changed = false;
    }
}

// Saves one field by the first way available: its script, then SQL with parameters, then SQL as
// plain text. False also means that the field was unchanged or has no filter. The changed flag is
// not cleared here; that is up to the caller.
bool CFormularGrid::UpdateChanges(int index)
{
    FIELDINFO* f = GetItem(index);
    if (!f || !f->changed)
        return false;
    // The script receives the kept value as it is, for a check box "1" or "0", without the
    // translation used for SQL.
    if (m_fnScript && !f->script.IsEmpty())
        return m_fnScript(this, f->script, f->value, m_pScriptUser);
    FILTER* filter = I_GetFilter(f);
    if (!filter || (!m_fnSQL && !m_fnSQLParams))
        return false;
    const CString value = f->type == TypeCheck ? I_GetCheckString(f, I_CheckPositive(f->value)) : f->value;
    CString statement;
    // Here the values travel in params beside the statement. If both callbacks are set, this one
    // is used and the plain one is not called.
    if (m_fnSQLParams) {
        CStringArray params;
        if (!UpdateStatementParams(f->table, f->field, value, filter->filterField, filter->filterValue, statement,
                                   params))
            return false;
        return m_fnSQLParams(this, statement, params, f->database, m_pSQLParamsUser);
    }
    if (!UpdateStatement(f->table, f->field, value, filter->filterField, filter->filterValue, statement))
        return false;
    return m_fnSQL(this, statement, f->database, m_pSQLUser);
}

// Goes on after a failure, so false can mean that some fields were saved and others not. With
// nothing to save the result is true.
bool CFormularGrid::UpdateChanges()
{
    bool ok = true;
    for (int i = m_Fields.GetSize() - 1; i >= 0; --i) {
        const FIELDINFO& f = m_Fields[i];
        if (!f.changed || !HasData(f.type))
            continue;
        if (!UpdateChanges(i))
            ok = false;
    }
    return ok;
}

// ---- hooks ----------------------------------------------------------------------

void CFormularGrid::GridComboSelChange(int x, int y)
{
    // Combo, check box and edit hooks all lead to the same comparison, which decides whether the
    // input was a change at all.
    I_ChangeCellContent(x, y);
}

void CFormularGrid::GridClickedCheckbox(int x, int y)
{
    I_ChangeCellContent(x, y);
}

void CFormularGrid::GridEditCell(int x, int y)
{
    I_ChangeCellContent(x, y);
}

// For a button the list holds the action's name. The field is not remembered, so GetActionCallItem
// does not learn of it from here.
void CFormularGrid::CellButton(int x, int y)
{
    if (!m_fnAction)
        return;
    if (FIELDINFO* f = I_GetField(x, y, false))
        m_fnAction(this, f->list, m_pActionUser);
}

// A list without a comma is passed on as the action's name, while an empty one or one with commas
// gives the general click: "SAVE" arrives as "SAVE", but "A,B" as L_BUTTON_CLICK. The field is
// remembered before the callback runs, so the callback can ask GetActionCallItem which one was
// hit.
bool CFormularGrid::GridLButtonUp(UINT, CPoint, int x, int y)
{
    m_nActionCallItem = -1;
    if (!m_fnAction)
        return true;
    if (FIELDINFO* f = I_GetField(x, y, true)) {
        if (!f->list.IsEmpty() && f->list.Find(L',') < 0)
            m_fnAction(this, f->list, m_pActionUser);
        else
            m_fnAction(this, L"L_BUTTON_CLICK", m_pActionUser);
    }
    return true;
}

bool CFormularGrid::GridRButtonUp(UINT, CPoint, int x, int y)
{
    // Reset before the test for a callback, so that a click beside the fields does not leave the
    // previous index behind.
    m_nActionCallItem = -1;
    if (!m_fnAction)
        return true;
    if (I_GetField(x, y, true))
        m_fnAction(this, L"R_BUTTON_CLICK", m_pActionUser);
    return true;
}
