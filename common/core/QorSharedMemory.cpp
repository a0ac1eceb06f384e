#include "CmnPch.h"
#include "QorSharedMemory.h"

CQorSharedMemory::CQorSharedMemory() : m_bServer(true), m_hMapping(nullptr), m_nSize(0), m_pMemory(nullptr) {}

CQorSharedMemory::~CQorSharedMemory()
{
    Close();
}

// A second init on a held mapping keeps the view it has: a size that the
// view can carry is accepted and the held size stays, a larger one fails
// (GetSize must never promise more bytes than are mapped).
bool CQorSharedMemory::InitServer(CString name, int size)
{
    if (m_hMapping)
        return size <= m_nSize;
    m_bServer = true;
    m_nSize = size;
    if (size <= 0)
        return false;
    m_hMapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, (DWORD)size,
                                    name.IsEmpty() ? nullptr : (LPCWSTR)name);
    if (!m_hMapping)
        return false;
    return I_Map();
}

bool CQorSharedMemory::InitClient(CString name, int size)
{
    if (m_hMapping)
        return size <= m_nSize;
    m_bServer = false;
    m_nSize = size;
    if (size <= 0 || name.IsEmpty())
        return false;
    m_hMapping = OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, name);
    if (!m_hMapping)
        return false;
    return I_Map();
}

bool CQorSharedMemory::I_Map()
{
    m_pMemory = MapViewOfFile(m_hMapping, FILE_MAP_ALL_ACCESS, 0, 0, m_bServer ? 0 : (SIZE_T)m_nSize);
    if (!m_pMemory) {
        CloseHandle(m_hMapping);
        m_hMapping = nullptr;
        return false;
    }
    return true;
}

void CQorSharedMemory::Close()
{
    if (m_pMemory) {
        UnmapViewOfFile(m_pMemory);
        m_pMemory = nullptr;
    }
    if (m_hMapping) {
        CloseHandle(m_hMapping);
        m_hMapping = nullptr;
    }
}
