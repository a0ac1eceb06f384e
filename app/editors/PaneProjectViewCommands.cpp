// The context menus of the logic sheet and their commands: wires, ports,
// symbols, page references and the empty page; the import and export of
// single symbols (*.sym) and the placement of a symbol dropped on the sheet.
#include "PaneProjectView.h"
#include "DialogSeam.h"
#include "MainWindow.h"
#include "PaneOutputView.h"
#include "ProjectMainFrame.h"
#include "QorAppSettings.h"
#include "VectorGraphItem.h"
#include <algorithm>

// ---- menus ----------------------------------------------------------------------------

CMenu* CPaneProjectView::I_FindPopup(CMenu& menu, const wchar_t* name)
{
    // The name is compared with the text as loaded from the resource, so the lookup has to come
    // before I_TrackPopup hands the popup to TranslateMenu. The result belongs to the given menu
    // and is usable only while that menu lives; null when no item has the name.
    for (int i = 0; i < (int)menu.GetMenuItemCount(); ++i) {
        CString text;
        menu.GetMenuString(i, text, MF_BYPOSITION);
        if (text == name)
            return menu.GetSubMenu(i);
    }
    return nullptr;
}

void CPaneProjectView::I_TrackPopup(CMenu* popup)
{
    // Null arrives here when I_FindPopup found no popup of that name; then no menu opens.
    if (!popup)
        return;
    if (m_pMainWindow)
        m_pMainWindow->TranslateMenu(popup);
    CPoint cursor;
    ::GetCursorPos(&cursor);
    // The popup does not return the choice. It arrives later as WM_COMMAND in OnCommand, which is
    // why the clicked item is kept in members such as m_nContextItem and m_pContextPort.
    popup->TrackPopupMenu(TPM_RIGHTBUTTON, cursor.x, cursor.y, this);
}

// Picks the menu by what lies under the point, in the order symbol, port, wire, empty page; the
// first hit wins. The hit is stored for the command that follows.
void CPaneProjectView::OnRButtonDown(UINT flags, CPoint point)
{
    (void)flags;
    Default();
    if (!m_pModel || !m_rcArea.PtInRect(point))
        return;
    CPoint canvas = I_CanvasPoint(point);
    // Counted before the hit test, so the number describes the selection as it stood before this
    // click.
    int selected = GetSelectedSymbols(nullptr);
    int hit = SelectSymbolAt(canvas);
    if (selected > 1)
        DeselectAll();
    CMenu menu;
    if (!menu.LoadMenu(IDR_CONTEXT_MENUS))
        return;
    if (hit >= 0) {
        // The same member holds a symbol index here and a wire index in the wire branch below.
        // Which list it refers to follows from the menu that was opened.
        m_nContextItem = hit;
        // Drawn before the popup opens, because TrackPopupMenu does not return until the menu is
        // closed.
        Redraw(false);
        I_TrackPopup(I_FindPopup(menu, IsPageReference(hit) ? L"PageReference" : L"Symbol"));
        return;
    }
    ClearPropertyView();
    DeselectAll();
    PORTRECTINFO* port = HitTestPort(canvas);
    int w = HitTestWire(canvas.x, canvas.y);
    if (port) {
        m_pContextPort = port;
        CMenu* popup = I_FindPopup(menu, L"Port");
        // The extra item is appended only for a port with wires, and before I_TrackPopup so that
        // it goes through the translation with the others.
        if (popup && GetPortWires(port).GetSize() > 0)
            popup->AppendMenu(MF_STRING, ID_REMOVE_PORT_WIRES, L"Verbindung(en) entfernen");
        I_TrackPopup(popup);
    } else if (w >= 0) {
        DeselectWires();
        m_pModel->m_Project.wires[w].Selected = 1;
        Redraw(false);
        m_nContextItem = w;
        I_TrackPopup(I_FindPopup(menu, L"Wire"));
    } else {
        ShowWorkspaceMenu(canvas);
    }
}

void CPaneProjectView::FillPageMenu(CMenu& submenu)
{
    // The limit keeps the command ids apart: 99 pages take 19800 to 19898, while 19900 is already
    // ID_REMOVE_PORT_WIRES. Raising MAX_PAGE_MENU needs a larger id range as well.
    int count = std::min<int>(GetPageCount(), MAX_PAGE_MENU);
    for (int page = 0; page < count; ++page)
        submenu.AppendMenu(MF_STRING, ID_PAGEREF_FIRST + page, GetPageName(page));
}

void CPaneProjectView::ShowWorkspaceMenu(CPoint canvasPoint)
{
    // Kept for commands that run after the menu has closed; ImportSymbol places its symbol here.
    m_ptContext = canvasPoint;
    CMenu menu;
    if (!menu.LoadMenu(IDR_CONTEXT_MENUS))
        return;
    CMenu* popup = I_FindPopup(menu, L"Workspace");
    if (!popup)
        return;
    CMenu pages;
    pages.CreatePopupMenu();
    FillPageMenu(pages);
    popup->AppendMenu(MF_SEPARATOR, 0, (LPCWSTR)nullptr);
    // Detach passes the handle to the popup, which destroys its submenus together with itself.
    // Without it the local CMenu would destroy the same handle a second time.
    popup->AppendMenu(MF_POPUP, (UINT_PTR)pages.Detach(), L"Seitenverweis einfügen");
    I_TrackPopup(popup);
}

BOOL CPaneProjectView::OnCommand(WPARAM wParam, LPARAM lParam)
{
    UINT id = LOWORD(wParam);
    // A menu or accelerator command has lParam 0; a control notification carries the control's
    // window handle and goes on to the base class.
    if (lParam == 0) {
        switch (id) {
        case ID_RENAME_PAGE: RenamePage(); return TRUE;
        case ID_DELETE_PAGE: DeletePage(); return TRUE;
        case ID_REMOVE_WIRE: RemoveWire(); return TRUE;
        case ID_NEGATE_PORT: NegatePort(); return TRUE;
        case ID_REMOVE_PORT_WIRES: RemovePortConnections(); return TRUE;
        case ID_REMOVE_SYMBOL: RemoveSymbol(); return TRUE;
        case ID_RENAME_SYMBOL: RenameSymbol(); return TRUE;
        case ID_SYMBOL_INFO: OnSymbolInfo(); return TRUE;
        case ID_IMPORT_SYMBOL: ImportSymbol(); return TRUE;
        case ID_EXPORT_SYMBOL: ExportSymbol(); return TRUE;
        case ID_FIND_PARTNER: FindPartner(); return TRUE;
        case ID_REFERENCE_ANALOG: SetReferenceAnalog(); return TRUE;
        case ID_REFERENCE_DIGITAL: SetReferenceDigital(); return TRUE;
        default: break;
        }
        if (id >= ID_PAGEREF_FIRST && id <= ID_PAGEREF_LAST) {
            // Reverses the numbering of FillPageMenu: id 19803 is page index 3, the fourth page.
            InsertPageReference((int)(id - ID_PAGEREF_FIRST));
            return TRUE;
        }
    }
    return CColorBkDialog::OnCommand(wParam, lParam);
}

// ---- the commands -------------------------------------------------------------------

void CPaneProjectView::RemoveWire()
{
    if (!m_pModel || m_nContextItem < 0 || m_nContextItem >= m_pModel->m_Project.wires.GetSize())
        return;
    // The snapshot precedes the change so that Undo can return to the state with the wire.
    m_pModel->TakeSnapshot();
    m_pModel->m_Project.wires.RemoveAt(m_nContextItem);
    DeselectWires();
    // Removing an entry moves the later wires down by one, so a remembered wire index could now
    // name a different wire.
    m_nSelectedWire = -1;
    Redraw(false);
    m_nContextItem = -1;
}

// Toggles the port that was clicked and then writes the new state to the project's port flags,
// found by the symbol's local id and the port's direction and name.
void CPaneProjectView::NegatePort()
{
    if (!m_pModel || !m_pContextPort)
        return;
    m_pModel->TakeSnapshot();
    PORTRECTINFO& port = *m_pContextPort;
    port.Negated = !port.Negated;
    CProjectSections& project = m_pModel->m_Project;
    for (INT_PTR i = 0; i < project.localIds.GetSize(); ++i) {
        // localIds and portFlags run in parallel. An entry with the right id but no flags is
        // passed over and the search goes on.
        if (project.localIds[i] != port.LocalID || !project.portFlags[i])
            continue;
        CProjectFile::PORTNEGATIONS& flags = *project.portFlags[i];
        // Searched from the end; with duplicate entries only the last one is updated.
        for (INT_PTR k = flags.GetSize() - 1; k >= 0; --k)
            if (flags[k] && flags[k]->IsInput == port.IsInput && flags[k]->Name == port.Name) {
                flags[k]->Negated = port.Negated;
                break;
            }
        break;
    }
    Redraw(false);
}

void CPaneProjectView::RemovePortConnections()
{
    if (!m_pModel || !m_pContextPort)
        return;
    m_pModel->TakeSnapshot();
    CNoxArray<WIREDATA*> found = GetPortWires(m_pContextPort);
    CProjectFile::WIRELIST& wires = m_pModel->m_Project.wires;
    // The found wires are recognised by their address in the list. Going from the end, a removal
    // shifts only wires already tested, so the addresses still to be compared keep their wires. A
    // forward loop would break this.
    for (INT_PTR i = wires.GetSize() - 1; i >= 0; --i)
        for (int k = 0; k < found.GetSize(); ++k)
            if (found[k] == &wires[i]) {
                wires.RemoveAt(i);
                break;
            }
    m_nSelectedWire = -1;
    Redraw(false);
}

void CPaneProjectView::RemoveSymbol()
{
    if (!m_pModel || m_nContextItem < 0 || m_nContextItem >= m_pModel->m_Project.symbols.GetSize())
        return;
    m_pModel->TakeSnapshot();
    // Done before the deletion, since the view keeps port pointers between messages,
    // m_pContextPort among them.
    I_ForgetPorts();
    m_pModel->DeleteSymbol(m_nContextItem, true);
    m_nContextItem = m_nClickedSymbol = -1;
    // Wires were routed around the removed symbol. Their routes on this page are dropped first,
    // then the redraw with true routes them again.
    ResetPageWireRoutes(m_nCurrentPage);
    Redraw(true);
}

// An ordinary symbol takes any name entered. A page reference needs a name no placed symbol has,
// and its partner is renamed with it so that both ends keep the same name.
void CPaneProjectView::RenameSymbol()
{
    if (!m_pModel || m_nContextItem < 0 || m_nContextItem >= m_pModel->m_Project.symbols.GetSize() ||
        !m_pModel->m_Project.symbols[m_nContextItem])
        return;
    CProjectSections& project = m_pModel->m_Project;
    CSymbolContainer* symbol = project.symbols[m_nContextItem];
    CString name = symbol->GetName();
    // Cancelling leaves before the snapshot, so no undo step is created.
    if (!CDialogSeam::AskTextLine(this, I_Translate(L"Symbol Umbenennen"), CString(), name))
        return;
    m_pModel->TakeSnapshot();
    // Read from the list again by index, as the earlier pointer dates from before the dialog and
    // the snapshot.
    symbol = project.symbols[m_nContextItem];
    if (!IsPageReference(m_nContextItem)) {
        symbol->SetName(name);
    } else {
        bool used = false;
        for (INT_PTR i = 0; i < project.symbols.GetSize() && !used; ++i)
            used = project.symbols[i] && project.symbols[i]->GetName() == name;
        if (used) {
            CDialogSeam::MsgBox(this,
                                I_Translate(L"Ein Seitenverweis benötigt einen eindeutigen Namen. Der gewählte Name "
                                            L"ist bereits in Verwendung."),
                                CString(), MB_OK | MB_ICONWARNING);
        } else {
            symbol->SetName(name);
            PAGEREFPAIR pair = GetPageRefPair(m_nContextItem);
            if (pair.Valid) {
                int partner = pair.OutIndex == m_nContextItem ? pair.InIndex : pair.OutIndex;
                project.symbols[partner]->SetName(name);
            }
        }
    }
    Redraw(false);
}

void CPaneProjectView::OnSymbolInfo()
{
    // A null entry in the list is passed on; ShowSymbolInfo ignores it.
    if (m_pModel && m_nContextItem >= 0 && m_nContextItem < m_pModel->m_Project.symbols.GetSize())
        ShowSymbolInfo(m_pModel->m_Project.symbols[m_nContextItem]);
}

void CPaneProjectView::ImportSymbol()
{
    if (!m_pModel)
        return;
    CString path = CDialogSeam::GetLoadSaveFile(true, L"sym", CString(), L"Symbol|*.sym||", OFN_FILEMUSTEXIST, this);
    if (path.IsEmpty())
        return;
    CSymbolContainer* symbol = NewImportContainer();
    if (symbol->LoadFromFile(path)) {
        // The placement takes the one undo snapshot and its own copy.
        double zoom = m_dZoomFactor > 0 ? m_dZoomFactor : 1.0;
        // m_ptContext already includes the scroll offset, so only the zoom is divided out: canvas
        // pixel 300 at factor 1.5 is page unit 200.
        InsertSymbol(symbol, true, (int)(m_ptContext.x / zoom), (int)(m_ptContext.y / zoom));
    }
    // Reached after a failed load too. The container must go back through the counterpart of
    // NewImportContainer, as both can be overridden together.
    ReleaseImportContainer(symbol);
}

void CPaneProjectView::ExportSymbol()
{
    if (!m_pModel || m_nContextItem < 0 || m_nContextItem >= m_pModel->m_Project.symbols.GetSize() ||
        !m_pModel->m_Project.symbols[m_nContextItem])
        return;
    CString path = CDialogSeam::GetLoadSaveFile(false, L"sym", L"Export", L"*.sym|*.sym||", OFN_HIDEREADONLY, this);
    if (path.IsEmpty())
        return;
    // Success or failure is reported in the output pane only; no message box appears.
    bool saved = m_pModel->m_Project.symbols[m_nContextItem]->SaveToFile(path, CString());
    CPaneOutputView::Log(m_pSettings, saved ? L"Symbol file export: OK" : L"Symbol file export: FAILED");
}

// Jumps to the other end of a page reference. From an OUT symbol on page 0 whose IN symbol is on
// page 2, page 2 is shown.
void CPaneProjectView::FindPartner()
{
    if (!m_pModel)
        return;
    DeselectAll();
    PAGEREFPAIR pair = GetPageRefPair(m_nContextItem);
    if (pair.Valid) {
        bool fromOut = m_nContextItem == pair.OutIndex;
        int other = fromOut ? pair.InIndex : pair.OutIndex;
        m_pModel->m_Project.symbols[other]->GetFlags().Set(1);
        m_nCurrentPage = fromOut ? pair.InPage : pair.OutPage;
        I_SelectTab(m_nCurrentPage);
    }
    // Runs after the page switch, so the routes dropped are those of the page now shown. Without a
    // valid pair it is the old page.
    ResetPageWireRoutes(m_nCurrentPage);
    Redraw(true);
}

// Sets the type on both ends under one snapshot, so the OUT and IN ports agree and one undo
// reverts both. An incomplete pair is left untouched.
void CPaneProjectView::I_SetReferenceType(int type)
{
    if (!m_pModel)
        return;
    PAGEREFPAIR pair = GetPageRefPair(m_nContextItem);
    if (!pair.Valid)
        return;
    m_pModel->TakeSnapshot();
    CProjectSections& project = m_pModel->m_Project;
    if (CSymbolContainer::PORTVAR* out = project.symbols[pair.OutIndex]->GetPort(CSymbolContainer::KIND_OUT, 0))
        out->Type = type;
    if (CSymbolContainer::PORTVAR* in = project.symbols[pair.InIndex]->GetPort(CSymbolContainer::KIND_IN, 0))
        in->Type = type;
    m_pModel->RebuildSymbolIndex();
    Redraw(false);
}

// ---- page references ------------------------------------------------------------------

bool CPaneProjectView::IsPageReference(int index)
{
    return m_pModel && index >= 0 && index < m_pModel->m_Project.placements.GetSize() &&
           m_pModel->m_Project.placements[index].PageRefId > 0;
}

// Collects the two symbols sharing the PageRefId of the given one. If only one end exists, its
// index and page are still filled in and Valid stays false.
CPaneProjectView::PAGEREFPAIR CPaneProjectView::GetPageRefPair(int index)
{
    PAGEREFPAIR pair;
    if (!IsPageReference(index))
        return pair;
    CProjectSections& project = m_pModel->m_Project;
    int id = project.placements[index].PageRefId;
    // The loop runs downwards and later hits overwrite earlier ones, so with duplicates the lowest
    // index remains: IN symbols at 7 and 4 give InIndex 4.
    for (INT_PTR i = project.placements.GetSize() - 1; i >= 0; --i) {
        CSymbolContainer* symbol = project.symbols[i];
        if (project.placements[i].PageRefId != id || !symbol)
            continue;
        // Inputs are tested first, so a symbol with both kinds of port counts as the IN end.
        if (symbol->GetPortCount(CSymbolContainer::KIND_IN) > 0) {
            pair.InIndex = (int)i;
            pair.InPage = project.placements[i].BelongsToPage;
        } else if (symbol->GetPortCount(CSymbolContainer::KIND_OUT) > 0) {
            pair.OutIndex = (int)i;
            pair.OutPage = project.placements[i].BelongsToPage;
            CSymbolContainer::PORTVAR* port = symbol->GetPort(CSymbolContainer::KIND_OUT, 0);
            pair.Digital = port && port->Type == CSymbolContainer::PORT_BOOL;
        }
    }
    pair.Valid = pair.InIndex >= 0 && pair.OutIndex >= 0;
    return pair;
}

// The interface's form of the pair: first is the OUT index, second the IN index. Both are written
// even when the result is false, and a missing end is -1.
bool CPaneProjectView::GetPageRefPair(int index, int& first, int& second)
{
    PAGEREFPAIR pair = GetPageRefPair(index);
    first = pair.OutIndex;
    second = pair.InIndex;
    return pair.Valid;
}

// ---- placement ------------------------------------------------------------------------

int CPaneProjectView::NextLocalId()
{
    // The floor makes 1001 the lowest id handed out. Gaps are not filled: 1001 and 1005 in use
    // give 1006.
    int highest = 1000;
    if (m_pModel)
        for (INT_PTR i = 0; i < m_pModel->m_Project.localIds.GetSize(); ++i)
            highest = std::max(highest, m_pModel->m_Project.localIds[i]);
    return highest + 1;
}

// Takes screen coordinates, matching GetWindowRect. A hidden or uncreated sheet accepts no point.
bool CPaneProjectView::IsPointOnCanvas(int screenX, int screenY)
{
    CWnd* area = GetSafeHwnd() ? GetDlgItem(IDC_AREA) : nullptr;
    if (!area || !IsWindowVisible())
        return false;
    CRect rect;
    area->GetWindowRect(&rect);
    return rect.PtInRect(CPoint(screenX, screenY)) != FALSE;
}

// Places a copy of source on the current page. With atPoint, x and y are page units; otherwise
// they are ignored and the mouse position is converted to page units through scroll offset and
// zoom.
void CPaneProjectView::InsertSymbol(CSymbolContainer* source, bool atPoint, int x, int y)
{
    if (!source || !m_pModel)
        return;
    double zoom = m_dZoomFactor > 0 ? m_dZoomFactor : 1.0;
    CPoint target(x, y);
    if (!atPoint) {
        CPoint cursor;
        ::GetCursorPos(&cursor);
        if (GetSafeHwnd())
            ScreenToClient(&cursor);
        target = CPoint((int)((cursor.x - m_rcArea.left + m_nScrollX) / zoom),
                        (int)((cursor.y - m_rcArea.top + m_nScrollY) / zoom));
    }
    // The symbol's centre, ports left out, lands near the point on the grid.
    int minX = 99999, maxX = -99999, minY = 99999, maxY = -99999;
    // Without any item but ports the start values stay, and 99999 + -99999 gives centre 0, so the
    // symbol's origin lands at the point.
    for (int i = 0; i < source->m_GfxItems.GetSize(); ++i) {
        const CSymbolContainer::GFXITEM& item = source->m_GfxItems[i];
        if (item.Type == VECTORGRAPH_ITEM::PORTI || item.Type == VECTORGRAPH_ITEM::PORTO)
            continue;
        minX = std::min({minX, (int)item.Pos1.x, (int)item.Pos2.x});
        maxX = std::max({maxX, (int)item.Pos1.x, (int)item.Pos2.x});
        minY = std::min({minY, (int)item.Pos1.y, (int)item.Pos2.y});
        maxY = std::max({maxY, (int)item.Pos1.y, (int)item.Pos2.y});
    }
    // Must match the 0.6 used for the centre below, or the symbol lands beside the point. The
    // scale is set on the caller's source, before the copy is made.
    source->m_dItemScaleX = source->m_dItemScaleY = 0.6;
    // Integer division cuts to the 10-unit grid. For items from 0 to 200 the centre is 100, scaled
    // 60; target 437 gives 377, which becomes 370.
    int px = (target.x - (int)(((minX + maxX) / 2) * 0.6)) / 10 * 10;
    int py = (target.y - (int)(((minY + maxY) / 2) * 0.6)) / 10 * 10;

    m_pModel->TakeSnapshot();
    auto* copy = new CSymbolContainer;
    copy->Copy(*source);
    int localId = NextLocalId();
    copy->SetLocalID(localId);
    CProjectFile::SYMBOLPAGEREF placement;
    placement.X = px;
    placement.Y = py;
    placement.PageRef = -1;
    placement.BelongsToPage = m_nCurrentPage;
    copy->UpdateTagTexts();
    CString key(L"Language");
    if (m_pSettings && m_pSettings->Exists(key)) {
        CString name = L"LOC_DESC_" + m_pSettings->Get(key).GetString();
        // Takes the description for the set language from the source's user objects; the first
        // match counts. Without one the description is not touched here.
        for (int i = 0; i < source->m_UserObjects.GetSize(); ++i)
            if (source->m_UserObjects[i].ObjectName == name) {
                copy->SetDescription(source->m_UserObjects[i].Comment);
                break;
            }
    }
    CProjectFile::SYMBOLINFO info;
    info.symbol = copy;
    info.LocalID = localId;
    info.placement = &placement;
    info.portFlags = nullptr;
    info.ExecutionPosition = -1;
    m_pModel->AddSymbol(info);
    Redraw(false);
}

void CPaneProjectView::ShowSymbolInfo(CSymbolContainer* symbol)
{
    if (symbol && m_pFrame && m_pFrame->m_pSymbolLibrary)
        m_pFrame->m_pSymbolLibrary->ShowSymbolInfo(symbol);
}
