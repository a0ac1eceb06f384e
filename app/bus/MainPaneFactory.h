// CMainPaneFactory: the panes of the program's project windows: those of the
// project window's own factory, and the CAN pane of the bus configuration
// in place of the stand-in.
#pragma once
#include "ProjectMainFrame.h"

class CMainPaneFactory : public CProjectPaneFactory
{
public:
    CWnd* CreatePane(int position, CProjectMainFrame& frame, CSize& initSize) override;
};
