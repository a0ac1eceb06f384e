// The editing and view commands of the main window: undo, the wiring and
// standard modes, the tool dialogs, the settings, zoom, layout, the CAN
// monitor, extended information, pages, project information and the CAN
// adapter and bit rate. Most of them pass on to the active project window
// or its logic sheet.
#include "MFCApplication1Dlg.h"
#include "ProjectFile.h"
#include "ToolTemplateEditor.h"
#include "SymbolContainer.h"
#include "PaneSymbolLibrary.h"
#include "SymbolEditor_Main.h"
#include "QorAppSettings.h"

namespace
{
const int kZooms[] = {50, 75, 100, 150, 200};
} // namespace

void CMFCApplication1Dlg::OnEditUndo()
{
    CProjectMainFrame* project = GetActiveProject();
    if (project && project->m_pProjectView)
        project->m_pProjectView->Undo();
}

void CMFCApplication1Dlg::OnWiringMode()
{
    m_Flags.Set(FLAG_WIRING_MODE);
    m_Toolbar.SetSwitch(ID_WIRING_MODE, true);
    m_Toolbar.SetSwitch(ID_STANDARD_MODE, false);
    m_Toolbar.Render();
}

void CMFCApplication1Dlg::OnStandardMode()
{
    m_Flags.Clear(FLAG_WIRING_MODE);
    m_Toolbar.SetSwitch(ID_WIRING_MODE, false);
    m_Toolbar.SetSwitch(ID_STANDARD_MODE, true);
    m_Toolbar.Render();
}

void CMFCApplication1Dlg::OnSymbolEditor()
{
    RunSymbolEditor();
    // Edited symbols show at once.
    CProjectMainFrame* project = GetActiveProject();
    if (project && project->m_pSymbolLibrary)
        project->m_pSymbolLibrary->LoadLibrary(project->m_pSymbolLibrary->m_strLibraryPath);
}

CString CMFCApplication1Dlg::GetSymbolLibraryPath()
{
    CProjectMainFrame* project = GetActiveProject();
    if (project && project->m_pSymbolLibrary && !project->m_pSymbolLibrary->m_strLibraryPath.IsEmpty())
        return project->m_pSymbolLibrary->m_strLibraryPath;
    CString folder;
    if (m_pAppSettings && m_pAppSettings->Exists(L"Path_Symbols"))
        folder = m_pAppSettings->Get(L"Path_Symbols").GetString();
    if (folder.IsEmpty())
        return CString();
    if (folder.Right(1) != L"\\" && folder.Right(1) != L"/")
        folder += L"\\";
    return folder + L"SymbolLibrary.lib";
}

void CMFCApplication1Dlg::RunSymbolEditor()
{
    // The editor works on the library that the active project's symbol
    // library pane holds open; OnSymbolEditor has the pane reload it then.
    CProjectMainFrame* project = GetActiveProject();
    if (project && project->m_pSymbolLibrary && project->m_pSymbolLibrary->IsLibraryOpen()) {
        CSymbolEditor_Main editor(&project->m_pSymbolLibrary->m_Library, this);
        editor.DoModal();
        return;
    }
    // Without a project window (or with a pane whose library did not open)
    // the editor opens the library for its run and closes it afterwards.
    CSymbolContainer library;
    CSymbolContainer* handle = nullptr;
    const CString path = GetSymbolLibraryPath();
    CQorFileDB* db = library.GetLibraryDB();
    if (!path.IsEmpty() && GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES && db->OpenDB(path, false)) {
        library.SetCurrentDB(db);
        library.ListLibrary();
        handle = &library;
    }
    {
        CSymbolEditor_Main editor(handle, this);
        editor.DoModal();
    }
    if (db->GetDBOpen())
        db->CloseDB();
}

void CMFCApplication1Dlg::OnHardwareEditor() { RunHardwareEditor(); }

void CMFCApplication1Dlg::RunHardwareEditor()
{
    // The editor works on m_HardwareTemplates in place: what it leaves
    // there is what the other windows show.
    CToolTemplateEditor* editor = new CToolTemplateEditor(this);
    editor->DoModal();
    delete editor;
}

void CMFCApplication1Dlg::OnSettings()
{
    auto serial = [this]() {
        CString s;
        if (m_pAppSettings)
            s.Format(L"%d %d %d", m_pAppSettings->Get(L"UART_Port").GetInt(),
                     m_pAppSettings->Get(L"UART_BAUD").GetInt(), m_pAppSettings->Get(L"UART_Timing").GetInt());
        return s;
    };
    const CString serialBefore = serial();
    RunSettingsDialog();
    // The pages changed the store as the user went; OK and Cancel keep it.
    WriteSettings();
    if (serial() != serialBefore) {
        SetAdapterSerialSettings();
        // A chosen CAN-UART converter talks on the new port from now on,
        // not only after a restart; "Ausgabe" tells how its open went.
        if (CCanComunication::GetAdapter(m_strCanAdapter) == CCanComunication::UART_CONVERTER)
            StartCanAdapter();
    }
    for (int i = 0; i < m_Projects.GetSize(); ++i)
        if (m_Projects[i] && m_Projects[i]->m_pProjectView)
            m_Projects[i]->m_pProjectView->Redraw(false);
}

void CMFCApplication1Dlg::OnZoom(UINT id)
{
    int zoom = id >= ID_ZOOM_FIRST && id <= ID_ZOOM_LAST ? kZooms[id - ID_ZOOM_FIRST] : 100;
    m_nZoom = zoom;
    for (int i = 0; i < m_Projects.GetSize(); ++i) {
        CPaneProjectView* sheet = m_Projects[i] ? m_Projects[i]->m_pProjectView : nullptr;
        if (!sheet)
            continue;
        sheet->m_dZoom = zoom;
        sheet->m_nScrollX = 0;
        sheet->m_nScrollY = 0;
        sheet->ResetWireRoutes();
        sheet->Redraw(true);
    }
}

void CMFCApplication1Dlg::OnResetWindowLayout()
{
    if (CProjectMainFrame* project = GetActiveProject())
        project->ResetPaneLayout();
}

void CMFCApplication1Dlg::OnCanViewer()
{
    m_CanViewer.EnableCyclicSend(true); // a monitor that was inactive is reset first
    if (m_CanViewer.m_hWnd)
        ::ShowWindow(m_CanViewer.m_hWnd, SW_SHOW);
}

LRESULT CMFCApplication1Dlg::OnCanViewerClose(WPARAM, LPARAM)
{
    m_CanViewer.EnableCyclicSend(false);
    if (m_CanViewer.m_hWnd)
        ::ShowWindow(m_CanViewer.m_hWnd, SW_HIDE);
    return 0;
}

void CMFCApplication1Dlg::OnExtendedInfo()
{
    m_Flags.Set(FLAG_EXTENDED_INFO, !m_Flags.IsSet(FLAG_EXTENDED_INFO));
    CProjectMainFrame* project = GetActiveProject();
    if (project && project->m_pProjectView)
        project->m_pProjectView->Redraw(false);
}

void CMFCApplication1Dlg::OnNewPage()
{
    CProjectMainFrame* project = GetActiveProject();
    if (project && project->m_pProjectView)
        project->m_pProjectView->AddPage();
}

void CMFCApplication1Dlg::OnRenamePage()
{
    CProjectMainFrame* project = GetActiveProject();
    if (project && project->m_pProjectView)
        project->m_pProjectView->RenamePage();
}

void CMFCApplication1Dlg::OnDeletePage()
{
    CProjectMainFrame* project = GetActiveProject();
    if (project && project->m_pProjectView)
        project->m_pProjectView->DeletePage();
}

void CMFCApplication1Dlg::OnProjectInfo()
{
    if (CProjectMainFrame* project = GetActiveProject())
        project->EditProjectInfo();
}

void CMFCApplication1Dlg::OnCanAdapter(UINT id)
{
    CNoxMenu::CNoxMenuItem* item = m_MainAppWindow.GetMenu()->GetItemByID(id);
    m_strCanAdapter = item ? item->csText : CString();
    UpdateCanMenuChecks();
    WriteSettings();
    OpenCanAdapter((int)id - (ID_CAN_ADAPTER_FIRST - 1));
}

void CMFCApplication1Dlg::OnCanBaudrate(UINT id)
{
    CProjectFile::CAN_Baudrates table;
    int row = (int)id - ID_CAN_BAUD_FIRST;
    if (row < 0 || row >= table.Items.GetSize() || table.Items[row].Code < 0)
        return;
    RyVariant value;
    m_AppSettings.Set(L"CAN_Baud", value.Set(table.Items[row].Code));
    WriteSettings();
    StartCanAdapter();
    UpdateCanMenuChecks();
}
