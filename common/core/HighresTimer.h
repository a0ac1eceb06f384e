// A stopwatch with microsecond resolution on the performance counter.
#pragma once
#include "CmnDefs.h"

class CMN_API CHighresTimer
{
public:
    CHighresTimer();

    void Start();
    // Microseconds since Start; the low 32 bits of the 64-bit result.
    DWORD Stop();
    ULONGLONG GetLastTime() const { return m_nLastTime; }

protected:
    LONGLONG m_nFrequency;
    LONGLONG m_nStart;
    LONGLONG m_nStop;
    ULONGLONG m_nLastTime;
};
