// The main window's flashing commands: the flash-device dialog, the
// extended flashing dialog and the unit's hardware information.
#include "AvailableHardwareInfoDlg.h"
#include "FlashDeviceDialog.h"
#include "MFCApplication1Dlg.h"
#include "QorWorkIndicator.h"
#include "XFlashDialog.h"

// A missing project does not stop the dialog; just the redraw afterwards is skipped. The inner
// block destroys the dialog before the sheet is redrawn.
void CMFCApplication1Dlg::OnFlashDevice()
{
    CProjectMainFrame* project = GetActiveProject();
    {
        CFlashDeviceDialog dialog(project, CString(), this);
        dialog.DoModal();
    }
    if (project && project->m_pProjectView)
        project->m_pProjectView->Redraw(false);
}

void CMFCApplication1Dlg::OnExtendedFlash()
{
    CXFlashDialog dialog(this);
    dialog.DoModal();
}

void CMFCApplication1Dlg::OnHardwareInfo()
{
    if (!RequireProject())
        return;
    ECU_INFO info;
    {
        // Wait cursor and indicator live in this block, so both are gone before a message or the
        // result dialog appears.
        CWaitCursor wait;
        CQorWorkIndicator busy(this, CQorWorkIndicator::INDICATOR_DOTS12, 40, 40, true);
        CProjectMainFrame* project = GetActiveProject();
        // The read addresses the project's unit, or -1 without a project. Both ids go back to -1
        // afterwards, so later bus traffic does not inherit them.
        m_BusCom.m_nTargetProgId = m_BusCom.m_nTargetProgId2 = project ? project->GetGlobalProgId() : -1;
        m_BusCom.ReadEcuInfo(info);
        m_BusCom.m_nTargetProgId = m_BusCom.m_nTargetProgId2 = -1;
    }
    if (!info.bValid) {
        ShowMessage(Translate(L"Fehler beim Hardwarezugriff."), CString(), MB_ICONEXCLAMATION);
        return;
    }
    CAvailableHardwareInfoDlg dialog(this, this);
    dialog.m_pEcuInfo = &info;
    dialog.DoModal();
}
