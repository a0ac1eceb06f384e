// Stand-in for the CAN monitor until the bus tools bring it: the members the
// main window uses, without a window of its own (the window handle stays
// null). Replaced as a whole when the real monitor lands.
#pragma once
#include "CanComunication.h"
#include "NoxArray.h"

struct CANBUSVAR
{
    CString name;
    int nMessageId = 0;
    int nBitLength = 0;
    int nStartBit = 0;
    bool bBoolDisplay = false;
    int nFlagBit = 0;
    ULONGLONG nValue = 0;
    int nLastNumber = 0;
};

class CCanViewer
{
public:
    CCanViewer() {}
    virtual ~CCanViewer() {}
    CCanViewer(const CCanViewer&) = delete;
    CCanViewer& operator=(const CCanViewer&) = delete;

    virtual void CreateViewer(CWnd* parent) { m_pParent = parent; }
    virtual void ResetContent();
    virtual void UpdateView() {}
    virtual void UpdateExtraRxMenuText() {}
    virtual void EnableCyclicSend(bool enable) { m_bCyclicSend = enable; }
    bool IsCyclicSendEnabled() const { return m_bCyclicSend; }
    virtual void SaveWindowPosition() {}

    CNoxArray<int, int> m_ShownIds;
    CNoxArray<int, int> m_OtherIds;
    CNoxArray<CCanComunication::CanMessage> m_Log;
    int m_nLogWrite = 0;
    int m_nLogCapacity = 0;
    bool m_bLogWrapped = false;
    CNoxArray<CCanComunication::CanMessage> m_RxMessages;
    CNoxArray<int, int> m_RxCounts;
    HWND m_hWnd = nullptr;
    CString m_strExtraRxText = L"[x]weitere Rx";
    CNoxArray<int, int> m_ExtraRxIds;

protected:
    CWnd* m_pParent = nullptr;
    bool m_bCyclicSend = false;
};
