// Stand-in for the CAN monitor until the bus tools bring it: the members the
// main window uses, without a window of its own (the window handle stays
// null). Replaced as a whole when the real monitor lands.
#pragma once
#include "CanComunication.h"
#include "NoxArray.h"
#include <atomic>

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
    CCanViewer() { InitializeCriticalSection(&m_csData); }
    virtual ~CCanViewer() { DeleteCriticalSection(&m_csData); }
    CCanViewer(const CCanViewer&) = delete;
    CCanViewer& operator=(const CCanViewer&) = delete;

    virtual void CreateViewer(CWnd* parent) { m_pParent = parent; }
    virtual void ResetContent();
    // Counts the refreshes, so that a caller sees when a batch was handed
    // over.
    virtual void UpdateView() { ++m_nViewUpdates; }
    virtual void UpdateExtraRxMenuText() {}
    virtual void EnableCyclicSend(bool enable) { m_bCyclicSend = enable; }
    bool IsCyclicSendEnabled() const { return m_bCyclicSend; }
    virtual void SaveWindowPosition() {}

    // The lists below are written by the adapter's receive thread and read
    // by the user-interface thread: both hold this lock while they touch
    // them.
    class CDataLock
    {
    public:
        explicit CDataLock(CCanViewer& viewer) : m_pViewer(&viewer) { EnterCriticalSection(&viewer.m_csData); }
        ~CDataLock() { LeaveCriticalSection(&m_pViewer->m_csData); }
        CDataLock(const CDataLock&) = delete;
        CDataLock& operator=(const CDataLock&) = delete;

    private:
        CCanViewer* m_pViewer;
    };
    bool IsShownId(int id);
    bool IsOtherId(int id);

    CNoxArray<int, int> m_ShownIds;
    CNoxArray<int, int> m_OtherIds;
    CNoxArray<CCanComunication::CanMessage> m_Log;
    int m_nLogWrite = 0;
    int m_nLogCapacity = 1000;
    bool m_bLogWrapped = false;
    CNoxArray<CCanComunication::CanMessage> m_RxMessages;
    CNoxArray<int, int> m_RxCounts;
    HWND m_hWnd = nullptr;
    CString m_strExtraRxText = L"[x]weitere Rx";
    CNoxArray<int, int> m_ExtraRxIds;
    std::atomic<int> m_nViewUpdates{0};

protected:
    CWnd* m_pParent = nullptr;
    bool m_bCyclicSend = false;
    CRITICAL_SECTION m_csData;
};
