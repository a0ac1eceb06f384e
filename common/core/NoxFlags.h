// CNoxFlags: the 64-bit flag set of the framework's windows, controls and
// configuration.
#pragma once
#include "NoxString.h"

class CMN_API CNoxFlags : public CNoxObject
{
public:
    CNoxFlags() : m_nFlags(0) {}
    CNoxFlags(const CNoxFlags& other) : CNoxObject(), m_nFlags(other.m_nFlags) {}
    CNoxFlags& operator=(const CNoxFlags& other)
    {
        m_nFlags = other.m_nFlags;
        return *this;
    }

    CNoxString ToString() override;
    CNoxString GetClass() override;

    void Set(ULONGLONG mask, bool on) { m_nFlags = on ? (m_nFlags | mask) : (m_nFlags & ~mask); }
    void Set(ULONGLONG mask) { m_nFlags |= mask; }
    void Clear(ULONGLONG mask) { m_nFlags &= ~mask; }
    // The clear bits go first, so a bit in both ends up set.
    void Modify(ULONGLONG set, ULONGLONG clear) { m_nFlags = (m_nFlags & ~clear) | set; }
    void Reset() { m_nFlags = 0; }
    // All bits of the mask set (an empty mask always is).
    bool IsSet(ULONGLONG mask) const { return (m_nFlags & mask) == mask; }
    bool IsAnySet(ULONGLONG mask) const { return (m_nFlags & mask) != 0; }
    // Not all bits of the mask set.
    bool IsClear(ULONGLONG mask) const { return !IsSet(mask); }
    // The whole set as one value.
    ULONGLONG GetFlags() const { return m_nFlags; }
    void SetFlags(ULONGLONG flags) { m_nFlags = flags; }

private:
    ULONGLONG m_nFlags;
};
