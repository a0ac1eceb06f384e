// The CAN receive dispatch of the main window and what the CAN monitor asks
// of it. The adapter's receive thread only hands the frames to the monitor's
// queue; the monitor takes them on the window thread and reports frames the
// queue had to drop, which puts the overload banner with their number into
// the output pane once until a portion comes without loss.
#include "MFCApplication1Dlg.h"

void CMFCApplication1Dlg::CanReceiveCallback(CCanComunication* adapter, void* user)
{
    if (user)
        static_cast<CMFCApplication1Dlg*>(user)->OnCanReceive(adapter);
}

void CMFCApplication1Dlg::OnCanReceive(CCanComunication* adapter)
{
    if (!adapter)
        return;
    // Without the monitor's window (console use, start-up) nobody would
    // take the frames: they are fetched and dropped.
    bool keep = m_CanViewer.IsCreated();
    int waiting = adapter->GetReceivedCount();
    for (int i = 0; i < waiting; ++i) {
        CCanComunication::CanMessage frame = adapter->GetReceivedMessage();
        if (keep)
            m_CanViewer.PushReceived(frame);
    }
}

void CMFCApplication1Dlg::CCanMonitorHost::BatchesProcessed(int dropped)
{
    CMFCApplication1Dlg* w = m_pWindow;
    if (dropped <= 0) {
        w->m_Flags.Clear(FLAG_CAN_OVERFLOW);
        return;
    }
    if (w->m_Flags.IsSet(FLAG_CAN_OVERFLOW))
        return;
    CString bar(L'!', 76);
    w->I_AddLine(bar);
    w->I_AddLine(L"!!! CAN-Viewer !!! Too many messages received. Data presentation cut off !!!");
    w->I_AddLine(CStringHelper::Format(L"!!! CAN-Viewer !!! %d messages dropped !!!", dropped));
    w->I_AddLine(bar);
    w->m_Flags.Set(FLAG_CAN_OVERFLOW);
}

void CMFCApplication1Dlg::CCanMonitorHost::GetProjectCanVariables(CNoxArray<canview::CANBUSVAR>& out)
{
    m_pWindow->GetProjectCanVariables(out);
}

bool CMFCApplication1Dlg::CCanMonitorHost::GetActiveProgId(int& progId)
{
    if (!m_pWindow->GetActiveProject())
        return false;
    progId = m_pWindow->GetActiveGlobalProgId();
    return true;
}

CString CMFCApplication1Dlg::CCanMonitorHost::Translate(const CString& text)
{
    return m_pWindow->Translate(text);
}

bool CMFCApplication1Dlg::CCanMonitorHost::GetExportOption()
{
    if (m_nExportOption < 0)
        m_nExportOption = m_pWindow->ReadRegistryValue(L"SUPPLY_TempEdit") == L"1" ? 1 : 0;
    return m_nExportOption == 1;
}

CString CMFCApplication1Dlg::CCanMonitorHost::GetWorkPath()
{
    return m_pWindow->m_AppSettings.Get(L"Path_Work").GetString();
}

CCanComunication* CMFCApplication1Dlg::CCanMonitorHost::GetCan()
{
    return &m_pWindow->m_CanCom;
}

void CMFCApplication1Dlg::GetProjectCanVariables(CNoxArray<canview::CANBUSVAR>& variables)
{
    variables.RemoveAll();
    CProjectMainFrame* project = GetActiveProject();
    if (!project)
        return;
    CProjectFile::CANMESSAGES& messages = project->m_Project.messages;
    for (int i = 0; i < messages.Name.GetSize(); ++i) {
        BYTE type = i < messages.Type.GetSize() ? messages.Type[i] : 0;
        if (type == 0)
            continue;
        int length = i < messages.Length.GetSize() ? messages.Length[i] : 0;
        canview::CANBUSVAR var;
        var.Name = messages.Name[i];
        var.MsgId = i < messages.ID.GetSize() ? (DWORD)messages.ID[i] : 0;
        var.BitLength = type == 3 ? 1 : type == 2 ? 8 : type == 1 ? 16 : length;
        var.StartBit = i < messages.Offset.GetSize() ? messages.Offset[i] : 0;
        var.BitFlag = (type == 3 || (type == 4 && length == 1)) ? 1 : 0;
        // Flag 4: the monitor receives the message.
        var.Direction = ((i < messages.Flags.GetSize() ? messages.Flags[i] : 0) & 4) ? 1 : 0;
        var.GridLine = 0;
        var.TxLine = 0;
        var.Hex = 1;
        variables.Add(var);
    }
}
