/*
 * Searches the id lists linearly and clears received data; the lookups take no lock themselves, so
 * the caller holds CDataLock.
 */
#include "CanViewerStandIn.h"

bool CCanViewer::IsShownId(int id)
{
    for (int i = 0; i < m_ShownIds.GetSize(); ++i)
        if (m_ShownIds[i] == id)
            return true;
    return false;
}

bool CCanViewer::IsOtherId(int id)
{
    for (int i = 0; i < m_OtherIds.GetSize(); ++i)
        if (m_OtherIds[i] == id)
            return true;
    return false;
}

void CCanViewer::ResetContent()
{
    CDataLock lock(*this);
    // m_ShownIds and the entries of m_Log stay; only the log's position and wrap flag restart.
    m_OtherIds.RemoveAll();
    m_RxMessages.RemoveAll();
    m_RxCounts.RemoveAll();
    m_nLogWrite = 0;
    m_bLogWrapped = false;
}
