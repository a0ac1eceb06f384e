// CNoxDataObject: one item of the framework's lists and combo boxes: a
// text, the caller's pointer (not owned) and three state flags.
#pragma once
#include "NoxString.h"

class CMN_API CNoxDataObject : public CNoxObject
{
public:
    enum State : DWORD
    {
        // Independent bits that combine freely: 0x1 | 0x4 = 0x5 is selected and unselectable, and
        // still enabled because 0x2 is clear.
        STATE_SELECTED = 0x1,
        STATE_DISABLED = 0x2,
        STATE_UNSELECTABLE = 0x4,
    };

    CNoxDataObject();
    CNoxDataObject(CNoxString text, void* data);
    CNoxDataObject(const CNoxDataObject& other);
    CNoxDataObject& operator=(const CNoxDataObject& other);

    CNoxString ToString() override;
    CNoxString GetClass() override;

    CNoxString GetText() const { return m_Text; }
    void* GetData() const { return m_pData; }
    void Set(const char* text, void* data);
    // Looks at the pointer alone: an item with a text but a null pointer counts as not valid.
    bool IsValid() const { return m_pData != nullptr; }
    void Reset();
    void SetSelected(bool on);
    bool IsSelected() const { return (m_dwState & STATE_SELECTED) != 0; }
    void SetEnabled(bool on);
    bool IsEnabled() const { return (m_dwState & STATE_DISABLED) == 0; }
    void SetUnselectable(bool on);
    bool IsUnselectable() const { return (m_dwState & STATE_UNSELECTABLE) != 0; }

protected:
    // Copied as a bare pointer, so copies of an item share one target, which must outlive their
    // use of it.
    void* m_pData;
    CNoxString m_Text;
    DWORD m_dwState;
};
