/*
 * Fills a tree grid with the entries of the configuration's three lists and lets the user drag an
 * entry's symbol onto the project sheet. The constructor creates the window, InitPane builds the
 * grid and its three group lines, and RefreshHardware hangs the entries below them and then calls
 * RefreshLockMarks. A press in the grid loads the entry's symbol into m_TemplateSymbol and appends
 * a TEMPLATE property; mouse moves turn the press into a drag, and the release inserts the symbol.
 * RefreshLockMarks later finds that property among the placed symbols and locks the matching
 * entries, so the property is the link between sheet and pane.
 */
#include "PaneHardwareLibrary.h"
#include "NoxSettings.h"
#include "PanePropertyView.h"
#include "PaneProjectView.h"
#include "PaneSymbolLibrary.h"
#include "ProjectMainFrame.h"
#include "QorAppSettings.h"
#include "QorGridBits.h"
#include "QorWorkIndicator.h"
#include "XFile.h"

IMPLEMENT_DYNAMIC(CPaneHardwareLibrary, CColorBkDialog)

BEGIN_MESSAGE_MAP(CPaneHardwareLibrary, CColorBkDialog)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_MESSAGE(WM_LISTGRID_LBUTTONDOWN, OnGridLButtonDown)
    ON_MESSAGE(WM_LISTGRID_LBUTTONDBLCLK, OnGridLButtonDblClk)
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

namespace {

const wchar_t* const kGroupTexts[3] = {L"Inputs", L"Outputs", L"Module"};
const wchar_t* const kLocked = L"LOCKED";

// Null when there are no settings; callers must also expect null when no look is registered, and
// InitPane then keeps the system colours.
CNoxSettings* LookOf(CQorAppSettings* settings)
{
    return settings ? (CNoxSettings*)settings->Get(L"NoxSettings").GetLPVOID(L"CNoxSettings") : nullptr;
}

// The tag of a placed template symbol: the Name of its last static property
// described "TEMPLATE"; empty without one.
CString TemplateTag(CSymbolContainer* symbol)
{
    if (!symbol)
        return CString();
    // Searched from the end because OnGridLButtonDown appends its tag last: that tag wins over one
    // the symbol file may already hold.
    for (int p = symbol->m_Properties.GetSize() - 1; p >= 0; --p) {
        const CSymbolContainer::PROPERTY& property = symbol->m_Properties[p];
        if (property.Static && property.Desc == L"TEMPLATE")
            return property.Name;
    }
    return CString();
}

} // namespace

// The configuration pointer leads into the frame's own project, so the frame must outlive the
// pane. Without a frame window neither the dialog nor the grid is created, which is why later
// methods test GetGridWnd first.
CPaneHardwareLibrary::CPaneHardwareLibrary(CQorAppSettings* settings, CProjectMainFrame* frame)
    : CColorBkDialog(IDD, frame), m_pSettings(settings), m_nInitWidth(0), m_nInitHeight(0), m_pFrame(frame),
      m_pConfig(frame ? &frame->m_Project.config : nullptr), m_nDragItem(0), m_nRowHeight(16),
      m_ptDragStart(0, 0), m_hDragCursor(nullptr), m_crLocked(RGB(0, 0, 255))
{
    m_nGroupItem[0] = m_nGroupItem[1] = m_nGroupItem[2] = 0;
    m_hDragCursor = ::LoadCursorW(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDC_DRAG_CURSOR));
    m_strTemplatePath = settings ? settings->Get(L"Path_Templates").GetString() : CString();
    // File names are appended directly to this path, so it has to end in a backslash.
    if (m_strTemplatePath.Right(1) != L"\\")
        m_strTemplatePath += L"\\";
    if (frame && frame->GetSafeHwnd() && Create(IDD, frame)) {
        InitPane();
        ShowWindow(SW_SHOW);
    }
}

CPaneHardwareLibrary::~CPaneHardwareLibrary()
{
    // The settings entry is cleared only while it still points to this pane; a pane registered
    // since then keeps its entry.
    if (m_pSettings &&
        m_pSettings->Get(L"HardwareLibrary").GetLPVOID(L"CPaneHardwareLibrary") == (void*)this) {
        RyVariant none;
        m_pSettings->Set(L"HardwareLibrary", none.Set((void*)nullptr, L"CPaneHardwareLibrary"));
    }
    m_TemplateSymbol.Reset();
    // The drag cursor is the shared one of the resources (the CAN pane
    // shows it as well): it is not destroyed.
    m_hDragCursor = nullptr;
    m_aTemplates.RemoveAll();
}

void CPaneHardwareLibrary::DoDataExchange(CDataExchange* dx)
{
    CColorBkDialog::DoDataExchange(dx);
    // Attaches the host control that InitPane passes to the grid as its parent, so the dialog must
    // exist before InitPane runs.
    DDX_Control(dx, IDC_GRID_HOST, m_GridHost);
}

CString CPaneHardwareLibrary::I_Translate(const CString& text)
{
    return m_pFrame && m_pFrame->m_pHost ? m_pFrame->m_pHost->Translate(text) : text;
}

CFont* CPaneHardwareLibrary::I_FrameFont()
{
    if (m_pFrame && m_pFrame->GetSafeHwnd())
        if (CFont* font = m_pFrame->GetFont())
            return font;
    return GetFont();
}

void CPaneHardwareLibrary::I_ShowInPropertyPane(CSymbolContainer* symbol)
{
    if (!m_pSettings)
        return;
    // The view is looked up on each call instead of being kept, so a missing property view simply
    // means that nothing is shown. A null symbol is passed on, and the press handler uses that to
    // drop the previous preview.
    auto* view = (CPanePropertyView*)m_pSettings->Get(L"PropertyView").GetLPVOID(L"CPanePropertyView");
    if (view)
        view->ShowSymbol(symbol, true);
}

// Runs once, after the dialog is created. The row height must be known before the grid is created,
// and the group lines must exist before TranslateGroups and RefreshHardware, which reach them
// through m_nGroupItem.
void CPaneHardwareLibrary::InitPane()
{
    if (m_pSettings) {
        RyVariant value;
        m_pSettings->Set(L"HardwareLibrary", value.Set((void*)this, L"CPaneHardwareLibrary"));
    }
    CRect rect;
    GetWindowRect(&rect);
    m_nInitWidth = rect.Width();
    m_nInitHeight = rect.Height();
    CNoxSettings* look = LookOf(m_pSettings);
    COLORREF background = ::GetSysColor(COLOR_WINDOW);
    if (look) {
        m_crLocked = look->Col_HighlightTextColor;
        background = look->Col_MainBackground;
        SetDialogBkColor(look->Col_MainBackground);
    }
    {
        CWindowDC screen(nullptr);
        // The font is selected only for measuring; the old one goes back before the DC is released
        // at the end of the block.
        CFont* old = screen.SelectObject(I_FrameFont());
        m_nRowHeight = screen.GetTextExtent(CString(L"Tp")).cy + 2;
        screen.SelectObject(old);
    }
    m_Grid.SetTreeItemHeight(m_nRowHeight);
    CStringArray titles;
    titles.Add(L"Content");
    m_Grid.Create(&m_GridHost, IDC_GRID, titles, false);
    m_Grid.EnableSelection(false);
    if (CWnd* wnd = m_Grid.GetGridWnd())
        wnd->ModifyStyle(WS_BORDER, 0, SWP_FRAMECHANGED);
    // Row 0 is the heading and gets no height, so the loops over the lines start at 1.
    m_Grid.SetCellHeight(0, 0);
    m_Grid.ModifyToStandardTreeGrid();
    m_Grid.SetTreeGridInstantRedraw(false);
    m_Grid.SetTreeLinesAtRoot(false);
    m_Grid.SetTreeLineColor(::GetSysColor(COLOR_WINDOW));
    m_Grid.SetMasterBkColor(::GetSysColor(COLOR_WINDOW));
    for (int g = 0; g < 3; ++g) {
        int line = m_Grid.InsertTreeItem(kGroupTexts[g], (UINT)-1, false);
        // The item ID is kept, not the line: inserting entries shifts the lines of the groups
        // below.
        m_nGroupItem[g] = m_Grid.GetItemID(line);
        m_Grid.ModifyCellStyleEx(0, line, 0, QGSX_BOLD);
        m_Grid.SetCellBkColor(0, line, background);
        m_Grid.ExpandItem(m_nGroupItem[g], true);
    }
    m_Grid.Redraw();
    TranslateGroups();
    RefreshHardware();
}

void CPaneHardwareLibrary::TranslateGroups()
{
    if (!m_Grid.GetGridWnd())
        return;
    for (int g = 0; g < 3; ++g) {
        GRIDTREEITEM item = m_Grid.GetTreeItem(m_nGroupItem[g]);
        if (!item.id)
            continue;
        // Translated from the fixed text, not from the caption shown, so the method can be called
        // again after a change of language.
        item.text = I_Translate(kGroupTexts[g]);
        m_Grid.SetTreeItem(m_nGroupItem[g], item);
    }
    m_Grid.Redraw();
}

// Collects the EXF files of a folder and its sub-folders. Sub-folders are entered during the
// search, while the folder's own files are added after it, so deeper templates come first in
// m_aTemplates. With "ecu.exf" in a sub-folder and "plain.exf" at the top, the order is ecu,
// plain.
void CPaneHardwareLibrary::ScanTemplates(CString folder)
{
    if (folder.Right(1) != L"\\")
        folder += L"\\";
    CFileFind finder;
    BOOL more = finder.FindFile(folder + L"*.*");
    CNoxArray<CString> files;
    while (more) {
        // FindNextFile returns zero already for the last file, which must still be handled; hence
        // the result is stored and tested at the next turn.
        more = finder.FindNextFile();
        if (finder.IsDots())
            continue;
        if (finder.IsDirectory()) {
            ScanTemplates(finder.GetFilePath());
            continue;
        }
        files.Add(finder.GetFileName());
    }
    finder.Close();
    for (int i = 0; i < files.GetSize(); ++i) {
        CString name = files[i];
        // The last dot separates the extension: "a.b.exf" gives the name "a.b" and the extension
        // "EXF" after the upper-casing.
        int dot = name.ReverseFind(L'.');
        CString extension = dot >= 0 ? name.Mid(dot + 1) : CString();
        extension.MakeUpper();
        if (extension != L"EXF")
            continue;
        TemplateInfo info;
        info.strName = dot >= 0 ? name.Left(dot) : name;
        info.strFolder = folder;
        m_aTemplates.Add(info);
    }
}

// Sets m_strTemplateFolder anew on each call. The second candidate is returned without a check, so
// callers must expect a path with no file behind it: RefreshHardware tests it with Exists, the
// press handler by the result of the load.
CString CPaneHardwareLibrary::FindTemplateSymbol(const MODULE& entry)
{
    if (m_aTemplates.GetSize() == 0)
        ScanTemplates(m_strTemplatePath);
    m_strTemplateFolder.Empty();
    const CString hardware = m_pConfig ? m_pConfig->Name : CString();
    // From the end, so that of two templates with the same name the one in the outer folder wins
    // over one in its sub-folder. The comparison respects case. Without a match the folder stays
    // empty and the candidates are bare file names, such as "DigIn.sym", relative to the current
    // directory.
    for (int i = m_aTemplates.GetSize() - 1; i >= 0; --i)
        if (m_aTemplates[i].strName == hardware) {
            m_strTemplateFolder = m_aTemplates[i].strFolder;
            break;
        }
    CString candidate;
    candidate.Format(L"%s%s.sym", m_strTemplateFolder.GetString(), entry.Name.GetString());
    if (CXFile::Exists(candidate))
        return candidate;
    candidate.Format(L"%s%s.sym", m_strTemplateFolder.GetString(), entry.SymbolName.GetString());
    return candidate;
}

void CPaneHardwareLibrary::RefreshHardware()
{
    if (!m_pConfig || !m_Grid.GetGridWnd())
        return;
    // Emptying the list makes the next FindTemplateSymbol scan the disk again, so templates added
    // since the last refresh are found.
    m_aTemplates.RemoveAll();
    CQorWorkIndicator busy(&m_Grid, CQorWorkIndicator::INDICATOR_DOTS12, 40, 40, true);
    m_Grid.LockUpdate(true);
    // Bottom up, because removing a line moves up those below it. Group lines have level 0 and
    // stay, which keeps the IDs in m_nGroupItem valid.
    for (int y = m_Grid.GetRows() - 1; y >= 1; --y)
        if (m_Grid.GetTreeItemLevel(0, y) > 0)
            m_Grid.RemoveLine(y);
    m_Grid.Redraw();
    CArray<MODULE, const MODULE&>* lists[3] = {&m_pConfig->Inputs, &m_pConfig->Outputs, &m_pConfig->Modules};
    const COLORREF grey = ::GetSysColor(COLOR_GRAYTEXT);
    for (int g = 0; g < 3; ++g) {
        CArray<MODULE, const MODULE&>& list = *lists[g];
        // Each new item goes in above its siblings, so inserting from the last entry to the first
        // gives the order of the configuration.
        for (INT_PTR i = list.GetSize() - 1; i >= 0; --i) {
            MODULE& entry = list[i];
            int line = m_Grid.InsertTreeItem(entry.Name, m_nGroupItem[g], true);
            if (line < 0)
                continue;
            UINT id = m_Grid.GetItemID(line);
            if (CXFile::Exists(FindTemplateSymbol(entry))) {
                // The line holds a pointer into the configuration's array. Adding or removing
                // entries there can move or free the records, so RefreshHardware must run after
                // such a change, before the lines are used again.
                m_Grid.SetTreeGridUserData(id, &entry);
            } else {
                // The null record is what excludes a greyed entry from loading, dragging and
                // locking, since these go through GetLineEntry.
                m_Grid.SetTreeGridUserData(id, nullptr);
                m_Grid.SetCellTextColor(0, line, grey);
                m_Grid.ModifyCellStyleEx(0, line, 0, QGSX_ITALIC);
            }
        }
    }
    CFont* font = I_FrameFont();
    // Every line in the project window's font; the grid draws a cell with
    // a font of its own in that font only, so the group captions get its
    // bold cut.
    if (!m_GroupFont.GetSafeHandle() && font) {
        LOGFONTW face = {};
        font->GetLogFont(&face);
        face.lfWeight = FW_BOLD;
        m_GroupFont.CreateFontIndirect(&face);
    }
    for (int y = 1; y < m_Grid.GetRows(); ++y)
        m_Grid.SetCellFont(0, y, m_Grid.GetTreeItemLevel(0, y) > 0 || !m_GroupFont.GetSafeHandle() ? font : &m_GroupFont);
    m_Grid.LockUpdate(false);
    // The lines that the inserts moved down take their places by line
    // order, not by the places they were drawn at before.
    m_Grid.RecalcLayout();
    m_Grid.Redraw();
    // The lines are new and carry no marks yet, so the locks are worked out again last.
    RefreshLockMarks();
}

CPaneHardwareLibrary::MODULE* CPaneHardwareLibrary::GetLineEntry(int line)
{
    if (line < 1 || line >= m_Grid.GetRows())
        return nullptr;
    UINT id = m_Grid.GetItemID(line);
    return id ? (MODULE*)m_Grid.GetTreeGridUserData(id) : nullptr;
}

// Only lines below a group are compared, so an entry named like a group caption is still found.
// Greyed entries count too; of equal names the topmost is returned.
int CPaneHardwareLibrary::FindEntryLine(const CString& name)
{
    for (int y = 1; y < m_Grid.GetRows(); ++y)
        if (m_Grid.GetTreeItemLevel(0, y) > 0 && m_Grid.GetTreeItem(0, y).text == name)
            return y;
    return -1;
}

bool CPaneHardwareLibrary::IsLineLocked(int line)
{
    return line >= 1 && line < m_Grid.GetRows() && m_Grid.GetUserAttrib(0, line, kLocked) == L"TRUE";
}

// Takes an item ID because lines shift. Unlocking also sets the normal text colour, so it must not
// be used on a greyed entry, whose colour would be lost.
void CPaneHardwareLibrary::SetLocked(UINT id, bool locked)
{
    int line = m_Grid.FindTreeLine(id);
    if (line < 1)
        return;
    if (locked) {
        m_Grid.SetUserAttrib(0, line, kLocked, L"TRUE");
        m_Grid.SetCellTextColor(0, line, m_crLocked);
    } else {
        m_Grid.SetUserAttrib(0, line, kLocked, CString());
        m_Grid.SetCellTextColor(0, line, ::GetSysColor(COLOR_WINDOWTEXT));
    }
}

// Rebuilds the marks from nothing: first all are cleared, then each placed tag locks an entry by
// SymbolName, and finally the collected mute names lock entries by Name. Mute lists of entries
// that are themselves only muted are not followed.
void CPaneHardwareLibrary::RefreshLockMarks()
{
    if (!m_Grid.GetGridWnd())
        return;
    m_Grid.LockUpdate(true);
    // Entries without a record are passed over, so they keep their grey text.
    for (int y = m_Grid.GetRows() - 1; y >= 1; --y)
        if (GetLineEntry(y))
            SetLocked(m_Grid.GetItemID(y), false);
    CNoxArray<CString> muted;
    if (m_pFrame) {
        for (int s = m_pFrame->m_SymbolIndex.GetSize() - 1; s >= 0; --s) {
            CString tag = TemplateTag(m_pFrame->m_SymbolIndex[s].symbol);
            if (tag.IsEmpty())
                continue;
            for (int y = m_Grid.GetRows() - 1; y >= 1; --y) {
                MODULE* entry = GetLineEntry(y);
                if (!entry || entry->SymbolName != tag)
                    continue;
                // Splits the list at the semicolons: "A;B" yields "A" with "B" left, then "B" with
                // nothing left. Empty parts, as in "A;;B", are skipped.
                CString rest = entry->MuteModules;
                while (!rest.IsEmpty()) {
                    int cut = rest.Find(L';');
                    CString name = cut < 0 ? rest : rest.Left(cut);
                    rest = cut < 0 ? CString() : rest.Mid(cut + 1);
                    if (name.IsEmpty())
                        continue;
                    bool known = false;
                    for (int m = 0; m < muted.GetSize() && !known; ++m)
                        known = muted[m] == name;
                    if (!known)
                        muted.Add(name);
                }
                SetLocked(m_Grid.GetItemID(y), true);
                // One tag locks one line, the lowest that matches. If Lampe1 and Lampe2 share the
                // SymbolName "DigOut", placing either locks Lampe2.
                break;
            }
        }
    }
    for (int m = 0; m < muted.GetSize(); ++m)
        for (int y = m_Grid.GetRows() - 1; y >= 1; --y) {
            MODULE* entry = GetLineEntry(y);
            if (entry && entry->Name == muted[m]) {
                SetLocked(m_Grid.GetItemID(y), true);
                break;
            }
        }
    m_Grid.LockUpdate(false);
    m_Grid.Update();
}

LRESULT CPaneHardwareLibrary::OnGridLButtonDown(WPARAM, LPARAM record)
{
    const LISTGRID_BUTTONEVENT* event = (const LISTGRID_BUTTONEVENT*)record;
    // Dropped before anything else, so a press on a group or a failed load leaves no earlier
    // symbol that OnMouseMove could start to drag.
    m_TemplateSymbol.Reset();
    MODULE* entry = event && event->y >= 1 && event->x == 0 ? GetLineEntry(event->y) : nullptr;
    if (entry) {
        m_nDragItem = m_Grid.GetItemID(event->y);
        {
            CWaitCursor wait;
            if (m_TemplateSymbol.LoadFromFile(FindTemplateSymbol(*entry))) {
                CSymbolContainer::PROPERTY& tag = m_TemplateSymbol.AddProperty();
                // RefreshLockMarks compares this name with the SymbolName of the entries, so both
                // must stay the same text.
                tag.Name = entry->SymbolName;
                tag.Desc = L"TEMPLATE";
                tag.Type = CSymbolContainer::PROP_BOOL;
                tag.Static = true;
                tag.Value = 1;
                tag.vInit = 1;
                tag.ImageFile = L"1";
                I_ShowInPropertyPane(&m_TemplateSymbol);
            }
        }
        if (m_Grid.GetUserAttrib(0, event->y, kLocked).IsEmpty()) {
            CPoint cursor;
            ::GetCursorPos(&cursor);
            ScreenToClient(&cursor);
            // Kept in the pane's client coordinates, the same as the points OnMouseMove receives.
            m_ptDragStart = cursor;
            m_Flags.Clear(FLAG_PRESSED_LOCKED);
            m_Flags.Set(FLAG_PRESSED);
            // The press happened in the grid's window; the capture brings the following moves and
            // the release to the pane.
            SetCapture();
        } else {
            m_Flags.Set(FLAG_PRESSED_LOCKED);
        }
    }
    // Covers both a line without a record and a symbol file that did not load.
    if (!m_TemplateSymbol.IsLoaded())
        I_ShowInPropertyPane(nullptr);
    return 0;
}

// Relies on the symbol loaded by the press that came before the double click.
LRESULT CPaneHardwareLibrary::OnGridLButtonDblClk(WPARAM, LPARAM)
{
    if (m_TemplateSymbol.IsLoaded() && m_pFrame && m_pFrame->m_pSymbolLibrary)
        m_pFrame->m_pSymbolLibrary->ShowSymbolInfo(&m_TemplateSymbol);
    return 0;
}

void CPaneHardwareLibrary::OnMouseMove(UINT flags, CPoint point)
{
    Default();
    // A drag needs the button held, a loaded symbol, an unlocked entry and more than DRAG_DISTANCE
    // pixels along one axis: a move by (2, 2) starts none, one by (3, 0) does.
    if (!m_Flags.IsSet(FLAG_PRESSED_LOCKED) && !m_Flags.IsSet(FLAG_DRAGGING) && (flags & MK_LBUTTON) &&
        m_TemplateSymbol.IsLoaded() &&
        (abs(point.x - m_ptDragStart.x) > DRAG_DISTANCE || abs(point.y - m_ptDragStart.y) > DRAG_DISTANCE)) {
        m_Flags.Set(FLAG_DRAGGING);
        ::SetCursor(m_hDragCursor);
    }
    // Repeated at each move, because Windows sends no WM_SETCURSOR while the mouse is captured.
    if (m_Flags.IsSet(FLAG_DRAGGING))
        ::SetCursor(m_hDragCursor);
}

void CPaneHardwareLibrary::OnLButtonUp(UINT flags, CPoint point)
{
    CColorBkDialog::OnLButtonUp(flags, point);
    // The capture is released even if no drag began, as after a plain click.
    if (m_Flags.IsSet(FLAG_PRESSED)) {
        ::ReleaseCapture();
        m_Flags.Clear(FLAG_PRESSED);
    }
    if (!m_Flags.IsSet(FLAG_DRAGGING))
        return;
    m_Flags.Clear(FLAG_DRAGGING);
    CPaneProjectView* sheet = m_pFrame ? m_pFrame->m_pProjectView : nullptr;
    if (m_TemplateSymbol.IsLoaded() && sheet) {
        CPoint cursor;
        ::GetCursorPos(&cursor);
        // The canvas test takes screen coordinates, hence the cursor position and not the client
        // point of the message. A drop elsewhere inserts nothing.
        if (sheet->IsPointOnCanvas(cursor.x, cursor.y))
            sheet->InsertSymbol(&m_TemplateSymbol, false, 0, 0);
        RefreshLockMarks();
    }
}

void CPaneHardwareLibrary::OnPaint()
{
    // Constructing the paint DC validates the update region; without it Windows would keep sending
    // WM_PAINT.
    CPaintDC dc(this);
}

void CPaneHardwareLibrary::OnSize(UINT type, int cx, int cy)
{
    CColorBkDialog::OnSize(type, cx, cy);
    // WM_SIZE can arrive while the dialog is being created, before InitPane has made the grid.
    if (m_Grid.GetGridWnd() && m_GridHost.GetSafeHwnd())
        m_Grid.Resize(&m_GridHost, 0);
}
