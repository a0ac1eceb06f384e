#include "CmnPch.h"
#include "HighresTimer.h"

CHighresTimer::CHighresTimer() : m_nFrequency(0), m_nStart(0), m_nStop(0), m_nLastTime(0)
{
    LARGE_INTEGER f;
    if (QueryPerformanceFrequency(&f))
        m_nFrequency = f.QuadPart;
}

void CHighresTimer::Start()
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    m_nStart = now.QuadPart;
}

DWORD CHighresTimer::Stop()
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    m_nStop = now.QuadPart;
    if (m_nFrequency <= 0) {
        m_nLastTime = 0;
        return 0;
    }
    // Whole seconds and the rest apart: the product of a long run and a
    // million would not fit into 64 bits.
    LONGLONG ticks = m_nStop - m_nStart;
    LONGLONG seconds = ticks / m_nFrequency;
    LONGLONG rest = ticks % m_nFrequency;
    m_nLastTime = (ULONGLONG)(seconds * 1000000 + rest * 1000000 / m_nFrequency);
    return (DWORD)(m_nLastTime & 0xFFFFFFFFu);
}
