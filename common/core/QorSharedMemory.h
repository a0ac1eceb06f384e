// A block of memory shared between processes under a name, backed by the
// paging file. The server creates it, clients open it.
#pragma once
#include "CmnDefs.h"

class CMN_API CQorSharedMemory
{
public:
    CQorSharedMemory();
    ~CQorSharedMemory();
    CQorSharedMemory(const CQorSharedMemory&) = delete;
    CQorSharedMemory& operator=(const CQorSharedMemory&) = delete;

    // True when a mapping is held afterwards; one already held is kept.
    bool InitServer(CString name, int size);
    bool InitClient(CString name, int size);
    void* GetMemPointer() const { return m_pMemory; }
    int GetSize() const { return m_nSize; }
    bool IsServer() const { return m_bServer; }
    void Close();

protected:
    bool I_Map();

    bool m_bServer;
    HANDLE m_hMapping;
    int m_nSize;
    void* m_pMemory;
};
