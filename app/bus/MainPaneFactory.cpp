/*
 * Creates the CAN pane for the position after PANE_CAN, and falls back to the base factory
 * elsewhere or when the pane gets no window.
 */
#include "MainPaneFactory.h"
#include "PaneCanLib.h"

CWnd* CMainPaneFactory::CreatePane(int position, CProjectMainFrame& frame, CSize& initSize)
{
    if (position == CProjectMainFrame::PANE_CAN + 1) {
        auto* pane = new CPaneCanLib(frame.m_pSettings, &frame, &frame);
        if (pane->GetSafeHwnd()) {
            initSize = CSize(pane->m_nInitWidth, pane->m_nInitHeight);
            return pane;
        }
        delete pane;
    }
    return CProjectPaneFactory::CreatePane(position, frame, initSize);
}
