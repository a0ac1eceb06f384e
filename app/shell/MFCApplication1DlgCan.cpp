// The CAN receive dispatch of the main window: the adapter's receive thread
// hands each batch of frames to the CAN monitor, at most 21 of them, and
// the monitor asks the window for the active project's CAN variables.
#include "MFCApplication1Dlg.h"

namespace
{
// More frames of one batch reach the monitor's lists only at the cost of a
// long callback on a busy bus; the rest are popped and dropped.
const int kMaxFramesPerBatch = 21;
} // namespace

void CMFCApplication1Dlg::CanReceiveCallback(CCanComunication* adapter, void* user)
{
    if (user)
        static_cast<CMFCApplication1Dlg*>(user)->OnCanReceive(adapter);
}

void CMFCApplication1Dlg::OnCanReceive(CCanComunication* adapter)
{
    if (!adapter)
        return;
    int taken = 0;
    {
        // The user-interface thread reads and draws the same lists.
        CCanViewer::CDataLock lock(m_CanViewer);
        int waiting = adapter->GetReceivedCount();
        for (int i = 0; i < waiting; ++i) {
            CCanComunication::CanMessage frame = adapter->GetReceivedMessage();
            if (taken >= kMaxFramesPerBatch)
                continue;
            int id = (int)frame.Id;
            if (!m_CanViewer.IsShownId(id)) {
                if (!m_CanViewer.IsOtherId(id)) {
                    m_CanViewer.m_OtherIds.Add(id);
                    m_CanViewer.UpdateExtraRxMenuText();
                }
                continue;
            }
            if (m_CanViewer.m_nLogCapacity > 0) {
                if (m_CanViewer.m_nLogWrite < m_CanViewer.m_Log.GetSize())
                    m_CanViewer.m_Log[m_CanViewer.m_nLogWrite] = frame;
                else
                    m_CanViewer.m_Log.Add(frame);
                if (++m_CanViewer.m_nLogWrite >= m_CanViewer.m_nLogCapacity) {
                    m_CanViewer.m_bLogWrapped = true;
                    m_CanViewer.m_nLogWrite = 0;
                }
            }
            int row = -1;
            for (int k = 0; k < m_CanViewer.m_RxMessages.GetSize() && row < 0; ++k)
                if (m_CanViewer.m_RxMessages[k].Id == frame.Id)
                    row = k;
            if (row >= 0) {
                m_CanViewer.m_RxMessages[row] = frame;
                m_CanViewer.m_RxCounts[row] += 1;
            } else {
                m_CanViewer.m_RxMessages.Add(frame);
                m_CanViewer.m_RxCounts.Add(1);
            }
            ++taken;
        }
    }
    if (taken >= kMaxFramesPerBatch) {
        if (!m_Flags.IsSet(FLAG_CAN_OVERFLOW)) {
            CString bar(L'!', 76);
            I_AddLine(bar);
            I_AddLine(L"!!! CAN-Viewer !!! Too many messages received. Data presentation cut off !!!");
            I_AddLine(bar);
            m_Flags.Set(FLAG_CAN_OVERFLOW);
        }
    } else {
        m_Flags.Clear(FLAG_CAN_OVERFLOW);
    }
    m_CanViewer.UpdateView();
}

void CMFCApplication1Dlg::GetProjectCanVariables(CNoxArray<CANBUSVAR>& variables)
{
    variables.RemoveAll();
    CProjectMainFrame* project = GetActiveProject();
    if (!project)
        return;
    CProjectFile::CANMESSAGES& messages = project->m_CanMessages;
    for (int i = 0; i < messages.Name.GetSize(); ++i) {
        BYTE type = i < messages.Type.GetSize() ? messages.Type[i] : 0;
        if (type == 0)
            continue;
        int length = i < messages.Length.GetSize() ? messages.Length[i] : 0;
        CANBUSVAR var;
        var.name = messages.Name[i];
        var.nMessageId = i < messages.ID.GetSize() ? messages.ID[i] : 0;
        var.nBitLength = type == 3 ? 1 : type == 2 ? 8 : type == 1 ? 16 : length;
        var.nStartBit = i < messages.Offset.GetSize() ? messages.Offset[i] : 0;
        var.bBoolDisplay = type == 3 || (type == 4 && length == 1);
        var.nFlagBit = ((i < messages.Flags.GetSize() ? messages.Flags[i] : 0) & 4) ? 1 : 0;
        var.nValue = 0;
        var.nLastNumber = 1;
        variables.Add(var);
    }
}
