// CNoxFlags: a 64-bit flag set. Windows and controls keep their style and
// state bits in it, the configuration its switches, a placed symbol its
// selection.
#pragma once
#include "NoxObject.h"

class CMN_API CNoxFlags : public CNoxObject
{
public:
    CNoxFlags() : m_Flags(0) {}
    CNoxFlags(const CNoxFlags& other) : CNoxObject(), m_Flags(other.m_Flags) {}
    CNoxFlags& operator=(const CNoxFlags& other)
    {
        m_Flags = other.m_Flags;
        return *this;
    }

    CNoxString ToString() override;
    CNoxString GetClass() override;

    void Set(ULONGLONG mask, bool on)
    {
        if (on)
            m_Flags |= mask;
        else
            m_Flags &= ~mask;
    }
    void Set(ULONGLONG mask) { m_Flags |= mask; }
    void Clear(ULONGLONG mask) { m_Flags &= ~mask; }
    // The bits of clear go first, so a bit in both ends up set.
    void Modify(ULONGLONG set, ULONGLONG clear) { m_Flags = (m_Flags & ~clear) | set; }
    void Reset() { m_Flags = 0; }
    // An empty mask is always set.
    bool IsSet(ULONGLONG mask) const { return (m_Flags & mask) == mask; }
    bool IsAnySet(ULONGLONG mask) const { return (m_Flags & mask) != 0; }
    bool IsClear(ULONGLONG mask) const { return !IsSet(mask); }

    // The whole set as one value.
    ULONGLONG GetFlags() const { return m_Flags; }
    void SetFlags(ULONGLONG flags) { m_Flags = flags; }

private:
    ULONGLONG m_Flags;
};
