/*
 * Edits the hardware templates that the main window owns, directly in their shared array.
 * m_nSelTemplate is the index of the template being shown, and the grid and the description write
 * their changes into that record as they happen. Each changed record is flagged for saving, while
 * m_bChanged makes the dialog ask before it closes. Actions that switch or add a template first
 * store the grid, then change the index, then refill the list and the controls. Files are written
 * by OnSave; answering the closing question with no reads changed templates back from their files.
 */
#include "ToolTemplateEditor.h"
#include "DialogSeam.h"
#include "MainWindow.h"
#include "QORStringTable.h"
#include "QorAppSettings.h"
#include "QorGridBits.h"
#include "StringHelper.h"

namespace {

// RGB() leaves the top byte zero, so no colour made with it equals this marker for a colour that
// is not set.
const COLORREF kNoColour = 0xFF000000;

bool FileExists(const CString& path)
{
    // A folder of that name counts as existing too.
    return !path.IsEmpty() && ::GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
}

// A template name becomes a file name in the template folder: nothing that
// would lead out of it or that a file name cannot hold.
bool IsPlainFileName(CString name)
{
    if (name.FindOneOf(L"\\/:*?\"<>|") >= 0)
        return false;
    // The name came by value, so trimming affects only this test: " .. " is refused like "..", and
    // the caller's text keeps its blanks.
    name.Trim();
    return name != L"." && name != L"..";
}

} // namespace

// Every command id from ID_ORDER_TOP to ID_ORDER_BOTTOM reaches OnOrderCommand, so no other
// command may use a number between them.
BEGIN_MESSAGE_MAP(CToolTemplateEditor, CColorBkDialog)
ON_BN_CLICKED(CToolTemplateEditor::IDC_OK, OnOkButton)
ON_BN_CLICKED(CToolTemplateEditor::IDC_SAVE, OnSave)
ON_BN_CLICKED(CToolTemplateEditor::IDC_DERIVE, OnDerive)
ON_BN_CLICKED(CToolTemplateEditor::IDC_NEW, OnNew)
ON_BN_CLICKED(CToolTemplateEditor::IDC_DELETE, OnDelete)
ON_CBN_SELCHANGE(CToolTemplateEditor::IDC_TEMPLATES, OnSelchangeTemplate)
ON_EN_CHANGE(CToolTemplateEditor::IDC_DESCRIPTION, OnDescriptionChange)
ON_WM_PAINT()
ON_MESSAGE(WM_LISTGRID_CONTROLCELL, OnGridControlCell)
ON_MESSAGE(WM_LISTGRID_LBUTTONDOWN, OnGridLButtonDown)
ON_MESSAGE(WM_LISTGRID_LBUTTONDBLCLK, OnGridDblClk)
ON_MESSAGE(WM_LISTGRID_RBUTTONUP, OnGridRButtonUp)
ON_MESSAGE(WM_LISTGRID_BUTTONCLICK, OnGridButtonClick)
ON_MESSAGE(WM_LISTGRID_OWNERDRAWCELL, OnGridOwnerDraw)
ON_COMMAND_RANGE(CToolTemplateEditor::ID_ORDER_TOP, CToolTemplateEditor::ID_ORDER_BOTTOM, OnOrderCommand)
END_MESSAGE_MAP()

CToolTemplateEditor::CToolTemplateEditor(CWnd* parent)
    : CColorBkDialog(IDD, nullptr), m_bChanged(false), m_bSuppressSelChange(false), m_nSelTemplate(-1),
      m_pTemplates(nullptr), m_pAppSettings(nullptr), m_nSelPortLine(-1), m_nMenuPortIndex(-1),
      m_crLineBk(RGB(255, 255, 255)), m_bShowing(false), m_pMain(nullptr)
{
    // The editor stands on its own: the parent is not its owner window.
    // It works on the main window's templates and settings.
    m_pMain = IMainWindow::Get();
    // Without a main window both pointers stay null; the methods test m_pTemplates before they use
    // it.
    if (m_pMain) {
        m_pTemplates = m_pMain->GetHardwareTemplates();
        m_pAppSettings = m_pMain->GetAppSettings();
    }
    m_PortBitmap.LoadBitmap(IDB_PORT);
}

CToolTemplateEditor::~CToolTemplateEditor()
{
    if (m_PortBitmap.GetSafeHandle())
        m_PortBitmap.DeleteObject();
}

void CToolTemplateEditor::DoDataExchange(CDataExchange* dx)
{
    CColorBkDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_TEMPLATES, m_TemplateList);
    DDX_Control(dx, IDC_DERIVE, m_Derive);
    DDX_Control(dx, IDC_NEW, m_New);
    DDX_Control(dx, IDC_DELETE, m_Delete);
    DDX_Control(dx, IDC_PROPERTY_PLACE, m_PropertyPlace);
    DDX_Control(dx, IDC_DESCRIPTION, m_Description);
    DDX_Control(dx, IDC_COMPONENTS_PLACE, m_ComponentsPlace);
    DDX_Control(dx, IDC_EXCLUSIONS_PLACE, m_ExclusionsPlace);
    DDX_Control(dx, IDC_BAND, m_Band);
    DDX_Control(dx, IDC_SAVE, m_Save);
    DDX_Control(dx, IDC_OK, m_OK);
}

CString CToolTemplateEditor::I_Translate(const CString& text)
{
    if (!m_pMain)
        return text;
    CString translated = m_pMain->Translate(text);
    // An empty translation falls back to the source text, so a label or message never turns blank
    // for want of one.
    return translated.IsEmpty() ? text : translated;
}

CHardwareConfig* CToolTemplateEditor::GetSelectedTemplate()
{
    // An index of -1 means that nothing is selected. The pointer leads into the array: fetch it
    // again after Add or RemoveAt, which can move the records.
    if (!m_pTemplates || m_nSelTemplate < 0 || m_nSelTemplate >= m_pTemplates->GetSize())
        return nullptr;
    return &m_pTemplates->GetAt(m_nSelTemplate);
}

void CToolTemplateEditor::I_MarkChanged(CHardwareConfig* t)
{
    // The record's flag tells OnSave what to write; m_bChanged tells AskSaveChanges that there is
    // something to ask about.
    if (t)
        t->modified = true;
    m_bChanged = true;
}

BOOL CToolTemplateEditor::OnInitDialog()
{
    CColorBkDialog::OnInitDialog();
    if (m_pMain)
        m_pMain->TranslateWindow(this);
    SetDialogBkColor(m_Look.Col_MainBackground);
    m_Band.SetColor(m_Look.Col_ClientBackground);
    for (CXButton* button : {&m_Derive, &m_New, &m_Delete})
        button->SetBkColor(m_Look.Col_MainBackground);
    // "Speichern" and "OK" stand on the band.
    for (CXButton* button : {&m_Save, &m_OK})
        button->SetBkColor(m_Look.Col_ClientBackground);
    m_Description.SetPrompt(I_Translate(L"Beschreibung"));

    // The grids must exist before ShowCurrentTemplate, which fills them. With no template selected
    // it leaves the fields empty.
    FillTemplateList();
    CreatePropertyGrid();
    CreatePortGrids();
    ShowCurrentTemplate();
    return TRUE;
}

void CToolTemplateEditor::FillTemplateList()
{
    // While this is set, OnSelchangeTemplate ignores selection messages, so refilling the list
    // does not store or switch templates.
    m_bSuppressSelChange = true;
    m_TemplateList.ResetContent();
    // Names are added in array order, and OnSelchangeTemplate uses the list position as the array
    // index. The list must therefore not sort its entries.
    if (m_pTemplates)
        for (INT_PTR i = 0; i < m_pTemplates->GetSize(); ++i)
            m_TemplateList.AddString(m_pTemplates->GetAt(i).name);
    m_TemplateList.SetCurSel(m_nSelTemplate);
    m_bSuppressSelChange = false;
}

void CToolTemplateEditor::CreatePropertyGrid()
{
    CStringArray titles;
    titles.Add(I_Translate(L"Eigenschaften"));
    titles.Add(I_Translate(L"Wert"));
    // If the grid cannot be created, the dialog goes on without it; the code that fills or reads
    // it checks for its window first.
    if (!m_PropertyGrid.Create(&m_PropertyPlace, IDC_PROPERTY_GRID, titles, false))
        return;
    // The rows are addressed by the fixed LINE_ numbers, which sorting would break.
    m_PropertyGrid.SetAutoSortRows(false);
    m_PropertyGrid.SetColorSheme(&m_Look);
    if (m_Look.Col_GridSelColor != kNoColour)
        m_PropertyGrid.SetSelectionColor(true, m_Look.Col_GridSelColor);
    if (m_Look.Col_GridSelTextColor != kNoColour)
        m_PropertyGrid.SetSelectionTextColor(true, m_Look.Col_GridSelTextColor);
    m_PropertyGrid.SetCellWidth(0, 100);
    m_PropertyGrid.Resize(&m_PropertyPlace, 1);
    const wchar_t* const labels[] = {L"Name:", L"Hardware-ID:", L"Version:", L"Kann Daten loggen", L"Bilddatei",
                                     L"Datenblatt-URL"};
    // The labels must stand in the order of the LINE_ constants, since the returned row number
    // alone decides what kind of cell the row gets.
    for (int i = 0; i < 6; ++i) {
        const int line = m_PropertyGrid.InsertDataLine(-1);
        m_PropertyGrid.SetCellTextQ(0, line, I_Translate(labels[i]));
        switch (line) {
        case LINE_DATALOG:
            m_PropertyGrid.ModifyCellStyle(1, line, 0, QGS_CHECKBOX);
            // Height 0 keeps the row out of sight, but it stays in the grid: its value is still
            // filled in and copied back.
            m_PropertyGrid.SetCellHeight(line, 0);
            break;
        case LINE_IMAGE:
            m_PropertyGrid.SetCellHeight(line, 0);
            break;
        default:
            m_PropertyGrid.MakeEditCell(1, line, true);
            break;
        }
    }
    m_PropertyGrid.Redraw();
}

void CToolTemplateEditor::ShowCurrentTemplate()
{
    // Tells OnDescriptionChange that the text is being set by the program. Otherwise a stored
    // "A[br]B", shown with a real line break, would differ from the record and mark it as changed.
    m_bShowing = true;
    CHardwareConfig* t = GetSelectedTemplate();
    // Cleared first, so that no value of the previous template remains when none is selected.
    if (m_PropertyGrid.GetSafeHwnd()) {
        for (int line : {LINE_NAME, LINE_ID, LINE_VERSION, LINE_IMAGE, LINE_URL})
            m_PropertyGrid.SetCellTextQ(1, line, L"");
        m_PropertyGrid.SetCheckboxCheck(1, LINE_DATALOG, false);
    }
    if (!t) {
        ShowTemplatePorts(nullptr);
        m_Description.SetText(L"");
    } else {
        // Follows the template shown and keeps its last value when none is selected.
        m_strTemplateFolder = CStringHelper::GetFilePath(t->filePath);
        if (m_PropertyGrid.GetSafeHwnd()) {
            m_PropertyGrid.SetCellTextQ(1, LINE_NAME, t->name);
            m_PropertyGrid.SetCellTextQ(1, LINE_ID, L"0x" + CStringHelper::ToHex((ULONGLONG)t->id, 4, false));
            m_PropertyGrid.SetCellTextQ(1, LINE_VERSION, t->version);
            m_PropertyGrid.SetCheckboxCheck(1, LINE_DATALOG, t->dataLog);
            m_PropertyGrid.SetCellTextQ(1, LINE_IMAGE, t->imageFile);
            m_PropertyGrid.SetCellTextQ(1, LINE_URL, t->url);
        }
        ShowTemplatePorts(t);
        CString text = t->description;
        text.Replace(L"[br]", L"\r\n");
        m_Description.SetText(text);
        if (m_Description.GetSafeHwnd())
            m_Description.Spellcheck();
    }
    if (m_PropertyGrid.GetSafeHwnd())
        m_PropertyGrid.Redraw();
    m_bShowing = false;
}

// Copies the grid into the record and tells whether a value differed. An empty name is not taken
// over, so the old one stays, but the other fields are still copied. The result is also false
// without a record or a grid window.
bool CToolTemplateEditor::I_CopyProperties(CHardwareConfig* t, bool reportEmptyName)
{
    if (!t || !m_PropertyGrid.GetSafeHwnd())
        return false;
    bool changed = false;
    const CString name = m_PropertyGrid.GetCellString(1, LINE_NAME);
    if (name.IsEmpty()) {
        if (reportEmptyName)
            CDialogSeam::MsgBox(this, I_Translate(L"Der Name darf nicht leer sein."), L"", MB_ICONINFORMATION);
    } else if (name != t->name) {
        t->name = name;
        changed = true;
    }
    CString idText = m_PropertyGrid.GetCellString(1, LINE_ID);
    // A typed "0X1F" becomes "0x1f" before it is read as a number. The mask then keeps the low 16
    // bits, so 65537 would be stored as 1.
    idText.MakeLower();
    const WORD id = (WORD)(CStringHelper::ToInt(idText) & 0xFFFF);
    const CString version = m_PropertyGrid.GetCellString(1, LINE_VERSION);
    const bool dataLog = m_PropertyGrid.GetCheckboxCheck(1, LINE_DATALOG);
    const CString image = m_PropertyGrid.GetCellString(1, LINE_IMAGE);
    const CString url = m_PropertyGrid.GetCellString(1, LINE_URL);
    // Starts from the result for the name, so a new name alone is enough.
    changed = changed || id != t->id || version != t->version || dataLog != t->dataLog || image != t->imageFile ||
              url != t->url;
    t->id = id;
    t->version = version;
    t->dataLog = dataLog;
    t->imageFile = image;
    t->url = url;
    return changed;
}

void CToolTemplateEditor::StoreProperties()
{
    // Goes by m_nSelTemplate, so call this before the index changes, or the old template's values
    // land in another record. The description needs no storing here, as OnDescriptionChange has
    // already written it.
    CHardwareConfig* t = GetSelectedTemplate();
    if (t && I_CopyProperties(t, true))
        I_MarkChanged(t);
}

LRESULT CToolTemplateEditor::OnGridControlCell(WPARAM, LPARAM lParam)
{
    const LISTGRID_CONTROLCELL* ev = reinterpret_cast<const LISTGRID_CONTROLCELL*>(lParam);
    if (!ev || ev->grid != &m_PropertyGrid)
        return 0;
    // Every change reaches the template at once; a changed value also
    // brings the closing question.
    CHardwareConfig* t = GetSelectedTemplate();
    // An empty name is passed over silently here, because a message box would interrupt the user
    // in the middle of editing the cell.
    if (t && I_CopyProperties(t, false))
        I_MarkChanged(t);
    return 0;
}

void CToolTemplateEditor::OnDescriptionChange()
{
    if (m_bShowing || !m_Description.GetSafeHwnd())
        return;
    CHardwareConfig* t = GetSelectedTemplate();
    if (!t)
        return;
    const CString text = m_Description.GetText();
    if (text == t->description)
        return;
    // From the first edit on, the record holds real line breaks where it had "[br]" marks.
    t->description = text;
    I_MarkChanged(t);
}

void CToolTemplateEditor::OnSelchangeTemplate()
{
    if (m_bSuppressSelChange)
        return;
    const int index = m_TemplateList.GetCurSel();
    // Choosing the same entry again must not refill the controls.
    if (index == m_nSelTemplate)
        return;
    StoreProperties();
    m_nSelTemplate = index;
    ShowCurrentTemplate();
}

void CToolTemplateEditor::OnSave()
{
    if (!m_pTemplates)
        return;
    // Stops at the first failure. Templates written before it have lost their flag; the failed one
    // and those after it keep theirs, and m_bChanged stays set, so a second attempt continues with
    // the rest.
    for (INT_PTR i = 0; i < m_pTemplates->GetSize(); ++i) {
        CHardwareConfig& t = m_pTemplates->GetAt(i);
        if (!t.modified)
            continue;
        if (!t.Save()) {
            CDialogSeam::MsgBox(this, I_Translate(L"Das Speichern eines Templates ist fehlgeschlagen."), L"",
                                MB_ICONEXCLAMATION);
            return;
        }
        t.modified = false;
    }
    // Everything is written: closing has nothing left to ask.
    m_bChanged = false;
}

void CToolTemplateEditor::OnNew()
{
    if (!m_pTemplates)
        return;
    StoreProperties();
    CString folder = m_pAppSettings ? m_pAppSettings->Get(L"Path_Templates").GetString() : CString();
    // The folder is joined to the proposed name as plain text: "C:\T" must become "C:\T\" to give
    // "C:\T\NewTemplate".
    if (!folder.IsEmpty() && folder.Right(1) != L"\\" && folder.Right(1) != L"/")
        folder += L"\\";
    const CString chosen = CDialogSeam::GetLoadSaveFile(false, L"exf", folder + L"NewTemplate", L"*.exf|*.exf||",
                                                        OFN_OVERWRITEPROMPT | OFN_NOCHANGEDIR | OFN_NONETWORKBUTTON,
                                                        this);
    if (chosen.IsEmpty())
        return;
    const CString title = CStringHelper::GetFileTitle(chosen);
    // Put together again so that the path ends in ".exf" whatever ending the user typed.
    const CString path = CStringHelper::GetFilePath(chosen) + title + L".exf";
    // An existing file is refused even if the user agreed to overwrite it in the file dialog.
    if (FileExists(path)) {
        CDialogSeam::MsgBox(
            this, I_Translate(L"Die angegebene Datei existiert bereits. Bitte wählen Sie einen neuen Dateinamen."), L"",
            MB_ICONEXCLAMATION);
        return;
    }
    CHardwareConfig t;
    t.name = title;
    t.SetFilePath(path);
    // The template exists only in memory for now; OnSave writes its file.
    m_pTemplates->Add(t);
    m_nSelTemplate = (int)m_pTemplates->GetSize() - 1;
    // Marks the record inside the array, not the local t, so the index has to be set first.
    I_MarkChanged(GetSelectedTemplate());
    FillTemplateList();
    ShowCurrentTemplate();
}

void CToolTemplateEditor::OnDerive()
{
    if (!m_pTemplates)
        return;
    // The selected template may be the source, so its grid values must be in the record before it
    // is copied.
    StoreProperties();
    const CString title = I_Translate(L"HW Vererben");
    CQORStringTable table;
    table.AddCol(L"Name");
    // One row for each template in array order, which lets the picked row serve as the array index
    // below.
    for (INT_PTR i = 0; i < m_pTemplates->GetSize(); ++i)
        table.SetValue(0, table.InsertRow(), m_pTemplates->GetAt(i).name);
    const int source = CDialogSeam::AskPickList(this, title, I_Translate(L"Ableiten von:"), &table);
    // A cancelled pick arrives as a negative number.
    if (source < 0 || source >= m_pTemplates->GetSize())
        return;
    // This preset contains "<" and ">", which IsPlainFileName refuses, so the user has to enter a
    // name of their own.
    CString name = L"<new_template>";
    if (!CDialogSeam::AskTextLine(this, title, I_Translate(L"Name"), name))
        return;
    if (name.IsEmpty()) {
        CDialogSeam::MsgBox(this, I_Translate(L"Der Name darf nicht leer sein."), L"", MB_ICONEXCLAMATION);
        return;
    }
    if (!IsPlainFileName(name)) {
        CDialogSeam::MsgBox(this, I_Translate(L"Der Name darf keines der Zeichen \\ / : * ? \" < > | enthalten."), L"",
                            MB_ICONEXCLAMATION);
        return;
    }
    // The new file goes beside its source: deriving "Pumpe" from "C:\T\Basis.exf" gives
    // "C:\T\Pumpe.exf".
    const CString path = CStringHelper::GetFilePath(m_pTemplates->GetAt(source).filePath) + name + L".exf";
    if (FileExists(path)) {
        CDialogSeam::MsgBox(
            this, I_Translate(L"Die angegebene Datei existiert bereits. Bitte wählen Sie einen neuen Dateinamen."), L"",
            MB_ICONEXCLAMATION);
        return;
    }
    // Only the name and the file path are set anew; the source record and its file stay as they
    // are.
    CHardwareConfig copy = m_pTemplates->GetAt(source);
    copy.name = CStringHelper::GetFileTitle(path);
    copy.SetFilePath(path);
    m_pTemplates->Add(copy);
    m_nSelTemplate = (int)m_pTemplates->GetSize() - 1;
    I_MarkChanged(GetSelectedTemplate());
    FillTemplateList();
    ShowCurrentTemplate();
}

void CToolTemplateEditor::OnDelete()
{
    CHardwareConfig* t = GetSelectedTemplate();
    if (!t)
        return;
    CString question;
    question.Format(I_Translate(L"Wollen Sie wirklich die ausgewählte Hardware (%s) löschen?"), (LPCWSTR)t->name);
    // Cancel counts as no.
    if (CDialogSeam::AskYesNoCancel(this, question, L"", false) != IDYES)
        return;
    // Whatever file the template has - read at the start or written in
    // this run - is kept aside as "_del", replacing an older one.
    if (FileExists(t->filePath)) {
        // "Pumpe.exf" becomes "Pumpe.exf_del". MoveFileW fails when the target exists, so an older
        // one is deleted first; that call's result does not matter, as there may be none.
        const CString kept = t->filePath + L"_del";
        ::DeleteFileW(kept);
        if (!::MoveFileW(t->filePath, kept)) {
            CDialogSeam::MsgBox(this, L"File Access Error", L"", MB_ICONEXCLAMATION);
            // Leaves before RemoveAt, so a file that cannot be moved keeps its template in the
            // list.
            return;
        }
    }
    m_pTemplates->RemoveAt(m_nSelTemplate);
    // The old index would now point at the following template or past the end. From RemoveAt on, t
    // must not be used either.
    m_nSelTemplate = -1;
    FillTemplateList();
    ShowTemplatePorts(nullptr);
}

void CToolTemplateEditor::OnOkButton()
{
    // Comes before the question, so that values still waiting in the grid count as changes.
    StoreProperties();
    if (AskSaveChanges())
        EndDialog(IDOK);
}

// Returns false only when the user cancels, which keeps the dialog open. Yes saves. No has to undo
// the edits actively, because they were made in the main window's own records, which outlive this
// dialog.
bool CToolTemplateEditor::AskSaveChanges()
{
    if (!m_bChanged)
        return true;
    const UINT answer = CDialogSeam::AskYesNoCancel(
        this, I_Translate(L"Sie haben Änderungen vorgenommen. Wollen Sie diese speichern?"), L"", false);
    if (answer == IDCANCEL)
        return false;
    if (answer == IDYES) {
        OnSave();
    } else if (m_pTemplates) {
        bool failed = false;
        for (INT_PTR i = 0; i < m_pTemplates->GetSize(); ++i) {
            CHardwareConfig& t = m_pTemplates->GetAt(i);
            if (!t.modified)
                continue;
            // Read into a fresh record, so that a failed read keeps the
            // template as it is in memory.
            CHardwareConfig fresh;
            // The assignment below replaces the whole record, so this setting, which should
            // survive it, is carried over first.
            fresh.warn = t.warn;
            if (fresh.Load(t.filePath))
                t = fresh;
            else
                failed = true;
        }
        // One message after the loop, however many templates could not be read.
        if (failed)
            CDialogSeam::MsgBox(this, I_Translate(L"Das Zurücksetzen eines Templates ist fehlgeschlagen."), L"",
                                MB_ICONEXCLAMATION);
    }
    m_bChanged = false;
    return true;
}

void CToolTemplateEditor::OnPaint()
{
    // Constructing it validates the window's update region even though nothing is drawn with it;
    // without it Windows would keep sending WM_PAINT.
    CPaintDC dc(this);
    // Redrawn at once and after the dialog's own painting, so that the band they stand on does not
    // cover them.
    for (CXButton* button : {&m_Save, &m_OK})
        if (button->GetSafeHwnd())
            button->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}
