// CAverageCalulator: a running mean.
#pragma once
#include "CmnDefs.h"

// Keeps a mean up to date from the previous mean and the count, without storing the values or
// their sum. Before the first value the mean is 0, which only GetCount tells apart from a real
// mean of 0.
class CMN_API CAverageCalulator
{
public:
    CAverageCalulator() { Reset(); }
    CAverageCalulator(const CAverageCalulator& other) = default;
    CAverageCalulator& operator=(const CAverageCalulator& other) = default;

    void Reset()
    {
        m_dMean = 0.0;
        m_dLast = 0.0;
        m_nCount = 0;
    }
    // Returns the new mean.
    double AddValue(double value)
    {
        ++m_nCount;
        m_dLast = value;
        // The old mean times the old count restores the old sum, so the count must be raised
        // first: after 2, adding 4 gives (1 * 2 + 4) / 2 = 3.
        m_dMean = ((double)(m_nCount - 1) * m_dMean + value) / (double)m_nCount;
        return m_dMean;
    }
    double GetMean() const { return m_dMean; }
    double GetLastValue() const { return m_dLast; }
    DWORD GetCount() const { return m_nCount; }

private:
    double m_dMean;
    double m_dLast;
    DWORD m_nCount;
};
