#include "CanViewerStandIn.h"

void CCanViewer::ResetContent()
{
    m_OtherIds.RemoveAll();
    m_RxMessages.RemoveAll();
    m_RxCounts.RemoveAll();
    m_nLogWrite = 0;
    m_bLogWrapped = false;
}
